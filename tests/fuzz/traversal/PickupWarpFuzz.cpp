// Fuzzes the pick-ups, warps and utility props: every section of any ini
// (text when the first byte is '#', else a compiled image) is read as the
// type and as one placement of each of the nine classes (lists past
// twelve, long names, stone types outside 0..11, empty or stray
// "BlobArray" and "Sphere" lines, spheres without a radius, missing path
// points, a delay of 0, unknown destinations), resolved, reset, sent every
// message they handle, updated for two seconds of level clock and taken
// down. A stone's type stays in 0..11, a flower's state in its table, and
// no collide sphere answers once its prop is gone.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzPropSections.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "framework/PXCutsceneMessages.h"
#include "framework/PXPropEx.h"
#include "game/traversal/pickups/BlobDrawProp.h"
#include "game/traversal/pickups/BubbleSpawner.h"
#include "game/traversal/pickups/CollideSphereProp.h"
#include "game/traversal/pickups/CutsceneEffectProp.h"
#include "game/traversal/pickups/SpecialCollectables.h"
#include "game/traversal/pickups/Teleporter.h"
#include "game/traversal/pickups/WarpFlower.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

const int kMessages[] = {-3,  -4,  12,  13,  14,  139, 261, 262, 263, 264, 265, 266, 267,
                         268, 270, 277, 303, 304, 371, 372, 2052, 268, 278, 267};

void SendAll(QEProp* p) {
    for (int id : kMessages) {
        alignas(16) unsigned char record[512];
        memset(record, 0, sizeof record);
        if (id == CutsceneEffectProp::MSG_SET_POS_ROT) {
            PXT_Message_PropSetPosRot* m = new (record) PXT_Message_PropSetPosRot();
            m->Init(QEVector(1.0f, 2.0f, 3.0f), QEVector(0.5f, 1.0f, 0.0f));
        }
        ((QEMessage*)record)->id = id;
        p->Message((QEMessage*)record);
    }
}

// One type and one placement, both from the section's lines.
struct Made {
    QEPropDescriptor* d = nullptr;
    QEProp* p = nullptr;
    bool bPropEx = false;
};

void LoadType(QEPropDescriptor* d, QEIni* ini, QEIniLine* section) {
    d->Init();
    d->ParseGMSection(ini, section);
    d->CreateGeometry();
    d->LoadDone();
}

void LoadProp(QEPropDescriptor* d, QEProp* p, QEIni* ini, QEIniLine* section) {
    p->pDescriptor = d;
    p->Init();
    for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
        p->LoadLine(l);
    }
    p->CreateGeometry();
    p->LoadDone();
}

template <class D, class P> Made Plain(QEIni* ini, QEIniLine* section) {
    Made m;
    m.d = QE_NEW D();
    LoadType(m.d, ini, section);
    m.p = QE_NEW P();
    LoadProp(m.d, m.p, ini, section);
    return m;
}

template <class D, class P> Made PropEx(QEIni* ini, QEIniLine* section) {
    Made m;
    m.d = (D*)PXPropExCreationRow<D, P>::CreateDescriptor();
    // The type's properties size the instance: read it first.
    LoadType(m.d, ini, section);
    m.p = (P*)PXPropExCreationRow<D, P>::CreateProp(m.d);
    m.bPropEx = true;
    LoadProp(m.d, m.p, ini, section);
    return m;
}

void Free(Made& m) {
    m.p->Deinit();
    if (m.bPropEx) {
        m.p->~QEProp();
        ::operator delete((void*)m.p);
    } else {
        delete m.p;
    }
    m.d->Deinit();
    delete m.d;
}

void Run(QEIni* ini, QEIniLine* section) {
    std::vector<Made> made = {
        Plain<DirIzoBerryDescriptor, DirIzoBerry>(ini, section),
        Plain<RangStoneDescriptor, RangStone>(ini, section),
        Plain<ShadowRingPickupDescriptor, ShadowRingPickup>(ini, section),
        PropEx<GamePropDescriptor, BubbleSpawner>(ini, section),
        Plain<BlobDrawPropDescriptor, BlobDrawProp>(ini, section),
        Plain<QEPropDescriptor, CollideSphereProp>(ini, section),
        Plain<QEPropDescriptor, CutsceneEffectProp>(ini, section),
        PropEx<WarpFlowerDescriptor, WarpFlower>(ini, section),
        PropEx<TeleporterDescriptor, Teleporter>(ini, section),
    };
    RangStone* stone = static_cast<RangStone*>(made[1].p);
    Check(stone->GetStoneType() >= 0 && stone->GetStoneType() < RangStoneDescriptor::STONE_TYPES);
    for (Made& m : made) {
        m.p->Resolve();
        m.p->Reset();
        SendAll(m.p);
    }
    for (int frame = 0; frame < 120; frame++) {
        gb.gameTime += gUpdateTimeDelta;
        for (Made& m : made) {
            m.p->Update();
        }
        if (frame == 60) {
            for (Made& m : made) {
                SendAll(m.p);
            }
        }
    }
    WarpFlower* flower = static_cast<WarpFlower*>(made[7].p);
    Check(flower->GetState() >= 0 && flower->GetState() < WarpFlower::NUM_STATES);
    Check(flower->path.numNodes <= 3);
    stone->SetStoneType(-1);
    stone->SetStoneType(12);
    Check(stone->GetStoneType() >= 0 && stone->GetStoneType() < RangStoneDescriptor::STONE_TYPES);
    CollideSphereProp* spheres = static_cast<CollideSphereProp*>(made[5].p);
    CollideSphereProp::Sphere* records = spheres->pSpheres;
    const int count = spheres->sphereCount;
    for (Made& m : made) {
        Free(m);
    }
    // The records outlive the prop for the items that point at them.
    for (int i = 0; i < count; i++) {
        Check(records[i].info.enabled == 0 && records[i].info.prop == nullptr);
    }
    CollideSphereProp_FreeRetired();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Fuzz_ReadPropSections(data, size, "pickups.ini", 3, Run);
}
