// The meadow's shaken bush: the crown of a tree that sheds a leaf every
// quarter of a second while the hero brushes past within its radius, each
// from a random point of the crown, by asking the level's leaves
// ("LeafEffect") to spawn there ("Spawn", 255). The leaves fall to the
// ground below and fade as they reach it.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QEProp.h"

class DemoLeafBush : public QEProp {
public:
    static constexpr f32 SHED_INTERVAL = 0.25f;
    static constexpr f32 CROWN_RADIUS = 120.0f;

    void Init() override;
    // The prop's keys and "shakeRadius" (250).
    bool LoadLine(QEIniLine* line) override;
    // The crown stands at the placement.
    void LoadDone() override;
    // Finds the leaves by name.
    void Resolve() override;
    void Update() override;

    alignas(16) Matrix placement;
    QEProp* pLeaves = nullptr;
    f32 shakeRadius = 250.0f;
    f32 untilNext = 0.0f;
    int seed = 0;
};

QEProp* DemoLeafBush_Create(QEPropDescriptor* descriptor);
