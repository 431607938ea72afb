// The demo level: a few chunks streamed into the slots of gQE, each with its
// terrain, crates, trees and dropped balls, global counter props that count
// their updates, two path segments that meet at a junction, the camera's
// spline path and the brook's water volume; the meadow has grass and a
// fountain (a particle system), rain falls about the camera and a rope hangs
// between two trees of the grove. The game starts it from Game_Init, steps it
// from Game_Update and draws it from Game_Draw, through a view of its own in
// a band across the middle of the screen whose camera follows the spline
// path round the level.
#pragma once

class QELevelChunk;
class QEProp;
class QEPropDescriptor;

#include "engine/core/QEVector.h"
#include "platform/types.h"

// Starts the level of the start chunk (gb.pStartChunk) as the game's level
// start does: the chunk manager sets up the slots for it from the level
// records ("levels.ini", whose chunk blocks also name each chunk's terrain)
// with the descriptors of "global.model", and queues the global chunk, the
// start chunks and the environment chunk. Like the game's level start it
// sets the wind and sizes the particle pool (1400). False, with a message,
// when there is no start level or no descriptors (gQE is left down) or the
// slots cannot be set up.
bool DemoLevel_Start();
// One frame: the slots' load machines and the chunk manager's queue, a
// line for each state a slot enters, the start chunk made current once
// nothing is queued, then the updates of the ready chunks' props.
void DemoLevel_Update();
// Ends the level: the chunk manager and gQE down.
void DemoLevel_Stop();
// Clears the band to the sky, then the level through its view with its
// shadows, the brook's wake, the meadow's heat haze and depth of field on
// the far end; the view that was current is current again after.
void DemoLevel_Draw();

// Where the camera's eye is: on the camera's spline path once its chunk is
// ready, at its start before.
QEVector3 DemoLevel_GetCameraEye();
// How many updates all counter props of ready chunks have had.
u32 DemoLevel_GetUpdateCount();
// The camera position of the last drawn frame, where sounds are heard.
QEVector3* DemoLevel_GetListener();
// The level chunks' names in queueing order, null-terminated.
extern const char* const gDemoLevelChunks[];
// The slot holding gDemoLevelChunks[i], null while it has none.
QELevelChunk* DemoLevel_GetChunk(int i);
// A state's name as the lines print it ("Ready"); "?" for others.
const char* DemoLevel_StateName(int state);

// The factory of the demo's counter props ("CLS_Counter"), which count
// their updates.
QEProp* DemoLevel_CreateCounter(QEPropDescriptor* descriptor);
