/*
 * Drives sound and music from messages, mission status and game time. The sound prop gates the
 * framework's playing behind one switch, which mission status and messages turn. The ticker
 * measures elapsed game time, raises the tick's pitch as it goes and sends its completion event
 * when the time is up. The music box keeps the wish for mission music apart from whether its track
 * is playing, so a start can wait for a cutscene to end. Its own requests go through Message, the
 * same path that outside senders use.
 */
#include "game/props/volumes/SoundProps.h"

#include <cstring>

#include "engine/core/files/QEIni.h"
#include "framework/sound/PXSound.h"
#include "framework/PropFlags.h"
#include "game/flow/audio/MasterMusicBox.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

namespace {

// Goes through the virtual Message, so the prop's own handling and then its base class see the
// message as if it came from outside. The message lives on the stack and lasts for this call.
void SendSelf(QEProp* prop, int id) {
    QEMessage m = {id};
    prop->Message(&m);
}

} // namespace

// ------------------------------------------------------------------ sound prop

void SoundProp::Init() {
    PXSoundProp::Init();
    missionIds = PropMissionID{0, 0, 0, 0};
    bOn = true;
}

bool SoundProp::LoadLine(QEIniLine* line) {
    return MissionData_LoadPropMissionID(line, &missionIds) || PXSoundProp::LoadLine(line);
}

void SoundProp::Reset() {
    PXSoundProp::Reset();
    // Runs after the framework's reset, so the mission status has the last word on whether the
    // prop is on.
    UpdateSoundPropFromStatus();
}

void SoundProp::UpdateSoundPropFromStatus() { MissionData_UpdatePropFromStatus(this, &missionIds); }

void SoundProp::Update() {
    if (bOn) {
        PXSoundProp::Update();
    }
}

void SoundProp::Enable() {
    QEProp::Enable();
    bOn = true;
}

void SoundProp::Disable() {
    QEProp::Disable();
    // Stopping the voice and rewinding state happen once per switch-off. With state back at
    // STATE_START, the framework's Update begins afresh after the next Enable.
    if (bOn) {
        player.Stop();
        state = STATE_START;
        bOn = false;
    }
}

void SoundProp::Message(QEMessage* message) {
    switch (message->id) {
    case MSG_MISSION_CHANGED:
        if (MissionData_IsPropMission(reinterpret_cast<MissionChangedMessage*>(message)->missionId, missionIds)) {
            UpdateSoundPropFromStatus();
        }
        break;
    case PROPFLAG_MSG_FUNCTION_OFF:
    case PROPFLAG_MSG_DISABLE:
        Disable();
        break;
    case PROPFLAG_MSG_FUNCTION_ON:
    case PROPFLAG_MSG_ENABLE:
        Enable();
        break;
    default:
        break;
    }
    // The player and the framework get the message after the switch above has acted, including ids
    // handled there.
    player.Message(message);
    PXSoundProp::Message(message);
}

// ------------------------------------------------------------------ ticker

void SoundTickerDescriptor::Init() {
    QEPropDescriptor::Init();
    bEnableSound = false;
}

bool SoundTickerDescriptor::LoadLine(QEIniLine* line) {
    return line->LoadBool("bEnableSound", &bEnableSound) || QEPropDescriptor::LoadLine(line);
}

// The cast relies on tickers being created from a SoundTickerDescriptor. A ticker without sound
// still counts down and sends its completion event.
bool SoundTicker::HasSound() const {
    return pDescriptor && static_cast<const SoundTickerDescriptor*>(pDescriptor)->bEnableSound;
}

void SoundTicker::Init() {
    QEProp::Init();
    tickPlayer = PXSoundPlayer{};
    warningPlayer = PXSoundPlayer{};
    warningStart = warningDelay = 0.0f;
    // Without "TotalTickingTime" the ticker completes at its first update.
    totalTime = 0.0f;
    startTime = 0.0f;
    progress = 0.0f;
    bRunning = false;
    onCompletion.Clear();
}

bool SoundTicker::LoadLine(QEIniLine* line) {
    return QEProp::LoadLine(line) || line->LoadFloat("TotalTickingTime", &totalTime) ||
           line->LoadFloat("WarningSoundDelay", &warningDelay) || onCompletion.LoadLine(line, "OnCompletion");
}

void SoundTicker::Deinit() {
    QEProp::Deinit();
    if (HasSound()) {
        tickPlayer.Stop();
        warningPlayer.Stop();
    }
}

// A running ticker keeps its start time unless restart is set, so a repeated
// PROPFLAG_MSG_FUNCTION_ON does not extend the countdown, while MSG_RESET starts it over.
void SoundTicker::EnableTicker(bool restart) {
    if (!bRunning || restart) {
        SetupTicker();
        bRunning = true;
    }
}

void SoundTicker::SetupTicker() {
    // Times are absolute game times. Started at 100 with a warning delay of 20 and a total of 30,
    // the warning joins at 120 and the ticker completes at 130.
    warningStart = gb.gameTime + warningDelay;
    startTime = gb.gameTime;
    progress = 0.0f;
}

void SoundTicker::DisableTicker() {
    if (HasSound()) {
        tickPlayer.Stop();
        warningPlayer.Stop();
    }
    bRunning = false;
    PropFlagsClear(&flags, PROPFLAG_FUNCTIONING);
}

bool SoundTicker::TimeUp() {
    const float elapsed = gb.gameTime - startTime;
    // No division by a length of 0 (or less): such a ticker is done.
    progress = totalTime > 0.0f ? elapsed / totalTime : 1.0f;
    // An update can land past the end, and the clamp keeps progress within 1 for the pitch.
    if (progress > 1.0f) {
        progress = 1.0f;
    }
    return elapsed >= totalTime;
}

void SoundTicker::Update() {
    QEProp::Update();
    if (!bRunning) {
        return;
    }
    if (TimeUp()) {
        onCompletion.Send(this, 0);
        // Clears bRunning, so later updates do not send the completion event again.
        DisableTicker();
    } else {
        UpdateSounds();
    }
}

void SoundTicker::UpdateSounds() {
    if (!HasSound()) {
        return;
    }
    tickPlayer.Update(SOUND_TICKER_TICK, false, true, nullptr, nullptr, 0, -1);
    if (gb.gameTime >= warningStart) {
        warningPlayer.Update(SOUND_TICKER_WARNING, false, true, nullptr, nullptr, 0, -1);
    }
    AdjustPitch();
}

void SoundTicker::AdjustPitch() {
    if (HasSound()) {
        // Pitch climbs in a straight line from 1.0 towards 1.3: 15 seconds into a total of 30,
        // progress is 0.5 and the pitch is 1.15.
        PXSound_SetPitch(tickPlayer.handle, 1.0f + 0.3f * progress);
    }
}

void SoundTicker::Message(QEMessage* message) {
    switch (message->id) {
    case PROPFLAG_MSG_FUNCTION_ON:
        EnableTicker(false);
        break;
    case MSG_RESET:
        EnableTicker(true);
        break;
    case PROPFLAG_MSG_FUNCTION_OFF:
        DisableTicker();
        break;
    // The players are told, but bRunning and startTime stay. Elapsed time comes from the game
    // clock, so the countdown does not depend on how many updates the ticker receives.
    case QEPROP_MSG_UPDATE_OFF:
        if (HasSound()) {
            tickPlayer.Message(message);
            warningPlayer.Message(message);
        }
        break;
    default:
        break;
    }
    QEProp::Message(message);
}

// ------------------------------------------------------------------ music box

void MusicBoxDescriptor::Init() {
    QEPropDescriptor::Init();
    flags = 0x28;
}

void MusicBox::Init() {
    QEProp::Init();
    musicName[0] = '\0';
    bPlaying = false;
    bEnabled = true;
    missionId = 0;
    bMissionMusicWanted = false;
}

bool MusicBox::LoadLine(QEIniLine* line) {
    if (line->IsField("MusicName")) {
        const char* name = line->GetString(0);
        musicName[0] = '\0';
        if (name) {
            // A longer name is cut to 31 characters. The terminator is written by hand because
            // strncpy adds none when the source fills the count.
            strncpy(musicName, name, NAME_LENGTH - 1);
            musicName[NAME_LENGTH - 1] = '\0';
        }
        return true;
    }
    return MissionData_LoadID(line, "missionID", &missionId) || QEProp::LoadLine(line);
}

void MusicBox::Deinit() {
    bMissionMusicWanted = false;
    // The track goes before the prop does, so the master box never keeps
    // a freed owner.
    SendSelf(this, MSG_STOP_MUSIC);
    QEProp::Deinit();
}

void MusicBox::Reset() {
    QEProp::Reset();
    UpdateMusicBoxFromStatus();
}

void MusicBox::UpdateMusicBoxFromStatus() {
    // An id of 0 ties the box to no mission, leaving its track to the play and stop messages.
    if (!missionId) {
        return;
    }
    // A mission id naming no mission counts as a mission not running.
    MissionData* data = GetMissionData();
    Mission* m = data ? data->FindMission(missionId) : nullptr;
    const int status = m ? m->GetStatus() : Mission::UNAVAILABLE;
    if (status == Mission::ACTIVATED || status == Mission::RETRY_ACTIVATED) {
        StartPlayingMissionMusic();
    } else {
        StopPlayingMissionMusic();
    }
}

void MusicBox::StartPlayingMissionMusic() { bMissionMusicWanted = true; }

void MusicBox::StopPlayingMissionMusic() {
    // Without this test, each change to a mission that is not running would send the game music
    // request again.
    if (bMissionMusicWanted) {
        bMissionMusicWanted = false;
        SendSelf(this, MSG_REVERT_TO_GAME_MUSIC);
    }
}

void MusicBox::Update() {
    QEProp::Update();
    UpdateStartMissionMusic();
}

void MusicBox::UpdateStartMissionMusic() {
    // While the wish stands and the track is not playing, each update asks again. This is how a
    // start held back by a cutscene, or by a disabled box, goes through later.
    if (!bMissionMusicWanted || bPlaying) {
        return;
    }
    CutsceneSystemBase* cutscenes = gb.pCutsceneSystem;
    const bool bCutscene = cutscenes && cutscenes->GetState() != 0 && cutscenes->IsLoaded();
    if (!bCutscene) {
        SendSelf(this, MSG_PLAY_MUSIC);
    }
}

void MusicBox::StartPlayingNewTrack() {
    // bPlaying makes repeated requests harmless: the master box hears of one start per stop. It is
    // set even when there is no master box.
    if (!bPlaying && bEnabled) {
        bPlaying = true;
        if (gb.pMusicBox) {
            gb.pMusicBox->PlayMusic(musicName, this);
        }
    }
}

void MusicBox::StopPlayingNewTrack() {
    if (bPlaying && bEnabled) {
        bPlaying = false;
        if (gb.pMusicBox) {
            gb.pMusicBox->StopMusic(musicName, this);
        }
    }
}

void MusicBox::Message(QEMessage* message) {
    switch (message->id) {
    case MSG_PLAY_MUSIC:
        StartPlayingNewTrack();
        break;
    case MSG_STOP_MUSIC:
        StopPlayingNewTrack();
        break;
    case MSG_REVERT_TO_GAME_MUSIC:
        StopPlayingNewTrack();
        if (gb.pMusicBox) {
            // Asked for even when this box had no track playing.
            gb.pMusicBox->PlayMusic(1);
        }
        break;
    case MSG_MISSION_CHANGED:
        if (reinterpret_cast<MissionChangedMessage*>(message)->missionId == missionId) {
            UpdateMusicBoxFromStatus();
        }
        break;
    case PROPFLAG_MSG_ENABLE:
        bEnabled = true;
        break;
    case PROPFLAG_MSG_DISABLE:
        // Sent while bEnabled is still true, because StopPlayingNewTrack ignores a disabled box.
        // The order keeps the rule that a disabled box has no track playing.
        SendSelf(this, MSG_STOP_MUSIC);
        bEnabled = false;
        break;
    case QEPROP_MSG_UPDATE_OFF:
        // Drops the mission's wish and its track. A track started by MSG_PLAY_MUSIC without that
        // wish plays on.
        StopPlayingMissionMusic();
        break;
    default:
        break;
    }
    QEProp::Message(message);
}
