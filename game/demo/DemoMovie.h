// The demo movie: with the switch movie=NAME the game first plays
// "video/NAME_60.thp" ("_50" on a 50 Hz display, which falls back to the
// 60 Hz file) full screen, then goes on with the rest of the demo.
#pragma once

// Starts the movie the command line names; false when there is none to play
// (no switch, or a movie that cannot start).
bool DemoMovie_Start();
// One frame: true while the movie plays; on the frame it ends it is
// released and the result is false.
bool DemoMovie_Update();
// Draws the movie; false when none plays.
bool DemoMovie_Draw();
