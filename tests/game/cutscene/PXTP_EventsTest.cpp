// Timeline events: generic events from the creation table, sound events
// and head tweens, stepped by the player.
#include <algorithm>

#include "ActorFixture.h"
#include "framework/sound/PXSound.h"

namespace cutscene {
namespace {

// Log of what the stub sound engine was asked to do. The stubs are lambdas without captures, so
// all they share, this log, the next voice number, the playing voices and the pitches, lives
// outside the fixture and survives from test to test until SetUp clears it.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}
int gNextVoice = 1;
// Handles of the voices that count as playing. The play stubs add to it and Stop3d removes from
// it; a test can erase a handle itself to let a sound run out.
std::vector<int> gPlaying;
std::vector<float> gPitches;

// Runs the player against a stub sound engine that records each start, stop and pitch, so sound
// events can be checked by their log entries, while generic events are checked through the
// fixture's event log.
class PXTP_EventsTest : public ActorFixture {
protected:
    void SetUp() override {
        ActorFixture::SetUp();
        Calls().clear();
        gPlaying.clear();
        gPitches.clear();
        // Numbering starts at 1 again for each test, which is what makes entries such as "stop 2"
        // predictable.
        gNextVoice = 1;
        // Starts from the engine in place after the base SetUp and replaces only some of its
        // entries; the others keep working as they did.
        PXSoundEngine engine = PXSound_GetEngine();
        engine.PlayV = [](int id, u8, u8) {
            Calls().push_back("2d " + std::to_string(id));
            gPlaying.push_back(gNextVoice);
            // Returns the handle just stored and then moves on. The log has the sound id while the
            // caller gets the voice handle, two separate numbers that may happen to be equal.
            return gNextVoice++;
        };
        engine.Play3d = [](int id, u8, QEVector3* at, f32, f32) {
            // The x position is cut to a whole number, so a sound at x 250 with id 2 logs as "3d 2
            // 250".
            Calls().push_back("3d " + std::to_string(id) + " " + std::to_string((int)at->x));
            gPlaying.push_back(gNextVoice);
            return gNextVoice++;
        };
        engine.IsVoicePlaying = [](int h) {
            return std::find(gPlaying.begin(), gPlaying.end(), h) != gPlaying.end();
        };
        engine.Stop3d = [](int h) {
            Calls().push_back("stop " + std::to_string(h));
            gPlaying.erase(std::remove(gPlaying.begin(), gPlaying.end(), h), gPlaying.end());
        };
        engine.Update3d = [](int, int, QEVector3*) {};
        engine.SetPitch = engine.SetPitch3d = [](int, f32 p) { gPitches.push_back(p); };
        PXSound_SetEngine(&engine);
    }
    void TearDown() override {
        // Undone in reverse order: the stub engine goes before the base fixture is taken down.
        PXSound_SetEngine(nullptr);
        ActorFixture::TearDown();
    }
    int CountLog(const std::string& entry) {
        return (int)std::count(EventLog().begin(), EventLog().end(), entry);
    }
};

TEST_F(PXTP_EventsTest, GenericEventsEnterUpdateAndExitOverTheirBars) {
    TrackBuilder t = PathTrack(0, 40);
    t.Envelope(0, 1, {{0, 0}, {1, 1}});
    // Second envelope, so index 1, the one the first "fade" bar names. It rises slowly to 0.2 at
    // the middle and then quickly to 1, which tells a shaped position from a plain one.
    t.Envelope(0, 1, {{0, 0}, {0.5f, 0.2f}, {1, 1}});
    t.EventDef("boom", "Log", {"tag = boom"});
    t.EventDef("fade", "Log", {"tag = fade"});
    t.EventDef("last", "Other");
    t.EventDef("never", "Other");
    t.EventDef("odd", "NoSuchClass");
    t.EventBar(0, "boom", 0, 1, 0, true);
    t.EventBar(1, "fade", 10, 20, 1);
    // Overlaps the bar before it, which runs from 10 to 30, so at frame 22 both have entered.
    t.EventBar(1, "fade", 20, 5);
    t.EventBar(2, "last", 30, 10);
    t.EventBar(3, "odd", 0, 40);
    Play(t);
    EXPECT_EQ(CountLog("boom:Enter"), 0) << "a breaker never fires on frame 0";
    // "last" and "never" have the same type, but only "last" is named by a bar, hence one Init and
    // not two.
    EXPECT_EQ(CountLog("other:Init"), 1) << "only named definitions are created";
    EXPECT_EQ(player.events.FindEvent("odd")->pObject, nullptr) << "an unknown type creates nothing";
    StepTo(1);
    ASSERT_EQ(CountLog("boom:Enter"), 1);
    EXPECT_EQ(CountLog("boom:Exit"), 1) << "enter, update and exit in one step";
    StepTo(15);
    LogEvent* fade = (LogEvent*)player.events.FindEvent("FADE")->pObject;
    ASSERT_NE(fade, nullptr);
    const float rel = (player.frameTime - 10.0f) / 20.0f;
    // At frame 15 rel is 5/20 = 0.25, in the slow half of the envelope, so the object should have
    // received 0.2 * 0.25 / 0.5 = 0.1 and not 0.25.
    const float shaped = rel < 0.5f ? 0.2f * rel / 0.5f : 0.2f + 0.8f * (rel - 0.5f) / 0.5f;
    EXPECT_NEAR(fade->values.back(), shaped, 1e-5) << "the envelope-shaped position";
    StepTo(22);
    EXPECT_EQ(CountLog("fade:Enter"), 2) << "two bars share one object";
    // The tag is read from the keys after Init, so both objects still log under "?" at that point.
    EXPECT_EQ(CountLog("?:Init"), 2) << "boom and fade, once each (Init comes before the keys)";
    for (int i = 0; i < 200 && !player.IsAtEnd(); i++) player.Update();
    const int enters = CountLog("other:Enter");
    player.Update();
    player.Update();
    // The bar ends at 30 + 10 = 40, right at the end of the track, so it is picked up on each
    // update there. Every such run is a full enter and exit, which is why the two counts stay
    // equal.
    EXPECT_EQ(CountLog("other:Enter"), enters + 2) << "at the end the last bar runs again each step";
    EXPECT_EQ(CountLog("other:Exit"), CountLog("other:Enter"));
    player.Unload();
    EXPECT_EQ(CountLog("boom:Deinit"), 1);
}

TEST_F(PXTP_EventsTest, SkipToEndFiresPendingBreakersAndExitsActiveBars) {
    TrackBuilder t = PathTrack(0, 100);
    t.EventDef("late", "Log", {"tag = late"});
    t.EventDef("long", "Log", {"tag = long"});
    t.EventBar(0, "late", 90, 1, 0, true);
    t.EventBar(0, "long", 0, 100);
    Play(t);
    StepTo(5);
    // No update follows, so the skip itself has to fire the breaker at 90, which the clock never
    // reached, and to exit the bar that was active at frame 5.
    player.SkipToEnd(true);
    EXPECT_EQ(CountLog("late:Enter"), 1);
    EXPECT_EQ(CountLog("late:Exit"), 1);
    EXPECT_EQ(CountLog("long:Exit"), 1);
}

TEST_F(PXTP_EventsTest, SoundEventsPlayOnceWithinTheirBars) {
    // Ids follow the position in this list, counting from 1: click is 1 and hum is 2. Zero stands
    // for a sound that has not been found.
    Log().ids = {"click", "hum"};
    TrackBuilder t = PathTrack(0, 100);
    t.Actor("Spot", "", {"Dummy = 1"});
    t.Path("Spot", "p", {{250, 0, 0}});
    t.Bar("Spot", "Pos", "p", "", 0, 100);
    t.EventDef("click", "PlaySound", {"Sound = click", "Position = Spot"});
    t.EventDef("hum", "PlaySound3D", {"Sound = hum", "Position = Spot"});
    t.EventBar(0, "click", 2, 40);
    t.EventBar(0, "hum", 4, 10);
    Play(t);
    StepTo(3);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0], "2d 1") << "PlaySound ignores its position";
    StepTo(5);
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_EQ(Calls()[1], "3d 2 250") << "PlaySound3D sits on its actor";
    // The click started first, so its handle is at the front. Its bar runs on to frame 42, and a
    // sound that ended early must not be started again in the time left.
    gPlaying.erase(gPlaying.begin()); // the click ends inside its bar
    StepTo(15);
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "2d 1"), 1) << "played once";
    // The 2 is the voice handle, as hum was the second voice to start. Its bar ends at 4 + 10 =
    // 14, just before this check.
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "stop 2"), 1) << "cut at the bar's end";
    EXPECT_TRUE(player.events.pSounds[0].flags & PXTP_SoundEvent::FLAG_DONE);
}

TEST_F(PXTP_EventsTest, SoundPitchFollowsThePlaySpeedAndDeferredIdsResolveAtPlay) {
    Log().ids = {"click"};
    TrackBuilder t = PathTrack(0, 100);
    t.EventDef("click", "PlaySound", {"Sound = click"});
    t.EventBar(0, "click", 1, 40);
    player.Init("test.tq2", false, true, Given(t), false, true);
    EXPECT_EQ(player.events.pSounds[0].soundId, 0) << "the bank is not in yet";
    player.Play(true);
    EXPECT_EQ(player.events.pSounds[0].soundId, 1);
    // Set after Play but before the click starts at frame 1, so the voice must begin at the pitch
    // of the current speed.
    player.SetPlaySpeed(0.5f);
    StepTo(3);
    ASSERT_FALSE(gPitches.empty());
    EXPECT_FLOAT_EQ(gPitches.back(), 0.5f);
}

TEST_F(PXTP_EventsTest, HeadTweensBlendBetweenHeadPoses) {
    TrackBuilder t = PathTrack(0, 100);
    t.Envelope(0, 1, {{0, 0}, {1, 1}});
    t.Actor("Guide", "guide.BAD");
    t.Path("Guide", "p", {{0, 0, 0}});
    t.Bar("Guide", "Pos", "p", "", 0, 100);
    t.Bar("Guide", "Head", "h0", "Nod", 0, 40);
    t.Bar("Guide", "Head", "h1", "Shake", 40, 60);
    t.EventDef("turn", "HeadTween", {"Prop = Guide"});
    // No such actor exists. StepTo(30) still runs through this bar, so a tween without an actor
    // has to be passed over quietly.
    t.EventDef("lost", "HeadTween", {"Prop = Nobody"});
    t.EventBar(0, "turn", 20, 40, 0);
    t.EventBar(0, "lost", 20, 40, 0);
    Play(t);
    const PXTP_HeadTween& turn = player.events.pTweens[0];
    // The tween runs from 20 to 60. At 20 the Nod bar is active and gives its first frame, 60; at
    // 60 the Shake bar is active and gives its last frame, 80.
    EXPECT_FLOAT_EQ(turn.fromFrame, 60.0f) << "the start of the head anim at the tween's start";
    EXPECT_FLOAT_EQ(turn.toFrame, 80.0f) << "the end of the head anim at its end";
    EXPECT_EQ(turn.node, Actor("Guide")->headAnimsNode);
    EXPECT_EQ(player.events.pTweens[1].pActor, nullptr);
    EXPECT_EQ(player.events.pTweens[1].node, -1);
    StepTo(30);
    const Animation::FrameInstance* fi = Actor("Guide")->pAnimScript->GetAnimation()->GetFrameInstance(turn.node);
    EXPECT_FLOAT_EQ(fi->frame, 80.0f);
    // Frame 30 is 10 of 40 frames in, so a quarter of the target pose is blended in. The amount
    // follows the whole frame number, not the fractional frame time.
    EXPECT_NEAR(fi->amount, (float)(player.frame - 20) / 40.0f, 1e-5);
}

TEST_F(PXTP_EventsTest, LoadOperationsReadOnlyTheirKeyAndStayInTheirBuffers) {
    TrackBuilder t = PathTrack(0, 10);
    t.Actor("Guide", "guide.BAD");
    t.EventDef("keys", "Log",
               {"Node = Guide:Hand", "Bare = Guide", "Who = guide", "Text = abcdefghijkl", "Flag = 2"});
    t.EventBar(0, "keys", 0, 5);
    Play(t);
    // The load operations take no player or line as arguments: they read both from these static
    // members, so they must be set before each call.
    PXTempraPlayerEvent::pTempra = &player;
    QEIniLine* definition = given.GotoLine("EVENT_DATA", "keys");
    ASSERT_NE(definition, nullptr);
    std::vector<QEIniLine*> keys; // after "type"
    // The first sub line is the type, and stepping on once before the loop leaves the five keys in
    // the order they were written.
    for (QEIniLine* k = given.GetNextLine(given.GetSubLine(definition)); k; k = given.GetNextLine(k)) {
        keys.push_back(k);
    }
    ASSERT_EQ(keys.size(), 5u);
    Model* model = nullptr;
    int node = -1;
    PXTempraPlayerEvent::pLine = keys[0];
    EXPECT_FALSE(PXTempraPlayerEvent::LoadNode("Bare", &model, &node)) << "another key";
    // Asked for in lower case while the track has "Node", so keys match regardless of case.
    ASSERT_TRUE(PXTempraPlayerEvent::LoadNode("node", &model, &node));
    EXPECT_EQ(model, Actor("Guide")->GetModel());
    EXPECT_EQ(node, 4) << "the first node ending with the text";
    PXTempraPlayerEvent::pLine = keys[1];
    ASSERT_TRUE(PXTempraPlayerEvent::LoadNode("Bare", &model, &node));
    // The call before left the guide's model here, so null shows that the output was overwritten.
    // A value without a colon still counts as read, and the call returns true.
    EXPECT_EQ(model, nullptr) << "no \":\": no model";
    EXPECT_EQ(node, 65535);
    // Neither a real index nor the -1 of a failed lookup, so the 0 below can only come from the
    // call.
    int id = -2;
    PXTempraPlayerEvent::pLine = keys[2];
    ASSERT_TRUE(PXTempraPlayerEvent::LoadActorID("Who", &id));
    EXPECT_EQ(id, 0);
    // Room for four characters and the terminator, against a value of twelve.
    char text[5];
    PXTempraPlayerEvent::pLine = keys[3];
    ASSERT_TRUE(PXTempraPlayerEvent::LoadString("Text", text, sizeof text));
    EXPECT_STREQ(text, "abcd") << "cut to the buffer";
    bool flag = false;
    // The value is 2, so anything but zero has to count as true, not just 1.
    PXTempraPlayerEvent::pLine = keys[4];
    ASSERT_TRUE(PXTempraPlayerEvent::LoadBool("Flag", &flag));
    EXPECT_TRUE(flag);
    // The pointer is static and aims into this test's track, so it must not outlast it.
    PXTempraPlayerEvent::pLine = nullptr;
}

} // namespace
} // namespace cutscene
