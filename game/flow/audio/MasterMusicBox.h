// The level's front for music ("CLS_MasterMusicBox", one in the global
// chunk, found by name "MasterMusicBox" into gb.pMusicBox): the game,
// music-box props, missions and screens play, stop and duck music through
// it, and it steps the music manager once a frame.
//
// Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "game/flow/messages/GameMessages.h"

class MasterMusicBoxDescriptor : public QEPropDescriptor {};

class MasterMusicBox : public QEProp {
public:
    void Init() override;
    // Leaves gb.pMusicBox null when it points here.
    void Deinit() override;
    // The prop's update, then MusicManager::Update.
    void Update() override;
    // The prop's handling, then MSG_HERO_DEATH plays "Death" and the game
    // music again.
    void Message(QEMessage* message) override;

    // Type 1 (the game music) only; stopping removes the top track.
    void PlayMusic(int type);
    void StopMusic(int type);
    void PlayMusic(const char* name, QEProp* owner);
    void StopMusic(const char* name, const QEProp* owner);
    void ClearAllMusic();
    void DuckMusic();
    void UnDuckMusic();
    void SetMasterMusicVolume(float v);
    // The named track's play-game-music-after-sting flag.
    void SetMusicAfterSting(const char* name, bool bAfter);
    // "Death", resuming the game music after it.
    void PlayDeathSting();
};

// The master music box's death sting, when there is one (gb.pMusicBox); the
// progress record's default for it (game/flow/records/ProgressServices.h).
void MasterMusicBox_PlayDeathSting();
