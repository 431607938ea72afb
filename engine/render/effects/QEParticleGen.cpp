/*
 * Computes a field of particles afresh on each draw instead of storing them. Update only
 * accumulates a scroll offset and an envelope phase; Draw turns the offset into a wrapped origin
 * for a cube ahead of the camera, and DrawLines or DrawQuads calls Generate once per particle with
 * a seed restarted at 0. Since particle i must get the same random numbers in each frame, the
 * number and order of the random calls may not depend on the view. Draw also stores the camera
 * position that the height test reads, so the two drawing methods rely on being called through it.
 */
#include "engine/render/effects/QEParticleGen.h"

#include <cmath>

#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/QEPrimitive.h"
#include "engine/render/grass/QEWind.h"
#include "engine/render/View.h"

bool gbDrawParticles = true;
bool gbMakeParticlesStandOut = false;

namespace {

// Line vertices per QEBegin: a run's count is 16 bits.
const int kLinesPerRun = 32000;

// Brings v into the range from 0 to size. truncf rounds towards zero, so a negative v leaves a
// negative remainder: -250 with size 200 gives -50, then 150.
f32 Wrap(f32 v, f32 size) {
    v -= size * truncf(v / size);
    return v < 0.0f ? v + size : v;
}

} // namespace

void QEParticleGenType::SetEnvelope(Envelope* table, int rows) {
    pEnvelope = table;
    envelopeRows = (f32)rows;
    for (int r = 0; r < rows; r++) {
        // The row after the last is row 0, so values 0 and 10 get deltas 10 and -10; a single row
        // gets 0.
        const Envelope& next = table[r + 1 < rows ? r + 1 : 0];
        for (int a = 0; a < 3; a++) {
            table[r].delta[a] = next.value[a] - table[r].value[a];
        }
    }
}

void QEParticleGen::Init(QEParticleGenType* type, Material* material) {
    pType = type;
    if (material) {
        // Deinit calls Destroy in either case, so a material passed in needs a reference of its
        // own to balance that call.
        material->refCount++;
        pMaterial = material;
    } else {
        pMaterial = type->materialName ? Material::Create(type->materialName) : nullptr;
    }
    velocity = {0.0f, 0.0f, 0.0f, 0.0f};
    offset = {0.0f, 0.0f, 0.0f, 0.0f};
    envelopePhase = 0.0f;
    alpha = 1.0f;
    for (f32& c : cameraPosition) {
        c = 0.0f;
    }
}

void QEParticleGen::Deinit() {
    if (pMaterial) {
        pMaterial->Destroy();
        pMaterial = nullptr;
    }
}

void QEParticleGen::Update() {
    const f32 dt = gUpdateTimeDelta;
    const QEParticleGenType* t = pType;
    // The offset grows without being wrapped here; Draw wraps it together with the camera's
    // movement.
    offset += velocity * dt + QEVector(t->velocity[0], t->velocity[1], t->velocity[2]) * dt;
    if (t->windMultiplier != 0.0f) {
        const QEVector4 w = QEWind_GetVelocity(offset);
        offset += QEVector(w.x, w.y, w.z) * (dt * t->windMultiplier);
    }
    envelopePhase += t->envelopeRate * dt;
    if (t->envelopeRows > 0.0f) {
        // Removes whole cycles only: with 3 rows, a phase of 3.25 becomes 0.25.
        envelopePhase -= t->envelopeRows * truncf(envelopePhase / t->envelopeRows);
    }
}

QEVector3 QEParticleGen::Generate(int* seed, const QEVector3& origin) const {
    const QEParticleGenType* t = pType;
    const f32 R = t->radius, S = 2.0f * R;
    const int rows = (int)t->envelopeRows;
    // The random part spreads the particles over the cycle, and the phase moves them all through
    // it together. With 4 rows, 3.2 + 2.1 = 5.3 becomes 1.3: row 1, three tenths of the way to row
    // 2. The number is drawn even without a table, which keeps the sequence the same.
    f32 e = QERand_Float(seed, 0.0f, t->envelopeRows) + envelopePhase;
    if (e > t->envelopeRows) {
        e -= t->envelopeRows;
    }
    int r = (int)e;
    const f32 f = e - (f32)r;
    // A sum landing exactly on the row count, or a phase run backwards,
    // would read outside the table.
    r = r >= rows ? r - rows : r;
    r = r < 0 ? r + rows : r;
    const bool bEnvelope = t->pEnvelope && rows > 0 && r >= 0 && r < rows;
    const f32 o[3] = {origin.x, origin.y, origin.z};
    f32 v[3];
    for (int a = 0; a < 3; a++) {
        // The origin must already be wrapped to 0 or more, as Draw does; the sum is then not
        // negative, and truncf alone brings it into the cube before it is centred on zero.
        f32 x = QERand_Float(seed, 0.0f, S) + o[a];
        x -= S * truncf(x / S);
        x -= R;
        if (bEnvelope) {
            // Added after the wrap, so the envelope can carry a particle past the cube's faces.
            x += t->pEnvelope[r].value[a] + f * t->pEnvelope[r].delta[a];
        }
        v[a] = x;
    }
    return QEVector(v[0], v[1], v[2]);
}

bool QEParticleGen::CameraOutsideHeights() const {
    const f32 R = pType->radius, y = cameraPosition[1];
    return y < pType->minHeight - R || y > pType->maxHeight + R;
}

void QEParticleGen::Draw(View* view, const QEVector3& cameraPos, const QEVector3& reference) {
    if (!gbDrawParticles) {
        return;
    }
    cameraPosition[0] = cameraPos.x;
    cameraPosition[1] = cameraPos.y;
    cameraPosition[2] = cameraPos.z;
    cameraPosition[3] = cameraPos.w;
    const f32 R = pType->radius, S = 2.0f * R;
    const QEVector3 C = cameraPos + *view->cameraMatrix.ZAxis3() * R;
    Matrix m;
    m.SetIdentity();
    m.SetTranslation(C);
    // Subtracting the cube's centre cancels its movement, modulo the edge length. With an edge of
    // 200, a random 30 and reference and offset 0, a centre at 50 gives origin 150 and local 80,
    // so world 130; a centre at 60 gives origin 140 and local 70, again world 130.
    QEVector3 O = (reference - C) + offset;
    O = QEVector(Wrap(O.x, S), Wrap(O.y, S), Wrap(O.z, S));
    if (pType->numParticles >= 1 && S > 0.0f) {
        if (pType->kind == QEPARTICLEGEN_LINE) {
            DrawLines(m, O);
        } else if (pType->kind == QEPARTICLEGEN_QUAD) {
            DrawQuads(m, view, O);
        }
    }
    view->SetLocalToWorldMatrix(nullptr);
}

void QEParticleGen::DrawLines(Matrix& m, const QEVector3& origin) {
    if (CameraOutsideHeights()) {
        return;
    }
    const QEParticleGenType* t = pType;
    const QEVector4 white = {1.0f, 1.0f, 1.0f, 1.0f};
    const QEVector4 top = gbMakeParticlesStandOut ? white : t->colours[0];
    const QEVector4 bottom = gbMakeParticlesStandOut ? white : t->colours[1];
    const f32 R = t->radius, R2 = R * R, h = t->halfHeight, fadeAlpha = t->alpha * alpha;
    QEPrimitive(QEPRIM_NO_MATERIAL | QEPRIM_UNLIT | QEPRIM_LINES, 3);
    QESetMatrix(m);
    int seed = 0;
    // 70000 lines go out as runs of 32000, 32000 and 6000. The seed lives outside this loop, so
    // each run continues the sequence instead of repeating the first.
    for (int first = 0; first < t->numParticles; first += kLinesPerRun) {
        const int n = t->numParticles - first < kLinesPerRun ? t->numParticles - first : kLinesPerRun;
        QEBegin(2 * n);
        for (int i = 0; i < n; i++) {
            const QEVector3 p = Generate(&seed, origin);
            const f32 d2 = p.MagSquared();
            // Falls with the squared distance from the cube's centre: 0.75 at half the radius, 0
            // from the radius on. Lines that wrap from one face to the opposite one are therefore
            // invisible as they jump.
            const f32 distanceFade = 1.0f - (d2 < R2 ? d2 : R2) / R2;
            const f32 topY = p.y + h;
            // The fade takes one unit beyond either limit: with minHeight 10, a top at 9.75 gives
            // a = 0.25 and a heightFade of 0.75.
            f32 a = t->minHeight - topY, b = topY - t->maxHeight;
            a = a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a);
            b = b < 0.0f ? 0.0f : (b > 1.0f ? 1.0f : b);
            const f32 heightFade = 1.0f - (a + b < 1.0f ? a + b : 1.0f);
            const f32 k = distanceFade * heightFade * fadeAlpha;
            QESetColor(top.x, top.y, top.z, top.w * k);
            QESetPosition(p.x, topY, p.z);
            QESetColor(bottom.x, bottom.y, bottom.z, bottom.w * k);
            QESetPosition(p.x, p.y - h, p.z);
        }
        QEEnd();
    }
    QEEndPrimitive();
}

void QEParticleGen::DrawQuads(Matrix& m, View* view, const QEVector3& origin) {
    if (CameraOutsideHeights()) {
        return;
    }
    const QEParticleGenType* t = pType;
    if (pMaterial) {
        pMaterial->Use();
    } else {
        Material::UseNone(-1);
    }
    const QEVector3 U = *view->cameraMatrix.YAxis3() * t->halfHeight;
    const QEVector3 Rt = *view->cameraMatrix.XAxis3() * t->halfWidth;
    // D1 and D2 point to the upper left and upper right corners; their negatives give the lower
    // right and lower left.
    const QEVector3 D1 = U - Rt, D2 = U + Rt;
    const QEVector4 white = {1.0f, 1.0f, 1.0f, 1.0f};
    QEVector4 c[4];
    for (int i = 0; i < 4; i++) {
        c[i] = gbMakeParticlesStandOut ? white : t->colours[i];
    }
    QEPrimitive(QEPRIM_UNLIT | QEPRIM_TRIANGLESTRIP, 0);
    QESetMatrix(m);
    int seed = 0;
    for (int i = 0; i < t->numParticles; i++) {
        const QEVector3 P = Generate(&seed, origin);
        // Tested only after Generate has run, because skipping a particle earlier would shift the
        // random numbers of those after it.
        if (P.y < t->minHeight || P.y > t->maxHeight) {
            continue;
        }
        QEBegin(4);
        QESetColor(c[0]);
        QESetTexCoord1(0.0f, 0.0f);
        QESetPosition(P + D1);
        QESetColor(c[1]);
        QESetTexCoord1(1.0f, 0.0f);
        QESetPosition(P + D2);
        QESetColor(c[2]);
        QESetTexCoord1(0.0f, 1.0f);
        QESetPosition(P - D2);
        QESetColor(c[3]);
        QESetTexCoord1(1.0f, 1.0f);
        QESetPosition(P - D1);
        QEEnd();
    }
    QEEndPrimitive();
}
