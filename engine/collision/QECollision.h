// The collision system's module entry points.
#pragma once

void QECollision_InitModule();
// Per-frame debug drawing after the game's draw; draws nothing.
void QECollision_Draw();
