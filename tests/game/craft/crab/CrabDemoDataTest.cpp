// The demo data's crab (data/models/DemoCrab.txt, data/anims/DemoCrab.txt
// and DemoCrab.bad), written by the tools as the data build writes it: the
// crab finds every name it looks up and hides its collision shell.
#include "game/craft/crab/CrabMersible.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "game/craft/crab/CrabWorld.h"
#include "tools/anm/AnmWriter.h"

namespace {

std::string ReadSource(const std::string& name) {
    std::ifstream in(std::string(QE_DATA_SOURCE_DIR) + "/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class CrabDemoDataTest : public crabworld::CrabWorld {
protected:
    void SetUp() override {
        MdlModel model;
        std::string error;
        ASSERT_TRUE(Mdl_ParseSource(ReadSource("models/DemoCrab.txt"), "DemoCrab.txt", &model, &error)) << error;
        AddModel("DemoCrab", model);
        std::vector<AnmNode> nodes;
        ASSERT_TRUE(Anm_Parse(ReadSource("anims/DemoCrab.txt"), &nodes, &error)) << error;
        std::vector<u8> anm, ang;
        ASSERT_TRUE(Anm_Write(nodes, &anm, &ang, &error)) << error;
        AddFile("DemoCrab.anm", anm);
        AddFile("DemoCrab.ang", ang);
        AddFile("DemoCrab.bad.bni", CompileIniText(ReadSource("anims/DemoCrab.bad")));
        CrabWorld::SetUp();
    }
};

TEST_F(CrabDemoDataTest, TheDemoCrabHasEveryNameTheCrabLooksUp) {
    CrabMersible* c = Crab(CrabType("BadFile = DemoCrab\n"));
    ASSERT_NE(c->pModel, nullptr);
    for (int i = 0; i < CrabMersible::ANIM_COUNT; i++) {
        EXPECT_NE(c->anims[i], nullptr) << crabworld::kClips[i];
    }
    EXPECT_GE(c->riderSeatPoint, 0);
    EXPECT_GE(c->hatchNode, 0);
    EXPECT_GE(c->fanNode, 0);
    EXPECT_GE(c->waistNode, 0);
    ASSERT_NE(c->pModel->GetAnimation(), nullptr);
    EXPECT_GE(c->pModel->GetAnimation()->GetNodeIndex("z_v003_Root"), 0);
    for (const char* point : {"r_v003_attack_l", "r_v003_attack_r", "r_v003_missile_l", "r_v003_missile_r"}) {
        EXPECT_GE(c->pModel->GetRefPointIndex(point), 0) << point;
    }
    for (int k = 0; k < CrabMersible::LEGS; k++) {
        EXPECT_GE(c->legs[k].footPoint, 0) << "foot " << k;
    }
    // The walk's foot events, the swipes' strikes and the launches.
    for (const char* e : {"Foot1_LPlant", "Foot2_LPlant", "Foot3_LPlant", "Foot1_RPlant", "Foot2_RPlant",
                          "Foot3_RPlant", "AttackL", "AttackR", "RangeAttackL", "rangeAttackR"}) {
        EXPECT_NE(c->animScript->GetEventByName(e, QEAnimScriptedEvent::CODE), nullptr) << e;
    }
    const int shell = c->pModel->GetSubObjectIndex("c_collide");
    ASSERT_GE(shell, 0);
    EXPECT_FALSE(c->pModel->IsSubObjectEnabled(SUBOBJECT_MESH, shell));
    // The model's left is +x: the left claw's point.
    EXPECT_GT(c->pModel->GetRefPointOrigin(c->pModel->GetRefPointIndex("r_v003_attack_l")).x, 0.0f);
    // Ridden, the hatch opens on its own clip.
    Sea();
    c->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    c->body.position = crabworld::V3(12000, kSeaBed, 0);
    Frames(c, 30);
    EXPECT_EQ(c->hatchState, CrabMersible::HATCH_UP);
}

} // namespace
