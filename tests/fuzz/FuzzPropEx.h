// Property props read from a fuzzed ini as a chunk reads them: every
// section one descriptor (its "*Class = name" lines and sub-lines), laid
// out and resolved; the field lines of each section's block its
// placements, one prop each, loaded (and swapped in when asked). Free
// takes them all down again. Capped so that one input stays quick.
#pragma once

#include <vector>

#include "engine/core/files/QEIni.h"
#include "framework/PXPropEx.h"

template <class Prop>
struct FuzzPropExSet {
    typedef PXPropExCreationRow<PXPropExDescriptor, Prop> Row;
    enum { MAX_DESCRIPTORS = 16, MAX_PROPS = 16 };

    std::vector<PXPropExDescriptor*> descriptors;
    std::vector<Prop*> props;

    void Read(QEIni* ini, bool bSwapIn) {
        std::vector<QEIniLine*> placementStarts;
        for (QEIniLine* l = ini->GetFirstLine(); l && (int)descriptors.size() < MAX_DESCRIPTORS;
             l = ini->GetNextLine(l)) {
            if (!l->GetSectionName()) {
                continue;
            }
            PXPropExDescriptor* d = (PXPropExDescriptor*)Row::CreateDescriptor();
            d->Init();
            d->ParseGMSection(ini, l);
            d->CreateGeometry();
            d->LoadDone();
            descriptors.push_back(d);
            placementStarts.push_back(ini->GetSubLine(l));
        }
        // Read while the ini still lives, but after every descriptor resolved.
        for (size_t i = 0; i < descriptors.size(); i++) {
            for (QEIniLine* l = placementStarts[i]; l && (int)props.size() < MAX_PROPS; l = ini->GetNextLine(l)) {
                if (!l->GetFieldName()) {
                    continue;
                }
                Prop* p = (Prop*)Row::CreateProp(descriptors[i]);
                p->pDescriptor = descriptors[i];
                p->Init();
                p->LoadLine(l);
                p->CreateGeometry();
                p->LoadDone();
                if (bSwapIn) {
                    p->OnPropSwapIn();
                }
                props.push_back(p);
            }
        }
    }
    void Free(bool bSwapOut) {
        for (Prop* p : props) {
            if (bSwapOut) {
                p->OnPropSwapOut();
            }
            p->Deinit();
            ::operator delete(p);
        }
        for (PXPropExDescriptor* d : descriptors) {
            d->Deinit();
            ::operator delete(d);
        }
        props.clear();
        descriptors.clear();
    }
};

// A prop of type d made by create and placed from the section's lines,
// resolved and reset.
template <class P>
P* FuzzPropEx_Place(QEPropDescriptor* d, QEIni* ini, QEIniLine* section, QEProp* (*create)(QEPropDescriptor*)) {
    P* p = (P*)create(d);
    p->pDescriptor = d;
    p->Init();
    for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
        p->LoadLine(l);
    }
    p->CreateGeometry();
    p->LoadDone();
    p->Resolve();
    p->Reset();
    return p;
}

// One type read from a section and one prop placed from the section's
// lines, resolved and reset; play(p) runs it; then both are taken down.
template <class D, class P, class Play>
void FuzzPropEx_ReadOne(QEIni* ini, QEIniLine* section, Play play) {
    D* d = (D*)PXPropExCreationRow<D, P>::CreateDescriptor();
    d->Init();
    d->ParseGMSection(ini, section);
    d->CreateGeometry();
    d->LoadDone();
    P* p = FuzzPropEx_Place<P>(d, ini, section, PXPropExCreationRow<D, P>::CreateProp);
    play(p);
    p->Deinit();
    p->~P();
    ::operator delete((void*)p);
    d->Deinit();
    delete d;
}
