/*
 * Both functions have empty bodies, so calling them changes nothing.
 */
#include "engine/core/QEMemoryCard.h"

void QEMemoryCard_InitModule() {}
void QEMemoryCard_Update() {}
