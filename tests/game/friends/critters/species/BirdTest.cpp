// Birds: the start points on a path (fewer birds than points, and more),
// gliding from 100 units over the target, no dive without "bWaterDive",
// and a diving bird hidden from the first splash to the second.
#include "SpeciesWorld.h"

#include "framework/PXMath.h"
#include "framework/PXPath.h"
#include "game/friends/critters/species/CSBird.h"

namespace {

// Places bird fields over a flat floor and checks their birds' start, animation choice and dive.
// BirdType builds the type from movement blocks plus the lines a test adds, and Bird reaches a
// single bird in the field by index. The start and glide tests look at the birds without running a
// frame, while the dive test runs the field until the expected states come up. That last test goes
// on with the field its loop placed last, so the order of its cases matters.
class Birds : public CritterWorld {
protected:
    CSCritterFieldBirdDescriptor* BirdType(const std::string& extra) {
        return Type<CSCritterFieldBirdDescriptor>("minimumScale = 1\nmaximumScale = 1\n" +
                                                  Block("movementSettingsFly", 6) +
                                                  Block("movementSettingsWaterDive", 6) + extra);
    }
    CSBird* Bird(CSCritterField* f, int i) { return static_cast<CSBird*>(f->GetCritter(i)); }
};

// A square with sides of 600 at a height of 400, its corners in walking order, so each point's
// successor is a neighbouring corner.
const char* const kSquare = "embeddedWaypoints {\n  waypoint = -300 400 -300\n  waypoint = 300 400 -300\n"
                            "  waypoint = 300 400 300\n  waypoint = -300 400 300\n}\n";

TEST_F(Birds, BirdsStartOnThePathPointsInTurn) {
    Floor(0.0f);
    auto* d = BirdType("");
    struct Case {
        int birds;
    } cases[] = {{3}, {9}};
    for (const Case& c : cases) {
        auto* f = Place<CSCritterFieldBird>(d, QEVector(0, 400, 0), QEVector(1000, 800, 1000),
                                            "critterCount = " + std::to_string(c.birds) + "\n" + kSquare);
        f->Resolve();
        PXPathSegment* path = f->GetPathSegment(0);
        ASSERT_NE(path, nullptr);
        for (int i = 0; i < c.birds; i++) {
            CSBird* b = Bird(f, i);
            // The index wraps at the four points: with nine birds, bird 7 starts on point 3 and
            // heads for point 0, and bird 8 shares point 0 with birds 0 and 4.
            const QEVector3 start = path->GetPoint(i % 4)->GetPos();
            EXPECT_NEAR(b->GetPosition()->x, start.x, 1e-3f) << c.birds << " birds, bird " << i;
            EXPECT_NEAR(b->GetPosition()->z, start.z, 1e-3f);
            EXPECT_EQ(b->GetWaypointIndex(), (i + 1) % 4) << "heading for the next point";
            EXPECT_EQ(b->GetState(), CSBird::STATE_FLY_WAYPOINTS);
            const QEVector3 next = path->GetPoint((i + 1) % 4)->GetPos();
            const QEVector3 fwd = PXMath_GetDirection(&b->matrix);
            const QEVector3 want = Normalise(next - start);
            // For unit vectors a dot product of 1 means the same direction.
            EXPECT_NEAR(fwd.Dot(want), 1.0f, 1e-3f) << "facing the next point";
        }
    }
}

TEST_F(Birds, GlidesFromAHundredAboveTheTarget) {
    Floor(0.0f);
    auto* d = BirdType("");
    QEAnim flap = MakeClip("flap"), glide = MakeClip("glide");
    d->pFlapAnim = &flap;
    d->pGlideAnim = &glide;
    auto* f = Place<CSCritterFieldBird>(d, QEVector(0, 400, 0), QEVector(1000, 800, 1000), "critterCount = 1\n");
    f->Resolve();
    CSBird* b = Bird(f, 0);
    struct Case {
        float above;
        // 100 itself still glides and 99 already flaps. The row with 100 comes again at the end to
        // show that the bird also changes back from flapping.
        QEAnim* want;
    } cases[] = {{150.0f, &glide}, {100.0f, &glide}, {99.0f, &flap}, {-50.0f, &flap}, {100.0f, &glide}};
    for (const Case& c : cases) {
        b->SetPosition(QEVector(0, 400, 0));
        // The target's height is 400 - above, so 150 puts it at 250 and -50 puts it at 450, over
        // the bird. The 50 units sideways must not affect the choice.
        b->movement.target = QEVector(50, 400 - c.above, 0);
        b->SetCorrectAnimation();
        EXPECT_EQ(b->animScript.GetCurrentAnim(), c.want) << c.above << " above the target";
    }
}

TEST_F(Birds, OnlyADivingTypeDivesAndTheDiverHidesBetweenItsSplashes) {
    Floor(0.0f);
    // The diving type has to come last: the second half of the test takes its birds from the field
    // placed last.
    for (bool bDive : {false, true}) {
        auto* d = BirdType(bDive ? "bWaterDive = true\n" : "");
        auto* f = Place<CSCritterFieldBird>(d, QEVector(0, 400, 0), QEVector(1000, 800, 1000), "critterCount = 2\n");
        f->Resolve();
        f->Update(); // the floor is sampled
        // Set by hand once the first update has sampled the floor, giving the dive a surface at
        // 100 to aim for.
        f->GetCollision()->waterHeight = 100.0f;
        bool bDived = false;
        // Over 20 seconds: every diving bird's end time has passed.
        for (int frame = 0; frame < 1500 && !bDived; frame++) {
            f->Update();
            for (int i = 0; i < 2; i++) {
                const int s = Bird(f, i)->GetState();
                // For the type without diving this holds in each frame, not just at the end: its
                // birds may be in no state but plain flight.
                EXPECT_TRUE(bDive || s == CSBird::STATE_FLY) << "frame " << frame;
                bDived = bDived || s == CSBird::STATE_WATER_DIVE;
            }
        }
        EXPECT_EQ(bDived, bDive);
    }
    // The diver reaches the surface, splashes in, stays hidden through the
    // way out, and shows with the second splash.
    SplashPool splashes(4);
    CSBird* b = Bird(fields.back(), 0);
    CSCritterField* f = fields.back();
    CSBird* other = Bird(f, 1);
    // The loop above stops at the first dive of either bird, so this one may be diving or hidden.
    // It is put back into flight and kept there, since a splash of its own would spoil the counts
    // below.
    other->SetState(CSBird::STATE_FLY);
    other->bActive = true;
    other->stateEndTime = 1e9f; // the other bird keeps flying
    // Passes through flight first so that the dive is entered anew, even if this bird was the one
    // that ended the loop.
    b->SetState(CSBird::STATE_FLY);
    b->SetState(CSBird::STATE_WATER_DIVE);
    EXPECT_NEAR(b->movement.target.y, 100.0f, 1e-3f) << "the dive aims at the water surface";
    // RunUntil's result is checked against 0, so a state that does not come up within 600 frames
    // stops the test here, before the checks that depend on it.
    ASSERT_GE(RunUntil(f, 600, [&] { return b->GetState() == CSBird::STATE_UNDERWATER; }), 0);
    EXPECT_FALSE(b->bActive);
    EXPECT_EQ(splashes.Spawned(), 1) << "in with a splash";
    ASSERT_GE(RunUntil(f, 600, [&] { return b->GetState() == CSBird::STATE_WATER_LEAVE; }), 0);
    EXPECT_FALSE(b->bActive) << "still hidden on the way out";
    EXPECT_EQ(splashes.Spawned(), 1);
    ASSERT_GE(RunUntil(f, 600, [&] { return b->GetState() != CSBird::STATE_WATER_LEAVE; }), 0);
    EXPECT_EQ(b->GetState(), CSBird::STATE_FLY);
    EXPECT_TRUE(b->bActive);
    EXPECT_EQ(splashes.Spawned(), 2) << "out with the second";
}

} // namespace
