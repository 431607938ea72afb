// A field for the rescue props' tests: a floor at y = 0 over x and z in
// -3000..3000 (its two triangles meet along x = z, where a vertical ray
// finds neither: props stand off that line), a plain box model "RescueBox", a recording sound engine
// whose events are the ids the props play (each event named "Event<id>")
// and props made from ini text. 60 Hz from game time 0;
// everything made is taken down with the test. Subclasses add their own
// models in AddModels, before the disc is written.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/collision/CollisionWorld.h"
#include "engine/core/System_GC.h"
#include "engine/core/math/QERand.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/PropMaker.h"
#include "support/RecordedVoices.h"
#include "tools/mdl/MdlWriter.h"

inline MdlSubObject Rescue_Box(const std::string& name, float w, float h, float d, float x = 0.0f,
                               float y = 0.0f, float z = 0.0f) {
    const uint8_t white[4] = {255, 255, 255, 255};
    MdlSubObject s;
    s.name = name;
    MdlPart p;
    p.material = 0;
    const float size[3] = {w, h, d}, at[3] = {x, y + 0.5f * h, z};
    Mdl_AddBox(&p, size, at, white);
    s.parts.push_back(p);
    return s;
}

inline MdlRefPoint Rescue_Point(const char* name, float x, float y, float z) {
    MdlRefPoint r;
    r.name = name;
    r.origin[0] = x;
    r.origin[1] = y;
    r.origin[2] = z;
    return r;
}

class RescueWorld : public CollisionWorld {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    virtual void AddModels() {}
    // The global events the props play beside their own.
    virtual std::vector<int> Events() const { return {11, 12, 13, 14, 15, 16, 17, 132, 354}; }

    void SetUp() override {
        std::vector<SoupTri> tris;
        // Material 3: a surface every query meets (material 0 is none).
        FloorTris(&tris, -3000.0f, -3000.0f, 3000.0f, 3000.0f, 0.0f, nullptr, 3);
        AddCgr("field_all", tris, 200);
        MdlModel box;
        box.materials = {"rescue_white"};
        box.subObjects.push_back(Rescue_Box("body", 40, 40, 40));
        AddModel("RescueBox", box);
        AddModels();
        BeginWorld();
        ManagerOf({"field"});
        savedDt = gUpdateTimeDelta;
        gUpdateTimeDelta = kDt;
        gb.gameTime = 0.0f;
        QERand_SetSeed(0x5ee9);
        std::string events = "[events]\n";
        for (int id : Events()) {
            events += "GroupIndex " + std::to_string(id) + "\nSoundEvent Event" + std::to_string(id) +
                      "\nmaterial 0\nsound s" + std::to_string(id) + "\n";
        }
        voices.Start(&soundIni, events.c_str());
    }
    void TearDown() override {
        maker.Clear();
        voices.Stop();
        gb = GameGlobals();
        gUpdateTimeDelta = savedDt;
        CollisionWorld::TearDown();
    }

    int Played(int id) const { return (int)std::count(voices.played.begin(), voices.played.end(), id); }
    void Frames(QEProp* p, int n) {
        for (int i = 0; i < n; i++) {
            gb.gameTime += kDt;
            p->Update();
        }
    }

    PropMaker maker;
    RecordedVoices voices;
    CompiledIni soundIni;
    float savedDt = 0.0f;
};
