// A collision manager: the collision items of one level chunk, held in a
// grid over a box. Each chunk slot owns one; the collision system queries
// the managers registered with it (at most QECOLLISION_MAX_MANAGERS).
//
// Only what the level chunks need exists yet: building the manager over
// collision model names or over a box, enabling it, tearing it down, and
// registering it. Items and queries are not built.
//
// Main thread only.
#pragma once

#include "engine/core/QEVector.h"
#include "platform/types.h"

class QESceneManager;

enum { QECOLLISION_MAX_MANAGERS = 16 };

class QECollisionManager {
public:
    // Builds the manager from count collision model names; the grid encloses
    // their models. The names are copied (a chunk passes temporary lists).
    void Init(const char** names, int unused, int cellCount, QESceneManager* manager, int count);
    // Builds an empty manager over the box from min to max.
    void Init(const QEVector3& min, const QEVector3& max, int cellCount, QESceneManager* manager);
    // Returns the previous state.
    bool Enable(bool bEnable);
    void Deinit();

    bool IsInitialised() const { return bInitialised != 0; }
    bool IsEnabled() const { return bEnabled != 0; }
    int GetModelCount() const { return modelCount; }
    const char* GetModelName(int i) const { return (i >= 0 && i < modelCount) ? modelNames[i] : nullptr; }

    enum { MAX_MODELS = 32, NAME_LENGTH = 32 };

    QEVector3 boxMin;
    QEVector3 boxMax;
    s32 cellCount = 0;
    QESceneManager* pSceneManager = nullptr;
    s32 modelCount = 0;
    char modelNames[MAX_MODELS][NAME_LENGTH] = {};
    u8 bInitialised = 0;
    u8 bEnabled = 0;
};

// The collision system's default box (zero until set).
extern QEVector3 defaultCollisionMin;
extern QEVector3 defaultCollisionMax;
void QECollision_SetDefaultBoundingBox(const QEVector3& min, const QEVector3& max);

// A manager registered twice is held once; a full table refuses (false).
bool QECollision_AddManager(QECollisionManager* manager);
void QECollision_RemoveManager(QECollisionManager* manager);
bool QECollision_IsManagerRegistered(const QECollisionManager* manager);
int QECollision_GetManagerCount();
