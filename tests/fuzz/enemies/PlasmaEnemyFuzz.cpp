// Fuzzes the readers of the plasma blast, the cloud mine, the laser orb,
// its ground laser, the respawning mine and the two spiders: every section
// of any ini (text when the first byte is '#', else a compiled image) is
// read as the type of each, and its sub-lines as one placement of each
// (static or free mines, any laser count and health, any death prop and
// path id, speeds). Each is sent hurts, knocks, shatters, blasts,
// projectile hits without a contact, attack and target requests, the
// dying query and the enable and sound-stop messages while it updates for
// a few frames, and taken down: no matrix of one placed at a sane spot may
// hold a NaN (a placement out of the float range, or near its end, is no
// number to keep), and a spider never counts more shots than it has
// blasts.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "FuzzPropEx.h"
#include "FuzzPropSections.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "framework/PropFlags.h"
#include "game/actors/HurtMessage.h"
#include "game/enemies/plasma/CloudMine.h"
#include "game/enemies/plasma/OUP.h"
#include "game/enemies/plasma/OUPLaser.h"
#include "game/enemies/plasma/PlasmaBlast.h"
#include "game/enemies/plasma/Spidervorr.h"
#include "game/enemies/plasma/VorrathMine.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/base/PropMessages.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

// A placement of a sane size: finite and within 1e6 of the origin.
bool Sane(const QEProp* p) {
    if (!p->pLocalToWorld) {
        return true;
    }
    const QEVector3 at = p->GetPos();
    return std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z) && at.MagSquared() < 1e12f;
}

void CheckMatrix(const QEProp* p, bool bSane) {
    if (bSane && p->pLocalToWorld) {
        for (float v : p->pLocalToWorld->m) {
            Check(!std::isnan(v));
        }
    }
}

void Messages(QEProp* p, int frame) {
    HurtMessage hurt;
    hurt.Init(HurtMessage::TYPE_KNOCK_BACK, nullptr, QEVector(0.0f, 0.0f, 0.0f), false, HurtMessage::RUMBLE_NONE, 1.0f,
              false, true);
    p->Message(&hurt);
    if (frame % 4 == 0) {
        KnockMessage knock;
        knock.Init(QEVector(0.0f, 100.0f, 0.0f), nullptr, false, false, true);
        p->Message(&knock);
        ExplodeMsg blast;
        blast.bFlag0 = frame % 8 == 0;
        p->Message(&blast);
        HitByProjectileMessage hit;
        hit.value = (float)(frame % 7);
        p->Message(&hit);
    }
    AttackRequestMsg ask;
    ask.Init(nullptr, QEVector((float)(frame * 37 % 300) - 150.0f, 60.0f, -400.0f), 40.0f, frame % 3 == 0,
             QEVector(0.0f, 0.0f, 1.0f), 2, false, false, false, false, false);
    p->Message(&ask);
    TargetRequestMsg target;
    target.Init(MSG_TARGET_REQUEST_RANG);
    p->Message(&target);
    TestFlagMsg dying(MSG_IS_DESTROYED_TEST);
    p->Message(&dying);
    const int named[] = {PROPFLAG_MSG_ENABLE, MSG_SHATTER, -4, PROPFLAG_MSG_FUNCTION_ON, PROPFLAG_MSG_FUNCTION_OFF};
    p->SimpleMessage(named[frame % (sizeof named / sizeof named[0])]);
}

template <class P> void Frames(P* p) {
    const bool bSane = Sane(p);
    for (int frame = 0; frame < 24; frame++) {
        Messages(p, frame);
        gb.gameTime += gUpdateTimeDelta;
        p->Update();
        CheckMatrix(p, bSane);
    }
}

template <class D, class P> void Read(QEIni* ini, QEIniLine* section) {
    FuzzPropEx_ReadOne<D, P>(ini, section, [](P* p) { Frames(p); });
}

// A blast fired and steered from the section's placement.
void ReadBlast(QEIni* ini, QEIniLine* section) {
    FuzzPropEx_ReadOne<PlasmaBlastDescriptor, PlasmaBlast>(ini, section, [](PlasmaBlast* b) {
        b->StartFire(b->GetPos(), QEVector(0.0f, 0.0f, -1.0f));
        b->SetVelocity(QEVector(0.3f, -0.2f, -1.0f));
        Frames(b);
    });
}

// A spider whose blasts are the section's blasts, made by their row.
void ReadSpider(QEIni* ini, QEIniLine* section) {
    FuzzPropEx_ReadOne<SpidervorrDescriptor, Spidervorr>(ini, section, [ini, section](Spidervorr* s) {
        FuzzPropEx_ReadOne<PlasmaBlastDescriptor, PlasmaBlast>(ini, section, [s](PlasmaBlast* b) {
            s->blasts[0] = b;
            s->Resolve();
            const bool bSane = Sane(s);
            for (int frame = 0; frame < 24; frame++) {
                Messages(s, frame);
                gb.gameTime += gUpdateTimeDelta;
                s->Update();
                b->Update();
                CheckMatrix(s, bSane);
                Check(s->shots >= 0 && s->shots <= Spidervorr::BLAST_COUNT);
            }
            s->blasts[0] = nullptr;
        });
    });
}

// The orb with a ground laser of the section's type in its list; the laser
// is spawned and swept too.
void ReadOrb(QEIni* ini, QEIniLine* section) {
    FuzzPropEx_ReadOne<OUPDescriptor, OUP>(ini, section, [ini, section](OUP* o) {
        OUPLaserDescriptor d;
        d.Init();
        d.ParseGMSection(ini, section);
        d.LoadDone();
        OUPLaser* laser = new OUPLaser;
        laser->pDescriptor = &d;
        laser->Init();
        laser->LoadDone();
        laser->Reset();
        laser->Disable();
        o->lasers = laser;
        laser->Spawn(o->GetPos(), o->GetPos() - QEVector(0.0f, 500.0f, 0.0f), nullptr, 1.0f, QECOLLISION_MODE_ALL, true);
        for (int frame = 0; frame < 24; frame++) {
            Messages(o, frame);
            gb.gameTime += gUpdateTimeDelta;
            o->Update();
            if (!laser->IsDisabled()) {
                laser->Update();
            }
            Check(laser->vertices.Count() <= OUPLaser::VERTEX_COUNT);
            Check(o->health <= o->GetDescriptor()->maxHealth);
        }
        o->lasers = nullptr;
        laser->Deinit();
        delete laser;
        d.Deinit();
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Fuzz_ReadPropSections(data, size, "plasma.ini", 4, [](QEIni* ini, QEIniLine* l) {
        ReadBlast(ini, l);
        Read<CloudMineDescriptor, CloudMine>(ini, l);
        ReadOrb(ini, l);
        Read<VorrathMineDescriptor, VorrathMine>(ini, l);
        ReadSpider(ini, l);
        Read<SpiderVorrM1Descriptor, SpiderVorrM1>(ini, l);
    });
}
