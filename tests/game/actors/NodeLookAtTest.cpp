// Node look-at on a three-node skeleton standing up Y (origins 0, 2, 4,
// rest pose everywhere): a single node held at its yaw limit, the shorter
// way round with a full turn, the return to rest and the release of the
// node's matrix, a three-link chain sharing a turn, and a follower.
#include "game/actors/NodeLookAt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/math/QETrig.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/ModelFixture.h"
#include "framework/PXMath.h"
#include "tools/anm/AnmWriter.h"

namespace {

class NodeLookAtTest : public ModelFixture {
protected:
    void SetUp() override {
        std::vector<AnmNode> nodes(3);
        const char* names[3] = {"neck", "head", "eyes"};
        for (int i = 0; i < 3; i++) {
            nodes[i].name = names[i];
            nodes[i].parent = i - 1;
            nodes[i].origin[1] = 2.0f * (float)i;
            nodes[i].keys.resize(1);
        }
        std::vector<u8> anm, ang;
        std::string error;
        ASSERT_TRUE(Anm_Write(nodes, &anm, &ang, &error)) << error;
        AddFile("arm.anm", anm);
        AddFile("arm.ang", ang);
        AddModel("arm", ModelFixture_SkinnedArm());
        Begin();
        model = Model::Create("arm", "arm");
        ASSERT_TRUE(model && model->GetAnimation());
        anim = model->GetAnimation();
        saved = gUpdateTimeDelta;
        gUpdateTimeDelta = 1.0f / 30.0f;
    }
    void TearDown() override {
        gUpdateTimeDelta = saved;
        if (model) {
            model->Destroy();
        }
        ModelFixture::TearDown();
    }
    bool HasCustom(int node) { return (anim->GetFrameInstance(node)->flags & Animation::FRAME_CUSTOM) != 0; }
    // Where the node's forward axis points in the world.
    QEVector3 Forward(int node) {
        Matrix m;
        short n = (short)node;
        anim->CalculateMatrices(&m, 1, &n, model->GetLocalToWorld());
        return Normalise(ApplyRotMatrix(QEVector(0, 0, -1), &m));
    }

    Model* model = nullptr;
    Animation* anim = nullptr;
    float saved = 0.0f;
};

// Behind and to the side: the node stops at the limit and the error is what
// is left of the turn.
TEST_F(NodeLookAtTest, ATargetBehindStopsAtTheYawLimitWithTheRestAsError) {
    NodeLookAt look;
    look.bEnabled = true;
    look.Init(model, 1, NLSTYLE_MODEL);
    QEVector3 target = QEVector(10, 2, 10); // yaw 3pi/4 from the head
    for (int i = 0; i < 150; i++) {
        look.Update(&target);
        ASSERT_LE(look.yaw, 1.36591f + 1e-4f);
    }
    EXPECT_NEAR(look.yaw, 1.36591f, 1e-3f);
    EXPECT_NEAR(look.pitch, 0.0f, 1e-5f);
    EXPECT_NEAR(look.yawError, 0.75f * QE_PI - 1.36591f, 1e-3f);
    EXPECT_FALSE(look.IsLookingAtTarget(0.5f));
    EXPECT_TRUE(HasCustom(1));
    QEVector3 f = Forward(1);
    EXPECT_NEAR(PXMath_GetYaw(f), 1.36591f, 1e-3f) << "the node itself is turned";

    // In front and above: reached within the limits.
    target = QEVector(0, 12, -10); // pitch -pi/4 (up)
    for (int i = 0; i < 150; i++) {
        look.Update(&target);
    }
    EXPECT_TRUE(look.IsLookingAtTarget(0.01f));
    EXPECT_NEAR(look.pitch, -0.25f * QE_PI, 1e-3f);
    EXPECT_NEAR(PXMath_GetPitch(Forward(1)), -0.25f * QE_PI, 1e-3f);
}

// From 2.5 rad to -2.5 rad the short way is through pi: the yaw never comes
// near 0 and stays within +-pi, wrapping once.
TEST_F(NodeLookAtTest, AFullTurnTakesTheShorterWayAndStaysWithinPi) {
    NodeLookAt look;
    look.bEnabled = true;
    look.Init(model, 0, NLSTYLE_FULL_TURN);
    EXPECT_EQ(look.speed, 6.0f);
    QEVector3 target = QEVector(std::sin(2.5f), 0, -std::cos(2.5f)) * 50.0f;
    for (int i = 0; i < 200; i++) {
        look.Update(&target);
    }
    ASSERT_NEAR(look.yaw, 2.5f, 1e-3f);
    target.x = -target.x;
    bool bWrapped = false;
    float previous = look.yaw;
    for (int i = 0; i < 200; i++) {
        look.Update(&target);
        ASSERT_LE(std::fabs(look.yaw), QE_PI + 1e-5f);
        ASSERT_GT(std::fabs(look.yaw), 2.4f) << "frame " << i;
        bWrapped = bWrapped || (previous > 0.0f && look.yaw < 0.0f);
        previous = look.yaw;
    }
    EXPECT_TRUE(bWrapped);
    EXPECT_NEAR(look.yaw, -2.5f, 1e-3f);
    EXPECT_TRUE(look.IsLookingAtTarget(0.01f));
}

// Without a target (or disabled) the turn decays; the node keeps its
// matrix until both angles are within 0.02, then goes back to its animation.
TEST_F(NodeLookAtTest, WithoutATargetTheNodeReturnsToItsAnimation) {
    for (bool bDisable : {false, true}) {
        SCOPED_TRACE(bDisable);
        NodeLookAt look;
        look.bEnabled = true;
        look.Init(model, 2, NLSTYLE_MODEL);
        QEVector3 target = QEVector(10, 0, -10);
        for (int i = 0; i < 60; i++) {
            look.Update(&target);
        }
        ASSERT_GT(look.yaw, 0.5f);
        look.bEnabled = !bDisable;
        float previous = look.yaw;
        int frames = 0;
        while (HasCustom(2) && frames < 300) {
            look.Update(bDisable ? &target : nullptr);
            frames++;
            if (HasCustom(2)) {
                ASSERT_LT(look.yaw, previous);
                previous = look.yaw;
            }
        }
        EXPECT_GT(frames, 5);
        EXPECT_FALSE(HasCustom(2));
        EXPECT_LE(previous, 0.02f) << "released only once within 0.02";
        EXPECT_EQ(look.yaw, 0.0f);
        EXPECT_EQ(look.yawSpeed, 0.0f);
        QEVector3 f = Forward(2);
        EXPECT_NEAR(f.x, 0.0f, 1e-6f);
        EXPECT_NEAR(f.z, -1.0f, 1e-6f);
    }
}

// A second look-at on the same model keeps the first one's node matrix.
TEST_F(NodeLookAtTest, ASecondLookAtOnTheModelKeepsTheFirstOnesTurn) {
    NodeLookAt head, eyes;
    head.bEnabled = eyes.bEnabled = true;
    head.Init(model, 1, NLSTYLE_MODEL);
    QEVector3 target = QEVector(10, 2, -10);
    for (int i = 0; i < 60; i++) {
        head.Update(&target);
    }
    const Matrix before = anim->pCustomMatrices[1];
    eyes.Init(model, 2, NLSTYLE_MODEL);
    EXPECT_TRUE(HasCustom(1));
    for (int i = 0; i < 16; i++) {
        EXPECT_EQ(anim->pCustomMatrices[1].m[i], before.m[i]) << i;
    }
}

// Three links of 30 degrees each, targets at 90 and at 60 degrees of yaw:
// each link covers what those above it leave, and the eyes look at it.
TEST_F(NodeLookAtTest, AThreeLinkChainSharesTheTurn) {
    struct Case {
        float degrees;
        float each[3];
    };
    const Case cases[] = {{90.0f, {30, 30, 30}}, {60.0f, {30, 30, 0}}, {-45.0f, {-30, -15, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        NodeLookAtIK links[3];
        for (int i = 0; i < 3; i++) {
            links[i].Init(model, i);
            links[i].pParent = i ? &links[i - 1] : nullptr;
        }
        const float a = c.degrees * QE_PI / 180.0f;
        QEVector3 target = QEVector(std::sin(a), 0, -std::cos(a)) * 1000.0f + QEVector(0, 2, 0);
        for (int frame = 0; frame < 300; frame++) {
            for (NodeLookAtIK& l : links) {
                l.Update(&target);
            }
        }
        for (int i = 0; i < 3; i++) {
            // Chain angles carry the opposite sign of the heading.
            EXPECT_NEAR(links[i].yaw, -c.each[i] * QE_PI / 180.0f, 2e-3f) << i;
            // Pitch only by the nodes' heights over a target 1000 away.
            EXPECT_NEAR(links[i].pitch, 0.0f, 3e-3f) << i;
        }
        EXPECT_NEAR(links[2].GetYawAssist(), -a, 3e-3f);
        EXPECT_TRUE(links[2].IsLookingAtTarget(0.01f));
        EXPECT_EQ(links[0].IsLookingAtTarget(0.01f), std::fabs(c.degrees) <= 30.0f);
        EXPECT_NEAR(PXMath_GetYaw(Forward(2)), a, 3e-3f) << "the last node faces the target";
    }
}

// A link without a target of its own follows its leader through the dead
// zone and the factor.
TEST_F(NodeLookAtTest, AFollowerAimsAtItsLeadersTargetThroughThresholdAndFactor) {
    struct Case {
        float leader, follower;
    };
    const Case cases[] = {{0.3f, 0.1f}, {-0.3f, -0.1f}, {0.05f, 0.0f}, {0.1f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leader);
        NodeLookAtIK leader, follower;
        leader.Init(model, 1);
        follower.Init(model, 2);
        follower.pLeader = &leader;
        follower.threshold = 0.1f;
        leader.targetYaw = c.leader;
        leader.targetPitch = -c.leader;
        follower.Update(nullptr);
        EXPECT_NEAR(follower.targetYaw, c.follower, 1e-6f);
        EXPECT_NEAR(follower.targetPitch, -c.follower, 1e-6f);
        for (int i = 0; i < 200; i++) {
            follower.Update(nullptr);
        }
        EXPECT_NEAR(follower.yaw, c.follower, 1e-4f);
        follower.bEnabled = false;
        follower.Update(nullptr);
        EXPECT_EQ(follower.targetYaw, 0.0f) << "a disabled link follows nobody";
    }
}

} // namespace
