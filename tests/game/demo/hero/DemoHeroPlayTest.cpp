// The hero's hurts, death, claim, warp and cutscene rows on the demo
// level: the hot water flies it back to safety, a death brings it back
// out of the checkpoint with its 4 s of invincibility, the grove's warp
// flower by the hero triggers holds and shoots the hero north-east, its
// gauntlet pick-up shows the glove, and the cutscene trigger beside them
// puts the boomerangs away and back.
#include <gtest/gtest.h>

#include "DemoCloseCombat.h"
#include "DemoLevelRun.h"
#include "engine/render/model/Model.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/Zu.h"
#include "game/hero/states/ZuDeathState.h"
#include "game/hero/states/ZuHurtState.h"
#include "support/Golden.h"

namespace {

class DemoHeroPlay : public DemoHeroRun {
protected:
    // Frames until the hero is in state (or n run out); whether it got there.
    bool RunUntilState(Zu* z, int state, int n) {
        for (int i = 0; i < n && z->GetState() != state; i++) {
            Frame();
        }
        return z->GetState() == state;
    }
};

const float kEast = 1.5707964f;

TEST_F(DemoHeroPlay, TheHotWaterFliesTheHeroBackToItsLastSafeSpot) {
    ASSERT_TRUE(RunUntilReady());
    Zu* hero = DemoZu();
    ASSERT_NE(hero, nullptr);
    for (int i = 0; i < 45; i++) {
        Frame();
    }
    TeleportHero(QEVector(-400.0f, 300.0f, -700.0f), kEast, 40);
    const QEVector3 safe = hero->GetLastSafePos().ToVector3();
    TeleportHero(QEVector(-400.0f, 300.0f, -950.0f), kEast, 0);
    ASSERT_TRUE(RunUntilState(hero, Zu::STATE_HURT, 40)) << "the hot water hurts";
    ASSERT_TRUE(RunUntilState(hero, Zu::STATE_IDLE, 240));
    const QEVector3 d = hero->GetPos() - safe;
    EXPECT_LT(d.x * d.x + d.z * d.z, 60.0f * 60.0f) << "back where it last stood safely";
}

TEST_F(DemoHeroPlay, ADeathJumpsTheHeroOutOfTheCheckPointWithFourSecondsOfInvincibility) {
    ASSERT_TRUE(RunUntilReady());
    Zu* hero = DemoZu();
    ASSERT_NE(hero, nullptr);
    for (int i = 0; i < 45; i++) {
        Frame();
    }
    hero->SimpleMessage(342);
    ASSERT_EQ(hero->GetState(), Zu::STATE_DEATH);
    auto* death = (ZuDeathState*)hero->stateMachine.GetStateObject(Zu::STATE_DEATH);
    bool jumpedOut = false;
    int jumpFrames = 0;
    for (int i = 0; i < 600 && hero->GetState() == Zu::STATE_DEATH; i++) {
        // A third of a second into the jump-out, the picture: the hero
        // rising out of the checkpoint, the screen open again.
        const bool picture = death->GetSub() == ZuDeathState::SUB_JUMP_OUT_OF_DUNNY && ++jumpFrames == 20;
        Frame(picture);
        if (picture) {
            EXPECT_GT(hero->GetPos().y, 300.0f + 50.0f) << "above the checkpoint";
            Golden_ExpectEfbPicture("demo_hero_jump_out.png");
        }
        jumpedOut = jumpedOut || death->GetSub() == ZuDeathState::SUB_JUMP_OUT_OF_DUNNY;
    }
    EXPECT_TRUE(jumpedOut);
    EXPECT_GE(jumpFrames, 20);
    EXPECT_EQ(hero->GetState(), Zu::STATE_IDLE);
    EXPECT_TRUE(hero->IsInvincible());
    EXPECT_GT(hero->invincibleUntil.endTime - gb.gameTime, 2.5f) << "4 s from the end of the death clip";
    EXPECT_EQ(hero->GetHealth()->GetInfo()->current,
              hero->GetHealth()->GetInfo()->numSegments * hero->GetHealth()->GetInfo()->unitsPerSegment);
}

TEST_F(DemoHeroPlay, TheGrovesFlowerWarpsItsPickUpGivesTheGauntletAndItsTriggerPutsTheBoomerangsAway) {
    ASSERT_TRUE(RunUntilReady());
    Zu* hero = DemoZu();
    ASSERT_NE(hero, nullptr);
    for (int i = 0; i < 45; i++) {
        Frame();
    }
    TeleportHero(QEVector(800.0f, 0.0f, -1100.0f), kEast, 0);
    ASSERT_TRUE(RunUntilState(hero, Zu::STATE_WARP, 60)) << "the flower takes the hero";
    EXPECT_TRUE(hero->IsInvincible()) << "held in the flower";
    EXPECT_TRUE(RunUntilState(hero, Zu::STATE_FALL, 240)) << "shot off along the path";
    const QEVector3 at = hero->GetPos();
    EXPECT_NEAR(at.x, 1400.0f, 60.0f);
    EXPECT_NEAR(at.z, -800.0f, 60.0f);
    EXPECT_TRUE(RunUntilState(hero, Zu::STATE_IDLE, 240));

    // The gauntlet pick-up east of the trigger shows the glove.
    hero->pModel->EnableSubObject(SUBOBJECT_MESH, hero->subObjectIndex[Zu::SUBOBJECT_GLOVE], false,
                                  SUBOBJECT_FLAG_HIDDEN);
    TeleportHero(QEVector(1200.0f, 0.0f, -900.0f), kEast, 10);
    EXPECT_TRUE(hero->pModel->IsSubObjectEnabled(SUBOBJECT_MESH, hero->subObjectIndex[Zu::SUBOBJECT_GLOVE]));

    TeleportHero(QEVector(1000.0f, 0.0f, -900.0f), kEast, 0);
    bool away = false;
    for (int i = 0; i < 30 && !away; i++) {
        Frame();
        away = hero->bInCutscene;
    }
    EXPECT_TRUE(away) << "117 from the trigger";
    EXPECT_FALSE(hero->rangManager.bEnabled) << "118 puts the boomerangs away";
    for (int i = 0; i < 180 && hero->bInCutscene; i++) {
        Frame();
    }
    EXPECT_FALSE(hero->bInCutscene);
    EXPECT_TRUE(hero->rangManager.bEnabled) << "119 brings them back";
}

TEST_F(DemoHeroPlay, TheDemoEnemyKnocksTheHeroBackFromAheadAndForwardFromBehind) {
    ASSERT_TRUE(RunUntilReady());
    Zu* hero = DemoZu();
    ASSERT_NE(hero, nullptr);
    for (int i = 0; i < 45; i++) {
        Frame();
    }
    auto* hurt = (ZuHurtState*)hero->stateMachine.GetStateObject(Zu::STATE_HURT);
    for (float dist : {60.0f, -60.0f}) {
        SCOPED_TRACE(dist);
        hero->invincibleUntil.endTime = 0.0f;
        DemoFoe foe;
        ASSERT_TRUE(foe.Stand(hero, dist));
        const QEVector3 start = hero->GetPos();
        const QEVector3 ahead = -*hero->pLocalToWorld->ZAxis3();
        bool hurtNow = false;
        for (int i = 0; i < 5 && !hurtNow; i++) {
            foe.enemy->Update(); // no scene lists it: the test runs it
            Frame();
            hurtNow = hero->GetState() == Zu::STATE_HURT;
        }
        foe.Leave();
        ASSERT_TRUE(hurtNow);
        EXPECT_EQ(hurt->GetSub(), dist > 0.0f ? ZuHurtState::SUB_KNOCK_BACK : ZuHurtState::SUB_KNOCK_FORWARD);
        for (int i = 0; i < 150 && hero->GetState() == Zu::STATE_HURT; i++) {
            Frame();
        }
        const QEVector3 moved = hero->GetPos() - start;
        const float along = moved.x * ahead.x + moved.z * ahead.z;
        if (dist > 0.0f) {
            EXPECT_LT(along, 0.0f) << "knocked back, away from the enemy ahead";
        } else {
            EXPECT_GT(along, 150.0f) << "thrown forward, away from the enemy behind";
        }
        TeleportHero(start, 1.5707964f, 10);
    }
}

} // namespace
