// Crates and spy eggs on the demo disc, headless:
// - BM_TenBurningCrates: ten crates of the demo's plank crate (eight
//   pieces each) set burning at once and broken, their flaming pieces run
//   until they settle, then reset and set burning again; one iteration is
//   one frame of all ten. fire_per_frame is the fire particles asked for
//   (each burning piece trails one every 0.041 s), us_per_frame the frame.
// - BM_TwentySpyEggs: twenty eggs swaying and watching a hero among them;
//   us_per_egg is one egg's update.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchDisc.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "framework/physics/PXShatter2.h"
#include "game/actors/CharacterServices.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/pickups/SpyEgg.h"

namespace {

long gFires = 0;
QEProp gRang;

// Builds one descriptor and its props through the creation row's own factories, by hand and
// without a level. Type comes first, since Make ties each prop to the descriptor it returns. The
// caller takes every prop down before it deinitialises and deletes the descriptor.
template <class D, class P> struct Row {
    D* Type(CompiledIni* ini) {
        D* d = (D*)PXPropExCreationRow<D, P>::CreateDescriptor();
        d->Init();
        d->ParseGMSection(&ini->ini, ini->ini.GetFirstLine());
        d->CreateGeometry();
        d->LoadDone();
        return d;
    }
    P* Make(D* d, const QEVector3& at) {
        P* p = (P*)PXPropExCreationRow<D, P>::CreateProp(d);
        p->pDescriptor = d;
        p->Init();
        // loadInfo is shared by all props, so the position is written anew for each one, ahead of
        // the load steps that follow.
        QEProp::loadInfo.pos = at;
        p->CreateGeometry();
        p->LoadDone();
        p->Resolve();
        p->Reset();
        return p;
    }
    // The destructor is called by name and the storage goes to the global operator delete, which
    // bypasses any operator delete of the class.
    static void TakeDown(P* p) {
        p->Deinit();
        p->~P();
        ::operator delete((void*)p);
    }
};

const char* const kCrateType =
    "[BenchCrate]\nModel = ShatterCrate\nunshattered\n{\ncrate\n}\n"
    "shattering\n{\nf_0\nf_1\nf_2\nf_3\nf_4\nf_5\nf_6\nf_7\n}\n";

void BM_TenBurningCrates(benchmark::State& state) {
    BenchScene scene;
    if (!scene.StartOn(PlatformOptions())) {
        state.SkipWithError("no demo disc");
        return;
    }
    gUpdateTimeDelta = 1.0f / 60.0f;
    gb.gameTime = 0.0f;
    QERand_SetSeed(11);
    PXShatter2::InitModule();
    const CharacterServices savedCharacters = gCharacterServices;
    const CrateServices savedCrates = gCrateServices;
    // Yes only for gRang and only when the asked mask holds bit 0x8: a mask of 0xC passes, 0x4
    // does not.
    gCharacterServices.BoomerangHasAbility = [](QEProp* rang, u32 ability) { return rang == &gRang && (ability & 0x8); };
    gCrateServices.SpawnFire = [](QEProp*, const QEVector3&, float, const QEVector3&, float) {
        gFires++;
        return false;
    };
    CompiledIni ini;
    ini.Load(kCrateType);
    Row<CrateDescriptor, Crate> row;
    CrateDescriptor* type = row.Type(&ini);
    std::vector<Crate*> crates;
    for (int i = 0; i < 10; i++) {
        crates.push_back(row.Make(type, QEVector(300.0f * (float)i, 0.0f, 0.0f)));
    }
    // The counters are meant for an eight-piece crate, so another model ends the run here. The
    // model is tested first; the piece count is read only if there is one.
    if (!crates[0]->pModel || crates[0]->shatter.GetFragmentCount() != 8) {
        state.SkipWithError("no eight-piece crate on the disc");
        return;
    }
    // Each crate gets a message object of its own, so nothing one crate might write into it can
    // reach the next.
    auto Ignite = [&]() {
        for (Crate* c : crates) {
            // "Reset" brings a crate that disabled itself back.
            c->SimpleMessage(MSG_RESET);
            BoomerangMessage m;
            m.pBoomerang = &gRang;
            c->Message(&m);
        }
    };
    Ignite();
    // Zeroed after the first ignition, so fires asked for during the setup stay out. Those of
    // later ignitions inside the loop do count.
    gFires = 0;
    long frames = 0;
    for (auto _ : state) {
        gb.gameTime += gUpdateTimeDelta;
        // True if at least one crate still has pieces moving. All ten are lit again together, so
        // the slowest crate sets the length of a round.
        bool bFlying = false;
        for (Crate* c : crates) {
            c->Update();
            bFlying |= c->shatter.IsShattering();
        }
        frames++;
        if (!bFlying) {
            // The new round is lit inside the timed frame, so its cost is spread over the mean;
            // its first Update comes in the next iteration.
            Ignite();
        }
    }
    state.counters["fire_per_frame"] = frames ? (double)gFires / (double)frames : 0.0;
    state.counters["us_per_frame"] =
        benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    for (Crate* c : crates) {
        Row<CrateDescriptor, Crate>::TakeDown(c);
    }
    type->Deinit();
    delete type;
    PXShatter2::DeinitModule();
    gCharacterServices = savedCharacters;
    gCrateServices = savedCrates;
}
BENCHMARK(BM_TenBurningCrates)->Unit(benchmark::kMicrosecond);

void BM_TwentySpyEggs(benchmark::State& state) {
    BenchScene scene;
    if (!scene.StartOn(PlatformOptions())) {
        state.SkipWithError("no demo disc");
        return;
    }
    gUpdateTimeDelta = 1.0f / 60.0f;
    gb.gameTime = 0.0f;
    QERand_SetSeed(12);
    HeroDouble hero;
    // The eggs run from x = 0 to 1900 at height 200, so the hero stands straight below the sixth
    // one (i = 5, x = 500).
    hero.matrix.SetTranslation(QEVector(500.0f, 0.0f, 0.0f));
    gb.SetHero(&hero);
    CompiledIni ini;
    ini.Load("[BenchEgg]\nModel = ShatterCrate\n");
    Row<SpyEggDescriptor, SpyEgg> row;
    SpyEggDescriptor* type = row.Type(&ini);
    std::vector<SpyEgg*> eggs;
    for (int i = 0; i < 20; i++) {
        eggs.push_back(row.Make(type, QEVector(100.0f * (float)i, 200.0f, 0.0f)));
    }
    for (auto _ : state) {
        gb.gameTime += gUpdateTimeDelta;
        for (SpyEgg* e : eggs) {
            e->Update();
        }
    }
    // Iterations times twenty eggs, so the inverted rate is the time of a single egg's update and
    // not of a frame.
    state.counters["us_per_egg"] = benchmark::Counter((double)state.iterations() * 20.0,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    for (SpyEgg* e : eggs) {
        Row<SpyEggDescriptor, SpyEgg>::TakeDown(e);
    }
    type->Deinit();
    delete type;
    // The hero is a local of this function, so the global pointer is cleared before it goes out of
    // scope.
    gb.SetHero(nullptr);
}
BENCHMARK(BM_TwentySpyEggs)->Unit(benchmark::kMicrosecond);

} // namespace
