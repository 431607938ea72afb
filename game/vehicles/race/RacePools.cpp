// The race vehicles' level-wide weapon pools: ten flame mines and ten
// storms, made by type name once for the level (a type the data lacks
// gives none, and the drops that need one are skipped).
#include "engine/core/scene/QESceneManager.h"
#include "game/props/hits/FlameMine.h"
#include "game/vehicles/race/RaceVehicle.h"

PropHandle RaceVehicleDescriptor::pFlameMine[POOL_SIZE];
PropHandle RaceVehicleDescriptor::pStorm[POOL_SIZE];
bool RaceVehicleDescriptor::bPoolsCreated = false;

void RaceVehicleDescriptor::CreatePools() {
    if (bPoolsCreated) {
        return;
    }
    bPoolsCreated = true;
    QESceneManager* scene = QESceneManager::GetInstance();
    for (int i = 0; i < POOL_SIZE; i++) {
        pFlameMine[i].Set(scene ? scene->CreateProp("P1248_FlameProjectile") : nullptr);
        pStorm[i].Set(scene ? scene->CreateProp("CLS_ZappyStorm") : nullptr);
    }
}

void RaceVehicleDescriptor::DeactivatePools() {
    for (PropHandle& h : pFlameMine) {
        if (FlameMine* m = (FlameMine*)h.Get()) {
            m->Deactivate();
        }
    }
    for (PropHandle& h : pStorm) {
        if (QEProp* s = h.Get()) {
            s->Disable();
        }
    }
}

FlameMine* RaceVehicleDescriptor::GetNextFlameMine() {
    for (PropHandle& h : pFlameMine) {
        FlameMine* m = (FlameMine*)h.Get();
        if (m && m->state < Shatterable::STATE_INTACT) {
            return m;
        }
    }
    return nullptr;
}

void RaceVehicleDescriptor::ResetFlameMines() {
    for (PropHandle& h : pFlameMine) {
        if (FlameMine* m = (FlameMine*)h.Get()) {
            m->Reset();
            m->Deactivate();
        }
    }
}

void RaceVehicleDescriptor::ResetStorms() {
    for (PropHandle& h : pStorm) {
        if (QEProp* s = h.Get()) {
            s->Reset();
            s->Disable();
        }
    }
}

