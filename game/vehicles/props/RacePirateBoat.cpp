/*
 * Lobs a cannonball prop from a boat at a fixed target, again and again at random moments, and
 * blasts race vehicles where it lands. LoadDone picks the muzzle once and requests the ball,
 * Update steps the fire states, and Explode ends a flight and returns to waiting. One ball serves
 * every shot; flightTime alone drives the flight, so the blast comes even while pCannonball is
 * null.
 */
#include "game/vehicles/props/RacePirateBoat.h"

#include "engine/core/System_GC.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/render/model/Model.h"
#include "game/effects/impacts/Explosion.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/Tools.h"
#include "game/props/base/PropEffects.h"
#include "game/props/base/PropMessages.h"

void RacePirateBoat::Init() {
    StaticFXProp::Init();
    target = muzzle = QEVector(0.0f, 0.0f, 0.0f);
    fireState = FIRE_WAITING;
    flightTime = 0.0f;
    pCannonball = nullptr;
    cannonRefPoints[0] = cannonRefPoints[1] = -1;
}

bool RacePirateBoat::LoadLine(QEIniLine* line) {
    if (line->IsField("Target")) {
        QEIni* ini = line->GetIni();
        QEIniLine* sub = ini ? ini->GetSubLine(line) : nullptr;
        if (sub && sub->IsField("Waypoint")) {
            sub->AsVector3(0, &target);
        }
        return true;
    }
    return StaticFXProp::LoadLine(line);
}

void RacePirateBoat::LoadDone() {
    StaticFXProp::LoadDone();
    if (pModel) {
        cannonRefPoints[0] = pModel->GetRefPointIndex("R_Cannon01");
        cannonRefPoints[1] = pModel->GetRefPointIndex("R_Cannon02");
    }
    // The cannon on the side of the boat that faces the impact point.
    muzzle = pLocalToWorld ? GetPos() : muzzle;
    // A squared distance is never negative, so -1 marks that no cannon has been measured yet.
    float best = -1.0f;
    for (int ref : cannonRefPoints) {
        if (ref < 0 || !pModel) {
            continue;
        }
        const QEVector3 at = pModel->GetRefPointWorldPosition(ref);
        const QEVector3 d = target - at;
        const float d2 = d.x * d.x + d.y * d.y + d.z * d.z;
        if (best < 0.0f || d2 < best) {
            best = d2;
            muzzle = at;
        }
    }
    const float t2 = target.x * target.x + target.y * target.y + target.z * target.z;
    // A target at (0.05, 0, 0) gives 0.0025 and silences the boat; (0.2, 0, 0) gives 0.04 and it
    // fires.
    if (t2 < kNoTargetSq) {
        fireState = FIRE_NEVER;
    } else if (QESceneManager* scene = QESceneManager::GetInstance()) {
        scene->CreatePropDeferred(kCannonball, &pCannonball);
    }
}

void RacePirateBoat::Resolve() {
    GameProp::Resolve();
    if (pCannonball && pCannonball->pLocalToWorld && pLocalToWorld) {
        // Sets rotation and size only; Update and Explode place the ball.
        pCannonball->pLocalToWorld->Scale3x3(pLocalToWorld, 2.0f);
    }
}

void RacePirateBoat::Update() {
    StaticFXProp::Update();
    switch (fireState) {
    case FIRE_WAITING:
        // Drawn once per update, so the average wait is about 50 updates, whatever time they take.
        if (QERand_Int(0, SHOT_CHANCE) == 0) {
            fireState = FIRE_FIRING;
        }
        break;
    case FIRE_FIRING: fireState = FIRE_FLYING; break;
    case FIRE_FLYING:
        // flightTime is a fraction of the flight: at 0.02 seconds per update it grows by 0.008 and
        // lands after about 125 updates.
        flightTime += gUpdateTimeDelta / kFlightSeconds;
        if (flightTime >= 1.0f) {
            Explode();
            break;
        }
        if (pCannonball && pCannonball->pLocalToWorld) {
            // A straight line from muzzle to target, with the curve's height added on top.
            QEVector3 at = muzzle + (target - muzzle) * flightTime;
            at.y += kArcHeight * Tools_GetPointOnCurve(flightTime);
            *pCannonball->pLocalToWorld->Translation3() = at;
        }
        break;
    default: break;
    }
}

void RacePirateBoat::Explode() {
    flightTime = 0.0f;
    fireState = FIRE_WAITING;
    if (gb.pExplosionDesc) {
        ExplosionInit request;
        request.Init(target, nullptr, SND_EXPLOSION, true);
        ((ExplosionDescriptor*)gb.pExplosionDesc)->Spawn(&request);
    }
    if (pCannonball && pCannonball->pLocalToWorld && pLocalToWorld) {
        *pCannonball->pLocalToWorld->Translation3() = GetPos();
    }
    ExplodeMsg blast;
    // May be null; the target point and range choose who is hit, not the ball.
    blast.pExploding = pCannonball;
    blast.bHurtEnemies = 1;
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        scene->SendMessage(&blast, PROP_RaceVehicle, true, &target, kBlastRange, false);
    }
}
