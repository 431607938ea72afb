// Two small records of the save image: per-level progress (LevelData, 88
// bytes per level in level order) and the chunks loaded when the game was
// saved (SavedChunkData, 144 bytes), which a load brings back.
//
// Main thread only.
#pragma once

#include "platform/types.h"

struct ChunkInfo;

class LevelData {
public:
    enum { IMAGE_SIZE = 88 };
    static constexpr float NO_RACE_TIME = 600.0f;

    void Init() { reserved16 = 1; }
    void ClearData();
    // A visit: 1 to 255, then round to 1, never 0.
    void AddVisit() { visitCount = visitCount == 255 ? 1 : (u8)(visitCount + 1); }
    // A positive time below the best replaces it; true when it did.
    bool SetBestRaceTime(float t);

    void Write(u8* out) const;
    void Read(const u8* in);

    f32 reserved0[3];
    s32 reserved12;
    s32 reserved16;
    u8 reserved20[60];
    f32 bestRaceTime;
    u8 visitCount;
};

class SavedChunkData {
public:
    enum { IMAGE_SIZE = 144, ENTRIES = 3, NAME_CHARS = 31 };

    void Init() { ClearData(); }
    void ClearData();
    static int GetSize() { return IMAGE_SIZE; }

    // Fills the record from the present chunks, copies its 144 bytes out,
    // clears it again; returns 144.
    int SaveData(void* out);
    int LoadData(const void* in);
    // Each entry with a name, in order, to the chunk streaming; then clears.
    void QueueChunks();

    const char* GetEntryName(int i) const { return entries[i].name; }
    float GetEntryKey(int i) const { return entries[i].key; }
    const char* GetCurrentChunkName() const { return currentName; }

    struct Entry {
        char name[32];
        f32 key;
    };
    Entry entries[ENTRIES];
    char currentName[36];

private:
    void Fill();
    void Write(u8* out) const;
};
