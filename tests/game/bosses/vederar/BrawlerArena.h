// The mech-fought boss's arena: the bosses' arena with the brawler's rig
// (its aim point, two hands and two feet, the attack sub-objects and a clip
// script of its twenty roles with their events), a camera that records,
// its bubble bound, and rolls of QERand chosen by seed.
#pragma once

#include <functional>
#include <string>

#include <cmath>

#include "engine/core/IniFixture.h"
#include "engine/core/QERand.h"
#include "framework/PXPath.h"
#include "engine/render/QEAnimScript.h"
#include "game/bosses/BossRecorders.h"
#include "game/bosses/BossTools.h"
#include "game/bosses/BossWorld.h"
#include "game/bosses/vederar/BubbleShield.h"
#include "game/bosses/vederar/Vederar.h"
#include "game/flow/messages/EventMessage.h"
#include "tools/anm/AnmWriter.h"

namespace {

typedef BossRow<VederarDescriptor, Vederar> BrawlerRow;
typedef BossRow<PXPropExDescriptor, BubbleShield> ShieldRow;

// Thirty frames a second.
const char* const kBrawlerScript = "mesh brawler\nskeleton brawler\n"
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
                                   "anim Taunt\n45-60\n";

const char* const kBrawlerAnims = "IdleAnim = Idle\nRunAnim = Run\nMeleeIdleAnim = Idle\n"
                                  "MeleeSideStepAnimL = SideStep\nMeleeSideStepAnimR = SideStep\n"
                                  "MeleePunchAnim = Punch\nMeleePunch02Anim = Punch\nMeleeBlockInAnim = BlockIn\n"
                                  "MeleeBlockLoopAnim = BlockLoop\nMeleeBlockOutAnim = BlockOut\n"
                                  "FloorToWallAnim = FloorToWall\nWallRunAnim = Run\nLaunchAnim = Launch\n"
                                  "MidAirAnim = MidAir\nFlipAnim = Flip\nSkidAnim = Skid\nCoolDownAnim = CoolDown\n"
                                  "MeleeKnockBackAnim = KnockBack\nCoolDownKnockBackAnim = KnockBack\n"
                                  "TauntAnim = Taunt\n";

class BrawlerArena : public BossWorld {
protected:
    void SetUp() override {
        AddBrawlerRig();
        BossWorld::SetUp();
        QEAnimScript_InitModule();
        QESceneManager::PropResolver_Init();
        gb.pCamera = &recorder;
        listener.id = 41;
        QESceneManager::PropResolver_Add(&listener, "listener");
        PXPathManager::Init(29);
        AddWallPath();
    }
    // The arena's wall: eight points 1400 round the centre, id 31.
    void AddWallPath() {
        pathType.Init();
        wall = (PXPathSegmentProp*)PXPathSegmentProp::Create(&pathType);
        wall->pDescriptor = &pathType;
        wall->Init();
        std::string lines = "ID = 31\ntype = 0\n";
        for (int i = 0; i < 8; i++) {
            const float a = 6.2831853f * (float)i / 8.0f;
            lines += "waypoint = " + std::to_string(1400.0f * cosf(a)) + " 0 " + std::to_string(1400.0f * sinf(a)) +
                     "\n";
        }
        pathIni.Load(lines);
        for (QEIniLine* l = pathIni.ini.GetFirstLine(); l; l = pathIni.ini.GetNextLine(l)) {
            wall->LoadLine(l);
        }
        wall->LoadDone();
        QESceneManager::PropResolver_Add(wall, "wall");
    }
    void TearDown() override {
        for (auto& [prop, destroy] : props) {
            destroy(prop);
        }
        props.clear();
        for (QEPropDescriptor* d : types) {
            d->Deinit();
            delete d;
        }
        types.clear();
        QESceneManager::PropResolver_Remove(&listener);
        QESceneManager::PropResolver_Remove(wall);
        wall->Deinit();
        delete wall;
        pathType.Deinit();
        PXPathManager::Deinit();
        QESceneManager::PropResolver_Deinit();
        QEAnimScript::templates.Deinit();
        BossWorld::TearDown();
    }
    void AddBrawlerRig() {
        MdlModel model = BoxModel({"skin"}, {{0}, {0}, {0}, {0}, {0}, {0}});
        const char* const subs[] = {"body", "M_A343_CuddleAttack", "M_A343_VederarShieldScale", "M_A343_HandFlames_L",
                                    "M_A343_HandFlames_R", "M_A343_VederarJet"};
        for (int i = 0; i < 6; i++) {
            model.subObjects[i].name = subs[i];
        }
        std::vector<AnmNode> nodes(1);
        nodes[0].name = "root";
        nodes[0].keys.resize(2);
        nodes[0].keys[1].frame = 100;
        model.nodeOrigins.push_back({0, 0, 0, 0});
        struct P {
            const char* name;
            float x, y, z, r;
        };
        // The hands reach 120 either side of a point 100 ahead.
        for (const P& p : {P{"r_attackTarget", 0, 150, 0, 10}, P{"r_a343_Attack_L", -60, 150, -100, 120},
                           P{"r_a343_Attack_R", 60, 150, -100, 120}, P{"r_a343_Foot_L", -40, 0, 0, 10},
                           P{"r_a343_Foot_R", 40, 0, 0, 10}}) {
            MdlRefPoint r;
            r.name = p.name;
            r.origin[0] = p.x;
            r.origin[1] = p.y;
            r.origin[2] = p.z;
            r.radius = p.r;
            r.node = 0;
            model.refPoints.push_back(r);
        }
        std::vector<u8> anm, ang;
        std::string error;
        ASSERT_TRUE(Anm_Write(nodes, &anm, &ang, &error)) << error;
        AddFile("brawler.anm", anm);
        AddFile("brawler.ang", ang);
        AddModel("brawler", model);
        AddFile("brawler.bad.bni", CompileIniText(kBrawlerScript));
    }
    // A brawler of the type keys with its bubble, reset and (bStart) its
    // fight started by the level.
    Vederar* Brawler(const std::string& keys = "HUDMaterialName = face\n", bool bStart = true,
                     const std::string& placement = "pos = 0 0 0\nCentrePoint = 0 0 0\npathID = 31\n") {
        Vederar* v = Place<BrawlerRow>(Type<BrawlerRow>("BadFile = brawler\n" + std::string(kBrawlerAnims) + keys),
                                       placement);
        v->onDeath.word0 = BOSS_MSG_FUNCTION_ON;
        v->onDeath.word1 = listener.id;
        v->shield = PlaceProp<ShieldRow>(Type<ShieldRow>(), "");
        if (bStart) {
            EventMessage::SendTo(v, BOSS_MSG_FUNCTION_ON, nullptr);
        }
        return v;
    }
    // A seed whose first two rolls of 0..99 satisfy the test.
    static int SeedWhere(const std::function<bool(int, int)>& test) {
        for (int s = 1; s < 1000000; s++) {
            QERand_SetSeed(s);
            const int a = QERand_Int(0, 100);
            const int b = QERand_Int(0, 100);
            if (test(a, b)) {
                return s;
            }
        }
        return 0;
    }
    void Punch(Vederar* v, int seed) {
        QERand_SetSeed(seed);
        QEVector3 at = v->GetTargetPos();
        RadizuPunchMsg m;
        m.pHitPos = &at;
        v->Message(&m);
    }
    // Frames until the state changes (at most max); the frames it took.
    int UntilLeft(Vederar* v, int state, int max) {
        int n = 0;
        while (v->GetState() == state && n < max) {
            v->Update();
            n++;
        }
        return n;
    }

    RecordingCamera recorder;
    LogProp listener;
    QEPropDescriptor pathType{};
    CompiledIni pathIni;
    PXPathSegmentProp* wall = nullptr;
};

} // namespace
