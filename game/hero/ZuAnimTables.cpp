/*
 * Picks the hero's idle clip from a four-way lookup by flag, floor material, speed and number.
 * Init binds the entries to a script's clips and spreads them over the lookup, so it must run
 * before Update, which finds nothing until then. The entries and lookup are shared by every table
 * object, so a later Init rebinds them for all.
 */
#include "game/hero/ZuAnimTables.h"

#include "engine/render/model/QEAnimScript.h"
#include "game/hero/Zu.h"

ZuIdleAnimEntry animEnt[ZU_IDLE_ENTRIES] = {
    {"RelaxIdle", nullptr, 0.1f, 0x1, 0x3, 0x01, 0x3},
    {"specialIdle1", nullptr, 0.3f, 0x1, 0x2, 0x02, 0x3},
    {"specialIdle2", nullptr, 0.3f, 0x1, 0x2, 0x04, 0x3},
    {"specialIdle3", nullptr, 0.3f, 0x1, 0x3, 0x08, 0x3},
    {"specialIdle4", nullptr, 0.3f, 0x1, 0x3, 0x10, 0x3},
    {"specialIdle5", nullptr, 0.3f, 0x1, 0x3, 0x20, 0x3},
    {"specialIdle6", nullptr, 0.3f, 0x1, 0x3, 0x40, 0x3},
    {"WaterSlideIdle1", nullptr, 0.2f, 0x2, 0x3, 0x7f, 0x2},
};

// With an evenly drawn index, 2 comes up once in 16 and 1, 3, 4, 5 and 6 three times each; 0 is
// not in it.
const IdleAnimNumber pickTable[16] = {1, 1, 1, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6};

namespace {

// [flag][material][speed][number]
ZuIdleAnimEntry* idleAnimTable[2][2][2][ZU_IDLE_NUMBERS];

} // namespace

bool ZuIdleAnimEntry::IsValid(bool flag, int m, IdleAnimNumber n, int v) const {
    return (modeMask & (1u << (flag ? 1 : 0))) && (materialMask & (1u << m)) && (numberMask & (1u << n)) &&
           (speedMask & (1u << v));
}

void ZuAnimTables_InitIndexTable(QEAnimScript* script) {
    for (auto& byFlag : idleAnimTable) {
        for (auto& byMaterial : byFlag) {
            for (auto& row : byMaterial) {
                for (auto& slot : row) {
                    slot = nullptr;
                }
            }
        }
    }
    for (ZuIdleAnimEntry& e : animEnt) {
        e.pAnim = script ? script->GetAnim(e.name) : nullptr;
        for (int f = 0; f < 2; f++) {
            for (int m = 0; m < 2; m++) {
                for (int v = 0; v < 2; v++) {
                    for (int n = 0; n < ZU_IDLE_NUMBERS; n++) {
                        if (e.IsValid(f != 0, m, n, v)) {
                            // Where masks overlap, the later entry wins. An entry with a null clip
                            // still takes its slots.
                            idleAnimTable[f][m][v][n] = &e;
                        }
                    }
                }
            }
        }
    }
    // An empty slot repeats the one before it in its row.
    for (auto& byFlag : idleAnimTable) {
        for (auto& byMaterial : byFlag) {
            for (auto& row : byMaterial) {
                // Ascending order carries one entry across a whole gap; slots before a row's first
                // entry stay null.
                for (int n = 0; n < ZU_IDLE_NUMBERS; n++) {
                    if (!row[n]) {
                        row[n] = row[n > 0 ? n - 1 : 0];
                    }
                }
            }
        }
    }
}

ZuIdleAnimEntry* ZuIdleAnimTable::GetIndexAnim(bool flag, unsigned floorId, IdleAnimNumber number, float speed) {
    if (number < 0 || number >= ZU_IDLE_NUMBERS) {
        return nullptr;
    }
    // A speed of exactly 1 still counts as slow.
    return idleAnimTable[flag ? 1 : 0][(floorId & 0x8) ? 1 : 0][speed > 1.0f ? 1 : 0][number];
}

void ZuIdleAnimTable::Init(QEAnimScript* script) {
    pCurrent = nullptr;
    ZuAnimTables_InitIndexTable(script);
}

void ZuIdleAnimTable::Update(Zu* hero, bool flag, unsigned floorId, IdleAnimNumber number, float speed) {
    ZuIdleAnimEntry* e = GetIndexAnim(flag, floorId, number, speed);
    if (!e) {
        return;
    }
    pCurrent = e;
    if (e->pAnim) {
        // Flags 0 leave a clip that already plays running, so repeated calls don't restart it.
        hero->SetAnim(e->pAnim, e->blendTime, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    }
}
