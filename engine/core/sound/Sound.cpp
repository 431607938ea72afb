// The sound module: start-up, the frame step, sound banks in reserved areas
// of auxiliary RAM, and the table of sounds.
#include "engine/core/sound/Sound.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/core/files/QEEndian.h"
#include "engine/core/QEHeap.h"
#include "engine/core/QEString.h"
#include "engine/core/sound/SoundInternal.h"
#include "engine/core/System_GC.h"
#include "platform/ai.h"
#include "platform/mix.h"
#include "platform/os.h"

// Highest sound id that can be handed out. Ids run from 1 to gMaxSounds, because 0 is the answer
// for no sound or no bank.
int gMaxSounds = 512;
// Indexed directly by sound id, so it holds gMaxSounds + 1 entries and slot 0 stays unused.
SoundEntry* soundList = nullptr;
// Counts reserved ids, not filled ones: Sound_ReserveMemory raises it before any record is read,
// and the next area starts at this number plus one.
int numSoundsLoaded = 0;
// A stack. The first numReservedAreas entries are live, and both their ids and their sample memory
// follow one another without gaps, so only the last one can be taken away.
ReservedSoundArea reservedBankIDs[SOUND_MAX_AREAS];
int numReservedAreas = 0;
int currentAudioMode = SOUND_AUDIO_MODE_STEREO;
// 0 when idle, otherwise the step that Sound_LoadBankAsyncUpdate runs next: 1 ask for the header,
// 2 take it, 3 ask for a batch of records, 4 take it, 5 stream the samples.
int soundBankLoadingState = 0;
int soundLastBankId = -1;
int soundBankFileHandle = -1;
u32 soundMemoryBase = 0;
// The last byte of sound memory, not one past it.
u32 soundMemoryEnd = 0;
// Atomic because the transfer callback sets it while ARAMTransfer spins on it.
std::atomic<bool> transferComplete{false};
int Sound_CurrentState = 0;

namespace {

const int kChunk = 0x10000;
// Whole records per buffer, so no record is split between two reads: 682 * 96 = 65472 of the 65536
// bytes.
const int kRecordBatch = kChunk / SOUND_BANK_RECORD_SIZE; // 682

// Tells Sound_InitModule whether the old list may be given to free.
bool sSoundListFromHeap = false;
ARQRequest sTransferRequest;

// The asynchronous loader's working state.
struct BankLoader {
    // -1 asks the loader to reserve an area once the header is known; from then on it is the
    // area's first id.
    int bankId;
    int fileSize;
    u8* buffers[2];
    bool bBuffersFromHeap;
    u32 count;
    u32 dataSize;
    u32 recordsDone;
    // Start of the area, the base for the sample addresses in the entries; aramAddress below is
    // the place for the next copy and moves on.
    u32 aramStart;
    u32 aramAddress;
    // Sample bytes not yet requested from the file. It reaches 0 while the last piece is still
    // being read or copied.
    u32 bytesLeft;
    int readBuffer; // buffer with a sample read in flight, -1 none
    // In step 4 this is the number of records asked for; in step 5 it is the number of bytes.
    int readBytes;
    bool bReserved; // the load pushed the area itself
};
BankLoader sLoader;

// Sizes in auxiliary RAM are kept to whole 32-byte blocks, so that the area after this one starts
// aligned: 1 gives 32, 32 stays 32, 33 gives 64.
u32 RoundUp32(u32 v) { return (v + 31) & ~31u; }

// Bytes a record's sample takes in the sample data.
u64 SampleExtent(const u8* r) {
    if (r[48] == SOUND_FORMAT_ADPCM) {
        // ADPCM packs 14 samples into an 8-byte frame and a started frame counts whole: 15 samples
        // give (15 + 13) / 14 = 2 frames, 16 bytes. The 64-bit sum cannot wrap for a huge sample
        // count.
        return ((u64)BE32(r + 36) + 13) / 14 * 8;
    }
    return BE32(r + 40);
}

// Null when the record's sample lies inside dataSize bytes.
const char* CheckRecord(const u8* r, int index, u32 dataSize) {
    // Kept in 64 bits, so that a large offset plus the extent cannot wrap round and pass the test.
    u64 offset = BE32(r + 32);
    if (offset + SampleExtent(r) > dataSize) {
        return Str_Printf("sound %d lies outside the %u bytes of sample data", index, dataSize);
    }
    return nullptr;
}

// Turns one big-endian record into the table entry for id. The record holds an offset into the
// bank's samples; adding aramStart makes it an absolute address, so an entry is valid only while
// its area stays where it is.
void FillEntry(int id, const u8* r, u32 aramStart) {
    SoundEntry& e = soundList[id];
    memset(&e, 0, sizeof e);
    memcpy(e.name, r, SOUND_NAME_LENGTH - 1);
    // A name that fills its whole field has no terminator of its own, so the last byte is forced
    // to zero.
    e.name[SOUND_NAME_LENGTH - 1] = 0;
    e.aramAddress = aramStart + BE32(r + 32);
    e.numSamples = BE32(r + 36);
    e.length = BE32(r + 40);
    e.sampleRate = BE16(r + 44);
    e.format = r[48];
    e.loop = r[49];
    for (int k = 0; k < 16; k++) {
        e.adpcm.coef[k] = (s16)BE16(r + 50 + 2 * k);
    }
    e.adpcm.gain = BE16(r + 82);
    e.adpcm.predScale = BE16(r + 84);
    e.adpcm.yn1 = (s16)BE16(r + 86);
    e.adpcm.yn2 = (s16)BE16(r + 88);
    e.adpcm.loopPredScale = BE16(r + 90);
    e.adpcm.loopYn1 = (s16)BE16(r + 92);
    e.adpcm.loopYn2 = (s16)BE16(r + 94);
    e.playCount = 0;
}

void StopVoicesOfArea(int area) {
    // Goes over the whole reserved range rather than the new bank's count, since the bank being
    // replaced may have had more sounds.
    const ReservedSoundArea& a = reservedBankIDs[area];
    for (int id = a.firstId; id < a.firstId + a.count; id++) {
        Sound_StopVoicesOfSound(id);
    }
}

// Checks that a bank of count sounds and dataSize bytes fits the area.
const char* CheckFits(int area, u32 count, u32 dataSize) {
    const ReservedSoundArea& a = reservedBankIDs[area];
    if (count > (u32)a.count) {
        return Str_Printf("%u sounds do not fit an area of %d", count, a.count);
    }
    // Compares rounded sizes, because a.size was rounded when the area was reserved: 1000 bytes
    // need 1024.
    if (RoundUp32(dataSize) > a.size) {
        return Str_Printf("%u bytes of samples do not fit an area of %u", dataSize, a.size);
    }
    return nullptr;
}

// Installs a checked image (size: its known length, or -1 to trust it).
int InstallBank(const u8* bank, int size, int bankId, const char* what) {
    // Both loading routes from a complete image end here. The checks come before the area's
    // voices, header and entries are touched, so a refused bank leaves the previous one in place.
    // The result is the bank's first id, or 0.
    const char* fault = size >= 0 ? Sound_CheckBank(bank, size) : nullptr;
    if (fault) {
        OSReport("Sound: bank %s not loaded: %s\n", what, fault);
        return 0;
    }
    u32 count = BE32(bank + 4);
    u32 dataSize = BE32(bank + 8);
    // With no known length only the records can be tested, against the data size the header itself
    // claims; the caller answers for the image being complete.
    if (size < 0) {
        for (u32 i = 0; i < count && !fault; i++) {
            fault = CheckRecord(bank + SOUND_BANK_HEADER_SIZE + i * SOUND_BANK_RECORD_SIZE, (int)i, dataSize);
        }
        if (fault) {
            OSReport("Sound: bank %s not loaded: %s\n", what, fault);
            return 0;
        }
    }
    if (bankId == -1) {
        // Tested while still unsigned: Sound_ReserveMemory takes ints, and a count or size above
        // the int range would arrive there as a negative number.
        if (count > (u32)gMaxSounds || dataSize > SOUND_MEMORY_SIZE) {
            OSReport("Sound: bank %s not loaded: %u sounds, %u bytes exceed the sound table or memory\n", what,
                     count, dataSize);
            return 0;
        }
        bankId = Sound_ReserveMemory((int)count, (int)dataSize);
        if (bankId == 0) {
            return 0;
        }
    }
    u32 start = 0;
    int area = Sound_FindArea(bankId, &start);
    if (area < 0) {
        OSReport("Sound: bank %s not loaded: %d is not the first id of an area\n", what, bankId);
        return 0;
    }
    // Matters for an area the caller reserved earlier; one reserved just above was sized from
    // these same numbers.
    if ((fault = CheckFits(area, count, dataSize)) != nullptr) {
        OSReport("Sound: bank %s not loaded: %s\n", what, fault);
        return 0;
    }
    // Must come before the entries and samples are overwritten, or a playing voice would run on
    // into the new bank's data.
    StopVoicesOfArea(area);
    // The header keeps the first 128 bytes; a smaller bank gives only its own.
    u64 total = SOUND_BANK_HEADER_SIZE + (u64)count * SOUND_BANK_RECORD_SIZE + dataSize;
    if (size >= 0 && (u64)size < total) {
        total = (u64)size;
    }
    memset(reservedBankIDs[area].header, 0, SOUND_AREA_HEADER_SIZE);
    memcpy(reservedBankIDs[area].header, bank, total < SOUND_AREA_HEADER_SIZE ? (size_t)total : (size_t)SOUND_AREA_HEADER_SIZE);
    for (u32 i = 0; i < count; i++) {
        FillEntry(bankId + (int)i, bank + SOUND_BANK_HEADER_SIZE + i * SOUND_BANK_RECORD_SIZE, start);
    }
    if (dataSize) {
        // The samples follow the last record. Header and records are 32 and 96 bytes, both
        // multiples of 32, so the samples are aligned to 32 bytes whenever the bank is.
        ARAMTransfer(bank + SOUND_BANK_HEADER_SIZE + (size_t)count * SOUND_BANK_RECORD_SIZE, start, dataSize);
    }
    return bankId;
}

// Releases the wait loop in ARAMTransfer.
void ARAMTransferCallback(uintptr_t) { transferComplete = true; }

// Reports where the block came from, and TempFree must be given the same flag. The main heap is
// used only when a current heap is set as well; otherwise the C library supplies a 32-byte aligned
// block.
void* TempAlloc(int size, bool* bFromHeap) {
    QEHeap* heap = QEHeap::Main();
    if (heap && QEHeap::Current()) {
        *bFromHeap = true;
        return heap->TAlloc(size, __FILE__, __LINE__, false);
    }
    *bFromHeap = false;
    return aligned_alloc(32, (size_t)size);
}

void TempFree(void* p, bool bFromHeap) {
    if (!p) {
        return;
    }
    if (bFromHeap) {
        QEHeap::Main()->TFree(p, __FILE__, __LINE__);
    } else {
        free(p);
    }
}

// The common end of an asynchronous load, good or bad: closes the file, frees both buffers and
// returns to idle. A failed load leaves soundLastBankId at its earlier value.
void EndLoad(bool bLoaded) {
    if (soundBankFileHandle >= 0) {
        gSoundFileIO->close(soundBankFileHandle);
    }
    soundBankFileHandle = -1;
    TempFree(sLoader.buffers[0], sLoader.bBuffersFromHeap);
    TempFree(sLoader.buffers[1], sLoader.bBuffersFromHeap);
    sLoader.buffers[0] = sLoader.buffers[1] = nullptr;
    soundBankLoadingState = 0;
    if (bLoaded) {
        soundLastBankId = sLoader.bankId;
    }
}

void FailLoad(const char* fault) {
    OSReport("Sound: bank not loaded: %s\n", fault);
    // An area the load pushed for itself goes again, with what was filled in.
    if (sLoader.bReserved && numReservedAreas > 0 &&
        reservedBankIDs[numReservedAreas - 1].firstId == sLoader.bankId) {
        // Sound_UnloadBank removes whichever area is on top, hence the test that the top one is
        // still ours. If another area was reserved while this load ran, nothing is removed.
        Sound_UnloadBank(sLoader.bankId);
    }
    EndLoad(false);
}

} // namespace

const SoundFileIO* gSoundFileIO = nullptr;

// Null selects the disc functions. A choice made before Sound_InitModule survives it, since that
// only fills in a missing one.
void Sound_SetFileIO(const SoundFileIO* io) { gSoundFileIO = io ? io : Sound_GetDiscFileIO(); }

// ----------------------------------------------------------------- module

void Sound_InitModule() {
    gSoundFileIO = gSoundFileIO ? gSoundFileIO : Sound_GetDiscFileIO();
    gMaxSounds = (int)gQEDefaults.maxSounds;
    AIInit(nullptr);
    AXInit();
    MIXInit();
    AXARTInit();
    AXARTSet3DDopplerScale(1.0f);
    AXARTSet3DDistanceScale(1000.0f);
    AISetDSPSampleRate(AI_SAMPLERATE_32KHZ);
    AXSetMode(AX_MODE_STEREO);
    currentAudioMode = OSGetSoundMode() ? SOUND_AUDIO_MODE_STEREO : SOUND_AUDIO_MODE_MONO;
    MIXSetSoundMode(currentAudioMode == SOUND_AUDIO_MODE_STEREO ? MIX_SOUND_MODE_STEREO : MIX_SOUND_MODE_MONO);
    AXRegisterCallback(AudioCallbackNormal);

    soundMemoryBase = ARGetBaseAddress() + 256;
    soundMemoryEnd = soundMemoryBase + SOUND_MEMORY_SIZE - 1;

    Sound_InitVoices();

    // Only a list from malloc may go to free; a block from a QEHeap must not.
    if (soundList && !sSoundListFromHeap) {
        free(soundList);
    }
    // One entry more than gMaxSounds, because ids start at 1 and the highest id is gMaxSounds
    // itself.
    size_t bytes = sizeof(SoundEntry) * (size_t)(gMaxSounds + 1);
    if (QEHeap::Current()) {
        soundList = (SoundEntry*)QEHeap::Current()->Alloc((int)bytes, __FILE__, __LINE__);
        sSoundListFromHeap = true;
    } else {
        soundList = (SoundEntry*)malloc(bytes);
        sSoundListFromHeap = false;
    }
    memset(soundList, 0, bytes);
    numSoundsLoaded = 0;

    for (ReservedSoundArea& a : reservedBankIDs) {
        a.firstId = -1;
        a.count = 0;
        a.size = 0;
        memset(a.header, 0, sizeof a.header);
    }
    numReservedAreas = 0;
    ARQInit();
    soundBankLoadingState = 0;
    soundLastBankId = -1;
    soundBankFileHandle = -1;

    Sound_InitMusic();
    soundMasterVolumeMultiplier = 1.0f;
    musicMasterVolumeMultiplier = 1.0f;
    musicFadeVolumeMultiplier = 1.0f;
    Sound_MusicSetVolume(255);

    Sound_BuildDecibelTable();
    Sound_ResetListener();
    Sound_CurrentState = 0;
}

// Voices and music stop while the libraries are still up; then AXART, MIX and AX quit in the
// reverse of their start order. soundList is kept, and the next Sound_InitModule deals with it.
void Sound_DeinitModule() {
    Sound_StopAll();
    Sound_MusicStop();
    AISetStreamVolLeft(0);
    AISetStreamVolRight(0);
    AISetStreamPlayState(0);
    AIReset();
    AXARTQuit();
    MIXQuit();
    AXQuit();
}

void Sound_Update() {
    StreamingMusic_Update();
    StreamingBuffer_Update();
    for (int i = 0; i < SOUND_MAX_VOICES; i++) {
        SoundVoice& v = voiceList[i];
        // A voice that has played to its end is released here. A paused voice is not running
        // either, so it has to be told apart or it would be lost.
        if (v.voice && AXGetVoiceState(v.voice) != AX_PB_STATE_RUN && !v.bPaused) {
            Sound_Stop(v.handle);
        }
    }
    if (soundBankLoadingState != 0) {
        // Moves a background load on by one step per frame; without this call the load would never
        // finish.
        Sound_LoadBankAsyncUpdate(false, -1);
    }
}

// ------------------------------------------------------------------ banks

int Sound_ReserveMemory(int count, int size) {
    // Without the sound layer there is no list for the ids.
    if (!soundList) {
        return 0;
    }
    // A count or size of 0 is accepted and still takes one of the SOUND_MAX_AREAS places.
    if (numReservedAreas >= SOUND_MAX_AREAS || count < 0 || size < 0 ||
        numSoundsLoaded + count > gMaxSounds) {
        OSReport("Sound: no area for %d sounds (%d areas, %d of %d ids in use)\n", count, numReservedAreas,
                 numSoundsLoaded, gMaxSounds);
        return 0;
    }
    u32 used = 0;
    for (int i = 0; i < numReservedAreas; i++) {
        used += reservedBankIDs[i].size;
    }
    u32 rounded = RoundUp32((u32)size);
    // Compares with what is left instead of adding to used. The areas in use never add up to more
    // than SOUND_MEMORY_SIZE, so the subtraction cannot go below zero.
    if (rounded > SOUND_MEMORY_SIZE - used) {
        OSReport("Sound: no sound memory for %u bytes (%u of %u in use)\n", rounded, used,
                 (u32)SOUND_MEMORY_SIZE);
        return 0;
    }
    ReservedSoundArea& a = reservedBankIDs[numReservedAreas++];
    // With 100 ids in use, a request for 20 sounds gets ids 101 to 120 and numSoundsLoaded becomes
    // 120. The first area starts at 1, so 0 is free to mean failure.
    a.firstId = numSoundsLoaded + 1;
    a.count = count;
    a.size = rounded;
    memset(a.header, 0, sizeof a.header);
    numSoundsLoaded += count;
    return a.firstId;
}

// Start addresses are not stored but summed from the sizes of the areas below, so resizing or
// removing a lower area would shift those above it. Only an area's first id matches; when none
// does, aramStart is not written.
int Sound_FindArea(int bankId, u32* aramStart) {
    u32 start = soundMemoryBase;
    for (int i = 0; i < numReservedAreas; i++) {
        if (reservedBankIDs[i].firstId == bankId) {
            *aramStart = start;
            return i;
        }
        start += reservedBankIDs[i].size;
    }
    return -1;
}

// Returns null for a bank that fits, or the text of the first fault. Two records and 100 bytes of
// samples need 32 + 192 + 100 = 324 bytes; a longer image is accepted. The sums are 64-bit, so
// large header values cannot wrap.
const char* Sound_CheckBank(const void* bank, int size) {
    const u8* b = (const u8*)bank;
    if (!b || size < SOUND_BANK_HEADER_SIZE) {
        return "shorter than its 32-byte header";
    }
    u64 count = BE32(b + 4);
    u64 dataSize = BE32(b + 8);
    u64 records = SOUND_BANK_HEADER_SIZE + count * SOUND_BANK_RECORD_SIZE;
    if (records > (u64)size) {
        return Str_Printf("%llu records do not fit its %d bytes", (unsigned long long)count, size);
    }
    if (records + dataSize > (u64)size) {
        return Str_Printf("%llu bytes of samples do not fit its %d bytes", (unsigned long long)dataSize, size);
    }
    for (u64 i = 0; i < count; i++) {
        if (const char* f = CheckRecord(b + SOUND_BANK_HEADER_SIZE + i * SOUND_BANK_RECORD_SIZE, (int)i,
                                        (u32)dataSize)) {
            return f;
        }
    }
    return nullptr;
}

// The bool is ignored. The samples have been copied by the time this returns, so the image is no
// longer needed; soundLastBankId is not changed.
int Sound_LoadBankFromMemory(const void* bank, bool, int bankId) {
    return InstallBank((const u8*)bank, -1, bankId, "from memory");
}

// A bankId of -1 reserves a new area; otherwise it must be the first id of an existing one. The
// immediate route returns the bank's id or 0. The async route returns 0 even when the load has
// started, so its progress is read through Sound_IsBankLoading and Sound_IsBankLoaded.
int Sound_LoadBank(const char* name, bool async, int bankId) {
    const char* file = Str_Printf("%s.gsb", name);
    if (!async) {
        int size = 0;
        void* data = gSoundFileIO->load(file, &size);
        if (!data) {
            OSReport("Sound: bank %s not found\n", file);
            return 0;
        }
        int id = InstallBank((const u8*)data, size, bankId, file);
        // Can follow at once, because InstallBank waits for the sample transfer before it returns.
        gSoundFileIO->unload(data);
        if (id) {
            soundLastBankId = id;
        }
        return id;
    }
    if (soundBankLoadingState != 0) {
        OSReport("Sound: bank %s not loaded: another bank is loading\n", file);
        return 0;
    }
    int size = 0;
    int handle = gSoundFileIO->open(file, &size, true);
    if (handle >= 0) {
        soundBankFileHandle = handle;
        // Stored before the first step, which clears the rest of sLoader but carries this value
        // over.
        sLoader.fileSize = size;
        Sound_LoadBankAsyncUpdate(true, bankId);
    }
    return 0;
}

// The steps of the background load. Within the loop, continue goes straight on to the next step in
// the same call, while return leaves the step number as it is so that the next frame tries again.
void Sound_LoadBankAsyncUpdate(bool bStart, int bankId) {
    if (bStart) {
        int fileSize = sLoader.fileSize;
        memset(&sLoader, 0, sizeof sLoader);
        sLoader.fileSize = fileSize;
        sLoader.bankId = bankId;
        sLoader.readBuffer = -1;
        soundBankLoadingState = 1;
    }
    const SoundFileIO* io = gSoundFileIO;
    int h = soundBankFileHandle;
    for (;;) {
        switch (soundBankLoadingState) {
        case 1:
            sLoader.buffers[0] = (u8*)TempAlloc(kChunk, &sLoader.bBuffersFromHeap);
            sLoader.buffers[1] = (u8*)TempAlloc(kChunk, &sLoader.bBuffersFromHeap);
            // Step 2 copies SOUND_AREA_HEADER_SIZE bytes into the area, but only the 32-byte
            // header is read; the rest would otherwise be leftover memory.
            memset(sLoader.buffers[0], 0, SOUND_AREA_HEADER_SIZE);
            io->read(h, sLoader.buffers[0], SOUND_BANK_HEADER_SIZE, kChunk);
            soundBankLoadingState = 2;
            continue;
        case 2: {
            if (io->isBusy(h)) {
                return;
            }
            // A short read counts as a failure too, not only an error.
            if (io->getResult(h) != SOUND_BANK_HEADER_SIZE) {
                FailLoad("its header cannot be read");
                return;
            }
            const u8* b = sLoader.buffers[0];
            sLoader.count = BE32(b + 4);
            sLoader.dataSize = BE32(b + 8);
            u64 need = SOUND_BANK_HEADER_SIZE + (u64)sLoader.count * SOUND_BANK_RECORD_SIZE + sLoader.dataSize;
            if (need > (u64)sLoader.fileSize) {
                FailLoad(Str_Printf("%u records and %u bytes of samples do not fit its %d bytes", sLoader.count,
                                    sLoader.dataSize, sLoader.fileSize));
                return;
            }
            if (sLoader.bankId == -1) {
                sLoader.bankId = Sound_ReserveMemory((int)sLoader.count, (int)sLoader.dataSize);
                if (sLoader.bankId == 0) {
                    FailLoad("no area for it");
                    return;
                }
                // Set only after the reservation succeeded, so that FailLoad never removes an area
                // belonging to someone else.
                sLoader.bReserved = true;
            }
            int area = Sound_FindArea(sLoader.bankId, &sLoader.aramStart);
            if (area < 0) {
                FailLoad(Str_Printf("%d is not the first id of an area", sLoader.bankId));
                return;
            }
            if (const char* f = CheckFits(area, sLoader.count, sLoader.dataSize)) {
                FailLoad(f);
                return;
            }
            // Entries and samples are replaced over the coming frames, so the old sounds have to
            // be silent from here on.
            StopVoicesOfArea(area);
            memcpy(reservedBankIDs[area].header, b, SOUND_AREA_HEADER_SIZE);
            sLoader.recordsDone = 0;
            soundBankLoadingState = 3;
            continue;
        }
        case 3: {
            u32 batch = sLoader.count - sLoader.recordsDone;
            if (batch > (u32)kRecordBatch) {
                batch = kRecordBatch;
            }
            // Reached only by a bank without records, since step 4 goes straight to step 5 after
            // the last batch. With 1000 records the batches are 682 and 318.
            if (batch == 0) {
                soundBankLoadingState = 5;
                sLoader.aramAddress = sLoader.aramStart;
                sLoader.bytesLeft = sLoader.dataSize;
                continue;
            }
            io->read(h, sLoader.buffers[0], (int)(batch * SOUND_BANK_RECORD_SIZE), kChunk);
            sLoader.readBytes = (int)batch;
            soundBankLoadingState = 4;
            continue;
        }
        case 4: {
            if (io->isBusy(h)) {
                return;
            }
            u32 batch = (u32)sLoader.readBytes;
            if (io->getResult(h) != (int)(batch * SOUND_BANK_RECORD_SIZE)) {
                FailLoad("its records cannot be read");
                return;
            }
            for (u32 i = 0; i < batch; i++) {
                const u8* r = sLoader.buffers[0] + i * SOUND_BANK_RECORD_SIZE;
                if (const char* f = CheckRecord(r, (int)(sLoader.recordsDone + i), sLoader.dataSize)) {
                    FailLoad(f);
                    return;
                }
                // recordsDone turns the index within the batch into the index within the bank:
                // record 0 of the second batch is sound 682, id bankId + 682.
                FillEntry(sLoader.bankId + (int)(sLoader.recordsDone + i), r, sLoader.aramStart);
            }
            sLoader.recordsDone += batch;
            if (sLoader.recordsDone < sLoader.count) {
                soundBankLoadingState = 3;
            } else {
                soundBankLoadingState = 5;
                sLoader.aramAddress = sLoader.aramStart;
                sLoader.bytesLeft = sLoader.dataSize;
                sLoader.readBuffer = -1;
                sLoader.readBytes = 0;
            }
            continue;
        }
        case 5: {
            // Both the file read and the last copy must be finished before the buffers change
            // roles.
            if (io->isBusy(h) || ARGetDMAStatus()) {
                return;
            }
            // The two buffers alternate: the one just read is copied out while the next piece is
            // read into the other. For 150000 bytes the calls read 65536, read 65536 and copy,
            // read 18928 and copy, copy, and the fifth ends the load.
            int xfer = sLoader.readBuffer;
            int xferBytes = xfer >= 0 ? io->getResult(h) : 0;
            if (xfer >= 0 && xferBytes != sLoader.readBytes) {
                FailLoad("its sample data cannot be read");
                return;
            }
            bool bRead = false;
            if (sLoader.bytesLeft > 0) {
                int other = xfer == 0 ? 1 : 0;
                int n = sLoader.bytesLeft > (u32)kChunk ? kChunk : (int)sLoader.bytesLeft;
                // Started before the copy below, which blocks, so the read can proceed during that
                // wait.
                io->read(h, sLoader.buffers[other], n, kChunk);
                sLoader.bytesLeft -= (u32)n;
                sLoader.readBuffer = other;
                sLoader.readBytes = n;
                bRead = true;
            } else {
                sLoader.readBuffer = -1;
            }
            bool bCopied = false;
            if (xfer >= 0 && xferBytes > 0) {
                ARAMTransfer(sLoader.buffers[xfer], sLoader.aramAddress, (u32)xferBytes);
                sLoader.aramAddress += (u32)xferBytes;
                bCopied = true;
            }
            // Nothing left to read or copy, so all samples are in place. A bank with no sample
            // data gets here on its first pass.
            if (!bRead && !bCopied) {
                EndLoad(true);
            }
            return;
        }
        default:
            return;
        }
    }
}

bool Sound_IsBankLoading() { return soundBankLoadingState != 0; }

// True says only that no background load is running, not that the last one succeeded. The id
// handed out is soundLastBankId, -1 after start-up.
bool Sound_IsBankLoaded(int* bankId) {
    if (soundBankLoadingState != 0) {
        return false;
    }
    if (bankId) {
        *bankId = soundLastBankId;
    }
    return true;
}

// The argument is ignored: the area on top is removed, so banks have to be unloaded in the reverse
// of the order they were reserved. Its ids and memory are free for the next reservation. The
// result is 0 in either case.
int Sound_UnloadBank(int) {
    if (numReservedAreas == 0) {
        return 0;
    }
    ReservedSoundArea& a = reservedBankIDs[--numReservedAreas];
    numSoundsLoaded -= a.count;
    for (int id = a.firstId; id < a.firstId + a.count; id++) {
        // Voices stop before their entry is cleared.
        Sound_StopVoicesOfSound(id);
        memset(&soundList[id], 0, sizeof soundList[id]);
    }
    a.firstId = -1;
    a.count = 0;
    a.size = 0;
    memset(a.header, 0, sizeof a.header);
    return 0;
}

int Sound_GetTopBankId() { return numReservedAreas > 0 ? reservedBankIDs[numReservedAreas - 1].firstId : 0; }

// Searches the areas from the bottom up, so with equal names the earliest reserved bank wins.
// Returns 0 for a null, empty or unknown name.
int Sound_GetID(const char* name) {
    if (!name || !*name) {
        return 0;
    }
    for (int i = 0; i < numReservedAreas; i++) {
        const ReservedSoundArea& a = reservedBankIDs[i];
        // The header gives the number of sounds really loaded, which may be less than the area
        // holds; entries past it are not searched. An area still without a bank has a zeroed
        // header and matches neither tag.
        int count = (int)BE32(a.header + 4);
        if (count > a.count) {
            count = a.count;
        }
        if (!memcmp(a.header, "SB01", 4)) {
            // Relies on the bank's records being sorted by name without regard to case; loading
            // does not check this. With 5 sounds and firstId 101, the first comparison is with id
            // 103.
            int lo = 0, hi = count - 1;
            while (lo <= hi) {
                int mid = (lo + hi) / 2;
                int c = Str_CompareIgnoreCase(name, soundList[a.firstId + mid].name);
                if (c == 0) {
                    return a.firstId + mid;
                }
                if (c > 0) {
                    lo = mid + 1;
                } else {
                    hi = mid - 1;
                }
            }
        } else if (!memcmp(a.header, "GCNS", 4)) {
            // This kind of bank is searched from front to back, so its order does not matter.
            for (int k = 0; k < count; k++) {
                if (Str_CompareIgnoreCase(name, soundList[a.firstId + k].name) == 0) {
                    return a.firstId + k;
                }
            }
        }
    }
    return 0;
}

// Blocks until the copy is done, so the caller may reuse or free src afterwards. The wait also
// keeps the single sTransferRequest from being posted again while in use.
void ARAMTransfer(const void* src, u32 dst, u32 size) {
    // The transfer reads main memory directly and would miss bytes still held in the data cache.
    DCFlushRange(const_cast<void*>(src), size);
    // Cleared before the request is posted; clearing it afterwards could wipe out a callback that
    // had already come, and the loop would never end.
    transferComplete = false;
    ARQPostRequest(&sTransferRequest, 1, ARQ_TYPE_MRAM_TO_ARAM, ARQ_PRIORITY_LOW, (uintptr_t)src, dst, size,
                   ARAMTransferCallback);
    while (!transferComplete) {
        ARGetDMAStatus();
    }
}

int Sound_GetSystemAudioMode() { return currentAudioMode; }

void Sound_SetSystemAudioMode(int mode) {
    if (mode == SOUND_AUDIO_MODE_STEREO) {
        // AX is switched only from surround to stereo here, and only from stereo to surround
        // below; if it is in some other mode, that mode stays.
        if (AXGetMode() == AX_MODE_SURROUND) {
            AXSetMode(AX_MODE_STEREO);
        }
        MIXSetSoundMode(MIX_SOUND_MODE_STEREO);
    } else if (mode == SOUND_AUDIO_MODE_SURROUND) {
        if (AXGetMode() == AX_MODE_STEREO) {
            AXSetMode(AX_MODE_SURROUND);
        }
        MIXSetSoundMode(MIX_SOUND_MODE_SURROUND);
    }
    currentAudioMode = mode;
}

int Sound_GetAcousticProperty() { return 0; }
void Sound_SetAcousticProperty() {}
