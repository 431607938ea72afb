// 32 ground enemies of one type (a fist pattern, a ranged clip name, two
// taunts) on a 64 x 64 grid terrain, all in their Attack super state
// against one hero target that circles among them: each frame the type
// ticks its time-share counter, the target refreshes its attack-manager
// entry and every enemy runs its update (the offer, the attack sub-state
// with its choice, chase, strike or idle, movement and the time-shared
// sight). Reports us per enemy per frame and sight rays per frame (about
// 32 / 5). The bench has no animation scripts, so the "Attack" event never
// fires and the reach test is not part of the figure.
//
// The same fight with 32 drop-ship troopers (the chase, wind-up, melee or
// backing off, the difficulty roll when the target is lost) reports us per
// trooper per frame; a further figure times a thrown boomerang's message
// (8) to all 32 standing guard, each with a shield rock to take cover
// behind.
//
// The future levels' species fight the same way, 8 of a kind around the
// hero: rock-throwing lizards (their throw decisions, chase and punches;
// without a model their six extra spheres have no points to refresh),
// robot crabs (chase, pinch, roam) and skinks (chase, swing, the pause
// after it); each reports us per enemy per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "BenchDisc.h"
#include "bench/BenchTerrain.h"
#include "engine/collision/CgrSoup.h"
#include "engine/core/DiscFixture.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/System_GC.h"
#include "framework/PXProp.h"
#include "framework/PropFlags.h"
#include "game/enemies/base/Enemies.h"
#include "game/enemies/troopers/FutureFrill.h"
#include "game/enemies/land/LandEnemy.h"
#include "game/enemies/future/FutureRedaDariru.h"
#include "game/enemies/future/FutureSkink.h"
#include "game/enemies/future/RoboCrab.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"

namespace {

constexpr int GRID = 64, ENEMIES = 32;
const float kCell = 20.0f;

const char* const kGruntType =
    "[grunt]\nalertRange = 2000\nremainAlertRange = 2000\nTimeShareFrequency = 5\n"
    "bUseCharOffsetCentre = true\nbaseRangedAnim = ranged\ntaunt02Anim = t2\ntaunt03Anim = t3\n"
    "attackPatternMelee {\n refNode = r_fist\n moveAttack_Distance = 60\n moveAttack_FrameStart = 4\n"
    " moveAttack_FrameEnd = 10\n}\n";
const char* const kSpeciesType = "[species]\nalertRange = 2000\nremainAlertRange = 2000\nTimeShareFrequency = 5\n"
                                 "bUseCharOffsetCentre = true\nstartMeleeRange = 200\n";
const char* const kTrooperType = "[trooper]\nalertRange = 2000\nremainAlertRange = 2000\nTimeShareFrequency = 5\n"
                                 "bUseCharOffsetCentre = true\nmeleeLeftRefPt = l_hand\nmeleeRightRefPt = r_hand\n";

QEVector3 V(float x, float y, float z) { return QEVector(x, y, z); }

class Hero : public QEProp {
public:
    Hero() {
        pDescriptor = nullptr;
        pModel = nullptr;
        flags = 0;
        id = 0;
        chunkIndex = -1;
        groupMask = 0;
    }
};

template <class D, class E> struct Fight {
    typedef PXPropExCreationRow<D, E> Row;
    BenchScene scene;
    QECollisionManager manager;
    CompiledIni ini;
    D* type = nullptr;
    E* enemies[ENEMIES] = {};
    int count = ENEMIES;
    Hero hero;
    Matrix heroMatrix;

    bool Start(const char* typeLines, int n = ENEMIES) {
        count = n;
        std::vector<SoupTri> tris;
        BenchTerrain_AddGrid(&tris, GRID, kCell);
        const bool bDisc = scene.Start({MakeFile("benchfight_all.cgr", CgrBytes(tris, 100.0f))});
        scene.StartCollision();
        if (!scene.AddManager(&manager, "benchfight") || !bDisc) {
            return false;
        }
        static f32 minAlpha = 0.3f;
        PXPropModuleInfo info = {512, &minAlpha, nullptr, 1, 1};
        PXProp_InitModule(&info);
        Enemies_Install();
        gAttackManager.Init();
        gUpdateTimeDelta = 1.0f / 30.0f;
        heroMatrix.SetIdentity();
        hero.pLocalToWorld = &heroMatrix;
        gAttackManager.AddAttackObject(&hero, 2, ATTACK_AREA_POINT, nullptr, 0);
        ini.Load(typeLines);
        type = (D*)Row::CreateDescriptor();
        type->Init();
        type->ParseGMSection(&ini.ini, ini.ini.GetFirstLine());
        type->CreateGeometry();
        type->LoadDone();
        type->Resolve();
        for (int i = 0; i < count; i++) {
            E* e = (E*)Row::CreateProp(type);
            e->pDescriptor = type;
            e->Init();
            const float x = -420.0f + 120.0f * (float)(i % 8), z = -240.0f + 120.0f * (float)(i / 8);
            e->SetStartPosAndRot(V(x, BenchTerrain_Height(x, z) + 5.0f, z), V(0, 0.3f * (float)i, 0));
            e->CreateGeometry();
            e->LoadDone();
            e->Resolve();
            e->OnPropSwapIn();
            e->Reset();
            e->flags |= PROPFLAG_UPDATING | PROPFLAG_VISIBLE;
            enemies[i] = e;
        }
        Frame(0);
        for (int i = 0; i < count; i++) {
            enemies[i]->SetState(Enemy::STATE_ATTACK, true);
        }
        return true;
    }
    void Stop() {
        for (E*& e : enemies) {
            if (e) {
                e->Deinit();
                e->~E();
                ::operator delete((void*)e);
                e = nullptr;
            }
        }
        if (type) {
            type->Deinit();
            delete type;
            type = nullptr;
        }
        gAttackManager.Init();
    }
    // One frame; returns the sight rays it cast.
    int Frame(int frame) {
        const float a = 0.01f * (float)frame;
        const QEVector3 at = V(300.0f * std::sin(a), 0.0f, 200.0f * std::cos(2.0f * a));
        heroMatrix.SetTranslation(V(at.x, BenchTerrain_Height(at.x, at.z), at.z));
        gAttackManager.UpdateAttackInfo(&hero, *heroMatrix.Translation3(), 40.0f, false, V(1, 0, 0), nullptr, true,
                                        false, false, true, true);
        type->Update();
        int rays = 0;
        for (int i = 0; i < count; i++) {
            E* e = enemies[i];
            rays += type->IsTimeShareTurn(e->timeShareSlot) ? 1 : 0;
            e->bDrawn = true;
            e->Update();
        }
        return rays;
    }
};

typedef Fight<LandEnemyDescriptor, LandEnemy> LandFight;
typedef Fight<FutureFrillDescriptor, FutureFrill> TrooperFight;

// 8 of a future species in the fight; us per enemy per frame.
template <class D, class E> void SpeciesFight(benchmark::State& state) {
    const int kSpecies = 8;
    Fight<D, E> fight;
    if (!fight.Start(kSpeciesType, kSpecies)) {
        state.SkipWithError("no world");
        fight.Stop();
        return;
    }
    int frame = 1;
    for (auto _ : state) {
        fight.Frame(frame++);
    }
    state.counters["us/enemy/frame"] = benchmark::Counter((double)kSpecies * (double)state.iterations() * 1e-6,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    fight.Stop();
}
void BM_LizardFight(benchmark::State& state) { SpeciesFight<FutureRedaDariruDescriptor, FutureRedaDariru>(state); }
void BM_RoboCrabFight(benchmark::State& state) { SpeciesFight<RoboCrabDescriptor, RoboCrab>(state); }
void BM_SkinkFight(benchmark::State& state) { SpeciesFight<FutureSkinkDescriptor, FutureSkink>(state); }
BENCHMARK(BM_LizardFight)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoboCrabFight)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SkinkFight)->Unit(benchmark::kMicrosecond);

void BM_LandEnemyFight(benchmark::State& state) {
    LandFight fight;
    if (!fight.Start(kGruntType)) {
        state.SkipWithError("no world");
        fight.Stop();
        return;
    }
    int frame = 1;
    long rays = 0;
    for (auto _ : state) {
        rays += fight.Frame(frame++);
    }
    state.counters["us/enemy/frame"] = benchmark::Counter((double)ENEMIES * (double)state.iterations() * 1e-6,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["rays/frame"] = (double)rays / (double)state.iterations();
    fight.Stop();
}
BENCHMARK(BM_LandEnemyFight)->Unit(benchmark::kMicrosecond);

void BM_TrooperFight(benchmark::State& state) {
    TrooperFight fight;
    if (!fight.Start(kTrooperType)) {
        state.SkipWithError("no world");
        fight.Stop();
        return;
    }
    int frame = 1;
    for (auto _ : state) {
        fight.Frame(frame++);
    }
    state.counters["us/trooper/frame"] = benchmark::Counter((double)ENEMIES * (double)state.iterations() * 1e-6,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    fight.Stop();
}
BENCHMARK(BM_TrooperFight)->Unit(benchmark::kMicrosecond);

// Each trooper takes cover four times in five (its route worked out), the
// rest stay; they stand guard again between broadcasts, untimed.
void BM_TrooperBoomerangThrown(benchmark::State& state) {
    TrooperFight fight;
    if (!fight.Start(kTrooperType)) {
        state.SkipWithError("no world");
        fight.Stop();
        return;
    }
    Hero rock;
    Matrix rockMatrix;
    rockMatrix.SetIdentity();
    rockMatrix.SetTranslation(V(0, BenchTerrain_Height(0, 0), 0));
    rock.pLocalToWorld = &rockMatrix;
    for (FutureFrill* e : fight.enemies) {
        e->pShield = &rock;
    }
    BoomerangThrownMsg thrown(&fight.hero);
    long covered = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (FutureFrill* e : fight.enemies) {
            e->SetState(Enemy::STATE_IDLE, true);
        }
        state.ResumeTiming();
        for (FutureFrill* e : fight.enemies) {
            e->Message(&thrown);
        }
        state.PauseTiming();
        for (FutureFrill* e : fight.enemies) {
            covered += e->GetState() == Enemy::STATE_OTHER ? 1 : 0;
        }
        state.ResumeTiming();
    }
    state.counters["covered/broadcast"] = (double)covered / (double)state.iterations();
    fight.Stop();
}
BENCHMARK(BM_TrooperBoomerangThrown)->Unit(benchmark::kMicrosecond);

} // namespace
