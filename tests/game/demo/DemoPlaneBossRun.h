// The plane minigame's boss chunks as the game runs them (the dragon's sky
// and the shallows): the chunk started alone, the explosions as the
// effects' install gives them, the stand-in shooter's shots handed to a
// boss as its ray reports one, and a frame drawn from a chosen place.
#pragma once

#include <gtest/gtest.h>

#include "DemoLevelRun.h"
#include "engine/render/View.h"
#include "game/camera/PXCamera.h"
#include "game/effects/impacts/Explosion.h"
#include "game/props/base/PropEffects.h"
#include "game/props/base/PropMessages.h"
#include "game/standins/StandInAircraft.h"
#include "platform/gx.h"
#include "support/Golden.h"

class DemoPlaneBossRun : public DemoHeroRun {
protected:
    explicit DemoPlaneBossRun(const char* chunk) : chunkName(chunk) {}
    void SetUp() override {
        savedChunkName = pStartChunkName;
        pStartChunkName = chunkName;
        savedEffects = gPropEffectServices;
        gPropEffectServices.SpawnExplosion = Explosion_ServiceSpawn;
        DemoHeroRun::SetUp();
    }
    void TearDown() override {
        DemoHeroRun::TearDown();
        gPropEffectServices = savedEffects;
        pStartChunkName = savedChunkName;
    }
    // The shooter fires (its bomb's blast among it) and its shot reaches
    // the boss on that collision record at pos. The running chunk's rays do
    // not find the bosses' records (docs/demo.md), so the test hands the
    // shot over as the shooter's ray would.
    static void ShooterHit(StandInShooter* shooter, QEProp* boss, QECollisionInfo* info, const QEVector3& pos) {
        shooter->Fire();
        QECollisionResult hit;
        hit.Init();
        hit.hit = 1;
        hit.info = info;
        hit.pos = pos;
        HitByProjectileMessage m;
        m.pProjectile = shooter;
        m.pResult = &hit;
        m.bOwnedByHero = 1;
        m.bFlag = 1; // the player's
        m.value = 1.0f;
        boss->Message(&m);
    }
    // One frame, then drawn from eye towards at: the hero's camera (on the
    // ground far from the fight) is put there for the drawing.
    void Picture(const QEVector3& eye, const QEVector3& at, const char* name) {
        Frame();
        PXCamera* camera = (PXCamera*)DemoZu()->GetCamera();
        ASSERT_NE(camera, nullptr);
        const Matrix saved = camera->cameraMatrix;
        View::SetCameraMatrixLookAt(&camera->cameraMatrix, eye - camera->viewOffset, at - camera->viewOffset);
        DemoPicture_Clear();
        DemoGame_DrawLevel();
        GXDrawDone();
        camera->cameraMatrix = saved;
        Golden_ExpectEfbPicture(name);
    }

private:
    const char* chunkName;
    const char* savedChunkName = nullptr;
    PropEffectServices savedEffects = {};
};
