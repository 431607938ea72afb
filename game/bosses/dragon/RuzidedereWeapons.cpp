/*
 * Draws a scrolling, tapered beam, flies a fireball that levels off at a target height and
 * explodes on contact, and sets up a short-lived particle effect. The beam's drawing takes its
 * vertex total, first straight segment and texture offset from three small helpers that have to
 * agree with one another. The fireball is given its ignore list and then fired; after that each
 * update moves it, bends its path and sweeps for hits, and a hit ends in the explosion messages
 * and hiding. Its levelling height is one static value.
 */
#include "game/bosses/dragon/RuzidedereWeapons.h"

#include <cmath>

#include "engine/core/System_GC.h"
#include "engine/render/QEPrimitive.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/base/PropEffects.h"
#include "game/props/base/PropMessages.h"

namespace {

const float kHalfPi = 1.5707963f;
const int kExplosionSound = 49;
const float kExplodeMsgRadius = 500.0f; // times "explosionScale"

} // namespace

// ------------------------------------------------------------------ laser

const QEVector4 RuzidedereLaser::kEndColour = {0.25f, 0.25f, 0.1f, 0.1f};

QEPropDescriptor* RuzidedereLaserDescriptor_Create() {
    return DescriptorCreatorHelper<GenericLaserDescriptor>::Create();
}

QEProp* RuzidedereLaser_Create(QEPropDescriptor*) { return PropCreatorHelper<RuzidedereLaser>::Create(nullptr); }

void RuzidedereLaser::Init() {
    GenericLaser::Init();
    scroll = 0.0f;
}

void RuzidedereLaser::Update() {
    GenericLaser::Update();
    // The texture repeats every unit, so wrapping the offset changes nothing
    // on screen while keeping it small enough to stay exact.
    scroll -= gUpdateTimeDelta;
    // A small step below zero wraps to the top: 0.02 - 0.05 = -0.03, whose floor is -1, giving
    // 0.97.
    scroll -= floorf(scroll);
    // A tiny negative offset plus 1 can round to exactly 1.0f, which would break the [0, 1) range.
    if (scroll >= 1.0f) {
        scroll = 0.0f;
    }
}

// The limit applies only in the direction of travel: width 5, delta -2, limit 4 gives 4. A zero
// delta leaves the width alone, even beyond the limit.
void RuzidedereLaser::AddSideWidth(float delta, float limit) {
    sideWidth += delta;
    if (delta < 0.0f && sideWidth < limit) {
        sideWidth = limit;
    } else if (delta > 0.0f && sideWidth > limit) {
        sideWidth = limit;
    }
}

// Gives the first segment boundary past the taper. Taper 25 with segments of 10 gives 3, so the
// straight part begins at distance 30. DrawBeam's rest step must land on the same boundary.
int RuzidedereLaser::StraightStart(float taperLength, float segLength) {
    if (taperLength == 0.0f) {
        return 0;
    }
    return taperLength >= segLength && segLength > 0.0f ? (int)floorf(taperLength / segLength) + 1 : 1;
}

int RuzidedereLaser::StripVertexCount(float taperLength, float segLength, int steps) {
    if (taperLength == 0.0f) {
        return 2 * BEAM_SEGMENTS;
    }
    // One tip vertex, a pair for each inner taper step, and nine straight pairs, less one pair for
    // each whole segment the taper covers. Taper 25, segments of 10 and 4 steps: 6 + 19 - 4 = 21,
    // which is the tip, 3 taper pairs and 7 straight pairs.
    int count = 2 * (steps - 1) + 19;
    if (taperLength >= segLength && segLength > 0.0f) {
        count -= 2 * (int)floorf(taperLength / segLength);
    }
    return count;
}

// With no wrap distance, V advances by half of vScalingPerQuad per segment: scaling 2 at three
// segments adds 3. Otherwise it advances by one per textureWrapDistance.
float RuzidedereLaser::TexV(float d, float segLength) const {
    const GenericLaserDescriptor* desc = GetDescriptor();
    if (desc->textureWrapDistance == 0.0f) {
        return segLength > 0.0f ? scroll + 0.5f * (d / segLength) * desc->vScalingPerQuad : scroll;
    }
    return scroll + d / desc->textureWrapDistance;
}

void RuzidedereLaser::DrawBeam(QEVector3& start, QEVector3& side, QEVector3& dir, float segLength, float taperLength,
                               float taperScale) {
    const GenericLaserDescriptor* desc = GetDescriptor();
    const int steps = desc->scaleUpAccuracy > 0 ? desc->scaleUpAccuracy : 1;
    const int count = StripVertexCount(taperLength, segLength, steps);
    if (count <= 2) {
        return;
    }
    const int first = StraightStart(taperLength, segLength);
    const float w = sideWidth * taperScale;
    // Each pass draws one half of the beam, from the centre line (U 0.5) to one edge, with the
    // side vector flipped for the second.
    for (int pass = 0; pass < 2; pass++) {
        const QEVector3 s = pass == 0 ? side : -side;
        const float outerU = pass == 0 ? 0.0f : 1.0f;
        QEVector3 c = start;
        float d = 0.0f;
        int emitted = 0;
        QEBegin(count);
        QESetColor(desc->colour);
        auto vertex = [&](const QEVector3& p, float u) {
            // A taper longer than the beam can offer more vertices than were declared: ten
            // segments long with 4 steps, it has 7 for a count of 5. The surplus is dropped so
            // that QEBegin's count holds.
            if (emitted >= count) {
                return;
            }
            if (emitted == count - 2) {
                QESetColor(kEndColour); // the last pair fades the beam out
            }
            QESetTexCoord1(u, TexV(d, segLength));
            QESetPosition(p);
            emitted++;
        };
        if (taperLength != 0.0f) {
            const float step = taperLength / (float)steps;
            vertex(c, 0.5f);
            c = c + dir * step;
            d += step;
            for (int k = 1; k < steps; k++) {
                // A quarter sine rounds the tip: with 4 steps the widths are about 0.38, 0.71 and
                // 0.92 of full.
                const float widen = sinf(kHalfPi * (float)k / (float)steps);
                vertex(c + s * (w * widen), outerU);
                vertex(c, 0.5f);
                c = c + dir * step;
                d += step;
            }
            // Steps from the taper's end to the next segment boundary. For taper 25 and segments
            // of 10 this is 5, bringing d to 30. An exact multiple moves on a whole segment, as
            // StraightStart does.
            const float rest = segLength - fmodf(taperLength, segLength);
            c = c + dir * rest;
            d += rest;
        }
        for (int seg = first; seg < BEAM_SEGMENTS && emitted < count; seg++) {
            vertex(c + s * w, outerU);
            vertex(c, 0.5f);
            c = c + dir * segLength;
            d += segLength;
        }
        QEEnd();
    }
}

// ------------------------------------------------------------------ fireball

f32 RuzideDereProjectile::fHeight = 0.0f;

QEPropDescriptor* RuzideDereProjectileDescriptor_Create() {
    return ExDescriptorCreatorHelper<RuzideDereProjectile, ProjectileDescriptor>::Create();
}

QEProp* RuzideDereProjectile_Create(QEPropDescriptor* descriptor) {
    return ExPropCreatorHelper<RuzideDereProjectile, ProjectileDescriptor>::Create(descriptor);
}

// Clears the ignore list, so SetIgnoreList has to come after Init. Reset leaves the list in place.
void RuzideDereProjectile::Init() {
    Projectile::Init();
    fireFlags = 0;
    verticalAccel = 0.0f;
    ppIgnore = nullptr;
    ignoreCount = 0;
}

void RuzideDereProjectile::Reset() {
    Projectile::Reset();
    verticalAccel = 0.0f;
}

// Keeps the caller's array rather than a copy, so it must stay valid while the fireball updates.
// Single entries may be null.
void RuzideDereProjectile::SetIgnoreList(QECollisionInfo** records, int count) {
    ppIgnore = records;
    ignoreCount = records ? count : 0;
}

void RuzideDereProjectile::Fire(const QEVector3& from, QEVector3& dir, const QEVector3& target, float speed) {
    fHeight = target.y;
    const bool above = from.y > target.y;
    fireFlags = above ? (fireFlags | FLAG_FROM_ABOVE) : (fireFlags & ~(u32)FLAG_FROM_ABOVE);
    dir.y = above ? -fabsf(dir.y) : fabsf(dir.y);
    const float dy = from.y - target.y;
    if (dy == 0.0f) {
        verticalAccel = 0.0f;
        dir.y = 0.0f;
    } else {
        const float vy = speed * dir.y;
        // From v² = 2as, a climb loses its vertical speed just at the target height: vy 10 over 20
        // units gives -2.5. The value is negative for a descent too, which therefore gains speed
        // until Update stops it at the height.
        verticalAccel = -0.5f * vy * vy / fabsf(dy);
    }
    StartFire(from, dir * speed, true, true);
}

void RuzideDereProjectile::Update() {
    // Taken before the base update moves the fireball, as the start of the sweep below.
    const QEVector3 from = position;
    // The dragon's spheres and the fireball itself are not there for the
    // fireball's own checks.
    enum { MAX_IGNORED = 16 };
    u8 saved[MAX_IGNORED];
    const int n = ignoreCount < MAX_IGNORED ? ignoreCount : MAX_IGNORED;
    for (int i = 0; i < n; i++) {
        QECollisionInfo* info = ppIgnore[i];
        // The old value is saved because a record may already be disabled. Records must be
        // distinct: a repeated one would be saved as 0 the second time and stay disabled.
        saved[i] = info ? info->enabled : 0;
        if (info) {
            info->enabled = 0;
        }
    }
    {
        QECollisionTempDisableHelper ownOff(&collisionInfo, false);
        Projectile::Update();
        if (state == PROJECTILE_FIRE) {
            const float dt = gUpdateTimeDelta;
            // The fall (or climb) toward the shared height carries into the
            // next move.
            velocity.y += verticalAccel * dt;
            // Catches a climb that has passed the height, a descent that has dropped below it, and
            // a climb that lost its speed just short. Once level, both strict comparisons fail and
            // the height holds.
            if ((velocity.y > 0.0f && position.y > fHeight) || (velocity.y <= 0.0f && position.y < fHeight)) {
                verticalAccel = 0.0f;
                extraVelocity.y = 0.0f;
                velocity.y = 0.0f;
                position.y = fHeight;
            }
            if (velocity.y == 0.0f) {
                // At 60 updates a second the factor is 0.475, so a pitch of 0.4 becomes 0.19, then
                // 0.09.
                rotation.x *= PitchLevelFactor(dt);
            }
            QECollisionResult hit;
            hit.Init();
            // Tests the whole path of this frame, so a thin prop between the two positions is
            // still found.
            if (QECollision_SweepSphereCollide(from, position, GetDescriptor()->collideRadius, &hit,
                                               QECOLLISION_MODE_DYNAMIC, 0)) {
                OnCollideWithAnything(&hit);
            }
        }
    }
    for (int i = 0; i < n; i++) {
        if (ppIgnore[i]) {
            ppIgnore[i]->enabled = saved[i];
        }
    }
}

// Accepts a null result, which only skips the direct hit message. When called from Update, the
// ignored records are still disabled while receivers handle these messages.
void RuzideDereProjectile::OnCollideWithAnything(QECollisionResult* result) {
    const ProjectileDescriptor* d = GetDescriptor();
    if (gb.pExplosionDesc && gPropEffectServices.SpawnExplosion) {
        ExplosionInit init;
        init.Init(position, this, kExplosionSound, true);
        init.scale = d->explosionScale;
        init.sound = d->sndExplode;
        init.flags |= 2;
        gPropEffectServices.SpawnExplosion(gb.pExplosionDesc, init);
    }
    ExplodeMsg msg;
    msg.pExploding = this;
    msg.pSource = this;
    msg.bHurtEnemies = d->bHurtEnemy ? 1 : 0;
    // An explosionScale of 1.5 reaches 750 units.
    const float radius = kExplodeMsgRadius * d->explosionScale;
    gb.enemyList.SendMessage(&msg, PROP_ExplodeMsg, position, radius);
    gb.propList.SendMessage(&msg, PROP_ExplodeMsg, position, radius);
    if (collision.wall.IsValid()) {
        if (QEProp* prop = collision.wall.LastResult()->GetProp()) {
            prop->Message(&msg);
        }
    }
    if (result) {
        if (QEProp* prop = result->GetProp()) {
            HitByProjectileMessage hit;
            hit.pProjectile = this;
            hit.pResult = result;
            hit.value = 1.0f;
            hit.trailing = 1;
            prop->Message(&hit);
        }
    }
    StartHide();
}

// ------------------------------------------------------------------ debris

QEPropDescriptor* RuzidedereDebriPSDescriptor_Create() {
    return DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create();
}

QEProp* RuzidedereDebriPS_Create(QEPropDescriptor*) { return PropCreatorHelper<RuzidedereDebriPS>::Create(nullptr); }

// The base Init runs first, so the values set here stand. The count given to SetEnvelope must
// match the envelope array.
void RuzidedereDebriPS::Init() {
    QEParticleSystem::Init();
    halfWidth = halfHeight = 10.0f;
    envelope[0] = {0.0f, 1.0f, 1.0f, 0.0f, 0.0f};
    envelope[1] = {0.5f, 0.8f, 1.0f, 0.0f, 0.0f};
    envelope[2] = {1.0f, 0.0f, 0.5f, 0.0f, 0.0f};
    SetEnvelope(envelope, 3);
    SetMaxParticleAge(1.5f);
}
