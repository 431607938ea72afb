// Two moving traps that test the hero's attack request against their own
// shape every frame: the flaming propeller, whose blade line burns (slow
// spinning broken by fast bursts, smoke from its stack, flame and light at
// both tips), and the temple roller, a spiked drum rolling from point to
// point of a path, pausing at each, that knocks the hero away even while
// he is invincible.
//
// Main thread only.
#pragma once

#include "framework/PXPath.h"
#include "framework/sound/PXSoundPlayer.h"
#include "game/enemies/traps/Trap.h"

class FlamingPropeller : public Trap {
public:
    static constexpr f32 MIN_SPIN_SPEED = 2.356194f; // 3 pi / 4
    static constexpr f32 MAX_SPIN_SPEED = 9.424778f; // 3 pi
    static constexpr f32 kSpinAccel = 5.0f;
    static constexpr f32 kBladeRadius = 50.0f;
    static constexpr f32 kKnockSpeed = 400.0f;
    enum { SND_HUB = 209, SND_TIP = 227, SND_HURT = 19 };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
    void PropUpdate() override;
    void Message(QEMessage* message) override;
    void UpdateSounds();

    // The world position of a reference point (the placement's when the
    // model lacks it).
    QEVector3 RefWorld(int ref);

    QEProp* smokePS;
    QEProp* flamePS;
    f32 angle;
    f32 nextSmoke;
    f32 nextFlame[2];
    f32 StartingAngle;
    f32 fastTimer;
    f32 waitTimer;
    f32 fastSpeedTime;
    f32 timeBetweenFastSpins;
    f32 spinSpeed;
    int propNode;
    int smokeRef;
    int tipRefs[2];
    QEVector3 pivot;
    QEVector3 tipPos[2];
    bool bFastSpin;
    PXSoundPlayer sounds[3];
    QEVector3 worldPivot;
    int hurtVoice;
    Matrix propMatrix; // the spinning node's custom matrix

private:
    void Emit();
};

class TempleRollerDescriptor : public GamePropDescriptor {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;

    f32 rollTime;
    f32 spinRate; // 2 pi / rollTime
};

class TempleRoller : public Trap {
public:
    static constexpr f32 kHalfLength = 260.0f;
    static constexpr f32 kRadius = 130.0f;
    static constexpr f32 kKnockFactor = 5.0f;
    enum { SND_ROLL = 240 };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void PropUpdate() override;
    void Message(QEMessage* message) override;
    void UpdateSounds();

    TempleRollerDescriptor* GetDescriptor() const { return (TempleRollerDescriptor*)pDescriptor; }
    bool Moving() const { return progress <= 1.0f; }

    PXPathIterator iterator;
    QEVector3 rotation;
    QEVector3 position;
    f32 rollAngle;
    f32 PauseTime;
    f32 MoveTime;
    f32 progress;
    int pathSegment;
    bool LoopingPath;
    PXPathPoint* current;
    PXPathPoint* next;
    PXSoundPlayer voice;
    bool bKnockToSafePos;
    Matrix matrix; // the roller's own local-to-world

private:
    // The iterator moves on until its point is another than current; after
    // one lap without one (a one-point path) next stays current.
    void AdvanceToNext();
    void PlaceMatrix();
};
