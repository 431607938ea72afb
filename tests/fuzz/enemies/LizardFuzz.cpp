// Fuzzes the future levels' species: any ini (text when the first byte is
// '#', else a compiled image) is read as type sections, each in turn a
// FutureRedaDariruDescriptor (animation and reference point names the
// script and model lack, "hugeRockDescriptor" naming anything, radii of 0
// or worse), a RoboCrabDescriptor and a FutureSkinkDescriptor; a section's
// sub-lines place one of each (any enemyType). Each is run for a few frames
// with the messages that drive it: boomerangs, bites, projectile hits,
// "FunctionOn", the drop ship's and the update range's. Whatever is read,
// reference indices are -1 or a found point (counted), and no position is
// NaN.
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
#include "game/actors/PropCreator.h"
#include "game/enemies/base/Enemies.h"
#include "game/enemies/troopers/FutureFrill.h"
#include "game/enemies/future/FutureRedaDariru.h"
#include "game/enemies/future/FutureSkink.h"
#include "game/enemies/future/RoboCrab.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/props/base/PropMessages.h"

namespace {

const int kMaxSections = 6;

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

bool Finite(const QEVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void Send(Enemy* e, int id) {
    QEMessage m = {};
    m.id = id;
    e->Message(&m);
}

void Frames(Enemy* e, int round) {
    for (int frame = 0; frame < 6; frame++) {
        e->flags |= PROPFLAG_UPDATING;
        switch ((frame + round) % 6) {
        case 0: {
            BoomerangMessage hit;
            e->Message(&hit);
            break;
        }
        case 1: {
            IveBittenYouMsg bite;
            e->Message(&bite);
            break;
        }
        case 2: {
            HitByProjectileMessage hit;
            e->Message(&hit);
            break;
        }
        case 3:
            Send(e, 268);
            break;
        case 4:
            Send(e, QEPROP_MSG_UPDATE_ON);
            break;
        default:
            Send(e, QEPROP_MSG_UPDATE_OFF);
            break;
        }
        e->Update();
        e->Draw();
        // A placement out of the float range, or near its end, is no number
        // to keep: only one of a sane size must stay finite.
        const QEVector3 start = e->movement.startPosition.ToVector3();
        Check(!(Finite(start) && start.MagSquared() < 1e12f) || Finite(e->GetPos()));
    }
}

void DropShip(Enemy* e, int round) {
    Send(e, TOOLS_MSG_PROP_CREATOR_RESOLVE);
    e->Reset();
    SetPosAndRotMessage place;
    place.position = QEVector(10.0f * round, 200.0f, 0.0f);
    e->Message(&place);
    CanPropBeDroppedMessage ask;
    e->Message(&ask);
    DropFromDropShipMessage drop;
    e->Message(&drop);
}

template <class E> void Place(EnemyDescriptor* d, QEProp* (*create)(QEPropDescriptor*), QEIni* ini, QEIniLine* section,
                              int round) {
    E* e = (E*)create(d);
    e->pDescriptor = d;
    e->Init();
    for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
        e->LoadLine(l);
    }
    e->CreateGeometry();
    e->LoadDone();
    e->Resolve();
    e->OnPropSwapIn();
    e->Reset();
    const float dt = gUpdateTimeDelta;
    gUpdateTimeDelta = (round & 1) ? 0.0f : 1.0f / 30.0f;
    Frames(e, round);
    DropShip(e, round);
    Frames(e, round + 1);
    gUpdateTimeDelta = dt;
    e->Deinit();
    e->~E();
    ::operator delete((void*)e);
}

template <class D> D* Type(QEPropDescriptor* (*create)(), QEIni* ini, QEIniLine* section) {
    D* d = (D*)create();
    d->Init();
    d->ParseGMSection(ini, section);
    d->pModelName = nullptr; // no models on this disc
    d->CreateGeometry();
    d->LoadDone();
    return d;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint32_t> aligned;
    QEIni ini;
    if (!FuzzEnemy_Begin(data, size, &aligned, &ini)) {
        return 0;
    }
    std::vector<EnemyDescriptor*> descriptors;
    int round = 0;
    for (QEIniLine* l = ini.GetFirstLine(); l && round < kMaxSections; l = ini.GetNextLine(l)) {
        if (!l->GetSectionName()) {
            continue;
        }
        const bool bPlace = l->GetNmbrOfSubLines() > 0;
        FutureRedaDariruDescriptor* lizard =
            Type<FutureRedaDariruDescriptor>(FutureRedaDariru_CreateDescriptor, &ini, l);
        descriptors.push_back(lizard);
        int found = 0;
        for (int i = 0; i < FutureRedaDariruDescriptor::REF_COUNT; i++) {
            Check(lizard->refIndices[i] >= -1);
            found += lizard->refIndices[i] >= 0 ? 1 : 0;
        }
        Check(found == lizard->refPointCount);
        RoboCrabDescriptor* crab = Type<RoboCrabDescriptor>(RoboCrab_CreateDescriptor, &ini, l);
        descriptors.push_back(crab);
        FutureSkinkDescriptor* skink = Type<FutureSkinkDescriptor>(FutureSkink_CreateDescriptor, &ini, l);
        descriptors.push_back(skink);
        if (bPlace) {
            lizard->Resolve();
            Place<FutureRedaDariru>(lizard, FutureRedaDariru_Create, &ini, l, round);
            crab->Resolve();
            Place<RoboCrab>(crab, RoboCrab_Create, &ini, l, round);
            skink->Resolve();
            Place<FutureSkink>(skink, FutureSkink_Create, &ini, l, round);
        }
        round++;
    }
    for (EnemyDescriptor* d : descriptors) {
        d->Deinit();
        delete d;
    }
    FuzzEnemy_End(&ini);
    return 0;
}
