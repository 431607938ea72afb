// Spline tubes: a textured tube of fixed radius along a chain of cubic
// Hermite segments (ropes, grind rails). Each node has a position, an up
// vector and a colour; each segment its two tangents. Drawing subdivides
// each visible segment adaptively: the nearer it is to the camera, the more
// cross-sections, and a new cross-section is moved onto the curve only as
// far as it is needed, so changes of detail do not pop. u runs around the
// ring, v along the tube; colours follow the curve parameter.
//
// Order: Init, AddStartNode, one AddSegment per further node, Draw each
// frame, Deinit. A tube that changes shape every frame sets segmentCount to
// 0 and adds its nodes again before each Draw.
//
// Main thread only.
#pragma once

#include "engine/core/math/QEVector.h"

class Material;

enum {
    QESPLINETUBE_MAX_SIDES = 10,
    QESPLINETUBE_SECTIONS = 20, // the draw's cross-section buffer
};

// The spacing table for every tube: the step in the curve parameter is 1 at
// farDistance and shrinks by growth for each halving of the distance, never
// below 1 / minimumDivisor. The game passes (3000, 20, 1.5).
void QESplineTube_InitModule(float farDistance, float minimumDivisor, float growth);

struct QECrossSection {
    QEVector3 centre;
    QEVector3 ring[QESPLINETUBE_MAX_SIDES];
    f32 t;
    f32 unused;
    s32 link; // the next cross-section in the draw buffer, -1 for none
};

class QESplineTube {
public:
    struct Node {
        QEVector3 position;
        QEVector3 up; // where the ring's second axis leans
        QEVector4 colour;
    };

    struct Segment {
        QEVector3 firstTangent;
        QEVector3 secondTangent;
        f32 recipDetail;
        f32 halfChord;

        // The step in t at that squared camera distance.
        float GetSpacing(float distanceSquared);
    };

    // Room for maxNodes segments, from the current heap (the general
    // allocator when none is pushed). sides counts the ring's points with
    // the last repeating the first, 2 to 10; other counts, and a negative
    // maxNodes, are refused with a message and leave the tube empty.
    bool Init(Material* material, int maxNodes, int sides, float radius, float textureScale);
    void Deinit();
    void AddStartNode(const Node& node);
    // Ends a segment at node; detail (above 0) multiplies its subdivision.
    // Refused with a message (false) once maxNodes segments are in, and for
    // a detail that is not above 0.
    bool AddSegment(const Node& node, const QEVector3& firstTangent, const QEVector3& secondTangent, float detail);
    // The current view's sphere test with the tube's far distance.
    bool Visible(const QEVector3& centre, float radius);
    void FormCrossSection(QECrossSection& out, const QEVector3& position, const QEVector3& direction,
                          const QEVector3& up, float t);
    // One strip of 2 x sides vertices between two cross-sections.
    void DrawSection(const QECrossSection& a, const QECrossSection& b, const QEVector4& startColour,
                     const QEVector4& endColour, float vStart, float dv);
    // Through the current view; the first draw keeps the view's far distance.
    void Draw();

    // Fields in the documented order.
    Material* pMaterial;
    QEVector3 sectionTemplate[QESPLINETUBE_MAX_SIDES];
    s32 sides;
    f32 u[QESPLINETUBE_MAX_SIDES];
    f32 textureScale;
    s32 maxNodes;
    s32 segmentCount;
    f32 visibilityFarDistance; // -1 until the first Draw
    Node* pNodes;              // maxNodes + 1
    Segment* pSegments;        // maxNodes

private:
    void DrawSegment(int i, QECrossSection* buffer, int start, int end, float v, float dv,
                     const QEVector3& camera);
};
