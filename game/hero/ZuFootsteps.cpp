// The hero's footsteps: a ripple and a splash in shallow water; on land the
// level's foot particles (dust, leaves, mud by the floor's material) and a
// print where the floor takes one, and the floor's prop hears the step.
#include "engine/collision/QECollision.h"
#include "framework/sound/PXSound.h"
#include "game/actors/CharacterServices.h"
#include "game/effects/particles/FootParticles.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/Zu.h"
#include "game/hero/ZuCollisionObject.h"

namespace {

const float kMaxStepDepth = 20.0f;
const int kAnimBiteDiveRoll = 61;
const int kDiveRollSound = 3;

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

} // namespace

void Zu::AddFootEffect(bool left, bool soft, float* strength) {
    if (bNearEdge) {
        return;
    }
    QEVector3 foot = GetNodePos(left ? NODE_TOE_L : NODE_TOE_R);
    foot.y = GetPos().y;
    const float speed2 = velocity.MagSquared();
    float s = strength ? *strength : Clamp(velocity.Magnitude() / 600.0f, 0.0f, 0.8f);
    float depth = 0.0f;
    if (InWater(&depth, nullptr)) {
        if (depth > kMaxStepDepth) {
            return;
        }
        s = GetState() == 0 ? Clamp(speed2 / 360000.0f, 0.1f, 1.0f) : 1.0f;
        QEVector3 point = foot + QEVector(0.0f, depth, 0.0f);
        wake.AddSingleRipple(point, 0.25f + s, 15.0f);
        if (gCharacterServices.SpawnWaterSplash) {
            gCharacterServices.SpawnWaterSplash(point, Clamp(0.05f * depth * 0.3f * s, 0.08f, 0.2f), 1.0f);
        }
        if (IsCurrentAnim(kAnimBiteDiveRoll, ANIM_SCRIPT_WHOLE_BODY)) {
            QEVector3 at = GetPos();
            PXSound_Play3d(kDiveRollSound, &at, 0x200, -1, 0.0f, false);
        }
        return;
    }
    // The level's foot particles are the game's own class (gb finds them by
    // name when the level resolves its props).
    FootParticleSystem* feet = (FootParticleSystem*)gb.pFootParticles;
    const u32 floor = GetFloorID();
    const QEVector3 p = QEVector(foot.x, groundProbeResult.pos.y, foot.z);
    if (feet) {
        feet->EmitStep(1, s, p, velocity, groundProbeResult.color, floor, true, false, false);
    }
    const QECollisionResult* last = OnFloor() && pCollisionObject ? pCollisionObject->floor.LastResult() : nullptr;
    if (!last) {
        return;
    }
    if (feet && pLocalToWorld) {
        feet->EmitFootStep(foot, last->normal, *pLocalToWorld->ZAxis3(), groundProbeResult.color, soft, 1.0f, floor);
    }
    if (QEProp* prop = OnProp()) {
        FootStepMessage step;
        step.Init(foot, left, soft, false);
        prop->Message(&step);
    }
}
