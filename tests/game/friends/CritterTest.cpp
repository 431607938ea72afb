// The critters: random scale and the sprite's size, the texture offset of
// a mapping, the material frames (spread start times, no frames), and the
// fireflies drifting inside their box from target to target.
#include "CritterWorld.h"

#include <cmath>
#include <set>

#include "engine/render/model/Model.h"

namespace {

class Critters : public CritterWorld {};

// Equal minimum and maximum take the chance out of the random scale. A scale of 1 is 100 units
// across, so 2 gives a half size of 100.
TEST_F(Critters, ScaleTwoMakesASpriteTwoHundredAcross) {
    auto* d = Type("minimumScale = 2.0\nmaximumScale = 2.0\n");
    auto* f = Place<CSCritterFieldFirefly>(d, QEVector(0, 0, 0), QEVector(100, 100, 100), "critterCount = 3\n");
    f->Resolve();
    for (int i = 0; i < 3; i++) {
        // The cast fits a CSCritterFieldFirefly only; the CountingField that Place uses by default
        // makes CountingCritter objects.
        auto* c = static_cast<CSFirefly*>(f->GetCritter(i));
        EXPECT_EQ(c->GetScale(), 2.0f);
        EXPECT_EQ(2.0f * c->GetHalfSize(), 200.0f);
        EXPECT_EQ(c->GetRadius(), 2.0f) << "no model: the scale";
    }
}

// The offset is mapping / count: 3 / 4 = 0.75 from the critter's own mapping when mappings are
// random, otherwise 1 / 4 = 0.25. A count of zero has to give 0 without a division.
TEST_F(Critters, TextureMappingGivesTheOffset) {
    const struct {
        const char* type;
        int critterMapping;
        int fieldMapping;
        float offset;
    } cases[] = {
        {"textureMappingCount = 4\nbTextureMappingRandom = true\n", 3, 1, 0.75f},
        {"textureMappingCount = 4\n", 3, 1, 0.25f}, // the field's mapping
        {"", 3, 1, 0.0f},                            // no mappings
    };
    for (const auto& c : cases) {
        auto* f = Place(Type(c.type), QEVector(0, 0, 0), QEVector(10, 10, 10), "");
        f->textureMapping = c.fieldMapping;
        CSAnimatedCritter a(f);
        a.textureMapping = c.critterMapping;
        EXPECT_FLOAT_EQ(a.GetTextureOffset(), c.offset) << c.type;
    }
}

// At 8 frames a second one frame lasts 0.125 s and the four loop in 0.5 s. The critter system was
// given the address of clock, so assigning to it moves time at once, backwards too, and the frame
// follows from clock - startTime.
TEST_F(Critters, MaterialFramesCountFromOneAndStartApart) {
    auto* d = Type("materialFrameCount = 4\nmaterialFPS = 8\nmaterialFrameWidth = 0.25\n");
    auto* f = Place<CSCritterFieldFirefly>(d, QEVector(0, 0, 0), QEVector(100, 100, 100), "critterCount = 24\n");
    // Set before Resolve, which picks the start times from the current clock, here between 10 and
    // 11.
    clock = 10.0f;
    f->Resolve();
    std::set<int> frames;
    for (int i = 0; i < 24; i++) {
        auto* c = static_cast<CSFirefly*>(f->GetCritter(i));
        EXPECT_GE(c->startTime, 10.0f);
        EXPECT_LE(c->startTime, 11.0f) << "spread over one second";
        clock = c->startTime;
        EXPECT_EQ(c->GetAnimationFrame(), 1);
        // 0.126 * 8 = 1.008, just into the second frame.
        clock = c->startTime + 0.126f;
        EXPECT_EQ(c->GetAnimationFrame(), 2);
        clock = c->startTime + 0.5f;
        EXPECT_EQ(c->GetAnimationFrame(), 1) << "four frames wrap";
        // One common moment for all 24; equal start times would put a single frame in the set.
        clock = 11.0f;
        frames.insert(c->GetAnimationFrame());
    }
    EXPECT_GT(frames.size(), 1u) << "not in step";
    auto* none = Place<CSCritterFieldFirefly>(Type("materialFPS = 8\n"), QEVector(0, 0, 0), QEVector(10, 10, 10),
                                               "critterCount = 1\n");
    none->Resolve();
    clock = 123.0f;
    EXPECT_EQ(static_cast<CSFirefly*>(none->GetCritter(0))->GetAnimationFrame(), 1) << "no frames: frame 1";
}

// Speed 3 is 300 units a second, or 5 a frame, and arrival distance 0.2 is 20 units. In 120 frames
// a firefly can cover 600 units in a box 200 wide, enough for several targets.
TEST_F(Critters, FirefliesDriftFromTargetToTargetInsideTheirBox) {
    Floor(0.0f);
    auto* d = Type("minimumScale = 1\nmaximumScale = 1\n"
                   "movementSettingsFly.velocityDirection = MovementVelocityDirection_TargetXY\n"
                   "movementSettingsFly.rotationYaw = MovementRotation_Smooth\n"
                   "movementSettingsFly.rotationSpeed = 0 4 0\n"
                   "movementSettingsFly.movementSpeed = 3\n"
                   "movementSettingsFly.arrivalDistance = 0.2\n");
    auto* f = Place<CSCritterFieldFirefly>(d, QEVector(0, 100, 0), QEVector(200, 200, 200), "critterCount = 8\n");
    f->Resolve();
    // Stands in the middle of the swarm, where a critter that flees from the hero would do so.
    HeroStandIn hero(QEVector(0, 100, 0));
    CritterSystem_SetHero(&hero);
    std::vector<QEVector3> targets;
    for (int i = 0; i < 8; i++) {
        EXPECT_EQ(f->GetCritter(i)->GetState(), CSFirefly::STATE_FLY);
        targets.push_back(f->GetCritter(i)->GetMovement()->target);
    }
    int retargeted = 0;
    for (int frame = 0; frame < 120; frame++) {
        f->Update();
        for (int i = 0; i < 8; i++) {
            // In local space the box has size 1, so 0.4 is 80 units from the centre, short of the
            // wall at 0.5.
            const QEVector3 l = Local(f, *f->GetCritter(i)->GetPosition());
            EXPECT_LE(std::fabs(l.x), 0.4f + 1e-4f) << "frame " << frame;
            EXPECT_LE(std::fabs(l.y), 0.4f + 1e-4f);
            EXPECT_LE(std::fabs(l.z), 0.4f + 1e-4f);
            const QEVector3 t = f->GetCritter(i)->GetMovement()->target;
            // Storing the new target makes each change count once. A change in height alone is not
            // counted.
            if (t.x != targets[i].x || t.z != targets[i].z) {
                retargeted++;
                targets[i] = t;
            }
        }
    }
    // More than 8 changes among 8 fireflies means that at least one was given a new target twice.
    EXPECT_GT(retargeted, 8) << "each arrival picks a new point";
    EXPECT_FALSE(f->GetCritter(0)->bDead) << "a firefly never flees nor dies";
}

// A model of three sub-objects drawn one per frame: 0, 1, 2, then 0 again;
// out of the view it draws nothing and the flip-book waits.
TEST_F(Critters, SubObjectsFlipOnePerDrawnFrame) {
    AddModel("Moth", BoxModel({"wood"}, {{0}, {0}, {0}}));
    Floor(-5.0f);
    auto* d = Type<CSCritterFieldDescriptor>("bAnimateUsingSubObjects = true\nbUseRefPoints = false\n"
                                             "minimumScale = 1\nmaximumScale = 1\n");
    // Set by hand once the type has loaded. The test destroys this model itself and clears the
    // pointer, so that the descriptor's Deinit in TearDown does not meet a dead one.
    d->pModel = Model::Create("Moth");
    ASSERT_NE(d->pModel, nullptr);
    auto* f = Place(d, QEVector(0, 0, 0), QEVector(20, 20, 20), "");
    f->Resolve();
    // Not in the field's own list, so the test calls Init and Deinit itself, with Deinit before
    // the model goes.
    CSAnimatedCritter moth(f);
    moth.Init();
    ASSERT_NE(moth.pModel, nullptr);
    std::vector<int> shown;
    for (int frame = 0; frame < 4; frame++) {
        moth.Draw();
        EXPECT_TRUE(moth.bVisible && moth.bSeen);
        shown.push_back(moth.lastSubObject);
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 0}));
    // The fourth draw showed 0, so 1 is next and has to stay next through an unseen draw.
    moth.SetPosition(QEVector(0, 0, -500)); // behind the camera
    moth.Draw();
    EXPECT_FALSE(moth.bVisible || moth.bSeen);
    EXPECT_EQ(moth.subObjectFrame, 1) << "no step while unseen";
    moth.Deinit();
    d->pModel->Destroy();
    d->pModel = nullptr;
}

} // namespace
