/*
 * Turns a whole model or one of its nodes to given pitch, yaw and roll angles, held in x, y and z.
 * The single-angle methods pass the stored values for the other two angles and all end in
 * RotateTowards, which steps pyr and writes it out through SetPYR. Each step starts from pyr and
 * not from the matrix, so a turn made directly on the matrix is lost at the next call.
 */
#include "game/hero/ZuUtils.h"

#include "game/hero/Zu.h"

#include <cmath>

#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"

void NodeHelper::Init(Model* model, int n) {
    pModel = model;
    node = n;
}

void NodeHelper::SetPYR(const QEVector3& pyr) {
    if (!pModel) {
        return;
    }
    if (node < 0) {
        Matrix* m = pModel->GetLocalToWorld();
        // Kept because SetIdentity also clears the position.
        const QEVector3 at = *m->Translation3();
        m->SetIdentity();
        m->RotateRoll(m, pyr.z);
        m->RotatePitch(m, pyr.x);
        m->RotateYaw(m, pyr.y);
        m->SetTranslation(at);
        return;
    }
    Animation* anim = pModel->GetAnimation();
    if (!anim || node >= anim->GetNmbrOfNodes()) {
        return;
    }
    // The node turns about its own origin: the origin is moved to zero, the rotations are applied,
    // and it is moved back.
    const QEVector3 origin = anim->GetNodeOrigin(node);
    Matrix m;
    m.SetIdentity();
    m.Translate(&m, -origin);
    m.RotateYaw(&m, pyr.y);
    m.RotatePitch(&m, pyr.x);
    m.RotateRoll(&m, pyr.z);
    m.Translate(&m, origin);
    anim->SetNodeMatrix(node, &m, false);
}

void ZuRotation::Init(Model* model, int n) {
    NodeHelper::Init(model, n);
    pyr = model ? model->GetLocalToWorld()->GetRotationPYR() : QEVector(0.0f, 0.0f, 0.0f);
}

void ZuRotation::RotateTowards(float pitch, float yaw, float roll, float rate) {
    QEVector3 a = pyr;
    if (rate == (float)ZU_ROTATION_AT_ONCE) {
        a = QEVector(pitch, yaw, roll);
    } else {
        const float dt = gUpdateTimeDelta;
        a.x = PXMath_SmoothToAngle(a.x, pitch, rate, dt);
        a.y = PXMath_SmoothToAngle(a.y, yaw, rate, dt);
        a.z = PXMath_SmoothToAngle(a.z, roll, rate, dt);
    }
    pyr = a;
    SetPYR(pyr);
}

void ZuRotation::YawTowards(float yaw, float rate) { RotateTowards(pyr.x, yaw, pyr.z, rate); }

void ZuRotation::YawTowards(const QEVector3& dir, float rate) {
    // A direction shorter than about 0.03 gives no usable angle, so the old yaw stays.
    if (dir.MagSquared() < 0.001f) {
        return;
    }
    YawTowards(PXMath_GetYaw(dir), rate);
}

void ZuRotation::RollTowards(float roll, float rate) { RotateTowards(pyr.x, pyr.y, roll, rate); }

void ZuRotation::PitchTowards(float pitch, float rate) { RotateTowards(pitch, pyr.y, pyr.z, rate); }

void ZuRotation::PitchTowards(const QEVector3& dir, float rate) {
    if (dir.MagSquared() < 0.001f) {
        return;
    }
    float p = std::asin(Clamp(-1.0f, Normalise(dir).y, 1.0f));
    // Limits the lean to 1 radian: straight up gives an asin of 1.57, cut to 1, and the target
    // pitch is -1.
    p = Clamp(-1.0f, p, 1.0f);
    PitchTowards(-p, rate);
}

void ZuRotation::ResetPYR() {
    // The whole model's yaw is the hero's facing: every change of state
    // resets the lean (pitch and roll) but does not turn the hero to yaw 0.
    pyr = QEVector(0.0f, node < 0 ? pyr.y : 0.0f, 0.0f);
    SetPYR(pyr);
}
