// Updates of the flame members that move or emit their particles themselves.
#include "game/effects/particles/FireParticles.h"

#include "engine/collision/QECollision.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"

namespace {

const f32 kPi = 3.14159265f;
const f32 kFlameSpin = 15.079646f;
const u32 kIgnoreFlags = 0x200;

// Spreads the tests over the frames: the particle's spin, as a whole number.
void BurnWhatItTouches(QEParticleSystem* ps, QEParticle* p) {
    FlamePSC* flame = (FlamePSC*)ps;
    QEParticleSystem::ParticleData* d = QEParticleSystem::Data(p);
    // The age test comes first, so old particles cost no collision query. A particle whose spin
    // truncates to 3 is tested when the counter is 3, 8, 13 and so on.
    if (flame->systemTime - d->birthTime >= FlamePSC::BURN_AGE ||
        (s32)d->spin != flame->frameCounter % FlamePSC::TEST_PERIOD) {
        return;
    }
    flame->sphereTests++;
    QECollisionResult hit;
    hit.Init();
    if (QECollision_SphereCollide(p->position, FlamePSC::TEST_RADIUS, &hit, 1, QECOLLISION_MODE_DYNAMIC,
                                  kIgnoreFlags) > 0) {
        // A touched surface need not belong to a prop, so the result is checked before the message
        // goes out.
        if (QEProp* prop = hit.GetProp()) {
            QEMessage fire = {FlamePSC::MSG_FIRE};
            prop->Message(&fire);
        }
    }
}

} // namespace

void FlamePSC::Init() {
    FlamePS::Init();
    frameCounter = 0;
    sphereTests = 0;
}

void FlamePSC::UpdateParticles() {
    // Advanced once before the pass, so all particles of a frame are compared with the same value.
    frameCounter++;
    FamilyParticles_StandardUpdate(this, true, BurnWhatItTouches);
}

// ------------------------------------------------------------------ boost

void BoostFirePS::Init() {
    FamilyParticleSystem::Init();
    bEmitting = false;
    pStart = pEnd = nullptr;
    accumulator = 0.0f;
    size = 1.0f;
    particlesPerSecond = 10.0f;
    // UpdateParticles reads the interval and not the rate, so an owner that changes
    // particlesPerSecond must write this too.
    interval = 1.0f / particlesPerSecond;
    particleLife = 1.0f;
}

void BoostFirePS::UpdateParticles() {
    // Returning before the clock advances also freezes the ages, so no particle expires while a
    // point is missing.
    if (!pStart || !pEnd) {
        return;
    }
    const f32 dt = gUpdateTimeDelta;
    systemTime += dt;
    ParticleRec cursor;
    for (QEParticle* p = GetFirstParticle(&cursor); p;) {
        ParticleData* d = Data(p);
        const f32 age = systemTime - d->birthTime;
        if (age > particleLife) {
            // DestroyParticle already yields the next particle, so stepping again would skip one.
            p = DestroyParticle(&cursor);
            continue;
        }
        const f32 t = age / particleLife;
        // Recomputed from the current end points, so flames in flight follow them when they move.
        // At half its life a particle is midway, with alpha 0.5 and 0.65 of the full size.
        p->position = *pStart + (*pEnd - *pStart) * t;
        p->colour.w = 1.0f - t;
        p->scale = (0.7f * (1.0f - t) + 0.3f) * size;
        p->rotation += d->spin * dt;
        p = GetNextParticle(&cursor);
    }
    // Tested after the movement, so existing flames finish their path once emission stops.
    if (!bEmitting) {
        return;
    }
    accumulator += dt;
    if (accumulator < interval) {
        return;
    }
    // Subtracting keeps the remainder: with an interval of 0.1 and steps of 0.04, the third step
    // emits and carries 0.02 over. At most one particle is made per update.
    accumulator -= interval;
    if (QEParticle* p = CreateParticle()) {
        p->position = *pStart;
        p->colour.w = 1.0f;
        p->scale = size;
        p->rotation = QERand_Float(-kPi, kPi);
        Data(p)->spin = kFlameSpin * QERand_Float(0.8f, 1.2f);
    }
}

// -------------------------------------------------------------------- jet

void JetFirePS::Init() {
    FamilyParticleSystem::Init();
    bEmitting = false;
    position = direction = QEVector(0.0f, 0.0f, 0.0f);
    accumulator = 0.0f;
    size = 1.0f;
    particleLife = 1.0f;
    collisionRadius = 24.0f;
    frameCounter = 0;
    testPeriod = TEST_PERIOD;
}

bool JetFirePS::CollisionCheck(const QEVector3& pos, float radius) {
    QECollisionResult hit;
    hit.Init();
    return QECollision_SphereCollide(pos, radius, &hit, 1, QECOLLISION_MODE_STATIC, 0x200) > 0;
}

void JetFirePS::UpdateParticles() {
    const f32 dt = gUpdateTimeDelta;
    frameCounter++;
    // testPeriod is a divisor here and must not be zero.
    const s32 slot = frameCounter % testPeriod;
    // Twice the life is beyond what a living particle reaches, so this limit has no effect until a
    // collision lowers it.
    f32 cutOff = 2.0f * particleLife;
    ParticleRec cursor;
    for (QEParticle* p = GetFirstParticle(&cursor); p;) {
        FamilyParticleExtra* e = FamilyExtra(p);
        e->age += dt;
        if (e->age > particleLife || e->age > cutOff) {
            p = DestroyParticle(&cursor);
            continue;
        }
        const f32 t = e->age / particleLife;
        // The direction is read afresh each frame, so turning the jet also bends the particles
        // already in flight. Its length scales the speed.
        p->position += direction * (400.0f * dt);
        p->colour.w = 1.0f - t;
        // Grows with the square of the age, from 1 to 11 times the size; at half life it is 3.5
        // times.
        p->scale = (10.0f * t * t + 1.0f) * size;
        p->rotation += Data(p)->spin * dt;
        if (e->testSlot == slot && CollisionCheck(p->position, collisionRadius)) {
            // The jet ends here: this particle dies next frame, and those
            // after it in this pass that are older (further on) at once.
            cutOff = e->age;
            // The expiry test is strict, so a particle set to exactly its life survives this pass
            // and goes when the next step adds time.
            e->age = particleLife;
        }
        p = GetNextParticle(&cursor);
    }
    if (!bEmitting) {
        return;
    }
    accumulator += dt;
    if (accumulator < EMIT_INTERVAL) {
        return;
    }
    accumulator -= EMIT_INTERVAL;
    if (QEParticle* p = CreateParticle()) {
        p->position = position;
        p->colour.w = 1.0f;
        p->scale = size;
        p->rotation = QERand_Float(-kPi, kPi);
        FamilyParticleExtra* e = FamilyExtra(p);
        e->age = 0.0f;
        Data(p)->spin = kFlameSpin * QERand_Float(0.8f, 1.2f);
        // Stamped with the current slot, so the first test falls testPeriod frames after emission.
        e->testSlot = slot;
    }
}
