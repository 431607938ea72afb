/*
 * Passes a level prop's music calls on to the static MusicManager, which holds the queue and the
 * sting timer, so this object keeps no music state of its own. A hero death message ends in the
 * death sting.
 */
#include "game/flow/audio/MasterMusicBox.h"

#include "game/flow/services/GameGlobals.h"
#include "game/flow/audio/MusicManager.h"

void MasterMusicBox::Init() { QEProp::Init(); }

// The global found it by name; it must not outlive the prop.
void MasterMusicBox::Deinit() {
    if (gb.pMusicBox == this) {
        gb.pMusicBox = nullptr;
    }
    QEProp::Deinit();
}

void MasterMusicBox::Update() {
    QEProp::Update();
    // Stings are timed by this call; without it a sting would stay queued and the music paused for
    // it would not resume.
    MusicManager::Update();
}

void MasterMusicBox::Message(QEMessage* message) {
    QEProp::Message(message);
    if (message && message->id == MSG_HERO_DEATH) {
        PlayDeathSting();
    }
}

void MasterMusicBox::PlayMusic(int type) {
    if (type == MUSIC_GAME) {
        MusicManager::PlayMusic(MUSIC_GAME);
    }
}

void MasterMusicBox::StopMusic(int type) {
    if (type == MUSIC_GAME) {
        MusicManager::StopMusic(MUSIC_GAME, true);
    }
}

void MasterMusicBox::PlayMusic(const char* name, QEProp* owner) { MusicManager::PlayMusic(name, owner); }
void MasterMusicBox::StopMusic(const char* name, const QEProp* owner) { MusicManager::StopMusic(name, owner); }
void MasterMusicBox::ClearAllMusic() { MusicManager::ClearAllMusic(); }
void MasterMusicBox::DuckMusic() { MusicManager::DuckMusic(); }
void MasterMusicBox::UnDuckMusic() { MusicManager::UnDuckMusic(); }
void MasterMusicBox::SetMasterMusicVolume(float v) { MusicManager::SetMasterMusicVolume(v); }

void MasterMusicBox::SetMusicAfterSting(const char* name, bool bAfter) {
    if (MusicBoxData* track = MusicManager::FindMusicData(name)) {
        track->bPlayGameMusicAfterSting = bAfter;
    }
}

void MasterMusicBox::PlayDeathSting() {
    // Set before playing: a sting reads the flag as it starts, to decide whether to pause the
    // music under it.
    SetMusicAfterSting("Death", true);
    PlayMusic("Death", nullptr);
}

void MasterMusicBox_PlayDeathSting() {
    if (gb.pMusicBox) {
        gb.pMusicBox->PlayDeathSting();
    }
}
