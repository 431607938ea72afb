/*
 * Tests a queried position against the pad's model box in the pad's own space and, on a hit, sends
 * the boost and fills in the answer. The Vehicle methods at the end are the receiving side.
 * ApplySpeedPowerup stores the amount and the time left, and UpdateSpeedPowerup spends them frame
 * by frame as extra velocity.
 */
#include "game/vehicles/land/SpeedPowerup.h"

#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/BoundingVolume.h"
#include "engine/render/model/Model.h"
#include "game/flow/services/GameGlobals.h"
#include "game/vehicles/land/Vehicle.h"
#include "game/vehicles/land/VehicleMessages.h"

void SpeedPowerup::Init() {
    GameProp::Init();
    speedIncrease = 0.35f;
    speedIncreaseDuration = 1.0f;
    inverseMatrix.SetIdentity();
}

bool SpeedPowerup::LoadLine(QEIniLine* line) {
    return GameProp::LoadLine(line) || line->LoadFloat("speedIncrease", &speedIncrease) ||
           line->LoadFloat("speedIncreaseDuration", &speedIncreaseDuration);
}

void SpeedPowerup::LoadDone() {
    GameProp::LoadDone();
    if (pLocalToWorld) {
        // The inverse is taken once, at load, so a pad moved afterwards would still be tested at
        // its old place.
        inverseMatrix.Inverse(pLocalToWorld);
    }
}

void SpeedPowerup::Message(QEMessage* message) {
    if (message->id == MSG_IS_WITHIN) {
        AnswerIsWithIn(reinterpret_cast<IsWithInMessage*>(message));
        return;
    }
    GameProp::Message(message);
}

bool SpeedPowerup::IsHumanRacer(QEProp* racer) {
    return racer && (gb.GetTimeAttackPlayer(0) == racer || gb.GetTimeAttackPlayer(1) == racer);
}

void SpeedPowerup::AnswerIsWithIn(IsWithInMessage* q) {
    if (!pModel || !pLocalToWorld) {
        return;
    }
    // Only vehicles are asked about; anything else is no racer.
    QEProp* asker = q->pAsker;
    Vehicle* racer = asker && asker->pDescriptor && (asker->pDescriptor->searchMask & PROP_Vehicle) &&
                             asker->pLocalToWorld
                         ? static_cast<Vehicle*>(asker)
                         : nullptr;
    BoundingVolume* bv = pModel->GetBoundingVolume(SUBOBJECT_MESH, -1);
    if (!bv) {
        return;
    }
    // Bottom and height are both doubled, so a box from -10 to 10 in y catches positions from -20
    // to 20.
    const QEVector3 o = QEVector(bv->min.x, bv->min.y * 2.0f, bv->min.z);
    const QEVector3 s = QEVector(bv->size.x, bv->size.y * 2.0f, bv->size.z);
    bool bPasses = true;
    // The angle test is for players alone; with an AI racer, or no racer at all, bPasses stays
    // true.
    if (racer && IsHumanRacer(racer)) {
        const QEVector3 racerZ = *racer->pLocalToWorld->ZAxis3();
        const bool facing = pLocalToWorld->ZAxis3()->Dot(racerZ) >= kFacingDot;
        // The Z axis points backward: a positive dot product is reversing.
        const bool moving = !racer->pPhysics || !(racer->pPhysics->velocity.Dot(racerZ) > 0.0f);
        bPasses = facing && moving;
    }
    const QEVector3 p = ApplyMatrix(q->position, &inverseMatrix);
    const bool inside = o.x <= p.x && p.x <= o.x + s.x && o.y <= p.y && p.y <= o.y + s.y && o.z <= p.z &&
                        p.z <= o.z + s.z;
    if (!inside || !bPasses) {
        return;
    }
    // The query is answered even when it names no vehicle to boost.
    QEProp* target = q->pVehicle;
    if (target) {
        SpeedPowerupEffectActive boost;
        boost.Init(speedIncrease, GetDir(), speedIncreaseDuration);
        target->Message(&boost);
    }
    q->bAnswer = 1;
    q->kind = OBSTRUCTION_KIND_SPEED;
}

// ------------------------------------------------------------ the boost

void Vehicle::ApplySpeedPowerup(QEVector3 direction, float increase, float duration) {
    boostDirection = Normalise(direction);
    const QEVector3 facing = pLocalToWorld ? Normalise(GetDir()) : QEVector(0.0f, 0.0f, -1.0f);
    // Over the pad backward, the boost pushes against the travel.
    boostAmount = facing.Dot(boostDirection) >= 0.0f ? increase : -(2.0f + increase);
    // Pads don't add up: with 0.4 s left, a 1 s pad gives 1 s, not 1.4. The amount, however, is
    // replaced by the newest pad's.
    boostTimeLeft = boostTimeLeft > duration ? boostTimeLeft : duration;
}

void Vehicle::UpdateSpeedPowerup() {
    if (boostTimeLeft > 0.0f) {
        if (gb.GetTimeAttackPlayer(0) == this || gb.GetTimeAttackPlayer(1) == this) {
            speedLines.Enable();
        }
        const float dt = gUpdateTimeDelta;
        const QEVector3 t = Normalise(QEVector(pPhysics->travelDir.x, 0.0f, pPhysics->travelDir.z));
        // With an increase of 0.35 the factor is 1.35 forward; backward, boostAmount is -2.35 and
        // the factor -1.35, an equal push the other way.
        pPhysics->velocity = pPhysics->velocity + t * (dt * (1.0f + boostAmount) * accelerationRate);
        boostTimeLeft -= dt;
    } else {
        // Reached on the first frame after the time has run out, since the subtraction above may
        // leave it at or below zero.
        speedLines.Disable();
        boostAmount = 0.0f;
    }
}
