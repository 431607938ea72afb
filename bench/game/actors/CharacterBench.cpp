// Characters walking on a 72 x 72 grid terrain (cells of 40 units, a gentle
// swell), written as a collision file onto the benchmark's own disc with a
// sphere model of the model writer for the characters to draw. 50, 200 and
// 500 characters of one type (radius 40, offset 40, gravity -980) stand
// 100 units apart; each frame every one turns toward the next corner of a
// square round its place and walks along its yaw (the collision sweep, the
// floor probe and the movement step every frame).
//
// BM_CharacterUpdate: one iteration is a frame of every character's update;
// us_per_update is per character. Counters per character per frame: rays
// (QECollision_RayCollide), sweeps and sphere tests, as the front end was
// called from the character code (counted through the linker's --wrap, so
// release builds count them too).
// BM_CharacterDraw: one iteration draws every character in its light
// bracket (its drop shadow placed there too, the type's default) with the
// pipeline dropping the primitives it is handed: the character's and the
// model's own time and the decoder's parse, not the rasteriser's, up to
// draw done; us_per_draw and rays are per character.
//
// A platform with six riders is timed in PlatformBench.cpp. Characters are
// not entered into a scene manager's collision lists here, so they do not
// meet each other.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchDisc.h"
#include "bench/BenchTerrain.h"
#include "bench/game/BenchPropSettings.h"
#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/DiscFixture.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/System_GC.h"
#include "engine/render/View.h"
#include "framework/PXProp.h"
#include "framework/PXPropEx.h"
#include "game/actors/Character.h"
#include "game/actors/CharacterPlacement.h"
#include "game/actors/CharacterServices.h"
#include "platform/gxinspect.h"
#include "tools/mdl/MdlWriter.h"
#include "bench/game/BenchCollisionQueries.h"

// The front end's queries, counted on their way in (the linker's --wrap
// sends the game's calls here; the real functions keep their own names).
namespace {

u64 gRays = 0, gSweeps = 0, gSpheres = 0;

#define QE_RAY "_Z22QECollision_RayCollideRK9QEVector3S1_P17QECollisionResult15QECollisionModei"
#define QE_SWEEP "_Z30QECollision_SweepSphereCollideRK9QEVector3S1_fP17QECollisionResult15QECollisionModei"
#define QE_SPHERE "_Z25QECollision_SphereCollideRK9QEVector3fP17QECollisionResulti15QECollisionModei"

} // namespace

bool RealRay(const QEVector3&, const QEVector3&, QECollisionResult*, QECollisionMode, int) asm("__real_" QE_RAY);
bool RealSweep(const QEVector3&, const QEVector3&, float, QECollisionResult*, QECollisionMode, int) asm(
    "__real_" QE_SWEEP);
int RealSphere(const QEVector3&, float, QECollisionResult*, int, QECollisionMode, int) asm("__real_" QE_SPHERE);

bool Wrap_Ray(const QEVector3& start, const QEVector3& end, QECollisionResult* result, QECollisionMode mode,
              int flags) asm("__wrap_" QE_RAY);
bool Wrap_Ray(const QEVector3& start, const QEVector3& end, QECollisionResult* result, QECollisionMode mode,
              int flags) {
    gRays++;
    return RealRay(start, end, result, mode, flags);
}
bool Wrap_Sweep(const QEVector3& start, const QEVector3& end, float radius, QECollisionResult* result,
                QECollisionMode mode, int flags) asm("__wrap_" QE_SWEEP);
bool Wrap_Sweep(const QEVector3& start, const QEVector3& end, float radius, QECollisionResult* result,
                QECollisionMode mode, int flags) {
    gSweeps++;
    return RealSweep(start, end, radius, result, mode, flags);
}
int Wrap_Sphere(const QEVector3& centre, float radius, QECollisionResult* results, int count, QECollisionMode mode,
                int flags) asm("__wrap_" QE_SPHERE);
int Wrap_Sphere(const QEVector3& centre, float radius, QECollisionResult* results, int count, QECollisionMode mode,
                int flags) {
    gSpheres++;
    return RealSphere(centre, radius, results, count, mode, flags);
}

u64 BenchCollision_Queries() { return gRays + gSweeps + gSpheres; }
u64 BenchCollision_Rays() { return gRays; }
u64 BenchCollision_Sweeps() { return gSweeps; }

namespace {

constexpr int GRID = 72, COLUMNS = 25;
const float kCell = 40.0f, kSpacing = 100.0f, kSquare = 30.0f, kSpeed = 120.0f;

QEVector3 V(float x, float y, float z) { return QEVector(x, y, z); }

// A character that wanders round the corners of a square about its place,
// in the order a subclass runs the base's steps.
class BenchCharacter : public Character {
public:
    void Update() override {
        Character::Update();
        if (targetDistSqXZ < 10.0f * 10.0f) {
            corner = (corner + 1) & 3;
            corners++;
            const float dx = (corner == 1 || corner == 2) ? kSquare : -kSquare;
            const float dz = corner >= 2 ? kSquare : -kSquare;
            target = home + V(dx, 0.0f, dz);
        }
        UpdateTargetInfo();
        UpdateVelocity();
        UpdateMovement();
        PlatformUpdate();
    }
    void Start(const QEVector3& at) {
        home = at;
        target = at + V(-kSquare, 0.0f, -kSquare);
        SetTargetPosPtr(&target);
        moveMode = CHARACTER_MOVE_YAW;
        yawMode = CHARACTER_TURN_LINEAR;
        turnRateLinear = 12.0f;
        moveSpeed = kSpeed;
    }
    QEVector3 home, target;
    int corner = 0;
    int corners = 0; // reached, to show the walk goes on
};

typedef PXPropExCreationRow<CharacterDescriptor, BenchCharacter> BenchRow;

// The terrain and the character type on the benchmark's disc, for one run.
struct World {
    BenchScene scene;
    QECollisionManager manager;
    View view;
    CompiledIni type;
    BenchPropSettings props;
    CharacterDescriptor* pType = nullptr;

    bool Start();
    ~World() {
        if (pType) {
            pType->Deinit();
            delete pType;
        }
        gCharacterServices = {};
    }
};

bool World::Start() {
    std::vector<SoupTri> tris;
    BenchTerrain_AddGrid(&tris, GRID, kCell);
    MdlModel body;
    body.materials = {"skin"};
    MdlSubObject s;
    s.name = "body";
    MdlPart part;
    part.material = 0;
    const float at[3] = {0.0f, 40.0f, 0.0f};
    const u8 white[4] = {255, 255, 255, 255};
    Mdl_AddSphere(&part, 40.0f, 8, 12, at, white);
    s.parts.push_back(part);
    body.subObjects.push_back(s);
    std::vector<u8> mdl, mdg;
    std::string error;
    if (!Mdl_Write(body, &mdl, &mdg, &error)) {
        return false;
    }
    const bool bDisc = scene.Start({MakeFile("benchterrain_all.cgr", CgrBytes(tris, 100.0f)),
                                    MakeFile("benchchar.mdl", mdl), MakeFile("benchchar.mdg", mdg)});
    scene.StartCollision();
    const bool bGround = scene.AddManager(&manager, "benchterrain");
    gCharacterServices = {};
    gUpdateTimeDelta = 1.0f / 30.0f;
    // Above the middle, looking down on every place.
    view.Init();
    view.SetCameraLookAt(V(0.0f, 2500.0f, -1800.0f), V(0.0f, 0.0f, 0.0f));
    view.SetProjection(1.4f, 10.0f, 8000.0f);
    pType = CharacterType_Load(&type, BenchRow::CreateDescriptor, "[walker]\nmovementGravity = -980\n", "benchchar");
    return bDisc && bGround && pType->pModel != nullptr;
}

// count characters placed a row of 25 at a time, centred on the origin,
// each dropped from a little above the ground.
struct Crowd {
    std::vector<BenchCharacter*> characters;

    bool Make(World& w, int count) {
        const float x0 = -0.5f * kSpacing * (COLUMNS - 1);
        const float z0 = -0.5f * kSpacing * (float)((count + COLUMNS - 1) / COLUMNS - 1);
        for (int i = 0; i < count; i++) {
            const float x = x0 + kSpacing * (float)(i % COLUMNS), z = z0 + kSpacing * (float)(i / COLUMNS);
            const QEVector3 at = V(x, BenchTerrain_Height(x, z) + 5.0f, z);
            BenchCharacter* c = (BenchCharacter*)BenchRow::CreateProp(w.pType);
            CharacterPlacement_Load(c, w.pType, "pos = " + std::to_string(at.x) + " " + std::to_string(at.y) + " " +
                                                    std::to_string(at.z) + "\n");
            characters.push_back(c);
            if (!c->pModel) {
                return false;
            }
            c->Start(at);
        }
        return true;
    }
    // The crowd made and landed, walking, before a clock starts.
    bool Start(World& w, int count) {
        if (!w.Start() || !Make(w, count)) {
            return false;
        }
        for (int i = 0; i < 10; i++) {
            Frame();
        }
        return true;
    }
    void Frame() {
        for (BenchCharacter* c : characters) {
            c->Update();
        }
    }
    ~Crowd() {
        for (BenchCharacter* c : characters) {
            c->Deinit();
            c->~BenchCharacter();
            ::operator delete((void*)c);
        }
    }
};

void BM_CharacterUpdate(benchmark::State& state) {
    World w;
    const int count = (int)state.range(0);
    Crowd crowd;
    if (!crowd.Start(w, count)) {
        state.SkipWithError("no world");
        return;
    }
    const u64 rays = gRays, sweeps = gSweeps, spheres = gSpheres;
    for (BenchCharacter* c : crowd.characters) {
        c->corners = 0;
    }
    for (auto _ : state) {
        crowd.Frame();
        gFrameCounter++;
    }
    const double updates = (double)state.iterations() * count;
    state.counters["us_per_update"] =
        benchmark::Counter(updates * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["rays/char/frame"] = (double)(gRays - rays) / updates;
    state.counters["sweeps/char/frame"] = (double)(gSweeps - sweeps) / updates;
    state.counters["spheres/char/frame"] = (double)(gSpheres - spheres) / updates;
    int onFloor = 0;
    double corners = 0.0;
    for (BenchCharacter* c : crowd.characters) {
        onFloor += c->collision.HasHitFloor() ? 1 : 0;
        corners += (double)c->corners;
    }
    state.counters["on_floor"] = (double)onFloor;
    state.counters["corners/char/frame"] = corners / updates;
}
BENCHMARK(BM_CharacterUpdate)->Arg(50)->Arg(200)->Arg(500)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_CharacterDraw(benchmark::State& state) {
    World w;
    const int count = (int)state.range(0);
    Crowd crowd;
    if (!crowd.Start(w, count)) {
        state.SkipWithError("no world");
        return;
    }
    w.view.Use();
    plat::GX_SetDiscardPrimitives(true);
    const u32 primitives = plat::GX_State().primitiveCount;
    const u64 rays = gRays;
    for (auto _ : state) {
        for (BenchCharacter* c : crowd.characters) {
            c->Draw();
        }
        GXDrawDone();
        gFrameCounter++;
    }
    plat::GX_SetDiscardPrimitives(false);
    const double draws = (double)state.iterations() * count;
    state.counters["us_per_draw"] =
        benchmark::Counter(draws * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["primitives/char"] = (double)(plat::GX_State().primitiveCount - primitives) / draws;
    state.counters["rays/char/frame"] = (double)(gRays - rays) / draws;
}
BENCHMARK(BM_CharacterDraw)->Arg(50)->Arg(200)->Arg(500)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
