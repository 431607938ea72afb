// The HUD's displays with models of their own: box models written under the
// names the opal counter, the flying opals and the pick-up display load,
// the UI types and a string table, a fixed frame time, and the HUD module
// built over them (Hud_Init) and taken down after.
#pragma once

#include <vector>

#include "engine/core/System_GC.h"
#include "engine/render/ModelFixture.h"
#include "framework/input/PXInput.h"
#include "framework/ui/UIElements.h"
#include "framework/ui/UIScreen.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hud/Hud.h"

// The game camera at (0, 0, -500) looking along +z: the world origin
// projects to the screen's centre (320, 256).
class HudTestCamera : public GameCameraBase {
public:
    HudTestCamera() {
        cameraMatrix.SetIdentity();
        cameraMatrix.SetTranslation({0.0f, 0.0f, -500.0f, 1.0f});
    }
    void UpdateCamera() override {}
    void Use() override {}
    float GetFieldOfView() override { return 1.0471976f; }
    float GetFirstPersonFOVZoomLevel() override { return zoom; }
    float zoom = 0.0f;
};

// A hero interface that records the messages it is sent, with a pad input
// of its own.
class RecordingHero : public BaseHeroInterface {
public:
    int GetHeroType() override { return 0; }
    QEProp* GetProp() override { return nullptr; }
    void Message(QEMessage* m) override { messages.push_back(m->id); }
    void Enable() override {}
    void Disable() override {}
    PXInput* GetInput() override { return &input; }
    bool IsInvincible() override { return false; }
    bool IsDieing() override { return false; }
    std::vector<int> messages;
    PXInput input;
};

class HudModelTest : public ModelFixture {
protected:
    void SetUp() override {
        for (const char* name : {"p0042_FireOpal", "p0042_FireOpalB", // the renderer's names differ only in case
                                 "P0926_PawPrint", "P0276_LifeUp"}) {
            AddModel(name, BoxModel({"a"}, {{0}}));
        }
        Begin("[a]\n");
        savedDt = gUpdateTimeDelta;
        gUpdateTimeDelta = 0.1f;
        savedHud = gHudServices;
        UIObject_MenuStringsInit(32 * 1024);
        UISystem_RegisterTypes();
        Hud_RegisterTypes();
        GetGameData()->header.opalCount = 0;
        view.SetOrtho(false);
        savedCamera = gb.pCamera;
        gb.pCamera = &camera;
        Hud_Init();
    }
    void TearDown() override {
        Hud_Deinit();
        gb.pCamera = savedCamera;
        UIObject_MenuStringsDeinit();
        gHudServices = savedHud;
        gUpdateTimeDelta = savedDt;
        GetGameData()->header.opalCount = 0;
        ModelFixture::TearDown();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; i++) {
            Hud_Update();
        }
    }
    HudTestCamera camera;
    GameCameraBase* savedCamera = nullptr;
    f32 savedDt = 0.0f;
    HudServices savedHud = {};
};
