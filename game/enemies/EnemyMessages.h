// The enemies' records and messages: the attack request an enemy keeps
// from the attack manager's offer (138), the alert (7) and the obstacle
// notice the critter system takes (4096).
#pragma once

#include "engine/core/QEMatrix.h"
#include "engine/core/QEProp.h"
#include "engine/core/QEVector.h"
#include "platform/types.h"

// The attack request an enemy holds this frame; active and in-region are
// cleared at the end of every update.
struct EnemyAttackRequestInfo {
    void Init() {
        bActive = false;
        targetPos = targetVel = QEVector(0.0f, 0.0f, 0.0f);
        targetRadius = 0.0f;
        bInRegion = bNoHits = bHero = bRadizu = bNoticeable = false;
        matrix.SetIdentity();
        distSq = flatDistSq = 0.0f;
        bWake = true;
        bVehicle = false;
        priority = 0;
    }

    bool bActive;
    QEVector3 targetPos; // the request's position + the attack offset, led by the anticipation
    QEVector3 targetVel; // the request's direction
    f32 targetRadius;
    bool bInRegion;   // the target position lies in the enemy region
    bool bNoHits;     // the target reports itself invincible
    bool bHero;       // the target is the hero
    bool bRadizu;     // the target is the walking mech
    bool bNoticeable; // the hero is not invisible (needed to alert or wake)
    Matrix matrix;
    f32 distSq;     // enemy to the request's position
    f32 flatDistSq; // the same without height
    bool bWake;     // the target can be heard (wakes a sleeper)
    bool bVehicle;  // the hero rides a vehicle
    s32 priority;
};

// 7: an alert passed between enemies.
struct AlertMsg : QEMessage {
    enum { ID = 7 };
    AlertMsg() : word(0), pAlerter(nullptr) { id = ID; }
    s32 word;
    QEProp* pAlerter;
};

// 4096: tells the ambient critters where an obstacle stands.
struct CSObstacleMSG : QEMessage {
    enum { ID = 4096 };
    CSObstacleMSG() : word(0), pObstacle(nullptr), bPresent(false) { id = ID; }
    s32 word;
    QEProp* pObstacle;
    bool bPresent;
};
