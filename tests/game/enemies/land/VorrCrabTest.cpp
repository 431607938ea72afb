// The crab (alternating melees, re-alerting, rising from the ground) and
// the winged enemy (woken by "FunctionOn", its fixed attack rhythm).
#include <gtest/gtest.h>

#include <string>

#include "framework/PropFlags.h"
#include "game/enemies/LandEnemyRig.h"
#include "game/enemies/land/VorrCrab.h"
#include "game/enemies/land/WingVorr.h"

namespace {

QEVector3 V(float x, float y, float z) { return QEVector(x, y, z); }

// The grunt's clips, with the crab's two melees (striking as "melee"
// does) and its rise.
const char* const kCrabClips = "anim Attack01\n60-76\nevent Attack 68-70\n"
                               "anim Attack02\n60-76\nevent Attack 68-70\n"
                               "anim Arise\n30-40\n";

// Crabs on a script of their own: the grunt's clips plus kCrabClips, which the type made in Crab()
// asks for by "BadFile = crab".
class Crabs : public LandEnemyRig {
protected:
    void SetUp() override {
        AddFile("crab.bad.bni", CompileIniText(std::string(kGruntScript) + kCrabClips));
        LandEnemyRig::SetUp();
        ASSERT_TRUE(gAttackManager.AddAttackObject(&victim, 2, ATTACK_AREA_POINT, nullptr, 0));
    }
    // The rise is asked for in the placement and not in the type, so hidden and shown crabs can
    // share the same type text.
    VorrCrab* Crab(bool bRise) {
        VorrCrab* e = LandPlace<VorrCrab>(
            LandType(std::string("BadFile = crab\nbaseAlertAnim = idle02\n") + kFistPattern, VorrCrab_CreateDescriptor),
            bRise ? "pos = 0 0 0\nbRiseFromGround = true\n" : "pos = 0 0 0\n", VorrCrab_Create);
        FallToFloor(e);
        return e;
    }
    static const char* AnimName(LandEnemy* e) { return e->GetCurrentAnim() ? e->GetCurrentAnim()->name : ""; }
    // The message is zeroed apart from its id and handed straight to the enemy, so its effect can
    // be checked as soon as this returns.
    static void Send(LandEnemy* e, int id) {
        QEMessage m = {};
        m.id = id;
        e->Message(&m);
    }
};

TEST_F(Crabs, MeleesAlternateFromTheSecondAndEachEndsInAnAlert) {
    VorrCrab* e = Crab(false);
    // About 92 units away (60 up, 70 ahead), near enough that the attack opens with the melee and
    // not with a chase.
    const QEVector3 hero = e->GetPos() + V(0, 60, -70);
    Offer(e, hero);
    e->SetState(Enemy::STATE_ATTACK, true);
    ASSERT_EQ(e->GetLandSubState(), LandEnemy::Attack_Melee);
    // Three rounds, so that the return to "Attack02" shows a true alternation and not a single
    // change of clip.
    for (const char* expected : {"Attack02", "Attack01", "Attack02"}) {
        EXPECT_STREQ(AnimName(e), expected);
        // Stops on the frame in which the alert begins, while the cooldown just set is still
        // whole; a frame more and it could have started to run down, failing the exact comparison.
        Fight(e, hero, 3.0f, [&] { return e->GetState() == Enemy::STATE_ALERT; });
        ASSERT_EQ(e->GetState(), Enemy::STATE_ALERT) << "it re-alerts after " << expected;
        EXPECT_FLOAT_EQ(e->noticeCooldown, e->GetDescriptor()->attackDelay);
        // The alert leads back to the attack by itself; waiting for the melee substate puts the
        // next pass at the start of the other clip.
        Fight(e, hero, 3.0f, [&] {
            return e->GetState() == Enemy::STATE_ATTACK && e->GetLandSubState() == LandEnemy::Attack_Melee;
        });
        ASSERT_EQ(e->GetLandSubState(), LandEnemy::Attack_Melee);
    }
    EXPECT_FALSE(victim.hurts.empty()) << "the melees strike";
}

// Both ways of waking must lead to the same alert, and a crab placed in view must go through it
// with the ordinary alert clip and no rise.
TEST_F(Crabs, AHiddenCrabRisesWhenWokenAndStaysShown) {
    const struct {
        const char* what;
        bool bRise;
        bool bByMessage;
    } cases[] = {
        {"hidden, alerted", true, false},
        {"hidden, FunctionOn", true, true},
        {"shown, FunctionOn", false, true},
    };
    for (const auto& c : cases) {
        VorrCrab* e = Crab(c.bRise);
        EXPECT_EQ(e->IsShown(), !c.bRise) << c.what;
        // Too far for a melee, so the attack state reached below comes from the end of the alert
        // alone.
        const QEVector3 hero = e->GetPos() + V(0, 0, -1500);
        Offer(e, hero);
        if (c.bByMessage) {
            Send(e, PROPFLAG_MSG_FUNCTION_ON);
        } else {
            e->SetState(Enemy::STATE_ALERT, true);
        }
        ASSERT_EQ(e->GetState(), Enemy::STATE_ALERT) << c.what;
        EXPECT_STREQ(AnimName(e), c.bRise ? "Arise" : "idle02") << c.what;
        EXPECT_EQ(e->riseStage, c.bRise ? VorrCrab::RISE_RISING : VorrCrab::RISE_SHOWN) << c.what;
        Fight(e, hero, 2.0f, [&] { return e->GetState() != Enemy::STATE_ALERT; });
        EXPECT_EQ(e->GetState(), Enemy::STATE_ATTACK) << c.what;
        EXPECT_TRUE(e->IsShown()) << c.what;
        // The placement still asked for a rise, yet one already made is not undone by the reset.
        e->Reset();
        EXPECT_TRUE(e->IsShown()) << c.what << ": a reset does not hide it again";
    }
}

// On the grunt's script (no "Arise", no "Attack01" or "Attack02") the
// looping idle before them would never finish: the missing clips count as
// played, so the crab still rises, strikes and re-alerts.
TEST_F(Crabs, MissingClipsDoNotHoldItInItsRiseOrMelee) {
    VorrCrab* e = LandPlace<VorrCrab>(LandType("baseAlertAnim = idle02\n", VorrCrab_CreateDescriptor),
                                      "pos = 0 0 0\nbRiseFromGround = true\n", VorrCrab_Create);
    // The premise of the test: the type found no rise clip. If the grunt's script gained one, the
    // rest would no longer test the missing clip.
    ASSERT_FALSE(e->GetDescriptor()->arise);
    FallToFloor(e);
    const QEVector3 hero = e->GetPos() + V(0, 60, -70);
    Offer(e, hero);
    e->SetState(Enemy::STATE_ALERT, true);
    // The time limit is what catches a hang: a crab waiting for the looping idle to finish would
    // still be in the alert after the second.
    Fight(e, hero, 1.0f, [&] { return e->GetState() == Enemy::STATE_ATTACK; });
    ASSERT_EQ(e->GetState(), Enemy::STATE_ATTACK) << "risen without the clip";
    EXPECT_TRUE(e->IsShown());
    ASSERT_EQ(e->GetLandSubState(), LandEnemy::Attack_Melee);
    Fight(e, hero, 1.0f, [&] { return e->GetState() == Enemy::STATE_ALERT; });
    EXPECT_EQ(e->GetState(), Enemy::STATE_ALERT) << "the melee without its clip is over";
}

class Wings : public LandEnemyRig {
protected:
    void SetUp() override {
        LandEnemyRig::SetUp();
        ASSERT_TRUE(gAttackManager.AddAttackObject(&victim, 2, ATTACK_AREA_POINT, nullptr, 0));
    }
};

// The message is the only thing that acts on it here, as no hero is offered, so the change from
// idle to alert is due to "FunctionOn".
TEST_F(Wings, FunctionOnWakesIt) {
    WingVorr* e = LandPlace<WingVorr>(LandType("", WingVorr_CreateDescriptor), "pos = 0 0 0\n", WingVorr_Create);
    ASSERT_EQ(e->GetState(), Enemy::STATE_IDLE);
    QEMessage m = {};
    m.id = PROPFLAG_MSG_FUNCTION_ON;
    e->Message(&m);
    EXPECT_EQ(e->GetState(), Enemy::STATE_ALERT);
}

// Waiting in the attack idle it chooses again every 3.8 s, where the
// ground enemy waits its type's attack delay.
TEST_F(Wings, TheAttackIdleRetriesEveryThreePointEightSeconds) {
    const struct {
        const char* what;
        QEPropDescriptor* (*createType)();
        QEProp* (*create)(QEPropDescriptor*);
        // The winged rows use a delay on either side of 3.8, so neither the type's delay nor the
        // smaller or larger of the two could pass both. The ground enemy's row shows that the
        // delay does count elsewhere.
        float attackDelay;
        float wait;
    } cases[] = {
        {"winged, short delay", WingVorr_CreateDescriptor, WingVorr_Create, 0.5f, 3.8f},
        {"winged, long delay", WingVorr_CreateDescriptor, WingVorr_Create, 10.0f, 3.8f},
        {"ground enemy", LandRow::CreateDescriptor, LandRow::CreateProp, 10.0f, 10.0f},
    };
    for (const auto& c : cases) {
        LandEnemy* e = LandPlace<LandEnemy>(LandType("attackDelay = " + std::to_string(c.attackDelay) + "\n",
                                                     c.createType),
                                            "pos = 0 0 0\n", c.create);
        FallToFloor(e);
        // Too far to strike: each choice ends in a chase.
        const QEVector3 hero = e->GetPos() + V(0, 0, -1500);
        Offer(e, hero);
        e->SetState(Enemy::STATE_ATTACK, true);
        // Entering the attack makes a choice of its own, so the attack idle is forced afterwards
        // and its cooldown cleared to make the next update choose again.
        e->SetLandSubState(LandEnemy::Attack_Idle, true);
        e->noticeCooldown = 0.0f;
        // Only the substate machine runs, and only once, so the cooldown is compared exactly as
        // the choice left it, before any frame time is taken off.
        e->subFSM.Update(e);
        EXPECT_EQ(e->GetLandSubState(), LandEnemy::Attack_Chase) << c.what << ": the attack chosen again";
        EXPECT_FLOAT_EQ(e->noticeCooldown, c.wait) << c.what;
    }
}

} // namespace
