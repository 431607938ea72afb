/*
 * Runs ledges and climbable walls: grabbing, hanging, climbing, pulling up and leaping or dropping
 * off. Enter stores where the ledge is and which way the wall faces and picks the first sub-state;
 * each sub-state's update steers the hero and then runs its own transition test. They share
 * ledgePos and wallNormal, which Message moves along with a platform and the wall probes refresh
 * during a climb. A sub-state marks that it has finished, and Transition turns that into Idle or
 * Fall. Gravity is off from Enter until the closing jump or push-off gives it back.
 */
#include "game/hero/states/ZuClimbState.h"

#include <cmath>

#include "engine/collision/QECollision.h"
#include "engine/core/math/QEMatrix.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "framework/PXWaterVolume.h"
#include "game/actors/PlatformObject.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/ZuCollisionObject.h"
#include "game/hero/ZuUtils.h"
#include "game/hero/states/ZuAirTools.h"

const float ZuClimbState::kMaxPullSpeed = 600.0f;

namespace {

enum {
    ANIM_LEDGE_GRAB = 90, ANIM_LEDGE_GRAB_IDLE, ANIM_LEDGE_PULL_UP, ANIM_LEDGE_PULL_UP_JUMP, ANIM_CLIMB_IDLE,
    ANIM_CLIMB_LEFT, ANIM_CLIMB_RIGHT, ANIM_CLIMB_UP, ANIM_CLIMB_DOWN, ANIM_CLIMB_STEP_DOWN, ANIM_CLIMB_LEDGE_GRAB,
    ANIM_CLIMB_PULL_UP, ANIM_CLIMB_WALL_JUMP, ANIM_CLIMB_WALL_JUMP_180
};
const int kLaunchEvent = 27;
const int kFallWallJumpMsg = 412;
const float kAtOnce = 540000.0f;
const float kHorizAccel = 3800.0f;
const float kClimbAccel = 2900.0f;
const float kGravity = 2700.0f;
const u32 kClimbable = 0x100000;
const u32 kNotATop = 0x100003;
const int kSideRayFlags = 0x200;
const float kSweep = 150.0f;
const float kProbeReach = 80.0f;
const float kHangBack = 44.0f;
const float kWaterOverHang = 80.0f;
const u32 kEnterCleared = ZU_ABILITY_THROW | 0x10 | ZU_ABILITY_FIRST_PERSON | ZU_ABILITY_PLATFORMS;
const u32 kClimbCleared = ZU_ABILITY_PUSH_OUT | ZU_ABILITY_EDGE_DETECT;

QEVector3 Up(float h) { return QEVector(0.0f, h, 0.0f); }
QEVector3 Forward(Zu* zu) { return *zu->pLocalToWorld->ZAxis3() * -1.0f; }
float HeroHeight(Zu* zu) { return 0.98f * 2.0f * zu->GetCollideRadius(); }

// The stick axis shaped for climbing: a dead zone of 0.1, then 0.3 to 1.
float Shape(float s) {
    // Just past the dead zone the result is already about 0.37, so the slowest climb is more than
    // a third of full speed; 0.5 gives 0.65.
    if (s > 0.1f) {
        return 0.7f * s + 0.3f;
    }
    return s < -0.1f ? 0.7f * s - 0.3f : 0.0f;
}

bool Climbable(bool hit, const QECollisionResult& r) { return hit && (r.collisionFlags & kClimbable); }

} // namespace

ImmediateFSM<ZuClimbState>::State ZuClimbState::states[NUM_SUBS] = {
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    {&ZuClimbState::GrabEnter, &ZuClimbState::GrabExit, &ZuClimbState::GrabUpdate, nullptr},
    {&ZuClimbState::HangEnter, &ZuClimbState::HangExit, &ZuClimbState::HangUpdate, nullptr},
    {&ZuClimbState::PullEnter, &ZuClimbState::PullExit, &ZuClimbState::PullUpdate, nullptr},
    {&ZuClimbState::JumpEnter, &ZuClimbState::JumpExit, &ZuClimbState::JumpUpdate, nullptr},
    {&ZuClimbState::ClimbEnter, &ZuClimbState::ClimbExit, &ZuClimbState::ClimbUpdate, nullptr},
    {&ZuClimbState::StepDownEnter, &ZuClimbState::StepDownExit, &ZuClimbState::StepDownUpdate, nullptr},
    {&ZuClimbState::PushOffEnter, &ZuClimbState::PushOffExit, &ZuClimbState::PushOffUpdate, nullptr},
    {&ZuClimbState::JumpOffEnter, &ZuClimbState::JumpOffExit, &ZuClimbState::JumpOffUpdate, nullptr},
};

void ZuClimbState::Init(Zu* zu) {
    ZuState::Init(zu);
    fsm = ImmediateFSM<ZuClimbState>();
    ledgePos = QEVector(0.0f, 0.0f, 0.0f);
    wallNormal = QEVector(0.0f, 0.0f, 0.0f);
    bFromClimb = bAtTop = bTopLedge = bIgnoreDown = bPushBackOnExit = 0;
    bOnMobilePlatform = bPullLaunched = 0;
    pullSpeedTimer = pullDelayTimer = 0.0f;
    lastSubState = SUB_NONE;
}

void ZuClimbState::Enter(QEMessage* msg) {
    Zu* zu = pZu;
    ZuClimbMessage* climb = msg_cast<ZuClimbMessage>(msg);
    bFromClimb = bAtTop = bTopLedge = 0;
    zu->gravity = 0.0f;
    zu->abilities &= ~kEnterCleared;
    QEProp* prop = climb ? climb->pProp : nullptr;
    zu->PlatformDetach();
    zu->PlatformAttach(prop, nullptr);
    // Kept apart from the handle: once a moving platform's handle stops resolving, this flag tells
    // a lost platform from never having had one.
    bOnMobilePlatform = prop && prop->pDescriptor && gHeroBody.MobilePlatformIsDescriptor &&
                        gHeroBody.MobilePlatformIsDescriptor(prop->pDescriptor);
    ledgePos = climb ? QEVector(climb->pos.x, climb->pos.y, climb->pos.z) : zu->GetPos();
    // The normal points from the wall to the hero, so without a message the reverse of his facing
    // stands in for it.
    wallNormal = climb ? QEVector(climb->normal.x, climb->normal.y, climb->normal.z) : -Forward(zu);
    bPullLaunched = 0;
    // Must be set before the machine starts, because ClimbEnter takes SUB_NONE as the sign of a
    // fresh climb.
    lastSubState = SUB_NONE;
    fsm.Init(states, climb && climb->bLedge ? SUB_GRAB : SUB_CLIMB, this);
    ZuAir_Camera(zu, MSG_GC2_STEEP_PITCH_ON);
    zu->SetDesiredVelocity(zu->velocity * 0.5f, kAtOnce);
}

void ZuClimbState::Exit() {
    Zu* zu = pZu;
    ZuAir_Camera(zu, MSG_GC2_STEEP_PITCH_OFF);
    zu->PlatformDetach();
    fsm.Deinit(this);
    // Set when the climb ran off the wall. The +Z axis is behind him, so he is pushed clear; the
    // flag is cleared below so that the next climb does not inherit it.
    if (bPushBackOnExit) {
        zu->SetDesiredVelocity(*zu->pLocalToWorld->ZAxis3() * 450.0f, kAtOnce);
    }
    bPushBackOnExit = 0;
}

void ZuClimbState::Update() {
    // He is turned to face the wall in every sub-state, the wall jump included, so JumpOffUpdate
    // moves along wallNormal and not along his facing.
    pZu->bodyRotation.YawTowards(wallNormal * -1.0f, 10.0f);
    fsm.Update(this);
}

void ZuClimbState::Transition() {
    Zu* zu = pZu;
    zu->bLowJump = 1;
    CollisionInfoRequest request;
    QEProp* platform = zu->pPlatform.Get();
    if (platform) {
        platform->Message(&request);
    }
    // A platform counts as lost when it answers that its collision is off, or when a moving one is
    // gone; no platform and no answer is not a loss. Here only a hanging hero acts on it, and only
    // if no climbable wall is ahead.
    const bool lost = (request.pReply && !request.pReply->enabled) || (bOnMobilePlatform && !platform);
    const int sub = fsm.GetState();
    QEMessage wallJump = ZuAir_StateMsg(kFallWallJumpMsg);
    // The floor case must come before the plain finished case, or a finish on the floor would be
    // offered to Fall first.
    if (zu->TryChangeState(sub == SUB_FINISHED && zu->OnFloor(), Zu::STATE_IDLE, nullptr, false) ||
        zu->TryChangeState(sub == SUB_FINISHED_WALL_JUMP, Zu::STATE_FALL, &wallJump, false) ||
        zu->TryChangeState(sub == SUB_FINISHED, Zu::STATE_FALL, nullptr, false) ||
        zu->TryChangeState(sub == SUB_HANG && lost && !CheckForClimbWall(), Zu::STATE_FALL, nullptr, false)) {
        return;
    }
    AirToWaterClimbTransition();
}

bool ZuClimbState::AirToWaterClimbTransition() {
    // A pull-up is not broken off by water, even when it starts close to the surface.
    return fsm.GetState() != SUB_PULL && pZu->AirToWaterTransition();
}

void ZuClimbState::Message(QEMessage* msg) {
    switch (msg->id) {
    case MSG_PLATFORM_MOVE: {
        PlatformMoveMsg* m = static_cast<PlatformMoveMsg*>(msg);
        if (m->pOldInverse && m->pNewMatrix) {
            // Into the platform's old local space, then out through its new matrix. If the
            // platform moves by 10 along x, a ledge at x 100 becomes 110; a turn carries it round
            // the platform's origin.
            ledgePos = ApplyMatrix(ApplyMatrix(ledgePos, m->pOldInverse), m->pNewMatrix);
        }
        if (m->pAngleChange) {
            // Only the yaw change is applied, so the normal keeps its tilt when the platform
            // pitches or rolls.
            wallNormal = PXMath_RotateVectorByYaw(wallNormal, m->pAngleChange->y);
        }
        break;
    }
    case MSG_PLATFORM_DETACH:
        if (fsm.GetState() != SUB_FINISHED) {
            To(SUB_FINISHED);
        }
        break;
    case MSG_PLAY_STARTS:
        ledgePos = pZu->GetPos() + Up(HeroHeight(pZu)) + Forward(pZu) * kHangBack;
        break;
    default:
        break;
    }
    ZuState::Message(msg);
}

QEVector3 ZuClimbState::GetDesiredZuPos() {
    // With a radius of 50 his height is 98, so for a ledge at height 500 he belongs at 500 - 98 -
    // 13 = 389, and 44 back from the edge.
    return ledgePos - Up(HeroHeight(pZu) + 13.0f) - Forward(pZu) * kHangBack;
}

bool ZuClimbState::LedgePresent() {
    if (pZu->pPlatform.Get()) {
        return true;
    }
    // Both rays end 3 units inside the wall and 20 below the edge, one from just above the ledge
    // and one from the hero's centre; a hit by either counts.
    const QEVector3 end = ledgePos - wallNormal * 3.0f - Up(20.0f);
    return QECollision_RayCollide(ledgePos + Up(10.0f), end, nullptr, QECOLLISION_MODE_ALL, 0) ||
           QECollision_RayCollide(pZu->GetCollideCentre(), end, nullptr, QECOLLISION_MODE_ALL, 0);
}

bool ZuClimbState::CheckForClimbWall() {
    const QEVector3 c = pZu->GetCollideCentre();
    const float r = pZu->GetCollideRadius();
    QECollisionResult hit;
    hit.Init();
    const bool any = QECollision_SweepSphereCollide(c, c + Forward(pZu) * (2.0f * r), r, &hit, QECOLLISION_MODE_ALL, 0);
    return Climbable(any, hit);
}

bool ZuClimbState::CheckForTop() {
    Zu* zu = pZu;
    const QEVector3 f = Forward(zu);
    const QEVector3 p = zu->GetPos();
    const float r = zu->GetCollideRadius();
    const float h = HeroHeight(zu);
    // With a radius of 50 this point is 80 ahead and 138 up. The floor under it is a top when the
    // way above the edge is clear, the floor is not climbable, and it lies less than 10 below the
    // point, so between 128 and 138 above his position.
    const QEVector3 t = p + f * (r + 30.0f) + Up(h + 40.0f);
    QECollisionResult a, b;
    a.Init();
    b.Init();
    const bool aHit = QECollision_SweepSphereCollide(p + Up(h + 20.0f), p + f * (r + 40.0f) + Up(h + 60.0f), 5.0f,
                                                     &a, QECOLLISION_MODE_ALL, 0);
    const bool bHit =
        QECollision_SweepSphereCollide(t + Up(20.0f), t - Up(20.0f), 5.0f, &b, QECOLLISION_MODE_ALL, 0);
    const bool top = !aHit && bHit && !(b.collisionFlags & kNotATop) && b.pos.y < t.y && b.pos.y > t.y - 10.0f;
    if (top) {
        ledgePos = b.pos;
    }
    // ClimbTransition calls this last, so ClimbUpdate and the edge test read these flags one frame
    // later. bAtTop means the wall ended with no floor found; bTopLedge means a floor was found
    // with the way to it clear, even if it is no valid top.
    bAtTop = !bHit && (!aHit || !(a.collisionFlags & kClimbable));
    bTopLedge = bHit && !aHit;
    return top;
}

// Nudges the hero by 50 along X towards the probe still on the wall. With the stick centred the
// leading probe is the +X one: if it alone hits, the push is +X, and if the trailing one alone
// hits, -X. When he moves sideways and only the trailing probe hits, nothing is added.
void ZuClimbState::AdjustPosition(QEVector3* velocity, float side, bool trailingOnWall) {
    const QEVector3 x = *pZu->pLocalToWorld->XAxis3() * 50.0f;
    if (side >= 0.0f && !trailingOnWall) {
        *velocity = *velocity + x;
    } else if ((side == 0.0f && trailingOnWall) || (side < 0.0f && !trailingOnWall)) {
        *velocity = *velocity - x;
    }
}

void ZuClimbState::CheckForEdgeOfClimbWall(QEVector3* velocity, float side, float v, bool* onWall) {
    Zu* zu = pZu;
    const QEVector3 c = zu->GetCollideCentre();
    const float r = zu->GetCollideRadius();
    const QEVector3 f = Forward(zu);
    const float dt = gUpdateTimeDelta;
    QECollisionResult sweep;
    sweep.Init();
    const bool hit = QECollision_SweepSphereCollide(c, c + f * kSweep + *velocity, r, &sweep, QECOLLISION_MODE_ALL, 0);
    *onWall = *onWall || Climbable(hit, sweep);
    // The bottom of the wall: only a hit gives a point to compare.
    if (hit && sweep.pos.y > c.y + 15.0f && v < 0.0f) {
        bPushBackOnExit = 1;
        *onWall = false;
        return;
    }
    if (*onWall) {
        wallNormal = sweep.normal;
        // dist is a share of the sweep, less a margin of 0.05. With 0.15 he is moved 15 towards
        // the wall; 0.08 would give 4.5, under the limit of 5, so small gaps are left alone.
        const float d = sweep.dist - 0.05f > 0.0f ? sweep.dist - 0.05f : 0.0f;
        if (kSweep * d > 5.0f) {
            zu->SetDeltaPos(wallNormal * (-kSweep * d));
        }
    }
    const Matrix* m = zu->pLocalToWorld;
    const float height = HeroHeight(zu) - 10.0f;
    // Two probes stand 20 to each side, 10 below his height. The leading one is on the side he
    // moves to and follows this frame's step, so the edge is found before he slides past it; the
    // trailing one looks straight in.
    const QEVector3 a1 = ApplyMatrix(QEVector(20.0f, height, 0.0f), m);
    const QEVector3 a2 = ApplyMatrix(QEVector(-20.0f, height, 0.0f), m);
    const QEVector3 lead = side < 0.0f ? a2 : a1;
    const QEVector3 trail = side < 0.0f ? a1 : a2;
    const QEVector3 step =
        QEVector(velocity->x * dt, 0.0f, velocity->z * dt) + *m->XAxis3() * (side * 30.0f) + f * kProbeReach;
    QECollisionResult r1, r2;
    r1.Init();
    r2.Init();
    const bool leadOnWall = Climbable(QECollision_RayCollide(lead, lead + step, &r1, QECOLLISION_MODE_ALL, kSideRayFlags), r1);
    if (!leadOnWall) {
        *velocity = NProjection(*velocity, *m->YAxis3());
    }
    const bool trailOnWall =
        Climbable(QECollision_RayCollide(trail, trail + f * kProbeReach, &r2, QECOLLISION_MODE_ALL, kSideRayFlags), r2);
    if (trailOnWall) {
        if (!leadOnWall) {
            AdjustPosition(velocity, side, true);
        }
    } else if (!leadOnWall) {
        // Near the top both probes can pass over the wall, so missing twice ends the climb only
        // when no top was noted last frame and no pull-up is building up.
        if (!bAtTop && !bTopLedge && !(zu->climbWallTime > 0.0f)) {
            *onWall = false;
            bPushBackOnExit = 1;
        }
    } else {
        AdjustPosition(velocity, side, false);
    }
}

void ZuClimbState::SetClimbAnim(bool fromUpdate, float h, float v) {
    Zu* zu = pZu;
    if (ZuAir_Stick(zu) == 0.0f && std::fabs(zu->shockWaveHeight) <= 0.1f) {
        zu->SetAnim(ANIM_CLIMB_IDLE, 0.1f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
        ZuAir_Camera(zu, MSG_GC2_CONTROL_AXIS_Y_ON);
        return;
    }
    int anim = ANIM_CLIMB_UP;
    if (v > 0.4f) {
        anim = ANIM_CLIMB_UP;
    } else if (v < -0.4f) {
        anim = ANIM_CLIMB_DOWN;
    } else if (h > 0.4f) {
        anim = ANIM_CLIMB_RIGHT;
    } else if (h < -0.4f) {
        anim = ANIM_CLIMB_LEFT;
    }
    zu->SetAnim(anim, 0.1f, Zu::ANIM_SCRIPT_WHOLE_BODY, fromUpdate ? 1 : 0);
    ZuAir_Camera(zu, MSG_GC2_CONTROL_AXIS_Y_OFF);
}

// ------------------------------------------------------------ sub-states

void ZuClimbState::HoldAtLedge() {
    const float dt = gUpdateTimeDelta;
    // The velocity below covers the whole gap in one frame: 3 units at a step of 1/60 gives 180. A
    // zero step would divide by zero, so it leaves the velocity as it was.
    if (dt > 0.0f) {
        pZu->SetDesiredVelocity((GetDesiredZuPos() - pZu->GetPos()) * (1.0f / dt), kAtOnce);
    }
}

void ZuClimbState::GrabEnter() {
    pZu->SetAnim(bFromClimb ? ANIM_CLIMB_LEDGE_GRAB : ANIM_LEDGE_GRAB, 0.0f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    bFromClimb = 0;
}
void ZuClimbState::GrabExit() { lastSubState = fsm.GetState(); }
void ZuClimbState::GrabUpdate() {
    HoldAtLedge();
    GrabTransition();
}
void ZuClimbState::GrabTransition() {
    if (pZu->IsAnimFinished(Zu::ANIM_SCRIPT_WHOLE_BODY)) {
        To(SUB_HANG);
    } else if ((bOnMobilePlatform && !pZu->pPlatform.Get()) || !LedgePresent()) {
        To(SUB_PUSH_OFF);
    }
}

void ZuClimbState::HangEnter() {
    bFromClimb = 0;
    pZu->SetAnim(ANIM_LEDGE_GRAB_IDLE, 0.0f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    ZuAir_Camera(pZu, MSG_GC2_CONTROL_AXIS_Y_ON);
}
void ZuClimbState::HangExit() {
    lastSubState = fsm.GetState();
    ZuAir_Camera(pZu, MSG_GC2_CONTROL_AXIS_Y_OFF);
}
void ZuClimbState::HangUpdate() {
    if (pZu->pPlatform.Get()) {
        pZu->SetDesiredVelocity(QEVector(0.0f, 0.0f, 0.0f), kAtOnce);
        // ledgePos already follows the platform through Message, so he is placed on it outright
        // instead of chasing it by velocity.
        pZu->SetPos(GetDesiredZuPos());
    } else {
        HoldAtLedge();
    }
    HangTransition();
}
void ZuClimbState::HangTransition() {
    Zu* zu = pZu;
    const bool present = LedgePresent();
    const float stick = ZuAir_Stick(zu);
    // The normal points away from the wall, so despite the name a negative value is a push towards
    // it and a positive one a pull away.
    const float toWall = stick != 0.0f ? zu->GetJoyDir().Dot(wallNormal) : 0.0f;
    float surface = 0.0f;
    const bool deepWater =
        PXWaterVolume::IsWithin(zu->GetPos(), &surface, nullptr) && surface - zu->GetPos().y > kWaterOverHang;
    bool enemyWall = false;
    for (int i = 0; zu->pCollisionObject && i < zu->pCollisionObject->wall.count; i++) {
        const QECollisionResult& w = zu->pCollisionObject->wall.results[i];
        QEProp* prop = w.info ? w.info->prop : nullptr;
        enemyWall = enemyWall || (prop && prop->pDescriptor && (prop->pDescriptor->searchMask & PROP_Enemy));
    }
    // The order decides: a pull-up wins over water, enemies and a vanished ledge. Pulling away at
    // any strength climbs if a climbable wall is ahead; otherwise it lets go only beyond half
    // stick.
    if (ZuAir_Pressed(zu, ZU_JUMP) || toWall < 0.0f) {
        To(SUB_PULL);
    } else if (toWall > 0.0f && CheckForClimbWall()) {
        To(SUB_CLIMB);
    } else if ((toWall > 0.0f && stick > 0.5f) || zu->OnFloor() || deepWater ||
               (bOnMobilePlatform && !zu->pPlatform.Get()) || !present || enemyWall) {
        To(SUB_PUSH_OFF);
    }
}

void ZuClimbState::PullEnter() {
    // ClimbEnter sets bFromClimb and HangEnter clears it, so the clip fits where the pull began.
    pZu->SetAnim(bFromClimb ? ANIM_CLIMB_PULL_UP : ANIM_LEDGE_PULL_UP, 0.0f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    bPullLaunched = 0;
    pullSpeedTimer = 1.0f;
    pullDelayTimer = 0.0f;
}
void ZuClimbState::PullExit() {
    lastSubState = fsm.GetState();
    bPullLaunched = 0;
}
void ZuClimbState::PullUpdate() {
    Zu* zu = pZu;
    const float dt = gUpdateTimeDelta;
    QEAnimScript* script = zu->GetAnimScript(Zu::ANIM_SCRIPT_WHOLE_BODY);
    // The clip's event decides the launch. He is then sent up at 600, and the forward speed waits
    // another 0.1 so that he gains height before moving in over the edge.
    if (script && script->CheckEvent(kLaunchEvent)) {
        zu->SetDesiredVelocityVectical(600.0f, kAtOnce);
        bPullLaunched = 1;
        pullSpeedTimer = 1.0f;
        pullDelayTimer = 0.1f;
    }
    if (bPullLaunched) {
        pullSpeedTimer -= dt;
        const float speed = PullSpeed(pullSpeedTimer);
        pullDelayTimer -= dt;
        if (pullDelayTimer <= 0.0f) {
            zu->SetDesiredVelocityHoriz(zu->GetDir() * speed, kHorizAccel);
        }
    }
    PullTransition();
}
float ZuClimbState::PullSpeed(float timer) {
    // Gives 250 at timer 1, 500 at 0.5, is held at 600 from about 0.42 down, and is 250 again once
    // the timer has run out; the test also avoids dividing by zero.
    const float speed = timer > 0.0f ? 250.0f / timer : 250.0f;
    return speed < kMaxPullSpeed ? speed : kMaxPullSpeed;
}

void ZuClimbState::PullTransition() {
    if (pZu->IsAnimFinished(Zu::ANIM_SCRIPT_WHOLE_BODY)) {
        To(SUB_JUMP);
    }
}

void ZuClimbState::JumpEnter() {
    pZu->SetAnim(ANIM_LEDGE_PULL_UP_JUMP, 0.05f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    pZu->SetDesiredVelocityVectical(260.0f, kAtOnce);
    pZu->gravity = kGravity;
}
void ZuClimbState::JumpExit() { lastSubState = fsm.GetState(); }
void ZuClimbState::JumpUpdate() {
    pZu->SetDesiredVelocityHoriz(Forward(pZu) * 280.0f, kHorizAccel);
    JumpTransition();
}
void ZuClimbState::JumpTransition() {
    if (pZu->OnFloor() || pZu->velocity.y < 0.0f) {
        To(SUB_FINISHED);
    }
}

void ZuClimbState::ClimbEnter() {
    Zu* zu = pZu;
    bFromClimb = 1;
    zu->climbWallTime = 0.0f;
    ZuAir_Camera(zu, MSG_GC2_SMOOTH_BEHIND_HERO_ON);
    ZuAir_Camera(zu, MSG_GC2_CLIMB_ON);
    PXInput* in = zu->GetInput();
    // Relies on ImmediateFSM::SetState making the new state current before
    // the old row's exit stores it: lastSubState is still SUB_NONE only for
    // the first sub-state since Enter.
    bIgnoreDown = lastSubState == SUB_NONE && in && in->leftStickY < 0.0f;
    SetClimbAnim(false, 0.0f, 0.0f);
    zu->abilities &= ~kClimbCleared;
}
void ZuClimbState::ClimbExit() {
    Zu* zu = pZu;
    zu->abilities |= kClimbCleared;
    zu->climbWallTime = 0.0f;
    ZuAir_Camera(zu, MSG_GC2_SMOOTH_BEHIND_HERO_OFF);
    ZuAir_Camera(zu, MSG_GC2_CLIMB_OFF);
    lastSubState = fsm.GetState();
}
void ZuClimbState::ClimbUpdate() {
    Zu* zu = pZu;
    const float dt = gUpdateTimeDelta;
    PXInput* in = zu->GetInput();
    const float sx = in ? in->leftStickX : 0.0f;
    const float sy = in ? in->leftStickY : 0.0f;
    // Once the stick has left its lower half the flag stays off, so a player who came in holding
    // down must let go before he can climb down.
    bIgnoreDown = bIgnoreDown && sy < 0.0f;
    const float h = Shape(sx);
    const float v = Shape(sy);
    const float side = sx > 0.1f ? -1.0f : (sx < -0.1f ? 1.0f : 0.0f);
    QEVector3 velocity = ApplyRotMatrix(QEVector(-200.0f * h, bIgnoreDown ? 0.0f : 300.0f * v, 0.0f), zu->pLocalToWorld);
    bool onWall = false;
    CheckForEdgeOfClimbWall(&velocity, side, v, &onWall);
    SetClimbAnim(true, h, v);
    if (zu->OnFloor() && v < 0.0f) {
        onWall = false;
    }
    if (bAtTop) {
        // At the wall's end he no longer rises, but holding up adds time here, and past 0.2
        // ClimbTransition makes it a pull-up. Letting go starts the count again.
        zu->climbWallTime = v > 0.3f ? zu->climbWallTime + dt : 0.0f;
        if (v >= 0.0f) {
            zu->velocity.y -= 0.5f * zu->velocity.y * dt;
            velocity.y = 0.0f;
        }
    } else {
        zu->climbWallTime = 0.0f;
    }
    zu->SetDesiredVelocity(velocity, kClimbAccel);
    ClimbTransition(!onWall);
}
void ZuClimbState::ClimbTransition(bool lost) {
    Zu* zu = pZu;
    // Called even when the wall is lost, because it also refreshes ledgePos and the two top flags.
    const bool top = CheckForTop();
    PXInput* in = zu->GetInput();
    const float sy = in ? in->leftStickY : 0.0f;
    // StepDown is built but never entered: its one test needs a floor whose
    // flags ORed with 0x100000 are zero, which cannot hold. A climbing hero
    // that reaches the floor pushes off instead.
    if (lost) {
        To(SUB_PUSH_OFF);
    } else if (ZuAir_Pressed(zu, ZU_JUMP)) {
        To(SUB_JUMP_OFF);
    } else if ((top && zu->velocity.y > 240.0f && sy > 0.5f) || zu->climbWallTime > 0.2f) {
        // Climb speed is 300 times the shaped stick, so passing 240 takes a shaped 0.8, a stick of
        // about 0.71; a stick just over 0.5 is not enough to reach it.
        To(SUB_PULL);
    }
}

void ZuClimbState::StepDownEnter() {
    pZu->SetAnim(ANIM_CLIMB_STEP_DOWN, 0.1f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    pZu->abilities |= ZU_ABILITY_GROUND_GLUE;
    pZu->abilities &= ~(u32)ZU_ABILITY_NET_TRACKING;
}
void ZuClimbState::StepDownExit() {
    lastSubState = fsm.GetState();
    pZu->abilities |= ZU_ABILITY_NET_TRACKING;
}
void ZuClimbState::StepDownUpdate() {
    pZu->SetDesiredVelocity(QEVector(0.0f, 0.0f, 0.0f), kAtOnce);
    StepDownTransition();
}
void ZuClimbState::StepDownTransition() {
    if (pZu->IsAnimFinished(Zu::ANIM_SCRIPT_WHOLE_BODY)) {
        To(SUB_FINISHED);
    }
}

void ZuClimbState::PushOffEnter() {
    pZu->SetAnim(ANIM_LEDGE_PULL_UP_JUMP, 0.3f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    // A small hop that PushOffTransition ends at 240 downwards: a change of 300 at a gravity of
    // 2700 takes about 0.11 of a second, in which he drifts at most some 20 back from the wall.
    pZu->SetDesiredVelocityVectical(60.0f, kAtOnce);
    pZu->gravity = kGravity;
    pZu->abilities |= ZU_ABILITY_GROUND_GLUE;
}
void ZuClimbState::PushOffExit() { lastSubState = fsm.GetState(); }
void ZuClimbState::PushOffUpdate() {
    pZu->SetDesiredVelocityHoriz(Forward(pZu) * -180.0f, kHorizAccel);
    PushOffTransition();
}
void ZuClimbState::PushOffTransition() {
    if (pZu->OnFloor() || pZu->velocity.y < -240.0f) {
        To(SUB_FINISHED);
    }
}

void ZuClimbState::JumpOffEnter() {
    pZu->SetAnim(ANIM_CLIMB_WALL_JUMP, 0.1f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    pZu->SetDesiredVelocityVectical(560.0f, kAtOnce);
    pZu->gravity = kGravity;
}
void ZuClimbState::JumpOffExit() {
    Zu* zu = pZu;
    // The pose is applied at once and the body snapped to face along the wall's normal, so clip
    // and yaw change together; until now Update kept him facing the wall.
    zu->SetAnim(ANIM_CLIMB_WALL_JUMP_180, 0.0f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    QEAnimScript* script = zu->GetAnimScript(Zu::ANIM_SCRIPT_WHOLE_BODY);
    if (script && zu->pModel && zu->IsCurrentAnim(ANIM_CLIMB_WALL_JUMP_180, Zu::ANIM_SCRIPT_WHOLE_BODY)) {
        script->Apply(zu->pModel->GetAnimation(), -1);
    }
    zu->bodyRotation.YawTowards(wallNormal, (float)ZU_ROTATION_AT_ONCE);
    lastSubState = fsm.GetState();
}
void ZuClimbState::JumpOffUpdate() {
    pZu->SetDesiredVelocityHoriz(wallNormal * 220.0f, kHorizAccel);
    JumpOffTransition();
}
void ZuClimbState::JumpOffTransition() {
    if (pZu->IsAnimFinished(Zu::ANIM_SCRIPT_WHOLE_BODY)) {
        To(pZu->OnFloor() ? SUB_FINISHED : SUB_FINISHED_WALL_JUMP);
    }
}
