// The pick-up display: a flight from where the game camera sees the
// pick-up, a restart from a new place with new sparks, the fade over the
// last unit and the sparks' over the last five, the end within 0.05, the
// kinds flying apart, and LoadResources' shift of a target given before it.
#include "game/hud/PickupHud.h"

#include <cmath>

#include "HudModelFixture.h"

namespace {

class Pickups : public HudModelTest {
protected:
    UIModel* Model(int kind) { return pPickup->models[kind]; }
    float Distance(int kind) { return fabsf(Model(kind)->attributes.position.x - pPickup->target.x); }
};

} // namespace

TEST_F(Pickups, APickupFliesFromWhereTheCameraSeesItWithFiveSparks) {
    ASSERT_TRUE(pPickup);
    EXPECT_FALSE(Model(0)->bVisible);
    EXPECT_FALSE(Model(1)->bVisible);
    EXPECT_FLOAT_EQ(pPickup->target.x, 88.0f);
    EXPECT_FLOAT_EQ(pPickup->target.y, 64.0f);
    PickupHud_Collected({0, 0, 0, 1}, {0.1f, 0.2f, 0.3f, 0}, 0);
    UIModel* m = Model(0);
    ASSERT_TRUE(m->bVisible);
    EXPECT_FALSE(Model(1)->bVisible) << "the kinds fly apart";
    EXPECT_NEAR(m->attributes.position.x, 320.0f, 1e-3f);
    EXPECT_NEAR(m->attributes.position.y, 256.0f, 1e-3f);
    EXPECT_EQ(m->attributes.position.z, -0.5f);
    EXPECT_EQ(m->attributes.rotation.y, 0.2f);
    EXPECT_EQ(m->attributes.scale, 1.0f);
    for (const PickupHud::Spark& s : pPickup->spark[0]) {
        EXPECT_GE(s.radius, 5.0f);
        EXPECT_LT(s.radius, 15.0f);
        EXPECT_GE(s.angle, 0.0f);
        EXPECT_LT(s.angle, 6.2831853f);
    }
    PickupHud_Collected({0, 0, 0, 1}, {}, 2); // no such kind: nothing
    Frames(3);
    const float x3 = m->attributes.position.x;
    EXPECT_LT(x3, 320.0f);
    EXPECT_LT(m->attributes.scale, 1.0f);
    // The sparks orbit the model.
    const PickupHud::Spark& s = pPickup->spark[0][0];
    EXPECT_NEAR(pPickup->sparkPos[0][0].x, x3 - 11.0f + s.radius * sinf(s.angle - 0.9f), 1e-3f);
    EXPECT_NEAR(pPickup->sparkEnd[0][0].x - pPickup->sparkPos[0][0].x, 22.0f, 1e-4f);

    // Again while flying: from the new place, with new sparks.
    const float oldRadius = s.radius;
    PickupHud_Collected({100, 0, 0, 1}, {}, 0);
    EXPECT_GT(m->attributes.position.x, 320.0f);
    EXPECT_EQ(m->attributes.scale, 1.0f);
    EXPECT_NE(pPickup->spark[0][0].radius, oldRadius);
}

TEST_F(Pickups, TheModelFadesOverItsLastUnitItsSparksOverTheLastFiveAndItEndsWithinAFiftieth) {
    gUpdateTimeDelta = 0.01f;
    PickupHud_Collected({0, 0, 0, 1}, {}, 1);
    UIModel* m = Model(1);
    int frames = 0;
    bool bSawSparkFade = false;
    while (m->bVisible && frames++ < 2000) {
        const float radius = pPickup->spark[1][0].radius;
        pPickup->Update();
        const float d = Distance(1);
        if (!m->bVisible) {
            break;
        }
        EXPECT_FLOAT_EQ(m->attributes.colour.w, d < 1.0f ? d : 1.0f) << d;
        const float alpha = pPickup->sparkColour[1][0].w;
        if (d < 20.0f) {
            EXPECT_FLOAT_EQ(alpha, d / 5.0f < 1.0f ? d / 5.0f : 1.0f);
            EXPECT_NEAR(pPickup->spark[1][0].radius, radius + 0.6f, 1e-4f) << "spreading at 60 a second";
            bSawSparkFade |= alpha < 1.0f;
        } else {
            EXPECT_EQ(alpha, 1.0f);
        }
    }
    EXPECT_TRUE(bSawSparkFade);
    EXPECT_FALSE(m->bVisible);
    EXPECT_LT(Distance(1), 0.05f);
}

TEST_F(Pickups, LoadResourcesShiftsATargetGivenBeforeIt) {
    PickupHud* p = (PickupHud*)PickupHud::descriptor.CreateInstance();
    p->attributes.position = {10.0f, 0.0f, 0.0f, 1.0f};
    p->SetTargetPos({88.0f, 64.0f, 0.0f, 1.0f});
    p->LoadResources();
    EXPECT_FLOAT_EQ(p->target.x, 88.0f - (10.0f - 30.0f));
    EXPECT_FLOAT_EQ(p->target.y, 84.0f);
    p->FreeResources();
    p->Destroy();
}
