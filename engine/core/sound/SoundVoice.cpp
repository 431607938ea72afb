// Sound voices: 64 slots over the hardware voices, 2D and 3D, the listener,
// master volumes, pausing and the platform callbacks.
#include <cmath>
#include <cstring>

#include "engine/core/math/QEMatrix.h"
#include "engine/core/sound/SoundInternal.h"
#include "platform/mix.h"
#include "platform/os.h"

// Plays sounds from the sound table on hardware voices and keeps them tied to the handles callers
// hold. StartSound fills a slot of voiceList, sets up the voice and returns a handle; the other
// calls find the slot again through Slot, which rejects a handle that no longer matches. 2D voices
// go through the MIX library with pan and fader, 3D voices through AXART articulators that
// Refresh3DSoundPosition feeds from the listener. The audio callback reads the same voices, so the
// larger updates are made with interrupts off.
SoundVoice voiceList[SOUND_MAX_VOICES];
s32 decibelTable[256];
f32 soundMasterVolumeMultiplier = 1.0f;
f32 musicMasterVolumeMultiplier = 1.0f;
QEVector3 listenPos;
QEVector3 listenDir;
f32 listenHAngle = 0.0f;
f32 listenVAngle = 0.0f;
// Slots stopped by the system pause, so that resuming leaves alone the voices the game itself had
// paused.
u8 sysVoicePauseList[SOUND_MAX_VOICES];
// Count of started sounds that forms the upper part of a handle; it keeps old handles from
// matching a reused slot.
int uniqueId = 0;

// Hundredths of a decibel: 2000 x log10(i / 255) truncated, entry 0 -10000.
const s16 decibelTable2D[256] = {
    -10000, -4813, -4211, -3858, -3608, -3415, -3256, -3122, -3006, -2904, -2813, -2730,
    -2654, -2585, -2520, -2460, -2404, -2352, -2302, -2255, -2211, -2168, -2128, -2089,
    -2052, -2017, -1983, -1950, -1918, -1888, -1858, -1830, -1802, -1776, -1750, -1724,
    -1700, -1676, -1653, -1630, -1608, -1587, -1566, -1546, -1526, -1506, -1487, -1468,
    -1450, -1432, -1415, -1397, -1381, -1364, -1348, -1332, -1316, -1301, -1286, -1271,
    -1256, -1242, -1228, -1214, -1200, -1187, -1173, -1160, -1148, -1135, -1122, -1110,
    -1098, -1086, -1074, -1062, -1051, -1040, -1028, -1017, -1006, -996, -985, -974,
    -964, -954, -944, -934, -924, -914, -904, -894, -885, -876, -866, -857,
    -848, -839, -830, -821, -813, -804, -795, -787, -779, -770, -762, -754,
    -746, -738, -730, -722, -714, -706, -699, -691, -684, -676, -669, -661,
    -654, -647, -640, -633, -626, -619, -612, -605, -598, -591, -585, -578,
    -571, -565, -558, -552, -546, -539, -533, -527, -520, -514, -508, -502,
    -496, -490, -484, -478, -472, -466, -460, -455, -449, -443, -438, -432,
    -426, -421, -415, -410, -404, -399, -394, -388, -383, -378, -372, -367,
    -362, -357, -352, -347, -342, -336, -331, -327, -322, -317, -312, -307,
    -302, -297, -292, -288, -283, -278, -274, -269, -264, -260, -255, -251,
    -246, -241, -237, -233, -228, -224, -219, -215, -211, -206, -202, -198,
    -193, -189, -185, -181, -176, -172, -168, -164, -160, -156, -152, -148,
    -144, -140, -136, -132, -128, -124, -120, -116, -112, -108, -104, -101,
    -97, -93, -89, -85, -82, -78, -74, -70, -67, -63, -59, -56,
    -52, -49, -45, -41, -38, -34, -31, -27, -24, -20, -17, -13,
    -10, -6, -3, 0,
};

namespace {

int sLastSlot = SOUND_MAX_VOICES - 1;

// Step sizes for the volume and pitch envelopes of 3D voices, which move towards a new target in
// steps and do not jump.
const s32 kVolumeRate = 0x640000;
const s32 kPitchRate = 0xA3D70A;

// The slot of a handle that still holds it, else null.
SoundVoice* Slot(int handle) {
    if (handle <= 0) {
        return nullptr;
    }
    // The low byte of a handle is the slot and the rest is the start count: 0x305 is slot 5, third
    // start. Comparing the whole handle turns away one from an earlier use of the slot.
    int index = handle & 0xFF;
    if (index >= SOUND_MAX_VOICES || voiceList[index].handle != handle) {
        return nullptr;
    }
    return &voiceList[index];
}

// The louder side sets the fader and the pan does the rest. The division turns hundredths of a
// decibel into the mixer's tenths: 128 gives -598, then -59.
int Fader2D(u8 left, u8 right) {
    int l = ScaleVolume(left, soundMasterVolumeMultiplier);
    int r = ScaleVolume(right, soundMasterVolumeMultiplier);
    return Sound_Decibel2D(l > r ? l : r) / 10;
}

s32 Decibel3D(int volume) {
    int v = ScaleVolume(volume, soundMasterVolumeMultiplier);
    return decibelTable[v < 0 ? 0 : v > 255 ? 255 : v];
}

} // namespace

int Sound_Decibel2D(int volume) { return decibelTable2D[volume < 0 ? 0 : volume > 255 ? 255 : volume]; }

int ScaleVolume(int volume, f32 multiplier) { return (int)((f32)volume * multiplier); }

// 0 is full left, 64 the centre, 127 full right. Left 200 and right 100 give 6400 / 200 = 32;
// swapped, 127 - 31 = 96. Equal sides, two zeros included, take the last return, so nothing is
// divided by zero.
int CalculatePan_FromLR(int left, int right) {
    if (left > right) {
        return (right * 64) / left;
    }
    if (right > left) {
        return 127 - (left * 63) / right;
    }
    return 64;
}

// Fills the table for 3D voices: tenths of a decibel in 16.16 fixed point. Entry 128 is -59.8, cut
// to -59 before the scaling by 65536; entry 0 is set by hand because the logarithm of 0 is not
// finite.
void Sound_BuildDecibelTable() {
    decibelTable[0] = -960 * 65536;
    for (int i = 1; i < 256; i++) {
        f64 r = (f64)i / 255.0;
        decibelTable[i] = (s32)(100.0 * std::log10(r * r)) * 65536;
    }
    decibelTable[255] = 0;
}

void Sound_ResetListener() {
    listenPos = QEVector(0.0f, 0.0f, 0.0f);
    listenDir = QEVector(0.0f, 0.0f, 1.0f);
    listenHAngle = 0.0f;
    listenVAngle = 0.0f;
}

// Clears the slots without stopping or freeing a voice, so it belongs at start-up.
void Sound_InitVoices() {
    for (SoundVoice& v : voiceList) {
        memset(&v, 0, sizeof v);
        v.handle = -1;
        v.pitch = 1.0f;
    }
    memset(sysVoicePauseList, SOUND_PAUSE_LIST_EMPTY, sizeof sysVoicePauseList);
    sLastSlot = SOUND_MAX_VOICES - 1;
    uniqueId = 0;
}

void Sound_StopVoicesOfSound(int id) {
    for (SoundVoice& v : voiceList) {
        if (v.handle != -1 && v.soundId == id) {
            Sound_Stop(v.handle);
        }
    }
}

// Turns the position of a slot into angles and a distance for its 3D articulator. The listener's
// angles must be up to date before the call.
void Refresh3DSoundPosition(int slot) {
    SoundVoice& v = voiceList[slot];
    f32 dx = v.position.x - listenPos.x;
    f32 dy = v.position.y - listenPos.y;
    f32 dz = v.position.z - listenPos.z;
    f32 h = std::atan2(dx, dz) - listenHAngle;
    f32 vert = std::atan2(dy, dz) - listenVAngle;
    f32 d = std::sqrt(dx * dx + dy * dy + dz * dz);
    v.lastDistance = d;
    f32 a;
    if (d <= v.nearDist) {
        a = 0.0f;
    } else if (v.farDist <= v.nearDist) {
        a = 3.0f; // no range between the two: anything beyond near is as far as it goes
    } else {
        f32 t = (d - v.nearDist) / (v.farDist - v.nearDist);
        // The cubic curve keeps nearby sounds loud and drops off faster further out. With near 10,
        // far 110 and distance 60, t is 0.5, a is 0.125 and the articulator gets 750; the limit of
        // 3 caps it at 18000.
        a = t * t * t;
        if (a > 3.0f) {
            a = 3.0f;
        }
    }
    // The audio callback reads these fields, so they change together under the lock.
    BOOL level = OSDisableInterrupts();
    v.art3D.hAngle = h;
    v.art3D.vAngle = vert;
    v.art3D.dist = 6000.0f * a;
    v.art3D.closingSpeed = 0.0f;
    v.art3D.update = 1;
    OSRestoreInterrupts(level);
}

// Common start of 2D and 3D sounds; info is null for 2D. Returns 0 when the id is out of range or
// no voice or slot is free, and a positive handle otherwise.
int StartSound(int id, u8 left, u8 right, _3DSoundInfo* info) {
    if (id < 1 || id > numSoundsLoaded) {
        return 0;
    }
    AXVPB* hw = AXAcquireVoice(1, callbackVoiceDropped, nullptr);
    if (!hw) {
        return 0;
    }
    int slot = -1;
    for (int k = 1; k < SOUND_MAX_VOICES; k++) {
        // The search begins behind the slot used last and wraps round, so a slot just released is
        // not taken again at once. A slot is free when its voice is null, whatever its handle
        // says.
        int s = (sLastSlot + k) % SOUND_MAX_VOICES;
        if (!voiceList[s].voice) {
            slot = s;
            break;
        }
    }
    if (slot < 0) {
        // Without a slot nothing would ever release this voice.
        AXFreeVoice(hw);
        return 0;
    }
    sLastSlot = slot;
    SoundVoice& v = voiceList[slot];
    const SoundEntry& e = soundList[id];
    v.soundId = id;
    v.voice = hw;
    v.leftVolume = left;
    v.rightVolume = right;
    int pan = 64, fader = 0;
    if (!info) {
        pan = CalculatePan_FromLR(left, right);
        fader = Fader2D(left, right);
    }

    // The voice and its articulators are set up under the lock, so the audio callback does not
    // meet a half-built sound.
    BOOL level = OSDisableInterrupts();
    AXPBADDR addr = {};
    addr.loopFlag = e.loop ? AX_PB_LOOP_ON : AX_PB_LOOP_OFF;
    if (e.format == SOUND_FORMAT_PCM8) {
        addr.format = AX_PB_FORMAT_PCM8;
        // Addresses count samples of the format: bytes for PCM8, 16-bit words for PCM16, nibbles
        // for ADPCM. The end is inclusive, and an empty sound is treated as one sample so that the
        // end does not fall before the start.
        addr.currentAddress = e.aramAddress;
        addr.endAddress = addr.currentAddress + (e.length ? e.length : 1) - 1;
    } else if (e.format == SOUND_FORMAT_PCM16) {
        addr.format = AX_PB_FORMAT_PCM16;
        addr.currentAddress = e.aramAddress / 2;
        addr.endAddress = addr.currentAddress + (e.length >= 2 ? e.length / 2 : 1) - 1;
    } else {
        u32 last = e.numSamples ? e.numSamples - 1 : 0;
        addr.format = AX_PB_FORMAT_ADPCM;
        addr.currentAddress = 2 * e.aramAddress + 2;
        // A frame is 16 nibbles with 14 samples behind a 2-nibble header. For 28 samples last is
        // 27, so the end lies 16 + 13 + 2 = 31 nibbles from the start.
        addr.endAddress = 2 * e.aramAddress + (last / 14) * 16 + last % 14 + 2;
    }
    addr.loopAddress = addr.currentAddress;
    AXPBADPCM adpcm = {};
    memcpy(adpcm.a, e.adpcm.coef, sizeof adpcm.a);
    adpcm.gain = e.adpcm.gain;
    adpcm.pred_scale = e.adpcm.predScale;
    adpcm.yn1 = e.adpcm.yn1;
    adpcm.yn2 = e.adpcm.yn2;
    AXPBADPCMLOOP loop = {e.adpcm.loopPredScale, e.adpcm.loopYn1, e.adpcm.loopYn2};
    AXSetVoiceAdpcm(hw, &adpcm);
    AXSetVoiceAdpcmLoop(hw, &loop);
    AXSetVoiceAddr(hw, &addr);

    if (info) {
        v.b3D = true;
        v.farDist = info->farDist;
        v.nearDist = info->nearDist;
        v.position = info->position;
        memset(&v.artSound, 0, sizeof v.artSound);
        AXARTInitArt3D(&v.art3D);
        // Comes after AXARTInitArt3D, which would otherwise reset the angles and distance worked
        // out here.
        Refresh3DSoundPosition(slot);
        AXARTAddArticulator(&v.artSound, &v.art3D.art);
        AXARTInitArtVolumeEnv(&v.artVolume);
        // Volume and target start out equal, so the sound begins at its full level without a ramp.
        v.artVolume.volume = v.artVolume.target = Decibel3D(left);
        v.artVolume.delta = kVolumeRate;
        AXARTInitArtPitchEnv(&v.artPitch);
        v.artPitch.delta = kPitchRate;
        v.artPitch.target = v.artPitch.cents = 0;
        AXARTAddArticulator(&v.artSound, &v.artVolume.art);
        AXARTAddArticulator(&v.artSound, &v.artPitch.art);
        v.artSound.axvpb = hw;
        v.artSound.sampleRate = (f32)e.sampleRate;
        AXARTAddSound(&v.artSound);
    } else {
        v.b3D = false;
        MIXInitChannel(hw, 0, 0, MIX_MUTE_DB, MIX_MUTE_DB, pan, 127, fader);
    }
    // The ratio is relative to the 32 kHz output: a 16000 Hz sound gets 0.5.
    AXSetVoiceSrcRatio(hw, (f32)e.sampleRate / 32000.0f);
    v.pitch = 1.0f;
    v.bPaused = false;
    AXSetVoiceState(hw, AX_PB_STATE_RUN);
    OSRestoreInterrupts(level);

    soundList[id].playCount++;
    uniqueId++;
    // Wrapping below 0x800000 keeps the handle positive after the shift by 8, and restarting at 1
    // keeps it from being 0, the failure value.
    if (uniqueId >= 0x800000) {
        uniqueId = 1;
    }
    v.handle = slot + (uniqueId << 8);
    return v.handle;
}

int Sound_Play(int id) { return StartSound(id, 255, 255, nullptr); }

int Sound_PlayV(int id, u8 left, u8 right) { return StartSound(id, left, right, nullptr); }

int Sound_Play3d(int id, u8 volume, QEVector3* pos, f32 farDist, f32 nearDist) {
    _3DSoundInfo info;
    info.farDist = farDist;
    info.nearDist = nearDist;
    // Without a position the sound is placed at the listener.
    info.position = pos ? *pos : listenPos;
    info.distance = 0.0f;
    return StartSound(id, volume, volume, &info);
}

// Releases the slot and its voice; an old handle does nothing.
void Sound_Stop(int handle) {
    SoundVoice* v = Slot(handle);
    if (!v) {
        return;
    }
    v->bPaused = false;
    // The voice was dropped by the platform, and callbackVoiceDropped has already lowered the play
    // count.
    if (!v->voice) {
        return;
    }
    AXSetVoiceState(v->voice, AX_PB_STATE_STOP);
    v->handle = -1;
    // The voice is taken out of the library that drives it before it is freed, as the audio
    // callback goes on servicing that library.
    if (v->b3D) {
        AXARTRemoveSound(&v->artSound);
    } else {
        MIXSetFader(v->voice, -1000);
        MIXReleaseChannel(v->voice);
    }
    AXFreeVoice(v->voice);
    v->voice = nullptr;
    if (v->soundId >= 1 && v->soundId <= gMaxSounds) {
        soundList[v->soundId].playCount--;
    }
    v->soundId = 0;
}

void Sound_Stop3d(int handle) { Sound_Stop(handle); }

void Sound_StopAll() {
    for (SoundVoice& v : voiceList) {
        if (v.handle != -1) {
            Sound_Stop(v.handle);
        }
    }
}

bool Sound_IsVoicePlaying(int handle) {
    SoundVoice* v = Slot(handle);
    if (!v || !v->voice) {
        return false;
    }
    // A paused voice is stopped in hardware but still counts as playing, so it is not taken for a
    // finished one.
    return AXGetVoiceState(v->voice) == AX_PB_STATE_RUN || v->bPaused;
}

void Sound_SetVolume(int handle, u8 left, u8 right) {
    SoundVoice* v = Slot(handle);
    if (!v) {
        return;
    }
    if (v->b3D) {
        // A 3D voice has a single volume, the left one; right is ignored.
        Sound_Update3d(handle, left, nullptr);
        return;
    }
    // While paused the values are just stored; Sound_PauseAll applies them when it resumes the
    // voice.
    if (v->voice && !v->bPaused) {
        MIXSetPan(v->voice, CalculatePan_FromLR(left, right));
        MIXSetFader(v->voice, Fader2D(left, right));
    }
    v->leftVolume = left;
    v->rightVolume = right;
}

void Sound_GetVolume(int handle, u8* left, u8* right) {
    SoundVoice* v = Slot(handle);
    if (!v) {
        return;
    }
    if (left) {
        *left = v->leftVolume;
    }
    if (right) {
        *right = v->b3D ? v->leftVolume : v->rightVolume;
    }
}

// A null position or a negative volume leaves that part unchanged. 2D voices are ignored.
void Sound_Update3d(int handle, int volume, QEVector3* pos) {
    SoundVoice* v = Slot(handle);
    if (!v || !v->b3D) {
        return;
    }
    if (pos) {
        v->position = *pos;
        Refresh3DSoundPosition(v - voiceList);
    }
    if (volume >= 0) {
        v->leftVolume = (u8)(volume > 255 ? 255 : volume);
        BOOL level = OSDisableInterrupts();
        // Sets the target alone, so the envelope glides to the new level.
        v->artVolume.target = Decibel3D(volume);
        OSRestoreInterrupts(level);
    }
}

// For 2D voices the pitch multiplies the sound's own rate: 1.5 on a 16000 Hz sound gives a ratio
// of 0.75. This and Sound_SetPitch3d pass a handle to each other by b3D, so the call goes over at
// most once.
void Sound_SetPitch(int handle, f32 pitch) {
    SoundVoice* v = Slot(handle);
    if (!v) {
        return;
    }
    if (v->b3D) {
        Sound_SetPitch3d(handle, pitch);
        return;
    }
    if (v->voice) {
        AXSetVoiceSrcRatio(v->voice, pitch * (f32)soundList[v->soundId].sampleRate / 32000.0f);
    }
    v->pitch = pitch;
}

void Sound_SetPitch3d(int handle, f32 pitch) {
    SoundVoice* v = Slot(handle);
    if (!v) {
        return;
    }
    if (!v->b3D) {
        Sound_SetPitch(handle, pitch);
        return;
    }
    // The range limits the cents to -3986 for 0.1 and 1901 for 3.0, which fit 16.16 after scaling,
    // and keeps the logarithm away from zero and negative values.
    f32 p = pitch < 0.1f ? 0.1f : pitch > 3.0f ? 3.0f : pitch;
    // Cents in 16.16; a multiplication, because shifting a negative value is not defined.
    s32 target = (s32)(1200.0 * std::log((f64)p) / std::log(2.0)) * 65536;
    BOOL level = OSDisableInterrupts();
    v->artPitch.target = target;
    OSRestoreInterrupts(level);
    // The pitch is stored as given, not as limited.
    v->pitch = pitch;
}

// Takes position and facing from the translation and Z axis of the matrix. Voices are refreshed
// after the angles are set, and not at all when nothing has changed.
void Sound_SetListener(Matrix* m) {
    QEVector3 pos = *m->Translation3();
    QEVector3 dir = *m->ZAxis3();
    bool bChanged = pos.x != listenPos.x || pos.y != listenPos.y || pos.z != listenPos.z || dir.x != listenDir.x ||
                    dir.y != listenDir.y || dir.z != listenDir.z;
    listenPos = QEVector(pos.x, pos.y, pos.z);
    listenDir = QEVector(dir.x, dir.y, dir.z);
    listenHAngle = std::atan2(dir.x, dir.z);
    listenVAngle = std::atan2(dir.y, dir.z);
    if (!bChanged) {
        return;
    }
    for (int i = 0; i < SOUND_MAX_VOICES; i++) {
        if (voiceList[i].b3D && voiceList[i].handle != -1 && voiceList[i].voice) {
            Refresh3DSoundPosition(i);
        }
    }
}

// Sends the stored volumes through the normal setters again, so that voices already playing and
// the music pick up the new multipliers.
void Sound_SetMasterVolume(f32 sfx, f32 music) {
    soundMasterVolumeMultiplier = sfx;
    musicMasterVolumeMultiplier = music;
    for (SoundVoice& v : voiceList) {
        if (v.handle == -1 || !v.voice) {
            continue;
        }
        if (v.b3D) {
            Sound_Update3d(v.handle, v.leftVolume, nullptr);
        } else {
            Sound_SetVolume(v.handle, v.leftVolume, v.rightVolume);
        }
    }
    Sound_MusicSetVolume(musicVolume);
}

// Resuming applies the stored volume again, because Sound_SetVolume does not touch the mixer while
// a voice is paused.
void Sound_PauseAll(bool bPause) {
    for (SoundVoice& v : voiceList) {
        if (!v.voice || v.handle == -1) {
            continue;
        }
        if (bPause) {
            AXSetVoiceState(v.voice, AX_PB_STATE_STOP);
            v.bPaused = true;
        } else if (v.bPaused) {
            AXSetVoiceState(v.voice, AX_PB_STATE_RUN);
            v.bPaused = false;
            if (v.b3D) {
                Sound_Update3d(v.handle, v.leftVolume, nullptr);
            } else {
                Sound_SetVolume(v.handle, v.leftVolume, v.rightVolume);
            }
        }
    }
}

// Records the slots it stops, packed from the front of the list; voices already paused are left
// out. The music is asked for its state before it is stopped.
void Sound_SysPauseVoices() {
    int n = 0;
    for (int i = 0; i < SOUND_MAX_VOICES; i++) {
        SoundVoice& v = voiceList[i];
        if (v.voice && !v.bPaused) {
            AXSetVoiceState(v.voice, AX_PB_STATE_STOP);
            v.bPaused = true;
            sysVoicePauseList[n++] = (u8)i;
        }
    }
    bool bLeftRunning = gStreamingMusic.leftVoice && AXGetVoiceState(gStreamingMusic.leftVoice) == AX_PB_STATE_RUN;
    Sound_MusicSysPause(bLeftRunning);
}

// Restarts the recorded voices and clears their entries. The music is restarted by
// StreamingMusic_Update instead.
void Sound_SysResumeVoices() {
    BOOL level = OSDisableInterrupts();
    for (int i = 0; i < SOUND_MAX_VOICES; i++) {
        u8 s = sysVoicePauseList[i];
        if (s != SOUND_PAUSE_LIST_EMPTY && s < SOUND_MAX_VOICES && voiceList[s].voice) {
            AXSetVoiceState(voiceList[s].voice, AX_PB_STATE_RUN);
            voiceList[s].bPaused = false;
            sysVoicePauseList[i] = SOUND_PAUSE_LIST_EMPTY;
        }
    }
    OSRestoreInterrupts(level);
}

// The louder of music and effects, halved: with music at 127 and effects at 255 the result is 127.
int GetVideoVolume() {
    int m = (u8)(int)((f32)musicVolume * musicMasterVolumeMultiplier);
    int s = (u8)(int)(255.0f * soundMasterVolumeMultiplier);
    return (m > s ? m : s) / 2;
}

// The platform calls this every audio frame while holding the interrupt
// lock. It stays held: on the host, letting go would let the main thread
// write the voices the mixer is reading.
void AudioCallbackNormal() {
    MIXUpdateSettings();
    AXARTServiceSounds();
}

// Called by AX when it takes a voice away, so the voice is detached but not freed here. The slot
// becomes free through its null voice; the old handle stays until the next start, which is why
// users of Slot also test the voice.
void callbackVoiceDropped(void* voice) {
    for (SoundVoice& v : voiceList) {
        if (v.voice != voice) {
            continue;
        }
        if (v.b3D) {
            AXARTRemoveSound(&v.artSound);
        } else {
            MIXReleaseChannel(v.voice);
        }
        v.voice = nullptr;
        // The count drops once per start, either here or in Sound_Stop, which returns early when
        // the voice is null.
        if (v.soundId >= 1 && v.soundId <= gMaxSounds) {
            soundList[v.soundId].playCount--;
        }
    }
}
