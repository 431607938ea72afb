// Fuzzes the crates' readers: every section of any ini (text when the
// first byte is '#', else a compiled image) is read as a crate type and a
// spy-egg type (flag words, "rangs", the three sub-object lists, shock-wave
// radii) and its sub-lines as a placement of each ("contents", "count",
// "index", "onShatter"). Each is hit by every kind of boomerang, bitten,
// burnt, reset and updated for a while with collectables it spawned still
// in play, then taken down: the lists keep at most 16 entries and their
// end mark, and every collectable it held is let go.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "FuzzPropSections.h"
#include "game/actors/CharacterServices.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/props/pickups/Collectable.h"
#include "game/props/pickups/SpyEgg.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

// A collectable stand-in that answers 208 with 207 to its owner, as the
// collectables do.
class HeldItem : public QEProp {
public:
    void Message(QEMessage* m) override {
        if (m->id == MSG_COLLECTABLE_REMOVE && pOwner) {
            CollectableOwnerMsg gone;
            gone.id = MSG_COLLECTABLE_GONE;
            gone.pItem = this;
            QEProp* owner = pOwner;
            pOwner = nullptr;
            owner->Message(&gone);
        }
    }
    QEProp* pOwner = nullptr;
};

u32 gAbilities = 0;
QEProp gRang;

void CheckLists(const CrateDescriptor* d) {
    for (const ShatterObjectDescriptor::SubObjectList& list : d->shatterDesc.lists) {
        Check(list.entries[0] <= ShatterObjectDescriptor::MAX_NAMES);
        Check(list.entries[1 + list.entries[0]] == ShatterObjectDescriptor::END_MARK);
    }
}

template <class D, class P> void Play(QEIni* ini, QEIniLine* section) {
    typedef PXPropExCreationRow<D, P> Row;
    D* d = (D*)Row::CreateDescriptor();
    d->Init();
    d->ParseGMSection(ini, section);
    d->CreateGeometry();
    d->LoadDone();
    CheckLists(d);
    P* p = (P*)Row::CreateProp(d);
    p->pDescriptor = d;
    p->Init();
    for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
        p->LoadLine(l);
    }
    p->CreateGeometry();
    p->LoadDone();
    p->Resolve();
    p->Reset();
    HeldItem items[3];
    for (HeldItem& item : items) {
        item.pOwner = p;
        CollectableOwnerMsg came;
        came.id = MSG_COLLECTABLE_SPAWNED;
        came.pItem = &item;
        p->Message(&came);
    }
    static const u32 kKinds[] = {0, 0x8, 0x40, 0x80, 0x100, 0xFFFFFFFFu};
    for (int frame = 0; frame < 40; frame++) {
        gb.gameTime += gUpdateTimeDelta;
        if (frame % 7 == 0) {
            gAbilities = kKinds[(frame / 7) % 6];
            BoomerangMessage b;
            b.pBoomerang = &gRang;
            p->Message(&b);
        }
        if (frame == 20) {
            IveBittenYouMsg bite;
            p->Message(&bite);
            p->SimpleMessage(MSG_RESET);
        }
        p->Update();
        CollideRadiusMsg r;
        p->Message(&r);
        Check(r.radius >= 30.0f);
    }
    p->Deinit();
    for (HeldItem& item : items) {
        Check(item.pOwner == nullptr);
    }
    p->~P();
    ::operator delete((void*)p);
    d->Deinit();
    delete d;
}

void ReadAll(QEIni* ini, QEIniLine* section) {
    Play<CrateDescriptor, Crate>(ini, section);
    Play<SpyEggDescriptor, SpyEgg>(ini, section);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gCharacterServices.BoomerangHasAbility = [](QEProp* rang, u32 ability) {
        return rang == &gRang && (gAbilities & ability) != 0;
    };
    return Fuzz_ReadPropSections(data, size, "crates.ini", 6, ReadAll);
}
