/*
 * Checks the virtual clock through the tick counter, the retrace count and the calendar
 * conversion. Tests that depend on the clock's state restart the platform first, so their tick and
 * field counts begin at known values. From there time is moved by waiting for a retrace or by
 * advancing the clock by hand, and the new readings are compared with exact figures.
 */
#include <gtest/gtest.h>

#include "platform/os.h"
#include "platform/vi.h"
#include "support/TestPlatform.h"

namespace {

PlatformOptions Options(int tv, u32 tickStart = 0) {
    PlatformOptions o;
    o.tvFormat = tv;
    o.tickStart = tickStart;
    return o;
}

} // namespace

TEST(Clock, RetraceWaitMovesTheVirtualClockOneField) {
    struct Case {
        int tv;
        // Both figures come from one tick rate: 675000 * 60 and 810000 * 50 are each 40,500,000
        // ticks a second.
        u32 ticksPerField;
    } cases[] = {{VI_NTSC, 675000}, {VI_PAL, 810000}, {VI_MPAL, 675000}};
    for (const Case& c : cases) {
        TestPlatform_Restart(Options(c.tv));
        EXPECT_EQ(VIGetRetraceCount(), 0u);
        VIWaitForRetrace();
        EXPECT_EQ(OSGetTick(), c.ticksPerField) << "tv " << c.tv;
        EXPECT_EQ(VIGetRetraceCount(), 1u);
        // Part-way through a field, the wait ends at the next boundary.
        PlatformTest_AdvanceClock(1000);
        VIWaitForRetrace();
        // With NTSC the wait starts at tick 676000 and ends at 1350000, not a whole field later at
        // 1351000.
        EXPECT_EQ(OSGetTick(), 2 * c.ticksPerField);
        EXPECT_EQ(VIGetRetraceCount(), 2u);
    }
}

TEST(Clock, TickCounterWrapsAt32Bits) {
    // Starts 100 ticks before the wrap, so 300 ticks end at 200. The later tick is the smaller
    // number, yet unsigned subtraction still gives the 300 that passed.
    TestPlatform_Restart(Options(VI_NTSC, 0xFFFFFFFFu - 99));
    OSTick before = OSGetTick();
    PlatformTest_AdvanceClock(300);
    OSTick after = OSGetTick();
    EXPECT_LT(after, before);
    EXPECT_EQ(after - before, 300u);
    EXPECT_EQ(after, 200u);
}

TEST(Clock, CalendarConversion) {
    struct Case {
        s64 seconds; // since 2000-01-01
        // mon and yday count from 0, mday from 1, and wday from Sunday as 0. Thus 31 + 28 days is
        // yday 59, 29 February, and 3661 seconds is 01:01:01.
        int year, mon, mday, hour, min, sec, wday, yday;
    } cases[] = {
        {0, 2000, 0, 1, 0, 0, 0, 6, 0},                      // a Saturday
        {31 * 86400 + 28 * 86400, 2000, 1, 29, 0, 0, 0, 2, 59}, // leap day
        {366 * 86400 + 3661, 2001, 0, 1, 1, 1, 1, 1, 0},
        {820540800, 2026, 0, 1, 0, 0, 0, 4, 0}, // the virtual clock's start
        {820540800 + 351 * 86400 + 86399, 2026, 11, 18, 23, 59, 59, 5, 351},
    };
    for (const Case& c : cases) {
        OSCalendarTime t;
        // The extra quarter second must show up in msec alone and not round the seconds up.
        OSTicksToCalendarTime(OSSecondsToTicks(c.seconds) + OSMillisecondsToTicks(250), &t);
        EXPECT_EQ(t.year, c.year) << c.seconds;
        EXPECT_EQ(t.mon, c.mon) << c.seconds;
        EXPECT_EQ(t.mday, c.mday) << c.seconds;
        EXPECT_EQ(t.hour, c.hour) << c.seconds;
        EXPECT_EQ(t.min, c.min) << c.seconds;
        EXPECT_EQ(t.sec, c.sec) << c.seconds;
        EXPECT_EQ(t.wday, c.wday) << c.seconds;
        EXPECT_EQ(t.yday, c.yday) << c.seconds;
        EXPECT_EQ(t.msec, 250) << c.seconds;
    }
}

TEST(Clock, VirtualCalendarStartsOnAFixedDay) {
    TestPlatform_Restart(Options(VI_NTSC));
    OSCalendarTime t;
    OSTicksToCalendarTime(OSGetTime(), &t);
    EXPECT_EQ(t.year, 2026);
    EXPECT_EQ(t.mon, 0);
    EXPECT_EQ(t.mday, 1);
}
