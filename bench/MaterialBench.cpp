// Material set-up: Use of the current material (a tint change only reloads
// constant colour 0) against a full rebuild when two materials alternate.
#include <benchmark/benchmark.h>

#include "engine/render/material/Material.h"
#include "engine/render/material/Texture.h"
#include "platform/gx.h"
#include "support/TestPlatform.h"

namespace {

struct Materials {
    Material* a;
    Material* b;
    Materials() {
        TestPlatform_Start();
        GXInit(nullptr, 0);
        Texture::InitModule();
        Material::InitModule();
        a = Material::CreateFromRawData("bench_a", nullptr, TEXTURE_RAW_RGBA8, 32, 32);
        b = Material::CreateFromRawData("bench_b", nullptr, TEXTURE_RAW_RGBA8, 32, 32);
        b->type = MATERIAL_TYPE_ALPHAFOG;
    }
    ~Materials() {
        Material::DeinitModule();
        Texture::DeinitModule();
    }
};

void BM_MaterialUseCurrentWithTint(benchmark::State& state) {
    Materials m;
    QEMaterial_MixedColor = 0x40404040;
    m.a->Use();
    u32 tint = 0x40404040;
    for (auto _ : state) {
        QEMaterial_MixedColor = tint;
        tint ^= 0x01000000; // another tint, still not neutral
        m.a->Use();
    }
    QEMaterial_MixedColor = 0x80808080;
}
BENCHMARK(BM_MaterialUseCurrentWithTint);

void BM_MaterialUseAlternating(benchmark::State& state) {
    Materials m;
    for (auto _ : state) {
        m.a->Use();
        m.b->Use();
    }
}
BENCHMARK(BM_MaterialUseAlternating);

} // namespace
