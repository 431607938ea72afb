/*
 * Runs a prop that carries riders: it tilts, sways and moves under them, and may ride another
 * platform itself. The descriptor supplies the tuning that all platforms of a type share, and
 * LoadDone takes the tilt distances from the model's box. Each frame PropUpdate hands the frozen
 * crystals to the platform object, runs the motion steps between its BeginUpdate and EndUpdate,
 * then draws shadow, smoke and propeller from the finished pose. Init puts the platform in a
 * class-wide list and Deinit takes it out; the carrier lookup walks that list to refuse rides that
 * would form a ring.
 */
#include "game/traversal/Platform.h"

#include <math.h>
#include <stdio.h>

#include "engine/collision/QECollision.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/math/QETrig.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "engine/render/effects/QEParticleSystem.h"
#include "framework/PXDropShadow.h"
#include "framework/PXMath.h"
#include "framework/PXProp.h"
#include "framework/sound/PXSound.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterServices.h"
#include "game/effects/particles/SpawnedParticles.h"
#include "game/flow/services/GameGlobals.h"

namespace {

const float kTwoPi = 6.28318530718f;
const float kDefaultMaxTilt = 0.5f;
const float kDefaultTiltRate = 6.0f;
const float kDefaultShadowHeight = 1000.0f;
const float kSwayRate = 3.0f;
const float kSmokeSize = 1.3f;
const u32 kShadowRayFlags = 0x200;

} // namespace

// ------------------------------------------------------------------ descriptor

void PlatformDescriptor::Init() {
    // These defaults must be in place before any LoadLine, because a key absent from the data
    // leaves its field as set here. The two tilt distances stay 0 until LoadDone has a model to
    // measure.
    GamePropDescriptor::Init();
    bChronorangable = true;
    platformDesc.maxTiltAngle = kDefaultMaxTilt;
    platformDesc.fullTiltDistance = 0.0f;
    platformDesc.levelDistance = 0.0f;
    platformDesc.tiltSpeed = kDefaultTiltRate;
    platformDesc.flag = 0;
    platformDesc.collisionModelCount = 0;
    rotVel = 0.0f;
    maxShadowHeight = kDefaultShadowHeight;
    propellerSound = PLATFORM_PROPELLER_SOUND;
    EnableSway = false;
    swayPitchFreq = swayPitchAmp = swayRollFreq = swayRollAmp = 0.0f;
}

// The chain stops at the first reader that accepts the line, so a key the base class takes never
// reaches the platform's own keys. False means nobody knew the key.
bool PlatformDescriptor::LoadLine(QEIniLine* line) {
    return GamePropDescriptor::LoadLine(line) || line->LoadFloat("maxTilt", &platformDesc.maxTiltAngle) ||
           line->LoadFloat("rotVel", &rotVel) || line->LoadFloat("maxShadowHeight", &maxShadowHeight) ||
           line->LoadBool("EnableSway", &EnableSway);
}

// Measures the platform as the distance from the model's origin to its box's minimum corner: a
// corner at (-3, 0, -4) gives a full-tilt distance of 5 and a level distance of 0.5. Only that one
// corner counts, so the figure suits a model centred on its origin. UpdateShadow passes the same
// distance on with the drop shadow.
void PlatformDescriptor::LoadDone() {
    GamePropDescriptor::LoadDone();
    float radius = 0.0f;
    if (BoundingVolume* box = pModel ? pModel->GetBoundingVolume(-1) : nullptr) {
        const QEVector3 corner = QEVector(box->min.x, box->min.y, box->min.z);
        radius = corner.Magnitude();
    }
    // A radius of 0 (a model whose box starts at its origin) leaves the
    // platform object's tilt off rather than dividing by it.
    platformDesc.fullTiltDistance = isfinite(radius) ? radius : 0.0f;
    platformDesc.levelDistance = 0.1f * platformDesc.fullTiltDistance;
    // Without the flag the count is 0, whatever handles the descriptor holds.
    platformDesc.collisionModelCount = (pxFlags & PXPROP_STORE_COLLISION_HANDLES) ? collisionHandleCount : 0;
}

// ------------------------------------------------------------------ rider record

void PlatformRider::Init() {
    platform = nullptr;
    platformID = -1;
    attached = false;
}

// Reads the carrier's ID only; the pointer stays null until Resolve looks it up.
bool PlatformRider::LoadLine(QEIniLine* line) { return line->LoadInt("platformID", &platformID); }

void PlatformRider::Resolve() {
    // Both 0 and the default -1 mean that the prop rides nothing.
    if (platformID > 0) {
        platform = QESceneManager::PropResolver_Resolve(platformID);
    }
}

// Asks the carrier to take the prop aboard; needs Resolve first, and does nothing without a
// carrier or when already attached.
void PlatformRider::Attach(QEProp* riderProp) {
    if (!platform || attached) {
        return;
    }
    // Walks up from the carrier through whatever it rides. If A already rides B and B now asks to
    // board A, the walk goes A, then B, meets the asker and gives up, so two platforms never end
    // up carrying each other. The link limit bounds the walk.
    QEProp* carrier = platform;
    for (int link = 0; carrier && link <= MAX_CARRIER_LINKS; link++) {
        if (carrier == riderProp) {
            return;
        }
        carrier = Platform::CarrierOf(carrier);
    }
    PlatformAttachDetachMsg attach;
    attach.Init(MSG_PLATFORM_ATTACH, riderProp, nullptr, false);
    platform->Message(&attach);
    // The carrier has the last word: the message starts out as not accepted, and the rider counts
    // as attached only if the handler changed that.
    attached = attach.bAccepted;
}

// While attached, the point is read as local to the carrier and goes through its matrix; otherwise
// it is taken to be in world space already and comes back unchanged.
QEVector3 PlatformRider::ToWorld(const QEVector3& point) const {
    if (attached && platform && platform->pLocalToWorld) {
        return ApplyMatrix(point, platform->pLocalToWorld);
    }
    return point;
}

// As ToWorld, but with the rotation part only, since a direction must not pick up the carrier's
// position.
QEVector3 PlatformRider::ToWorldDir(const QEVector3& direction) const {
    if (attached && platform && platform->pLocalToWorld) {
        return ApplyRotMatrix(direction, platform->pLocalToWorld);
    }
    return direction;
}

// ------------------------------------------------------------------ live list

Platform* Platform::pFirstLive = nullptr;
// Total of ground rays cast by all platforms together; a platform at rest adds nothing to it.
u32 Platform::shadowRayCount = 0;

void Platform::Link() {
    pPrevLive = nullptr;
    pNextLive = pFirstLive;
    if (pFirstLive) {
        pFirstLive->pPrevLive = this;
    }
    pFirstLive = this;
}

// The head moves only if it is this platform, so calling it again after the links are cleared
// changes nothing.
void Platform::Unlink() {
    if (pPrevLive) {
        pPrevLive->pNextLive = pNextLive;
    } else if (pFirstLive == this) {
        pFirstLive = pNextLive;
    }
    if (pNextLive) {
        pNextLive->pPrevLive = pPrevLive;
    }
    pNextLive = pPrevLive = nullptr;
}

// Compares addresses along the live list and never reads through the prop itself, so any prop may
// be asked about. Null means either that it is no live platform or that it is not attached to a
// carrier.
QEProp* Platform::CarrierOf(QEProp* prop) {
    for (Platform* p = pFirstLive; p; p = p->pNextLive) {
        if (p == prop) {
            return p->rider.attached ? p->rider.platform : nullptr;
        }
    }
    return nullptr;
}

// ------------------------------------------------------------------ life cycle

void Platform::Init() {
    GameProp::Init();
    rider.Init();
    platform.Init(&GetDescriptor()->platformDesc, &collisionInfo);
    pSmoke = nullptr;
    for (int i = 0; i < SMOKE_PAIRS; i++) {
        // -1 marks a slot without a smoke pair; UpdateSmoke tests the origin index for it.
        smokeOrigin[i] = smokeTarget[i] = -1;
    }
    smokeCounter = 0;
    pPropellerMatrix = nullptr;
    propellerMatrix.SetIdentity();
    nextSmokeTime = 0.0f;
    initialRotation = QEVector(0.0f, 0.0f, 0.0f);
    lastShadowStart = shadowPoint = shadowNormal = QEVector(0.0f, 0.0f, 0.0f);
    bShadowValid = false;
    bUseDropShadow = true;
    swayPitchRate = swayRollRate = 1.0f;
    propellerSound.handle = 0;
    Link();
}

bool Platform::LoadLine(QEIniLine* line) {
    return GameProp::LoadLine(line) || rider.LoadLine(line) || line->LoadBool("bUseDropShadow", &bUseDropShadow);
}

void Platform::LoadDone() {
    GameProp::LoadDone();
    initialRotation = loadInfo.rot;
    QEVector3 scale = loadInfo.scale;
    // The platform object gets the matrix and the scale before the placed rotation is set on it.
    platform.LoadDone(pLocalToWorld, collisionHandles, &scale);
    platform.SetPYR(initialRotation);
    pSmoke = nullptr;
    nextSmokeTime = 0.0f;
    for (int n = 1; n <= SMOKE_PAIRS; n++) {
        char originName[24], targetName[24];
        // Names count from 01 while slots count from 0: R_Smoke01_Origin and R_Smoke01_Target fill
        // slot 0. A pair needs both points, or its slot stays at -1.
        snprintf(originName, sizeof originName, "R_Smoke%02d_Origin", n);
        snprintf(targetName, sizeof targetName, "R_Smoke%02d_Target", n);
        int origin = -1, target = -1;
        if (pModel && pModel->RefPointExists(originName, &origin) && pModel->RefPointExists(targetName, &target)) {
            smokeOrigin[n - 1] = origin;
            smokeTarget[n - 1] = target;
            // One system serves every pair.
            QESceneManager* scene = QESceneManager::GetInstance();
            if (scene && !pSmoke) {
                scene->CreatePropDeferred("BlackSmokePS", (QEProp**)&pSmoke);
            }
        } else {
            smokeOrigin[n - 1] = smokeTarget[n - 1] = -1;
        }
    }
    const int propeller = pModel ? pModel->GetSubObjectIndex("M_Propeller") : -1;
    if (propeller >= 0) {
        propellerMatrix.SetIdentity();
        // The model is given the address of the member matrix, which PropUpdate later rewrites in
        // place without handing it over again. A non-null pPropellerMatrix also serves as the sign
        // that the model has a propeller.
        pModel->SetSubObjectLocalMatrix(propeller, &propellerMatrix);
        pPropellerMatrix = &propellerMatrix;
    } else {
        pPropellerMatrix = nullptr;
    }
}

void Platform::Resolve() {
    GameProp::Resolve();
    // The order matters: Attach does nothing until Resolve has turned the ID into a pointer.
    rider.Resolve();
    rider.Attach(this);
    if (GetDescriptor()->maxShadowHeight > 0.0f && bUseDropShadow) {
        UpdateShadow();
    }
    if (pSmoke) {
        // Shares the matrix rather than copying it, so the smoke system follows the platform with
        // no further work.
        pSmoke->pLocalToWorld = pLocalToWorld;
        BoundingVolume* box = pModel ? pModel->GetBoundingVolume(-1) : nullptr;
        if (box && pSmoke->pDescriptor) {
            static_cast<QEBaseParticleSystemDescriptor*>(pSmoke->pDescriptor)->boundingVolume = *box;
        }
    }
}

void Platform::Reset() {
    GameProp::Reset();
    platform.Reset();
    platform.SetPYR(initialRotation);
    if (pLocalToWorld) {
        // Read after the base reset, so the position it leaves is the one kept while rotation and
        // scale are rebuilt. Scaling has to follow the rotation, which writes the same 3x3 part.
        const QEVector3 at = *pLocalToWorld->Translation3();
        pLocalToWorld->SetRotationPYR(initialRotation);
        pLocalToWorld->Scale3x3(pLocalToWorld, platform.scale);
        pLocalToWorld->SetTranslation(at);
        if (pModel) {
            pModel->SetLocalToWorldDirty();
        }
    }
    // Up to ten percent either way, so platforms of one type drift out of step instead of swaying
    // in unison.
    swayPitchRate = QERand_Float(0.9f, 1.1f);
    swayRollRate = QERand_Float(0.9f, 1.1f);
}

void Platform::Deinit() {
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        // The deferred creation was given the address of pSmoke, so it is withdrawn before this
        // object goes away.
        scene->CancelPropDeferred((QEProp**)&pSmoke);
    }
    pSmoke = nullptr;
    PXSound_Stop(&propellerSound.handle);
    platform.DetachAll();
    platform.Deinit();
    Unlink();
    GameProp::Deinit();
}

// ------------------------------------------------------------------ messages

void Platform::HandleSpawnIce(QEMessage* message) {
    // The base class handles the message first, and the spawned crystal and hit result are read
    // only afterwards.
    GameProp::Message(message);
    SpawnIceMessage* m = static_cast<SpawnIceMessage*>(message);
    QEProp* crystal = m->pSpawned;
    if (!pPropellerMatrix || !crystal || !m->pResult || !crystal->pLocalToWorld || !pLocalToWorld) {
        return;
    }
    // Ice never stays under the propeller near the middle.
    if (m->pResult->normal.y < 0.0f &&
        (crystal->GetPos() - GetPos()).MagSquared() < kPropellerIceRadius * kPropellerIceRadius) {
        // Reached only for ice on a downward-facing surface within kPropellerIceRadius of the
        // platform's origin. The crystal is told to shatter before it leaves the platform's list.
        QESimpleMessage shatter;
        shatter.id = MSG_SHATTER;
        shatter.data = 0;
        crystal->Message(&shatter);
        RemoveIceCrystal(crystal);
    }
}

void Platform::Message(QEMessage* message) {
    if (!message) {
        return;
    }
    switch (message->id) {
    case MSG_SPAWN_ICE:
        HandleSpawnIce(message);
        // HandleSpawnIce has already passed the message to the base class; falling through would
        // deliver it twice.
        return;
    case MSG_COLLISION_INFO_REQUEST:
        static_cast<CollisionInfoRequest*>(message)->pReply = &collisionInfo;
        break;
    case QEPROP_MSG_UPDATE_OFF:
        // PropUpdate is what keeps the propeller sound up to date, so the sound is stopped here
        // when updates are switched off.
        propellerSound.Stop();
        break;
    default:
        break;
    }
    platform.Message(message);
    GameProp::Message(message);
}

// ------------------------------------------------------------------ update

void Platform::PropUpdate() {
    GameProp::PropUpdate();
    // The crystals frozen on ride as riders do, at the place they froze.
    if (pLocalToWorld) {
        // The crystal list is rebuilt from nothing every frame. This happens ahead of BeginUpdate,
        // while the matrix still holds the pose the crystals were last placed with, so their world
        // positions convert back to the right local ones.
        platform.crystalCount = 0;
        Matrix inverse;
        bool bInverse = false;
        for (QEProp* c = pIceCrystals; c && platform.crystalCount < PlatformObject::MAX_ICE_CRYSTALS;) {
            if (!bInverse) {
                // Inverted once, at the first crystal, so a platform without ice skips the cost.
                inverse.Inverse(pLocalToWorld);
                bInverse = true;
            }
            if (c->pLocalToWorld) {
                platform.AttachIceCrystal(c, ApplyMatrix(c->GetPos(), &inverse));
            }
            // The service yields the address of a crystal's next link; without it the walk ends
            // after the first crystal.
            QEProp** next = gCharacterServices.IceCrystalLink ? gCharacterServices.IceCrystalLink(c) : nullptr;
            c = next ? *next : nullptr;
        }
    }
    platform.BeginUpdate();
    platform.UpdateTilt();
    UpdateMove();
    UpdateSway();
    UpdateRotate();
    UpdateScale();
    platform.EndUpdate();
    if (pModel) {
        pModel->SetLocalToWorldDirty();
    }
    if (GetDescriptor()->maxShadowHeight > 0.0f && bUseDropShadow) {
        UpdateShadow();
    }
    UpdateSmoke();
    if (pPropellerMatrix) {
        // Ten turns a second: whole turns at each second, so no jump.
        const float f = localTime - truncf(localTime);
        // Held and put back so that the spin changes nothing but the rotation.
        const QEVector3 keep = *pPropellerMatrix->Translation3();
        pPropellerMatrix->SetRotationYaw(10.0f * kTwoPi * f);
        pPropellerMatrix->SetTranslation(keep);
        propellerSound.Update(GetDescriptor()->propellerSound, true, (flags & PROPFLAG_ENABLED) != 0, this, nullptr,
                              0, -1);
    }
}

// Eases pitch and roll toward two sine waves and leaves yaw alone; anything attached suspends it,
// leaving the angles to the tilt. A frequency of 0.5 at rate 1.0 gives one full sway every two
// seconds.
void Platform::UpdateSway() {
    PlatformDescriptor* d = GetDescriptor();
    if (!d->EnableSway || platform.GetNumAttached() > 0) {
        return;
    }
    QEVector3 pyr = platform.GetPYR();
    const float c = localTime;
    pyr.x = PXMath_Smooth<float>(pyr.x, _table_sinf(kTwoPi * swayPitchRate * c * d->swayPitchFreq) * d->swayPitchAmp,
                                 kSwayRate, gUpdateTimeDelta);
    pyr.z = PXMath_Smooth<float>(pyr.z, _table_sinf(kTwoPi * swayRollRate * c * d->swayRollFreq) * d->swayRollAmp,
                                 kSwayRate, gUpdateTimeDelta);
    platform.SetPYR(pyr);
}

// Casts a ray down only when the start point has changed, and otherwise reuses the stored hit. A
// miss is remembered too: no shadow is drawn, and no new ray is cast, until the platform moves.
void Platform::UpdateShadow() {
    if (!pLocalToWorld) {
        return;
    }
    PlatformDescriptor* d = GetDescriptor();
    const QEVector3 at = GetPos();
    const QEVector3 start = QEVector(at.x, at.y - kShadowRayDrop, at.z);
    if (start.x != lastShadowStart.x || start.y != lastShadowStart.y || start.z != lastShadowStart.z) {
        bShadowValid = false;
        const QEVector3 end = QEVector(start.x, start.y - d->maxShadowHeight, start.z);
        QECollisionResult hit;
        hit.Init();
        shadowRayCount++;
        if (QECollision_RayCollide(start, end, &hit, QECOLLISION_MODE_STATIC, kShadowRayFlags)) {
            shadowPoint = hit.pos;
            shadowNormal = hit.normal;
            bShadowValid = true;
            if ((d->pxFlags & PXPROP_USE_GROUND_COLOR) && pModel) {
                const QEVector4 c = PXProp_GroundColor(&hit);
                pModel->SetColour(c.x, c.y, c.z, c.w);
            }
        }
        lastShadowStart = start;
    }
    if (!bShadowValid || !gb.pDropShadow) {
        return;
    }
    // Fades over a fixed 1000 units, whatever maxShadowHeight is, and never goes above 0.35. With
    // color.w at 0.5, a platform on the ground gets 0.5 capped to 0.35, and one 1000 units up gets
    // 0.5 * 0.4 = 0.2.
    float h = (at.y - shadowPoint.y) / 1000.0f;
    h = h < 0.0f ? 0.0f : (h > 1.0f ? 1.0f : h);
    float alpha = color.w * (1.0f - 0.6f * h);
    alpha = alpha < 0.0f ? 0.0f : (alpha > 0.35f ? 0.35f : alpha);
    static_cast<PXDropShadow*>(gb.pDropShadow)->Add(shadowPoint, shadowNormal, d->platformDesc.fullTiltDistance, alpha);
}

void Platform::UpdateSmoke() {
    // Due when the clock has reached it: the clock moves on by exactly the
    // step stored, so a strict test would tick every second frame only and
    // halve the puffs (each pair once every eight frames, in turn).
    if (!(nextSmokeTime <= localTime)) {
        return;
    }
    nextSmokeTime = localTime + gUpdateTimeDelta;
    // Odd counts rest and even ones pick a pair: 2 gives slot 1, 4 slot 2, 6 slot 3 and 0 slot 0.
    // The count advances even when a slot is empty, so a model with a single pair still puffs once
    // in eight ticks.
    smokeCounter = (smokeCounter + 1) % 8;
    if (smokeCounter & 1) {
        return;
    }
    const int pair = smokeCounter / 2;
    if (smokeOrigin[pair] < 0 || !pSmoke || !pModel) {
        return;
    }
    const QEVector3 origin = pModel->GetRefPointWorldPosition(smokeOrigin[pair]);
    const QEVector3 target = pModel->GetRefPointWorldPosition(smokeTarget[pair]);
    QEVector3 dir = target - origin;
    const float len = dir.Magnitude();
    // When origin and target coincide there is no direction to normalise, so the puff goes
    // straight up.
    dir = len > 0.0f ? dir * (1.0f / len) : QEVector(0.0f, 1.0f, 0.0f);
    pSmoke->SpawnParticle(origin, dir * QERand_Float(30.0f, 40.0f), kSmokeSize);
}
