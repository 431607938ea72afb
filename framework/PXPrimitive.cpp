/*
 * Draws textured quads through the engine's immediate mode, with the camera-facing version working
 * out two rotated half-axes and leaving the vertices to the plain quad function.
 */
#include "framework/PXPrimitive.h"

#include "engine/core/math/QETrig.h"
#include "engine/render/QEPrimitive.h"
#include "engine/render/View.h"

void PXPrimitive_DrawCameraFacingSprite(const QEVector3& position, const QEVector3& size, float uLeft, float vTop,
                                        float uRight, float vBottom, float angle, const QEVector4& colour) {
    const View* view = View::GetCurrent();
    if (!view) {
        return;
    }
    // Turning the camera's axes keeps the quad in the view plane. The cosine comes from the sine
    // table as sin(pi/2 + angle), so angle 0 gives right = x and up = y.
    const QEVector3 x = *view->cameraMatrix.XAxis3(), y = *view->cameraMatrix.YAxis3();
    const f32 s = _table_sinf(angle), c = _table_sinf(QE_HALF_PI + angle);
    const QEVector3 right = x * c + y * s;
    const QEVector3 up = y * c - x * s;
    const f32 hw = 0.5f * size.x, hh = 0.5f * size.y;
    PXPrimitive_DrawQuad(position, up * hh, right * hw, uLeft, vTop, uRight, vBottom, colour);
}

void PXPrimitive_DrawQuad(const QEVector3& centre, const QEVector3& up, const QEVector3& right, float uLeft,
                          float vTop, float uRight, float vBottom, const QEVector4& colour) {
    QEPrimitive(QEPRIM_UNLIT | QEPRIM_TRIANGLESTRIP, 0);
    QEBegin(4);
    QESetColor(colour);
    // Strip order is top left, top right, bottom left, bottom right, so both triangles share one
    // diagonal.
    QESetTexCoord1(uLeft, vTop);
    QESetPosition(centre + up - right);
    QESetTexCoord1(uRight, vTop);
    QESetPosition(centre + up + right);
    QESetTexCoord1(uLeft, vBottom);
    QESetPosition(centre - up - right);
    QESetTexCoord1(uRight, vBottom);
    QESetPosition(centre - up + right);
    QEEnd();
    QEEndPrimitive();
}
