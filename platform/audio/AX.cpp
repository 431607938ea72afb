// Hardware voices: acquisition with priorities, the address and decoder
// state of each voice, and their mix into an output frame.
#include <cstring>

#include "platform/ar.h"
#include "platform/audio/AudioInternal.h"
#include "platform/ax.h"
#include "platform/os.h"

namespace {

// Keeps a fixed pool of voices and mixes the running ones into a frame. Callers hold a pointer to
// the public part, whose index leads back to the full state, and the setters store parameters
// there under the lock. For each frame the user callback runs first; then MixVoice pulls samples
// through Fetch, resamples them and adds them with the voice's gains. Those gains come from the
// mixer or the 3D articulation through Ax_SetGains, and a freshly acquired voice is silent until
// they are set.
struct Voice {
    AXVPB pub;
    bool bAcquired;
    AXVoiceCallback dropped;
    u16 state;
    u16 type;
    u16 srcType;
    u16 loop;
    u16 format;
    u32 loopAddr;
    u32 endAddr;
    // Counted in units of the format: bytes for PCM8, 16-bit samples for PCM16, nibbles for ADPCM.
    // The loop and end addresses use the same unit.
    u32 curAddr;
    // Eight pairs of predictor coefficients; each ADPCM frame's header picks one.
    s16 coef[16];
    s16 yn1;
    s16 yn2;
    AXPBADPCMLOOP loopCtx;
    f32 ratio;
    f32 pitch; // from the 3D articulation
    f32 gainL;
    f32 gainR;
    // Interpolation between the sample before the position (s0) and after.
    bool bPrimed;
    u32 frac; // 16.16 position between s0 and s1
    s32 s0;
    s32 s1;
};

Voice gVoices[AX_MAX_VOICES];
AXUserCallback gCallback = nullptr;
u32 gMode = AX_MODE_STEREO;

// Puts back the level it found, so it nests inside a caller that already has interrupts disabled.
struct Lock {
    BOOL level;
    Lock() : level(OSDisableInterrupts()) {}
    ~Lock() { OSRestoreInterrupts(level); }
};

// The modulo keeps a bad index inside the table; null stays null, which is why callers test the
// result.
Voice* V(const AXVPB* p) { return p ? &gVoices[p->index % AX_MAX_VOICES] : nullptr; }

void Reset(Voice* v, u32 index) {
    memset(v, 0, sizeof *v);
    // The memset wiped the public part too, and without its index V would lead to the wrong voice.
    v->pub.index = index;
    v->ratio = 1.0f;
    v->pitch = 1.0f;
    v->srcType = AX_SRC_TYPE_LINEAR;
}

inline s16 Clamp16(s64 x) { return (s16)(x < -32768 ? -32768 : x > 32767 ? 32767 : x); }

// The sample at the current address; then moves on, looping or stopping at
// the end address.
s32 Fetch(Voice* v) {
    if (v->state != AX_PB_STATE_RUN) {
        return 0;
    }
    const u8* aram = plat::Ar_Memory();
    u32 cur = v->curAddr;
    s32 s = 0;
    switch (v->format) {
    case AX_PB_FORMAT_PCM8:
        s = cur < AR_SIZE ? (s32)(s8)aram[cur] * 256 : 0;
        break;
    case AX_PB_FORMAT_PCM16: {
        // 64 bits, because doubling a large sample address could wrap. The bytes are stored high
        // byte first.
        u64 b = (u64)cur * 2;
        s = b + 1 < AR_SIZE ? (s32)(s16)(u16)((aram[b] << 8) | aram[b + 1]) : 0;
        break;
    }
    default: { // ADPCM
        // An ADPCM frame is 16 nibbles, the first two being its header. An address on the header
        // moves to the first data nibble: 32 becomes 34, which is byte 17 with its header at byte
        // 16.
        if ((cur & 15) < 2) {
            cur = (cur & ~15u) + 2;
        }
        u32 byte = cur >> 1;
        u32 header = byte & ~7u;
        if (byte < AR_SIZE) {
            u8 ps = aram[header];
            int scale = ps & 15;
            int pair = (ps >> 4) & 7;
            int nib = (cur & 1) ? (aram[byte] & 15) : (aram[byte] >> 4);
            // Sign-extends four bits: 15 becomes -1.
            if (nib >= 8) {
                nib -= 16;
            }
            // The sum has 11 fraction bits: 2048 lifts the nibble to that scale and 1024 rounds.
            // Nibble 3 at scale 4 with no history gives 48 * 2048 + 1024, which shifts down to 48.
            s64 acc = ((s64)nib << scale) * 2048 + (s64)v->coef[pair * 2] * v->yn1 +
                      (s64)v->coef[pair * 2 + 1] * v->yn2 + 1024;
            s16 out = Clamp16(acc >> 11);
            v->yn2 = v->yn1;
            v->yn1 = out;
            s = out;
        }
        break;
    }
    }
    u32 next = cur + 1;
    // Steps over the next frame's header: from 15 the next address is 18, not 16.
    if (v->format == AX_PB_FORMAT_ADPCM && (next & 15) == 0) {
        next += 2;
    }
    u32 end = v->endAddr;
    // At or past the end (a voice moved beyond its end address ends there too).
    if (cur >= end || next > end) {
        if (v->loop) {
            next = v->loopAddr;
            // The predictor needs the two samples before the loop start, not those before the end.
            // A stream voice keeps its running history across the wrap instead.
            if (v->format == AX_PB_FORMAT_ADPCM && v->type != AX_PB_TYPE_STREAM) {
                v->yn1 = v->loopCtx.loop_yn1;
                v->yn2 = v->loopCtx.loop_yn2;
            }
        } else {
            v->state = AX_PB_STATE_STOP;
        }
    }
    v->curAddr = next;
    return s;
}

void MixVoice(Voice* v, f32* acc, int n) {
    // Reading two samples ahead means the current address runs in front of what is heard. Clearing
    // bPrimed after an address change discards the old pair.
    if (!v->bPrimed) {
        v->s0 = Fetch(v);
        v->s1 = Fetch(v);
        v->frac = 0;
        v->bPrimed = true;
    }
    f32 r = v->ratio * v->pitch;
    if (r < 0.0f) {
        r = 0.0f;
    }
    // Limits how many samples one output step can fetch, and keeps the 16.16 step well inside 32
    // bits.
    if (r > 64.0f) {
        r = 64.0f;
    }
    // A ratio of 1.5 gives 98304, so successive outputs fetch one sample, then two, and so on.
    u32 step = (u32)(r * 65536.0f + 0.5f);
    bool bInterp = v->srcType != AX_SRC_TYPE_NONE;
    f32 gl = v->gainL;
    f32 gr = v->gainR;
    for (int i = 0; i < n; i++) {
        // The product needs 64 bits, as both factors can come near 65536. With s0 at 100, s1 at
        // 200 and frac at 0x4000 the result is 125.
        s32 s = bInterp ? v->s0 + (s32)(((s64)(v->s1 - v->s0) * v->frac) >> 16) : v->s0;
        acc[2 * i] += (f32)s * gl;
        acc[2 * i + 1] += (f32)s * gr;
        v->frac += step;
        while (v->frac >= 0x10000) {
            v->frac -= 0x10000;
            v->s0 = v->s1;
            v->s1 = Fetch(v);
        }
        // A stopped voice fetches zeros, so once both samples are zero the rest of the frame would
        // add nothing.
        if (v->state != AX_PB_STATE_RUN && v->s0 == 0 && v->s1 == 0) {
            break;
        }
    }
}

} // namespace

namespace plat {

void Ax_MixVoices(f32* acc, int n) {
    for (Voice& v : gVoices) {
        if (v.bAcquired && v.state == AX_PB_STATE_RUN) {
            MixVoice(&v, acc, n);
        }
    }
}

// Takes no lock itself; the mixer and the articulation call it with interrupts disabled.
void Ax_SetGains(AXVPB* voice, f32 left, f32 right) {
    if (Voice* v = V(voice)) {
        v->gainL = left;
        v->gainR = right;
    }
}

void Ax_SetPitchFactor(AXVPB* voice, f32 factor) {
    if (Voice* v = V(voice)) {
        v->pitch = factor;
    }
}

// Called by Audio_MakeFrame before the mix and under its lock, so what the callback changes is
// heard in that same frame.
void Ax_RunUserCallback() {
    if (gCallback) {
        gCallback();
    }
}

} // namespace plat

void AXInit() {
    Lock lock;
    for (u32 i = 0; i < AX_MAX_VOICES; i++) {
        Reset(&gVoices[i], i);
    }
    gCallback = nullptr;
    gMode = AX_MODE_STEREO;
}

void AXQuit() {
    Lock lock;
    for (u32 i = 0; i < AX_MAX_VOICES; i++) {
        Reset(&gVoices[i], i);
    }
    gCallback = nullptr;
}

void AXSetMode(u32 mode) { gMode = mode; }
u32 AXGetMode() { return gMode; }

AXUserCallback AXRegisterCallback(AXUserCallback callback) {
    Lock lock;
    AXUserCallback old = gCallback;
    gCallback = callback;
    return old;
}

AXVPB* AXAcquireVoice(u32 priority, AXVoiceCallback dropped, void* userContext) {
    // Must come before the lock: Audio_Service makes no frames when interrupts are already
    // disabled. The frames due are thus mixed with the voices as they were before this call.
    plat::Audio_Service();
    Lock lock;
    if (priority < AX_PRIORITY_MIN) {
        priority = AX_PRIORITY_MIN;
    }
    if (priority > AX_PRIORITY_MAX) {
        priority = AX_PRIORITY_MAX;
    }
    Voice* found = nullptr;
    for (Voice& v : gVoices) {
        if (!v.bAcquired) {
            found = &v;
            break;
        }
    }
    // Only a strictly lower priority is taken, the lowest first and the earliest on a tie. If all
    // voices are held at 5 or 3, a request at 4 takes the first 3, while one at 3 gets null.
    if (!found) {
        for (Voice& v : gVoices) {
            if (v.pub.priority < priority && (!found || v.pub.priority < found->pub.priority)) {
                found = &v;
            }
        }
        if (!found) {
            return nullptr;
        }
        // Runs before the reset, while the old owner's voice state is still intact, and with
        // interrupts disabled.
        if (found->dropped) {
            found->dropped(&found->pub);
        }
    }
    u32 index = found->pub.index;
    Reset(found, index);
    found->bAcquired = true;
    found->dropped = dropped;
    found->pub.priority = priority;
    found->pub.userContext = userContext;
    return &found->pub;
}

// Does not call the dropped callback; that is kept for voices taken by a higher priority.
void AXFreeVoice(AXVPB* voice) {
    Lock lock;
    if (Voice* v = V(voice)) {
        Reset(v, v->pub.index);
    }
}

void AXSetVoicePriority(AXVPB* voice, u32 priority) {
    Lock lock;
    if (Voice* v = V(voice)) {
        v->pub.priority = priority;
    }
}

void AXSetVoiceAddr(AXVPB* voice, const AXPBADDR* addr) {
    Lock lock;
    Voice* v = V(voice);
    if (!v || !addr) {
        return;
    }
    v->loop = addr->loopFlag;
    v->format = addr->format;
    v->loopAddr = addr->loopAddress;
    v->endAddr = addr->endAddress;
    v->curAddr = addr->currentAddress;
    v->bPrimed = false;
}

// Samples are decoded only during a mix, so coefficients set after the address but before the next
// frame still apply to the first sample.
void AXSetVoiceAdpcm(AXVPB* voice, const AXPBADPCM* adpcm) {
    Lock lock;
    Voice* v = V(voice);
    if (!v || !adpcm) {
        return;
    }
    memcpy(v->coef, adpcm->a, sizeof v->coef);
    v->yn1 = adpcm->yn1;
    v->yn2 = adpcm->yn2;
}

void AXSetVoiceAdpcmLoop(AXVPB* voice, const AXPBADPCMLOOP* loop) {
    Lock lock;
    if (Voice* v = V(voice); v && loop) {
        v->loopCtx = *loop;
    }
}

void AXSetVoiceSrcRatio(AXVPB* voice, f32 ratio) {
    Lock lock;
    if (Voice* v = V(voice)) {
        v->ratio = ratio;
    }
}

void AXSetVoiceSrcType(AXVPB* voice, u32 type) {
    Lock lock;
    if (Voice* v = V(voice)) {
        v->srcType = (u16)type;
    }
}

void AXSetVoiceType(AXVPB* voice, u32 type) {
    Lock lock;
    if (Voice* v = V(voice)) {
        v->type = (u16)type;
    }
}

void AXSetVoiceState(AXVPB* voice, u16 state) {
    // Frames already due are made with the old state, so a start or stop falls at the right point
    // in time.
    plat::Audio_Service();
    Lock lock;
    if (Voice* v = V(voice)) {
        v->state = state;
    }
}

void AXSetVoiceCurrentAddr(AXVPB* voice, u32 address) {
    Lock lock;
    if (Voice* v = V(voice)) {
        v->curAddr = address;
        v->bPrimed = false;
    }
}

void AXSetVoiceLoop(AXVPB* voice, u16 loop) {
    Lock lock;
    if (Voice* v = V(voice)) {
        v->loop = loop;
    }
}

void AXSetVoiceLoopAddr(AXVPB* voice, u32 address) {
    Lock lock;
    if (Voice* v = V(voice)) {
        v->loopAddr = address;
    }
}

void AXSetVoiceEndAddr(AXVPB* voice, u32 address) {
    Lock lock;
    if (Voice* v = V(voice)) {
        v->endAddr = address;
    }
}

u32 AXGetVoiceState(const AXVPB* voice) {
    // Catching up first lets a caller that polls see a voice reach its end. A null voice reads as
    // stopped.
    plat::Audio_Service();
    Lock lock;
    Voice* v = V(voice);
    return v ? (u32)v->state : (u32)AX_PB_STATE_STOP;
}

u32 AXGetVoiceCurrentAddr(const AXVPB* voice) {
    plat::Audio_Service();
    Lock lock;
    Voice* v = V(voice);
    return v ? v->curAddr : 0;
}

u32 AXGetVoiceEndAddr(const AXVPB* voice) {
    Lock lock;
    Voice* v = V(voice);
    return v ? v->endAddr : 0;
}

u32 AXGetVoiceLoop(const AXVPB* voice) {
    Lock lock;
    Voice* v = V(voice);
    return v ? v->loop : 0;
}

f32 AXGetVoiceSrcRatio(const AXVPB* voice) {
    Lock lock;
    Voice* v = V(voice);
    return v ? v->ratio : 0.0f;
}

void AXGetVoiceGains(const AXVPB* voice, f32* left, f32* right) {
    Lock lock;
    Voice* v = V(voice);
    *left = v ? v->gainL : 0.0f;
    *right = v ? v->gainR : 0.0f;
}

AXVPB* AXTest_GetVoice(int index) {
    return index >= 0 && index < AX_MAX_VOICES ? &gVoices[index].pub : nullptr;
}

int AXTest_GetAcquiredCount() {
    Lock lock;
    int n = 0;
    for (Voice& v : gVoices) {
        n += v.bAcquired ? 1 : 0;
    }
    return n;
}
