// The demo level's game frame scaled up, on the host's clock, through the
// game's own states as DemoLevelRun drives them: 500 more balls spawned over
// the meadow and a second split-screen camera, so that every frame draws the
// level twice; and the level's load from the loader's first queued chunk to
// play.
//
// The phases of the in-game update are timed inside the game's own calls:
// the link step of this program wraps the calls the update makes (see
// bench/CMakeLists.txt), so the game runs unchanged and each wrapper only
// reads the clock around the real function. A phase whose wrapper never ran
// (a call moved or inlined) fails the benchmark rather than reading 0.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "DemoLevelRun.h"
#include "bench/BenchClock.h"
#include "engine/collision/QECloth.h"
#include "engine/collision/QECollision.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/QEHeap.h"
#include "engine/core/QEString.h"
#include "engine/render/model/BoundingVolume.h"
#include "engine/render/material/Material.h"
#include "engine/render/View.h"
#include "game/demo/DemoProp.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/states/SplitScreen.h"
#include "platform/gx.h"
#include "platform/gxinspect.h"

namespace {

double NowMs() { return Bench_CpuMs(CLOCK_MONOTONIC); }

enum Phase {
    PHASE_UPDATE,       // the in-game update, whole
    PHASE_LEVEL,        // Level::Update, whole
    PHASE_PROPS,        // the scene manager's prop update
    PHASE_COLLISION,    // the collision update and the frame loop's cloth steps
    PHASE_EFFECTS,      // grass, shatter, fog, wind and plankton
    PHASE_CAMERA,       // the cameras' update, the in-game update's last step
    PHASE_DRAW,         // Level::Draw, once per camera
    PHASE_CAPTURE,      // frame captures into the capture material: the copy
    PHASE_CAPTURE_WAIT, // and the pipeline finishing what was drawn before
    PHASE_IN_PLAY,      // the in-game state entered
    PHASE_COUNT
};

const char* const kPhaseNames[PHASE_COUNT] = {"InGame_Update", "Level::Update", "QEChunkSceneManager::Update",
                                              "QECollision_Update", "QEGrass_Update", "the camera update",
                                              "Level::Draw", "Material::CaptureDrawBuffer", "GXDrawDone",
                                              "InGame_Init"};

struct PhaseTime {
    double ms = 0.0;
    long calls = 0;
};

PhaseTime gPhase[PHASE_COUNT];
bool gbTiming = false;
// Captures Level::Draw asked for itself (Level::captureCount, per draw).
long gLevelCaptures = 0;
// When the in-game update's automatic-switch step ended: the cameras follow.
double gAfterAutoSwitch = -1.0;

void ResetPhases() {
    for (PhaseTime& p : gPhase) {
        p = PhaseTime();
    }
    gLevelCaptures = 0;
}

template <class Call>
void Timed(Phase phase, Call call) {
    if (!gbTiming) {
        call();
        return;
    }
    const double t0 = NowMs();
    call();
    gPhase[phase].ms += NowMs() - t0;
    gPhase[phase].calls++;
}

} // namespace

// The wrapped calls (the linker's --wrap: the game's references reach the
// Wrap_ function, Real_ is the function itself). Member functions take
// their object first, as their calls do.
void Real_InGameUpdate() asm("__real__Z13InGame_Updatev");
void Real_InGameInit() asm("__real__Z11InGame_Initv");
void Real_LevelUpdate() asm("__real__ZN5Level6UpdateEv");
void Real_SceneUpdate(QEChunkSceneManager* scene) asm("__real__ZN19QEChunkSceneManager6UpdateEv");
void Real_CollisionUpdate() asm("__real__Z18QECollision_Updatev");
void Real_ClothPrims() asm("__real__ZN7QECloth26UpdateGlobalCollisionPrimsEv");
void Real_ClothUpdate(QEClothManager* manager) asm("__real__ZN14QEClothManager6UpdateEv");
void Real_GrassUpdate() asm("__real__Z14QEGrass_Updatev");
void Real_ShatterUpdate() asm("__real__Z16PXShatter_Updatev");
void Real_WindUpdate() asm("__real__Z13QEWind_Updatev");
void Real_FogUpdate() asm("__real__ZN5Level9UpdateFogEv");
void Real_PlanktonUpdate() asm("__real__ZN5Level14UpdatePlanktonEv");
void Real_AutoSwitch() asm("__real__Z28InGame_UpdateAutoLevelSwitchv");
void Real_LevelDraw() asm("__real__ZN5Level4DrawEv");
void Real_Capture(Material* material, float x, float y, float w, float h)
    asm("__real__ZN8Material17CaptureDrawBufferEffff");

void Wrap_InGameUpdate() asm("__wrap__Z13InGame_Updatev");
void Wrap_InGameInit() asm("__wrap__Z11InGame_Initv");
void Wrap_LevelUpdate() asm("__wrap__ZN5Level6UpdateEv");
void Wrap_SceneUpdate(QEChunkSceneManager* scene) asm("__wrap__ZN19QEChunkSceneManager6UpdateEv");
void Wrap_CollisionUpdate() asm("__wrap__Z18QECollision_Updatev");
void Wrap_ClothPrims() asm("__wrap__ZN7QECloth26UpdateGlobalCollisionPrimsEv");
void Wrap_ClothUpdate(QEClothManager* manager) asm("__wrap__ZN14QEClothManager6UpdateEv");
void Wrap_GrassUpdate() asm("__wrap__Z14QEGrass_Updatev");
void Wrap_ShatterUpdate() asm("__wrap__Z16PXShatter_Updatev");
void Wrap_WindUpdate() asm("__wrap__Z13QEWind_Updatev");
void Wrap_FogUpdate() asm("__wrap__ZN5Level9UpdateFogEv");
void Wrap_PlanktonUpdate() asm("__wrap__ZN5Level14UpdatePlanktonEv");
void Wrap_AutoSwitch() asm("__wrap__Z28InGame_UpdateAutoLevelSwitchv");
void Wrap_LevelDraw() asm("__wrap__ZN5Level4DrawEv");
void Wrap_Capture(Material* material, float x, float y, float w, float h)
    asm("__wrap__ZN8Material17CaptureDrawBufferEffff");

void Wrap_InGameUpdate() {
    if (!gbTiming) {
        Real_InGameUpdate();
        return;
    }
    gAfterAutoSwitch = -1.0;
    const double t0 = NowMs();
    Real_InGameUpdate();
    const double t1 = NowMs();
    gPhase[PHASE_UPDATE].ms += t1 - t0;
    gPhase[PHASE_UPDATE].calls++;
    if (gAfterAutoSwitch >= 0.0) {
        gPhase[PHASE_CAMERA].ms += t1 - gAfterAutoSwitch;
        gPhase[PHASE_CAMERA].calls++;
    }
}
void Wrap_InGameInit() {
    Real_InGameInit();
    gPhase[PHASE_IN_PLAY].calls++;
}
void Wrap_LevelUpdate() { Timed(PHASE_LEVEL, [] { Real_LevelUpdate(); }); }
void Wrap_SceneUpdate(QEChunkSceneManager* scene) { Timed(PHASE_PROPS, [scene] { Real_SceneUpdate(scene); }); }
void Wrap_CollisionUpdate() { Timed(PHASE_COLLISION, [] { Real_CollisionUpdate(); }); }
void Wrap_ClothPrims() { Timed(PHASE_COLLISION, [] { Real_ClothPrims(); }); }
void Wrap_ClothUpdate(QEClothManager* manager) { Timed(PHASE_COLLISION, [manager] { Real_ClothUpdate(manager); }); }
void Wrap_GrassUpdate() { Timed(PHASE_EFFECTS, [] { Real_GrassUpdate(); }); }
void Wrap_ShatterUpdate() { Timed(PHASE_EFFECTS, [] { Real_ShatterUpdate(); }); }
void Wrap_WindUpdate() { Timed(PHASE_EFFECTS, [] { Real_WindUpdate(); }); }
void Wrap_FogUpdate() { Timed(PHASE_EFFECTS, [] { Real_FogUpdate(); }); }
void Wrap_PlanktonUpdate() { Timed(PHASE_EFFECTS, [] { Real_PlanktonUpdate(); }); }
void Wrap_AutoSwitch() {
    Real_AutoSwitch();
    if (gbTiming) {
        gAfterAutoSwitch = NowMs();
    }
}
void Wrap_LevelDraw() {
    Timed(PHASE_DRAW, [] { Real_LevelDraw(); });
    gLevelCaptures += Level::captureCount;
}
// The copy waits for the pipeline to finish what was drawn before it; that
// wait is done first, on its own (the picture is the same), so that the
// copy's own time shows.
void Wrap_Capture(Material* material, float x, float y, float w, float h) {
    if (gbTiming) {
        Timed(PHASE_CAPTURE_WAIT, [] { GXDrawDone(); });
    }
    Timed(PHASE_CAPTURE, [=] { Real_Capture(material, x, y, w, h); });
}

namespace {

class GameLevelBench : public DemoLevelRun {
public:
    GameLevelBench() { bRealClock = true; }
    void TestBody() override {}
    using DemoLevelRun::AllReady;
    using DemoLevelRun::Begin;
    using DemoLevelRun::End;
    using DemoLevelRun::Frame;
};

// The frame's picture: the black clear of the demo tests, the in-game
// drawing (both cameras) and the drawing finished.
void DrawFrame() {
    DemoPicture_Clear();
    DemoGame_DrawLevel();
    GXDrawDone();
}

// The second player's camera: still, high over the meadow's corner,
// looking at the middle of the spawned balls.
class WatchCamera : public GameCameraBase {
public:
    void Place(const QEVector3& eye, const QEVector3& target) {
        View::SetCameraMatrixLookAt(&cameraMatrix, eye, target);
        this->eye = eye;
        this->target = target;
    }
    void UpdateCamera() override { View::SetCameraMatrixLookAt(&cameraMatrix, eye, target); }
    void Use() override {
        if (View* view = View::GetCurrent()) {
            view->SetCameraLookAt(eye, target);
        }
    }
    float GetFieldOfView() override { return 1.2f; }

private:
    QEVector3 eye = {};
    QEVector3 target = {};
};

constexpr int kExtraProps = 500;
// The balls' memory: the level's slots are sized for its own props and hold
// about 150 more balls between them, so the extra ones live in a heap of
// the benchmark's, pushed over the chunk's while they are made (they are
// still the chunk's props), taken from the platform's arena as every stack
// heap is. What a ball takes, with room to spare, is checked before each.
constexpr int kBallHeapSize = 2 * 1024 * 1024;
constexpr int kPropRoom = 16 * 1024;

int HeapRoom(const QEHeap& heap) {
    int used = 0, temp = 0, free = 0;
    heap.GetMemoryStatistics(&used, &temp, &free);
    return free;
}

// Where the balls go: the middle of the first start chunk's placed models
// (read from the loaded level, so the placement follows the level's unit),
// spaced by a ball's size, nearest the middle first, each on the ground
// found below it.
struct Spread {
    QEVector3 centre = {};
    std::vector<QEVector3> points;
};

bool FindSpread(QELevelChunk* slot, Spread* out) {
    QEVector3 lo = {1e30f, 1e30f, 1e30f, 0.0f}, hi = {-1e30f, -1e30f, -1e30f, 0.0f};
    int placed = 0;
    float ballSize = 0.0f;
    for (QEPropDescriptor* d = slot->GetDescriptorList(); d; d = d->pNext) {
        for (QEProp* p = d->pFirstInstance; p; p = p->pNextInstance) {
            if (!p->pModel || !p->pLocalToWorld) {
                continue;
            }
            const QEVector3 pos = p->GetPos();
            lo = QEVector(std::min(lo.x, pos.x), std::min(lo.y, pos.y), std::min(lo.z, pos.z));
            hi = QEVector(std::max(hi.x, pos.x), std::max(hi.y, pos.y), std::max(hi.z, pos.z));
            placed++;
            if (d->name && !Str_CompareIgnoreCase(d->name, "prop_ball") && p->pBoundingVolume) {
                ballSize = std::max(p->pBoundingVolume->size.x, p->pBoundingVolume->size.z);
            }
        }
    }
    if (placed == 0 || !(ballSize > 0.0f)) {
        return false;
    }
    out->centre = QEVector((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f);
    const float spacing = ballSize * 1.25f;
    // The ground is looked for from well above the highest model down to
    // well below the lowest.
    const float reach = (hi.x - lo.x) + (hi.z - lo.z) + (hi.y - lo.y) + 10.0f * spacing;
    const int side = 60;
    std::vector<std::pair<float, QEVector3>> grid;
    for (int i = 0; i < side; i++) {
        for (int k = 0; k < side; k++) {
            const float dx = (i - side / 2) * spacing, dz = (k - side / 2) * spacing;
            grid.push_back({dx * dx + dz * dz, QEVector(out->centre.x + dx, hi.y + reach, out->centre.z + dz)});
        }
    }
    std::stable_sort(grid.begin(), grid.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& g : grid) {
        QECollisionResult ground;
        if (QECollision_GetGroundPoint(g.second, 2.0f * reach + (hi.y - lo.y), &ground, 0, 0, nullptr,
                                       QECOLLISION_MODE_GROUND)) {
            out->points.push_back(ground.pos);
            if ((int)out->points.size() == kExtraProps) {
                return true;
            }
        }
    }
    return false;
}

// The balls made as the game makes props while a level runs: through the
// chunk's creation table (gQE.CreateProp) with the chunk working, placed,
// then resolved as the chunk's resolve pass does for its own (collision
// sphere and mover). How many were made.
int SpawnBalls(const Spread& spread, QELevelChunk* slot, QEHeap* heap) {
    int made = 0;
    gQE.SetWorkingChunk(slot);
    heap->Push();
    while (made < kExtraProps && HeapRoom(*heap) > kPropRoom) {
        QEProp* prop = gQE.CreateProp("prop_ball");
        if (!prop || !prop->pLocalToWorld) {
            break;
        }
        const QEVector3& at = spread.points[made];
        *prop->pLocalToWorld->Translation3() = at;
        static_cast<DemoProp*>(prop)->restHeight = at.y;
        prop->Resolve();
        made++;
    }
    QEHeap::Pop();
    gQE.SetWorkingChunk(nullptr);
    return made;
}

void BM_GameLevelFrameScaled(benchmark::State& state) {
    GameLevelBench run;
    run.Begin();
    ResetPhases();
    // Unpaced, the load takes many more frames than it would in the game.
    for (int frame = 0; frame < 100000 && gPhase[PHASE_IN_PLAY].calls == 0; frame++) {
        run.Frame();
    }
    LevelInfo* level = gb.pStartChunk ? gb.pStartChunk->pLevel : nullptr;
    ChunkInfo* meadow = level ? level->pStartChunks[0] : nullptr;
    Spread spread;
    if (gPhase[PHASE_IN_PLAY].calls == 0 || !meadow || !meadow->GetLevelChunk() ||
        !FindSpread(meadow->GetLevelChunk(), &spread)) {
        state.SkipWithError("the demo level did not reach play, or its first chunk has no balls to copy");
        run.End();
        return;
    }
    QEHeap ballHeap;
    ballHeap.Init(kBallHeapSize, 16, "BenchBalls", nullptr);
    const int made = SpawnBalls(spread, meadow->GetLevelChunk(), &ballHeap);
    WatchCamera watch{};
    watch.Place(QEVector(-3400.0f, 1800.0f, -3600.0f), spread.centre);
    gSplitScreen.AddCamera(&watch, 1);
    if (made < kExtraProps || gSplitScreen.GetActiveCameraCount() != 2) {
        state.SkipWithError("the balls or the second camera could not be added");
        gSplitScreen.RemoveCamera(&watch, true);
        run.End();
        ballHeap.DeInit();
        return;
    }
    // The balls fall from their drop height and settle before timing.
    for (int frame = 0; frame < 60; frame++) {
        run.Frame();
        DrawFrame();
    }

    gbTiming = true;
    ResetPhases();
    double updateMs = 0.0, drawMs = 0.0, drawCpuMs = 0.0, clearMs = 0.0;
    const u32 prims0 = plat::GX_State().primitiveCount;
    for (auto _ : state) {
        const double t0 = NowMs();
        run.Frame();
        const double t1 = NowMs();
        DemoPicture_Clear();
        const double t2 = NowMs();
        const double c2 = Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID);
        DemoGame_DrawLevel();
        GXDrawDone();
        drawCpuMs += Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID) - c2;
        const double t3 = NowMs();
        updateMs += t1 - t0;
        clearMs += t2 - t1;
        drawMs += t3 - t2;
    }
    gbTiming = false;
    const u32 prims = plat::GX_State().primitiveCount - prims0;
    const double n = (double)state.iterations();
    for (Phase p : {PHASE_UPDATE, PHASE_LEVEL, PHASE_PROPS, PHASE_COLLISION, PHASE_EFFECTS, PHASE_CAMERA,
                    PHASE_DRAW}) {
        if (gPhase[p].calls == 0) {
            static char message[96];
            snprintf(message, sizeof message, "the timing point of %s never ran", kPhaseNames[p]);
            state.SkipWithError(message);
            break;
        }
    }
    const long captures = gPhase[PHASE_CAPTURE].calls;
    const double phases =
        gPhase[PHASE_PROPS].ms + gPhase[PHASE_COLLISION].ms + gPhase[PHASE_EFFECTS].ms + gPhase[PHASE_CAMERA].ms;
    state.counters["update_ms"] = updateMs / n;
    state.counters["level_update_ms"] = gPhase[PHASE_LEVEL].ms / n;
    state.counters["props_ms"] = gPhase[PHASE_PROPS].ms / n;
    state.counters["collision_ms"] = gPhase[PHASE_COLLISION].ms / n;
    state.counters["effects_ms"] = gPhase[PHASE_EFFECTS].ms / n;
    state.counters["camera_ms"] = gPhase[PHASE_CAMERA].ms / n;
    state.counters["rest_ms"] = (updateMs - phases) / n;
    state.counters["draw_ms"] = drawMs / n;
    state.counters["draw_main_cpu_ms"] = drawCpuMs / n;
    state.counters["clear_ms"] = clearMs / n;
    state.counters["level_draws"] = gPhase[PHASE_DRAW].calls / n;
    state.counters["draw_calls"] = prims / n;
    state.counters["captures"] = captures / n;
    state.counters["level_captures"] = gLevelCaptures / n;
    state.counters["capture_ms"] = gPhase[PHASE_CAPTURE].ms / n;
    state.counters["capture_wait_ms"] = gPhase[PHASE_CAPTURE_WAIT].ms / n;
    state.counters["capture_us_each"] = captures ? gPhase[PHASE_CAPTURE].ms * 1e3 / captures : 0.0;
    state.counters["frame_ms"] = (updateMs + clearMs + drawMs) / n;
    state.counters["props_added"] = made;
    state.counters["ball_KB_each"] = (ballHeap.GetTop() - ballHeap.GetStart()) / 1024.0 / made;
    gSplitScreen.RemoveCamera(&watch, true);
    run.End();
    ballHeap.DeInit();
}
BENCHMARK(BM_GameLevelFrameScaled)->Unit(benchmark::kMillisecond)->UseRealTime();

// Told when a queued chunk is in (the chunk manager's message to the props
// that asked for it).
class ChunkProbe : public QEProp {
public:
    void Message(QEMessage* message) override {
        if (message->id == MSG_CHUNK_LOADED) {
            loaded++;
            lastFrame = frame;
        }
    }
    int frame = 0;
    int loaded = 0;
    int lastFrame = -1;
};

// The host's clock until the next retrace at 60 Hz counted from start: the
// frame loop waits for one after every frame (two under the 30 fps lock,
// which loading turns off).
void WaitForRetrace(double start) {
    const double period = 1000.0 / 60.0;
    const double next = start + (std::floor((NowMs() - start) / period) + 1.0) * period;
    const double wait = next - NowMs();
    if (wait > 0.0) {
        timespec t = {(time_t)(wait / 1e3), (long)(std::fmod(wait, 1e3) * 1e6)};
        nanosleep(&t, nullptr);
    }
}

// From the loader's queueing of the global and start chunks (the end of
// DemoGame_StartLevel, which Begin runs) to the frame that enters the
// in-game state, each frame paced to the retrace as the frame loop paces
// it, so that the file thread reads between frames as it would in the
// game; the probe joins each request so that it hears 198 too. The loading
// screen's drawing is not part of these frames. Counters: frames to play
// and to the last 198, the longest frame's own work (without the wait), its
// main-thread CPU time and when it came, and the frames' work in all, on the
// wall clock and as main-thread CPU time (a frame that waits for the file
// thread waits for retraces inside the frame).
void BM_GameLevelLoadToPlay(benchmark::State& state) {
    double frames = 0.0, framesTo198 = 0.0, longest = 0.0, longestCpu = 0.0, work = 0.0, cpu = 0.0;
    int loadedMessages = 0, longestAt = 0;
    for (auto _ : state) {
        GameLevelBench run;
        run.Begin();
        ChunkProbe probe{};
        ChunkManager* manager = gb.GetChunkManager();
        LevelInfo* level = gb.pStartChunk ? gb.pStartChunk->pLevel : nullptr;
        WorldInfo* world = Level::GetWorldInfo();
        if (!manager || !level || !world) {
            state.SkipWithError("the demo level did not start");
            run.End();
            return;
        }
        const double t0 = NowMs();
        const double c0 = Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID);
        manager->QueueChunk(world->pGlobalChunk, &probe);
        for (int c = 0; c < 3; c++) {
            manager->QueueChunk(level->pStartChunks[c], &probe);
        }
        ResetPhases();
        double frameLongest = 0.0, frameLongestCpu = 0.0;
        int frame = 0, frameLongestAt = 0;
        // Thirty seconds at most.
        while (frame < 1800 && gPhase[PHASE_IN_PLAY].calls == 0) {
            probe.frame = ++frame;
            const double f0 = NowMs();
            const double fc0 = Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID);
            run.Frame();
            const double ms = NowMs() - f0;
            work += ms;
            if (ms > frameLongest) {
                frameLongest = ms;
                frameLongestCpu = Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID) - fc0;
                frameLongestAt = frame;
            }
            if (gPhase[PHASE_IN_PLAY].calls == 0) {
                WaitForRetrace(t0);
            }
        }
        state.SetIterationTime((NowMs() - t0) * 1e-3);
        cpu += Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID) - c0;
        manager->RemoveQueuer(&probe);
        const bool bInPlay = gPhase[PHASE_IN_PLAY].calls != 0;
        run.End();
        if (!bInPlay) {
            state.SkipWithError("the demo level did not reach play in 30 s");
            return;
        }
        frames += frame;
        framesTo198 += probe.lastFrame;
        if (frameLongest > longest) {
            longest = frameLongest;
            longestCpu = frameLongestCpu;
            longestAt = frameLongestAt;
        }
        loadedMessages = probe.loaded;
    }
    const double n = (double)state.iterations();
    state.counters["frames"] = frames / n;
    state.counters["frames_to_last_198"] = framesTo198 / n;
    state.counters["longest_frame_ms"] = longest;
    state.counters["longest_frame_cpu_ms"] = longestCpu;
    state.counters["longest_frame_at"] = longestAt;
    state.counters["work_ms"] = work / n;
    state.counters["cpu_ms"] = cpu / n;
    state.counters["loaded_messages"] = loadedMessages;
}
BENCHMARK(BM_GameLevelLoadToPlay)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

