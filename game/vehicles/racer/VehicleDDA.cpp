// Dynamic difficulty of AI racers: a multiplier on acceleration, turn rate,
// turn distance and grip that rises while the racer is far behind a human
// racer, falls while it is far ahead and relaxes to 1 near one, all scaled
// by the game's difficulty level. Human racers keep their base values.
// Main thread only.
#include "engine/core/System_GC.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/vehicles/race/RaceVehicle.h"

namespace {

float Clamp(float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); }

} // namespace

float RaceVehicle::VehicleDDA::Factor(float level) { return 1.0f + 0.38f * (Clamp(level, 0.0f, 1.0f) - 0.88f); }

void RaceVehicle::VehicleDDA::Init(RaceVehicle* v) {
    const VehiclePhysicsDescriptor* p = v->GetDescriptor()->pPhysics;
    rateUp = 0.2f;
    rateDown = 0.2f;
    relaxRate = 0.6f;
    nearDistanceSquared = 2000000.0f;
    maxMultiplier = 1.7f;
    minMultiplier = 0.8f;
    baseMaxSpeed = p->maxSpeed;
    baseAcceleration = v->accelerationRate;
    baseTurnDistance = v->turnDistance;
    baseGrip = p->grip;
    baseTurnRate = v->pPhysics ? v->pPhysics->rotateRate : p->rotateRate;
    multiplier = 1.0f;
    fireFactor = 1.0f;
}

void RaceVehicle::VehicleDDA::Update(RaceVehicle* v) {
    VehiclePhysicsDescriptor* p = v->GetDescriptor()->pPhysics;
    if (v->bPlayer) {
        v->accelerationRate = baseAcceleration;
        p->rotateRate = baseTurnRate;
        return;
    }
    CheckDistanceToHero(v);
    const float d = Factor(GetGameData()->GetCurrentDDALevel());
    if (d < 0.93f) {
        fireFactor = 0.93f / d;
    }
    const float m = multiplier;
    v->accelerationRate = baseAcceleration * m * d;
    p->rotateRate = baseTurnRate * (0.5f + 1.5f * d * m);
    v->turnDistance = baseTurnDistance * m * d;
    // The physics object's own grip: the kart's guard of its descriptor's
    // grip therefore has nothing to protect (kept as both are written).
    if (v->pPhysics) {
        v->pPhysics->grip = Clamp(1.5f * (m - 1.0f) + baseGrip * m * d, 0.8f * baseGrip, 1.5f * baseGrip);
    }
}

void RaceVehicle::VehicleDDA::CheckDistanceToHero(RaceVehicle* v) {
    const float dt = gUpdateTimeDelta;
    const float m = multiplier;
    float sum = 0.0f;
    int count = 0;
    for (int i = 0; i < 2; i++) {
        // The player slots hold the human racers during a race.
        RaceVehicle* h = (RaceVehicle*)gb.GetTimeAttackPlayer(i);
        if (!h || h == v || !h->pLocalToWorld || !v->pLocalToWorld) {
            continue;
        }
        float value;
        const QEVector3 gap = h->GetPos() - v->GetPos();
        if (gap.Dot(gap) < nearDistanceSquared) {
            value = m + dt * (1.0f - m) * relaxRate;
        } else if (h->lapCount > v->lapCount) {
            value = maxMultiplier;
        } else if (h->lapCount < v->lapCount) {
            value = minMultiplier;
        } else if (v->raceProgress < h->raceProgress) {
            value = m + rateUp * dt < maxMultiplier ? m + rateUp * dt : maxMultiplier;
        } else if (v->raceProgress > h->raceProgress) {
            value = m - rateDown * dt > minMultiplier ? m - rateDown * dt : minMultiplier;
        } else {
            value = m;
        }
        sum += value;
        count++;
    }
    if (count > 0) {
        multiplier = sum / (float)count;
    }
}
