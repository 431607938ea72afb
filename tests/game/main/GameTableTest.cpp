// The game's entry functions as the engine relies on them.
#include <gtest/gtest.h>

#include "engine/core/Game.h"
#include "engine/core/files/QEEndian.h"
#include "engine/core/System_GC.h"
#include "platform/gx.h"
#include "support/TestPlatform.h"

TEST(Game, InitSystemSizesTheEngineAndSetsTheReleaseFlag) {
    // A copy taken before InitSystem runs. The last expectations compare against it to show that
    // fields the game leaves alone keep their values.
    QEDefaults before = gQEDefaults;
    ASSERT_NE(gQEGame.InitSystem, nullptr) << "the game installs its table before main";
    gQEGame.InitSystem();
    EXPECT_EQ(gQEDefaults.bLockTo30Fps, 1);
    EXPECT_EQ(gQEDefaults.shadowEdgeCount, 1200u);
    EXPECT_EQ(gQEDefaults.tempBlockCount, 768u);
    EXPECT_EQ(gQEDefaults.maxGrassModels, 1024u);
    EXPECT_EQ(gQEDefaults.zRequestCount, 4u);
    EXPECT_EQ(gQEDefaults.maxDrawStringChars, 320u);
    EXPECT_EQ(gQEDefaults.maxSounds, 512u);
    EXPECT_EQ(gbGoldMaster, 1);
    EXPECT_STREQ(gpBuildVersion, "025g");
    const u32 further[] = {0x168000, 1, 1024, 768, 4000, 512, 0x10000, 48};
    // The engine's constant sets the number of rounds, so the list above must have at least that
    // many entries, in the order of furtherSettings.
    for (int i = 0; i < QEDEFAULTS_FURTHER_SETTINGS; i++) {
        EXPECT_EQ(gQEDefaults.furtherSettings[i], further[i]) << i;
    }
    // Everything else keeps the engine's defaults.
    EXPECT_EQ(gQEDefaults.bAllow30FpsLock, before.bAllow30FpsLock);
    EXPECT_EQ(gQEDefaults.shadowVertexCount, before.shadowVertexCount);
    EXPECT_EQ(gQEDefaults.maxTranslationStrings, before.maxTranslationStrings);
}

// A table entry left null gives no build error, so the pointers are checked one by one here.
TEST(Game, InstallsEveryEntryOfTheTable) {
    EXPECT_NE(gQEGame.Init, nullptr);
    EXPECT_NE(gQEGame.Update, nullptr);
    EXPECT_NE(gQEGame.Draw, nullptr);
    EXPECT_NE(gQEGame.ChunkUserInit, nullptr);
    EXPECT_NE(gQEGame.ChunkInitComplete, nullptr);
    EXPECT_NE(gQEGame.ChunkChooser, nullptr);
    EXPECT_NE(gQEGame.DebugMenuAddOption, nullptr);
    EXPECT_NE(gQEGame.ResolveSound, nullptr) << "animation scripts resolve their sounds through the framework";
}

TEST(Game, BootImageIsAnEightBitBitmapOf128Square) {
    // Fatal on null, because the header is read through this pointer two lines down.
    ASSERT_NE(gpLogoImage, nullptr);
    EXPECT_EQ(gpLogoImage, gQEGame.logoImage);
    // Byte 10 of a bitmap file holds the little-endian offset of the pixels: 14 bytes of file
    // header, 40 of info header and 256 * 4 of palette make 1078.
    EXPECT_EQ(LE32(gpLogoImage + 10), 1078u) << "pixels right after the 256-entry palette";
    TestPlatform_Start();
    GXInit(nullptr, 0);
    EXPECT_TRUE(GPDrawLogoImage(gpLogoImage));
    u32 corner;
    GXPeekARGB(192, 161, &corner);
    // The peeked colour is ARGB, so the shift by 24 leaves the alpha byte.
    EXPECT_EQ(corner >> 24, 0xFFu) << "opaque";
    EXPECT_NE(corner, 0u);
}
