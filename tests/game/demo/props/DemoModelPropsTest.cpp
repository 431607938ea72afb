// The demo models as props of the demo level's meadow, played as the game
// plays the level: the crate turns about the world's up axis in place at
// its scale, the omni light circles the ball at its radius and height and
// brightens what it reaches in the level's drawing, the outlined arm plays
// its script and its banner moves in play but holds while the level is
// drawn without updates (a pause), and leaving the level frees the light.
#include "game/demo/DemoModelProps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "DemoLevelRun.h"
#include "engine/collision/QECloth.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "engine/render/model/Model.h"
#include "engine/render/OmniLight.h"
#include "engine/render/model/QEAnimScript.h"
#include "game/demo/DemoLevel.h"
#include "platform/gx.h"

namespace {

// A hundredth of a centimetre: what float positions some thousands of
// centimetres from the origin still hold.
constexpr float kCm = 1e-2f;

class DemoModelProps : public DemoLevelRun {
protected:
    void SetUp() override { Begin(); }
    void TearDown() override { End(); }

    // The meadow's dynamic prop of that descriptor.
    static QEProp* Find(const char* descriptor) {
        QEProp* head = ((QEDistanceLevelChunk*)DemoLevel_GetChunk(0))->GetDynamicHead();
        for (QEProp* p = head->pNext; p != head; p = p->pNext) {
            if (p->pDescriptor && p->pDescriptor->name && !strcmp(p->pDescriptor->name, descriptor)) {
                return p;
            }
        }
        return nullptr;
    }
    // The summed red of the level drawn now (no update in between).
    static double DrawnRed() {
        DemoPicture_Clear();
        DemoGame_DrawLevel();
        GXDrawDone();
        double sum = 0.0;
        for (int y = 0; y < 448; y++) {
            for (int x = 0; x < 512; x++) {
                u32 c = 0;
                GXPeekARGB((u16)x, (u16)y, &c);
                sum += (c >> 16) & 0xFF;
            }
        }
        return sum;
    }
};

float Heading(const QEVector3& v) { return std::atan2(v.x, v.z); }

float AngleBetween(float a, float b) {
    float d = std::fmod(b - a, 6.2831853f);
    return d < 0.0f ? d + 6.2831853f : d;
}

TEST_F(DemoModelProps, TheCrateTurnsTheLightCirclesTheBallAndTheArmPoses) {
    ASSERT_TRUE(RunUntilReady());
    Frame(); // the chunk's first update
    auto* crate = (DemoTurningProp*)Find("prop_turningcrate");
    auto* ball = (DemoOmniBall*)Find("prop_omniball");
    auto* arm = (DemoOutlinedArm*)Find("prop_outlinedarm");
    ASSERT_TRUE(crate && crate->pModel && ball && ball->pModel && arm && arm->pModel);
    EXPECT_STREQ(crate->pModel->GetName(), "DemoCrate");
    EXPECT_STREQ(ball->pModel->GetName(), "DemoBall");
    EXPECT_STREQ(arm->pModel->GetName(), "MeadowArm");
    EXPECT_TRUE(arm->pModel->bToonOutline);
    ASSERT_NE(ball->pLight, nullptr);
    EXPECT_TRUE(ball->pLight->bEnabled) << "on while the ball is updated";
    EXPECT_EQ(ball->pLight->range, ball->lightRange);
    EXPECT_GT(ball->lightRange, 0.0f);

    const QEVector3 centre = *ball->placement.Translation3();
    const Matrix before = *crate->pLocalToWorld;
    const float start = seconds, crateStart = crate->time, lightHeading = Heading(ball->pLight->position - centre);
    const int armFrame = arm->arm.GetScript()->GetCurrentFrame();
    ASSERT_EQ(arm->pModel->GetNmbrOfClothObjects(), 1);
    const QECloth* banner = arm->pModel->GetClothObject(0);
    const QEVector3 bannerBefore = banner->boxMin;
    for (int f = 0; f < 12; f++) {
        Frame();
        SCOPED_TRACE(f);
        // The light on its orbit about the ball's centre.
        QEVector3 off = ball->pLight->position - centre;
        EXPECT_NEAR(off.y, ball->orbitHeight, kCm);
        EXPECT_NEAR(std::sqrt(off.x * off.x + off.z * off.z), ball->orbitRadius, kCm);
        EXPECT_EQ(OmniLight_FindNearest(centre, 1.0f), ball->pLight);
    }
    const float elapsed = seconds - start;
    EXPECT_NEAR(crate->time - crateStart, elapsed, 1e-4f) << "updated every frame";
    // Each axis turned about the world's up axis: its height and length
    // kept, its heading moved on by the turn.
    const Matrix& after = *crate->pLocalToWorld;
    const QEVector3 rows[2][3] = {{*before.XAxis3(), *before.YAxis3(), *before.ZAxis3()},
                                  {*after.XAxis3(), *after.YAxis3(), *after.ZAxis3()}};
    for (int r = 0; r < 3; r++) {
        SCOPED_TRACE(r);
        EXPECT_NEAR(rows[1][r].y, rows[0][r].y, kCm);
        EXPECT_NEAR(rows[1][r].Magnitude(), crate->placement.XAxis3()->Magnitude(), kCm);
        if (std::fabs(rows[0][r].x) + std::fabs(rows[0][r].z) > 0.1f) {
            const float turned = AngleBetween(Heading(rows[1][r]), Heading(rows[0][r]));
            EXPECT_NEAR(std::fmin(turned, 6.2831853f - turned), crate->turnSpeed * elapsed, 1e-3f);
        }
    }
    EXPECT_EQ((*after.Translation3() - *crate->placement.Translation3()).MagSquared(), 0.0f) << "in place";
    const float moved = AngleBetween(lightHeading, Heading(ball->pLight->position - centre));
    EXPECT_NEAR(std::fmin(moved, 6.2831853f - moved), ball->orbitSpeed * elapsed, 1e-3f);
    EXPECT_NE(arm->arm.GetScript()->GetCurrentFrame(), armFrame) << "the script plays";
    EXPECT_STREQ(arm->arm.GetScript()->GetCurrentAnimName(), "wave");
    EXPECT_GT((banner->boxMin - bannerBefore).MagSquared(), 0.0f) << "the banner moves in play";

    // A paused frame draws the level without updating its props, while the
    // engine still runs its cloth pass: the banner stays where it was.
    DemoPicture_Clear();
    DemoGame_DrawLevel();
    GXDrawDone();
    const QEVector3 held = banner->boxMin, heldMax = banner->boxMax;
    for (int f = 0; f < 3; f++) {
        gClothManager.Update();
        DemoGame_DrawLevel();
        GXDrawDone();
    }
    EXPECT_EQ((banner->boxMin - held).MagSquared() + (banner->boxMax - heldMax).MagSquared(), 0.0f);
}

TEST_F(DemoModelProps, TheOmniLightBrightensTheLevelAndGoesWithIt) {
    ASSERT_TRUE(RunUntilReady());
    for (int f = 0; f < 10; f++) {
        Frame();
    }
    auto* ball = (DemoOmniBall*)Find("prop_omniball");
    ASSERT_TRUE(ball && ball->pLight);
    // Drawn with its light, then without, then with again: the light adds
    // orange to what it reaches, the same each time (once the light box's
    // tint, which fades in over the draws of half a second, is full).
    for (int f = 0; f < 20; f++) {
        DemoGame_DrawLevel();
        GXDrawDone();
    }
    const double lit = DrawnRed();
    ball->pLight->Enable(false);
    const double unlit = DrawnRed();
    ball->pLight->Enable(true);
    EXPECT_GT(lit, unlit + 255.0 * 200);
    EXPECT_EQ(DrawnRed(), lit);

    DemoGame_StopLevel();
    EXPECT_EQ(OmniLight::totalEnabled, 0);
    OmniLight* all[OMNILIGHT_POOL_SIZE];
    for (OmniLight*& l : all) {
        l = OmniLight_Create();
        EXPECT_NE(l, nullptr) << "the pool is whole again";
    }
    for (OmniLight* l : all) {
        OmniLight_Destroy(l);
    }
}

} // namespace
