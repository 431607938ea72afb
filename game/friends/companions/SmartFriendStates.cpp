// The companion's fourteen states, its path tests and its movement
// (buoyancy, ice, contact stops).
#include <cmath>

#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "framework/input/PXInput.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/friends/companions/SmartFriend.h"

namespace {

// A row holds a state's enter, exit and update handlers in that order. A null entry means the
// state has no handler for that step.
typedef PXStateMachine<Character>::State Row;
typedef void (Character::*CharacterFn)();
// Handlers belong to SmartFriend but the table stores Character members, so the pointer is cast
// down to the base type. The call is valid because InitStateTable pairs the table with a
// SmartFriend object.
CharacterFn C(void (SmartFriend::*fn)()) { return static_cast<CharacterFn>(fn); }

// Rows carry no state number, so their order is the only link to the STATE_ values: a state added
// in the middle must be added at the same place in both. The swim states and cower borrow the
// update of a dry state, which is why those updates test bSwimming before they pick a successor.
const Row kStates[] = {
    {nullptr, nullptr, nullptr},
    {C(&SmartFriend::IdleEnter), nullptr, C(&SmartFriend::IdleUpdate)},
    {C(&SmartFriend::FollowEnter), nullptr, C(&SmartFriend::FollowUpdate)},
    {C(&SmartFriend::BackTrackEnter), nullptr, C(&SmartFriend::BackTrackUpdate)},
    {C(&SmartFriend::SkidStopEnter), C(&SmartFriend::SkidStopExit), C(&SmartFriend::SkidStopUpdate)},
    {C(&SmartFriend::JumpEnter), C(&SmartFriend::JumpExit), C(&SmartFriend::JumpUpdate)},
    {C(&SmartFriend::FlinchEnter), nullptr, C(&SmartFriend::FlinchUpdate)},
    {C(&SmartFriend::TurnLeftEnter), nullptr, C(&SmartFriend::TurnUpdate)},
    {C(&SmartFriend::TurnRightEnter), nullptr, C(&SmartFriend::TurnUpdate)},
    {C(&SmartFriend::SwimFollowEnter), C(&SmartFriend::SwimFollowExit), C(&SmartFriend::FollowUpdate)},
    {C(&SmartFriend::SwimBackTrackEnter), C(&SmartFriend::SwimBackTrackExit), C(&SmartFriend::BackTrackUpdate)},
    {C(&SmartFriend::SwimIdleEnter), C(&SmartFriend::SwimIdleExit), C(&SmartFriend::IdleUpdate)},
    {C(&SmartFriend::CowerEnter), nullptr, C(&SmartFriend::IdleUpdate)},
    {C(&SmartFriend::MoveToPathPointEnter), nullptr, C(&SmartFriend::MoveToPathPointUpdate)},
};

const float kPi = 3.14159265f;

// The point before the current one in the iterator's direction, or null.
const PXPathPoint* PreviousPoint(const PXPathIterator& it) {
    if (!it.pSegment) {
        return nullptr;
    }
    // Going forward at index 3 the point behind is 2; reversed, it is 4.
    const int i = it.bReversed ? it.index + 1 : it.index - 1;
    // The search stays inside the segment, so the first point in the direction of travel yields
    // null. Callers need an answer for that case.
    return i >= 0 && i < it.pSegment->numPoints ? it.pSegment->GetPoint(i) : nullptr;
}

// Brings an angle into -pi to pi by whole turns: 3.5 becomes 3.5 - 6.283 = -2.783.
float NormaliseAngle(float a) {
    while (a > kPi) {
        a -= 2.0f * kPi;
    }
    while (a < -kPi) {
        a += 2.0f * kPi;
    }
    return a;
}

// With no hero the answer is the world origin, so distance tests still run but measure from there.
QEVector3 HeroPos() { return gb.pHeroInterface ? gb.pHeroInterface->GetPos() : QEVector(0.0f, 0.0f, 0.0f); }

} // namespace

void SmartFriend::InitStateTable() { stateMachine.Init(kStates, this, nullptr); }

// ------------------------------------------------------------ path tests

bool SmartFriend::Reached(const PXPathIterator& it) {
    // Either test is enough. Nearness alone would miss a point that the companion ran past, wide
    // of it or in one long frame.
    const QEVector3 pos = GetPos();
    return it.IsPastPointXZ(pos) || it.IsNearPoint(pos, GetDescriptor()->nearCheckpointDist);
}

void SmartFriend::Advance(PXPathIterator& it) {
    // A closed loop of points all within reach would never end.
    for (int guard = 0; it.pSegment && guard < 1024 && it.HasNext() && Reached(it); guard++) {
        it.Next();
    }
}

// The last point still counts as a goal until the companion gets there, so a path is used up only
// when both tests fail.
bool SmartFriend::HasSomewhereToGo(PXPathIterator& it) { return it.pSegment && (it.HasNext() || !Reached(it)); }

bool SmartFriend::HeroPast(const PXPathIterator& it) { return it.pSegment && it.IsPastPointXZ(HeroPos()); }

void SmartFriend::TargetCurrentPoint() {
    if (!HasPath()) {
        return;
    }
    // The target is handed over by address, so the position is kept in a member that outlives this
    // call and not in a local.
    moveTarget = pathIter.GetCurrentPos();
    SetTargetPosPtr(&moveTarget);
}

void SmartFriend::ApplyTurnSpeedRule() {
    if (!pLocalToWorld) {
        return;
    }
    // The companion faces down its negative Z axis, so a distance of zero or more along positive Z
    // means the target is beside or behind it. Such targets get the TURNSPEED2 rate.
    const bool bBehind = moveTarget.SignedDistanceToPlane(GetPos(), *pLocalToWorld->ZAxis3()) >= 0.0f;
    turnRateLinear = bBehind ? TURNSPEED2 : TURNSPEED;
}

// Gains one full moveSpeed of the descriptor in ACCEL_TIME seconds, whatever the factor, so a
// factor of 2 takes twice as long to reach. When the factor drops, the speed falls to the new cap
// at once.
void SmartFriend::Accelerate(float factor) {
    const float speed = GetDescriptor()->moveSpeed;
    const float next = moveSpeed + gUpdateTimeDelta * speed / ACCEL_TIME;
    const float cap = factor * speed;
    moveSpeed = next < cap ? next : cap;
}

// Timer and position form one measurement, as StallOrSwap compares the distance covered since both
// were set. Resetting one alone would give false stalls.
void SmartFriend::ResetStallTest() {
    stuckTimer = 0.0f;
    stuckPos = GetPos();
}

void SmartFriend::Stop() {
    // Water is tested first because the skid is a land state. ShouldSkid reads the time spent in
    // the current state, so it has to be asked before the state changes.
    if (bSwimming) {
        SetState(STATE_SWIM_IDLE);
    } else if (ShouldSkid()) {
        SetState(STATE_SKIDSTOP);
    } else {
        SetState(STATE_IDLE);
    }
}

void SmartFriend::ResetPath() {
    // Cleared before the lookup, so an id without a path list leaves the companion with no segment
    // and not with one from an earlier path.
    pathIter.pSegment = nullptr;
    pathIter.index = 0;
    if (!PXPathManager::GetPathList(pathId)) {
        return;
    }
    PXPathIterator nearest = PXPathManager::NearestPoint(pathId, GetPos());
    pathIter.SetTo(nearest);
    pathIter.bBiDirectional = pathIter.bBounce = false;
    pathIter.bReversed = false;
    // The nearest point may lie behind the companion, so it aims for the one after it when there
    // is one.
    if (pathIter.HasNext()) {
        pathIter.Next();
    }
    TargetCurrentPoint();
}

bool SmartFriend::ShouldWaitForHero(float dist) {
    // Mode settles the matter first: staying waits, both patrol modes go on regardless of the
    // hero.
    if (mode == MODE_STAY) {
        return true;
    }
    if (mode == MODE_PATROL || mode == MODE_PATROL_TO_ESCORT) {
        return false;
    }
    // A hero close by or ahead keeps the companion walking. Distances are compared squared: with
    // dist 300, a hero 200 away gives 40000 < 90000, so it does not wait.
    if ((HeroPos() - GetPos()).MagSquared() < dist * dist || IsHeroAhead()) {
        return false;
    }
    // The hero is now far off and not ahead along this leg. The companion still goes on if the
    // hero has passed the current point, as may happen where the path bends; without a path it
    // waits.
    return !(HasPath() && pathIter.IsPastPointXZ(HeroPos()));
}

bool SmartFriend::IsHeroAhead() {
    if (!HasPath()) {
        return false;
    }
    QEVector3 dir;
    // The leg being walked gives the direction of travel. At a segment's first point there is no
    // leg behind, so the next one stands in; a lone point has no direction and gives false.
    if (const PXPathPoint* prev = PreviousPoint(pathIter)) {
        dir = pathIter.GetCurrentPos() - prev->GetPos();
    } else if (const PXPathPoint* next = pathIter.GetNextPoint()) {
        dir = next->GetPos() - pathIter.GetCurrentPos();
    } else {
        return false;
    }
    // The dividing plane passes through the companion, not through the path point, so this asks
    // who is further along the leg.
    return HeroPos().SignedDistanceToPlane(GetPos(), dir) > 0.0f;
}

bool SmartFriend::ShouldJump() {
    if (!GetDescriptor()->bCanJump) {
        return false;
    }
    // Under player control the button decides and the slope of the path is ignored.
    if (pInput) {
        return pInput->WasPressed(ZU_JUMP);
    }
    const PXPathPoint* prev = PreviousPoint(pathIter);
    if (!prev) {
        return false;
    }
    const QEVector3 d = pathIter.GetCurrentPos() - prev->GetPos();
    // Jumps when the leg rises more steeply than 45 degrees. A rise of 6 over a ground distance of
    // 5 gives 36 > 25 and jumps; a rise of 5 does not. Downward legs fail the first test.
    return d.y > 0.0f && d.y * d.y > d.x * d.x + d.z * d.z;
}

bool SmartFriend::ShouldSkid() {
    // A skid needs three seconds in the current state, a skid animation and at least full normal
    // speed, so short or slow runs end in a plain stop.
    return StateTime() >= 3.0f && Anim(SmartFriendDescriptor::ANIM_SKID) && moveSpeed >= GetDescriptor()->moveSpeed;
}

bool SmartFriend::IsFloorValidAtPos(const QEVector3& p) {
    QECollisionResult hit;
    hit.Init();
    // The ray runs from 20 above the point to 110 below it. Ground lower than that counts as no
    // floor.
    if (!QECollision_RayCollide(p + QEVector(0.0f, 20.0f, 0.0f), p + QEVector(0.0f, -110.0f, 0.0f), &hit,
                                QECOLLISION_MODE_ALL, 0) ||
        !hit.hit) {
        return false;
    }
    // The hero standing at the point must not pass for the floor.
    if (gb.pHeroInterface && hit.GetInfo() && hit.GetInfo() == gb.pHeroInterface->GetCollisionInfo()) {
        return false;
    }
    QEProp* prop = hit.GetProp();
    // Projectiles and shatterable props are not accepted as something to stand on.
    return !(prop && prop->pDescriptor && (prop->pDescriptor->searchMask & (PROP_Projectile | PROP_Shatterable)));
}

bool SmartFriend::IsPathClear() {
    if (bContact) {
        return false;
    }
    const PXPathPoint* prev = PreviousPoint(pathIter);
    // Without a leg behind the current point there is no line to test, so the way counts as clear.
    if (!prev) {
        return true;
    }
    // Both ends are raised so that the ray runs above the path points and not along the ground.
    const QEVector3 lift = QEVector(0.0f, 30.000002f, 0.0f);
    QECollisionResult hit;
    hit.Init();
    // Must be in force before the ray is cast, or the companion could block its own path.
    QECollisionTempDisableHelper self(&collisionInfo, false);
    if (!QECollision_RayCollide(prev->GetPos() + lift, pathIter.GetCurrentPos() + lift, &hit, QECOLLISION_MODE_DYNAMIC,
                                0) ||
        !hit.hit) {
        return true;
    }
    // The hero standing in the way is no obstacle; anything else that was hit is.
    return gb.pHeroInterface && hit.GetInfo() == gb.pHeroInterface->GetCollisionInfo();
}

QEVector3 SmartFriend::GetMoveDir() {
    QEVector3 f = pLocalToWorld ? -*pLocalToWorld->ZAxis3() : QEVector(0.0f, 0.0f, -1.0f);
    GameCameraBase* camera = gb.GetCamera();
    if (camera && camera->pLocalToWorld) {
        // A camera overrides the companion's own facing, so the stick works relative to the view.
        f = -*camera->pLocalToWorld->ZAxis3();
    }
    // Flattened and then normalised, so that a camera looking down does not shorten or tilt the
    // movement.
    f.y = 0.0f;
    f = Normalise(f);
    // For a forward of (0, 0, -1) this gives (-1, 0, 0). That agrees with IdleUpdate, where
    // positive X is the left side.
    const QEVector3 right = QEVector(f.z, 0.0f, -f.x);
    const float x = pInput ? pInput->leftStickX : 0.0f;
    const float y = pInput ? pInput->leftStickY : 0.0f;
    // Only the stick's direction survives here; how far it is pushed does not affect the speed.
    return Normalise(right * x + f * y);
}

bool SmartFriend::ShouldMove() const { return pInput && pInput->leftStickMagnitude > 0.0f; }

bool SmartFriend::InSwimDepth(float* depth) {
    float d = 0.0f;
    if (!InWater(&d)) {
        return false;
    }
    // The depth is written for any water, even when it is too shallow to swim and the result is
    // false.
    if (depth) {
        *depth = d;
    }
    return d >= GetDescriptor()->swimDepth;
}

bool SmartFriend::TryPatrolMode() {
    if (!PXPathManager::GetPathList(patrolPathId)) {
        return false;
    }
    PXPathIterator nearest = PXPathManager::NearestPoint(patrolPathId, GetPos());
    // Nothing has been changed up to here, so a caller that gets false still has its old iterator
    // and mode.
    if (!nearest.pSegment || !GetPos().IsNear(nearest.GetCurrentPos(), 300.0f)) {
        return false;
    }
    pathIter.SetTo(nearest);
    // These two flags let the patrol run back and forth. TryEscortMode clears them again, since an
    // escort path is walked to its end.
    pathIter.bBiDirectional = pathIter.bBounce = true;
    pathIter.bReversed = false;
    mode = MODE_PATROL;
    return true;
}

bool SmartFriend::TryPatrolToEscortMode() {
    // Looks for a place where the patrol path comes within 100 units (10000 squared) of the start
    // of an escort segment, and takes the first such place that the iterator accepts as a target.
    for (PXPathSegment* s = PXPathManager::GetPathList(pathId); s; s = s->pNext) {
        PXPathIterator node = PXPathManager::NearestPoint(patrolPathId, s->GetFirstPoint()->GetPos());
        if (!node.pSegment || SquareDistance(node.GetCurrentPos(), s->GetFirstPoint()->GetPos()) >= 10000.0f) {
            continue;
        }
        if (pathIter.SetTarget(node)) {
            mode = MODE_PATROL_TO_ESCORT;
            return true;
        }
    }
    // With no link found the companion is put on patrol, whatever mode it had before.
    mode = MODE_PATROL;
    return false;
}

bool SmartFriend::TryEscortMode() {
    if (!PXPathManager::GetPathList(pathId)) {
        return false;
    }
    PXPathIterator nearest = PXPathManager::NearestPoint(pathId, GetPos());
    if (!nearest.pSegment || !GetPos().IsNear(nearest.GetCurrentPos(), 300.0f)) {
        return false;
    }
    pathIter.SetTo(nearest);
    pathIter.bBiDirectional = pathIter.bBounce = pathIter.bReversed = false;
    mode = MODE_ESCORT;
    return true;
}

// ------------------------------------------------------------ movement

float SmartFriend::BuoyancyStep(float v, float depth, float bouancyHeight, float dt) {
    // Rounding up keeps each step no longer than BUOYANCY_STEP. A long frame in one step would
    // make the damping term overshoot and the companion bounce. A dt of zero still gives one step,
    // which changes nothing.
    const int steps = dt > BUOYANCY_STEP ? (int)std::ceil(dt / BUOYANCY_STEP) : 1;
    const float h = dt / (float)steps;
    // The depth changes with the companion's own rise within the frame.
    for (int i = 0; i < steps; i++) {
        // A damped spring toward bouancyHeight. Damping of 32 is twice the root of 256, which is
        // critical damping, so it settles without bobbing. From rest, 1 unit too deep with h =
        // 0.01 gives v = 2.56 and the depth shrinks by 0.0256.
        v += h * ((depth - bouancyHeight) * 256.0f - 32.0f * v);
        depth -= v * h;
    }
    return v;
}

void SmartFriend::UpdateMovement() {
    SmartFriendDescriptor* d = GetDescriptor();
    float depth = 0.0f;
    // While a jump is rising, swimming is off even in deep water, or buoyancy would eat the launch
    // speed.
    if (GetState() == STATE_JUMP && movement.velocity.y > 0.0f) {
        bSwimming = false;
    } else if (InSwimDepth(&depth)) {
        bSwimming = true;
        movement.velocity.y = BuoyancyStep(movement.velocity.y, depth, d->bouancyHeight, gUpdateTimeDelta);
    } else {
        bSwimming = false;
    }
    KillIceCrystals(collision.position.ToVector3(), 2.0f * d->Radius());
    // Runs after buoyancy has set the vertical speed, so the base movement works with this frame's
    // value.
    Friend::UpdateMovement();
    if (IsFunctioning() && d->bStopOnContact) {
        QECollisionResult results[10];
        for (QECollisionResult& r : results) {
            r.Init();
        }
        const int n =
            QECollision_SphereCollide(collision.position.ToVector3(), d->Radius(), results, 10, QECOLLISION_MODE_ALL, 0);
        for (int i = 0; i < n; i++) {
            QEProp* p = results[i].GetProp();
            if (p && p != this && p->pDescriptor && (p->pDescriptor->searchMask & PROP_Enemy)) {
                // The flag outlasts the state change: IdleUpdate will not start following while it
                // is set, and IsPathClear reports a blocked path.
                bContact = true;
                SetState(STATE_IDLE, false);
                break;
            }
        }
    }
}

// ------------------------------------------------------------ states

void SmartFriend::IdleEnter() {
    SetAnim(Anim(SmartFriendDescriptor::ANIM_IDLE), 0.2f, 1.0f, true);
    StopMovement();
    // Prepares both ways out of idle. backIter is copied before pathIter moves, so both start from
    // the same point, one looking back and one forward, each skipping points already reached.
    if (!pInput && HasPath()) {
        backIter = pathIter;
        backIter.bReversed = true;
        Advance(backIter);
        pathIter.bReversed = false;
        Advance(pathIter);
    }
    stuckTimer = 0.0f;
}

void SmartFriend::IdleUpdate() {
    SmartFriendDescriptor* d = GetDescriptor();
    stuckTimer += gUpdateTimeDelta;
    // Both extra idles must exist, as the roll below may pick either entry without testing it
    // again.
    if (AnimFinished() && d->anims[SmartFriendDescriptor::ANIM_IDLE2] && d->anims[SmartFriendDescriptor::ANIM_IDLE3]) {
        int r = QERand_Int(0, 8);
        // Rolls of 1 and 2 pick those entries; every other roll falls back to entry 0, which
        // therefore plays most often.
        r = r > 2 ? 0 : r;
        QEAnim* next = bSwimming ? d->anims[SmartFriendDescriptor::ANIM_SWIM_IDLE] : d->anims[r];
        SetAnim(next, 0.15f, 1.0f, true);
    }
    if (pInput) {
        if (ShouldJump()) {
            SetState(STATE_JUMP);
        } else if (ShouldMove()) {
            SetState(bSwimming ? STATE_SWIM_FOLLOW : STATE_FOLLOW);
        }
        return;
    }
    if (!HasPath()) {
        return;
    }
    if (!ShouldWaitForHero(d->resumeDist) && HasSomewhereToGo(pathIter)) {
        // Blocked flags are lifted by testing again while idle, so a companion halted at a gap
        // goes on once a floor is there.
        if (d->bCheckNextWaypointHeight && IsFloorValidAtPos(pathIter.GetCurrentPos())) {
            bWaypointBlocked = false;
        }
        if (d->bCheckPathIsClear && IsPathClear()) {
            bPathBlocked = false;
        }
        if (!bWaypointBlocked && !bPathBlocked && !bContact) {
            SetState(bSwimming ? STATE_SWIM_FOLLOW : STATE_FOLLOW);
            return;
        }
    }
    // Going back needs a hero beyond chaseDist who is also past the next point on the way back;
    // distance alone is not enough.
    if (d->bCanBackTrack && mode != MODE_STAY && !GetPos().IsNear(HeroPos(), d->chaseDist)) {
        if (HeroPast(backIter) && HasSomewhereToGo(backIter)) {
            SetState(bSwimming ? STATE_SWIM_BACKTRACK : STATE_BACKTRACK);
            return;
        }
    }
    // Nothing else to do: if the target is beside or behind, turn on the spot toward the side it
    // is on.
    if (!bSwimming && pTarget && pLocalToWorld &&
        targetPos.SignedDistanceToPlane(GetPos(), *pLocalToWorld->ZAxis3()) >= 0.0f) {
        const bool bLeft = targetPos.SignedDistanceToPlane(GetPos(), *pLocalToWorld->XAxis3()) > 0.0f;
        SetState(bLeft ? STATE_TURN_LEFT : STATE_TURN_RIGHT);
    }
}

void SmartFriend::MovingEnter(QEAnim* anim, bool bReverse) {
    SetAnim(anim, 0.2f, 1.0f, true);
    moveMode = CHARACTER_MOVE_YAW;
    yawMode = CHARACTER_TURN_LINEAR;
    if (pInput || !HasPath()) {
        return;
    }
    // Direction comes first because Advance follows it. Index and segment are noted before the
    // call to tell whether it moved on.
    pathIter.bReversed = bReverse;
    const int before = pathIter.index;
    PXPathSegment* segBefore = pathIter.pSegment;
    Advance(pathIter);
    TargetCurrentPoint();
    const bool bPassed = before != pathIter.index || segBefore != pathIter.pSegment;
    // The floor is tested only for a newly chosen point on the way forward. The early return
    // matters: the state has already changed, and the rest would set up a move that is over.
    if (!bReverse && bPassed && GetDescriptor()->bCheckNextWaypointHeight && !IsFloorValidAtPos(pathIter.GetCurrentPos())) {
        bWaypointBlocked = true;
        SetState(bSwimming ? STATE_SWIM_IDLE : STATE_IDLE);
        return;
    }
    if (ShouldJump()) {
        SetState(STATE_JUMP);
        return;
    }
    ApplyTurnSpeedRule();
    ResetStallTest();
}

void SmartFriend::FollowEnter() { MovingEnter(Anim(SmartFriendDescriptor::ANIM_RUN), false); }

void SmartFriend::SwimFollowEnter() {
    // Set before MovingEnter, which may itself switch to a jump. Clearing gravity afterwards would
    // undo the value JumpEnter sets.
    movement.gravity = 0.0f;
    MovingEnter(Anim(SmartFriendDescriptor::ANIM_SWIM), false);
}

// The dry states do not set gravity on entry, apart from the jump, so leaving the water state has
// to restore it.
void SmartFriend::SwimFollowExit() { movement.gravity = -SmartFriendDescriptor::GRAVITY; }

void SmartFriend::BackTrackEnter() { MovingEnter(Anim(SmartFriendDescriptor::ANIM_RUN), true); }

void SmartFriend::SwimBackTrackEnter() {
    movement.gravity = 0.0f;
    MovingEnter(Anim(SmartFriendDescriptor::ANIM_SWIM), true);
}

void SmartFriend::SwimBackTrackExit() { movement.gravity = -SmartFriendDescriptor::GRAVITY; }

// Returns true when it has changed the state, and the caller must then return at once. Callers
// pass their own dry and wet states and, for a stall, the opposite direction.
bool SmartFriend::StallOrSwap(int onStall, int onStallSwimming, int dry, int wet) {
    stuckTimer += gUpdateTimeDelta;
    if (stuckTimer > 0.5f && GetDescriptor()->bCanBackTrack) {
        // Less than 50 units (2500 squared) in half a second counts as stuck: 40 units give 1600
        // and turn the companion round.
        if ((GetPos() - stuckPos).MagSquared() < 2500.0f) {
            // Keeps the new state from stopping to wait for the hero. It is cleared when a path
            // point is reached.
            bStuck = true;
            SetState(bSwimming ? onStallSwimming : onStall);
            return true;
        }
        ResetStallTest();
    }
    const int state = GetState();
    if (state == dry && bSwimming) {
        SetState(wet);
        return true;
    }
    if (state == wet && !bSwimming) {
        SetState(dry);
        return true;
    }
    return false;
}

void SmartFriend::FollowUpdate() {
    SmartFriendDescriptor* d = GetDescriptor();
    if (pInput) {
        if (!ShouldMove() && !bSwimming) {
            SetState(ShouldSkid() ? STATE_SKIDSTOP : STATE_IDLE);
        } else if (ShouldJump()) {
            SetState(STATE_JUMP);
        } else {
            // The target is set again each frame, one second of travel ahead, so the companion
            // does not arrive at it while the stick is held.
            moveTarget = GetPos() + GetMoveDir() * d->moveSpeed;
            SetTargetPosPtr(&moveTarget);
            turnRateLinear = TURNSPEED2;
            Accelerate(1.0f);
        }
        return;
    }
    if (!HasPath()) {
        SetState(bSwimming ? STATE_SWIM_IDLE : STATE_IDLE);
        return;
    }
    // A stuck companion skips the wait, or it would halt before it had worked itself free.
    if (!bStuck && ShouldWaitForHero(d->waitDist)) {
        Stop();
        return;
    }
    if (StallOrSwap(STATE_BACKTRACK, STATE_SWIM_BACKTRACK, STATE_FOLLOW, STATE_SWIM_FOLLOW)) {
        return;
    }
    if (Reached(pathIter)) {
        // From here the path is walked forward, and reaching a point proves that the companion is
        // no longer stuck.
        pathIter.bReversed = false;
        bStuck = false;
        if (!pathIter.HasNext()) {
            if (mode == MODE_PATROL) {
                pathIter.Next(); // bouncing or branching: a patrol has no end
                TargetCurrentPoint();
            } else if (TryPatrolMode()) {
                TargetCurrentPoint(); // the patrol point it found
            } else {
                Stop();
                return;
            }
        } else {
            if (mode == MODE_PATROL_TO_ESCORT) {
                // On the way from patrol to escort the iterator heads for the linking point; once
                // there, the escort path takes over.
                if (pathIter.IsTarget()) {
                    TryEscortMode();
                } else {
                    pathIter.NextToTarget();
                }
            } else {
                pathIter.Next();
            }
            TargetCurrentPoint();
            // Both tests look at the leg just chosen, so they come after the iterator has moved
            // and before a jump can start.
            if (d->bCheckNextWaypointHeight && !IsFloorValidAtPos(pathIter.GetCurrentPos())) {
                bWaypointBlocked = true;
            }
            if (d->bCheckPathIsClear && !IsPathClear()) {
                bPathBlocked = true;
            }
            if (bWaypointBlocked || bPathBlocked) {
                // Goes straight to idle and not through Stop, as a skid would carry it on toward
                // the blocked point.
                SetState(bSwimming ? STATE_SWIM_IDLE : STATE_IDLE);
                return;
            }
            if (ShouldJump()) {
                SetState(STATE_JUMP);
                return;
            }
            ApplyTurnSpeedRule();
        }
    }
    float factor = 1.0f;
    const float dist = (HeroPos() - GetPos()).Magnitude();
    if (d->bCanCatchUp && dist > d->resumeDist && IsHeroAhead()) {
        // The bonus grows with the distance beyond resumeDist. With resumeDist 200 and
        // multiplierDist 400, a distance of 300 gives 1.25; from 600 on it stays at 2.
        factor = 1.0f + (dist - d->resumeDist) / d->multiplierDist;
        factor = factor < 2.0f ? factor : 2.0f;
    }
    Accelerate(factor);
}

void SmartFriend::BackTrackUpdate() {
    SmartFriendDescriptor* d = GetDescriptor();
    if (pInput || !HasPath()) {
        SetState(STATE_IDLE);
        return;
    }
    // The way back ends when the hero is near or no longer beyond the current point, unless the
    // companion is working itself free.
    if (!bStuck && (GetPos().IsNear(HeroPos(), d->waitDist) || !HeroPast(pathIter))) {
        Stop();
        return;
    }
    if (mode == MODE_STAY) {
        Stop();
        return;
    }
    if (StallOrSwap(STATE_FOLLOW, STATE_SWIM_FOLLOW, STATE_BACKTRACK, STATE_SWIM_BACKTRACK)) {
        return;
    }
    if (Reached(pathIter)) {
        bStuck = false;
        // A node ends the way back: the iterator is turned forward again and the companion stops
        // there.
        if (pathIter.IsNode()) {
            pathIter.bReversed = false;
            if (pathIter.HasNext()) {
                pathIter.Next();
            }
            TargetCurrentPoint();
            Stop();
            return;
        }
        pathIter.Next();
        TargetCurrentPoint();
        if (ShouldJump()) {
            SetState(STATE_JUMP);
            return;
        }
        ApplyTurnSpeedRule();
    }
    Accelerate(1.0f);
}

void SmartFriend::SkidStopEnter() {
    // No turning during the slide, so it keeps its heading.
    turnRateLinear = 0.0f;
    SetAnim(Anim(SmartFriendDescriptor::ANIM_SKID), 0.2f, 1.0f, true);
}

void SmartFriend::SkidStopExit() { StopMovement(); }

void SmartFriend::SkidStopUpdate() {
    const float step = gUpdateTimeDelta * GetDescriptor()->moveSpeed / ACCEL_TIME;
    // Slows at the rate Accelerate gains speed, and skips the last step so as not to go below
    // zero. SkidStopExit removes what is left.
    if (moveSpeed > step) {
        moveSpeed -= step;
    }
    if (AnimFinished()) {
        QEAnim* recover = Anim(SmartFriendDescriptor::ANIM_SKID_RECOVER);
        // Runs twice at most: first the skid gives way to the recovery, then the recovery to idle.
        // Without a recovery animation it goes to idle at once.
        if (recover && GetCurrentAnim() != recover) {
            SetAnim(recover, 0.3f, 1.0f, true);
        } else {
            SetState(STATE_IDLE);
        }
    }
}

void SmartFriend::JumpEnter() {
    SmartFriendDescriptor* d = GetDescriptor();
    moveMode = CHARACTER_MOVE_YAW;
    yawMode = CHARACTER_TURN_LINEAR;
    // A jump can start from a swim state, where gravity is zero.
    movement.gravity = -SmartFriendDescriptor::GRAVITY;
    SetAnim(Anim(SmartFriendDescriptor::ANIM_JUMP), 0.2f, 1.0f, true);
    if (pInput) {
        moveTarget = GetPos() + GetMoveDir() * d->moveSpeed;
        SetTargetPosPtr(&moveTarget);
        turnRateLinear = 0.0f;
    } else {
        TargetCurrentPoint();
        turnRateLinear = TURNSPEED2;
    }
    bJumpLaunched = false;
    // With a loop animation the launch waits for the take-off, and a jumpDrive of zero holds
    // forward speed at zero until then. Without one the companion leaves the ground here.
    if (Anim(SmartFriendDescriptor::ANIM_JUMP_LOOP)) {
        jumpDrive = 0.0f;
    } else {
        jumpDrive = 1.0f;
        // Leaving water is weaker: a jumpSpeed of 500 becomes 400.
        movement.velocity.y = d->jumpSpeed * (bSwimming ? 0.8f : 1.0f);
        bJumpLaunched = true;
    }
}

void SmartFriend::JumpExit() { jumpDrive = 1.0f; }

void SmartFriend::JumpUpdate() {
    SmartFriendDescriptor* d = GetDescriptor();
    const float step = gUpdateTimeDelta * d->moveSpeed / ACCEL_TIME;
    if (pInput) {
        // Under player control a vertical speed of exactly zero is taken as having landed.
        if (movement.velocity.y != 0.0f) {
            moveTarget = GetPos() + GetMoveDir() * d->moveSpeed;
            SetTargetPosPtr(&moveTarget);
            turnRateLinear = TURNSPEED2;
        } else {
            SetState(ShouldMove() ? STATE_FOLLOW : STATE_IDLE);
            return;
        }
        moveSpeed += ShouldMove() ? step : -step;
        moveSpeed = moveSpeed < 0.0f ? 0.0f : (moveSpeed > d->moveSpeed ? d->moveSpeed : moveSpeed);
        return;
    }
    QEAnim* loop = Anim(SmartFriendDescriptor::ANIM_JUMP_LOOP);
    QEAnim* land = Anim(SmartFriendDescriptor::ANIM_JUMP_LAND);
    if (loop) {
        const bool bEvent = animScript && animScript->CheckEvent(SmartFriendDescriptor::EVENT_JUMP);
        // A type whose script names no launch event launches as its
        // take-off anim ends, so it never stays at the foot of a climb.
        const bool bTakeOffEnded =
            !bJumpLaunched && GetCurrentAnim() == Anim(SmartFriendDescriptor::ANIM_JUMP) && AnimFinished();
        if (!bJumpLaunched && (bEvent || bTakeOffEnded)) {
            jumpDrive = 1.0f;
            movement.velocity.y = d->jumpSpeed * (bSwimming ? 0.8f : 1.0f);
            bJumpLaunched = true;
        }
        // bJumpLaunched is needed because vertical speed is also zero before the launch. Clearing
        // jumpDrive then stops forward motion during the landing.
        if (bJumpLaunched && movement.velocity.y == 0.0f && GetCurrentAnim() != land) {
            if (jumpDrive > 0.0f) {
                SetAnim(land, 0.15f, 1.0f, true);
            }
            jumpDrive = 0.0f;
        }
        if (AnimFinished() && GetCurrentAnim() != land && bJumpLaunched) {
            SetAnim(loop, 0.15f, 1.0f, true);
        }
    } else if (movement.velocity.y < 0.0f && GetCurrentAnim() != land) {
        QECollisionResult ground;
        ground.Init();
        // Without a loop the landing animation starts early, as soon as ground is within 150 units
        // during the fall.
        if (QECollision_GetGroundPoint(GetPos(), 150.0f, &ground, 0, 0, nullptr, QECOLLISION_MODE_ALL)) {
            SetAnim(land, 0.15f, 1.0f, true);
        }
    }
    // With a loop animation, touching down is not the end: the landing animation must finish
    // first, unless the loop is still the one playing.
    const bool bOver = bJumpLaunched && movement.velocity.y == 0.0f &&
                       (!loop || AnimFinished() || GetCurrentAnim() == loop);
    if (!bOver) {
        // UpdateMovement keeps bSwimming off while the jump rises, so this catches a fall into
        // water.
        if (bSwimming) {
            SetState(STATE_SWIM_IDLE);
            return;
        }
    } else if (ShouldWaitForHero(d->waitDist)) {
        SetState(STATE_IDLE);
        return;
    } else if (ShouldJump()) {
        // A second steep leg straight after the first starts a new jump, so a climb of several
        // steps works.
        SetState(STATE_JUMP);
        return;
    } else if (pathIter.bReversed && d->bCanBackTrack) {
        SetState(STATE_BACKTRACK);
        return;
    } else {
        SetState(STATE_FOLLOW);
        return;
    }
    // Points can be passed in the air; without this the companion would turn back to them on
    // landing.
    if (HasPath() && pathIter.HasNext() && Reached(pathIter)) {
        pathIter.Next();
        TargetCurrentPoint();
    }
    const float next = moveSpeed + jumpDrive * step;
    const float cap = jumpDrive * d->moveSpeed;
    moveSpeed = next < cap ? next : cap;
}

void SmartFriend::FlinchEnter() {
    StopMovement();
    SetAnim(Anim(SmartFriendDescriptor::ANIM_FLINCH), 0.15f, 1.0f, true);
}

void SmartFriend::FlinchUpdate() {
    if (AnimFinished()) {
        SetState(STATE_IDLE);
    }
}

void SmartFriend::TurnLeftEnter() {
    StopMovement();
    QEAnim* anim = Anim(SmartFriendDescriptor::ANIM_TURN_L);
    SetAnim(anim, 0.15f, 1.0f, true);
    yawMode = CHARACTER_TURN_LINEAR;
    const float length = animScript && anim ? animScript->GetLength() : 0.0f;
    // The rate covers 120 degrees in the length of the animation, while the turn is 60. A
    // one-second clip gives 2.09 radians per second and the turn is done halfway through.
    turnRateLinear = length > 0.0f ? (2.0f * kPi / 3.0f) / length : TURNSPEED2;
    // The position target is dropped so that targetYaw decides the heading.
    SetTargetPosPtr(nullptr);
    const QEVector3 z = pLocalToWorld ? *pLocalToWorld->ZAxis3() : QEVector(0.0f, 0.0f, 1.0f);
    targetYaw = NormaliseAngle(std::atan2(z.x, z.z) - kPi / 3.0f);
}

void SmartFriend::TurnRightEnter() {
    // Reuses the left turn, including its rate, then swaps the animation. Adding 120 degrees to
    // the left goal of -60 gives +60.
    TurnLeftEnter();
    SetAnim(Anim(SmartFriendDescriptor::ANIM_TURN_R), 0.15f, 1.0f, true);
    targetYaw = NormaliseAngle(targetYaw + 2.0f * kPi / 3.0f);
}

void SmartFriend::TurnUpdate() {
    if (AnimFinished()) {
        SetState(STATE_IDLE);
    }
}

void SmartFriend::SwimIdleEnter() {
    movement.gravity = 0.0f;
    SetAnim(Anim(SmartFriendDescriptor::ANIM_SWIM_IDLE), 0.2f, 1.0f, true);
    StopMovement();
    stuckTimer = 0.0f;
}

void SmartFriend::SwimIdleExit() { movement.gravity = -SmartFriendDescriptor::GRAVITY; }

void SmartFriend::CowerEnter() {
    StopMovement();
    SetAnim(Anim(SmartFriendDescriptor::ANIM_COWER), 0.25f, 1.0f, true);
}

void SmartFriend::MoveToPathPointEnter() {
    SetAnim(Anim(SmartFriendDescriptor::ANIM_RUN), 0.2f, 1.0f, true);
    moveMode = CHARACTER_MOVE_YAW;
    yawMode = CHARACTER_TURN_LINEAR;
    // Cleared because the companion now heads away from whatever blocked the way.
    bPathBlocked = false;
    if (pInput || !HasPath()) {
        return;
    }
    // Walks the iterator back to platformPoint: from index 5 with platformPoint 3 it takes two
    // steps. The guard ends the loop on a path that never gets there.
    for (int guard = 0; guard < 1024 && pathIter.index > platformPoint && pathIter.HasPrevious(); guard++) {
        pathIter.Previous();
    }
    pathIter.bReversed = true;
    TargetCurrentPoint();
    ApplyTurnSpeedRule();
    ResetStallTest();
}

void SmartFriend::MoveToPathPointUpdate() {
    if (pInput) {
        FollowUpdate();
        return;
    }
    // The point must be passed here; being near it, which is enough for Reached, does not end this
    // state.
    if (HasPath() && pathIter.IsPastPoint(GetPos())) {
        pathIter.bReversed = false;
        SetState(STATE_FOLLOW);
        TargetCurrentPoint();
        ApplyTurnSpeedRule();
        return;
    }
    Accelerate(1.0f);
}
