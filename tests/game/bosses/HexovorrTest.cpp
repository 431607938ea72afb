// The split boss's body: the stage flow (gate hits in Hurt, the wait for
// "FunctionOn", the restarts on the hero's respawn), its messages, the
// volleys by health, the contact with the hero and the recovery after a
// charge. The body has no rig here: every animation counts as finished.
#include "game/bosses/Hexovorr.h"

#include "game/bosses/BossTools.h"
#include "game/bosses/BossWorld.h"
#include "game/bosses/HexovorrProjectile.h"
#include "game/enemies/base/EnemyMessages.h"
#include "game/flow/messages/EventMessage.h"
#include "game/flow/messages/HeroMessages.h"

namespace {

typedef BossRow<HexovorrDescriptor, Hexovorr> BodyRow;
typedef BossRow<HexovorrProjectileDescriptor, HexovorrProjectile> ShotRow;

// Places the body with its helpers. The tests write stage, health and state straight into the boss
// and then call one method or run one frame, so each rule is checked without playing the fight up
// to it. Arm must run before Fired or Rest, as both dereference every entry of the body's
// projectile array.
class HexovorrTest : public BossWorld {
protected:
    Hexovorr* Body(const std::string& type = "MaxHealth = 9\n", const std::string& placement = "pos = 0 0 0\n") {
        return Place<BodyRow>(Type<BodyRow>(type), placement);
    }
    // The null is the sender. A message whose effect depends on who sent it, such as "StopMoving"
    // from a trigger box, goes through SendTo directly.
    void Send(Hexovorr* b, int id) { EventMessage::SendTo(b, id, nullptr); }
    void GateHit(Hexovorr* b) {
        JeepKillMessage kill;
        kill.value = 1;
        b->Message(&kill);
    }
    // Three shots of one type for the body.
    void Arm(Hexovorr* b) {
        QEPropDescriptor* d = Type<ShotRow>();
        // The reference to the pointer makes the loop fill the body's own array; a plain copy
        // would leave its slots as they were.
        for (HexovorrProjectile*& p : b->projectiles) {
            p = PlaceProp<ShotRow>(d, "");
        }
    }
    int Fired(Hexovorr* b) const {
        int n = 0;
        for (HexovorrProjectile* p : b->projectiles) {
            // Counts attack 1 shots under way. A shot put into an attack 2 state adds nothing
            // here, so a test that uses one must look at the states itself.
            n += p->GetState() == HexovorrProjectile::STATE_ATTACK1_FOLLOW_PATH;
        }
        return n;
    }
    void Rest(Hexovorr* b) {
        for (HexovorrProjectile* p : b->projectiles) {
            p->SetState(HexovorrProjectile::STATE_IDLE, true);
        }
    }
};

} // namespace

// Health falls as Hurt is entered and the stage is judged as Hurt ends: 9 goes to 8, 7 and 6 over
// three passes, and the third leaves stage 1 in Idle.
TEST_F(HexovorrTest, StageZeroWaitsForFunctionOnAndEndsAfterThreeGateHitsInSeparateHurts) {
    Hexovorr* b = Body();
    Frames(b, 5);
    EXPECT_EQ(b->GetState(), Hexovorr::STATE_IDLE) << "no fight before the level starts it";
    Send(b, BOSS_MSG_FUNCTION_ON);
    EXPECT_EQ(b->GetState(), Hexovorr::STATE_TAUNT);
    EXPECT_FALSE(b->bHintsDone);
    for (int hit = 1; hit <= 3; hit++) {
        GateHit(b);
        ASSERT_EQ(b->GetState(), Hexovorr::STATE_HURT);
        GateHit(b); // the same strike again: Hurt is not restarted
        EXPECT_EQ(b->health, 9 - hit);
        // With every animation finished, one frame ends Hurt. Without it the next pass's strike
        // would still land inside Hurt and be ignored.
        b->Update();
    }
    EXPECT_EQ(b->stage, 1);
    EXPECT_EQ(b->health, 6);
    EXPECT_EQ(b->GetState(), Hexovorr::STATE_IDLE);
    Frames(b, 5);
    EXPECT_EQ(b->GetState(), Hexovorr::STATE_IDLE) << "stage 1 waits for the level";
    Send(b, BOSS_MSG_FUNCTION_ON);
    EXPECT_EQ(b->GetState(), Hexovorr::STATE_TAUNT);
    b->Update();
    EXPECT_EQ(b->GetState(), Hexovorr::STATE_ATTACK2_MOVE);
}

TEST_F(HexovorrTest, EveryBoomerangIsDeflectedInEveryStage) {
    Hexovorr* b = Body();
    for (int stage = 0; stage < 3; stage++) {
        b->stage = stage;
        // A new message for each stage, so a deflection answered in one stage can't pass for an
        // answer in the next.
        BoomerangMessage m;
        b->Message(&m);
        EXPECT_TRUE(m.bDeflect) << "stage " << stage;
        EXPECT_EQ(b->health, 9);
    }
}

// During a split the body's health falls through heart hits on the halves, so a gate kill must
// change neither the state nor the health.
TEST_F(HexovorrTest, AGateKillIsIgnoredWhileTheBodyIsSplit) {
    Hexovorr* b = Body();
    for (int state : {(int)Hexovorr::STATE_ATTACK2_SPLIT, (int)Hexovorr::STATE_ATTACK3_SPLIT}) {
        b->SetState(state, true);
        GateHit(b);
        EXPECT_EQ(b->GetState(), state);
        EXPECT_EQ(b->health, 9);
    }
}

// The restart health is MaxHealth less three for each stage already won, not a third of it: 12
// gives 12, 9 and 6, where thirds would give 12, 8 and 4.
TEST_F(HexovorrTest, TheRespawnRestartsEachStageAtItsShareOfMaxHealth) {
    struct Case {
        int maxHealth, stage, health, expectHealth, expectState;
    };
    const Case cases[] = {
        {9, 0, 7, 9, Hexovorr::STATE_FOLLOW_PATH},   {9, 1, 4, 6, Hexovorr::STATE_ATTACK2_MOVE},
        {9, 2, 1, 3, Hexovorr::STATE_CHARGE},        {12, 0, 10, 12, Hexovorr::STATE_FOLLOW_PATH},
        {12, 1, 8, 9, Hexovorr::STATE_ATTACK2_MOVE}, {12, 2, 5, 6, Hexovorr::STATE_CHARGE},
    };
    for (const Case& c : cases) {
        Hexovorr* b = Body("MaxHealth = " + std::to_string(c.maxHealth) + "\nHUDMaterialName = face\n");
        b->stage = c.stage;
        b->health = c.health;
        Send(b, BOSS_MSG_HERO_RESPAWNED);
        EXPECT_EQ(b->health, c.expectHealth) << c.maxHealth << " stage " << c.stage;
        // The bar shows the fraction of the whole MaxHealth, not of the stage's three hits: stage
        // 1 of 9 restarts at 6 / 9.
        EXPECT_FLOAT_EQ(b->healthBar.value, (float)c.expectHealth / c.maxHealth);
        EXPECT_EQ(b->GetState(), c.expectState);
    }
    // With 12 the restarted stage 0 can still be won: its end tests 9.
    Hexovorr* b = Body("MaxHealth = 12\n");
    // The respawn itself sets the body on its path, so no "FunctionOn" is needed before the hits.
    // They take 12 down to 9, which ends stage 0.
    Send(b, BOSS_MSG_HERO_RESPAWNED);
    for (int i = 0; i < 3; i++) {
        GateHit(b);
        b->Update();
    }
    EXPECT_EQ(b->stage, 1);
}

TEST_F(HexovorrTest, ABeatenBodyIgnoresTheRespawnAndTheHeroDeathIdlesStageZero) {
    Hexovorr* b = Body();
    // Zero health is what marks the body as beaten. With any left, a respawn in stage 2 would set
    // health to 3 and start a charge.
    b->health = 0;
    b->stage = 2;
    b->SetState(Hexovorr::STATE_TAUNT, true);
    Send(b, BOSS_MSG_HERO_RESPAWNED);
    EXPECT_EQ(b->health, 0);
    EXPECT_EQ(b->GetState(), Hexovorr::STATE_TAUNT);

    Hexovorr* c = Body();
    Send(c, BOSS_MSG_FUNCTION_ON);
    c->bHurtEffect = true;
    Send(c, BOSS_MSG_HERO_DIED);
    EXPECT_EQ(c->GetState(), Hexovorr::STATE_IDLE);
    EXPECT_FALSE(c->bHurtEffect);
}

// The gate pad the body names by "TriggerboxID": its resets and messages.
class TriggerSpy : public QEProp {
public:
    void Reset() override { resets++; }
    // Keeps just the id, since the message belongs to its sender and may be gone after the call.
    void Message(QEMessage* m) override { ids.push_back(m->id); }
    int resets = 0;
    std::vector<int> ids;
};

TEST_F(HexovorrTest, AHeroDeathInStageZeroRearmsTheTriggerAndLaterStagesLeaveIt) {
    TriggerSpy pad;
    for (int stage = 0; stage < 3; stage++) {
        SCOPED_TRACE(stage);
        Hexovorr* b = Body();
        b->triggerProp = &pad;
        b->stage = stage;
        b->SetState(Hexovorr::STATE_FOLLOW_PATH, true);
        // Cleared after the state is set, so that only what the hero's death causes is counted.
        pad.resets = 0;
        pad.ids.clear();
        Send(b, BOSS_MSG_HERO_DIED);
        if (stage == 0) {
            EXPECT_EQ(pad.resets, 1);
            EXPECT_EQ(pad.ids, std::vector<int>{BOSS_MSG_FUNCTION_ON});
            EXPECT_EQ(b->GetState(), Hexovorr::STATE_IDLE);
        } else {
            EXPECT_EQ(pad.resets, 0);
            EXPECT_TRUE(pad.ids.empty());
            EXPECT_EQ(b->GetState(), Hexovorr::STATE_FOLLOW_PATH);
        }
        // The pad is a local of this test, so no body may be left pointing at it once the test
        // returns.
        b->triggerProp = nullptr;
    }
}

// The number of shots is drawn at random from a range set by health: one at 9, one or two at 8,
// two or three at 7. Below 7 nothing is drawn and the pattern last chosen is used again, so the
// order 8, 7, 6 in the loop matters.
TEST_F(HexovorrTest, TheVolleyFollowsHealthAndWaitsForEveryShotItNeeds) {
    Hexovorr* b = Body();
    Arm(b);
    // 9 hits: one shot in the middle lane.
    b->Attack1FireProjectile();
    EXPECT_EQ(Fired(b), 1);
    EXPECT_EQ(b->projectiles[0]->lane, 2);
    Rest(b);
    // A fixed seed makes the draws repeatable. The checks accept either count, so they hold for
    // another seed too.
    QERand_SetSeed(7);
    for (int i = 0; i < 20; i++) {
        b->health = 8;
        b->Attack1FireProjectile();
        EXPECT_TRUE(Fired(b) == 1 || Fired(b) == 2);
        Rest(b);
        b->health = 7;
        b->Attack1FireProjectile();
        const int at7 = Fired(b);
        EXPECT_TRUE(at7 == 2 || at7 == 3);
        Rest(b);
        b->health = 6;
        b->Attack1FireProjectile();
        EXPECT_EQ(Fired(b), at7) << "below 7 the last pattern stays";
        Rest(b);
    }
    // A shot still under way holds back a volley that needs it.
    b->attackPattern = 2;
    // Health is still 6 here, so the pattern set by hand is not drawn anew. The volley is all or
    // nothing: with the third shot busy, the idle first one must stay idle as well.
    b->projectiles[2]->SetState(HexovorrProjectile::STATE_ATTACK2_SHOOT, true);
    b->Attack1FireProjectile();
    EXPECT_EQ(b->projectiles[0]->GetState(), HexovorrProjectile::STATE_IDLE);
}

TEST_F(HexovorrTest, TheFireTimerReportsOnceAndReloads) {
    Hexovorr* b = Body();
    b->fireTimer = 0.05f;
    // A call takes off one frame, 1/30 s: 0.05 leaves about 0.017, and the second call passes
    // zero, reports and reloads the 1.5 it was given.
    EXPECT_FALSE(b->CanFire(1.5f));
    EXPECT_TRUE(b->CanFire(1.5f));
    EXPECT_FLOAT_EQ(b->fireTimer, 1.5f);
    b->fireTimer = 0.0f;
    EXPECT_FALSE(b->CanFire(1.5f)) << "a spent timer never reports again until set";
}

// The hero's type sets the damage and the stage sets the throw, 600 in stage 0 and 300 later. An
// invincible hero is still thrown, with a damage of 0.
TEST_F(HexovorrTest, ContactHurtsByHeroAndStageAndStopsTheBody) {
    struct Case {
        int stage, heroType;
        bool bInvincible;
        float damage, knock;
        u32 type;
    };
    const Case cases[] = {
        {0, 0, false, 1.0f, 600.0f, HurtMessage::TYPE_KNOCK_BACK},
        {0, 1, false, 3.0f, 600.0f, HurtMessage::TYPE_KNOCK_BACK},
        {0, 0, true, 0.0f, 600.0f, HurtMessage::TYPE_KNOCK_BACK},
        {1, 0, false, 1.0f, 300.0f, HurtMessage::TYPE_KNOCK_BACK},
        {2, 1, false, 3.0f, 300.0f, HurtMessage::TYPE_KNOCK_BACK},
    };
    for (const Case& c : cases) {
        Hexovorr* b = Body();
        b->stage = c.stage;
        b->SetState(Hexovorr::STATE_CHARGE, true);
        hero.hurts.clear();
        hero.heroType = c.heroType;
        hero.bInvincible = c.bInvincible;
        // In front of the body, a little to its side.
        hero.Place(V(60, 0, -150));
        b->CheckTyCollision();
        ASSERT_EQ(hero.hurts.size(), 1u) << "stage " << c.stage;
        const HurtMessage& h = hero.hurts[0];
        EXPECT_EQ(h.amount, c.damage);
        EXPECT_EQ(h.type, c.type);
        EXPECT_NEAR(h.knockBack.Magnitude(), c.knock, 0.01f);
        EXPECT_EQ(h.knockBack.y, 0.0f);
        if (c.stage == 0) {
            // The hero's offset to the side tells the two directions apart. Thrown away from the
            // body, 600 units would split into about 223 in x and -557 in z, which fails this
            // limit; along the facing all 600 are in -z.
            EXPECT_LT(h.knockBack.z, -599.0f) << "stage 0 throws the hero along the body's facing";
        } else {
            EXPECT_GT(h.knockBack.x, 0.0f) << "later stages throw it away from the body";
        }
        EXPECT_EQ(b->GetState(), Hexovorr::STATE_RUN_STOP);
    }
    Hexovorr* b = Body();
    // The hero still stands where the last case put him, within reach, so the state alone prevents
    // the hurt.
    b->SetState(Hexovorr::STATE_TURN_TO_HERO, true);
    hero.hurts.clear();
    b->CheckTyCollision();
    EXPECT_TRUE(hero.hurts.empty()) << "no contact while recovering";
}

// Result 0 is a straight retreat of 900 units, 1 a way round by a side position 450 units off, and
// -1 no way at all. In the second and third cases 900 units away from the hero would end at x =
// 2200, behind the wall.
TEST_F(HexovorrTest, TheChargeRecoveryBacksOffWhereTheWayIsClear) {
    // The wall stands at x = 1500.
    struct Case {
        QEVector3 body, bodyRot, hero;
        int result;
        int state;
    };
    const float kFacingX = 1.5707964f; // facing +X, toward the wall
    const Case cases[] = {
        {V(0, 0, 0), V(0, 0, 0), V(0, 0, -500), 0, -1},
        {V(1300, 0, 0), V(0, 0, 0), V(600, 0, 0), 1, -1},
        {V(1300, 0, 0), V(0, kFacingX, 0), V(1000, 0, 0), -1, Hexovorr::STATE_TAUNT},
    };
    for (const Case& c : cases) {
        Hexovorr* b = Body();
        // TeleportPos takes a pointer to a rotation it could change, so it gets a copy of the
        // constant case's.
        QEVector3 rot = c.bodyRot;
        b->TeleportPos(c.body, &rot);
        // The sphere stands on the floor: only the height moves.
        ASSERT_NEAR(b->GetPos().x, c.body.x, 1.0f);
        ASSERT_NEAR(b->GetPos().z, c.body.z, 1.0f);
        if (c.bodyRot.y != 0.0f) {
            ASSERT_GT(b->GetDir().x, 0.99f);
        }
        hero.Place(c.hero);
        b->SetState(Hexovorr::STATE_RUN_STOP, true);
        EXPECT_EQ(b->DetermineChargeBackupPos(), c.result);
        // A state of -1 in the table means it isn't checked. In the third case the call itself
        // moves the body to Taunt, with no frame run.
        if (c.state >= 0) {
            EXPECT_EQ(b->GetState(), c.state);
        }
        if (c.result == 0) {
            EXPECT_NEAR((b->backupPos - b->GetPos()).Magnitude(), 900.0f, 0.5f);
        } else if (c.result == 1) {
            EXPECT_LT(b->backupPos.x, 1500.0f) << "the free side's positions are kept";
            EXPECT_NEAR((b->sidePos - b->GetPos()).Magnitude(), 450.0f, 0.5f);
        }
        EXPECT_TRUE(b->IsCollisionEnabled()) << "the body's collision is back after the rays";
    }
}

TEST_F(HexovorrTest, StopMovingFromTheTriggerBoxStopsAChargeOnlyTheSecondTime) {
    Hexovorr* b = Body();
    b->stage = 2;
    b->SetState(Hexovorr::STATE_CHARGE, true);
    QEPropDescriptor box;
    box.name = (char*)"TriggerBoxProp";
    QEProp sender;
    sender.pDescriptor = &box;
    EventMessage::SendTo(b, BOSS_MSG_STOP_MOVING, &sender);
    EXPECT_EQ(b->GetState(), Hexovorr::STATE_CHARGE);
    EventMessage::SendTo(b, BOSS_MSG_STOP_MOVING, &sender);
    EXPECT_EQ(b->GetState(), Hexovorr::STATE_RUN_STOP);
    // The count goes back to zero with the stop, so a later charge again takes two messages.
    EXPECT_EQ(b->stopMessageCount, 0);
    // The name points at a string literal, which must never be freed, so it is taken out before
    // the descriptor is destroyed.
    box.name = nullptr;
}

// The distances 500 and 700 lie on either side of the shield's range without fixing it. The last
// step returns to 500, so that only the stage differs from the first.
TEST_F(HexovorrTest, TheShieldIsOnOnlyInStageZeroWithTheHeroNear) {
    Hexovorr* b = Body();
    hero.Place(V(0, 0, 500));
    Frames(b, 1);
    EXPECT_TRUE(b->bShieldOn);
    hero.Place(V(0, 0, 700));
    Frames(b, 1);
    EXPECT_FALSE(b->bShieldOn);
    b->stage = 1;
    hero.Place(V(0, 0, 500));
    Frames(b, 1);
    EXPECT_FALSE(b->bShieldOn);
}

TEST_F(HexovorrTest, HintsComeEveryThirtySecondsUntilTheFirstHitOfTheStage) {
    Hexovorr* b = Body();
    Send(b, BOSS_MSG_FUNCTION_ON);
    ASSERT_FLOAT_EQ(b->hintTimer, 30.0f);
    // Less than one frame's time, so the next HintUpdate runs the timer out at once.
    b->hintTimer = 0.01f;
    b->HintUpdate();
    EXPECT_EQ(b->hintCount, 1);
    EXPECT_FLOAT_EQ(b->hintTimer, 30.0f);
    b->health = 8; // hit once
    b->hintTimer = 0.01f;
    for (int i = 0; i < 5; i++) {
        b->HintUpdate();
    }
    EXPECT_EQ(b->hintCount, 1) << "no hint once the body has taken a hit";
    // Back at full health the hints resume from the same count, so a hit holds them back but
    // doesn't end them. Two more make three, which sets bHintsDone.
    b->health = 9;
    for (int i = 0; i < 2; i++) {
        b->hintTimer = 0.01f;
        b->HintUpdate();
    }
    EXPECT_EQ(b->hintCount, 3);
    EXPECT_TRUE(b->bHintsDone) << "three hints at most in stage 0";
}
