// The mech's test room: a floor at y = 0 (x and z in -1000..1000) of a
// plain material (a valid floor for characters), a wall across it at
// x = 300, with mech types read from ini text
// and mechs placed as a chunk places them, a pad input of the test's own
// and a camera that records what it is told.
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
#include "game/flow/services/GameGlobals.h"
#include "game/mech/Radizu.h"

namespace {

typedef PXPropExCreationRow<RadizuDescriptor, Radizu> MechRow;

inline void StartMechFramework() {
    static f32 minAlpha = 0.3f;
    PXPropModuleInfo info = {512, &minAlpha, nullptr, 1, 1};
    PXProp_InitModule(&info);
}

class RadizuWorld : public CollisionWorld {
protected:
    void SetUp() override {
        std::vector<SoupTri> tris;
        Quad(&tris, V(-1000, 0, -1000), V(1000, 0, -1000), V(1000, 0, 1000), V(-1000, 0, 1000), V(0, 1, 0), 2);
        Quad(&tris, V(300, 0, -1000), V(300, 600, -1000), V(300, 600, 1000), V(300, 0, 1000), V(-1, 0, 0), 2);
        AddCgr("room_all", tris, 100);
        AddModels();
        BeginWorld();
        ManagerOf({"room"});
        StartMechFramework();
        savedDt = gUpdateTimeDelta;
        savedFrame = gb.savedFrameTime;
        savedScale = gb.timeScale[0];
        savedHero = gb.pHeroInterface;
        savedBody = gb.pZuBodyPos;
        gUpdateTimeDelta = gb.savedFrameTime = 1.0f / 30.0f;
        gb.pCutsceneSystem = nullptr;
        gb.pHeroInterface = nullptr;
        gb.gameTime = 10.0f;
        pad.Init(INPUT_PAD0);
    }
    void TearDown() override {
        for (Radizu* m : mechs) {
            m->Deinit();
            m->~Radizu();
            ::operator delete((void*)m);
        }
        for (RadizuDescriptor* d : types) {
            d->Deinit();
            delete d;
        }
        gUpdateTimeDelta = savedDt;
        gb.savedFrameTime = savedFrame;
        gb.timeScale[0] = savedScale;
        gb.pHeroInterface = savedHero;
        gb.pZuBodyPos = savedBody;
        CollisionWorld::TearDown();
    }
    // Models a test's props stand on, written before the world starts.
    virtual void AddModels() {}
    RadizuDescriptor* Type(const std::string& lines = "") {
        inis.push_back(std::make_unique<CompiledIni>());
        RadizuDescriptor* d =
            (RadizuDescriptor*)CharacterType_Load(inis.back().get(), MechRow::CreateDescriptor, "[mech]\n" + lines);
        types.push_back(d);
        return d;
    }
    Radizu* Place(RadizuDescriptor* d, const std::string& placement = "pos = 0 0 -200\n") {
        Radizu* m = (Radizu*)MechRow::CreateProp(d);
        CharacterPlacement_Load(m, d, placement);
        m->pOwnInput = &pad;
        mechs.push_back(m);
        return m;
    }
    void Stick(float x, float y) {
        pad.leftStickX = x;
        pad.leftStickY = y;
        const float m = sqrtf(x * x + y * y);
        pad.leftStickMagnitude = m < 1.0f ? m : 1.0f;
    }
    void Press(int command, bool down) {
        pad.prevControls[command] = pad.controls[command];
        pad.controls[command] = down ? 1.0f : 0.0f;
    }
    // Stands a test's prop at the point: a type of its own with that search
    // mask in the enemy or the prop list, and a collision sphere of radius
    // 20 there.
    void StandAt(QEProp* p, u32 searchMask, const QEVector3& at) {
        descriptors.push_back(std::make_unique<QEPropDescriptor>());
        QEPropDescriptor* d = descriptors.back().get();
        d->Init();
        d->searchMask = searchMask;
        p->pDescriptor = d;
        p->Init();
        matrices.push_back(std::make_unique<Matrix>());
        matrices.back()->SetIdentity();
        matrices.back()->SetTranslation(at);
        p->pLocalToWorld = matrices.back().get();
        d->pFirstInstance = p;
        (searchMask & PROP_Enemy ? gb.enemyList : gb.propList).Add(d);
        infos.push_back(std::make_unique<QECollisionInfo>());
        infos.back()->prop = p;
        QECollision_GetManager(0)->AddSphere(matrices.back()->Translation3(), 20.0f, 0.0f, QEVector(1, 1, 1, 1),
                                             QECOLLISION_MODE_DYNAMIC, infos.back().get(), 0);
    }

    float savedDt = 0.0f;
    float savedFrame = 0.0f;
    float savedScale = 1.0f;
    BaseHeroInterface* savedHero = nullptr;
    QEVector4* savedBody = nullptr;
    PXInput pad;
    std::vector<std::unique_ptr<CompiledIni>> inis;
    std::vector<RadizuDescriptor*> types;
    std::vector<Radizu*> mechs;
    std::vector<std::unique_ptr<QEPropDescriptor>> descriptors;
    std::vector<std::unique_ptr<Matrix>> matrices;
    std::vector<std::unique_ptr<QECollisionInfo>> infos;
};

} // namespace
