/*
 * Builds models in memory, packs them into a disc archive and starts the engine over it, so that a
 * test can draw them and inspect what reaches the pipeline. Files queue up until Begin writes the
 * archive, so everything a test needs must be added before that call. Once Tap is set, each
 * decoded primitive passes through Record into one static list. That list, the tap and the current
 * view are global state, which TearDown resets for the next test. The free functions at the end
 * only build model descriptions.
 */
#include "ModelFixture.h"

#include <cstring>

#include "engine/render/model/ModelModules.h"

#include "engine/collision/SoftBody.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/QEVertexModes.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/OmniLight.h"
#include "engine/render/effects/QEShockWave.h"
#include "engine/render/material/Texture.h"
#include "platform/gx/GxTestUtil.h"
#include "support/Golden.h"
#include "tools/ini/IniCompiler.h"

std::vector<TappedPrimitive> ModelFixture::tapped;

// Runs while the FIFO is decoded, so the state it copies is the state this primitive was drawn
// with, not what the test set later.
void ModelFixture::Record(GXPrimitive prim, const plat::GXVertex* v, u32 count) {
    const plat::GXState& s = plat::GX_State();
    TappedPrimitive p;
    p.prim = prim;
    p.vertices.assign(v, v + count);
    p.kColour0 = s.kColor[0];
    p.fogType = s.fogType;
    p.fogColour = s.fogColor;
    p.bLitColour0 = s.chan[0].enable;
    // A position matrix takes three rows of the 64: index 61 still fits, while 62 would read past
    // the end and leaves modelView zero.
    if (count > 0 && v[0].pnMtx + 3 <= 64) {
        memcpy(p.modelView, s.posMtx[v[0].pnMtx], sizeof(p.modelView));
    }
    tapped.push_back(p);
}

// A failed write ends only this function, with neither file queued; the calling test runs on.
void ModelFixture::AddModel(const std::string& name, const MdlModel& model) {
    std::vector<u8> mdl, mdg;
    std::string error;
    ASSERT_TRUE(Mdl_Write(model, &mdl, &mdg, &error)) << error;
    AddFile(name + ".mdl", mdl);
    AddFile(name + ".mdg", mdg);
}

void ModelFixture::Begin(const char* globalMad) {
    if (globalMad) {
        std::vector<u8> image;
        std::string error;
        ASSERT_TRUE(Ini_Compile(globalMad, "global.mad", &image, &error)) << error;
        AddFile("global.mad.bni", image);
    }
    WriteArchive("Data_GC.rkv", files);
    Start();
    GXInit(nullptr, 0);
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    gxtest::SetEngineVertexFormats();
    QE_InvalidateVDMode(); // a fresh pipeline holds no descriptor
    QEMaterial_MixedColor = 0x80808080;
    QELight_LightMask = 0;
    memset(&gRenderState, 0, sizeof(gRenderState));
    // Must follow the memset, which would leave 0 here instead of -1.
    gRenderState.dstAlphaOverride = -1;
    ModelModules_Start();
    view.Init();
    view.SetCameraLookAt(QEVector(0, 2, -8), QEVector(0, 0, 0));
    view.SetProjection(1.2f, 0.5f, 100.0f);
    view.SetFogPlanes(1000.0f, 2000.0f);
    view.Use();
    ClearFrame();
}

void ModelFixture::TearDown() {
    // The test's queued draws finish while its textures and models live,
    // not in the next test's GXInit.
    if (bStarted) {
        GXDrawDone();
    }
    // Removed after the queued draws finish and before the list is emptied, so nothing is recorded
    // into it afterwards.
    plat::GX_SetVertexTap(nullptr);
    tapped.clear();
    if (bStarted) {
        ModelModules_Stop();
    }
    QEShockWave_Disable();
    QEResource::sWorkingChunkID = -1;
    // The view is a member of the fixture, so the global pointer would dangle once the fixture is
    // gone.
    View::pCurrentView = nullptr;
    DiscFixture::TearDown();
}

void ModelFixture::ClearFrame(GXColor colour) {
    Golden_ClearEfb(colour);
    GXDrawDone();
}

void ModelFixture::Tap() {
    GXFlush(); // the tap sees what the FIFO holds so far
    // Draws flushed to an earlier tap are dropped here, so a second call starts a new record.
    tapped.clear();
    plat::GX_SetVertexTap(Record);
}

size_t ModelFixture::TappedVertexCount() {
    GXFlush(); // the tap sees what the FIFO holds so far
    size_t n = 0;
    for (const auto& p : tapped) {
        n += p.vertices.size();
    }
    return n;
}

// Each listed slot adds its own part with the same box in the same place: {{0}, {0, 1}} gives box0
// at x = 0 with one part and box1 at x = 2 with two coinciding parts.
MdlModel BoxModel(const std::vector<std::string>& materials, const std::vector<std::vector<int>>& subObjectSlots) {
    MdlModel m;
    m.materials = materials;
    const uint8_t white[4] = {255, 255, 255, 255};
    for (size_t i = 0; i < subObjectSlots.size(); i++) {
        MdlSubObject s;
        s.name = "box" + std::to_string(i);
        const float size[3] = {1, 1, 1}, at[3] = {2.0f * i, 0, 0};
        for (int slot : subObjectSlots[i]) {
            MdlPart p;
            p.material = slot;
            Mdl_AddBox(&p, size, at, white);
            s.parts.push_back(p);
        }
        m.subObjects.push_back(s);
    }
    return m;
}

MdlModel GroundModel(const std::string& material, int cols, int rows, float cell, float amplitude, float frequency,
                     int uvRepeat) {
    MdlModel m;
    m.materials = {material};
    MdlSubObject s;
    s.name = "ground";
    MdlPart p;
    const float origin[3] = {0, 0, 0};
    const uint8_t white[4] = {255, 255, 255, 255};
    Mdl_AddGrid(&p, cols, rows, cell, amplitude, frequency, uvRepeat, origin, white);
    s.parts = {p};
    m.subObjects = {s};
    return m;
}

// Only positions are written; the upward normal comes from the defaults of MdlVertex. Four corners
// make two triangles.
std::vector<MdlVertex> Strip(const std::vector<std::array<float, 3>>& positions) {
    std::vector<MdlVertex> strip;
    for (const auto& p : positions) {
        MdlVertex v;
        v.pos[0] = p[0], v.pos[1] = p[1], v.pos[2] = p[2];
        strip.push_back(v);
    }
    return strip;
}
