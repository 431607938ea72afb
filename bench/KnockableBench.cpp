// Knockable props:
//
//   BM_KnockablesAfterOneBlast  50 knockables (20 boxes, 20 spheres, 10
//                               simple barrels; 60-unit drums) on a floor, all knocked by
//                               one explosion, then frames of update until
//                               every one rests (or 10 s pass); the time is
//                               per frame. Counters: frames to rest, and the
//                               corner rays, sphere rays and sweeps cast per
//                               frame (8 a moving box, 1 a moving sphere,
//                               1 a moving barrel).
//   BM_KnockableAtRest          one update of a resting knockable.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/BenchDisc.h"
#include "bench/BenchFloor.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "framework/physics/PXShatter2.h"
#include "tools/mdl/MdlWriter.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/breakables/Knockable.h"
#include "game/props/base/PropMessages.h"

namespace {

// A 60-unit drum standing on its origin.
MdlModel Drum() {
    MdlModel m;
    m.materials = {"drum"};
    const uint8_t white[4] = {255, 255, 255, 255};
    MdlSubObject s;
    s.name = "body";
    // The box is 60 high and centred at y = 30, so it spans y 0 to 60 and the prop's origin lies
    // on the drum's base.
    const float size[3] = {60.0f, 60.0f, 60.0f}, at[3] = {0.0f, 30.0f, 0.0f};
    MdlPart part;
    part.material = 0;
    Mdl_AddBox(&part, size, at, white);
    s.parts.push_back(part);
    m.subObjects.push_back(s);
    return m;
}

// The order matters: the blast benchmark picks a type by index, 0 for boxes, 1 for spheres and 2
// for simple barrels. Entry 1 sets neither key and so depends on the descriptor's defaults.
const char* const kTypes[3] = {"[thing]\nModel = Barrel\nuseSphere = false\n", "[thing]\nModel = Barrel\n",
                               "[thing]\nModel = Barrel\nbUseSimplePhysics = true\n"};

// Holds the engine, the three descriptors and the props made from them. There is no destructor, so
// every path out of a benchmark has to call Stop, including the one after a failed Start.
struct Field {
    BenchScene engine;
    QECollisionManager floor;
    CompiledIni inis[3];
    // Null until Start creates them, which lets Stop skip the types a failed Start never reached.
    KnockableDescriptor* types[3] = {};
    std::vector<Knockable*> props;

    bool Start() {
        std::vector<RkvInputFile> files;
        std::vector<u8> mdl, mdg;
        std::string error;
        Mdl_Write(Drum(), &mdl, &mdg, &error);
        files.push_back({"Barrel.mdl", mdl});
        files.push_back({"Barrel.mdg", mdg});
        files.push_back({"floor_all.cgr", Bench_FloorCgr(50, 400.0f, -10000.0f, 400.0f)});
        if (!engine.Start(files)) {
            return false;
        }
        engine.StartCollision();
        // The name matches the front of floor_all.cgr, packed above.
        if (!engine.AddManager(&floor, "floor")) {
            return false;
        }
        QESceneManager::PropResolver_Init();
        PXShatter2::InitModule();
        for (int i = 0; i < 3; i++) {
            inis[i].Load(kTypes[i]);
            types[i] = (KnockableDescriptor*)PXPropExCreationRow<KnockableDescriptor, Knockable>::CreateDescriptor();
            types[i]->Init();
            types[i]->ParseGMSection(&inis[i].ini, inis[i].ini.GetFirstLine());
            types[i]->CreateGeometry();
            types[i]->LoadDone();
            if (!types[i]->pModel) {
                return false;
            }
        }
        return true;
    }
    // QEProp::loadInfo is static, so each call overwrites the placement of the one before; it is
    // filled before CreateGeometry, LoadDone and Reset run for this prop.
    Knockable* Make(KnockableDescriptor* type, const QEVector3& at) {
        Knockable* p = (Knockable*)PXPropExCreationRow<KnockableDescriptor, Knockable>::CreateProp(type);
        p->pDescriptor = type;
        p->Init();
        QEProp::loadInfo.pos = at;
        QEProp::loadInfo.rot = QEVector(0.0f, 0.0f, 0.0f);
        QEProp::loadInfo.scale = QEVector(1.0f, 1.0f, 1.0f);
        p->CreateGeometry();
        p->LoadDone();
        p->Reset();
        props.push_back(p);
        return p;
    }
    void Drop() {
        for (Knockable* p : props) {
            p->Deinit();
            // Destruction and freeing are separate steps here; the global operator delete bypasses
            // any the class might declare.
            p->~Knockable();
            ::operator delete((void*)p);
        }
        // Emptying the list keeps a later Drop, such as the one in Stop, from destroying the same
        // props twice.
        props.clear();
    }
    // Props go before their descriptors, because each one keeps a pDescriptor pointer to its type;
    // the modules and the engine follow last.
    void Stop() {
        Drop();
        for (KnockableDescriptor*& t : types) {
            if (t) {
                t->Deinit();
                delete t;
                t = nullptr;
            }
        }
        PXShatter2::DeinitModule();
        QESceneManager::PropResolver_Deinit();
        engine.Stop();
    }
};

void BM_KnockablesAfterOneBlast(benchmark::State& state) {
    Field f;
    gUpdateTimeDelta = 1.0f / 60.0f;
    if (!f.Start()) {
        state.SkipWithError("no knockable field");
        f.Stop();
        return;
    }
    QEProp blast{};
    Matrix at;
    // An identity matrix puts the blast at the origin, the centre of the ring of props.
    at.SetIdentity();
    blast.pLocalToWorld = &at;
    long frames = 0, rays = 0, sweeps = 0, runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Clears the previous iteration's props while the clock is paused; on the first iteration
        // the list is empty.
        f.Drop();
        // Reseeding gives each iteration the same random sequence, so the runs stay comparable.
        QERand_SetSeed(11);
        for (int i = 0; i < 50; i++) {
            const int kind = i < 20 ? 0 : (i < 40 ? 1 : 2);
            // 0.1256637 is 2 pi / 50, so 50 props go once round a circle of radius 300; i = 25
            // lands near (-300, 0, 0).
            const float angle = 0.1256637f * (float)i;
            f.Make(f.types[kind], QEVector(300.0f * cosf(angle), 0.0f, 300.0f * sinf(angle)));
        }
        ExplodeMsg m;
        m.pSource = &blast;
        for (Knockable* p : f.props) {
            p->Message(&m);
        }
        state.ResumeTiming();
        for (int frame = 0; frame < 600; frame++) {
            int moving = 0;
            for (Knockable* p : f.props) {
                // The state is read before Update, so the casts are estimated from each prop's
                // mode, not measured.
                if (p->knockState == Knockable::STATE_MOVING) {
                    moving++;
                    rays += p->mode == Knockable::MODE_BOX ? 8 : (p->mode == Knockable::MODE_SPHERE ? 1 : 0);
                    sweeps += p->mode == Knockable::MODE_SIMPLE ? 1 : 0;
                }
                gb.gameTime += 1.0f / 60.0f;
                p->Update();
            }
            frames++;
            // The loop ends on the first frame that starts with nothing moving, and that frame is
            // counted too: if the last prop settles in frame 100, frames grows by 101.
            if (!moving) {
                break;
            }
        }
        runs++;
    }
    state.counters["frames_to_rest"] = runs ? (double)frames / (double)runs : 0.0;
    // The benchmark's own time covers a whole settling run, so this counter supplies the per-frame
    // figure: the rate is frames over time, and kInvert turns it into time per frame.
    state.counters["us_per_frame"] =
        benchmark::Counter((double)frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["rays_per_frame"] = frames ? (double)rays / (double)frames : 0.0;
    state.counters["sweeps_per_frame"] = frames ? (double)sweeps / (double)frames : 0.0;
    f.Stop();
}
BENCHMARK(BM_KnockablesAfterOneBlast)->Unit(benchmark::kMillisecond);

void BM_KnockableAtRest(benchmark::State& state) {
    Field f;
    gUpdateTimeDelta = 1.0f / 60.0f;
    if (!f.Start()) {
        state.SkipWithError("no knockable field");
        f.Stop();
        return;
    }
    // This box-type prop is never sent an explosion, so it stays as Reset left it.
    Knockable* p = f.Make(f.types[0], QEVector(0.0f, 0.0f, 0.0f));
    for (auto _ : state) {
        p->Update();
    }
    f.Stop();
}
BENCHMARK(BM_KnockableAtRest);

} // namespace
