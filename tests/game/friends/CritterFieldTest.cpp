// The critter field: clipping to the rim, random points (kept off a floor
// of 0.0, pushed out of the turning circle), the closest critter, the life
// cycle around the floor sampler becoming ready, the return of the dead,
// and the placement keys (a negative count, embedded waypoints).
#include "CritterWorld.h"

#include <cmath>

#include "engine/core/scene/QESceneManager.h"
#include "framework/PXPath.h"

namespace {

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class CritterField : public CritterWorld {};

// A point farther than 0.5 from the centre, in local units, is put at 0.5 along its own direction,
// and the excess becomes a slide along the rim. For (0.7, 0, 0) the excess is 0.2, so the result
// is x 0.5 and z 0.2 or -0.2, whichever leads away from the given point.
TEST_F(CritterField, ClipPutsAPointOnTheRimSlidAwayFromTheHero) {
    // The field sits away from the origin, so a clip that mixed up world and local coordinates
    // would fail.
    auto* f = Place(Type(""), QEVector(300, 0, -200), QEVector(100, 100, 100), "");
    // Local points; the field is 100 across, so local units are hundreds.
    const QEVector3 away_z = QEVector(0, 0, 1), away_minus_z = QEVector(0, 0, -1);
    // In the last case the length is the root of 0.36 + 0.09 + 0.04, which is 0.7. The rim gives x
    // 0.429 and z 0.143; the slide of 0.2 takes 0.057 from x and adds 0.171 to z. The result is
    // about (0.371, 0.3, 0.314).
    const struct {
        QEVector3 local;
        const QEVector3* awayFrom; // local; null: either way
        QEVector3 expect;
        bool bEitherSide;
    } cases[] = {
        {QEVector(0.5f, 0, 0), nullptr, QEVector(0.5f, 0, 0), false},          // on the rim: kept
        {QEVector(0.3f, 0.4f, 0), nullptr, QEVector(0.3f, 0.4f, 0), false},     // length 0.5: kept
        {QEVector(0.7f, 0, 0), &away_z, QEVector(0.5f, 0, -0.2f), false},       // slid away from +z
        {QEVector(0.7f, 0, 0), &away_minus_z, QEVector(0.5f, 0, 0.2f), false},  // and from -z
        {QEVector(0.7f, 0, 0), nullptr, QEVector(0.5f, 0, 0.2f), true},
        // Length 0.7 with height: the height is kept, x and z on the rim's
        // direction plus the tangent.
        {QEVector(0.6f, 0.3f, 0.2f), &away_minus_z,
         QEVector(0.6f / 0.7f * 0.5f - 0.2f / 0.7f * 0.2f, 0.3f, 0.2f / 0.7f * 0.5f + 0.6f / 0.7f * 0.2f), false},
    };
    for (const auto& c : cases) {
        // Filled only when the case names a point to avoid; otherwise the clip gets a null pointer
        // and may pick either side.
        QEVector3 awayWorld;
        if (c.awayFrom) {
            awayWorld = World(f, *c.awayFrom);
        }
        const QEVector3 r = Local(f, f->ClipPositionToField(World(f, c.local), c.awayFrom ? &awayWorld : nullptr));
        EXPECT_NEAR(r.x, c.expect.x, 1e-4f) << c.local.x << " " << c.local.y << " " << c.local.z;
        EXPECT_NEAR(r.y, c.expect.y, 1e-4f) << c.local.x;
        // Without a point to avoid the sign of z is open, so only the size of the slide is
        // compared.
        if (c.bEitherSide) {
            EXPECT_NEAR(std::fabs(r.z), c.expect.z, 1e-4f);
        } else {
            EXPECT_NEAR(r.z, c.expect.z, 1e-4f) << c.local.x;
        }
    }
}

TEST_F(CritterField, RandomPointsKeepTheirHeightOverAFloorOfZero) {
    // The floor has to exist before Resolve, or the sampler would not be ready for the queries
    // below.
    Floor(0.0f);
    auto* f = Place(Type(""), QEVector(0, 0, 0), QEVector(100, 100, 100), "");
    f->Resolve();
    ASSERT_TRUE(f->GetCollision()->IsReady());
    // The points are random, so each range is drawn twenty times and only its limits are checked.
    for (int i = 0; i < 20; i++) {
        // Local heights 0.1 to 0.5 in a field 100 high are 10 to 50 in the world, so the floor at
        // 0 lies below the whole range and must not pull the point down.
        const QEVector3 p = f->GeneratePointInField(nullptr, QEVector(-0.4f, 0.1f, -0.4f), QEVector(0.4f, 0.5f, 0.4f), true);
        EXPECT_GE(p.y, 10.0f) << "the floor's 0.0 reads as no floor above the range";
        EXPECT_LE(p.y, 50.0f);
        const QEVector3 q = f->GeneratePointInField(nullptr, QEVector(-0.4f, -0.4f, -0.4f), QEVector(0.4f, 0.4f, 0.4f), true);
        EXPECT_EQ(q.y, 0.0f) << "a range holding 0 takes the floor";
    }
}

// Equal lower and upper limits make the random point a fixed one: local 0.01 in a field 1000
// across is 10 units from the critter. With a turning radius of 20 the critter cannot reach it, so
// it is moved out along x to 2 * 20 + 0.01 = 40.01.
TEST_F(CritterField, RandomPointsStayOutOfTheTurningCircle) {
    Floor(0.0f);
    auto* f = Place(Type(""), QEVector(0, 0, 0), QEVector(1000, 1000, 1000), "critterCount = 1\n");
    f->Resolve();
    CSCritter* c = f->GetCritter(0);
    c->SetPosition(QEVector(0, 0, 0));
    CSCritterMovementSettings s;
    s.Init();
    s.bUseTurnRadius = true;
    s.turningRadius = 20.0f; // cached
    c->GetMovement()->SetSettings(&s);
    const QEVector3 p = f->GeneratePointInField(c, QEVector(0.01f, 0, 0), QEVector(0.01f, 0, 0), false);
    EXPECT_NEAR(p.x, 40.01f, 1e-3f) << "pushed out to 2R + 0.01";
    EXPECT_NEAR(p.y, 0.0f, 1e-4f);
    // The movement sees this change without a second SetSettings call, so it reads the caller's
    // struct through the pointer. The struct must outlive its use by the movement.
    s.bUseTurnRadius = false;
    EXPECT_NEAR(f->GeneratePointInField(c, QEVector(0.01f, 0, 0), QEVector(0.01f, 0, 0), false).x, 10.0f, 1e-3f);
}

// The first flag skips dead critters, the second inactive ones. Whatever the flags are, a critter
// beyond 3162 units is never returned, so a caller must expect null even from a field that has
// critters.
TEST_F(CritterField, ClosestCritterSkipsTheFilteredAndTheFar) {
    auto* d = Type("");
    EXPECT_EQ(Place(d, QEVector(0, 0, 0), QEVector(10, 10, 10), "")->GetClosestCritter(QEVector(0, 0, 0), false, false),
              nullptr)
        << "an empty field";
    auto* f = Place(d, QEVector(0, 0, 0), QEVector(10, 10, 10), "critterCount = 3\n");
    // One unit past the limit along x, then clearly past it along z and y, so each axis is seen to
    // count towards the distance.
    f->At(0)->SetPosition(QEVector(3163, 0, 0));
    f->At(1)->SetPosition(QEVector(0, 0, -4000));
    f->At(2)->SetPosition(QEVector(0, 5000, 0));
    EXPECT_EQ(f->GetClosestCritter(QEVector(0, 0, 0), false, false), nullptr) << "all beyond 3162";
    f->At(2)->SetPosition(QEVector(0, 3000, 0));
    f->At(1)->SetPosition(QEVector(0, 0, 10));
    EXPECT_EQ(f->GetClosestCritter(QEVector(0, 0, 0), false, false), f->At(1));
    // Kill leaves the critter both dead and inactive, so either flag alone passes it over for the
    // one at 3000. With neither flag the dead critter at distance 10 is still the closest.
    f->At(1)->Kill();
    EXPECT_EQ(f->GetClosestCritter(QEVector(0, 0, 0), true, false), f->At(2)) << "dead skipped";
    EXPECT_EQ(f->GetClosestCritter(QEVector(0, 0, 0), false, true), f->At(2)) << "inactive skipped";
    EXPECT_EQ(f->GetClosestCritter(QEVector(0, 0, 0), false, false), f->At(1));
}

// A field whose floor is missing at Resolve keeps trying in Update. Until its sampler is ready it
// runs no timer and draws nothing; then it places its critters once. A field that is ready
// straight from Resolve never goes through that step.
TEST_F(CritterField, CrittersArePlacedOnceWhenTheSamplerBecomesReady) {
    auto* d = Type("");
    auto* late = Place(d, QEVector(0, 50, 0), QEVector(200, 100, 200), "critterCount = 3\n");
    late->Resolve();
    ASSERT_FALSE(late->GetCollision()->IsReady()) << "no floor yet";
    for (int frame = 0; frame < 3; frame++) {
        late->Update();
        late->Draw();
    }
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(late->At(i)->resets, 0);
        EXPECT_EQ(late->At(i)->draws, 0) << "nothing drawn before ready";
    }
    EXPECT_EQ(late->GetTimer(), 0.0f) << "only the sampler updates";
    // The floor appears only now, so the next Update is the one in which the sampler succeeds. The
    // Update after it shows that the reset is not repeated.
    Floor(5.0f);
    late->Update();
    ASSERT_TRUE(late->GetCollision()->IsReady());
    late->Update();
    late->Draw();
    for (int i = 0; i < 3; i++) {
        CountingCritter* c = late->At(i);
        EXPECT_EQ(c->resets, 1) << "one reset, on the ready frame";
        EXPECT_EQ(c->draws, 1);
        const QEVector3 l = Local(late, *c->GetPosition());
        // Placement keeps to the inner 0.4 of the local range on each side: in a field 200 across
        // that is at most 80 units from the centre.
        EXPECT_LE(std::fabs(l.x), 0.4f + 1e-5f);
        EXPECT_LE(std::fabs(l.z), 0.4f + 1e-5f);
        EXPECT_NEAR(c->GetPosition()->y, 5.0f, 1e-3f) << "snapped to the floor";
        // The movement holds a position of its own. If placement set only the critter's, the two
        // would disagree from the first step.
        EXPECT_EQ(c->GetMovement()->position.x, c->GetPosition()->x) << "the movement starts there";
    }
    auto* early = Place(d, QEVector(0, 50, 0), QEVector(200, 100, 200), "critterCount = 2\n");
    early->Resolve();
    ASSERT_TRUE(early->GetCollision()->IsReady());
    early->Update();
    early->Update();
    EXPECT_EQ(early->At(0)->resets + early->At(1)->resets, 0) << "ready in Resolve: never reset";
}

// A dead critter comes back only when three conditions hold together: its delay has passed, it is
// out of view, and the hero is far enough away. The test lifts the obstacles one at a time, so
// each refusal has a single cause.
TEST_F(CritterField, TheDeadReturnOutOfViewAndFarFromTheHero) {
    Floor(0.0f);
    auto* d = Type("bDeadCrittersRespawn = true\ndeadCritterRespawnDelay = 0.05\ndeadCritterRespawnDistance = 2\n");
    auto* f = Place(d, QEVector(0, 0, 0), QEVector(100, 100, 100), "critterCount = 1\n");
    f->Resolve();
    CountingCritter* c = f->At(0);
    c->SetPosition(QEVector(0, 0, 0));
    // With a distance key of 2 the limit here is 200 units: 150 holds the critter back, and the
    // later 250 lets it return.
    HeroStandIn hero(QEVector(150, 0, 0)); // nearer than 200
    CritterSystem_SetHero(&hero);
    c->Kill();
    c->bInView = true;
    for (int frame = 0; frame < 6; frame++) {
        f->Draw();
        f->Update();
    }
    EXPECT_TRUE(c->bDead) << "its delay has passed, but it is in view";
    c->bInView = false;
    f->Draw();
    f->Update();
    EXPECT_TRUE(c->bDead) << "out of view, but the hero is near";
    hero.m.SetTranslation(QEVector(250, 0, 0));
    f->Draw();
    f->Update();
    EXPECT_FALSE(c->bDead);
    EXPECT_TRUE(c->bActive);
    auto* still = Type("bDeadCrittersRespawn = true\n");
    // The type allows the return, but the same key on the placed field overrides it.
    auto* g = Place(still, QEVector(0, 0, 0), QEVector(100, 100, 100), "critterCount = 1\nbDeadCrittersRespawn = false\n");
    g->Resolve();
    g->At(0)->Kill();
    g->Update();
    EXPECT_TRUE(g->At(0)->bDead) << "the field keeps its dead";
}

// "collisionCritterFieldID" hands the floor queries to that field's
// sampler; an id that names no critter field answers from the field's own.
TEST_F(CritterField, FloorQueriesGoToTheNamedFieldsSampler) {
    Floor(0.0f);
    // The resolver must run before the fields are placed, since the field with ID 41 is found
    // through it.
    QESceneManager::PropResolver_Init();
    auto* d = Type("");
    // All three fields have the same box, so a difference in their answers can only come from
    // whose samples are used.
    auto* low = Place(d, QEVector(30, 50, 40), QEVector(400, 100, 400), "ID = 41\n");
    auto* asks = Place(d, QEVector(30, 50, 40), QEVector(400, 100, 400), "collisionCritterFieldID = 41\n");
    auto* lost = Place(d, QEVector(30, 50, 40), QEVector(400, 100, 400), "collisionCritterFieldID = 999\n");
    low->Resolve();
    ASSERT_TRUE(low->GetCollision()->IsReady());
    const QEVector3 at = QEVector(50, 0, 60);
    // The samples sit a hair above the floor at 0.
    EXPECT_NEAR(low->GetCollision()->GetFloor(at, true), 0.0f, 0.2f);
    EXPECT_NEAR(asks->GetCollision()->GetFloor(at, true), 0.0f, 0.2f) << "the named field's samples";
    // This field was never resolved, so the floor it just reported cannot be its own.
    EXPECT_FALSE(asks->GetCollision()->IsReady()) << "its own never taken";
    // Its own samples do not exist yet: the sampler's default, the box's y.
    EXPECT_EQ(lost->GetCollision()->GetFloor(at, true), 50.0f);
    lost->Resolve();
    EXPECT_NEAR(lost->GetCollision()->GetFloor(at, true), 0.0f, 0.2f) << "its own samples once taken";
    // The fields go before the resolver does, because their Deinit takes them out of it. The list
    // is then emptied so that no deleted pointer stays in it.
    for (CSCritterField* f : fields) {
        f->Deinit(); // out of the resolver before it goes
        delete f;
    }
    fields.clear();
    QESceneManager::PropResolver_Deinit();
}

// Keys without a digit fill slot 0 and those ending in 1 fill slot 1. So waypoints1 lands in
// waypointIds[1], the two embedded points make path 0, and the empty embeddedWaypoints1 leaves
// path 1 null rather than a path of no points.
TEST_F(CritterField, PlacementKeys) {
    auto* d = Type("");
    auto* none = Place(d, QEVector(0, 0, 0), QEVector(10, 10, 10), "critterCount = -5\n");
    EXPECT_EQ(none->GetCritterCount(), 0) << "a negative count makes no critters";
    auto* f = Place(d, QEVector(0, 0, 0), QEVector(10, 10, 10),
                    "critterCount = 2\ntextureMapping = 3\nwaypoints1 = 77\n"
                    "embeddedWaypoints {\n  waypoint = 0 0 0\n  waypoint = 10 0 0\n}\n"
                    "embeddedWaypoints1 {\n}\n");
    EXPECT_EQ(f->GetCritterCount(), 2);
    EXPECT_EQ(f->textureMapping, 3);
    EXPECT_EQ(f->waypointIds[1], 77);
    ASSERT_NE(f->GetPathSegment(0), nullptr);
    EXPECT_EQ(f->GetPathSegment(0)->GetNumPoints(), 2);
    EXPECT_EQ(f->GetPathSegment(1), nullptr) << "an empty list is no path";
    EXPECT_TRUE(f->flags & (u32)CS_CRITTER_FIELD_FLAG);
}

} // namespace
