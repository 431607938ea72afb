// The demo's chunk trigger over a chunk manager of its own slots (the
// engine's load of a slot stood in for as in the chunk streaming tests):
// entering its box queues its chunk and makes it current once ready, once
// per entry and not while the chunk is current; a chunk the level lacks
// never fires; and with two level slots, the hero walking east over the
// grove's triggers streams the brook into the meadow's slot, and back west
// the meadow into the brook's.
#include "game/demo/DemoChunkTrigger.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Game.h"
#include "engine/core/IniFixture.h"
#include "engine/core/QEChunkSceneManager.h"
#include "engine/core/QEDistanceLevelChunk.h"
#include "game/flow/ChunkLoadDouble.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"

namespace {

const char* kLevels = "global {\n"
                      "  chunks.size.global = 64 kb\n"
                      "  chunks.size.environment = 32 kb\n"
                      "  chunks.size.level = 300 kb\n"
                      "}\n"
                      "level Demo01 {\n"
                      "  chunkCount = 2\n"
                      "  startChunks = meadow grove\n"
                      "  chunk meadow\n"
                      "  chunk grove\n"
                      "  chunk brook\n"
                      "}\n";

// A trigger box across the level at x, naming a chunk (as grove.lv3 places them).
std::string Placement(float x, const char* chunk) {
    return "pos = " + std::to_string(x) + " 0 0\nchunk = " + chunk +
           "\nbox {\n  width = 100\n  height = 2000\n  depth = 3400\n}\n";
}

class DemoChunkTriggers : public testing::Test {
protected:
    void SetUp() override {
        gb = GameGlobals();
        gb.pChunkManager = &manager;
        gb.pHeroInterface = &hero;
        file.Load(kLevels);
        Level::pGlobalLevelIni = &file.ini;
        ASSERT_TRUE(Level::InitLevelInfo()) << Level::GetLoadError();
        // Global, environment and two level slots.
        chunkSlots.Install(&manager, {0, 2, 1, 1});
        // The level's start: meadow and grove up, the hero in the meadow.
        for (const char* n : {"meadow", "grove"}) {
            manager.QueueChunk(ChunkNamed(n), nullptr);
            while (manager.loading.pChunk) {
                Finish();
            }
        }
        manager.SetCurrentChunk(ChunkNamed("meadow"));
        HeroAt(-3000.0f);
    }
    void TearDown() override {
        for (auto& t : triggers) {
            t->Deinit();
        }
        triggers.clear();
        chunkSlots.Remove();
        ReleaseChunkRecords();
        gb = GameGlobals();
    }

    DemoChunkTrigger* Place(const std::string& placement) {
        CompiledIni lines(placement);
        auto t = std::make_unique<DemoChunkTrigger>();
        t->pDescriptor = nullptr;
        t->Init();
        for (QEIniLine* l = lines->GetFirstLine(); l; l = lines->GetNextLine(l)) {
            t->LoadLine(l);
        }
        t->LoadDone();
        triggers.push_back(std::move(t));
        return triggers.back().get();
    }
    void HeroAt(float x) { hero.matrix.SetTranslation(QEVector(x, 20.0f, -550.0f)); }
    void UpdateTriggers() {
        for (auto& t : triggers) {
            t->Update();
        }
    }
    // The running load completed as the engine's would: the slot's old
    // chunk let go first, then the new one bound.
    void Finish() {
        QELevelChunk* s = manager.loading.pChunk->GetLevelChunk();
        ASSERT_NE(s, nullptr);
        if (((ChunkSlotInfo*)s->pUserData)->pChunk) {
            ChunkManager::Game_UserInit(s, false);
        }
        FinishChunkLoad(manager.loading.pChunk);
        manager.Update();
    }
    static bool Loaded(const char* name) {
        QELevelChunk* s = ChunkNamed(name)->GetLevelChunk();
        return s && s->IsReady();
    }
    std::string Current() const {
        ChunkInfo* c = manager.GetCurrentChunk();
        return c ? c->name : "";
    }

    ChunkManagerHooks hooks;
    CompiledIni file;
    ChunkManager manager;
    ChunkSlotArray<QEDistanceLevelChunk, 4> chunkSlots;
    HeroDouble hero;
    std::vector<std::unique_ptr<DemoChunkTrigger>> triggers;
};

TEST_F(DemoChunkTriggers, EnteringQueuesTheChunkAndMakesItCurrentOnceReadyButNotAgainWhileInside) {
    manager.SetCurrentChunk(ChunkNamed("grove"));
    DemoChunkTrigger* t = Place(Placement(1800.0f, "brook"));
    ASSERT_EQ(t->pChunk, ChunkNamed("brook"));
    HeroAt(1700.0f);
    UpdateTriggers();
    EXPECT_EQ(manager.GetQueuedChunkCount(), 0) << "outside: nothing";
    HeroAt(1800.0f);
    UpdateTriggers();
    EXPECT_EQ(manager.loading.pChunk, ChunkNamed("brook"));
    EXPECT_EQ(Current(), "grove") << "not before it is ready";
    UpdateTriggers();
    EXPECT_EQ(manager.GetQueuedChunkCount(), 1) << "one request while inside";
    Finish();
    UpdateTriggers();
    EXPECT_EQ(Current(), "brook");
    // Made current again elsewhere while the hero stays inside: the
    // trigger waits for the next entry.
    manager.SetCurrentChunk(ChunkNamed("grove"));
    UpdateTriggers();
    EXPECT_EQ(Current(), "grove");
    HeroAt(1500.0f);
    UpdateTriggers();
    HeroAt(1820.0f);
    UpdateTriggers();
    EXPECT_EQ(Current(), "brook") << "loaded already: current at once";
    EXPECT_EQ(manager.GetQueuedChunkCount(), 0);
}

TEST_F(DemoChunkTriggers, ACurrentChunkOrOneTheLevelLacksDoesNothing) {
    DemoChunkTrigger* current = Place(Placement(-3000.0f, "meadow"));
    DemoChunkTrigger* missing = Place(Placement(-3000.0f, "marsh"));
    DemoChunkTrigger* unnamed = Place("pos = -3000 0 0\nbox {\n  width = 100\n  height = 100\n  depth = 100\n}\n");
    EXPECT_EQ(current->pChunk, ChunkNamed("meadow"));
    EXPECT_EQ(missing->pChunk, nullptr);
    EXPECT_EQ(unnamed->pChunk, nullptr);
    for (int i = 0; i < 3; i++) {
        UpdateTriggers();
    }
    EXPECT_TRUE(current->box.IsInside()) << "the hero stands in all three";
    EXPECT_FALSE(missing->box.IsInside()) << "never tested";
    EXPECT_EQ(manager.GetQueuedChunkCount(), 0);
    EXPECT_EQ(Current(), "meadow");
}

TEST_F(DemoChunkTriggers, WalkingEastStreamsTheBrookIntoTheMeadowsSlotAndBackWestTheMeadowIntoTheBrooks) {
    const struct {
        float x;
        const char* chunk;
    } borders[] = {{-400.0f, "meadow"}, {0.0f, "grove"}, {400.0f, "brook"}};
    for (const auto& b : borders) {
        ASSERT_NE(Place(Placement(b.x, b.chunk))->pChunk, nullptr);
    }
    QELevelChunk* meadowSlot = ChunkNamed("meadow")->GetLevelChunk();
    QELevelChunk* groveSlot = ChunkNamed("grove")->GetLevelChunk();
    ASSERT_TRUE(meadowSlot && groveSlot);
    // 20 units a frame (600 a second at 30 frames), a load taking three
    // frames; the chunks current along the way, each change once.
    std::string seen = Current();
    auto walk = [&](float from, float to) {
        int frame = 0;
        const float step = to > from ? 20.0f : -20.0f;
        for (float x = from; step > 0 ? x <= to : x >= to; x += step) {
            HeroAt(x);
            UpdateTriggers();
            if (manager.loading.pChunk && ++frame % 3 == 0) {
                Finish();
            }
            if (Current() != seen.substr(seen.rfind(' ') + 1)) {
                seen += " " + Current();
            }
        }
    };
    walk(-3000.0f, 2400.0f);
    EXPECT_EQ(seen, "meadow grove brook");
    EXPECT_TRUE(Loaded("brook"));
    EXPECT_TRUE(Loaded("grove"));
    EXPECT_FALSE(Loaded("meadow")) << "the least recently used, not the current grove, gave up its slot";
    EXPECT_EQ(ChunkNamed("brook")->GetLevelChunk(), meadowSlot);
    EXPECT_EQ(ChunkNamed("grove")->GetLevelChunk(), groveSlot);

    walk(2400.0f, -3000.0f);
    EXPECT_EQ(seen, "meadow grove brook grove meadow");
    EXPECT_TRUE(Loaded("meadow"));
    EXPECT_TRUE(Loaded("grove"));
    EXPECT_FALSE(Loaded("brook"));
    EXPECT_EQ(ChunkNamed("meadow")->GetLevelChunk(), meadowSlot) << "back in the brook's slot";
}

} // namespace
