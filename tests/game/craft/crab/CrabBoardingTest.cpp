// Boarding and leaving the crab: what the hero and the camera are told,
// the refused exits, the exit chain from a parking bay's 231, a crab
// boarded again after an exit without a bay, the vehicle slots, the rider
// data of each frame, the hatch and the camera's under-water mode, and the
// hand-over of a ride to another crab.
#include "game/craft/crab/CrabMersible.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/camera/PXCameraMessages.h"
#include "game/craft/crab/CrabWorld.h"

namespace {

using crabworld::V3;

// The tests put a crab through boarding, driving and leaving with messages, stick values and
// stepped frames, then compare its state with what the fixture's hero and camera have logged. Both
// logs grow from boarding on, so a count covers the whole ride unless a test clears them first.
// The ride is also visible in shared state, the two pPlayerVehicles slots and pCurrentActive,
// which must follow the crab's own IsActive. Some tests write the crab's fields or call its exit
// methods directly, to reach one condition without the rest of a frame changing it.
class CrabBoardingTest : public crabworld::CrabWorld {};

TEST_F(CrabBoardingTest, BoardingTellsTheHeroAndTheCameraInOrder) {
    CrabMersible* c = Crab(CrabType());
    c->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    Frames(c, 1);
    ASSERT_TRUE(c->IsActive());
    EXPECT_EQ(hero.kind, CrabMersible::VEHICLE_KIND);
    EXPECT_EQ(CrabMersibleDescriptor::pCurrentActive, c);
    EXPECT_EQ(gb.pPlayerVehicles[0], c);
    EXPECT_EQ(hero.Count(71), 1);
    ASSERT_FALSE(camera.fov.empty());
    EXPECT_FLOAT_EQ(camera.fov[0], 1.5707964f);
    // The comparison is on the whole filtered list, so an extra, missing or swapped message fails
    // it. The update and hero data messages are left out as noise around the boarding sequence,
    // and the field of view is checked through camera.fov above.
    std::vector<int> order;
    for (int id : camera.ids) {
        if (id != MSG_GC2_LAND_VEHICLE_UPDATE && id != MSG_CAMERA_HERO_DATA && id != MSG_GC2_SET_FIELD_OF_VIEW) {
            order.push_back(id);
        }
    }
    const std::vector<int> expected = {1158, 1137, 1115, 1075, 1183, 1177, 1043};
    EXPECT_EQ(order, expected);
    EXPECT_GT(hero.Count(UpdatedVehicleDataMsg::kId), 0) << "the seat from the first ridden frame";
}

TEST_F(CrabBoardingTest, ActionLeavesOnlyOnTheGroundSlowWithControlsAndLeave) {
    CrabMersible* c = Ridden();
    Frames(c, 30);
    ASSERT_EQ(c->GetState(), CrabMersible::STATE_ON_GROUND);
    ASSERT_TRUE(c->body.IsGrounded());
    // This calls the exit check alone, without a frame, so the state, speed and grounded flag set
    // by hand below are what it sees. The previous value goes back to 0 so that every attempt
    // begins from an unpressed button.
    auto tryLeave = [&]() {
        Press(CrabMersible::CONTROL_ACTION);
        c->UpdateEnterExitVehicle();
        Release(CrabMersible::CONTROL_ACTION);
        input.prevControls[CrabMersible::CONTROL_ACTION] = 0.0f;
        return !c->IsActive();
    };
    EXPECT_FALSE(tryLeave()) << "before 335";
    // The crab already stands on the ground here, so the refusal above comes from the lack of this
    // message. It stays in force for the rows below, and each of them is refused for its own
    // reason.
    c->SimpleMessage(335);
    const struct {
        const char* why;
        int state;
        float speed;
        bool bControls;
        bool bGrounded;
    } refused[] = {
        {"in the air", CrabMersible::STATE_IN_AIR, 0.0f, true, false},
        {"on the water", CrabMersible::STATE_ON_WATER_SURFACE, 0.0f, true, true},
        {"under water", CrabMersible::STATE_ON_GROUND_UNDER_WATER, 0.0f, true, true},
        {"at 500", CrabMersible::STATE_ON_GROUND, 500.0f, true, true},
        {"controls off", CrabMersible::STATE_ON_GROUND, 0.0f, false, true},
    };
    // Every pass writes all four conditions, so no row inherits a value from the one before. The
    // crab must stay active throughout: once an exit went through, tryLeave would return true for
    // the later rows as well.
    for (const auto& k : refused) {
        c->stateMachine.current = k.state;
        c->body.velocity = V3(k.speed, 0, 0);
        c->bControlsOn = k.bControls;
        c->body.SetGrounded(k.bGrounded);
        EXPECT_FALSE(tryLeave()) << k.why;
    }
    c->stateMachine.current = CrabMersible::STATE_ON_GROUND;
    // The speed limit is tight: 499 may leave, while the row at 500 was refused.
    c->body.velocity = V3(499, 0, 0);
    c->bControlsOn = true;
    c->body.SetGrounded(true);
    EXPECT_TRUE(tryLeave());
    // A count of one also shows that none of the refused attempts told the hero to get off.
    EXPECT_EQ(hero.Count(MSG_OFF_VEHICLE), 1);
    EXPECT_EQ(gb.pPlayerVehicles[0], nullptr);
    EXPECT_EQ(CrabMersibleDescriptor::pCurrentActive, nullptr);
    EXPECT_EQ(c->GetState(), CrabMersible::STATE_EXITING) << "the hero's 267, without a bay";
    EXPECT_FLOAT_EQ(camera.fov.back(), 1.0471976f);
    for (int id : {277, 264, 259, 257, 70, 72}) {
        EXPECT_EQ(hero.Count(id), 1) << id;
    }
}

TEST_F(CrabBoardingTest, BayLoadedEndsExitingWithOneExit) {
    CrabMersible* c = Ridden();
    Frames(c, 10);
    c->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF); // as a bay takes the crab
    ASSERT_EQ(c->GetState(), CrabMersible::STATE_EXITING);
    ASSERT_TRUE(c->IsActive());
    // The rider is still aboard in Exiting, and this message is what ends the ride. The hero's 267
    // arrives while it is being handled; acting on it would put the crab back into Exiting, where
    // an exit without a bay ends.
    c->SimpleMessage(231);
    EXPECT_EQ(c->GetState(), CrabMersible::STATE_ON_GROUND) << "the hero's nested 267 was ignored";
    EXPECT_FALSE(c->IsActive());
    EXPECT_EQ(hero.Count(MSG_OFF_VEHICLE), 1);
    EXPECT_EQ(camera.fov.size(), 2u) << "one boarding, one leaving";
}

TEST_F(CrabBoardingTest, ACrabLeftInExitingCanBeRiddenAndLeftAgain) {
    CrabMersible* c = Ridden();
    c->SimpleMessage(335);
    Frames(c, 30);
    Press(CrabMersible::CONTROL_ACTION);
    Frames(c, 1);
    Release(CrabMersible::CONTROL_ACTION);
    ASSERT_FALSE(c->IsActive());
    ASSERT_EQ(c->GetState(), CrabMersible::STATE_EXITING);
    // No 231 came, so the crab is still in Exiting when it is boarded. Boarding has to bring it
    // back to the ground state without the exit step, which would send the hero a second
    // MSG_OFF_VEHICLE.
    c->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    Frames(c, 1);
    ASSERT_TRUE(c->IsActive());
    EXPECT_EQ(c->GetState(), CrabMersible::STATE_ON_GROUND);
    EXPECT_EQ(hero.Count(MSG_OFF_VEHICLE), 1) << "Exiting's exit did not run";
    const float z = c->body.position.z;
    input.leftStickY = 1.0f;
    Frames(c, 60);
    input.leftStickY = 0.0f;
    EXPECT_LT(c->body.position.z, z - 20.0f) << "it moves";
    // The stick is at rest for these frames so the crab can slow down, since leaving is refused at
    // 500 or more. 335 is not sent again: the one from the first ride still counts.
    Frames(c, 90);
    Press(CrabMersible::CONTROL_ACTION);
    Frames(c, 1);
    EXPECT_FALSE(c->IsActive()) << "and can be left";
}

TEST_F(CrabBoardingTest, LeavingFreesOnlyTheCrabsOwnSlot) {
    CrabMersible* c = Crab(CrabType());
    // Only the address of this prop matters, as a vehicle that is not the crab.
    QEProp other{};
    const struct {
        QEProp* before[2];
        QEProp* after[2];
    } cases[] = {
        {{nullptr, &other}, {nullptr, &other}}, // holds none: player 2 keeps theirs
        {{&other, c}, {&other, nullptr}},
        {{c, &other}, {nullptr, &other}},
    };
    for (const auto& k : cases) {
        gb.pPlayerVehicles[0] = k.before[0];
        gb.pPlayerVehicles[1] = k.before[1];
        // The crab was never boarded, so the slots alone decide the result. With {other, crab}
        // only the second is cleared; with {null, other} nothing changes.
        c->ExitVehicle(true);
        EXPECT_EQ(gb.pPlayerVehicles[0], k.after[0]);
        EXPECT_EQ(gb.pPlayerVehicles[1], k.after[1]);
    }
}

TEST_F(CrabBoardingTest, TheRiderIsToldTheTurnEvenAtStandstill) {
    const struct {
        float stickX;
        int steering;
    } cases[] = {{1.0f, UpdatedVehicleDataMsg::STEER_RIGHT}, {-1.0f, UpdatedVehicleDataMsg::STEER_LEFT}};
    for (const auto& k : cases) {
        CrabMersible* c = Ridden();
        Frames(c, 30);
        // With the velocity at zero, the SLOW reported after the next frame can only come from the
        // stick.
        c->body.velocity = V3(0, 0, 0);
        EXPECT_EQ(hero.last.steering, UpdatedVehicleDataMsg::STEER_NONE);
        EXPECT_EQ(hero.last.speed, UpdatedVehicleDataMsg::SPEED_STILL);
        input.leftStickX = k.stickX;
        Frames(c, 1);
        EXPECT_EQ(hero.last.steering, k.steering) << k.stickX;
        EXPECT_EQ(hero.last.speed, UpdatedVehicleDataMsg::SPEED_SLOW) << "turning counts as moving";
        EXPECT_EQ(hero.last.direction, UpdatedVehicleDataMsg::DIR_FORWARD);
        EXPECT_NEAR(hero.seat.y, c->GetPos().y + 120.0f, 0.5f) << "the seat point";
        input.leftStickX = 0.0f;
        // The ride must end before the next pass boards a new crab, and the stick is centred first
        // so that its opening frames report no steering.
        c->ExitVehicle(true);
    }
}

TEST_F(CrabBoardingTest, TheHatchOpensUnderWaterAndStaysOpenASecondAfter) {
    Sea();
    CrabMersible* c = Ridden(12000, kSeaBed, 0);
    Frames(c, 30);
    ASSERT_EQ(c->GetState(), CrabMersible::STATE_ON_GROUND_UNDER_WATER);
    EXPECT_EQ(c->hatchState, CrabMersible::HATCH_UP);
    EXPECT_TRUE(camera.bUnderwater);
    EXPECT_EQ(camera.Count(MSG_GC2_SNAP_UNDER_WATER), 1);
    // The crab is set straight onto dry ground instead of driven there, so the count of frames
    // starts at the moment it leaves the water.
    c->body.position = V3(0, 0, 0);
    // If the hatch never starts to close within 120 frames this stays -1 and the lower bound below
    // fails.
    int closing = -1;
    for (int frame = 1; frame <= 120 && closing < 0; frame++) {
        Frames(c, 1);
        if (c->hatchState == CrabMersible::HATCH_CLOSING) {
            closing = frame;
        }
    }
    EXPECT_GE(closing, 59);
    EXPECT_LE(closing, 62);
    EXPECT_FALSE(camera.bUnderwater);
    EXPECT_EQ(camera.Count(MSG_GC2_SNAP_ABOVE_WATER), 1);
    Frames(c, 30);
    EXPECT_EQ(c->hatchState, CrabMersible::HATCH_DOWN);
}

TEST_F(CrabBoardingTest, AHandOverMovesTheRideQuietly) {
    CrabMersibleDescriptor* type = CrabType();
    CrabMersible* spare = Crab(type, 3000, 0, 0, false);
    CrabMersible* ridden = Crab(type, 0, 0, 0);
    ridden->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    Frames(ridden, 30);
    // Health and state are given values that a freshly made crab would not be expected to have, so
    // finding them on the spare shows they were carried over.
    ridden->health = 5;
    ridden->SetState(CrabMersible::STATE_IN_AIR);
    // Clearing the logs drops the messages of the first boarding, so the counts below belong to
    // the hand-over alone.
    hero.ids.clear();
    camera.ids.clear();
    camera.fov.clear();
    spare->SimpleMessage(274);
    EXPECT_TRUE(spare->IsActive());
    EXPECT_FALSE(ridden->IsActive());
    EXPECT_TRUE(ridden->IsDisabled());
    EXPECT_FALSE(spare->IsDisabled());
    EXPECT_EQ(gb.pPlayerVehicles[0], spare);
    EXPECT_EQ(CrabMersibleDescriptor::pCurrentActive, spare);
    EXPECT_EQ(spare->GetState(), CrabMersible::STATE_IN_AIR);
    EXPECT_EQ(spare->health, 5);
    // The spare was placed at x = 3000, so equal positions mean it was moved to the ridden crab,
    // both its body and its prop.
    EXPECT_EQ(spare->body.position.x, ridden->body.position.x);
    EXPECT_EQ(spare->GetPos().x, ridden->GetPos().x);
    EXPECT_TRUE(camera.fov.empty());
    for (int id : camera.ids) {
        EXPECT_TRUE(id == MSG_GC2_LAND_VEHICLE_UPDATE || id == MSG_CAMERA_HERO_DATA) << id;
    }
    // An ordinary boarding sends 71 and an ordinary exit sends 70 and 72. Here the hero gets none
    // of them, just one off and one on message.
    for (int id : {70, 71, 72}) {
        EXPECT_EQ(hero.Count(id), 0) << id;
    }
    EXPECT_EQ(hero.Count(MSG_OFF_VEHICLE), 1);
    EXPECT_EQ(hero.Count(OnVehicleMsg::kId), 1);
}

} // namespace

namespace {

// A ride from the sand down the ramp to the sea floor and back up: the
// crab's states, the hatch and the camera's water mode in the order they
// change, and where the crab comes out.
TEST_F(CrabBoardingTest, ARideDownTheRampAndBackWalksThroughTheWater) {
    Sea();
    CrabMersible* c = Ridden(2000, 0, 7000);
    std::vector<int> states, hatches, water;
    // A value is logged only when it differs from the last one, so hundreds of equal frames make
    // one entry and the lists can be compared as sequences.
    auto record = [](std::vector<int>* log, int value) {
        if (log->empty() || log->back() != value) {
            log->push_back(value);
        }
    };
    float deepest = 0.0f;
    auto ride = [&](float stickX, int frames) {
        input.leftStickX = stickX;
        // Stepping one frame at a time keeps a state that lasts a single frame from being missed.
        for (int i = 0; i < frames; i++) {
            Frames(c, 1);
            record(&states, c->GetState());
            record(&hatches, c->hatchState);
            record(&water, camera.bUnderwater ? 1 : 0);
            deepest = std::max(deepest, c->waterDepth);
        }
    };
    ride(-1.0f, 480); // stick left: toward +x, down the ramp
    EXPECT_GT(c->body.position.x, 8000.0f);
    EXPECT_EQ(c->GetState(), CrabMersible::STATE_ON_GROUND_UNDER_WATER);
    ride(1.0f, 900); // and back
    // The hatch waits about 60 frames after the water and is down within 30 more, so 120 frames
    // leave time for the last HATCH_DOWN to be logged.
    ride(0.0f, 120);
    EXPECT_LT(c->body.position.x, kSeaStart);
    EXPECT_EQ(c->GetState(), CrabMersible::STATE_ON_GROUND);
    EXPECT_GT(deepest, 390.0f);
    const std::vector<int> hatchOrder = {CrabMersible::HATCH_DOWN, CrabMersible::HATCH_OPENING,
                                         CrabMersible::HATCH_UP, CrabMersible::HATCH_CLOSING,
                                         CrabMersible::HATCH_DOWN};
    EXPECT_EQ(hatches, hatchOrder);
    // The camera may switch once each way; a flicker at the surface would add entries, as in 0, 1,
    // 0, 1, 0.
    EXPECT_EQ(water, (std::vector<int>{0, 1, 0}));
    // The surface band on the way down and up, the sea floor between.
    const std::vector<int> order = {CrabMersible::STATE_ON_GROUND, CrabMersible::STATE_ON_WATER_SURFACE,
                                    CrabMersible::STATE_ON_GROUND_UNDER_WATER, CrabMersible::STATE_ON_WATER_SURFACE,
                                    CrabMersible::STATE_ON_GROUND};
    EXPECT_EQ(states, order);
}

} // namespace
