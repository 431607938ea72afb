// Per-level progress and the saved chunks: which chunks a save names under
// each "saveLevel" rule, and what a load queues.
#include "game/flow/level/LevelData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/flow/ProgressFixture.h"

namespace {

TEST(LevelData, VisitsWrapToOneAndRaceTimes) {
    LevelData d;
    memset(&d, 0xAB, sizeof(d));
    d.ClearData();
    EXPECT_EQ(d.visitCount, 0);
    EXPECT_EQ(d.reserved12, (s32)0xABABABAB) << "not touched by clearing";
    d.visitCount = 254;
    d.AddVisit();
    EXPECT_EQ(d.visitCount, 255);
    d.AddVisit();
    EXPECT_EQ(d.visitCount, 1);
    const struct {
        float time;
        bool replaces;
    } times[] = {{0.0f, false}, {-3.0f, false}, {599.0f, true}, {600.0f, false}, {12.5f, true}, {13.0f, false}};
    for (const auto& t : times) {
        const float before = d.bestRaceTime;
        EXPECT_EQ(d.SetBestRaceTime(t.time), t.replaces) << t.time;
        EXPECT_EQ(d.bestRaceTime, t.replaces ? t.time : before);
    }
}

// The chunk streaming's state as a test sets it.
SavedChunkState gState;

class SavedChunks : public ProgressFixture {
protected:
    void SetUp() override {
        ProgressFixture::SetUp();
        memset(&gState, 0, sizeof(gState));
        gpGetSavedChunkState = [](SavedChunkState* out) { *out = gState; };
    }
    void Slot(const char* chunk, bool bLoaded, float key) {
        gState.slots[gState.slotCount++] = {chunk ? Level::GetChunkByName(chunk) : nullptr, bLoaded, key};
    }
    // The record a save writes, read back.
    SavedChunkData Saved() {
        u8 image[144];
        memset(image, 0xEE, sizeof(image));
        SavedChunkData data;
        data.Init();
        EXPECT_EQ(GetGameData()->GetSavedChunkData()->SaveData(image), 144);
        data.LoadData(image);
        return data;
    }
    static std::string Names(const SavedChunkData& d) {
        std::string s;
        for (int i = 0; i < 3; i++) {
            s += std::string(i ? "," : "") + d.GetEntryName(i);
        }
        return s + "/" + d.GetCurrentChunkName();
    }
    const std::string kLevels = "level L1 {\n"
                                "  saveLevel = override\n"
                                "  startChunks = a b c\n"
                                "  envChunk = sky\n"
                                "  chunk sky {\n  }\n"
                                "  chunk a {\n  }\n"
                                "  chunk b {\n  }\n"
                                "  chunk c {\n  }\n"
                                "  chunk ThisChunkNameIsLongerThanThirtyOneLetters {\n  }\n"
                                "  chunk e {\n    saveLevel = L2\n  }\n"
                                "  chunk f {\n    saveLevel = OVERRIDE\n  }\n"
                                "  chunk g {\n    saveLevel = nowhere\n  }\n"
                                "}\n"
                                "level L2 {\n"
                                "  startChunks = x y\n"
                                "  envChunk = z\n"
                                "  chunk x {\n  }\n"
                                "  chunk y {\n  }\n"
                                "  chunk z {\n  }\n"
                                "}\n";
};

TEST_F(SavedChunks, OverrideSavesTheFirstThreeLoadedInKeyOrder) {
    Load(kLevels, "", "");
    gState.pLevel = Level::GetLevelByName("L1");
    gState.currentChunkName = "b";
    Slot("a", true, 5.0f);
    Slot("b", false, 1.0f); // not loaded: skipped
    Slot("ThisChunkNameIsLongerThanThirtyOneLetters", true, 2.0f);
    Slot("c", true, 5.0f); // equal keys keep their order
    Slot("sky", true, 0.5f); // a fourth loaded chunk: not taken
    const SavedChunkData d = Saved();
    EXPECT_EQ(Names(d), "ThisChunkNameIsLongerThanThirty,a,c/b");
    EXPECT_EQ(d.GetEntryKey(0), 2.0f);
    EXPECT_EQ(d.GetEntryKey(2), 5.0f);
    // The record is empty again after the save.
    EXPECT_EQ(GetGameData()->GetSavedChunkData()->GetEntryName(0)[0], 0);
}

TEST_F(SavedChunks, SaveLevelRules) {
    Load(kLevels, "", "");
    const struct {
        const char* level;
        std::vector<const char*> slots;
        const char* expected;
    } cases[] = {
        // A chunk's own "saveLevel" replaces the level's (L2 has none).
        {"L2", {"e"}, "x,y,/z"},
        // "OVERRIDE" in any case keeps the loaded-chunks rule for later
        // slots; equal keys stay in slot order.
        {"L2", {"f", "e"}, "f,e,/cur"},
        // The level's own "override" is kept too, and an empty slot ends
        // the walk.
        {"L1", {"a", nullptr, "c"}, "a,,/cur"},
    };
    for (const auto& c : cases) {
        memset(&gState, 0, sizeof(gState));
        gState.pLevel = Level::GetLevelByName(c.level);
        gState.currentChunkName = "cur";
        for (const char* s : c.slots) {
            Slot(s, s != nullptr, 0.0f);
        }
        EXPECT_EQ(Names(Saved()), c.expected);
    }
}

TEST_F(SavedChunks, WithoutAChunkManagerLevel) {
    Load(kLevels, "", "");
    GameData* g = GetGameData();
    // The current chunk's "saveLevel" names L2: its two start chunks and
    // its environment chunk.
    g->SetCurrentChunk(Level::GetChunkByName("e"));
    EXPECT_EQ(Names(Saved()), "x,y,/z");
    // No name anywhere: the current chunk.
    g->SetCurrentChunk(Level::GetChunkByName("x"));
    EXPECT_EQ(Names(Saved()), "x,,/x");
    // A "saveLevel" that names no level saves as with none: the current chunk.
    g->SetCurrentChunk(Level::GetChunkByName("g"));
    EXPECT_EQ(Names(Saved()), "g,,/g");
    g->SetCurrentChunk(nullptr);
    EXPECT_EQ(Names(Saved()), ",,/");
}

TEST_F(SavedChunks, QueueChunksAfterALoad) {
    Load(kLevels, "", "");
    static std::vector<ChunkInfo*> sQueued;
    sQueued.clear();
    gProgressServices.QueueChunk = [](ChunkInfo* c) { sQueued.push_back(c); };
    u8 image[144] = {};
    strcpy((char*)image, "a");
    strcpy((char*)image + 36, "gone");
    strcpy((char*)image + 108, "a");
    SavedChunkData* d = GetGameData()->GetSavedChunkData();
    d->LoadData(image);
    d->QueueChunks();
    EXPECT_EQ(sQueued, (std::vector<ChunkInfo*>{Level::GetChunkByName("a"), nullptr}));
    EXPECT_EQ(d->GetEntryName(0)[0], 0);
    // Names without their terminator in a damaged image stay bounded.
    memset(image, 'x', sizeof(image));
    d->LoadData(image);
    EXPECT_EQ(strlen(d->GetEntryName(0)), 31u);
    EXPECT_EQ(strlen(d->GetCurrentChunkName()), 35u);
}

} // namespace
