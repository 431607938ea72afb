// The camera override props: their keys, mission gating and enable state,
// the clamp and pitch-offset messages on entry and exit, and the spline
// override's place along its path (the side of the hero the camera is on,
// the forced ascent, the end of the path), each read from placement lines
// and sent "FunctionOn" / "FunctionOff" as a trigger would.
#include "game/camera/CameraOverride.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CameraOverrideFixture.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/scene/QESceneManager.h"
#include "framework/PXCutsceneMessages.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterMessages.h"
#include "game/camera/PXCameraDebug.h"
#include "game/flow/messages/GameMessages.h"

namespace {

// What the gameplay camera was sent from outside, in order, with the data
// of the messages that carry any.
struct Sent {
    int id = 0;
    QEVector3 pos = {};   // 1130
    float value = 0.0f;   // 1098 the offset; 1129 the speed; 1148/1149 the time
    float xzMag = 0.0f;   // 1148/1149
    bool bFlag = false;   // 1129 snap; 1131 snap out; 1148/1149 by time
    bool bQuick = false;  // 1148/1149

    // The values are copied out while the message is at hand, before the camera handles it,
    // because a sender's message need not outlive the call. The id alone decides the cast, so it
    // must match the type really sent. Fields an id does not carry stay zero, and the clamp test
    // relies on that.
    static Sent Of(QEMessage* m) {
        Sent s;
        s.id = m->id;
        switch (m->id) {
        case MSG_GC2_SPLINE_OVERRIDE_UPDATE:
            s.pos = static_cast<SplineOverrideUpdateDataMessage*>(m)->value;
            break;
        case MSG_GC2_SPLINE_OVERRIDE_ON:
            s.bFlag = static_cast<SplineOverrideEnterMessage*>(m)->bSnap != 0;
            s.value = static_cast<SplineOverrideEnterMessage*>(m)->speed;
            break;
        case MSG_GC2_SPLINE_OVERRIDE_OFF:
            s.bFlag = static_cast<SplineOverrideExitMessage*>(m)->value;
            break;
        case MSG_GC2_PITCH_OFFSET_ON:
            s.value = static_cast<CameraPitchOffsetMessage*>(m)->value;
            break;
        case MSG_GC2_CLAMP_MIN_DELTA_TIME:
        case MSG_GC2_CLAMP_MAX_DELTA_TIME: {
            // Both bounds use one message type. With bByTime set the time field carries the value,
            // otherwise the distance in xzMag does.
            ClampCameraDeltaTimeMessage* c = static_cast<ClampCameraDeltaTimeMessage*>(m);
            s.bFlag = c->bByTime != 0;
            s.value = c->time;
            s.xzMag = c->xzMag;
            // The field is recorded as quick, going by its effect here: the clamp test finds it
            // set when the key bChangeDistanceQuickly is true.
            s.bQuick = c->bSlow != 0;
            break;
        }
        default:
            break;
        }
        return s;
    }
};

// A prop that an end-of-path event is sent to.
class Target : public QEProp {
public:
    // Only the id is kept and the base class is not called, so a message such as Enable leaves a
    // record and changes nothing else.
    void Message(QEMessage* m) override { ids.push_back(m->id); }
    std::vector<int> ids;
};

// Away from the origin, where the camera last saw a distance change (which
// holds a following override back).
const QEVector3 kAt = {500.0f, 0.0f, -300.0f, 0.0f};

// A straight path of 2000 along X through kAt: time 0.5 at kAt.
const char* const kPath = "waypoints {\n waypoint = -500 0 -300\n waypoint = 500 0 -300\n"
                          " waypoint = 1500 0 -300\n}\n";

class CameraOverrideTest : public CameraOverrideFixture<Sent> {
protected:
    void SetUp() override {
        CameraOverrideFixture::SetUp();
        // The resolver table is global and may already exist. The test makes one only when there
        // is none, and remembers that it did, so TearDown removes only its own.
        if (!QESceneManager::PropResolver_GetTable()) {
            QESceneManager::PropResolver_Init();
            bOwnResolver = true;
        }
        // The end-of-path event in the spline test names this id as its targetID.
        target.id = 9;
        target.chunkIndex = -1;
        QESceneManager::PropResolver_Add(&target, "target");
        // Recording starts last, so the messages of setting up the hero and the camera are not in
        // the log.
        StartAt(kAt);
    }
    void TearDown() override {
        // The overrides go before the target they may send to.
        RemoveAll();
        // The target is a member of the fixture, so the global table must let go of it before the
        // fixture is destroyed.
        QESceneManager::PropResolver_Remove(&target);
        if (bOwnResolver) {
            QESceneManager::PropResolver_Deinit();
        }
        // One test turns this global switch off. Restoring it here works even when that test stops
        // early on a failure.
        PXCameraDebug::bEnableCameraOverrides = true;
        CameraOverrideFixture::TearDown();
    }

    // A prop of class T placed by its lines (an enabled one without).
    template <class T>
    T* Make(const std::string& lines) {
        // A case written as "" is therefore loaded with one line, which sets the enable key to
        // true.
        return Place<T>(lines.empty() ? "bEnabled = true\n" : lines);
    }
    // This writes the camera's matrix directly and sends nothing, so the log stays as it was. It
    // holds until the camera's next update moves it.
    void PlaceCamera(const QEVector3& pos) { camera->cameraMatrix.SetTranslation(pos); }
    static std::vector<int> Ids(const std::vector<Sent>& sent) {
        std::vector<int> ids;
        for (const Sent& s : sent) {
            ids.push_back(s.id);
        }
        return ids;
    }

    Target target;
    bool bOwnResolver = false;
};

// ---------------------------------------------------------------- base

TEST_F(CameraOverrideTest, MissionKeysAndEnableState) {
    // A mission id packs its letter into the top byte and its number below: m7 is 0x6D000007, as
    // 'm' is 0x6D.
    const int m7 = ('m' << 24) | 7, m8 = ('m' << 24) | 8;
    const struct {
        const char* lines;
        PropMissionID ids;
        bool bEnabled;
    } cases[] = {
        {"", {0, 0, 0, 0}, true},
        {"missionID = m7\n", {0, m7, 0, m7}, true},
        {"beforeMissionID = m7\nafterMissionID = m8\nbEnabled = false\n", {m7, 0, m8, 0}, false},
        {"missionID = m7\nretryMissionID = m8\n", {0, m7, 0, m8}, true},
        {"missionID = none\n", {0, 0, 0, 0}, true},
    };
    // The four ids stand in the order before, during, after, retry. A missionID alone also fills
    // retry, as in the second case, while a retryMissionID of its own replaces that, as in the
    // fourth. The word none gives 0, the same as no key.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        CameraOverride* o = Make<CameraOverrideClampDistance>(c.lines);
        EXPECT_EQ(o->missionIDs.before, c.ids.before);
        EXPECT_EQ(o->missionIDs.during, c.ids.during);
        EXPECT_EQ(o->missionIDs.after, c.ids.after);
        EXPECT_EQ(o->missionIDs.retry, c.ids.retry);
        EXPECT_EQ(o->bEnabled != 0, c.bEnabled);
        EXPECT_EQ(o->bHeroInside, 0);
    }
}

TEST_F(CameraOverrideTest, ResetEnableAndDisableSetThePropsState) {
    CameraOverride* off = Make<CameraOverridePitchOffset>("bEnabled = false\n");
    off->Reset();
    EXPECT_TRUE(off->IsDisabled()) << "disabled from the start";
    // An Enable message changes only the current state. The key read at placement is kept, and the
    // reset below returns to it.
    off->SimpleMessage(PROPFLAG_MSG_ENABLE);
    EXPECT_FALSE(off->IsDisabled());
    off->SimpleMessage(MSG_RESET);
    EXPECT_TRUE(off->IsDisabled()) << "a reset goes back to its key";

    CameraOverride* on = Make<CameraOverridePitchOffset>("");
    // The same rule the other way round: a prop enabled by its key is enabled again by a reset,
    // here called directly instead of sent.
    on->SimpleMessage(PROPFLAG_MSG_DISABLE);
    EXPECT_TRUE(on->IsDisabled());
    on->Reset();
    EXPECT_FALSE(on->IsDisabled());
}

// Gated by mission m7 of a loaded mission table: only while it runs.
class CameraOverrideMissionTest : public CameraOverrideTest {
protected:
    void SetUp() override {
        CameraOverrideTest::SetUp();
        savedCreateMaterial = MissionData::pfnCreateMaterial;
        // With the hook empty, loading the mission table makes no materials through it. TearDown
        // puts the saved function back.
        MissionData::pfnCreateMaterial = nullptr;
        // The compiled text is a member, so it lives as long as the table read from it, which
        // TearDown drops first.
        missions.Load("missionData {\n missions {\n  mission {\n   id = m7\n  }\n  mission {\n   id = m8\n  }\n"
                      " }\n}\n");
        GetMissionData()->InitFromIni(&missions.ini);
        m7 = GetMissionData()->FindMission(kM7);
        // The tests write to m7's status, so a missing mission must stop here: a fatal failure in
        // SetUp keeps the test body from running.
        ASSERT_NE(m7, nullptr);
    }
    void TearDown() override {
        GetMissionData()->Deinit();
        MissionData::pfnCreateMaterial = savedCreateMaterial;
        CameraOverrideTest::TearDown();
    }
    static void Changed(CameraOverride* o, int mission) {
        // The struct is filled as a plain aggregate whose first member is the message id, and the
        // cast hands it over as a general message.
        MissionChangedMessage m = {MSG_MISSION_CHANGED, mission, 0, 0};
        o->Message(reinterpret_cast<QEMessage*>(&m));
    }

    static const int kM7 = ('m' << 24) | 7;
    static const int kM8 = ('m' << 24) | 8;
    CompiledIni missions;
    Mission* m7 = nullptr;
    Material* (*savedCreateMaterial)(const char*, u32) = nullptr;
};

TEST_F(CameraOverrideMissionTest, MissionMessagesGateTheOverride) {
    CameraOverride* o = Make<CameraOverrideClampDistance>("missionID = m7\nmaxXZDistance = 300\n");
    // The status is written straight into the mission, which tells the override nothing. It looks
    // at the status again only on its own reset or on a message about its mission.
    m7->status = Mission::UNAVAILABLE;
    o->Reset();
    EXPECT_TRUE(o->IsDisabled()) << "m7 not open yet";

    m7->status = Mission::ACTIVATED;
    // m7 is already active at this point, so the override staying disabled shows that a message
    // about m8 does not even make it look.
    Changed(o, kM8);
    EXPECT_TRUE(o->IsDisabled()) << "another mission's change leaves it";
    Changed(o, kM7);
    EXPECT_FALSE(o->IsDisabled()) << "m7 runs";

    // As above, the new status goes unnoticed until a message about m7 arrives, so the reset of m8
    // finds the override still enabled.
    m7->status = Mission::COMPLETED;
    MissionResetMessage other = {};
    other.id = MSG_MISSION_RESET;
    other.missionId = kM8;
    o->Message(&other);
    EXPECT_FALSE(o->IsDisabled()) << "another mission's reset leaves it";
    MissionResetMessage reset = {};
    reset.id = MSG_MISSION_RESET;
    reset.missionId = kM7;
    o->Message(&reset);
    EXPECT_TRUE(o->IsDisabled()) << "m7's reset resets it, and m7 is over";
}

TEST_F(CameraOverrideTest, FunctionOnAndOffMarkTheHeroUnlessOverridesAreSwitchedOff) {
    CameraOverride* o = Make<CameraOverridePitchOffset>("pitchOffset = 10\n");
    o->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    EXPECT_EQ(o->bHeroInside, 1);
    o->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
    EXPECT_EQ(o->bHeroInside, 0);

    PXCameraDebug::bEnableCameraOverrides = false;
    // With the switch off, FunctionOn neither sends the camera anything nor marks the hero as
    // inside, so there will be nothing to end later.
    EXPECT_TRUE(During([&] { o->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON); }).empty());
    EXPECT_EQ(o->bHeroInside, 0);
}

// A level chunk updates only props with a matrix: every override has one,
// at its placement. One that goes while the hero is inside (its chunk
// streamed out) ends first, so the camera is not left held by it.
TEST_F(CameraOverrideTest, OverridesStandAtTheirPlacementAndEndWhenTheyGo) {
    CameraOverride* clamp = Make<CameraOverrideClampDistance>("pos = 100 20 -300\nmaxXZDistance = 300\n");
    ASSERT_NE(clamp->pLocalToWorld, nullptr);
    EXPECT_FLOAT_EQ(clamp->GetPos().x, 100.0f);
    EXPECT_FLOAT_EQ(clamp->GetPos().z, -300.0f);
    // Sent outside During, so the bound's own message is not in the log and what follows comes
    // from the removal alone. Setting and releasing a bound use the same id.
    clamp->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    EXPECT_EQ(Ids(During([&] { Remove(clamp); })), std::vector<int>{MSG_GC2_CLAMP_MAX_DELTA_TIME})
        << "the bound released";

    CameraOverride* spline = Make<CameraOverrideSpline>(kPath);
    ASSERT_NE(spline->pLocalToWorld, nullptr);
    EXPECT_TRUE(During([&] { Remove(spline); }).empty()) << "nothing to end with the hero outside";
    spline = Make<CameraOverrideSpline>(kPath);
    // The same removal as before, but with the hero marked inside: this mark alone decides whether
    // Deinit has an override to end.
    spline->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    EXPECT_EQ(Ids(During([&] { Remove(spline); })), std::vector<int>{MSG_GC2_SPLINE_OVERRIDE_OFF});
}

// ---------------------------------------------------------------- clamp and pitch

TEST_F(CameraOverrideTest, ClampDistanceSendsOnlyTheBoundsItHasAndReleasesThem) {
    struct Msg {
        int id;
        bool bByTime;
        float value; // the time, or the distance
        bool bQuick;
    };
    const int kMin = MSG_GC2_CLAMP_MIN_DELTA_TIME, kMax = MSG_GC2_CLAMP_MAX_DELTA_TIME;
    // A bound of zero or less counts as absent: -1 and 0 both send nothing. A bound is set by
    // distance and released by time, with time 0 for the minimum and 1 for the maximum. The
    // minimum goes first when both exist, and the quick flag applies on entry only.
    const struct {
        const char* lines;
        std::vector<Msg> enter, exit;
    } cases[] = {
        {"minXZDistance = -1\nmaxXZDistance = -1\n", {}, {}},
        {"maxXZDistance = 400\n", {{kMax, false, 400, false}}, {{kMax, true, 1, false}}},
        {"minXZDistance = 300\nmaxXZDistance = 0\n", {{kMin, false, 300, false}}, {{kMin, true, 0, false}}},
        {"minXZDistance = 200\nmaxXZDistance = 600\nbChangeDistanceQuickly = true\n",
         {{kMin, false, 200, true}, {kMax, false, 600, true}},
         {{kMin, true, 0, false}, {kMax, true, 1, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        CameraOverride* o = Make<CameraOverrideClampDistance>(c.lines);
        // Entry has to come first, since the exit releases what the same prop set.
        for (bool bEnter : {true, false}) {
            const std::vector<Sent> sent = During(
                [&] { o->SimpleMessage(bEnter ? PROPFLAG_MSG_FUNCTION_ON : PROPFLAG_MSG_FUNCTION_OFF); });
            const std::vector<Msg>& want = bEnter ? c.enter : c.exit;
            // A fatal check, as the loop below indexes sent by the size of want.
            ASSERT_EQ(sent.size(), want.size()) << (bEnter ? "enter" : "exit");
            for (size_t i = 0; i < want.size(); i++) {
                EXPECT_EQ(sent[i].id, want[i].id);
                EXPECT_EQ(sent[i].bFlag, want[i].bByTime);
                EXPECT_FLOAT_EQ(want[i].bByTime ? sent[i].value : sent[i].xzMag, want[i].value);
                // The field not in use must be zero, so a distance cannot slip into a release or a
                // time into a bound.
                EXPECT_EQ(want[i].bByTime ? sent[i].xzMag : sent[i].value, 0.0f);
                EXPECT_EQ(sent[i].bQuick, want[i].bQuick);
            }
        }
    }
}

TEST_F(CameraOverrideTest, ClampDistanceHoldsTheCameraWithinItsBound) {
    // The camera first settles at its own distance, which is the reference for both the clamp and
    // the release.
    rig.Frames(30);
    const float free = PXCamera::GetXZMag(camera->GetPosition(), kAt);
    // The closest distance of the camera's set is 250.
    CameraOverride* o = Make<CameraOverrideClampDistance>("maxXZDistance = 270\n");
    o->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    rig.Frames(120);
    // This keeps the next check meaningful: a free distance above 285 cannot pass for 270 within
    // the tolerance of 5.
    EXPECT_GT(free, 285.0f) << "the default distance is beyond the bound";
    EXPECT_NEAR(PXCamera::GetXZMag(camera->GetPosition(), kAt), 270.0f, 5.0f);
    o->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
    rig.Frames(120);
    EXPECT_NEAR(PXCamera::GetXZMag(camera->GetPosition(), kAt), free, 5.0f) << "released";
}

TEST_F(CameraOverrideTest, PitchOffsetSendsItsOffsetInRadiansAndEndsIt) {
    CameraOverride* o = Make<CameraOverridePitchOffset>("pitchOffset = 30\n");
    const std::vector<Sent> enter = During([&] { o->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON); });
    ASSERT_EQ(Ids(enter), std::vector<int>{MSG_GC2_PITCH_OFFSET_ON});
    // 30 degrees times pi / 180 is 0.5235988. The key is in degrees and the message in radians.
    EXPECT_NEAR(enter[0].value, 0.5235988f, 1e-6f);
    // The camera's state is looked at after a frame has run, both here and after the exit.
    rig.Frames(1);
    EXPECT_TRUE(camera->GetEmuStates()->IsStateActive(GC2EMU_PITCH_OFFSET, false));
    EXPECT_EQ(Ids(During([&] { o->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF); })),
              std::vector<int>{MSG_GC2_PITCH_OFFSET_OFF});
    rig.Frames(1);
    EXPECT_FALSE(camera->GetEmuStates()->IsStateActive(GC2EMU_PITCH_OFFSET, false));
}

// ---------------------------------------------------------------- spline

TEST_F(CameraOverrideTest, SplineEntersWithItsFirstPlaceUpdatesWhileInsideAndExits) {
    for (bool bNoAdjust : {false, true}) {
        SCOPED_TRACE(bNoAdjust ? "player adjust off" : "player adjust on");
        CameraOverride* o = Make<CameraOverrideSpline>(
            std::string(kPath) + "bSnapToInitialPos = true\nbSnapOutOfOverride = true\nSmoothSpeed = 2\n" +
            (bNoAdjust ? "bDisablePlayerAdjust = true\n" : ""));
        // Update may be called on any placed override, but it sends only while the hero is marked
        // inside.
        EXPECT_TRUE(During([&] { o->Update(); }).empty()) << "nothing while the hero is outside";

        const std::vector<Sent> enter = During([&] { o->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON); });
        // The first place follows the enter message at once, so the camera has somewhere to go
        // before the override's next Update.
        ASSERT_EQ(Ids(enter), (std::vector<int>{MSG_GC2_SPLINE_OVERRIDE_ON, MSG_GC2_SPLINE_OVERRIDE_UPDATE}));
        // The flag comes from bSnapToInitialPos and the value from SmoothSpeed. The exit has a
        // snap key of its own, checked further down.
        EXPECT_TRUE(enter[0].bFlag);
        EXPECT_FLOAT_EQ(enter[0].value, 2.0f);
        std::vector<int> frame = {MSG_GC2_SPLINE_OVERRIDE_UPDATE};
        if (bNoAdjust) {
            // The adjust message is repeated on each Update, ahead of the place. It is not part of
            // entering, which is why the second FunctionOn expects the same two messages in both
            // passes.
            frame.insert(frame.begin(), MSG_GC2_PLAYER_ADJUST_OFF);
        }
        EXPECT_EQ(Ids(During([&] { o->Update(); })), frame);
        EXPECT_EQ(Ids(During([&] { o->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON); })),
                  (std::vector<int>{MSG_GC2_SPLINE_OVERRIDE_ON, MSG_GC2_SPLINE_OVERRIDE_UPDATE}))
            << "a second FunctionOn enters again";

        const std::vector<Sent> exit = During([&] { o->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF); });
        ASSERT_EQ(Ids(exit), std::vector<int>{MSG_GC2_SPLINE_OVERRIDE_OFF});
        EXPECT_TRUE(exit[0].bFlag);
        EXPECT_TRUE(During([&] { o->Update(); }).empty());
    }
}

TEST_F(CameraOverrideTest, SplineKeepsTheCameraOnItsSideOfTheHeroUnlessForcedAhead) {
    const struct {
        bool bForceAscend;
        float cameraX; // along the path; the hero stands at 500
        float expectedX;
    } cases[] = {
        {false, 200, 0}, {false, 800, 1000}, {true, 200, 1000}, {true, 800, 1000},
    };
    // The hero at 500 is midway along the path, and the default place is 500 along it from him. A
    // camera at 200 is behind, giving 500 - 500 = 0, and one at 800 is ahead, giving 1000. With
    // bForceAscend the place is ahead at 1000 wherever the camera is.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bForceAscend << " " << c.cameraX);
        CameraOverride* o = Make<CameraOverrideSpline>(std::string(kPath) +
                                                       (c.bForceAscend ? "bForceAscend = true\n" : ""));
        // The camera must be placed before FunctionOn, because the side is taken from where it
        // stands when the place is worked out.
        PlaceCamera(V(c.cameraX, 200, -100));
        const std::vector<Sent> sent = During([&] { o->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON); });
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_NEAR(sent[1].pos.x, c.expectedX, 10.0f);
        // Height and Z are those of the path, although the camera was put 200 above it and 200 to
        // its side.
        EXPECT_NEAR(sent[1].pos.y, 0.0f, 1e-3f);
        EXPECT_NEAR(sent[1].pos.z, -300.0f, 1e-3f);
    }

    // A camera that follows from behind stays behind the walking hero, the
    // distance along the path its "targetZDistance".
    CameraOverride* o = Make<CameraOverrideSpline>(std::string(kPath) + "targetZDistance = 300\n");
    PlaceCamera(V(-100, 200, -100));
    o->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    for (float x = 0.0f; x <= 1000.0f; x += 100.0f) {
        // The hero walks 50 beside the path, and the places sent still follow his progress along
        // X: at 0 the place is -300 and at 1000 it is 700, both within the path's -500 to 1500.
        PlaceHero(V(x, 0, -250));
        const std::vector<Sent> sent = During([&] { o->Update(); });
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_NEAR(sent[0].pos.x, x - 300.0f, 10.0f) << x;
        // No camera frame runs here, so the test moves the camera to the place just sent. Left at
        // its start it would be behind the hero for another reason than having followed him.
        PlaceCamera(sent[0].pos + V(0, 200, 0));
    }
}

TEST_F(CameraOverrideTest, SplineWithAnEndEventEndsItselfAtTheEndOfThePath) {
    const char* const kEvent = "OnHeroAtEndOfSpline {\n event {\n  message = Enable\n  targetID = 9\n }\n}\n";
    // The path ends at X 1500. At 1490 the hero is at time 1990 / 2000 = 0.995, which is not yet
    // the end. At 1800 he is past it, and his nearest point is the end itself. Without an event
    // the override goes on sending places even there.
    const struct {
        float heroX;
        bool bEvent;
        bool bEnds;
    } cases[] = {
        {1490, true, false}, {1500, true, true}, {1800, true, true}, {1500, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.heroX << (c.bEvent ? " with event" : ""));
        // One target serves all the cases, so the previous case's Enable must not be counted
        // again.
        target.ids.clear();
        CameraOverride* o = Make<CameraOverrideSpline>(std::string(kPath) + (c.bEvent ? kEvent : ""));
        // The hero goes back to the middle before entering, so that only the Update below can find
        // him at the end.
        PlaceHero(kAt);
        o->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
        PlaceHero(V(c.heroX, 0, -300));
        const std::vector<Sent> sent = During([&] { o->Update(); });
        if (c.bEnds) {
            // The frame that ends the override sends the exit alone, with no last place after it.
            EXPECT_EQ(Ids(sent), std::vector<int>{MSG_GC2_SPLINE_OVERRIDE_OFF});
            EXPECT_EQ(target.ids, std::vector<int>{PROPFLAG_MSG_ENABLE});
            EXPECT_EQ(o->bHeroInside, 0) << "over while the trigger still holds the hero";
            // Ending cleared the mark, so later updates stay silent without any FunctionOff from
            // the trigger.
            EXPECT_TRUE(During([&] { o->Update(); }).empty());
        } else {
            EXPECT_EQ(Ids(sent), std::vector<int>{MSG_GC2_SPLINE_OVERRIDE_UPDATE});
            EXPECT_TRUE(target.ids.empty());
        }
    }
}

TEST_F(CameraOverrideTest, SplineBestHeroTimeRefinesTheFullSearch) {
    CameraOverrideSpline* o = Make<CameraOverrideSpline>(kPath);
    for (float x : {-500.0f, -123.0f, 500.0f, 777.0f, 1400.0f}) {
        // The hero stands off the path in height and to the side. The path runs straight along X,
        // so his nearest time depends on X alone.
        PlaceHero(V(x, 50, 0));
        const float t = CameraOverrideSplineBase::GetBestHeroTime(&o->path.spline);
        // X runs from -500 at time 0 to 1500 at time 1, so -123 gives 377 / 2000 = 0.1885. The
        // tolerance of 0.0017 is 3.4 units along this path.
        EXPECT_NEAR(t, (x + 500.0f) / 2000.0f, 0.0017f) << "within half a refined step: " << x;
    }
    CameraOverrideSpline* lone = Make<CameraOverrideSpline>("waypoints {\n waypoint = 0 0 0\n}\n");
    // A single point makes no path to search, and -1 stands for no time found. Callers have to
    // test for it before using the result as a time.
    EXPECT_EQ(CameraOverrideSplineBase::GetBestHeroTime(&lone->path.spline), -1.0f);
    EXPECT_TRUE(During([&] { lone->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON); lone->Update(); }).size() == 1u)
        << "a path of one point sends the enter alone";
}

TEST_F(CameraOverrideTest, SplineLeadsTheCameraAlongThePath) {
    CameraOverride* o = Make<CameraOverrideSpline>(std::string(kPath) + "bSnapToInitialPos = true\n");
    PlaceCamera(V(200, 200, 0));
    o->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    // Recording stops, since from here on the test looks at where the camera really goes and not
    // at what it is sent.
    camera->pLog = nullptr;
    for (int i = 0; i < 60; i++) {
        // The override goes before the camera, so each camera frame works with the place sent for
        // that frame.
        o->Update();
        rig.Frames(1);
    }
    EXPECT_TRUE(camera->GetEmuStates()->IsStateActive(GC2EMU_SPLINE_OVERRIDE, false));
    const QEVector3 at = camera->GetPosition();
    // The camera started behind the hero, so it is led to 500 - 500 = 0 on the path, the same
    // place as in the first case of the side test.
    EXPECT_NEAR(at.x, 0.0f, 15.0f);
    EXPECT_NEAR(at.z, -300.0f, 15.0f);
    o->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
    rig.Frames(1);
    EXPECT_FALSE(camera->GetEmuStates()->IsStateActive(GC2EMU_SPLINE_OVERRIDE, false));
}

TEST_F(CameraOverrideTest, SplineMovesWithItsChunk) {
    // The ascent is forced because the camera is not moved along with the chunk, and its side of
    // the hero should not matter here.
    CameraOverride* o = Make<CameraOverrideSpline>(std::string(kPath) + "bForceAscend = true\n");
    PXT_Message_PropOffsetPos move;
    move.Init(V(0, 100, 4000));
    o->Message(&move);
    // The hero moves by the same offset as the path and so is still at its middle. The place is
    // ahead of him at X 500 + 500 = 1000, at height 0 + 100 and at Z -300 + 4000 = 3700.
    PlaceHero(kAt + V(0, 100, 4000));
    const std::vector<Sent> sent = During([&] { o->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON); });
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NEAR(sent[1].pos.x, 1000.0f, 10.0f);
    EXPECT_NEAR(sent[1].pos.y, 100.0f, 1e-3f);
    EXPECT_NEAR(sent[1].pos.z, 3700.0f, 1e-3f);
}

} // namespace
