// Special pick-ups in a field: 40 props on a 100-unit grid (14 orbs
// throwing letter sparkles, 13 bilbies waiting for a hero 5000 away, 13
// picnic baskets bobbing), without models.
//
// BM_PickupFrame: one iteration is one frame's update of all 40 (the level
// clock advancing 1/60 s); letters/frame counts the orbs' sparkles, about
// 14 / 9.5 with one every 8 to 11 frames each.
#include <benchmark/benchmark.h>

#include <new>
#include <vector>

#include "engine/core/files/IniFixture.h"
#include "engine/core/System_GC.h"
#include "framework/PXPropEx.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/pickups/Doduz.h"
#include "game/props/pickups/PicnicBasket.h"
#include "game/props/base/PropEffects.h"
#include "game/props/pickups/SpecialPickups.h"

namespace {

// Sets up a field of three kinds of pick-up, updates them all once per iteration and counts the
// letters the orbs ask for. The letter service is replaced by a hook that only adds to this
// counter, so no sparkle is really made. Field's constructor installs the hook and the hero in
// global state, and its destructor removes both. The two kinds built through a creation row share
// the ExRow helper, while orbs are made directly because they need a letters prop before Resolve.
long gLetters = 0;

template <class D, class P> struct ExRow {
    static D* Type(QEIni* ini) {
        D* d = (D*)PXPropExCreationRow<D, P>::CreateDescriptor();
        d->Init();
        d->ParseGMSection(ini, ini->GetFirstLine());
        d->CreateGeometry();
        d->LoadDone();
        return d;
    }
    // Takes no position: the caller fills the static QEProp::loadInfo beforehand, and that is
    // where the prop's place comes from. Resolve and Reset come last, once loading is done.
    static P* Make(D* d) {
        P* p = (P*)PXPropExCreationRow<D, P>::CreateProp(d);
        p->pDescriptor = d;
        p->Init();
        p->LoadDone();
        p->Resolve();
        p->Reset();
        return p;
    }
    // Props go before the type they point at. The type must not be null, and the vector keeps its
    // dangling pointers, so this may run only once per list.
    static void Free(D* d, std::vector<P*>& ps) {
        for (P* p : ps) {
            p->Deinit();
            p->~P();
            ::operator delete((void*)p);
        }
        d->Deinit();
        delete d;
    }
};

struct Field {
    CompiledIni ini;
    HeroDouble hero; // 5000 away (set in the set-up)
    QEProp letters;
    NuvexiumOrbDescriptor orbType;
    std::vector<NuvexiumOrb*> orbs;
    DoduzDescriptor* pBilbyType = nullptr;
    std::vector<Doduz*> bilbies;
    PicnicBasketDescriptor* pBasketType = nullptr;
    std::vector<PicnicBasket*> baskets;

    Field() {
        // The section is empty, so neither type gets a setting from it.
        ini.Load("[thing]\n");
        // The nearest prop stands at (700, 0, 400), which leaves the hero about 6,300 units from
        // it.
        hero.matrix.SetTranslation(QEVector(5000.0f, 0.0f, 5000.0f));
        gb.SetHero(&hero);
        letters.pDescriptor = nullptr;
        letters.Init();
        // The lambda captures nothing, which is why the count is kept at namespace scope.
        gPropEffectServices.SpawnLetter = [](QEProp*, const QEVector3&, float) { gLetters++; };
        orbType.name = nullptr;
        orbType.Init();
        orbType.LoadDone();
        for (int i = 0; i < 40; i++) {
            // Eight columns and five rows: i = 13 gives column 5, row 1, so (500, 0, 100), and 13
            // % 3 = 1 makes it a Doduz.
            QEProp::loadInfo.pos = QEVector(100.0f * (float)(i % 8), 0.0f, 100.0f * (float)(i / 8));
            QEProp::loadInfo.matrix.SetIdentity();
            QEProp::loadInfo.matrix.SetTranslation(QEProp::loadInfo.pos);
            if (i % 3 == 0) {
                NuvexiumOrb* o = new NuvexiumOrb;
                o->pDescriptor = &orbType;
                o->Init();
                o->LoadDone();
                o->pLetters = &letters;
                o->Resolve();
                o->Reset();
                orbs.push_back(o);
            } else if (i % 3 == 1) {
                // The type is made with the first prop that needs it (i = 1, and i = 2 for the
                // baskets). Later props share it.
                if (!pBilbyType) {
                    pBilbyType = ExRow<DoduzDescriptor, Doduz>::Type(&ini.ini);
                }
                bilbies.push_back(ExRow<DoduzDescriptor, Doduz>::Make(pBilbyType));
            } else {
                if (!pBasketType) {
                    pBasketType = ExRow<PicnicBasketDescriptor, PicnicBasket>::Type(&ini.ini);
                }
                baskets.push_back(ExRow<PicnicBasketDescriptor, PicnicBasket>::Make(pBasketType));
            }
        }
    }
    ~Field() {
        for (NuvexiumOrb* o : orbs) {
            o->Deinit();
            delete o;
        }
        orbType.Deinit();
        // Free dereferences the type, which relies on the constructor's loop having made at least
        // one prop of each kind.
        ExRow<DoduzDescriptor, Doduz>::Free(pBilbyType, bilbies);
        ExRow<PicnicBasketDescriptor, PicnicBasket>::Free(pBasketType, baskets);
        gPropEffectServices.SpawnLetter = nullptr;
        // Puts all globals back to their defaults, clock included. This happens before the hero
        // member is destroyed, so gb does not keep a pointer to it.
        gb = GameGlobals();
    }
    void Frame() {
        gb.gameTime += gUpdateTimeDelta;
        for (NuvexiumOrb* o : orbs) {
            o->Update();
        }
        for (Doduz* b : bilbies) {
            b->Update();
        }
        for (PicnicBasket* b : baskets) {
            b->Update();
        }
    }
};

void BM_PickupFrame(benchmark::State& state) {
    gUpdateTimeDelta = 1.0f / 60.0f;
    Field field;
    // Cleared after the set-up, so letters asked for while building do not count, nor do those of
    // an earlier run of this function.
    gLetters = 0;
    for (auto _ : state) {
        field.Frame();
        benchmark::ClobberMemory();
    }
    const double frames = (double)state.iterations();
    // Fourteen orbs with a letter every 9.5 frames on average should give about 1.47; a value near
    // 0 would mean that the orbs are not throwing.
    state.counters["letters/frame"] = (double)gLetters / frames;
    state.counters["us_per_frame"] =
        benchmark::Counter(frames * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PickupFrame)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
