// The demo level: a few chunks streamed into the slots of gQE, with
// counter props that count their updates. The game starts it from Game_Init
// and steps it from Game_Update.
#pragma once

#include "platform/types.h"

// Loads the prop descriptors ("demoprops.ini.bni"), sets gQE up with one
// slot per chunk and queues every chunk. False, with a message, when the
// descriptors cannot be read or a chunk finds no slot; gQE is left down
// when the descriptors are missing.
bool DemoLevel_Start();
// One frame: the slots' load machines, a line for each state a slot
// enters, then the updates of the ready chunks' props.
void DemoLevel_Update();
// Ends the level: gQE down, descriptors freed.
void DemoLevel_Stop();

// How many updates all counter props of ready chunks have had.
u32 DemoLevel_GetUpdateCount();
// The chunk names in queueing order, null-terminated.
extern const char* const gDemoLevelChunks[];
// A state's name as the lines print it ("Ready"); "?" for others.
const char* DemoLevel_StateName(int state);
