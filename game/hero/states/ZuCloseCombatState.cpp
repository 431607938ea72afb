// The close-combat state: its move table, entering and leaving, the
// state-level transition and messages, the operations every move shares,
// and the calm moves Walk, Jog, Idle and Block.
#include "game/hero/states/ZuCloseCombatState.h"

#include <cmath>

#include "engine/core/math/QEMatrix.h"
#include "engine/core/System_GC.h"
#include "framework/input/PXInput.h"
#include "framework/PXMath.h"
#include "game/actors/CollisionObject.h"
#include "game/actors/HurtMessage.h"
#include "game/actors/Mechanics.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/AutoTarget.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/Zu.h"
#include "game/hero/ZuCollisionObject.h"
#include "game/hero/ZuUtils.h"

// Runs the hero's melee mode as a machine of moves nested inside one hero state. Enter binds the
// move table and picks the first move from the entering message; after that the running move
// steers the body, reads the controls and switches to the next move through To. Transition looks
// at the whole state from outside: it clears the game-wide close-combat mode when the target or
// the footing is lost, and leaves once that mode is off and the move is calm. Moves share the
// fields timer, moveSpeed, stepTarget and targetPos, so a move must set what it uses before its
// update reads it.
typedef ZuCloseCombatState CC;

const float ZuCloseCombatState::kWalkSpeed = 180.0f;
const float ZuCloseCombatState::kJogSpeed = 419.99997f;
const float ZuCloseCombatState::kStepReach = 140.0f;
const float ZuCloseCombatState::kBiteReach = 160.0f;
const float ZuCloseCombatState::kStrikeRadius = 70.0f;
const float ZuCloseCombatState::kBlockTime = 0.6f;
const float ZuCloseCombatState::kMinTimer = 0.01f;
const float ZuCloseCombatState::kJumpSpeed = 0.85f * 1133.9143f;
const float ZuCloseCombatState::kSlowJumpSpeed = 600.0f;
const float ZuCloseCombatState::kHangGravity = 120.0f;

namespace {

enum {
    ANIM_RUN = 7, ANIM_COMBAT_IDLE = 115, ANIM_COMBAT_LEFT = 116, ANIM_COMBAT_RIGHT = 117,
    ANIM_COMBAT_FORWARD = 118, ANIM_COMBAT_BACK = 119, ANIM_BLOCK_INTO = 120, ANIM_BLOCK_OUT = 121,
};
enum { MSG_ZU_TEARDOWN = 249, MSG_CUTSCENE_LOADING = 117, MSG_INPUT = 212 };
// Taken as an acceleration, this ends a jog of 420 in under a millisecond, so it works as an
// instant halt, while kLandAccel needs about 0.11 seconds for the same change.
const float kStop = 540000.0f;
const float kLandAccel = 3800.0f;
const float kFaceRate = 6.0f;
const float kStepStop = 60.0f; // the step ends this far short of its target
const int kSlashEvent = 32; // "Slash"
const u32 kSlowFloor = 0x40;
const u32 kSlippery = 0x2;
const u32 kBouncy = 0x200000;
const QEVector3 kZero = {0.0f, 0.0f, 0.0f, 0.0f};

} // namespace

// Rows are indexed by Sub, so their order must follow that enum exactly; a row out of place would
// run another move's functions. The columns used are init, deinit and update. Row 0 is empty, so
// SUB_NONE does nothing.
ImmediateFSM<ZuCloseCombatState>::State ZuCloseCombatState::states[NUM_SUBS] = {
    {nullptr, nullptr, nullptr, nullptr},
    {&CC::WalkInit, nullptr, &CC::WalkUpdate, nullptr},
    {&CC::JogInit, nullptr, &CC::JogUpdate, nullptr},
    {&CC::IdleInit, nullptr, &CC::IdleUpdate, nullptr},
    {&CC::BlockInit, nullptr, &CC::BlockUpdate, nullptr},
    {&CC::LeftSlashInit, &CC::TurnOffCombatTrails, &CC::LeftSlashUpdate, nullptr},
    {&CC::LeftSlashBackInit, nullptr, &CC::LeftSlashBackUpdate, nullptr},
    {&CC::RightSlashInit, &CC::TurnOffCombatTrails, &CC::RightSlashUpdate, nullptr},
    {&CC::RightSlashBackInit, nullptr, &CC::RightSlashBackUpdate, nullptr},
    {&CC::BiteInit, nullptr, &CC::BiteUpdate, nullptr},
    {&CC::BiteGrowlInit, nullptr, &CC::BiteGrowlUpdate, nullptr},
    {&CC::UppercutInit, &CC::TurnOffCombatTrails, &CC::UppercutUpdate, nullptr},
    {&CC::UppercutBackInit, nullptr, &CC::UppercutBackUpdate, nullptr},
    {&CC::JumpInit, &CC::JumpDeinit, &CC::JumpUpdate, nullptr},
    {&CC::FallInit, &CC::FallDeinit, &CC::FallUpdate, nullptr},
    {&CC::JumpRightSlashInit, nullptr, &CC::JumpRightSlashUpdate, nullptr},
    {&CC::JumpLeftSlashInit, nullptr, &CC::JumpLeftSlashUpdate, nullptr},
    {&CC::JumpBigSlashInit, nullptr, &CC::JumpBigSlashUpdate, nullptr},
    {&CC::BiteyBiteBiteInit, &CC::BiteyBiteBiteDeinit, &CC::BiteyBiteBiteUpdate, nullptr},
    {&CC::RangStompInit, nullptr, &CC::RangStompUpdate, nullptr},
    {&CC::EvadeLeftInit, &CC::EvadeDeinit, &CC::EvadeUpdate, nullptr},
    {&CC::EvadeRightInit, &CC::EvadeDeinit, &CC::EvadeUpdate, nullptr},
    {&CC::EvadeBackInit, &CC::EvadeDeinit, &CC::EvadeUpdate, nullptr},
    {&CC::EvadeForwardInit, &CC::EvadeDeinit, &CC::EvadeUpdate, nullptr},
    {&CC::EvadeFinishInit, &CC::EvadeFinishDeinit, &CC::EvadeFinishUpdate, nullptr},
    {&CC::BlockedAttackInit, nullptr, &CC::BlockedAttackUpdate, nullptr},
    {&CC::DoubleSwingInit, &CC::TurnOffCombatTrails, &CC::DoubleSwingUpdate, nullptr},
    {&CC::DoubleSwingBackInit, nullptr, &CC::DoubleSwingBackUpdate, nullptr},
    {&CC::FinisherInit, &CC::TurnOffCombatTrails, &CC::FinisherUpdate, nullptr},
};

// ------------------------------------------------------------ small tools

bool ZuCloseCombatState::Pressed(int control) {
    PXInput* in = pZu->GetInput();
    // True only on the frame the control crosses the threshold, so holding a button does not fire
    // a move again on later frames. Without an input device it reads as not pressed.
    return in && in->controls[control] >= PXINPUT_PRESS_THRESHOLD &&
           in->prevControls[control] < PXINPUT_PRESS_THRESHOLD;
}

bool ZuCloseCombatState::Held(int control) {
    PXInput* in = pZu->GetInput();
    return in && in->controls[control] >= PXINPUT_PRESS_THRESHOLD;
}

bool ZuCloseCombatState::Released(int control) {
    PXInput* in = pZu->GetInput();
    return in && in->controls[control] < PXINPUT_PRESS_THRESHOLD &&
           in->prevControls[control] >= PXINPUT_PRESS_THRESHOLD;
}

float ZuCloseCombatState::Deflection() {
    PXInput* in = pZu->GetInput();
    return in ? in->leftStickMagnitude : 0.0f;
}

bool ZuCloseCombatState::OnGround() { return pZu->OnFloor(); }

bool ZuCloseCombatState::TargetExists() {
    AutoTarget* target = pZu->GetAutoTarget();
    return target && target->CloseCombatTargetExists();
}

QEProp* ZuCloseCombatState::TargetProp() {
    AutoTarget* target = pZu->GetAutoTarget();
    return target && target->CloseCombatTargetExists() ? target->GetBiteProp() : nullptr;
}

bool ZuCloseCombatState::Finished() { return pZu->IsAnimFinished(Zu::ANIM_SCRIPT_WHOLE_BODY); }

// Returning false for the current move lets callers chain conditions: "pressed and To" falls
// through to the next test when nothing changed. To cannot restart a running move; the block
// restart in Message calls SetState directly for that reason.
bool ZuCloseCombatState::To(int sub) {
    if (subStates.GetState() == sub) {
        return false;
    }
    subStates.SetState(this, sub);
    return true;
}

void ZuCloseCombatState::Anim(int id, float tween, u32 flags) {
    pZu->SetAnim(id, tween, Zu::ANIM_SCRIPT_WHOLE_BODY, flags);
}

float ZuCloseCombatState::AnimLength() {
    QEAnimScript* script = pZu->GetAnimScript(Zu::ANIM_SCRIPT_WHOLE_BODY);
    // The length is read only from a loaded, present clip. Callers must expect 0 here;
    // StartApproach raises it to kMinTimer before dividing.
    if (!script || !script->pTemplate || !script->GetCurrentAnim() || pZu->bMissingAnim[Zu::ANIM_SCRIPT_WHOLE_BODY]) {
        return 0.0f;
    }
    return script->GetLength();
}

bool ZuCloseCombatState::SlashEvent() {
    QEAnimScript* script = pZu->GetAnimScript(Zu::ANIM_SCRIPT_WHOLE_BODY);
    return script && script->pTemplate && script->CheckEvent(kSlashEvent);
}

void ZuCloseCombatState::LandAndSelect() {
    pZu->SetMedium(Zu::MEDIUM_LAND);
    SelectState();
}

// ------------------------------------------------------------- lifecycle

void ZuCloseCombatState::Init(Zu* zu) {
    ZuState::Init(zu);
    subStates = ImmediateFSM<ZuCloseCombatState>();
    moveSpeed = victimRadius = 0.0f;
    targetPos = stepTarget = latchFrom = kZero;
    queuedInput = QUEUED_NONE;
    bBlockOut = bHitLanded = bJuggleReady = bDeflected = 0;
    pVictim.Clear();
    timer = stepAccel = turnRate = 0.0f;
    biteVariant = 0;
}

// The per-visit flags are cleared before the first move starts, because that move's init may
// already set them. stepTarget, timer and stepAccel keep their old values, so each move that needs
// them has to fill them in.
void ZuCloseCombatState::Enter(QEMessage* msg) {
    Zu* zu = pZu;
    moveSpeed = victimRadius = 0.0f;
    queuedInput = QUEUED_NONE;
    bBlockOut = bHitLanded = bJuggleReady = bDeflected = 0;
    pVictim.Clear();
    if (TargetExists()) {
        targetPos = *zu->GetAutoTarget()->GetBiteTarget();
    }
    // The state machine puts the default word back on the next change.
    zu->abilities &= ~(u32)(ZU_ABILITY_THROW | ZU_ABILITY_FIRST_PERSON);
    // Starting from SUB_NONE makes To see a change even when the last visit ended in the very move
    // that now comes first.
    subStates.Init(states, SUB_NONE, this);
    if (!msg) {
        SelectState();
    } else if (msg->id == MSG_ENTER_THROW) {
        To(zu->GetMedium() == Zu::MEDIUM_AIR ? SUB_JUMP_RIGHT_SLASH : SUB_RIGHT_SLASH);
    } else if (msg->id == MSG_ENTER_INTENT) {
        To(SUB_BLOCK);
    } else if (msg->id == MSG_ENTER_BITE) {
        To(SUB_BITE);
    }
    // Any other id leaves no move until the mode goes off.
}

void ZuCloseCombatState::Exit() {
    // A transition can cut a move short at any point, and some rows, such as the air slashes, have
    // no deinit that turns the trails off, so it is done here whatever the move.
    TurnOffCombatTrails();
    subStates.Deinit(this);
}

// Leaving takes two steps: the mode goes off first, and the state changes only from a calm move.
// If the target vanishes during a slash, the mode is cleared at once, but the slash plays on; when
// it has returned to Idle or Walk, the hero goes to the idle or move state, depending on the
// stick.
void ZuCloseCombatState::Transition() {
    Zu* zu = pZu;
    const int sub = subStates.GetState();
    const bool calm = sub == SUB_NONE || sub == SUB_WALK || sub == SUB_JOG || sub == SUB_IDLE || sub == SUB_BLOCK;
    const bool evading = sub == SUB_EVADE_LEFT || sub == SUB_EVADE_RIGHT || sub == SUB_EVADE_BACK;
    // The tests short-circuit, so the first transition that succeeds ends the list. SlipTransition
    // is not tried during a left, right or back evade, so a slippery floor does not break those
    // into a slide.
    if (zu->AnyToGrindRailTransition() || zu->LandToClimbTransition() || zu->LavaTransition() ||
        (!evading && SlipTransition())) {
        gb.closeCombat.SetCCombatmode(false);
        return;
    }
    // The latch finishes on its victim even when the target is gone.
    if (!TargetExists() && sub != SUB_BITEY_BITE_BITE) {
        gb.closeCombat.SetCCombatmode(false);
    }
    const u32 next = Deflection() == 0.0f ? Zu::STATE_IDLE : Zu::STATE_MOVE;
    if (zu->TryChangeState(calm && !gb.closeCombat.mode, next, nullptr, false)) {
        return;
    }
    zu->LandToWaterTransition();
}

void ZuCloseCombatState::Message(QEMessage* msg) {
    const int sub = subStates.GetState();
    switch (msg->id) {
    case AttackIntentMessage::kId:
        if (gb.closeCombat.mode && (sub == SUB_IDLE || sub == SUB_WALK || sub == SUB_BLOCK)) {
            // Goes past To so that a new attack announcement during a block can start the block
            // again, with a fresh blocking time, instead of being ignored.
            subStates.SetState(this, SUB_BLOCK, true);
        }
        break;
    case VorrKingMessage::kId: {
        VorrKingMessage* strike = static_cast<VorrKingMessage*>(msg);
        // Blocking counts only until bBlockOut is set. A blockable strike 0.5 seconds into the
        // block is absorbed; one at 0.7 seconds comes after the 0.6 second window and ends in the
        // knock-back below.
        if (strike->bBlockable && sub == SUB_BLOCK && !bBlockOut) {
            strike->bHandled = 1;
            strike->bHeroHit = 0;
        } else if (sub == SUB_LEFT_SLASH || sub == SUB_RIGHT_SLASH) {
            // A ground slash that meets the strike takes no hurt either, but costs the hero the
            // move. This branch does not look at bBlockable.
            subStates.SetState(this, SUB_BLOCKED_ATTACK);
            strike->bHandled = 1;
            strike->bHeroHit = 0;
        } else {
            HurtMessage hurt;
            hurt.Init(HurtMessage::TYPE_KNOCK_BACK, strike->pBoss, strike->knock, false, HurtMessage::RUMBLE_STRONG,
                      1.0f, false, true);
            pZu->Message(&hurt);
            strike->bHeroHit = 1;
        }
        break;
    }
    case MSG_ZU_TEARDOWN:
        pVictim.Clear();
        break;
    case MSG_CUTSCENE_LOADING:
        pZu->TryChangeState(true, Zu::STATE_IDLE, nullptr, false);
        break;
    case MSG_INPUT:
        ZuState::Message(msg);
        break;
    default:
        break;
    }
}

// ------------------------------------------------------ shared operations

bool ZuCloseCombatState::SelectState() {
    // Chooses the resting or moving sub-state from the footing and the stick: airborne gives Fall,
    // a deflection of 0 Idle, 0.5 Walk and 1.0 Jog. The result is false when the hero is already
    // in the chosen one.
    const bool ground = OnGround();
    const float d = Deflection();
    if (!ground) {
        return To(SUB_FALL);
    }
    if (d != 0.0f && To(d > 0.99f ? SUB_JOG : SUB_WALK)) {
        return true;
    }
    return d == 0.0f && To(SUB_IDLE);
}

void ZuCloseCombatState::UpdateLandMovement(bool turnFreely) {
    Zu* zu = pZu;
    // A slow floor under the glued hero: the next jump from it is a low one.
    zu->bLowJump = (zu->abilities & ZU_ABILITY_GROUND_GLUE) && zu->TestFloorID(kSlowFloor);
    const QEVector3 dir = zu->CalcTurnDir(30.0f);
    // On a slow floor or while slowed, walking drops from 180 to 126 and jogging from 420 to about
    // 294.
    const float scale = (zu->bLowJump || zu->bSlowed) ? 0.7f : 1.0f;
    const QEVector3 v = dir * (moveSpeed * scale);
    zu->SetDesiredVelocityHoriz(v, kLandAccel);
    if (turnFreely) {
        const float turn = PXMath_GetSmallestAngle(zu->GetYaw(), PXMath_GetYaw(v));
        // The lean grows with the turn still to make and hits its limit early: a remaining turn of
        // about 0.042 already gives the full 0.25.
        zu->targetRoll = Clamp(-0.25f, 6.0f * turn, 0.25f);
        zu->bodyRotation.YawTowards(v, kFaceRate);
    } else {
        FaceTarget(kFaceRate);
    }
}

// With the target gone, the last known targetPos is used, so the body keeps facing that spot
// instead of swinging away. The roll is zeroed to undo the lean left over from jogging.
void ZuCloseCombatState::FaceTarget(float rate) {
    if (TargetExists()) {
        targetPos = *pZu->GetAutoTarget()->GetBiteTarget();
    }
    pZu->bodyRotation.YawTowards(targetPos - pZu->GetPos(), rate);
    pZu->targetRoll = 0.0f;
}

// The attack's clip must already be set, because the step is timed to a third of the current
// clip's length.
void ZuCloseCombatState::InitStepForward() {
    Zu* zu = pZu;
    const QEVector3 pos = zu->GetPos();
    const QEVector3 centre = zu->GetCollideCentre();
    if (QEProp* target = TargetProp()) {
        stepTarget = target->GetPos();
        const QEVector3 to = stepTarget - pos;
        // A target 300 away puts stepTarget 140 along the line to it; a target 100 away is used as
        // it is.
        if (to.MagSquared() > kStepReach * kStepReach) {
            stepTarget = pos + Normalise(to) * kStepReach;
        }
        zu->abilities |= ZU_ABILITY_GROUND_GLUE;
    } else {
        // The Z axis points backward, so the negative reach places the point in front of the hero.
        stepTarget = centre + *zu->pLocalToWorld->ZAxis3() * -kStepReach;
    }
    StartApproach(stepTarget - centre, AnimLength() / 3.0f);
}

void ZuCloseCombatState::StartApproach(const QEVector3& d, float time) {
    float distance = d.Magnitude() - kStepStop;
    // A zero-length clip would divide the approach by zero and make the
    // velocity NaN.
    timer = time < kMinTimer ? kMinTimer : time;
    // Only the part of the current velocity that runs along d counts as the starting speed;
    // sideways motion does not help the approach.
    moveSpeed = pZu->velocity.Dot(Normalise(d));
    stepAccel = std::fabs(Kin_GetAcceleration(&distance, &moveSpeed, nullptr, &timer));
}

QEVector3 ZuCloseCombatState::ApproachVelocity() {
    const QEVector3 d = stepTarget - pZu->GetCollideCentre();
    // The speed is worked out anew each frame from what is left, which corrects for drift. With
    // 110 to go and 0.25 seconds left it is (110 - 60) / 0.25 = 200. Closer than 60 it turns
    // negative and backs the hero off.
    const float speed = (d.Magnitude() - kStepStop) / timer; // the time before this frame's
    timer = timer - gUpdateTimeDelta;
    // The floor keeps the next frame's division finite, and a timer resting exactly on it tells
    // UpdateStepForward that the step is over.
    if (timer < kMinTimer) {
        timer = kMinTimer;
    }
    return Normalise(d) * speed;
}

void ZuCloseCombatState::UpdateStepForward() {
    Zu* zu = pZu;
    // Must run before the timer test, since it is what counts the timer down. After a zero-length
    // clip the timer starts on the floor, so the first update brakes and no step is taken.
    const QEVector3 v = ApproachVelocity();
    if (timer > kMinTimer) {
        zu->SetDesiredVelocity(v, stepAccel);
    } else {
        zu->SetDesiredVelocity(kZero, kStop);
    }
    FaceTarget(kFaceRate);
}

void ZuCloseCombatState::SelectWalkAnim() {
    const Matrix* m = pZu->pLocalToWorld;
    const QEVector3 v = Normalise(pZu->velocity);
    const float side = v.Dot(*m->XAxis3());
    const float ahead = -v.Dot(*m->ZAxis3());
    int anim = ANIM_COMBAT_FORWARD;
    // Sideways motion is tested first, so diagonals play a sidestep: side 0.5 with ahead 0.87
    // picks the left clip. Positive X is the hero's left.
    if (side >= 0.4f) {
        anim = ANIM_COMBAT_LEFT;
    } else if (side <= -0.4f) {
        anim = ANIM_COMBAT_RIGHT;
    } else if (ahead <= -0.6f) {
        anim = ANIM_COMBAT_BACK;
    }
    Anim(anim, 0.2f, QEAnimScript::KEEP_POSITION);
}

bool ZuCloseCombatState::CheckForEvadeFlip() {
    if (!Pressed(ZU_JUMP)) {
        return false;
    }
    const Matrix* m = pZu->pLocalToWorld;
    QEVector3 j = pZu->GetJoyDir();
    j.y = 0.0f;
    const float side = j.Dot(*m->XAxis3());
    const float ahead = j.Dot(*m->ZAxis3()); // Z points backward
    // The side evades need the stick mostly across the body. Side 0.5 with ahead 0.2 evades left,
    // but side 0.8 with ahead 0.6 fails the side test and evades back. A neutral stick matches
    // nothing and ends in the plain jump.
    if ((side < -0.3f && std::fabs(ahead) < 0.6f && To(SUB_EVADE_RIGHT)) ||
        (side > 0.3f && std::fabs(ahead) < 0.6f && To(SUB_EVADE_LEFT)) || (ahead >= 0.6f && To(SUB_EVADE_BACK)) ||
        (ahead <= -0.6f && To(SUB_EVADE_FORWARD))) {
        return true;
    }
    return To(SUB_JUMP);
}

bool ZuCloseCombatState::IsComboPressed(int controlA, int controlB) { return Held(controlA) && Held(controlB); }

bool ZuCloseCombatState::BounceTransition() {
    Zu* zu = pZu;
    if (!zu->TestFloorID(kBouncy)) {
        return false;
    }
    QEVector3 v = QEVector(0.0f, ZU_BOUNCE_Y_SPEED, 0.0f);
    // The floor's normal sends the hero off at right angles to a tilted surface; without a
    // recorded contact he goes straight up.
    if (QECollisionResult* floor = zu->pCollisionObject ? zu->pCollisionObject->floor.LastResult() : nullptr) {
        v = floor->normal * ZU_BOUNCE_Y_SPEED;
    }
    LaunchMessage launch;
    launch.Init(v);
    if (!zu->TryChangeState(true, Zu::STATE_LAUNCH, &launch, false)) {
        return false;
    }
    // Cleared only after the launch was accepted, so a refused change leaves close combat running
    // as before.
    gb.closeCombat.SetCCombatmode(false);
    return true;
}

bool ZuCloseCombatState::SlipTransition() {
    return pZu->TryChangeState(pZu->TestFloorID(kSlippery), Zu::STATE_SLIDE, nullptr, false);
}

void ZuCloseCombatState::UpdateFlinchFall() {
    ZuCollisionObject* body = pZu->pCollisionObject;
    if (!body) {
        return;
    }
    ContextInfo* lists[2] = {&body->floor, &body->wall};
    // The message goes out once per contact, so a prop touched at several points, or as both floor
    // and wall, receives it more than once.
    for (ContextInfo* list : lists) {
        for (int i = 0; i < list->count; i++) {
            if (QEProp* prop = list->results[i].GetProp()) {
                prop->SimpleMessage(9);
            }
        }
    }
}

void ZuCloseCombatState::TurnOffCombatTrails() {
    // Runs as a deinit and again from Exit, so it has to tolerate trails that are already off, a
    // missing effects prop and an unset hook.
    if (pZu->pEffectsProp && gHeroEffects.CombatTrailsOff) {
        gHeroEffects.CombatTrailsOff(pZu->pEffectsProp);
    }
}

// ------------------------------------------------------------- calm moves

void ZuCloseCombatState::WalkInit() {
    moveSpeed = kWalkSpeed;
    SelectWalkAnim();
}

void ZuCloseCombatState::WalkUpdate() {
    UpdateLandMovement(false); // strafing: the body keeps facing the target
    SelectWalkAnim();
    // Attacks come before the evade here, so throw and jump pressed on the same frame give a
    // slash. A true result means the move has already changed, and the return keeps the stick
    // tests from replacing it.
    if ((Pressed(ZU_THROW) && To(SUB_RIGHT_SLASH)) || (Pressed(ZU_BITE) && To(SUB_BITE)) || CheckForEvadeFlip()) {
        return;
    }
    const float d = Deflection();
    if (!OnGround()) {
        To(SUB_FALL);
    } else if (d == 0.0f) {
        To(SUB_IDLE);
    } else if (d > 0.99f) {
        To(SUB_JOG);
    }
}

void ZuCloseCombatState::JogInit() {
    moveSpeed = kJogSpeed;
    Anim(ANIM_RUN, 0.2f);
}

void ZuCloseCombatState::JogUpdate() {
    // Jogging turns the body into the direction of travel and leans it, where walking keeps it on
    // the target.
    UpdateLandMovement(true);
    if ((Pressed(ZU_THROW) && To(SUB_RIGHT_SLASH)) || (Pressed(ZU_BITE) && To(SUB_BITE)) || CheckForEvadeFlip()) {
        return;
    }
    const float d = Deflection();
    if (!OnGround()) {
        To(SUB_FALL);
    } else if (d == 0.0f) {
        To(SUB_IDLE);
    } else if (d <= 0.99f) {
        To(SUB_WALK);
    }
}

void ZuCloseCombatState::IdleInit() {
    Anim(ANIM_COMBAT_IDLE, 0.2f);
    // Coming to rest closes an open juggle; the walk and jog inits leave it alone.
    bJuggleReady = 0;
    moveSpeed = 0.0f;
}

void ZuCloseCombatState::IdleUpdate() {
    pZu->SetDesiredVelocity(kZero, kStop);
    FaceTarget(kFaceRate);
    if ((Pressed(ZU_THROW) && To(SUB_RIGHT_SLASH)) || (Pressed(ZU_BITE) && To(SUB_BITE)) || CheckForEvadeFlip()) {
        return;
    }
    const float d = Deflection();
    if (!OnGround()) {
        To(SUB_FALL);
    } else if (d > 0.0f && d <= 0.99f) {
        To(SUB_WALK);
    } else if (d > 0.99f) {
        To(SUB_JOG);
    }
}

void ZuCloseCombatState::BlockInit() {
    // Here the timer counts up from zero, unlike in an approach, where it counts down.
    timer = 0.0f;
    bBlockOut = 0;
    // Zu::IsBlocking reads the two block clips.
    Anim(ANIM_BLOCK_INTO, 0.2f);
}

void ZuCloseCombatState::BlockUpdate() {
    Zu* zu = pZu;
    timer += gUpdateTimeDelta;
    // The flag lets this happen once; without it the closing clip would be set again on each later
    // frame.
    if (!bBlockOut && timer >= kBlockTime) {
        // No voice: the next blocked hit starts the shield sound afresh.
        zu->shieldSoundVoice = -1;
        bBlockOut = 1;
        Anim(ANIM_BLOCK_OUT, 0.2f);
    }
    zu->SetDesiredVelocity(kZero, kStop);
    FaceTarget(kFaceRate);
    // The evade comes first in a block, the reverse of the other calm moves: jump and throw
    // together give an evade or a jump, not a slash.
    if (CheckForEvadeFlip() || (Pressed(ZU_THROW) && To(SUB_RIGHT_SLASH)) || (Pressed(ZU_BITE) && To(SUB_BITE))) {
        return;
    }
    // Finished alone is not enough, since the opening clip may run out before the blocking time is
    // over.
    if (Finished() && bBlockOut) {
        LandAndSelect();
    }
}
