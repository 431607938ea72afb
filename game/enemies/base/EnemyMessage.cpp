// Enemy::Message: how the world acts on an enemy. Boomerang hits (damage
// by kind, blocks and deflects, head shots, lash spins, air stuns, chrono),
// bites, explosions, projectiles, mech hits, fire, electricity, ice,
// instant kills, juggles and knock-downs, the hero's target, look and aim
// requests, area attacks, announced attacks, alerts and wake-ups, and the
// mech's queries. Every record is read only after its id, and every
// pointer in it may be null (level data sends any id as a zero-filled
// event message).
#include <initializer_list>

#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "framework/sound/PXSound.h"
#include "game/actors/CharacterServices.h"
#include "game/enemies/base/Enemy.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/messages/MessageMap.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/base/PropMessages.h"

namespace {

// The ids must match those the message records set in their constructors, such as 7 for AlertMsg,
// 146 for JeepKillMessage, 228 for BuniypAttach and 229 for AreYouActiveMsg, because the handlers
// cast a record on the strength of its id alone.
enum {
    MSG_BITE = 1,
    MSG_FROZEN_DEATH = 3,
    MSG_DROP = 5,
    MSG_ALERT = 7,
    MSG_RANG_THROWN = 8,
    MSG_TOUCH = 9,
    MSG_JEEP_KILL = 146,
    MSG_OPALS_ON = 147,
    MSG_OPALS_OFF = 148,
    MSG_ICE_SHATTER = 154,
    MSG_ATTACK_INTENT = 219,
    MSG_KNOCK_DOWN = 222,
    MSG_JUGGLE_HIT = 225,
    MSG_MECH_ATTACH = 228,
    MSG_ARE_YOU_ACTIVE = 229,
    MSG_FIRE = 230,
    MSG_ELECTROCUTE = 318,
    MSG_ROCK_HIT_YOU = 320,
    MSG_DIE = 342,
};

// Rows of the type's damage table (an ability bit's row: bit 1 << (row + 2)).
enum { ROW_AIR = 3, ROW_ULTRA = 8 };

// The bit of damage row ROW_AIR: row 3 gives 1 << (3 + 2) = 0x20. The two must be changed
// together.
const s32 kAbilityAir = 0x20;
const float kStunFlashShort = 0.67f;
// 300 world units squared, compared with a squared length so that no root is needed.
const float kBlockReachSq = 90000.0f;
const int kJeepSound = 1362;
const int kElectrocuteSound = 593;

bool IsOneOf(int state, std::initializer_list<int> states) {
    for (int s : states) {
        if (state == s) {
            return true;
        }
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------- terms

bool Enemy::ObjectiveTruce() { return gb.bObjectiveRunning && !gb.closeCombat.mode; }

// A point 10 units from the enemy along its own Z axis, or along the world's when it has no
// matrix: at the origin without a matrix it is (0, 0, -10). Hits use it as the knock-back source
// when there is no better position to give, and the offset keeps it from coinciding with the enemy
// itself.
QEVector3 Enemy::BehindSelf() {
    const QEVector3 back = pLocalToWorld ? *pLocalToWorld->ZAxis3() : QEVector(0.0f, 0.0f, 1.0f);
    return GetPos() - back * 10.0f;
}

// Leaves health alone, so the caller lowers it first and sets knockBackSource too. An immortal
// type returns before anything changes; a caller that wants a reaction from such a type must start
// it itself, as MSG_JEEP_KILL does with Flinch.
void Enemy::Kill(QEMessage* message, float knockSpeed) {
    if (GetDescriptor()->bImmortal) {
        return;
    }
    KillCount();
    knockBackSpeed = knockSpeed;
    bDieAfterStun = false;
    CheckRagDoll(message);
    SetState(STATE_DEATH, false);
}

void Enemy::Flinch(float knockSpeed) {
    knockBackSpeed = knockSpeed;
    SetState(STATE_FLINCH, true);
}

// Decides by a fresh random roll, so ask once per attack: a second call may answer differently.
// Kind 2 blocks without a roll, an unknown kind does not block, and bAllowed false refuses every
// kind, 2 included.
bool Enemy::CanBlock(bool bAllowed, int kind) {
    if (!bAllowed) {
        return false;
    }
    EnemyDescriptor* d = GetDescriptor();
    int chance = 0;
    switch (kind) {
    case 0:
        chance = gb.closeCombat.mode ? d->cCBlockChance : d->blockChance;
        break;
    case 1:
        chance = d->biteBlockChance;
        break;
    case 2:
        return true;
    case 3:
        chance = d->shadowBlockChance;
        break;
    default:
        return false;
    }
    // A chance of zero ends here without drawing a random number.
    return chance != 0 && Tools_RollPercent(chance);
}

// ---------------------------------------------------------------- the handler

void Enemy::Message(QEMessage* message) {
    // These ids are looked at before the updating test below, so the opal switch works on an enemy
    // that is not updating. The update-on message breaks out instead of returning, because the
    // later handlers and Character still have to see it.
    switch (message->id) {
    case MSG_OPALS_ON:
    case MSG_OPALS_OFF:
        bSpawnsOpals = message->id == MSG_OPALS_ON;
        return;
    case QEPROP_MSG_UPDATE_ON:
        // Cleared before the call, so the first update runs once even if it leads to another
        // update-on message.
        if (bFirstUpdatePending) {
            bFirstUpdatePending = false;
            EnemyFirstUpdate();
        }
        break;
    default:
        break;
    }
    // An enemy that is not updating takes no hits, requests or queries of its own; the character's
    // handling is all that is left.
    if (!(flags & PROPFLAG_UPDATING)) {
        Character::Message(message);
        return;
    }
    if (message->id == AttackRequestMsg::MSG_ID) {
        HandleAttackRequest((AttackRequestMsg*)message);
        return;
    }
    // The order counts: the first handler to return true ends the message, and Character sees it
    // only when all three return false. A handler that wants the base class to act as well must
    // therefore return false.
    if (MessageHits(message) || MessageGated(message) || MessageQueries(message)) {
        return;
    }
    Character::Message(message);
}

// The damaging messages; true when the handling ended here.
bool Enemy::MessageHits(QEMessage* message) {
    // Read once on entry. The cases test this value even after they have changed the enemy, so it
    // means the state in which the message found it.
    const int state = GetState();
    EnemyDescriptor* d = GetDescriptor();
    switch (message->id) {
    case MSG_BOOMERANG:
        // Tested before the state, since a body under ragdoll can still be struck when the death
        // state would ignore the hit.
        if (RagDollActive()) {
            HandleRagDollRang(message);
            return true;
        }
        if (IsOneOf(state, {STATE_NONE, STATE_DEATH, STATE_RESPAWN, STATE_KNOCK_DOWN}) || ObjectiveTruce()) {
            return true;
        }
        BoomerangHit(message);
        return true;
    case MSG_BITE: {
        IveBittenYouMsg* m = (IveBittenYouMsg*)message;
        const bool bSpinningBody = d->HasFlag(CHARACTER_FLAG_RAGDOLL) && spinTimer > 0.0f;
        if (!IsOneOf(state, {STATE_DEATH, STATE_RESPAWN, STATE_KNOCK_DOWN}) && !bSpinningBody && !ObjectiveTruce() &&
            !m->bBitten) {
            Bite(message);
        }
        return true;
    }
    case MSG_EXPLODE:
        if (!IsOneOf(state, {STATE_DEATH, STATE_RESPAWN}) && !ObjectiveTruce()) {
            Explosion(message);
        }
        return true;
    // A punch of type 5 gets through the objective truce; other types are dropped while it holds.
    case MSG_RADIZU_PUNCH:
        if (!IsOneOf(state, {STATE_DEATH, STATE_RESPAWN}) &&
            (!ObjectiveTruce() || ((RadizuPunchMsg*)message)->GetType() == 5)) {
            MechHit(message);
        }
        return true;
    case MSG_JEEP_KILL: {
        // Asked before health is zeroed below, so that the sound plays for an enemy that was still
        // alive and stays silent on a repeat.
        if (!IsDead()) {
            PXSound_Play(kJeepSound);
        }
        health = 0;
        if (IsOneOf(state, {STATE_DEATH, STATE_RESPAWN}) || ObjectiveTruce()) {
            return true;
        }
        HandleMessageSounds(message);
        ShatterIceCrystal();
        spinTimer = 0.0f;
        // Kill would return at once for an immortal type, so that type gets a flinch here instead.
        // Both branches keep the knock-back speed already stored.
        if (d->bImmortal) {
            Flinch(knockBackSpeed);
        } else {
            Kill(message, knockBackSpeed);
        }
        return true;
    }
    case MSG_ROCK_HIT_YOU:
    case MSG_DIE:
        if (!d->bImmortal) {
            health = 0;
            SetState(STATE_DEATH, false);
        } else if (!IsOneOf(state, {STATE_DEATH, STATE_RESPAWN}) && !ObjectiveTruce()) {
            ShatterIceCrystal();
            spinTimer = 0.0f;
            Flinch(knockBackSpeed);
        }
        return true;
    case MSG_HIT_BY_PROJECTILE: {
        // A hero's projectile is the one that hurts enemies; bFlag is the
        // killed reply.
        HitByProjectileMessage* m = (HitByProjectileMessage*)message;
        // The ownership test also drops a zero-filled record, whose bOwnedByHero is false.
        if (IsOneOf(state, {STATE_DEATH, STATE_RESPAWN}) || !m->bOwnedByHero) {
            return true;
        }
        // Projectiles kill an immortal type too: the game's explicit rule
        // for this message wins over the type's immortality.
        knockBackSource = PosOf(m->pProjectile, BehindSelf());
        knockBackSpeed = d->explodeKnockBackSpeed;
        // The value is cut to a whole number before the multiplication: 2.7 with an explodeDamage
        // of 10 costs 20 health, and anything below 1 costs nothing.
        health -= (int)m->value * d->explodeDamage;
        // The steps of Kill are written out because Kill turns immortal types away. The reply flag
        // is set only on the killing hit.
        if (IsDead()) {
            m->bFlag = 1;
            KillCount();
            knockBackSpeed = d->deathKnockBackSpd;
            bDieAfterStun = false;
            CheckRagDoll(message);
            SetState(STATE_DEATH, false);
        } else {
            Flinch(knockBackSpeed);
        }
        return true;
    }
    case MSG_SPAWN_ICE:
        Freeze(message);
        return true;
    case MSG_ICE_SHATTER:
        if (d->bFreezable && !IsOneOf(state, {STATE_DEATH, STATE_RESPAWN})) {
            IceShatter(message);
        }
        return true;
    case MSG_AOE:
        if (!IsOneOf(state, {STATE_NONE, STATE_RESPAWN, STATE_DEATH}) && !IsHidden()) {
            AreaAttack(message);
        }
        return true;
    case MSG_FIRE:
        // Ignored while dead, respawning, switched off or hidden: the game
        // has no such guard, and a dead enemy burnt again paid its opals
        // and sent OnDeath twice. Fire kills an immortal type too (its
        // death is decided as the burn ends).
        if (IsOneOf(state, {STATE_NONE, STATE_DEATH, STATE_RESPAWN}) || IsHidden()) {
            return true;
        }
        // Column 1 is the second stone level. STATE_BURNT is not among the ignored states, so fire
        // that reaches a burning enemy costs health again and restarts the burn from time zero.
        health -= d->rangAbilityDamage[ROW_ULTRA][1];
        knockBackSource = PosOf(EventMessage::GetSender(message), BehindSelf());
        ShatterIceCrystal();
        stateTime = 0.0f;
        stateMachine.SetState(this, STATE_BURNT, false);
        return true;
    case MSG_ELECTROCUTE:
        // Types whose rangAbility lacks the air bit are unaffected, and so is an enemy in the
        // middle of a block.
        if (IsOneOf(state, {STATE_DEATH, STATE_BLOCK, STATE_RESPAWN}) || !(d->rangAbility & kAbilityAir)) {
            return true;
        }
        PlaySound(kElectrocuteSound);
        flags |= ENEMY_PROPFLAG_FLASH;
        flashTimer = kStunFlashShort;
        // An immortal type still gets the sound and the flash, but loses no health.
        if (!d->bImmortal) {
            health -= d->rangAbilityDamage[ROW_AIR][0];
            if (IsDead()) {
                knockBackSource = BehindSelf();
                // Speed 0, so this death carries no push of its own.
                Kill(message, 0.0f);
            }
        }
        return true;
    default:
        return false;
    }
}

// The messages with ignore rules by state; true when handled here.
bool Enemy::MessageGated(QEMessage* message) {
    const int state = GetState();
    EnemyDescriptor* d = GetDescriptor();
    switch (message->id) {
    case MSG_ATTACK_INTENT: {
        AttackIntentMessage* m = (AttackIntentMessage*)message;
        // CanBlock stands last so that the block chance is rolled only for an enemy whose state
        // lets it react.
        if (IsOneOf(state, {STATE_NONE, STATE_RESPAWN, STATE_DEATH, STATE_FLINCH, STATE_KNOCK_DOWN, STATE_JUGGLE}) ||
            IsHidden() || !CanBlock(m->bBlockable != 0, m->kind)) {
            return true;
        }
        // For a type with this search bit, kind 2 needs neither reach nor facing. Otherwise the
        // attack must be within 300 units and on the negative Z side: at 200 units 40000 passes,
        // at 301 units 90601 fails, and a point exactly to the side gives a dot of 0 and fails
        // too.
        bool bBlock = (d->searchMask & PROP_Vorrath) && m->kind == 2;
        if (!bBlock && pLocalToWorld) {
            const QEVector3 to = m->position - GetPos();
            bBlock = to.MagSquared() <= kBlockReachSq && to.Dot(-*pLocalToWorld->ZAxis3()) > 0.0f;
        }
        if (bBlock) {
            StartBlock();
        }
        return true;
    }
    case MSG_TOUCH:
        if (IsOneOf(state, {STATE_NONE, STATE_RESPAWN, STATE_DEATH, STATE_KNOCK_DOWN, STATE_JUGGLE}) || IsHidden() ||
            !InEnemyRegion(GetPos())) {
            return true;
        }
        knockBackSource = HeroPosOr(BehindSelf());
        knockBackSpeed = d->rangKnockBackSpd;
        SetState(STATE_FLINCH, false);
        return true;
    case MSG_ALERT:
        // Only an idle or patrolling enemy is alerted, so the message cannot interrupt a fight. A
        // null alerter, as in a zero-filled event, is ignored.
        if (!ObjectiveTruce() && IsOneOf(state, {STATE_IDLE, STATE_PATROL}) && ((AlertMsg*)message)->pAlerter) {
            SetState(STATE_ALERT, true);
        }
        return true;
    case JUST_DIED_MESSAGE:
    case MSG_RANG_THROWN:
        if (state == STATE_SLEEP) {
            SetState(STATE_WAKE_UP, false);
        }
        return true;
    case MSG_FROZEN_DEATH:
        if (state == STATE_DEATH && pIceCrystal) {
            ShatterIceCrystal();
            bDieAfterStun = true;
        }
        return true;
    case MSG_KNOCK_DOWN: {
        ExplodeMsg* m = (ExplodeMsg*)message;
        const bool bCloseTarget = gb.closeCombat.mode && gHeroServices.GetRangTargetProp &&
                                  gHeroServices.GetRangTargetProp() == this &&
                                  (HeroPosOr(QEVector(1e9f, 0.0f, 0.0f)) - GetPos()).MagSquared() <
                                      MINDIST_CLOSECOMBAT_TOKNOCKBACK;
        if (IsOneOf(state, {STATE_DEATH, STATE_RESPAWN, STATE_KNOCK_DOWN, STATE_JUGGLE}) || bCloseTarget) {
            return true;
        }
        knockBackSource = PosOf(m->GetOrigin(), BehindSelf());
        knockBackSpeed = d->deathKnockBackSpd;
        SetState(STATE_KNOCK_DOWN, true);
        // CheckRagDoll gets a copy under the explosion id, so the knock-down is treated as a blast
        // while the sender's message keeps its own id.
        ExplodeMsg copy = *m;
        copy.id = MSG_EXPLODE;
        CheckRagDoll(&copy);
        return true;
    }
    case MSG_JUGGLE_HIT: {
        if (IsOneOf(state, {STATE_DEATH, STATE_RESPAWN, STATE_KNOCK_DOWN}) || IsDead()) {
            return true;
        }
        // A count of zero must skip the roll, whose range starts at 1.
        if (d->meleeOpalCount != 0) {
            SpawnOpals(currentPos.ToVector3(), QERand_Int(1, d->meleeOpalCount));
        }
        spinTimer = 0.0f;
        // A type without this animation still drops its opals but is not lifted.
        if (d->baseAnims.Get(EnemyBaseAnims::JUGGLE_IN)) {
            const float vy = movement.velocity.y;
            // Adds 600 upwards and caps the result at 600: falling at -200 becomes 400, while
            // rising at 100 would be 700 and becomes 600. Repeated hits therefore cannot build up
            // speed.
            const float up = vy + 600.0f;
            movement.velocity.y = up < vy ? vy : (up > 600.0f ? 600.0f : up);
            SetState(STATE_JUGGLE, false);
        }
        return true;
    }
    // Consumed without effect, so that Character does not handle it.
    case MSG_DROP:
        return true;
    default:
        return false;
    }
}

// Requests and queries; true when handled here.
bool Enemy::MessageQueries(QEMessage* message) {
    const int state = GetState();
    const bool bAway = IsOneOf(state, {STATE_DEATH, STATE_RESPAWN, STATE_KNOCK_DOWN}) || IsHidden();
    EnemyDescriptor* d = GetDescriptor();
    switch (message->id) {
    case MSG_AOE_QUERY:
        if (!IsOneOf(state, {STATE_DEATH, STATE_RESPAWN}) && !IsHidden() && !ObjectiveTruce()) {
            // The enemy may answer the query by blocking, in which case bAnswer is left as the
            // asker set it. This rolls the kind 0 chance, so the same query can end either way.
            if (CanBlock(true, 0)) {
                StartBlock();
            } else {
                ((AOEQuery*)message)->bAnswer = true;
            }
        }
        return true;
    case MSG_LOOK_REQUEST: {
        LookRequestMsg* m = (LookRequestMsg*)message;
        const QEVector3 at = GetLookRefPos();
        if (bAway || (m->bWaterOnly && !InWater(at, nullptr))) {
            return true;
        }
        // The list takes ten answers. A later enemy is left out, yet the message still counts as
        // handled.
        if (m->answers.added < 10) {
            LookRequestMsg::LookNode node = {at, at, this};
            m->answers.Add(node);
        }
        return true;
    }
    case MSG_TARGET_REQUEST_BITE:
    case MSG_TARGET_REQUEST_RANG: {
        TargetRequestMsg* m = (TargetRequestMsg*)message;
        const QEVector3 at = GetTargetRefPos();
        // In a water-only request a bite tests the enemy's own position and a boomerang its target
        // point, so a tall enemy standing in shallow water can be open to one and not the other.
        const bool bDry = m->bWaterOnly && !InWater(message->id == MSG_TARGET_REQUEST_BITE ? GetPos() : at, nullptr);
        if (bAway || bDry) {
            return true;
        }
        // Types with a single health point get no bar. This comes before the list test, so the bar
        // shows even when ten answers are already in.
        if (gb.closeCombat.mode && d->maxHealth > 1) {
            healthBarTime = 1.0f;
        }
        TargetRequestMsg::TargetNode node;
        node.pos = node.pos2 = at;
        node.pProp = this;
        node.flags[0] = 0;
        node.flags[1] = gb.closeCombat.mode && IsMainAttacker() ? 1 : 0;
        node.flags[2] = 1;
        node.flags[3] = 0;
        if (m->answers.added < 10) {
            m->answers.Add(node);
        }
        return true;
    }
    case MSG_TARGET_POSITION_REQUEST:
        if (!bAway) {
            TargetPositionRequest* m = (TargetPositionRequest*)message;
            m->bAnswered = 1;
            m->position = GetTargetRefPos();
        }
        return true;
    case MSG_MECH_ATTACH:
        // The reply points at this enemy's own centre member, so the pointer is good only while
        // the enemy exists.
        if (!IsOneOf(state, {STATE_NONE, STATE_JUGGLE}) && !bAway) {
            ((BuniypAttach*)message)->pAttachPoint = &centre;
            GetCentre();
        }
        return true;
    case MSG_ARE_YOU_ACTIVE:
        if (state != STATE_NONE && !bAway && (flags & PROPFLAG_COLLIDE_ON)) {
            ((AreYouActiveMsg*)message)->bReply = 1;
        }
        return true;
    case MSG_COLLIDE_RADIUS: {
        // A collisionRadius of 0 means not set and falls back to the collision object's radius.
        // The answer is never below 30: 12 becomes 30, 45 stays 45.
        const float own = d->collisionRadius != 0.0f ? d->collisionRadius : d->colObjDesc.radius;
        ((CollideRadiusMsg*)message)->radius = own > 30.0f ? own : 30.0f;
        return true;
    }
    case MSG_PLATFORM_MOVE_ANY:
        // The platform's move message carries no sender: only an event's
        // sender is followed.
        if (QEProp* sender = EventMessage::GetSender(message)) {
            // The target is given as a pointer into the sender's matrix, not as a fixed point. The
            // message then goes on to Character, as the return value is false.
            if (sender->pLocalToWorld) {
                SetTargetPosPtr(sender->pLocalToWorld->Translation3());
            }
        }
        return false;
    case QEPROP_MSG_UPDATE_OFF:
        // Reached only if the updating flag is still set when the message arrives, since Message
        // passes it straight to Character otherwise.
        spinSound.Reset();
        return false;
    default:
        return false;
    }
}
