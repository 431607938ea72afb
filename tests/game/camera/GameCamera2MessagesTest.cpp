// The gameplay camera's messages: the storage table, the settings ids, the
// distance sets, the delta-time clamps, the distance hold, the teleport by
// an offset and the hero's helper ids (observed through the overlay machine
// after the next update, the stored messages and the delta).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "GameCameraFixture.h"
#include "game/flow/records/GameData.h"

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// The demo's "Default" set, and a "Doomerang" set close in.
const std::string kType = std::string(kGameCameraType) +
                          "deltaStageType Doomerang\nclosestZDelta = 120\nclosestYDelta = 10\n"
                          "middleZDelta = 150\nmiddleYDelta = 20\nfurtherestZDelta = 180\nfurtherestYDelta = 30\n"
                          "raradarFOV = 1.4\n";

bool IsFinite(const QEVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool SameStages(const PXCameraDeltaStages& a, const PXCameraDeltaStages& b) {
    return a.closestZDelta == b.closestZDelta && a.closestYDelta == b.closestYDelta &&
           a.closestTargetYOffset == b.closestTargetYOffset && a.middleZDelta == b.middleZDelta &&
           a.middleYDelta == b.middleYDelta && a.middleTargetYOffset == b.middleTargetYOffset &&
           a.furthestZDelta == b.furthestZDelta && a.furthestYDelta == b.furthestYDelta &&
           a.furthestTargetYOffset == b.furthestTargetYOffset && a.initialTime == b.initialTime &&
           a.bClampTimeMovement == b.bClampTimeMovement;
}

// The player's camera settings are the whole program's, and the camera
// writes its time into them every frame: each test puts them back.
struct SavedCameraSettings {
    CameraData saved = *GameData::GetInstance()->GetCameraData();
    ~SavedCameraSettings() { *GameData::GetInstance()->GetCameraData() = saved; }
};

class GameCamera2Messages : public ::testing::Test {
protected:
    void SetUp() override {
        rig.Start();
        // The saved settings' time is the whole program's: start from a known one.
        delta().SetTime(0.3f, 0.0f);
    }
    GameCamera2& cam() { return *rig.camera; }
    PXCameraDelta& delta() { return *rig.camera->GetDelta(); }
    u32 Active() { return cam().GetEmuStates()->GetActiveMask(); }
    const PXCameraDeltaStages& CurrentStages() { return delta().GetCurrentSpline().GetStages(); }
    void Clamp(bool lower, bool byTime, float value, bool slow = false) {
        ClampCameraDeltaTimeMessage m;
        if (byTime) {
            m.InitTime(lower ? MSG_GC2_CLAMP_MIN_DELTA_TIME : MSG_GC2_CLAMP_MAX_DELTA_TIME, value);
        } else {
            m.InitXZMag(lower ? MSG_GC2_CLAMP_MIN_DELTA_TIME : MSG_GC2_CLAMP_MAX_DELTA_TIME, value);
        }
        m.bSlow = slow;
        rig.Send(&m);
    }

    SavedCameraSettings settings;
    GameCameraRig rig{kType};
};

// ------------------------------------------------------------ storage

// Every row's message, sent to the camera, is kept whole until the end of
// the frame; 1103 never is.
TEST_F(GameCamera2Messages, EveryStorageRowIsStoredAndReadBack) {
    const int kIds[] = {1066, 1058, 1059, 1067, 1069, 2048, 1073, 1083, 1079, 1080, 1098, 1127, 1129,
                        1131, 1130, 1132, 1134, 1133, 1103, 1107, 1110, 1113, 1117, 1120, 1144};
    const PXMessageStorageDescriptor* table = GameCamera2::GetMessageStorageTable();
    int rows = 0;
    while (table[rows].size != 0) {
        rows++;
    }
    ASSERT_EQ(rows, (int)(sizeof(kIds) / sizeof(kIds[0])));
    PXMessageStorage* storage = cam().GetMessageStorage();
    for (int i = 0; i < rows; i++) {
        const PXMessageStorageDescriptor& row = table[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.id, kIds[i]);
        ASSERT_GE(row.size, (int)sizeof(QESimpleMessage));
        ASSERT_LE(row.size, (int)PXMessageStorage::MAX_MESSAGE_SIZE);
        // Slots are fewer than rows: one message a frame.
        storage->Empty();
        alignas(16) u8 bytes[PXMessageStorage::MAX_MESSAGE_SIZE];
        for (int b = 0; b < row.size; b++) {
            bytes[b] = (u8)(0x11 + b + i);
        }
        ((QEMessage*)bytes)->id = row.id;
        if (row.id == MSG_GC2_LOCK_ON_NEXT_PROP) {
            // The lock-on reads the prop the message names: none here.
            ((LockOnPropNextPropMessage*)bytes)->value = nullptr;
        }
        cam().Message((QEMessage*)bytes);
        const QEMessage* kept = storage->GetMessage(row.id);
        if (row.id == MSG_GC2_LOCK_ON_NEXT_PROP) {
            EXPECT_EQ(kept, nullptr);
            continue;
        }
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(memcmp(kept, bytes, (size_t)row.size), 0);
    }
    storage->Empty();
}

// ------------------------------------------------------------ settings ids

TEST_F(GameCamera2Messages, SettingsIdsSetTheirBitsAndLeaveTheOthers) {
    GameCamera2& c = cam();
    struct Step {
        int id;
        u8 GameCamera2::*field;
        u8 after;
    };
    c.snapRequests = 0;
    c.statusBits = GC2STATUS_FLOOR_PITCH_ALLOWED;
    c.statusBits2 = GC2STATUS2_STICK_MOVED_CAMERA;
    c.controlAxisBits = 3;
    c.deltaTimeAdjustBits = 0;
    const Step steps[] = {
        {1136, &GameCamera2::snapRequests, 0x02},
        {1135, &GameCamera2::snapRequests, 0x03},
        {1137, &GameCamera2::snapRequests, 0x07},
        {1138, &GameCamera2::snapRequests, 0x0f},
        {1139, &GameCamera2::snapRequests, 0x1f},
        {1140, &GameCamera2::snapRequests, 0x3f},
        {1141, &GameCamera2::snapRequests, 0x7f},
        {1142, &GameCamera2::snapRequests, 0xff},
        {1154, &GameCamera2::statusBits, GC2STATUS_FLOOR_PITCH_ALLOWED | GC2STATUS_HERO_FALLING},
        {1155, &GameCamera2::statusBits, GC2STATUS_FLOOR_PITCH_ALLOWED},
        {1160, &GameCamera2::deltaTimeAdjustBits, 1},
        {1158, &GameCamera2::deltaTimeAdjustBits, 3},
        {1159, &GameCamera2::deltaTimeAdjustBits, 0},
        {1158, &GameCamera2::deltaTimeAdjustBits, 3},
        {1161, &GameCamera2::deltaTimeAdjustBits, 0},
        {1163, &GameCamera2::controlAxisBits, 2},
        {1165, &GameCamera2::controlAxisBits, 0},
        {1164, &GameCamera2::controlAxisBits, 2},
        {1162, &GameCamera2::controlAxisBits, 3},
        {1166, &GameCamera2::bSteepPitch, 1},
        {1167, &GameCamera2::bSteepPitch, 0},
        {1168, &GameCamera2::statusBits2, GC2STATUS2_STICK_MOVED_CAMERA | GC2STATUS2_WALL_SLIDE_PERMITTED},
        {1169, &GameCamera2::statusBits2, GC2STATUS2_STICK_MOVED_CAMERA},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.id);
        rig.Send(s.id);
        EXPECT_EQ(c.*s.field, s.after);
    }

    // Only the vertical axis going off forgets that the player turned the camera.
    c.bPlayerRotated = 1;
    rig.Send(MSG_GC2_CONTROL_AXIS_X_OFF);
    EXPECT_EQ(c.bPlayerRotated, 1);
    rig.Send(MSG_GC2_CONTROL_AXIS_Y_OFF);
    EXPECT_EQ(c.bPlayerRotated, 0);
}

// The override of 1145 / 1146 decides at the next update whether the jump
// offset works; 1147 hands the choice back to the player's setting.
TEST_F(GameCamera2Messages, JumpWithHeroOverridesThePlayersSetting) {
    const bool bPlayerJumps = GameData::GetInstance()->GetCameraData()->GetJumpWithZu();
    const struct {
        int id;
        bool bOffsetEnabled;
    } kCases[] = {{1145, false}, {1146, true}, {1147, !bPlayerJumps}, {1146, true}, {1145, false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.id);
        rig.Send(c.id);
        rig.Frames(1);
        EXPECT_EQ((cam().GetJumpTargetOffset()->flags & PXCameraJumpTargetOffset::FLAG_ENABLED) != 0,
                  c.bOffsetEnabled);
    }
}

TEST_F(GameCamera2Messages, FieldOfViewIds) {
    CameraFieldOfViewMessage set;
    set.Init(1.2f);
    rig.Send(&set);
    EXPECT_FLOAT_EQ(cam().GetFieldOfView(), 1.2f);
    EXPECT_FLOAT_EQ(cam().GetDefaultFieldOfView(), 1.2f);
    rig.Send(MSG_GC2_RADAR_FIELD_OF_VIEW);
    EXPECT_FLOAT_EQ(cam().GetFieldOfView(), 1.4f);
    EXPECT_FLOAT_EQ(cam().GetDefaultFieldOfView(), 1.4f);
    rig.Send(MSG_GC2_DEFAULT_FIELD_OF_VIEW);
    EXPECT_FLOAT_EQ(cam().GetFieldOfView(), 0.9f) << "the descriptor's \"fieldOfView\"";
    EXPECT_FLOAT_EQ(cam().GetDefaultFieldOfView(), 0.9f);

    // No projection can be built from these: the view keeps its own.
    for (float bad : {kNaN, kInf, 0.0f, -0.5f, 3.2f}) {
        SCOPED_TRACE(bad);
        set.Init(bad);
        rig.Send(&set);
        EXPECT_FLOAT_EQ(cam().GetFieldOfView(), 0.9f);
        EXPECT_FLOAT_EQ(cam().GetDefaultFieldOfView(), 0.9f);
    }
}

// ------------------------------------------------------------ distance sets

// Each of the seventeen ids selects its own set at once (its initial time
// too, and the drag dropped); a set the data never gave is all 0.
TEST(GameCamera2DistanceSets, EachIdSelectsItsSet) {
    const int kUnloaded = 9;
    std::string text = "[GameCamera2]\n";
    for (int i = 0; i < GameCamera2Descriptor::DISTANCE_SET_COUNT; i++) {
        if (i != kUnloaded) {
            text += std::string("deltaStageType ") + GameCamera2Descriptor::distanceSets[i].name +
                    "\nclosestZDelta = " + std::to_string(100 + 10 * i) + "\nfurtherestZDelta = 900\n" +
                    (i == 3 ? "initialTime = 0.6\n" : "");
        }
    }
    SavedCameraSettings settings;
    GameCameraRig rig(text);
    rig.Start();
    PXCameraDelta* delta = rig.camera->GetDelta();
    for (int i = 0; i < GameCamera2Descriptor::DISTANCE_SET_COUNT; i++) {
        const int id = MSG_GC2_DISTANCE_SET_FIRST + i;
        SCOPED_TRACE(id);
        delta->SetTime(0.25f, 0.0f);
        delta->SnapZDrag(40.0f);
        rig.Send(id);
        EXPECT_EQ(delta->GetZDrag(), 0.0f);
        if (i == kUnloaded) {
            EXPECT_EQ(delta->GetAbsMinZDelta(), 0.0f);
            EXPECT_EQ(delta->GetAbsMaxZDelta(), 0.0f);
            EXPECT_EQ(delta->GetCurrentDeltaVector().MagSquared(), 0.0f);
        } else {
            EXPECT_FLOAT_EQ(delta->GetAbsMinZDelta(), 100.0f + 10.0f * i);
            EXPECT_FLOAT_EQ(delta->GetAbsMaxZDelta(), 900.0f);
        }
        EXPECT_FLOAT_EQ(delta->GetTime(), i == 3 ? 0.6f : 0.25f);
    }
}

// ------------------------------------------------------------ delta-time clamps

// The lower clamp pushes the distance out; its release brings it back to
// where it was, unless the player moved it meanwhile.
TEST_F(GameCamera2Messages, ReleasingTheLowerClampRestoresTheDistanceUnlessThePlayerMovedIt) {
    for (bool bPlayerMoves : {false, true}) {
        SCOPED_TRACE(bPlayerMoves);
        cam().ResetCamera();
        delta().SetTime(0.2f, 0.0f);
        Clamp(true, true, 0.7f);
        rig.Frames(90);
        EXPECT_NEAR(delta().GetMinTime().Get(), 0.7f, 1e-5f);
        EXPECT_NEAR(delta().GetTime(), 0.7f, 1e-5f) << "the bound pushes the time";
        if (bPlayerMoves) {
            rig.Send(MSG_GC2_DELTA_TIME_ADJUST_ALL);
            rig.pad.rightStickY = -1.0f; // away
            rig.Frames(6);
            rig.pad.rightStickY = 0.0f;
            rig.Frames(1);
        }
        const float before = delta().GetTime();
        Clamp(true, true, 0.0f);
        EXPECT_EQ(delta().GetMinTime().Get(), 0.0f) << "released at once";
        rig.Frames(90);
        if (bPlayerMoves) {
            EXPECT_GT(before, 0.75f);
            EXPECT_NEAR(delta().GetTime(), before, 1e-5f);
        } else {
            EXPECT_NEAR(delta().GetTime(), 0.2f, 1e-5f);
        }
    }
}

// By distance, the upper clamp holds the camera at that distance; the slow
// flag moves the bound at 1.5 a second instead of 0.5.
TEST_F(GameCamera2Messages, TheUpperClampByDistanceHoldsTheCameraThere) {
    for (bool bSlow : {false, true}) {
        SCOPED_TRACE(bSlow);
        cam().ResetCamera();
        delta().SetTime(0.9f, 0.0f);
        Clamp(false, false, 333.0f, bSlow);
        rig.Frames(6);
        EXPECT_NEAR(delta().GetMaxTime().Get(), 1.0f - 0.1f * (bSlow ? 1.5f : 0.5f), 1e-4f);
        rig.Frames(120);
        EXPECT_NEAR(delta().GetCurrentZDelta(), 333.0f, 1.0f);
        // The release lets the camera go back out to where it was.
        Clamp(false, true, 1.0f);
        EXPECT_EQ(delta().GetMaxTime().Get(), 1.0f);
        rig.Frames(120);
        EXPECT_NEAR(delta().GetTime(), 0.9f, 1e-5f);
    }
}

// After a reset there is no remembered time: a release eases the time to
// the lower bound.
TEST_F(GameCamera2Messages, AReleaseWithoutAClampEasesToTheLowerBound) {
    delta().SetTime(0.5f, 0.0f);
    Clamp(false, true, 1.0f);
    rig.Frames(70);
    EXPECT_EQ(delta().GetTime(), 0.0f);
}

TEST_F(GameCamera2Messages, ANonFiniteClampChangesNothing) {
    const struct {
        bool bLower, bByTime;
        float value;
    } kCases[] = {{true, true, kNaN}, {false, true, kNaN}, {true, false, kNaN}, {false, false, kInf}};
    for (const auto& c : kCases) {
        Clamp(c.bLower, c.bByTime, c.value);
    }
    rig.Frames(30);
    EXPECT_EQ(delta().GetMinTime().Get(), 0.0f);
    EXPECT_EQ(delta().GetMaxTime().Get(), 1.0f);
    EXPECT_FLOAT_EQ(delta().GetTime(), 0.3f);
    EXPECT_TRUE(IsFinite(cam().GetPosition()));
}

// ------------------------------------------------------------ distance hold

// Holds nest: the distance goes to 0.8 at the first push and back at the
// last pop, only when that brings the camera closer.
TEST_F(GameCamera2Messages, DistanceHoldsNest) {
    for (float start : {0.3f, 0.9f}) {
        SCOPED_TRACE(start);
        cam().ResetCamera();
        delta().SetTime(start, 0.0f);
        rig.Send(MSG_GC2_DISTANCE_HOLD_PUSH);
        rig.Send(MSG_GC2_DISTANCE_HOLD_PUSH);
        rig.Send(MSG_GC2_DISTANCE_HOLD_POP);
        rig.Frames(90);
        EXPECT_NEAR(delta().GetTime(), 0.8f, 1e-5f);
        rig.Send(MSG_GC2_DISTANCE_HOLD_POP);
        rig.Frames(90);
        EXPECT_NEAR(delta().GetTime(), start < 0.8f ? start : 0.8f, 1e-5f);
    }
}

TEST_F(GameCamera2Messages, DistanceHoldEnableAndDisable) {
    // Disabled, pushes and pops do nothing.
    rig.Send(MSG_GC2_DISTANCE_HOLD_DISABLE);
    rig.Send(MSG_GC2_DISTANCE_HOLD_PUSH);
    rig.Frames(30);
    EXPECT_FLOAT_EQ(delta().GetTime(), 0.3f);

    // Enabling a disabled hold starts the count again: the pop after it
    // has nothing to end.
    rig.Send(MSG_GC2_DISTANCE_HOLD_ENABLE);
    rig.Send(MSG_GC2_DISTANCE_HOLD_PUSH);
    rig.Frames(90);
    rig.Send(MSG_GC2_DISTANCE_HOLD_DISABLE);
    rig.Send(MSG_GC2_DISTANCE_HOLD_ENABLE);
    rig.Send(MSG_GC2_DISTANCE_HOLD_POP);
    rig.Frames(90);
    EXPECT_NEAR(delta().GetTime(), 0.8f, 1e-5f);

    // A pop with nothing held does not wrap the count: the next push and
    // pop still hold and restore.
    rig.Send(MSG_GC2_DISTANCE_HOLD_POP);
    rig.Send(MSG_GC2_DISTANCE_HOLD_POP);
    delta().SetTime(0.4f, 0.0f);
    rig.Send(MSG_GC2_DISTANCE_HOLD_PUSH);
    rig.Frames(90);
    EXPECT_NEAR(delta().GetTime(), 0.8f, 1e-5f);
    // Enabling an enabled hold keeps its count.
    rig.Send(MSG_GC2_DISTANCE_HOLD_ENABLE);
    rig.Send(MSG_GC2_DISTANCE_HOLD_POP);
    rig.Frames(90);
    EXPECT_NEAR(delta().GetTime(), 0.4f, 1e-5f);
}

// ------------------------------------------------------------ teleport by offset

TEST_F(GameCamera2Messages, TeleportByOffsetMovesTheCameraTheTargetAndATakeOff) {
    for (bool bJumping : {false, true}) {
        SCOPED_TRACE(bJumping);
        PXCameraJumpTargetOffset* jump = cam().GetJumpTargetOffset();
        if (bJumping) {
            jump->flags |= PXCameraJumpTargetOffset::FLAG_ACTIVE | PXCameraJumpTargetOffset::FLAG_TAKE_OFF;
            jump->takeOffHeight = 120.0f;
        }
        const QEVector3 before = cam().GetPosition();
        // The hero moved with the world.
        rig.MoveHero(V(100.0f, 20.0f, -50.0f));
        rig.SendHero();
        TeleportCameraByOffsetMessage m = {};
        m.id = MSG_TELEPORT_CAMERA_BY_OFFSET;
        m.offset = V(100.0f, 20.0f, -50.0f);
        rig.Send(&m);
        EXPECT_EQ(m.bHandled, 1);
        const QEVector3 after = cam().GetPosition();
        EXPECT_FLOAT_EQ(after.x, before.x + 100.0f);
        EXPECT_FLOAT_EQ(after.y, before.y + 20.0f);
        EXPECT_FLOAT_EQ(after.z, before.z - 50.0f);
        // The target is rebuilt over the moved hero.
        const QEVector3 target = cam().GetTarget();
        EXPECT_FLOAT_EQ(target.x, rig.hero.GetPos().x);
        EXPECT_FLOAT_EQ(target.z, rig.hero.GetPos().z);
        EXPECT_FLOAT_EQ(jump->takeOffHeight, bJumping ? 140.0f : 0.0f);
    }
}

TEST_F(GameCamera2Messages, ANonFiniteOffsetLeavesTheCamera) {
    rig.Frames(2);
    const QEVector3 before = cam().GetPosition();
    const QEVector3 target = cam().GetTarget();
    for (const QEVector3& offset : {V(kNaN, 0, 0), V(0, kInf, 0), V(0, 0, -kInf), V(kNaN, kNaN, kNaN)}) {
        TeleportCameraByOffsetMessage m = {};
        m.id = MSG_TELEPORT_CAMERA_BY_OFFSET;
        m.offset = offset;
        m.bHandled = 1;
        rig.Send(&m);
        EXPECT_EQ(m.bHandled, 0) << "the sender places the hero itself";
        const QEVector3 p = cam().GetPosition();
        EXPECT_EQ(p.x, before.x);
        EXPECT_EQ(p.y, before.y);
        EXPECT_EQ(p.z, before.z);
        EXPECT_EQ(cam().GetTarget().y, target.y);
    }
    rig.Frames(2);
    EXPECT_TRUE(IsFinite(cam().GetPosition()));
}

// A wall across x = x0 over z0..z1 and y0..y1, facing -X or +X.
void WallX(std::vector<SoupTri>* out, float x0, float z0, float z1, float y0, float y1, float facing) {
    Quad(out, V(x0, y0, z0), V(x0, y0, z1), V(x0, y1, z1), V(x0, y1, z0), V(facing, 0, 0));
}

class GameCamera2TeleportIntoWall : public GameCameraWorldTest {
protected:
    void Build(std::vector<SoupTri> tris) {
        Quad(&tris, V(-3000, 0, -3000), V(3000, 0, -3000), V(3000, 0, 3000), V(-3000, 0, 3000), V(0, 1, 0));
        // A post in a far corner that gives the world its height.
        WallX(&tris, 2990, 2990, 3000, 0, 3000, -1);
        BuildWorld(tris);
        rig.Start();
        ASSERT_TRUE(cam().TryTeleport(V(400, 300, 0), true));
    }
    bool Send(const QEVector3& offset) {
        TeleportCameraByOffsetMessage m = {};
        m.id = MSG_TELEPORT_CAMERA_BY_OFFSET;
        m.offset = offset;
        rig.Send(&m);
        return m.bHandled != 0;
    }

    SavedCameraSettings settings;
};

// Too tall to rise over, the wall pushes the camera (radius 50) out.
TEST_F(GameCamera2TeleportIntoWall, LandsAtThePushedOutPosition) {
    std::vector<SoupTri> tris;
    WallX(&tris, 600, -500, 500, 0, 2000, -1);
    Build(tris);
    EXPECT_TRUE(Send(V(180, 0, 0)));
    const QEVector3 p = cam().GetSource();
    EXPECT_NEAR(p.x, 550.0f, 0.2f);
    EXPECT_NEAR(p.y, 300.0f, 0.2f);
    EXPECT_NEAR(p.z, 0.0f, 0.2f);
    EXPECT_TRUE(cam().IsPointSafe(p, nullptr));
}

// Between two walls nearer than the camera is wide there is no free place:
// the camera stays and the message says so.
TEST_F(GameCamera2TeleportIntoWall, ReportsFalseWhenThePushOutFailsToo) {
    std::vector<SoupTri> tris;
    WallX(&tris, 600, -500, 500, 0, 2000, -1);
    WallX(&tris, 660, -500, 500, 0, 2000, 1);
    Build(tris);
    EXPECT_FALSE(Send(V(230, 0, 0)));
    const QEVector3 p = cam().GetSource();
    EXPECT_FLOAT_EQ(p.x, 400.0f);
    EXPECT_FLOAT_EQ(p.y, 300.0f);
    EXPECT_FLOAT_EQ(p.z, 0.0f);
}

// ------------------------------------------------------------ the hero's helper ids

// What each helper id makes of itself, seen in the overlay machine after
// the next update.
TEST_F(GameCamera2Messages, HelperIdsSwitchTheOverlays) {
    const struct {
        int id;
        u32 on, off;
    } kSteps[] = {
        {1085, GC2EMU_SMOOTH_TO_DIRECTION, 0},
        {1087, 0, GC2EMU_SMOOTH_TO_DIRECTION},
        {1121, GC2EMU_AUTO_CENTER, 0},
        {1122, 0, GC2EMU_AUTO_CENTER},
        {1123, GC2EMU_SMOOTH_BEHIND_HERO, 0},
        {1124, 0, GC2EMU_SMOOTH_BEHIND_HERO},
    };
    for (const auto& s : kSteps) {
        SCOPED_TRACE(s.id);
        rig.Send(s.id);
        rig.Frames(1);
        EXPECT_EQ(Active() & (s.on | s.off), s.on);
    }
}

// Auto-centre takes the vertical axis with it; the smooth-behind pair
// clamps the distance and releases it at once.
TEST_F(GameCamera2Messages, HelperIdsSetTheAxisAndTheUpperClamp) {
    cam().controlAxisBits = 1;
    rig.Send(1121);
    EXPECT_EQ(cam().controlAxisBits, 3);
    cam().bPlayerRotated = 1;
    rig.Send(1122);
    EXPECT_EQ(cam().controlAxisBits, 1);
    EXPECT_EQ(cam().bPlayerRotated, 0);

    delta().SetTime(0.9f, 0.0f);
    rig.Send(1123);
    rig.Frames(70);
    EXPECT_NEAR(delta().GetMaxTime().Get(), 0.5f, 1e-5f);
    EXPECT_NEAR(delta().GetTime(), 0.5f, 1e-5f);
    rig.Send(1124);
    EXPECT_EQ(delta().GetMaxTime().Get(), 1.0f);
    rig.Frames(60);
    EXPECT_NEAR(delta().GetTime(), 0.9f, 1e-5f) << "the time from before the clamp";
}

// A point to look toward becomes the direction from the camera, stored for
// the overlay that reads it this frame.
TEST_F(GameCamera2Messages, APointBecomesTheDirectionFromTheCamera) {
    rig.Frames(1);
    const QEVector3 at = cam().GetPosition();
    SmoothCameraToPointMessage point;
    point.Init(V(500.0f, 40.0f, -700.0f));
    rig.Send(&point);
    const auto* dir = (const SmoothCameraToDirectionUpdateDataMessage*)cam().GetMessageStorage()->GetMessage(
        MSG_GC2_SMOOTH_TO_DIRECTION_UPDATE);
    ASSERT_NE(dir, nullptr);
    EXPECT_FLOAT_EQ(dir->value.x, 500.0f - at.x);
    EXPECT_FLOAT_EQ(dir->value.y, 40.0f - at.y);
    EXPECT_FLOAT_EQ(dir->value.z, -700.0f - at.z);
}

// The Doomerang pair: close in at once on its own set with player control
// off, and back; a running spline override (active and not disabled) ends
// and is restarted at speed 0.5 whatever its prop's speed was.
TEST_F(GameCamera2Messages, TheDoomerangPairSuspendsARunningSplineOverride) {
    const struct {
        const char* name;
        bool bOverride;  // the override's own flag
        bool bState;     // its overlay state active
        bool bDisabled;  // and disabled by the glide
        bool bSuspends;
    } kCases[] = {
        {"running", true, true, false, true},
        {"none", false, false, false, false},
        {"state without the flag", false, true, false, false},
        {"disabled by the glide", true, true, true, false},
    };
    const PXCameraDeltaStages* doomerang = cam().GetDescriptor()->GetDeltaStages(MSG_GC2_DISTANCE_SET_DOOMERANG);
    const PXCameraDeltaStages* standard = cam().GetDescriptor()->GetDeltaStages(MSG_GC2_DISTANCE_SET_DEFAULT);
    PXMessageStorage* storage = cam().GetMessageStorage();
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        cam().ResetCamera();
        rig.Frames(1);
        ASSERT_EQ(Active(), 0u);
        if (c.bState) {
            SplineOverrideEnterMessage enter;
            enter.Init(MSG_GC2_SPLINE_OVERRIDE_ON, false, 2.0f);
            rig.Send(&enter);
        }
        if (c.bDisabled) {
            rig.Send(MSG_GC2_GLIDE_ON);
        }
        rig.Frames(1);
        cam().bSplineOverrideActive = c.bOverride;
        delta().SetTime(0.6f, 0.0f);

        rig.Send(MSG_GC2_HELPER_DOOMERANG_ON);
        EXPECT_EQ(delta().GetTime(), 0.0f) << "at once";
        EXPECT_TRUE(SameStages(CurrentStages(), *doomerang));
        const auto* exit = (const SplineOverrideExitMessage*)storage->GetMessage(MSG_GC2_SPLINE_OVERRIDE_OFF);
        EXPECT_EQ(exit != nullptr, c.bSuspends);
        if (exit) {
            EXPECT_FALSE(exit->value) << "a smooth return";
        }
        EXPECT_EQ(cam().bOverrideSuspended, c.bSuspends);
        rig.Frames(1);
        EXPECT_EQ(Active() & (GC2EMU_PLAYER_ADJUST | GC2EMU_SMOOTH_BEHIND_HERO), (u32)GC2EMU_SMOOTH_BEHIND_HERO);
        EXPECT_EQ((Active() & GC2EMU_SPLINE_OVERRIDE) != 0, c.bState && !c.bSuspends);

        rig.Send(MSG_GC2_HELPER_DOOMERANG_OFF);
        EXPECT_FLOAT_EQ(delta().GetTime(), 0.6f) << "restored at once";
        EXPECT_TRUE(SameStages(CurrentStages(), *standard));
        const auto* restart = (const SplineOverrideEnterMessage*)storage->GetMessage(MSG_GC2_SPLINE_OVERRIDE_ON);
        EXPECT_EQ(restart != nullptr, c.bSuspends);
        if (restart) {
            EXPECT_EQ(restart->bSnap, 0);
            EXPECT_EQ(restart->speed, 0.5f);
        }
        EXPECT_EQ(cam().bOverrideSuspended, 0);
        rig.Frames(1);
        EXPECT_EQ(Active() & (GC2EMU_PLAYER_ADJUST | GC2EMU_SMOOTH_BEHIND_HERO), (u32)GC2EMU_PLAYER_ADJUST);
        EXPECT_EQ((Active() & GC2EMU_SPLINE_OVERRIDE) != 0, c.bState);
    }
}

} // namespace
