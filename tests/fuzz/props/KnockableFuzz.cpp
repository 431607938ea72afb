// Fuzzes the knockables' readers: every section of any ini (text when the
// first byte is '#', else a compiled image) is read as a knockable, a
// destructable and a rigid-body type (motion keys, masses and radii of
// any value, "Message" names, the three sub-object blocks, "RigidBodyType"
// words) and its sub-lines as a placement of each (path ids naming
// anything, "destructableState" of any value). Each is knocked, blasted,
// shattered, run a few frames (one of them of no time), reset and run
// again: no matrix may hold a NaN and the sub-object lists keep their end
// mark.
//
// Seeds: tests/fuzz/FuzzSeedsProps.cpp (KnockableSeeds).
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "FuzzPropSections.h"
#include "framework/PropFlags.h"
#include "game/flow/messages/GameMessages.h"
#include "game/props/breakables/Destructable.h"
#include "game/props/base/PropMessages.h"
#include "game/props/breakables/RigidBodyProp.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

void CheckMatrix(const QEProp* p) {
    if (p->pLocalToWorld) {
        for (float v : p->pLocalToWorld->m) {
            Check(!std::isnan(v));
        }
    }
}

void CheckLists(const QEPropDescriptor* base, bool bKnockable) {
    if (!bKnockable) {
        return;
    }
    const KnockableDescriptor* d = static_cast<const KnockableDescriptor*>(base);
    for (const auto& list : d->lists) {
        Check(list[0] <= KnockableDescriptor::MAX_NAMES);
        Check(list[1 + list[0]] == KnockableDescriptor::END_MARK);
    }
}

template <class D, class P> void Play(QEIni* ini, QEIniLine* section, bool bKnockable) {
    typedef PXPropExCreationRow<D, P> Row;
    D* d = (D*)Row::CreateDescriptor();
    d->Init();
    d->ParseGMSection(ini, section);
    d->CreateGeometry();
    d->LoadDone();
    CheckLists(d, bKnockable);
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
    for (int frame = 0; frame < 24; frame++) {
        gb.gameTime += 1.0f / 60.0f;
        if (frame == 1) {
            KnockMessage k;
            k.Init(QEVector(300.0f, -200.0f, 100.0f), nullptr, frame & 1, false, true);
            p->Message(&k);
        }
        if (frame == 5) {
            ExplodeMsg e;
            e.pSource = p; // its own blast
            p->Message(&e);
            p->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
        }
        if (frame == 9) {
            p->SimpleMessage(MSG_SHATTER);
        }
        if (frame == 12) {
            p->Reset();
        }
        gUpdateTimeDelta = frame == 3 ? 0.0f : 1.0f / 60.0f;
        p->Update();
        CheckMatrix(p);
    }
    gUpdateTimeDelta = 1.0f / 60.0f;
    p->Deinit();
    p->~P();
    ::operator delete((void*)p);
    d->Deinit();
    delete d;
}

void ReadAll(QEIni* ini, QEIniLine* section) {
    Play<KnockableDescriptor, Knockable>(ini, section, true);
    Play<DestructableDescriptor, Destructable>(ini, section, true);
    Play<RigidBodyPropDescriptor, RigidBodyProp>(ini, section, false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Fuzz_ReadPropSections(data, size, "knockables.ini", 4, ReadAll);
}
