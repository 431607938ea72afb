// The land states on the body rig: Move's gait table and its hysteresis,
// the spin throw holding the gait, the break request, the order of its
// transitions and the lava delay; Idle's first sub-state, the water
// shake's drops, the head-stuck roll and its way out, special idles and
// what leaves it; Slide's pose and its ends. The states run on a hero whose other states only record
// how they were entered.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/System_GC.h"
#include "framework/input/PXInput.h"
#include "game/camera/PXCamera.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/ZuBodyRig.h"
#include "game/hero/states/ZuIdleState.h"
#include "game/hero/states/ZuMoveState.h"
#include "game/hero/states/ZuSlideState.h"

namespace {

struct Drop {
    QEVector3 pos, vel;
    float size;
};
std::vector<Drop> gDrops;

class ZuLandWorld : public ZuBodyWorld {
protected:
    void SetUp() override {
        // The clips the timed sub-states play: half a second of spin throw
        // and head-first roll, a second and a half of water shake.
        AddFile("zuland.bad.bni",
                CompileIniText("mesh hero\nskeleton hero\nanim relaxIdle\n0-1\ncycle loop\nanim spinThrow\n0-15\n"
                               "anim BiteDiveRoll\n0-15\nanim WaterShake\n0-45\n"));
        ZuBodyWorld::SetUp();
        savedEffects = gHeroEffects;
        gDrops.clear();
        gHeroEffects.WaterDropSpawn = [](QEProp*, const QEVector3& pos, const QEVector3& vel, float size) {
            gDrops.push_back({pos, vel, size});
        };
        savedDelta = gUpdateTimeDelta;
        gUpdateTimeDelta = 1.0f / 60.0f;
        gb.gameTime = 10.0f;
        gb.closeCombat.mode = false;
        // Looking north from the south: stick up walks north (-Z).
        camera.Look(V(3000, 100, 300), V(3000, 0, 0));
        camera.pHeroMoveYaw = &moveYaw;
        moveYaw.yaw = camera.GetYaw();
    }
    void TearDown() override {
        for (auto& z : zus) {
            z->pCamera = nullptr;
        }
        camera.pHeroMoveYaw = nullptr;
        gb.closeCombat.mode = false;
        gUpdateTimeDelta = savedDelta;
        gHeroEffects = savedEffects;
        ZuBodyWorld::TearDown();
    }
    // A hero of the type that plays the timed clips.
    Zu* TimedHero() {
        heroType = ZuType("BadFile = zuland\n");
        return Hero();
    }
    // A hero on the plain floor in a recording state, with its camera.
    Zu* Hero() {
        Zu* z = Stand(V(3000, 0, 0));
        Tell(z);
        z->stateMachine.Reset(Zu::STATE_HURT, nullptr);
        z->pCamera = &camera;
        OnContact(z, V(0, 1, 0), 0x8);
        return z;
    }
    void Stick(float x, float y) {
        pad.leftStickX = x;
        pad.leftStickY = y;
        const float m = std::sqrt(x * x + y * y);
        pad.leftStickMagnitude = m < 1.0f ? m : 1.0f;
    }

    RigCamera camera;
    PXCameraHeroMoveYaw moveYaw;
    float savedDelta = 0.0f;
    HeroEffectsNeighbour savedEffects = {};
};

TEST_F(ZuLandWorld, TheGaitFollowsTheDeflectionWithItsBands) {
    Zu* z = Hero();
    ZuMoveState move;
    move.Init(z);
    // At rest on entry: no gait, and the same frame's transition is Idle.
    Stick(0.0f, 0.0f);
    move.Enter(nullptr);
    EXPECT_EQ(move.GetGait(), ZuMoveState::GAIT_NONE);
    move.Transition();
    EXPECT_EQ(z->GetState(), Zu::STATE_IDLE);
    move.Exit();

    struct Case {
        float entered; // the stick on entry (h = 0)
        int first;
        float then; // the stick at the next update (h = 0.0025)
        int next;
    } cases[] = {
        {0.35f, ZuMoveState::GAIT_SNEAK, 0.352f, ZuMoveState::GAIT_SNEAK},   // inside the band: kept
        {0.35f, ZuMoveState::GAIT_SNEAK, 0.3526f, ZuMoveState::GAIT_WALK},
        {0.36f, ZuMoveState::GAIT_WALK, 0.348f, ZuMoveState::GAIT_WALK},
        {0.36f, ZuMoveState::GAIT_WALK, 0.3474f, ZuMoveState::GAIT_SNEAK},
        {0.6f, ZuMoveState::GAIT_WALK, 0.602f, ZuMoveState::GAIT_WALK},
        {0.61f, ZuMoveState::GAIT_JOG, 0.598f, ZuMoveState::GAIT_JOG},
        {0.98f, ZuMoveState::GAIT_JOG, 0.992f, ZuMoveState::GAIT_JOG},
        {0.98f, ZuMoveState::GAIT_JOG, 0.9926f, ZuMoveState::GAIT_RUN},
        {1.5f, ZuMoveState::GAIT_RUN, 0.0f, ZuMoveState::GAIT_RUN}, // clamped to 1; rest changes nothing
    };
    const float speeds[] = {0.0f, 84.0f, 180.0f, 420.0f, 600.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.entered << " then " << c.then);
        z->abilities &= ~(u32)ZU_ABILITY_CLIP_AT_DROP;
        Stick(c.entered, 0.0f);
        move.Enter(nullptr);
        EXPECT_EQ(move.GetGait(), c.first);
        EXPECT_NEAR(move.moveSpeed, speeds[c.first], 0.001f);
        EXPECT_EQ(move.gaitAnimFlags, 1u);
        Stick(c.then, 0.0f);
        move.SelectState(0.0025f);
        EXPECT_EQ(move.GetGait(), c.next);
        // Sneaking and walking stop at drops; jogging and running do not.
        const bool slow = c.next == ZuMoveState::GAIT_SNEAK || c.next == ZuMoveState::GAIT_WALK;
        EXPECT_EQ((z->abilities & ZU_ABILITY_CLIP_AT_DROP) != 0, slow);
        move.Exit();
        EXPECT_EQ(z->abilities & ZU_ABILITY_CLIP_AT_DROP, 0u) << "leaving any gait lets go of drops";
    }
    move.JogInit();
    EXPECT_LT(move.moveSpeed, 420.0f) << "the float just below 420";
    EXPECT_GT(move.moveSpeed, 419.9999f);
}

TEST_F(ZuLandWorld, ASpinThrowHoldsTheGaitUntilItsClipEnds) {
    Zu* z = TimedHero();
    ZuMoveState move;
    move.Init(z);
    Stick(1.0f, 0.0f);
    move.Enter(nullptr);
    ASSERT_EQ(move.GetGait(), ZuMoveState::GAIT_RUN);
    move.gaitMachine.SetState(&move, ZuMoveState::GAIT_SPIN_THROW);
    // Any deflection, even none, leaves it spinning while the clip plays.
    const float sticks[] = {0.2f, 0.5f, 0.8f, 1.0f, 0.0f};
    int frames = 0;
    for (; frames < 60 && !z->IsAnimFinished(Zu::ANIM_SCRIPT_WHOLE_BODY); frames++) {
        Stick(sticks[frames % 5], 0.0f);
        move.SelectState(0.0025f);
        EXPECT_EQ(move.GetGait(), ZuMoveState::GAIT_SPIN_THROW) << "frame " << frames;
        gb.gameTime += gUpdateTimeDelta;
        z->UpdateAnimation();
    }
    EXPECT_GT(frames, 20) << "the half-second clip played";
    EXPECT_LT(frames, 60);
    // Then the stick picks the gait again.
    Stick(0.5f, 0.0f);
    move.SelectState(0.0025f);
    EXPECT_EQ(move.GetGait(), ZuMoveState::GAIT_WALK);
    move.Exit();
}

TEST_F(ZuLandWorld, AQuickReleaseAfterALongRunAsksForABreak) {
    struct Case {
        const char* what;
        float runFor;
        float stickFrom; // up, fully or less
        float stickTo;
        float moved; // this frame, units
        bool bCloseCombat;
        bool bBreak;
    } cases[] = {
        {"after 5 s", 5.0f, 1.0f, 0.0f, 20.0f, false, true},
        {"after 3 s", 3.0f, 1.0f, 0.0f, 20.0f, false, false},
        {"walking", 5.0f, 0.5f, 0.0f, 20.0f, false, false},
        {"against a wall", 5.0f, 1.0f, 0.0f, 2.0f, false, false},
        {"in close combat", 5.0f, 1.0f, 0.0f, 20.0f, true, false},
        {"a slow release", 5.0f, 1.0f, 0.6f, 20.0f, false, false},
        {"a reversal", 5.0f, 1.0f, -1.0f, 20.0f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Zu* z = Hero();
        ZuMoveState move;
        move.Init(z);
        Stick(0.0f, c.stickFrom);
        move.Enter(nullptr);
        move.stateTime = c.runFor;
        move.lastPos = z->GetPos() + V(0, 0, c.moved);
        gb.closeCombat.mode = c.bCloseCombat;
        Stick(0.0f, c.stickTo);
        move.Update();
        EXPECT_EQ(move.bBreak != 0, c.bBreak);
        if (c.bCloseCombat) {
            EXPECT_FLOAT_EQ(move.turnSlowTimer, 0.1f) << "the slow turn rate in close combat";
        }
        gb.closeCombat.mode = false;
        move.Transition();
        if (c.bBreak) {
            EXPECT_EQ(z->GetState(), Zu::STATE_BREAK_AND_TURN);
        }
        move.Exit();
    }
}

TEST_F(ZuLandWorld, MovesTransitionsComeInTheirOrder) {
    // A pending claim comes before a fall.
    {
        Zu* z = Hero();
        ZuMoveState move;
        move.Init(z);
        Stick(0.0f, 1.0f);
        move.Enter(nullptr);
        z->pCollisionObject->floor.count = 0;
        z->pCollisionObject->wall.count = 0;
        z->bClaimPending = 1;
        move.Transition();
        EXPECT_EQ(z->GetState(), Zu::STATE_CLAIM);
        z->bClaimPending = 0;
        move.Exit();
    }
    // Lava burns only after 0.1667 s on it; leaving it resets the delay.
    Zu* z = Hero();
    ZuMoveState move;
    move.Init(z);
    Stick(0.0f, 1.0f);
    move.Enter(nullptr);
    OnContact(z, V(0, 1, 0), 0x100);
    move.Update();
    EXPECT_TRUE(z->bOnLava);
    EXPECT_NEAR(move.lavaTimer.endTime, gb.gameTime + 0.1667f, 1e-4f);
    move.Transition();
    EXPECT_EQ(z->GetState(), Zu::STATE_HURT) << "not yet burnt (still the recording state)";
    EXPECT_TRUE(StateOf(z, Zu::STATE_HURT)->entered.size() == 1);
    gb.gameTime += 0.1f;
    OnContact(z, V(0, 1, 0), 0x8);
    move.Update();
    EXPECT_FALSE(z->bOnLava);
    EXPECT_EQ(move.lavaTimer.endTime, 0.0f);
    OnContact(z, V(0, 1, 0), 0x100);
    move.Update();
    EXPECT_NEAR(move.lavaTimer.endTime, gb.gameTime + 0.1667f, 1e-4f) << "the delay starts again";
    const int health = z->health.GetInfo()->current;
    gb.gameTime += 0.17f;
    move.Update();
    move.Transition();
    EXPECT_LT(z->health.GetInfo()->current, health) << "burnt";
    move.Exit();
}

TEST_F(ZuLandWorld, AnAttackIntentWithinBiteRangeNeverWhileRunning) {
    // The rig has no hero answering 221, so a request for the mode turns it
    // off: a jog's intent within range asks (the mode goes off), a run's is
    // ignored (the mode stays as it was).
    for (float stick : {0.7f, 1.0f}) {
        Zu* z = Hero();
        ZuMoveState move;
        move.Init(z);
        Stick(0.0f, stick);
        move.Enter(nullptr);
        AttackIntentMessage near;
        near.Init(z->GetPos() + V(z->GetDesc()->biteRange * 0.5f, 0, 0), true, 1);
        gb.closeCombat.mode = true;
        move.Message(&near);
        const bool asked = !gb.closeCombat.mode || z->GetState() == Zu::STATE_CLOSE_COMBAT;
        EXPECT_EQ(asked, stick < 0.99f) << stick;
        gb.closeCombat.mode = false;
        move.Exit();
    }
}

TEST_F(ZuLandWorld, IdleStartsWithTheSubStateItsEntryCallsFor) {
    struct Case {
        const char* what;
        int message;
        bool bLongMove;
        bool bWet;
        int sub;
    } cases[] = {
        {"head first", 408, true, true, ZuIdleState::SUB_HEAD_STUCK},
        {"after a respawn", 409, true, true, ZuIdleState::SUB_AFTER_DUNNY},
        {"after a long move", 0, true, true, ZuIdleState::SUB_ACTION},
        {"wet", 0, false, true, ZuIdleState::SUB_WATER_SHAKE},
        {"repositioned", 422, false, false, ZuIdleState::SUB_NORMAL},
        {"plain", 0, false, false, ZuIdleState::SUB_NORMAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Zu* z = Hero();
        ZuIdleState idle;
        idle.Init(z);
        z->bLongMove = c.bLongMove;
        z->bWet = c.bWet;
        camera.ids.clear();
        QEMessage msg;
        msg.id = c.message;
        idle.Enter(c.message ? &msg : nullptr);
        EXPECT_EQ(idle.GetSub(), c.sub);
        EXPECT_NE(std::find(camera.ids.begin(), camera.ids.end(), 1121), camera.ids.end()) << "standing auto-centre";
        if (c.sub == ZuIdleState::SUB_HEAD_STUCK) {
            // No throws, drop clipping or attacks while the head is stuck.
            EXPECT_EQ(z->abilities & 0x49u, 0u);
        } else {
            EXPECT_EQ(z->abilities & ZU_ABILITIES_RESET, (u32)ZU_ABILITIES_RESET);
        }
        idle.Exit();
        EXPECT_EQ(camera.ids.back(), 1122);
        EXPECT_FALSE(z->bLongMove);
        if (c.sub == ZuIdleState::SUB_WATER_SHAKE) {
            EXPECT_FALSE(z->bWet) << "the shake dries the hero";
        }
    }
}

TEST_F(ZuLandWorld, TheWaterShakeThrowsOneDropAFrameForItsFirstEightTenths) {
    gUpdateTimeDelta = 0.03f;
    Zu* z = TimedHero();
    BodyRecorder drops;
    z->pWaterDrop = &drops;
    ZuIdleState idle;
    idle.Init(z);
    z->bWet = 1;
    idle.Enter(nullptr);
    ASSERT_EQ(idle.GetSub(), ZuIdleState::SUB_WATER_SHAKE);
    std::vector<int> perFrame;
    for (int i = 0; i < 40 && idle.GetSub() == ZuIdleState::SUB_WATER_SHAKE; i++) {
        gb.gameTime += gUpdateTimeDelta;
        z->UpdateAnimation();
        const size_t before = gDrops.size();
        idle.Update();
        perFrame.push_back((int)(gDrops.size() - before));
        if (gDrops.size() > before) {
            // From the head down toward the pelvis as the clip goes on.
            const float t = 0.03f * (float)(i + 1);
            const QEVector3 want =
                InterpolateLinear(z->GetNodePos(Zu::NODE_HEAD), z->GetNodePos(Zu::NODE_PELVIS), 1.25f * t);
            const Drop& d = gDrops.back();
            EXPECT_NEAR((d.pos - want).Magnitude(), 0.0f, 0.01f) << "frame " << i;
            EXPECT_NEAR(std::sqrt(d.vel.x * d.vel.x + d.vel.z * d.vel.z), 220.0f, 0.01f);
            EXPECT_GE(d.vel.y, 0.0f);
            EXPECT_LE(d.vel.y, 180.0f);
            EXPECT_GE(d.size, 1.5f);
            EXPECT_LE(d.size, 3.0f);
        }
    }
    // 0.78 s is the last frame before 0.8; the clip runs to 1.5 s.
    ASSERT_GE(perFrame.size(), 40u);
    EXPECT_EQ(std::vector<int>(perFrame.begin(), perFrame.begin() + 26), std::vector<int>(26, 1));
    EXPECT_EQ(std::count(perFrame.begin() + 26, perFrame.end(), 0), (long)perFrame.size() - 26);
    idle.Exit();
    EXPECT_FALSE(z->bWet);

    // Without a water-drop system the shake throws nothing.
    gDrops.clear();
    z->pWaterDrop = nullptr;
    z->bWet = 1;
    idle.Enter(nullptr);
    idle.Update();
    EXPECT_TRUE(gDrops.empty());
    idle.Exit();
}

TEST_F(ZuLandWorld, AStuckHeadRollsFreeIntoBreakAndTurnOrMoveWhenTheClipEnds) {
    struct Case {
        const char* what;
        float stick;
        int state;
    } cases[] = {
        {"the stick at rest", 0.0f, Zu::STATE_BREAK_AND_TURN},
        {"the stick deflected", 0.7f, Zu::STATE_MOVE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stick(0.0f, 0.0f);
        Zu* z = TimedHero();
        ZuIdleState idle;
        idle.Init(z);
        QEMessage headFirst;
        headFirst.id = 408;
        idle.Enter(&headFirst);
        ASSERT_EQ(idle.GetSub(), ZuIdleState::SUB_HEAD_STUCK);
        Stick(c.stick, 0.0f);
        int frames = 0;
        for (; frames < 60 && z->GetState() == Zu::STATE_HURT; frames++) {
            gb.gameTime += gUpdateTimeDelta;
            z->UpdateAnimation();
            idle.Update();
            if (z->GetState() == Zu::STATE_HURT) {
                EXPECT_EQ(idle.GetSub(), ZuIdleState::SUB_HEAD_STUCK) << "stuck while the roll plays";
                // (The lava check's test sets 0x40 again, as it always leaves it.)
                EXPECT_EQ(z->abilities & 0x9u, 0u) << "no throws or drop clipping";
                EXPECT_NEAR(z->velocity.Magnitude(), 600.0f, 1.0f) << "rolling on";
            }
        }
        EXPECT_EQ(z->GetState(), c.state);
        EXPECT_GT(frames, 20) << "not before the half-second roll ended";
        idle.Exit();
        EXPECT_EQ(z->abilities & 0x49u, 0x49u) << "throws, drop clipping and attacks come back";
    }
}

TEST_F(ZuLandWorld, SpecialIdlesComeEveryTenSecondsOrFiveEveryTwenty) {
    Zu* z = Hero();
    ZuIdleState idle;
    idle.Init(z);
    idle.Enter(nullptr);
    EXPECT_EQ(idle.GetSub(), ZuIdleState::SUB_NORMAL);
    EXPECT_EQ(idle.idleNumber, 0);
    gb.gameTime += 9.9f;
    idle.SelectAnimation();
    EXPECT_EQ(idle.idleNumber, 0) << "not before 10 s";
    gb.gameTime += 0.1f;
    idle.SelectAnimation();
    EXPECT_GE(idle.idleNumber, 1);
    EXPECT_LE(idle.idleNumber, 6);
    EXPECT_NEAR(idle.specialIdleTimer.endTime, gb.gameTime + 10.0f, 1e-4f);
    // A special idle ends after its second loop: back to the relaxed idle,
    // the next one 10 s on.
    gb.gameTime += 1.0f;
    idle.SelectAnimation();
    EXPECT_NE(idle.idleNumber, 0) << "still playing";
    z->animScript[Zu::ANIM_SCRIPT_WHOLE_BODY].loopCount = 2;
    idle.SelectAnimation();
    EXPECT_EQ(idle.idleNumber, 0);
    EXPECT_NEAR(idle.specialIdleTimer.endTime, gb.gameTime + 10.0f, 1e-4f);
    // Boomerangs put away: always number 5, every 20 s.
    z->abilities |= ZU_ABILITY_RANGS_AWAY;
    gb.gameTime += 10.0f;
    idle.SelectAnimation();
    EXPECT_EQ(idle.idleNumber, 5);
    EXPECT_NEAR(idle.specialIdleTimer.endTime, gb.gameTime + 20.0f, 1e-4f);
    idle.Exit();
}

TEST_F(ZuLandWorld, IdleLeavesForMoveOnAnyDeflectionUnlessRepositioning) {
    Zu* z = Hero();
    ZuIdleState idle;
    idle.Init(z);
    idle.Enter(nullptr);
    z->bRepositionPending = 1;
    Stick(0.05f, 0.0f);
    idle.Transition();
    EXPECT_EQ(z->GetState(), Zu::STATE_HURT) << "held while a reposition is pending";
    z->bRepositionPending = 0;
    // Waiting for the stick's rest: the deflected stick counts as centred.
    z->bWaitForStickRest = 1;
    idle.Transition();
    EXPECT_EQ(z->GetState(), Zu::STATE_HURT);
    Stick(0.0f, 0.0f);
    idle.Transition();
    EXPECT_EQ(z->bWaitForStickRest, 0) << "the rest seen";
    Stick(0.05f, 0.0f);
    idle.Transition();
    EXPECT_EQ(z->GetState(), Zu::STATE_MOVE);
    idle.Exit();
}

TEST_F(ZuLandWorld, SlideLiesOnTheBellyAcrossTheSlopeAndEndsSlowOrOffTheGround) {
    Zu* z = Hero();
    ZuSlideState slide;
    slide.Init(z);
    // Facing along -Z on a floor tilted toward +X: dot 0, the belly.
    z->groundNormal = Normalise(V(0.5f, 1, 0));
    slide.Enter(nullptr);
    EXPECT_EQ(z->abilities & ZU_ABILITY_THROW, 0u) << "no throws while sliding";
    EXPECT_TRUE(z->IsCurrentAnim(62, Zu::ANIM_SCRIPT_WHOLE_BODY) || !z->GetQEAnim(62));
    // Fast on the ground: the slide goes on.
    z->velocity = V(200, 0, 0);
    slide.Update();
    slide.Transition();
    EXPECT_EQ(z->GetState(), Zu::STATE_HURT);
    // Below 150 with the stick at rest: Idle.
    z->velocity = V(149, 0, 0);
    Stick(0.0f, 0.0f);
    slide.Transition();
    EXPECT_EQ(z->GetState(), Zu::STATE_IDLE);
    // Fast off an edge: Fall.
    Zu* h = Hero();
    ZuSlideState off;
    off.Init(h);
    off.Enter(nullptr);
    h->velocity = V(400, 0, 0);
    h->pCollisionObject->floor.count = 0;
    off.Transition();
    EXPECT_EQ(h->GetState(), Zu::STATE_FALL);
    off.Exit();
    slide.Exit();
}

} // namespace
