// The hero's body: desired velocities and forces bent by the ground, the
// per-frame movement step through the collision object, the edge detector
// and its clip, the stick mapping and turning, and the ground and water
// queries the states read.
#include <cmath>

#include "engine/core/scene/QELevelChunk.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "framework/PXWaterVolume.h"
#include "engine/render/water/QEOcean.h"
#include "game/actors/HurtMessage.h"
#include "game/actors/Mechanics.h"
#include "game/camera/PXCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/AutoTarget.h"
#include "game/hero/Zu.h"
#include "game/hero/ZuUtils.h"
#include "game/hero/ZuCollisionObject.h"

namespace {

const float kPi = 3.14159265358979f;
const QEVector3 kZero = {0.0f, 0.0f, 0.0f, 0.0f};
const int kGroundFilter = 0x220;
const int kEdgeFilter = 0x200;
const u32 kSlippery = 0x2;
const u32 kNoWaterFloor = 0x100;
enum { MSG_FALLING_ON = 9, WATER_HARMFUL = 0x1, WATER_OCEAN = 0x2 };

QEVector3 Up(float h) { return QEVector(0.0f, h, 0.0f); }

// The scene manager counts the prop enabled in the working chunk's zones;
// with no scene manager everything is.
bool EnabledInWorkingChunk(QEProp* prop) {
    QESceneManager* scene = QESceneManager::GetInstance();
    if (!scene) {
        return true;
    }
    // With a scene manager but no working chunk, the id passed on is -1.
    QELevelChunk* chunk = scene->GetWorkingChunk();
    return scene->IsEnabled(prop, chunk ? chunk->id : -1);
}

} // namespace

// Keeps the division in SetDesiredVelocity finite when a frame takes no time: the divisor is at
// least 0.0001.
float Zu::SafeDt() { return gUpdateTimeDelta > 1e-4f ? gUpdateTimeDelta : 1e-4f; }

// Also serves as the null guard for pCollisionObject: once this is true, callers read
// floor.LastResult() without a further check.
bool Zu::OnFloor() { return pCollisionObject && pCollisionObject->floor.count > 0; }

bool Zu::Glued() { return (abilities & ZU_ABILITY_GROUND_GLUE) && OnFloor(); }

// Offsets add up until the next UpdateMovement that has time to run, which applies the sum once
// and clears it.
void Zu::SetDeltaPos(const QEVector3& delta) { displacement = displacement + delta; }

// ------------------------------------------------------------ velocity and force

void Zu::SetDesiredVelocity(const QEVector3& desired, float maxAccel) {
    // The force is the acceleration that would reach the desired velocity in one frame; SetForce
    // then limits it. From rest, a wish of 100 at dt 0.02 asks for 5000, and with maxAccel 1000
    // the frame gains 20.
    QEVector3 force;
    if (Glued()) {
        QEVector3 d = desired;
        d.y = 0.0f;
        const float m = d.Magnitude();
        // On the ground the flat wish is laid along the floor plane and scaled back to its flat
        // length, so slopes do not slow the hero. With normal (0, 0.8, 0.6), a wish of (0, 0, 100)
        // projects to (0, -48, 64) and becomes (0, -60, 80). A zero wish skips this, as it has no
        // direction to normalise.
        if (m != 0.0f) {
            const QEVector3 n = pCollisionObject->floor.LastResult()->normal;
            d = Normalise(d - n * d.Dot(n)) * m;
        }
        force = (d - velocity) / SafeDt();
    } else {
        force = (desired - velocity) / SafeDt();
    }
    SetForce(force, maxAccel);
}

void Zu::SetDesiredVelocityHoriz(const QEVector3& v, float maxAccel) {
    // Passing the present vertical speed asks for no vertical change while airborne; when glued,
    // SetDesiredVelocity drops y and takes it from the slope instead.
    SetDesiredVelocity(QEVector(v.x, velocity.y, v.z), maxAccel);
}

void Zu::SetDesiredVelocityVectical(float vy, float maxAccel) {
    SetDesiredVelocity(QEVector(velocity.x, vy, velocity.z), maxAccel);
}

void Zu::SetForce(const QEVector3& f, float maxAccel) {
    // The limit is per axis, not on the length, so a diagonal force can exceed maxAccel overall.
    // Horizontal damping comes after the limit: 0 leaves the force whole, 1 removes it.
    QEVector3 force = Max(Min(f, QEVector(maxAccel, maxAccel, maxAccel)), QEVector(-maxAccel, -maxAccel, -maxAccel));
    force.x *= 1.0f - horizForceDamping;
    force.z *= 1.0f - horizForceDamping;
    // ApplyPhysics adds slope forces after the limit, so maxAccel does not hold them back.
    const QEVector3 a = ApplyPhysics(force);
    velocity += a * gUpdateTimeDelta;
    velocity.y = Clamp(-terminalVelocity, velocity.y, terminalVelocity);
}

QEVector3 Zu::ApplyPhysics(QEVector3 force) {
    // The floor reads below rely on Glued() implying a floor contact. In the air the force passes
    // unchanged and groundNormal keeps its last value.
    if (!Glued()) {
        return force;
    }
    groundNormal = Normalise(PXMath_Smooth(groundNormal, pCollisionObject->floor.LastResult()->normal, 6.0f,
                                           gUpdateTimeDelta));
    if (TestFloorID(kSlippery)) {
        return ApplySlipperyPhysics(force);
    }
    // The hero's position is well above the probed ground and a sphere of radius 6, centred 13
    // below it, touches nothing: it hangs on the rim of something. groundDistance comes from
    // ColorZuFromGround, so it is as fresh as that probe.
    if (groundDistance > 15.0f &&
        QECollision_SphereCollide(GetPos() - Up(13.0f), 6.0f, nullptr, 1, QECOLLISION_MODE_ALL, 1) == 0) {
        return ApplyEdgePhysics(force);
    }
    return force;
}

QEVector3 Zu::ApplySlipperyPhysics(QEVector3 force) {
    const QEVector3 g = Tools_GetGradient(groundNormal);
    // The slope code treats g as pointing downhill, so a negative dot is the uphill part of the
    // push. Adding g * -s cancels it: with g (0, -0.6, 0.8), a push of (0, 0, -100) has s = -80
    // and becomes (0, -48, -36), which has nothing left along g.
    const float s = Min(force.Dot(g), 0.0f);
    bool bIntoWall = false;
    if (pCollisionObject->wall.count > 0) {
        const QEVector3 wallNormal = pCollisionObject->wall.LastResult()->normal;
        // A wall squarely across the slide would pin the hero at the bottom, so there the uphill
        // push is kept and it can climb away.
        bIntoWall = wallNormal.Dot(QEVector(g.x, 0.0f, g.z)) < -0.85f;
    }
    if (!bIntoWall) {
        force += g * -s;
    }
    // The slide grows with steepness: g.y of -0.6 gives 1500 along g, and level ground gives none.
    force += g * (2500.0f * -g.y);
    return force;
}

QEVector3 Zu::ApplyEdgePhysics(QEVector3 force) {
    const ZuCollisionObject* o = pCollisionObject;
    // Two floor contacts, or a floor and a wall, hold the hero up, so it is not pushed off.
    if (o->floor.count >= 2 || (o->floor.count >= 1 && o->wall.count >= 1)) {
        return force;
    }
    const float len = force.Magnitude();
    // Capping the hero's own push at 100 lets the slide below win, so the stick cannot hold it on
    // the rim.
    if (len > 100.0f) {
        force = force * (100.0f / len);
    }
    const QEVector3 g = Tools_GetGradient(groundNormal);
    force += g * (5000.0f * -g.y);
    return force;
}

// ------------------------------------------------------------ the movement step

void Zu::UpdateMovement() {
    UpdateRoll();
    const float dt = gUpdateTimeDelta;
    if (dt <= 0.0f || !pCollisionObject) {
        // A frame that took no time moves nothing; displacement waits.
        return;
    }
    // The step uses the velocity from before gravity, and the half g dt squared term completes the
    // exact fall. From rest with gravity 1000 and dt 0.1, the step is -5 and the speed becomes
    // -100; moving this line below the gravity update would count the fall twice over.
    QEVector3 step = velocity * dt;
    if (!Glued()) {
        velocity.y = Clamp(-terminalVelocity, velocity.y - gravity * dt, terminalVelocity);
        step.y -= 0.5f * gravity * dt * dt;
    }
    step += displacement;
    displacement = kZero;
    // Clipping comes after displacement is added, so offsets from SetDeltaPos are held back at a
    // drop as well.
    if (abilities & ZU_ABILITY_CLIP_AT_DROP) {
        step = ClipVelToEdge(step);
    }
    pCollisionObject->Update(&step, (abilities & ZU_ABILITY_GROUND_GLUE) != 0);
    SetPos(pCollisionObject->GetPos());
    if (pModel) {
        pModel->SetLocalToWorldDirty();
    }
    // A prop touched by more than one contact is told once for each of them.
    if (GetState() == STATE_FALL) {
        ContextInfo* lists[2] = {&pCollisionObject->wall, &pCollisionObject->floor};
        for (ContextInfo* list : lists) {
            for (int i = 0; i < list->count; i++) {
                if (QEProp* prop = list->results[i].GetProp()) {
                    prop->SimpleMessage(MSG_FALLING_ON);
                }
            }
        }
    }
}

void Zu::UpdateRoll() {
    if (abilities & ZU_ABILITY_LEAN) {
        bodyRotation.RollTowards(targetRoll, 5.4f);
    }
}

// ------------------------------------------------------------ edges

void Zu::CheckForEdge() {
    // Casts a fan of five directions, from -0.625 to +0.625 radians about the facing in steps of
    // 0.3125. Both flags are rebuilt on each call and stay clear in the air.
    bNearEdge = bOverDrop = 0;
    if (!OnFloor()) {
        return;
    }
    QEVector3 sum = kZero;
    const QEVector3 pos = GetPos();
    const QEVector3 back = *pLocalToWorld->ZAxis3();
    const float yaw = GetYaw();
    for (int i = 0; i < 5; i++) {
        const float a = yaw + (0.3125f * (float)i - 0.625f);
        const QEVector3 dir = QEVector(std::sin(a), 0.0f, -std::cos(a));
        const QEVector3 p = pos + dir * 35.0f - Up(50.0f);
        QECollisionResult hit;
        hit.Init();
        // The first ray slants from 50 above the hero to a point 35 ahead and 50 below. If it
        // misses, a second goes straight down another 59.526: a hit there is a low step, which
        // marks only bNearEdge, and a miss is a drop.
        if (!QECollision_RayCollide(pos + Up(50.0f), p, &hit, QECOLLISION_MODE_ALL, kEdgeFilter)) {
            if (!QECollision_RayCollide(p, p - Up(59.526f), nullptr, QECOLLISION_MODE_ALL, kEdgeFilter)) {
                sum += dir;
                bOverDrop = 1;
            }
            // Ground was hit, but it tilts away ahead of the hero: that counts as near an edge,
            // though not as a drop.
            bNearEdge = 1;
        } else if (hit.collisionFlags == 1 && hit.normal.y > 0.0f && hit.normal.Dot(back) < 0.0f) {
            bNearEdge = 1;
        }
    }
    if (bOverDrop) {
        // edgeDir points back from the drop. The missing directions span less than a half circle,
        // so their sum cannot cancel to zero. Small changes are blended in by a tenth to stop
        // jitter between frames; a large one, with a dot of 0.3 or less, is taken at once.
        const QEVector3 n = Normalise(-sum);
        if (n.Dot(edgeDir) > 0.3f) {
            edgeDir = Normalise(edgeDir + (n - edgeDir) * 0.1f);
        } else {
            edgeDir = n;
        }
    }
}

QEVector3 Zu::ClipVelToEdge(const QEVector3& step) {
    if (!bOverDrop) {
        return step;
    }
    // The sign bit of -d decides, zeros included (d = +0 nudges by -0.05):
    // this file is built without value-changing float options.
    const float d = step.Dot(edgeDir);
    // The part of the step along edgeDir is replaced by 0.05 of the opposite sign, while movement
    // along the edge is untouched. With d = -3, towards the drop, 3.05 is added and 0.05 away from
    // it remains.
    const float s = std::copysign(1.0f, -d);
    return step + edgeDir * (-d + 0.05f * s);
}

// ------------------------------------------------------------ stick and facing

PXInput* Zu::GetInput() { return bMovementEnabled ? Hero::GetInput() : gb.inputs.pLockedInput; }

float Zu::GetJoyYaw() {
    PXInput* in = GetInput();
    if (!pCamera || !in) {
        // No camera to take the stick relative to: the present facing.
        return PXMath_NormaliseAngle(GetYaw() + kPi);
    }
    // A centred stick gives atan2 of zeros, which is 0, so the result is then the camera's own
    // yaw. Code that must tell rest from forward has to test leftStickMagnitude.
    return pCamera->GetMoveYaw() + std::atan2(-in->leftStickX, in->leftStickY);
}

QEVector3 Zu::GetJoyDir() {
    PXInput* in = GetInput();
    if (!pCamera || !in) {
        return kZero;
    }
    // The length carries how far the stick is pushed, so a centred stick gives zero whatever the
    // yaw.
    return -PXMath_GetDirection(GetJoyYaw()) * in->leftStickMagnitude;
}

QEVector3 Zu::CalcTurnDir(float turnRate) {
    float yaw;
    if (gb.closeCombat.mode) {
        yaw = GetJoyYaw();
    } else {
        // Movement yaw lies half a turn from the body's yaw, hence the added pi. In close combat
        // the stick's yaw is taken at once; otherwise the facing eases towards it, and holds when
        // the stick is centred.
        yaw = PXMath_NormaliseAngle(GetYaw() + kPi);
        PXInput* in = GetInput();
        if (in && in->leftStickMagnitude != 0.0f) {
            yaw = PXMath_SmoothToAngle(yaw, GetJoyYaw(), turnRate, gUpdateTimeDelta);
        }
    }
    Matrix m;
    m.SetIdentity();
    m.SetRotationYaw(yaw);
    return *m.ZAxis3();
}

void Zu::RotateYawTowards(float yaw, float rate) { bodyRotation.YawTowards(yaw, rate); }

// ------------------------------------------------------------ ids and queries

u32 Zu::GetFloorID() {
    const QECollisionResult* last = OnFloor() ? pCollisionObject->floor.LastResult() : nullptr;
    return last ? last->collisionFlags : 0;
}

u32 Zu::GetWallID() {
    const QECollisionResult* last = pCollisionObject ? pCollisionObject->wall.LastResult() : nullptr;
    return last ? last->collisionFlags : 0;
}

bool Zu::TestFloorID(u32 mask) { return (GetFloorID() & mask) != 0; }

bool Zu::TestWallID(u32 mask) { return (GetWallID() & mask) != 0; }

bool Zu::SlipTest() {
    const QEVector3 g = Tools_GetGradient(groundNormal);
    // Slipping needs a slippery floor, more than 200 of speed down the slope and a stick that does
    // not push downhill; a centred stick gives 0 and passes.
    return GetJoyDir().Dot(g) <= 0.0f && velocity.Dot(g) > 200.0f && TestFloorID(kSlippery);
}

// Dot() without an argument is the squared length, so the limit is a speed of 85.
bool Zu::CanBeHeard() { return OnFloor() && velocity.Dot() > 7225.0f; }

QEVector3 Zu::InternalGetCollideCentre() { return GetPos() + Up(GetCollideRadius()); }

bool Zu::InWater(float* depth, int* types) {
    // This compares the whole flag word, so a floor with further flags set besides this one does
    // not rule water out.
    if (OnFloor() && pCollisionObject->floor.LastResult()->collisionFlags == kNoWaterFloor) {
        return false;
    }
    QEVector3 p = GetPos();
    if (GetState() == STATE_VEHICLE) {
        p.y -= 50.0f;
    }
    float surface = 0.0f;
    int volumeTypes = 0;
    const bool bInside = PXWaterVolume::IsWithin(p, &surface, &volumeTypes);
    // Passing no depth makes this a pure query: it returns before types is written and before
    // harmful water can hurt the hero.
    if (!bInside || !depth) {
        return bInside;
    }
    if (types) {
        *types = volumeTypes;
    }
    // Ocean is tested first, so a volume of both kinds gives a depth and does no harm. Otherwise
    // harmful water hurts the hero, leaves depth unwritten and answers false, though types is
    // already filled.
    if (volumeTypes & WATER_OCEAN) {
        *depth = QEOcean::GetHeight(p, nullptr) - p.y;
    } else if ((volumeTypes & WATER_HARMFUL) && EnabledInWorkingChunk(this)) {
        HurtMessage burn;
        burn.Init(HurtMessage::TYPE_KNOCK_TO_SAFETY, this, QEVector(0.0f, 1.0f, 0.0f), true,
                  HurtMessage::RUMBLE_STRONG, 1.0f, false, true);
        burn.bBlockable = false;
        Hurt(&burn);
        return false;
    } else {
        *depth = surface - p.y;
    }
    return bInside;
}

bool Zu::WaterTooCloseBelow() {
    const float r = GetCollideRadius();
    const float reach = 2.0f * r + 150.0f;
    // Looks at the ground if it is within reach, else at a point that far below the centre. A
    // radius of 40 gives a reach of 230. Water must stand more than 50 above the point to count.
    const QEVector3 point = groundDistance < reach ? GetPos() - Up(groundDistance) : GetCollideCentre() - Up(reach);
    float surface = 0.0f;
    return PXWaterVolume::IsWithin(point, &surface, nullptr) && surface - point.y > 50.0f;
}

bool Zu::ShouldFallDive(bool* harmfulWater) {
    if (pAutoTarget && pAutoTarget->BiteTargetExists()) {
        return false;
    }
    // Without gravity the rise never ends: predict from a moment ahead.
    float t = gravity > 0.0f ? velocity.y / gravity : 0.0001f;
    // Time left until the top of the jump; a hero already falling gets the tiny minimum, so the
    // prediction starts practically where it is.
    t = t > 0.0001f ? t : 0.0001f;
    const QEVector3 c = GetCollideCentre();
    const float vEnd = 0.0f;
    const float h = Kin_GetDistance(&velocity.y, &vEnd, &t, nullptr);
    QEVector3 start = c + QEVector(velocity.x * t, h, velocity.z * t);
    // Something blocks the way up to the top, so the predicted arc would not happen.
    if (QECollision_RayCollide(c, start, nullptr, QECOLLISION_MODE_ALL, kGroundFilter)) {
        return false;
    }
    const float seg = 0.25f;
    float u = 0.0f;
    QECollisionResult hit;
    bool bHit = false;
    for (int i = 0; i < 5 && !bHit; i++) {
        // Each segment is a quarter second of free fall from rest at the top. With gravity 1000
        // the first drops 31.25 and the second 93.75, together the 125 of half a second. The fifth
        // is stretched 50000 down to find distant ground.
        QEVector3 end = start + QEVector(velocity.x * seg, u * seg - gravity * seg * seg * 0.5f, velocity.z * seg);
        if (i == 4) {
            end.y = start.y - 50000.0f;
        }
        hit.Init();
        bHit = QECollision_RayCollide(start, end, &hit, QECOLLISION_MODE_ALL, kGroundFilter);
        u -= gravity * seg;
        start = end;
    }
    if (!bHit) {
        return false;
    }
    float surface = 0.0f;
    int types = 0;
    if (!PXWaterVolume::IsWithin(hit.pos, &surface, &types)) {
        return false;
    }
    // harmfulWater is set here but not cleared anywhere in this method, so the caller must start
    // it at false.
    if (types & WATER_HARMFUL) {
        if (harmfulWater) {
            *harmfulWater = true;
        }
        return false;
    }
    // The landing point lies on the ground under the water, so this difference is the water's
    // depth there.
    return surface - hit.pos.y > 63.0f;
}
