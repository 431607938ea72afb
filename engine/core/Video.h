// The movie playback wrapper.
#pragma once

void Video_InitModule();
// True while a movie is running: the frame loop then leaves the draw-done
// marker to the player and drops the 30-frames lock.
bool Video_IsMovieActive();
