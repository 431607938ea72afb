// The enemies' test room: the movers' collision world with a framework,
// a camera that records what it is told, a victim prop that takes blows,
// and enemies of ini types placed as a chunk places them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/files/IniFixture.h"
#include "engine/core/System_GC.h"
#include "framework/PXProp.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/CharacterPlacement.h"
#include "game/actors/CharacterServices.h"
#include "game/actors/HurtMessage.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/enemies/base/Enemies.h"
#include "game/enemies/base/Enemy.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

namespace {

// An enemy that notes the super states it enters.
class TestEnemy : public Enemy {
public:
    // Each override notes its state before the base method runs, so if the base call moves the
    // enemy on to another super state, that entry is listed after this one and entered reads in
    // the order of entry.
    void IdleEnter() override {
        entered.push_back(STATE_IDLE);
        Enemy::IdleEnter();
    }
    void SleepEnter() override {
        entered.push_back(STATE_SLEEP);
        Enemy::SleepEnter();
    }
    void DeathEnter() override {
        entered.push_back(STATE_DEATH);
        Enemy::DeathEnter();
    }
    void FlinchEnter() override {
        entered.push_back(STATE_FLINCH);
        Enemy::FlinchEnter();
    }
    std::vector<int> entered;
};

typedef PXPropExCreationRow<EnemyDescriptor, TestEnemy> EnemyRow;

// The camera the lock-on messages go to.
class ListeningCamera : public GameCameraBase {
public:
    void UpdateCamera() override {}
    void Use() override {}
    float GetFieldOfView() override { return 1.0f; }
    void Message(QEMessage* m) override {
        ids.push_back(m->id);
        // The id decides the cast: the list message's fields may be read for this id alone, while
        // other messages leave just their id in ids.
        if (m->id == MSG_GC2_LOCK_ON_SET_ON_DEAD_LIST) {
            const LockOnPropSetOnDeadListMessage* l = (const LockOnPropSetOnDeadListMessage*)m;
            dead.push_back({l->pProp, l->bAdd != 0});
        }
    }
    struct Entry {
        QEProp* prop;
        bool bAdd;
    };
    // Whether the last word on the prop put it on the dead list.
    bool OnDeadList(const QEProp* p) const {
        // A later entry overrides an earlier one, so the whole list is walked: added then removed
        // gives false, added again gives true, and a prop with no entry gives false.
        bool on = false;
        for (const Entry& e : dead) {
            if (e.prop == p) {
                on = e.bAdd;
            }
        }
        return on;
    }
    std::vector<Entry> dead;
    std::vector<int> ids;
};

// A prop that takes blows.
class Victim : public QEProp {
public:
    // There is no matrix yet; EnemyWorld::SetUp points pLocalToWorld at victimMatrix, so a Victim
    // used outside that fixture needs one of its own before its position is read.
    Victim() {
        pDescriptor = nullptr;
        pModel = nullptr;
        pLocalToWorld = nullptr;
        flags = 0;
        id = 0;
        chunkIndex = -1;
        groupMask = 0;
    }
    void Message(QEMessage* m) override {
        if (m->id == HurtMessage::ID) {
            // Kept by value, because the sender's message may be gone once this call returns.
            hurts.push_back(*(HurtMessage*)m);
        }
    }
    std::vector<HurtMessage> hurts;
};

void StartFramework() {
    // info passes on the address of minAlpha, so the variable is static and outlives this call.
    static f32 minAlpha = 0.3f;
    PXPropModuleInfo info = {512, &minAlpha, nullptr, 1, 1};
    PXProp_InitModule(&info);
}

// Lives outside the fixture because the service lambda captures nothing; a test sets it to choose
// what GetRangTargetProp returns, and SetUp clears it for the next test.
QEProp* gRangTarget = nullptr;

class EnemyWorld : public ColObjWorld {
protected:
    void SetUp() override {
        ColObjWorld::SetUp();
        StartFramework();
        savedDt = gUpdateTimeDelta;
        gUpdateTimeDelta = 1.0f / 60.0f;
        savedCamera = gb.pCamera;
        gb.pCamera = &camera;
        gb.pCutsceneSystem = nullptr;
        gb.closeCombat.mode = false;
        gb.gameTime = 10.0f;
        gCharacterServices = {};
        savedHero = gHeroServices;
        gHeroServices.GetRangTargetProp = []() { return gRangTarget; };
        gRangTarget = nullptr;
        // Saved ahead of Enemies_Install, so TearDown returns the table to its state before the
        // install.
        savedAttackers = gAttackerServices;
        Enemies_Install();
        gAttackManager.Init();
        victimMatrix.SetIdentity();
        victim.pLocalToWorld = &victimMatrix;
    }
    void TearDown() override {
        // Enemies go before their types, since each still points to its descriptor during Deinit.
        // Destructor and memory are handled in two steps, with the plain global operator delete
        // and not a delete expression.
        for (TestEnemy* e : enemies) {
            e->Deinit();
            e->~TestEnemy();
            ::operator delete((void*)e);
        }
        for (EnemyDescriptor* d : types) {
            d->Deinit();
            delete d;
        }
        gAttackManager.Init();
        gAttackerServices = savedAttackers;
        gHeroServices = savedHero;
        gb.pCamera = savedCamera;
        gb.closeCombat.mode = false;
        gUpdateTimeDelta = savedDt;
        ColObjWorld::TearDown();
    }
    EnemyDescriptor* Type(const std::string& lines = "") {
        // The compiled ini stays in inis as long as the fixture does, and the unique_ptr keeps its
        // address fixed when the vector grows.
        inis.push_back(std::make_unique<CompiledIni>());
        EnemyDescriptor* d =
            (EnemyDescriptor*)CharacterType_Load(inis.back().get(), EnemyRow::CreateDescriptor, "[grunt]\n" + lines);
        types.push_back(d);
        return d;
    }
    TestEnemy* Place(EnemyDescriptor* d, const std::string& placement) {
        TestEnemy* e = (TestEnemy*)EnemyRow::CreateProp(d);
        CharacterPlacement_Load(e, d, placement);
        enemies.push_back(e);
        return e;
    }
    // Several placed as a chunk places them: every one loaded before any
    // is reset (a reset starts the type's time-share counter again).
    std::vector<TestEnemy*> PlaceAll(EnemyDescriptor* d, const std::vector<std::string>& placements) {
        std::vector<TestEnemy*> out;
        for (const std::string& placement : placements) {
            CompiledIni lines(placement);
            TestEnemy* e = (TestEnemy*)EnemyRow::CreateProp(d);
            e->pDescriptor = d;
            e->Init();
            for (QEIniLine* l = lines->GetFirstLine(); l; l = lines->GetNextLine(l)) {
                e->LoadLine(l);
            }
            e->CreateGeometry();
            e->LoadDone();
            e->Resolve();
            enemies.push_back(e);
            out.push_back(e);
        }
        for (TestEnemy* e : out) {
            e->Reset();
        }
        return out;
    }
    // A request of the attack manager's shape for the victim at pos.
    AttackRequestMsg Offer(const QEVector3& pos, int priority = 2, bool bHero = true) {
        AttackRequestMsg m;
        // pos travels in the message and victimMatrix stays where it is, so a test that also
        // relies on the victim's own position must move the matrix itself.
        m.Init(&victim, pos, 30.0f, false, QEVector(0, 0, 0), priority, bHero, false, false, true, true);
        return m;
    }
    // Frames until the enemy stands on the floor (at most limit).
    int FallToFloor(Enemy* e, int limit = 400) {
        int frames = 0;
        // The check follows the update, so an enemy already on the floor still gets one frame and
        // the result is at least 1. A result equal to limit may mean a landing on the last frame
        // or none at all; 400 frames at 1/60 are about 6.7 seconds.
        do {
            e->Update();
            frames++;
        } while (!e->collision.HasHitFloor() && frames < limit);
        return frames;
    }

    float savedDt = 0.0f;
    GameCameraBase* savedCamera = nullptr;
    HeroServices savedHero;
    AttackerServices savedAttackers;
    ListeningCamera camera;
    Victim victim;
    Matrix victimMatrix;
    std::vector<std::unique_ptr<CompiledIni>> inis;
    std::vector<EnemyDescriptor*> types;
    std::vector<TestEnemy*> enemies;
};

} // namespace
