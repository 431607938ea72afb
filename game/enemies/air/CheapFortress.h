// The cheap fortress: the stationary relative of the flying fortress. It
// hovers where it was placed, bobbing and shaking, with level-placed laser
// props hanging from it (their beams start 600 below it). Six projectile
// hits and it sends its "OnDeath" events, falls, explodes on the ground,
// drops five opals and switches its lasers off.
//
// Main thread only.
#pragma once

#include "game/flow/messages/EventMessage.h"
#include "game/props/base/GameProp.h"

class CheapFortressDescriptor : public GamePropDescriptor {
public:
    // The hit points of the type: always six.
    void Init() override;

    s32 hitPoints;
};

class CheapFortress : public GameProp {
public:
    enum { SND_HIT = 1506, SND_BANG = 49, SND_CRASH = 1505, OPALS = 5, LASER_KEY_LENGTH = 24 };
    static constexpr f32 kLaserDrop = 600.0f;
    static constexpr f32 kGravity = 980.0f;
    static constexpr f32 kGroundProbe = 5000.0f;

    void Init() override;
    // The GameProp keys, "OnDeath", "NumLasers" and, after it, "LaserProp01"
    // up to its count.
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Message(QEMessage* message) override;
    void Shake();
    CheapFortressDescriptor* GetDescriptor() const { return (CheapFortressDescriptor*)pDescriptor; }
    // The laser of an id, or null when it names none (or another kind).
    QEProp* Laser(int index) const;

    QEVector3 homePosition;
    QEVector3 laserAnchor;
    s32 hitPoints;
    s32 numLasers;
    s32* laserIds;
    f32 bobOffset;
    f32 bobPhase;
    f32 fallVelocity;
    f32 crashHeight;
    QEVector3 rotation;
    f32 shakePitchPhase;
    f32 shakeRollPhase;
    f32 shakeAmplitude;
    EventMessage onDeath;

private:
    void FreeLasers();
    void AnchorLasers();
    void Bang(const QEVector3& pos, QEProp* cause, float scale, int sound);
    void Land();
};
