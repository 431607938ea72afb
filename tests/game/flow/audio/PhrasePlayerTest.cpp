// The voice phrase player over the real sound module with banks held in
// memory (reads stay busy for a few polls, so loads take several frames):
// the bank name formatter and its refusals, choosing phrases, the one
// current player, missing and refused banks, stopping during a load, and
// the "PhrasePlayer" property on a property prop.
#include "game/flow/audio/PhrasePlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/files/IniFixture.h"
#include "engine/core/math/QERand.h"
#include "engine/core/sound/SoundFixture.h"
#include "engine/core/files/Translation.h"
#include "framework/sound/PXSound.h"
#include "game/flow/level/GameProps.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/level/PropCreation.h"
#include "tools/gsb/GsbWriter.h"

namespace {

using soundtest::Files;

TEST(PhraseName, FillsIndexActorAndLanguageInThatOrder) {
    // A null expect marks a mask that must be refused; a refusal is also checked to leave the
    // output empty. Widths follow printf, sign included: -7 through "%03d" gives "-07", three
    // characters in all. A width without its digits, a width without the leading zero, two numbers
    // or a third text are all refused.
    const struct {
        const char* mask;
        int index;
        const char* expect;
    } cases[] = {
        {"VOX_%s_%02d", 3, nullptr},           // the actor code cannot come first
        {"PH%02d_%s_%s", 3, "PH03_rivu_EN"},   {"PH%d%s%s", 12, "PH12rivuEN"},
        {"PH%03d", -7, "PH-07"},               {"plain", 5, "plain"},
        {"PH%d_%s", 0, "PH0_rivu"},            {"%012d", 42, "000000000042"},
        {"PH%x", 3, nullptr},                  {"PH%5d", 3, nullptr},
        {"PH%d%d", 3, nullptr},                {"PH%d%s%s%s", 3, nullptr},
        {"PH%d%n", 3, nullptr},                {"100%%", 3, nullptr},
        {"PH%ld", 3, nullptr},                 {"PH%00d", 3, nullptr},
        {"PH%0100d", 3, nullptr},              {"PH%0d", 3, nullptr},
        {"PH%", 3, nullptr},                   {"PH%d%s%p", 3, nullptr},
        {"%s", 3, nullptr},                    {"PH%-2d", 3, nullptr},
    };
    for (const auto& c : cases) {
        // The buffer starts with text, so a refusal that merely returned false and left it
        // untouched would fail the empty-string check.
        char out[64] = "junk";
        const bool ok = PhrasePlayer_FormatName(out, sizeof out, c.mask, c.index, "rivu", "EN");
        EXPECT_EQ(ok, c.expect != nullptr) << c.mask;
        EXPECT_STREQ(out, c.expect ? c.expect : "") << c.mask;
    }
}

TEST(PhraseName, RefusesANullMaskAndNamesThatDoNotFit) {
    // Eight bytes hold seven characters and the terminator. "P12abcd" just fits; 123 in place of
    // 12 makes eight characters and is refused whole instead of being cut.
    char out[8] = "junk";
    EXPECT_FALSE(PhrasePlayer_FormatName(out, sizeof out, nullptr, 1, "a", "EN"));
    EXPECT_STREQ(out, "");
    EXPECT_TRUE(PhrasePlayer_FormatName(out, sizeof out, "P%d%s", 12, "abcd", "EN")); // 7 characters
    EXPECT_STREQ(out, "P12abcd");
    EXPECT_FALSE(PhrasePlayer_FormatName(out, sizeof out, "P%d%s", 123, "abcd", "EN"));
    EXPECT_STREQ(out, "") << "a cut name would name another bank";
    // The limit holds for plain text too: eight letters with no number or text to fill in are
    // already one too many.
    EXPECT_FALSE(PhrasePlayer_FormatName(out, sizeof out, "abcdefgh", 0, "", ""));
    // This number alone is padded to 99 characters, so it meets the limit while the number is
    // being written, not at the end.
    EXPECT_FALSE(PhrasePlayer_FormatName(out, sizeof out, "%099d", 1, "", ""));
    // Null actor and language texts count as empty, so the two text fields add nothing after "P1".
    EXPECT_TRUE(PhrasePlayer_FormatName(out, sizeof out, "P%d%s%s", 1, nullptr, nullptr));
    EXPECT_STREQ(out, "P1");
}

// The prefix given to Init decides which ini lines belong to the descriptor. LoadLine tells by its
// result whether it took the line, so a loader can offer the same line to others.
TEST(PhraseDescriptor, ReadsItsPrefixedKeysAndTheDefaults) {
    PhrasePlayerDescriptor d;
    d.Init("voice");
    EXPECT_EQ(d.mask, nullptr);
    EXPECT_EQ(d.actorCode, nullptr);
    EXPECT_EQ(d.count, 0);
    EXPECT_EQ(d.baseIndex, 0);
    EXPECT_EQ(d.bPlayRandom, 1);
    {
        // The last two lines must be left alone: one has a known key without the prefix, the other
        // a known key behind a foreign prefix. If either were taken, the mask or the count checked
        // below would change.
        CompiledIni ini("voice.mask = PH%02d_%s_%s\nvoice.actorCode = rivu\nvoice.count = 4\n"
                        "voice.playRandom = false\nvoice.baseIndex = 2\nMask = other\nother.count = 9\n");
        std::vector<bool> taken;
        for (QEIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l)) {
            taken.push_back(d.LoadLine(l));
        }
        EXPECT_EQ(taken, (std::vector<bool>{true, true, true, true, true, false, false}));
    }
    // The texts are copies: the ini image is gone.
    EXPECT_STREQ(d.mask, "PH%02d_%s_%s");
    EXPECT_STREQ(d.actorCode, "rivu");
    EXPECT_EQ(d.count, 4);
    EXPECT_EQ(d.bPlayRandom, 0);
    EXPECT_EQ(d.baseIndex, 2);
    d.Deinit();
}

// Makes a short ramp: 400 samples at 16000 per second last 25 ms, long enough to be seen playing
// and short enough for the loops to reach its end soon.
gsb::Sound Voice(const std::string& name) {
    gsb::Sound s;
    s.name = name;
    s.format = gsb::FORMAT_PCM16;
    s.rate = 16000;
    for (int i = 0; i < 400; i++) {
        // The last sample is 399 * 50 = 19950, which is within 16 bits, so the cast loses nothing.
        s.pcm.push_back((s16)(i * 50));
    }
    return s;
}

// The bank holds one sound named like the bank itself, because the player looks its sound up by
// the formatted bank name.
std::vector<u8> Bank(const std::string& name) { return gsb::Write({Voice(name)}, true); }

// At namespace scope because the service hook is a plain function pointer: a lambda that captured
// a fixture member could not be assigned to it.
bool gCutscene = false;

class PhrasePlayerTest : public soundtest::SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        // The delay keeps a load going after Play returns. Without it the tests could not see
        // STATE_LOADING or stop a player in the middle of a load.
        Files().latency = 2;
        // Existence as the bank loader sees the files.
        PXSound_SetEngine(nullptr);
        // Works on a copy of the engine hooks, so that only the file check is replaced and the
        // others stay as they were.
        PXSoundEngine engine = PXSound_GetEngine();
        engine.FileExists = [](const char* name) { return soundtest::Exists(name, nullptr); };
        PXSound_SetEngine(&engine);
        // The services and the language are globals shared with other tests, so the old values are
        // kept here and put back in TearDown.
        savedCutscene = gCutsceneServices.CutsceneActive;
        gCutscene = false;
        gCutsceneServices.CutsceneActive = [] { return gCutscene; };
        savedLanguage = gCurrentLanguage;
        gCurrentLanguage = TRANSLATION_ENGLISH;
        // A fixed seed makes the choices repeatable; the random test seeds with the same number
        // again to work out what it expects.
        QERand_SetSeed(1234);
        // One phrase from index 0 for each actor, so these two descriptors lead only to the banks
        // PH00_rivu_EN and PH00_zid_EN while the language is English.
        Describe(&rivu, "rivu", 1, 0);
        Describe(&zid, "zid", 1, 0);
        // The current player is a static pointer and works as a lock: one left set by an earlier
        // test would make each Play here be dropped.
        PhrasePlayer::pCurrent = nullptr;
    }
    void TearDown() override {
        rivu.Deinit();
        zid.Deinit();
        // The players are locals of the test bodies and are gone by now, so the static pointer
        // must not keep the address of one.
        PhrasePlayer::pCurrent = nullptr;
        gCurrentLanguage = savedLanguage;
        gCutsceneServices.CutsceneActive = savedCutscene;
        PXSound_SetEngine(nullptr);
        SoundTest::TearDown();
    }
    // Fills a descriptor through ini text and LoadLine, the way game data does, so bad counts such
    // as -3 pass through the real reader. Base 5 with count 4 stands for the phrases 5 to 8. The
    // caller must Deinit the descriptor.
    static void Describe(PhrasePlayerDescriptor* d, const char* actor, int count, int base, bool bRandom = true) {
        d->Init("p");
        CompiledIni ini(std::string("p.mask = PH%02d_%s_%s\np.actorCode = ") + actor + "\np.count = " +
                        std::to_string(count) + "\np.baseIndex = " + std::to_string(base) +
                        "\np.playRandom = " + (bRandom ? "true" : "false") + "\n");
        for (QEIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l)) {
            d->LoadLine(l);
        }
    }
    // The file carries the ".gsb" ending while the sound inside keeps the bare name, which is what
    // the lookup uses.
    void AddPhrase(const std::string& name) { AddFile((name + ".gsb").c_str(), Bank(name)); }
    // Steps the sound module and the players until every one is idle.
    int RunUntilIdle(std::initializer_list<PhrasePlayer*> players) {
        // The states are checked before stepping, so players that are already idle cost no frame.
        // The limit of 2000 keeps a stuck player from hanging the run.
        int frames = 0;
        for (; frames < 2000; frames++) {
            bool bBusy = false;
            for (PhrasePlayer* p : players) {
                bBusy = bBusy || p->state != PhrasePlayer::STATE_IDLE;
            }
            if (!bBusy) {
                break;
            }
            // The sound module goes first, so that each player's Update sees the load and voice
            // state of this same frame.
            Frames(1);
            for (PhrasePlayer* p : players) {
                p->Update();
            }
        }
        return frames;
    }

    PhrasePlayerDescriptor rivu{}, zid{};
    bool (*savedCutscene)() = nullptr;
    s32 savedLanguage = -1;
};

TEST_F(PhrasePlayerTest, PlaysThePhraseOfItsBankAndUnloadsTheBankWhenTheVoiceEnds) {
    AddPhrase("PH00_rivu_EN");
    // The top bank id is the measure of a clean end: it must come back to this value once the
    // phrase's bank is unloaded.
    const int before = Sound_GetTopBankId();
    PhrasePlayer p;
    p.Init(&rivu);
    EXPECT_EQ(p.phraseIndex, -1);
    EXPECT_EQ(p.bank, -1);
    QEVector3 pos = {1, 2, 3, 1};
    p.Play(&pos);
    EXPECT_EQ(p.state, PhrasePlayer::STATE_LOADING);
    EXPECT_EQ(PhrasePlayer::pCurrent, &p);
    // The player keeps the address and not a copy of the position, so the caller's vector has to
    // live as long as the phrase plays.
    EXPECT_EQ(p.position, &pos);
    EXPECT_TRUE(Sound_IsBankLoading());

    // Without this flag the test would pass even if the player went from loading straight to idle,
    // since the checks inside the loop would never run.
    bool bHeard = false;
    for (int frame = 0; frame < 2000 && p.state != PhrasePlayer::STATE_IDLE; frame++) {
        Frames(1);
        p.Update();
        if (p.state == PhrasePlayer::STATE_PLAYING && !bHeard) {
            bHeard = true;
            EXPECT_GT(p.bank, 0);
            EXPECT_EQ(Sound_GetTopBankId(), p.bank);
            EXPECT_TRUE(Sound_IsVoicePlaying(p.voice));
            EXPECT_EQ(Sound_GetID("PH00_rivu_EN"), p.bank) << "the voice plays the bank's sound of its name";
        }
    }
    EXPECT_TRUE(bHeard);
    EXPECT_EQ(p.state, PhrasePlayer::STATE_IDLE);
    // The index stays after the phrase ends, unlike the bank id; the next choice needs it to avoid
    // a repeat or to step on.
    EXPECT_EQ(p.phraseIndex, 0);
    EXPECT_EQ(p.bank, -1);
    EXPECT_EQ(PhrasePlayer::pCurrent, nullptr);
    EXPECT_EQ(Sound_GetTopBankId(), before) << "the bank is unloaded";
}

TEST_F(PhrasePlayerTest, ARequestWhileAnotherSpeaksIsDroppedNotQueued) {
    AddPhrase("PH00_rivu_EN");
    AddPhrase("PH00_zid_EN");
    PhrasePlayer a, b;
    a.Init(&rivu);
    b.Init(&zid);
    // A null position is allowed; only the location of the voice is left out, the load and the
    // states run as usual.
    a.Play(nullptr);
    ASSERT_EQ(PhrasePlayer::pCurrent, &a);
    b.Play(nullptr);
    EXPECT_EQ(b.state, PhrasePlayer::STATE_IDLE);
    EXPECT_EQ(PhrasePlayer::pCurrent, &a);
    // Once a is playing (its load over) b is still refused.
    while (a.state == PhrasePlayer::STATE_LOADING) {
        Frames(1);
        a.Update();
    }
    ASSERT_EQ(a.state, PhrasePlayer::STATE_PLAYING);
    b.Play(nullptr);
    EXPECT_EQ(b.state, PhrasePlayer::STATE_IDLE);
    RunUntilIdle({&a, &b});
    EXPECT_EQ(b.phraseIndex, -1) << "a dropped request chooses nothing";
    // Nothing was left waiting: b does not start by itself, but may now.
    b.Play(nullptr);
    EXPECT_EQ(b.state, PhrasePlayer::STATE_LOADING);
    EXPECT_EQ(PhrasePlayer::pCurrent, &b);
    RunUntilIdle({&b});
}

TEST_F(PhrasePlayerTest, NothingStartsDuringACutsceneOrWithoutPhrases) {
    AddPhrase("PH00_rivu_EN");
    PhrasePlayer p;
    p.Init(&rivu);
    gCutscene = true;
    p.Play(nullptr);
    EXPECT_EQ(p.state, PhrasePlayer::STATE_IDLE);
    EXPECT_FALSE(Sound_IsBankLoading());
    gCutscene = false;
    // A count of zero and a negative count are treated alike: Play returns before it chooses, so
    // the index is still -1.
    for (int count : {0, -3}) {
        PhrasePlayerDescriptor none{};
        Describe(&none, "rivu", count, 0);
        PhrasePlayer q;
        q.Init(&none);
        q.Play(nullptr);
        EXPECT_EQ(q.state, PhrasePlayer::STATE_IDLE) << count;
        EXPECT_EQ(q.phraseIndex, -1) << count;
        none.Deinit();
    }
    EXPECT_FALSE(Sound_IsBankLoading());
}

// No file is added, so the existence check fails. The index is already chosen by then (0 and not
// -1), the lock is free again when Play returns, and no file was opened.
TEST_F(PhrasePlayerTest, AMissingBankReturnsThePlayerToIdleWithoutSound) {
    PhrasePlayer p;
    p.Init(&rivu);
    p.Play(nullptr);
    EXPECT_EQ(p.state, PhrasePlayer::STATE_IDLE);
    EXPECT_EQ(p.phraseIndex, 0);
    EXPECT_EQ(PhrasePlayer::pCurrent, nullptr);
    EXPECT_FALSE(Sound_IsBankLoading());
    EXPECT_EQ(Files().opens, 0);
}

TEST_F(PhrasePlayerTest, ARefusedMaskLoadsNothing) {
    PhrasePlayerDescriptor bad{};
    bad.Init("p");
    CompiledIni ini("p.mask = PH%s%n\np.count = 1\n");
    for (QEIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l)) {
        bad.LoadLine(l);
    }
    // A bank named by the plain text at the front of the mask does exist. If the refused name were
    // used as far as it had been written, this file would be opened and the count below would not
    // be 0.
    AddPhrase("PH");
    PhrasePlayer p;
    p.Init(&bad);
    p.Play(nullptr);
    EXPECT_EQ(p.state, PhrasePlayer::STATE_IDLE);
    EXPECT_EQ(PhrasePlayer::pCurrent, nullptr);
    EXPECT_EQ(Files().opens, 0);
    bad.Deinit();
}

TEST_F(PhrasePlayerTest, RandomChoicesStayInRangeAndNeverRepeatAtOnce) {
    // Base 5 and count 4 need exactly the banks 05 to 08; an index outside that range would find
    // no bank and leave the player idle, which the loop below asserts against.
    for (int i = 5; i < 9; i++) {
        AddPhrase("PH0" + std::to_string(i) + "_rivu_EN");
    }
    PhrasePlayerDescriptor four{};
    Describe(&four, "rivu", 4, 5);
    PhrasePlayer p;
    p.Init(&four);
    std::vector<int> chosen;
    for (int n = 0; n < 24; n++) {
        p.Play(nullptr);
        ASSERT_NE(p.state, PhrasePlayer::STATE_IDLE);
        chosen.push_back(p.phraseIndex);
        RunUntilIdle({&p});
    }
    // The same draws from the same seed: the first index, then redraws
    // only while the draw repeats the previous one.
    QERand_SetSeed(1234);
    // Equal to the index of a fresh player, so the first draw is never taken for a repeat.
    int previous = -1;
    for (size_t n = 0; n < chosen.size(); n++) {
        int expect;
        do {
            // The upper bound is not drawn: the results are 0 to 3, so a draw of 2 means phrase 7.
            // The two sequences agree only if the player draws once per choice and once more per
            // repeat, with nothing else using the generator in between.
            expect = 5 + QERand_Int(0, 4);
        } while (expect == previous);
        previous = expect;
        EXPECT_EQ(chosen[n], expect) << n;
        EXPECT_TRUE(n == 0 || chosen[n] != chosen[n - 1]) << n;
    }
    for (int i = 5; i < 9; i++) {
        EXPECT_NE(std::find(chosen.begin(), chosen.end(), i), chosen.end()) << i;
    }
    four.Deinit();
}

TEST_F(PhrasePlayerTest, WithCountOneAndRandomPlayTheIndexIsAlwaysTheBase) {
    AddPhrase("PH07_rivu_EN");
    PhrasePlayerDescriptor one{};
    Describe(&one, "rivu", 1, 7);
    PhrasePlayer p;
    p.Init(&one);
    // Later rounds matter most: the player has just played phrase 7, and redrawing until the index
    // differs would never end with a single phrase.
    for (int seed : {1, 99, 4242}) {
        QERand_SetSeed(seed);
        p.Play(nullptr);
        EXPECT_EQ(p.phraseIndex, 7) << seed;
        EXPECT_EQ(p.state, PhrasePlayer::STATE_LOADING);
        RunUntilIdle({&p});
    }
    one.Deinit();
}

TEST_F(PhrasePlayerTest, InOrderPlayStepsFromTheBaseAndStartsOver) {
    PhrasePlayerDescriptor seq{};
    Describe(&seq, "rivu", 3, 4, false);
    PhrasePlayer p;
    p.Init(&seq);
    std::vector<int> chosen;
    for (int n = 0; n < 7; n++) {
        p.Play(nullptr); // no banks: each choice goes idle at once
        chosen.push_back(p.phraseIndex);
    }
    // After 6, the last of base 4 plus count 3, the order returns to 4 and not to 0. The step goes
    // on although no bank was found.
    EXPECT_EQ(chosen, (std::vector<int>{4, 5, 6, 4, 5, 6, 4}));
    seq.Deinit();
}

TEST_F(PhrasePlayerTest, TheVoiceLanguageNamesTheBank) {
    // Danish and Swedish have no voice banks of their own in the naming and fall back to the
    // English ending.
    const struct {
        int language;
        const char* bank;
    } cases[] = {
        {TRANSLATION_FRENCH, "PH00_rivu_FR"},
        {TRANSLATION_GERMAN, "PH00_rivu_DE"},
        {TRANSLATION_DANISH, "PH00_rivu_EN"},
        {TRANSLATION_SWEDISH, "PH00_rivu_EN"},
    };
    for (const auto& c : cases) {
        // Leaves this case's bank as the only file, so a wrong language ending finds nothing and
        // the player stays idle.
        Files().files.clear();
        AddPhrase(c.bank);
        gCurrentLanguage = c.language;
        PhrasePlayer p;
        p.Init(&rivu);
        p.Play(nullptr);
        EXPECT_EQ(p.state, PhrasePlayer::STATE_LOADING) << c.bank;
        RunUntilIdle({&p});
    }
}

TEST_F(PhrasePlayerTest, StoppingDuringTheLoadFinishesTheLoadThenUnloads) {
    AddPhrase("PH00_rivu_EN");
    const int before = Sound_GetTopBankId();
    PhrasePlayer p;
    p.Init(&rivu);
    p.Play(nullptr);
    ASSERT_TRUE(Sound_IsBankLoading());
    PhrasePlayer::StopAny();
    EXPECT_EQ(p.state, PhrasePlayer::STATE_UNLOADING);
    EXPECT_EQ(PhrasePlayer::pCurrent, &p) << "the player holds the lock until its bank is gone";
    PhrasePlayer::StopAny(); // again while it still loads: still waits
    EXPECT_EQ(p.state, PhrasePlayer::STATE_UNLOADING);
    int frames = 0;
    // Steps only the sound module and not the player, so the finished bank can be seen in place
    // before the player unloads it.
    while (Sound_IsBankLoading() && frames < 1000) {
        Frames(1);
        frames++;
    }
    EXPECT_NE(Sound_GetTopBankId(), before) << "the load finished";
    // One Update after the load is enough to unload the bank, go idle and release the lock.
    p.Update();
    EXPECT_EQ(p.state, PhrasePlayer::STATE_IDLE);
    EXPECT_EQ(PhrasePlayer::pCurrent, nullptr);
    EXPECT_EQ(Sound_GetTopBankId(), before);
    EXPECT_EQ(p.voice, 0) << "no sound played";

    // Deinit waits by itself, stepping the load.
    p.Play(nullptr);
    ASSERT_TRUE(Sound_IsBankLoading());
    // No frames are stepped by the test here: when Deinit returns, the load must be over, the bank
    // gone and the lock free.
    p.Deinit();
    EXPECT_FALSE(Sound_IsBankLoading());
    EXPECT_EQ(p.state, PhrasePlayer::STATE_IDLE);
    EXPECT_EQ(Sound_GetTopBankId(), before);
    EXPECT_EQ(PhrasePlayer::pCurrent, nullptr);
}

TEST_F(PhrasePlayerTest, NeverUnloadsABankThatIsNotItsOwn) {
    // A chunk's bank loaded before: a refused phrase bank leaves the last
    // loaded id behind, which must not be taken for the phrase's.
    AddFile("chunk.gsb", Bank("thud"));
    const int chunk = Sound_LoadBank("chunk", false, -1);
    ASSERT_GT(chunk, 0);
    std::vector<u8> broken = Bank("PH00_rivu_EN");
    // Cut to 40 bytes, the file still exists and is opened, so this fails later than a missing
    // bank: during the load, not in Play.
    broken.resize(40);
    AddFile("PH00_rivu_EN.gsb", broken);
    PhrasePlayer p;
    p.Init(&rivu);
    p.Play(nullptr);
    RunUntilIdle({&p});
    EXPECT_EQ(p.state, PhrasePlayer::STATE_IDLE);
    EXPECT_EQ(Sound_GetTopBankId(), chunk);
    EXPECT_NE(Sound_GetID("thud"), 0);

    // A bank pushed above the phrase's while it plays stays loaded.
    AddPhrase("PH00_rivu_EN");
    p.Play(nullptr);
    while (p.state == PhrasePlayer::STATE_LOADING) {
        Frames(1);
        p.Update();
    }
    ASSERT_EQ(p.state, PhrasePlayer::STATE_PLAYING);
    AddFile("later.gsb", Bank("later"));
    const int later = Sound_LoadBank("later", false, -1);
    ASSERT_GT(later, 0);
    // Called directly while a newer bank is on top. The player goes idle, but the top bank must
    // stay, as its id is not the one the player kept.
    p.Unload();
    EXPECT_EQ(p.state, PhrasePlayer::STATE_IDLE);
    EXPECT_EQ(Sound_GetTopBankId(), later);
    EXPECT_NE(Sound_GetID("later"), 0);
}

// ------------------------------------------------------------- property

typedef ExDescriptorCreatorHelper<PXPropEx, PXPropExDescriptor> ExDescriptorRow;
typedef ExPropCreatorHelper<PXPropEx, PXPropExDescriptor> ExRow;

TEST_F(PhrasePlayerTest, ThePropertyPlaysAtItsOwnerAndStopsWithIt) {
    // Comes before the parse, which creates the property from its type name in the ini text.
    Vo2Properties_RegisterAll();
    AddPhrase("PH02_rivu_EN");
    PXPropExDescriptor* d = (PXPropExDescriptor*)ExDescriptorRow::Create();
    d->Init();
    {
        // The keys are written in mixed case here and in lower case in the descriptor test; both
        // are accepted. The name in front of the brace is the one Find uses below.
        CompiledIni ini("[talker]\n*PhrasePlayer = voice {\n  Mask = PH%02d_%s_%s\n  ActorCode = rivu\n"
                        "  Count = 1\n  BaseIndex = 2\n  playRandom = true\n}\n");
        d->ParseGMSection(&ini.ini, ini->GetFirstLine());
    }
    d->LoadDone();
    PhrasePlayerProperty* voice = property_cast<PhrasePlayerProperty*>(d->propertySet.Find("voice"));
    ASSERT_NE(voice, nullptr);
    EXPECT_TRUE(voice->Query(PXPROPERTY_QUERY_UPDATES));
    EXPECT_STREQ(voice->descriptor.mask, "PH%02d_%s_%s");
    EXPECT_EQ(voice->descriptor.baseIndex, 2);
    // Command names are matched without regard to case; an unknown name and a null one both give
    // 0.
    const struct {
        const char* name;
        int command;
    } commands[] = {{"Activate", 1}, {"deactivate", 2}, {"RESET", 3}, {"Play", 0}, {nullptr, 0}};
    for (const auto& c : commands) {
        EXPECT_EQ(voice->ResolveCommand(c.name), c.command) << (c.name ? c.name : "(null)");
    }

    QEProp* prop = ExRow::Create(d);
    prop->pDescriptor = d;
    prop->Init();
    prop->LoadDone();
    PhrasePlayer* player;
    {
        // The property belongs to the descriptor and takes no prop as an argument, so the context
        // tells it whose player to use. GetPlayer and Command need one in scope; the player itself
        // can be read afterwards.
        PropertyContextHelper context(prop);
        player = voice->GetPlayer();
        EXPECT_EQ(player->state, PhrasePlayer::STATE_IDLE);
        EXPECT_EQ(player->descriptor, &voice->descriptor);
        voice->Command(PhrasePlayerProperty::CMD_ACTIVATE);
    }
    EXPECT_EQ(player->state, PhrasePlayer::STATE_LOADING);
    ASSERT_NE(prop->pLocalToWorld, nullptr);
    // The player points at the prop's own position, so the voice moves along with the prop.
    EXPECT_EQ(player->position, prop->GetPosPtr());
    EXPECT_EQ(player->phraseIndex, 2);
    while (player->state == PhrasePlayer::STATE_LOADING) {
        Frames(1);
        // The player is stepped through its prop here, which works because the property answers
        // the query for updates.
        prop->Update();
    }
    EXPECT_EQ(player->state, PhrasePlayer::STATE_PLAYING);
    {
        PropertyContextHelper context(prop);
        voice->Command(PhrasePlayerProperty::CMD_DEACTIVATE);
    }
    // With the load already over there is nothing to wait for, so the stop takes effect within the
    // command.
    EXPECT_EQ(player->state, PhrasePlayer::STATE_IDLE);
    EXPECT_FALSE(Sound_IsVoicePlaying(player->voice));

    // Removing the prop while its bank loads waits for the load, then
    // unloads it and frees the lock.
    const int before = Sound_GetTopBankId();
    {
        PropertyContextHelper context(prop);
        voice->Command(PhrasePlayerProperty::CMD_ACTIVATE);
    }
    ASSERT_TRUE(Sound_IsBankLoading());
    prop->Deinit();
    EXPECT_FALSE(Sound_IsBankLoading());
    EXPECT_EQ(Sound_GetTopBankId(), before);
    EXPECT_EQ(PhrasePlayer::pCurrent, nullptr);
    // The destructor is called by hand and the memory returned with free, since the prop was not
    // made by a plain new; the descriptor goes last because the prop refers to it.
    prop->~QEProp();
    free(prop);
    d->Deinit();
    delete d;
}

} // namespace
