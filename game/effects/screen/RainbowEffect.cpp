/*
 * Draws a pulsing glow and orbiting sparkles about a position that someone else owns. StartEffect
 * stores the position and an end on the game clock, and IsRunning, worked out from those two,
 * decides whether sparkles are emitted, whether ageing ones are held and which way the glow fades.
 * Update moves the glow and the matrix that Draw reads, while each sparkle carries its orbit
 * behind its standard data. A stop is a start with a null position.
 */
#include "game/effects/screen/RainbowEffect.h"

#include <cmath>

#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/QEShape.h"
#include "engine/render/View.h"
#include "game/flow/services/GameGlobals.h"

namespace {

const f32 kPi = 3.14159265f;
const f32 kTwoPi = 2.0f * kPi;

// r, g and b each up to 0.9 with one of them, at random, full.
QEVector3 RandomColour() {
    // One draw a statement, b first: every build plays the same whatever
    // order its compiler gives a call's arguments.
    const float b = QERand_Float(0.0f, 0.9f);
    const float g = QERand_Float(0.0f, 0.9f);
    const float r = QERand_Float(0.0f, 0.9f);
    QEVector3 c = QEVector(r, g, b);
    (&c.x)[QERand_Int(0, 3)] = 1.0f;
    return c;
}

} // namespace

void RainbowEffect::Init() {
    FamilyParticleSystem::Init();
    pFollow = nullptr;
    endTime = 0.0f;
    scale = 1.0f;
    offset = QEVector(0.0f, 0.0f, 0.0f);
    fadeLevel = pulse = 0.0f;
    pulseRate = 2.0f;
    accumulator = 0.0f;
    liveCount = 0;
    glowAngle = QERand_Float(&viewSeed, -kPi, kPi); // a look only: the shared sequence stays
    pGlow = Material::Create("FX_314");
    bUnscaledTime = false;
}

void RainbowEffect::Deinit() {
    if (pGlow) {
        pGlow->Destroy();
        pGlow = nullptr;
    }
    FamilyParticleSystem::Deinit();
}

void RainbowEffect::StartEffect(float duration, QEVector3* follow, float effectScale, QEVector3 effectOffset) {
    // A restart while it runs carries on at the glow it has: clearing it
    // would blink the glow out for a frame.
    if (!IsRunning()) {
        fadeLevel = 0.0f;
        pulse = 0.0f;
    }
    offset = effectOffset;
    pFollow = follow;
    scale = effectScale;
    endTime = gb.gameTime + duration;
}

// The end itself still counts: started at 10 for 3 seconds, this holds up to and including 13.
// True also promises a position that Follow can read.
bool RainbowEffect::IsRunning() const { return pFollow && endTime >= gb.gameTime; }

void RainbowEffect::Follow() {
    matrix.SetTranslation(*pFollow);
    *matrix.Translation3() += offset;
}

void RainbowEffect::Update() {
    const float scaled = gUpdateTimeDelta;
    // The delta is a global that emitting and moving the sparkles read too, so it is swapped for
    // the whole call and put back on the last line. A return in between would leave the wrong step
    // for whatever updates next.
    if (bUnscaledTime) {
        gUpdateTimeDelta = gb.savedFrameTime;
    }
    const float dt = gUpdateTimeDelta;
    FamilyParticleSystem::Update();
    pulse += pulseRate * dt;
    if (pulse < 0.0f || pulse > 1.0f) {
        pulseRate = -pulseRate;
    }
    glowAngle = QERand_Float(&viewSeed, -kPi, kPi); // a look only: the shared sequence stays
    if (IsRunning()) {
        fadeLevel = fminf(fadeLevel + FADE_RATE * dt, 1.0f);
        Follow();
    } else {
        fadeLevel = fmaxf(fadeLevel - FADE_RATE * dt, 0.0f);
        // The glow still trails its owner while it fades; after a stop the position is null and it
        // fades where it last was.
        if (fadeLevel > 0.0f && pFollow) {
            Follow();
        }
    }
    gUpdateTimeDelta = scaled;
}

QEParticle* RainbowEffect::CreateParticle() {
    QEParticle* p = FamilyParticleSystem::CreateParticle();
    if (p) {
        Data(p)->alphaMultiplier = 1.0f;
    }
    return p;
}

void RainbowEffect::EmitParticles() {
    if (!IsRunning()) {
        return;
    }
    accumulator += gUpdateTimeDelta;
    while (accumulator > EMIT_INTERVAL && particleCount < MAX_SPARKLES) {
        // The interval is paid before the particle is made, so a failed creation still brings the
        // loop nearer its end. From zero, a step of 0.05 gives one sparkle and leaves about 0.017
        // for the next frame.
        accumulator -= EMIT_INTERVAL;
        QEParticle* p = CreateParticle();
        if (!p) {
            continue;
        }
        ParticleData* d = Data(p);
        Orbit* o = OrbitOf(p);
        p->rotation = QERand_Float(-kPi, kPi);
        const QEVector3 c = RandomColour();
        p->colour = QEVector(c.x, c.y, c.z, p->colour.w);
        // One unit vector gives the place of birth and, read as radians, the three starting
        // angles. UpdateParticles then works the position out from the angles and the radius.
        const QEVector3 u = QERand_UnitVector();
        o->tiltA = u.x;
        o->angle = u.y;
        o->tiltB = u.z;
        d->scaleMultiplier = scale * QERand_Float(0.00475f, 0.0055f);
        d->velocity = RandomColour();                    // the target colour
        d->velocity.w = QERand_Int(0, 2) ? 1.0f : -1.0f; // the orbit sense
        p->position = u * (scale * 0.1f);
        d->spin = scale * QERand_Float(5.0f, 6.0f); // the radius growth
        o->radius = 0.1f * scale;
    }
}

void RainbowEffect::UpdateParticles() {
    const float dt = gUpdateTimeDelta;
    systemTime += dt;
    // Raising the damping to the step makes the loss independent of the frame rate: two half steps
    // multiply up to one whole step.
    const float k = powf(damping, dt);
    const bool bRunning = IsRunning();
    ParticleRec cursor;
    // The loop header does not advance, so each pass must take its next particle from either
    // DestroyParticle or GetNextParticle.
    for (QEParticle* p = GetFirstParticle(&cursor); p;) {
        ParticleData* d = Data(p);
        Orbit* o = OrbitOf(p);
        const float age = systemTime - d->birthTime;
        if (age > maxParticleAge) {
            p = DestroyParticle(&cursor);
            continue;
        }
        if (bRunning && age > 0.83f * maxParticleAge) {
            // systemTime has just grown by the same dt, so the age stands still. When the effect
            // ends, about 17% of the sparkle's life is left to run out.
            d->birthTime += dt; // held at full alpha while the effect runs
        }
        const float sense = d->velocity.w;
        o->angle += ORBIT_RATE * dt * sense;
        if (o->angle > kTwoPi || o->angle < -kTwoPi) {
            // Multiplying by the sense wraps both ways: with sense -1, an angle of -6.4 becomes
            // about -0.12. A full turn, some 4.2 seconds long, also nudges the tilt and picks the
            // next target colour, and the sense must be written back with that colour.
            o->angle -= kTwoPi * sense;
            o->tiltA += QERand_Float(0.01f, 0.025f);
            o->tiltB += QERand_Float(0.01f, 0.025f);
            o->tiltA -= o->tiltA > kTwoPi ? kTwoPi : 0.0f;
            o->tiltB -= o->tiltB > kTwoPi ? kTwoPi : 0.0f;
            const QEVector3 c = RandomColour();
            d->velocity = QEVector(c.x, c.y, c.z, sense);
        }
        Matrix yaw, tilt, m;
        yaw.SetIdentity();
        yaw.SetRotationYaw(o->angle);
        tilt.SetIdentity();
        tilt.RotatePYR(&tilt, QEVector(o->tiltA, 0.0f, o->tiltB));
        m.SetIdentity();
        m.Multiply3x3(&yaw, &tilt);
        const QEVector3 z = *m.ZAxis3();
        p->position = QEVector(z.x, z.y, z.z) * o->radius;
        o->radius += d->spin * dt;
        d->spin *= k;
        const float t = dt < 1.0f ? dt : 1.0f;
        p->colour.x += (d->velocity.x - p->colour.x) * t;
        p->colour.y += (d->velocity.y - p->colour.y) * t;
        p->colour.z += (d->velocity.z - p->colour.z) * t;
        FamilyParticles_ApplyEnvelope(this, p, d, age);
        p = GetNextParticle(&cursor);
    }
    liveCount = particleCount;
}

void RainbowEffect::Draw() {
    FamilyParticleSystem::Draw();
    if (!IsRunning() && fadeLevel <= 0.0f) {
        return;
    }
    View* view = View::GetCurrent();
    if (!view) {
        return;
    }
    view->SetLocalToWorldMatrix(nullptr);
    if (pGlow) {
        // The glow's picture turns about its middle inside an upright quad:
        // the flicker is in the texture, not the quad's corners.
        RainbowEffect_TurnTexture(pGlow, glowAngle);
        pGlow->Use();
    } else {
        Material::UseNone(-1);
    }
    QEShape_DrawParticle(*matrix.Translation3(), QEVector(fadeLevel, fadeLevel, fadeLevel, 1.0f),
                         scale * (1.0f + 0.15f * pulse), 0.0f);
}

void RainbowEffect_TurnTexture(Material* material, float angle) {
    const float c = cosf(angle), s = sinf(angle);
    // Six entries are written and the rest keep their values. The constants hold the middle fixed:
    // at a quarter turn (0.5, 0.5) stays put and (1, 0.5) goes to (0.5, 1).
    f32* m = material->uvMatrix.m;
    // u' = c (u - 0.5) - s (v - 0.5) + 0.5, v' = s (u - 0.5) + c (v - 0.5) + 0.5
    m[0] = c, m[4] = -s, m[12] = 0.5f - 0.5f * c + 0.5f * s;
    m[1] = s, m[5] = c, m[13] = 0.5f - 0.5f * s - 0.5f * c;
    material->flags |= MATERIAL_FLAG_SETUP_PENDING;
}

void RainbowEffect_ServiceStart(QEProp* rainbow, float duration, QEVector3* follow, float scale,
                                const QEVector3& offset) {
    if (rainbow) {
        ((RainbowEffect*)rainbow)->StartEffect(duration, follow, scale, offset);
    }
}

// Called during a run, this keeps the glow's level, so the glow fades out from there instead of
// vanishing.
void RainbowEffect_ServiceStop(QEProp* rainbow) { RainbowEffect_ServiceStart(rainbow, 0.0f, nullptr, 1.0f, {}); }
