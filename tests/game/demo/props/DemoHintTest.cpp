// The meadow's hint: the hero walking into the trigger sphere in the
// meadow's north-west corner switches the command prop on, whose line
// (string 59) fades in, stays three seconds and fades out.
#include <gtest/gtest.h>

#include "DemoLevelRun.h"
#include "game/hud/ControlCommandProp.h"

namespace {

class DemoHint : public DemoHeroRun {};

} // namespace

TEST_F(DemoHint, TheHeroInTheNorthWestSphereFadesTheHintIn) {
    ASSERT_TRUE(RunUntilReady());
    for (int i = 0; i < 10; i++) {
        Frame();
    }
    EXPECT_EQ(ControlCommandProp::pCurrent, nullptr) << "the start is outside the sphere";
    TeleportHero({-4200.0f, 100.0f, -1300.0f, 1.0f}, 0.0f, 3);
    ControlCommandProp* hint = ControlCommandProp::pCurrent;
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->id, 80);
    EXPECT_EQ(hint->text.stringId, 59);
    EXPECT_EQ(hint->text.GetState(), ControlTextObject::STATE_FADING_IN);
    const float start = seconds;
    while (hint->text.GetState() != ControlTextObject::STATE_HIDDEN && seconds < start + 10.0f) {
        Frame();
    }
    EXPECT_NEAR(seconds - start, 4.0f, 0.2f) << "in, three seconds, out";
    EXPECT_EQ(ControlCommandProp::pCurrent, nullptr);
}
