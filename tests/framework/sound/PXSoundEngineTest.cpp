// The sound layer over the engine's own sound module (headless, audio
// frames by hand): banks found and loaded by the layer's names, events
// played as engine voices that end and leave their follow slot, and a
// track asked for every frame while it starts still reaching the speakers.
#include "framework/sound/SoundLayerFixture.h"

#include <cmath>

#include "engine/core/sound/Sound.h"
#include "engine/core/sound/SoundMusic.h"
#include "platform/ai.h"
#include "tools/gsb/GsbWriter.h"
#include "tools/mus/MusWriter.h"

using namespace soundlayer;

namespace {

// File contents by lower-case name. Put and FileOf both lower the name, so the layer may ask in
// whatever case it likes.
std::map<std::string, std::vector<u8>>& Files() {
    static std::map<std::string, std::vector<u8>> f;
    return f;
}

struct OpenFile {
    std::string name;
    long pos = 0;
    int result = 0;
};
std::map<int, OpenFile>& Open() {
    static std::map<int, OpenFile> o;
    return o;
}

const std::vector<u8>* FileOf(const char* name) {
    auto it = Files().find(Lower(name));
    return it == Files().end() ? nullptr : &it->second;
}

// Filled by position, so the order of these functions must match the members of SoundFileIO.
const SoundFileIO kMemIO = {
    [](const char* name, int* size, bool) {
        const std::vector<u8>* f = FileOf(name);
        if (!f) {
            return -1;
        }
        // Handles count up from 1 and are not reused, so a closed handle does not come to mean
        // another file, and -1 is left to mean "not found".
        static int next = 1;
        Open()[next] = OpenFile{Lower(name)};
        *size = (int)f->size();
        return next++;
    },
    [](int h, void* buffer, int size, int) {
        OpenFile& o = Open()[h];
        const std::vector<u8>& d = Files()[o.name];
        // A read past the end is cut short: at position 80 of a 100-byte file, a request for 32
        // copies 20 and leaves -1 as the result. After a seek beyond the end the count would be
        // negative, hence the clamp to 0.
        long n = std::min<long>(size, (long)d.size() - o.pos);
        n = n < 0 ? 0 : n;
        memcpy(buffer, d.data() + o.pos, (size_t)n);
        o.pos += n;
        o.result = n == size ? size : -1;
        return 0;
    },
    [](int h, int offset, int whence) {
        // Only 0 seeks from the start; other values of whence move from the current position.
        Open()[h].pos = whence == 0 ? offset : Open()[h].pos + offset;
        return 0;
    },
    [](int) { return 0; },
    [](int h) { return Open()[h].result; },
    [](int h) { Open().erase(h); },
    [](const char* name, int* size) -> void* {
        const std::vector<u8>* f = FileOf(name);
        if (!f) {
            return nullptr;
        }
        // The caller owns this block and hands it back through the next entry, which frees it.
        void* p = malloc(f->size());
        memcpy(p, f->data(), f->size());
        *size = (int)f->size();
        return p;
    },
    [](void* p) { free(p); },
    [](const char* name, int* size) {
        const std::vector<u8>* f = FileOf(name);
        if (f && size) {
            *size = (int)f->size();
        }
        return f != nullptr;
    },
};

std::vector<u8> Bank(std::vector<std::pair<std::string, int>> sounds) {
    std::vector<gsb::Sound> list;
    for (auto& [name, samples] : sounds) {
        gsb::Sound s;
        s.name = name;
        s.format = gsb::FORMAT_PCM16;
        for (int i = 0; i < samples; i++) {
            // A plain tone; what matters to the tests is the number of samples, which sets how
            // long a voice lasts.
            s.pcm.push_back((s16)(8000 * std::sin(i * 0.2)));
        }
        list.push_back(s);
    }
    return gsb::Write(list, true);
}

class SoundLayerOnTheEngine : public SoundLayerTest {
protected:
    void SetUp() override {
        SoundLayerTest::SetUp();
        Files().clear();
        Open().clear();
        AITest_SetManual(true);
        // The memory files and the manual audio frames are in place before the module starts, so
        // nothing it does reaches the disc or runs on its own clock.
        Sound_SetFileIO(&kMemIO);
        Sound_InitModule();
        PXSoundEngine engine = PXSound_GetEngine();
        // Clearing the engine makes the layer fall back to its default table. That table is kept
        // except for FileExists, which must look in the same memory files as the sound module.
        PXSound_SetEngine(nullptr);
        engine = PXSound_GetEngine();
        engine.FileExists = [](const char* name) { return FileOf(name) != nullptr; };
        PXSound_SetEngine(&engine);
    }
    void TearDown() override {
        // The layer is closed while the sound module is still up, and the file functions are
        // withdrawn only after the module has gone.
        SoundLayerTest::TearDown();
        Sound_DeinitModule();
        Sound_SetFileIO(nullptr);
        AITest_SetManual(false);
    }
    void Put(const std::string& name, std::vector<u8> bytes) { Files()[Lower(name.c_str())] = std::move(bytes); }
    void Step(int frames) {
        for (int i = 0; i < frames; i++) {
            // Audio first, then the engine, then the layer, so that a voice ending in these audio
            // frames can be noticed by both updates of the same step.
            AITest_RunFrames(4);
            Sound_Update();
            PXSound_Update();
        }
    }
};

TEST_F(SoundLayerOnTheEngine, EventsPlayFromTheLevelsBanksAndFollowersLeaveWhenTheyEnd) {
    Put("SFX_common.gsb", Bank({{"chime", 3000}}));
    Put("SFX_demo.gsb", Bank({{"bounce", 400}, {"tweet", 2000}}));
    // Chime is event 1 and Bounce event 2, the number given to PXSound_Play3d below. The common
    // bank has to exist already, because Start loads it.
    Start("GroupIndex 1\nSoundEvent Chime\nmaterial 0\nsound chime\n"
          "SoundEvent Bounce\nrange 50\nmaterial 0\nminPitch 0.9\nmaxPitch 1.1\nsound bounce\n",
          true);
    EXPECT_GT(kdsData.commonBank, 0);
    PXSound_Init("demo");
    ASSERT_GT(kdsData.effectsBank, kdsData.commonBank);
    EXPECT_EQ(kdsData.voiceBank, 0) << "no voice bank on this disc";

    int chime = PXSound_Play(PXSound_ResolveSound("chime"));
    ASSERT_GT(chime, 0);
    EXPECT_TRUE(Sound_IsVoicePlaying(chime));
    QEVector3 pos = QEVector(3.0f, 0.0f, 0.0f);
    int bounce = PXSound_Play3d(2, &pos, 0, -1, 0.0f, true);
    ASSERT_GT(bounce, 0);
    EXPECT_EQ(gFollowSlots[0].handle, bounce);
    int frames = 0;
    // Bounce has 400 samples against chime's 3000, so it ends long before it even at the lowest
    // pitch of 0.9. The cap of 50 stops a voice that never ends from hanging the test.
    while (Sound_IsVoicePlaying(bounce) && frames++ < 50) {
        Step(1);
    }
    Step(1);
    EXPECT_FALSE(Sound_IsVoicePlaying(bounce));
    EXPECT_EQ(gFollowSlots[0].handle, -1) << "an ended voice leaves its slot";
    EXPECT_TRUE(Sound_IsVoicePlaying(chime)) << "the longer sound plays on";

    // The chime is still sounding here and must stop, although its own bank stays loaded.
    PXSound_Deinit();
    EXPECT_FALSE(Sound_IsVoicePlaying(chime));
    EXPECT_EQ(Sound_GetTopBankId(), kdsData.commonBank) << "the level's bank went, the common one stays";
    EXPECT_EQ(Sound_GetID("bounce"), 0);
    EXPECT_GT(Sound_GetID("chime"), 0);
}

TEST_F(SoundLayerOnTheEngine, ATrackAskedForEveryFrameWhileItStartsReachesPlaying) {
    std::vector<s16> l(mus::SAMPLES_PER_HALF_BLOCK * 2, 1000), r(mus::SAMPLES_PER_HALF_BLOCK * 2, -1000);
    Put("music_demo.mus", mus::Write(l.data(), r.data(), (int)l.size(), 0));
    Start("");
    PXSound_SetLevelID("demo");
    int frames = 0;
    do {
        // Asked again before each step, as a game would every frame. The layer must report music
        // from the first request on, while the stream itself is not yet playing; if each request
        // started the track anew, the loop would run out at 30.
        PXSound_PlayMusic(PXMUSIC_LEVEL, 0.0f, 0.0f);
        EXPECT_TRUE(PXSound_IsMusicPlaying()) << frames;
        Step(1);
    } while (!Sound_MusicIsPlaying() && ++frames < 30);
    EXPECT_TRUE(Sound_MusicIsPlaying()) << "never restarted while the stream was filling";
    PXSound_StopMusic(0.0f);
    Step(2);
    EXPECT_FALSE(PXSound_IsMusicPlaying());
}

} // namespace
