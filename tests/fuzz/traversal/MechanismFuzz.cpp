// Fuzzes the hit-driven mechanisms: every section of any ini (text when
// the first byte is '#', else a compiled image) is read as the type of a
// turning platform, a seesaw rock, a spin platform, a ram, a rotate prop, a
// hook and a multi-hit button, and the section's sub-lines as two
// placements of each. Each is resolved, reset, ridden, hit by a boomerang
// and a mech punch, asked for targets, looks and an attach point, bumped,
// switched, updated on the level clock and taken down: no matrix of a
// sanely placed prop or of its rider may hold a NaN, and a button never
// counts past 20.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "FuzzPropSections.h"
#include "FuzzRider.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "framework/PXProp.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterMessages.h"
#include "game/actors/CollisionObject.h"
#include "game/enemies/base/EnemyMessages.h"
#include "game/flow/messages/EventMessage.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/traversal/mechanisms/MultiHitButton.h"
#include "game/traversal/mechanisms/PushingProp.h"
#include "game/traversal/mechanisms/RotateProp.h"
#include "game/traversal/mechanisms/RuzezidirHook.h"
#include "game/traversal/mechanisms/SeesawRock.h"
#include "game/traversal/mechanisms/SpinPlatform.h"
#include "game/traversal/mechanisms/TurningPlatform.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

bool Finite(const QEVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void CheckMatrix(const Matrix* m, bool bPromised) {
    if (m && bPromised) {
        for (float v : m->m) {
            Check(!std::isnan(v));
        }
    }
}

const int kSwitches[] = {PROPFLAG_MSG_FUNCTION_ON, PROPFLAG_MSG_FUNCTION_OFF, MSG_SHATTER, PROPFLAG_MSG_DISABLE,
                         PROPFLAG_MSG_ENABLE, MSG_RESET, QEPROP_MSG_UPDATE_OFF, 402};

void Hit(QEProp* p, FuzzRider* by) {
    BoomerangMessage rang;
    rang.pBoomerang = by;
    p->Message(&rang);
    QEVector3 at = QEVector(-40.0f, 0.0f, 15.0f);
    RadizuPunchMsg punch;
    punch.pPuncher = by;
    punch.pHitPos = &at;
    p->Message(&punch);
    TargetRequestMsg request;
    request.InitRang(nullptr, nullptr, false);
    p->Message(&request);
    request.Init(MSG_TARGET_REQUEST_BITE);
    request.bWaterOnly = 1;
    p->Message(&request);
    LookRequestMsg look;
    p->Message(&look);
    BuniypAttach attach;
    p->Message(&attach);
    CollisionObjectCollideMsg touch(nullptr, nullptr);
    p->Message(&touch);
}

template <class P> void CheckProp(P*) {}
void CheckProp(MultiHitButton* b) { Check(b->hits >= 0 && b->hits <= MultiHitButtonDescriptor::MAX_HITS); }

template <class D, class P> void ReadMechanisms(QEIni* ini, QEIniLine* section) {
    D* d = (D*)PXPropExCreationRow<D, P>::CreateDescriptor();
    d->Init();
    d->ParseGMSection(ini, section);
    d->CreateGeometry();
    d->LoadDone();
    enum { N = 2 };
    P* props[N];
    // A placement of a non-finite position, rotation or scale is not
    // refused by the props' base: only sane ones promise sane matrices.
    bool bSane[N];
    for (int i = 0; i < N; i++) {
        P* p = (P*)PXPropExCreationRow<D, P>::CreateProp(d);
        p->pDescriptor = d;
        p->Init();
        for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
            p->LoadLine(l);
        }
        bSane[i] = Finite(QEProp::loadInfo.pos) && Finite(QEProp::loadInfo.rot) && Finite(QEProp::loadInfo.scale);
        p->CreateGeometry();
        p->LoadDone();
        props[i] = p;
    }
    for (P* p : props) {
        p->Resolve();
        p->Reset();
    }
    const QEVector3 start = QEVector(30.0f, 10.0f, -20.0f);
    FuzzRider rider(start), thrower(start);
    PlatformAttachDetachMsg attach;
    attach.Init(MSG_PLATFORM_ATTACH, &rider, nullptr, false);
    props[0]->Message(&attach);
    for (int step = 0; step < (int)(sizeof kSwitches / sizeof kSwitches[0]); step++) {
        for (P* p : props) {
            Hit(p, &thrower);
            EventMessage::SendTo(p, kSwitches[step], nullptr);
        }
        for (int frame = 0; frame < 8; frame++) {
            gb.gameTime += gUpdateTimeDelta;
            for (int i = 0; i < N; i++) {
                props[i]->Update();
                CheckMatrix(props[i]->pLocalToWorld, bSane[i]);
            }
            CheckMatrix(&rider.matrix, bSane[0]);
        }
    }
    for (P* p : props) {
        CheckProp(p);
        p->Deinit();
        p->~P();
        ::operator delete((void*)p);
    }
    d->Deinit();
    delete d;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QESceneManager::PropResolver_Init();
    Fuzz_ReadPropSections(data, size, "mechanisms.ini", 4, [](QEIni* ini, QEIniLine* l) {
        ReadMechanisms<TurningPlatformDescriptor, TurningPlatform>(ini, l);
        ReadMechanisms<SeesawRockDescriptor, SeesawRock>(ini, l);
        ReadMechanisms<SpinPlatformDescriptor, SpinPlatform>(ini, l);
        ReadMechanisms<PushingPropDescriptor, PushingProp>(ini, l);
        ReadMechanisms<RotatePropDescriptor, RotateProp>(ini, l);
        ReadMechanisms<RuzezidirHookDescriptor, RuzezidirHook>(ini, l);
        ReadMechanisms<MultiHitButtonDescriptor, MultiHitButton>(ini, l);
    });
    QESceneManager::PropResolver_Deinit();
    return 0;
}
