#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/gx.h"
#include "platform/platform.h"
#include "platform/vi.h"
#include "support/Golden.h"
#include "support/TestPlatform.h"

namespace {

std::vector<u8> gXfb(640 * 448 * 2);

void ShowOneFrame(u32 leftColour) {
    for (u16 y = 0; y < 448; y++) {
        for (u16 x = 0; x < 640; x++) {
            GXPokeARGB(x, y, x < 256 ? leftColour : 0xFF0000FF);
        }
    }
    GXCopyDisp(gXfb.data(), GX_TRUE);
}

void StartDisplay(const PlatformOptions& options) {
    TestPlatform_Restart(options);
    GXInit(nullptr, 0);
    GXRenderModeObj mode = GXNtsc480Int;
    mode.efbHeight = 448;
    mode.xfbHeight = 448;
    mode.viHeight = 448;
    VIConfigure(&mode);
    VIConfigurePan(0, 0, 512, 448);
    GXSetDispCopySrc(0, 0, 640, 448);
    GXSetDispCopyDst(640, 448);
    GXSetDispCopyYScale(1.0f);
    VISetNextFrameBuffer(gXfb.data());
    VIFlush();
}

} // namespace

TEST(Present, ScreenshotShowsThePanWindowOfTheDisplayedFrame) {
    StartDisplay(PlatformOptions{});
    ShowOneFrame(0xFFFFFFFF);
    std::string path = testing::TempDir() + "present_shot.png";
    ASSERT_TRUE(Platform_WriteScreenshot(path.c_str()));
    int w = 0, h = 0;
    std::vector<u8> rgb;
    ASSERT_TRUE(Golden_ReadPng(path, &w, &h, &rgb));
    EXPECT_EQ(w, 512);
    EXPECT_EQ(h, 448);
    auto px = [&](int x, int y) { return &rgb[((size_t)y * w + x) * 3]; };
    EXPECT_GE(px(10, 10)[0], 250);
    EXPECT_GE(px(10, 10)[2], 250);
    EXPECT_LE(px(300, 400)[0], 5);
    EXPECT_GE(px(300, 400)[2], 240);
    EXPECT_FALSE(Platform_WriteScreenshot("/nonexistent-dir/x.png"));
    std::remove(path.c_str());
}

TEST(PresentDeathTest, RunEndsAfterTheLastFrameWithItsScreenshot) {
    std::string path = testing::TempDir() + "present_last.png";
    std::remove(path.c_str());
    EXPECT_EXIT(
        {
            PlatformOptions o;
            o.frames = 3;
            o.screenshot = path.c_str();
            StartDisplay(o);
            ShowOneFrame(0xFFFF0000);
            ShowOneFrame(0xFFFF0000);
            ShowOneFrame(0xFF00FF00);
            fprintf(stderr, "still running\n");
        },
        testing::ExitedWithCode(0), "^$");
    int w = 0, h = 0;
    std::vector<u8> rgb;
    ASSERT_TRUE(Golden_ReadPng(path, &w, &h, &rgb));
    EXPECT_GE(rgb[1], 240) << "the third frame (green) is the one written";
    EXPECT_LE(rgb[0], 10);
    std::remove(path.c_str());
}
