// Sets up and drives the cloth simulation of a model's cloth objects:
// gravity, friction, iterations and a wind force each frame. Characters
// with cloth own one. Main thread only.
#pragma once

#include "engine/core/math/QEVector.h"

class Model;
class QECloth;

// The cloth settings of a cloth prop type. Wind needs no set-up on this
// platform.
class ClothObjectDescriptor {
public:
    void InitWind() {}
    void UpdateWind() {}
};

class ClothObject {
public:
    // One entry per cloth object of the model (the array from the current
    // heap, or the general allocator; none for a model without cloth), each
    // given two forces, 3 iterations, gravity 1000 down and friction 1. The
    // bool is not read.
    void Init(Model* model, ClothObjectDescriptor* descriptor, bool unused);
    void Deinit();
    // The cloths restart from the model's pose.
    void Reset();
    // Force 1 of every cloth = the wind at the model x 2 x wind scale.
    void Update();
    void SetFriction(float f);
    void SetIterations(int n);
    // Force 0 of every cloth = (0, -g, 0).
    void SetGravity(float g);

    QECloth** ppCloths = nullptr;
    Model* pModel = nullptr;
    ClothObjectDescriptor* pDescriptor = nullptr;
    float windScale = 1.0f;
    int count = 0;
};
