// 4x4 float matrices for row vectors.
//
// Sixteen elements, row-major (element 4r + c is row r, column c). Rows 0 to
// 2 are the X, Y and Z axes, row 3 the translation: a point goes to p' = p . M,
// so p'.x = p.x*m[0] + p.y*m[4] + p.z*m[8] + m[12]. A . B means first A, then
// B. Affine matrices keep the fourth column (m[3], m[7], m[11], m[15]) at
// (0, 0, 0, 1).
//
// The elementary rotations store the usual right-handed column-vector matrix
// in row-major order, so on row vectors they turn the axes the other way: a
// positive yaw turns +X toward +Z and +Z toward -X; a positive pitch turns +Y
// toward -Z and +Z toward +Y; a positive roll turns +X toward -Y and +Y toward
// +X. SetRotateAroundAxis is the exception (see there). Sines and cosines come
// from the table (QETrig.h).
//
// No constructor: a new Matrix is undefined until SetIdentity or a full
// setter. Every operation that reads a matrix argument reads all of it before
// writing, so `this` may be passed as any argument.
#pragma once

#include "engine/core/math/QEQuat.h"
#include "engine/core/math/QEVector.h"
#include "platform/types.h"

struct Matrix {
    f32 m[16];

    static const Matrix identity;

    // Row views. Storing a QEVector3 through them copies four words, so it
    // also writes the row's fourth element; the Set* functions write it
    // explicitly.
    QEVector3* XAxis3() { return reinterpret_cast<QEVector3*>(&m[0]); }
    QEVector3* YAxis3() { return reinterpret_cast<QEVector3*>(&m[4]); }
    QEVector3* ZAxis3() { return reinterpret_cast<QEVector3*>(&m[8]); }
    QEVector3* Translation3() { return reinterpret_cast<QEVector3*>(&m[12]); }
    const QEVector3* XAxis3() const { return reinterpret_cast<const QEVector3*>(&m[0]); }
    const QEVector3* YAxis3() const { return reinterpret_cast<const QEVector3*>(&m[4]); }
    const QEVector3* ZAxis3() const { return reinterpret_cast<const QEVector3*>(&m[8]); }
    const QEVector3* Translation3() const { return reinterpret_cast<const QEVector3*>(&m[12]); }
    QEVector4* XAxis4() { return reinterpret_cast<QEVector4*>(&m[0]); }
    QEVector4* YAxis4() { return reinterpret_cast<QEVector4*>(&m[4]); }
    QEVector4* ZAxis4() { return reinterpret_cast<QEVector4*>(&m[8]); }
    const QEVector4* XAxis4() const { return reinterpret_cast<const QEVector4*>(&m[0]); }
    const QEVector4* YAxis4() const { return reinterpret_cast<const QEVector4*>(&m[4]); }
    const QEVector4* ZAxis4() const { return reinterpret_cast<const QEVector4*>(&m[8]); }

    // Row xyz = v, row w = 0.
    void SetXAxis(const QEVector3& v) { SetRow(0, v, 0.0f); }
    void SetYAxis(const QEVector3& v) { SetRow(4, v, 0.0f); }
    void SetZAxis(const QEVector3& v) { SetRow(8, v, 0.0f); }
    // m[12..14] = v, m[15] = 1.
    void SetTranslation(const QEVector3& v) { SetRow(12, v, 1.0f); }

    void ClearWColumn() {
        m[3] = m[7] = m[11] = 0.0f;
        m[15] = 1.0f;
    }
    void SetIdentity() {
        for (int i = 0; i < 16; i++) {
            m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
        }
    }
    // Rows 0 to 2 become identity rows (w 0); the translation row is kept.
    void SetRotationToNone() {
        for (int i = 0; i < 12; i++) {
            m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
        }
    }
    // m[0..11] of src.
    void CopyRotation(const Matrix* src) {
        for (int i = 0; i < 12; i++) {
            m[i] = src->m[i];
        }
    }
    // m[12..15] of src.
    void CopyTranslation(const Matrix* src) {
        for (int i = 12; i < 16; i++) {
            m[i] = src->m[i];
        }
    }

    // Rotation setters: the 3x3 part becomes the rotation, m[3], m[7] and
    // m[11] become 0, the translation row (m[12..15]) is left as it was.
    void SetRotationPitch(f32 a); // about X: rows (1,0,0) (0,c,-s) (0,s,c)
    void SetRotationYaw(f32 a);   // about Y: rows (c,0,s) (0,1,0) (-s,0,c)
    void SetRotationRoll(f32 a);  // about Z: rows (c,-s,0) (s,c,0) (0,0,1)
    // Pitch(v.x) . Yaw(v.y) . Roll(v.z): a point is pitched, then yawed, then
    // rolled, each about the parent axes.
    void SetRotationPYR(const QEVector3& v);
    // From a unit quaternion.
    void SetRotationQ(const QuatRotation* q);

    // (pitch, yaw, roll) that SetRotationPYR turns back into this rotation.
    // With yaw at +-pi/2 (m[0] and m[1] both below 0.001 in magnitude) the
    // roll is 0 and folded into the pitch.
    QEVector3 GetRotationPYR() const;
    // (pitch, yaw, roll) for the composition Roll . Pitch . Yaw.
    QEVector3 GetRotationRPY() const;
    QuatRotation GetRotationQ() const;
    void CalculateQuaternion(f32& x, f32& y, f32& z, f32& w) const;

    // The 3x3 part becomes the rotation about a unit axis by +angle in the
    // usual right-handed sense on row vectors: about (1, 0, 0) by a it equals
    // SetRotationPitch(-a). Only the nine 3x3 elements are written.
    void SetRotateAroundAxis(const QEVector3& axis, f32 angle);
    // 3x3 part = 3x3 part . axis rotation; m[3], m[7], m[11] = 0; the
    // translation row is kept.
    void Rotate(const QEVector3& axis, f32 angle);
    void Rotate3x3(const QEVector3& axis, f32 angle);

    // The whole matrix: Z toward target, X = up x Z, Y = Z x X (usual cross
    // products, up = +Y), translation eye. Looking straight up or down, or at
    // the eye itself, gives zero axes.
    void SetLookAt(const QEVector3& eye, const QEVector3& target);

    // Full 4x4 transpose.
    void Transpose(const Matrix* src);
    // 3x3 part transposed; m[3], m[7], m[11] = 0; row 3 copied from src.
    void Transpose3x3(const Matrix* src);
    // Inverse of a rigid matrix (orthonormal axes).
    void InverseSimple(const Matrix* src);
    // General inverse of an affine matrix. A singular 3x3 part (determinant
    // exactly 0) leaves its unscaled adjugate; that is not reported.
    void Inverse(const Matrix* src);

    // Affine product a . b: the fourth column of neither input is read, and
    // this one's becomes (0, 0, 0, 1).
    void Multiply(const Matrix* a, const Matrix* b);
    // 3x3 part = a3x3 . b3x3; m[3], m[7], m[11] = 0; the translation row of
    // this is kept.
    void Multiply3x3(const Matrix* a, const Matrix* b);
    // All sixteen elements of a . b.
    void Multiply4x4(const Matrix* a, const Matrix* b);

    // Rows 0 to 2 (x, y, z) of src times s; fourth column and row 3 copied.
    void Scale3x3(const Matrix* src, f32 s);
    // Row 0 times v.x, row 1 times v.y, row 2 times v.z (x, y, z only); the
    // rest copied.
    void Scale3x3(const Matrix* src, const QEVector3& v);
    // Rows 0 to 3 (x, y, z) of src times s, the translation too; fourth
    // column (0, 0, 0, 1).
    void Scale4x3(const Matrix* src, f32 s);
    // this = src with v added to its translation.
    void Translate(const Matrix* src, const QEVector3& v);

    // this = src . R, R being the matching setter's rotation with the
    // translation row (0, 0, 0, 1): the rotation is applied after src, about
    // the parent axes. Uses Multiply4x4.
    void RotatePitch(const Matrix* src, f32 a);
    void RotateYaw(const Matrix* src, f32 a);
    void RotateRoll(const Matrix* src, f32 a);
    void RotatePYR(const Matrix* src, const QEVector3& v);
    void RotateQ(const Matrix* src, const QuatRotation* q);

private:
    void SetRow(int first, const QEVector3& v, f32 w) {
        m[first] = v.x;
        m[first + 1] = v.y;
        m[first + 2] = v.z;
        m[first + 3] = w;
    }
};

// v . M as a point, translation included.
inline QEVector3 ApplyMatrix(const QEVector3& v, const Matrix* mat) {
    const f32* m = mat->m;
    return {v.x * m[0] + v.y * m[4] + v.z * m[8] + m[12], v.x * m[1] + v.y * m[5] + v.z * m[9] + m[13],
            v.x * m[2] + v.y * m[6] + v.z * m[10] + m[14], 0.0f};
}

// v . M as a direction: the 3x3 part only.
inline QEVector3 ApplyRotMatrix(const QEVector3& v, const Matrix* mat) {
    const f32* m = mat->m;
    return {v.x * m[0] + v.y * m[4] + v.z * m[8], v.x * m[1] + v.y * m[5] + v.z * m[9],
            v.x * m[2] + v.y * m[6] + v.z * m[10], 0.0f};
}
