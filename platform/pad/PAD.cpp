#include "platform/pad.h"

BOOL PADInit() { return TRUE; }
