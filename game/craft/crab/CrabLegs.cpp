// The crab's six legs over its walk: each leg probes the ground below it
// and bends to reach it, folds while swimming, relaxes in the air; the body
// leans against its motion and into turns; planted feet make their steps'
// sounds, splashes and dust.
#include <algorithm>
#include <cmath>

#include "engine/collision/QECollisionUtil.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "framework/PXWaterVolume.h"
#include "framework/sound/PXSound.h"
#include "game/craft/crab/CrabMersible.h"
#include "game/effects/particles/FootParticles.h"
#include "game/effects/particles/WaterSplash.h"
#include "game/flow/services/GameGlobals.h"

namespace {

// The probe's two ends are in the craft's own space, and UpdateLegs moves them into the world
// before casting the ray.
struct LegRow {
    QEVector3 top;
    QEVector3 bottom;
    const char* thigh;
    const char* calf;
    const char* foot;
};

// The order matters: rows 0 to 2 are the left legs and 3 to 5 the right. UpdateLegs takes the sign
// of its angles from the index, and AddFootEffect picks out 0 and 3 for sounds and 2 and 5 for
// extra particles.
const LegRow kLegs[CrabMersible::LEGS] = {
    {{118.43f, -41.94f, -57.5f, 0.0f}, {-38.78f, -118.89f, 39.26f, 0.0f}, "z_v003_leg1_thigh_l", "z_v003_leg1_calf_l",
     "r_v003_foot1_l"},
    {{132.16f, -40.89f, 17.37f, 0.0f}, {-50.44f, -122.45f, 14.93f, 0.0f}, "z_v003_leg2_thigh_l", "z_v003_leg2_calf_l",
     "r_v003_foot2_l"},
    {{106.44f, -40.46f, 89.72f, 0.0f}, {-42.9f, -123.83f, -13.94f, 0.0f}, "z_v003_leg3_thigh_l", "z_v003_leg3_calf_l",
     "r_v003_foot3_l"},
    {{-119.23f, -42.39f, -57.58f, 0.0f}, {38.18f, -118.77f, 39.31f, 0.0f}, "z_v003_leg1_thigh_r",
     "z_v003_leg1_calf_r", "r_v003_foot1_r"},
    {{-129.19f, -40.6f, 17.53f, 0.0f}, {52.38f, -124.41f, 14.81f, 0.0f}, "z_v003_leg2_thigh_r", "z_v003_leg2_calf_r",
     "r_v003_foot2_r"},
    {{-107.34f, -40.51f, 89.72f, 0.0f}, {42.16f, -123.73f, -13.84f, 0.0f}, "z_v003_leg3_thigh_r",
     "z_v003_leg3_calf_r", "r_v003_foot3_r"},
};

enum { SOUND_FRONT_LEFT_DRY = 1347, SOUND_FRONT_RIGHT_DRY = 1348, SOUND_FRONT_LEFT_WET = 1371,
       SOUND_FRONT_RIGHT_WET = 1372 };
// Distance along the probe that a leg covers without bending; only what lies beyond it becomes
// lift.
const f32 kLegReach = 50.0f;
const f32 kLegRate = 20.0f;
const f32 kShallowSplash = 50.0f;
const u32 kWetStepFlags = 0x10;

// The rotation r applied about the node's origin (row vectors: translate by
// minus the origin, rotate, translate back).
Matrix AboutNode(const Matrix& r, const QEVector3& origin) {
    Matrix m = r;
    m.SetTranslation(origin - ApplyRotMatrix(origin, &r));
    // Fixes the last column so that the result is a plain rotation and translation, whatever r
    // held there.
    m.m[3] = m.m[7] = m.m[11] = 0.0f;
    m.m[15] = 1.0f;
    return m;
}

void SetRoll(Animation* animation, int node, f32 angle) {
    if (!animation || node < 0) {
        return;
    }
    Matrix r;
    r.SetIdentity();
    r.SetRotationRoll(angle);
    Matrix m = AboutNode(r, animation->GetNodeOrigin(node));
    animation->SetNodeMatrix(node, &m, false);
}

} // namespace

// Must run before UpdateLegs, which reads the probe ends and node indices set here. Without an
// animation or model the indices become -1, the value that the later code tests for before using
// them.
void CrabMersible::SetUpLegs(Animation* animation) {
    for (int k = 0; k < LEGS; k++) {
        Leg& leg = legs[k];
        leg.probeTop = kLegs[k].top;
        leg.probeBottom = kLegs[k].bottom;
        leg.probe.Init();
        leg.thighNode = animation ? animation->GetNodeIndex(kLegs[k].thigh) : -1;
        leg.calfNode = animation ? animation->GetNodeIndex(kLegs[k].calf) : -1;
        leg.footPoint = pModel ? pModel->GetRefPointIndex(kLegs[k].foot) : -1;
        leg.lift = 0.0f;
        leg.angles[0] = leg.angles[1] = 0.0f;
        leg.bPlanted = false;
    }
    rootNode = animation ? animation->GetNodeIndex("z_v003_Root") : -1;
}

// Builds a lean vector in world space, whose direction says where to tip and whose length is the
// angle, and turns it into a rotation of the root node. UpdateLegs uses the resulting bodyTilt to
// place its probes.
void CrabMersible::UpdateBodyTilt() {
    if (!pLocalToWorld) {
        return;
    }
    const bool bSurface = GetState() == STATE_ON_WATER_SURFACE && !body.IsGrounded();
    // Afloat the craft may lean ten times as far from its motion as on the ground. With 0.001 per
    // unit of speed the limits are reached at speeds 100 and 10.
    const f32 leanLimit = bSurface ? 0.1f : 0.01f;
    const f32 turnFactor = bSurface ? -1.0f : -0.2f;
    QEVector3 lean = QEVector(-body.velocity.x, 0.0f, -body.velocity.z);
    const f32 amount = 0.001f * lean.Magnitude();
    // A craft at rest has no direction to normalise, so the zero vector is kept.
    if (amount > 0.0f) {
        lean = Normalise(lean) * std::clamp(amount, 0.0f, leanLimit);
    }
    // Turning adds a sideways part that changes sign with the turn and a part along Z that does
    // not. Afloat, a turnAngle of 0.1 gives -0.1 along X and 0.3 along Z; otherwise it gives -0.02
    // and 0.06.
    const QEVector3 target = lean + *pLocalToWorld->XAxis3() * (turnAngle * turnFactor) +
                             *pLocalToWorld->ZAxis3() * (std::fabs(turnAngle) * turnFactor * -3.0f);
    // The blend factor is fixed per call and not scaled by dt.
    tiltVector = PXMath_Slerp(tiltVector, target, 0.2f);
    // The cross product with world up gives a level axis at right angles to the lean. It vanishes
    // when there is no sideways lean, and normalising it would then fail, so bodyTilt keeps its
    // last value.
    const QEVector3 c = CrossRH(QEVector(0.0f, 1.0f, 0.0f), tiltVector);
    if (!(c.Magnitude() > 0.001f)) {
        return;
    }
    Matrix rotated = *pLocalToWorld;
    rotated.Rotate3x3(Normalise(c), tiltVector.Magnitude());
    Matrix inverse;
    inverse.InverseSimple(pLocalToWorld);
    Matrix tilt;
    tilt.SetIdentity();
    // Multiplying by the inverse brings the world rotation into the craft's own space: applying
    // tilt and then pLocalToWorld gives the same orientation as rotated.
    tilt.Multiply3x3(&rotated, &inverse);
    Animation* animation = pModel ? pModel->GetAnimation() : nullptr;
    const QEVector3 origin = animation && rootNode >= 0 ? animation->GetNodeOrigin(rootNode) : QEVector(0.0f, 0.0f, 0.0f);
    bodyTilt = AboutNode(tilt, origin);
    if (animation && rootNode >= 0) {
        animation->SetNodeMatrix(rootNode, &bodyTilt, false);
    }
}

void CrabMersible::UpdateLegs(f32 dt) {
    if (!pLocalToWorld) {
        return;
    }
    const int state = GetState();
    const bool bGrounded = body.IsGrounded();
    const bool bSwimming = state == STATE_ON_WATER_SURFACE && !bGrounded;
    const bool bDiving = state == STATE_IN_AIR_UNDER_WATER;
    // The legs do not probe for ground while the respawn animation plays; they ease back to
    // straight instead.
    const bool bWalking = bGrounded && !(animScript && anims[ANIM_RESPAWN] &&
                                         animScript->GetCurrentAnim() == anims[ANIM_RESPAWN]);
    Matrix w;
    w.SetIdentity();
    // The probes must lean with the drawn body. Only the rotation of bodyTilt is used, and the
    // position comes from the craft alone.
    w.Multiply3x3(&bodyTilt, pLocalToWorld);
    w.SetTranslation(*pLocalToWorld->Translation3());
    Animation* animation = pModel ? pModel->GetAnimation() : nullptr;
    const u32 mask = GetDesc()->collisionMask;
    for (int k = 0; k < LEGS; k++) {
        Leg& leg = legs[k];
        // Left and right legs bend with opposite signs, so one set of angles serves both sides.
        const f32 side = k < 3 ? 1.0f : -1.0f;
        // Cleared on every update, so a leg counts as planted only if its ray hits this time.
        leg.bPlanted = false;
        f32 thigh, calf;
        if (bSwimming) {
            thigh = -0.1f * side;
            calf = 1.3f * side;
        } else if (bDiving) {
            thigh = 0.5f * side;
            calf = 0.0f;
        } else {
            leg.lift = 0.0f;
            if (bWalking) {
                const QEVector3 from = ApplyMatrix(leg.probeTop, &w);
                const QEVector3 to = ApplyMatrix(leg.probeBottom, &w);
                leg.probe.Init();
                if (QECollision_RayCollide(from, to, &leg.probe, QECOLLISION_MODE_ALL, (int)mask)) {
                    // probe.dist is a fraction of the ray, so it is scaled by the ray's length. A
                    // hit halfway along a 200 unit probe gives 100 - 50 = 50 of lift, hence a left
                    // thigh of 0.75 and a calf of -0.3. Hits within the first 50 units give no
                    // lift.
                    leg.lift = std::max(0.0f, leg.probe.dist * (to - from).Magnitude() - kLegReach);
                    leg.bPlanted = true;
                }
            }
            thigh = 0.015f * leg.lift * side;
            calf = -0.006f * leg.lift * side;
        }
        // The angles ease towards their targets, so a change between walking, swimming and falling
        // does not snap the legs.
        leg.angles[0] = PXMath_Smooth(leg.angles[0], thigh, kLegRate, dt);
        leg.angles[1] = PXMath_Smooth(leg.angles[1], calf, kLegRate, dt);
        SetRoll(animation, leg.thighNode, leg.angles[0]);
        SetRoll(animation, leg.calfNode, leg.angles[1]);
    }
}

// Relies on the last UpdateLegs: a leg that is not planted is refused, because the dry step takes
// its colour and flags from that leg's ray hit.
void CrabMersible::AddFootEffect(int k) {
    if (k < 0 || k >= LEGS || !legs[k].bPlanted) {
        return;
    }
    const Leg& leg = legs[k];
    const QEVector3 p = pModel && leg.footPoint >= 0 ? pModel->GetRefPointWorldPosition(leg.footPoint) : body.position;
    f32 surface = 0.0f;
    const bool bWet = PXWaterVolume::IsWithin(p, &surface, nullptr);
    // Only the front leg of each side makes a sound, so six legs do not give six sounds per cycle.
    if (k == 0) {
        PXSound_Play3d(bWet ? SOUND_FRONT_LEFT_WET : SOUND_FRONT_LEFT_DRY, &body.position);
    } else if (k == 3) {
        PXSound_Play3d(bWet ? SOUND_FRONT_RIGHT_WET : SOUND_FRONT_RIGHT_DRY, &body.position);
    }
    FootParticleSystem* steps = static_cast<FootParticleSystem*>(gb.pFootParticles);
    if (bWet) {
        // A foot more than 50 units below the surface makes no splash but still emits its
        // particles.
        if (surface - p.y <= kShallowSplash && gb.pWaterSplashDesc) {
            // The size runs from 0.1125 to 0.375 and peaks at speed 500; a speed of 250 gives
            // 0.1875.
            const f32 size = 0.25f * 1.5f * std::clamp(body.velocity.Magnitude() / 500.0f, 0.3f, 1.0f);
            static_cast<WaterSplashDescriptor*>(gb.pWaterSplashDesc)->Spawn(QEVector(p.x, surface, p.z), size, 0.7f);
        }
        const QEVector4 colour = pModel ? QEVector(pModel->colour[0], pModel->colour[1], pModel->colour[2],
                                                   pModel->colour[3])
                                        : QEVector(1.0f, 1.0f, 1.0f, 1.0f);
        if (steps) {
            steps->EmitStep(1, 1.0f, p, body.velocity, colour, kWetStepFlags, false, false, false);
            // In deep water the rear legs add a larger puff at the body itself.
            if ((k == 2 || k == 5) && waterDepth > kDeepWater) {
                steps->EmitStep(1, 3.0f, body.position, body.velocity, colour, kWetStepFlags, false, false, false);
            }
        }
    } else if (steps) {
        // Dry dust takes the floor's colour and flags, where wet steps use the model's colour, and
        // it is given no velocity from the craft.
        steps->EmitStep(1, 1.5f, p, QEVector(0.0f, 0.0f, 0.0f), leg.probe.color, leg.probe.collisionFlags, false,
                        true, true);
    }
}
