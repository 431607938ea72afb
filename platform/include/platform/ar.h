// Auxiliary RAM stand-in. This first part holds only start-up.
#pragma once

#include "platform/types.h"

// Starts the auxiliary RAM; with no allocation stack of its own when
// stack is null. Returns the first free address.
u32 ARInit(u32* stack, u32 numEntries);
u32 ARGetSize();
