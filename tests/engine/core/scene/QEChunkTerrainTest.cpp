// Terrain models of a distance chunk, loaded from the level ini's overlay
// lines: their groups and trees, finding, enabling and user data, distances
// and bounds, drawing through the tree walk, and freeing on unload.
#include <gtest/gtest.h>

#include <float.h>

#include <string>
#include <vector>

#include "engine/core/ChunkFixture.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/ModelModules.h"
#include "engine/render/material/Texture.h"
#include "engine/render/View.h"
#include "platform/gx/GxTestUtil.h"
#include "platform/platform.h"
#include "tools/mdl/MdlWriter.h"

namespace {

// A model of unit boxes, one sub-object each, centred on the x positions.
std::vector<RkvInputFile> BoxModel(const std::string& name, const std::vector<float>& xs, float z = 0.0f) {
    MdlModel model;
    model.materials = {"stone"};
    const uint8_t grey[4] = {128, 128, 128, 255};
    const float size[3] = {1, 1, 1};
    for (size_t i = 0; i < xs.size(); i++) {
        MdlSubObject sub;
        sub.name = "box" + std::to_string(i);
        MdlPart part;
        const float at[3] = {xs[i], 0, z};
        Mdl_AddBox(&part, size, at, grey);
        sub.parts.push_back(part);
        model.subObjects.push_back(sub);
    }
    std::vector<uint8_t> mdl, mdg;
    std::string error;
    EXPECT_TRUE(Mdl_Write(model, &mdl, &mdg, &error)) << error;
    return {MakeFile(name + ".mdl", mdl), MakeFile(name + ".mdg", mdg)};
}

struct Drawn {
    Model* pModel;
    std::vector<u16> list; // empty for a null list
    void* pUserData;
};
std::vector<Drawn> gDrawn;

void RecordDraw(Model* model, u16* list, void* data) {
    Drawn d = {model, {}, data};
    if (list) {
        d.list.assign(list, list + list[0] + 2);
    }
    gDrawn.push_back(d);
}

class QEChunkTerrainTest : public ChunkFixture {
protected:
    void SetUp() override {
        ChunkFixture::SetUp();
        gDrawn.clear();
    }
    void TearDown() override {
        View::pCurrentView = nullptr;
        if (bGQEUp) {
            gQE.Deinit();
            bGQEUp = false;
        }
        if (bModels) {
            ModelModules_Stop();
        }
        ChunkFixture::TearDown();
    }
    // The beach chunk with its overlays, loaded into slot 0. With bSliced
    // every read of the clock moves it on and the load slice is empty, so
    // each time-sliced step does one unit of work per frame.
    QEDistanceLevelChunk* LoadBeach(float terrainDrawDist = 200000.0f, bool bSliced = false) {
        std::vector<RkvInputFile> files = BoxModel("land", {11, 2, 10, 0, 1});
        for (const RkvInputFile& f : BoxModel("rock", {5}, 40)) {
            files.push_back(f);
        }
        files.push_back(MakeText("cracked.mdl", "not a model"));
        const char* level = "[beach]\noverlay = land 0\noverlay_rocks = rock.mdl 2\noverlay_x = land 9\n"
                            "overlay_gone = gone 1\noverlay_c = cracked 1\n[cove]\nother = 1\n";
        StartChunks({{"beach", "[prop_lamp]\n"}, {"cove", "[prop_lamp]\n"}}, 3, "", files, level);
        gxtest::Reset();
        ModelModules_Start();
        bModels = true;
        QEDistanceLevelChunk* slot = (QEDistanceLevelChunk*)Slot(0);
        slot->terrainDrawDist = terrainDrawDist;
        Queue("beach", slot);
        if (bSliced) {
            gQE.loadTimeSlice = 0.0f;
            PlatformTest_SetTickStepPerRead(1);
        }
        for (int i = 0; i < 200 && slot->state != QECHUNK_READY; i++) {
            Frame();
            optimiseFrames += slot->state == QECHUNK_OPTIMISE;
        }
        PlatformTest_SetTickStepPerRead(0);
        EXPECT_EQ(slot->state, QECHUNK_READY);
        return slot;
    }
    // Looks from (x, 0, -20) along +z.
    void LookFrom(float x) {
        view.Init();
        view.SetCameraLookAt(QEVector3{x, 0, -20, 0}, QEVector3{x, 0, 0, 0});
        View::pCurrentView = &view;
    }
    static std::string Shape(const SMNode* n) {
        if (!n->pChildA) {
            return std::to_string((int)n->bv.GetCentre().x);
        }
        return "(" + Shape(n->pChildA) + " " + Shape(n->pChildB) + ")";
    }

    View view;
    bool bModels = false;
    int optimiseFrames = 0;
};

TEST_F(QEChunkTerrainTest, OverlayLinesGiveTerrainModelsInTheirGroupsWithTrees) {
    QEDistanceLevelChunk* slot = LoadBeach();
    TerrainModel* land = slot->GetTerrainGroupHead(0)->pNext;
    ASSERT_NE(land, slot->GetTerrainGroupHead(0));
    EXPECT_EQ(land->pNext, slot->GetTerrainGroupHead(0)) << "one model in group 0";
    EXPECT_STREQ(land->pModel->GetName(), "land");
    EXPECT_EQ(land->pModel->renderTypeOverride, 3);
    EXPECT_EQ(land->groupMask, 1u);
    EXPECT_EQ(land->drawDist, 200000.0f);
    ASSERT_TRUE(land->IsDone());
    EXPECT_EQ(land->leafCount, 5);
    EXPECT_EQ(Shape(land->pRoot), "(((0 1) 2) (10 11))");
    EXPECT_EQ(land->pRoot->maxDrawDist, 200000.0f);
    // A leaf names its sub-object (index + 1).
    for (int i = 0; i < land->nodeCount; i++) {
        if (!land->pNodes[i].pChildA) {
            const int sub = (int)land->pNodes[i].leaf - 1;
            EXPECT_FLOAT_EQ(land->pNodes[i].bv.GetCentre().x, land->pModel->GetBoundingVolume(sub)->GetCentre().x);
        }
    }

    TerrainModel* rock = slot->GetTerrainGroupHead(2)->pNext;
    ASSERT_NE(rock, slot->GetTerrainGroupHead(2));
    EXPECT_STREQ(rock->pModel->GetName(), "rock") << "the name without its extension";
    EXPECT_TRUE(rock->IsDone());
    EXPECT_EQ(rock->pRoot, nullptr) << "one sub-object: no tree";
    for (int g : {1, 3, 4, 5, 6, 7}) {
        EXPECT_EQ(slot->GetTerrainGroupHead(g)->pNext, slot->GetTerrainGroupHead(g))
            << "group " << g << ": a missing or damaged model or a group outside 0..7 adds nothing";
    }
    EXPECT_STRNE(Model::GetLoadError(), "") << "the damaged model is refused with a reason";
    EXPECT_NE(slot->status & QECHUNK_TERRAIN_LOADED, 0u);
    EXPECT_EQ(optimiseFrames, 8) << "one optimisation step a frame";
}

TEST_F(QEChunkTerrainTest, TreesBuiltAcrossFramesComeOutTheSame) {
    QEDistanceLevelChunk* slot = LoadBeach(200000.0f, true);
    // Without slicing the two terrain models and the empty static tree take
    // 8 frames; the reduction and each row of land now stop and resume.
    EXPECT_GT(optimiseFrames, 8);
    TerrainModel* land = slot->FindTerrain("land");
    ASSERT_TRUE(land->IsDone());
    EXPECT_EQ(Shape(land->pRoot), "(((0 1) 2) (10 11))");
}

TEST_F(QEChunkTerrainTest, TerrainIsFoundEnabledAndMeasuredByName) {
    QEDistanceLevelChunk* slot = LoadBeach();
    TerrainModel* land = slot->FindTerrain("LAND");
    ASSERT_NE(land, nullptr);
    EXPECT_EQ(slot->FindTerrain("nothing"), nullptr);
    int data = 0;
    slot->SetTerrainUserData("Rock", &data);
    EXPECT_EQ(slot->FindTerrain("rock")->pUserData, &data);
    gQE.EnableTerrainModel("land", false);
    EXPECT_EQ(land->groupMask, 1u | QEPROP_DISABLED);
    gQE.EnableTerrainModel("land", true);
    EXPECT_EQ(land->groupMask, 1u);
    EXPECT_EQ(slot->FindTerrainModel("land"), nullptr) << "this chunk class answers null";

    // Squared distance to the nearest whole-model box centre: land's is at
    // (5.5, 0, 0), rock's at (5, 0, 40).
    EXPECT_FLOAT_EQ(slot->GetDistanceFromPoint(QEVector3{5.5f, 3, 0, 0}), 9.0f);
    EXPECT_FLOAT_EQ(slot->GetDistanceFromPoint(QEVector3{5, 0, 38, 0}), 4.0f);
    EXPECT_EQ(Slot(1)->GetDistanceFromPoint(QEVector3{0, 0, 0, 0}), FLT_MAX) << "no terrain";
    EXPECT_EQ(gQE.GetChunkAt(QEVector3{1e6f, 0, 1e6f, 0}), slot) << "far from all terrain: the nearest centre";

    // The terrain's box moves with its models' translations.
    land->pModel->SetPosition(QEVector3{100, 0, 0, 0});
    BoundingVolume box = slot->GetTerrainBoundingVolume();
    EXPECT_FLOAT_EQ(box.min.x, 4.5f);
    EXPECT_FLOAT_EQ(box.size.x, 111.5f) << "the maximum corner";
    EXPECT_FLOAT_EQ(box.min.z, -0.5f);
    EXPECT_FLOAT_EQ(box.size.z, 40.5f);
    BoundingVolume none = ((QEDistanceLevelChunk*)Slot(1))->GetTerrainBoundingVolume();
    EXPECT_EQ(none.min.x, 1e14f);
    EXPECT_EQ(none.size.y, -1e14f);
}

TEST_F(QEChunkTerrainTest, TerrainDrawsTheSubObjectsItsTreeFinds) {
    // From (0, 0, -20) the boxes at 0, 1 and 2 lie within 21; 10 and 11 not.
    QEDistanceLevelChunk* slot = LoadBeach(21.0f);
    slot->SetTerrainDrawCallback(RecordDraw);
    int data = 0;
    slot->SetTerrainUserData("land", &data);
    LookFrom(0.0f);
    gQE.DrawTerrain(0);
    ASSERT_EQ(gDrawn.size(), 1u);
    EXPECT_STREQ(gDrawn[0].pModel->GetName(), "land");
    EXPECT_EQ(gDrawn[0].pUserData, &data);
    // Count, the sub-objects (bit 15: wholly inside), then the end mark.
    const int land0 = slot->FindTerrain("land")->pModel->GetSubObjectIndex("box3");
    const int land1 = slot->FindTerrain("land")->pModel->GetSubObjectIndex("box4");
    const int land2 = slot->FindTerrain("land")->pModel->GetSubObjectIndex("box1");
    EXPECT_EQ(gDrawn[0].list, (std::vector<u16>{3, (u16)(0x8000 | land0), (u16)(0x8000 | land1),
                                                (u16)(0x8000 | land2), 0xFFFF}));

    // Looking the other way: nothing in view, an empty list.
    gDrawn.clear();
    view.SetCameraLookAt(QEVector3{0, 0, -20, 0}, QEVector3{0, 0, -40, 0});
    gQE.DrawTerrain(0);
    ASSERT_EQ(gDrawn.size(), 1u);
    EXPECT_EQ(gDrawn[0].list, (std::vector<u16>{0, 0xFFFF}));

    // Without a tree the model is drawn whole; disabled or hidden terrain,
    // or a chunk that is not drawn, draws nothing.
    gDrawn.clear();
    gQE.DrawTerrain(2);
    ASSERT_EQ(gDrawn.size(), 1u);
    EXPECT_TRUE(gDrawn[0].list.empty());
    gDrawn.clear();
    gQE.EnableTerrainModel("rock", false);
    gQE.DrawTerrain(2);
    slot->enabledZones = 2;
    gQE.DrawTerrain(0);
    slot->enabledZones = 0xffffff;
    slot->ApplyFlags(0);
    gQE.DrawTerrain(0);
    EXPECT_TRUE(gDrawn.empty());

    // The model's own drawing takes the list when no callback is set.
    slot->ApplyFlags(QECHUNK_APPLY_ALL);
    slot->SetTerrainDrawCallback(nullptr);
    LookFrom(0.0f);
    view.Use();
    gQE.DrawTerrain(0);
    EXPECT_TRUE(gDrawn.empty());
}

TEST_F(QEChunkTerrainTest, TerrainWithMoreVisibleSubObjectsThanTheListHoldsIsDrawnWhole) {
    slotHeapSize = 3 << 20;
    QEDistanceLevelChunk* slot = LoadBeach();
    slot->SetTerrainDrawCallback(RecordDraw);
    // 1023 sub-objects fill the tree; all are in view.
    std::vector<float> xs(1023);
    for (size_t i = 0; i < xs.size(); i++) {
        xs[i] = (float)(i % 40) - 20.0f;
    }
    std::vector<RkvInputFile> files = BoxModel("wide", xs, 30);
    WriteArchive("Extra.rkv", files);
    ASSERT_TRUE(FileSys_RegisterArchive("Extra.rkv", false));
    gQE.SetWorkingChunk(slot);
    slot->AddTerrainModel("wide", 4);
    gQE.SetWorkingChunk(nullptr);
    TerrainModel* wide = slot->FindTerrain("wide");
    ASSERT_NE(wide, nullptr);
    wide->InitTerrain(wide);
    while (!wide->Update()) {
    }
    LookFrom(0.0f);
    view.SetCameraLookAt(QEVector3{0, 0, -40, 0}, QEVector3{0, 0, 30, 0});
    gQE.DrawTerrain(4);
    ASSERT_EQ(gDrawn.size(), 1u);
    EXPECT_TRUE(gDrawn[0].list.empty()) << "1022 entries at most";
}

TEST_F(QEChunkTerrainTest, UnloadingFreesTheTerrainAndItsModels) {
    QEDistanceLevelChunk* slot = LoadBeach();
    Model* land = slot->FindTerrain("land")->pModel;
    Queue("cove", slot);
    ASSERT_TRUE(RunUntil(0, QECHUNK_UNLOADED));
    for (int g = 0; g < QECHUNK_TERRAIN_GROUPS; g++) {
        EXPECT_EQ(slot->GetTerrainGroupHead(g)->pNext, slot->GetTerrainGroupHead(g));
    }
    bool bListed = false;
    for (Model* m = Model_pInstances; m; m = m->pNext) {
        bListed = bListed || m == land;
    }
    EXPECT_FALSE(bListed) << "the terrain's models are destroyed and purged before the heap is released";
    ASSERT_TRUE(RunUntil(0, QECHUNK_READY));
    EXPECT_EQ(slot->FindTerrain("land"), nullptr) << "cove has no overlays";
}

} // namespace
