// The visibility-test module: present for start-up and the draw-sync
// callback; it does nothing.
#pragma once

void QEVisibilityTest_InitModule();
void QEVisibilityTest_HandleDrawSync(unsigned short token);
