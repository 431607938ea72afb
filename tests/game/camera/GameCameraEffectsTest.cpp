// The gameplay camera's effects: the boss stages and the bite, which take the
// camera out to a place of their own and back to where it was, the bite's
// field of view, and the tracked shakes of props near the camera (strength
// by distance, the always flag, the caps, the full list, props whose chunk
// went, the pad's rumble) down to game flow's "CameraShake" property.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "GameCameraFixture.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/QERumble.h"
#include "engine/core/scene/QESceneManager.h"
#include "framework/PXPropEx.h"
#include "game/flow/properties/GameProperties.h"
#include "game/flow/level/GameProps.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/level/Level.h"

namespace {

const float kDefaultFov = 0.9f; // the rig's "fieldOfView"
const float kWideFov = 2.0943952f;

template <class M>
void SendSpeed(GameCameraRig& rig, float speed) {
    M m;
    m.Init(speed);
    rig.Send(&m);
}
typedef void (*SendSpeedFn)(GameCameraRig& rig, float speed);

// Room for three tracked shakes.
const std::string kShakeType = std::string(kGameCameraType) + "trackedShakePropMax = 3\n";

class GameCameraEffects : public ::testing::Test {
protected:
    explicit GameCameraEffects(const std::string& type = kGameCameraType) : rig(type) {}
    void SetUp() override {
        gLogs.clear();
        PXCameraDebug::pLogHook = RecordLog;
        savedFov = Level::fov;
        rig.Start();
        rig.Frames(30);
        rest = Current();
        restPos = cam().GetPosition();
        restRaise = restPos.y - rest.y; // the hero stands at the origin
        gLogs.clear();
    }
    void TearDown() override {
        rig.Deinit();
        PXCameraDebug::pLogHook = nullptr;
        Level::fov = savedFov;
    }
    GameCamera2& cam() { return *rig.camera; }
    PXCameraDelta& delta() { return *rig.camera->GetDelta(); }
    QEVector3 Current() { return delta().GetCurrentDeltaVector(); }
    // Frames until the effect is idle (at most limit), and one more (the
    // camera's first without it); the camera's largest move in one of them
    // goes to *largestStep.
    int FramesUntilIdle(const GameCamera2::DistanceEffect& e, int limit, float* largestStep) {
        int n = 0;
        *largestStep = 0.0f;
        auto frame = [&] {
            const QEVector3 before = cam().GetPosition();
            rig.Frames(1);
            *largestStep = fmaxf(*largestStep, (cam().GetPosition() - before).Magnitude());
        };
        while (e.mode != GameCamera2::EFFECT_IDLE && n < limit) {
            frame();
            n++;
        }
        frame();
        return n;
    }

    GameCameraRig rig;
    QEVector3 rest = {}, restPos = {};
    float restRaise = 0.0f;
    float savedFov = 0.0f;
};

// ------------------------------------------------------------ boss stages and bite

// The four distance effects, as the tests below send them.
struct EffectRow {
    const char* name;
    SendSpeedFn enter;
    int exitId;
    GameCamera2::DistanceEffect GameCamera2::*effect;
    float scale;       // of the distance and height
    float raise;       // added to the height
    float lookAtScale; // of the look-at point's raise
};
const EffectRow kEffects[] = {
    {"bomb drop", &SendSpeed<BombDropEnterMessage>, MSG_GC2_BOMB_DROP_EXIT, &GameCamera2::bombDrop, 2.5f, 0.0f, 1.0f},
    {"final stage", &SendSpeed<FinalStageEnterMessage>, MSG_GC2_FINAL_STAGE_EXIT, &GameCamera2::finalStage, 1.0f,
     500.0f, -1.0f},
    {"hover stage", &SendSpeed<HoverStageEnterMessage>, MSG_GC2_HOVER_STAGE_EXIT, &GameCamera2::hoverStage, 1.0f,
     -1000.0f, 2.0f},
    {"bite", &SendSpeed<BiteEffectEnterMessage>, MSG_GC2_BITE_EFFECT_EXIT, &GameCamera2::biteEffect, 0.6f, 0.0f,
     1.0f},
};

// What ends each effect on its way back: the bomb drop once its distance is
// less than 0.005 beyond the goal, the final stage within 0.005 of it, the
// hover stage once its raise is within 2 above its goal, the bite once its
// view is within 0.005 of the default; nothing else.
bool EndTest(GameCamera2& c, const GameCamera2::DistanceEffect& e) {
    if (&e == &c.bombDrop) {
        return e.start.z - e.goal.z < 0.005f;
    }
    if (&e == &c.finalStage) {
        return fabsf(e.start.z - e.goal.z) < 0.005f;
    }
    if (&e == &c.hoverStage) {
        return e.offset - e.goalOffset <= 2.0f;
    }
    return fabsf(c.GetFieldOfView() - kDefaultFov) < 0.005f;
}

// Each effect takes the camera to its own distance and height (the stages
// move the look-at point too); its Exit brings it back, and once it ends
// the delta is the camera's own again, at the time it had before.
TEST_F(GameCameraEffects, EachEffectGoesToItsPlaceAndEndsOnTheCamerasOwnDelta) {
    for (const EffectRow& r : kEffects) {
        SCOPED_TRACE(r.name);
        const GameCamera2::DistanceEffect& e = cam().*r.effect;
        r.enter(rig, 1.0f);
        rig.Frames(600);
        const float y = rest.y * r.scale + r.raise;
        const float z = rest.z * r.scale;
        EXPECT_EQ(e.mode, GameCamera2::EFFECT_GOING_OUT);
        EXPECT_NEAR(Current().y, y, 1.0f);
        EXPECT_NEAR(Current().z, z, 1.0f);
        EXPECT_NEAR(cam().GetPosition().z, z, 1.0f) << "the camera is there";
        EXPECT_NEAR(cam().GetPosition().y, y + restRaise * r.lookAtScale, 1.0f);
        EXPECT_TRUE(delta().IsCustomDeltaActive());

        rig.Send(r.exitId);
        float largestStep = 0.0f;
        EXPECT_LT(FramesUntilIdle(e, 3000, &largestStep), 3000) << "it ends";
        EXPECT_FALSE(delta().IsCustomDeltaActive());
        EXPECT_TRUE(delta().GetDrag().bEnabled);
        rig.Frames(120);
        EXPECT_NEAR(cam().GetPosition().y, restPos.y, 1.0f);
        EXPECT_NEAR(cam().GetPosition().z, restPos.z, 1.0f);
    }
    EXPECT_TRUE(gLogs.empty());
}

// Frame by frame on the way back, an effect runs exactly while its own end
// test fails: the bite ends on its view alone, with the distance still on
// its way.
TEST_F(GameCameraEffects, EachEffectEndsByItsOwnTestOnly) {
    for (const EffectRow& r : kEffects) {
        SCOPED_TRACE(r.name);
        const GameCamera2::DistanceEffect& e = cam().*r.effect;
        r.enter(rig, 1.0f);
        rig.Frames(600);
        rig.Send(r.exitId);
        int frames = 0;
        for (; frames < 3000; frames++) {
            rig.Frames(1);
            if (e.mode == GameCamera2::EFFECT_IDLE) {
                break;
            }
            ASSERT_FALSE(EndTest(cam(), e)) << "frame " << frames << ": its test holds, yet it runs";
        }
        ASSERT_EQ(e.mode, GameCamera2::EFFECT_IDLE);
        EXPECT_TRUE(EndTest(cam(), e));
        if (&e == &cam().biteEffect) {
            EXPECT_GT(fabsf(e.start.z - e.goal.z), 1.0f) << "the distance is not what ends the bite";
        }
        rig.Frames(120);
    }
}

// On the way back the final stage eases its raise toward the ideal but no
// longer hands it to the delta; the hover stage hands its raise over both
// ways.
TEST_F(GameCameraEffects, TheFinalStagesRaiseIsEasedButNotAppliedOnTheWayBack) {
    SendSpeed<FinalStageEnterMessage>(rig, 1.0f);
    rig.Frames(300);
    rig.Send(MSG_GC2_FINAL_STAGE_EXIT);
    rig.Frames(1);
    const float held = delta().GetCurrentTargetOffset().y;
    const float eased = cam().finalStage.offset;
    rig.Frames(20);
    ASSERT_EQ(cam().finalStage.mode, GameCamera2::EFFECT_COMING_BACK);
    EXPECT_GT(fabsf(cam().finalStage.offset - eased), 1.0f) << "the raise eases";
    EXPECT_NEAR(delta().GetCurrentTargetOffset().y, held, 1e-3f) << "the delta keeps the raise it had";
    cam().ResetCamera();
    rig.Frames(30);

    SendSpeed<HoverStageEnterMessage>(rig, 1.0f);
    rig.Frames(300);
    rig.Send(MSG_GC2_HOVER_STAGE_EXIT);
    rig.Frames(1);
    EXPECT_NEAR(delta().GetCurrentTargetOffset().y, cam().hoverStage.offset, 1e-3f);
}

// Where an effect goes is the ideal delta at the current time: while a
// custom delta of another holds the camera (and has moved the time to where
// its own distance lies), that of the moved time.
TEST_F(GameCameraEffects, TheGoalIsTheIdealAtTheCurrentTime) {
    delta().EnableCustomDelta(true, 3000.0f, 900.0f);
    const QEVector3 ideal = delta().GetIdealDeltaVector();
    ASSERT_GT(fabsf(ideal.z - rest.z), 10.0f) << "the moved time has an ideal of its own";
    SendSpeed<BombDropEnterMessage>(rig, 1.0f);
    EXPECT_FLOAT_EQ(cam().bombDrop.goal.z, 2.5f * ideal.z);
    EXPECT_FLOAT_EQ(cam().bombDrop.goal.y, 2.5f * ideal.y);
    rig.Send(MSG_GC2_BOMB_DROP_EXIT);
    const QEVector3 now = delta().GetIdealDeltaVector();
    EXPECT_FLOAT_EQ(cam().bombDrop.goal.z, now.z) << "and the way back too";
    EXPECT_FLOAT_EQ(cam().bombDrop.goal.y, now.y);
}

// The bite widens the view toward 120 degrees at its speed and narrows it
// back at twice that; the level draws with it every frame, and with the
// default once more when the bite ends.
TEST_F(GameCameraEffects, TheBiteWidensTheViewAndNarrowsItBackTwiceAsFast) {
    SendSpeed<BiteEffectEnterMessage>(rig, 3.0f);
    rig.Frames(1);
    const float k = 3.0f / 60.0f;
    float fov = kDefaultFov + k * (kWideFov - kDefaultFov);
    EXPECT_FLOAT_EQ(cam().GetFieldOfView(), fov);
    EXPECT_EQ(Level::fov, cam().GetFieldOfView());
    rig.Frames(300);
    fov = cam().GetFieldOfView();
    EXPECT_NEAR(fov, kWideFov, 1e-4f);

    rig.Send(MSG_GC2_BITE_EFFECT_EXIT);
    rig.Frames(1);
    EXPECT_FLOAT_EQ(cam().GetFieldOfView(), fov + 2.0f * k * (kDefaultFov - fov));
    EXPECT_EQ(Level::fov, cam().GetFieldOfView());
    float largestStep = 0.0f;
    FramesUntilIdle(cam().biteEffect, 600, &largestStep);
    EXPECT_FALSE(cam().IsBiteEffectActive());
    EXPECT_EQ(cam().GetFieldOfView(), kDefaultFov);
    EXPECT_EQ(Level::fov, kDefaultFov);
}

// Which effects cut which short: the bite and the bomb drop each cancel the
// other on the spot (no easing back), the hover stage cancels the final
// stage, and neither stage starts while the bite runs.
TEST_F(GameCameraEffects, EffectsCancelEachOtherOnTheSpot) {
    struct Row {
        const char* name;
        SendSpeedFn first;
        GameCamera2::DistanceEffect GameCamera2::*firstEffect;
        SendSpeedFn second;
        GameCamera2::DistanceEffect GameCamera2::*secondEffect;
        u8 firstAfter, secondAfter;
    };
    const u8 kIdle = GameCamera2::EFFECT_IDLE, kOut = GameCamera2::EFFECT_GOING_OUT;
    const Row kRows[] = {
        {"bite cancels the bomb drop", &SendSpeed<BombDropEnterMessage>, &GameCamera2::bombDrop,
         &SendSpeed<BiteEffectEnterMessage>, &GameCamera2::biteEffect, kIdle, kOut},
        {"bomb drop cancels the bite", &SendSpeed<BiteEffectEnterMessage>, &GameCamera2::biteEffect,
         &SendSpeed<BombDropEnterMessage>, &GameCamera2::bombDrop, kIdle, kOut},
        {"hover cancels the final stage", &SendSpeed<FinalStageEnterMessage>, &GameCamera2::finalStage,
         &SendSpeed<HoverStageEnterMessage>, &GameCamera2::hoverStage, kIdle, kOut},
        {"no final stage during the bite", &SendSpeed<BiteEffectEnterMessage>, &GameCamera2::biteEffect,
         &SendSpeed<FinalStageEnterMessage>, &GameCamera2::finalStage, kOut, kIdle},
        {"no hover stage during the bite", &SendSpeed<BiteEffectEnterMessage>, &GameCamera2::biteEffect,
         &SendSpeed<HoverStageEnterMessage>, &GameCamera2::hoverStage, kOut, kIdle},
    };
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.name);
        r.first(rig, 1.0f);
        rig.Frames(30);
        r.second(rig, 1.0f);
        rig.Frames(1);
        EXPECT_EQ((cam().*r.firstEffect).mode, r.firstAfter);
        EXPECT_EQ((cam().*r.secondEffect).mode, r.secondAfter);
        EXPECT_TRUE(delta().IsCustomDeltaActive()) << "the running effect holds the camera";
        if (&(cam().*r.firstEffect) == &cam().biteEffect && r.firstAfter == kIdle) {
            EXPECT_EQ(cam().GetFieldOfView(), kDefaultFov) << "the view is the camera's again";
        }
        cam().ResetCamera();
        EXPECT_FALSE(cam().bombDrop.mode || cam().finalStage.mode || cam().hoverStage.mode || cam().biteEffect.mode)
            << "a reset idles every effect";
        rig.Frames(30);
    }
}

// An Exit while the effect is idle says so and changes nothing; an Exit
// while it comes back starts the return again from where the camera is.
TEST_F(GameCameraEffects, AnExitWhileIdleOnlyLogsAndOneWhileComingBackRestarts) {
    const std::pair<int, const char*> kExits[] = {
        {MSG_GC2_BOMB_DROP_EXIT, "Not setting state bombDrop state because the BombDrop is not active"},
        {MSG_GC2_FINAL_STAGE_EXIT, "Not setting state finalStage state because the FinalStage is not active"},
        {MSG_GC2_HOVER_STAGE_EXIT, "Not setting state hoverStage state because the HoverStage is not active"},
        {MSG_GC2_BITE_EFFECT_EXIT, "Not setting state biteEffect state because the BiteEffect is not active"},
    };
    for (const auto& x : kExits) {
        rig.Send(x.first);
        rig.Frames(1);
        EXPECT_EQ(LogCount(x.second), 1) << x.second;
    }
    EXPECT_EQ(gLogs.size(), 4u);
    EXPECT_FALSE(delta().IsCustomDeltaActive());
    EXPECT_FLOAT_EQ(cam().GetPosition().z, restPos.z);

    SendSpeed<BombDropEnterMessage>(rig, 1.0f);
    rig.Frames(300);
    rig.Send(MSG_GC2_BOMB_DROP_EXIT);
    rig.Frames(60);
    rig.Send(MSG_GC2_BOMB_DROP_EXIT);
    EXPECT_EQ(cam().bombDrop.mode, GameCamera2::EFFECT_COMING_BACK);
    EXPECT_EQ(cam().bombDrop.start.z, Current().z);
    EXPECT_EQ(cam().bombDrop.start.y, Current().y);
    EXPECT_EQ(cam().bombDrop.goal.z, delta().GetIdealDeltaVector().z) << "toward the ideal of now";
    EXPECT_EQ(gLogs.size(), 4u);
}

// A cutscene that ends while the bite runs hands the view back at the
// default field of view, and the bite widens it again from there, toward a
// goal taken afresh from the camera's own distance.
TEST_F(GameCameraEffects, ACutsceneRestartsARunningBiteFromTheDefaultView) {
    SendSpeed<BiteEffectEnterMessage>(rig, 1.0f);
    rig.Frames(120);
    ASSERT_GT(cam().GetFieldOfView(), 1.5f);
    rig.Send(MSG_CAMERA_CUTSCENE_ENTER);
    rig.Frames(2);
    rig.Send(MSG_CAMERA_CUTSCENE_EXIT);
    rig.Frames(1);
    EXPECT_TRUE(cam().IsBiteEffectActive());
    EXPECT_FLOAT_EQ(cam().GetFieldOfView(), kDefaultFov + (kWideFov - kDefaultFov) / 60.0f);
    EXPECT_NEAR(cam().biteEffect.goal.z, 0.6f * delta().GetIdealDeltaVector().z, 1.0f) << "the ideal of now";
}

// An override cannot take the delta from the bite or the bomb drop, which
// hold it themselves; the boss's other stages let it, and so does the
// camera once the effect has ended.
TEST_F(GameCameraEffects, AnOverrideCannotTakeTheDeltaFromTheBiteOrTheBombDrop) {
    struct Row {
        const char* name;
        SendSpeedFn enter;
        int exitId;
        GameCamera2::DistanceEffect GameCamera2::*effect;
        bool bRefused;
    };
    const Row kRows[] = {
        {"bite", &SendSpeed<BiteEffectEnterMessage>, MSG_GC2_BITE_EFFECT_EXIT, &GameCamera2::biteEffect, true},
        {"bomb drop", &SendSpeed<BombDropEnterMessage>, MSG_GC2_BOMB_DROP_EXIT, &GameCamera2::bombDrop, true},
        {"final stage", &SendSpeed<FinalStageEnterMessage>, MSG_GC2_FINAL_STAGE_EXIT, &GameCamera2::finalStage,
         false},
    };
    const QEVector3 far = QEVector(0.0f, 900.0f, -3000.0f);
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.name);
        r.enter(rig, 1.0f);
        rig.Frames(60);
        const QEVector3 held = Current();
        EXPECT_EQ(cam().OverrideSetCustomDelta(far), !r.bRefused);
        if (r.bRefused) {
            EXPECT_EQ(Current().y, held.y) << "the effect keeps the delta";
            EXPECT_EQ(Current().z, held.z);
        }
        rig.Send(r.exitId);
        float largestStep = 0.0f;
        FramesUntilIdle(cam().*r.effect, 3000, &largestStep);
        EXPECT_TRUE(cam().OverrideSetCustomDelta(far)) << "after the effect";
        EXPECT_TRUE(delta().IsCustomDeltaActive());
        delta().DisableCustomDelta(false);
        rig.Frames(60);
    }
}

// A speed whose step would pass the goal lands on it: a larger step would
// swing the camera out ever wider.
TEST_F(GameCameraEffects, AHugeSpeedLandsOnTheGoalAndStays) {
    SendSpeed<BombDropEnterMessage>(rig, 1e9f);
    rig.Frames(1);
    EXPECT_FLOAT_EQ(cam().bombDrop.start.z, cam().bombDrop.goal.z);
    EXPECT_NEAR(Current().z, 2.5f * rest.z, 1.0f);
    rig.Frames(10);
    EXPECT_NEAR(Current().z, 2.5f * rest.z, 1.0f) << "and stays";
}

// ------------------------------------------------------------ tracked shakes

class GameCameraTrackedShakes : public GameCameraEffects {
protected:
    GameCameraTrackedShakes() : GameCameraEffects(kShakeType) {}
    void SetUp() override {
        savedHud = gHudServices;
        QERumble_Reset();
        GameCameraEffects::SetUp();
    }
    void TearDown() override {
        GameCameraEffects::TearDown();
        gHudServices = savedHud;
        QERumble_Reset();
    }
    // A prop this far along x from the camera; it shakes from where its
    // matrix says.
    PlacedProp* Prop(float along) {
        props.push_back(std::make_unique<PlacedProp>(restPos + QEVector(along, 0.0f, 0.0f)));
        return props.back().get();
    }
    void Add(QEProp* prop, float range, float strength, bool always, float rumble) {
        AddCameraTrackedShakePropMessage m = {};
        m.Init(prop, range, strength, always, rumble);
        rig.Send(&m);
    }
    template <class M>
    void SendProp(QEProp* prop) {
        M m;
        m.Init(prop);
        rig.Send(&m);
    }
    // One frame; the view's shake in it.
    float Shown() {
        rig.Frames(1);
        return cam().viewOffset.y;
    }
    // One frame; the tracked sum it shows, whatever its sign this frame.
    float Sum() { return 2.0f * fabsf(Shown()); }
    // Until the shake has died away.
    void Calm() { rig.Frames(12); }
    int Listed() { return cam().trackedShakeList.GetSize(); }

    std::vector<std::unique_ptr<PlacedProp>> props;
    HudServices savedHud;
};

// The shake's base flips its sign each frame and shows half: a sum s first
// shows as -s/2. The strength falls off with the squared distance to 0 at
// the range; the pad rumbles with the rumble strength likewise.
TEST_F(GameCameraTrackedShakes, TheStrengthFallsOffWithTheSquaredDistance) {
    struct Row {
        float along;
        float shown;
        float rumble; // 0: none
    };
    const Row kRows[] = {
        {0.0f, -20.0f, 0.8f},   // at the prop: all of it
        {500.0f, -15.0f, 0.6f}, // a quarter of the squared range
        {1000.0f, 0.0f, 0.0f},  // exactly at the range: nothing
        {1001.0f, 0.0f, 0.0f},
    };
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.along);
        PlacedProp* p = Prop(r.along);
        Add(p, 1000.0f, 40.0f, true, 0.8f);
        QERumble_Reset();
        EXPECT_EQ(Shown(), r.shown);
        if (r.rumble > 0.0f) {
            ASSERT_EQ(effectsPlaying, 1);
            EXPECT_FLOAT_EQ(vibrationEffect[0].strength, r.rumble);
            EXPECT_FLOAT_EQ(vibrationEffect[0].pulse, r.rumble);
            EXPECT_FLOAT_EQ(vibrationEffect[0].duration, 0.15f);
            EXPECT_FLOAT_EQ(vibrationEffect[0].frequency, 0.15f * 4.0f);
            EXPECT_EQ(vibrationEffect[0].device, INPUT_PAD0) << "the camera's pad";
        } else {
            EXPECT_EQ(effectsPlaying, 0);
        }
        SendProp<TrackedShakePropRemoveMessage>(p);
        EXPECT_EQ(Listed(), 0);
        Calm();
    }
    // A range of 0 reaches nothing, not even a prop where the camera is.
    Add(Prop(0.0f), 0.0f, 40.0f, true, 0.8f);
    QERumble_Reset();
    EXPECT_EQ(Shown(), 0.0f);
    EXPECT_EQ(effectsPlaying, 0);
}

// Without the always flag a prop shakes only in the update after a 1172,
// and then the shake dies away as any other.
TEST_F(GameCameraTrackedShakes, WithoutAlwaysOnlyTheUpdateAfterATriggerShakes) {
    PlacedProp* p = Prop(0.0f);
    Add(p, 1000.0f, 40.0f, false, 0.0f);
    EXPECT_EQ(Shown(), 0.0f);
    EXPECT_EQ(Shown(), 0.0f);
    SendProp<TrackedShakePropTriggerMessage>(p);
    EXPECT_EQ(Shown(), -20.0f);
    EXPECT_EQ(Shown(), 10.0f) << "not renewed (always would show 20)";
    EXPECT_EQ(Shown(), -5.0f);
    Calm();

    Add(p, 1000.0f, 40.0f, true, 0.0f);
    EXPECT_EQ(Listed(), 1) << "the same prop's entry, refreshed";
    EXPECT_EQ(Shown(), -20.0f);
    EXPECT_EQ(Shown(), 20.0f) << "renewed, keeping the sign the shake has";
}

// Props add up, to at most 100 of shake and 1.0 of rumble; 1171 takes one
// prop away and leaves the others.
TEST_F(GameCameraTrackedShakes, PropsAddUpToTheCapsAndARemovalLeavesTheOthers) {
    PlacedProp* a = Prop(0.0f);
    PlacedProp* b = Prop(0.0f);
    Add(a, 1000.0f, 70.0f, true, 0.7f);
    Add(b, 1000.0f, 70.0f, true, 0.7f);
    EXPECT_EQ(Shown(), -50.0f);
    ASSERT_EQ(effectsPlaying, 1);
    EXPECT_FLOAT_EQ(vibrationEffect[0].strength, 1.0f);

    SendProp<TrackedShakePropRemoveMessage>(a);
    QERumble_Reset();
    EXPECT_EQ(Shown(), 35.0f);
    ASSERT_EQ(effectsPlaying, 1);
    EXPECT_FLOAT_EQ(vibrationEffect[0].strength, 0.7f);

    SendProp<TrackedShakePropRemoveMessage>(b);
    QERumble_Reset();
    EXPECT_EQ(Shown(), -17.5f) << "dying away";
    EXPECT_EQ(effectsPlaying, 0);
    EXPECT_EQ(Listed(), 0);
}

// A full list takes no new prop (and says so in developer builds); a prop
// already listed is still refreshed, and a freed place takes the next one.
TEST_F(GameCameraTrackedShakes, AFullListIgnoresNewPropsAndSaysSo) {
    PlacedProp* p[4] = {Prop(0.0f), Prop(0.0f), Prop(0.0f), Prop(0.0f)};
    for (PlacedProp* q : p) {
        Add(q, 1000.0f, 10.0f, true, 0.0f);
    }
    EXPECT_EQ(LogCount("GameCamera trackedShakeProp list full"), 1);
    EXPECT_EQ(Sum(), 30.0f) << "three of the four";

    Add(p[0], 1000.0f, 30.0f, true, 0.0f);
    EXPECT_EQ(LogCount("GameCamera trackedShakeProp list full"), 1);
    EXPECT_EQ(Sum(), 50.0f);

    SendProp<TrackedShakePropRemoveMessage>(p[1]);
    Add(p[3], 1000.0f, 40.0f, true, 0.0f);
    EXPECT_EQ(Sum(), 80.0f) << "30, 10 and 40";
    EXPECT_EQ(LogCount("GameCamera trackedShakeProp list full"), 1);
}

// A listed prop whose chunk went (its id left the resolver), or of a chunk
// slot that is not ready, is let go without a read: a read of these
// matrices would fault. Its place takes a new prop even before an update.
TEST_F(GameCameraTrackedShakes, APropWhoseChunkWentIsDroppedUnread) {
    QESceneManager::PropResolver_Init();
    PlacedProp* gone = Prop(0.0f);
    PlacedProp* stays = Prop(0.0f);
    PlacedProp* elsewhere = Prop(0.0f);
    gone->id = 41;
    stays->id = 42;
    QESceneManager::PropResolver_Add(gone, "gone");
    QESceneManager::PropResolver_Add(stays, "stays");
    elsewhere->chunkIndex = 3;
    elsewhere->pLocalToWorld = reinterpret_cast<Matrix*>(16);
    Add(gone, 1000.0f, 10.0f, true, 0.0f);
    Add(stays, 1000.0f, 20.0f, true, 0.0f);
    Add(elsewhere, 1000.0f, 40.0f, true, 0.0f);
    EXPECT_EQ(Shown(), -15.0f);
    EXPECT_EQ(Listed(), 2);

    QESceneManager::PropResolver_Remove(gone);
    gone->pLocalToWorld = reinterpret_cast<Matrix*>(16);
    Add(Prop(0.0f), 1000.0f, 30.0f, true, 0.0f);
    Add(Prop(0.0f), 1000.0f, 50.0f, true, 0.0f);
    EXPECT_EQ(LogCount("GameCamera trackedShakeProp list full"), 0) << "the gone prop's place was free";
    SendProp<TrackedShakePropTriggerMessage>(gone);
    SendProp<TrackedShakePropRemoveMessage>(gone);
    EXPECT_EQ(Sum(), 100.0f) << "20, 30 and 50";
    EXPECT_EQ(Listed(), 3);
    QESceneManager::PropResolver_Deinit();
}

// While the view is not the player's (the debug camera), the effects are
// switched off or the message box is open, nothing shakes anew and the
// pad's rumble stops.
TEST_F(GameCameraTrackedShakes, NothingShakesOrRumblesWhileTheViewIsHeldUp) {
    struct Row {
        const char* name;
        void (*hold)(GameCameraRig& rig, bool on);
        float shown; // in the held frame after a shake of -20
    };
    const Row kRows[] = {
        {"effects off",
         [](GameCameraRig& rig, bool on) { rig.Send(on ? MSG_CAMERA_EFFECTS_DISABLE : MSG_CAMERA_EFFECTS_ENABLE); },
         0.0f},
        {"message box",
         [](GameCameraRig&, bool on) {
             gHudServices.ControlTextBoxIsActive = nullptr;
             if (on) {
                 gHudServices.ControlTextBoxIsActive = [] { return true; };
             }
         },
         10.0f},
        // Last: the camera may stand elsewhere once it is back. Its entry
        // clears the shake.
        {"debug camera",
         [](GameCameraRig& rig, bool on) {
             rig.Send(on ? (int)MSG_CAMERA_DEBUG_ENTER : (int)MSG_GC2_DEBUG_CAMERA_EXIT);
         },
         0.0f},
    };
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.name);
        PlacedProp* p = Prop(0.0f);
        Add(p, 1000.0f, 40.0f, true, 0.5f);
        QERumble_Reset();
        EXPECT_EQ(Shown(), -20.0f);
        EXPECT_EQ(effectsPlaying, 1);
        r.hold(rig, true);
        EXPECT_EQ(Shown(), r.shown);
        EXPECT_EQ(effectsPlaying, 0) << "the rumble stopped";
        r.hold(rig, false);
        SendProp<TrackedShakePropRemoveMessage>(p);
        Calm();
    }
}

// Game flow's "CameraShake" property starts (1170) and ends (1171) a tracked
// shake of the game's camera about its prop.
TEST_F(GameCameraTrackedShakes, TheCameraShakePropertyStartsAndEndsATrackedShake) {
    Vo2Properties_RegisterAll();
    ASSERT_EQ(gb.pCamera, &cam());
    CompiledIni ini("[prop_test]\n*CameraShake = quake {\n  range = 800\n  shake = 30\n  vibrate = 0.5\n}\n");
    PXPropExDescriptor* d = (PXPropExDescriptor*)PXPropExRow::CreateDescriptor();
    d->Init();
    d->ParseGMSection(&ini.ini, ini->GetFirstLine());
    d->CreateGeometry();
    d->LoadDone();
    PXPropEx* p = (PXPropEx*)PXPropExRow::CreateProp(d);
    p->pDescriptor = d;
    p->Init();
    p->CreateGeometry();
    p->LoadDone();
    p->OnPropSwapIn();
    p->Resolve();
    ASSERT_NE(p->pLocalToWorld, nullptr);
    p->pLocalToWorld->SetTranslation(restPos + QEVector(400.0f, 0.0f, 0.0f));
    auto command = [&](const char* name) {
        PropertyContextHelper context(p);
        PXProperty* q = d->propertySet.Find("quake");
        ASSERT_NE(q, nullptr);
        q->Command(q->ResolveCommand(name));
    };

    command("start");
    QERumble_Reset();
    EXPECT_EQ(Shown(), -11.25f) << "30 x (1 - 400^2 / 800^2), halved";
    ASSERT_EQ(effectsPlaying, 1);
    EXPECT_FLOAT_EQ(vibrationEffect[0].strength, 0.375f);
    command("end");
    EXPECT_EQ(Listed(), 0);
    EXPECT_EQ(Shown(), 5.625f) << "dying away";

    p->Deinit();
    p->~PXPropEx();
    ::operator delete(p, __FILE__, __LINE__);
    d->Deinit();
    delete d;
}

} // namespace
