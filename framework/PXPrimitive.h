// Small drawing helpers over the engine's immediate mode (QEPrimitive.h).
// Main thread only.
#pragma once

#include "engine/core/math/QEVector.h"

// One textured quad centred on position that faces the camera of the
// current view, turned about the view direction by angle (radians): size.x
// is its width along the camera's right axis, size.y its height along the
// camera's up axis, and (uLeft, vTop) to (uRight, vBottom) its texture
// rectangle. Drawn unlit with the current material, as a four-vertex
// strip; nothing is drawn while no view is current.
void PXPrimitive_DrawCameraFacingSprite(const QEVector3& position, const QEVector3& size, float uLeft, float vTop,
                                        float uRight, float vBottom, float angle, const QEVector4& colour);

// One textured quad round centre spanned by up and right (each half its
// side): (uLeft, vTop) at centre + up - right, (uRight, vBottom) at
// centre - up + right. Drawn unlit with the current material, as a
// four-vertex strip.
void PXPrimitive_DrawQuad(const QEVector3& centre, const QEVector3& up, const QEVector3& right, float uLeft,
                          float vTop, float uRight, float vBottom, const QEVector4& colour);
