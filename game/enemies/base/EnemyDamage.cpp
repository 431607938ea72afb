// What the damaging messages do to an enemy: a boomerang's hit in its
// steps (block, deflect, head shot, ice, damage, juggle, lash, air, chrono,
// the knock-back or death), the hit on a rag doll, bites, explosions, mech
// hits, freezing and shattering, area attacks, and the rag doll's take-over
// with the impulse of each message.
#include <cmath>

#include "engine/collision/QECharacterDynamics.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "framework/sound/PXSound.h"
#include "framework/PXWaterVolume.h"
#include "game/actors/CharacterServices.h"
#include "game/enemies/base/Enemy.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/records/RadizuStone.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/base/PropEffects.h"
#include "game/props/base/PropMessages.h"
#include "platform/os.h"

namespace {

// These bits pair with the rows of the descriptor's damage table: GetRangDamage tests bit 1 <<
// (row + 2), so row 2, ROW_ICE, answers to 0x10. Change a bit here and the row has to move with
// it.
const s32 kAbilityIce = 0x10;
const s32 kAbilityAir = 0x20;
const s32 kAbilityChrono = 0x80;
const s32 kAbilityLash = 0x100;
const s32 kAbilityUltra = 0x400;
enum { ROW_ICE = 2 };

const float kHeadShotAlertRadius = 750.0f;
const float kStunFlashShort = 0.67f;
const float kLashSpin = 1.2f;
const float kBiteCooldown = 0.2f;
const float kPunchCooldown = 0.3f;
const float kHitSpread = 60.0f;
// Caps the effects of one hit, the first at the hit point included.
const int kMaxHitEffects = 8;
const float kChronoSeconds = 12.0f;
const float kIceLife = 6.0f;
const float kChompNear = 30.0f;
const float kChompFar = 50.0f;

// Null when the hero's service is not set. GetRangDamage then counts no abilities and gives the
// plain damage of row 0.
RadizuStoneCollection* HitStones(QEMessage* boomerangMessage) {
    return gHeroServices.GetHitRangStones ? gHeroServices.GetHitRangStones(boomerangMessage) : nullptr;
}

// Whether the boomerang's kind holds the ability: by its stones when the
// hero can tell them, else by the boomerang itself.
bool KindHas(BoomerangMessage* m, s32 ability) {
    // Stones, once found, decide alone: the boomerang service is not asked as well, even when the
    // stones lack the ability.
    if (RadizuStoneCollection* stones = HitStones(m)) {
        return stones->HasAbility(ability);
    }
    return m->pBoomerang && gCharacterServices.BoomerangHasAbility &&
           gCharacterServices.BoomerangHasAbility(m->pBoomerang, (u32)ability);
}

// Without stones the level counts as 1, so effects that ask for level 2 or more stay off.
int KindLevel(BoomerangMessage* m, s32 ability) {
    RadizuStoneCollection* stones = HitStones(m);
    return stones ? stones->GetLevel(ability) : 1;
}

// The hero's no-damage effect, logged until the hero shows it.
void EmitNoDamage(const QEVector3& at) {
    if (gHeroServices.EmitNoDamage) {
        gHeroServices.EmitNoDamage(at);
    } else {
        OSReport("enemy: no-damage effect at %.0f %.0f %.0f\n", at.x, at.y, at.z);
    }
}

void RaiseMultiplier() {
    if (gHudServices.OpalHudIncreaseMultiplier) {
        gHudServices.OpalHudIncreaseMultiplier();
    }
}

// A vector too short to have a direction gives straight up instead of a division by nearly zero.
// The callers meet this when the hit point falls back to the very point they subtract.
QEVector3 SafeNormal(const QEVector3& v) {
    const float m = v.Magnitude();
    return m > 1e-6f ? v * (1.0f / m) : QEVector(0.0f, 1.0f, 0.0f);
}

// A point at a random direction and a distance of 30 to 50 around centre.
QEVector3 AroundPoint(const QEVector3& centre) {
    // The angle covers a full turn in radians, and the offset lies in the horizontal plane, so the
    // result keeps the centre's height.
    const float angle = QERand_Float(0.0f, 6.2831853f);
    const float dist = QERand_Float(kChompNear, kChompFar);
    return centre + QEVector(std::sin(angle) * dist, 0.0f, std::cos(angle) * dist);
}

} // namespace

// The cast is unchecked: the message must really be a BoomerangMessage.
bool Enemy::RangKindHas(QEMessage* boomerangMessage, s32 ability) {
    return KindHas((BoomerangMessage*)boomerangMessage, ability);
}

// ---------------------------------------------------------------- boomerangs

void Enemy::HitEffect(const QEVector3& at, int kind) {
    if (gPropEffectServices.SpawnHitEffect) {
        gPropEffectServices.SpawnHitEffect(gb.pHitFX, at, 1.0f, kind);
    }
}

// A type whose table gives 0 for the boomerang's abilities counts as undamageable, just as an
// immortal one does. Callers then choose the no-damage effect or leave early.
bool Enemy::CanBeDamagedByRang(QEMessage* boomerangMessage) {
    EnemyDescriptor* d = GetDescriptor();
    return !d->bImmortal && d->GetRangDamage(HitStones(boomerangMessage)) > 0;
}


// The checks run from the strongest answer to the weakest, and many return early. A new step must
// go before the returns it should not be cut off by; block, deflect, juggle and air hits also
// leave without reaching Character::Message.
void Enemy::BoomerangHit(QEMessage* message) {
    BoomerangMessage* m = (BoomerangMessage*)message;
    EnemyDescriptor* d = GetDescriptor();
    ShatterIceCrystal();
    if (!m->pBoomerang) {
        Character::Message(message);
        return;
    }
    // Messages without a collision result are treated as hits on the enemy's centre.
    const QEVector3 hitPos = m->pResult ? m->pResult->pos : GetCentre();
    // A block is tried for thrown hits alone. It costs no health, and the effect kind 0 sets it
    // apart from the kind 1 of a damaging hit.
    if (!m->bMelee && CanBlock(true, 0)) {
        StartBlock();
        HitEffect(hitPos, 0);
        return;
    }
    // A melee hit on a block that is not held bounces off; bDeflect is written into the message so
    // that the sender can read the answer.
    if (m->bMelee && GetState() == STATE_BLOCK && !bBlockHeld) {
        HitEffect(hitPos, 0);
        m->bDeflect = 1;
        return;
    }
    const bool bDamageable = CanBeDamagedByRang(message);
    const bool bHead = m->pResult && m->pResult->info == &headCollision;
    // The head shot empties the health but does not kill here: the enemy still runs through the
    // steps below, where the death is handled. Neighbours within 750 units are alerted at once.
    if (KindHas(m, kAbilityUltra) && !d->bImmortal && d->pHeadNodeName && bHead && bDamageable) {
        health = 0;
        AlertMsg alert;
        alert.pAlerter = this;
        gb.enemyList.SendMessage(&alert, PROP_Enemy, GetPos(), kHeadShotAlertRadius);
    }
    // An ice hit on a freezable enemy takes no health yet. Its hitCount is stored because
    // IceShatter multiplies the ice damage by it when the crystal breaks.
    if (KindHas(m, kAbilityIce) && d->bFreezable) {
        hitCount = m->hitCount;
        if (m->bMelee) {
            RaiseMultiplier();
        }
        Character::Message(message);
        return;
    }
    if (bDamageable) {
        BoomerangDamage(message, hitPos);
    } else {
        EmitNoDamage(hitPos);
    }
    // A living enemy in the air keeps juggling: the flag records the hit, and the return keeps the
    // flinch below from replacing the juggle state. A dead one goes on to the death steps.
    if (!IsDead() && GetState() == STATE_JUGGLE) {
        bJuggleHit = true;
        return;
    }
    // Any hit but a chrono one ends a running lash spin. This comes before BoomerangLash, which
    // starts the timer afresh when the hit is itself a lash.
    if (!KindHas(m, kAbilityChrono)) {
        spinTimer = 0.0f;
    }
    // Set before the lash, kill and flinch steps so that whichever follows finds the source of
    // this hit and not of an earlier one.
    knockBackSource = HeroPosOr(PosOf(m->pBoomerang, BehindSelf()));
    if (BoomerangLash(message)) {
        Character::Message(message);
        return;
    }
    // An air hit ends here: run on, the kill or flinch below would cut
    // every stun off as it starts. A kill is counted now and the death
    // waits for the stun's end.
    if (KindHas(m, kAbilityAir) && (d->rangAbility & kAbilityAir)) {
        flags |= ENEMY_PROPFLAG_FLASH;
        if (IsDead() && !d->bImmortal) {
            KillCount();
            bDieAfterStun = true;
        }
        SetState(STATE_STUNNED, true);
        // Comes after SetState for the same reason as in AreaAttack: entering the stun sets its
        // own flash time, which would overwrite the shorter one.
        if (KindLevel(m, kAbilityAir) >= 2) {
            flashTimer = kStunFlashShort;
        }
        RespondRangHit(message);
        return;
    }
    // Sets how slow the enemy runs, with 0.2 when no service tells the multiplier; the duration is
    // set in RespondRangHit. There is no return, so the hit still kills or flinches below.
    if (KindHas(m, kAbilityChrono) && (d->rangAbility & kAbilityChrono)) {
        chronoTimeScale = gCharacterServices.BoomerangChronoMultiplier
                              ? gCharacterServices.BoomerangChronoMultiplier(m->pBoomerang)
                              : 0.2f;
        if (GetState() == STATE_IDLE || GetState() == STATE_PATROL) {
            SetState(STATE_ALERT, true);
        }
    }
    // Death goes first, then the flinch, which in close combat uses its own speed (-200 against
    // -600 by default). A hit that does no damage still wakes a sleeper.
    if (IsDead() && !d->bImmortal) {
        Kill(message, d->deathKnockBackSpd);
    } else if (bDamageable) {
        Flinch(gb.closeCombat.mode ? d->cCRangKnockBackSpd : d->rangKnockBackSpd);
    } else if (GetState() == STATE_SLEEP) {
        SetState(STATE_WAKE_UP, true);
    }
    Character::Message(message);
}

// Takes hitCount times the table damage: with 2 hits at 40 each, 80 health goes. Death is not
// handled here; the caller tests IsDead afterwards, so the order of the two matters.
void Enemy::BoomerangDamage(QEMessage* message, const QEVector3& hitPos) {
    BoomerangMessage* m = (BoomerangMessage*)message;
    EnemyDescriptor* d = GetDescriptor();
    hitCount = m->hitCount;
    health -= hitCount * d->GetRangDamage(HitStones(message));
    // Opals and the multiplier reward melee hits the enemy survives. The test for 0 also keeps the
    // random range from running from 1 down to 0.
    if (!IsDead() && m->bMelee && d->meleeOpalCount != 0) {
        SpawnOpals(GetPos(), QERand_Int(1, d->meleeOpalCount));
    }
    HitEffect(hitPos, 1);
    if (m->bMelee && !IsDead()) {
        RaiseMultiplier();
    }
    // Melee hits show twice the effects. One effect is already out, so the loop starts at 1: a
    // melee hitCount of 3 gives 6 in total, and 5 gives 10, cut to 8.
    int n = m->bMelee ? hitCount * 2 : hitCount;
    n = n > kMaxHitEffects ? kMaxHitEffects : n;
    for (int i = 1; i < n; i++) {
        HitEffect(hitPos + QERand_Box(kHitSpread), 1);
    }
}

// A lash hit spins the enemy and never kills at once: the death comes as
// the spin ends. True when the hit was a lash.
bool Enemy::BoomerangLash(QEMessage* message) {
    BoomerangMessage* m = (BoomerangMessage*)message;
    EnemyDescriptor* d = GetDescriptor();
    // Both sides must agree: the boomerang has to carry the lash and the enemy type has to accept
    // it in rangAbility.
    if (!KindHas(m, kAbilityLash) || !(d->rangAbility & kAbilityLash)) {
        return false;
    }
    spinTimer = kLashSpin;
    // Splash, dust, opals and sinking need ground under the enemy; in the air the lash just
    // restarts the spin.
    if (StandsOnFloor()) {
        if (const QECollisionResult* floor = collision.floor.LastResult()) {
            if (InWater(floor->pos, nullptr)) {
                if (gCharacterServices.SpawnWaterSplash) {
                    gCharacterServices.SpawnWaterSplash(floor->pos, 0.45f, 1.0f);
                }
            } else if (gCharacterServices.EmitFootStep) {
                // The dust grows with the enemy: a collision radius of 40 gives a size of about
                // 1.33.
                gCharacterServices.EmitFootStep(floor->pos, 0.0333f * d->collisionRadius, floor->collisionFlags);
            }
        }
        // An enemy already out of health but still spinning gives one opal per lash, and lashOpals
        // stops this at the type's maxOpalsToSpawn.
        if (IsDead() && bSpawnsOpals && lashOpals < d->maxOpalsToSpawn) {
            SpawnOpals(GetPos(), 1);
            lashOpals++;
        }
        // Counts the lashes taken on the floor while out of health, the one that emptied it
        // included.
        if (IsDead()) {
            sinkCount++;
        }
    }
    return true;
}

void Enemy::RespondRangHit(QEMessage* message) {
    DoRangSounds(message);
    BoomerangMessage* m = (BoomerangMessage*)message;
    // Slowing for 12 seconds needs a living enemy and a type with bChronorangable, a switch
    // separate from the chrono bit in rangAbility that BoomerangHit tests for the time scale.
    if (m->pBoomerang && health >= 1 && KindHas(m, kAbilityChrono) && GetDescriptor()->bChronorangable) {
        chronoTime = kChronoSeconds;
        ActivateChronoParticle(true);
    }
}

// The counterpart of BoomerangHit for an enemy whose body is a rag doll. It works from currentPos,
// which CheckRagDoll moves to the pelvis, and has no block, lash or stun steps.
void Enemy::HandleRagDollRang(QEMessage* message) {
    BoomerangMessage* m = (BoomerangMessage*)message;
    EnemyDescriptor* d = GetDescriptor();
    const QEVector3 hitPos = m->pResult ? m->pResult->pos : currentPos.ToVector3();
    // The health test keeps a body that is already dead from being damaged, and so counted as a
    // kill, a second time; such a body is just pushed.
    if (health > 0 && CanBeDamagedByRang(message)) {
        hitCount = m->hitCount;
        health -= hitCount * d->GetRangDamage(HitStones(message));
        if (!IsDead() && m->bMelee && d->meleeOpalCount != 0) {
            SpawnOpals(currentPos.ToVector3(), QERand_Int(1, d->meleeOpalCount));
        }
        HitEffect(hitPos, 1);
        if (IsDead() && !d->bImmortal) {
            KillCount();
            // The speed must be set before CheckRagDoll, which scales the impulse by it. The kill
            // was counted just above, so the death waiting for a stun's end is called off.
            knockBackSpeed = d->deathKnockBackSpd;
            bDieAfterStun = false;
            CheckRagDoll(message);
            RespondRangHit(message);
            SetState(STATE_DEATH, false);
            return;
        }
    }
    // A hit that does not kill pushes the doll away from the hero. With no hero both points are
    // the same, and SafeNormal turns the push upward.
    if (pRagDoll) {
        const QEVector3 from = HeroPosOr(hitPos);
        pRagDoll->ApplyImpulse(hitPos, SafeNormal(hitPos - from) * 1000.0f, 1.0f);
    }
    RespondRangHit(message);
}

// ---------------------------------------------------------------- bites

void Enemy::Bite(QEMessage* message) {
    IveBittenYouMsg* m = (IveBittenYouMsg*)message;
    EnemyDescriptor* d = GetDescriptor();
    // The low three bits of rangAbility hold the level. An enemy of level 2 or more with no
    // biteDamage shrugs bites off, except LATCH_FINISH; the default 0x1A1 has level 1 and can be
    // bitten.
    const bool bImmune = (d->rangAbility & 0x7) >= 2 && d->biteDamage <= 0;
    if (bImmune && m->kind != IveBittenYouMsg::LATCH_FINISH) {
        // Repeated bites on an immune enemy show the no-damage effect at most once in 0.2 seconds.
        if (biteCooldown <= 0.0f) {
            biteCooldown = kBiteCooldown;
            EmitNoDamage(AroundPoint(GetPos()) + QEVector(0.0f, d->collisionOffsetY, 0.0f));
        }
        return;
    }
    if (biteCooldown > 0.0f) {
        return;
    }
    ShatterIceCrystal();
    spinTimer = 0.0f;
    knockBackSource = PosOf((QEProp*)m->biter, HeroPosOr(BehindSelf()));
    SpawnChomp();
    // Tells the biter that the bite took hold. Bites turned away above leave the field untouched.
    m->bBitten = 1;
    if (!d->bImmortal) {
        // LATCH_FINISH empties the health whatever biteDamage says.
        health = m->kind == IveBittenYouMsg::LATCH_FINISH ? 0 : health - d->biteDamage;
    }
    if (!IsDead() && m->kind == IveBittenYouMsg::COMBAT_BITE && d->meleeOpalCount != 0) {
        RaiseMultiplier();
        SpawnOpals(GetPos(), QERand_Int(1, d->meleeOpalCount));
    }
    // As with boomerangs, a living enemy in a juggle stays in it and gets no knock-back.
    if (!IsDead() && GetState() == STATE_JUGGLE) {
        bJuggleHit = true;
        return;
    }
    if (IsDead() && !d->bImmortal) {
        Kill(message, d->deathKnockBackSpd);
    } else {
        Flinch(gb.closeCombat.mode ? d->cCRangKnockBackSpd : d->biteKnockBackSpd);
    }
}

// Three effects, each at its own random spot around the enemy, are stacked 30 units apart: with an
// offset of 50 they sit 20, 50 and 80 above its position.
void Enemy::SpawnChomp() {
    const float y = GetDescriptor()->collisionOffsetY;
    const QEVector3 at = GetPos();
    HitEffect(AroundPoint(at) + QEVector(0.0f, y, 0.0f), 1);
    HitEffect(AroundPoint(at) + QEVector(0.0f, y - 30.0f, 0.0f), 1);
    HitEffect(AroundPoint(at) + QEVector(0.0f, y + 30.0f, 0.0f), 1);
}

// ---------------------------------------------------------------- explosions, mech

// The knock-back source is the explosion's origin: crates and knockables
// name only themselves as its source, and with neither the enemy is pushed
// from 10 units behind itself.
void Enemy::Explosion(QEMessage* message) {
    ExplodeMsg* m = (ExplodeMsg*)message;
    EnemyDescriptor* d = GetDescriptor();
    ShatterIceCrystal();
    spinTimer = 0.0f;
    if (!d->bImmortal) {
        // bFlag0 makes the explosion deadly outright; otherwise it costs the type's explodeDamage.
        health = m->bFlag0 ? 0 : health - d->explodeDamage;
    }
    // Source and speed are stored before Kill or Flinch because CheckRagDoll builds the
    // explosion's impulse from both.
    knockBackSource = PosOf(m->GetOrigin(), BehindSelf());
    knockBackSpeed = d->explodeKnockBackSpeed;
    if (IsDead()) {
        Kill(message, knockBackSpeed);
    } else {
        Flinch(knockBackSpeed);
    }
}

void Enemy::MechHit(QEMessage* message) {
    RadizuPunchMsg* m = (RadizuPunchMsg*)message;
    EnemyDescriptor* d = GetDescriptor();
    const int type = m->GetType();
    // The grab comes before the cooldown test, so a punch just landed does not delay it. bGrabbed
    // tells the sender that the enemy is held.
    if (d->bGrabable && type == 8) {
        SetState(STATE_GRABBED, false);
        m->bGrabbed = 1;
        return;
    }
    // A mech hit within 0.3 seconds of the last one is dropped, so one swing reported on several
    // frames counts once.
    if (punchCooldown > 0.0f) {
        return;
    }
    punchCooldown = kPunchCooldown;
    // Grabable enemies react to two types alone: 9 costs radizuWeaponDamage, 10 takes no health,
    // and both end in the kill or flinch. Other types use up the cooldown and nothing more.
    if (d->bGrabable) {
        if (type == 9) {
            health -= d->radizuWeaponDamage;
        }
        if (type == 9 || type == 10) {
            if (IsDead()) {
                Kill(message, d->deathKnockBackSpd);
            } else {
                Flinch(d->biteKnockBackSpd);
            }
        }
        return;
    }
    // Cancels a death that was waiting for a stun to end, since this hit settles the matter itself
    // below.
    bDieAfterStun = false;
    HandleMessageSounds(message);
    ShatterIceCrystal();
    spinTimer = 0.0f;
    if (m->pHitPos) {
        HitEffect(*m->pHitPos, 1);
    }
    if (!d->bImmortal) {
        health = m->bInstantKill ? 0 : health - d->radizuDamage;
    }
    knockBackSource = PosOf(m->pPuncher, HeroPosOr(BehindSelf()));
    // Type 1 pushes a fifth harder: the default -1800 becomes -2160.
    knockBackSpeed = d->radizuKnockBackSpeed * (type == 1 ? 1.2f : 1.0f);
    // The prop is requested from the scene by LoadDone and may be null, hence the test.
    if (d->pMissileFlash) {
        EffectSpawnMessage flash;
        flash.Init(GetCentre());
        d->pMissileFlash->Message(&flash);
    }
    if (IsDead() && !d->bImmortal) {
        Kill(message, knockBackSpeed);
    } else {
        Flinch(knockBackSpeed);
    }
}

void Enemy::HandleMessageSounds(QEMessage* message) {
    EnemyDescriptor* d = GetDescriptor();
    if (message->id == 4) {
        // Indexed by the punch type, 0 to 8. A negative entry stands for the type's own
        // sndHitByRadizu: type 2 plays that one, type 5 plays 503. The range test must stay in
        // step with the table's length, and types 9 and 10 leave without a sound.
        static const int kByType[] = {-1, 0, -1, -1, 19, 503, 0, 0, 513};
        const int type = ((RadizuPunchMsg*)message)->GetType();
        if (type < 0 || type > 8) {
            return;
        }
        PlaySound(kByType[type] < 0 ? d->sndHitByRadizu : kByType[type]);
    } else if (message->id == 146) {
        PlaySound(d->sndHitByJeep);
        const int own = ((JeepKillMessage*)message)->sound;
        // The message's own sound is played on top of the type's sndHitByJeep, not in its place.
        if (own != 0 && d->bPlayJeepHitSound) {
            PlaySound(own);
        }
    }
}

// ---------------------------------------------------------------- ice

void Enemy::Freeze(QEMessage* message) {
    SpawnIceMessage* m = (SpawnIceMessage*)message;
    EnemyDescriptor* d = GetDescriptor();
    const int state = GetState();
    // An enemy out of health that is still in its lash spin dies now and is not frozen: the spin
    // was what held its death back.
    if (spinTimer > 0.0f && IsDead()) {
        SetState(STATE_DEATH, false);
        spinTimer = 0.0f;
        return;
    }
    spinTimer = 0.0f;
    // The message may come again with a crystal this enemy already hosts, as pSpawned is filled in
    // below. Leaving here keeps it from being frozen twice by one message.
    const bool bHeldHere = m->pSpawned && gCharacterServices.IceCrystalHost &&
                           gCharacterServices.IceCrystalHost(m->pSpawned) == this;
    if (bHeldHere || state == STATE_DEATH || state == STATE_RESPAWN) {
        return;
    }
    // The old crystal must go before the pointer is overwritten, since the enemy keeps track of
    // one at a time.
    if (pIceCrystal) {
        ShatterIceCrystal();
    }
    if (m->bRing && !d->bFreezable) {
        return;
    }
    // Stops the slide but leaves the vertical speed, so an enemy hit in the air goes on falling.
    movement.velocity.x = movement.velocity.z = 0.0f;
    QEVector3 up = QEVector(0.0f, 1.0f, 0.0f);
    const QECollisionResult* floor = collision.floor.LastResult();
    // On the floor the crystal stands along the floor's normal. In the air it takes the normal of
    // the hit, or straight up without one, and is marked to break on landing.
    if (StandsOnFloor() && floor) {
        up = floor->normal;
        bShatterOnLanding = false;
    } else {
        if (m->pResult) {
            up = m->pResult->normal;
        }
        bShatterOnLanding = true;
    }
    CameraNextTarget();
    if (!gCharacterServices.SpawnIceCrystal) {
        return;
    }
    // Holds the crystal's height above the position between 0 and 25: an offset of 50 gives 25, 10
    // stays 10, and -5 gives 0.
    float rise = d->collisionOffsetY;
    rise = rise < 0.0f ? 0.0f : (rise > 25.0f ? 25.0f : rise);
    pIceCrystal =
        gCharacterServices.SpawnIceCrystal(gb.pIceCrystalDesc, GetPos() + QEVector(0.0f, rise, 0.0f), up, this, kIceLife);
    // The crystal is reported back when the message's hit was on this very enemy; the test for
    // bHeldHere above reads it.
    if (m->pResult && m->pResult->info && m->pResult->info->prop == this) {
        m->pSpawned = pIceCrystal;
    }
    // A type that cannot be frozen, a dead enemy or a rag doll gets the crystal and loses it at
    // once, so the ice shows without holding them.
    if (pIceCrystal && (!d->bFreezable || IsDead() || RagDollActive())) {
        ShatterIceCrystal();
    }
}

void Enemy::IceShatter(QEMessage* message) {
    EnemyDescriptor* d = GetDescriptor();
    // Cleared first, because the crystal is already breaking and a later step must not try to
    // shatter it again.
    pIceCrystal = nullptr;
    bShatterOnLanding = false;
    TellCameraDead(false);
    knockBackSource = BehindSelf();
    knockBackSpeed = d->rangKnockBackSpd;
    // The damage put off by BoomerangHit is paid here. Column 1 is the second level's value, used
    // whatever level the stone had: a hitCount of 2 with 50 in that column costs 100.
    health -= hitCount * d->rangAbilityDamage[ROW_ICE][1];
    if (IsDead() && !d->bImmortal) {
        Kill(message, knockBackSpeed);
    } else {
        Flinch(knockBackSpeed);
    }
}

// ---------------------------------------------------------------- area attacks

void Enemy::AreaAttack(QEMessage* message) {
    AOEMessage* m = (AOEMessage*)message;
    EnemyDescriptor* d = GetDescriptor();
    // Ice is left to the freezing messages, and without a boomerang there are no stones to work
    // the damage out from.
    if (m->kind == AOEMessage::KIND_ICE || !m->pBoomerang) {
        return;
    }
    // A stand-alone hit message that carries just the boomerang, so that the same stone lookup and
    // damage rules serve both kinds of attack.
    BoomerangMessage asHit;
    asHit.pBoomerang = m->pBoomerang;
    if (!CanBeDamagedByRang(&asHit)) {
        return;
    }
    // An area attack counts as one hit. Storing it also replaces the count of an earlier boomerang
    // hit.
    hitCount = 1;
    health -= d->GetRangDamage(HitStones(&asHit));
    knockBackSource = m->centre;
    if (IsDead()) {
        SetState(STATE_DEATH, false);
    } else if (m->kind == AOEMessage::KIND_FIRE) {
        ShatterIceCrystal();
        stateMachine.SetState(this, STATE_BURNT, false);
    } else if (m->kind == AOEMessage::KIND_LIGHTNING) {
        // The short flash is set after the stun starts: StunnedEnter's
        // 1.5 s would otherwise replace it, and a ring's stun lasts 0.67 s.
        ShatterIceCrystal();
        flags |= ENEMY_PROPFLAG_FLASH;
        // Answers the sender: the bolt may strike here, at the height of the collision offset.
        m->bAnswer = true;
        m->boltHeight = d->collisionOffsetY;
        SetState(STATE_STUNNED, true);
        flashTimer = kStunFlashShort;
    }
}

// ---------------------------------------------------------------- rag doll

bool Enemy::CheckRagDoll(QEMessage* message) {
    // True means that the rag doll has taken the body over; on false the caller must let the enemy
    // die by animation. A null message is allowed and starts the doll without a push.
    EnemyDescriptor* d = GetDescriptor();
    if (!d->HasFlag(CHARACTER_FLAG_RAGDOLL)) {
        return false;
    }
    // A doll already held is used again. Otherwise one comes from the pool that enemies of this
    // type share, and it is loaded with this enemy's model before anything else touches it.
    if (!pRagDoll) {
        pRagDoll = d->ragDolls.FindRagDoll();
        if (!pRagDoll) {
            return false; // the pool is spent: the enemy dies by animation
        }
        if (pModel) {
            pRagDoll->Load(pModel);
        }
    }
    stateFlags |= CHARACTER_STATE_RAGDOLL_ACTIVE;
    // From here on the body's position follows the pelvis, as the doll may move away from where
    // the enemy stood.
    if (pModel && d->pelvisNode >= 0) {
        currentPos = QEVector(pModel->GetNodeWorldPosition(d->pelvisNode), 1.0f);
    }
    pRagDoll->SetToCurrentPosition();
    const BoundingVolume volume = pRagDoll->GetCurrentVolume();
    ragDollBounds[0] = QEVector(volume.min, 1.0f);
    // The volume holds a corner and a size, while the bounds are kept as two opposite corners.
    ragDollBounds[1] = QEVector(volume.min + volume.size, 1.0f);
    pRagDoll->Update();
    if (!message) {
        return true;
    }
    const QEVector3 centrePos = GetCentre();
    // Every push scales with knockBackSpeed except the juggle's, so the sender's handler must have
    // set the speed first. The speeds are negative by default, which turns a direction pointing at
    // the hit into a push away from it.
    switch (message->id) {
    case 141: {
        BoomerangMessage* m = (BoomerangMessage*)message;
        const QEVector3 at = m->pResult ? m->pResult->pos : centrePos;
        QEVector3 dir = SafeNormal(at - centrePos);
        // Negative as well, so that it ends up pointing up: at a speed of -1200 and a factor of 8
        // the vertical part is -0.4 * -9600 = 3840.
        dir.y = -0.4f;
        pRagDoll->ApplyImpulse(at, dir * (knockBackSpeed * QERand_Float(8.0f, 15.0f)), 300.0f);
        break;
    }
    case 4: {
        RadizuPunchMsg* m = (RadizuPunchMsg*)message;
        const QEVector3 at = m->pHitPos ? *m->pHitPos : centrePos;
        QEVector3 dir = SafeNormal(at - centrePos);
        dir.y = -0.4f;
        // Works like the boomerang's push but with a wider spread, 5 to 20 against 8 to 15.
        pRagDoll->ApplyImpulse(at, dir * (knockBackSpeed * QERand_Float(5.0f, 20.0f)), 300.0f);
        break;
    }
    case 1: {
        const QEVector3 hero = gb.pHeroInterface ? gb.pHeroInterface->GetCollisionCentre() : centrePos;
        pRagDoll->ApplyImpulse(hero, SafeNormal(hero - centrePos) * (knockBackSpeed * QERand_Float(6.0f, 12.0f)),
                               300.0f);
        break;
    }
    case 2: {
        // An explosion at the enemy's own position has no direction: up.
        QEVector3 dir = SafeNormal(GetPos() - knockBackSource) * (-knockBackSpeed * 10.0f);
        dir.y = QERand_Float(20000.0f, 40000.0f);
        pRagDoll->ApplyImpulse(GetPos() + QEVector(0.0f, d->collisionOffsetY, 0.0f), dir, 450.0f);
        break;
    }
    case 225: {
        const float* up = gb.closeCombat.juggleImpulse;
        // A body that was already juggling gets the second, weaker impulse (3000 against 13500,
        // set in EnemyDescriptor::Init).
        const float y = stateMachine.GetLastState() == STATE_JUGGLE ? up[1] : up[0];
        pRagDoll->ApplyImpulse(currentPos.ToVector3() + QEVector(0.0f, d->collisionOffsetY, 0.0f),
                               QEVector(0.0f, y, 0.0f), 250.0f);
        break;
    }
    default:
        break;
    }
    return true;
}

// Gives the doll back to the type's pool, where another enemy can take it. The pointer is cleared
// so that the next CheckRagDoll asks the pool again instead of using a doll it no longer owns.
void Enemy::ReleaseRagDoll() {
    stateFlags &= (u8)~CHARACTER_STATE_RAGDOLL_ACTIVE;
    if (pRagDoll) {
        GetDescriptor()->ragDolls.Clear(pRagDoll);
        pRagDoll = nullptr;
    }
}
