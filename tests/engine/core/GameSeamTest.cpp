// The table through which the engine calls the layers above it: each call
// reaches what the game installed, and an entry left null does its
// documented default.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/core/Game.h"
#include "engine/core/scene/QELevelChunk.h"
#include "engine/core/System_GC.h"

namespace {

// The calls seen, in order. Global because the lambdas below capture nothing and so cannot carry
// state of their own.
std::string gSeen;

// Puts back the table that was installed before the test, so entries replaced here do not reach
// later tests in the same process.
class GameSeam : public testing::Test {
protected:
    void SetUp() override { saved = gQEGame; }
    void TearDown() override { QEGame_Install(saved); }
    QEGameInterface saved;
};

TEST_F(GameSeam, NullEntriesDoTheirDefaults) {
    QEGame_Install(QEGameInterface{});
    EXPECT_EQ(gpLogoImage, nullptr);
    EXPECT_TRUE(QELevelChunk::Game_UserInit(nullptr, true));
    EXPECT_TRUE(QELevelChunk::Game_ChunkInitComplete(nullptr, false, nullptr)) << "an unload is agreed to";
    EXPECT_EQ(QELevelChunk::Game_ChunkChooser(nullptr, nullptr, 0, nullptr, 0), nullptr);
    int value = 3;
    QEDebugMenuSystem::AddOption("menu", "label", QEDebugMenuSystem::OPTION_INT, &value, {1}, nullptr, nullptr);
    // The option call has nowhere to go, so the variable behind the option keeps its 3.
    EXPECT_EQ(value, 3);
}

TEST_F(GameSeam, EachCallReachesTheInstalledEntry) {
    static const u8 logo[4] = {1, 2, 3, 4};
    static QELevelChunk* const chosen = (QELevelChunk*)(uintptr_t)0x1000; // never dereferenced
    // The entries return false or a marked pointer, the opposite of the defaults checked above, so
    // a default cannot pass for a call that got through.
    QEGameInterface game = {};
    game.logoImage = logo;
    game.ChunkUserInit = [](QELevelChunk*, bool bInit) {
        gSeen += bInit ? "init " : "deinit ";
        return false;
    };
    game.ChunkInitComplete = [](QELevelChunk*, bool bComplete, QEPropDescriptor*) {
        gSeen += bComplete ? "ready " : "unload? ";
        return false;
    };
    game.ChunkChooser = [](QEChunkRequest*, const char**, int keepCount, QELevelChunk**, int) {
        gSeen += "choose" + std::to_string(keepCount) + " ";
        return chosen;
    };
    game.DebugMenuAddOption = [](const char* menu, const char* label, QEDebugMenuSystem::OptionType type, void*,
                                 QEDebugMenuSystem::ModifyAmount step, void (*)(void*), void*) {
        gSeen += std::string(menu) + "/" + label + ":" + std::to_string(type) + ":" + std::to_string(step.f) + " ";
    };
    game.ResolveSound = [](const char* name) { return (int)std::string(name).size(); };
    // The log outlives a test run, so a repeated run would otherwise start with the old text.
    gSeen.clear();
    QEGame_Install(game);

    EXPECT_EQ(gpLogoImage, logo);
    EXPECT_FALSE(QELevelChunk::Game_UserInit(nullptr, true));
    // Only the log shows this call: bInit false adds "deinit".
    QELevelChunk::Game_UserInit(nullptr, false);
    EXPECT_FALSE(QELevelChunk::Game_ChunkInitComplete(nullptr, false, nullptr)) << "the game holds the unload";
    EXPECT_EQ(QELevelChunk::Game_ChunkChooser(nullptr, nullptr, 2, nullptr, 0), chosen);
    QEDebugMenuSystem::ModifyAmount step;
    step.f = 0.5f;
    QEDebugMenuSystem::AddOption("Water", "Height", QEDebugMenuSystem::OPTION_FLOAT, nullptr, step, nullptr, nullptr);
    // The log proves both order and arguments: keepCount 2 gives "choose2", and the step of 0.5 is
    // printed by std::to_string with six decimals.
    EXPECT_EQ(gSeen, "init deinit unload? choose2 Water/Height:1:0.500000 ");
    EXPECT_EQ(gQEGame.ResolveSound("swish"), 5);
}

} // namespace
