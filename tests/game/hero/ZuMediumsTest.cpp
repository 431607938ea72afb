// The hero's mediums and shared transitions: into water by depth, the
// drowning ticks and the air meter, jumps refused on no-jump floors, the
// fall off a ledge, the first-person hold and tap, no climbing without
// ready hands, a climb after a tenth of a second against a climbable wall,
// the ledge grab (and none with the ground about to be reached), and the
// lava burn.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/System_GC.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/HeroHealth.h"
#include "game/hero/ZuBodyRig.h"

namespace {

class ZuMediumsWorld : public ZuBodyWorld {
protected:
    void SetUp() override {
        ZuBodyWorld::SetUp();
        savedDelta = gUpdateTimeDelta;
        gUpdateTimeDelta = 1.0f / 60.0f;
        gb.gameTime = 10.0f;
    }
    void TearDown() override {
        for (auto& z : zus) {
            z->pCamera = nullptr;
        }
        gUpdateTimeDelta = savedDelta;
        ZuBodyWorld::TearDown();
    }
    Zu* Hero(int state = Zu::STATE_IDLE) {
        Zu* z = Stand(V(3000, 0, 0));
        Tell(z);
        z->stateMachine.Reset(state, nullptr);
        z->pCamera = &camera;
        return z;
    }
    // One frame of the control: this frame's value and the last one's.
    void Control(int c, float now, float before) {
        pad.controls[c] = now;
        pad.prevControls[c] = before;
    }
    static int Health(Zu* z) { return z->health.GetInfo()->current; }
    // The same hero in the air, both hands ready: no contacts, no glue.
    Zu* Flying(const QEVector3& at, float yaw) {
        Zu* z = Hero();
        HandsReady(z);
        z->pCollisionObject->floor.count = z->pCollisionObject->wall.count = 0;
        z->abilities &= ~(u32)ZU_ABILITY_GROUND_GLUE;
        z->pCollisionObject->UncheckedTeleport(at);
        z->SetPos(at);
        Face(z, yaw);
        return z;
    }
    // A ledge block on the floor: a plain face toward +X at x 2900 rising
    // to a flat top at 150.
    void AddCourseTris(std::vector<SoupTri>* tris) override {
        Quad(tris, V(2900, 0, -150), V(2900, 0, 150), V(2900, kLedgeTop, 150), V(2900, kLedgeTop, -150), V(1, 0, 0),
             COURSE_PLAIN);
        Quad(tris, V(2820, kLedgeTop, -150), V(2900, kLedgeTop, -150), V(2900, kLedgeTop, 150),
             V(2820, kLedgeTop, 150), V(0, 1, 0), COURSE_PLAIN);
    }
    static constexpr float kLedgeTop = 150.0f;

    RigCamera camera;
    float savedDelta = 0.0f;
};

TEST_F(ZuMediumsWorld, WaterDepthPicksTheSurfaceOrUnderWaterEvenFromLand) {
    struct Case {
        float depth;
        bool bChanged;
        int state;
        int message; // the one the new state was entered with
    } cases[] = {{30.0f, false, Zu::STATE_IDLE, 0},
                 {60.0f, true, Zu::STATE_WATER_SURFACE, 0},
                 {90.0f, true, Zu::STATE_UNDER_WATER, ZUSTATE_MSG_UNDER_WATER_IDLE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        Zu* z = Hero();
        OnContact(z, V(0, 1, 0), 0x8);
        Pond pond(V(3000, c.depth - 200.0f, 0), 400.0f);
        EXPECT_EQ(z->LandToWaterTransition(), c.bChanged);
        EXPECT_EQ(z->GetState(), c.state);
        if (c.bChanged) {
            EXPECT_EQ(StateOf(z, c.state)->entered.back(), c.message);
        }
    }
    // Under water already, 90 deep starts the state again from land.
    Zu* z = Hero(Zu::STATE_UNDER_WATER);
    OnContact(z, V(0, 1, 0), 0x8);
    Pond pond(V(3000, -110.0f, 0), 400.0f);
    StateOf(z, Zu::STATE_UNDER_WATER)->entered.clear();
    EXPECT_TRUE(z->LandToWaterTransition());
    EXPECT_EQ(StateOf(z, Zu::STATE_UNDER_WATER)->entered, std::vector<int>{ZUSTATE_MSG_UNDER_WATER_IDLE});
}

TEST_F(ZuMediumsWorld, UnderWaterTheAirMeterDrainsEvery22AndAHalfSeconds) {
    Zu* z = Hero();
    z->SetMedium(Zu::MEDIUM_UNDER_WATER);
    EXPECT_EQ(z->health.type, HERO_AIR);
    EXPECT_NE(std::find(camera.ids.begin(), camera.ids.end(), 1142), camera.ids.end());
    EXPECT_EQ(z->bWaterMedium, 1);
    const int full = Health(z);
    gb.gameTime = 10.0f + 22.4f;
    z->mediumFSM.Update(z, false);
    EXPECT_EQ(Health(z), full) << "not yet";
    gb.gameTime = 10.0f + 22.5f;
    z->mediumFSM.Update(z, false);
    const int once = Health(z);
    EXPECT_LT(once, full);
    EXPECT_TRUE(z->IsInvincible()) << "each tick brings its invincibility";
    // The next tick comes 22.5 s after the last.
    gb.gameTime = 10.0f + 44.9f;
    z->mediumFSM.Update(z, false);
    EXPECT_EQ(Health(z), once);
    gb.gameTime = 10.0f + 45.0f;
    z->mediumFSM.Update(z, false);
    EXPECT_LT(Health(z), once);
    // Leaving shows health again; land dries the water flag.
    z->SetMedium(Zu::MEDIUM_LAND);
    EXPECT_EQ(z->health.type, HERO_HEALTH);
    EXPECT_EQ(z->bWaterMedium, 0);
}

TEST_F(ZuMediumsWorld, AJumpPressIsRefusedOnNoJumpFloors) {
    struct Case {
        u32 floor;
        bool bCanJump;
        int state;
    } cases[] = {{0x8, true, Zu::STATE_JUMP},
                 {0x8, false, Zu::STATE_IDLE},
                 {0x1, true, Zu::STATE_IDLE},
                 {0x2, true, Zu::STATE_IDLE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.floor);
        Zu* z = Hero();
        OnContact(z, V(0, 1, 0), c.floor);
        Control(ZU_JUMP, 1.0f, 0.0f);
        z->LandToAirTransition(c.bCanJump);
        EXPECT_EQ(z->GetState(), c.state);
        Control(ZU_JUMP, 1.0f, 1.0f); // held is not pressed
        Zu* h = Hero();
        OnContact(h, V(0, 1, 0), 0x8);
        EXPECT_FALSE(h->LandToAirTransition(true));
        Control(ZU_JUMP, 0.0f, 0.0f);
    }
}

TEST_F(ZuMediumsWorld, WalkingOffALedgeFallsWith414WhenJumpingWasAllowed) {
    for (bool bCanJump : {true, false}) {
        Zu* z = Hero();
        z->pCollisionObject->floor.count = 0;
        z->pCollisionObject->wall.count = 0;
        EXPECT_TRUE(z->LandToAirTransition(bCanJump));
        EXPECT_EQ(z->GetState(), Zu::STATE_FALL);
        EXPECT_EQ(StateOf(z, Zu::STATE_FALL)->entered.back(), bCanJump ? ZUSTATE_MSG_LATE_JUMP : 0);
    }
    // Against a lip wall (0x1) the hero falls only while moving down, and
    // never jumps from it.
    Zu* z = Hero();
    z->pCollisionObject->floor.count = 0;
    z->pCollisionObject->wall.count = 1;
    z->pCollisionObject->wall.results[0] = Contact(z->GetPos(), V(1, 0, 0), 0x1);
    Control(ZU_JUMP, 1.0f, 0.0f);
    z->frameDeltaY = 0.0f;
    EXPECT_FALSE(z->LandToAirTransition(true));
    z->frameDeltaY = -1.0f;
    EXPECT_TRUE(z->LandToAirTransition(true));
    EXPECT_EQ(z->GetState(), Zu::STATE_FALL);
}

TEST_F(ZuMediumsWorld, FirstPersonAfterAFifthOfASecondAndATapSnapsTheCamera) {
    Zu* z = Hero();
    OnContact(z, V(0, 1, 0), 0x8);
    z->SetMedium(Zu::MEDIUM_LAND);
    z->abilities |= ZU_ABILITY_FIRST_PERSON;
    // A tap: pressed, held 0.1 s, released.
    Control(ZU_FIRSTPERSON, 1.0f, 0.0f);
    EXPECT_FALSE(z->AnyToFirstPersonTransition());
    Control(ZU_FIRSTPERSON, 1.0f, 1.0f);
    for (int i = 0; i < 6; i++) {
        gb.gameTime += 1.0f / 60.0f;
        EXPECT_FALSE(z->AnyToFirstPersonTransition());
    }
    camera.ids.clear();
    Control(ZU_FIRSTPERSON, 0.0f, 1.0f);
    EXPECT_FALSE(z->AnyToFirstPersonTransition());
    EXPECT_EQ(camera.ids, std::vector<int>{1136});
    EXPECT_EQ(z->firstPersonHoldTime, 0.0f);
    // A hold: first person once 0.2 s have passed, and no tap.
    Control(ZU_FIRSTPERSON, 1.0f, 0.0f);
    z->AnyToFirstPersonTransition();
    Control(ZU_FIRSTPERSON, 1.0f, 1.0f);
    gb.gameTime += 0.19f;
    EXPECT_FALSE(z->AnyToFirstPersonTransition());
    gb.gameTime += 0.02f;
    EXPECT_TRUE(z->AnyToFirstPersonTransition());
    EXPECT_EQ(z->GetState(), Zu::STATE_FIRST_PERSON);
    // Refused on an ice floor (0x2) and while the camera is locked.
    for (int refusal = 0; refusal < 2; refusal++) {
        Zu* h = Hero();
        OnContact(h, V(0, 1, 0), refusal == 0 ? 0x2 : 0x8);
        h->SetMedium(Zu::MEDIUM_LAND);
        h->abilities |= ZU_ABILITY_FIRST_PERSON;
        h->bCameraLocked = refusal == 1;
        Control(ZU_FIRSTPERSON, 1.0f, 0.0f);
        h->AnyToFirstPersonTransition();
        Control(ZU_FIRSTPERSON, 1.0f, 1.0f);
        gb.gameTime += 0.5f;
        EXPECT_FALSE(h->AnyToFirstPersonTransition());
    }
}

TEST_F(ZuMediumsWorld, NothingClimbsWhileTheHandsAreNotReady) {
    Zu* z = Hero();
    z->pCollisionObject->floor.count = 0;
    z->pCollisionObject->wall.count = 1;
    z->pCollisionObject->wall.results[0] = Contact(z->GetPos(), V(0, 0, 1), 0x100000);
    z->climbWallTime = 0.05f;
    for (int i = 0; i < 30; i++) {
        EXPECT_FALSE(z->LandToClimbTransition());
        EXPECT_FALSE(z->AirToClimbTransition());
    }
    EXPECT_EQ(z->climbWallTime, 0.0f);
    EXPECT_EQ(z->GetState(), Zu::STATE_IDLE);
}

TEST_F(ZuMediumsWorld, PushingIntoAClimbableWallForMoreThanATenthOfASecondClimbs) {
    gUpdateTimeDelta = 0.03f;
    Zu* z = Hero();
    HandsReady(z);
    OnContact(z, V(0, 1, 0), 0x8);
    z->pCollisionObject->wall.count = 1;
    z->pCollisionObject->wall.results[0] = Contact(z->GetPos() + V(0, 40, -40), V(0, 0, 1), 0x100000);
    // A plain wall in between starts the push again.
    EXPECT_FALSE(z->LandToClimbTransition());
    EXPECT_FALSE(z->LandToClimbTransition());
    z->pCollisionObject->wall.results[0].collisionFlags = 0x8;
    EXPECT_FALSE(z->LandToClimbTransition());
    EXPECT_EQ(z->climbWallTime, 0.0f);
    z->pCollisionObject->wall.results[0].collisionFlags = 0x100000;
    int frames = 1;
    for (; frames < 10 && !z->LandToClimbTransition(); frames++) {
    }
    EXPECT_EQ(frames, 4) << "0.12 s is the first push past 0.1";
    ASSERT_EQ(z->GetState(), Zu::STATE_CLIMB);
    const ZuClimbMessage& climb = StateOf(z, Zu::STATE_CLIMB)->climbs.back();
    EXPECT_EQ(climb.bLedge, 0);
    EXPECT_NEAR(climb.pos.z, -40.0f, 1e-3f) << "at the contact";
    EXPECT_NEAR(climb.normal.z, 1.0f, 1e-6f);

    // In the air a climbable wall is taken at once, but only facing it.
    for (float normalX : {0.0f, 1.0f}) {
        SCOPED_TRACE(normalX);
        Zu* h = Flying(V(3000, 100, 0), 0.0f); // facing north
        h->pCollisionObject->wall.count = 1;
        h->pCollisionObject->wall.results[0] =
            Contact(h->GetPos(), V(normalX, 0, 1.0f - normalX), 0x100000);
        EXPECT_EQ(h->AirToClimbTransition(), normalX == 0.0f);
        EXPECT_EQ(h->GetState(), normalX == 0.0f ? Zu::STATE_CLIMB : Zu::STATE_IDLE);
    }
}

TEST_F(ZuMediumsWorld, TheLedgeIsGrabbedInTheAirUnlessTheGroundComesFirst) {
    struct Case {
        const char* what;
        float vy;
        float groundDistance;
        bool bGrabs;
    } cases[] = {
        {"rising to it", 0.0f, 70.0f, true},
        {"falling past it high up", -600.0f, 200.0f, true},
        // 10 a frame: the ground 40 + 19 below is reached in two frames.
        {"falling past it just over the ground", -600.0f, 59.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Facing the face from 40 east of it, the reach point at the top.
        const float reachY = kLedgeTop - 78.4f - c.vy / 60.0f;
        Zu* z = Flying(V(2940, reachY, 0), -0.5f * kPi);
        z->velocity = V(0, c.vy, 0);
        z->groundDistance = c.groundDistance;
        EXPECT_EQ(z->AirToClimbTransition(), c.bGrabs);
        if (c.bGrabs) {
            ASSERT_EQ(z->GetState(), Zu::STATE_CLIMB);
            const ZuClimbMessage& grab = StateOf(z, Zu::STATE_CLIMB)->climbs.back();
            EXPECT_EQ(grab.bLedge, 1) << "no climbable wall: a ledge";
            EXPECT_NEAR(grab.pos.x, 2900.0f, 0.5f) << "the ledge point on the edge";
            EXPECT_NEAR(grab.pos.y, kLedgeTop, 0.5f);
            EXPECT_NEAR(grab.normal.x, 1.0f, 1e-3f) << "the face's normal";
        } else {
            EXPECT_EQ(z->GetState(), Zu::STATE_IDLE);
        }
    }

    // The first probe starting inside a ledge prop whose face there runs
    // along the facing (within a thousandth): the face gives no ledge point,
    // and nothing is grabbed (the ledge formula would put one 35 off the
    // face, within reach).
    const QEVector3 p = V(2940, kLedgeTop - 78.4f, 0);
    const QEVector3 probeStart = p + V(-25, 66.4f, 0);
    OwnedSphere along(probeStart - V(0.005f, 0, 10), 12.0f, 0x400000);
    Zu* z = Flying(p, -0.5f * kPi);
    z->velocity = V(0, 0, 0);
    z->groundDistance = 70.0f;
    EXPECT_FALSE(z->AirToClimbTransition());
    EXPECT_EQ(z->GetState(), Zu::STATE_IDLE);
}

TEST_F(ZuMediumsWorld, LavaBurnsUnblockablyAndRestoresAttackability) {
    struct Case {
        bool bFloor; // lava underfoot, else a lava wall
        bool bAttackable;
    } cases[] = {{true, false}, {true, true}, {false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bFloor);
        Zu* z = Hero();
        if (c.bFloor) {
            OnContact(z, V(0, 1, 0), 0x100);
        } else {
            OnContact(z, V(0, 1, 0), 0x8);
            z->pCollisionObject->wall.count = 1;
            z->pCollisionObject->wall.results[0] = Contact(z->GetPos(), V(1, 0, 0), 0x100);
        }
        z->abilities = c.bAttackable ? (z->abilities | ZU_ABILITY_ATTACKABLE) : (z->abilities & ~0x40u);
        const int before = Health(z);
        EXPECT_TRUE(z->LavaTransition());
        EXPECT_LT(Health(z), before);
        EXPECT_EQ(z->GetState(), Zu::STATE_HURT);
        EXPECT_EQ((z->abilities & ZU_ABILITY_ATTACKABLE) != 0, c.bAttackable);
    }
    // No lava: no burn.
    Zu* z = Hero();
    OnContact(z, V(0, 1, 0), 0x8);
    EXPECT_FALSE(z->LavaTransition());
    EXPECT_EQ(z->GetState(), Zu::STATE_IDLE);
}

} // namespace
