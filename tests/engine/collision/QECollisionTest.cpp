// The shared collision records: modes read from ini lines, the result's
// initial values and accessors, the best-contact record and the ground
// hint's copy.
#include "engine/collision/QECollision.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "engine/core/IniFixture.h"
#include "engine/core/QEProp.h"

namespace {

TEST(QECollision, ModesComeFromTheWordsOfTheirField) {
    CompiledIni ini("mode = static dynamic\nmode = Ground\nmode = all\nmode = foo\nmode\nother = all\n");
    const u32 want[] = {3, 4, 7, 0, 0};
    QEIniLine* line = ini.ini.GetFirstLine();
    for (u32 w : want) {
        ASSERT_NE(line, nullptr);
        QECollisionMode mode = (QECollisionMode)5;
        EXPECT_TRUE(QECollision_LoadCollisionMode(line, "MODE", &mode));
        EXPECT_EQ((u32)mode, w);
        line = ini.ini.GetNextLine(line);
    }
    QECollisionMode mode = (QECollisionMode)5;
    EXPECT_FALSE(QECollision_LoadCollisionMode(line, "mode", &mode)) << "another field";
    EXPECT_EQ((u32)mode, 5u);
}

TEST(QECollision, ResultsStartEmptyAndHandOutOnlyHits) {
    QECollisionResult r;
    memset((void*)&r, 0x5A, sizeof(r));
    r.Init();
    EXPECT_EQ(r.dist, FLT_MAX);
    EXPECT_EQ(r.color.x, 0.0f);
    EXPECT_EQ(r.color.w, 1.0f);
    EXPECT_EQ(r.subObject, -1);
    EXPECT_EQ(r.hit, 0);
    EXPECT_EQ(r.triIndex, 0u);
    EXPECT_EQ(r.itemCell, 0);
    EXPECT_EQ(r.manager, nullptr);
    EXPECT_EQ(r.model, nullptr);
    EXPECT_EQ(r.info, nullptr);
    EXPECT_EQ(r.GetInfo(), nullptr);
    EXPECT_EQ(r.GetModel(), nullptr);

    // No chunk slots exist: an info anywhere is handed out, its prop only
    // for a hit.
    QEProp prop;
    prop.pModel = (Model*)&prop;
    QECollisionInfo info;
    info.prop = &prop;
    r.info = &info;
    EXPECT_EQ(r.GetInfo(), &info);
    EXPECT_EQ(r.GetProp(), nullptr) << "hit is 0";
    EXPECT_EQ(r.GetModel(), nullptr);
    r.hit = 1;
    EXPECT_EQ(r.GetProp(), &prop);
    EXPECT_EQ(r.GetModel(), (Model*)&prop) << "the prop's model";
    Model* own = (Model*)&info;
    r.model = own;
    EXPECT_EQ(r.GetModel(), own);
    info.prop = nullptr;
    r.model = nullptr;
    EXPECT_EQ(r.GetProp(), nullptr);
    EXPECT_EQ(r.GetModel(), nullptr);

    QEBestResult best;
    EXPECT_EQ(best.dist, 1.0f);
    EXPECT_EQ(best.planeDist, 0.0f);
    EXPECT_EQ(best.collisionFlags, 0u);
    EXPECT_EQ(best.info, nullptr);
}

TEST(QECollision, AGroundHintCopiesEveryField) {
    QECollisionGroundHint fresh;
    EXPECT_EQ(fresh.normal.y, 1.0f);
    EXPECT_EQ(fresh.pVertexIndex, nullptr);
    unsigned short indices[3] = {1, 2, 3};
    QECollisionGroundHint a;
    a.normal = QEVector(0, 0, 1);
    a.color = QEVector(0.1f, 0.2f, 0.3f, 0.4f);
    a.triIndex = 17;
    a.collisionFlags = 0x80;
    a.pVertexIndex = indices;
    a.pGridData = (ColGridData*)&a;
    QECollisionGroundHint b;
    b.Set(&a);
    EXPECT_EQ(b.normal.z, 1.0f);
    EXPECT_EQ(b.color.w, 0.4f);
    EXPECT_EQ(b.triIndex, 17u);
    EXPECT_EQ(b.collisionFlags, 0x80u);
    EXPECT_EQ(b.pVertexIndex, indices);
    EXPECT_EQ(b.pGridData, (ColGridData*)&a);
}

} // namespace
