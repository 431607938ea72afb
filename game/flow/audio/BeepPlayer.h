// Two small presentation objects owned by others: BeepPlayer plays a
// sequence of up to ten beeps, each after its own wait and at its own
// pitch (counters count up with it; gb embeds one, updated every frame);
// FloatingHealthBar draws a two-layer bar facing the camera above a
// character in close combat. Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"

struct QEIniLine;

class BeepPlayer {
public:
    enum { MAX_BEEPS = 10, OPAL_BAG_SOUND = 1237 };

    void Init() { InitValues(); }
    // Every interval and pitch -1, no sound, not playing.
    void InitValues();
    // The ini keys "sndBeep", "bCrazyGorvanSFX", "beepInterval" and
    // "beepPitch" (up to ten values; a line without values is not taken).
    bool LoadLine(QEIniLine* line);
    void SetValues(int sound, float* intervals, float* pitches, bool stopPrevious);
    void SetValuesOpalBag();
    // Nothing without a sound.
    void StartPlayingBeepSequence(bool waitInCutscenes);
    // Once a frame: a beep when the wait since the last one has passed.
    void Update();
    void Stop();

    int sound;
    bool bStopPrevious;
    float intervals[MAX_BEEPS]; // a negative wait ends the sequence
    float pitches[MAX_BEEPS];
    bool bPlaying;
    bool bWaitInCutscenes;
    float timer;
    int index;
    int voice;
};

class FloatingHealthBar {
public:
    // value = maximum; the first bar creates the shared "tension" material.
    void Init(int maximum, float width, float height);
    void Deinit();
    // The bar at pos, facing the camera (the current view's camera matrix
    // with its translation moved to pos). A maximum of 0 draws no fill.
    void Draw(const QEVector3& pos);
    // One white four-vertex strip from topLeft to bottomRight.
    void DrawBar(const Matrix& m, const QEVector3& topLeft, const QEVector3& bottomRight, float uLeft, float vTop,
                 float uRight, float vBottom);

    float width;
    float height;
    float value;
    float maximum;
};
