// The shrink ray's effect on a racer: a second of shrinking, eight seconds
// at half size (run over by a racer of normal size, it lies flat for two
// seconds and cannot drive), and a second of growing back. Main thread only.
#include <cmath>

#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "framework/input/PXInput.h"
#include "game/actors/BoxCollisionObject.h"
#include "game/flow/services/GameGlobals.h"
#include "game/vehicles/race/RaceProp.h"
#include "game/vehicles/race/RaceVehicle.h"

namespace {

// Runs a state machine from NORMAL through SHRINKING, SMALL and GROWING back to NORMAL, with
// FLATTENED as a detour between SMALL and GROWING. Start and Flatten set the state and endTime;
// Update then moves phase by the frame time and derives scale from it. Scale drives the
// acceleration rate and, through Place, the model's matrix. The phase stays at 0 through SMALL and
// FLATTENED, so growth starts from the half size the racer already has.
constexpr float kHalfPi = 1.5707964f;
constexpr float kSmallScale = 0.5f;

void SetCollideAtRest(RaceVehicle* v, bool on) {
    if (v->pPhysics) {
        v->pPhysics->bCollideWhileAtRest = on ? 1 : 0;
    }
}

void SetContactMessage(RaceVehicle* v, QEMessage* m) {
    if (v->pBoxCollision) {
        v->pBoxCollision->SetExtraMessage(m);
    }
}

// Another racer of the race within distance of v (the race's pair table).
bool RacerWithin(const RaceVehicle* v, float distance) {
    const RaceProp* r = v->race;
    // Outside a race or without a valid slot nobody counts as near, so a flattened racer then
    // grows back as soon as its time is up.
    if (!r || v->racerIndex < 0 || v->racerIndex >= RaceProp::MAX_RACERS) {
        return false;
    }
    const RaceProp::RacerRecord& me = r->racers[v->racerIndex];
    for (int j = 0; j < r->racerCount && j < RaceProp::MAX_RACERS; j++) {
        if (j != v->racerIndex && r->racers[j].vehicle && me.distances[j] < distance) {
            return true;
        }
    }
    return false;
}

} // namespace

// Kept as written: the curve overshoots normal size by 10 % near phase
// 0.79 while growing, with the collision radii scaled alike (the pop of
// props that grow back).
float RaceVehicle::Shrunk::Curve(float p) { return 0.5f + 0.3f * (1.0f - sinf(3.9826f * p + kHalfPi)); }

void RaceVehicle::Shrunk::Init(RaceVehicle* v) {
    state = NORMAL;
    endTime = 0.0f;
    phase = 1.0f;
    scale = 1.0f;
    v->accelerationRate = scale * v->GetDescriptor()->AccelerationRate;
    SetContactMessage(v, &v->GetDescriptor()->flattenMessage);
    // Place reads the model and the physics object unchecked, so both are tested here.
    if (v->pModel && v->pPhysics) {
        Place(v);
    }
}

void RaceVehicle::Shrunk::Start() {
    // Counted from the hit, so the shrinking second is part of it. A further hit while shrinking
    // only renews this time.
    endTime = gb.gameTime + kSmallTime;
    if (state != SHRINKING) {
        // A racer hit while growing keeps its phase and shrinks on from its present size. One hit
        // while small has phase 0 and is SMALL again after the next Update.
        if (state == NORMAL) {
            phase = 1.0f;
        }
        state = SHRINKING;
    }
}

// Works on a small racer only and returns false otherwise. It reuses endTime for the flat period
// and lowers the position by kFlatDrop, which Update adds back when the racer rises.
bool RaceVehicle::Shrunk::Flatten(RaceVehicle* v) {
    if (state != SMALL || !v->pPhysics) {
        return false;
    }
    endTime = gb.gameTime + kFlatTime;
    state = FLATTENED;
    v->collisionInfo.enabled = 0;
    VehiclePhysicsObject* p = v->pPhysics;
    p->velocity = QEVector(0.0f, 0.0f, 0.0f);
    p->acceleration = QEVector(0.0f, 0.0f, 0.0f);
    p->position.y -= kFlatDrop;
    scale = kFlatScale;
    v->boostTimeLeft = 0.0f;
    p->bCollideWhileAtRest = 1;
    // Comes after the velocity was zeroed, or this downward push would be lost.
    p->velocity.y -= 10.0f;
    return true;
}

void RaceVehicle::Shrunk::Update(RaceVehicle* v) {
    if (!v->pPhysics) {
        return;
    }
    const float dt = gUpdateTimeDelta;
    switch (state) {
    case NORMAL:
        // Returns instead of breaking, so a normal racer's acceleration rate and model matrix are
        // left alone. The frame that ends GROWING still reaches the code below and writes scale 1
        // once.
        return;
    case SHRINKING:
        SetCollideAtRest(v, true);
        // Phase 1 gives 1.0 and phase 0 gives 0.5, so the curve meets the fixed sizes at both
        // ends.
        scale = Curve(phase);
        phase -= dt;
        if (phase <= 0.0f) {
            phase = 0.0f;
            state = SMALL;
            scale = kSmallScale;
            // A small racer flattens nobody.
            SetContactMessage(v, nullptr);
            SetCollideAtRest(v, false);
        }
        break;
    case SMALL:
        // The last second before endTime belongs to growing.
        if (gb.gameTime > endTime - 1.0f) {
            state = GROWING;
        } else if (v->pBoxCollision) {
            CollisionObject* c = v->pBoxCollision;
            ContextInfo* lists[3] = {&c->floor, &c->wall, &c->roof};
            bool bTouchedNormal = false;
            for (ContextInfo* list : lists) {
                for (int i = 0; i < list->count && !bTouchedNormal; i++) {
                    QEProp* other = list->results[i].GetProp();
                    if (other && other != v) {
                        // The first positive reply ends the search through all three lists, so at
                        // most one message 40 is sent a frame.
                        InTimeAttack ask;
                        other->Message(&ask);
                        bTouchedNormal = ask.bReply;
                    }
                }
            }
            if (bTouchedNormal) {
                v->SimpleMessage(40);
            }
        }
        break;
    case FLATTENED:
        if (endTime - gb.gameTime <= 1.5f) {
            SetCollideAtRest(v, false);
        }
        // Written again each frame, so collision switched on elsewhere in the meantime does not
        // last.
        v->collisionInfo.enabled = 0;
        // A racer parked on it keeps it flat.
        if (gb.gameTime >= endTime && !RacerWithin(v, 2.0f * v->GetDescriptor()->collision.radius)) {
            v->pPhysics->position.y += kFlatDrop;
            state = GROWING;
            scale = kSmallScale;
            v->collisionInfo.enabled = 1;
            SetCollideAtRest(v, true);
        }
        break;
    case GROWING:
        scale = Curve(phase);
        phase += dt;
        v->pPhysics->velocity.y += 30.0f;
        if (phase >= 1.0f) {
            phase = 1.0f;
            scale = 1.0f;
            state = NORMAL;
            // Given back only at full size: a racer still growing flattens nobody either.
            SetContactMessage(v, &v->GetDescriptor()->flattenMessage);
            SetCollideAtRest(v, false);
        }
        break;
    default:
        return;
    }
    // Taken from the descriptor's rate, not the current one, so the scale does not compound from
    // frame to frame.
    v->accelerationRate = scale * v->GetDescriptor()->AccelerationRate;
    if (v->pModel) {
        Place(v);
    }
}

void RaceVehicle::Shrunk::Place(RaceVehicle* v) const {
    Matrix* m = v->pModel->GetLocalToWorld();
    if (!m) {
        return;
    }
    Matrix turned;
    turned.SetIdentity();
    turned.SetRotationPYR(v->pPhysics->rotation.ToVector3());
    // Flat but half wide.
    const QEVector3 s = state == FLATTENED ? QEVector(0.5f, scale, 0.5f) : QEVector(scale, scale, scale);
    m->Scale3x3(&turned, s);
    // Scale must not be zero here; half size gives 2.
    v->pModel->SetInverseScaleValue(0, 1.0f / scale);
    m->SetTranslation(v->pPhysics->GetPos());
    v->pModel->SetLocalToWorldDirty();
}

void RaceVehicle::BlockFlattenedControls() {
    if (!pInput) {
        return;
    }
    static const int kBlocked[5] = {7, 5, 6, 9, 11};
    for (int c : kBlocked) {
        if (!bPlayer) {
            pInput->controls[c] = 0.0f;
            continue;
        }
        // Without a mapping every control counts as listed. With one, a control no button is
        // mapped to keeps its value.
        bool bListed = pInput->pMapping == nullptr;
        for (int b = 0; b < PXINPUT_BUTTONS && !bListed; b++) {
            bListed = pInput->pMapping->command[b] == c;
        }
        if (bListed) {
            // The previous value is cleared too, so the block does not look like a change between
            // two frames.
            pInput->controls[c] = pInput->prevControls[c] = 0.0f;
        }
    }
    pInput->leftStickX = 0.0f;
}
