#include "game/actors/MovementObject.h"

#include <cstring>

#include "engine/core/files/QEIni.h"
#include "engine/core/math/QEMatrix.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "game/actors/CollisionObject.h"

MovementObject::MovementObject() { memset((void*)this, 0, sizeof(*this)); }

void MovementObject::Init(MovementObjectDescriptor* descriptor, Model* model, CollisionObject* collision) {
    pDescriptor = descriptor;
    pModel = model;
    pCollision = collision;
    copied = descriptor->copied;
    gravity = descriptor->gravity;
    flags = descriptor->flags;
    mode = MODE_NORMAL;
}

bool MovementObject::LoadLine(QEIniLine* line) {
    return line->LoadVector3("pos", &startPosition.ToVector3()) || line->LoadVector3("rot", &startRotation.ToVector3());
}

void MovementObject::PlaceModel(bool bYawOnly) {
    if (!pModel) {
        return;
    }
    Matrix* m = pModel->GetLocalToWorld();
    if (bYawOnly) {
        m->SetRotationYaw(rotation.y);
        m->SetTranslation(position.ToVector3());
    } else {
        PlaceMatrix(m);
    }
    pModel->SetLocalToWorldDirty();
}

void MovementObject::PlaceMatrix(Matrix* m) const {
    m->SetRotationRoll(rotation.z);
    m->RotatePitch(m, rotation.x);
    m->RotateYaw(m, rotation.y);
    m->SetTranslation(position.ToVector3());
}

void MovementObject::Reset() {
    position = startPosition;
    velocity = QEVector(0.0f, 0.0f, 0.0f, 0.0f);
    acceleration = QEVector(0.0f, 0.0f, 0.0f, 0.0f);
    rotation = startRotation;
    targetYaw = rotation.y;
    speedSq = 0.0f;
    contactFlags = 0;
    pFloorProp = nullptr;
    PlaceModel(true);
}

void MovementObject::Update(float f) {
    if (mode == MODE_FROZEN) {
        return;
    }
    const float dt = gUpdateTimeDelta;
    velocity.ToVector3() += acceleration.ToVector3() * dt;
    speedSq = velocity.ToVector3().MagSquared();
    if (speedSq > 0.00001f) {
        velocity.x -= velocity.x * drag * dt;
        velocity.z -= velocity.z * drag * dt;
        QEVector3 move = velocity.ToVector3() * dt;
        UpdateCollisions(move, f);
    }
    if (contactFlags & CONTACT_FLOOR) {
        // One frame of fall, so that the next step presses on the floor.
        velocity.y = gravity * dt;
    } else {
        velocity.y += gravity * dt;
    }
    rotation.ToVector3() = PXMath_NormaliseRotationVector(rotation.ToVector3());
    PlaceModel(false);
}

bool MovementObject::UpdateCollisions(QEVector3& move, float f) {
    contactFlags &= ~(u32)(CONTACT_FLOOR | CONTACT_WALL | CONTACT_ROOF);
    if (!(flags & MovementObjectDescriptor::FLAG_COLLIDE) || !pCollision) {
        position.ToVector3() += move;
        return false;
    }
    pCollision->Update(&move, f);
    position = QEVector(pCollision->GetPos(), position.w);
    if (pCollision->HasHitFloor()) {
        pFloorProp = pCollision->GetFloorProp();
        contactFlags |= CONTACT_FLOOR;
    } else {
        pFloorProp = nullptr;
    }
    if (pCollision->HasHitWall()) {
        contactFlags |= CONTACT_WALL;
    }
    if (pCollision->HasHitRoof()) {
        contactFlags |= CONTACT_ROOF;
    }
    const float dt = gUpdateTimeDelta;
    if (dt > 0.0f) {
        if (flags & MovementObjectDescriptor::FLAG_VEL_FROM_MOVE) {
            velocity = QEVector(move / dt, velocity.w);
        } else if (contactFlags & CONTACT_WALL) {
            // The wall slows the object to what it could move.
            velocity.x = move.x / dt;
            velocity.z = move.z / dt;
        }
    }
    return true;
}

void MovementObject::SetVelFromNewPos(const QEVector3& p) {
    if (gUpdateTimeDelta > 0.0f) {
        velocity = QEVector((p - position.ToVector3()) * (1.0f / gUpdateTimeDelta), velocity.w);
    }
}

void MovementObject::SetVelFromNewPosXZ(const QEVector3& p) {
    if (gUpdateTimeDelta > 0.0f) {
        velocity.x = (p.x - position.x) / gUpdateTimeDelta;
        velocity.z = (p.z - position.z) / gUpdateTimeDelta;
    }
}

void MovementObject::SetTargetDirAsPos(const QEVector3& p) { targetYaw = PXMath_GetYaw(position.ToVector3() - p); }

bool MovementObject::IsFacingTarget(float tolerance) {
    const float d = PXMath_NormaliseAngle(targetYaw - rotation.y);
    const float pi = 3.14159265f;
    return d >= pi - tolerance && d <= pi + tolerance;
}
