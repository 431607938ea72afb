/*
 * Accepts debug menu options and drops them, keeping no pointer.
 */
#include "game/camera/DebugMenu.h"

void DebugMenu_AddOption(const char*, const char*, QEDebugMenuSystem::OptionType, void*,
                         QEDebugMenuSystem::ModifyAmount, void (*)(void*), void*) {}
