// The crab boss's ink jet: a framework prop with a model of its own that
// the crab drives. Trigger starts a jet at the mouth, UpdateOrientation
// keeps it there every frame of the attack and FadeAndDie ends it. The jet
// grows to full size in half a second, hurts the hero it touches while at
// full size and darkens away in a quarter of a second. It is drawn as a
// trail of its last four placements, each widening a little every frame,
// so that a swinging head sweeps a widening, fading cone.
//
// Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"
#include "framework/PXProp.h"

class Material;

class HermitCrabAttack : public PXProp {
public:
    enum State { STATE_GROWING = 0, STATE_ACTIVE = 1, STATE_FADING = 2, STATE_OFF = 3 };
    enum { SEGMENTS = 4 };
    static constexpr float GROW_TIME = 0.5f;
    static constexpr float FADE_TIME = 0.25f;
    static constexpr float WIDEN = 1.06f;       // X and Y of every placement, per update
    static constexpr float REACH = 100.0f;      // the hit capsule runs 100 Z axes along the jet
    static constexpr float KNOCK_BACK = 220.0f;

    // Off, with the material "fx_hermitattack1" held until Deinit.
    void Init() override;
    // Marks the model near the camera once (MODEL_FLAG_NEAR).
    void LoadDone() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;

    // A jet from origin along direction (its placement's -Z), restarting
    // from any state; all four placements are this one, unscaled.
    void Trigger(const QEVector3& origin, const QEVector3& direction);
    // The jet kept on the mouth: a new newest placement, scaled up to full
    // size while growing or active, the trail moved on by one.
    void UpdateOrientation(const QEVector3& origin, const QEVector3& direction);
    void FadeAndDie();
    // Growing or active: the full-size factor (0 at the start, 1 once grown).
    float GrowFraction() const;

    Matrix segments[SEGMENTS]; // newest first
    s32 state;
    f32 timer;
    QEVector3 direction;
    QEVector3 origin;
    Material* material;

private:
    Matrix Placement(const QEVector3& at, const QEVector3& dir) const;
    void HitTest();
};

QEProp* HermitCrabAttack_Create(QEPropDescriptor* descriptor);
