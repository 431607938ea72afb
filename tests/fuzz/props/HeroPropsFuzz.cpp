// Fuzzes the hero's neighbour props: every section of any ini (text when
// the first byte is '#', else a compiled image) is read as the type of
// each, and the section's sub-lines as one placement of it ("bLevelSpawn",
// "bInvisible", the "camera" block for the checkpoint). Each prop is reset,
// asked what the hero asks of it, told what the hero tells it, updated
// for a few frames and taken down: a checkpoint told "FunctionOn" is the
// current one until it goes, and no direction it gives holds a NaN.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzPropSections.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "framework/PXProp.h"
#include "framework/PropFlags.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/mission/CheckPoint.h"
#include "game/standins/StandInHeroProps.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

// A prop of class T read from the section as its type (of class D) and its
// placement.
template <class T, class D = GamePropDescriptor>
T* Place(QEIni* ini, QEIniLine* section, D** type) {
    typedef PXPropExCreationRow<D, T> Row;
    D* d = (D*)Row::CreateDescriptor();
    d->Init();
    d->ParseGMSection(ini, section);
    d->CreateGeometry();
    d->LoadDone();
    T* p = (T*)Row::CreateProp(d);
    p->pDescriptor = d;
    p->Init();
    for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
        p->LoadLine(l);
    }
    p->CreateGeometry();
    p->LoadDone();
    p->Resolve();
    p->Reset();
    *type = d;
    return p;
}

template <class T, class D = GamePropDescriptor>
void TakeDown(T* p, D* d) {
    p->Deinit();
    p->~T();
    ::operator delete((void*)p);
    d->Deinit();
    delete d;
}

void ReadCheckPoint(QEIni* ini, QEIniLine* section) {
    CheckPointDescriptor* d = nullptr;
    CheckPoint* p = Place<CheckPoint, CheckPointDescriptor>(ini, section, &d);
    Check(CheckPoint::pCurrentCheckPoint == nullptr || CheckPoint::pCurrentCheckPoint == p);
    p->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    Check(CheckPoint::pCurrentCheckPoint == p);
    if (p->pLocalToWorld) {
        const QEVector3 dir = p->GetCameraDir();
        Check(!std::isnan(dir.x) && !std::isnan(dir.y) && !std::isnan(dir.z));
        p->SetCurrentChunk();
        p->SpawnRadizu(false);
    }
    p->SimpleMessage(CheckPoint::MSG_HERO_JUMPS_OUT);
    p->SimpleMessage(CheckPoint::MSG_JUMP_OUT_OVER);
    for (int frame = 0; frame < 4; frame++) {
        gb.gameTime += gUpdateTimeDelta;
        p->Update();
    }
    TakeDown(p, d);
    Check(CheckPoint::pCurrentCheckPoint == nullptr);
}

// With no hero in the level (the fuzz start has none), the two only wait;
// the numbers they keep stay bounded.
void ReadHeroTriggers(QEIni* ini, QEIniLine* section) {
    GamePropDescriptor* d = nullptr;
    StandInCutsceneTrigger* trigger = Place<StandInCutsceneTrigger>(ini, section, &d);
    Check(trigger->radius >= 1.0f && trigger->duration >= 0.0f && trigger->duration <= 120.0f);
    for (int frame = 0; frame < 4; frame++) {
        gb.gameTime += gUpdateTimeDelta;
        trigger->Update();
    }
    TakeDown(trigger, d);
    StandInGauntletPickup* pickup = Place<StandInGauntletPickup>(ini, section, &d);
    Check(pickup->radius >= 1.0f && pickup->radius <= 100000.0f);
    pickup->Update();
    TakeDown(pickup, d);
}

void ReadAll(QEIni* ini, QEIniLine* section) {
    ReadCheckPoint(ini, section);
    ReadHeroTriggers(ini, section);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Fuzz_ReadPropSections(data, size, "props.ini", 8, ReadAll);
}
