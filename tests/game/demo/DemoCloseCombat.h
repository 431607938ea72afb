// A demo enemy stood in front of the demo level's hero, as the enemies'
// area will place them: its type in the level's enemy list (so the hero's
// targeting asks it) and a dynamic collision sphere (so the strikes reach
// it). The close-combat test and the hero's benchmark share it.
#pragma once

#include <memory>

#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/math/QEMatrix.h"
#include "game/flow/services/GameGlobals.h"
#include "game/standins/StandInEnemies.h"

struct DemoFoe {
    // dist units ahead of the hero, on its level; false without a
    // collision manager there.
    bool Stand(QEProp* hero, float dist) {
        type.reset(DemoEnemy_CreateDescriptor());
        type->Init();
        type->LoadDone();
        enemy.reset(static_cast<DemoEnemy*>(DemoEnemy_Create(type.get())));
        enemy->pDescriptor = type.get();
        enemy->Init();
        enemy->groupMask = 0xffffff;
        enemy->flags = 0;
        const QEVector3 at = hero->GetPos() + *hero->pLocalToWorld->ZAxis3() * -dist;
        matrix.SetIdentity();
        matrix.SetTranslation(at);
        enemy->pLocalToWorld = &matrix;
        type->pFirstInstance = enemy.get();
        // The headless run starts no game-wide lists: the enemies' is made
        // for the foe, and taken down again when it leaves.
        if (!gb.enemyList.Add(type.get())) {
            gb.enemyList.Init("EnemyList", 50);
            bOwnList = gb.enemyList.Add(type.get()) != nullptr;
        }
        sphere = enemy->Aim();
        info.prop = enemy.get();
        for (int i = 0; i < QECollision_GetManagerCount(); i++) {
            QECollisionManager* m = QECollision_GetManager(i);
            if (at.x >= m->min.x && at.x <= m->max.x && at.z >= m->min.z && at.z <= m->max.z) {
                return m->AddSphere(&sphere, DemoEnemy::kRadius, 0.0f, QEVector(1, 1, 1, 1), QECOLLISION_MODE_DYNAMIC,
                                    &info, 0) != nullptr;
            }
        }
        return false;
    }
    // Out of the queries and the list (before the level goes).
    void Leave() {
        if (type) {
            info.enabled = 0;
            gb.enemyList.Remove(type.get());
            if (bOwnList) {
                gb.enemyList.Deinit();
                bOwnList = false;
            }
            type->pFirstInstance = nullptr;
        }
    }

    std::unique_ptr<QEPropDescriptor> type;
    std::unique_ptr<DemoEnemy> enemy;
    Matrix matrix;
    QEVector3 sphere = {};
    QECollisionInfo info;
    bool bOwnList = false;
};
