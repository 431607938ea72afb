// Level props that drive sound and music from level logic: the positional
// sound prop switched by messages and by its missions, a countdown ticker
// whose ticking speeds up as its time runs out, and a music box that plays
// a named track on request or while its mission runs.
//
// Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "framework/sound/PXSoundPlayer.h"
#include "framework/sound/PXSoundProp.h"
#include "game/flow/messages/EventMessage.h"
#include "game/flow/records/MissionData.h"

enum {
    SOUND_TICKER_WARNING = 142,
    SOUND_TICKER_TICK = 143,
    MSG_PLAY_MUSIC = 375,
    MSG_STOP_MUSIC = 376,
    MSG_REVERT_TO_GAME_MUSIC = 377,
};

class SoundProp : public PXSoundProp {
public:
    void Init() override;
    // The mission keys ("missionID" sets the retry id too), then the
    // framework's.
    bool LoadLine(QEIniLine* line) override;
    void Reset() override;
    // The framework's playing only while switched on.
    void Update() override;
    // 189 for one of its missions, 267/268 and 277/278; then the framework's.
    void Message(QEMessage* message) override;
    void Enable() override;
    // Stops the voice when it was on.
    void Disable() override;

    void UpdateSoundPropFromStatus();

    PropMissionID missionIds;
    bool bOn;
};

class SoundTickerDescriptor : public QEPropDescriptor {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;

    bool bEnableSound;
};

class SoundTicker : public QEProp {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void Deinit() override;
    void Update() override;
    // 268 starts unless running, 330 restarts, 267 stops, -4 silences.
    void Message(QEMessage* message) override;

    void EnableTicker(bool restart);
    void DisableTicker();
    void SetupTicker();
    void UpdateSounds();
    void AdjustPitch();
    // Also sets progress (1 with no time to run).
    bool TimeUp();

    bool HasSound() const;

    EventMessage onCompletion;
    PXSoundPlayer tickPlayer;
    PXSoundPlayer warningPlayer;
    float warningStart;
    float warningDelay;
    float totalTime;
    float startTime;
    float progress;
    bool bRunning;
};

class MusicBoxDescriptor : public QEPropDescriptor {
public:
    void Init() override;
};

class MusicBox : public QEProp {
public:
    enum { NAME_LENGTH = 32 };

    void Init() override;
    // "MusicName", "missionID", then the engine's.
    bool LoadLine(QEIniLine* line) override;
    // Stops its track (itself sent "StopMusic") before the engine's Deinit.
    void Deinit() override;
    void Reset() override;
    void Update() override;
    void Message(QEMessage* message) override;

    void StartPlayingNewTrack();
    void StopPlayingNewTrack();
    void UpdateMusicBoxFromStatus();
    void UpdateStartMissionMusic();
    void StartPlayingMissionMusic();
    void StopPlayingMissionMusic();

    char musicName[NAME_LENGTH];
    bool bPlaying;
    bool bEnabled;
    int missionId;
    bool bMissionMusicWanted;
};
