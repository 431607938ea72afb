// The magma boss's attack: the choice of the next attack, and the eleven
// sub-states that replace the enemy's Attack state (swipes with slams, rock
// throws and volleys, the call for help, waiting, the taunt with its
// glowing chest, turning and the flinch). The attack timer is the enemy's
// countdown timer.
#include <cmath>

#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PXMath.h"
#include "game/bosses/final/FinalBossTools.h"
#include "game/bosses/magma/MagmaVorrRock.h"
#include "game/bosses/magma/Magmavorr.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/effects/impacts/ShockWave.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/mech/cannon/MortarCannon.h"
#include "game/props/base/PropMessages.h"

namespace {
// A slam's wave starts at the first radius and ends at the second; both go straight to
// ShockWave::Start in AttackMeleeUpdate.
const float kSlamStartRadius = 100.0f;
const float kSlamEndRadius = 2500.0f;
const float kTurnSpeed = 100.0f;
const float kTurnGiveUp = 3.0f;
const float kUnseenLimit = 2.0f;
const float kGlowRate = 2.0f;
const float kFlinchDamp = 4.0f;
const float kFlinchPitchRate = 6.0f;
const float kVolleySpread = 200.0f;
const float kVolleySide = 200.0f;
const float kVolleyBack = 50.0f;
const float kVolleyLife = 25.0f;
const float kVolleySpeedPerHit = 50.0f;
const float kSingleGravity = -1000.0f;
const float kSingleSpeed = 2000.0f;
const float kSingleLife = 3.0f;
} // namespace

typedef void (Enemy::*Handler)();
// The machine stores Enemy handlers, so each Magmavorr method is cast down to that type. The cast
// is legal only because the object the handlers are called on is a Magmavorr.
#define MV(fn) static_cast<Handler>(&Magmavorr::fn)
#define MV_ROW(name) {MV(name##Enter), MV(name##Exit), MV(name##Update)}
// Rows are indexed by the SubState value, so their order must follow the enum, with the two empty
// rows holding places 0 and 4. Each row is written enter, exit, update.
const PXStateMachine<Enemy>::State Magmavorr::MagmavorrSubStates[NUM_SUB_STATES] = {
    {nullptr, nullptr, nullptr}, // never selected
    MV_ROW(AttackMelee),
    MV_ROW(AttackThrowRock),
    MV_ROW(AttackCallHelp),
    {nullptr, nullptr, nullptr}, // never selected
    MV_ROW(AttackWait),
    MV_ROW(AttackTauntIn),
    MV_ROW(AttackTaunt),
    MV_ROW(AttackTauntOut),
    MV_ROW(AttackTurnTo),
    MV_ROW(SubFlinch),
};
#undef MV_ROW
#undef MV

// ---------------------------------------------------------------- shared terms

void Magmavorr::PlayAnim(QEAnim* anim, float blend, float speed) { SetAnim(anim, blend, speed, true); }

// The null test matters: a slot the script lacks is null and must not count as playing when there
// is no current animation either.
bool Magmavorr::IsAnim(QEAnim* anim) const { return anim && GetCurrentAnim() == anim; }

// A chance c passes c + 1 times in 100 (always at 100), as the game draws it.
bool Magmavorr::Roll(int chance) const { return QERand_Int(0, 100) <= chance; }

bool Magmavorr::InMeleeRange() { return attackRequest.distSq < GetDescriptor()->StartMeleeRangeSq(&attackRequest); }

// The field is compared directly with a squared distance; no square is taken here.
bool Magmavorr::InStartAttackRange() const { return attackRequest.distSq < GetDescriptor()->startAttackRange; }

// Empty slots are skipped, and a rock counts only in PROJECTILE_FIRE. The volley code and
// EndAttack both rely on this to keep one volley from overlapping the next.
bool Magmavorr::RockInFlight() const {
    for (Projectile* r : rocks) {
        if (r && r->state == PROJECTILE_FIRE) {
            return true;
        }
    }
    return false;
}

bool Magmavorr::CannonManned() const { return pCannon && pCannon->IsManned(); }

// The flag matters only for the cannon variant and only while a hero interface exists; otherwise
// the attack request's position is the target.
void Magmavorr::AimAt(bool bHeroForCannon) {
    QEVector3* hero = gb.pHeroInterface ? gb.pHeroInterface->GetPosPtr() : nullptr;
    SetTargetPosPtr(bHeroForCannon && IsCannonVariant() && hero ? hero : &attackRequest.targetPos);
}

// Compares yaw only, so a height difference does not count. The boss faces along its negative Z
// axis. The cannon variant measures towards the hero, the same point AimAt(true) turns it to; if
// the two differed, AttackTurnTo could finish its turn and still fail this test. Without a matrix
// the answer is false, which leads to a turn instead of a swipe.
bool Magmavorr::IsFacing(float angle) {
    if (!pLocalToWorld) {
        return false;
    }
    const QEVector3 facing = -*pLocalToWorld->ZAxis3();
    const QEVector3 to =
        (IsCannonVariant() ? HeroPosOr(attackRequest.targetPos) : attackRequest.targetPos) - GetPos();
    return fabsf(PXMath_GetSmallestAngle(PXMath_GetYaw(facing), PXMath_GetYaw(to))) < angle;
}

void Magmavorr::UpdateRockPos(Projectile* rock) {
    if (!rock) {
        return;
    }
    const int node = GetDescriptor()->rockNode;
    // With no model or no hand node the rock sits at the boss's own position.
    rock->SetPos(pModel && node >= 0 ? pModel->GetNodeWorldPosition(node) : GetPos());
}

// White, (1, 1), is the resting colour. Lowering only green and blue shifts the chest towards pure
// red.
void Magmavorr::SetGlow(float red, float greenBlue) {
    if (Material* m = GetDescriptor()->pTargetMaterial) {
        m->colour[0] = red;
        m->colour[1] = m->colour[2] = greenBlue;
        m->colour[3] = 1.0f;
    }
}

// The end of a melee or a throw.
void Magmavorr::EndAttack() {
    // On foot, a passed roll chooses another attack at once and a failed one leads into the taunt.
    // The delay shrinks with the speed: 3 seconds at a multiplier of 1.5 becomes 2.
    if (!IsCannonVariant()) {
        if (!Roll(continueChance)) {
            countdownTimer = attackDelay / speedMultiplier;
            SetSubState(AttackTauntIn, false);
        } else {
            AttackEnter();
        }
        return;
    }
    // The cannon variant taunts only once volleyCounter has reached 2 and the last rock has
    // stopped flying. Until then it stays in the same sub-state on the idle clip, and that state's
    // AnimFinished test leads back here to look again.
    if (volleyCounter < 2) {
        AttackEnter();
    } else if (RockInFlight()) {
        if (!IsAnim(BaseAnim(EnemyBaseAnims::IDLE02))) {
            PlayAnim(BaseAnim(EnemyBaseAnims::IDLE02), kBlend, 1.0f);
        }
    } else {
        SetSubState(AttackTauntIn, false);
    }
}

// ---------------------------------------------------------------- the attack choice

void Magmavorr::AttackEnter() {
    // Also called directly by the sub-states to choose the next attack, not just on entry to the
    // Attack state. The order is the priority: help first, then a throw, then a swipe or a turn.
    ShowBossHealth();
    countdownTimer = 0.0f;
    if (CheckForCallForHelp()) {
        return;
    }
    // The zero test is needed because Roll(0) still passes on a draw of 0. A type with no throw
    // chance would otherwise throw now and then.
    if (InStartAttackRange() && !InMeleeRange() && throwChance != 0 && Roll(throwChance)) {
        SetSubState(AttackThrowRock, IsCannonVariant());
        return;
    }
    // A failed throw roll ends up here too, whatever the distance.
    SetSubState(IsFacing(kFacingAngle) ? AttackMelee : AttackTurnTo, true);
}

void Magmavorr::AttackUpdate() { subStateMachine.Update(this); }

void Magmavorr::AttackExit() { subStateMachine.Exit(this); }

// ---------------------------------------------------------------- melee

void Magmavorr::AttackMeleeEnter() {
    MagmavorrDescriptor* d = GetDescriptor();
    SetTargetPosPtr(&attackRequest.targetPos);
    countdownTimer = attackDelay / speedMultiplier;
    turnRateLinear = d->patrolRotSpeed;
    yawMode = CHARACTER_TURN_LINEAR;
    QEAnim* anim = nullptr;
    if (Roll(d->largeHitMeleeChance)) {
        anim = BaseAnim(EnemyBaseAnims::MELEE);
    } else {
        // The sign of the dot product tells which side the target is on. With a side axis of (1,
        // 0, 0) and a target offset of (-200, 0, 50) it is -200, which picks RIGHT_ATTACK; a
        // target dead ahead, at 0, does too. World X stands in when there is no matrix.
        const QEVector3 side = pLocalToWorld ? *pLocalToWorld->XAxis3() : QEVector(1.0f, 0.0f, 0.0f);
        anim = Anim((attackRequest.targetPos - GetPos()).Dot(side) > 0.0f ? MagmavorrAnims::LEFT_ATTACK
                                                                           : MagmavorrAnims::RIGHT_ATTACK);
    }
    PlayAnim(anim, kBlend, speedMultiplier);
}

void Magmavorr::AttackMeleeUpdate() {
    MagmavorrDescriptor* d = GetDescriptor();
    // The pattern is worked out from the clip now playing, not remembered from the enter. During
    // any other clip, such as the idle EndAttack starts while rocks fly, it stays null and nothing
    // can hit or slam.
    const MagmaVorrAttackPattern* pattern = nullptr;
    if (IsAnim(BaseAnim(EnemyBaseAnims::MELEE))) {
        pattern = &d->patterns[MagmavorrDescriptor::PATTERN_BOTH];
    } else if (IsAnimSlot(MagmavorrAnims::LEFT_ATTACK)) {
        pattern = &d->patterns[MagmavorrDescriptor::PATTERN_LEFT];
    } else if (IsAnimSlot(MagmavorrAnims::RIGHT_ATTACK)) {
        pattern = &d->patterns[MagmavorrDescriptor::PATTERN_RIGHT];
    }
    if (pattern && EventActive(MagmavorrDescriptor::EVENT_ATTACK) &&
        CheckMeleeHitHero(pattern->count, (int*)pattern->refPoints)) {
        HurtHero(1.0f, false, false);
    }
    // Only the one-sided swipes start a shock wave; the large hit relies on its reference points
    // alone. A slam point the model lacks is -1 and starts none.
    if (pattern && pattern != &d->patterns[MagmavorrDescriptor::PATTERN_BOTH] &&
        EventActive(MagmavorrDescriptor::EVENT_SLAM) && pShockWave) {
        const int point = pattern->refPoints[MagmaVorrAttackPattern::SLAM_POINT];
        if (pModel && point >= 0) {
            pShockWave->Start(pModel->GetRefPointWorldPosition(point), kSlamStartRadius, kSlamEndRadius, true, true,
                              true, true);
        }
    }
    if (AnimFinished()) {
        EndAttack();
    }
}

void Magmavorr::AttackMeleeExit() { StopMovement(); }

// ---------------------------------------------------------------- rock throw

void Magmavorr::AttackThrowRockEnter() {
    AimAt(true);
    turnRateLinear = GetDescriptor()->chaseRotSpeed;
    yawMode = CHARACTER_TURN_LINEAR;
    // Takes the first rock not in flight. If every rock is flying, pCurrentRock keeps its earlier
    // value.
    for (Projectile* r : rocks) {
        if (r && r->state != PROJECTILE_FIRE) {
            pCurrentRock = r;
            break;
        }
    }
    PlayAnim(BaseAnim(EnemyBaseAnims::RANGED), kBlend, speedMultiplier);
}

void Magmavorr::AttackThrowRockUpdate() {
    // The cannon variant fires its rocks on this event. On foot the rock is only made idle here,
    // to be carried until the throw event.
    if (EventActive(MagmavorrDescriptor::EVENT_GET_ROCK) && pCurrentRock) {
        if (IsCannonVariant()) {
            ThrowRockM24();
        } else {
            pCurrentRock->SimpleMessage(MSG_RETURN_TO_IDLE);
        }
    }
    if (!IsCannonVariant()) {
        if (EventActive(MagmavorrDescriptor::EVENT_THROW_ROCK) && pCurrentRock) {
            QEProp* target = attack.pAttackTarget;
            const QEVector3 at = target && target->pModel ? target->pModel->GetWorldCentre()
                                                          : PosOf(target, attackRequest.targetPos);
            pCurrentRock->StartFireAtTargetWithVel(at, attackRequest.targetVel, true);
        }
        // An idle rock is moved to the hand every update. Once it is fired and leaves
        // PROJECTILE_IDLE, the hand no longer drags it along.
        if (pCurrentRock && pCurrentRock->state == PROJECTILE_IDLE) {
            UpdateRockPos(pCurrentRock);
        }
    }
    if (AnimFinished()) {
        EndAttack();
    }
}

void Magmavorr::AttackThrowRockExit() { StopMovement(); }

void Magmavorr::ThrowRockM24() {
    if (CannonManned()) {
        // Returning here leaves volleyCounter as it was, so a skipped volley does not bring the
        // taunt closer.
        if (RockInFlight() || !pLocalToWorld) {
            return;
        }
        const QEVector3 z = *pLocalToWorld->ZAxis3();
        const QEVector3 side = Cross(z, QEVector(0.0f, 1.0f, 0.0f));
        const int count = health < 2 ? NUM_ROCKS : 3;
        // With two or more health points the counter runs 0, 1, 2 and wraps, and the taunt follows
        // at 2. From 0, the first taunt comes after two volleys and later ones after three. At the
        // last health point it is set to 2 each time, so every volley of five is followed by a
        // taunt.
        volleyCounter = health < 2 ? 2 : (volleyCounter + 1) % 3;
        const int node = GetDescriptor()->rockNode;
        const QEVector3 hand = pModel && node >= 0 ? pModel->GetNodeWorldPosition(node) : GetPos();
        // The first three rocks leave from the hand and 200 units to either side. The last two
        // repeat the sides, shifted by minus Z, which is 50 units in the direction the boss faces.
        const QEVector3 offsets[NUM_ROCKS] = {QEVector(0.0f, 0.0f, 0.0f), side * -kVolleySide, side * kVolleySide,
                                              side * -kVolleySide - z * kVolleyBack,
                                              side * kVolleySide - z * kVolleyBack};
        for (int i = 0; i < count; i++) {
            Projectile* r = rocks[i];
            if (!r || r->state == PROJECTILE_FIRE) {
                continue;
            }
            r->SetPos(hand + offsets[i]);
            // Written into the rock type's shared descriptor, as the game
            // does: two bosses of one rock type would share these values.
            ProjectileDescriptor* d = r->GetDescriptor();
            // Both branches of this method write bounce, gravity, speed and life time into the
            // same descriptor. Each must set all four, or a volley's values would carry over into
            // a single throw and the other way round.
            d->bEnableBounce = false;
            d->bHasCollision = true;
            d->gravity = rockGravity;
            // Each lost health point adds 50: nothing at 5 health, 200 at 1.
            d->speedXZ = rockSpeed + kVolleySpeedPerHit * (float)(CANNON_HEALTH - health);
            d->maxLifeTime = kVolleyLife;
            QEVector3 target = pCannon->GetPos();
            // Each rock gets its own scatter of up to 200 units along x and z around the cannon;
            // the height is left alone.
            target.x += QERand_Float(-kVolleySpread, kVolleySpread);
            target.z += QERand_Float(-kVolleySpread, kVolleySpread);
            if (MagmaVorrRock* rock = MagmaVorrRock::Find(r)) {
                rock->collisionDelay = kRockHoldTime;
            }
            r->StartFireAtTarget(r->GetPos(), target, false);
        }
        return;
    }
    // Leaving the cannon undoes the damage dealt so far, bar included. The test keeps a boss
    // already at zero from being revived.
    if (health > 0) {
        health = CANNON_HEALTH;
        ResetBossHealth((float)CANNON_HEALTH);
    }
    // A counter of 0 makes EndAttack choose another attack, so the boss does not go into its taunt
    // from a throw while the cannon is unmanned.
    volleyCounter = 0;
    Projectile* r = pCurrentRock;
    if (!r) {
        return;
    }
    r->SimpleMessage(MSG_RETURN_TO_IDLE);
    UpdateRockPos(r);
    ProjectileDescriptor* d = r->GetDescriptor();
    d->gravity = kSingleGravity;
    d->speedXZ = kSingleSpeed;
    d->bEnableBounce = true;
    d->maxLifeTime = kSingleLife;
    // With no hero, or a hero type other than 0, the rock has been put at the hand but is not
    // fired.
    if (!gb.pHeroInterface || gb.pHeroInterface->GetHeroType() != 0) {
        return;
    }
    if (MagmaVorrRock* rock = MagmaVorrRock::Find(r)) {
        // Clears a hold time that an earlier volley may have left on this same rock.
        rock->collisionDelay = 0.0f;
    }
    // The request's velocity belongs to its own target, so it is used only when that target is the
    // hero; otherwise the throw assumes a hero standing still.
    r->StartFireAtTargetWithVel(gb.pHeroInterface->GetPos(), attackRequest.bHero ? attackRequest.targetVel
                                                                                  : QEVector(0.0f, 0.0f, 0.0f),
                                true);
}

// ---------------------------------------------------------------- call for help

void Magmavorr::AttackCallHelpEnter() {
    if (!IsCannonVariant()) {
        FinalBoss_SendCamera(MSG_GC2_LOCK_ON_EXIT);
    }
    StopMovement();
    // Holds AttackWait back for 3 seconds if the continue roll fails. If it passes, AttackEnter
    // clears the timer.
    countdownTimer = 3.0f;
    // While this flag is set, AttackWait attacks only a target in melee range and does not go back
    // to patrol.
    bCalledForHelp = true;
    helpKillCount = 0;
    PlayAnim(Anim(MagmavorrAnims::CALL_HELP), kBlend, speedMultiplier);
}

void Magmavorr::AttackCallHelpUpdate() {
    // A type without help still plays the whole clip; it just summons nobody.
    if (EventActive(MagmavorrDescriptor::EVENT_CALL_HELP) && HasHelp()) {
        spawner.Spawn(this);
    }
    if (AnimFinished()) {
        if (Roll(continueChance)) {
            AttackEnter();
        } else {
            SetSubState(AttackWait, false);
        }
    }
}

void Magmavorr::AttackCallHelpExit() { StopMovement(); }

// ---------------------------------------------------------------- wait

void Magmavorr::AttackWaitEnter() {
    if (Roll(waitTurnChance)) {
        turnRateLinear = GetDescriptor()->chaseRotSpeed;
        yawMode = CHARACTER_TURN_LINEAR;
    } else {
        StopMovement();
    }
    SetTargetPosPtr(&attackRequest.targetPos);
    const int from = subStateMachine.GetLastState();
    QEAnim* idle = from == AttackThrowRock  ? Anim(MagmavorrAnims::RANGED_IDLE)
                   : from == AttackCallHelp ? Anim(MagmavorrAnims::CALL_HELP_IDLE)
                                            : BaseAnim(EnemyBaseAnims::IDLE02);
    PlayAnim(idle, kBlend, 1.0f);
}

void Magmavorr::AttackWaitUpdate() {
    if (AnimFinished()) {
        PlayAnim(QERand_Int(0, 3) == 2 ? Anim(MagmavorrAnims::RANGED_IDLE) : BaseAnim(EnemyBaseAnims::IDLE02), kBlend,
                 1.0f);
    }
    // Only the idle clips run until the timer is out. After a turn that gave up, the timer is
    // already 0, so the decision below comes on the first update.
    if (countdownTimer > 0.0f) {
        return;
    }
    if (!bCalledForHelp) {
        if (CheckForCallForHelp()) {
            return;
        }
        const EnemyAttackRequestInfo& r = attackRequest;
        // Any one failure drops the target: no active request, out of the region, too far, not
        // visible now, or unseen for more than 2 seconds.
        if (!r.bActive || !r.bInRegion || !(r.distSq < GetDescriptor()->remainAlertRange) ||
            !IsThisVisible(r.targetPos, true, true) || unseenTime > kUnseenLimit) {
            SetState(STATE_PATROL, true);
            return;
        }
        // A target that passed the tests above but is beyond the start range keeps the boss
        // waiting here.
        if (InStartAttackRange()) {
            AttackEnter();
        }
        return;
    }
    // The summoned enemies are out: only a hero who comes close is attacked.
    if (InMeleeRange()) {
        SetSubState(IsFacing(kFacingAngle) ? AttackMelee : AttackTurnTo, false);
    }
}

void Magmavorr::AttackWaitExit() { StopMovement(); }

// ---------------------------------------------------------------- taunt

void Magmavorr::AttackTauntInEnter() { PlayAnim(Anim(MagmavorrAnims::TAUNT_IN), kBlend, 1.0f); }

void Magmavorr::AttackTauntInUpdate() {
    if (AnimFinished()) {
        SetSubState(AttackTaunt, false);
    }
}

void Magmavorr::AttackTauntInExit() { StopMovement(); }

void Magmavorr::AttackTauntEnter() {
    PlayAnim(Anim(MagmavorrAnims::TAUNT), kBlend, 1.0f);
    tauntTime = 0.0f;
    // A negative value marks the pulsing phase; AttackTauntUpdate replaces it when the clip ends.
    glow = -1.0f;
    StopMovement();
}

void Magmavorr::AttackTauntUpdate() {
    tauntTime += gUpdateTimeDelta;
    if (glow < 0.0f && !AnimFinished()) {
        // The pulse starts at white, reaches pure red after about 0.79 seconds and is white again
        // after about 1.57.
        const float c = fabsf(cosf(2.0f * tauntTime));
        SetGlow(1.0f, c);
        return;
    }
    if (glow < 0.0f) {
        // The clip is over: the glow fades from where the pulse left it.
        glow = fabsf(cosf(2.0f * tauntTime));
    }
    // At 2 per second, a fade starting from 0.4 takes 0.3 seconds, and none takes more than half a
    // second.
    glow += kGlowRate * gUpdateTimeDelta;
    if (glow >= 1.0f) {
        glow = 1.0f;
        SetGlow(1.0f, 1.0f);
        SetSubState(AttackTauntOut, false);
        return;
    }
    SetGlow(1.0f, glow);
}

void Magmavorr::AttackTauntExit() {
    StopMovement();
    // Needed when the taunt is cut short, as by a flinch: the material would otherwise keep the
    // colour of the moment.
    SetGlow(1.0f, 1.0f);
}

void Magmavorr::AttackTauntOutEnter() { PlayAnim(Anim(MagmavorrAnims::TAUNT_OUT), kBlend, 1.0f); }

void Magmavorr::AttackTauntOutUpdate() {
    // Both a finished taunt and a flinch end here, and the next attack is chosen afresh.
    if (AnimFinished()) {
        AttackEnter();
    }
}

void Magmavorr::AttackTauntOutExit() { StopMovement(); }

// ---------------------------------------------------------------- turn

void Magmavorr::AttackTurnToEnter() {
    PlayAnim(BaseAnim(EnemyBaseAnims::WALK), 0.5f, 1.0f);
    AimAt(true);
    moveSpeed = kTurnSpeed;
    turnRateLinear = GetDescriptor()->chaseRotSpeed;
    yawMode = CHARACTER_TURN_SMOOTH;
    // Restarts the clock that this sub-state advances itself and gives up on after 3 seconds.
    stateTime = 0.0f;
}

void Magmavorr::AttackTurnToUpdate() {
    stateTime += gUpdateTimeDelta;
    AimAt(true);
    // Facing is tested before the time limit, so a turn completed on the last update still
    // attacks. Outside melee range it throws without rolling throwChance.
    if (IsFacing(kFacingAngle)) {
        SetSubState(InMeleeRange() ? AttackMelee : AttackThrowRock, false);
    } else if (stateTime > kTurnGiveUp) {
        SetSubState(AttackWait, false);
    }
}

void Magmavorr::AttackTurnToExit() { StopMovement(); }

// ---------------------------------------------------------------- flinch

void Magmavorr::SubFlinchEnter() {
    // Without a flinch clip the previous animation goes on, and its end is what finishes this
    // sub-state.
    if (QEAnim* flinch = BaseAnim(EnemyBaseAnims::FLINCH)) {
        PlayAnim(flinch, kBlend, 1.0f);
    }
    SetTargetPosPtr(&knockBackSource);
    moveSpeed = knockBackSpeed;
    moveMode = CHARACTER_MOVE_TARGET_YAW;
    yawMode = CHARACTER_TURN_SMOOTH;
}

void Magmavorr::SubFlinchUpdate() {
    moveSpeed = PXMath_Dampen(moveSpeed, kFlinchDamp, gUpdateTimeDelta);
    // Upward speed is removed so that the knock cannot lift the boss; falling is left alone.
    if (movement.velocity.y > 0.0f) {
        movement.velocity.y = 0.0f;
    }
    movement.rotation.x = PXMath_SmoothToAngle(movement.rotation.x, 0.0f, kFlinchPitchRate, gUpdateTimeDelta);
    if (AnimFinished()) {
        countdownTimer = 0.0f;
        // The interrupted taunt is not resumed: the boss plays the closing clip and then attacks
        // again.
        SetSubState(AttackTauntOut, false);
    }
}

void Magmavorr::SubFlinchExit() { StopMovement(); }
