// The rigs of the crab boss, the mech-fought boss and the magma boss (with
// its type lines), for their tests and benchmarks: a model of boxes with
// the reference points and sub-objects each looks up by name, a skeleton
// of 0 to 100 frames with the nodes it turns, and a clip script (30 frames
// a second) of its anims and events.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/files/IniFixture.h"
#include "engine/core/scene/QESceneManager.h"
#include "framework/PXPath.h"
#include "tools/anm/AnmWriter.h"
#include "tools/mdl/MdlWriter.h"

struct BossRig {
    MdlModel model;
    std::vector<uint8_t> anm, ang, script; // the script compiled
    // The files of a rig called name: its model, skeleton and script.
    bool Files(const std::string& name, std::vector<std::pair<std::string, std::vector<uint8_t>>>* out) const {
        std::vector<uint8_t> mdl, mdg;
        std::string error;
        if (!Mdl_Write(model, &mdl, &mdg, &error)) {
            return false;
        }
        *out = {{name + ".mdl", mdl}, {name + ".mdg", mdg}, {name + ".anm", anm}, {name + ".ang", ang},
                {name + ".bad.bni", script}};
        return true;
    }
};

struct BossRigPoint {
    const char* name;
    float x, y, z, radius;
    int node = 0; // the skeleton node it rides on
};

// subObjects: names of boxes 2 apart (the first a plain body); nodes: all
// children of the first.
inline BossRig BossRig_Make(const std::vector<std::string>& subObjects, const std::vector<std::string>& nodes,
                            const std::vector<BossRigPoint>& points, const std::string& script) {
    BossRig rig;
    rig.model.materials = {"shell"};
    const uint8_t grey[4] = {150, 150, 160, 255};
    for (size_t i = 0; i < subObjects.size(); i++) {
        MdlSubObject s;
        s.name = subObjects[i];
        MdlPart p;
        p.material = 0;
        const float size[3] = {40, 40, 40}, at[3] = {50.0f * (float)i, 40, 0};
        Mdl_AddBox(&p, size, at, grey);
        s.parts.push_back(p);
        rig.model.subObjects.push_back(s);
    }
    std::vector<AnmNode> anmNodes(nodes.size());
    for (size_t i = 0; i < nodes.size(); i++) {
        anmNodes[i].name = nodes[i];
        anmNodes[i].parent = i == 0 ? -1 : 0;
        anmNodes[i].keys.resize(2);
        anmNodes[i].keys[1].frame = 100;
        rig.model.nodeOrigins.push_back({0, 0, 0, 0});
    }
    for (const BossRigPoint& p : points) {
        MdlRefPoint r;
        r.name = p.name;
        r.origin[0] = p.x;
        r.origin[1] = p.y;
        r.origin[2] = p.z;
        r.radius = p.radius;
        r.node = p.node;
        rig.model.refPoints.push_back(r);
    }
    std::string error;
    Anm_Write(anmNodes, &rig.anm, &rig.ang, &error);
    rig.script = CompileIniText(script);
    return rig;
}

// The crab: claws ahead to the sides, the eyes on top 200 apart, the mouth
// in front on the neck (node 3), which the jet's aim pitches; the claw
// events fall in the middle of their strikes and an eye takes three frames
// to go in.
inline BossRig BossRig_Crab() {
    return BossRig_Make({"M_A348_Shell", "M_A348_Eye_L", "M_A348_Eye_R"},
                        {"root", "Z_A348_Shoulder_L", "Z_A348_Shoulder_R", "Z_A348_Neck", "Z_A348_EyeStem01_L",
                         "Z_A348_EyeStem01_R"},
                        {{"R_A348_Claw_L", -300, 100, -400, 80}, {"R_A348_Claw_R", 300, 100, -400, 80},
                         {"R_A348_Eye_L", -100, 400, -100, 60}, {"R_A348_Eye_R", 100, 400, -100, 60},
                         {"R_A348_Head", 0, 250, -150, 120}, {"R_A348_Body", 0, 150, 100, 250},
                         {"R_A348_Engine_RL", -200, 100, 350, 60}, {"R_A348_Engine_RR", 200, 100, 350, 60},
                         {"R_A348_Mouth", 0, 200, -250, 10, 3}},
                        "mesh crab\nskeleton crab\n"
                        "anim Idle01\n0-30\ncycle loop\n"
                        "anim Attack_L\n30-45\nevent AttackL 38-39\n"
                        "anim Attack_R\n45-60\nevent AttackR 53-54\n"
                        "anim HeadSwivel\n60-75\n"
                        "anim Flinch\n75-80\n"
                        "anim Death\n80-90\n"
                        "anim EyeShrink\n90-93\n"
                        "anim EyesinHead\n93-96\ncycle loop\n"
                        "anim EyeGrow\n96-99\n");
}

// The brawler: its aim point, hands reaching 120 either side of a point
// 100 ahead, its feet, and the attack sub-objects.
inline BossRig BossRig_Brawler() {
    return BossRig_Make({"body", "M_A343_CuddleAttack", "M_A343_VederarShieldScale", "M_A343_HandFlames_L",
                         "M_A343_HandFlames_R", "M_A343_VederarJet"},
                        {"root"},
                        {{"r_attackTarget", 0, 150, 0, 10}, {"r_a343_Attack_L", -60, 150, -100, 120},
                         {"r_a343_Attack_R", 60, 150, -100, 120}, {"r_a343_Foot_L", -40, 0, 0, 10},
                         {"r_a343_Foot_R", 40, 0, 0, 10}},
                        "mesh brawler\nskeleton brawler\n"
                        "anim Idle\n0-30\ncycle loop\n"
                        "anim Run\n0-30\ncycle loop\n"
                        "anim SideStep\n30-45\nevent SideStep 32-33\nevent Land 40-41\n"
                        "anim Punch\n45-60\nevent ForwardStep 46-47\nevent Attack 52-53\n"
                        "anim BlockIn\n60-65\nanim BlockLoop\n65-70\ncycle loop\nanim BlockOut\n70-75\n"
                        "anim FloorToWall\n75-80\n"
                        "anim Launch\n80-85\nevent Launch 82-83\n"
                        "anim MidAir\n85-90\ncycle loop\n"
                        "anim Flip\n90-95\n"
                        "anim Skid\n95-100\nevent Land 96-97\n"
                        "anim CoolDown\n60-75\n"
                        "anim KnockBack\n30-40\n"
                        "anim Taunt\n45-60\n");
}

// The brawler type's twenty roles in that script.
const char* const kBrawlerAnims = "IdleAnim = Idle\nRunAnim = Run\nMeleeIdleAnim = Idle\n"
                                  "MeleeSideStepAnimL = SideStep\nMeleeSideStepAnimR = SideStep\n"
                                  "MeleePunchAnim = Punch\nMeleePunch02Anim = Punch\nMeleeBlockInAnim = BlockIn\n"
                                  "MeleeBlockLoopAnim = BlockLoop\nMeleeBlockOutAnim = BlockOut\n"
                                  "FloorToWallAnim = FloorToWall\nWallRunAnim = Run\nLaunchAnim = Launch\n"
                                  "MidAirAnim = MidAir\nFlipAnim = Flip\nSkidAnim = Skid\nCoolDownAnim = CoolDown\n"
                                  "MeleeKnockBackAnim = KnockBack\nCoolDownKnockBackAnim = KnockBack\n"
                                  "TauntAnim = Taunt\n";

// A looping path segment prop of count points on a circle of radius round
// the origin, with the level id, registered with the resolver under name;
// the caller keeps the type and the ini for the prop's life and removes,
// deinitialises and deletes the prop.
inline PXPathSegmentProp* BossRig_LoopPath(QEPropDescriptor* type, CompiledIni* ini, int id, float radius, int count,
                                           const char* name, int pathType = 0) {
    type->Init();
    PXPathSegmentProp* path = (PXPathSegmentProp*)PXPathSegmentProp::Create(type);
    path->pDescriptor = type;
    path->Init();
    std::string lines = "ID = " + std::to_string(id) + "\ntype = " + std::to_string(pathType) + "\n";
    for (int i = 0; i < count; i++) {
        const float a = 6.2831853f * (float)i / (float)count;
        lines += "waypoint = " + std::to_string(radius * cosf(a)) + " 0 " + std::to_string(radius * sinf(a)) + "\n";
    }
    ini->Load(lines);
    for (QEIniLine* l = ini->ini.GetFirstLine(); l; l = ini->ini.GetNextLine(l)) {
        path->LoadLine(l);
    }
    path->LoadDone();
    QESceneManager::PropResolver_Add(path, name);
    return path;
}

// The boss's clips on one timeline of 0 to 100 frames at 30 a second.
const char* const kMagmaScript = "mesh magma\nskeleton magma\n"
                                 "anim idle\n0-20\ncycle loop\n"
                                 "anim idle02\n20-30\n"
                                 "anim walk\n0-20\ncycle loop\n"
                                 "anim both\n30-45\nevent Attack 38-40\n"
                                 "anim swipeL\n30-45\nevent Attack 36-38\nevent Slam 40-41\n"
                                 "anim swipeR\n30-45\nevent Attack 36-38\nevent Slam 40-41\n"
                                 "anim throw\n45-60\nevent GetRock 47-48\nevent ThrowRock 54-55\n"
                                 "anim roar\n60-75\nevent CallHelp 66-67\n"
                                 "anim taunt\n75-90\n"
                                 "anim tauntIn\n90-93\n"
                                 "anim tauntOut\n93-96\n"
                                 "anim flinch\n96-99\n";

// The type's animations, ranges and patterns (the third point of each
// swipe is its slam point; the left swipe, played at a target on the boss's
// +x side, strikes with the points on that side).
const char* const kMagmaType =
    "BadFile = magma\nmaxHealth = 9\nprojectileName = rock\nattackDelay = 2\n"
    "baseIdleAnim = idle\nbaseIdle02Anim = idle02\nbaseWalkAnim = walk\nbaseRunAnim = walk\n"
    "baseMeleeAnim = both\nbaseRangedAnim = throw\nbaseFlinchAnim = flinch\nbaseAlertAnim = idle\n"
    "CallHelpAnim = roar\nRangedIdleAnim = idle02\nCallHelpIdleAnim = idle02\nLeftAttackAnim = swipeL\n"
    "RightAttackAnim = swipeR\nTauntAnim = taunt\nTauntInAnim = tauntIn\nTauntOutAnim = tauntOut\n"
    "bUseVisibleAngle = false\nalertRange = 3000\nremainAlertRange = 3000\nstartAttackRange = 2500\nEnemyRegionRadius = 5000\n"
    "startMeleeRange = 400\nblockChance = 0\ncCBlockChance = 0\nabilityDamage = none 1 1 1\n"
    "attackPatternLeftMelee {\n refNode = r_hand_l r_arm_l r_slam_l\n}\n"
    "attackPatternRightMelee {\n refNode = r_hand_r\n refNode = r_arm_r r_slam_r\n}\n"
    "attackPatternBothMelee {\n refNode = r_hand_l r_hand_r\n}\n";

// The magma boss: four body spheres, two swipes of three points each, the
// hand that holds a rock 300 up and 100 ahead and the chest below it.
inline BossRig BossRig_Magma() {
    BossRig rig = BossRig_Make({"body"}, {"root", "z_A322_Rock", "z_A322_Chest"},
                        {{"R_A322_Sphere01", 0, 100, 0, 120},
                         {"R_A322_Sphere02", 0, 300, 0, 120},
                         {"R_A322_Sphere03", 0, 250, -100, 60},
                         {"R_A322_Sphere04", 0, 450, 0, 80},
                         {"r_hand_l", 150, 150, -150, 40},
                         {"r_arm_l", 150, 250, -100, 40},
                         {"r_slam_l", 150, 0, -200, 10},
                         {"r_hand_r", -150, 150, -150, 40},
                         {"r_arm_r", -150, 250, -100, 40},
                         {"r_slam_r", -150, 0, -200, 10}},
                        kMagmaScript);
    std::vector<AnmNode> nodes(3);
    const char* names[3] = {"root", "z_A322_Rock", "z_A322_Chest"};
    const float ys[3] = {0.0f, 300.0f, 250.0f};
    for (int i = 0; i < 3; i++) {
        nodes[i].name = names[i];
        nodes[i].parent = i == 0 ? -1 : 0;
        nodes[i].keys.resize(2);
        nodes[i].keys[1].frame = 100;
        for (AnmKey& k : nodes[i].keys) {
            k.pos[1] = ys[i];
            k.pos[2] = i == 0 ? 0.0f : -100.0f;
        }
    }
    std::string error;
    rig.anm.clear();
    rig.ang.clear();
    Anm_Write(nodes, &rig.anm, &rig.ang, &error);
    return rig;
}
