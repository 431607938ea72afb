/*
 * Slows the running hero to a stop or turns him round, with a small machine of sub-states inside
 * one hero state. Enter picks the skid or the short stop by speed, and the sub-states then scale
 * startVel, the velocity stored when they began, to brake him. Every path through them ends in
 * SUB_DONE, which runs nothing and only lets Transition hand the hero to Move or Idle. Jumps,
 * drops, lava, water and rails can cut in from any sub-state.
 */
#include "game/hero/states/ZuBreakAndTurnState.h"

#include <cmath>

#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "game/flow/services/GameGlobals.h"
#include "game/actors/CharacterServices.h"
#include "game/hero/ZuUtils.h"
#include "game/hero/states/ZuAirTools.h"

const float ZuBreakAndTurnState::kSkidTime = 0.33f;
const float ZuBreakAndTurnState::kJogWalkTime = 0.25f;
const float ZuBreakAndTurnState::kSkidSpeed = 480.0f;

namespace {
enum { ANIM_WALK = 5, ANIM_SKID = 8, ANIM_SKID_RECOVER = 9, ANIM_SKID_TURN = 10, ANIM_SKID_TURN_180 = 11 };
const float kPi = 3.14159265358979f;
const float kHorizAccel = 3800.0f;
const float kGravity = 2700.0f;
const float kTurnBack = 0.7f;
const float kSideways = 0.1f;
const float kTurnSlow = 1.3f;
} // namespace

// Rows stand in the order of Sub and hold enter, exit and update. The empty last row is SUB_DONE,
// where nothing runs while Transition finds the next state.
ImmediateFSM<ZuBreakAndTurnState>::State ZuBreakAndTurnState::states[NUM_SUBS] = {
    {&ZuBreakAndTurnState::SkidEnter, nullptr, &ZuBreakAndTurnState::SkidUpdate, nullptr},
    {&ZuBreakAndTurnState::RunStopEnter, nullptr, &ZuBreakAndTurnState::RunStopUpdate, nullptr},
    {&ZuBreakAndTurnState::JogWalkEnter, nullptr, &ZuBreakAndTurnState::JogWalkUpdate, nullptr},
    {&ZuBreakAndTurnState::TurnRunEnter, &ZuBreakAndTurnState::TurnRunExit, &ZuBreakAndTurnState::TurnRunUpdate,
     nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

void ZuBreakAndTurnState::Init(Zu* zu) {
    ZuState::Init(zu);
    breakMachine = ImmediateFSM<ZuBreakAndTurnState>();
    startVel = QEVector(0.0f, 0.0f, 0.0f);
    stopTimer.Init();
    turnYaw = startYaw = 0.0f;
}

void ZuBreakAndTurnState::Enter(QEMessage*) {
    Zu* zu = pZu;
    // Read before the OR below, so the test sees the bits the hero arrived with; the throw bit is
    // then cleared after the reset.
    const bool bRangsAway = (zu->abilities & ZU_ABILITY_RANGS_AWAY) != 0;
    zu->abilities |= ZU_ABILITIES_RESET | ZU_ABILITY_CLIP_AT_DROP;
    if (bRangsAway) {
        zu->abilities &= ~(u32)ZU_ABILITY_THROW;
    }
    zu->gravity = kGravity;
    startYaw = zu->GetYaw();
    // Squares are compared, which spares a root: 480 squared is 230400. Vertical speed counts too.
    const bool skid = zu->velocity.MagSquared() > kSkidSpeed * kSkidSpeed;
    breakMachine.Init(states, skid ? SUB_SKID : SUB_JOG_WALK, this);
}

void ZuBreakAndTurnState::Exit() {
    pZu->abilities &= ~(u32)ZU_ABILITY_CLIP_AT_DROP;
    breakMachine.Deinit(this);
}

// For a stick direction of length one, 0.7 is a cone of about 45 degrees around straight back. The
// skid begins above 480, so startVel has a direction to compare with.
bool ZuBreakAndTurnState::ShouldTurn() { return -pZu->GetJoyDir().Dot(Normalise(startVel)) > kTurnBack; }

void ZuBreakAndTurnState::Desire(const QEVector3& v) {
    pZu->SetDesiredVelocityHoriz(v, kHorizAccel);
    pZu->bodyRotation.YawTowards(v, (float)ZU_ROTATION_AT_ONCE);
}

// ------------------------------------------------------------ Skid

void ZuBreakAndTurnState::SkidEnter() {
    pZu->SetAnim(ANIM_SKID, 0.2f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    stopTimer.endTime = gb.gameTime + kSkidTime;
    startVel = pZu->velocity;
}

void ZuBreakAndTurnState::SkidUpdate() {
    Zu* zu = pZu;
    const float p = stopTimer.GetNormalised(gb.gameTime, kSkidTime);
    // p runs from 0 to 1 over the skid, so the wanted speed falls in a straight line: 600 at the
    // start is 300 half-way.
    Desire(startVel * (1.0f - p));
    if (p >= 0.1f && !zu->InWater(nullptr, nullptr) && gCharacterServices.EmitFootStep) {
        gCharacterServices.EmitFootStep(zu->GetPos(), 0.8f, zu->GetFloorID());
    }
    const bool deflected = ZuAir_Stick(zu) != 0.0f;
    // Tested before the timeout, so a stick held back on the last frame still turns him round.
    if (p >= 0.5f && ShouldTurn()) {
        breakMachine.SetState(this, SUB_TURN_RUN);
    } else if (gb.gameTime >= stopTimer.endTime) {
        breakMachine.SetState(this, SUB_RUN_STOP);
    } else if (deflected &&
               std::fabs(std::fabs(PXMath_GetSmallestAngle(zu->GetJoyYaw(), startYaw)) - kPi * 0.5f) < kSideways) {
        // The stick is within 0.1 radians, about 6 degrees, of square to the entry yaw: the skid
        // is cut short, and with the stick still out Transition picks Move.
        breakMachine.SetState(this, SUB_DONE);
    }
}

// ------------------------------------------------------------ RunStop

void ZuBreakAndTurnState::RunStopEnter() {
    pZu->SetDesiredVelocityHoriz(QEVector(0.0f, 0.0f, 0.0f), kHorizAccel);
    pZu->SetAnim(ANIM_SKID_RECOVER, 0.3f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
}

void ZuBreakAndTurnState::RunStopUpdate() {
    pZu->SetDesiredVelocityHoriz(QEVector(0.0f, 0.0f, 0.0f), kHorizAccel);
    if (pZu->IsAnimFinished(Zu::ANIM_SCRIPT_WHOLE_BODY) || ZuAir_Stick(pZu) != 0.0f) {
        breakMachine.SetState(this, SUB_DONE);
    }
}

// ------------------------------------------------------------ JogWalk

void ZuBreakAndTurnState::JogWalkEnter() {
    pZu->SetAnim(ANIM_WALK, 0.2f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    stopTimer.endTime = gb.gameTime + kJogWalkTime;
    startVel = pZu->velocity;
}

void ZuBreakAndTurnState::JogWalkUpdate() {
    const float p = stopTimer.GetNormalised(gb.gameTime, kJogWalkTime);
    Desire(startVel * p);
    if (gb.gameTime >= stopTimer.endTime || ZuAir_Stick(pZu) != 0.0f) {
        breakMachine.SetState(this, SUB_DONE);
    }
}

// ------------------------------------------------------------ TurnRun

void ZuBreakAndTurnState::TurnRunEnter() {
    pZu->SetAnim(ANIM_SKID_TURN, 0.0f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    startYaw = turnYaw = pZu->GetYaw();
    startVel = pZu->velocity;
}

void ZuBreakAndTurnState::TurnRunUpdate() {
    const QEAnimScript* script = pZu->GetAnimScript(Zu::ANIM_SCRIPT_WHOLE_BODY);
    const bool playing = script && pZu->IsCurrentAnim(ANIM_SKID_TURN, Zu::ANIM_SCRIPT_WHOLE_BODY);
    // The clip's position drives the speed: factor 1 at its start, 0.35 half-way, zero at about
    // 0.77 and -0.3 at its end, so he already moves the new way when the turn ends. Without the
    // clip the end value is used.
    const float a = playing ? script->current.position : 1.0f;
    pZu->SetDesiredVelocityHoriz(startVel * (1.0f - kTurnSlow * a), kHorizAccel);
    if (pZu->IsAnimFinished(Zu::ANIM_SCRIPT_WHOLE_BODY)) {
        breakMachine.SetState(this, SUB_DONE);
    }
}

void ZuBreakAndTurnState::TurnRunExit() {
    Zu* zu = pZu;
    if (zu->IsAnimFinished(Zu::ANIM_SCRIPT_WHOLE_BODY)) {
        // The new clip and the half turn of the body belong together: the pose is applied at once
        // so that it does not lag behind the yaw set below.
        zu->SetAnim(ANIM_SKID_TURN_180, 0.0f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
        QEAnimScript* script = zu->GetAnimScript(Zu::ANIM_SCRIPT_WHOLE_BODY);
        if (script && zu->pModel && zu->IsCurrentAnim(ANIM_SKID_TURN_180, Zu::ANIM_SCRIPT_WHOLE_BODY)) {
            script->Apply(zu->pModel->GetAnimation(), -1);
        }
    }
    // Stands outside the test above, so the body turns round even when the clip was cut short.
    zu->bodyRotation.YawTowards(turnYaw + kPi, (float)ZU_ROTATION_AT_ONCE);
}

// ------------------------------------------------------------ the state's changes

void ZuBreakAndTurnState::Transition() {
    Zu* zu = pZu;
    const bool done = breakMachine.GetState() == SUB_DONE;
    const bool stick = ZuAir_Stick(zu) != 0.0f;
    // The first change that succeeds ends the chain, so the order is a priority: a finished stop
    // goes before a jump pressed in the same frame.
    if (zu->TryChangeState(done && stick, Zu::STATE_MOVE, nullptr, false) ||
        zu->TryChangeState(done && !stick, Zu::STATE_IDLE, nullptr, false) ||
        zu->TryChangeState(ZuAir_Pressed(zu, ZU_JUMP), Zu::STATE_JUMP, nullptr, false) ||
        zu->LandToAirTransition(true) || zu->LavaTransition() || zu->LandToWaterTransition() ||
        zu->AnyToGrindRailTransition()) {
        return;
    }
    zu->AnyToFirstPersonTransition();
}
