// Fuzzes the drop ship and traffic: every section of any ini (text when
// the first byte is '#', else a compiled image) is read as a drop-ship
// type (hitEffectID lines of any level and count, before or after
// MaxHealth), its sub-lines as a ship's placement and as a data manager's,
// and the same section as a traffic type (WheelNames of any length) and a
// traffic vehicle. The ship is switched on, hit, punched and flown 90
// frames; the vehicle is started and driven 90 frames. No matrix may hold
// a NaN.
#include <cmath>
#include <cstdint>

#include "FuzzPropSections.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "framework/PXPath.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterMessages.h"
#include "game/craft/dropship/DropShip.h"
#include "game/props/base/PropMessages.h"
#include "game/vehicles/traffic/NPVehicle.h"
#include "game/vehicles/traffic/TrafficMessages.h"

namespace {

typedef PXPropExCreationRow<DropShipDescriptor, DropShip> ShipRow;
typedef PXPropExCreationRow<NPVehicleDescriptor, NPVehicle> TrafficRow;

void CheckMatrix(QEProp* p) {
    if (p->pLocalToWorld) {
        for (float v : p->pLocalToWorld->m) {
            Fuzz_Check(!std::isnan(v));
        }
    }
}

void FlyShip(QEIni* ini, QEIniLine* section) {
    DropShipDescriptor* d = (DropShipDescriptor*)ShipRow::CreateDescriptor();
    Fuzz_ReadType(d, ini, section);
    for (int l = -1; l <= d->MaxHealth + 1; l++) {
        if (const DropShipDescriptor::HealthEffects* e = d->EffectsFor(l)) {
            Fuzz_Check(e->count >= 0 && e->count <= DropShipDescriptor::MAX_GROUPS);
        }
    }
    DropShip* s = (DropShip*)ShipRow::CreateProp(d);
    Fuzz_ReadProp(s, d, ini, section);
    DropShipDataManager manager;
    QEPropDescriptor managerType;
    managerType.Init();
    manager.pDescriptor = &managerType;
    manager.Init();
    for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
        manager.LoadLine(l);
    }
    manager.LoadDone();
    s->dataManager.pProp = &manager;
    s->Resolve();
    s->Reset();
    s->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    s->SimpleMessage(MSG_DROPSHIP_FLAK_START);
    for (int frame = 0; frame < 90; frame++) {
        gb.gameTime += gUpdateTimeDelta;
        if (frame % 20 == 5) {
            HitByProjectileMessage hit;
            s->Message(&hit);
        }
        if (frame % 30 == 7) {
            RadizuPunchMsg punch;
            punch.weaponType = frame % 7;
            s->Message(&punch);
            s->SimpleMessage(MSG_DROPSHIP_FIRE_MISSILE);
        }
        s->Update();
        CheckMatrix(s);
    }
    s->SimpleMessage(MSG_DROPSHIP_START_CRASH);
    s->Update();
    s->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
    manager.SimpleMessage(MSG_DROPSHIP_RESET_POOLS);
    manager.Deinit();
    s->Deinit();
    s->~DropShip();
    ::operator delete((void*)s);
    d->Deinit();
    delete d;
}

void DriveTraffic(QEIni* ini, QEIniLine* section) {
    NPVehicleDescriptor* d = (NPVehicleDescriptor*)TrafficRow::CreateDescriptor();
    Fuzz_ReadType(d, ini, section);
    Fuzz_Check(d->wheelCount >= 0 && d->wheelCount <= NPVehicleDescriptor::MAX_WHEELS);
    NPVehicle* v = (NPVehicle*)TrafficRow::CreateProp(d);
    Fuzz_ReadProp(v, d, ini, section);
    v->Resolve();
    v->Reset();
    d->pFirstInstance = v;
    v->pNextInstance = nullptr;
    v->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    for (int frame = 0; frame < 90; frame++) {
        gb.gameTime += gUpdateTimeDelta;
        v->distanceSq = frame < 45 ? 0.0f : 1e12f;
        if (frame == 30) {
            TrafficMessage restart(MSG_TRAFFIC_RESTART, 200000.0f);
            v->Message(&restart);
        }
        d->Update();
        v->Update();
        CheckMatrix(v);
    }
    v->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
    d->pFirstInstance = nullptr;
    v->Deinit();
    v->~NPVehicle();
    ::operator delete((void*)v);
    d->Deinit();
    delete d;
}

void Read(QEIni* ini, QEIniLine* section) {
    FlyShip(ini, section);
    DriveTraffic(ini, section);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QESceneManager::PropResolver_Init();
    PXPathManager::Init(29);
    Fuzz_ReadPropSections(data, size, "dropships.ini", 3, Read);
    PXPathManager::Deinit();
    QESceneManager::PropResolver_Deinit();
    return 0;
}
