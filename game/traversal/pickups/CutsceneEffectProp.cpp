/*
 * Plays either a liquid or a laser effect, chosen by effectType, that messages place and switch on
 * and off. LoadDone asks for the matching prop, Resolve gives it this prop's matrix, and Update
 * works only while bActive is set. The laser is given the addresses of position and target, so
 * AimLaser moves the beam just by writing those fields, and Deinit has to detach it.
 */
#include "game/traversal/pickups/CutsceneEffectProp.h"

#include "engine/collision/QECollision.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "framework/PXCutsceneMessages.h"
#include "framework/PropFlags.h"
#include "game/effects/particles/LiquidFX.h"
#include "game/traversal/GenericLaser.h"
#include "game/traversal/pickups/PickupShared.h"

// A minimum corner and a size: 1000 units along each axis, centred on the origin.
BoundingVolume CutsceneEffectProp::sharedBox = {{-500.0f, -500.0f, -500.0f, 0.0f}, {1000.0f, 1000.0f, 1000.0f, 0.0f}};

void CutsceneEffectProp::Init() {
    QEProp::Init();
    ownMatrix.SetIdentity();
    position = QEVector(0.0f, 0.0f, 0.0f);
    target = QEVector(0.0f, 0.0f, 0.0f);
    pLiquid = nullptr;
    pLaser = nullptr;
    effectType = 0;
    bActive = false;
}

bool CutsceneEffectProp::LoadLine(QEIniLine* line) {
    return line->LoadInt("EffectType", &effectType) || QEProp::LoadLine(line);
}

void CutsceneEffectProp::LoadDone() {
    if (pDescriptor) {
        pDescriptor->pBoundingVolume = &sharedBox;
    }
    pBoundingVolume = &sharedBox;
    ownMatrix.SetIdentity();
    // The transform lives in this prop, so the placement message can write ownMatrix directly, and
    // an effect that got this pointer in Resolve sees the change.
    pLocalToWorld = &ownMatrix;
    if (IsLaserType()) {
        Pickup_RequestProp("ShadowRadizuBlastLaser", &pLaser);
    } else {
        Pickup_RequestProp("LiquidFire", &pLiquid);
    }
    QEProp::LoadDone();
}

void CutsceneEffectProp::Deinit() {
    Pickup_CancelProp(&pLaser);
    Pickup_CancelProp(&pLiquid);
    if (pLaser) {
        // The laser must not read our end points after we go.
        pLaser->SetPosPtr(nullptr, nullptr);
        pLaser->Disable();
    }
    pLaser = nullptr;
    pLiquid = nullptr;
    QEProp::Deinit();
}

void CutsceneEffectProp::Resolve() {
    QEProp::Resolve();
    if (pLiquid) {
        pLiquid->pLocalToWorld = pLocalToWorld;
    }
    if (pLaser) {
        // Kept off until a message switches it on.
        pLaser->Disable();
        pLaser->pLocalToWorld = pLocalToWorld;
    }
}

// The beam runs to its full length unless the ray hits something first. A very near hit is pushed
// on along the facing, since an end point on top of the start would leave the beam no direction.
void CutsceneEffectProp::AimLaser() {
    position = GetPosition();
    const QEVector3 facing = GetFacing();
    target = position + facing * kLaserLength;
    QECollisionResult hit;
    hit.Init();
    if (QECollision_RayCollide(position, target, &hit, QECOLLISION_MODE_ALL, 0x200)) {
        const QEVector3 d = hit.pos - position;
        const float d2 = d.x * d.x + d.y * d.y + d.z * d.z;
        target = d2 < kNearHitSq ? hit.pos + facing * kNearHitPush : hit.pos;
    }
}

void CutsceneEffectProp::Update() {
    if (!bActive) {
        return;
    }
    if (!IsLaserType()) {
        if (pLiquid) {
            QEVector3 velocity = GetFacing();
            // Added before the speed is applied, so it lifts the direction: a level facing of (0,
            // 0, 1) becomes (0, 0.5, 1), about 27 degrees up.
            velocity.y += 0.5f;
            velocity = velocity * kLiquidSpeed;
            // Scales all three sizes together on top of their own spread, so the first runs from
            // 0.25 to 1.1.
            const float k = QERand_Float(0.5f, 1.1f);
            const QEVector3 size = QEVector(QERand_Float(0.5f, 1.0f) * k, QERand_Float(0.5f, 1.0f) * k,
                                            QERand_Float(0.5f, 1.5f) * k);
            const float life = QERand_Float(1.3f, 1.7f);
            pLiquid->Emit(GetPosition(), velocity, size, life);
        }
        return;
    }
    AimLaser();
}

void CutsceneEffectProp::Message(QEMessage* message) {
    switch (message->id) {
    case PROPFLAG_MSG_FUNCTION_ON:
    case MSG_EMITTER_ON:
        bActive = true;
        if (pLaser) {
            position = GetPosition();
            pLaser->SetPosPtr(&position, &target);
            pLaser->fullLength = kLaserLength;
            pLaser->Enable();
            pLaser->sideWidth = kLaserSideWidth;
        }
        return;
    case PROPFLAG_MSG_FUNCTION_OFF:
    case MSG_EMITTER_OFF:
        // This alone ends the liquid, which is emitted from Update; the laser has to be disabled
        // as well.
        bActive = false;
        if (pLaser) {
            pLaser->Disable();
        }
        return;
    case MSG_SET_POS_ROT: {
        PXT_Message_PropSetPosRot* m = static_cast<PXT_Message_PropSetPosRot*>(message);
        ownMatrix.SetRotationPYR(m->rotation);
        ownMatrix.SetTranslation(m->position);
        // Moves the start of a running beam at once; its end follows at the next Update.
        position = GetPosition();
        return;
    }
    default:
        QEProp::Message(message);
    }
}
