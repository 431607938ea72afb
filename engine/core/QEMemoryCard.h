// The memory-card service.
#pragma once

void QEMemoryCard_InitModule();
void QEMemoryCard_Update();
