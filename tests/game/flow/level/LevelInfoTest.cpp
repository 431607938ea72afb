// The world, level and chunk records read from "levels.ini", their lookups,
// and the files that are refused because the chunk streaming could not run
// on them.
#include "game/flow/level/LevelInfo.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/files/IniFixture.h"
#include "engine/core/System_GC.h"
#include "game/flow/level/Level.h"

namespace {

// A unit word scales the number and the result is cut to a whole one: "2.5 mb" is 2.5 x 1048576 =
// 2621440, and "1.9 bytes" is 1. The word "default", in upper or lower case, gives the second
// argument, here 77. With an unknown unit just the leading integer counts, so "2.5 furlongs" gives
// 2, and text without a number gives 0.
TEST(SizeToInt, ReadsUnitsDefaultsAndLeadingIntegers) {
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {"2.5 mb", 2621440},
        {"512 kb", 524288},
        {"100 bytes", 100},
        {"2 MB", 2097152},
        {"3Kb", 3072},
        {"1.9 bytes", 1},
        {"-1 kb", -1024},
        {"default", 77},
        {"DeFault", 77},
        {"300000", 300000},
        {"12 furlongs", 12},
        {"2.5 furlongs", 2},
        {"7 kilobytesandmore", 7}, // longer than any unit word: not one
        {"9999 mb", INT_MAX},       // past the range: clamped, not wrapped
        {"mb", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SizeToInt(c.text, 77), c.expected) << '"' << c.text << '"';
    }
    // A null text counts as "default" and not as empty text, which gives 0.
    EXPECT_EQ(SizeToInt(nullptr, 77), 77);
}

// One levels.ini read into the tables; freed after each test.
class LevelRecords : public testing::Test {
protected:
    // The tables, the ini pointer and the engine defaults are static and outlive the fixture.
    // pGlobalLevelIni points into the member file, and pCutscenesEnabled may point at a test's
    // local variable, so both are cleared before those objects go. Reading a mipBias line
    // overwrites the engine's own default, which is why that is put back too.
    void TearDown() override {
        Level::FreeLevelInfo();
        Level::pGlobalLevelIni = nullptr;
        WorldInfo::pCutscenesEnabled = nullptr;
        gQEDefaults.mipMapBias = savedMipBias;
    }
    // Frees the previous tables first, so that one test can read several files in turn. Record
    // pointers taken before a call must not be used after it. False means that the file was
    // refused, and Level::GetLoadError() then holds the reason.
    bool Read(const std::string& text) {
        Level::FreeLevelInfo();
        file.Load(text);
        Level::pGlobalLevelIni = &file.ini;
        return Level::InitLevelInfo();
    }
    // Takes the walk function itself: passing null starts the walk and a null result ends it. The
    // names come back in walk order with one blank between them, as in "world a_1 b_1".
    static std::string Names(ChunkInfo* (*next)(ChunkInfo*)) {
        std::string s;
        for (ChunkInfo* c = next(nullptr); c; c = next(c)) {
            s += std::string(s.empty() ? "" : " ") + c->name;
        }
        return s;
    }
    CompiledIni file;
    // Taken when the fixture is built, which happens for each test before a Read can change the
    // default.
    const f32 savedMipBias = gQEDefaults.mipMapBias;
};

// Reads two files in turn. The first has just the cutscene switch; the second leaves that key out,
// so its world record must show the default of 1 again and not the value of the file before.
TEST_F(LevelRecords, WorldKeysDefaultsAndLoadDone) {
    bool bCutscenes = true;
    // The reader writes bShowCutscenes through this pointer as well as keeping it in the world
    // record.
    WorldInfo::pCutscenesEnabled = &bCutscenes;
    ASSERT_TRUE(Read("global {\n  bShowCutscenes = false\n}\n"));
    EXPECT_FALSE(bCutscenes) << "\"bShowCutscenes false\" turns cutscenes off";
    ASSERT_TRUE(Read("global {\n"
                     "  chunks.size.level = 8 mb\n"
                     "  chunks.size.global = 300000\n"
                     "  sounds.size.total = default\n"
                     "  sounds.size.global = 1 mb\n"
                     "  sounds.count.environment = 16\n"
                     "  sounds.masterMusicVolume_GC = 0.8\n"
                     "  sounds.musicMultiplierForCutscene_GC = 0.5\n"
                     "  mipBias = -0.75\n"
                     "  clipPlanes = 12 9000\n"
                     "  lights.col1 = 0.1 0.2 0.3\n"
                     "  @P2 maxParticles = 9\n"
                     "}\n"));
    const WorldInfo* w = Level::GetWorldInfo();
    ASSERT_NE(w, nullptr);
    // 8 mb is 8 x 1048576 bytes, written as a shift by 20. The plain 300000 below has no unit and
    // is taken as bytes.
    EXPECT_EQ(w->chunkSizes[WorldInfo::SIZE_LEVEL], 8 << 20);
    EXPECT_EQ(w->chunkHeapSizes[WorldInfo::SIZE_LEVEL], 8 << 20) << "chunk sizes are stored twice";
    EXPECT_EQ(w->chunkHeapSizes[WorldInfo::SIZE_GLOBAL], 300000);
    // The file has no chunks.size.environment line, and a heap size that is not given is 0. That
    // matters for levels with several chunk slots, which are refused without that heap.
    EXPECT_EQ(w->chunkHeapSizes[WorldInfo::SIZE_ENVIRONMENT], 0);
    // "default" stands for a different value depending on the key; for the sound total it is the
    // engine's soundMemoryTotal.
    EXPECT_EQ(w->soundSizes[WorldInfo::SOUND_TOTAL], (int)gQEDefaults.soundMemoryTotal);
    EXPECT_EQ(w->soundSizes[WorldInfo::SOUND_GLOBAL], 1 << 20);
    EXPECT_EQ(w->soundCounts[WorldInfo::SOUNDS_ENVIRONMENT], 16);
    EXPECT_EQ(w->maxParticles, 1400) << "a line masked for another platform is skipped";
    // The record holds the product of the two volume lines, 0.8 x 0.5 = 0.4, compared with a small
    // tolerance because of float rounding.
    EXPECT_FLOAT_EQ(w->cutsceneMusicVolume, 0.4f);
    EXPECT_EQ(gQEDefaults.mipMapBias, -0.75f);
    EXPECT_EQ(w->clipNear, 12.0f);
    EXPECT_EQ(w->clipFar, 9000.0f);
    EXPECT_EQ(w->lights.col[1].y, 0.2f);
    // The line lights.col1 gives three numbers, so the fourth component reads 1.
    EXPECT_EQ(w->lights.col[1].w, 1.0f);
    EXPECT_EQ(w->lights.col[0].z, 0.7f) << "unset lights keep their defaults";
    EXPECT_EQ(w->lights.dir[1].y, -1.0f);
    EXPECT_EQ(w->terrainMaxDrawDist, 200000.0f);
    EXPECT_EQ(w->bShowCutscenes, 1);
    // The file declares no level, yet one chunk exists: the global chunk takes entry 0 of the
    // chunk table ahead of those the levels declare, and it belongs to no level.
    ASSERT_EQ(Level::chunkInfoCount, 1);
    EXPECT_EQ(w->pGlobalChunk, &Level::pChunkInfo[0]);
    EXPECT_STREQ(w->pGlobalChunk->name, "world");
    EXPECT_EQ(w->pGlobalChunk->sizeClass, ChunkInfo::CLASS_GLOBAL);
    EXPECT_EQ(w->pGlobalChunk->pLevel, nullptr);
    EXPECT_EQ(w->pGlobalChunk->terrainMaxDrawDist, 0.0f) << "the global chunk holds no terrain";
}

// Two levels exercising the record rules of the file, side by side.
const char* const kTwoLevels =
    "global {\n"
    "  terrainMaxDrawDist = 5000\n"
    "  clipPlanes = 20 80000\n"
    "  chunks.size.global = 2 mb\n"
    "  chunks.size.environment = 1 mb\n"
    "  chunks.size.level = 8 mb\n"
    "}\n"
    "level Hub {\n"
    "  bStartLevel = true\n"
    "  chunkCount = 2\n"
    "  startChunks = far_a far_b rock far_c far_a\n"
    "  envChunk = SKY\n"
    "  levelMusicPrevFadeOutTime = 0\n"
    "  fogCol = 0.5 0.6 0.7 1\n"
    "  fogPlanes = 100 200\n"
    "  chunk hub_a {\n"
    "    camLock = all\n"
    "    camLock = sideways\n"
    "    overlay = hub_a_ground 0\n"
    "    overlay = hub_a_rim 1 {\n"
    "      fogCol = alpha\n"
    "    }\n"
    "    overlay_water = hub_a_pool 2 {\n"
    "      fogPlanes = 1 2\n"
    "    }\n"
    "  }\n"
    "  terrainMaxDrawDist = 777\n"
    "  fogPlanes = 300 400\n"
    "  chunk hub_b {\n"
    "    alias = rock\n"
    "    link = hub_a\n"
    "    overlay = hub_b_one 0 {\n"
    "      clipPlanes = 5 6\n"
    "    }\n"
    "    overlay = hub_b_two 0 {\n"
    "      fogCol = 1 0 0 1\n"
    "    }\n"
    "  }\n"
    "  chunk sky {\n"
    "    envDome = dome\n"
    "  }\n"
    "  chunk hub_c {\n"
    "    alias = ROCK\n"
    "    offset = 10 0 -5\n"
    "  }\n"
    "}\n"
    "level Far {\n"
    "  startChunk = far_b\n"
    "  startChunks = far_a\n"
    "  chunk far_a\n"
    "  chunk far_b\n"
    "  chunk rock\n"
    "}\n"
    "level Other {\n"
    "  startChunks = other_b\n"
    "  startChunk = other_a\n"
    "  chunk other_a\n"
    "  chunk other_b\n"
    "}\n";

// Order within the file is part of its meaning. Inherited values are copied when a chunk or
// overlay line is met, while references by name (links, aliases, start chunks) may point forward
// to records declared further down.
TEST_F(LevelRecords, LevelAndChunkRecordsFollowTheFile) {
    ASSERT_TRUE(Read(kTwoLevels)) << Level::GetLoadError();
    ASSERT_EQ(Level::levelInfoCount, 3);
    // The global chunk, four chunks of Hub, three of Far and two of Other make 10.
    ASSERT_EQ(Level::chunkInfoCount, 1 + 4 + 3 + 2);
    // The three are hub_a_rim, hub_b_one and hub_b_two. hub_a_ground has no sub-lines, and
    // hub_a_pool is declared with the key overlay_water.
    ASSERT_EQ(Level::chunkTerrainCount, 3) << "overlays with sub-lines named exactly \"overlay\"";
    LevelInfo* hub = Level::GetLevelByName("hub");
    LevelInfo* far = Level::GetLevelByName("FAR");
    LevelInfo* other = Level::GetLevelByName("Other");
    ASSERT_TRUE(hub && far && other);
    EXPECT_EQ(hub->index, 0);
    EXPECT_EQ(far->index, 1);
    EXPECT_EQ(hub->pWorld, Level::GetWorldInfo());
    EXPECT_EQ(Level::GetNextLevel(nullptr), hub);
    EXPECT_EQ(Level::GetNextLevel(hub), far);
    EXPECT_EQ(Level::GetNextLevel(other), nullptr);
    EXPECT_EQ(hub->bStartLevel, 1);
    EXPECT_EQ(far->bStartLevel, 0);
    EXPECT_EQ(far->bAllowExitLevel, 1);
    EXPECT_EQ(hub->clipNear, 20.0f) << "a level starts from the world's clip planes";
    EXPECT_EQ(hub->levelMusicPrevFadeOutTime, 0.1f) << "a fade-out time of 0 reads as 0.1";

    ChunkInfo* a = Level::GetChunkByName("HUB_A");
    ChunkInfo* b = Level::GetChunkByName("hub_b");
    ChunkInfo* sky = Level::GetChunkByName("sky");
    ChunkInfo* c = Level::GetChunkByName("hub_c");
    // Hub refers to rock several times before Far declares it, so these names can be resolved only
    // once the levels after Hub are known.
    ChunkInfo* rock = Level::GetChunkByName("rock");
    ASSERT_TRUE(a && b && sky && c && rock);
    EXPECT_EQ(hub->pChunks, a);
    EXPECT_EQ(a->pNext, b);
    EXPECT_EQ(a->pLevel, hub);
    EXPECT_EQ(a->sizeClass, ChunkInfo::CLASS_LEVEL);
    EXPECT_EQ(a->sfxLimit, -1);
    // Hub begins with the world's 5000, and its own line with 777 stands between hub_a and hub_b.
    // Moving a level line across a chunk line therefore changes that chunk.
    EXPECT_EQ(a->terrainMaxDrawDist, 5000.0f) << "a chunk takes the level's value at its chunk line";
    EXPECT_EQ(b->terrainMaxDrawDist, 777.0f);
    // hub_a has "camLock = all" followed by "camLock = sideways"; the second line must not reset
    // the first.
    EXPECT_EQ(a->camLock, ChunkInfo::CAMLOCK_ALL) << "an unknown camLock word changes nothing";

    // Start chunks: the first must be the level's own, the others may be anywhere.
    EXPECT_EQ(hub->pStartChunks[0], a) << "far_a is another level's chunk";
    // The list is matched to the slots by position. Replacing far_a in slot 0 by the level's first
    // chunk does not shift the rest, and slot 2 is filled although Hub's chunkCount is 2.
    EXPECT_EQ(hub->pStartChunks[1], Level::GetChunkByName("far_b"));
    EXPECT_EQ(hub->pStartChunks[2], rock);
    EXPECT_EQ(far->pStartChunks[0], Level::GetChunkByName("far_a")) << "the later of startChunk and startChunks wins";
    // The mirror case of Far: here startChunk is the later line, so other_a replaces other_b.
    EXPECT_EQ(other->pStartChunks[0], Level::GetChunkByName("other_a"));

    EXPECT_EQ(hub->pEnvChunk, sky);
    // Being named by the level's envChunk line is what changes the class. That line says SKY and
    // stands before the chunk itself, so the match ignores case and works forward.
    EXPECT_EQ(sky->sizeClass, ChunkInfo::CLASS_ENVIRONMENT);
    EXPECT_STREQ(sky->envDome, "dome");
    EXPECT_EQ(b->pLink, a);
    EXPECT_EQ(b->pAlias, rock);
    EXPECT_EQ(c->pAlias, rock);
    // hub_b and hub_c both alias rock, so the way back from rock has two candidates and gives one
    // of them.
    EXPECT_EQ(rock->GetAliasingChunkInfo(), c) << "the later aliasing chunk in file order";
    EXPECT_EQ(c->offset.x, 10.0f);
    EXPECT_EQ(c->offset.z, -5.0f);

    // Overlays: newest first, each from the level's fog as it stood.
    ASSERT_NE(a->pOverlays, nullptr);
    EXPECT_STREQ(a->pOverlays->name, "hub_a_rim");
    EXPECT_EQ(a->pOverlays->bFogAlpha, 1);
    // "fogCol = alpha" sets the flag alone; the colour stays Hub's 0.5 0.6 0.7. The near plane of
    // 100 comes from Hub's first fogPlanes line, since the second stands after hub_a.
    EXPECT_EQ(a->pOverlays->fogCol.y, 0.6f);
    EXPECT_EQ(a->pOverlays->fogNear, 100.0f);
    EXPECT_EQ(a->pOverlays->pNext, nullptr) << "a plain overlay line and an overlay_ line make no record";
    ChunkTerrain* t = b->pOverlays;
    ASSERT_TRUE(t && t->pNext);
    EXPECT_STREQ(t->name, "hub_b_two");
    EXPECT_EQ(t->fogCol.x, 1.0f);
    // Hub's second fogPlanes line, 300 400, stands before hub_b, so both overlays of hub_b start
    // from it.
    EXPECT_EQ(t->fogNear, 300.0f);
    // Overlays of one chunk do not inherit from each other: the "5 6" given to hub_b_one leaves
    // hub_b_two at the world's near plane of 20.
    EXPECT_EQ(t->clipNear, 20.0f);
    EXPECT_STREQ(t->pNext->name, "hub_b_one");
    EXPECT_EQ(t->pNext->clipNear, 5.0f);
    EXPECT_EQ(t->pNext->clipFar, 6.0f);
    EXPECT_EQ(t->pNext->fogCol.y, 0.6f);
    EXPECT_EQ(t->pNext->bFogAlpha, 0);
}

TEST_F(LevelRecords, NameLookupsIgnoreCaseAndMissAsNull) {
    ASSERT_TRUE(Read(kTwoLevels));
    EXPECT_EQ(Level::GetLevelByName("nowhere"), nullptr);
    EXPECT_EQ(Level::GetChunkByName("nowhere"), nullptr);
    EXPECT_EQ(Level::GetChunkByName(nullptr), nullptr);
    // The global chunk can be found by its name "world", although no line of the file declares it.
    EXPECT_EQ(Level::GetChunkByName("WORLD"), &Level::pChunkInfo[0]);
    LevelInfo* hub = Level::GetLevelByName("hub");
    // The lookup on a level searches that level's chunks alone, while the static one searches the
    // whole table. A null result here therefore does not mean that the chunk does not exist.
    EXPECT_EQ(hub->GetChunkByName("Hub_B"), Level::GetChunkByName("hub_b"));
    EXPECT_EQ(hub->GetChunkByName("far_a"), nullptr) << "another level's chunk";
}

TEST_F(LevelRecords, NextChunkWalksFileOrderAndSkipsEnvironmentChunks) {
    ASSERT_TRUE(Read(kTwoLevels));
    // sky, declared between hub_b and hub_c, is missing from the walk, although it is in the table
    // and the name lookup finds it.
    EXPECT_EQ(Names(Level::GetNextChunk), "world hub_a hub_b hub_c far_a far_b rock other_a other_b");
    // An environment chunk last in its level: the walk goes on to the next level.
    ASSERT_TRUE(Read("level A {\n  envChunk = a_env\n  chunk a_1\n  chunk a_env\n}\n"
                     "level Empty\n"
                     "level B {\n  envChunk = b_env\n  chunk b_1\n  chunk b_env\n}\n"));
    // Between a_1 and b_1 the walk has to pass a_env and then the level Empty, which has no chunk
    // at all.
    EXPECT_EQ(Names(Level::GetNextChunk), "world a_1 b_1");
    // b_env still follows b_1 in the file, but with nothing else after it the walk ends.
    EXPECT_EQ(Level::GetNextChunk(Level::GetChunkByName("b_1")), nullptr);
}

TEST_F(LevelRecords, NextCutsceneCrossesChunksThenLevels) {
    ASSERT_TRUE(Read(kTwoLevels));
    // The cutscene system fills these lists; here, by hand.
    CutsceneInfo cs[4] = {{"one", "", 0, nullptr}, {"two", "", 0, nullptr}, {"three", "", 0, nullptr},
                          {"four", "", 0, nullptr}};
    // One and two share the list of hub_b, so the walk must follow pNext before it leaves the
    // chunk. From hub_c it then has to pass the whole level Far, which has no cutscene, to reach
    // four.
    cs[0].pNext = &cs[1];
    Level::GetChunkByName("hub_b")->pCutscenes = &cs[0];
    Level::GetChunkByName("hub_c")->pCutscenes = &cs[2];
    Level::GetChunkByName("other_b")->pCutscenes = &cs[3];
    std::string order;
    for (CutsceneInfo* ci = Level::GetNextCutscene(nullptr); ci; ci = Level::GetNextCutscene(ci)) {
        order += std::string(order.empty() ? "" : " ") + ci->name;
    }
    EXPECT_EQ(order, "one two three four");
}

TEST_F(LevelRecords, NoFileGivesEmptyTables) {
    Level::pGlobalLevelIni = nullptr;
    // Having no ini is not a failure: the call returns true, and the lookups and walks below must
    // cope with tables that were never filled.
    EXPECT_TRUE(Level::InitLevelInfo());
    EXPECT_EQ(Level::GetWorldInfo(), nullptr);
    EXPECT_EQ(Level::GetNextLevel(nullptr), nullptr);
    EXPECT_EQ(Level::GetNextChunk(nullptr), nullptr);
    EXPECT_EQ(Level::GetNextCutscene(nullptr), nullptr);
    EXPECT_EQ(Level::GetLevelByName("x"), nullptr);
    // A file without a "global" block still has the world's defaults.
    ASSERT_TRUE(Read("level Solo {\n  chunk only\n}\n"));
    EXPECT_EQ(Level::GetLevelByName("solo")->clipFar, 200000.0f);
    // The comparison is exact. Floats between 16 and 32 are 2^-19 apart, about 0.0000019, so a
    // default of plain 30 would fail here.
    EXPECT_EQ(Level::GetLevelByName("solo")->clipNear, std::nextafter(30.0f, 31.0f)) << "one unit in the last place above 30";
    // Without a startChunk line the level starts in its first chunk.
    EXPECT_EQ(Level::GetLevelByName("solo")->pStartChunks[0], Level::GetChunkByName("only"));
}

TEST_F(LevelRecords, FilesTheStreamingCannotRunOnAreRefused) {
    // Heap sizes that pass the checks, so that a case built on them is refused for its one fault
    // alone. Split over three level slots, 3 mb leaves 1 mb for each.
    const std::string sizes =
        "global {\n  chunks.size.global = 2 mb\n  chunks.size.environment = 1 mb\n  chunks.size.level = 3 mb\n}\n";
    // The case with 2 bytes shows that the share is checked and not the total: 2 / 3 in whole
    // bytes is 0. The loop of a and b closes through "link = A", so links are matched without
    // regard to case before loops are looked for.
    const struct {
        const char* what;
        std::string text;
        const char* message; // part of the refusal
    } cases[] = {
        {"no level slot", sizes + "level L {\n  chunkCount = 0\n  chunk a\n}\n", "chunkCount 0 is outside 1..4"},
        {"past the engine's slots", sizes + "level L {\n  chunkCount = 5\n  chunk a\n}\n", "chunkCount 5"},
        {"no environment heap",
         "global {\n  chunks.size.global = 2 mb\n  chunks.size.level = 3 mb\n}\nlevel L {\n  chunkCount = 2\n  "
         "chunk a\n}\n",
         "chunks.size.environment gives 0 bytes"},
        {"a level heap too small to share",
         "global {\n  chunks.size.global = 2 mb\n  chunks.size.environment = 1 mb\n  chunks.size.level = 2 bytes\n}\n"
         "level L {\n  chunkCount = 3\n  chunk a\n}\n",
         "chunks.size.level gives 0 bytes"},
        {"links in a loop", sizes + "level L {\n  chunk a {\n    link = b\n  }\n  chunk b {\n    link = A\n  }\n}\n",
         "loop"},
        {"a chunk linking itself", sizes + "level L {\n  chunk a {\n    link = a\n  }\n}\n", "loop"},
        {"a level without a name", sizes + "level {\n  chunk a\n}\n", "no name"},
        {"a chunk without a name", sizes + "level L {\n  chunk\n}\n", "no name"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Read(c.text)) << c.what;
        EXPECT_NE(std::string(Level::GetLoadError()).find(c.message), std::string::npos)
            << c.what << ": " << Level::GetLoadError();
        // A refusal leaves the tables empty, even where the fault lies in a late line after the
        // world block was read.
        EXPECT_EQ(Level::GetWorldInfo(), nullptr) << c.what;
        EXPECT_EQ(Level::chunkInfoCount, 0) << c.what;
    }
    // The same limits met: accepted. One level slot streams without heaps.
    EXPECT_TRUE(Read(sizes + "level L {\n  chunkCount = 3\n  chunk a {\n    link = b\n  }\n  chunk b\n}\n"))
        << Level::GetLoadError();
    // A load that succeeds also clears the reason left by the refusals before it.
    EXPECT_STREQ(Level::GetLoadError(), "");
    EXPECT_TRUE(Read("level L {\n  chunkCount = 1\n  chunk a\n}\n")) << Level::GetLoadError();
}

TEST_F(LevelRecords, LevelSlotSharesNeverGoBelowZero) {
    ASSERT_TRUE(Read("global {\n  chunks.size.level = 9 mb\n  sounds.size.total = 4 mb\n  sounds.size.global = 1 mb\n"
                     "  sounds.count.global = 100\n  sounds.count.environment = 12\n}\n"));
    int heap, bytes, ids;
    // What the global and environment parts leave over is divided by the number of level slots.
    // Sound memory is (4 - 1) mb / 3 = 1 mb, the sound ids lose 100 + 12 = 112 before the
    // division, and the 9 mb level heap is divided whole.
    Level::GetWorldInfo()->GetLevelSlotShares(3, &heap, &bytes, &ids);
    EXPECT_EQ(heap, 3 << 20);
    EXPECT_EQ(bytes, 1 << 20);
    EXPECT_EQ(ids, ((int)gQEDefaults.maxSounds - 112) / 3);
    ASSERT_TRUE(Read("global {\n  sounds.size.global = 1 mb\n  sounds.count.global = 500\n"
                     "  sounds.count.cutscene = 40\n}\n"));
    // Without the clamp the sound memory would be (0 - 1 mb) / 2 = -524288 bytes a slot. The heap
    // is 0 simply because this file gives no level size.
    Level::GetWorldInfo()->GetLevelSlotShares(2, &heap, &bytes, &ids);
    EXPECT_EQ(ids, 0) << "ids spent past the engine's total";
    EXPECT_EQ(bytes, 0) << "no total, one megabyte spent";
    EXPECT_EQ(heap, 0);
}

} // namespace
