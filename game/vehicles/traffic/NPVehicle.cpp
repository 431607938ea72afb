/*
 * Drives vehicles that follow a road path with no driver, plus the per-type data they share. Once
 * per frame the descriptor's Update decides for each instance whether it may use gravity, and
 * SetUseGravity hands over between ray-floor physics and a plain slide along the path. In the move
 * state, UpdateTargetPosNormal advances the path iterator and places a target point, then
 * UpdateMovement steers at it and moves the body. Message switches states and sets the freeze,
 * stop and junction fields that the frame code reads. Resolve has to run before a vehicle can
 * start, since it gives the iterator its path.
 */
#include "game/vehicles/traffic/NPVehicle.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/scene/QELevelChunk.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "framework/PXPropEx.h"
#include "framework/PropFlags.h"
#include "framework/sound/PXSound.h"
#include "game/actors/CharacterServices.h"
#include "game/actors/CollisionObject.h"
#include "game/actors/HurtMessage.h"
#include "game/effects/trails/Wakes.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hero/boomerang/BoomerangDescriptor.h"
#include "game/vehicles/land/VehicleMessages.h"
#include "game/vehicles/traffic/TrafficMessages.h"
#include "platform/os.h"

namespace {

constexpr float kTwoPi = 6.28318531f;

// Drops the height, so that steering compares headings only and a slope does not weaken the turn.
QEVector3 Flat(const QEVector3& v) { return QEVector(v.x, 0.0f, v.z); }

} // namespace

// ---------------------------------------------------------------- descriptor

void NPVehicleDescriptor::Init() {
    VehicleDescriptor::Init();
    collideMessage.id = kDieMessage;
    collideWord = 0;
    pPlatformSettings = nullptr;
    NumberOfWheels = 0;
    UsePlatformObject = false;
    // The type's data gives it; 0 leaves the wheels unspun rather than
    // dividing by an unset value.
    WheelRadius = 0.0f;
    sndLongHornBeep = sndShortHornBeep = sndSkid = sndHitByJeep = 0;
    pWheels = nullptr;
    wheelCount = 0;
}

// Returns true once a line is consumed, the base class having first pick. Fields may come in any
// order, except that NumberOfWheels has to precede WheelNames.
bool NPVehicleDescriptor::LoadLine(QEIniLine* line) {
    if (VehicleDescriptor::LoadLine(line)) {
        return true;
    }
    if (line->LoadInt("NumberOfWheels", &NumberOfWheels) || line->LoadFloat("WheelRadius", &WheelRadius) ||
        line->LoadBool("UsePlatformObject", &UsePlatformObject) ||
        PXSound_LoadLine(line, "sndLongHornBeep", &sndLongHornBeep) ||
        PXSound_LoadLine(line, "sndShortHornBeep", &sndShortHornBeep) ||
        PXSound_LoadLine(line, "sndSkid", &sndSkid) || PXSound_LoadLine(line, "sndHitByJeep", &sndHitByJeep)) {
        return true;
    }
    // With the count still 0 a WheelNames line is left unclaimed, as there is no size to allocate.
    if (NumberOfWheels == 0 || !line->IsField("WheelNames")) {
        return false;
    }
    // A second WheelNames field replaces the first list instead of leaking it.
    delete[] pWheels;
    pWheels = nullptr;
    wheelCount = NumberOfWheels;
    // The loaded NumberOfWheels stays as written; only wheelCount is clamped. A value of 40 gives
    // 32 records and -3 gives none, and code that walks pWheels has to use wheelCount.
    if (wheelCount < 0 || wheelCount > MAX_WHEELS) {
        OSReport("traffic type %s: NumberOfWheels %d is outside 0..%d, %d used\n", name ? name : "", NumberOfWheels,
                 MAX_WHEELS, wheelCount < 0 ? 0 : MAX_WHEELS);
        wheelCount = wheelCount < 0 ? 0 : MAX_WHEELS;
    }
    if (wheelCount == 0) {
        return true;
    }
    // Each record starts unbound, so a list with fewer names than wheels leaves its tail at
    // subObject -1, which LoadDone and the vehicles skip.
    pWheels = QE_NEW Wheel[wheelCount];
    for (int i = 0; i < wheelCount; i++) {
        pWheels[i].origin = QEVector(0.0f, 0.0f, 0.0f, 0.0f);
        pWheels[i].subObject = -1;
        pWheels[i].name[0] = '\0';
    }
    int n = 0;
    QEIni* ini = line->GetIni();
    // Only "Wheel" lines advance n; other sub-lines are passed over, and names beyond wheelCount
    // are ignored. A name longer than 31 characters is cut by snprintf, and the cut name is what
    // LoadDone looks up.
    for (QEIniLine* sub = ini ? ini->GetSubLine(line) : nullptr; sub && n < wheelCount; sub = ini->GetNextLine(sub)) {
        const char* s = nullptr;
        if (sub->LoadString("Wheel", &s) && s) {
            snprintf(pWheels[n].name, WHEEL_NAME_LENGTH, "%s", s);
            n++;
        }
    }
    return true;
}

void NPVehicleDescriptor::LoadDone() {
    VehicleDescriptor::LoadDone();
    bUseGameCamera = 0;
    // The ray-floor move sends Shatter (271) every frame to whatever its
    // rays hit but IgnoreID's prop: a road over a breakable bridge names
    // the bridge in IgnoreID.
    pPhysics->bRayFloor = 1;
    pPhysics->grip = 100.0f;
    collision.floor.threshold = 0.6f;
    for (int i = 0; i < wheelCount; i++) {
        Wheel* w = &pWheels[i];
        // Names turn into indices here because the lookup needs the model. Without a model or a
        // name the wheel stays at -1 with a zero origin.
        w->subObject = (pModel && w->name[0]) ? pModel->GetSubObjectIndex(SUBOBJECT_MESH, w->name) : -1;
        w->origin = w->subObject >= 0 ? QEVector(pModel->GetSubObjectOrigin(w->subObject), 0.0f)
                                       : QEVector(0.0f, 0.0f, 0.0f, 0.0f);
    }
    collideMessage.id = kDieMessage;
    collideWord = 0;
    // Made at most once per descriptor and shared by its vehicles, which pass it to their own
    // PlatformObject. Deinit deletes it, so the vehicles must be done with it by then.
    if (UsePlatformObject && !pPlatformSettings) {
        pPlatformSettings = QE_NEW PlatformObjectDesc();
        pPlatformSettings->maxTiltAngle = 0.0f;
        pPlatformSettings->fullTiltDistance = 50.0f;
        pPlatformSettings->levelDistance = 0.1f * 50.0f;
        pPlatformSettings->tiltSpeed = 6.0f;
        pPlatformSettings->flag = 1;
        pPlatformSettings->collisionModelCount = 0;
    }
}

void NPVehicleDescriptor::Deinit() {
    delete[] pWheels;
    pWheels = nullptr;
    wheelCount = 0;
    delete pPlatformSettings;
    pPlatformSettings = nullptr;
    VehicleDescriptor::Deinit();
}

// Runs over the type's instances and calls SetUseGravity each frame, even when the answer has not
// changed, because that call also performs the delayed snap to the ground.
void NPVehicleDescriptor::Update() {
    VehicleDescriptor::Update();
    // The 10 unit margin goes on before squaring: a maxDrawDist of 90 gives 100, compared with
    // distanceSq as 10000.
    const float far = maxDrawDist + 10.0f;
    QELevelChunk** chunks = gQE.GetChunkArray();
    for (QEProp* p = pFirstInstance; p; p = p->pNextInstance) {
        NPVehicle* v = static_cast<NPVehicle*>(p);
        if (v->distanceSq > far * far || !v->pLocalToWorld) {
            v->SetUseGravity(false);
            continue;
        }
        const QEVector3 pos = v->GetPos();
        bool within = false;
        // One ready chunk whose collision contains the position is enough. With no chunk array, or
        // only chunks still loading, the vehicle goes without gravity and so cannot fall through a
        // road that has no collision yet.
        for (int i = 0; chunks && i < gQE.GetChunkCount() && !within; i++) {
            QELevelChunk* c = chunks[i];
            within = c && c->state == QECHUNK_READY && c->pCollisionManager && c->pCollisionManager->IsWithin(pos);
        }
        v->SetUseGravity(within);
    }
}

// ------------------------------------------------------------------ lifecycle

void NPVehicle::Init() {
    pWheelMatrices = nullptr;
    pPlatform = nullptr;
    Vehicle::Init();
    pathID = 0;
    bLooping = bAutoStart = HurtHero = 0;
    frozenUntil = 0.0f;
    bStopped = 0;
    bUseGravity = 1;
    groundSnapTimer = 0.0f;
    iterator.Init();
    pJunction = nullptr;
    lookAhead = -1.0f;
    wheelSpin = steer = blockedTimer = 0.0f;
    hornTime = 0.0f;
    // This writes to the descriptor, so it holds for every vehicle of the type, and pDescriptor
    // must be set before Init runs.
    GetDescriptor()->collision.maxIterations = 2;
}

bool NPVehicle::LoadLine(QEIniLine* line) {
    if (Vehicle::LoadLine(line) || line->LoadInt("pathID", &pathID)) {
        return true;
    }
    // The flags are stored as u8 while LoadBool fills a bool, so each value goes through a local.
    // A new flag needs only another row.
    static const struct {
        const char* key;
        u8 NPVehicle::*field;
    } kBools[] = {{"bLooping", &NPVehicle::bLooping}, {"bAutoStart", &NPVehicle::bAutoStart},
                  {"HurtHero", &NPVehicle::HurtHero}};
    for (const auto& k : kBools) {
        bool b = false;
        if (line->LoadBool(k.key, &b)) {
            this->*k.field = b;
            return true;
        }
    }
    return false;
}

void NPVehicle::LoadDone() {
    cameraIndex = -1;
    Vehicle::LoadDone();
    NPVehicleDescriptor* d = GetDescriptor();
    // The platform follows the vehicle's world matrix, so it is made only when that matrix exists.
    // Code that uses pPlatform has to allow for null.
    if (d->UsePlatformObject && d->pPlatformSettings && pLocalToWorld) {
        pPlatform = QE_NEW PlatformObject();
        pPlatform->Init(d->pPlatformSettings, &collisionInfo);
        pPlatform->LoadDone(pLocalToWorld, nullptr, nullptr);
    }
    bUseGravity = 1;
    if (d->wheelCount > 0) {
        // The model is given the address of each matrix, and UpdateWheels later writes into the
        // same array without registering it again. The array must therefore not be reallocated
        // while the model can use it.
        pWheelMatrices = QE_NEW Matrix[d->wheelCount];
        for (int i = 0; i < d->wheelCount; i++) {
            pWheelMatrices[i].SetIdentity();
            if (pModel && d->pWheels[i].subObject >= 0) {
                pModel->SetSubObjectLocalMatrix(d->pWheels[i].subObject, &pWheelMatrices[i]);
            }
        }
    }
}

void NPVehicle::Resolve() {
    // The base Resolve would resolve the vehicle's own references, which a
    // traffic vehicle has none of.
    if (pathID < 1) {
        // Without a usable ID the vehicle joins the road point nearest to where it was placed.
        iterator = PXPathManager::NearestPoint(kRoadPathType, pPhysics->startPosition.ToVector3());
    } else {
        PXPathSegment* s = PXPath_SegmentOfProp(QESceneManager::PropResolver_Resolve(pathID));
        // Left in this state when the ID finds no segment, the iterator makes HasPath false, which
        // keeps the vehicle from starting.
        iterator.Init();
        if (s) {
            iterator.SetTo(s, 0);
        } else {
            OSReport("traffic vehicle %d: pathID %d names no path, it stays parked\n", id, pathID);
        }
    }
    // Set after the iterator is placed, since the assignment from NearestPoint replaces the whole
    // iterator, flags included.
    iterator.bBiDirectional = false;
    iterator.bBounce = false;
    iterator.bReversed = false;
    iterator.bLoop = bLooping != 0;
}

void NPVehicle::Reset() {
    Vehicle::Reset();
    PropFlagsSet(&flags, PROPFLAG_ENABLED);
    pJunction = nullptr;
    // Not negative, unlike in Init, so the first target lies just past the current point and moves
    // on from there, without waiting for the vehicle to come within turnDistance.
    lookAhead = 1.0f;
    wheelSpin = 0.0f;
    frozenUntil = 0.0f;
    blockedTimer = 0.0f;
    groundSnapTimer = 0.0f;
    bEngineOn = 1;
    if (pPlatform) {
        pPlatform->Reset();
    }
}

// The base call would lose the ground normal, so it is carried across. The collision message is
// attached afterwards and points into the descriptor, shared by all vehicles of the type.
void NPVehicle::ClearData() {
    const QEVector3 keep = groundNormal;
    Vehicle::ClearData();
    groundNormal = keep;
    pExtraCollisionMessage = &GetDescriptor()->collideMessage;
}

void NPVehicle::Deinit() {
    // The platform was set up with this vehicle's collisionInfo and matrix, so it is taken down
    // before the base class releases its part.
    if (pPlatform) {
        pPlatform->Deinit();
        delete pPlatform;
        pPlatform = nullptr;
    }
    delete[] pWheelMatrices;
    pWheelMatrices = nullptr;
    Vehicle::Deinit();
}

// ------------------------------------------------------------------- states

void NPVehicle::IdleUpdate() {
    // Steering and throttle are zeroed before the base update, so that it does not work with
    // values left over from driving.
    steer = 0.0f;
    pPhysics->turn = 0.0f;
    pPhysics->SetDesiredAcceleration(0.0f);
    Vehicle::IdleUpdate();
}

void NPVehicle::MoveUpdate() {
    UpdateTargetPos();
    // The target update may have switched the vehicle off at a road's end;
    // one without a road (started by a race's 275) has no target to drive
    // at and stays where it is.
    if (state == STATE_MOVE && HasPath()) {
        UpdateMovement();
    }
}

// Brakes at the full rate while rolling forward faster than 1 unit per second, then asks for
// nothing. The cut-off keeps the brake from pushing the vehicle backwards.
void NPVehicle::FinishUpdate() {
    const bool reversing = (movementState & MOVE_REVERSING) != 0;
    pPhysics->SetDesiredAcceleration(pPhysics->horizontalSpeed > 1.0f && !reversing ? -accelerationRate : 0.0f);
}

void NPVehicle::FinishExit() {
    Vehicle::FinishExit();
    // The body goes back to the start; the physics must go with it, or
    // the next state would put the body back where it stopped.
    pPhysics->position = pPhysics->startPosition;
    pPhysics->rotation = pPhysics->startRotation;
}

// The comparison is strict: ice at time 10 holds until just before 12, and setting frozenUntil to
// the current time thaws at once.
bool NPVehicle::IsFrozen() const { return frozenUntil > gb.gameTime; }

// ------------------------------------------------------------------- frame

void NPVehicle::Update() {
    // Nothing below runs while stopped or frozen, so the blocked timer, wheel spin and path
    // progress all hold their values.
    if (bStopped || IsFrozen()) {
        return;
    }
    // The platform update is opened before the vehicle moves and closed after it with the new
    // rotation, so the frame's motion falls between the two calls.
    if (pPlatform) {
        pPlatform->BeginUpdate();
    }
    Vehicle::Update();
    if (pBoxCollision) {
        // The wall is tested only once the timer has run out, so steady contact does not extend a
        // pause. It gives one second without throttle, then a new test. A wall hit that belongs to
        // no prop does not count.
        if (blockedTimer > 0.0f) {
            blockedTimer -= gUpdateTimeDelta;
        } else if (pBoxCollision->HasHitWall() && pBoxCollision->wall.LastResult()->GetProp()) {
            blockedTimer = kBlockedSeconds;
        }
        // Only vehicles and friends stay remembered as contacts.
        ContextInfo* wall = &pBoxCollision->wall;
        for (int i = 0; i < wall->count; i++) {
            QEProp* p = wall->results[i].GetProp();
            // A result without a prop, or whose prop has no descriptor, gets mask 0 and is cleared
            // too. This has to come after the blocked test above, which needs the last result's
            // prop.
            const u32 mask = p && p->pDescriptor ? p->pDescriptor->searchMask : 0;
            if (!(mask & (PROP_Vehicle | PROP_Friend))) {
                wall->results[i].Init();
            }
        }
    }
    if (pPlatform) {
        pPlatform->SetPYR(pPhysics->rotation.ToVector3());
        pPlatform->EndUpdate();
    }
    // Asked again because the freeze may have begun since the check at the top; in that case the
    // crystals must stay.
    if (!IsFrozen()) {
        ShatterIceCrystals();
    }
    UpdateWheels();
}

// Gives the point after the current one without moving the iterator. On false, out is left
// untouched.
bool NPVehicle::NextTargetPoint(QEVector3* out) {
    if (pJunction) {
        // Index 1 is preferred because UpdateTargetPosNormal also continues from index 1 of the
        // junction segment, so the aim and the later path agree. A segment with one point falls
        // back to that point.
        const int n = pJunction->GetNumPoints();
        if (n <= 0) {
            return false;
        }
        *out = pJunction->GetPoint(n > 1 ? 1 : 0)->GetPos();
        return true;
    }
    // Next is called on a copy, as advancing the real iterator would skip a point.
    PXPathIterator peek = iterator;
    if (!peek.Next()) {
        return false;
    }
    *out = peek.GetCurrentPos();
    return true;
}

// Moves the target along the road ahead of the vehicle so that corners are cut smoothly. A
// negative lookAhead means the current point is still being approached; otherwise it is the
// distance of the target beyond that point.
void NPVehicle::UpdateTargetPosNormal() {
    // A vehicle whose path is missing has nothing to follow.
    if (!HasPath()) {
        return;
    }
    const float T = turnDistance;
    const QEVector3 pos = pPhysics->GetPos();
    // A point counts as reached when passed, when close, or when the target has run too far beyond
    // it. With a turnDistance of 30 that means nearer than 9.9 units or a lookAhead over 45. The
    // last test keeps a vehicle that misses the point from circling it.
    if (iterator.IsPastPoint(pos) || iterator.IsNearPoint(pos, 0.33f * T) || lookAhead > 1.5f * T) {
        if (bLooping || iterator.HasNext()) {
            lookAhead = -1.0f;
            // A chosen junction is taken here by jumping to its second point. With fewer than two
            // points the iterator simply goes on along its own path.
            if (pJunction && pJunction->GetNumPoints() > 1) {
                iterator.SetTo(pJunction, 1);
            } else if (!iterator.Next()) {
                SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
                return;
            }
            pJunction = nullptr;
            // At a node the default way out is worked out in advance on a copy, and kept only if
            // the step really led somewhere. A MSG_TRAFFIC_TURN that arrives before the next point
            // is reached overrides it.
            if (iterator.IsNode()) {
                PXPathIterator peek = iterator;
                const int before = peek.index;
                PXPathSegment* before_seg = peek.pSegment;
                PXPathSegment* reached = peek.Next();
                if (reached && (peek.index != before || peek.pSegment != before_seg)) {
                    pJunction = reached;
                }
            }
        } else {
            SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
            return;
        }
    }
    const QEVector3 b = iterator.GetCurrentPos();
    QEVector3 c = b;
    const bool hasNext = NextTargetPoint(&c);
    // At the end of a road the direction is zero, so the target rests on the last point while
    // lookAhead keeps growing and still ends the approach.
    const QEVector3 dir = hasNext ? Normalise(c - b) : QEVector(0.0f, 0.0f, 0.0f);
    // Far away the target is the point itself. Once nearer than turnDistance it starts to slide on
    // towards the next: with 30 and a distance of 20 it lies 10 units beyond the point. At speed
    // 20 a frame of 0.05 seconds then adds 1, giving 11.
    if (lookAhead < 0.0f) {
        const float e = (b - pos).Magnitude();
        if (e < T) {
            lookAhead = T - e;
            targetPosition = b + dir * lookAhead;
        } else {
            targetPosition = b;
        }
    } else {
        lookAhead += pPhysics->horizontalSpeed * gUpdateTimeDelta;
        targetPosition = b + dir * lookAhead;
    }
}

void NPVehicle::SetAcceleration() {
    // Sliding asks for less: a rate of 20 becomes 17. A blocked vehicle asks for none.
    const float a = bUseGravity ? accelerationRate : 0.85f * accelerationRate;
    pPhysics->SetDesiredAcceleration(blockedTimer > 0.0f ? 0.0f : a);
}

void NPVehicle::UpdateMovement() {
    const QEVector3 pos = pPhysics->GetPos();
    const QEVector3 z = Normalise(Flat(*pPhysics->ModelMatrix()->ZAxis3()));
    // Points from the target back to the vehicle. The model drives along its negative Z axis, so u
    // and z agree when the target is straight ahead.
    const QEVector3 u = Normalise(Flat(pos - targetPosition));
    // u x z in the usual sense; the engine's Cross(a, b) is b x a.
    const QEVector3 c = Cross(z, u);
    // The length of the cross product is the sine of the heading error, so full lock is reached at
    // a sine of 0.2, about 11.5 degrees. An error of 5 degrees gives about 0.44.
    float s = 5.0f * c.Magnitude();
    if (c.y > 0.0f) {
        s = -s;
    }
    // With the target behind, the sine shrinks again towards 180 degrees. The large factor forces
    // full lock, so the vehicle turns round instead of driving away nearly straight.
    if (u.Dot(z) < 0.0f) {
        s *= 100.0f;
    }
    steer = s > 1.0f ? 1.0f : (s < -1.0f ? -1.0f : s);
    if (steer > 0.0f) {
        movementState |= MOVE_STEER_RIGHT;
    } else if (steer < 0.0f) {
        movementState |= MOVE_STEER_LEFT;
    }
    steerInput = sinf(steer);
    // The cube keeps the sign but softens small corrections: a steer of 0.5 turns by only 0.125,
    // while full lock stays 1.
    pPhysics->turn = steer * steer * steer;
    SetAcceleration();
    lastPosition = pos;
    // The vehicle's own collision is off for the rest of this scope, so that its floor rays cannot
    // hit itself.
    QECollisionTempDisableHelper own(&collisionInfo, false);
    // A positive timer means gravity has just come back; the slide goes on until it runs out, and
    // only then does SetUseGravity look for the ground.
    if (!bUseGravity || groundSnapTimer > 0.0f) {
        Slide();
    } else {
        pPhysics->Update();
    }
}

void NPVehicle::Slide() {
    groundSnapTimer -= gUpdateTimeDelta;
    if (pBoxCollision) {
        // No floor is traced while sliding, so the list is filled with blank results in place of
        // stale contacts. The count reads 3, or the capacity if that is smaller.
        pBoxCollision->ResetResults();
        QECollisionResult none;
        none.Init();
        for (int i = 0; i < 3; i++) {
            pBoxCollision->floor.Add(&none);
        }
        // Equal results overwrite one another: the count is set outright.
        pBoxCollision->floor.count =
            pBoxCollision->floor.capacity < 3 ? pBoxCollision->floor.capacity : 3;
        for (int i = 0; i < pBoxCollision->floor.count; i++) {
            pBoxCollision->floor.results[i].Init();
        }
    }
    const QEVector3 pos = pPhysics->GetPos();
    const QEVector3 w = targetPosition - pos;
    const float d = w.Magnitude();
    const float a = pPhysics->acceleration.Magnitude();
    // This is a speed, not a distance: an acceleration of 20 gives 17 units per second. Capping it
    // at the remaining distance slows the vehicle near the target and prevents overshooting in
    // frames shorter than a second.
    const float step = 0.85f * a < d ? 0.85f * a : d;
    // Almost on the target there is no usable direction, so the current heading is kept and the
    // division by zero avoided.
    QEVector3 dir = d > 1e-6f ? w * (1.0f / d) : QEVector3(-*pPhysics->ModelMatrix()->ZAxis3());
    pPhysics->position = QEVector(pos + dir * (step * gUpdateTimeDelta), pPhysics->position.w);
    Matrix m;
    m.SetIdentity();
    if (PXMath_BuildMatrixFromFwd(&m, dir, nullptr)) {
        // The angles are read back from the new matrix so that the physics starts from the same
        // attitude when it takes over.
        pPhysics->rotation.z = PXMath_GetPitch(*m.XAxis3());
        pPhysics->rotation.y = PXMath_GetYaw(&m);
        pPhysics->rotation.x = PXMath_GetPitch(-*m.ZAxis3());
    }
    m.SetTranslation(pPhysics->GetPos());
    *pPhysics->ModelMatrix() = m;
    if (pLocalToWorld && pLocalToWorld != pPhysics->ModelMatrix()) {
        *pLocalToWorld = m;
    }
    // The physics update is skipped on this path, yet the wheel spin and lookAhead both read this
    // speed, so it is written by hand.
    pPhysics->horizontalSpeed = step;
}

// Gravity returns in steps: one second of sliding, then a ray for the ground. A hit sets the timer
// to -10, outside the window of -5 to 0, so the snap is not repeated each frame. A miss turns
// gravity off again, and the next call with use set starts another second.
void NPVehicle::SetUseGravity(bool use) {
    if (!bUseGravity && use) {
        groundSnapTimer = 1.0f;
    }
    bUseGravity = use;
    if (!bUseGravity || !(groundSnapTimer > -5.0f && groundSnapTimer <= 0.0f)) {
        return;
    }
    QECollisionTempDisableHelper own(&collisionInfo, false);
    const QEVector3 pos = pPhysics->GetPos();
    QECollisionResult r;
    r.Init();
    // Downward: floors are one-sided, and a ray rising from below them
    // would never find the ground.
    if (QECollision_RayCollide(pos + QEVector(0.0f, kSnapRange, 0.0f), pos - QEVector(0.0f, kSnapRange, 0.0f), &r,
                               (QECollisionMode)7, 0x200)) {
        // The collision box is moved together with the physics height, so both agree before the
        // physics next runs.
        if (pBoxCollision) {
            pBoxCollision->Move(r.pos);
        }
        pPhysics->position.y = r.pos.y;
        groundSnapTimer = -10.0f;
    } else {
        groundSnapTimer = gUpdateTimeDelta;
        bUseGravity = 0;
    }
}

void NPVehicle::UpdateWheels() {
    NPVehicleDescriptor* d = GetDescriptor();
    if (state == STATE_MOVE && d->WheelRadius > 0.0f) {
        // Distance over radius gives radians: speed 20 for 0.05 seconds on a radius of 0.5 adds 2.
        wheelSpin += gUpdateTimeDelta * pPhysics->horizontalSpeed / d->WheelRadius;
        // A whole number of turns keeps it in range after a long frame.
        wheelSpin = fmodf(wheelSpin, kTwoPi);
        // fmodf keeps the sign of its argument, so a negative angle is brought back into 0 to two
        // pi.
        if (wheelSpin < 0.0f) {
            wheelSpin += kTwoPi;
        }
    }
    if (!pWheelMatrices) {
        return;
    }
    // Squaring the steer below loses its sign, so it is taken first. A steer of 0.5 yaws the wheel
    // by 0.175 radians, full lock by 0.7.
    const float sign = steer > 0.0f ? 1.0f : (steer < 0.0f ? -1.0f : 0.0f);
    for (int i = 0; i < d->wheelCount; i++) {
        const QEVector3 o = d->pWheels[i].origin.ToVector3();
        Matrix m, turned;
        m.SetIdentity();
        // The wheel is moved so that its origin lies at zero, turned, and moved back; otherwise it
        // would swing round the model's origin.
        m.SetTranslation(-o);
        turned.RotatePitch(&m, wheelSpin);
        // The first two entries of WheelNames are the steered ones, so their order in the data
        // matters. Yaw is applied after the spin, so the axle turns with the wheel.
        if (i < 2) {
            // The front wheels steer.
            m.RotateYaw(&turned, 0.7f * -sign * steer * steer);
            turned = m;
        }
        turned.SetTranslation(*turned.Translation3() + o);
        pWheelMatrices[i] = turned;
    }
}

// ----------------------------------------------------------------- messages

void NPVehicle::HurtHeroOnContact(QEMessage* message) {
    CollisionObjectCollideMsg* m = static_cast<CollisionObjectCollideMsg*>(message);
    const float h = pPhysics->horizontalSpeed;
    // Contact counts only at 30 or faster, with HurtHero set, and when the touched object's owner
    // is the hero.
    if (!(h >= kHurtSpeed) || !HurtHero || !m->object || !gb.pHero || m->object->GetOwner() != gb.pHero ||
        !pLocalToWorld) {
        return;
    }
    const QEVector3 centre = gb.pHeroInterface ? gb.pHeroInterface->GetCollideCentre() : gb.pHero->GetPos();
    const QEVector3 dir = Normalise(centre - GetPos());
    const QEVector3 z = *pLocalToWorld->ZAxis3();
    // Forward is negative Z, so this accepts a hero within about 32 degrees of straight ahead;
    // brushing the side or rear does nothing.
    if (!(z.Dot(dir) < -0.85f)) {
        return;
    }
    // Thrown along the driving direction at one and a half times the speed: on level ground a
    // speed of 40 gives 60 forward and 6 upward.
    const QEVector3 knock = QEVector(-z.x, 0.1f, -z.z) * (1.5f * h);
    QEVector3 at = GetPos();
    PXSound_Play3d(kHurtSound, &at, 0, -1, 0.0f, false);
    HurtMessage hurt;
    hurt.Init(HurtMessage::TYPE_KNOCK_BACK, this, knock, true, HurtMessage::RUMBLE_LIGHT, 0.0f, false, true);
    gb.pHero->Message(&hurt);
}

// The platform sees each message first. Cases that break go on to the base class, while those that
// return keep it from handling the message again.
void NPVehicle::Message(QEMessage* message) {
    if (pPlatform) {
        pPlatform->Message(message);
    }
    switch (message->id) {
    case MSG_TRAFFIC_FINISH:
        if (static_cast<TrafficMessage*>(message)->value > 0.0f) {
            SetState(STATE_FINISH);
        }
        break;
    case MSG_TRAFFIC_RESTART:
        if (!IsFrozen()) {
            // Going through the finish state makes its exit run, which puts body and physics back
            // at the start before driving resumes. With a smaller value the vehicle carries on
            // from where it is.
            if (static_cast<TrafficMessage*>(message)->value > 122500.0f) {
                SetState(STATE_FINISH);
            }
            SetState(STATE_MOVE);
        }
        break;
    case MSG_TRAFFIC_GO:
        if (!IsFrozen()) {
            SetState(STATE_MOVE);
        }
        break;
    case MSG_TRAFFIC_TURN:
        pJunction = static_cast<ChangeDirectionMsg*>(message)->pSegment;
        break;
    case CollisionObjectCollideMsg::ID: HurtHeroOnContact(message); break;
    case MSG_CUTSCENE_START:
    case MSG_CUTSCENE_START_ALT: bStopped = 1; break;
    case MSG_CUTSCENE_STOP: bStopped = 0; break;
    case MSG_PLAY_STARTS:
        if (bAutoStart) {
            SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
        }
        break;
    case MSG_BOOMERANG: {
        QEProp* rang = static_cast<BoomerangMessage*>(message)->pBoomerang;
        if (rang && gCharacterServices.BoomerangHasAbility && gCharacterServices.BoomerangHasAbility(rang, RANG_ICE)) {
            ShatterIceCrystals();
            frozenUntil = gb.gameTime + kFreezeSeconds;
        }
        break;
    }
    case MSG_JEEP_KILL: {
        const int snd = GetDescriptor()->sndHitByJeep;
        // The sound needs enough speed, a configured sound and two seconds since the last one:
        // after playing at 10 it is silent until 12.
        if (pPhysics->horizontalSpeed >= kHurtSpeed && snd != 0 && gb.gameTime >= hornTime) {
            QEVector3 at = GetPos();
            PXSound_Play3d(snd, &at, 0, -1, 0.0f, false);
            hornTime = gb.gameTime + kHornSpacing;
        }
        break;
    }
    case MSG_SPAWN_ICE: frozenUntil = gb.gameTime + kFreezeSeconds; break;
    case MSG_REMOVE_ICE:
        // The base class handles the message before the thaw, and the return keeps it from being
        // passed on twice.
        Vehicle::Message(message);
        frozenUntil = gb.gameTime;
        return;
    case PROPFLAG_MSG_FUNCTION_OFF:
        if (pWake) {
            pWake->Reset();
        }
        // Leaving the move state here is what stops MoveUpdate from driving on when the road's end
        // sent this message.
        SetState(STATE_IDLE);
        shadow.SetEnabled(false);
        pPhysics->turn = 0.0f;
        pPhysics->SetDesiredAcceleration(0.0f);
        bEngineOn = bExtraOn = 0;
        return;
    case PROPFLAG_MSG_FUNCTION_ON:
        // Reset comes first because it clears the freeze and the junction; the settings below then
        // build on a fresh state.
        Reset();
        PropFlagsSet(&flags, PROPFLAG_ENABLED);
        shadow.SetEnabled(true);
        bEngineOn = bExtraOn = 1;
        // Only a vehicle with a road to follow starts: a pathID naming no
        // path leaves it parked.
        if (HasPath()) {
            SetState(STATE_MOVE);
            if (pWake) {
                pWake->Reset();
            }
        }
        return;
    case MSG_VEHICLE_START:
    case MSG_RACE_END:
        // Race broadcasts: taking the player's controls (34) or giving them
        // back (276) belongs to driven vehicles, not to traffic.
        return;
    default: break;
    }
    Vehicle::Message(message);
}
