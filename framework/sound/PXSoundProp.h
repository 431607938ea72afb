// The sound prop: a placed prop (creation-table row "CLS_SoundProp") that
// plays one sound event at its placement over and over, with a random pause
// of minDelay to maxDelay seconds after each play ends. Its player's range
// test decides whether a play starts; a prop that leaves the updated props
// stops its voice and starts afresh when it comes back.
//
// Placement keys: "sound" (an event name, a leading '*' skipped),
// "dummySphere" (ignored), "minDelay", "maxDelay".
#pragma once

#include "engine/core/scene/QEProp.h"
#include "engine/render/model/BoundingVolume.h"
#include "framework/sound/PXSoundPlayer.h"

class PXSoundPropDescriptor : public QEPropDescriptor {
public:
    // A 10-unit box around the placement as the bounding volume, its three
    // low flag bits cleared.
    void Init() override;

    BoundingVolume volume{}; // its flag word starts clear
};

class PXSoundProp : public QEProp {
public:
    enum State { STATE_START = 1, STATE_PLAYING = 2, STATE_PAUSING = 3 };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
    void Update() override;
    void Message(QEMessage* message) override;

    // Starts the sound (when in range) and draws the next pause.
    void Play();

    s32 state = STATE_START;
    s32 soundId = 0;
    f32 pauseTimer = 0.0f;
    f32 minDelay = 0.0f;
    f32 maxDelay = 0.0f;
    Matrix matrix; // the placement; the prop's matrix pointer addresses it
    PXSoundPlayer player;
};

// The creation-table row's factories.
QEPropDescriptor* PXSoundProp_CreateDescriptor();
QEProp* PXSoundProp_Create(QEPropDescriptor* descriptor);
