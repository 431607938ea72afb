#include "platform/ar.h"

namespace {
// 16 MiB of auxiliary RAM, as on the console.
const u32 kAramSize = 16u << 20;
}

u32 ARInit(u32*, u32) { return 0x4000; }
u32 ARGetSize() { return kAramSize; }
