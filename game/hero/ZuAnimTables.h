// The idle animations by idle number, floor material and speed: a static
// table of entries built from the hero's animation script, shared by every
// idle state, and the chooser each idle state plays its entry through.
#pragma once

#include "platform/types.h"

struct QEAnim;
class QEAnimScript;
class Zu;

typedef s32 IdleAnimNumber; // 0 the relaxed idle, 1..6 the special idles

enum { ZU_IDLE_NUMBERS = 7, ZU_IDLE_ENTRIES = 8 };

struct ZuIdleAnimEntry {
    // flag: mode-mask bit 1 (else bit 0); m: material index; n: idle
    // number; v: speed index (1 moving).
    bool IsValid(bool flag, int m, IdleAnimNumber n, int v) const;

    const char* name;
    QEAnim* pAnim; // null when the script lacks it
    f32 blendTime;
    u32 materialMask;
    u32 modeMask;
    u32 numberMask;
    u32 speedMask;
};

class ZuIdleAnimTable {
public:
    void Init(QEAnimScript* script);
    void Deinit() {}
    // Plays the entry for the query on the whole body (nothing without one).
    void Update(Zu* hero, bool flag, unsigned floorId, IdleAnimNumber number, float speed);

    static ZuIdleAnimEntry* GetIndexAnim(bool flag, unsigned floorId, IdleAnimNumber number, float speed);

    ZuIdleAnimEntry* pCurrent = nullptr;
};

// Fills the shared table from the script; the same each time.
void ZuAnimTables_InitIndexTable(QEAnimScript* script);

extern ZuIdleAnimEntry animEnt[ZU_IDLE_ENTRIES];
// The special idle numbers a random pick in 0..15 gives.
extern const IdleAnimNumber pickTable[16];
