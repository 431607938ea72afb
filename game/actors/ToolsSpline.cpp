/*
 * Converts between positions, distances, nodes and normalised times on a spline. One group samples
 * the curve at even steps of time and keeps the best match; the other walks the nodes, adding up
 * segment lengths until it reaches the wanted place. A node's GetDistance is taken as the length
 * of the segment that starts there, and dividing a running sum by totalLength gives a time. The
 * public closest-time and traverse functions are thin wrappers that choose the range, the distance
 * measure or the end handling of two shared searches.
 */
#include "game/actors/ToolsSpline.h"

#include <cfloat>
#include <cmath>

#include "framework/PXSpline.h"

namespace {

// Forward sampling state of GetNextPositionFast: segment and distance
// carried between rising times, over an identity basis to start.
struct SplineSampler {
    explicit SplineSampler(const PXUniformSpline* s) : spline(s) { cache.SetIdentity(); }
    QEVector3 At(float t) { return spline->GetNextPositionFast(t, &cache, &segment, &segmentEnd); }

    const PXUniformSpline* spline;
    Matrix cache;
    int segment = 0;
    float segmentEnd = 0.0f;
};

bool IsClosed(const PXUniformSpline& s) {
    // The match is exact, with no tolerance, so end nodes that differ by a rounding error count as
    // open.
    const PXUniformSpline::uniformSplineData& a = s.nodes[0];
    const PXUniformSpline::uniformSplineData& b = s.nodes[s.numNodes - 1];
    return a.position.x == b.position.x && a.position.y == b.position.y && a.position.z == b.position.z &&
           a.tangent.x == b.tangent.x && a.tangent.y == b.tangent.y && a.tangent.z == b.tangent.z;
}

// The second derivative per unit distance squared at u of the segment from
// node i to node i + 1.
QEVector3 SegmentAcceleration(const PXUniformSpline& s, int i, float u) {
    const PXUniformSpline::uniformSplineData& a = s.nodes[i];
    const PXUniformSpline::uniformSplineData& b = s.nodes[i + 1];
    const float L = a.GetDistance();
    // Tangents are per unit of distance while u runs from 0 to 1 over the segment, so they are
    // scaled by its length.
    const QEVector3 acc = PXSpline_GetMeasure(a.position, a.tangent * L, b.position, b.tangent * L, u,
                                              &PXSpline_AccelerationMixer);
    // Converts from per u squared to per distance squared: 200 on a segment of length 10 becomes
    // 2. A segment of no length keeps the undivided value.
    return L != 0.0f ? acc / (L * L) : acc;
}

float ClosestTime(PXUniformSpline* spline, const QEVector3& pos, int samples, float tStart, float tEnd, bool bXZ) {
    if (samples <= 0) {
        return -1.0f;
    }
    const float step = (tEnd - tStart) / (float)samples;
    float best = -1.0f;
    float bestDist = FLT_MAX;
    // The sampler carries its segment forward from call to call, so the times must not fall:
    // tStart may not exceed tEnd.
    SplineSampler sampler(spline);
    for (int i = 0; i < samples; i++) {
        const float t = tStart + step * (float)i;
        const QEVector3 p = sampler.At(t);
        const float d = bXZ ? SquareDistanceXZ(p, pos) : SquareDistance(p, pos);
        // Strictly nearer, so of equally near samples the earliest time wins.
        if (d < bestDist) {
            bestDist = d;
            best = t;
        }
    }
    return best;
}

float Traverse(PXUniformSpline* spline, float distance, float tStart, int samples, bool bEarlyEndReturn) {
    const bool bWrap = spline->bUnitTangents;
    if (distance == 0.0f || samples <= 0) {
        return tStart;
    }
    // Without this return, a wrapping spline would carry on through the seam; an open one would
    // leave its range at the first step anyway.
    if (bEarlyEndReturn && ((distance > 0.0f && tStart == 1.0f) || (distance < 0.0f && tStart == 0.0f))) {
        return tStart;
    }
    const float step = (distance > 0.0f ? 1.0f : -1.0f) / (float)samples;
    const QEVector3 start = spline->GetPosition(tStart);
    // Chords are compared as squares, so the sign of distance matters only for the direction of
    // the step.
    const float want = distance * distance;
    float best = tStart;
    float bestError = FLT_MAX;
    float t = tStart;
    for (int i = 0; i <= samples; i++) {
        t += step;
        if (bWrap) {
            // One correction is enough for a start within 0..1, since a step is never longer than
            // 1: 0.75 plus 0.5 gives 1.25, which becomes 0.25.
            if (t > 1.0f) {
                t -= 1.0f;
            } else if (t < 0.0f) {
                t += 1.0f;
            }
        } else if (!(t > 0.0f && t < 1.0f)) {
            // The ends themselves are not tried: from 0.5 with 4 samples, 0.75 is tested and 1.0
            // stops the search. If the first step already leaves the range, tStart is returned.
            break;
        }
        // Times may run backward or wrap, so each is evaluated on its own.
        const float error = fabsf(SquareDistance(spline->GetPosition(t), start) - want);
        if (error < bestError) {
            bestError = error;
            best = t;
        } else if (bWrap) {
            // On a loop the chord shrinks again on the way back to the start and would match a
            // second time, so the search stops once the first match has passed.
            break;
        }
    }
    return best;
}

} // namespace

float Tools_GetSplineLength(PXUniformSpline* spline, int samples) {
    if (samples <= 0) {
        return 0.0f;
    }
    const float step = 1.0f / (float)samples;
    float inv;
    QEVector3 previous = spline->GetMeasure(0.0f, &PXSpline_PositionMixer, &inv);
    SplineSampler sampler(spline);
    float sum = 0.0f;
    for (int i = 0; i <= samples; i++) {
        float t = step * (float)i;
        // Rounding can lift the last product slightly above 1.
        t = t > 1.0f ? 1.0f : t;
        const QEVector3 p = sampler.At(t);
        // The first sample is the start point again and adds nothing noticeable. Chords cut
        // corners, so few samples on a curved path give too short a length.
        sum += (p - previous).Magnitude();
        previous = p;
    }
    return sum;
}

float Tools_GetNodeT(const PXUniformSpline& spline, int node) {
    float sum = 0.0f;
    for (int i = 0; i < node && i < spline.numNodes; i++) {
        // With segments of 10 and 30, node 1 gives 10 / 40 = 0.25.
        sum += spline.nodes[i].GetDistance();
    }
    return spline.totalLength != 0.0f ? sum / spline.totalLength : 0.0f;
}

QEVector3 Tools_GetNodeAcceleration(const PXUniformSpline& spline, int node) {
    const int n = spline.numNodes;
    QEVector3 sum = QEVector(0.0f, 0.0f, 0.0f);
    if (n < 2 || node < 0 || node >= n) {
        return sum;
    }
    const bool bClosed = IsClosed(spline);
    int j = node;
    if (node > 0 || bClosed) {
        // On a closed spline node 0 is treated as the last node, so both ends of the seam give the
        // same value. With 5 nodes, j becomes 4: segment 3 comes in, and below, segment 0 goes
        // out.
        j = node > 0 ? node : n - 1;
        sum += SegmentAcceleration(spline, j - 1, 1.0f);
    }
    if (j < n - 1 || bClosed) {
        const int k = j < n - 1 ? j : 0;
        sum += SegmentAcceleration(spline, k, 0.0f);
    }
    if ((j > 0 && j < n - 1) || bClosed) {
        // Averages only when both sides were added; an open end has a single term and keeps it
        // whole.
        sum *= 0.5f;
    }
    return sum;
}

QEVector3 Tools_GetSmoothAcceleration(const PXUniformSpline& spline, float t) {
    const int n = spline.numNodes;
    if (n < 2) {
        return QEVector(0.0f, 0.0f, 0.0f);
    }
    const float d = t * spline.totalLength;
    float run = 0.0f;
    int i = 0;
    // Finds the segment that holds d. With lengths 10 and 30 and t = 0.5, d is 20: the first
    // segment is passed, run is 10, and f below is 10 / 30. A time exactly on a node stays in the
    // segment before it, with f = 1.
    while (i < n - 1 && run + spline.nodes[i].GetDistance() < d) {
        run += spline.nodes[i].GetDistance();
        i++;
    }
    if (i >= n - 1) {
        return Tools_GetNodeAcceleration(spline, n - 1);
    }
    const float L = spline.nodes[i].GetDistance();
    const float f = L != 0.0f ? (d - run) / L : d - run;
    return Lerp(Tools_GetNodeAcceleration(spline, i), Tools_GetNodeAcceleration(spline, i + 1), f);
}

float Tools_GetClosestSplineTime(PXUniformSpline* spline, const QEVector3& pos, int samples, float tStart,
                                 float tEnd) {
    return ClosestTime(spline, pos, samples, tStart, tEnd, false);
}

float Tools_GetClosestSplineTime(PXUniformSpline* spline, const QEVector3& pos, int samples) {
    return ClosestTime(spline, pos, samples, 0.0f, 1.0f, false);
}

float Tools_GetClosestSplineTimeXZ(PXUniformSpline* spline, const QEVector3& pos, int samples, float tStart,
                                   float tEnd) {
    return ClosestTime(spline, pos, samples, tStart, tEnd, true);
}

float Tools_GetClosestSplineTimeXZ(PXUniformSpline* spline, const QEVector3& pos, int samples) {
    return ClosestTime(spline, pos, samples, 0.0f, 1.0f, true);
}

float Tools_TraverseSpline(PXUniformSpline* spline, float distance, float tStart, int samples) {
    return Traverse(spline, distance, tStart, samples, true);
}

float Tools_TraverseSplineXZ(PXUniformSpline* spline, float distance, float tStart, int samples) {
    return Traverse(spline, distance, tStart, samples, !spline->bUnitTangents);
}

void Tools_DrawSpline(PXUniformSpline*, const QEVector4&, const QEVector3&, int) {}

QEVector3 PathTools_GetClosestPointOnLine(const QEVector3& a, const QEVector3& b, const QEVector3& p, float* t) {
    const QEVector3 d = b - a;
    const float d2 = d.MagSquared();
    // Coinciding ends have no direction, and the projection would divide by zero.
    if (d2 == 0.0f) {
        *t = 0.0f;
        return a;
    }
    // The clamp keeps the result on the segment: for a line from x = 0 to 10 and p at x = 14, f is
    // 1.4 and becomes 1, which gives b.
    float f = (p - a).Dot(d) / d2;
    f = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
    *t = f;
    return a + d * f;
}

QEVector3 PathTools_GetClosestPointOnSpline(PXUniformSpline* spline, const QEVector3& p, float* t) {
    float bestDist = 1e9f;
    // The first node stands as the answer, at time 0, when there is no segment to search.
    QEVector3 best = spline->numNodes > 0 ? spline->nodes[0].position * 1.0f : QEVector(0.0f, 0.0f, 0.0f);
    float bestT = 0.0f;
    float before = 0.0f;
    for (int i = 0; i + 1 < spline->numNodes; i++) {
        float f;
        const QEVector3 q = PathTools_GetClosestPointOnLine(spline->nodes[i].position, spline->nodes[i + 1].position,
                                                            p, &f);
        const float d = SquareDistance(q, p);
        const float L = spline->nodes[i].GetDistance();
        if (d < bestDist) {
            bestDist = d;
            best = q;
            // The fraction is measured on the straight chord but applied to the segment's own
            // length, so on a bend the time is approximate. Halfway along the second of segments
            // 10 and 30 gives (10 + 15) / 40 = 0.625.
            bestT = before + f * L;
        }
        before += L;
    }
    *t = spline->totalLength != 0.0f ? bestT / spline->totalLength : 0.0f;
    return best;
}
