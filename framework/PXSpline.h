// Cubic Hermite splines: boomerang flights, beams, camera paths, rails and
// spline path segments.
//
// - PXSpline: nodes equally spaced in parameter; GetPosition(t) with t in
//   [0, 1] over the whole spline (outside it the end segments extrapolate).
// - PXUniformSpline: each node carries the length of the segment starting
//   at it; points are found from a fraction of the total length, so motion
//   is close to uniform in distance.
//
// A segment is evaluated as U . mixer . G with U = (u^3, u^2, u, 1) and the
// geometry G whose rows are the start tangent, the start point, the end
// point and the end tangent. The node arrays come from the current heap (or
// the general allocator when none is pushed) and are freed by Deinit.
// Tangents are valid after every AddNode. Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"
#include "platform/types.h"

// Position, first and second derivative of a Hermite segment.
extern const Matrix PXSpline_PositionMixer;
extern const Matrix PXSpline_VelocityMixer;
extern const Matrix PXSpline_AccelerationMixer;

// One segment: start point P0 with tangent T0, end point P1 with tangent T1,
// at u in [0, 1], through mixer.
QEVector3 PXSpline_GetMeasure(const QEVector3& P0, const QEVector3& T0, const QEVector3& P1, const QEVector3& T1,
                              float u, const Matrix* mixer);

class PXSpline {
public:
    struct splineData {
        QEVector3 position; // the fourth word is copied from AddNode's argument
        QEVector3 velocity; // the tangent at the node

        void SetPosition(const QEVector3& p) { position = p; }
        void SetVelocity(const QEVector3& v) { velocity = v; }
        const QEVector3& GetPosition() const { return position; }
        const QEVector3& GetVelocity() const { return velocity; }
    };

    // maxNodes <= 0 gives no array. With bChordTangents tangent lengths follow
    // the chord lengths.
    void Init(int maxNodes, bool bChordTangents);
    void Deinit();
    // Appends a node and redoes the tangents of the last three; false when
    // the spline is full.
    bool AddNode(const QEVector3& p);
    // One relaxation of every tangent toward second-derivative continuity
    // (from the old neighbours). A spline whose first and last nodes are
    // equal in position and tangent is treated as closed.
    void Smooth();
    // The spline at t through mixer. Needs two nodes: fewer assert, and give
    // the zero vector.
    QEVector3 GetMeasure(float t, const Matrix* mixer) const;
    QEVector3 GetPosition(float t) const { return GetMeasure(t, &PXSpline_PositionMixer); }

    int maxNodes = 0;
    int numNodes = 0;
    splineData* nodes = nullptr;
    bool bChordTangents = false;
};

class PXUniformSpline {
public:
    struct uniformSplineData {
        QEVector3 position; // the fourth word is copied with the position
        QEVector3 tangent;  // direction per unit of distance; w = distance

        const QEVector3& GetPosition() const { return position; }
        const QEVector3& GetVelocity() const { return tangent; }
        // The length of the segment from this node to the next (1 for a lone
        // first node; never read for the last).
        float GetDistance() const { return tangent.w; }
    };

    PXUniformSpline() : nodes(nullptr) {}

    // maxNodes < 1 gives no array. With bUnitTangents tangents are kept at
    // unit length.
    void Init(int maxNodes, bool bUnitTangents);
    // The same over the caller's memory of maxNodes nodes (32 bytes each),
    // which Deinit does not free.
    void Init(void* memory, int maxNodes, bool bUnitTangents);
    void Deinit();
    // Appends a node, records the new segment's length and redoes the
    // tangents of the last three; false when full.
    bool AddNode(const QEVector3& p);
    // For a spline of at least 3 nodes whose first and last positions are
    // equal: both end nodes get the mean end direction. False, with nothing
    // changed, otherwise.
    bool MergeEnds();
    // One relaxation of every tangent (a closed spline: first and last nodes
    // equal in position and tangent). Nodes next to a zero-length segment
    // keep theirs.
    void Smooth();
    // Every segment length made such that the speed at the segment's middle
    // is the mean of its end tangents' lengths; the total follows.
    void RegulateSpeed();

    // The spline at the fraction f of its total length through mixer;
    // *invLength (not null) gets 1 / the length of the segment used, 1 for a
    // zero-length one. An empty spline asserts and gives the zero vector.
    QEVector3 GetMeasure(float f, const Matrix* mixer, float* invLength) const;
    QEVector3 GetPosition(float f) const;
    // Derivatives per unit of distance.
    QEVector3 GetVelocity(float f) const;
    QEVector3 GetAcceleration(float f) const;
    // out = position mixer . geometry of segment i (tangents scaled by the
    // segment's length).
    void GetMatrix(int i, Matrix* out) const;
    // Forward-only sampling: the caller keeps *segment, *segmentEnd (the
    // distance at which that segment ends; 0 to start) and the matrix cache
    // between calls with rising f. A falling f stays on the cached segment
    // (extrapolated). A spline of fewer than two nodes gives its node (or the
    // zero vector).
    QEVector3 GetNextPositionFast(float f, Matrix* cache, int* segment, float* segmentEnd) const;

    int maxNodes = 0;
    int numNodes = 0;
    float totalLength = 0.0f;
    uniformSplineData* nodes;
    bool bUnitTangents = false;
    bool bExternalNodes = false;

private:
    // Writes x, y and z of node i's tangent; its fourth word (the distance)
    // is kept.
    void SetTangent(int i, const QEVector3& t);
    QEVector3 Unit(const QEVector3& v) const;
};
