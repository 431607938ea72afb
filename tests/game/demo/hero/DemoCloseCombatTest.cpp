// Close combat on the demo level: next to a demo enemy X starts it with a
// right slash and chains the left slash, uppercut, double swing and
// finisher (the golden picture is the double swing), Y bites and growls,
// the uppercut that connects opens the air combo where jump and Y latch on
// for five bites; walking away ends the mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "DemoCloseCombat.h"
#include "DemoLevelRun.h"
#include "game/effects/trails/MeleeTrails.h"
#include "game/hero/AutoTarget.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/states/ZuCloseCombatState.h"
#include "support/Golden.h"

namespace {

typedef ZuCloseCombatState CC;

class DemoCloseCombat : public DemoHeroRun {
protected:
    // The swooshes as the game installs them (before the hero makes its
    // trails prop and binds it to its script).
    void SetUp() override {
        savedEffects = gHeroEffects;
        gHeroEffects.MeleeTrailsResolveAnims = MeleeTrails_ServiceResolveAnims;
        gHeroEffects.MeleeTrailsEnable = MeleeTrails_ServiceEnable;
        gHeroEffects.MeleeTrailsEnableAnchored = MeleeTrails_ServiceEnableAnchored;
        DemoHeroRun::SetUp();
    }
    void TearDown() override {
        foe.Leave();
        DemoHeroRun::TearDown();
        gHeroEffects = savedEffects;
    }
    CC* Combat() { return static_cast<CC*>(DemoZu()->stateMachine.GetStateObject(Zu::STATE_CLOSE_COMBAT)); }
    int Sub() { return DemoZu()->GetState() == Zu::STATE_CLOSE_COMBAT ? Combat()->GetSub() : -1; }
    // One frame with the control going down (the others as they are).
    void Press(int control, bool bDraw = false) {
        pad.prevControls[control] = 0.0f;
        pad.controls[control] = 1.0f;
        Frame(bDraw);
        pad.prevControls[control] = 1.0f;
        pad.controls[control] = 0.0f;
        Frame(bDraw);
        pad.prevControls[control] = 0.0f;
    }
    // Frames until the move is current (false after limit).
    bool Until(int sub, int limit = 60) {
        for (int i = 0; i < limit && Sub() != sub; i++) {
            Frame();
        }
        return Sub() == sub;
    }

    DemoFoe foe;
    HeroEffectsNeighbour savedEffects = {};
};

TEST_F(DemoCloseCombat, TheHeroChainsItsSlashesBitesAndLatchesOnTheEnemy) {
    ASSERT_TRUE(RunUntilReady());
    Zu* hero = DemoZu();
    ASSERT_NE(hero, nullptr);
    for (int frames = 0; frames < 150 && !DemoZuOnFloor(); frames++) {
        Frame();
    }
    ASSERT_TRUE(foe.Stand(hero, 110.0f));
    for (int i = 0; i < 5; i++) {
        Frame();
    }
    ASSERT_TRUE(hero->GetAutoTarget()->CloseCombatTargetExists()) << "the enemy is the close-combat target";

    // X: the right slash, then each press at the end of a slash the next.
    Press(ZU_THROW);
    ASSERT_EQ(hero->GetState(), Zu::STATE_CLOSE_COMBAT);
    const int chain[] = {CC::SUB_RIGHT_SLASH, CC::SUB_LEFT_SLASH, CC::SUB_UPPERCUT, CC::SUB_DOUBLE_SWING,
                         CC::SUB_FINISHER};
    for (int sub : chain) {
        SCOPED_TRACE(sub);
        ASSERT_TRUE(Until(sub, 40));
        if (sub == CC::SUB_DOUBLE_SWING) {
            for (int i = 0; i < 6; i++) {
                Frame();
            }
            Frame(true);
            Golden_ExpectEfbPicture("demo_close_combat_swing.png");
        }
        if (sub != CC::SUB_FINISHER) {
            Press(ZU_THROW);
        }
    }
    EXPECT_GE(foe.enemy->meleeHits, 3) << "the slashes reached the enemy";
    ASSERT_TRUE(Until(CC::SUB_IDLE, 60)) << "the finisher ends at rest";

    // Y: the combat bite, then its growl.
    Press(ZU_BITE);
    EXPECT_EQ(Sub(), CC::SUB_BITE);
    ASSERT_TRUE(Until(CC::SUB_BITE_GROWL, 40));
    EXPECT_GE(foe.enemy->bites, 1);
    ASSERT_TRUE(Until(CC::SUB_IDLE, 60));

    // A connecting uppercut opens the juggle: jump, then Y with jump held.
    Press(ZU_THROW);
    for (int sub : {CC::SUB_RIGHT_SLASH, CC::SUB_LEFT_SLASH}) {
        ASSERT_TRUE(Until(sub, 40));
        Press(ZU_THROW);
    }
    ASSERT_TRUE(Until(CC::SUB_UPPERCUT, 40));
    for (int i = 0; i < 40 && !Combat()->bJuggleReady; i++) {
        Frame();
    }
    ASSERT_TRUE(Combat()->bJuggleReady);
    pad.prevControls[ZU_JUMP] = 0.0f;
    pad.controls[ZU_JUMP] = 1.0f;
    Frame();
    pad.prevControls[ZU_JUMP] = 1.0f;
    ASSERT_TRUE(Until(CC::SUB_JUMP, 30));
    Press(ZU_BITE);
    EXPECT_EQ(Sub(), CC::SUB_BITEY_BITE_BITE);
    EXPECT_TRUE(foe.enemy->bFrozen);
    for (int i = 0; i < 60 && Sub() == CC::SUB_BITEY_BITE_BITE; i++) {
        Frame();
    }
    pad.controls[ZU_JUMP] = pad.prevControls[ZU_JUMP] = 0.0f;
    EXPECT_EQ(foe.enemy->lethalBites, 2);
    EXPECT_FALSE(foe.enemy->bFrozen);
    EXPECT_TRUE(hero->abilities & ZU_ABILITY_UNHURTABLE);

    // Walking away ends the mode.
    for (int i = 0; i < 60 && !DemoZuOnFloor(); i++) {
        Frame();
    }
    TeleportHero(QEVector(1000.0f, 0.0f, -1400.0f), 0.0f, 30);
    EXPECT_FALSE(gb.closeCombat.mode);
    EXPECT_NE(hero->GetState(), Zu::STATE_CLOSE_COMBAT);
}

} // namespace
