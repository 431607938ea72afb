/*
 * Hangs the hero from a hook on a boomerang's rope and either swings him as a damped pendulum or
 * reels him in. Enter chooses between the two, but the hook itself is taken in Message, through
 * TakeHook; while none is held, Transition asks for Fall. Each sub-state's update works from the
 * hero's offset to the hook, moves him, and poses the swing animation to match. Both share pHook,
 * pBoomerang and ropeLength, and LetGo drops the two references together.
 */
#include "game/hero/states/ZuRuzezidirState.h"

#include <cmath>

#include "engine/collision/QECollision.h"
#include "engine/core/math/QEMatrix.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/input/PXInput.h"
#include "framework/PXWaterVolume.h"
#include "game/actors/HurtMessage.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/ZuUtils.h"
#include "game/hero/boomerang/Boomerang.h"
#include "game/hero/boomerang/BoomerangDescriptor.h"
#include "game/hero/states/ZuAirTools.h"

// Used as a spring's angular frequency: stiffness is 15 * 15 = 225 and damping 2 * 15 = 30. A hero
// hanging still stretches the rope by 2700 / 225 = 12 units, so he rests 412 below the hook on a
// 400 rope.
const float ZuRuzezidirState::ROPE_STRENGTH = 15.0f;
const float ZuRuzezidirState::AIR_RESISTANCE = 0.8f;
const float ZuRuzezidirState::SWING_STRENGTH = 2.25f;
const float ZuRuzezidirState::ROTATE_SPEED = 2.0f;
const float ZuRuzezidirState::SWING_ANIMATION_AMOUNT = 1.3f;
const float ZuRuzezidirState::STANDARD_ROPE_LENGTH = 400.0f;
const float ZuRuzezidirState::MIN_ROPE_LENGTH = 150.0f;
const bool ZuRuzezidirState::bAscendDescend = true;
const float ZuRuzezidirState::CLIMB_SPEED = 200.0f;
const float ZuRuzezidirState::WARP_SPEED = 1000.0f;
const float ZuRuzezidirState::kMaxSwingStep = 0.02f;

namespace {

enum { ANIM_SWING_LEFT = 111, ANIM_SWING_RIGHT, ANIM_SWING_LEFT_IDLE, ANIM_SWING_RIGHT_IDLE };
enum { ANIM_SWING_LEFT_THROW = 45, ANIM_SWING_RIGHT_THROW, ANIM_SWING_LEFT_CATCH, ANIM_SWING_RIGHT_CATCH };
enum { ANIM_LEFT_THROW = 30, ANIM_RIGHT_THROW, ANIM_LEFT_CATCH, ANIM_RIGHT_CATCH };
const float kAtOnce = 540000.0f;
const float kTurnAtOnce = 900.0f;
const float kGravity = 2700.0f;
const float kTwoPi = 6.2831853f;
const float kLineCheckPeriod = 0.1f;
// The floor under a swing hook is looked for between these depths below it,
// and the rope stops this far above it.
const float kFloorRayStart = 100.0f;
const float kFloorRayEnd = 800.0f;
const float kFloorClearance = 80.0f;
// Throwing (0x1) stays: the other hand may lash the next hook.
const u32 kEnterCleared = 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x100;
const int kIgnoredMaterials = 0x220;

// Into and out of the frame of the hero's matrix, rotation only.
QEVector3 Local(const Matrix* m, const QEVector3& v) {
    // The axes are normalised so that a scaled matrix does not change lengths. World undoes Local
    // as long as the axes are perpendicular.
    const QEVector3 x = Normalise(*m->XAxis3()), y = Normalise(*m->YAxis3()), z = Normalise(*m->ZAxis3());
    return QEVector(v.Dot(x), v.Dot(y), v.Dot(z));
}
QEVector3 World(const Matrix* m, const QEVector3& l) {
    const QEVector3 x = Normalise(*m->XAxis3()), y = Normalise(*m->YAxis3()), z = Normalise(*m->ZAxis3());
    return x * l.x + y * l.y + z * l.z;
}
// A world vector turned about the vertical by a yaw step, as a frame of yaw
// a + turn holds what a frame of yaw a held.
QEVector3 TurnYaw(const QEVector3& v, float turn) {
    // A quarter turn takes (1, 0, 0) to (0, 0, 1).
    const float s = sinf(turn), c = cosf(turn);
    return QEVector(v.x * c - v.z * s, v.y, v.x * s + v.z * c);
}

bool Held(PXInput* in, int control) { return in && in->controls[control] >= PXINPUT_PRESS_THRESHOLD; }

} // namespace

ImmediateFSM<ZuRuzezidirState>::State ZuRuzezidirState::states[NUM_SUBS] = {
    {nullptr, nullptr, nullptr, nullptr},
    {&ZuRuzezidirState::SwingEnter, &ZuRuzezidirState::SwingExit, &ZuRuzezidirState::SwingUpdate, nullptr},
    {&ZuRuzezidirState::WarpEnter, &ZuRuzezidirState::WarpExit, &ZuRuzezidirState::WarpUpdate, nullptr},
};

void ZuRuzezidirState::Init(Zu* zu) {
    ZuState::Init(zu);
    fsm = ImmediateFSM<ZuRuzezidirState>();
    lookTarget = QEVector(0.0f, 0.0f, 0.0f);
    pHook.Clear();
    pBoomerang = nullptr;
    ropeLength = prevRopeLength = 0.0f;
    maxRopeLength = 800.0f;
    pushTimer = lastStickY = lineCheckTime = 0.0f;
    swingStartFrame = swingEndFrame = 0.0f;
    bRopeBlocked = 0;
}

void ZuRuzezidirState::Enter(QEMessage* msg) {
    Zu* zu = pZu;
    ToRuzezidirMessage* to = msg_cast<ToRuzezidirMessage>(msg);
    Boomerang* b = to ? to->pBoomerang : nullptr;
    QEProp* hook = b ? b->pHook.Get() : nullptr;
    const bool bWarpHook = hook && gHeroHooks.IsWarpHook && gHeroHooks.IsWarpHook(hook);
    const bool bWarpRang = b && b->GetDescriptor() && b->GetDescriptor()->HasAbility(RANG_WARP);
    bRopeBlocked = 0;
    // Warping needs both a warp hook and a boomerang with the warp ability; anything else swings.
    // The choice has to stand before TakeHook runs, because TakeHook branches on it.
    fsm.Init(states, bWarpHook && bWarpRang ? SUB_WARP : SUB_SWING, this);
    lookTarget = QEVector(0.0f, 0.0f, 0.0f);
    zu->SetDesiredVelocity(QEVector(0.0f, 0.0f, 0.0f), kAtOnce);
    zu->abilities &= ~kEnterCleared;
    // SwingUpdate adds gravity to its own force, so the hero's ordinary gravity would count it
    // twice.
    zu->gravity = 0.0f;
    lineCheckTime = 0.0f;
    // The throw and catch animations of both hands are exchanged for hanging ones; Exit puts the
    // ordinary ones back.
    BoomerangManagerAnims set = zu->rangManager.GetAnims();
    set.pThrowAnim[0] = zu->GetQEAnim(ANIM_SWING_LEFT_THROW);
    set.pThrowAnim[1] = zu->GetQEAnim(ANIM_SWING_RIGHT_THROW);
    set.pCatchAnim[0] = zu->GetQEAnim(ANIM_SWING_LEFT_CATCH);
    set.pCatchAnim[1] = zu->GetQEAnim(ANIM_SWING_RIGHT_CATCH);
    zu->rangManager.SetAnims(&set);
}

void ZuRuzezidirState::Exit() {
    Zu* zu = pZu;
    // The sounds stop before LetGo, which clears pBoomerang.
    if (pBoomerang) {
        pBoomerang->StopRopeSounds();
    }
    BoomerangManagerAnims set = zu->rangManager.GetAnims();
    set.pThrowAnim[0] = zu->GetQEAnim(ANIM_LEFT_THROW);
    set.pThrowAnim[1] = zu->GetQEAnim(ANIM_RIGHT_THROW);
    set.pCatchAnim[0] = zu->GetQEAnim(ANIM_LEFT_CATCH);
    set.pCatchAnim[1] = zu->GetQEAnim(ANIM_RIGHT_CATCH);
    zu->rangManager.SetAnims(&set);
    LetGo();
    fsm.Deinit(this);
}

// Undoes TakeHook, both on Exit and when another hook message arrives while a boomerang is held.
// Each reference is tested first, so calling it with nothing held is harmless.
void ZuRuzezidirState::LetGo() {
    QEProp* hook = pHook.Get();
    if (hook && gHeroHooks.SetFree) {
        gHeroHooks.SetFree(hook, true);
    }
    pHook.Clear();
    if (pBoomerang) {
        pBoomerang->Unhook();
    }
    pBoomerang = nullptr;
}

void ZuRuzezidirState::Update() { fsm.Update(this); }

void ZuRuzezidirState::Transition() {
    Zu* zu = pZu;
    ProjectVelMsg jumpOff;
    // Jumping off carries 1.5 times the horizontal velocity, and half the vertical plus 600. A
    // velocity of (200, -400, 0) becomes (300, 400, 0), so a jump on the way down still lifts him.
    QEVector3 v = zu->velocity * 1.5f;
    v.y = 0.5f * zu->velocity.y + 600.0f;
    jumpOff.Init(v);
    const int sub = fsm.GetState();
    QEProp* hook = pHook.Get();
    // A hook whose chunk went (or none taken) holds nothing up.
    if (zu->TryChangeState(!hook, Zu::STATE_FALL, nullptr, false)) {
        return;
    }
    // The ray is cast about ten times a second, and bRopeBlocked keeps the last answer in between.
    // Hitting the hook itself does not count as an obstruction.
    if (sub == SUB_SWING && hook && gb.gameTime > lineCheckTime) {
        QECollisionResult hit;
        const bool bHit = QECollision_RayCollide(zu->GetCollideCentre(), hook->GetPos(), &hit, QECOLLISION_MODE_ALL,
                                                 kIgnoredMaterials);
        bRopeBlocked = bHit && hit.GetProp() != hook;
        lineCheckTime = gb.gameTime + kLineCheckPeriod;
    }
    if (sub == SUB_WARP) {
        // The reel-in ends at a rope length of 170, just before the shortest rope. A warp returns
        // here, so neither a jump press nor a blocked line interrupts it.
        zu->TryChangeState(ropeLength <= MIN_ROPE_LENGTH + 20.0f, Zu::STATE_FALL, nullptr, false);
        return;
    }
    PXInput* in = zu->GetInput();
    if (zu->TryChangeState(bRopeBlocked != 0, Zu::STATE_FALL, nullptr, false)) {
        return;
    }
    zu->TryChangeState(in && in->WasPressed(ZU_JUMP), Zu::STATE_JUMP, &jumpOff, false);
}

void ZuRuzezidirState::Message(QEMessage* msg) {
    switch (msg->id) {
    case ToRuzezidirMessage::kId:
        TakeHook(static_cast<ToRuzezidirMessage*>(msg)->pBoomerang);
        return;
    case HurtMessage::ID:
    case HurtMessage::ID_PUSH:
        // Hurt messages end here without reaching the base state. Their one effect is to unhook a
        // boomerang whose lashStage is 1, and an invincible hero is spared that.
        if (!pZu->IsInvincible() && pBoomerang && pBoomerang->lashStage == 1) {
            pBoomerang->Unhook();
        }
        return;
    default:
        ZuState::Message(msg);
    }
}

void ZuRuzezidirState::TakeHook(Boomerang* boomerang) {
    Zu* zu = pZu;
    // An earlier hook is released first, even if the new boomerang turns out to have none.
    if (pBoomerang) {
        LetGo();
    }
    QEProp* hook = boomerang ? boomerang->pHook.Get() : nullptr;
    if (!hook) {
        return; // nothing to hang from: the next transition drops the hero
    }
    pBoomerang = boomerang;
    pHook.Set(hook);
    if (gHeroHooks.SetFree) {
        gHeroHooks.SetFree(hook, false);
    }
    const QEVector3 hookPos = hook->GetPos();
    zu->bodyRotation.YawTowards(hookPos - zu->GetCollideCentre(), kTurnAtOnce);
    const bool bRight = boomerang->GetSide() == 1;
    QEAnimScript* script = zu->GetAnimScript(Zu::ANIM_SCRIPT_WHOLE_BODY);
    // The swing animation supplies just its frame range, which Pose steps through by hand; the
    // idle animation is the one set playing. Without a script or animation both frames stay 0.
    QEAnim* swing = zu->GetQEAnim(bRight ? ANIM_SWING_RIGHT : ANIM_SWING_LEFT);
    short start = 0, end = 0;
    if (script && swing) {
        script->GetStartAndEnd(swing, &start, &end);
    }
    swingStartFrame = start;
    swingEndFrame = end;
    zu->SetAnim(bRight ? ANIM_SWING_RIGHT_IDLE : ANIM_SWING_LEFT_IDLE, 0.0f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    if (fsm.GetState() == SUB_WARP) {
        // Measured from GetPos, as in WarpUpdate, so the reel-in starts from where the hero is and
        // does not begin with a jump.
        ropeLength = (zu->GetPos() - hookPos).Magnitude();
        return;
    }
    // The rope stops short of the floor (or the water) under the hook.
    ropeLength = STANDARD_ROPE_LENGTH;
    const QEVector3 from = hookPos - QEVector(0.0f, kFloorRayStart, 0.0f);
    const QEVector3 to = hookPos - QEVector(0.0f, kFloorRayEnd, 0.0f);
    QECollisionResult hit;
    QEVector3 floor = QECollision_RayCollide(from, to, &hit, QECOLLISION_MODE_ALL, 0) ? hit.pos : to;
    float surface = 0.0f;
    if (PXWaterVolume::IsWithin(floor, &surface, nullptr)) {
        floor.y = surface;
    }
    // With the hook at height 1000 and the floor at 650 the limit is 1000 - 650 - 80 = 270, which
    // shortens the standard 400. If the ray finds nothing, its end 800 below stands in for the
    // floor and the limit is 720, unless water lies there. The minimum of 150 wins over a lower
    // limit.
    maxRopeLength = hookPos.y - floor.y - kFloorClearance;
    ropeLength = fmaxf(fminf(ropeLength, maxRopeLength), MIN_ROPE_LENGTH);
    prevRopeLength = ropeLength;
}

float ZuRuzezidirState::GetTimedInputY() {
    PXInput* in = pZu->GetInput();
    const float y = in ? in->leftStickY : 0.0f;
    if (y * lastStickY <= 0.0f) {
        pushTimer = 2.0f;
    } else {
        pushTimer = fmaxf(pushTimer - gUpdateTimeDelta, 0.0f);
    }
    lastStickY = y;
    return y * Clamp(0.0f, pushTimer, 1.0f);
}

void ZuRuzezidirState::Pose(float phase, float amplitude) {
    Zu* zu = pZu;
    // The ordinary animation is updated first, so that the swing frame is blended over it.
    zu->UpdateAnimation();
    Animation* animation = zu->pModel ? zu->pModel->GetAnimation() : nullptr;
    if (animation) {
        // A phase from -pi to pi covers the whole range: with frames 10 to 50, phase 0 shows frame
        // 30. The blend is full from an amplitude of about 0.77 (1 / 1.3).
        const float frame = swingStartFrame + (0.5f + phase / kTwoPi) * (swingEndFrame - swingStartFrame);
        animation->Tween(frame, Clamp(0.0f, amplitude * SWING_ANIMATION_AMOUNT, 1.0f));
    }
}

// ------------------------------------------------------------------ swing

void ZuRuzezidirState::SwingEnter() {
    ZuAir_Camera(pZu, MSG_GC2_SMOOTH_BEHIND_HERO_ON);
    ZuAir_Camera(pZu, MSG_GC2_CONTROL_AXIS_Y_ON);
    ZuAir_Camera(pZu, MSG_GC2_STEEP_PITCH_ON);
    pushTimer = 3.0f;
    lastStickY = 0.0f;
}

void ZuRuzezidirState::SwingExit() {
    pZu->bLookAtTargets = 1;
    ZuAir_Camera(pZu, MSG_GC2_SMOOTH_BEHIND_HERO_OFF);
    ZuAir_Camera(pZu, MSG_GC2_CONTROL_AXIS_Y_OFF);
    ZuAir_Camera(pZu, MSG_GC2_STEEP_PITCH_OFF);
}

// Works in the hero's own axes, where d points from him to the hook. The push lies at right angles
// to the rope when there is no sideways offset, so it drives the swing without stretching the
// rope. At length 400 a full stick gives 2.25 * 800 / 2 = 900, a third of gravity.
void ZuRuzezidirState::SwingUpdate() {
    Zu* zu = pZu;
    QEProp* hook = pHook.Get();
    if (!hook || !pBoomerang || !zu->pLocalToWorld) {
        return;
    }
    const float dt = gUpdateTimeDelta;
    const Matrix* m = zu->pLocalToWorld;
    const QEVector3 hookPos = hook->GetPos();
    const QEVector3 centre = zu->GetCollideCentre();
    const QEVector3 d = Local(m, hookPos - centre);
    QEVector3 v = Local(m, zu->velocity);
    PXInput* in = zu->GetInput();
    const float stickX = in ? in->leftStickX : 0.0f;
    const float stickY = in ? in->leftStickY : 0.0f;

    const bool bClimbing = bAscendDescend && Held(in, ZU_ACTION);
    if (bClimbing) {
        // Stick up shortens the rope and stick down lengthens it, by 200 units a second at full
        // deflection.
        ropeLength = Clamp(MIN_ROPE_LENGTH, ropeLength - dt * CLIMB_SPEED * stickY, maxRopeLength);
        lookTarget = centre + zu->GetDir() * 200.0f;
        if (stickY != 0.0f) {
            lookTarget.y += 300.0f * stickY;
        }
        zu->headLookAt.Update(&lookTarget);
        zu->bLookAtTargets = stickY != 0.0f ? 0 : 1;
    } else {
        zu->bLookAtTargets = 1;
    }
    pBoomerang->SetRopeAdjusted(ropeLength != prevRopeLength);
    prevRopeLength = ropeLength;

    const float L = d.Magnitude();
    // A hero exactly at the hook has no rope direction, and the divisions by length need one.
    if (L <= 0.0f) {
        return;
    }
    // The push is the frame's: its timer runs once a frame.
    const float push = bClimbing ? 0.0f : GetTimedInputY() * SWING_STRENGTH;
    // The rope is a stiff spring (omega 15): one step over a long frame
    // diverges, so the force is integrated in sub-steps on the local hang
    // offset and velocity (one step at 60 and 50 Hz, the plain step).
    int steps = (int)std::ceil(dt / kMaxSwingStep - 1e-4f);
    // A dt of 0 gives 0 steps, which would divide by zero below. Frames of 1/60 s and 0.02 s take
    // one step, 1/30 s takes two and 0.1 s takes five; the small subtraction keeps rounding from
    // adding another.
    steps = steps < 1 ? 1 : steps;
    const float h = dt / (float)steps;
    QEVector3 hang = d;
    for (int i = 0; i < steps; i++) {
        const float len = hang.Magnitude();
        if (len <= 0.0f) {
            break;
        }
        // A stiff, critically damped spring pulling along the rope only,
        // air drag, and gravity.
        const QEVector3 n = hang * (1.0f / len);
        // The spring works both ways: closer than ropeLength it pushes the hero out, so the rope
        // behaves like a springy rod and does not go slack.
        QEVector3 F = n * (ROPE_STRENGTH * ROPE_STRENGTH * (len - ropeLength) + 2.0f * ROPE_STRENGTH * -v.Dot(n)) -
                      v * AIR_RESISTANCE - QEVector(0.0f, kGravity, 0.0f);
        // The push swings the hero in its forward-vertical plane.
        F += QEVector(n.x, n.z, -n.y) * (push * (400.0f + len) * 0.5f);
        // Velocity is advanced first and the offset then uses the new value; the other order would
        // make the stiff spring less stable.
        v += F * h;
        // The hook stays: the hang point's move shortens the offset.
        hang -= v * h;
    }
    lastSwingSteps = steps;

    // The time scale of a pendulum of this length, about 0.385 s at 400. It turns speed into an
    // equivalent offset, so amplitude stays roughly steady through a swing, whether the hero is at
    // the bottom or at the turning point.
    const float T = sqrtf(L / kGravity);
    const float amplitude = sqrtf(d.z * d.z + (v.z * T) * (v.z * T)) / ((400.0f + L) * 0.5f);

    // Turning about the rope; a wide swing turns slower. The hang point
    // moves with the turned frame.
    const float yaw = zu->GetYaw();
    // At rest a full stick turns 2 radians a second; at an amplitude of 0.5 it turns 1.
    const float turn = -dt * stickX * ROTATE_SPEED / (2.0f * amplitude + 1.0f);
    zu->bodyRotation.YawTowards(yaw + turn, kTurnAtOnce);
    const QEVector3 velocity = TurnYaw(World(m, v), turn);
    // The movement step moves the hero by its velocity over the frame; the
    // rest of what the sub-steps moved it (none for a single step) and the
    // turn are a displacement.
    const QEVector3 moved = TurnYaw(World(m, d - hang), turn);
    // The first three terms shift the hero's centre around the hook by the turn, and come to zero
    // when turn is 0.
    zu->SetDeltaPos(hookPos - TurnYaw(World(m, d), turn) - centre + moved - velocity * dt);
    zu->SetDesiredVelocity(velocity, kAtOnce);

    Pose(atan2f(v.z * T, d.z), amplitude);
}

// ------------------------------------------------------------------ warp

void ZuRuzezidirState::WarpEnter() {
    // Stands in until TakeHook measures the real distance to the hook.
    ropeLength = MIN_ROPE_LENGTH;
    SwingEnter();
}

void ZuRuzezidirState::WarpExit() { SwingExit(); }

void ZuRuzezidirState::WarpUpdate() {
    Zu* zu = pZu;
    QEProp* hook = pHook.Get();
    if (!hook || !pBoomerang || !zu->pLocalToWorld) {
        return;
    }
    const float dt = gUpdateTimeDelta;
    ropeLength = Clamp(MIN_ROPE_LENGTH, ropeLength - WARP_SPEED * dt, maxRopeLength);
    const Matrix* m = zu->pLocalToWorld;
    const QEVector3 hookPos = hook->GetPos();
    const QEVector3 d = Local(m, hookPos - zu->GetCollideCentre());
    const QEVector3 v = Local(m, zu->velocity);
    pBoomerang->SetRopeAdjusted(ropeLength != prevRopeLength);
    prevRopeLength = ropeLength;
    const float L = d.Magnitude();
    const float T = sqrtf(L / kGravity);
    const float amplitude = sqrtf(d.z * d.z + (v.z * T) * (v.z * T)) / ((400.0f + L) * 0.5f);
    // Reeled in along the line to the hook, stopped by walls as any move.
    QEVector3 away = zu->GetPos() - hookPos;
    const float len = away.Magnitude();
    // With the hero exactly at the hook there is no direction to keep, so straight down is used.
    away = len > 0.0f ? away * (1.0f / len) : QEVector(0.0f, -1.0f, 0.0f);
    // The displacement does all the moving here, since the desired velocity stays at the zero
    // Enter set. From 400 units away the rope reaches 170 in 0.23 s.
    zu->SetDeltaPos(hookPos + away * ropeLength - zu->GetPos());
    Pose(atan2f(v.z * T, d.z), amplitude);
}
