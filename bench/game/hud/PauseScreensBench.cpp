// The boomerang wheel, the collection screen and the totals ring on the
// demo disc, each one frame updated and drawn through the renderer, in us:
// - BM_WheelFrame: the open wheel with nine boomerang models.
// - BM_CollectionFrame: the stone sequence's circle (14 icons) spinning in
//   over the closed curtain.
// - BM_TotalsFrame: the totals page's 20 arcs, the inner one a full ring
//   of 129 segments and every sector full.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/game/MenuBenchScene.h"
#include "engine/render/model/Model.h"
#include "game/flow/records/GameData.h"
#include "game/hero/boomerang/BoomerangDescriptor.h"
#include "game/hero/boomerang/BoomerangManager.h"
#include "game/hud/BoomerangHud.h"
#include "game/hud/BoomerangWheel.h"
#include "game/hud/CollectionScreen.h"
#include "game/hud/UIShapes.h"
#include "game/menus/pause/GameTotals.h"

namespace {

const int kNames = 10;
// Kept at file scope because FindKind is installed as a plain function pointer and can carry no
// context. The descriptors are held by pointer, so their addresses stay valid while the vector
// grows.
std::vector<std::unique_ptr<BoomerangDescriptor>> gKinds;

// Maps a made-up name back to its descriptor by index: "k3" gives gKinds[3]. A null or unknown
// name gives null.
QEPropDescriptor* FindKind(const char* name) {
    for (size_t i = 0; i < gKinds.size(); i++) {
        if (name && std::string(name) == "k" + std::to_string(i)) {
            return gKinds[i].get();
        }
    }
    return nullptr;
}

void Draw(UIObject* o) {
    RenderContext ctx;
    o->Draw(ctx);
}

} // namespace

void BM_WheelFrame(benchmark::State& state) {
    MenuBenchScene scene;
    if (!scene.StartMenus()) {
        state.SkipWithError("no demo disc");
        return;
    }
    std::vector<Model*> models;
    std::vector<std::string> names;
    BoomerangWeapon weapons[kNames];
    for (int i = 0; i < kNames; i++) {
        auto d = std::make_unique<BoomerangDescriptor>();
        d->pModel = Model::Create("Rang", nullptr, 0);
        models.push_back(d->pModel);
        // The weapon keeps a bare pointer, taken before ownership moves into gKinds. The move does
        // not change the object's address.
        weapons[i].pDescriptor = d.get();
        gKinds.push_back(std::move(d));
        names.push_back("k" + std::to_string(i));
    }
    // Collected in a second pass, once names is complete. Taking c_str while names still grew
    // could leave pointers into strings that had been moved.
    std::vector<const char*> list;
    for (const std::string& n : names) {
        list.push_back(n.c_str());
    }
    BoomerangManager manager;
    manager.numTypes = kNames;
    // Both entries share the one local array, which the manager did not allocate. They are set
    // back to null below before the manager is destroyed.
    manager.weapons[0] = manager.weapons[1] = weapons;
    BoomerangManager::pHeroManager = &manager;
    QEPropDescriptor* (*savedFind)(const char*) = BoomerangSelectScreen::findDescriptor;
    // The lookup is replaced before BoomerangHud_Resolve is given the names, and the saved
    // function goes back after the HUD is shut down.
    BoomerangSelectScreen::findDescriptor = FindKind;
    BoomerangHud_Init();
    BoomerangHud_Resolve((char**)list.data(), kNames);
    BoomerangHud_EnableRangSelectionScreen(true);
    for (auto _ : state) {
        BoomerangHud_Update();
        RenderContext ctx;
        BoomerangHud_Draw(ctx);
        GXDrawDone();
    }
    BoomerangHud_EnableRangSelectionScreen(false);
    BoomerangHud_Deinit();
    BoomerangSelectScreen::findDescriptor = savedFind;
    BoomerangManager::pHeroManager = nullptr;
    manager.weapons[0] = manager.weapons[1] = nullptr;
    // The models are destroyed only after the HUD has closed, as its descriptors point to them. An
    // entry can be null if a model could not be created.
    for (Model* m : models) {
        if (m) {
            m->Destroy();
        }
    }
    // The library may call this function several times to settle on an iteration count. Without
    // the clear, a second call would append its descriptors at index 10 and "k0" would still find
    // an old one whose model is gone.
    gKinds.clear();
    scene.StopMenus();
}
BENCHMARK(BM_WheelFrame)->Unit(benchmark::kMicrosecond);

void BM_CollectionFrame(benchmark::State& state) {
    MenuBenchScene scene;
    if (!scene.StartMenus()) {
        state.SkipWithError("no demo disc");
        return;
    }
    CollectionScreen* screen = (CollectionScreen*)CollectionScreen::descriptor.CreateInstance();
    screen->LoadResources();
    screen->SendMessage(UIMSG_SHOW);
    // The kind is set before SetTextureOnCollected, and the state is forced last, so the show
    // message sent above cannot override it.
    screen->kind = 3;
    screen->SetTextureOnCollected();
    screen->SetState(CollectionScreen::STATE_SHOW_ICON_CIRCLE);
    const bool bWasOrtho = scene.view.SetOrtho(true);
    for (auto _ : state) {
        // Held in the spin: the circle never settles.
        screen->circle.attributes.rotation.z = screen->circle.entries[3].angle;
        // The target is 4 pi away, two full turns. Since the rotation is also put back each time,
        // every Update starts with the same distance to go and the timed frames stay alike.
        screen->targetRotation = screen->circle.entries[3].angle - 12.566371f;
        screen->Update();
        Draw(screen);
        GXDrawDone();
    }
    scene.view.SetOrtho(bWasOrtho);
    screen->FreeResources();
    screen->Destroy();
    scene.StopMenus();
}
BENCHMARK(BM_CollectionFrame)->Unit(benchmark::kMicrosecond);

// Only drawing is timed. Update is never called, so the arc angles set by hand below stay as they
// are for the whole run.
void BM_TotalsFrame(benchmark::State& state) {
    MenuBenchScene scene;
    if (!scene.StartMenus()) {
        state.SkipWithError("no demo disc");
        return;
    }
    GameTotalsScreen* screen = (GameTotalsScreen*)GameTotalsScreen::descriptor.CreateInstance();
    screen->Resolve();
    screen->SendMessage(UIMSG_RESET);
    // Set after the reset message, so that the reset cannot undo it. The value is 2 pi, a closed
    // ring.
    screen->percentArc->arcAngle = 6.2831855f;
    for (ImageArc* a : screen->counterArcs) {
        a->arcAngle = 0.7693982f;
    }
    const bool bWasOrtho = scene.view.SetOrtho(true);
    for (auto _ : state) {
        Draw(screen);
        GXDrawDone();
    }
    scene.view.SetOrtho(bWasOrtho);
    screen->Destroy();
    scene.StopMenus();
}
BENCHMARK(BM_TotalsFrame)->Unit(benchmark::kMicrosecond);
