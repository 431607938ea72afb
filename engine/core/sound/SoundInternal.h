// State the sound module's files share (banks, voices, music); tests read
// it too. Not for the rest of the engine.
#pragma once

#include <atomic>

#include "engine/core/math/QEVector.h"
#include "engine/core/sound/Sound.h"
#include "platform/ar.h"
#include "platform/ax.h"
#include "platform/axart.h"

// ---------------------------------------------------------------- banks
struct SoundADPCM {
    s16 coef[16];
    u16 gain;
    u16 predScale;
    s16 yn1;
    s16 yn2;
    u16 loopPredScale;
    s16 loopYn1;
    s16 loopYn2;
};

struct SoundEntry {
    u32 aramAddress; // byte address: area start + record offset
    u32 length;      // bytes
    char name[SOUND_NAME_LENGTH];
    s32 playCount;
    u16 sampleRate;
    u32 numSamples;
    u8 format;
    u8 loop;
    SoundADPCM adpcm;
};

struct ReservedSoundArea {
    s32 firstId; // -1 while unused
    s32 count;
    u32 size; // rounded up to 32
    u8 header[SOUND_AREA_HEADER_SIZE];
};

extern int gMaxSounds;
extern SoundEntry* soundList; // gMaxSounds + 1 entries, entry 0 unused
extern int numSoundsLoaded;
extern ReservedSoundArea reservedBankIDs[SOUND_MAX_AREAS];
extern int numReservedAreas;
extern int currentAudioMode;
extern int soundBankLoadingState;
extern int soundLastBankId;
extern int soundBankFileHandle;
extern u32 soundMemoryBase;
extern u32 soundMemoryEnd;
extern std::atomic<bool> transferComplete;

extern const SoundFileIO* gSoundFileIO;

// Copies main memory to ARAM and waits until the copy has completed.
void ARAMTransfer(const void* src, u32 dst, u32 size);
void Sound_LoadBankAsyncUpdate(bool bStart, int bankId);
// ARAM start of the area whose first id is bankId; -1 when there is none.
int Sound_FindArea(int bankId, u32* aramStart);

// --------------------------------------------------------------- voices
struct SoundVoice {
    int soundId;
    AXVPB* voice;
    s32 handle; // -1 when free
    f32 pitch;
    u8 leftVolume;
    u8 rightVolume;
    bool bPaused;
    bool b3D;
    f32 farDist;
    f32 nearDist;
    QEVector3 position;
    f32 lastDistance;
    AXART_SOUND artSound;
    AXART_3D art3D;
    AXART_VOLUME artVolume;
    AXART_PITCH artPitch;
};

extern SoundVoice voiceList[SOUND_MAX_VOICES];
extern const s16 decibelTable2D[256];
extern s32 decibelTable[256];
extern f32 soundMasterVolumeMultiplier;
extern f32 musicMasterVolumeMultiplier;
extern QEVector3 listenPos;
extern QEVector3 listenDir;
extern f32 listenHAngle;
extern f32 listenVAngle;
extern u8 sysVoicePauseList[SOUND_MAX_VOICES];
extern int uniqueId;

void Sound_InitVoices();
void Sound_BuildDecibelTable();
void Sound_ResetListener();
void Sound_StopVoicesOfSound(int id);
void Refresh3DSoundPosition(int slot);
int StartSound(int id, u8 left, u8 right, _3DSoundInfo* info);
void AudioCallbackNormal();
void callbackVoiceDropped(void* voice);
// decibelTable2D of a volume held within 0..255.
int Sound_Decibel2D(int volume);

// ---------------------------------------------------------------- music
struct StreamingMusic {
    alignas(32) u8 header[MUSIC_HEADER_SIZE];
    int fileHandle;
    int filePosition;
    AXVPB* leftVoice;
    AXVPB* rightVoice;
    int state;
    bool bPaused;
    bool bPlayRequested;
    char trackName[MUSIC_NAME_LENGTH];
    bool bLoop;
    int endHalf;
    int fileSize; // ours: what the header is checked against
};

struct StreamingBuffer {
    u8* blocks[2];
    bool bStopRequested;
    int fileHandle;
    int filePosition;
    int nextBlock;
    int blockState[2]; // 0 free, 1 being read, 2 ready
    int halfState[2];  // 0 free, 1 being copied, 2 filled
    ARQRequest requests[2];
    bool bEndOfData;
    bool bLoop;
};

extern StreamingMusic gStreamingMusic;
extern StreamingBuffer gStreamingBuffer;
extern u8 musicVolume;
extern f32 musicFadeVolumeMultiplier;
extern bool bSysPausedMusic;
extern int musicLastPlayedHalf;

void Sound_InitMusic();
void Sound_MusicSysPause(bool bLeftRunning);
