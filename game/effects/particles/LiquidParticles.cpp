/*
 * Makes and moves the particles of four effects: bubbles, flames, shimmer and falling drops. Each
 * spawner here asks CreateParticle for a slot and gives up the rest of its batch when it gets
 * none. Flames and drops share UpdateLiquidParticles, each passing its own rule for the vertical
 * speed, while bubbles run their own loop because their birth-time field holds the time of death.
 * Both loops advance systemTime before they work out ages. LavaBlobsPS::Draw sends the same
 * particles through DrawPass once or twice with different textures. Random values come from
 * QERand's sequence, so adding, dropping or reordering a draw changes the later ones.
 */
#include "game/effects/particles/LiquidParticles.h"

#include <cmath>

#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/View.h"
#include "engine/render/material/Texture.h"
#include "engine/render/QEPrimitive.h"
#include "framework/sound/PXSound.h"
#include "game/effects/particles/SpawnedParticles.h"

namespace {

// A point of the cube from -1 to 1, its coordinates drawn z, y, x.
QEVector3 RandomUnitCube() {
    const float z = QERand_Float(-1.0f, 1.0f);
    const float y = QERand_Float(-1.0f, 1.0f);
    const float x = QERand_Float(-1.0f, 1.0f);
    return QEVector(x, y, z);
}

const f32 kPi = 3.14159265f;

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Min(float a, float b) { return a < b ? a : b; }

// Size 1 gives 19, raised to 20, plus up to 0.1; size 5 gives 95 plus up to 0.5. The upper limit
// of 200 is reached at a size of about 10.5.
float DefaultRise(float size) { return Clamp(19.0f * size, 20.0f, 200.0f) + QERand_Float(0.0f, 0.1f * size); }

// A point around the blob as far as it travels in one frame.
QEVector3 AroundBlob(const LFX_Blob* blob) {
    // A blob at 300 units a second with a 1/60 s step gives a distance of 5 units; a blob at rest
    // gives exactly its own position.
    return blob->position + QERand_UnitVector() * (blob->velocity.Magnitude() * gUpdateTimeDelta);
}

// The flame members' motion: the clock, ageing out, a vertical pull, the
// spin and the envelope; the frame stays as it was given.
template <class Pull> void UpdateLiquidParticles(QEParticleSystem* ps, Pull pull) {
    const f32 dt = gUpdateTimeDelta;
    ps->systemTime += dt;
    QEBaseParticleSystem::ParticleRec cursor;
    for (QEParticle* p = ps->GetFirstParticle(&cursor); p;) {
        QEParticleSystem::ParticleData* d = QEParticleSystem::Data(p);
        const f32 age = ps->systemTime - d->birthTime;
        if (age > ps->maxParticleAge) {
            // DestroyParticle already returns the particle after the dead one, so the loop must
            // not call GetNextParticle as well or it would skip one.
            p = ps->DestroyParticle(&cursor);
            continue;
        }
        // The new vertical speed is used for this same frame's move; x and z speeds stay as they
        // were at the spawn. The pull stands in for the acceleration of the settings table, which
        // is zero for both users of this loop.
        d->velocity.y = pull(d->velocity.y, dt);
        p->position += d->velocity * dt;
        p->rotation += d->spin * dt;
        FamilyParticles_ApplyEnvelope(ps, p, d, age);
        p = ps->GetNextParticle(&cursor);
    }
}

} // namespace

// ------------------------------------------------------------------ BubblePS

QEParticle* BubblePS::Make(const QEVector3& pos, float size, float surfaceHeight, float life, float riseSpeed,
                           float spin) {
    QEParticle* p = CreateParticle();
    if (!p) {
        return nullptr;
    }
    ParticleData* d = Data(p);
    Extra* e = ExtraOf(p);
    // Up to a second of extra life keeps bubbles made in the same frame from dying together.
    const float extra = QERand_Float(0.0f, 1.0f);
    p->position = pos;
    p->rotation = 0.0f;
    p->scale = size;
    d->birthTime = systemTime + life + extra; // the time of death
    d->spin = spin;
    d->velocity = QEVector(0.0f, riseSpeed, 0.0f);
    // With a surface at 100 and size 2 the bubble bursts at 94, so it goes before its centre
    // reaches the surface.
    e->burstHeight = surfaceHeight - 3.0f * size;
    // The wobble starts from the whole lifetime, and UpdateParticles adds the time of death to it,
    // so bubbles with different lifetimes sway out of step.
    e->phase = life + extra;
    return p;
}

QEParticle* BubblePS::Spawn(QEVector3 pos, float size, float surfaceHeight, float life, float riseSpeed) {
    return Make(pos, size, surfaceHeight, life, riseSpeed > 0.0f ? riseSpeed : DefaultRise(size), 0.0f);
}

QEParticle* BubblePS::Spawn(QEVector3 pos, float size, float surfaceHeight, float life, const QEVector3& vel,
                            float spin) {
    // The y speed is passed on as it is: unlike the other Spawn, a zero or negative value does not
    // select the default rise.
    return Make(pos, size, surfaceHeight, life, vel.y, spin);
}

void BubblePS::PlayBubbleSound(QEVector3* pos) const {
    if (pos) {
        PXSound_Play3d(SOUND_BUBBLE, pos);
    } else {
        PXSound_Play(SOUND_BUBBLE);
    }
}

void BubblePS::SpawnParticle(LFX_Blob* blob, int count) {
    for (int i = 0; i < count; i++) {
        const float scale = QERand_Float(1.0f, 1.5f);
        // The surface is put 1000 units above the blob. At the default rise of these sizes, under
        // 29 units a second, that is more than 34 s away, so shorter-lived bubbles end by time and
        // not by height.
        if (!Make(AroundBlob(blob), scale, blob->position.y + 1000.0f, blob->age, DefaultRise(scale), 0.0f)) {
            return;
        }
    }
}

void BubblePS::UpdateParticles() {
    const f32 dt = gUpdateTimeDelta;
    systemTime += dt;
    ParticleRec cursor;
    for (QEParticle* p = GetFirstParticle(&cursor); p;) {
        ParticleData* d = Data(p);
        Extra* e = ExtraOf(p);
        const float age = systemTime - d->birthTime; // negative while it lives
        // The test against 0 works because birthTime is the time of death: a bubble made at 10 s
        // with 3 s to live has an age of -3 at first and goes once systemTime passes 13.
        if (age > 0.0f || p->position.y >= e->burstHeight) {
            p = DestroyParticle(&cursor);
            continue;
        }
        // Small bubbles wobble faster: the second term grows as the size shrinks, up to 0.13. With
        // a step of 0.0167, size 1 lowers the phase by about 0.0067 a frame, while size 0.05
        // raises it by about 0.113.
        e->phase -= dt - Min(0.01f / p->scale, 0.13f);
        // Alpha is the smaller of two fades, one over the last half second of life and one over
        // the last 50 units below the burst height. With 0.25 s left and 100 units to go it is
        // 0.5; with 2 s left and 10 units to go it is 0.2.
        p->colour.w = Clamp(Min(2.0f * fabsf(age), Min((e->burstHeight - p->position.y) / 50.0f, 1.0f)), 0.0f, 1.0f);
        // The same offset goes to x and z, so the sway runs along one horizontal diagonal, by at
        // most 5% of the bubble's size a frame on each axis.
        const float w = 0.05f * p->scale * sinf(e->phase + d->birthTime);
        p->position.x += w;
        p->position.z += w;
        p->position.y += d->velocity.y * dt;
        p->rotation += d->spin * dt;
        p = GetNextParticle(&cursor);
    }
}

// -------------------------------------------------------------- LiquidFirePS

void LiquidFirePSDescriptor::Init() {
    QEBaseParticleSystemDescriptor::Init();
    // Set after the base Init so that these values stand. The reciprocal has to match the count,
    // and LiquidFirePS::SpawnParticle draws its frames from the same range of four.
    numSubTextures = 4;
    recipNumSubTextures = 0.25f;
}

void LiquidFirePS::Init() {
    LFXParticleSystem::Init();
    frameOffset = 0.0f;
    textureAnimationSpeed = 0.0f;
}

void LiquidFirePS::SpawnParticle(LFX_Blob* blob, int count) {
    const float s = blob->baseSize.y;
    for (int i = 0; i < count; i++) {
        QEParticle* p = CreateParticle();
        if (!p) {
            return;
        }
        ParticleData* d = Data(p);
        // One draw a statement: the order of a call's arguments is the
        // compiler's, and every build must play the same (z before x, as
        // the stored runs were recorded).
        if (blob->bLanded) {
            const float z = QERand_Float(-1.0f, 1.0f);
            const float x = QERand_Float(-1.0f, 1.0f);
            // A landed blob burns over a flat square at its own height: a base size of 2 reaches
            // 100 units each way in x and z. The flames start straight up at 0 to 200 and take
            // nothing from the blob's velocity.
            p->position = blob->position + QEVector(x, 0.0f, z) * (50.0f * s);
            d->velocity = QEVector(0.0f, QERand_Float(0.0f, 1.0f) * 200.0f, 0.0f);
        } else {
            const QEVector3 a = RandomUnitCube();
            const QEVector3 b = RandomUnitCube();
            // In the air the flames fill a cube around the blob and travel with it, each axis
            // varied by up to 100 units a second.
            p->position = blob->position + a * (50.0f * s);
            d->velocity = blob->velocity + b * 100.0f;
        }
        p->frame = QERand_Float(0.0f, 4.0f);
        p->colour = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
        p->rotation = 0.0f;
        // No size until the first update applies the envelope, which works from scaleMultiplier.
        p->scale = 0.0f;
        d->spin = QERand_Float(-kPi / 20.0f, kPi / 20.0f);
        d->scaleMultiplier = s * QERand_Float(1.0f, 1.5f);
    }
}

void LiquidFirePS::UpdateParticles() {
    // Over the table's maximum age of 0.5 s the pull adds about 100 units a second. A flame from a
    // blob falling at 400 is brought to -100 by its first update.
    UpdateLiquidParticles(this, [](float vy, float dt) { return Clamp(vy + 200.0f * dt, -100.0f, 500.0f); });
}

// -------------------------------------------------------------- DistortionPS

void DistortionPS::SpawnParticle(LFX_Blob* blob, int count) {
    // The class does not override UpdateParticles, so ageing and motion come from its base; only
    // the starting place, angle, spin and size factor are chosen here.
    for (int i = 0; i < count; i++) {
        QEParticle* p = CreateParticle();
        if (!p) {
            return;
        }
        ParticleData* d = Data(p);
        p->position = AroundBlob(blob);
        p->rotation = 2.0f * QERand_Float(-kPi, kPi);
        d->scaleMultiplier = QERand_Float(1.0f, 1.5f);
        d->spin = QERand_Float(-kPi, kPi);
    }
}

// --------------------------------------------------------------- LavaBlobsPS

void LavaBlobsPSDescriptor::Init() {
    QEBaseParticleSystemDescriptor::Init();
    numSubTextures = 1;
    recipNumSubTextures = 1.0f;
}

void LavaBlobsPS::Init() {
    FamilyParticleSystem::Init();
    frameOffset = 0.0f;
    textureAnimationSpeed = 0.0f;
}

void LavaBlobsPS::UpdateParticles() {
    // There is no limit on the fall speed: a drop released at rest nears 1500 units a second by
    // the end of its 2.5 s.
    UpdateLiquidParticles(this, [](float vy, float dt) { return vy - GRAVITY * dt; });
}

// The alpha is multiplied into the colour, and the material's own alpha is not used. A particle
// alpha of 0.3 gives colour times 0.3 with alpha 0.6; from 0.5 upwards the alpha is 1.
QEVector4 LavaBlobsPS_Colour(const f32 material[4], const QEVector4& particle) {
    const float a = particle.w;
    return QEVector(material[0] * particle.x * a, material[1] * particle.y * a, material[2] * particle.z * a,
                    2.0f * a < 1.0f ? 2.0f * a : 1.0f);
}

void LavaBlobsPS::DrawPass(Material* m, Texture* texture) {
    View* view = View::GetCurrent();
    // Kept so that the override in force before this pass can be put back at the end; otherwise
    // later drawing would take the drops' picture.
    Texture* savedTexture = gRenderState.pOverrideTexture;
    if (m) {
        // The same material in both passes: only the picture differs, and
        // it is read when the material is set up.
        gRenderState.pOverrideTexture = texture;
        // Forces a new setup even if the material is already in use, without which the second pass
        // could keep the first one's picture.
        m->flags |= MATERIAL_FLAG_SETUP_PENDING;
        m->Use();
    } else {
        Material::UseNone(-1);
    }
    static const f32 kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const f32* materialColour = m ? m->colour : kWhite;
    const QEVector3 right = *view->cameraMatrix.XAxis3(), up = *view->cameraMatrix.YAxis3();
    // Corners in strip order with the whole picture on each drop.
    static const f32 kUV[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
    QEPrimitive(QEPRIM_TRIANGLESTRIP | QEPRIM_UNLIT, 0);
    // The corners are worked out in world space below, so no further transform may be applied to
    // them.
    QESetMatrix(Matrix::identity);
    ParticleRec cursor;
    for (QEParticle* p = GetFirstParticle(&cursor); p; p = GetNextParticle(&cursor)) {
        const float s = sinf(p->rotation), c = cosf(p->rotation);
        // Turns the camera's axes by the particle's angle in radians, so each quad faces the
        // camera while it spins. At a quarter turn U is -right and R is up.
        const QEVector3 U = up * c - right * s, R = up * s + right * c;
        const QEVector3 D1 = (U * halfHeight - R * halfWidth) * p->scale;
        const QEVector3 D2 = (U * halfHeight + R * halfWidth) * p->scale;
        // The system's matrix moves only the centre; the quad's size comes from the half sizes and
        // the particle's scale.
        const QEVector3 P = ApplyMatrix(p->position, &matrix);
        const QEVector3 corners[4] = {P + D1, P + D2, P - D2, P - D1};
        QEBegin(4);
        QESetColor(LavaBlobsPS_Colour(materialColour, p->colour));
        for (int k = 0; k < 4; k++) {
            QESetTexCoord1(kUV[k][0], kUV[k][1]);
            QESetPosition(corners[k]);
        }
        QEEnd();
    }
    QEEndPrimitive();
    gRenderState.pOverrideTexture = savedTexture;
}

void LavaBlobsPS::Draw() {
    // Cleared before the early return, so a Draw that shows nothing leaves 0 and not the count of
    // an earlier frame.
    lastPasses = 0;
    View* view = View::GetCurrent();
    if (particleCount == 0 || !bActive || !view) {
        return;
    }
    view->SetLocalToWorldMatrix(nullptr);
    Material* m = pDescriptor ? pDescriptor->pMaterial : nullptr;
    // The first pass in the material's own picture (its alias would
    // otherwise stand in for it), the second in the picture it names as
    // its alias; a material without an alias draws once.
    DrawPass(m, m && m->pAlias ? m->pTexture : nullptr);
    lastPasses = 1;
    if (!m || !m->pAlias) {
        return;
    }
    DrawPass(m, m->pAlias);
    lastPasses = 2;
    m->flags |= MATERIAL_FLAG_SETUP_PENDING; // its next user sees its own picture again
}

void BubblePS_ServiceSpawn(QEProp* bubbles, const QEVector3& pos, float size, float surface, float life,
                           float riseSpeed) {
    // The prop must be null or a BubblePS, since the cast does not check it. A rise speed of 0 or
    // less selects the default, and the caller is not told when no bubble could be made.
    if (bubbles) {
        ((BubblePS*)bubbles)->Spawn(pos, size, surface, life, riseSpeed);
    }
}

void BubblePS_ServicePlaySound(QEProp* bubbles, QEVector3* pos) {
    if (bubbles) {
        ((BubblePS*)bubbles)->PlayBubbleSound(pos);
    }
}
