// The camera override volume: the hero's fractions along the control box's
// axes mapped onto the camera box (unclamped, for turned boxes too), the
// messages to the camera and the hero as the hero walks in and out, the
// camera's safety switches, removal, chunk moves, and the camera following
// the mapped place.
#include "game/camera/CameraOverrideVolume.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CameraOverrideFixture.h"
#include "framework/PXCutsceneMessages.h"
#include "framework/PropFlags.h"
#include "game/flow/HeroDouble.h"

namespace {

// A message from outside to the camera or the hero, in the order sent.
struct Sent {
    int id = 0;
    bool bToHero = false;
    QEVector3 pos = {}; // 1133
    bool bFlag = false; // 1132 snap; 1134 snap out
    float speed = 0.0f; // 1132

    // The payload is copied out by value, so the log can be checked after the messages themselves
    // are gone. The id decides the cast, so an id must always arrive with its own message type.
    // For other ids only the id is kept and the remaining fields stay at their defaults.
    static Sent Of(QEMessage* m) {
        Sent s;
        s.id = m->id;
        if (m->id == MSG_GC2_VOLUME_OVERRIDE_UPDATE) {
            s.pos = static_cast<VolumeOverrideUpdateDataMessage*>(m)->value;
        } else if (m->id == MSG_GC2_VOLUME_OVERRIDE_ON) {
            s.bFlag = static_cast<VolumeOverrideEnterMessage*>(m)->bSnap != 0;
            s.speed = static_cast<VolumeOverrideEnterMessage*>(m)->speed;
        } else if (m->id == MSG_GC2_VOLUME_OVERRIDE_OFF) {
            s.bFlag = static_cast<VolumeOverrideExitMessage*>(m)->value;
        }
        return s;
    }
};

// Stands in for the hero and writes what he is sent into the same list as the camera's messages,
// so a test can check the order across both receivers.
class RecordingHero : public HeroDouble {
public:
    // Only the id is recorded; the message is not handed on to HeroDouble.
    void Message(QEMessage* m) override {
        if (pLog) {
            Sent s;
            s.id = m->id;
            s.bToHero = true;
            pLog->push_back(s);
        }
    }
    // While this is null, messages are dropped without a record.
    std::vector<Sent>* pLog = nullptr;
};

// The control box: 200 wide (X), 100 high, 400 deep about (1000, 50, 0);
// the camera box: 100 x 40 x 0 about (1000, 300, 500).
const char* const kBoxes = "ControlVolume {\n pos = 1000 50 0\n width = 200\n height = 100\n depth = 400\n}\n"
                           "CameraVolume {\n pos = 1000 300 500\n scale = 100 40 0\n}\n";
// These centres repeat the pos values in kBoxes, and the expected places are built from them, so
// the two have to change together.
const QEVector3 kControl = {1000.0f, 50.0f, 0.0f, 0.0f};
const QEVector3 kCamera = {1000.0f, 300.0f, 500.0f, 0.0f};

class CameraOverrideVolumeTest : public CameraOverrideFixture<Sent, RecordingHero> {
protected:
    // The hero starts 1000 in front of the control box, well past its half depth of 200, so each
    // test begins with him outside. The log is attached after StartAt, which keeps anything sent
    // to him during the start out of it.
    void SetUp() override {
        CameraOverrideFixture::SetUp();
        StartAt(kControl + V(0, 0, -1000));
        hero.pLog = &log;
    }

    // Places a volume from its property lines and resets it, so tests get it ready for Update.
    CameraOverrideVolume* Make(const std::string& lines) {
        CameraOverrideVolume* v = Place<CameraOverrideVolume>(lines);
        v->Reset();
        return v;
    }
    // Reduces a log to numbers that can be compared as one list. The sign tells the receiver: id
    // 253 sent to the hero becomes -253, while the same id sent to the camera would stay 253.
    static std::vector<int> Ids(const std::vector<Sent>& sent) {
        std::vector<int> ids;
        for (const Sent& s : sent) {
            ids.push_back(s.bToHero ? -s.id : s.id);
        }
        return ids;
    }
    // Compares x, y and z only; w is ignored. The default tolerance absorbs float rounding, such
    // as that from the turned boxes.
    static void ExpectNear(const QEVector3& a, const QEVector3& b, float tolerance = 0.05f) {
        EXPECT_NEAR(a.x, b.x, tolerance);
        EXPECT_NEAR(a.y, b.y, tolerance);
        EXPECT_NEAR(a.z, b.z, tolerance);
    }
};

// -ids in Ids() went to the hero.
const int kTakeControl = -253, kGiveControl = -254;

// The CameraVolume block comes twice here: the second one brings only rot and colour, and must
// leave the pos and scale read from the first as they were.
TEST_F(CameraOverrideVolumeTest, ReadsItsBoxesAndKeys) {
    CameraOverrideVolume* v = Make(std::string(kBoxes) +
                                   "CameraVolume {\n rot = 0.1 0.2 0.3\n colour = 1 1 1\n}\n"
                                   "SmoothSpeed = 3\nbSnapToInitialPos = true\nbSnapOutOfOverride = true\n"
                                   "bDontSnapToSafety = true\nbDisablePlayerCameraControl = true\n");
    ExpectNear(v->cameraBoxPos, kCamera);
    ExpectNear(v->cameraBoxScale, V(100, 40, 0));
    // The lower corner is relative to the box's centre, at minus half the scale: 100 x 40 x 0
    // gives -50, -20, 0.
    ExpectNear(v->cameraBoxMin, V(-50, -20, 0));
    ExpectNear(v->cameraBoxRot, V(0.1f, 0.2f, 0.3f));
    ExpectNear(*v->controlVolume.GetPos(), kControl);
    ExpectNear(v->controlVolume.volume.size, V(200, 100, 400));
    EXPECT_FLOAT_EQ(v->smoothSpeed, 3.0f);
    // The four switches are added as 0 or 1, so 4 means that every one was read, and the 0 below
    // that none is on by default.
    EXPECT_EQ(v->bSnapToInitialPos + v->bSnapOutOfOverride + v->bDontSnapToSafety + v->bDisablePlayerCameraControl,
              4);

    // Defaults: with no keys given the speed is 0.5, and without a CameraVolume block the camera
    // box sits at the origin with no size.
    CameraOverrideVolume* plain = Make("ControlVolume {\n width = 10\n}\n");
    EXPECT_FLOAT_EQ(plain->smoothSpeed, 0.5f);
    EXPECT_EQ(plain->bSnapToInitialPos + plain->bSnapOutOfOverride + plain->bDontSnapToSafety +
                  plain->bDisablePlayerCameraControl,
              0);
    ExpectNear(plain->cameraBoxPos, V(0, 0, 0));
    ExpectNear(plain->cameraBoxScale, V(0, 0, 0));
}

// On each axis the hero's offset from the control box's centre is divided by that box's size, and
// the result is multiplied by the camera box's scale. In the quarter row, -50 / 200 is -0.25, and
// -0.25 * 100 puts the camera at -25 in x; y gives -25 / 100 * 40 = -10, and z stays 0 because the
// camera box has no depth.
TEST_F(CameraOverrideVolumeTest, MapsTheHerosFractionsOfTheControlBoxOntoTheCameraBox) {
    // For turned boxes the offset is first taken along the box's own axes. Control box turned:
    // width sees -50 / 200 = -0.25 and depth sees -100 / 400 = -0.25, giving -25 and -20. Camera
    // box turned: the local place (50, 0, 40) swings round to (-40, 0, 50) in the world.
    const struct {
        const char* name;
        const char* lines;
        QEVector3 hero;
        QEVector3 camera;
    } cases[] = {
        {"centre to centre", kBoxes, kControl, kCamera},
        {"lower corner", kBoxes, kControl + V(-100, -50, -200), kCamera + V(-50, -20, 0)},
        {"upper corner", kBoxes, kControl + V(100, 50, 200), kCamera + V(50, 20, 0)},
        {"a quarter along each axis", kBoxes, kControl + V(-50, -25, 100), kCamera + V(-25, -10, 0)},
        {"outside: extrapolated, not clamped", kBoxes, kControl + V(200, 100, -400), kCamera + V(100, 40, 0)},
        {"a camera box of no size", "ControlVolume {\n pos = 1000 50 0\n width = 200\n}\nCameraVolume {\n"
                                    " pos = 1000 300 500\n}\n",
         kControl + V(80, 0, 0), kCamera},
        // Turned a quarter about Y: the box's width runs along world +Z, its
        // depth along world -X.
        {"turned control box", "ControlVolume {\n pos = 1000 50 0\n width = 200\n height = 100\n depth = 400\n"
                               " yaw = 90\n}\nCameraVolume {\n pos = 1000 300 500\n scale = 100 40 80\n}\n",
         kControl + V(100, 0, -50), kCamera + V(-25, 0, -20)},
        {"turned camera box", "ControlVolume {\n pos = 1000 50 0\n width = 200\n height = 100\n depth = 400\n}\n"
                              "CameraVolume {\n pos = 1000 300 500\n rot = 0 1.5707964 0\n scale = 100 40 80\n}\n",
         kControl + V(100, 0, 200), kCamera + V(-40, 0, 50)},
        // An axis of no size maps to the middle rather than to 0 / 0.
        {"a flat control box", "ControlVolume {\n pos = 1000 50 0\n width = 200\n height = 0\n depth = 400\n}\n"
                               "CameraVolume {\n pos = 1000 300 500\n scale = 100 40 80\n}\n",
         kControl + V(100, 30, 200), kCamera + V(50, 0, 40)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CameraOverrideVolume* v = Make(c.lines);
        // The mapping is asked for directly, without an Update, so it must not depend on the hero
        // having entered the box.
        ExpectNear(v->GetCameraPos(c.hero), c.camera);
    }
}

TEST_F(CameraOverrideVolumeTest, WalkingInAndOutSendsTheEnterThePlacesAndTheExit) {
    const int kEnter = MSG_GC2_VOLUME_OVERRIDE_ON, kPlace = MSG_GC2_VOLUME_OVERRIDE_UPDATE,
              kExit = MSG_GC2_VOLUME_OVERRIDE_OFF;
    // Order matters in these lists. With player control disabled, the camera hears of the override
    // before the hero loses control, and the adjust-off message is repeated on every frame inside.
    // The leaving frame still begins with that message, then ends the override, and only then are
    // adjusting and the hero's control given back.
    const struct {
        bool bNoControl;
        std::vector<int> enter, inside, exit;
    } cases[] = {
        {false, {kEnter, kPlace}, {kPlace}, {kExit}},
        {true,
         {kEnter, kTakeControl, kPlace},
         {MSG_GC2_PLAYER_ADJUST_OFF, kPlace},
         {MSG_GC2_PLAYER_ADJUST_OFF, kExit, MSG_GC2_PLAYER_ADJUST_ON, kGiveControl}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bNoControl ? "player camera control off" : "player camera control kept");
        // Only the snap on entering is set, so the enter message must carry true and the exit
        // message false; this shows that the two switches are read separately.
        CameraOverrideVolume* v = Make(std::string(kBoxes) + "bSnapToInitialPos = true\nSmoothSpeed = 2\n" +
                                       (c.bNoControl ? "bDisablePlayerCameraControl = true\n" : ""));
        PlaceHero(kControl + V(0, 0, -300));
        EXPECT_TRUE(During([&] { v->Update(); }).empty()) << "outside";

        // Exactly on the box's side face, which counts as inside: -100 / 200 is -0.5, so the
        // camera place is -50 in x.
        PlaceHero(kControl + V(-100, 0, 0));
        const std::vector<Sent> enter = During([&] { v->Update(); });
        EXPECT_EQ(Ids(enter), c.enter);
        EXPECT_TRUE(enter[0].bFlag);
        EXPECT_FLOAT_EQ(enter[0].speed, 2.0f);
        ExpectNear(enter.back().pos, kCamera + V(-50, 0, 0));
        EXPECT_EQ(v->bHeroInside, 1);

        PlaceHero(kControl + V(50, 0, 0));
        const std::vector<Sent> inside = During([&] { v->Update(); });
        EXPECT_EQ(Ids(inside), c.inside);
        ExpectNear(inside.back().pos, kCamera + V(25, 0, 0));

        PlaceHero(kControl + V(300, 0, 0));
        const std::vector<Sent> exit = During([&] { v->Update(); });
        EXPECT_EQ(Ids(exit), c.exit);
        // With control disabled the exit message is second in the list, after the adjust-off
        // message.
        EXPECT_FALSE(exit[c.bNoControl ? 1 : 0].bFlag);
        EXPECT_EQ(v->bHeroInside, 0);
        // The exit is sent once, on the frame of leaving; further updates outside stay silent.
        EXPECT_TRUE(During([&] { v->Update(); }).empty());
    }
}

TEST_F(CameraOverrideVolumeTest, DontSnapToSafetySwitchesTheCamerasSafetyOffEveryFrame) {
    // The check below holds for bDont only if both bits are clear; a single one left on counts as
    // safety still on.
    const u32 kSafety = PXCAMUSER_SNAP_TO_SAFETY | PXCAMUSER_VISIBLE_TARGET;
    for (bool bDont : {false, true}) {
        SCOPED_TRACE(bDont ? "bDontSnapToSafety" : "default");
        CameraOverrideVolume* v = Make(std::string(kBoxes) + (bDont ? "bDontSnapToSafety = true\n" : ""));
        PlaceHero(kControl);
        // The first pass is the entering frame and the other two are frames inside. Both switches
        // are turned on again before each Update, so a volume that cleared them only on entering
        // would fail from the second pass.
        for (int i = 0; i < 3; i++) {
            // As entering a camera state sets them from its row.
            camera->SnapToSafetyEnable(true);
            camera->VisibleTargetEnable(true);
            v->Update();
            EXPECT_EQ((camera->activeUserFlags & kSafety) == 0, bDont) << i;
        }
        v->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
        Remove(v);
    }
}

// A volume that goes (its chunk streamed out) with the hero inside ends the
// override first, so the camera is not left in it; the hero gets his camera
// control back inside or not.
TEST_F(CameraOverrideVolumeTest, RemovalEndsTheOverrideAndGivesTheHeroHisCameraControlBack) {
    for (bool bNoControl : {false, true}) {
        for (bool bInside : {false, true}) {
            SCOPED_TRACE(testing::Message() << bNoControl << " " << bInside);
            CameraOverrideVolume* v =
                Make(std::string(kBoxes) + (bNoControl ? "bDisablePlayerCameraControl = true\n" : ""));
            PlaceHero(bInside ? kControl : kControl + V(0, 0, -1000));
            // This Update is what lets the volume notice the hero inside; the messages expected on
            // removal depend on it.
            v->Update();
            const std::vector<int> ids = Ids(During([&] { Remove(v); }));
            std::vector<int> want;
            if (bInside) {
                want.push_back(MSG_GC2_VOLUME_OVERRIDE_OFF);
                if (bNoControl) {
                    want.push_back(MSG_GC2_PLAYER_ADJUST_ON);
                }
            }
            // Not tied to bInside: a volume that disables control sends this even if the hero
            // never entered, and it is then the only message.
            if (bNoControl) {
                want.push_back(kGiveControl);
            }
            EXPECT_EQ(ids, want);
        }
    }
}

TEST_F(CameraOverrideVolumeTest, ItsBoxesMoveWithTheChunk) {
    CameraOverrideVolume* v = Make(kBoxes);
    PXT_Message_PropOffsetPos move;
    // One offset has to shift both boxes. The hero stands on the moved control box's side face,
    // 100 / 200 = 0.5 of its width, so the camera place is 50 from the moved camera centre.
    move.Init(V(-2000, 10, 3000));
    v->Message(&move);
    PlaceHero(kControl + V(-2000, 10, 3000) + V(100, 0, 0));
    const std::vector<Sent> sent = During([&] { v->Update(); });
    // An ASSERT, because sent[1] is read next and needs both messages to be there.
    ASSERT_EQ(Ids(sent), (std::vector<int>{MSG_GC2_VOLUME_OVERRIDE_ON, MSG_GC2_VOLUME_OVERRIDE_UPDATE}));
    ExpectNear(sent[1].pos, kCamera + V(-2000, 10, 3000) + V(50, 0, 0));
}

TEST_F(CameraOverrideVolumeTest, TheCameraFollowsTheMappedPlace) {
    CameraOverrideVolume* v = Make(std::string(kBoxes) + "bSnapToInitialPos = true\n");
    // Recording is switched off, as this test looks at where the camera ends up and not at the
    // messages.
    camera->pLog = nullptr;
    hero.pLog = nullptr;
    // Walking the box's width in a second, then standing at its far side.
    for (int i = 0; i <= 120; i++) {
        // Runs from -100 at i = 0 through the centre at i = 30 to +100 at i = 60, and stays there
        // for the remaining 60 frames.
        PlaceHero(kControl + V(-100.0f + 200.0f * (float)(i < 60 ? i : 60) / 60.0f, 0, 0));
        v->Update();
        // The camera steps after the volume's Update, so it works with the place sent for this
        // same frame.
        rig.Frames(1);
    }
    EXPECT_TRUE(camera->GetEmuStates()->IsStateActive(GC2EMU_VOLUME_OVERRIDE, false));
    // The wide tolerance asks only that the camera has come close to the far-side place, not that
    // it sits exactly on it.
    ExpectNear(camera->GetPosition(), kCamera + V(50, 0, 0), 15.0f);
    PlaceHero(kControl + V(0, 0, -1000));
    v->Update();
    // A single frame after the hero leaves is enough for the override state to be gone.
    rig.Frames(1);
    EXPECT_FALSE(camera->GetEmuStates()->IsStateActive(GC2EMU_VOLUME_OVERRIDE, false));
}

} // namespace
