// Streamed music: the track state machine and the stream that keeps the
// ARAM ring filled.
#include <cstring>

#include "engine/core/files/QEEndian.h"
#include "engine/core/QEString.h"
#include "engine/core/sound/SoundInternal.h"
#include "platform/mix.h"
#include "platform/os.h"

// Plays one stereo ADPCM track from a file through a small ring in ARAM. StreamingMusic_Update
// opens the file, checks the header and sets up the two voices, then hands the file to
// StreamingBuffer_Update, which reads blocks into main memory and copies them by DMA into a free
// half of the ring. The two steps meet in halfState: the stream sets a half to 2 when it is
// filled, and the player sets it back to 0 once the left voice has moved on. Play, stop and pause
// calls change flags and states that later steps act on.
StreamingMusic gStreamingMusic;
StreamingBuffer gStreamingBuffer;
u8 musicVolume = 255;
f32 musicFadeVolumeMultiplier = 1.0f;
// Set while the system pause holds a track that was running; until it clears,
// StreamingMusic_Update does nothing but wait to restart the voices.
bool bSysPausedMusic = false;
// Half of the ring the left voice was in at the last step. A difference from the present half is
// the sign that this one can be refilled.
int musicLastPlayedHalf = 0;

namespace {

// The two stream blocks live for the whole run, outside the engine's heaps.
alignas(32) u8 sBlocks[2][MUSIC_BLOCK_SIZE];

u32 RingStart(int channel) { return channel == 0 ? MUSIC_RING_LEFT : MUSIC_RING_RIGHT; }
// ADPCM voices are addressed in nibbles, two per byte, and the end address is inclusive: for the
// left ring 2 * 0x710000 - 1 = 0xE1FFFF.
u32 RingEndNibble(int channel) { return 2 * (RingStart(channel) + MUSIC_BLOCK_SIZE) - 1; }

u32 LoopStart() { return BE32(gStreamingMusic.header + 8); }
u32 LoopLength() { return BE32(gStreamingMusic.header + 12); }

// Leaves the voice stopped and muted with its ring address set; coefficients come later, from the
// header of a track. Null when no voice is free, so the users of leftVoice and rightVoice test
// them first.
AXVPB* CreateStreamingVoice(u32 ringStart, int pan) {
    AXVPB* v = AXAcquireVoice(AX_PRIORITY_MAX, callbackVoiceDropped, nullptr);
    if (!v) {
        return nullptr;
    }
    BOOL level = OSDisableInterrupts();
    AXSetVoiceType(v, AX_PB_TYPE_STREAM);
    AXSetVoiceSrcType(v, AX_SRC_TYPE_NONE);
    AXPBADDR addr = {};
    addr.loopFlag = AX_PB_LOOP_ON;
    addr.format = AX_PB_FORMAT_ADPCM;
    // The first byte of an ADPCM frame is its header, so playing and looping begin two nibbles in:
    // 0xE00002 for the ring at 0x700000.
    addr.loopAddress = 2 * ringStart + 2;
    addr.endAddress = 2 * (ringStart + MUSIC_BLOCK_SIZE) - 1;
    addr.currentAddress = 2 * ringStart + 2;
    AXSetVoiceAddr(v, &addr);
    AXSetVoiceSrcRatio(v, 1.0f);
    MIXInitChannel(v, 0, MIX_MUTE_DB, MIX_MUTE_DB, MIX_MUTE_DB, pan, 127, 0);
    AXSetVoiceState(v, AX_PB_STATE_STOP);
    OSRestoreInterrupts(level);
    return v;
}

// Treats both channels alike so that they start and stop together; a channel without a voice is
// skipped.
void Voices(u16 state, int input) {
    AXVPB* voices[2] = {gStreamingMusic.leftVoice, gStreamingMusic.rightVoice};
    for (AXVPB* v : voices) {
        if (v) {
            MIXSetInput(v, input);
            AXSetVoiceState(v, state);
        }
    }
}

void Run() { Voices(AX_PB_STATE_RUN, 0); }
void MuteAndStop() { Voices(AX_PB_STATE_STOP, MIX_MUTE_DB); }

// The header's parameter block of a channel (46 bytes at 16 or 62).
void LoadChannel(int channel) {
    AXVPB* v = channel == 0 ? gStreamingMusic.leftVoice : gStreamingMusic.rightVoice;
    if (!v) {
        return;
    }
    // The left block starts at 16 and is 46 bytes long, which puts the right one at 62.
    const u8* p = gStreamingMusic.header + (channel == 0 ? 16 : 62);
    AXPBADPCM adpcm = {};
    for (int k = 0; k < 16; k++) {
        // The sixteen big-endian coefficients are stored as eight pairs, so k = 5 goes to a[2][1].
        adpcm.a[k / 2][k % 2] = (s16)BE16(p + 2 * k);
    }
    adpcm.gain = BE16(p + 32);
    adpcm.pred_scale = BE16(p + 34);
    adpcm.yn1 = (s16)BE16(p + 36);
    adpcm.yn2 = (s16)BE16(p + 38);
    AXPBADPCMLOOP loop = {BE16(p + 40), (s16)BE16(p + 42), (s16)BE16(p + 44)};
    BOOL level = OSDisableInterrupts();
    AXSetVoiceAdpcm(v, &adpcm);
    AXSetVoiceAdpcmLoop(v, &loop);
    // Puts the voice back to the start of its ring and undoes the loop-off and shortened end
    // address that the end of an earlier track left behind.
    AXSetVoiceCurrentAddr(v, 2 * RingStart(channel) + 2);
    AXSetVoiceLoop(v, AX_PB_LOOP_ON);
    AXSetVoiceEndAddr(v, RingEndNibble(channel));
    OSRestoreInterrupts(level);
}

// Null when the header fits a track of size bytes.
const char* CheckHeader(int size) {
    // Widened to 64 bits so that the sum of two large header values cannot wrap and pass the size
    // test below.
    u64 start = LoopStart();
    u64 length = LoopLength();
    // The stream moves in whole blocks and finds the end of the data by an equality test, so loop
    // start and length must fall on block steps counted from the end of the header: 128, 65664,
    // 131200 and so on.
    if (start < MUSIC_HEADER_SIZE || (start - MUSIC_HEADER_SIZE) % MUSIC_BLOCK_SIZE != 0) {
        return Str_Printf("loop start %llu is not a block boundary", (unsigned long long)start);
    }
    if (length == 0 || length % MUSIC_BLOCK_SIZE != 0) {
        return Str_Printf("loop length %llu is not a whole number of blocks", (unsigned long long)length);
    }
    if (start + length > (u64)size) {
        return Str_Printf("its data end at %llu, past its %d bytes", (unsigned long long)(start + length), size);
    }
    return nullptr;
}

} // namespace

// Acquires the two voices, which are then kept from track to track, so the audio library must be
// running before this call.
void Sound_InitMusic() {
    memset(gStreamingMusic.header, 0, sizeof gStreamingMusic.header);
    gStreamingMusic.fileHandle = -1;
    gStreamingMusic.filePosition = 0;
    gStreamingMusic.state = MUSIC_STATE_IDLE;
    gStreamingMusic.bPaused = false;
    gStreamingMusic.bPlayRequested = false;
    gStreamingMusic.trackName[0] = 0;
    gStreamingMusic.bLoop = false;
    // -1 matches neither half, so no end is pending.
    gStreamingMusic.endHalf = -1;
    gStreamingMusic.fileSize = 0;

    gStreamingBuffer.blocks[0] = sBlocks[0];
    gStreamingBuffer.blocks[1] = sBlocks[1];
    gStreamingBuffer.bStopRequested = false;
    gStreamingBuffer.fileHandle = -1;
    gStreamingBuffer.filePosition = 0;
    gStreamingBuffer.nextBlock = 0;
    gStreamingBuffer.blockState[0] = gStreamingBuffer.blockState[1] = 0;
    gStreamingBuffer.halfState[0] = gStreamingBuffer.halfState[1] = 0;
    gStreamingBuffer.bEndOfData = false;
    gStreamingBuffer.bLoop = false;
    bSysPausedMusic = false;
    musicLastPlayedHalf = 0;

    gStreamingMusic.leftVoice = CreateStreamingVoice(MUSIC_RING_LEFT, 0);
    gStreamingMusic.rightVoice = CreateStreamingVoice(MUSIC_RING_RIGHT, 127);
}

bool Sound_MusicPlay(const char* name, bool loop) {
    // The name is checked as it will be opened: cut to 127 characters.
    char cut[MUSIC_NAME_LENGTH];
    int size = 0;
    if (!name) {
        return false;
    }
    strncpy(cut, name, MUSIC_NAME_LENGTH - 1);
    cut[MUSIC_NAME_LENGTH - 1] = 0;
    // Tested before anything is stopped: an unknown name leaves the current track playing.
    if (!gSoundFileIO->exists(Str_Printf("%s.mus", cut), &size)) {
        return false;
    }
    int state = gStreamingMusic.state;
    // When idle or already stopping there is nothing more to stop. The request below waits until
    // the state machine is idle again, and a later call replaces it.
    if (state >= MUSIC_STATE_HEADER && state <= MUSIC_STATE_PAUSED) {
        Sound_MusicStop();
    }
    gStreamingMusic.bPlayRequested = true;
    memcpy(gStreamingMusic.trackName, cut, sizeof cut);
    gStreamingMusic.bLoop = loop;
    return true;
}

// Silences the voices at once, but the state stays at stopping until the stream has let go of its
// buffers; a new track is opened after that.
void Sound_MusicStop() {
    if (gStreamingMusic.state == MUSIC_STATE_IDLE || gStreamingMusic.state == MUSIC_STATE_STOPPING) {
        return;
    }
    StreamingBuffer_Stop();
    bSysPausedMusic = false;
    gStreamingMusic.bPaused = false;
    MuteAndStop();
    if (gStreamingMusic.fileHandle >= 0) {
        gSoundFileIO->close(gStreamingMusic.fileHandle);
    }
    gStreamingMusic.state = MUSIC_STATE_STOPPING;
}

// Takes effect in StreamingMusic_Update. Set while a track is still filling, it makes the track go
// straight to paused without being heard.
void Sound_MusicPause(bool bPause) { gStreamingMusic.bPaused = bPause; }

bool Sound_MusicIsPlaying() {
    return gStreamingMusic.state == MUSIC_STATE_PLAYING || gStreamingMusic.state == MUSIC_STATE_PAUSED;
}

bool Sound_MusicIsStarting() {
    return gStreamingMusic.bPlayRequested || gStreamingMusic.state == MUSIC_STATE_HEADER ||
           gStreamingMusic.state == MUSIC_STATE_FILLING;
}

// The unscaled volume is kept so that Sound_SetMasterVolume can apply it again with new
// multipliers.
void Sound_MusicSetVolume(u8 volume) {
    musicVolume = volume;
    int v = (int)((f32)volume * musicMasterVolumeMultiplier * musicFadeVolumeMultiplier);
    // The table holds hundredths of a decibel and the mixer takes tenths. Volume 255 at a master
    // of 0.5 gives 127, table value -605, fader -60, that is -6 dB.
    int fader = Sound_Decibel2D(v) / 10;
    if (gStreamingMusic.leftVoice) {
        MIXSetFader(gStreamingMusic.leftVoice, fader);
    }
    if (gStreamingMusic.rightVoice) {
        MIXSetFader(gStreamingMusic.rightVoice, fader);
    }
}

u8 Sound_MusicGetVolume() { return musicVolume; }

void Sound_MusicDuckVolume() {}

void Sound_MusicSysPause(bool bLeftRunning) {
    // A track the game has paused is neither running nor in the playing state, so it is not marked
    // and stays silent after the system pause.
    if (bLeftRunning || gStreamingMusic.state == MUSIC_STATE_PLAYING) {
        bSysPausedMusic = true;
    }
    MuteAndStop();
}

// Moves the track through its states, at most one change per call, and never waits for the disc:
// an unfinished read or fill is looked at again on the next call.
void StreamingMusic_Update() {
    StreamingMusic& m = gStreamingMusic;
    StreamingBuffer& b = gStreamingBuffer;
    if (bSysPausedMusic) {
        // The voices restart with both halves full, so that they do not run into a half that is
        // still being refilled.
        if (b.halfState[0] == 2 && b.halfState[1] == 2) {
            Run();
            bSysPausedMusic = false;
        }
        return;
    }
    switch (m.state) {
    case MUSIC_STATE_IDLE: {
        if (!m.bPlayRequested) {
            break;
        }
        m.bPlayRequested = false;
        int size = 0;
        // Cleared above before the open, so a track that cannot be opened is reported once and not
        // tried again each frame.
        int h = gSoundFileIO->open(Str_Printf("%s.mus", m.trackName), &size, true);
        if (h < 0) {
            OSReport("Sound: music %s.mus cannot be opened\n", m.trackName);
            break;
        }
        m.fileHandle = h;
        m.fileSize = size;
        gSoundFileIO->read(h, m.header, MUSIC_HEADER_SIZE, MUSIC_HEADER_SIZE);
        // StreamingBuffer_Start takes its first read position from here, just behind the header.
        m.filePosition = MUSIC_HEADER_SIZE;
        m.state = MUSIC_STATE_HEADER;
        break;
    }
    case MUSIC_STATE_HEADER: {
        if (gSoundFileIO->isBusy(m.fileHandle)) {
            break;
        }
        // CheckHeader reads the header bytes, so it runs after the read has finished with its full
        // 128 bytes.
        const char* fault = gSoundFileIO->getResult(m.fileHandle) != MUSIC_HEADER_SIZE
                                ? "its header cannot be read"
                                : CheckHeader(m.fileSize);
        if (fault) {
            OSReport("Sound: music %s.mus not played: %s\n", m.trackName, fault);
            gSoundFileIO->close(m.fileHandle);
            m.fileHandle = -1;
            m.filePosition = 0;
            m.state = MUSIC_STATE_IDLE;
            break;
        }
        LoadChannel(0);
        LoadChannel(1);
        m.endHalf = -1;
        // The voices got their coefficients and start address above, but stay stopped until the
        // stream has filled both halves.
        StreamingBuffer_Start(m.fileHandle, m.bLoop);
        m.state = MUSIC_STATE_FILLING;
        break;
    }
    case MUSIC_STATE_FILLING:
        if (b.halfState[0] == 2 && b.halfState[1] == 2) {
            musicLastPlayedHalf = 0;
            if (m.bPaused) {
                m.state = MUSIC_STATE_PAUSED;
            } else {
                Run();
                m.state = MUSIC_STATE_PLAYING;
            }
        }
        break;
    case MUSIC_STATE_PLAYING: {
        if (m.bPaused) {
            MuteAndStop();
            m.state = MUSIC_STATE_PAUSED;
        }
        // The voice address is in nibbles, hence the division. The left voice stands for both
        // channels, as they run in step; 0xE10002 / 2 = 0x708001 lies in half 1.
        u32 byte = m.leftVoice ? AXGetVoiceCurrentAddr(m.leftVoice) / 2 : (u32)MUSIC_RING_LEFT;
        int played = byte >= MUSIC_RING_LEFT && byte < MUSIC_RING_LEFT + MUSIC_HALF_SIZE ? 0 : 1;
        // The voices have moved on, so the half they left is handed back to the stream. One still
        // being copied is left alone.
        if (played != musicLastPlayedHalf && b.halfState[musicLastPlayedHalf] == 2) {
            b.halfState[musicLastPlayedHalf] = 0;
        }
        musicLastPlayedHalf = played;
        // The voices have entered the half with the last data of a track that does not loop.
        // Looping is turned off and the end moved to that half's boundary, so they stop there and
        // do not wrap into old data.
        if (played == m.endHalf) {
            BOOL level = OSDisableInterrupts();
            if (m.leftVoice) {
                AXSetVoiceLoop(m.leftVoice, AX_PB_LOOP_OFF);
                AXSetVoiceEndAddr(m.leftVoice, played == 0 ? 0xE10000 : 0xE20000);
            }
            if (m.rightVoice) {
                AXSetVoiceLoop(m.rightVoice, AX_PB_LOOP_OFF);
                AXSetVoiceEndAddr(m.rightVoice, played == 0 ? 0xE30000 : 0xE40000);
            }
            OSRestoreInterrupts(level);
            m.endHalf = -1;
        }
        break;
    }
    case MUSIC_STATE_PAUSED:
        if (!m.bPaused) {
            Run();
            m.state = MUSIC_STATE_PLAYING;
        }
        break;
    case MUSIC_STATE_STOPPING:
        // Waiting here keeps a new track from reusing the blocks while the old stream still has a
        // read or copy under way.
        if (!StreamingBuffer_IsActive()) {
            m.fileHandle = -1;
            m.filePosition = 0;
            m.state = MUSIC_STATE_IDLE;
        }
        break;
    default:
        break;
    }
}

// Starts with empty blocks and halves; the reads themselves begin in the next
// StreamingBuffer_Update.
void StreamingBuffer_Start(int handle, bool loop) {
    StreamingBuffer& b = gStreamingBuffer;
    b.fileHandle = handle;
    b.filePosition = gStreamingMusic.filePosition;
    b.bLoop = loop;
    b.bStopRequested = false;
    b.bEndOfData = false;
    b.nextBlock = 0;
    b.blockState[0] = b.blockState[1] = 0;
    b.halfState[0] = b.halfState[1] = 0;
}

void StreamingBuffer_Stop() {
    if (gStreamingBuffer.fileHandle != -1) {
        gStreamingBuffer.bStopRequested = true;
    }
}

bool StreamingBuffer_IsActive() { return gStreamingBuffer.fileHandle != -1; }

// One step of the chain from file to block to ring half. Blocks and halves are used in turn from
// 0, so block 0 feeds half 0 and block 1 feeds half 1.
void StreamingBuffer_Update() {
    StreamingBuffer& b = gStreamingBuffer;
    if (b.fileHandle == -1) {
        return;
    }
    const SoundFileIO* io = gSoundFileIO;
    if (b.bStopRequested) {
        // A pending read or DMA still uses the blocks, so the handle is given up when both are
        // idle.
        if (!ARGetDMAStatus() && !io->isBusy(b.fileHandle)) {
            b.fileHandle = -1;
            b.bStopRequested = false;
        }
        return;
    }
    if (!io->isBusy(b.fileHandle)) {
        for (int k = 0; k < 2; k++) {
            if (b.blockState[k] == 1) {
                b.blockState[k] = 2;
                // The DMA reads main memory and not the data cache, so the block is written back
                // before it is copied.
                DCFlushRange(b.blocks[k], MUSIC_BLOCK_SIZE);
            }
        }
        // Reading ends where the loop ends, even if the file goes on. With start 128 and length
        // 131072 the end is 131200, reached after two blocks.
        u32 dataEnd = LoopStart() + LoopLength();
        for (int k = 0; k < 2 && !b.bEndOfData; k++) {
            if (b.blockState[k] != 0) {
                continue;
            }
            if ((u32)b.filePosition == dataEnd) {
                if (b.bLoop) {
                    // Steps back from the loop end to the loop start, so an intro before the loop
                    // start is read once.
                    io->seek(b.fileHandle, -(int)LoopLength(), 1);
                    b.filePosition -= (int)LoopLength();
                } else {
                    b.bEndOfData = true;
                    break;
                }
            }
            io->read(b.fileHandle, b.blocks[k], MUSIC_BLOCK_SIZE, MUSIC_BLOCK_SIZE);
            b.filePosition += MUSIC_BLOCK_SIZE;
            b.blockState[k] = 1;
            // The block that goes to ARAM next must hold the older data: this one if the other is
            // empty, else the other, which may also be the one being copied now.
            b.nextBlock = b.blockState[k ^ 1] == 0 ? k : k ^ 1;
        }
    }
    if (ARGetDMAStatus()) {
        return;
    }
    for (int h = 0; h < 2; h++) {
        if (b.halfState[h] != 1) {
            continue;
        }
        b.halfState[h] = 2;
        // The voices jump back to the start of half 0 past its first frame header, so they need
        // that header byte as the loop's predictor and scale. It is taken from block 0 before the
        // block is released for the next read.
        if (h == 0) {
            BOOL level = OSDisableInterrupts();
            AXPBADPCMLOOP left = {b.blocks[0][0], 0, 0};
            AXPBADPCMLOOP right = {b.blocks[0][MUSIC_HALF_SIZE], 0, 0};
            if (gStreamingMusic.leftVoice) {
                AXSetVoiceAdpcmLoop(gStreamingMusic.leftVoice, &left);
            }
            if (gStreamingMusic.rightVoice) {
                AXSetVoiceAdpcmLoop(gStreamingMusic.rightVoice, &right);
            }
            OSRestoreInterrupts(level);
        }
        b.blockState[b.nextBlock] = 0;
        b.nextBlock ^= 1;
        // No more data will be read and the other block is empty, so the half just filled holds
        // the end of the track.
        if (b.blockState[b.nextBlock] == 0 && b.bEndOfData) {
            gStreamingMusic.endHalf = h;
        }
        break;
    }
    for (int h = 0; h < 2; h++) {
        if (b.halfState[h] == 1) {
            return; // one copy at a time
        }
    }
    for (int h = 0; h < 2; h++) {
        if (b.halfState[h] != 0) {
            continue;
        }
        if (b.blockState[b.nextBlock] == 2) {
            u8* src = b.blocks[b.nextBlock];
            u32 offset = (u32)h * MUSIC_HALF_SIZE;
            // A block holds 32 KB of left data followed by 32 KB of right data; the two go to the
            // same half of their own rings.
            ARQPostRequest(&b.requests[0], 0, ARQ_TYPE_MRAM_TO_ARAM, ARQ_PRIORITY_HIGH, (uintptr_t)src,
                           MUSIC_RING_LEFT + offset, MUSIC_HALF_SIZE, nullptr);
            ARQPostRequest(&b.requests[1], 0, ARQ_TYPE_MRAM_TO_ARAM, ARQ_PRIORITY_HIGH,
                           (uintptr_t)(src + MUSIC_HALF_SIZE), MUSIC_RING_RIGHT + offset, MUSIC_HALF_SIZE, nullptr);
            b.halfState[h] = 1;
        }
        break;
    }
}
