// The demo level's records as the game runs them: the names of its level
// chunks, their slots, its counter props, and where its camera's eye is.
// The level itself is the game's (game/flow: LoadLevel, InGame); what it
// shows beyond its chunks' props is the global chunk's scenery
// (game/demo/DemoScenery.h).
#pragma once

class QELevelChunk;
class QEProp;
class QEPropDescriptor;

#include "engine/core/math/QEVector.h"
#include "platform/types.h"

// Where the first player's camera is (the origin without one).
QEVector3 DemoLevel_GetCameraEye();
// How many updates all counter props of ready chunks have had.
u32 DemoLevel_GetUpdateCount();
// How many play starts (MSG_PLAY_STARTS) counter props have been told of.
u32 DemoLevel_GetPlayStartCount();
// The level chunks' names in queueing order, null-terminated.
extern const char* const gDemoLevelChunks[];
// The slot holding gDemoLevelChunks[i], null while it has none.
QELevelChunk* DemoLevel_GetChunk(int i);

// The factory of the demo's counter props ("CLS_Counter"), which count
// their updates and play starts.
QEProp* DemoLevel_CreateCounter(QEPropDescriptor* descriptor);
