// What the hero stands on and where it is put: platforms taken and left in
// order, wading off one, safe repositions by the water at the spot, the
// reposition behind the screen mask, the last safe position, knock-back
// surfaces, the ground probe's tint and the shock-wave lift.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/model/Model.h"
#include "engine/render/effects/QEShockWave.h"
#include "game/actors/PlatformDouble.h"
#include "game/camera/PXCameraMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hero/HeroRig.h"
#include "game/hero/ZuBodyRig.h"

namespace {

class ZuPlatformsWorld : public ZuBodyWorld {
protected:
    // Idle is entered before the camera is hooked up, so the messages a state change sends do not
    // land in camera.ids and the first list a test compares starts empty.
    Zu* Hero(const QEVector3& at = V(3000, 0, 0)) {
        Zu* z = Stand(at);
        Tell(z);
        z->stateMachine.Reset(Zu::STATE_IDLE, nullptr);
        z->pCamera = &camera;
        return z;
    }
    // The hero's last floor contact names the platform's collision info.
    static void OnPlatform(Zu* z, QECollisionInfo* info) {
        // The contact is made first because the info is then written into its first floor result.
        OnContact(z, V(0, 1, 0), 0x8);
        z->pCollisionObject->floor.results[0].info = info;
    }
    void TearDown() override {
        // The camera is a member of the fixture and not the hero's own, so it is unhooked before
        // the base teardown takes the heroes down.
        for (auto& z : zus) {
            z->pCamera = nullptr;
        }
        ZuBodyWorld::TearDown();
    }
    RigCamera camera;
};

// Which platform is taken follows from the info of the floor contact alone: the test swaps that
// info and lets PlatformUpdate find the change. The last step leaves b as well, so neither local
// platform still has a rider when it goes out of scope.
TEST_F(ZuPlatformsWorld, JumpingFromOnePlatformOntoAnotherLeavesTheFirstThenTakesTheSecond) {
    Zu* z = Hero();
    PlatformProp a, b;
    QECollisionInfo infoA, infoB;
    infoA.prop = &a;
    infoB.prop = &b;
    OnPlatform(z, &infoA);
    z->PlatformUpdate();
    EXPECT_TRUE(a.platform.IsListed(z));
    // Taking a platform sends 1077 and then 1052, with nothing before them, since there was no
    // platform to leave.
    EXPECT_EQ(camera.ids, (std::vector<int>{1077, 1052}));
    EXPECT_TRUE(z->pCollisionObject->bOnPlatform);
    camera.ids.clear();
    OnPlatform(z, &infoB);
    z->PlatformUpdate();
    // One update does the whole switch. The leaving pair 1078, 1050 comes before the taking pair,
    // so the camera is never told of two platforms at once.
    EXPECT_EQ(camera.ids, (std::vector<int>{1078, 1050, 1077, 1052}));
    EXPECT_FALSE(a.platform.IsListed(z));
    EXPECT_TRUE(b.platform.IsListed(z));
    EXPECT_EQ(z->pPlatform.Get(), &b);
    // Without ground glue no floor names a platform: left.
    camera.ids.clear();
    // The contact still names infoB, so the ability bit is the one thing that differs between this
    // update and the last.
    z->abilities &= ~(u32)ZU_ABILITY_GROUND_GLUE;
    z->PlatformUpdate();
    EXPECT_EQ(camera.ids, (std::vector<int>{1078, 1050}));
    EXPECT_FALSE(b.platform.IsListed(z));
    EXPECT_FALSE(z->pCollisionObject->bOnPlatform);
}

// A pond is centred on its position, so its surface lies half its height above that: 80 gives 40
// and 120 gives 60. The floor contact names the platform throughout, which shows that the water
// alone makes the hero leave.
TEST_F(ZuPlatformsWorld, WadingIntoWaterLeavesThePlatformUnderfoot) {
    Zu* z = Hero();
    PlatformProp a;
    QECollisionInfo info;
    info.prop = &a;
    OnPlatform(z, &info);
    z->PlatformUpdate();
    ASSERT_TRUE(a.platform.IsListed(z));
    Pond shallow(V(3000, 0, 0), 80.0f); // surface at 40: below the point 50 up
    z->PlatformUpdate();
    EXPECT_TRUE(a.platform.IsListed(z));
    // The shallow pond is still there and the two overlap; the surface at 60 is the one that
    // covers the point at 50.
    Pond deeper(V(3000, 0, 0), 120.0f); // surface at 60
    z->PlatformUpdate();
    EXPECT_FALSE(a.platform.IsListed(z));
    EXPECT_EQ(z->pPlatform.Get(), nullptr);
}

// The hero asks the prop under it with a message and keeps it as a platform only if the prop
// answers. Without an answer there is nothing to leave later and nothing to tell the camera.
TEST_F(ZuPlatformsWorld, APlatformThatTakesNoRidersIsStaticGround) {
    Zu* z = Hero();
    BodyRecorder slab; // answers nothing
    QECollisionInfo info;
    info.prop = &slab;
    OnPlatform(z, &info);
    z->PlatformUpdate();
    EXPECT_EQ(z->pPlatform.Get(), nullptr);
    // Exactly one message: the slab is asked once and is not sent a detach for a ride that never
    // began.
    EXPECT_EQ(slab.ids, std::vector<int>{MSG_PLATFORM_ATTACH});
    EXPECT_TRUE(camera.ids.empty());
}

TEST_F(ZuPlatformsWorld, ASafeRepositionPicksTheStateThatSuitsTheWater) {
    struct Case {
        // The pond below turns this into a surface at exactly this height above the ground at y 0.
        float depth; // at the spot, 0: dry land
        int state;
        // The message id that Idle must be entered with; 0 leaves the entry unchecked.
        int message;
    } cases[] = {{0.0f, Zu::STATE_IDLE, ZUSTATE_MSG_REPOSITIONED},
                 {60.0f, Zu::STATE_WATER_SURFACE, 0},
                 {90.0f, Zu::STATE_UNDER_WATER, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        Zu* z = Hero(V(2900, 0, 100));
        z->stateMachine.Reset(Zu::STATE_IDLE, nullptr);
        // Setting the hero up has already entered Idle, so the record is emptied and what remains
        // is the entry made by the reposition.
        StateOf(z, Zu::STATE_IDLE)->entered.clear();
        std::unique_ptr<Pond> pond;
        if (c.depth > 0.0f) {
            // With a height of 400 the surface is 200 above the centre. For depth 60 the centre is
            // at -140, the surface at 60 and the bottom at -340, well under the ground. The pond
            // goes at the end of the pass, so the next case has its own water.
            pond = std::make_unique<Pond>(V(3000, c.depth - 200.0f, 0), 400.0f);
        }
        camera.ids.clear();
        // The spot is given 10 above the ground, and the hero must still end at height 0.
        z->StableReposition(V(3000, 10, 0), 1.0f, true, true);
        EXPECT_NEAR(z->GetPos().y, 0.0f, 0.1f) << "set on the ground";
        EXPECT_NEAR(z->GetPos().x, 3000.0f, 0.01f);
        EXPECT_EQ(z->GetState(), c.state);
        if (c.message) {
            // Forced even though the hero was idle already.
            EXPECT_EQ(StateOf(z, Zu::STATE_IDLE)->entered, std::vector<int>{c.message});
        }
        EXPECT_NEAR(z->GetYaw(), 1.0f, 0.001f);
        // Counted instead of compared as a whole list, because the state change can send the
        // camera messages of its own.
        EXPECT_EQ(std::count(camera.ids.begin(), camera.ids.end(), 1137), 1);
        // The hero stays in zus after its pass; unhooked, it leaves the camera to the next one.
        z->pCamera = nullptr;
    }
}

// A screen mask whose state the test sets, recording what it is asked.
class TestMask : public ScreenMask {
public:
    void Update() override {}
    void Draw() override {}
    // The state is taken at once and never moves on by itself, so the test decides when the mask
    // counts as closed by writing state directly.
    void SetState(int s, bool bMusic) override {
        asked.push_back(s);
        music.push_back(bMusic);
        state = s;
    }
    int GetState() override { return state; }
    int state = 0;
    std::vector<int> asked;
    std::vector<bool> music;
};

// The mask states used here are 0 open, 1 closing, 2 black and 3, asked for once the hero has been
// moved. BodyMessage only stores the request and asks for 1; UpdateScreenMask carries it out in a
// later frame.
TEST_F(ZuPlatformsWorld, AMaskedRepositionWaitsForTheClosedMaskThenTellsTheState) {
    Zu* z = Hero();
    TestMask mask;
    // The mask is a local while gb outlives the test, so the earlier pointer is kept and put back
    // at the end.
    ScreenMask* saved = gb.pScreenMask;
    gb.pScreenMask = &mask;
    StableRepositionHero ask;
    ask.Init(V(2900, 5, -100), 0.5f, true);
    ask.bChangeState = 1;
    // The request's music flag is handed on to the mask, so this 0 must arrive there as false.
    ask.bMusic = 0;
    z->BodyMessage(&ask);
    EXPECT_EQ(mask.asked, std::vector<int>{1});
    EXPECT_EQ(mask.music, std::vector<bool>{false});
    EXPECT_TRUE(z->bRepositionPending);
    z->UpdateScreenMask();
    EXPECT_FALSE(z->bMovementEnabled) << "held still while it closes";
    EXPECT_NEAR(z->GetPos().x, 3000.0f, 0.01f);
    // A second request while one waits only replaces the target.
    ask.Init(V(3100, 5, 50), 2.0f, true);
    z->BodyMessage(&ask);
    EXPECT_EQ(mask.asked.size(), 1u);
    mask.state = 2; // held: black
    // This one call moves the hero, asks for mask state 3, ends the wait and gives movement back.
    z->UpdateScreenMask();
    EXPECT_NEAR(z->GetPos().x, 3100.0f, 0.01f);
    EXPECT_NEAR(z->GetPos().z, 50.0f, 0.01f);
    EXPECT_NEAR(z->GetYaw(), 2.0f, 0.001f);
    EXPECT_EQ(mask.asked, (std::vector<int>{1, 3}));
    EXPECT_FALSE(z->bRepositionPending);
    EXPECT_TRUE(z->bMovementEnabled);
    const std::vector<StableRepositionHero>& told = StateOf(z, Zu::STATE_IDLE)->repositions;
    // Two requests were made but the state hears of one reposition, the one that was carried out.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].bMasked, 1);
    // The state is told where the hero went and stays current; it is not asked to change.
    EXPECT_EQ(told[0].bChangeState, 0);
    EXPECT_EQ(told[0].bResetCamera, 1);
    EXPECT_EQ(told[0].bMusic, 1);
    EXPECT_FLOAT_EQ(told[0].position.x, 3100.0f);

    // A mask that another system opened again is not waited for.
    ask.Init(V(2950, 5, 0), 0.0f, true);
    z->BodyMessage(&ask);
    // The request has just asked for state 1. Writing 0 over it stands for the other system, and
    // the next update must then finish the move without the black frame and without asking for 3.
    mask.state = 0;
    z->UpdateScreenMask();
    EXPECT_FALSE(z->bRepositionPending);
    EXPECT_TRUE(z->bMovementEnabled);
    EXPECT_NEAR(z->GetPos().x, 2950.0f, 0.01f);
    EXPECT_EQ(mask.asked, (std::vector<int>{1, 3, 1})) << "not opened again";
    gb.pScreenMask = saved;
}

// Each case starts from a hero that meets every condition and spoils one of them, so a refusal can
// be put down to that condition.
TEST_F(ZuPlatformsWorld, TheLastSafePositionIsKeptOnlyOnSafeGround) {
    struct Case {
        const char* what;
        void (*Spoil)(Zu* z);
        bool bUpdated;
    } cases[] = {
        {"safe", [](Zu*) {}, true},
        {"near an edge", [](Zu* z) { z->bNearEdge = 1; }, false},
        {"on an unsafe floor", [](Zu* z) { z->pCollisionObject->floor.results[0].collisionFlags = 0x2; }, false},
        {"in the air", [](Zu* z) { z->pCollisionObject->floor.count = 0; }, false},
        {"above the ground", [](Zu* z) { z->groundDistance = 10.0f; }, false},
        {"jumping", [](Zu* z) { z->stateMachine.Reset(Zu::STATE_JUMP, nullptr); z->SetMedium(Zu::MEDIUM_LAND); },
         false},
        {"within 20", [](Zu* z) { z->SetLastSafePos(z->GetPos() + V(12, 0, 16)); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Zu* z = Hero();
        z->SetMedium(Zu::MEDIUM_LAND);
        // This is 100 from the hero, far enough that the distance rule does not refuse the update.
        z->SetLastSafePos(V(2900, 0, 0));
        z->groundDistance = 0.0f;
        c.Spoil(z);
        // Read after Spoil, because the last case moves the saved position itself: the offset (12,
        // 0, 16) is exactly 20 long, and at exactly 20 nothing is saved.
        const QEVector3 before = z->GetLastSafePos().ToVector3();
        z->UpdateLastSafePos();
        const QEVector3 after = z->GetLastSafePos().ToVector3();
        if (c.bUpdated) {
            EXPECT_FLOAT_EQ(after.x, z->GetPos().x);
        } else {
            EXPECT_FLOAT_EQ(after.x, before.x);
            EXPECT_FLOAT_EQ(after.z, before.z);
        }
        z->pCamera = nullptr;
    }
    // On a platform.
    Zu* z = Hero();
    z->SetMedium(Zu::MEDIUM_LAND);
    PlatformProp a;
    QECollisionInfo info;
    info.prop = &a;
    OnPlatform(z, &info);
    z->PlatformUpdate();
    z->SetLastSafePos(V(2900, 0, 0));
    z->groundDistance = 0.0f;
    z->UpdateLastSafePos();
    EXPECT_FLOAT_EQ(z->GetLastSafePos().x, 2900.0f);
    z->PlatformDetach(); // before the platform goes
}

// The contact flag 0x40000000 makes a surface knock back, and the second argument of
// CheckForKnockBack decides whether that costs health. The last check, with flag 0x8 in its place,
// must leave the hero idle.
TEST_F(ZuPlatformsWorld, KnockBackSurfacesHurtByTheirList) {
    Zu* z = Hero();
    const int full = z->health.GetInfo()->current;
    BodyRecorder spikes;
    QECollisionInfo info;
    info.prop = &spikes;
    OnContact(z, V(0, 1, 0), 0x40000000u);
    z->pCollisionObject->floor.results[0].info = &info;
    z->CheckForKnockBack(z->pCollisionObject->floor, 0.0f);
    EXPECT_EQ(z->GetState(), Zu::STATE_HURT) << "knocked back by the floor";
    EXPECT_EQ(z->health.GetInfo()->current, full) << "at no cost";
    // Back to Idle, so the second check starts from the same state as the first.
    z->stateMachine.Reset(Zu::STATE_IDLE, nullptr);
    z->CheckForKnockBack(z->pCollisionObject->floor, 1.0f);
    EXPECT_LT(z->health.GetInfo()->current, full) << "a wall or roof costs";
    // The list covers both checks, so one entry means that just one of them asked for the sound.
    EXPECT_EQ(spikes.ids, std::vector<int>{MSG_HIT_HERO_SND}) << "and asks the spikes for their sound";
    OnContact(z, V(0, 1, 0), 0x8);
    z->stateMachine.Reset(Zu::STATE_IDLE, nullptr);
    z->CheckForKnockBack(z->pCollisionObject->floor, 1.0f);
    EXPECT_EQ(z->GetState(), Zu::STATE_IDLE);
}

// The tint moves each channel by blend times its distance to the ground colour: from 0.5 towards
// 1.0, a blend of 0.1 gives 0.55. The ground colour is read back from the hero, so the test does
// not depend on the rig's floor.
TEST_F(ZuPlatformsWorld, TheGroundProbeTintsAndMeasures) {
    Zu* z = Hero();
    ASSERT_NE(z->pModel, nullptr);
    for (float& c : z->pModel->colour) {
        c = 0.5f;
    }
    z->ColorZuFromGround(1.0f);
    EXPECT_NEAR(z->groundDistance, 0.0f, 0.1f);
    for (int i = 0; i < 4; i++) {
        EXPECT_FLOAT_EQ(z->pModel->colour[i], (&z->groundColour.x)[i]) << "blend 1 takes it at once";
    }
    for (float& c : z->pModel->colour) {
        c = 0.5f;
    }
    z->ColorZuFromGround(0.1f);
    EXPECT_FLOAT_EQ(z->pModel->colour[0], 0.5f + (z->groundColour.x - 0.5f) * 0.1f);
    // Nothing within 4000 below: no distance, no tint.
    for (float& c : z->pModel->colour) {
        c = 0.25f;
    }
    // There is no ground under this spot, so the distance reads as the probe's full reach and the
    // model keeps its 0.25.
    z->SetPos(V(1500, 0, 3000));
    z->ColorZuFromGround(1.0f);
    EXPECT_FLOAT_EQ(z->groundDistance, 4000.0f);
    EXPECT_FLOAT_EQ(z->pModel->colour[1], 0.25f);
}

// With a step of 0.1 seconds the return rates come to 25 up and 15 down for each update.
TEST_F(ZuPlatformsWorld, TheShockWaveLiftRisesWithTheWaveAndReturnsAtItsRates) {
    Zu* z = Hero();
    gUpdateTimeDelta = 0.1f;
    z->SetMedium(Zu::MEDIUM_LAND);
    ASSERT_TRUE(z->abilities & ZU_ABILITY_NET_TRACKING);
    QEShockWave_Set(z->GetPos(), 0.0f, 100.0f, -20.0f); // a trough under the hero
    const float trough = QEShockWave_Height(z->GetPos());
    ASSERT_LT(trough, 0.0f);
    z->UpdateShockwavePosition();
    // One step from rest brings the lift to nine tenths of the wave's height.
    EXPECT_FLOAT_EQ(z->shockWaveHeight, trough * 0.9f);
    EXPECT_EQ(camera.ids, std::vector<int>{MSG_CAMERA_SNAP_TO_SAFETY_OFF});
    QEShockWave_Disable();
    z->abilities &= ~(u32)ZU_ABILITY_NET_TRACKING;
    const float below = z->shockWaveHeight;
    z->UpdateShockwavePosition();
    // The return stops at zero and does not overshoot: from -18 a step of 25 would reach 7, so the
    // lift becomes 0.
    EXPECT_FLOAT_EQ(z->shockWaveHeight, below + 25.0f < 0.0f ? below + 25.0f : 0.0f) << "up at 250 a second";
    while (z->shockWaveHeight < 0.0f) {
        z->UpdateShockwavePosition();
    }
    // The camera hears one message when the lift goes below zero and one when it is back, however
    // many updates lie between.
    EXPECT_EQ(camera.ids, (std::vector<int>{MSG_CAMERA_SNAP_TO_SAFETY_OFF, MSG_CAMERA_SNAP_TO_SAFETY_ON}));
    z->shockWaveHeight = 20.0f;
    z->UpdateShockwavePosition();
    // 20 less 15 leaves 5; the next step would give -10 and is held at 0.
    EXPECT_FLOAT_EQ(z->shockWaveHeight, 5.0f) << "down at 150 a second";
    z->UpdateShockwavePosition();
    EXPECT_FLOAT_EQ(z->shockWaveHeight, 0.0f);
    // A lift above zero sends the camera nothing, so the count stays at two.
    EXPECT_EQ(camera.ids.size(), 2u);
}

} // namespace
