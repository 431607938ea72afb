#include "engine/collision/QECollisionManager.h"

#include <stdio.h>
#include <string.h>

#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionModel.h"
#include "engine/core/QEHeap.h"
#include "engine/core/QEString.h"
#include "platform/os.h"

QEVector3 defaultCollisionMin;
QEVector3 defaultCollisionMax;

namespace {
QECollisionManager* gManagers[QECOLLISION_MAX_MANAGERS];
}

int QECollisionManager_CellsPerSide(float extent) {
    // Clamped as a float, so that no extent reaches the conversion out of
    // range.
    float n = extent / 400.0f;
    if (!(n >= 4.0f)) {
        n = 4.0f;
    } else if (n > 32.0f) {
        n = 32.0f;
    }
    return (int)n - 1;
}

void QECollisionManager::SizeGrid(const QEVector3& extentMin, const QEVector3& extentMax) {
    const float dx = extentMax.x - extentMin.x;
    const float dz = extentMax.z - extentMin.z;
    cellsPerSide = QECollisionManager_CellsPerSide(dx > dz ? dx : dz);
    cellSize = (max - min) / (float)cellsPerSide;
    const float* size = &cellSize.x;
    for (int i = 0; i < 3; i++) {
        invCellSize[i] = size[i] != 0.0f ? 1.0f / size[i] : 0.0f;
    }
}

void QECollisionManager::Init(const QEVector3& lo, const QEVector3& hi, int, QESceneManager* manager) {
    enabled = 1;
    pSceneManager = manager;
    pTemplates = nullptr;
    pModels = nullptr;
    min = lo;
    max = hi;
    SizeGrid(min, max);
    bInitialised = 1;
}

void QECollisionManager::Init(const char** names, int index, int, QESceneManager* manager, int count) {
    enabled = 1;
    pSceneManager = manager;
    pTemplates = nullptr;
    pModels = nullptr;
    for (int i = 0; i < count && names; i++) {
        QECollisionModel* model = names[i] ? CreateCollisionModel(names[i], index) : nullptr;
        if (!model) {
            OSReport("QECollisionManager: no collision file for \"%s\"\n", names[i] ? names[i] : "");
            continue;
        }
        // A name listed twice shares its model, which is in the list once.
        bool bListed = false;
        for (QECollisionModel* m = pModels; m; m = m->pNext) {
            bListed = bListed || m == model;
        }
        if (!bListed) {
            model->pNext = pModels;
            pModels = model;
        }
    }
    if (!pModels) {
        Init(defaultCollisionMin, defaultCollisionMax, 0, manager);
        return;
    }
    min = pModels->boundsMin;
    max = pModels->boundsMax;
    for (QECollisionModel* m = pModels->pNext; m; m = m->pNext) {
        min = Min(min, m->boundsMin);
        max = Max(max, m->boundsMax);
    }
    SizeGrid(pModels->boundsMin, pModels->boundsMax);
    bInitialised = 1;
}

QECollisionTemplate* QECollisionManager::FindTemplate(const char* name) {
    for (QECollisionTemplate* t = pTemplates; t; t = t->pNext) {
        if (!Str_CompareIgnoreCase(t->name, name)) {
            return t;
        }
    }
    return nullptr;
}

QECollisionModel* QECollisionManager::CreateCollisionModel(const char* name, int index) {
    const char* tried = Str_CopyString(QECollision_MangleName(name, index), 31);
    QECollisionTemplate* t = FindTemplate(tried);
    QECollisionModel* model = t ? t->pModel : QECollisionModel::Create(tried);
    if (!t && !model) {
        tried = Str_CopyString(QECollision_MangleName(name, index, true), 31);
        t = FindTemplate(tried);
        model = t ? t->pModel : QECollisionModel::Create(tried);
    }
    if (t) {
        t->refCount++;
        return t->pModel;
    }
    t = QE_NEW QECollisionTemplate;
    snprintf(t->name, sizeof(t->name), "%s", tried);
    t->pModel = model;
    t->refCount = 1;
    t->pNext = pTemplates;
    pTemplates = t;
    return model;
}

int QECollisionManager::GetModelCount() const {
    int n = 0;
    for (QECollisionModel* m = pModels; m; m = m->pNext) {
        n++;
    }
    return n;
}

bool QECollisionManager::Enable(bool bEnable) {
    bool bWas = enabled != 0;
    enabled = bEnable ? 1 : 0;
    return bWas;
}

void QECollisionManager::Deinit() {
    pModels = nullptr;
    for (QECollisionTemplate* t = pTemplates; t;) {
        QECollisionTemplate* next = t->pNext;
        if (t->pModel) {
            t->pModel->Deinit();
            delete t->pModel;
        }
        operator delete(t);
        t = next;
    }
    pTemplates = nullptr;
    cellsPerSide = 0;
    bInitialised = 0;
    enabled = 0;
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
