// The steerable flight: the player steers the boomerang with the stick for
// the kind's deathTime while the camera rides behind it and the hero stands
// still; a second throw press, a hit, leaving the range or running out of
// time stops it, as does a trigger that forbids it (a "DestroyDoomerang"
// one, or a "QueryChunkLoaded" one whose chunk is not in); half a second
// later its catch begins.
#include <cmath>

#include "engine/collision/QECollision.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/math/QEMatrix.h"
#include "engine/core/System_GC.h"
#include "framework/input/PXInput.h"
#include "framework/PXMath.h"
#include "framework/PXWaterVolume.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/camera/PXCamera.h"
#include "game/camera/PXCameraMessages.h"
#include "game/flow/messages/EventMessage.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/Zu.h"
#include "game/hero/boomerang/Boomerang.h"
#include "game/hero/boomerang/BoomerangWeapon.h"
#include "game/props/mission/TriggerProp.h"

namespace {

const float kPi = 3.1415927f;
const float kHoverHeight = 150.0f;
const float kHeightFactorLimit = 10.0f;
const float kHighFactor = 1.25f;
const float kLowFactor = 0.25f;
const float kPitchBand = 0.174515f;
const float kTurnRate = 0.5f * kPi;
const float kHoverTime = 0.5f;
const float kProbeDepth = 1000000.0f;
const float kCameraClearance = 5.0f;
// The camera's clearance test: static and ground, no dynamic items.
const QECollisionMode kCameraClearanceMode = (QECollisionMode)(QECOLLISION_MODE_STATIC | QECOLLISION_MODE_GROUND);
const int kStopFlags = Boomerang::FLAG_DEFLECT | Boomerang::FLAG_STEER_DEFLECT;

enum {
    MSG_HERO_CONTROLS_OFF = 256,
    MSG_HERO_CONTROLS_ON = 257,
    MSG_CAMERA_FOLLOW_ON = 70,
    MSG_CAMERA_FOLLOW_OFF = 71,
    MSG_QUERY_CHUNK_LOADED = 341,
    MSG_DESTROY_DOOMERANG = 404,
};

// The player's hero that threw b, or null.
Zu* OwnerHero(const Boomerang* b) {
    QEProp* owner = b->GetOwnersQEProp();
    return owner && owner == gb.GetZu() ? static_cast<Zu*>(owner) : nullptr;
}

void Rumble(PXInput* input) {
    if (input) {
        input->RumblePlay(0.0f, 1.0f, gDisplay.framePeriod, 0, 4.0f);
    }
}

// The ground (or the water surface) below p; 0 when nothing is below.
float GroundBelow(const QEVector3& p) {
    QECollisionResult down;
    down.Init();
    QEVector3 end = p;
    end.y -= kProbeDepth;
    if (!QECollision_RayCollide(p, end, &down, QECOLLISION_MODE_ALL, 0)) {
        return 0.0f;
    }
    float surface = down.pos.y;
    if (PXWaterVolume::IsWithin(down.pos, &surface, nullptr)) {
        return surface;
    }
    return down.pos.y;
}

// The trigger's first entry event of that message, or null.
const EventBlock* FirstEvent(TriggerProp* t, int message) {
    EventBlock* events = nullptr;
    const int n = t->onEnter.GetEvents(&events);
    for (int i = 0; i < n; i++) {
        if (events[i].message == message) {
            return &events[i];
        }
    }
    return nullptr;
}

// A trigger of an updated chunk holds p and forbids the flight there: a
// "DestroyDoomerang" one always, a "QueryChunkLoaded" one when its target
// answers that its chunk is not in (a target that cannot be found does not
// forbid it).
bool TriggerForbids(const QEVector3& p) {
    for (TriggerProp* t = TriggerProp::pFirstTrigger; t; t = t->pNextTrigger) {
        if (!t->ChunkEnabled() || !t->GetTrigger()) {
            continue;
        }
        const EventBlock* e = FirstEvent(t, MSG_QUERY_CHUNK_LOADED);
        if (!e) {
            e = FirstEvent(t, MSG_DESTROY_DOOMERANG);
        }
        if (!e || !t->GetTrigger()->CheckPos(p)) {
            continue;
        }
        if (e->message == MSG_DESTROY_DOOMERANG) {
            return true;
        }
        QEProp* target = e->targetID > 0 ? QESceneManager::PropResolver_Resolve(e->targetID) : nullptr;
        if (!target) {
            continue;
        }
        QueryChunkLoadedSilentMsg query;
        query.bLoaded = 1;
        target->Message(&query);
        if (!query.bLoaded) {
            return true;
        }
    }
    return false;
}

} // namespace

void Boomerang::EnableRangCam() {
    Zu* hero = OwnerHero(this);
    if (!hero) {
        return;
    }
    hero->SimpleMessage(MSG_HERO_CONTROLS_OFF);
    hero->SimpleMessage(MSG_CAMERA_FOLLOW_OFF);
    if (PXCamera* camera = hero->GetCamera()) {
        camera->SimpleMessage(MSG_GC2_HELPER_DOOMERANG_ON);
    }
    hero->bWaitForStickRest = 1;
}

void Boomerang::DisableRangCam() {
    Zu* hero = OwnerHero(this);
    if (!hero) {
        return;
    }
    hero->SimpleMessage(MSG_HERO_CONTROLS_ON);
    hero->SimpleMessage(MSG_CAMERA_FOLLOW_ON);
    if (PXCamera* camera = hero->GetCamera()) {
        camera->SimpleMessage(MSG_GC2_HELPER_DOOMERANG_OFF);
        camera->SimpleMessage(MSG_GC2_FORCE_BEHIND);
    }
}

void Boomerang::SetNodesControllable(QEVector3* throwDir, QEVector3* target) {
    BoomerangDescriptor* d = GetDescriptor();
    flightTime = d ? d->deathTime : 0.0f;
    EnableRangCam();
    dir = *throwDir;
    dir.w = 0.0f;
    // It never starts climbing.
    if (dir.y > 0.0f) {
        dir.y = 0.0f;
    }
}

void Boomerang::SteerFrame() {
    BoomerangDescriptor* d = GetDescriptor();
    const float dt = gUpdateTimeDelta;
    const QEVector3 fwd = Normalise(dir);
    const float g = GroundBelow(pos);
    float hf = 1.0f - (pos.y - g) / kHoverHeight;
    hf = hf < -kHeightFactorLimit ? -kHeightFactorLimit : hf > kHeightFactorLimit ? kHeightFactorLimit : hf;
    const float stickX = pInput ? pInput->leftStickX : 0.0f;
    const float stickY = pInput ? pInput->leftStickY : 0.0f;
    const float yaw = dt * kTurnRate * stickX;
    const float pitch = PXMath_GetPitch(fwd);
    float pitchTurn;
    if (hf > kHighFactor || pitch < -kPitchBand * hf || hf < kLowFactor || pitch > kPitchBand * hf) {
        // Back toward the band's upper edge.
        pitchTurn = -dt * (pitch + kPitchBand * hf);
    } else {
        pitchTurn = dt * kTurnRate * stickY;
    }
    // The frame is built from the world up: turning about its own Y and X
    // axes is a change of yaw and of pitch.
    dir = PXMath_GetDirection(PXMath_GetYaw(fwd) + yaw, pitch + pitchTurn);
    dir.w = 0.0f;
    if (pInput && pInput->WasPressed(ZU_THROW)) {
        flags |= kStopFlags;
    }
    oldPos = pos;
    pos = pos + dir * (d ? d->GetSpeed() : 0.0f) * dt;
    pos.w = 1.0f;
    flightTime -= dt;
    QEProp* owner = GetOwnersQEProp();
    const float range = d ? d->GetRange() : 0.0f;
    if (flightTime <= 0.0f || (owner && SquareDistance(pos, owner->GetPos()) >= range * range)) {
        flags |= FLAG_DEFLECT;
        Rumble(pInput);
    }
    // Whether or not it stopped above: the first trigger that forbids the
    // flight here stops it as a second press would.
    if (TriggerForbids(pos)) {
        flags |= kStopFlags;
    }
}

void Boomerang::EndSteering() {
    QECollisionResult result;
    result.Init();
    if (flags & FLAG_DEFLECT) {
        // Stopped by the player, time or range: a hit where it is.
        result.pos = pos;
        result.hit = 1;
        result.normal = pLocalToWorld ? *pLocalToWorld->YAxis3() : QEVector(0.0f, 1.0f, 0.0f);
        result.normal.w = 0.0f;
    } else if (RayCollide(oldPos, pos, &result, QECOLLISION_MODE_ALL)) {
        flags |= FLAG_DEFLECT;
        Rumble(pInput);
    }
    if (!(flags & FLAG_DEFLECT)) {
        return;
    }
    SetShadow(false);
    SendHitMessage(&result, false, 1, nullptr);
    HitWorld(result.pos, (int)result.collisionFlags);
    CollideWithEnvironment(&result, false, false);
    pos = result.pos;
    pos.w = 1.0f;
    flags &= ~(u32)FLAG_THROW_SOUND;
    steerTimer = kHoverTime;
}

void Boomerang::UpdateControllableFired() {
    const bool bSteering = !(flags & FLAG_CATCH_STARTED) && steerTimer <= 0.0f;
    if (bSteering) {
        SteerFrame();
    }
    if (steerTimer > 0.0f) {
        steerTimer -= gUpdateTimeDelta;
        if (steerTimer <= 0.0f) {
            steerTimer = 0.0f;
            flags |= FLAG_CATCH_STARTED;
            CatchSound();
            if (pWeapon) {
                pWeapon->StartCatch(this);
            }
            if (state != STATE_FIRED) {
                return; // the catch reset it
            }
        }
    }
    if (pInput) {
        // The disc banks with the stick and does not turn toward the camera.
        SetOrientation(0.25f * kPi * pInput->leftStickX + 0.5f * kPi, 0.0f);
    } else {
        SetOrientation(tilt, faceCamera);
    }
    ScaleRang();
    if (critterWeapon >= 0 && gHeroCritters.SetWeaponPosition) {
        gHeroCritters.SetWeaponPosition(critterWeapon, pos);
    }
    if (bSteering && !(flags & FLAG_CATCH_STARTED) && steerTimer <= 0.0f) {
        EndSteering();
    }
}

void Boomerang::UpdateCameraInfo() {
    BoomerangDescriptor* d = GetDescriptor();
    Zu* hero = OwnerHero(this);
    if (!d || !d->HasAbility(RANG_CONTROL) || !hero || !hero->GetCamera()) {
        return;
    }
    Matrix frame;
    frame.SetIdentity();
    QEVector3 z = Normalise(QEVector(dir.x, 0.0f, dir.z));
    QEVector3 x = Normalise(Cross(QEVector(0.0f, 1.0f, 0.0f), -z));
    *frame.ZAxis3() = -z;
    *frame.XAxis3() = x.MagSquared() > 0.0f ? x : QEVector(1.0f, 0.0f, 0.0f);
    *frame.YAxis3() = QEVector(0.0f, 1.0f, 0.0f);
    frame.SetTranslation(pos);
    QECollisionResult near;
    if (QECollision_SphereCollide(pos, kCameraClearance, &near, 1, kCameraClearanceMode, 0) > 0) {
        return; // the camera keeps its last data
    }
    HeroDataMessage data;
    data.Init(frame);
    data.pHeroProp = this;
    hero->GetCamera()->Message(&data);
}
