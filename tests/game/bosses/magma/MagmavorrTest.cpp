// The magma boss: its type, phases, the one place and time it can be hurt,
// its bar, the call for help and its lock-out, and the cannon variant.
#include <algorithm>
#include <cmath>

#include "game/actors/CharacterMessages.h"
#include "game/bosses/magma/MagmaArena.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/props/base/PropMessages.h"

namespace {

// The tests drive one boss through the arena fixture. A case makes a boss, forces a sub-state with
// Attacking or a state with SetState, sends it hit or event messages, runs a few frames and reads
// back its health, bar, phase and sub-state. Health is the value most of this hangs on: it sets
// the phase, the phase rewrites the chances and timers, and those steer the attack choice. Fields
// set by hand must therefore be set after Boss returns, since making the boss resets them. Results
// also show up in objects shared across a test, such as the glow material, the rock type, the
// camera's recorded ids and the cannon, so their order of use matters.
const QEVector3 kFar = QEVector(0.0f, 0.0f, -1500.0f);  // in throwing range, ahead
const QEVector3 kNear = QEVector(0.0f, 0.0f, -200.0f);  // in melee range, ahead

// The bar keeps a fraction of its maximum, so the product turns it back into hits: a full bar of 9
// gives 1.0 * 9 = 9, which can be compared with health directly.
float BarHits(Magmavorr* b) { return b->healthBar.value * b->healthBar.maximum; }

TEST_F(MagmaArena, TheTypeReadsItsKeysAnimsPatternsAndEvents) {
    // Ninety degrees a second must come out as pi / 2, about 1.5708 radians; the other keys are
    // stored as written.
    MagmavorrDescriptor* d = MagmaType("chaseRotSpeed = 90\nlargeHitMeleeChance = 20\nbNoSpawnHelp = true\n");
    EXPECT_STREQ(d->projectileName, "rock");
    EXPECT_FLOAT_EQ(d->attackDelay, 2.0f);
    EXPECT_NEAR(d->chaseRotSpeed, 1.5707963f, 1e-5f) << "degrees a second as read";
    EXPECT_FLOAT_EQ(d->chaseMoveSpeed, 400.0f);
    EXPECT_EQ(d->largeHitMeleeChance, 20);
    EXPECT_TRUE(d->bNoSpawnHelp);
    EXPECT_FALSE(d->bM24);
    // Each anim role has to find its clip, and the failure text prints the key of the role that
    // did not.
    for (int i = 0; i < MagmavorrAnims::COUNT; i++) {
        EXPECT_NE(d->anims.Get(i), nullptr) << MagmavorrAnims::kKeys[i];
    }
    EXPECT_EQ(d->patterns[MagmavorrDescriptor::PATTERN_LEFT].count, 3);
    EXPECT_EQ(d->patterns[MagmavorrDescriptor::PATTERN_RIGHT].count, 3) << "names over two refNode lines";
    EXPECT_EQ(d->patterns[MagmavorrDescriptor::PATTERN_BOTH].count, 2);
    EXPECT_GE(d->rockNode, 0);
    EXPECT_GE(d->chestNode, 0);
    EXPECT_EQ(d->pTargetMaterial, glowMaterial);
    EXPECT_FLOAT_EQ(d->colObjDesc.radius, d->collisionRadius);
}

TEST_F(MagmaArena, ASixthRefNodeAndUnknownNamesAreLeftOut) {
    // The two refNode lines add up to six names for a list that holds five. Names fill it in
    // reading order, so indices 0 to 2 come from the first line and 3 and 4 from the second.
    MagmavorrDescriptor* d = MagmaType("attackPatternBothMelee {\n refNode = r_hand_l r_arm_l r_slam_l\n"
                                       " refNode = r_hand_r r_arm_r r_slam_r\n}\n"
                                       "attackPatternLeftMelee {\n refNode = nothere r_hand_l\n}\n"
                                       "LeftAttackAnim = noSuchClip\n");
    const MagmaVorrAttackPattern& both = d->patterns[MagmavorrDescriptor::PATTERN_BOTH];
    EXPECT_EQ(both.count, 5);
    EXPECT_STREQ(both.names[4], "r_arm_r") << "the sixth name, r_slam_r, is ignored";
    // Of the two names given here "nothere" matches no node and is dropped, leaving r_hand_l and a
    // count of 1.
    EXPECT_EQ(d->patterns[MagmavorrDescriptor::PATTERN_LEFT].count, 1) << "only the found names count";
    // A clip name that is not found leaves its role null, so code that plays a role must allow for
    // a null anim.
    EXPECT_EQ(d->anims.Get(MagmavorrAnims::LEFT_ATTACK), nullptr);
}

// Health 7, 6, 4, 3 give phases 0, 1, 1, 2; each change writes every
// value (the help timer too), and no change writes none.
TEST_F(MagmaArena, HealthSetsThePhaseAndEachChangeRewritesEveryValue) {
    // One step of the boss losing health. When bChange is false the columns after it are unused
    // and hold only zeros.
    struct Row {
        int health, phase;
        bool bChange;
        float speed;
        int throwC, helpC;
        float helpTimer;
        int continueC;
        float delay;
    };
    const Row rows[] = {{7, 0, true, 1.0f, 100, 10, 3.0f, 15, 2.0f},
                        {6, 1, true, 1.2f, 70, 30, 2.4f, 35, 1.2f},
                        {4, 1, false, 0, 0, 0, 0, 0, 0},
                        {3, 2, true, 1.6f, 60, 60, 1.2f, 50, 1.0f}};
    Magmavorr* b = Boss();
    // Starting in phase 2 makes the first row, health 7 and phase 0, a real change. A boss already
    // in phase 0 would write nothing there and the row would fail.
    b->health = 1;
    b->EnemyPostUpdate(); // phase 2 to start from
    for (const Row& r : rows) {
        b->health = r.health;
        // The fields are filled with values no phase uses, so a -1 or 99 that is still there
        // afterwards proves that nothing was written.
        b->speedMultiplier = b->attackDelay = -1.0f;
        b->throwChance = b->helpChance = b->continueChance = b->waitTurnChance = -1;
        b->helpTimer = 99.0f;
        b->EnemyPostUpdate();
        EXPECT_EQ(b->phase, r.phase) << r.health;
        if (!r.bChange) {
            EXPECT_EQ(b->throwChance, -1) << "no change, no rewrite";
            // With no phase change the help timer only counts down by one frame. The changed rows
            // expect their full value, such as 3.0, so a new timer must not lose that frame's time
            // as well.
            EXPECT_NEAR(b->helpTimer, 99.0f - gUpdateTimeDelta, 1e-4f);
            // The remaining checks would compare against the row's unused zeros.
            continue;
        }
        EXPECT_FLOAT_EQ(b->speedMultiplier, r.speed) << r.health;
        EXPECT_EQ(b->throwChance, r.throwC) << r.health;
        EXPECT_EQ(b->helpChance, r.helpC) << r.health;
        EXPECT_NEAR(b->helpTimer, r.helpTimer, 1e-4f) << r.health;
        EXPECT_EQ(b->continueChance, r.continueC) << r.health;
        EXPECT_FLOAT_EQ(b->attackDelay, r.delay) << r.health;
        EXPECT_EQ(b->waitTurnChance, 100) << r.health;
    }
}

TEST_F(MagmaArena, ResetFillsTheBarFromTheTypeOrFiveForTheCannon) {
    Magmavorr* arena = Boss();
    EXPECT_EQ(arena->health, 9);
    EXPECT_FLOAT_EQ(arena->healthBar.maximum, 9.0f);
    EXPECT_FLOAT_EQ(BarHits(arena), 9.0f);
    // The m24 key alone switches the reset to the cannon values: 5 hits in place of the type's 9,
    // a help chance of 0, and a fixed faster pace.
    Magmavorr* cannon = Boss("m24 = true\n");
    EXPECT_EQ(cannon->health, 5);
    EXPECT_FLOAT_EQ(cannon->healthBar.maximum, 5.0f);
    EXPECT_EQ(cannon->helpChance, 0);
    EXPECT_FLOAT_EQ(cannon->speedMultiplier, 1.5f);
    EXPECT_EQ(cannon->continueChance, 80);
}

// A punch (4), a beam (170) or a boomerang (141) counts only in the taunt
// and only on sphere 3.
TEST_F(MagmaArena, HitsCountOnlyOnTheChestDuringTheTaunt) {
    enum Kind { PUNCH, BEAM, RANG };
    // One hit: what strikes, the sub-state the boss is in, whether it lands on the chest, and the
    // health it should cost.
    struct Row {
        Kind kind;
        int sub;
        bool bChest;
        int lost;
    };
    // Each kind is tried at the right place and time, then off the chest, then on the chest at the
    // wrong time. AttackTauntIn is one of the wrong times: the lead-in to the taunt does not open
    // the chest yet.
    const Row rows[] = {{PUNCH, Magmavorr::AttackTaunt, true, 1}, {PUNCH, Magmavorr::AttackTaunt, false, 0},
                        {PUNCH, Magmavorr::AttackWait, true, 0},  {BEAM, Magmavorr::AttackTaunt, true, 1},
                        {BEAM, Magmavorr::AttackTaunt, false, 0}, {BEAM, Magmavorr::AttackTauntIn, true, 0},
                        {RANG, Magmavorr::AttackTaunt, true, 1},  {RANG, Magmavorr::AttackTaunt, false, 0},
                        {RANG, Magmavorr::AttackMelee, true, 0}};
    for (const Row& r : rows) {
        // A new boss for each row keeps the health loss and flinch of one hit out of the next.
        Magmavorr* b = Boss();
        Attacking(b, kFar, r.sub);
        QECollisionResult at = On(b, r.bChest);
        if (r.kind == PUNCH) {
            RadizuPunchMsg m;
            m.pResult = &at;
            b->Message(&m);
        } else if (r.kind == BEAM) {
            HitByProjectileMessage m;
            m.pResult = &at;
            // The damage is 2 while the row expects a loss of 1, so the test also shows that a
            // beam's amount is not what is subtracted.
            m.value = 2.0f;
            b->Message(&m);
        } else {
            BoomerangMessage m = Hit(1, false, &at);
            b->Message(&m);
        }
        EXPECT_EQ(b->health, 9 - r.lost) << r.kind << " " << r.sub << " " << r.bChest;
        // The bar is checked on the hits that miss too, so it can neither lag behind health nor
        // drop without it.
        EXPECT_FLOAT_EQ(BarHits(b), (float)b->health) << r.kind << " " << r.sub << " " << r.bChest;
        // Only a counted punch or beam is required to cause the flinch; the sub-state after a
        // boomerang is left open.
        if (r.lost && r.kind != RANG) {
            EXPECT_EQ(b->GetSubState(), Magmavorr::SubFlinch) << r.kind;
        }
    }
}

TEST_F(MagmaArena, ABeamOfNoDamageIsNotCountedAndAnyOtherCostsOnePoint) {
    // The damage acts as a gate and not as an amount: 0 leaves 5, while 1 and 2 both leave 4.
    for (float damage : {0.0f, 1.0f, 2.0f}) {
        Magmavorr* b = Boss("m24 = true\n");
        Attacking(b, kFar, Magmavorr::AttackTaunt);
        QECollisionResult at = On(b, true);
        HitByProjectileMessage m;
        m.pResult = &at;
        m.value = damage;
        b->Message(&m);
        EXPECT_EQ(b->health, damage == 0.0f ? 5 : 4) << damage;
    }
}

// The enemy's own handling applies the boomerang's damage; the bar follows
// it, so bar and health agree however much one boomerang takes.
TEST_F(MagmaArena, ABoomerangOnTheChestLowersTheBarByTheHealthItTook) {
    // Damage 2 is the telling case: health goes from 9 to 7, and a bar lowered by a fixed one per
    // hit would still show 8.
    for (int damage : {1, 2}) {
        Magmavorr* b = Boss("abilityDamage = none " + std::to_string(damage) + " " + std::to_string(damage) + " " +
                            std::to_string(damage) + "\n");
        Attacking(b, kFar, Magmavorr::AttackTaunt);
        QECollisionResult at = On(b, true);
        BoomerangMessage m = Hit(1, false, &at);
        b->Message(&m);
        EXPECT_EQ(b->health, 9 - damage);
        EXPECT_FLOAT_EQ(BarHits(b), (float)(9 - damage)) << damage;
    }
    // The same chest hit in the same taunt that costs the arena boss health must leave the cannon
    // variant at 5.
    Magmavorr* cannon = Boss("m24 = true\n");
    Attacking(cannon, kFar, Magmavorr::AttackTaunt);
    QECollisionResult at = On(cannon, true);
    BoomerangMessage m = Hit(1, false, &at);
    cannon->Message(&m);
    EXPECT_EQ(cannon->health, 5) << "the cannon variant ignores boomerangs";
}

TEST_F(MagmaArena, TheLastCountedHitKills) {
    Magmavorr* b = Boss();
    Attacking(b, kFar, Magmavorr::AttackTaunt);
    // Set after the boss is in its taunt, so that one punch takes health from 1 to 0 and goes to
    // death instead of to a flinch.
    b->health = 1;
    QECollisionResult at = On(b, true);
    RadizuPunchMsg m;
    m.pResult = &at;
    b->Message(&m);
    EXPECT_EQ(b->health, 0);
    EXPECT_EQ(b->GetState(), Enemy::STATE_DEATH);
    // This has to be an ASSERT, because calling back() on an empty list below would be undefined.
    ASSERT_FALSE(gRec.flashes.empty()) << "a hit flash at the contact";
    EXPECT_EQ(gRec.flashes.back().kind, 1);
    // Death must release the camera's lock-on. The whole record is searched because other camera
    // messages may stand before or after it.
    EXPECT_NE(std::find(camera.ids.begin(), camera.ids.end(), (int)MSG_GC2_LOCK_ON_EXIT), camera.ids.end());
}

TEST_F(MagmaArena, AFlinchPlaysOutIntoTheTauntOutAndThenTheNextAttack) {
    Magmavorr* b = Boss();
    Attacking(b, kFar, Magmavorr::AttackTaunt);
    QECollisionResult at = On(b, true);
    RadizuPunchMsg m;
    m.pResult = &at;
    b->Message(&m);
    ASSERT_EQ(b->GetSubState(), Magmavorr::SubFlinch);
    // Six frames are enough for the flinch to play out, and six more for the taunt's way out;
    // shorter runs could stop inside a clip.
    Fight(b, kFar, 6);
    EXPECT_EQ(b->GetSubState(), Magmavorr::AttackTauntOut);
    Fight(b, kFar, 6);
    // Which attack follows depends on range and chances, so the test asks only that the boss has
    // left the taunt's end and is still attacking.
    EXPECT_NE(b->GetSubState(), Magmavorr::AttackTauntOut) << "the attack choice ran";
    EXPECT_EQ(b->GetState(), Enemy::STATE_ATTACK);
}

TEST_F(MagmaArena, TheTauntPulsesTheGlowThenFadesItToWhite) {
    Magmavorr* b = Boss();
    Attacking(b, kFar, Magmavorr::AttackTaunt);
    Fight(b, kFar, 5);
    // Green and blue follow |cos(2t)| while red stays at 1. At t = 0 that is 1, which is white; at
    // t = 0.785 it is about 0, which is pure red.
    const float c = fabsf(cosf(2.0f * b->tauntTime));
    EXPECT_FLOAT_EQ(glowMaterial->colour[0], 1.0f);
    EXPECT_NEAR(glowMaterial->colour[1], c, 1e-5f);
    EXPECT_NEAR(glowMaterial->colour[2], c, 1e-5f);
    // Without this check a glow that stayed white could pass whenever the cosine happened to be
    // near 1.
    EXPECT_LT(glowMaterial->colour[1], 0.99f) << "the pulse is red";
    int frames = 0;
    // The limit of 200 frames turns a taunt that never ends into a failed check instead of a test
    // that hangs.
    while (b->GetSubState() == Magmavorr::AttackTaunt && frames < 200) {
        Fight(b, kFar, 1);
        frames++;
    }
    EXPECT_EQ(b->GetSubState(), Magmavorr::AttackTauntOut);
    // Leaving the taunt must bring the material back to white, or the chest would keep whatever
    // tint the last pulse gave it.
    EXPECT_FLOAT_EQ(glowMaterial->colour[1], 1.0f);
    EXPECT_FLOAT_EQ(glowMaterial->colour[2], 1.0f);
}

TEST_F(MagmaArena, ASwipeHurtsTheHeroAndSlamsAShockWaveAtItsThirdPoint) {
    const QEVector3 leftHand = QEVector(150.0f, 150.0f, -150.0f);
    // A chance of -1 keeps the large hit from being rolled, and a rotation speed of 0 keeps the
    // boss from turning, so the hand ends at a known place.
    Magmavorr* b = Boss("largeHitMeleeChance = -1\npatrolRotSpeed = 0\n"); // it stands still
    Attacking(b, leftHand, Magmavorr::AttackMelee);
    ASSERT_EQ(b->GetCurrentAnim(), b->GetDescriptor()->anims.Get(MagmavorrAnims::LEFT_ATTACK)) << "the hero on +x";
    // Fourteen frames take the clip past both its Attack and its Slam event.
    Fight(b, leftHand, 14);
    EXPECT_FALSE(victim.hurts.empty()) << "the Attack event struck";
    // The position checks below mean something only if a wave was really started, so the test
    // stops here if it was not.
    ASSERT_TRUE(b->pShockWave->slots[0].bActive) << "the Slam event";
    EXPECT_NEAR(b->pShockWave->GetPos().x, 150.0f, 1.0f) << "r_slam_l";
    EXPECT_NEAR(b->pShockWave->GetPos().z, -200.0f, 1.0f);
    // The wave carries the boss's own message id as its hit event, which is how a hit by the wave
    // can be told to the boss.
    EXPECT_EQ(b->pShockWave->hitEvent.word0, Magmavorr::MSG_HERO_HIT);
}


// The attack choice: a throw in range beyond reach (the throw chance drawn),
// else a swipe when facing the target, else a turn first.
TEST_F(MagmaArena, TheAttackChoiceThrowsFromAfarAndSwipesOrTurnsUpClose) {
    // A target position and throw chance, with the sub-state the choice should give; "what" names
    // the row when a check fails.
    struct Row {
        const char* what;
        QEVector3 at;
        int throwChance;
        int sub;
    };
    // Ahead is -z, so the target at z = +200 is close but behind and the boss has to turn first.
    // The second row shows that a failed throw roll falls through to the swipe even at long range.
    const Row rows[] = {{"far, ahead", kFar, 100, Magmavorr::AttackThrowRock},
                        {"far, no throws: it turns to swipe", kFar, 0, Magmavorr::AttackMelee},
                        {"near, ahead", kNear, 100, Magmavorr::AttackMelee},
                        {"near, behind", QEVector(0.0f, 0.0f, 200.0f), 100, Magmavorr::AttackTurnTo}};
    for (const Row& r : rows) {
        Magmavorr* b = Boss();
        // A long help timer keeps a call for help from being chosen ahead of the attacks under
        // test.
        b->helpTimer = 99.0f;
        b->throwChance = r.throwChance;
        OfferTo(b, r.at);
        // The choice runs as part of entering the attack state, so the target and the chances have
        // to be in place before this call.
        b->SetState(Enemy::STATE_ATTACK, true);
        EXPECT_EQ(b->GetSubState(), r.sub) << r.what;
        // A swipe waits for the delay divided by the speed. Phase 0 values give 2.0 / 1.0 = 2
        // seconds, and phase 2 values would give 1.0 / 1.6 = 0.625. Throws and turns start with no
        // wait.
        EXPECT_FLOAT_EQ(b->countdownTimer, r.sub == Magmavorr::AttackMelee ? b->attackDelay / b->speedMultiplier : 0.0f)
            << r.what;
    }
}

TEST_F(MagmaArena, TheArenaBossAsksTheCameraToLockOnAndSaysNoToTheMarker) {
    Magmavorr* b = Boss();
    Attacking(b, kFar, Magmavorr::AttackWait);
    // Clearing the record leaves only what the next single frame sends, here and in the two cases
    // below.
    camera.ids.clear();
    Fight(b, kFar, 1);
    EXPECT_NE(std::find(camera.ids.begin(), camera.ids.end(), (int)MSG_GC2_LOCK_ON_ENTER), camera.ids.end());
    EXPECT_NE(std::find(camera.ids.begin(), camera.ids.end(), (int)MSG_GC2_LOCK_ON_SET_TARGET_POS), camera.ids.end());
    b->bCalledForHelp = true;
    camera.ids.clear();
    Fight(b, kFar, 1);
    EXPECT_EQ(std::find(camera.ids.begin(), camera.ids.end(), (int)MSG_GC2_LOCK_ON_ENTER), camera.ids.end())
        << "not while its help is out";
    CanDrawLockOnTargetMessage m;
    m.Init(b, b->GetPos());
    // The boss answers by writing into the message, so the result is read from m after the call.
    b->Message(&m);
    EXPECT_EQ(m.bMayDraw, 0);
    Magmavorr* cannon = Boss("m24 = true\n");
    Attacking(cannon, kFar, Magmavorr::AttackWait);
    camera.ids.clear();
    Fight(cannon, kFar, 1);
    EXPECT_EQ(std::find(camera.ids.begin(), camera.ids.end(), (int)MSG_GC2_LOCK_ON_ENTER), camera.ids.end());
}

TEST_F(MagmaArena, AWaitingBossThatLosesItsTargetGoesOnPatrol) {
    Magmavorr* b = Boss();
    Attacking(b, kFar, Magmavorr::AttackWait);
    // The long countdown holds the boss in its wait and the long help timer rules out a call, so
    // only the lost target can move it on.
    b->countdownTimer = 10.0f;
    b->helpTimer = 99.0f;
    b->Update(); // the offer taken in goes with this frame
    ASSERT_EQ(b->GetState(), Enemy::STATE_ATTACK);
    gAttackManager.RemoveAttackObject(&victim); // the target is gone: no offer
    // With the wait over, the next update has to choose an attack, finds no target and falls back
    // to patrol.
    b->countdownTimer = 0.0f;
    b->Update();
    EXPECT_EQ(b->GetState(), Enemy::STATE_PATROL);
}

// ---------------------------------------------------------------- help

TEST_F(MagmaArena, TheCannonVariantNeverCallsForHelp) {
    Magmavorr* b = Boss("m24 = true\n");
    for (int i = 0; i < 50; i++) {
        // The timer is put back to 0 on each try, so a refusal cannot come from a timer that is
        // still running. Fifty tries make a small remaining chance likely to show.
        b->helpTimer = 0.0f;
        EXPECT_FALSE(b->CheckForCallForHelp());
    }
    EXPECT_FALSE(b->bCalledForHelp);
}

TEST_F(MagmaArena, AfterACallTheBossIsLockedOutUntilThreeObjectiveIncrements) {
    Magmavorr* b = Boss();
    // A chance of 100 with the timer run out makes the call certain once the boss chooses its
    // attack.
    b->helpChance = 100;
    b->helpTimer = 0.0f;
    Attacking(b, kFar, -1);
    ASSERT_EQ(b->GetSubState(), Magmavorr::AttackCallHelp);
    EXPECT_TRUE(b->bCalledForHelp);
    EXPECT_FLOAT_EQ(b->helpTimer, 30.0f) << "ten times the base";
    // The timer is run out again so that the flag alone is left to refuse the second call.
    b->helpTimer = 0.0f;
    EXPECT_FALSE(b->CheckForCallForHelp()) << "locked out";
    for (int i = 0; i < 2; i++) {
        EventMessage::SendTo(b, Magmavorr::MSG_OBJECTIVE_INCREMENT, nullptr);
        EXPECT_TRUE(b->bCalledForHelp) << i;
    }
    // The boss is put into its wait so that the third increment can be seen to move it out of it.
    b->SetSubState(Magmavorr::AttackWait, true);
    EventMessage::SendTo(b, Magmavorr::MSG_OBJECTIVE_INCREMENT, nullptr);
    EXPECT_FALSE(b->bCalledForHelp);
    // The unlock starts the timer again at the base of 3 seconds, not at the tenfold 30 that
    // followed the call.
    EXPECT_FLOAT_EQ(b->helpTimer, 3.0f);
    EXPECT_NE(b->GetSubState(), Magmavorr::AttackWait) << "AttackEnter chose the next attack";
}

TEST_F(MagmaArena, WhileHelpIsOutTheBossWaitsForAHeroWithinReach) {
    Magmavorr* b = Boss();
    Attacking(b, kFar, Magmavorr::AttackWait);
    b->bCalledForHelp = true;
    // With the countdown already over, only the flag can keep the boss standing through the twenty
    // frames.
    b->countdownTimer = 0.0f;
    Fight(b, kFar, 20);
    EXPECT_EQ(b->GetSubState(), Magmavorr::AttackWait) << "far off: it stands";
    Fight(b, kNear, 1);
    EXPECT_EQ(b->GetSubState(), Magmavorr::AttackMelee);
}

// ---------------------------------------------------------------- cannon variant

TEST_F(MagmaArena, VolleysStepTheCounterAndTauntAfterTheSecondOrThird) {
    // The cannon is placed before the boss, which must already hold a pointer to it when Boss
    // returns.
    MortarCannon* c = Cannon(QEVector(0.0f, 0.0f, -2000.0f), 70, true);
    ASSERT_TRUE(c->IsManned());
    Magmavorr* b = Boss("m24 = true\n", "mortarCannonID = 70\n");
    ASSERT_EQ(b->pCannon, c);
    std::vector<int> counters;
    for (int volley = 0; volley < 5; volley++) {
        // A volley is refused while rocks are in flight, so the last ones are hidden first;
        // otherwise the counter would stay at 1.
        for (Projectile* r : b->rocks) {
            r->StartHide();
        }
        b->ThrowRockM24();
        counters.push_back(b->volleyCounter);
        EXPECT_EQ(Flying(b), 3) << volley;
    }
    // The counter goes 1, 2 and then back to 0 on the third volley, and the cycle starts over.
    EXPECT_EQ(counters, (std::vector<int>{1, 2, 0, 1, 2}));
    // The fifth volley is still flying, so this call must do nothing. Had it counted, the counter
    // would have gone from 2 to 0.
    b->ThrowRockM24();
    EXPECT_EQ(b->volleyCounter, 2) << "nothing thrown while rocks fly";
}

TEST_F(MagmaArena, AtHealthOneFiveRocksFlyFasterAndEveryVolleyTaunts) {
    Cannon(QEVector(0.0f, 0.0f, -2000.0f), 70, true);
    struct Row {
        int health, rocks;
        float speed;
    };
    for (const Row& r : {Row{5, 3, 1200.0f}, Row{1, 5, 1400.0f}}) {
        Magmavorr* b = Boss("m24 = true\n", "mortarCannonID = 70\n");
        b->health = r.health;
        b->ThrowRockM24();
        EXPECT_EQ(Flying(b), r.rocks) << r.health;
        // Speed, gravity, bounce and life time are written into the shared rock type by the throw
        // itself, so they can be read only after it, and each throw has to set them again.
        EXPECT_FLOAT_EQ(rockType->speedXZ, r.speed) << r.health;
        EXPECT_FLOAT_EQ(rockType->gravity, -1000.0f);
        EXPECT_FALSE(rockType->bEnableBounce);
        EXPECT_FLOAT_EQ(rockType->maxLifeTime, 25.0f);
        if (r.health == 1) {
            EXPECT_EQ(b->volleyCounter, 2) << "held at 2: a taunt follows every volley";
        }
    }
}

TEST_F(MagmaArena, WithoutAMannedCannonASingleRockGoesAtTheHeroAndHealthRefills) {
    Cannon(QEVector(0.0f, 0.0f, -2000.0f), 70, false);
    Magmavorr* b = Boss("m24 = true\n", "mortarCannonID = 70\n");
    // Health and counter start away from their reset values, so that 5 and 0 afterwards can only
    // come from the throw.
    b->health = 2;
    b->volleyCounter = 1;
    b->pCurrentRock = b->rocks[0];
    victimMatrix.SetTranslation(kFar);
    b->ThrowRockM24();
    EXPECT_EQ(b->health, 5);
    EXPECT_FLOAT_EQ(BarHits(b), 5.0f);
    EXPECT_EQ(b->volleyCounter, 0);
    EXPECT_EQ(Flying(b), 1);
    // The single rock is faster than a volley's 1200 and bounces. Both kinds of throw use the same
    // type, so each must write its own values or inherit the other's.
    EXPECT_FLOAT_EQ(rockType->speedXZ, 2000.0f);
    EXPECT_TRUE(rockType->bEnableBounce);
}

TEST_F(MagmaArena, TheHerosDeathRefillsALivingCannonBoss) {
    Magmavorr* b = Boss("m24 = true\n");
    b->health = 2;
    b->ResetBossHealth(2.0f);
    EventMessage::SendTo(b, Magmavorr::MSG_HERO_DIED, nullptr);
    EXPECT_EQ(b->health, 5);
    EXPECT_FLOAT_EQ(BarHits(b), 5.0f);
    // The arena boss gets the same message and keeps its 2 points: the refill belongs to the
    // cannon variant.
    Magmavorr* arena = Boss();
    arena->health = 2;
    EventMessage::SendTo(arena, Magmavorr::MSG_HERO_DIED, nullptr);
    EXPECT_EQ(arena->health, 2);
}

TEST_F(MagmaArena, ABeamHitSendsOnTakeDamageAndTheLastSetsTheCannonToNone) {
    MortarCannon* c = Cannon(QEVector(0.0f, 0.0f, -2000.0f), 70, true);
    Magmavorr* b = Boss("m24 = true\n", "mortarCannonID = 70\n");
    LogProp listener;
    listener.id = 71;
    QESceneManager::PropResolver_Add(&listener, "Listener");
    // The event names the message, 268, in its first word and the receiver's id, 71, in its
    // second, matching the listener registered above.
    b->onTakeDamage.word0 = 268;
    b->onTakeDamage.word1 = 71;
    Attacking(b, kFar, Magmavorr::AttackTaunt);
    QECollisionResult at = On(b, true);
    HitByProjectileMessage m;
    m.pResult = &at;
    m.value = 1.0f;
    b->Message(&m);
    EXPECT_EQ(listener.Count(268), 1);
    EXPECT_TRUE(c->IsManned());
    b->health = 1;
    // The first hit sent the boss into a flinch, where a beam does not count, so it is put back
    // into the taunt before the second.
    b->SetSubState(Magmavorr::AttackTaunt, true);
    b->Message(&m);
    EXPECT_EQ(listener.Count(268), 1) << "not on the last point";
    EXPECT_EQ(b->GetState(), Enemy::STATE_DEATH);
    // The boss's death also takes the cannon out of use, which is why it no longer counts as
    // manned.
    EXPECT_EQ(c->GetState(), MortarCannon::STATE_NONE);
    EXPECT_FALSE(c->IsManned());
    // The listener lives on this function's stack, so it has to leave the resolver before the
    // function returns or the resolver would keep a dangling pointer.
    QESceneManager::PropResolver_Remove(&listener);
}

TEST_F(MagmaArena, AnUnresolvedCannonPlaysAsNeverMannedAndDiesWithoutIt) {
    // No prop has id 99, so the pointer stays null and the death below has to get by without a
    // cannon.
    Magmavorr* b = Boss("m24 = true\n", "mortarCannonID = 99\n");
    EXPECT_EQ(b->pCannon, nullptr);
    Attacking(b, kFar, Magmavorr::AttackTaunt);
    b->health = 1;
    QECollisionResult at = On(b, true);
    // The damage is left at the message's default, which must not be zero, as a beam of no damage
    // would not count.
    HitByProjectileMessage m;
    m.pResult = &at;
    b->Message(&m);
    EXPECT_EQ(b->GetState(), Enemy::STATE_DEATH);
}

} // namespace
