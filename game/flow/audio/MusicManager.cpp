/*
 * Loads the track records from an ini into a single heap block and decides which of the requested
 * tracks is heard. A play request looks up the record by name, queues it and starts whatever track
 * is then on top, which need not be the one asked for. A sting goes through the same queue, with a
 * timer that Update advances and that takes it out again. Stopping leaves its fade time in
 * lastFadeTime for the next queued start to use. Without loaded data there is no queue, and
 * playing or stopping does nothing.
 */
#include "game/flow/audio/MusicManager.h"

#include <new>
#include <string.h>

#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "framework/sound/PXSound.h"
#include "game/flow/records/GameData.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "platform/os.h"

void (*MusicManager::pfnOwnerReplaced)(QEProp* owner) = nullptr;
// pTracks, pDefaults and pQueue point into pMemory and pStingTrack points at one of the tracks;
// only pMemory is owned and freed.
MusicBoxData* MusicManager::pTracks = nullptr;
int MusicManager::trackCount = 0;
MusicBoxData* MusicManager::pDefaults = nullptr;
MusicPriorityQueue* MusicManager::pQueue = nullptr;
f32 MusicManager::stingTimerEnd = 0.0f;
f32 MusicManager::stingTimerElapsed = 0.0f;
bool MusicManager::bStingPlaying = false;
MusicBoxData* MusicManager::pStingTrack = nullptr;
u8* MusicManager::pMemory = nullptr;
f32 MusicManager::lastFadeTime = 0.0f;

// ------------------------------------------------------------ the queue

void MusicPriorityQueue::Init() {
    for (MusicBoxData*& slot : pTracks) {
        slot = nullptr;
    }
    pTop = nullptr;
}

int MusicPriorityQueue::GetEmptySlot() const {
    for (int i = 0; i < MAX_TRACKS; i++) {
        if (!pTracks[i]) {
            return i;
        }
    }
    return -1;
}

int MusicPriorityQueue::GetCount() const {
    // Entries are packed from slot 0 without gaps, so the first empty slot is also the number of
    // entries.
    const int empty = GetEmptySlot();
    return empty < 0 ? (int)MAX_TRACKS : empty;
}

bool MusicPriorityQueue::IsIn(const MusicBoxData* track, int& index) const {
    for (int i = 0; i < MAX_TRACKS && pTracks[i]; i++) {
        if (!Str_CompareIgnoreCase(pTracks[i]->name, track->name)) {
            index = i;
            return true;
        }
    }
    return false;
}

void MusicPriorityQueue::Add(MusicBoxData* track, QEProp* owner) {
    if (!track) {
        return;
    }
    int index = -1;
    if (IsIn(track, index)) {
        // One entry per track: a second entry would outlive the first's
        // removal and play again after the track was stopped.
        MusicBoxData* queued = pTracks[index];
        // Ownership moves only between two different, non-null owners. A request without an owner
        // leaves the present one, and a track queued without an owner stays without one.
        if (queued->pOwner && owner && queued->pOwner != owner) {
            if (MusicManager::pfnOwnerReplaced) {
                MusicManager::pfnOwnerReplaced(queued->pOwner);
            }
            queued->pOwner = owner;
        }
        return;
    }
    const int slot = GetEmptySlot();
    // With ten tracks queued the request is dropped, and the track's owner is left as it was.
    if (slot < 0) {
        return;
    }
    pTracks[slot] = track;
    track->pOwner = owner;
    // The comparison must match the one in CalculateTopPriorityTrack; otherwise removing an
    // unrelated entry could change which of two equal tracks is on top.
    if (!pTop || track->priority >= pTop->priority) {
        pTop = track;
    }
}

void MusicPriorityQueue::ShuffleDown(int index) {
    if (index < 0 || index >= MAX_TRACKS) {
        return;
    }
    // Moving entries down keeps their order, which settles ties, and closes the gap that the scans
    // would take for the end. The loop stops one short because it reads slot i + 1.
    for (int i = index; i < MAX_TRACKS - 1; i++) {
        pTracks[i] = pTracks[i + 1];
    }
    pTracks[MAX_TRACKS - 1] = nullptr;
}

void MusicPriorityQueue::CalculateTopPriorityTrack() {
    // An empty queue gives a null top, as slot 0 is then null and the loop does not run. With
    // priorities 3, 7, 7, 5 the top ends as the third entry.
    pTop = pTracks[0];
    for (int i = 1; i < MAX_TRACKS && pTracks[i]; i++) {
        if (pTracks[i]->priority >= pTop->priority) {
            pTop = pTracks[i];
        }
    }
}

void MusicPriorityQueue::Remove(const MusicBoxData* track) {
    int index = -1;
    if (!track || !IsIn(track, index)) {
        return;
    }
    ShuffleDown(index);
    CalculateTopPriorityTrack();
}

// ------------------------------------------------------------- loading

namespace {

MusicBoxData* Top() { return MusicManager::pQueue ? MusicManager::pQueue->GetpTopPriorityTrack() : nullptr; }

// Counts the terminator, so an empty text takes one byte and a null one takes none.
size_t TextBytes(const char* s) { return s ? strlen(s) + 1 : 0; }

// The top-level blocks: up to the first line without a field name.
template <typename F> void ForEachBlock(QEIni* ini, F f) {
    for (QEIniLine* line = ini->GetFirstLine(); line && line->GetFieldName(); line = ini->GetNextLine(line)) {
        f(line);
    }
}

bool IsDefaults(const QEIniLine* line) { return line->IsField("Defaults"); }

// The bytes a block's texts take: "fileName" and "trackFullName" values.
size_t BlockTextBytes(QEIni* ini, QEIniLine* block) {
    size_t bytes = 0;
    for (QEIniLine* sub = ini->GetSubLine(block); sub; sub = ini->GetNextLine(sub)) {
        // These must be the same fields that ReadBlock copies, or the text area comes out too
        // small and CopyText returns null for the last texts.
        if (sub->IsField("fileName") || sub->IsField("trackFullName")) {
            bytes += TextBytes(sub->GetString(0));
        }
    }
    return bytes;
}

// Copies s into the text area (room counted beforehand).
const char* CopyText(const char* s, char*& cursor, const char* end) {
    const size_t n = TextBytes(s);
    // Null, either for a missing text or for one that would run past the end; the cursor then
    // stays where it was.
    if (!n || cursor + n > end) {
        return nullptr;
    }
    memcpy(cursor, s, n);
    const char* copy = cursor;
    cursor += n;
    return copy;
}

void ReadBlock(QEIni* ini, QEIniLine* block, MusicBoxData* data, char*& cursor, const char* end) {
    for (QEIniLine* sub = ini->GetSubLine(block); sub; sub = ini->GetNextLine(sub)) {
        const char* text = nullptr;
        int i = 0;
        bool b = false;
        // The first loader that accepts the line ends the chain, so a line sets one field. Fields
        // not named in the block keep the value the record already had.
        if (sub->LoadString("fileName", &text)) {
            data->fileName = CopyText(text, cursor, end);
        } else if (sub->LoadString("trackFullName", &text)) {
            data->trackFullName = CopyText(text, cursor, end);
        } else if (sub->LoadInt("volume", &i)) {
            data->volume = i;
        } else if (sub->LoadInt("priority", &i)) {
            // These loaders write straight into the record, so the branch has no body.
            data->priority = i;
        } else if (sub->LoadFloat("fadeInTime", &data->fadeInTime) ||
                   sub->LoadFloat("fadeOutTime", &data->fadeOutTime) ||
                   sub->LoadFloat("stingMusicTime", &data->stingMusicTime)) {
        } else if (sub->LoadString("musicType", &text)) {
            data->musicType = MusicManager::ResolveMusicType(text);
        } else if (sub->LoadBool("duckDuringCutscene", &b)) {
            data->bDuckDuringCutscene = b;
        } else if (sub->LoadBool("bPlayGameMusicAfterSting", &b)) {
            data->bPlayGameMusicAfterSting = b;
        }
    }
}

// Rounds up to a multiple of the record's alignment, which must be a power of two: with 8, 61
// becomes 68 and is masked down to 64, while 64 stays 64.
size_t AlignUp(size_t n) { return (n + alignof(MusicBoxData) - 1) & ~(alignof(MusicBoxData) - 1); }

// Read while ReadInMusicData fills the block; ReadInDefaults writes here.
char* sTextCursor = nullptr;
const char* sTextEnd = nullptr;

} // namespace

int MusicManager::ResolveMusicType(const char* text) {
    return text && !Str_CompareIgnoreCase(text, "Sting") ? MUSIC_STING : MUSIC_NORMAL;
}

void MusicManager::Init() {
    ReadInMusicData(nullptr); // clears every field
    ReadInMusicData();
}

void MusicManager::ReadInMusicData() {
    QEIni ini;
    // The override covers only the loading of the ini and is ended before the result is looked at,
    // so a failed load does not leave it on.
    QEHeap::ActivateTempMemOverride();
    const bool ok = ini.Init("Global.music", 0, nullptr);
    QEHeap::DeactivateTempMemOverride();
    if (!ok) {
        OSReport("MusicManager: no Global.music; no music tracks\n");
        return;
    }
    ReadInMusicData(&ini);
    ini.Deinit();
}

bool MusicManager::ReadInMusicData(QEIni* ini) {
    // Frees the records, the queue and the texts together, so a MusicBoxData pointer kept from an
    // earlier load is dead from here on.
    delete[] pMemory;
    pMemory = nullptr;
    pTracks = nullptr;
    pDefaults = nullptr;
    pQueue = nullptr;
    pStingTrack = nullptr;
    bStingPlaying = false;
    stingTimerEnd = stingTimerElapsed = 0.0f;
    lastFadeTime = 0.0f;
    trackCount = 0;
    if (!ini) {
        return false;
    }
    // The first pass only counts, so that one allocation can hold everything. The texts of a
    // Defaults block count too, but not its block name, which is not copied.
    int tracks = 0;
    size_t textBytes = 0;
    ForEachBlock(ini, [&](QEIniLine* line) {
        textBytes += BlockTextBytes(ini, line);
        if (!IsDefaults(line)) {
            tracks++;
            textBytes += TextBytes(line->GetFieldName());
        }
    });
    // The block holds the defaults, the queue, the track array and then the texts. Each record
    // part is rounded up so the next one starts aligned; the texts need no alignment and come
    // last.
    const size_t recordBytes = AlignUp(sizeof(MusicBoxData)) + AlignUp(sizeof(MusicPriorityQueue)) +
                               AlignUp(sizeof(MusicBoxData) * (size_t)tracks);
    const size_t total = recordBytes + textBytes;
    pMemory = QE_NEW u8[total];
    memset(pMemory, 0, total);
    u8* p = pMemory;
    pDefaults = new (p) MusicBoxData();
    p += AlignUp(sizeof(MusicBoxData));
    pQueue = new (p) MusicPriorityQueue();
    pQueue->Init();
    p += AlignUp(sizeof(MusicPriorityQueue));
    pTracks = tracks ? (MusicBoxData*)p : nullptr;
    p += AlignUp(sizeof(MusicBoxData) * (size_t)tracks);
    sTextCursor = (char*)p;
    sTextEnd = (const char*)pMemory + total;
    // Must follow the setting of the text cursor and come before the tracks, which start as copies
    // of the defaults. The Defaults block may therefore stand anywhere among the blocks.
    ReadInDefaults(ini);
    ForEachBlock(ini, [&](QEIniLine* line) {
        if (IsDefaults(line) || trackCount >= tracks) {
            return;
        }
        // The copy shares the text pointers of the defaults, so a track without its own fileName
        // uses theirs. This holds because both live and die with pMemory.
        MusicBoxData* track = new (&pTracks[trackCount++]) MusicBoxData(*pDefaults);
        track->name = CopyText(line->GetFieldName(), sTextCursor, sTextEnd);
        ReadBlock(ini, line, track, sTextCursor, sTextEnd);
    });
    // The text area is used up; with a null cursor, a later ReadInDefaults sets the built-in
    // values and reads no block.
    sTextCursor = nullptr;
    sTextEnd = nullptr;
    return trackCount > 0;
}

void MusicManager::ReadInDefaults(QEIni* ini) {
    if (!pDefaults) {
        return;
    }
    *pDefaults = MusicBoxData();
    // 100 percent leaves the master volume unscaled for a track that gives no volume of its own.
    pDefaults->volume = 100;
    if (!ini || !sTextCursor) {
        return;
    }
    ForEachBlock(ini, [&](QEIniLine* line) {
        if (IsDefaults(line)) {
            ReadBlock(ini, line, pDefaults, sTextCursor, sTextEnd);
        }
    });
}

// ------------------------------------------------------------- playing

MusicBoxData* MusicManager::FindMusicData(const char* name) {
    if (!name) {
        return nullptr;
    }
    for (int i = 0; i < trackCount; i++) {
        if (pTracks[i].name && !Str_CompareIgnoreCase(pTracks[i].name, name)) {
            return &pTracks[i];
        }
    }
    return nullptr;
}

namespace {

// A track without a file name has nothing to stream.
void StartTrack(const MusicBoxData* track, float fadeOut) {
    if (track->fileName) {
        PXSound_PlayMusic(track->fileName, track->fadeInTime, fadeOut);
    }
}

void SetVolumeFromSettings() {
    GameData* data = GetGameData();
    // Applied again after a start because the result depends on the top track's own volume, which
    // may have changed with the top.
    MusicManager::SetMasterMusicVolume(data ? data->GetGameSettings()->musicVolume : 1.0f);
}

} // namespace

void MusicManager::PlayMusic(int type) {
    if (type == MUSIC_GAME) {
        PlayGameMusic();
    }
}

void MusicManager::PlayMusic(const char* name, QEProp* owner) {
    MusicBoxData* track = FindMusicData(name);
    if (!track) {
        return;
    }
    if (track->musicType == MUSIC_STING) {
        PlayStingMusic(track);
    } else {
        PlayNormalMusic(track, owner);
    }
}

void MusicManager::StopMusic(int type, bool bRemove) {
    if (type == MUSIC_GAME) {
        StopGameMusic(bRemove);
    }
}

void MusicManager::StopMusic(const char* name, const QEProp* owner) {
    MusicBoxData* track = FindMusicData(name);
    if (!track || !pQueue) {
        return;
    }
    // A prop cannot stop a track that another prop holds. If either side is null the stop goes
    // through.
    if (track->pOwner && owner && track->pOwner != owner) {
        return;
    }
    MusicBoxData* top = Top();
    // A track waiting below the top leaves the queue without touching the sound. Removing the top
    // one does not start its successor; that takes a later play call.
    if (!top || top == track) {
        PXSound_StopMusic(track->fadeOutTime);
        lastFadeTime = track->fadeOutTime;
    }
    pQueue->Remove(track);
}

void MusicManager::PlayNormalMusic(MusicBoxData* track, QEProp* owner) {
    if (!pQueue) {
        return;
    }
    pQueue->Add(track, owner);
    if (MusicBoxData* top = Top()) {
        // The fade left by the last stop is used once and then cleared, so that it does not carry
        // over to a later start.
        StartTrack(top, lastFadeTime);
    }
    lastFadeTime = 0.0f;
    SetVolumeFromSettings();
}

void MusicManager::PlayStingMusic(MusicBoxData* track) {
    MusicBoxData* top = Top();
    // A sting below the top track's priority is dropped. One of equal priority passes, and as the
    // latest queued it becomes the top.
    if (!track || (top && top->priority > track->priority)) {
        return;
    }
    if (bStingPlaying && pStingTrack) {
        // The earlier sting leaves the queue without resuming the music. If it is the same track,
        // it is queued afresh and its time starts from zero.
        StopMusic(pStingTrack->name, nullptr);
    }
    if (track->bPlayGameMusicAfterSting) {
        // Must come before the sting is queued: the pause stops whatever is on top, which would
        // then be the sting itself.
        PauseMusic();
    }
    stingTimerEnd = track->stingMusicTime;
    stingTimerElapsed = 0.0f;
    bStingPlaying = true;
    pStingTrack = track;
    PlayNormalMusic(track, nullptr);
}

void MusicManager::Update() {
    if (!bStingPlaying || !pStingTrack) {
        return;
    }
    // With a stingMusicTime of 2.0 and steps of 0.5, the fourth update reaches the end. A time of
    // 0 ends the sting on the first update.
    stingTimerElapsed += gUpdateTimeDelta;
    if (stingTimerElapsed < stingTimerEnd) {
        return;
    }
    MusicBoxData* sting = pStingTrack;
    bStingPlaying = false;
    pStingTrack = nullptr;
    // The sting has to leave the queue before the resume, which starts the top track and would
    // otherwise start the sting again.
    StopMusic(sting->name, nullptr);
    if (sting->bPlayGameMusicAfterSting) {
        UnPauseMusic();
    }
}

void MusicManager::StopGameMusic(bool bRemove) {
    MusicBoxData* top = Top();
    if (!top) {
        return;
    }
    PXSound_StopMusic(top->fadeOutTime);
    lastFadeTime = top->fadeOutTime;
    // Without removal the track stays on top, so PlayGameMusic can start it again; this is how
    // pausing works.
    if (bRemove) {
        pQueue->Remove(top);
    }
}

void MusicManager::PlayGameMusic() {
    MusicBoxData* top = Top();
    if (!top) {
        return;
    }
    StartTrack(top, top->fadeOutTime);
    SetVolumeFromSettings();
}

void MusicManager::ClearAllMusic() {
    MusicBoxData* top = Top();
    if (!top) {
        return;
    }
    PXSound_StopMusic(top->fadeOutTime);
    // Only the slots are emptied; the track records stay loaded and can be queued again.
    pQueue->Init();
}

void MusicManager::DuckMusic() {
    MusicBoxData* top = Top();
    if (top && top->bDuckDuringCutscene) {
        WorldInfo* world = Level::GetWorldInfo();
        // Without world data the factor is 1.0. Only a top track marked for ducking gets here.
        PXSound_DuckMusic(world ? world->cutsceneMusicVolume : 1.0f, 0.5f);
    }
}

void MusicManager::UnDuckMusic() {
    MusicBoxData* top = Top();
    if (top && top->bDuckDuringCutscene) {
        PXSound_UnDuckMusic(1.0f);
    }
}

void MusicManager::SetMasterMusicVolume(float v) {
    MusicBoxData* top = Top();
    // Track volume is a percentage: a master volume of 0.5 with a track at 80 gives 0.5 x 0.01 x
    // 80 = 0.4.
    PXSound_SetMasterMusicVolume(top ? v * 0.01f * (float)top->volume : v);
}
