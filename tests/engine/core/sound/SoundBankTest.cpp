// Sound banks: loading into the stack of areas, synchronously and in
// batches, name lookup, unloading, refusing banks that exceed their bytes.
#include <gtest/gtest.h>

#include "engine/core/files/QEEndian.h"
#include "engine/core/System_GC.h"
#include "platform/ax.h"
#include "platform/mix.h"
#include "engine/core/sound/SoundFixture.h"
#include "tools/gsb/GsbWriter.h"

using soundtest::Files;

namespace {

// Sample i holds seed * 100 + i, so a value read back tells which sound it came from and where it
// stood.
gsb::Sound Pcm16(const char* name, int n, int seed, bool bLoop = false) {
    gsb::Sound s;
    s.name = name;
    s.format = gsb::FORMAT_PCM16;
    s.rate = 16000;
    s.bLoop = bLoop;
    for (int i = 0; i < n; i++) {
        s.pcm.push_back((s16)(seed * 100 + i));
    }
    return s;
}

// Seeds count up in the order the names are given, whatever order the bank ends up in: the second
// name of a default bank starts with sample 200. Each sound is 40 samples, or 80 bytes.
std::vector<u8> Bank(std::initializer_list<const char*> names, bool bSorted, int seed = 1) {
    std::vector<gsb::Sound> sounds;
    for (const char* n : names) {
        sounds.push_back(Pcm16(n, 40, seed++));
    }
    return gsb::Write(sounds, bSorted);
}

class SoundBank : public soundtest::SoundTest {};

TEST_F(SoundBank, SynchronousLoadFillsTheTableAndCopiesTheSamples) {
    for (bool bSorted : {true, false}) {
        SCOPED_TRACE(bSorted ? "SB01" : "GCNS");
        // Empties the area stack, so that the bank gets id 1 again in the second round.
        Sound_InitModule();
        std::vector<u8> image = Bank({"Zap", "boom", "Crash"}, bSorted);
        AddFile("fx.gsb", image);
        int id = Sound_LoadBank("fx", false, -1);
        ASSERT_EQ(id, 1);
        EXPECT_EQ(numSoundsLoaded, 3);
        // The order of ids differs between the two formats, so only their range, 1 to 3, is
        // checked. The odd spelling shows that lookup ignores case.
        int ids[3] = {Sound_GetID("BOOM"), Sound_GetID("crash"), Sound_GetID("zAP")};
        for (int k : ids) {
            ASSERT_GE(k, 1);
            ASSERT_LE(k, 3);
        }
        EXPECT_EQ(Sound_GetID("missing"), 0);
        EXPECT_EQ(Sound_GetID(""), 0);
        EXPECT_EQ(Sound_GetID(nullptr), 0);
        int boom = ids[0];
        const SoundEntry& e = soundList[boom];
        EXPECT_STREQ(e.name, "boom");
        EXPECT_EQ(e.format, SOUND_FORMAT_PCM16);
        EXPECT_EQ(e.sampleRate, 16000);
        EXPECT_EQ(e.numSamples, 40u);
        EXPECT_EQ(e.length, 80u);
        EXPECT_EQ(e.playCount, 0);
        // Byte address: sound memory base + record offset; the samples are there.
        const u8* rec = image.data() + 32 + (boom - 1) * 96;
        EXPECT_EQ(e.aramAddress, ARGetBaseAddress() + 256 + BE32(rec + 32));
        const u8* aram = ARTest_GetMemory();
        const u8* data = image.data() + 32 + 3 * 96 + BE32(rec + 32);
        EXPECT_EQ(memcmp(aram + e.aramAddress, data, 80), 0);
        EXPECT_EQ(BE16(aram + e.aramAddress), 2 * 100); // "boom" is the second sound written
    }
}

TEST_F(SoundBank, AsynchronousLoadReadsRecordsInBatchesAndSamplesInChunks) {
    // Sound_InitModule takes over the limit, so the default can be put back right after it and
    // other tests are not affected.
    u32 saved = gQEDefaults.maxSounds;
    gQEDefaults.maxSounds = 1024;
    Sound_InitModule();
    gQEDefaults.maxSounds = saved;
    std::vector<gsb::Sound> sounds;
    for (int i = 0; i < 1000; i++) {
        sounds.push_back(Pcm16(Str_Printf("s%04d", i), 100, i));
    }
    std::vector<u8> image = gsb::Write(sounds, true);
    u32 dataSize = BE32(&image[8]);
    AddFile("big.gsb", image);
    Files().latency = 2;
    // No id is known yet, so 0 here does not mean failure; Sound_IsBankLoaded delivers the id
    // later.
    EXPECT_EQ(Sound_LoadBank("big", true, -1), 0);
    EXPECT_TRUE(Sound_IsBankLoading());
    // A marker: while the load is running the output must be left untouched.
    int id = -5;
    EXPECT_FALSE(Sound_IsBankLoaded(&id));
    EXPECT_EQ(id, -5);
    int frames = 0;
    while (Sound_IsBankLoading() && frames < 1000) {
        Sound_Update();
        frames++;
    }
    ASSERT_FALSE(Sound_IsBankLoading());
    EXPECT_GT(frames, 5); // the reads were polled, not waited for
    ASSERT_TRUE(Sound_IsBankLoaded(&id));
    EXPECT_EQ(id, 1);
    ASSERT_GE(Files().reads.size(), 3u);
    EXPECT_EQ(Files().reads[0], 32);
    // A batch holds whole records only and stays within 0x10000 bytes: 682 * 96 is 65472, and one
    // more record would pass 65536. The other 318 follow in a second read.
    EXPECT_EQ(Files().reads[1], 682 * 96);
    EXPECT_EQ(Files().reads[2], 318 * 96);
    int sampleBytes = 0;
    for (size_t i = 3; i < Files().reads.size(); i++) {
        EXPECT_LE(Files().reads[i], 0x10000);
        sampleBytes += Files().reads[i];
    }
    // No sample byte is read twice or left out.
    EXPECT_EQ(sampleBytes, (int)dataSize);
    EXPECT_TRUE(Files().open.empty()); // closed
    int last = Sound_GetID("S0999");
    ASSERT_EQ(last, 1000);
    const SoundEntry& e = soundList[last];
    // The last sample of the last sound, 99 samples of 2 bytes in. 999 * 100 + 99 is 99999, which
    // wraps to 34463 in 16 bits, so the expected value is cast the same way.
    EXPECT_EQ(BE16(ARTest_GetMemory() + e.aramAddress + 2 * 99), (u16)(999 * 100 + 99));
}

TEST_F(SoundBank, LookupPrefersTheLowerAreaAndUnloadPopsTheTop) {
    AddFile("a.gsb", Bank({"shared", "onlya"}, true));
    AddFile("b.gsb", Bank({"shared", "onlyb", "third"}, false));
    int a = Sound_LoadBank("a", false, -1);
    int b = Sound_LoadBank("b", false, -1);
    // A load returns the first id of its area: "a" takes 1 and 2, and "b" goes on with 3 to 5.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);
    // "a" is sorted (onlya, shared); "b" keeps its order (shared, onlyb, third).
    EXPECT_EQ(Sound_GetID("shared"), 2);
    EXPECT_EQ(Sound_GetID("onlyb"), 4);
    // The argument names the lower area, the top one goes.
    EXPECT_EQ(Sound_UnloadBank(a), 0);
    EXPECT_EQ(numReservedAreas, 1);
    EXPECT_EQ(numSoundsLoaded, 2);
    EXPECT_EQ(Sound_GetID("onlyb"), 0);
    EXPECT_EQ(Sound_GetID("onlya"), 1);
    // Id 4 was "onlyb"; unloading clears the names, so stale ids no longer match anything.
    EXPECT_EQ(soundList[4].name[0], 0);
}

TEST_F(SoundBank, ReloadingAnAreaStopsItsVoicesFirst) {
    int area = Sound_ReserveMemory(4, 4096);
    ASSERT_EQ(area, 1);
    AddFile("one.gsb", Bank({"x", "y"}, true));
    AddFile("two.gsb", Bank({"p", "q", "r"}, true, 7));
    // Passing an area id instead of -1 loads into that area, and the same id comes back.
    ASSERT_EQ(Sound_LoadBank("one", false, area), area);
    int h = Sound_Play(Sound_GetID("x"));
    ASSERT_NE(h, 0);
    EXPECT_TRUE(Sound_IsVoicePlaying(h));
    // The new samples overwrite the memory the voice is reading, so it has to be stopped before
    // the copy.
    ASSERT_EQ(Sound_LoadBank("two", false, area), area);
    EXPECT_FALSE(Sound_IsVoicePlaying(h));
    EXPECT_EQ(Sound_GetID("x"), 0);
    // p, q and r take ids 1 to 3 from the start of the area; nothing of "one" remains.
    EXPECT_EQ(Sound_GetID("q"), 2);
    EXPECT_EQ(numReservedAreas, 1);
}

TEST_F(SoundBank, BanksThatExceedTheirBytesOrTheirAreaAreRefused) {
    std::vector<u8> good = Bank({"a", "b"}, true);
    // Copies the good bank and replaces one big-endian word. Offsets 4 and 8 are the header's
    // sound count and data size; within a record, 32 is the sample offset and 40 the length.
    auto with = [&](int offset, u32 value) {
        std::vector<u8> v = good;
        StoreBE32(&v[offset], value);
        return v;
    };
    std::vector<u8> shortHeader(good.begin(), good.begin() + 20);
    std::vector<u8> truncated(good.begin(), good.end() - 1);
    // Some values are chosen to slip past 32-bit sums: 0x10000000 records of 96 bytes wrap to 0,
    // data size 0xFFFFFFF0 plus the header's 32 gives 16, and offset 0x7FFFFFF0 plus 80 bytes
    // turns negative when signed.
    struct Case {
        const char* what;
        std::vector<u8> bytes;
    } cases[] = {
        {"short header", shortHeader},
        {"truncated samples", truncated},
        {"count beyond the bytes", with(4, 0x10000000)},
        {"data size beyond the bytes", with(8, 0xFFFFFFF0)},
        {"sample offset outside the data", with(32 + 96 + 32, 0x7FFFFFF0)},
        {"sample length outside the data", with(32 + 40, 0x100000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Sound_CheckBank returns null for an acceptable bank and something else for a refused
        // one.
        EXPECT_NE(Sound_CheckBank(c.bytes.data(), (int)c.bytes.size()), nullptr);
        AddFile("bad.gsb", c.bytes);
        EXPECT_EQ(Sound_LoadBank("bad", false, -1), 0);
        // A refused bank must not leave a reserved area behind.
        EXPECT_EQ(numReservedAreas, 0);
        // Asynchronously too: the last loaded bank stays as it was.
        Sound_LoadBank("bad", true, -1);
        for (int i = 0; i < 20 && Sound_IsBankLoading(); i++) {
            Sound_Update();
        }
        int id = 99;
        // True only says that no load is pending; the id of -1 shows that no bank has been loaded.
        EXPECT_TRUE(Sound_IsBankLoaded(&id));
        EXPECT_EQ(id, -1);
        EXPECT_TRUE(Files().open.empty());
    }
    EXPECT_EQ(Sound_CheckBank(good.data(), (int)good.size()), nullptr);

    // A bank bigger than the area it is loaded into.
    int small = Sound_ReserveMemory(1, 32);
    AddFile("good.gsb", good);
    EXPECT_EQ(Sound_LoadBank("good", false, small), 0);
    EXPECT_EQ(Sound_LoadBank("good", false, 77), 0); // not an area
    EXPECT_EQ(soundList[small].name[0], 0);
}

TEST_F(SoundBank, AreasAreLimitedInNumberIdsAndMemory) {
    for (int i = 0; i < SOUND_MAX_AREAS; i++) {
        // Every area takes ten ids, so the first ids run 1, 11, 21 and so on.
        EXPECT_EQ(Sound_ReserveMemory(10, 100), 1 + 10 * i);
    }
    EXPECT_EQ(Sound_ReserveMemory(1, 1), 0);
    // The 100 bytes asked for are rounded up.
    EXPECT_EQ(reservedBankIDs[0].size, 128u);
    Sound_InitModule();
    EXPECT_EQ(Sound_ReserveMemory(gMaxSounds + 1, 0), 0);
    EXPECT_EQ(Sound_ReserveMemory(1, SOUND_MEMORY_SIZE + 1), 0);
    // Exactly the limits is still allowed, and id 1 shows that the two refused requests used up
    // nothing.
    EXPECT_EQ(Sound_ReserveMemory(gMaxSounds, SOUND_MEMORY_SIZE), 1);
}

TEST_F(SoundBank, OutputModes) {
    EXPECT_EQ(Sound_GetSystemAudioMode(), SOUND_AUDIO_MODE_STEREO);
    Sound_SetSystemAudioMode(2);
    EXPECT_EQ(AXGetMode(), (u32)AX_MODE_SURROUND);
    EXPECT_EQ(MIXGetSoundMode(), (u32)MIX_SOUND_MODE_SURROUND);
    // Mode 3 is remembered as given, while the mixer and the audio hardware stay in surround.
    Sound_SetSystemAudioMode(3);
    EXPECT_EQ(AXGetMode(), (u32)AX_MODE_SURROUND);
    EXPECT_EQ(MIXGetSoundMode(), (u32)MIX_SOUND_MODE_SURROUND);
    EXPECT_EQ(Sound_GetSystemAudioMode(), 3);
    Sound_SetSystemAudioMode(1);
    EXPECT_EQ(AXGetMode(), (u32)AX_MODE_STEREO);
    EXPECT_EQ(MIXGetSoundMode(), (u32)MIX_SOUND_MODE_STEREO);
    OSTest_SetSoundMode(0);
    Sound_InitModule();
    // The system setting is read by Sound_InitModule only, so this later change has no effect and
    // the mode stays mono.
    OSTest_SetSoundMode(1);
    EXPECT_EQ(Sound_GetSystemAudioMode(), SOUND_AUDIO_MODE_MONO);
    EXPECT_EQ(MIXGetSoundMode(), (u32)MIX_SOUND_MODE_MONO);
}

} // namespace
