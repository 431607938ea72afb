// What models need of cloth and wobble bones: cloth objects built from the
// model's records with their collision primitives, the global primitive
// table, the cloth manager's list, and wobble bones taken and given back.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/collision/SoftBody.h"
#include "engine/render/Animation.h"
#include "engine/render/Material.h"
#include "engine/render/ModelFixture.h"
#include "tools/anm/AnmWriter.h"
#include "tools/common/Bytes.h"

namespace {

class ModelClothTest : public ModelFixture {};

int UsedGlobalSlots(const Model* m) {
    int n = 0;
    for (const QEClothGlobalPrim& p : QECloth::globalCollisionPrim) {
        n += p.bInUse && p.pModel == m;
    }
    return n;
}

bool Listed(const Model* m) {
    for (int i = 0; i < gClothManager.modelCount; i++) {
        if (gClothManager.models[i] == m) {
            return true;
        }
    }
    return false;
}

MdlModel Cape(int particles) {
    MdlModel model = BoxModel({"wood", "cloth"}, {{0}});
    const char* names[] = {"r_p_g_ball", "R_P_G_pipe", "c_ball", "c_plane"};
    const int types[] = {0, 3, 0, 4};
    for (int i = 0; i < 4; i++) {
        MdlRefPoint r;
        r.name = names[i];
        r.type = types[i];
        r.origin[1] = (float)i;
        model.refPoints.push_back(r);
    }
    MdlCustom cloth;
    cloth.type = 2;
    for (int c = 0; c < 2; c++) {
        MdlCloth cl;
        cl.name = c ? "cape_b" : "cape_a";
        cl.particleCount = particles;
        cl.rest = {{0, 1, 0}, {1, 1, 0}, {0, 2, 0}};
        cl.slotMaterials = {1, 7};
        cloth.cloths.push_back(cl);
    }
    MdlCustom run;
    run.type = 5;
    run.count = 4;
    run.word = 0;
    MdlCustom hulls;
    hulls.type = 10;
    hulls.hulls = {{{1, 0, 0, -1}, {-1, 0, 0, -1}}};
    model.custom = {cloth, run, hulls};
    return model;
}

TEST_F(ModelClothTest, ClothObjectsComeFromTheModelsRecords) {
    AddModel("Cape", Cape(3));
    Begin();
    Model* m = Model::Create("Cape");
    ASSERT_TRUE(m && m->pCloth);
    m->SetPosition(QEVector(5, 0, 0));
    EXPECT_EQ(m->GetNmbrOfSubObjects(SUBOBJECT_CLOTH), 2);
    EXPECT_STREQ(m->GetSubObjectName(SUBOBJECT_CLOTH, 1), "cape_b");
    EXPECT_EQ(m->GetSubObjectIndex(SUBOBJECT_CLOTH, "CAPE_B"), 1);
    EXPECT_TRUE(Listed(m));
    EXPECT_EQ(UsedGlobalSlots(m), 2); // the two "r_p_g_" points
    EXPECT_EQ(QECloth::capsuleInUse[0], 1);
    EXPECT_EQ(QECloth::sphereInUse[0], 1);

    QECloth* c = m->GetClothObject(0);
    EXPECT_EQ(c->sphereCount, 1);
    EXPECT_EQ(c->planeCount, 1);
    EXPECT_EQ(c->capsuleCount, 0);
    EXPECT_EQ(c->pSphereRefs[0], 2);
    EXPECT_EQ(c->pPlaneRefs[0], 3);
    EXPECT_EQ(c->hullCount, 1);
    EXPECT_STREQ(c->ppSlotMaterials[0]->name, "cloth");
    EXPECT_EQ(c->ppSlotMaterials[1], nullptr); // a slot beyond the materials
    m->InitialiseCloth();
    EXPECT_EQ(c->pParticles[1].position.x, 6.0f); // rest position under the model's matrix
    EXPECT_EQ(c->pParticles[1].previous.x, 6.0f);

    m->EnableSubObject(SUBOBJECT_CLOTH, 1, false, 1);
    EXPECT_EQ(m->GetClothObject(1)->flags, 1);
    EXPECT_FALSE(m->IsSubObjectEnabled(SUBOBJECT_CLOTH, 1));

    QECloth::UpdateGlobalCollisionPrims();
    EXPECT_EQ(QECloth::globalCapsules[0].x, 5.0f);
    EXPECT_EQ(QECloth::globalCapsules[0].y, 1.0f);

    m->Destroy();
    EXPECT_FALSE(Listed(m));
    EXPECT_EQ(UsedGlobalSlots(m), 0);
    EXPECT_EQ(QECloth::capsuleInUse[0], 0);
    EXPECT_EQ(m->pCloth, nullptr);
}

TEST_F(ModelClothTest, DisabledClothCreationStillRegistersGlobalPoints) {
    AddModel("Cape", Cape(3));
    Begin();
    QECloth::DisableClothCreate(true);
    Model* m = Model::Create("Cape");
    QECloth::DisableClothCreate(false);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->pCloth, nullptr);
    EXPECT_EQ(m->GetNmbrOfSubObjects(SUBOBJECT_CLOTH), 0);
    EXPECT_FALSE(Listed(m));
    EXPECT_EQ(UsedGlobalSlots(m), 2);
}

TEST_F(ModelClothTest, AClothWithMoreParticlesThanRestPositionsIsRefused) {
    AddModel("Cape", Cape(4));
    Begin();
    EXPECT_EQ(Model::Create("Cape"), nullptr);
    EXPECT_NE(strstr(Model::GetLoadError(), "particles"), nullptr) << Model::GetLoadError();
}

TEST_F(ModelClothTest, TheClothManagerHoldsAtMost128Models) {
    MdlModel model = Cape(3);
    model.custom.erase(model.custom.begin() + 1); // no global points: 80 slots would not last
    AddModel("Cape", model);
    Begin();
    std::vector<Model*> models;
    for (int i = 0; i <= QEClothManager::MAX_MODELS; i++) {
        models.push_back(Model::Create("Cape"));
    }
    EXPECT_EQ(gClothManager.modelCount, QEClothManager::MAX_MODELS);
    EXPECT_FALSE(Listed(models.back()));
    models[5]->Destroy();
    EXPECT_EQ(gClothManager.modelCount, QEClothManager::MAX_MODELS - 1);
    EXPECT_FALSE(Listed(models[5]));
    EXPECT_TRUE(Listed(models[0]) && Listed(models[127]));
}

TEST_F(ModelClothTest, WobbleBonesAreTakenPerRecordAndGivenBack) {
    std::vector<AnmNode> nodes(1);
    nodes[0].name = "root";
    nodes[0].keys.resize(1);
    std::vector<u8> anm, ang;
    std::string error;
    ASSERT_TRUE(Anm_Write(nodes, &anm, &ang, &error)) << error;
    AddFile("sway.anm", anm);
    AddFile("sway.ang", ang);
    MdlModel model = BoxModel({"wood"}, {{0}});
    model.nodeOrigins = {{0, 0, 0, 0}};
    MdlCustom bones;
    bones.type = 7;
    bones.count = 2;
    bones.raw.assign(2 * 128, 0);
    PutBE16(bones.raw, 0x70, 0);
    PutBEF32(bones.raw, 0x3C, 1.0f); // the byte-order mark of both records
    PutBEF32(bones.raw, 128 + 0x3C, 1.0f);
    model.custom = {bones};
    AddModel("Tree", model);
    Begin();
    Model* still = Model::Create("Tree");
    EXPECT_EQ(gDynamicBones.GetBoneCount(still), 0); // no animation: no bones
    Model* m = Model::Create("Tree", "sway");
    ASSERT_TRUE(m && m->GetAnimation());
    EXPECT_EQ(gDynamicBones.GetBoneCount(m), 2);
    EXPECT_NE(m->GetAnimation()->pCustomMatrices, nullptr);
    m->Destroy();
    EXPECT_EQ(gDynamicBones.GetBoneCount(m), 0);
}

} // namespace
