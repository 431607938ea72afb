// Depth-visibility requests (used by the lens flare): how much of a 10 x 10
// pixel point at a world position passes the depth test, measured on the
// frame buffer. A request marks the frame buffer's destination alpha where
// its point passes, copies the 16 x 16 box around it into its buffer, and
// counts the marks of the copy the previous call made: the result lags one
// frame.
//
// The visibility-test module itself is present for start-up and the
// draw-sync callback; it does nothing.
//
// Main thread only.
#pragma once

#include "engine/core/math/QEVector.h"
#include "platform/types.h"

void QEVisibilityTest_InitModule();
void QEVisibilityTest_HandleDrawSync(unsigned short token);

struct QEZRequest {
    QEVector3 point; // world position
    f32 visibility;  // 0 to 1
    u8 bActive;
    u8* buffer; // 256 bytes, 32-byte aligned: a 16 x 16 copy of destination alpha
};

enum { QEZREQUEST_BUFFER_SIZE = 256, QEZREQUEST_MARK = 28 };

// A pool of gQEDefaults.zRequestCount requests and their buffers, from the
// current heap (or the general allocator when none is pushed); game code
// makes it when a level starts and frees it when the level ends.
void QEZRequest_InitModule();
void QEZRequest_DeinitModule();
// The first inactive request, cleared and marked active; null when every
// request is active (or there is no pool).
QEZRequest* QEZRequest_Create();
// Marks it inactive; null is ignored.
void QEZRequest_Destroy(QEZRequest* request);
// Measures the request against the current view while drawing. A point
// behind the camera, before the near or beyond the far plane, or whose box
// lies off screen reports 0 at once.
void QEZRequest_CheckRequest(QEZRequest* request);
