// The townsfolk: 40 townies on one town path in view (drawn, so the full
// update with every other townie tested) and 40 more of which only every
// fourth is drawn (the rest take the cheap update), per frame, with the
// share of updates that were cheap; and one InputMessage offered to 20
// friends that all refuse it (the hero outside every sphere), as every
// frame's press reaches each friend above the one that takes it.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchDisc.h"
#include "bench/BenchFloor.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "framework/input/InputRegistry.h"
#include "framework/PXPath.h"
#include "framework/PXProp.h"
#include "framework/PXPropEx.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/services/GameGlobals.h"
#include "game/friends/Friend.h"
#include "game/friends/Townie.h"

namespace {

// TownScene::Start prepares the floor, one path and two character types, and each benchmark then
// fills the scene with either AddTownies or AddFriends. Both go through Place, which needs the
// types Start has loaded. BM_TownieFrame steps the townies with Frame, while BM_FriendInputMessage
// runs no frames and walks the listener list of the registry itself. The hero, registry and path
// are members that globals or the path manager refer to by address, so the destructor detaches
// them before they go.
typedef PXPropExCreationRow<TownieDescriptor, Townie> TownieRow;
typedef PXPropExCreationRow<FriendDescriptor, Friend> FriendRow;

struct TownScene {
    BenchScene engine;
    QECollisionManager manager;
    CompiledIni typeIni;
    TownieDescriptor* type = nullptr;
    FriendDescriptor* friendType = nullptr;
    PXPathSegment path;
    std::vector<Townie*> townies;
    std::vector<Friend*> friends;
    HeroDouble hero;
    InputRegistry registry;
    int frame = 0;

    bool Start() {
        std::vector<RkvInputFile> files;
        files.push_back({"floor_all.cgr", Bench_FloorCgr(8, 1000.0f, -4000.0f, 500.0f)});
        const bool bDisc = engine.Start(files);
        engine.StartCollision();
        const bool bFloor = engine.AddManager(&manager, "floor");
        static f32 minAlpha = 0.3f;
        PXPropModuleInfo info = {512, &minAlpha, nullptr, 1, 1};
        PXProp_InitModule(&info);
        gUpdateTimeDelta = 1.0f / 60.0f;
        QERand_SetSeed(7);
        gb.pHeroInterface = &hero;
        gb.pCutsceneSystem = nullptr;
        gb.pExclamation = nullptr;
        gb.pScreenMask = nullptr;
        gb.pInputRegistry = &registry;
        // The friends stand at z = -100 from x = 130 on, so the nearest is about 3600 units from
        // the hero. Moving him near one could let it take the press and cut the walk over the
        // listeners short.
        hero.matrix.SetTranslation(QEVector(30.0f, 0.0f, 3500.0f));
        PXPathManager::Init(29);
        path.Init();
        path.type = Townie::TOWN_PATH_TYPE;
        const int points = 8;
        path.numPoints = points;
        // Raw bytes with no constructors run, so the loop has to assign every point before
        // LoadDone reads the path.
        path.points = (PXPathPoint*)QE_NEW u8[sizeof(PXPathPoint) * points];
        for (int i = 0; i < points; i++) {
            // The eight points run straight down z from 3000 to 3000 - 800 * 7 = -2600.
            path.points[i] = {130.0f, 0.0f, 3000.0f - 800.0f * (float)i, 0.0f};
        }
        path.LoadDone();
        // Registered before any townie is placed, so the path is there when they load and resolve.
        PXPathManager::AddPath(&path);
        typeIni.Load("[townie]\nMaxDrawDist = 100000\nMaxUpdateDist = 100000\n");
        type = (TownieDescriptor*)TownieRow::CreateDescriptor();
        Load(type);
        friendType = (FriendDescriptor*)FriendRow::CreateDescriptor();
        Load(friendType);
        return bDisc && bFloor;
    }
    // Takes the common base, so both types pass through the same steps. Both are also handed the
    // same first line of typeIni, the "[townie]" section.
    void Load(CharacterDescriptor* d) {
        d->Init();
        d->ParseGMSection(&typeIni.ini, typeIni.ini.GetFirstLine());
        d->CreateGeometry();
        d->LoadDone();
        d->Resolve();
    }
    // Prop must be the class that create really makes, since the cast is unchecked. The steps keep
    // the loading order: Init, the ini lines, geometry, LoadDone, Resolve, and Reset last.
    template <class Prop>
    Prop* Place(QEProp* (*create)(QEPropDescriptor*), CharacterDescriptor* d, const QEVector3& pos) {
        Prop* p = (Prop*)create(d);
        p->pDescriptor = d;
        p->Init();
        char text[96];
        snprintf(text, sizeof(text), "pos = %g %g %g\n", pos.x, pos.y, pos.z);
        CompiledIni lines(text);
        for (QEIniLine* l = lines->GetFirstLine(); l; l = lines->GetNextLine(l)) {
            p->LoadLine(l);
        }
        p->CreateGeometry();
        p->LoadDone();
        p->Resolve();
        p->Reset();
        // Added after Reset, which could otherwise overwrite these bits; the flags already set are
        // kept.
        p->flags |= 0x58000;
        return p;
    }
    void AddTownies() {
        for (int i = 0; i < 80; i++) {
            // Three columns at x = 130, 190 and 250, the first on the path's own line. The last
            // townie stands at z = 3000 - 70 * 79 = -2530, just short of the path's end.
            townies.push_back(Place<Townie>(TownieRow::CreateProp, type,
                                            QEVector(130.0f + (float)(i % 3) * 60.0f, 0.0f, 3000.0f - 70.0f * (float)i)));
        }
    }
    void AddFriends() {
        for (int i = 0; i < 20; i++) {
            friends.push_back(Place<Friend>(FriendRow::CreateProp, friendType, QEVector(130.0f + 300.0f * (float)i, 0.0f, -100.0f)));
            // Place has already run Reset, so the trigger stays enabled whatever Reset does to it.
            friends.back()->trigger.flags |= TriggerObject::FLAG_ENABLED;
        }
    }
    // The first 40 are seen every frame; of the other 40 every fourth.
    void Frame() {
        // Every Draw comes before the first Update, so each update already knows whether its
        // townie was seen this frame. The test picks 0 to 39 and then 40, 44, up to 76: 50 drawn
        // and 30 not, the same ones every frame.
        for (size_t i = 0; i < townies.size(); i++) {
            if (i < 40 || i % 4 == 0) {
                townies[i]->Draw();
            }
        }
        for (Townie* t : townies) {
            t->Update();
        }
        frame++;
    }
    ~TownScene() {
        for (Townie* t : townies) {
            t->Deinit();
            ::operator delete((void*)t);
        }
        for (Friend* f : friends) {
            f->Deinit();
            ::operator delete((void*)f);
        }
        if (type) {
            type->Deinit();
            delete type;
        }
        if (friendType) {
            friendType->Deinit();
            delete friendType;
        }
        // The manager was given the address of path, so the path is taken out before its own
        // Deinit and before the manager's.
        PXPathManager::RemovePath(&path);
        path.Deinit();
        PXPathManager::Deinit();
        // Cleared only after the friends' Deinit, so the registry can still be reached while they
        // are taken down.
        gb.pInputRegistry = nullptr;
        gb.pHeroInterface = nullptr;
    }
};

void BM_TownieFrame(benchmark::State& state) {
    TownScene scene;
    if (!scene.Start()) {
        state.SkipWithError("the floor's disc did not start");
        return;
    }
    scene.AddTownies();
    for (int i = 0; i < 60; i++) {
        scene.Frame(); // every townie under way
    }
    // cheapUpdates keeps counting from the warm-up, so its total is noted here and subtracted
    // after the loop.
    long long cheapBefore = 0;
    for (Townie* t : scene.townies) {
        cheapBefore += t->cheapUpdates;
    }
    const int framesBefore = scene.frame;
    for (auto _ : state) {
        scene.Frame();
        benchmark::ClobberMemory();
    }
    long long cheap = -cheapBefore;
    for (Townie* t : scene.townies) {
        cheap += t->cheapUpdates;
    }
    // Each frame updates all 80 townies. If the 30 undrawn ones take the cheap path, 1000 frames
    // give 30000 / 80000, a share of 0.375.
    const double updates = (double)(scene.frame - framesBefore) * (double)scene.townies.size();
    state.counters["cheap_share"] = updates > 0 ? (double)cheap / updates : 0.0;
    // The 80 here must match the number AddTownies places, or the time per townie is scaled
    // wrongly.
    state.counters["us_per_townie"] = benchmark::Counter((double)state.iterations() * 80 * 1e-6,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TownieFrame)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_FriendInputMessage(benchmark::State& state) {
    TownScene scene;
    if (!scene.Start()) {
        state.SkipWithError("the floor's disc did not start");
        return;
    }
    scene.AddFriends();
    PXInput input;
    input.Init(INPUT_PAD0);
    InputController controller;
    controller.prop = scene.hero.GetProp();
    controller.input = &input;
    // Set after Init, so that it cannot be cleared again; the control then stays pressed for every
    // message.
    input.controls[ZU_ACTION] = 1.0f;
    for (auto _ : state) {
        // A fresh message each round, because a bHandled left set would end the walk before the
        // first listener.
        InputMessage m(&controller);
        // Stops at the first listener that handles the message, so the full cost is measured only
        // while every friend refuses.
        for (InputListener* l = scene.registry.listeners; l && !m.bHandled; l = l->next) {
            l->prop->Message(&m);
        }
        benchmark::DoNotOptimize(m.bHandled);
    }
}
BENCHMARK(BM_FriendInputMessage)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
