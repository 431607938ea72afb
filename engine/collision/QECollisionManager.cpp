#include "engine/collision/QECollisionManager.h"

#include <string.h>

QEVector3 defaultCollisionMin;
QEVector3 defaultCollisionMax;

namespace {
QECollisionManager* gManagers[QECOLLISION_MAX_MANAGERS];
}

void QECollisionManager::Init(const char** names, int, int cells, QESceneManager* manager, int count) {
    modelCount = 0;
    for (int i = 0; i < count && names && modelCount < MAX_MODELS; i++) {
        if (names[i]) {
            strncpy(modelNames[modelCount], names[i], NAME_LENGTH - 1);
            modelNames[modelCount][NAME_LENGTH - 1] = '\0';
            modelCount++;
        }
    }
    // Until collision models load, the grid spans the default box.
    boxMin = defaultCollisionMin;
    boxMax = defaultCollisionMax;
    cellCount = cells;
    pSceneManager = manager;
    bInitialised = 1;
    bEnabled = 1;
}

void QECollisionManager::Init(const QEVector3& min, const QEVector3& max, int cells, QESceneManager* manager) {
    modelCount = 0;
    boxMin = min;
    boxMax = max;
    cellCount = cells;
    pSceneManager = manager;
    bInitialised = 1;
    bEnabled = 1;
}

bool QECollisionManager::Enable(bool bEnable) {
    bool bWas = bEnabled != 0;
    bEnabled = bEnable ? 1 : 0;
    return bWas;
}

void QECollisionManager::Deinit() {
    modelCount = 0;
    cellCount = 0;
    bInitialised = 0;
    bEnabled = 0;
}

void QECollision_SetDefaultBoundingBox(const QEVector3& min, const QEVector3& max) {
    defaultCollisionMin = min;
    defaultCollisionMax = max;
}

bool QECollision_AddManager(QECollisionManager* manager) {
    if (QECollision_IsManagerRegistered(manager)) {
        return true;
    }
    for (QECollisionManager*& slot : gManagers) {
        if (!slot) {
            slot = manager;
            return true;
        }
    }
    return false;
}

void QECollision_RemoveManager(QECollisionManager* manager) {
    for (QECollisionManager*& slot : gManagers) {
        if (slot == manager) {
            slot = nullptr;
        }
    }
}

bool QECollision_IsManagerRegistered(const QECollisionManager* manager) {
    for (QECollisionManager* slot : gManagers) {
        if (manager && slot == manager) {
            return true;
        }
    }
    return false;
}

int QECollision_GetManagerCount() {
    int n = 0;
    for (QECollisionManager* slot : gManagers) {
        n += slot != nullptr;
    }
    return n;
}
