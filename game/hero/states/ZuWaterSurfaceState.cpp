/*
 * Keeps the hero afloat at a fixed depth while the stick steers him, with an idle and a swim
 * sub-state that differ in animation, sound and camera help. Both run MoveOnWater each frame,
 * which sets the horizontal and vertical velocity separately; the stick alone switches between
 * them. Transition decides when the state is left, trying its exits in a fixed order. Enter and
 * Exit also switch the collision responses, which live in the hero's descriptor and not in this
 * state.
 */
#include "game/hero/states/ZuWaterSurfaceState.h"

#include <cmath>

#include "engine/core/System_GC.h"
#include "framework/PXMath.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/hero/ZuCollisionObject.h"
#include "game/hero/states/ZuAirTools.h"

const float ZuWaterSurfaceState::kSwimSpeed = 360.0f;
const float ZuWaterSurfaceState::kFloatDepth = 50.0f;
const float ZuWaterSurfaceState::kMaxBobStep = 0.02f;

namespace {

enum { ANIM_SURFACE_IDLE = 22, ANIM_SURFACE_SWIM = 23 };
enum { SLOT_SWIM = 0 };
const float kAtOnce = 540000.0f;
// From rest, the full swimming speed of 360 is reached in 0.18 s at this rate.
const float kSteerAccel = 2000.0f;
const float kStopAccel = 3800.0f;
const float kTurnRate = 12.0f;
const float kBlend = 0.17f;
// Less than the floating depth of 50, so a hero who merely floats at rest does not count as
// wading.
const float kWadeDepth = 45.0f;
const float kDiveClearance = 90.0f;
const float kStiffness = 8.0f;
const float kOceanStiffness = 16.0f;
const int kMsgCutsceneLoading = 117;
const int kOceanWater = 0x2; // the water volume's ocean type

float StickMagnitude(Zu* zu) { return ZuAir_Stick(zu); }

} // namespace

ImmediateFSM<ZuWaterSurfaceState>::State ZuWaterSurfaceState::states[2] = {
    {&ZuWaterSurfaceState::WaterSurfaceIdleEnter, &ZuWaterSurfaceState::WaterSurfaceIdleExit,
     &ZuWaterSurfaceState::WaterSurfaceIdleUpdate, nullptr},
    {&ZuWaterSurfaceState::WaterSurfaceSwimEnter, &ZuWaterSurfaceState::WaterSurfaceSwimExit,
     &ZuWaterSurfaceState::WaterSurfaceSwimUpdate, nullptr},
};

// Shared by both water states: the swimming throws and catches.
void ZuWater_SwimAnims(Zu* zu) {
    // A local set, filled field by field and handed over by address.
    BoomerangManagerAnims set;
    set.bCatchFromWaist = 0;
    set.pBothThrowAnim = zu->GetQEAnim(34);
    set.pThrowAnim[0] = zu->GetQEAnim(34);
    set.pThrowAnim[1] = zu->GetQEAnim(35);
    set.pCatchAnim[0] = zu->GetQEAnim(36);
    set.pCatchAnim[1] = zu->GetQEAnim(37);
    zu->rangManager.SetAnims(&set);
}

namespace {

void SetResponses(Zu* zu, int response) {
    // The collision object or its descriptor may be absent; then nothing changes. The default and
    // the wall response are kept equal.
    if (zu->pCollisionObject && zu->pCollisionObject->pDescriptor) {
        zu->pCollisionObject->pDescriptor->defaultResponse = response;
        zu->pCollisionObject->pDescriptor->wall.response = response;
    }
}

} // namespace

void ZuWaterSurfaceState::Enter(QEMessage*) {
    Zu* zu = pZu;
    zu->abilities &= ~(u32)(ZU_ABILITY_THROW | ZU_ABILITY_GROUND_GLUE | ZU_ABILITY_RANG_SELECT);
    zu->gravity = 0.0f;
    // Pushed out along the contact with the vertical part removed: the
    // bobbing alone decides the height.
    SetResponses(zu, COLOBJ_RESPONSE_PUSH_H2);
    // Only horizontal speed counts: a hero who drops straight down into the water starts idle.
    const bool bMoving = zu->velocity.x * zu->velocity.x + zu->velocity.z * zu->velocity.z > 0.0f;
    subStates.Init(states, bMoving ? SUB_SWIM : SUB_IDLE, this);
    ZuWater_SwimAnims(zu);
}

void ZuWaterSurfaceState::Exit() {
    // A fixed response is put back, not the one found on entry, so a different response set before
    // the water is not restored.
    SetResponses(pZu, COLOBJ_RESPONSE_SLIDE);
    subStates.Deinit(this);
}

float ZuWaterSurfaceState::BobVelocity(float depth, float v, float k, float dt, int* steps) {
    // The small term keeps rounding from adding a step: a frame of 0.02 s gives 0.9999 and so one
    // step, while 1/30 s gives 1.67 and so two. A dt of zero yields 0 and is raised to one, which
    // keeps the division below valid.
    int n = (int)std::ceil(dt / kMaxBobStep - 1e-4f);
    n = n < 1 ? 1 : n;
    const float h = dt / (float)n;
    float d = depth;
    float vy = v;
    for (int i = 0; i < n; i++) {
        // The surface lies depth above the hero: rising shortens it.
        vy = PXMath_CriticalDamp(0.0f, d - kFloatDepth, vy, k, h);
        d -= vy * h;
    }
    if (steps) {
        *steps = n;
    }
    // After several steps the last speed alone would move the hero by the wrong distance, so the
    // mean is returned: two steps of 0.02 s at 30 and 20 cover 1.0 in 0.04 s, which gives 25. A
    // single step returns its speed directly and never divides by dt.
    return n == 1 ? vy : (depth - d) / dt;
}

void ZuWaterSurfaceState::MoveOnWater() {
    Zu* zu = pZu;
    QEVector3 target = QEVector(0.0f, 0.0f, 0.0f);
    // With the stick at rest the target stays zero, so the same call brakes the hero.
    if (StickMagnitude(zu) != 0.0f) {
        target = -PXMath_GetDirection(zu->GetJoyYaw()) * kSwimSpeed;
    }
    zu->SetDesiredVelocityHoriz(target, kSteerAccel);
    zu->bodyRotation.YawTowards(target, kTurnRate);
    float depth = 0.0f;
    int types = 0;
    // Out of the water there is no depth to bob on; the vertical velocity is left alone and
    // Transition handles the fall.
    if (!zu->InWater(&depth, &types)) {
        return;
    }
    // Ocean water uses twice the stiffness, so the hero follows a moving surface more closely.
    const float k = (types & kOceanWater) ? kOceanStiffness : kStiffness;
    zu->SetDesiredVelocityVectical(BobVelocity(depth, zu->velocity.y, k, gUpdateTimeDelta, &lastBobSteps), kAtOnce);
}

bool ZuWaterSurfaceState::ShouldDive() {
    return ZuAir_Pressed(pZu, ZU_BITE) && pZu->groundDistance > kDiveClearance;
}

void ZuWaterSurfaceState::WaterSurfaceIdleEnter() {
    pZu->SetDesiredVelocityHoriz(QEVector(0.0f, 0.0f, 0.0f), kStopAccel);
    pZu->SetAnim(ANIM_SURFACE_IDLE, kBlend, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    MoveOnWater();
    ZuAir_Camera(pZu, MSG_GC2_HELPER_AUTO_CENTER_ON);
}

void ZuWaterSurfaceState::WaterSurfaceIdleExit() { ZuAir_Camera(pZu, MSG_GC2_HELPER_AUTO_CENTER_OFF); }

void ZuWaterSurfaceState::WaterSurfaceIdleUpdate() {
    MoveOnWater();
    if (StickMagnitude(pZu) != 0.0f) {
        subStates.SetState(this, SUB_SWIM);
    }
}

void ZuWaterSurfaceState::WaterSurfaceSwimEnter() {
    // Drops the vertical speed from before; the next MoveOnWater starts the bobbing from the
    // hero's velocity again.
    pZu->SetDesiredVelocityVectical(0.0f, kAtOnce);
    pZu->SetAnim(ANIM_SURFACE_SWIM, kBlend, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    pZu->soundPlayer.FadeIn(SLOT_SWIM);
}

void ZuWaterSurfaceState::WaterSurfaceSwimExit() { pZu->soundPlayer.FadeOut(SLOT_SWIM); }

void ZuWaterSurfaceState::WaterSurfaceSwimUpdate() {
    MoveOnWater();
    if (StickMagnitude(pZu) == 0.0f) {
        subStates.SetState(this, SUB_IDLE);
    }
}

void ZuWaterSurfaceState::Transition() {
    Zu* zu = pZu;
    // A pending claim comes before every other exit, and the rest are skipped this frame even if
    // the change is refused.
    if (CollectMeMsg* claim = zu->PendingClaim()) {
        zu->TryChangeState(true, Zu::STATE_CLAIM, claim, false);
        return;
    }
    // Set before the exits are tried, because the jump's condition below reads it.
    zu->bLowJump = ZuAir_Pressed(zu, ZU_JUMP) ? 1 : 0;
    float depth = 0.0f;
    const bool bIn = zu->InWater(&depth, nullptr);
    // The depth is 0 when the hero is not in water, which would pass the wading test; bIn rules
    // that out.
    const bool bAshore = zu->OnFloor() && bIn && depth < kWadeDepth;
    QEMessage noThrow = ZuAir_StateMsg(ZUSTATE_MSG_NO_THROW);
    // The first change that succeeds ends the chain, so wading ashore wins over a jump and a jump
    // over a dive. The message is a local and is valid only during the call.
    if (zu->TryChangeState(bAshore, Zu::STATE_MOVE, nullptr, false) ||
        zu->TryChangeState(zu->bLowJump != 0, Zu::STATE_JUMP, &noThrow, false) ||
        zu->TryChangeState(ShouldDive(), Zu::STATE_UNDER_WATER, nullptr, false)) {
        return;
    }
    // Tried last, so a jump pressed on the frame the water is left still comes before the fall.
    zu->TryChangeState(!bIn, Zu::STATE_FALL, nullptr, false);
}

void ZuWaterSurfaceState::Message(QEMessage* msg) {
    // Only the swimming sound is faded here; the sub-state stays, and the message still goes on to
    // the base class.
    if (msg->id == kMsgCutsceneLoading) {
        pZu->soundPlayer.FadeOut(SLOT_SWIM);
    } else if (msg->id == QEPROP_MSG_UPDATE_OFF) {
        pZu->soundPlayer.Message(msg);
    }
    ZuState::Message(msg);
}
