// The critter benchmarks' enemies: 40 stand-ins walking through the level
// along x, each announcing itself to the critter fields (4096) at every
// step.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "game/friends/critters/CSCritterField.h"
#include "game/friends/critters/CritterMessages.h"

struct CritterWalkingEnemy : QEProp {
    Matrix m;
    CritterWalkingEnemy() {
        m.SetIdentity();
        pModel = nullptr;
        pLocalToWorld = &m;
    }
};

struct CritterEnemyWalk {
    enum { ENEMIES = 40 };
    CritterEnemyWalk() {
        for (int i = 0; i < ENEMIES; i++) {
            enemies.push_back(std::make_unique<CritterWalkingEnemy>());
        }
        announce.bPresent = true;
    }
    // Every enemy five units on (wrapping every 800), then its announcement.
    void Step() {
        walked += 5.0f;
        for (int i = 0; i < ENEMIES; i++) {
            const float x = -4000.0f + 200.0f * (float)i + std::fmod(walked + 37.0f * (float)i, 800.0f);
            enemies[i]->m.SetTranslation(QEVector(x, 0.0f, (float)((i % 7) * 500 - 1500)));
            announce.pObstacle = enemies[i].get();
            CritterSystem_SendMessage(&announce, *enemies[i]->GetPosPtr(), 400.0f);
        }
    }

    std::vector<std::unique_ptr<CritterWalkingEnemy>> enemies;
    float walked = 0.0f;
    CSObstacleMSG announce;
};
