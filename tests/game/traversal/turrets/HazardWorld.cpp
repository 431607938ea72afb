/*
 * Builds the stage for the turret and hazard tests, with boxes for models, single-key skeletons
 * for animations and a recording prop for the hero. SetUp registers the files and models, starts
 * the pools and shatter modules and fixes the time step and random seed; TearDown takes this down
 * again. StartScene then creates the types, each section in kSections naming a row of gRows by its
 * alias. Tests advance the world by hand through Frames or TypeFrames, both of which move the game
 * time on, and read the results from the recorded messages.
 */
#include "HazardWorld.h"

#include <array>

#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/QEAnimScript.h"
#include "engine/render/effects/QEParticleSystem.h"
#include "framework/PXDropShadow.h"
#include "framework/physics/PXShatter.h"
#include "framework/physics/PXShatter2.h"
#include "game/effects/particles/LiquidParticles.h"
#include "game/effects/impacts/ShockWave.h"
#include "game/effects/weather/Lightning.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/messages/GameMessages.h"
#include "game/props/pickups/CollectableSpawner.h"
#include "game/traversal/GenericLaser.h"
#include "game/traversal/turrets/LaserTrap.h"
#include "game/traversal/turrets/LavaTrap.h"
#include "game/traversal/turrets/Meteor.h"
#include "game/traversal/turrets/ShieldTurret.h"
#include "game/traversal/turrets/TurretProp.h"
#include "tools/anm/AnmWriter.h"

namespace {

const uint8_t kWhite[4] = {255, 255, 255, 255};

// One joint of a test skeleton. The parent is an index into the same list, -1 for the root, and
// the lists below put a parent before its children. Origins are absolute, not relative to the
// parent.
struct Node {
    const char* name;
    int parent;
    std::array<float, 3> origin;
};
// A named point on a model. The node is an index into the node list passed with it, so reordering
// that list moves the point to another joint.
struct Ref {
    const char* name;
    int node;
    std::array<float, 3> origin;
};

MdlSubObject BoxPiece(const std::string& name, float size, std::array<float, 3> at) {
    MdlSubObject s;
    s.name = name;
    MdlPart p;
    const float sz[3] = {size, size, size};
    Mdl_AddBox(&p, sz, at.data(), kWhite);
    s.parts = {p};
    return s;
}

// A model of boxes named as listed, on a skeleton of these nodes (absolute
// origins) with these reference points.
MdlModel Skeletal(const std::vector<std::string>& pieces, const std::vector<Node>& nodes, const std::vector<Ref>& refs,
                  float height) {
    MdlModel m;
    m.materials = {"effect_white"};
    for (size_t i = 0; i < pieces.size(); i++) {
        m.subObjects.push_back(BoxPiece(pieces[i], i == 0 ? height : 0.3f * height,
                                        {0.0f, i == 0 ? 0.5f * height : 0.8f * height, 0.0f}));
    }
    // Only origins go into the model; names and parents go into the animation files through
    // Skeleton. Both must be built from the same list, so that a node index means the same joint
    // in each.
    for (const Node& n : nodes) {
        m.nodeOrigins.push_back({n.origin[0], n.origin[1], n.origin[2], 0});
    }
    for (const Ref& r : refs) {
        MdlRefPoint point;
        point.name = r.name;
        point.node = r.node;
        for (int i = 0; i < 3; i++) {
            point.origin[i] = r.origin[i];
        }
        m.refPoints.push_back(point);
    }
    return m;
}

std::vector<AnmNode> Skeleton(const std::vector<Node>& nodes) {
    std::vector<AnmNode> out;
    for (const Node& n : nodes) {
        AnmNode a;
        a.name = n.name;
        a.parent = n.parent;
        for (int i = 0; i < 3; i++) {
            a.origin[i] = n.origin[i];
        }
        // One key per node, left at its default values: the skeleton has a single pose and never
        // moves by itself.
        a.keys.resize(1);
        out.push_back(a);
    }
    return out;
}

// The pitch node hangs on the yaw node, 50 above it, since 150 and 100 are both measured from the
// model's origin.
const std::vector<Node> kTurretNodes = {{"root", -1, {0, 0, 0}}, {"z_yaw", 0, {0, 100, 0}}, {"z_pitch", 1, {0, 150, 0}}};
const std::vector<Node> kOneGunNodes = {{"root", -1, {0, 0, 0}}, {"z_gun", 0, {0, 100, 0}}};
// Both end nodes start at the origin. The trap moves them out to its radius through its own node
// matrices.
const std::vector<Node> kBarNodes = {{"root", -1, {0, 0, 0}}, {"z_left", 0, {0, 0, 0}}, {"z_right", 0, {0, 0, 0}}};
const std::vector<Node> kShieldNodes = {{"root", -1, {0, 0, 0}}, {"z_turret", 0, {0, 460, 0}}};

// Each row has the class name used as an alias, then the creator of the descriptor, then that of
// the prop. CLS_Heard makes the recording double, for types of which a test only needs to know
// what they were told. The row of nulls ends the table, so new rows go above it.
QEPropCreationTable gRows[] = {
    {"CLS_TurretProp", ExDescriptorCreatorHelper<TurretProp, TurretPropDescriptor>::Create,
     ExPropCreatorHelper<TurretProp, TurretPropDescriptor>::Create},
    {"CLS_TurretBullet", ExDescriptorCreatorHelper<TurretBullet, TurretBulletDescriptor>::Create,
     ExPropCreatorHelper<TurretBullet, TurretBulletDescriptor>::Create},
    {"CLS_ShieldTurret", ExDescriptorCreatorHelper<ShieldTurret, ShieldTurretDescriptor>::Create,
     ExPropCreatorHelper<ShieldTurret, ShieldTurretDescriptor>::Create},
    {"CLS_Meteor", ExDescriptorCreatorHelper<Meteor, MeteorDescriptor>::Create,
     ExPropCreatorHelper<Meteor, MeteorDescriptor>::Create},
    {"CLS_LaserTrap", ExDescriptorCreatorHelper<LaserTrap, LaserTrapDescriptor>::Create,
     ExPropCreatorHelper<LaserTrap, LaserTrapDescriptor>::Create},
    {"CLS_LavaTrap", ExDescriptorCreatorHelper<LavaTrap, LavaTrapDescriptor>::Create,
     ExPropCreatorHelper<LavaTrap, LavaTrapDescriptor>::Create},
    {"CLS_GenericLaser", DescriptorCreatorHelper<GenericLaserDescriptor>::Create,
     PropCreatorHelper<GenericLaser>::Create},
    {"CLS_LightningProp", DescriptorCreatorHelper<LightningPropDescriptor>::Create,
     PropCreatorHelper<LightningProp>::Create},
    {"CLS_LavaBlobsPS", DescriptorCreatorHelper<LavaBlobsPSDescriptor>::Create, PropCreatorHelper<LavaBlobsPS>::Create},
    {"CLS_SteamPS", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<QEParticleSystem>::Create},
    {"CLS_ShockWave", DescriptorCreatorHelper<PXPropDescriptor>::Create, PropCreatorHelper<ShockWave>::Create},
    {"CLS_PXDropShadow", DescriptorCreatorHelper<PXDropShadowDescriptor>::Create, PropCreatorHelper<PXDropShadow>::Create},
    {"CLS_CollectableSpawner", DescriptorCreatorHelper<CollectableSpawnerDescriptor>::Create,
     PropCreatorHelper<CollectableSpawner>::Create},
    {"CLS_Heard", DescriptorCreatorHelper<QEPropDescriptor>::Create, PropCreatorHelper<HeardProp>::Create},
    {nullptr, nullptr, nullptr},
};

// The string pieces join with nothing between them, so every line needs its own line break. Model
// and node names must match those given in SetUp and the node lists, for example z_left and
// z_right for LaserBar.
const char* const kSections =
    "[Turret]\nalias = CLS_TurretProp\nModel = Turret\nBadFile = Turret\nYawNode = z_yaw\nPitchNode = z_pitch\n"
    "GunRef = r_gun\nDestroyedModel = TurretWreck\n"
    "[TurretBullet]\nalias = CLS_TurretBullet\nspeedXZ = 2000\n"
    "[SquibEffect]\nalias = CLS_Heard\n"
    "[LaserBar]\nalias = CLS_LaserTrap\nModel = Bar\nBadFile = Bar\nleftNode = z_left\nrightNode = z_right\n"
    "[LightningEffectProp]\nalias = CLS_LightningProp\n"
    "[LavaVent]\nalias = CLS_LavaTrap\nModel = Vent\n"
    "[LavaBlobsPS]\nalias = CLS_LavaBlobsPS\n"
    "[LavaSteamPS]\nalias = CLS_SteamPS\n"
    "[Rock]\nalias = CLS_Meteor\nModel = Rock\nbehaviour = closestToHero\nsndWarning = 5\n"
    "[ShockWave]\nalias = CLS_ShockWave\n"
    "[DropShadow]\nalias = CLS_PXDropShadow\n"
    "[OpalSpawner]\nalias = CLS_CollectableSpawner\npropName = Opal\n"
    "[Shield]\nalias = CLS_ShieldTurret\nModel = ShieldGun\nBadFile = ShieldGun\nLaserProp = ShieldBeam\n"
    "[ShieldBeam]\nalias = CLS_GenericLaser\n";


} // namespace

void HeardProp::Message(QEMessage* m) {
    // Recorded before anything is answered, so Count also covers messages that get no reply.
    ids.push_back(m->id);
    if (m->id == HurtMessage::ID) {
        HurtMessage* h = (HurtMessage*)m;
        // The reply is written into the sender's own message, and before the copy is taken, so the
        // recorded hurt shows bHurt as set too.
        h->bHurt = true;
        hurts.push_back(*h);
    }
    // Without bAnswersAim the request is recorded but left untouched, which lets a test play a
    // target that does not reply.
    if (m->id == MSG_TARGET_POSITION_REQUEST && bAnswersAim) {
        TargetPositionRequest* r = (TargetPositionRequest*)m;
        r->position = aim;
        r->bAnswered = 1;
    }
}

int HeardProp::Count(int messageId) const {
    int n = 0;
    for (int i : ids) {
        n += i == messageId;
    }
    return n;
}

void HazardWorld::SetUp() {
    struct Skel {
        const char* name;
        const std::vector<Node>* nodes;
    } skeletons[] = {{"Turret", &kTurretNodes}, {"OneGun", &kOneGunNodes}, {"Bar", &kBarNodes},
                     {"ShieldGun", &kShieldNodes}};
    // One name ties together the two animation files, the .bad file and the model added below: for
    // Bar, the .bad text names mesh Bar and skeleton Bar. The single list of nodes behind them
    // keeps their indices equal.
    for (const Skel& s : skeletons) {
        std::vector<u8> anm, ang;
        std::string error;
        ASSERT_TRUE(Anm_Write(Skeleton(*s.nodes), &anm, &ang, &error)) << error;
        AddFile(std::string(s.name) + ".anm", anm);
        AddFile(std::string(s.name) + ".ang", ang);
        AddFile(std::string(s.name) + ".bad.bni",
                CompileIniText(std::string("mesh ") + s.name + "\nskeleton " + s.name + "\n"));
    }
    // The gun point belongs to node 2, the pitch node, at the same height and 60 in front of it
    // along -Z, so it follows both yaw and pitch.
    AddModel("Turret", Skeletal({"body"}, kTurretNodes, {{"r_gun", 2, {0, 150, -60}}}, 200));
    AddModel("OneGun", Skeletal({"body"}, kOneGunNodes, {}, 200));
    AddModel("TurretWreck", Skeletal({"rubble", "C_base", "C_barrel"}, {}, {}, 100));
    AddModel("Bar", Skeletal({"bar"}, kBarNodes, {}, 20));
    AddModel("ShieldGun", Skeletal({"body"}, kShieldNodes,
                                   {{"r_frill", 0, {0, 0, 120}},
                                    {"r_muzzle", 1, {0, 460, -50}},
                                    {"r_muzzle_target", 1, {0, 460, -150}}},
                                   400));
    AddModel("Rock", Skeletal({"rock", "f_a", "f_b"}, {}, {}, 60));
    AddModel("Vent", Skeletal({"vent"}, {}, {}, 20));
    PropSceneWorld::SetUp();
    QEAnimScript_InitModule();
    QEParticleSystem_InitModule(2400);
    PXShatter_Init();
    PXShatter2::InitModule();
    // The time step is a global, so the old value is kept for TearDown to put back.
    savedDt = gUpdateTimeDelta;
    gUpdateTimeDelta = kDt;
    gb.gameTime = 0.0f;
    // A fixed seed gives each test the same random draws, whichever tests ran before it.
    QERand_SetSeed(0x7a7);
    hero.prop = &heroProp;
    hero.radius = 30.0f;
    // He starts far from the origin so that hazards placed near it do not find him until a test
    // brings him closer.
    PlaceHero(0.0f, 0.0f, 5000.0f);
    gb.pHeroInterface = &hero;
}

void HazardWorld::TearDown() {
    // The scene stops first, while the particle and shatter modules its props may use still exist.
    StopScene();
    // The hero is a member of this fixture and goes away with it, so the global pointer must not
    // outlive the test.
    gb.pHeroInterface = nullptr;
    gb.pDropShadow = nullptr;
    gb.pSpawners[0] = nullptr;
    QEAnimScript::templates.Deinit();
    PXShatter2::DeinitModule();
    PXShatter_Deinit();
    QEParticleSystem_DeinitModule();
    gUpdateTimeDelta = savedDt;
    gb.gameTime = 0.0f;
    PropSceneWorld::TearDown();
}

void HazardWorld::StartScene(const std::string& extra) {
    StartSceneOn(std::string(kSections) + extra, gRows);
}

// Only the listed props are updated, in list order, so one created on the way has to be added by
// the caller. IsDisabled is asked anew in each frame, so a prop that disables itself stops there
// while time goes on. The clock moves after the updates: the first frame still sees the old time,
// and 60 frames add one second.
void HazardWorld::Frames(const std::vector<QEProp*>& props, int n) {
    for (int i = 0; i < n; i++) {
        for (QEProp* p : props) {
            if (!p->IsDisabled()) {
                p->Update();
            }
        }
        PXShatter_Update();
        gb.gameTime += kDt;
    }
}

// Runs the type's update alone: neither the props' own Update nor the shatter is stepped here.
void HazardWorld::TypeFrames(QEPropDescriptor* d, int n) {
    for (int i = 0; i < n; i++) {
        d->Update();
        gb.gameTime += kDt;
    }
}

// The prop's matrix and the collision centre are separate data, and hazards may read either one,
// so both are set to the same point.
void HazardWorld::PlaceHero(float x, float y, float z) {
    heroProp.SetPos(x, y, z);
    hero.centre = QEVector(x, y, z);
}

int HazardWorld::CountSent(int id) const {
    int n = 0;
    for (const RecordingScene::Sent& s : scene.sent) {
        n += s.id == id;
    }
    return n;
}
