#include "engine/render/Animation.h"

void Animation_InitModule() {}
