// The visible rectangle of a view in ortho space.
#include "engine/core/System_GC.h"
#include "engine/render/View.h"

// Centres the shown area, the ortho size divided by the scale, on the ortho area: width 640 at
// scale 2 shows 320, from 160 to 480. A safe area takes 7.5% off each side, giving 184 to 456.
void View::GetTopLeftBottomRight(float* top, float* left, float* bottom, float* right, bool safeArea) {
    f32 w = gDisplay.orthoWidth, h = gDisplay.orthoHeight;
    f32 shownW = w / horizontalScale, shownH = h / verticalScale;
    f32 marginX = safeArea ? 0.075f * shownW : 0.0f;
    f32 marginY = safeArea ? 0.075f * shownH : 0.0f;
    if (top) {
        *top = marginY - (shownH - h) * 0.5f;
    }
    if (bottom) {
        *bottom = h + (shownH - h) * 0.5f - marginY;
    }
    if (left) {
        *left = marginX - (shownW - w) * 0.5f;
    }
    if (right) {
        *right = w + (shownW - w) * 0.5f - marginX;
    }
}
