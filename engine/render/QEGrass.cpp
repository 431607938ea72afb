#include "engine/render/QEGrass.h"

void QEGrass_InitModule() {}
