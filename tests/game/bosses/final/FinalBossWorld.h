// The final boss's test arena: the bosses' arena with a hero that answers
// the boss's strikes (nothing, blocked or hit) and records them, a camera
// that logs every id it gets, boomerang kinds with chosen abilities, and
// both forms of the boss of ini types. Neither form has a rig: every
// animation counts as finished, hands and the aim point are the boss's
// position raised by "charaColOffsetY".
#pragma once

#include <cstring>
#include <functional>
#include <memory>

#include "engine/render/model/QEAnimScript.h"
#include "game/bosses/BossTools.h"
#include "game/bosses/BossWorld.h"
#include "game/bosses/final/VorrKing.h"
#include "game/bosses/final/VorrKingLarge.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/records/RadizuStone.h"
#include "game/hero/boomerang/Boomerang.h"
#include "game/hero/boomerang/BoomerangDescriptor.h"
#include "game/traversal/ZeveviMissile.h"

void Vo2Properties_RegisterAll();

namespace {

class FinalHero : public BossHero {
public:
    enum Reply { REPLY_NONE, REPLY_BLOCK, REPLY_HIT };
    float GetCollideRadius() override { return 30.0f; }
    QEVector3 GetCollideCentre() override { return *matrix.Translation3() + QEVector(0.0f, 50.0f, 0.0f); }
    void Message(QEMessage* m) override {
        if (m->id == VorrKingMessage::kId) {
            VorrKingMessage* strike = (VorrKingMessage*)m;
            strike->bHandled = reply == REPLY_BLOCK;
            strike->bHeroHit = reply == REPLY_HIT;
            strikes.push_back(*strike);
        } else if (m->id == AttackIntentMessage::kId) {
            intents++;
        }
        BossHero::Message(m);
    }
    Reply reply = REPLY_NONE;
    std::vector<VorrKingMessage> strikes;
    int intents = 0;
};

class LogCamera : public BossCamera {
public:
    void Message(QEMessage* m) override {
        ids.push_back(m->id);
        BossCamera::Message(m);
    }
    int Count(int id) const { return (int)std::count(ids.begin(), ids.end(), id); }
    std::vector<int> ids;
};

// One boomerang kind with the given ability bits, and a boomerang of it.
struct RangKind {
    explicit RangKind(int abilities) : descriptor(new BoomerangDescriptor()), rang(new Boomerang()) {
        collection.currentAbilities = abilities;
        descriptor->collection = &collection;
        rang->pDescriptor = descriptor.get();
    }
    RadizuStoneCollection collection{};
    std::unique_ptr<BoomerangDescriptor> descriptor;
    std::unique_ptr<Boomerang> rang;
};

typedef BossRow<VorrKingDescriptor, VorrKing> KingRow;
typedef BossRow<VorrKingLargeDescriptor, VorrKingLarge> LargeRow;
typedef BossRow<ZeveviMissileDescriptor, ZeveviMissile> MissileRow;

const char* const kKingType = "MaxHealth = 63\nHUDMaterialName = face\ncharaColRadius = 40\ncharaColOffsetY = 50\n";
const char* const kPhrase = "*PhrasePlayer = phrase1 {\n  Mask = PH%02d_%s_%s\n  ActorCode = vk\n  Count = 1\n}\n";

class FinalBossWorld : public BossWorld {
protected:
    void SetUp() override {
        BossWorld::SetUp();
        Vo2Properties_RegisterAll();
        gb.pHeroInterface = &finalHero;
        gb.pCamera = &log;
        finalHero.Place(V(0, 0, -80));
        QERand_SetSeed(1);
    }
    VorrKing* King(const std::string& extra = "", const std::string& placement = "pos = 0 0 0\n") {
        return Place<KingRow>(Type<KingRow>(std::string(kKingType) + extra), placement);
    }
    VorrKingLarge* Giant(const std::string& placement = "pos = 0 0 -2000\n") {
        return Place<LargeRow>(Type<LargeRow>("charaColRadius = 100\ncharaColOffsetY = 300\n"), placement);
    }
    // A giant owned by king, as the king's Resolve leaves it.
    VorrKingLarge* Pair(VorrKing* king) {
        VorrKingLarge* g = Giant();
        king->vorrKingLarge = g;
        g->SetOwner(king);
        EventMessage::SendTo(g, BOSS_MSG_DISABLE, king);
        return g;
    }
    // The fight started: updating, in stage 0, the first choice made.
    void Start(QEProp* p) { EventMessage::SendTo(p, BOSS_MSG_FUNCTION_ON, nullptr); }
    static void Hit(QEProp* p, Boomerang* rang, bool bMelee, QECollisionResult* at = nullptr) {
        BoomerangMessage m;
        m.pBoomerang = rang;
        m.bMelee = bMelee;
        m.pResult = at;
        p->Message(&m);
        lastDeflect = m.bDeflect;
    }
    // One state update with the rig's code events of bits fired.
    static void UpdateWithEvents(VorrKing* b, u64 bits) {
        QEAnimScript events;
        events.current.anim = nullptr;
        events.firedEvents = bits;
        QEAnimScript* saved = b->animScript;
        b->animScript = &events;
        b->stateMachine.Update(b);
        b->animScript = saved;
    }
    // Seeds the shared generator so that the next draws, in order, meet
    // the tests (each a range and a test of the value drawn).
    struct Draw {
        int min, max;
        std::function<bool(int)> ok;
    };
    static void SeedFor(const std::vector<Draw>& draws) {
        for (int seed = 1; seed < 5000000; seed++) {
            QERand_SetSeed(seed);
            bool ok = true;
            for (const Draw& d : draws) {
                ok = ok && d.ok(QERand_Int(d.min, d.max));
            }
            if (ok) {
                QERand_SetSeed(seed);
                return;
            }
        }
        FAIL() << "no seed gives the draws";
    }
    static Draw Is(int min, int max, int v) {
        return {min, max, [v](int x) { return x == v; }};
    }
    static Draw Passes(int c) {
        return {0, 100, [c](int x) { return x <= c; }};
    }
    static Draw Fails(int c) {
        return {0, 100, [c](int x) { return x > c; }};
    }

    FinalHero finalHero;
    LogCamera log;
    static inline bool lastDeflect = false;
};

} // namespace
