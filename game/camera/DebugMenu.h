// The camera subsystem's debug menu, which the engine's modules and the
// framework camera offer their tuning values to. The menu itself is not
// part of this game: registering does nothing, so no option is shown or
// changed and no callback runs.
#pragma once

#include "engine/core/Game.h"

// Installed as gQEGame.DebugMenuAddOption (QEDebugMenuSystem::AddOption).
void DebugMenu_AddOption(const char* menu, const char* label, QEDebugMenuSystem::OptionType type, void* value,
                         QEDebugMenuSystem::ModifyAmount step, void (*onChange)(void*), void* context);
