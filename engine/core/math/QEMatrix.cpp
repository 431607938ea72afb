/*
 * Builds, combines, inverts and takes apart row-vector matrices. The rotation setters fill the 3x3
 * part and leave the translation row alone, so the Rotate functions that take a src start from
 * PureRotation before handing the result to Multiply4x4. The angle getters run the other way: they
 * work on a copy and strip one rotation at a time with those same functions. The three products
 * differ in how they treat the fourth column and the translation row, which decides which of them
 * may be given a partly filled matrix.
 */
#include "engine/core/math/QEMatrix.h"

#include <cmath>
#include <cstring>

#include "engine/core/math/QETrig.h"

// The initialiser is constant, so other static initialisers can read this matrix whatever order
// they run in.
const Matrix Matrix::identity = {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}};

namespace {

// Writes the 3x3 part and clears m[3], m[7], m[11]; the translation row is
// left alone.
void SetRotationRows(f32* m, f32 r0, f32 r1, f32 r2, f32 r4, f32 r5, f32 r6, f32 r8, f32 r9, f32 r10) {
    m[0] = r0;
    m[1] = r1;
    m[2] = r2;
    m[3] = 0.0f;
    m[4] = r4;
    m[5] = r5;
    m[6] = r6;
    m[7] = 0.0f;
    m[8] = r8;
    m[9] = r9;
    m[10] = r10;
    m[11] = 0.0f;
}

// A rotation setter's matrix with the translation row (0, 0, 0, 1).
Matrix PureRotation() {
    // Multiply4x4 reads all sixteen elements and the setters skip m[12..15], so these must be
    // defined before a setter runs.
    Matrix r;
    r.SetIdentity();
    return r;
}

} // namespace

void Matrix::SetRotationPitch(f32 a) {
    f32 s, c;
    _table_sincosf(a, s, c);
    SetRotationRows(m, 1.0f, 0.0f, 0.0f, 0.0f, c, -s, 0.0f, s, c);
}

void Matrix::SetRotationYaw(f32 a) {
    f32 s, c;
    _table_sincosf(a, s, c);
    SetRotationRows(m, c, 0.0f, s, 0.0f, 1.0f, 0.0f, -s, 0.0f, c);
}

void Matrix::SetRotationRoll(f32 a) {
    f32 s, c;
    _table_sincosf(a, s, c);
    SetRotationRows(m, c, -s, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 1.0f);
}

void Matrix::SetRotationPYR(const QEVector3& v) {
    // Read v first: it may be a row of this matrix.
    f32 pitch = v.x, yaw = v.y, roll = v.z;
    // The translation row of r stays undefined. That is harmless because Multiply3x3 copies just
    // the first twelve elements.
    Matrix r;
    SetRotationPitch(pitch);
    r.SetRotationYaw(yaw);
    // Later rotations go on the right, since row vectors meet the left factor first. Swapping the
    // two products would change the angle order that GetRotationPYR undoes.
    Multiply3x3(this, &r);
    r.SetRotationRoll(roll);
    Multiply3x3(this, &r);
}

void Matrix::SetRotationQ(const QuatRotation* q) {
    f32 x = q->x, y = q->y, z = q->z, w = q->w;
    // The formula assumes unit length and does not normalise: x = 2 alone would give 1 - 2 * 4 =
    // -7 on the diagonal. Each term is a product of two components, so q and -q give the same
    // matrix. A turn of a about Z, (0, 0, sin(a/2), cos(a/2)), gives m[1] = -sin(a), the same
    // sense as SetRotationRoll(a).
    SetRotationRows(m, 1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y - w * z), 2.0f * (x * z + w * y),
                    2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z - w * x),
                    2.0f * (x * z - w * y), 2.0f * (y * z + w * x), 1.0f - 2.0f * (x * x + y * y));
}

QEVector3 Matrix::GetRotationPYR() const {
    Matrix r = *this;
    f32 roll;
    // Row 0 of Pitch . Yaw . Roll is (cy*cr, -cy*sr, sy). When the first two vanish, roll can't be
    // read from them, so it is fixed at 0.
    if (std::fabs(r.m[0]) < 0.001f && std::fabs(r.m[1]) < 0.001f) {
        roll = 0.0f;
    } else if (r.m[0] > 0.0f) {
        roll = std::atan2(-r.m[1], r.m[0]);
    } else if (r.m[0] < 0.0f) {
        // Negating both arguments keeps roll within a quarter turn of 0 and lets yaw cover the
        // rest. A pure half-turn roll, diagonal (-1, -1, 1), comes back as roll 0 with yaw and
        // pitch of half a turn each, which is the same rotation.
        roll = std::atan2(r.m[1], -r.m[0]);
    } else {
        roll = 0.0f;
    }
    // Factors come off in reverse order of composition. Without roll, row 0 is (cy, 0, sy) and
    // shows yaw; without yaw, row 2 is (0, sp, cp) and shows pitch.
    r.RotateRoll(&r, -roll);
    f32 yaw = std::atan2(r.m[2], r.m[0]);
    r.RotateYaw(&r, -yaw);
    f32 pitch = std::atan2(r.m[9], r.m[10]);
    return {pitch, yaw, roll, 0.0f};
}

QEVector3 Matrix::GetRotationRPY() const {
    Matrix r = *this;
    // Roll is the first factor here and leaves row 2 alone, so row 2 is (-cp*sy, sp, cp*cy). The
    // angle found is thus minus the yaw, and rotating by it removes the yaw.
    f32 t = std::atan2(r.m[8], r.m[10]);
    f32 yaw = -t;
    r.RotateYaw(&r, t);
    f32 pitch = std::atan2(r.m[9], r.m[10]);
    r.RotatePitch(&r, -pitch);
    f32 roll = -std::atan2(r.m[1], r.m[0]);
    return {pitch, yaw, roll, 0.0f};
}

QuatRotation Matrix::GetRotationQ() const {
    QuatRotation q;
    CalculateQuaternion(q.x, q.y, q.z, q.w);
    return q;
}

void Matrix::CalculateQuaternion(f32& x, f32& y, f32& z, f32& w) const {
    f32 tr = m[0] + m[5] + m[10];
    // The matrix must be a pure rotation without scale. The trace is then 4w^2 - 1, so this branch
    // has w above 0.5 and the division by 4w is well conditioned. The identity has trace 3 and w =
    // 0.5 * 2 = 1.
    if (tr > 0.0f) {
        w = 0.5f * std::sqrt(tr + 1.0f);
        f32 f = 1.0f / (4.0f * w);
        x = (m[9] - m[6]) * f;
        y = (m[2] - m[8]) * f;
        z = (m[4] - m[1]) * f;
    } else if (m[0] > m[5] && m[0] > m[10]) {
        x = 0.5f * (f32)std::sqrt(1.0 + (double)m[0] - (double)m[5] - (double)m[10]);
        f32 f = 1.0f / (4.0f * x);
        y = (m[4] + m[1]) * f;
        z = (m[8] + m[2]) * f;
        w = (m[9] - m[6]) * f;
    } else if (m[5] > m[10]) {
        y = 0.5f * (f32)std::sqrt(1.0 + (double)m[5] - (double)m[0] - (double)m[10]);
        f32 f = 1.0f / (4.0f * y);
        x = (m[4] + m[1]) * f;
        z = (m[9] + m[6]) * f;
        w = (m[2] - m[8]) * f;
    } else {
        z = 0.5f * (f32)std::sqrt(1.0 + (double)m[10] - (double)m[0] - (double)m[5]);
        f32 f = 1.0f / (4.0f * z);
        x = (m[8] + m[2]) * f;
        y = (m[9] + m[6]) * f;
        w = (m[4] - m[1]) * f;
    }
}

void Matrix::SetRotateAroundAxis(const QEVector3& axis, f32 angle) {
    f32 x = axis.x, y = axis.y, z = axis.z;
    f32 s, c;
    _table_sincosf(angle, s, c);
    f32 t = 1.0f - c;
    // The axis must be unit length, or the result also scales and skews. A quarter turn about +Z
    // gives m[1] = 1, taking +X to +Y, where SetRotationRoll takes it to -Y. m[3], m[7] and m[11]
    // keep their old values.
    m[0] = c + t * x * x;
    m[1] = t * x * y + s * z;
    m[2] = t * x * z - s * y;
    m[4] = t * x * y - s * z;
    m[5] = c + t * y * y;
    m[6] = t * y * z + s * x;
    m[8] = t * x * z + s * y;
    m[9] = t * y * z - s * x;
    m[10] = c + t * z * z;
}

void Matrix::Rotate(const QEVector3& axis, f32 angle) { Rotate3x3(axis, angle); }

void Matrix::Rotate3x3(const QEVector3& axis, f32 angle) {
    // The fourth column and translation row of r are never set; Multiply3x3 lets neither reach the
    // result.
    Matrix r;
    r.SetRotateAroundAxis(axis, angle);
    Multiply3x3(this, &r);
}

void Matrix::SetLookAt(const QEVector3& eye, const QEVector3& target) {
    QEVector3 e = eye;
    QEVector3 z = target - e;
    QEVector3 x;
    if (z.x == 0.0f && z.y == 0.0f && z.z == 0.0f) {
        // Eye and target coincide: a zero x avoids normalising a zero vector and makes y zero as
        // well. The translation is still set.
        x = z;
    } else {
        z = ::Normalise(z);
        // up x Z with up = +Y.
        x = ::Normalise(QEVector(z.z, 0.0f, -z.x));
    }
    // Z x X, usual sense; both are unit or zero, so it is not normalised.
    QEVector3 y = QEVector(z.y * x.z - z.z * x.y, z.z * x.x - z.x * x.z, z.x * x.y - z.y * x.x);
    // The rows are written after both arguments have been read, so either may be a row of this
    // matrix. A target straight along +Z gives x = (1, 0, 0) and y = (0, 1, 0), the identity axes.
    SetXAxis(x);
    SetYAxis(y);
    SetZAxis(z);
    SetTranslation(e);
}

// The operations below copy their input whole before writing `this`, so that
// it may be the input; they then write each element once (no partial
// overwrite of a freshly stored row, which stalls the following loads).

void Matrix::Transpose(const Matrix* src) {
    f32 s[16];
    std::memcpy(s, src->m, sizeof(s));
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 4; j++) {
            m[4 * i + j] = s[4 * j + i];
        }
    }
}

void Matrix::Transpose3x3(const Matrix* src) {
    f32 s[16];
    std::memcpy(s, src->m, sizeof(s));
    for (int i = 0; i < 3; i++) {
        m[4 * i] = s[i];
        m[4 * i + 1] = s[4 + i];
        m[4 * i + 2] = s[8 + i];
        m[4 * i + 3] = 0.0f;
    }
    for (int j = 12; j < 16; j++) {
        m[j] = s[j];
    }
}

void Matrix::InverseSimple(const Matrix* src) {
    f32 s[16];
    std::memcpy(s, src->m, sizeof(s));
    // The transpose is the inverse just for unit, perpendicular axes. With axes scaled by 2, src
    // times this result would have 4 on the diagonal instead of 1; Inverse handles scale.
    for (int i = 0; i < 3; i++) {
        m[4 * i] = s[i];
        m[4 * i + 1] = s[4 + i];
        m[4 * i + 2] = s[8 + i];
        m[4 * i + 3] = 0.0f;
    }
    // The translation carried back by each axis, over all four components.
    m[12] = -(s[12] * s[0] + s[13] * s[1] + s[14] * s[2] + s[15] * s[3]);
    m[13] = -(s[12] * s[4] + s[13] * s[5] + s[14] * s[6] + s[15] * s[7]);
    m[14] = -(s[12] * s[8] + s[13] * s[9] + s[14] * s[10] + s[15] * s[11]);
    m[15] = 1.0f;
}

void Matrix::Inverse(const Matrix* src) {
    f32 s[16];
    std::memcpy(s, src->m, sizeof(s));
    // Adjugate (transposed cofactors) of the 3x3 part.
    f32 c[12] = {
        s[5] * s[10] - s[9] * s[6], s[9] * s[2] - s[1] * s[10], s[1] * s[6] - s[5] * s[2], 0.0f,
        s[8] * s[6] - s[4] * s[10], s[0] * s[10] - s[8] * s[2], s[4] * s[2] - s[0] * s[6], 0.0f,
        s[4] * s[9] - s[8] * s[5],  s[8] * s[1] - s[0] * s[9],  s[0] * s[5] - s[4] * s[1], 0.0f,
    };
    // Row 0 times the first adjugate column. For a uniform scale of 2, c[0] = 4 and det = 8, so
    // the scaled element is 4 / 8 = 0.5.
    f32 det = s[0] * c[0] + s[1] * c[4] + s[2] * c[8];
    // A singular part keeps its unscaled adjugate.
    if (det != 0.0f) {
        f32 inv = 1.0f / det;
        for (int i = 0; i < 3; i++) {
            c[4 * i] *= inv;
            c[4 * i + 1] *= inv;
            c[4 * i + 2] *= inv;
        }
    }
    for (int i = 0; i < 12; i++) {
        m[i] = c[i];
    }
    // The new translation is minus the old one taken through the inverted 3x3 part, so this must
    // follow the scaling of c. The fourth column of src is not read.
    m[12] = -(s[12] * c[0] + s[13] * c[4] + s[14] * c[8]);
    m[13] = -(s[12] * c[1] + s[13] * c[5] + s[14] * c[9]);
    m[14] = -(s[12] * c[2] + s[13] * c[6] + s[14] * c[10]);
    m[15] = 1.0f;
}

// Each output row is formed in four lanes; its fourth lane is then replaced
// bitwise (no branch, no partial store), giving the affine column exactly.
void Matrix::Multiply(const Matrix* a, const Matrix* b) {
    static constexpr u32 kKeepXYZ[4] = {~0u, ~0u, ~0u, 0u};
    static constexpr u32 kWBits[4][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0x3F800000u}};
    // Read everything first, so `this` may be a or b. The fourth lane of b's
    // rows is carried along and discarded, never used.
    f32 pa[16], pb[16];
    std::memcpy(pa, a->m, sizeof(pa));
    std::memcpy(pb, b->m, sizeof(pb));
    f32 rows[4][4];
    for (int i = 0; i < 4; i++) {
        f32 a0 = pa[4 * i], a1 = pa[4 * i + 1], a2 = pa[4 * i + 2];
        for (int j = 0; j < 4; j++) {
            rows[i][j] = a0 * pb[j] + a1 * pb[4 + j] + a2 * pb[8 + j];
        }
    }
    // Rows 0 to 2 of a pass through b as directions, row 3 as a point, so b's translation is added
    // to it alone. If a translates by (1, 0, 0) and b scales by 2 and translates by (0, 0, 5), row
    // 3 becomes (2, 0, 5).
    for (int j = 0; j < 4; j++) {
        rows[3][j] += pb[12 + j];
    }
    for (int i = 0; i < 4; i++) {
        u32 bits[4];
        std::memcpy(bits, rows[i], sizeof(bits));
        for (int j = 0; j < 4; j++) {
            bits[j] = (bits[j] & kKeepXYZ[j]) | kWBits[i][j];
        }
        std::memcpy(&m[4 * i], bits, sizeof(bits));
    }
}

void Matrix::Multiply3x3(const Matrix* a, const Matrix* b) {
    static constexpr u32 kKeepXYZ[4] = {~0u, ~0u, ~0u, 0u};
    // Twelve elements, not sixteen: SetRotationPYR and Rotate3x3 pass matrices whose translation
    // row may be undefined.
    f32 pa[12], pb[12];
    std::memcpy(pa, a->m, sizeof(pa));
    std::memcpy(pb, b->m, sizeof(pb));
    f32 rows[3][4];
    for (int i = 0; i < 3; i++) {
        f32 a0 = pa[4 * i], a1 = pa[4 * i + 1], a2 = pa[4 * i + 2];
        for (int j = 0; j < 4; j++) {
            rows[i][j] = a0 * pb[j] + a1 * pb[4 + j] + a2 * pb[8 + j];
        }
    }
    for (int i = 0; i < 3; i++) {
        u32 bits[4];
        std::memcpy(bits, rows[i], sizeof(bits));
        for (int j = 0; j < 4; j++) {
            bits[j] &= kKeepXYZ[j];
        }
        std::memcpy(&m[4 * i], bits, sizeof(bits));
    }
}

void Matrix::Multiply4x4(const Matrix* a, const Matrix* b) {
    const f32* pa = a->m;
    const f32* pb = b->m;
    f32 r[16];
    for (int i = 0; i < 4; i++) {
        f32 a0 = pa[4 * i], a1 = pa[4 * i + 1], a2 = pa[4 * i + 2], a3 = pa[4 * i + 3];
        for (int j = 0; j < 4; j++) {
            r[4 * i + j] = a0 * pb[j] + a1 * pb[4 + j] + a2 * pb[8 + j] + a3 * pb[12 + j];
        }
    }
    // The inputs are read in place, so the result is built in r and stored last; the Rotate
    // functions are called with src equal to this.
    std::memcpy(m, r, sizeof(r));
}

void Matrix::Scale3x3(const Matrix* src, f32 s) {
    f32 r[16];
    std::memcpy(r, src->m, sizeof(r));
    // Scaling the rows scales along src's own axes, before its rotation, and leaves the position
    // where it was.
    for (int i = 0; i < 3; i++) {
        m[4 * i] = r[4 * i] * s;
        m[4 * i + 1] = r[4 * i + 1] * s;
        m[4 * i + 2] = r[4 * i + 2] * s;
        m[4 * i + 3] = r[4 * i + 3];
    }
    for (int j = 12; j < 16; j++) {
        m[j] = r[j];
    }
}

void Matrix::Scale3x3(const Matrix* src, const QEVector3& v) {
    // v may be a row of this matrix, so it is read before the first store.
    f32 scale[3] = {v.x, v.y, v.z};
    f32 r[16];
    std::memcpy(r, src->m, sizeof(r));
    for (int i = 0; i < 3; i++) {
        m[4 * i] = r[4 * i] * scale[i];
        m[4 * i + 1] = r[4 * i + 1] * scale[i];
        m[4 * i + 2] = r[4 * i + 2] * scale[i];
        m[4 * i + 3] = r[4 * i + 3];
    }
    for (int j = 12; j < 16; j++) {
        m[j] = r[j];
    }
}

void Matrix::Scale4x3(const Matrix* src, f32 s) {
    f32 r[16];
    std::memcpy(r, src->m, sizeof(r));
    // Row 3 is included, so this scales about the parent origin after src: a translation of (3, 0,
    // 0) with s = 2 becomes (6, 0, 0).
    for (int i = 0; i < 4; i++) {
        m[4 * i] = r[4 * i] * s;
        m[4 * i + 1] = r[4 * i + 1] * s;
        m[4 * i + 2] = r[4 * i + 2] * s;
        m[4 * i + 3] = i == 3 ? 1.0f : 0.0f;
    }
}

void Matrix::Translate(const Matrix* src, const QEVector3& v) {
    f32 t[3] = {v.x, v.y, v.z};
    f32 r[16];
    std::memcpy(r, src->m, sizeof(r));
    for (int j = 0; j < 12; j++) {
        m[j] = r[j];
    }
    // v is added in the parent space and is not turned by src's axes.
    m[12] = r[12] + t[0];
    m[13] = r[13] + t[1];
    m[14] = r[14] + t[2];
    m[15] = r[15];
}

void Matrix::RotatePitch(const Matrix* src, f32 a) {
    Matrix r = PureRotation();
    r.SetRotationPitch(a);
    // The translation row of src is turned too, unlike in Rotate3x3: a position of (0, 1, 0)
    // pitched by a quarter turn moves to (0, 0, -1). The fourth column of src passes through
    // unchanged.
    Multiply4x4(src, &r);
}

void Matrix::RotateYaw(const Matrix* src, f32 a) {
    Matrix r = PureRotation();
    r.SetRotationYaw(a);
    Multiply4x4(src, &r);
}

void Matrix::RotateRoll(const Matrix* src, f32 a) {
    Matrix r = PureRotation();
    r.SetRotationRoll(a);
    Multiply4x4(src, &r);
}

void Matrix::RotatePYR(const Matrix* src, const QEVector3& v) {
    Matrix r = PureRotation();
    // v is used up while building r, before this matrix is written, so it may point into it.
    r.SetRotationPYR(v);
    Multiply4x4(src, &r);
}

void Matrix::RotateQ(const Matrix* src, const QuatRotation* q) {
    Matrix r = PureRotation();
    r.SetRotationQ(q);
    Multiply4x4(src, &r);
}
