/*
 * Turns the two save records into fixed big-endian byte images and back, and works out which
 * chunks a save should bring back. Saving runs Fill, which picks the loaded slots, a named level's
 * start chunks or the current chunk, then Write, and leaves the record empty. Loading runs
 * LoadData and later QueueChunks, which hands the stored names to the chunk streaming and empties
 * the record as well, so the names must be read between those two calls.
 */
#include "game/flow/level/LevelData.h"

#include <string.h>

#include "engine/core/files/QEEndian.h"
#include "engine/core/QEString.h"
#include "game/flow/records/GameData.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/records/ProgressServices.h"
#include "platform/os.h"

namespace {

void PutF(u8* p, f32 v) {
    u32 u;
    memcpy(&u, &v, 4);
    StoreBE32(p, u);
}

// At most 31 characters into a zeroed field, so it stays terminated.
void CopyName(char* out, const char* name) {
    if (name) {
        strncpy(out, name, SavedChunkData::NAME_CHARS);
        out[SavedChunkData::NAME_CHARS] = 0;
    }
}

bool IsOverride(const char* name) { return name && Str_CompareIgnoreCase(name, "override") == 0; }

bool HasText(const char* s) { return s && s[0]; }

} // namespace

void LevelData::ClearData() {
    // reserved12 and reserved16 are left alone, so the 1 that Init stores survives a clear.
    reserved0[0] = reserved0[1] = reserved0[2] = 0.0f;
    memset(reserved20, 0, sizeof(reserved20));
    bestRaceTime = NO_RACE_TIME;
    visitCount = 0;
}

bool LevelData::SetBestRaceTime(float t) {
    // From the cleared 600, a time of 75 is stored and a following 80 is not. Zero, negative and
    // NaN times fail the test, and so does a first run of 600 or more.
    if (t > 0.0f && t < bestRaceTime) {
        bestRaceTime = t;
        return true;
    }
    return false;
}

void LevelData::Write(u8* out) const {
    // Bytes 85 to 87 get no store below; zeroing first makes equal records give equal images.
    memset(out, 0, IMAGE_SIZE);
    for (int i = 0; i < 3; i++) {
        PutF(out + 4 * i, reserved0[i]);
    }
    StoreBE32(out + 12, (u32)reserved12);
    StoreBE32(out + 16, (u32)reserved16);
    memcpy(out + 20, reserved20, sizeof(reserved20));
    PutF(out + 80, bestRaceTime);
    out[84] = visitCount;
}

void LevelData::Read(const u8* in) {
    for (int i = 0; i < 3; i++) {
        reserved0[i] = BEF32(in + 4 * i);
    }
    reserved12 = (s32)BE32(in + 12);
    reserved16 = (s32)BE32(in + 16);
    memcpy(reserved20, in + 20, sizeof(reserved20));
    bestRaceTime = BEF32(in + 80);
    visitCount = in[84];
}

void SavedChunkData::ClearData() { memset((void*)this, 0, sizeof(*this)); }

void SavedChunkData::Write(u8* out) const {
    memset(out, 0, IMAGE_SIZE);
    for (int i = 0; i < ENTRIES; i++) {
        // An entry takes 36 bytes, the name and then its key at 32, so entries start at 0, 36 and
        // 72 and the current name fills 108 to 143.
        memcpy(out + 36 * i, entries[i].name, 32);
        PutF(out + 36 * i + 32, entries[i].key);
    }
    memcpy(out + 108, currentName, 36);
}

int SavedChunkData::LoadData(const void* in) {
    const u8* p = (const u8*)in;
    ClearData();
    for (int i = 0; i < ENTRIES; i++) {
        memcpy(entries[i].name, p + 36 * i, 32);
        entries[i].name[31] = 0; // a corrupt image cannot leave a name open
        entries[i].key = BEF32(p + 36 * i + 32);
    }
    memcpy(currentName, p + 108, 36);
    currentName[35] = 0;
    return IMAGE_SIZE;
}

void SavedChunkData::Fill() {
    ClearData();
    SavedChunkState state;
    // Without a state callback the zeroes mean no level and no slots, so the choice falls to the
    // current chunk.
    memset(&state, 0, sizeof(state));
    if (gpGetSavedChunkState) {
        gpGetSavedChunkState(&state);
    }
    if (state.slotCount > SavedChunkState::MAX_SLOTS) {
        state.slotCount = SavedChunkState::MAX_SLOTS;
    }
    ChunkInfo* current = GetGameData()->GetCurrentChunk();
    const char* name = nullptr;
    if (state.pLevel) {
        name = state.pLevel->saveLevel;
        for (int i = 0; i < state.slotCount; i++) {
            const SavedChunkSlot& slot = state.slots[i];
            if (!slot.pChunk && !slot.bLoaded) {
                break;
            }
            // The last slot chunk with its own saveLevel wins, but "override" sticks once reached:
            // a level's "a" with chunks "b", "override", "c" gives "override".
            if (slot.pChunk && HasText(slot.pChunk->saveLevel) && !IsOverride(name)) {
                name = slot.pChunk->saveLevel;
            }
        }
    } else if (current) {
        name = current->saveLevel;
        if (!HasText(name) && current->pLevel) {
            name = current->pLevel->saveLevel;
        }
    }

    LevelInfo* level = nullptr;
    if (HasText(name) && !IsOverride(name)) {
        level = Level::GetLevelByName(name);
        if (!level) {
            // A name of no level saves as if there were none.
            OSReport("SavedChunkData: saveLevel \"%s\" names no level; saving the current chunk\n", name);
        }
    }
    if (IsOverride(name)) {
        int taken = 0;
        // Takes the first three loaded chunks in slot order and keeps them sorted by rising key:
        // 5, 2, 9 is stored as 2, 5, 9.
        for (int i = 0; i < state.slotCount && taken < ENTRIES; i++) {
            const SavedChunkSlot& slot = state.slots[i];
            if (!slot.pChunk && !slot.bLoaded) {
                break;
            }
            if (!slot.bLoaded || !slot.pChunk) {
                continue;
            }
            // Before the first stored entry with a greater key; equal keys
            // keep their order and the new one follows them.
            int at = 0;
            while (at < taken && !(entries[at].key > slot.key)) {
                at++;
            }
            // Moves from the top down so no entry is overwritten before it is copied; the loop's
            // bound on taken keeps the top index in range.
            for (int k = taken; k > at; k--) {
                entries[k] = entries[k - 1];
            }
            memset(&entries[at], 0, sizeof(Entry));
            CopyName(entries[at].name, slot.pChunk->name);
            entries[at].key = slot.key;
            taken++;
        }
        CopyName(currentName, state.currentChunkName);
    } else if (level) {
        int n = 0;
        for (int i = 0; i < LevelInfo::MAX_START_CHUNKS; i++) {
            if (level->pStartChunks[i] && level->pStartChunks[i]->name) {
                // n moves only for a start chunk that exists, so the names are packed from entry
                // 0; their keys stay 0.
                CopyName(entries[n++].name, level->pStartChunks[i]->name);
            }
        }
        if (level->pEnvChunk) {
            CopyName(currentName, level->pEnvChunk->name);
        }
    } else if (current) {
        CopyName(entries[0].name, current->name);
        CopyName(currentName, current->name);
    }
}

int SavedChunkData::SaveData(void* out) {
    Fill();
    Write((u8*)out);
    ClearData();
    return IMAGE_SIZE;
}

void SavedChunkData::QueueChunks() {
    for (int i = 0; i < ENTRIES; i++) {
        if (entries[i].name[0] && gProgressServices.QueueChunk) {
            gProgressServices.QueueChunk(Level::GetChunkByName(entries[i].name));
        }
    }
    ClearData();
}
