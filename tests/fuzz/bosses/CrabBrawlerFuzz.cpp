// Fuzzes the crab boss's and the mech-fought boss's readers: every section
// of any ini (text when the first byte is '#', else a compiled image) is
// read as the five types (the crab, its ink jet, a flying eye, the brawler
// and its bubble) and its sub-lines as a placement of each ("OnDeath",
// "pathID", "CentrePoint" ...), with whatever anims, reference points and
// sub-objects the type's files have (usually none). The props are wired as
// the crab and the brawler wire theirs and both fights are driven with
// the level's, the hero's and the mech's messages, boomerangs on the eyes
// and elsewhere and attack offers near and far: the hit counts stay within
// their maxima, the eyes never go below 0 and every state stays in its
// table.
#include <cstdint>
#include <cstdlib>

#include "FuzzPropSections.h"
#include "engine/collision/QECollision.h"
#include "game/actors/CharacterMessages.h"
#include "game/bosses/BossTools.h"
#include "game/bosses/crab/EyeProp.h"
#include "game/bosses/crab/HermitCrab.h"
#include "game/bosses/crab/HermitCrabAttack.h"
#include "game/bosses/vederar/BubbleShield.h"
#include "game/bosses/vederar/Vederar.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/messages/EventMessage.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/properties/AttackManager.h"

namespace {

class NearHero : public HeroDouble {
public:
    bool IsDieing() override { return bDying; }
    float GetCollideRadius() override { return 60.0f; }
    bool bDying = false;
};

// A prop of a creation row's two factories, taken through the scene
// manager's calls in order.
template <class P> struct Made {
    QEPropDescriptor* d = nullptr;
    P* p = nullptr;
    void Make(QEPropDescriptor* (*type)(), QEProp* (*prop)(QEPropDescriptor*), QEIni* ini, QEIniLine* section) {
        d = type();
        d->Init();
        d->ParseGMSection(ini, section);
        d->CreateGeometry();
        d->LoadDone();
        p = (P*)prop(d);
        p->pDescriptor = d;
        p->Init();
        for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
            p->LoadLine(l);
        }
        p->CreateGeometry();
        p->LoadDone();
        p->Resolve();
        p->Reset();
    }
    void Unmake() {
        p->Deinit();
        p->~P();
        ::operator delete((void*)p);
        d->Deinit();
        delete d;
    }
};

void Send(QEProp* p, int id) { EventMessage::SendTo(p, id, nullptr); }

void Rang(HermitCrab* c, QECollisionInfo* info, float nx) {
    QECollisionResult r;
    r.Init();
    r.info = info;
    r.normal = QEVector(nx, 0.0f, -1.0f);
    BoomerangMessage m;
    m.pResult = &r;
    c->Message(&m);
}

void Offer(QEProp* c, QEProp* target, float distance, bool bRecent) {
    const QEVector3 at = QEVector(0.0f, 0.0f, -distance);
    target->pLocalToWorld->SetTranslation(at);
    AttackRequestMsg m;
    m.Init(target, at, 30.0f, bRecent, QEVector(0, 0, 1), 2, false, false, false, false, false);
    c->Message(&m);
}

void Punch(Vederar* v, int frame) {
    QEVector3 at = v->GetPos();
    RadizuPunchMsg m;
    m.pHitPos = frame % 4 ? &at : nullptr;
    v->Message(&m);
}

void Fight(QEIni* ini, QEIniLine* section) {
    Made<HermitCrab> crab;
    Made<HermitCrabAttack> ink;
    Made<EyeProp> eyes[2];
    Made<Vederar> brawler;
    Made<BubbleShield> shield;
    crab.Make(HermitCrabDescriptor_Create, HermitCrab_Create, ini, section);
    ink.Make(DescriptorCreatorHelper<PXPropDescriptor>::Create, HermitCrabAttack_Create, ini, section);
    for (Made<EyeProp>& e : eyes) {
        e.Make(EyePropDescriptor_Create, EyeProp_Create, ini, section);
    }
    brawler.Make(VederarDescriptor_Create, Vederar_Create, ini, section);
    shield.Make(BubbleShieldDescriptor_Create, BubbleShield_Create, ini, section);
    HermitCrab* c = crab.p;
    Vederar* v = brawler.p;
    c->inkAttack = ink.p;
    c->eyeProps[0] = eyes[0].p;
    c->eyeProps[1] = eyes[1].p;
    v->shield = shield.p;
    const int crabMax = c->maxHealth;

    NearHero hero;
    BaseHeroInterface* savedHero = gb.pHeroInterface;
    gb.pHeroInterface = &hero;
    HeroDouble target;
    Send(c, BOSS_MSG_FUNCTION_ON);
    Send(v, BOSS_MSG_FUNCTION_ON);
    for (int frame = 0; frame < 120; frame++) {
        gb.gameTime += gUpdateTimeDelta;
        hero.matrix.SetTranslation(QEVector(0.0f, 0.0f, (float)(frame % 11) * -200.0f));
        hero.bDying = frame % 23 == 0;
        switch (frame % 12) {
        case 1:
            Rang(c, &c->eyeInfos[frame % 2], (float)(frame % 3) - 1.0f);
            break;
        case 2:
            Offer(c, target.GetProp(), (float)(frame % 7) * 300.0f, frame % 5 == 0);
            break;
        case 3:
            Rang(c, frame % 2 ? &c->collisionInfo : nullptr, 0.0f);
            Punch(v, frame);
            break;
        case 5: {
            AttackIntentMessage intent;
            intent.Init(v->GetPos(), frame % 2 == 0, 0);
            v->Message(&intent);
            break;
        }
        case 7:
            Send(v, BOSS_MSG_HERO_DIED);
            Send(v, BOSS_MSG_HERO_RESPAWNED);
            Punch(v, frame);
            break;
        case 9: {
            TargetRequestMsg t;
            t.Init(TargetRequestMsg::kIdAlt);
            c->Message(&t);
            v->Message(&t);
            LookRequestMsg l;
            c->Message(&l);
            TargetPositionRequest r;
            r.Init();
            c->Message(&r);
            v->Message(&r);
            break;
        }
        case 11:
            if (frame % 48 == 11) {
                Send(c, BOSS_MSG_FUNCTION_OFF);
                Send(c, BOSS_MSG_FUNCTION_ON);
            }
            break;
        default:
            break;
        }
        c->Update();
        ink.p->Update();
        eyes[0].p->Update();
        eyes[1].p->Update();
        v->Update();
        shield.p->Update();
        c->Draw();
        ink.p->Draw();
        v->Draw();
        shield.p->Draw();
        Fuzz_Check(c->health <= crabMax && c->health >= (crabMax < 0 ? crabMax : 0));
        Fuzz_Check(c->eyeHealth[0] >= 0 && c->eyeHealth[1] >= 0);
        Fuzz_Check(c->GetState() >= 0 && c->GetState() < HermitCrab::NUM_STATES);
        Fuzz_Check(ink.p->state >= HermitCrabAttack::STATE_GROWING && ink.p->state <= HermitCrabAttack::STATE_OFF);
        Fuzz_Check(v->health >= 0 && v->health <= VederarDescriptor::HITS);
        Fuzz_Check(v->GetState() >= 0 && v->GetState() < Vederar::NUM_STATES);
        Fuzz_Check(shield.p->alpha >= -0.001f && shield.p->alpha <= 1.001f);
    }
    gb.pHeroInterface = savedHero;
    shield.Unmake();
    brawler.Unmake();
    eyes[1].Unmake();
    eyes[0].Unmake();
    ink.Unmake();
    crab.Unmake();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Fuzz_ReadPropSections(data, size, "crabbrawler.ini", 3, Fight);
}
