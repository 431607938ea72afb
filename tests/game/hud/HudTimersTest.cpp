// The HUD clock (its delay, 99 minutes at most, 00:00 below zero) and the
// race countdown: a beep as each number comes up, the shrink in the second
// half of each second, the second draw at y 384, the reset after the
// count, and the count carried by the container's scale (set before the
// resources are loaded).
#include "game/hud/HudTimers.h"

#include <cmath>
#include <string>
#include <vector>

#include "HudFixture.h"
#include "game/hud/UITools.h"

namespace {

// Records the screen y of each draw.
class DrawSpy : public UIObject {
public:
    UI_DECLARE_DESCRIPTOR();
    void Draw(const RenderContext& ctx) override { ys.push_back(ctx.matrix.m[13]); }
    void LoadResources() override {}
    void FreeResources() override {}
    std::vector<float> ys;
};
UI_DEFINE_DESCRIPTOR(DrawSpy, "DrawSpy", nullptr);

class HudTimers : public HudUITest {
protected:
    template <class T>
    T* Make() {
        T* t = (T*)T::descriptor.CreateInstance();
        made.push_back(t);
        return t;
    }
    void TearDown() override {
        for (UIObject* o : made) {
            o->Destroy();
        }
        HudUITest::TearDown();
    }
    std::vector<UIObject*> made;
};

} // namespace

TEST_F(HudTimers, TheClockWaitsOutItsDelayThenCountsDown) {
    HudTimer* t = Make<HudTimer>();
    t->Update();
    EXPECT_STREQ(t->buffer, "") << "idle until started";
    t->StartTimer(125.0f, 2.0f);
    EXPECT_STREQ(t->buffer, "02:05");
    gUpdateTimeDelta = 0.5f;
    for (int i = 0; i < 4; i++) {
        t->Update();
        EXPECT_STREQ(t->buffer, "02:05") << "the delay, " << i;
    }
    t->Update();
    t->Update();
    EXPECT_FLOAT_EQ(t->GetCurrentTime(), 124.0f);
    EXPECT_STREQ(t->buffer, "02:04");

    const struct {
        float time;
        const char* shown;
    } cases[] = {{6000.0f, "99:00"}, {6059.9f, "99:59"}, {1e9f, "99:40"}, {59.99f, "00:59"},
                 {0.5f, "00:00"},    {-0.5f, "00:00"},   {-75.0f, "00:00"}, {NAN, "00:00"},
                 {1e20f, "99:07"}, {-INFINITY, "00:00"}}; // beyond an int: the largest int's seconds
    for (const auto& c : cases) {
        t->time = c.time;
        t->UpdateTextBuffer();
        EXPECT_STREQ(t->buffer, c.shown) << c.time;
    }
    // Below zero it keeps counting: the owner decides when it ends.
    t->time = 0.2f;
    t->Update();
    t->Update();
    EXPECT_LT(t->GetCurrentTime(), 0.0f);
}

TEST_F(HudTimers, TheCountdownBeepsAsEachNumberComesUpAndShrinksInTheSecondHalf) {
    RaceCountDownTimer* t = Make<RaceCountDownTimer>();
    // The order the race display uses: the count, then the resources.
    t->SetCountDownTime(3.0f);
    t->LoadResources();
    EXPECT_EQ(t->baseScale, 3.0f);
    EXPECT_EQ(t->nextBeepSecond, 3);
    t->StartTimer(3.0f, 0.0f);
    EXPECT_STREQ(t->buffer, "3");
    EXPECT_EQ(t->beepsPlayed, 1) << "the 3 beeps at once";
    gUpdateTimeDelta = 0.001f;
    std::vector<float> beepTimes = {3.0f};
    int frames = 0;
    while (t->bVisible && frames++ < 4000) {
        const int before = t->beepsPlayed;
        t->Update();
        if (t->beepsPlayed > before) {
            beepTimes.push_back(t->time);
        }
        const int k = t->shownNumber;
        if (k > 0) {
            // Full size down to k - 0.499, nothing at k - 0.999.
            const float f = t->time + 0.999f - (float)k;
            EXPECT_FLOAT_EQ(t->attributes.scale, f > 0.5f ? 3.0f : 3.0f * f) << t->time;
        }
    }
    ASSERT_EQ(beepTimes.size(), 3u) << "3, 2 and 1; none at 0";
    EXPECT_NEAR(beepTimes[1], 2.01f, 0.0015f);
    EXPECT_NEAR(beepTimes[2], 1.01f, 0.0015f);
    EXPECT_LT(beepTimes[1], 2.01f);
    EXPECT_LT(beepTimes[2], 1.01f);
    EXPECT_NEAR(t->time, 0.001f, 0.0015f) << "hidden as the count reaches 0";
    EXPECT_FALSE(t->text->bVisible);
    EXPECT_EQ(t->shownNumber, 0);
    // Ready for the next count.
    EXPECT_EQ(t->nextBeepSecond, 3);
    EXPECT_EQ(t->beepsPlayed, 0);
    t->ResetTimer();
    EXPECT_EQ(t->GetCurrentTime(), 0.0f);
}

TEST_F(HudTimers, ACountSetAfterTheResourcesGivesNoSecondCount) {
    // The count is the container's scale: loaded first, the base scale is
    // the default 1, and the next run counts from 1.
    RaceCountDownTimer* t = Make<RaceCountDownTimer>();
    t->LoadResources();
    t->SetCountDownTime(3.0f);
    EXPECT_EQ(t->baseScale, 1.0f);
    t->time = -1.0f;
    t->UpdateTextBuffer();
    EXPECT_EQ(t->nextBeepSecond, 1);
}

TEST_F(HudTimers, TheCountdownDrawsASecondTimeAtY384) {
    RaceCountDownTimer* t = Make<RaceCountDownTimer>();
    t->attributes.flags = UIATTR_POSITION;
    t->attributes.position = {320.0f, 200.0f, 0.0f, 1.0f};
    DrawSpy* spy = (DrawSpy*)DrawSpy::descriptor.CreateInstance();
    t->Add(spy);
    RenderContext ctx;
    t->Draw(ctx);
    EXPECT_EQ(spy->ys, std::vector<float>{200.0f});
    t->bDrawTwice = true;
    spy->ys.clear();
    t->Draw(ctx);
    EXPECT_EQ(spy->ys, (std::vector<float>{200.0f, 384.0f}));
    EXPECT_EQ(t->attributes.position.y, 200.0f) << "restored";
}
