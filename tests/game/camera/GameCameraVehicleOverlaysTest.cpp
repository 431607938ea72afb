// The overlay states of rides and vehicles on a gameplay camera: the
// helicopter's fixed view, the jet mech's glide and bomb drop, the mech's
// aim, the land vehicle's trail and reverse filter, the aircraft's turn, and
// how they meet the overrides in the overlay machine.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CameraWorld.h"
#include "GameCameraFixture.h"
#include "engine/core/math/QETrig.h"
#include "framework/PXMath.h"
#include "game/camera/GameCamera2.h"

namespace {

// Away from the origin, where the camera last saw a stick or a distance
// change (either would hold the overlays back).
const QEVector3 kHeroAt = {500.0f, 0.0f, -300.0f, 0.0f};
const float kDegree = QE_PI / 180.0f;
// The two flags the helicopter takes away while it is on. Masking with them keeps the camera's
// other user flags out of the comparisons.
const u32 kSwingAndSnap = PXCAMUSER_VISIBLE_TARGET | PXCAMUSER_SNAP_TO_SAFETY;

// The senders below wrap the messages that carry data. An aim or the jet's flags are sent again
// for each frame that should see them, while a state switched on stays on until its Off message or
// a reset.
class GameCameraVehicleOverlays : public GameCameraOverlayTest {
protected:
    void SetUp() override { Start(); }
    // The camera reset behind the hero, who stands at kHeroAt facing -Z.
    void Start(bool inAir = false) { StartAt(kHeroAt, kGameCameraType, inAir); }
    bool Updating(u32 bit) { return cam().GetEmuStates()->IsStateActive(bit, true); }
    // Only the facing changes. The air flag is passed on because the jet takes a hero on the
    // ground as landed, so a turn that lost it would end the glide.
    void TurnHero(float yaw) { rig->SetHero(rig->hero.GetPos(), yaw, rig->hero.bInAir != 0); }
    void SetInAir(bool inAir) { rig->hero.bInAir = inAir ? 1 : 0; }
    // The yaw the hero faces (its data as the next frame sends it).
    float HeroYaw() { return Yaw(-*rig->hero.matrix.ZAxis3()); }
    // The camera's trail behind the hero: 0 straight behind.
    float Trail() { return Turn(HeroYaw(), cam().GetYaw()); }

    void Helicopter(const QEVector3& dir) {
        HelicopterCameraEnterMessage m;
        m.Init(dir);
        Send(&m);
    }
    void Jet(u8 flags) {
        JetRadizuCameraUpdateDataMessage m;
        m.Init(flags);
        Send(&m);
    }
    void Aim(const QEVector3& dir) {
        ShadowRadizuShootCameraUpdateDataMessage m;
        m.Init(dir);
        Send(&m);
    }
    void Kart(bool reversing) {
        LandVehicleCameraUpdateDataMessage m;
        m.Init(nullptr, reversing);
        Send(&m);
    }
    void Plane(float turnRate) {
        AirVehicleCameraUpdateDataMessage m;
        m.Init(turnRate);
        Send(&m);
    }
    // Enters with snap on, so the first position the override takes moves the camera there in one
    // frame instead of over a spring.
    void OverrideOn(int id) {
        OverrideEnterMessage m;
        m.Init(id, true, 1.0f);
        Send(&m);
    }
    void OverridePos(int id, const QEVector3& pos) {
        PXDataMessage<QEVector3, 0> m;
        m.Init(pos);
        m.id = id;
        Send(&m);
    }
    // n frames of jet flight data.
    void JetFrames(int n, u8 flags) {
        for (int i = 0; i < n; i++) {
            Jet(flags);
            Frames();
        }
    }
};

// ---------------------------------------------------------------- helicopter

TEST_F(GameCameraVehicleOverlays, TheHelicopterLooksTheRidesWayWithoutSwingOrSnap) {
    // Points along +X and a little down. The hero faces -Z, so this is a quarter turn away from
    // where a chase camera looks and cannot be met by chance.
    const QEVector3 view = V(1.0f, -0.3f, 0.0f);
    Helicopter(view);
    Frames();
    ASSERT_TRUE(Active(GC2EMU_HELICOPTER));
    EXPECT_NEAR(Turn(Yaw(view), cam().GetYaw()), 0.0f, 1e-4f) << "on its first frame";
    EXPECT_FALSE(cam().TestUserStateFlag(PXCAMUSER_VISIBLE_TARGET));
    Frames();
    EXPECT_EQ(cam().activeUserFlags & kSwingAndSnap, 0u);
    // Held while the hero walks sideways and turns.
    for (int i = 0; i < 20; i++) {
        rig->MoveHero(V(0.0f, 0.0f, 25.0f));
        TurnHero(0.1f * (float)i);
        Frames();
    }
    EXPECT_NEAR(Turn(Yaw(view), cam().GetYaw()), 0.0f, 1e-4f);
    // Switched back on by another state, off again the next frame.
    cam().activeUserFlags |= kSwingAndSnap;
    Frames();
    EXPECT_EQ(cam().activeUserFlags & kSwingAndSnap, 0u);

    Send(MSG_GC2_HELICOPTER_OFF);
    Frames();
    EXPECT_EQ(cam().activeUserFlags & kSwingAndSnap, kSwingAndSnap);
    const float yaw = cam().GetYaw();
    // +Z runs across the view the ride leaves behind, so a camera that follows the hero again has
    // to swing round at once.
    rig->MoveHero(V(0.0f, 0.0f, 200.0f));
    Frames();
    EXPECT_GT(std::fabs(Turn(yaw, cam().GetYaw())), 0.1f) << "a chase camera again";
}

TEST_F(GameCameraVehicleOverlays, TheRideEndingInAStateWithoutTheSwingGivesItNone) {
    Helicopter(V(1.0f, 0.0f, 0.0f));
    Frames(2);
    // Changes the main state beneath the ride to one that wants the snap but not the swing. The
    // ride's end has to give back what the present state wants, not what was on when the ride
    // began.
    Send(MSG_GC2_CLOSE_COMBAT_ENTER);
    Frames(2);
    ASSERT_STREQ(cam().GetStateStack()->GetStateName(), "State_CloseCombat");
    ASSERT_EQ(cam().GetMainUserFlags() & kSwingAndSnap, (u32)PXCAMUSER_SNAP_TO_SAFETY);
    EXPECT_EQ(cam().activeUserFlags & kSwingAndSnap, 0u) << "the ride goes on in close combat";
    Send(MSG_GC2_HELICOPTER_OFF);
    Frames();
    EXPECT_EQ(cam().activeUserFlags & kSwingAndSnap, (u32)PXCAMUSER_SNAP_TO_SAFETY);
}

struct OtherDirection {
    const char* name;
    int on, update; // update 0: the direction comes with the activation
    bool bOverride;
};

TEST_F(GameCameraVehicleOverlays, ADirectionForcedByAnotherStateWinsOverTheHelicopters) {
    const OtherDirection cases[] = {
        {"held direction (before it)", MSG_GC2_HOLD_GIVEN_DIRECTION_ON, 0, false},
        {"spline override (before it)", MSG_GC2_SPLINE_OVERRIDE_ON, MSG_GC2_SPLINE_OVERRIDE_UPDATE, true},
        {"volume override (after it)", MSG_GC2_VOLUME_OVERRIDE_ON, MSG_GC2_VOLUME_OVERRIDE_UPDATE, true},
    };
    // The ride looks along +X and the held direction along +Z, a quarter turn apart, so the winner
    // can be read from the yaw.
    const QEVector3 ride = V(1.0f, 0.0f, 0.0f);
    const QEVector3 overridePos = kHeroAt + V(-150.0f, 120.0f, 250.0f);
    for (const OtherDirection& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        QEVector3 expected = V(0.0f, 0.0f, 1.0f);
        if (c.bOverride) {
            OverrideOn(c.on);
            // An override gives a place and not a direction. The camera looks from there at the
            // hero's collision centre, so the expected bearing is the line between the two.
            expected = cam().GetHeroData()->GetMessage().collisionCentre - overridePos;
        } else {
            HoldGivenDirectionMessage m;
            m.Init(c.on, expected);
            Send(&m);
        }
        // Sent after the other state's activation in all three cases, so the order of sending
        // cannot explain why one direction wins both before and after it in the machine.
        Helicopter(ride);
        for (int i = 0; i < 10; i++) {
            if (c.update) {
                OverridePos(c.update, overridePos);
            }
            Frames();
        }
        // Rules out that the helicopter lost by being disabled: it still updates, and its
        // direction is overruled all the same.
        ASSERT_TRUE(Updating(GC2EMU_HELICOPTER));
        EXPECT_NEAR(Turn(Yaw(expected), cam().GetYaw()), 0.0f, 1e-3f);
    }
}

// ---------------------------------------------------------------- jet mech

TEST_F(GameCameraVehicleOverlays, JetFlightGlidesAfterAFifthOfASecondAndTiltsAtRateTwo) {
    Start(true);
    const float ideal = delta().GetIdealPitch();
    // The test starts the hero in the air because the jet's flags count for nothing on the ground,
    // where the wait would not begin.
    Send(MSG_GC2_JET_RADIZU_ON);
    JetFrames(11, GC2JET_FLIGHT);
    EXPECT_FALSE(cam().bJetRadizuGlide) << "still waiting after 0.18 s";
    EXPECT_NEAR(delta().GetCurrentPitch(), ideal, 1e-4f) << "the ideal pitch while waiting";
    JetFrames(2, GC2JET_FLIGHT);
    ASSERT_TRUE(cam().bJetRadizuGlide) << "gliding by 0.22 s";
    // Two half steps of dt (0.5 x 2 x dt) of what is left toward 45 degrees.
    const float keep = (1.0f - Dt()) * (1.0f - Dt());
    float left = 45.0f * kDegree - delta().GetCurrentPitch();
    // Makes sure a good part of the way is left, since a pitch already near 45 degrees would pass
    // the checks below almost without moving.
    ASSERT_GT(left, 0.3f);
    for (int i = 0; i < 10; i++) {
        JetFrames(1, GC2JET_FLIGHT);
        const float now = 45.0f * kDegree - delta().GetCurrentPitch();
        // At 60 frames a second keep is about 0.967, so with 0.4 radians left the next frame
        // should leave 0.387. Each frame is predicted from the one just measured, which keeps
        // errors from adding up.
        EXPECT_NEAR(now, left * keep, 1e-4f) << i;
        left = now;
    }
    JetFrames(240, GC2JET_FLIGHT);
    EXPECT_NEAR(delta().GetCurrentPitch(), 45.0f * kDegree, 3e-3f) << "settled within 4 s";
    EXPECT_NEAR(cam().GetPitch(), 45.0f * kDegree, 0.02f);
}

struct JetFlags {
    const char* name;
    u8 flags;
    float pitch; // < 0: the ideal pitch
    bool bGlide;
};

TEST_F(GameCameraVehicleOverlays, TheFlagsChooseThePitchAndTheBombDropWins) {
    const JetFlags cases[] = {
        {"walking", 0, -1.0f, false},
        {"jet flight", GC2JET_FLIGHT, 45.0f * kDegree, true},
        {"jet flight and bomb drop", GC2JET_FLIGHT | GC2JET_BOMB_DROP, 85.0f * kDegree, true},
        {"bomb drop alone", GC2JET_BOMB_DROP, 85.0f * kDegree, false},
    };
    for (const JetFlags& c : cases) {
        SCOPED_TRACE(c.name);
        Start(true);
        // The ideal pitch is known only once the camera has started, so the table marks it with a
        // negative number. The real goals, 45 and 85 degrees, are positive and cannot be taken for
        // the mark.
        const float goal = c.pitch < 0.0f ? delta().GetIdealPitch() : c.pitch;
        Send(MSG_GC2_JET_RADIZU_ON);
        JetFrames(300, c.flags);
        EXPECT_EQ(cam().bJetRadizuGlide, c.bGlide ? 1 : 0);
        EXPECT_EQ(cam().bJetRadizuBombing, (c.flags & GC2JET_BOMB_DROP) ? 1 : 0);
        // The timer rests at 0 once the wait has run out and at -1 without jet flight. A bomb drop
        // alone therefore leaves it at -1, though it tilts the camera to 85 degrees.
        EXPECT_EQ(cam().jetRadizuGlideTimer, (c.flags & GC2JET_FLIGHT) ? 0.0f : -1.0f);
        EXPECT_NEAR(delta().GetCurrentPitch(), goal, 3e-3f);
    }
}

struct JetEnd {
    const char* name;
    // 6 frames are 0.1 s, half of the wait, so no tilt has begun. 60 frames are a second, well
    // into the glide or the bomb drop.
    int flyingFrames;
    u8 flags;
    bool bLand; // else switched off
    bool bTilted;
};

TEST_F(GameCameraVehicleOverlays, LandingOrSwitchingOffReturnsThePitchOnlyAfterAGlideOrABombDrop) {
    const JetEnd cases[] = {
        {"lands during the wait", 6, GC2JET_FLIGHT, true, false},
        {"lands while gliding", 60, GC2JET_FLIGHT, true, true},
        {"lands while dropping bombs", 60, GC2JET_BOMB_DROP, true, true},
        {"switched off during the wait", 6, GC2JET_FLIGHT, false, false},
        {"switched off while gliding", 60, GC2JET_FLIGHT, false, true},
    };
    for (const JetEnd& c : cases) {
        SCOPED_TRACE(c.name);
        Start(true);
        const float ideal = delta().GetIdealPitch();
        Send(MSG_GC2_JET_RADIZU_ON);
        JetFrames(c.flyingFrames, c.flags);
        const float before = delta().GetCurrentPitch();
        // Checks the case itself: when the jet ends during the wait the pitch is still within 0.05
        // of the ideal, and when it ends later it is further off than that.
        EXPECT_EQ(std::fabs(before - ideal) > 0.05f, c.bTilted);
        if (c.bLand) {
            SetInAir(false);
        } else {
            Send(MSG_GC2_JET_RADIZU_OFF);
        }
        // The jet goes on, but on the ground (or switched off) it counts for nothing.
        JetFrames(1, c.flags);
        EXPECT_EQ(cam().bJetRadizuGlide, 0);
        EXPECT_EQ(cam().bJetRadizuBombing, 0);
        EXPECT_EQ(cam().jetRadizuGlideTimer, -1.0f);
        // Two steps back at rate 2 since the end, or none needed.
        const float keep = (1.0f - Dt()) * (1.0f - Dt());
        JetFrames(1, c.flags);
        // keep is the share one frame leaves, and two frames have passed since the end, so about
        // 0.935 of the tilt should remain. If the wait was not over, before and ideal agree and
        // both sides are near 0.
        EXPECT_NEAR(delta().GetCurrentPitch() - ideal, (before - ideal) * keep * keep, 2e-4f);
        // The flags are sent on for four seconds, far longer than the 0.2 s wait. A state that
        // still listened to them on the ground or after its Off would begin a new glide in that
        // time.
        JetFrames(240, c.flags);
        EXPECT_NEAR(delta().GetCurrentPitch(), ideal, 3e-3f);
        EXPECT_EQ(cam().bJetRadizuGlide, 0) << "no glide afterwards";
    }
}

TEST_F(GameCameraVehicleOverlays, TheGlideSwingsBehindOnlyAHeroFacingRoughlyAway) {
    // cos 0.5 is 0.88 and cos 1.2 is 0.36, so the two headings lie on either side of the 0.7
    // limit.
    for (float heroYaw : {0.5f, 1.2f}) {
        SCOPED_TRACE(heroYaw);
        Start(true);
        TurnHero(heroYaw);
        const float yaw = cam().GetYaw();
        Send(MSG_GC2_JET_RADIZU_ON);
        JetFrames(10, GC2JET_FLIGHT);
        EXPECT_NEAR(Turn(yaw, cam().GetYaw()), 0.0f, 1e-5f) << "no turn before the glide";
        JetFrames(300, GC2JET_FLIGHT);
        if (heroYaw < 1.0f) {
            EXPECT_NEAR(Trail(), 0.0f, 1e-3f) << "behind the hero (dot above 0.7)";
        } else {
            EXPECT_NEAR(Turn(yaw, cam().GetYaw()), 0.0f, 1e-5f) << "left alone (dot below 0.7)";
        }
    }
}

// ---------------------------------------------------------------- mech aim

TEST_F(GameCameraVehicleOverlays, TheAimTurnsAtRateSevenAndPitchesFifteenDegreesAboveIt) {
    const float aimYaw = 1.0f, aimPitch = 0.1f;
    const QEVector3 aim = PXMath_GetDirection(aimYaw, aimPitch);
    ASSERT_NEAR(PXMath_GetPitch(aim), aimPitch, 1e-4f);
    Send(MSG_GC2_SHADOW_RADIZU_SHOOT_ON);
    Frames();
    // 0.1 plus 15 degrees, 0.262, makes 0.362. The yaw closes at rate 7 and the pitch at rate 5,
    // so at 60 frames a second a frame leaves about 0.887 of the one and 0.918 of the other.
    const float goalPitch = aimPitch + 15.0f * kDegree;
    const float keepYaw = (1.0f - 3.5f * Dt()) * (1.0f - 3.5f * Dt());
    const float keepPitch = (1.0f - 2.5f * Dt()) * (1.0f - 2.5f * Dt());
    float yawLeft = Turn(cam().GetYaw(), aimYaw);
    float pitchLeft = goalPitch - delta().GetCurrentPitch();
    ASSERT_GT(std::fabs(yawLeft), 0.9f);
    ASSERT_GT(pitchLeft, 0.1f);
    for (int i = 0; i < 10; i++) {
        Aim(aim);
        Frames();
        const float yawNow = Turn(cam().GetYaw(), aimYaw);
        const float pitchNow = goalPitch - delta().GetCurrentPitch();
        EXPECT_NEAR(yawNow, yawLeft * keepYaw, 2e-4f) << i;
        EXPECT_NEAR(pitchNow, pitchLeft * keepPitch, 2e-4f) << i;
        yawLeft = yawNow;
        pitchLeft = pitchNow;
    }
    // Without an aim the camera is not turned.
    const float yaw = cam().GetYaw();
    Frames(10);
    EXPECT_NEAR(Turn(yaw, cam().GetYaw()), 0.0f, 1e-5f);
    for (int i = 0; i < 150; i++) {
        Aim(aim);
        Frames();
    }
    EXPECT_NEAR(Turn(cam().GetYaw(), aimYaw), 0.0f, 1e-3f) << "along the aim within 2.5 s";
    EXPECT_NEAR(delta().GetCurrentPitch(), goalPitch, 3e-3f);
    EXPECT_EQ(delta().GetAdjustTarget().target, 0.0f) << "no floor: the look-at point stays";
}

TEST_F(GameCameraVehicleOverlays, TheAimWidensTheLookAtRangeWhileItLasts) {
    // A reference to the delta's own record, so the later checks see what the state changes
    // without fetching it again.
    PXCameraDeltaAdjustTarget& adjust = delta().GetAdjustTarget();
    ASSERT_EQ(adjust.maximum, 150.0f);
    Send(MSG_GC2_SHADOW_RADIZU_SHOOT_ON);
    Frames();
    EXPECT_EQ(adjust.minimum, 0.0f);
    EXPECT_EQ(adjust.maximum, 250.0f);
    Send(MSG_GC2_SHADOW_RADIZU_SHOOT_OFF);
    Frames();
    EXPECT_EQ(adjust.minimum, 0.0f);
    EXPECT_EQ(adjust.maximum, 150.0f);
}

// ---------------------------------------------------------------- land vehicle

TEST_F(GameCameraVehicleOverlays, TheKartTrailsBySixtyDegreesAtMostAndTurnsFortyASecondAtMost) {
    const float limit = 40.0f * kDegree * Dt();
    Send(MSG_GC2_LAND_VEHICLE_ON);
    Frames();
    // A quarter turn puts the camera 30 degrees outside the 60 it may trail by. Making that up at
    // 40 degrees a second takes 45 frames, so the 40 checked next all run at the limit.
    TurnHero(0.5f * QE_PI);
    ASSERT_NEAR(std::fabs(Trail()), 0.5f * QE_PI, 1e-3f);
    float yaw = cam().GetYaw();
    // 30 degrees to make up at 40 a second: three quarters of a second.
    for (int i = 0; i < 40; i++) {
        Frames();
        EXPECT_NEAR(std::fabs(Turn(yaw, cam().GetYaw())), limit, 1e-4f) << i;
        yaw = cam().GetYaw();
    }
    // The camera passes the 60 degree edge early in this loop and slows to a creep, so the step
    // now has an upper bound but no fixed size.
    for (int i = 0; i < 60; i++) {
        Frames();
        EXPECT_LE(std::fabs(Turn(yaw, cam().GetYaw())), limit + 1e-5f) << i;
        yaw = cam().GetYaw();
    }
    EXPECT_LT(std::fabs(Trail()), 60.0f * kDegree) << "and creeping in from the edge";

    // A kart turning at 30 degrees a second is trailed at the edge.
    float heroYaw = HeroYaw();
    for (int i = 0; i < 360; i++) {
        // At a trail of 60 degrees the creep of rate 0.3 gives just 18 degrees a second, less than
        // the kart's 30, so the trail grows until the edge stops it. 30 is below the limit of 40,
        // so the camera can keep up there.
        heroYaw += 30.0f * kDegree * Dt();
        TurnHero(heroYaw);
        Frames();
        EXPECT_LE(std::fabs(Trail()), 60.0f * kDegree + 1e-3f) << i;
    }
    EXPECT_NEAR(std::fabs(Trail()), 60.0f * kDegree, 0.5f * kDegree);

    // Straight on again, the camera creeps in behind at rate 0.3: e^-3 of
    // the trail is left after 10 s.
    Frames(600);
    EXPECT_NEAR(std::fabs(Trail()), 60.0f * kDegree * std::exp(-3.0f), 0.2f * kDegree);
}

struct ReverseStep {
    bool flag;
    float speed; // along the kart's facing, units a second
    int frames;
    bool answerBefore; // after frames - 3
    bool answerAfter;  // after frames
};

struct ReverseCase {
    const char* name;
    // Steps run one after the other without a restart, so a later step begins with the reversing
    // state the earlier one reached.
    std::vector<ReverseStep> steps;
};

TEST_F(GameCameraVehicleOverlays, TheReverseFlagCountsAfterAThirdOfASecondAndAFrame) {
    // At a stand a single flagged frame is enough: the reverse counts 20 frames later although the
    // flag is off again. Driving on at 200 units a second cancels it.
    const ReverseCase cases[] = {
        {"reversing from a stand", {{true, -100.0f, 21, false, true}}},
        {"one reversing frame while driving on", {{true, 200.0f, 1, false, false}, {false, 200.0f, 40, false, false}}},
        {"one reversing frame at a stand", {{true, 0.0f, 1, false, false}, {false, 0.0f, 20, false, true}}},
        {"forward again, fast", {{true, -100.0f, 30, true, true}, {false, 150.0f, 20, true, false}}},
        {"forward again, slowly", {{true, -100.0f, 30, true, true}, {false, 80.0f, 40, true, true}}},
        {"flag off, still going backward", {{true, -100.0f, 30, true, true}, {false, -150.0f, 40, true, true}}},
    };
    for (const ReverseCase& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        Send(MSG_GC2_LAND_VEHICLE_ON);
        Frames();
        for (const ReverseStep& s : c.steps) {
            for (int i = 0; i < s.frames; i++) {
                // Looks just before the expected change: 18 of 21 flagged frames are 0.3 s, still
                // short of a third of a second. A step of one frame has no such point, so its
                // answerBefore is not checked.
                if (i == s.frames - 3) {
                    EXPECT_EQ(cam().bLandVehicleReversing, s.answerBefore ? 1 : 0);
                }
                // At -100 units a second the kart backs up by 1.67 a frame. Speed and flag are set
                // apart because the filter weighs both: with the flag off, 80 forward keeps the
                // reverse on and 150 ends it.
                rig->MoveHero(cam().GetHeroData()->GetDir() * (s.speed * Dt()));
                Kart(s.flag);
                Frames();
            }
            EXPECT_EQ(cam().bLandVehicleReversing, s.answerAfter ? 1 : 0);
        }
    }
}

TEST_F(GameCameraVehicleOverlays, AReversingKartIsWatchedFromInFront) {
    Send(MSG_GC2_LAND_VEHICLE_ON);
    float yaw = cam().GetYaw();
    float fastest = 0.0f;
    // 1800 frames are 30 s. The first 120 degrees of the half turn go at 40 a second, about 3 s,
    // and the last 60 at the slow creep, which is why the run has to be so long.
    for (int i = 0; i < 1800; i++) {
        Kart(true);
        Frames();
        const float step = std::fabs(Turn(yaw, cam().GetYaw()));
        fastest = step > fastest ? step : fastest;
        yaw = cam().GetYaw();
        if (i == 16) {
            EXPECT_LT(std::fabs(Trail()), 1e-4f) << "not before the reverse counts";
        }
    }
    EXPECT_NEAR(fastest, 40.0f * kDegree * Dt(), 1e-4f);
    // Half a turn may come out as plus or minus pi, so its size is compared and not its sign.
    EXPECT_NEAR(std::fabs(Trail()), QE_PI, 0.01f) << "looking the way the kart goes within 30 s";
}

TEST_F(GameCameraVehicleOverlays, TheKartsRideSwitchesTheDragOffAndWidensTheNearHeroRadius) {
    ASSERT_TRUE(delta().GetDrag().bEnabled);
    Send(MSG_GC2_LAND_VEHICLE_ON);
    Frames();
    EXPECT_FALSE(delta().GetDrag().bEnabled);
    EXPECT_EQ(cam().nearHeroRadius, 50.0f);
    // The hero drives away from the camera: no lag.
    for (int i = 0; i < 30; i++) {
        // 5 units a frame is 300 a second, straight away from the camera, which would stretch its
        // distance into a lag if the drag were still on.
        rig->MoveHero(V(0.0f, 0.0f, -5.0f));
        Frames();
    }
    EXPECT_EQ(delta().GetZDrag(), 0.0f);
    Send(MSG_GC2_LAND_VEHICLE_OFF);
    Frames();
    EXPECT_TRUE(delta().GetDrag().bEnabled);
    EXPECT_EQ(cam().nearHeroRadius, 1.0f);
}

// ---------------------------------------------------------------- aircraft

TEST_F(GameCameraVehicleOverlays, ThePlaneTurnsTheCameraBehindAtTheRateItSends) {
    struct Rate {
        const char* name;
        bool bSend;
        float rate;
    };
    const Rate cases[] = {
        {"no message: rate 1", false, 1.0f},
        {"rate 3", true, 3.0f},
        {"rate 0: no turn", true, 0.0f},
    };
    for (const Rate& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        Send(MSG_GC2_AIR_VEHICLE_ON);
        Frames();
        EXPECT_EQ(cam().nearHeroRadius, 50.0f);
        TurnHero(1.0f);
        // Each of two half steps takes off 0.5 x rate x dt. At rate 3 and 60 frames a second keep
        // is 0.975 squared, about 0.951, and at rate 0 it is 1, so the trail stays.
        const float keep = (1.0f - 0.5f * c.rate * Dt()) * (1.0f - 0.5f * c.rate * Dt());
        float left = Trail();
        ASSERT_GT(std::fabs(left), 0.9f);
        for (int i = 0; i < 20; i++) {
            if (c.bSend) {
                Plane(c.rate);
            }
            Frames();
            EXPECT_NEAR(Trail(), left * keep, 2e-4f) << i;
            left = Trail();
        }
        EXPECT_EQ(cam().airVehicleTurnRate, c.rate);
        Send(MSG_GC2_AIR_VEHICLE_OFF);
        Frames();
        // The kart puts its radius back to 1 on leaving. The plane does not, so the wider radius
        // stays until something else sets it.
        EXPECT_EQ(cam().nearHeroRadius, 50.0f) << "left as the plane set it";
    }
}

// ---------------------------------------------------------------- both vehicles

TEST_F(GameCameraVehicleOverlays, TheStickHoldsTheVehiclesBackUntilTheHeroIsFiftyAway) {
    for (int on : {MSG_GC2_LAND_VEHICLE_ON, MSG_GC2_AIR_VEHICLE_ON}) {
        SCOPED_TRACE(on);
        Start();
        Send(on);
        Frames();
        // Gives the vehicle something to turn for. With the camera already behind the hero, an
        // unchanged yaw would not show that it was held back.
        TurnHero(0.5f);
        // Where the player last turned the camera.
        cam().lastStickUsePos = rig->hero.GetPos();
        float yaw = cam().GetYaw();
        // Straight toward the camera, which keeps its bearing.
        const QEVector3 step = V(0.0f, 0.0f, 4.0f);
        // Twelve steps of 4 units make 48, just inside the 50, and the one after the loop makes
        // 52, just outside.
        for (int i = 0; i < 12; i++) {
            rig->MoveHero(step);
            Frames();
        }
        EXPECT_NEAR(Turn(yaw, cam().GetYaw()), 0.0f, 1e-5f) << "48 away: held";
        rig->MoveHero(step);
        Frames();
        EXPECT_GT(std::fabs(Turn(yaw, cam().GetYaw())), 1e-4f) << "52 away: turning";
    }
}

// ---------------------------------------------------------------- the machine

TEST_F(GameCameraVehicleOverlays, OnlyTheAimDisablesTheOverridesAndTheyResumeAfterIt) {
    const struct {
        int on, off;
        u32 bit;
    } vehicles[] = {
        {MSG_GC2_HELICOPTER_ON, MSG_GC2_HELICOPTER_OFF, GC2EMU_HELICOPTER},
        {MSG_GC2_JET_RADIZU_ON, MSG_GC2_JET_RADIZU_OFF, GC2EMU_JET_RADIZU},
        {MSG_GC2_SHADOW_RADIZU_SHOOT_ON, MSG_GC2_SHADOW_RADIZU_SHOOT_OFF, GC2EMU_SHADOW_RADIZU_SHOOT},
        {MSG_GC2_LAND_VEHICLE_ON, MSG_GC2_LAND_VEHICLE_OFF, GC2EMU_LAND_VEHICLE},
        {MSG_GC2_AIR_VEHICLE_ON, MSG_GC2_AIR_VEHICLE_OFF, GC2EMU_AIR_VEHICLE},
    };
    const u32 overrides = GC2EMU_SPLINE_OVERRIDE | GC2EMU_VOLUME_OVERRIDE;
    for (const auto& v : vehicles) {
        SCOPED_TRACE(v.on);
        Start();
        OverrideOn(MSG_GC2_SPLINE_OVERRIDE_ON);
        OverrideOn(MSG_GC2_VOLUME_OVERRIDE_ON);
        Send(v.on);
        Frames();
        const bool bAim = v.bit == GC2EMU_SHADOW_RADIZU_SHOOT;
        EXPECT_EQ(cam().GetEmuStates()->GetActiveMask(), overrides | v.bit);
        // The overrides' own disable the auto-centre only.
        EXPECT_EQ(cam().GetEmuStates()->GetDisabledMask(), GC2EMU_AUTO_CENTER | (bAim ? overrides : 0u));
        EXPECT_TRUE(Updating(v.bit)) << "the overrides disable none of them";
        Send(v.off);
        Frames();
        // The aim's part of the mask goes with it. The auto-centre stays disabled because both
        // overrides are still on.
        EXPECT_EQ(cam().GetEmuStates()->GetDisabledMask(), (u32)GC2EMU_AUTO_CENTER);
    }

    // While aiming, the volume override's positions go unheeded; after it,
    // its snap (from its one Enter) takes the camera there.
    Start();
    const QEVector3 pos = kHeroAt + V(-150.0f, 120.0f, 250.0f);
    OverrideOn(MSG_GC2_VOLUME_OVERRIDE_ON);
    Send(MSG_GC2_SHADOW_RADIZU_SHOOT_ON);
    for (int i = 0; i < 10; i++) {
        // Sent in all ten frames to no effect: a disabled override does not take the position, and
        // so does not use up its snap either.
        OverridePos(MSG_GC2_VOLUME_OVERRIDE_UPDATE, pos);
        Frames();
    }
    EXPECT_GT((cam().GetPosition() - pos).Magnitude(), 100.0f);
    Send(MSG_GC2_SHADOW_RADIZU_SHOOT_OFF);
    // Lets the Off take effect first, so that the next position meets an override that is enabled
    // again.
    Frames();
    OverridePos(MSG_GC2_VOLUME_OVERRIDE_UPDATE, pos);
    Frames();
    EXPECT_LT((cam().GetPosition() - pos).Magnitude(), 1.0f);
}

TEST_F(GameCameraVehicleOverlays, TheRidesWithholdTheFloorPitchAndTheVehiclesDoNot) {
    struct Case {
        const char* name;
        // The update is called directly and not through a frame, so the status bit is read right
        // after the one state that may have cleared it.
        void (GameCamera2::*update)();
        bool bWithholds;
    };
    const Case cases[] = {
        {"helicopter", &GameCamera2::HelicopterUpdate, true},
        {"jet mech in the air", &GameCamera2::JetRadizuUpdate, true},
        {"aim", &GameCamera2::ShadowRadizuShootUpdate, true},
        {"land vehicle", &GameCamera2::LandVehicleUpdate, false},
        {"air vehicle", &GameCamera2::AirVehicleUpdate, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(true);
        Aim(V(0.0f, 0.0f, -1.0f));
        ASSERT_TRUE(cam().statusBits & GC2STATUS_FLOOR_PITCH_ALLOWED);
        (cam().*c.update)();
        EXPECT_EQ((cam().statusBits & GC2STATUS_FLOOR_PITCH_ALLOWED) == 0, c.bWithholds);
    }
}

TEST_F(GameCameraVehicleOverlays, AResetEndsTheRidesAndPutsBackWhatTheyChanged) {
    Start(true);
    Helicopter(V(1.0f, 0.0f, 0.0f));
    Send(MSG_GC2_JET_RADIZU_ON);
    Send(MSG_GC2_SHADOW_RADIZU_SHOOT_ON);
    Send(MSG_GC2_LAND_VEHICLE_ON);
    // Half a second, so the jet is past its 0.2 s wait and has begun to tilt by the time the reset
    // comes.
    JetFrames(30, GC2JET_FLIGHT);
    ASSERT_TRUE(cam().bJetRadizuGlide);
    ASSERT_EQ(cam().activeUserFlags & kSwingAndSnap, 0u);
    // Four states are on at once, and the reset has to undo what each of them changed. No frame
    // runs before the checks that could put anything right afterwards.
    cam().ResetCamera();
    EXPECT_EQ(cam().GetEmuStates()->GetActiveMask(), 0u);
    EXPECT_EQ(cam().activeUserFlags & kSwingAndSnap, kSwingAndSnap);
    EXPECT_EQ(cam().jetRadizuGlideTimer, -1.0f);
    EXPECT_EQ(cam().bJetRadizuGlide, 0);
    EXPECT_EQ(delta().GetAdjustTarget().maximum, 150.0f);
    EXPECT_TRUE(delta().GetDrag().bEnabled);
    EXPECT_EQ(cam().nearHeroRadius, 1.0f);
    EXPECT_NEAR(delta().GetCurrentPitch(), delta().GetIdealPitch(), 1e-4f) << "the glide's tilt is gone";
}

// ---------------------------------------------------------------- on a floor

// The camera pressed onto a floor by a steep upward aim: the look-at point
// rises instead, as far as the aim's wider range lets it.
class GameCameraVehicleOverlaysOnAFloor : public GameCameraWorldTest {};

TEST_F(GameCameraVehicleOverlaysOnAFloor, AnUpwardAimLiftsTheLookAtPointAndALevelOneDoesNot) {
    StartOnAFloor(kHeroAt);
    PXCameraDeltaAdjustTarget& adjust = cam().GetDelta()->GetAdjustTarget();
    auto aim = [&](float pitch) {
        ShadowRadizuShootCameraUpdateDataMessage m;
        m.Init(PXMath_GetDirection(0.0f, pitch));
        rig.Send(&m);
        rig.Frames();
    };
    const float look = cam().GetTarget().y;
    rig.Send(MSG_GC2_SHADOW_RADIZU_SHOOT_ON);
    float highest = 0.0f;
    for (int i = 0; i < 90; i++) {
        // Negative pitch looks up. With the state's 15 degrees added, an aim of -80 sets a goal of
        // -65, which brings the camera down onto the floor.
        aim(-80.0f * kDegree);
        // The peak is kept because the target may settle lower again: the full 250 is asked of the
        // highest value, and only more than 100 of the last one.
        highest = adjust.target > highest ? adjust.target : highest;
    }
    ASSERT_NE(cam().GetFloorCR(), nullptr) << "down on the floor";
    EXPECT_EQ(highest, 250.0f) << "the whole of the aim's range, beyond the usual 150";
    EXPECT_GT(adjust.target, 100.0f);
    EXPECT_NEAR(adjust.current, adjust.target, 1.0f);
    EXPECT_GT(cam().GetTarget().y - look, 100.0f) << "the camera looks higher";
    EXPECT_NEAR(cam().GetDelta()->GetCurrentPitch(), -65.0f * kDegree, 3e-3f)
        << "where the aim set it before the floor held the camera";

    // Level: 15 degrees down is within reach, so the pitch takes it and the
    // look-at point comes down.
    aim(0.0f);
    EXPECT_EQ(adjust.target, 0.0f);
    EXPECT_EQ(cam().GetDelta()->GetDynamicPitch(), 15.0f * kDegree);
    // Three seconds for the pitch to come from -65 to 15 degrees, 80 in all, with the aim sent
    // again for each frame.
    for (int i = 0; i < 180; i++) {
        aim(0.0f);
    }
    EXPECT_EQ(cam().GetFloorCR(), nullptr) << "up off the floor";
    EXPECT_NEAR(cam().GetDelta()->GetCurrentPitch(), 15.0f * kDegree, 3e-3f);
}

} // namespace
