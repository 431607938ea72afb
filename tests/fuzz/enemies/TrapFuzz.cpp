// Fuzzes the trap readers: every section of any ini (text when the first
// byte is '#', else a compiled image) is read as the type of each of the
// collapsing floor, the flame trap, the propeller, the roller, the turret,
// the blade trap and the scrub turkey, and the section's sub-lines as one
// placement of each ("collapseType" words, nozzle counts, times and rates,
// path ids, directions, prize kinds and path types); and as a spawn pool
// of two boulders of the section's type (waypoint blocks of any length,
// zero times and lengths, any "propName"), which releases them. Each is sent footsteps, boomerangs, blasts, attack requests
// (invincible or not) and the update and function messages while it
// updates for a few frames, and taken down: no matrix may hold a NaN.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "FuzzPropEx.h"
#include "FuzzPropSections.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "framework/PropFlags.h"
#include "game/enemies/traps/BladeTrap.h"
#include "game/enemies/traps/Boulder.h"
#include "game/enemies/traps/FlameTrap.h"
#include "game/enemies/traps/LaserTurret.h"
#include "game/enemies/traps/MovingTraps.h"
#include "game/enemies/traps/ScrubTurkey.h"
#include "game/enemies/traps/TrapSpawnPool.h"
#include "game/enemies/traps/Trap.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/base/PropMessages.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

void CheckMatrix(const QEProp* p) {
    if (p->pLocalToWorld) {
        for (float v : p->pLocalToWorld->m) {
            Check(!std::isnan(v));
        }
    }
}

void Frames(QEProp* p) {
    const int named[] = {QEPROP_MSG_UPDATE_ON, PROPFLAG_MSG_FUNCTION_OFF, PROPFLAG_MSG_FUNCTION_ON,
                         QEPROP_MSG_UPDATE_OFF, 271, 2};
    for (int frame = 0; frame < 16; frame++) {
        if (frame % 4 == 0) {
            FootStepMessage step;
            p->Message(&step);
            BoomerangMessage rang;
            p->Message(&rang);
            ExplodeMsg blast;
            p->Message(&blast);
        }
        AttackRequestMsg ask;
        ask.Init(nullptr, QEVector((float)(frame * 37 % 300) - 150.0f, 60.0f, 0.0f), 40.0f, frame % 3 == 0,
                 QEVector(0.0f, 0.0f, 1.0f), 2, false, false, false, false, false);
        p->Message(&ask);
        p->SimpleMessage(named[frame % (sizeof named / sizeof named[0])]);
        gb.gameTime += gUpdateTimeDelta;
        p->Update();
        CheckMatrix(p);
    }
}

template <class D, class P> void Read(QEIni* ini, QEIniLine* section) {
    FuzzPropEx_ReadOne<D, P>(ini, section, [](P* p) { Frames(p); });
}

// The section as a pool's type and placement, with two boulders of the
// section's type in it; the pool releases them every frame it may, each is
// sent a bare "Spawn" too, and everything runs a few seconds.
void ReadPool(QEIni* ini, QEIniLine* section) {
    FuzzPropEx_ReadOne<BoulderDescriptor, Boulder>(ini, section, [ini, section](Boulder* first) {
        TrapSpawnPoolDescriptor d;
        d.Init();
        d.ParseGMSection(ini, section);
        TrapSpawnPool pool;
        pool.pDescriptor = &d;
        pool.Init();
        for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
            pool.LoadLine(l);
        }
        pool.LoadDone();
        // Made by its row as the first is: its property data lies after it.
        Boulder& second = *(Boulder*)PXPropExCreationRow<BoulderDescriptor, Boulder>::CreateProp(first->pDescriptor);
        second.pDescriptor = first->pDescriptor;
        second.Init();
        second.CreateGeometry();
        second.LoadDone();
        Boulder* boulders[2] = {first, &second};
        for (int i = 0; i < pool.numberInPool && i < 2; i++) {
            pool.pool[i] = boulders[i];
        }
        pool.Resolve();
        SpawnMsg bare;
        second.Message(&bare);
        for (int frame = 0; frame < 90; frame++) {
            gb.gameTime += gUpdateTimeDelta;
            pool.Update();
            for (Boulder* b : boulders) {
                if (!b->IsDisabled()) {
                    AttackRequestMsg ask;
                    ask.Init(nullptr, QEVector(0.0f, 0.0f, 0.0f), 40.0f, frame % 3 == 0, QEVector(0.0f, 0.0f, 1.0f),
                             2, frame % 2 == 0, false, false, false, false);
                    b->Message(&ask);
                    b->Update();
                    CheckMatrix(b);
                }
            }
        }
        for (int i = 0; i < pool.numberInPool && i < 2; i++) {
            pool.pool[i] = nullptr;
        }
        second.Deinit();
        second.~Boulder();
        ::operator delete((void*)&second);
        pool.Deinit();
        d.Deinit();
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Fuzz_ReadPropSections(data, size, "traps.ini", 4, [](QEIni* ini, QEIniLine* l) {
        Read<CollapsableTrapDescriptor, CollapsableTrap>(ini, l);
        Read<FlameTrapDescriptor, FlameTrap>(ini, l);
        Read<GamePropDescriptor, FlamingPropeller>(ini, l);
        Read<TempleRollerDescriptor, TempleRoller>(ini, l);
        Read<LaserTurretDescriptor, LaserTurret>(ini, l);
        Read<BladeTrapDescriptor, BladeTrap>(ini, l);
        Read<ScrubTurkeyDescriptor, ScrubTurkey>(ini, l);
        ReadPool(ini, l);
    });
}
