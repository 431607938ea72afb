// The sound layer: the event table, plays, follow slots, engine-id
// resolution and the level's banks. The music is in PXSoundMusic.cpp, the
// loader of "global.sound" in PXSoundLoad.cpp.
#include "framework/sound/PXSound.h"

#include <assert.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "engine/core/files/FileSys.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/math/QERand.h"
#include "engine/core/QEString.h"
#include "engine/core/sound/Sound.h"
#include "engine/core/sound/SoundMusic.h"
#include "engine/core/sound/SoundVoice.h"
#include "engine/core/files/Translation.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/sound/PXSoundInternal.h"
#include "platform/os.h"

GlobalSoundData gsData;
PXSoundData kdsData;
bool bSplitScreen = false;
// Kept packed from the front: the first handle of -1 ends the used part, and UpdateFollowers stops
// there.
PXSoundFollowSlot gFollowSlots[PXSOUND_FOLLOW_SLOTS];
// Ids of an unloaded bank that events may still hold. With -1 to -1 no positive id falls inside.
s32 firstInvalidSoundID = -1;
s32 lastInvalidSoundID = -1;

namespace {

bool FileExists(const char* name) { return FileSys_Exists(name, nullptr); }

// Filled by position, so the order must match the fields of PXSoundEngine.
const PXSoundEngine kEngine = {
    Sound_PlayV,         Sound_Play3d,        Sound_Stop3d,         Sound_IsVoicePlaying, Sound_SetVolume,
    Sound_GetVolume,     Sound_Update3d,      Sound_SetPitch,       Sound_SetPitch3d,     Sound_PauseAll,
    Sound_StopAll,       Sound_SetMasterVolume, Sound_GetAcousticProperty, Sound_SetAcousticProperty,
    Sound_GetID,         Sound_LoadBank,      Sound_UnloadBank,     Sound_GetTopBankId,   Sound_MusicPlay,
    Sound_MusicStop,     Sound_MusicPause,    Sound_MusicIsPlaying, Sound_MusicIsStarting, FileExists,
};

u32 Tick() { return (u32)OSGetTick(); }
void PrintWarning(const char* text) { OSReport("Sound: %s\n", text); }
const PXSoundHooks kHooks = {QERand_Float, Tick, PrintWarning};

// One 60 Hz frame of the console's timer.
const f32 kTicksPerFrame = 675000.0f;

const int kMaxScriptEvents = 16;

bool InInvalidRange(int id) { return id >= firstInvalidSoundID && id <= lastInvalidSoundID; }

// The effect limit: true when this play may go on (and counts it).
bool PassesLimit() {
    if (!kdsData.bEffectLimit) {
        return true;
    }
    if (kdsData.effectCount > kdsData.effectLimit) {
        return false;
    }
    kdsData.effectCount++;
    return true;
}

// Keeps the caller's pointer, which must stay valid until the voice ends, because UpdateFollowers
// reads it every frame. With all slots taken the sound still plays but stays where it started.
void AddFollower(int handle, QEVector3* pos) {
    for (PXSoundFollowSlot& s : gFollowSlots) {
        if (s.handle == -1) {
            s.handle = handle;
            s.pPos = pos;
            return;
        }
    }
}

void UpdateFollowers() {
    int i = 0;
    while (i < PXSOUND_FOLLOW_SLOTS && gFollowSlots[i].handle != -1) {
        if (!gPXSoundEngine.IsVoicePlaying(gFollowSlots[i].handle)) {
            // Closes the gap, so that A, B, C with B ended becomes A, C, free. The index stays put
            // because the next follower now sits in this slot.
            memmove(&gFollowSlots[i], &gFollowSlots[i + 1], (PXSOUND_FOLLOW_SLOTS - 1 - i) * sizeof gFollowSlots[0]);
            gFollowSlots[PXSOUND_FOLLOW_SLOTS - 1] = {-1, nullptr};
            continue;
        }
        gPXSoundEngine.Update3d(gFollowSlots[i].handle, -1, gFollowSlots[i].pPos);
        i++;
    }
}

void ClearFollowers() {
    for (PXSoundFollowSlot& s : gFollowSlots) {
        s = {-1, nullptr};
    }
}

void UpdateSpreadOutReset() {
    if (gsData.resolveBudget <= 0.0f) {
        return;
    }
    const u32 start = gPXSoundHooks.GetTick();
    // The budget is in 60 Hz frames: 0.1 allows 67500 ticks. The unsigned difference in the loop
    // stays right when the tick counter wraps.
    const u32 allowed = (u32)(kTicksPerFrame * gsData.resolveBudget);
    // The time is checked after the work, so even a tiny budget clears one event per call and the
    // pass always ends.
    do {
        if (gsData.resolveCursor < gsData.eventCount) {
            gsData.pEvents[gsData.resolveCursor++].Reset();
        }
    } while (gsData.resolveCursor < gsData.eventCount && gPXSoundHooks.GetTick() - start < allowed);
    if (gsData.resolveCursor >= gsData.eventCount) {
        // Only now are no stale ids left in the events.
        gsData.resolveBudget = 0.0f;
        firstInvalidSoundID = lastInvalidSoundID = -1;
    }
}

// An absent file and a failed load both give 0, which UnloadOwnBank takes as nothing to unload.
int LoadBankIfPresent(const char* name) {
    if (!gPXSoundEngine.FileExists(Str_Printf("%s.gsb", name))) {
        return 0;
    }
    int bank = gPXSoundEngine.LoadBank(name, false, -1);
    return bank > 0 ? bank : 0;
}

void UnloadOwnBank(s32* bank) {
    if (*bank <= 0) {
        return;
    }
    // The engine pops the topmost area whatever it is told: a bank reserved
    // after this one (a chunk's) would go in its place.
    assert(gPXSoundEngine.GetTopBankId() == *bank);
    gPXSoundEngine.UnloadBank(*bank);
    *bank = 0;
}

// Cuts the fraction off and limits the result: 0.5 gives 127, 1.5 gives 255 and a negative volume
// gives 0.
int Clamp255(float v) {
    int i = (int)(255.0f * v);
    return i < 0 ? 0 : i > 255 ? 255 : i;
}

} // namespace

PXSoundEngine gPXSoundEngine = kEngine;
PXSoundHooks gPXSoundHooks = kHooks;

// The table is copied, so the caller's need not live on; null brings back the built-in one.
void PXSound_SetEngine(const PXSoundEngine* engine) { gPXSoundEngine = engine ? *engine : kEngine; }
const PXSoundEngine& PXSound_GetEngine() { return gPXSoundEngine; }
void PXSound_SetHooks(const PXSoundHooks* hooks) { gPXSoundHooks = hooks ? *hooks : kHooks; }

void PXSound_Warn(const char* format, ...) {
    // Longer messages are cut to fit.
    char text[160];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    gPXSoundHooks.Warning(text);
}

// ------------------------------------------------------------- events

SoundEvent* PXSound_GetEvent(int id) {
    // Null also comes back for an id inside the range that has no event, so callers must check.
    if (id < 0 || id >= gsData.idCount || !gsData.ppEventById) {
        return nullptr;
    }
    return gsData.ppEventById[id];
}

void SoundEvent::Reset() {
    for (int m = 0; m < materialCount; m++) {
        for (int s = 0; s < pMaterials[m].soundCount; s++) {
            // An id of 0 means not resolved; the next play that reaches this choice asks the
            // engine for it again by name.
            pMaterials[m].pSounds[s].soundId = 0;
        }
    }
}

void PXSound_ResetAllEvents() {
    for (int i = 0; i < gsData.eventCount; i++) {
        gsData.pEvents[i].Reset();
    }
    gsData.resolveBudget = 0.0f;
    gsData.resolveCursor = 0;
    firstInvalidSoundID = lastInvalidSoundID = -1;
}

int SoundEvent::Play(QEVector3* pos, unsigned mask, int volume) {
    if (materialCount == 0) {
        return 0;
    }
    // The first material that shares a bit with the mask wins; when none does, the first in the
    // list is used.
    SoundMaterial* chosen = &pMaterials[0];
    for (int m = 0; m < materialCount; m++) {
        if (pMaterials[m].materialMask & mask) {
            chosen = &pMaterials[m];
            break;
        }
    }
    return chosen->Play(pos, volume, range, minRange);
}

int SoundMaterial::Play(QEVector3* pos, int volumeIn, s32 range, s32 minRange) {
    // Any negative volume, such as the usual -1, selects the material's own; 0 is a real volume.
    const int v = volumeIn > -1 ? volumeIn : this->volume;
    const u8 vol = (u8)(v > 255 ? 255 : v);
    // A certain first choice needs no random number.
    const f32 roll = soundCount > 0 && pSounds[0].chance == 1.0f ? 1.0f : gPXSoundHooks.Random(0.0f, 1.0f);
    f32 sum = 0.0f;
    for (int i = 0; i < soundCount; i++) {
        SoundChoice& s = pSounds[i];
        // The chances add up as the loop goes. With 0.5, 0.3 and 0.2, a roll of 0.6 passes the
        // first (0.5) and takes the second (0.8). If the sum stays below the roll, nothing plays.
        sum += s.chance;
        // Resolves on first use, and again when the stored id belongs to an unloaded bank. If the
        // engine still answers with an id in that range, 0 is stored so that the next play
        // retries.
        if (s.soundId == 0 || InInvalidRange(s.soundId)) {
            s.soundId = gPXSoundEngine.GetID(s.name);
            if (InInvalidRange(s.soundId)) {
                s.soundId = 0;
            }
        }
        // A choice whose sound is not loaded is passed over; the roll stays below the growing sum,
        // so the next loaded choice plays in its place.
        if (s.soundId <= 0 || roll > sum) {
            continue;
        }
        int handle = pos ? gPXSoundEngine.Play3d(s.soundId, vol, pos, (f32)range, (f32)minRange)
                         : gPXSoundEngine.PlayV(s.soundId, vol, vol);
        // The chosen sound could not start; no other choice is tried.
        if (handle <= 0) {
            return 0;
        }
        if (minPitch != 1.0f || maxPitch != 1.0f) {
            f32 pitch = gPXSoundHooks.Random(minPitch, maxPitch);
            if (pos) {
                gPXSoundEngine.SetPitch3d(handle, pitch);
            } else {
                gPXSoundEngine.SetPitch(handle, pitch);
            }
        }
        return handle;
    }
    return 0;
}

// ------------------------------------------------------------- module

void PXSoundData::Init(bool bLoadCommon) {
    levelId[0] = 0;
    effectsBank = voiceBank = commonBank = 0;
    if (bLoadCommon) {
        // Loaded before any level bank, so it lies beneath them and PXSound_Deinit can take those
        // off the top without touching it.
        commonBank = LoadBankIfPresent("SFX_common");
    }
    effectCount = effectLimit = 0;
    bEffectLimit = 0;
    pListenerPos = nullptr;
    PXS_InitMusic(this);
}

void PXSound_InitModule(bool bLoadCommon, int cacheSize) {
    // Frees an earlier table first, so the module can be initialised again.
    PXSound_DeinitModule();
    kdsData.Init(bLoadCommon);
    ClearFollowers();
    // The override covers only the reading of the file; the event table is built after it has been
    // switched off.
    QEHeap::ActivateTempMemOverride();
    QEIni ini;
    const bool bOpened = ini.Init("global.sound", 0, nullptr);
    QEHeap::DeactivateTempMemOverride();
    if (!bOpened) {
        const char* why = QEIni::GetLoadError();
        // Not fatal: the table stays empty, every event lookup gives null and plays return 0.
        PXSound_Warn("global.sound not read (%s): no sound events", why ? why : "missing");
    } else {
        PXSound_LoadEvents(&ini, cacheSize);
        ini.Deinit();
    }
    PXSound_ResetAllEvents();
}

void PXSound_DeinitModule() {
    ::operator delete(gsData.ppEventById);
    ::operator delete(gsData.pEvents);
    ::operator delete(gsData.pMaterials);
    ::operator delete(gsData.pSounds);
    if (gsData.pNames) {
        gsData.pNames->Destroy();
    }
    // Leaves null pointers and zero counts, so a second call frees nothing twice and lookups find
    // no events.
    memset(&gsData, 0, sizeof gsData);
}

// A null levelId keeps the current one. Pair each call with PXSound_Deinit, since the bank numbers
// are overwritten here without unloading.
void PXSound_Init(const char* levelId) {
    PXSound_SetLevelID(levelId);
    kdsData.effectsBank = LoadBankIfPresent(Str_Printf("SFX_%s", kdsData.levelId));
    const char* code = Translation_GetLanguageCode((TranslationLanguage)Translation_GetLanguage());
    kdsData.voiceBank = LoadBankIfPresent(Str_Printf("VOX_%s_%s", kdsData.levelId, code));
    // Comes after the loads, so that events resolve their names against the new banks.
    PXSound_ResetAllEvents();
}

void PXSound_Deinit() {
    // Voices are stopped before the banks that hold their samples go.
    gPXSoundEngine.StopAll();
    PXS_DeinitMusic();
    // The reverse of the loading order in PXSound_Init: the voice bank was loaded last and must be
    // on top when it is unloaded.
    UnloadOwnBank(&kdsData.voiceBank);
    UnloadOwnBank(&kdsData.effectsBank);
}

// Call once per frame: the effect limit, the follow positions and the time budget for clearing ids
// all count in calls of this.
void PXSound_Update() {
    if (kdsData.bEffectLimit) {
        kdsData.effectCount = 0;
    }
    PXS_UpdateDelayedMusic();
    PXS_UpdateMusicFading();
    UpdateFollowers();
    UpdateSpreadOutReset();
}

void PXSound_SetLevelID(const char* levelId) {
    if (levelId) {
        snprintf(kdsData.levelId, sizeof kdsData.levelId, "%s", levelId);
    }
}

const char* PXSound_GetLevelID() { return kdsData.levelId; }

// With no budget every id is cleared at once. Otherwise PXSound_Update spreads the work over
// frames, and the invalid range keeps stale ids from being played until it is done.
void PXSound_ResolveSoundIDs(float budget) {
    if (budget <= 0.0f) {
        PXSound_ResetAllEvents();
        return;
    }
    gsData.resolveCursor = 0;
    gsData.resolveBudget = budget;
}

// Only one range is held, so a second call replaces the first. It lasts until the events have all
// been reset.
void PXSound_InvalidateSoundIDRange(int first, int last) {
    if (last < first) {
        PXSound_Warn("invalid sound id range %d..%d ignored", first, last);
        return;
    }
    firstInvalidSoundID = first;
    lastInvalidSoundID = last;
}

// The pointer is kept and read at each range test, so it must outlive its use. With null, sounds
// with a known event count as in range unless a prop brings its own distance.
void PXSound_SetListenerPos(QEVector3* pos) { kdsData.pListenerPos = pos; }

QEVector3 PXSound_GetListenerPos() {
    return kdsData.pListenerPos ? *kdsData.pListenerPos : QEVector(0.0f, 0.0f, 0.0f);
}

void PXSound_SetSFXLimit(bool bEnable, int limit) {
    kdsData.bEffectLimit = bEnable;
    kdsData.effectLimit = limit;
}

void PXSound_SetSplitScreen(bool b) { bSplitScreen = b; }
bool PXSound_IsSplitScreen() { return bSplitScreen; }

// -------------------------------------------------------------- playing

bool PXS_IsSoundInRange(int id, QEProp* prop, QEVector3* pos) {
    SoundEvent* e = PXSound_GetEvent(id);
    if (!e) {
        return false;
    }
    // Multiplied in 64 bits: a range of 50000 squares to 2500000000, too big for a signed 32-bit
    // number. Comparing squares also avoids a root.
    const f32 range2 = (f32)((s64)e->range * e->range);
    // A distance already stored in the prop is used first; only without one is it worked out from
    // the prop's place, or from pos if the prop has no matrix.
    if (prop && prop->distanceSq > 0.0f) {
        return prop->distanceSq <= range2;
    }
    const QEVector3* p = prop && prop->pLocalToWorld ? prop->GetPosPtr() : pos;
    if (!p || !kdsData.pListenerPos) {
        return true;
    }
    const QEVector3& l = *kdsData.pListenerPos;
    const f32 dx = p->x - l.x, dy = p->y - l.y, dz = p->z - l.z;
    return dx * dx + dy * dy + dz * dz <= range2;
}

int PXSound_Play(int id, unsigned mask, int volume) {
    if (id == PXSOUND_NO_SOUND || !PassesLimit()) {
        return 0;
    }
    SoundEvent* e = PXSound_GetEvent(id);
    return e ? e->Play(nullptr, mask, volume) : 0;
}

int PXSound_Play3d(int id, QEVector3* pos, unsigned mask, int volume, float, bool bFollow) {
    // In split screen the sound plays without position, range test or following. Returning before
    // PassesLimit matters, as PXSound_Play counts the play itself.
    if (bSplitScreen) {
        return PXSound_Play(id, mask, volume);
    }
    if (id == PXSOUND_NO_SOUND || !PassesLimit()) {
        return 0;
    }
    SoundEvent* e = PXSound_GetEvent(id);
    if (!e || !PXS_IsSoundInRange(id, nullptr, pos)) {
        return 0;
    }
    int handle = e->Play(pos, mask, volume);
    if (handle > 0 && bFollow) {
        AddFollower(handle, pos);
    }
    return handle;
}

namespace {

// The script's sound events carry the event id itself in the pointer, not a string, so it is cast
// back and never read through. The ids array needs room for kMaxScriptEvents.
int ScriptSoundIds(QEAnimScript* script, int* ids) {
    const char* events[kMaxScriptEvents];
    int n = script ? script->GetEvents(QEAnimScriptedEvent::SOUND, events, kMaxScriptEvents) : 0;
    for (int i = 0; i < n; i++) {
        ids[i] = (int)(intptr_t)events[i];
    }
    return n;
}

} // namespace

void PXSound_Play(QEAnimScript* script, unsigned mask) {
    int ids[kMaxScriptEvents];
    int n = ScriptSoundIds(script, ids);
    for (int i = 0; i < n; i++) {
        // Skips 0, which PXSound_ResolveSound gives for an unknown name. The -1 below leaves the
        // volume to the material.
        if (ids[i] > 0 && ids[i] != PXSOUND_NO_SOUND) {
            PXSound_Play(ids[i], mask, -1);
        }
    }
}

void PXSound_Play3d(QEAnimScript* script, QEVector3* pos, unsigned mask, float unused, bool bFollow) {
    if (bSplitScreen) {
        PXSound_Play(script, mask);
        return;
    }
    int ids[kMaxScriptEvents];
    int n = ScriptSoundIds(script, ids);
    for (int i = 0; i < n; i++) {
        if (ids[i] > 0 && ids[i] != PXSOUND_NO_SOUND) {
            PXSound_Play3d(ids[i], pos, mask, -1, unused, bFollow);
        }
    }
}

// --------------------------------------------------------------- voices

void PXSound_Stop(int* handle) {
    if (*handle > 0 && gPXSoundEngine.IsVoicePlaying(*handle)) {
        gPXSoundEngine.Stop3d(*handle);
    }
    *handle = 0;
}

bool PXSound_IsVoicePlaying(int handle) { return handle >= 1 && gPXSoundEngine.IsVoicePlaying(handle); }

void PXSound_SetVolume(int handle, float volume) { PXSound_SetVolume(handle, volume, volume); }

void PXSound_SetVolume(int handle, float left, float right) {
    if (handle < 1) {
        return;
    }
    gPXSoundEngine.SetVolume(handle, (u8)Clamp255(left), (u8)Clamp255(right));
}

// Handle 0 reads as silence. Volumes pass through 8 bits, so 0.5 set comes back as 127 / 255,
// about 0.498.
void PXSound_GetVolume(int handle, float* left, float* right) {
    u8 l = 0, r = 0;
    if (handle != 0) {
        gPXSoundEngine.GetVolume(handle, &l, &r);
    }
    *left = l / 255.0f;
    *right = r / 255.0f;
}

float PXSound_GetVolume(int handle) {
    float l, r;
    PXSound_GetVolume(handle, &l, &r);
    // The louder side stands for the whole voice.
    return l > r ? l : r;
}

void PXSound_SetPitch(int handle, float pitch) {
    if (handle >= 1) {
        gPXSoundEngine.SetPitch(handle, pitch);
    }
}

void PXSound_PauseAll(bool bPause) { gPXSoundEngine.PauseAll(bPause); }
void PXSound_StopAll() { gPXSoundEngine.StopAll(); }
void PXSound_SetAcousticProperty(int) { gPXSoundEngine.SetAcousticProperty(); }
int PXSound_GetAcousticProperty() { return gPXSoundEngine.GetAcousticProperty(); }

// ---------------------------------------------------------------- names

int PXSound_ResolveSound(const char* name) {
    if (!name || !gsData.ppEventById) {
        return 0;
    }
    // A linear search that ignores case; of two events with the same name the lower id wins. Look
    // a name up once and keep the id.
    for (int id = 0; id < gsData.idCount; id++) {
        const SoundEvent* e = gsData.ppEventById[id];
        if (e && e->name && Str_CompareIgnoreCase(e->name, name) == 0) {
            return id;
        }
    }
    return 0;
}

bool PXSound_LoadLine(QEIniLine* line, const char* key, int* id) {
    const char* word;
    // False means only that the key is absent, and *id is then untouched. A key with an unknown
    // name returns true with *id set to 0.
    if (!line->LoadString(key, &word, 0)) {
        return false;
    }
    *id = PXSound_ResolveSound(word);
    return true;
}
