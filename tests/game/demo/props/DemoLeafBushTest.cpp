// The meadow's shaken bush: leaves only while the hero is within its
// radius, one a quarter second, each from the crown; none without leaves.
#include "game/demo/DemoLeafBush.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/System_GC.h"
#include "game/effects/base/BaseEffect.h"
#include "game/flow/services/GameGlobals.h"

namespace {

// Stands in for the leaf effect, keeping the position from each effect message so the test can
// count and place leaves.
class Leaves : public QEProp {
public:
    void Message(QEMessage* m) override {
        if (m->id == BaseEffectMessage::ID) {
            at.push_back(((BaseEffectMessage*)m)->position);
        }
    }
    std::vector<QEVector3> at;
};

class DemoLeafBushTest : public testing::Test {
protected:
    void SetUp() override {
        savedDt = gUpdateTimeDelta;
        // A fixed step makes 60 updates one second; the old value is restored in TearDown because
        // the delta is global.
        gUpdateTimeDelta = 1.0f / 60.0f;
        type.Init();
        bush.pDescriptor = &type;
        bush.Init();
        // The placement travels through the static loadInfo, so it is filled before the bush's
        // LoadDone.
        QEProp::loadInfo.Init();
        QEProp::loadInfo.pos = QEVector(100, 240, 0);
        QEProp::loadInfo.LoadDone();
        bush.LoadDone();
        heroMatrix.SetIdentity();
        hero.pLocalToWorld = &heroMatrix;
        gb.pHero = &hero;
    }
    void TearDown() override {
        // The hero dies with the fixture, so the global must not keep pointing at it.
        gb.pHero = nullptr;
        gUpdateTimeDelta = savedDt;
    }
    // Counts only the leaves shed during these n updates, not earlier ones.
    int Frames(int n) {
        const size_t before = leaves.at.size();
        for (int i = 0; i < n; i++) {
            bush.Update();
        }
        return (int)(leaves.at.size() - before);
    }
    QEPropDescriptor type;
    DemoLeafBush bush;
    Leaves leaves;
    QEProp hero;
    Matrix heroMatrix;
    float savedDt = 0.0f;
};

TEST_F(DemoLeafBushTest, ShedsLeavesFromItsCrownWhileTheHeroIsUnderIt) {
    // The bush is at height 240, so the straight distance is about 312; only the ground distance,
    // 200, is within 250.
    heroMatrix.SetTranslation(QEVector(100, 0, 200)); // under it, within 250
    EXPECT_EQ(Frames(60), 0) << "no leaves to shed";
    bush.pLeaves = &leaves;
    EXPECT_EQ(Frames(60), 4) << "one a quarter second";
    for (const QEVector3& p : leaves.at) {
        EXPECT_NEAR(p.x, 100.0f, DemoLeafBush::CROWN_RADIUS);
        EXPECT_NEAR(p.y, 240.0f, 30.0f);
    }
    heroMatrix.SetTranslation(QEVector(100, 0, 400)); // walked on
    EXPECT_EQ(Frames(60), 0);
}

} // namespace
