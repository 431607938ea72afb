// PAD library stand-in: the four controller ports. This first part holds
// only start-up.
#pragma once

#include "platform/types.h"

BOOL PADInit();
