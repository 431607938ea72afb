// The material updaters: texture animation, scrolling, rotation and colour
// pulses, run once a frame by Material::Update.
#include <cmath>

#include "engine/core/math/QETrig.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"

namespace {

const f32 kTwoPi = 6.28318530718f;
const f32 kDegToRad = 3.14159265359f / 180.0f;

// The offset goes into the translation row (m[12], m[13]) and multiplies on the right, so it acts
// after whatever uvMatrix already holds.
void Translate(Material* m, f32 u, f32 v) {
    Matrix t;
    t.SetIdentity();
    t.m[12] = u;
    t.m[13] = v;
    Matrix r;
    r.Multiply(&m->uvMatrix, &t);
    m->uvMatrix = r;
}

// UV = UV x translation(-pivot) x rotation about z x translation(pivot).
void RotateAbout(Material* m, f32 pu, f32 pv, f32 angle) {
    Translate(m, -pu, -pv);
    Matrix rot;
    rot.SetIdentity();
    rot.SetRotationRoll(angle);
    Matrix r;
    r.Multiply(&m->uvMatrix, &rot);
    m->uvMatrix = r;
    Translate(m, pu, pv);
}

} // namespace

void MaterialUpdater_Animate::Init(QEIniLine* line) {
    uStep = line->GetFloat(0);
    vStep = line->GetFloat(1);
    period = line->GetFloat(2);
}

void MaterialUpdater_Animate::Update(Material* m) {
    timer += gUpdateTimeDelta;
    // Subtracting the period instead of clearing the timer carries the remainder into the next
    // step. One call takes at most one step, however long the frame was.
    if (timer > period) {
        timer -= period;
        u += uStep;
        v += vStep;
        // With a step of 0.25, u runs 0.25, 0.5, 0.75 and then 1.0, which wraps to 0. The 0.99
        // limit also catches a sum that rounding left just short of 1. A step of -0.25 from 0
        // gives 0.75.
        u = u < 0.0f ? u + 1.0f : (u > 0.99f ? 0.0f : u);
        v = v < 0.0f ? v + 1.0f : (v > 0.99f ? 0.0f : v);
    }
    Translate(m, u, v);
}

void MaterialUpdater_Scroll::Init(QEIniLine* line) {
    uSpeed = line->GetFloat(0);
    vSpeed = line->GetFloat(1);
    uPause = line->GetFloat(2);
    vPause = line->GetFloat(3);
}

void MaterialUpdater_Scroll::Update(Material* m) {
    // While the pause runs the offset stands still, but it is still applied below.
    if (pauseTimer > 0.0f) {
        pauseTimer = pauseTimer - gUpdateTimeDelta;
        pauseTimer = pauseTimer > 0.0f ? pauseTimer : 0.0f;
    } else {
        f32 nu = u + uSpeed * gUpdateTimeDelta;
        f32 nv = v + vSpeed * gUpdateTimeDelta;
        u = fmodf(nu, 1.0f);
        v = fmodf(nv, 1.0f);
        // fmodf changes the value only when the offset has reached a whole texture either way, so
        // a difference means a wrap: nu = 1.02 gives u = 0.02 and starts the pause. If both axes
        // wrap in one frame, uPause is used.
        if (u != nu) {
            pauseTimer = uPause;
        } else if (v != nv) {
            pauseTimer = vPause;
        }
    }
    Translate(m, u, v);
}

void MaterialUpdater_SinScroll::Init(QEIniLine* line) {
    uAmplitude = line->GetFloat(0);
    vAmplitude = line->GetFloat(1);
    uFrequency = line->GetFloat(2);
    vFrequency = line->GetFloat(3);
}

void MaterialUpdater_SinScroll::Update(Material* m) {
    // Wrapping the phase on every update keeps it small, so precision does not fade as time adds
    // up.
    uPhase = NormaliseAngle(uPhase + uFrequency * kTwoPi * gUpdateTimeDelta);
    vPhase = NormaliseAngle(vPhase + vFrequency * kTwoPi * gUpdateTimeDelta);
    Translate(m, uAmplitude * _table_sinf(uPhase), vAmplitude * _table_sinf(vPhase));
}

void MaterialUpdater_Rotate::Init(QEIniLine* line) {
    pivotU = line->GetFloat(0);
    pivotV = line->GetFloat(1);
    // The line gives degrees; angle and speed are kept in radians.
    speed = line->GetFloat(2) * kDegToRad;
}

void MaterialUpdater_Rotate::Update(Material* m) {
    angle = NormaliseAngle(angle + speed * gUpdateTimeDelta);
    RotateAbout(m, pivotU, pivotV, angle);
}

void MaterialUpdater_SinRotate::Init(QEIniLine* line) {
    pivotU = line->GetFloat(0);
    pivotV = line->GetFloat(1);
    frequency = line->GetFloat(2);
    amplitude = line->GetFloat(3) * kDegToRad;
}

void MaterialUpdater_SinRotate::Update(Material* m) {
    phase = NormaliseAngle(phase + frequency * kTwoPi * gUpdateTimeDelta);
    // The angle swings between -amplitude and +amplitude around the pivot.
    RotateAbout(m, pivotU, pivotV, amplitude * _table_sinf(phase));
}

void MaterialUpdater_ColorPulse::Init(QEIniLine* line) {
    line->AsVector4(0, &colourA);
    line->AsVector4(4, &colourB);
    rate = line->GetFloat(8);
}

void MaterialUpdater_ColorPulse::Update(Material* m) {
    t = fmodf(t + rate * gUpdateTimeDelta, 1.0f);
    // The sine's -1..1 becomes a blend weight of 0..1: t = 0 gives the midpoint, t = 0.25 gives
    // colourB and t = 0.75 gives colourA.
    f32 s = (1.0f + _table_sinf(kTwoPi * t)) * 0.5f;
    m->colour[0] = colourA.x + (colourB.x - colourA.x) * s;
    m->colour[1] = colourA.y + (colourB.y - colourA.y) * s;
    m->colour[2] = colourA.z + (colourB.z - colourA.z) * s;
    m->colour[3] = colourA.w + (colourB.w - colourA.w) * s;
}
