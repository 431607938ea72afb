/*
 * Provides a start-up call whose empty body changes nothing.
 */
#include "engine/core/Translation.h"

void Translation_InitModule() {}
