// The enemy fuzz targets' common frame and run: the disc and the enemies' hooks
// started once; the input read as a global model; each section in turn a
// type of the next kind (no models on this disc), loaded, handed to
// check(which, d) and, when it has sub-lines, resolved and handed to
// place(which, d, ini, section, round); then every type taken down.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzStart.h"
#include "engine/core/files/QEIni.h"
#include "engine/render/model/ModelModules.h"
#include "game/enemies/base/Enemies.h"
#include "game/enemies/base/EnemyDescriptor.h"
#include "game/flow/properties/AttackManager.h"

struct FuzzEnemyKind {
    QEPropDescriptor* (*createDescriptor)();
    QEProp* (*create)(QEPropDescriptor*);
};

// The disc and the enemies' hooks started once, the input read as the global
// model and the modules a run needs started; false (nothing started) when
// the input is no ini.
inline bool FuzzEnemy_Begin(const uint8_t* data, size_t size, std::vector<uint32_t>* aligned, QEIni* ini) {
    static bool bStarted = false;
    if (!bStarted) {
        Fuzz_StartDisc({}, nullptr);
        Enemies_Install();
        bStarted = true;
    }
    if (!Fuzz_LoadIni(data, size, "global.model", aligned, ini)) {
        return false;
    }
    ModelModules_Start();
    Fuzz_StartPropModule();
    gAttackManager.Init();
    return true;
}

inline void FuzzEnemy_End(QEIni* ini) {
    ini->Deinit();
    ModelModules_Stop();
    Fuzz_FreeHandedOut();
}

template <class D, class Check, class Place>
int FuzzEnemy_ReadTypes(const uint8_t* data, size_t size, const FuzzEnemyKind* kinds, int kindCount,
                        int maxDescriptors, Check check, Place place) {
    std::vector<uint32_t> aligned;
    QEIni ini;
    if (!FuzzEnemy_Begin(data, size, &aligned, &ini)) {
        return 0;
    }
    std::vector<D*> descriptors;
    int round = 0;
    for (QEIniLine* l = ini.GetFirstLine(); l && (int)descriptors.size() < maxDescriptors; l = ini.GetNextLine(l)) {
        if (!l->GetSectionName()) {
            continue;
        }
        const int which = round % kindCount;
        D* d = (D*)kinds[which].createDescriptor();
        d->Init();
        d->ParseGMSection(&ini, l);
        d->pModelName = nullptr; // no models on this disc
        d->CreateGeometry();
        d->LoadDone();
        descriptors.push_back(d);
        check(which, d);
        if (l->GetNmbrOfSubLines() > 0) {
            d->Resolve();
            place(which, d, &ini, l, round);
        }
        round++;
    }
    for (D* d : descriptors) {
        d->Deinit();
        delete d;
    }
    FuzzEnemy_End(&ini);
    return 0;
}
