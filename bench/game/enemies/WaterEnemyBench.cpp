// The water species in one pond over a 72 x 72 grid terrain (cells of 40,
// a gentle swell): a box of water 1400 wide and deep centred 300 above the
// ground, with sharks on a loop path round it and barracudas wandering
// about their starts, on a sphere model (no reference spheres, no clips);
// and moray eels on a seven-node chain model of their own, each offered a
// target 800 ahead every frame so that it lunges, snaps and retracts with
// its look-at chain running.
//
// BM_WaterSwimmers: one iteration is a frame of 10 sharks' and 10
// barracudas' updates; us_per_enemy is per enemy.
// BM_SharkNoseSweep: the shark's nose sweep alone (placing the nose sphere
// and its swept move), 10 sharks a frame; us_per_sweep is per shark.
// BM_MorayEelChain: 4 eels' updates a frame; us_per_eel is per eel, with
// the share of frames an eel spends out of its hole.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchDisc.h"
#include "bench/BenchTerrain.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/DiscFixture.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PXProp.h"
#include "framework/support/PondDouble.h"
#include "game/actors/CharacterPlacement.h"
#include "game/actors/CharacterServices.h"
#include "game/enemies/water/Barracuda.h"
#include "game/enemies/base/Enemies.h"
#include "game/enemies/water/MorayEel.h"
#include "game/enemies/water/Shark.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/services/GameGlobals.h"
#include "tools/anm/AnmWriter.h"
#include "tools/mdl/MdlWriter.h"

namespace {

// Builds an underwater scene, fills it with enemies and times their frames or one piece of their
// work. Pool::Start sets up the disc, the global modules, the prey and the pond; Swimmers or Eels
// then adds types and enemies, and Frame updates them all. Pool owns what it creates and frees it
// in its destructor, so the benchmarks can return early when Start fails. Models and skeleton are
// generated in code, and their node names, order and origins have to agree.
constexpr int GRID = 72;
const float kCell = 40.0f;
const float kPondY = 300.0f;

QEVector3 V(float x, float y, float z) { return QEVector(x, y, z); }
// Formats a point as the three numbers that a "pos" or "waypoint" line takes, for example
// "-400.000000 0.000000 300.000000".
std::string At(const QEVector3& p) {
    return std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z);
}

// With chainNodes 0 this is the plain fish; with 7 it is the eel, whose nodes must match those
// EelSkeleton writes. Returns false if the model cannot be written, and Start then gives up.
bool SphereModel(std::vector<u8>* mdl, std::vector<u8>* mdg, int chainNodes) {
    MdlModel body;
    body.materials = {"skin"};
    MdlSubObject s;
    s.name = "body";
    MdlPart part;
    part.material = 0;
    const float at[3] = {0.0f, 0.0f, 0.0f};
    const u8 white[4] = {255, 255, 255, 255};
    Mdl_AddSphere(&part, 60.0f, 6, 8, at, white);
    s.parts.push_back(part);
    body.subObjects.push_back(s);
    // Node 0 is the root, so link i of the chain becomes node 1 + i.
    body.nodeOrigins.push_back({0, 0, 0, 0});
    for (int i = 0; i < chainNodes; i++) {
        body.nodeOrigins.push_back({0, 0, -100.0f * (float)i, 0});
        MdlRefPoint r;
        // The numbers run against the chain: link 0 at the root gets "r_eelSphere07" and link 6 at
        // the head, z = -600, gets "r_eelSphere01". The fixed "0" in front suits chains of up to
        // nine links.
        r.name = "r_eelSphere0" + std::to_string(chainNodes - i);
        r.origin[2] = -100.0f * (float)i;
        r.radius = 20.0f;
        r.node = 1 + i;
        body.refPoints.push_back(r);
    }
    if (chainNodes) {
        MdlRefPoint jaw;
        jaw.name = "r_eellowerJaw";
        // The jaw hangs on the last node, 20 units beyond it: with seven links the head is at z =
        // -600 and the jaw at -620.
        jaw.origin[2] = -620.0f;
        jaw.radius = 5.0f;
        jaw.node = chainNodes;
        body.refPoints.push_back(jaw);
    }
    std::string error;
    return Mdl_Write(body, mdl, mdg, &error);
}

// The eel's skeleton: a root, then the chain from its root out to its head.
std::vector<u8> EelSkeleton(std::vector<u8>* ang) {
    static const char* const kChain[7] = {"z_eelRoot", "z_eelTail", "z_eelBody1", "z_eelBody2",
                                          "z_eelBody3", "z_eelNeck", "z_eelHead"};
    // One root and seven chain nodes, in the same order and at the same z steps of -100 as in
    // SphereModel.
    std::vector<AnmNode> nodes(8);
    nodes[0].name = "root";
    for (int i = 0; i < 7; i++) {
        nodes[1 + i].name = kChain[i];
        // Each link's parent is the node before it: z_eelRoot (node 1) hangs on node 0, z_eelHead
        // (node 7) on node 6.
        nodes[1 + i].parent = i;
        nodes[1 + i].origin[2] = -100.0f * (float)i;
    }
    // Two keys with the same default pose, the second at frame 40, where the bite clip (30-40)
    // ends. The clips therefore add no motion of their own, and what moves the chain is the eel's
    // code.
    for (AnmNode& n : nodes) {
        n.keys.resize(2);
        n.keys[1].frame = 40;
    }
    std::vector<u8> anm;
    std::string error;
    Anm_Write(nodes, &anm, ang, &error);
    return anm;
}

// A target the enemies' attack requests offer.
class Prey : public QEProp {
public:
    // No descriptor or placement is loaded for the prey, so its fields are filled in by hand. Its
    // position is whatever its own matrix holds, which Frame rewrites before each offer.
    Prey() {
        pDescriptor = nullptr;
        pModel = nullptr;
        pLocalToWorld = &matrix;
        flags = 0;
        id = 0;
        chunkIndex = -1;
        groupMask = 0;
        matrix.SetIdentity();
    }
    void Message(QEMessage*) override {}
    Matrix matrix;
};

struct Pool {
    BenchScene scene;
    QECollisionManager manager;
    std::unique_ptr<Pond> pond;
    // Held by pointer so that the address given to CharacterType_Load stays the same when the
    // vector grows, as it does when Swimmers loads its second type.
    std::vector<std::unique_ptr<CompiledIni>> inis;
    std::vector<EnemyDescriptor*> types;
    std::vector<Enemy*> enemies;
    Prey prey;

    bool Start() {
        std::vector<SoupTri> tris;
        BenchTerrain_AddGrid(&tris, GRID, kCell);
        std::vector<u8> mdl, mdg, eelMdl, eelMdg, ang;
        if (!SphereModel(&mdl, &mdg, 0) || !SphereModel(&eelMdl, &eelMdg, 7)) {
            return false;
        }
        const std::vector<u8> anm = EelSkeleton(&ang);
        const bool bDisc = scene.Start(
            {MakeFile("benchterrain_all.cgr", CgrBytes(tris, 100.0f)), MakeFile("benchfish.mdl", mdl),
             MakeFile("benchfish.mdg", mdg), MakeFile("bencheel.mdl", eelMdl), MakeFile("bencheel.mdg", eelMdg),
             MakeFile("bencheel.anm", anm), MakeFile("bencheel.ang", ang),
             MakeFile("bencheel.bad.bni",
                      CompileIniText("mesh bencheel\nskeleton bencheel\nanim rest\n0-30\ncycle loop\n"
                                     "anim bite\n30-40\n"))});
        scene.StartCollision();
        const bool bGround = scene.AddManager(&manager, "benchterrain");
        QEAnimScript_InitModule();
        // Static because its address goes to the prop module, which may read it after Start has
        // returned.
        static f32 minAlpha = 0.3f;
        PXPropModuleInfo info = {512, &minAlpha, nullptr, 1, 1};
        PXProp_InitModule(&info);
        Enemies_Install();
        // Comes before the prey is added, so that the prey is registered with a freshly
        // initialised manager.
        gAttackManager.Init();
        // The prey is the attack manager's target, as the hero is.
        const bool bPrey = gAttackManager.AddAttackObject(&prey, 2, ATTACK_AREA_POINT, nullptr, 0);
        gCharacterServices = {};
        // One frame is 1/30 s, so the 30 warm-up frames in the benchmarks make one simulated
        // second.
        gUpdateTimeDelta = 1.0f / 30.0f;
        pond = std::make_unique<Pond>(V(0.0f, kPondY, 0.0f), 1400.0f);
        return bDisc && bGround && bPrey;
    }
    // Loads a type from a settings text and records it in types, so that Frame updates it and the
    // destructor frees it. Callers must not delete the pointer they get.
    template <class D> D* Type(QEPropDescriptor* (*create)(), const std::string& lines, const char* model) {
        inis.push_back(std::make_unique<CompiledIni>());
        D* d = (D*)CharacterType_Load(inis.back().get(), create, "[fish]\n" + lines, model);
        types.push_back(d);
        return d;
    }
    Enemy* Place(EnemyDescriptor* d, QEProp* (*create)(QEPropDescriptor*), const std::string& placement) {
        Enemy* e = (Enemy*)create(d);
        CharacterPlacement_Load(e, d, placement);
        // Nothing else in this scene switches the enemies on, so the flags are set by hand after
        // loading.
        e->flags |= PROPFLAG_UPDATING | PROPFLAG_VISIBLE;
        enemies.push_back(e);
        return e;
    }
    void Swimmers(int sharks, int cudas) {
        SharkDescriptor* s = Type<SharkDescriptor>(Shark_CreateDescriptor, "", "benchfish");
        BarracudaDescriptor* b = Type<BarracudaDescriptor>(Barracuda_CreateDescriptor, "", "benchfish");
        for (int i = 0; i < sharks; i++) {
            // Each shark has a loop of its own height: shark 0 at y = 0, shark 9 at 360. Their
            // starting z also differs, from -400 to 320, so they do not begin on top of each
            // other.
            const float y = kPondY - 300.0f + 40.0f * (float)i;
            Place(s, Shark_Create,
                  "pos = " + At(V(-400.0f, y, -400.0f + 80.0f * (float)i)) + "\nwaypoints {\n  waypoint = " +
                      At(V(-450.0f, y, -450.0f)) + "\n  waypoint = " + At(V(450.0f, y, -450.0f)) +
                      "\n  waypoint = " + At(V(450.0f, y, 450.0f)) + "\n  waypoint = " + At(V(-450.0f, y, 450.0f)) +
                      "\n}\n");
        }
        for (int i = 0; i < cudas; i++) {
            // Ten barracudas start 40 units apart, from x = -200 to 160, at the pond's centre
            // height.
            Place(b, Barracuda_Create, "pos = " + At(V(-200.0f + 40.0f * (float)i, kPondY, 100.0f)) + "\n");
        }
    }
    void Eels(int count) {
        // The prefix "eel" is the part that the skeleton's node names (z_eelHead) and the model's
        // reference points (r_eelSphere01) share.
        MorayEelDescriptor* d = Type<MorayEelDescriptor>(
            MorayEel_CreateDescriptor, "BadFile = bencheel\nNodePrefix = eel\nextensionRange = 600\n", "bencheel");
        for (int i = 0; i < count; i++) {
            // Four eels stand at x = -600, -200, 200 and 600.
            Place(d, MorayEel_Create, "pos = " + At(V(-600.0f + 400.0f * (float)i, 100.0f, 900.0f)) + "\n");
        }
    }
    void Frame(bool bOffer) {
        for (Enemy* e : enemies) {
            if (bOffer) {
                // One prey serves all enemies: it is moved in front of each just before that
                // enemy's update. The chain extends towards -z, so an eel at z = 900 gets its prey
                // at z = 100.
                const QEVector3 at = e->GetPos() + V(0.0f, 0.0f, -800.0f);
                prey.matrix.SetTranslation(at);
                gAttackManager.UpdateAttackInfo(&prey, at, 30.0f, false, V(0, 0, 0), nullptr, true, false, false, true,
                                                true);
                AttackRequestMsg m;
                // The same position goes out twice, to the attack manager above and to the enemy
                // as a direct request. Both must carry the point just set, or the two would
                // disagree about where the prey is.
                m.Init(&prey, at, 30.0f, false, V(0, 0, 0), 2, true, false, false, true, true);
                e->Message(&m);
            }
            e->Update();
        }
        // The types are updated once per frame, after all their enemies.
        for (EnemyDescriptor* d : types) {
            d->Update();
        }
        gFrameCounter++;
    }
    ~Pool() {
        // Enemies go before the types they were created from, and both before the pond. After an
        // early failure in Start the lists are empty and the pond is null, so these steps do
        // nothing.
        for (Enemy* e : enemies) {
            e->Deinit();
            e->~Enemy();
            ::operator delete((void*)e);
        }
        for (EnemyDescriptor* d : types) {
            d->Deinit();
            delete d;
        }
        pond.reset();
        QEAnimScript::templates.Deinit();
        // The manager is global but the prey dies with this pool, so the manager is initialised
        // again instead of keeping the registration.
        gAttackManager.Init();
    }
};

// Divides the time by iterations times items: 1000 frames of 20 enemies in 0.5 s give 0.02 / 0.5 =
// 0.04, inverted 25 us each. The items passed in must equal the number of enemies placed.
void PerItem(benchmark::State& state, const char* name, double items) {
    state.counters[name] = benchmark::Counter((double)state.iterations() * items * 1e-6,
                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_WaterSwimmers(benchmark::State& state) {
    Pool pool;
    if (!pool.Start()) {
        state.SkipWithError("no world");
        return;
    }
    pool.Swimmers(10, 10);
    // Lets the swimmers get under way before timing, so the measured frames are not those of a
    // start.
    for (int i = 0; i < 30; i++) {
        pool.Frame(false);
    }
    for (auto _ : state) {
        pool.Frame(false);
    }
    PerItem(state, "us_per_enemy", 20.0);
}
BENCHMARK(BM_WaterSwimmers)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_SharkNoseSweep(benchmark::State& state) {
    Pool pool;
    if (!pool.Start()) {
        state.SkipWithError("no world");
        return;
    }
    pool.Swimmers(10, 0);
    for (int i = 0; i < 30; i++) {
        pool.Frame(false);
    }
    for (auto _ : state) {
        for (Enemy* e : pool.enemies) {
            // The cast holds because Swimmers(10, 0) placed sharks only.
            Shark* s = (Shark*)e;
            // The nose point is worked out from the shark's pose first, then the sphere is moved
            // there, and only then swept by one frame's travel: at 300 units per second, 10 units.
            // The shark itself is not updated here, so its velocity stays as the warm-up left it.
            s->SetNosePos();
            s->noseCollision.Move(s->nosePoint);
            QEVector3 move = s->movement.velocity.ToVector3() * gUpdateTimeDelta;
            s->noseCollision.Update(&move, 0.0f);
        }
        benchmark::ClobberMemory();
    }
    PerItem(state, "us_per_sweep", 10.0);
}
BENCHMARK(BM_SharkNoseSweep)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_MorayEelChain(benchmark::State& state) {
    Pool pool;
    if (!pool.Start()) {
        state.SkipWithError("no world");
        return;
    }
    pool.Eels(4);
    double out = 0.0;
    for (auto _ : state) {
        pool.Frame(true);
        for (Enemy* e : pool.enemies) {
            // Adds 1 for each eel that is extended at the end of the frame. There is no warm-up,
            // so the first lunge counts too.
            out += ((MorayEel*)e)->extension > 0.0f ? 1.0 : 0.0;
        }
    }
    PerItem(state, "us_per_eel", 4.0);
    // A share from 0 to 1 over all eels and frames: 2500 extended samples in 1000 frames of 4 eels
    // give 0.625.
    state.counters["share_out_of_hole"] = out / ((double)state.iterations() * 4.0);
}
BENCHMARK(BM_MorayEelChain)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
