/*
 * Carries the hero from launch until it starts to come down. Enter sets the upward speed once,
 * from a push message, a normal jump or a low hop, and Update then steers the horizontal speed by
 * blending the stick with a fading push. A plain jump may turn once into a glide jump or a spin
 * throw, and stays in it until the state ends. Transition mostly waits for the vertical speed to
 * reach zero and hands over to the fall state, with dives, rails, close combat and bites as the
 * other ways out.
 */
#include "game/hero/states/ZuJumpState.h"

#include <algorithm>
#include <cmath>

#include "engine/core/System_GC.h"
#include "framework/PXMath.h"
#include "game/camera/PXCameraMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/AutoTarget.h"
#include "game/hero/ZuCollisionObject.h"
#include "game/hero/ZuUtils.h"
#include "game/hero/states/ZuAirTools.h"

// About 480.3, the speed that rises 35.6 units under the glide gravity: 2 x 3240 x 35.6 = 230688.
const float ZU_GLIDE_JUMP_Y_VEL = std::sqrt(230688.03125f);

namespace {

enum { ANIM_JUMP = 12, ANIM_JUMP_TO_GLIDE = 13, ANIM_SPIN_THROW = 42 };
const float kAtOnce = 540000.0f; // a launch takes effect within the frame
const float kHorizAccel = 3800.0f;
// The turn rate goes from 24 down towards 2.4 while the stick is held, so the hero steers sharply
// just after the launch and slowly later.
const float kStartTurnRate = 24.0f;
const float kEndTurnRate = 2.3999999f; // the float just below 2.4
const float kTurnRateSmoothing = 6.0f;
const float kPushDecay = 2.0f;
const float kStickSpeed = 600.0f;
// With the gravity below, the low hop peaks after about 0.18 s at some 53 units: 600 x 600 / (2 x
// 3420).
const float kLowHopSpeed = 600.0f;
const float kLowHopGravity = 3420.0f;
const float kGlideGravity = 3240.0002f; // 2700 x 1.2 in single precision
const float kGravity = 2700.0f;
const float kHorizDamping = 0.5f;
const float kHeadBumpShare = 0.2f;

} // namespace

// Rows follow the order of the sub state enum. Only the plain jump has an update, so a glide jump
// or spin throw cannot change into another sub state.
ImmediateFSM<ZuJumpState>::State ZuJumpState::states[NUM_SUBS] = {
    {nullptr, nullptr, &ZuJumpState::JumpUpdate, nullptr},
    {&ZuJumpState::GlideJumpEnter, &ZuJumpState::GlideJumpExit, nullptr, nullptr},
    {&ZuJumpState::SpinThrowInit, nullptr, nullptr, nullptr},
};

void ZuJumpState::Init(Zu* zu) {
    ZuState::Init(zu);
    airTurnRate = 0.0f;
    jumpMachine = ImmediateFSM<ZuJumpState>();
    pushVel = QEVector(0.0f, 0.0f, 0.0f);
}

// The speed grows with the stick: half a push gives 300, and a stick at rest gives no velocity at
// all.
QEVector3 ZuJumpState::GetJumpVel() { return pZu->CalcTurnDir(airTurnRate) * (kStickSpeed * ZuAir_Stick(pZu)); }

void ZuJumpState::Enter(QEMessage* msg) {
    Zu* zu = pZu;
    const int id = msg ? msg->id : 0;
    jumpMachine.Init(states, id == ZUSTATE_MSG_GLIDE_JUMP ? SUB_GLIDE_JUMP : SUB_JUMP, this);
    const bool bRangsAway = (zu->abilities & ZU_ABILITY_RANGS_AWAY) != 0;
    zu->abilities |= ZU_ABILITY_THROW | ZU_ABILITY_ANIMATE | ZU_ABILITY_EDGE_DETECT;
    zu->abilities &= ~(u32)(ZU_ABILITY_CLIP_AT_DROP | ZU_ABILITY_GROUND_GLUE);
    // Throwing was switched on with the other abilities above, so it is taken off again for a hero
    // whose boomerangs are away.
    if (bRangsAway) {
        zu->abilities &= ~(u32)ZU_ABILITY_THROW;
    }
    zu->SetAnim(ANIM_JUMP, 0.0f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    // Must be set before GetJumpVel is called below, which turns at this rate.
    airTurnRate = kStartTurnRate;
    pushVel = QEVector(0.0f, 0.0f, 0.0f);
    // Without the throw ability JumpUpdate also refuses the glide jump, and Transition passes the
    // same message id on to the fall state.
    if (id == ZUSTATE_MSG_NO_THROW) {
        zu->abilities &= ~(u32)(ZU_ABILITY_THROW | ZU_ABILITY_RANG_SELECT);
    }
    if (ProjectVelMsg* project = msg_cast<ProjectVelMsg>(msg)) {
        pushVel = project->velocity;
        // Only the upward part of the push acts at once; the horizontal part comes in through
        // Update, at kHorizAccel.
        zu->SetDesiredVelocityVectical(pushVel.y, kAtOnce);
    } else if (!zu->bLowJump && !zu->bSlowed) {
        QEVector3 v = GetJumpVel();
        v.y = ZU_JUMP_Y_VELOCITY;
        zu->SetDesiredVelocity(v, kAtOnce);
    } else {
        // A low hop, straight up.
        zu->gravity = kLowHopGravity;
        zu->SetDesiredVelocityVectical(kLowHopSpeed, kAtOnce);
    }
    zu->horizForceDamping = kHorizDamping;
    ZuAir_Camera(zu, MSG_CAMERA_JUMP_OFFSET_RESUME);
}

void ZuJumpState::Exit() {
    jumpMachine.Deinit(this);
    pZu->bLowJump = 0;
    pZu->horizForceDamping = 0.0f;
}

void ZuJumpState::Update() {
    Zu* zu = pZu;
    const float dt = gUpdateTimeDelta;
    jumpMachine.Update(this);
    // With the stick at rest the rate is kept, so the first steering late in a jump is still
    // quick.
    if (ZuAir_Stick(zu) != 0.0f) {
        airTurnRate = PXMath_Smooth(airTurnRate, kEndTurnRate, kTurnRateSmoothing, dt);
    }
    const QEVector3 want = GetJumpVel();
    pushVel = QEVector(PXMath_Dampen(pushVel.x, kPushDecay, dt), PXMath_Dampen(pushVel.y, kPushDecay, dt),
                       PXMath_Dampen(pushVel.z, kPushDecay, dt));
    // The sum may not exceed the stronger of the two. A stick at 600 and a push of 400 in the same
    // direction give 600 instead of 1000; against each other they give 200.
    const float limit = std::max(want.Magnitude(), pushVel.Magnitude());
    const QEVector3 v = ClampMagnitude(want + pushVel, limit);
    zu->SetDesiredVelocityHoriz(v, kHorizAccel);
    zu->bodyRotation.YawTowards(v, (float)ZU_ROTATION_AT_ONCE);
    HeadBump();
}

// Passes a fifth of the hero's velocity to a prop it hits while rising: 500 upwards becomes a push
// of 100. A roof contact may have no prop, and then nothing is sent.
void ZuJumpState::HeadBump() {
    Zu* zu = pZu;
    if (zu->velocity.y <= 0.0f || !zu->pCollisionObject || zu->pCollisionObject->roof.count == 0) {
        return;
    }
    const QECollisionResult* roof = zu->pCollisionObject->roof.LastResult();
    QEProp* prop = roof->info ? roof->info->prop : nullptr;
    if (prop) {
        ApplyForceMsg push(zu->GetCollideCentre(), zu->velocity * kHeadBumpShare);
        prop->Message(&push);
    }
}

// A spin throw goes before a glide jump. The glide needs both hands ready, the throw ability and a
// new jump press, and a low hop never gets one.
void ZuJumpState::JumpUpdate() {
    Zu* zu = pZu;
    if (zu->CanSpinThrow() && jumpMachine.GetState() != SUB_SPIN_THROW) {
        jumpMachine.SetState(this, SUB_SPIN_THROW);
    } else if (ZuAir_BothHandsReady(zu) && (zu->abilities & ZU_ABILITY_THROW) && ZuAir_Pressed(zu, ZU_JUMP) &&
               !zu->bLowJump) {
        jumpMachine.SetState(this, SUB_GLIDE_JUMP);
    }
}

void ZuJumpState::GlideJumpEnter() {
    // Replaces the vertical speed and does not add to it, so the extra height is the same early or
    // late in the jump.
    pZu->SetDesiredVelocityVectical(ZU_GLIDE_JUMP_Y_VEL, kAtOnce);
    pZu->gravity = kGlideGravity;
    pZu->SetAnim(ANIM_JUMP_TO_GLIDE, 0.0f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    ZuAir_SpeedLines(pZu, true);
}

void ZuJumpState::GlideJumpExit() {
    pZu->gravity = kGravity;
    ZuAir_SpeedLines(pZu, false);
}

void ZuJumpState::SpinThrowInit() { pZu->SetAnim(ANIM_SPIN_THROW, 0.0f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0); }

// The tests are worked out first; the chain at the end then stops at the first change that
// succeeds, so its order is the priority.
void ZuJumpState::Transition() {
    Zu* zu = pZu;
    const int sub = jumpMachine.GetState();
    const bool bite = ZuAir_Pressed(zu, ZU_BITE);
    const bool below = zu->WaterTooCloseBelow();
    const bool dive = bite && !below && zu->ShouldFallDive(nullptr);
    // A spin throw holds back the ordinary change to the fall state until its clip is over, even
    // when the hero is already coming down.
    const bool spinning = sub == SUB_SPIN_THROW && !zu->IsAnimFinished(Zu::ANIM_SCRIPT_WHOLE_BODY);
    const int fallId = (zu->abilities & ZU_ABILITY_THROW) ? ZUSTATE_MSG_FALL : ZUSTATE_MSG_NO_THROW;
    bool cc = false;
    // SetCCombatmode changes shared state, so it is called only after a bite press, a floor and a
    // target have been confirmed.
    if (bite && zu->OnFloor() && zu->pAutoTarget && zu->pAutoTarget->CloseCombatTargetExists()) {
        gb.closeCombat.SetCCombatmode(zu->GetDesc()->HasGauntlet());
        cc = gb.closeCombat.mode;
    }
    const float vy = zu->velocity.y;
    const bool hands = ZuAir_BothHandsReady(zu);
    const bool noPush = pushVel.x == 0.0f && pushVel.y == 0.0f && pushVel.z == 0.0f;
    QEMessage diveMsg = ZuAir_StateMsg(ZUSTATE_MSG_FALL_DIVE);
    QEMessage fallMsg = ZuAir_StateMsg(fallId);
    QEMessage glideEnd = ZuAir_StateMsg(ZUSTATE_MSG_GLIDE_END);
    QEMessage ccMsg = ZuAir_StateMsg(ZUSTATE_MSG_CC_BITE);
    // A falling hero without both hands ready and with no push left falls before rails are tested;
    // otherwise the rail test comes before the plain fall. The bite is last, so outside a spin
    // throw it normally starts only while the hero is rising.
    zu->TryChangeState(dive, Zu::STATE_FALL, &diveMsg, false) ||
        zu->TryChangeState(noPush && !spinning && vy < 0.0f && !hands, Zu::STATE_FALL, &fallMsg, false) ||
        zu->TryChangeState(vy <= 0.0f && sub == SUB_GLIDE_JUMP, Zu::STATE_FALL, &glideEnd, false) ||
        zu->AnyToGrindRailTransition() ||
        zu->TryChangeState(vy <= 0.0f && !spinning, Zu::STATE_FALL, &fallMsg, false) ||
        zu->TryChangeState(cc, Zu::STATE_CLOSE_COMBAT, &ccMsg, false) ||
        zu->TryChangeState(bite && !below && !cc, Zu::STATE_BITE, nullptr, false);
}
