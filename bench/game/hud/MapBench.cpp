// The HUD map and the mortar scope on the demo disc's pictures, headless:
// - BM_MapFrame: Update plus Draw of a map with 8 arrows and 200 dots, all
//   inside its volume, in us a frame; with arg 1 the pipeline drops the
//   primitives (the renderer's share is the difference).
// - BM_MapDotQueries: the 200 chunk queries (241) alone that one frame's
//   dots send, to set against BM_MapFrame.
// - BM_ScopeFrame: a mortar-scope frame with 16 blips added before it
//   (radar, rings and the scale's lines).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchDisc.h"
#include "engine/core/System_GC.h"
#include "engine/render/View.h"
#include "framework/ui/UIElements.h"
#include "game/actors/CharacterMessages.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hud/Hud.h"
#include "game/hud/Map.h"
#include "game/hud/MechHud.h"
#include "game/props/volumes/MapVolume.h"
#include "platform/gxinspect.h"

namespace {

const int kDots = 200;
const int kSlots = 8;

// Stands in for a prop behind a map dot. It answers MSG_GENERIC_QUERY with 1 and ignores other
// messages, so a query loop over these props gets a yes from each one.
class DotProp : public QEProp {
public:
    DotProp() {
        matrix.SetIdentity();
        // This points into the object itself, so a copied or moved DotProp would still refer to
        // the old object's matrix. Build the props in their final place.
        pLocalToWorld = &matrix;
        id = 0;
        chunkIndex = 0;
    }
    void Message(QEMessage* m) override {
        if (m->id == MSG_GENERIC_QUERY) {
            static_cast<GenericQuery*>(m)->bAnswer = 1;
        }
    }
    Matrix matrix;
};

// A camera that never moves: the matrix stays identity because UpdateCamera and Use do nothing,
// and the field of view is constant, so the scope works from the same view in each frame.
class BenchCamera : public GameCameraBase {
public:
    BenchCamera() { cameraMatrix.SetIdentity(); }
    void UpdateCamera() override {}
    void Use() override {}
    float GetFieldOfView() override { return 1.0471976f; }
    float GetFirstPersonFOVZoomLevel() override { return 0.5f; }
};

// A level of one chunk made current, a map volume of side 6400 about the
// origin, and a map over it with its arrows and dots.
struct MapScene {
    MapScene() {
        level.name = "Demo01";
        level.raceMapScaleX = level.raceMapScaleZ = 1.0f;
        chunk.pLevel = &level;
        manager.pCurrentChunk = &chunk;
        // The level, chunk and manager are linked up before the global points at them, and that is
        // done before the volume and the map are set up.
        gb.pChunkManager = &manager;
        desc.name = nullptr;
        desc.Init();
        volume.pDescriptor = &desc;
        volume.Init();
        // loadInfo is static state shared by props. It is filled just before LoadDone, and must be
        // set again for another volume with a different place or size.
        QEProp::loadInfo.pos = QEVector(0.0f, 0.0f, 0.0f);
        QEProp::loadInfo.scale = QEVector(6400.0f, 6400.0f, 6400.0f);
        volume.LoadDone();
        volume.Resolve();
        desc.pFirstInstance = &volume;
        map = (Map*)Map::descriptor.CreateInstance();
        map->flags |= Map::FLAG_FADE_ZOOM;
        map->SetMaxSlots(kSlots);
        map->SetMapName("Fe_000_Demo01_Race");
        map->AddDots(kDots, QEVector(1.0f, 0.8f, 0.2f, 1.0f));
        map->LoadResources();
        for (int i = 0; i < kSlots; i++) {
            // Slot 0 lies at x -1000, z 0 and slot 7 at x 1100, z 1400, well within the 3200 units
            // the volume reaches to each side of the origin.
            slotPos[i] = QEVector(300.0f * (float)i - 1000.0f, 0.0f, 200.0f * (float)i);
            slotYaw[i] = 0.7f * (float)i;
            map->SetSlotPosition(&slotPos[i], &slotYaw[i], i);
        }
        map->trackedPos = &slotPos[0];
        // Sized once, before any address is taken. A later resize could move the props and break
        // both the pointers given to the map and each prop's pointer to its own matrix.
        props.resize(kDots);
        for (int i = 0; i < kDots; i++) {
            // x repeats after 97 dots and runs from -1500 to 1476, while z runs from -2300 to
            // 2277. Dot 100, for example, has 100 % 97 = 3, so it sits at x -1407, z 0.
            props[i].matrix.SetTranslation(QEVector(31.0f * (float)(i % 97) - 1500.0f, 0.0f, 23.0f * (float)i - 2300.0f));
            map->SetDotProp(i, &props[i]);
        }
    }
    // The map goes first, while the props and positions it was given still exist. The descriptor
    // then drops its link to the volume before either is shut down, and the global stops pointing
    // at a member that is about to die.
    ~MapScene() {
        map->Destroy();
        desc.pFirstInstance = nullptr;
        volume.Deinit();
        desc.Deinit();
        gb.pChunkManager = nullptr;
    }
    LevelInfo level = {};
    ChunkInfo chunk = {};
    ChunkManager manager;
    MapVolumeDescriptor desc;
    MapVolume volume;
    Map* map = nullptr;
    QEVector3 slotPos[kSlots];
    f32 slotYaw[kSlots];
    std::vector<DotProp> props;
};

// On failure the benchmark is already marked as skipped and the caller must return at once, with
// nothing to undo. On success the caller owes a UIObject_MenuStringsDeinit. The fixed time step
// makes each update advance by the same amount.
bool Start(BenchScene* scene, benchmark::State& state) {
    if (!scene->StartOn(PlatformOptions())) {
        state.SkipWithError("no demo disc");
        return false;
    }
    UIObject_MenuStringsInit(32 * 1024);
    gUpdateTimeDelta = 1.0f / 60.0f;
    return true;
}

void BM_MapFrame(benchmark::State& state) {
    BenchScene scene;
    if (!Start(&scene, state)) {
        return;
    }
    {
        // The inner block ends the scene's life before the menu strings are shut down below.
        MapScene s;
        View view;
        view.Init();
        view.Use();
        view.SetOrtho(true);
        plat::GX_SetDiscardPrimitives(state.range(0) != 0);
        RenderContext ctx;
        for (auto _ : state) {
            s.map->Update();
            s.map->Draw(ctx);
            GXDrawDone();
        }
        // The discard switch outlives this function, so it is turned off again or the next
        // benchmark would draw nothing.
        plat::GX_SetDiscardPrimitives(false);
        view.SetOrtho(false);
        View::pCurrentView = nullptr;
    }
    UIObject_MenuStringsDeinit();
}
BENCHMARK(BM_MapFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_MapDotQueries(benchmark::State& state) {
    BenchScene scene;
    if (!Start(&scene, state)) {
        return;
    }
    {
        MapScene s;
        for (auto _ : state) {
            int yes = 0;
            for (UIObject* c = s.map->dotContainer->pChildren; c; c = c->pNext) {
                // Children that are not dots give null here and are passed over.
                if (MapDot* dot = ui_cast<MapDot*>(c)) {
                    GenericQuery query(MSG_GENERIC_QUERY);
                    dot->prop->Message(&query);
                    yes += query.bAnswer;
                }
            }
            benchmark::DoNotOptimize(yes);
        }
    }
    UIObject_MenuStringsDeinit();
}
BENCHMARK(BM_MapDotQueries)->Unit(benchmark::kMicrosecond);

void BM_ScopeFrame(benchmark::State& state) {
    BenchScene scene;
    if (!Start(&scene, state)) {
        return;
    }
    BenchCamera camera;
    GameCameraBase* saved = gb.pCamera;
    // The global camera is borrowed for the run. The old pointer goes back at the end because this
    // camera is a local.
    gb.pCamera = &camera;
    {
        MortarScopeHud* scope = (MortarScopeHud*)MortarScopeHud::descriptor.CreateInstance();
        scope->LoadResources(); // the seven rings from the disc
        View view;
        view.Init();
        view.Use();
        view.SetOrtho(true);
        RenderContext ctx;
        for (auto _ : state) {
            for (int i = 0; i < HUD_MAX_BLIPS; i++) {
                // Adding the blips is part of the timed work. Blip 0 is at x -8000, z -2000, blip
                // 8 at x 0, z -6000, so they spread sideways and in depth.
                Hud_AddBlip(QEVector(1000.0f * (float)(i - 8), 0.0f, -2000.0f - 500.0f * (float)i), i);
            }
            scope->Draw(ctx);
            GXDrawDone();
        }
        view.SetOrtho(false);
        View::pCurrentView = nullptr;
        scope->Destroy();
    }
    // The blip count is global, so it is cleared to keep these blips out of whatever runs next.
    ghNumBlips = 0;
    gb.pCamera = saved;
    UIObject_MenuStringsDeinit();
}
BENCHMARK(BM_ScopeFrame)->Unit(benchmark::kMicrosecond);

} // namespace
