// The gameplay camera's direction and framing overlays (held and smoothed
// directions, glide, launch, smooth behind the hero, climb, pitch offset,
// the climbed tree) and the spline and volume overrides, on a camera
// without a collision world.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "GameCameraFixture.h"
#include "engine/core/math/QETrig.h"
#include "game/camera/GameCamera2.h"
#include "game/flow/records/GameData.h"

namespace {

// Runs a gameplay camera frame by frame through its overlay states and checks the yaw, pitch and
// position that come out. A test starts the camera behind a hero at a known place, sends the
// messages that switch an overlay on or feed it, runs frames and compares the result with a step
// it works out itself. A direction to smooth to or a sent override position counts for one frame,
// so it is sent again to keep its effect. The second fixture extends the first and puts both
// overrides through shared checks from one table.
CameraData* Settings() { return GameData::GetInstance()->GetCameraData(); }

// Away from the origin, which is where the camera last saw a stick or a
// distance change (either would hold the overlays back).
const QEVector3 kHeroAt = {500.0f, 0.0f, -300.0f, 0.0f};

class GameCameraOverlayStates : public GameCameraOverlayTest {
protected:
    // Loops over cases call Start again, so that a case begins from a reset camera and not from
    // the pose the one before it left.
    void SetUp() override { Start(); }
    // The camera reset behind the hero, who stands at kHeroAt facing -Z.
    void Start(const std::string& type = kGameCameraType) { StartAt(kHeroAt, type); }
    void TurnHero(float yaw) { rig->SetHero(rig->hero.GetPos(), yaw); }
    // Reads the facing from the camera's own hero data and not from the rig, so after TurnHero a
    // frame has to run before this shows the new yaw.
    float BehindHeroYaw() { return Yaw(cam().GetHeroData()->GetDir()); }
};

// ---------------------------------------------------------------- directions

TEST_F(GameCameraOverlayStates, HoldCurrentDirectionKeepsTheBearingWhileTheHeroWalksSideways) {
    // The chase run is the control: the same walk must turn an ordinary camera by more than 0.3
    // radians, or the unchanged bearing of the held run would prove nothing.
    for (bool bHold : {false, true}) {
        SCOPED_TRACE(bHold ? "held" : "chase");
        Start();
        if (bHold) {
            Send(MSG_GC2_HOLD_CURRENT_DIRECTION_ON);
            Frames();
        }
        const float yaw = cam().GetYaw();
        for (int i = 0; i < 20; i++) {
            rig->MoveHero(V(20.0f, 0.0f, 0.0f));
            Frames();
        }
        if (bHold) {
            EXPECT_NEAR(Turn(yaw, cam().GetYaw()), 0.0f, 1e-4f);
        } else {
            EXPECT_GT(fabsf(Turn(yaw, cam().GetYaw())), 0.3f) << "a chase camera turns after the hero";
        }
    }
}

TEST_F(GameCameraOverlayStates, HoldGivenDirectionLooksTheGivenWayAndTakesEachFramesChange) {
    HoldGivenDirectionMessage on;
    // The direction also slopes down by 0.2, but the checks compare bearings, which is why the
    // expected yaw can come from the flat vector.
    on.Init(MSG_GC2_HOLD_GIVEN_DIRECTION_ON, V(1.0f, -0.2f, 0.0f));
    Send(&on);
    Frames();
    EXPECT_TRUE(Active(GC2EMU_HOLD_GIVEN_DIRECTION));
    EXPECT_NEAR(Turn(Yaw(V(1.0f, 0.0f, 0.0f)), cam().GetYaw()), 0.0f, 1e-4f) << "at once, on its first frame";
    // Held while the hero walks away.
    for (int i = 0; i < 10; i++) {
        rig->MoveHero(V(0.0f, 0.0f, -30.0f));
        Frames();
    }
    EXPECT_NEAR(Turn(Yaw(V(1.0f, 0.0f, 0.0f)), cam().GetYaw()), 0.0f, 1e-4f);

    HoldGivenDirectionMessage change;
    change.Init(MSG_GC2_HOLD_GIVEN_DIRECTION_UPDATE, V(0.0f, 0.0f, 1.0f));
    Send(&change);
    Frames();
    EXPECT_NEAR(Turn(Yaw(V(0.0f, 0.0f, 1.0f)), cam().GetYaw()), 0.0f, 1e-4f) << "1080 for its frame";
    rig->MoveHero(V(40.0f, 0.0f, 0.0f));
    Frames(5);
    EXPECT_NEAR(Turn(Yaw(V(0.0f, 0.0f, 1.0f)), cam().GetYaw()), 0.0f, 1e-4f) << "and held after it";
}

TEST_F(GameCameraOverlayStates, SmoothToDirectionTurnsOnlyInFramesWithADirection) {
    Send(MSG_GC2_SMOOTH_TO_DIRECTION_ON);
    Frames();
    const QEVector3 goalDir = V(1.0f, 0.0f, 0.0f);
    const float goal = Yaw(goalDir);
    // Two half steps of 0.5 x 4 x dt of what is left.
    const float keep = (1.0f - 2.0f * Dt()) * (1.0f - 2.0f * Dt());
    // The rest is measured after each frame and the next frame predicted from it, so small errors
    // do not add up. At 60 frames a second keep is (1 - 2/60) squared, about 0.934: a quarter turn
    // of 1.571 shrinks to 1.468.
    float left = Turn(cam().GetYaw(), goal);
    ASSERT_GT(fabsf(left), 1.0f);
    for (int i = 0; i < 10; i++) {
        SmoothCameraToDirectionUpdateDataMessage m;
        m.Init(goalDir);
        Send(&m);
        Frames();
        const float now = Turn(cam().GetYaw(), goal);
        EXPECT_NEAR(now, left * keep, 2e-4f) << i;
        left = now;
    }
    const float yaw = cam().GetYaw();
    Frames(10);
    EXPECT_NEAR(Turn(yaw, cam().GetYaw()), 0.0f, 1e-5f) << "no direction, no turn";
}

// ---------------------------------------------------------------- glide, launch, pitch

TEST_F(GameCameraOverlayStates, GlideWaitsAFifthOfASecondThenTiltsTo45AndSwingsBehindAnAlignedHero) {
    // The dot product is the cosine of the angle between hero and camera: cos 0.5 is 0.88, above
    // the limit, and cos 1.2 is 0.36, below it.
    struct Case {
        float heroYaw;
        bool bSwings; // the camera already looks the hero's way (dot > 0.7)
    } cases[] = {{0.5f, true}, {1.2f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heroYaw);
        Start();
        const float yaw = cam().GetYaw();
        TurnHero(c.heroYaw);
        Send(MSG_GC2_GLIDE_ON);
        // 11 frames are 0.183 s and the two after them make 0.217 s, so the checks stand on either
        // side of the 0.2 s wait without relying on the exact frame in which it ends.
        Frames(11);
        EXPECT_EQ(delta().GetDynamicPitch(), 0.0f) << "still waiting";
        EXPECT_NEAR(Turn(yaw, cam().GetYaw()), 0.0f, 1e-5f);
        Frames(2);
        EXPECT_FLOAT_EQ(delta().GetDynamicPitch(), 0.25f * QE_PI);
        Frames(240);
        EXPECT_NEAR(delta().GetCurrentPitch(), 0.25f * QE_PI, 0.01f);
        if (c.bSwings) {
            EXPECT_NEAR(Turn(cam().GetYaw(), BehindHeroYaw()), 0.0f, 0.01f);
        } else {
            EXPECT_NEAR(Turn(yaw, cam().GetYaw()), 0.0f, 1e-5f);
        }
        Send(MSG_GC2_GLIDE_OFF);
        Frames(180);
        EXPECT_NEAR(delta().GetCurrentPitch(), delta().GetIdealPitch(), 0.01f) << "back to the ideal pitch";
    }
}

TEST_F(GameCameraOverlayStates, LaunchAndPitchOffsetHoldTheirPitchAgainstAReturnToTheIdeal) {
    // Read once before the loop, since Start puts hero and camera back in the same pose and the
    // ideal pitch is then the same for each case.
    const float ideal = delta().GetIdealPitch();
    struct Case {
        const char* name;
        int on, off;
        bool bValue;
        float pitch; // relative to the ideal unless absolute
        bool bAbsolute;
    } cases[] = {
        {"launch", MSG_GC2_LAUNCH_ON, MSG_GC2_LAUNCH_OFF, false, 0.25f * QE_PI, true},
        {"pitch offset", MSG_GC2_PITCH_OFFSET_ON, MSG_GC2_PITCH_OFFSET_OFF, true, 0.3f, false},
        {"pitch offset without a value", MSG_GC2_PITCH_OFFSET_ON, MSG_GC2_PITCH_OFFSET_OFF, false, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        // Launch goes to 45 degrees whatever the ideal is, the offset to the ideal plus 0.3, and
        // an offset switched on without a value to the ideal itself.
        const float goal = c.bAbsolute ? c.pitch : ideal + c.pitch;
        if (c.bValue) {
            CameraPitchOffsetMessage m;
            m.Init(c.pitch);
            Send(&m);
        } else {
            Send(c.on);
        }
        Frames(120);
        EXPECT_NEAR(delta().GetCurrentPitch(), goal, 0.01f);
        // Another overlay ending hands the delta back to the ideal pitch.
        delta().UseIdealSpline(5.0f);
        Frames();
        // Tracking the ideal is fine with a dynamic pitch of 0, as in the case without a value.
        // With a pitch to hold, the overlay must have ended the tracking within this one frame.
        EXPECT_FALSE(delta().IsTrackingIdeal() && delta().GetDynamicPitch() != 0.0f) << "taken back";
        Frames(60);
        EXPECT_NEAR(delta().GetCurrentPitch(), goal, 0.01f);
        Send(c.off);
        Frames(180);
        EXPECT_NEAR(delta().GetCurrentPitch(), ideal, 0.01f) << "the ideal after the exit";
    }
}

TEST_F(GameCameraOverlayStates, SmoothBehindHeroSwingsBehindUnlessTheSplineOverrideIsOn) {
    for (bool bOverride : {false, true}) {
        SCOPED_TRACE(bOverride ? "spline override on" : "alone");
        Start();
        if (bOverride) {
            // The override is switched on but gets no position, so what stops the swing is that it
            // is active, not a move it makes.
            Send(MSG_GC2_SPLINE_OVERRIDE_ON);
            Frames();
        }
        TurnHero(1.0f);
        Send(MSG_GC2_SMOOTH_BEHIND_HERO_ON);
        Frames();
        // Rate 7 in two half steps of 3.5 x dt. At 60 frames a second keep is about 0.887, so 1
        // radian is down to 0.887 after a frame and 0.786 after two.
        const float keep = (1.0f - 3.5f * Dt()) * (1.0f - 3.5f * Dt());
        float left = Turn(cam().GetYaw(), BehindHeroYaw());
        ASSERT_GT(fabsf(left), 0.5f);
        for (int i = 0; i < 5; i++) {
            Frames();
            const float now = Turn(cam().GetYaw(), BehindHeroYaw());
            EXPECT_NEAR(now, bOverride ? left : left * keep, 2e-4f) << i;
            left = now;
        }
    }
}

// ---------------------------------------------------------------- climb

TEST_F(GameCameraOverlayStates, ClimbTiltsAgainstTheHerosClimbAndStopsTheDrag) {
    Send(MSG_GC2_CLIMB_ON);
    Frames();
    EXPECT_FALSE(delta().GetDrag().bEnabled);
    // 300 units a second tilts half of pi a second.
    const float step = 0.5f * QE_PI * Dt();
    // Rising 5 a frame is 300 a second and tilts by a whole step, -0.026 radians. Standing still
    // leaves the pitch alone. Sinking 2.5 a frame is 150 a second and tilts back by half a step,
    // 0.013.
    struct Leg {
        float rise; // per frame
        float pitchStep;
    } legs[] = {{5.0f, -step}, {0.0f, 0.0f}, {-2.5f, 0.5f * step}};
    for (const Leg& l : legs) {
        SCOPED_TRACE(l.rise);
        for (int i = 0; i < 5; i++) {
            const float pitch = cam().GetPitch();
            rig->MoveHero(V(0.0f, l.rise, 0.0f));
            Frames();
            EXPECT_NEAR(delta().GetCurrentPitch(), pitch + l.pitchStep, 1e-3f) << i;
        }
    }
    // A long climb stops 45 degrees short of straight down.
    for (int i = 0; i < 120; i++) {
        // 10 units a frame ask for two steps, about 0.052 radians. Without a limit 120 frames
        // would add up to a full turn, so the limit is met well before the loop ends.
        rig->MoveHero(V(0.0f, 10.0f, 0.0f));
        Frames();
    }
    EXPECT_NEAR(delta().GetCurrentPitch(), -0.25f * QE_PI, 1e-3f);

    Send(MSG_GC2_CLIMB_OFF);
    Frames();
    EXPECT_TRUE(delta().GetDrag().bEnabled);
}

TEST_F(GameCameraOverlayStates, ClimbLeavesTheCameraToThePlayerAndToAFrameWithoutTime) {
    Send(MSG_GC2_CLIMB_ON);
    Frames();
    const float pitch = delta().GetCurrentPitch();
    // Set directly in place of a stick input. The next five frames rise 25 units in all, which
    // would tilt the camera by about 0.131 radians if the overlay acted on them.
    cam().bPlayerRotated = 1;
    for (int i = 0; i < 5; i++) {
        rig->MoveHero(V(0.0f, 5.0f, 0.0f));
        Frames();
    }
    EXPECT_NEAR(delta().GetCurrentPitch(), pitch, 1e-5f) << "the player rotated the camera";
    // The climb while it was held back does not come all at once.
    cam().bPlayerRotated = 0;
    // The hero stands still in this frame. An overlay that still measured from the height where
    // the hold began would turn the 25 units into one large tilt here.
    Frames();
    EXPECT_NEAR(delta().GetCurrentPitch(), pitch, 1e-5f);

    // The tilt depends on the climb's speed, rise over time, and a plain division by 0 would spoil
    // the pitch and then the position. The frame time stays 0 afterwards, so this part comes last.
    rig->frameTime = 0.0f;
    rig->MoveHero(V(0.0f, 5.0f, 0.0f));
    Frames();
    EXPECT_TRUE(std::isfinite(delta().GetCurrentPitch()));
    EXPECT_TRUE(std::isfinite(cam().GetPosition().y));
    EXPECT_NEAR(delta().GetCurrentPitch(), pitch, 1e-5f);
}

// ---------------------------------------------------------------- climbed tree

TEST_F(GameCameraOverlayStates, TheClimbedTreeOrbitsAtItsDistanceAndPutsBackTimeAndAutoCentre) {
    for (bool bAutoCentre : {true, false}) {
        SCOPED_TRACE(bAutoCentre ? "auto-centre on" : "auto-centre off");
        Start();
        // The state switches the auto-centre off, and leaving it has to bring back the earlier
        // value. With only the "on" case, an exit that simply switched it on would pass too.
        Settings()->SetEnableAutoCenter(bAutoCentre);
        // This is the time the exit has to return to. It must be set before the activation,
        // because the state then locks the time at the one for a distance of 500.
        delta().SetTime(0.2f, 0.0f);
        const QEVector3 centre = kHeroAt + V(-100.0f, 0.0f, 0.0f);
        ClimbTreeOverrideMessage on;
        on.Init(centre);
        Send(&on);
        Frames();
        EXPECT_FLOAT_EQ(delta().GetTime(), delta().GetTimeAtZDelta(500.0f));
        EXPECT_NEAR(delta().GetCurrentZDelta() - delta().GetZDrag(), 500.0f, 1.0f);
        EXPECT_NEAR(Turn(Yaw(V(1.0f, 0.0f, 0.0f)), cam().GetYaw()), 0.0f, 1e-3f) << "looking out past the hero";
        EXPECT_FALSE(Settings()->bAutoCenter);
        delta().SetTime(0.0f, 0.0f);
        EXPECT_FLOAT_EQ(delta().GetTime(), delta().GetTimeAtZDelta(500.0f)) << "locked";

        // The hero climbs round the trunk: the camera follows at rate 6.
        rig->SetHero(centre + V(0.0f, 50.0f, -100.0f), 0.0f);
        const float goal = Yaw(V(0.0f, 0.0f, -1.0f));
        Frames();
        const float k = 3.0f * Dt();
        // A quarter turn is due. At 60 frames a second k is 0.05, so one frame may leave 0.9025 of
        // it, about 81 degrees, plus a slack of 0.02 radians.
        EXPECT_LT(fabsf(Turn(cam().GetYaw(), goal)), 0.5f * QE_PI * (1.0f - k) * (1.0f - k) + 0.02f);
        Frames(120);
        EXPECT_NEAR(Turn(cam().GetYaw(), goal), 0.0f, 1e-3f);

        Send(MSG_GC2_CLIMB_TREE_OFF);
        Frames();
        EXPECT_EQ(Settings()->bAutoCenter, bAutoCentre ? 1 : 0);
        EXPECT_FLOAT_EQ(delta().GetTargetTime(), 0.2f);
        EXPECT_GT(delta().GetTime(), 0.2f) << "on its way back at half a unit a second";
        // Two seconds at half a unit a second cover a whole unit of time, enough for the way back
        // from the tree's time to 0.2.
        Frames(120);
        EXPECT_FLOAT_EQ(delta().GetTime(), 0.2f);
    }
}

TEST_F(GameCameraOverlayStates, AResetDuringTheClimbedTreePutsTheAutoCentreBack) {
    Settings()->SetEnableAutoCenter(true);
    ClimbTreeOverrideMessage on;
    on.Init(kHeroAt + V(0.0f, 0.0f, 100.0f));
    Send(&on);
    Frames();
    ASSERT_FALSE(Settings()->bAutoCenter);
    // No frame runs between this and the checks: the reset itself has to leave the state and undo
    // what it changed before it returns.
    cam().ResetCamera();
    EXPECT_FALSE(Active(GC2EMU_CLIMB_TREE_OVERRIDE));
    EXPECT_TRUE(Settings()->bAutoCenter);
    delta().SetTime(0.6f, 0.0f);
    EXPECT_FLOAT_EQ(delta().GetTime(), 0.6f) << "the time is free again";
}

// ---------------------------------------------------------------- overrides

struct OverrideKind {
    const char* name;
    int on, update, off;
    u32 bit;
    // The spline override alone switches the two user flags, sets bSplineOverrideActive and spares
    // a wall slide's custom delta. Tests branch on this where the two kinds differ.
    bool bSpline;
};
// Each GameCameraOverrides test loops over this table, so behaviour that only one of the two has
// must be told apart by bSpline.
const OverrideKind kOverrides[] = {
    {"spline", MSG_GC2_SPLINE_OVERRIDE_ON, MSG_GC2_SPLINE_OVERRIDE_UPDATE, MSG_GC2_SPLINE_OVERRIDE_OFF,
     GC2EMU_SPLINE_OVERRIDE, true},
    {"volume", MSG_GC2_VOLUME_OVERRIDE_ON, MSG_GC2_VOLUME_OVERRIDE_UPDATE, MSG_GC2_VOLUME_OVERRIDE_OFF,
     GC2EMU_VOLUME_OVERRIDE, false},
};

class GameCameraOverrides : public GameCameraOverlayStates {
protected:
    // With snap, the first position sent afterwards is a teleport. Speed scales a spring of 20, so
    // 0.5 gives spring 10.
    void Enter(const OverrideKind& k, bool snap, float speed) {
        OverrideEnterMessage m;
        m.Init(k.on, snap, speed);
        Send(&m);
    }
    // The same class serves both overrides (the ids differ).
    void SendPos(const OverrideKind& k, const QEVector3& pos) {
        PXDataMessage<QEVector3, 0> m;
        m.Init(pos);
        m.id = k.update;
        Send(&m);
    }
    void Exit(const OverrideKind& k, bool snap) {
        PXDataMessage<bool, 0> m;
        m.Init(snap);
        m.id = k.off;
        Send(&m);
    }
    void ExpectAt(const QEVector3& pos, float tolerance = 1.0f) {
        const QEVector3 at = cam().GetPosition();
        EXPECT_NEAR(at.x, pos.x, tolerance);
        EXPECT_NEAR(at.y, pos.y, tolerance);
        EXPECT_NEAR(at.z, pos.z, tolerance);
    }
    float DistanceTo(const QEVector3& pos) { return (cam().GetPosition() - pos).Magnitude(); }
};

TEST_F(GameCameraOverrides, ASnappingEnterTeleportsToTheFirstPositionWhateverHoldsTheCamera) {
    for (const OverrideKind& k : kOverrides) {
        SCOPED_TRACE(k.name);
        Start();
        // The hero at the origin, where the last stick use and the last
        // distance change were: the player rotated and adjusted the camera.
        rig->SetHero(V(0.0f, 0.0f, 0.0f), 0.0f);
        cam().ResetCamera();
        Frames();
        // These prove that the player's hold is in force. Without them the teleport below would
        // not show that a snap gets past it.
        ASSERT_TRUE(cam().PlayerRotatedCamera());
        ASSERT_TRUE(cam().PlayerAdjustedDeltaTime());
        const QEVector3 first = V(300.0f, 150.0f, 200.0f);
        Enter(k, true, 1.0f);
        SendPos(k, first);
        Frames();
        ExpectAt(first);
        // The snap was for that update only.
        SendPos(k, V(-300.0f, 150.0f, 200.0f));
        // The second position is 600 units away in X. With the snap spent and the hold still on,
        // the camera does not even start toward it.
        Frames();
        ExpectAt(first);
    }
}

TEST_F(GameCameraOverrides, TheCameraFollowsTheSentPositionOnASpring) {
    for (const OverrideKind& k : kOverrides) {
        SCOPED_TRACE(k.name);
        Start();
        const QEVector3 goal = kHeroAt + V(200.0f, 120.0f, 150.0f);
        // Carried from frame to frame, as a spring needs its speed as well as its place. Zero fits
        // an override that has just begun from a standing camera.
        QEVector3 velocity = {};
        Enter(k, false, 0.5f);
        for (int i = 0; i < 20; i++) {
            // Each frame's step from where the camera stands, at spring 20 x 0.5.
            const QEVector3 expected = Tools_SmoothCD(cam().GetPosition(), goal, &velocity, 10.0f, Dt());
            SendPos(k, goal);
            Frames();
            ExpectAt(expected, 1.0f);
        }
        EXPECT_GT(DistanceTo(goal), 5.0f) << "not there yet at spring 10";
        // A frame without a position holds the camera where the override put it.
        const QEVector3 held = cam().GetPosition();
        Frames(3);
        ExpectAt(held, 1.0f);
        // The player's hand holds it back.
        cam().bPlayerRotated = 1;
        SendPos(k, goal);
        Frames();
        ExpectAt(held, 1.0f);
        cam().bPlayerRotated = 0;
        // The position is sent in each frame, because a frame without one only holds the camera
        // where it is. Two seconds at spring 10 leave next to nothing of the way.
        for (int i = 0; i < 120; i++) {
            SendPos(k, goal);
            Frames();
        }
        ExpectAt(goal, 2.0f);
        EXPECT_EQ(cam().bSplineOverrideActive, k.bSpline ? 1 : 0);
    }
}

TEST_F(GameCameraOverrides, ABlockedViewJumpsToAClearSentPosition) {
    for (const OverrideKind& k : kOverrides) {
        for (bool bBlocked : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (bBlocked ? " blocked" : " clear"));
            Start();
            Enter(k, false, 0.5f);
            Frames();
            const QEVector3 goal = kHeroAt + V(-200.0f, 100.0f, 200.0f);
            // Set by hand, as there is no collision world to block the view. 0.25 and 0.35 lie on
            // either side of the time after which the override jumps instead of using its spring.
            cam().viewBlockedTime = bBlocked ? 0.35f : 0.25f;
            SendPos(k, goal);
            Frames();
            if (bBlocked) {
                ExpectAt(goal);
            } else {
                EXPECT_GT(DistanceTo(goal), 50.0f);
            }
        }
    }
}

TEST_F(GameCameraOverrides, OnlyTheSplineOverrideSwitchesVisibleTargetAndSnapToSafety) {
    const u32 flags = PXCAMUSER_VISIBLE_TARGET | PXCAMUSER_SNAP_TO_SAFETY;
    for (const OverrideKind& k : kOverrides) {
        SCOPED_TRACE(k.name);
        Start();
        // Both flags must be on at the start, or finding them off later would say nothing about
        // the override.
        ASSERT_EQ(cam().activeUserFlags & flags, flags);
        Enter(k, false, 1.0f);
        Frames();
        EXPECT_EQ(cam().activeUserFlags & flags, k.bSpline ? 0u : flags);
        EXPECT_EQ(cam().bSplineOverrideActive, k.bSpline ? 1 : 0);
        // Switched back on by another state, off again with the next position.
        cam().activeUserFlags |= flags;
        SendPos(k, kHeroAt + V(0.0f, 100.0f, 300.0f));
        Frames();
        EXPECT_EQ(cam().activeUserFlags & flags, k.bSpline ? 0u : flags);
        Exit(k, false);
        Frames();
        EXPECT_EQ(cam().activeUserFlags & flags, flags);
        EXPECT_EQ(cam().bSplineOverrideActive, 0);
    }
}

TEST_F(GameCameraOverrides, TheExitReturnsSmoothlyOrSnapsBack) {
    for (const OverrideKind& k : kOverrides) {
        for (bool bSnap : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (bSnap ? " snapped" : " smooth"));
            Start();
            // The exit has to come back to this time: at once when it snaps, and as a target to
            // travel to when it does not.
            delta().SetTime(0.3f, 0.0f);
            Enter(k, false, 1.0f);
            for (int i = 0; i < 60; i++) {
                SendPos(k, kHeroAt + V(250.0f, 200.0f, 300.0f));
                Frames();
            }
            ASSERT_TRUE(delta().IsCustomDeltaActive());
            Exit(k, bSnap);
            Frames();
            EXPECT_FALSE(Active(k.bit));
            if (bSnap) {
                EXPECT_FALSE(delta().IsCustomDeltaActive());
                EXPECT_FLOAT_EQ(delta().GetTime(), 0.3f);
            } else {
                EXPECT_TRUE(delta().IsReturningFromCustomDelta());
                EXPECT_FLOAT_EQ(delta().GetTargetTime(), 0.3f);
            }
            Frames(180);
            EXPECT_FALSE(delta().IsCustomDeltaActive());
            EXPECT_NEAR(delta().GetCurrentPitch(), delta().GetIdealPitch(), 0.01f);
        }
    }
}

TEST_F(GameCameraOverrides, AWallSlidesCustomDeltaOutlivesOnlyTheSplineOverride) {
    for (const OverrideKind& k : kOverrides) {
        SCOPED_TRACE(k.name);
        Start();
        Enter(k, false, 1.0f);
        SendPos(k, kHeroAt + V(100.0f, 150.0f, 250.0f));
        Frames();
        // Set by hand to stand for a wall slide that shares the custom delta. A snapping exit
        // would otherwise end the delta at once, so its survival shows that the spline override
        // heeds the bit.
        cam().statusBits2 |= GC2STATUS2_WALL_SLIDE_CUSTOM_DELTA;
        Exit(k, true);
        Frames();
        EXPECT_EQ(delta().IsCustomDeltaActive(), k.bSpline) << "the slide ends it, not the override";
    }
}

TEST_F(GameCameraOverrides, AnExitDuringAResetLeavesTheCustomDeltaAlone) {
    for (const OverrideKind& k : kOverrides) {
        SCOPED_TRACE(k.name);
        Start();
        Enter(k, false, 1.0f);
        SendPos(k, kHeroAt + V(100.0f, 150.0f, 250.0f));
        Frames();
        ASSERT_TRUE(delta().IsCustomDeltaActive());
        // The reset also runs the override's exit. A smooth exit that started its usual return
        // here would leave a custom delta active on a camera that has just been reset.
        cam().ResetCamera();
        EXPECT_FALSE(Active(k.bit));
        EXPECT_FALSE(delta().IsCustomDeltaActive()) << "no new custom delta to return from";
        EXPECT_EQ(cam().bSplineOverrideActive, 0);
    }
}

} // namespace
