/*
 * Moves the hero by a fraction along a spline, railPos, instead of by velocity: GrindUpdate
 * integrates speed, advances railPos, builds a leaning matrix and sets a position step towards the
 * rail. Enter leaves pRail null for a rail that ZuGrind_Rideable refuses, and the Grind sub-state,
 * which reads pRail untested, is then not started. The sub-states do not leave the state
 * themselves. They raise bLowJump or bring railPos to an end, and Transition turns that, or the
 * jump button, into a Jump with a velocity taken from speed and facing.
 */
#include "game/hero/states/ZuGrindRailState.h"

#include <cmath>

#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "framework/PXMath.h"
#include "framework/PXSpline.h"
#include "game/actors/ToolsSpline.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/ZuCollisionObject.h"
#include "game/hero/ZuUtils.h"
#include "game/hero/states/ZuAirTools.h"
#include "platform/os.h"

// The two flat speeds are not hard limits. GetAcceleration uses them to derive its drag, so they
// are the speeds a flat ride settles at with the stick fully back and fully forward.
const float ZuGrindRailState::kMinFlatSpeed = 450.0f;
const float ZuGrindRailState::kMaxFlatSpeed = 1500.0f;
const float ZuGrindRailState::kAcceleration = 500.0f;
const float ZuGrindRailState::kStartSpeed = 600.0f;

namespace {

enum { ANIM_SLIDE_IDLE = 104, ANIM_SLIDE_SPEED_UP = 105, ANIM_SLIDE_SLOW_DOWN = 106, ANIM_SLIDE_LEFT = 107,
       ANIM_SLIDE_RIGHT = 108, ANIM_LEDGE_PULL_UP_JUMP = 93 };
enum { SLOT_GRIND = 1 };
const float kSmallJumpY = 600.0f;
const float kAtOnce = 540000.0f;
const float kAnimTween = 0.2f;
const float kTurnHop = 160.0f;
const float kTurnRate = 30.0f;
// Equals 11.25 degrees, the remaining angle at which the turn round counts as done.
const float kTurnDone = 0.19634950f; // pi / 16
const float kNoTurnTime = 0.8f;
const float kLeaveSpeed = 1000.0f;
const float kLeaveAccel = 3800.0f;
const float kPi = 3.14159265f;
const int kMsgFunctionOff = 267;
const int kMsgFunctionOn = 268;

} // namespace

// Rows are looked up by sub-state number, so Grind has to stay at index 2 and JumpTurn at 3, as in
// the header's enum. The other rows have no callbacks.
ImmediateFSM<ZuGrindRailState>::State ZuGrindRailState::states[8] = {
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    {&ZuGrindRailState::GrindEnter, &ZuGrindRailState::GrindExit, &ZuGrindRailState::GrindUpdate, nullptr},
    {&ZuGrindRailState::JumpTurnEnter, &ZuGrindRailState::JumpTurnExit, &ZuGrindRailState::JumpTurnUpdate,
     nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

// Tests the service hook, the info, the spline, the node count and the length in that order, each
// guarding the next read. Writing the length test as "not greater than zero" also refuses a NaN.
bool ZuGrind_Rideable(GrindRail* rail) {
    const HeroGrindRailInfo* info =
        rail && gHeroTraversal.GrindRailGetInfo ? gHeroTraversal.GrindRailGetInfo(rail) : nullptr;
    // A rail of one waypoint or of no length would divide by its length and
    // read the segment before its first.
    if (!info || !info->pSpline || info->pSpline->numNodes < 2 || !(info->pSpline->totalLength > 0.0f)) {
        OSReport("Zu: a grind rail without two waypoints and a length is not ridden\n");
        return false;
    }
    return true;
}

void ZuGrindRailState::Init(Zu* zu) {
    ZuState::Init(zu);
    speed = railPos = dirSign = snapFactor = turnTargetYaw = noTurnUntil = 0.0f;
    pRail = nullptr;
}

// Needs a ridden rail: pRail is read without a test.
float ZuGrindRailState::Length() const { return pRail->pSpline->totalLength; }

// A message of another kind yields no rail and ends in the same refusal as an unusable one.
// noTurnUntil is not reset here, so the pause after a wall turn carries over into the next ride.
void ZuGrindRailState::Enter(QEMessage* msg) {
    Zu* zu = pZu;
    GrindRailMsg* ride = msg_cast<GrindRailMsg>(msg);
    GrindRail* rail = ride ? ride->pRail : nullptr;
    pRail = ZuGrind_Rideable(rail) ? gHeroTraversal.GrindRailGetInfo(rail) : nullptr;
    zu->pGrindRail.Set(reinterpret_cast<QEProp*>(rail));
    if (rail && gHeroTraversal.GrindRailSetCollision) {
        gHeroTraversal.GrindRailSetCollision(rail, false);
    }
    // Cleared before the ride because Transition takes a raised flag as the order to jump off.
    zu->bLowJump = 0;
    speed = 0.0f;
    railPos = 0.0f;
    zu->abilities &= ~(u32)ZU_ABILITY_LEAN;
    // The whole set is fetched, four entries are replaced and it is handed back, which keeps the
    // manager's other animations as they were. Exit does the same with the clips used off the
    // rail.
    BoomerangManagerAnims set = zu->rangManager.GetAnims();
    set.pThrowAnim[0] = zu->GetQEAnim(38);
    set.pThrowAnim[1] = zu->GetQEAnim(39);
    set.pCatchAnim[0] = zu->GetQEAnim(40);
    set.pCatchAnim[1] = zu->GetQEAnim(41);
    zu->rangManager.SetAnims(&set);
    if (pRail) {
        fsm.Init(states, SUB_GRIND, this);
    } else {
        // Asked to ride what is no rail: off again with a low jump.
        fsm.Init(states, -1, this);
        zu->bLowJump = 1;
    }
}

void ZuGrindRailState::Exit() {
    Zu* zu = pZu;
    BoomerangManagerAnims set = zu->rangManager.GetAnims();
    set.pThrowAnim[0] = zu->GetQEAnim(30);
    set.pThrowAnim[1] = zu->GetQEAnim(31);
    set.pCatchAnim[0] = zu->GetQEAnim(32);
    set.pCatchAnim[1] = zu->GetQEAnim(33);
    zu->rangManager.SetAnims(&set);
    zu->abilities |= ZU_ABILITY_LEAN | ZU_ABILITY_RANG_SELECT;
    // Enter switched the rail's collision off; here the release is just flagged, and the rail is
    // not touched.
    zu->bReleaseGrindRail = 1;
    fsm.Deinit(this);
}

void ZuGrindRailState::Update() {
    // Runs before the sub-state's update, so the sound follows the speed reached in the previous
    // update.
    pZu->soundPlayer.SetSpeed(SLOT_GRIND, speed);
    fsm.Update(this);
}

void ZuGrindRailState::Transition() {
    Zu* zu = pZu;
    // A loop has no end.
    if (!pRail || (!pRail->bLooping && (railPos <= 0.0f || railPos >= 1.0f))) {
        zu->bLowJump = 1;
    }
    const QEVector3 facing = zu->pLocalToWorld ? zu->GetDir() : QEVector(0.0f, 0.0f, -1.0f);
    // The jump leaves at twice the ride's speed: 600 along a level rail becomes 1200 forwards.
    // After a wall turn the facing is already reversed, so the same formula throws the hero back.
    QEVector3 v = facing * (2.0f * speed);
    const float lo = zu->bLowJump ? 300.0f : 0.5f * ZU_JUMP_Y_VELOCITY;
    const float hi = zu->bLowJump ? kSmallJumpY : ZU_JUMP_Y_VELOCITY;
    // The rail's slope shifts the jump's height, but within bounds: 300 to 600 for a low jump,
    // half to the whole of the normal jump speed otherwise. A climb therefore cannot push a jump
    // above its usual strength.
    v.y = Clamp(lo, speed * facing.y + ZU_JUMP_Y_VELOCITY, hi);
    ProjectVelMsg jump;
    jump.Init(v);
    zu->TryChangeState(zu->bLowJump || ZuAir_Pressed(zu, ZU_JUMP), Zu::STATE_JUMP, &jump, false);
}

void ZuGrindRailState::Message(QEMessage* msg) {
    if (msg->id == QEPROP_MSG_UPDATE_OFF || msg->id == kMsgFunctionOff) {
        pZu->soundPlayer.Message(msg);
    } else if (msg->id == kMsgFunctionOn) {
        pZu->soundPlayer.FadeIn(SLOT_GRIND);
    }
    // A hurt does not knock the hero off the rail.
    ZuState::Message(msg);
}

bool ZuGrindRailState::IsCameraBehind() {
    PXCamera* camera = pZu->GetCamera();
    if (!camera || !pZu->pLocalToWorld) {
        // Lacking a camera or a matrix the answer is "behind", which leaves the stick's directions
        // unswapped.
        return true;
    }
    // The camera matrix's Z axis is its look: its "forward" points back at
    // the viewer.
    return pZu->GetDir().Dot(PXMath_GetDirection(&camera->cameraMatrix)) < 0.0f;
}

float ZuGrindRailState::GetAcceleration() {
    PXInput* in = pZu->GetInput();
    const float stickY = in ? in->leftStickY : 0.0f;
    const float s = IsCameraBehind() ? 1.0f : -1.0f;
    // Maps the stick from -1..1 to 0..1, after flipping it when the camera faces the hero, so that
    // pushing away from the viewer brakes in that view.
    const float k = 0.5f * (s * stickY + 1.0f);
    const float a = kAcceleration;
    // Blends between the drags that balance the push at each flat speed. With the stick centred k
    // is 0.5 and drag is (1.111 + 0.333) / 2 = 0.722, so a flat ride settles at 500 / 0.722, about
    // 692.
    const float drag = a / kMinFlatSpeed + (a / kMaxFlatSpeed - a / kMinFlatSpeed) * k;
    // Steep downhill rails settle faster still (up to 4500 on a vertical
    // drop); the spark pool bounds the sparks that brings.
    const float slope = pRail->pSpline->GetVelocity(railPos).y;
    const float gain = slope > 0.0f ? 1.0f - 0.5f * slope : 1.0f - 2.0f * slope;
    return gain * a - drag * speed;
}

// Sideways input past 0.5 wins over forward and back, which count from the slightest push. Each
// pair swaps when the camera looks at the hero's front, so that the lean matches the stick on the
// screen.
void ZuGrindRailState::UpdateGrindAnimation() {
    PXInput* in = pZu->GetInput();
    const float x = in ? in->leftStickX : 0.0f;
    const float y = in ? in->leftStickY : 0.0f;
    const bool bBehind = IsCameraBehind();
    int anim;
    if (x > 0.5f) {
        anim = bBehind ? ANIM_SLIDE_RIGHT : ANIM_SLIDE_LEFT;
    } else if (x < -0.5f) {
        anim = bBehind ? ANIM_SLIDE_LEFT : ANIM_SLIDE_RIGHT;
    } else if (y > 0.0f) {
        anim = bBehind ? ANIM_SLIDE_SPEED_UP : ANIM_SLIDE_SLOW_DOWN;
    } else if (y < 0.0f) {
        anim = bBehind ? ANIM_SLIDE_SLOW_DOWN : ANIM_SLIDE_SPEED_UP;
    } else {
        anim = ANIM_SLIDE_IDLE;
    }
    // Setting the clip again on each update would restart it, so it is set on a change alone.
    if (!pZu->IsCurrentAnim(anim, Zu::ANIM_SCRIPT_WHOLE_BODY)) {
        pZu->SetAnim(anim, kAnimTween, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    }
}

// ------------------------------------------------------------ Grind

void ZuGrindRailState::GrindEnter() {
    Zu* zu = pZu;
    PXUniformSpline* spline = pRail->pSpline;
    const QEVector3 pos = zu->GetPos();
    // Writes the nearest point's fraction into railPos, replacing the 0 from Enter; the ride
    // starts where the hero touched the rail.
    PathTools_GetClosestPointOnSpline(spline, pos, &railPos);
    const QEVector3 p = spline->GetPosition(railPos) + QEVector(0.0f, pRail->radius, 0.0f);
    QEVector3 v = spline->GetVelocity(railPos);
    dirSign = 1.0f;
    // On a one-way rail the hero is turned to the spline's direction even if he arrived facing
    // against it.
    if (pRail->bDoubleDirection && zu->pLocalToWorld && zu->GetDir().Dot(v) < 0.0f) {
        dirSign = -1.0f;
        v = -v;
    }
    zu->bodyRotation.YawTowards(v, (float)ZU_ROTATION_AT_ONCE);
    snapFactor = 0.2f;
    // Closes a fifth of the gap at first, to avoid a visible jump onto the rail. GrindUpdate
    // raises the share by 3 per second, so it reaches the full gap after about 0.27 seconds.
    zu->SetDeltaPos((p - pos) * 0.2f);
    zu->SetAnim(ANIM_SLIDE_IDLE, 0.16f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    zu->abilities &= ~(u32)(ZU_ABILITY_EDGE_DETECT | ZU_ABILITY_CLIP_AT_DROP | ZU_ABILITY_GROUND_GLUE |
                            ZU_ABILITY_FIRST_PERSON);
    zu->gravity = 0.0f;
    // Velocity and gravity are both taken out because SetDeltaPos does the moving; either one
    // would pull the hero off the spline.
    zu->SetDesiredVelocity(QEVector(0.0f, 0.0f, 0.0f), kAtOnce);
    // Every ride starts at 600, whatever the arrival speed.
    speed = kStartSpeed;
    ZuAir_Camera(zu, MSG_GC2_HELPER_SMOOTH_BEHIND_ON);
    zu->soundPlayer.FadeIn(SLOT_GRIND);
}

void ZuGrindRailState::GrindExit() {
    Zu* zu = pZu;
    if (zu->pLocalToWorld) {
        // The hero leaves with a fixed 1000 along his facing, whatever the ride's speed was.
        zu->SetDesiredVelocityHoriz(Normalise(zu->GetDir()) * kLeaveSpeed, kLeaveAccel);
    }
    ZuAir_Camera(zu, MSG_GC2_HELPER_SMOOTH_BEHIND_OFF);
    zu->soundPlayer.FadeOut(SLOT_GRIND);
}

void ZuGrindRailState::GrindUpdate() {
    Zu* zu = pZu;
    PXUniformSpline* spline = pRail->pSpline;
    const float dt = gUpdateTimeDelta;
    speed += GetAcceleration() * dt;
    UpdateGrindAnimation();
    // Turns a distance into a fraction of the rail: at speed 600, a step of 0.02 seconds and a
    // length of 3000 this adds 12 / 3000 = 0.004. A reversed ride subtracts it.
    railPos += dt * speed / Length() * dirSign;
    if (pRail->bLooping) {
        // Wraps by one whole length, so 1.02 becomes 0.02. One correction is enough as long as a
        // step is shorter than the loop.
        railPos = railPos > 1.0f ? railPos - 1.0f : railPos < 0.0f ? railPos + 1.0f : railPos;
    } else {
        railPos = Clamp(0.0f, railPos, 1.0f);
    }
    const QEVector3 v = spline->GetVelocity(railPos) * (dirSign * speed);
    zu->bodyRotation.YawTowards(v, (float)ZU_ROTATION_AT_ONCE);
    // Tilts the up axis towards the inside of the curve by the rail's leanAmount. Where the
    // spline's acceleration is zero, up stays vertical.
    QEVector3 up = (Tools_GetSmoothAcceleration(*spline, railPos) * pRail->leanAmount + QEVector(0.0f, 1.0f, 0.0f)) *
                   1000.0f;
    if (zu->pLocalToWorld) {
        PXMath_BuildMatrixFromFwd(zu->pLocalToWorld, v, &up);
    }
    snapFactor = Clamp(0.0f, snapFactor + 3.0f * dt, 1.0f);
    // Read after the matrix has been rebuilt, so the offset from the rail's centre follows the new
    // lean and the hero's feet stay on the surface.
    const QEVector3 heroUp = zu->pLocalToWorld ? *zu->pLocalToWorld->YAxis3() : QEVector(0.0f, 1.0f, 0.0f);
    const QEVector3 p = spline->GetPosition(railPos) + heroUp * pRail->radius;
    zu->SetDeltaPos((p - zu->GetPos()) * snapFactor);
    if (gHeroRangHits.Spark) {
        // Both count and spread grow with speed: 600 gives 3 sparks (3.2 truncated) with a share
        // of 0.4, and 1500 gives 8 with a share of 1. Below 187.5 there are none.
        const int n = (int)(8.0f * speed / kMaxFlatSpeed);
        const float share = speed / kMaxFlatSpeed;
        for (int i = 0; i < n; i++) {
            const float back = QERand_Float(-20.0f, -5.0f);
            const QEVector3 at = zu->GetPos() + zu->displacement + zu->GetDir() * back;
            const QEVector3 box = QERand_Box(200.0f * share);
            gHeroRangHits.Spark(at, heroUp * (share * 250.0f) + v * 0.8f + box);
        }
    }
    // Comes last because it may switch to JumpTurn, and the code above belongs to Grind.
    GrindTransition();
}

void ZuGrindRailState::GrindTransition() {
    const ZuCollisionObject* body = pZu->pCollisionObject;
    // The time test stops the wall that caused one turn from starting another while the hero is
    // still close to it.
    if (body && body->wall.count > 0 && gb.gameTime > noTurnUntil) {
        fsm.SetState(this, SUB_JUMP_TURN);
    }
}

// ------------------------------------------------------------ JumpTurn

void ZuGrindRailState::JumpTurnEnter() {
    Zu* zu = pZu;
    // Normalised because adding pi can leave the usual angle range. speed is left untouched here,
    // as Transition still needs it for the jump back.
    turnTargetYaw = PXMath_NormaliseAngle(zu->GetYaw() + kPi);
    zu->velocity = QEVector(0.0f, 0.0f, 0.0f);
    zu->SetAnim(ANIM_LEDGE_PULL_UP_JUMP, 0.05f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    zu->SetDesiredVelocityVectical(kTurnHop, kAtOnce);
    // GrindEnter had set gravity to 0; without it the small hop would not come down again.
    zu->gravity = 2700.0f;
}

void ZuGrindRailState::JumpTurnUpdate() {
    pZu->bodyRotation.YawTowards(turnTargetYaw, kTurnRate);
    JumpTurnTansition();
}

void ZuGrindRailState::JumpTurnTansition() {
    // Takes the smallest angle, so a turn across the point where the yaw wraps is still recognised
    // as finished.
    if (std::fabs(PXMath_GetSmallestAngle(pZu->GetYaw(), turnTargetYaw)) < kTurnDone) {
        // The state's Transition then sends the hero off the other way.
        pZu->bLowJump = 1;
        // Holds off wall turns for 0.8 seconds of game time, long enough to cover the jump and a
        // fresh landing on the same rail soon after.
        noTurnUntil = gb.gameTime + kNoTurnTime;
    }
}
