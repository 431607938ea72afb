// The framework's angle, direction and frame helpers, used by most game code
// for headings, turning and small frame constructions. Angles are radians;
// a normalised angle lies in [0, 2pi). Matrices follow the engine's rules
// (QEMatrix.h): axes as rows, forward is the negated Z row, yaw 0 looks
// along -Z and a positive pitch looks down. No state beyond one constant.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"

// a wrapped into [0, 2pi) for finite a (a NaN passes through, an infinity
// gives NaN).
float PXMath_NormaliseAngle(float a);
// The signed shortest turn from `from` to `to`, in [-pi, pi].
float PXMath_GetSmallestAngle(float from, float to);
// a moved by fraction of the shortest turn toward target, normalised.
float PXMath_SmoothToAngle(float a, float target, float fraction);
// Two half-steps of min(0.5 * rate * dt, 1) of the remaining turn each.
float PXMath_SmoothToAngle(float a, float target, float rate, float dt);
// Two half-steps toward target of the fraction k = min(0.5 * rate * dt, 1)
// of the remaining difference each: a = current + k (target - current),
// then a + k (target - a). For floats and vectors alike.
template <class T>
T PXMath_Smooth(const T& current, const T& target, float rate, float dt) {
    float k = 0.5f * rate * dt;
    k = k < 1.0f ? k : 1.0f;
    T a = current + (target - current) * k;
    return a + (target - a) * k;
}
// One explicit step of a critically damped spring: the new velocity
// velocity + dt ((goal - x) omega^2 - 2 omega velocity). The caller moves x
// by the returned velocity times dt.
float PXMath_CriticalDamp(float x, float goal, float velocity, float omega, float dt);
// value decayed as the matching two half-steps toward 0 would: value (1 - k)^2
// with k = min(rate * dt / 2, 1).
float PXMath_Dampen(float value, float rate, float dt);
// a turned toward target by at most speed * dt; lands exactly on target
// (normalised) when the turn is that short.
float PXMath_TurnToAngle(float a, float target, float speed, float dt);
float PXMath_TurnToAngle(float a, float target, float speed);
// Each of x, y and z normalised as an angle; r is not changed.
QEVector3 PXMath_NormaliseRotationVector(QEVector3& r);
// 1 - 4 (t - 0.5)^2: 0 at t = 0 and 1, 1 at t = 0.5.
float PXMath_GetPointOnCurve(float t);

// The forward axis (negated Z row) of m.
QEVector3 PXMath_GetDirection(Matrix* m);
// The forward axis of a yaw rotation: (sin yaw, 0, -cos yaw), table sines.
QEVector3 PXMath_GetDirection(float yaw);
// The forward axis of the pitch rotation followed by the yaw rotation:
// (sin yaw cos pitch, -sin pitch, -cos yaw cos pitch).
QEVector3 PXMath_GetDirection(float yaw, float pitch);
// atan2(v.x, -v.z); 0 when v.x and v.z are both exactly 0.
float PXMath_GetYaw(const QEVector3& v);
float PXMath_GetYaw(Matrix* m);
// acos(v.y / |v|) - pi/2: up gives -pi/2, down +pi/2; 0 when v.y is exactly
// 0 or v is zero.
float PXMath_GetPitch(const QEVector3& v);

// A rotation whose forward axis is fwd and whose Y axis is as close to up
// (default +Y when null) as it can be; the translation row is kept. False,
// with m untouched, when fwd is zero or parallel to up.
bool PXMath_BuildMatrixFromFwd(Matrix* m, const QEVector3& fwd, QEVector3* up);
// A rotation whose Y axis is exactly unit(up) and whose forward axis is as
// close to fwd as it can be; the translation row is kept. False, with m
// untouched, when up is zero or parallel to fwd.
bool PXMath_BuildMatrixFromUp(Matrix* m, const QEVector3& up, const QEVector3& fwd);
// v turned by the yaw rotation (no translation).
QEVector3 PXMath_RotateVectorByYaw(const QEVector3& v, float yaw);
// The direction v in m's local axes (through the general inverse of m;
// translation ignored).
QEVector3 PXMath_LocaliseVector(Matrix* m, const QEVector3& v);
// The same in the frame that PXMath_BuildMatrixFromFwd makes of fwd and up
// (the identity when it cannot make one).
QEVector3 PXMath_LocaliseVector(const QEVector3& fwd, QEVector3* up, const QEVector3& v);
// Spherical interpolation between unit vectors a (t = 0) and b (t = 1).
// Equal or opposite vectors (no plane to turn in) give b.
QEVector3 PXMath_Slerp(const QEVector3& a, const QEVector3& b, float t);
// 2 (v.n) n - v: v mirrored about the line along n (n is not normalised).
QEVector3 PXMath_GetReflectedVector(QEVector3& v, QEVector3& n);
