// Fuzzes grass_types.ini: the input is the compiled image (or, when its
// first byte is '#', ini text compiled first, so that mutations reach the
// field values), read at start-up and at one chunk's initialisation over a
// small grass ground with a two-sub-object tuft and a flower model. The
// ground is then drawn in place and moved, with the sway, a push-away
// sphere and the shock wave on, and the chunk released twice, as an unload
// does. Nothing may read outside the image or hang on its values.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzStart.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/ModelModules.h"
#include "engine/render/grass/QEGrass.h"
#include "engine/render/effects/QEShockWave.h"
#include "engine/render/View.h"
#include "platform/gx/GxTestUtil.h"
#include "platform/gxinspect.h"
#include "platform/os.h"
#include "support/TexFiles.h"
#include "tools/ini/IniCompiler.h"
#include "tools/mdl/MdlWriter.h"

namespace {

std::vector<u8> gImage;

void* Load(const char* name, int* outSize, void*, int, int* reserved) {
    if (Str_CompareIgnoreCase(name, "grass_types.ini.bni") != 0) {
        return nullptr;
    }
    return Fuzz_HandOut(gImage.data(), (u32)gImage.size(), outSize, reserved);
}

void AddModel(std::vector<RkvInputFile>* files, const char* name, const MdlModel& m) {
    std::vector<u8> mdl, mdg;
    std::string error;
    if (!Mdl_Write(m, &mdl, &mdg, &error)) {
        abort();
    }
    files->push_back({std::string(name) + ".mdl", mdl});
    files->push_back({std::string(name) + ".mdg", mdg});
}

MdlModel Tuft(const char* material, int subObjects) {
    MdlModel m;
    m.materials = {material};
    for (int i = 0; i < subObjects; i++) {
        MdlSubObject s;
        s.name = "s" + std::to_string(i);
        MdlPart p;
        MdlVertex a, b, c;
        a.pos[0] = -0.1f, b.pos[0] = 0.1f, c.pos[1] = 1.0f - 0.3f * (float)i;
        p.strips = {{a, b, c}};
        s.parts = {p};
        m.subObjects.push_back(s);
    }
    return m;
}

void Start() {
    std::vector<RkvInputFile> files;
    MdlModel ground;
    ground.materials = {"turf", "rough"};
    MdlSubObject g;
    g.name = "ground";
    MdlPart a, b;
    const float at[3] = {0, 0, 0}, beside[3] = {3, 0, 0};
    const uint8_t green[4] = {90, 160, 70, 255};
    Mdl_AddGrid(&a, 3, 2, 1.0f, 0.2f, 0.7f, 2, at, green);
    b.material = 1;
    Mdl_AddGrid(&b, 2, 2, 1.0f, 0.0f, 0.0f, 2, beside, green);
    g.parts = {a, b};
    ground.subObjects = {g};
    AddModel(&files, "Ground", ground);
    AddModel(&files, "Tuft", Tuft("blade", 2));
    AddModel(&files, "Flower", Tuft("petal", 1));
    std::vector<u8> mad;
    std::string error;
    if (!Ini_Compile("[turf]\neffect = grass meadow\n[rough]\neffect = grass flowers\n", "global.mad", &mad, &error)) {
        abort();
    }
    files.push_back({"global.mad.bni", mad});
    files.push_back({"blade.tex", FlatTexture(4, 4, 200)});
    files.push_back({"petal.tex", FlatTexture(4, 4, 250)});
    files.push_back({"grass_types.ini.bni", std::vector<u8>(1, 0)}); // its bytes come from the intercept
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
    if (!Fuzz_IniImage(data, size, "grass_types.ini", &gImage)) {
        return 0;
    }
    ModelModules_Start();
    View view;
    view.Init(0.0f, 0.0f, 63.0f, 63.0f); // a small picture: the drawing is not what is fuzzed
    view.SetCameraLookAt(QEVector(0, 3, -5), QEVector(0, 0, 0));
    view.SetProjection(1.2f, 0.5f, 50.0f);
    view.Use();
    QEResource::sWorkingChunkID = 1;
    Model* ground = Model::Create("Ground");
    QEGrass_LevelInit();
    QEVector3 sphere = QEVector(0.5f, 0.2f, 0.0f);
    sphere.w = 1.5f;
    QEGrass_SetPushAwaySphere(sphere, 0);
    QEShockWave_Set(QEVector(0, 0, 0), 1.0f, 1.0f, 0.5f);
    gUpdateTimeDelta = 1.0f / 30.0f;
    for (int frame = 0; ground && frame < 2; frame++) {
        QEGrass_Update();
        ground->Draw();
        ground->SetPosition(QEVector(0.5f, 0.0f, 0.5f));
    }
    GXDrawDone();
    QEShockWave_Disable();
    QEGrass_LevelDeinit();
    QEGrass_LevelDeinit();
    if (ground) {
        ground->Destroy();
    }
    QEResource::sWorkingChunkID = -1;
    ModelModules_Stop();
    View::pCurrentView = nullptr;
    plat::GX_DropTextureCache();
    Fuzz_FreeHandedOut();
    return 0;
}
