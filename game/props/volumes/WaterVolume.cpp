/*
 * Adds to the framework's water volume a set of named kinds, an on/off flag and an optional
 * collision mesh announced to the cameras. LoadDone places and registers the mesh, Resolve gives
 * the active cameras the volume's collision record, and Deinit undoes both. The record is a member
 * passed by address, so cameras must be told to drop it before the prop goes.
 */
#include "game/props/volumes/WaterVolume.h"

#include "engine/collision/QECollisionManager.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/render/model/Model.h"
#include "framework/PropFlags.h"
#include "game/camera/PXCameraMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/states/SplitScreen.h"
#include "platform/os.h"

// Bits of the hero's water kinds: plain water has none, lava burns
// (WATER_HARMFUL), the sea rolls (WATER_OCEAN).
const PXWaterVolumeTypeName WaterVolumeDescriptor::typeNames[] = {
    {"water", 0x0},
    {"lava", 0x1},
    {"ocean", 0x2},
    {nullptr, 0},
};

void WaterVolumeDescriptor::Init() {
    PXWaterVolumeDescriptor::Init();
    // Set after the base's Init, so the game's table and mask replace whatever the base chose.
    pTypeNames = typeNames;
    searchMask = PROP_WaterVolume;
}

void WaterVolume::Init() {
    PXWaterVolume::Init();
    PropFlagsInit(&flags, PROPFLAG_ENABLED);
    collisionInfo = QECollisionInfo{};
    // Lets code that is given the record find its way back to this volume.
    collisionInfo.prop = this;
    pCollideModel = nullptr;
    collideHandle = nullptr;
    collideSubObject = -1;
}

bool WaterVolume::LoadLine(QEIniLine* line) { return PXWaterVolume::LoadLine(line) || PropFlagsLoadLine(&flags, line); }

void WaterVolume::LoadDone() {
    PXWaterVolume::LoadDone();
    Model* typeModel = pDescriptor ? pDescriptor->pModel : nullptr;
    const char* modelName = typeModel ? typeModel->GetName() : nullptr;
    if (!modelName) {
        return;
    }
    pCollideModel = Model::Create(modelName, nullptr, 1);
    if (!pCollideModel) {
        return;
    }
    *pCollideModel->GetLocalToWorld() = volume.GetLTW();
    // The model is placed and marked dirty before it is added below, because it is registered as a
    // static item.
    pCollideModel->SetLocalToWorldDirty();
    collideSubObject = pCollideModel->GetSubObjectIndex("C_Collide");
    QECollisionManager* manager = gQE.GetCollisionManager();
    // The model is kept without a registration, so collideHandle stays null and Deinit just
    // destroys the model.
    if (collideSubObject < 0) {
        OSReport("water volume %d: its model %s has no C_Collide\n", (int)id, modelName);
    } else if (manager && manager->IsInitialised()) {
        collideHandle = manager->AddModel(pCollideModel, collideSubObject, QECOLLISION_MODE_STATIC, &collisionInfo, 0);
    }
}

void WaterVolume::Resolve() {
    PXWaterVolume::Resolve();
    AddCameraCollisionItemMessage add;
    add.Init(&collisionInfo, true);
    // Sent whether or not a mesh was registered; Deinit sends the matching removal on the same
    // terms.
    gSplitScreen.MessageActiveCameras(&add);
}

void WaterVolume::Message(QEMessage* message) {
    if (message->id == PROPFLAG_MSG_ENABLE) {
        PropFlagsSet(&flags, PROPFLAG_ENABLED);
    } else if (message->id == PROPFLAG_MSG_DISABLE) {
        PropFlagsClear(&flags, PROPFLAG_ENABLED);
    }
    PXWaterVolume::Message(message);
}

void WaterVolume::Deinit() {
    RemoveCameraCollisionItemMessage remove;
    remove.Init(&collisionInfo);
    gSplitScreen.MessageActiveCameras(&remove);
    if (collideHandle) {
        // The manager may outlive the prop: its item stops answering.
        collideHandle->manager->UnLoadModel(collideHandle, pCollideModel, collideSubObject);
        collideHandle = nullptr;
    }
    // Destroyed after UnLoadModel, which still takes the model as an argument.
    if (pCollideModel) {
        pCollideModel->Destroy();
        pCollideModel = nullptr;
    }
    PXWaterVolume::Deinit();
}

bool WaterVolume::IsEnabled() { return (flags & PROPFLAG_ENABLED) != 0; }
