/*
 * Gives several model props a shared base that records the placement, restarts the clock and draws
 * the model lit and faded. Each class makes its model in CreateGeometry, reads its own keys in
 * LoadLine before passing other lines to QEProp, and moves or lights things in Update. Drawing
 * accepts a null model, so a prop whose model is missing stays in the level unseen.
 */
#include "game/demo/DemoModelProps.h"

#include "engine/collision/QECloth.h"
#include "engine/collision/QEDynamicBones.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QETrig.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "engine/render/OmniLight.h"
#include "engine/render/View.h"
#include "game/demo/DemoProp.h"
#include "game/flow/level/Level.h"
#include "game/hero/Hero.h"
#include "platform/os.h"

namespace {

Model* DescriptorModel(QEPropDescriptor* descriptor) {
    // The cast is unchecked, so a prop that uses this helper must be created with a
    // DemoPropDescriptor. A descriptor with no model name gives a null model.
    const char* name = ((DemoPropDescriptor*)descriptor)->modelName;
    return name[0] ? Model::Create(name) : nullptr;
}

} // namespace

// ------------------------------------------------------------------ shared

void DemoModelProp::LoadDone() {
    QEProp::LoadDone();
    lightHint.Init();
    // This copy stays as loaded, so movement can be worked out from it after pLocalToWorld has
    // been overwritten.
    placement = loadInfo.matrix;
    time = 0.0f;
    if (pModel) {
        pBoundingVolume = pModel->GetBoundingVolume(-1);
    }
}

void DemoModelProp::Draw() {
    if (!pModel) {
        return;
    }
    pModel->SetColour(1.0f, 1.0f, 1.0f, fadeAlpha);
    {
        // The inner block ends the lit draw's lifetime before the model is handed on as a shadow
        // caster.
        DemoLitDraw lit(pModel, GetPos(), &lightHint);
        pModel->Draw();
    }
    Level::AddShadowCaster(pModel);
}

// ------------------------------------------------------------------- crate

void DemoTurningProp::CreateGeometry() { pModel = DescriptorModel(pDescriptor); }

bool DemoTurningProp::LoadLine(QEIniLine* line) {
    if (line->LoadFloat("turnSpeed", &turnSpeed)) {
        return true;
    }
    return QEProp::LoadLine(line);
}

void DemoTurningProp::Update() {
    if (!pModel) {
        return;
    }
    time += gUpdateTimeDelta;
    // The placement's axes turned about the world's up axis, in place.
    Matrix axes = placement;
    // With the translation left in, the turn would swing the crate around the world's origin; it
    // is put back after the turn. Each update starts from the placement and the total angle, so
    // rounding errors do not build up. At 0.8 radians a second, 2 seconds give 1.6 radians.
    axes.SetTranslation(QEVector(0.0f, 0.0f, 0.0f));
    pLocalToWorld->RotateYaw(&axes, time * turnSpeed);
    pLocalToWorld->SetTranslation(*placement.Translation3());
    // The matrix was written directly, so the model has to be told that it changed.
    pModel->SetLocalToWorldDirty();
}

// -------------------------------------------------------------------- ball

// ------------------------------------------------------------------- torch

void DemoTorch::CreateGeometry() { pModel = DescriptorModel(pDescriptor); }

bool DemoTorch::LoadLine(QEIniLine* line) {
    // The key is read into a three-part copy, and lightColour changes only when the line matches.
    // Its fourth part is then set to 1.
    QEVector3 colour = lightColour.ToVector3();
    if (line->LoadVector3("lightColor", &colour)) {
        lightColour = {colour.x, colour.y, colour.z, 1.0f};
        return true;
    }
    if (line->LoadFloat("flameHeight", &flameHeight) || line->LoadFloat("lightRange", &lightRange)) {
        return true;
    }
    return QEProp::LoadLine(line);
}

void DemoTorch::Update() {
    if (pLocalToWorld) {
        // The torch holds no light object of its own; it applies the light anew on each update, so
        // there is nothing to release in Deinit.
        Hero_ApplyPointLight(GetPos() + QEVector(0.0f, flameHeight, 0.0f), lightRange, lightColour);
    }
}

void DemoOmniBall::CreateGeometry() { pModel = DescriptorModel(pDescriptor); }

bool DemoOmniBall::LoadLine(QEIniLine* line) {
    QEVector3 rgb;
    if (line->LoadVector3("lightColor", &rgb)) {
        lightColor = QEVector(rgb.x, rgb.y, rgb.z, 1.0f);
        return true;
    }
    if (line->LoadFloat("lightRange", &lightRange) || line->LoadFloat("orbitRadius", &orbitRadius) ||
        line->LoadFloat("orbitHeight", &orbitHeight) || line->LoadFloat("orbitSpeed", &orbitSpeed)) {
        return true;
    }
    return QEProp::LoadLine(line);
}

void DemoOmniBall::LoadDone() {
    // The base goes first because LightPosition reads the placement and time it sets.
    DemoModelProp::LoadDone();
    pLight = OmniLight_Create();
    // The prop goes on without a light, which is why later uses of pLight test it first.
    if (!pLight) {
        OSReport("demo ball: no free omni light\n");
        return;
    }
    pLight->SetColor(lightColor);
    pLight->SetRange(lightRange);
    pLight->SetPosition(LightPosition());
    // Off until the chunk first updates the ball.
    pLight->Enable(false);
}

QEVector3 DemoOmniBall::LightPosition() const {
    f32 s, c;
    _table_sincosf(time * orbitSpeed, s, c);
    // At time 0 the light is orbitRadius along negative z from the centre, and a quarter turn
    // later along positive x. At 1.5 radians a second that quarter takes about 1.05 seconds.
    return *placement.Translation3() + QEVector(orbitRadius * s, orbitHeight, -orbitRadius * c);
}

void DemoOmniBall::Update() {
    time += gUpdateTimeDelta;
    if (pLight) {
        pLight->SetPosition(LightPosition());
    }
}

void DemoOmniBall::Message(QEMessage* message) {
    if (pLight && (message->id == QEPROP_MSG_UPDATE_ON || message->id == QEPROP_MSG_UPDATE_OFF)) {
        pLight->Enable(message->id == QEPROP_MSG_UPDATE_ON);
    }
    DemoModelProp::Message(message);
}

void DemoOmniBall::Deinit() {
    if (pLight) {
        OmniLight_Destroy(pLight);
        // Cleared so that a message or update arriving later finds no light to touch.
        pLight = nullptr;
    }
    DemoModelProp::Deinit();
}

// --------------------------------------------------------------------- arm

void DemoOutlinedArm::CreateGeometry() {
    // Without the script nothing is drawn; the script said why.
    pModel = arm.Start("MeadowArm") ? arm.GetModel() : nullptr;
}

bool DemoOutlinedArm::LoadLine(QEIniLine* line) {
    if (line->LoadFloat("clothGravity", &clothGravity)) {
        return true;
    }
    return QEProp::LoadLine(line);
}

void DemoOutlinedArm::LoadDone() {
    DemoModelProp::LoadDone();
    if (!pModel) {
        return;
    }
    pModel->SetToonOutline(true);
    // The engine steps wobble bones and cloth every frame, paused or not;
    // the level's pause only stops prop updates. So that a paused picture
    // holds, the hand follows its animation and the banner steps only in
    // frames that updated the arm (switched on here, off again once drawn).
    gDynamicBones.Enable(pModel, false);
    pModel->EnableClothUpdate(false);
    // The default of -1 leaves the cloth's force alone. Zero is a real setting and replaces it
    // with no downward pull.
    if (clothGravity >= 0.0f) {
        for (int i = 0; i < pModel->GetNmbrOfClothObjects(); i++) {
            pModel->GetClothObject(i)->SetForce(0, QEVector(0.0f, -clothGravity, 0.0f), -1);
        }
    }
}

void DemoOutlinedArm::Update() {
    if (!pModel) {
        return;
    }
    arm.Update();
    pModel->SetLocalToWorldDirty();
    // Draw switches this off again, so a frame that draws without an update leaves the banner
    // where it was.
    pModel->EnableClothUpdate(true);
}

void DemoOutlinedArm::Draw() {
    DemoModelProp::Draw();
    if (pModel) {
        pModel->EnableClothUpdate(false);
    }
}

void DemoOutlinedArm::Deinit() {
    // Both pointers are cleared before the script stops, so the base's Deinit does not act on a
    // model the prop does not own.
    pModel = nullptr; // the script's
    pLocalToWorld = nullptr;
    arm.Stop();
    DemoModelProp::Deinit();
}

QEProp* DemoTurningProp_Create(QEPropDescriptor*) { return QE_NEW DemoTurningProp; }
QEProp* DemoOmniBall_Create(QEPropDescriptor*) { return QE_NEW DemoOmniBall; }
QEProp* DemoOutlinedArm_Create(QEPropDescriptor*) { return QE_NEW DemoOutlinedArm; }
QEProp* DemoTorch_Create(QEPropDescriptor*) { return QE_NEW DemoTorch; }
