// Particle generators: an endless field of small particles around the
// camera (rain streaks, snow flakes, plankton) that stores no particle.
// Every draw makes the same pseudo-random positions from a fixed seed in a
// cube that travels with the camera, wrapped into the cube so that the field
// seems fixed in the world while the camera moves, and scrolled as the
// generator drifts with its velocity and the wind. Drawn as vertical line
// streaks or camera-facing quads.
//
// The type holds the shared settings; game code fills it (and calls
// SetEnvelope) and owns the generators: Init when the weather starts,
// Update every frame, Draw in the weather pass, Deinit at the end.
//
// Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"

class Material;
class View;

enum {
    QEPARTICLEGEN_POINT = 0, // nothing is drawn
    QEPARTICLEGEN_LINE = 1,
    QEPARTICLEGEN_QUAD = 2,
};

struct QEParticleGenType {
    // Offsets in world units and their deltas to the next row; the last
    // row's deltas lead back to the first (the envelope is cyclic).
    struct Envelope {
        f32 value[3];
        f32 delta[3];
    };

    // Stores the table (the caller's, written in place) and writes the deltas.
    void SetEnvelope(Envelope* table, int rows);

    // Fields in the documented order.
    f32 alpha;      // times the line colours
    f32 radius;     // half the cube's edge, and the fade radius of lines
    s32 kind;       // QEPARTICLEGEN_*
    f32 halfWidth;  // of a quad
    f32 halfHeight; // of a quad, and half a line streak's length
    QEVector4 colours[4]; // lines: 0 top, 1 bottom; quads: one per corner
    f32 velocity[3];      // units per second
    s32 numParticles;
    const char* materialName; // used when Init is given no material
    Envelope* pEnvelope;
    f32 envelopeRows;
    f32 envelopeRate; // rows per second
    f32 maxHeight, minHeight;
    f32 windMultiplier; // 0: the wind is never sampled
};

// Switch every generator's drawing.
extern bool gbDrawParticles;
// Draw every particle in white.
extern bool gbMakeParticlesStandOut;

class QEParticleGen {
public:
    // With a material its reference count goes up; without one the type's
    // material name is created (none when it names none).
    void Init(QEParticleGenType* type, Material* material);
    // Gives the material reference back.
    void Deinit();
    // Scrolls the field by the velocities (and the wind) and moves the
    // envelope phase on.
    void Update();
    // Draws the field about cameraPos (the cube lies ahead of it along the
    // view's camera z axis); reference is a point fixed in the world (the
    // camera's position at the first weather draw). Unless gbDrawParticles
    // is off the camera position is stored, even when nothing is drawn.
    void Draw(View* view, const QEVector3& cameraPos, const QEVector3& reference);
    // All lines in one primitive, faded towards the sphere of the radius.
    void DrawLines(Matrix& m, const QEVector3& origin);
    void DrawQuads(Matrix& m, View* view, const QEVector3& origin);

    // Fields in the documented order.
    QEParticleGenType* pType;
    Material* pMaterial;
    QEVector3 velocity; // added to the type's
    QEVector3 offset;   // the accumulated scroll
    f32 envelopePhase;  // in rows
    f32 alpha;          // times the line colours
    f32 cameraPosition[4];

private:
    // Particle i's position in the cube's local space; the seed runs on.
    QEVector3 Generate(int* seed, const QEVector3& origin) const;
    bool CameraOutsideHeights() const;
};
