// The demo arm from the built demo disc: its script and skeleton load, the
// wave loops with its events, the arm eases into rest after three waves,
// the skeleton's keys hold the poses its source describes, and the hand's
// wobble bone trails the wave and swings on when it stops.
#include "game/demo/DemoArmScript.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/collision/QEDynamicBones.h"
#include "engine/core/DiscFixture.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/ModelModules.h"
#include "engine/render/model/QEAnimScript.h"
#include "engine/render/material/Texture.h"
#include "platform/gx.h"

namespace {

class DemoArm : public DiscFixture {
protected:
    void SetUp() override {
        DiscFixture::SetUp();
        bDemoDisc = true;
        Start();
        GXInit(nullptr, 0);
        ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
        ModelModules_Start();
        QEAnimScript_InitModule();
        gUpdateTimeDelta = 1.0f / 30.0f;
    }
    void TearDown() override {
        arm.Stop();
        QEAnimScript::templates.Deinit();
        ModelModules_Stop();
        gUpdateTimeDelta = 1.0f / 60.0f;
        DiscFixture::TearDown();
    }
    DemoArmScript arm;
};

TEST_F(DemoArm, WavesThreeTimesThenRests) {
    ASSERT_TRUE(arm.Start());
    QEAnimScript* s = arm.GetScript();
    ASSERT_NE(arm.GetAnimation(), nullptr);
    EXPECT_STREQ(s->GetCurrentAnimName(), "wave");
    int lefts = 0, rights = 0;
    // A wave wraps on the step past its end, so the third ends with step 181.
    for (int frame = 0; frame < 181; frame++) {
        arm.Update();
        lefts += s->CheckEvent(0);
        rights += s->CheckEvent(1);
    }
    // Two seconds a wave: both quarter-way events once per wave.
    EXPECT_EQ(lefts, 3);
    EXPECT_EQ(rights, 3);
    EXPECT_EQ(s->loopCount, 3);
    arm.Update();
    EXPECT_STREQ(s->GetCurrentAnimName(), "rest");
}

TEST_F(DemoArm, SkeletonKeysHoldTheSourcePoses) {
    ASSERT_TRUE(arm.Start());
    Animation* a = arm.GetAnimation();
    ASSERT_EQ(a->GetNmbrOfNodes(), 3);
    EXPECT_EQ(a->GetNodeIndex("wrist"), 2);
    EXPECT_EQ(a->GetNodeOrigin(2).y, 2.0f);
    // Halfway through the wave the elbow is bent 50 degrees about Z.
    arm.GetScript()->JumpToPos(0.5f, -1);
    Animation::FrameInstance* elbow = a->GetFrameInstance(1);
    a->CalculateFrame(elbow, elbow->node);
    EXPECT_NEAR(elbow->rot.z, std::sin(25.0f * 3.14159265f / 180.0f), 1e-3f);
    EXPECT_NEAR(elbow->rot.w, std::cos(25.0f * 3.14159265f / 180.0f), 1e-3f);
}

TEST_F(DemoArm, TheHandTrailsTheWaveAndSwingsOnWhenItStops) {
    ASSERT_TRUE(arm.Start());
    Model* m = arm.GetModel();
    ASSERT_NE(m, nullptr);
    QEDynamicBoneData** slot = gDynamicBones.GetBoneData(m, nullptr);
    ASSERT_NE(slot, nullptr);
    QEDynamicBone* bone = &(*slot)->bone;
    EXPECT_EQ(bone->node, 2); // the wrist
    Animation* a = m->GetAnimation();
    // Where the animation alone puts the tip (the bone's custom matrix is
    // cleared here; the next update writes it again).
    auto rest = [&] {
        a->SetNodeMatrix(bone->node, nullptr, false);
        Matrix n, b;
        short node = (short)bone->node;
        a->CalculateMatrices(&n, 1, &node, m->GetLocalToWorld());
        b.Multiply(&bone->matrix, &n);
        return *b.Translation3() + Normalise(*b.YAxis3()) * bone->length;
    };
    QEVector3 last = rest();
    int behind = 0, moving = 0;
    float widest = 0.0f, ahead = 0.0f, late = 0.0f;
    // Three waves (180 frames), the turn into the slow rest swing, and two
    // seconds of it.
    for (int frame = 0; frame < 300; frame++) {
        arm.Update();
        gDynamicBones.Update();
        QEVector3 tip = bone->tip, r = rest();
        QEVector3 lag = tip - r, motion = r - last;
        last = r;
        float along = motion.MagSquared() > 1e-8f ? lag.Dot(Normalise(motion)) : 0.0f;
        if (frame < 180 && motion.MagSquared() > 1e-4f) {
            moving++;
            behind += along < 0.0f;
            widest = lag.Magnitude() > widest ? lag.Magnitude() : widest;
        } else if (frame < 240) {
            ahead = along > ahead ? along : ahead;
        } else {
            late = lag.Magnitude() > late ? lag.Magnitude() : late;
        }
    }
    EXPECT_GT(behind, moving * 3 / 4); // it trails the way the hand moves,
    EXPECT_GT(widest, 0.1f);           // by a visible amount (the bone is 1 long);
    EXPECT_GT(ahead, 0.02f);           // when the wave stops it swings on past the hand,
    EXPECT_LT(late, widest * 0.5f);    // and on the slower rest swing it lags less.
}

} // namespace
