// The crab boss's pit: the bosses' arena with the crab's rig (its nine
// reference points, the eye meshes, the neck, shoulder and eye-stem nodes
// and a clip script of its nine anims with the claw events), a camera and
// a target that record what they are sent, a hero body for the drown timer,
// and the crab placed facing -Z at the origin with its ink jet bound.
#pragma once

#include <memory>
#include <string>

#include "engine/render/QEAnimScript.h"
#include "game/bosses/BossRecorders.h"
#include "game/bosses/BossTools.h"
#include "game/bosses/BossWorld.h"
#include "game/bosses/crab/EyeProp.h"
#include "game/bosses/crab/HermitCrab.h"
#include "game/bosses/crab/HermitCrabAttack.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/messages/EventMessage.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/properties/AttackManager.h"
#include "game/hero/Zu.h"
#include "tools/anm/AnmWriter.h"

namespace {

typedef BossRow<HermitCrabDescriptor, HermitCrab> CrabRow;
typedef BossRow<PXPropExDescriptor, EyeProp> EyeRow;

struct PlainAttackRow {
    typedef PXPropDescriptor Descriptor;
    typedef HermitCrabAttack Prop;
    static QEPropDescriptor* CreateDescriptor() { return DescriptorCreatorHelper<PXPropDescriptor>::Create(); }
    static QEProp* CreateProp(QEPropDescriptor* d) { return HermitCrabAttack_Create(d); }
};

// Frames at 30 a second: the claw events fall in the middle of their
// strikes, an eye takes three frames to go in.
const char* const kCrabScript = "mesh crab\nskeleton crab\n"
                                "anim Idle01\n0-30\ncycle loop\n"
                                "anim Attack_L\n30-45\nevent AttackL 38-39\n"
                                "anim Attack_R\n45-60\nevent AttackR 53-54\n"
                                "anim HeadSwivel\n60-75\n"
                                "anim Flinch\n75-80\n"
                                "anim Death\n80-90\n"
                                "anim EyeShrink\n90-93\n"
                                "anim EyesinHead\n93-96\ncycle loop\n"
                                "anim EyeGrow\n96-99\n";

struct CrabPoint {
    const char* name;
    float x, y, z, radius;
};

// Claws ahead to the sides, the eyes on top 200 apart, the mouth in front.
const CrabPoint kCrabPoints[HermitCrab::NUM_REF_POINTS] = {
    {"R_A348_Claw_L", -300, 100, -400, 80}, {"R_A348_Claw_R", 300, 100, -400, 80},
    {"R_A348_Eye_L", -100, 400, -100, 60},  {"R_A348_Eye_R", 100, 400, -100, 60},
    {"R_A348_Head", 0, 250, -150, 120},     {"R_A348_Body", 0, 150, 100, 250},
    {"R_A348_Engine_RL", -200, 100, 350, 60}, {"R_A348_Engine_RR", 200, 100, 350, 60},
    {"R_A348_Mouth", 0, 200, -250, 10},
};

const char* const kCrabNodes[] = {"root",        "Z_A348_Shoulder_L", "Z_A348_Shoulder_R",
                                  "Z_A348_Neck", "Z_A348_EyeStem01_L", "Z_A348_EyeStem01_R"};

class CrabArena : public BossWorld {
protected:
    void SetUp() override {
        AddCrabRig();
        BossWorld::SetUp();
        QEAnimScript_InitModule();
        QESceneManager::PropResolver_Init();
        gb.pCamera = &recorder;
        zu = std::make_unique<Zu>();
        savedZu = gb.pHero;
        gb.pHero = zu.get();
        listener.id = 40;
        QESceneManager::PropResolver_Add(&listener, "listener");
    }
    void TearDown() override {
        // The crabs go before the script templates they share.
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
        QESceneManager::PropResolver_Deinit();
        QEAnimScript::templates.Deinit();
        gb.pHero = savedZu;
        zu.reset();
        BossWorld::TearDown();
    }
    void AddCrabRig() {
        MdlModel model = BoxModel({"shell"}, {{0}, {0}, {0}});
        model.subObjects[1].name = "M_A348_Eye_L";
        model.subObjects[2].name = "M_A348_Eye_R";
        std::vector<AnmNode> nodes(sizeof kCrabNodes / sizeof kCrabNodes[0]);
        for (size_t i = 0; i < nodes.size(); i++) {
            nodes[i].name = kCrabNodes[i];
            nodes[i].parent = i == 0 ? -1 : 0;
            nodes[i].keys.resize(2);
            nodes[i].keys[1].frame = 100;
            model.nodeOrigins.push_back({0, 0, 0, 0});
        }
        for (const CrabPoint& p : kCrabPoints) {
            MdlRefPoint r;
            r.name = p.name;
            r.origin[0] = p.x;
            r.origin[1] = p.y;
            r.origin[2] = p.z;
            r.radius = p.radius;
            r.node = 0;
            model.refPoints.push_back(r);
        }
        std::vector<u8> anm, ang;
        std::string error;
        ASSERT_TRUE(Anm_Write(nodes, &anm, &ang, &error)) << error;
        AddFile("crab.anm", anm);
        AddFile("crab.ang", ang);
        AddModel("crab", model);
        AddFile("crab.bad.bni", CompileIniText(kCrabScript));
    }
    // A crab of the type keys, with its jet and its two eye props, the
    // fight started (it updates), the hero's target at the given point.
    HermitCrab* Crab(const std::string& keys = "MaxHealth = 10\n", bool bStart = true) {
        HermitCrab* c = Place<CrabRow>(Type<CrabRow>("BadFile = crab\n" + keys), "pos = 0 0 0\n");
        c->onDeath.word0 = BOSS_MSG_FUNCTION_ON;
        c->onDeath.word1 = listener.id;
        QEPropDescriptor* jetType = Type<PlainAttackRow>();
        c->inkAttack = PlaceProp<PlainAttackRow>(jetType, "");
        QEPropDescriptor* eyeType = Type<EyeRow>();
        for (EyeProp*& e : c->eyeProps) {
            e = PlaceProp<EyeRow>(eyeType, "");
        }
        if (bStart) {
            EventMessage::SendTo(c, BOSS_MSG_FUNCTION_ON, nullptr);
        }
        return c;
    }
    // A boomerang hit on the collision info; true when it went on to the
    // character (which writes its hit sound into the reply).
    bool Rang(HermitCrab* c, QECollisionInfo* info) {
        QECollisionResult r;
        r.Init();
        r.info = info;
        r.normal = QEVector(0.0f, 0.0f, -1.0f);
        BoomerangMessage m;
        m.pResult = &r;
        c->Message(&m);
        return m.hitSound != HIT_SOUND_DEFAULT;
    }
    bool Eye(HermitCrab* c, int eye) { return Rang(c, &c->eyeInfos[eye]); }
    // The request the attack manager would send for a target at pos.
    void Offer(HermitCrab* c, const QEVector3& pos, bool bRecentlyHit = false) {
        target.matrix.SetTranslation(pos);
        AttackRequestMsg m;
        m.Init(&target, pos, 30.0f, bRecentlyHit, QEVector(0, 0, 1), 2, false, false, false, false, false);
        c->Message(&m);
    }
    void Seconds(QEProp* p, float s) { Frames(p, (int)(s * 30.0f + 0.5f)); }
    bool Plays(HermitCrab* c, int eye, int anim) const { return c->EyePlays(eye, anim); }

    RecordingCamera recorder;
    LogProp target;
    LogProp listener;
    std::unique_ptr<Zu> zu;
    QEProp* savedZu = nullptr;
};

} // namespace
