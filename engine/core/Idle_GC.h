// The idle thread: it watches the reset button and the disc drive whenever
// the main thread waits, and the frame-buffer text printer it draws with.
#pragma once

#include "platform/types.h"

extern u32 gQELastIdleTime; // tick of the idle thread's latest pass

// The idle thread's body; never returns.
void System_IdleFunction(void*);
// Opens the drive probe file for the idle thread (start-up).
void System_InitDriveProbe();

void XFONTInit(u32 width, u32 fbSize);
void XFONTSetFrameBuffer(void* fb);
void XFONTSetFgColor(u32 colour);
