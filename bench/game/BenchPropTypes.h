// Prop types and placements made from ini text by their creation row, as a
// chunk makes them, for a benchmark's field: a type loaded from its lines,
// a placement of it loaded, resolved and reset, and either freed again.
#pragma once

#include <string>

#include "engine/core/files/IniFixture.h"
#include "framework/PXPropEx.h"

// The type of the ini's first section; the ini is the caller's, kept as
// long as the type reads it.
template <class D, class P> D* BenchProp_TypeFromIni(CompiledIni* ini) {
    D* d = (D*)PXPropExCreationRow<D, P>::CreateDescriptor();
    d->Init();
    d->ParseGMSection(&ini->ini, ini->ini.GetFirstLine());
    d->CreateGeometry();
    d->LoadDone();
    return d;
}

template <class D, class P> D* BenchProp_Type(const std::string& lines) {
    CompiledIni ini;
    ini.Load("[t]\n" + lines);
    return BenchProp_TypeFromIni<D, P>(&ini);
}

template <class D, class P> P* BenchProp_Place(D* d, const std::string& lines) {
    CompiledIni ini;
    ini.Load("[p] {\n" + lines + "}\n");
    P* p = (P*)PXPropExCreationRow<D, P>::CreateProp(d);
    p->pDescriptor = d;
    p->Init();
    for (QEIniLine* l = ini->GetSubLine(ini->GetFirstLine()); l; l = ini->GetNextLine(l)) {
        p->LoadLine(l);
    }
    p->CreateGeometry();
    p->LoadDone();
    p->Resolve();
    p->Reset();
    return p;
}

template <class P> void BenchProp_Free(P* p) {
    p->Deinit();
    p->~P();
    ::operator delete((void*)p);
}
