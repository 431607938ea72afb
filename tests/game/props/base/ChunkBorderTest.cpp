// The demo's chunk borders, trigger boxes that switch on a connector beside
// them, over a chunk manager of its own slots (the engine's load of a slot
// stood in for as in the chunk streaming tests): entering a box makes its
// chunk current once it is in, in a level without an environment chunk
// too; and with two level slots, the hero walking east over the grove's
// borders streams the brook into the meadow's slot, and back west the
// meadow into the brook's.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Game.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "engine/core/scene/QESceneManager.h"
#include "game/flow/ChunkLoadDouble.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/props/base/Connector.h"
#include "game/props/mission/TriggerProp.h"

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

class ActiveHero : public HeroDouble {
public:
    bool IsActive() override { return true; }
};

class ChunkBorders : public testing::Test {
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
        QESceneManager::PropResolver_Init();
        desc.Init();
        HeroAt(-3000.0f);
    }
    void TearDown() override {
        for (auto& p : props) {
            p->Deinit();
        }
        props.clear();
        QESceneManager::PropResolver_Deinit();
        TriggerProp::ClearStatics();
        chunkSlots.Remove();
        ReleaseChunkRecords();
        gb = GameGlobals();
    }

    // A box across the level at x (as grove.lv3 places them) switching on
    // a connector to the chunk.
    Connector* Place(float x, const char* chunk) {
        const int id = 500 + (int)props.size();
        auto c = std::make_unique<Connector>();
        Load(c.get(), "ID = " + std::to_string(id) + "\nchunk = " + chunk + "\n");
        QESceneManager::PropResolver_Add(c.get(), "connector");
        Connector* connector = c.get();
        props.push_back(std::move(c));
        auto t = std::make_unique<TriggerBoxProp>();
        t->pDescriptor = &desc;
        Load(t.get(), "pos = " + std::to_string(x) +
                          " 0 0\nbox {\n  width = 100\n  height = 2000\n  depth = 3400\n}\n"
                          "OnEnter {\n  event {\n    message = FunctionOn\n    targetID = " +
                          std::to_string(id) + "\n  }\n}\n");
        props.push_back(std::move(t));
        return connector;
    }
    void Load(QEProp* p, const std::string& lines) {
        inis.push_back(std::make_unique<CompiledIni>());
        inis.back()->Load(lines);
        p->Init();
        for (QEIniLine* l = inis.back()->ini.GetFirstLine(); l; l = inis.back()->ini.GetNextLine(l)) {
            p->LoadLine(l);
        }
        p->LoadDone();
        p->Resolve();
        p->Reset();
    }
    void HeroAt(float x) { hero.matrix.SetTranslation(QEVector(x, 20.0f, -550.0f)); }
    void UpdateTriggers() {
        for (auto& p : props) {
            if (!p->IsDisabled()) {
                p->Update();
            }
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
    ActiveHero hero;
    TriggerPropDescriptor desc;
    std::vector<std::unique_ptr<CompiledIni>> inis;
    std::vector<std::unique_ptr<QEProp>> props;
};

TEST_F(ChunkBorders, EnteringMakesTheChunkCurrentOnceItIsInAndAChunkTheLevelLacksDoesNothing) {
    manager.SetCurrentChunk(ChunkNamed("grove"));
    Connector* brook = Place(1800.0f, "brook");
    Connector* missing = Place(1800.0f, "marsh");
    ASSERT_EQ(brook->pChunks[0], ChunkNamed("brook"));
    EXPECT_EQ(missing->pChunks[0], nullptr);
    HeroAt(1700.0f);
    UpdateTriggers();
    EXPECT_EQ(manager.GetQueuedChunkCount(), 0) << "outside: nothing";
    HeroAt(1800.0f);
    UpdateTriggers();
    EXPECT_EQ(manager.loading.pChunk, ChunkNamed("brook"));
    EXPECT_EQ(Current(), "grove") << "not before it is in";
    UpdateTriggers();
    EXPECT_EQ(manager.GetQueuedChunkCount(), 1) << "one request while inside";
    Finish();
    EXPECT_EQ(Current(), "brook") << "a level without an environment chunk enables at once";
    // Made current again elsewhere while the hero stays inside: the
    // border waits for the next entry.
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

TEST_F(ChunkBorders, WalkingEastStreamsTheBrookIntoTheMeadowsSlotAndBackWestTheMeadowIntoTheBrooks) {
    const struct {
        float x;
        const char* chunk;
    } borders[] = {{-400.0f, "meadow"}, {0.0f, "grove"}, {400.0f, "brook"}};
    for (const auto& b : borders) {
        ASSERT_NE(Place(b.x, b.chunk)->pChunks[0], nullptr);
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
