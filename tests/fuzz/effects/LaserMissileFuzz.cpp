// Fuzzes the generic laser and the homing missile: every section of any ini
// (text when the first byte is '#', else a compiled image) is read as a
// laser type and a missile type, and the section's sub-lines as the
// placement of a laser and of three missiles. The laser is fired between
// two points (its own path when it loads waypoints), the missiles launched
// as a salvo at a target point, all updated 120 frames, sent their
// messages and taken down: no beam, end point or missile matrix may hold
// a NaN.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "FuzzPropSections.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "framework/PXProp.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/base/PropMessages.h"
#include "game/traversal/GenericLaser.h"
#include "game/traversal/ZeveviMissile.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

void CheckVector(const QEVector3* v) {
    if (v) {
        Check(!std::isnan(v->x) && !std::isnan(v->y) && !std::isnan(v->z));
    }
}

void CheckMatrix(const Matrix* m) {
    if (m) {
        for (float v : m->m) {
            Check(!std::isnan(v));
        }
    }
}

void FireLaser(QEIni* ini, QEIniLine* section) {
    GenericLaserDescriptor* d = new GenericLaserDescriptor();
    d->Init();
    d->ParseGMSection(ini, section);
    d->CreateGeometry();
    d->LoadDone();
    GenericLaser* laser = new GenericLaser();
    laser->pDescriptor = d;
    laser->Init();
    for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
        laser->LoadLine(l);
    }
    laser->CreateGeometry();
    laser->LoadDone();
    laser->Resolve();
    laser->Reset();
    QEVector3 start = QEVector(0.0f, 100.0f, 0.0f);
    QEVector3 end = QEVector(300.0f, -50.0f, -2600.0f);
    if (!d->bLoadWayPoints) {
        laser->SetPosPtr(&start, &end);
    }
    AttackRequestMsg request;
    request.Init(laser, QEVector(100.0f, 0.0f, -900.0f), 40.0f, false, QEVector(0.0f, 0.0f, 1.0f), 2, false, false,
                 false, false, false);
    laser->Start();
    for (int frame = 0; frame < 120; frame++) {
        gb.gameTime += gUpdateTimeDelta;
        laser->Message(&request);
        laser->Update();
        laser->UpdateTrail();
        CheckMatrix(&laser->beamMatrix);
        CheckVector(laser->pEnd);
        end.x -= 20.0f; // an owner's end point on the move
    }
    laser->SimpleMessage(267);
    laser->SimpleMessage(268);
    laser->SimpleMessage(-4);
    laser->End();
    laser->StopSounds();
    laser->Deinit();
    delete laser;
    d->Deinit();
    delete d;
}

void LaunchMissiles(QEIni* ini, QEIniLine* section) {
    typedef PXPropExCreationRow<ZeveviMissileDescriptor, ZeveviMissile> Row;
    ZeveviMissileDescriptor* d = (ZeveviMissileDescriptor*)Row::CreateDescriptor();
    d->Init();
    d->ParseGMSection(ini, section);
    d->CreateGeometry();
    d->LoadDone();
    enum { N = 3 };
    ZeveviMissile* missiles[N];
    for (int i = 0; i < N; i++) {
        ZeveviMissile* m = (ZeveviMissile*)Row::CreateProp(d);
        m->pDescriptor = d;
        m->Init();
        for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
            m->LoadLine(l);
        }
        m->CreateGeometry();
        m->LoadDone();
        m->LoadDone(0, 0, nullptr);
        missiles[i] = m;
    }
    QEVector3 target = QEVector(0.0f, 0.0f, -800.0f);
    for (int i = 0; i < N; i++) {
        missiles[i]->Resolve();
        missiles[i]->Reset();
        missiles[i]->lifetime = i == 2 ? 1.0f : 0.0f;
        // The last aims at its own launch point (a looping type's arc).
        missiles[i]->Launch(QEVector(0.0f, 100.0f, 0.0f), QEVector(0.0f, 0.5f, -1.0f), i == 0,
                            i == 2 ? nullptr : (i == 1 ? &target : nullptr), true, 2.5f, QEVector(0.0f, 1.0f, 0.0f));
    }
    for (int frame = 0; frame < 120; frame++) {
        gb.gameTime += gUpdateTimeDelta;
        for (ZeveviMissile* m : missiles) {
            m->Update();
            CheckMatrix(m->pLocalToWorld);
            CheckVector(&m->position);
        }
    }
    TargetRequestMsg rang;
    rang.Init(TargetRequestMsg::kIdAlt);
    LookRequestMsg look;
    HitByProjectileMessage shot;
    for (ZeveviMissile* m : missiles) {
        m->Message(&rang);
        m->Message(&look);
        m->Message(&shot);
        m->SimpleMessage(-4);
    }
    for (ZeveviMissile* m : missiles) {
        m->Deinit();
        m->~ZeveviMissile();
        ::operator delete((void*)m);
    }
    d->Deinit();
    delete d;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QESceneManager::PropResolver_Init();
    Fuzz_ReadPropSections(data, size, "props.ini", 4, [](QEIni* ini, QEIniLine* l) {
        FireLaser(ini, l);
        LaunchMissiles(ini, l);
    });
    QESceneManager::PropResolver_Deinit();
    return 0;
}
