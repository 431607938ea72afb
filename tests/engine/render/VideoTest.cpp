// The movie wrapper: starting (and the 50 Hz fallback), playing, the end,
// destroying with an owned or a given material, a missing movie, the
// remaining time and the frame's planes, and the movie drawn as a quad.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/DiscFixture.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/files/QEEndian.h"
#include "engine/core/QEHeap.h"
#include "engine/core/sound/Sound.h"
#include "engine/core/sound/SoundVoice.h"
#include "engine/core/System_GC.h"
#include "engine/core/Video.h"
#include "engine/render/material/Material.h"
#include "engine/render/material/Texture.h"
#include "engine/render/View.h"
#include "platform/gx/GxTestUtil.h"
#include "platform/vi.h"
#include "tools/thp/ThpWriter.h"

namespace {

// Tests write their movies first and then call StartAll, which is why starting the engine isn't
// part of SetUp.
class VideoTest : public DiscFixture {
protected:
    void SetUp() override {
        DiscFixture::SetUp();
        WriteArchive("Data_GC.rkv", {MakeText("readme.txt", "movies live beside the archives")});
    }
    // Brings up textures, then materials, then the movie module; TearDown closes them in the
    // opposite order. The sound state is set to a known value so that a test can see a movie
    // replace it and Video_Destroy put it back.
    void StartAll() {
        Start();
        GXInit(nullptr, 0);
        ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
        Texture::InitModule();
        Material::InitModule();
        Video_InitModule();
        Sound_CurrentState = SOUND_STATE_NORMAL;
    }
    void TearDown() override {
        // One test lowers the master volumes; full volume is restored so that the change doesn't
        // leak into later tests.
        Sound_SetMasterVolume(1.0f, 1.0f);
        Video_DeinitModule();
        Material::DeinitModule();
        Texture::DeinitModule();
        View::pCurrentView = nullptr;
        DiscFixture::TearDown();
    }
    // The name carries neither folder nor extension: "logo_60" becomes video/logo_60.thp. A failed
    // ASSERT leaves only this helper, so the calling test runs on without the file.
    void WriteMovie(const std::string& name, const ThpMovie& m) {
        std::vector<u8> file;
        std::string error;
        ASSERT_TRUE(Thp_Write(m, &file, &error)) << error;
        WriteDiscFile("video/" + name + ".thp", file);
    }
    // Gives null when there is no movie or no material, so callers can assert on the result
    // directly.
    static Texture* Tex(Video* v) { return v && v->material ? v->material->pTexture : nullptr; }
};

TEST_F(VideoTest, AMovieStartsPlaysAndEnds) {
    WriteMovie("logo_60", Thp_PatternMovie(32, 16, 30000, 4, 1, 2));
    StartAll();
    int used = 0, temp = 0, count = 0, reserved = 0, lost = 0;
    // The temporary-block figure is taken before the movie exists; the same figure after
    // Video_Destroy shows that the work memory came back.
    QEHeap::GetHeapStatistics(&count, &reserved, &used, &temp, &lost);
    const int tempBefore = temp;
    EXPECT_EQ(Video_GetYUVData(nullptr, nullptr, nullptr), -1) << "no movie open";

    Video* v = Video_CreateStreaming("logo_60", nullptr, false, 0, nullptr, 0);
    // The movie lives in one static record, not in a heap object. That is why v can still be
    // inspected after the movie has ended and even after Video_Destroy.
    ASSERT_EQ(v, &currentVideo);
    EXPECT_TRUE(Video_IsMovieActive());
    EXPECT_EQ(Sound_CurrentState, SOUND_STATE_MOVIE);
    EXPECT_EQ(v->videoInfo.xSize, 32u);
    EXPECT_EQ(v->audioInfo.sndNumTracks, 1u);
    EXPECT_TRUE(v->bOwnsBuffer);
    EXPECT_TRUE(v->bOwnsMaterial);
    // An opaque, clamped movie material named after the movie, on the first
    // frame at once.
    ASSERT_NE(Tex(v), nullptr);
    EXPECT_TRUE(Tex(v)->bMovieTarget);
    EXPECT_STREQ(v->material->name, "logo_60");
    void* y = nullptr;
    void* u = nullptr;
    void* vv = nullptr;
    // The return value is the number of the frame on display, counted from 1, and -1 without a
    // movie. Frame 1 is already there although Video_Update hasn't run yet.
    EXPECT_EQ(Video_GetYUVData(&y, &u, &vv), 1);
    EXPECT_EQ(Tex(v)->planes[0], y);
    EXPECT_EQ(Tex(v)->planes[1], u);
    EXPECT_EQ(Tex(v)->planes[2], vv);
    // Frame 1 of 4 at 30 a second: 0.1 s left.
    EXPECT_NEAR(Video_GetRemainingTime(v), 0.1f, 1e-5);
    QEHeap::GetHeapStatistics(&count, &reserved, &used, &temp, &lost);
    EXPECT_GT(temp, tempBefore) << "work memory in a temporary block";

    // The movie follows the sound module's movie volume while it plays.
    Sound_SetMasterVolume(0.2f, 0.5f);
    ASSERT_TRUE(Video_Update(v));
    // The second master volume, 0.5, is the one that counts here: after an update the wrapper and
    // the player must agree on 63.
    EXPECT_EQ(GetVideoVolume(), 63);
    EXPECT_EQ(THPPlayerGetVolume(), 63);

    // Playing, two retraces a frame.
    std::vector<int> frames;
    // Each pass updates, inspects and then waits one retrace. The earlier update came before any
    // retrace, so it used up no display time, and four frames of two retraces each give eight
    // passes.
    while (Video_Update(v)) {
        frames.push_back(Video_GetYUVData(nullptr, nullptr, nullptr));
        // The material must follow the player's current texture set on each update, or it would go
        // on showing an earlier frame.
        EXPECT_EQ(Tex(v)->planes[0], ActivePlayer.dispTextureSet->ytexture);
        // While it plays the player issues the frame's draw-done marker.
        const u32 marks = plat::GX_State().drawDoneCount;
        THPPlayerDrawDone();
        EXPECT_EQ(plat::GX_State().drawDoneCount, marks + 1);
        if (frames.back() == 4) {
            EXPECT_EQ(Video_GetRemainingTime(v), 0.0f) << "the last frame";
        }
        VIWaitForRetrace();
        // Eight passes are expected; the bound keeps a movie that never ends from hanging the
        // test.
        ASSERT_LT(frames.size(), 20u);
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 1, 2, 2, 3, 3, 4, 4}));
    // Finished: the player closed, the memory given back, the material
    // left without planes, the frame loop's marker back.
    EXPECT_FALSE(Video_IsMovieActive());
    EXPECT_FALSE(ActivePlayer.open);
    // The end of the movie releases the player and the buffer, but the record keeps its material
    // until Video_Destroy, so Tex(v) is still valid on the next lines.
    EXPECT_EQ(v->buffer, nullptr);
    EXPECT_EQ(Tex(v)->planes[0], nullptr);
    EXPECT_EQ(Video_GetRemainingTime(v), 0.0f);
    EXPECT_FALSE(Video_Update(v));

    Video_Destroy(v);
    EXPECT_EQ(v->material, nullptr);
    EXPECT_EQ(Material::Find("logo_60"), nullptr);
    EXPECT_EQ(Texture::Find("logo_60"), nullptr);
    EXPECT_EQ(Sound_CurrentState, SOUND_STATE_NORMAL);
    QEHeap::GetHeapStatistics(&count, &reserved, &used, &temp, &lost);
    EXPECT_EQ(temp, tempBefore);
    Video_Destroy(v); // a second time: nothing
    EXPECT_EQ(Sound_CurrentState, SOUND_STATE_NORMAL);
}

// The movies differ in width, 48 for both_50 and 32 for the 60 Hz files, so xSize tells which file
// was opened.
TEST_F(VideoTest, MissingMoviesGiveNullAndFiftyHertzFallsBackToSixty) {
    WriteMovie("intro_60", Thp_PatternMovie(32, 16, 60000, 2, 0, 0));
    WriteMovie("both_50", Thp_PatternMovie(48, 16, 50000, 2, 0, 0));
    WriteMovie("both_60", Thp_PatternMovie(32, 16, 60000, 2, 0, 0));
    StartAll();
    EXPECT_EQ(Video_CreateStreaming("nothing", nullptr, false, 0, nullptr, 0), nullptr);
    EXPECT_EQ(Video_CreateStreaming("nothing_50", nullptr, false, 0, nullptr, 0), nullptr);
    EXPECT_FALSE(Video_IsMovieActive());
    EXPECT_EQ(Material::Find("nothing"), nullptr);

    // There is no intro_50 on the disc, so intro_60 has to open in its place; the width and the
    // frame rate both confirm it.
    Video* v = Video_CreateStreaming("intro_50", nullptr, false, 0, nullptr, 0);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->videoInfo.xSize, 32u);
    EXPECT_NEAR(THPPlayerGetFrameRate(), 60.0f, 1e-4);
    Video_Destroy(v);
    // Where the 50 Hz file exists it plays.
    v = Video_CreateStreaming("both_50", nullptr, false, 0, nullptr, 0);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->videoInfo.xSize, 48u);
    Video_Destroy(v);

    // Work memory the player cannot take: no movie, and the file is closed
    // again, so the next movie still starts.
    std::vector<u8> memory(64 * 1024);
    // Rounds up to a multiple of 32 and then adds 4, so the pointer is misaligned wherever the
    // vector lies: 0x1010 becomes 0x1020, then 0x1024.
    u8* misaligned = (u8*)(((uintptr_t)memory.data() + 31) & ~(uintptr_t)31) + 4;
    EXPECT_EQ(Video_CreateStreaming("intro_60", nullptr, false, 0, misaligned, 0), nullptr);
    EXPECT_FALSE(ActivePlayer.open);
    EXPECT_FALSE(Video_IsMovieActive());
    EXPECT_EQ(Material::Find("intro_60"), nullptr);
    v = Video_CreateStreaming("intro_60", nullptr, false, 0, nullptr, 0);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(Video_IsMovieActive());
    Video_Destroy(v);
}

TEST_F(VideoTest, AGivenMaterialAndBufferStayTheCallers) {
    WriteMovie("m", Thp_PatternMovie(32, 16, 60000, 3, 0, 0));
    StartAll();
    Material* mine = Material::CreateMpegTarget("screen", nullptr, 32, 16);
    // The player is opened by hand only to ask how much work memory this movie needs, and closed
    // again before Video_CreateStreaming opens it itself. The extra 32 bytes leave room for
    // rounding the address up, which moves it by at most 31.
    ASSERT_TRUE(THPPlayerInit(FALSE) && THPPlayerOpen("video/m.thp", FALSE));
    std::vector<u8> memory(THPPlayerCalcNeedMemory() + 32);
    THPPlayerClose();
    u8* aligned = (u8*)(((uintptr_t)memory.data() + 31) & ~(uintptr_t)31);

    Video* v = Video_CreateStreaming("m", mine, false, 0, aligned, 0);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->material, mine);
    EXPECT_FALSE(v->bOwnsMaterial);
    EXPECT_FALSE(v->bOwnsBuffer);
    EXPECT_EQ(v->buffer, aligned);
    EXPECT_NE(mine->pTexture->planes[0], nullptr);
    // Starting another movie first releases this one's record.
    Video* again = Video_CreateStreaming("m", mine, false, 0, aligned, 0);
    // The same static record is used again, so v and again are one movie and a single
    // Video_Destroy is enough.
    ASSERT_EQ(again, v);
    Video_Destroy(v);
    // The material lives on, without the movie's planes.
    EXPECT_EQ(Material::Find("screen"), mine);
    EXPECT_EQ(mine->pTexture->planes[0], nullptr);
    EXPECT_EQ(mine->pTexture->planes[2], nullptr);
    // Video_Destroy leaves a material it was given alone, so the test has to destroy its own.
    mine->Destroy();
}

TEST_F(VideoTest, ADamagedFrameStopsTheMovieAndGivesTheLoopItsMarkerBack) {
    std::vector<u8> file;
    std::string error;
    ASSERT_TRUE(Thp_Write(Thp_PatternMovie(32, 16, 60000, 3, 0, 0), &file, &error));
    // The word is big-endian and serves as an offset into the file. Byte rec1 + 3 is the low byte
    // of the word stored there, so flipping its lowest bit changes that word by one.
    const u32 rec1 = BE32(&file[72]);
    file[rec1 + 3] ^= 1; // the video size no longer matches the record
    WriteDiscFile("video/bad.thp", file);
    StartAll();
    Video* v = Video_CreateStreaming("bad", nullptr, false, 0, nullptr, 0);
    // Creation succeeds because the first frame is intact. At 60 frames a second the damaged one
    // falls due after a single retrace, and the update that follows must fail.
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(Video_Update(v));
    EXPECT_TRUE(Video_IsMovieActive());
    VIWaitForRetrace();
    EXPECT_FALSE(Video_Update(v));
    EXPECT_FALSE(Video_IsMovieActive());
    // The error state outlasts the stop, which tells a damaged movie from one that simply ended.
    EXPECT_EQ(THPPlayerGetState(), THP_STATE_ERROR);
    Video_Destroy(v);
    EXPECT_EQ(Material::Find("bad"), nullptr);
}

TEST_F(VideoTest, TheMovieDrawsAsAQuadInItsColours) {
    // Solid frames: a BT.601 full-range red, then green.
    auto Solid = [](u8 y, u8 u, u8 v) {
        ThpFrameData f;
        // Chroma has half the resolution of luma in both directions, so a 32 x 32 frame needs 16 x
        // 16 samples for each of u and v.
        f.y.assign(32 * 32, y);
        f.u.assign(16 * 16, u);
        f.v.assign(16 * 16, v);
        return f;
    };
    ThpMovie m;
    m.width = m.height = 32;
    m.rateMilli = 30000;
    // For the first frame, red is 76 + 1.402 * (255 - 128), about 254, while green and blue come
    // out near 0. The second gives green near 255 and the others near 0.
    m.frames = {Solid(76, 85, 255), Solid(150, 44, 21)};
    WriteMovie("colour", m);
    StartAll();
    gxtest::Reset();
    System_SetFixedGraphicsState();
    View view;
    view.Init();
    view.Use();
    Video* v = Video_CreateStreaming("colour", nullptr, false, 0, nullptr, 0);
    ASSERT_NE(v, nullptr);
    Video_Draw(v, 100, 100, 300, 200, 0);
    // Ortho space is 640 wide and the frame buffer 512, so x = 200 becomes pixel 200 * 512 / 640 =
    // 160. The tolerance of 8 absorbs rounding in the colour conversion.
    u32 c = gxtest::Peek(160, 130); // (200, 150) in ortho space
    EXPECT_NEAR((int)((c >> 16) & 0xFF), 255, 8);
    EXPECT_NEAR((int)((c >> 8) & 0xFF), 0, 8);
    EXPECT_NEAR((int)(c & 0xFF), 0, 8);
    EXPECT_EQ(gxtest::Peek(40, 40) & 0xFFFFFF, 0u) << "nothing outside the quad";
    EXPECT_FALSE(view.bOrtho) << "the view's setting is back";
    // At 30 frames a second a frame lasts two retraces, so two must pass before the update below
    // can bring up the green frame.
    for (int i = 0; i < 2; i++) {
        VIWaitForRetrace();
        THPPlayerDrawDone();
    }
    ASSERT_TRUE(Video_Update(v));
    Video_Draw(v, 100, 100, 300, 200, 0);
    c = gxtest::Peek(160, 130);
    EXPECT_NEAR((int)((c >> 16) & 0xFF), 0, 8);
    EXPECT_NEAR((int)((c >> 8) & 0xFF), 255, 8);
    EXPECT_NEAR((int)(c & 0xFF), 0, 8);
    Video_Destroy(v);
}

} // namespace
