// Fuzzes the rescue props and the land vehicles' scenery props: each of
// the first sections of any ini (text when the first byte is '#', else a
// compiled image) is read as a rescue-prop type and a sheep type (the seven
// sounds, sndLaunch, launchPitch) with its sub-lines as the placement
// (OnRescued, pickDist, range), as an ice block, as a pirate boat (a Target
// block of any sub-lines) and as time-attack rings (waypoints blocks of
// any size, objectiveID). Each is reset and run: the sheep wandering,
// hooked, carried, put down and iced; the block activated and shattered;
// the boat firing; the rings passed. No matrix may hold a NaN, and every
// count stays in its bounds.
// Seeds: tests/fuzz/FuzzSeedsProps.cpp (RescuePropSeeds).
#include <cmath>
#include <cstdint>

#include "FuzzPropSections.h"
#include "FuzzSectionProp.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "framework/PXPath.h"
#include "framework/PropFlags.h"
#include "framework/physics/PXShatter.h"
#include "framework/physics/PXShatter2.h"
#include "game/flow/messages/GameMessages.h"
#include "game/vehicles/props/IceBlock.h"
#include "game/vehicles/props/RacePirateBoat.h"
#include "game/vehicles/props/Sheep.h"
#include "game/vehicles/props/TimeAttackRings.h"

namespace {

void CheckMatrix(QEProp* p) {
    if (p->pLocalToWorld) {
        for (float v : p->pLocalToWorld->m) {
            Fuzz_Check(!std::isnan(v));
        }
    }
}

void Frames(QEProp* p, int n) {
    for (int i = 0; i < n; i++) {
        gb.gameTime += gUpdateTimeDelta;
        p->Update();
        CheckMatrix(p);
    }
}

void RunRescueBase(QEIni* ini, QEIniLine* section) {
    FuzzSectionProp<BaseVehicleRescuePropDescriptor, BaseVehicleRescueProp> r;
    r.Make(ini, section);
    r.Start();
    r.p->bHooked = 1;
    HelicopterHookCollideMessage hit(1);
    r.p->Message(&hit);
    r.p->SimpleMessage(MSG_HOOK_ENTER_WATER);
    Frames(r.p, 5);
    r.p->SimpleMessage(MSG_HELICOPTER_CRASH);
    Frames(r.p, 40);
    r.Unmake();
}

void RunSheep(QEIni* ini, QEIniLine* section) {
    FuzzSectionProp<SheepDescriptor, Sheep> s;
    s.Make(ini, section);
    s.d->pFirstInstance = s.p;
    s.p->pNextInstance = nullptr;
    s.Start();
    Frames(s.p, 30);
    HookTargetRequestMsg request;
    request.bWantAttach = 1;
    request.hookPos = s.p->pLocalToWorld ? s.p->GetPos() : request.hookPos;
    request.hookYaw = 2.5f;
    s.p->Message(&request);
    Matrix hook;
    hook.SetIdentity();
    hook.SetTranslation(QEVector(10.0f, 300.0f, -20.0f));
    PickUpMessage lift;
    lift.pHook = &hook;
    lift.hangOffset = -30.0f;
    for (int i = 0; i < 20; i++) {
        s.p->Message(&lift);
        Frames(s.p, 1);
    }
    s.p->SimpleMessage(MSG_HOOK_ZONE_ENTER);
    PutDownMessage drop;
    drop.release = QEVector(400.0f, 0.0f, -300.0f);
    drop.bZoneRequired = 1;
    s.p->Message(&drop);
    Frames(s.p, 60);
    Fuzz_Check(s.p->fadeTimer >= 0.0f && s.p->fadeTimer <= 1.0f);
    QECollisionResult result;
    result.Init();
    result.hit = 1;
    result.info = &s.p->collision;
    result.normal = QEVector(0.0f, -1.0f, 0.0f);
    SpawnIceMessage ice;
    ice.pResult = &result;
    s.p->Message(&ice);
    s.d->pFirstInstance = nullptr;
    s.Unmake();
}

void RunIceBlock(QEIni* ini, QEIniLine* section) {
    FuzzSectionProp<ShatterableDescriptor, IceBlock> b;
    b.Make(ini, section);
    b.Start();
    b.p->Activate();
    Fuzz_Check(b.p->lastChunk >= 1 && b.p->lastChunk < IceBlock::CHUNKS);
    Frames(b.p, 10);
    b.p->SimpleMessage(MSG_SHATTER);
    Frames(b.p, 10);
    Fuzz_Check(b.p->lastChunk >= -1 && b.p->lastChunk < IceBlock::CHUNKS);
    b.Unmake();
}

void RunBoat(QEIni* ini, QEIniLine* section) {
    FuzzSectionProp<StaticFXPropDescriptor, RacePirateBoat> b;
    b.Make(ini, section);
    b.Start();
    Frames(b.p, 400);
    Fuzz_Check(b.p->fireState >= RacePirateBoat::FIRE_WAITING && b.p->fireState <= RacePirateBoat::FIRE_NEVER);
    Fuzz_Check(b.p->flightTime >= 0.0f && b.p->flightTime < 1.0f + 1e-3f);
    b.Unmake();
}

void RunRings(QEIni* ini, QEIniLine* section) {
    TimeAttackRingsDescriptor* d = new TimeAttackRingsDescriptor;
    Fuzz_ReadType(d, ini, section);
    TimeAttackRings* r = new TimeAttackRings;
    Fuzz_ReadProp(r, d, ini, section);
    Fuzz_Check(r->waypoints.numNodes >= 0 && r->waypoints.numNodes <= r->waypoints.maxNodes);
    r->Resolve();
    r->Reset();
    r->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    for (int i = 0; i < r->waypoints.numNodes + 2; i++) {
        r->Update();
        Fuzz_Check(r->current >= 0 && r->current <= r->waypoints.numNodes);
        CheckMatrix(r);
    }
    r->Deinit();
    delete r;
    d->Deinit();
    delete d;
}

void Read(QEIni* ini, QEIniLine* section) {
    RunRescueBase(ini, section);
    RunSheep(ini, section);
    RunIceBlock(ini, section);
    RunBoat(ini, section);
    RunRings(ini, section);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PXShatter_Init();
    PXShatter2::InitModule();
    QESceneManager::PropResolver_Init();
    PXPathManager::Init(29);
    Fuzz_ReadPropSections(data, size, "rescue.ini", 3, Read);
    PXPathManager::Deinit();
    QESceneManager::PropResolver_Deinit();
    PXShatter2::DeinitModule();
    PXShatter_Deinit();
    return 0;
}
