/*
 * Bends the picture behind a camera-facing square by drawing it with the screen coordinates it
 * covers, pushed sideways by two sine waves. Init must come first, because the wave clocks that
 * Update advances are divided by the periods it sets. Draw has BuildStrips turn those clocks and
 * the current view into vertices, then sends them band by band with the material bound.
 */
#include "engine/render/effects/QEHeatwave.h"

#include <cmath>

#include "engine/core/math/QEMatrix.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/QEPrimitive.h"
#include "engine/render/View.h"

namespace {

constexpr float kTwoPi = 6.28318531f;

// Screen position (0..1, v down) of a world point through the view; (0, 0)
// behind the camera.
void ScreenUV(const View* view, const QEVector3& p, float* u, float* v) {
    // Row vector times matrix, so the translation sits in elements 12 to 15; clip z is not needed
    // and is left out.
    const f32* m = view->viewProjectionMatrix.m;
    f32 x = p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12];
    f32 y = p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13];
    f32 w = p.x * m[3] + p.y * m[7] + p.z * m[11] + m[15];
    if (w >= 1e-6f) {
        *u = 0.5f * (x / w + 1.0f);
        *v = 0.5f * (1.0f - y / w);
    } else {
        *u = *v = 0.0f;
    }
}

inline float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

} // namespace

// Neither frequency nor len may be zero: the period is 1 / frequency (0.5 gives 2 seconds) and
// BuildStrips divides by the length.
void QEHeatwave::Init(float r, float frequency, float amp, float len) {
    radius = r;
    period1 = 1.0f / frequency;
    length = len;
    amplitude = amp;
    time1 = 0.0f;
    period2 = 3.3333333f;
    length2 = 70.0f;
    time2 = 0.0f;
    alpha = 0.8f;
    bActive = true;
    position = QEVector(0.0f, 0.0f, 0.0f, 0.0f);
    pMaterial = Material::Create("heatwave");
}

void QEHeatwave::Deinit() {
    if (pMaterial) {
        pMaterial->Destroy();
        pMaterial = nullptr;
    }
}

void QEHeatwave::Update() {
    if (!bActive) {
        return;
    }
    // Taking off a whole period leaves the sine as it was and keeps the clock small: with a period
    // of 0.5, a time of 0.51 becomes 0.01.
    time1 += gUpdateTimeDelta;
    if (time1 > period1) {
        time1 -= period1;
    }
    time2 += gUpdateTimeDelta;
    if (time2 > period2) {
        time2 -= period2;
    }
}

void QEHeatwave::BuildStrips(Vertex out[BANDS][2 * COLUMNS]) {
    const View* view = View::GetCurrent();
    const f32* cam = view->cameraMatrix.m;
    const QEVector3 X = QEVector(cam[0], cam[1], cam[2]), Y = QEVector(cam[4], cam[5], cam[6]);
    const QEVector3 P = QEVector(position.x, position.y, position.z);
    float uA, vA, uB, vB;
    // Two opposite corners are enough: the square is parallel to the screen, so coordinates
    // between them run linearly.
    ScreenUV(view, P - X * radius + Y * radius, &uA, &vA);
    ScreenUV(view, P + X * radius - Y * radius, &uB, &vB);
    const float du = uB - uA, dv = vB - vA, centre = uA + du * 0.5f;
    const float h = 2.0f * radius / BANDS;
    const float step1 = kTwoPi * h / length, step2 = kTwoPi * h / length2;
    const float phase1 = kTwoPi * (time1 / period1), phase2 = kTwoPi * (time2 / period2);
    for (int j = 0; j < BANDS; j++) {
        const float yTop = radius - j * h;
        const float vTop = vA + j * dv / BANDS;
        for (int e = 0; e < 2; e++) { // top edge, bottom edge
            // Using j + e gives a band's bottom edge the same phase as the next band's top edge,
            // so the picture does not tear between strips.
            const float p1 = phase1 + (j + e) * step1, p2 = phase2 + (j + e) * step2;
            const float shift = (du * 0.5f) * amplitude * (sinf(p1) + sinf(p2));
            const bool bOuter = (e == 0 && j == 0) || (e == 1 && j == BANDS - 1);
            for (int i = 0; i < COLUMNS; i++) {
                // Gives 0, 0.5, 1, 0.5, 0 across the columns, so the shift and the alpha both
                // vanish at the left and right sides.
                const float weight = (2 - abs(i - 2)) * 0.5f;
                Vertex& o = out[j][2 * i + e];
                o.x = -radius + i * radius * 0.5f;
                o.y = yTop - e * h;
                o.u = Clamp01(centre - du * 0.5f + i * du * 0.25f + weight * shift);
                o.v = vTop + e * dv / BANDS;
                o.alpha = bOuter ? 0.0f : alpha * weight;
            }
        }
    }
}

void QEHeatwave::Draw() {
    View* view = View::GetCurrent();
    if (!bActive || !view) {
        return;
    }
    // Shared by all heatwaves and refilled on each call, so its contents hold only until the next
    // Draw.
    static Vertex strips[BANDS][2 * COLUMNS];
    BuildStrips(strips);
    Matrix m = view->cameraMatrix;
    // Keeps the camera's axes but moves the origin to the square's centre, matching the corners
    // BuildStrips projects.
    m.m[12] = position.x, m.m[13] = position.y, m.m[14] = position.z, m.m[15] = 1.0f;
    if (pMaterial) {
        pMaterial->Use();
    }
    QEPrimitive(QEPRIM_TRIANGLESTRIP | QEPRIM_UNLIT, 0x11);
    QESetMatrix(m);
    for (const auto& strip : strips) {
        QEBegin(2 * COLUMNS);
        for (const Vertex& v : strip) {
            QESetColor(1.0f, 1.0f, 1.0f, v.alpha);
            QESetTexCoord1(v.u, v.v);
            QESetPosition(v.x, v.y, 0.0f);
        }
        QEEnd();
    }
    QEEndPrimitive();
}
