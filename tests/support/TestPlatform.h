// Starts the platform for a test program (once; later calls do nothing
// unless options are given).
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

void TestPlatform_Start();
void TestPlatform_Restart(const PlatformOptions& options);
// Starts the platform and makes a fresh OS heap over the whole arena the
// current one, as start-up does before the engine's heaps are made.
void TestPlatform_StartOsHeap();
// The same on a platform started afresh with these options.
void TestPlatform_RestartOsHeap(const PlatformOptions& options);

// Platform_Init on these arguments (after a program name), as main would
// call it. The arguments live until the program ends, since the options keep
// pointers into them. rest, when given, receives what is left for the game.
bool TestPlatform_Init(std::vector<std::string> args, int* exitCode, std::vector<std::string>* rest = nullptr);
