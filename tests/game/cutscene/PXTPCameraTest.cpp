// The cutscene camera: the tool camera's keys and cuts, node paths, and
// damaged key files.
#include "game/cutscene/PXTPCamera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "CutsceneFixture.h"

namespace cutscene {
namespace {

// Builds a key at height 100 looking level along yaw: the target lies 100 units away at (sin yaw,
// cos yaw), so yaw 0 looks along +Z. The field of view is given in degrees and stored in radians.
McdKey Key(int frame, float x, float yaw = 0.0f, float fovDegrees = 60.0f) {
    McdKey k;
    k.frame = frame;
    const float eye[3] = {x, 100, 0};
    const float target[3] = {x + 100 * std::sin(yaw), 100, 100 * std::cos(yaw)};
    Mcd_LookAt(&k, eye, target);
    k.fov = fovDegrees * 0.0174533f;
    return k;
}

// A camera of one tool bar over frames [0, 8) showing tool frames 10 to 18:
// the tool frame time is 10 + the frame time.
struct ToolRig {
    explicit ToolRig(const std::vector<McdKey>& keys) : bytes(Mcd_Write(keys)) {
        camera.Init();
        // EXPECT, because a fatal ASSERT cannot be used in a constructor.
        EXPECT_TRUE(camera.ParseMCDData(bytes.data(), (int)bytes.size()));
        tool.first = 10;
        tool.length = 8;
        bar.start = 0;
        bar.length = 8;
        bar.path = nullptr;
        bar.tool = &tool;
        bar.env = bar.freq = 0;
        // The camera points at this rig's own bar and the bar at its own tool, so a rig must stay
        // where it was built; a copy would still point into the first one.
        camera.pBars = &bar;
        camera.barCount = 1;
    }
    // Takes the time on the tool's scale and subtracts the tool's first frame: 10.25 becomes bar
    // time 0.25.
    void At(float toolFrameTime) { camera.Update("", toolFrameTime - 10.0f, nullptr); }
    QEVector3 Pos() { return *camera.matrix.Translation3(); }

    std::vector<u8> bytes;
    PXTP_Camera camera;
    PXTP_ToolCamera tool;
    PXTP_CameraBar bar;
};

TEST(ToolCameraTest, KeysOneFrameApartInterpolateAndOthersHoldWithTheCutFlag) {
    // Each neighbouring pair tries one rule: 10 to 11 blends, 11 to 13 has a gap in frames, 13 to
    // 14 jumps from x 50 to 131, and 14 to 15 turns on the spot.
    ToolRig rig({Key(10, 0, 0, 60), Key(11, 40, 0, 40), Key(13, 50), Key(14, 131), Key(15, 131, 0.5f)});
    rig.At(10.25f);
    EXPECT_FALSE(rig.camera.bCut);
    EXPECT_NEAR(rig.Pos().x, 10.0f, 1e-3f) << "a quarter of the way from key 10 to 11";
    // A quarter of the way from 60 to 40 degrees is 55, converted to radians.
    EXPECT_NEAR(rig.camera.fieldOfView, 55.0f * 0.0174533f, 1e-4f);
    EXPECT_NEAR(rig.camera.matrix.YAxis3()->y, 1.0f, 1e-3f) << "re-orthogonalised, upright";
    EXPECT_NEAR(rig.camera.matrix.ZAxis3()->z, 1.0f, 1e-3f);
    EXPECT_NEAR(rig.camera.target.z, 50.0f, 1e-2f) << "the target 50 along Z";
    // Keys 11 and 13 are two frames apart: key 11 held until 13.
    for (float t : {11.5f, 12.0f, 12.9f}) {
        rig.At(t);
        EXPECT_TRUE(rig.camera.bCut) << t;
        EXPECT_FLOAT_EQ(rig.Pos().x, 40.0f) << t;
    }
    rig.At(13.5f);
    EXPECT_TRUE(rig.camera.bCut) << "81 units apart: a hard cut";
    // These keys are one frame apart, so without the distance rule the position would be half way,
    // at 90.5.
    EXPECT_FLOAT_EQ(rig.Pos().x, 50.0f);
    rig.At(14.5f);
    // Both keys are at x 131, so only the turn can cause the cut: 0.5 radians is about 28.6
    // degrees.
    EXPECT_TRUE(rig.camera.bCut) << "a turn of more than 20 degrees";
    rig.At(16.0f);
    EXPECT_TRUE(rig.camera.bCut) << "the last key has no next";
    EXPECT_FLOAT_EQ(rig.Pos().x, 131.0f);
}

TEST(ToolCameraTest, DamagedKeyFilesGiveNoKeysAndLeaveTheCamera) {
    std::vector<u8> good = Mcd_Write({Key(10, 0), Key(11, 40)});
    // Returns a copy of the good file with four bytes at the offset replaced by v, lowest byte
    // first, so each case differs from a valid file in a single field.
    auto with = [&](size_t at, u32 v) {
        std::vector<u8> b = good;
        for (int i = 0; i < 4; i++) b[at + i] = (u8)(v >> (8 * i));
        return b;
    };
    // The info chunk takes 4 bytes of tag, 4 of size and 4 of data, so the camera chunk's tag is
    // at 12 and its size at 16. The key count is at 28; writing 3 there claims one key more than
    // the file holds.
    const size_t camd = 12; // after the 4-byte info chunk
    struct Case {
        const char* what;
        std::vector<u8> bytes;
    } cases[] = {
        {"empty", {}},
        {"a tag alone", std::vector<u8>(good.begin(), good.begin() + 7)},
        {"cut inside the keys", std::vector<u8>(good.begin(), good.end() - 10)},
        {"a chunk size past the end", with(camd + 4, 0x7FFFFFF0u)},
        {"a key count past the chunk", with(camd + 16, 3)},
        {"a negative key count", with(camd + 16, 0xFFFFFFFFu)},
        {"no camera chunk", with(camd, 0x454D4143u)}, // "CAME"
    };
    for (const Case& c : cases) {
        PXTP_Camera camera;
        camera.Init();
        EXPECT_FALSE(camera.ParseMCDData(c.bytes.data(), (int)c.bytes.size())) << c.what;
        EXPECT_EQ(camera.GetKeyCount(), 0) << c.what;
        PXTP_ToolCamera tool{10, 4, "t"};
        PXTP_CameraBar bar;
        bar.start = 0;
        bar.length = 4;
        bar.path = nullptr;
        bar.tool = &tool;
        bar.env = bar.freq = 0;
        camera.pBars = &bar;
        camera.barCount = 1;
        // Frame 1 is tool frame 11, where the undamaged file has a key at x 40 and height 100. A
        // position still at zero therefore shows that no key was kept from the failed parse.
        camera.Update("", 1.0f, nullptr);
        EXPECT_EQ(camera.matrix.Translation3()->MagSquared(), 0.0f) << c.what;
        EXPECT_FALSE(camera.bCut) << c.what;
    }
}

using PathCameraTest = CutsceneFixture;

TEST_F(PathCameraTest, FieldOfViewRollAndBarsThatNameNothing) {
    StartDisc({});
    TrackBuilder t;
    t.CameraPath("level", 60, 30, 10, 20000, {{0, 100, -500, 0}, {500, 100, -500, 0}}, {{0, 0, 0}, {500, 0, 0}});
    t.CameraPath("rolled", 60, 60, 10, 20000, {{0, 100, -500, 0}, {500, 100, -500, 1.0f}}, {{0, 0, 0}, {500, 0, 0}});
    t.CameraPath("noEyes", 60, 60, 10, 20000, {}, {{0, 0, 0}});
    t.CameraBar("level", 0, 30);
    t.CameraBar("nothing", 30, 10);
    t.CameraBar("noEyes", 40, 10);
    // The bars follow one another: 0 to 30, 30 to 40, 40 to 50 and 50 to 80, which gives the 80
    // frames checked below.
    t.CameraBar("rolled", 50, 30, 0, 0);
    player.Init("csPath", false, true, Given(t), false, false);
    ASSERT_EQ(player.frameCount, 80);
    PXTP_Camera& camera = player.camera;
    camera.Update("", 15.0f, &player.envelopes);
    EXPECT_NEAR(camera.fieldOfView, 0.785398f, 1e-4f) << "45 degrees half way from 60 to 30";
    EXPECT_GT(camera.matrix.YAxis3()->y, 0.9f) << "upright at roll 0";
    EXPECT_NEAR(camera.matrix.XAxis3()->y, 0.0f, 1e-5f);
    // Frame 15 is the middle of the 30 frame bar, and the eye moves from x 0 to 500.
    EXPECT_NEAR(camera.eye.x, 250.0f, 1.0f);
    const Matrix held = camera.matrix;
    // Frame 35 lies in the bar whose path does not exist, frame 45 in the one whose path has a
    // target but no eye points.
    for (float f : {35.0f, 45.0f}) {
        camera.Update("", f, &player.envelopes);
        // Compared byte for byte, so the matrix must be left untouched and not merely come out
        // nearly equal.
        EXPECT_EQ(memcmp(&held, &camera.matrix, sizeof held), 0) << "a bar showing nothing keeps the camera at " << f;
        EXPECT_NEAR(camera.fieldOfView, 0.785398f, 1e-4f);
    }
    camera.Update("", 65.0f, &player.envelopes);
    // Roll is read from how far the X and Y axes tip in height; only its size is checked, so the
    // test does not fix the direction of the turn.
    const float roll = std::atan2(camera.matrix.XAxis3()->y, camera.matrix.YAxis3()->y);
    EXPECT_NEAR(std::fabs(roll), 0.5f, 0.05f) << "half way between rolls 0 and 1";
    player.Unload();
}

} // namespace
} // namespace cutscene
