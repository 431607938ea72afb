// Fuzzes the final boss's readers: every section of any ini (text when the
// first byte is '#', else a compiled image) is read as the two forms' types
// and as the missile type they launch, and its sub-lines as a placement of
// each ("OnStage3", "vorrKingLargeID", "OnEndGame", "MaxHealth",
// "HUDMaterialName" ...). The giant is wired to the body as Resolve wires
// it, every missile slot gets the missile, and the fight is driven with
// the level's and the hero's messages, boomerang hits of every kind
// (thrown, melee, shadow, on the weak point), bites and announced strikes,
// then taken down: health never rises above the type's maximum (or the
// 42 a stage-1 respawn gives), the stage only grows and ends by 2, the shield keeps its kind
// in the table, the giant's hits stay 0 to 3, and every state stays in its
// table.
#include <cstdint>
#include <cstdlib>

#include "FuzzPropSections.h"
#include "FuzzSectionProp.h"
#include "engine/collision/QECollision.h"
#include "game/bosses/BossTools.h"
#include "game/bosses/final/VorrKing.h"
#include "game/bosses/final/VorrKingLarge.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/messages/EventMessage.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/records/RadizuStone.h"
#include "game/hero/boomerang/Boomerang.h"
#include "game/hero/boomerang/BoomerangDescriptor.h"
#include "game/traversal/ZeveviMissile.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

// A hero that takes, blocks or dodges the boss's strikes in turn.
class DuellingHero : public HeroDouble {
public:
    float GetCollideRadius() override { return 30.0f; }
    void Message(QEMessage* m) override {
        if (m->id == VorrKingMessage::kId) {
            VorrKingMessage* strike = (VorrKingMessage*)m;
            strike->bHandled = turn % 3 == 1;
            strike->bHeroHit = turn % 3 == 2;
            turn++;
        }
    }
    int turn = 0;
};

template <class D, class P> using Made = FuzzSectionProp<D, P>;

void Send(QEProp* p, int id) { EventMessage::SendTo(p, id, nullptr); }

void Fight(QEIni* ini, QEIniLine* section) {
    Made<VorrKingDescriptor, VorrKing> body;
    Made<VorrKingLargeDescriptor, VorrKingLarge> large;
    Made<ZeveviMissileDescriptor, ZeveviMissile> missile;
    body.Make(ini, section);
    large.Make(ini, section);
    missile.Make(ini, section);
    body.Start();
    large.Start();
    missile.Start();
    VorrKing* b = body.p;
    VorrKingLarge* g = large.p;
    b->vorrKingLarge = g;
    g->SetOwner(b);
    Send(g, BOSS_MSG_DISABLE);
    for (VorrKingLarge::Missile& m : g->missiles) {
        m.missile = missile.p;
    }
    g->BindOwned();

    // Kinds with each shield weakness, none and the shadow.
    const int abilities[] = {0, RANG_ICE, RANG_FIRE, RANG_AIR, RANG_EARTH, RANG_SHADOW};
    RadizuStoneCollection collections[6] = {};
    BoomerangDescriptor kinds[6];
    Boomerang rangs[6];
    for (int i = 0; i < 6; i++) {
        collections[i].currentAbilities = abilities[i];
        kinds[i].collection = &collections[i];
        rangs[i].pDescriptor = &kinds[i];
    }

    DuellingHero hero;
    BaseHeroInterface* savedHero = gb.pHeroInterface;
    gb.pHeroInterface = &hero;
    const int maxHealth = b->maxHealth;
    int lastStage = b->stage;
    Send(b, BOSS_MSG_FUNCTION_ON);
    for (int frame = 0; frame < 120; frame++) {
        gb.gameTime += gUpdateTimeDelta;
        hero.matrix.SetTranslation(QEVector(0.0f, 0.0f, (float)(frame % 7) * 60.0f - 300.0f));
        QECollisionResult at;
        at.Init();
        at.pos = b->GetPos();
        switch (frame % 12) {
        case 1:
        case 5: {
            BoomerangMessage m;
            m.pBoomerang = &rangs[frame % 6];
            m.bMelee = frame % 5 != 0;
            m.pResult = frame % 7 == 0 ? nullptr : &at;
            b->Message(&m);
            at.info = frame % 2 ? &g->weakPointInfo : &g->collisionInfo;
            g->Message(&m);
            break;
        }
        case 3: {
            IveBittenYouMsg bite;
            b->Message(&bite);
            AttackIntentMessage intent;
            intent.Init(hero.GetPos(), true, 0);
            b->Message(&intent);
            break;
        }
        case 7:
            Send(b, BOSS_MSG_HERO_RESPAWNED);
            Send(g, BOSS_MSG_HERO_RESPAWNED);
            break;
        case 9:
            if (b->stage == 2) {
                Send(g, BOSS_MSG_FUNCTION_ON);
                g->SetState(VorrKingLarge::STATE_TAUNT);
            }
            break;
        case 11:
            b->DecrementHealth((float)(frame % 9) - 1.5f);
            break;
        default:
            break;
        }
        b->Update();
        g->Update();
        // A respawn refills stage 0 to the maximum and stage 1 to 42; no hit raises it.
        Check(b->health <= (maxHealth > 42 ? maxHealth : 42));
        Check(b->stage >= lastStage && b->stage <= 2);
        lastStage = b->stage;
        Check(b->GetState() >= 0 && b->GetState() < VorrKing::NUM_STATES);
        Check(b->shieldKind >= 0 && b->shieldKind < VorrKing::SHIELD_KINDS);
        Check(g->GetState() >= 0 && g->GetState() < VorrKingLarge::NUM_STATES);
        Check(g->hitsLeft >= 0 && g->hitsLeft <= VorrKingLarge::HITS);
        Check(b->difficulty.ratio >= 0.0f && b->difficulty.ratio <= 1.0f);
    }
    gb.pHeroInterface = savedHero;
    for (VorrKingLarge::Missile& m : g->missiles) {
        m.missile = nullptr;
    }
    for (Boomerang& r : rangs) {
        r.pDescriptor = nullptr;
    }
    for (BoomerangDescriptor& k : kinds) {
        k.collection = nullptr;
    }
    missile.Unmake();
    large.Unmake();
    body.Unmake();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Fuzz_ReadPropSections(data, size, "finalboss.ini", 3, Fight);
}
