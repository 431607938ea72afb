// The card work behind the memory-card screens and the autosave, on the
// card stand-in's folder card (the host's file calls, no card latency):
// - BM_CardIsAttached: one IsAttached poll of a checked card, the poll every
//   card screen and the idle autosave start whenever no operation runs, us;
// - BM_CardCheck: a full check (information, prepared check, directory) of a
//   card holding three saves, us;
// - BM_CardSave: a save of the save image (written under a spare name, read
//   back and verified, renamed over the old one), ms, well inside the three
//   seconds the saving message stays up.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/files/QEMemoryCard.h"
#include "framework/PXMemoryCard.h"
#include "game/flow/records/GameData.h"
#include "platform/card.h"
#include "support/TestFolder.h"
#include "support/TestPlatform.h"

namespace {

struct CardBench {
    TestFolder folder{TestFolder::kProcess};
    std::vector<u8> image;

    bool Start() {
        TestPlatform_Start();
        CARDTest_Reset();
        CARDTest_SetLatency(1);
        if (!CARDTest_SetFolder(0, folder.File("bench_a").c_str())) {
            return false;
        }
        QEMemoryCard_InitModule();
        QEMemoryCard_SetAppInfo("bench", "Bench", nullptr);
        PXMemoryCard::InitModule();
        image.resize((size_t)GetGameData()->GetGameDataSize());
        GetGameData()->CopyFromGameData(image.data());
        return true;
    }
    ~CardBench() {
        CARDTest_Reset();
        CARDTest_SetFolder(0, nullptr);
    }
    // Runs the service until its request ends; false on failure.
    static bool Service() {
        for (int i = 0; i < 100000 && QEMemoryCard_GetStatus(0) == QEMC_STATUS_BUSY; i++) {
            QEMemoryCard_Update();
        }
        return QEMemoryCard_GetStatus(0) == QEMC_STATUS_OK;
    }
    // Runs the operation machine as a screen does until it is done.
    static bool Operation(PXMCState s) {
        if (!PXMemoryCard::GetCard(0)->SetState(s)) {
            return false;
        }
        for (int i = 0; i < 100000; i++) {
            QEMemoryCard_Update();
            if (!PXMemoryCard::Update()) {
                return !PXMemoryCard::WasErrorDuringLast();
            }
        }
        return false;
    }
    bool SaveThree() {
        for (int f = 0; f < PXMEMORYCARD_FILES; f++) {
            QEMemoryCard_Save(0, f, image.data(), (int)image.size(), nullptr, nullptr);
            if (!Service()) {
                return false;
            }
        }
        return true;
    }
};

void BM_CardIsAttached(benchmark::State& state) {
    CardBench b;
    if (!b.Start() || !b.Operation(PXMC_CHECKCARD)) {
        state.SkipWithError("no card");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(b.Operation(PXMC_ISATTACHED));
    }
}
BENCHMARK(BM_CardIsAttached)->Unit(benchmark::kMicrosecond);

void BM_CardCheck(benchmark::State& state) {
    CardBench b;
    if (!b.Start() || !b.SaveThree()) {
        state.SkipWithError("no card");
        return;
    }
    for (auto _ : state) {
        if (!b.Operation(PXMC_CHECKCARD) || PXMemoryCard::GetCard(0)->numFiles != 3) {
            state.SkipWithError("the check failed");
            break;
        }
    }
}
BENCHMARK(BM_CardCheck)->Unit(benchmark::kMicrosecond);

void BM_CardSave(benchmark::State& state) {
    CardBench b;
    if (!b.Start() || !b.SaveThree() || !b.Operation(PXMC_CHECKCARD)) {
        state.SkipWithError("no card");
        return;
    }
    PXMemoryCard* card = PXMemoryCard::GetCard(0);
    for (auto _ : state) {
        if (!card->SaveData(0, b.image.data(), (int)b.image.size(), "bench save")) {
            state.SkipWithError("busy");
            break;
        }
        for (int i = 0; i < 100000; i++) {
            QEMemoryCard_Update();
            if (!PXMemoryCard::Update()) {
                break;
            }
        }
        if (PXMemoryCard::WasErrorDuringLast()) {
            state.SkipWithError("the save failed");
            break;
        }
    }
    state.counters["bytes"] = (double)b.image.size();
}
BENCHMARK(BM_CardSave)->Unit(benchmark::kMillisecond);

} // namespace
