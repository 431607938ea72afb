// The movie player stand-in: streams frame records from the disc and unpacks
// them on the calling thread, paced by the clock; the chosen audio track
// goes to the audio output through a ring of samples.
#include <cstdio>
#include <cstring>

#include "platform/audio/AudioInternal.h"
#include "platform/dvd.h"
#include "platform/gx.h"
#include "platform/os.h"
#include "platform/thp.h"
#include "platform/thpformat.h"

THPPlayer ActivePlayer;

namespace {

using plat::ThpFrame;
using plat::ThpHeader;

struct Player {
    bool bInit = false;
    bool bAudio = false;
    DVDFileInfo file = {};
    ThpHeader header = {};
    u8* work = nullptr;
    // Where the work memory is divided.
    u8* record = nullptr; // one frame record, its size rounded up to 32
    u8* planes[2] = {};   // two sets of Y, U, V, shown in turn
    s16* ring = nullptr;  // stereo pairs
    u32 ringPairs = 0;
    THPTextureSet sets[2] = {};
    int nextSet = 0;
    bool bLoop = false;
    s32 track = -1; // -1: silent
    s32 volume = THP_VOLUME_MAX;
    // Clock: ticks played (accumulated, so long movies outlast the 32-bit
    // counter's wrap) and the tick last looked at.
    u64 playedTicks = 0;
    OSTick lastTick = 0;
    s64 shown = -1;     // frames shown since prepare
    s64 audioNext = 0;  // next frame (counted like shown) whose audio goes to the ring
    // The ring, in pairs: written by the main thread, read by the audio
    // frames, both under the interrupt lock.
    u64 ringWritten = 0, ringRead = 0;
    char name[64] = "";
    char error[160] = "";
};

Player gPlayer;

void Fail(const char* fileName, const char* why) {
    snprintf(gPlayer.error, sizeof gPlayer.error, "THP: %s: %s", fileName, why);
    OSReport("%s\n", gPlayer.error);
}

u32 RoundUp32(u32 v) { return (v + 31) & ~31u; }

// Reads bytes [offset, offset + size) of the file into dst (room for size
// rounded up to 32); false on a disc error.
bool ReadAt(u32 offset, u32 size, u8* dst) {
    u32 start = offset & ~31u;
    u32 skip = offset - start;
    u32 length = RoundUp32(skip + size);
    if (skip == 0 && size % 32 == 0 && ((uintptr_t)dst & 31) == 0) {
        return DVDReadPrio(&gPlayer.file, dst, (s32)length, (s32)start, 2) == (s32)length;
    }
    // Small reads (the header, table entries) go through a bounce buffer.
    alignas(32) u8 bounce[64];
    if (length > sizeof bounce) {
        return false;
    }
    if (DVDReadPrio(&gPlayer.file, bounce, (s32)length, (s32)start, 2) != (s32)length) {
        return false;
    }
    memcpy(dst, bounce + skip, size);
    return true;
}

bool Entry(u32 index, u32* offset, u32* size) {
    u8 e[plat::THP_TABLE_ENTRY];
    return ReadAt(gPlayer.header.tableOffset + index * plat::THP_TABLE_ENTRY, plat::THP_TABLE_ENTRY, e) &&
           !plat::Thp_CheckEntry(gPlayer.header, e, gPlayer.file.length, offset, size);
}

u32 FileFrame(s64 n) { return (u32)(((s64)ActivePlayer.initReadFrame + n) % gPlayer.header.frameCount); }

// Reads and checks the record of frame n into the record buffer.
const char* LoadRecord(s64 n, ThpFrame* frame) {
    u32 offset = 0, size = 0;
    if (!Entry(FileFrame(n), &offset, &size)) {
        return "frame table damaged";
    }
    if (DVDReadPrio(&gPlayer.file, gPlayer.record, (s32)RoundUp32(size), (s32)offset, 2) != (s32)RoundUp32(size)) {
        return "read error";
    }
    return plat::Thp_ReadFrame(gPlayer.header, gPlayer.record, size, frame);
}

void StopWithError(const char* why) {
    Fail(gPlayer.name, why);
    ActivePlayer.state = THP_STATE_ERROR;
}

// Frame n on display.
bool Show(s64 n) {
    ThpFrame frame;
    const char* why = LoadRecord(n, &frame);
    u8* p = gPlayer.planes[gPlayer.nextSet];
    const ThpHeader& h = gPlayer.header;
    u8* u = p + h.width * h.height;
    u8* v = u + (h.width / 2) * (h.height / 2);
    if (!why) {
        why = plat::Thp_UnpackPlanes(h, frame.video, frame.videoSize, p, u, v);
    }
    if (why) {
        StopWithError(why);
        return false;
    }
    // The pipeline keeps decoded textures by address: it must read these again.
    DCStoreRange(p, plat::Thp_PlaneBytes(h));
    THPTextureSet& set = gPlayer.sets[gPlayer.nextSet];
    set.ytexture = p;
    set.utexture = u;
    set.vtexture = v;
    set.frameNumber = (s32)n;
    ActivePlayer.dispTextureSet = &set;
    gPlayer.nextSet ^= 1;
    gPlayer.shown = n;
    return true;
}

bool PastTheEnd(s64 n) { return !gPlayer.bLoop && FileFrame(0) + (u64)n >= gPlayer.header.frameCount; }

// Puts audio of the frames up to `upTo` into the ring.
void FeedAudio(s64 upTo) {
    if (!gPlayer.bAudio || gPlayer.track < 0) {
        return;
    }
    // The frames due by the clock are made first, so the ring has room.
    plat::Audio_Service();
    const ThpHeader& h = gPlayer.header;
    while (gPlayer.audioNext <= upTo && !PastTheEnd(gPlayer.audioNext)) {
        BOOL level = OSDisableInterrupts();
        u64 room = gPlayer.ringPairs - (gPlayer.ringWritten - gPlayer.ringRead);
        OSRestoreInterrupts(level);
        if (room < Thp_MaxFrameSamples(h)) {
            return;
        }
        ThpFrame frame;
        if (const char* why = LoadRecord(gPlayer.audioNext, &frame)) {
            StopWithError(why);
            return;
        }
        const u8* a = frame.audio + (u64)gPlayer.track * frame.samples * h.channels * 2;
        level = OSDisableInterrupts();
        for (u32 i = 0; i < frame.samples; i++) {
            s16 l = (s16)((a[0] << 8) | a[1]);
            s16 r = h.channels == 2 ? (s16)((a[2] << 8) | a[3]) : l;
            a += h.channels * 2;
            s16* pair = &gPlayer.ring[(gPlayer.ringWritten % gPlayer.ringPairs) * 2];
            pair[0] = l;
            pair[1] = r;
            gPlayer.ringWritten++;
        }
        OSRestoreInterrupts(level);
        gPlayer.audioNext++;
    }
}

// Audio frames take their samples from the ring (silence when it runs dry).
void MixAudio(f32* acc, int n, void*) {
    if (ActivePlayer.state != THP_STATE_PLAY) {
        return;
    }
    f32 gain = (f32)gPlayer.volume / (f32)THP_VOLUME_MAX;
    for (int i = 0; i < n && gPlayer.ringRead < gPlayer.ringWritten; i++) {
        const s16* pair = &gPlayer.ring[(gPlayer.ringRead % gPlayer.ringPairs) * 2];
        acc[2 * i] += pair[0] * gain;
        acc[2 * i + 1] += pair[1] * gain;
        gPlayer.ringRead++;
    }
}

// Brings the movie up to the clock.
void Step() {
    if (ActivePlayer.state != THP_STATE_PLAY) {
        return;
    }
    OSTick now = OSGetTick();
    gPlayer.playedTicks += (u32)(now - gPlayer.lastTick);
    gPlayer.lastTick = now;
    s64 due = (s64)((gPlayer.playedTicks * gPlayer.header.rateMilli) / ((u64)OS_TIMER_CLOCK * 1000));
    if (PastTheEnd(due)) {
        ActivePlayer.state = THP_STATE_PLAYED;
        return;
    }
    if (due != gPlayer.shown && !Show(due)) {
        return;
    }
    // A few frames ahead: the audio frames between two calls find samples.
    FeedAudio(due + 3);
}

void ClearPlayback() {
    ActivePlayer.dispTextureSet = nullptr;
    gPlayer.shown = -1;
    BOOL level = OSDisableInterrupts();
    gPlayer.ringWritten = gPlayer.ringRead = 0;
    OSRestoreInterrupts(level);
}

} // namespace

BOOL THPPlayerInit(BOOL audioSystem) {
    if (gPlayer.bInit) {
        return TRUE;
    }
    memset(&ActivePlayer, 0, sizeof ActivePlayer);
    gPlayer = Player();
    gPlayer.bInit = true;
    gPlayer.bAudio = audioSystem != FALSE;
    if (gPlayer.bAudio) {
        plat::Audio_SetExtraSource(MixAudio, nullptr);
    }
    return TRUE;
}

void THPPlayerQuit() {
    if (!gPlayer.bInit) {
        return;
    }
    THPPlayerClose();
    plat::Audio_SetExtraSource(nullptr, nullptr);
    gPlayer.bInit = false;
}

BOOL THPPlayerOpen(const char* fileName, BOOL) {
    if (!gPlayer.bInit || ActivePlayer.open) {
        Fail(fileName ? fileName : "?", gPlayer.bInit ? "a movie is open already" : "player not initialised");
        return FALSE;
    }
    gPlayer.error[0] = 0;
    if (!fileName || !DVDOpen(fileName, &gPlayer.file)) {
        Fail(fileName ? fileName : "?", "no such file");
        return FALSE;
    }
    alignas(32) u8 head[plat::THP_HEADER_SIZE];
    const char* why = nullptr;
    if (gPlayer.file.length < plat::THP_HEADER_SIZE) {
        why = "shorter than its header";
    } else if (!ReadAt(0, plat::THP_HEADER_SIZE, head)) {
        why = "read error";
    } else {
        why = plat::Thp_ReadHeader(head, gPlayer.file.length, &gPlayer.header);
    }
    // Every table entry now, so that a damaged table is refused at once.
    alignas(32) u8 chunk[4096];
    for (u32 i = 0; !why && i < gPlayer.header.frameCount; i += sizeof chunk / plat::THP_TABLE_ENTRY) {
        u32 n = gPlayer.header.frameCount - i;
        n = n < sizeof chunk / plat::THP_TABLE_ENTRY ? n : (u32)(sizeof chunk / plat::THP_TABLE_ENTRY);
        u32 at = gPlayer.header.tableOffset + i * plat::THP_TABLE_ENTRY;
        if (DVDReadPrio(&gPlayer.file, chunk, (s32)RoundUp32(n * 8), (s32)at, 2) != (s32)RoundUp32(n * 8)) {
            why = "read error";
        }
        for (u32 k = 0; !why && k < n; k++) {
            u32 offset, size;
            why = plat::Thp_CheckEntry(gPlayer.header, chunk + k * 8, gPlayer.file.length, &offset, &size);
        }
    }
    if (why) {
        Fail(fileName, why);
        DVDClose(&gPlayer.file);
        return FALSE;
    }
    snprintf(gPlayer.name, sizeof gPlayer.name, "%s", fileName);
    ActivePlayer.open = 1;
    ActivePlayer.state = THP_STATE_STOP;
    ActivePlayer.dispTextureSet = nullptr;
    ActivePlayer.initReadFrame = 0;
    ActivePlayer.numFrames = gPlayer.header.frameCount;
    gPlayer.work = nullptr;
    gPlayer.ringPairs = 3 * plat::Thp_MaxFrameSamples(gPlayer.header) + 2048;
    return TRUE;
}

BOOL THPPlayerClose() {
    if (!ActivePlayer.open) {
        return FALSE;
    }
    THPPlayerStop();
    DVDClose(&gPlayer.file);
    ActivePlayer.open = 0;
    gPlayer.work = nullptr;
    return TRUE;
}

u32 THPPlayerCalcNeedMemory() {
    if (!ActivePlayer.open) {
        return 0;
    }
    return RoundUp32(gPlayer.header.maxRecord) + 2 * RoundUp32(plat::Thp_PlaneBytes(gPlayer.header)) +
           gPlayer.ringPairs * 4;
}

BOOL THPPlayerSetBuffer(u8* buffer) {
    if (!ActivePlayer.open || !buffer || ((uintptr_t)buffer & 31) || ActivePlayer.state != THP_STATE_STOP) {
        return FALSE;
    }
    gPlayer.work = buffer;
    gPlayer.record = buffer;
    gPlayer.planes[0] = gPlayer.record + RoundUp32(gPlayer.header.maxRecord);
    gPlayer.planes[1] = gPlayer.planes[0] + RoundUp32(plat::Thp_PlaneBytes(gPlayer.header));
    gPlayer.ring = (s16*)(gPlayer.planes[1] + RoundUp32(plat::Thp_PlaneBytes(gPlayer.header)));
    return TRUE;
}

BOOL THPPlayerGetVideoInfo(THPVideoInfo* info) {
    if (!ActivePlayer.open || !info) {
        return FALSE;
    }
    info->xSize = gPlayer.header.width;
    info->ySize = gPlayer.header.height;
    info->videoType = 0;
    return TRUE;
}

BOOL THPPlayerGetAudioInfo(THPAudioInfo* info) {
    if (!ActivePlayer.open || !info) {
        return FALSE;
    }
    info->sndChannels = gPlayer.header.channels;
    info->sndFrequency = gPlayer.header.sampleRate;
    info->sndNumSamples = gPlayer.header.tracks
                              ? (u32)((u64)gPlayer.header.frameCount * plat::THP_SAMPLE_RATE * 1000 /
                                      gPlayer.header.rateMilli)
                              : 0;
    info->sndNumTracks = gPlayer.header.tracks;
    return TRUE;
}

BOOL THPPlayerPrepare(s32 frameNum, s32 playFlag, s32 audioTrack) {
    if (!ActivePlayer.open || !gPlayer.work || frameNum < 0 || (u32)frameNum >= gPlayer.header.frameCount) {
        return FALSE;
    }
    THPPlayerStop();
    ActivePlayer.initReadFrame = frameNum;
    gPlayer.bLoop = (playFlag & THP_PLAY_LOOP) != 0;
    gPlayer.track = audioTrack >= 0 && (u32)audioTrack < gPlayer.header.tracks ? audioTrack : -1;
    gPlayer.playedTicks = 0;
    gPlayer.audioNext = 0;
    ActivePlayer.state = THP_STATE_PREPARED;
    if (!Show(0)) {
        return FALSE;
    }
    FeedAudio(3);
    return ActivePlayer.state == THP_STATE_PREPARED;
}

BOOL THPPlayerPlay() {
    if (ActivePlayer.state != THP_STATE_PREPARED) {
        return FALSE;
    }
    gPlayer.lastTick = OSGetTick();
    ActivePlayer.state = THP_STATE_PLAY;
    return TRUE;
}

void THPPlayerStop() {
    if (!ActivePlayer.open) {
        return;
    }
    ActivePlayer.state = THP_STATE_STOP;
    ClearPlayback();
}

s32 THPPlayerGetState() {
    Step();
    return ActivePlayer.state;
}

void THPPlayerSetVolume(s32 volume, s32) {
    BOOL level = OSDisableInterrupts();
    gPlayer.volume = volume < 0 ? 0 : (volume > THP_VOLUME_MAX ? THP_VOLUME_MAX : volume);
    OSRestoreInterrupts(level);
}

s32 THPPlayerGetVolume() { return gPlayer.volume; }

u32 THPPlayerGetTotalFrame() { return ActivePlayer.open ? gPlayer.header.frameCount : 0; }

f32 THPPlayerGetFrameRate() { return ActivePlayer.open ? (f32)gPlayer.header.rateMilli / 1000.0f : 0.0f; }

void THPPlayerDrawDone() {
    if (ActivePlayer.state == THP_STATE_PLAY) {
        // The frame loop leaves the marker to us while a movie plays.
        GXSetDrawDone();
    }
    Step();
}

const char* THPPlayerGetLastError() { return gPlayer.error; }
