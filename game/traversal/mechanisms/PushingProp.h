// A ram: a block (a named sub-object, or the whole model) that slides out
// along the prop's forward axis, slides back, waits and repeats for ever.
// While it slides out it shoves the hero away from its front face; it
// carries riders like a platform. Row "CLS_PushingProp". Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "game/actors/PlatformObject.h"
#include "game/flow/services/Tools.h"
#include "game/props/base/GameProp.h"

class PushingPropDescriptor : public GamePropDescriptor {
public:
    enum { NAME_LENGTH = 32 };
    // Tilting off, chronorangable.
    void Init() override;
    // The gameplay keys, then "SubObject", "CollisionObject", "maxTilt",
    // "sndRetract".
    bool LoadLine(QEIniLine* line) override;
    // Radius 200, dead zone 20, the collision handles; the two names
    // looked up in the model (-1 when absent).
    void LoadDone() override;

    char SubObject[NAME_LENGTH];
    char CollisionObject[NAME_LENGTH];
    s32 subObjectIndex;
    s32 collisionObjectIndex;
    s32 sndRetract; // 0: none
    PlatformObjectDesc platformDesc;
};

class PushingProp : public GameProp {
public:
    enum { STATE_EXTENDING = 0, STATE_PAUSED, STATE_RETRACTING };
    enum { SOUND_BUMP = 6 };
    static constexpr f32 kBackStop = 130.0f;       // the stroke runs from -130 to MaxDistance - 130
    static constexpr f32 kFrontCone = -0.85f;      // z . d below this: the hero is in front
    static constexpr f32 kPushRise = 0.2f;
    static constexpr f32 kPushSpeedFactor = 1.5f;
    static constexpr f32 kBumpSoundGap = 1.0f;

    void Init() override;
    // The gameplay keys, then "MaxDistance", "Speed", "PauseTime".
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
    void Message(QEMessage* message) override;
    void PropUpdate() override;

    PushingPropDescriptor* GetDescriptor() const { return (PushingPropDescriptor*)pDescriptor; }
    // The matrix that moves: the sub-object's world matrix, or, for a ram
    // that moves its whole model, the model's own.
    Matrix* MovingMatrix() { return GetDescriptor()->subObjectIndex >= 0 ? &carriedMatrix : pLocalToWorld; }

    Matrix subObjectMatrix;
    Matrix carriedMatrix;
    PlatformObject platform;
    QEVector3 startPos;
    u8 bBumped;
    f32 offset;
    f32 MaxDistance;
    f32 Speed;
    f32 PauseTime;
    f32 resumeTime;
    s32 state;
    Tools_Timer bumpSoundTimer;

private:
    void Place();
    void Bump();
};
