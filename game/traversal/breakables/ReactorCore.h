// The reactor core: a machine the walking mech charges with two of its
// weapons (punch types 4 and 5), or landed liquid fire (230). Each hit
// lifts a target an eighth above the current level; the level follows at
// 0.375 a second and pulls a light beam up the column. A partial charge
// drains away; a full one completes the core, which sends OnComplete once
// and stays full. A looping hum rises in pitch with the charge.
//
// Main thread only.
#pragma once

#include "framework/sound/PXSoundPlayer.h"
#include "game/flow/messages/EventMessage.h"
#include "game/props/base/GameProp.h"

extern const float MOVEMENTSPEED;    // level change per second
extern const float MOVEMENTRATE;     // target gained per hit
extern const float PUNCHSOUND_DELAY; // seconds between hit sounds

class ReactorCoreDescriptor : public GamePropDescriptor {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    // The culling box grows by the offset, so that the risen beam is drawn.
    void LoadDone() override;

    f32 verticalBoundingOffset;
};

class ReactorCore : public GameProp {
public:
    enum { PUNCH_A = 4, PUNCH_B = 5, SND_HUM = 281, SND_DRONE = 282, SND_HIT = 467 };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Reset() override;
    void Deinit() override;
    void Update() override;
    void Message(QEMessage* message) override;

    ReactorCoreDescriptor* GetDescriptor() const { return (ReactorCoreDescriptor*)pDescriptor; }

    EventMessage onComplete;
    s32 beamNode;
    s32 beamBottom;
    s32 beamTop;
    f32 level;
    f32 target;
    PXSoundCrossFader hum;
    PXSoundFader drone;
    f32 hitSoundDelay;

private:
    void Charge();
    void MoveBeam();
};
