// Projectile: launch, flight, impact, bounce, fragments and the messages a
// projectile answers; MessageProjectile and RedaDariruRock.
#include "game/props/hits/Projectile.h"

#include <cmath>

#include "engine/collision/QECollisionManager.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "framework/PXDropShadow.h"
#include "framework/PXMath.h"
#include "framework/physics/PXShatter2.h"
#include "framework/sound/PXSound.h"
#include "framework/PXWaterVolume.h"
#include "framework/PropFlags.h"
#include "game/actors/HurtMessage.h"
#include "game/actors/Mechanics.h"
#include "game/actors/ToolsShape.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/level/PropCreation.h"
#include "game/props/base/PropEffects.h"
#include "game/props/base/PropMessages.h"

// In seconds of game time. The gates live in the descriptor, so projectiles of one type share
// them: a volley fired within 0.05 seconds makes one launch sound.
const float Projectile::kSoundGap = 0.05f;
// A projectile slower than this after a bounce has its flight ended by BounceProjectile.
const float Projectile::kStopSpeed = 50.0f;
// A bounce must leave more speed than this to raise ground particles.
const float Projectile::kParticleSpeed = 200.0f;
// Multiplied by the type's explosionScale: a scale of 0.5 reaches 250 units.
const float Projectile::kExplosionRadius = 500.0f;

namespace {

const int kShatterSound = 1112; // an entry of the global sound set
const int kExplosionSound = 49;
// Added on both sides of the position, so at scale 1 the trail is 60 units wide.
const float kTrailHalfWidth = 30.0f;

// The sound plays when set and its type's gate is open; the gate then
// closes for kSoundGap.
bool PassSoundGate(Tools_Timer* gate, int sound) {
    // A missing sound is refused before the gate is touched, so it never closes the gate for
    // others.
    if (sound == PXSOUND_NO_SOUND || gb.gameTime < gate->endTime) {
        return false;
    }
    gate->endTime = gb.gameTime + Projectile::kSoundGap;
    return true;
}

} // namespace

// The pointers start null, and each call in the projectile code tests its own first: until they
// are filled in, projectiles fly without those effects.
PropEffectServices gPropEffectServices = {};

// ------------------------------------------------------------------ free functions

// The flight time is the plain distance / speed here; the member form
// squares it (see Projectile::CalculateRequiredVelocity).
bool CalculateRequiredVelocity(QEVector3& out, const QEVector3& from, const QEVector3& to, const float& gravity,
                               const float& speed) {
    out = QEVector(0.0f, 0.0f, 0.0f);
    if (speed <= 0.0f) {
        return false;
    }
    out = to - from;
    const float d2 = out.Dot();
    // From and to coincide: there is no direction and the time would be zero. This counts as a
    // success with zero velocity, unlike a speed that is not positive.
    if (d2 <= 0.0f) {
        out = QEVector(0.0f, 0.0f, 0.0f);
        return true;
    }
    const float t = std::sqrt(d2) / speed;
    out = out * (1.0f / t);
    const float s = to.y - from.y;
    // Replaces the straight-line vertical part. Gravity acts during the flight, so the starting
    // vertical speed is worked out for the height difference over the same time t.
    out.y = Kin_GetInitialVelocity(&s, nullptr, &t, &gravity);
    return true;
}

QEVector3 FindVectorBouncedAtWall(const QEVector3& velocity, const QEVector3& normal, float factor) {
    const float speed = velocity.Magnitude();
    // A projectile at rest, or a hit without a normal, has nothing to reflect and gives zero,
    // which BounceProjectile then treats as too slow to go on.
    if (speed <= 0.0f || normal.Dot() <= 0.0f) {
        return QEVector(0.0f, 0.0f, 0.0f);
    }
    QEVector3 d = Normalise(-velocity);
    QEVector3 m = Normalise(normal);
    // The velocity already points away from the surface. Reflecting it would drive it back in, so
    // it is returned unchanged and without the loss of speed.
    if (d.Dot(m) <= 0.0f) {
        return velocity;
    }
    QEVector3 r = PXMath_GetReflectedVector(d, m);
    // Only the direction comes from the reflection; the length is set from the old speed, so 400
    // with a factor of 0.5 leaves at 200.
    return Normalise(r) * (factor * speed);
}

// ------------------------------------------------------------------ life cycle

void Projectile::Init() {
    GameProp::Init();
    state = PROJECTILE_HIDE;
    timeInState = 0.0f;
    velocity = extraVelocity = position = rotation = QEVector(0.0f, 0.0f, 0.0f);
    spinSpeed = 0.0f;
    scale = 1.0f;
    alpha = 1.0f;
    bCollisionEnabled = false;
    bHeroHit = false;
    bUpdateMatrix = true;
    pOwnerCollision = nullptr;
    ownerProp.Clear();
    pTrail = nullptr;
    nextSmokeTime = 0.0f;
    pSmoke = nullptr;
    pShockWave = nullptr;
    launchSoundHandle = 0;
    pShatter = nullptr;
    bounceCount = 0;
    bSphereAdded = false;
    // The record handed out with the collision sphere names this prop, which is how a hit on the
    // sphere finds its way back here.
    collisionInfo.prop = this;
    collisionInfo.enabled = 1;
}

void Projectile::LoadDone() {
    GameProp::LoadDone();
    ProjectileDescriptor* d = GetDescriptor();
    scale = d->modelScale;
    flags |= QEPROP_NO_COLLISION;
    if (pLocalToWorld) {
        position = *pLocalToWorld->Translation3();
    }
    collision.Init(&d->colObjDesc, position, d->bUseQuickCollision, nullptr, false, false, 0, this, false);
    if (d->bSpawnTrail && gPropEffectServices.CreateTrail) {
        pTrail = gPropEffectServices.CreateTrail(d->trailLength);
    }
    QESceneManager* scene = QESceneManager::GetInstance();
    if (scene && HasSmoke()) {
        // The request is answered later by writing into pSmoke, so the pointer may still be null
        // in any frame and is tested before each use. The same holds for pShockWave.
        scene->CreatePropDeferred("BlackSmokePS", &pSmoke);
    }
    if (scene && d->shockwaveStartRadius != 0.0f && d->shockwaveEndRadius != 0.0f) {
        scene->CreatePropDeferred("ShockWave", &pShockWave);
    }
    // pShatter serves as the switch for fragments. Left null, it makes Frag return false, and the
    // projectile is hidden instead of broken.
    if (d->bHasFragments && pModel) {
        pShatter = &shatter;
        shatter.Init();
        shatter.gravity = d->shatterGravity;
        shatter.bounce = d->shatterBounce;
        shatter.life = d->shatterLife;
        shatter.airResistance = d->shatterAirResistance;
        shatter.spinRate = d->shatterSpinRate;
        shatter.power = d->shatterPower;
        shatter.baseVelocity = QEVector(0.0f, d->shatterUpVel, 0.0f);
        shatter.pIntactVisible = d->fragmentRecord;
        shatter.LoadDone(pModel);
    }
}

void Projectile::OnPropSwapIn() {
    GameProp::OnPropSwapIn();
    // The sphere reads the position through its pointer from now on: one
    // item for the prop's whole life.
    if (bSphereAdded) {
        return;
    }
    if (QECollisionManager* manager = gQE.GetCollisionManager()) {
        // Position and record are passed by address, so both must stay in place as long as the
        // sphere exists. The sphere is switched on and off through collisionInfo.enabled.
        manager->AddSphere(&position, GetDescriptor()->collideRadius, 0.0f, QEVector(1.0f, 1.0f, 1.0f, 1.0f),
                           QECOLLISION_MODE_DYNAMIC, &collisionInfo, (unsigned int)GetDescriptor()->materialID);
        bSphereAdded = true;
    }
}

void Projectile::Resolve() {
    GameProp::Resolve();
    if (!pSmoke) {
        return;
    }
    if (gPropEffectServices.AttachSmoke && pLocalToWorld) {
        gPropEffectServices.AttachSmoke(pSmoke, pLocalToWorld);
    }
    BoundingVolume* own = pModel ? gQEPropGeometry.pGetModelBoundingVolume
                                       ? gQEPropGeometry.pGetModelBoundingVolume(pModel)
                                       : nullptr
                                 : nullptr;
    BoundingVolume* smokeBounds = pSmoke->pDescriptor ? pSmoke->pDescriptor->pBoundingVolume : nullptr;
    if (own && smokeBounds) {
        *smokeBounds = *own;
        // Scaling both min and size grows the box around the model's origin: min -10 with size 20
        // becomes -50 with 100. The copy comes first, so running Resolve again gives five times
        // the model and not twenty-five.
        smokeBounds->min = smokeBounds->min * 5.0f;
        smokeBounds->size = smokeBounds->size * 5.0f;
    }
}

void Projectile::Reset() {
    GameProp::Reset();
    velocity = extraVelocity = rotation = QEVector(0.0f, 0.0f, 0.0f);
    // A chunk resets its props after placing them: a placed projectile
    // keeps its place, so that a fire from its current position (a fire
    // request from level data) starts there and not at the world origin.
    position = QEVector(0.0f, 0.0f, 0.0f);
    // Must come before UpdateMatrix, which writes position back into this same matrix and would
    // otherwise put the projectile at the origin.
    if (pLocalToWorld) {
        position = *pLocalToWorld->Translation3();
    }
    spinSpeed = 0.0f;
    bCollisionEnabled = false;
    bHeroHit = false;
    bUpdateMatrix = true;
    bounceCount = 0;
    UpdateMatrix();
    nextSmokeTime = 0.0f;
    StartHide();
    if (pTrail && gPropEffectServices.ClearTrail) {
        gPropEffectServices.ClearTrail(pTrail);
    }
    collisionInfo.enabled = GetDescriptor()->bHasCollision ? 1 : 0;
    if (pShatter) {
        pShatter->Reset();
    }
}

void Projectile::Deinit() {
    // Requests still queued would write into a prop that is gone.
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        scene->CancelPropDeferred(&pSmoke);
        scene->CancelPropDeferred(&pShockWave);
    }
    // Stopped by its handle, so that a long launch sound does not outlive the projectile.
    if (launchSoundHandle) {
        PXSound_Stop(&launchSoundHandle);
    }
    GameProp::Deinit();
    collision.Deinit();
    if (pTrail && gPropEffectServices.DestroyTrail) {
        gPropEffectServices.DestroyTrail(pTrail);
    }
    pTrail = nullptr;
    if (pShatter) {
        pShatter->Deinit();
        pShatter = nullptr;
    }
    SetOwnerCollision(nullptr);
}

// ------------------------------------------------------------------ owner

void Projectile::SetOwnerCollision(QECollisionInfo* info) {
    // The bare pointer cannot tell whether its prop still exists, so a handle to the prop is kept
    // beside it. The two must be set together, which is why callers go through this method.
    pOwnerCollision = info;
    ownerProp.Set(info ? info->prop : nullptr);
}

QECollisionInfo* Projectile::GetOwnerCollision() {
    // A shooter streamed out with its chunk took its collision record along.
    if (pOwnerCollision && ownerProp.pProp && !ownerProp.Get()) {
        SetOwnerCollision(nullptr);
    }
    return pOwnerCollision;
}

// ------------------------------------------------------------------ states

void Projectile::SetState(ProjectileState newState, bool bForce) {
    // The Start methods force the change, so entering the state already held still restarts
    // timeInState and runs the enter event.
    if (!bForce && newState == state) {
        return;
    }
    timeInState = 0.0f;
    state = newState;
    switch (state) {
    case PROJECTILE_HIDE:
        Event_HideEnter();
        break;
    case PROJECTILE_IDLE:
        Event_IdleEnter();
        break;
    case PROJECTILE_FIRE:
        Event_FireEnter();
        break;
    case PROJECTILE_SHATTER:
        Event_ShatterEnter();
        break;
    }
}

void Projectile::Event_FireEnter() { SimpleMessage(PROPFLAG_MSG_FUNCTION_ON); }

void Projectile::Event_ShatterEnter() { SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF); }

void Projectile::StartHide() {
    // Update and Draw return at once in this state, so the projectile rests here unseen until it
    // is fired or made idle.
    bCollisionEnabled = false;
    bHeroHit = false;
    alpha = 0.0f;
    ActivateAmbientSound(false);
    collisionInfo.enabled = 0;
    bounceCount = 0;
    SetState(PROJECTILE_HIDE, true);
}

void Projectile::StartIdle() {
    ProjectileDescriptor* d = GetDescriptor();
    bCollisionEnabled = false;
    bHeroHit = false;
    alpha = 1.0f;
    // The growth itself happens in FireUpdate, so an idle projectile stays at its starting size.
    if (d->bScaleFadeIn) {
        scale = d->scaleFadeInStart;
    }
    if (pShatter) {
        pShatter->Reset();
    }
    SetState(PROJECTILE_IDLE, true);
}

void Projectile::StartShatter() {
    ProjectileDescriptor* d = GetDescriptor();
    bCollisionEnabled = false;
    // One setting governs both: a type without sndExplode does not play the shatter sound either.
    if (d->sndExplode != PXSOUND_NO_SOUND) {
        PXSound_Play3d(d->sndExplode, &position);
        PXSound_Play3d(kShatterSound, &position);
    }
    collisionInfo.enabled = 0;
    bounceCount = 0;
    SetState(PROJECTILE_SHATTER, true);
}

void Projectile::ShatterUpdate() {
    // shatterLife also went to the fragments in LoadDone, so the prop is hidden once their time is
    // over.
    if (timeInState > GetDescriptor()->shatterLife) {
        StartHide();
    }
}

// ------------------------------------------------------------------ launch

void Projectile::StartFire(const QEVector3& from, const QEVector3& v, bool bOrient, bool bPlaySound) {
    ProjectileDescriptor* d = GetDescriptor();
    if (d->bHasCollision) {
        collisionInfo.enabled = 1;
    }
    // A projectile in flight is not launched again; it keeps its course, sound and trail.
    if (state == PROJECTILE_FIRE) {
        return;
    }
    // Must be off before SetPos below, so that the muzzle position is taken as it is. With
    // collision on, SetPos would teleport through the collision object, which may shift the start.
    bCollisionEnabled = false;
    bHeroHit = false;
    alpha = 1.0f;
    if (d->bScaleFadeIn) {
        scale = d->scaleFadeInStart;
    }
    SetPos(from);
    rotation = QEVector(0.0f, 0.0f, 0.0f);
    // The angles come from the launch velocity. FireUpdate then spins them, turns them along the
    // path or leaves them alone, as the type's rotate settings say.
    if (bOrient) {
        rotation.y = PXMath_GetYaw(v);
        rotation.x = PXMath_GetPitch(v);
    }
    UpdateMatrix();
    velocity = v;
    extraVelocity = QEVector(0.0f, 0.0f, 0.0f);
    spinSpeed = d->spinSpeed;
    if (bPlaySound && PassSoundGate(&d->launchSoundGate, d->sndLaunch)) {
        launchSoundHandle = PXSound_Play3d(d->sndLaunch, &position);
    }
    // Cleared before it is switched on, or the trail would stretch from the end of the last flight
    // to the new start.
    if (pTrail) {
        if (gPropEffectServices.ClearTrail) {
            gPropEffectServices.ClearTrail(pTrail);
        }
        if (gPropEffectServices.SetTrailActive) {
            gPropEffectServices.SetTrailActive(pTrail, true);
        }
    }
    if (HasSmoke()) {
        NextSmokeTime();
    }
    SetState(PROJECTILE_FIRE, true);
}

void Projectile::StartFire(const QEVector3& v, bool bOrient, bool bPlaySound) {
    StartFire(position, v, bOrient, bPlaySound);
}

bool Projectile::StartFireAtTarget(const QEVector3& from, const QEVector3& target, bool bOrient) {
    QEVector3 v;
    // Fails when the type has no lob speed; nothing has been changed then, so the caller can still
    // use the projectile.
    if (!CalculateRequiredVelocity(v, from, target)) {
        return false;
    }
    StartFire(from, v, bOrient, true);
    return true;
}

bool Projectile::StartFireAtTargetWithVel(const QEVector3& target, const QEVector3& targetVelocity, bool bOrient) {
    ProjectileDescriptor* d = GetDescriptor();
    if (d->speedXZ <= 0.0f) {
        return false;
    }
    // Aims ahead by the target's horizontal motion over distance / speed, times a random share:
    // 1000 units at speed 500 is 2 seconds, so a target moving at 100 with a share of 0.5 is led
    // by 100 units. Vertical motion is dropped, so a jump does not raise the aim.
    const float t = (position - target).Magnitude() / d->speedXZ;
    QEVector3 h = targetVelocity;
    h.y = 0.0f;
    const float k = QERand_Float(d->minAniticpateVal, d->maxAniticpateVal);
    return StartFireAtTarget(position, target + h * (t * k), bOrient);
}

// The flight time is (distance / speed) squared, not distance / speed as
// in the free function: the type's lobs are timed this way (1000 units at
// 500 take 4 s, 250 units 0.25 s), and shooters aim by it.
bool Projectile::CalculateRequiredVelocity(QEVector3& out, const QEVector3& from, const QEVector3& to) {
    ProjectileDescriptor* d = GetDescriptor();
    if (d->speedXZ <= 0.0f) {
        out = QEVector(0.0f, 0.0f, 0.0f);
        return false;
    }
    out = to - from;
    const float d2 = out.Dot();
    if (d2 <= 0.0f) {
        out = QEVector(0.0f, 0.0f, 0.0f);
        return true;
    }
    // The horizontal speed therefore falls with distance: at speedXZ 500, a target 1000 units away
    // is approached at 250 per second and one 250 units away at 1000 per second.
    const float t = d2 / (d->speedXZ * d->speedXZ);
    out = out * (1.0f / t);
    const float s = to.y - from.y;
    out.y = Kin_GetInitialVelocity(&s, nullptr, &t, &d->gravity);
    return true;
}

bool Projectile::HasSmoke() const {
    const ProjectileDescriptor* d = GetDescriptor();
    // Both ends of the range must be set; a single zero turns the smoke off, and then LoadDone
    // does not ask for the smoke prop.
    return d->minSmokeSpawnAmount != 0.0f && d->maxSmokeSpawnAmount != 0.0f;
}

void Projectile::NextSmokeTime() {
    const ProjectileDescriptor* d = GetDescriptor();
    // The drawn amount is a rate per second: 10 puts the next puff 0.1 seconds ahead. A draw of
    // zero would divide by zero, so the puff is due at once instead.
    const float rate = QERand_Float(d->minSmokeSpawnAmount, d->maxSmokeSpawnAmount);
    nextSmokeTime = gb.gameTime + (rate != 0.0f ? 1.0f / rate : 0.0f);
}

// ------------------------------------------------------------------ movement

void Projectile::UpdateMovement() {
    const float dt = gUpdateTimeDelta;
    // Gravity goes in before the move, so this frame already flies with the new speed: gravity
    // -1000 over 0.02 seconds takes 20 off velocity.y.
    velocity.y += GetDescriptor()->gravity * dt;
    QEVector3 move = (velocity + extraVelocity) * dt;
    UpdatePos(&move);
    // Acts for one frame; whoever wants a lasting push has to set it again before each move.
    extraVelocity = QEVector(0.0f, 0.0f, 0.0f);
}

void Projectile::UpdatePos(QEVector3* move) {
    BaseHeroInterface* hero = gb.pHeroInterface;
    // The hero's record is off during the move, whether or not collision is on. Hits on him are
    // found by the capsule test in FireUpdate, so he does not also turn up as a wall or floor.
    QECollisionTempDisableHelper heroOff(hero ? hero->GetCollisionInfo() : nullptr, false);
    if (!bCollisionEnabled) {
        position = position + *move;
        return;
    }
    // The projectile's own sphere sits at its position and the shooter stands next to the start;
    // with either record on, the move could collide with them. The helpers act until the end of
    // the method.
    QECollisionTempDisableHelper ownOff(&collisionInfo, false);
    QECollisionTempDisableHelper ownerOff(GetOwnerCollision(), false);
    collision.Update(move, 0.0f);
    position = collision.GetPos();
}

void Projectile::SetPos(QEVector3 p) {
    // The argument is a copy, which matters because callers pass position itself. With collision
    // on, the result is read back, as the teleport may settle at another place.
    if (!bCollisionEnabled) {
        position = p;
        return;
    }
    QECollisionTempDisableHelper ownOff(&collisionInfo, false);
    QECollisionTempDisableHelper ownerOff(GetOwnerCollision(), false);
    collision.Teleport(p, 0.0f, 20);
    position = collision.GetPos();
}

unsigned int Projectile::GetFloorMatID() {
    // Zero stands for no floor contact.
    return collision.floor.count > 0 ? collision.floor.results[0].collisionFlags : 0;
}

void Projectile::UpdateMatrix() {
    if (!pLocalToWorld) {
        return;
    }
    Matrix* m = pLocalToWorld;
    // Rebuilt from rotation, scale and position each time, so anything else written into the
    // matrix is lost. The translation goes in last and is not scaled.
    m->SetIdentity();
    m->SetRotationPYR(rotation);
    if (scale != 1.0f) {
        m->Scale3x3(m, QEVector(scale, scale, scale));
    }
    m->SetTranslation(position);
    if (pModel && gQEPropGeometry.pMarkModelMatrixDirty) {
        gQEPropGeometry.pMarkModelMatrixDirty(pModel);
    }
}

void Projectile::UpdateShadow() {
    const ProjectileDescriptor* d = GetDescriptor();
    if (d->bEnableDropShadow && gb.pDropShadow) {
        ((PXDropShadow*)gb.pDropShadow)->AddCastDown(position, 1.5f * d->collideRadius, 0.5f, 800.0f);
    }
}

// ------------------------------------------------------------------ frame

void Projectile::Update() {
    // Even the base update is skipped while hidden.
    if (state == PROJECTILE_HIDE) {
        return;
    }
    GameProp::Update();
    // Advanced before the state's own update, so the first frame of a flight already counts its
    // time step.
    timeInState += gUpdateTimeDelta;
    switch (state) {
    case PROJECTILE_IDLE:
        IdleUpdate();
        break;
    case PROJECTILE_FIRE:
        FireUpdate();
        break;
    case PROJECTILE_SHATTER:
        ShatterUpdate();
        break;
    default:
        break;
    }
    // Follows the state update, which moves and turns the projectile; the trail below takes its
    // side direction from this matrix.
    UpdateMatrix();
    if (pTrail && gPropEffectServices.UpdateTrail && pLocalToWorld) {
        const QEVector3 side = *pLocalToWorld->ZAxis3() * kTrailHalfWidth;
        gPropEffectServices.UpdateTrail(pTrail, position + side, position - side);
    }
    UpdateShadow();
    if (pShatter) {
        pShatter->Update();
    }
}

void Projectile::FireUpdate() {
    ProjectileDescriptor* d = GetDescriptor();
    const float dt = gUpdateTimeDelta;
    const float life = d->maxLifeTime;
    if (HasSmoke() && gb.gameTime >= nextSmokeTime) {
        if (pSmoke && gPropEffectServices.SpawnSmoke) {
            // In order: the order of a call's arguments is the compiler's.
            const float vx = QERand_Float(0.0f, 30.0f), vy = QERand_Float(0.0f, 100.0f), vz = QERand_Float(0.0f, 20.0f);
            const QEVector3 v = QEVector(vx, vy, vz);
            gPropEffectServices.SpawnSmoke(pSmoke, position, v, 1.0f);
        }
        NextSmokeTime();
    }
    // Collision starts some time after launch, which lets the projectile get clear of its shooter.
    // The flag goes up before SetPos so that the collision object is teleported to where the free
    // flight has come to; without that it would still sit at its old place.
    if (!bCollisionEnabled && timeInState > d->enableCollisionDelay) {
        bCollisionEnabled = true;
        SetPos(position);
    }
    if (d->bScaleFadeIn) {
        // Grows in a straight line: from 0.2 to 1.0 over 0.5 seconds, the scale is 0.6 at 0.25
        // seconds. A fade-in time of zero goes directly to the target, so the division is not
        // reached.
        scale = timeInState < d->scaleFadeInTime
                    ? d->scaleFadeInStart + (timeInState / d->scaleFadeInTime) * (d->scaleFadeInTarget - d->scaleFadeInStart)
                    : d->scaleFadeInTarget;
    }
    if (d->bAlphaFadeOut) {
        // The fade comes on top of the life: with 3 seconds of life and 1 of fade, alpha is 0.75
        // at 3.25 seconds and the flight ends after 4. A fade time of zero ends here, before the
        // division below.
        if (timeInState > life + d->alphaFadeOutTime) {
            alpha = 0.0f;
            Event_EndOfLife();
            return;
        }
        if (timeInState > life) {
            alpha = 1.0f - (timeInState - life) / d->alphaFadeOutTime;
        }
    } else if (timeInState > life) {
        Event_EndOfLife();
        return;
    }
    const QEVector3 oldPos = position;
    UpdateMovement();
    // The distance really covered after collision, not the velocity, so a projectile turning along
    // its path follows what it did.
    const QEVector3 travel = position - oldPos;
    // Type 1 spins at spinSpeed, type 2 turns smoothly towards the direction of travel, and other
    // values leave the angle alone. Yaw works the same way.
    if (d->rotateTypePitch == 1) {
        rotation.x = PXMath_NormaliseAngle(rotation.x + spinSpeed * dt);
    } else if (d->rotateTypePitch == 2) {
        rotation.x = PXMath_SmoothToAngle(rotation.x, PXMath_GetPitch(travel), 9.0f, dt);
    }
    if (d->rotateTypeYaw == 1) {
        rotation.y = PXMath_NormaliseAngle(rotation.y + spinSpeed * dt);
    } else if (d->rotateTypeYaw == 2) {
        rotation.y = PXMath_SmoothToAngle(rotation.y, PXMath_GetYaw(travel), 9.0f, dt);
    }
    // A fading projectile no longer collides.
    if (timeInState >= life) {
        return;
    }
    BaseHeroInterface* hero = gb.pHeroInterface;
    // Tests the whole way from the old to the new position, so a fast projectile cannot jump over
    // the hero within a frame. bHeroHit limits this to one hit per launch.
    if (!bHeroHit && d->bCheckHero && hero &&
        Tools_CapsuleTest(oldPos, position, d->collideRadius, hero->GetCollideRadius(), hero->GetCollideCentre())) {
        Event_CollideWithHero();
        bHeroHit = true;
        return;
    }
    if (bCollisionEnabled) {
        ContextInfo* lists[3] = {&collision.floor, &collision.wall, &collision.roof};
        bool bCounts = false;
        // A contact list that holds the ignored material does not count. If no list counts, the
        // projectile flies on and the water test below still runs.
        for (ContextInfo* list : lists) {
            if (list->IsValid() && !list->HitID((unsigned int)d->ignoreMatID)) {
                bCounts = true;
            }
        }
        if (bCounts) {
            // One event per frame, with floor before wall before roof when several are touched at
            // once.
            if (collision.floor.IsValid()) {
                Event_CollideWithFloor(collision.floor.LastResult());
            } else if (collision.wall.IsValid()) {
                Event_CollideWithWall(collision.wall.LastResult());
            } else {
                Event_CollideWithRoof(collision.roof.LastResult());
            }
            return;
        }
    }
    float surface = 0.0f;
    if (d->bCheckWater && PXWaterVolume::IsWithin(position, &surface, nullptr)) {
        Event_CollideWithWater(surface);
    }
}

void Projectile::Draw() {
    if (state == PROJECTILE_HIDE) {
        return;
    }
    cameraAlpha = alpha;
    // While the shatter is in state 1 its pieces take the place of the intact model.
    if (pShatter && pShatter->state == 1) {
        pShatter->Draw();
    } else {
        GameProp::Draw();
    }
    if (pTrail && gPropEffectServices.DrawTrail) {
        gPropEffectServices.DrawTrail(pTrail);
    }
}

// ------------------------------------------------------------------ events

void Projectile::Event_CollideWithWall(QECollisionResult* result) { OnCollideWithAnything(result); }
void Projectile::Event_CollideWithFloor(QECollisionResult* result) { OnCollideWithAnything(result); }
void Projectile::Event_CollideWithRoof(QECollisionResult* result) { OnCollideWithAnything(result); }

void Projectile::Event_CollideWithHero() {
    // The null result means there is no surface to bounce off and no prop to notify, so the
    // projectile shatters or hides. The damage comes afterwards and still reads position, which
    // neither of those moves.
    OnCollideWithAnything(nullptr);
    DamageHero();
}

void Projectile::Event_CollideWithWater(float surfaceHeight) {
    OnCollideWithAnything(nullptr);
    if (gb.pWaterSplashDesc && gPropEffectServices.SpawnWaterSplash) {
        // Placed at the height of the water surface, as the projectile may already be below it.
        gPropEffectServices.SpawnWaterSplash(gb.pWaterSplashDesc, QEVector(position.x, surfaceHeight, position.z),
                                             0.3f, 1.0f);
    }
}

void Projectile::Event_EndOfLife() {
    SetOwnerCollision(nullptr);
    // Shows the explosion without sending explode messages; those go out from a collision.
    if (GetDescriptor()->bSpawnExplosionOnHit) {
        SpawnExplosion();
    }
    if (Frag(nullptr)) {
        StartShatter();
    } else {
        StartHide();
    }
}

void Projectile::SpawnExplosion() {
    ProjectileDescriptor* d = GetDescriptor();
    if (!gb.pExplosionDesc || !gPropEffectServices.SpawnExplosion) {
        return;
    }
    ExplosionInit init;
    init.Init(position, this, kExplosionSound, true);
    init.scale = d->explosionScale;
    // The type's sound and scale are written after Init, so they replace what Init put there.
    init.sound = d->sndExplode;
    init.flags |= 2;
    gPropEffectServices.SpawnExplosion(gb.pExplosionDesc, init);
}

void Projectile::SendExplodeMessages() {
    ProjectileDescriptor* d = GetDescriptor();
    ExplodeMsg msg;
    msg.pExploding = this;
    msg.pSource = this;
    msg.bHurtEnemies = d->bHurtEnemy ? 1 : 0;
    // The same radius serves the enemies, the props and the hero test.
    const float radius = kExplosionRadius * d->explosionScale;
    gb.enemyList.SendMessage(&msg, PROP_ExplodeMsg, position, radius);
    gb.propList.SendMessage(&msg, PROP_ExplodeMsg, position, radius);
    BaseHeroInterface* hero = gb.pHeroInterface;
    if (d->bCheckHeroWhenExploding && hero && hero->CollidingWithSphere(position, radius)) {
        DamageHero();
    }
    // The prop behind the last wall contact is told directly, so it does not depend on being in
    // either list or on its distance from the centre.
    if (collision.wall.IsValid()) {
        if (QEProp* prop = collision.wall.LastResult()->GetProp()) {
            prop->Message(&msg);
        }
    }
}

void Projectile::OnCollideWithAnything(QECollisionResult* result) {
    ProjectileDescriptor* d = GetDescriptor();
    if (d->bSpawnExplosionOnHit) {
        if (d->bLaunchStopOnExplode && launchSoundHandle) {
            PXSound_Stop(&launchSoundHandle);
        }
        SpawnExplosion();
        // Exploding types take this branch and never play the bounce sound.
        SendExplodeMessages();
    } else if (result && bounceCount < d->bounceLimit && PassSoundGate(&d->bounceSoundGate, d->sndBounce)) {
        PXSound_Play3d(d->sndBounce, &position);
        bounceCount++;
    }
    if (d->shockwaveStartRadius != 0.0f && d->shockwaveEndRadius != 0.0f && pShockWave &&
        gPropEffectServices.StartShockWave) {
        gPropEffectServices.StartShockWave(pShockWave, position, d->shockwaveStartRadius, d->shockwaveEndRadius,
                                           false, true, true, true);
    }
    if (pTrail && gPropEffectServices.SetTrailActive) {
        gPropEffectServices.SetTrailActive(pTrail, false);
    }
    // Sent before the bounce or the end of the flight, so the struck prop sees the projectile
    // still in its flying state, with its contact data.
    if (result && result->GetProp()) {
        HitByProjectileMessage hit;
        hit.pProjectile = this;
        hit.pResult = result;
        hit.bOwnedByHero = d->bOwnedByHero ? 1 : 0;
        result->GetProp()->Message(&hit);
    }
    // Needs a surface, so hits on the hero or on water, which pass null, always end the flight.
    // Returning here keeps the projectile in the FIRE state.
    if (result && d->bEnableBounce && bounceCount < d->bounceLimit) {
        BounceProjectile(*result);
        return;
    }
    if (Frag(nullptr)) {
        StartShatter();
    } else {
        StartHide();
    }
}

void Projectile::BounceProjectile(const QECollisionResult& result) {
    ProjectileDescriptor* d = GetDescriptor();
    velocity = FindVectorBouncedAtWall(velocity, result.normal, d->bounceReductionFactor);
    spinSpeed *= d->bounceReductionFactor;
    // Leaving gravity aside, a speed of 600 with a factor of 0.5 gives 300, which raises
    // particles, then 150 and 75, which do not, then 37.5, which is below kStopSpeed and ends the
    // flight.
    const float s = velocity.Magnitude();
    if (s < kStopSpeed) {
        // The flight ends on the next frame (or its fade-out starts).
        timeInState = d->maxLifeTime;
        return;
    }
    if (d->bEnableBounceParticles && s > kParticleSpeed && gb.pFootParticles &&
        gPropEffectServices.EmitGroundParticles) {
        gPropEffectServices.EmitGroundParticles(gb.pFootParticles, d->numberOfBounceParticles, d->bounceParticleScale,
                                                position, result.normal * 150.0f, QEVector(1.0f, 1.0f, 1.0f, 1.0f),
                                                GetFloorMatID());
    }
}

void Projectile::DamageHero() {
    BaseHeroInterface* hero = gb.pHeroInterface;
    if (!hero || hero->IsInvincible()) {
        return;
    }
    ProjectileDescriptor* d = GetDescriptor();
    QEVector3 knock = hero->GetPos() - position;
    // Flattened before it is normalised, so the full knock-back speed is horizontal whatever the
    // difference in height.
    knock.y = 0.0f;
    knock = Normalise(knock) * d->knockBackVelocity;
    // Dot gives the squared length, so the hard reaction starts at a knock-back speed above 10.
    const bool bHard = knock.Dot() > 100.0f;
    HurtMessage hurt;
    hurt.Init(bHard ? 2 : 1, this, knock, true, bHard ? HurtMessage::RUMBLE_STRONG : HurtMessage::RUMBLE_LIGHT,
              hero->GetHeroType() == 1 ? 2.0f : 1.0f, false, true);
    hero->Message(&hurt);
    // An exploding type already has its explosion sound.
    if (!d->bSpawnExplosionOnHit && d->sndHitHero != PXSOUND_NO_SOUND) {
        PXSound_Play3d(d->sndHitHero, &position);
    }
}

bool Projectile::Frag(ShatterExtendedMsg* msg) {
    // Breaks the model but leaves the state alone: on true the caller must go on to StartShatter,
    // while false means there are no fragments and, outside the shatter message, leads to
    // StartHide.
    if (!pShatter) {
        return false;
    }
    ProjectileDescriptor* d = GetDescriptor();
    // The message's push replaces the type's upward speed rather than adding to it.
    pShatter->baseVelocity = msg ? msg->push : QEVector(0.0f, d->shatterUpVel, 0.0f);
    pShatter->Shatter(0, nullptr);
    if (d->bCreateDustWhenShatter && gb.pFootParticles && gPropEffectServices.EmitGroundParticles) {
        gPropEffectServices.EmitGroundParticles(gb.pFootParticles, 1, 2.0f, position, QEVector(0.0f, -1000.0f, 0.0f),
                                                color, 16);
    }
    return true;
}

// ------------------------------------------------------------------ messages

void Projectile::Message(QEMessage* message) {
    if (!message) {
        return;
    }
    ProjectileDescriptor* d = GetDescriptor();
    const bool bFlying = state == PROJECTILE_FIRE;
    // Cases that break go on to GameProp::Message at the end; those that return keep the message
    // from the base class.
    switch (message->id) {
    case 4: // the mech's punch
    case 141: // a boomerang hit
        if (d->bEnableRangTarget && bFlying) {
            SimpleMessage(271);
        }
        break;
    case MSG_TARGET_REQUEST_RANG:
        // Offers itself as a target only while flying, so boomerangs are not drawn to a waiting or
        // broken projectile.
        if (d->bEnableRangTarget && bFlying) {
            TargetRequestMsg::TargetNode node = {position, position, this, {0, 0, 1, 0}};
            ((TargetRequestMsg*)message)->answers.Add(node);
        }
        break;
    case MSG_LOOK_REQUEST:
        if (d->bEnableLookTarget && bFlying) {
            LookRequestMsg::LookNode node = {position, position, this};
            ((LookRequestMsg*)message)->answers.Add(node);
        }
        return;
    case MSG_SHATTER_EXTENDED:
        if (Frag((ShatterExtendedMsg*)message)) {
            StartShatter();
        }
        return;
    case MSG_PROJECTILE_READY_FOR_FIRE:
        // Any state but flight counts as ready, a shattering projectile included. The answer is
        // only ever set, never cleared, so the sender has to start with it cleared.
        if (!bFlying) {
            ((ProjectileReadyForFireMessage*)message)->bReady = 1;
        }
        return;
    case MSG_FIRE_PROJECTILE: {
        // The result says whether it fired: a lob it cannot aim (no lob
        // speed) leaves it unfired, and the sender may try another round.
        FireProjectileMessage* m = (FireProjectileMessage*)message;
        bool bFired = true;
        switch (m->fireType) {
        case FireProjectileMessage::DIRECTION:
            StartFire(m->direction, true, true);
            break;
        case FireProjectileMessage::POSITION_DIRECTION:
            StartFire(m->position, m->direction, true, true);
            break;
        case FireProjectileMessage::TARGET:
            bFired = StartFireAtTarget(position, m->targetPosition, true);
            break;
        case FireProjectileMessage::POSITION_TARGET:
            bFired = StartFireAtTarget(m->position, m->targetPosition, true);
            break;
        default:
            // An unknown fire type leaves the result as the sender set it.
            return;
        }
        if (bFired) {
            m->result = 1;
        }
        return;
    }
    case MSG_PROJECTILE_TEST_FLAG:
        ((TestFlagMsg*)message)->bFlag = 1;
        return;
    case MSG_RETURN_TO_IDLE:
        // An idle projectile is left alone, so its time in the state goes on.
        if (state != PROJECTILE_IDLE) {
            StartIdle();
        }
        return;
    case 271: // "Shatter"
        if (Frag(nullptr)) {
            StartShatter();
        } else {
            StartHide();
        }
        return;
    case QEPROP_MSG_UPDATE_OFF:
        // Without updates the projectile would hang in mid-air with its trail, so both are put
        // away before the base class handles the message.
        if (pTrail && gPropEffectServices.ClearTrail) {
            gPropEffectServices.ClearTrail(pTrail);
        }
        StartHide();
        break;
    default:
        break;
    }
    GameProp::Message(message);
}

// ------------------------------------------------------------------ subclasses

void MessageProjectile::OnCollideWithAnything(QECollisionResult* result) {
    // The base goes first, so the struck prop gets the ordinary hit message before this one, and
    // the projectile may already be hidden or broken when it arrives.
    Projectile::OnCollideWithAnything(result);
    const int id = GetDescriptor()->collisionMessage;
    // An id of 0 means the type has no message of its own. Hits on the hero or on water carry no
    // result and send nothing.
    if (result && result->GetProp() && id != 0) {
        TwoWordMessage msg;
        msg.id = id;
        msg.value = 0;
        result->GetProp()->Message(&msg);
    }
}

void RedaDariruRock::Message(QEMessage* message) {
    // Kept from the base class as well, so this rock never offers itself as a boomerang target. A
    // boomerang that hits it anyway is handled as for any projectile.
    if (message && message->id == MSG_TARGET_REQUEST_RANG) {
        return;
    }
    Projectile::Message(message);
}

QEPropDescriptor* Projectile_CreateDescriptor() {
    return ExDescriptorCreatorHelper<Projectile, ProjectileDescriptor>::Create();
}
QEProp* Projectile_Create(QEPropDescriptor* descriptor) {
    return ExPropCreatorHelper<Projectile, ProjectileDescriptor>::Create(descriptor);
}
QEPropDescriptor* MessageProjectile_CreateDescriptor() {
    return ExDescriptorCreatorHelper<MessageProjectile, MessageProjectileDescriptor>::Create();
}
QEProp* MessageProjectile_Create(QEPropDescriptor* descriptor) {
    return ExPropCreatorHelper<MessageProjectile, MessageProjectileDescriptor>::Create(descriptor);
}
QEProp* RedaDariruRock_Create(QEPropDescriptor* descriptor) {
    // Uses the plain ProjectileDescriptor, so the rock needs no descriptor creator of its own.
    return ExPropCreatorHelper<RedaDariruRock, ProjectileDescriptor>::Create(descriptor);
}
