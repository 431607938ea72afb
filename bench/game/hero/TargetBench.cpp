// The hero's targeting and the steered boomerang, per frame:
// - BM_UpdateTargeting/N: AutoTarget::UpdateTargeting with N (10, 50,
//   200) enemies between 100 and 1400 ahead of the hero, each answering
//   the look, bite and boomerang requests (the requests keep the last ten
//   answers); us_per_frame, sight rays per frame (the bite's; at most 40,
//   ten per prop type), bytes allocated per frame (0).
// - BM_SteeredFlightFrame/N: one frame of a steered boomerang's flight (its
//   ground probe, steering, the hit ray and the camera's clearance test)
//   with N (0, 100, 500) "DestroyDoomerang" trigger props of the level
//   away from it, every one looked at; us_per_frame, bytes per frame (0).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchDisc.h"
#include "bench/game/BenchCollisionQueries.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/QEHeap.h"
#include "engine/core/scene/SceneFixture.h"
#include "engine/core/System_GC.h"
#include "game/actors/ToolsShape.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/messages/MessagePropList.h"
#include "game/flow/records/RadizuStone.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/AutoTarget.h"
#include "game/hero/boomerang/Boomerang.h"
#include "game/hero/boomerang/BoomerangManager.h"
#include "game/hero/boomerang/BoomerangWeapon.h"
#include "game/props/mission/TriggerProp.h"

namespace {

// An enemy that answers every targeting request at its position.
class Answerer : public QEProp {
public:
    void Message(QEMessage* m) override {
        const QEVector3 at = GetPos();
        if (TargetRequestMsg* r = msg_cast<TargetRequestMsg>(m)) {
            TargetRequestMsg::TargetNode node = {at, at, this, {0, 0, 1, 0}};
            r->answers.Add(node);
        } else if (LookRequestMsg* l = msg_cast<LookRequestMsg>(m)) {
            LookRequestMsg::LookNode node = {at, at, this};
            l->answers.Add(node);
        }
    }
    Matrix matrix;
};

struct Crowd {
    BenchScene disc;
    QEPropDescriptor type{}; // no name: Deinit frees only what the scene gave
    std::vector<std::unique_ptr<Answerer>> props;
    Tools_SendMessageHelper helper;
    AutoTarget target;

    bool Start(int n) {
        // An empty disc: the heap and the modules are what count.
        disc.Start({});
        gb.enemyList.Init("EnemyList", 50);
        type.Init();
        type.searchMask = PROP_Enemy;
        QEProp** link = &type.pFirstInstance;
        for (int i = 0; i < n; i++) {
            props.push_back(std::make_unique<Answerer>());
            Answerer* p = props.back().get();
            p->pDescriptor = &type;
            p->Init();
            p->groupMask = 1;
            p->matrix.SetIdentity();
            // A fan ahead (-Z), 100 to 1400 away.
            const float d = 100.0f + 1300.0f * (float)i / (float)(n > 1 ? n - 1 : 1);
            const float x = ((i % 7) - 3) * 0.1f * d;
            p->matrix.SetTranslation(QEVector(x, 0.0f, -d));
            p->pLocalToWorld = &p->matrix;
            *link = p;
            link = &p->pNextInstance;
        }
        gb.enemyList.Add(&type);
        AutoTargetInit init = {nullptr, 300.0f, 0.0f, 1000.0f, 0.7071f, 800.0f, 0.309f, 300.0f, 750.0f};
        target.Init(init);
        target.SetMessageHelper(&helper);
        target.refPos = QEVector(0.0f, 0.0f, 0.0f);
        target.facing = QEVector(0.0f, 0.0f, -1.0f);
        return true;
    }
    void Frame() {
        helper.StoreClosestProps(target.refPos, 1500.0f, 0x22e);
        target.UpdateTargeting(false);
    }
    ~Crowd() {
        type.pFirstInstance = nullptr;
        gb.enemyList.Deinit();
        for (auto& p : props) {
            p->Deinit();
        }
        type.Deinit();
    }
};

void BM_UpdateTargeting(benchmark::State& state) {
    Crowd c;
    c.Start((int)state.range(0));
    const u64 rays = BenchCollision_Queries();
    int before = 0, after = 0, temp = 0, free = 0;
    gMainHeap.GetMemoryStatistics(&before, &temp, &free);
    for (auto _ : state) {
        c.Frame();
        benchmark::DoNotOptimize(c.target.rangCandidates[0].pProp);
    }
    gMainHeap.GetMemoryStatistics(&after, &temp, &free);
    state.counters["us_per_frame"] = benchmark::Counter((double)state.iterations() * 1e-6,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["rays_per_frame"] = (double)(BenchCollision_Queries() - rays) / (double)state.iterations();
    state.counters["bytes_per_frame"] = (double)(after - before) / (double)state.iterations();
    state.counters["target_found"] = c.target.RangTargetExists() ? 1.0 : 0.0;
}
BENCHMARK(BM_UpdateTargeting)->Arg(10)->Arg(50)->Arg(200);

// One steerable kind in a hand of its own, thrown and kept steering.
struct Steered {
    BenchScene disc;
    TestScene scene;
    CompiledIni kinds;
    QEProp owner{};
    Matrix ownerMatrix;
    BoomerangManager manager;
    const char* names[1] = {"Rang_Control"};
    QEPropCreationTable table[2] = {{"CLS_Boomerang", Boomerang_CreateDescriptor, Boomerang_Create},
                                    {nullptr, nullptr, nullptr}};
    Boomerang* b = nullptr;

    bool Start() {
        disc.Start({});
        RadizuStoneManager* st = GetRadizuStoneManager();
        st->Deinit();
        st->collectionCount = st->abilityCount = 1;
        st->collections = QEHeap_NewZeroedArray<RadizuStoneCollection>(1);
        st->abilities = QEHeap_NewZeroedArray<RadizuStoneAbility>(1);
        RadizuStoneCollection* c = &st->collections[0];
        c->SetDefaults(st);
        c->nameCrc = RadizuStoneManager::NameCrc(names[0]);
        st->abilities[0].SetDefaults();
        st->abilities[0].flags = RANG_CONTROL | 1;
        c->pBasicAbility = &st->abilities[0];
        c->CalculateCurrentAbilities();
        kinds.image = CompileIniText("[Rang_Control]\nalias = CLS_Boomerang\nrange = 1000000\nspeed = 1\n"
                                     "deathTime = 1000000\n");
        kinds.ini.InitFromImage("kinds", kinds.image.data(), (int)kinds.image.size(), 0, nullptr);
        QESceneManagerInit init = {};
        init.pDescriptorIni = &kinds.ini;
        init.pCreationTable = table;
        scene.Init(&init);
        ownerMatrix.SetIdentity();
        owner.pLocalToWorld = &ownerMatrix;
        owner.chunkIndex = -1;
        BoomerangManagerInit m;
        m.rangNames = names;
        m.numTypes = 1;
        m.pOwner = &owner;
        m.pOwnerMatrix = &ownerMatrix;
        manager.Init(&m);
        gUpdateTimeDelta = 1.0f / 30.0f;
        BoomerangWeapon* w = manager.GetCurrentWeapon(RANG_SIDE_RIGHT);
        *w->handMatrix.Translation3() = QEVector(0.0f, 100.0f, 0.0f, 1.0f);
        b = w->GetLoaded(0);
        QEVector3 d = QEVector(0.0f, 0.0f, -1.0f);
        return b && b->Fire(&d, nullptr);
    }
    ~Steered() {
        manager.Deinit();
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
};

// Sphere triggers that forbid a steered flight, in a row far off its way.
struct ForbiddingTriggers {
    explicit ForbiddingTriggers(int n) {
        desc.Init();
        for (int i = 0; i < n; i++) {
            triggers.push_back(std::make_unique<TriggerSphereProp>());
            TriggerSphereProp* t = triggers.back().get();
            t->pDescriptor = &desc;
            t->Init();
            t->sphere.SetRadius(100.0f);
            t->sphere.SetPos(QEVector(-5000.0f + 20.0f * (float)i, 100.0f, 5000.0f));
            t->onEnter.word0 = 404; // "DestroyDoomerang", the single form
            t->onEnter.word1 = 1;
        }
    }
    ~ForbiddingTriggers() {
        for (auto& t : triggers) {
            t->Deinit();
        }
    }
    TriggerPropDescriptor desc;
    std::vector<std::unique_ptr<TriggerSphereProp>> triggers;
};

void BM_SteeredFlightFrame(benchmark::State& state) {
    Steered s;
    if (!s.Start()) {
        state.SkipWithError("no steered boomerang");
        return;
    }
    ForbiddingTriggers triggers((int)state.range(0));
    int before = 0, after = 0, temp = 0, free = 0;
    gMainHeap.GetMemoryStatistics(&before, &temp, &free);
    for (auto _ : state) {
        s.b->Update();
        // Held where it is: the flight never ends.
        s.b->pos = QEVector(0.0f, 100.0f, -100.0f, 1.0f);
        benchmark::ClobberMemory();
    }
    gMainHeap.GetMemoryStatistics(&after, &temp, &free);
    state.counters["us_per_frame"] = benchmark::Counter((double)state.iterations() * 1e-6,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["bytes_per_frame"] = (double)(after - before) / (double)state.iterations();
    state.counters["still_steering"] = s.b->GetState() == Boomerang::STATE_FIRED && s.b->steerTimer <= 0.0f ? 1.0 : 0.0;
}
BENCHMARK(BM_SteeredFlightFrame)->Arg(0)->Arg(100)->Arg(500);

} // namespace
