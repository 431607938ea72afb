// The Tempra player: plays one cutscene sync track, a compiled ini exported
// from the authoring tool that describes, on one timeline counted in frames
// at 30 a second, the actors, the camera, the sounds, the envelopes and the
// timed events. The cutscene system calls Init with the track's name, Update
// every frame until the state is 4 (ready), Play, then Update and Draw while
// it plays, asks IsAtEnd, and finally Unload, Update until the state is 8,
// and Deinit. Set up completely by Init. Main thread only.
//
// Everything a parse takes lives in one size-then-allocate heap; a parse
// whose sizing and parsing passes disagree ends with empty parts (a frame
// count of 0, logged).
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "game/cutscene/PXTPCamera.h"
#include "game/cutscene/PXTPSounds.h"
#include "game/cutscene/PXTempraHeap.h"
#include "game/cutscene/PXTempraParts.h"
#include "game/cutscene/PXTempraTools.h"

class PXInput;
class QEIni;
class QEProp;

class PXTempraPlayer3 {
public:
    enum {
        NAME_LENGTH = 32,
        FRAMES_PER_SECOND = 30,
    };
    enum State {
        STATE_NOT_IN_USE = 0,
        STATE_LOADING = 1,
        STATE_PARSE_DATA = 2,
        STATE_PRIMING_SOUND = 3,
        STATE_READY = 4,
        STATE_PLAYING = 5,
        STATE_UNLOADING_WHILE_LOADING = 6,
        STATE_UNLOADING_AFTER_PARSING = 7,
        STATE_UNLOADED = 8,
    };
    enum Flags {
        FLAG_CAMERA_ON = 1,
        FLAG_AT_END = 4,
        FLAG_RESOLVE_AT_PLAY = 8,
        FLAG_FILES_RESIDENT = 16,
        FLAG_PRELOAD_DYNAMIC_SOUNDS = 32,
        FLAG_DEFER_STATIC_BANK = 64,
        FLAG_SKIPPED = 128,
    };

    // name is cut at its first "." (at most 31 characters kept); the package
    // "%s.tq2" and every side file are named from the cut name. A given track
    // is never freed by the player. Without resolveAtPlay and filesResident
    // the track's package is queued (state 1); otherwise the track is parsed
    // at once.
    void Init(const char* name, bool resolveAtPlay, bool filesResident, QEIni* track, bool preloadDynamicSounds,
              bool deferStaticBank);
    void Update();
    // Starts a ready (state 4) cutscene; cameraOn lets it drive the camera.
    void Play(bool cameraOn);
    void Draw();
    // The last frame at once; IsAtEnd follows on the next Update.
    void SkipToEnd(bool fireEvents);
    bool IsAtEnd() const { return state == STATE_PLAYING && (flags & FLAG_AT_END) != 0; }
    void Unload();
    void Deinit() { state = STATE_NOT_IN_USE; }
    // Also the pitch of the cutscene's voices.
    void SetPlaySpeed(float speed) { playSpeed = speed; }
    void ActorCallback(CallBackMode mode);
    void DeinitSounds();

    Matrix* GetActorMatrix(int actorIndex) const { return actorList.GetActorMatrix(actorIndex); }
    Model* GetActorModel(int actorIndex) const { return actorList.GetActorModel(actorIndex); }
    QEProp* GetActorProp(int actorIndex) const { return actorList.GetActorProp(actorIndex); }
    PXBasicEnvelope* GetEnvelope(int index) const { return envelopes.GetEnvelope(index); }
    void SetActorResolveCallback(PXTempraResolveCallback callback) { actorList.SetResolveCallback(callback); }
    int GetState() const { return state; }
    const char* GetName() const { return name; }

    // The prop that receives the set-camera message; null when the cutscene
    // must not move the camera.
    static QEProp* pCameraProp;
    // Null when the player draws its actors itself.
    static PXTempraActorCallback pActorCallback;
    static PXTempraPlayerEventCreationTable* pEventCreationTable;

    PXTempraHeap heap;
    char name[NAME_LENGTH];
    float playSpeed;
    s32 state;
    u32 flags;
    QEIni* pTrack;
    bool bTrackGiven;
    PXTP_Camera camera;
    PXTP_ActorList actorList;
    PXTP_EnvelopeList envelopes;
    PXTP_Events events;
    PXTP_Sounds sounds;
    PXTP_Subtitles subtitles;
    PXInput* pInput;
    s32 frameCount;
    bool bWaitingForSound;
    float time;      // seconds since the start
    float frameTime; // time x 30
    s32 frame;       // frameTime truncated
    s32 package;
    s32 unloadCountdown;

private:
    void ParseData();
    void SizingPass();
    void ParsingPass();
    void EmptyParts();
    void PlayStep(bool bStarting);
    void ClampToEnd();
    void UpdateUnloading();
    bool SoundOn() const { return sounds.bSoundOn; }
};
