// The ridden crab submersible at 60 Hz, one CrabMersible::Update a frame,
// in three places:
// - flat: driving a circle on flat sand;
// - corner: pushed by the stick into the corner of two walls;
// - surface: floating in the surface band of a sea (buoyancy and bob).
// The legs, body tilt, bubbles, fan and sounds run in every place.
// Reported: us_per_update, the collision front end's queries a frame
// (touch test, sweeps, probe and snap, push-outs, the air's ray, the six
// leg probes), the rays alone, and what the frames allocate once started.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchBytes.h"
#include "bench/BenchDisc.h"
#include "bench/game/BenchCollisionQueries.h"
#include "engine/collision/CgrSoup.h"
#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/DiscFixture.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/System_GC.h"
#include "framework/PropFlags.h"
#include "framework/input/PXInput.h"
#include "framework/support/PondDouble.h"
#include "game/craft/crab/CrabMersible.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "tools/mdl/MdlWriter.h"

namespace {

// Start takes both the descriptor and the craft from this row's static functions and casts what
// they return.
typedef PXPropExCreationRow<CrabMersibleDescriptor, CrabMersible> CrabRow;

// The values index labels in BM_CrabUpdate and are the benchmark's arguments, so a new place needs
// its number, its label and its Arg together.
enum { PLACE_FLAT = 0, PLACE_CORNER = 1, PLACE_SURFACE = 2 };

// Takes the ride.
class BenchRider : public QEProp {
public:
    // pLocalToWorld points into the object itself, so a copy of a rider would still point at the
    // first one's matrix.
    BenchRider() : QEProp() {
        matrix.SetIdentity();
        pLocalToWorld = &matrix;
    }
    // Answers the ride request through the message itself; other ids are dropped.
    void Message(QEMessage* m) override {
        if (m->id == OnVehicleMsg::kId) {
            static_cast<OnVehicleMsg*>(m)->bAccepted = 1;
        }
    }
    Matrix matrix;
};

// Splits the quad along a-c, so the corners must go round the edge in turn. Their order also sets
// the facing: for the wall facing +z, (b - a) x (c - a) points to -z, so the front is on the side
// away from that product.
void Quad(std::vector<SoupTri>* out, const QEVector3& a, const QEVector3& b, const QEVector3& c, const QEVector3& d) {
    SoupTri t1, t2;
    t1.a = a;
    t1.b = b;
    t1.c = c;
    t2.a = a;
    t2.b = c;
    t2.c = d;
    t1.material = t2.material = 3; // a floor word without bits 1 and 2
    out->push_back(t1);
    out->push_back(t2);
}

// Holds all that one run needs. Start leaves gb pointing at input and rider, so a Beach has to
// stay where it is until its destructor has reset gb.
struct Beach {
    BenchScene scene;
    QECollisionManager manager;
    CompiledIni typeIni, placeIni;
    CrabMersibleDescriptor* pType = nullptr;
    CrabMersible* pCrab = nullptr;
    std::unique_ptr<Pond> sea;
    PXInput input;
    BenchRider rider;

    // Builds from the bottom up: disc files, collision, globals, type, then the craft, each step
    // using what the one before left. On a false return the destructor still frees what was made.
    bool Start(int place) {
        std::vector<SoupTri> tris;
        // For the sea the floor drops to -3000, so the craft placed at y -70 has 2930 units under
        // it.
        FloorTris(&tris, -20000.0f, -20000.0f, 20000.0f, 20000.0f, place == PLACE_SURFACE ? -3000.0f : 0.0f, nullptr,
                  3);
        // Two walls meeting at (0, 0, -2000): one facing +z, one facing +x.
        Quad(&tris, QEVector(-2000, 0, -2000), QEVector(-2000, 1000, -2000), QEVector(2000, 1000, -2000),
             QEVector(2000, 0, -2000));
        Quad(&tris, QEVector(-2000, 0, 2000), QEVector(-2000, 1000, 2000), QEVector(-2000, 1000, -2000),
             QEVector(-2000, 0, -2000));
        MdlModel m;
        m.materials = {"crab"};
        MdlSubObject s;
        s.name = "body";
        MdlPart p;
        p.material = 0;
        const float size[3] = {160, 80, 200}, at[3] = {0, 60, 0};
        const uint8_t red[4] = {200, 80, 60, 255};
        Mdl_AddBox(&p, size, at, red);
        s.parts.push_back(p);
        m.subObjects.push_back(s);
        std::vector<u8> mdl, mdg;
        std::string error;
        Mdl_Write(m, &mdl, &mdg, &error);
        // These names must agree with later uses: AddManager asks for benchbeach, and the type's
        // Model line says benchcrab for the mdl and mdg pair.
        const bool bDisc = scene.Start({MakeFile("benchbeach_all.cgr", CgrBytes(tris, 2000.0f)),
                                        MakeFile("benchcrab.mdl", mdl), MakeFile("benchcrab.mdg", mdg)});
        scene.StartCollision();
        const bool bGround = scene.AddManager(&manager, "benchbeach");
        gUpdateTimeDelta = gb.savedFrameTime = 1.0f / 60.0f;
        gb.gameTime = 0.0f;
        input.Init(INPUT_PAD0);
        gb.inputs.pGlobalInput = &input;
        gb.pHero = &rider;
        // This static outlives a Beach, so whatever an earlier run left in it is dropped before
        // the new craft exists.
        CrabMersibleDescriptor::pCurrentActive = nullptr;
        if (place == PLACE_SURFACE) {
            sea = std::make_unique<Pond>(QEVector(0.0f, -20000.0f, 0.0f), 40000.0f);
        }
        typeIni.Load("[crab]\nModel = benchcrab\n");
        pType = (CrabMersibleDescriptor*)CrabRow::CreateDescriptor();
        pType->Init();
        pType->ParseGMSection(&typeIni.ini, typeIni.ini.GetFirstLine());
        pType->CreateGeometry();
        pType->LoadDone();
        // The corner start is 300 units from each wall, which stand at x -2000 and z -2000; the
        // flat start is 7000 from both planes, on their open side.
        const char* where = place == PLACE_CORNER    ? "[c]\npos = -1700 0 -1700\nbStartEnabled = true\n"
                            : place == PLACE_SURFACE ? "[c]\npos = 0 -70 0\nbStartEnabled = true\n"
                                                     : "[c]\npos = 5000 0 5000\nbStartEnabled = true\n";
        placeIni.Load(where);
        pCrab = (CrabMersible*)CrabRow::CreateProp(pType);
        pCrab->pDescriptor = pType;
        pCrab->Init();
        // Begins on the second line, as the first is the [c] heading, and hands the craft just the
        // settings.
        for (QEIniLine* l = placeIni.ini.GetNextLine(placeIni.ini.GetFirstLine()); l; l = placeIni.ini.GetNextLine(l)) {
            pCrab->LoadLine(l);
        }
        pCrab->CreateGeometry();
        pCrab->LoadDone();
        pCrab->Resolve();
        pCrab->Reset();
        pCrab->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
        return bDisc && bGround && pCrab->pLocalToWorld;
    }
    void Frame() {
        // Makes the previous controls equal to the current ones, so a control differs in Update
        // only if something changed it since the last Frame.
        for (int k = 0; k < PXINPUT_CONTROLS; k++) {
            input.prevControls[k] = input.controls[k];
        }
        gb.gameTime += gUpdateTimeDelta;
        pCrab->Update();
    }
    // The craft goes before its type, which its pDescriptor points at. Its destructor is run by
    // hand and the memory given to the global operator delete; a plain delete would pick a class's
    // own operator delete if there is one.
    ~Beach() {
        if (pCrab) {
            pCrab->Deinit();
            pCrab->~CrabMersible();
            ::operator delete((void*)pCrab);
        }
        if (pType) {
            pType->Deinit();
            delete pType;
        }
        sea.reset();
        // Must come while input and rider still exist: members are destroyed after this body, and
        // gb would be left pointing at them.
        gb = GameGlobals();
    }
};

void BM_CrabUpdate(benchmark::State& state) {
    const int place = (int)state.range(0);
    Beach beach;
    if (!beach.Start(place)) {
        state.SkipWithError("no beach");
        return;
    }
    // Flat: a circle; corner: into both walls; surface: a slow paddle.
    beach.input.leftStickY = place == PLACE_SURFACE ? 0.3f : 1.0f;
    beach.input.leftStickX = place == PLACE_FLAT ? 0.5f : (place == PLACE_CORNER ? 1.0f : 0.0f);
    // 240 frames are four seconds of game time, so boarding, settling and first allocations fall
    // outside the measured frames.
    for (int i = 0; i < 240; i++) {
        beach.Frame();
    }
    // The counters are running totals, so the warm-up's share is taken off by subtraction.
    const u64 q0 = BenchCollision_Queries();
    const u64 r0 = BenchCollision_Rays();
    for (auto _ : state) {
        beach.Frame();
        benchmark::ClobberMemory();
    }
    const double n = (double)state.iterations();
    state.counters["queries_per_frame"] = (double)(BenchCollision_Queries() - q0) / n;
    state.counters["rays_per_frame"] = (double)(BenchCollision_Rays() - r0) / n;
    // An inverted rate in millionths gives microseconds: 1,000 frames in 0.05 s make 0.001 / 0.05
    // = 0.02, inverted 50.
    state.counters["us_per_update"] =
        benchmark::Counter(n * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Runs 120 more frames after the timed loop, so the byte count adds nothing to the time.
    Bench_CountFrameBytes(state, 120, [&beach]() { beach.Frame(); });
    state.counters["state"] = beach.pCrab->GetState();
    const char* const labels[] = {"flat sand", "wall corner", "surface band"};
    state.SetLabel(labels[place]);
}
BENCHMARK(BM_CrabUpdate)
    ->Arg(PLACE_FLAT)
    ->Arg(PLACE_CORNER)
    ->Arg(PLACE_SURFACE)
    ->UseRealTime()
    ->Unit(
    benchmark::kMicrosecond);

} // namespace
