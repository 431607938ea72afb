// The stand-in lock-on marker: hidden until started, a camera-facing
// square at the point it follows plus the offset (seen through the
// graphics decoder's tap), gone again when stopped.
#include "game/standins/StandInLockOnTarget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/QEVertexModes.h"
#include "engine/render/Material.h"
#include "engine/render/View.h"
#include "platform/gx/GxTestUtil.h"

namespace {

using Seen = gxtest::SeenVertex;

class StandInMarker : public testing::Test {
protected:
    void SetUp() override {
        gxtest::Reset();
        QE_InvalidateVDMode();
        Material::pCurrent = nullptr;
        view.Init();
        view.Use();
        gxtest::SeenVertices().clear();
        plat::GX_SetVertexTap(gxtest::RecordVertices);
        descriptor.Init();
        marker = (StandInLockOnTarget*)StandInLockOnTarget_Create(&descriptor);
        marker->pDescriptor = &descriptor;
        marker->Init();
        marker->LoadDone();
    }
    void TearDown() override {
        marker->Deinit();
        delete marker;
        descriptor.Deinit();
        plat::GX_SetVertexTap(nullptr);
        View::pCurrentView = nullptr;
    }
    std::vector<Seen> Draw() {
        gxtest::SeenVertices().clear();
        marker->Draw();
        GXDrawDone();
        return gxtest::SeenVertices();
    }

    View view;
    QEPropDescriptor descriptor{};
    StandInLockOnTarget* marker = nullptr;
};

TEST_F(StandInMarker, StartShowsASquareWhereItIsToldAndStopHidesIt) {
    EXPECT_FALSE(marker->IsShown());
    EXPECT_TRUE(Draw().empty()) << "hidden until started";
    EXPECT_TRUE(marker->flags & QEPROP_DRAW_VERY_LAST) << "over what it marks";

    QEVector3 at = QEVector(120.0f, 80.0f, -300.0f);
    const QEVector3 none = QEVector(0.0f, 0.0f, 0.0f);
    marker->Start(&at, none, StandInLockOnTarget::kSize, true, true, true, false, 1.0f);
    EXPECT_TRUE(marker->IsShown());
    EXPECT_EQ(marker->GetPos().x, at.x);
    EXPECT_EQ(marker->GetPos().z, at.z);
    std::vector<Seen> v = Draw();
    ASSERT_EQ(v.size(), 4u);
    // The view looks down -Z from the origin: the square lies in x and y
    // about the position, half the size to each side.
    const float h = 0.5f * StandInLockOnTarget::kSize;
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const Seen& s : v) {
        EXPECT_EQ(s.prim, GX_TRIANGLESTRIP);
        EXPECT_NEAR(s.v.pos[2], at.z, 1e-3f);
        minX = std::min(minX, s.v.pos[0]);
        maxX = std::max(maxX, s.v.pos[0]);
        minY = std::min(minY, s.v.pos[1]);
        maxY = std::max(maxY, s.v.pos[1]);
    }
    EXPECT_NEAR(minX, at.x - h, 1e-3f);
    EXPECT_NEAR(maxX, at.x + h, 1e-3f);
    EXPECT_NEAR(minY, at.y - h, 1e-3f);
    EXPECT_NEAR(maxY, at.y + h, 1e-3f);

    // The point it follows moves: so does the square.
    at = QEVector(-40.0f, 0.0f, 10.0f);
    v = Draw();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_NEAR(0.5f * (v[0].v.pos[0] + v[3].v.pos[0]), -40.0f, 1e-3f);

    // Started again on another point, raised by an offset, at twice the
    // size: there, that large.
    QEVector3 other = QEVector(10.0f, 20.0f, -200.0f);
    marker->Start(&other, QEVector(0.0f, 30.0f, 0.0f), StandInLockOnTarget::kSize, true, true, true, true, 2.0f);
    v = Draw();
    ASSERT_EQ(v.size(), 4u);
    minY = 1e9f;
    maxY = -1e9f;
    for (const Seen& s : v) {
        minY = std::min(minY, s.v.pos[1]);
        maxY = std::max(maxY, s.v.pos[1]);
    }
    EXPECT_NEAR(0.5f * (minY + maxY), 50.0f, 1e-3f);
    EXPECT_NEAR(maxY - minY, 2.0f * StandInLockOnTarget::kSize, 1e-3f);

    for (bool bAtOnce : {false, true}) {
        marker->Start(&at, none, StandInLockOnTarget::kSize, true, true, true, false, 1.0f);
        marker->Stop(bAtOnce);
        EXPECT_FALSE(marker->IsShown()) << "shrinking out takes no time here";
        EXPECT_TRUE(Draw().empty());
    }
    marker->Stop(true);
    EXPECT_TRUE(Draw().empty()) << "a second stop changes nothing";
}

} // namespace
