// The level-wide hit effects with their particle pool, for benchmarks: the
// four environment systems of one plain look, started, and the death
// ghost prop made by its row; both put in GameGlobals while they live.
#pragma once

#include "engine/core/QEHeap.h"
#include "engine/render/effects/QEParticleSystem.h"
#include "framework/particles/PXParticleSystem.h"
#include "game/effects/hits/DeathGhost.h"
#include "game/effects/hits/HitFX.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/services/GameGlobals.h"

struct BenchHitFX {
    PXEnvParticleSystemDescriptor look{};
    HitFXDescriptor type{};
    PXEnvParticleSystem systems[4];
    HitFX fx;
    DeathGhostDescriptor* pGhostType = nullptr;
    DeathGhost* pGhost = nullptr;

    BenchHitFX() {
        QEParticleSystem_InitModule(4800);
        look.Init();
        look.lifetime = 0.5f;
        type.Init();
        PXEnvParticleSystem** slots[] = {&type.pHitFlash, &type.pHitEmbers, &type.pBlockFlash, &type.pBlockSparks};
        for (int i = 0; i < 4; i++) {
            systems[i].pDescriptor = &look;
            systems[i].Init();
            systems[i].SimpleMessage(QEPROP_MSG_UPDATE_ON);
            *slots[i] = &systems[i];
        }
        fx.pDescriptor = &type;
        fx.Init();
        pGhostType = (DeathGhostDescriptor*)ExDescriptorCreatorHelper<DeathGhost, DeathGhostDescriptor>::Create();
        pGhostType->Init();
        pGhostType->LoadDone();
        pGhost = (DeathGhost*)ExPropCreatorHelper<DeathGhost, DeathGhostDescriptor>::Create(pGhostType);
        pGhost->pDescriptor = pGhostType;
        pGhost->Init();
        gb.pHitFX = &fx;
        gb.pDeathGhost = pGhost;
    }
    ~BenchHitFX() {
        gb.pHitFX = nullptr;
        gb.pDeathGhost = nullptr;
        pGhost->Deinit();
        // Made as the game makes it: in the current heap (released with it)
        // or from the general allocator.
        if (QEHeap::Current()) {
            pGhost->~DeathGhost();
        } else {
            delete pGhost;
        }
        pGhostType->Deinit();
        delete pGhostType;
        fx.Deinit();
        for (PXEnvParticleSystem& s : systems) {
            s.Deinit();
        }
        look.Deinit();
        QEParticleSystem_DeinitModule();
    }
    // Empties the systems when the pool nears its end.
    void KeepRoom() {
        if (QEParticleSystem_FreeChunkCount() < 8) {
            for (PXEnvParticleSystem& s : systems) {
                s.DestroyAllParticles();
            }
        }
    }
};
