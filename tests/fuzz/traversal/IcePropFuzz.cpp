// Fuzzes the ice props: every section of any ini (text when the first byte
// is '#', else a compiled image) is read as the type of the seven ice
// classes, with two placements of the placed ones (from the section's
// sub-lines) and a pool of two of the pooled ones (a pool of 0 when the
// section says "pool 0"; the models the data names may be missing). The
// crystals are frozen onto the placed props and free-standing with the
// section's "lifetime" (any value, 0 and negative included), icebergs and
// rock crystals are spawned, and everything is sent every message of the
// ice protocol and the props' switches, updated for a while on the level
// clock and taken down: a crystal told to shatter is no longer enabled, a
// destroyed one is free and holds no host.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzPropSections.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "framework/PXPropEx.h"
#include "framework/physics/PXShatter.h"
#include "framework/PropFlags.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/traversal/ice/HotRock.h"
#include "game/traversal/ice/IceBridge.h"
#include "game/traversal/ice/IceCrystal.h"
#include "game/traversal/ice/IceWall.h"
#include "game/traversal/ice/Iceberg.h"

namespace {

// Every id a handler of these classes reads, sent as a zero-filled record
// big enough for any of them (the target request, with its answer list,
// is the largest).
const int kMessages[] = {2,   4,   38,  69,  75,  79,  127, 128, 137, 141, 145, 153, 154, 157, 196,
                         204, 230, 267, 268, 271, 275, 276, 277, 278, -3,  -4,  330};

void SendAll(QEProp* p) {
    for (int id : kMessages) {
        alignas(16) unsigned char record[std::max<size_t>(512, sizeof(TargetRequestMsg))];
        memset(record, 0, sizeof record);
        if (id == MSG_TARGET_REQUEST_RANG) {
            TargetRequestMsg* t = new (record) TargetRequestMsg();
            t->id = id;
        }
        ((QEMessage*)record)->id = id;
        p->Message((QEMessage*)record);
    }
}

// A pooled type: its instances disabled in the descriptor's list.
template <class D, class P> struct Pooled {
    D* d = nullptr;
    std::vector<P*> props;
    void Read(QEIni* ini, QEIniLine* section, int count) {
        d = QE_NEW D();
        Fuzz_ReadType(d, ini, section);
        for (int i = 0; i < count; i++) {
            P* p = QE_NEW P();
            Fuzz_ReadProp(p, d, ini, section);
            p->Disable();
            p->pNextInstance = d->pFirstInstance;
            d->pFirstInstance = p;
            props.push_back(p);
        }
    }
    void Free() {
        for (P* p : props) {
            p->Deinit();
            delete p;
        }
        d->Deinit();
        delete d;
    }
};

float SectionFloat(QEIni* ini, QEIniLine* section, const char* key, float fallback) {
    float v = fallback;
    for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
        l->LoadFloat(key, &v);
    }
    return v;
}

void Run(QEIni* ini, QEIniLine* section) {
    const float life = SectionFloat(ini, section, "lifetime", 6.0f);
    const int pool = SectionFloat(ini, section, "pool", 2.0f) == 0.0f ? 0 : 2;
    Pooled<IceCrystalDescriptor, IceCrystal> crystals;
    Pooled<RockCrystalDescriptor, RockCrystal> rockCrystals;
    Pooled<IcebergDescriptor, Iceberg> bergs;
    crystals.Read(ini, section, pool);
    rockCrystals.Read(ini, section, pool);
    bergs.Read(ini, section, pool);
    gb.pIceCrystalDesc = crystals.d;
    gb.pIcebergDesc = bergs.d;
    FuzzPlaced<HotRockDescriptor, HotRock> rocks;
    FuzzPlaced<IceWallDescriptor, IceWall> walls;
    FuzzPlaced<IceBombDescriptor, IceBomb> bombs;
    FuzzPlaced<IceBridgeDescriptor, IceBridge> bridges;
    rocks.Read(ini, section);
    walls.Read(ini, section);
    bombs.Read(ini, section);
    bridges.Read(ini, section);
    std::vector<QEProp*> placed;
    for (int i = 0; i < 2; i++) {
        placed.push_back(rocks.props[i]);
        placed.push_back(walls.props[i]);
        placed.push_back(bombs.props[i]);
        placed.push_back(bridges.props[i]);
    }
    for (QEProp* p : placed) {
        p->Resolve();
        p->Reset();
    }
    QEProp* targets[] = {rocks.props[0], walls.props[1]};
    bombs.props[0]->SetTargetList(targets, 2);
    const QEVector3 up = QEVector(0.0f, 1.0f, 0.0f);
    // Crystals on a wall, the bridge and the ground; a rock refuses ice.
    IceCrystal* onWall = crystals.d->Spawn(QEVector(0.0f, 10.0f, 0.0f), up, walls.props[0], life);
    if (onWall) {
        walls.props[0]->AddIceCrystal(onWall);
    }
    IceCrystal* onBridge = crystals.d->Spawn(QEVector(5.0f, 0.0f, 0.0f), QEVector(1.0f, 0.0f, 0.0f), bridges.props[0],
                                            life);
    if (onBridge) {
        bridges.props[0]->AddIceCrystal(onBridge);
    }
    RockCrystal_Spawn(QEVector(0.0f, 0.0f, 0.0f));
    bergs.d->Spawn(QEVector(0.0f, 0.0f, -5000.0f), up, nullptr, true);
    for (QEProp* p : placed) {
        SendAll(p);
    }
    std::vector<QEProp*> all = placed;
    for (IceCrystal* c : crystals.props) {
        all.push_back(c);
    }
    for (RockCrystal* c : rockCrystals.props) {
        all.push_back(c);
    }
    for (Iceberg* b : bergs.props) {
        all.push_back(b);
    }
    for (int frame = 0; frame < 90; frame++) {
        gb.gameTime += gUpdateTimeDelta;
        for (QEProp* p : all) {
            if (!p->IsDisabled()) {
                p->Update();
            }
        }
        PXShatter_Update();
        if (frame == 30) {
            for (IceCrystal* c : crystals.props) {
                if (c->IsEnabled()) {
                    c->SimpleMessage(MSG_SHATTER);
                    Fuzz_Check(!c->IsEnabled());
                }
            }
            for (QEProp* p : all) {
                SendAll(p);
            }
        }
    }
    for (IceCrystal* c : crystals.props) {
        c->Destroy();
        Fuzz_Check(c->IsDisabled() && !c->GetHost());
    }
    bridges.Free();
    bombs.Free();
    walls.Free();
    rocks.Free();
    gb.pIceCrystalDesc = nullptr;
    gb.pIcebergDesc = nullptr;
    bergs.Free();
    rockCrystals.Free();
    crystals.Free();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    IceProps_Install();
    PXShatter_Init();
    Fuzz_ReadPropSections(data, size, "ice.ini", 3, Run);
    PXShatter_Deinit();
    return 0;
}
