// Ten flying enemies chasing the hero over a 72 x 72 grid terrain (cells of
// 60 units) written as a collision file onto the benchmark's own disc, on a
// ball model with its gun "r_shoot" and a script of flight, volley and
// death clips. The hero hovers 2,000 units from the pack, and each frame
// every enemy is handed his position as the attack manager hands it (an
// active, noticeable request inside its region), so all ten stay in their
// chase: the 3D steering, the wall test and the sight ray (without
// "bUseLineOfSight" a ray a time-share turn).
//
// BM_FlyersChasing: one iteration is a level frame of the ten enemies'
// updates; us_per_frame is per frame of all ten.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench/BenchDisc.h"
#include "bench/BenchTerrain.h"
#include "bench/game/BenchBallModel.h"
#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/DiscFixture.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/QEAnimScript.h"
#include "game/actors/CharacterPlacement.h"
#include "game/enemies/air/FlyingEnemy.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/services/GameGlobals.h"

namespace {

constexpr int GRID = 72, FLYERS = 10;
const float kCell = 60.0f;

const char* const kScript = "mesh benchflyer\nskeleton benchflyer\n"
                            "anim fly\n0-30\ncycle loop\nanim shoot\n30-50\nevent Attack 38-40\nanim die\n50-80\n";
const char* const kType = "[flyer]\nBadFile = benchflyer\nbEnemy = true\nbaseIdleAnim = fly\nbaseWalkAnim = fly\n"
                          "baseRunAnim = fly\nbaseAlertAnim = fly\nbaseRangedAnim = shoot\nbaseDeathAnim = die\n"
                          "patrolMoveSpeed = 300\nchaseMoveSpeed = 700\nchaseRotSpeed = 3\ncharaColRadius = 60\n"
                          "alertRange = 4000\nstartAttackRange = 1500\nremainAlertRange = 6000\n"
                          "EnemyRegionRadius = 8000\n";

class HoveringHero : public HeroDouble {
public:
    HoveringHero() { *matrix.Translation3() = QEVector(0.0f, 600.0f, 0.0f); }
};

typedef PXPropExCreationRow<FlyingEnemyDescriptor, FlyingEnemy> FlyerRow;

struct World {
    BenchScene scene;
    QECollisionManager manager;
    CompiledIni flyerIni;
    FlyingEnemyDescriptor* pType = nullptr;
    std::vector<FlyingEnemy*> flyers;
    HoveringHero hero;

    bool Start();
    ~World() {
        for (FlyingEnemy* f : flyers) {
            f->Deinit();
            f->~FlyingEnemy();
            ::operator delete((void*)f);
        }
        if (pType) {
            pType->Deinit();
            delete pType;
        }
        QEAnimScript::templates.Deinit();
        gb.SetHero(nullptr);
    }
    // What the attack manager's request leaves on each enemy every frame.
    void HandOutTarget() {
        const QEVector3 at = hero.GetPos();
        for (FlyingEnemy* f : flyers) {
            EnemyAttackRequestInfo& r = f->attackRequest;
            r.bActive = r.bInRegion = r.bNoticeable = r.bHero = true;
            r.targetPos = at;
            r.distSq = (at - f->GetPos()).MagSquared();
            const QEVector3 to = at - f->GetPos();
            r.flatDistSq = to.x * to.x + to.z * to.z;
        }
    }
};

bool World::Start() {
    std::vector<SoupTri> tris;
    BenchTerrain_AddGrid(&tris, GRID, kCell);
    std::vector<u8> mdl, mdg, anm, ang;
    if (!BenchBall_Write(60.0f, 0.0f, {BenchBall_RefPoint("r_shoot", -40.0f, 70.0f)}, 80, &mdl, &mdg, &anm, &ang)) {
        return false;
    }
    const bool bDisc = scene.Start({MakeFile("benchground_all.cgr", CgrBytes(tris, 100.0f)),
                                    MakeFile("benchflyer.mdl", mdl), MakeFile("benchflyer.mdg", mdg),
                                    MakeFile("benchflyer.anm", anm), MakeFile("benchflyer.ang", ang),
                                    MakeFile("benchflyer.bad.bni", CompileIniText(kScript))});
    scene.StartCollision();
    const bool bGround = scene.AddManager(&manager, "benchground");
    QEAnimScript_InitModule();
    gUpdateTimeDelta = 1.0f / 30.0f;
    gb.SetHero(&hero);
    pType = (FlyingEnemyDescriptor*)CharacterType_Load(&flyerIni, FlyerRow::CreateDescriptor, kType, "benchflyer");
    if (!bDisc || !bGround || !pType->pModel) {
        return false;
    }
    // A ring of ten 2,000 units out at 600 up, each patrolling two points.
    for (int i = 0; i < FLYERS; i++) {
        const float a = 6.2831853f * (float)i / (float)FLYERS;
        const float x = 2000.0f * std::cos(a), z = 2000.0f * std::sin(a);
        const std::string p = std::to_string(x) + " 600 " + std::to_string(z);
        FlyingEnemy* f = (FlyingEnemy*)FlyerRow::CreateProp(pType);
        CharacterPlacement_Load(f, pType, "pos = " + p + "\nwaypoints {\n waypoint = " + p + "\n waypoint = " +
                                              std::to_string(x * 0.5f) + " 600 " + std::to_string(z * 0.5f) +
                                              "\n}\n");
        flyers.push_back(f);
    }
    return true;
}

void BM_FlyersChasing(benchmark::State& state) {
    World w;
    if (!w.Start()) {
        state.SkipWithError("no world");
        return;
    }
    auto frame = [&w] {
        w.HandOutTarget();
        for (FlyingEnemy* f : w.flyers) {
            f->Update();
        }
    };
    for (int i = 0; i < 90; i++) {
        frame(); // alerted and into the chase before the clock starts
    }
    int chasing = 0;
    for (FlyingEnemy* f : w.flyers) {
        chasing += f->GetState() == Enemy::STATE_ATTACK;
    }
    for (auto _ : state) {
        frame();
        benchmark::ClobberMemory();
    }
    state.counters["us_per_frame"] = benchmark::Counter((double)state.iterations() * 1e-6,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["chasing"] = (double)chasing;
}
BENCHMARK(BM_FlyersChasing)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
