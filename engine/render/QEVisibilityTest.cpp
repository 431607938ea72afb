#include "engine/render/QEVisibilityTest.h"

void QEVisibilityTest_InitModule() {}
void QEVisibilityTest_HandleDrawSync(unsigned short) {}
