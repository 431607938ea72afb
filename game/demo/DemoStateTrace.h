// The demo's state trace ("CLS_DemoStateTrace", last in the global chunk):
// with the game switch "stateTrace" and an output folder, every update of
// play writes one line to "state.txt" there: the update's number, a 64-bit
// hash of the game state a replay must reproduce (the hero's position and
// facing, the current chunk, the level slots' chunks and states, the demo
// platform's position, the camp's grunts (state and place) while the camp
// is loaded, the opal total, the first player's camera matrix as the previous
// frame left it and its main and overlay states), then the engine's update
// number, the display's field (retrace) and that state in words.
// Replays of a pad script
// compare the hashes frame by frame; the words say where two runs parted.
#pragma once


#include "platform/types.h"

class QEProp;
class QEPropDescriptor;

// This frame's state line (without its number) into buffer (cut to size),
// hashed into *hash.
void DemoStateTrace_Describe(char* buffer, int size, u64* hash);

QEProp* DemoStateTrace_Create(QEPropDescriptor* descriptor);
