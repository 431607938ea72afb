// The collision front end's queries (rays, sphere sweeps, sphere tests)
// counted as the game calls them: the counters live with the wrappers in
// CharacterBench.cpp, which the linker's --wrap sends every call through.
#pragma once

#include "platform/types.h"

u64 BenchCollision_Queries();
// The rays and the sphere sweeps alone.
u64 BenchCollision_Rays();
u64 BenchCollision_Sweeps();
