// The enemies' records and messages: the attack request an enemy keeps
// from the attack manager's offer (138), the alert (7), the obstacle
// notice the critter system takes (4096), the death broadcast (192), and
// the records of the neighbours' messages an enemy reads: the jeep's
// instant kill (146), the mech's attach point (228) and its are-you-active
// query (229).
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/math/QEVector.h"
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

// 192: an enemy died here (sleeping neighbours wake).
struct JustDiedMessage : QEMessage {
    enum { ID = 192 };
    JustDiedMessage() : pSender(nullptr) { Init(QEVector(0.0f, 0.0f, 0.0f), nullptr); }
    void Init(const QEVector3& at, QEProp* dead) {
        id = ID;
        position = at;
        pProp = dead;
    }
    QEProp* pSender;
    QEVector3 position;
    QEProp* pProp;
};

// 146: an instant kill by the crab submersible or the arena gate.
struct JeepKillMessage : QEMessage {
    enum { ID = 146 };
    JeepKillMessage() : pSender(nullptr), position(QEVector(0.0f, 0.0f, 0.0f)), sound(0), value(0) { id = ID; }
    QEProp* pSender;
    QEVector3 position;
    s32 sound;
    s32 value;
};

// 228: the mech asks where to attach; the receiver points the reply at a
// point of its own.
struct BuniypAttach : QEMessage {
    enum { ID = 228 };
    BuniypAttach() : pSender(nullptr), pAttachPoint(nullptr) { id = ID; }
    QEProp* pSender;
    QEVector3* pAttachPoint; // reply
};

// 229: the mech asks whether the receiver is active.
struct AreYouActiveMsg : QEMessage {
    enum { ID = 229 };
    AreYouActiveMsg() : pSender(nullptr), bReply(0) { id = ID; }
    QEProp* pSender;
    u8 bReply;
};
