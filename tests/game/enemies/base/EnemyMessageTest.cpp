// How the world acts on an enemy: boomerang damage by kind and hit count,
// blocks and deflects, lash spins, air stuns, immortality, bites, area
// attacks, explosions' knock-back, fire's guard, and every message of the
// table sent bare and as its record in every super state.
#include <gtest/gtest.h>

#include <cmath>

#include "game/actors/CharacterMessages.h"
#include "game/actors/PlatformObject.h"
#include "game/enemies/EnemyRules.h"
#include "game/flow/messages/EventMessage.h"
#include "game/flow/messages/GameMessages.h"
#include "game/props/base/PropMessages.h"

namespace {

// Bits that name a boomerang kind; Stones pairs each with a stone level, and the level picks the
// column of the matching abilityDamage row.
const int kFire = 0x8, kAir = 0x20, kLash = 0x100;

// Ten a hit for a plain kind (the none row's second value), nothing for
// fire, no block, no opal spill unless asked.
const char* const kGrunt = "maxHealth = 100\nabilityDamage = none 50 10 50\nabilityDamage = fire 0 0 0\n"
                           "abilityDamage = air 5 5 5\nabilityDamage = lash 5 5 5\n";

// Damage is the hit count times the table value, so three hits of ten take 100 to 70 and then to
// 40. A thrown hit draws one effect per hit, while a melee hit doubles the count and caps it at
// eight: three hits draw six, five draw eight.
TEST_F(EnemyRules, BoomerangHitsCostHitCountTimesTheKindsDamageWithTheirHitEffects) {
    EnemyDescriptor* d = Type(kGrunt);
    TestEnemy* e = Place(d, "pos = 0 0 -200\n");
    Throw(e, 3);
    EXPECT_EQ(e->health, 70) << "three hits of ten";
    EXPECT_EQ(e->GetState(), Enemy::STATE_FLINCH);
    EXPECT_FLOAT_EQ(e->knockBackSpeed, d->rangKnockBackSpd);
    ASSERT_EQ(gRec.flashes.size(), 3u) << "a thrown hit draws one effect per hit";
    EXPECT_EQ(gRec.flashes[0].kind, 1);
    EXPECT_EQ(gRec.multiplier, 0);

    // The recorder keeps adding up, so it is emptied before each throw whose effects are counted.
    gRec.flashes.clear();
    Throw(e, 3, true);
    EXPECT_EQ(e->health, 40);
    EXPECT_EQ(gRec.flashes.size(), 6u) << "a melee hit of three: 1 + min(6, 8) - 1";
    EXPECT_EQ(gRec.multiplier, 1) << "a melee hit on a living enemy raises the multiplier";
    gRec.flashes.clear();
    // Five hits cost 50 of the 40 points left, which finishes this enemy; the fire case below
    // therefore uses a fresh one.
    Throw(e, 5, true);
    EXPECT_EQ(gRec.flashes.size(), 8u) << "at most eight";

    // A fire kind against fire 0: the none row is not added for elements.
    Stones fire({{kFire, 1}});
    Hold(&fire);
    TestEnemy* other = Place(d, "pos = 200 0 -200\n");
    gRec.flashes.clear();
    Throw(other);
    EXPECT_EQ(other->health, 100);
    EXPECT_EQ(gRec.noDamage.size(), 1u);
    EXPECT_TRUE(gRec.flashes.empty());
    EXPECT_EQ(other->GetState(), Enemy::STATE_IDLE) << "no flinch without damage";
}

// Two cases in which a hit costs no health but still has a result: a sleeper is woken even by a
// kind its table sets to zero, and a message without a boomerang is left to the character's
// handling, which fills in the hit sound.
TEST_F(EnemyRules, ABoomerangThatCannotHurtASleeperWakesItAndOneWithoutBoomerangIsTheCharacters) {
    EnemyDescriptor* d = Type(kGrunt);
    TestEnemy* sleeper = Place(d, "pos = 0 0 -200\nbSleepingEnemy = true\n");
    ASSERT_EQ(sleeper->GetState(), Enemy::STATE_SLEEP);
    Stones fire({{kFire, 1}});
    Hold(&fire);
    Throw(sleeper);
    EXPECT_EQ(sleeper->GetState(), Enemy::STATE_WAKE_UP);
    Hold(nullptr);
    TestEnemy* e = Place(d, "pos = 200 0 -200\n");
    BoomerangMessage none = Hit(3, false);
    // Hit builds a complete message of three hits, so the missing boomerang alone explains why no
    // health is lost.
    none.pBoomerang = nullptr;
    e->Message(&none);
    EXPECT_EQ(e->health, 100);
    EXPECT_NE(none.hitSound, HIT_SOUND_DEFAULT) << "the character's hit sound answered";
}

// The chance is compared inclusively, so 30 succeeds for 31 values in a hundred. Zero needs its
// own rule: inclusive comparison alone would let about 200 of the 20000 bites be blocked, and none
// may be.
TEST_F(EnemyRules, ABlockSucceedsChancePlusOneTimesInAHundredAndNeverAtZero) {
    EnemyDescriptor* d = Type("blockChance = 30\nbiteBlockChance = 0\nshadowBlockChance = 100\n");
    TestEnemy* e = Place(d, "pos = 0 0 -200\n");
    // A fixed seed makes the measured rate repeatable. Over 20000 draws its standard deviation is
    // about 0.0033, so the tolerance of 0.01 is three times that.
    QERand_SetSeed(5);
    int blocks = 0, bites = 0;
    for (int i = 0; i < 20000; i++) {
        blocks += e->CanBlock(true, 0) ? 1 : 0;
        bites += e->CanBlock(true, 1) ? 1 : 0;
    }
    EXPECT_NEAR(blocks / 20000.0, 0.31, 0.01);
    EXPECT_EQ(bites, 0);
    EXPECT_TRUE(e->CanBlock(true, 2)) << "kind 2 always";
    EXPECT_TRUE(e->CanBlock(true, 3));
    EXPECT_FALSE(e->CanBlock(false, 2)) << "not allowed";
    EXPECT_FALSE(e->CanBlock(true, 4));
    // Close combat switches kind 0 to another chance field, which this type does not set, so the
    // blockChance of 30 no longer counts.
    gb.closeCombat.mode = true;
    EXPECT_FALSE(e->CanBlock(true, 0)) << "close combat reads cCBlockChance (0)";
}

// A thrown hit rolls the block chance, whether or not the enemy is already in the block state. A
// melee hit on a blocking enemy is sent back through bDeflect without costing health, until
// bBlockHeld is set; from then on it lands as usual.
TEST_F(EnemyRules, AMeleeHitOnAnUnheldBlockIsDeflectedAndAThrownOneBlockedOnlyByChance) {
    EnemyDescriptor* d = Type(std::string(kGrunt) + "blockChance = 100\n");
    TestEnemy* e = Place(d, "pos = 0 0 -200\n");
    Throw(e);
    EXPECT_EQ(e->GetState(), Enemy::STATE_BLOCK);
    EXPECT_EQ(e->health, 100);
    ASSERT_EQ(gRec.flashes.size(), 1u);
    EXPECT_EQ(gRec.flashes[0].kind, 0) << "a block effect";
    // The message is kept in a variable because the enemy writes its answer into it. The later hit
    // uses a new one, so an old bDeflect cannot be mistaken for a new answer.
    BoomerangMessage melee = Hit(1, true);
    e->Message(&melee);
    EXPECT_TRUE(melee.bDeflect);
    EXPECT_EQ(e->health, 100);
    e->bBlockHeld = true;
    BoomerangMessage late = Hit(1, true);
    e->Message(&late);
    EXPECT_FALSE(late.bDeflect) << "a held block no longer deflects";
    EXPECT_EQ(e->health, 90);

    // Enemies read the chance from their type when they are hit, so a change made after placing
    // still counts, for every enemy of this type.
    d->blockChance = 0;
    TestEnemy* open = Place(d, "pos = 200 0 -200\n");
    // The state is forced, because with a chance of 0 no hit would bring the enemy into it.
    open->SetState(Enemy::STATE_BLOCK, true);
    Throw(open);
    EXPECT_EQ(open->health, 90) << "the block failed its chance: the hit lands";
}

// An air boomerang of level 1 stuns for the 1.5 s of the stun, of level 2
// for 0.67 s; an enemy that the hit left dead dies as the stun ends.
TEST_F(EnemyRules, AirStunsLastByLevelAndADeadEnemyDiesWhenTheStunEnds) {
    EnemyDescriptor* d = Type(kGrunt);
    for (int level : {1, 2}) {
        Stones air({{kAir, level}});
        Hold(&air);
        TestEnemy* e = Place(d, "pos = " + std::to_string(level * 100) + " 0 -200\n");
        Throw(e);
        ASSERT_EQ(e->GetState(), Enemy::STATE_STUNNED) << level;
        // Air is an element like fire, so the none row's ten is not added: 100 - 5 = 95. Its three
        // columns are equal, so the level changes only the length of the stun.
        EXPECT_EQ(e->health, 95);
        EXPECT_TRUE(e->flags & Enemy::ENEMY_PROPFLAG_FLASH);
        // Play returns the time that passed until the condition held, or stops at the limit of 3
        // seconds. The tolerance of 0.04 leaves room for a stun that ends between two frames.
        const float t = Play(e, 3.0f, [e] { return e->GetState() != Enemy::STATE_STUNNED; });
        EXPECT_NEAR(t, level == 1 ? 1.5f : 0.67f, 0.04f) << level;
        EXPECT_EQ(e->GetState(), Enemy::STATE_FLINCH) << "knocked back as it ends";
    }
    Stones air({{kAir, 1}});
    Hold(&air);
    TestEnemy* e = Place(d, "pos = 0 0 -400\n");
    // Four points are fewer than the five of the air hit, so this throw kills, yet the death state
    // has to wait for the stun.
    e->health = 4;
    // Taken before the throw and compared after the death state is reached, so a second count at
    // the end of the stun would show.
    const int kills = Kills();
    Throw(e);
    ASSERT_EQ(e->GetState(), Enemy::STATE_STUNNED) << "dead, but stunned first";
    EXPECT_TRUE(e->bDieAfterStun);
    Play(e, 3.0f, [e] { return e->GetState() != Enemy::STATE_STUNNED; });
    EXPECT_EQ(e->GetState(), Enemy::STATE_DEATH);
    EXPECT_EQ(Kills(), kills + 1) << "counted once, at the hit";
}

// Health falls below zero at the hit, but the enemy keeps its state until the spin runs out. Code
// that needs to know whether a spinning enemy is dead must therefore look at its health and not at
// its state.
TEST_F(EnemyRules, ALashSpinsForOnePointTwoSecondsAndKillsOnlyWhenTheSpinEnds) {
    EnemyDescriptor* d = Type(std::string(kGrunt) + "maxOpalsToSpawn = 2\n");
    Stones lash({{kLash, 1}});
    Hold(&lash);
    TestEnemy* e = Place(d, "pos = 0 0 -200\n");
    FallToFloor(e);
    e->health = 3;
    Throw(e);
    EXPECT_FLOAT_EQ(e->spinTimer, 1.2f);
    EXPECT_LE(e->health, 0);
    EXPECT_EQ(e->GetState(), Enemy::STATE_IDLE) << "a lash never kills at once";
    // Each lash hit on the dead, spinning body (the first included) drops
    // one opal until two have dropped, and sinks it a tenth of its radius.
    for (int i = 0; i < 3; i++) {
        Throw(e);
    }
    // Four lashes hit in all, the killing one and the three of the loop. The opals stop at the
    // type's maxOpalsToSpawn of 2, while the sinking has no such limit here and counts all four.
    EXPECT_EQ(e->lashOpals, 2);
    EXPECT_EQ(opals.GetQueued(), 2);
    EXPECT_EQ(e->sinkCount, 4) << "the killing hit sank it too";
    const float t = Play(e, 3.0f, [e] { return e->GetState() == Enemy::STATE_DEATH; });
    EXPECT_NEAR(t, 1.2f, 0.02f);
    // Ten units against the enemy's own Z axis. Using that point as the source of the push sends
    // the body forwards, the way it faces.
    const QEVector3 behind = e->GetPos() - *e->pLocalToWorld->ZAxis3() * 10.0f;
    EXPECT_NEAR((e->knockBackSource - behind).Magnitude(), 0.0f, 1.0f) << "pushed from 10 behind";
}

// Immortality turns a die message and the jeep into a flinch and blocks boomerang damage, but it
// is not asked for projectiles and fire. Health can thus be 0 on an immortal enemy that is still
// alive.
TEST_F(EnemyRules, AnImmortalTypeFlinchesAtDieAndTheJeepButProjectilesAndFireKillIt) {
    EnemyDescriptor* d =
        Type(std::string(kGrunt) + "bImmortal = true\nexplodeDamage = 60\nabilityDamage = ultra 0 40 0\n");
    TestEnemy* e = Place(d, "pos = 0 0 -200\n");
    QEMessage die = {342};
    e->Message(&die);
    EXPECT_EQ(e->GetState(), Enemy::STATE_FLINCH);
    EXPECT_EQ(e->health, 100);
    // Back to idle, so that the flinch checked next must come from the jeep and cannot be left
    // over from the die message.
    e->SetState(Enemy::STATE_IDLE, true);
    JeepKillMessage jeep;
    e->Message(&jeep);
    EXPECT_EQ(e->health, 0) << "the jeep zeroes it";
    EXPECT_EQ(e->GetState(), Enemy::STATE_FLINCH) << "and it lives";
    Throw(e, 5);
    EXPECT_EQ(e->health, 0) << "no boomerang damage";

    // The explicit rule for projectiles and fire wins over immortality.
    TestEnemy* shot = Place(d, "pos = 200 0 -200\n");
    // The projectile is marked as the hero's own, and the kill counter is expected to rise by one.
    // The enemy reports the kill to the sender through bFlag.
    HitByProjectileMessage hit;
    hit.pProjectile = &boomerang;
    hit.bOwnedByHero = 1;
    hit.value = 2.0f;
    const int kills = Kills();
    shot->Message(&hit);
    EXPECT_EQ(shot->GetState(), Enemy::STATE_DEATH);
    EXPECT_TRUE(hit.bFlag) << "the killed reply";
    EXPECT_EQ(Kills(), kills + 1);
    TestEnemy* burnt = Place(d, "pos = 400 0 -200\n");
    // One point is less than the burn costs, so the enemy dies of it. It passes through the burnt
    // state first and is switched off at the end, as its type has no respawn time.
    burnt->health = 1;
    EventMessage::SendTo(burnt, 230, &boomerang);
    EXPECT_EQ(burnt->GetState(), Enemy::STATE_BURNT);
    Play(burnt, 2.0f);
    EXPECT_EQ(burnt->GetState(), Enemy::STATE_NONE) << "burnt to death, no respawn time";
}

TEST_F(EnemyRules, BitesKillByKindTwoShowNoDamageOnImmuneTypesAndKnockBackSurvivors) {
    EnemyDescriptor* immune = Type("maxHealth = 100\nbiteDamage = 0\nrangAbility = air level2\n");
    TestEnemy* e = Place(immune, "pos = 0 0 -200\n");
    IveBittenYouMsg bite;
    int frames = 0;
    while (frames < 30) { // half a second of bites every frame
        // Init is called for each bite because the enemy writes into the record. The last argument
        // gives every bite a number of its own.
        bite.Init(IveBittenYouMsg::BITE, nullptr, frames);
        e->Message(&bite);
        e->Update();
        frames++;
    }
    // Thirty frames make half a second, so with a gap of 0.2 s the effect can appear at about 0,
    // 0.2 and 0.4 s.
    EXPECT_EQ(gRec.noDamage.size(), 3u) << "at most every 0.2 s";
    EXPECT_FALSE(bite.bBitten);
    EXPECT_EQ(e->health, 100);
    Play(e, 0.25f); // the no-damage effect's cooldown holds off every bite
    bite.Init(IveBittenYouMsg::LATCH_FINISH, nullptr, 99);
    e->Message(&bite);
    EXPECT_EQ(e->GetState(), Enemy::STATE_DEATH) << "kind 2 kills a bite-immune type too";
    EXPECT_TRUE(bite.bBitten);
    EXPECT_EQ(gRec.flashes.size(), 3u) << "the chomp's three flashes";

    EnemyDescriptor* d = Type("maxHealth = 100\nbiteDamage = 30\n");
    TestEnemy* survivor = Place(d, "pos = 200 0 -200\n");
    // The record still says bitten from the latch before it. Init has to clear that mark, or the
    // survivor would take this bite as already handled and lose nothing.
    bite.Init(IveBittenYouMsg::BITE, nullptr, 100);
    survivor->Message(&bite);
    EXPECT_EQ(survivor->health, 70);
    EXPECT_EQ(survivor->GetState(), Enemy::STATE_FLINCH);
    EXPECT_FLOAT_EQ(survivor->knockBackSpeed, d->biteKnockBackSpd);
    // Close combat changes only where the knock-back speed comes from; the bite still costs 30,
    // which takes the survivor from 70 to 40.
    gb.closeCombat.mode = true;
    bite.Init(IveBittenYouMsg::BITE, nullptr, 101);
    survivor->Message(&bite);
    EXPECT_FLOAT_EQ(survivor->knockBackSpeed, d->cCRangKnockBackSpd) << "close combat's knock-back";
    bite.Init(IveBittenYouMsg::BITE, nullptr, 102);
    // Set after Init, which would clear it again. The health must then stay at the 40 left by the
    // second bite.
    bite.bBitten = 1;
    survivor->Message(&bite);
    EXPECT_EQ(survivor->health, 40) << "one bite the hero already handled is not bitten again";
}

// Both harmful rings cost ten, although the type's fire row is zero: that row guards against fire
// boomerangs, not against a fire ring. The lightning ring is the one that gets an answer, with the
// height at which its bolt should strike.
TEST_F(EnemyRules, AreaAttacksBurnOrStunByKindAndIceRingsAreIgnored) {
    EnemyDescriptor* d = Type(std::string(kGrunt) + "charaColOffsetY = 45\n");
    const struct {
        int kind;
        int state;
        int health;
    } cases[] = {
        {AOEMessage::KIND_ICE, Enemy::STATE_IDLE, 100},
        {AOEMessage::KIND_FIRE, Enemy::STATE_BURNT, 90},
        {AOEMessage::KIND_LIGHTNING, Enemy::STATE_STUNNED, 90},
    };
    for (const auto& c : cases) {
        TestEnemy* e = Place(d, "pos = " + std::to_string(c.kind * 100) + " 0 -200\n");
        // Kept in a variable so that the reply fields can be read after the enemy has handled it.
        AOEMessage ring(&boomerang, V(0, 0, 0), c.kind);
        e->Message(&ring);
        EXPECT_EQ(e->GetState(), c.state) << c.kind;
        EXPECT_EQ(e->health, c.health) << c.kind;
        EXPECT_EQ(ring.bAnswer, c.kind == AOEMessage::KIND_LIGHTNING) << c.kind;
        if (c.kind == AOEMessage::KIND_LIGHTNING) {
            EXPECT_FLOAT_EQ(ring.boltHeight, 45.0f);
            // The same 0.67 s that an air boomerang of level 2 stuns for.
            EXPECT_FLOAT_EQ(e->flashTimer, 0.67f);
        }
    }
}

// A crate's explosion names only the crate (its source); with no prop at
// all the enemy is pushed from 10 units behind itself.
TEST_F(EnemyRules, AnExplosionPushesFromItsOriginElseFromBehindTheEnemy) {
    EnemyDescriptor* d = Type("maxHealth = 100\nexplodeDamage = 30\n");
    TestEnemy* e = Place(d, "pos = 0 0 -200\n");
    // The source stands 50 units to the side of the enemy, so the x of the knock-back tells the
    // crate's position from the fallback behind the enemy, where x would be near 0.
    boomerangMatrix.SetTranslation(V(50, 0, -200));
    ExplodeMsg crate;
    crate.pSource = &boomerang;
    e->Message(&crate);
    EXPECT_EQ(e->health, 70);
    EXPECT_EQ(e->GetState(), Enemy::STATE_FLINCH);
    EXPECT_FLOAT_EQ(e->knockBackSource.x, 50.0f);
    ExplodeMsg bare;
    e->Message(&bare);
    const QEVector3 behind = e->GetPos() - *e->pLocalToWorld->ZAxis3() * 10.0f;
    EXPECT_NEAR((e->knockBackSource - behind).Magnitude(), 0.0f, 0.01f);
    ExplodeMsg lethal;
    // The two explosions before this one took 100 to 40, and thirty more would leave 10. Only the
    // flag can explain a death here.
    lethal.bFlag0 = 1;
    e->Message(&lethal);
    EXPECT_EQ(e->GetState(), Enemy::STATE_DEATH) << "the instant-kill flag";
    // While an objective runs, a living enemy ignores the explosion altogether; the same crate
    // cost 30 before.
    gb.bObjectiveRunning = true;
    TestEnemy* calm = Place(d, "pos = 200 0 -200\n");
    e->Message(&crate);
    calm->Message(&crate);
    EXPECT_EQ(calm->health, 100) << "the objective truce";
}

// Fire had no ignore rule: a dead enemy burnt again paid its opals and sent
// OnDeath twice.
TEST_F(EnemyRules, FireIsIgnoredWhileDeadRespawningHiddenOrSwitchedOff) {
    EnemyDescriptor* d = Type(kGrunt);
    const struct {
        const char* what;
        int state;
        // A positive respawnWait on an idle enemy is what makes it count as hidden.
        float wait;
    } cases[] = {
        {"dead", Enemy::STATE_DEATH, 0.0f},
        {"respawning", Enemy::STATE_RESPAWN, 3.0f},
        {"hidden", Enemy::STATE_IDLE, 2.0f},
        {"switched off", Enemy::STATE_NONE, 0.0f},
    };
    for (const auto& c : cases) {
        TestEnemy* e = Place(d, "pos = 0 0 -200\n");
        e->SetState(c.state, true);
        // Written after SetState, so that entering the state cannot replace the value the case
        // asks for.
        e->respawnWait = c.wait;
        // Read only now, because entering the state may itself change the health; the check is
        // about the fire alone.
        const int health = e->health;
        EventMessage::SendTo(e, 230, &boomerang);
        EXPECT_EQ(e->GetState(), c.state) << c.what;
        EXPECT_EQ(e->health, health) << c.what;
    }
    // A living, visible enemy as the counterpart, which shows that the same message does burn when
    // none of the conditions above holds.
    TestEnemy* e = Place(d, "pos = 0 0 -200\n");
    boomerangMatrix.SetTranslation(V(0, 0, -300));
    EventMessage::SendTo(e, 230, &boomerang);
    EXPECT_EQ(e->GetState(), Enemy::STATE_BURNT);
    EXPECT_FLOAT_EQ(e->knockBackSource.z, -300.0f) << "pushed away from the burning sender";
}

TEST_F(EnemyRules, MovesFollowAnEventsSenderOnlyAndTheMechIsAnswered) {
    TestEnemy* e = Place(Type(), "pos = 0 0 -200\n");
    EventMessage::SendTo(e, MSG_PLATFORM_MOVE_ANY, &boomerang);
    // Two pointers are compared: the enemy keeps the address of the sender's translation, not a
    // copy. It therefore follows the sender as it moves, and the sender's matrix has to stay alive
    // as long as it is the target.
    EXPECT_EQ(e->pTargetPos, boomerang.pLocalToWorld->Translation3());
    // Cleared, so that a target found after the next message could come only from that message.
    e->pTargetPos = nullptr;
    PlatformMoveMsg bare;
    bare.Init(MSG_PLATFORM_MOVE_ANY, nullptr, nullptr, nullptr, nullptr, 0);
    e->Message(&bare);
    EXPECT_EQ(e->pTargetPos, nullptr) << "the platform's move message carries no sender";
    AreYouActiveMsg active;
    e->Message(&active);
    EXPECT_TRUE(active.bReply);
    BuniypAttach attach;
    e->Message(&attach);
    // The answer is the address of the enemy's own centre, so it is usable only while the enemy
    // exists.
    EXPECT_EQ(attach.pAttachPoint, &e->centre);
    CollideRadiusMsg radius;
    e->Message(&radius);
    EXPECT_GE(radius.radius, 30.0f);
}

// An ultra boomerang on the head sphere kills at once and alerts the
// enemies within 750; a chrono kind slows the enemy and alerts an idle one.
TEST_F(EnemyRules, AnUltraHeadShotKillsAndAlertsNeighboursAndChronoSlowsTime) {
    EnemyDescriptor* d = Type(std::string(kGrunt) + "headNode = head\nabilityDamage = ultra 1 1 1\n"
                                                    "abilityDamage = chrono 0 0 0\nbChronorangable = true\n");
    TestEnemy* e = Place(d, "pos = 0 0 -200\n");
    // The neighbours stand 700 and 800 units from the head shot, one on each side of the 750
    // limit.
    TestEnemy* near = Place(d, "pos = 700 0 -200\n");
    TestEnemy* far = Place(d, "pos = -800 0 -200\n");
    List(d);
    Stones ultra({{0x400, 1}});
    Hold(&ultra);
    QECollisionResult onHead;
    onHead.Init();
    // A hit counts as a head shot when the collision result points at the enemy's own head
    // collision. The ultra row is worth 1 against 100 health, so the death cannot come from
    // ordinary damage.
    onHead.info = &e->headCollision;
    BoomerangMessage shot = Hit(1, false, &onHead);
    const int kills = Kills();
    e->Message(&shot);
    EXPECT_EQ(e->GetState(), Enemy::STATE_DEATH);
    EXPECT_EQ(Kills(), kills + 1);
    EXPECT_EQ(near->GetState(), Enemy::STATE_ALERT) << "within 750";
    EXPECT_EQ(far->GetState(), Enemy::STATE_IDLE);

    // The chrono row is zero, so the slowing and the alert have to work without any damage being
    // done.
    Stones chrono({{0x80, 1}});
    Hold(&chrono);
    TestEnemy* slowed = Place(d, "pos = 0 0 -400\n");
    Throw(slowed);
    EXPECT_EQ(slowed->health, 100) << "a chrono kind of no damage";
    EXPECT_EQ(slowed->GetState(), Enemy::STATE_ALERT);
    EXPECT_FLOAT_EQ(slowed->chronoTimeScale, 0.2f);
    EXPECT_FLOAT_EQ(slowed->chronoTime, 12.0f) << "a chronorangable type is slowed for 12 s";
}

// The first punch starts a cooldown of 0.3 s in which further punches do nothing. A grab comes as
// the same kind of message and is told apart by its weapon type.
TEST_F(EnemyRules, MechPunchesWaitForTheirCooldownAndAGrabbableTypeIsHeld) {
    EnemyDescriptor* d = Type("maxHealth = 100\nradizuDamage = 30\n");
    TestEnemy* e = Place(d, "pos = 0 0 -200\n");
    RadizuPunchMsg punch;
    punch.pPuncher = &boomerang;
    punch.hitType = 1;
    e->Message(&punch);
    EXPECT_EQ(e->health, 70);
    EXPECT_EQ(e->GetState(), Enemy::STATE_FLINCH);
    EXPECT_FLOAT_EQ(e->knockBackSpeed, d->radizuKnockBackSpeed * 1.2f) << "type 1 knocks harder";
    e->Message(&punch);
    EXPECT_EQ(e->health, 70) << "within the 0.3 s cooldown";
    // Just past the cooldown. Health is still 70 and a punch costs 30, so the death that follows
    // comes from the instant-kill flag.
    Play(e, 0.35f);
    punch.bInstantKill = 1;
    e->Message(&punch);
    EXPECT_EQ(e->GetState(), Enemy::STATE_DEATH);

    TestEnemy* held = Place(Type("bGrabable = true\n"), "pos = 200 0 -200\n");
    RadizuPunchMsg grab;
    grab.weaponType = 8;
    held->Message(&grab);
    EXPECT_EQ(held->GetState(), Enemy::STATE_GRABBED);
    EXPECT_TRUE(grab.bGrabbed);
    // A held enemy no longer takes part in collision, so whatever releases it must switch
    // collision on again.
    EXPECT_FALSE(held->IsCollisionEnabled());
}

// Every id of the table, as level data may send it (a zero-filled event
// message) and as its own record, in every super state: nothing reads past
// a message or leaves a NaN behind (memcheck runs this).
TEST_F(EnemyRules, EveryMessageInEveryStateLeavesTheEnemySound) {
    EnemyDescriptor* d = Type(std::string(kGrunt) + "CharacterFlags = ragdoll\nmeleeOpalCount = 2\n");
    const int ids[] = {1,   2,   3,   4,   5,   7,   8,   9,   78,  79,  80,  129, 138, 141, 146, 147, 148,
                       153, 154, 170, 192, 196, 197, 204, 219, 222, 225, 228, 229, 230, 246, 318, 320, 342, -3, -4};
    Stones air({{kAir, 2}, {kLash, 1}});
    Hold(&air);
    for (int state = 0; state < Enemy::NUM_SUPER_STATES; state++) {
        // One enemy takes all messages of a state in turn. SetState puts the state back before
        // each of them, but lost health and other leftovers stay, so later messages also meet a
        // damaged or dead enemy.
        TestEnemy* e = Place(d, "pos = 0 0 -200\n");
        for (int id : ids) {
            for (int form = 0; form < 2; form++) {
                e->SetState(state, true);
                if (form == 0) {
                    EventMessage::SendTo(e, id, nullptr);
                    // The bare form skips the updates and checks. What it leaves on the enemy is
                    // carried into the record form of the same id, which runs next and is checked.
                    continue;
                }
                QECollisionResult result;
                // All records are built afresh on each pass, because enemies write replies into
                // them and the id may be changed below.
                result.Init();
                BoomerangMessage rang = Hit(2, true, &result);
                IveBittenYouMsg bite;
                ExplodeMsg explode;
                explode.pSource = &boomerang;
                RadizuPunchMsg punch;
                punch.pPuncher = &boomerang;
                AOEMessage ring(&boomerang, V(0, 0, -250), AOEMessage::KIND_LIGHTNING);
                AOEQuery query(&boomerang);
                TargetRequestMsg target;
                target.Init(id == 79 ? 79 : 78);
                LookRequestMsg look;
                TargetPositionRequest aim;
                aim.Init();
                AttackIntentMessage intent;
                intent.Init(V(0, 0, -250), true, 2);
                HitByProjectileMessage shot;
                shot.bOwnedByHero = 1;
                JeepKillMessage jeep;
                BuniypAttach attach;
                AreYouActiveMsg active;
                CollideRadiusMsg radius;
                SpawnIceMessage ice;
                JustDiedMessage died;
                AlertMsg alert;
                alert.pAlerter = &boomerang;
                PlatformMoveMsg move;
                QEVector3 to = V(0, 0, -210);
                move.Init(MSG_PLATFORM_MOVE_ANY, &to, nullptr, nullptr, nullptr, 0);
                AttackRequestMsg offer = Offer(V(0, 0, -300));
                BoomerangThrownMsg thrown(&victim);
                JuggleMessage juggle(&result);
                QEMessage* records[] = {&bite, &explode, &punch, &ring, &query, &target, &look, &aim,
                                        &intent, &shot, &jeep, &attach, &active, &radius, &ice, &died,
                                        &alert, &rang, &move, &offer, &thrown, &juggle};
                QEMessage* record = nullptr;
                for (QEMessage* r : records) {
                    // Most records are found by their own id. The explosion also stands in for
                    // 222, and the target request serves 78 and 79, so one layout can cover two
                    // ids.
                    if (r->id == id || (id == 222 && r == &explode) || (id == 79 && r == &target)) {
                        record = r;
                    }
                }
                if (record) {
                    // Sets the id under test on a record that serves two of them, such as the
                    // explosion sent as 222.
                    record->id = id;
                    e->Message(record);
                } else {
                    // Ids that have no record in the list are sent as a simple message with zero
                    // data.
                    QESimpleMessage plain;
                    plain.id = id;
                    plain.data = 0;
                    e->Message(&plain);
                }
                // Three updates let the new state, speed and knock-back act on the position before
                // it is checked.
                for (int u = 0; u < 3; u++) {
                    e->Update();
                }
                const QEVector3 at = e->GetPos();
                // isfinite rejects infinities as well as NaN. The assert ends the test at the
                // first bad value, which would otherwise spread to the following messages, and
                // prints the state and id that caused it.
                ASSERT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z)) << state << " " << id;
                ASSERT_TRUE(std::isfinite(e->moveSpeed) && std::isfinite(e->knockBackSource.x)) << state << " " << id;
            }
        }
    }
}

} // namespace
