// Prop flags: the named bits from ini lines, set and clear in step with the
// engine's no-draw bit, and the flag messages.
#include "framework/PropFlags.h"

#include <gtest/gtest.h>

#include "engine/core/files/IniFixture.h"
#include "engine/core/scene/QEProp.h"

namespace {

TEST(PropFlags, IniLinesSetOrClearTheirBitsByName) {
    // bEnabled stands for three bits at once, 0x8000, 0x10000 and 0x40000, together 0x58000.
    // Clearing them in 0x7F000 leaves 0x27000, and the unrelated 0x8 stays. bDisabled is consumed
    // but changes nothing, and bVisible = false does not raise the no-draw bit here.
    struct {
        const char* line;
        u32 before;
        bool consumed;
        u32 after;
    } cases[] = {
        {"bEnabled = false", 0x7F000 | 0x8, true, (0x7F000 & ~0x58000u) | 0x8},
        {"bEnabled = true", 0, true, 0x58000},
        {"bDisabled = true", 0x10000, true, 0x10000},
        {"bFunctioning = on", 0, true, 0x20000},
        {"bcollideon = true", 0, true, 0x40000},
        {"NoTrivialRejection = true", 0x1, true, 0x200001},
        {"bVisible = false", 0x18000, true, 0x8000},
        {"bSomethingElse = true", 0x5, false, 0x5},
    };
    for (const auto& c : cases) {
        CompiledIni ini(c.line);
        unsigned int flags = c.before;
        EXPECT_EQ(PropFlagsLoadLine(&flags, ini->GetFirstLine()), c.consumed) << c.line;
        EXPECT_EQ(flags, c.after) << c.line;
    }
    unsigned int flags = 0x4;
    // Init adds its bits to those already present: 0x4 becomes 0x10004.
    PropFlagsInit(&flags, PROPFLAG_VISIBLE);
    EXPECT_EQ(flags, 0x10004u);
}

TEST(PropFlags, SetAndClearKeepTheNoDrawBitInStepWithVisibility) {
    unsigned int flags = PROPFLAG_ENABLED;
    PropFlagsClear(&flags, PROPFLAG_UPDATING);
    EXPECT_EQ(flags, (u32)(PROPFLAG_VISIBLE | PROPFLAG_COLLIDE_ON));
    PropFlagsClear(&flags, PROPFLAG_VISIBLE);
    // Only clearing the visible bit raises no-draw. Setting another bit, such as functioning
    // below, leaves it raised until visible is set again.
    EXPECT_EQ(flags, (u32)PROPFLAG_COLLIDE_ON | (u32)QEPROP_NOT_DRAWN);
    PropFlagsSet(&flags, PROPFLAG_FUNCTIONING);
    EXPECT_NE(flags & QEPROP_NOT_DRAWN, 0u);
    PropFlagsSet(&flags, PROPFLAG_VISIBLE);
    EXPECT_EQ(flags, (u32)(PROPFLAG_COLLIDE_ON | PROPFLAG_FUNCTIONING | PROPFLAG_VISIBLE));
}

TEST(PropFlags, MessagesSwitchGameBitsAndOnlySwitchingOnTouchesEngineBits) {
    const u32 engine = QEPROP_NOT_UPDATED | QEPROP_NOT_DRAWN;
    // Messages 261 to 268 come in pairs that clear and then set one bit, and 277 and 278 set and
    // clear the three enabled bits. Switching on also drops the matching engine bit: 262 drops
    // not-updated and keeps no-draw, 264 the reverse. The last four ids lie just outside the
    // handled ones and must leave the flags as they were.
    struct {
        int id;
        u32 before;
        bool handled;
        u32 after;
    } cases[] = {
        {261, 0x8000 | engine, true, engine},
        {262, engine, true, 0x8000 | QEPROP_NOT_DRAWN},
        {263, 0x10000, true, 0},                  // no-draw is left alone
        {264, engine, true, 0x10000 | QEPROP_NOT_UPDATED},
        {265, 0x40000, true, 0},
        {266, 0, true, 0x40000},
        {267, 0x20000, true, 0},
        {268, 0, true, 0x20000},
        {277, engine, true, 0x58000},
        {278, 0x7F000 | engine, true, (0x7F000 & ~0x58000u) | engine},
        {270, 0x8000, false, 0x8000},
        {269, 0, false, 0},
        {276, 0, false, 0},
        {279, 0, false, 0},
    };
    for (const auto& c : cases) {
        unsigned int flags = c.before;
        QEMessage m = {c.id};
        EXPECT_EQ(PropFlagsMessage(&flags, &m), c.handled) << c.id;
        EXPECT_EQ(flags, c.after) << c.id;
    }
}

} // namespace
