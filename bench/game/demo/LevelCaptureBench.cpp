// The level's frame capture: one copy of the frame buffer into the
// "capture" material, which the level's drawing asks for up to five times
// a frame above water.
#include <benchmark/benchmark.h>

#include "engine/render/material/Material.h"
#include "engine/render/material/Texture.h"
#include "game/flow/level/Level.h"
#include "platform/gx.h"
#include "support/TestPlatform.h"

namespace {

// Time per iteration is the time of one capture.
void BM_LevelCapture(benchmark::State& state) {
    TestPlatform_Start();
    GXInit(nullptr, 0);
    Texture::InitModule();
    Material::InitModule();
    // The frame halved: 256 x 224 texels.
    Level::pCaptureMaterial = Material::CreateFromRawData("capture", nullptr, TEXTURE_RAW_RGBA8, 256, 224);
    for (auto _ : state) {
        Level::LockCaptureMaterial();
    }
    Level::pCaptureMaterial = nullptr;
    Level::captureCount = 0;
    Material::DeinitModule();
    Texture::DeinitModule();
}
BENCHMARK(BM_LevelCapture);

} // namespace
