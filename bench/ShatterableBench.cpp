// Breakable props:
//
//   BM_ShatterablesBreakTogether  20 breakables of 24 pieces (crate models
//                                 over a floor) broken in one frame, then
//                                 frames of update and draw of all 20 until
//                                 every piece is done; the time is per frame
//                                 (the breaking frame included). Ten borrow
//                                 the framework's piece pools, the other ten
//                                 go straight to their broken state.
//   BM_FlameMineChain             a row of 10 flame mines 400 apart, each
//                                 blast reaching the next: one break and the
//                                 nested sends it sets off (depth counted)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/BenchDisc.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/render/model/Model.h"
#include "engine/render/View.h"
#include "framework/physics/PXShatter2.h"
#include "framework/physics/ShatterModels.h"
#include "game/props/hits/FlameMine.h"
#include "game/props/breakables/Shatterable.h"

namespace {

const char* const kType =
    "[thing]\nModel = Crate\nrangAbility = none\nlife = 1\nupVel = 400\npower = 300\n"
    "unshattered {\n  unshattered = body\n}\nshattered {\n  shattered = rubble\n}\n";

// Everything a run needs. There is no destructor that undoes Start, so a benchmark calls StartRun,
// Make, Drop and then Stop; Drop goes before Stop because the props point at the descriptor that
// Stop deletes.
struct Breakables {
    BenchScene engine;
    View view;
    CompiledIni ini;
    ShatterableDescriptor* type = nullptr;

    bool Start() {
        std::vector<RkvInputFile> files;
        std::vector<u8> mdl, mdg;
        std::string error;
        Mdl_Write(CrateModel(24), &mdl, &mdg, &error);
        files.push_back({"Crate.mdl", mdl});
        files.push_back({"Crate.mdg", mdg});
        Mdl_Write(CrateModel(1), &mdl, &mdg, &error); // the mines' flame
        files.push_back({"P1247_FlameMine.mdl", mdl});
        files.push_back({"P1247_FlameMine.mdg", mdg});
        if (!engine.Start(files)) {
            return false;
        }
        engine.StartCollision();
        view.Init(0.0f, 0.0f, 639.0f, 447.0f);
        view.SetCameraLookAt(QEVector(0, 300, -600), QEVector(0, 0, 0));
        view.SetProjection(1.2f, 1.0f, 3000.0f);
        view.Use();
        QESceneManager::PropResolver_Init();
        PXShatter2::InitModule();
        ini.Load(kType);
        type = (ShatterableDescriptor*)PXPropExCreationRow<ShatterableDescriptor, Shatterable>::CreateDescriptor();
        type->Init();
        type->ParseGMSection(&ini.ini, ini.ini.GetFirstLine());
        type->CreateGeometry();
        type->LoadDone();
        // Tells whether loading worked: the caller skips the run when the descriptor has no model.
        return type->pModel != nullptr;
    }
    // Started at 60 Hz, or the run skipped.
    bool StartRun(benchmark::State& state) {
        gUpdateTimeDelta = 1.0f / 60.0f;
        if (Start()) {
            return true;
        }
        state.SkipWithError("no breakable model");
        // Cleanup is done here, so a caller that gets false just returns and must not call Stop
        // itself.
        Stop();
        return false;
    }
    // P may be any prop type that works from a ShatterableDescriptor, which is how crates and
    // mines share one type. The descriptor pointer is set before Init, and the position after
    // Reset.
    template <class P> P* Make(const QEVector3& at) {
        P* p = (P*)PXPropExCreationRow<ShatterableDescriptor, P>::CreateProp(type);
        p->pDescriptor = type;
        p->Init();
        p->CreateGeometry();
        p->LoadDone();
        p->OnPropSwapIn();
        p->Reset();
        p->SetPos(at);
        return p;
    }
    template <class P> void Drop(std::vector<P*>* props) {
        for (P* p : *props) {
            p->Deinit();
            // Destruction and freeing are separate steps here: the destructor is run by hand, then
            // the raw storage goes back through the global operator delete.
            p->~P();
            ::operator delete((void*)p);
        }
        props->clear();
    }
    void Stop() {
        if (type) {
            type->Deinit();
            delete type;
            type = nullptr;
        }
        PXShatter2::DeinitModule();
        QESceneManager::PropResolver_Deinit();
        // The view is a member and dies with this struct, so the global pointer must not outlive
        // it.
        View::pCurrentView = nullptr;
    }
};

// Each iteration is one frame. The library picks the iteration count, so the last break may be cut
// short and frames_per_break is then slightly low: 250 frames over 3 breaks reads 83.3.
void BM_ShatterablesBreakTogether(benchmark::State& state) {
    BenchFrameState frame;
    Breakables s;
    if (!s.StartRun(state)) {
        return;
    }
    // A fixed seed makes the random numbers start from the same point in each run.
    QERand_SetSeed(3);
    std::vector<Shatterable*> props;
    for (int i = 0; i < 20; i++) {
        // x runs from -475 to 475 in steps of 50, while z cycles through 0, 100 and 200.
        props.push_back(s.Make<Shatterable>(QEVector(-475.0f + 50.0f * (float)i, 0.0f, 100.0f * (float)(i % 3))));
    }
    bool bBreak = true;
    int frames = 0, breaks = 0;
    for (auto _ : state) {
        if (bBreak) {
            for (Shatterable* p : props) {
                p->SimpleMessage(MSG_SHATTER);
            }
            bBreak = false;
            breaks++;
        }
        bool bFlying = false;
        for (Shatterable* p : props) {
            p->Update();
            p->Draw();
            bFlying = bFlying || p->state == Shatterable::STATE_SHATTERING;
        }
        frames++;
        // Once no prop is shattering, all are reset off the clock and the next iteration breaks
        // them again.
        if (!bFlying) {
            state.PauseTiming();
            for (Shatterable* p : props) {
                p->Reset();
            }
            bBreak = true;
            state.ResumeTiming();
        }
    }
    state.counters["frames_per_break"] = breaks ? (double)frames / breaks : 0.0;
    state.counters["pieces"] = (double)props[0]->shatter.GetFragmentCount();
    s.Drop(&props);
    s.Stop();
}
BENCHMARK(BM_ShatterablesBreakTogether)->Unit(benchmark::kMicrosecond);

// The broadcast hook is a plain function pointer and can't capture, so it finds the mines through
// this global.
std::vector<FlameMine*>* gMines = nullptr;
int gDepth = 0, gDeepest = 0;

// Delivers the message to each mine in range, comparing squares to avoid a root: a neighbour 400
// away is hit once range reaches 400. Message can re-enter this function before the loop moves on,
// so gDepth counts the nesting and the mine list must not change meanwhile.
void ChainBroadcast(QEMessage* m, u32, QEVector3* pos, float range) {
    gDepth++;
    gDeepest = std::max(gDeepest, gDepth);
    for (FlameMine* mine : *gMines) {
        if ((mine->position - *pos).MagSquared() <= range * range) {
            mine->Message(m);
        }
    }
    gDepth--;
}

void BM_FlameMineChain(benchmark::State& state) {
    BenchFrameState frame;
    Breakables s;
    if (!s.StartRun(state)) {
        return;
    }
    // The hook is static, so it is put back before gMines is cleared and the mines are freed.
    void (*saved)(QEMessage*, u32, QEVector3*, float) = FlameMine::pBroadcast;
    FlameMine::pBroadcast = ChainBroadcast;
    std::vector<FlameMine*> mines;
    gMines = &mines;
    for (int i = 0; i < 10; i++) {
        // The origin is only a placeholder; Start gives each mine its place in the row.
        mines.push_back(s.Make<FlameMine>(QEVector(0, 0, 0)));
    }
    gDeepest = 0;
    for (auto _ : state) {
        // A break uses up the row, so rebuilding it is kept off the clock and only the first
        // mine's message is timed.
        state.PauseTiming();
        for (int i = 0; i < 10; i++) {
            mines[i]->Reset();
            mines[i]->Start(QEVector(400.0f * (float)i, 0, 0), QEVector(0, 1, 0), nullptr, true);
        }
        state.ResumeTiming();
        mines[0]->SimpleMessage(MSG_SHATTER);
    }
    // The deepest nesting seen over all iterations, not an average.
    state.counters["depth"] = gDeepest;
    FlameMine::pBroadcast = saved;
    gMines = nullptr;
    s.Drop(&mines);
    s.Stop();
}
BENCHMARK(BM_FlameMineChain)->Unit(benchmark::kMicrosecond);

} // namespace
