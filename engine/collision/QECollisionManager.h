// A collision manager: the collision of one level chunk. Each chunk slot
// owns one, built over the chunk's own collision models (the level geometry
// named by its "ground" lines) or over a box; its grid over X and Z is sized
// to enclose them. The collision system queries the managers registered
// with it (at most QECOLLISION_MAX_MANAGERS).
//
// Only what the level chunks need exists yet: the two ways of building a
// manager, its models shared by file name, the size of its box and grid,
// enabling, tearing down and registering. Items, their grid cells and
// queries are not built.
//
// Main thread only.
#pragma once

#include "engine/core/QEVector.h"
#include "platform/types.h"

class QECollisionModel;
class QESceneManager;

enum { QECOLLISION_MAX_MANAGERS = 16, QECOLLISION_TEMPLATE_NAME_LENGTH = 32 };

// A collision model shared by file name, with its users.
struct QECollisionTemplate {
    char name[QECOLLISION_TEMPLATE_NAME_LENGTH]; // the file name last tried, without extension
    QECollisionModel* pModel;                    // null when no file of that name exists
    s32 refCount;
    QECollisionTemplate* pNext;
};

class QECollisionManager {
public:
    // Builds the manager around the collision files of count names: each
    // name with index -1 is name_all, or name_allb when name_all has no file.
    // Its box is the union of their bounds; the grid is sized from the last
    // name's model. A name with neither file is left out; with none at all
    // the manager spans the collision system's default box.
    void Init(const char** names, int index, int flags, QESceneManager* manager, int count);
    // Builds a manager over the box from min to max, without models.
    void Init(const QEVector3& min, const QEVector3& max, int flags, QESceneManager* manager);
    // Returns the previous state.
    bool Enable(bool bEnable);
    // Frees the manager's models and templates.
    void Deinit();
    // The template of that file name (ignoring case), or null.
    QECollisionTemplate* FindTemplate(const char* name);
    // The collision model of a named file, shared through the templates.
    QECollisionModel* CreateCollisionModel(const char* name, int index);

    bool IsInitialised() const { return bInitialised != 0; }
    bool IsEnabled() const { return enabled != 0; }
    // The manager's own models, newest first.
    int GetModelCount() const;

    QEVector3 min;
    QEVector3 max;
    QEVector3 cellSize;     // x and z: extent / cellsPerSide
    f32 invCellSize[3] = {};
    QECollisionTemplate* pTemplates = nullptr;
    QECollisionModel* pModels = nullptr;
    s32 cellsPerSide = 0; // 3 to 31
    QESceneManager* pSceneManager = nullptr;
    u8 enabled = 0;
    u8 bInitialised = 0;

private:
    // Box and grid from the bounds, with the grid's extent from the given
    // corners.
    void SizeGrid(const QEVector3& extentMin, const QEVector3& extentMax);
};

// Cells per side for a grid over this X/Z extent: extent / 400 between 4
// and 32, less one. An extent that is negative or not a number gives the
// fewest.
int QECollisionManager_CellsPerSide(float extent);

// The collision system's default box (zero until set).
extern QEVector3 defaultCollisionMin;
extern QEVector3 defaultCollisionMax;
void QECollision_SetDefaultBoundingBox(const QEVector3& min, const QEVector3& max);

// A manager registered twice is held once; a full table refuses (false).
bool QECollision_AddManager(QECollisionManager* manager);
void QECollision_RemoveManager(QECollisionManager* manager);
bool QECollision_IsManagerRegistered(const QECollisionManager* manager);
int QECollision_GetManagerCount();
