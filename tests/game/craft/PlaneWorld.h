// A sky for the plane tests: a ground sheet at y = 0 over x and z in
// -40000..40000, a plane model (a body 60 wide, 20 high and 80 long with
// two gun sub-objects, "R_GunLeft" and "R_WINGLeft" at +X, their right
// twins at -X and two crosshair points ahead), plane types and placements
// made from ini text, and a recording sound engine whose voices keep their
// volume byte. 60 Hz from game time 0; everything made is taken down with
// the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/collision/CollisionWorld.h"
#include "engine/core/System_GC.h"
#include "framework/input/PXInput.h"
#include "framework/sound/PXSound.h"
#include "framework/PropFlags.h"
#include "game/craft/plane/FighterMinigame.h"
#include "game/craft/plane/FighterPlane.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/PropMaker.h"
#include "tools/mdl/MdlWriter.h"

inline QEVector3 V3(float x, float y, float z) { return QEVector(x, y, z); }

inline MdlModel PlaneWorld_Plane(bool bGuns) {
    MdlModel m;
    m.materials = {"plane_grey"};
    const uint8_t grey[4] = {160, 160, 170, 255};
    const struct {
        const char* name;
        float size[3], at[3];
    } parts[] = {{"body", {60, 20, 80}, {0, 0, 0}}, {"gun_left", {6, 6, 20}, {25, 0, -40}},
                 {"gun_right", {6, 6, 20}, {-25, 0, -40}}};
    for (const auto& q : parts) {
        if (!bGuns && q.name[0] == 'g') {
            continue;
        }
        MdlSubObject s;
        s.name = q.name;
        MdlPart p;
        p.material = 0;
        Mdl_AddBox(&p, q.size, q.at, grey);
        s.parts.push_back(p);
        m.subObjects.push_back(s);
    }
    const struct {
        const char* name;
        float x, z;
    } points[] = {{"R_GunLeft", 25, -50},  {"R_GunRight", -25, -50},   {"R_WINGLeft", 30, 0},
                  {"R_WINGRight", -30, 0}, {"R_CrossHair01", 0, -400}, {"R_CrossHair02", 0, -800}};
    for (const auto& q : points) {
        MdlRefPoint r;
        r.name = q.name;
        r.origin[0] = q.x;
        r.origin[2] = q.z;
        m.refPoints.push_back(r);
    }
    return m;
}

// Voices 1 and up; each keeps the volume byte it was last given.
struct PlaneSoundLog {
    std::map<int, int> volume;
    int next = 1;
};
inline PlaneSoundLog& PlaneSounds() {
    static PlaneSoundLog log;
    return log;
}

class PlaneWorld : public CollisionWorld {
protected:
    static constexpr float kDt = 1.0f / 60.0f;
    static constexpr const char* kPlaneKeys =
        "Model = TestPlane\nLeftGunSubObject = gun_left\nRightGunSubObject = gun_right\n";

    void SetUp() override {
        std::vector<SoupTri> tris;
        FloorTris(&tris, -40000.0f, -40000.0f, 40000.0f, 40000.0f, 0.0f, nullptr, 3);
        AddCgr("sky_all", tris, 4000);
        AddModel("TestPlane", PlaneWorld_Plane(true));
        AddModel("TestPlaneBare", PlaneWorld_Plane(false));
        BeginWorld();
        ManagerOf({"sky"});
        savedDt = gUpdateTimeDelta;
        gUpdateTimeDelta = kDt;
        gb.savedFrameTime = kDt;
        gb.gameTime = 0.0f;
        input.Init(INPUT_PAD0);
        PlaneSounds() = PlaneSoundLog();
        PXSound_SetEngine(nullptr);
        PXSoundEngine engine = PXSound_GetEngine();
        engine.PlayV = [](int, u8 l, u8) { return Voice(l); };
        engine.Play3d = [](int, u8 v, QEVector3*, f32, f32) { return Voice(v); };
        engine.IsVoicePlaying = [](int h) { return PlaneSounds().volume.count(h) != 0; };
        engine.SetVolume = [](int h, u8 l, u8) { PlaneSounds().volume[h] = l; };
        engine.GetVolume = [](int h, u8* l, u8* r) { *l = *r = (u8)PlaneSounds().volume[h]; };
        engine.Stop3d = [](int h) { PlaneSounds().volume.erase(h); };
        PXSound_SetEngine(&engine);
    }
    void TearDown() override {
        maker.Clear();
        PXSound_SetEngine(nullptr);
        gb = GameGlobals();
        gUpdateTimeDelta = savedDt;
        CollisionWorld::TearDown();
    }
    static int Voice(int volume) {
        PlaneSoundLog& s = PlaneSounds();
        s.volume[s.next] = volume;
        return s.next++;
    }

    FighterPlaneDescriptor* PlaneType(const std::string& extra = "", const char* keys = kPlaneKeys) {
        return maker.Type<FighterPlaneDescriptor, FighterPlane>(std::string(keys) + extra);
    }
    // Placed at (x, y, z) facing yaw, loaded, resolved and reset; a player
    // plane reads the test's input, a drone its own (empty) one.
    FighterPlane* Plane(FighterPlaneDescriptor* type, bool bPlayer = true, float x = 0.0f, float y = 2000.0f,
                        float z = 0.0f, float yaw = 0.0f) {
        char lines[128];
        snprintf(lines, sizeof lines, "pos = %g %g %g\nrot = 0 %g 0\n", x, y, z, yaw);
        FighterPlane* p = maker.Load<FighterPlaneDescriptor, FighterPlane>(type, lines);
        if (bPlayer) {
            p->SetInput(&input, -1, nullptr);
        } else {
            p->CreateInput(-1, nullptr, false);
        }
        p->Resolve();
        p->Reset();
        p->cruiseHeight = y;
        return p;
    }
    // Switched on and flying (Active).
    FighterPlane* Flying(FighterPlaneDescriptor* type, bool bPlayer = true, float y = 2000.0f) {
        FighterPlane* p = Plane(type, bPlayer, 0.0f, y);
        p->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
        return p;
    }
    // Each frame the input's last values become its previous ones.
    void Frames(FighterPlane* p, int n) {
        for (int i = 0; i < n; i++) {
            gb.gameTime += kDt;
            p->Update();
            for (int c = 0; c < PXINPUT_CONTROLS; c++) {
                input.prevControls[c] = input.controls[c];
            }
        }
    }
    void Press(int control) {
        input.prevControls[control] = 0.0f;
        input.controls[control] = 1.0f;
    }

    PropMaker maker;
    PXInput input;
    float savedDt = 0.0f;
};
