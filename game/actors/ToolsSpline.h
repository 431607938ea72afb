// Queries over a PXUniformSpline: where a point lies along a path, how far
// to advance, how long a path is and how sharply it bends. The gameplay
// camera, camera-override splines, rails, vehicles and flyers use them.
// Times are normalised (0..1 over the total length). Stateless; main
// thread only. Every function needs a spline of at least two nodes.
#pragma once

#include "engine/core/math/QEVector.h"

class PXUniformSpline;

// The sum of the distances between samples + 1 positions at equal steps of
// time (a straight 100-unit spline gives 100 for any sample count).
float Tools_GetSplineLength(PXUniformSpline* spline, int samples);
// The summed segment lengths before node, over the total length.
float Tools_GetNodeT(const PXUniformSpline& spline, int node);
// The second derivative (per unit of distance squared) at a node: the mean
// of the incoming and outgoing segments', one side at an open end. A spline
// whose first and last nodes match exactly in position and tangent is
// closed and wraps.
QEVector3 Tools_GetNodeAcceleration(const PXUniformSpline& spline, int node);
// The node accelerations interpolated linearly along the segment of t.
QEVector3 Tools_GetSmoothAcceleration(const PXUniformSpline& spline, float t);
// The best of samples times tStart + i (tEnd - tStart) / samples (tEnd never
// sampled; precision one step), by distance to pos; -1 for samples <= 0.
float Tools_GetClosestSplineTime(PXUniformSpline* spline, const QEVector3& pos, int samples, float tStart,
                                 float tEnd);
float Tools_GetClosestSplineTime(PXUniformSpline* spline, const QEVector3& pos, int samples);
// The same by distance in the XZ plane.
float Tools_GetClosestSplineTimeXZ(PXUniformSpline* spline, const QEVector3& pos, int samples, float tStart,
                                   float tEnd);
float Tools_GetClosestSplineTimeXZ(PXUniformSpline* spline, const QEVector3& pos, int samples);
// The time, in steps of 1 / samples forward (distance > 0) or backward
// (< 0), at which the chord from the point at tStart best matches |distance|.
// A spline with unit tangents wraps through 0/1 and stops when the match
// gets worse; otherwise the search ends at either end. The XZ form differs
// only in searching through the wrap from tStart = 1 or 0 as well.
float Tools_TraverseSpline(PXUniformSpline* spline, float distance, float tStart, int samples);
float Tools_TraverseSplineXZ(PXUniformSpline* spline, float distance, float tStart, int samples);
// Spline drawing is absent from this build; callers may keep calling it.
void Tools_DrawSpline(PXUniformSpline* spline, const QEVector4& colour, const QEVector3& offset, int samples);

// The closest point to p on the segment a..b; *t its fraction (0 for a
// degenerate segment, which gives a).
QEVector3 PathTools_GetClosestPointOnLine(const QEVector3& a, const QEVector3& b, const QEVector3& p, float* t);
// The closest point to p on the polyline of node positions (not the curve);
// *t its normalised time along the spline.
QEVector3 PathTools_GetClosestPointOnSpline(PXUniformSpline* spline, const QEVector3& p, float* t);
