/*
 * Both entry points are empty; calling them changes no state.
 */
#include "engine/core/Sound.h"

void Sound_InitModule() {}
void Sound_Update() {}
