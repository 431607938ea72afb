// State the sound layer's files share (events, levels, music); its tests
// read it too. Not for the rest of the framework.
#pragma once

#include "framework/sound/PXSound.h"
#include "framework/sound/PXSoundPlayer.h"

class QEStringCache;

struct SoundChoice {
    const char* name; // an engine sound name, in the name cache
    f32 chance;
    s32 soundId; // engine id, 0 = not looked up yet
};

struct SoundMaterial {
    u32 materialMask;
    f32 minPitch;
    f32 maxPitch;
    u8 volume;
    u8 soundCount;
    SoundChoice* pSounds;

    int Play(QEVector3* pos, int volume, s32 range, s32 minRange);
};

struct SoundEvent {
    const char* name;
    s32 range;
    s32 minRange;
    u8 materialCount;
    SoundMaterial* pMaterials;

    int Play(QEVector3* pos, unsigned mask, int volume);
    // Clears the engine ids of its sounds.
    void Reset();
};

struct GlobalSoundData {
    SoundEvent** ppEventById;
    s32 idCount;
    SoundEvent* pEvents;
    SoundMaterial* pMaterials;
    SoundChoice* pSounds;
    s32 eventCount;
    s32 materialCount;
    s32 soundCount;
    QEStringCache* pNames;
    s32 resolveCursor;
    f32 resolveBudget; // 0 = no spread-out reset running
};

struct PXSoundData {
    char levelId[PXSOUND_LEVEL_ID_LENGTH + 1];
    s32 effectsBank;
    s32 voiceBank;
    s32 commonBank;
    s32 effectCount;
    s32 effectLimit;
    u8 bEffectLimit;
    QEVector3* pListenerPos;

    // Music (PXSoundMusic.cpp).
    f32 masterSoundVolume;
    f32 masterMusicVolume;
    f32 soundScale;
    f32 musicScale;
    f32 duckVolume;
    f32 duckFadeTime;
    s32 musicState;
    PXFaderObject musicFader;
    char* pPendingTrack;
    char currentTrack[PXSOUND_TRACK_LENGTH];
    char lastRequestedTrack[PXSOUND_TRACK_LENGTH];
    u8 bMusicNotInterrupt;
    u8 bMusicPaused;
    u8 bDelayedMusic;
    u8 bDelayedCheck;
    char delayedTrack[PXSOUND_TRACK_LENGTH];
    f32 delayTimer;
    f32 delayTime;
    f32 delayedFadeIn;
    f32 delayedFadeOut;
    // The effective volumes last handed to the engine.
    f32 pushedSound;
    f32 pushedMusic;

    void Init(bool bLoadCommon);
};

enum {
    MUSIC_IDLE = 0,
    MUSIC_PLAYING = 1,
    MUSIC_PAUSED = 2,
    MUSIC_SWITCHING = 3,
    MUSIC_DUCKING = 4,
};

struct PXSoundFollowSlot {
    s32 handle; // -1 free
    QEVector3* pPos;
};

extern GlobalSoundData gsData;
extern PXSoundData kdsData;
extern bool bSplitScreen;
extern bool bMusicDucked;
extern PXSoundFollowSlot gFollowSlots[PXSOUND_FOLLOW_SLOTS];
extern s32 firstInvalidSoundID;
extern s32 lastInvalidSoundID;
extern PXSoundEngine gPXSoundEngine;

// What the layer takes from outside besides the engine: random numbers
// (QERand_Float), the tick counter (OSGetTick) and warnings (printed).
struct PXSoundHooks {
    f32 (*Random)(f32 min, f32 max);
    u32 (*GetTick)();
    void (*Warning)(const char* text);
};
extern PXSoundHooks gPXSoundHooks;
// Null restores the defaults.
void PXSound_SetHooks(const PXSoundHooks* hooks);

// The event of an id, null for ids without one (or outside the table).
SoundEvent* PXSound_GetEvent(int id);
void PXSound_ResetAllEvents();
void PXSound_Warn(const char* format, ...);

// Music parts of the frame and of start-up (PXSoundMusic.cpp).
void PXS_InitMusic(PXSoundData* data);
void PXS_UpdateDelayedMusic();
void PXS_UpdateMusicFading();
void PXS_DeinitMusic();
