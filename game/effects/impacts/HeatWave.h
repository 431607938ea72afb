// A heat haze: the engine's screen distortion over an upright square that
// faces the camera, drawn in the very last layer. It fades in on
// "FunctionOn" and out on "FunctionOff", hides itself when it would lie
// between the camera and the hero or the camera comes close, and an owner
// may drive its strength every frame through SetAlpha.
//
// Main thread only.
#pragma once

#include "engine/render/model/BoundingVolume.h"
#include "engine/render/effects/QEHeatwave.h"
#include "framework/PXProp.h"

class HeatWaveDescriptor : public PXPropDescriptor {
public:
    void Init() override;
    // The framework keys, then "radius", "frequency", "amplitude", "length".
    bool LoadLine(QEIniLine* line) override;
    // The square's box in the prop's frame becomes the culling box.
    void LoadDone() override;

    f32 radius;
    f32 frequency;
    f32 amplitude;
    f32 length;
    BoundingVolume box;
};

class HeatWave : public PXProp {
public:
    enum FadeState { FADE_STEADY, FADE_IN, FADE_OUT };

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;
    // A position on the ground puts the square's lower edge there.
    void SetPos(QEVector3 position) override;

    void SetAlpha(float a);
    // Not between the hero's camera and the hero, nor round the camera.
    bool IsSafe();

    HeatWaveDescriptor* GetDescriptor() const { return (HeatWaveDescriptor*)pDescriptor; }

    s32 fadeState;
    f32 alpha;
    f32 visibility;
    QEHeatwave heatwave;
    Matrix matrix;
    QEVector3 boxMin; // the world box, placed at Reset
    QEVector3 boxSize;
};
