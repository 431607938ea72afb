// The hero base's per-frame costs, on a grid terrain of the benchmark's
// own disc:
// - BM_HeroNearbyPropsAndCollect/N: storing the props near the hero
//   (Tools_SendMessageHelper::StoreClosestProps over 1500 units, types
//   0x22e) and the hero's frame that sends its collect request through
//   that store, with N props spread over 4000 x 4000 units, half in the
//   enemy list and half in the prop list (a quarter of all collectables
//   that answer the request); us_per_call and stored_per_call.
// - BM_HeroLookTargetRay/hidden: the look target's line-of-sight ray from
//   the hero's eyes to a target 600 units ahead, above the terrain (0) or
//   in it (1, the ray hits the ground); us_per_call and the share seen.
// - BM_HeroFrameAllocations: 600 frames of both after the hero is loaded;
//   bytes_per_frame taken from the main heap (0: nothing is allocated).
// - BM_ZuBodyPhysics/0,1,2: the player hero's body alone (UpdateMovement,
//   CheckForEdge, ColorZuFromGround and the push-out) standing on flat
//   ground (0), walking at a cliff's edge (1) and pressed into a corner
//   (2) of a course of the benchmark's own; us_per_frame, the collision
//   queries per frame (budget 14 on the ground) and the bytes taken from
//   the main heap per frame (0).
// - BM_ZuSwing/16667,66700: the player hero swinging on a 400 rope from a
//   hook over that course (the swing's update, the movement step and its
//   transition's rope check) at a held 1/60 s and 0.0667 s frame:
//   us_per_frame, the force's sub-steps per frame (1 and 4), the longest
//   rope the hero hung on (it stays near 400), bytes per frame (0).
// - BM_ZuMessageMix: 1000 messages to the standing hero in the mix a
//   level sends (target and look requests, hurts while invincible,
//   collects, pause, shadows, alpha, camera locks, the map's direction,
//   close-combat questions, the cutscene resolve): us_per_message.
// - BM_ZuRespawnEntry: the death state's Respawn entry with 100 ice
//   crystals in the level's list, each destroyed: us_per_entry and
//   destroyed_per_entry (100).
// - BM_ZuUpdateAndDraw/0,1,2: the player hero on the demo level (loaded
//   as the game loads it) idling at its start (0), running south along the
//   course's cliff edge (1) and sliding down its ice ramp (2): the median
//   over 600 frames of one Zu::Update (update_us) and of one Zu::Draw with
//   the pipeline dropping what it is handed (draw_us), the collision
//   queries of an update (queries_per_update) and its work from the
//   collision counters (manager items tested, model triangle tests), the
//   main heap's bytes taken over the 600 frames (bytes_after_load; 0:
//   nothing is allocated), and the hero's state before and after the
//   frames (state, state_after: Move 0, Idle 1, Slide 6).
// - BM_ZuCloseCombat: the player hero on the demo level in close combat
//   against a demo enemy 110 ahead, through a scripted combo repeated
//   every 200 frames (right slash, left slash, uppercut, a jump into the
//   latch when the uppercut connected, the combat bite; the enemy's
//   announcements raise the block): the median us of one Zu::Update
//   (update_us), the collision queries of an update on the frames a strike
//   fires and on the others (queries_strike_frame, queries_other_frame:
//   the strikes' spheres are the difference, at most two), the main heap's
//   bytes taken over the frames (bytes_after_load; 0), and the moves seen
//   (latches: the enemy's lethal bites / 2, slashes it took).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "DemoCloseCombat.h"
#include "DemoLevelRun.h"
#include "bench/BenchClock.h"
#include "bench/BenchDisc.h"
#include "bench/BenchTerrain.h"
#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/collision/QECollisionModel.h"
#include "engine/core/DiscFixture.h"
#include "engine/core/QEHeap.h"
#include "engine/core/System_GC.h"
#include "framework/input/PXInput.h"
#include "game/actors/ToolsShape.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/camera/PXCamera.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/AutoTarget.h"
#include "game/hero/HeroFixture.h"
#include "game/hero/Zu.h"
#include "game/hero/ZuCollisionObject.h"
#include "game/hero/states/ZuDeathState.h"
#include "game/hero/states/ZuRuzezidirState.h"
#include "game/hero/boomerang/Boomerang.h"
#include "game/flow/messages/HeroMessages.h"
#include "framework/PXCutsceneMessages.h"
#include "game/actors/HurtMessage.h"
#include "bench/game/BenchCollisionQueries.h"
#include "bench/game/BenchZu.h"
#include "platform/gx.h"
#include "platform/gxinspect.h"

namespace {

constexpr int GRID = 40;
const float kCell = 100.0f;
const int kDescriptorsPerList = 10;

// A prop that counts the collect requests it gets.
class CountingProp : public QEProp {
public:
    void Message(QEMessage* m) override { received += m->id == MSG_COLLECT_REQUEST ? 1 : 0; }
    int received = 0;
};

struct World {
    BenchScene scene;
    QECollisionManager manager;
    HeroDescriptor type{}; // value-initialised (no name), as the creation table makes it
    StandingHero hero;
    std::vector<std::unique_ptr<QEPropDescriptor>> descriptors;
    std::vector<std::unique_ptr<CountingProp>> props;
    std::vector<std::unique_ptr<Matrix>> matrices;
    BaseHeroInterface* savedHero = nullptr;

    bool Start(int propCount);
    ~World();
};

bool World::Start(int propCount) {
    std::vector<SoupTri> tris;
    BenchTerrain_AddGrid(&tris, GRID, kCell);
    const bool bDisc = scene.Start({MakeFile("benchhero_all.cgr", CgrBytes(tris, 200.0f))});
    scene.StartCollision();
    const bool bGround = scene.AddManager(&manager, "benchhero");
    savedHero = gb.pHeroInterface;
    gb.pHeroInterface = nullptr;
    gb.enemyList.Init("EnemyList", 50);
    gb.propList.Init("PropList", 100);
    u32 seed = 7;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return (float)(seed >> 8) / (float)(1u << 24);
    };
    const int perDescriptor = propCount / (2 * kDescriptorsPerList);
    for (int d = 0; d < 2 * kDescriptorsPerList; d++) {
        const bool bEnemy = d < kDescriptorsPerList;
        descriptors.push_back(std::make_unique<QEPropDescriptor>());
        QEPropDescriptor* desc = descriptors.back().get();
        desc->Init();
        desc->searchMask = bEnemy ? (u32)PROP_Enemy : (u32)PROP_Prop | ((d & 1) ? (u32)PROP_CollectRequestMsg : 0u);
        QEProp** link = &desc->pFirstInstance;
        for (int i = 0; i < perDescriptor; i++) {
            props.push_back(std::make_unique<CountingProp>());
            matrices.push_back(std::make_unique<Matrix>());
            CountingProp* p = props.back().get();
            p->pDescriptor = desc;
            p->Init();
            p->chunkIndex = -1;
            matrices.back()->SetIdentity();
            const float x = (next() - 0.5f) * 4000.0f, z = (next() - 0.5f) * 4000.0f;
            matrices.back()->SetTranslation(QEVector(x, BenchTerrain_Height(x, z), z));
            p->pLocalToWorld = matrices.back().get();
            *link = p;
            link = &p->pNextInstance;
        }
        (bEnemy ? gb.enemyList : gb.propList).Add(desc);
    }
    type.Init();
    type.LoadDone();
    hero.pDescriptor = &type;
    hero.Init();
    hero.CreateGeometry();
    hero.LoadDone();
    hero.SetPos(QEVector(0.0f, BenchTerrain_Height(0.0f, 0.0f), 0.0f));
    hero.Reset();
    return bDisc && bGround;
}

World::~World() {
    if (hero.pDescriptor) {
        hero.Deinit();
    }
    type.Deinit();
    gb.enemyList.Deinit();
    gb.propList.Deinit();
    gb.pHeroInterface = savedHero;
}

void Frame(World& w) {
    w.hero.GetSendMessageHelper()->StoreClosestProps(w.hero.GetPos(), 1500.0f, 0x22e);
    w.hero.Update();
}

void BM_HeroNearbyPropsAndCollect(benchmark::State& state) {
    World w;
    if (!w.Start((int)state.range(0))) {
        state.SkipWithError("no world");
        return;
    }
    gUpdateTimeDelta = 1.0f / 60.0f;
    double stored = 0.0;
    for (auto _ : state) {
        Frame(w);
        stored += w.hero.GetSendMessageHelper()->GetCount();
        benchmark::ClobberMemory();
    }
    int received = 0;
    for (auto& p : w.props) {
        received += p->received;
    }
    state.counters["us_per_call"] = benchmark::Counter((double)state.iterations() * 1e-6,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["stored_per_call"] = stored / (double)state.iterations();
    state.counters["collectables_asked_per_call"] = (double)received / (double)state.iterations();
}
BENCHMARK(BM_HeroNearbyPropsAndCollect)->Arg(100)->Arg(500)->Arg(1000);

void BM_HeroLookTargetRay(benchmark::State& state) {
    World w;
    if (!w.Start(0)) {
        state.SkipWithError("no world");
        return;
    }
    CountingProp target;
    Matrix at;
    at.SetIdentity();
    const float above = state.range(0) ? -50.0f : 60.0f;
    at.SetTranslation(QEVector(0.0f, BenchTerrain_Height(0.0f, -600.0f) + above, -600.0f));
    target.pDescriptor = nullptr;
    target.pLocalToWorld = &at;
    AutoTarget* autoTarget = w.hero.GetAutoTarget();
    autoTarget->refPos = w.hero.GetPos() + QEVector(0.0f, 40.0f, 0.0f);
    int found = 0;
    for (auto _ : state) {
        autoTarget->pCurrentTarget = &target;
        autoTarget->currentTargetPos = target.GetPos();
        QEVector3 look;
        found += w.hero.FindLookTarget(&look) != nullptr ? 1 : 0;
        benchmark::ClobberMemory();
    }
    state.counters["us_per_call"] = benchmark::Counter((double)state.iterations() * 1e-6,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["seen"] = (double)found / (double)state.iterations();
}
BENCHMARK(BM_HeroLookTargetRay)->Arg(0)->Arg(1);

void BM_HeroFrameAllocations(benchmark::State& state) {
    World w;
    if (!w.Start(500)) {
        state.SkipWithError("no world");
        return;
    }
    const int kFrames = 600;
    double bytes = 0.0;
    for (auto _ : state) {
        int before = 0, after = 0, temp = 0, free = 0;
        gMainHeap.GetMemoryStatistics(&before, &temp, &free);
        for (int f = 0; f < kFrames; f++) {
            Frame(w);
            QEVector3 look;
            w.hero.FindLookTarget(&look);
        }
        gMainHeap.GetMemoryStatistics(&after, &temp, &free);
        bytes += (double)(after - before) / (double)kFrames;
    }
    state.counters["bytes_per_frame"] = bytes / (double)state.iterations();
}
BENCHMARK(BM_HeroFrameAllocations)->Iterations(3);

// The body's course: a floor at y 0 (x -1000..0, z -1000..1000, a plain
// surface) ending at x 0 in a drop to a floor 500 below, and two walls
// meeting in its south-western corner.
struct BodyWorld {
    BenchScene scene;
    QECollisionManager manager;
    ZuDescriptor type{};
    Zu zu;
    BaseHeroInterface* savedHero = nullptr;

    bool Start();
    ~BodyWorld();
};

bool BodyWorld::Start() {
    std::vector<SoupTri> tris;
    const QEVector3 up = QEVector(0.0f, 1.0f, 0.0f);
    BenchTerrain_AddQuad(&tris, QEVector(-1000, 0, -1000), QEVector(0, 0, -1000), QEVector(0, 0, 1010),
                         QEVector(-1000, 0, 1010), up);
    BenchTerrain_AddQuad(&tris, QEVector(0, -500, -1000), QEVector(1000, -500, -1000), QEVector(1000, -500, 1010),
                         QEVector(0, -500, 1010), up);
    BenchTerrain_AddQuad(&tris, QEVector(-1000, 0, -1000), QEVector(-1000, 300, -1000), QEVector(-1000, 300, 1010),
                         QEVector(-1000, 0, 1010), QEVector(1.0f, 0.0f, 0.0f));
    BenchTerrain_AddQuad(&tris, QEVector(-1000, 0, -1000), QEVector(-1000, 300, -1000), QEVector(0, 300, -1000),
                         QEVector(0, 0, -1000), QEVector(0.0f, 0.0f, 1.0f));
    for (SoupTri& t : tris) {
        t.material = 3; // 0x8: nothing the hero tests
    }
    const bool bDisc = scene.Start({MakeFile("benchbody_all.cgr", CgrBytes(tris, 200.0f))});
    scene.StartCollision();
    const bool bGround = scene.AddManager(&manager, "benchbody");
    savedHero = gb.pHeroInterface;
    const bool bHero = BenchZu_Start(&type, &zu);
    return bDisc && bGround && bHero;
}

BodyWorld::~BodyWorld() {
    if (zu.pDescriptor) {
        zu.Deinit();
    }
    type.Deinit();
    gb.pHeroInterface = savedHero;
}

void BM_ZuBodyPhysics(benchmark::State& state) {
    BodyWorld w;
    if (!w.Start()) {
        state.SkipWithError("no world");
        return;
    }
    gUpdateTimeDelta = 1.0f / 60.0f;
    struct Spot {
        QEVector3 at;
        QEVector3 velocity; // asked for each frame
        u32 abilities;      // on top of the reset word
    } spots[3] = {{QEVector(-500.0f, 0.0f, 37.0f), QEVector(0.0f, 0.0f, 0.0f), 0},
                  {QEVector(-12.0f, 0.0f, 37.0f), QEVector(300.0f, 0.0f, 0.0f), ZU_ABILITY_CLIP_AT_DROP},
                  {QEVector(-962.0f, 0.0f, -962.0f), QEVector(-200.0f, 0.0f, -200.0f), 0}};
    const Spot& spot = spots[state.range(0)];
    Zu& zu = w.zu;
    zu.abilities |= spot.abilities;
    zu.pLocalToWorld->SetRotationYaw(1.5707964f);
    zu.pCollisionObject->Teleport(spot.at, true, 30);
    zu.SetPos(zu.pCollisionObject->GetPos());
    const int kFrames = 600;
    double queries = 0.0, bytes = 0.0, frames = 0.0;
    for (auto _ : state) {
        int before = 0, after = 0, temp = 0, free = 0;
        gMainHeap.GetMemoryStatistics(&before, &temp, &free);
        const u64 q0 = BenchCollision_Queries();
        for (int f = 0; f < kFrames; f++) {
            // Back to the spot each frame, so that every frame measures it.
            zu.pCollisionObject->UncheckedTeleport(QEVector(spot.at.x, zu.GetPos().y, spot.at.z));
            zu.SetDesiredVelocityHoriz(spot.velocity, 540000.0f);
            zu.UpdateMovement();
            zu.CheckForEdge();
            zu.ColorZuFromGround(0.1f);
            zu.CollisionPushOut();
            benchmark::ClobberMemory();
        }
        queries += (double)(BenchCollision_Queries() - q0);
        gMainHeap.GetMemoryStatistics(&after, &temp, &free);
        bytes += (double)(after - before);
        frames += kFrames;
    }
    state.counters["us_per_frame"] = benchmark::Counter(frames * 1e-6, benchmark::Counter::kIsRate |
                                                                           benchmark::Counter::kInvert);
    state.counters["queries_per_frame"] = queries / frames;
    state.counters["bytes_per_frame"] = bytes / frames;
    state.counters["near_edge"] = zu.bNearEdge;
}
BENCHMARK(BM_ZuBodyPhysics)->Arg(0)->Arg(1)->Arg(2);

void BM_ZuSwing(benchmark::State& state) {
    BodyWorld w;
    if (!w.Start()) {
        state.SkipWithError("no world");
        return;
    }
    const float savedDelta = gUpdateTimeDelta;
    gUpdateTimeDelta = (float)state.range(0) * 1e-6f;
    Matrix hookMatrix;
    hookMatrix.SetIdentity();
    const QEVector3 hookPos = QEVector(-500.0f, 1000.0f, 37.0f);
    hookMatrix.SetTranslation(hookPos);
    QEProp hook{};
    hook.pLocalToWorld = &hookMatrix;
    hook.chunkIndex = -1;
    Boomerang rang;
    rang.pDescriptor = nullptr;
    rang.pHook.Set(&hook);
    rang.lashStage = 1;
    Zu& zu = w.zu;
    zu.abilities &= ~(u32)ZU_ABILITY_GROUND_GLUE;
    // Out to one side at 45 degrees on its rope.
    const QEVector3 start = hookPos + QEVector(282.8f, -282.8f - zu.GetCollideRadius(), 0.0f);
    zu.pCollisionObject->UncheckedTeleport(start);
    zu.SetPos(start);
    ZuRuzezidirState swing;
    swing.Init(&zu);
    ToRuzezidirMessage to(&rang);
    swing.Enter(&to);
    swing.Message(&to);
    const int kFrames = 600;
    double steps = 0.0, bytes = 0.0, frames = 0.0;
    float longest = 0.0f;
    for (auto _ : state) {
        int before = 0, after = 0, temp = 0, free = 0;
        gMainHeap.GetMemoryStatistics(&before, &temp, &free);
        for (int f = 0; f < kFrames; f++) {
            gb.gameTime += gUpdateTimeDelta;
            swing.Update();
            zu.UpdateMovement();
            swing.Transition();
            steps += swing.lastSwingSteps;
            longest = std::max(longest, (hookPos - zu.GetCollideCentre()).Magnitude());
            benchmark::ClobberMemory();
        }
        gMainHeap.GetMemoryStatistics(&after, &temp, &free);
        bytes += (double)(after - before);
        frames += kFrames;
    }
    swing.Exit();
    gUpdateTimeDelta = savedDelta;
    state.counters["us_per_frame"] = benchmark::Counter(frames * 1e-6, benchmark::Counter::kIsRate |
                                                                           benchmark::Counter::kInvert);
    state.counters["substeps_per_frame"] = steps / frames;
    state.counters["longest_rope"] = longest;
    state.counters["bytes_per_frame"] = bytes / frames;
}
BENCHMARK(BM_ZuSwing)->Arg(16667)->Arg(66700);

// One level's worth of messages to the hero, in the proportions a level
// sends them: target and look requests from auto-targets and boomerangs,
// hurts while invincible (ignored), collects that ask no claim, the
// pause, shadows, alpha, close-combat questions, camera locks, the map's
// direction, invincibility and the cutscene resolve.
void BM_ZuMessageMix(benchmark::State& state) {
    BodyWorld w;
    if (!w.Start()) {
        state.SkipWithError("no world");
        return;
    }
    Zu& zu = w.zu;
    zu.invincibleUntil.endTime = 1e30f; // hurts answered, never dealt
    const int kMessages = 1000;
    double sent = 0.0;
    for (auto _ : state) {
        for (int i = 0; i < kMessages; i++) {
            switch (i % 16) {
            case 0:
            case 1:
            case 2: {
                TargetRequestMsg ask;
                ask.Init(MSG_TARGET_REQUEST_RANG);
                zu.Message(&ask);
                break;
            }
            case 3: {
                LookRequestMsg look;
                zu.Message(&look);
                break;
            }
            case 4:
            case 5: {
                HurtMessage hurt;
                hurt.Init(2, nullptr, QEVector(0.0f, 0.0f, 300.0f), false, HurtMessage::RUMBLE_NONE, 1.0f, false,
                          true);
                zu.Message(&hurt);
                break;
            }
            case 6: {
                CollectMeMsg collect;
                zu.Message(&collect);
                break;
            }
            case 7: {
                CanEnterCloseCombatMessage ask = {{MSG_CAN_ENTER_CLOSE_COMBAT}, 0};
                zu.Message(&ask.base);
                break;
            }
            case 8: {
                GetMapDirMsg dir;
                zu.Message(&dir);
                break;
            }
            case 9: {
                SetAlphaMessage fade;
                fade.Init(1.0f);
                zu.Message(&fade);
                break;
            }
            case 10:
                zu.SimpleMessage(164);
                break;
            case 11:
                zu.SimpleMessage(MSG_HERO_CAMERA_LOCK);
                zu.SimpleMessage(MSG_HERO_CAMERA_UNLOCK);
                break;
            case 12:
                zu.SimpleMessage(MSG_GAME_PAUSED);
                break;
            case 13:
                zu.SimpleMessage(398);
                break;
            case 14: {
                PXT_Message_PropResolve resolve;
                resolve.Init();
                zu.Message(&resolve);
                break;
            }
            default:
                zu.SimpleMessage(71);
                break;
            }
        }
        sent += kMessages;
        benchmark::ClobberMemory();
    }
    state.counters["us_per_message"] =
        benchmark::Counter(sent * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["state"] = zu.GetState();
}
BENCHMARK(BM_ZuMessageMix);

// The death state's Respawn entry with 100 ice crystals in the level's
// list: each is destroyed (back to its pool); they are put back, untimed
// work of the loop, before the next entry.
void BM_ZuRespawnEntry(benchmark::State& state) {
    BodyWorld w;
    if (!w.Start()) {
        state.SkipWithError("no world");
        return;
    }
    const int kCrystals = 100;
    QEPropDescriptor crystalType;
    crystalType.name = nullptr;
    crystalType.Init();
    std::vector<std::unique_ptr<QEProp>> crystals;
    for (int i = 0; i < kCrystals; i++) {
        crystals.push_back(std::make_unique<QEProp>());
        crystals.back()->pDescriptor = &crystalType;
        crystals.back()->Init();
        crystals.back()->pNextInstance = crystalType.pFirstInstance;
        crystalType.pFirstInstance = crystals.back().get();
    }
    QEPropDescriptor* savedType = gb.pIceCrystalDesc;
    gb.pIceCrystalDesc = &crystalType;
    ZuDeathState* death = (ZuDeathState*)w.zu.stateMachine.GetStateObject(Zu::STATE_DEATH);
    double entries = 0.0, destroyed = 0.0, seconds = 0.0;
    for (auto _ : state) {
        for (auto& c : crystals) {
            c->Enable();
        }
        const double t0 = Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID);
        death->RespawnEnter();
        seconds += (Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID) - t0) * 1e-3;
        death->RespawnExit();
        for (auto& c : crystals) {
            destroyed += c->IsDisabled();
        }
        entries += 1.0;
    }
    gb.pIceCrystalDesc = savedType;
    crystalType.pFirstInstance = nullptr;
    crystalType.Deinit();
    state.counters["us_per_entry"] = entries > 0.0 ? seconds * 1e6 / entries : 0.0;
    state.counters["destroyed_per_entry"] = entries > 0.0 ? destroyed / entries : 0.0;
}
BENCHMARK(BM_ZuRespawnEntry);

class ZuLevel : public DemoLevelRun {
public:
    void TestBody() override {}
    using DemoLevelRun::Begin;
    using DemoLevelRun::End;
    using DemoLevelRun::Frame;
    using DemoLevelRun::RunUntilReady;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Where each frame of BM_ZuUpdateAndDraw/N starts, with the stick held:
// standing at the start (0), running south along the course's cliff edge
// (60 inside its east side at x 400; 1) and sliding down its ice ramp (2).
// The runner is held at the spot's x and z each frame; the slider is put
// back at the top of the ramp every 15 frames (before it reaches the
// bottom), so that it slides at speed. Then the air: falling from the
// tower's height over its soft pad (3, put back every 20 frames: the long
// fall with its ground probe), jumping from the apron with A held, so
// that the second press glides (4), and biting on the apron, a bite press
// every 30 frames (5: the dive prediction's rays on each press).
struct ZuBenchSpot {
    bool bMoved;
    QEVector3 at;
    float stickX, stickY;
    int replaceEvery; // 0: held each frame
    int pressEvery;   // the control pressed every so many frames (0: never), held between
    int control;
};
const ZuBenchSpot kZuBenchSpots[6] = {
    {false, {}, 0.0f, 0.0f, 0, 0, 0},
    {true, QEVector(340.0f, 300.0f, -1320.0f), 1.0f, 0.0f, 0, 0, 0},
    {true, QEVector(-420.0f, 300.0f, -1320.0f), 0.0f, 0.0f, 15, 0, 0},
    {true, QEVector(470.0f, 1100.0f, -1350.0f), 0.0f, 0.0f, 20, 0, 0},
    {true, QEVector(600.0f, -50.0f, -1500.0f), 0.0f, 0.0f, 60, 20, ZU_JUMP},
    {true, QEVector(600.0f, -50.0f, -1500.0f), 0.0f, 0.0f, 60, 30, ZU_BITE},
};

void BM_ZuUpdateAndDraw(benchmark::State& state) {
    const ZuBenchSpot& spot = kZuBenchSpots[state.range(0)];
    const PXControlInputs savedInputs = gb.inputs;
    PXInput pad;
    pad.Init(INPUT_PAD0);
    ZuLevel level;
    level.Begin();
    gb.inputs.pHeroInputs[0] = &pad;
    Zu* zu = nullptr;
    if (level.RunUntilReady()) {
        for (int i = 0; i < 90; i++) {
            level.Frame();
        }
        zu = (Zu*)Hero_Find(gb.pHero);
    }
    if (!zu) {
        state.SkipWithError("the demo level or its hero did not load");
        level.End();
        gb.inputs = savedInputs;
        return;
    }
    // The camera keeps looking east, so that stick right runs south.
    if (zu->GetCamera()) {
        zu->GetCamera()->SimpleMessage(MSG_GC2_HOLD_CURRENT_DIRECTION_ON);
    }
    auto place = [&] {
        if (spot.bMoved) {
            zu->pCollisionObject->Teleport(spot.at, true, 30);
            zu->SetPos(zu->pCollisionObject->GetPos());
        }
    };
    place();
    pad.leftStickX = spot.stickX;
    pad.leftStickY = spot.stickY;
    pad.leftStickMagnitude = std::sqrt(spot.stickX * spot.stickX + spot.stickY * spot.stickY);
    for (int i = 0; i < 10; i++) {
        level.Frame();
    }
    const int startState = zu->GetState();
    const int kFrames = 600;
    std::vector<double> update, draw;
    double items = 0.0, tris = 0.0, bytes = 0.0, queries = 0.0;
    for (auto _ : state) {
        update.clear();
        draw.clear();
        int before = 0, after = 0, temp = 0, free = 0;
        gMainHeap.GetMemoryStatistics(&before, &temp, &free);
        QECollisionManager_ResetCounters();
        QECollisionModel_ResetCounters();
        const u64 q0 = BenchCollision_Queries();
        for (int f = 0; f < kFrames; f++) {
            gb.gameTime += gUpdateTimeDelta;
            if (spot.bMoved && spot.replaceEvery == 0) {
                // Back to the spot's x and z, so that every frame measures it.
                zu->pCollisionObject->UncheckedTeleport(QEVector(spot.at.x, zu->GetPos().y, spot.at.z));
            } else if (spot.bMoved && f % spot.replaceEvery == 0) {
                place();
            }
            if (spot.pressEvery) {
                pad.prevControls[spot.control] = f % spot.pressEvery == 0 ? 0.0f : 1.0f;
                pad.controls[spot.control] = 1.0f;
            }
            const double t0 = Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID);
            zu->Update();
            const double t1 = Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID);
            plat::GX_SetDiscardPrimitives(true);
            zu->Draw();
            GXDrawDone();
            plat::GX_SetDiscardPrimitives(false);
            const double t2 = Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID);
            update.push_back((t1 - t0) * 1000.0);
            draw.push_back((t2 - t1) * 1000.0);
        }
        gMainHeap.GetMemoryStatistics(&after, &temp, &free);
        bytes += (double)(after - before);
        queries += (double)(BenchCollision_Queries() - q0) / kFrames;
        items += (double)QECollisionManager_GetCounters().itemsTested / kFrames;
        tris += (double)QECollisionModel_GetCounters().triTests / kFrames;
    }
    const double n = (double)state.iterations();
    state.counters["update_us"] = Median(update);
    state.counters["draw_us"] = Median(draw);
    state.counters["queries_per_update"] = queries / n;
    state.counters["items_tested_per_update"] = items / n;
    state.counters["tri_tests_per_update"] = tris / n;
    state.counters["bytes_after_load"] = bytes / n;
    state.counters["state"] = startState;
    state.counters["state_after"] = zu->GetState();
    state.counters["y_after"] = zu->GetPos().y;
    level.End();
    gb.inputs = savedInputs;
}
BENCHMARK(BM_ZuUpdateAndDraw)->DenseRange(0, 5)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

// The combo's presses by frame of its 200-frame cycle (jump is held from
// its press until frame 150).
struct ZuComboPress {
    int frame;
    int control;
};
const ZuComboPress kZuCombo[] = {{0, ZU_THROW},  {14, ZU_THROW}, {28, ZU_THROW}, {40, ZU_JUMP},
                                 {48, ZU_BITE},  {160, ZU_BITE}};

void BM_ZuCloseCombat(benchmark::State& state) {
    const PXControlInputs savedInputs = gb.inputs;
    PXInput pad;
    pad.Init(INPUT_PAD0);
    ZuLevel level;
    level.Begin();
    gb.inputs.pHeroInputs[0] = &pad;
    Zu* zu = nullptr;
    DemoFoe foe;
    if (level.RunUntilReady()) {
        for (int i = 0; i < 90; i++) {
            level.Frame();
        }
        zu = (Zu*)Hero_Find(gb.pHero);
    }
    if (!zu || !foe.Stand(zu, 110.0f)) {
        state.SkipWithError("the demo level, its hero or the enemy's ground did not load");
        foe.Leave();
        level.End();
        gb.inputs = savedInputs;
        return;
    }
    for (int i = 0; i < 5; i++) {
        level.Frame();
    }
    const int kFrames = 600;
    std::vector<double> update;
    double strikeQueries = 0.0, otherQueries = 0.0, strikeFrames = 0.0, otherFrames = 0.0, bytes = 0.0;
    for (auto _ : state) {
        update.clear();
        int before = 0, after = 0, temp = 0, free = 0;
        gMainHeap.GetMemoryStatistics(&before, &temp, &free);
        for (int f = 0; f < kFrames; f++) {
            const int t = f % 200;
            for (int c = 0; c < PXINPUT_CONTROLS; c++) {
                pad.prevControls[c] = pad.controls[c];
                if (c != ZU_JUMP || t == 150) {
                    pad.controls[c] = 0.0f;
                }
            }
            for (const ZuComboPress& p : kZuCombo) {
                if (p.frame == t) {
                    pad.controls[p.control] = 1.0f;
                }
            }
            gb.gameTime += gUpdateTimeDelta;
            foe.enemy->Update();
            const u64 q0 = BenchCollision_Queries();
            const double t0 = Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID);
            zu->Update();
            const double t1 = Bench_CpuMs(CLOCK_THREAD_CPUTIME_ID);
            update.push_back((t1 - t0) * 1000.0);
            const double q = (double)(BenchCollision_Queries() - q0);
            QEAnimScript* script = zu->GetAnimScript(Zu::ANIM_SCRIPT_WHOLE_BODY);
            if (zu->GetState() == Zu::STATE_CLOSE_COMBAT && script && script->CheckEvent(32)) {
                strikeQueries += q;
                strikeFrames += 1.0;
            } else {
                otherQueries += q;
                otherFrames += 1.0;
            }
        }
        gMainHeap.GetMemoryStatistics(&after, &temp, &free);
        bytes += (double)(after - before);
    }
    state.counters["update_us"] = Median(update);
    state.counters["queries_strike_frame"] = strikeFrames > 0.0 ? strikeQueries / strikeFrames : 0.0;
    state.counters["queries_other_frame"] = otherFrames > 0.0 ? otherQueries / otherFrames : 0.0;
    state.counters["bytes_after_load"] = bytes / (double)state.iterations();
    state.counters["latches"] = foe.enemy->lethalBites / 2;
    state.counters["slashes"] = foe.enemy->meleeHits;
    foe.Leave();
    level.End();
    gb.inputs = savedInputs;
}
BENCHMARK(BM_ZuCloseCombat)->Iterations(2)->Unit(benchmark::kMillisecond);
