// The demo as one piece, which the front end stands in with until the
// game's own screens and levels exist: the demo sound and music, the demo
// level streamed and drawn over the boot image (which shows alone when the
// level cannot start), the demo text over both and the demo's front end
// over everything.
#pragma once

// The sound layer started over with the common bank, once, at start-up
// (before any game state pushes a heap mark).
void Demo_StartSound();
// After the sound layer and the controls are up.
void Demo_Start();
void Demo_Update();
void Demo_Draw();
void Demo_Stop();
