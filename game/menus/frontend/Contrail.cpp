/*
 * Samples a moving point into two rings of short cross edges and draws them as strips whose
 * texture and brightness follow each sample's age. Setup has to give a positive rate and sample
 * count, and Reset has to switch emission on, before Update takes a sample. Update puts both rings
 * through the same steps, which is why Lifetime and Draw look at the first ring alone. Switching
 * emission off lets the samples already taken age out.
 */
#include "game/menus/frontend/Contrail.h"

#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/QEPrimitive.h"
#include "framework/PXMath.h"

namespace {

void RemoveOldest(PXCircularQueue<Contrail::TrailData>& q) {
    if (q.count > 0) {
        q.start = (q.start + 1) % q.capacity;
        q.count--;
    }
}

QEVector3 Along(const QEVector3& p, f32 x, const QEVector3& X, f32 y, const QEVector3& Y) {
    return {p.x + x * X.x + y * Y.x, p.y + x * X.y + y * Y.y, p.z + x * X.z + y * Y.z, p.w};
}

} // namespace

Contrail::Contrail() : material(nullptr), emitTimer(0.0f), rate(0.0f), bEmit(0) {}

void Contrail::Setup(const char* materialName, int samples, float samplesPerSecond) {
    material = Material::Create(materialName);
    emitTimer = 0.0f;
    rate = samplesPerSecond;
    for (auto& r : ribbons) {
        r.Deinit();
        if (samples > 0) {
            r.Init(samples);
        }
    }
}

void Contrail::Reset() {
    bEmit = 1;
    emitTimer = 0.0f;
    for (auto& r : ribbons) {
        r.count = 0;
        r.start = 0;
    }
}

float Contrail::Lifetime() const {
    // For example, 30 samples at 15 a second live 2 seconds.
    return rate > 0.0f ? (float)ribbons[0].capacity / rate : 0.0f;
}

void Contrail::Update(const QEVector3& position, const QEVector3& direction, float size) {
    const f32 L = Lifetime();
    if (L <= 0.0f) {
        return; // no rate, or no room: nothing is ever sampled
    }
    const f32 dt = gUpdateTimeDelta;
    const f32 f = dt / L;
    for (auto& r : ribbons) {
        for (int i = 0; i < r.count;) {
            TrailData* s = r.Get(i);
            s->life -= dt;
            if (s->life < 0.0f) {
                // Samples lie in order of age and start with the same life, so the one that runs
                // out is at the front. The next one slides into its index, hence no step of i.
                RemoveOldest(r);
                continue;
            }
            if (i == 0) {
                s->alpha = 0.0f;
            } else if (s->life > 0.9f * L) {
                // Alpha rises at 10 per lifetime and stops at 0.5, so the fade in ends after 5
                // percent of the life. The fade out runs at 4 per lifetime, from half the life
                // left to 37.5 percent left.
                const f32 a = s->alpha + f / 0.1f;
                s->alpha = a < 0.5f ? a : 0.5f;
            } else if (s->life < 0.5f * L) {
                const f32 a = s->alpha - f / 0.25f;
                s->alpha = a > 0.0f ? a : 0.0f;
            }
            s->texV0 += f;
            s->texV1 += f;
            i++;
        }
    }
    emitTimer -= dt;
    if (emitTimer > 0.0f || !bEmit) {
        return;
    }
    Matrix m;
    m.SetIdentity();
    PXMath_BuildMatrixFromFwd(&m, direction, nullptr);
    const QEVector3 X = *m.XAxis3();
    const QEVector3 Y = *m.YAxis3();
    // The timer restarts in full and drops any overrun, so samples are at least 1 / rate apart.
    emitTimer = 1.0f / rate;
    const f32 w = QERand_Float(0.4f * size, 0.6f * size);
    // One diagonal across the trail in each ring.
    const f32 signs[2][4] = {{-1.0f, -1.0f, 1.0f, 1.0f}, {-1.0f, 1.0f, 1.0f, -1.0f}};
    for (int k = 0; k < 2; k++) {
        TrailData* s = ribbons[k].Add();
        if (!s) {
            continue;
        }
        s->life = L;
        s->alpha = 0.0f;
        s->texV0 = 0.0f;
        s->texV1 = f;
        s->edge0 = Along(position, signs[k][0] * w, X, signs[k][1] * w, Y);
        s->edge1 = Along(position, signs[k][2] * w, X, signs[k][3] * w, Y);
    }
}

void Contrail::Draw() {
    if (ribbons[0].count < 2) {
        return;
    }
    if (material) {
        material->Use();
    }
    QEPrimitive(QEPRIM_UNLIT | QEPRIM_TRIANGLESTRIP, 0);
    for (auto& r : ribbons) {
        QEBegin(2 * r.count);
        for (int i = 0; i < r.count; i++) {
            const TrailData* s = r.Get(i);
            // The material's modulation tints it (QESetColor): the sample's
            // alpha darkens the colour of an additive trail.
            QESetColor(s->alpha, s->alpha, s->alpha, 1.0f);
            QESetTexCoord1(0.0f, s->texV0);
            QESetPosition(s->edge0);
            QESetColor(s->alpha, s->alpha, s->alpha, 1.0f);
            QESetTexCoord1(1.0f, s->texV1);
            QESetPosition(s->edge1);
        }
        QEEnd();
    }
    QEEndPrimitive();
}

void Contrail::Deinit() {
    if (material) {
        material->Destroy();
        material = nullptr;
    }
    for (auto& r : ribbons) {
        r.Deinit();
    }
}
