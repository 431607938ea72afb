// The water species' room: the enemy room with a model, skeleton and clip
// script of each species (the fish's "r_sphere" and "r_attack" points, the
// barracuda's head and tail spheres, the crocodile's five spheres and aim
// point, and the eel's seven chain nodes with their spheres and jaw), a
// wading hero whose water the test chooses, a recording sound engine, and
// enemies of ini types placed as a chunk places them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tools/anm/AnmWriter.h"
#include "tools/mdl/MdlWriter.h"
#include "engine/render/ModelFixture.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PXMath.h"
#include "framework/support/PondDouble.h"
#include "game/enemies/water/Barracuda.h"
#include "game/enemies/water/Croc.h"
#include "game/enemies/EnemyRules.h"
#include "game/enemies/water/MorayEel.h"
#include "game/enemies/water/Shark.h"
#include "support/RecordedVoices.h"

namespace {

QEVector3 W(float x, float y, float z) { return QEVector(x, y, z); }

// The hero on foot, in the water or not as the test says.
class WadingHero : public StandingHero {
public:
    bool IsInWater() override { return bIn; }
    bool bIn = true;
};

struct RigPoint {
    const char* name;
    float x, y, z, radius;
    int node;
};

// Clip scripts (30 frames a second). Each species' fixed clip names, and
// the ini keys' names for the shark.
const char* const kSharkScript = "mesh shark\nskeleton shark\n"
                                 "anim swim\n0-30\ncycle loop\n"
                                 "anim turn\n30-40\n"
                                 "anim lunge\n40-55\n"
                                 "anim hitA\n55-65\nanim hitB\n55-65\n"
                                 "anim die\n65-75\n";
const char* const kCudaScript = "mesh cuda\nskeleton cuda\n"
                                "anim swim01\n0-30\ncycle loop\n"
                                "anim attackSwim\n0-30\ncycle loop\n"
                                "anim flinch\n30-40\nanim alert\n40-50\nanim death\n50-60\n";
const char* const kCrocScript = "mesh croc\nskeleton croc\n"
                                "anim IdleGround\n0-30\n"
                                "anim Swim\n30-45\nanim Walk\n30-45\n"
                                "anim SwimTurn\n45-55\nanim spinLeft180\n45-55\n"
                                "anim Flinch01\n55-60\nanim FlinchGround\n55-60\n"
                                "anim attack_water_munch\n60-80\n"
                                "anim Death01\n80-100\nevent splash 88-90\n";
const char* const kEelScript = "mesh eel\nskeleton eel\nanim rest\n0-30\ncycle loop\nanim bite\n30-40\n";

const char* const kSoundEvents = "[events]\n"
                                 "GroupIndex 167\nSoundEvent Ghost\nmaterial 0\nsound s167\n"
                                 "GroupIndex 337\nSoundEvent Splash\nmaterial 0\nsound s337\n"
                                 "GroupIndex 1192\nSoundEvent Home\nmaterial 0\nsound s1192\n"
                                 "GroupIndex 1193\nSoundEvent Lunge\nmaterial 0\nsound s1193\n";

// Shared keys of every type: sight without a cone, ranges for the room.
const char* const kWaterTypeLines = "bUseVisibleAngle = false\nstartAttackRange = 3000\nstartMeleeRange = 300\n"
                                    "meleeHitRange = 150\nalertRange = 3000\nmaxHealth = 3\n";
const char* const kSharkLines = "animSwim = swim\nanimTurn = turn\nanimMelee = lunge\nanimFlinchA = hitA\n"
                                "animFlinchB = hitB\nanimDeath = die\n";

class WaterEnemyRig : public EnemyRules {
protected:
    void SetUp() override {
        AddRig("shark", kSharkScript, {{"r_sphere01", 0, 0, -200, 60, 0}, {"r_sphere02", 0, 0, 0, 60, 0},
                                       {"r_sphere03", 0, 0, 200, 50, 0}, {"r_attack", 0, 0, -350, 10, 0}},
               {});
        AddRig("cuda", kCudaScript, {{"R_A075_Sphere05", 0, 0, 40, 10, 0}, {"R_A075_Sphere03", 0, 0, -40, 15, 0}},
               {});
        AddRig("croc", kCrocScript,
               {{"r_sphere_02", 0, 30, -120, 5, 0}, {"r_sphere_03", 0, 30, -60, 5, 0}, {"r_sphere_05", 0, 30, 60, 5, 0},
                {"r_sphere_06", 0, 30, -150, 5, 0}, {"r_sphere_04", 0, 30, 0, 5, 0}, {"r_AttackTarget", 0, 40, 0, 5, 0}},
               {});
        // The chain lies along -Z, 100 a link, the root in the hole's mouth.
        std::vector<RigPoint> eelPoints;
        static const char* const kSpheres[7] = {"r_eelSphere01", "r_eelSphere02", "r_eelSphere03", "r_eelSphere04",
                                                "r_eelSphere05", "r_eelSphere06", "r_eelSphere07"};
        for (int i = 0; i < 7; i++) {
            eelPoints.push_back({kSpheres[i], 0, 0, -100.0f * (6 - i), 20, 7 - i});
        }
        eelPoints.push_back({"r_eellowerJaw", 0, -10, -620, 5, 7});
        AddRig("eel", kEelScript, eelPoints,
               {"z_eelHead", "z_eelNeck", "z_eelBody3", "z_eelBody2", "z_eelBody1", "z_eelTail", "z_eelRoot"});
        EnemyRules::SetUp();
        QEAnimScript_InitModule();
        voices.Start(&soundIni, kSoundEvents);
        gUpdateTimeDelta = 1.0f / 30.0f;
        wader.pProp = &victim;
        gb.pHeroInterface = &wader;
        ASSERT_TRUE(gAttackManager.AddAttackObject(&victim, 2, ATTACK_AREA_POINT, nullptr, 0));
    }
    void TearDown() override {
        for (size_t i = 0; i < placed.size(); i++) {
            placed[i]->Deinit();
            placed[i]->~Enemy();
            ::operator delete((void*)placed[i]);
        }
        for (EnemyDescriptor* d : waterTypes) {
            d->Deinit();
            delete d;
        }
        voices.Stop();
        QEAnimScript::templates.Deinit();
        EnemyRules::TearDown();
    }
    // A model of the name (a box with the points, and chain nodes after a
    // root node), its skeleton of 0 to 100 frames and its clip script.
    void AddRig(const std::string& name, const char* script, const std::vector<RigPoint>& points,
                const std::vector<std::string>& chain) {
        MdlModel model = BoxModel({"wood"}, {{0}});
        std::vector<AnmNode> nodes(1 + chain.size());
        nodes[0].name = "root";
        model.nodeOrigins.push_back({0, 0, 0, 0});
        // The chain is given head first and built from its root out, each
        // link the child of the one before; its pivots lie 100 apart.
        const size_t n = chain.size();
        for (size_t k = 0; k < n; k++) {
            AnmNode& node = nodes[1 + k];
            node.name = chain[n - 1 - k];
            node.parent = (int)k;
            node.origin[2] = -100.0f * (float)k;
            model.nodeOrigins.push_back({0, 0, node.origin[2], 0});
        }
        for (AnmNode& n : nodes) {
            n.keys.resize(2);
            n.keys[1].frame = 100;
        }
        for (const RigPoint& p : points) {
            MdlRefPoint r;
            r.name = p.name;
            r.origin[0] = p.x;
            r.origin[1] = p.y;
            r.origin[2] = p.z;
            r.radius = p.radius;
            r.node = p.node;
            model.refPoints.push_back(r);
        }
        std::vector<u8> anm, ang;
        std::string error;
        ASSERT_TRUE(Anm_Write(nodes, &anm, &ang, &error)) << error;
        AddFile(name + ".anm", anm);
        AddFile(name + ".ang", ang);
        AddModel(name, model);
        AddFile(name + ".bad.bni", CompileIniText(script));
    }
    template <class D> D* WaterType(QEPropDescriptor* (*create)(), const char* model, const std::string& lines = "") {
        inis.push_back(std::make_unique<CompiledIni>());
        D* d = (D*)CharacterType_Load(inis.back().get(), create,
                                      std::string("[fish]\nBadFile = ") + model + "\n" + kWaterTypeLines + lines);
        waterTypes.push_back(d);
        return d;
    }
    template <class E> E* WaterPlace(EnemyDescriptor* d, QEProp* (*create)(QEPropDescriptor*),
                                     const std::string& placement) {
        E* e = (E*)create(d);
        CharacterPlacement_Load(e, d, placement);
        placed.push_back(e);
        return e;
    }
    Shark* PlaceShark(const std::string& at = "pos = 0 -1000 -3000\n", const std::string& lines = "") {
        return WaterPlace<Shark>(WaterType<SharkDescriptor>(Shark_CreateDescriptor, "shark", kSharkLines + lines),
                                 Shark_Create, at);
    }
    Barracuda* PlaceCuda(const std::string& at = "pos = 0 -1000 -3000\n", const std::string& lines = "") {
        return WaterPlace<Barracuda>(WaterType<BarracudaDescriptor>(Barracuda_CreateDescriptor, "cuda", lines),
                                     Barracuda_Create, at);
    }
    Croc* PlaceCroc(const std::string& at, const std::string& lines = "") {
        return WaterPlace<Croc>(WaterType<CrocDescriptor>(Croc_CreateDescriptor, "croc", lines), Croc_Create, at);
    }
    MorayEel* PlaceEel(const std::string& at = "pos = 0 500 -3000\n", const std::string& lines = "") {
        return WaterPlace<MorayEel>(
            WaterType<MorayEelDescriptor>(MorayEel_CreateDescriptor, "eel", "NodePrefix = eel\n" + lines),
            MorayEel_Create, at);
    }
    // The victim offered at pos (the hero's request), taken in at once.
    void Offer(Enemy* e, const QEVector3& pos) {
        victimMatrix.SetTranslation(pos);
        gAttackManager.UpdateAttackInfo(&victim, pos, 30.0f, false, QEVector(0, 0, 0), nullptr, true, false, false,
                                        true, true);
        AttackRequestMsg m = EnemyWorld::Offer(pos);
        e->Message(&m);
    }
    // Updates with the request renewed each frame, for seconds or until stop.
    template <class Stop> float Chase(Enemy* e, const QEVector3& at, float seconds, Stop stop) {
        float t = 0.0f;
        while (t < seconds && !stop()) {
            Offer(e, at);
            e->Update();
            e->GetDescriptor()->Update();
            t += gUpdateTimeDelta;
        }
        return t;
    }
    // A point ahead of the enemy, where its view cone sees.
    static QEVector3 Ahead(Enemy* e, float distance) {
        return e->GetPos() + PXMath_GetDirection(e->movement.rotation.y) * distance;
    }
    int Played(int sound) const {
        int n = 0;
        for (int id : voices.played) {
            n += id == sound ? 1 : 0;
        }
        return n;
    }

    WadingHero wader;
    RecordedVoices voices;
    CompiledIni soundIni;
    std::vector<Enemy*> placed;
    std::vector<EnemyDescriptor*> waterTypes;
};

} // namespace
