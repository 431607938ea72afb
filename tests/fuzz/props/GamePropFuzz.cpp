// Fuzzes the gameplay props' readers: every section of any ini (text when
// the first byte is '#', else a compiled image) is read as the type of a
// gameplay prop, of static effect scenery, of a far distance-fade prop and
// of a particle emitter, and the section's sub-lines as one placement of
// each (mission ids, "ControllerPropID", the spawn keys, the emitter's
// "box"). Each prop is reset, updated for a few frames on the level clock,
// hit and stamped on, and taken down: no matrix may hold a NaN.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzPropSections.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "framework/PXProp.h"
#include "game/actors/CharacterMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/base/LODFadeProp.h"
#include "game/props/base/ParticleEmitter.h"
#include "game/props/base/StaticFXProp.h"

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

void Placement(QEProp* p, QEIni* ini, QEIniLine* section) {
    p->Init();
    for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
        p->LoadLine(l);
    }
    p->CreateGeometry();
    p->LoadDone();
    p->Resolve();
    p->Reset();
}

void Frames(QEProp* p) {
    BoomerangMessage rang;
    p->Message(&rang);
    FootStepMessage step;
    step.Init(QEVector(0.0f, 0.0f, 0.0f), false, false, true);
    p->Message(&step);
    for (int frame = 0; frame < 6; frame++) {
        gb.gameTime += gUpdateTimeDelta;
        p->Update();
        CheckMatrix(p);
    }
}

template <class D, class P> void ReadGameProp(QEIni* ini, QEIniLine* section) {
    D* d = (D*)PXPropExCreationRow<D, P>::CreateDescriptor();
    d->Init();
    d->ParseGMSection(ini, section);
    d->CreateGeometry();
    d->LoadDone();
    P* p = (P*)PXPropExCreationRow<D, P>::CreateProp(d);
    p->pDescriptor = d;
    Placement(p, ini, section);
    Frames(p);
    p->Deinit();
    p->~P();
    ::operator delete((void*)p);
    d->Deinit();
    delete d;
}

void ReadEmitter(QEIni* ini, QEIniLine* section) {
    ParticleEmitterDescriptor* d = new ParticleEmitterDescriptor();
    d->Init();
    d->ParseGMSection(ini, section);
    ParticleEmitter* e = new ParticleEmitter();
    e->pDescriptor = d;
    Placement(e, ini, section);
    Check(e->pLocalToWorld != nullptr);
    Frames(e);
    e->Deinit();
    delete e;
    d->Deinit();
    delete d;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Fuzz_ReadPropSections(data, size, "props.ini", 8, [](QEIni* ini, QEIniLine* l) {
        ReadGameProp<GamePropDescriptor, GameProp>(ini, l);
        ReadGameProp<StaticFXPropDescriptor, StaticFXProp>(ini, l);
        ReadGameProp<LODFadePropDescriptor, LODFadeProp>(ini, l);
        ReadEmitter(ini, l);
    });
}
