// Starts the platform for a test program (once; later calls do nothing
// unless options are given).
#pragma once

#include "platform/platform.h"

void TestPlatform_Start();
void TestPlatform_Restart(const PlatformOptions& options);
// Starts the platform and makes a fresh OS heap over the whole arena the
// current one, as start-up does before the engine's heaps are made.
void TestPlatform_StartOsHeap();
