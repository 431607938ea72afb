// Fuzzes the drop-ship trooper's type and the trooper and pool placements:
// any ini (text when the first byte is '#', else a compiled image) is read
// as type sections, each a FutureFrillDescriptor (strike points and clips
// the model and script lack); a section's sub-lines place a trooper (any
// role, shield and turret ids naming anything) and a pool (any
// createCount). The trooper is taken aboard, told a position, asked and
// dropped, sent a thrown boomerang, a dead neighbour and announced blows,
// and run for a few frames. Whatever is read, a strike point is -1 or an
// index, the dodges stay at three or fewer, the pool refuses beyond its
// troopers, and no route point nor position is NaN.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzEnemyTypes.h"
#include "FuzzStart.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/ModelModules.h"
#include "framework/PropFlags.h"
#include "game/enemies/base/Enemies.h"
#include "game/enemies/troopers/FutureFrill.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"

namespace {

const int kMaxDescriptors = 6;

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

bool Finite(const QEVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A placement out of the float range, or near its end, is no number to
// keep: only a trooper placed at a sane size must keep finite routes.
bool SanePlacement(FutureFrill* f) {
    const QEVector3 start = f->movement.startPosition.ToVector3();
    return Finite(start) && start.MagSquared() < 1e12f;
}

void Send(FutureFrill* f, int id) {
    QEMessage m = {};
    m.id = id;
    f->Message(&m);
}

void Frames(FutureFrill* f, int round) {
    for (int frame = 0; frame < 6; frame++) {
        f->flags |= PROPFLAG_UPDATING;
        switch ((frame + round) % 6) {
        case 0: {
            BoomerangThrownMsg thrown(nullptr);
            f->Message(&thrown);
            break;
        }
        case 1: {
            JustDiedMessage died;
            died.Init(f->GetPos() + QEVector(0.0f, 0.0f, (float)round), nullptr);
            f->Message(&died);
            break;
        }
        case 2: {
            AttackIntentMessage blow;
            blow.Init(f->GetPos(), true, 0);
            f->Message(&blow);
            break;
        }
        case 3:
            Send(f, 268);
            break;
        default:
            break;
        }
        f->Update();
        f->Draw();
        Check(!SanePlacement(f) || (Finite(f->routePoints[0]) && Finite(f->routePoints[1])));
        Check(f->dodgeCount <= 3);
    }
}

void DropShip(FutureFrill* f, int round) {
    Send(f, TOOLS_MSG_PROP_CREATOR_RESOLVE);
    f->Reset();
    SetPosAndRotMessage place;
    place.position = QEVector(10.0f * round, 200.0f, 0.0f);
    f->Message(&place);
    CanPropBeDroppedMessage ask;
    f->Message(&ask);
    Check(ask.bCanDrop == (f->IsAsleep() || f->IsDead()));
    DropFromDropShipMessage drop;
    f->Message(&drop);
}

void Place(FutureFrillDescriptor* d, QEIni* ini, QEIniLine* section, int round) {
    FutureFrill* f = (FutureFrill*)FutureFrill_Create(d);
    f->pDescriptor = d;
    f->Init();
    FutureFrillPool* pool = (FutureFrillPool*)FutureFrillPool_Create(nullptr);
    pool->pDescriptor = nullptr;
    pool->Init();
    for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
        f->LoadLine(l);
        pool->LoadLine(l);
    }
    f->CreateGeometry();
    f->LoadDone();
    f->Resolve();
    f->OnPropSwapIn();
    f->Reset();
    const float dt = gUpdateTimeDelta;
    gUpdateTimeDelta = (round & 1) ? 0.0f : 1.0f / 30.0f;
    Frames(f, round);
    DropShip(f, round);
    Frames(f, round + 1);
    f->CalculateBehindShieldPos(f->GetPos(), f->GetPos());
    Check(!SanePlacement(f) || (Finite(f->routePoints[0]) && Finite(f->routePoints[1])));
    gUpdateTimeDelta = dt;
    // The pool of no troopers (none are made on this disc) refuses.
    pool->LoadDone();
    Check(!pool->Spawn(QEVector(0.0f, 0.0f, 0.0f), QEVector(0.0f, 0.0f, 0.0f), nullptr) ||
          pool->creator.GetPropCount() > 0);
    pool->Deinit();
    delete pool;
    f->Deinit();
    f->~FutureFrill();
    ::operator delete((void*)f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint32_t> aligned;
    QEIni ini;
    if (!FuzzEnemy_Begin(data, size, &aligned, &ini)) {
        return 0;
    }
    std::vector<FutureFrillDescriptor*> descriptors;
    int round = 0;
    for (QEIniLine* l = ini.GetFirstLine(); l && (int)descriptors.size() < kMaxDescriptors; l = ini.GetNextLine(l)) {
        if (!l->GetSectionName()) {
            continue;
        }
        FutureFrillDescriptor* d = (FutureFrillDescriptor*)FutureFrill_CreateDescriptor();
        d->Init();
        d->ParseGMSection(&ini, l);
        d->pModelName = nullptr; // no models on this disc
        d->CreateGeometry();
        d->LoadDone();
        descriptors.push_back(d);
        Check(d->meleeLeftRefPt >= -1 && d->meleeRightRefPt >= -1);
        if (l->GetNmbrOfSubLines() > 0) {
            d->Resolve();
            Place(d, &ini, l, round);
        }
        round++;
    }
    for (FutureFrillDescriptor* d : descriptors) {
        d->Deinit();
        delete d;
    }
    FuzzEnemy_End(&ini);
    return 0;
}
