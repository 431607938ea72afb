// The fighter plane in the sky: its type keys and the raised divisors,
// health, the idle state, the stunt choice, power by state, height
// keeping, turning, the roll's end, the turn back into the arena, the turn
// sound's fade, the engine fader, shared kills and the rotation keys.
#include "game/craft/plane/FighterPlane.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../PlaneWorld.h"
#include "framework/PXMath.h"

using FighterPlaneTest = PlaneWorld;

namespace {
constexpr float kTwoPi = 6.2831853f;
}

TEST_F(FighterPlaneTest, TypeKeysAndRaisedDivisors) {
    // Keys passed to PlaneType override the helper's type. CollisionRadius is checked twice
    // because the collision shape holds its own copy, which must follow the key.
    FighterPlaneDescriptor* d = PlaneType("CollisionRadius = 90\nmaxYaw = 1.5\nbulletColour = 0 1 0 1\n");
    EXPECT_FLOAT_EQ(d->CollisionRadius, 90.0f);
    EXPECT_FLOAT_EQ(d->collision.radius, 90.0f);
    EXPECT_FLOAT_EQ(d->maxYaw, 1.5f);
    EXPECT_FLOAT_EQ(d->bulletColour.y, 1.0f);
    EXPECT_FLOAT_EQ(d->maxSpeed, 1000.0f);
    EXPECT_EQ(d->gunCount, 2);
    EXPECT_EQ(d->validMuzzles, 2);
    EXPECT_GE(d->wingRefPoint[0], 0);
    EXPECT_NE(d->searchMask & PROP_Enemy, 0u);

    // Speed and the dip's half time are divisors: zero is raised.
    FighterPlaneDescriptor* zero = PlaneType("maxSpeed = 0\nfadeInOut = 0\n");
    // Each key has its own floor: a speed of 0 becomes 1 and a fade time of 0 becomes 0.01.
    EXPECT_FLOAT_EQ(zero->maxSpeed, 1.0f);
    EXPECT_FLOAT_EQ(zero->fadeInOut, 0.01f);
    FighterPlane* p = Flying(zero);
    zero->bAmbientSound = true;
    Press(FighterPlane::CONTROL_STUNT);
    Frames(p, 30);
    // A division by zero would leave infinity or NaN in the position, and later frames would carry
    // it on, so one check after 30 frames is enough.
    EXPECT_TRUE(std::isfinite(p->GetPos().x) && std::isfinite(p->GetPos().y));

    // Named guns whose muzzles are missing: nothing to fire from.
    FighterPlaneDescriptor* bare = PlaneType("", "Model = TestPlaneBare\n");
    EXPECT_EQ(bare->gunCount, 0);
    EXPECT_EQ(bare->validMuzzles, 0);
}

TEST_F(FighterPlaneTest, HealthOfPlayersAndDrones) {
    // A player gets the type's full health; a drone gets half, but not less than 1. So 12 gives a
    // drone 6, while 1 and 1.5 would give 0.5 and 0.75 and are raised to 1.
    const struct {
        float maxHealth;
        bool bPlayer;
        float health;
    } cases[] = {{12, true, 12}, {12, false, 6}, {1, false, 1}, {1.5f, false, 1}, {1, true, 1}};
    for (const auto& c : cases) {
        FighterPlaneDescriptor* d = PlaneType();
        // The maximum is changed before the plane is made, since the plane works out its health
        // from the type at that point.
        d->maxHealth = c.maxHealth;
        FighterPlane* p = Plane(d, c.bPlayer);
        EXPECT_FLOAT_EQ(p->health, c.health) << c.maxHealth << (c.bPlayer ? " player" : " drone");
    }
}

TEST_F(FighterPlaneTest, IdlePlaneKeepsItsPlaceUntilSwitchedOn) {
    FighterPlane* p = Plane(PlaneType());
    ASSERT_EQ(p->GetState(), FighterPlane::STATE_IDLE);
    const QEVector3 at = p->GetPos();
    // The stick is held hard over during the idle second, so an idle plane that still read its
    // input would show a roll.
    input.leftStickX = 1.0f;
    Frames(p, 60);
    EXPECT_EQ(p->GetState(), FighterPlane::STATE_IDLE);
    EXPECT_FLOAT_EQ((p->GetPos() - at).Magnitude(), 0.0f);
    EXPECT_FLOAT_EQ(p->roll, 0.0f);

    p->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    EXPECT_EQ(p->GetState(), FighterPlane::STATE_ACTIVE);
    Frames(p, 60);
    // At the type's top speed of 1000 a second covers about 1000 units; asking for more than half
    // of that leaves room for the path to bend.
    EXPECT_GT((p->GetPos() - at).Magnitude(), 500.0f);
    p->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
    EXPECT_EQ(p->GetState(), FighterPlane::STATE_IDLE);
}

TEST_F(FighterPlaneTest, StuntChoiceByStickAndPower) {
    // A sideways stick picks the roll and its side, a positive y the S-turn, a negative y the
    // duck, and a centred stick the L-turn. These stunts start at power 0.3 but not at 0.2. A
    // boost starts at 0.11 but not at 0.1, and the power turn needs no power at all.
    const struct {
        float x, y, power;
        int control;
        int state;
        bool bTurnLeft;
    } cases[] = {
        {0.0f, 0.0f, 0.3f, FighterPlane::CONTROL_STUNT, FighterPlane::STATE_LTURN, false},
        {0.0f, 0.5f, 0.3f, FighterPlane::CONTROL_STUNT, FighterPlane::STATE_STURN, false},
        {0.0f, -0.5f, 0.3f, FighterPlane::CONTROL_STUNT, FighterPlane::STATE_DUCK, false},
        {0.6f, 0.0f, 0.3f, FighterPlane::CONTROL_STUNT, FighterPlane::STATE_ROLL, false},
        {-0.6f, 0.0f, 0.3f, FighterPlane::CONTROL_STUNT, FighterPlane::STATE_ROLL, true},
        {0.0f, 0.0f, 0.2f, FighterPlane::CONTROL_STUNT, FighterPlane::STATE_ACTIVE, false},
        {0.6f, 0.0f, 0.2f, FighterPlane::CONTROL_STUNT, FighterPlane::STATE_ACTIVE, false},
        {0.0f, 0.0f, 0.1f, FighterPlane::CONTROL_BOOST, FighterPlane::STATE_ACTIVE, false},
        {0.0f, 0.0f, 0.11f, FighterPlane::CONTROL_BOOST, FighterPlane::STATE_BOOST, false},
        {0.0f, 0.0f, 0.0f, FighterPlane::CONTROL_POWER_TURN, FighterPlane::STATE_POWER_TURN, false},
    };
    FighterPlaneDescriptor* d = PlaneType();
    for (const auto& c : cases) {
        FighterPlane* p = Flying(d);
        // The input is shared by all the cases, so the button and stick of the case before must be
        // wiped before Press.
        input = PXInput();
        input.leftStickX = c.x;
        input.leftStickY = c.y;
        Press(c.control);
        p->power = c.power;
        // The choice is called directly because a whole frame would first be free to change the
        // power. An active plane gains one a second, so a single frame could lift 0.1 to about
        // 0.117, past the boost limit under test.
        p->ActiveTransition();
        EXPECT_EQ(p->GetState(), c.state) << "stick " << c.x << "," << c.y << " power " << c.power;
        if (c.state == FighterPlane::STATE_ROLL) {
            EXPECT_EQ(p->bTurnLeft, c.bTurnLeft);
        }
    }
    // A stunt button held from the last frame starts nothing.
    FighterPlane* p = Flying(d);
    input = PXInput();
    // With the button down in both this frame and the last there is no fresh press, and only a
    // fresh press starts a stunt.
    input.controls[FighterPlane::CONTROL_STUNT] = input.prevControls[FighterPlane::CONTROL_STUNT] = 1.0f;
    Frames(p, 1);
    EXPECT_EQ(p->GetState(), FighterPlane::STATE_ACTIVE);
}

TEST_F(FighterPlaneTest, PowerRisesAndFallsOneASecondByState) {
    const struct {
        int control;
        float x;
        int state;
        float rate;
    } cases[] = {
        {-1, 0.0f, FighterPlane::STATE_ACTIVE, 1.0f},
        {FighterPlane::CONTROL_POWER_TURN, 0.0f, FighterPlane::STATE_POWER_TURN, 1.0f},
        {FighterPlane::CONTROL_BOOST, 0.0f, FighterPlane::STATE_BOOST, -1.0f},
        {FighterPlane::CONTROL_STUNT, 0.0f, FighterPlane::STATE_LTURN, -1.0f},
        {FighterPlane::CONTROL_STUNT, 0.8f, FighterPlane::STATE_ROLL, -1.0f},
    };
    FighterPlaneDescriptor* d = PlaneType();
    for (const auto& c : cases) {
        FighterPlane* p = Flying(d);
        input = PXInput();
        input.leftStickX = c.x;
        // Half a second at one a second moves the power by 0.5, so starting at 2.5 keeps the
        // falling cases well above zero for the whole measurement.
        p->power = 2.5f;
        // A control of -1 marks the case that presses nothing and stays in plain flight.
        if (c.control >= 0) {
            Press(c.control);
        }
        // One frame is spent entering the state, so the 30 measured frames all belong to it. The
        // state is checked again at the end, because a change midway would mix two rates.
        Frames(p, 1);
        ASSERT_EQ(p->GetState(), c.state);
        const float before = p->power;
        Frames(p, 30);
        ASSERT_EQ(p->GetState(), c.state);
        EXPECT_NEAR(p->power - before, c.rate * 30 * kDt, 1e-3f) << "state " << c.state;
    }
}

TEST_F(FighterPlaneTest, HeightKeepingFliesLevelInTheBandAndSettlesFromAbove) {
    FighterPlaneDescriptor* d = PlaneType();
    // The offsets are heights above the cruise height, and both ends of the band, -1 and 1, count
    // as inside. Within it the pitch must stay exactly 0, which keeps a settled plane from hunting
    // up and down.
    const float band[] = {-1.0f, -0.5f, 0.0f, 0.9f, 1.0f};
    for (float off : band) {
        FighterPlane* p = Flying(d);
        p->cruiseHeight = p->GetPos().y - off;
        p->pitch = 0.0f;
        p->CalculatePitch();
        EXPECT_FLOAT_EQ(p->pitch, 0.0f) << off;
    }
    FighterPlane* p = Flying(d);
    p->cruiseHeight = p->GetPos().y - 400.0f;
    float lowest = 1e9f;
    for (int i = 0; i < 20 * 60; i++) {
        Frames(p, 1);
        lowest = fminf(lowest, p->GetPos().y - p->cruiseHeight);
    }
    // Underdamped: it dips below the cruise height before it settles.
    EXPECT_LT(lowest, 0.0f);
    // From 400 above, the dip may reach at most 130 below, about a third of the starting error.
    // After 20 seconds the plane must be back within 1 unit, the same band in which it flies
    // level.
    EXPECT_GT(lowest, -130.0f);
    EXPECT_LE(fabsf(p->GetPos().y - p->cruiseHeight), 1.0f);
}

TEST_F(FighterPlaneTest, TurnRateStaysWithinMaxYawAndYawWithinATurn) {
    // The first limit is far above what the plane reaches, so it shows the natural turn rate; the
    // second is low enough to test the clamp.
    const float maxYaws[] = {2.4f, 0.1f};
    for (float maxYaw : maxYaws) {
        FighterPlaneDescriptor* d = PlaneType("maxYaw = " + std::to_string(maxYaw) + "\n");
        FighterPlane* p = Flying(d);
        input = PXInput();
        input.leftStickX = -1.0f;
        float lastYaw = p->yaw, turned = 0.0f;
        for (int i = 0; i < 10 * 60; i++) {
            Frames(p, 1);
            // The small slack allows for float rounding where the rate sits right on the limit.
            ASSERT_LE(fabsf(p->angularVelocity.y), maxYaw + 1e-6f);
            ASSERT_GE(p->yaw, 0.0f);
            ASSERT_LT(p->yaw, kTwoPi);
            // Only the last two of the ten seconds are summed, once the bank has built up. That is
            // why the total is divided by 2 below to get a rate per second.
            if (i >= 8 * 60) {
                // The yaw wraps between 0 and a full turn, so a plain difference would jump by
                // about 6.28 at the seam. The smallest angle gives the true step.
                turned += PXMath_GetSmallestAngle(lastYaw, p->yaw);
            }
            lastYaw = p->yaw;
        }
        if (maxYaw > 1.0f) {
            // maxYaw is never reached: the smoothed heading turns at about
            // 1.32 rad/s at full bank.
            EXPECT_NEAR(fabsf(turned) / 2.0f, 1.32f, 0.05f);
            EXPECT_LT(fabsf(p->angularVelocity.y), 0.3f);
        }
    }
}

TEST_F(FighterPlaneTest, RollEndsAtNineTenthsOfATurnOrTwoSeconds) {
    // Nine tenths of a turn is about 5.65 radians. At a steady 4 a second that takes some 1.4
    // seconds, so the angle ends the roll; at 2 it would take 2.8 seconds, so the two-second limit
    // comes first.
    const struct {
        float rollSpeed;
        bool bByTime;
    } cases[] = {{4.0f, false}, {2.0f, true}, {0.5f, true}};
    for (const auto& c : cases) {
        FighterPlaneDescriptor* d = PlaneType("rollSpeed = " + std::to_string(c.rollSpeed) + "\n");
        FighterPlane* p = Flying(d);
        input = PXInput();
        input.leftStickX = 0.8f;
        Press(FighterPlane::CONTROL_STUNT);
        Frames(p, 1);
        ASSERT_EQ(p->GetState(), FighterPlane::STATE_ROLL);
        // The stick is let go once the roll has begun, so the roll has to finish without it.
        input.leftStickX = 0.0f;
        int frames = 1;
        float lastTurned = 0.0f, lastTime = 0.0f;
        // The cap of 400 frames keeps a roll that never ends from hanging the test; the state
        // check after the loop then reports it.
        while (p->GetState() == FighterPlane::STATE_ROLL && frames < 400) {
            // Both values are saved before the frame runs, so after the loop they describe the
            // last frame that was still rolling.
            lastTurned = p->rollTurned;
            lastTime = p->stuntTime;
            Frames(p, 1);
            frames++;
        }
        EXPECT_EQ(p->GetState(), FighterPlane::STATE_ACTIVE);
        if (c.bByTime) {
            EXPECT_LT(fabsf(lastTurned), FighterPlane::kRollEnd);
            EXPECT_NEAR(lastTime + kDt, 2.0f, kDt);
        } else {
            EXPECT_LT(lastTime, 2.0f);
            EXPECT_LT(fabsf(lastTurned), FighterPlane::kRollEnd);
            // The frame that ends the roll is the one that crosses the limit, and rollTurned still
            // holds the crossing value after the exit.
            EXPECT_GE(fabsf(p->rollTurned), FighterPlane::kRollEnd);
        }
        // The roll to the right leaves the angle a full turn on.
        EXPECT_GT(p->roll, -kTwoPi + 0.5f);
    }
    FighterPlane* p = Flying(PlaneType());
    // The exit takes a full turn off a left roll and adds one to a right roll, so the angle stays
    // small: 6.0 becomes about -0.28 and -6.0 about 0.28. It also puts the speed back to the
    // type's maximum.
    for (bool left : {false, true}) {
        p->bTurnLeft = left;
        p->roll = left ? 6.0f : -6.0f;
        p->RollExit();
        EXPECT_NEAR(p->roll, left ? 6.0f - kTwoPi : -6.0f + kTwoPi, 1e-5f);
        EXPECT_FLOAT_EQ(p->speed, p->GetDescriptor()->maxSpeed);
    }
}

TEST_F(FighterPlaneTest, OutsideThePlayAreaTurnsBackAndDiesAfterSixSeconds) {
    FighterMinigame arena;
    arena.pDescriptor = nullptr;
    arena.Init();
    QEIni* ini = maker.Ini("Volume\n{\n    box\n    {\n        pos = 0 2000 0\n        scale = 2000 4000 2000\n"
                           "    }\n}\n");
    // This text has no section header, so the walk begins at the first line itself.
    for (QEIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l)) {
        arena.LoadLine(l);
    }
    ASSERT_EQ(arena.playAreaCount, 1);
    EXPECT_TRUE(arena.InPlayArea(V3(0, 2000, 0)));
    // The scale is the full width of the box, not half of it: 2000 reaches 1000 to each side, so z
    // 1500 is outside.
    EXPECT_FALSE(arena.InPlayArea(V3(0, 2000, 1500)));

    // The plane starts some 29000 units from the box. Six seconds at 1000 a second cover only
    // 6000, so it cannot get home and the time limit must decide.
    FighterPlane* p = Plane(PlaneType(), true, 0.0f, 2000.0f, 30000.0f);
    p->SetInput(&input, -1, &arena);
    p->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    Frames(p, 1);
    EXPECT_EQ(p->GetState(), FighterPlane::STATE_STURN) << "leaving the box starts the turn about";
    // The state is set by hand so that the time is counted from its very start and not after the
    // S-turn.
    p->SetState(FighterPlane::STATE_TURN_TO_PLAY);
    int frames = 0;
    while (p->GetState() == FighterPlane::STATE_TURN_TO_PLAY && frames < 1000) {
        Frames(p, 1);
        frames++;
    }
    EXPECT_EQ(p->GetState(), FighterPlane::STATE_DEAD);
    EXPECT_NEAR(frames * kDt, FighterPlane::kTurnToPlayTime, 2 * kDt);

    // Inside the box the turn back ends at once.
    FighterPlane* in = Plane(PlaneType(), true, 0.0f, 2000.0f, 0.0f);
    in->SetInput(&input, -1, &arena);
    in->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    in->SetState(FighterPlane::STATE_TURN_TO_PLAY);
    // No frame has run, so it is entering the state that tests the box and goes straight back to
    // active flight.
    EXPECT_EQ(in->GetState(), FighterPlane::STATE_ACTIVE);
    arena.Deinit();
}

TEST_F(FighterPlaneTest, AStuntFadesTheOldTurnSoundOverFourSeconds) {
    FighterPlane* p = Flying(PlaneType());
    int voice = Voice(255);
    // The handle is copied because the hand-over sets the caller's variable to 0, and the test
    // needs it to look up the volume.
    const int handle = voice;
    p->TakeAndFadeSound(&voice, 0.25f);
    EXPECT_EQ(voice, 0) << "the caller's handle is handed over";
    EXPECT_EQ(p->fadingVoice, handle);
    Frames(p, 2 * 60);
    // A rate of 0.25 a second takes four seconds in all, so after two of them 255 has dropped to
    // about 127.
    EXPECT_NEAR(PlaneSounds().volume[handle], 127, 3) << "half way at 2 s";
    Frames(p, 2 * 60 + 2);
    EXPECT_EQ(PlaneSounds().volume[handle], 0);

    // A second hand-over stops the first fading voice.
    int second = Voice(200);
    p->TakeAndFadeSound(&second, 0.25f);
    // There is only one fading slot, so the second voice takes it and the first leaves the sound
    // table at once.
    EXPECT_EQ(PlaneSounds().volume.count(handle), 0u);
}

TEST_F(FighterPlaneTest, EngineFaderOnlyWithAmbientSound) {
    EXPECT_EQ(Flying(PlaneType())->pAmbientFader, nullptr);
    FighterPlane* loud = Flying(PlaneType("bAmbientSound = true\nbInitialAmbientSoundOn = true\n"));
    ASSERT_NE(loud->pAmbientFader, nullptr);
    EXPECT_TRUE(loud->bAmbientOn);
    // A stunt dips the engine: fade out, quiet, fade in, then the dip ends.
    Press(FighterPlane::CONTROL_STUNT);
    Frames(loud, 1);
    ASSERT_EQ(loud->GetState(), FighterPlane::STATE_LTURN);
    EXPECT_TRUE(loud->bAmbientDip);
    // The 2.25 seconds come to 135 frames at 60 a second, and four more cover the cut to a whole
    // number and the frame edges.
    Frames(loud, (int)((2.0f + 0.25f) / kDt) + 4);
    EXPECT_FALSE(loud->bAmbientDip);
}

TEST_F(FighterPlaneTest, SharedKillsCountOnTheType) {
    // The three planes share one type, so the player's plane shows that the flag decides where a
    // kill is counted, not the type alone.
    FighterPlaneDescriptor* d = PlaneType();
    FighterPlane* a = Plane(d, false);
    FighterPlane* b = Plane(d, false);
    FighterPlane* own = Plane(d, true);
    a->bSharedKills = b->bSharedKills = true;
    a->AddKill();
    b->AddKill();
    own->AddKill();
    EXPECT_EQ(a->GetKillCount(), 2);
    EXPECT_EQ(b->GetKillCount(), 2);
    EXPECT_EQ(own->GetKillCount(), 1);
    // A shared kill goes to the type's counter only; the plane's own stays at 0, and GetKillCount
    // picks the one that applies.
    EXPECT_EQ(a->kills, 0);
}

TEST_F(FighterPlaneTest, FrameOfNoTimeSkipsTheFlightStep) {
    FighterPlane* p = Flying(PlaneType());
    input.leftStickX = 1.0f;
    const QEVector3 at = p->GetPos();
    const float power = p->power;
    // The times are zeroed only after the plane is in flight. With the stick held over, any step
    // that still ran would show in the position or the power, and a division by the frame time
    // would show in the roll.
    gUpdateTimeDelta = gb.savedFrameTime = 0.0f;
    Frames(p, 10);
    EXPECT_FLOAT_EQ((p->GetPos() - at).Magnitude(), 0.0f);
    EXPECT_FLOAT_EQ(p->power, power);
    EXPECT_TRUE(std::isfinite(p->roll));
}

TEST_F(FighterPlaneTest, APlacementPastTheFloatRangeStartsAtTheOrigin) {
    // The largest float is about 3.4e38, so 2e39 cannot be held as a finite height. The whole
    // placement then falls back to the origin.
    FighterPlane* p = maker.Load<FighterPlaneDescriptor, FighterPlane>(PlaneType(), "pos = 0 2e39 0\n");
    EXPECT_FLOAT_EQ(p->GetPos().Magnitude(), 0.0f);
    p->SetInput(&input, -1, nullptr);
    p->Resolve();
    p->Reset();
    // A good teleport goes first so that the refused one has a known height to leave in place.
    p->Teleport(V3(0, 3000, 0), V3(0, 0, 0), false);
    p->Teleport(V3(0, INFINITY, 0), V3(0, 0, 0), false);
    EXPECT_FLOAT_EQ(p->GetPos().y, 3000.0f) << "a teleport to infinity is refused";
    p->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    Frames(p, 30);
    EXPECT_TRUE(std::isfinite(p->GetPos().y) && std::isfinite(p->pitch));
}

TEST(RotPathTest, SamplesTheKeysEvenly) {
    // The loop's pitch keys.
    const float pitch[8] = {0.0f, -0.785398f, -2.042035f, -3.455752f, -4.712389f, -5.890486f, -6.361725f, -6.283185f};
    RotPath path;
    path.Init(8);
    for (float k : pitch) {
        // Add reports whether the key found room; the path takes the eight given to Init and turns
        // down a ninth.
        EXPECT_TRUE(path.Add(V3(k, 1.0f, 0.0f)));
    }
    EXPECT_FALSE(path.Add(V3(0, 0, 0))) << "full";
    QEVector3 out;
    path.GetPYR(&out, 1.0f);
    EXPECT_FLOAT_EQ(out.x, pitch[7]);
    path.GetPYR(&out, 0.5f);
    // Eight keys make seven equal steps, so 0.5 falls at 3.5, halfway between keys 3 and 4: the
    // mean of -3.455752 and -4.712389, about -4.084.
    EXPECT_FLOAT_EQ(out.x, 0.5f * (pitch[3] + pitch[4]));
    path.GetPYR(&out, 1.0f / 7.0f);
    // One seventh lands on key 1, but it is not exact as a float, hence the tolerance.
    EXPECT_NEAR(out.x, pitch[1], 1e-5f);
    path.GetPYR(&out, 0.0f);
    EXPECT_FLOAT_EQ(out.x, 0.0f);
    EXPECT_FLOAT_EQ(out.y, 1.0f);
    path.Reset();
    path.GetPYR(&out, 0.5f);
    EXPECT_FLOAT_EQ(out.x, 0.0f) << "no keys";
    path.Deinit();
}
