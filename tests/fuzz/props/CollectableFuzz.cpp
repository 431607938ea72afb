// Fuzzes the collectables' readers: every section of any ini (text when the
// first byte is '#', else a compiled image) is read as a collectable type,
// an opal type, an opal bag type ("numOpals" of any length,
// "materialToColor") and a spawner type ("propName"), with its
// "collectableFlags" words and "mapDotData" blocks, and its sub-lines as
// placements of each. A pool is made over the opals and over the wrong
// kind of type, a burst is spawned and every item is collected and updated
// for a while: no matrix or position may hold a NaN and the batch list
// empties at each draw.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzStart.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "framework/PXCutsceneMessages.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/pickups/CollectableSpawner.h"
#include "game/props/pickups/Opal.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

void CheckItem(Collectable* c) {
    Check(std::isfinite(c->position.x) && std::isfinite(c->position.y) && std::isfinite(c->position.z));
    if (c->pLocalToWorld) {
        for (float v : c->pLocalToWorld->m) {
            Check(!std::isnan(v));
        }
    }
}

template <class D> D* ReadType(QEIni* ini, QEIniLine* section) {
    D* d = new D;
    d->name = nullptr;
    d->Init();
    d->ParseGMSection(ini, section);
    d->CreateGeometry();
    d->LoadDone();
    return d;
}

template <class P> P* Place(QEPropDescriptor* d, QEIni* ini, QEIniLine* section) {
    P* p = new P;
    p->pDescriptor = d;
    p->Init();
    for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
        p->LoadLine(l);
    }
    p->CreateGeometry();
    p->LoadDone();
    p->pNextInstance = d->pFirstInstance;
    d->pFirstInstance = p;
    p->Resolve();
    p->Reset();
    return p;
}

template <class P> void TakeDown(P* p) {
    p->Deinit();
    delete p;
}

void Play(std::vector<Collectable*>& items, QEProp* collector) {
    CollectRequestMsg r;
    r.pCollector = collector;
    r.pCollectorPos = collector->GetPosPtr();
    r.collectRadius = 30.0f;
    r.broadcastRadius = 400.0f;
    r.fieldStrength = 4.0f;
    for (int frame = 0; frame < 40; frame++) {
        gb.gameTime += gUpdateTimeDelta;
        for (Collectable* c : items) {
            r.collectionType = frame % 6;
            r.count = frame % 4;
            c->Message(&r);
            c->Update();
            c->Draw();
            CheckItem(c);
        }
    }
}

void ReadSection(QEIni* ini, QEIniLine* section, QEProp* collector) {
    OpalRenderPropDescriptor* renderType = ReadType<OpalRenderPropDescriptor>(ini, section);
    OpalRenderProp* render = Place<OpalRenderProp>(renderType, ini, section);
    CollectableDescriptor* plainType = ReadType<CollectableDescriptor>(ini, section);
    OpalDescriptor* opalType = ReadType<OpalDescriptor>(ini, section);
    OpalBagDescriptor* bagType = ReadType<OpalBagDescriptor>(ini, section);
    CollectableSpawnerDescriptor* spawnerType = ReadType<CollectableSpawnerDescriptor>(ini, section);
    // The name ends within its field (the bytes behind its end are not the
    // reader's business: the type is not zeroed).
    Check(memchr(spawnerType->propName, '\0', CollectableSpawnerDescriptor::NAME_LENGTH) != nullptr);

    std::vector<Collectable*> items;
    items.push_back(Place<Collectable>(plainType, ini, section));
    for (int i = 0; i < 3; i++) {
        items.push_back(Place<Opal>(opalType, ini, section));
    }
    items.push_back(Place<OpalBag>(bagType, ini, section));
    CollectableSpawner* spawner = Place<CollectableSpawner>(spawnerType, ini, section);
    spawner->ResolvePool(opalType);
    Check(spawner->GetPoolSize() == 3);
    spawner->Spawn(QEVector(0.0f, 0.0f, 0.0f), 7, 100.0f, 2, nullptr);
    spawner->Spawn(QEVector(0.0f, 0.0f, 0.0f), 60, 0.0f, -1, nullptr);
    for (int i = 0; i < 3; i++) {
        spawner->Update();
    }
    PXT_Message_PropOffsetPos offset;
    offset.Init(QEVector(0.0f, 0.0f, 10.0f));
    spawner->Message(&offset);
    Play(items, collector);
    render->Draw();
    Check(render->ListedCount() == 0);
    spawner->ResolvePool(renderType);
    Check(spawner->GetPoolSize() == 0);
    spawner->Update();

    TakeDown(spawner);
    for (Collectable* c : items) {
        TakeDown(c);
    }
    TakeDown(render);
    for (QEPropDescriptor* d : {(QEPropDescriptor*)spawnerType, (QEPropDescriptor*)bagType,
                                (QEPropDescriptor*)opalType, (QEPropDescriptor*)plainType,
                                (QEPropDescriptor*)renderType}) {
        d->Deinit();
        delete d;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint32_t> aligned;
    QEIni ini;
    if (!Fuzz_LoadIni(data, size, "collectables.ini", &aligned, &ini)) {
        return 0;
    }
    gUpdateTimeDelta = 1.0f / 60.0f;
    gb.gameTime = 0.0f;
    QEProp collector;
    Matrix at;
    at.SetIdentity();
    collector.pLocalToWorld = &at;
    collector.groupMask = 1;
    collector.flags = 0;
    int sections = 0;
    for (QEIniLine* l = ini.GetFirstLine(); l && sections < 4; l = ini.GetNextLine(l)) {
        if (!l->GetSectionName()) {
            continue;
        }
        sections++;
        ReadSection(&ini, l, &collector);
    }
    ini.Deinit();
    return 0;
}
