// Weapon shooters in a fire fight on a 72 x 72 grid terrain (cells of 60
// units, a gentle swell) written as a collision file onto the benchmark's
// own disc, with a box model and a soldier script of ten-frame clips whose
// shooting ones fire on their frames 4 to 6. Four boxes of ten shooters,
// in two pairs facing each other 2000 apart, sample their floor grids at
// Resolve; the hero stands far outside, so the standing shooters strafe
// between volleys.
//
// BM_ShooterFrame: one iteration is a level frame of the shooters: the
// frame's shot count reset, every shooter's update (states, shots) and
// every box's; us_per_frame is per frame of all forty, shots/s the shots
// started per simulated second. The boxes' floor grids stay unsampled on
// this disc (the collision front end reports no collision at the boxes),
// so the shooters stand at their boxes' height.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchDisc.h"
#include "bench/BenchTerrain.h"
#include "bench/game/BenchBallModel.h"
#include "bench/game/BenchPropSettings.h"
#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/DiscFixture.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/QEAnimScript.h"
#include "game/actors/CharacterPlacement.h"
#include "game/enemies/troopers/WeaponShooter.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/services/GameGlobals.h"

namespace {

constexpr int GRID = 72, BOXES = 4, PER_BOX = 10;
const float kCell = 60.0f;

const char* const kScript = "mesh benchsoldier\nskeleton benchsoldier\n"
                            "anim standidle01\n0-10\nanim standidle02\n10-20\nanim standidle03\n20-30\n"
                            "anim standshoot01\n60-70\nevent shoot 64-66\n"
                            "anim strafeforward\n90-100\ncycle loop\nanim strafebackwards\n100-110\ncycle loop\n"
                            "anim strafeleft\n110-120\ncycle loop\nanim straferight\n120-130\ncycle loop\n"
                            "anim death\n130-140\n";

class FarHero : public HeroDouble {
public:
    FarHero() { *matrix.Translation3() = QEVector(0.0f, 0.0f, 20000.0f); }
};

typedef PXPropExCreationRow<WeaponShooterDescriptor, WeaponShooter> ShooterRow;

struct World {
    BenchScene scene;
    QECollisionManager manager;
    BenchPropSettings props;
    CompiledIni shooterIni, boxIni;
    WeaponShooterDescriptor* pShooterType = nullptr;
    WeaponShooterBoxDescriptor* pBoxType = nullptr;
    std::vector<WeaponShooterBox*> boxes;
    std::vector<WeaponShooter*> shooters;
    FarHero hero;

    bool Start();
    WeaponShooterBox* Box(const std::string& placement, bool bShooters);
    ~World() {
        for (WeaponShooterBox* b : boxes) {
            b->Deinit();
            delete b;
        }
        for (WeaponShooter* s : shooters) {
            s->Deinit();
            s->~WeaponShooter();
            ::operator delete((void*)s);
        }
        if (pShooterType) {
            pShooterType->Deinit();
            delete pShooterType;
        }
        if (pBoxType) {
            pBoxType->Deinit();
            delete pBoxType;
        }
        QEAnimScript::templates.Deinit();
        gb.SetHero(nullptr);
    }
};

bool World::Start() {
    std::vector<SoupTri> tris;
    BenchTerrain_AddGrid(&tris, GRID, kCell);
    std::vector<u8> mdl, mdg, anm, ang;
    if (!BenchBall_Write(40.0f, 40.0f, {BenchBall_RefPoint("r_taser", 60.0f, -50.0f)}, 140, &mdl, &mdg, &anm, &ang)) {
        return false;
    }
    const bool bDisc = scene.Start({MakeFile("benchground_all.cgr", CgrBytes(tris, 100.0f)),
                                    MakeFile("benchsoldier.mdl", mdl), MakeFile("benchsoldier.mdg", mdg),
                                    MakeFile("benchsoldier.anm", anm), MakeFile("benchsoldier.ang", ang),
                                    MakeFile("benchsoldier.bad.bni", CompileIniText(kScript))});
    scene.StartCollision();
    const bool bGround = scene.AddManager(&manager, "benchground");
    QEAnimScript_InitModule();
    gUpdateTimeDelta = 1.0f / 30.0f;
    gb.SetHero(&hero);
    pShooterType = (WeaponShooterDescriptor*)CharacterType_Load(
        &shooterIni, ShooterRow::CreateDescriptor, "[soldier]\nBadFile = benchsoldier\nbEnemy = true\n", "benchsoldier");
    boxIni.Load("[box]\nbSampleGround = true\n");
    pBoxType = (WeaponShooterBoxDescriptor*)DescriptorCreatorHelper<WeaponShooterBoxDescriptor>::Create();
    pBoxType->Init();
    pBoxType->ParseGMSection(&boxIni.ini, boxIni.ini.GetFirstLine());
    pBoxType->LoadDone();
    return bDisc && bGround && pShooterType->pModel && pShooterType->muzzle >= 0;
}

WeaponShooterBox* World::Box(const std::string& placement, bool bShooters) {
    WeaponShooterBox* b = (WeaponShooterBox*)PropCreatorHelper<WeaponShooterBox>::Create(pBoxType);
    CompiledIni lines(placement);
    b->pDescriptor = pBoxType;
    b->Init();
    for (QEIniLine* l = lines->GetFirstLine(); l; l = lines->GetNextLine(l)) {
        b->LoadLine(l);
    }
    b->LoadDone();
    for (int i = 0; i < b->shooterCount && bShooters; i++) {
        WeaponShooter* s = (WeaponShooter*)ShooterRow::CreateProp(pShooterType);
        CharacterPlacement_Load(s, pShooterType, "pos = 0 0 0\n");
        s->flags |= 0x58000;
        b->shooters[i] = s;
        shooters.push_back(s);
    }
    b->Resolve();
    b->Reset();
    boxes.push_back(b);
    return b;
}

// Box k of the fight: a row of ten along x at z = -1000 or +1000, aiming
// at the row across.
std::string FightBox(int k) {
    const float z = (k & 1) ? 1000.0f : -1000.0f, x0 = (k & 2) ? 200.0f : -1600.0f;
    std::string text = "ID = " + std::to_string(100 + k) + "\npos = " + std::to_string(x0 + 700.0f) + " 0 " +
                       std::to_string(z) + "\nscale = 1800 600 600\ngridLength = 100\ntargetWeaponShooterBoxID = " +
                       std::to_string(100 + (k ^ 1)) + "\nshooterWaypoints {\n";
    for (int i = 0; i < PER_BOX; i++) {
        text += " waypoint = " + std::to_string(x0 + 150.0f * i) + " 0 " + std::to_string(z) + "\n";
    }
    text += "}\ntargetWaypoints {\n";
    for (int i = 0; i < PER_BOX; i++) {
        text += " waypoint = " + std::to_string(x0 + 150.0f * i) + " 0 " + std::to_string(-z) + "\n";
    }
    return text + "}\n";
}

void BM_ShooterFrame(benchmark::State& state) {
    World w;
    if (!w.Start()) {
        state.SkipWithError("no world");
        return;
    }
    for (int k = 0; k < BOXES; k++) {
        w.Box(FightBox(k), true);
    }
    auto frame = [&w] {
        WeaponShooter_NewFrame();
        for (WeaponShooter* s : w.shooters) {
            s->Update();
        }
        for (WeaponShooterBox* b : w.boxes) {
            b->Update();
        }
    };
    for (int i = 0; i < 60; i++) {
        frame(); // into the fight before the clock starts
    }
    long shots = 0;
    for (auto _ : state) {
        frame();
        shots += WeaponShooterProjectile::numThisFrame;
        benchmark::ClobberMemory();
    }
    state.counters["us_per_frame"] = benchmark::Counter((double)state.iterations() * 1e-6,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["shots/s"] = (double)shots / ((double)state.iterations() * (double)gUpdateTimeDelta);
}
BENCHMARK(BM_ShooterFrame)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
