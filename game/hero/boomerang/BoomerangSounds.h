// The boomerang sounds of "rangsounds.ini" (package "rangsounds"): records
// per sound type (throw, caught, hit, deflect, deflectWater) answering some
// ability bits, each with three variants by the ability's level. A kind's
// stone collection picks the best-matching record: one for its abilities
// before a default one, the higher priority first, the earlier on a tie.
// One object for the whole run (Boomerang::sounds). Main thread only.
#pragma once

#include "platform/types.h"

class QEIni;
class RadizuStoneCollection;
struct QEIniLine;

enum BoomerangSoundType {
    RANGSOUND_THROW = 0,
    RANGSOUND_CAUGHT = 1,
    RANGSOUND_HIT = 2,
    RANGSOUND_DEFLECT = 3,
    RANGSOUND_DEFLECT_WATER = 4,
    NUM_RANGSOUND_TYPES = 5
};

struct BoomerangSoundRecord {
    s32 type;
    s32 ability;  // 0: a default record
    s32 priority; // 0 highest ... 6 lowest
    s32 soundName[3];
    s32 additionalSound[3];
    f32 pitch[3];
};

class BoomerangSounds {
public:
    enum { NUM_PRIORITIES = 7, NUM_VARIANTS = 3 };

    // The first call loads the package's file (waiting a bounded time for
    // it: a missing package gives no records); later calls only count.
    void Init();
    // The records of an ini already open (the loading half of Init).
    void InitFromIni(QEIni* ini);
    // Frees the records (the game keeps them for the whole run).
    void Deinit();
    // One key into the current record; false for a key it does not know.
    bool LoadLineCurrentSound(QEIniLine* line);
    // The sound id to play for the collection's abilities; 0 when no
    // record of the type exists.
    int GetSoundIndex(int type, RadizuStoneCollection* c, bool additional);
    // The last chosen record's pitch for the collection's level; 1.0 before
    // any choice. A record without "pitch" gives 0.0, which the 3D voice
    // raises to its floor of 0.1.
    float GetPitch(RadizuStoneCollection* c) const;

    static const char* const typeNames[NUM_RANGSOUND_TYPES];
    static const char* const priorityNames[NUM_PRIORITIES];

    BoomerangSoundRecord* pRecords = nullptr;
    s32 numRecords = 0;
    s32 initCount = 0;
    s32 lastAbilities = -1;
    BoomerangSoundRecord* pLastRecord = nullptr;
    BoomerangSoundRecord* pCurrent = nullptr; // while loading

private:
    static int VariantIndex(const BoomerangSoundRecord* r, RadizuStoneCollection* c);
};

// Boomerang::sounds at start-up (the game's gHeroServices entry).
void BoomerangSounds_Init();
