// Fuzzes the special pick-ups' readers: every section of any ini (text when
// the first byte is '#', else a compiled image) is read as an orb, a
// picture frame, a bilby ("animsIdle" of any length, "idleType", "reward"),
// a Viduv (rewards, "ViduvNumber", its sphere block), a picnic basket
// ("type", "noBonusPassProp") and a pie type, and its sub-lines as a
// placement of each. Each is hit, asked, pressed and updated for a while:
// no position may hold a NaN, a basket's type ends in 0 to 2, and a pie's
// basket never outlives the basket.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "FuzzPropSections.h"
#include "game/actors/CharacterMessages.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/props/pickups/Crate.h"
#include "game/props/pickups/Doduz.h"
#include "game/props/pickups/PicnicBasket.h"
#include "game/props/base/PropMessages.h"
#include "game/props/pickups/SpecialPickups.h"
#include "game/props/pickups/Viduv.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

void CheckPos(QEProp* p) {
    if (p->pLocalToWorld) {
        for (float v : p->pLocalToWorld->m) {
            Check(!std::isnan(v));
        }
    }
}

// bEx: a property prop, made and freed as its creation row does.
template <bool bEx, class D, class P> void Load(D** outD, P** outP, QEIni* ini, QEIniLine* section) {
    D* d = nullptr;
    P* p = nullptr;
    if constexpr (bEx) {
        d = (D*)PXPropExCreationRow<D, P>::CreateDescriptor();
    } else {
        d = new D;
    }
    d->name = nullptr;
    d->Init();
    d->ParseGMSection(ini, section);
    d->CreateGeometry();
    d->LoadDone();
    if constexpr (bEx) {
        p = (P*)PXPropExCreationRow<D, P>::CreateProp(d);
    } else {
        p = new P;
    }
    p->pDescriptor = d;
    p->Init();
    for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
        p->LoadLine(l);
    }
    p->CreateGeometry();
    p->LoadDone();
    p->Resolve();
    p->Reset();
    *outD = d;
    *outP = p;
}

template <bool bEx, class D, class P> void Free(D* d, P* p) {
    p->Deinit();
    if constexpr (bEx) {
        p->~P();
        ::operator delete((void*)p);
    } else {
        delete p;
    }
    d->Deinit();
    delete d;
}

// Frames of the prop with the hero walking through it, the usual blows and
// questions in between.
void Play(QEProp* p) {
    for (int frame = 0; frame < 30; frame++) {
        gb.gameTime += gUpdateTimeDelta;
        if (frame % 10 == 3) {
            BoomerangMessage b;
            p->Message(&b);
            p->SimpleMessage(MSG_SHATTER);
            GenericQuery q;
            p->Message(&q);
        }
        if (frame == 15) {
            CutsceneStopMsg stop;
            p->Message(&stop);
            p->SimpleMessage(MSG_CRATE_FIRE);
        }
        p->Update();
        CheckPos(p);
    }
}

template <bool bEx, class D, class P> void PlayOne(QEIni* ini, QEIniLine* section) {
    D* d = nullptr;
    P* p = nullptr;
    Load<bEx>(&d, &p, ini, section);
    Play(p);
    Free<bEx>(d, p);
}

void PlayBasket(QEIni* ini, QEIniLine* section) {
    QuarterPieBonusDescriptor* pieType = nullptr;
    QuarterPieBonus* pie = nullptr;
    Load<false>(&pieType, &pie, ini, section);
    PicnicBasketDescriptor* d = nullptr;
    PicnicBasket* b = nullptr;
    Load<true>(&d, &b, ini, section);
    pie->SetSpawnable(true);
    pie->SetState(COLLECTABLE_GONE);
    d->pies[0][0].Set(pie);
    Check(b->type >= 0 && b->type <= 2);
    Play(b);
    Free<true>(d, b);
    Check(!pie->basket.Get());
    CollectRequestMsg r;
    pie->Message(&r);
    Free<false>(pieType, pie);
}

void ReadAll(QEIni* ini, QEIniLine* section) {
    PlayOne<false, NuvexiumOrbDescriptor, NuvexiumOrb>(ini, section);
    PlayOne<false, PickupFrameDescriptor, PickupFrame>(ini, section);
    PlayOne<true, DoduzDescriptor, Doduz>(ini, section);
    PlayOne<true, ViduvDescriptor, Viduv>(ini, section);
    PlayBasket(ini, section);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Fuzz_ReadPropSections(data, size, "pickups.ini", 6, ReadAll);
}
