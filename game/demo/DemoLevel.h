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

#include "engine/core/QEVector.h"
#include "platform/types.h"

// Loads the prop descriptors ("demoprops.ini.bni") and the level ini
// ("demolevel.ini.bni", whose blocks name each chunk's terrain; without it
// the chunks load with none), sets gQE up with one slot per chunk and
// queues every chunk. Like the game's level start it sets the wind and
// sizes the particle pool (1400). False, with a message, when the
// descriptors cannot be read or a chunk finds no slot; gQE is left down
// when the descriptors are missing.
bool DemoLevel_Start();
// One frame: the slots' load machines, a line for each state a slot
// enters, then the updates of the ready chunks' props.
void DemoLevel_Update();
// Ends the level: gQE down, descriptors and level ini freed.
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
// The chunk names in queueing order, null-terminated.
extern const char* const gDemoLevelChunks[];
// A state's name as the lines print it ("Ready"); "?" for others.
const char* DemoLevel_StateName(int state);
