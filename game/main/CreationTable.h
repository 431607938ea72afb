// The game's prop creation table: one row per class that level data can
// name ("CLS_" and the class name), made by the factory templates of
// game/flow/level/PropCreation.h. The engine sorts it in place when the chunk
// manager initialises the scene, so the order of the rows is free. Flow is
// handed it at start-up (ChunkManager::pCreationTable).
#pragma once

#include "engine/core/scene/QESceneManager.h"

extern QEPropCreationTable gCreationTable[];
// The rows before the terminating row.
int CreationTable_GetRowCount();
