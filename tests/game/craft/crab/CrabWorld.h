// A beach for the crab tests: dry sand at y = 0 for x below 4000 (a patch
// of slow sand, floor flag 0x40, at x below -6000), a wall facing +z at
// z = -3000, a trough along x at x 1000..3000 and z 12000..14000 (beyond the sand), and a sea
// whose surface is at y = 0 over x 4000..20000 and z -8000..8000, its bed
// 2000 below, but for a ramp at z 6000..10000 that runs from the shore
// down to 400 deep at x 8000.
// The crab type stands on a script of the 18 clips (short ones, so that a
// state waiting for a clip goes on within a few frames) and a body model
// with the seat point and a "c_collide" box. The hero is a recording prop
// that accepts a ride and, as the hero's vehicle state does, sends 267
// back when let off; the camera records its messages and takes 1141 and
// 1142 to heart. 60 Hz from game time 0; everything made is taken down
// with the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/collision/CollisionWorld.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PropFlags.h"
#include "framework/input/PXInput.h"
#include "framework/support/PondDouble.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/craft/crab/CrabMersible.h"
#include "game/flow/ScreenMask.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/PropMaker.h"
#include "game/props/pickups/CollectableSpawner.h"
#include "tools/mdl/MdlWriter.h"

namespace crabworld {

inline QEVector3 V3(float x, float y, float z) { return QEVector(x, y, z); }

inline constexpr const char* kClips[] = {
    "idle",     "walk",     "jumpEntry", "jumpLoop", "jumpExit", "MeleeEntry_L", "MeleeExit_L", "MeleeEntry_R",
    "MeleeExit_R", "Ranged_L", "Ranged_R", "HatchDown", "HatchDownIdle", "HatchUp", "HatchUpIdle", "Respawn",
    "UnderWaterJump", "SwimClaw"};

inline std::string CrabScript() {
    std::string s = "mesh TestCrab\nskeleton none\n";
    int frame = 0;
    for (const char* clip : kClips) {
        const bool bLoop = std::string(clip) == "idle" || std::string(clip) == "walk" ||
                           std::string(clip) == "jumpLoop" || std::string(clip).find("Idle") != std::string::npos;
        s += std::string("anim ") + clip + "\n" + std::to_string(frame) + "-" + std::to_string(frame + 6) + "\n";
        if (bLoop) {
            s += "cycle loop\n";
        }
        frame += 6;
    }
    return s;
}

inline MdlModel CrabModel() {
    MdlModel m;
    m.materials = {"crab_red"};
    const uint8_t red[4] = {200, 80, 60, 255};
    const struct {
        const char* name;
        float size[3], at[3];
    } boxes[] = {{"body", {160, 80, 200}, {0, 60, 0}}, {"c_collide", {200, 120, 200}, {0, 60, 0}}};
    for (const auto& q : boxes) {
        MdlSubObject s;
        s.name = q.name;
        MdlPart p;
        p.material = 0;
        Mdl_AddBox(&p, q.size, q.at, red);
        s.parts.push_back(p);
        m.subObjects.push_back(s);
    }
    MdlRefPoint seat;
    seat.name = "r_v003_Zu";
    seat.origin[1] = 120.0f;
    m.refPoints.push_back(seat);
    return m;
}

// Every message id in arrival order; a ride offer is taken while bAccept.
class HeroRecorder : public QEProp {
public:
    HeroRecorder() : QEProp() {
        matrix.SetIdentity();
        pLocalToWorld = &matrix;
    }
    void Message(QEMessage* m) override {
        ids.push_back(m->id);
        if (m->id == OnVehicleMsg::kId) {
            OnVehicleMsg* board = static_cast<OnVehicleMsg*>(m);
            board->bAccepted = bAccept;
            kind = board->kind;
            if (bAccept) {
                pVehicle = board->pVehicle;
            }
        } else if (m->id == UpdatedVehicleDataMsg::kId) {
            UpdatedVehicleDataMsg* data = static_cast<UpdatedVehicleDataMsg*>(m);
            last = *data;
            seat = *data->pSeat->Translation3();
        } else if (m->id == MSG_OFF_VEHICLE && pVehicle) {
            // The vehicle state's end gives the vehicle "FunctionOff".
            QEProp* v = pVehicle;
            pVehicle = nullptr;
            v->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
        }
    }
    int Count(int id) const {
        int n = 0;
        for (int i : ids) {
            n += i == id;
        }
        return n;
    }

    Matrix matrix;
    std::vector<int> ids;
    bool bAccept = true;
    int kind = 0;
    QEProp* pVehicle = nullptr;
    UpdatedVehicleDataMsg last;
    QEVector3 seat = {};
};

class CameraRecorder : public GameCameraBase {
public:
    CameraRecorder() : GameCameraBase() {
        // Looking along -Z: the camera's z row is its direction.
        cameraMatrix.SetIdentity();
        cameraMatrix.SetZAxis(QEVector(0.0f, 0.0f, -1.0f));
        cameraMatrix.SetXAxis(QEVector(-1.0f, 0.0f, 0.0f));
    }
    void UpdateCamera() override {}
    void Use() override {}
    float GetFieldOfView() override { return 1.0f; }
    bool IsUnderwater() override { return bUnderwater; }
    void Message(QEMessage* m) override {
        ids.push_back(m->id);
        if (m->id == MSG_GC2_SNAP_UNDER_WATER) {
            bUnderwater = true;
        } else if (m->id == MSG_GC2_SNAP_ABOVE_WATER) {
            bUnderwater = false;
        } else if (m->id == MSG_GC2_SET_FIELD_OF_VIEW) {
            fov.push_back(static_cast<PXDataMessage<float, MSG_GC2_SET_FIELD_OF_VIEW>*>(m)->value);
        }
    }
    int Count(int id) const {
        int n = 0;
        for (int i : ids) {
            n += i == id;
        }
        return n;
    }
    std::vector<int> ids;
    std::vector<float> fov;
    bool bUnderwater = false;
};

// Holds whatever state it is given.
class MaskDouble : public ScreenMask {
public:
    void SetState(int s, bool) override {
        state = s;
        log.push_back(s);
    }
    int GetState() override { return state; }
    int state = 0;
    std::vector<int> log;
};

class CrabWorld : public CollisionWorld {
protected:
    static constexpr float kDt = 1.0f / 60.0f;
    static constexpr const char* kCrabKeys = "BadFile = TestCrab\nZuAnimFileName = TestRider\n";
    static constexpr float kSeaStart = 4000.0f;
    static constexpr float kSeaBed = -2000.0f;

    void SetUp() override {
        const int sand = 3, slow = 6;
        std::vector<SoupTri> tris;
        FloorTris(&tris, -6000.0f, -10000.0f, kSeaStart, 10000.0f, 0.0f, nullptr, sand);
        FloorTris(&tris, -10000.0f, -10000.0f, -6000.0f, 10000.0f, 0.0f, nullptr, slow);
        FloorTris(&tris, kSeaStart, -10000.0f, 20000.0f, 6000.0f, kSeaBed, nullptr, sand);
        // The ramp: from the shore down to 400 deep over 4000, then flat.
        AddQuad(&tris, V3(kSeaStart, 0, 6000), V3(8000, -400, 6000), V3(8000, -400, 10000), V3(kSeaStart, 0, 10000),
                sand);
        FloorTris(&tris, 8000.0f, 6000.0f, 20000.0f, 10000.0f, -400.0f, nullptr, sand);
        // The wall facing +z.
        AddQuad(&tris, V3(-3000, 0, -3000), V3(-3000, 2000, -3000), V3(3000, 2000, -3000), V3(3000, 0, -3000), sand);
        // The trough, past the sand: two slopes of 45 degrees meeting along
        // y = -1000, z = 13000.
        AddQuad(&tris, V3(1000, 0, 12000), V3(3000, 0, 12000), V3(3000, -1000, 13000), V3(1000, -1000, 13000), sand);
        AddQuad(&tris, V3(1000, -1000, 13000), V3(3000, -1000, 13000), V3(3000, 0, 14000), V3(1000, 0, 14000), sand);
        AddCgr("beach_all", tris, 2000);
        AddModel("TestCrab", CrabModel());
        AddFile("TestCrab.bad.bni", CompileIniText(CrabScript()));
        AddFile("TestRider.bad.bni",
                CompileIniText("mesh TestCrab\nskeleton none\nanim Idle\n0-1\ncycle loop\nanim Slow\n0-1\n"));
        BeginWorld();
        ManagerOf({"beach"});
        QEAnimScript_InitModule();
        savedDt = gUpdateTimeDelta;
        gUpdateTimeDelta = kDt;
        gb.savedFrameTime = kDt;
        gb.gameTime = 0.0f;
        input.Init(INPUT_PAD0);
        gb.inputs.pGlobalInput = &input;
        gb.pHero = &hero;
        gb.pCamera = &camera;
        gb.pScreenMask = &mask;
        spawner.pDescriptor = nullptr;
        spawner.Init();
        gb.pSpawners[0] = &spawner;
        CrabMersibleDescriptor::pCurrentActive = nullptr;
    }
    void TearDown() override {
        maker.Clear();
        sea.reset();
        spawner.Deinit();
        gb = GameGlobals();
        CrabMersibleDescriptor::pCurrentActive = nullptr;
        gUpdateTimeDelta = savedDt;
        CollisionWorld::TearDown();
        EXPECT_TRUE(QEAnimScript::templates.IsEmpty()) << "every script released";
        QEAnimScript::templates.Deinit();
    }

    // Two triangles of the quad a b c d (counter-clockwise seen from the
    // side the normal points to).
    static void AddQuad(std::vector<SoupTri>* out, const QEVector3& a, const QEVector3& b, const QEVector3& c,
                        const QEVector3& d, int material) {
        SoupTri t1, t2;
        t1.a = a;
        t1.b = b;
        t1.c = c;
        t2.a = a;
        t2.b = c;
        t2.c = d;
        t1.material = t2.material = material;
        out->push_back(t1);
        out->push_back(t2);
    }

    // The sea over x 4000..20000: a cube whose top is at y = 0.
    void Sea() {
        sea = std::make_unique<Pond>(V3(12000.0f, -8000.0f, 0.0f), 16000.0f);
        surface = PXWaterVolume::GetWaterSurface(V3(12000.0f, -100.0f, 0.0f));
    }

    CrabMersibleDescriptor* CrabType(const std::string& extra = "") {
        return maker.Type<CrabMersibleDescriptor, CrabMersible>(std::string(kCrabKeys) + extra);
    }
    // Placed standing at (x, y, z), loaded, resolved and reset.
    CrabMersible* Crab(CrabMersibleDescriptor* type, float x = 0.0f, float y = 0.0f, float z = 0.0f,
                       bool bStart = true) {
        char lines[160];
        snprintf(lines, sizeof lines, "pos = %g %g %g\nbStartEnabled = %s\n", x, y, z, bStart ? "true" : "false");
        CrabMersible* c = maker.Load<CrabMersibleDescriptor, CrabMersible>(type, lines);
        // As a chunk links its instances.
        c->pNextInstance = type->pFirstInstance;
        type->pFirstInstance = c;
        c->Resolve();
        c->Reset();
        return c;
    }
    // Boarded through 268 and one frame.
    CrabMersible* Ridden(float x = 0.0f, float y = 0.0f, float z = 0.0f) {
        CrabMersible* c = Crab(CrabType(), x, y, z);
        c->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
        Frames(c, 1);
        EXPECT_TRUE(c->IsActive());
        return c;
    }
    // Each frame the input's last values become its previous ones.
    void Frames(CrabMersible* c, int n) {
        for (int i = 0; i < n; i++) {
            gb.gameTime += kDt;
            c->Update();
            for (int k = 0; k < PXINPUT_CONTROLS; k++) {
                input.prevControls[k] = input.controls[k];
            }
        }
    }
    void Press(int control) {
        input.prevControls[control] = 0.0f;
        input.controls[control] = 1.0f;
    }
    void Release(int control) { input.controls[control] = 0.0f; }

    PropMaker maker;
    PXInput input;
    HeroRecorder hero;
    CameraRecorder camera;
    MaskDouble mask;
    CollectableSpawner spawner;
    std::unique_ptr<Pond> sea;
    float surface = 0.0f;
    float savedDt = 0.0f;
};

} // namespace crabworld
