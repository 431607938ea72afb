/*
 * Checks what reaches the display: the screenshot, the per-frame hash file, and the exit after a
 * set number of frames. StartDisplay restarts the platform and shows a 512-pixel window of a
 * 640-pixel picture; ShowOneFrame then paints and copies one picture, which counts as one
 * presented frame. It has to run first, because the copies land in the shared buffer that it hands
 * to the video interface.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/gx.h"
#include "platform/platform.h"
#include "platform/vi.h"
#include "support/Golden.h"
#include "support/TestFolder.h"
#include "support/TestPlatform.h"

namespace {

// Lives outside the tests because the video interface is given its address.
std::vector<u8> gXfb(640 * 448 * 2);

// Left part in one colour, the rest blue but for a column beyond the pan
// window.
void ShowOneFrame(u32 leftColour, u32 hiddenColumnColour = 0xFF0000FF) {
    for (u16 y = 0; y < 448; y++) {
        for (u16 x = 0; x < 640; x++) {
            GXPokeARGB(x, y, x < 256 ? leftColour : (x == 600 ? hiddenColumnColour : 0xFF0000FF));
        }
    }
    GXCopyDisp(gXfb.data(), GX_TRUE);
}

void StartDisplay(const PlatformOptions& options) {
    TestPlatform_Restart(options);
    GXInit(nullptr, 0);
    // A copy, so the changed heights don't reach the library's shared mode.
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
    TestFolder folder;
    std::string path = folder.File("shot.png");
    ASSERT_TRUE(Platform_WriteScreenshot(path.c_str()));
    int w = 0, h = 0;
    std::vector<u8> rgb;
    ASSERT_TRUE(Golden_ReadPng(path, &w, &h, &rgb));
    EXPECT_EQ(w, 512);
    EXPECT_EQ(h, 448);
    auto px = [&](int x, int y) { return &rgb[((size_t)y * w + x) * 3]; };
    // Limits rather than exact values, as the colours have been through YCbCr and back.
    EXPECT_GE(px(10, 10)[0], 250);
    EXPECT_GE(px(10, 10)[2], 250);
    EXPECT_LE(px(300, 400)[0], 5);
    EXPECT_GE(px(300, 400)[2], 240);
    // The folder "missing" was not created, so the file can't be opened.
    EXPECT_FALSE(Platform_WriteScreenshot(folder.File("missing/x.png").c_str()));
}

namespace {

// FNV-1a over the pan window (512 of 640 pixels, 448 lines) of gXfb, as the
// frame-hash file promises.
u64 PanWindowHash() {
    u64 h = 0xcbf29ce484222325ull;
    for (int y = 0; y < 448; y++) {
        // A row takes 1280 bytes and only the first 1024 are hashed; column 600 starts at byte
        // 1200 and is left out.
        for (int i = 0; i < 512 * 2; i++) {
            h = (h ^ gXfb[(size_t)y * 640 * 2 + i]) * 0x100000001b3ull;
        }
    }
    return h;
}

} // namespace

TEST(Present, FrameHashesGetALinePerPresentedFrameOfWhatIsShown) {
    TestFolder folder;
    std::string path = folder.File("hashes.txt");
    PlatformOptions o;
    // The option is a bare pointer into path, so path must outlive its use and stay unchanged.
    o.frameHashes = path.c_str();
    StartDisplay(o);
    u32 first = Platform_GetPresentedFrames() + 1;
    ShowOneFrame(0xFFFFFFFF);
    // Must be taken before the next frame overwrites gXfb.
    u64 white = PanWindowHash();
    ShowOneFrame(0xFFFFFFFF);
    ShowOneFrame(0xFF00FF00);
    u64 green = PanWindowHash();
    ShowOneFrame(0xFF00FF00, 0xFFFF0000); // beyond the pan window: not shown, so not hashed
    EXPECT_EQ(Platform_HashDisplayedFrame(), green);
    EXPECT_NE(white, green);

    // The option is still active here, so the lines must already have been written out to the
    // file.
    FILE* f = fopen(path.c_str(), "r");
    ASSERT_NE(f, nullptr);
    std::vector<std::pair<u32, u64>> lines;
    unsigned frame = 0;
    unsigned long long hash = 0;
    while (fscanf(f, "%u %16llx\n", &frame, &hash) == 2) {
        lines.push_back({frame, hash});
    }
    fclose(f);
    std::vector<std::pair<u32, u64>> want = {
        {first, white}, {first + 1, white}, {first + 2, green}, {first + 3, green}};
    EXPECT_EQ(lines, want);
    StartDisplay(PlatformOptions{}); // the file is closed with the option gone
}

TEST(PresentDeathTest, RunEndsAfterTheLastFrameWithItsScreenshot) {
    TestFolder folder;
    std::string path = folder.File("last.png");
    // The frames run in a child process. The third one ends it, and the anchored pattern allows
    // just the screenshot line on stderr, so "still running" would fail the match.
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
        testing::ExitedWithCode(0), "^screenshot: [^\n]*/last\\.png\n$");
    int w = 0, h = 0;
    std::vector<u8> rgb;
    ASSERT_TRUE(Golden_ReadPng(path, &w, &h, &rgb));
    EXPECT_GE(rgb[1], 240) << "the third frame (green) is the one written";
    EXPECT_LE(rgb[0], 10);
}
