/*
 * Runs a timer on gb.gameTime and, at each expiry, sends one hit message to a gun port of the
 * fortress. Update arms and rearms the timer, Strafe picks the port and the weapon, and Fortress
 * looks the target up afresh for each pass, so no pointer to it is kept between updates.
 */
#include "game/demo/DemoStrafer.h"

#include "engine/collision/QECollision.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "game/enemies/air/FlyingFortress.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/base/PropMessages.h"

void DemoStrafer::Init() {
    PXPropEx::Init();
    fortressId = 0;
    delay = 0.0f;
    interval = 2.0f;
    bombEvery = 3;
    passes = 0;
    nextPassTime = -1.0f;
}

bool DemoStrafer::LoadLine(QEIniLine* line) {
    return line->LoadInt("fortress", &fortressId) || line->LoadFloat("delay", &delay) ||
           line->LoadFloat("interval", &interval) || line->LoadInt("bombEvery", &bombEvery) ||
           PXPropEx::LoadLine(line);
}

FlyingFortress* DemoStrafer::Fortress() const {
    QEProp* p = QESceneManager::PropResolver_Resolve(fortressId);
    if (!p || p == this) {
        return nullptr;
    }
    // Only a fortress answers 240: any other prop the id names is left alone.
    TestFlagMsg isFortress(FlyingFortress::MSG_IS_FORTRESS);
    p->Message(&isFortress);
    return isFortress.bFlag ? static_cast<FlyingFortress*>(p) : nullptr;
}

void DemoStrafer::Update() {
    PXPropEx::Update();
    // The first update only arms the timer; with a delay of 0 the test below lets the first pass
    // through at once.
    if (nextPassTime < 0.0f) {
        nextPassTime = gb.gameTime + delay;
    }
    if (gb.gameTime < nextPassTime) {
        return;
    }
    // Counted from now, not from the old deadline, so a long frame doesn't bunch up passes. An
    // interval of 0 or less strafes every update.
    nextPassTime = gb.gameTime + (interval > 0.0f ? interval : 0.0f);
    Strafe();
}

bool DemoStrafer::Strafe() {
    FlyingFortress* f = Fortress();
    if (!f || f->IsDestroyed()) {
        return false;
    }
    for (FlyingFortress::GunPort& port : f->ports) {
        if (port.hitPoints <= 0) {
            continue;
        }
        QECollisionResult hit;
        hit.Init();
        hit.hit = 1;
        hit.info = &port.info;
        hit.pos = port.position;
        passes++;
        // With bombEvery 3, passes 1 and 2 fire bullets and pass 3 bombs. Testing for above 0
        // first avoids a modulo by zero and leaves bullets only.
        if (bombEvery > 0 && passes % bombEvery == 0) {
            HitByCollisionMessage bomb;
            bomb.pResult = &hit;
            f->Message(&bomb);
        } else {
            HitByProjectileMessage bullets;
            bullets.pResult = &hit;
            bullets.bOwnedByHero = 1;
            f->Message(&bullets);
        }
        return true;
    }
    return false;
}
