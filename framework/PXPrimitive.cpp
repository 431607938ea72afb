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
    const QEVector3 x = *view->cameraMatrix.XAxis3(), y = *view->cameraMatrix.YAxis3();
    const f32 s = _table_sinf(angle), c = _table_sinf(QE_HALF_PI + angle);
    const QEVector3 right = x * c + y * s;
    const QEVector3 up = y * c - x * s;
    const f32 hw = 0.5f * size.x, hh = 0.5f * size.y;
    const QEVector3 a = up * hh - right * hw; // top left
    const QEVector3 b = up * hh + right * hw; // top right

    QEPrimitive(QEPRIM_UNLIT | QEPRIM_TRIANGLESTRIP, 0);
    QEBegin(4);
    QESetColor(colour);
    QESetTexCoord1(uLeft, vTop);
    QESetPosition(position + a);
    QESetTexCoord1(uRight, vTop);
    QESetPosition(position + b);
    QESetTexCoord1(uLeft, vBottom);
    QESetPosition(position - b);
    QESetTexCoord1(uRight, vBottom);
    QESetPosition(position - a);
    QEEnd();
    QEEndPrimitive();
}
