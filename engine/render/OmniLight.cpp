#include "engine/render/OmniLight.h"

void OmniLight_InitModule() {}
