// The plane minigame's boss chunks as the game runs them (the dragon's sky
// and the shallows): the chunk started alone, the explosions as the
// effects' install gives them, the campaign battle that puts the player in
// its fighter plane, the plane's shots handed to a boss as its bullet's ray
// reports one, and a frame drawn from a chosen place.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "DemoLevelRun.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/render/View.h"
#include "game/camera/PXCamera.h"
#include "game/craft/plane/FighterMinigame.h"
#include "game/craft/plane/FighterPlane.h"
#include "game/effects/impacts/Explosion.h"
#include "game/props/base/PropEffects.h"
#include "game/props/base/PropMessages.h"
#include "platform/gx.h"
#include "support/Golden.h"

class DemoPlaneBossRun : public DemoHeroRun {
protected:
    // The chunk and its battle's prop id.
    DemoPlaneBossRun(const char* chunk, s32 battleProp) : chunkName(chunk), battleId(battleProp) {}
    void SetUp() override {
        savedChunkName = pStartChunkName;
        pStartChunkName = chunkName;
        savedEffects = gPropEffectServices;
        gPropEffectServices.SpawnExplosion = Explosion_ServiceSpawn;
        DemoHeroRun::SetUp();
        stick.Init(INPUT_PAD0);
        gb.inputs.pPlaneInputs[0] = &stick;
    }
    void TearDown() override {
        DemoHeroRun::TearDown();
        gPropEffectServices = savedEffects;
        pStartChunkName = savedChunkName;
    }
    // Frames until the chunk's battle runs with the player's plane in it;
    // the plane, or null.
    FighterPlane* Fly() {
        battle = FighterMinigame_FromProp(QESceneManager::PropResolver_Resolve(battleId));
        for (int i = 0; battle && i < 120 && !battle->IsActive(); i++) {
            Frame();
        }
        plane = battle && battle->IsActive() ? battle->GetPlane(0) : nullptr;
        return plane;
    }
    // A matrix at eye with its nose (-Z) towards at.
    static Matrix NoseTowards(const QEVector3& eye, const QEVector3& at) {
        QEVector3 z = eye - at;
        z = z * (1.0f / std::sqrt(z.Dot()));
        QEVector3 x = QEVector(z.z, 0.0f, -z.x);
        x = x * (1.0f / std::sqrt(x.Dot()));
        const QEVector3 y = QEVector(z.y * x.z - z.z * x.y, z.z * x.x - z.x * x.z, z.x * x.y - z.y * x.x);
        Matrix m;
        m.SetIdentity();
        *m.XAxis3() = x;
        *m.YAxis3() = y;
        *m.ZAxis3() = z;
        m.SetTranslation(eye);
        return m;
    }
    // The plane's nose turned onto pos, a tracer fired, and its hit on the
    // boss's collision record there. The running chunk's rays do not find
    // the bosses' records (docs/demo.md), so the test hands the hit over as
    // the bullet's ray would (the plane is the shot, its team with it).
    static void PlaneHit(FighterPlane* plane, QEProp* boss, QECollisionInfo* info, const QEVector3& pos) {
        *plane->pLocalToWorld = NoseTowards(plane->GetPos(), pos);
        plane->FireBullet();
        QECollisionResult hit;
        hit.Init();
        hit.hit = 1;
        hit.info = info;
        hit.pos = pos;
        HitByProjectileMessage m;
        m.pProjectile = plane;
        m.pResult = &hit;
        m.bOwnedByHero = 1;
        m.bFlag = 0;
        m.value = 1.0f;
        m.trailing = plane->team;
        boss->Message(&m);
    }
    // One frame, then drawn from eye towards at: the plane's camera (the
    // hero's without a plane) is put there for the drawing.
    void Picture(const QEVector3& eye, const QEVector3& at, const char* name) {
        Frame();
        PXCamera* camera = plane && plane->GetCamera() ? plane->GetCamera() : (PXCamera*)DemoZu()->GetCamera();
        ASSERT_NE(camera, nullptr);
        const Matrix saved = camera->cameraMatrix;
        View::SetCameraMatrixLookAt(&camera->cameraMatrix, eye - camera->viewOffset, at - camera->viewOffset);
        DemoPicture_Clear();
        DemoGame_DrawLevel();
        GXDrawDone();
        camera->cameraMatrix = saved;
        Golden_ExpectEfbPicture(name);
    }

    PXInput stick;
    FighterMinigame* battle = nullptr;
    FighterPlane* plane = nullptr;

private:
    const char* chunkName;
    s32 battleId;
    const char* savedChunkName = nullptr;
    PropEffectServices savedEffects = {};
};
