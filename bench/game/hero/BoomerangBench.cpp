// The boomerangs' per-frame costs, on a disc of the benchmark's own (a
// skeleton of three nodes with the four hand clips, a boomerang model with
// its reference points):
// - BM_BoomerangManagerFrame: BoomerangManager::Update and UpdateAnimation
//   of a manager with 8 kinds x 2 hands x 4 boomerangs, every boomerang
//   following its hand; us_per_frame.
// - BM_BoomerangSoundIndex/miss: GetSoundIndex over 40 records, the cache
//   hit (the same stones every call, 0) or missed (two collections in
//   turn, 1); us_per_call.
// - BM_BoomerangFrameAllocations: 600 frames after the manager is made;
//   bytes_per_frame taken from the main heap (0: nothing is allocated).
// - BM_BoomerangFlightOverDemo: eight boomerangs in flight over the demo
//   level (its four kinds from both hands of the hero, each thrown again as
//   it is caught): us_per_frame for all eight, collision queries per
//   boomerang and frame (one ray, and the re-cast through a shattered
//   crystal), bytes allocated per frame (0).
// - BM_BoomerangRopeUpdate/16667 and /80000: one BoomerangRope::Update of
//   the lash boomerang's rope (14 links x 3 iterations, held in the swing
//   plane) at a frame of 1/60 s (one step) and 0.08 s (four steps and the
//   leftover carried); us_per_update, and the host and heap bytes that
//   600 updates leave allocated (0).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "DemoLevelRun.h"
#include "bench/BenchClock.h"
#include "bench/BenchDisc.h"
#include "bench/game/BenchCollisionQueries.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/QEHeap.h"
#include "engine/core/scene/SceneFixture.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "game/flow/records/RadizuStone.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/HeroFixture.h"
#include "game/hero/Zu.h"
#include "game/hero/boomerang/BoomerangWeapon.h"
#include "game/hero/boomerang/Boomerang.h"
#include "game/hero/boomerang/BoomerangManager.h"
#include "game/hero/boomerang/BoomerangSounds.h"
#include "game/hero/boomerang/BoomerangRope.h"
#include "bench/BenchBytes.h"
#include "tools/anm/AnmWriter.h"
#include "tools/mdl/MdlWriter.h"

namespace {

// Times the boomerang code in isolation and inside the demo level, and reports the results as
// named counters. World supplies the isolated case: Start writes models, clips and ini text to an
// in-program disc, fills the global stone manager and hands both to a BoomerangManager, Frame then
// advances that manager, and the destructor takes it all down. The demo benchmark instead borrows
// the boomerangs of a loaded hero and updates them directly. The code shares globals such as
// gUpdateTimeDelta, gMainHeap and the stone manager, so setup and teardown order matters.
const int kKinds = 8;

// Builds the blade along x, with the tip points 40 units from the origin on x and on z. The names
// of the sub-objects and reference points are plain strings that other code looks up, so keep
// their spelling.
MdlModel RangModel() {
    MdlModel m;
    m.materials = {"wood"};
    MdlSubObject blade;
    blade.name = "blade";
    MdlPart part;
    const float size[3] = {40, 3, 8}, at[3] = {20, 0, 0};
    const uint8_t white[4] = {255, 255, 255, 255};
    Mdl_AddBox(&part, size, at, white);
    blade.parts = {part};
    // Copied after the parts are set, so the second sub-object has the same box and differs only
    // in name.
    MdlSubObject blur = blade;
    blur.name = "a_motion";
    m.subObjects = {blade, blur};
    MdlRefPoint attach, tip1, tip2;
    attach.name = "R_RangAttach";
    tip1.name = "r_rang01";
    tip1.origin[0] = 40.0f;
    tip2.name = "r_rang02";
    tip2.origin[2] = 40.0f;
    m.refPoints = {attach, tip1, tip2};
    return m;
}

struct World {
    BenchScene disc;
    TestScene scene;
    CompiledIni kinds;
    Model* model = nullptr;
    QEAnimScript script;
    QEProp owner{};
    BoomerangManager manager;
    std::vector<std::string> names;
    std::vector<const char*> namePtrs;
    QEPropCreationTable table[2] = {{"CLS_Boomerang", Boomerang_CreateDescriptor, Boomerang_Create},
                                    {nullptr, nullptr, nullptr}};
    Matrix left, right;

    bool Start();
    void Frame();
    ~World();
};

// Returns false if a model, the clips or the disc cannot be made, or if the hero model does not
// load. Callers must not run Frame after a false.
bool World::Start() {
    std::vector<u8> mdl, mdg, anm, ang, rmdl, rmdg;
    std::string error;
    MdlModel hero = RangModel();
    // The hero reuses the boomerang's geometry but must not carry its reference points.
    hero.refPoints.clear();
    if (!Mdl_Write(hero, &mdl, &mdg, &error) || !Anm_Write(HeroFixture_Skeleton(), &anm, &ang, &error) ||
        !Mdl_Write(RangModel(), &rmdl, &rmdg, &error)) {
        return false;
    }
    // The four clip names must match the GetAnim calls further down; each clip covers frames 0 to
    // 1 and has one event.
    const std::vector<u8> bad = CompileIniText(
        "mesh hero\nskeleton hero\nanim leftThrow\n0-1\nevent leftThrowBoomerang 1\nanim rightThrow\n0-1\n"
        "event rightThrowBoomerang 1\nanim leftCatch\n0-1\nevent leftCatch 1\nanim rightCatch\n0-1\n"
        "event rightCatch 1\n");
    if (!disc.Start({{"hero.mdl", mdl}, {"hero.mdg", mdg}, {"hero.anm", anm}, {"hero.ang", ang},
                     {"rang.mdl", rmdl}, {"rang.mdg", rmdg}, {"rangs.bad.bni", bad}})) {
        return false;
    }
    QEAnimScript_InitModule();
    RadizuStoneManager* st = GetRadizuStoneManager();
    // The stone manager is a global, so Deinit runs before its counts and arrays are overwritten
    // here, and again in the destructor.
    st->Deinit();
    st->collectionCount = st->abilityCount = kKinds;
    st->collections = QEHeap_NewZeroedArray<RadizuStoneCollection>(kKinds);
    st->abilities = QEHeap_NewZeroedArray<RadizuStoneAbility>(kKinds);
    std::string text;
    for (int i = 0; i < kKinds; i++) {
        names.push_back("Rang_" + std::to_string(i));
        // Four boomerangs per hand make 8 x 2 x 4 = 64 props, the figure the "boomerangs" counter
        // should show.
        text += "[" + names.back() + "]\nalias = CLS_Boomerang\nModel = rang\nammoCount = 4\n";
        RadizuStoneCollection* c = &st->collections[i];
        c->SetDefaults(st);
        // Taken from the same string that heads the ini section and goes into rangNames; all three
        // have to agree for a kind to be matched to its stones.
        c->nameCrc = RadizuStoneManager::NameCrc(names.back().c_str());
        st->abilities[i].SetDefaults();
        // Gives 0xA, 0x12, 0x22, 0x42 and 0x82 for kinds 0 to 4; kinds 5 to 7 repeat the first
        // three.
        st->abilities[i].flags = (0x8 << (i % 5)) | 2;
        // The basic ability has to be in place before CalculateCurrentAbilities works out the
        // collection's abilities.
        c->pBasicAbility = &st->abilities[i];
        c->CalculateCurrentAbilities();
    }
    // A second loop on purpose: names may reallocate while it grows, which would leave earlier
    // c_str pointers dangling. Do not add to names after this.
    for (const std::string& n : names) {
        namePtrs.push_back(n.c_str());
    }
    kinds.image = CompileIniText(text);
    kinds.ini.InitFromImage("kinds", kinds.image.data(), (int)kinds.image.size(), 0, nullptr);
    QESceneManagerInit init = {};
    init.pDescriptorIni = &kinds.ini;
    init.pCreationTable = table;
    scene.Init(&init);
    model = Model::Create("hero", "hero");
    script.Init("rangs", model);
    owner.chunkIndex = -1;
    BoomerangManagerInit m;
    m.rangNames = namePtrs.data();
    m.numTypes = kKinds;
    m.pAnimScript = &script;
    m.waistNode = 0;
    m.bicepNode[0] = 1;
    m.bicepNode[1] = 2;
    // There is no clip for throwing with both hands, so that case shares the left one. Index 0 is
    // the left hand and 1 the right.
    m.anims.pBothThrowAnim = m.anims.pThrowAnim[0] = script.GetAnim("leftThrow");
    m.anims.pThrowAnim[1] = script.GetAnim("rightThrow");
    m.anims.pCatchAnim[0] = script.GetAnim("leftCatch");
    m.anims.pCatchAnim[1] = script.GetAnim("rightCatch");
    m.pOwner = &owner;
    manager.Init(&m);
    left.SetIdentity();
    right.SetIdentity();
    *right.Translation3() = QEVector(40.0f, 100.0f, 0.0f);
    // The last element of an affine matrix must be 1; it is written after the translation so that
    // it holds whatever that assignment leaves there.
    right.m[15] = 1.0f;
    // This step stays in force after the world is gone, so code that needs another one sets its
    // own, as the rope benchmark does.
    gUpdateTimeDelta = 1.0f / 30.0f;
    return model != nullptr;
}

void World::Frame() {
    QEVector4 colour = {1.0f, 1.0f, 1.0f, 1.0f};
    manager.Update(&left, &right, &colour, false, true);
    manager.UpdateAnimation(model);
}

// Tears down users before what they use: the manager, then the script ahead of the model it was
// initialised with, then the props ahead of their descriptors.
World::~World() {
    manager.Deinit();
    script.Deinit();
    if (model) {
        model->Destroy();
    }
    for (QEProp* p : scene.props) {
        p->Deinit();
        delete p;
    }
    for (QEPropDescriptor* d : scene.descriptors) {
        d->Deinit();
        delete d;
    }
    scene.Deinit();
    GetRadizuStoneManager()->Deinit();
}

void BM_BoomerangManagerFrame(benchmark::State& state) {
    World w;
    if (!w.Start()) {
        state.SkipWithError("no world");
        return;
    }
    // Incremented before the test, so the first throw comes on frame 64 and not on the first one.
    int frame = 0;
    for (auto _ : state) {
        // Now and then a throw, so that the hand clips play.
        if ((++frame & 63) == 0) {
            w.manager.Fire(QEVector(0.0f, 0.0f, -1.0f), nullptr);
        }
        w.Frame();
        benchmark::ClobberMemory();
    }
    // An inverted rate is time divided by value: 1000 iterations in 0.005 s give 0.005 / 0.001 = 5
    // us.
    state.counters["us_per_frame"] = benchmark::Counter((double)state.iterations() * 1e-6,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["boomerangs"] = (double)w.scene.props.size();
    // Reads 1 only if the first boomerang got its model; at 0 the timing covers boomerangs without
    // one.
    state.counters["with_model"] = w.scene.props.empty() || !w.scene.props[0]->pModel ? 0.0 : 1.0;
}
BENCHMARK(BM_BoomerangManagerFrame);

void BM_BoomerangSoundIndex(benchmark::State& state) {
    BoomerangSounds sounds;
    sounds.numRecords = 40;
    sounds.pRecords = new BoomerangSoundRecord[40]();
    for (int i = 0; i < 40; i++) {
        sounds.pRecords[i].type = i % 5;
        // The first five records, one for each type, carry no ability. Of the others, 17 and 34
        // get 0x8 and 18 and 35 get 0x10, the bits that tell the two collections below apart.
        sounds.pRecords[i].ability = i < 5 ? 0 : 0x8 << (i % 17);
        sounds.pRecords[i].priority = i % 7;
        sounds.pRecords[i].soundName[0] = i + 1;
    }
    RadizuStoneAbility a[2];
    RadizuStoneCollection c[2];
    for (int i = 0; i < 2; i++) {
        a[i].SetDefaults();
        a[i].flags = (i ? 0x10 : 0x8) | 2;
        c[i].SetDefaults(nullptr);
        c[i].pBasicAbility = &a[i];
        c[i].CalculateCurrentAbilities();
    }
    const bool bMiss = state.range(0) != 0;
    int n = 0, sum = 0;
    for (auto _ : state) {
        // n advances only in the miss case, picking collections 0, 1, 0, 1; the running sum keeps
        // the call from being optimised away.
        sum += sounds.GetSoundIndex(RANGSOUND_HIT, &c[bMiss ? (n++ & 1) : 0], false);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["us_per_call"] = benchmark::Counter((double)state.iterations() * 1e-6,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    sounds.Deinit();
}
BENCHMARK(BM_BoomerangSoundIndex)->Arg(0)->Arg(1);

void BM_BoomerangFrameAllocations(benchmark::State& state) {
    World w;
    if (!w.Start()) {
        state.SkipWithError("no world");
        return;
    }
    const int kFrames = 600;
    double bytes = 0.0;
    for (auto _ : state) {
        int before = 0, after = 0, temp = 0, free = 0;
        gMainHeap.GetMemoryStatistics(&before, &temp, &free);
        for (int f = 0; f < kFrames; f++) {
            // Throws on frames 0, 32 and so on up to 576, 19 times in a run, so that allocations
            // made by throwing would count too.
            if ((f & 31) == 0) {
                w.manager.Fire(QEVector(0.0f, 0.0f, -1.0f), nullptr);
            }
            w.Frame();
        }
        gMainHeap.GetMemoryStatistics(&after, &temp, &free);
        // A difference of two readings: memory taken and given back within the 600 frames cancels
        // out.
        bytes += (double)(after - before) / (double)kFrames;
    }
    state.counters["bytes_per_frame"] = bytes / (double)state.iterations();
}
BENCHMARK(BM_BoomerangFrameAllocations)->Iterations(3);

// Lets a test fixture be used outside a test: the empty TestBody makes the class concrete, and the
// using lines make the inherited steps callable from the benchmark.
class RangLevel : public DemoLevelRun {
public:
    void TestBody() override {}
    using DemoLevelRun::Begin;
    using DemoLevelRun::End;
    using DemoLevelRun::Frame;
    using DemoLevelRun::RunUntilReady;
};

void BM_BoomerangFlightOverDemo(benchmark::State& state) {
    RangLevel level;
    level.Begin();
    Zu* zu = nullptr;
    if (level.RunUntilReady()) {
        for (int i = 0; i < 90; i++) {
            level.Frame();
        }
        zu = (Zu*)Hero_Find(gb.pHero);
    }
    // The loop below dereferences the weapons of kinds 0 to 3 without a check, so it relies on
    // this test.
    if (!zu || zu->rangManager.GetTotalRangs() < 4) {
        state.SkipWithError("the demo level, its hero or its four kinds did not load");
        level.End();
        return;
    }
    Boomerang* rangs[8] = {};
    for (int k = 0; k < 4; k++) {
        for (int side = 0; side < 2; side++) {
            // Takes the first boomerang of each weapon; kind 3 on side 1 lands in slot 7.
            rangs[k * 2 + side] = zu->rangManager.GetWeapon(side, k)->GetRang(0);
        }
    }
    // North over the open meadow (east of the start a wall stops them at
    // once).
    QEVector3 ahead = QEVector(0.0f, 0.0f, -1.0f);
    // The hands of kinds not held are not updated, so a boomerang whose
    // catch begins is reset here and thrown again.
    auto flyAll = [&] {
        for (Boomerang* b : rangs) {
            if (b && b->GetBoolFlag(Boomerang::FLAG_CATCH_STARTED)) {
                b->Deactivate();
            }
            // Also true on the first frame, before anything is thrown. With the reset above it, a
            // caught boomerang is thrown and updated again in the same frame.
            if (b && b->GetState() != Boomerang::STATE_FIRED) {
                // A fresh copy for each throw, so nothing done through the pointer can alter the
                // direction the others share.
                QEVector3 d = ahead;
                b->Fire(&d, nullptr);
            }
            if (b) {
                b->Update();
            }
        }
    };
    const int kFrames = 300;
    double us = 0.0, queries = 0.0, bytes = 0.0;
    for (auto _ : state) {
        int before = 0, after = 0, temp = 0, free = 0;
        gMainHeap.GetMemoryStatistics(&before, &temp, &free);
        const u64 q0 = BenchCollision_Queries();
        // The clock starts after the heap and query readings and stops before the next ones, which
        // keeps their cost out of the time.
        const double t0 = Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID);
        for (int f = 0; f < kFrames; f++) {
            // The level's own Frame is not run here, so game time has to be advanced by hand.
            gb.gameTime += gUpdateTimeDelta;
            flyAll();
        }
        const double t1 = Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID);
        queries += (double)(BenchCollision_Queries() - q0);
        gMainHeap.GetMemoryStatistics(&after, &temp, &free);
        bytes += (double)(after - before);
        us += (t1 - t0) * 1000.0;
    }
    const double n = (double)state.iterations();
    state.counters["us_per_frame"] = us / n / kFrames;
    // Divided by the eight boomerangs as well: 7200 queries over 3 iterations of 300 frames come
    // to 1.
    state.counters["queries_per_rang_frame"] = queries / n / kFrames / 8.0;
    state.counters["bytes_per_frame"] = bytes / n / kFrames;
    for (Boomerang* b : rangs) {
        if (b) {
            b->Deactivate();
        }
    }
    level.End();
}
BENCHMARK(BM_BoomerangFlightOverDemo)->Iterations(3);

} // namespace

static void BM_BoomerangRopeUpdate(benchmark::State& state) {
    const float saved = gUpdateTimeDelta;
    // The argument is in microseconds. 16667 is just over 1/60 s, so a whole step fits; 80000 is
    // 4.8 steps, of which 0.8 is left over.
    gUpdateTimeDelta = (float)state.range(0) / 1e6f;
    // Hand and hook start exactly 500 apart (300 and 400 along the axes), the length given to the
    // rope.
    QEVector3 hand = QEVector(0.0f, 0.0f, 0.0f), hook = QEVector(300.0f, 400.0f, 0.0f);
    Matrix m;
    m.SetIdentity();
    BoomerangRope rope;
    // The rope gets the addresses of hand, hook and matrix, so these locals must outlive it; the
    // lambda moves the hand just by writing to the variable.
    rope.Init(&hand, &hook, &m, 500.0f, 14, nullptr, 3.0f, 4, 3, 1.0f / 60.0f, 1980.0f);
    rope.Reset();
    float swing = 0.0f;
    auto frame = [&]() {
        // The hand swings under the hook.
        swing += 0.05f;
        // The hand's x runs between 100 and 500, which keeps it 400 to about 447 from the hook,
        // always less than the rope's length.
        hand = QEVector(300.0f + 200.0f * std::sin(swing), 0.0f, 0.0f);
        rope.Update(true);
    };
    for (auto _ : state) {
        frame();
    }
    state.counters["us_per_update"] = benchmark::Counter((double)state.iterations() * 1e-6,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Runs after the timed loop with the same lambda, so the swing carries on from where it
    // stopped and the counting adds nothing to the time.
    Bench_CountFrameBytes(state, 600, frame);
    // Keeps the simulated result in use, and has to read the point before Deinit.
    benchmark::DoNotOptimize(rope.GetPoint(7)->pos);
    rope.Deinit();
    gUpdateTimeDelta = saved;
}
BENCHMARK(BM_BoomerangRopeUpdate)->Arg(16667)->Arg(80000);
