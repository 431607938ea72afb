// A yard for the vehicle tests: a floor at y = 0 over x and z in
// -3000..3000 with a wall facing -X at x = 2000, a buggy model (a body 40
// wide, 20 high and 60 long with "r_buggy_front" ahead, "r_buggy_bl" at +X
// and "r_buggy_br" at -X behind), the same buggy with its back points
// swapped, a flat pad model, a hero prop that keeps the ids it is sent,
// and vehicle types and placements made from ini text. 60 Hz from game
// time 0; everything made is taken down with the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/collision/CollisionWorld.h"
#include "engine/core/System_GC.h"
#include "framework/input/PXInput.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/PropMaker.h"
#include "game/vehicles/land/BuggyModel.h"
#include "game/vehicles/land/SpeedPowerup.h"
#include "game/vehicles/land/Vehicle.h"
#include "tools/mdl/MdlWriter.h"

inline QEVector3 V3(float x, float y, float z) { return QEVector(x, y, z); }

// A prop that keeps the ids of the messages it receives.
class IdRecorder : public QEProp {
public:
    void Message(QEMessage* m) override { ids.push_back(m->id); }
    std::vector<int> ids;
};

// A vehicle that counts its Idle entries and keeps the ids it is sent.
class CountingVehicle : public Vehicle {
public:
    void IdleEnter() override {
        idleEnters++;
        Vehicle::IdleEnter();
    }
    void Message(QEMessage* m) override {
        ids.push_back(m->id);
        Vehicle::Message(m);
    }
    int idleEnters = 0;
    std::vector<int> ids;
};

inline MdlModel VehicleWorld_Buggy(float blX) { return Buggy_Model(blX, "buggy_white"); }

class VehicleWorld : public CollisionWorld {
protected:
    static constexpr float kDt = 1.0f / 60.0f;
    static constexpr const char* kBuggyKeys =
        "AccelerationRate = 800\nMaxSpeed = 1200\nRotateRate = 0.5\nrefPointF = r_buggy_front\n"
        "refPointBL = r_buggy_bl\nrefPointBR = r_buggy_br\nObjectRadius = 20\n";

    void SetUp() override {
        std::vector<SoupTri> tris;
        // Material 3 (word 8): the tilt probes skip surfaces of the words
        // 1, 2 and 4.
        FloorTris(&tris, -3000.0f, -3000.0f, 3000.0f, 3000.0f, 0.0f, nullptr, 3);
        SoupTri a, b;
        a.a = V3(2000, 0, -3000);
        a.b = V3(2000, 300, 3000);
        a.c = V3(2000, 300, -3000);
        b.a = V3(2000, 0, -3000);
        b.b = V3(2000, 0, 3000);
        b.c = V3(2000, 300, 3000);
        a.material = b.material = 1;
        tris.push_back(a);
        tris.push_back(b);
        AddCgr("yard_all", tris, 200);
        AddModel("TestBuggy", VehicleWorld_Buggy(20.0f));
        AddModel("TestBuggyFlipped", VehicleWorld_Buggy(-20.0f));
        MdlModel pad;
        pad.materials = {"pad_white"};
        const uint8_t white[4] = {255, 255, 255, 255};
        MdlSubObject s;
        s.name = "pad";
        MdlPart p;
        p.material = 0;
        const float size[3] = {100, 10, 100}, at[3] = {0, 5, 0};
        Mdl_AddBox(&p, size, at, white);
        s.parts.push_back(p);
        pad.subObjects.push_back(s);
        AddModel("TestPad", pad);
        BeginWorld();
        ManagerOf({"yard"});
        savedDt = gUpdateTimeDelta;
        gUpdateTimeDelta = kDt;
        gb.gameTime = 0.0f;
        heroMatrix.SetIdentity();
        hero.pLocalToWorld = &heroMatrix;
        gb.pHero = &hero;
        input.Init(INPUT_PAD0);
    }
    void TearDown() override {
        maker.Clear();
        gb = GameGlobals();
        gUpdateTimeDelta = savedDt;
        CollisionWorld::TearDown();
    }

    VehicleDescriptor* BuggyType(const std::string& extra = "", const char* model = "TestBuggy") {
        return maker.Type<VehicleDescriptor, CountingVehicle>(std::string("Model = ") + model + "\n" + kBuggyKeys +
                                                             extra);
    }
    // Placed at (x, 0, z) facing yaw, loaded, resolved and reset (Idle,
    // switched off), reading the test's input.
    CountingVehicle* Buggy(VehicleDescriptor* type, float x = 0.0f, float z = 0.0f, float yaw = 0.0f) {
        char lines[128];
        snprintf(lines, sizeof lines, "pos = %g 0 %g\nrot = 0 %g 0\n", x, z, yaw);
        CountingVehicle* v = maker.Make<VehicleDescriptor, CountingVehicle>(type, lines);
        v->pInput = &input;
        return v;
    }
    SpeedPowerup* Pad(const std::string& lines = "") {
        GamePropDescriptor* d = maker.Type<GamePropDescriptor, SpeedPowerup>("Model = TestPad\n");
        return maker.Make<GamePropDescriptor, SpeedPowerup>(d, "pos = 0 0 0\n" + lines);
    }
    void Frames(QEProp* p, int n) {
        for (int i = 0; i < n; i++) {
            gb.gameTime += kDt;
            p->Update();
        }
    }

    PropMaker maker;
    IdRecorder hero;
    Matrix heroMatrix;
    PXInput input;
    float savedDt = 0.0f;
};
