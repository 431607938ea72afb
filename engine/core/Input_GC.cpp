#include "engine/core/Input_GC.h"

void Input_InitModule() {}
void Input_Update(bool) {}
void Input_EnableKeyMapping(bool) {}
bool Input_IsKeyMappingEnabled() { return false; }
