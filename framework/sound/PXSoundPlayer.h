// Sound players keep one voice going while their owner asks for it: each
// frame the owner says whether the sound should play and where, and the
// player starts, keeps, moves or stops the voice. The fader object times a
// fade (in, hold, out sequences; the music's fades use it too); the sound
// fader fades its player's voice in as it starts and out as it is let go;
// the cross-fader switches between the sounds of successive surface
// materials, fading the old one out.
//
// Positions handed in are read during the call only. Main thread only.
#pragma once

#include "engine/core/math/QEVector.h"
#include "platform/types.h"

class QEProp;
struct QEMessage;

class PXSoundPlayer {
public:
    // Starts (within range, for a prop or position), keeps, moves or stops
    // the voice of event id; volume -1 keeps the voice's (or the material's)
    // volume. In split screen everything is 2D.
    void Update(int id, bool bUpdatePos, bool bPlay, QEProp* prop, QEVector3* pos, unsigned mask, int volume);
    // -4 (the owner left the updated props) stops the voice.
    void Message(QEMessage* message);
    void Stop();

    s32 handle = 0;
};

class PXSoundPlayer2 {
public:
    // As PXSoundPlayer with bUseEvent; without it id is an engine sound id,
    // played directly (range 3000 in 3D) and never stopped for range.
    void Update(int id, bool bUpdatePos, bool bPlay, QEProp* prop, QEVector3* pos, unsigned mask, int volume,
                bool bUseEvent);
    void Stop();

    s32 handle = 0;
};

class PXFaderObject {
public:
    enum FadeState { STATE_IDLE = 0, STATE_FADE_IN = 1, STATE_FADE_OUT = 2, STATE_HOLD = 3 };
    // Modes 1 to 11: in; in-hold; in-out; in-hold-out; out; out-hold;
    // out-in; out-hold-in; hold; hold-in; hold-out (others hold).
    enum FadeMode {
        MODE_IN = 1,
        MODE_IN_HOLD = 2,
        MODE_IN_OUT = 3,
        MODE_IN_HOLD_OUT = 4,
        MODE_OUT = 5,
        MODE_OUT_HOLD = 6,
        MODE_OUT_IN = 7,
        MODE_OUT_HOLD_IN = 8,
        MODE_HOLD = 9,
        MODE_HOLD_IN = 10,
        MODE_HOLD_OUT = 11,
    };

    void Reset();
    // Counts the current state down by the frame time, then moves on.
    void Update();
    // Starts mode; with bContinue a running fade hands its level on (a
    // fade reversed half-way continues from the same level). Returns the
    // new state.
    int Fade(int mode, float fadeIn, float fadeOut, float hold, bool bContinue);
    static int GetNextState(int state, int mode);
    // The level 0..1.
    float GetFadePercentage() const;
    bool IsIdle() const { return state == STATE_IDLE; }

    s32 mode = MODE_IN;
    s32 state = STATE_IDLE;
    s32 prevState = STATE_IDLE;
    f32 timer = 0.0f;
    f32 fadeInTime = -1.0f;
    f32 fadeOutTime = -1.0f;
    f32 holdTime = -1.0f;

private:
    float Duration(int forState) const;
};

class PXSoundFader {
public:
    void Init(float fadeIn, float fadeOut);
    // Stops the voice and resets the fader.
    void Reset();
    // As PXSoundPlayer::Update, with a new voice starting silent and fading
    // in, and a voice let go fading out over fadeOutTime before it stops.
    void Update(int id, bool bUpdatePos, bool bPlay, QEProp* prop, QEVector3* pos, unsigned mask, int volume);

    PXSoundPlayer player;
    PXFaderObject fader;
    f32 fadeInTime = 0.0f;
    f32 fadeOutTime = 0.0f;
};

class PXSoundCrossFader {
public:
    struct CrossPlayer : PXSoundFader {
        s32 soundId = 0;
        u8 bUpdatePos = 0;
        QEProp* prop = nullptr;
        u32 materialMask = 0; // the material whose sound it plays
    };

    void Init(int id, float fadeIn, float fadeOut, QEProp* prop, bool bUpdatePos);
    void Deinit();
    // Both voices stop at once.
    void Stop();
    void Message(QEMessage* message);
    // With bPlay: a new non-zero mask stops the other player's voice, swaps
    // the two and gives the current one the mask; the current plays, the
    // other fades out. Without: both fade out.
    void Update(unsigned mask, QEVector3* pos, bool bPlay, int volume);
    void FadeOut();
    void AdjustPitch(float pitch);
    u32 GetCurrentMatID() const { return pCurrent->materialMask; }

    CrossPlayer players[2];
    CrossPlayer* pCurrent = &players[0];
    CrossPlayer* pOther = &players[1];
};
