// The collision system's module entry points.
#pragma once

void QECollision_InitModule();
// Per-frame debug drawing after the game's draw; draws nothing.
void QECollision_Draw();

// The collision file name of a name and index: the name cut so that the
// whole fits 27 characters, then "_%02d" of the index, or "_all" when it is
// negative. The alternate form adds "b" (alternate) or "s" to the suffix.
// Temporary strings.
const char* QECollision_MangleName(const char* name, int index);
const char* QECollision_MangleName(const char* name, int index, bool bAlternate);
