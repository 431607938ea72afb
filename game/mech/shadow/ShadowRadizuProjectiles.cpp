/*
 * Fixes the settings of two projectiles, then runs their hits and the grenade's flight. Each
 * descriptor overwrites its settings first, lets the base load, and then adds a collision query
 * bit. The bolt leaves its movement to the base class. The grenade has a movement stage of its
 * own, in which pathTime chooses between following a spline and handing over to the base movement.
 * Both reach their target through the owner pointer, so a hit without an owner sends no punch.
 */
#include "game/mech/shadow/ShadowRadizuProjectiles.h"

#include <math.h>

#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "framework/PXMath.h"
#include "game/actors/CharacterMessages.h"
#include "game/actors/ToolsSpline.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/mech/shadow/ShadowRadizu.h"

namespace {

constexpr u32 kColObjFlag = 0x2000;
constexpr u32 kDrawVeryLast = 0x4000;
constexpr int kLengthSamples = 100;

// The settings both projectiles fix, whatever the section gave.
void FixFlight(ProjectileDescriptor* d, float radius) {
    d->maxLifeTime = 3.0f;
    d->collideRadius = radius;
    d->speedXZ = 0.0f;
    d->gravity = 0.0f;
    d->rotateTypeYaw = 0;
    d->bCheckHero = false;
    d->bCheckWater = d->bEnableDropShadow = d->bEnableRangTarget = d->bEnableLookTarget = false;
    d->bEnableBounce = d->bEnableBounceParticles = false;
    d->bUseQuickCollision = false;
    d->enableCollisionDelay = 0.0f;
}

} // namespace

QEPropDescriptor* ShadowRadizuLaserDescriptor_Create() {
    return ExDescriptorCreatorHelper<ShadowRadizuLaser, ShadowRadizuLaserDescriptor>::Create();
}
QEProp* ShadowRadizuLaser_Create(QEPropDescriptor* descriptor) {
    return ExPropCreatorHelper<ShadowRadizuLaser, ShadowRadizuLaserDescriptor>::Create(descriptor);
}
QEPropDescriptor* ShadowRadizuGravGrenadeDescriptor_Create() {
    return ExDescriptorCreatorHelper<ShadowRadizuGravGrenade, ShadowRadizuGravGrenadeDescriptor>::Create();
}
QEProp* ShadowRadizuGravGrenade_Create(QEPropDescriptor* descriptor) {
    return ExPropCreatorHelper<ShadowRadizuGravGrenade, ShadowRadizuGravGrenadeDescriptor>::Create(descriptor);
}

// ---------------------------------------------------------------- bolt

void ShadowRadizuLaserDescriptor::LoadDone() {
    FixFlight(this, 16.0f);
    spinSpeed = 0.0f;
    rotateTypePitch = 0;
    bSpawnExplosionOnHit = false;
    explosionScale = 0.0f;
    ProjectileDescriptor::LoadDone();
    // Added after the base load, so the bit joins whatever query flags that load leaves; set any
    // earlier, it could be overwritten.
    colObjDesc.queryFlags |= kColObjFlag;
}

void ShadowRadizuLaser::LoadDone() {
    Projectile::LoadDone();
    flags |= kDrawVeryLast;
}

void ShadowRadizuLaser::OnCollideWithAnything(QECollisionResult* result) {
    QEProp* prop = result ? result->GetProp() : nullptr;
    // Without a result, a prop or an owner there is nobody to punch or to report a block, so the
    // bolt just hides.
    if (prop && owner) {
        owner->SendLaserMessage(prop, GetPos(), GetDescriptor()->collideRadius, result);
        // The block answer is kept in the owner and shared by its punches, so it has to be read
        // straight after this send.
        if (owner->bPunchBlocked) {
            const float speed = velocity.Magnitude();
            // The old direction is dropped, not mirrored: with a unit normal, a bolt arriving at
            // 45 degrees leaves straight off the surface at the same speed.
            velocity = result->normal * speed;
            rotation.y = PXMath_GetYaw(velocity);
            rotation.x = PXMath_GetPitch(velocity);
            return;
        }
    }
    StartHide();
}

// ---------------------------------------------------------------- grenade

void ShadowRadizuGravGrenadeDescriptor::LoadDone() {
    FixFlight(this, 40.0f);
    bSpawnExplosionOnHit = true;
    explosionScale = 0.5f;
    ProjectileDescriptor::LoadDone();
    colObjDesc.queryFlags |= kColObjFlag;
}

void ShadowRadizuGravGrenade::Init() {
    Projectile::Init();
    owner = nullptr;
    path.Init(PATH_NODES, false);
    // Until the first FireGrenade the grenade counts as flying free, so UpdateMovement goes to the
    // base and does not read the empty path.
    pathTime = FREE_FLIGHT;
    pathRate = pathLength = 0.0f;
    pathSpeed = PATH_SPEED;
}

void ShadowRadizuGravGrenade::LoadDone() {
    Projectile::LoadDone();
    flags |= kDrawVeryLast;
}

void ShadowRadizuGravGrenade::Deinit() {
    Projectile::Deinit();
    path.Deinit();
}

void ShadowRadizuGravGrenade::FireGrenade(PXUniformSpline* arc, QEVector3 start, QEVector3 velocity, QEVector3 mid) {
    // Resetting the count reuses the node storage from Init, so repeated shots do not use up its
    // capacity.
    path.numNodes = 0;
    path.totalLength = 0.0f;
    if (arc && arc->numNodes > 0) {
        // The arc's end points are copied, so the mech can go on rebuilding its aiming arc without
        // bending a grenade already under way.
        path.AddNode(arc->GetPosition(0.0f));
        path.AddNode(mid);
        path.AddNode(arc->GetPosition(1.0f));
    } else {
        path.AddNode(start);
        path.AddNode(mid);
        path.AddNode(mid);
    }
    pathTime = 0.0f;
    pathSpeed = PATH_SPEED;
    // Measured from 100 samples. A length of 330 at speed 165 gives a rate of 0.5, so pathTime
    // needs two seconds to go from 0 to 1.
    pathLength = Tools_GetSplineLength(&path, kLengthSamples);
    // A path of no length is done at once: the grenade flies free.
    pathRate = pathLength > 0.0f ? pathSpeed / pathLength : 1.0e6f;
    // A grenade already in flight gets the new path and a restarted pathTime but no second
    // StartFire.
    if (!InFlight()) {
        StartFire(start, velocity, true, true);
    }
}

void ShadowRadizuGravGrenade::UpdateMovement() {
    const float dt = gUpdateTimeDelta;
    if (pathTime < 1.0f) {
        pathTime += pathRate * dt;
    }
    if (pathTime >= 1.0f && pathTime < FREE_FLIGHT) {
        collision.Teleport(path.GetPosition(1.0f), 1.0f, 10);
        position = collision.GetPos();
        QEVector3 tangent = path.GetVelocity(1.0f);
        const float len = tangent.Magnitude();
        // Only the direction of the end tangent counts: one of length 200 is scaled by 4 to reach
        // 800. A tangent of no length leaves the present velocity in place.
        velocity = len > 0.0f ? tangent * (FREE_SPEED / len) : velocity;
        // The same constant is stored and compared, so the equality below holds and the base
        // movement already runs in this update.
        pathTime = FREE_FLIGHT;
    }
    if (pathTime == FREE_FLIGHT) {
        Projectile::UpdateMovement();
        return;
    }
    // On the path: its own mech is out of the collision meanwhile.
    QECollisionInfo* mech = owner ? &owner->collisionInfo : nullptr;
    // The previous setting is put back afterwards rather than a plain 1, so a mech whose collision
    // was off stays off.
    const u8 wasOn = mech ? mech->enabled : 0;
    if (mech) {
        mech->enabled = 0;
    }
    position = path.GetPosition(pathTime);
    collision.ResetResults();
    collision.Teleport(position, 1.0f, 10);
    // The collision has the last word on where the grenade is; the path point is what it was asked
    // to take.
    position = collision.GetPos();
    if (mech) {
        mech->enabled = wasOn;
    }
}

void ShadowRadizuGravGrenade::OnCollideWithAnything(QECollisionResult* result) {
    QEProp* prop = result ? result->GetProp() : nullptr;
    if (!prop) {
        Projectile::OnCollideWithAnything(result);
        return;
    }
    if (owner) {
        owner->SendPunchMessage(prop, GetPos(), PUNCH_RADIUS, ShadowRadizu::PUNCH_GRENADE, result, false);
    }
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        QEMessage shatter;
        shatter.id = MSG_SHATTER;
        QEVector3 at = GetPos();
        scene->SendMessage(&shatter, PROP_Shatterable, false, &at, SHATTER_RANGE, true);
    }
    // Tested after the punch and the shatter broadcast, so touching its own mech skips just the
    // base's hit handling.
    if (prop == (QEProp*)owner) {
        return;
    }
    Projectile::OnCollideWithAnything(result);
}
