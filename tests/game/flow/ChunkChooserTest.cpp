// The game's chunk chooser: a free slot first, else the least recently
// chosen slot that is not kept, locked or global; none when all are.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/QEDistanceLevelChunk.h"
#include "game/flow/ChunkHooks.h"

namespace {

class ChunkChooser : public testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 3; i++) {
            QELevelChunkInit init = {0, nullptr};
            slots[i].Init(&init);
            list[i] = &slots[i];
        }
    }
    void Hold(int i, const char* name) {
        slots[i].state = QECHUNK_READY;
        snprintf(slots[i].fileName, sizeof(slots[i].fileName), "%s", name);
    }
    QELevelChunk* Choose(const char** keep = nullptr, int keepCount = 0) {
        QEChunkRequest request = {0, "next", 0, 0, nullptr};
        return ChunkHooks_Chooser(&request, keep, keepCount, list, 3);
    }
    QEDistanceLevelChunk slots[3];
    QELevelChunk* list[3];
};

TEST_F(ChunkChooser, PrefersAFreeSlotThenTheLeastRecentlyChosen) {
    Hold(0, "a");
    EXPECT_EQ(Choose(), &slots[1]);
    slots[1].status |= QECHUNK_LOCK_REQUESTED;
    EXPECT_EQ(Choose(), &slots[2]) << "a slot with a lock request is not free";
    Hold(1, "b");
    Hold(2, "c");
    // Every slot is in use: the chooser goes by when each was last chosen.
    QELevelChunk* first = Choose();
    QELevelChunk* second = Choose();
    EXPECT_NE(first, second);
    EXPECT_NE(first, &slots[1]) << "locked";
    EXPECT_NE(second, &slots[1]);
    EXPECT_EQ(Choose(), first) << "the least recently chosen comes round again";
}

TEST_F(ChunkChooser, KeepsNamedGlobalAndLockedSlotsAndMayFindNone) {
    Hold(0, "a");
    Hold(1, "b");
    Hold(2, "c");
    slots[0].bGlobal = 1;
    const char* keep[] = {"B"};
    EXPECT_EQ(Choose(keep, 1), &slots[2]);
    slots[2].status |= QECHUNK_LOCKED_IN_USE;
    EXPECT_EQ(Choose(keep, 1), nullptr);
}

} // namespace
