/*
 * Supplies the empty body behind AddOption, which ignores its arguments.
 */
#include "game/camera/QEDebugMenuSystem.h"

void QEDebugMenuSystem::AddOption(const char*, const char*, OptionType, void*, ModifyAmount, void (*)(void*), void*) {}
