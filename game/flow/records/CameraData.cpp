/*
 * Holds two fixed-size blocks of saved state: camera options and a difficulty value for each play
 * context. UpdateDDA turns events into saturating counts or float sums, then recomputes the active
 * context's value, which GetValue hands out clamped. Write and Read move the fields at the same
 * fixed big-endian offsets, so the two must change together. The Read methods store what they
 * find, and the difficulty code checks ranges when it uses the values.
 */
#include "game/flow/records/CameraData.h"

#include <string.h>

#include "engine/core/files/QEEndian.h"
#include "game/flow/services/Tools.h"

void CameraData::ClearData() {
    fpYaw = 1.0f;
    fpPitch = -1.0f;
    fpLookDir = LOOK_HERO;
    prYaw = 1.0f;
    prPitch = 1.0f;
    bAutoCenter = 1;
    bJumpWithZu = 0;
    splineTime = 0.2f;
    rotateSpeed = 0.5f;
}

bool CameraData::GetEnableAutoCenter() const {
    if (Tools_IsMultiplayerActive()) {
        return false;
    }
    return bAutoCenter != 0;
}

namespace {

void PutF(u8* p, f32 v) {
    u32 u;
    memcpy(&u, &v, 4);
    StoreBE32(p, u);
}

// Truncation toward zero that stays defined for any float (counts come
// from callers and from loaded images).
int Truncate(float v) {
    // NaN fails both comparisons, so the negated test catches it and it becomes 0. The bounds are
    // the largest floats inside the int range, because 2147483647 itself would round up to 2^31 as
    // a float.
    if (!(v > -2147483520.0f && v < 2147483520.0f)) {
        return v > 0.0f ? 2147483647 : (v < 0.0f ? -2147483647 - 1 : 0);
    }
    return (int)v;
}

// A counter that saturates instead of overflowing.
void Add(s32* count, long long n) {
    // The sum is formed in 64 bits, so it cannot overflow before it is clamped.
    long long v = (long long)*count + n;
    *count = v > 2147483647LL ? 2147483647 : (v < -2147483648LL ? (s32)-2147483648LL : (s32)v);
}

} // namespace

void CameraData::Write(u8* out) const {
    // No field owns bytes 22 and 23, and the fill keeps them at zero.
    memset(out, 0, IMAGE_SIZE);
    PutF(out + 0, fpYaw);
    PutF(out + 4, fpPitch);
    StoreBE32(out + 8, (u32)fpLookDir);
    PutF(out + 12, prYaw);
    PutF(out + 16, prPitch);
    out[20] = bAutoCenter;
    out[21] = bJumpWithZu;
    PutF(out + 24, splineTime);
    PutF(out + 28, rotateSpeed);
}

void CameraData::Read(const u8* in) {
    fpYaw = BEF32(in + 0);
    fpPitch = BEF32(in + 4);
    fpLookDir = (s32)BE32(in + 8);
    prYaw = BEF32(in + 12);
    prPitch = BEF32(in + 16);
    bAutoCenter = in[20];
    bJumpWithZu = in[21];
    splineTime = BEF32(in + 24);
    rotateSpeed = BEF32(in + 28);
}

void GameDDA::Init() {
    for (int i = 0; i < DDA_COUNT; i++) {
        value[i] = 0.5f;
        hitCount[i] = 0;
        penaltyCount[i] = 0;
    }
    enemyKills = 0;
    raceSumA = raceSumB = 0.0f;
    objectiveSuccesses = objectiveFailures = 0.0f;
    activeType = DDA_INGAME;
}

float GameDDA::GetValue() const {
    // A context outside the four slots (only from a loaded image) reads as
    // the middle value.
    const float v = activeType >= 0 && activeType < DDA_COUNT ? value[activeType] : 0.5f;
    // A loaded value outside 0..1 reads as the nearest end.
    return v >= 0.0f ? (v <= 1.0f ? v : 1.0f) : (v < 0.0f ? 0.0f : 0.5f);
}

void GameDDA::UpdateDDA(int type, float amount) {
    const int c = activeType;
    if (c < 0 || c >= DDA_COUNT) {
        return;
    }
    switch (type) {
    case DDA_HERO_HIT:
        Add(&hitCount[c], Truncate(amount));
        break;
    case DDA_PENALTY:
        // The test drops NaN as well as negative amounts.
        if (amount >= 0.0f) {
            // An amount of 2 adds 8 to the count. The multiplication is 64-bit because Truncate
            // can return 2147483647, and four times that does not fit an int.
            Add(&penaltyCount[c], 4LL * Truncate(amount));
        }
        break;
    case DDA_ENEMY_KILL:
        if (c == DDA_INGAME) {
            Add(&enemyKills, Truncate(amount));
        }
        break;
    case DDA_RACE_A:
        if (c == DDA_RACE) {
            raceSumA += amount;
        }
        break;
    case DDA_RACE_B:
        if (c == DDA_RACE) {
            raceSumB += amount;
        }
        break;
    case DDA_OBJECTIVE_SUCCESS:
        if (c == DDA_HELICOPTER) {
            objectiveSuccesses += amount;
        }
        break;
    case DDA_OBJECTIVE_FAILURE:
        if (c == DDA_HELICOPTER) {
            objectiveFailures += amount;
        }
        break;
    default:
        break;
    }
    float v;
    // With value 0.5, 13 kills, 3 hits and a penalty count of 8 the result is 0.5 + 0.08 - 0.12 +
    // 0.08 = 0.54. The integer division means only full groups of six kills count.
    if (c == DDA_INGAME) {
        // The old value is the starting point: every event applies the
        // whole counts again.
        v = value[0] + 0.04f * (float)(enemyKills / 6) - 0.04f * (float)hitCount[0] + 0.01f * (float)penaltyCount[0];
    } else if (c == DDA_RACE) {
        // This starts from 0.5 each time, so only the totals matter, not how many events built
        // them.
        v = 0.5f - 0.005f * (float)hitCount[1] + 0.0025f * (float)penaltyCount[1] + 0.09f * (raceSumA - raceSumB);
    } else if (c == DDA_HELICOPTER) {
        v = 0.5f + 0.1f * (objectiveFailures - objectiveSuccesses);
    } else {
        return;
    }
    // This has to come before the clamp, whose two comparisons are both false for NaN and would
    // store it.
    if (v != v) {
        v = 0.5f; // sums from a corrupt image
    }
    value[c] = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// Three four-entry arrays start at 0, 16 and 32 and six scalars fill 48 to 71, so no byte is left
// unset.
void GameDDA::Write(u8* out) const {
    for (int i = 0; i < DDA_COUNT; i++) {
        PutF(out + 4 * i, value[i]);
        StoreBE32(out + 16 + 4 * i, (u32)hitCount[i]);
        StoreBE32(out + 32 + 4 * i, (u32)penaltyCount[i]);
    }
    StoreBE32(out + 48, (u32)enemyKills);
    PutF(out + 52, raceSumA);
    PutF(out + 56, raceSumB);
    PutF(out + 60, objectiveSuccesses);
    PutF(out + 64, objectiveFailures);
    StoreBE32(out + 68, (u32)activeType);
}

void GameDDA::Read(const u8* in) {
    for (int i = 0; i < DDA_COUNT; i++) {
        value[i] = BEF32(in + 4 * i);
        hitCount[i] = (s32)BE32(in + 16 + 4 * i);
        penaltyCount[i] = (s32)BE32(in + 32 + 4 * i);
    }
    enemyKills = (s32)BE32(in + 48);
    raceSumA = BEF32(in + 52);
    raceSumB = BEF32(in + 56);
    objectiveSuccesses = BEF32(in + 60);
    objectiveFailures = BEF32(in + 64);
    activeType = (s32)BE32(in + 68);
}
