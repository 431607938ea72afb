// Ready-made shapes drawn through the immediate-mode primitives: wire and
// solid boxes, spheres and capsules and a plane marker for debugging and
// simple effects, sprites between two corners and camera-facing particles.
// Each function opens its own primitive and closes it. Shapes that take a
// matrix draw in that local space; sprites and particles draw in world
// space, or in the 640 x 512 2D space while the view is in ortho mode.
//
// Wire shapes end with debug axes from their centre: +y green, +x red, +z
// blue. Angles come from the table trigonometry.
//
// Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"

// Wire: 12 edges and axes of length 10 (unlit). Solid: one lit strip of the
// six faces, outward normals, wound for the engine's back-face culling.
void QEShape_DrawBox(const QEVector3& min, const QEVector3& max, const QEVector4& colour, const Matrix& m,
                     bool wire);
// sphere: centre x, y, z and radius w. Segments below 1 or rings below 0
// draw nothing.
void QEShape_DrawSphere(const QEVector4& sphere, int segments, int rings, const QEVector4& colour, const Matrix& m,
                        bool wire);
// Always wire, from a to b; an even ring count gets one more ring. Ends
// nearer than 0.1 draw the sphere (a, radius) instead, with the flag.
void QEShape_DrawCapsule(const QEVector3& a, const QEVector3& b, float radius, int segments, int rings,
                         const QEVector4& colour, const Matrix& m, bool wire);
// Spokes and a circle of radius size around point, and an arrow along the
// normal (used as it is, not normalised). The flag has no effect.
void QEShape_DrawPlane(const QEVector3& point, const QEVector3& normal, float size, const QEVector4& colour,
                       const Matrix& m, bool);
// A quad with the current material from corner a (top left in 2D) to b.
void QEShape_DrawSprite(const QEVector3& a, const QEVector3& b, float uLeft, float vTop, float uRight, float vBottom,
                        const QEVector4& colour);
void QEShape_DrawSprite(const QEVector3& a, const QEVector3& b, const QEVector4& colour);
// Without material or texture coordinates.
void QEShape_DrawUntexturedSprite(const QEVector3& a, const QEVector3& b, const QEVector4& colour);
// A camera-facing quad of half extent size; rotation turns the texture,
// not the quad.
void QEShape_DrawParticle(const QEVector3& position, const QEVector4& colour, float size, float rotation);
