// The bosses' frames, one case per arena.
//
// BM_SplitBossStage2: the split boss's stage 2 on a flat 72 x 72 grid: the
// body charging a hero that circles it, both halves running their stage-2
// path and all nine of their and the body's shots under way, each topped
// up to a full ring of 15 furrows. One iteration updates and draws every
// boss prop; us_per_frame, hero_tests_per_frame (the spheres the props
// asked the hero about) and the bytes the frames leave allocated once
// loaded (none).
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
#include "game/flow/HeroDouble.h"
#include "game/flow/services/GameGlobals.h"
#include "tools/mdl/MdlWriter.h"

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
    // With a size of 40 about a centre at 20 the base fills heights 0 to 40, and the top's 30
    // about 55 fills 40 to 70, so the two boxes stack without a gap or an overlap.
    const float top[3] = {90.0f, 30.0f, 120.0f}, topAt[3] = {0.0f, 55.0f, 0.0f};
    Mdl_AddBox(&part, base, baseAt, dirt);
    Mdl_AddBox(&part, top, topAt, dirt);
    s.parts.push_back(part);
    furrow.subObjects.push_back(s);
    std::string error;
    return Mdl_Write(furrow, mdl, mdg, &error);
}

constexpr int GRID = 72;
// With GRID cells of 40 units the ground is 72 * 40 = 2880 units a side.
const float kCell = 40.0f;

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

// Fills *type before the prop is made, since both CreateProp and the placement take the type. The
// ini stays the caller's and has to outlive the type, which is why the arena keeps one ini for
// each type.
template <class D, class P> P* Load(CompiledIni* ini, const char* section, const char* placement, D** type) {
    *type = (D*)CharacterType_Load(ini, PXPropExCreationRow<D, P>::CreateDescriptor, section);
    P* p = (P*)PXPropExCreationRow<D, P>::CreateProp(*type);
    CharacterPlacement_Load(p, *type, placement);
    return p;
}

// Either argument may be null, which lets a caller free a prop and keep its type, or the reverse.
// The prop goes first because it still points to its type. Its destructor is called by hand and
// the memory goes back through the global operator delete, past any operator the class may have.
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

// Owns the whole fight: Start builds it once, Frame runs one step, and the destructor takes it
// apart. The members are destroyed after the destructor's body has run, in reverse order, so the
// inis outlast the types freed there and the scene goes last.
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
    // Three shots for each owner: 0 to 2 are the body's, 3 to 5 the half's and 6 to 8 the other
    // half's. The array owns them; the bosses hold plain pointers to them.
    HexovorrProjectile* shots[9] = {};
    PXPathSegmentProp* path = nullptr;
    QEPropDescriptor pathType{};
    CountingHero hero;
    float angle = 0.0f;

    bool Start() {
        std::vector<SoupTri> tris;
        BenchTerrain_AddGrid(&tris, GRID, kCell);
        for (SoupTri& t : tris) {
            t.material = 3;
        }
        std::vector<u8> mdl, mdg;
        const bool bDisc = FurrowModel(&mdl, &mdg) &&
                           scene.Start({MakeFile("bossarena_all.cgr", CgrBytes(tris, 0.0f)),
                                        MakeFile("P1242_DirtFurrow.mdl", mdl), MakeFile("P1242_DirtFurrow.mdg", mdg)});
        scene.StartCollision();
        if (!bDisc || !scene.AddManager(&manager, "bossarena")) {
            return false;
        }
        // Static because the settings carry its address and not its value, and the frames run
        // after Start has returned.
        static f32 minAlpha = 0.3f;
        PXPropModuleInfo info = {512, &minAlpha, nullptr, 1, 1};
        PXProp_InitModule(&info);
        // A fixed step, so that a frame simulates the same thirtieth of a second however long it
        // really takes.
        gUpdateTimeDelta = gb.savedFrameTime = 1.0f / 30.0f;
        gb.pHeroInterface = &hero;
        gb.pCamera = nullptr;
        gb.pCutsceneSystem = nullptr;
        QESceneManager::PropResolver_Init();
        PXPathManager::Init(29);
        // The halves' stage-2 path: a loop of eight points round the middle.
        pathType.Init();
        path = (PXPathSegmentProp*)PXPathSegmentProp::Create(&pathType);
        path->pDescriptor = &pathType;
        path->Init();
        std::string lines = "ID = 31\ntype = 0\n";
        for (int i = 0; i < 8; i++) {
            // Steps of an eighth of a turn at radius 600: i = 0 gives (600, 0, 0), and i = 2 gives
            // a quarter turn, about (0, 0, 600).
            const float a = 6.2831853f * (float)i / 8.0f;
            lines += "waypoint = " + std::to_string(600.0f * cosf(a)) + " 0 " + std::to_string(600.0f * sinf(a)) + "\n";
        }
        pathIni.Load(lines);
        for (QEIniLine* l = pathIni.ini.GetFirstLine(); l; l = pathIni.ini.GetNextLine(l)) {
            path->LoadLine(l);
        }
        path->LoadDone();
        // The path is loaded and registered before the halves are, because their placements name
        // it by its ID, the 31 in pathIDattack3.
        QESceneManager::PropResolver_Add(path, "path3");

        body = Load<HexovorrDescriptor, Hexovorr>(&bodyIni, "[Hexovorr]\nMaxHealth = 9\n", "pos = 0 0 0\n", &bodyType);
        half = Load<HexovorrHalfDescriptor, HexovorrHalf>(&halfIni, "[Half]\n", "pos = -300 0 0\npathIDattack3 = 31\n",
                                                          &halfType);
        other = Load<HexovorrOtherHalfDescriptor, HexovorrOtherHalf>(&otherIni, "[Other]\n",
                                                                     "pos = 300 0 0\npathIDattack3 = 31\n", &otherType);
        shotType = (HexovorrProjectileDescriptor*)CharacterType_Load(
            &shotIni, PXPropExCreationRow<HexovorrProjectileDescriptor, HexovorrProjectile>::CreateDescriptor,
            "[Shot]\n");
        // The nine shots share one type and have no placement text, so they go through the loading
        // steps here and not through Load.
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
        // The three bosses are linked to each other before any of them is put in a state below.
        body->half = half;
        half->hexovorr = body;
        half->otherHalf = other;
        other->InitialSetup(half, body);
        // Stage and health are set by hand, 3 of the 9 in MaxHealth, to begin in stage 2 without
        // playing the fight up to it.
        body->stage = 2;
        body->health = 3;
        body->SetState(Hexovorr::STATE_CHARGE, true);
        half->SetState(HexovorrHalf::STATE_ATTACK3, true);
        other->SetState(HexovorrOtherHalf::STATE_ATTACK3, true);
        for (HexovorrProjectile* s : shots) {
            s->FireProjectileForAttack2(QEVector(0.0f, -50.0f, 0.0f), QEVector(1.0f, 0.0f, 0.0f), QEVector(0.0f, 0.0f, 0.0f));
        }
        // A half without a current segment did not get its path, and the frames would then measure
        // something else; the caller skips the benchmark on false.
        return half->pathIterator.GetCurrentSegment() != nullptr;
    }
    void Frame() {
        // The hero circles the body 2000 out, so the charge never ends.
        angle += 0.02f;
        // The circle is centred on where the body is now, so the distance stays 2000 however far
        // the body has moved. A step of 0.02 radians is 40 units along the circle, and a full turn
        // takes about 314 frames.
        const QEVector3 at = body->GetPos() + QEVector(2000.0f * cosf(angle), 0.0f, 2000.0f * sinf(angle));
        hero.matrix.SetTranslation(at);
        // Asked for again each frame, in case the last Update took the body out of its charge.
        body->SetState(Hexovorr::STATE_CHARGE);
        for (HexovorrProjectile* s : shots) {
            // Kept under way and with a full ring of furrows.
            if (s->GetState() != HexovorrProjectile::STATE_ATTACK2_SHOOT) {
                s->FireProjectileForAttack2(s->GetPos(), QEVector(1.0f, 0.0f, 0.0f), QEVector(0.0f, 0.0f, 0.0f));
            }
            // Put back each frame so that flight time does not add up over a long run, whose
            // length the benchmark library chooses.
            s->travelTime = 2.0f;
            // Relies on CreateFurrow raising the count, or it would not end. Once all nine shots
            // are topped up, 9 * 15 = 135 furrows go into the updates. This upkeep is inside the
            // timed frame and part of its cost.
            while (s->furrows.count < HexovorrProjectile::FURROWS) {
                s->CreateFurrow();
            }
        }
        // Held at the same value before each Update, so that the half's state does not run out of
        // time.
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
            // The type is passed as null because all nine shots share it; it is freed once, after
            // the last of them.
            Unload<HexovorrProjectile>(s, nullptr);
        }
        Unload<HexovorrProjectile>(nullptr, shotType);
        Unload(other, otherType);
        Unload(half, halfType);
        Unload(body, bodyType);
        if (path) {
            // Taken out of the resolver before it is deleted, so that no entry is left pointing to
            // freed memory.
            QESceneManager::PropResolver_Remove(path);
            path->Deinit();
            delete path;
        }
        pathType.Deinit();
        PXPathManager::Deinit();
        QESceneManager::PropResolver_Deinit();
        // The hero is a member of this arena, so the global must not keep its address.
        gb.pHeroInterface = nullptr;
    }
};

void BM_SplitBossStage2(benchmark::State& state) {
    SplitArena a;
    if (!a.Start()) {
        state.SkipWithError("the arena did not start");
        return;
    }
    // Thirty frames, one second of game time, run untimed so that first-use loading and the first
    // filling of the furrow rings stay out of the result.
    for (int i = 0; i < 30; i++) {
        a.Frame();
    }
    // The warm-up has already raised the hero's count, so only the difference from here is
    // reported.
    const u64 tests = a.hero.tests;
    for (auto _ : state) {
        a.Frame();
    }
    // The rate divides by the elapsed seconds and the inversion turns it over: 1000 frames in 0.5
    // s give 0.001 / 0.5 = 0.002, inverted 500 microseconds per frame.
    state.counters["us_per_frame"] = benchmark::Counter((double)state.iterations() * 1e-6,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["hero_tests_per_frame"] = (double)(a.hero.tests - tests) / (double)state.iterations();
    // The end states show whether the run was still measuring the charge and the path attack.
    state.counters["body_state"] = (double)a.body->GetState();
    state.counters["half_state"] = (double)a.half->GetState();
    // Runs further frames of its own, so it comes after the hero tests have been read and does not
    // change their average.
    Bench_CountFrameBytes(state, 100, [&a]() { a.Frame(); });
}
BENCHMARK(BM_SplitBossStage2);

} // namespace
