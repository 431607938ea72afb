// The sound layer: game code plays sound events by id, never engine sounds.
// The events come from the compiled ini "global.sound": each has a name, a
// range and materials (surface kinds, chosen by mask), each material sounds
// with chances (engine sound names) and a pitch range. A play picks the
// material, then a sound by chance, then a pitch, and starts one engine
// voice, in 2D or within the event's range in 3D. The layer also loads the
// level's banks ("SFX_common", "SFX_<level>", "VOX_<level>_<language>") and
// drives the streamed music: one looping track at a time with fades, fading
// stops, pause, delayed requests, ducking and the master volumes.
//
// Event ids are resolved from names once, when the data naming them loads
// (PXSound_ResolveSound, PXSound_LoadLine); PXSOUND_NO_SOUND (-99) means no
// sound. Engine sound ids inside the events are looked up lazily at play.
// Every play returns a voice handle, 0 when nothing plays.
//
// Main thread only.
#pragma once

#include "engine/core/math/QEVector.h"
#include "platform/types.h"

class QEAnimScript;
class QEIni;
class QEProp;
struct QEIniLine;

enum {
    PXSOUND_NO_SOUND = -99,
    PXSOUND_FOLLOW_SLOTS = 15,
    PXSOUND_LEVEL_ID_LENGTH = 10,
    PXSOUND_TRACK_LENGTH = 32,
    PXSOUND_DEFAULT_CACHE_SIZE = 22528,
    // Ids a "global.sound" may give (GroupIndex values and events beyond
    // this are refused with a warning).
    PXSOUND_MAX_IDS = 0x10000,
};

// ------------------------------------------------------------ the engine
// The engine's sound services the layer uses (Sound.h, SoundVoice.h,
// SoundMusic.h and FileSys_Exists). The default is the engine itself;
// tests and benchmarks install recording stand-ins.
struct PXSoundEngine {
    int (*PlayV)(int id, u8 left, u8 right);
    int (*Play3d)(int id, u8 volume, QEVector3* pos, f32 farDist, f32 nearDist);
    void (*Stop3d)(int handle);
    bool (*IsVoicePlaying)(int handle);
    void (*SetVolume)(int handle, u8 left, u8 right);
    void (*GetVolume)(int handle, u8* left, u8* right);
    void (*Update3d)(int handle, int volume, QEVector3* pos);
    void (*SetPitch)(int handle, f32 pitch);
    void (*SetPitch3d)(int handle, f32 pitch);
    void (*PauseAll)(bool bPause);
    void (*StopAll)();
    void (*SetMasterVolume)(f32 sound, f32 music);
    int (*GetAcousticProperty)();
    void (*SetAcousticProperty)();
    int (*GetID)(const char* name);
    int (*LoadBank)(const char* name, bool async, int bankId);
    int (*UnloadBank)(int bankId);
    int (*GetTopBankId)();
    bool (*MusicPlay)(const char* name, bool loop);
    void (*MusicStop)();
    void (*MusicPause)(bool bPause);
    bool (*MusicIsPlaying)();
    bool (*MusicIsStarting)();
    bool (*FileExists)(const char* name);
};

// Null restores the engine. The table is copied.
void PXSound_SetEngine(const PXSoundEngine* engine);
const PXSoundEngine& PXSound_GetEngine();

// ------------------------------------------------------------- module
// Sets up the layer (levels, volumes, the music; the common bank when
// bLoadCommon and "SFX_common.gsb" exists), pushes the master volumes to
// the engine, reads "global.sound" (names in a cache of cacheSize bytes, or
// 22528 when cacheSize <= 0), resets every event's engine ids and empties
// the follow slots. A missing or damaged file gives no events. Called again
// it starts over (PXSound_DeinitModule first).
void PXSound_InitModule(bool bLoadCommon, int cacheSize);
// Frees the event tables and the name cache (nothing else is unloaded).
void PXSound_DeinitModule();
// Reads the events of an open compiled ini in place of "global.sound"
// (what PXSound_InitModule does with the file; names in a cache of
// cacheSize bytes, 22528 when <= 0), replacing the events there were. The
// ini may be closed afterwards. False, with no events, when it holds none.
bool PXSound_LoadEvents(QEIni* ini, int cacheSize = 0);
// Stores the level id (10 characters), loads "SFX_<level>" and
// "VOX_<level>_<language code>" when their .gsb files exist, and resets
// every event's engine ids.
void PXSound_Init(const char* levelId);
// Stops every voice and the music, unloads the voice bank and then the
// effects bank (each must be the topmost bank when its turn comes) and
// clears the pending track.
void PXSound_Deinit();
// Once a frame: the effect count, delayed music, music fades, follow slots
// and the spread-out reset.
void PXSound_Update();
void PXSound_SetLevelID(const char* levelId);
const char* PXSound_GetLevelID();

// Clears the engine ids of all events over the next frames, spending about
// budget sixtieths of a second of the tick counter per frame (at least one
// event a frame). A budget <= 0 resets them all at once.
void PXSound_ResolveSoundIDs(float budget);
// Engine ids first..last (inclusive) are stale: a sound holding one is
// looked up again when next played, and a lookup that gives one plays
// nothing. Holds until a spread-out reset has finished. last < first does
// nothing.
void PXSound_InvalidateSoundIDRange(int first, int last);

// The listener of range tests: the pointer is kept (null: everything is in
// range; the engine's 3D voices use their own listener).
void PXSound_SetListenerPos(QEVector3* pos);
QEVector3 PXSound_GetListenerPos();
// While enabled, limit + 1 plays pass per frame; the rest are refused.
void PXSound_SetSFXLimit(bool bEnable, int limit);
void PXSound_SetSplitScreen(bool bSplitScreen);
bool PXSound_IsSplitScreen();

// -------------------------------------------------------------- playing
// volume is 0..255, -1 for the chosen material's volume. mask selects the
// event's material (the first whose mask shares a bit, else its first).
int PXSound_Play(int id, unsigned mask = 0, int volume = -1);
// Within the event's range of the listener only; in split screen the 2D
// play. With bFollow the voice follows *pos each frame (15 voices at most):
// the owner of pos must stop the voice before pos goes away.
int PXSound_Play3d(int id, QEVector3* pos, unsigned mask = 0, int volume = -1, float unused = 0.0f,
                   bool bFollow = false);
// The sound events of the script's current frame (at most 16).
void PXSound_Play(QEAnimScript* script, unsigned mask);
void PXSound_Play3d(QEAnimScript* script, QEVector3* pos, unsigned mask, float unused, bool bFollow);
// In range of the listener: by the prop's distance to the camera as the
// scene keeps it when that is above 0, else by the prop's (or pos's)
// distance to the listener. False for an id without an event.
bool PXS_IsSoundInRange(int id, QEProp* prop, QEVector3* pos);

// --------------------------------------------------------------- voices
// Stops a playing voice and sets *handle to 0.
void PXSound_Stop(int* handle);
bool PXSound_IsVoicePlaying(int handle);
// Volumes 0..1 (clamped) on both sides.
void PXSound_SetVolume(int handle, float volume);
void PXSound_SetVolume(int handle, float left, float right);
void PXSound_GetVolume(int handle, float* left, float* right);
float PXSound_GetVolume(int handle);
void PXSound_SetPitch(int handle, float pitch);
void PXSound_PauseAll(bool bPause);
void PXSound_StopAll();
void PXSound_SetAcousticProperty(int property);
int PXSound_GetAcousticProperty();

// ---------------------------------------------------------------- names
// The first id whose event is named name (ignoring case); 0 when none.
int PXSound_ResolveSound(const char* name);
// When the line's field is key (ignoring case) and has a word 0: *id is
// that word resolved, and the answer true.
bool PXSound_LoadLine(QEIniLine* line, const char* key, int* id);

// ---------------------------------------------------------------- music
enum PXMusicType {
    PXMUSIC_LEVEL = 2,     // "music_<level>"
    PXMUSIC_MINIGAME = 3,  // "music_<level>_mg"
    PXMUSIC_BOSS = 4,      // "music_<level>_mb"
    PXMUSIC_MAINMENU = 5,  // "music_mainmenu"
    PXMUSIC_CREDITS = 6,   // "music_credits"
};

// Switches to the looping track name: with fadeOut > 0 the old track fades
// out first and the new one fades in over fadeIn. The track already playing
// (or starting) is left alone; while paused the request waits for the
// resume.
void PXSound_PlayMusic(const char* name, float fadeIn, float fadeOut);
void PXSound_PlayMusic(PXMusicType type, float fadeIn, float fadeOut, int index = -1);
// Plays name after delay seconds of unpaused time ("level": the level's
// track); with bCheck it yields to audible music or "music_beach".
void PXSound_PlayDelayedMusic(float delay, const char* name, float fadeIn, float fadeOut, bool bCheck);
// With fadeOut > 0 the track fades out and stops (a pending switch is
// dropped); otherwise it stops at once.
void PXSound_StopMusic(float fadeOut);
void PXSound_PauseMusic(bool bPause, bool bKeepDuck);
// Lowers the music to volume (of the master 0..1) over fadeTime; the
// unduck returns over the same time (its argument is not used).
void PXSound_DuckMusic(float volume, float fadeTime);
void PXSound_UnDuckMusic(float unused);
// A track this layer plays, or has started and the stream has not reached.
bool PXSound_IsMusicPlaying();
void PXSound_SetMusicNotInterrupt(bool bNotInterrupt);
const char* PXSound_GetCurrentMusicTrackName();
const char* PXSound_GetLastPlayMusicTrack();

// Master volumes (0..1) and their temporary scales; the engine gets
// master x scale for each, only when one of them changed.
void PXSound_SetMasterVolume(float sound, float music);
void PXSound_SetMasterSoundVolume(float sound);
void PXSound_SetMasterMusicVolume(float music);
float PXSound_GetMasterSoundVolume();
float PXSound_GetMasterMusicVolume();
float PXSound_GetMasterMusicVolumeScale();
// which bit 1: the sound scale, bit 2: the music scale.
void PXSound_ScaleMasterVolume(float value, int which);
// For the options screen while the music is ducked: the master music
// volume, and the ducked volume as music x factor.
void PXSound_RefreshDuckingMusicVolume(float music, float factor);
