// The air-lock elevator: its states by message without animations, a
// closing door not restarted, camera shakes at random intervals while it
// travels, the shake source from load to Deinit, and a teleport to the
// end followed by the whole way back.
#include <gtest/gtest.h>

#include <math.h>

#include <vector>

#include "TraversalWorld.h"
#include "engine/core/System_GC.h"
#include "framework/PropFlags.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"

namespace {

// Stands in for the game camera and logs each message with the game time at which it came. The
// cars reach it through gb.pCamera, so the tests can count messages by id and measure the time
// between shakes.
class CameraDouble : public GameCameraBase {
public:
    void UpdateCamera() override {}
    void Use() override {}
    float GetFieldOfView() override { return 1.0f; }
    void Message(QEMessage* m) override {
        // Both vectors grow together: entry i of ids and entry i of times belong to the same
        // message, which the shake test relies on.
        ids.push_back(m->id);
        times.push_back(gb.gameTime);
    }
    int Count(int id) const {
        int n = 0;
        for (int i : ids) {
            n += i == id;
        }
        return n;
    }
    std::vector<int> ids;
    std::vector<float> times;
};

// The two types differ only in noanim: a Lock has door states to pass through before it travels, a
// Bare goes straight off.
const char* const kTypes = "[Lock]\nalias = CLS_AirLockElevator\nModel = Slab\nmaxTilt = 0\nEnableSway = false\n"
                           "[Bare]\nalias = CLS_AirLockElevator\nModel = Slab\nnoanim = true\nmaxTilt = 0\n"
                           "EnableSway = false\n";
// The closing brace here ends the section that LoadChunk's caller opens. The path is 1000 units
// along z, about four seconds at speed 250.
const char* const kCar = " pos = 0 100 0\n speed = 250\n bMoveEndToEnd = true\n"
                         " waypoints {\n  waypoint = 0 100 0\n  waypoint = 0 100 1000\n }\n}\n";

class AirLockWorld : public TraversalWorld {
protected:
    // The camera has to be in place before LoadChunk, because each car already sends it message
    // 1170 while loading.
    void SetUp() override {
        TraversalWorld::SetUp();
        camera.pDescriptor = nullptr; // as the creation table hands props out
        camera.Init();
        gb.pCamera = &camera;
        StartScene(kTypes);
        LoadChunk(std::string("[Lock] {\n") + kCar + "[Bare] {\n" + kCar);
        lock = Get<AirLockElevator>("Lock");
        bare = Get<AirLockElevator>("Bare");
    }
    void TearDown() override {
        // The camera pointer is cleared only afterwards, since a car sends the camera message 1171
        // from its Deinit.
        TraversalWorld::TearDown();
        gb.pCamera = nullptr;
    }
    CameraDouble camera;
    AirLockElevator* lock = nullptr;
    AirLockElevator* bare = nullptr;
};

TEST_F(AirLockWorld, WithoutAnimationsTheMoveCommandsGoStraightToTravelAndTheDoorMessagesStillChangeState) {
    EXPECT_TRUE(bare->GetDescriptor()->searchMask & (1u << 29));
    EXPECT_EQ(bare->GetState(), AirLockElevator::IDLE);
    struct Step {
        int message;
        int state;
    } steps[] = {
        {MSG_MOVE_FORWARD, AirLockElevator::MOVING_DOWN}, {MSG_MOVE_TO_START, AirLockElevator::MOVING_UP},
        {MSG_AIRLOCK_OPEN, AirLockElevator::FRONT_OPENING}, {MSG_AIRLOCK_CLOSE, AirLockElevator::FRONT_CLOSING},
        {MSG_OPEN_BACK, AirLockElevator::BACK_OPENING},    {MSG_CLOSE_BACK, AirLockElevator::BACK_CLOSING},
    };
    // One car takes all the messages in turn, so each step starts from the state the step before
    // left, with no frames run in between.
    for (const Step& s : steps) {
        Send(bare, s.message);
        EXPECT_EQ(bare->GetState(), s.state) << s.message;
    }
    for (QEAnim* a : bare->GetDescriptor()->anims) {
        EXPECT_EQ(a, nullptr);
    }
}

TEST_F(AirLockWorld, AMoveForwardWhileTheBackDoorClosesDoesNotRestartIt) {
    Send(lock, MSG_MOVE_FORWARD);
    ASSERT_EQ(lock->GetState(), AirLockElevator::BACK_CLOSING);
    // The last state is the witness: entering BACK_CLOSING a second time would make it
    // BACK_CLOSING instead of IDLE, while the current state would look the same.
    EXPECT_EQ(lock->fsm.GetLastState(), AirLockElevator::IDLE);
    Send(lock, MSG_MOVE_FORWARD);
    EXPECT_EQ(lock->fsm.GetLastState(), AirLockElevator::IDLE) << "no new entry into the closing state";
    // The same check for the front door: this message enters FRONT_CLOSING from BACK_CLOSING, and
    // a second entry through MSG_MOVE_TO_START would leave FRONT_CLOSING as the last state.
    Send(lock, MSG_AIRLOCK_CLOSE);
    Send(lock, MSG_MOVE_TO_START);
    EXPECT_EQ(lock->fsm.GetLastState(), AirLockElevator::BACK_CLOSING) << "front closing entered once";
}

TEST_F(AirLockWorld, WhileTravellingTheCameraShakesEveryHalfSecondToThreeAndTheSourceLastsFromLoadToDeinit) {
    EXPECT_EQ(camera.Count(1170), 2) << "one source per car at load";
    Send(bare, MSG_MOVE_FORWARD);
    ASSERT_EQ(bare->GetState(), AirLockElevator::MOVING_DOWN);
    // Half a second at 60 frames a second, at most about 125 of the 1000 units, so the car is
    // stopped well short of the end.
    Frames(bare, 30);
    // Stopped half-way it stays in its travel state, and still shakes.
    Send(bare, PROPFLAG_MSG_FUNCTION_OFF);
    const float z = bare->GetPos().z;
    Frames(bare, 60 * 30);
    EXPECT_FLOAT_EQ(bare->GetPos().z, z);
    EXPECT_EQ(bare->GetState(), AirLockElevator::MOVING_DOWN);
    std::vector<float> shakes;
    for (size_t i = 0; i < camera.ids.size(); i++) {
        if (camera.ids[i] == 1172) {
            shakes.push_back(camera.times[i]);
        }
    }
    // Thirty seconds with gaps of at most three give about ten shakes; nine leaves room for the
    // first wait and for frame rounding.
    ASSERT_GE(shakes.size(), 9u);
    for (size_t i = 1; i < shakes.size(); i++) {
        // A shake can only come on a frame, so a gap may miss its limit by one frame, about 0.017
        // s.
        EXPECT_GE(shakes[i] - shakes[i - 1], 0.5f - 0.02f);
        EXPECT_LE(shakes[i] - shakes[i - 1], 3.0f + 0.02f);
    }
    bare->Deinit();
    // Only one source has ended, as the other car is still loaded.
    EXPECT_EQ(camera.Count(1171), 1);
    // Taken down here: the fixture leaves it out.
    for (size_t i = 0; i < scene.props.size(); i++) {
        // Without this the fixture would take the same car down a second time. The loop stops at
        // once because erase shifts the later entries.
        if (scene.props[i] == bare) {
            scene.props.erase(scene.props.begin() + (long)i);
            break;
        }
    }
}

TEST_F(AirLockWorld, TeleportToEndThenMoveToStartRunsTheWholeWayBack) {
    Send(bare, MSG_TELEPORT_TO_END);
    EXPECT_NEAR(bare->GetPos().z, 1000.0f, 1e-3f);
    Send(bare, MSG_MOVE_TO_START);
    EXPECT_EQ(bare->GetState(), AirLockElevator::MOVING_UP);
    // Keeps the largest z of the trip, to show that the car turns back from the end without first
    // running past it.
    float farthest = 0.0f;
    // Six seconds for a trip of about four, which leaves time for speeding up, slowing down and
    // reaching the door state.
    for (int frame = 0; frame < 60 * 6; frame++) {
        Frames(bare, 1);
        farthest = fmaxf(farthest, bare->GetPos().z);
    }
    EXPECT_LE(farthest, 1000.0f + 1e-3f);
    EXPECT_NEAR(bare->GetPos().z, 0.0f, 1e-3f);
    EXPECT_EQ(bare->GetState(), AirLockElevator::BACK_OPENING) << "at the start the back door opens";
    Send(bare, MSG_TELEPORT_TO_START);
    EXPECT_NEAR(bare->GetPos().z, 0.0f, 1e-3f);
}

} // namespace
