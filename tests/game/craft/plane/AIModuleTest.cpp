// The AI pilot and the plane's targeting: firing only near the nose in
// spaced presses, the hold after a head-on pass, the leader's gentle turns
// and the follower's V, a target behind scenery, the spacing of evasions,
// and steering round blocking props on and across the course.
#include "game/craft/plane/AIModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PlaneTargets.h"
#include "engine/core/math/QERand.h"
#include "game/flow/level/BlockProp.h"

// Fixture for the AI on its own: the tests call the AI's Update by hand instead of flying the
// plane, so a plane stays where it was put. The blocks list counts only in tests that point
// gb.pBlockManager at it.
class AIModuleTest : public PlaneTargetWorld {
protected:
    void SetUp() override {
        PlaneTargetWorld::SetUp();
        // A fixed seed makes the random draws repeat from run to run, so a failure can be
        // reproduced.
        QERand_SetSeed(5);
        blocks.Init();
    }
    // An AI plane at the origin's height facing -Z with only the given
    // behaviours.
    FighterPlane* Drone(unsigned int behaviours, float x = 0.0f, float z = 0.0f) {
        FighterPlane* p = Plane(PlaneType(), false, x, 2000.0f, z);
        // The message goes first because the next line assigns the whole flag word: whatever
        // switching on put there is replaced, and only the asked behaviours are left besides the
        // 1.
        p->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
        p->GetAI()->flags = 1 | behaviours;
        return p;
    }
    // A target at angle a (radians) off the nose, d away.
    SphereTarget* Off(float a, float d = 3000.0f, float x = 0.0f) {
        // Angle 0 is straight along -Z and a positive angle goes towards +X: a = 1.5 and d = 3000
        // give about x + 2993 and z -212. The x has to be the drone's own, or the angle is not
        // measured from its nose.
        return Target(V3(x + d * sinf(a), 2000.0f, -d * cosf(a)), 10.0f);
    }

    BlockPropManager blocks;
};

TEST_F(AIModuleTest, ItFiresOnlyAboveDotNinetyEightInPressesATenthOfASecondApartAtMost) {
    // One value on each side of the 0.98 limit: acosf gives about 0.173 and 0.224 radians off the
    // nose. As the plane does not move, the angle holds for all 120 frames.
    for (const float dot : {0.985f, 0.975f}) {
        FighterPlane* p = Drone(AIModule::AI_ATTACK);
        AIModule* ai = p->GetAI();
        ai->pTarget = Off(acosf(dot));
        std::vector<int> presses;
        for (int f = 0; f < 120; f++) {
            ai->Update();
            if (ai->controls[FighterPlane::CONTROL_FIRE] > 0.0f) {
                presses.push_back(f);
            }
        }
        if (dot < AIModule::kFireDot) {
            EXPECT_TRUE(presses.empty()) << "target outside the cone";
            continue;
        }
        ASSERT_GT(presses.size(), 10u);
        for (size_t i = 1; i < presses.size(); i++) {
            const float gap = (presses[i] - presses[i - 1]) * kDt;
            EXPECT_GE(gap, 0.01f);
            // The extra frame is needed because presses are seen on whole frames only: a wait that
            // runs out between two frames shows up at the later one.
            EXPECT_LE(gap, 0.1f + kDt);
        }
    }
}

TEST_F(AIModuleTest, AfterAHeadOnPassItKeepsFiringButDoesNotTurnBackForAWhile) {
    FighterPlane* p = Drone(0);
    // The yaw of pi turns the other plane round to face the first from 500 ahead, which makes this
    // a head-on pass.
    FighterPlane* other = Plane(PlaneType(), false, 0.0f, 2000.0f, -500.0f, 3.14159265f);
    p->pAttackTarget = other;
    p->CheckForFlyBy();
    EXPECT_GE(p->attackHoldTime, 1.5f);
    EXPECT_LE(p->attackHoldTime, 5.0f);
    p->UpdateAttackFlags();
    AIModule* ai = p->GetAI();
    EXPECT_TRUE(ai->HasFlag(AIModule::AI_ATTACK));
    EXPECT_FALSE(ai->HasFlag(AIModule::AI_TURN_TO_TARGET));
    // Clearing the hold by hand stands for waiting it out; the flags change only when
    // UpdateAttackFlags runs again.
    p->attackHoldTime = 0.0f;
    p->UpdateAttackFlags();
    EXPECT_TRUE(ai->HasFlag(AIModule::AI_TURN_TO_TARGET));

    // One flying the same way is no pass.
    FighterPlane* q = Drone(0, 3000.0f);
    FighterPlane* ahead = Plane(PlaneType(), false, 3000.0f, 2000.0f, -500.0f);
    q->pAttackTarget = ahead;
    q->attackHoldTime = 0.0f;
    q->CheckForFlyBy();
    EXPECT_FLOAT_EQ(q->attackHoldTime, 0.0f);
}

TEST_F(AIModuleTest, ALeaderTurnsWithAtMostPointSixAndAFollowerHoldsTheV) {
    FighterPlane* leader = Drone(AIModule::AI_TURN_TO_TARGET);
    // With the nose along -Z, the point (1000, 1000) is behind the leader and to one side.
    FighterPlane* follower = Drone(AIModule::AI_TURN_TO_TARGET, 1000.0f, 1000.0f);
    follower->SetLeader(leader);
    EXPECT_TRUE(leader->bIsLeader);
    EXPECT_EQ(follower->wingSide, 0);
    // An angle of 1.5 asks for a stick of 1.5 / (pi / 2), about 0.95. The leader is held to
    // kLeaderStick, while the loner below, with the same angle and no follower, gets the full
    // 0.95.
    leader->GetAI()->pTarget = Off(1.5f);
    leader->GetAI()->Update();
    EXPECT_FLOAT_EQ(fabsf(leader->GetAI()->leftStickX), AIModule::kLeaderStick);
    FighterPlane* loner = Drone(AIModule::AI_TURN_TO_TARGET, -3000.0f);
    loner->GetAI()->pTarget = Off(1.5f, 3000.0f, -3000.0f);
    loner->GetAI()->Update();
    EXPECT_NEAR(fabsf(loner->GetAI()->leftStickX), 1.5f / AIModule::kHalfPi, 0.01f) << "angle / (pi / 2), up to 1";

    AIModule* ai = follower->GetAI();
    follower->pAttackTarget = nullptr;
    follower->UpdateAttackFlags();
    EXPECT_TRUE(ai->HasFlag(AIModule::AI_VFORMATION));
    EXPECT_FALSE(ai->HasFlag(AIModule::AI_ATTACK)) << "no target: it holds the V";
    EXPECT_FALSE(ai->HasFlag(AIModule::AI_TURN_TO_TARGET));
    // The leader serves here only as some target that is not null, to show that attacking and
    // holding the V go together.
    follower->pAttackTarget = leader;
    follower->UpdateAttackFlags();
    EXPECT_TRUE(ai->HasFlag(AIModule::AI_ATTACK | AIModule::AI_VFORMATION));
    EXPECT_EQ(ai->pLeader, leader);

    // The follower is not told of the death; its next UpdateAttackFlags has to find it in the
    // leader's state.
    leader->SetState(FighterPlane::STATE_DEAD);
    follower->UpdateAttackFlags();
    EXPECT_FALSE(ai->HasFlag(AIModule::AI_VFORMATION)) << "a dead leader is not followed";
}

TEST_F(AIModuleTest, ATargetBehindSceneryIsDropped) {
    for (const bool wall : {false, true}) {
        // The second pass is flown 20000 to the side, away from the plane and target the first
        // pass left in the world.
        FighterPlane* p = Drone(0, wall ? 20000.0f : 0.0f);
        p->bDoVisibilityTests = true;
        SphereTarget* t = Target(V3(p->GetPos().x, 2000.0f, -4000.0f), 10.0f);
        if (wall) {
            // A sphere of radius 300 halfway along the line of sight, between the plane and its
            // target 4000 ahead.
            Target(V3(p->GetPos().x, 2000.0f, -2000.0f), 300.0f);
        }
        p->pAttackTarget = t;
        p->DropUnreachableTarget();
        EXPECT_EQ(p->pAttackTarget == nullptr, wall);
    }
    FighterPlane* far = Drone(0, -20000.0f);
    // The target is 4000 away with nothing in between, so the range of 3000 is what loses it.
    far->attackDistance = 3000.0f;
    far->pAttackTarget = Target(V3(-20000.0f, 2000.0f, -4000.0f), 10.0f);
    far->DropUnreachableTarget();
    EXPECT_EQ(far->pAttackTarget, nullptr) << "beyond the attack distance";
}

TEST_F(AIModuleTest, AChasedPlanePicksANewEvasionAtMostEveryHalfSecond) {
    FighterPlane* p = Drone(AIModule::AI_AVOID_ATTACKS);
    // On +Z, so 2000 behind the drone, and facing the same way.
    FighterPlane* chaser = Plane(PlaneType(), false, 0.0f, 2000.0f, 2000.0f);
    AIModule* ai = p->GetAI();
    ai->pTarget = chaser;
    std::vector<int> choices;
    for (int f = 0; f < 180; f++) {
        const float before = ai->evadeTime;
        ai->Update();
        // evadeTime runs up from frame to frame and starts again when an evasion is picked, so a
        // fall in it marks a pick.
        if (ai->evadeTime < before) {
            choices.push_back(f);
        }
    }
    ASSERT_GE(choices.size(), 5u);
    for (size_t i = 1; i < choices.size(); i++) {
        EXPECT_GE((choices[i] - choices[i - 1]) * kDt, AIModule::kEvadeInterval - 1e-4f);
    }
    // In front of it, the other plane is no chaser.
    ai->evadeTime = 0.0f;
    chaser->pLocalToWorld->SetTranslation(V3(0.0f, 2000.0f, -2000.0f));
    for (int f = 0; f < 60; f++) {
        ai->Update();
    }
    // The timer not only picks nothing, it does not even run while nobody is behind.
    EXPECT_FLOAT_EQ(ai->evadeTime, 0.0f);
}

TEST(AIModuleSteerTest, TheAvoidSteerIsFiniteOnTheCourseLineAndAbeam) {
    // The fourth row's 0.2 equals (1000 / 2000) x (100 / 250). A zero along or across would make
    // such a quotient divide by zero, and there the limit of 2 is expected; no closing speed gives
    // no steer.
    const struct {
        float closing, along, across, radius, steer;
    } cases[] = {
        {1000.0f, 0.0f, 50.0f, 100.0f, 2.0f},   // abeam
        {1000.0f, 500.0f, 0.0f, 100.0f, 2.0f},  // on the course line
        {1000.0f, 0.0f, 0.0f, 100.0f, 2.0f},
        {1000.0f, 2000.0f, 250.0f, 100.0f, 0.2f},
        {0.0f, 2000.0f, 250.0f, 100.0f, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(AIModule_AvoidSteer(c.closing, c.along, c.across, c.radius), c.steer)
            << c.along << " along, " << c.across << " across";
    }
}

TEST_F(AIModuleTest, AvoidingAPropOnTheCourseOrAbeamGivesAFiniteFullSteer) {
    gb.pBlockManager = &blocks;
    // Straight ahead, and exactly abeam (no distance along the course).
    const QEVector3 places[] = {V3(0, 0, -1000), V3(200, 0, 0)};
    for (const QEVector3& place : places) {
        FighterPlane* p = Drone(AIModule::AI_AVOID_COLLISIONS, 0.0f, 0.0f);
        // The plane is never updated here, so its motion per frame, which gives the course, is
        // written by hand.
        p->displacement = V3(0, 0, -16);
        const QEVector3 at = p->GetPos() + place;
        SphereTarget* block = Target(at, 10.0f);
        // Starts the list afresh, so that the block of the pass before does not steer this plane
        // too.
        blocks.Init();
        ASSERT_TRUE(blocks.AddToList(block, 6000.0f, 300.0f, false, nullptr));
        AIModule* ai = p->GetAI();
        ai->Update();
        EXPECT_TRUE(std::isfinite(ai->leftStickX));
        EXPECT_FLOAT_EQ(fabsf(ai->leftStickX), 2.0f) << at.x << " " << at.z;
        EXPECT_GT(ai->controls[FighterPlane::CONTROL_POWER_TURN], 0.0f) << "within twice its radius";
    }
}

TEST_F(AIModuleTest, TheAvoidSkipsCompareRawPerFrameMotions) {
    gb.pBlockManager = &blocks;
    // Normalised, the first two motions would both give a dot of 1 and be treated alike. Raw, they
    // give 16 x 16 = 256 and 0.05 x 16 = 0.8, and only the first is skipped.
    const struct {
        QEVector3 motion; // the blocking prop's per-frame displacement
        bool skipped;
    } cases[] = {
        {V3(0, 0, -16), true},     // a plane flying alike: dot 256
        {V3(0, 0, -0.05f), false}, // the same way but slow: dot 0.8
        {V3(0, 0, 16), false},     // head-on
    };
    for (const auto& c : cases) {
        FighterPlane* p = Drone(AIModule::AI_AVOID_COLLISIONS);
        p->displacement = V3(0, 0, -16);
        // AddToList takes the motion's address, so this copy has to live until the AI's update
        // below is done.
        QEVector3 motion = c.motion;
        SphereTarget* block = Target(V3(100, 2000, -1500), 10.0f);
        blocks.Init();
        ASSERT_TRUE(blocks.AddToList(block, 6000.0f, 300.0f, false, &motion));
        AIModule* ai = p->GetAI();
        ai->Update();
        // Avoiding is the only behaviour switched on, so a stick of exactly zero means the block
        // was skipped.
        EXPECT_EQ(ai->leftStickX == 0.0f, c.skipped) << c.motion.z;
        EXPECT_TRUE(std::isfinite(ai->leftStickX));
    }
}
