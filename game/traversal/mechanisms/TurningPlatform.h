// A platform that steps about its vertical axis between evenly spaced
// headings: a boomerang hit, a mech punch or "FunctionOn" moves it on one
// heading (which way depends on the side struck), and it eases there with
// a rotate loop whose pitch falls as it settles. The seesaw rock builds on
// it. Row "CLS_TurningPlatform". Main thread only.
#pragma once

#include "framework/sound/PXSoundPlayer.h"
#include "game/traversal/Platform.h"

class TurningPlatformDescriptor : public PlatformDescriptor {
public:
    // Tilt smoothing 3, searched as a plain prop, no loop.
    void Init() override;
    // The platform's keys, then "sndRotateLP".
    bool LoadLine(QEIniLine* line) override;

    s32 sndRotateLP; // 0: none
};

// Whether a -> b -> c turns anticlockwise on the ground plane seen from
// above (positive vertical cross product); equal products give false.
bool _IsCounterClockWise(const QEVector3& a, const QEVector3& b, const QEVector3& c);

class TurningPlatform : public Platform {
public:
    // Heading tables are sized from data: more points than this are taken
    // as this many, so a stray number cannot ask for gigabytes.
    enum { MAX_POINTS = 4096 };
    static constexpr f32 kPunchCooldown = 0.3f;
    static constexpr f32 kTurningFraction = 0.2f; // of a step: closer counts as arrived
    static constexpr f32 kPitchNear = 0.7f;
    static constexpr f32 kPitchRange = 0.4f;

    void Init() override;
    // The platform's keys, then "NumberOfPoints", then "turnSpeedFactor".
    bool LoadLine(QEIniLine* line) override;
    // The heading table from the placed yaw (none without a point).
    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
    void Message(QEMessage* message) override;
    void UpdateRotate() override;

    void TurnClockwize();
    void TurnAntiClockwize();
    void UpdateSounds(float target, float yaw, bool bActive);
    // The loop's pitch for this distance to the target (also set on the
    // voice): 1.1 at the start of a turn, falling toward 0.7.
    float AdjustPitch(float target, float yaw);

    TurningPlatformDescriptor* GetDescriptor() const { return (TurningPlatformDescriptor*)pDescriptor; }
    float GetHeading(int i) const { return (pHeadings && i >= 0 && i < NumberOfPoints) ? pHeadings[i] : 0.0f; }

    s32 NumberOfPoints;
    s32 currentPoint;
    f32 stepAngle;
    f32 turnSpeedFactor;
    f32* pHeadings; // NumberOfPoints entries, null without a point
    PXSoundFader rotateSound;
    bool bTurning;
    bool bPitchRefSet;
    f32 pitchRef;
    f32 punchCooldown;
};
