// What the menus' benchmarks stand on, as the game's start-up leaves it:
// the demo disc, fonts, animation scripts, English text, the pads and
// controls, the menus' string table and the HUD's widget types, and a full
// screen view. The sound engine is not started, so no menu bank is loaded.
#pragma once

#include "bench/BenchDisc.h"
#include "engine/core/Input_GC.h"
#include "engine/core/System_GC.h"
#include "engine/core/files/Translation.h"
#include "engine/render/model/QEAnimScript.h"
#include "engine/render/QEFont.h"
#include "engine/render/View.h"
#include "framework/input/Controls.h"
#include "framework/sound/PXSound.h"
#include "framework/ui/UIControls.h"
#include "framework/ui/UIElements.h"
#include "game/hud/Hud.h"

class MenuBenchScene {
public:
    bool StartMenus() {
        if (!scene.StartOn(PlatformOptions())) {
            return false;
        }
        QEFont::InitModule();
        QEAnimScript_InitModule();
        Translation_InitModule();
        Translation_SetLanguage(TRANSLATION_ENGLISH);
        Input_InitModule();
        Controls_InitModule();
        UIControls_Setup();
        PXSoundEngine engine = PXSound_GetEngine();
        engine.FileExists = [](const char*) { return false; };
        PXSound_SetEngine(&engine);
        UIObject_MenuStringsInit(16 * 1024);
        Hud_RegisterTypes();
        view.Init();
        view.Use();
        View::pDefaultView = &view;
        gUpdateTimeDelta = 1.0f / 60.0f;
        return true;
    }
    // After the menus' own take-down.
    void StopMenus() {
        UIObject_MenuStringsDeinit();
        PXSound_SetEngine(nullptr);
        Controls_Deinit();
        Translation_DeInitModule();
        QEAnimScript::templates.Deinit();
        QEFont::DeinitModule();
        View::pDefaultView = nullptr;
        View::pCurrentView = nullptr;
    }

    BenchScene scene;
    View view;
};
