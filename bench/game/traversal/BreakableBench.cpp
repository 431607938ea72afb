// BM_DamageablesAndBurningBushes: 100 damageable props (three phases of
// hit points, each struck once a second by an extended shatter message)
// and 50 burning bushes relit as they burn out (their box corners 200 from
// the origin: 30 flames a second each, on a fire system of their own);
// us_per_frame of the 150 props and their fire systems, flames_per_frame
// (about 50 x 30 / 60 = 25), and the bytes a run of frames after the timed
// ones left allocated (0: nothing is made while they run).
//
// BM_MovingGravityBlock: a gravity block punched by the gravity weapon as
// it comes to rest, so it is always dropping or rising: us_per_frame of
// its frame (the ground ray at each drop, the crush and enemy tests while
// it drops).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchBytes.h"
#include "bench/game/BenchPropSettings.h"
#include "bench/game/BenchPropTypes.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/System_GC.h"
#include "engine/render/effects/QEParticleSystem.h"
#include "framework/physics/PXShatter.h"
#include "game/actors/CharacterMessages.h"
#include "game/effects/particles/FireParticles.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/base/PropMessages.h"
#include "game/traversal/breakables/DamageableProp.h"
#include "game/traversal/breakables/FireProps.h"
#include "game/traversal/breakables/GravBlock.h"

namespace {

const int kDamageables = 100;
const int kBushes = 50;

template <class D, class P> P* MakeProp(D* d, const QEVector3& at) {
    P* p = (P*)PXPropExCreationRow<D, P>::CreateProp(d);
    p->pDescriptor = d;
    p->Init();
    QEProp::loadInfo.pos = at;
    p->CreateGeometry();
    p->LoadDone();
    return p;
}

template <class P> void FreeProp(P* p) {
    p->Deinit();
    p->~P();
    ::operator delete((void*)p);
}

// A matrix for props made without a model.
struct Placement {
    Matrix m;
    void Put(QEProp* p, const QEVector3& at) {
        m.SetIdentity();
        m.SetTranslation(at);
        p->pLocalToWorld = &m;
    }
};

void BM_DamageablesAndBurningBushes(benchmark::State& state) {
    BenchPropSettings settings;
    const float savedDt = gUpdateTimeDelta;
    gUpdateTimeDelta = 1.0f / 60.0f;
    gb.gameTime = 0.0f;
    QEParticleSystem_InitModule(24 * 200);
    PXShatter_Init();
    CompiledIni statueIni, bushIni;
    statueIni.Load("[Statue]\nnumOfPhases = 3\nPhase1Hitpoints = 2\nPhase2Hitpoints = 1\nPhase3Hitpoints = 3\n"
                   "bTurnToShatter = 0\n");
    bushIni.Load("[Bush]\n");
    auto* statueType = BenchProp_TypeFromIni<DamageablePropDescriptor, DamageableProp>(&statueIni);
    auto* bushType = BenchProp_TypeFromIni<GamePropDescriptor, BurnableProp>(&bushIni);
    std::vector<DamageableProp*> statues;
    std::vector<BurnableProp*> bushes;
    std::vector<Placement> places(kDamageables + kBushes);
    QEBaseParticleSystemDescriptor fireType;
    fireType.Init();
    std::vector<FireParticleSystem> fires(kBushes);
    for (int i = 0; i < kDamageables; i++) {
        DamageableProp* d = MakeProp<DamageablePropDescriptor, DamageableProp>(statueType, QEVector(0, 0, 0));
        places[i].Put(d, QEVector(100.0f * (float)(i % 10), 0.0f, 100.0f * (float)(i / 10)));
        d->Reset();
        statues.push_back(d);
    }
    for (int i = 0; i < kBushes; i++) {
        BurnableProp* b = MakeProp<GamePropDescriptor, BurnableProp>(bushType, QEVector(0, 0, 0));
        places[kDamageables + i].Put(b, QEVector(300.0f * (float)i, 0.0f, -500.0f));
        fires[i].pDescriptor = &fireType;
        fires[i].Init();
        fires[i].SimpleMessage(QEPROP_MSG_UPDATE_ON);
        b->pFire = &fires[i]; // what the deferred request would have filled
        b->Resolve();
        b->Reset();
        bushes.push_back(b);
    }
    AOEMessage fireRing(nullptr, QEVector(0.0f, 0.0f, 0.0f), AOEMessage::KIND_FIRE);
    long flames = 0;
    int frame = 0;
    auto Frame = [&] {
        gb.gameTime += gUpdateTimeDelta;
        for (int i = 0; i < kDamageables; i++) {
            if ((frame + i) % 60 == 0) {
                ShatterExtendedMsg hit;
                hit.Init();
                statues[i]->Message(&hit);
            }
            statues[i]->Update();
        }
        int before = 0, after = 0;
        for (int i = 0; i < kBushes; i++) {
            BurnableProp* b = bushes[i];
            if (b->burnEnd <= gb.gameTime) {
                b->burnEnd = 0.0f;
                b->Message(&fireRing);
            }
            before += fires[i].particleCount;
            b->Update();
            after += fires[i].particleCount;
            fires[i].Update();
        }
        flames += after - before;
        frame++;
    };
    for (int i = 0; i < 120; i++) {
        Frame(); // every fire system at its steady count
    }
    flames = 0;
    const int first = frame;
    for (auto _ : state) {
        Frame();
    }
    const int timed = frame - first;
    state.counters["flames_per_frame"] = timed > 0 ? (double)flames / timed : 0.0;
    Bench_CountFrameBytes(state, 600, Frame);
    state.counters["us_per_frame"] = benchmark::Counter((double)state.iterations() * 1e-6,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    for (DamageableProp* d : statues) {
        FreeProp(d);
    }
    for (BurnableProp* b : bushes) {
        b->pFire = nullptr;
        FreeProp(b);
    }
    for (FireParticleSystem& f : fires) {
        f.Deinit();
    }
    statueType->Deinit();
    delete statueType;
    bushType->Deinit();
    delete bushType;
    PXShatter_Deinit();
    QEParticleSystem_DeinitModule();
    gUpdateTimeDelta = savedDt;
}
BENCHMARK(BM_DamageablesAndBurningBushes)->Unit(benchmark::kMicrosecond);

void BM_MovingGravityBlock(benchmark::State& state) {
    BenchPropSettings settings;
    const float savedDt = gUpdateTimeDelta;
    gUpdateTimeDelta = 1.0f / 60.0f;
    PXShatter_Init();
    CompiledIni ini;
    ini.Load("[Block]\n");
    auto* type = BenchProp_TypeFromIni<GravBlockDescriptor, GravBlock>(&ini);
    GravBlock* block = MakeProp<GravBlockDescriptor, GravBlock>(type, QEVector(0, 0, 0));
    Placement place;
    place.Put(block, QEVector(0.0f, 400.0f, 0.0f));
    block->home = block->GetPos();
    block->idleTime = 0.5f;
    block->Resolve();
    block->Reset();
    RadizuPunchMsg gravity;
    gravity.weaponType = GravBlock::PUNCH_GRAVITY;
    auto Frame = [&] {
        if (block->GetState() == GravBlock::IDLE && block->idleTimer <= 0.0f) {
            block->Message(&gravity);
        }
        block->Update();
    };
    for (auto _ : state) {
        Frame();
    }
    state.counters["us_per_frame"] = benchmark::Counter((double)state.iterations() * 1e-6,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    FreeProp(block);
    type->Deinit();
    delete type;
    PXShatter_Deinit();
    gUpdateTimeDelta = savedDt;
}
BENCHMARK(BM_MovingGravityBlock)->Unit(benchmark::kMicrosecond);

} // namespace
