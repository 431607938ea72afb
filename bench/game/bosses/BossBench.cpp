// The bosses' frames, one case per arena.
//
// BM_PlaneBossSky: the plane bosses over a 72 x 72 cloud layer: the dragon
// in its dive states (diving under the plane and climbing back, the five
// cloud rays on) with all 20 fireballs in flight and 52 block-list entries
// to steer round, and the walker patrolling its type-25 path with its seven
// wakes. us_per_frame and the bytes the frames leave allocated (none).
//
// BM_SplitBossStage2: the split boss's stage 2 on a flat 72 x 72 grid: the
// body charging a hero that circles it, both halves running their stage-2
// path and all nine of their and the body's shots under way, each topped
// up to a full ring of 15 furrows. One iteration updates and draws every
// boss prop; us_per_frame, hero_tests_per_frame (the spheres the props
// asked the hero about) and the bytes the frames leave allocated once
// loaded (none).
//
// BM_CrabPit: the crab boss under way in its pit: the three anim scripts of
// its rig (the body's, the neck's in the ink attack, both eyes'), the neck
// and shoulders pitched through their node matrices as the pit's crab has
// them, its eight spheres, the ink jet's capsule test against a hero out
// of its reach and the bubbles of its mouth, the attack restarted whenever
// it ends.
// BM_MechArena: the brawler on its wall run round a loop of eight points
// while the mech punches it every frame (the bubble takes each punch).
// Both: us_per_frame and the bytes the frames leave allocated (none).
//
// BM_FinalBossThrone: the final boss's arena ("throne") on the same grid:
// the man-sized body kept in a ground combo at a near hero, its boomerang
// thrown again whenever it is back in the hand and the difficulty updating,
// then the giant crouching with all 20 of its missiles in flight and its
// shock wave running. One iteration updates and draws both forms and
// updates the missiles; us_per_frame, rang_in_flight and missiles_out, and
// the bytes the frames leave allocated once loaded (none).
//
// BM_MagmaArena/magma: the magma boss on the rig arena's floor, kept
// throwing with all five of its rocks in flight (each relaunched at the
// hero as it lands) while its three summoned grunts are offered the hero
// and updated (grunts_attacking counts those in their Attack state: they
// still fall back to patrol here, so their chase is not yet measured); then
// BM_MagmaArena/cannonpit: the cannon variant throwing its volleys at a
// manned cannon. One iteration updates and draws the boss, its rocks and
// its grunts; us_per_frame, rocks_in_flight and the bytes the frames leave
// allocated once loaded (none), with grunts_attacking (3 in the arena: chasing or closing in beside the hero).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench/BenchBytes.h"
#include "bench/BenchDisc.h"
#include "bench/BenchTerrain.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/DiscFixture.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "framework/PXPath.h"
#include "framework/PXProp.h"
#include "game/actors/CharacterPlacement.h"
#include "game/bosses/Hexovorr.h"
#include "game/bosses/HexovorrHalf.h"
#include "game/bosses/HexovorrProjectile.h"
#include "game/bosses/dragon/Ruzidedere.h"
#include "game/bosses/dragon/RuzidedereWeapons.h"
#include "game/bosses/walker/RuzaVez.h"
#include "game/flow/level/BlockProp.h"
#include "game/flow/properties/AttackManager.h"
#include "game/bosses/final/VorrKing.h"
#include "game/bosses/final/VorrKingLarge.h"
#include "game/effects/impacts/ShockWave.h"
#include "game/hero/boomerang/Boomerang.h"
#include "game/traversal/ZeveviMissile.h"
#include "engine/core/scene/SceneFixture.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/services/GameGlobals.h"
#include "tools/mdl/MdlWriter.h"
#include "engine/render/model/QEAnimScript.h"
#include "game/actors/CharacterMessages.h"
#include "game/bosses/BossRigs.h"
#include "game/bosses/BossTools.h"
#include "game/bosses/crab/HermitCrab.h"
#include "game/bosses/magma/MagmaVorrRock.h"
#include "game/bosses/magma/Magmavorr.h"
#include "game/enemies/base/Enemies.h"
#include "game/enemies/land/LandEnemy.h"
#include "game/mech/cannon/MortarCannon.h"
#include "game/bosses/crab/HermitCrabAttack.h"
#include "game/bosses/vederar/BubbleShield.h"
#include "game/bosses/vederar/Vederar.h"
#include "game/effects/particles/LiquidParticles.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/messages/EventMessage.h"
#include "game/flow/properties/AttackManager.h"

namespace {

// The furrow every shot raises fifteen of, as the demo's: a mound of two
// boxes, so that the frames draw real furrows.
bool FurrowModel(std::vector<u8>* mdl, std::vector<u8>* mdg) {
    MdlModel furrow;
    furrow.materials = {"demo_dirt"};
    MdlSubObject s;
    s.name = "mound";
    MdlPart part;
    part.material = 0;
    const u8 dirt[4] = {120, 84, 50, 255};
    const float base[3] = {140.0f, 40.0f, 180.0f}, baseAt[3] = {0.0f, 20.0f, 0.0f};
    const float top[3] = {90.0f, 30.0f, 120.0f}, topAt[3] = {0.0f, 55.0f, 0.0f};
    Mdl_AddBox(&part, base, baseAt, dirt);
    Mdl_AddBox(&part, top, topAt, dirt);
    s.parts.push_back(part);
    furrow.subObjects.push_back(s);
    std::string error;
    return Mdl_Write(furrow, mdl, mdg, &error);
}

constexpr int GRID = 72;
const float kCell = 40.0f;

// The arena's disc (a GRID x GRID floor of material 3 in cells of cell
// units, and one model written by make), its collision, the prop module
// and the 30 Hz step.
bool StartArena(BenchScene* scene, QECollisionManager* manager, const char* world, float cell, const char* model,
                bool (*make)(std::vector<u8>*, std::vector<u8>*)) {
    std::vector<SoupTri> tris;
    BenchTerrain_AddGrid(&tris, GRID, cell);
    for (SoupTri& t : tris) {
        t.material = 3;
    }
    std::vector<u8> mdl, mdg;
    const std::string name = model;
    const bool bDisc = make(&mdl, &mdg) &&
                       scene->Start({MakeFile(std::string(world) + "_all.cgr", CgrBytes(tris, 0.0f)),
                                     MakeFile(name + ".mdl", mdl), MakeFile(name + ".mdg", mdg)});
    scene->StartCollision();
    if (!bDisc || !scene->AddManager(manager, world)) {
        return false;
    }
    static f32 minAlpha = 0.3f;
    PXPropModuleInfo info = {512, &minAlpha, nullptr, 1, 1};
    PXProp_InitModule(&info);
    gUpdateTimeDelta = gb.savedFrameTime = 1.0f / 30.0f;
    return true;
}

// A hero that counts the spheres it is asked about; it is never inside
// one, so the frame stays the same from frame to frame.
class CountingHero : public HeroDouble {
public:
    bool CollidingWithSphere(const QEVector3&, float) override {
        tests++;
        return false;
    }
    u64 tests = 0;
};

template <class D, class P> P* Load(CompiledIni* ini, const char* section, const char* placement, D** type) {
    *type = (D*)CharacterType_Load(ini, PXPropExCreationRow<D, P>::CreateDescriptor, section);
    P* p = (P*)PXPropExCreationRow<D, P>::CreateProp(*type);
    CharacterPlacement_Load(p, *type, placement);
    return p;
}

template <class P> void Unload(P* p, QEPropDescriptor* d) {
    if (p) {
        p->Deinit();
        p->~P();
        ::operator delete((void*)p);
    }
    if (d) {
        d->Deinit();
        delete d;
    }
}

struct SplitArena {
    BenchScene scene;
    QECollisionManager manager;
    CompiledIni bodyIni, halfIni, otherIni, shotIni, pathIni;
    HexovorrDescriptor* bodyType = nullptr;
    HexovorrHalfDescriptor* halfType = nullptr;
    HexovorrOtherHalfDescriptor* otherType = nullptr;
    HexovorrProjectileDescriptor* shotType = nullptr;
    Hexovorr* body = nullptr;
    HexovorrHalf* half = nullptr;
    HexovorrOtherHalf* other = nullptr;
    HexovorrProjectile* shots[9] = {};
    PXPathSegmentProp* path = nullptr;
    QEPropDescriptor pathType{};
    CountingHero hero;
    float angle = 0.0f;

    bool Start() {
        if (!StartArena(&scene, &manager, "bossarena", kCell, "P1242_DirtFurrow", FurrowModel)) {
            return false;
        }
        gb.pHeroInterface = &hero;
        gb.pCamera = nullptr;
        gb.pCutsceneSystem = nullptr;
        QESceneManager::PropResolver_Init();
        PXPathManager::Init(29);
        // The halves' stage-2 path: a loop of eight points round the middle.
        path = BossRig_LoopPath(&pathType, &pathIni, 31, 600.0f, 8, "path3");

        body = Load<HexovorrDescriptor, Hexovorr>(&bodyIni, "[Hexovorr]\nMaxHealth = 9\n", "pos = 0 0 0\n", &bodyType);
        half = Load<HexovorrHalfDescriptor, HexovorrHalf>(&halfIni, "[Half]\n", "pos = -300 0 0\npathIDattack3 = 31\n",
                                                          &halfType);
        other = Load<HexovorrOtherHalfDescriptor, HexovorrOtherHalf>(&otherIni, "[Other]\n",
                                                                     "pos = 300 0 0\npathIDattack3 = 31\n", &otherType);
        shotType = (HexovorrProjectileDescriptor*)CharacterType_Load(
            &shotIni, PXPropExCreationRow<HexovorrProjectileDescriptor, HexovorrProjectile>::CreateDescriptor,
            "[Shot]\n");
        for (HexovorrProjectile*& s : shots) {
            s = (HexovorrProjectile*)PXPropExCreationRow<HexovorrProjectileDescriptor, HexovorrProjectile>::CreateProp(
                shotType);
            s->pDescriptor = shotType;
            s->Init();
            s->LoadDone();
            s->Resolve();
            s->Reset();
        }
        for (int i = 0; i < 3; i++) {
            body->projectiles[i] = shots[i];
            half->projectiles[i] = shots[3 + i];
            other->projectiles[i] = shots[6 + i];
        }
        body->half = half;
        half->hexovorr = body;
        half->otherHalf = other;
        other->InitialSetup(half, body);
        body->stage = 2;
        body->health = 3;
        body->SetState(Hexovorr::STATE_CHARGE, true);
        half->SetState(HexovorrHalf::STATE_ATTACK3, true);
        other->SetState(HexovorrOtherHalf::STATE_ATTACK3, true);
        for (HexovorrProjectile* s : shots) {
            s->FireProjectileForAttack2(QEVector(0.0f, -50.0f, 0.0f), QEVector(1.0f, 0.0f, 0.0f), QEVector(0.0f, 0.0f, 0.0f));
        }
        return half->pathIterator.GetCurrentSegment() != nullptr;
    }
    void Frame() {
        // The hero circles the body 2000 out, so the charge never ends.
        angle += 0.02f;
        const QEVector3 at = body->GetPos() + QEVector(2000.0f * cosf(angle), 0.0f, 2000.0f * sinf(angle));
        hero.matrix.SetTranslation(at);
        body->SetState(Hexovorr::STATE_CHARGE);
        for (HexovorrProjectile* s : shots) {
            // Kept under way and with a full ring of furrows.
            if (s->GetState() != HexovorrProjectile::STATE_ATTACK2_SHOOT) {
                s->FireProjectileForAttack2(s->GetPos(), QEVector(1.0f, 0.0f, 0.0f), QEVector(0.0f, 0.0f, 0.0f));
            }
            s->travelTime = 2.0f;
            while (s->furrows.count < HexovorrProjectile::FURROWS) {
                s->CreateFurrow();
            }
        }
        half->stateTimer = 10.0f;
        body->Update();
        half->Update();
        other->Update();
        for (HexovorrProjectile* s : shots) {
            s->Update();
        }
        body->Draw();
        half->Draw();
        other->Draw();
        for (HexovorrProjectile* s : shots) {
            s->Draw();
        }
    }
    ~SplitArena() {
        for (HexovorrProjectile* s : shots) {
            Unload<HexovorrProjectile>(s, nullptr);
        }
        Unload<HexovorrProjectile>(nullptr, shotType);
        Unload(other, otherType);
        Unload(half, halfType);
        Unload(body, bodyType);
        if (path) {
            QESceneManager::PropResolver_Remove(path);
            path->Deinit();
            delete path;
        }
        pathType.Deinit();
        PXPathManager::Deinit();
        QESceneManager::PropResolver_Deinit();
        gb.pHeroInterface = nullptr;
    }
};

void BM_SplitBossStage2(benchmark::State& state) {
    SplitArena a;
    if (!a.Start()) {
        state.SkipWithError("the arena did not start");
        return;
    }
    for (int i = 0; i < 30; i++) {
        a.Frame();
    }
    const u64 tests = a.hero.tests;
    for (auto _ : state) {
        a.Frame();
    }
    state.counters["us_per_frame"] = benchmark::Counter((double)state.iterations() * 1e-6,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["hero_tests_per_frame"] = (double)(a.hero.tests - tests) / (double)state.iterations();
    state.counters["body_state"] = (double)a.body->GetState();
    state.counters["half_state"] = (double)a.half->GetState();
    Bench_CountFrameBytes(state, 100, [&a]() { a.Frame(); });
}
BENCHMARK(BM_SplitBossStage2);

} // namespace

namespace {

// A scene with the two rigs on a flat floor, the anim scripts' module and
// the resolver started.
struct RigScene {
    BenchScene scene;
    QECollisionManager manager;
    bool Start() {
        std::vector<SoupTri> tris;
        BenchTerrain_AddGrid(&tris, GRID, kCell);
        std::vector<RkvInputFile> files = {MakeFile("bossarena_all.cgr", CgrBytes(tris, 0.0f))};
        std::vector<std::pair<std::string, std::vector<u8>>> rig;
        for (const auto& [name, made] : {std::make_pair("crab", BossRig_Crab()), std::make_pair("brawler", BossRig_Brawler()),
                                         std::make_pair("magma", BossRig_Magma())}) {
            if (!made.Files(name, &rig)) {
                return false;
            }
            for (auto& [file, bytes] : rig) {
                files.push_back(MakeFile(file, bytes));
            }
        }
        const bool bDisc = scene.Start(files);
        scene.StartCollision();
        if (!bDisc || !scene.AddManager(&manager, "bossarena")) {
            return false;
        }
        static f32 minAlpha = 0.3f;
        PXPropModuleInfo info = {512, &minAlpha, nullptr, 1, 1};
        PXProp_InitModule(&info);
        QEAnimScript_InitModule();
        gUpdateTimeDelta = gb.savedFrameTime = 1.0f / 30.0f;
        gb.pCamera = nullptr;
        gb.pCutsceneSystem = nullptr;
        QESceneManager::PropResolver_Init();
        return true;
    }
    void Stop() {
        QESceneManager::PropResolver_Deinit();
        QEAnimScript::templates.Deinit();
        gb.pHeroInterface = nullptr;
    }
};

struct CrabPit {
    RigScene rig;
    CompiledIni crabIni, jetIni;
    HermitCrabDescriptor* crabType = nullptr;
    HermitCrab* crab = nullptr;
    PXPropDescriptor* jetType = nullptr;
    HermitCrabAttack* jet = nullptr;
    QEBaseParticleSystemDescriptor bubbleType{};
    BubblePS* bubbles = nullptr;
    CountingHero hero;
    HeroDouble target;

    bool Start() {
        if (!rig.Start()) {
            return false;
        }
        gb.pHeroInterface = &hero;
        crab = Load<HermitCrabDescriptor, HermitCrab>(&crabIni, "[Crab]\nBadFile = crab\nMaxHealth = 10\n",
                                                      "pos = 0 0 0\nbTempraLookAt = true\n", &crabType);
        jetType = (PXPropDescriptor*)DescriptorCreatorHelper<PXPropDescriptor>::Create();
        jetType->Init();
        jet = (HermitCrabAttack*)HermitCrabAttack_Create(jetType);
        jet->pDescriptor = jetType;
        jet->Init();
        jet->LoadDone();
        bubbleType.Init();
        bubbles = new BubblePS();
        bubbles->pDescriptor = &bubbleType;
        bubbles->Init();
        bubbles->SimpleMessage(QEPROP_MSG_UPDATE_ON);
        crab->inkAttack = jet;
        crab->bubbles = bubbles;
        EventMessage::SendTo(crab, BOSS_MSG_FUNCTION_ON, nullptr);
        // The hero 1200 ahead, beside the jet's way: tested, never touched.
        hero.matrix.SetTranslation(QEVector(900.0f, 0.0f, -1200.0f));
        return crab->GetAnimScript() != nullptr;
    }
    void Frame() {
        if (crab->GetState() != HermitCrab::STATE_CANNON_ATTACK) {
            crab->stateTimer = 2.0f;
            crab->health = 4; // the second half: the jet inside claw range 75 in 100
            target.matrix.SetTranslation(QEVector(0.0f, 0.0f, -1200.0f));
            AttackRequestMsg m;
            m.Init(target.GetProp(), QEVector(0.0f, 0.0f, -1200.0f), 30.0f, false, QEVector(0, 0, 1), 2, false, false,
                   false, false, false);
            crab->Message(&m);
        }
        crab->bubbleTimer = 0.0f; // a burst every frame
        crab->Update();
        jet->Update();
        bubbles->Update();
        crab->Draw();
        jet->Draw();
    }
    ~CrabPit() {
        if (bubbles) {
            bubbles->Deinit();
            delete bubbles;
        }
        bubbleType.Deinit();
        Unload<HermitCrabAttack>(jet, jetType);
        Unload(crab, crabType);
        rig.Stop();
    }
};

// Frames to settle, then the timed ones; the arena's own counters and the
// bytes the frames leave allocated.
template <class Arena, class Counters> void RunBossArena(benchmark::State& state, int settle, Counters counters) {
    Arena a;
    if (!a.Start()) {
        state.SkipWithError("the arena did not start");
        return;
    }
    for (int i = 0; i < settle; i++) {
        a.Frame();
    }
    for (auto _ : state) {
        a.Frame();
    }
    state.counters["us_per_frame"] = benchmark::Counter((double)state.iterations() * 1e-6,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    counters(a, state);
    Bench_CountFrameBytes(state, 100, [&a]() { a.Frame(); });
}

void BM_CrabPit(benchmark::State& state) {
    RunBossArena<CrabPit>(state, 60, [](CrabPit& a, benchmark::State& s) {
        s.counters["crab_state"] = (double)a.crab->GetState();
    });
}
BENCHMARK(BM_CrabPit);

struct MechArena {
    RigScene rig;
    CompiledIni brawlerIni, shieldIni, pathIni;
    VederarDescriptor* brawlerType = nullptr;
    Vederar* brawler = nullptr;
    PXPropExDescriptor* shieldType = nullptr;
    BubbleShield* shield = nullptr;
    PXPathSegmentProp* path = nullptr;
    QEPropDescriptor pathType{};
    CountingHero hero;

    bool Start() {
        if (!rig.Start()) {
            return false;
        }
        gb.pHeroInterface = &hero;
        PXPathManager::Init(29);
        path = BossRig_LoopPath(&pathType, &pathIni, 31, 1300.0f, 8, "wall");
        brawler = Load<VederarDescriptor, Vederar>(&brawlerIni,
                                                   (std::string("[Brawler]\nBadFile = brawler\n") + kBrawlerAnims).c_str(),
                                                   "pos = 1200 0 0\nCentrePoint = 0 0 0\npathID = 31\n", &brawlerType);
        shieldType = (PXPropExDescriptor*)BubbleShieldDescriptor_Create();
        shieldType->Init();
        shield = (BubbleShield*)BubbleShield_Create(shieldType);
        shield->pDescriptor = shieldType;
        shield->Init();
        brawler->shield = shield;
        EventMessage::SendTo(brawler, BOSS_MSG_FUNCTION_ON, nullptr);
        // The mech behind it, outside the run's line: the run goes on.
        hero.matrix.SetTranslation(QEVector(0.0f, 0.0f, 3000.0f));
        return brawler->wallPath != nullptr;
    }
    void Frame() {
        if (brawler->GetState() != Vederar::STATE_MOVE_ALONG_WALL) {
            brawler->SetState(Vederar::STATE_MOVE_ALONG_WALL);
        }
        brawler->subclassFloats[0] = 0.0f; // never forced off the wall
        QEVector3 at = brawler->GetTargetPos();
        RadizuPunchMsg punch;
        punch.pHitPos = &at;
        brawler->Message(&punch);
        brawler->Update();
        shield->Update();
        brawler->Draw();
        shield->Draw();
    }
    ~MechArena() {
        if (shield) {
            shield->Deinit();
            shield->~BubbleShield();
            ::operator delete((void*)shield);
            shieldType->Deinit();
            delete shieldType;
        }
        Unload(brawler, brawlerType);
        if (path) {
            QESceneManager::PropResolver_Remove(path);
            path->Deinit();
            delete path;
        }
        pathType.Deinit();
        PXPathManager::Deinit();
        rig.Stop();
    }
};

void BM_MechArena(benchmark::State& state) {
    RunBossArena<MechArena>(state, 60, [](MechArena& a, benchmark::State& s) {
        s.counters["brawler_state"] = (double)a.brawler->GetState();
    });
}
BENCHMARK(BM_MechArena);

// The magma boss's arena: the boss, five rocks, three grunts on the boss's
// own rig (its walk and swipe), and for the cannon variant a manned cannon.
struct MagmaPit {
    explicit MagmaPit(bool bCannon) : bCannon(bCannon) {}
    bool bCannon;
    RigScene rig;
    CompiledIni bossIni, gruntIni, rockIni, cannonIni;
    MagmavorrDescriptor* bossType = nullptr;
    Magmavorr* boss = nullptr;
    LandEnemyDescriptor* gruntType = nullptr;
    LandEnemy* grunts[Magmavorr::SPAWNED] = {};
    MagmaVorrRockDescriptor* rockType = nullptr;
    MagmaVorrRock* rocks[Magmavorr::NUM_ROCKS] = {};
    MortarCannonDescriptor* cannonType = nullptr;
    MortarCannon* cannon = nullptr;
    CountingHero hero;
    HeroDouble target;
    int frame = 0;

    template <class D, class P> P* Plain(CompiledIni* ini, const char* section, D** type) {
        ini->Load(section);
        *type = (D*)PXPropExCreationRow<D, P>::CreateDescriptor();
        (*type)->Init();
        (*type)->ParseGMSection(&ini->ini, ini->ini.GetFirstLine());
        (*type)->CreateGeometry();
        (*type)->LoadDone();
        P* p = (P*)PXPropExCreationRow<D, P>::CreateProp(*type);
        p->pDescriptor = *type;
        p->Init();
        p->CreateGeometry();
        p->LoadDone();
        p->Resolve();
        p->Reset();
        return p;
    }
    bool Start() {
        if (!rig.Start()) {
            return false;
        }
        gb.pHeroInterface = &hero;
        hero.matrix.SetTranslation(QEVector(0.0f, 0.0f, -1200.0f));
        Enemies_Install();
        gAttackManager.Init();
        if (!gAttackManager.AddAttackObject(target.GetProp(), 2, ATTACK_AREA_POINT, nullptr, 0)) {
            return false;
        }
        if (bCannon) {
            cannon = Plain<MortarCannonDescriptor, MortarCannon>(&cannonIni, "[Cannon]\nMaxUpdateDist = 5000\n",
                                                                 &cannonType);
            cannon->id = 70;
            cannon->SetPos(QEVector(0.0f, 0.0f, -1800.0f));
            QESceneManager::PropResolver_Add(cannon, "cannon");
            // Manned without the first-person camera the bench does not run.
            cannon->bManned = true;
        }
        std::string type = std::string("[Magma]\n") + kMagmaType + (bCannon ? "m24 = true\n" : "bNoSpawnHelp = true\n");
        boss = Load<MagmavorrDescriptor, Magmavorr>(&bossIni, type.c_str(),
                                                    bCannon ? "pos = 0 0 0\nmortarCannonID = 70\n" : "pos = 0 0 0\n",
                                                    &bossType);
        rockIni.Load("[Rock]\nspeedXZ = 900\n");
        rockType = (MagmaVorrRockDescriptor*)MagmaVorrRockDescriptor_Create();
        rockType->Init();
        rockType->ParseGMSection(&rockIni.ini, rockIni.ini.GetFirstLine());
        rockType->CreateGeometry();
        rockType->LoadDone();
        for (int i = 0; i < Magmavorr::NUM_ROCKS; i++) {
            rocks[i] = (MagmaVorrRock*)MagmaVorrRock_Create(rockType);
            rocks[i]->pDescriptor = rockType;
            rocks[i]->Init();
            rocks[i]->CreateGeometry();
            rocks[i]->LoadDone();
            rocks[i]->Resolve();
            rocks[i]->Reset();
            boss->rocks[i] = rocks[i];
        }
        boss->Resolve();
        if (!bCannon) {
            gruntType = (LandEnemyDescriptor*)CharacterType_Load(
                &gruntIni, PXPropExCreationRow<LandEnemyDescriptor, LandEnemy>::CreateDescriptor,
                "[Grunt]\nBadFile = magma\nbaseIdleAnim = idle\nbaseRunAnim = walk\nbaseWalkAnim = walk\n"
                "baseMeleeAnim = both\nbUseVisibleAngle = false\nalertRange = 3000\nremainAlertRange = 3000\nEnemyRegionRadius = 6000\n");
            for (int i = 0; i < Magmavorr::SPAWNED; i++) {
                grunts[i] = (LandEnemy*)PXPropExCreationRow<LandEnemyDescriptor, LandEnemy>::CreateProp(gruntType);
                const std::string at = "pos = " + std::to_string(-600 + 600 * i) + " 0 600\n";
                CharacterPlacement_Load(grunts[i], gruntType, at);
                grunts[i]->SetState(Enemy::STATE_ATTACK, true);
            }
        }
        return boss->GetAnimScript() != nullptr;
    }
    void Offer(Enemy* e) {
        target.matrix.SetTranslation(*hero.matrix.Translation3());
        // The manager's own offer (each enemy update asks it) must agree.
        gAttackManager.UpdateAttackInfo(target.GetProp(), *hero.matrix.Translation3(), 30.0f, false,
                                        QEVector(0, 0, 0), nullptr, true, false, false, true, true);
        AttackRequestMsg m;
        m.Init(target.GetProp(), *hero.matrix.Translation3(), 30.0f, false, QEVector(0, 0, 1), 2, true, false, false,
               true, true);
        e->Message(&m);
    }
    int Flying() const {
        int n = 0;
        for (MagmaVorrRock* r : rocks) {
            n += r->state == PROJECTILE_FIRE ? 1 : 0;
        }
        return n;
    }
    void Frame() {
        frame++;
        // The hero circles the boss at 1200, so the grunts keep chasing.
        const float a = 0.02f * (float)frame;
        // Its middle 100 up: a sight ray from a grunt's feet does not graze the floor.
        hero.matrix.SetTranslation(QEVector(1200.0f * sinf(a), 100.0f, -1200.0f * cosf(a)));
        Offer(boss);
        if (boss->GetState() != Enemy::STATE_ATTACK) {
            boss->SetState(Enemy::STATE_ATTACK, true);
        }
        boss->continueChance = 100; // throw after throw, no taunt
        // The scene's frame of the types: the sight rays' time share moves on.
        bossType->Update();
        if (gruntType) {
            gruntType->Update();
        }
        if (!bCannon) {
            for (MagmaVorrRock* r : rocks) {
                if (r->state != PROJECTILE_FIRE) {
                    r->StartFireAtTarget(boss->GetPos() + QEVector(0.0f, 300.0f, 0.0f), *hero.matrix.Translation3(),
                                         false);
                }
            }
        }
        boss->Update();
        boss->Draw();
        for (MagmaVorrRock* r : rocks) {
            r->Update();
            r->Draw();
        }
        for (LandEnemy* g : grunts) {
            if (g) {
                Offer(g);
                if (g->GetState() != Enemy::STATE_ATTACK) {
                    g->SetState(Enemy::STATE_ATTACK, true);
                }
                g->Update();
                g->Draw();
            }
        }
    }
    ~MagmaPit() {
        for (LandEnemy* g : grunts) {
            Unload<LandEnemy>(g, nullptr);
        }
        if (gruntType) {
            gruntType->Deinit();
            delete gruntType;
        }
        Unload(boss, bossType);
        for (MagmaVorrRock* r : rocks) {
            Unload<MagmaVorrRock>(r, nullptr);
        }
        if (rockType) {
            rockType->Deinit();
            delete rockType;
        }
        if (cannon) {
            cannon->bManned = false;
            QESceneManager::PropResolver_Remove(cannon);
        }
        Unload(cannon, cannonType);
        gAttackManager.Init();
        rig.Stop();
    }
};

struct MagmaArenaPit : MagmaPit {
    MagmaArenaPit() : MagmaPit(false) {}
};
struct MagmaCannonPit : MagmaPit {
    MagmaCannonPit() : MagmaPit(true) {}
};

void BM_MagmaArena(benchmark::State& state) {
    auto counters = [](MagmaPit& a, benchmark::State& s) {
        s.counters["rocks_in_flight"] = (double)a.Flying();
        int chasing = 0;
        for (LandEnemy* g : a.grunts) {
            chasing += g && g->GetState() == Enemy::STATE_ATTACK && g->attack.pAttackTarget;
        }
        s.counters["grunts_attacking"] = (double)chasing;
        s.counters["boss_substate"] = (double)a.boss->GetSubState();
    };
    if (state.range(0) == 0) {
        RunBossArena<MagmaArenaPit>(state, 60, counters);
    } else {
        RunBossArena<MagmaCannonPit>(state, 60, counters);
    }
}
BENCHMARK(BM_MagmaArena)->Arg(0)->Name("BM_MagmaArena/magma");
BENCHMARK(BM_MagmaArena)->Arg(1)->Name("BM_MagmaArena/cannonpit");

// A blocker of the block list: a prop that is only a position.
struct BlockerProp : QEProp {
    BlockerProp() {
        pDescriptor = nullptr;
        pModel = nullptr;
        flags = 0;
        id = 0;
        matrix.SetIdentity();
        pLocalToWorld = &matrix;
    }
    Matrix matrix;
};

// A prop that is not a character, read as a chunk reads it (not resolved).
template <class D, class P> P* LoadProp(CompiledIni* ini, const char* section, const char* placement, D** type) {
    *type = (D*)CharacterType_Load(ini, PXPropExCreationRow<D, P>::CreateDescriptor, section);
    P* p = (P*)PXPropExCreationRow<D, P>::CreateProp(*type);
    CompiledIni lines(placement);
    p->pDescriptor = *type;
    p->Init();
    for (QEIniLine* l = lines->GetFirstLine(); l; l = lines->GetNextLine(l)) {
        p->LoadLine(l);
    }
    p->CreateGeometry();
    p->LoadDone();
    return p;
}

bool BodyModel(std::vector<u8>* mdl, std::vector<u8>* mdg) {
    MdlModel body;
    body.materials = {"demo_scale"};
    MdlSubObject s;
    s.name = "m_body";
    MdlPart part;
    part.material = 0;
    const u8 colour[4] = {160, 40, 30, 255};
    const float size[3] = {300.0f, 200.0f, 900.0f}, at[3] = {0.0f, 0.0f, 0.0f};
    Mdl_AddBox(&part, size, at, colour);
    s.parts.push_back(part);
    body.subObjects.push_back(s);
    std::string error;
    return Mdl_Write(body, mdl, mdg, &error);
}

struct SkyArena {
    BenchScene scene;
    QECollisionManager manager;
    CompiledIni dragonIni, shotIni, walkerIni, pathIni;
    RuzidedereDescriptor* dragonType = nullptr;
    ProjectileDescriptor* shotType = nullptr;
    RuzaVezDescriptor* walkerType = nullptr;
    Ruzidedere* dragon = nullptr;
    RuzaVez* walker = nullptr;
    RuzideDereProjectile* shots[Ruzidedere::PROJECTILES] = {};
    BlockerProp blockers[BlockPropManager::MAX_BLOCKS];
    BlockerProp plane;
    PXPathSegmentProp* path = nullptr;
    QEPropDescriptor pathType{};
    AttackManager attacks;
    float angle = 0.0f;

    bool Start() {
        if (!StartArena(&scene, &manager, "sky", 400.0f, "A331_Ruzidedere", BodyModel)) {
            return false;
        }
        gb.timeScale[0] = gb.timeScale[1] = 1.0f;
        gb.pCutsceneSystem = nullptr;
        gb.pHeroInterface = nullptr;
        QESceneManager::PropResolver_Init();
        PXPathManager::Init(29);
        gBlockPropManager.Init();
        gb.pBlockManager = &gBlockPropManager;
        attacks.Init();
        gb.pAttackManager = &attacks;
        // The walker's path of type 25: a loop of eight points.
        path = BossRig_LoopPath(&pathType, &pathIni, 41, 9000.0f, 8, "walkerpath", RuzaVez::PATH_TYPE);
        // 51 blockers round the sky; the walker is the 52nd.
        for (int i = 0; i < BlockPropManager::MAX_BLOCKS - 1; i++) {
            const float a = 6.2831853f * (float)i / 51.0f;
            blockers[i].matrix.SetTranslation(QEVector(6000.0f * cosf(a), 1000.0f, 6000.0f * sinf(a)));
            gBlockPropManager.AddToList(&blockers[i], 3000.0f, 1000.0f, false, nullptr);
        }
        dragon = LoadProp<RuzidedereDescriptor, Ruzidedere>(&dragonIni, "[Ruzidedere]\nModel = A331_Ruzidedere\n",
                                                        "pos = 0 3000 0\n", &dragonType);
        shotType = (ProjectileDescriptor*)CharacterType_Load(&shotIni, RuzideDereProjectileDescriptor_Create,
                                                             "[Fireball]\nmaxLifeTime = 1000\ncollideRadius = 60\n");
        for (RuzideDereProjectile*& s : shots) {
            s = (RuzideDereProjectile*)RuzideDereProjectile_Create(shotType);
            s->pDescriptor = shotType;
            s->Init();
            s->LoadDone();
            s->Resolve();
            s->Reset();
        }
        for (int i = 0; i < Ruzidedere::PROJECTILES; i++) {
            dragon->projectiles[i] = shots[i];
        }
        walker = LoadProp<RuzaVezDescriptor, RuzaVez>(&walkerIni, "[RuzaVez]\nModel = A331_Ruzidedere\n",
                                                  "pos = 9000 0 0\n", &walkerType);
        dragon->Resolve();
        dragon->Reset();
        dragon->OnPropSwapIn();
        walker->Resolve();
        walker->Reset();
        dragon->target = &plane;
        dragon->stage = 2;
        dragon->SetState(Ruzidedere::STATE_DIVE_DOWN, true);
        Refire();
        return walker->pathIterator.pSegment != nullptr;
    }
    // All 20 fireballs kept in flight, far ahead so that they never land.
    void Refire() {
        for (RuzideDereProjectile* s : shots) {
            if (s->state != PROJECTILE_FIRE) {
                QEVector3 dir = QEVector(0.0f, 0.2f, -1.0f);
                s->Fire(QEVector(0.0f, 2000.0f, 0.0f), dir, QEVector(0.0f, 3000.0f, -90000.0f), 2000.0f);
            }
            s->SetPos(QEVector(s->GetPos().x, s->GetPos().y, 0.0f));
        }
    }
    void Frame() {
        // The plane circles the dragon 2500 out; the dragon dives and climbs.
        angle += 0.02f;
        plane.matrix.SetTranslation(QEVector(2500.0f * cosf(angle), 3000.0f, 2500.0f * sinf(angle)));
        const int s = dragon->GetState();
        if (s != Ruzidedere::STATE_DIVE_DOWN && s != Ruzidedere::STATE_DIVE_UP) {
            dragon->SetState(Ruzidedere::STATE_DIVE_UP, true);
        }
        dragon->invincibleTimer = 1.0f;
        // Round its open path again whenever it reaches the end.
        if (walker->GetState() != RuzaVez::STATE_PATROL) {
            walker->pathIterator.SetTo(walker->pathIterator.pSegment, 0);
            walker->SetState(RuzaVez::STATE_PATROL, true);
        }
        Refire();
        dragon->Update();
        for (RuzideDereProjectile* p : shots) {
            p->Update();
        }
        walker->Update();
        dragon->Draw();
        walker->Draw();
    }
    ~SkyArena() {
        if (dragon) {
            for (RuzideDereProjectile*& p : dragon->projectiles) {
                p = nullptr;
            }
        }
        for (RuzideDereProjectile* s : shots) {
            Unload<RuzideDereProjectile>(s, nullptr);
        }
        Unload<RuzideDereProjectile>(nullptr, shotType);
        Unload(walker, walkerType);
        Unload(dragon, dragonType);
        if (path) {
            QESceneManager::PropResolver_Remove(path);
            path->Deinit();
            delete path;
        }
        pathType.Deinit();
        PXPathManager::Deinit();
        QESceneManager::PropResolver_Deinit();
        gb.pBlockManager = nullptr;
        gb.pAttackManager = nullptr;
    }
};

void BM_PlaneBossSky(benchmark::State& state) {
    RunBossArena<SkyArena>(state, 30, [](SkyArena& a, benchmark::State& s) {
        int flying = 0;
        for (RuzideDereProjectile* shot : a.shots) {
            flying += shot->state == PROJECTILE_FIRE;
        }
        s.counters["fireballs_flying"] = (double)flying;
        s.counters["dragon_state"] = (double)a.dragon->GetState();
        s.counters["walker_state"] = (double)a.walker->GetState();
    });
}
BENCHMARK(BM_PlaneBossSky)->Name("BM_PlaneBossSky/sky");

// The final boss's throne: both forms on the grid, the body's boomerang
// kind made through a scene of its one section.
struct ThroneArena {
    BenchScene scene;
    QECollisionManager manager;
    TestScene kindScene;
    CompiledIni kinds, bodyIni, giantIni, missileIni;
    QEPropCreationTable table[2] = {{"CLS_Boomerang", Boomerang_CreateDescriptor, Boomerang_Create},
                                    {nullptr, nullptr, nullptr}};
    VorrKingDescriptor* bodyType = nullptr;
    VorrKingLargeDescriptor* giantType = nullptr;
    ZeveviMissileDescriptor* missileType = nullptr;
    VorrKing* body = nullptr;
    VorrKingLarge* giant = nullptr;
    ZeveviMissile* missiles[VorrKingLarge::MISSILES] = {};
    PXPropDescriptor waveType{};
    ShockWave* wave = nullptr;
    CountingHero hero;
    bool bKindScene = false;

    bool Start() {
        std::vector<SoupTri> tris;
        BenchTerrain_AddGrid(&tris, GRID, kCell);
        for (SoupTri& t : tris) {
            t.material = 3;
        }
        const bool bDisc = scene.Start({MakeFile("throne_all.cgr", CgrBytes(tris, 0.0f))});
        scene.StartCollision();
        if (!bDisc || !scene.AddManager(&manager, "throne")) {
            return false;
        }
        static f32 minAlpha = 0.3f;
        PXPropModuleInfo info = {512, &minAlpha, nullptr, 1, 1};
        PXProp_InitModule(&info);
        gUpdateTimeDelta = gb.savedFrameTime = 1.0f / 30.0f;
        gb.pHeroInterface = &hero;
        gb.pCamera = nullptr;
        gb.pCutsceneSystem = nullptr;
        kinds.Load("[CLS_VorrKingRang]\nalias = CLS_Boomerang\nammoCount = 1\n");
        QESceneManagerInit init = {};
        init.pDescriptorIni = &kinds.ini;
        init.pCreationTable = table;
        kindScene.Init(&init);
        bKindScene = true;
        body = Load<VorrKingDescriptor, VorrKing>(
            &bodyIni, "[VorrKing]\nMaxHealth = 63\ncharaColRadius = 40\ncharaColOffsetY = 60\n", "pos = 0 0 0\n",
            &bodyType);
        giant = Load<VorrKingLargeDescriptor, VorrKingLarge>(
            &giantIni, "[VorrKingLarge]\ncharaColRadius = 150\ncharaColOffsetY = 400\n", "pos = 0 0 -1200\n",
            &giantType);
        missileType = (ZeveviMissileDescriptor*)CharacterType_Load(
            &missileIni, PXPropExCreationRow<ZeveviMissileDescriptor, ZeveviMissile>::CreateDescriptor,
            "[VorrKingLargeMissile]\ncollisionOffTime = 100\n");
        for (int i = 0; i < VorrKingLarge::MISSILES; i++) {
            ZeveviMissile* m = (ZeveviMissile*)PXPropExCreationRow<ZeveviMissileDescriptor, ZeveviMissile>::CreateProp(
                missileType);
            m->pDescriptor = missileType;
            m->Init();
            m->LoadDone();
            m->Resolve();
            m->Reset();
            missiles[i] = m;
            giant->missiles[i].missile = m;
        }
        waveType.Init();
        wave = new ShockWave();
        wave->pDescriptor = &waveType;
        wave->Init();
        wave->LoadDone();
        wave->Reset();
        giant->shockWave = wave;
        giant->BindOwned();
        body->vorrKingLarge = giant;
        giant->SetOwner(body);
        hero.matrix.SetTranslation(QEVector(0.0f, 0.0f, -80.0f));
        EventMessage::SendTo(body, BOSS_MSG_FUNCTION_ON, nullptr);
        EventMessage::SendTo(giant, BOSS_MSG_FUNCTION_ON, nullptr);
        giant->SetState(VorrKingLarge::STATE_CROUCH);
        return body->bBoomerangsReady && body->boomerangs.GetFirstRang(0) != nullptr;
    }
    bool RangInFlight() const { return body->boomerangs.HasFired(); }
    void Frame() {
        // A combo, never ended: without a rig each swing lasts a frame.
        if (body->GetState() < VorrKing::STATE_LEFT_SWING || body->GetState() > VorrKing::STATE_UPPERCUT) {
            body->attackDelay = -1.0f;
            body->comboCount = 5;
            body->SetState(VorrKing::STATE_RIGHT_SWING);
        }
        if (!RangInFlight()) {
            body->boomerangs.Fire(QEVector(0.0f, 0.0f, -1.0f), &body->heroTarget);
        }
        // Crouched with every missile out and the wave running.
        giant->SetState(VorrKingLarge::STATE_CROUCH);
        giant->stateTimer = 0.0f;
        for (int i = 0; i < VorrKingLarge::MISSILES && giant->MissilesInFlight() < VorrKingLarge::MISSILES; i++) {
            giant->FireMissile();
        }
        if (wave->count == 0) {
            wave->Start(giant->GetPos(), 100.0f, 1500.0f, true, true, true, false);
        }
        body->Update();
        giant->Update();
        for (ZeveviMissile* m : missiles) {
            m->Update();
        }
        wave->Update();
        body->Draw();
        giant->Draw();
        for (ZeveviMissile* m : missiles) {
            m->Draw();
        }
        wave->Draw();
    }
    ~ThroneArena() {
        if (giant) {
            for (VorrKingLarge::Missile& m : giant->missiles) {
                m.missile = nullptr;
            }
            giant->shockWave = nullptr;
        }
        for (ZeveviMissile* m : missiles) {
            Unload<ZeveviMissile>(m, nullptr);
        }
        Unload<ZeveviMissile>(nullptr, missileType);
        if (wave) {
            wave->Deinit();
            delete wave;
            waveType.Deinit();
        }
        Unload(giant, giantType);
        Unload(body, bodyType);
        for (QEProp* p : kindScene.props) {
            p->Deinit();
            delete p;
        }
        for (QEPropDescriptor* d : kindScene.descriptors) {
            d->Deinit();
            delete d;
        }
        if (bKindScene) {
            kindScene.Deinit();
        }
        gb.pHeroInterface = nullptr;
    }
};

void BM_FinalBossThrone(benchmark::State& state) {
    RunBossArena<ThroneArena>(state, 30, [](ThroneArena& a, benchmark::State& s) {
        s.counters["rang_in_flight"] = a.RangInFlight() ? 1.0 : 0.0;
        s.counters["missiles_out"] = (double)a.giant->MissilesInFlight();
        s.counters["body_state"] = (double)a.body->GetState();
    });
}
BENCHMARK(BM_FinalBossThrone);

} // namespace
