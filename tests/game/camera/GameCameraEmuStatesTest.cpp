// The overlay state machine over a table of its own, the game's table and
// its ids in the camera's request queue, and the player-control overlays on
// a gameplay camera: the player's turning and tilting, auto-centring, and
// the distance by stick or triggers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CameraWorld.h"
#include "GameCameraFixture.h"
#include "engine/core/math/QETrig.h"
#include "framework/input/PXInput.h"
#include "framework/PXMath.h"
#include "game/camera/GameCamera2.h"
#include "game/flow/records/GameData.h"

namespace {

// ================================================================ machine

// A gameplay camera (never initialised) whose overlay functions write a log.
class LoggingCamera : public GameCamera2 {
public:
    // The letter is a template argument, so each state gets its own member functions with no
    // parameters, which is the shape the table's function pointers need. Entries are joined by
    // single spaces with none in front, giving texts such as "enter C enter B".
    template <char NAME>
    void LogEnter() {
        log += std::string(log.empty() ? "" : " ") + "enter " + NAME;
    }
    template <char NAME>
    void LogExit() {
        log += std::string(log.empty() ? "" : " ") + "exit " + NAME;
    }
    template <char NAME>
    void LogUpdate() {
        log += std::string(log.empty() ? "" : " ") + "update " + NAME;
    }
    // The log so far, then an empty one.
    std::string Take() {
        // Emptying the log here means the next Take reports only what ran since this one. A test
        // that wants to ignore earlier calls takes and discards the result.
        std::string s = log;
        log.clear();
        return s;
    }
    std::string log;
};

// A pointer to a member of the derived class does not convert to one of the base class by itself,
// hence the cast. Calling through the result is valid only on an object that really is a
// LoggingCamera, as the fixture's cam is.
template <class F>
GameCameraEmuStateFn Fn(F f) {
    return static_cast<GameCameraEmuStateFn>(f);
}

// D's deactivate id is A's activate id, and D comes first; B disables C as
// the glide disables the spline override.
enum { BIT_D = 1, BIT_A = 2, BIT_B = 4, BIT_C = 8 };
enum { D_ON = 20, A_ON = 10, A_OFF = 11, B_ON = 12, B_OFF = 13, C_ON = 14, C_OFF = 15 };
// Four states and the empty last row, which is counted too: valid indexes run from 0 to 4, and 5
// is the first one outside.
const int kTestRows = 5;

const GameCameraEmuStateDescriptor* TestTable() {
    // Static storage keeps the rows at one address for the whole run, so the pointer handed to
    // Init outlives any machine that uses it.
    static const GameCameraEmuStateDescriptor table[kTestRows] = {
        {"EmuState_D", BIT_D, D_ON, A_ON, Fn(&LoggingCamera::LogEnter<'D'>), Fn(&LoggingCamera::LogExit<'D'>),
         Fn(&LoggingCamera::LogUpdate<'D'>), 0},
        {"EmuState_A", BIT_A, A_ON, A_OFF, Fn(&LoggingCamera::LogEnter<'A'>), Fn(&LoggingCamera::LogExit<'A'>),
         Fn(&LoggingCamera::LogUpdate<'A'>), 0},
        {"B", BIT_B, B_ON, B_OFF, Fn(&LoggingCamera::LogEnter<'B'>), Fn(&LoggingCamera::LogExit<'B'>),
         Fn(&LoggingCamera::LogUpdate<'B'>), BIT_C},
        {"C", BIT_C, C_ON, C_OFF, Fn(&LoggingCamera::LogEnter<'C'>), Fn(&LoggingCamera::LogExit<'C'>),
         Fn(&LoggingCamera::LogUpdate<'C'>), 0},
        {nullptr, 0, 0, 0, nullptr, nullptr, nullptr, 0},
    };
    return table;
}

// The framework builds a new fixture for each test, so the camera's log and the machine's masks
// start empty. The recorded log lines and the hook are global and have to be set and cleared by
// hand.
class EmuMachine : public ::testing::Test {
protected:
    void SetUp() override {
        gLogs.clear();
        PXCameraDebug::pLogHook = RecordLog;
        machine.Init(&cam, TestTable(), kTestRows);
    }
    // The hook is a static pointer that outlives the fixture, so it is cleared or later tests
    // would go on recording.
    void TearDown() override { PXCameraDebug::pLogHook = nullptr; }
    // A true result means only that the id belongs to the table. A switch that is refused, such as
    // A_ON sent twice, still counts as handled; the masks and the log tell whether anything
    // changed.
    void Send(int id) { EXPECT_TRUE(machine.HandleGameCameraMessage(&cam, id)) << id; }
    // The result also holds whatever was logged since the last Take, so tests take the Enter and
    // Exit entries before calling this.
    std::string Update() {
        machine.UpdateStates(&cam);
        return cam.Take();
    }

    LoggingCamera cam;
    GameCameraEmuStateMachine machine;
};

TEST_F(EmuMachine, SwitchingTwiceIsRefusedAndLogged) {
    Send(A_ON);
    EXPECT_EQ(cam.Take(), "enter A");
    Send(A_ON);
    EXPECT_EQ(cam.Take(), "") << "no second Enter";
    EXPECT_EQ(LogCount("The emu state EmuState_A is already active. Can't Activate. Returning"), 1);
    EXPECT_EQ(Update(), "update A");
    Send(A_OFF);
    EXPECT_EQ(cam.Take(), "exit A");
    Send(A_OFF);
    EXPECT_EQ(cam.Take(), "");
    EXPECT_EQ(LogCount("The emu state EmuState_A is not active. Can't Deactivate. Returning"), 1);
    EXPECT_EQ(Update(), "");

    // Switching off a state that never ran touches neither mask.
    Send(B_ON);
    cam.Take();
    // Here B alone is active (4) and C alone is disabled (8), though C never ran. Switching C off
    // must therefore be refused without clearing its disabled bit, which belongs to B.
    const u32 active = machine.GetActiveMask(), disabled = machine.GetDisabledMask();
    ASSERT_EQ(disabled, (u32)BIT_C);
    Send(C_OFF);
    EXPECT_EQ(machine.GetActiveMask(), active);
    EXPECT_EQ(machine.GetDisabledMask(), disabled);
    EXPECT_EQ(cam.Take(), "");
}

TEST_F(EmuMachine, ADisablingStateHoldsAnotherWithoutEnterOrExit) {
    // Disabled while it runs: it keeps its bit, stops updating, and resumes
    // without a new Enter.
    Send(C_ON);
    Send(B_ON);
    EXPECT_EQ(cam.Take(), "enter C enter B");
    EXPECT_EQ(Update(), "update B");
    // With false the question is only whether the state's bit is set; with true the state must
    // also not be disabled. A held state such as C answers yes to the first and no to the second.
    EXPECT_TRUE(machine.IsStateActive(BIT_C, false));
    EXPECT_FALSE(machine.IsStateActive(BIT_C, true));
    Send(B_OFF);
    EXPECT_EQ(cam.Take(), "exit B");
    EXPECT_EQ(Update(), "update C");
    Send(C_OFF);
    EXPECT_EQ(cam.Take(), "exit C");

    // Switched on and off while disabled: neither Enter nor Exit.
    Send(B_ON);
    Send(C_ON);
    EXPECT_EQ(cam.Take(), "enter B");
    EXPECT_EQ(Update(), "update B");
    Send(C_OFF);
    EXPECT_EQ(cam.Take(), "");
    Send(B_OFF);
    EXPECT_EQ(cam.Take(), "exit B");
    EXPECT_EQ(machine.GetActiveMask(), 0u);
    EXPECT_EQ(machine.GetDisabledMask(), 0u);
}

TEST_F(EmuMachine, ActivateIdsAreSearchedBeforeDeactivateIds) {
    // Id 10 ends row 0 (D) and starts row 1 (A). A search that compared both ids row by row would
    // stop at D and end it; looking through all activate ids first starts A and leaves D running,
    // so the mask is 1 | 2 = 3.
    Send(D_ON);
    Send(A_ON); // also D's deactivate id, in an earlier row
    EXPECT_EQ(cam.Take(), "enter D enter A");
    EXPECT_EQ(machine.GetActiveMask(), (u32)(BIT_D | BIT_A));
    EXPECT_TRUE(machine.IsEmuStateMessage(A_ON));
    EXPECT_TRUE(machine.IsEmuStateMessage(C_OFF));
    // The last row holds 0 for both of its ids, so a plain comparison over all the rows would take
    // 0 for a switch.
    EXPECT_FALSE(machine.IsEmuStateMessage(0)) << "the empty row's ids";
    EXPECT_FALSE(machine.IsEmuStateMessage(99));
    EXPECT_FALSE(machine.HandleGameCameraMessage(&cam, 0));
    EXPECT_FALSE(machine.HandleGameCameraMessage(&cam, 99));
    EXPECT_EQ(machine.GetActiveMask(), (u32)(BIT_D | BIT_A));
}

TEST_F(EmuMachine, ClearDataEndsEveryStateInTableOrder) {
    Send(A_ON);
    Send(B_ON);
    Send(C_ON);
    cam.Take();
    // The order of the rows matters: B stands before C, so ending B lifts its hold first and C
    // then leaves with an Exit. A state ended while still disabled would get none, as the
    // switching tests show.
    machine.ClearData(&cam);
    // C is no longer disabled once B has ended, so it gets its Exit.
    EXPECT_EQ(cam.Take(), "exit A exit B exit C");
    EXPECT_EQ(machine.GetActiveMask(), 0u);
    EXPECT_EQ(machine.GetDisabledMask(), 0u);
    // D was never switched on, and a refused switch-off would have been logged, so inactive rows
    // must be passed over silently.
    EXPECT_TRUE(gLogs.empty());
}

TEST_F(EmuMachine, TheActiveStatesByName) {
    EXPECT_STREQ(machine.GetActiveStateNames(), "(none)");
    EXPECT_EQ(machine.GetActiveStateCount(), 0);
    // Switched on in another order than the table's, so that the names show which order is used. C
    // is held by B from the start and is listed all the same.
    Send(B_ON);
    Send(A_ON);
    Send(C_ON);
    EXPECT_STREQ(machine.GetActiveStateNames(), "A B C") << "table order, \"EmuState_\" left out";
    EXPECT_EQ(machine.GetActiveStateCount(), 3) << "a disabled state is still active";
    // The rows are D, A, B, C from index 0, so C's bit finds index 3. The bit 64 belongs to no
    // row, and both lookups answer a miss with null.
    EXPECT_EQ(machine.GetDescriptor(BIT_C), machine.GetDescriptorAtIndex(3));
    EXPECT_EQ(machine.GetDescriptor(64), nullptr);
    EXPECT_FALSE(machine.IsStateActive(64u, false));
    EXPECT_EQ(machine.GetDescriptorAtIndex(kTestRows), nullptr);
}

// ================================================================ the game's camera

CameraData* Settings() { return GameData::GetInstance()->GetCameraData(); }

// One distance at every stage: Z delta z, height y, no target raise.
std::string FlatType(float z, float y) {
    // Three equal stages make a spline of no length: the distance stays the same whatever the
    // spline time is. The numbers are written with six decimals, so 520 becomes 520.000000.
    const std::string zs = std::to_string(z), ys = std::to_string(y);
    return "[GameCamera2]\ndeltaStageType Default\nclosestZDelta = " + zs + "\nclosestYDelta = " + ys +
           "\nmiddleZDelta = " + zs + "\nmiddleYDelta = " + ys + "\nfurtherestZDelta = " + zs +
           "\nfurtherestYDelta = " + ys + "\n";
}

const QEVector3 kHeroAt = {500.0f, 0.0f, -300.0f, 0.0f};

// A gameplay camera (the rig starts from the player's default camera
// settings and puts the program's back), its logs recorded.
class GameCameraOverlays : public ::testing::Test {
protected:
    // The rig is left to Start, because the tests need different camera types and some build
    // several cameras in a row.
    void SetUp() override {
        gLogs.clear();
        PXCameraDebug::pLogHook = RecordLog;
    }
    void TearDown() override {
        // The rig goes first, so that its destruction still runs with the hook in place.
        rig.reset();
        PXCameraDebug::pLogHook = nullptr;
    }
    // The camera reset behind the hero, who stands at kHeroAt facing -Z (the
    // world origin would count as the place of the last stick use); the
    // saved distance, when given, is the player's.
    void Start(const std::string& type = kGameCameraType, float savedTime = -1.0f) {
        // The new rig is built before the assignment destroys an old one. With both alive, the old
        // one would put the settings back underneath the new one, so tests that call Start in a
        // loop reset the rig at the end of each round.
        rig = std::make_unique<GameCameraRig>(type);
        rig->Init();
        // A negative time stands for "not given", since 0 is a time of its own. It is stored
        // before the reset below so that the camera starts from it.
        if (savedTime >= 0.0f) {
            Settings()->SetCameraSplineTime(savedTime);
        }
        // The order counts: the hero is placed, then sent to the camera, and only then is the
        // camera reset, so that it lands behind the hero's new place and not an earlier one.
        rig->SetHero(kHeroAt, 0.0f);
        rig->SendHero();
        cam().ResetCamera();
    }
    GameCamera2& cam() { return *rig->camera; }
    PXInput& pad() { return rig->pad; }
    void Frames(int n = 1) { rig->Frames(n); }
    // Runs the request as the next update would.
    void Request(int id) { EXPECT_TRUE(cam().ProcessCameraStateRequest(id)) << id; }
    // The expected rates are built from this value, while the frame counts in the tests suit 60
    // frames a second: 89 frames are 1.48 s.
    float Dt() const { return rig->frameTime; }
    // The hero facing yaw, where it stands.
    void TurnHero(float yaw) { rig->SetHero(rig->hero.GetPos(), yaw); }
    // Read from the hero data held by the camera, not from the rig's hero, so the comparison is
    // with the direction the camera works from.
    float HeroYaw() { return PXMath_GetYaw(cam().GetHeroData()->GetDir()); }

    // Null until Start and again after a reset; cam, pad and the other helpers use it without
    // checking.
    std::unique_ptr<GameCameraRig> rig;
};

// One expected row of the game's table, with bits and ids written as plain numbers so that a
// change to the constants shows up here.
struct TableRow {
    const char* name;
    u32 bit;
    int on, off;
    u32 disables;
};

TEST_F(GameCameraOverlays, TheGamesTableSwitchesEachStateByItsIds) {
    const u32 overrides = GC2EMU_SPLINE_OVERRIDE | GC2EMU_VOLUME_OVERRIDE;
    const TableRow rows[] = {
        {"PlayerAdjust", 0x1, 1075, 1076, 0},
        {"HoldCurrentDirection", 0x2, 1077, 1078, 0},
        {"HoldGivenDirection", 0x4, 1079, 1081, 0},
        {"SmoothToDirection", 0x8, 1082, 1084, 0},
        {"AutoCenter", 0x10, 1088, 1089, 0},
        {"Glide", 0x20, 1090, 1091, overrides},
        {"Launch", 0x40, 1092, 1093, 0},
        {"SmoothBehindHero", 0x80, 1094, 1095, overrides},
        {"Climb", 0x100, 1096, 1097, 0},
        {"PitchOffset", 0x200, 1098, 1099, 0},
        {"ClimbTreeOverride", 0x400, 1127, 1128, 0},
        {"SplineOverride", 0x800, 1129, 1131, GC2EMU_AUTO_CENTER},
        {"Helicopter", 0x1000, 1107, 1108, 0},
        {"JetRadizu", 0x2000, 1109, 1111, 0},
        {"ShadowRadizuShoot", 0x4000, 1112, 1114, overrides},
        {"LandVehicle", 0x8000, 1115, 1116, 0},
        {"AirVehicle", 0x10000, 1118, 1119, 0},
        {"VolumeOverride", 0x20000, 1132, 1134, GC2EMU_AUTO_CENTER},
    };
    Start();
    GameCameraEmuStateMachine* m = cam().GetEmuStates();
    // One more than the 18 states listed above, as the test table's count takes in its empty last
    // row.
    EXPECT_EQ(m->GetDescriptorCount(), 19);
    EXPECT_STREQ(cam().GetGameStateName(), "(none)");
    for (const TableRow& r : rows) {
        // Each state is switched off before the next one is switched on, so the masks show one row
        // at a time. The disabled mask fills even though none of the states named in it is
        // running: Glide alone gives 0x20 active and both overrides disabled.
        Request(r.on);
        EXPECT_EQ(m->GetActiveMask(), r.bit) << r.name;
        EXPECT_EQ(m->GetDisabledMask(), r.disables) << r.name;
        EXPECT_STREQ(cam().GetGameStateName(), r.name);
        Request(r.off);
        EXPECT_EQ(m->GetActiveMask(), 0u) << r.name;
    }
    // The ids between that carry a state's data are not switches.
    for (int id : {1080, 1083, 1110, 1113, 1117, 1120, 1130, 1133}) {
        EXPECT_FALSE(m->IsEmuStateMessage(id)) << id;
    }
}

TEST_F(GameCameraOverlays, AnOverlayIdIsQueuedOnceAFrame) {
    Start();
    rig->Send(MSG_GC2_AUTO_CENTER_ON);
    rig->Send(MSG_GC2_AUTO_CENTER_ON);
    EXPECT_EQ(cam().pStateRequests->GetCount(), 1);
    EXPECT_EQ(LogCount("The emuState message 1088 is already stored. Not storing again"), 1);
    Frames();
    EXPECT_TRUE(cam().GetEmuStates()->IsStateActive(GC2EMU_AUTO_CENTER, true));
    // No refusal from the state machine: the second request was dropped when it was sent and never
    // reached the machine.
    EXPECT_EQ(LogCount("The emu state AutoCenter is already active. Can't Activate. Returning"), 0);

    // A stack id is queued by the framework and is not reported as a double.
    rig->Send(MSG_CAMERA_CUTSCENE_ENTER);
    EXPECT_EQ(cam().pStateRequests->GetCount(), 1);
    EXPECT_EQ(LogCount("The emuState message 1026 is already stored. Not storing again"), 0);
    Frames();
    // The next frame queues it afresh.
    rig->Send(MSG_GC2_AUTO_CENTER_ON);
    // Only requests still waiting count as doubles. The frames have emptied the queue, so the same
    // id is accepted again.
    EXPECT_EQ(cam().pStateRequests->GetCount(), 1);
}

TEST_F(GameCameraOverlays, AFullQueueRefusesFurtherIdsAndKeepsItsCount) {
    Start();
    int rows = 0;
    const GameCameraEmuStateDescriptor* table = GameCamera2::GetEmuStateTable(&rows);
    // Keeps the loop below inside the table and off its last row, so that real and distinct
    // activate ids fill the queue and none is dropped as a double.
    ASSERT_GT(rows, PXCameraStateChangeRequest::MAX_REQUESTS);
    for (int i = 0; i < PXCameraStateChangeRequest::MAX_REQUESTS; i++) {
        rig->Send(table[i].activateId);
    }
    rig->Send(MSG_GC2_VOLUME_OVERRIDE_ON);
    EXPECT_EQ(cam().pStateRequests->GetCount(), (int)PXCameraStateChangeRequest::MAX_REQUESTS);
    // The last place still holds its own id, so the refused request has not overwritten it.
    EXPECT_EQ(cam().pStateRequests->GetId(PXCameraStateChangeRequest::MAX_REQUESTS - 1),
              table[PXCameraStateChangeRequest::MAX_REQUESTS - 1].activateId);
    Frames();
    // The states' bits follow the order of the rows, so the first n rows make the mask 2^n - 1;
    // with n = 4 that would be 0xF. Active bits are counted whether or not another overlay
    // disables the state.
    EXPECT_EQ(cam().GetEmuStates()->GetActiveMask(), (1u << PXCameraStateChangeRequest::MAX_REQUESTS) - 1u);
    EXPECT_FALSE(cam().GetEmuStates()->IsStateActive(GC2EMU_VOLUME_OVERRIDE, false));
    EXPECT_EQ(cam().pStateRequests->GetCount(), 0);
}

TEST_F(GameCameraOverlays, MainStatesWithoutAllowStateEmuHoldTheOverlays) {
    Start();
    rig->Send(MSG_GC2_PLAYER_ADJUST_ON);
    pad().rightStickX = 1.0f;
    Frames();
    EXPECT_EQ(cam().stickMemory, 1.0f);
    pad().rightStickX = 0.0f;
    rig->Send(MSG_CAMERA_CUTSCENE_ENTER);
    Frames(5);
    EXPECT_STREQ(cam().GetStateStack()->GetStateName(), "State_CutScene");
    EXPECT_TRUE(cam().GetEmuStates()->IsStateActive(GC2EMU_PLAYER_ADJUST, true)) << "still active";
    EXPECT_EQ(cam().stickMemory, 1.0f) << "but not updated";
    rig->Send(MSG_CAMERA_CUTSCENE_EXIT);
    Frames();
    // One frame of decay from 1. Had the overlay run during the five frames of the cutscene, the
    // memory would already have been down to about 0.45.
    EXPECT_NEAR(cam().stickMemory, 0.854f, 1e-3f) << "updated again in the chase";

    // A reset ends every overlay.
    cam().ResetCamera();
    EXPECT_EQ(cam().GetEmuStates()->GetActiveMask(), 0u);
    EXPECT_EQ(cam().stickMemory, 0.0f);
}

// ---------------------------------------------------------------- player adjust

TEST_F(GameCameraOverlays, AReleasedStickCoastsDown) {
    Start();
    rig->Send(MSG_GC2_PLAYER_ADJUST_ON);
    pad().rightStickX = 1.0f;
    Frames();
    pad().rightStickX = 0.0f;
    // The memory is damped twice a frame. At 60 frames a second one step keeps 1 - 0.5 x 9.1 / 60
    // = 0.924, and two keep 0.924 x 0.924 = 0.854.
    const float keep = (1.0f - 0.5f * 9.1f * Dt()) * (1.0f - 0.5f * 9.1f * Dt());
    ASSERT_NEAR(keep, 0.854f, 1e-3f);
    float memory = cam().stickMemory, yaw = cam().GetYaw(), turn = 0.0f;
    int frames = 0;
    // The limit of 100 frames ends the loop even if the memory never reaches zero.
    while (memory != 0.0f && frames < 100) {
        Frames();
        frames++;
        const float expected = memory * keep;
        const float now = cam().GetYaw();
        const float step = PXMath_GetSmallestAngle(yaw, now);
        // Once the decayed value is no longer above 0.05 the memory is set to exactly 0 and the
        // turning stops with it, so the two sides of the cut need different checks.
        if (expected > 0.05f) {
            EXPECT_NEAR(cam().stickMemory, expected, 1e-5f) << frames;
            EXPECT_NE(step, 0.0f) << "the camera still turns, frame " << frames;
            // The first frame has no earlier turn to compare with, so the ratio is checked from
            // the second one on.
            if (turn != 0.0f) {
                EXPECT_NEAR(step / turn, keep, 1e-3f) << "the turn follows the memory, frame " << frames;
            }
        } else {
            EXPECT_EQ(cam().stickMemory, 0.0f) << "cut within 0.05, frame " << frames;
            EXPECT_NEAR(step, 0.0f, 1e-6f);
        }
        memory = cam().stickMemory;
        yaw = now;
        turn = step;
    }
    // The 18th frame would leave 0.0585 and the 19th 0.04995, only just under the limit, so a
    // small change to the damping or the frame time changes this count.
    EXPECT_EQ(frames, 19) << "0.854 to the 19th is the first below 0.05";
}

struct TurnCase {
    float distance, rotateSpeed;
    bool inverted;
    float radiansPerSecond;
};

TEST_F(GameCameraOverlays, TheTurnRateFollowsTheDistanceAndTheSettings) {
    // The rate is 1600 / distance radians a second times the rotate speed, limited to pi. At 520
    // it is 3.08, just below the limit; at 500 it would be 3.2 and at 300 it would be 5.33, so
    // both give pi. Inverting the yaw changes only the sign.
    const TurnCase cases[] = {
        {1600.0f, 1.0f, false, 1.0f},    {800.0f, 1.0f, false, 2.0f},    {520.0f, 1.0f, false, 1600.0f / 520.0f},
        {500.0f, 1.0f, false, QE_PI},    {300.0f, 1.0f, false, QE_PI},   {1600.0f, 0.5f, false, 0.5f},
        {1600.0f, 1.0f, true, -1.0f},    {300.0f, 1.0f, true, -QE_PI},
    };
    for (const TurnCase& c : cases) {
        Start(FlatType(c.distance, 0.0f));
        Settings()->SetRotateSpeed(c.rotateSpeed);
        Settings()->SetPlayerRotateInvertYaw(c.inverted);
        rig->Send(MSG_GC2_PLAYER_ADJUST_ON);
        pad().rightStickX = 1.0f;
        // The first frame switches the overlay on and is left out of the measurement.
        Frames();
        const int frames = 30;
        float turned = 0.0f, yaw = cam().GetYaw();
        for (int i = 0; i < frames; i++) {
            Frames();
            // Adding up the signed steps of single frames keeps the direction and is not upset
            // when the yaw wraps round. At the limit a step is only pi / 60.
            turned += PXMath_GetSmallestAngle(yaw, cam().GetYaw());
            yaw = cam().GetYaw();
        }
        EXPECT_NEAR(turned / (frames * Dt()), c.radiansPerSecond, 2e-3f)
            << "distance " << c.distance << " speed " << c.rotateSpeed << (c.inverted ? " inverted" : "");
        EXPECT_NEAR(cam().GetDelta()->GetCurrentDeltaVector().Magnitude(), c.distance, 1e-2f) << c.distance;
        rig.reset();
    }
}

TEST_F(GameCameraOverlays, ADeltaOfNoLengthTurnsAtTheLimit) {
    // A distance set the data never filled is all 0.
    Start(FlatType(0.0f, 0.0f));
    Settings()->SetRotateSpeed(1.0f);
    rig->Send(MSG_GC2_PLAYER_ADJUST_ON);
    Frames();
    ASSERT_EQ(cam().GetDelta()->GetCurrentDeltaVector().Magnitude(), 0.0f);
    pad().rightStickX = 1.0f;
    // Cleared, and the update called directly, so that the value read below comes from this one
    // call. The distance is the divisor of the rate, so with no length the result has to be the
    // limit, pi x dt.
    cam().yawDelta = 0.0f;
    cam().PlayerAdjustUpdate();
    EXPECT_NEAR(cam().yawDelta, QE_PI * Dt(), 1e-6f);
    // Whole frames as well, since an infinite or undefined angle would show up in the position.
    Frames(3);
    EXPECT_TRUE(std::isfinite(cam().GetPosition().x));
    EXPECT_TRUE(std::isfinite(cam().GetPosition().z));
}

struct TiltCase {
    u8 axisBits;
    u8 steep;
    float stick;
    float pitchDegrees; // where the tilt ends; NAN: the ideal pitch kept
};

TEST_F(GameCameraOverlays, TheVerticalStickTiltsWithinTheMargin) {
    // Value 2 in the axis bits lets the vertical stick tilt; with 1 alone the pitch stays ideal.
    // The steep setting narrows the range from 78.75 to 45 degrees. Half a push still ends at the
    // full 45, so the stick's size does not set where the tilt ends.
    const TiltCase cases[] = {
        {3, 0, 1.0f, 78.75f}, {3, 1, 1.0f, 45.0f}, {3, 0, -1.0f, -78.75f},
        {3, 1, -0.5f, -45.0f}, {1, 0, 1.0f, NAN},
    };
    for (const TiltCase& c : cases) {
        Start();
        cam().controlAxisBits = c.axisBits;
        cam().bSteepPitch = c.steep;
        const float ideal = cam().GetPitch();
        rig->Send(MSG_GC2_PLAYER_ADJUST_ON);
        pad().rightStickY = c.stick;
        Frames(120);
        // NAN never equals anything, itself included, so the marker has to be asked for with
        // isnan.
        const float expected = std::isnan(c.pitchDegrees) ? ideal : c.pitchDegrees * QE_PI / 180.0f;
        EXPECT_NEAR(cam().GetPitch(), expected, 1e-3f) << (int)c.axisBits << " steep " << (int)c.steep << " stick "
                                                        << c.stick;
        // Switched off, the camera eases back to the ideal pitch.
        pad().rightStickY = 0.0f;
        rig->Send(MSG_GC2_PLAYER_ADJUST_OFF);
        Frames(240);
        EXPECT_NEAR(cam().GetPitch(), ideal, 0.01f) << c.pitchDegrees;
        rig.reset();
    }
}

struct NearCase {
    u8 axisBits;
    float radius, walk;
    bool rotated;
};

TEST_F(GameCameraOverlays, TheStickMarksThePlayerRotationNearTheHero) {
    // The mark lasts while the hero stays within the radius of the place where the stick was last
    // used: with radius 50 a walk of 30 keeps it and one of 60 ends it. With value 2 in the axis
    // bits it lasts even after walking 200 with radius 1.
    const NearCase cases[] = {
        {1, 1.0f, 0.5f, true},   {1, 1.0f, 2.0f, false}, {1, 50.0f, 30.0f, true},
        {1, 50.0f, 60.0f, false}, {3, 1.0f, 200.0f, true}, // the vertical axis latches it
    };
    for (const NearCase& c : cases) {
        Start();
        cam().controlAxisBits = c.axisBits;
        cam().nearHeroRadius = c.radius;
        EXPECT_FALSE(cam().PlayerRotatedCamera());
        rig->Send(MSG_GC2_PLAYER_ADJUST_ON);
        pad().rightStickX = 0.5f;
        Frames();
        EXPECT_TRUE(cam().PlayerRotatedCamera());
        EXPECT_EQ(cam().rotateReference.x, kHeroAt.x) << "the framework's reference too";
        EXPECT_EQ(cam().rotateReference.z, kHeroAt.z);
        // The latch depends on the axis bits alone: only the horizontal stick was pushed here, and
        // the bit is still set when the vertical axis is enabled.
        EXPECT_EQ((cam().statusBits2 & GC2STATUS2_STICK_MOVED_CAMERA) != 0, (c.axisBits & 2) != 0);
        // Released before the walk, as a stick still in use would mark the hero's new place and
        // hide the effect of the radius.
        pad().rightStickX = 0.0f;
        rig->MoveHero(QEVector(0.0f, 0.0f, -c.walk));
        Frames();
        EXPECT_EQ(cam().PlayerRotatedCamera(), c.rotated) << "radius " << c.radius << " walk " << c.walk;
        rig.reset();
    }
}

// The camera pressed onto a floor: the player's downward tilt lifts the
// look-at point instead.
class GameCameraOverlaysOnAFloor : public GameCameraWorldTest {};

TEST_F(GameCameraOverlaysOnAFloor, TiltingDownIntoTheFloorLiftsTheLookAtPoint) {
    StartOnAFloor(kHeroAt);
    const float look = cam().GetTarget().y;
    PXCameraDeltaAdjustTarget& adjust = cam().GetDelta()->GetAdjustTarget();
    rig.Send(MSG_GC2_PLAYER_ADJUST_ON);
    rig.pad.rightStickY = -1.0f;
    rig.Frames(60);
    ASSERT_NE(cam().GetFloorCR(), nullptr) << "down on the floor";
    EXPECT_GT(cam().GetPosition().y, 0.0f);
    // The target is 150 times the stick's downward push, so the half push further down gives 75.
    // The current value eases towards it and is given time to arrive.
    EXPECT_EQ(adjust.target, 150.0f) << "the whole of the adjust target's range";
    EXPECT_NEAR(adjust.current, 150.0f, 1.0f);
    EXPECT_GT(cam().GetTarget().y - look, 140.0f) << "the camera looks higher";
    rig.pad.rightStickY = -0.5f;
    rig.Frames(30);
    EXPECT_EQ(adjust.target, 75.0f);
    // Let go, the look-at point comes down again.
    rig.pad.rightStickY = 0.0f;
    rig.Frames(60);
    EXPECT_EQ(adjust.target, 0.0f);
    EXPECT_EQ(adjust.current, 0.0f);
}

// ---------------------------------------------------------------- auto-centre

TEST_F(GameCameraOverlays, AutoCenterWaitsThenSwingsBehindAtHalfARadianASecond) {
    Start();
    TurnHero(2.0f);
    rig->Send(MSG_GC2_AUTO_CENTER_ON);
    const float start = cam().GetYaw();
    // The wait is 1.5 s, or 90 frames at 60 a second. The two checks lie close on either side of
    // it, at 89 and 92 frames.
    Frames(89);
    EXPECT_NEAR(cam().GetYaw(), start, 1e-6f) << "still waiting after 1.48 s";
    Frames(3);
    EXPECT_GT(std::fabs(PXMath_GetSmallestAngle(start, cam().GetYaw())), 1e-4f) << "swinging after 1.53 s";
    float fastest = 0.0f, yaw = cam().GetYaw();
    // Ten seconds are plenty: the 2 radians to go take about 4 s at full speed, and the rest
    // covers the slowing down near the end.
    for (int i = 0; i < 600; i++) {
        Frames();
        const float step = std::fabs(PXMath_GetSmallestAngle(yaw, cam().GetYaw()));
        fastest = step > fastest ? step : fastest;
        yaw = cam().GetYaw();
    }
    // Checked from both sides: no frame turns further than 0.5 x dt, and at least one comes that
    // close to it.
    EXPECT_NEAR(fastest, 0.5f * Dt(), 1e-4f) << "at most 0.5 rad/s, and that while far off";
    EXPECT_NEAR(PXMath_GetSmallestAngle(cam().GetYaw(), HeroYaw()), 0.0f, 0.01f) << "behind the hero";
}

struct HoldCase {
    const char* why;
    bool settingOn;
    bool stickBeforeEnter;
    bool visibleTarget;
};

TEST_F(GameCameraOverlays, AutoCenterHoldsBack) {
    const HoldCase cases[] = {
        {"switched off in the settings", false, false, false},
        {"the player turned the camera just before", true, true, false},
        {"the camera swung round an obstacle", true, false, true},
    };
    for (const HoldCase& c : cases) {
        Start();
        cam().controlAxisBits = 1; // no latch: only the hero's place counts
        Settings()->SetEnableAutoCenter(c.settingOn);
        if (c.stickBeforeEnter) {
            rig->Send(MSG_GC2_PLAYER_ADJUST_ON);
            // Just enough to count as using the stick, while turning the camera hardly at all.
            pad().rightStickX = 0.001f;
            Frames();
            pad().rightStickX = 0.0f;
            rig->Send(MSG_GC2_PLAYER_ADJUST_OFF);
        }
        TurnHero(2.0f);
        rig->Send(MSG_GC2_AUTO_CENTER_ON);
        if (c.visibleTarget) {
            cam().bVisibleTargetActive = 1; // its swing ends by itself without a world
        }
        Frames();
        // Walking off along the view keeps the bearing.
        rig->MoveHero(QEVector(0.0f, 0.0f, -100.0f));
        Frames();
        // The hero has left the place of the last stick use, so the player's mark is gone and
        // cannot be what holds the camera still below.
        EXPECT_FALSE(cam().PlayerRotatedCamera()) << c.why;
        const float yaw = cam().GetYaw();
        // Three seconds, twice the usual wait, so a swing that was merely delayed would show.
        Frames(180);
        EXPECT_NEAR(cam().GetYaw(), yaw, 1e-5f) << c.why;
        rig.reset();
    }
}

TEST_F(GameCameraOverlays, AutoCenterStandsDownUntilSwitchedOnAgainOnceTheStickWasUsed) {
    Start();
    cam().controlAxisBits = 1;
    TurnHero(2.0f);
    rig->Send(MSG_GC2_AUTO_CENTER_ON);
    rig->Send(MSG_GC2_PLAYER_ADJUST_ON);
    // Half a second in, so the stick is used while auto-centring is still waiting and has not
    // moved the camera yet.
    Frames(30);
    pad().rightStickX = 0.001f;
    Frames();
    pad().rightStickX = 0.0f;
    rig->MoveHero(QEVector(0.0f, 0.0f, -100.0f));
    Frames(30);
    ASSERT_FALSE(cam().PlayerRotatedCamera());
    const float yaw = cam().GetYaw();
    Frames(180);
    EXPECT_NEAR(cam().GetYaw(), yaw, 1e-5f) << "the rest of this activation";
    rig->Send(MSG_GC2_AUTO_CENTER_OFF);
    // A frame between the two requests lets the switch-off take effect before the state is entered
    // again.
    Frames();
    rig->Send(MSG_GC2_AUTO_CENTER_ON);
    // Two seconds: 1.5 go to the wait, which leaves half a second of swinging at up to 0.5 rad/s,
    // well over the 0.05 asked for.
    Frames(120);
    EXPECT_GT(std::fabs(PXMath_GetSmallestAngle(yaw, cam().GetYaw())), 0.05f) << "a new activation swings";
}

// ---------------------------------------------------------------- distance

struct DistanceCase {
    u8 bits;
    float stickY, up, down;
    float joy; // the input taken: + closer, - further
};

// The camera's own step along the spline, then the framework's, which reads
// the same input (GetDeltaJoyY) and moves the time at once by -dt x input.
TEST_F(GameCameraOverlays, TheDistanceByStickOrTriggersMovesTheTimeByBothSteps) {
    // Value 2 in the bits reads the stick and value 1 the triggers. With both set a pushed stick
    // wins, and the triggers count only while it rests. A trigger is all or nothing: 0.5 already
    // gives the full -1, while 0.05 is ignored.
    const DistanceCase cases[] = {
        {2, -1.0f, 0.0f, 0.0f, -1.0f}, {2, 0.5f, 0.0f, 0.0f, 0.5f},  {1, 0.0f, 1.0f, 0.0f, 1.0f},
        {1, 0.0f, 0.0f, 0.5f, -1.0f},  {3, -1.0f, 1.0f, 0.0f, -1.0f}, {3, 0.0f, 0.0f, 1.0f, -1.0f},
        {1, -1.0f, 0.0f, 0.0f, 0.0f},  {1, 0.0f, 0.05f, 0.0f, 0.0f}, {0, -1.0f, 1.0f, 0.0f, 0.0f},
    };
    for (const DistanceCase& c : cases) {
        Start();
        Settings()->SetRotateSpeed(0.75f);
        cam().deltaTimeAdjustBits = c.bits;
        pad().rightStickY = c.stickY;
        pad().controls[ZU_UP] = c.up;
        pad().controls[ZU_DOWN] = c.down;
        EXPECT_EQ(cam().GetDeltaJoyY(), c.joy);
        // Length and time are read before the frame runs, since the step is worked out from the
        // spline as it stands then.
        const float length = cam().GetDelta()->GetCurrentSpline().GetLength(50);
        const float before = cam().GetDelta()->GetTime();
        Frames();
        // For an input of -1 at 60 frames a second the camera's own step is 0.333 x 1600 x 0.75 /
        // 60 = 6.66 units, divided by the length to give a time; the framework adds 1/60 on top.
        // Both signs agree: a positive input lowers the time and brings the camera closer.
        const float expected = 0.333f * (-c.joy * 1600.0f * 0.75f * Dt()) / length - Dt() * c.joy;
        EXPECT_NEAR(cam().GetDelta()->GetTime() - before, expected, 1e-5f)
            << "bits " << (int)c.bits << " stick " << c.stickY << " up " << c.up << " down " << c.down;
        EXPECT_EQ(cam().PlayerAdjustedDeltaTime(), c.joy != 0.0f);
        EXPECT_NEAR(Settings()->GetCameraSplineTime(), cam().GetDelta()->GetTime(), 1e-6f) << "kept in the settings";
        rig.reset();
    }
}

TEST_F(GameCameraOverlays, TheStickThatChangesTheDistanceDoesNotTilt) {
    Start();
    cam().deltaTimeAdjustBits = 2;
    const float pitch = cam().GetDelta()->GetCurrentPitch();
    rig->Send(MSG_GC2_PLAYER_ADJUST_ON);
    pad().rightStickY = -1.0f;
    const float before = cam().GetDelta()->GetTime();
    Frames(10);
    // The framework's step alone moves the time by 10/60 = 0.167 in these frames, so 0.05 leaves
    // ample room.
    EXPECT_GT(cam().GetDelta()->GetTime(), before + 0.05f) << "further away";
    EXPECT_NEAR(cam().GetDelta()->GetCurrentPitch(), cam().GetDelta()->GetIdealPitch(), 1e-5f) << "on the ideal spline";
    // Without this check a pitch that never changed could pass for one that follows the ideal.
    EXPECT_NE(cam().GetDelta()->GetCurrentPitch(), pitch) << "whose pitch changes with the time";
    // The distance is left where the player put it.
    pad().rightStickY = 0.0f;
    rig->MoveHero(QEVector(0.0f, 0.0f, -20.0f));
    const float kept = cam().GetDelta()->GetTime();
    Frames(10);
    EXPECT_FALSE(cam().PlayerAdjustedDeltaTime());
    EXPECT_NEAR(cam().GetDelta()->GetTime(), kept, 1e-6f);
}

// Stages that clamp the time take no input at all; along a spline of no
// length the camera's own step has nowhere to go (and divides by nothing),
// and the framework's moves only the time, never the camera.
TEST_F(GameCameraOverlays, NoDistanceChangeWhereTheTimeCannotMove) {
    const std::string clamped = std::string(kGameCameraType) + "bClampTimeMovement = 1\n";
    for (const std::string& type : {clamped, FlatType(600.0f, 100.0f)}) {
        Start(type);
        cam().deltaTimeAdjustBits = 3;
        pad().rightStickY = -1.0f;
        const float before = cam().GetDelta()->GetTime();
        // Kept as a copy, so that the later frames cannot change the values compared below.
        const QEVector3 vector = cam().GetDelta()->GetCurrentDeltaVector();
        Frames(5);
        if (type == clamped) {
            EXPECT_EQ(cam().GetDelta()->GetTime(), before);
        } else {
            // The input is -1, so five frames add 5 x dt, about 0.083. On a spline of no length
            // that moves the time but not the delta vector, which is checked next.
            EXPECT_NEAR(cam().GetDelta()->GetTime(), before + 5.0f * Dt(), 1e-5f) << "the framework's step alone";
        }
        EXPECT_NEAR(cam().GetDelta()->GetCurrentDeltaVector().y, vector.y, 1e-3f);
        EXPECT_NEAR(cam().GetDelta()->GetCurrentDeltaVector().z, vector.z, 1e-3f);
        EXPECT_TRUE(std::isfinite(cam().GetPosition().x));
        EXPECT_TRUE(std::isfinite(cam().GetPosition().z));
        rig.reset();
    }
}

TEST_F(GameCameraOverlays, TheCameraStartsAtTheSavedTime) {
    Start(kGameCameraType, 0.6f);
    EXPECT_NEAR(cam().GetDelta()->GetTime(), 0.6f, 1e-6f);
    cam().deltaTimeAdjustBits = 2;
    pad().rightStickY = 1.0f;
    Frames(3);
    // Pushing up brings the camera closer, which lowers the time; the settings follow the camera
    // during play and are not only read at the start.
    EXPECT_LT(Settings()->GetCameraSplineTime(), 0.6f) << "the time the player chose is saved";
    EXPECT_NEAR(Settings()->GetCameraSplineTime(), cam().GetDelta()->GetTime(), 1e-6f);
}

} // namespace
