// The meter records as the hero changes them: truncated scaling, the cap
// and floor, the segment count, the life fraction and the refill on a
// change of type. The records are shared, so each case starts from the
// built-in values.
#include "game/hero/HeroHealth.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class HeroHealthTest : public testing::Test {
protected:
    void SetUp() override { HeroHealth::ResetRecords(); }
    void TearDown() override { HeroHealth::ResetRecords(); }
};

TEST_F(HeroHealthTest, OneTableOfChanges) {
    struct Case {
        const char* what;
        HeroHealthType type;
        int startCurrent; // -1: full
        std::function<bool(HeroHealth&)> change; // its result, or true
        int wantCurrent;
        bool wantResult;
        float wantHitTime;
    } cases[] = {
        {"half a point of damage on health: truncated to nothing", HERO_HEALTH, -1,
         [](HeroHealth& h) { return h.Dec(0.5f); }, 4, true, 0.3f},
        {"half a point on air (scale 2): one unit", HERO_AIR, -1, [](HeroHealth& h) { return h.Dec(0.5f); }, 7, true,
         0.3f},
        {"damage floors at 0 and reports it", HERO_HEALTH, 1, [](HeroHealth& h) { return h.Dec(3.0f); }, 0, false, 0.3f},
        {"healing caps at segments x units", HERO_HEALTH, 3, [](HeroHealth& h) { h.Inc(5.0f); return true; }, 4, true,
         0.0f},
        {"air heals two units a point", HERO_AIR, 2, [](HeroHealth& h) { h.Inc(1.0f); return true; }, 4, true, 0.0f},
        {"more segments fill at once", HERO_HEALTH, 1,
         [](HeroHealth& h) { h.SetMaxSegments(8, HERO_HEALTH); return true; }, 8, true, 0.0f},
    };
    for (const Case& c : cases) {
        HeroHealth::ResetRecords();
        HeroHealth h;
        h.SetType(c.type);
        if (c.startCurrent >= 0) {
            h.GetInfo()->current = c.startCurrent;
        }
        EXPECT_EQ(c.change(h), c.wantResult) << c.what;
        EXPECT_EQ(h.GetInfo()->current, c.wantCurrent) << c.what;
        EXPECT_FLOAT_EQ(h.hitTime, c.wantHitTime) << c.what;
    }
}

TEST_F(HeroHealthTest, LifeIsTheShownRecordsFractionAndATypeChangeRefills) {
    HeroHealth h;
    h.SetType(HERO_AIR);
    EXPECT_FLOAT_EQ(h.GetLife(), 1.0f) << "a full air meter";
    h.Dec(4.0f);
    EXPECT_FLOAT_EQ(h.GetLife(), 0.0f) << "an empty one";
    // Health lowered on land stays lowered under water, and comes back full.
    HeroHealth::heathInfo[HERO_HEALTH].current = 1;
    h.SetType(HERO_HEALTH);
    EXPECT_EQ(HeroHealth::heathInfo[HERO_HEALTH].current, 4) << "leaving water refills health";
    h.SetType(HERO_AIR);
    EXPECT_EQ(HeroHealth::heathInfo[HERO_AIR].current, 8) << "entering water starts a full air meter";
    // Two handles read and write the same records.
    HeroHealth other;
    other.SetType(HERO_AIR);
    other.Dec(1.0f);
    EXPECT_EQ(h.GetInfo()->current, 6);
}

} // namespace
