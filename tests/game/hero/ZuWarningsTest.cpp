// The hero's feedback loops: the low-air warning that starts once at two
// units and quickens, the sonar's choice of the nearer hidden prop and its
// beat, and the net's dent that follows the hero down and springs back.
#include <gtest/gtest.h>

#include "game/flow/messages/HeroMessages.h"
#include "game/flow/records/RadizuStone.h"
#include "game/hero/boomerang/BoomerangDescriptor.h"
#include "game/hero/HeroHealth.h"
#include "game/hero/ZuAirRig.h"
#include "game/hero/ZuCollisionObject.h"

namespace {

// Drives the warning, net and sonar updates by hand, one call per frame, on a hero from the air
// rig. The tests set the health record, contacts or reports first, then call the update and read
// the hero's fields and the messages the camera recorded.
class ZuWarningsWorld : public ZuAirWorld {
protected:
    void TearDown() override {
        // The health records are static and outlive the hero, so the air units set in one test
        // would otherwise reach the next.
        HeroHealth::ResetRecords();
        ZuAirWorld::TearDown();
    }
    // The hero holds a kind whose stones give "ultra" at level.
    void HoldUltra(Zu* z, int level) {
        // The level sits in the low bits beside the ability flag. Level 0 therefore leaves the
        // flag set with no level, and the sonar test expects silence for it.
        ultra.flags = RANG_ULTRA | level;
        stones.pBasicAbility = &ultra;
        kind.collection = &stones;
        HandsReady(z);
        hands[0].pDescriptor = &kind;
    }
    void Report(Zu* z, BodyRecorder* prop) {
        InvisibleObjectNearHeroMsg near;
        near.pProp = prop;
        z->Message(&near);
    }

    // These belong to the fixture because the hand keeps a pointer to the kind, the kind to the
    // stones and the stones to the ability after HoldUltra has returned.
    RadizuStoneAbility ultra = {};
    RadizuStoneCollection stones = {};
    BoomerangDescriptor kind;
};

TEST_F(ZuWarningsWorld, TheLowAirWarningStartsOnceAtTwoUnitsUntilItIsReset) {
    Zu* z = Hero();
    z->health.SetType(HERO_AIR);
    HeroHealthInfo* air = z->health.GetInfo();
    air->current = 3;
    z->UpdateWarningSound();
    EXPECT_FALSE(z->bWarningPlaying);
    air->current = 2;
    z->UpdateWarningSound();
    ASSERT_TRUE(z->bWarningPlaying);
    // The period is 22.5 seconds for each unit left when the warning starts: 2 units give 45, and
    // the restart with 1 unit below gives 22.5.
    EXPECT_FLOAT_EQ(z->warningPeriod, 45.0f);
    EXPECT_TRUE(z->soundPlayer.SoundIsFadingIn(4));
    // The beat quickens with the timer's progress.
    gb.gameTime += 22.5f;
    z->UpdateWarningSound();
    // After 22.5 of 45 seconds the progress is one half, and the slot's speed equals it.
    EXPECT_NEAR(z->soundPlayer.slots[4].speed, 0.5f, 1e-4f);
    // While bWarningPlaying is set the period stays as it was, so losing another unit does not
    // shorten it. Only ResetWarningSound makes a new start possible.
    air->current = 1;
    z->UpdateWarningSound();
    EXPECT_FLOAT_EQ(z->warningPeriod, 45.0f) << "a further drop does not restart it";
    z->ResetWarningSound();
    EXPECT_FALSE(z->bWarningPlaying);
    EXPECT_TRUE(z->soundPlayer.SoundIsFadingOut(4));
    z->UpdateWarningSound();
    EXPECT_FLOAT_EQ(z->warningPeriod, 22.5f) << "after a reset it starts afresh";
}

TEST_F(ZuWarningsWorld, TheNetDentsUnderTheHeroAndSpringsBackOffIt) {
    Zu* z = Hero();
    OnContact(z, V(0, 1, 0), 0x1000);
    camera.ids.clear();
    float deepest = 0.0f;
    // The dent moves a little per call, so 600 calls let the spring settle at -100. The lowest
    // value is kept to bound the overshoot.
    for (int i = 0; i < 600; i++) {
        z->UpdateNet();
        deepest = std::min(deepest, z->netSagDepth);
    }
    EXPECT_NEAR(z->netSagDepth, -100.0f, 1.0f);
    EXPECT_LT(deepest, -100.0f) << "the spring overshoots a little";
    EXPECT_GT(deepest, -150.0f);
    EXPECT_EQ(CameraSaw(1041), 600);
    EXPECT_EQ(CameraSaw(1040), 0);
    // A wall contact as well is not standing on the net.
    z->pCollisionObject->wall.count = 1;
    z->pCollisionObject->wall.results[0] = Contact(z->GetPos(), V(1, 0, 0), 0x8);
    int frames = 0;
    // The frame limit ends the loop should the dent never reach exactly zero.
    while (z->netSagDepth != 0.0f && frames < 600) {
        z->UpdateNet();
        frames++;
        if (z->netSagDepth != 0.0f) {
            // A dent that is not zero is at least 2 deep: closer to flat it snaps to exactly 0.
            // That gives the spring a definite end and lets message 1040 go out once.
            EXPECT_LE(z->netSagDepth, -2.0f);
            EXPECT_EQ(CameraSaw(1040), 0) << "told only once the dent is almost gone";
        }
    }
    EXPECT_GT(frames, 10);
    EXPECT_LT(frames, 600);
    EXPECT_EQ(CameraSaw(1040), 1);
    z->UpdateNet();
    EXPECT_EQ(CameraSaw(1040), 1) << "a flat net says nothing more";
    // Without net tracking the dent is drawn but does not deepen.
    OnContact(z, V(0, 1, 0), 0x1000);
    // Only the tracking ability is removed while the net contact is present, so the depth staying
    // at 0 is due to the missing ability.
    z->abilities &= ~(u32)ZU_ABILITY_NET_TRACKING;
    z->UpdateNet();
    EXPECT_FLOAT_EQ(z->netSagDepth, 0.0f);
}

TEST_F(ZuWarningsWorld, TheSonarBeepsForTheNearerHiddenPropFasterTheCloserItIs) {
    Zu* z = Hero();
    camera.Look(V(0, 0, 0), V(0, 0, -1));
    BodyRecorder near, far, beyond;
    // The squared distances are 90000, 360000 and 2560000. The last exceeds the sonar's limit of
    // 2250000, so that prop must never be chosen.
    near.matrix.SetTranslation(V(300, 0, 0));
    far.matrix.SetTranslation(V(0, 600, 0));
    beyond.matrix.SetTranslation(V(0, 0, 1600));
    struct Case {
        const char* what;
        int level;
        int state;
        bool bBeeps;
    } cases[] = {
        {"ultra 2", 2, Zu::STATE_HURT, true},
        {"ultra 1 in the first-person view", 1, Zu::STATE_FIRST_PERSON, true},
        {"ultra 1 otherwise", 1, Zu::STATE_HURT, false},
        {"no ultra", 0, Zu::STATE_FIRST_PERSON, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HoldUltra(z, c.level);
        z->stateMachine.Reset(c.state, nullptr);
        z->nextBeepTime.endTime = 0.0f;
        z->sonarBestDistSq = -1.0f;
        // The nearest prop reports last, so it has to replace one already chosen, and the one out
        // of range reports in between without disturbing the choice.
        for (BodyRecorder* p : {&far, &beyond, &near}) {
            Report(z, p);
        }
        EXPECT_EQ(z->pSonarTarget, c.bBeeps ? &near : nullptr);
        z->UpdateSonarBeepSnd();
        EXPECT_EQ(z->pSonarTarget, nullptr) << "the props report again each frame";
        if (c.bBeeps) {
            EXPECT_FLOAT_EQ(z->sonarBestDistSq, 90000.0f);
            // The wait runs from 1 second at no distance to 4 at the limit: 90000 / 2250000 is
            // 0.04, which gives 1.12 seconds here. The far prop below has 0.16 and waits 1.48.
            EXPECT_FLOAT_EQ(z->nextBeepTime.endTime, gb.gameTime + 1.0f + 3.0f * 90000.0f / 2250000.0f);
        } else {
            EXPECT_FLOAT_EQ(z->nextBeepTime.endTime, 0.0f);
        }
    }
    // Only the far one reporting: a slower beat, once the last beep is due.
    HoldUltra(z, 2);
    const float due = gb.gameTime + 0.5f;
    z->nextBeepTime.endTime = due;
    Report(z, &far);
    z->UpdateSonarBeepSnd();
    EXPECT_FLOAT_EQ(z->nextBeepTime.endTime, due) << "not before the next beep is due";
    gb.gameTime = due;
    // The update before dropped the target although no beep was due, so the prop must report again
    // to be heard now.
    Report(z, &far);
    z->UpdateSonarBeepSnd();
    EXPECT_FLOAT_EQ(z->nextBeepTime.endTime, due + 1.0f + 3.0f * 360000.0f / 2250000.0f);
}

} // namespace
