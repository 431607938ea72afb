// The final boss's 21 combat states and the decisions that choose them.
// Every change is an unforced SetState: choosing the current state again
// keeps its timers.
#include <math.h>

#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PXMath.h"
#include "game/bosses/BossTools.h"
#include "game/bosses/final/FinalBossTools.h"
#include "game/bosses/final/VorrKing.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

namespace {

typedef PXStateMachine<Character>::State Row;
typedef void (Character::*CharacterFn)();

// Valid only while the table runs on a VorrKing, as the cast drops the derived type.
CharacterFn C(void (VorrKing::*fn)()) { return static_cast<CharacterFn>(fn); }

typedef VorrKingDescriptor D;

constexpr float kNear = 150.0f;      // a ground combo needs the hero this near
constexpr float kTauntRange = 225.0f; // a taunt needs the hero this far
constexpr float kClose = 100.0f;
constexpr float kHandReach = 45.0f;
constexpr float kKnockBack = 300.0f;
// Jumps aim this far short of the hero, measured along the ground; see SetSpeedToTarget.
constexpr float kJumpShort = 60.0f;
constexpr float kJumpPush = 450.0f;
constexpr float kAirSlashGravity = -250.0f; // a slower fall while slashing
constexpr float kStepRate = 26.0f;

float Dt() { return gb.savedFrameTime; }

} // namespace

// Rows must stand in the order of the state numbers. Most states end by asking SelectState again,
// while swings and air slashes lead on to each other as long as comboCount lasts. Only the two air
// slashes have an exit, because they change gravity.
const PXStateMachine<Character>::State VorrKing::fsmStates[VorrKing::NUM_STATES] = {
    {C(&VorrKing::StateIdleEnter), nullptr, C(&VorrKing::StateIdleUpdate)},
    {C(&VorrKing::StateCombatIdleEnter), nullptr, C(&VorrKing::StateCombatIdleUpdate)},
    {C(&VorrKing::StateTauntEnter), nullptr, C(&VorrKing::StateTauntUpdate)},
    {C(&VorrKing::StateMoveEnter), nullptr, C(&VorrKing::StateMoveUpdate)},
    {C(&VorrKing::StateStepAroundEnter), nullptr, C(&VorrKing::StateStepAroundUpdate)},
    {C(&VorrKing::StateLeftSwingEnter), nullptr, C(&VorrKing::StateLeftSwingUpdate)},
    {C(&VorrKing::StateRightSwingEnter), nullptr, C(&VorrKing::StateRightSwingUpdate)},
    {C(&VorrKing::StateUppercutEnter), nullptr, C(&VorrKing::StateUppercutUpdate)},
    {C(&VorrKing::StateUnblockableEnter), nullptr, C(&VorrKing::StateUnblockableUpdate)},
    {C(&VorrKing::StateBlockedAttackEnter), nullptr, C(&VorrKing::StateBlockedAttackUpdate)},
    {C(&VorrKing::StateJumpEnter), nullptr, C(&VorrKing::StateJumpUpdate)},
    {C(&VorrKing::StateFallEnter), nullptr, C(&VorrKing::StateFallUpdate)},
    {C(&VorrKing::StateJumpLeftSlashEnter), C(&VorrKing::StateJumpLeftSlashExit),
     C(&VorrKing::StateJumpLeftSlashUpdate)},
    {C(&VorrKing::StateJumpRightSlashEnter), C(&VorrKing::StateJumpRightSlashExit),
     C(&VorrKing::StateJumpRightSlashUpdate)},
    {C(&VorrKing::StateJumpBitHitEnter), nullptr, C(&VorrKing::StateJumpBitHitUpdate)},
    {C(&VorrKing::StateBlockEnter), nullptr, C(&VorrKing::StateBlockUpdate)},
    {C(&VorrKing::StateKnockBackEnter), nullptr, C(&VorrKing::StateKnockBackUpdate)},
    {C(&VorrKing::StateEvadeLeftEnter), nullptr, C(&VorrKing::StateEvadeUpdate)},
    {C(&VorrKing::StateEvadeRightEnter), nullptr, C(&VorrKing::StateEvadeUpdate)},
    {C(&VorrKing::StateEvadeBackEnter), nullptr, C(&VorrKing::StateEvadeUpdate)},
    {C(&VorrKing::StateEvadeForwardEnter), nullptr, C(&VorrKing::StateEvadeForwardUpdate)},
};

// ---------------------------------------------------------------- decisions

void VorrKing::SelectState() {
    // Refreshed first, so a health drop during the last state takes effect at this decision and
    // not in the middle of a move.
    SetStageOnHealth();
    if (stage == 0 || stage == 1) {
        flags |= PROPFLAG_VISIBLE | PROPFLAG_UPDATING;
        if (stage == 0) {
            ChooseStage1State();
        } else {
            ChooseStage2State();
        }
        return;
    }
    // The hand-over to the next stage. The boss is idle, frozen and without collision before
    // onStage3 goes out, so its receivers find him out of the fight. Callers of SelectState must
    // expect to return with PROPFLAG_UPDATING cleared.
    FinalBoss_SendCameraNext(this);
    FinalBoss_SendCamera(MSG_GC2_LOCK_ON_EXIT);
    ResetBossHealth(STAGE1_FLOOR);
    SetState(STATE_IDLE);
    flags &= ~(u32)PROPFLAG_UPDATING;
    DisableCollision();
    StopHint();
    onStage3.Send(this);
}

void VorrKing::ChooseStage2State() {
    // The second stage differs only in the shield; the choice of moves is shared.
    RaiseShield();
    ChooseStage1State();
}

void VorrKing::ChooseStage1State() {
    if (IsNearHero(kNear)) {
        // Rolled on each near decision, even when no ground attack follows: a jump chosen below
        // keeps the count and may spend it on air slashes. A roll of 0 rules out a ground attack
        // this time.
        comboCount = QERand_Int(0, 6);
        // attackDelay must be below zero, not just zero. It is counted down in combat idle, move
        // and step around, so a state that sets it to 0 still needs some time in one of those
        // first.
        if (attackDelay < 0.0f && comboCount > 0 && Chance(attackChance)) {
            SetState(Chance(unblockableChance) ? STATE_UNBLOCKABLE : STATE_RIGHT_SWING);
        } else if (Chance(jumpChance)) {
            SetState(STATE_JUMP);
        } else if (Chance(evadeChance)) {
            ChooseEvade();
        } else if (Chance(stepAroundChance)) {
            SetState(STATE_STEP_AROUND);
        } else {
            SetState(STATE_COMBAT_IDLE);
        }
        return;
    }
    // Between 150 and 225 he just runs in; the taunt is possible only beyond that.
    SetState(!IsNearHero(kTauntRange) && Chance(tauntChance) ? STATE_TAUNT : STATE_MOVE);
}

void VorrKing::ChooseEvade() {
    const int r = QERand_Int(0, 3);
    SetState(r == 0 ? STATE_EVADE_LEFT : (r == 1 ? STATE_EVADE_RIGHT : STATE_EVADE_BACK));
}

QEVector3 VorrKing::NodePosition(int node) {
    Animation* animation = pModel ? pModel->GetAnimation() : nullptr;
    if (animation && node >= 0 && node < animation->GetNmbrOfNodes()) {
        return pModel->GetNodeWorldPosition(node);
    }
    // With a bad node index or no animation the boss's target position stands in for the hand, so
    // the reach test still has a point to measure from.
    return GetTargetPos();
}

void VorrKing::CheckHitHero(int node, bool blockable, bool* blocked) {
    BaseHeroInterface* hero = gb.pHeroInterface;
    if (!hero) {
        return;
    }
    const QEVector3 hand = NodePosition(node);
    const QEVector3 d = hero->GetCollideCentre() - hand;
    const float reach = kHandReach + hero->GetCollideRadius();
    const float distSq = d.Dot();
    // Returning here leaves *blocked untouched, so callers must set it to false beforehand. A hero
    // of radius 30 is in reach up to 75, tested as 5625 on the squares.
    if (distSq > reach * reach) {
        return;
    }
    const float len = sqrtf(distSq);
    // Scaled to a length of 300 whatever the distance: an offset of (30, 0, 40) is 50 long and
    // becomes (180, 0, 240). A zero offset gives no push, which avoids a division by zero.
    const QEVector3 knock = len > 0.0f ? d * (kKnockBack / len) : QEVector(0.0f, 0.0f, 0.0f);
    SendAttackMessage(knock, blockable, blocked);
}

void VorrKing::SendAttackMessage(const QEVector3& knockBack, bool blockable, bool* blocked) {
    VorrKingMessage m;
    m.Init(this, knockBack, blockable);
    // The answers are read from the local message straight after this call, so the hero has to
    // handle it before the call returns.
    Boss_SendToHero(&m);
    if (blocked) {
        *blocked = m.bHandled != 0;
    }
    if (m.bHeroHit) {
        // Feeds the difficulty: more landed hits lower its ratio. With 2 taken and 8 landed it is
        // 2 / (0.5 * 8) = 0.5, which scales down attacks, among others.
        difficulty.hitsLanded++;
    }
}

// Sent as a swing is entered, ahead of the slash event that tests for a hit, so the hero hears of
// the attack before it can land.
void VorrKing::SendAttackIntentMessage() {
    AttackIntentMessage m;
    m.Init(GetPos(), true, 0);
    Boss_SendToHero(&m);
}

float VorrKing::SetSpeedToTarget() const {
    QEVector3 d = HeroPos() - GetPos();
    d.y = 0.0f;
    // Despite the name it only returns the speed. 360 away gives 300; 20 away gives -40, which
    // backs him off. Height is ignored, so a jump does not change the result.
    return sqrtf(d.Dot()) - kJumpShort;
}

// ---------------------------------------------------------------- helpers

void VorrKing::PlayAnim(int anim, float tween, float speed) { SetAnim(GetDesc()->anims[anim], tween, speed, true); }

void VorrKing::TargetHero() { SetTargetPosPtr(gb.pHeroInterface ? gb.pHeroInterface->GetPosPtr() : nullptr); }

bool VorrKing::EventFired(int event) const { return animScript && animScript->CheckEvent(event); }

void VorrKing::SwingStep(bool entry) {
    const float dt = gUpdateTimeDelta;
    // He steps forward only while the animation reports the event; otherwise the speed dies away.
    // Entry skips the event and just damps what the last state left.
    if (!entry && EventFired(D::EVENT_FORWARD_STEP)) {
        moveSpeed = PXMath_Smooth(moveSpeed, FORWARD_STEP_SPEED, kStepRate, dt);
    } else {
        moveSpeed = PXMath_Dampen(moveSpeed, kStepRate, dt);
    }
}

// ---------------------------------------------------------------- states

void VorrKing::StateIdleEnter() {
    PlayAnim(D::ANIM_COMBAT_IDLE);
    StopMovement();
    // The boomerangs are left alone until they are marked ready, here as in the taunt.
    if (bBoomerangsReady) {
        boomerangs.Reset();
    }
}

void VorrKing::StateCombatIdleEnter() {
    PlayAnim(D::ANIM_COMBAT_IDLE);
    TargetHero();
    moveSpeed = 0.0f;
    moveMode = CHARACTER_MOVE_NONE;
    turnRateSmooth = COMBAT_TURN_SPEED;
    yawMode = CHARACTER_TURN_SMOOTH;
}

void VorrKing::StateCombatIdleUpdate() {
    attackDelay -= Dt();
    stateTimer += Dt();
    if (stateTimer > 0.3f) {
        // Cleared before deciding: if combat idle is chosen again, its enter does not run, and an
        // uncleared timer would force a new decision on every update.
        stateTimer = 0.0f;
        SelectState();
    }
    // Whatever was chosen, a hero out of reach is followed; not once the
    // choice has handed the fight over and frozen the boss.
    if ((flags & PROPFLAG_UPDATING) && !IsNearHero(kClose)) {
        SetState(STATE_MOVE);
    }
}

void VorrKing::StateTauntEnter() {
    PlayAnim(D::ANIM_ACTION_IDLE);
    TargetHero();
    moveSpeed = 0.0f;
    moveMode = CHARACTER_MOVE_NONE;
    turnRateSmooth = COMBAT_TURN_SPEED;
    yawMode = CHARACTER_TURN_SMOOTH;
}

void VorrKing::StateTauntUpdate() {
    TargetHero();
    if (!AnimFinished()) {
        return;
    }
    // Thrown as the taunt ends, and not at a hero who has come within 100 in the meantime.
    if (!IsNearHero(kClose) && bBoomerangsReady) {
        boomerangs.Fire(Facing(), &heroTarget);
    }
    SelectState();
}

void VorrKing::StateMoveEnter() {
    PlayAnim(D::ANIM_RUN);
    TargetHero();
    moveSpeed = 500.0f;
    moveMode = CHARACTER_MOVE_YAW;
    turnRateSmooth = RUN_TURN_SPEED;
    yawMode = CHARACTER_TURN_SMOOTH;
    stateTimer = 0.0f;
}

void VorrKing::StateMoveUpdate() {
    TargetHero();
    attackDelay -= Dt();
    stateTimer += Dt();
    // After five seconds the choice is made again even if the hero is still far off. Choosing to
    // run again keeps the timer, so each further update decides anew until something else comes up
    // or he gets near.
    if (IsNearHero(kNear) || stateTimer > 5.0f) {
        SelectState();
    }
}

void VorrKing::StateStepAroundEnter() {
    PlayAnim(D::ANIM_RUN);
    TargetHero();
    gb.closeCombat.SetCCombatmode(true);
    moveSpeed = 150.0f;
    turnRateSmooth = WALK_TURN_SPEED;
    yawMode = CHARACTER_TURN_SMOOTH;
    stateTimer = 0.0f;
    // Drawn on entry only. If this state is chosen again after its second is up, he goes on
    // circling the same way.
    stepLeft = QERand_Int(0, 100) < 51;
    moveMode = stepLeft ? CHARACTER_MOVE_BACK_LEFT : CHARACTER_MOVE_X_FORWARD;
    PlayAnim(stepLeft ? D::ANIM_COMBAT_LEFT : D::ANIM_COMBAT_RIGHT, 0.2f);
}

void VorrKing::StateStepAroundUpdate() {
    TargetHero();
    attackDelay -= Dt();
    stateTimer += Dt();
    if (stateTimer > 1.0f) {
        stateTimer = 0.0f;
        SelectState();
    }
}

void VorrKing::SwingEnter(int anim) {
    PlayAnim(anim);
    TargetHero();
    SwingStep(true);
    moveMode = CHARACTER_MOVE_YAW;
    turnRateSmooth = COMBAT_TURN_SPEED;
    yawMode = CHARACTER_TURN_SMOOTH;
}

// The end of a combo swing: on down the chain while attacks are left.
void VorrKing::SwingFinished(int next) {
    SwingStep(false);
    if (AnimFinished()) {
        // The chain is right, left, uppercut, jump, each swing taking one off comboCount as it
        // starts. A count of 2 gives right, left, then combat idle; 4 gets through the uppercut
        // with 1 left and goes on to the jump.
        SetState(comboCount < 1 ? STATE_COMBAT_IDLE : next);
    }
}

void VorrKing::StateLeftSwingEnter() {
    SwingEnter(D::ANIM_SLASH_LEFT);
    comboCount--;
    SendAttackIntentMessage();
}

void VorrKing::StateLeftSwingUpdate() {
    TargetHero();
    if (EventFired(D::EVENT_SLASH)) {
        bool blocked = false;
        CheckHitHero(GetDesc()->leftHandNode, true, &blocked);
        if (blocked) {
            SetState(STATE_BLOCKED_ATTACK);
            // Leaves before SwingFinished, which could otherwise replace the recoil with the next
            // swing.
            return;
        }
    }
    SwingFinished(STATE_UPPERCUT);
}

void VorrKing::StateRightSwingEnter() {
    SwingEnter(D::ANIM_SLASH_RIGHT);
    comboCount--;
    SendAttackIntentMessage();
}

void VorrKing::StateRightSwingUpdate() {
    TargetHero();
    if (EventFired(D::EVENT_SLASH)) {
        bool blocked = false;
        CheckHitHero(GetDesc()->rightHandNode, true, &blocked);
        if (blocked) {
            SetState(STATE_BLOCKED_ATTACK);
            return;
        }
    }
    SwingFinished(STATE_LEFT_SWING);
}

void VorrKing::StateUppercutEnter() {
    SwingEnter(D::ANIM_UPPERCUT);
    comboCount--;
    SendAttackIntentMessage();
}

void VorrKing::StateUppercutUpdate() {
    TargetHero();
    if (EventFired(D::EVENT_SLASH)) {
        bool blocked = false;
        CheckHitHero(GetDesc()->rightHandNode, false, &blocked);
        // The left hand is tried when the right was not blocked, which includes the right being
        // out of reach. One uppercut can therefore send two attack messages.
        if (!blocked) {
            CheckHitHero(GetDesc()->leftHandNode, false, &blocked);
        }
        if (blocked) {
            SetState(STATE_BLOCKED_ATTACK);
            return;
        }
    }
    SwingFinished(STATE_JUMP);
}

void VorrKing::StateUnblockableEnter() {
    SwingEnter(D::ANIM_UNBLOCKABLE);
    attackDelay = 0.0f;
    // No chain follows, and the hero's answer is not asked for either: the update passes null for
    // blocked. When it ends, SelectState starts afresh.
    comboCount = 0;
    SendAttackIntentMessage();
}

void VorrKing::StateUnblockableUpdate() {
    if (EventFired(D::EVENT_SLASH)) {
        CheckHitHero(GetDesc()->rightHandNode, false, nullptr);
    }
    SwingStep(false);
    if (AnimFinished()) {
        SelectState();
    }
}

void VorrKing::StateBlockedAttackEnter() {
    // Slower recoil while the player is losing.
    PlayAnim(D::ANIM_BLOCKED, 0.15f, difficulty.ratio > 0.75f ? difficulty.ratio : 0.75f);
    TargetHero();
    moveSpeed = -200.0f;
    moveMode = CHARACTER_MOVE_YAW;
    turnRateSmooth = WALK_TURN_SPEED;
    yawMode = CHARACTER_TURN_SMOOTH;
    // Half a second to two seconds must be counted off before the next ground attack, which gives
    // the player an opening after a block.
    attackDelay = QERand_Float(0.5f, 2.0f);
    // Zero for the length of the recoil; StateBlockedAttackUpdate sets it to 25 when the animation
    // ends.
    blockChance = 0;
}

void VorrKing::StateBlockedAttackUpdate() {
    moveSpeed = PXMath_Dampen(moveSpeed, 6.0f, gUpdateTimeDelta);
    if (AnimFinished()) {
        blockChance = 25;
        SelectState();
    }
}

void VorrKing::JumpMovement() {
    TargetHero();
    moveSpeed = SetSpeedToTarget();
    moveMode = CHARACTER_MOVE_TARGET_YAW;
    turnRateSmooth = WALK_TURN_SPEED;
    yawMode = CHARACTER_TURN_SMOOTH;
    stateTimer = 0.0f;
}

void VorrKing::StateJumpEnter() {
    PlayAnim(D::ANIM_JUMP);
    JumpMovement();
    // Added to the current vertical speed, not set. StateFallEnter shares JumpMovement but leaves
    // out this push.
    movement.velocity.y += kJumpPush;
}

void VorrKing::StateJumpUpdate() {
    TargetHero();
    // Worked out anew each update, so he slows as he closes in and follows a hero who moves during
    // the jump.
    moveSpeed = SetSpeedToTarget();
    stateTimer += Dt();
    // No landing test in the first 0.3 seconds; the floor he is just leaving could otherwise count
    // as a landing.
    if (stateTimer <= 0.3f) {
        return;
    }
    stateTimer = 0.0f;
    if (comboCount > 0) {
        SetState(STATE_JUMP_LEFT_SLASH);
    }
    if (movement.velocity.y < 0.0f) {
        SetState(STATE_FALL);
    } else if (collision.HasHitFloor()) {
        SelectState();
    }
}

void VorrKing::StateFallEnter() {
    PlayAnim(D::ANIM_FALL);
    JumpMovement();
}

void VorrKing::StateFallUpdate() {
    TargetHero();
    moveSpeed = SetSpeedToTarget();
    stateTimer += Dt();
    if (stateTimer > 0.3f) {
        stateTimer = 0.0f;
        // Swings left over from the combo are sure to be used; with none left, attackChance
        // decides every 0.3 seconds.
        if (comboCount >= 1 || Chance(attackChance)) {
            SetState(STATE_JUMP_RIGHT_SLASH);
        }
    }
    // Tested on every update and last, so touching the floor overrides a slash chosen just above.
    if (collision.HasHitFloor()) {
        SelectState();
    }
}

void VorrKing::AirSlashEnter(int anim) {
    PlayAnim(anim);
    TargetHero();
    if (movement.velocity.y < 0.0f) {
        movement.gravity = kAirSlashGravity;
    }
    moveSpeed = SetSpeedToTarget();
    // Can go below zero when a fall slashes by chance with nothing left. The tests on comboCount
    // are therefore "less than 1" or "greater than 0", never "equal to 0".
    comboCount--;
    SendAttackIntentMessage();
}

// The shared part of both air slashes; true when it changed state.
bool VorrKing::AirSlashUpdate() {
    // Repeated from the entry because the top of the jump may come in the middle of the slash;
    // gravity is eased only on the way down.
    if (movement.velocity.y < 0.0f) {
        movement.gravity = kAirSlashGravity;
    }
    moveSpeed = SetSpeedToTarget();
    if (EventFired(D::EVENT_SLASH)) {
        bool blocked = false;
        CheckHitHero(GetDesc()->rightHandNode, true, &blocked);
        if (blocked) {
            SetState(STATE_BLOCKED_ATTACK);
            return true;
        }
    }
    return false;
}

void VorrKing::StateJumpLeftSlashEnter() { AirSlashEnter(D::ANIM_AIR_SLASH_LEFT); }

// Restored on exit because the slash can end by a block, a landing or its animation; otherwise the
// slow fall would carry over into later states.
void VorrKing::StateJumpLeftSlashExit() { movement.gravity = GetDescriptor()->movementDesc.gravity; }

void VorrKing::StateJumpLeftSlashUpdate() {
    TargetHero();
    if (AirSlashUpdate()) {
        // The recoil has already been entered, and the checks below would replace it.
        return;
    }
    if (AnimFinished()) {
        SetState(STATE_FALL);
    }
    if (collision.HasHitFloor()) {
        SelectState();
    }
}

void VorrKing::StateJumpRightSlashEnter() { AirSlashEnter(D::ANIM_AIR_SLASH_RIGHT); }

void VorrKing::StateJumpRightSlashExit() { movement.gravity = GetDescriptor()->movementDesc.gravity; }

void VorrKing::StateJumpRightSlashUpdate() {
    if (AirSlashUpdate()) {
        return;
    }
    if (AnimFinished()) {
        // Falls back to the left slash while attacks last. Entering from a fall with 3, and
        // staying airborne, gives right, left, a short fall, then right again.
        SetState(comboCount < 1 ? STATE_FALL : STATE_JUMP_LEFT_SLASH);
    }
    if (collision.HasHitFloor()) {
        SelectState();
    }
}

void VorrKing::StateBlockEnter() {
    PlayAnim(D::ANIM_BLOCK_INTO);
    // The target is cleared again: the boss turns to where the hero was.
    TargetHero();
    StopMovement();
    turnRateSmooth = WALK_TURN_SPEED;
    yawMode = CHARACTER_TURN_SMOOTH;
    stateTimer = 0.0f;
    attackDelay = 0.0f;
}

void VorrKing::StateBlockUpdate() {
    stateTimer += Dt();
    // All three are needed: if some other animation has taken over, finishing that one does not
    // end the block.
    if (stateTimer > 1.0f && AnimFinished() && GetCurrentAnim() == GetDesc()->anims[D::ANIM_BLOCK_INTO]) {
        SelectState();
    }
}

void VorrKing::StateKnockBackEnter() {
    PlayAnim(D::ANIM_FLINCH);
    TargetHero();
    moveSpeed = -200.0f; // along whatever mode the last state set
    turnRateSmooth = WALK_TURN_SPEED;
    yawMode = CHARACTER_TURN_SMOOTH;
    stateTimer = 0.0f;
    // Ready to strike back almost at once: the delay drops below zero on the first update of a
    // state that counts it down.
    attackDelay = 0.0f;
}

void VorrKing::StateKnockBackUpdate() {
    TargetHero();
    moveSpeed = PXMath_Dampen(moveSpeed, 4.0f, gUpdateTimeDelta);
    if (AnimFinished()) {
        SelectState();
    }
}

void VorrKing::EvadeEnter(int anim, float speed, int mode) {
    PlayAnim(anim);
    TargetHero();
    moveSpeed = speed;
    moveMode = mode;
    turnRateSmooth = WALK_TURN_SPEED;
    yawMode = CHARACTER_TURN_SMOOTH;
    stateTimer = 0.0f;
}

// Left and right use the same move mode and differ in the sign of the speed, so both must change
// together if the mode does.
void VorrKing::StateEvadeLeftEnter() { EvadeEnter(D::ANIM_EVADE_LEFT, -400.0f, CHARACTER_MOVE_BACK_LEFT); }

void VorrKing::StateEvadeRightEnter() { EvadeEnter(D::ANIM_EVADE_RIGHT, 400.0f, CHARACTER_MOVE_BACK_LEFT); }

void VorrKing::StateEvadeBackEnter() { EvadeEnter(D::ANIM_EVADE_BACK, -400.0f, CHARACTER_MOVE_YAW); }

// The speed is not damped, so the dodge keeps its pace until the animation ends.
void VorrKing::StateEvadeUpdate() {
    TargetHero();
    if (AnimFinished()) {
        SelectState();
    }
}

// Sets no speed, mode or timer; whatever the last state left stays in force.
void VorrKing::StateEvadeForwardEnter() { PlayAnim(D::ANIM_EVADE_FORWARD); }
