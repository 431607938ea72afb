// What music plays: the tracks of "Global.music" (read once at start-up)
// and a priority queue of the tracks props have asked for. The track of
// highest priority plays and the others wait; sting tracks interrupt for a
// set time and may pause and resume the game music. The streaming, fades
// and ducking are the sound layer's (PXSound). The game reaches this
// through the level's MasterMusicBox.
//
// Main thread only.
#pragma once

#include "platform/types.h"

class QEIni;
class QEProp;

// 1 is the game music: the queue's top track.
enum MusicType { MUSIC_NORMAL = 0, MUSIC_GAME = 1, MUSIC_STING = 2 };

struct MusicBoxData {
    const char* name;          // the track's block name
    const char* fileName;      // "fileName": the track the sound layer plays
    const char* trackFullName; // "trackFullName"
    s32 volume;                // "volume", percent
    s32 priority;              // "priority"
    f32 fadeInTime;            // "fadeInTime", seconds
    f32 fadeOutTime;           // "fadeOutTime", seconds
    s32 musicType;             // "musicType": "Sting" gives MUSIC_STING, anything else MUSIC_NORMAL
    f32 stingMusicTime;        // "stingMusicTime", seconds
    u8 bDuckDuringCutscene;    // "duckDuringCutscene"
    u8 bPlayGameMusicAfterSting; // "bPlayGameMusicAfterSting"
    QEProp* pOwner;            // the prop that queued it, or null
};

class MusicPriorityQueue {
public:
    enum { MAX_TRACKS = 10 };

    void Init();
    // Queues the track for owner, or hands a queued track over to a new
    // owner; nothing when all slots are taken.
    void Add(MusicBoxData* track, QEProp* owner);
    void Remove(const MusicBoxData* track);
    // The first empty slot, -1 when every slot is taken.
    int GetEmptySlot() const;
    // By name, ignoring case; index is the slot.
    bool IsIn(const MusicBoxData* track, int& index) const;
    // Slots after index move down one; the last is cleared.
    void ShuffleDown(int index);
    MusicBoxData* GetpTopPriorityTrack() const { return pTop; }
    // The first entry, replaced by each later entry whose priority is at
    // least the current top's (among equals the latest queued wins).
    void CalculateTopPriorityTrack();
    int GetCount() const;

    MusicBoxData* pTracks[MAX_TRACKS];
    MusicBoxData* pTop;
};

class MusicManager {
public:
    // Clears everything and reads "Global.music" (no file: no tracks).
    static void Init();
    static void ReadInMusicData();
    // The same from an ini already loaded (the defaults and every track),
    // after clearing every field; null only clears. False when the ini
    // holds no tracks.
    static bool ReadInMusicData(QEIni* ini);
    static void ReadInDefaults(QEIni* ini);
    static int ResolveMusicType(const char* text);

    // Once a frame (MasterMusicBox::Update): ends a sting after its time.
    static void Update();
    static void PlayMusic(int type);
    static void PlayMusic(const char* name, QEProp* owner);
    static void StopMusic(int type, bool bRemove);
    static void StopMusic(const char* name, const QEProp* owner);
    static void PlayNormalMusic(MusicBoxData* track, QEProp* owner);
    static void PlayStingMusic(MusicBoxData* track);
    static void PlayGameMusic();
    static void StopGameMusic(bool bRemove);
    // Ignoring case; null when absent.
    static MusicBoxData* FindMusicData(const char* name);
    static void PauseMusic() { StopMusic(MUSIC_GAME, false); }
    static void UnPauseMusic() { PlayMusic(MUSIC_GAME); }
    static void ClearAllMusic();
    static void DuckMusic();
    static void UnDuckMusic();
    // v x 0.01 x the top track's volume, or v without a top track.
    static void SetMasterMusicVolume(float v);

    static int GetTrackCount() { return trackCount; }
    static MusicBoxData* GetTrack(int i) { return i >= 0 && i < trackCount ? &pTracks[i] : nullptr; }
    static MusicPriorityQueue* GetQueue() { return pQueue; }
    static bool IsStingPlaying() { return bStingPlaying; }

    // Tells a music-box prop that another prop took its track over (it
    // clears its playing flag). Null: nothing.
    static void (*pfnOwnerReplaced)(QEProp* owner);

    static MusicBoxData* pTracks;
    static int trackCount;
    static MusicBoxData* pDefaults;
    static MusicPriorityQueue* pQueue;
    static f32 stingTimerEnd;
    static f32 stingTimerElapsed;
    static bool bStingPlaying;
    static MusicBoxData* pStingTrack;
    static u8* pMemory;
    static f32 lastFadeTime;
};
