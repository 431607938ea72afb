// The halves' states: the half's 13 and the other half's 11. "Stop" is
// speed 0, velocity toward the target, no turning, no target.
#include <math.h>

#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "framework/sound/PXSound.h"
#include "game/bosses/BossTools.h"
#include "game/bosses/Hexovorr.h"
#include "game/bosses/HexovorrHalf.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

namespace {

// A row holds the function run on entering a state, an unused middle slot (null throughout both
// tables here) and the function run on each update.
typedef PXStateMachine<Character>::State Row;
typedef void (Character::*CharacterFn)();

// The state machine is typed on Character, so a half's method has to be cast down to a Character
// method pointer. That is valid only while the row runs on an object of the class the method came
// from, hence one table and one helper per class.
CharacterFn H(void (HexovorrHalf::*fn)()) { return static_cast<CharacterFn>(fn); }
CharacterFn O(void (HexovorrOtherHalf::*fn)()) { return static_cast<CharacterFn>(fn); }

// The state number is the index into this table, so the rows must stay in the order of
// HexovorrHalf::State. A state added to the enum needs its row at the same place.
const Row kHalfStates[HexovorrHalf::NUM_STATES] = {
    {H(&HexovorrHalf::DisabledEnter), nullptr, H(&HexovorrHalf::DisabledUpdate)},
    {H(&HexovorrHalf::IdleEnter), nullptr, H(&HexovorrHalf::IdleUpdate)},
    {H(&HexovorrHalf::RestEnter), nullptr, H(&HexovorrHalf::RestUpdate)},
    {H(&HexovorrHalf::FlinchEnter), nullptr, H(&HexovorrHalf::FlinchUpdate)},
    {H(&HexovorrHalf::JoinEnter), nullptr, H(&HexovorrHalf::JoinUpdate)},
    {H(&HexovorrHalf::SeparateEnter), nullptr, H(&HexovorrHalf::SeparateUpdate)},
    {H(&HexovorrHalf::MoveToHexovorrEnter), nullptr, H(&HexovorrHalf::MoveToHexovorrUpdate)},
    {H(&HexovorrHalf::MoveToLaserPosEnter), nullptr, H(&HexovorrHalf::MoveToLaserPosUpdate)},
    {H(&HexovorrHalf::LaserAttackEnter), nullptr, H(&HexovorrHalf::LaserAttackUpdate)},
    {H(&HexovorrHalf::Attack3Enter), nullptr, H(&HexovorrHalf::Attack3Update)},
    {nullptr, nullptr, nullptr}, // RotateToJoinPos: nothing selects it
    {H(&HexovorrHalf::RestFinalEnter), nullptr, H(&HexovorrHalf::RestFinalUpdate)},
    {H(&HexovorrHalf::DeathEnter), nullptr, H(&HexovorrHalf::DeathUpdate)},
};

// Same rule, in the order of HexovorrOtherHalf::State, whose numbers differ from the half's: 4 is
// the walk to the laser here but the join there. The laser, waiting and death rows have no update
// because the driving half moves this one on from outside.
const Row kOtherStates[HexovorrOtherHalf::NUM_STATES] = {
    {O(&HexovorrOtherHalf::DisabledEnter), nullptr, O(&HexovorrOtherHalf::DisabledUpdate)},
    {O(&HexovorrOtherHalf::IdleEnter), nullptr, O(&HexovorrOtherHalf::IdleUpdate)},
    {O(&HexovorrOtherHalf::RestEnter), nullptr, O(&HexovorrOtherHalf::RestUpdate)},
    {O(&HexovorrOtherHalf::FlinchEnter), nullptr, O(&HexovorrOtherHalf::FlinchUpdate)},
    {O(&HexovorrOtherHalf::MoveToLaserPosEnter), nullptr, O(&HexovorrOtherHalf::MoveToLaserPosUpdate)},
    {O(&HexovorrOtherHalf::LaserAttackEnter), nullptr, nullptr},
    {O(&HexovorrOtherHalf::SeparateEnter), nullptr, O(&HexovorrOtherHalf::SeparateUpdate)},
    {O(&HexovorrOtherHalf::Attack3Enter), nullptr, O(&HexovorrOtherHalf::Attack3Update)},
    {O(&HexovorrOtherHalf::MoveToHexovorrEnter), nullptr, O(&HexovorrOtherHalf::MoveToHexovorrUpdate)},
    {O(&HexovorrOtherHalf::WaitingEnter), nullptr, nullptr},
    {O(&HexovorrOtherHalf::DeathEnter), nullptr, nullptr},
};

constexpr float kPi = 3.14159265f;
// Distance of each half from kCentre during the sweep, so the two stand 2200 units apart on a
// circle about the centre.
constexpr float kSweepRadius = 1100.0f;

bool Expired(float* timer) {
    if (*timer <= 0.0f) {
        return false;
    }
    *timer -= gb.savedFrameTime;
    return *timer <= 0.0f;
}

// With no hero registered this is false, so the callers treat that case like a living hero.
bool HeroDying() { return gb.pHeroInterface && gb.pHeroInterface->IsDieing(); }

// Brings an angle in radians into -pi to pi by whole turns, so a difference of two yaws gives the
// shorter way round: 3.5 becomes about -2.78.
float WrapAngle(float a) {
    while (a > kPi) {
        a -= 2.0f * kPi;
    }
    while (a < -kPi) {
        a += 2.0f * kPi;
    }
    return a;
}

// The yaw turned toward goal at rate (per second), not past it.
float TurnToward(float yaw, float goal, float rate) {
    // Wrapping the difference makes the turn take the short way across the pi seam rather than
    // nearly a full circle back.
    const float diff = WrapAngle(goal - yaw);
    const float step = rate * gUpdateTimeDelta;
    // Within one step of the goal it returns the goal itself, so the yaw settles instead of
    // swinging about it. At rate 5 and a frame of 0.02 the step is 0.1 radians.
    return fabsf(diff) <= step ? goal : yaw + (diff > 0.0f ? step : -step);
}

// The split's opening walk of either half: from the body's side out.
void BeginSplitWalk(HexovorrHalfBase* h, bool bOther, float speed) {
    // The walk is made with the heart hidden; RestEnter is what shows it again.
    h->ShowOrgans(false);
    const QEVector3 s = h->SplitDirection(bOther);
    const QEVector3 body = h->hexovorr ? h->hexovorr->GetPos() : h->GetPos();
    QEVector3 rot = QEVector(0.0f, Boss_YawOf(s), 0.0f);
    // Both halves start from the body's position, each pushed 25 units to its own side, so they
    // appear to come out of it.
    h->TeleportPos(body + s * 25.0f, &rot);
    h->midPos = h->GetPos() + s * 300.0f;
    h->targetPos = h->midPos;
    // The character keeps a pointer to the target, so it has to be a member that outlives this
    // call. Later code steers the walk by writing to targetPos.
    h->SetTargetPosPtr(&h->targetPos);
    h->moveSpeed = speed;
    h->moveMode = CHARACTER_MOVE_TARGET_YAW;
    h->yawMode = CHARACTER_TURN_SMOOTH;
    h->DisableCollision();
    h->PlayAnim(HexovorrHalfDescriptor::ANIM_RUN);
}

// True once at the laser position (the walk goes by midPos first).
bool SplitWalk(HexovorrHalfBase* h) {
    // targetPos was copied from midPos, so an exact zero distance means the first leg is still
    // being walked. Once laserPos has been written the test fails, and the switch to the second
    // leg isn't made again.
    if (h->pTargetPos == &h->targetPos && (h->targetPos - h->midPos).Dot() == 0.0f && h->GetPos().IsNear(h->midPos, 100.0f)) {
        h->targetPos = h->laserPos;
        h->SetTargetPosPtr(&h->targetPos);
    }
    if (h->GetPos().IsNear(h->laserPos, 100.0f)) {
        h->moveSpeed = 0.0f;
        h->DisableCollision();
        return true;
    }
    return false;
}

// Opens the stage 2 attack for one half: it starts at the body and is sent 500 units out to its
// own side, while the separate animation plays.
void BeginSeparate(HexovorrHalfBase* h, bool bOther) {
    h->ShowOrgans(false);
    h->PlayAnim(HexovorrHalfDescriptor::ANIM_SEPARATE);
    const QEVector3 s = h->SplitDirection(bOther);
    const QEVector3 body = h->hexovorr ? h->hexovorr->GetPos() : h->GetPos();
    QEVector3 rot = QEVector(0.0f, Boss_YawOf(s), 0.0f);
    h->TeleportPos(body + s * 25.0f, &rot);
    h->separateTarget = h->GetPos() + s * 500.0f;
    // The target is kept at the half's own height so that the arrival test in SeparateUpdate
    // measures distance along the ground.
    h->separateTarget.y = h->GetPos().y;
    h->targetPos = h->separateTarget;
    h->SetTargetPosPtr(&h->targetPos);
    h->moveSpeed = 600.0f;
    h->moveMode = CHARACTER_MOVE_TARGET_YAW;
    h->yawMode = CHARACTER_TURN_NONE;
    // The shield is raised here only when the body reports stage 1; in the laser attack
    // LaserAttackEnter raises it instead.
    if (h->BodyStage() == 1) {
        h->bShieldOn = true;
        h->SendTo(h->shieldLaser, BOSS_MSG_ENABLE);
    }
}

// Sends a half back toward its partner. Both run at 600 toward each other, so they meet about
// halfway.
void BeginWalkBack(HexovorrHalfBase* h, HexovorrHalfBase* other) {
    // Without a partner the target is the half's own position, which leaves it nowhere to go.
    h->targetPos = other ? other->GetPos() : h->GetPos();
    h->SetTargetPosPtr(&h->targetPos);
    h->moveSpeed = 600.0f;
    h->moveMode = CHARACTER_MOVE_TARGET_YAW;
    h->yawMode = CHARACTER_TURN_NONE;
    h->DisableCollision();
    h->PlayAnim(HexovorrHalfDescriptor::ANIM_RUN_BACKWARDS);
    // Taken once at the start, so the half turns to one fixed yaw during the walk even though its
    // target keeps moving.
    h->joinYaw = Boss_YawOf(h->targetPos - h->GetPos());
}

void WalkBackStep(HexovorrHalfBase* h, HexovorrHalfBase* other) {
    // The partner is walking too, so its position is read again on every update.
    if (other) {
        h->targetPos = other->GetPos();
        h->SetTargetPosPtr(&h->targetPos);
    }
    // yawMode is CHARACTER_TURN_NONE during this walk, so the turn is made by hand here, at 5
    // radians a second: half a turn takes about 0.63 seconds.
    h->movement.rotation.y = TurnToward(h->movement.rotation.y, h->joinYaw, 5.0f);
    h->EffectAtValve();
}

} // namespace

// ---------------------------------------------------------------- the half

void HexovorrHalf::DisabledEnter() {
    TellCamera(true);
    Stop();
    DisableCollision();
    // The beam is ended on the way into this state too, so an attack that is cut short doesn't
    // leave it running.
    if (laser) {
        laser->End();
    }
    bShieldOn = false;
    bVulnerableSound = false;
}

// Repeated on each update, so collision turned on from elsewhere doesn't last while the half is
// disabled.
void HexovorrHalf::DisabledUpdate() { DisableCollision(); }

void HexovorrHalf::IdleEnter() {
    Stop();
    EnableCollision();
}

// Idle lasts until its first update and leads straight into the laser attack; the other half's
// idle leads to the separation instead.
void HexovorrHalf::IdleUpdate() { SetState(STATE_LASER_ATTACK); }

// Opens the hearts after an attack: bFinal is false after the laser and true after the stage 2
// run. It also puts the other half into its rest, so one call opens both.
void HexovorrHalf::RestCommonEnter(bool bFinal) {
    TellCamera(false);
    if (!bFinal && laser) {
        laser->End();
    }
    bShieldOn = false;
    SendTo(shieldLaser, BOSS_MSG_DISABLE);
    ShowOrgans(true);
    // The final rest goes straight to breathing; the normal one plays the opening first, and
    // RestCommonUpdate changes to breathing when that ends.
    PlayAnim(bFinal ? HexovorrHalfDescriptor::ANIM_BREATHE : HexovorrHalfDescriptor::ANIM_HEART_OPEN);
    if (otherHalf) {
        otherHalf->StartRest();
    }
    Stop();
    // This is the only timer for the pair: the other half's rest has none and is closed from
    // RestCommonUpdate.
    stateTimer = 5.0f;
    // A dying hero gets no vulnerable effect or sound in the normal rest; in the final rest they
    // start regardless.
    if (bFinal || !HeroDying()) {
        EffectAtValve();
        SendTo(vulnerableEffect, BOSS_MSG_FUNCTION_ON);
        bVulnerableSound = true;
    }
    EnableCollision();
}

void HexovorrHalf::RestCommonUpdate(bool bFinal) {
    if (!bFinal && !HeroDying()) {
        EffectAtValve();
    }
    if (AnimIs(HexovorrHalfDescriptor::ANIM_HEART_OPEN) && AnimFinished()) {
        PlayAnim(HexovorrHalfDescriptor::ANIM_BREATHE);
    }
    // Expired is true once, so the closing animation starts a single time for both halves. The
    // return keeps the finish test below for a later update.
    if (Expired(&stateTimer)) {
        PlayAnim(HexovorrHalfDescriptor::ANIM_HEART_CLOSE);
        if (otherHalf) {
            otherHalf->PlayCloseHeartAnim();
        }
        bVulnerableSound = false;
        return;
    }
    // Second phase of the rest: the timer is spent and the heart has closed. The hearts went
    // unhit, so nothing is counted and both halves walk back.
    if (stateTimer <= 0.0f && AnimIs(HexovorrHalfDescriptor::ANIM_HEART_CLOSE) && AnimFinished()) {
        ShowOrgans(false);
        if (otherHalf) {
            otherHalf->StartMoveToHexovorr();
        }
        SetState(STATE_MOVE_TO_HEXOVORR);
    }
}

void HexovorrHalf::RestEnter() { RestCommonEnter(false); }
void HexovorrHalf::RestUpdate() { RestCommonUpdate(false); }
void HexovorrHalf::RestFinalEnter() { RestCommonEnter(true); }
void HexovorrHalf::RestFinalUpdate() { RestCommonUpdate(true); }

// Entering this state is what counts a hit, once per entry, and passes the damage to the body.
void HexovorrHalf::FlinchEnter() {
    PlayAnim(HexovorrHalfDescriptor::ANIM_FLINCH);
    hits++;
    if (hexovorr) {
        hexovorr->TakeDamage();
    }
}

void HexovorrHalf::FlinchUpdate() {
    // Three steps follow one another here without a state of their own: flinch, close the heart,
    // walk back. The current animation tells which one is running.
    if (AnimIs(HexovorrHalfDescriptor::ANIM_FLINCH) && !AnimFinished()) {
        return;
    }
    if (!AnimIs(HexovorrHalfDescriptor::ANIM_HEART_CLOSE)) {
        PlayAnim(HexovorrHalfDescriptor::ANIM_HEART_CLOSE);
        bVulnerableSound = false;
        // With a closing animation loaded, the wait starts on the next update. Without one there
        // is nothing to wait for, so control goes on to the finish test below at once.
        if (GetDesc()->anims[HexovorrHalfDescriptor::ANIM_HEART_CLOSE]) {
            return;
        }
    }
    if (!AnimFinished()) {
        return;
    }
    ShowOrgans(false);
    // The third hit ends the stage: the count starts again from 0 and the flag waits for
    // MoveToHexovorrUpdate, which tells the body once the halves have met.
    if (hits >= 3) {
        hits = 0;
        bAttack2Beaten = true;
    }
    if (otherHalf) {
        otherHalf->StartMoveToHexovorr();
    }
    SetState(STATE_MOVE_TO_HEXOVORR);
}

void HexovorrHalf::JoinEnter() { PlayAnim(HexovorrHalfDescriptor::ANIM_JOIN); }

void HexovorrHalf::JoinUpdate() {
    if (!AnimFinished()) {
        return;
    }
    // Both halves stop colliding before the body is placed on the same spot and starts attacking
    // again.
    DisableCollision();
    if (otherHalf) {
        otherHalf->DisableCollision();
    }
    if (hexovorr) {
        hexovorr->TeleportPos(GetPos(), nullptr);
        hexovorr->ResumeAttacking();
    }
    if (otherHalf) {
        otherHalf->StopAttack();
    }
    SetState(STATE_DISABLED);
}

// The driving half starts the split for both, so the two leave the body together.
void HexovorrHalf::SeparateEnter() {
    BeginSeparate(this, false);
    if (otherHalf) {
        otherHalf->StartAttack3();
    }
}

void HexovorrHalf::SeparateUpdate() {
    // Whichever comes first ends the split: coming within 100 units of the target or the end of
    // the animation. A half that can't reach its target still goes on.
    if (GetPos().IsNear(separateTarget, 100.0f) || AnimFinished()) {
        SetState(STATE_ATTACK3);
    }
}

void HexovorrHalf::MoveToHexovorrEnter() {
    BeginWalkBack(this, otherHalf);
    bVulnerableSound = false;
    if (hexovorr && otherHalf) {
        QEVector3 mid = (GetPos() + otherHalf->GetPos()) * 0.5f;
        mid.y = GetPos().y;
        // The hidden body is moved to the midpoint now, so that it is already where the halves
        // will meet when it resumes.
        hexovorr->TeleportPos(mid, nullptr);
    }
    const float apartSq = otherHalf ? (otherHalf->GetPos() - GetPos()).Dot() : 0.0f;
    QEVector3 at = GetPos();
    // Squared distances are compared, which saves a square root. After a sweep the halves are 2200
    // units apart, 4,840,000 against 4,000,000, so the far sound plays.
    PXSound_Play3d(apartSq >= 2000.0f * 2000.0f ? SND_JOIN_FAR : SND_JOIN_NEAR, &at);
}

void HexovorrHalf::MoveToHexovorrUpdate() {
    WalkBackStep(this, otherHalf);
    // Still more than 100 units apart, so keep walking. With no partner the join completes on the
    // first update.
    if (otherHalf && !GetPos().IsNear(otherHalf->GetPos(), 100.0f)) {
        return;
    }
    Stop();
    DisableCollision();
    if (otherHalf) {
        otherHalf->DisableCollision();
    }
    if (hexovorr) {
        hexovorr->ResumeAttacking();
    }
    if (otherHalf) {
        otherHalf->StopAttack();
    }
    SendTo(vulnerableEffect, BOSS_MSG_FUNCTION_OFF);
    // Reported only after the body has resumed and the halves have met; when fewer than three hits
    // were landed the body simply carries on.
    if (bAttack2Beaten) {
        if (otherHalf) {
            otherHalf->StopAttack();
        }
        if (hexovorr) {
            hexovorr->Attack2Complete();
        }
    }
    SetState(STATE_DISABLED);
}

void HexovorrHalf::MoveToLaserPosEnter() {
    bWaitingForOther = false;
    // The two positions mirror each other about the centre, which puts the beam through it.
    laserPos = kCentre + kAxis * kSweepRadius;
    BeginSplitWalk(this, false, 600.0f);
    if (otherHalf) {
        otherHalf->StartAttack(kCentre - kAxis * kSweepRadius);
    }
}

void HexovorrHalf::MoveToLaserPosUpdate() {
    // The flag keeps the arrival: once set, SplitWalk is no longer called, and the half stands
    // until the other one reports that it is waiting.
    if (!bWaitingForOther && SplitWalk(this)) {
        bWaitingForOther = true;
    }
    if (bWaitingForOther && (!otherHalf || otherHalf->IsWaiting())) {
        SetState(STATE_LASER_ATTACK);
    }
}

void HexovorrHalf::LaserAttackEnter() {
    if (otherHalf) {
        otherHalf->StartLaserAttack();
    }
    bShieldOn = true;
    SendTo(shieldLaser, BOSS_MSG_ENABLE);
    laserStart = GetPos() - GetDir() * 50.0f;
    laserStart.y += 50.0f;
    if (laser) {
        laser->Start();
    }
    Stop();
    stateTimer = 4.0f;
    EnableCollision();
    // The yaw decides the position as well: LaserAttackUpdate places both halves from it on every
    // update.
    movement.rotation.y = LaserStartYaw();
    rotationRate = 0.0f;
    bLaserEnding = false;
    PlayAnim(HexovorrHalfDescriptor::ANIM_SIDE_STEP_LEFT);
}

void HexovorrHalf::LaserAttackUpdate() {
    const float dt = gb.savedFrameTime;
    if (!bLaserEnding) {
        // The rate climbs by 1 a second to about 3 and then holds until the 4 second timer ends.
        if (rotationRate <= 3.0f) {
            rotationRate += dt;
        }
        if (Expired(&stateTimer)) {
            bLaserEnding = true;
        }
    } else {
        // Slowing down takes about 3 seconds more. The whole sweep adds up to 4.5 + 3 + 4.5 = 12
        // units of 45 degrees, about one and a half turns.
        rotationRate -= dt;
        if (rotationRate <= 0.0f) {
            rotationRate = 0.0f;
            // While the hero isn't active the halves hold at rate 0, beam included, and the rest
            // begins once he is.
            if (!gb.pHeroInterface || gb.pHeroInterface->IsActive()) {
                SetState(STATE_REST);
                return;
            }
        }
    }
    // 0.785398 is a quarter of pi, so a rate of 3 turns the pair 135 degrees a second.
    movement.rotation.y += rotationRate * 0.785398f * dt;
    QEVector3 rot = QEVector(0.0f, movement.rotation.y, 0.0f);
    Matrix m;
    m.SetIdentity();
    m.SetRotationYaw(rot.y);
    const QEVector3 facing = -*m.ZAxis3();
    // The position is worked out afresh from centre and yaw rather than stepped along, so no drift
    // builds up and the halves stay exactly opposite.
    TeleportPos(kCentre + facing * kSweepRadius, &rot);
    if (otherHalf) {
        otherHalf->UpdatePosAndRot(kCentre - facing * kSweepRadius, rot);
    }
}

void HexovorrHalf::Attack3Enter() {
    TellCamera(false);
    // If the path can't be bound, the half doesn't set itself running, but it still fires and the
    // attack still ends on its timer.
    if (BindPath3()) {
        moveSpeed = 600.0f;
        moveMode = CHARACTER_MOVE_TARGET_YAW;
        yawMode = CHARACTER_TURN_SMOOTH;
        bForward = true;
        StepPath3(true);
        reverseTime = gb.gameTime + 1.0f;
    }
    PlayAnim(HexovorrHalfDescriptor::ANIM_RUN);
    stateTimer = 10.0f;
    fireTimer = 1.0f;
}

void HexovorrHalf::Attack3Update() {
    // This half's 10 second timer ends the attack for both; RestCommonEnter then calls the other
    // half in.
    if (Expired(&stateTimer)) {
        SetState(STATE_REST_FINAL);
        return;
    }
    if (Expired(&fireTimer)) {
        fireTimer = 1.0f;
        FireShots(false, hits);
    }
    if (!pathIterator.GetCurrentSegment()) {
        return;
    }
    // Closer than 500 units (250,000 squared), this half turns back along the path. The one second
    // wait stops it from flipping on every update while the two are still near each other. The
    // other half never reverses here.
    if (otherHalf && (otherHalf->GetPos() - GetPos()).Dot() < 250000.0f && gb.gameTime >= reverseTime) {
        bForward = !bForward;
        StepPath3(bForward);
        reverseTime = gb.gameTime + 1.0f;
    } else if (pathIterator.IsPastPoint(GetPos()) || pathIterator.IsNearPoint(GetPos(), 150.0f)) {
        StepPath3(bForward);
    }
}

void HexovorrHalf::DeathEnter() {
    PlayAnim(HexovorrHalfDescriptor::ANIM_DEATH);
    if (otherHalf) {
        // This plays the animation on the other half without changing its state, so only this half
        // waits for the end and reports it.
        otherHalf->DoDeath();
    }
}

void HexovorrHalf::DeathUpdate() {
    if (!AnimFinished()) {
        return;
    }
    SendTo(vulnerableEffect, BOSS_MSG_FUNCTION_OFF);
    bVulnerableSound = false;
    if (otherHalf) {
        otherHalf->TurnOffVulnerableParticles();
    }
    if (hexovorr) {
        hexovorr->Attack3Complete();
    }
    // Once: the fight is over.
    stateMachine.SetState(this, -1);
}

// ---------------------------------------------------------------- the other half

void HexovorrOtherHalf::DisabledEnter() {
    TellCamera(true);
    Stop();
    DisableCollision();
    bShieldOn = false;
}

void HexovorrOtherHalf::DisabledUpdate() { DisableCollision(); }

void HexovorrOtherHalf::IdleEnter() { Stop(); }

// Goes to the separation on its first update.
void HexovorrOtherHalf::IdleUpdate() { SetState(STATE_SEPARATE); }

// Has no timer: the driving half closes this heart and sends it walking from its own rest.
void HexovorrOtherHalf::RestEnter() {
    TellCamera(false);
    bShieldOn = false;
    SendTo(shieldLaser, BOSS_MSG_DISABLE);
    ShowOrgans(true);
    PlayAnim(HexovorrHalfDescriptor::ANIM_HEART_OPEN);
    Stop();
    if (!HeroDying()) {
        EffectAtValve();
        SendTo(vulnerableEffect, BOSS_MSG_FUNCTION_ON);
    }
    EnableCollision();
}

void HexovorrOtherHalf::RestUpdate() {
    if (AnimIs(HexovorrHalfDescriptor::ANIM_HEART_OPEN) && AnimFinished()) {
        PlayAnim(HexovorrHalfDescriptor::ANIM_BREATHE);
    }
}

void HexovorrOtherHalf::FlinchEnter() {
    PlayAnim(HexovorrHalfDescriptor::ANIM_FLINCH);
    if (half) {
        // The hit goes to the driving half, which keeps the one count for both hearts and deals
        // the damage.
        half->TriggerHit(false);
    }
}

// Closes the heart after the flinch but never leaves the state itself; StartMoveToHexovorr, called
// from the driving half, does that.
void HexovorrOtherHalf::FlinchUpdate() {
    if (AnimIs(HexovorrHalfDescriptor::ANIM_FLINCH) && AnimFinished()) {
        PlayAnim(HexovorrHalfDescriptor::ANIM_HEART_CLOSE);
    } else if (AnimIs(HexovorrHalfDescriptor::ANIM_HEART_CLOSE) && AnimFinished()) {
        ShowOrgans(false);
    }
}

// At 650 it is a little quicker than the driving half's 600.
void HexovorrOtherHalf::MoveToLaserPosEnter() { BeginSplitWalk(this, true, 650.0f); }

void HexovorrOtherHalf::MoveToLaserPosUpdate() {
    if (SplitWalk(this)) {
        SetState(STATE_WAITING);
    }
}

// Nothing here moves it: the driving half places it through UpdatePosAndRot as it turns.
void HexovorrOtherHalf::LaserAttackEnter() {
    bShieldOn = true;
    SendTo(shieldLaser, BOSS_MSG_ENABLE);
    EnableCollision();
    PlayAnim(HexovorrHalfDescriptor::ANIM_SIDE_STEP_LEFT);
}

void HexovorrOtherHalf::SeparateEnter() { BeginSeparate(this, true); }

void HexovorrOtherHalf::SeparateUpdate() {
    if (GetPos().IsNear(separateTarget, 100.0f) || AnimFinished()) {
        SetState(STATE_ATTACK3);
    }
}

void HexovorrOtherHalf::Attack3Enter() {
    TellCamera(false);
    if (BindPath3()) {
        moveSpeed = 600.0f;
        moveMode = CHARACTER_MOVE_TARGET_YAW;
        yawMode = CHARACTER_TURN_SMOOTH;
        StepPath3(true);
    }
    PlayAnim(HexovorrHalfDescriptor::ANIM_RUN);
    fireTimer = 1.0f;
}

void HexovorrOtherHalf::Attack3Update() {
    if (Expired(&fireTimer)) {
        fireTimer = 1.0f;
        // Both halves fire by the same hit count, read from the driving half; 0 stands in when
        // there is none.
        FireShots(true, half ? half->hits : 0);
    }
    if (pathIterator.GetCurrentSegment() &&
        (pathIterator.IsPastPoint(GetPos()) || pathIterator.IsNearPoint(GetPos(), 150.0f))) {
        StepPath3(true);
    }
}

void HexovorrOtherHalf::MoveToHexovorrEnter() { BeginWalkBack(this, half); }

void HexovorrOtherHalf::MoveToHexovorrUpdate() {
    WalkBackStep(this, half);
    if (!half || GetPos().IsNear(half->GetPos(), 100.0f)) {
        SendTo(vulnerableEffect, BOSS_MSG_FUNCTION_OFF);
        // The driving half runs its own distance test and closes the join, so this one just stands
        // and waits.
        SetState(STATE_WAITING);
    }
}

// The driving half polls this state through IsWaiting before it starts the laser.
void HexovorrOtherHalf::WaitingEnter() {
    moveSpeed = 0.0f;
    PlayAnim(HexovorrHalfDescriptor::ANIM_IDLE);
}

void HexovorrOtherHalf::DeathEnter() { PlayAnim(HexovorrHalfDescriptor::ANIM_DEATH); }

// ---------------------------------------------------------------- tables

void HexovorrHalf_InstallStates(HexovorrHalf* h) { h->stateMachine.Init(kHalfStates, h, nullptr); }
// Must be given a HexovorrOtherHalf, since the rows were cast down from its methods.
void HexovorrOtherHalf_InstallStates(HexovorrOtherHalf* h) { h->stateMachine.Init(kOtherStates, h, nullptr); }
