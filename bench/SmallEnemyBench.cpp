// Four gunships patrolling and firing bursts at one hero (each with its five
// bullets, which fly and are updated every frame), with eight spiders and
// eight bats in their attack against the same hero, on a 64 x 64 grid
// terrain. Reports us per frame of the whole set, bullets in flight per
// frame, and, separately, us per gunship for its per-frame hull work (the
// twelve reference points, banking, smoke and the radar blip). The bench has
// no models or animation scripts: reference points fall back to the hull's
// position, which costs the same loop.
#include <benchmark/benchmark.h>

#include <cmath>

#include "BenchDisc.h"
#include "bench/BenchTerrain.h"
#include "engine/collision/CgrSoup.h"
#include "engine/core/DiscFixture.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/System_GC.h"
#include "framework/PXProp.h"
#include "framework/PropFlags.h"
#include "game/enemies/small/Bat.h"
#include "game/enemies/base/Enemies.h"
#include "game/enemies/small/Gunship.h"
#include "game/enemies/small/Spider.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

namespace {

// CRAWLERS counts each of the two kinds, so the enemies array has 4 + 2 x 8 = 20 slots.
constexpr int GRID = 64, GUNSHIPS = 4, CRAWLERS = 8;
const float kCell = 20.0f;

QEVector3 V(float x, float y, float z) { return QEVector(x, y, z); }

// A hero that ignores messages and never reports being invincible or dying, so its answers to the
// enemies stay the same however long the run lasts.
class BenchHero : public BaseHeroInterface {
public:
    int GetHeroType() override { return 0; }
    QEProp* GetProp() override { return pProp; }
    void Message(QEMessage*) override {}
    void Enable() override {}
    void Disable() override {}
    PXInput* GetInput() override { return nullptr; }
    bool IsInvincible() override { return false; }
    bool IsDieing() override { return false; }
    QEProp* pProp = nullptr;
};

// A bare prop with neither descriptor nor model. Start() points its pLocalToWorld at heroMatrix,
// which Frame() then moves.
class HeroProp : public QEProp {
public:
    HeroProp() {
        pDescriptor = nullptr;
        pModel = nullptr;
        flags = 0;
        id = 0;
        chunkIndex = -1;
        groupMask = 0;
    }
};

// The whole world of one run. There is no destructor that cleans up: whoever calls Start() must
// call Stop(), even when Start() returned false.
struct Sky {
    BenchScene scene;
    QECollisionManager manager;
    CompiledIni gunshipIni, bulletIni, spiderIni, batIni;
    EnemyDescriptor* types[3] = {};
    GunshipBulletDescriptor* bulletType = nullptr;
    Enemy* enemies[GUNSHIPS + 2 * CRAWLERS] = {};
    GunshipBullet* bullets[GUNSHIPS * Gunship::NUM_BULLETS] = {};
    HeroProp hero;
    BenchHero heroInterface;
    Matrix heroMatrix;
    BaseHeroInterface* savedHero = nullptr;

    // Takes one enemy through its start-up by hand. The descriptor is set before Init(), and the
    // start position before Reset(), so that both are in place for the calls that follow.
    template <class T> T* Make(QEProp* (*create)(QEPropDescriptor*), QEPropDescriptor* d, const QEVector3& at) {
        T* e = (T*)create(d);
        e->pDescriptor = d;
        e->Init();
        e->SetStartPosAndRot(at, V(0, 0, 0));
        e->CreateGeometry();
        e->LoadDone();
        e->Resolve();
        e->OnPropSwapIn();
        e->Reset();
        return e;
    }
    // The caller passes an ini that is a member of Sky, so the parsed text outlives the
    // descriptor, which Stop() deletes.
    EnemyDescriptor* Type(QEPropDescriptor* (*create)(), CompiledIni* ini, const char* lines) {
        ini->Load(lines);
        EnemyDescriptor* d = (EnemyDescriptor*)create();
        d->Init();
        d->ParseGMSection(&ini->ini, ini->ini.GetFirstLine());
        d->CreateGeometry();
        d->LoadDone();
        d->Resolve();
        return d;
    }
    bool Start() {
        std::vector<SoupTri> tris;
        BenchTerrain_AddGrid(&tris, GRID, kCell);
        const bool bDisc = scene.Start({MakeFile("benchsky_all.cgr", CgrBytes(tris, 4000.0f))});
        scene.StartCollision();
        if (!scene.AddManager(&manager, "benchsky") || !bDisc) {
            return false;
        }
        // Static because info carries its address, which must stay valid after Start() returns.
        static f32 minAlpha = 0.3f;
        PXPropModuleInfo info = {512, &minAlpha, nullptr, 1, 1};
        PXProp_InitModule(&info);
        Enemies_Install();
        gAttackManager.Init();
        gUpdateTimeDelta = 1.0f / 30.0f;
        heroMatrix.SetIdentity();
        hero.pLocalToWorld = &heroMatrix;
        heroInterface.pProp = &hero;
        savedHero = gb.pHeroInterface;
        gb.pHeroInterface = &heroInterface;
        gAttackManager.AddAttackObject(&hero, 2, ATTACK_AREA_POINT, nullptr, 0);
        // The ranges exceed the distances here: from its start an outer gunship is at most about
        // 1350 units from the hero (600 across, 900 up, 800 along, terrain height aside).
        const char* ranges = "alertRange = 3000\nremainAlertRange = 3000\nstartAttackRange = 3000\nTimeShareFrequency = 5\n";
        types[0] = Type(Gunship_CreateDescriptor, &gunshipIni, (std::string("[gunship]\n") + ranges).c_str());
        types[1] = Type(Spider_CreateDescriptor, &spiderIni, (std::string("[spider]\n") + ranges).c_str());
        types[2] = Type(Bat_CreateDescriptor, &batIni, (std::string("[bat]\n") + ranges).c_str());
        bulletIni.Load("[GunshipBullet]\n");
        bulletType = (GunshipBulletDescriptor*)GunshipBullet_CreateDescriptor();
        bulletType->Init();
        bulletType->ParseGMSection(&bulletIni.ini, bulletIni.ini.GetFirstLine());
        bulletType->CreateGeometry();
        bulletType->LoadDone();
        int n = 0;
        for (int i = 0; i < GUNSHIPS; i++) {
            Gunship* g = Make<Gunship>(Gunship_Create, types[0], V(-300.0f + 200.0f * (float)i, 900.0f, 500.0f));
            // Each bullet is entered twice: in its gunship's own array, for firing, and in the
            // flat array that Frame() and Stop() walk. With five per gunship, bullet 3 of gunship
            // 2 has index 2 x 5 + 3 = 13.
            for (int b = 0; b < Gunship::NUM_BULLETS; b++) {
                GunshipBullet* bullet = (GunshipBullet*)GunshipBullet_Create(bulletType);
                bullet->pDescriptor = bulletType;
                bullet->Init();
                bullet->LoadDone();
                bullet->Resolve();
                bullet->Reset();
                bullet->SetOwnerCollision(&g->collisionInfo);
                g->bullets[b] = bullet;
                bullets[i * Gunship::NUM_BULLETS + b] = bullet;
            }
            QEMessage on = {};
            on.id = PROPFLAG_MSG_FUNCTION_ON;
            g->Message(&on);
            g->SetSubState(Gunship::Patrol_Patrol, true);
            g->bulletTimer = 0.0f;
            enemies[n++] = g;
        }
        for (int i = 0; i < CRAWLERS; i++) {
            const float x = -420.0f + 120.0f * (float)i;
            // Spiders start 5 units above the terrain at their own x, bats at a fixed height. The
            // two kinds alternate behind the gunships, from index 4 on.
            enemies[n++] = Make<Spider>(Spider_Create, types[1], V(x, BenchTerrain_Height(x, -200.0f) + 5.0f, -200.0f));
            enemies[n++] = Make<Bat>(Bat_Create, types[2], V(x, 600.0f, 200.0f));
        }
        // Places the hero and updates everything once before the attack states are forced. It must
        // come after all slots are filled, as Frame() does not test for null.
        Frame(0);
        // Starts behind the gunships, which stay in the patrol set above.
        for (int i = GUNSHIPS; i < n; i++) {
            enemies[i]->SetState(Enemy::STATE_ATTACK, true);
        }
        return true;
    }
    void Stop() {
        // The null tests let this run after a Start() that returned early, with the arrays still
        // empty.
        for (Enemy*& e : enemies) {
            if (e) {
                e->Deinit();
                // Destructor and release are separate steps, so the memory goes back through the
                // global operator delete and must have come from the global operator new.
                e->~Enemy();
                ::operator delete((void*)e);
                e = nullptr;
            }
        }
        for (GunshipBullet*& b : bullets) {
            if (b) {
                b->Deinit();
                b->~GunshipBullet();
                ::operator delete((void*)b);
                b = nullptr;
            }
        }
        // Descriptors go last, since enemies and bullets point at them through pDescriptor.
        for (EnemyDescriptor*& d : types) {
            if (d) {
                d->Deinit();
                delete d;
                d = nullptr;
            }
        }
        if (bulletType) {
            bulletType->Deinit();
            delete bulletType;
            bulletType = nullptr;
        }
        gb.pHeroInterface = savedHero;
        gAttackManager.Init();
    }
    // One frame; returns the bullets in flight after it.
    int Frame(int frame) {
        // The hero runs back and forth along an arc, once in about 628 frames. Frame 0 puts it at
        // x = 0, z = 100; frame 157 (a = 1.57) near x = 300, z = -300. Its height is taken from
        // the terrain.
        const float a = 0.01f * (float)frame;
        const QEVector3 at = V(300.0f * std::sin(a), 0.0f, -100.0f + 200.0f * std::cos(2.0f * a));
        heroMatrix.SetTranslation(V(at.x, BenchTerrain_Height(at.x, at.z), at.z));
        // Comes before the enemy updates, so that they aim at this frame's position.
        gAttackManager.UpdateAttackInfo(&hero, *heroMatrix.Translation3(), 40.0f, false, V(1, 0, 0), nullptr, true,
                                        false, false, true, true);
        for (EnemyDescriptor* d : types) {
            d->Update();
        }
        for (Enemy* e : enemies) {
            // Nothing is drawn in this bench, so the flag is set by hand before each update.
            e->bDrawn = true;
            e->Update();
        }
        int flying = 0;
        // Bullets follow the enemies, so one fired in this frame is updated and counted in the
        // same frame.
        for (GunshipBullet* b : bullets) {
            b->Update();
            flying += b->state == PROJECTILE_FIRE ? 1 : 0;
        }
        return flying;
    }
};

void BM_GunshipsAndCrawlers(benchmark::State& state) {
    Sky sky;
    if (!sky.Start()) {
        state.SkipWithError("no world");
        sky.Stop();
        return;
    }
    // Start() has already run frame 0.
    int frame = 1;
    long flying = 0;
    for (auto _ : state) {
        flying += sky.Frame(frame++);
    }
    // The inverted rate is time divided by iterations x 1e-6, which is microseconds per frame:
    // 1000 frames in 0.05 s give 50.
    state.counters["us/frame"] = benchmark::Counter((double)state.iterations() * 1e-6,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["bullets/frame"] = (double)flying / (double)state.iterations();
    sky.Stop();
}
BENCHMARK(BM_GunshipsAndCrawlers)->Unit(benchmark::kMicrosecond);

void BM_GunshipHullRefresh(benchmark::State& state) {
    Sky sky;
    if (!sky.Start()) {
        state.SkipWithError("no world");
        sky.Stop();
        return;
    }
    for (auto _ : state) {
        // The gunships hold the first slots of enemies. Only their post-update runs here, so hero
        // and bullets stay as Start() left them.
        for (int i = 0; i < GUNSHIPS; i++) {
            sky.enemies[i]->EnemyPostUpdate();
        }
    }
    // Scaled by the gunship count as well: 1000 iterations in 0.02 s are 4000 refreshes, 5 us
    // each.
    state.counters["us/gunship"] = benchmark::Counter((double)GUNSHIPS * (double)state.iterations() * 1e-6,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    sky.Stop();
}
BENCHMARK(BM_GunshipHullRefresh)->Unit(benchmark::kMicrosecond);

} // namespace
