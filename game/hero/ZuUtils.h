// The hero's small tools: the smoothing and clamping templates its physics
// uses (the rotation objects NodeHelper and ZuRotation are declared with the
// hero and built in ZuUtils.cpp).
#pragma once


// A ZuRotation rate that takes its targets at once.
enum { ZU_ROTATION_AT_ONCE = 900 };

// max(min(x, hi), lo).
template <class T> T Clamp(const T& lo, const T& x, const T& hi) {
    const T m = x < hi ? x : hi;
    return m > lo ? m : lo;
}

// The smaller; the first on a tie.
template <class T> T Min(const T& a, const T& b) { return b < a ? b : a; }

// One step of a damped spring toward target: stiffness and damping are
// capped at 2 / dt^2 and 2 / dt (so that one step cannot overshoot
// without bound); *vel is advanced and written back.
template <class T>
T Tools_DampedSpring(const T& x, const T& target, T* vel, float stiffness, float damping, float dt) {
    const float kMax = 2.0f / (dt * dt);
    const float cMax = 2.0f / dt;
    const float k = stiffness < kMax ? stiffness : kMax;
    const float c = damping < cMax ? damping : cMax;
    const T acc = (target - x) * k - *vel * c;
    *vel = *vel + acc * dt;
    return x + *vel * dt - acc * (0.5f * dt * dt);
}
