// Two pooled effect props drawn with a model instead of particles: the
// animated water splash wherever something meets water, and a wooden model
// bursting into flying fragments. A chunk section with "pool" N makes N
// disabled instances; the descriptor's Spawn takes the first free one and
// the instance goes back to its pool by itself when it has played.
//
// Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"

class PXShatter;

class WaterSplashDescriptor : public QEPropDescriptor {
public:
    // False when every instance is playing (nothing is shown).
    bool Spawn(const QEVector3& pos, float scale, float speed);
};

class WaterSplash : public QEProp {
public:
    enum { LAST_FRAME = 40 };
    static constexpr f32 FIRST_FRAME = 2.0f;

    // Its own "P0122_splash" with that model's animation.
    void Init() override;
    void Update() override;
    void Draw() override;
    // Plays from frame 2 to 40 at 60 x speed frames a second, at pos and
    // scale. Speed 0 never ends on its own.
    void Spawn(const QEVector3& pos, float scale, float speed);

    Matrix matrix;
    f32 frame;
    f32 rate;
};

class WoodChunksDescriptor : public QEPropDescriptor {
public:
    bool Spawn(const QEVector3& pos);
};

class WoodChunks : public QEProp {
public:
    // Its own instance of the descriptor's model, shattered by a record of
    // its "f_" fragments.
    void Init() override;
    void Deinit() override;
    void Update() override;
    void Spawn(const QEVector3& pos);

    PXShatter* pShatter;
};

// The bounding volume of the model as the descriptor's culling volume.
void Effects_TakeModelVolume(QEPropDescriptor* descriptor, Model* model);
