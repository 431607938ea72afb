// 50 flame traps of four nozzles and 20 flaming propellers (model-less,
// each on a matrix of its own, so that the traps' own logic is what is
// timed; no particle system, so nothing is drawn or emitted) on a ring
// around the hero's attack target: each frame every trap's update, as a
// chunk runs them, with the two attack-target queries of a flame trap and
// the one of a propeller. BM_TrapFrame reports microseconds per frame;
// BM_TrapAttackQueries times the same frame's queries alone (the attack
// manager's share), reported as microseconds per frame too.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/files/IniFixture.h"
#include "bench/game/BenchStandProp.h"
#include "engine/core/System_GC.h"
#include "game/enemies/traps/FlameTrap.h"
#include "game/enemies/traps/MovingTraps.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/services/GameGlobals.h"

namespace {

constexpr int kFlames = 50, kPropellers = 20;

template <class D, class P> struct Made {
    D* type = nullptr;
    std::vector<P*> props;
    std::vector<std::unique_ptr<Matrix>> matrices;
    void Type(const std::string& lines) {
        CompiledIni ini;
        ini.Load("[t]\n" + lines);
        type = (D*)PXPropExCreationRow<D, P>::CreateDescriptor();
        type->Init();
        type->ParseGMSection(&ini.ini, ini->GetFirstLine());
        type->CreateGeometry();
        type->LoadDone();
    }
    void Place(const std::string& lines, const QEVector3& at) {
        CompiledIni ini;
        ini.Load("[p] {\n" + lines + "}\n");
        P* p = (P*)PXPropExCreationRow<D, P>::CreateProp(type);
        p->pDescriptor = type;
        p->Init();
        for (QEIniLine* l = ini->GetSubLine(ini->GetFirstLine()); l; l = ini->GetNextLine(l)) {
            p->LoadLine(l);
        }
        p->CreateGeometry();
        p->LoadDone();
        matrices.push_back(std::make_unique<Matrix>());
        matrices.back()->SetIdentity();
        matrices.back()->SetTranslation(at);
        p->pLocalToWorld = matrices.back().get();
        p->Resolve();
        p->Reset();
        props.push_back(p);
    }
    void Clear() {
        for (P* p : props) {
            p->Deinit();
            p->~P();
            ::operator delete((void*)p);
        }
        props.clear();
        type->Deinit();
        delete type;
    }
};

// The hero's prop as the attack target: it receives the burns and hurts.
class TargetProp : public BenchStandProp {
public:
    void Message(QEMessage*) override { hits++; }
    int hits = 0;
};
class Target : public HeroDouble {
public:
    QEProp* GetProp() override { return &target; }
    TargetProp target;
};

struct Room {
    Made<FlameTrapDescriptor, FlameTrap> flames;
    Made<GamePropDescriptor, FlamingPropeller> propellers;
    Target hero;
    AttackManager manager;
    float savedDt = 0.0f;

    void Start() {
        savedDt = gUpdateTimeDelta;
        gUpdateTimeDelta = 1.0f / 60.0f;
        gb.gameTime = 0.0f;
        gb.SetHero(&hero);
        manager.Init();
        gb.pAttackManager = &manager;
        manager.AddAttackObject(&hero.target, ATTACK_PRIORITY_DEFAULT, ATTACK_AREA_POINT, nullptr, 0);
        flames.Type("FlameRefPoints = 4\n");
        propellers.Type("");
        for (int i = 0; i < kFlames; i++) {
            const float a = 6.2831853f * (float)i / kFlames;
            flames.Place("onTime = 3\noffTime = 1\ndelay = 0.25\n",
                         QEVector(600.0f * std::cos(a), 0.0f, 600.0f * std::sin(a)));
        }
        for (int i = 0; i < kPropellers; i++) {
            const float a = 6.2831853f * ((float)i + 0.5f) / kPropellers;
            propellers.Place("fastSpeedTime = 1\ntimeBetweenFastSpins = 2\n",
                             QEVector(300.0f * std::cos(a), 0.0f, 300.0f * std::sin(a)));
        }
    }
    // The hero walks a slow circle over the flame traps (their jets stand
    // straight up without a model), inside the propellers.
    void MoveHero() {
        const float t = gb.gameTime * 0.3f;
        hero.target.matrix.SetTranslation(QEVector(600.0f * std::cos(t), 0.0f, 600.0f * std::sin(t)));
        manager.UpdateAttackInfo(&hero.target, hero.GetPos() + QEVector(0.0f, 60.0f, 0.0f), 40.0f, false,
                                 QEVector(0.0f, 0.0f, 1.0f), nullptr, false, false, false, false, false);
    }
    void Stop() {
        flames.Clear();
        propellers.Clear();
        gb = GameGlobals();
        gUpdateTimeDelta = savedDt;
    }
};

void BM_TrapFrame(benchmark::State& state) {
    Room room;
    room.Start();
    for (auto _ : state) {
        gb.gameTime += gUpdateTimeDelta;
        room.MoveHero();
        for (FlameTrap* f : room.flames.props) {
            f->Update();
        }
        for (FlamingPropeller* p : room.propellers.props) {
            p->Update();
        }
        benchmark::ClobberMemory();
    }
    state.counters["us_per_frame"] =
        benchmark::Counter((double)state.iterations() * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["hits_per_frame"] = (double)room.hero.target.hits / (double)state.iterations();
    room.Stop();
}
BENCHMARK(BM_TrapFrame);

void BM_TrapAttackQueries(benchmark::State& state) {
    Room room;
    room.Start();
    for (auto _ : state) {
        gb.gameTime += gUpdateTimeDelta;
        room.MoveHero();
        for (FlameTrap* f : room.flames.props) {
            room.manager.GetNearestAttackTarget(f, f->GetPos(), 0);
            room.manager.GetNearestAttackTarget(f, f->GetPos(), 0);
        }
        for (FlamingPropeller* p : room.propellers.props) {
            room.manager.GetNearestAttackTarget(p, p->GetPos(), 0);
        }
        benchmark::ClobberMemory();
    }
    state.counters["us_per_frame"] =
        benchmark::Counter((double)state.iterations() * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    room.Stop();
}
BENCHMARK(BM_TrapAttackQueries);

} // namespace
