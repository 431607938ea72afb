// The omni-light pool: creation limits, the searches and their ordering,
// suspension and the colour contribution.
#include <gtest/gtest.h>

#include "engine/render/OmniLight.h"
#include "engine/render/View.h"
#include "platform/gx/GxTestUtil.h"

namespace {

// Gives each test a newly started pool and a current view, which the nearest-light searches need
// because they rank lights by distance to the camera.
class OmniLightTest : public ::testing::Test {
protected:
    void SetUp() override {
        gxtest::Reset();
        TestPlatform_StartOsHeap();
        OmniLight_InitModule();
        view.Init();
        view.Use(); // camera at the origin
    }
    void TearDown() override {
        OmniLight_DeinitModule();
        View::pCurrentView = nullptr;
    }
    // A created light stays disabled until Enable, so it joins the searches only once position,
    // colour and range are set.
    OmniLight* Light(QEVector3 p, f32 range) {
        OmniLight* l = OmniLight_Create();
        l->SetPosition(p);
        l->SetColor({1, 0.5f, 0.25f, 1});
        l->SetRange(range);
        l->Enable(true);
        return l;
    }
    View view;
};

TEST_F(OmniLightTest, PoolHoldsThirtyTwoAndTakesBackOnlyLightsInUse) {
    OmniLight* all[32];
    for (OmniLight*& l : all) {
        l = OmniLight_Create();
        ASSERT_NE(l, nullptr);
    }
    EXPECT_EQ(OmniLight_Create(), nullptr);
    all[3]->Enable(true);
    EXPECT_EQ(OmniLight::totalEnabled, 1);
    OmniLight_Destroy(all[3]);
    EXPECT_EQ(OmniLight::totalEnabled, 0);
    // Had this freed the record a second time, the pool would hold two free entries and the last
    // Create below would succeed.
    OmniLight_Destroy(all[3]); // twice: nothing more is given back
    OmniLight* again = OmniLight_Create();
    // All other records are still in use, so the one just freed is the only one Create can return,
    // and it must come back disabled.
    EXPECT_EQ(again, all[3]);
    EXPECT_EQ(again->bEnabled, 0);
    EXPECT_EQ(OmniLight_Create(), nullptr);
}

TEST_F(OmniLightTest, ReachIsStrictlyBelowRadiusPlusRange) {
    Light(QEVector(10, 0, 0), 4);
    EXPECT_FALSE(OmniLight_IsLit(QEVector(0, 0, 0), 6)); // distance 10 = 6 + 4
    // 6.01 + 4 = 10.01, just over the distance of 10.
    EXPECT_TRUE(OmniLight_IsLit(QEVector(0, 0, 0), 6.01f));
    EXPECT_EQ(OmniLight_FindNearest(QEVector(0, 0, 0), 6), nullptr);
}

TEST_F(OmniLightTest, NearestToTheCameraWithPoolOrderOnTies) {
    OmniLight* a = Light(QEVector(0, 0, 20), 100);
    OmniLight* b = Light(QEVector(20, 0, 0), 100); // same camera distance
    OmniLight* c = Light(QEVector(0, 0, 30), 100);
    // The pool hands out its records from the top, so the newest light in
    // use comes first in pool order.
    OmniLight* nearest = OmniLight_FindNearest(QEVector(0, 0, 25), 1);
    // The point only decides which lights reach it; the ranking is by camera distance. b is about
    // 32 from the point, against 5 for a and c, yet it wins: a and b are both 20 from the camera,
    // and b is newer.
    EXPECT_EQ(nearest, b);
    OmniLight* out[4];
    ASSERT_EQ(OmniLight_FindNearestGroup(QEVector(0, 0, 25), 1, out, 4), 3);
    EXPECT_EQ(out[0], b);
    EXPECT_EQ(out[1], a);
    EXPECT_EQ(out[2], c);
    // Disabled lights do not count.
    c->Enable(false);
    EXPECT_EQ(OmniLight_FindNearestGroup(QEVector(0, 0, 25), 1, out, 4), 2);
}

// The lights are created out of order, so the result must be sorted: 10, 20, 30, 40. The light at
// 50 reaches the point too but is dropped for lack of room.
TEST_F(OmniLightTest, GroupKeepsTheFourNearestOfFive) {
    f32 z[5] = {50, 10, 40, 20, 30};
    OmniLight* l[5];
    for (int i = 0; i < 5; i++) {
        l[i] = Light(QEVector(0, 0, z[i]), 1000);
    }
    OmniLight* out[4];
    ASSERT_EQ(OmniLight_FindNearestGroup(QEVector(0, 0, 0), 1, out, 4), 4);
    EXPECT_EQ(out[0], l[1]);
    EXPECT_EQ(out[1], l[3]);
    EXPECT_EQ(out[2], l[4]);
    EXPECT_EQ(out[3], l[2]);
    // With room for one, the nearest light must still win, though it is neither the first nor the
    // last in the pool.
    EXPECT_EQ(OmniLight_FindNearestGroup(QEVector(0, 0, 0), 1, out, 1), 1);
    EXPECT_EQ(out[0], l[1]);
}

TEST_F(OmniLightTest, SuspendingHidesEveryLightUntilRestored) {
    Light(QEVector(0, 0, 5), 10);
    // The return value is the earlier state: false here, then true when the lights are restored.
    EXPECT_FALSE(OmniLight_SuspendAll(true));
    OmniLight* out[4];
    EXPECT_FALSE(OmniLight_IsLit(QEVector(0, 0, 5), 1));
    EXPECT_EQ(OmniLight_FindNearest(QEVector(0, 0, 5), 1), nullptr);
    EXPECT_EQ(OmniLight_FindNearestGroup(QEVector(0, 0, 5), 1, out, 4), 0);
    EXPECT_TRUE(OmniLight_SuspendAll(false));
    EXPECT_TRUE(OmniLight_IsLit(QEVector(0, 0, 5), 1));
}

TEST_F(OmniLightTest, CalculateColorFallsOffAndLightsBothFaces) {
    OmniLight* l = Light(QEVector(0, 0, 0), 10);
    QEVector3 up = QEVector(0, 1, 0);
    QEVector4 c = l->CalculateColor(QEVector(0, 0, 0), up);
    // At the light's own position there is no direction to the light, and the result must be plain
    // zero, not NaN.
    EXPECT_EQ(c.x, 0.0f);
    EXPECT_EQ(c.w, 1.0f);
    c = l->CalculateColor(QEVector(0, 10, 0), up);
    // At the full range the falloff reaches zero: 1 - 100 / 100.
    EXPECT_EQ(c.x, 0.0f);
    QEVector4 facing = l->CalculateColor(QEVector(0, 5, 0), QEVector(0, -1, 0));
    QEVector4 away = l->CalculateColor(QEVector(0, 5, 0), up);
    EXPECT_FLOAT_EQ(facing.x, 0.75f); // 1 - 25 / 100
    // Green is 0.5 in the light's colour, so 0.5 * 0.75.
    EXPECT_FLOAT_EQ(facing.y, 0.375f);
    // The sign of the angle is ignored: a normal pointing away from the light gets the same colour
    // as one facing it.
    EXPECT_FLOAT_EQ(away.x, facing.x);
    c = l->CalculateColor(QEVector(5, 0, 0), up); // grazing
    // The normal is at right angles to the light's direction, so nothing is added although the
    // falloff there is still 0.75.
    EXPECT_NEAR(c.x, 0.0f, 1e-6);
}

} // namespace
