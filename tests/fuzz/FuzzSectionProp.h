// One prop of a fuzzed section, taken through a chunk's load: the section
// read as a type of descriptor D, its sub-lines as the placement of a P.
// Start resolves and resets it; Unmake takes both down again.
#pragma once

#include "engine/core/files/QEIni.h"
#include "framework/PXPropEx.h"

template <class D, class P> struct FuzzSectionProp {
    D* d = nullptr;
    P* p = nullptr;
    void Make(QEIni* ini, QEIniLine* section) {
        typedef PXPropExCreationRow<D, P> Row;
        d = (D*)Row::CreateDescriptor();
        d->Init();
        d->ParseGMSection(ini, section);
        d->CreateGeometry();
        d->LoadDone();
        p = (P*)Row::CreateProp(d);
        p->pDescriptor = d;
        p->Init();
        for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
            p->LoadLine(l);
        }
        p->CreateGeometry();
        p->LoadDone();
    }
    void Start() {
        p->Resolve();
        p->Reset();
    }
    void Unmake() {
        p->Deinit();
        p->~P();
        ::operator delete((void*)p);
        d->Deinit();
        delete d;
    }
};
