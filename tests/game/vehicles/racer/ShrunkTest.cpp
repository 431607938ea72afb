// Shrink and flatten: a second each way with the grow-back pop, the
// flatten by a racer of normal size only, a parked racer keeping the
// flattened one flat, no throttle, brake or fire while flat, and the
// size questions racers and boxes ask (36, 41, 49).
#include <gtest/gtest.h>

#include "RacerWorld.h"

namespace {

class ShrunkTest : public RacerTrack {
protected:
    // Frames of the shrink update until the state leaves from, at most max.
    static int Until(RaceVehicle* v, int from, int max, float* peak = nullptr) {
        int f = 0;
        while (v->shrink.state == from && f < max) {
            Tick();
            v->shrink.Update(v);
            if (peak && v->shrink.scale > *peak) {
                *peak = v->shrink.scale;
            }
            f++;
        }
        return f;
    }
    // A racer of the type, small (shrunk and settled).
    TestRacer* Small(RaceVehicleDescriptor* d, ScriptedRace* r, int slot) {
        TestRacer* v = Racer(d, r, slot);
        v->shrink.Start();
        Until(v, RaceVehicle::Shrunk::SHRINKING, 120);
        EXPECT_EQ(v->shrink.state, RaceVehicle::Shrunk::SMALL);
        return v;
    }
};

TEST_F(ShrunkTest, ShrinkingAndGrowingTakeASecondEachAndGrowingPopsTenPercentOver) {
    RaceVehicleDescriptor* d = RacerType();
    TestRacer* v = Racer(d, nullptr);
    const float accel = d->AccelerationRate;
    v->shrink.Start();
    EXPECT_EQ(v->shrink.state, RaceVehicle::Shrunk::SHRINKING);
    EXPECT_NEAR(Until(v, RaceVehicle::Shrunk::SHRINKING, 200), 60, 1) << "one second";
    EXPECT_FLOAT_EQ(v->shrink.scale, 0.5f);
    EXPECT_FLOAT_EQ(v->accelerationRate, 0.5f * accel);
    EXPECT_EQ(v->pBoxCollision->pExtraMessage, nullptr) << "a small racer flattens nobody";
    EXPECT_NEAR(v->pLocalToWorld->XAxis3()->Magnitude(), 0.5f, 1e-4f) << "the model is half size";

    // Small until a second before the eight are up.
    const int small = Until(v, RaceVehicle::Shrunk::SMALL, 60 * 10);
    EXPECT_NEAR(small, 60 * 6, 2);
    float peak = 0.0f;
    EXPECT_NEAR(Until(v, RaceVehicle::Shrunk::GROWING, 200, &peak), 60, 1) << "one second";
    EXPECT_NEAR(peak, 1.1f, 0.005f) << "the pop, kept";
    EXPECT_NEAR(RaceVehicle::Shrunk::Curve(0.79f), 1.1f, 0.001f);
    EXPECT_EQ(v->shrink.state, RaceVehicle::Shrunk::NORMAL);
    EXPECT_FLOAT_EQ(v->shrink.scale, 1.0f);
    EXPECT_EQ(v->pBoxCollision->pExtraMessage, (QEMessage*)&d->flattenMessage) << "flattens others again";
}

TEST_F(ShrunkTest, ASmallRacerIsFlattenedByANormalRacerOnly) {
    ScriptedRace* r = MakeRace(3);
    RaceVehicleDescriptor* d = RacerType();
    TestRacer* flat = Small(d, r, 0);
    TestRacer* small = Small(d, r, 1);
    TestRacer* normal = Racer(d, r, 2);

    Touch(&flat->pBoxCollision->wall, small);
    Tick();
    flat->shrink.Update(flat);
    EXPECT_EQ(flat->shrink.state, RaceVehicle::Shrunk::SMALL) << "small on small";

    const float y = flat->pPhysics->position.y;
    Touch(&flat->pBoxCollision->wall, normal);
    Tick();
    flat->shrink.Update(flat);
    EXPECT_EQ(flat->shrink.state, RaceVehicle::Shrunk::FLATTENED);
    EXPECT_FLOAT_EQ(flat->shrink.scale, 0.01f);
    EXPECT_FLOAT_EQ(flat->pPhysics->position.y, y - 15.0f);
    EXPECT_EQ(flat->collisionInfo.enabled, 0);
    EXPECT_NEAR(flat->pLocalToWorld->XAxis3()->Magnitude(), 0.5f, 1e-5f) << "flat but half wide";
    EXPECT_NEAR(flat->pLocalToWorld->YAxis3()->Magnitude(), 0.01f, 1e-5f);

    // A flattened racer cannot be flattened again, and nor can a normal one.
    EXPECT_FALSE(flat->shrink.Flatten(flat));
    EXPECT_FALSE(normal->shrink.Flatten(normal));
    // A protected small racer shrugs the flatten message off.
    small->invincibleEndTime = gb.gameTime + 5.0f;
    small->SimpleMessage(40);
    EXPECT_EQ(small->shrink.state, RaceVehicle::Shrunk::SMALL);
}

TEST_F(ShrunkTest, AParkedRacerKeepsAFlattenedRacerFlatUntilItLeaves) {
    ScriptedRace* r = MakeRace(2);
    RaceVehicleDescriptor* d = RacerType(); // ObjectRadius 20: near is below 40
    TestRacer* flat = Small(d, r, 0);
    ASSERT_TRUE(flat->shrink.Flatten(flat));
    Racer(d, r, 1);
    r->racers[0].distances[1] = 30.0f;
    const float y = flat->pPhysics->position.y;
    EXPECT_EQ(Until(flat, RaceVehicle::Shrunk::FLATTENED, 60 * 4), 60 * 4) << "still flat after 4 s";
    r->racers[0].distances[1] = 45.0f;
    Tick();
    flat->shrink.Update(flat);
    EXPECT_EQ(flat->shrink.state, RaceVehicle::Shrunk::GROWING);
    EXPECT_FLOAT_EQ(flat->pPhysics->position.y, y + 15.0f);
    EXPECT_EQ(flat->collisionInfo.enabled, 1);
}

TEST_F(ShrunkTest, AFlattenedRacerHasNoThrottleBrakeOrFire) {
    RaceVehicleDescriptor* d = RacerType();
    const struct {
        bool human;
    } rows[] = {{true}, {false}};
    for (const auto& row : rows) {
        TestRacer* v = row.human ? Racer(d, nullptr) : Racer<AiRacer>(d, nullptr);
        ASSERT_EQ(v->bPlayer, row.human);
        PXInput pad;
        pad.Init(INPUT_PAD0);
        v->pInput = &pad;
        v->shrink.state = RaceVehicle::Shrunk::FLATTENED;
        for (int c : {5, 6, 7, 9, 11, 4}) {
            pad.controls[c] = pad.prevControls[c] = 1.0f;
        }
        pad.leftStickX = 0.8f;
        v->BlockFlattenedControls();
        for (int c : {5, 6, 7, 9, 11}) {
            EXPECT_EQ(pad.controls[c], 0.0f) << c << (row.human ? " human" : " AI");
            // A human's press is gone too, so releasing the squash fires nothing.
            EXPECT_EQ(pad.prevControls[c], row.human ? 0.0f : 1.0f) << c;
        }
        EXPECT_EQ(pad.controls[4], 1.0f) << "other controls are left";
        EXPECT_EQ(pad.leftStickX, 0.0f);
        v->pInput = &input;
    }
}

TEST_F(ShrunkTest, RacersAnswerTheSizeQuestions) {
    RaceVehicleDescriptor* d = RacerType();
    TestRacer* v = Racer(d, nullptr);
    const struct {
        int state;
        bool normal, enemy, flat;
    } rows[] = {
        {RaceVehicle::Shrunk::NORMAL, true, false, false},   {RaceVehicle::Shrunk::SHRINKING, false, false, false},
        {RaceVehicle::Shrunk::SMALL, false, true, false},    {RaceVehicle::Shrunk::FLATTENED, false, true, true},
        {RaceVehicle::Shrunk::GROWING, false, false, false},
    };
    for (const auto& row : rows) {
        v->shrink.state = row.state;
        InTimeAttack ask;
        v->Message(&ask);
        EXPECT_EQ(ask.bReply, row.normal) << row.state;
        EnemyVehicleMsg enemy;
        v->Message(&enemy);
        EXPECT_EQ(enemy.bAnswered != 0, row.enemy) << row.state;
        // A speed pad's boost (41) is swallowed by a flattened racer.
        SpeedPowerupEffectActive boost;
        boost.Init(0.5f, V3(0, 0, -1), 1.0f);
        v->boostTimeLeft = 0.0f;
        v->Message(&boost);
        EXPECT_EQ(v->boostTimeLeft > 0.0f, !row.flat) << row.state;
    }
}

} // namespace
