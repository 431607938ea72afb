// What the hero tests share: a concrete hero (HeroFixture.h's, recording
// the messages it gets and the inputs it handles), a camera that records what it is sent and can
// hold a lock-on prop, and a world (the movers' collision fixture) with a
// hero model of three nodes ("root", "head", "tip") whose types and heroes
// are taken through a chunk load's steps.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/files/IniFixture.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/View.h"
#include "framework/input/PXInput.h"
#include "game/actors/ActorWorld.h"
#include "game/camera/PXCamera.h"
#include "game/camera/PXCameraMessages.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/lights/GameLightManager.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/Hero.h"
#include "game/hero/HeroDescriptor.h"
#include "game/hero/HeroFixture.h"

// StandingHero's answers are fixed; this type turns three of them (InAir, IsDieing, HandleInput)
// into flags that a test sets between calls. They start false, so an untouched RigHero is alive,
// on foot and handles no input.
class RigHero : public StandingHero {
public:
    QECollisionInfo* GetCollisionInfo() override { return &info; }
    bool IsDieing() override { return bDieing; }
    bool InAir() override { return bInAir; }
    bool HandleInput(InputController*) override { return bHandles; }
    // The id is noted before Hero::Message runs, so messages the hero sends itself while handling
    // one come after it in ids. A teleport is copied whole, because the sender's message object
    // may be gone once the call returns.
    void Message(QEMessage* m) override {
        ids.push_back(m->id);
        if (m->id == MSG_TELEPORT) {
            teleports.push_back(*(TeleportMsg*)m);
        }
        Hero::Message(m);
    }

    QECollisionInfo info;
    bool bDieing = false;
    bool bInAir = false;
    bool bHandles = false;
    std::vector<int> ids;
    std::vector<TeleportMsg> teleports;
};

// Messages stop here: nothing is passed on to PXCamera, so the camera only moves when a test calls
// Look, and hero data is kept as copies in arrival order.
class RigCamera : public PXCamera {
public:
    void Message(QEMessage* m) override {
        ids.push_back(m->id);
        if (m->id == MSG_CAMERA_HERO_DATA) {
            data.push_back(*(HeroDataMessage*)m);
        }
    }
    QEProp* GetCurrentLockOnProp() override { return pLockOn; }
    void Look(const QEVector3& from, const QEVector3& to) { View::SetCameraMatrixLookAt(&cameraMatrix, from, to); }

    QEProp* pLockOn = nullptr;
    std::vector<int> ids;
    std::vector<HeroDataMessage> data;
};

// A prop standing somewhere, with a type of its own.
struct RigProp {
    // The prop points at the matrix inside this same object, so a RigProp must stay where it was
    // built: a copy's prop would still use the first one's matrix.
    RigProp(const QEVector3& at) {
        matrix.SetIdentity();
        *matrix.Translation3() = at;
        prop.pLocalToWorld = &matrix;
        prop.pDescriptor = nullptr;
    }
    QEProp prop;
    Matrix matrix;
};

class HeroWorld : public ColObjWorld {
protected:
    void SetUp() override {
        // The skeleton goes in as files named "hero" before any type is made, since
        // HeroFixture_UseSkeleton asks for model and animation by that name.
        std::vector<u8> anm, ang;
        std::string error;
        ASSERT_TRUE(Anm_Write(HeroFixture_Skeleton(), &anm, &ang, &error)) << error;
        AddFile("hero.anm", anm);
        AddFile("hero.ang", ang);
        AddModel("hero", ModelFixture_SkinnedArm());
        ColObjWorld::SetUp();
        // These globals outlive the fixture, and several are about to point at its members.
        // TearDown must put every one back, so a global added here needs a field in Saved and a
        // line in TearDown.
        saved.inputs = gb.inputs;
        saved.hero = gb.pHeroInterface;
        saved.camera = gb.pCamera;
        saved.registry = gb.pInputRegistry;
        saved.attack = gb.pAttackManager;
        saved.dev = gb.bDevButton;
        saved.gameTime = gb.gameTime;
        saved.dt = gUpdateTimeDelta;
        // Both inputs are set up for pad 0, so tests tell them apart by address: pad is the hero's
        // own, idle the one handed out while controls are off.
        gb.inputs.pHeroInputs[0] = &pad;
        gb.inputs.pLockedInput = &idle;
        gb.pHeroInterface = nullptr;
        gb.pCamera = nullptr;
        gb.pInputRegistry = &registry;
        gb.pAttackManager = &attack;
        gb.bDevButton = false;
        gb.gameTime = 0.0f;
        gUpdateTimeDelta = 1.0f / 30.0f;
        attack.Init();
        GameLightManager::InitModule();
        pad.Init(INPUT_PAD0);
        idle.Init(INPUT_PAD0);
        HeroHealth::ResetRecords();
    }
    void TearDown() override {
        // Heroes go before types, because each hero still refers to its type. A null pDescriptor
        // marks one that Remove has already taken down, which must not get a second Deinit.
        for (auto& h : heroes) {
            if (h->pDescriptor) {
                h->Deinit();
            }
        }
        heroes.clear();
        for (auto& d : types) {
            d->Deinit();
        }
        types.clear();
        HeroHealth::ResetRecords();
        GameLightManager::DeinitModule();
        gb.inputs = saved.inputs;
        gb.pHeroInterface = saved.hero;
        gb.pCamera = saved.camera;
        gb.pInputRegistry = saved.registry;
        gb.pAttackManager = saved.attack;
        gb.bDevButton = saved.dev;
        gb.gameTime = saved.gameTime;
        gUpdateTimeDelta = saved.dt;
        ColObjWorld::TearDown();
    }

    // A hero type of the section text (its model "hero"; with a head, the
    // hero's animation too).
    HeroDescriptor* Type(const std::string& keys = "", bool bWithAnimation = true) {
        // The parsed text is kept for the fixture's lifetime, and inis is declared before types so
        // that it is also destroyed after them.
        inis.push_back(std::make_unique<CompiledIni>());
        // The keys land in the same section as the Model line, so each needs its own newline; a
        // key left out keeps the type's default.
        inis.back()->Load("[Zu]\nModel = hero\n" + keys);
        auto d = std::make_unique<HeroDescriptor>();
        d->Init();
        d->ParseGMSection(&inis.back()->ini, inis.back()->ini.GetFirstLine());
        d->CreateGeometry();
        // The swap has to follow CreateGeometry, as it replaces the model made there and does
        // nothing without one, and precede LoadDone and Resolve, so that they see the three nodes.
        if (bWithAnimation) {
            HeroFixture_UseSkeleton(d.get());
        }
        d->LoadDone();
        d->Resolve();
        types.push_back(std::move(d));
        return types.back().get();
    }
    // A hero of type d placed by the lines, the newest of d's instances.
    RigHero* Place(HeroDescriptor* d, const std::string& lines = "pos = 0 0 0\n") {
        CompiledIni placement(lines);
        auto h = std::make_unique<RigHero>();
        h->pDescriptor = d;
        h->Init();
        for (QEIniLine* l = placement->GetFirstLine(); l; l = placement->GetNextLine(l)) {
            h->LoadLine(l);
        }
        h->CreateGeometry();
        h->LoadDone();
        // Linked at the front of the type's list before Resolve and Reset, so both run with the
        // hero already among its type's instances.
        h->pNextInstance = d->pFirstInstance;
        d->pFirstInstance = h.get();
        h->Resolve();
        h->Reset();
        heroes.push_back(std::move(h));
        return heroes.back().get();
    }
    void Remove(RigHero* h) {
        HeroDescriptor* d = h->GetDesc();
        // p addresses the link itself, not the instance, so the first hero in the list is unlinked
        // in the same way as a later one.
        for (QEProp** p = &d->pFirstInstance; *p; p = &(*p)->pNextInstance) {
            if (*p == h) {
                *p = h->pNextInstance;
                break;
            }
        }
        h->Deinit();
        // The object stays in heroes until TearDown, so a test's pointer to it remains valid; only
        // the null type tells that it is finished.
        h->pDescriptor = nullptr;
    }

    struct Saved {
        PXControlInputs inputs;
        BaseHeroInterface* hero;
        GameCameraBase* camera;
        InputRegistry* registry;
        AttackManager* attack;
        bool dev;
        float gameTime;
        float dt;
    } saved = {};
    PXInput pad;
    PXInput idle;
    InputRegistry registry;
    AttackManager attack;
    std::vector<std::unique_ptr<CompiledIni>> inis;
    std::vector<std::unique_ptr<HeroDescriptor>> types;
    std::vector<std::unique_ptr<RigHero>> heroes;
};
