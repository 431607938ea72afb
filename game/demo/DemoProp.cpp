#include "game/demo/DemoProp.h"

#include <math.h>
#include <stdio.h>

#include "engine/collision/QECollisionManager.h"
#include "engine/core/QEChunkSceneManager.h"
#include "engine/core/QEHeap.h"
#include "engine/core/QEIni.h"
#include "engine/core/System_GC.h"
#include "engine/render/Model.h"
#include "engine/render/QEGrass.h"
#include "game/demo/DemoBreakable.h"
#include "game/flow/Level.h"

bool DemoPropDescriptor::LoadLine(QEIniLine* line) {
    const char* name;
    if (line->LoadString("DemoModel", &name)) {
        // Copied, so the name does not hang on the ini image.
        snprintf(modelName, sizeof(modelName), "%s", name);
        return true;
    }
    if (PXSound_LoadLine(line, "BounceSound", &bounceSound)) {
        return true;
    }
    return QEPropDescriptor::LoadLine(line);
}

void DemoProp::CreateGeometry() {
    const char* name = ((DemoPropDescriptor*)pDescriptor)->modelName;
    pModel = name[0] ? Model::Create(name) : nullptr;
}

bool DemoProp::LoadLine(QEIniLine* line) {
    if (line->LoadInt("grassSphere", &grassSphere)) {
        return true;
    }
    return QEProp::LoadLine(line);
}

void DemoProp::LoadDone() {
    QEProp::LoadDone();
    if (pModel) {
        pBoundingVolume = pModel->GetBoundingVolume(-1);
        restHeight = pLocalToWorld->Translation3()->y;
        // Each ball keeps its own phase, so they do not bounce together.
        clock = pLocalToWorld->Translation3()->x * 0.37f;
    }
}

namespace {
const float kBallRadius = 0.8f;
}

void DemoProp::Resolve() {
    QECollisionManager* manager = gQE.GetCollisionManager();
    if (!pModel || !manager || !manager->IsInitialised()) {
        return;
    }
    collisionInfo.prop = this;
    if ((flags & QEPROP_TYPE_MASK) == QEPROP_TYPE_DYNAMIC) {
        // The ball's centre follows the bouncing placement.
        manager->AddSphere(pLocalToWorld->Translation3(), kBallRadius, kBallRadius, QEVector(1.0f, 1.0f, 1.0f, 1.0f),
                           QECOLLISION_MODE_DYNAMIC, &collisionInfo, 0);
    }
}

void DemoProp::Update() {
    if (!pModel || (flags & QEPROP_TYPE_MASK) != QEPROP_TYPE_DYNAMIC) {
        return;
    }
    // Rest on the level's ground; the hint answers without a search while
    // the ball stays over the same triangle.
    QEVector3 probe = *pLocalToWorld->Translation3();
    probe.y = restHeight + 2.0f;
    QECollisionResult ground;
    if (QECollision_GetGroundPoint(probe, 6.0f, &ground, 0, 0, &groundHint, QECOLLISION_MODE_GROUND)) {
        restHeight = ground.pos.y;
    }
    const float before = sinf(clock * 2.5f);
    clock += gUpdateTimeDelta;
    const float now = sinf(clock * 2.5f);
    pLocalToWorld->Translation3()->y = restHeight + fabsf(now);
    if ((before < 0.0f) != (now < 0.0f)) {
        PXSound_Play3d(((DemoPropDescriptor*)pDescriptor)->bounceSound, GetPosPtr(), 0, -1);
    }
    pModel->SetLocalToWorldDirty();
    if (grassSphere >= 0) {
        // About the ball's centre (radius 0.8), reaching well past it.
        QEVector3 sphere = *pLocalToWorld->Translation3();
        sphere.y += 0.8f;
        sphere.w = 2.6f;
        QEGrass_SetPushAwaySphere(sphere, grassSphere);
    }
}

void DemoProp::Draw() {
    if (pModel) {
        pModel->SetColour(1.0f, 1.0f, 1.0f, fadeAlpha);
        pModel->Draw();
        Level::AddShadowCaster(pModel);
        if ((flags & QEPROP_TYPE_MASK) == QEPROP_TYPE_DYNAMIC) {
            DemoBreakable_BallShadow(*pLocalToWorld->Translation3(), restHeight);
        }
    }
}

QEPropDescriptor* DemoProp_CreateDescriptor() { return QE_NEW DemoPropDescriptor; }
QEProp* DemoProp_Create(QEPropDescriptor*) { return QE_NEW DemoProp; }
