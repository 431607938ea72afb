// The race and fighter-plane HUDs on the demo disc's pictures, headless:
// - BM_RaceHudFrame: one two-player race-HUD frame (Update plus Draw) with
//   the race map's eight slots moving, both lap clocks and the race clock
//   running and a pick-up shown, in us; the heap counters count what a run
//   of frames after the timed ones leaves allocated (none expected).
// - BM_FighterHudFrame: one two-player fighter-HUD frame with 32 radar dots
//   on turret props, the meters and two slots shown.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchBytes.h"
#include "bench/BenchDisc.h"
#include "engine/core/System_GC.h"
#include "engine/render/View.h"
#include "framework/ui/UIElements.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hud/Maps.h"
#include "game/hud/race/FighterPlaneHud.h"
#include "game/hud/race/RaceHud.h"

namespace {

const int kSlots = 8;
const int kTargets = 32;

// Returns false with the benchmark marked as skipped and nothing to undo. After true, the caller
// must end with UIObject_MenuStringsDeinit.
bool Start(BenchScene* scene, benchmark::State& state) {
    if (!scene->StartOn(PlatformOptions())) {
        state.SkipWithError("no demo disc");
        return false;
    }
    UIObject_MenuStringsInit(32 * 1024);
    gUpdateTimeDelta = 1.0f / 60.0f;
    return true;
}

// Keeps an orthographic view current for as long as it lives. Declared first in a block, it is
// destroyed last, after the HUD. It clears the current view because that would otherwise point at
// its dead member.
struct OrthoView {
    OrthoView() {
        view.Init();
        view.Use();
        view.SetOrtho(true);
    }
    ~OrthoView() {
        view.SetOrtho(false);
        View::pCurrentView = nullptr;
    }
    View view;
};

void BM_RaceHudFrame(benchmark::State& state) {
    BenchScene scene;
    if (!Start(&scene, state)) {
        return;
    }
    {
        OrthoView ortho;
        RaceHud* hud = RaceHud::Create("fe_999_checkflag");
        hud->GetMap()->SetMapName("Fe_000_13_Race");
        QEVector3 pos[kSlots];
        f32 yaw[kSlots];
        for (int i = 0; i < kSlots; i++) {
            pos[i] = QEVector(300.0f * (float)i - 1000.0f, 0.0f, 200.0f * (float)i);
            yaw[i] = 0.7f * (float)i;
            const bool bPlayer = i < 2;
            // The first two entries are players and pass their own index, the other six pass -1:
            // entry 1 asks with (true, 1), entry 5 with (false, -1). The slot that comes back is
            // used as given and need not equal i.
            const int slot = hud->GetMap()->GetNextFreeSlot(bPlayer, bPlayer ? i : -1);
            hud->SetRaceStartPosition(&pos[i], &yaw[i], slot, bPlayer ? i : -1);
        }
        // The tracked position is an element of the local array, so it moves along with the first
        // racer. The array must outlive the HUD, which is destroyed before the block ends.
        hud->GetMap()->trackedPos = &pos[0];
        hud->ShowHud(3, 2, 0.0f, 0);
        UIMessage start(RaceHud::MSG_RACE_START);
        hud->Message(&start);
        hud->ShowPickUp(1, 0);
        RenderContext ctx;
        auto frame = [&]() {
            for (int i = 0; i < kSlots; i++) {
                // Moving the positions in place is enough, as the HUD was given their addresses.
                pos[i].x += 1.0f;
            }
            hud->Update();
            hud->Draw(ctx);
            GXDrawDone();
        };
        for (auto _ : state) {
            frame();
        }
        // Runs the same frame after the timed loop, so that buffers which grow only in the first
        // frames are not counted.
        Bench_CountFrameBytes(state, 60, frame);
        hud->Destroy();
    }
    UIObject_MenuStringsDeinit();
}
BENCHMARK(BM_RaceHudFrame)->Unit(benchmark::kMicrosecond);

// Lets NextTurret, a plain function without context, reach the benchmark's local list. It is
// dereferenced unchecked, so it must be set before the hook is installed and stay set until the
// hook is removed.
std::vector<QEPropDescriptor*>* gTurretDescs = nullptr;

// Walks the descriptors in order: null gives the first, the first gives the second, and the last
// or an unknown one gives null, which ends the walk. Writing the bound as i + 1 keeps it correct
// for an empty list, where size() - 1 would wrap around.
QEPropDescriptor* NextTurret(QEPropDescriptor* after) {
    std::vector<QEPropDescriptor*>& d = *gTurretDescs;
    if (!after) {
        return d.empty() ? nullptr : d[0];
    }
    for (size_t i = 0; i + 1 < d.size(); i++) {
        if (d[i] == after) {
            return d[i + 1];
        }
    }
    return nullptr;
}

class TargetProp : public QEProp {
public:
    TargetProp() {
        matrix.SetIdentity();
        pLocalToWorld = &matrix;
    }
    Matrix matrix;
};

void BM_FighterHudFrame(benchmark::State& state) {
    BenchScene scene;
    if (!Start(&scene, state)) {
        return;
    }
    {
        OrthoView ortho;
        // Four turret descriptors of eight turrets each.
        std::vector<QEPropDescriptor*> descs;
        // Sized up front because the instance lists below link the elements by address, and each
        // prop points to its own matrix.
        std::vector<TargetProp> props(kTargets);
        QEPropDescriptor storage[4];
        for (int d = 0; d < 4; d++) {
            storage[d].pFirstInstance = nullptr;
            for (int i = 0; i < kTargets / 4; i++) {
                // Eight props belong to each descriptor: d = 2, i = 3 picks props[19], placed at x
                // 600, z 600.
                TargetProp& p = props[d * (kTargets / 4) + i];
                p.matrix.SetTranslation(QEVector(200.0f * (float)i, 0.0f, 300.0f * (float)d));
                // Each prop is put at the head of the list, so a walk meets the eight in reverse,
                // the one with i = 7 first.
                p.pNextInstance = storage[d].pFirstInstance;
                storage[d].pFirstInstance = &p;
            }
            descs.push_back(&storage[d]);
        }
        gTurretDescs = &descs;
        // The whole service table is copied, though only one entry is replaced, so a single
        // assignment restores it once the HUD is gone.
        const PropServices saved = gPropServices;
        gPropServices.TurretPropNextDesc = NextTurret;
        FighterPlaneHud* hud = FighterPlaneHud::Create("fe_999_checkflag");
        hud->SetUpHudPositions(2);
        hud->SetPickupHud(0, 0, true, 3, 0.5f);
        hud->SetPickupHud(1, 2, true, -1, 1.5f);
        hud->ShowHud(2, true, true);
        RenderContext ctx;
        auto frame = [&]() {
            // The score changes every frame, so the HUD never draws the same value twice in a row.
            hud->scoreValue++;
            hud->Update();
            hud->Draw(ctx);
            GXDrawDone();
        };
        for (auto _ : state) {
            frame();
        }
        Bench_CountFrameBytes(state, 60, frame);
        hud->Destroy();
        gPropServices = saved;
        // Empties the instance lists before the descriptors and props go out of scope.
        for (QEPropDescriptor& d : storage) {
            d.pFirstInstance = nullptr;
        }
        gTurretDescs = nullptr;
    }
    UIObject_MenuStringsDeinit();
}
BENCHMARK(BM_FighterHudFrame)->Unit(benchmark::kMicrosecond);

} // namespace
