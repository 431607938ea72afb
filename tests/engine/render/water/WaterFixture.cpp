/*
 * Builds water models, a plain texture and a compiled ini in memory, starts the water and ocean
 * modules over them, and owns the water systems a test makes. A test adds its models and files,
 * calls BeginWater, then MakeWater; each system goes into a list that FreeWater and TearDown
 * empty. The modules keep static state, so TearDown also puts that back for the next test.
 */
#include "WaterFixture.h"

#include <cstring>

#include "engine/core/QEHeap.h"
#include "engine/core/System_GC.h"
#include "tools/ini/IniCompiler.h"
#include "tools/tex/TexWriter.h"

MdlSubObject WaterQuad(const std::string& name, float x0, float z0, float x1, float z1, float y, const float uv[4],
                       const u8 colour[4]) {
    static const float kUnit[4] = {0, 0, 1, 1};
    static const u8 kWhite[4] = {255, 255, 255, 255};
    uv = uv ? uv : kUnit;
    colour = colour ? colour : kWhite;
    MdlSubObject s;
    s.name = name;
    // The origin is the quad's centre, but the vertices below stay in model coordinates, not
    // relative to it: x 40 to 120 and z 0 to 60 give an origin of 80, 30 and corners still at 40
    // and 120.
    s.origin[0] = 0.5f * (x0 + x1), s.origin[1] = y, s.origin[2] = 0.5f * (z0 + z1);
    MdlPart p;
    p.material = 0;
    std::vector<MdlVertex> strip;
    // Corners zigzag because a strip forms triangles 0-1-2 and 1-2-3; walking round the edge would
    // leave part of the quad uncovered.
    const float corners[4][4] = {{x0, z0, uv[0], uv[1]}, {x1, z0, uv[2], uv[1]}, {x0, z1, uv[0], uv[3]},
                                 {x1, z1, uv[2], uv[3]}};
    for (const auto& c : corners) {
        MdlVertex v;
        v.pos[0] = c[0], v.pos[1] = y, v.pos[2] = c[1];
        v.uv[0] = c[2], v.uv[1] = c[3];
        memcpy(v.colour, colour, 4);
        strip.push_back(v);
    }
    p.strips.push_back(strip);
    s.parts.push_back(p);
    return s;
}

MdlModel WaterModel(const std::vector<MdlSubObject>& quads) {
    MdlModel m;
    m.materials = {"water"};
    m.subObjects = quads;
    return m;
}

std::vector<u8> PlainTexture(int size, u8 r, u8 g, u8 b) {
    std::vector<u8> rgba((size_t)size * size * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = r, rgba[i + 1] = g, rgba[i + 2] = b, rgba[i + 3] = 255;
    }
    std::vector<u8> out;
    std::string error;
    EXPECT_TRUE(Tex_Write(rgba.data(), size, size, TEX_KIND_RGB5A3, false, &out, &error)) << error;
    return out;
}

void WaterFixture::BeginWater(const std::string& waterIni, const char* globalMad) {
    std::vector<u8> image;
    std::string error;
    // A failed assertion returns from this function only, so the modules stay unstarted while the
    // calling test runs on.
    ASSERT_TRUE(Ini_Compile(waterIni, "water.ini", &image, &error)) << error;
    AddFile("water.ini.bni", image);
    Begin(globalMad);
    QEFFTWater::InitModule();
    QEOcean::InitModule();
}

QEFFTWater* WaterFixture::MakeWater(const char* model, int chunkId) {
    // The chunk id is a static that stays set just for Init and then goes back to -1.
    QEResource::sWorkingChunkID = chunkId;
    QEFFTWater* w = QEHeap_NewZeroedArray<QEFFTWater>(1);
    w->Init(model);
    QEResource::sWorkingChunkID = -1;
    systems.push_back(w);
    return w;
}

// A pointer that is not in the list is ignored, so freeing the same system twice does nothing the
// second time.
void WaterFixture::FreeWater(QEFFTWater* w) {
    for (size_t i = 0; i < systems.size(); i++) {
        if (systems[i] == w) {
            systems.erase(systems.begin() + (long)i);
            w->Deinit();
            ::operator delete(w);
            return;
        }
    }
}

void WaterFixture::TearDown() {
    while (!systems.empty()) {
        FreeWater(systems.back());
    }
    memset(QEFFTWater::pWaterTypes, 0, sizeof(QEFFTWater::pWaterTypes));
    QEFFTWater::numTypesVisible = 0;
    QEFFTWater::bWaterEnabled = true;
    QEFFTWater::bWaveDataChanged = false;
    QEOcean::DeinitModule();
    QEOcean::pOceanOffscreenMat = nullptr;
    gUpdateTimeDelta = 0.0f;
    // The base goes last, so the systems and modules shut down while its set-up still stands.
    ModelFixture::TearDown();
}
