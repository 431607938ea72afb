// What the gameplay-prop tests share: prop types parsed from ini lines as a
// chunk parses its descriptors, props loaded from placement lines as a
// chunk loads them, and all of them taken down (props first) by Clear.
#pragma once

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/files/IniFixture.h"
#include "engine/core/scene/QEProp.h"
#include "framework/PXPropEx.h"

class PropMaker {
public:
    PropMaker() = default;
    PropMaker(const PropMaker&) = delete;
    PropMaker& operator=(const PropMaker&) = delete;
    ~PropMaker() { Clear(); }

    // A type from "[thing]" and the lines.
    template <class D, class P> D* Type(const std::string& lines) {
        QEIni* ini = Ini("[thing]\n" + lines);
        D* d = (D*)PXPropExCreationRow<D, P>::CreateDescriptor();
        d->Init();
        d->ParseGMSection(ini, ini->GetFirstLine());
        d->CreateGeometry();
        d->LoadDone();
        types.push_back(d);
        return d;
    }
    // Loaded from its placement lines; not yet resolved.
    template <class D, class P> P* Load(QEPropDescriptor* d, const std::string& lines) {
        QEIni* ini = Ini("[placement]\n" + lines);
        P* p = (P*)PXPropExCreationRow<D, P>::CreateProp(d);
        p->pDescriptor = d;
        p->Init();
        for (QEIniLine* l = ini->GetNextLine(ini->GetFirstLine()); l; l = ini->GetNextLine(l)) {
            p->LoadLine(l);
        }
        p->CreateGeometry();
        p->LoadDone();
        props.push_back(p);
        return p;
    }
    // Loaded, resolved and reset, ready for its first update.
    template <class D, class P> P* Make(QEPropDescriptor* d, const std::string& lines) {
        P* p = Load<D, P>(d, lines);
        p->Resolve();
        p->Reset();
        return p;
    }
    // Owned from here on (taken down with the rest).
    void Adopt(QEPropDescriptor* d) { types.push_back(d); }
    void Adopt(QEProp* p) { props.push_back(p); }

    // An ini kept for the test's length.
    QEIni* Ini(const std::string& text) {
        inis.push_back(std::make_unique<CompiledIni>());
        inis.back()->Load(text);
        return &inis.back()->ini;
    }

    // One prop taken down before the others (as a chunk unloading it).
    void Free(QEProp* p) {
        for (size_t i = 0; i < props.size(); i++) {
            if (props[i] == p) {
                props.erase(props.begin() + (long)i);
                Destroy(p);
                return;
            }
        }
    }

    void Clear() {
        for (QEProp* p : props) {
            Destroy(p);
        }
        props.clear();
        for (QEPropDescriptor* d : types) {
            d->Deinit();
            delete d;
        }
        types.clear();
        inis.clear();
    }

private:
    static void Destroy(QEProp* p) {
        p->Deinit();
        p->~QEProp();
        ::operator delete((void*)p);
    }

    std::vector<std::unique_ptr<CompiledIni>> inis;
    std::vector<QEPropDescriptor*> types;
    std::vector<QEProp*> props;
};
