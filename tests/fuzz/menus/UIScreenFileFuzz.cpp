// Fuzzes screen files: any bytes as "fuzz.ui.bni" (or, when the first byte
// is '#', the rest compiled as ini text) are refused or loaded into a UI
// system that knows the game's widget kit (its texts expand fuzzed strings)
// and the front end's and the pause menu's screens and widgets (the HUD's
// "CurrentMap" and the pause map "ZuPauseMap" among them), which is resolved, given its
// resources (fonts, materials, models and scripts that mostly do not exist),
// entered, updated, drawn and destroyed. A plain system is what the loader
// reads "RaceResults.ui" into: its results and trophy screens take the
// rows-only form. Includes of "fuzz.ui" nest into the same file up to the depth
// limit. Every interned name must be given back by the end.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzStart.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/ModelModules.h"
#include "engine/render/model/QEAnimScript.h"
#include "engine/render/QEFont.h"
#include "engine/render/View.h"
#include "engine/core/QEVertexModes.h"
#include "framework/ui/UIElements.h"
#include "game/hud/ControlTextBox.h"
#include "game/hud/Hud.h"
#include "game/hud/UIGroups.h"
#include "game/hud/UIModels.h"
#include "game/hud/UIShapes.h"
#include "game/menus/frontend/FlyByLoadScreen.h"
#include "game/menus/frontend/FrontEnd.h"
#include "game/menus/frontend/MissionLoadScreen.h"
#include "game/menus/pause/PauseMenu.h"
#include "game/menus/race/RaceResults.h"
#include "platform/gx.h"
#include "platform/gxinspect.h"

namespace {

std::vector<uint8_t> gImage;
View* gView = nullptr;

void* Load(const char* name, int* outSize, void* buffer, int, int* reserved) {
    if (buffer || strcmp(name, "fuzz.ui.bni") != 0) {
        return nullptr;
    }
    return Fuzz_HandOut(gImage.data(), (u32)gImage.size(), outSize, reserved);
}

void Start() {
    Fuzz_StartDisc({}, Load);
    GXInit(nullptr, 0);
    System_SetFixedGraphicsState();
    QE_InvalidateVDMode();
    gQEDefaults.maxDrawStringChars = 320;
    ModelModules_Start();
    QEFont::InitModule();
    QEAnimScript_InitModule();
    Hud_RegisterTypes();
    // The menu types that the front end and the pause menu register, and the
    // ones the HUD makes by code.
    UIObjectDescriptor* const menuTypes[] = {&NoisySystem::descriptor, &AlphaEdgedImage::descriptor,
                                             &NoZReadModel::descriptor, &NoZReadAnimatedModel::descriptor,
                                             &AliasModel::descriptor, &NonUniformScaleModel::descriptor};
    for (UIObjectDescriptor* d : menuTypes) {
        UIObjectDescriptor::Register(d);
    }
    FrontEnd_RegisterTypes();
    PauseMenu_RegisterTypes();
    // The loader's fly-by screen: a fuzzed "RescueWing.ui" is any screen file.
    FlyByLoadScreen_Register();
    MissionLoadScreen_Register(); // and its own message box
    RaceResults_Register();       // the loader's "RaceResults.ui"
    gView = new View;
    gView->Init();
    gView->Use();
    gView->SetOrtho(true);
    gUpdateTimeDelta = 1.0f / 60.0f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool bStarted = false;
    if (!bStarted) {
        Start();
        bStarted = true;
    }
    gImage.clear();
    if (!Fuzz_IniImage(data, size, "fuzz.ui", &gImage)) {
        return 0;
    }
    UIObject_MenuStringsInit(16 * 1024);
    UISystem* system = (UISystem*)UISystem::descriptor.CreateInstance();
    if (system->Load("fuzz.ui", "GC")) {
        system->Resolve();
        system->LoadResources();
        // The first screen child, if any, and every message once to it.
        UIScreen* screen = nullptr;
        for (UIObject* o = system->GetChildList(); o && !screen; o = o->pNext) {
            screen = ui_cast<UIScreen*>(o);
        }
        system->ChangeScreen(screen);
        RenderContext ctx;
        for (int frame = 0; frame < 4; frame++) {
            system->Update();
            system->Draw(ctx);
            if (screen) {
                UIMessage msg(frame * 4 + 1, frame);
                screen->Message(&msg);
            }
        }
        GXDrawDone();
    } else if (system->GetChildCount() != 0 || system->id) {
        abort(); // a refused file leaves the object unchanged
    }
    system->Destroy();
    if (menuStrings.GetCount() != 0) {
        abort(); // a name was not given back
    }
    UIObject_MenuStringsDeinit();
    Fuzz_FreeHandedOut();
    plat::GX_DropTextureCache();
    return 0;
}
