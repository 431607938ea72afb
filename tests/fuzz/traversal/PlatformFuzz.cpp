// Fuzzes the platforms: every section of any ini (text when the first byte
// is '#', else a compiled image) is read as the type of a platform, a
// mobile platform and an air lock, and the section's sub-lines as three
// placements of each (ids 1 to 3, so that "platformID" chains, cycles
// among them, resolve). Each is resolved, reset, ridden, sent the move,
// switch, scale, special-rider and reset messages, updated on the level
// clock and taken down: no matrix of a platform or of its rider may hold
// a NaN.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzPropSections.h"
#include "FuzzRider.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "framework/PXProp.h"
#include "framework/PropFlags.h"
#include "game/flow/messages/EventMessage.h"
#include "game/flow/services/GameGlobals.h"
#include "game/traversal/AirLockElevator.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

void CheckMatrix(const Matrix* m) {
    if (m) {
        for (float v : m->m) {
            Check(!std::isnan(v));
        }
    }
}

const int kMessages[] = {PROPFLAG_MSG_FUNCTION_ON, MSG_MOVE_FORWARD, MSG_MOVE_TO_START, PROPFLAG_MSG_FUNCTION_OFF,
                         MSG_SPECIAL_RIDER_WAITING, MSG_WAIT_FOR_SPECIAL_RIDER, MSG_TELEPORT_TO_END,
                         PROPFLAG_MSG_DISABLE, PROPFLAG_MSG_ENABLE, MSG_RESET, MSG_AIRLOCK_OPEN, MSG_CLOSE_BACK};

template <class D, class P> void ReadPlatforms(QEIni* ini, QEIniLine* section) {
    D* d = (D*)PXPropExCreationRow<D, P>::CreateDescriptor();
    d->Init();
    d->ParseGMSection(ini, section);
    d->CreateGeometry();
    d->LoadDone();
    enum { N = 3 };
    P* props[N];
    for (int i = 0; i < N; i++) {
        P* p = (P*)PXPropExCreationRow<D, P>::CreateProp(d);
        p->pDescriptor = d;
        p->Init();
        for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
            p->LoadLine(l);
        }
        p->CreateGeometry();
        p->LoadDone();
        p->id = i + 1;
        QESceneManager::PropResolver_Add(p, "");
        props[i] = p;
    }
    for (P* p : props) {
        p->Resolve();
        p->Reset();
    }
    FuzzRider rider;
    PlatformAttachDetachMsg attach;
    attach.Init(MSG_PLATFORM_ATTACH, &rider, nullptr, false);
    props[0]->Message(&attach);
    for (int step = 0; step < (int)(sizeof kMessages / sizeof kMessages[0]); step++) {
        for (P* p : props) {
            EventMessage::SendTo(p, kMessages[step], nullptr);
        }
        for (int frame = 0; frame < 4; frame++) {
            gb.gameTime += gUpdateTimeDelta;
            for (P* p : props) {
                p->Update();
                CheckMatrix(p->pLocalToWorld);
            }
            CheckMatrix(&rider.matrix);
        }
    }
    for (P* p : props) {
        p->Deinit();
        QESceneManager::PropResolver_Remove(p);
        p->~P();
        ::operator delete((void*)p);
    }
    d->Deinit();
    delete d;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QESceneManager::PropResolver_Init();
    Fuzz_ReadPropSections(data, size, "platforms.ini", 6, [](QEIni* ini, QEIniLine* l) {
        ReadPlatforms<PlatformDescriptor, Platform>(ini, l);
        ReadPlatforms<MobilePlatformDescriptor, MobilePlatform>(ini, l);
        ReadPlatforms<AirLockElevatorDescriptor, AirLockElevator>(ini, l);
    });
    QESceneManager::PropResolver_Deinit();
    return 0;
}
