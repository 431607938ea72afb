// BM_LaserTrapsPacked: sixteen laser traps of one type packed within reach
// of each other and of the hero, so that every frame the type spins all
// sixteen, lists the beams (the full 32) and tests the hero against each;
// us_per_frame of the type's update and the bytes a run of frames after the
// timed ones left allocated (the lists are fixed arrays: 0).
//
// BM_TurretsAimingAndFiring: ten gun turrets with yaw and pitch nodes on a
// disc of the benchmark's own, aiming at a target that circles them and
// firing volleys of their five bullets (put back each frame once in flight,
// so that the volleys never run dry); us_per_frame of the ten and the bytes
// left allocated (0).
//
// BM_MeteorTypeOfEight: a meteor type of eight whose launch meteor falls,
// shatters and is chosen again among the eight ("closestToHero") at each
// reset; us_per_frame of the eight meteors' updates, and the bytes left.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench/BenchBytes.h"
#include "bench/BenchDisc.h"
#include "bench/game/BenchPropSettings.h"
#include "bench/game/BenchPropTypes.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PXPropEx.h"
#include "framework/physics/PXShatter.h"
#include "framework/physics/PXShatter2.h"
#include "framework/PropFlags.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/traversal/turrets/LaserTrap.h"
#include "game/traversal/turrets/Meteor.h"
#include "game/traversal/turrets/TurretProp.h"
#include "tools/anm/AnmWriter.h"
#include "tools/mdl/MdlWriter.h"

namespace {

class BenchHero : public BaseHeroInterface {
public:
    BenchHero() {
        // The prop has no type and takes its place from the member matrix, so moving the matrix
        // moves the hero. A copied BenchHero would still point at the first one's matrix, so keep
        // it in one place.
        prop.pDescriptor = nullptr;
        prop.QEProp::Init();
        matrix.SetIdentity();
        prop.pLocalToWorld = &matrix;
    }
    QEProp* GetProp() override { return &prop; }
    void Message(QEMessage*) override { hurts++; }
    void Enable() override {}
    void Disable() override {}
    PXInput* GetInput() override { return nullptr; }
    int GetHeroType() override { return 0; }
    bool IsInvincible() override { return false; }
    bool IsDieing() override { return false; }
    bool IsAttackable() override { return true; }
    float GetCollideRadius() override { return 30.0f; }
    QEVector3 GetCollideCentre() override { return GetPos(); }
    QEProp prop;
    Matrix matrix;
    int hurts = 0;
};

template <class D, class P> D* MakeType(CompiledIni* ini, const std::string& text) {
    ini->Load(text);
    return BenchProp_TypeFromIni<D, P>(ini);
}

// The position travels through loadInfo, a static record shared by all props, so it is written
// afresh for each prop before CreateGeometry and LoadDone run.
template <class D, class P> P* MakeProp(D* d, const QEVector3& at) {
    P* p = (P*)PXPropExCreationRow<D, P>::CreateProp(d);
    p->pDescriptor = d;
    p->Init();
    QEProp::loadInfo.pos = at;
    p->CreateGeometry();
    p->LoadDone();
    // Pushed at the head, so the type's list runs from the newest prop to the oldest. The laser
    // benchmark leans on this link, since it updates the type and not the traps.
    p->pNextInstance = d->pFirstInstance;
    d->pFirstInstance = p;
    return p;
}

// Runs the destructor by hand and hands the memory to the global operator delete, so no delete
// expression is involved. Nothing here takes the prop off its type's list; callers clear
// pFirstInstance once their props are freed.
template <class P> void Free(P* p) {
    p->Deinit();
    p->~P();
    ::operator delete((void*)p);
}

// An inverted rate is time divided by the value, so scaling the iterations by 1e-6 gives
// microseconds per frame. For example, 1,000 iterations in 0.05 s give 0.05 / 0.001 = 50.
void SetRate(benchmark::State& state) {
    state.counters["us_per_frame"] = benchmark::Counter((double)state.iterations() * 1e-6,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_LaserTrapsPacked(benchmark::State& state) {
    BenchPropSettings settings;
    BenchHero hero;
    gb.pHeroInterface = &hero;
    const float savedDt = gUpdateTimeDelta;
    gUpdateTimeDelta = 1.0f / 60.0f;
    CompiledIni ini;
    LaserTrapDescriptor* type = MakeType<LaserTrapDescriptor, LaserTrap>(&ini, "[LaserBar]\n");
    std::vector<LaserTrap*> traps;
    for (int i = 0; i < LaserTrapDescriptor::MAX_ACTIVE; i++) {
        // Four to a row, 120 apart: trap 6 stands at x = 240, z = 120. The spacing is little more
        // than the radius of 100, so neighbouring beams overlap.
        LaserTrap* t = MakeProp<LaserTrapDescriptor, LaserTrap>(
            type, QEVector(120.0f * (float)(i % 4), 0.0f, 120.0f * (float)(i / 4)));
        t->radius = 100.0f;
        // Each trap has its own speed, from 0.25 turns a second for trap 0 up to 1.0 for trap 15,
        // so the beams keep changing their angles to one another.
        t->revolutionsPerSecond = 0.25f + 0.05f * (float)i;
        t->Resolve();
        t->Reset();
        traps.push_back(t);
    }
    // The centre of a grid that spans 0 to 360 both ways. The four inner traps are 60 off on each
    // axis, about 85 away, which is within their radius of 100.
    hero.matrix.SetTranslation(QEVector(180.0f, 0.0f, 180.0f));
    auto Frame = [&] { type->Update(); };
    for (auto _ : state) {
        Frame();
    }
    Bench_CountFrameBytes(state, 600, Frame);
    SetRate(state);
    state.counters["beams"] = type->beamCount;
    for (LaserTrap* t : traps) {
        Free(t);
    }
    // The list may still hold the traps just freed, so it is emptied before Deinit.
    type->pFirstInstance = nullptr;
    type->Deinit();
    delete type;
    gb.pHeroInterface = nullptr;
    gUpdateTimeDelta = savedDt;
}
BENCHMARK(BM_LaserTrapsPacked)->Unit(benchmark::kMicrosecond);

MdlModel TurretModel() {
    MdlModel m;
    m.materials = {"white"};
    const uint8_t white[4] = {255, 255, 255, 255};
    MdlSubObject s;
    s.name = "body";
    MdlPart p;
    const float box[3] = {100, 200, 100}, at[3] = {0, 100, 0};
    Mdl_AddBox(&p, box, at, white);
    s.parts = {p};
    m.subObjects.push_back(s);
    // These heights of 0, 100 and 150 repeat those in TurretSkeleton; change both together.
    m.nodeOrigins = {{0, 0, 0, 0}, {0, 100, 0, 0}, {0, 150, 0, 0}};
    MdlRefPoint gun;
    gun.name = "r_gun";
    // Node 2 is the pitch node, the last of the chain, so the gun point follows both yaw and
    // pitch.
    gun.node = 2;
    gun.origin[1] = 150.0f;
    gun.origin[2] = -60.0f;
    m.refPoints = {gun};
    return m;
}

std::vector<AnmNode> TurretSkeleton() {
    const char* names[3] = {"root", "z_yaw", "z_pitch"};
    const float heights[3] = {0, 100, 150};
    std::vector<AnmNode> nodes(3);
    for (int i = 0; i < 3; i++) {
        nodes[i].name = names[i];
        // Makes a chain: the root gets parent -1, yaw hangs from the root and pitch from yaw. The
        // names must match YawNode and PitchNode in the type's INI text.
        nodes[i].parent = i - 1;
        nodes[i].origin[1] = heights[i];
        nodes[i].keys.resize(1);
    }
    return nodes;
}

void BM_TurretsAimingAndFiring(benchmark::State& state) {
    BenchScene disc;
    std::vector<RkvInputFile> files(5);
    std::string error;
    files[0].name = "Turret.mdl";
    files[1].name = "Turret.mdg";
    files[2].name = "Turret.anm";
    files[3].name = "Turret.ang";
    files[4].name = "Turret.bad.bni";
    files[4].data = CompileIniText("mesh Turret\nskeleton Turret\n");
    // The order matters: both writers fill the file data before Start takes the files, and a
    // failed write stops the chain before the disc starts.
    if (!Mdl_Write(TurretModel(), &files[0].data, &files[1].data, &error) ||
        !Anm_Write(TurretSkeleton(), &files[2].data, &files[3].data, &error) || !disc.Start(files)) {
        state.SkipWithError("the turrets' disc did not start");
        return;
    }
    // The block below bounds the life of the settings, hero and INI texts, so they are gone before
    // the animation templates are dropped at the end.
    QEAnimScript_InitModule();
    {
        BenchPropSettings settings;
        BenchHero hero;
        gb.pHeroInterface = &hero;
        const float savedDt = gUpdateTimeDelta;
        gUpdateTimeDelta = 1.0f / 60.0f;
        CompiledIni typeIni, bulletIni;
        TurretPropDescriptor* type = MakeType<TurretPropDescriptor, TurretProp>(
            &typeIni, "[Turret]\nModel = Turret\nBadFile = Turret\nYawNode = z_yaw\nPitchNode = z_pitch\n"
                      "GunRef = r_gun\nVolleyRate = 0.2 0.3\nFireCount = 2 5\nFireRate = 0.05 0.1\n");
        TurretBulletDescriptor* bulletType =
            MakeType<TurretBulletDescriptor, TurretBullet>(&bulletIni, "[TurretBullet]\nspeedXZ = 2000\n");
        const int kTurrets = 10;
        std::vector<TurretProp*> turrets;
        std::vector<TurretBullet*> bullets;
        for (int i = 0; i < kTurrets; i++) {
            TurretProp* t = MakeProp<TurretPropDescriptor, TurretProp>(type, QEVector(300.0f * (float)i, 0.0f, 0.0f));
            // Taken by reference, so the new bullet lands in the turret's own slot. The second
            // list is what the frame loop resets and the teardown frees.
            for (TurretBullet*& b : t->pBullets) {
                b = MakeProp<TurretBulletDescriptor, TurretBullet>(bulletType, QEVector(0.0f, 0.0f, 0.0f));
                bullets.push_back(b);
            }
            t->bFunctioning = true;
            t->Resolve();
            t->Reset();
            turrets.push_back(t);
        }
        int frame = 0;
        auto Frame = [&] {
            // The target circles each turret at a distance of 800, starting straight along -Z. At
            // 0.02 radians a frame a full turn takes about 314 frames. The counter runs on into
            // the byte count, so the aim never jumps.
            const float a = 0.02f * (float)frame++;
            for (TurretProp* t : turrets) {
                t->targetPoint = t->GetPos() + QEVector(800.0f * std::sin(a), 100.0f, -800.0f * std::cos(a));
                t->Update();
            }
            // This loop does not update the bullets, so their flight is no part of the figure.
            for (TurretBullet* b : bullets) {
                b->state = PROJECTILE_IDLE; // landed: free for the next shot
            }
        };
        for (auto _ : state) {
            Frame();
        }
        Bench_CountFrameBytes(state, 600, Frame);
        SetRate(state);
        for (TurretProp* t : turrets) {
            // The slots are emptied before the turret's Deinit, so it finds no bullets and each
            // one is freed once, by the loop below.
            for (TurretBullet*& b : t->pBullets) {
                b = nullptr;
            }
            Free(t);
        }
        for (TurretBullet* b : bullets) {
            Free(b);
        }
        type->pFirstInstance = nullptr;
        bulletType->pFirstInstance = nullptr;
        type->Deinit();
        bulletType->Deinit();
        delete type;
        delete bulletType;
        gb.pHeroInterface = nullptr;
        gUpdateTimeDelta = savedDt;
    }
    QEAnimScript::templates.Deinit();
}
BENCHMARK(BM_TurretsAimingAndFiring)->Unit(benchmark::kMicrosecond);

void BM_MeteorTypeOfEight(benchmark::State& state) {
    BenchPropSettings settings;
    BenchHero hero;
    gb.pHeroInterface = &hero;
    const float savedDt = gUpdateTimeDelta;
    gUpdateTimeDelta = 1.0f / 60.0f;
    PXShatter_Init();
    PXShatter2::InitModule();
    CompiledIni ini;
    // At steps of 1/60 a flight of 0.5 is 30 frames and a delay of 0.25 is 15, so a run of 600
    // frames sees many launches, not just one.
    MeteorDescriptor* type = MakeType<MeteorDescriptor, Meteor>(
        &ini, "[Rock]\nbehaviour = closestToHero\nflightTime = 0.5\nspawnDelay = 0.25\nstartHeight = 2000\n");
    std::vector<Meteor*> meteors;
    for (int i = 0; i < 8; i++) {
        meteors.push_back(MakeProp<MeteorDescriptor, Meteor>(type, QEVector(400.0f * (float)i, 500.0f, 0.0f)));
    }
    // A second loop, because a reset may choose among all the type's meteors and needs the full
    // list. The hero stays at the origin, so meteor 0 is the nearest and meteor 7, at x = 2,800,
    // the farthest.
    for (Meteor* m : meteors) {
        m->Resolve();
        m->Reset();
    }
    auto Frame = [&] {
        for (Meteor* m : meteors) {
            m->Update();
        }
        // Stepped after the meteors, so pieces from this frame's shatter are already there. Its
        // cost counts in us_per_frame.
        PXShatter_Update();
    };
    for (auto _ : state) {
        Frame();
    }
    Bench_CountFrameBytes(state, 600, Frame);
    SetRate(state);
    for (Meteor* m : meteors) {
        Free(m);
    }
    type->pFirstInstance = nullptr;
    type->Deinit();
    delete type;
    // The shatter modules end in the reverse of their starting order, after the meteors and their
    // type are gone.
    PXShatter2::DeinitModule();
    PXShatter_Deinit();
    gb.pHeroInterface = nullptr;
    gUpdateTimeDelta = savedDt;
}
BENCHMARK(BM_MeteorTypeOfEight)->Unit(benchmark::kMicrosecond);

} // namespace
