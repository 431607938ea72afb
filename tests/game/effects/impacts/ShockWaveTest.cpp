// The shock wave: the hurt band (the air, exactly 0.9 x radius, exactly
// the inner radius), the hurt's flags and the hit event, a wave's life and
// fade, four slots, a second wave leaving the prop and the distortion, and
// the rim nodes on the ground above and below them.
#include <gtest/gtest.h>

#include "game/effects/ImpactWorld.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "engine/render/effects/QEShockWave.h"
#include "engine/render/View.h"
#include "game/effects/impacts/ShockWave.h"

namespace {

// Checks a prop that runs expanding rings: how far a ring has grown after an update, whether it
// hurts the hero, and how it fades until it ends. The fixture loads one wave prop and one message
// recorder from text; a test then calls Start, which returns the slot taken or -1, and steps the
// prop with Update. A step adds SPEED * kDt, 20 units, before the hurt test, so a ring started at
// 100 is judged at 120. The hurt flags belong to the prop, so the latest Start also decides them
// for rings already running.
const char* const kSections = "[ShockWave]\nalias = CLS_ShockWave\n[Target]\nalias = CLS_Recorder\n";

class ShockWaveTest : public ImpactWorld {
protected:
    void SetUp() override {
        ImpactWorld::SetUp();
        StartScene(kSections);
        // ID 7 is the number SetMessage is given later to reach the recorder.
        LoadChunk("[ShockWave] {\n  ID = 5\n}\n[Target] {\n  ID = 7\n}\n");
        wave = (ShockWave*)SceneProp("ShockWave");
        target = (RecorderProp*)SceneProp("Target");
        ASSERT_NE(wave, nullptr);
        ASSERT_NE(target, nullptr);
        // Anything the recorder received during loading is dropped, because a later check compares
        // its whole list with {355}.
        target->ids.clear();
        view.Init();
        view.SetCameraLookAt(QEVector(0.0f, 500.0f, 1000.0f), QEVector(0.0f, 0.0f, 0.0f));
        view.Use();
    }
    void TearDown() override {
        // The view is a member of the fixture, so the global pointer to it has to be cleared
        // before the fixture is destroyed, or it would dangle into the next test.
        View::pCurrentView = nullptr;
        ImpactWorld::TearDown();
    }
    // The radius a wave from r0 has after one frame, as the wave adds it.
    static float NextRadius(float r0) { return r0 + ShockWave::SPEED * kDt; }

    ShockWave* wave = nullptr;
    RecorderProp* target = nullptr;
    View view;
};

TEST_F(ShockWaveTest, LoadDoneFindsTheNodesAndTheFlagsStartTrue) {
    for (const ShockWave::Slot& s : wave->slots) {
        ASSERT_NE(s.pModel, nullptr);
        EXPECT_FALSE(s.bActive);
        // The root may be node 0 of the model, so 0 passes here, while a rim node must have an
        // index above it.
        EXPECT_GE(s.rootNode, 0);
        for (int n : s.rimNodes) {
            EXPECT_GT(n, 0);
        }
    }
    EXPECT_NE(wave->pWarp, nullptr);
    EXPECT_TRUE(wave->bShown && wave->bHurtA && wave->bHurtB);
    // A size of 0 would also make the later check of a volume grown four times hold trivially.
    EXPECT_GT(wave->modelVolume.size.x, 0.0f) << "the dust wave's own box";
}

// One placement of the hero relative to the band's edges. The distance is worked out from the
// radius after the update, so the offset can sit exactly on an edge or just beside it.
struct BandCase {
    const char* what;
    float startRadius, maxRadius;
    bool bInner; // place the hero at the inner radius, else at 0.9 x radius
    float offset; // added to that distance
    bool bInAir;
    bool bHurt;
};

TEST_F(ShockWaveTest, TheHeroIsHurtOnlyOnTheGroundStrictlyInsideTheBand) {
    // Starting at 100 of 1500, the step gives 120: the outer edge is 108 and the inner one 120 -
    // 249, below 0, so only the outer edge matters. Starting at 1000 of 1200 gives 1020: the band
    // runs from 820.8 to 918, and the last three rows stand around 820.8.
    const BandCase cases[] = {
        {"exactly 0.9 x radius", 100, 1500, false, 0.0f, false, false},
        {"just inside 0.9 x radius", 100, 1500, false, -0.5f, false, true},
        {"in the air inside", 100, 1500, false, -0.5f, true, false},
        {"exactly the inner radius", 1000, 1200, true, 0.0f, false, false},
        {"just outside the inner radius", 1000, 1200, true, 0.5f, false, true},
        {"inside the inner radius", 1000, 1200, true, -10.0f, false, false},
    };
    const QEVector3 centre = QEVector(0, 0, -200);
    for (const BandCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Without the reset the previous case's ring would keep slot 0 and could hurt the hero as
        // well.
        wave->Reset();
        hero.hurts.clear();
        hero.bInAir = c.bInAir;
        ASSERT_EQ(wave->Start(centre, c.startRadius, c.maxRadius, true, true, false, false), 0);
        const float r = NextRadius(c.startRadius);
        const float inner = r - 0.166f * c.maxRadius;
        const float at = (c.bInner ? inner : 0.9f * r) + c.offset;
        PlaceHero(QEVector(centre.x + at, 35.0f, centre.z)); // height does not count
        wave->Update();
        // Exact equality works because NextRadius does the same float addition as the wave.
        EXPECT_EQ(wave->GetCurrentShockWaveRadius(0), r);
        EXPECT_EQ(hero.hurts.size(), c.bHurt ? 1u : 0u);
    }
}

TEST_F(ShockWaveTest, TheHurtsFlagsAndTheHitEvent) {
    wave->SetMessage(7, 355, nullptr);
    const QEVector3 centre = QEVector(0, 0, -200);
    PlaceHero(QEVector(0, 0, -300)); // 100 north, inside the band of a wave of 150
    ASSERT_EQ(wave->Start(centre, 150, 1500, true, true, false, false), 0);
    // The step takes the ring to 170, so the band reaches out to 153 and its inner edge, 170 -
    // 249, is below 0. The hero 100 away is inside.
    wave->Update();
    ASSERT_EQ(hero.hurts.size(), 1u);
    const HurtMessage& a = hero.hurts[0];
    EXPECT_EQ(a.type, 2u);
    EXPECT_EQ(a.pSource, wave);
    EXPECT_FALSE(a.bForce);
    EXPECT_TRUE(a.bInFirstPerson) << "the second flag byte, set after Init";
    EXPECT_TRUE(a.bBlockable);
    EXPECT_EQ(a.rumble, HurtMessage::RUMBLE_STRONG);
    EXPECT_EQ(a.amount, 1.0f);
    EXPECT_NEAR(a.knockBack.z, -205.0f, 1e-3f);
    EXPECT_NEAR(a.knockBack.x, 0.0f, 1e-3f);
    EXPECT_EQ(target->ids, (std::vector<int>{355}));

    // Hurt B forces and does no damage, but the mech takes 1; an invincible
    // hero is hurt without the event. The flags are the latest Start's.
    hero.hurts.clear();
    target->ids.clear();
    hero.bInvincible = true;
    hero.heroType = 1;
    // This ring steps to 2020, where its inner edge is 2020 - 348.6 = 1671.4, far beyond the hero.
    // The hurt below therefore comes from the first ring, now carrying the flags of this Start.
    ASSERT_EQ(wave->Start(centre, 2000, 2100, true, false, true, false), 1);
    wave->Update();
    ASSERT_EQ(hero.hurts.size(), 1u) << "the first wave only: the second's band lies far out";
    EXPECT_TRUE(hero.hurts[0].bForce);
    EXPECT_EQ(hero.hurts[0].amount, 1.0f);
    EXPECT_TRUE(target->ids.empty());
    // The same ring and flags with the other hero type show that the damage of 1 came from the
    // type, not from the ring.
    hero.heroType = 0;
    hero.hurts.clear();
    wave->Update();
    ASSERT_EQ(hero.hurts.size(), 1u) << "every frame in the band";
    EXPECT_EQ(hero.hurts[0].amount, 0.0f);

    // A harmless wave makes the running ones harmless (kept: the flags are
    // the prop's).
    hero.hurts.clear();
    // The first ring, stepping to 230, and this one, stepping to 220, both still have the hero at
    // 100 inside their bands, so an empty list can only be due to the flags.
    ASSERT_EQ(wave->Start(centre, 200, 2000, true, false, false, false), 2);
    wave->Update();
    EXPECT_TRUE(hero.hurts.empty());
}

TEST_F(ShockWaveTest, AWaveLivesItsSpanAndFadesToNothing) {
    ASSERT_EQ(wave->Start(QEVector(0, 0, -200), 100, 1500, true, false, false, false), 0);
    wave->Draw();
    // The alpha is 1 - radius / maximum, here 1 - 100 / 1500 = 0.933, and the distortion model
    // must carry the same value.
    EXPECT_NEAR(wave->slots[0].pModel->colour[3], 1.0f - 100.0f / 1500.0f, 1e-6f);
    EXPECT_NEAR(wave->pWarp->colour[3], 1.0f - 100.0f / 1500.0f, 1e-6f);
    float last = 1.0f;
    int frames = 0;
    // The limit of 1000 frames makes a ring that never ends fail the count below instead of
    // hanging the test.
    while (wave->slots[0].bActive && frames < 1000) {
        wave->Update();
        frames++;
        if (wave->slots[0].bActive) {
            wave->Draw();
            EXPECT_LT(wave->slots[0].pModel->colour[3], last);
            EXPECT_EQ(wave->pWarp->colour[3], wave->slots[0].pModel->colour[3]);
            last = wave->slots[0].pModel->colour[3];
        }
    }
    // (1500 - 100) / 1200 s: 70 frames reach 1500, the 71st passes it.
    EXPECT_EQ(frames, 71);
    EXPECT_NEAR(last, 0.0f, 1e-5f) << "at radius 1500 exactly";
    EXPECT_EQ(wave->GetCurrentShockWaveRadius(0), 0.0f) << "a finished slot";
    EXPECT_EQ(wave->count, 0);
}

TEST_F(ShockWaveTest, FourSlotsAndASecondWaveLeavesThePropAndTheDistortion) {
    const QEVector3 a = QEVector(0, 0, -200), b = QEVector(50, 0, -100);
    ASSERT_EQ(wave->Start(a, 100, 1000, true, false, false, true), 0);
    EXPECT_TRUE(gShockWaveData.bEnabled);
    EXPECT_FLOAT_EQ(wave->GetPos().x, 0.0f);
    QEShockWave_Disable(); // so that a restart would show
    EXPECT_EQ(wave->Start(b, 100, 2000, true, false, false, true), 1);
    EXPECT_FALSE(gShockWaveData.bEnabled) << "not restarted by the second wave";
    EXPECT_FLOAT_EQ(wave->GetPos().x, 0.0f) << "the prop stays with the first";
    EXPECT_FLOAT_EQ(wave->GetPos().z, -200.0f);
    // The volume follows the latest Start even though the position does not: it has to enclose the
    // larger ring.
    EXPECT_FLOAT_EQ(wave->volume.size.x, wave->modelVolume.size.x * 4.0f) << "grown with the latest: 2000 / 500";
    EXPECT_EQ(wave->pBoundingVolume, &wave->volume);
    EXPECT_EQ(wave->Start(b, 100, 2000, true, false, false, false), 2);
    EXPECT_EQ(wave->Start(b, 100, 2000, true, false, false, false), 3);
    EXPECT_EQ(wave->Start(b, 100, 2000, true, false, false, false), -1) << "a fifth";
    EXPECT_EQ(wave->count, 4);
    wave->Reset();
    EXPECT_EQ(wave->count, 0);
    EXPECT_EQ(wave->GetCurrentShockWaveRadius(1), 0.0f);
}

TEST_F(ShockWaveTest, RimNodesSitOnTheGroundFromAboveAndFromBelow) {
    for (float y : {30.0f, -30.0f}) {
        SCOPED_TRACE(y);
        wave->Reset();
        // The ring is small enough to stay over the room's floor: after one step its radius is 70,
        // so it spans z -270 to -130. Both centre heights must give the same node height, whether
        // the ground is below the centre or above it.
        ASSERT_EQ(wave->Start(QEVector(0, y, -200), 50, 1000, true, false, false, false), 0);
        wave->Update();
        const ShockWave::Slot& s = wave->slots[0];
        for (int node : s.rimNodes) {
            const QEVector3 p = s.pModel->GetNodeWorldPosition(node);
            EXPECT_NEAR(p.y, 20.0f, 1e-3f) << "20 above the floor";
        }
        const QEVector3 north = s.pModel->GetNodeWorldPosition(s.rimNodes[0]);
        // The first rim node points toward -z, so it should lie at -200 - 70 = -270.
        EXPECT_NEAR(north.z, -200.0f - s.radius, 1e-2f) << "the root scaled to the radius";
    }
}

} // namespace
