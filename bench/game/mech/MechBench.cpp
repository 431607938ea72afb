// The boarded mech's frame: a plain mech walking on a 72 x 72 grid terrain
// (cells of 40 units, a gentle swell) in the Move state at full stick,
// ridden without a driver as in the two-player battle, with N (50, 200,
// 500) enemies listed within 5500 units for its nearby-prop store.
//
// BM_MechFrame/N: one iteration is the mech's Update and Draw;
// us_per_frame, collision queries per frame (rays, sweeps and sphere tests,
// counted through the linker's --wrap in CharacterBench.cpp) and the bytes
// the frames leave allocated once loaded (none).
//
// BM_MechCombatFrame/N: the same frame with a punch started (the target
// request over the stored props), its sphere query, and a force field of
// 30 wall sections round the mech updated and drawn, the mech the game's
// hero; the same counters.
//
// BM_UpgradedMechFrame: the upgraded mech standing in Other with liquid
// fire held (a blob stream), its rope updated, and its six drills orbiting
// among 32 active enemies within 1000, sent to attack every two seconds
// (out, home, regrown); one iteration is the mech's and the drills' Update
// and Draw and the emitter's Update; the same counters.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <memory>
#include <vector>

#include "bench/BenchBytes.h"
#include "bench/BenchDisc.h"
#include "bench/BenchTerrain.h"
#include "bench/game/BenchCollisionQueries.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/DiscFixture.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/System_GC.h"
#include "framework/PXProp.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterPlacement.h"
#include "game/flow/messages/MessagePropList.h"
#include "game/flow/services/GameGlobals.h"
#include "framework/PXPath.h"
#include "game/effects/particles/LiquidFX.h"
#include "game/enemies/base/EnemyMessages.h"
#include "game/mech/ExtremeRadizu.h"
#include "game/mech/OrbitingWeapon.h"
#include "game/mech/Radizu.h"
#include "game/mech/RadizuBay.h"

namespace {

constexpr int GRID = 72;
const float kCell = 40.0f;

typedef PXPropExCreationRow<RadizuDescriptor, Radizu> MechRow;

// An enemy the drills may pick: always active.
class ActiveEnemy : public QEProp {
public:
    void Message(QEMessage* m) override {
        if (m->id == AreYouActiveMsg::ID) {
            ((AreYouActiveMsg*)m)->bReply = 1;
        }
    }
};

struct Yard {
    BenchScene scene;
    QECollisionManager manager;
    CompiledIni ini;
    RadizuDescriptor* type = nullptr;
    Radizu* mech = nullptr;
    PXInput pad;
    float angle = 0.0f;
    QEPropDescriptor enemyType{}; // no name: Deinit frees only what the scene gave
    std::vector<std::unique_ptr<QEProp>> enemies;
    std::vector<std::unique_ptr<Matrix>> matrices;

    // spread: enemies within 5000 of the mech's walk, or 1000 round it.
    bool Start(int n, QEPropDescriptor* (*createType)() = MechRow::CreateDescriptor, float spread = 90.0f) {
        std::vector<SoupTri> tris;
        BenchTerrain_AddGrid(&tris, GRID, kCell);
        for (SoupTri& t : tris) {
            t.material = 3; // a plain floor (the grid's default is no valid floor for characters)
        }
        const bool bDisc = scene.Start({MakeFile("benchyard_all.cgr", CgrBytes(tris, 100.0f))});
        scene.StartCollision();
        if (!bDisc || !scene.AddManager(&manager, "benchyard")) {
            return false;
        }
        static f32 minAlpha = 0.3f;
        PXPropModuleInfo info = {512, &minAlpha, nullptr, 1, 1};
        PXProp_InitModule(&info);
        gUpdateTimeDelta = gb.savedFrameTime = 1.0f / 30.0f;
        gb.enemyList.Init("EnemyList", 50);
        enemyType.Init();
        enemyType.searchMask = PROP_Enemy;
        QEProp** link = &enemyType.pFirstInstance;
        for (int i = 0; i < n; i++) {
            enemies.push_back(std::make_unique<ActiveEnemy>());
            matrices.push_back(std::make_unique<Matrix>());
            QEProp* p = enemies.back().get();
            p->pDescriptor = &enemyType;
            p->Init();
            p->groupMask = 1;
            p->chunkIndex = -1;
            matrices.back()->SetIdentity();
            // Spread within 5000 of the mech's walk.
            const float x = (float)((i * 37) % 100 - 50) * spread, z = (float)((i * 61) % 100 - 50) * spread;
            matrices.back()->SetTranslation(QEVector(x, 0.0f, z));
            p->pLocalToWorld = matrices.back().get();
            *link = p;
            link = &p->pNextInstance;
        }
        gb.enemyList.Add(&enemyType);
        type = (RadizuDescriptor*)CharacterType_Load(&ini, createType, "[mech]\n");
        mech = createType == MechRow::CreateDescriptor ? (Radizu*)MechRow::CreateProp(type)
                                                      : (Radizu*)ExtremeRadizu_Create(type);
        CharacterPlacement_Load(mech, type, "pos = 0 200 0\n");
        pad.Init(INPUT_PAD0);
        pad.leftStickY = 1.0f;
        pad.leftStickMagnitude = 1.0f;
        mech->pOwnInput = &pad;
        mech->flags |= PROPFLAG_UPDATING | PROPFLAG_VISIBLE;
        mech->bBoarded = true;
        mech->SetState(Radizu::STATE_IDLE, true);
        return true;
    }
    void Frame() {
        // Walk a circle of about 400 round the middle: the stick turns 1.5
        // radians a second.
        angle += 0.05f;
        pad.leftStickX = sinf(angle);
        pad.leftStickY = cosf(angle);
        mech->Update();
        mech->Draw();
    }
    ~Yard() {
        if (mech) {
            mech->bBoarded = false;
            mech->Deinit();
            mech->~Radizu();
            ::operator delete((void*)mech);
        }
        if (type) {
            type->Deinit();
            delete type;
        }
        enemyType.pFirstInstance = nullptr;
        gb.enemyList.Deinit();
        for (auto& p : enemies) {
            p->Deinit();
        }
        enemyType.Deinit();
    }
};

// The timed loop and its two per-frame counters.
template <class F> void RunFrames(benchmark::State& state, F& frame) {
    const u64 queries = BenchCollision_Queries();
    for (auto _ : state) {
        frame();
    }
    state.counters["us_per_frame"] = benchmark::Counter((double)state.iterations() * 1e-6,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["queries_per_frame"] = (double)(BenchCollision_Queries() - queries) / (double)state.iterations();
}

void BM_MechFrame(benchmark::State& state) {
    Yard y;
    if (!y.Start((int)state.range(0))) {
        state.SkipWithError("the yard did not start");
        return;
    }
    for (int i = 0; i < 30; i++) {
        y.Frame(); // into its walk
    }
    const u64 queries = BenchCollision_Queries();
    for (auto _ : state) {
        y.Frame();
    }
    state.counters["us_per_frame"] = benchmark::Counter((double)state.iterations() * 1e-6,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["queries_per_frame"] = (double)(BenchCollision_Queries() - queries) / (double)state.iterations();
    state.counters["stored_props"] = (double)y.mech->nearby.GetCount();
    state.counters["state"] = (double)y.mech->GetState();
    Bench_CountFrameBytes(state, 100, [&y]() { y.Frame(); });
}
BENCHMARK(BM_MechFrame)->Arg(50)->Arg(200)->Arg(500);

// A ring of 31 points (30 sections) of radius 700 round the yard's middle.
struct Wall {
    CompiledIni ini;
    PXPathSegment path;
    QEPropDescriptor* type = nullptr;
    RadizuForceField* field = nullptr;

    void Start() {
        std::string text = "type = 20\nwaypoints {\n";
        char line[96];
        for (int i = 0; i <= RadizuForceField::MAX_SECTIONS; i++) {
            const float a = 6.2831853f * (float)i / (float)RadizuForceField::MAX_SECTIONS;
            snprintf(line, sizeof(line), " waypoint = %g 0 %g\n", 700.0f * sinf(a), 700.0f * cosf(a));
            text += line;
        }
        text += "}\n";
        ini.Load(text);
        PXPathManager::Init(RadizuForceField::PATH_TYPE + 1);
        path.Init();
        for (QEIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l)) {
            path.LoadLine(l, "waypoints");
        }
        path.LoadDone();
        PXPathManager::AddPath(&path);
        type = RadizuForceFieldDescriptor_Create();
        type->Init();
        field = (RadizuForceField*)RadizuForceField_Create(type);
        field->pDescriptor = type;
        field->Init();
        field->LoadDone();
        field->flags |= PROPFLAG_UPDATING | PROPFLAG_VISIBLE;
    }
    ~Wall() {
        if (field) {
            field->Deinit();
            delete field;
        }
        if (type) {
            type->Deinit();
            delete type;
        }
        PXPathManager::RemovePath(&path);
        path.Deinit();
        PXPathManager::Deinit();
    }
};

void BM_MechCombatFrame(benchmark::State& state) {
    Yard y;
    if (!y.Start((int)state.range(0))) {
        state.SkipWithError("the yard did not start");
        return;
    }
    Wall wall;
    wall.Start();
    BaseHeroInterface* savedHero = gb.pHeroInterface;
    gb.pHeroInterface = y.mech->GetHeroInterface();
    auto frame = [&y, &wall]() {
        y.Frame();
        y.mech->bPunching = false;
        y.mech->StartPunch(false);
        y.mech->PunchSphereCollideCheck(y.mech->GetPos() + QEVector(0.0f, 100.0f, -100.0f), 85.0f, 0);
        wall.field->Update();
        wall.field->Draw();
    };
    for (int i = 0; i < 30; i++) {
        frame();
    }
    RunFrames(state, frame);
    state.counters["sections"] = (double)wall.field->sectionCount;
    Bench_CountFrameBytes(state, 100, frame);
    gb.pHeroInterface = savedHero;
}
BENCHMARK(BM_MechCombatFrame)->Arg(50)->Arg(200)->Arg(500);

void BM_UpgradedMechFrame(benchmark::State& state) {
    Yard y;
    if (!y.Start(32, ExtremeRadizuDescriptor_Create, 20.0f)) {
        state.SkipWithError("the yard did not start");
        return;
    }
    ExtremeRadizu* mech = (ExtremeRadizu*)y.mech;
    CompiledIni drillIni("[OrbiDrill]\n");
    OrbitingWeaponDescriptor drillType;
    drillType.Init();
    drillType.ParseGMSection(&drillIni.ini, drillIni->GetFirstLine());
    OrbitingWeapon drills;
    drills.pDescriptor = &drillType;
    drills.Init();
    drills.pLocalToWorld = mech->pLocalToWorld;
    LiquidFXDescriptor liquidType;
    liquidType.Init();
    liquidType.LoadDone();
    LiquidFX liquid;
    liquid.pDescriptor = &liquidType;
    liquid.Init();
    liquid.LoadDone();
    liquid.pLocalToWorld = mech->pLocalToWorld;
    mech->orbitingWeapon = &drills;
    mech->liquidFire = &liquid;
    drills.SimpleMessage(OrbitingWeapon::MSG_FUNCTION_ON);
    y.pad.leftStickY = 0.0f;
    y.pad.leftStickMagnitude = 0.0f;
    mech->currentWeapon = ExtremeRadizu::WEAPON_LIQUID_FIRE;
    int n = 0;
    auto frame = [&]() {
        y.pad.prevControls[ZU_THROW] = y.pad.controls[ZU_THROW];
        y.pad.controls[ZU_THROW] = 1.0f;
        y.pad.leftStickX = 0.5f;
        mech->Update();
        mech->Draw();
        if (++n % 60 == 0) {
            drills.SimpleMessage(OrbitingWeapon::MSG_FUNCTION_ON);
        }
        drills.Update();
        drills.Draw();
        liquid.Update();
    };
    for (int i = 0; i < 30; i++) {
        frame();
    }
    RunFrames(state, frame);
    state.counters["living_drills"] = (double)drills.LivingDrills();
    state.counters["blobs"] = (double)liquid.BlobCount();
    state.counters["state"] = (double)mech->GetState();
    Bench_CountFrameBytes(state, 100, frame);
    mech->orbitingWeapon = nullptr;
    mech->liquidFire = nullptr;
    liquid.Deinit();
    liquidType.Deinit();
    drills.Deinit();
    drillType.Deinit();
}
BENCHMARK(BM_UpgradedMechFrame);

} // namespace
