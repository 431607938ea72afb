/*
 * Keeps particles as records in a fixed pool and draws them all through one model per effect. The
 * Spawn overloads take a free record, fill it with Start and set it turning with RandomSpin.
 * Update hands the live records to UpdateChunks, which ages, moves, fades and frees them, and Draw
 * places the single model again for each survivor. Live records lie together from chunks.firstUsed
 * up to chunks.end, and the loops and Reset rely on that. The note effect shares the pool and the
 * stepping but has its own model, limits and launch.
 */
#include "game/effects/particles/LeafEffect.h"

#include <cmath>

#include "engine/collision/QECollision.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"

namespace {

const f32 kPi = 3.14159265f;
const int kEffectDrawSetting = 3;

Model* MakeModel(const char* name) {
    Model* m = Model::Create(name);
    if (m) {
        m->SetRenderTypeOverride(kEffectDrawSetting);
    }
    return m;
}

// The display's rate, 60 before the display mode is set.
f32 RefreshRate() { return gDisplay.refreshRate > 0.0f ? gDisplay.refreshRate : 60.0f; }

// Each axis gets its own rate, at most factor half turns a second either way; factor 2 allows one
// full turn a second.
void RandomSpin(LeafChunkStruct* c, f32 factor) {
    for (f32& w : c->angularVelocity) {
        w = factor * QERand_Float(-kPi, kPi);
    }
}

// Leaves angularVelocity unset, so callers follow with RandomSpin. It also zeroes noteKind, so a
// note's kind must be drawn after this call.
void Start(LeafChunkStruct* c, const QEVector3& pos, const QEVector3& vel, const QEVector4& colour, f32 life) {
    c->position = QEVector(pos, 1.0f);
    c->velocity = QEVector(vel, 0.0f);
    c->angles[0] = c->angles[1] = c->angles[2] = 0.0f;
    c->colour = colour;
    c->timeLeft = life;
    c->noteKind = 0.0f;
}

QEVector3 Normalised(const QEVector3& v) {
    const f32 length = v.Magnitude();
    return length > 0.0f ? v * (1.0f / length) : QEVector(0.0f, 0.0f, 0.0f);
}

f32 Clamp(f32 v, f32 lo, f32 hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The model placed and turned as the record, in its colour.
void PlaceModel(Model* model, const LeafChunkStruct& c) {
    model->SetRotation(QEVector(c.angles[0], c.angles[1], c.angles[2]));
    model->SetPosition(QEVector(c.position.x, c.position.y, c.position.z));
    model->SetColour(c.colour.x, c.colour.y, c.colour.z, c.colour.w);
}

} // namespace

void LeafEffect::Init() {
    BaseEffect::Init();
    pModel = MakeModel("P0279_LeafParticle2");
    chunks.Init("Leaf Effect", MAX_LEAVES);
}

void LeafEffect::Deinit() {
    chunks.Deinit();
    QEProp::Deinit(); // destroys the model
}

void LeafEffect::Reset() {
    // An empty live range frees every record at once; the records themselves are not touched.
    chunks.firstUsed = chunks.end;
}

LeafChunkStruct* LeafEffect::Take() { return chunks.Take(); }

bool LeafEffect::Spawn(const QEVector3& pos, bool bScatter, float life) {
    LeafChunkStruct* c = Take();
    if (!c) {
        return false;
    }
    QEVector3 at = pos;
    if (bScatter) {
        at.x += QERand_Float(-1200.0f, 1200.0f);
        at.z += QERand_Float(-1200.0f, 1200.0f);
    }
    Start(c, at, QEVector(0.0f, -10.0f, 0.0f), QEVector(1.0f, 1.0f, 1.0f, 1.0f), life);
    RandomSpin(c, 1.0f);
    if (life <= 0.0f) {
        // Fades as it reaches the ground below.
        QECollisionResult hit;
        hit.Init();
        // The ray starts at the scattered point, not at pos. Ground 350 below gives 0.0157143 *
        // 350, about 5.5 s.
        c->timeLeft = QECollision_RayCollide(at, at - QEVector(0.0f, 1000.0f, 0.0f), &hit, QECOLLISION_MODE_ALL, 0)
                          ? LIFE_PER_UNIT * (at.y - hit.pos.y)
                          : VOID_LIFE;
    }
    return true;
}

void LeafEffect::Spawn(const QEVector3& pos, const QEVector3& dir, QEVector4 colour) {
    LeafChunkStruct* c = Take();
    if (!c) {
        return;
    }
    QEVector3 vel = Normalised(dir) * 5.0f;
    // Straight up at 60 Hz this is (5 + 50) * 60 = 3300, which the first UpdateChunks cuts to the
    // 100 that Update allows.
    vel.y = (vel.y + 50.0f) * RefreshRate();
    Start(c, pos, vel, colour, 1.5f);
    RandomSpin(c, 2.0f);
}

void LeafEffect::Message(QEMessage* message) {
    if (message->id == BaseEffectMessage::ID) {
        Spawn(((BaseEffectMessage*)message)->position, false, 0.0f);
    }
    BaseEffect::Message(message);
}

void LeafEffect::UpdateChunks(f32 maxRise, bool bClampToWhite) {
    const f32 dt = gUpdateTimeDelta;
    for (LeafChunkStruct* c = chunks.firstUsed; c < chunks.end;) {
        c->timeLeft -= dt;
        if (c->timeLeft < 0.0f) {
            // The first live record, visited already, moves into this place.
            chunks.Destroy(c++);
            continue;
        }
        for (int i = 0; i < 3; i++) {
            c->angles[i] += c->angularVelocity[i] * dt;
        }
        c->velocity.y = Clamp(c->velocity.y - 10.0f, -100.0f, maxRise);
        c->position.x += c->velocity.x * dt;
        c->position.y += c->velocity.y * dt;
        c->position.z += c->velocity.z * dt;
        f32* colour = &c->colour.x;
        for (int i = 0; i < 4; i++) {
            // Above 1 s left the product would brighten the colour: a leaf is held at its present
            // value, while a note at 0.5 with 3 s left reaches 1.5 and is cut to 1. Below 1 s the
            // factor applies again each frame, so the fade compounds.
            const f32 ceiling = bClampToWhite ? 1.0f : colour[i];
            colour[i] = Clamp(colour[i] * c->timeLeft, 0.0f, ceiling);
        }
        // Drag takes about a tenth of the speed per second.
        const f32 keep = 1.0f - 0.1f * dt;
        c->velocity.x *= keep;
        c->velocity.y *= keep;
        c->velocity.z *= keep;
        c++;
    }
}

void LeafEffect::Update() { UpdateChunks(100.0f, false); }

void LeafEffect::Draw() {
    if (!pModel) {
        return;
    }
    for (LeafChunkStruct* c = chunks.firstUsed; c < chunks.end; c++) {
        PlaceModel(pModel, *c);
        pModel->Draw();
    }
}

// ------------------------------------------------------------------ notes

void MusicalNoteEffect::Init() {
    BaseEffect::Init();
    song1 = song2 = -1;
    scale = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
}

void MusicalNoteEffect::CreateGeometry() {
    BaseEffect::CreateGeometry();
    pModel = MakeModel("p0394_ArchySong");
}

void MusicalNoteEffect::Resolve() {
    BaseEffect::Resolve();
    if (pModel) {
        song1 = pModel->GetSubObjectIndex("m_Song1");
        song2 = pModel->GetSubObjectIndex("m_Song2");
    }
    // The guard keeps a repeated Resolve from setting up the list again.
    if (!chunks.items) {
        chunks.Init("Leaf Effect", MAX_NOTES);
    }
}

void MusicalNoteEffect::Spawn(const QEVector3& pos, const QEVector3& vel, QEVector4 colour) {
    LeafChunkStruct* c = Take();
    if (!c) {
        return;
    }
    QEVector3 v = vel;
    v.y *= RefreshRate();
    Start(c, pos, v, colour, 3.5f);
    RandomSpin(c, 2.0f);
    // Stopping short of 3 lets Draw's truncation give 0, 1 or 2 with nearly equal odds: 2.4
    // becomes 2.
    c->noteKind = QERand_Float(0.0f, 2.999f);
}

void MusicalNoteEffect::Update() { UpdateChunks(200.0f, true); }

void MusicalNoteEffect::Draw() {
    if (!pModel) {
        return;
    }
    for (LeafChunkStruct* c = chunks.firstUsed; c < chunks.end; c++) {
        PlaceModel(pModel, *c);
        Matrix* m = pModel->GetLocalToWorld();
        m->Scale3x3(m, scale);
        const int kind = (int)c->noteKind;
        // The flag hides, so the test is inverted: kind 1 shows song1, kind 0 shows song2 and kind
        // 2 hides both. The model is shared, so both flags are set again for each note.
        if (song1 >= 0) {
            pModel->EnableSubObject(SUBOBJECT_MESH, song1, kind != 1, SUBOBJECT_FLAG_HIDDEN);
        }
        if (song2 >= 0) {
            pModel->EnableSubObject(SUBOBJECT_MESH, song2, kind != 0, SUBOBJECT_FLAG_HIDDEN);
        }
        pModel->Draw();
    }
}
