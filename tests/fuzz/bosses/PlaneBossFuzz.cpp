// Fuzzes the plane-minigame bosses' readers: every section of any ini (text
// when the first byte is '#', else a compiled image) is read as a dragon
// type ("TailSectionHealth", the three tail counts, the fireball counts,
// "projectileName" ...), a dragon laser and a dragon fireball type, and a
// walker type ("LegHitpoints"); its sub-lines as a placement of the dragon
// ("pathID", the three event lists) and of the walker ("OnDeath"). The
// dragon is armed with the fireball and laser, hit on every tail record,
// blasted, reset with 84 and flown through every state; the walker is hit
// until it falls and reset. Every string value is also read as a tail
// sub-object name. The health stays within the fight, the tail within its
// ten sections, the fireball fan within its ten angles, and the walker's
// lost legs within six.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "FuzzPropSections.h"
#include "engine/core/files/QEIni.h"
#include "game/bosses/dragon/Ruzidedere.h"
#include "game/bosses/dragon/RuzidedereWeapons.h"
#include "game/bosses/walker/RuzaVez.h"
#include "game/flow/messages/GameMessages.h"
#include "game/props/base/PropMessages.h"

namespace {

// One type of the section and its one placement, taken down by Free.
template <class D, class P> struct Made {
    D* d = nullptr;
    P* p = nullptr;
    void Make(QEIni* ini, QEIniLine* section) {
        d = (D*)PXPropExCreationRow<D, P>::CreateDescriptor();
        Fuzz_ReadType(d, ini, section);
        p = (P*)PXPropExCreationRow<D, P>::CreateProp(d);
        Fuzz_ReadProp(p, d, ini, section);
    }
    void Free() {
        p->Deinit();
        p->~P();
        ::operator delete((void*)p);
        d->Deinit();
        delete d;
    }
};

void Names(QEIni* ini, QEIniLine* section) {
    for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
        const char* field = l->GetFieldName();
        const char* value = nullptr;
        if (field) {
            l->LoadString(field, &value);
        }
        for (const char* s : {field, value}) {
            const int n = Ruzidedere::TailSectionOfName(s);
            Fuzz_Check(n >= -1 && n < Ruzidedere::TAIL);
        }
    }
}

void Dragon(QEIni* ini, QEIniLine* section) {
    Made<RuzidedereDescriptor, Ruzidedere> dragon;
    dragon.Make(ini, section);
    Ruzidedere* r = dragon.p;
    const RuzidedereDescriptor* d = dragon.d;
    Fuzz_Check(d->attack1NumFireballs >= 0 && d->attack1NumFireballs <= RuzidedereDescriptor::MAX_VOLLEY);
    Fuzz_Check(d->attack2NumFireballs >= 0 && d->attack2NumFireballs <= RuzidedereDescriptor::MAX_BURST);
    // The fireball type and a laser made from the same section.
    ProjectileDescriptor* shotType = (ProjectileDescriptor*)RuzideDereProjectileDescriptor_Create();
    Fuzz_ReadType(shotType, ini, section);
    RuzideDereProjectile* shot = (RuzideDereProjectile*)RuzideDereProjectile_Create(shotType);
    Fuzz_ReadProp(shot, shotType, ini, section);
    r->projectiles[0] = shot;
    r->Resolve();
    r->Reset();
    r->OnPropSwapIn();
    const int maxHealth = r->maxHealth;
    for (int frame = 0; frame < 120; frame++) {
        QECollisionResult res;
        res.Init();
        res.hit = 1;
        res.info = frame % 7 == 0 ? &r->bodyInfo[frame % Ruzidedere::BODY] : &r->tailInfo[frame % Ruzidedere::TAIL];
        HitByProjectileMessage hit;
        hit.pResult = frame % 5 == 0 ? nullptr : &res;
        hit.pProjectile = shot;
        r->Message(&hit);
        if (frame % 11 == 0) {
            ExplodeMsg blast;
            r->Message(&blast);
        }
        if (frame % 37 == 0) {
            r->SimpleMessage(Ruzidedere::MSG_STAGE_RESET);
        }
        TestFlagMsg final(Ruzidedere::MSG_FINAL_STAGE_QUERY), hover(Ruzidedere::MSG_HOVER_STAGE_QUERY);
        r->Message(&final);
        r->Message(&hover);
        if (frame % 9 == 0) {
            r->invincibleTimer = 0.0f;
            r->bFlinching = false;
            r->SetState(1 + frame % (Ruzidedere::NUM_STATES - 1), true);
        }
        r->Update();
        shot->Update();
        r->Draw();
        Fuzz_Check(r->health <= maxHealth || r->health <= 0);
        Fuzz_Check(r->tailCount >= 0 && r->tailCount <= Ruzidedere::TAIL);
        Fuzz_Check(r->explodeIndex >= -1 && r->explodeIndex <= Ruzidedere::TAIL);
        Fuzz_Check(r->nextProjectile >= 0 && r->nextProjectile < Ruzidedere::PROJECTILES);
        Fuzz_Check(r->GetState() >= 0 && r->GetState() < Ruzidedere::NUM_STATES);
        Fuzz_Check(r->tipScale >= 0.1f - 1e-6f && r->tipScale <= 1.0f + 1e-6f);
    }
    r->projectiles[0] = nullptr;
    shot->Deinit();
    shot->~RuzideDereProjectile();
    ::operator delete((void*)shot);
    shotType->Deinit();
    delete shotType;
    dragon.Free();
}

void Laser(QEIni* ini, QEIniLine* section) {
    GenericLaserDescriptor* d = (GenericLaserDescriptor*)RuzidedereLaserDescriptor_Create();
    Fuzz_ReadType(d, ini, section);
    RuzidedereLaser* laser = (RuzidedereLaser*)RuzidedereLaser_Create(d);
    laser->pDescriptor = d;
    laser->Init();
    const int steps = d->scaleUpAccuracy > 0 ? d->scaleUpAccuracy : 1;
    for (float taper : {0.0f, d->scaleUpDistance, 2500.0f}) {
        const int n = RuzidedereLaser::StripVertexCount(taper, 1000.0f, steps);
        Fuzz_Check(n <= 2 * steps + 19 || taper == 0.0f);
    }
    for (int i = 0; i < 60; i++) {
        laser->AddSideWidth(i % 2 ? 0.7f : -0.9f, i % 2 ? 70.0f : 0.1f);
        laser->scroll -= 0.37f;
        laser->scroll -= floorf(laser->scroll);
        Fuzz_Check(!(laser->scroll < 0.0f) && !(laser->scroll > 1.0f));
    }
    laser->Deinit();
    laser->~RuzidedereLaser();
    ::operator delete((void*)laser);
    d->Deinit();
    delete d;
}

void Walker(QEIni* ini, QEIniLine* section) {
    Made<RuzaVezDescriptor, RuzaVez> walker;
    walker.Make(ini, section);
    RuzaVez* w = walker.p;
    w->Resolve();
    w->Reset();
    for (int frame = 0; frame < 80; frame++) {
        HitByProjectileMessage hit;
        hit.bOwnedByHero = frame % 2;
        w->Message(&hit);
        if (frame == 40) {
            w->Reset();
        }
        TargetPositionRequest aim;
        aim.Init();
        w->Message(&aim);
        w->Update();
        Fuzz_Check(w->legsLost >= 0 && w->legsLost <= RuzaVez::LEGS);
        Fuzz_Check(w->GetState() >= 0 && w->GetState() < RuzaVez::NUM_STATES);
    }
    walker.Free();
}

void Read(QEIni* ini, QEIniLine* section) {
    Names(ini, section);
    Dragon(ini, section);
    Laser(ini, section);
    Walker(ini, section);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Fuzz_ReadPropSections(data, size, "planeboss.ini", 3, Read);
}
