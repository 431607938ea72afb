// Shapes on the immediate-mode primitives.
#include "engine/render/QEShape.h"

#include <cmath>

#include "engine/core/math/QETrig.h"
#include "engine/render/QEPrimitive.h"
#include "engine/render/View.h"

namespace {

constexpr f32 kPi = 3.14159265358979f;
// Most side circles a capsule draws: a thin, long capsule would otherwise
// ask for millions.
constexpr int kMaxCapsuleCircles = 4096;

enum {
    kWireLines = QEPRIM_LINES | QEPRIM_UNLIT | QEPRIM_NO_MATERIAL,          // 0x109
    kWireStrip = QEPRIM_LINESTRIP | QEPRIM_UNLIT | QEPRIM_NO_MATERIAL,      // 0x10A
    // Has no lighting flag: with QEPRIM_NO_MATERIAL, QEPrimitive starts out lit and stays so
    // unless QEPRIM_UNLIT is given. The box therefore needs normals.
    kSolidLit = QEPRIM_TRIANGLESTRIP | QEPRIM_NO_MATERIAL,                  // 0x104
    kSolidFan = QEPRIM_TRIANGLEFAN | QEPRIM_UNLIT | QEPRIM_NO_MATERIAL,     // 0x10D
    kSolidStrip = QEPRIM_TRIANGLESTRIP | QEPRIM_UNLIT | QEPRIM_NO_MATERIAL, // 0x10C
    // The one type here that keeps the current material, so its texture and colour apply.
    kSprite = QEPRIM_TRIANGLESTRIP | QEPRIM_UNLIT,                          // 0xC
    kUntexturedSprite = kSolidStrip,                                        // 0x10C
};

// The usual cross product a x b (the engine's Cross is b x a).
QEVector3 CrossUsual(const QEVector3& a, const QEVector3& b) { return Cross(b, a); }

void Put(const QEVector3& p) { QESetPosition(p.x, p.y, p.z); }

// c + r (sin t sin l, cos t, sin t cos l).
QEVector3 SpherePoint(const QEVector3& c, f32 r, f32 t, f32 l) {
    // t is the angle down from the +y pole, 0 at the top and pi at the bottom; l turns from +z
    // towards +x. With r 2, t pi / 2 and l 0 the point is c + (0, 0, 2).
    f32 st, ct, sl, cl;
    _table_sincosf(t, st, ct);
    _table_sincosf(l, sl, cl);
    return QEVector(c.x + r * st * sl, c.y + r * ct, c.z + r * st * cl);
}

// Three runs of two vertices: +y green, +x red, +z blue.
void AxesRuns(const QEVector3& c, f32 length) {
    const QEVector3 dirs[3] = {QEVector(0, 1, 0), QEVector(1, 0, 0), QEVector(0, 0, 1)};
    // Opens no primitive of its own: the caller must have begun lines or a line strip, and runs of
    // two vertices draw the same in both.
    for (int i = 0; i < 3; i++) {
        QEBegin(2);
        QESetColor(i == 1 ? 1.0f : 0.0f, i == 0 ? 1.0f : 0.0f, i == 2 ? 1.0f : 0.0f, 1.0f);
        Put(c);
        Put(c + dirs[i] * length);
        QEEnd();
    }
}

void Axes(const QEVector3& c, f32 length, const Matrix& m) {
    QEPrimitive(kWireLines, 3);
    QESetMatrix(m);
    AxesRuns(c, length);
    QEEndPrimitive();
}

// A closed circle of segments + 1 points at latitude t.
void Circle(const QEVector3& c, f32 r, f32 t, int segments, f32 dl) {
    // The last point lies a full turn from the first and closes the circle, provided segments
    // times dl is 2 pi. A line strip must be open.
    QEBegin(segments + 1);
    for (int i = 0; i <= segments; i++) {
        Put(SpherePoint(c, r, t, (f32)i * dl));
    }
    QEEnd();
}

// Frame with y along axis, origin at origin, times m.
Matrix AxisFrame(const QEVector3& origin, const QEVector3& axis, const Matrix& m) {
    // The fixed vector only serves to find a direction square to axis, so the turn about the axis
    // is arbitrary. axis must not be parallel to it, as the cross product would be zero, and must
    // have unit length, because it enters the frame unchanged.
    QEVector3 z = Normalise(CrossUsual(QEVector(13.67f, 3.72f, 0.0f), axis));
    QEVector3 x = Normalise(CrossUsual(axis, z));
    Matrix frame;
    frame.SetIdentity();
    frame.SetXAxis(x);
    frame.SetYAxis(axis);
    frame.SetZAxis(z);
    frame.SetTranslation(origin);
    Matrix out;
    out.Multiply(&frame, &m);
    return out;
}

void Sprite(int type, const QEVector3& a, const QEVector3& b, const f32 uv[4], const QEVector4& colour) {
    QEPrimitive(type, 0);
    QEBegin(4);
    QESetColor(colour);
    // Bit 0 of the corner's index picks the x side and bit 1 the y side, with z following y; the
    // texture coordinates below use the same bits. Corner 1 thus gets the right u and the top v.
    const QEVector3 corners[4] = {a, QEVector(b.x, a.y, a.z), QEVector(a.x, b.y, b.z), b};
    for (int i = 0; i < 4; i++) {
        if (uv) {
            QESetTexCoord1((i & 1) ? uv[2] : uv[0], (i & 2) ? uv[3] : uv[1]);
        }
        Put(corners[i]);
    }
    QEEnd();
    QEEndPrimitive();
}

} // namespace

void QEShape_DrawBox(const QEVector3& a, const QEVector3& b, const QEVector4& colour, const Matrix& m, bool wire) {
    if (wire) {
        QEPrimitive(kWireLines, 3);
        QESetMatrix(m);
        QEBegin(24);
        QESetColor(colour);
        // Along x, then y, then z, each from the a side to the b side.
        const f32 yz[4][2] = {{a.y, a.z}, {b.y, a.z}, {a.y, b.z}, {b.y, b.z}};
        const f32 xz[4][2] = {{a.x, a.z}, {b.x, a.z}, {a.x, b.z}, {b.x, b.z}};
        const f32 xy[4][2] = {{a.x, a.y}, {b.x, a.y}, {a.x, b.y}, {b.x, b.y}};
        for (const f32* p : yz) {
            QESetPosition(a.x, p[0], p[1]);
            QESetPosition(b.x, p[0], p[1]);
        }
        for (const f32* p : xz) {
            QESetPosition(p[0], a.y, p[1]);
            QESetPosition(p[0], b.y, p[1]);
        }
        for (const f32* p : xy) {
            QESetPosition(p[0], p[1], a.z);
            QESetPosition(p[0], p[1], b.z);
        }
        QEEnd();
        // The axes mark the box's middle and are 10 long whatever its size.
        AxesRuns(a + (b - a) / 2.0f, 10.0f);
        QEEndPrimitive();
        return;
    }
    // Each row is a four-vertex strip and pairs with the same row of normals. The normals have
    // fixed signs, so they point outwards only if a is the lower corner on every axis.
    const QEVector3 faces[6][4] = {
        {QEVector(a.x, b.y, a.z), QEVector(b.x, b.y, a.z), QEVector(a.x, a.y, a.z), QEVector(b.x, a.y, a.z)},
        {QEVector(a.x, a.y, a.z), QEVector(b.x, a.y, a.z), QEVector(a.x, a.y, b.z), QEVector(b.x, a.y, b.z)},
        {QEVector(a.x, a.y, b.z), QEVector(b.x, a.y, b.z), QEVector(a.x, b.y, b.z), QEVector(b.x, b.y, b.z)},
        {QEVector(a.x, b.y, b.z), QEVector(b.x, b.y, b.z), QEVector(a.x, b.y, a.z), QEVector(b.x, b.y, a.z)},
        {QEVector(a.x, b.y, b.z), QEVector(a.x, b.y, a.z), QEVector(a.x, a.y, b.z), QEVector(a.x, a.y, a.z)},
        {QEVector(b.x, b.y, a.z), QEVector(b.x, b.y, b.z), QEVector(b.x, a.y, a.z), QEVector(b.x, a.y, b.z)},
    };
    const f32 normals[6][3] = {{0, 0, -1}, {0, -1, 0}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};
    QEPrimitive(kSolidLit, 2);
    QESetMatrix(m);
    // Six faces of 4 vertices and five joins of 2: 24 + 10 = 34.
    QEBegin(34);
    QESetColor(colour);
    for (int f = 0; f < 6; f++) {
        // A join adds two vertices, an even number, so the strip's winding is the same for each
        // face.
        if (f > 0) {
            Put(faces[f - 1][3]); // two degenerate triangles join the faces
        }
        // Set between the two joining vertices: the repeated corner ends the old face with its own
        // normal, and the next one already belongs to the new face.
        QESetNormal(normals[f][0], normals[f][1], normals[f][2]);
        if (f > 0) {
            Put(faces[f][0]);
        }
        for (const QEVector3& p : faces[f]) {
            Put(p);
        }
    }
    QEEnd();
    QEEndPrimitive();
}

void QEShape_DrawSphere(const QEVector4& sphere, int segments, int rings, const QEVector4& colour, const Matrix& m,
                        bool wire) {
    // No circle to walk, and the step angles would not be numbers.
    if (segments < 1 || rings < 0) {
        return;
    }
    const QEVector3 c = QEVector(sphere.x, sphere.y, sphere.z);
    const f32 r = sphere.w;
    // rings counts the circles between the poles: 3 rings and 8 segments give steps of 45 degrees
    // both ways.
    const f32 dt = kPi / (f32)(rings + 1), dl = 2.0f * kPi / (f32)segments;
    if (wire) {
        QEPrimitive(kWireStrip, 3);
        QESetMatrix(m);
        // The pole once, then rings + 1 points per meridian: 8 segments and 3 rings make 33.
        QEBegin(segments * (rings + 1) + 1);
        QESetColor(colour);
        Put(SpherePoint(c, r, 0.0f, 0.0f));
        // Down one meridian, up the next.
        for (int j = 0; j < segments; j++) {
            for (int k = 1; k <= rings + 1; k++) {
                // Even meridians run from latitude step 1 to the bottom pole, odd ones from step
                // rings back up to 0. Each starts one step from the pole where the last one ended,
                // so the strip stays unbroken.
                int lat = (j & 1) ? rings + 1 - k : k;
                Put(SpherePoint(c, r, (f32)lat * dt, (f32)j * dl));
            }
        }
        QEEnd();
        for (int i = 1; i <= rings; i++) {
            Circle(c, r, (f32)i * dt, segments, dl);
        }
        QEEndPrimitive();
        Axes(c, r / 2.0f, m);
        return;
    }
    // The longitude runs on from run to run.
    f32 l = 0.0f;
    QEPrimitive(kSolidFan, 3);
    QESetMatrix(m);
    QESetColor(colour);
    const f32 hubT[2] = {0.0f, kPi};
    // One fan closes each pole. Both walk the longitude the same way, so seen from outside their
    // windings differ; the type word asks for no culling.
    const f32 ringT[2] = {dt, kPi - dt};
    for (int f = 0; f < 2; f++) {
        QEBegin(segments + 2);
        Put(SpherePoint(c, r, hubT[f], 0.0f));
        // segments + 1 steps are taken per run, so the next one begins a step further round: with
        // 8 segments, at 405 degrees, which is 45. Each run still covers a full turn.
        for (int i = 0; i <= segments; i++, l += dl) {
            Put(SpherePoint(c, r, ringT[f], l));
        }
        QEEnd();
    }
    QEEndPrimitive();
    QEPrimitive(kSolidStrip, 3);
    QESetMatrix(m);
    QESetColor(colour);
    // The fans cover the first and last latitude steps, which leaves rings - 1 bands: with 3
    // rings, 45 to 90 and 90 to 135 degrees. With 0 or 1 ring there are none.
    for (int band = 1; band < rings; band++) {
        f32 t = (f32)band * dt;
        QEBegin(2 * segments + 2);
        for (int i = 0; i <= segments; i++, l += dl) {
            Put(SpherePoint(c, r, t, l));
            Put(SpherePoint(c, r, t + dt, l));
        }
        QEEnd();
    }
    QEEndPrimitive();
}

void QEShape_DrawCapsule(const QEVector3& a, const QEVector3& b, float radius, int segments, int rings,
                         const QEVector4& colour, const Matrix& m, bool wire) {
    // An odd count puts one latitude exactly on the equator, where the caps meet the side: 4
    // becomes 5, dt is 30 degrees and step 3 is at 90.
    if ((rings & 1) == 0) {
        rings++;
    }
    QEVector3 d = b - a;
    const f32 L = d.Magnitude();
    d = Normalise(d);
    if (L < 0.1f) {
        QEShape_DrawSphere(QEVector(a, radius), segments, rings, colour, m, wire);
        return;
    }
    if (segments < 1 || rings < 0) {
        return;
    }
    const Matrix frame = AxisFrame(a, d, m);
    const f32 dt = kPi / (f32)(rings + 1), dl = 2.0f * kPi / (f32)segments;
    // In the capsule's frame a is the origin and b lies L up the y axis, so top is the end at b.
    const QEVector3 top = QEVector(0, L, 0), bottom = QEVector(0, 0, 0);
    const int equator = (rings + 1) / 2;

    QEPrimitive(kWireStrip, 3);
    QESetMatrix(frame);
    // One more point per meridian than the sphere, as the equator is emitted at both ends: 8
    // segments and 3 rings make 41.
    QEBegin(segments * (rings + 2) + 1);
    QESetColor(colour);
    Put(SpherePoint(top, radius, 0.0f, 0.0f));
    // Each meridian over the top cap, down the side at the equator and over
    // the bottom cap; every other one back up.
    for (int j = 0; j < segments; j++) {
        const bool bDown = (j & 1) == 0;
        const f32 l = (f32)j * dl;
        for (int k = 1; k <= rings + 1; k++) {
            int lat = bDown ? k : rings + 1 - k;
            // At the equator the half just left comes first: going down, the top point and then
            // the bottom one; going up, the reverse. The line between the two is the side.
            bool bTopHalf = bDown ? lat <= equator : lat < equator;
            Put(SpherePoint(bTopHalf ? top : bottom, radius, (f32)lat * dt, l));
            if (lat == equator) {
                Put(SpherePoint(bTopHalf ? bottom : top, radius, (f32)lat * dt, l));
            }
        }
    }
    QEEnd();
    for (int i = 0; i < rings; i++) {
        // The equator's circle is drawn at the top end only; the first side circle, at y 0, gives
        // the bottom one when there are side circles.
        Circle(i < equator ? top : bottom, radius, (f32)(i + 1) * dt, segments, dl);
    }
    // Side circles; a radius of 0 (or not a number) gives none.
    f32 count = radius > 0.0f ? L * (f32)rings / (2.0f * radius) : 0.0f;
    // Side circles lie about 2 * radius / rings apart: L 10, radius 1 and 3 rings give 15. The cap
    // is tested before the cast, since a float too large for an int has no defined conversion; NaN
    // fails the first test and gives 0.
    int n = count >= 1.0f ? (count > (f32)kMaxCapsuleCircles ? kMaxCapsuleCircles : (int)count) : 0;
    for (int i = 0; i < n; i++) {
        Circle(QEVector(0, L * (f32)i / (f32)n, 0), radius, kPi / 2.0f, segments, dl);
    }
    // Axes at a in the frame of m, not turned with the capsule.
    Matrix at;
    at.SetIdentity();
    at.SetTranslation(a);
    Matrix axes;
    axes.Multiply(&at, &m);
    QESetMatrix(axes);
    AxesRuns(QEVector(0, 0, 0), radius / 2.0f);
    QEEndPrimitive();
}

void QEShape_DrawPlane(const QEVector3& point, const QEVector3& normal, float size, const QEVector4& colour,
                       const Matrix& m, bool) {
    // The normal becomes the y axis unchanged, so it must have unit length; the plane is the
    // frame's x-z plane.
    const Matrix frame = AxisFrame(point, normal, m);
    const f32 s = size, h = size / 4.0f;
    QEPrimitive(kWireLines, 3);
    QESetMatrix(frame);
    QEBegin(24);
    QESetColor(colour);
    // Twelve spokes, 30 degrees apart, from -30 to 300.
    for (int k = -1; k <= 10; k++) {
        f32 sn, cs;
        _table_sincosf((f32)k * kPi / 6.0f, sn, cs);
        QESetPosition(0, 0, 0);
        QESetPosition(s * sn, 0, s * cs);
    }
    QEEnd();
    // An arrow along the normal, a quarter of size long: a shaft and two barbs of two vertices
    // each.
    QEBegin(6);
    QESetColor(1, 1, 0, colour.w);
    QESetPosition(0, 0, 0);
    QESetPosition(0, h, 0);
    QESetPosition(0, h, 0);
    QESetPosition(-0.15f * h, 0.75f * h, 0);
    QESetPosition(0, h, 0);
    QESetPosition(0.15f * h, 0.75f * h, 0);
    QEEnd();
    QEEndPrimitive();
    QEPrimitive(kWireStrip, 3);
    QESetMatrix(frame);
    QESetColor(colour);
    // Twelve steps of 30 degrees meet the spoke ends. The strip needs a new primitive, which
    // resets matrix and colour, so both are set again above.
    Circle(QEVector(0, 0, 0), s, kPi / 2.0f, 12, kPi / 6.0f);
    QEEndPrimitive();
}

void QEShape_DrawSprite(const QEVector3& a, const QEVector3& b, float uLeft, float vTop, float uRight, float vBottom,
                        const QEVector4& colour) {
    const f32 uv[4] = {uLeft, vTop, uRight, vBottom};
    Sprite(kSprite, a, b, uv, colour);
}

void QEShape_DrawSprite(const QEVector3& a, const QEVector3& b, const QEVector4& colour) {
    const f32 uv[4] = {0, 0, 1, 1};
    Sprite(kSprite, a, b, uv, colour);
}

void QEShape_DrawUntexturedSprite(const QEVector3& a, const QEVector3& b, const QEVector4& colour) {
    Sprite(kUntexturedSprite, a, b, nullptr, colour);
}

void QEShape_DrawParticle(const QEVector3& position, const QEVector4& colour, float size, float rotation) {
    QEVector3 R = QEVector(1, 0, 0), U = QEVector(0, 1, 0);
    if (const View* v = View::GetCurrent()) {
        // The camera's own x and y axes span the quad, so it faces the view; without a view the
        // world axes stand in.
        const f32* c = v->cameraMatrix.m;
        R = QEVector(c[0], c[1], c[2]);
        U = QEVector(c[4], c[5], c[6]);
    }
    f32 uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    if (rotation != 0.0f) {
        f32 sn, cs;
        _table_sincosf(rotation, sn, cs);
        // Turns the texture about its centre while the quad stays still. A quarter turn takes (0,
        // 0) to (1, 0). Other angles reach outside 0 to 1: at 45 degrees (0, 0) goes to about
        // (0.5, -0.21).
        for (f32* p : uv) {
            f32 u = p[0] - 0.5f, w = p[1] - 0.5f;
            p[0] = 0.5f + cs * u - sn * w;
            p[1] = 0.5f + sn * u + cs * w;
        }
    }
    const f32 h = size;
    // size is half a side, so a size of 2 draws a quad 4 across.
    const QEVector3 corners[4] = {position + (U - R) * h, position - (U + R) * h, position + (U + R) * h,
                                  position - (U - R) * h};
    // The corners run top left, bottom left, top right, bottom right, while uv runs along the
    // rows, so the middle two are swapped.
    const int pair[4] = {0, 2, 1, 3};
    QEPrimitive(kSprite, 0);
    QEBegin(4);
    QESetColor(colour);
    for (int i = 0; i < 4; i++) {
        QESetTexCoord1(uv[pair[i]][0], uv[pair[i]][1]);
        Put(corners[i]);
    }
    QEEnd();
    QEEndPrimitive();
}
