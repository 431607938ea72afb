// Heat haze: a camera-facing square in the world through which the scene
// behind it shimmers. The square is cut into 40 bands of 4 cells; each
// vertex samples the "heatwave" material's texture (expected to hold the
// rendered screen) where the undistorted square would show it, shifted
// sideways by two sine waves travelling up the square, fading to nothing
// at its border.
//
// The owner calls Init, SetPosition, SetAlpha, Update every frame and Draw
// through the current view. Main thread only.
#pragma once

#include "engine/core/math/QEVector.h"
#include "platform/types.h"

class Material;

class QEHeatwave {
public:
    static constexpr int BANDS = 40, COLUMNS = 5;

    // radius: half the square's side (world units); frequency: of wave 1
    // (its period is 1 / frequency); amplitude: the sideways shift as a
    // fraction of half the square's screen width; length: wave 1's
    // wavelength along the square.
    void Init(float radius, float frequency, float amplitude, float length);
    void Deinit();
    void SetPosition(const QEVector3& p) { position = QEVector(p.x, p.y, p.z, p.w); }
    void SetAlpha(float a) { alpha = a; }
    void Update();
    void Draw();

    // One vertex of Draw: its place in the square's space, texture
    // coordinates and alpha.
    struct Vertex {
        f32 x, y, u, v, alpha;
    };
    // The 40 strips of 10 vertices (top, bottom of each of the 5 columns)
    // Draw sends through the current view.
    void BuildStrips(Vertex out[BANDS][2 * COLUMNS]);

    // Fields in the documented order.
    f32 radius;
    f32 period1;
    f32 length;
    f32 amplitude;
    f32 time1;
    f32 period2;
    f32 length2;
    f32 time2;
    f32 alpha;
    bool bActive;
    QEVector4 position;
    Material* pMaterial;
};
