// The message map's names and ids, and its ini key reader.
#include "game/flow/messages/MessageMap.h"

#include <gtest/gtest.h>

#include "engine/core/files/IniFixture.h"

namespace {

// The table mixes spellings of one name to show that lookup ignores case. An empty, unknown or
// null name gives 0, which lies outside the 255 to 404 id range.
TEST(MessageMap, NamesAndIds) {
    const struct {
        const char* name;
        int id;
    } cases[] = {{"FunctionOn", 268}, {"functionon", 268}, {"FUNCTIONON", 268}, {"Spawn", 255},
                 {"DestroyDoomerang", 404}, {"Up", 400}, {"Down", 401}, {"ObjectiveActivate", 283},
                 {"EnvFX_Tunnel", 353}, {"Trigger", 402}, {"", 0}, {"Spawn2", 0}, {nullptr, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(globalMessageMap.GetIdFromString(c.name), c.id) << (c.name ? c.name : "(null)");
    }
    EXPECT_EQ(globalMessageMap.firstId, 255);
    EXPECT_EQ(globalMessageMap.count, 150);
    for (int i = 0; i < MESSAGEMAP_COUNT; i++) {
        ASSERT_NE(globalMessageStrings[i], nullptr);
        EXPECT_EQ(globalMessageMap.GetIdFromString(globalMessageStrings[i]), 255 + i)
            << globalMessageStrings[i] << " is the first of its name, ignoring case";
        EXPECT_STREQ(globalMessageMap.GetString(255 + i), globalMessageStrings[i]);
    }
    // The 150 ids run from 255 to 255 + 150 - 1 = 404, so these are the nearest values outside the
    // range on both sides.
    EXPECT_EQ(globalMessageMap.GetString(254), nullptr);
    EXPECT_EQ(globalMessageMap.GetString(405), nullptr);
}

TEST(MessageMap, IniKey) {
    CompiledIni ini("message = FunctionOff\nmessage = NoSuchName\nmessage = \"\"\nmessage\nother = Spawn\n");
    // These pair with the first three ini lines: a known name, an unknown one and an empty quoted
    // string. The last two still count as read.
    const int expected[] = {267, 0, 0};
    QEIniLine* line = ini->GetFirstLine();
    for (int e : expected) {
        int id = -5;
        EXPECT_TRUE(MessageMap_LoadLine(line, "MESSAGE", &id));
        EXPECT_EQ(id, e);
        line = ini->GetNextLine(line);
    }
    // The bare key comes next, then a different key; -5 surviving both shows that a refused line
    // leaves id untouched.
    int id = -5;
    EXPECT_FALSE(MessageMap_LoadLine(line, "message", &id)) << "no value to read";
    EXPECT_FALSE(MessageMap_LoadLine(ini->GetNextLine(line), "message", &id)) << "another key";
    EXPECT_EQ(id, -5);
}

} // namespace
