// The split boss's 17 states. Unless a state says otherwise its Enter
// stops the body: speed 0, velocity toward the target, no turning, no
// target, no movement sound.
#include <math.h>

#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/sound/PXSound.h"
#include "game/bosses/BossTools.h"
#include "game/bosses/Hexovorr.h"
#include "game/bosses/HexovorrHalf.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/effects/impacts/ShockWave.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

namespace {

// Passing true takes the prop out of lock-on and false puts it back, so the flag reads the
// opposite way round from "can be locked on". Without a camera nothing is sent.
void TellCamera(QEProp* prop, bool bAdd) {
    if (GameCameraBase* camera = gb.GetCamera()) {
        LockOnPropSetOnDeadListMessage m;
        m.Init(prop, bAdd);
        camera->Message(&m);
    }
}

} // namespace

// Clears the target pointer, so an Enter that wants a target must set it after this call, as
// TauntEnter does.
void Hexovorr::Stop() {
    moveSpeed = 0.0f;
    moveMode = CHARACTER_MOVE_TARGET_YAW;
    yawMode = CHARACTER_TURN_NONE;
    SetTargetPosPtr(nullptr);
    bMoving = false;
}

// The argument is an index into the descriptor's anims table, not an animation id itself.
void Hexovorr::PlayAnim(int anim) { SetAnim(GetDesc()->anims[anim], 0.15f, 1.0f, true); }

void Hexovorr::IdleEnter() {
    Stop();
    PlayAnim(HexovorrDescriptor::ANIM_IDLE_NEUTRAL);
}

// ---------------------------------------------------------------- Hurt

void Hexovorr::HurtEnter() {
    TakeDamage();
    PlayAnim(HexovorrDescriptor::ANIM_STRIKE);
    stateTimer = 1.0f;
    Stop();
}

void Hexovorr::HurtExit() {
    // A gate's strike test leaves the body's collision off.
    if (bStruckByGate) {
        // Cleared here so that a later, ordinary hit does not touch the collision on its way out.
        bStruckByGate = false;
        EnableCollision();
    }
}

void Hexovorr::HurtUpdate() {
    UpdateHurtEffects();
    if (!AnimFinished()) {
        return;
    }
    // The next phase needs health to equal StageHealth(1) exactly; any other value, higher or
    // lower, leads to the taunt.
    if (health == StageHealth(1)) {
        SetupNextAttackPhase();
    } else {
        SetState(STATE_TAUNT);
    }
}

// ---------------------------------------------------------------- Taunt, Join, Separate

void Hexovorr::TauntEnter() {
    Stop();
    // The body's own position becomes the target, so it has nowhere to go. The address handed over
    // is a member's, which outlives this call, where a local's would not.
    targetPos = GetPos();
    SetTargetPosPtr(&targetPos);
    PlayAnim(QERand_Int(0, 2) == 0 ? HexovorrDescriptor::ANIM_TAUNT02 : HexovorrDescriptor::ANIM_TAUNT01);
    // The handle is kept between taunts, so a new taunt that starts while the last voice still
    // plays does not stack a second one on it.
    if (!PXSound_IsVoicePlaying(tauntVoice)) {
        QEVector3 pos = GetPos();
        tauntVoice = PXSound_Play3d(SND_TAUNT, &pos);
    }
}

void Hexovorr::TauntUpdate() {
    if (!AnimFinished()) {
        return;
    }
    SetState(stage == 0 ? STATE_FOLLOW_PATH : stage == 1 ? STATE_ATTACK2_MOVE : STATE_CHARGE);
}

void Hexovorr::JoinEnter() {
    Stop();
    PlayAnim(HexovorrDescriptor::ANIM_JOIN);
}

void Hexovorr::JoinUpdate() {
    if (!AnimFinished()) {
        return;
    }
    // In stage 1 the halves joining again either opens another 10 s round of running and shooting
    // or, once bAttack2Done is set, moves the fight on. Other stages go straight back to the
    // charge.
    if (stage != 1) {
        SetState(STATE_CHARGE);
    } else if (!bAttack2Done) {
        attack2Timer = 10.0f;
        SetState(STATE_ATTACK2_MOVE);
    } else {
        SetupNextAttackPhase();
    }
}

void Hexovorr::SeparateEnter() {
    Stop();
    // The lock is released as the animation starts; the body itself leaves the lock-on list later,
    // when the split state calls BeginSplit.
    if (GameCameraBase* camera = gb.GetCamera()) {
        QEMessage m;
        m.id = MSG_GC2_LOCK_ON_EXIT;
        camera->Message(&m);
    }
    PlayAnim(HexovorrDescriptor::ANIM_SEPARATE);
}

void Hexovorr::SeparateUpdate() {
    if (AnimFinished()) {
        SetState(stage == 1 ? STATE_ATTACK2_SPLIT : STATE_ATTACK3_SPLIT);
    }
}

// ---------------------------------------------------------------- RunStop, Rest

void Hexovorr::RunStopEnter() {
    Stop();
    PlayAnim(HexovorrDescriptor::ANIM_RUN_STOP);
}

void Hexovorr::RunStopUpdate() {
    if (!AnimFinished()) {
        return;
    }
    const int previous = stateMachine.GetLastState();
    // After a charge or slide the body makes room first. A choice other than 0 or 1 changes no
    // state, so the body stays in this one.
    if (previous == STATE_CHARGE || previous == STATE_SLIDE) {
        const int choice = DetermineChargeBackupPos();
        if (choice == 0) {
            SetState(STATE_BACKUP_FROM_CHARGE);
        } else if (choice == 1) {
            SetState(STATE_MOVE_TO_SIDE_FROM_CHARGE);
        }
    } else {
        SetState(stage != 0 ? STATE_REST : STATE_ATTACK1_REACTION);
    }
}

void Hexovorr::RestEnter() {
    Stop();
    // Saved before the next line overwrites it, otherwise the time left from the previous state
    // would be lost.
    savedStateTimer = stateTimer;
    stateTimer = 3.0f;
    PlayAnim(HexovorrDescriptor::ANIM_BREATHE);
}

void Hexovorr::RestUpdate() {
    if (stage == 0) {
        // The distance is squared: 1000000 is 1000 units. Stage 0 does not wait for the 3 s set in
        // Enter but leaves on its first update.
        SetState(distToHeroSqXZ > 1000000.0f ? STATE_FOLLOW_PATH : STATE_TAUNT);
    } else if (stage == 1) {
        if (TimerExpired()) {
            SetState(STATE_ATTACK2_MOVE);
        }
    } else if (stage == 2) {
        if (TimerExpired()) {
            SetState(STATE_CHARGE);
        }
    } else {
        SetState(STATE_TAUNT);
    }
}

// ---------------------------------------------------------------- FollowPath (stage 0)

void Hexovorr::FollowPathEnter() {
    // The iterator is not reset, so after a taunt or a rest the body carries on from the path
    // point it had reached.
    if (pathIdAttack1 > 0) {
        targetPos = pathIterator.GetCurrentPos();
        SetTargetPosPtr(&targetPos);
    }
    moveSpeed = 600.0f;
    moveMode = CHARACTER_MOVE_TARGET_YAW;
    yawMode = CHARACTER_TURN_SMOOTH;
    stateTimer = 15.0f;
    PlayAnim(HexovorrDescriptor::ANIM_WALK);
    bMoving = true;
    fireTimer = 1.5f;
    bWalking = true;
}

void Hexovorr::FollowPathUpdate() {
    if (TimerExpired()) {
        SetState(STATE_REST);
        return;
    }
    if (CanFire(1.5f) && bFireEnabled) {
        Attack1FireProjectile();
    }
    if (pathIdAttack1 > 0) {
        const QEVector3 pos = GetPos();
        // The past-point test catches a point the body ran by outside the 50-unit radius; without
        // it that point would stay the target behind the body.
        if (pathIterator.IsPastPoint(pos) || pathIterator.IsNearPoint(pos, 50.0f)) {
            // Tested before stepping on, so a node on a path that does not loop ends the run
            // there.
            if (pathIterator.IsNode() && !pathIterator.bLoop) {
                SetState(STATE_IDLE);
                return;
            }
            pathIterator.Next();
            targetPos = pathIterator.GetCurrentPos();
            SetTargetPosPtr(&targetPos);
            // Tested after stepping on: firing is enabled as soon as the new target is a node,
            // before the body gets there.
            if (!bFireEnabled && pathIterator.IsNode()) {
                bFireEnabled = true;
            }
        }
    }
    // Catch-up: the slow walk until the hero is far, then run, faster still
    // while the hero stays far.
    if (bWalking) {
        // 490000 is 700 units squared. With the hero 600 away (360000) the body walks at 400. At
        // 800 (640000) it starts to run at 600, and at 1200 from the next frame if he is still
        // that far. Back at 650 (422500) it drops to 600 but keeps running, as bWalking is set
        // again just on entering the state.
        if (distToHeroSqXZ <= 490000.0f) {
            moveSpeed = 400.0f;
        } else {
            bWalking = false;
            PlayAnim(HexovorrDescriptor::ANIM_RUN);
            moveSpeed = 600.0f;
        }
    } else {
        moveSpeed = distToHeroSqXZ < 490000.0f ? 600.0f : 1200.0f;
    }
}

// ---------------------------------------------------------------- Attack2Move (stage 1)

void Hexovorr::Attack2MoveEnter() {
    // Stage 1 puts its own path into the same iterator stage 0 used and starts it from the
    // beginning on each entry. It bounces rather than ends, so the update has no end-of-path test.
    if (pathIdAttack2 > 0) {
        if (PXPathSegment* segment = Boss_ResolvePath(pathIdAttack2)) {
            pathIterator.SetTo(segment, 0);
            pathIterator.bLoop = false;
            pathIterator.bBounce = true;
            pathIterator.bBiDirectional = true;
            pathIterator.Next();
            targetPos = pathIterator.GetCurrentPos();
            SetTargetPosPtr(&targetPos);
        }
    }
    moveSpeed = 550.0f;
    moveMode = CHARACTER_MOVE_TARGET_YAW;
    yawMode = CHARACTER_TURN_SMOOTH;
    PlayAnim(HexovorrDescriptor::ANIM_RUN);
    bMoving = true;
}

void Hexovorr::Attack2MoveUpdate() {
    if (CanFire(2.0f)) {
        Attack2FireProjectile();
    }
    if (pathIdAttack2 > 0 && pathIterator.GetCurrentSegment() && pathIterator.IsNearPoint(GetPos(), 150.0f)) {
        pathIterator.Next();
        targetPos = pathIterator.GetCurrentPos();
        SetTargetPosPtr(&targetPos);
    }
    // Enter leaves attack2Timer alone, so a hurt or taunt in between does not restart the round.
    // It is refilled here, ready for the next one.
    if (TimerExpiredAttackTwo()) {
        attack2Timer = 10.0f;
        SetState(STATE_SEPARATE);
    }
}

// ---------------------------------------------------------------- the splits

// Both splits: off the lock-on list, still and hidden from collision, with
// the split's sound.
void Hexovorr::BeginSplit() {
    TellCamera(this, true);
    Stop();
    DisableCollision();
    QEVector3 pos = GetPos();
    PXSound_Play3d(SND_SPLIT, &pos);
}

void Hexovorr::Attack2SplitEnter() {
    BeginSplit();
    if (half) {
        half->StartAttack();
    }
}

void Hexovorr::Attack2SplitExit() {
    TellCamera(this, false);
    // Undoes the DisableCollision in BeginSplit. Leaving a split must go through SetState, or the
    // body stays without collision.
    EnableCollision();
}

void Hexovorr::Attack3SplitEnter() {
    BeginSplit();
    if (half) {
        half->StartAttack3();
    }
}

void Hexovorr::Attack3SplitExit() {
    // It stays off the lock-on list.
    TellCamera(this, true);
    EnableCollision();
}

// ---------------------------------------------------------------- Charge, Slide (stage 2)

void Hexovorr::ChargeEnter() {
    // Reverses the removal that Attack3SplitExit leaves in place, so the body can be locked on to
    // again once it charges.
    TellCamera(this, false);
    moveSpeed = 650.0f;
    moveMode = CHARACTER_MOVE_TARGET_YAW;
    yawMode = CHARACTER_TURN_SMOOTH;
    targetPos = HeroPos();
    SetTargetPosPtr(&targetPos);
    PlayAnim(HexovorrDescriptor::ANIM_RUN);
    bMoving = true;
}

void Hexovorr::ChargeUpdate() {
    // targetPos is a copy of the hero's position, so it has to be refreshed every frame for the
    // charge to home in on him.
    targetPos = HeroPos();
    SetTargetPosPtr(&targetPos);
    // 202500 is 450 units squared.
    if (distToHeroSqXZ <= 202500.0f) {
        SetState(STATE_SLIDE);
    }
}

// Does not call Stop: after a charge, the speed, turning and target carry over into the skid. The
// target is no longer refreshed, so the body slides at where the hero was when the charge ended.
void Hexovorr::SlideEnter() {
    PlayAnim(HexovorrDescriptor::ANIM_SKID);
    stateTimer = 1.5f;
    bMoving = false;
}

void Hexovorr::SlideUpdate() {
    // The shock wave and sound wait for the animation's own event, and a ragdoll suppresses both.
    // The sound plays even when there is no shock wave.
    if (!(stateFlags & CHARACTER_STATE_RAGDOLL_ACTIVE) && animScript && animScript->CheckEvent(EVENT_START_SKID)) {
        if (shockWave) {
            const QEVector3 foot =
                pModel && footNodeFL >= 0 ? pModel->GetNodeWorldPosition(footNodeFL) : GetPos();
            shockWave->Start(foot, 75.0f, 800.0f, true, false, true, false);
        }
        QEVector3 pos = GetPos();
        PXSound_Play3d(SND_SKID, &pos);
    }
    const bool expired = TimerExpired();
    if (AnimFinished() || expired || distToHeroSqXZ <= 150.0f) {
        // The count survives the states in between: the first and second slides give 1 and 2 and
        // turn to the hero, the third gives 3, resets it and separates.
        if (++slideCount >= 3) {
            slideCount = 0;
            SetState(STATE_SEPARATE);
        } else {
            SetState(STATE_TURN_TO_HERO);
        }
    }
}

// ---------------------------------------------------------------- recovery

void Hexovorr::BackupFromChargeEnter() {
    PlayAnim(HexovorrDescriptor::ANIM_WALK_BACK);
    moveSpeed = 400.0f;
    moveMode = CHARACTER_MOVE_TARGET_3D;
    yawMode = CHARACTER_TURN_NONE;
    targetPos = backupPos;
    SetTargetPosPtr(&targetPos);
    // Taken once, from the backup point toward the hero, so the body ends up facing where he stood
    // on entry. Automatic turning is off because the update turns the body itself while it walks
    // backward.
    backupYaw = Boss_YawOf(HeroPos() - backupPos);
}

void Hexovorr::BackupFromChargeUpdate() {
    float yaw = movement.rotation.y;
    float diff = backupYaw - yaw;
    // Brings the difference into plus or minus pi so the body turns the short way. From yaw 3.0 to
    // -3.0 the raw difference is -6.0; adding a full turn gives about 0.28.
    while (diff > 3.14159265f) {
        diff -= 6.2831853f;
    }
    while (diff < -3.14159265f) {
        diff += 6.2831853f;
    }
    float step = turnRateSmooth * gUpdateTimeDelta;
    // The step is a fraction of the remaining angle. Above 1, on a long frame, the yaw would swing
    // past its goal.
    if (step > 1.0f) {
        step = 1.0f;
    }
    movement.rotation.y = yaw + diff * step;
    if (GetPos().IsNear(backupPos, 250.0f)) {
        SetState(STATE_TAUNT);
    }
}

void Hexovorr::MoveToSideFromChargeEnter() {
    PlayAnim(HexovorrDescriptor::ANIM_WALK);
    moveSpeed = 400.0f;
    moveMode = CHARACTER_MOVE_TARGET_YAW;
    yawMode = CHARACTER_TURN_SMOOTH;
    targetPos = sidePos;
    SetTargetPosPtr(&targetPos);
}

void Hexovorr::MoveToSideFromChargeUpdate() {
    if (GetPos().IsNear(sidePos, 100.0f)) {
        SetState(STATE_TURN_TO_HERO);
    }
}

void Hexovorr::TurnToHeroEnter() {
    moveSpeed = 0.0f;
    yawMode = CHARACTER_TURN_SMOOTH;
    targetPos = HeroPos();
    SetTargetPosPtr(&targetPos);
    // The facing test runs against the hero's position at entry, so a hero who keeps circling
    // cannot hold the body in this state.
    movement.SetTargetDirAsPos(targetPos);
    PlayAnim(DetermineHeroSide() == 0 ? HexovorrDescriptor::ANIM_ROTATE_LEFT : HexovorrDescriptor::ANIM_ROTATE_RIGHT);
}

void Hexovorr::TurnToHeroUpdate() {
    if (movement.IsFacingTarget(0.05f)) {
        // Straight after a slide the body taunts; coming from the side step, it still has to back
        // up first.
        SetState(stateMachine.GetLastState() == STATE_SLIDE ? STATE_TAUNT : STATE_BACKUP_FROM_CHARGE);
    }
}

void Hexovorr::Attack1ReactionEnter() {
    moveSpeed = 0.0f;
    moveMode = CHARACTER_MOVE_NONE;
    yawMode = CHARACTER_TURN_NONE;
    SetTargetPosPtr(nullptr);
    bMoving = false;
    PlayAnim(HexovorrDescriptor::ANIM_SETUP);
}

void Hexovorr::Attack1ReactionUpdate() {
    if (AnimFinished()) {
        // The same 1000-unit choice that RestUpdate makes for stage 0, here held back until the
        // animation ends.
        SetState(distToHeroSqXZ > 1000000.0f ? STATE_FOLLOW_PATH : STATE_TAUNT);
    }
}
