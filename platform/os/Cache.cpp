// Data-cache maintenance. There is no cache to manage here; what matters is
// that the graphics stand-in re-reads textures whose bytes the CPU changed.
#include <cstring>

#include "platform/gx/GXInternal.h"
#include "platform/os.h"

void DCFlushRange(void* addr, u32 nBytes) { plat::GX_DropTextureRange(addr, nBytes); }
void DCStoreRange(void* addr, u32 nBytes) { plat::GX_DropTextureRange(addr, nBytes); }
void DCZeroRange(void* addr, u32 nBytes) { memset(addr, 0, nBytes); }
