// The sound module: start-up, shutdown and the frame step, sound banks and
// the global table of sounds. Banks (.gsb) copy their sample data into
// reserved areas of auxiliary RAM that form a stack (a level chunk keeps
// one area and reloads banks into it); their descriptions fill one table of
// sounds addressed by sound id (1-based, 0 none). Voices and 3D sound are in
// SoundVoice.h, streamed music in SoundMusic.h.
//
// Limits callers respect: at most SOUND_MAX_AREAS areas, gMaxSounds ids,
// 6 MB of sound memory, bank ids that are the first id of an existing area.
// Areas are unloaded in stack order: Sound_UnloadBank always pops the
// topmost area, whatever its argument, so chunks are torn down last to
// first.
//
// A bank whose counts, offsets or sizes exceed its bytes, or do not fit the
// area it is loaded into, is not loaded: the load reports why and fails.
//
// Main thread only, except the callbacks and the system pause (SoundVoice.h).
#pragma once

#include "engine/core/sound/SoundMusic.h"
#include "engine/core/sound/SoundVoice.h"

enum {
    SOUND_MAX_AREAS = 8,
    SOUND_NAME_LENGTH = 32,
    SOUND_BANK_HEADER_SIZE = 32,
    SOUND_BANK_RECORD_SIZE = 96,
    SOUND_AREA_HEADER_SIZE = 128,
    SOUND_MEMORY_SIZE = 6 << 20,
    SOUND_FORMAT_PCM8 = 1,
    SOUND_FORMAT_PCM16 = 2,
    SOUND_FORMAT_ADPCM = 3,
    SOUND_AUDIO_MODE_MONO = 0,
    SOUND_AUDIO_MODE_STEREO = 1,
    SOUND_AUDIO_MODE_SURROUND = 2,
};

void Sound_InitModule();
void Sound_DeinitModule();
// Once per frame: the music and stream steps, frees finished voices, steps an
// asynchronous bank load.
void Sound_Update();

// Pushes an area for count sounds and size bytes (rounded up to 32); returns
// its first sound id, the bank id. 0 when the area does not fit (areas, ids
// or sound memory exhausted; reported), or before the sound layer starts.
int Sound_ReserveMemory(int count, int size);
// Loads "<name>.gsb" into the area starting at bankId, or a new area when
// bankId is -1. Synchronous: returns the bank id, 0 when the file is missing
// or the bank is refused. Asynchronous: starts the load and returns 0; poll
// Sound_IsBankLoading / Sound_IsBankLoaded.
int Sound_LoadBank(const char* name, bool async, int bankId);
// Installs a bank image already in memory (the bool is not used); returns
// the bank id, 0 when refused. The image's own sizes are trusted as its
// length; Sound_CheckBank checks them against a known length first.
int Sound_LoadBankFromMemory(const void* bank, bool unused, int bankId);
bool Sound_IsBankLoading();
// False while loading; else stores the last loaded bank id (when bankId is
// not null) and returns true.
bool Sound_IsBankLoaded(int* bankId);
// Pops the topmost area whatever the argument; returns 0.
int Sound_UnloadBank(int bankId);
// The bank id (first sound id) of the topmost area, the one Sound_UnloadBank
// pops next; 0 when no area is reserved.
int Sound_GetTopBankId();
// Sound id of a name (ASCII case ignored), searching areas from the bottom
// of the stack up; 0 when unknown.
int Sound_GetID(const char* name);

// 0 mono, 1 stereo, 2 surround; other values are stored only.
int Sound_GetSystemAudioMode();
void Sound_SetSystemAudioMode(int mode);
int Sound_GetAcousticProperty();
void Sound_SetAcousticProperty();

// Null when a bank image of size bytes is whole (header, records and every
// sample inside its bytes), else a message naming the fault.
const char* Sound_CheckBank(const void* bank, int size);

// 0 normal, 1 while a movie owns the audio.
extern int Sound_CurrentState;

// ------------------------------------------------------------ file access
// The module reads banks and music through these; the default is the disc
// (FileSys_Open, File_Read ...). Tests install files held in memory.
struct SoundFileIO {
    int (*open)(const char* name, int* outSize, bool bAsync); // handle or -1
    int (*read)(int handle, void* buffer, int size, int bufferSize);
    int (*seek)(int handle, int offset, int whence);
    int (*isBusy)(int handle);
    int (*getResult)(int handle);
    void (*close)(int handle);
    void* (*load)(const char* name, int* outSize); // whole file, or null
    void (*unload)(void* data);
    bool (*exists)(const char* name, int* outSize);
};
// Null restores the disc.
void Sound_SetFileIO(const SoundFileIO* io);
const SoundFileIO* Sound_GetDiscFileIO();
