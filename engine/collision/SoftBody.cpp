#include "engine/collision/SoftBody.h"

QEDynamicBoneSystem gDynamicBones;
QEClothManager gClothManager;
bool QECloth::clothCreateDisabled = false;

void SoftBody_Init() {}
void QEDynamicBoneSystem::Init() {}
void QEDynamicBoneSystem::Update() {}
void QEClothManager::Init() {}
void QEClothManager::Update() {}
void QECloth::UpdateGlobalCollisionPrims() {}
