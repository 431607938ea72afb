// The two-player mech arena: two shadow mechs, ridden without drivers as
// in the battle, 1000 apart on a 72 x 72 grid terrain, each firing its
// shadow laser at full charge at a mirror between them (a sphere whose
// surface reflects), so every frame casts the direct and the reflected ray
// of both beams, punches the mirror and sparks. Each mech is drawn in two
// views (the split screen draws the scene once per player).
//
// BM_MechArenaFrame: one iteration is both mechs' Update and their Draw in
// both views; us_per_frame, beam rays per frame (both mechs) and the bytes
// the frames leave allocated once running (none).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/BenchBytes.h"
#include "bench/BenchDisc.h"
#include "bench/BenchTerrain.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/DiscFixture.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/System_GC.h"
#include "framework/PXProp.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterPlacement.h"
#include "game/flow/services/GameGlobals.h"
#include "game/mech/shadow/ShadowRadizu.h"

namespace {

constexpr int GRID = 72;
const float kCell = 40.0f;
constexpr u32 kMirror = 0x10000; // the reflecting surface flag

typedef PXPropExCreationRow<ShadowRadizuDescriptor, ShadowRadizu> ShadowRow;

class MirrorProp : public QEProp {
public:
    void Message(QEMessage*) override { hits++; }
    int hits = 0;
};

struct ArenaScene {
    BenchScene scene;
    QECollisionManager manager;
    CompiledIni ini;
    ShadowRadizuDescriptor* type = nullptr;
    ShadowRadizu* mechs[2] = {};
    PXInput pads[2];
    MirrorProp mirror;
    QECollisionInfo mirrorInfo;
    QEVector3 mirrorPos = QEVector(0.0f, 60.0f, 0.0f); // at the beams' height: no rig lifts the muzzle

    bool Start() {
        std::vector<SoupTri> tris;
        BenchTerrain_AddGrid(&tris, GRID, kCell);
        for (SoupTri& t : tris) {
            t.material = 3; // a plain floor
        }
        const bool bDisc = scene.Start({MakeFile("bencharena_all.cgr", CgrBytes(tris, 100.0f))});
        scene.StartCollision();
        if (!bDisc || !scene.AddManager(&manager, "bencharena")) {
            return false;
        }
        static f32 minAlpha = 0.3f;
        PXPropModuleInfo info = {512, &minAlpha, nullptr, 1, 1};
        PXProp_InitModule(&info);
        gUpdateTimeDelta = gb.savedFrameTime = 1.0f / 30.0f;
        mirror.pDescriptor = nullptr;
        mirror.Init();
        mirrorInfo.prop = &mirror;
        manager.AddSphere(&mirrorPos, 150.0f, 0.0f, QEVector(1, 1, 1, 1), QECOLLISION_MODE_DYNAMIC, &mirrorInfo,
                          kMirror);
        type = (ShadowRadizuDescriptor*)CharacterType_Load(&ini, ShadowRow::CreateDescriptor, "[smech]\n");
        const char* places[2] = {"pos = -500 200 0\nrot = 0 90 0\n", "pos = 500 200 0\nrot = 0 -90 0\n"};
        for (int i = 0; i < 2; i++) {
            mechs[i] = (ShadowRadizu*)ShadowRow::CreateProp(type);
            CharacterPlacement_Load(mechs[i], type, places[i]);
            pads[i].Init(i == 0 ? INPUT_PAD0 : INPUT_PAD1);
            mechs[i]->pOwnInput = &pads[i];
            mechs[i]->flags |= PROPFLAG_UPDATING | PROPFLAG_VISIBLE;
            mechs[i]->bBoarded = true;
            mechs[i]->SetState(Radizu::STATE_IDLE, true);
            mechs[i]->currentWeapon = ShadowRadizu::WEAPON_SHADOW_LASER;
            // Face the mirror: the beam runs along the mech's yaw.
            mechs[i]->movement.rotation.y = i == 0 ? 1.5707964f : -1.5707964f;
        }
        return true;
    }
    // The blast kept going at full charge; the beam on without its
    // animation event.
    void Frame() {
        for (ShadowRadizu* m : mechs) {
            m->power = 1.0f;
            m->collision.floor.count = m->collision.floor.count > 0 ? m->collision.floor.count : 1;
            if (!m->bBlasting) {
                m->StartShootBlast();
            }
            m->bBeamOn = true;
            m->armPitch = -0.12f; // a little up, over the terrain's swell
            m->Update();
        }
        for (int view = 0; view < 2; view++) {
            for (ShadowRadizu* m : mechs) {
                m->Draw();
            }
        }
    }
    ~ArenaScene() {
        for (ShadowRadizu* m : mechs) {
            if (m) {
                m->bBoarded = false;
                m->Deinit();
                m->~ShadowRadizu();
                ::operator delete((void*)m);
            }
        }
        if (type) {
            type->Deinit();
            delete type;
        }
    }
};

void BM_MechArenaFrame(benchmark::State& state) {
    ArenaScene a;
    if (!a.Start()) {
        state.SkipWithError("the arena did not start");
        return;
    }
    for (int i = 0; i < 30; i++) {
        a.Frame();
    }
    const int rays = ShadowRadizu::rayCount;
    for (auto _ : state) {
        a.Frame();
    }
    state.counters["us_per_frame"] = benchmark::Counter((double)state.iterations() * 1e-6,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["rays_per_frame"] = (double)(ShadowRadizu::rayCount - rays) / (double)state.iterations();
    state.counters["mirror_hits"] = (double)a.mirror.hits;
    Bench_CountFrameBytes(state, 100, [&a]() { a.Frame(); });
}
BENCHMARK(BM_MechArenaFrame);

} // namespace
