// Movie player stand-in. This first part holds only what the frame loop
// calls; the player comes with the movie wrapper.
#pragma once

#include "platform/types.h"

// The frame loop's notice that a frame's drawing has been submitted.
void THPPlayerDrawDone();
