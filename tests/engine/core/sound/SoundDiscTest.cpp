// The sound module on the real disc path: a bank and a track inside an
// archive, read through the archive file system and the file job thread.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/files/FileSys.h"
#include "engine/core/QEHeap.h"
#include "engine/core/sound/Sound.h"
#include "engine/core/sound/SoundInternal.h"
#include "platform/ai.h"
#include "platform/ax.h"
#include "platform/vi.h"
#include "engine/core/DiscFixture.h"
#include "tools/gsb/GsbWriter.h"
#include "tools/mus/MusWriter.h"

namespace {

// Packs a one-sound bank and a two-block stereo track into an archive, then drives the sound
// module against it. The bank is loaded once in a blocking call and once in the background, and
// ARAM is compared with the bank's bytes each time. Background work moves on in loops that wait
// for a retrace and call Sound_Update, each with a limit so that a stalled job fails an assertion
// instead of hanging. Audio frames are stepped by hand.
class SoundDisc : public DiscFixture {
protected:
    void SetUp() override {
        DiscFixture::SetUp();
        gsb::Sound s;
        s.name = "Chime";
        s.format = gsb::FORMAT_ADPCM;
        for (int i = 0; i < 3000; i++) {
            s.pcm.push_back((s16)(9000 * std::sin(i * 0.17)));
        }
        bank = gsb::Write({s}, true);
        std::vector<s16> l(mus::SAMPLES_PER_HALF_BLOCK * 2, 1000), r(mus::SAMPLES_PER_HALF_BLOCK * 2, -1000);
        WriteArchive("Data_GC.rkv", {MakeFile("fx.gsb", bank), MakeFile("song.mus", mus::Write(l.data(), r.data(), (int)l.size(), 0))});
        Start();
        ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
        AITest_SetManual(true);
        Sound_SetFileIO(nullptr);
        Sound_InitModule();
    }
    void TearDown() override {
        // The module goes down first, while the archive and the platform it works on are still up.
        Sound_DeinitModule();
        AITest_SetManual(false);
        DiscFixture::TearDown();
    }
    std::vector<u8> bank;
};

TEST_F(SoundDisc, BanksLoadFromTheArchiveBothWaysAndMusicStreams) {
    int temp = gMainHeap.GetTempUsed();
    ASSERT_EQ(Sound_LoadBank("fx", false, -1), 1);
    EXPECT_EQ(gMainHeap.GetTempUsed(), temp); // the image was a temporary block, freed
    EXPECT_EQ(Sound_GetID("chime"), 1);
    const u8* aram = ARTest_GetMemory() + soundList[1].aramAddress;
    EXPECT_EQ(memcmp(aram, &bank[32 + 96], bank.size() - 32 - 96), 0);

    EXPECT_EQ(Sound_LoadBank("nothere", false, -1), 0);
    // Wipes the start of the sample data so that the second compare cannot pass on bytes left by
    // the blocking load.
    memset(ARTest_GetMemory() + soundList[1].aramAddress, 0, 64);
    // A background load returns 0 at once; the 1 passed here comes back as the id from
    // Sound_IsBankLoaded.
    EXPECT_EQ(Sound_LoadBank("fx", true, 1), 0);
    int frames = 0;
    while (Sound_IsBankLoading() && frames++ < 100) {
        VIWaitForRetrace();
        Sound_Update();
    }
    int id = 0;
    ASSERT_TRUE(Sound_IsBankLoaded(&id));
    EXPECT_EQ(id, 1);
    EXPECT_EQ(memcmp(aram, &bank[32 + 96], bank.size() - 32 - 96), 0);
    EXPECT_EQ(gMainHeap.GetTempUsed(), temp);
    EXPECT_NE(Sound_Play(1), 0);

    ASSERT_TRUE(Sound_MusicPlay("song", true));
    // A track that is not in the archive is refused at once and leaves the request for "song"
    // standing.
    EXPECT_FALSE(Sound_MusicPlay("other", true));
    for (int i = 0; i < 100 && !Sound_MusicIsPlaying(); i++) {
        VIWaitForRetrace();
        AITest_RunFrames(3);
        Sound_Update();
    }
    ASSERT_TRUE(Sound_MusicIsPlaying());
    EXPECT_EQ(AXGetVoiceState(gStreamingMusic.leftVoice), (u32)AX_PB_STATE_RUN);
    Sound_MusicStop();
    // Stopping takes effect over several updates, so the state is polled until it is idle.
    for (int i = 0; i < 100 && gStreamingMusic.state != MUSIC_STATE_IDLE; i++) {
        VIWaitForRetrace();
        Sound_Update();
    }
    EXPECT_EQ(gStreamingMusic.state, MUSIC_STATE_IDLE);
}

} // namespace
