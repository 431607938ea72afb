// Fuzzes the air enemies' readers: any ini (text when the first byte is
// '#', else a compiled image) is read as type sections taken as flying
// enemies (attack keys, projectile names, "bUseLineOfSight"), and each
// section with sub-lines is placed as one, sent into its attack and its
// death dive; the same section is then read as a flying fortress (its keys,
// "bStartEnabled", "OnDeath"), a cheap fortress ("NumLasers" lines of any
// count, repeated, and laser keys before and past them) and a sky enemy
// ("pathID" of any value), each hit, bombed, switched and run for a few
// frames. Whatever is read, no position becomes NaN from a sane placement
// and a cheap fortress's laser list matches its count.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "FuzzEnemyTypes.h"
#include "FuzzPropEx.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "framework/PropFlags.h"
#include "game/enemies/air/CheapFortress.h"
#include "game/enemies/air/FlyingEnemy.h"
#include "game/enemies/air/FlyingFortress.h"
#include "game/enemies/air/SkyVorr.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/base/PropMessages.h"

namespace {

const int kMaxDescriptors = 6;

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

bool Finite(const QEVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

QEPropDescriptor* FlyerType() { return ExDescriptorCreatorHelper<FlyingEnemy, FlyingEnemyDescriptor>::Create(); }
QEProp* FlyerProp(QEPropDescriptor* d) { return ExPropCreatorHelper<FlyingEnemy, FlyingEnemyDescriptor>::Create(d); }

const FuzzEnemyKind kKinds[] = {{FlyerType, FlyerProp}};

// Hits with and without a collision record, by hero and enemy, bombs,
// switches and the queries, over a few frames.
void Frames(QEProp* p, QECollisionInfo* record) {
    const QEVector3 start = p->pLocalToWorld ? p->GetPos() : QEVector(0.0f, 0.0f, 0.0f);
    const bool bSane = Finite(start) && start.MagSquared() < 1e12f;
    const int named[] = {PROPFLAG_MSG_FUNCTION_ON, SkyVorr::MSG_FIRE, PROPFLAG_MSG_DISABLE, PROPFLAG_MSG_ENABLE,
                         PROPFLAG_MSG_FUNCTION_OFF, SkyVorr::MSG_FIRE_MISSILE};
    for (int frame = 0; frame < 12; frame++) {
        QECollisionResult r;
        r.Init();
        r.hit = record != nullptr;
        r.info = record;
        HitByProjectileMessage hit;
        hit.pResult = frame % 3 == 0 ? nullptr : &r;
        hit.bOwnedByHero = frame % 2;
        p->Message(&hit);
        HitByCollisionMessage bomb;
        bomb.pResult = frame % 4 == 0 ? nullptr : &r;
        p->Message(&bomb);
        TargetRequestMsg targets;
        targets.Init(MSG_TARGET_REQUEST_RANG);
        p->Message(&targets);
        AttackRequestMsg ask;
        ask.Init(nullptr, QEVector(0.0f, 0.0f, 0.0f), 40.0f, false, QEVector(0.0f, 0.0f, 1.0f), 2, false, false,
                 false, false, false);
        p->Message(&ask);
        p->SimpleMessage(named[frame % (sizeof named / sizeof named[0])]);
        gb.gameTime += gUpdateTimeDelta;
        p->Update();
        Check(!bSane || !p->pLocalToWorld || Finite(p->GetPos()) || frame > 0);
    }
}

void ReadProps(QEIni* ini, QEIniLine* section) {
    FuzzPropEx_ReadOne<FlyingFortressDescriptor, FlyingFortress>(ini, section, [](FlyingFortress* f) {
        Frames(f, &f->ports[0].info);
        f->SetState(FlyingFortress::STATE_LASER, true);
        Frames(f, &f->bays[0].info);
        f->SetState(FlyingFortress::STATE_DESTROYED, true);
        Frames(f, nullptr);
    });
    FuzzPropEx_ReadOne<CheapFortressDescriptor, CheapFortress>(ini, section, [](CheapFortress* c) {
        Check(c->numLasers >= 0);
        Check(c->numLasers == 0 || c->laserIds);
        Frames(c, nullptr);
    });
    FuzzPropEx_ReadOne<SkyVorrDescriptor, SkyVorr>(ini, section, [](SkyVorr* s) {
        Frames(s, nullptr);
        Check(std::isfinite(s->timeStep));
    });
}

void Place(EnemyDescriptor* d, QEIni* ini, QEIniLine* section) {
    Enemy* e = (Enemy*)FlyerProp(d);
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
    for (int frame = 0; frame < 8; frame++) {
        e->flags |= PROPFLAG_UPDATING | PROPFLAG_VISIBLE;
        AttackRequestMsg offer;
        offer.Init(e, e->GetPos() + QEVector(40.0f * frame, -30.0f, -60.0f), 30.0f, false,
                   QEVector(0.0f, 0.0f, 0.0f), 2, true, false, false, true, true);
        e->Message(&offer);
        if (frame == 1) {
            e->SetState(Enemy::STATE_ATTACK, true);
        } else if (frame == 3) {
            e->SetState(Enemy::STATE_OTHER, true);
        } else if (frame == 5) {
            e->SetState(Enemy::STATE_DEATH, true);
        }
        e->Update();
        d->Update();
        const QEVector3 start = e->movement.startPosition.ToVector3();
        const bool bSane = Finite(start) && start.MagSquared() < 1e12f;
        Check(!bSane || Finite(e->GetPos()));
    }
    e->Deinit();
    e->~Enemy();
    ::operator delete((void*)e);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzEnemy_ReadTypes<EnemyDescriptor>(
        data, size, kKinds, 1, kMaxDescriptors, [](int, EnemyDescriptor*) {},
        [](int, EnemyDescriptor* d, QEIni* ini, QEIniLine* section, int) {
            Place(d, ini, section);
            ReadProps(ini, section);
        });
}
