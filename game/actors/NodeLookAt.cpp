#include "game/actors/NodeLookAt.h"

#include <cmath>

#include "engine/core/math/QETrig.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"

namespace {

const float kRestAngle = 0.02f;

Animation* AnimationOf(Model* model) { return model ? model->GetAnimation() : nullptr; }

// The animation when it has the node: a type that names no such node (-1)
// turns nothing, rather than reading a matrix never written.
Animation* AnimationWithNode(Model* model, int node) {
    Animation* a = AnimationOf(model);
    return a && node >= 0 && node < a->GetNmbrOfNodes() ? a : nullptr;
}

float Clamp(float low, float value, float high) { return value < low ? low : (value > high ? high : value); }

// The node's matrix for a rotation r about its rest origin o: points move
// by -o, turn, and move back.
void SetRotationAbout(Matrix* m, const QEVector3& o) {
    QEVector3 turned = ApplyRotMatrix(o, m);
    m->SetTranslation(o - turned);
}

} // namespace

void NodeLookAt_DampStep(float* current, float* velocity, float target, float omega, float dt) {
    // The exponential of the spring, approximated.
    float x = omega * dt;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float c = *current - target;
    float temp = (*velocity + omega * c) * dt;
    *velocity = (*velocity - omega * temp) * e;
    *current = target + (c + temp) * e;
}

float ApplyThreshhold(float value, float threshold) {
    if (std::fabs(value) < threshold) {
        return 0.0f;
    }
    return value > 0.0f ? value - threshold : value + threshold;
}

// ---------------------------------------------------------------- one node

void NodeLookAt::Init(Model* model, int nodeIndex, NLStyle lookStyle) {
    pModel = model;
    node = nodeIndex;
    if (Animation* a = AnimationOf(model)) {
        if (!a->pCustomMatrices) {
            a->EnableCustomMatrices(true);
        }
    }
    style = lookStyle;
    Reset();
    if (style == NLSTYLE_FULL_TURN) {
        speed = 6.0f;
        minYaw = -QE_PI;
        maxYaw = QE_PI;
        minPitch = -QE_HALF_PI;
        maxPitch = QE_HALF_PI;
    } else {
        speed = 10.0f;
        minYaw = -1.36591f;
        maxYaw = 1.36591f;
        minPitch = -1.36591f;
        maxPitch = 0.785398f;
    }
    yawError = pitchError = 0.0f;
}

void NodeLookAt::Reset() {
    yaw = pitch = 0.0f;
    yawSpeed = pitchSpeed = 0.0f;
    yawError = pitchError = 0.0f;
    if (Animation* a = AnimationOf(pModel)) {
        a->SetNodeMatrix(node, nullptr, false);
    }
}

void NodeLookAt::Update(QEVector3* target) {
    if (!bEnabled) {
        target = nullptr;
    }
    if (!target && std::fabs(yaw) <= kRestAngle && std::fabs(pitch) <= kRestAngle) {
        Reset();
        return;
    }
    Animation* a = AnimationWithNode(pModel, node);
    float wantYaw = 0.0f, wantPitch = 0.0f;
    if (target && a) {
        Matrix frame;
        if (style == NLSTYLE_NODE_FRAME) {
            a->SetNodeMatrix(node, nullptr, false);
            short n = (short)node;
            a->CalculateMatrices(&frame, 1, &n, pModel->GetLocalToWorld());
        } else {
            frame = *pModel->GetLocalToWorld();
        }
        Matrix inverse;
        inverse.Inverse(&frame);
        QEVector3 d = ApplyMatrix(*target, &inverse) - a->GetNodeOrigin(node);
        wantYaw = PXMath_GetYaw(d);
        wantPitch = PXMath_GetPitch(d);
    }
    const float dt = gUpdateTimeDelta;

    float toYaw = Clamp(minYaw, wantYaw, maxYaw);
    if (maxYaw - minYaw > QE_PI - 0.01f) {
        // Wide enough to go either way round: the shorter way.
        toYaw = yaw + PXMath_GetSmallestAngle(yaw, toYaw);
    }
    NodeLookAt_DampStep(&yaw, &yawSpeed, toYaw, speed, dt);
    if (yaw > QE_PI) {
        yaw -= QE_TWO_PI;
    } else if (yaw < -QE_PI) {
        yaw += QE_TWO_PI;
    }
    NodeLookAt_DampStep(&pitch, &pitchSpeed, Clamp(minPitch, wantPitch, maxPitch), speed, dt);

    SetNodeMatrix();
    yawError = PXMath_GetSmallestAngle(yaw, wantYaw);
    pitchError = PXMath_GetSmallestAngle(pitch, wantPitch);
}

void NodeLookAt::SetNodeMatrix() {
    Animation* a = AnimationOf(pModel);
    if (!a) {
        return;
    }
    Matrix m;
    m.SetRotationPYR(QEVector(pitch, yaw, 0.0f));
    SetRotationAbout(&m, a->GetNodeOrigin(node));
    a->SetNodeMatrix(node, &m, false);
}

bool NodeLookAt::IsLookingAtTarget(float tolerance) const {
    return std::fabs(yawError) < tolerance && std::fabs(pitchError) < tolerance;
}

// ------------------------------------------------------------------- chain

void NodeLookAtIK::Init(Model* model, int nodeIndex) {
    pModel = model;
    node = nodeIndex;
    if (Animation* a = AnimationOf(model)) {
        if (!a->pCustomMatrices) {
            a->EnableCustomMatrices(true);
        }
        a->SetNodeMatrix(node, nullptr, false);
    }
    speed = 6.0f;
    maxYaw = maxPitch = 0.5236f;
    threshold = 0.0f;
    followFactor = 0.5f;
    yaw = pitch = 0.0f;
    yawSpeed = pitchSpeed = 0.0f;
    targetYaw = targetPitch = 0.0f;
    bEnabled = true;
    pParent = nullptr;
    pLeader = nullptr;
}

void NodeLookAtIK::Update(QEVector3* target) {
    Animation* a = AnimationWithNode(pModel, node);
    if (!a) {
        return;
    }
    a->SetNodeMatrix(node, nullptr, false);
    // The node in model space, its parents' turns included.
    Matrix n;
    short index = (short)node;
    a->CalculateMatrices(&n, 1, &index, nullptr);
    Matrix nInverse;
    nInverse.Inverse(&n);
    const QEVector3 origin = a->GetNodeOrigin(node);

    if (target && bEnabled) {
        Matrix* model = pModel->GetLocalToWorld();
        QEVector3 at = ApplyMatrix(ApplyMatrix(origin, &n), model);
        Matrix modelInverse;
        modelInverse.Inverse(model);
        QEVector3 offset = ApplyRotMatrix(*target - at, &modelInverse);
        targetPitch = -PXMath_GetPitch(offset);
        targetYaw = -PXMath_GetYaw(offset);
    } else if (bEnabled && pLeader) {
        targetPitch = ApplyThreshhold(pLeader->targetPitch, threshold) * followFactor;
        targetYaw = ApplyThreshhold(pLeader->targetYaw, threshold) * followFactor;
    } else {
        targetPitch = targetYaw = 0.0f;
    }

    float wantPitch = targetPitch, wantYaw = targetYaw;
    if (pParent) {
        wantPitch -= pParent->GetPitchAssist();
        wantYaw -= pParent->GetYawAssist();
    }
    wantPitch = Clamp(-maxPitch, wantPitch, maxPitch);
    wantYaw = Clamp(-maxYaw, wantYaw, maxYaw);
    const float dt = gUpdateTimeDelta;
    NodeLookAt_DampStep(&pitch, &pitchSpeed, wantPitch, speed, dt);
    NodeLookAt_DampStep(&yaw, &yawSpeed, wantYaw, speed, dt);

    // The model's X and Y axes as the node sees them.
    Matrix rx, ry, r;
    rx.SetIdentity();
    ry.SetIdentity();
    rx.SetRotateAroundAxis(Normalise(*nInverse.XAxis3()), pitch);
    ry.SetRotateAroundAxis(Normalise(*nInverse.YAxis3()), yaw);
    r.SetIdentity();
    r.Multiply3x3(&rx, &ry);
    SetRotationAbout(&r, origin);
    a->SetNodeMatrix(node, &r, false);
}

float NodeLookAtIK::GetYawAssist() const {
    float sum = 0.0f;
    const NodeLookAtIK* link = this;
    for (int i = 0; link && i < MAX_CHAIN; i++, link = link->pParent) {
        sum += link->yaw;
    }
    return sum;
}

float NodeLookAtIK::GetPitchAssist() const {
    float sum = 0.0f;
    const NodeLookAtIK* link = this;
    for (int i = 0; link && i < MAX_CHAIN; i++, link = link->pParent) {
        sum += link->pitch;
    }
    return sum;
}

bool NodeLookAtIK::IsLookingAtTarget(float tolerance) const {
    return std::fabs(targetYaw - GetYawAssist()) < tolerance && std::fabs(targetPitch - GetPitchAssist()) < tolerance;
}
