// Twelve ground lasers (two orbs' fans) sweeping a 64 x 64 grid terrain
// with eight props standing on it: us per frame of all twelve (the sweep,
// the 3000-unit ray, the hurt test, the ribbon and a spark each), and,
// separately, us per frame of the twelve rays alone (the rays' share).
// Then five hurt spider turrets on that terrain firing full volleys of
// five blasts each at a target north of them: us per frame of the spiders
// and their 25 blasts.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/BenchDisc.h"
#include "bench/game/BenchPropSettings.h"
#include "bench/game/BenchPropTypes.h"
#include "bench/BenchTerrain.h"
#include "bench/game/BenchStandProp.h"
#include "engine/collision/CgrSoup.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/DiscFixture.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/System_GC.h"
#include "framework/PXProp.h"
#include "engine/render/model/QEAnimScript.h"
#include "game/enemies/plasma/OUPLaser.h"
#include "game/enemies/plasma/PlasmaBlast.h"
#include "game/enemies/plasma/Spidervorr.h"
#include "game/flow/properties/AttackManager.h"
#include "tools/mdl/MdlWriter.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

namespace {

// Two fixtures each build a small world on the benchmark's disc and advance it frame by frame.
// Field holds the lasers, a row of props and a hero to hurt; Turrets holds the spiders, their
// blasts and a victim registered as an attack target. A benchmark allocates its fixture on the
// heap, calls Start, runs the timed loop and then calls Stop. Stop matters because Start points
// globals such as gb.pHeroInterface at members of the fixture, which would dangle once it is
// freed.
constexpr int GRID = 64, LASERS = 12, PROPS = 8;
const float kCell = 50.0f;

QEVector3 V(float x, float y, float z) { return QEVector(x, y, z); }

using StandProp = BenchStandProp;

// A hero that enemies may aim at and hit: attackable, not invincible, 40 units in radius. Messages
// sent to it are dropped, so nothing sent here changes what later frames see.
class BenchHero : public BaseHeroInterface {
public:
    int GetHeroType() override { return 0; }
    QEProp* GetProp() override { return &prop; }
    void Message(QEMessage*) override {}
    void Enable() override {}
    void Disable() override {}
    PXInput* GetInput() override { return nullptr; }
    bool IsInvincible() override { return false; }
    bool IsDieing() override { return false; }
    bool IsAttackable() override { return true; }
    float GetCollideRadius() override { return 40.0f; }
    StandProp prop;
};

// Must stay at one address between Start and Stop: gb, the collision system and the lasers are
// given pointers to its members.
struct Field {
    BenchScene scene;
    BenchPropSettings settings;
    QECollisionManager manager;
    QECollisionManager propManager;
    StandProp props[PROPS];
    QECollisionInfo infos[PROPS];
    OUPLaserDescriptor laserType;
    OUPLaser lasers[LASERS];
    BenchHero hero;
    BaseHeroInterface* savedHero = nullptr;
    int frames = 0;

    bool Start() {
        std::vector<SoupTri> tris;
        BenchTerrain_AddGrid(&tris, GRID, kCell);
        // The manager name passed to AddManager below is this file name without "_all.cgr", so the
        // two have to change together.
        const bool bDisc = scene.Start({MakeFile("benchorb_all.cgr", CgrBytes(tris, 4000.0f))});
        scene.StartCollision();
        // The only failing exit. It comes before the hero is swapped and propManager is
        // registered, which is why the callers return on failure without calling Stop.
        if (!scene.AddManager(&manager, "benchorb") || !bDisc) {
            return false;
        }
        gUpdateTimeDelta = 1.0f / 60.0f;
        propManager.Init(V(-3000, -3000, -3000), V(6000, 3000, 6000), 0, nullptr);
        QECollision_AddManager(&propManager);
        for (int i = 0; i < PROPS; i++) {
            // A row centred on x = 0: prop 0 stands at -1050, prop 7 at -1050 + 2100 = 1050.
            // Height 60 equals the sphere radius, so the spheres just touch y = 0.
            props[i].matrix.SetTranslation(V(-1050.0f + 300.0f * (float)i, 60.0f, 300.0f));
            infos[i].prop = &props[i];
            propManager.AddSphere(props[i].GetPosPtr(), 60.0f, 0.0f, QEVector(1, 1, 1, 1), QECOLLISION_MODE_STATIC,
                                  &infos[i], 0);
        }
        hero.prop.matrix.SetTranslation(V(0.0f, 0.0f, 0.0f));
        savedHero = gb.pHeroInterface;
        gb.pHeroInterface = &hero;
        laserType.Init();
        laserType.LoadDone();
        for (OUPLaser& l : lasers) {
            l.pDescriptor = &laserType;
            l.Init();
            l.LoadDone();
            l.Reset();
        }
        // Needs the lasers already initialised and reset, since it spawns all twelve.
        Fan();
        return true;
    }
    void Stop() {
        // The lasers go first because they point at laserType, and propManager leaves the
        // collision system before its own Deinit.
        for (OUPLaser& l : lasers) {
            l.Deinit();
        }
        laserType.Deinit();
        QECollision_RemoveManager(&propManager);
        propManager.Deinit();
        gb.pHeroInterface = savedHero;
    }
    // Both orbs' fans fired afresh, as a hurt fires them; a fan sweeps for
    // 10 s, so the ends stay over the terrain.
    void Fan() {
        // The first six lasers start from the orb at x = -400 and cover angles 0 to 150 degrees;
        // the other six start at x = 400 and cover 180 to 330. So the fans lean towards each
        // other: laser 3 (90 degrees) aims at x = -400 + 900 = 500, laser 9 (270 degrees) at 400 -
        // 900 = -500, both at z = 0.
        for (int i = 0; i < LASERS; i++) {
            const float a = 6.2831853f * (float)i / (float)LASERS;
            const QEVector3 orb = V(i < 6 ? -400.0f : 400.0f, 1500.0f, 0.0f);
            lasers[i].Spawn(orb, V(orb.x + 900.0f * std::sin(a), 0.0f, orb.z - 900.0f * std::cos(a)), nullptr, 10.0f,
                            QECOLLISION_MODE_ALL, true);
        }
        frames = 0;
    }
    void LaserFrame() {
        // 600 frames of 1/60 s make the 10 s given to Spawn, so a fan is replaced as its time runs
        // out and the timed load does not fade in long runs. Fan sets the counter back to 0.
        if (++frames == 600) {
            Fan();
        }
        // Game time moves before the updates, so all lasers in a frame see the same new time.
        gb.gameTime += gUpdateTimeDelta;
        for (OUPLaser& l : lasers) {
            l.Update();
        }
    }
};

void BM_OrbLasersSweeping(benchmark::State& state) {
    auto field = std::make_unique<Field>();
    if (!field->Start()) {
        state.SkipWithError("no world");
        return;
    }
    for (auto _ : state) {
        field->LaserFrame();
    }
    // This benchmark does not ask for real time, so the rate, and with it the microseconds, is
    // based on CPU time.
    state.counters["us/frame"] = benchmark::Counter((double)state.iterations() * 1e-6,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    field->Stop();
}
BENCHMARK(BM_OrbLasersSweeping)->Unit(benchmark::kMicrosecond);

void BM_OrbLaserRaysAlone(benchmark::State& state) {
    auto field = std::make_unique<Field>();
    if (!field->Start()) {
        state.SkipWithError("no world");
        return;
    }
    // One simulated second of sweeping moves the beams off their spawn positions. The timed loop
    // no longer updates them, so each iteration casts the same twelve rays.
    for (int i = 0; i < 60; i++) {
        field->LaserFrame();
    }
    int hits = 0;
    for (auto _ : state) {
        for (OUPLaser& l : field->lasers) {
            QECollisionResult r;
            // The ray is stretched from the laser's end to the full kRayLength. The direction
            // comes from start and end, so the two must not coincide.
            hits += QECollision_RayCollide(l.start, l.start + Normalise(l.end - l.start) * OUPLaser::kRayLength, &r,
                                           QECOLLISION_MODE_ALL, 0);
        }
    }
    state.counters["us/frame"] = benchmark::Counter((double)state.iterations() * 1e-6,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Shows whether the rays meet anything; a result near 0 would mean the timing covers misses
    // only.
    state.counters["hits/frame"] = (double)hits / (double)state.iterations();
    field->Stop();
}
BENCHMARK(BM_OrbLaserRaysAlone)->Unit(benchmark::kMicrosecond);

// ------------------------------------------------------------------ spiders

constexpr int SPIDERS = 5;

// Short clips at 30 frames a second; each shoot clip fires "shoot" once.
const char* const kSpiderScript = "mesh benchspider\nskeleton none\n"
                                  "anim Idle\n0-4\nanim Idle_02\n0-4\nanim Idle_03\n0-4\n"
                                  "anim turn_01\n4-8\nanim turn_04\n4-8\nanim flinch\n8-12\n"
                                  "anim shootEnter\n12-16\nevent shoot 14-14\n"
                                  "anim shootLoop\n16-20\nevent shoot 18-18\n"
                                  "anim shootExit\n20-24\nanim death\n24-28\n";

// Makes the spider's model, its animation script and the terrain in memory. The name "benchspider"
// is what the Model and BadFile lines in Turrets::Start refer to, and the terrain has the same
// name and shape as the one under the lasers.
std::vector<RkvInputFile> SpiderFiles() {
    MdlModel spider;
    spider.materials = {"stone"};
    const u8 grey[4] = {160, 160, 160, 255};
    MdlSubObject body;
    body.name = "M_Body";
    MdlPart part;
    part.material = 0;
    const float box[3] = {300.0f, 200.0f, 300.0f}, at[3] = {0.0f, 100.0f, 0.0f};
    Mdl_AddBox(&part, box, at, grey);
    body.parts.push_back(part);
    spider.subObjects.push_back(body);
    MdlRefPoint plasma;
    // Turrets::Start fails when the spider type ends up with no plasma reference point, so this
    // point cannot be left out of the model.
    plasma.name = "r_A323_Plasma";
    plasma.origin[1] = 300.0f;
    plasma.origin[2] = -100.0f;
    spider.refPoints.push_back(plasma);
    std::vector<u8> mdl, mdg;
    std::string error;
    Mdl_Write(spider, &mdl, &mdg, &error);
    std::vector<SoupTri> tris;
    BenchTerrain_AddGrid(&tris, GRID, kCell);
    return {MakeFile("benchspider.mdl", mdl), MakeFile("benchspider.mdg", mdg),
            MakeFile("benchspider.bad.bni", CompileIniText(kSpiderScript)),
            MakeFile("benchorb_all.cgr", CgrBytes(tris, 4000.0f))};
}

// The blasts vector owns the blasts; the spiders only hold pointers to them in their own slots.
// Stop relies on this split to free each blast once.
struct Turrets {
    BenchScene scene;
    BenchPropSettings settings;
    QECollisionManager manager;
    BenchHero hero;
    StandProp victim;
    AttackManager attacks;
    SpidervorrDescriptor* spiderType = nullptr;
    PlasmaBlastDescriptor* blastType = nullptr;
    Spidervorr* spiders[SPIDERS] = {};
    std::vector<PlasmaBlast*> blasts;
    BaseHeroInterface* savedHero = nullptr;

    bool Start() {
        const bool bDisc = scene.Start(SpiderFiles());
        scene.StartCollision();
        if (!scene.AddManager(&manager, "benchorb") || !bDisc) {
            return false;
        }
        QEAnimScript_InitModule();
        gUpdateTimeDelta = 1.0f / 60.0f;
        // Starts the clock at the same time for each run, so that timed behaviour does not depend
        // on which benchmark ran before.
        gb.gameTime = 0.0f;
        hero.prop.matrix.SetTranslation(V(0.0f, 0.0f, -1200.0f)); // behind them
        savedHero = gb.pHeroInterface;
        gb.pHeroInterface = &hero;
        attacks.Init();
        gb.pAttackManager = &attacks;
        // The spiders stand at z = -600, so the victim is 2100 units in front of them while the
        // hero is 600 behind.
        victim.matrix.SetTranslation(V(0.0f, 60.0f, 1500.0f));
        // Registered once here; Frame then refreshes the entry, looking it up by the same prop
        // pointer.
        if (!attacks.AddAttackObject(&victim, (AttackPriority)2, ATTACK_AREA_POINT, nullptr, 0)) {
            return false;
        }
        spiderType = BenchProp_Type<SpidervorrDescriptor, Spidervorr>("Model = benchspider\nBadFile = benchspider\n");
        blastType = BenchProp_Type<PlasmaBlastDescriptor, PlasmaBlast>("bCheckHero = false\n");
        for (int i = 0; i < SPIDERS; i++) {
            // Five spiders 400 apart, centred on x = 0: -800, -400, 0, 400 and 800.
            const std::string at = "pos = " + std::to_string(-800 + 400 * i) + " 0 -600\n";
            Spidervorr* s = BenchProp_Place<SpidervorrDescriptor, Spidervorr>(spiderType, at);
            // The reference lets the assignment write into the spider's own slot. The slots are
            // filled before Resolve and Reset run on the spider.
            for (QEProp*& b : s->blasts) {
                blasts.push_back(BenchProp_Place<PlasmaBlastDescriptor, PlasmaBlast>(blastType, ""));
                b = blasts.back();
            }
            s->Resolve();
            s->Reset();
            s->bHurtOnce = true; // full volleys of five
            spiders[i] = s;
        }
        // Catches a spider model that did not load, or one without its plasma point, before the
        // timing starts. By now the globals are already set, so the caller has to call Stop even
        // on failure.
        return spiderType->pModel != nullptr && spiderType->plasmaRefPoint >= 0;
    }
    // The order is clock, target, spiders, blasts. The blasts come last, so one launched by a
    // spider's update is also updated in that same frame.
    void Frame() {
        gb.gameTime += gUpdateTimeDelta;
        attacks.UpdateAttackInfo(&victim, victim.GetPos(), 30.0f, false, V(0, 0, 0), nullptr, true, false, false,
                                 true, true);
        for (Spidervorr* s : spiders) {
            s->Update();
        }
        for (PlasmaBlast* b : blasts) {
            b->Update();
        }
    }
    int Flying() const {
        int n = 0;
        for (PlasmaBlast* b : blasts) {
            // The comparison adds 1 for a blast in the fire state and 0 otherwise, so the result
            // runs from 0 to the number of blasts.
            n += b->state == PROJECTILE_FIRE;
        }
        return n;
    }
    void Stop() {
        // Also runs after a failed Start, when spiders and types may still be null, hence the
        // checks.
        for (Spidervorr*& s : spiders) {
            if (s) {
                // The slots are emptied first so that freeing the spider finds no blasts in them;
                // the loop below frees those through the vector.
                for (QEProp*& b : s->blasts) {
                    b = nullptr;
                }
                BenchProp_Free(s);
                s = nullptr;
            }
        }
        for (PlasmaBlast* b : blasts) {
            BenchProp_Free(b);
        }
        blasts.clear();
        // Holds the addresses of the two members, not their values, so that the loop can delete
        // each type and also clear the member. The types go after the spiders and blasts that were
        // placed from them.
        for (QEPropDescriptor** d : {(QEPropDescriptor**)&spiderType, (QEPropDescriptor**)&blastType}) {
            if (*d) {
                (*d)->Deinit();
                delete *d;
                *d = nullptr;
            }
        }
        QEAnimScript::templates.Deinit();
        // The manager is a member of this fixture, so the global must not outlive it.
        gb.pAttackManager = nullptr;
        gb.pHeroInterface = savedHero;
    }
};

void BM_SpidersFiringVolleys(benchmark::State& state) {
    auto field = std::make_unique<Turrets>();
    if (!field->Start()) {
        field->Stop();
        state.SkipWithError("no spiders");
        return;
    }
    int flying = 0;
    for (auto _ : state) {
        field->Frame();
        // Counted after the frame, so blasts launched in it are included. The count runs inside
        // the timed loop and adds a short scan of the blasts to the reported time.
        flying += field->Flying();
    }
    state.counters["us/frame"] = benchmark::Counter((double)state.iterations() * 1e-6,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // An average over the run: frames with 5, 10 and 15 blasts in flight give 30 / 3 = 10.
    state.counters["blasts/frame"] = (double)flying / (double)state.iterations();
    field->Stop();
}
BENCHMARK(BM_SpidersFiringVolleys)->Unit(benchmark::kMicrosecond);

} // namespace
