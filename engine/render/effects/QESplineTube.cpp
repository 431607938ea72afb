/*
 * Draws a textured tube along a chain of Hermite segments, splitting each one more finely the
 * nearer it is to the camera. QESplineTube_InitModule fills the spacing table shared by all tubes.
 * A tube is then built by Init, AddStartNode and one AddSegment per further node, after which Draw
 * walks the segments and hands the visible ones to DrawSegment.
 */
#include "engine/render/effects/QESplineTube.h"

#include <cmath>

#include "engine/core/QEHeap.h"
#include "engine/core/math/QETrig.h"
#include "engine/render/material/Material.h"
#include "engine/render/QEPrimitive.h"
#include "engine/render/View.h"
#include "platform/os.h"

namespace {

const int QESPLINETUBE_MAX_DEPTH = 16;
f32 spacing[128];
f32 distScale = 0.0f;

// Rows times the geometry (first tangent, start, end, second tangent) give
// the Hermite curve's coefficients of t^3, t^2, t, 1 and its derivative's of
// t^2, t, 1.
const f32 positionMixer[4][4] = {{1, 2, -2, 1}, {-2, -3, 3, -1}, {1, 0, 0, 0}, {0, 1, 0, 0}};
const f32 velocityMixer[4][4] = {{3, 6, -6, 3}, {-4, -6, 6, -2}, {1, 0, 0, 0}, {0, 0, 0, 0}};

// Holds one segment as polynomials evaluated by Horner's rule. Point runs from the start node at t
// = 0 to the end node at t = 1, and Direction from the first tangent to the second, so
// neighbouring segments meet when they share a node and its tangent.
struct Curve {
    QEVector3 p[4]; // t^3, t^2, t, 1
    QEVector3 v[3]; // t^2, t, 1

    void Set(const QEVector3 g[4]) {
        for (int r = 0; r < 4; r++) {
            p[r] = g[0] * positionMixer[r][0] + g[1] * positionMixer[r][1] + g[2] * positionMixer[r][2] +
                   g[3] * positionMixer[r][3];
        }
        for (int r = 0; r < 3; r++) {
            v[r] = g[0] * velocityMixer[r][0] + g[1] * velocityMixer[r][1] + g[2] * velocityMixer[r][2] +
                   g[3] * velocityMixer[r][3];
        }
    }
    QEVector3 Point(f32 t) const { return ((p[0] * t + p[1]) * t + p[2]) * t + p[3]; }
    QEVector3 Direction(f32 t) const { return (v[0] * t + v[1]) * t + v[2]; }
};

// The usual right-handed cross product.
QEVector3 RightCross(const QEVector3& a, const QEVector3& b) {
    return QEVector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

void* Allocate(size_t bytes) { return QE_NEW u8[bytes]; }

} // namespace

void QESplineTube_InitModule(float farDistance, float minimumDivisor, float growth) {
    // The table is indexed by squared distance, hence the half. Doubling the distance multiplies
    // the spacing by growth: with growth 2, e is 0.5 and half the far distance gives a spacing of
    // 0.5.
    const f32 e = 0.5f * log2f(growth);
    distScale = 127.0f / (farDistance * farDistance);
    // Keeps the spacing above zero close to the camera: a divisor of 16 allows no table entry
    // below 1/16.
    const f32 floor = 1.0f / minimumDivisor;
    for (int i = 0; i < 128; i++) {
        const f32 s = powf((f32)i / 127.0f, e);
        spacing[i] = s > floor ? s : floor;
    }
}

float QESplineTube::Segment::GetSpacing(float distanceSquared) {
    f32 x = distanceSquared * distScale;
    // Stopping just short of 127 keeps i + 1 inside the table for the interpolation.
    x = x < 126.9999f ? x : 126.9999f;
    x = x > 0.0f ? x : 0.0f;
    const int i = (int)x;
    const f32 s = spacing[i] + (x - (f32)i) * (spacing[i + 1] - spacing[i]);
    // Higher detail shrinks the spacing, so detail 2 places sections twice as densely.
    return s * recipDetail;
}

bool QESplineTube::Init(Material* material, int maxNodeCount, int sideCount, float radius, float scale) {
    // The members are cleared before the arguments are checked, so a refused tube is empty: Draw
    // returns at once and AddSegment refuses. Old arrays are not freed here, so a tube in use
    // needs Deinit first.
    pMaterial = nullptr;
    pNodes = nullptr;
    pSegments = nullptr;
    segmentCount = 0;
    maxNodes = 0;
    sides = 0;
    visibilityFarDistance = -1.0f;
    if (sideCount < 2 || sideCount > QESPLINETUBE_MAX_SIDES || maxNodeCount < 0) {
        OSReport("QESplineTube: %d sides and %d nodes refused (2 to %d sides)\n", sideCount, maxNodeCount,
                 QESPLINETUBE_MAX_SIDES);
        return false;
    }
    pMaterial = material;
    maxNodes = maxNodeCount;
    sides = sideCount;
    textureScale = scale;
    // A chain has one node more than it has segments, and maxNodes limits the segments.
    pNodes = (Node*)Allocate(sizeof(Node) * (size_t)(maxNodes + 1));
    pSegments = maxNodes > 0 ? (Segment*)Allocate(sizeof(Segment) * (size_t)maxNodes) : nullptr;
    for (int i = 0; i < QESPLINETUBE_MAX_SIDES; i++) {
        sectionTemplate[i] = {0.0f, 0.0f, 0.0f, 0.0f};
        u[i] = 0.0f;
    }
    for (int i = 0; i < sides; i++) {
        f32 s, c;
        // Dividing by sides - 1 puts the last point on top of the first but with u = 1, so the
        // texture closes without running backward. Five sides give 0, 90, 180, 270 and 360
        // degrees, a tube of four faces.
        _table_sincosf(QE_TWO_PI * (f32)i / (f32)(sides - 1), s, c);
        sectionTemplate[i] = QEVector(radius * s, radius * c, 0.0f);
        u[i] = (f32)i / (f32)(sides - 1);
    }
    return true;
}

void QESplineTube::Deinit() {
    ::operator delete(pNodes);
    ::operator delete(pSegments);
    pNodes = nullptr;
    pSegments = nullptr;
    pMaterial = nullptr;
    segmentCount = 0;
}

void QESplineTube::AddStartNode(const Node& node) {
    if (pNodes) {
        pNodes[0] = node;
    }
}

bool QESplineTube::AddSegment(const Node& node, const QEVector3& firstTangent, const QEVector3& secondTangent,
                              float detail) {
    const int k = segmentCount;
    if (!pNodes || k >= maxNodes) {
        OSReport("QESplineTube: segment %d refused (room for %d)\n", k + 1, maxNodes);
        return false;
    }
    // The negated comparison turns away NaN as well as zero and negative detail, before the
    // reciprocal is taken.
    if (!(detail > 0.0f)) {
        OSReport("QESplineTube: segment %d refused (detail %g)\n", k + 1, detail);
        return false;
    }
    pNodes[k + 1] = node;
    Segment& s = pSegments[k];
    s.firstTangent = firstTangent;
    s.secondTangent = secondTangent;
    s.recipDetail = 1.0f / detail;
    // Reads the previous node, so AddStartNode must come before the first segment. The value
    // serves as both the culling radius and the texture rate.
    s.halfChord = 0.5f * (pNodes[k + 1].position - pNodes[k].position).Magnitude();
    segmentCount++;
    return true;
}

bool QESplineTube::Visible(const QEVector3& centre, float radius) {
    View* view = View::GetCurrent();
    if (!view) {
        return false;
    }
    // Works on a copy, so the tube's own far distance never alters the view's frustum.
    Frustum f = view->worldFrustum;
    f.farDist = visibilityFarDistance;
    return f.IsVisible(centre, radius);
}

void QESplineTube::FormCrossSection(QECrossSection& out, const QEVector3& position, const QEVector3& direction,
                                    const QEVector3& up, float t) {
    out.t = t;
    out.centre = position;
    // Builds the ring's plane at right angles to direction. With up (0, 1, 0) and direction (0, 0,
    // 1), X is (1, 0, 0) and Y is (0, -1, 0), so the texture seam lies on the side away from up.
    // Up must not be parallel to direction, or the cross product vanishes.
    const QEVector3 X = Normalise(RightCross(up, direction));
    const QEVector3 Y = Normalise(RightCross(X, direction));
    for (int i = 0; i < sides; i++) {
        out.ring[i] = position + X * sectionTemplate[i].x + Y * sectionTemplate[i].y;
    }
}

void QESplineTube::DrawSection(const QECrossSection& a, const QECrossSection& b, const QEVector4& startColour,
                               const QEVector4& endColour, float vStart, float dv) {
    const QEVector4 ca = startColour + (endColour - startColour) * a.t;
    const QEVector4 cb = startColour + (endColour - startColour) * b.t;
    const f32 va = vStart + a.t * dv, vb = vStart + b.t * dv;
    // One strip zigzags between the two rings, so five sides take 10 vertices.
    QEBegin(2 * sides);
    for (int i = 0; i < sides; i++) {
        QESetColor(ca);
        QESetTexCoord1(u[i], va);
        QESetPosition(a.ring[i]);
        QESetColor(cb);
        QESetTexCoord1(u[i], vb);
        QESetPosition(b.ring[i]);
    }
    QEEnd();
}

void QESplineTube::Draw() {
    View* view = View::GetCurrent();
    if (!view || !pNodes || segmentCount < 1) {
        return;
    }
    // Init's -1 means not chosen yet: the first Draw takes the view's far distance, and later
    // calls keep it.
    if (visibilityFarDistance == -1.0f) {
        visibilityFarDistance = view->worldFrustum.farDist;
    }
    view->SetLocalToWorldMatrix(nullptr);
    if (pMaterial) {
        pMaterial->Use();
    } else {
        Material::UseNone(-1);
    }
    const QEVector3 camera = *view->cameraMatrix.Translation3();
    QECrossSection buffer[QESPLINETUBE_SECTIONS];
    FormCrossSection(buffer[0], pNodes[0].position, pSegments[0].firstTangent, pNodes[0].up, 0.0f);
    int start = 0;
    f32 v = 0.0f, dv = 0.0f;
    for (int i = 0; i < segmentCount; i++) {
        // Texture position advances for culled segments too, so the pattern does not slide when
        // one leaves the view. Wrapping to one repeat keeps the numbers small on long tubes.
        v = fmodf(v + dv, 1.0f);
        // With textureScale 1, a chord of 100 has halfChord 50 and spans exactly one repeat.
        dv = 0.02f * textureScale * pSegments[i].halfChord;
        const int end = 1 - start;
        // Entries 0 and 1 swap roles at each segment, so the end ring is reused as the next start.
        // It was formed with t = 1 and must be reset to 0.
        buffer[start].t = 0.0f;
        buffer[start].link = -1;
        FormCrossSection(buffer[end], pNodes[i + 1].position, pSegments[i].secondTangent, pNodes[i + 1].up, 1.0f);
        buffer[end].link = -1;
        const QEVector3 mid = (buffer[start].centre + buffer[end].centre) * 0.5f;
        if (Visible(mid, pSegments[i].halfChord)) {
            DrawSegment(i, buffer, start, end, v, dv, camera);
        }
        start = end;
    }
}

// Refines the segment from its start to its end cross-section through the
// buffer used as a stack: a split takes the next free entry, and once a
// pair is drawn every entry above the new current one is free again.
void QESplineTube::DrawSegment(int i, QECrossSection* buffer, int start, int end, float v, float dv,
                               const QEVector3& camera) {
    Segment& seg = pSegments[i];
    const Node& n0 = pNodes[i];
    const Node& n1 = pNodes[i + 1];
    const QEVector3 g[4] = {seg.firstTangent, n0.position, n1.position, seg.secondTangent};
    Curve curve;
    curve.Set(g);
    QEPrimitive(QEPRIM_UNLIT | QEPRIM_TRIANGLESTRIP, 0);
    buffer[start].link = end;
    int current = start, free = 2;
    for (;;) {
        // The links chain the sections in order of t. With a constant spacing of 0.3, the pair 0
        // to 1 splits at 0.5 and again at 0.25; 0 to 0.25 and 0.25 to 0.5 are drawn, then the rest
        // splits at 0.75.
        QECrossSection& a = buffer[current];
        QECrossSection& b = buffer[a.link];
        const QEVector3 m = (a.centre + b.centre) * 0.5f;
        const f32 s = seg.GetSpacing((m - camera).MagSquared());
        const f32 gap = b.t - a.t;
        // Fourteen halvings (16 entries) are as deep as a positive spacing
        // goes; the cap also ends a split that NaN positions would not.
        if (!(s < gap - 0.0001f) || free >= QESPLINETUBE_MAX_DEPTH) {
            DrawSection(a, b, n0.colour, n1.colour, v, dv);
            current = a.link;
            if (buffer[current].link == -1) {
                break;
            }
            free = current >= 2 ? current + 1 : 2;
            continue;
        }
        const f32 tm = (a.t + b.t) * 0.5f;
        const QEVector3 p = curve.Point(tm), d = curve.Direction(tm);
        const QEVector3 up = Lerp(n0.up, n1.up, tm);
        // Eases a new ring from the chord's midpoint onto the curve, so it does not pop when a
        // split first appears. Spacing 0.4 and gap 0.5 give w = 0.5; from a gap of 1.5 times the
        // spacing the ring sits fully on the curve.
        f32 w = 2.0f * (gap / s - 1.0f);
        w = w < 1.0f ? w : 1.0f;
        QECrossSection& split = buffer[free];
        FormCrossSection(split, m + (p - m) * w, d, up, tm);
        // Inserts the new section between a and its successor. Current stays put, so the nearer
        // half is tested next.
        split.link = a.link;
        a.link = free;
        free++;
    }
    QEEndPrimitive();
}
