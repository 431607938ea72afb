/*
 * The shadow module's start-up hook is empty and sets nothing up.
 */
#include "engine/render/QEShadow.h"

void QEShadow_InitModule() {}
