#include "engine/collision/QECollision.h"

void QECollision_InitModule() {}
void QECollision_Draw() {}
