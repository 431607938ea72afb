/*
 * Loads a prop type's physical constants and keeps a rigid body in step with the prop's world
 * matrix. LoadDone measures the model's bounds and starts the body at their centre, so the body's
 * position is the middle of the box and not the model's origin. PropUpdate steps the body, gathers
 * ground contacts for a box type, resolves them and converts the pose back into the matrix.
 */
#include "game/props/breakables/RigidBodyProp.h"

#include "engine/collision/QECollision.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "framework/input/PXInput.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

const QEVector3 RigidBodyProp::corners[CORNERS] = {
    {1.0f, 1.0f, 1.0f, 0.0f},   {1.0f, 1.0f, -1.0f, 0.0f},   {1.0f, -1.0f, 1.0f, 0.0f},
    {1.0f, -1.0f, -1.0f, 0.0f}, {-1.0f, 1.0f, 1.0f, 0.0f},   {-1.0f, 1.0f, -1.0f, 0.0f},
    {-1.0f, -1.0f, 1.0f, 0.0f}, {-1.0f, -1.0f, -1.0f, 0.0f},
};

void RigidBodyPropDescriptor::Init() {
    GamePropDescriptor::Init();
    rigidBodyType = TYPE_NONE;
    bounce = 0.5f;
    dynamicFriction = 10.0f;
    staticFriction = 0.3f;
    gravity = 980.0f;
}

bool RigidBodyPropDescriptor::LoadLine(QEIniLine* line) {
    if (GamePropDescriptor::LoadLine(line)) {
        return true;
    }
    if (line->LoadFloat("bounce", &bounce) || line->LoadFloat("dynamicFriction", &dynamicFriction) ||
        line->LoadFloat("staticFriction", &staticFriction) || line->LoadFloat("gravity", &gravity)) {
        return true;
    }
    const char* word = nullptr;
    if (line->LoadString("RigidBodyType", &word)) {
        if (word && Str_CompareIgnoreCase(word, "box") == 0) {
            rigidBodyType = TYPE_BOX;
        } else if (word && Str_CompareIgnoreCase(word, "sphere") == 0) {
            rigidBodyType = TYPE_SPHERE;
        }
        return true;
    }
    return false;
}

void RigidBodyProp::Init() {
    GameProp::Init();
    halfSize = boundsCentre = QEVector(0.0f, 0.0f, 0.0f);
    body = PXRigidBody();
}

void RigidBodyProp::LoadDone() {
    GameProp::LoadDone();
    BoundingVolume* b = pModel ? pModel->GetBoundingVolume(-1) : nullptr;
    if (b && !b->IsUnbounded()) {
        // With min (-10, 0, -10) and size (20, 40, 20) the half size is (10, 20, 10) and the
        // centre (0, 20, 0). Without usable bounds both keep the zeros from Init.
        halfSize = b->size * 0.5f;
        boundsCentre = b->min + halfSize;
    }
    body.Init(halfSize.Magnitude());
    RigidBodyPropDescriptor* d = GetDescriptor();
    body.bounce = d->bounce;
    body.dynamicFriction = d->dynamicFriction;
    body.staticFriction = d->staticFriction;
    body.gravity = d->gravity;
    if (pLocalToWorld) {
        body.pos = ApplyMatrix(boundsCentre, pLocalToWorld);
        body.rotation = pLocalToWorld->GetRotationQ();
    }
}

void RigidBodyProp::DoBoxCollision(PXRigidBody::CollisionPoint* points, int* count, Matrix* m) {
    *count = 0;
    for (int i = 0; i < CORNERS; i++) {
        const QEVector3 w = ApplyMatrix(corners[i] * halfSize, m);
        QECollisionResult hit;
        hit.Init();
        // The ray stops at the corner, so a corner that is still above the ground gives no
        // contact.
        if (!QECollision_RayCollide(body.pos, w, &hit, QECOLLISION_MODE_GROUND, 0)) {
            continue;
        }
        PXRigidBody::CollisionPoint& p = points[(*count)++];
        p.point = w;
        p.normal = hit.normal;
        // Distance from the corner back to the surface along its normal: a corner at height -5
        // under flat ground at 0 gives 5.
        p.depth = (hit.pos - w).Dot(hit.normal);
    }
}

void RigidBodyProp::PropUpdate() {
    GameProp::PropUpdate();
    PXInput* input = gb.inputs.pGlobalInput;
    // Both samples are compared with the threshold, so holding the input down drops the prop once.
    if (input && input->controls[DROP_INPUT] >= PXINPUT_PRESS_THRESHOLD &&
        input->prevControls[DROP_INPUT] < PXINPUT_PRESS_THRESHOLD && gb.pHeroInterface) {
        // A developer's drop, kept wherever data places the prop.
        body.pos = gb.pHeroInterface->GetPos() + QEVector(0.0f, kDropHeight, 0.0f);
        // The last component starts at 1, which keeps the length above zero for Normalise.
        QuatRotation q = {QERand_Float(0.0f, 3.0f), QERand_Float(0.0f, 3.0f), QERand_Float(0.0f, 3.0f),
                          QERand_Float(1.0f, 3.0f)};
        q.Normalise(&q);
        body.rotation = q;
    }
    body.Update(gUpdateTimeDelta);
    Matrix m;
    body.GetMatrix(&m);
    PXRigidBody::CollisionPoint points[CORNERS];
    int count = 0;
    if (GetDescriptor()->rigidBodyType == RigidBodyPropDescriptor::TYPE_BOX) {
        DoBoxCollision(points, &count, &m);
    }
    body.Collide(points, count, nullptr, 0);
    if (!pLocalToWorld) {
        return;
    }
    // Read again because Collide works on the body after the first matrix was taken.
    body.GetMatrix(&m);
    *pLocalToWorld = m;
    // Undoes the centre offset that LoadDone applied: with a bounds centre of (0, 20, 0), an
    // upright body at height 100 puts the model's origin at 80.
    pLocalToWorld->SetTranslation(*m.Translation3() - ApplyRotMatrix(boundsCentre, &m));
    if (pModel) {
        pModel->SetLocalToWorldDirty();
    }
}
