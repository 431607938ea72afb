// The cutscene system: names, the flow of a normal cutscene against the
// recorder, a cutscene beside play, skipping, the missing track, the queue,
// preloading (into temporary memory and into a chunk's memory), the
// question and the banner.
#include "game/cutscene/CutsceneSystem.h"

#include <gtest/gtest.h>

#include "CutsceneSystemFixture.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "game/cutscene/CutsceneEvents.h"

namespace cutscene {
namespace {

using CutsceneSystemTest = CutsceneSystemFixture;

// A name is built from "cs", the level, an underscore, the number in two digits, a language code
// and ".tq2". English and American share the code EN.
TEST_F(CutsceneSystemTest, TrackNames) {
    StartTracks({});
    char out[CutsceneSystem::NAME_SIZE];
    EXPECT_FALSE(Main()->Play(-1, "B2")) << "-1 plays nothing";
    EXPECT_EQ(Main()->GetState(), CutsceneSystem::Idle);
    EXPECT_FALSE(Main()->IsActive());
    struct Case {
        int number;
        const char* level;
        TranslationLanguage language;
        const char* name;
    } cases[] = {
        {7, "B2", TRANSLATION_ENGLISH, "csB2_07EN.tq2"},
        {7, "B2", TRANSLATION_AMERICAN, "csB2_07EN.tq2"},
        {3, "A1", TRANSLATION_FRENCH, "csA1_03FR.tq2"},
        {5, nullptr, TRANSLATION_ENGLISH, "csD1_05EN.tq2"}, // the current level's
    };
    for (const Case& c : cases) {
        gCurrentLanguage = c.language;
        // The function both fills the caller's buffer and returns the name, so the two are checked
        // apart.
        EXPECT_STREQ(CutsceneSystem::MakeCutsceneFilename(c.number, c.level, out), c.name);
        EXPECT_STREQ(out, c.name);
    }
    gCurrentLanguage = TRANSLATION_ENGLISH;

    // The object's mission name replaces the level's; "none" keeps it; a
    // long name keeps seven characters.
    const struct {
        const char* key;
        const char* name;
    } objects[] = {
        {"M3", "csM3_02EN.tq2"},
        {"NONE", "csD1_02EN.tq2"},
        {"ABCDEFGHIJK", "csABCDEFG_02EN.tq2"},
    };
    for (const auto& o : objects) {
        CutsceneObject object;
        object.number[0] = 2;
        snprintf(object.missionName, sizeof object.missionName, "%s", o.key);
        // "NONE" serves as a label for the failure text; the object itself gets an empty mission
        // name, and the name falls back to the level D1.
        if (std::string(o.key) == "NONE") object.missionName[0] = 0;
        EXPECT_STREQ(object.GetFileName(out), o.name) << o.key;
    }
}

// Each phase compares the whole recorded list for equality and then clears it, so a missing, extra
// or reordered call fails in the phase where it happens.
TEST_F(CutsceneSystemTest, ANormalCutsceneRunsItsStepsInOrder) {
    // Cleared first, so the check after StartTracks can pass only if starting the systems sets the
    // table.
    PXTempraPlayer3::pEventCreationTable = nullptr;
    StartTracks({"csD1_01EN.tq2"});
    EXPECT_EQ(PXTempraPlayer3::pEventCreationTable, gEventCreationTable) << "the system installs the game's events";
    CutsceneObject object;
    object.number[0] = 1;
    object.bSetHeroPos = true;
    object.bSetCameraPos = true;
    object.heroPos = QEVector3{100.0f, 0.0f, 300.0f, 0.0f};
    // The source shares x and y with heroPos, so the line from here to there is (0, 0, 300); that
    // is the direction the camera is expected to hold at the end.
    object.cameraSource = QEVector3{100.0f, 0.0f, 0.0f, 0.0f};
    object.heroLookYaw = 1.5f;
    ASSERT_TRUE(Main()->Play(object, false));
    EXPECT_TRUE(object.bActive);
    EXPECT_EQ(Main()->GetState(), CutsceneSystem::LoadFile);
    ASSERT_TRUE(RunUntil(Main(), CutsceneSystem::Loading));
    const std::vector<std::string> begin = {"hero 256", "hero 258", "camera 1101", "camera 1159", "letterbox in"};
    // All of this is sent before the track has loaded, so the screen is already changing while the
    // file is read.
    EXPECT_EQ(Calls(), begin);
    EXPECT_EQ(Main()->GetMode(), CutsceneSystem::MODE_NORMAL);

    // Ready, but the letter box is not in yet: it waits.
    gLetterBoxIn = false;
    Step(Main(), 50);
    EXPECT_EQ(Main()->GetState(), CutsceneSystem::Loading);
    gLetterBoxIn = true;
    Calls().clear();
    ASSERT_TRUE(RunUntil(Main(), CutsceneSystem::PlayCutscene));
    const std::vector<std::string> play = {"hero disable", "wheel closed", "camera 1026"};
    EXPECT_EQ(Calls(), play);
    EXPECT_TRUE(Main()->IsPlaying());
    EXPECT_FALSE(Main()->IsRunning()) << "the blank screen goes as it plays";

    Calls().clear();
    // The track is 30 frames long and nothing presses a button, so reaching Unloading within 200
    // frames means it ran to its own end.
    ASSERT_TRUE(RunUntil(Main(), CutsceneSystem::Unloading, 200));
    const std::vector<std::string> stop = {"camera 1027", "camera 1044", "hero enable", "hero 63", "camera 1079"};
    // The hero is enabled before the reposition message goes to it, and the camera is told its
    // direction after the hero has been placed.
    EXPECT_EQ(Calls(), stop);
    // The object is released as soon as unloading begins, not when the system is idle.
    EXPECT_FALSE(object.bActive);
    EXPECT_FLOAT_EQ(hero.last.position.z, 300.0f);
    EXPECT_FLOAT_EQ(hero.last.yaw, 1.5f);
    // The four flag bytes 0, the freeze flag (off), 1, 1 after the teleport's 0.
    const u8 bytes[] = {hero.last.bTeleport, hero.last.bChangeState, hero.last.bMasked, hero.last.bResetCamera,
                        hero.last.bMusic};
    const u8 expected[] = {0, 0, 0, 1, 1};
    EXPECT_EQ(memcmp(bytes, expected, sizeof bytes), 0);
    EXPECT_FLOAT_EQ(camera.held.z, 300.0f) << "along cameraSource to heroPos";

    Calls().clear();
    ASSERT_TRUE(RunUntil(Main(), CutsceneSystem::Idle, 50));
    const std::vector<std::string> end = {"letterbox out", "hero 257", "hero 259"};
    EXPECT_EQ(Calls(), end);
    Calls().clear();
    // This message comes from the object's own Update, after the system has finished, so the
    // object must go on being updated once its cutscene is over.
    object.Update();
    EXPECT_EQ(Calls(), std::vector<std::string>{"camera 1081"}) << "the camera is let go on the next update";
}

TEST_F(CutsceneSystemTest, ACutsceneBesidePlayLeavesTheGameAloneAndCannotBeSkipped) {
    TrackBuilder t;
    t.EmptyCameraLine();
    t.CameraPath("orbit", 60, 30, 10, 20000, {{0, 300, -600, 0}}, {{0, 0, 0}});
    t.CameraBar("orbit", 0, 30);
    StartSystems({MakeFile("csD1_04EN.tq2.bni", Compile(t))});
    // The request has the same form as for the skippable tracks in the next test; what makes this
    // cutscene run beside play is the track's content, and the mode is checked after it has
    // loaded.
    ASSERT_TRUE(Main()->Play(4, nullptr));
    ASSERT_TRUE(RunUntil(Main(), CutsceneSystem::PlayCutscene));
    EXPECT_EQ(Main()->GetMode(), CutsceneSystem::MODE_ASYNC);
    input.Hold(false);
    input.Hold(true); // a fresh press
    Main()->Terminate();
    // Five frames of a bar of thirty, so the track cannot have ended by itself, and any change of
    // state would come from the press or from Terminate.
    Step(Main(), 5);
    EXPECT_EQ(Main()->GetState(), CutsceneSystem::PlayCutscene) << "neither the press nor Terminate ends it";
    ASSERT_TRUE(RunUntil(Main(), CutsceneSystem::Idle, 200));
    // Only the letter box's going out (already out) as it loads.
    EXPECT_EQ(Calls(), std::vector<std::string>{"letterbox out"}) << "no hero or camera call";
}

TEST_F(CutsceneSystemTest, OnlyAFreshActionPressSkips) {
    // At 600 frames the track cannot run out during the few updates below, so Unloading can only
    // be the result of the skip.
    StartTracks({"csD1_01EN.tq2"}, 600);
    const struct {
        const char* what;
        bool before, now;
        bool bSkips;
    } cases[] = {
        {"a fresh press", false, true, true},
        {"a held button", true, true, false},
        {"no press", false, false, false},
    };
    for (const auto& c : cases) {
        gLetterBoxIn = true;
        ASSERT_TRUE(Main()->Play(1, nullptr));
        ASSERT_TRUE(RunUntil(Main(), CutsceneSystem::PlayCutscene)) << c.what;
        // The first call's value ends up in prevControls and the second's in controls, which gives
        // each row its before and now.
        input.Hold(c.before);
        input.Hold(c.now);
        // A single update, so each row is judged on exactly one look at the input.
        Main()->Update();
        EXPECT_EQ(Main()->GetState() == CutsceneSystem::Unloading, c.bSkips) << c.what;
        if (c.bSkips) {
            EXPECT_TRUE(Main()->bSkipped);
            // Previous and current being equal means the press that skipped is no longer an edge
            // and cannot count as a fresh press for the next reader.
            EXPECT_EQ(input.prevControls[ZU_ACTION], input.controls[ZU_ACTION]) << "the input was reset";
        }
        // Runs for the skipped row too, which is unloading already. Every round has to reach Idle,
        // since a Play during a running cutscene is held back instead of starting.
        Main()->Abort(true);
        ASSERT_TRUE(RunUntil(Main(), CutsceneSystem::Idle, 200)) << c.what;
        input.Hold(false);
        // Two releases clear both the previous and the current value, so no press is carried into
        // the next round.
        input.Hold(false);
    }

    // Set while the system is idle and read by the next cutscene; SetUp turns it off again for
    // other tests.
    gb.fastCutscenes = true;
    ASSERT_TRUE(Main()->Play(1, nullptr));
    ASSERT_TRUE(RunUntil(Main(), CutsceneSystem::PlayCutscene));
    EXPECT_FLOAT_EQ(Main()->GetTempra()->playSpeed, 4.0f) << "fastcutscenes";
}

TEST_F(CutsceneSystemTest, AMissingTrackWaitsForAReleaseThenAPress) {
    StartTracks({});
    CutsceneObject object;
    object.number[0] = 5;
    input.Hold(true);
    input.Hold(true); // held from before the prompt
    ASSERT_TRUE(Main()->Play(object, false));
    // The missing file is noticed inside Play itself, with no frame run in between.
    EXPECT_EQ(Main()->GetState(), CutsceneSystem::MissingCutscene);
    Main()->BuildSubtitles();
    EXPECT_STREQ(Main()->subtitleBuffer, "Cutscene csD1_05EN.tq2 not found. Press Action");
    Step(Main(), 3);
    EXPECT_EQ(Main()->GetState(), CutsceneSystem::MissingCutscene) << "the held button does not count";
    input.Hold(false);
    // This update lets the system see the button up. Only after that does the next Hold(true)
    // count as the press that closes the prompt.
    Main()->Update();
    input.Hold(true);
    // Cleared just before the press, so the "hero enable" found below belongs to the stop and not
    // to anything earlier.
    Calls().clear();
    Main()->Update();
    EXPECT_EQ(Main()->GetState(), CutsceneSystem::Unloading);
    EXPECT_TRUE(Has("hero enable")) << "the stop callbacks ran";
    EXPECT_FALSE(object.bActive);
    ASSERT_TRUE(RunUntil(Main(), CutsceneSystem::Idle, 20));
    // The hero gets the same closing message as after a cutscene that did play.
    EXPECT_TRUE(Has("hero 257"));
}

// There is one place for a waiting request. Play while another runs stores the name, sends the
// running one to Unloading and returns true; a further Play overwrites the stored name, so number
// 2 is never loaded here.
TEST_F(CutsceneSystemTest, ASecondRequestWaitsForTheFirstToUnloadOnABlankScreen) {
    StartTracks({"csD1_01EN.tq2", "csD1_02EN.tq2", "csD1_03EN.tq2"}, 600);
    gLetterBoxIn = true;
    ASSERT_TRUE(Main()->Play(1, nullptr));
    ASSERT_TRUE(RunUntil(Main(), CutsceneSystem::PlayCutscene));
    ASSERT_TRUE(Main()->Play(2, nullptr));
    ASSERT_TRUE(Main()->Play(3, nullptr)) << "a later request replaces the held one";
    EXPECT_STREQ(Main()->queuedName, "csD1_03EN.tq2");
    EXPECT_EQ(Main()->GetState(), CutsceneSystem::Unloading) << "the first was skipped to its end";
    // Once the first is unloaded the held request starts by itself, with no new Play from the
    // caller.
    ASSERT_TRUE(RunUntil(Main(), CutsceneSystem::LoadFile, 50));
    EXPECT_STREQ(Main()->name, "csD1_03EN.tq2");
    EXPECT_TRUE(Main()->IsRunning()) << "the blank screen";
    // The place is emptied as the request is taken up, so it cannot start a second time.
    EXPECT_FALSE(Main()->HoldsRequest());

    // Refused while the hero dies: the object goes back to the game.
    Main()->Abort(true);
    ASSERT_TRUE(RunUntil(Main(), CutsceneSystem::Idle, 200));
    // The system is idle at this point and the track exists on the disc, so the dying hero is the
    // only ground for refusal.
    hero.bDying = true;
    CutsceneObject object;
    object.number[0] = 1;
    object.bSetHeroPos = true;
    Calls().clear();
    EXPECT_FALSE(Main()->Play(object, false));
    // Even a refused request still sends the hero the reposition message, and that is all it
    // sends.
    EXPECT_EQ(Calls(), std::vector<std::string>{"hero 63"});
    EXPECT_EQ(Main()->GetState(), CutsceneSystem::Idle);
}

TEST_F(CutsceneSystemTest, APreloadWaitsReadyAndLetsGoOfItsChunk) {
    StartTracks({"csD1_06EN.tq2"}, 600);
    CutsceneObject object;
    object.number[0] = 6;
    QELevelChunk* chunk = reinterpret_cast<QELevelChunk*>(&object); // compared only, never used
    Pre()->AutoLevelSwitchSetPreload(nullptr);
    Pre()->bPreload = false;
    // True with a null chunk loads into temporary memory; the chunk tests below pass false and the
    // chunk that is to hold the track.
    Pre()->Preload(object, true, nullptr);
    ASSERT_TRUE(RunUntil(Pre(), CutsceneSystem::Waiting));
    // True tells the caller there is nothing to wait for and the chunk may go.
    EXPECT_EQ(Pre()->PreloadUnload(chunk), true) << "temporary memory holds no chunk";
    // The caller puts the preload system in charge before Play; the system hands control back to
    // the main one itself when it ends, as the last check shows.
    gb.pCutsceneSystem = Pre();
    ASSERT_TRUE(Pre()->Play(object, false)) << "starts at once";
    // The state is read with no update after Play: a track that is waiting ready has no loading
    // phase left.
    EXPECT_EQ(Pre()->GetState(), CutsceneSystem::PlayCutscene);
    EXPECT_TRUE(object.bActive);
    Pre()->Abort(true);
    ASSERT_TRUE(RunUntil(Pre(), CutsceneSystem::Idle, 200));
    EXPECT_EQ(gb.pCutsceneSystem, Main()) << "the main system is in charge again";
}

// Two chunks of the test's own; the system may still name one as it is
// taken down, so they outlive it.
class ChunkPreloadTest : public CutsceneSystemFixture {
protected:
    void SetUp() override {
        // The base set-up comes first because the prop resolver is made in the heap it provides;
        // TearDown runs the other way round.
        CutsceneSystemFixture::SetUp();
        QESceneManager::PropResolver_Init();
        receiver.id = 60;
        receiver.chunkIndex = -1;
        // Registered after its id is set, since events find the receiver by that id.
        QESceneManager::PropResolver_Add(&receiver, "receiver");
    }
    void TearDown() override {
        QESceneManager::PropResolver_Deinit(); // in the heap the fixture takes down
        CutsceneSystemFixture::TearDown();
    }
    struct Receiver : QEProp {
        void Message(QEMessage* m) override { ids.push_back(m->id); }
        std::vector<int> ids;
    } receiver;
    QEDistanceLevelChunk holding, other;
};

TEST_F(ChunkPreloadTest, APreloadInAChunkHoldsItUntilThatChunkGoesAndCannotBeSkipped) {
    enum { MSG_READY = 901 };
    StartTracks({"csD1_06EN.tq2"}, 600);
    CutsceneObject object;
    object.number[0] = 6;
    // word0 is the message and word1 the id of the prop that gets it, so receiver, whose id is 60,
    // is expected to hear 901 once the track is ready.
    object.events[CutsceneObject::EVENT_PRELOADED].word0 = MSG_READY;
    object.events[CutsceneObject::EVENT_PRELOADED].word1 = receiver.id;
    Pre()->Preload(object, false, &holding);
    EXPECT_EQ(Pre()->GetState(), CutsceneSystem::PreLoading);
    EXPECT_TRUE(Pre()->IsPreload());
    ASSERT_TRUE(RunUntil(Pre(), CutsceneSystem::Waiting));
    EXPECT_EQ(receiver.ids, std::vector<int>{MSG_READY}) << "onPreLoaded as it is ready";
    EXPECT_EQ(gQE.GetWorkingChunk(), nullptr) << "each update gives the working chunk back";
    // Five more frames in the waiting state would repeat the event if it were sent for being ready
    // rather than for becoming ready.
    Step(Pre(), 5);
    EXPECT_EQ(receiver.ids.size(), 1u) << "once";

    EXPECT_TRUE(Pre()->PreloadUnload(&other)) << "another chunk's release";
    EXPECT_EQ(Pre()->GetState(), CutsceneSystem::Waiting) << "keeps it";

    gb.pCutsceneSystem = Pre();
    ASSERT_TRUE(Pre()->Play(object, false));
    ASSERT_EQ(Pre()->GetState(), CutsceneSystem::PlayCutscene);
    EXPECT_TRUE(gb.bNoPause) << "no pause menu over it";
    input.Hold(false);
    input.Hold(true); // a fresh press
    Pre()->Update();
    EXPECT_EQ(Pre()->GetState(), CutsceneSystem::PlayCutscene) << "not skipped";
    EXPECT_FALSE(Pre()->bSkipped);

    // Its chunk goes: the caller asks until it is unloaded.
    EXPECT_FALSE(Pre()->PreloadUnload(&holding));
    EXPECT_EQ(Pre()->GetState(), CutsceneSystem::Unloading);
    // Starts at 1 for the ask above. The limit of 200 turns an unload that never finishes into a
    // failed check instead of an endless loop.
    int asks = 1;
    while (!Pre()->PreloadUnload(&holding) && asks < 200) {
        QEPackage_Update();
        Pre()->Update();
        asks++;
    }
    EXPECT_LT(asks, 200);
    EXPECT_EQ(Pre()->GetState(), CutsceneSystem::Idle);
    EXPECT_FALSE(gb.bNoPause) << "the pause menu may open again";
    EXPECT_FALSE(Pre()->IsPreload());
    EXPECT_FALSE(object.bActive);
    EXPECT_EQ(gb.pCutsceneSystem, Main());
    EXPECT_EQ(gQE.GetWorkingChunk(), nullptr);
    // Asking again after the unload is harmless and answers true at once.
    EXPECT_TRUE(Pre()->PreloadUnload(&holding)) << "nothing held any more";
}

TEST_F(ChunkPreloadTest, ItsChunkGoingMidLoadUnloadsItAndCutsceneEndStopsAHeldOne) {
    StartTracks({"csD1_06EN.tq2"}, 600);
    CutsceneObject object;
    object.number[0] = 6;
    // The chunk goes before the track was read.
    Pre()->Preload(object, false, &holding);
    ASSERT_EQ(Pre()->GetState(), CutsceneSystem::PreLoading);
    int asks = 0;
    // A read may still be under way on the file thread, so the loop yields as well as updates.
    // Running out of asks is not checked here; it shows in the Idle check that follows.
    while (!Pre()->PreloadUnload(&holding) && asks++ < 20000) {
        QEPackage_Update();
        Pre()->Update();
        OSYieldThread();
    }
    EXPECT_EQ(Pre()->GetState(), CutsceneSystem::Idle);
    EXPECT_FALSE(Pre()->IsPreload());
    EXPECT_EQ(gQE.GetWorkingChunk(), nullptr);

    // Loaded again into it, started, then ended by its prop ("CutsceneEnd").
    Pre()->Preload(object, false, &holding);
    ASSERT_TRUE(RunUntil(Pre(), CutsceneSystem::Waiting));
    gb.pCutsceneSystem = Pre();
    ASSERT_TRUE(Pre()->Play(object, false));
    Step(Pre(), 5);
    ASSERT_EQ(Pre()->GetState(), CutsceneSystem::PlayCutscene);
    // Unlike the cutscene beside play, this one does end on Terminate, although a button press
    // cannot skip it.
    Pre()->Terminate();
    EXPECT_EQ(Pre()->GetState(), CutsceneSystem::Unloading);
    // Terminate is called outside Update, so it has to restore the working chunk on its own.
    EXPECT_EQ(gQE.GetWorkingChunk(), nullptr) << "the working chunk is given back";
    ASSERT_TRUE(RunUntil(Pre(), CutsceneSystem::Idle, 200));
    EXPECT_FALSE(object.bActive);
    EXPECT_FALSE(gb.bNoPause);
    EXPECT_EQ(gb.pCutsceneSystem, Main());
}

TEST_F(CutsceneSystemTest, TheQuestionWaitsForItsAnswer) {
    StartTracks({"csD1_01EN.tq2"}, 600);
    // Both answers lead to Unloading; the test does not tell apart what each one means.
    for (int answer : {0, 1}) {
        CutsceneObject object;
        object.number[0] = 1;
        object.bYesNoOption = true;
        gLetterBoxIn = true;
        gAnswer = -1;
        ASSERT_TRUE(Main()->Play(object, false));
        ASSERT_TRUE(RunUntil(Main(), CutsceneSystem::PlayCutscene));
        input.Hold(false);
        input.Hold(true);
        Calls().clear();
        // The press is never released, so its edge stands for all three updates, yet the question
        // may be asked only once.
        Step(Main(), 3);
        EXPECT_EQ(Main()->GetState(), CutsceneSystem::PlayCutscene) << "nothing before the answer";
        EXPECT_EQ(Calls(), std::vector<std::string>{"question"});
        EXPECT_TRUE(gb.bPaused);
        // The recorder in place of the question screen never unpauses, so the test lifts the pause
        // itself, as the pause menu's owner, before giving the answer.
        gb.SetGamePaused(false, nullptr, nullptr, PAUSE_OWNER_PAUSE_MENU);
        gAnswer = answer;
        Main()->Update();
        EXPECT_EQ(Main()->GetState(), CutsceneSystem::Unloading);
        // The object lives for one round only, so the system is brought to Idle before it goes out
        // of scope.
        ASSERT_TRUE(RunUntil(Main(), CutsceneSystem::Idle, 200));
    }
}

TEST_F(CutsceneSystemTest, TheRequestingPropHears123WhenItStops) {
    StartTracks({});
    struct Listener : QEProp {
        void Message(QEMessage* m) override { ids.push_back(m->id); }
        std::vector<int> ids;
    } friendProp;
    ASSERT_TRUE(Main()->Play(9, nullptr)); // a missing track
    // Set after Play, while the system stands at the missing track prompt, so there is no load to
    // wait for.
    Main()->pRequestingProp = &friendProp;
    Main()->Abort(false);
    ASSERT_TRUE(RunUntil(Main(), CutsceneSystem::Idle, 20));
    EXPECT_EQ(friendProp.ids, std::vector<int>{123});
    // The listener is a local, so a pointer kept past this point would dangle when the test
    // returns.
    EXPECT_EQ(Main()->pRequestingProp, nullptr) << "cleared as it deactivates";
}

TEST_F(CutsceneSystemTest, TheBanner) {
    StartTracks({});
    CutsceneSystem::Location& banner = Main()->location;
    banner.SetTextID(1013);
    // SetTextID only leaves a pending id; the next update takes it over as the shown one.
    Main()->Update();
    EXPECT_EQ(banner.shownId, 1013);
    Step(Main(), 15); // a quarter second at 2 per second
    // Fifteen frames at 60 a second make 0.25 s, times 2 gives 0.5. One frame adds about 0.033,
    // more than the tolerance, so a count that is off by one fails.
    EXPECT_NEAR(banner.alpha, 0.5f, 0.02f);
    // Together with the 15 above this makes 31 frames, one more than the 30 a full fade takes.
    Step(Main(), 16);
    EXPECT_EQ(banner.state, 2) << "faded in";
    EXPECT_FLOAT_EQ(banner.alpha, 1.0f);
    banner.SetTextID(1013);
    EXPECT_EQ(banner.pendingId, 0) << "the same text within 60 s is ignored";
    banner.SetTextID(7);
    EXPECT_EQ(banner.state, 1) << "a different text fades the shown one out first";
    EXPECT_EQ(banner.shownId, 1013);
    // Thirty frames for the fade out, and a few to spare for the new text to be taken over.
    Step(Main(), 33);
    EXPECT_EQ(banner.shownId, 7);
    // Faded in, 3 s shown, faded out.
    Step(Main(), 32 + 180 + 32);
    EXPECT_EQ(banner.state, 0);
    banner.SetTextID(7);
    // Nothing is on screen any more, so what blocks the repeat is the time since the text was
    // shown and not its being visible.
    EXPECT_EQ(banner.pendingId, 0);
    // 3600 frames, 60 s at 60 a second.
    Step(Main(), 60 * 60);
    banner.SetTextID(7);
    EXPECT_EQ(banner.pendingId, 7) << "60 s later it repeats";

    // The wheel resets it.
    gHudServices.BoomerangHudIsOpen = [] { return true; };
    // The check for the open wheel is made while drawing, so no Update is needed for the reset.
    Main()->DrawSubtitles();
    EXPECT_EQ(banner.pendingId, 0);
    EXPECT_FLOAT_EQ(banner.repeatTimer, 60.0f);
}

} // namespace
} // namespace cutscene
