// Fuzzes the breakables: every section of any ini (text when the first
// byte is '#', else a compiled image) is read as the type of the nine
// breakable classes (phases and names past the limits, missing sub-objects
// and reference points, an unresolved pathID, idleTime 0, block ids the
// message pool refuses, no Waypoints), with two placements of each from
// the section's sub-lines. Every prop is sent every message the classes
// handle (the mech's punches of each weapon type among them), updated for
// a while on the level clock, hit again and taken down.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "FuzzPropSections.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "framework/PXPropEx.h"
#include "framework/physics/PXShatter.h"
#include "game/actors/CharacterMessages.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/traversal/breakables/BreakableRows.h"

namespace {

// The ids the classes read, each as a zero-filled record big enough for
// any of them; the requests with answer lists are built whole.
const int kMessages[] = {1,   2,   78,  79,  80,  126, 127, 128, 137, 141, 145, 170, 196, 230, 241,
                         267, 268, 271, 274, 277, 278, 342, 371, 372, -3,  -4,  330};
const int kPunchTypes[] = {-2, 0, 3, 4, 5, 7, 11, 12};

void SendAll(QEProp* p) {
    for (int id : kMessages) {
        alignas(16) unsigned char record[1024];
        memset(record, 0, sizeof record);
        static_assert(sizeof(TargetRequestMsg) <= sizeof record && sizeof(LookRequestMsg) <= sizeof record);
        if (id == MSG_TARGET_REQUEST_RANG || id == MSG_TARGET_REQUEST_BITE) {
            TargetRequestMsg* t = new (record) TargetRequestMsg();
            t->Init(id);
        } else if (id == MSG_LOOK_REQUEST) {
            new (record) LookRequestMsg();
        }
        ((QEMessage*)record)->id = id;
        p->Message((QEMessage*)record);
    }
    for (int type : kPunchTypes) {
        RadizuPunchMsg punch;
        punch.weaponType = type;
        QEVector3 at = p->pLocalToWorld ? p->GetPos() : QEVector(0.0f, 0.0f, 0.0f);
        punch.pHitPos = &at;
        p->Message(&punch);
    }
}

void Run(QEIni* ini, QEIniLine* section) {
    FuzzPlaced<DamageablePropDescriptor, DamageableProp> damageables;
    FuzzPlaced<ReactorCoreDescriptor, ReactorCore> reactors;
    FuzzPlaced<GamePropDescriptor, BurnableProp> bushes;
    FuzzPlaced<TorchDescriptor, Torch> torches;
    FuzzPlaced<FireWallPropDescriptor, FireWallProp> walls;
    FuzzPlaced<GravBlockDescriptor, GravBlock> blocks;
    FuzzPlaced<GamePropDescriptor, GravBlockBase> bases;
    FuzzPlaced<IceStalactiteDescriptor, IceStalactite> icicles;
    FuzzPlaced<VortexStoneDescriptor, VortexStone> stones;
    FuzzPlaced<VorrathGeneratorDescriptor, VorrathGenerator> generators;
    damageables.Read(ini, section);
    reactors.Read(ini, section);
    bushes.Read(ini, section);
    torches.Read(ini, section);
    walls.Read(ini, section);
    blocks.Read(ini, section);
    bases.Read(ini, section);
    icicles.Read(ini, section);
    stones.Read(ini, section);
    generators.Read(ini, section);
    std::vector<QEProp*> all;
    damageables.Add(&all);
    reactors.Add(&all);
    bushes.Add(&all);
    torches.Add(&all);
    walls.Add(&all);
    blocks.Add(&all);
    bases.Add(&all);
    icicles.Add(&all);
    stones.Add(&all);
    generators.Add(&all);
    for (QEProp* p : all) {
        p->Resolve();
        p->Reset();
    }
    for (DamageableProp* d : damageables.props) {
        Fuzz_Check(d->phase == 0 && d->damageState == DamageableProp::DAMAGE_INTACT);
        Fuzz_Check(d->GetDescriptor()->numOfPhases >= 1 &&
              d->GetDescriptor()->numOfPhases <= DamageablePropDescriptor::MAX_PHASES);
    }
    for (QEProp* p : all) {
        SendAll(p);
    }
    for (int frame = 0; frame < 120; frame++) {
        gb.gameTime += gUpdateTimeDelta;
        for (QEProp* p : all) {
            if (!p->IsDisabled()) {
                p->Update();
            }
        }
        PXShatter_Update();
        if (frame == 40) {
            for (QEProp* p : all) {
                SendAll(p);
            }
        }
    }
    for (ReactorCore* r : reactors.props) {
        Fuzz_Check(r->level >= 0.0f && r->level <= 1.0f && r->target <= 1.0f);
    }
    for (GravBlockBase* b : bases.props) {
        Fuzz_Check(b->filled <= b->count && (b->count == 0 || b->pIds));
    }
    generators.Free();
    stones.Free();
    icicles.Free();
    bases.Free();
    blocks.Free();
    walls.Free();
    torches.Free();
    bushes.Free();
    reactors.Free();
    damageables.Free();
    Fuzz_Check(DamageablePropDescriptor::GetListHead() == nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PXShatter_Init();
    Fuzz_ReadPropSections(data, size, "breakables.ini", 3, Run);
    PXShatter_Deinit();
    return 0;
}
