// Sound-event ids as animation scripts and props resolve them.
#include <gtest/gtest.h>

#include "framework/PXSound.h"

// Resolves names against a small event table, where the id is the entry's index and 0 means no
// match.
TEST(PXSound, ResolvesANameToItsPositionIgnoringCase) {
    // The null entry must be stepped over for "thud" to give 4.
    const char* const names[] = {"step", "step", "Swish", nullptr, "thud"};
    PXSound_SetEventTable(names, 5);
    const struct {
        const char* name;
        int id;
    } cases[] = {
        {"swish", 2}, {"SWISH", 2}, {"thud", 4},
        {"step", 1},  // entry 0 never matches, even by name
        {"stomp", 0}, {"", 0},      {nullptr, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PXSound_ResolveSound(c.name), c.id) << (c.name ? c.name : "(null)");
    }
    // The count stays at 3, so the null table itself has to be noticed.
    PXSound_SetEventTable(nullptr, 3);
    EXPECT_EQ(PXSound_ResolveSound("swish"), 0) << "no table";
    PXSound_SetEventTable(names, 0);
    EXPECT_EQ(PXSound_ResolveSound("swish"), 0) << "an empty table";
}
