// The bosses' test arena: a floor at y = 0 (x and z in -3000..3000) and a
// wall across it at x = 1500, the UI types the boss bar is built from, a
// hero double the test places and that records the hurts it is sent, a
// camera that records the lock-on messages, and bosses of ini types placed
// as a chunk places them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/files/IniFixture.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "framework/PXProp.h"
#include "framework/ui/UIElements.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/CharacterPlacement.h"
#include "game/actors/HurtMessage.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hud/Hud.h"
#include "support/TestPlatform.h"

namespace {

// A hero that stands where the test puts it, collides with every sphere
// that reaches its position and keeps every hurt.
class BossHero : public HeroDouble {
public:
    int GetHeroType() override { return heroType; }
    bool IsInvincible() override { return bInvincible; }
    bool IsDieing() override { return bDying; }
    bool IsActive() override { return bActive; }
    bool CollidingWithSphere(const QEVector3& c, float r) override {
        return (*matrix.Translation3() - c).Dot() <= (r + 30.0f) * (r + 30.0f);
    }
    void Message(QEMessage* m) override {
        if (m->id == HurtMessage::ID) {
            hurts.push_back(*(HurtMessage*)m);
        }
    }
    void Place(const QEVector3& p) { matrix.SetTranslation(p); }
    int heroType = 0;
    bool bInvincible = false;
    bool bDying = false;
    bool bActive = true;
    std::vector<HurtMessage> hurts;
};

class BossCamera : public GameCameraBase {
public:
    void UpdateCamera() override {}
    void Use() override {}
    float GetFieldOfView() override { return 1.0f; }
    void Message(QEMessage* m) override {
        if (m->id == MSG_GC2_LOCK_ON_SET_ON_DEAD_LIST) {
            const LockOnPropSetOnDeadListMessage* l = (const LockOnPropSetOnDeadListMessage*)m;
            dead.push_back({l->pProp, l->bAdd != 0});
        }
    }
    struct Entry {
        QEProp* prop;
        bool bAdd;
    };
    std::vector<Entry> dead;
};

inline void StartBossFramework() {
    static f32 minAlpha = 0.3f;
    PXPropModuleInfo info = {512, &minAlpha, nullptr, 1, 1};
    PXProp_InitModule(&info);
}

class BossWorld : public CollisionWorld {
protected:
    void SetUp() override {
        std::vector<SoupTri> tris;
        Quad(&tris, V(-3000, 0, -3000), V(3000, 0, -3000), V(3000, 0, 3000), V(-3000, 0, 3000), V(0, 1, 0), 2);
        // The wall reaches below the floor, as a level's walls do: the body's
        // rays start at its feet, level with the floor.
        Quad(&tris, V(1500, -200, -3000), V(1500, 800, -3000), V(1500, 800, 3000), V(1500, -200, 3000), V(-1, 0, 0),
             2);
        AddCgr("arena_all", tris, 100);
        BeginWorld();
        ManagerOf({"arena"});
        StartBossFramework();
        TestPlatform_Start();
        UIObject_MenuStringsInit(32 * 1024);
        UISystem_RegisterTypes();
        Hud_RegisterTypes();
        savedDt = gUpdateTimeDelta;
        savedFrame = gb.savedFrameTime;
        savedHero = gb.pHeroInterface;
        savedCamera = gb.pCamera;
        gUpdateTimeDelta = gb.savedFrameTime = 1.0f / 30.0f;
        gb.pCutsceneSystem = nullptr;
        gb.pHero = nullptr;
        gb.pHeroInterface = &hero;
        gb.pCamera = &camera;
        gb.gameTime = 10.0f;
        hero.Place(V(0, 0, 2500));
    }
    void TearDown() override {
        for (auto& [prop, destroy] : props) {
            destroy(prop);
        }
        for (QEPropDescriptor* d : types) {
            d->Deinit();
            delete d;
        }
        gUpdateTimeDelta = savedDt;
        gb.savedFrameTime = savedFrame;
        gb.pHeroInterface = savedHero;
        gb.pCamera = savedCamera;
        UIObject_MenuStringsDeinit();
        CollisionWorld::TearDown();
    }
    template <class Row> typename Row::Descriptor* Type(const std::string& lines = "") {
        inis.push_back(std::make_unique<CompiledIni>());
        auto* d = (typename Row::Descriptor*)CharacterType_Load(inis.back().get(), Row::CreateDescriptor,
                                                                  "[boss]\n" + lines);
        types.push_back(d);
        return d;
    }
    template <class Row> typename Row::Prop* Place(QEPropDescriptor* d, const std::string& placement) {
        auto* p = (typename Row::Prop*)Row::CreateProp(d);
        CharacterPlacement_Load(p, (CharacterDescriptor*)d, placement);
        props.push_back({p, [](QEProp* q) {
                             q->Deinit();
                             typedef typename Row::Prop T;
                             ((T*)q)->~T();
                             ::operator delete((void*)q);
                         }});
        return p;
    }
    // A prop that is not a character, taken through the same steps.
    template <class Row> typename Row::Prop* PlaceProp(QEPropDescriptor* d, const std::string& placement) {
        auto* p = (typename Row::Prop*)Row::CreateProp(d);
        CompiledIni lines(placement);
        p->pDescriptor = d;
        p->Init();
        for (QEIniLine* l = lines->GetFirstLine(); l; l = lines->GetNextLine(l)) {
            p->LoadLine(l);
        }
        p->CreateGeometry();
        p->LoadDone();
        p->Resolve();
        p->Reset();
        props.push_back({p, [](QEProp* q) {
                             typedef typename Row::Prop T;
                             q->Deinit();
                             ((T*)q)->~T();
                             ::operator delete((void*)q);
                         }});
        return p;
    }
    void Frames(QEProp* p, int n) {
        for (int i = 0; i < n; i++) {
            p->Update();
        }
    }

    float savedDt = 0.0f;
    float savedFrame = 0.0f;
    BaseHeroInterface* savedHero = nullptr;
    GameCameraBase* savedCamera = nullptr;
    BossHero hero;
    BossCamera camera;
    std::vector<std::unique_ptr<CompiledIni>> inis;
    std::vector<QEPropDescriptor*> types;
    std::vector<std::pair<QEProp*, void (*)(QEProp*)>> props;
};

// A creation row with its two types named, for Type and Place.
template <class D, class P> struct BossRow : PXPropExCreationRow<D, P> {
    typedef D Descriptor;
    typedef P Prop;
};

} // namespace
