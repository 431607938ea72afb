#include "game/demo/DemoProp.h"

#include <stdio.h>

#include "engine/collision/QECollisionManager.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/render/model/Model.h"
#include "engine/render/grass/QEGrass.h"
#include "engine/render/View.h"
#include "game/demo/DemoBreakable.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"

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
    lightHint.Init();
    if (pModel) {
        pBoundingVolume = pModel->GetBoundingVolume(-1);
        restHeight = pLocalToWorld->Translation3()->y;
    }
}

namespace {
const float kBallRadius = 80.0f;

// The balls' mover: a sphere of the ball's radius about its centre, whose
// origin is the ball's base; it stops where it meets a floor, so a ball
// settles on a slope rather than creeping down it, under the game's
// gravity (centimetres a second squared).
ColObjDescriptor* BallCollision() {
    static ColObjDescriptor d;
    static bool bSet = false;
    if (!bSet) {
        d.Init();
        d.radius = kBallRadius;
        d.heightOffset = kBallRadius;
        d.maxIterations = 4;
        d.floor.threshold = 0.7f;
        d.floor.approachLimit = 0.0f;
        d.floor.response = COLOBJ_RESPONSE_STOP;
        bSet = true;
    }
    return &d;
}

MovementObjectDescriptor gBallMovement = {0.0f, 0.0f, -980.0f, MovementObjectDescriptor::FLAG_COLLIDE, 0};
} // namespace

void DemoProp::Resolve() {
    QECollisionManager* manager = gQE.GetCollisionManager();
    if (!pModel || !manager || !manager->IsInitialised()) {
        return;
    }
    collisionInfo.prop = this;
    if ((flags & QEPROP_TYPE_MASK) == QEPROP_TYPE_DYNAMIC) {
        // The ball's centre follows its placement, which follows the mover.
        manager->AddSphere(pLocalToWorld->Translation3(), kBallRadius, kBallRadius, QEVector(1.0f, 1.0f, 1.0f, 1.0f),
                           QECOLLISION_MODE_DYNAMIC, &collisionInfo, 0);
        // The mover's queries leave out the ball's own sphere (its info).
        const QEVector3 drop = *pLocalToWorld->Translation3() + QEVector(0.0f, kDropHeight, 0.0f);
        bMoving = collision.Init(BallCollision(), drop, false, &collisionInfo, false, false, 0, this, false);
        if (bMoving) {
            // No model: the placement keeps its rotation and scale.
            movement.Init(&gBallMovement, nullptr, &collision);
            movement.startPosition = QEVector(drop, 1.0f);
            Reset();
        } else {
            collision.Deinit();
        }
    }
}

void DemoProp::Reset() {
    if (!bMoving) {
        return;
    }
    collision.Teleport(movement.startPosition.ToVector3(), 0.0f, 50);
    movement.Reset();
    movement.position = QEVector(collision.GetPos(), 1.0f);
    *pLocalToWorld->Translation3() = movement.position.ToVector3();
    pModel->SetLocalToWorldDirty();
}

void DemoProp::Update() {
    if (!pModel || (flags & QEPROP_TYPE_MASK) != QEPROP_TYPE_DYNAMIC) {
        return;
    }
    // The ground below the ball, for its shadow; the hint answers without a
    // search while the ball stays over the same triangle.
    QEVector3 probe = *pLocalToWorld->Translation3();
    probe.y = restHeight + 200.0f;
    QECollisionResult ground;
    if (QECollision_GetGroundPoint(probe, 600.0f, &ground, 0, 0, &groundHint, QECOLLISION_MODE_GROUND)) {
        restHeight = ground.pos.y;
    }
    if (bMoving) {
        const bool bWasDown = (movement.contactFlags & MovementObject::CONTACT_FLOOR) != 0;
        movement.Update(0.0f);
        *pLocalToWorld->Translation3() = movement.position.ToVector3();
        if (!bWasDown && (movement.contactFlags & MovementObject::CONTACT_FLOOR)) {
            PXSound_Play3d(((DemoPropDescriptor*)pDescriptor)->bounceSound, GetPosPtr(), 0, -1);
        }
    }
    pModel->SetLocalToWorldDirty();
    if (grassSphere >= 0) {
        // About the ball's centre (radius 80), reaching well past it.
        QEVector3 sphere = *pLocalToWorld->Translation3();
        sphere.y += kBallRadius;
        sphere.w = 260.0f;
        QEGrass_SetPushAwaySphere(sphere, grassSphere);
    }
}

void DemoProp::Deinit() {
    if (bMoving) {
        collision.Deinit();
        bMoving = false;
    }
    QEProp::Deinit();
}

DemoSunInLight2::DemoSunInLight2(GameLightHint* hint) : view(View::GetCurrent()) {
    if (!view) {
        return;
    }
    for (int i = 0; i < 3; i++) {
        colour[i] = view->lightColor[i];
        dir[i] = view->lightDirection[i];
    }
    ambient = view->ambientColor;
    // The sun as the level gives it, its directional light (light 2): the
    // view's light 2 holds a light choice's colour until the next reset.
    const LevelInfo* level = Level::GetCurrentLevel();
    const QEVector4 sun = level ? level->lights.col[2] : colour[2];
    const QEVector3 sunDir = level ? level->lights.dir[2] : dir[2];
    GameLightManager::SetDirectionalColor(sun);
    GameLightManager::SetAmbientColor(ambient);
    view->lightDirection[2] = sunDir;
    hint->fillDir = sunDir;
}

DemoSunInLight2::~DemoSunInLight2() {
    if (!view) {
        return;
    }
    for (int i = 0; i < 3; i++) {
        view->lightColor[i] = colour[i];
        view->lightDirection[i] = dir[i];
    }
    view->ambientColor = ambient;
    view->UpdateLighting();
}

DemoLitDraw::DemoLitDraw(Model* model, const QEVector3& pos, GameLightHint* hint)
    : sun(hint), bLit(View::GetCurrent() != nullptr) {
    if (bLit) {
        GameLightManager::LightBegin(model, pos, hint);
    }
}

DemoLitDraw::~DemoLitDraw() {
    if (bLit) {
        GameLightManager::LightEnd();
    }
}

void DemoProp::Draw() {
    if (pModel) {
        pModel->SetColour(1.0f, 1.0f, 1.0f, fadeAlpha);
        {
            DemoLitDraw lit(pModel, GetPos(), &lightHint);
            pModel->Draw();
        }
        Level::AddShadowCaster(pModel);
        if ((flags & QEPROP_TYPE_MASK) == QEPROP_TYPE_DYNAMIC) {
            DemoBreakable_BallShadow(*pLocalToWorld->Translation3(), restHeight);
        }
    }
}

QEPropDescriptor* DemoProp_CreateDescriptor() { return QE_NEW DemoPropDescriptor; }
QEProp* DemoProp_Create(QEPropDescriptor*) { return QE_NEW DemoProp; }
