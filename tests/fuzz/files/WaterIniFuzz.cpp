// Fuzzes water.ini: the input is the compiled image (or, when its first byte
// is '#', ini text compiled first, so that mutations reach the key values),
// read by two water systems over a fixture water model (two water types,
// one of them in a sub-object with two names, and an ocean) as two chunks
// would. Both are drawn for two frames through the managed pass and the
// ocean, the heights asked for, and both freed. Nothing may read outside the
// image, overrun a list or hang on its values.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzStart.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/QEHeap.h"
#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/ModelModules.h"
#include "engine/render/water/QEFFTWater.h"
#include "engine/render/water/QEOcean.h"
#include "engine/render/View.h"
#include "platform/gx/GxTestUtil.h"
#include "platform/gxinspect.h"
#include "support/TexFiles.h"
#include "tools/ini/IniCompiler.h"
#include "tools/mdl/MdlWriter.h"

namespace {

std::vector<u8> gImage;

void* Load(const char* name, int* outSize, void*, int, int* reserved) {
    if (Str_CompareIgnoreCase(name, "water.ini.bni") != 0) {
        return nullptr;
    }
    return Fuzz_HandOut(gImage.data(), (u32)gImage.size(), outSize, reserved);
}

MdlSubObject Quad(const char* name, float x, float y, float size) {
    MdlSubObject s;
    s.name = name;
    s.origin[0] = x, s.origin[1] = y;
    MdlPart p;
    std::vector<MdlVertex> strip(4);
    const float c[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; i++) {
        strip[i].pos[0] = x + size * c[i][0], strip[i].pos[1] = y, strip[i].pos[2] = size * c[i][1];
        strip[i].uv[0] = c[i][0], strip[i].uv[1] = c[i][1];
    }
    p.strips = {strip};
    s.parts = {p};
    return s;
}

void Start() {
    MdlModel m;
    m.materials = {"water"};
    m.subObjects = {Quad("rock", -5, 0, 1), Quad("brook_a", 0, 0, 2), Quad("brook_pond", 3, 0, 2),
                    Quad("ocean_sea", 6, -0.5f, 10)};
    std::vector<u8> mdl, mdg;
    std::string error;
    if (!Mdl_Write(m, &mdl, &mdg, &error)) {
        abort();
    }
    std::vector<RkvInputFile> files = {{"Water.mdl", mdl}, {"Water.mdg", mdg}, {"sky.tex", FlatTexture(8, 8, 180)},
                                       {"water.ini.bni", std::vector<u8>(1, 0)}}; // bytes from the intercept
    Fuzz_StartDisc(files, Load);
    gxtest::Reset();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    static bool bStarted = false;
    if (!bStarted) {
        Start();
        bStarted = true;
    }
    if (!Fuzz_IniImage(data, size, "water.ini", &gImage)) {
        return 0;
    }
    ModelModules_Start();
    QEFFTWater::InitModule();
    QEOcean::InitModule();
    View view;
    view.Init(0.0f, 0.0f, 63.0f, 63.0f); // a small picture: the drawing is not what is fuzzed
    view.SetCameraLookAt(QEVector(4, 6, -8), QEVector(4, 0, 3));
    view.SetProjection(1.2f, 0.5f, 60.0f);
    view.Use();
    QEFFTWater* systems[2];
    for (int i = 0; i < 2; i++) {
        QEResource::sWorkingChunkID = i + 1;
        systems[i] = QEHeap_NewZeroedArray<QEFFTWater>(1);
        systems[i]->Init("Water");
    }
    QEResource::sWorkingChunkID = -1;
    gUpdateTimeDelta = 1.0f / 30.0f;
    u16 list[] = {4, 0, 0x8001, 2, 3, 0xFFFF};
    for (int frame = 0; frame < 2; frame++) {
        for (QEFFTWater* w : systems) {
            w->Draw(list, 0);
        }
        QEFFTWater::ManagedDraw();
        for (QEFFTWater* w : systems) {
            w->PreDrawOcean(list);
            w->PostDrawOcean(list);
        }
        QEOcean::GetHeight(QEVector(8, 0, 4));
    }
    GXDrawDone();
    for (QEFFTWater* w : systems) {
        w->Deinit();
        ::operator delete(w);
    }
    memset(QEFFTWater::pWaterTypes, 0, sizeof(QEFFTWater::pWaterTypes)); // nothing should be left, but be sure
    gUpdateTimeDelta = 0.0f;
    QEOcean::DeinitModule();
    ModelModules_Stop();
    View::pCurrentView = nullptr;
    plat::GX_DropTextureCache();
    Fuzz_FreeHandedOut();
    return 0;
}
