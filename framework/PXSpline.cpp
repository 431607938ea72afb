/*
 * Evaluates smooth curves through a list of points, as cubic segments shaped by a tangent at both
 * ends. Nodes are added one at a time, with provisional tangents that are corrected as further
 * points arrive; Smooth can then even out the bends. PXSpline gives every segment an equal share
 * of the parameter, while PXUniformSpline stores segment lengths and takes a fraction of the total
 * length. Both evaluate through the same segment matrix, and the mixer passed in decides whether
 * position, velocity or acceleration comes out. Any change to the nodes makes a matrix cached by
 * the caller out of date.
 */
#include "framework/PXSpline.h"

#include <cassert>
#include <cmath>

#include "engine/core/QEHeap.h"

// Columns weigh T0, P0, P1 and T1; rows are the factors of u^3, u^2, u and 1. At u = 1 the rows
// add up to 0, 0, 1, 0, which is exactly P1.
const Matrix PXSpline_PositionMixer = {{1, 2, -2, 1, -2, -3, 3, -1, 1, 0, 0, 0, 0, 1, 0, 0}};
// The derivative of the position mixer by u: its cubic row times 3 moves to u^2, its square row
// times 2 to u, and its linear row becomes the constant.
const Matrix PXSpline_VelocityMixer = {{0, 0, 0, 0, 3, 6, -6, 3, -4, -6, 6, -2, 1, 0, 0, 0}};
const Matrix PXSpline_AccelerationMixer = {{0, 0, 0, 0, 0, 0, 0, 0, 6, 12, -12, 6, -4, -6, 6, -2}};

namespace {

const QEVector3 kZero = {0.0f, 0.0f, 0.0f, 0.0f};

void SetGeometryRow(Matrix* g, int row, const QEVector3& v, float w) {
    g->m[row * 4 + 0] = v.x;
    g->m[row * 4 + 1] = v.y;
    g->m[row * 4 + 2] = v.z;
    g->m[row * 4 + 3] = w;
}

// mixer . G for the segment (T0, P0, P1, T1).
void SegmentMatrix(const QEVector3& P0, const QEVector3& T0, const QEVector3& P1, const QEVector3& T1,
                   const Matrix* mixer, Matrix* out) {
    Matrix g;
    SetGeometryRow(&g, 0, T0, 0.0f);
    SetGeometryRow(&g, 1, P0, 0.0f);
    SetGeometryRow(&g, 2, P1, 0.0f);
    SetGeometryRow(&g, 3, T1, 1.0f);
    out->Multiply4x4(mixer, &g);
}

// u^3 row 0 + u^2 row 1 + u row 2 + row 3.
QEVector3 Blend(const Matrix* m, float u) {
    QEVector3 cube = {u * u * u, u * u, u, 0.0f};
    return ApplyMatrix(cube, m);
}

// The comparison is exact, with no tolerance, and leaves out w, which uniform nodes use for a
// length.
bool SameXYZ(const QEVector3& a, const QEVector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

template <class T>
T* NewNodes(int count) {
    // The nodes are raw bytes on which no constructor runs, so they must be freed as u8 and hold
    // nothing useful until AddNode writes them.
    return count > 0 ? (T*)QE_NEW u8[sizeof(T) * (size_t)count] : nullptr;
}

} // namespace

QEVector3 PXSpline_GetMeasure(const QEVector3& P0, const QEVector3& T0, const QEVector3& P1, const QEVector3& T1,
                              float u, const Matrix* mixer) {
    Matrix m;
    SegmentMatrix(P0, T0, P1, T1, mixer, &m);
    return Blend(&m, u);
}

// ---------------------------------------------------------------- PXSpline

void PXSpline::Init(int count, bool bChord) {
    // A count of 0 or less gives a spline with no nodes, where AddNode returns false. An earlier
    // array is not freed here, so Deinit has to come before a second Init.
    maxNodes = count > 0 ? count : 0;
    numNodes = 0;
    nodes = NewNodes<splineData>(maxNodes);
    bChordTangents = bChord;
}

void PXSpline::Deinit() {
    delete[] (u8*)nodes;
    nodes = nullptr;
    maxNodes = 0;
    numNodes = 0;
}

bool PXSpline::AddNode(const QEVector3& p) {
    if (numNodes >= maxNodes) {
        return false;
    }
    const int i = numNodes;
    nodes[i].position = p;
    if (i == 0) {
        nodes[0].velocity = kZero;
    } else {
        const QEVector3 chord = p - nodes[i - 1].position;
        // The newest node starts with the plain chord, since nothing follows it yet; the next call
        // replaces the tangent once there is a neighbour on both sides.
        nodes[i].velocity = chord;
        if (i == 1) {
            nodes[0].velocity = chord;
        } else {
            const QEVector3& p2 = nodes[i - 2].position;
            const QEVector3& p1 = nodes[i - 1].position;
            if (!bChordTangents) {
                // Half the step between the two neighbours. For points 0, 1 and 3 on a line the
                // middle tangent becomes 1.5.
                nodes[i - 1].velocity = (p - p2) * 0.5f;
            } else {
                QEVector3 a = p1 - p2, b = p - p1;
                // The direction is the average of both chord directions and the size is the
                // average of both chord lengths, so a long chord does not dominate the direction.
                nodes[i - 1].velocity =
                    Normalise(Normalise(a) + Normalise(b)) * ((a.Magnitude() + b.Magnitude()) * 0.5f);
            }
            // This value makes the acceleration at the open end zero: with points 0, 1, 3 it is (3
            // * 2 - 1.5) / 2 = 2.25.
            QEVector3 end = (chord * 3.0f - nodes[i - 1].velocity) * 0.5f;
            if (bChordTangents) {
                end = Normalise(end) * chord.Magnitude();
            }
            nodes[i].velocity = end;
            // The start gets the same zero-acceleration rule. It works just at the third node,
            // while nodes[0].velocity still holds the first chord: (3 * 1 - 1.5) / 2 = 0.75.
            if (i == 2) {
                QEVector3 start = (nodes[0].velocity * 3.0f - nodes[1].velocity) * 0.5f;
                if (bChordTangents) {
                    start = Normalise(start) * (nodes[1].position - nodes[0].position).Magnitude();
                }
                nodes[0].velocity = start;
            }
        }
    }
    numNodes++;
    return true;
}

void PXSpline::Smooth() {
    const int n = numNodes;
    if (n < 2) {
        return;
    }
    // Equal end points alone do not close a spline; the end tangents have to match as well.
    const bool bClosed =
        SameXYZ(nodes[0].position, nodes[n - 1].position) && SameXYZ(nodes[0].velocity, nodes[n - 1].velocity);
    // Every new tangent comes from the old ones of its neighbours: each is
    // written only once the next node has read the old value (node 1's old
    // tangent is kept for the closing node of a closed spline).
    const QEVector3 oldT1 = nodes[1].velocity;
    const QEVector3 start = (nodes[1].position - nodes[0].position) * 1.5f - oldT1 * 0.5f;
    int pendingIndex = -1;
    QEVector3 pending = kZero;
    // In a closed spline the last node is the same point as node 0, so it is treated as an inner
    // node whose next neighbour is node 1.
    const int last = bClosed ? n - 1 : n - 2;
    for (int i = 1; i <= last; i++) {
        const int next = i + 1 < n ? i + 1 : 1;
        const QEVector3& pNext = nodes[next].position;
        const QEVector3 tNext = next == 1 ? oldT1 : nodes[next].velocity;
        const QEVector3& pPrev = nodes[i - 1].position;
        // The tangent at which acceleration agrees on both sides of the node, given the
        // neighbours' old tangents. For points 0, 1, 3, 4 the tangents 0.75, 1.5, 1.5, 0.75 become
        // 0.75, 1.6875, 1.6875, 0.75. This is a single step, so calling Smooth again refines
        // further.
        QEVector3 t = (pNext * 3.0f - tNext - pPrev * 3.0f - nodes[i - 1].velocity) * 0.25f;
        if (bChordTangents) {
            t = Normalise(t) * (((nodes[i].position - pPrev).Magnitude() + (pNext - nodes[i].position).Magnitude()) *
                                0.5f);
        }
        if (pendingIndex >= 0) {
            nodes[pendingIndex].velocity = pending;
        }
        pendingIndex = i;
        pending = t;
    }
    QEVector3 end = kZero;
    if (!bClosed) {
        // This needs the old tangent of node n - 2, so it has to run before the last pending value
        // is written.
        end = (nodes[n - 1].position - nodes[n - 2].position) * 1.5f - nodes[n - 2].velocity * 0.5f;
    }
    if (pendingIndex >= 0) {
        nodes[pendingIndex].velocity = pending;
    }
    if (bClosed) {
        // Copying the closing tangent keeps both ends equal, so a later Smooth still sees a closed
        // spline.
        nodes[0].velocity = nodes[n - 1].velocity;
    } else {
        nodes[0].velocity = start;
        nodes[n - 1].velocity = end;
    }
}

QEVector3 PXSpline::GetMeasure(float t, const Matrix* mixer) const {
    // With NDEBUG the assert disappears, and the test below it still returns a zero vector.
    assert(numNodes >= 2 && "a spline is evaluated from two nodes on");
    if (numNodes < 2) {
        return kZero;
    }
    // With 5 nodes, t = 0.6 gives s = 2.4, hence segment 2 and u = 0.4. At t = 1 the segment is
    // clamped to 3 and u is 1. Derivatives are by u, not by t.
    const float s = t * (float)(numNodes - 1);
    // Truncation toward zero; both ends clamp to a real segment so that a t
    // outside [0, 1] extrapolates the first or the last one.
    int i = (int)std::fmax(std::fmin(s, (float)(numNodes - 2)), 0.0f);
    const float u = s - (float)i;
    return PXSpline_GetMeasure(nodes[i].position, nodes[i].velocity, nodes[i + 1].position, nodes[i + 1].velocity, u,
                               mixer);
}

// --------------------------------------------------------- PXUniformSpline

void PXUniformSpline::Init(int count, bool bUnit) {
    maxNodes = count > 0 ? count : 0;
    numNodes = 0;
    totalLength = 0.0f;
    nodes = NewNodes<uniformSplineData>(maxNodes);
    bUnitTangents = bUnit;
    bExternalNodes = false;
}

void PXUniformSpline::Init(void* memory, int count, bool bUnit) {
    maxNodes = count > 0 ? count : 0;
    numNodes = 0;
    totalLength = 0.0f;
    // The memory stays the caller's: it must hold count nodes and last as long as the spline, and
    // Deinit leaves it alone.
    nodes = maxNodes > 0 ? (uniformSplineData*)memory : nullptr;
    bUnitTangents = bUnit;
    bExternalNodes = true;
}

void PXUniformSpline::Deinit() {
    if (!bExternalNodes) {
        delete[] (u8*)nodes;
    }
    nodes = nullptr;
    maxNodes = 0;
    numNodes = 0;
}

void PXUniformSpline::SetTangent(int i, const QEVector3& t) {
    // w is left untouched, because it stores the length of the segment that starts at this node.
    nodes[i].tangent.x = t.x;
    nodes[i].tangent.y = t.y;
    nodes[i].tangent.z = t.z;
}

QEVector3 PXUniformSpline::Unit(const QEVector3& v) const {
    QEVector3 r = v;
    if (bUnitTangents) {
        r.Normalise();
    }
    return r;
}

bool PXUniformSpline::AddNode(const QEVector3& p) {
    if (numNodes >= maxNodes) {
        return false;
    }
    const int i = numNodes;
    nodes[i].position = p;
    if (i == 0) {
        nodes[0].tangent = kZero;
        nodes[0].tangent.w = 1.0f;
        totalLength = 0.0f;
        numNodes++;
        return true;
    }
    QEVector3 chord = p - nodes[i - 1].position;
    // Tangents are kept per unit of length and multiplied by the segment length on evaluation, so
    // the chord is reduced to a direction here.
    const float length = chord.Normalise();
    SetTangent(i, chord);
    nodes[i].tangent.w = 0.0f;
    nodes[i - 1].tangent.w = length;
    totalLength += length;
    if (i == 1) {
        SetTangent(0, chord);
    } else {
        QEVector3 a = nodes[i - 1].position - nodes[i - 2].position;
        const float d = nodes[i - 2].GetDistance();
        if (d != 0.0f) {
            a = a / d;
        }
        // The new node's tangent still holds the unit chord from above, and the next statement
        // reads it again, so these two must stay in this order. For (0,0), (3,0), (3,4) without
        // unit tangents, node 1 gets (0.5, 0.5), the end (-0.25, 1.25) and the start (1.25,
        // -0.25).
        SetTangent(i - 1, Unit((nodes[i].tangent + a) * 0.5f));
        SetTangent(i, Unit((nodes[i].tangent * 3.0f - nodes[i - 1].tangent) * 0.5f));
        if (i == 2) {
            SetTangent(0, Unit((nodes[0].tangent * 3.0f - nodes[1].tangent) * 0.5f));
        }
    }
    numNodes++;
    return true;
}

bool PXUniformSpline::MergeEnds() {
    const int n = numNodes;
    if (n < 3 || !SameXYZ(nodes[0].position, nodes[n - 1].position)) {
        return false;
    }
    QEVector3 a = nodes[1].position - nodes[0].position;
    if (nodes[0].GetDistance() != 0.0f) {
        a = a / nodes[0].GetDistance();
    }
    QEVector3 b = nodes[n - 1].position - nodes[n - 2].position;
    if (nodes[n - 2].GetDistance() != 0.0f) {
        b = b / nodes[n - 2].GetDistance();
    }
    const QEVector3 t = Unit((a + b) * 0.5f);
    // Giving both ends one shared tangent is also what makes Smooth treat the spline as closed.
    SetTangent(0, t);
    SetTangent(n - 1, t);
    return true;
}

void PXUniformSpline::Smooth() {
    const int n = numNodes;
    if (n < 2) {
        return;
    }
    const bool bClosed =
        SameXYZ(nodes[0].position, nodes[n - 1].position) && SameXYZ(nodes[0].tangent, nodes[n - 1].tangent);
    // Old neighbours only, as in PXSpline::Smooth.
    const QEVector3 oldT1 = nodes[1].tangent;
    // A zero length returns the vector undivided.
    auto chordOver = [](const QEVector3& v, float d) { return d != 0.0f ? v / d : v; };
    const QEVector3 start =
        (chordOver(nodes[1].position - nodes[0].position, nodes[0].GetDistance()) * 3.0f - oldT1) * 0.5f;
    int pendingIndex = -1;
    QEVector3 pending = kZero;
    const int last = bClosed ? n - 1 : n - 2;
    for (int i = 1; i <= last; i++) {
        const int next = i + 1 < n ? i + 1 : 1;
        const float a = nodes[i - 1].GetDistance();
        // The closing node starts no segment of its own, so the length after it is that of node 0.
        const float b = i == n - 1 ? nodes[0].GetDistance() : nodes[i].GetDistance();
        // A neighbouring segment of zero length would be divided by, so the node keeps its
        // tangent; a pending value for an earlier node waits for a later write.
        if (a == 0.0f || b == 0.0f) {
            continue;
        }
        const QEVector3& P = nodes[i].position;
        const QEVector3& pNext = nodes[next].position;
        const QEVector3& pPrev = nodes[i - 1].position;
        const QEVector3 tNext = next == 1 ? oldT1 : nodes[next].tangent;
        // Matches acceleration by length on both sides of the node. For points 0, 1, 3 with
        // lengths 1 and 2 and all tangents 1, X = 2 and Y = -4, so t = 6 * 0.5 / 3 = 1 and an even
        // line stays as it is.
        const QEVector3 X = ((pNext - P) * 3.0f / b - tNext) * a;
        const QEVector3 Y = ((pPrev - P) * 3.0f / a + nodes[i - 1].tangent) * b;
        QEVector3 t = (X - Y) * 0.5f / (a + b);
        if (bUnitTangents) {
            if (bClosed) {
                t.Normalise();
            } else {
                // An open spline is scaled, not normalised. The factor depends on the ratios of
                // stored length to straight distance: equal ratios leave t unchanged, while 1 and
                // 3 give k = 4 and m = 2/3, a factor of 0.75. A straight distance of zero yields a
                // zero tangent.
                const float la = (P - pPrev).Magnitude(), lb = (pNext - P).Magnitude();
                const float k = (la != 0.0f && lb != 0.0f) ? a / la + b / lb : 0.0f;
                t = k != 0.0f ? t * (2.0f / k) : kZero;
                const float m = 0.5f * (la / a + lb / b);
                if (m != 0.0f) {
                    t = t / m;
                }
            }
        }
        if (pendingIndex >= 0) {
            SetTangent(pendingIndex, pending);
        }
        pendingIndex = i;
        pending = t;
    }
    QEVector3 end = kZero;
    if (!bClosed) {
        end = (chordOver(nodes[n - 1].position - nodes[n - 2].position, nodes[n - 2].GetDistance()) * 3.0f -
               nodes[n - 2].tangent) *
              0.5f;
    }
    if (pendingIndex >= 0) {
        SetTangent(pendingIndex, pending);
    }
    if (bClosed) {
        SetTangent(0, nodes[n - 1].tangent);
    } else {
        SetTangent(0, start);
        SetTangent(n - 1, end);
    }
}

void PXUniformSpline::RegulateSpeed() {
    // The length L of a segment solves |curve speed at its middle| = V, a
    // quadratic A L^2 + B L + C = 0 with the terms below. No further guard is
    // needed: V >= |S| / 2, so A = |S|^2 - 16 V^2 <= -12 V^2 < 0 once V > 0,
    // and C = 36 |D|^2 >= 0, so B^2 - 4AC >= B^2 >= 0: the root is real, and
    // (-B - sqrt(...)) / 2A is not negative.
    totalLength = 0.0f;
    for (int i = 0; i + 1 < numNodes; i++) {
        const QEVector3& t0 = nodes[i].tangent;
        const QEVector3& t1 = nodes[i + 1].tangent;
        const float V = 0.5f * (t0.Magnitude() + t1.Magnitude());
        // The square is tested because it can underflow to zero for a tiny V, which would leave A
        // at zero as a divisor. A skipped segment keeps its length and still counts in the total.
        if (V * V != 0.0f) {
            const QEVector3 S = t0 + t1;
            const QEVector3 D = nodes[i].position - nodes[i + 1].position;
            const float A = S.MagSquared() - 16.0f * V * V;
            const float B = 12.0f * S.Dot(D);
            const float C = 36.0f * D.MagSquared();
            // For a straight segment of distance 3 with unit tangents, A = -12, B = -72 and C =
            // 324, so the result is (72 - 144) / -24 = 3.
            nodes[i].tangent.w = (-B - std::sqrt(B * B - 4.0f * A * C)) / (2.0f * A);
        }
        totalLength += nodes[i].GetDistance();
    }
}

QEVector3 PXUniformSpline::GetMeasure(float f, const Matrix* mixer, float* invLength) const {
    assert(numNodes >= 1 && "an empty spline has no points");
    if (numNodes < 1) {
        *invLength = 1.0f;
        return kZero;
    }
    const float d = f * totalLength;
    int i = 0;
    float s = 0.0f;
    // Stopping at the last segment makes f above 1 extrapolate it, as f below 0 does the first.
    // With lengths 3 and 4, f = 0.5 gives d = 3.5, segment 1 and u = 0.5 / 4 = 0.125.
    while (i < numNodes - 2 && s + nodes[i].GetDistance() < d) {
        s += nodes[i].GetDistance();
        i++;
    }
    const float L = nodes[i].GetDistance();
    *invLength = L != 0.0f ? 1.0f / L : 1.0f;
    const float u = (d - s) * *invLength;
    // A lone node serves as both ends; its tangent is zero, so the position is the node itself.
    const int j = numNodes > 1 ? i + 1 : i;
    return PXSpline_GetMeasure(nodes[i].position, nodes[i].tangent * L, nodes[j].position, nodes[j].tangent * L, u,
                               mixer);
}

QEVector3 PXUniformSpline::GetPosition(float f) const {
    float inv;
    return GetMeasure(f, &PXSpline_PositionMixer, &inv);
}

QEVector3 PXUniformSpline::GetVelocity(float f) const {
    float inv;
    QEVector3 v = GetMeasure(f, &PXSpline_VelocityMixer, &inv);
    // The mixer differentiates by u, and u covers the segment's length, so 1/L turns the result
    // into change per unit of length; acceleration needs the factor twice.
    return v * inv;
}

QEVector3 PXUniformSpline::GetAcceleration(float f) const {
    float inv;
    QEVector3 a = GetMeasure(f, &PXSpline_AccelerationMixer, &inv);
    return a * (inv * inv);
}

void PXUniformSpline::GetMatrix(int i, Matrix* out) const {
    // Node i + 1 is read without a check, so i may be at most numNodes - 2.
    const float L = nodes[i].GetDistance();
    SegmentMatrix(nodes[i].position, nodes[i].tangent * L, nodes[i + 1].position, nodes[i + 1].tangent * L,
                  &PXSpline_PositionMixer, out);
}

QEVector3 PXUniformSpline::GetNextPositionFast(float f, Matrix* cache, int* segment, float* segmentEnd) const {
    if (numNodes < 2) {
        return numNodes == 1 ? nodes[0].position * 1.0f : kZero;
    }
    const float d = f * totalLength;
    // A segmentEnd of 0 restarts the walk; the caller sets it before the first call and after
    // changing nodes, and otherwise passes the three values back untouched.
    if (*segmentEnd == 0.0f) {
        *segment = -1;
    }
    if (d >= *segmentEnd || *segment < 0) {
        // The walk goes forward only, so f should not fall behind the current segment between
        // restarts. With lengths 3 and 4, f = 0 selects segment 0 ending at 3; f = 0.5 then moves
        // to segment 1 ending at 7.
        while ((d >= *segmentEnd || *segment < 0) && *segment < numNodes - 2) {
            (*segment)++;
            *segmentEnd += nodes[*segment].GetDistance();
        }
        GetMatrix(*segment, cache);
    }
    const float L = nodes[*segment].GetDistance();
    // segmentEnd - L is where the segment starts: (3.5 - 3) / 4 = 0.125, the same u as in
    // GetMeasure.
    const float u = L != 0.0f ? (d - (*segmentEnd - L)) / L : d - (*segmentEnd - L);
    return Blend(cache, u);
}
