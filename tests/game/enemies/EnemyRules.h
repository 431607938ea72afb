// The enemy room with the neighbours an enemy's hits and deaths reach:
// recorded hit flashes, soot, no-damage effects and HUD calls, an opal and
// a health spawner whose queues show what was thrown out, a hero standing
// at the victim, a boomerang whose kind's stones the test chooses, and a
// critter system that notes obstacle notices.
#pragma once

#include <vector>

#include "engine/core/math/QERand.h"
#include "game/enemies/EnemyStones.h"
#include "game/enemies/EnemyWorld.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/records/GameData.h"
#include "game/props/pickups/CollectableSpawner.h"
#include "game/props/base/PropEffects.h"

namespace {

struct Flash {
    QEVector3 pos;
    int kind;
};

struct Recorded {
    std::vector<Flash> flashes;
    std::vector<QEVector3> noDamage;
    std::vector<QEVector3> soot;
    std::vector<bool> obstacles; // present flags of the critters' notices
    int enemyKilled = 0;
    int multiplier = 0;
    RadizuStoneCollection* stones = nullptr;
};
Recorded gRec;

// A hero on foot standing where the victim stands.
class StandingHero : public BaseHeroInterface {
public:
    int GetHeroType() override { return 0; }
    QEProp* GetProp() override { return pProp; }
    void Message(QEMessage*) override {}
    void Enable() override {}
    void Disable() override {}
    PXInput* GetInput() override { return nullptr; }
    bool IsInvincible() override { return false; }
    bool IsDieing() override { return false; }
    int GetMaxHealth() override { return 100; }
    int GetCurrentHealth() override { return health; }
    QEProp* pProp = nullptr;
    int health = 100;
};

class EnemyRules : public EnemyWorld {
protected:
    void SetUp() override {
        EnemyWorld::SetUp();
        gRec = Recorded();
        savedEffects = gPropEffectServices;
        savedHud = gHudServices;
        savedCritters = gCritterServices;
        for (int i = 0; i < GameGlobals::SPAWNER_COUNT; i++) {
            savedSpawners[i] = gb.pSpawners[i];
            gb.pSpawners[i] = nullptr;
        }
        savedHeroInterface = gb.pHeroInterface;
        savedHero = gb.pHero;
        gPropEffectServices.SpawnHitEffect = [](QEProp*, const QEVector3& p, float, int kind) {
            gRec.flashes.push_back({p, kind});
        };
        gPropEffectServices.SpawnSoot = [](QEProp*, const QEVector3& p, float) { gRec.soot.push_back(p); };
        gHeroServices.EmitNoDamage = [](const QEVector3& p) { gRec.noDamage.push_back(p); };
        gHeroServices.GetHitRangStones = [](QEMessage*) { return gRec.stones; };
        gHudServices.OpalHudEnemyKilled = []() { gRec.enemyKilled++; };
        gHudServices.OpalHudIncreaseMultiplier = []() { gRec.multiplier++; };
        gCritterServices.CritterSystemSendMessage = [](QEMessage* m, const QEVector3&, float) {
            gRec.obstacles.push_back(((CSObstacleMSG*)m)->bPresent);
        };
        for (CollectableSpawner* s : {&opals, &healths}) {
            s->pDescriptor = nullptr;
            s->Init();
        }
        gb.pSpawners[0] = &opals;
        gb.pSpawners[4] = &healths;
        hero.pProp = &victim;
        gb.pHeroInterface = &hero;
        gb.pHero = &victim;
        gb.bObjectiveRunning = false;
        boomerangMatrix.SetIdentity();
        boomerang.pLocalToWorld = &boomerangMatrix;
        GetGameData()->header.dda.activeType = GameDDA::DDA_INGAME;
        QERand_SetSeed(77);
    }
    void TearDown() override {
        if (bListed) {
            gb.enemyList.Deinit();
        }
        EnemyWorld::TearDown();
        opals.Deinit();
        healths.Deinit();
        gPropEffectServices = savedEffects;
        gHudServices = savedHud;
        gCritterServices = savedCritters;
        for (int i = 0; i < GameGlobals::SPAWNER_COUNT; i++) {
            gb.pSpawners[i] = savedSpawners[i];
        }
        gb.pHeroInterface = savedHeroInterface;
        gb.pHero = savedHero;
        gb.bObjectiveRunning = false;
    }
    // A boomerang hit of the kind with stones held (none: a plain kind).
    BoomerangMessage Hit(int count, bool bMelee, QECollisionResult* result = nullptr) {
        BoomerangMessage m;
        m.pBoomerang = &boomerang;
        m.pResult = result;
        m.hitCount = count;
        m.bMelee = bMelee;
        return m;
    }
    void Throw(Enemy* e, int count = 1, bool bMelee = false) {
        BoomerangMessage m = Hit(count, bMelee);
        e->Message(&m);
    }
    void Hold(Stones* s) { gRec.stones = s ? &s->collection : nullptr; }
    int Kills() { return GetGameData()->header.dda.enemyKills; }
    // Updates for seconds of play (at most), or until stop says so.
    template <class Stop> float Play(Enemy* e, float seconds, Stop stop) {
        float t = 0.0f;
        while (t < seconds && !stop()) {
            e->Update();
            t += gUpdateTimeDelta;
        }
        return t;
    }
    float Play(Enemy* e, float seconds) {
        return Play(e, seconds, [] { return false; });
    }
    // The enemies of the type, as the chunk lists them for the broadcasts.
    void List(EnemyDescriptor* d) {
        for (TestEnemy* e : enemies) {
            if (e->pDescriptor == d) {
                e->pNextInstance = d->pFirstInstance;
                d->pFirstInstance = e;
            }
        }
        gb.enemyList.Init("EnemyList", 4);
        gb.enemyList.Add(d);
        bListed = true;
    }

    PropEffectServices savedEffects;
    HudServices savedHud;
    CritterServices savedCritters;
    QEProp* savedSpawners[GameGlobals::SPAWNER_COUNT] = {};
    BaseHeroInterface* savedHeroInterface = nullptr;
    QEProp* savedHero = nullptr;
    CollectableSpawner opals;
    CollectableSpawner healths;
    StandingHero hero;
    Victim boomerang;
    Matrix boomerangMatrix;
    bool bListed = false;
};

} // namespace
