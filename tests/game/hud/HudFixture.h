// What the HUD's tests share: a string table and the framework's and the
// kit's UI types, screen files served from memory, a fixed frame time, an
// ortho view with the pipeline's vertex tap for drawing tests, and the
// vertices drawn since the last look, carried through their matrix.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/QEVertexModes.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/View.h"
#include "framework/ui/UIElements.h"
#include "framework/support/UIDisc.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hud/Hud.h"
#include "platform/gx/GxTestUtil.h"
#include "support/TestPlatform.h"

// The level gb's chunk manager calls current while this lives.
struct HudTestLevel {
    explicit HudTestLevel(bool bRace) {
        level.bRaceLevel = bRace ? 1 : 0;
        chunk.pLevel = &level;
        manager.pCurrentChunk = &chunk;
        gb.pChunkManager = &manager;
    }
    ~HudTestLevel() {
        if (gb.pChunkManager == &manager) {
            gb.pChunkManager = nullptr;
        }
    }
    ChunkManager manager;
    ChunkInfo chunk = {};
    LevelInfo level = {};
};

class HudUITest : public testing::Test {
protected:
    void SetUp() override {
        TestPlatform_Start();
        savedDt = gUpdateTimeDelta;
        gUpdateTimeDelta = 0.1f;
        UIDisc_Clear();
        UIObject_MenuStringsInit(32 * 1024);
        UISystem_RegisterTypes();
        Hud_RegisterTypes();
    }
    void TearDown() override {
        StopDrawing();
        if (system) {
            system->Destroy();
            system = nullptr;
        }
        UIDisc_Clear();
        UIObject_MenuStringsDeinit();
        gUpdateTimeDelta = savedDt;
    }
    // Serves the text and loads it into a new system (Load, Resolve,
    // LoadResources, Reset); null and a failure when it does not load.
    UISystem* LoadSystem(const std::string& name, const std::string& text) {
        UIDisc_Serve(name, text);
        UISystem* s = (UISystem*)UISystem::descriptor.CreateInstance();
        if (!s->Load(name.c_str(), nullptr)) {
            ADD_FAILURE() << name << " did not load";
            s->Destroy();
            return nullptr;
        }
        s->Resolve();
        s->LoadResources();
        s->SendMessage(UIMSG_RESET);
        system = s;
        return s;
    }
    template <class T>
    T* Find(const char* id, UIContainer* in = nullptr) {
        UIObject* o = (in ? in : system)->FindChild(id);
        return ui_cast<T*>(o);
    }
    void StartDrawing() {
        gxtest::Reset();
        QE_InvalidateVDMode();
        Material::pCurrent = nullptr;
        view.Init();
        view.Use();
        view.SetOrtho(true);
        gxtest::SeenVertices().clear();
        plat::GX_SetVertexTap(gxtest::RecordVertices);
        bDrawing = true;
    }
    void StopDrawing() {
        if (!bDrawing) {
            return;
        }
        plat::GX_SetVertexTap(nullptr);
        view.SetOrtho(false);
        View::pCurrentView = nullptr;
        Material::pCurrent = nullptr;
        bDrawing = false;
    }
    struct Drawn {
        GXPrimitive prim;
        QEVector3 pos;
        f32 u, v;
    };
    std::vector<Drawn> TakeDrawn() {
        GXDrawDone();
        std::vector<Drawn> out;
        for (const auto& s : gxtest::SeenVertices()) {
            const f32(*m)[4] = &plat::GX_State().posMtx[s.v.pnMtx];
            QEVector3 p;
            for (int r = 0; r < 3; r++) {
                (&p.x)[r] = m[r][0] * s.v.pos[0] + m[r][1] * s.v.pos[1] + m[r][2] * s.v.pos[2] + m[r][3];
            }
            out.push_back({s.prim, p, s.v.tex[0][0], s.v.tex[0][1]});
        }
        gxtest::SeenVertices().clear();
        return out;
    }

    UISystem* system = nullptr;
    View view;
    bool bDrawing = false;
    f32 savedDt = 0.0f;
};
