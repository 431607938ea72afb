// The run that the prop-reading fuzz targets share: the input as an ini,
// the prop module started, a 60 Hz frame from game time 0, then the
// target's reader on each of the first sections (a bounded number, so that
// one input cannot make thousands of props).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "FuzzStart.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "framework/PXPropEx.h"
#include "game/flow/services/GameGlobals.h"

template <class Read>
int Fuzz_ReadPropSections(const uint8_t* data, size_t size, const char* name, int most, Read read) {
    std::vector<uint32_t> aligned;
    QEIni ini;
    if (!Fuzz_LoadIni(data, size, name, &aligned, &ini)) {
        return 0;
    }
    Fuzz_StartPropModule();
    gUpdateTimeDelta = 1.0f / 60.0f;
    gb.gameTime = 0.0f;
    int sections = 0;
    for (QEIniLine* l = ini.GetFirstLine(); l && sections < most; l = ini.GetNextLine(l)) {
        if (l->GetSectionName()) {
            sections++;
            read(&ini, l);
        }
    }
    ini.Deinit();
    return 0;
}

// A finding: the run stops so that the fuzzer keeps the input, after
// naming the check's file and line.
inline void Fuzz_Check(bool ok, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    if (!ok) {
        fprintf(stderr, "fuzz check failed at %s:%d\n", file, line);
        abort();
    }
}

// A type read from the section the way the scene reads one.
template <class D> void Fuzz_ReadType(D* d, QEIni* ini, QEIniLine* section) {
    d->Init();
    d->ParseGMSection(ini, section);
    d->CreateGeometry();
    d->LoadDone();
}

// A placement whose lines are the section's sub-lines.
template <class P> void Fuzz_ReadProp(P* p, QEPropDescriptor* d, QEIni* ini, QEIniLine* section) {
    p->pDescriptor = d;
    p->Init();
    for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
        p->LoadLine(l);
    }
    p->CreateGeometry();
    p->LoadDone();
}

// A placed property prop type with two placements.
template <class D, class P> struct FuzzPlaced {
    D* d = nullptr;
    P* props[2] = {};
    void Read(QEIni* ini, QEIniLine* section) {
        d = (D*)PXPropExCreationRow<D, P>::CreateDescriptor();
        Fuzz_ReadType(d, ini, section);
        for (P*& p : props) {
            p = (P*)PXPropExCreationRow<D, P>::CreateProp(d);
            Fuzz_ReadProp(p, d, ini, section);
        }
    }
    template <class V> void Add(V* all) {
        for (P* p : props) {
            all->push_back(p);
        }
    }
    void Free() {
        for (P* p : props) {
            p->Deinit();
            p->~P();
            ::operator delete((void*)p);
        }
        d->Deinit();
        delete d;
    }
};
