// Start-up shared by every fuzz target. The software rasteriser draws on
// the calling thread alone: with raster threads a fault found while drawing
// fired the sanitizer on several threads at once and libFuzzer wrote an
// empty crash file; on one thread the report names the input that made it.
#include <cstdlib>

#include "platform/gxinspect.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("QE_GX_THREADS", "1", 1); // for a pool made afresh later
    plat::GX_SetRasterThreads(1);
    return 0;
}
