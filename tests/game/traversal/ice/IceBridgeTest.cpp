// The ice bridge: the tremble to about +-8, prints fading over 1.5 s and
// gone at the break, the mech's prints twice the size, a second step not
// restarting the countdown, the ice block shattered with it, and a bridge
// broken in view staying broken until it is out of view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "IceWorld.h"
#include "framework/PropFlags.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/traversal/ice/IceBridge.h"

namespace {

class IceBridgeTest : public IceWorld {
protected:
    void SetUp() override {
        IceWorld::SetUp();
        StartScene("[LongBridge]\nalias = CLS_IceBridge\nModel = BridgeSlab\ncrumbleTime = 4\nrespawnTime = 2\n");
        LoadChunk("[IceBridge] {\n pos = 0 400 -200\n}\n[LongBridge] {\n pos = 0 400 -600\n}\n");
        bridge = Get<IceBridge>("IceBridge");
        slow = Get<IceBridge>("LongBridge");
        ASSERT_TRUE(bridge && slow);
        hero.prop = &heroProp;
        heroProp.matrix.SetTranslation(QEVector(0.0f, 0.0f, 5000.0f));
    }
    void Step(IceBridge* b, float x) {
        FootStepMessage step;
        step.Init(b->GetPos() + QEVector(x, 5.0f, 0.0f), true, false, false);
        b->Message(&step);
    }
    static float Width(const IceBridge::Data& d) { return d.corner[1].x - d.corner[0].x; }
    IceBridge* bridge = nullptr;
    IceBridge* slow = nullptr;
    HostProp heroProp{PROP_Hero};
};

TEST_F(IceBridgeTest, TremblesBetweenAboutPlusAndMinusEightUntilItBreaks) {
    Step(slow, 0.0f);
    const float home = 400.0f;
    std::vector<float> y;
    for (int i = 0; i < 3 * 60; i++) {
        Frames(slow, 1);
        y.push_back(slow->GetPos().y - home);
    }
    // 25 a second up to 8 (0.32 s), then about +-8 alternating every frame.
    EXPECT_NEAR(y[9], 25.0f * 10 * kDt, 0.05f);
    int flips = 0;
    for (size_t i = 60; i + 1 < y.size(); i++) {
        EXPECT_LT(std::fabs(y[i]), 9.0f) << i;
        EXPECT_GT(std::fabs(y[i]), 7.0f) << i;
        flips += (y[i] > 0) != (y[i + 1] > 0);
    }
    EXPECT_GT(flips, 100);
    Frames(slow, 60 + 2);
    EXPECT_EQ(slow->state, Shatterable::STATE_SHATTERING);
    EXPECT_FLOAT_EQ(slow->GetPos().y, home) << "still at home once broken";
}

TEST_F(IceBridgeTest, PrintsFadeOverTheirLifeAndTheMechsAreTwiceAsWide) {
    Step(slow, -50.0f);
    ASSERT_EQ(slow->prints.Count(), 1);
    const float heroWidth = Width(*slow->prints.firstUsed);
    EXPECT_FLOAT_EQ(heroWidth, 128.0f);
    Frames(slow, 45); // 0.75 s: half its life
    EXPECT_NEAR(slow->prints.firstUsed->colour[0][3], 0.5f, 0.03f);
    Frames(slow, 50);
    EXPECT_EQ(slow->prints.Count(), 0) << "gone after 1.5 s";
    hero.type = 1;
    Step(slow, 50.0f);
    ASSERT_EQ(slow->prints.Count(), 1);
    EXPECT_FLOAT_EQ(Width(*slow->prints.firstUsed), 2.0f * heroWidth);
}

TEST_F(IceBridgeTest, ASecondStepAddsAPrintWithoutRestartingAndTheBreakClearsThem) {
    Step(bridge, 0.0f);
    Frames(bridge, 30);
    const float left = bridge->crumbleTimer;
    Step(bridge, 40.0f);
    EXPECT_FLOAT_EQ(bridge->crumbleTimer, left);
    EXPECT_EQ(bridge->prints.Count(), 2);
    int frames = 30;
    while (bridge->state == Shatterable::STATE_INTACT && frames < 200) {
        Frames(bridge, 1);
        frames++;
    }
    EXPECT_NEAR(frames * kDt, 1.0f, 1.5f * kDt) << "the crumble time of its type";
    EXPECT_EQ(bridge->prints.Count(), 0);
    ASSERT_NE(bridge->pIceBlock, nullptr) << "P0923_IceBlockR2";
    EXPECT_FALSE(bridge->pIceBlock->IsDisabled());
    EXPECT_EQ(static_cast<Shatterable*>(bridge->pIceBlock)->state, Shatterable::STATE_SHATTERING);
}

TEST_F(IceBridgeTest, BrokenInViewItStaysBrokenUntilLookedAway) {
    bridge->SimpleMessage(MSG_APPLY_FORCE);
    std::vector<QEProp*> both{bridge, bridge->pIceBlock};
    // Broken, pieces settled and the respawn time (10 s) long over, but
    // drawn every frame.
    for (int i = 0; i < 14 * 60; i++) {
        Frames(both, 1);
        bridge->Draw();
    }
    EXPECT_EQ(bridge->state, Shatterable::STATE_SHATTERED);
    Frames(both, 60); // not drawn
    EXPECT_EQ(bridge->state, Shatterable::STATE_INTACT);
    EXPECT_TRUE(bridge->pIceBlock->IsDisabled());
    EXPECT_EQ(bridge->crumbleTimer, 0.0f);
}

} // namespace
