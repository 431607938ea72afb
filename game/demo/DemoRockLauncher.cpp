/*
 * Answers a fire message by offering an aimed shot to a short list of projectile props, in
 * placement order, until one accepts. Placement lines supply the prop ids and the tuning; Fire
 * keeps no record of earlier shots, so each projectile's own replies decide whether it is used.
 */
#include "game/demo/DemoRockLauncher.h"

#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/math/QEVector.h"
#include "game/flow/messages/MessageMap.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/base/PropMessages.h"

void DemoRockLauncher::Init() {
    PXPropEx::Init();
    rockCount = 0;
    range = 1500.0f;
    launchHeight = 100.0f;
    throwSpeed = 0.0f;
}

bool DemoRockLauncher::LoadLine(QEIniLine* line) {
    int id = 0;
    if (line->LoadInt("rock", &id)) {
        if (rockCount < MAX_ROCKS) {
            rockIds[rockCount++] = id;
        }
        // A rock line beyond the limit is still consumed, silently, and never reaches the base
        // class.
        return true;
    }
    return line->LoadFloat("range", &range) || line->LoadFloat("launchHeight", &launchHeight) ||
           line->LoadFloat("throwSpeed", &throwSpeed) || PXPropEx::LoadLine(line);
}

void DemoRockLauncher::Message(QEMessage* message) {
    static const int fire = globalMessageMap.GetIdFromString("Fire");
    if (message && message->id == fire) {
        Fire();
        return;
    }
    PXPropEx::Message(message);
}

QEProp* DemoRockLauncher::Fire() {
    BaseHeroInterface* hero = gb.pHeroInterface;
    if (!hero) {
        return nullptr;
    }
    const QEVector3 target = hero->GetPos();
    // Squared on both sides to spare a root: 1500 compares as 2250000. Distance is taken from the
    // prop itself, not the raised launch point.
    if (SquareDistance(target, GetPos()) > range * range) {
        return nullptr;
    }
    const QEVector3 from = GetPos() + QEVector(0.0f, launchHeight, 0.0f);
    for (int i = 0; i < rockCount; i++) {
        QEProp* rock = QESceneManager::PropResolver_Resolve(rockIds[i]);
        if (!rock) {
            continue;
        }
        ProjectileReadyForFireMessage ready;
        rock->Message(&ready);
        if (!ready.bReady) {
            continue;
        }
        FireProjectileMessage fire;
        if (throwSpeed > 0.0f) {
            QEVector3 level = target - from;
            // Dropping the height before normalising keeps the full speed horizontal: an offset of
            // (300, -50, 400) at throwSpeed 500 gives (300, 0, 400).
            level.y = 0.0f;
            fire.ClearData(FireProjectileMessage::POSITION_DIRECTION);
            // A hero right below: the round is simply dropped.
            fire.direction = level.MagSquared() > 1.0f ? Normalise(level) * throwSpeed : level;
        } else {
            fire.ClearData(FireProjectileMessage::POSITION_TARGET);
            fire.targetPosition = target;
        }
        fire.position = from;
        rock->Message(&fire);
        // Being ready is not enough: any result but 1 moves on to the next rock, so one call
        // launches at most one accepted shot.
        if (fire.result == 1) {
            return rock;
        }
    }
    return nullptr;
}
