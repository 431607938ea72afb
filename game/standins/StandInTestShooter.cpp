/*
 * While the prop is updating and has a matrix, Update turns and moves it along its heading, sends
 * a collect request to the pick-ups around it, and shoots when the fire timer runs out. Message is
 * the way back: a question is answered by writing a flag into the message itself, and a bonus is
 * stored and counted. Init sets the defaults that LoadLine may then overwrite.
 */
#include "game/standins/StandInTestShooter.h"

#include <math.h>

#include "engine/collision/QECollision.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "framework/PXMath.h"
#include "framework/PropFlags.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/mech/shadow/DadadaCollectable.h"
#include "game/props/base/PropMessages.h"

void StandInTestShooter::Init() {
    GameProp::Init();
    bCanCollect = bCanHeal = true;
    bNoMissiles = false;
    speed = turnRate = fireInterval = fireTimer = 0.0f;
    collectRadius = 300.0f;
    bonusCount = 0;
    for (s32& b : bonuses) {
        b = -1;
    }
}

bool StandInTestShooter::LoadLine(QEIniLine* line) {
    return GameProp::LoadLine(line) || line->LoadBool("canCollect", &bCanCollect) ||
           line->LoadBool("canHeal", &bCanHeal) || line->LoadBool("noMissiles", &bNoMissiles) ||
           line->LoadFloat("speed", &speed) || line->LoadFloat("turnRate", &turnRate) ||
           line->LoadFloat("collectRadius", &collectRadius) || line->LoadFloat("fireInterval", &fireInterval);
}

void StandInTestShooter::Collect() {
    CollectRequestMsg ask;
    ask.pCollector = this;
    QEVector3 at = GetPos();
    // The message carries a pointer to this local, so it holds good only while SendMessage runs.
    ask.pCollectorPos = &at;
    ask.collectRadius = collectRadius;
    ask.broadcastRadius = collectRadius;
    gb.collectList.SendMessage(&ask, -1, at, collectRadius);
}

QEProp* StandInTestShooter::Shoot() {
    if (!pLocalToWorld) {
        return nullptr;
    }
    const QEVector3 from = GetPos();
    // Forward is the negative Z axis: with an unturned matrix at the origin the ray ends at z =
    // -3000.
    const QEVector3 to = from - *pLocalToWorld->ZAxis3() * SHOT_RANGE;
    QECollisionResult hit;
    hit.Init();
    if (!QECollision_RayCollide(from, to, &hit, (QECollisionMode)3, 0)) {
        return nullptr;
    }
    QEProp* prop = hit.GetProp();
    if (!prop || prop == this) {
        return nullptr;
    }
    HitByProjectileMessage shot;
    shot.pProjectile = this;
    shot.pResult = &hit;
    shot.bOwnedByHero = 1;
    prop->Message(&shot);
    return prop;
}

void StandInTestShooter::Update() {
    GameProp::Update();
    if (!(flags & PROPFLAG_UPDATING) || !pLocalToWorld) {
        return;
    }
    const float dt = gUpdateTimeDelta;
    if (speed != 0.0f || turnRate != 0.0f) {
        const float yaw = PXMath_GetYaw(pLocalToWorld) + turnRate * dt;
        // The position is worked out before the matrix is rebuilt and written back after it; a
        // speed of 600 over 0.05 seconds moves it 30 units.
        const QEVector3 pos = GetPos() + PXMath_GetDirection(yaw) * (speed * dt);
        PXMath_BuildMatrixFromFwd(pLocalToWorld, PXMath_GetDirection(yaw), nullptr);
        pLocalToWorld->SetTranslation(pos);
    }
    Collect();
    if (fireInterval > 0.0f) {
        fireTimer += dt;
        if (fireTimer >= fireInterval) {
            // Time beyond the interval is dropped: at 0.5 with steps of 0.2 a shot comes every 0.6
            // seconds.
            fireTimer = 0.0f;
            Shoot();
        }
    }
}

void StandInTestShooter::Message(QEMessage* m) {
    switch (m->id) {
    case MSG_CAN_COLLECT:
        ((TestFlagMsg*)m)->bFlag = bCanCollect;
        return;
    case MSG_CAN_HEAL:
        ((TestFlagMsg*)m)->bFlag = bCanHeal;
        return;
    case MSG_NO_MISSILES:
        ((TestFlagMsg*)m)->bFlag = bNoMissiles;
        return;
    case DadadaCollectMsg::ID: {
        if (bonusCount < MAX_BONUSES) {
            bonuses[bonusCount] = ((DadadaCollectMsg*)m)->pickup;
        }
        // The count runs on when the array is full: after 17 bonuses it is 17 while 16 are stored,
        // so readers of the array must stop at MAX_BONUSES.
        bonusCount++;
        return;
    }
    default:
        break;
    }
    GameProp::Message(m);
}
