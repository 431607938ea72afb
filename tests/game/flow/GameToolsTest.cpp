// The toolbox functions of start-up: the clock in seconds and the
// wide-screen switch over the views that exist.
#include "game/flow/GameTools.h"

#include <gtest/gtest.h>

#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "engine/render/View.h"
#include "game/flow/GameServices.h"

namespace {

// The clock is read on both sides of the call, since a second may tick over in between, and the
// result may match either reading. A month counts as 30 x 86400 = 2592000 seconds and the year
// takes no part; a day, an hour and a minute together add 90060.
TEST(GameTools, TimeInSecondsCountsThirtyDayMonths) {
    TimerInfo t;
    Timer_GetSystemTime(&t);
    const int seconds = Tools_GetTimeInSeconds();
    TimerInfo after;
    Timer_GetSystemTime(&after);
    const int expected = t.month * 2592000 + t.day * 86400 + t.hours * 3600 + t.minutes * 60 + t.seconds;
    const int expectedAfter =
        after.month * 2592000 + after.day * 86400 + after.hours * 3600 + after.minutes * 60 + after.seconds;
    EXPECT_TRUE(seconds == expected || seconds == expectedAfter) << seconds;
}

View gPause;
bool gbHudWide = false;

TEST(GameTools, WideScreenSetsTheSystemTheHudAndEveryViewThatExists) {
    const HudServices savedHud = gHudServices;
    const MenuServices savedMenus = gMenuServices;
    View* const savedDefault = View::pDefaultView;
    View given, fallback;
    given.Init();
    fallback.Init();
    gPause.Init();
    // The default view is a different object from the one given, so the loop below shows that both
    // were reached and not one in place of the other.
    View::pDefaultView = &fallback;
    gHudServices.HudSetWideScreenMode = [](bool b) { gbHudWide = b; };
    gMenuServices.GetPauseView = [] { return &gPause; };
    Tools_EnableWideScreen(&given, true);
    EXPECT_TRUE(System_IsWideScreenEnabled());
    EXPECT_TRUE(gbHudWide);
    for (View* v : {&given, &fallback, &gPause}) {
        EXPECT_EQ(v->horizontalScale, 0.75f);
        EXPECT_EQ(v->verticalScale, 1.0f);
    }
    Tools_EnableWideScreen(nullptr, false);
    EXPECT_FALSE(System_IsWideScreenEnabled());
    EXPECT_FALSE(gbHudWide);
    EXPECT_EQ(given.horizontalScale, 0.75f) << "no view given, none changed";
    EXPECT_EQ(gPause.horizontalScale, 1.0f);
    // These globals outlive the test, and the default view still points at a local that dies at
    // the closing brace.
    View::pDefaultView = savedDefault;
    gHudServices = savedHud;
    gMenuServices = savedMenus;
}

} // namespace
