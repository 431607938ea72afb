// DVD library stand-in: the disc. This first part holds only start-up; the
// disc itself, a read-only host folder, comes with the file system.
#pragma once

#include "platform/types.h"

void DVDInit();
void DVDSetAutoFatalMessaging(BOOL enable);
BOOL DVDGetAutoFatalMessaging();
