/*
 * An empty start-up hook: calling it has no effect.
 */
#include "engine/core/File.h"

void File_InitModule() {}
