// The water of a level chunk: its fftwater line makes the water system, the
// chunk lists its visible water sub-objects for the managed pass, and the
// unload frees the system and takes its types out of the cross-chunk lists.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/ChunkFixture.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/ModelModules.h"
#include "engine/render/water/QEFFTWater.h"
#include "engine/render/water/QEOcean.h"
#include "engine/render/View.h"
#include "platform/gx/GxTestUtil.h"
#include "tools/mdl/MdlWriter.h"

namespace {

// Water sub-objects "pool_a" at x 0 and "pool_b" at x 40, flat quads.
std::vector<RkvInputFile> PoolModel(const std::string& name) {
    MdlModel model;
    model.materials = {"water"};
    for (float x : {0.0f, 40.0f}) {
        MdlSubObject sub;
        sub.name = x == 0.0f ? "pool_a" : "pool_b";
        MdlPart part;
        std::vector<MdlVertex> strip(4);
        const float corners[4][2] = {{-2, -2}, {2, -2}, {-2, 2}, {2, 2}};
        for (int i = 0; i < 4; i++) {
            strip[i].pos[0] = x + corners[i][0], strip[i].pos[2] = corners[i][1];
        }
        part.strips.push_back(strip);
        sub.parts.push_back(part);
        model.subObjects.push_back(sub);
    }
    std::vector<uint8_t> mdl, mdg;
    std::string error;
    EXPECT_TRUE(Mdl_Write(model, &mdl, &mdg, &error)) << error;
    return {MakeFile(name + ".mdl", mdl), MakeFile(name + ".mdg", mdg)};
}

class QEChunkWaterTest : public ChunkFixture {
protected:
    void TearDown() override {
        View::pCurrentView = nullptr;
        gQE.Deinit();
        memset(QEFFTWater::pWaterTypes, 0, sizeof(QEFFTWater::pWaterTypes));
        QEOcean::DeinitModule();
        ModelModules_Stop();
        gUpdateTimeDelta = 0.0f;
        ChunkFixture::TearDown();
    }

    QELevelChunk* LoadBeach() {
        std::vector<RkvInputFile> files = PoolModel("pool");
        for (const RkvInputFile& f : PoolModel("pool2")) {
            files.push_back(f);
        }
        files.push_back(MakeFile("water.ini.bni", CompileIniText("[pool]\nspecularPower 2\n")));
        const char* level = "[beach]\nfftwater = pool\nfftwater = pool2\nfftwater = missing\n[cove]\nother = 1\n";
        StartChunks({{"beach", "[prop_lamp]\n"}, {"cove", "[prop_lamp]\n"}}, 2, "", files, level);
        gxtest::Reset();
        ModelModules_Start();
        QEFFTWater::InitModule();
        QEOcean::InitModule();
        QELevelChunk* slot = Slot(0);
        Queue("beach", slot);
        EXPECT_TRUE(RunUntil(0, QECHUNK_READY));
        return slot;
    }

    View view;
};

TEST_F(QEChunkWaterTest, TheFirstFftwaterLineMakesTheWaterAndTheUnloadFreesIt) {
    QELevelChunk* slot = LoadBeach();
    ASSERT_TRUE(slot->pWater);
    ASSERT_EQ(slot->pWater->numTypes, 1);
    QEFFTWaterType* pool = &slot->pWater->pTypes[0];
    EXPECT_EQ(QEFFTWater::pWaterTypes[0], pool);
    EXPECT_FALSE(pool->pNext) << "the second fftwater line made no second system";
    EXPECT_STREQ(slot->pWater->pModel->GetName(), "pool");

    // Looking at pool_a only: the chunk lists it, the managed pass draws
    // and advances the type, and the lists are empty again afterwards.
    view.Init();
    view.SetCameraLookAt(QEVector(0, 10, -10), QEVector(0, 0, 0));
    view.SetProjection(0.6f, 1.0f, 200.0f);
    view.Use();
    slot->DrawWater(0);
    ASSERT_EQ(slot->pWaterVisList[0], 1);
    EXPECT_EQ(slot->pWaterVisList[1] & 0x7FFF, 0);
    EXPECT_EQ(pool->pVisibleList[0], 1);
    gUpdateTimeDelta = 0.2f;
    gQE.DrawWater();
    EXPECT_FLOAT_EQ(pool->normalMap.time, 0.2f);
    EXPECT_EQ(pool->pVisibleList[0], 0);

    // Another chunk takes the slot: the water goes, and with it its type.
    Queue("cove", slot);
    ASSERT_TRUE(RunUntil(0, QECHUNK_RELEASE));
    ASSERT_TRUE(RunUntil(0, QECHUNK_READY));
    EXPECT_FALSE(slot->pWater);
    EXPECT_FALSE(slot->pWaterVisList);
    EXPECT_FALSE(QEFFTWater::pWaterTypes[0]);
}

} // namespace
