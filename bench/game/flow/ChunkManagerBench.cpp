// A level chunk of 2,000 placements over 50 descriptor types (30 of them
// property-set types of four properties) streamed in through the game's
// chunk manager, creation table and hooks, on the host's clock with frames
// paced at 30 a second and the load time slice of 2.0 sixtieths: the time
// per prop (the frames' own work, not the pacing), the frames until the
// chunk is ready and the longest of them, the chunk heap each prop takes
// (descriptors included; to size "chunks.size.level"), and moving the
// chunk's 2,000 props by an offset (TeleportChunk).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/collision/QECollision.h"
#include "engine/core/DiscFixture.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "engine/core/files/QEPackage.h"
#include "engine/render/model/Model.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"

namespace {

const int kPlacements = 2000, kTypes = 50, kExTypes = 30;

class ChunkManagerRun : public DiscFixture {
public:
    void TestBody() override {}
    bool Begin() {
        bRealClock = true;
        DiscFixture::SetUp();
        std::string models, chunk;
        for (int t = 0; t < kTypes; t++) {
            const std::string name = "prop_t" + std::to_string(t);
            if (t < kExTypes) {
                models += "[" + name + "]\nalias = CLS_PXPropEx\nType = dynamic\n*PXPosition = offset\n"
                          "*PXMatrix = pivot\n*PXPosition = aim\n*PXMatrix = turn\n";
            } else {
                models += "[" + name + "]\nalias = CLS_Tools_PropCreator\nType = static\n";
            }
            chunk += "[" + name + "] {\n";
            for (int i = 0; i < kPlacements / kTypes; i++) {
                const int n = t * (kPlacements / kTypes) + i;
                chunk += (i ? "  =\n" : "") + std::string("  pos = ") + std::to_string((n * 7919) % 2000) + " 0 " +
                         std::to_string((n * 104729) % 2000) + "\n";
            }
            chunk += "}\n";
        }
        WriteArchive("Data_GC.rkv", {MakeFile("big.lv3.bni", CompileIniText(chunk)),
                                     MakeText("big.pkg", "big.lv3.bni\n"), MakeText("placeholder.txt", "x")});
        Start(false, "");
        if (!FileSys_RegisterArchive("Data_GC.rkv", false)) {
            return false;
        }
        QEPackage_InitModule();
        QECollision_InitModule();
        QECollision_Init();
        modelIni.Load(models);
        levelIni.Load("global {\n  chunks.size.global = 64 kb\n  chunks.size.environment = 64 kb\n"
                      "  chunks.size.level = 9 mb\n}\n"
                      "level L {\n  chunkCount = 3\n  chunk big {\n    offset = 10 0 0\n  }\n}\n");
        Level::pGlobalLevelIni = &levelIni.ini;
        Level::pGlobalModelIni = &modelIni.ini;
        if (!Level::InitLevelInfo()) {
            return false;
        }
        gb.pChunkManager = &manager;
        manager.pLevelToLoad = Level::GetLevelByName("L");
        return manager.Init();
    }
    // Also after a Begin that failed part of the way.
    void End() {
        manager.Deinit();
        gb.pChunkManager = nullptr;
        Level::FreeLevelInfo();
        Level::pGlobalLevelIni = Level::pGlobalModelIni = nullptr;
        QECollision_Deinit();
        DiscFixture::TearDown();
    }
    ChunkManager manager;
    CompiledIni modelIni, levelIni;
};

void BM_ChunkManagerLoad(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    double loadSeconds = 0.0, longestFrame = 0.0, teleportSeconds = 0.0, bytesPerProp = 0.0;
    int frames = 0, loads = 0, teleports = 0;
    for (auto _ : state) {
        ChunkManagerRun run;
        if (!run.Begin()) {
            state.SkipWithError("the level records or the disc did not start");
            run.End();
            break;
        }
        ChunkInfo* big = Level::GetChunkByName("big");
        run.manager.QueueChunk(big, nullptr);
        QELevelChunk* slot = big->GetLevelChunk();
        const u8* top = slot ? slot->heap.GetTop() : nullptr;
        while (slot && !slot->IsReady() && frames < 100000) {
            const auto t0 = Clock::now();
            Model::Purge();
            gQE.UpdateState();
            run.manager.Update();
            const double dt = std::chrono::duration<double>(Clock::now() - t0).count();
            loadSeconds += dt;
            longestFrame = std::max(longestFrame, dt);
            frames++;
            // Frames at the game's 30 a second, so the disc's reads land
            // between them as they do in the game.
            std::this_thread::sleep_until(t0 + std::chrono::microseconds(33333));
        }
        QEDistanceLevelChunk* loaded = (QEDistanceLevelChunk*)slot;
        if (!loaded || loaded->GetStaticCount() + loaded->GetDynamicCount() != kPlacements) {
            state.SkipWithError("the chunk did not load its props");
            run.End();
            break;
        }
        bytesPerProp += (double)(slot->heap.GetTop() - top) / kPlacements;
        loads++;
        const auto t0 = Clock::now();
        for (int i = 0; i < 20; i++) {
            run.manager.TeleportChunk(big, false);
        }
        teleportSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        teleports += 20;
        run.End();
    }
    if (loads) {
        state.counters["us_per_prop"] = loadSeconds * 1e6 / (loads * kPlacements);
        state.counters["frames_to_ready"] = (double)frames / loads;
        state.counters["heap_bytes_per_prop"] = bytesPerProp / loads;
    }
    state.counters["ms_longest_frame"] = longestFrame * 1000.0;
    state.counters["ms_slice"] = 2.0 * 1000.0 / 60.0;
    if (teleports) {
        state.counters["us_teleport_2000"] = teleportSeconds * 1e6 / teleports;
    }
}
BENCHMARK(BM_ChunkManagerLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
