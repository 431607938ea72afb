/*
 * Runs standing as a small machine of sub states, one row of function pointers for each. Enter
 * picks the first sub state from the message id, the long-move flag and the wet flag. On each
 * frame Update asks for zero velocity, runs the current sub state, which may replace that request,
 * and then handles the clip's sound events. Transition separately decides which hero state comes
 * next, except for the head-first landing, which tests nearly all of its ways out in its own
 * update. The other sub states fall back to SUB_NORMAL, where idleNumber and specialIdleTimer pace
 * the special idles.
 */
#include "game/hero/states/ZuIdleState.h"

#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "framework/input/PXInput.h"
#include "framework/sound/PXSound.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/camera/PXCamera.h"
#include "game/camera/PXCameraMessages.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/Zu.h"
#include "game/hero/ZuCollisionObject.h"
#include "game/hero/states/ZuMoveState.h"

namespace {

enum {
    ANIM_ACTION_IDLE = 0, ANIM_RELAX_IDLE = 1, ANIM_EDGE_WOBBLE = 2, ANIM_WATER_SHAKE = 3, ANIM_SPIN_THROW = 42,
    ANIM_BITE_DIVE_ROLL = 61, ANIM_AFTER_DUNNY = 72,
};
// The first row holds ids that Enter compares with, except MSG_CC_FROM_BITE, which Transition
// sends along to close combat. The second row holds the ids that Message handles.
enum {
    MSG_HEAD_STUCK = 408, MSG_AFTER_DUNNY = 409, MSG_NO_JUMP = 415, MSG_REPOSITIONED = 422, MSG_CC_FROM_BITE = 420,
    MSG_FLIES_OFF = 118, MSG_SOUND = -4, MSG_FUNCTION_ON = 268, MSG_ENABLE = 277, MSG_INPUT = 212,
};
enum { EVENT_RANG_TWIRL_ON = 25, EVENT_RANG_TWIRL_OFF = 26, EVENT_SPECIAL_IDLE2_ON = 28 };
enum { SOUND_SHAKE = 90, SOUND_SPECIAL_IDLE2 = 102, SLOT_TWIRL = 3 };
// The rate given with each desired velocity. At 540000 a change of 600 takes about a thousandth of
// a second, so the hero reaches the wanted speed within one frame.
const float kStop = 540000.0f;
const float kSpecialPeriod = 10.0f;
const float kPutAwayPeriod = 20.0f;
// A wet hero in deeper water than this does not shake; at exactly 24.5 it still does.
const float kDeepForShake = 24.5f;
const float kRollSpeed = 600.0f;
// The shake throws drops off for its first 0.8 s, from the head down to
// the pelvis, outward at 220 and up at most 180.
const float kDropTime = 0.8f;
const float kDropSpread = 220.0f;
const float kDropRise = 180.0f;
const QEVector3 kZero = {0.0f, 0.0f, 0.0f, 0.0f};

// No boomerang is thrown yet, so none is ever in flight.
bool RangsFired(Zu*) { return false; }

// Without an input the stick reads as 0, the same as a stick at rest.
float StickMagnitude(Zu* zu) {
    PXInput* in = zu->GetInput();
    return in ? in->leftStickMagnitude : 0.0f;
}

// The hero looks along its negative local Z axis, hence the change of sign.
QEVector3 Facing(Zu* zu) { return *zu->pLocalToWorld->ZAxis3() * -1.0f; }

} // namespace

// Indexed by Sub, so the rows must stay in the order of that enum; the row of nulls keeps the
// place of SUB_UNUSED. The columns used are enter, exit and update.
ImmediateFSM<ZuIdleState>::State ZuIdleState::states[NUM_SUBS] = {
    {&ZuIdleState::ActionInit, &ZuIdleState::NoOp, &ZuIdleState::ActionUpdate, nullptr},
    {&ZuIdleState::NormalInit, &ZuIdleState::NoOp, &ZuIdleState::NormalUpdate, nullptr},
    {&ZuIdleState::EdgeWobbleInit, &ZuIdleState::NoOp, &ZuIdleState::EdgeWobbleUpdate, nullptr},
    {&ZuIdleState::WaterShakeInit, &ZuIdleState::WaterShakeDeinit, &ZuIdleState::WaterShakeUpdate, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    {&ZuIdleState::HeadStuckInFloorEnter, &ZuIdleState::HeadStuckInFloorExit,
     &ZuIdleState::HeadStuckInFloorUpdate, nullptr},
    {&ZuIdleState::AfterDunnyEnter, &ZuIdleState::NoOp, &ZuIdleState::ToNormalWhenFinished, nullptr},
    {&ZuIdleState::SpinThrowInit, nullptr, &ZuIdleState::ToNormalWhenFinished, nullptr},
};

void ZuIdleState::Init(Zu* zu) {
    ZuState::Init(zu);
    specialIdleTimer.Init();
    idleAnimChooser.Init(zu->GetAnimScript(Zu::ANIM_SCRIPT_WHOLE_BODY));
    bTableOnScript = 0;
    idleNumber = 0;
    bNoJump = 0;
    shakeSound = 0;
    // Stays at -1 until a twirl event has stored a real slot.
    loopSoundSlot = -1;
}

// The order of the tests is the priority: head-first landing, respawn, long move, wet, normal. A
// wet hero that arrives after a long move therefore plays the action idle, and bWet stays set
// because it is the shake's exit that clears it.
void ZuIdleState::Enter(QEMessage* msg) {
    Zu* zu = pZu;
    const int id = msg ? msg->id : 0;
    // The states are made before the hero's scripts are; the table is
    // built again on the first entry that finds the script.
    QEAnimScript* script = zu->GetAnimScript(Zu::ANIM_SCRIPT_WHOLE_BODY);
    if (!bTableOnScript && script && script->pTemplate) {
        idleAnimChooser.Init(script);
        bTableOnScript = 1;
    }
    // Read before the reset bits go in, so that it tells how the hero arrived. The reset only adds
    // bits, so throwing has to be taken off again after it.
    const bool putAway = (zu->abilities & ZU_ABILITY_RANGS_AWAY) != 0;
    zu->abilities |= ZU_ABILITIES_RESET;
    if (putAway) {
        zu->abilities &= ~(u32)ZU_ABILITY_THROW;
    }
    // A low hop in the jump state raises gravity to 3420 and its Exit does not put it back, so
    // standing sets 2700 here.
    zu->gravity = 2700.0f;
    float depth = 0.0f;
    const bool deep = zu->InWater(&depth, nullptr) && depth > kDeepForShake;
    zu->SetDesiredVelocity(kZero, kStop);
    // The machine starts on -1, which is no row of the table; the chain below then chooses the
    // first real sub state.
    idleMachine.Init(states, -1, this);
    if (id == MSG_HEAD_STUCK) {
        idleMachine.SetState(this, SUB_HEAD_STUCK);
    } else if (id == MSG_AFTER_DUNNY) {
        idleMachine.SetState(this, SUB_AFTER_DUNNY);
    } else if (zu->bLongMove) {
        idleMachine.SetState(this, SUB_ACTION);
    } else if (zu->bWet && !deep) {
        idleMachine.SetState(this, SUB_WATER_SHAKE);
    } else {
        idleMachine.SetState(this, SUB_NORMAL);
        if (id == MSG_REPOSITIONED) {
            // NormalInit has just asked for this same clip with 0.2. A repositioned hero asks
            // again with 0.0 and RESTART, so it has to come after SetState.
            zu->SetAnim(ANIM_RELAX_IDLE, 0.0f, Zu::ANIM_SCRIPT_WHOLE_BODY, QEAnimScript::RESTART);
        }
    }
    // Holds until the first Update on a floor, which replaces it with a test of the floor itself.
    // Transition passes it, negated, to LandToAirTransition.
    bNoJump = id == MSG_NO_JUMP;
    // The jump state reads this flag to choose its low hop and clears it on exit. Here it is
    // worked out once, on entry, from the floor the hero stands on.
    zu->bLowJump = (zu->abilities & ZU_ABILITY_GROUND_GLUE) && zu->TestFloorID(0x40);
    if (PXCamera* camera = zu->GetCamera()) {
        if (zu->pPlatform.Get()) {
            camera->SimpleMessage(MSG_GC2_HOLD_CURRENT_DIRECTION_ON);
            camera->SimpleMessage(MSG_GC2_CONTROL_AXIS_Y_ON);
        } else {
            camera->SimpleMessage(MSG_GC2_HELPER_AUTO_CENTER_ON);
        }
    }
}

void ZuIdleState::Exit() {
    if (PXCamera* camera = pZu->GetCamera()) {
        camera->SimpleMessage(MSG_GC2_HELPER_AUTO_CENTER_OFF);
    }
    // ActionUpdate keeps this flag set while its clip runs. Clearing it here stops an action idle
    // that was cut short from being chosen again on the next entry.
    pZu->bLongMove = 0;
    pZu->soundPlayer.FadeOut(loopSoundSlot);
    idleMachine.Deinit(this);
}

// The zero velocity must be requested before the sub state runs: the head-first landing then
// overwrites it with its roll, and in the other order the roll would be cancelled on every frame.
void ZuIdleState::Update() {
    Zu* zu = pZu;
    if (zu->OnFloor()) {
        if (idleMachine.GetState() != SUB_EDGE_WOBBLE) {
            zu->SetDesiredVelocity(kZero, kStop);
        }
        // Refreshed on a floor only, so a hero that has just lost its floor keeps the answer from
        // the last one it touched.
        bNoJump = zu->pCollisionObject->floor.HitID(0x2);
    }
    idleMachine.Update(this);
    UpdateSounds();
}

void ZuIdleState::UpdateSounds() {
    QEAnimScript* script = pZu->GetAnimScript(Zu::ANIM_SCRIPT_WHOLE_BODY);
    // A script without a template never played, so it holds no events.
    if (script && !script->pTemplate) {
        script = nullptr;
    }
    if (script && script->CheckEvent(EVENT_RANG_TWIRL_ON)) {
        pZu->soundPlayer.FadeIn(SLOT_TWIRL);
        // Remembered so that a throw press or Exit can fade the loop out if the clip is cut off
        // before its own off event.
        loopSoundSlot = SLOT_TWIRL;
    } else if (script && script->CheckEvent(EVENT_RANG_TWIRL_OFF)) {
        pZu->soundPlayer.FadeOut(SLOT_TWIRL);
    }
    if (ZuLand_Pressed(pZu, ZU_THROW)) {
        pZu->soundPlayer.FadeOut(loopSoundSlot);
    }
    if (script && script->CheckEvent(EVENT_SPECIAL_IDLE2_ON)) {
        QEVector3 pos = pZu->GetPos();
        PXSound_Play3d(SOUND_SPECIAL_IDLE2, &pos, 0, -1, 0.0f, false);
    }
}

// An idleNumber of 0 means no special idle is playing. When the wait is over a number is picked,
// and it stays until its clip ends, which starts a new wait. With an entry at 100 the pick comes
// at 110; if that clip ends at 114, the next pick comes at 124, because the wait counts from the
// end of the clip.
void ZuIdleState::SelectAnimation() {
    Zu* zu = pZu;
    const float now = gb.gameTime;
    if (idleNumber == 0 && now >= specialIdleTimer.endTime) {
        if (zu->abilities & ZU_ABILITY_RANGS_AWAY) {
            idleNumber = 5;
            specialIdleTimer.endTime = now + kPutAwayPeriod;
        } else {
            // If the table gives 0, no special idle starts, and the new end time set below holds
            // off the next draw for another 10 seconds.
            idleNumber = pickTable[QERand_Int(0, 16)];
            specialIdleTimer.endTime = now + kSpecialPeriod;
        }
        // The held kind's ability 0x100 replaces 2 by 1 or 6 once the
        // kinds' abilities are read here.
    } else if (idleNumber != 0) {
        QEAnimScript* script = zu->GetAnimScript(Zu::ANIM_SCRIPT_WHOLE_BODY);
        // The second test ends a clip that repeats, after two loops. The loop count is read only
        // from a script that has a template.
        if (zu->IsAnimFinished(Zu::ANIM_SCRIPT_WHOLE_BODY) || (script && script->pTemplate && script->loopCount >= 2) ||
            RangsFired(zu)) {
            idleNumber = 0;
            specialIdleTimer.endTime = now + kSpecialPeriod;
        }
    }
    // Runs on each call, not just after a pick, because the floor under the hero also goes into
    // the choice.
    idleAnimChooser.Update(zu, true, zu->GetFloorID(), idleNumber, 0.0f);
}

// Called last by the sub states that a spin throw may interrupt. The check on the current sub
// state keeps a running throw from being started afresh.
void ZuIdleState::IdleToIdleTransition() {
    if (pZu->CanSpinThrow() && idleMachine.GetState() != SUB_SPIN_THROW) {
        idleMachine.SetState(this, SUB_SPIN_THROW);
    }
}

void ZuIdleState::ActionInit() { pZu->SetAnim(ANIM_ACTION_IDLE, 0.2f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0); }

void ZuIdleState::ActionUpdate() {
    const bool finished = pZu->IsAnimFinished(Zu::ANIM_SCRIPT_WHOLE_BODY);
    // The flag follows the clip, so it drops in the same update that moves on to SUB_NORMAL.
    pZu->bLongMove = !finished;
    if (finished) {
        idleMachine.SetState(this, SUB_NORMAL);
    } else {
        IdleToIdleTransition();
    }
}

// Each return to the relaxed idle starts a full wait, so a special idle never follows directly on
// a wobble, a shake or a throw.
void ZuIdleState::NormalInit() {
    pZu->SetAnim(ANIM_RELAX_IDLE, 0.2f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    specialIdleTimer.endTime = gb.gameTime + kSpecialPeriod;
    idleNumber = 0;
}

// A pending claim comes before the wobble, and the wobble before a spin throw. Claims are looked
// at in this sub state alone, so one that arrives during another idle waits until the hero is back
// here.
void ZuIdleState::NormalUpdate() {
    SelectAnimation();
    if (CollectMeMsg* claim = pZu->PendingClaim()) {
        pZu->TryChangeState(true, Zu::STATE_CLAIM, claim, false);
    } else if (pZu->bNearEdge && !RangsFired(pZu)) {
        idleMachine.SetState(this, SUB_EDGE_WOBBLE);
    } else {
        IdleToIdleTransition();
    }
}

void ZuIdleState::EdgeWobbleInit() { pZu->SetAnim(ANIM_EDGE_WOBBLE, 0.2f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0); }

// Uses the reverse of the test that NormalUpdate enters on, so the two sub states cannot swap back
// and forth while bNearEdge holds still.
void ZuIdleState::EdgeWobbleUpdate() {
    if (!pZu->bNearEdge || RangsFired(pZu)) {
        idleMachine.SetState(this, SUB_NORMAL);
    } else {
        IdleToIdleTransition();
    }
}

void ZuIdleState::WaterShakeInit() {
    pZu->SetAnim(ANIM_WATER_SHAKE, 0.1f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    QEVector3 pos = pZu->GetPos();
    // The handle is kept so that the sound can be stopped when the shake is cut short.
    shakeSound = PXSound_Play3d(SOUND_SHAKE, &pos, 0, -1, 0.0f, false);
    shakeTime = 0.0f;
}

void ZuIdleState::WaterShakeDeinit() {
    PXSound_Stop(&shakeSound);
    // Leaving the shake counts as being dry, even when a spin throw interrupts it, so it does not
    // start over on the next entry.
    pZu->bWet = 0;
}

void ZuIdleState::WaterShakeUpdate() {
    Zu* zu = pZu;
    shakeTime += gUpdateTimeDelta;
    // Both the drop effect and the spawn function have to be set. One drop is made per update, so
    // their number depends on the frame rate.
    if (shakeTime < kDropTime && zu->pWaterDrop && gHeroEffects.WaterDropSpawn) {
        // The factor 1.25 is 1 / kDropTime and has to change with it. At 0.4 s it gives 0.5,
        // halfway from head to pelvis; at 0.8 s it would reach the pelvis.
        const QEVector3 p = InterpolateLinear(zu->GetNodePos(Zu::NODE_HEAD), zu->GetNodePos(Zu::NODE_PELVIS),
                                              1.25f * shakeTime);
        QEVector3 v = QERand_UnitVectorXZ() * kDropSpread;
        v.y = QERand_Float(0.0f, kDropRise);
        gHeroEffects.WaterDropSpawn(zu->pWaterDrop, p, v, QERand_Float(1.5f, 3.0f));
    }
    if (RangsFired(pZu) || pZu->IsAnimFinished(Zu::ANIM_SCRIPT_WHOLE_BODY)) {
        idleMachine.SetState(this, SUB_NORMAL);
    } else {
        IdleToIdleTransition();
    }
}

void ZuIdleState::HeadStuckInFloorEnter() {
    Zu* zu = pZu;
    zu->velocity = kZero;
    zu->SetMedium(Zu::MEDIUM_LAND);
    // HeadStuckInFloorExit gives back these same three abilities, so the two lists must be kept
    // alike.
    zu->abilities &= ~(u32)(ZU_ABILITY_THROW | ZU_ABILITY_CLIP_AT_DROP | ZU_ABILITY_ATTACKABLE);
    zu->abilities |= ZU_ABILITY_GROUND_GLUE;
    if (PXCamera* camera = zu->GetCamera()) {
        ShakeCameraMessage shake;
        shake.Init(QEVector(0.0f, 25.0f, 0.0f), false);
        camera->Message(&shake);
    }
    zu->SetAnim(ANIM_BITE_DIVE_ROLL, 0.0f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    if (zu->OnFloor()) {
        zu->SetDesiredVelocity(Facing(zu) * kRollSpeed, kStop);
    }
    if (PXInput* in = zu->GetInput()) {
        in->RumblePlay(0.6f, 0.2f, 0.17f, 0, 4.0f);
    }
    zu->AddFootEffect(true, false, nullptr);
}

void ZuIdleState::HeadStuckInFloorExit() {
    // The update turns this rotation back gradually; the reset finishes the job when the landing
    // ends before that is done.
    pZu->nodeRotation.ResetPYR();
    pZu->abilities |= ZU_ABILITY_THROW | ZU_ABILITY_CLIP_AT_DROP | ZU_ABILITY_ATTACKABLE;
}

// Rolls the hero forward at 600 while it has a floor. Off the floor the velocity is left alone,
// but the node rotation still eases back to zero.
void ZuIdleState::HeadStuckInFloorUpdate() {
    Zu* zu = pZu;
    if (zu->OnFloor()) {
        QEVector3 desired = Facing(zu) * kRollSpeed;
        if (StickMagnitude(zu) != 0.0f) {
            // The stick steers and does not set the speed: pushed halfway it still gives 600.
            desired = zu->CalcTurnDir(15.0f) * kRollSpeed;
        }
        zu->SetDesiredVelocity(desired, kStop);
        zu->bodyRotation.YawTowards(desired, 15.0f);
    }
    zu->nodeRotation.RotateTowards(0.0f, 0.0f, 0.0f, 12.0f);
    zu->gravity = 2700.0f;
    HeadStuckTransitions();
}

// Called from the sub state's update because Transition returns early for this sub state. The
// chain stops at the first change that succeeds, so its order is the priority. Moving on or
// turning waits for the end of the clip, while slipping, falling, lava, water, rails and climbing
// can cut it short.
void ZuIdleState::HeadStuckTransitions() {
    Zu* zu = pZu;
    const bool floor = zu->OnFloor();
    const bool finished = zu->IsAnimFinished(Zu::ANIM_SCRIPT_WHOLE_BODY);
    const bool stick = StickMagnitude(zu) != 0.0f;
    if (zu->TryChangeState(floor && stick && finished, Zu::STATE_MOVE, nullptr, false) ||
        zu->TryChangeState(floor && !stick && finished, Zu::STATE_BREAK_AND_TURN, nullptr, false) ||
        zu->TryChangeState(zu->SlipTest(), Zu::STATE_SLIDE, nullptr, false) || zu->LandToAirTransition(false) ||
        zu->LavaTransition() || zu->LandToWaterTransition() || zu->AnyToGrindRailTransition() ||
        zu->AnyToFirstPersonTransition() || zu->LandToClimbTransition()) {
        return;
    }
    // Reached when no other state took over, for example when the clip ends off the floor and the
    // air transition declines.
    if (finished) {
        idleMachine.SetState(this, SUB_NORMAL);
    }
}

void ZuIdleState::AfterDunnyEnter() { pZu->SetAnim(ANIM_AFTER_DUNNY, 0.2f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0); }

void ZuIdleState::SpinThrowInit() { pZu->SetAnim(ANIM_SPIN_THROW, 0.0f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0); }

void ZuIdleState::ToNormalWhenFinished() {
    if (pZu->IsAnimFinished(Zu::ANIM_SCRIPT_WHOLE_BODY)) {
        idleMachine.SetState(this, SUB_NORMAL);
    }
}

void ZuIdleState::Transition() {
    Zu* zu = pZu;
    // This sub state tests its own ways out in HeadStuckTransitions; only water is tested here as
    // well.
    if (idleMachine.GetState() == SUB_HEAD_STUCK) {
        zu->LandToWaterTransition();
        return;
    }
    // Asked once, before any change of state, since both bite tests below need the same answer.
    const bool cc = ZuLand_BiteTowardCloseCombat(zu);
    if (zu->TryChangeState(zu->SlipTest(), Zu::STATE_SLIDE, nullptr, false) || zu->LandToAirTransition(!bNoJump)) {
        return;
    }
    // Until the stick has come back to rest it counts as centred; the
    // frame that finds it at rest still does.
    float stick = StickMagnitude(zu);
    if (zu->bWaitForStickRest) {
        // An inactive hero does not clear the wait, even with the stick at rest.
        if (zu->bActive && stick == 0.0f) {
            zu->bWaitForStickRest = 0;
        }
        stick = 0.0f;
    }
    QEMessage fromBite;
    fromBite.id = MSG_CC_FROM_BITE;
    // A move comes before either bite, so with the stick pushed a bite press is left to the move
    // state. The !cc in the last test keeps a press meant for close combat from becoming a plain
    // bite if that change is refused.
    if (zu->TryChangeState(stick > 0.0f && !zu->bRepositionPending, Zu::STATE_MOVE, nullptr, false) ||
        zu->LavaTransition() || zu->TryChangeState(cc, Zu::STATE_CLOSE_COMBAT, &fromBite, false) ||
        zu->TryChangeState(ZuLand_Pressed(zu, ZU_BITE) && !cc, Zu::STATE_BITE, nullptr, false)) {
        return;
    }
    if (zu->AnyToCloseCombatTransition() || zu->LandToWaterTransition() || zu->AnyToGrindRailTransition()) {
        return;
    }
    zu->AnyToFirstPersonTransition();
}

void ZuIdleState::Message(QEMessage* msg) {
    const int sub = idleMachine.GetState();
    switch (msg->id) {
    case AttackIntentMessage::kId:
        // Outside close combat, an attack intent is dropped during the action idle, the wobble,
        // the head-first landing and the respawn.
        if (sub == SUB_NORMAL || sub == SUB_WATER_SHAKE || sub == SUB_SPIN_THROW || gb.closeCombat.mode) {
            ZuLand_AttackIntent(pZu, msg);
        }
        break;
    case MSG_FLIES_OFF:
        pZu->flies.Disable();
        break;
    case MSG_SOUND:
        pZu->soundPlayer.Message(msg);
        break;
    case MSG_FUNCTION_ON:
    case MSG_ENABLE:
        // Puts the next special idle off by a full period; one that is already playing goes on.
        specialIdleTimer.endTime = gb.gameTime + kSpecialPeriod;
        break;
    // Input messages are the only ones handed on to the base class; an id not listed here ends in
    // this switch.
    case MSG_INPUT:
        ZuState::Message(msg);
        break;
    default:
        break;
    }
}
