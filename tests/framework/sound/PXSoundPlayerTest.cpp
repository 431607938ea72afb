// Fader objects, sound players, faders, the cross-fader and the sound prop,
// on recorded engine calls. Frames are 1/8 s.
#include "framework/sound/SoundLayerFixture.h"

#include "engine/core/scene/QEProp.h"
#include "framework/sound/PXSoundPlayer.h"
#include "framework/sound/PXSoundProp.h"

using namespace soundlayer;

namespace {

using F = PXFaderObject;

// Modes 1 to 11 are the sequences of fade-in, fade-out and hold listed in the table; a number
// outside that range, such as 0 or 12, just holds.
TEST(PXFaderObject, EachModeRunsItsSequence) {
    // Each phase lasts 1 s, so with steps of 0.5 s no phase can pass between two looks at the
    // state.
    gUpdateTimeDelta = 0.5f;
    const struct {
        int mode;
        std::vector<int> states;
    } cases[] = {
        {1, {F::STATE_FADE_IN}},
        {2, {F::STATE_FADE_IN, F::STATE_HOLD}},
        {3, {F::STATE_FADE_IN, F::STATE_FADE_OUT}},
        {4, {F::STATE_FADE_IN, F::STATE_HOLD, F::STATE_FADE_OUT}},
        {5, {F::STATE_FADE_OUT}},
        {6, {F::STATE_FADE_OUT, F::STATE_HOLD}},
        {7, {F::STATE_FADE_OUT, F::STATE_FADE_IN}},
        {8, {F::STATE_FADE_OUT, F::STATE_HOLD, F::STATE_FADE_IN}},
        {9, {F::STATE_HOLD}},
        {10, {F::STATE_HOLD, F::STATE_FADE_IN}},
        {11, {F::STATE_HOLD, F::STATE_FADE_OUT}},
        {0, {F::STATE_HOLD}},
        {12, {F::STATE_HOLD}},
    };
    for (const auto& c : cases) {
        F f;
        f.Reset();
        // Fade returns the state it starts in, which is the first entry of the sequence. The times
        // after the mode are fade-in, fade-out and hold.
        std::vector<int> seen = {f.Fade(c.mode, 1.0f, 1.0f, 1.0f, false)};
        // The bound of 20 updates is well above the 6 that three phases need; it keeps a fader
        // that never goes idle from hanging the test.
        for (int i = 0; i < 20 && !f.IsIdle(); i++) {
            f.Update();
            // A state is noted only when it differs from the last one, and idle is left out, so
            // the list matches the table whatever the number of updates per phase.
            if (!f.IsIdle() && f.state != seen.back()) {
                seen.push_back(f.state);
            }
        }
        EXPECT_TRUE(f.IsIdle()) << c.mode;
        EXPECT_EQ(seen, c.states) << "mode " << c.mode;
    }
}

TEST(PXFaderObject, LevelsAtTheEdges) {
    gUpdateTimeDelta = 0.1f;
    F f;
    f.Reset();
    EXPECT_EQ(f.GetFadePercentage(), 0.0f) << "idle from the start";
    f.Fade(F::MODE_IN, 0.0f, 1.0f, 0.0f, false);
    EXPECT_EQ(f.GetFadePercentage(), 0.0f) << "a zero-length fade-in reads 0 until its update";
    f.Update();
    EXPECT_TRUE(f.IsIdle());
    EXPECT_EQ(f.GetFadePercentage(), 1.0f);

    // Fading in at 30 % (70 % of the time left), then out with continuing.
    f.Fade(F::MODE_IN, 2.0f, 4.0f, 0.0f, false);
    // The timer counts down the time left: 1.4 s of a 2 s fade-in leave 70 %, so the level is 1 -
    // 0.7 = 0.3.
    f.timer = 1.4f;
    EXPECT_FLOAT_EQ(f.GetFadePercentage(), 0.3f);
    EXPECT_EQ(f.Fade(F::MODE_OUT, 2.0f, 4.0f, 0.0f, true), F::STATE_FADE_OUT);
    EXPECT_FLOAT_EQ(f.GetFadePercentage(), 0.3f) << "the fade-out starts at the level reached";
    // Continuing keeps the level, not the time: 0.3 of a 4 s fade-out is 1.2 s left.
    EXPECT_FLOAT_EQ(f.timer, 1.2f);
    // Turning round again asks for the time that gives 0.3 in a 2 s fade-in, which is 0.7 * 2 =
    // 1.4 s left.
    f.Fade(F::MODE_IN, 2.0f, 4.0f, 0.0f, true);
    EXPECT_FLOAT_EQ(f.GetFadePercentage(), 0.3f) << "and reversed again";
    f.Fade(F::MODE_OUT, 2.0f, 4.0f, 0.0f, false);
    EXPECT_FLOAT_EQ(f.GetFadePercentage(), 1.0f) << "without continuing a fade starts afresh";

    f.Fade(F::MODE_OUT, 1.0f, 0.0f, 0.0f, false);
    EXPECT_EQ(f.GetFadePercentage(), 1.0f) << "a zero-length fade-out reads 1";
    f.Update();
    EXPECT_TRUE(f.IsIdle());
    EXPECT_EQ(f.GetFadePercentage(), 1.0f);
    f.Fade(F::MODE_HOLD, 1.0f, 1.0f, 1.0f, false);
    EXPECT_EQ(f.GetFadePercentage(), 0.0f) << "holding reads 0";
}

// The event has id 1 through its GroupIndex line, a range of 100, and one sound for each material:
// mask 1 plays engine sound 3 and mask 2 engine sound 4. The listener stands at the origin, so a
// position's x is its distance.
class Players : public SoundLayerTest {
protected:
    void SetUp() override {
        SoundLayerTest::SetUp();
        Rec().soundIds = {{"hum", 3}, {"tick", 4}};
        Start("GroupIndex 1\nSoundEvent Hum\nrange 100\nmaterial 1\nsound hum\nmaterial 2\nsound tick\n");
        listener = QEVector(0.0f, 0.0f, 0.0f);
        PXSound_SetListenerPos(&listener);
    }
    // The layer keeps the address and reads the position when it needs it, so this has to outlive
    // the calls of a test.
    QEVector3 listener;
};

// One player owns at most one voice, and a handle of 0 means it has none. Update is called every
// frame with what is wanted now; the player starts, moves or stops its voice to suit. The flags
// are 3D and play, and the last two arguments are material mask and volume.
TEST_F(Players, APlayerStartsKeepsMovesAndStopsItsVoice) {
    PXSoundPlayer p;
    // With the event's range of 100, 50 is inside and 150 outside.
    QEVector3 near = QEVector(50.0f, 0.0f, 0.0f), far = QEVector(150.0f, 0.0f, 0.0f);
    p.Update(1, true, true, nullptr, &far, 1, -1);
    EXPECT_EQ(p.handle, 0) << "out of range: nothing starts";
    p.Update(1, true, false, nullptr, &near, 1, -1);
    EXPECT_EQ(p.handle, 0) << "not asked to play";
    p.Update(1, true, true, nullptr, &near, 1, -1);
    ASSERT_GT(p.handle, 0);
    EXPECT_TRUE(Last().b3D);
    near.x = 60.0f;
    p.Update(1, true, true, nullptr, &near, 1, -1);
    EXPECT_EQ(Last().pos.x, 60.0f);
    // The voice that is already running takes the new volume; none is started.
    p.Update(1, false, true, nullptr, &near, 1, 77);
    EXPECT_EQ(Last().volume, 77);
    // The handle is kept aside because the player sets its own to 0 when it stops the voice.
    const int h = p.handle;
    p.Update(1, true, true, nullptr, &far, 1, -1);
    EXPECT_EQ(p.handle, 0) << "stopped out of range";
    EXPECT_EQ(Rec().stops, std::vector<int>{h});

    p.Update(1, false, true, nullptr, nullptr, 2, -1);
    ASSERT_GT(p.handle, 0);
    EXPECT_FALSE(Last().b3D);
    EXPECT_EQ(Last().id, 4);
    p.Update(1, false, true, nullptr, nullptr, 2, 40);
    EXPECT_EQ(Last().volume, 40);
    EndVoice(p.handle);
    // Finding the voice ended takes one update, which only clears the handle; the update after it
    // starts a new voice.
    p.Update(1, false, true, nullptr, nullptr, 2, -1);
    EXPECT_EQ(p.handle, 0) << "the voice ended by itself";
    p.Update(1, false, true, nullptr, nullptr, 2, -1);
    ASSERT_GT(p.handle, 0);
    // A prop that is no longer updated could not stop its sound later, so the player stops it on
    // this message.
    QEMessage off = {QEPROP_MSG_UPDATE_OFF};
    p.Message(&off);
    EXPECT_EQ(p.handle, 0);

    PXSound_SetSplitScreen(true);
    p.Update(1, true, true, nullptr, &far, 1, -1);
    ASSERT_GT(p.handle, 0) << "split screen: 2D, in range whatever the position";
    EXPECT_FALSE(Last().b3D);
}

// With the last argument false, the id is not looked up as an event, so there is no event to take
// range or volume from: the far distance is 3000 and a volume of -1 means 255. The range is passed
// to the engine but not tested, and so a voice starts even at 5000.
TEST_F(Players, ThePlainIdPlayerUsesRange3000AndNeverStopsForRange) {
    PXSoundPlayer2 p;
    QEVector3 far = QEVector(5000.0f, 0.0f, 0.0f);
    p.Update(9, true, true, nullptr, &far, 0, -1, false);
    ASSERT_GT(p.handle, 0);
    EXPECT_EQ(Last().id, 9) << "the engine sound id itself";
    EXPECT_EQ(Last().farDist, 3000.0f);
    EXPECT_EQ(Last().nearDist, 0.0f);
    EXPECT_EQ(Last().volume, 255);
    far.x = 9000.0f;
    p.Update(9, true, true, nullptr, &far, 0, -1, false);
    EXPECT_TRUE(Rec().stops.empty());
    EXPECT_EQ(Last().pos.x, 9000.0f);
    p.Update(9, true, false, nullptr, &far, 0, -1, false);
    EXPECT_EQ(p.handle, 0);

    // Now id 1 is the event with its range of 100, and at 9000 nothing starts.
    p.Update(1, true, true, nullptr, &far, 1, -1, true);
    EXPECT_EQ(p.handle, 0) << "with the event: its range";
}

TEST_F(Players, AFaderStartsSilentFadesInAndFadesOutBeforeItStops) {
    PXSoundFader f;
    // Fade-in 0.5 s, fade-out 1 s: at 1/8 s a frame the level rises by a quarter and falls by an
    // eighth.
    f.Init(0.5f, 1.0f);
    f.Update(1, false, true, nullptr, nullptr, 1, -1);
    ASSERT_GT(f.player.handle, 0);
    const int h = f.player.handle;
    EXPECT_EQ(Last().volume, 0) << "a new voice starts silent";
    std::vector<int> volumes;
    for (int i = 0; i < 5; i++) {
        f.Update(1, false, true, nullptr, nullptr, 1, -1);
        volumes.push_back(Rec().voices[h].volume);
    }
    // The level times 255, cut to a whole number: 0.25 gives 63.75 and so 63.
    EXPECT_EQ(volumes, (std::vector<int>{63, 127, 191, 255, 255}));

    volumes.clear();
    for (int i = 0; i < 8; i++) {
        f.Update(1, false, false, nullptr, nullptr, 1, -1);
        EXPECT_TRUE(Rec().voices[h].bPlaying) << "plays on while it fades, frame " << i;
        volumes.push_back(Rec().voices[h].volume);
    }
    // The first frame without play already lowers the level: 0.875 * 255 = 223.125 gives 223.
    EXPECT_EQ(volumes, (std::vector<int>{223, 191, 159, 127, 95, 63, 31, 0}));
    // The eighth update reached volume 0 with the voice still running; the ninth finds the fade
    // over and stops it.
    f.Update(1, false, false, nullptr, nullptr, 1, -1);
    EXPECT_EQ(f.player.handle, 0) << "stopped 1 s after it was let go";
    EXPECT_FALSE(Rec().voices[h].bPlaying);

    f.Update(1, false, true, nullptr, nullptr, 1, 200);
    ASSERT_GT(f.player.handle, 0);
    EXPECT_EQ(Last().volume, 0);
    // One frame of fade-in is a level of 0.25, and 200 * 0.25 = 50.
    f.Update(1, false, true, nullptr, nullptr, 1, 200);
    EXPECT_EQ(Last().volume, 50) << "the caller's volume times the level";
    // Unlike letting go of play, a reset cuts the voice off without a fade.
    f.Reset();
    EXPECT_EQ(f.player.handle, 0);
    EXPECT_TRUE(f.fader.IsIdle());
}

// Two faders take turns: when the material changes, the current one becomes the other and fades
// out while its partner starts the new sound. A third change within the fade finds both in use,
// and the older voice has to give way.
TEST_F(Players, ACrossFaderStopsTheOlderVoiceAndFadesThePreviousOut) {
    PXSoundCrossFader x;
    // The times are a fade-in of 0 and a fade-out of 1 s, so a replaced voice stays audible for 8
    // frames.
    x.Init(1, 0.0f, 1.0f, nullptr, false);
    QEVector3 at = QEVector(10.0f, 0.0f, 0.0f);
    x.Update(1, &at, true, -1);
    const int first = x.pCurrent->player.handle;
    ASSERT_GT(first, 0);
    EXPECT_EQ(Last().id, 3);
    EXPECT_EQ(x.GetCurrentMatID(), 1u);
    x.Update(2, &at, true, -1);
    const int second = x.pCurrent->player.handle;
    ASSERT_GT(second, 0);
    EXPECT_EQ(Last().id, 4) << "the new material's sound";
    EXPECT_TRUE(Rec().voices[first].bPlaying) << "the previous one fades out";
    // No frame's worth of fade has freed the first fader yet, so its voice is cut to make room.
    // The second voice moves to the fading side and the third gets a new handle, although its
    // sound is the first one's.
    x.Update(1, &at, true, -1);
    EXPECT_FALSE(Rec().voices[first].bPlaying) << "the older voice stops at once";
    EXPECT_TRUE(Rec().voices[second].bPlaying);
    EXPECT_EQ(x.pOther->player.handle, second);
    const int third = x.pCurrent->player.handle;
    ASSERT_GT(third, 0);
    EXPECT_EQ(Rec().voices[third].id, 3);

    x.AdjustPitch(1.5f);
    EXPECT_EQ(Rec().voices[third].pitch, 1.5f);
    EXPECT_EQ(Rec().voices[second].pitch, 1.5f);
    // 12 frames are 1.5 s, enough for the 1 s fade-out and the update that stops the voice.
    for (int i = 0; i < 12; i++) {
        x.Update(0, &at, false, -1);
    }
    EXPECT_FALSE(Rec().voices[second].bPlaying);
    EXPECT_FALSE(Rec().voices[third].bPlaying) << "without play both fade out and stop";

    x.Update(2, &at, true, -1);
    ASSERT_GT(x.pCurrent->player.handle, 0);
    QEMessage off = {QEPROP_MSG_UPDATE_OFF};
    x.Message(&off);
    // Both faders are checked, since either of them may have held the voice.
    EXPECT_EQ(x.players[0].player.handle + x.players[1].player.handle, 0);
}

class SoundProp : public Players {
protected:
    // Takes a prop through loading in the required order: the descriptor is set before Init, then
    // each line is given to LoadLine, and LoadDone comes last.
    void Place(PXSoundProp& prop, const std::string& lines) {
        desc.Init();
        prop.pDescriptor = &desc;
        prop.Init();
        ini.Load(lines);
        for (QEIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l)) {
            prop.LoadLine(l);
        }
        prop.LoadDone();
    }
    // The prop keeps a pointer to the descriptor, so it is a member here and not a local of Place.
    PXSoundPropDescriptor desc;
    CompiledIni ini;
};

// The prop goes from start to playing to pausing and back. The play that starts the voice also
// draws the length of the pause, and the pause is counted down only after the voice has ended.
TEST_F(SoundProp, RepeatsItsEventWithARandomPauseAfterEachPlay) {
    PXSoundProp prop;
    Place(prop, "pos = 30 0 0\nsound = *HUM\ndummySphere = 4\nminDelay = 2\nmaxDelay = 5\n");
    // The name is matched to event 1 in spite of the leading star and the capitals.
    EXPECT_EQ(prop.soundId, 1);
    EXPECT_EQ(prop.GetPos().x, 30.0f);
    EXPECT_EQ(prop.pLocalToWorld, &prop.matrix);
    EXPECT_EQ(desc.pBoundingVolume, &desc.volume);
    EXPECT_EQ(desc.volume.size.y, 10.0f);

    // The roll is the pause in seconds, drawn between minDelay 2 and maxDelay 5.
    Hk().rolls = {3.0f};
    prop.Update();
    ASSERT_GT(prop.player.handle, 0);
    EXPECT_EQ(Hk().randomCalls.back(), std::make_pair(2.0f, 5.0f));
    EXPECT_EQ(prop.state, PXSoundProp::STATE_PLAYING);
    EXPECT_EQ(Last().pos.x, 30.0f);
    const int first = prop.player.handle;
    prop.Update();
    EXPECT_EQ(prop.player.handle, first);
    EndVoice(first);
    // This update only notices the end of the voice; the countdown begins with the next one.
    prop.Update();
    EXPECT_EQ(prop.state, PXSoundProp::STATE_PAUSING);
    int frames = 0;
    // The bound ends the loop if the pause never does. 3 s / 0.125 s gives the 24 frames expected
    // below.
    while (prop.state == PXSoundProp::STATE_PAUSING && frames < 100) {
        prop.Update();
        frames++;
    }
    EXPECT_EQ(frames, 24) << "3 s of pause at 1/8 s a frame";
    prop.Update();
    EXPECT_GT(prop.player.handle, first) << "and plays again";

    QEMessage off = {QEPROP_MSG_UPDATE_OFF};
    prop.Message(&off);
    EXPECT_EQ(prop.player.handle, 0);
    EXPECT_EQ(prop.state, PXSoundProp::STATE_START);

    // The prop is at x = 30, so the listener is 470 away, beyond the range of 100. The prop stays
    // in its start state and tries on each update, without a pause in between.
    listener.x = 500.0f;
    prop.Update();
    EXPECT_EQ(prop.player.handle, 0) << "out of range: it tries again";
    EXPECT_EQ(prop.state, PXSoundProp::STATE_START);
    listener.x = 0.0f;
    prop.Update();
    ASSERT_GT(prop.player.handle, 0);
    prop.Reset();
    EXPECT_EQ(prop.player.handle, 0);
    EXPECT_EQ(prop.state, PXSoundProp::STATE_START);
    prop.Update();
    const int last = prop.player.handle;
    prop.Deinit();
    EXPECT_FALSE(Rec().voices[last].bPlaying);
}

TEST(PXSoundPropDescriptor, ItsOwnVolumeIsATenUnitBoxWithItsThreeLowFlagsClear) {
    PXSoundPropDescriptor d;
    EXPECT_EQ(d.volume.GetFlags(), 0u) << "a new descriptor's flag word is clear";
    // Bits an owner set in the flag word before Init: only the low three go.
    d.volume.SetFlags(0xA5A5A5AFu);
    d.Init();
    // The last digit F is binary 1111 and clearing its low three bits leaves 1000, which is 8; the
    // bits above are kept.
    EXPECT_EQ(d.volume.GetFlags(), 0xA5A5A5A8u);
    EXPECT_EQ(d.pBoundingVolume, &d.volume);
    for (int a = 0; a < 3; a++) {
        // The box is stored as its low corner and its size: -5 and 10 on each axis, so the centre
        // is -5 + 10 / 2 = 0.
        EXPECT_EQ((&d.volume.min.x)[a], -5.0f);
        EXPECT_EQ((&d.volume.size.x)[a], 10.0f);
    }
    const QEVector3 c = d.volume.GetCentre();
    EXPECT_EQ(c.x, 0.0f);
    EXPECT_EQ(c.y, 0.0f);
    EXPECT_EQ(c.z, 0.0f);
}

} // namespace
