// Spawn operations and own updates of the simple family members.
#include "game/effects/particles/SpawnedParticles.h"

#include <cmath>

#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "framework/PXMath.h"
#include "game/flow/services/GameGlobals.h"

namespace {

const f32 kPi = 3.14159265f;

f32 RandomAngle() { return QERand_Float(-kPi, kPi); }

} // namespace

// The envelope's alpha and scale at this age, as the engine's update gives
// them (alpha times the particle's factor, clamped to 0..1; scale times its
// size factor).
void FamilyParticles_ApplyEnvelope(QEParticleSystem* ps, QEParticle* p, QEParticleSystem::ParticleData* d, f32 age) {
    // envelopeIndex names the row that closes the current segment. It rises by at most one per
    // call and never goes back, so ages are expected to grow from call to call.
    const QEParticleSystem::Envelope* env = ps->pEnvelope;
    const int last = ps->envelopeRows - 1;
    if (!env || last < 0) {
        return;
    }
    const f32 maxAge = ps->maxParticleAge;
    if (d->envelopeIndex < last && age > maxAge * env[d->envelopeIndex].time) {
        d->envelopeIndex++;
    }
    const int b = d->envelopeIndex < last ? d->envelopeIndex : last;
    f32 alpha, scale;
    // An envelope of a single row has no segment to blend, so b stays 0 and that row's values hold
    // for the whole life.
    if (b < 1 || age > maxAge * env[last].time) {
        alpha = env[last].alpha;
        scale = env[last].scale;
    } else {
        const QEParticleSystem::Envelope& ra = env[b - 1];
        const f32 span = maxAge * (env[b].time - ra.time);
        // With maxAge 2 and rows at times 0 and 0.5, the segment spans 1 second; at age 0.25 t is
        // 0.25, which adds a quarter of the row's deltas. Two rows at the same time give span 0,
        // and t stays 0 instead of dividing by it.
        const f32 t = span > 0.0f ? (age - maxAge * ra.time) / span : 0.0f;
        alpha = ra.alpha + t * ra.alphaDelta;
        scale = ra.scale + t * ra.scaleDelta;
    }
    alpha *= d->alphaMultiplier;
    p->colour.w = alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha);
    p->scale = d->scaleMultiplier * scale;
}

void FamilyParticles_StandardUpdate(QEParticleSystem* ps, bool bFloor,
                                    void (*hook)(QEParticleSystem*, QEParticle*)) {
    const f32 dt = gUpdateTimeDelta;
    // The clock runs before the pause test, so particles keep ageing while paused although they do
    // not move. Those past maxParticleAge go on the first update after the pause.
    ps->systemTime += dt;
    if (ps->bPaused) {
        return;
    }
    const f32 frameStep = ps->textureAnimationSpeed * dt;
    const QEVector3 driftStep = ps->drift * dt, accelerationStep = ps->acceleration * dt;
    const f32 frames = (f32)(ps->GetDescriptor() ? ps->GetDescriptor()->numSubTextures : 1);
    QEBaseParticleSystem::ParticleRec cursor;
    for (QEParticle* p = ps->GetFirstParticle(&cursor); p;) {
        QEParticleSystem::ParticleData* d = QEParticleSystem::Data(p);
        const f32 age = ps->systemTime - d->birthTime;
        if (age > ps->maxParticleAge) {
            // DestroyParticle already returns the particle to go on with; calling GetNextParticle
            // as well would skip one.
            p = ps->DestroyParticle(&cursor);
            continue;
        }
        p->position += driftStep;
        // The position uses the velocity left by the previous update. Damping then multiplies once
        // per update, and the acceleration is added after it, so this step's gain is not damped
        // until the next pass.
        p->position += d->velocity * dt;
        d->velocity *= ps->damping;
        d->velocity += accelerationStep;
        p->rotation += dt * d->spin;
        // Wraps the animation: with 8 frames, 7.75 plus a step of 0.5 gives 0.25. Without a
        // descriptor the count is 1, which holds the value below 1.
        p->frame = fmodf(p->frame + frameStep, frames);
        FamilyParticles_ApplyEnvelope(ps, p, d, age);
        if (hook) {
            // Runs before the floor test, so the hook can still see a particle that HitFloor
            // removes straight afterwards.
            hook(ps, p);
        }
        bool bDestroyed = false;
        if (bFloor && p->position.y <= ps->floorHeight) {
            // When the floor destroys the particle, p is already the next one to visit and must
            // not be advanced again; otherwise the loop steps on as usual.
            p = ps->HitFloor(&cursor, &bDestroyed);
        }
        if (!bDestroyed) {
            p = ps->GetNextParticle(&cursor);
        }
    }
}

// Callers that want another angle, colour or size factor overwrite it after this returns, as
// MistPS and UltraWallDustPS do, and have to check for null first.
QEParticle* FamilyParticles_Spawn(QEParticleSystem* ps, const QEVector3& pos, const QEVector3& vel, float size) {
    QEParticle* p = ps->CreateParticle();
    if (!p) {
        return nullptr;
    }
    QEParticleSystem::ParticleData* d = QEParticleSystem::Data(p);
    p->position = pos;
    p->rotation = RandomAngle();
    d->velocity = vel;
    d->scaleMultiplier = size;
    return p;
}

// ------------------------------------------------------------------ smoke

QEParticle* ExhaustSmokePS::SpawnParticle(QEVector3* pos, QEVector3* vel, float size) {
    return pos && vel ? FamilyParticles_Spawn(this, *pos, *vel, size) : nullptr;
}

QEParticle* SteamPS::SpawnParticle(QEVector3* pos, QEVector3* vel, float size) {
    return pos && vel ? FamilyParticles_Spawn(this, *pos, *vel, size) : nullptr;
}

QEParticle* MistPS::SpawnParticle(QEVector3* pos, QEVector3* vel, float size) {
    QEParticle* p = pos && vel ? FamilyParticles_Spawn(this, *pos, *vel, size) : nullptr;
    if (p) {
        p->colour = QEVector(1.0f, 1.0f, 1.0f, 0.25f);
        Data(p)->spin = 0.0f;
        // Replaces the plain size that FamilyParticles_Spawn stored, so a size of 10 ends between
        // 10 and 12.
        Data(p)->scaleMultiplier = QERand_Float(size, 1.2f * size);
    }
    return p;
}

QEParticle* SnowFlakePS::Spawn(QEVector3 pos, QEVector3* vel, float size) {
    // The test on vel comes before any particle is taken, so a null leaves the pool as it was.
    return vel ? FamilyParticles_Spawn(this, pos, *vel, size) : nullptr;
}

// ---------------------------------------------------------------- sparkles

void SparkPS::Init() {
    FamilyParticleSystem::Init();
    strength = 1.0f;
}

QEParticle* SparkPS::Spawn(const QEVector3& pos, QEVector3* vel) {
    QEParticle* p = CreateParticle();
    if (!p) {
        return nullptr;
    }
    ParticleData* d = Data(p);
    p->position = pos;
    p->rotation = 0.0f;
    // strength scales the size even when the caller passes a velocity; the speed follows it only
    // in the branch without one.
    d->scaleMultiplier = strength * QERand_Float(1.0f, 1.5f);
    if (vel) {
        d->velocity = *vel;
    } else {
        d->velocity = QERand_UnitVector() * (80.0f * strength);
        // The lift is larger than the random part, so at a positive strength these sparks start
        // upward: at strength 1 the vertical speed lies between 40 and 200.
        d->velocity.y += 120.0f * strength;
    }
    return p;
}

void GeneralParticles::Init() {
    FamilyParticleSystem::Init();
    systemColour = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
}

QEParticle* GeneralParticles::Spawn(QEVector3 pos, QEVector3*, float size) {
    // One draw per statement: the order of a call's arguments is the
    // compiler's, and the picture must not depend on it.
    const float ax = QERand_Float(-15.0f, 15.0f), ay = QERand_Float(-15.0f, 15.0f), az = QERand_Float(-15.0f, 15.0f);
    const float vx = QERand_Float(-150.0f, 150.0f), vy = QERand_Float(-150.0f, 150.0f),
                vz = QERand_Float(-150.0f, 150.0f);
    const QEVector3 at = pos + QEVector(ax, ay, az);
    const QEVector3 vel = QEVector(vx, vy, vz);
    QEParticle* p = FamilyParticles_Spawn(this, at, vel, size);
    if (p) {
        // Only red, green and blue are copied; the alpha stays as CreateParticle left it. The copy
        // is made at spawn, so a later SetColour leaves living particles unchanged.
        p->colour.x = systemColour.x;
        p->colour.y = systemColour.y;
        p->colour.z = systemColour.z;
    }
    return p;
}

void GeneralParticles::SetColour(GeneralParticlesPresetColour preset) {
    static const QEVector4 WARP_FLOWER_PARTICLE_COLOUR = {0.8f, 0.8f, 0.4f, 1.0f};
    static const QEVector4 PIE_BONUS_PARTICLE_COLOUR = {1.0f, 1.0f, 1.0f, 1.0f};
    static const QEVector4 DEFAULT_COLOUR = {1.0f, 1.0f, 1.0f, 1.0f};
    switch (preset) {
    case WARP_FLOWER_PARTICLE_COLOUR_PRESET:
        systemColour = WARP_FLOWER_PARTICLE_COLOUR;
        break;
    case PIE_BONUS_PARTICLE_COLOUR_PRESET:
        systemColour = PIE_BONUS_PARTICLE_COLOUR;
        break;
    // Values outside the presets land here, so systemColour never keeps the colour of an earlier
    // call.
    default:
        systemColour = DEFAULT_COLOUR;
        break;
    }
}

void MusicalNoteParticles::Init() {
    FamilyParticleSystem::Init();
    // White until SetColour is called; calling Init again drops a colour set before it.
    systemColour = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
}

QEParticle* MusicalNoteParticles::Spawn(QEVector3 pos, const QEVector3& vel, float size) {
    QEParticle* p = FamilyParticles_Spawn(this, pos, vel, size);
    if (p) {
        p->colour.x = systemColour.x;
        p->colour.y = systemColour.y;
        p->colour.z = systemColour.z;
    }
    return p;
}

QEParticle* SpecialPickupPS::Spawn(const QEVector3& pos, const QEVector4& colour, float size, bool bWorldPos) {
    QEParticle* p = CreateParticle();
    if (!p) {
        return nullptr;
    }
    const f32 a = 2.0f * kPi * QERand_Float(0.0f, 1.0f);
    // The radius itself is drawn evenly, which crowds the sparkles toward the middle: half of them
    // fall within 25, a quarter of the disc's area.
    const f32 r = 50.0f * QERand_Float(0.0f, 1.0f);
    // The sine of a + pi / 2 is the cosine of a, so x and z trace a circle of radius r.
    const QEVector3 offset = QEVector(r * sinf(a), QERand_Float(0.0f, 5.0f), r * sinf(a + 0.5f * kPi));
    // Going from world to system space takes off the translation alone; a rotation or scale in the
    // matrix is not undone.
    p->position = bWorldPos ? offset + (pos - *matrix.Translation3()) : offset + pos;
    p->colour.x = colour.x;
    p->colour.y = colour.y;
    p->colour.z = colour.z;
    p->rotation = RandomAngle();
    ParticleData* d = Data(p);
    d->scaleMultiplier = size;
    const f32 length = p->position.Magnitude();
    // A sparkle born exactly on the axis has no outward direction.
    d->velocity = length > 0.0f ? p->position * (15.0f / length) : QEVector(0.0f, 0.0f, 0.0f);
    d->velocity.y = QERand_Float(30.0f, 44.0f);
    return p;
}

QEParticle* NuvexLetterPS::SpawnParticle(const QEVector3& pos, float size) {
    QEParticle* p = CreateParticle();
    if (!p) {
        return nullptr;
    }
    p->position = pos;
    p->rotation = RandomAngle();
    // Starting at 0.1 keeps each channel above zero, so no letter comes out black. The velocity is
    // not set here and stays as CreateParticle left it.
    p->colour.x = QERand_Float(0.1f, 1.0f);
    p->colour.y = QERand_Float(0.1f, 1.0f);
    p->colour.z = QERand_Float(0.1f, 1.0f);
    ParticleData* d = Data(p);
    d->spin = QERand_Float(-0.5f * kPi, 0.5f * kPi);
    d->scaleMultiplier = size * QERand_Float(1.0f, 1.2f);
    return p;
}

QEParticle* UltraWallDustPS::Emit(const QEVector3& pos, const QEVector3& vel, float size) {
    QEParticle* p = FamilyParticles_Spawn(this, pos, vel, size);
    if (p) {
        // Replaces the angle drawn by FamilyParticles_Spawn. The spin reaches one full turn per
        // second in either direction.
        p->rotation = QERand_Float(-2.0f * kPi, 2.0f * kPi);
        Data(p)->spin = QERand_Float(-2.0f * kPi, 2.0f * kPi);
    }
    return p;
}

// ---------------------------------------------------------------- teleport

void TeleportPS::Init() {
    FamilyParticleSystem::Init();
    // Makes the first mote due at once instead of one PERIOD later.
    nextTime = gb.gameTime;
}

QEParticle* TeleportPS::CreatePart() {
    if (nextTime > gb.gameTime) {
        return nullptr;
    }
    // Set before the particle is taken, so a failed attempt uses up its period too. Counting from
    // the present time means missed motes are not made up: with calls every 1/60 second, one comes
    // on each third call.
    nextTime = gb.gameTime + PERIOD;
    QEParticle* p = CreateParticle();
    if (!p) {
        return nullptr;
    }
    // These offsets add to the position CreateParticle gave, unlike the other spawns, which
    // overwrite it.
    p->position.x += QERand_Float(-90.0f, 90.0f);
    p->position.y += QERand_Float(0.0f, 50.0f);
    p->position.z += QERand_Float(-90.0f, 90.0f);
    p->colour.x = 0.2f;
    p->colour.y = 0.85f;
    p->colour.z = 0.4f;
    p->rotation = QERand_Float(&viewSeed, -kPi, kPi);
    ParticleData* d = Data(p);
    d->scaleMultiplier = 2.0f;
    // Pulled toward the system's vertical axis while the drift lifts it.
    d->velocity = QEVector(-3.0f * p->position.x, 0.0f, -3.0f * p->position.z);
    d->spin = QERand_Float(-5.0f, 5.0f);
    return p;
}

// ----------------------------------------------------------------- splash

QEParticle* SplashParticleSystem::Spawn(const QEVector3& pos, const QEVector3& vel, float size) {
    QEParticle* p = FamilyParticles_Spawn(this, pos, vel, size);
    if (p) {
        p->colour = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
        // UpdateParticles below does not apply the envelope, which is what turns scaleMultiplier
        // into scale, so the visible scale is written directly.
        p->scale = size;
        FamilyExtra(p)->spawnHeight = pos.y;
    }
    return p;
}

void SplashParticleSystem::UpdateParticles() {
    const f32 dt = gUpdateTimeDelta;
    ParticleRec cursor;
    for (QEParticle* p = GetFirstParticle(&cursor); p;) {
        ParticleData* d = Data(p);
        d->velocity.y -= 720.0f * dt;
        p->position += d->velocity * dt;
        // The fall alone ends a droplet. One thrown up at 240 rises about 40, then drops 50 to the
        // limit, and so lives roughly 0.7 seconds.
        p = p->position.y < FamilyExtra(p)->spawnHeight - 10.0f ? DestroyParticle(&cursor) : GetNextParticle(&cursor);
    }
}

// ------------------------------------------------------------------ leech

int LeechExplosionPS::Emit(const QEVector3& pos) {
    int made = 0;
    for (; made < BURST; made++) {
        QEParticle* p = CreateParticle();
        if (!p) {
            break;
        }
        QEVector3 dir = QERand_UnitVector();
        // Folds the lower half of the sphere upward: (0.6, -0.8, 0) becomes (0.6, 0.8, 0), so no
        // particle starts downward.
        dir.y = fabsf(dir.y);
        ParticleData* d = Data(p);
        d->velocity = dir * (500.0f * QERand_Float(0.8f, 1.2f));
        p->rotation = RandomAngle();
        p->position = pos;
        p->colour = QEVector(0.7f, 0.37f, 1.0f, 1.0f);
        p->scale = 1.0f;
        // UpdateParticles ends a particle by this value rather than by birthTime, so it has to
        // start at zero.
        FamilyExtra(p)->age = 0.0f;
        d->spin = 2.0f * kPi * QERand_Float(0.8f, 1.2f);
    }
    return made;
}

void LeechExplosionPS::UpdateParticles() {
    const f32 dt = gUpdateTimeDelta;
    ParticleRec cursor;
    for (QEParticle* p = GetFirstParticle(&cursor); p;) {
        FamilyParticleExtra* e = FamilyExtra(p);
        e->age += dt;
        if (e->age >= 1.2f) {
            p = DestroyParticle(&cursor);
            continue;
        }
        ParticleData* d = Data(p);
        const f32 t = fminf(e->age / 1.2f, 1.0f);
        p->position += d->velocity * dt;
        // Full alpha for the first 0.6 seconds, then a straight fade: at age 0.9, t is 0.75 and
        // the alpha 0.5.
        p->colour.w = t < 0.5f ? 1.0f : 2.0f * (1.0f - t);
        // Only the sideways speed is damped; the vertical one answers to gravity alone, so the
        // burst spreads, slows and drops.
        d->velocity.x = PXMath_Dampen(d->velocity.x, 4.0f, dt);
        d->velocity.z = PXMath_Dampen(d->velocity.z, 4.0f, dt);
        d->velocity.y += -980.0f * dt;
        p->rotation += d->spin * dt;
        p = GetNextParticle(&cursor);
    }
}

// ---------------------------------------------------------- missile, chomp

namespace {

// One pass of a base-system member: age on, destroyed at its life, else
// the member's look at t = age / life.
template <class Look> void AgeParticles(QEBaseParticleSystem* ps, f32 life, Look look) {
    const f32 dt = gUpdateTimeDelta;
    QEBaseParticleSystem::ParticleRec cursor;
    for (QEParticle* p = ps->GetFirstParticle(&cursor); p;) {
        FamilyParticleExtra* e = FamilyBaseExtra(p);
        e->age += dt;
        // Tested before look is called, so t stays below 1 and fades such as 1 - t do not go
        // negative. life must be above zero.
        if (e->age >= life) {
            p = ps->DestroyParticle(&cursor);
            continue;
        }
        look(p, e, e->age / life, dt);
        p = ps->GetNextParticle(&cursor);
    }
}

} // namespace

QEParticle* ZeveviMissileSmoke::CreateParticle() {
    QEParticle* p = QEBaseParticleSystem::CreateParticle();
    if (p) {
        // Set here rather than in Emit, so a particle taken directly through CreateParticle also
        // starts its life at zero for AgeParticles.
        FamilyBaseExtra(p)->age = 0.0f;
    }
    return p;
}

QEParticle* ZeveviMissileSmoke::Emit(const QEVector3& pos) {
    QEParticle* p = CreateParticle();
    if (p) {
        p->position = pos;
        p->rotation = RandomAngle();
    }
    return p;
}

void ZeveviMissileSmoke::UpdateParticles() {
    AgeParticles(this, 2.5f, [](QEParticle* p, FamilyParticleExtra*, f32 t, f32) {
        p->colour.w = 1.0f - t;
        // Grows quickly at first and levels off near 2.2: at a third of the life the sine is 0.5
        // and the scale 1.6.
        p->scale = 1.0f + 1.2f * sinf(0.5f * kPi * t);
    });
}

QEParticle* ZeveviMissileFlash::CreateParticle() {
    QEParticle* p = QEBaseParticleSystem::CreateParticle();
    if (p) {
        FamilyBaseExtra(p)->age = 0.0f;
        // A default for particles made without Emit; Emit replaces it with the caller's size.
        FamilyBaseExtra(p)->size = 1.0f;
        p->rotation = RandomAngle();
    }
    return p;
}

QEParticle* ZeveviMissileFlash::Emit(const QEVector3& pos, float size) {
    QEParticle* p = CreateParticle();
    if (p) {
        p->position = pos;
        p->rotation = RandomAngle();
        FamilyBaseExtra(p)->size = size;
    }
    return p;
}

void ZeveviMissileFlash::UpdateParticles() {
    AgeParticles(this, 0.3f, [](QEParticle* p, FamilyParticleExtra* e, f32 t, f32) {
        p->colour.w = 1.0f - t * t;
        // The flash is largest at birth and shrinks ever faster: for size 2 the scale starts near
        // 12 and is 9 at half its life.
        p->scale = e->size * 6.0f * (1.0f - t * t);
    });
}

QEParticle* ChompParticleSystem::CreateParticle() {
    QEParticle* p = QEBaseParticleSystem::CreateParticle();
    if (p) {
        FamilyBaseExtra(p)->age = 0.0f;
    }
    return p;
}

void ChompParticleSystem::UpdateParticles() {
    AgeParticles(this, 0.25f, [](QEParticle* p, FamilyParticleExtra* e, f32, f32 dt) {
        p->colour.w = 1.0f - e->age / 0.25f;
        // Works on from the scale of the previous pass, so a scale set by the owner after
        // CreateParticle is the starting point. The alpha above depends on age alone: 0.1 seconds
        // gives 0.6.
        p->scale = PXMath_Dampen(p->scale, 8.0f, dt);
    });
}
