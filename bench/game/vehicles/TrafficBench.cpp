// Traffic and drop ships. The yard is a 64 x 64 grid terrain (cells of 40
// units, a gentle swell) written as a collision file onto the benchmark's
// own disc with a car model (a box body, four wheel sub-objects) and a
// ship model (a body, a "C_" box, four carry and six flak points). 60 Hz
// frames.
//
// BM_TrafficLoop: 40 traffic vehicles on a road loop (a type-22 path of 24
// points round a circle of radius 1000 that loops), in the yard's one
// ready chunk and within their draw range, so that they drive by the
// ray-floor physics. One iteration is one frame: the type's per-frame
// pass (draw range and chunk bounds for every instance), then each
// vehicle's Update and Draw (its primitives discarded). ms_per_frame;
// rays_per_frame (3 per moving vehicle); queries_per_frame.
// BM_TrafficDescriptorPass: the type's pass alone over the 40, in µs.
// BM_DropShips: two ships flying a 6000-unit approach with three carried
// props each, flak from one shared pool every frame, a missile fired
// every 30 frames and bombs near the hero; us_per_frame for both.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench/BenchDisc.h"
#include "bench/BenchTerrain.h"
#include "bench/game/BenchCollisionQueries.h"
#include "bench/game/BenchPropSettings.h"
#include "bench/game/BenchPropTypes.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/DiscFixture.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/View.h"
#include "framework/PropFlags.h"
#include "game/craft/dropship/DropShip.h"
#include "game/enemies/troopers/FutureFrill.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/hits/Projectile.h"
#include "game/vehicles/traffic/NPVehicle.h"
#include "platform/gxinspect.h"
#include "game/craft/dropship/DropShipModel.h"
#include "game/props/PathProps.h"
#include "tools/mdl/MdlWriter.h"

namespace {

constexpr int GRID = 64;
const float kCell = 40.0f;
// Forty cars on a circle of 360 degrees stand 9 degrees apart, about 157 units of arc on the road
// below.
constexpr int kCars = 40;
constexpr int kRoadPoints = 24;
// The grid is 64 * 40 = 2560 units across, so a circle of radius 1000 round its middle leaves 280
// units to each edge. A larger radius or a smaller grid can put cars where no ground is under
// their rays.
const float kRoadRadius = 1000.0f;

QEVector3 V(float x, float y, float z) { return QEVector(x, y, z); }

// The four wheel names must match the sub-object names that CarModel gives its wheels, and
// NumberOfWheels must match the length of that list. The large MaxDrawDist keeps distance from
// taking cars out of the measured work.
const char* const kCarType = "[BenchCar]\nModel = benchcar\nAccelerationRate = 400\nMaxSpeed = 600\n"
                             "ObjectRadius = 20\nWheelRadius = 8\nMaxDrawDist = 100000\nNumberOfWheels = 4\n"
                             "WheelNames {\nWheel = wheel_fl\nWheel = wheel_fr\nWheel = wheel_bl\nWheel = wheel_br\n}\n";
const char* const kShipType = "[BenchShip]\nModel = benchship\nRefPointPrefix = Ship\nfullExplodeChance = 0\n"
                              "missileHatch = hatch open close\nminSpawnFlakTime = 0\nmaxSpawnFlakTime = 0\n";

// Adds one sub-object holding a single white box. The part uses material 0, so the caller has to
// give the model at least one material.
void AddBox(MdlModel* m, const char* name, const float size[3], const float at[3]) {
    const u8 white[4] = {255, 255, 255, 255};
    MdlSubObject s;
    s.name = name;
    MdlPart p;
    p.material = 0;
    Mdl_AddBox(&p, size, at, white);
    s.parts.push_back(p);
    m->subObjects.push_back(s);
}

MdlModel CarModel() {
    MdlModel m;
    m.materials = {"paint"};
    // The wheels are 16 high and deep, twice the WheelRadius of 8 in kCarType, and are placed at a
    // height of 8. Change the sizes and the type text together.
    const float body[3] = {40, 20, 60}, bodyAt[3] = {0, 18, 0}, wheel[3] = {6, 16, 16};
    AddBox(&m, "body", body, bodyAt);
    const struct {
        const char* name;
        float x, z;
    } wheels[] = {{"wheel_fl", 20, -20}, {"wheel_fr", -20, -20}, {"wheel_bl", 20, 20}, {"wheel_br", -20, 20}};
    for (const auto& w : wheels) {
        const float at[3] = {w.x, 8, w.z};
        AddBox(&m, w.name, wheel, at);
    }
    return m;
}

// A carried prop that can always be dropped and is hung every frame.
class BenchCargo : public GameProp {
public:
    // The id is checked before the cast because the message arrives as a plain QEMessage. The
    // answer is filled in first and the message still goes on to GameProp, so its usual handling
    // is kept.
    void Message(QEMessage* m) override {
        if (m->id == CanPropBeDroppedMessage::ID) {
            static_cast<CanPropBeDroppedMessage*>(m)->bCanDrop = true;
        }
        GameProp::Message(m);
    }
};

// A flak burst that only takes its start.
class BenchFlak : public QEProp {
public:
    // These props are array members of Town and don't go through Make, so they get neither a type
    // nor a matrix; both pointers are set to null here.
    BenchFlak() {
        pDescriptor = nullptr;
        pLocalToWorld = nullptr;
    }
    // Adds 1 for a switch-on message and 0 for any other. Nothing is passed to QEProp, so a burst
    // costs the ship's call and little more.
    void Message(QEMessage* m) override { starts += m->id == PROPFLAG_MSG_FUNCTION_ON; }
    int starts = 0;
};

// Owns the whole world of one benchmark run. Start comes first, then MakeCars or MakeShips; the
// destructor undoes whichever was made. The engine's globals point at members of this struct, so
// it must stay in place while in use.
struct Town {
    BenchScene scene;
    QECollisionManager manager;
    QEDistanceLevelChunk chunk;
    QELevelChunk* chunkList[1] = {&chunk};
    CompiledIni carIni, shipIni, cargoIni, shotIni;
    BenchPropSettings props;
    // These pointers stay null until their type is made, which is how the destructor knows what to
    // free.
    NPVehicleDescriptor* pCarType = nullptr;
    DropShipDescriptor* pShipType = nullptr;
    GamePropDescriptor* pCargoType = nullptr;
    ProjectileDescriptor* pShotType = nullptr;
    PXPathSegmentProp* road = nullptr;
    PXPathSegmentProp* approach = nullptr;
    PXPathSegmentProp* targets = nullptr;
    std::vector<NPVehicle*> cars;
    std::vector<DropShip*> ships;
    std::vector<BenchCargo*> cargo;
    std::vector<Projectile*> shots;
    // The slot lists borrow their props: shots owns the projectiles and the flak array its bursts.
    // Only the other lists are freed element by element.
    std::vector<QEProp*> missileSlots, bombSlots, flakSlots;
    BenchFlak flak[6];
    Tools_PropCreator missilePool, bombPool, flakPool;
    DropShipDataManager dataManager;
    QEPropDescriptor plainType;
    View view;
    QEProp hero;
    Matrix heroMatrix;

    bool Start();
    template <class D, class P> D* Type(CompiledIni* ini, const char* text) {
        ini->Load(text);
        return BenchProp_TypeFromIni<D, P>(ini);
    }
    // Builds one instance in load order: descriptor, Init, the shared loadInfo, its text lines,
    // geometry, LoadDone. Resolve and Reset are left to the caller, because a ship must first be
    // given its data manager and cargo.
    template <class D, class P> P* Make(D* type, const QEVector3& at, const std::string& lines) {
        P* p = (P*)PXPropExCreationRow<D, P>::CreateProp(type);
        p->pDescriptor = type;
        p->Init();
        // loadInfo is static and shared by all props, so it is cleared before each instance;
        // otherwise values of the previous one would carry over.
        QEProp::loadInfo.Init();
        QEProp::loadInfo.pos = at;
        CompiledIni ini(lines);
        for (QEIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l)) {
            p->LoadLine(l);
        }
        p->CreateGeometry();
        p->LoadDone();
        return p;
    }
    void MakeCars();
    void MakeShips();
    ~Town();
};

bool Town::Start() {
    std::vector<SoupTri> tris;
    BenchTerrain_AddGrid(&tris, GRID, kCell);
    std::vector<u8> carMdl, carMdg, shipMdl, shipMdg;
    std::string error;
    if (!Mdl_Write(CarModel(), &carMdl, &carMdg, &error) ||
        !Mdl_Write(DropShipModel_Ship(), &shipMdl, &shipMdg, &error)) {
        return false;
    }
    // The files must be on the disc before collision and types are loaded from it. The result is
    // kept and joined with the others at the end.
    const bool bDisc = scene.Start({MakeFile("benchtown_all.cgr", CgrBytes(tris, 100.0f)),
                                    MakeFile("benchcar.mdl", carMdl), MakeFile("benchcar.mdg", carMdg),
                                    MakeFile("benchship.mdl", shipMdl), MakeFile("benchship.mdg", shipMdg)});
    scene.StartCollision();
    const bool bGround = scene.AddManager(&manager, "benchtown");
    // The resolver and the path manager are set up here because MakeCars and MakeShips create
    // paths and register or look them up.
    QESceneManager::PropResolver_Init();
    PXPathManager::Init(29);
    gUpdateTimeDelta = 1.0f / 60.0f;
    gb.gameTime = 0.0f;
    heroMatrix.SetIdentity();
    // This is right below the last point of the ships' approach, (0, 1500, -3000), and 2000 units
    // outside the road circle.
    heroMatrix.SetTranslation(V(0, 0, -3000));
    hero.pLocalToWorld = &heroMatrix;
    gb.pHero = &hero;
    // The chunk is filled in by hand instead of being loaded: marked ready, given the collision
    // manager and made the only entry of the engine's list.
    chunk.state = QECHUNK_READY;
    chunk.pCollisionManager = &manager;
    gQE.pChunks = chunkList;
    gQE.chunkCount = 1;
    view.Init();
    view.SetCameraLookAt(V(0.0f, 2500.0f, -1800.0f), V(0.0f, 0.0f, 0.0f));
    view.SetProjection(1.4f, 10.0f, 8000.0f);
    pCarType = Type<NPVehicleDescriptor, NPVehicle>(&carIni, kCarType);
    // The model check catches a type that parsed but found no model.
    return bDisc && bGround && pCarType->pModel != nullptr;
}

void Town::MakeCars() {
    std::vector<QEVector3> loop;
    // Point 0 lies at (0, 1000) in x and z, point 6 at (1000, 0). The first point is not repeated
    // at the end.
    for (int i = 0; i < kRoadPoints; i++) {
        const float a = 6.2831853f * (float)i / (float)kRoadPoints;
        const float x = kRoadRadius * sinf(a), z = kRoadRadius * cosf(a);
        loop.push_back(V(x, BenchTerrain_Height(x, z), z));
    }
    road = PathProps_Make(NPVehicle::kRoadPathType, loop);
    for (int i = 0; i < kCars; i++) {
        const float a = 6.2831853f * (float)i / (float)kCars;
        // Car 1 stands at 9 degrees, about x = 156, z = 988. The road runs in straight chords
        // between its points, at mid-chord about 991 from the centre, so a car starts at most some
        // 9 units outside it.
        const QEVector3 at = V(kRoadRadius * sinf(a), 0, kRoadRadius * cosf(a));
        NPVehicle* v = Make<NPVehicleDescriptor, NPVehicle>(
            pCarType, V(at.x, BenchTerrain_Height(at.x, at.z) + 2.0f, at.z), "pathID = 0\nbLooping = 1\n");
        v->Resolve();
        v->Reset();
        v->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
        // Links each new car in front of the previous one, so the type's list runs from car 39
        // down to car 0. The type's per-frame pass needs this list to reach the cars.
        v->pNextInstance = cars.empty() ? nullptr : cars.back();
        pCarType->pFirstInstance = v;
        cars.push_back(v);
    }
}

void Town::MakeShips() {
    pShipType = Type<DropShipDescriptor, DropShip>(&shipIni, kShipType);
    pCargoType = Type<GamePropDescriptor, BenchCargo>(&cargoIni, "[BenchCargo]\n");
    pShotType = Type<ProjectileDescriptor, Projectile>(&shotIni, "[BenchShot]\nmaxLifeTime = 2\ncollideRadius = 10\n");
    // Projectiles 0 to 3 go to the missile slots and 4 to 7 to the bomb slots.
    for (int i = 0; i < 8; i++) {
        Projectile* p = Make<ProjectileDescriptor, Projectile>(pShotType, V(0, 3000, 0), "");
        p->Resolve();
        p->Reset();
        shots.push_back(p);
        (i < 4 ? missileSlots : bombSlots).push_back(p);
    }
    for (BenchFlak& f : flak) {
        flakSlots.push_back(&f);
    }
    Tools_PropCreator* pools[3] = {&missilePool, &bombPool, &flakPool};
    std::vector<QEProp*>* slots[3] = {&missileSlots, &bombSlots, &flakSlots};
    for (int i = 0; i < 3; i++) {
        pools[i]->creator.count = (int)slots[i]->size();
        // The pool points straight into the vector's storage. Adding to a slot list after this
        // could move the storage and leave the pool with a stale pointer.
        pools[i]->creator.ppProps = slots[i]->data();
        pools[i]->creator.nextIndex = 0;
    }
    plainType.Init();
    dataManager.pDescriptor = &plainType;
    dataManager.Init();
    dataManager.missiles.pProp = &missilePool;
    dataManager.bombs.pProp = &bombPool;
    dataManager.flak.pProp = &flakPool;
    approach = PathProps_Make(0, {V(0, 1500, 3000), V(0, 1500, 0), V(0, 1500, -3000)});
    targets = PathProps_Make(0, {V(500, 0, 0), V(-500, 0, -1000), V(0, 0, -2000)});
    PXPathSegmentProp* paths[2] = {approach, targets};
    for (int i = 0; i < 2; i++) {
        // The ids become 900 and 901, the numbers the ships' lines ask for as pathID and
        // missileTargetPath. Both paths are registered before any ship is resolved.
        paths[i]->id = 900 + i;
        paths[i]->chunkIndex = -1;
        QESceneManager::PropResolver_Add(paths[i], "path");
    }
    for (int s = 0; s < 2; s++) {
        DropShip* ship = Make<DropShipDescriptor, DropShip>(
            pShipType, V(0, 1500, 3000),
            "pathID = 900\nmissileTargetPath = 901\ndropPropCount = 3\nDropPropsName = BenchCargo\n"
            "bAlwaysSpawnFlak = 1\nbDropBombWhenNearHero = 1\ndropPropsTime = 1000\n");
        ship->dataManager.pProp = &dataManager;
        // The bound must agree with dropPropCount = 3 in the lines above, since the loop writes
        // entries 0 to 2 of the ship's array.
        for (int i = 0; i < 3; i++) {
            BenchCargo* c = Make<GamePropDescriptor, BenchCargo>(pCargoType, V(0, 0, 0), "");
            c->Resolve();
            c->Reset();
            cargo.push_back(c);
            ship->ppDropProps[i] = c;
        }
        ship->Resolve();
        ship->Reset();
        ships.push_back(ship);
    }
}

// Instances go before their types, because each holds a pointer to its descriptor.
Town::~Town() {
    for (NPVehicle* v : cars) {
        BenchProp_Free(v);
    }
    for (DropShip* s : ships) {
        BenchProp_Free(s);
    }
    for (BenchCargo* c : cargo) {
        BenchProp_Free(c);
    }
    for (Projectile* p : shots) {
        BenchProp_Free(p);
    }
    for (Tools_PropCreator* p : {&missilePool, &bombPool, &flakPool}) {
        // The arrays belong to the slot vectors, so the pools let go of them before the members
        // are destroyed.
        p->creator.ppProps = nullptr;
        p->creator.count = 0;
    }
    for (PXPathSegmentProp* p : {road, approach, targets}) {
        // A run makes either the road or the two ship paths, so some of these are null.
        if (p) {
            p->Deinit();
            ::operator delete(p);
        }
    }
    // The element type is spelled out because the four pointers have different types and a bare
    // list would not deduce one.
    for (QEPropDescriptor* d : std::vector<QEPropDescriptor*>{pCarType, pShipType, pCargoType, pShotType}) {
        if (d) {
            d->Deinit();
            delete d;
        }
    }
    // These globals refer to members of this Town and must not outlive it; the next benchmark
    // builds its own.
    gQE.pChunks = nullptr;
    gQE.chunkCount = 0;
    chunk.pCollisionManager = nullptr;
    PXPathManager::Deinit();
    QESceneManager::PropResolver_Deinit();
    gb = GameGlobals();
}

void BM_TrafficLoop(benchmark::State& state) {
    Town town;
    if (!town.Start()) {
        state.SkipWithError("no town");
        return;
    }
    town.MakeCars();
    town.view.Use();
    // Draw still does its own work, but its primitives are dropped. The switch is global, so it is
    // turned off again after the loop.
    plat::GX_SetDiscardPrimitives(true);
    // Up to speed first.
    for (int f = 0; f < 120; f++) {
        // 120 frames are 2 seconds. Taking the rates per second, 600 / 400 = 1.5 seconds or 90
        // frames reach top speed, so the timed frames start with cars already cruising.
        gb.gameTime += gUpdateTimeDelta;
        town.pCarType->Update();
        for (NPVehicle* v : town.cars) {
            v->Update();
        }
    }
    // The counters are running totals, so they are read after the warm-up and subtracted later.
    // With all 40 cars moving, 3 rays each give 120 per frame.
    const u64 rays = BenchCollision_Rays(), queries = BenchCollision_Queries();
    long frames = 0;
    for (auto _ : state) {
        gb.gameTime += gUpdateTimeDelta;
        // The type's pass runs before the cars, whose Update and Draw rely on the draw range and
        // chunk bounds it sets.
        town.pCarType->Update();
        for (NPVehicle* v : town.cars) {
            v->Update();
            v->Draw();
        }
        frames++;
    }
    plat::GX_SetDiscardPrimitives(false);
    const double n = frames ? (double)frames : 1.0;
    state.counters["rays_per_frame"] = (double)(BenchCollision_Rays() - rays) / n;
    state.counters["queries_per_frame"] = (double)(BenchCollision_Queries() - queries) / n;
    // An inverted rate is seconds divided by the value. For 1000 frames in 0.5 seconds the value
    // is 1 and the result 0.5, the milliseconds per frame.
    state.counters["ms_per_frame"] =
        benchmark::Counter((double)frames * 1e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TrafficLoop)->Unit(benchmark::kMillisecond);

void BM_TrafficDescriptorPass(benchmark::State& state) {
    Town town;
    if (!town.Start()) {
        state.SkipWithError("no town");
        return;
    }
    town.MakeCars();
    // Neither the clock nor the cars advance here, so each pass sees the cars at their starting
    // places.
    for (auto _ : state) {
        town.pCarType->Update();
        // Makes the compiler treat the pass's writes to memory as observed, so they are not
        // optimised away.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TrafficDescriptorPass)->Unit(benchmark::kMicrosecond);

void BM_DropShips(benchmark::State& state) {
    Town town;
    if (!town.Start()) {
        state.SkipWithError("no town");
        return;
    }
    town.MakeShips();
    long frames = 0;
    for (auto _ : state) {
        // True at frame 0 too, which is what first starts the ships. After that they are started
        // again every 7 seconds of game time, outside the timing, so that long runs keep measuring
        // flight.
        if (frames % 420 == 0) {
            state.PauseTiming();
            for (DropShip* s : town.ships) {
                s->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
            }
            state.ResumeTiming();
        }
        gb.gameTime += gUpdateTimeDelta;
        for (DropShip* s : town.ships) {
            // 420 is a multiple of 30, so every leg has the same 14 firing frames, the first right
            // after the start. Two ships make 28 shots per leg from a pool of four missiles.
            if (frames % 30 == 0) {
                s->SimpleMessage(MSG_DROPSHIP_FIRE_MISSILE);
            }
            s->Update();
        }
        // Projectiles move after both ships, so one launched this frame gets its first update in
        // the same frame.
        for (Projectile* p : town.shots) {
            p->Update();
        }
        frames++;
    }
    // The factor 1e-6 turns the inverted rate into microseconds per frame, both ships and all
    // eight projectiles together.
    state.counters["us_per_frame"] =
        benchmark::Counter((double)frames * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DropShips)->Unit(benchmark::kMicrosecond);

} // namespace
