// The cutscene systems' own share of a frame: both systems' Update and
// DrawSubtitles while idle and while the main one plays a track of one
// camera path (the player's own step is measured in CutscenePlayerBench),
// and the frames from a "CutsceneBegin" to the first playing step for a
// preloaded track and for one loaded on demand.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/BenchDisc.h"
#include "engine/core/files/QEPackage.h"
#include "engine/core/files/Translation.h"
#include "game/cutscene/CutsceneProp.h"
#include "game/cutscene/CutsceneSystem.h"
#include "game/flow/services/GameGlobals.h"
#include "platform/os.h"
#include "tools/tq2/TrackBuilder.h"

namespace {

const PXTP_SoundCalls kSilent = {
    [](const void*, int) { return 0; }, [](int) { return 0; }, [] { return 0; }, [](const char*) { return 0; },
    [](int) { return 0; },              [](int) {},            [](int, float) {},
};

bool LetterBoxIn() { return true; }

std::vector<u8> TrackImage(int frames) {
    TrackBuilder t;
    t.CameraPath("orbit", 60, 30, 10, 20000, {{0, 300, -600, 0}, {400, 250, -300, 0}}, {{0, 0, 0}, {100, 0, 0}});
    t.CameraBar("orbit", 0, frames);
    std::vector<u8> image;
    std::string error;
    t.Image(&image, &error);
    return image;
}

// The disc with csD1_01EN.tq2, the packages, silent sounds and both
// systems started; the letter box counts as in.
void Start(BenchScene& scene, int frames) {
    scene.Start({{"csD1_01EN.tq2.bni", TrackImage(frames)}});
    QEPackage_InitModule();
    PXTP_SetSoundCalls(&kSilent);
    gUpdateTimeDelta = 1.0f / 60.0f;
    gb.cutscenesEnabled = true;
    gCurrentLanguage = TRANSLATION_ENGLISH; // no language file: the code alone
    gEffectServices.LetterBoxIsIn = LetterBoxIn;
    CutsceneSystem::GetMain()->Init();
    CutsceneSystem::GetPreload()->Init();
    gb.pCutsceneSystem = CutsceneSystem::GetMain();
}

void Stop() {
    CutsceneSystem::GetPreload()->Deinit();
    CutsceneSystem::GetMain()->Deinit();
    gb.pCutsceneSystem = nullptr;
    gEffectServices.LetterBoxIsIn = nullptr;
    gCurrentLanguage = -1;
    PXTP_SetSoundCalls(nullptr);
    QEPackage_DeInitModule();
}

void Frame() {
    QEPackage_Update();
    CutsceneSystem::GetMain()->Update();
    CutsceneSystem::GetPreload()->Update();
    CutsceneSystem::GetMain()->DrawSubtitles();
    CutsceneSystem::GetPreload()->DrawSubtitles();
}

// Frames until the main (or preload) system plays; 0 when it never does.
int FramesToPlay(CutsceneSystem* cs) {
    for (int i = 1; i < 100000; i++) {
        Frame();
        if (cs->GetState() == CutsceneSystem::PlayCutscene) {
            return i;
        }
        OSYieldThread();
    }
    return 0;
}

void BM_CutsceneSystemFrame(benchmark::State& state) {
    BenchScene scene;
    Start(scene, 1 << 20);
    const bool bPlaying = state.range(0) != 0;
    CutsceneObject object;
    object.number[0] = 1;
    snprintf(object.missionName, sizeof object.missionName, "D1"); // no level runs
    if (bPlaying) {
        CutsceneSystem::GetMain()->Play(object, false);
        FramesToPlay(CutsceneSystem::GetMain());
    }
    // Whether the measured frames began with the track playing (a long run
    // may reach its end).
    state.counters["playing"] = CutsceneSystem::GetMain()->IsPlaying() ? 1 : 0;
    for (auto _ : state) {
        Frame();
    }
    state.counters["us_per_frame"] = benchmark::Counter((double)state.iterations() * 1e-6,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Stop();
}
BENCHMARK(BM_CutsceneSystemFrame)->Arg(0)->Arg(1);

// Frames from the prop's "CutsceneBegin" to the first playing step: a
// preloaded track starts at once, one on demand waits for its loads.
void BM_CutsceneStartLatency(benchmark::State& state) {
    BenchScene scene;
    Start(scene, 600);
    const bool bPreloaded = state.range(0) != 0;
    int frames = 0;
    for (auto _ : state) {
        CutsceneProp* prop = new CutsceneProp();
        prop->pDescriptor = nullptr;
        prop->Init();
        prop->object.number[0] = 1;
        snprintf(prop->object.missionName, sizeof prop->object.missionName, "D1");
        QESimpleMessage m;
        m.data = 0;
        if (bPreloaded) {
            m.id = MSG_CUTSCENE_PRELOAD;
            prop->Message(&m);
            for (int i = 0; i < 100000 && CutsceneSystem::GetMain()->GetState() != CutsceneSystem::Waiting; i++) {
                Frame();
                OSYieldThread();
            }
        }
        m.id = MSG_CUTSCENE_BEGIN;
        prop->Message(&m);
        // The frame after the state is entered runs the first playing step.
        frames = 1 + (CutsceneSystem::GetMain()->GetState() == CutsceneSystem::PlayCutscene
                          ? 0
                          : FramesToPlay(CutsceneSystem::GetMain()));
        CutsceneSystem::GetMain()->Abort(true);
        for (int i = 0; i < 100000 && CutsceneSystem::GetMain()->GetState() != CutsceneSystem::Idle; i++) {
            Frame();
            OSYieldThread();
        }
        prop->Deinit();
        delete prop;
    }
    state.counters["frames_to_play"] = frames;
    Stop();
}
BENCHMARK(BM_CutsceneStartLatency)->Arg(1)->Arg(0)->Iterations(3);

} // namespace
