// The companions' frame at its worst: four companions, each with ten
// enemies within "AttackRange", nine of them nearer and behind a wall and
// one in the open, so that every frame the search casts ten line-of-sight
// rays per companion (40) before it settles on the one it can see. Reports
// the time per companion per frame, the rays per frame and the bytes the
// main heap grew by per frame (0: the search and the states allocate
// nothing).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchDisc.h"
#include "bench/BenchFloor.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/QEHeap.h"
#include "engine/core/scene/SceneFixture.h"
#include "engine/core/System_GC.h"
#include "framework/PXPath.h"
#include "framework/PXProp.h"
#include "framework/PXPropEx.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/friends/companions/Rivu.h"

namespace {

// CompanionScene::Start builds the floor, the wall, four companions and their enemies, and
// BM_CompanionSearchFrame then steps them with Frame at a fixed time step. The enemies are Target
// props listed in scene.props, and they answer a target request through Message by adding
// themselves to the request's list. Start also points engine globals such as gb at members of the
// scene, so the scene must outlive every frame, and its destructor takes things down in a set
// order. The ray and heap figures are differences between readings on either side of the timed
// loop.
typedef PXPropExCreationRow<RivuDescriptor, Rivu> RivuRow;

const int kCompanions = 4;
const int kEnemies = 10;
const float kSpacing = 2000.0f;

// A wall 300 high across X at z = -100, in front of every companion.
std::vector<u8> WallCgr() {
    CgrSoup s;
    s.version = 1;
    const float x0 = -1000.0f, x1 = kSpacing * kCompanions;
    // With x1 = 2000 * 4 = 8000 the wall outreaches the last companion at x = 6000, whose hidden
    // enemies end at x = 6200.
    const float corners[4][3] = {{x0, 0, -100}, {x1, 0, -100}, {x1, 300, -100}, {x0, 300, -100}};
    for (const auto& c : corners) {
        CgrVertex v;
        v.pos[0] = c[0], v.pos[1] = c[1], v.pos[2] = c[2];
        v.colour[0] = v.colour[1] = v.colour[2] = v.colour[3] = 255;
        s.vertices.push_back(v);
    }
    CgrTriangle a, b;
    // Both triangles share the diagonal from corner 0 to corner 2 and are wound the same way, with
    // the right-hand normal towards -z, the enemies' side. Reordering the indices of just one
    // would make the halves face opposite ways.
    a.v[0] = 0, a.v[1] = 2, a.v[2] = 1;
    b.v[0] = 0, b.v[1] = 3, b.v[2] = 2;
    a.material = b.material = 0;
    s.triangles = {a, b};
    s.materialWords = {1u};
    s.cellSize[0] = s.cellSize[1] = s.cellSize[2] = 500.0f;
    std::vector<u8> out;
    std::string error;
    Cgr_Write(s, &out, &error);
    return out;
}

// Answers the boomerang target request with its position.
class Target : public QEProp {
public:
    // The prop points at its own type and matrix members, so a Target must not be copied or moved
    // once built. The scene therefore holds each through a unique_ptr, and growth of the vector
    // leaves them where they are.
    Target() {
        pDescriptor = &type;
        type.searchMask = PROP_Enemy;
        matrix.SetIdentity();
        pLocalToWorld = &matrix;
        pModel = nullptr;
        flags = 0;
        id = 0;
        chunkIndex = -1;
        groupMask = 0;
    }
    // The cast holds only for this id, so the id is tested first; other messages are ignored.
    void Message(QEMessage* m) override {
        if (m->id == MSG_TARGET_REQUEST_RANG) {
            TargetRequestMsg::TargetNode n = {};
            n.pos = n.pos2 = GetPos();
            n.pProp = this;
            ((TargetRequestMsg*)m)->answers.Add(n);
        }
    }
    QEPropDescriptor type = {};
    Matrix matrix;
};

struct CompanionScene {
    BenchScene engine;
    QECollisionManager floor, wall;
    TestScene scene;
    CompiledIni typeIni;
    RivuDescriptor* type = nullptr;
    std::vector<Rivu*> companions;
    std::vector<std::unique_ptr<Target>> targets;
    HeroDouble hero;

    // The result is returned only at the end, even when the disc or floor failed, so the
    // destructor finds the same objects to take down either way.
    bool Start() {
        std::vector<RkvInputFile> files;
        files.push_back({"floor_all.cgr", Bench_FloorCgr(8, 1500.0f, -2000.0f, 500.0f)});
        files.push_back({"wall_all.cgr", WallCgr()});
        const bool bDisc = engine.Start(files);
        engine.StartCollision();
        const bool bFloor = engine.AddManager(&floor, "floor") && engine.AddManager(&wall, "wall");
        // Static, because info carries its address into PXProp_InitModule and a local would be
        // gone once Start returns.
        static f32 minAlpha = 0.3f;
        PXPropModuleInfo info = {512, &minAlpha, nullptr, 1, 1};
        PXProp_InitModule(&info);
        gUpdateTimeDelta = 1.0f / 60.0f;
        gb.pHeroInterface = &hero;
        gb.pCutsceneSystem = nullptr;
        gb.pExclamation = nullptr;
        gb.pCamera = nullptr;
        hero.matrix.SetTranslation(QEVector(0.0f, 0.0f, 300.0f));
        PXPathManager::Init(8);
        gAttackManager.Init();
        QESceneManagerInit init = {};
        init.loadTimeSlice = 2.0f;
        scene.Init(&init);
        scene.bDeliverRanged = true;
        typeIni.Load("[pal]\nMaxDrawDist = 100000\nMaxUpdateDist = 100000\n");
        type = (RivuDescriptor*)RivuRow::CreateDescriptor();
        type->Init();
        type->ParseGMSection(&typeIni.ini, typeIni.ini.GetFirstLine());
        type->CreateGeometry();
        type->LoadDone();
        type->Resolve();
        for (int c = 0; c < kCompanions; c++) {
            const float x = kSpacing * (float)c;
            Rivu* f = (Rivu*)RivuRow::CreateProp(type);
            f->pDescriptor = type;
            f->Init();
            char text[96];
            // The position goes in as an ini line, the way loaded props get theirs; companion 2
            // reads "pos = 4000 0 0".
            snprintf(text, sizeof(text), "pos = %g 0 0\n", x);
            CompiledIni lines(text);
            for (QEIniLine* l = lines->GetFirstLine(); l; l = lines->GetNextLine(l)) {
                f->LoadLine(l);
            }
            f->CreateGeometry();
            f->LoadDone();
            f->Resolve();
            f->Reset();
            // Set after Reset, so that nothing Reset does to the flags can undo it.
            f->flags |= PROPFLAG_ENABLED | PROPFLAG_FUNCTIONING;
            companions.push_back(f);
            // Nine nearer ones behind the wall, the farthest in the open.
            for (int e = 0; e < kEnemies; e++) {
                targets.push_back(std::make_unique<Target>());
                const bool bOpen = e == kEnemies - 1;
                // From a companion at (x, 0, 0) the hidden nine lie about 304 to 364 units away
                // and the open one about 602. A search that takes the nearest first therefore
                // meets every blocked enemy before the visible one.
                targets.back()->matrix.SetTranslation(
                    bOpen ? QEVector(x, 50.0f, 600.0f) : QEVector(x - 200.0f + 50.0f * (float)e, 50.0f, -300.0f));
                // A raw pointer: targets keeps the ownership.
                scene.props.push_back(targets.back().get());
            }
        }
        return bDisc && bFloor;
    }
    void Frame() {
        for (Rivu* f : companions) {
            f->Update();
        }
    }
    // Adds up running totals, so a caller wants the difference of two readings.
    u32 Rays() const {
        u32 n = 0;
        for (Rivu* f : companions) {
            n += f->sightRays;
        }
        return n;
    }
    ~CompanionScene() {
        for (Rivu* f : companions) {
            // The operator delete below frees the storage without running a destructor, so a
            // companion's own clean-up has to happen in Deinit. The companions go before the type,
            // which their pDescriptor still points to.
            f->Deinit();
            ::operator delete((void*)f);
        }
        if (type) {
            type->Deinit();
            delete type;
        }
        // Emptied before the members are destroyed, so the scene is never left holding pointers to
        // freed targets.
        scene.props.clear();
        scene.Deinit();
        PXPathManager::Deinit();
        gb.pHeroInterface = nullptr;
    }
};

void BM_CompanionSearchFrame(benchmark::State& state) {
    CompanionScene s;
    if (!s.Start()) {
        state.SkipWithError("the room's disc did not start");
        return;
    }
    // Thirty steps of 1/60 s are half a second of game time, run before the first readings so that
    // start-up work stays out of the counters.
    for (int i = 0; i < 30; i++) {
        s.Frame(); // settled on the floor, the states under way
    }
    const u32 raysBefore = s.Rays();
    int before = 0, after = 0, temp = 0, free = 0;
    gMainHeap.GetMemoryStatistics(&before, &temp, &free);
    for (auto _ : state) {
        s.Frame();
        benchmark::ClobberMemory();
    }
    gMainHeap.GetMemoryStatistics(&after, &temp, &free);
    const double frames = (double)state.iterations();
    // With ten rays for each of four companions, 1000 frames add 40000 rays and report 40. The
    // test on frames avoids a division by zero.
    state.counters["rays_per_frame"] = frames > 0 ? (double)(s.Rays() - raysBefore) / frames : 0.0;
    state.counters["bytes_per_frame"] = frames > 0 ? (double)(after - before) / frames : 0.0;
    // The inverted rate is elapsed time divided by this value: 1000 frames in 0.02 s give 0.02 /
    // (1000 * 4 * 1e-6) = 5 µs per companion.
    state.counters["us_per_companion"] = benchmark::Counter(frames * kCompanions * 1e-6,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // A companion without a target at the end means the frames did not measure the intended
    // search, so the run is reported as an error instead of a time.
    bool bTargets = true;
    for (Rivu* f : s.companions) {
        bTargets = bTargets && f->pTarget != nullptr;
    }
    if (!bTargets) {
        state.SkipWithError("a companion lost sight of its enemy in the open");
    }
}
BENCHMARK(BM_CompanionSearchFrame)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
