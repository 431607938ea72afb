// What the character tests share for shadows: the level's drop shadow with
// a queue of its own, so a test reads the shadows a character casts.
#pragma once

#include "framework/PXDropShadow.h"

class ShadowQueue {
public:
    ShadowQueue() {
        desc.name = nullptr;
        desc.Init();
        shadow.pDescriptor = &desc;
        shadow.Init();
        shadow.LoadDone();
    }
    ~ShadowQueue() {
        shadow.Deinit();
        desc.Deinit();
    }
    PXDropShadowDescriptor desc;
    PXDropShadow shadow;
};
