// HUD items and counters: a counter's steps from 0 to 2500, a change while
// holding and while leaving, the always-on and always-off modes, the rests
// by alignment, Show restarting the hold, the counters' lay-out, and the
// text buffers at their extremes.
#include "game/hud/HudItem.h"

#include <climits>
#include <string>
#include <vector>

#include "HudFixture.h"
#include "game/hud/HudMeters.h"
#include "game/hud/UITools.h"

namespace {

class HudItems : public HudUITest {
protected:
    void TearDown() override {
        // Made objects are destroyed before the base TearDown, which takes down the menu strings
        // set up for them.
        for (UIObject* o : made) {
            o->Destroy();
        }
        HudUITest::TearDown();
    }
    // Creates the item through its type's descriptor, which needs the types the base SetUp
    // registered. The fixture keeps the object and destroys it, so a test must not.
    template <class T>
    T* Make(int alignment = UIALIGN_LEFT | UIALIGN_TOP) {
        T* t = (T*)T::descriptor.CreateInstance();
        t->attributes.alignment = alignment;
        t->attributes.flags |= UIATTR_ALIGNMENT;
        made.push_back(t);
        return t;
    }
    // Frames until the counter's state is s (at most limit); -1 if never.
    static int RunUntil(HudItem* item, int s, int limit = 200) {
        // Counts updates from 1, so a result of 20 at 0.1 s a frame means two seconds. The state
        // is looked at after an update, so one that already holds is reported as 1 if it stays.
        for (int i = 1; i <= limit; i++) {
            item->Update();
            if (item->state == s) {
                return i;
            }
        }
        return -1;
    }
    std::vector<UIObject*> made;
};

} // namespace

TEST_F(HudItems, ACounterEntersStepsTo2500HoldsAndLeaves) {
    HudCounter* c = Make<HudCounter>();
    c->target = 2500;
    std::vector<int> shown;
    int frame = 0, firstStep = -1, lastStep = -1;
    // Capped at 200 frames, so a counter that never settles fails the checks instead of hanging
    // the test.
    while (c->state != HUDSTATE_ON && frame < 200) {
        const int before = c->displayed;
        c->Update();
        frame++;
        if (c->displayed != before) {
            shown.push_back(c->displayed);
            firstStep = firstStep < 0 ? frame : firstStep;
            lastStep = frame;
            EXPECT_EQ(std::string(c->textBuffer), std::to_string(c->displayed));
        }
    }
    // The step shrinks with the gap that is left. From 0 the gap of 2500 gives 1000, then 1500
    // down to 300 gives 100, 200 down to 30 gives 10, and 20 or less gives 1. That makes 1 + 13 +
    // 18 + 20 = 52 values.
    std::vector<int> expected = {1000};
    for (int v = 1100; v <= 2300; v += 100) {
        expected.push_back(v);
    }
    for (int v = 2310; v <= 2480; v += 10) {
        expected.push_back(v);
    }
    for (int v = 2481; v <= 2500; v++) {
        expected.push_back(v);
    }
    ASSERT_EQ(expected.size(), 52u);
    EXPECT_EQ(shown, expected);
    // Entering 0.5 s (five frames, or six as the float steps fall), the
    // 0.1 s pause, then one step a frame of 0.1 s.
    EXPECT_GE(firstStep, 7);
    EXPECT_LE(firstStep, 8);
    // 52 values on consecutive frames span 51 frames, so no frame of the count was skipped.
    EXPECT_EQ(lastStep - firstStep, 51);
    EXPECT_EQ(c->transition, 0.0f);
    // The hold of 2 s, then 0.5 s out and hidden.
    EXPECT_EQ(RunUntil(c, HUDSTATE_LEAVING), 20);
    EXPECT_EQ(RunUntil(c, HUDSTATE_OFF), 5);
    EXPECT_FALSE(c->bVisible);
    // The hidden place is 100 above the resting place at the top edge.
    EXPECT_FLOAT_EQ(c->attributes.position.y, 38.4f - 100.0f);
}

TEST_F(HudItems, AChangeWhileHoldingCountsInPlaceAndWhileLeavingSlidesIn) {
    HudCounter* c = Make<HudCounter>();
    c->target = 3;
    ASSERT_GT(RunUntil(c, HUDSTATE_ON), 0);
    c->Update();
    c->target = 5;
    // One update is enough to notice the new target. The item is already in place, so it goes
    // straight to counting and its transition stays 0.
    c->Update();
    EXPECT_EQ(c->state, HUDSTATE_COUNTING) << "no slide";
    EXPECT_EQ(c->transition, 0.0f);
    ASSERT_GT(RunUntil(c, HUDSTATE_LEAVING), 0);
    c->Update();
    // Above zero means that the item is already part of the way out, so the new target has to turn
    // it round.
    const float out = c->transition;
    EXPECT_GT(out, 0.0f);
    c->target = 6;
    c->Update();
    EXPECT_EQ(c->state, HUDSTATE_ENTERING);
    EXPECT_TRUE(c->bVisible);
    ASSERT_GT(RunUntil(c, HUDSTATE_ON), 0);
    EXPECT_EQ(c->displayed, 6);
}

TEST_F(HudItems, ScreenModesKeepItemsOnOrOffAndShowRestartsTheHold) {
    // Always on: never leaves after its hold.
    HudCounter* on = Make<HudCounter>();
    on->SetAlwaysOnScreen(true, true);
    EXPECT_EQ(on->state, HUDSTATE_ENTERING);
    // 100 frames are 10 s, five times the normal hold, so -1 shows that the hold no longer ends.
    EXPECT_EQ(RunUntil(on, HUDSTATE_LEAVING, 100), -1);
    EXPECT_EQ(on->state, HUDSTATE_ON);
    on->SetAlwaysOnScreen(false, true);
    EXPECT_EQ(on->state, HUDSTATE_LEAVING);

    // Always off: never enters, but the display steps every frame.
    HudCounter* off = Make<HudCounter>();
    off->SetAlwaysOffScreen(true, false);
    off->target = 30;
    // The first gap of 30 still steps by 10. From 10 on, the gap is 20 or less and the step is 1.
    const int steps[] = {10, 11, 12, 13}; // a gap of 20 steps by 1
    for (int v : steps) {
        off->Update();
        EXPECT_EQ(off->displayed, v);
        EXPECT_EQ(off->state, HUDSTATE_OFF);
        EXPECT_FALSE(off->bVisible);
    }

    // Without animation, a counting item keeps counting.
    HudCounter* counting = Make<HudCounter>();
    counting->target = 50;
    ASSERT_GT(RunUntil(counting, HUDSTATE_COUNTING), 0);
    // Forcing the item on without animation must not skip to the holding state, or the count
    // towards 50 would be cut short.
    counting->SetAlwaysOnScreen(true, false);
    EXPECT_EQ(counting->state, HUDSTATE_COUNTING);
    EXPECT_EQ(counting->screenMode, HUDMODE_ALWAYS_ON);

    // Show to a holding item starts its 2 s hold again; to one leaving,
    // it enters.
    HudCounter* held = Make<HudCounter>();
    held->target = 1;
    ASSERT_GT(RunUntil(held, HUDSTATE_ON), 0);
    for (int i = 0; i < 15; i++) {
        held->Update();
    }
    // 15 frames of 0.1 s use 1.5 s of the 2 s hold. Show has to bring back the full time, which is
    // why leaving then takes 20 more frames and not 5.
    EXPECT_NEAR(held->stateTimer, 0.5f, 1e-4f);
    held->SendMessage(UIMSG_SHOW);
    EXPECT_EQ(held->state, HUDSTATE_ON);
    EXPECT_FLOAT_EQ(held->stateTimer, 2.0f);
    EXPECT_EQ(RunUntil(held, HUDSTATE_LEAVING), 20);
    held->SendMessage(UIMSG_SHOW);
    EXPECT_EQ(held->state, HUDSTATE_ENTERING);
}

TEST_F(HudItems, EveryStateChangePlacesTheItemAtItsRest) {
    // Top and bottom items slide along y, and items in the middle row along x, with the centre one
    // resting where the left one does. Opposite edges mirror each other: 38.4 and 473.6 add up to
    // 512, 48 and 592 to 640. Each off place lies 100 further out.
    const struct {
        int alignment;
        bool bY;
        float on, off;
    } rests[] = {
        {UIALIGN_LEFT | UIALIGN_TOP, true, 38.4f, -61.6f},
        {UIALIGN_RIGHT | UIALIGN_TOP, true, 38.4f, -61.6f},
        {UIALIGN_CENTRE | UIALIGN_BOTTOM, true, 473.6f, 573.6f},
        {UIALIGN_LEFT | UIALIGN_MIDDLE, false, 48.0f, -52.0f},
        {UIALIGN_CENTRE | UIALIGN_MIDDLE, false, 48.0f, -52.0f},
        {UIALIGN_RIGHT | UIALIGN_MIDDLE, false, 592.0f, 692.0f},
    };
    for (const auto& r : rests) {
        HudItem* item = Make<HudItem>(r.alignment);
        // 999 is a marker: the sliding axis must be overwritten, while the other axis must still
        // read 999 afterwards.
        item->attributes.position = {999.0f, 999.0f, 0.0f, 1.0f};
        item->SetState(HUDSTATE_ON);
        EXPECT_FLOAT_EQ(r.bY ? item->attributes.position.y : item->attributes.position.x, r.on) << r.alignment;
        EXPECT_FLOAT_EQ(r.bY ? item->attributes.position.x : item->attributes.position.y, 999.0f) << r.alignment;
        EXPECT_TRUE(item->bVisible) << "shown when coming from off";
        item->SetState(HUDSTATE_OFF);
        EXPECT_FLOAT_EQ(r.bY ? item->attributes.position.y : item->attributes.position.x, r.off) << r.alignment;
        EXPECT_FALSE(item->bVisible);
    }
}

TEST_F(HudItems, CountersLayTheirNumberOutBesideTheIcon) {
    // The text is right-aligned, so textX is its right end: 118, the full width, from the left
    // edge, and 50 - 118 = -68 from the right. Centred, text and icon lie half the width, 59, to
    // either side. The 24 is half the height, turned negative at the bottom.
    const struct {
        int alignment;
        float textX, textY;
        int imageAlignment;
        float imageX;
    } layouts[] = {
        {UIALIGN_LEFT | UIALIGN_TOP, 118.0f, 24.0f, UIALIGN_LEFT | UIALIGN_TOP, 0.0f},
        {UIALIGN_RIGHT | UIALIGN_TOP, -68.0f, 24.0f, UIALIGN_RIGHT | UIALIGN_TOP, 0.0f},
        {UIALIGN_LEFT | UIALIGN_BOTTOM, 118.0f, -24.0f, UIALIGN_LEFT | UIALIGN_BOTTOM, 0.0f},
        {UIALIGN_CENTRE | UIALIGN_MIDDLE, 59.0f, 0.0f, UIALIGN_LEFT | UIALIGN_MIDDLE, -59.0f},
    };
    for (const auto& l : layouts) {
        ImageCounter* c = Make<ImageCounter>(l.alignment);
        c->AlignChildren();
        EXPECT_EQ(c->attributes.width, 118.0f);
        EXPECT_EQ(c->attributes.height, 48.0f);
        EXPECT_EQ(c->text->attributes.alignment, UIALIGN_RIGHT | UIALIGN_MIDDLE);
        EXPECT_EQ(c->text->attributes.position.x, l.textX) << l.alignment;
        EXPECT_EQ(c->text->attributes.position.y, l.textY) << l.alignment;
        EXPECT_EQ(c->image->attributes.alignment, l.imageAlignment) << l.alignment;
        EXPECT_EQ(c->image->attributes.position.x, l.imageX) << l.alignment;
        EXPECT_STREQ(c->text->text, c->textBuffer);
        EXPECT_STREQ(c->text->fontName, "font_arial");
    }
}

TEST_F(HudItems, TextBuffersHoldTheirExtremes) {
    HudCounter* c = Make<HudCounter>();
    // The longest int takes 11 characters and the terminator.
    c->ResetCounter(INT_MIN);
    EXPECT_STREQ(c->textBuffer, "-2147483648");
    // The gap from INT_MIN to INT_MAX is 4294967295, which does not fit an int. Overflow could
    // turn the step's sign or size, so the display is checked to move up by exactly 1000.
    c->target = INT_MAX;
    c->UpdateDisplay();
    EXPECT_EQ(c->displayed, INT_MIN + 1000) << "the gap of two ints counted in 64 bits";

    CurrentOfTotalCounter* t = Make<CurrentOfTotalCounter>(0);
    EXPECT_STREQ(t->currentBuffer, "0");
    EXPECT_STREQ(t->separatorBuffer, "/");
    t->SetCurrent(INT_MIN);
    EXPECT_STREQ(t->currentBuffer, "-2147483648");
    EXPECT_EQ(t->current, INT_MIN);
    t->SetTotal(-123456789);
    EXPECT_STREQ(t->totalBuffer, "-123456789");
    // A total of zero is shown as empty text, not as "0", unlike the current value, which starts
    // as "0".
    t->SetTotal(0);
    EXPECT_STREQ(t->totalBuffer, "");
    t->SetSeparator("a separator far too long");
    // Seven characters are kept and the rest is dropped; a null separator below counts as empty.
    EXPECT_STREQ(t->separatorBuffer, "a separ");
    t->SetSeparator(nullptr);
    EXPECT_STREQ(t->separatorBuffer, "");
    EXPECT_STREQ(t->totalText->text, t->totalBuffer);
    EXPECT_EQ(t->GetChildCount(), 4);
}

TEST_F(HudItems, ImageRowsAreCentredAndCutAtTwenty) {
    ImageArrayCounter* row = Make<ImageArrayCounter>(0);
    row->InitImages("paw_health", 5);
    // Images stand 40 apart around x = 320: five take 200, so the first is at 320 - 100 = 220.
    const float xs[] = {220, 260, 300, 340, 380};
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(row->images[i].attributes.position.x, xs[i]);
        EXPECT_EQ(row->images[i].attributes.position.y, 467.0f);
        EXPECT_EQ(row->images[i].attributes.alignment, UIALIGN_LEFT | UIALIGN_MIDDLE);
        EXPECT_EQ(row->images[i].pParent, row);
    }
    row->count = 2;
    RenderContext ctx;
    row->Draw(ctx);
    // With a count of 2, images 0 and 1 are drawn in full and those from index 2 on are faded to a
    // quarter.
    EXPECT_EQ(row->images[1].attributes.colour.w, 1.0f);
    EXPECT_EQ(row->images[2].attributes.colour.w, 0.25f);
    row->InitImages("paw_air", 25);
    EXPECT_EQ(row->total, 20);
    EXPECT_EQ(row->GetChildCount(), 20) << "the earlier row taken out first";
    // 25 is cut to 20, which take 800: the first lies at 320 - 400 = -80 and the last at -80 + 19
    // * 40 = 680, so a full row runs past both sides.
    EXPECT_EQ(row->images[0].attributes.position.x, -80.0f);
    EXPECT_EQ(row->images[19].attributes.position.x, 680.0f);
    // A negative number counts as none and also removes the twenty images from before.
    row->InitImages("paw_air", -3);
    EXPECT_EQ(row->total, 0);
    EXPECT_EQ(row->GetChildCount(), 0);
    // Ends with three images in place, so that TearDown destroys a row that still has children.
    row->InitImages("paw_air", 3);
}
