// The sound layer: "global.sound", the choice of material, sound and pitch,
// range, split screen, the effect limit, follow slots, lazy engine ids and
// the level's banks, on recorded engine calls.
#include "framework/sound/SoundLayerFixture.h"

#include "engine/core/scene/QEProp.h"
#include "engine/core/System_GC.h"
#include "engine/core/files/Translation.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/ui/UIElements.h"

using namespace soundlayer;

namespace {

// The ids follow from the GroupIndex lines: Step, Swish and Thud get 1, 2 and 3, and Far gets 10.
// Step's second material has chances that add up to 1, Swish gives its pitches in falling order,
// and Thud has a volume both before and after its first material line.
const char* const kEvents = R"(
[setup]
SoundEvent = InSetup
material 1
sound in_setup
[events]
GroupIndex 1
SoundEvent Step
material 1
sound step_grass
material 2
sound step_rock
chance 0.25
sound step_rock2
chance 0.25
sound step_rock3
chance 0.5
SoundEvent Swish
material 0
minPitch 1.2
maxPitch 0.8
sound swish
SoundEvent Thud
volume 200
material 0
volume 90
sound thud
bogus 3
material 4
sound thud2
GroupIndex 10
SoundEvent Far
range 1000
material 0
sound far
)";

// The engine ids differ from the event ids, so a test that mixes the two up fails. A sound name
// missing from this map is one that no loaded bank holds.
class SoundEvents : public SoundLayerTest {
protected:
    void SetUp() override {
        SoundLayerTest::SetUp();
        Rec().soundIds = {{"step_grass", 5},  {"step_rock", 6}, {"step_rock2", 7}, {"step_rock3", 8},
                          {"swish", 9},       {"thud", 10},     {"thud2", 11},     {"far", 12},
                          {"blip", 13}};
        Start(kEvents);
    }
};

TEST_F(SoundEvents, LoadsIdsNamesAndMaterialsAfterTheSetupSection) {
    // The table is indexed by id and so has one entry more than the highest id, 10, while only
    // four of its entries hold events.
    EXPECT_EQ(gsData.idCount, 11);
    EXPECT_EQ(gsData.eventCount, 4);
    const struct {
        const char* name;
        int id;
    } ids[] = {{"Step", 1}, {"SWISH", 2}, {"thud", 3}, {"Far", 10}, {"InSetup", 0}, {"nothing", 0}, {"", 0}};
    // 0 is the answer for a name that is not found. InSetup is among those, because events are
    // read only after the setup section.
    for (const auto& c : ids) {
        EXPECT_EQ(PXSound_ResolveSound(c.name), c.id) << c.name;
    }
    for (int id = 4; id < 10; id++) {
        EXPECT_EQ(PXSound_GetEvent(id), nullptr) << id;
    }
    EXPECT_EQ(PXSound_GetEvent(0), nullptr);

    SoundEvent* step = PXSound_GetEvent(1);
    ASSERT_NE(step, nullptr);
    // Step has no range line, so this is the default.
    EXPECT_EQ(step->range, 1000);
    ASSERT_EQ(step->materialCount, 2);
    EXPECT_EQ(step->pMaterials[1].materialMask, 2u);
    ASSERT_EQ(step->pMaterials[1].soundCount, 3);
    EXPECT_FLOAT_EQ(step->pMaterials[1].pSounds[2].chance, 0.5f);

    const SoundMaterial& swish = PXSound_GetEvent(2)->pMaterials[0];
    EXPECT_FLOAT_EQ(swish.minPitch, 0.8f) << "min and max pitch are swapped on load";
    EXPECT_FLOAT_EQ(swish.maxPitch, 1.2f);

    SoundEvent* thud = PXSound_GetEvent(3);
    ASSERT_EQ(thud->materialCount, 2);
    EXPECT_EQ(thud->pMaterials[0].volume, 90) << "a volume after the first material line is the material's";
    EXPECT_EQ(thud->pMaterials[1].volume, 200) << "the event's volume stays the default of its materials";
    ASSERT_EQ(Hk().warnings.size(), 1u);
    EXPECT_NE(Hk().warnings[0].find("Unknown SoundMaterial field bogus"), std::string::npos);

    CompiledIni keys("Hit = swish\nMiss = nothing\n");
    QEIniLine* line = keys->GetFirstLine();
    int id = -1;
    // The line's key is Hit, so asking for Miss leaves it to others; asked for by its own key, in
    // either case, its value is resolved as an event name.
    EXPECT_FALSE(PXSound_LoadLine(line, "Miss", &id));
    EXPECT_TRUE(PXSound_LoadLine(line, "hit", &id));
    EXPECT_EQ(id, 2);
}

TEST_F(SoundEvents, GroupIndexCountsWhereverItStandsAndFallingValuesAreWarned) {
    // A GroupIndex inside a material block moves the ids of the events
    // after it in both walks; a falling one reuses ids (the later event wins).
    Start(R"(
SoundEvent A
material 0
sound a
GroupIndex 7
SoundEvent B
GroupIndex 3
SoundEvent C
)");
    EXPECT_EQ(gsData.idCount, 8) << "sized by the highest id given, not the final counter";
    ASSERT_NE(PXSound_GetEvent(0), nullptr) << "without a setup section parsing starts at the first line";
    EXPECT_STREQ(PXSound_GetEvent(0)->name, "A");
    EXPECT_EQ(PXSound_ResolveSound("B"), 7);
    EXPECT_EQ(PXSound_ResolveSound("C"), 3);
    // The warnings are searched rather than compared in order, so further ones do not disturb the
    // test.
    bool bZero = false, bFalling = false;
    for (const std::string& w : Hk().warnings) {
        bZero |= w.find("takes id 0") != std::string::npos;
        bFalling |= w.find("GroupIndex 3 falls") != std::string::npos;
    }
    EXPECT_TRUE(bZero);
    EXPECT_TRUE(bFalling);
    // Event 0 does exist here; its sound "a" is not in the recorder's map, so the play finds
    // nothing to start.
    EXPECT_EQ(PXSound_Play(0, 0, -1), 0) << "event 0 has no sound the engine knows";
}

TEST_F(SoundEvents, AMissingOrEmptyFileGivesNoEvents) {
    // One text is empty, the other has a setup section and nothing after it. In both cases name
    // lookups and plays must cope with a table that has no events.
    for (const char* text : {"", "// nothing\n[setup]\nx = 1\n"}) {
        Start(text);
        EXPECT_EQ(gsData.eventCount, 0) << text;
        EXPECT_EQ(PXSound_ResolveSound("Step"), 0);
        EXPECT_EQ(PXSound_Play(1, 0, -1), 0);
        QEVector3 p = {};
        EXPECT_EQ(PXSound_Play3d(1, &p, 0, -1), 0);
    }
    EXPECT_TRUE(Rec().started.empty());
}

// The first material that shares a bit with the mask is used. Within it the chances are added up
// in order, and the first sound whose running sum reaches the roll plays.
TEST_F(SoundEvents, MaterialBySoundByChanceAndVolume) {
    const struct {
        unsigned mask;
        f32 roll;
        int soundId;
    } cases[] = {
        {6, 0.3f, 7},  // the second material (mask 2), roll 0.3 over 0.25 0.25 0.5: the second sound
        {2, 0.2f, 6},  {2, 0.75f, 8}, {2, 1.0f, 8},
        {8, 0.9f, 5},  // no material matches: the first, whose first chance is 1 (no roll)
        {1, 0.0f, 5},
    };
    for (const auto& c : cases) {
        Hk().rolls = {c.roll};
        ASSERT_GT(PXSound_Play(1, c.mask, -1), 0) << c.mask << " " << c.roll;
        EXPECT_EQ(Last().id, c.soundId) << c.mask << " " << c.roll;
        EXPECT_EQ(Last().volume, 255);
        EXPECT_FALSE(Last().b3D);
    }
    // Only the four cases that use material 2 roll; masks 8 and 1 end at material 1 with its
    // single sound.
    EXPECT_EQ(Hk().randomCalls.size(), 4u) << "a first chance of 1 plays the first sound without a roll";
    PXSound_Play(3, 0, -1);
    EXPECT_EQ(Last().volume, 90) << "-1 is the material's volume";
    PXSound_Play(3, 0, 17);
    EXPECT_EQ(Last().volume, 17);
}

// A missing sound keeps its share of the chances, so the others do not become more likely; a roll
// that falls on it moves on to the next sound that can be found.
TEST_F(SoundEvents, ASoundNoBankHoldsIsSkippedButCountsAndIsLookedUpAgain) {
    Rec().soundIds.erase("step_rock");
    Hk().rolls = {0.2f};
    ASSERT_GT(PXSound_Play(1, 2, -1), 0);
    EXPECT_EQ(Last().id, 7) << "the roll falls on the missing sound: the next one found plays";
    Hk().rolls = {0.6f};
    ASSERT_GT(PXSound_Play(1, 2, -1), 0);
    EXPECT_EQ(Last().id, 8) << "the missing sound still adds its chance (0.25 + 0.25 < 0.6)";
    // The two plays above each asked for step_rock once. An id is kept once found, but a failed
    // lookup is not remembered, since a bank loaded later may hold the sound.
    int lookups = 0;
    for (const std::string& n : Rec().lookups) {
        lookups += n == "step_rock";
    }
    EXPECT_EQ(lookups, 2) << "looked up at every play while not found";
    size_t before = Rec().lookups.size();
    Hk().rolls = {0.6f};
    PXSound_Play(1, 2, -1);
    EXPECT_EQ(Rec().lookups.size(), before + 1) << "found ids are kept; only the missing one is asked again";

    // Empty takes id 0, so Bare is event 1; it has a range but no material line.
    Start("SoundEvent Empty\nGroupIndex 1\nSoundEvent Bare\nrange 5\n");
    EXPECT_EQ(PXSound_Play(1, 0, -1), 0) << "an event without materials plays nothing";
}

// A pitch is drawn only when the two limits differ. It is set after the voice has started, since
// the setter needs the voice's handle, and 2D and 3D voices have setters of their own.
TEST_F(SoundEvents, PitchIsSetOnlyForARangeThroughTheSetterOfTheVoiceKind) {
    PXSound_Play(1, 1, -1);
    EXPECT_TRUE(Rec().pitchCalls.empty()) << "pitches 1 and 1 leave the pitch alone";
    Hk().rolls = {1.1f};
    PXSound_Play(2, 0, -1);
    ASSERT_EQ(Rec().pitchCalls.size(), 1u);
    EXPECT_EQ(Rec().pitchCalls[0], "2d");
    EXPECT_FLOAT_EQ(Last().pitch, 1.1f);
    EXPECT_EQ(Hk().randomCalls.back(), std::make_pair(0.8f, 1.2f));
    QEVector3 p = QEVector(1.0f, 0.0f, 0.0f);
    PXSound_Play3d(2, &p, 0, -1);
    EXPECT_EQ(Rec().pitchCalls.back(), "3d");
    EXPECT_TRUE(Last().b3D);
    EXPECT_EQ(Last().farDist, 1000.0f);
    EXPECT_EQ(Last().nearDist, 0.0f);

    // The recorder now declines new voices. The play returns 0, and there is no handle to set a
    // pitch on.
    Rec().bRefuse = true;
    size_t calls = Rec().pitchCalls.size();
    EXPECT_EQ(PXSound_Play(2, 0, -1), 0);
    EXPECT_EQ(Rec().pitchCalls.size(), calls) << "no pitch for a voice that did not start";
}

// Volumes go in as 0 to 1 for each side and reach the engine as whole numbers from 0 to 255.
TEST_F(SoundEvents, VoiceVolumesAreClampedAndHandlesBelowOneIgnored) {
    int h = PXSound_Play(1, 1, -1);
    const struct {
        float left, right;
        int l, r;
    } cases[] = {{1.5f, 0.5f, 255, 127}, {-0.5f, 1.0f, 0, 255}, {0.0f, 0.0f, 0, 0}};
    // 1.5 is held to 255 and -0.5 to 0, while 0.5 * 255 = 127.5 is cut to 127.
    for (const auto& c : cases) {
        PXSound_SetVolume(h, c.left, c.right);
        EXPECT_EQ(Rec().voices[h].volume, c.l) << c.left;
        EXPECT_EQ(Rec().voices[h].right, c.r) << c.right;
    }
    // Left becomes 0.2 * 255 = 51 and right 0.6 * 255 = 153. The form that returns one value gives
    // 153 / 255, here the right and louder side.
    PXSound_SetVolume(h, 0.2f, 0.6f);
    float l, r;
    PXSound_GetVolume(h, &l, &r);
    EXPECT_FLOAT_EQ(l, 51 / 255.0f);
    EXPECT_FLOAT_EQ(PXSound_GetVolume(h), 153 / 255.0f);
    // A handle of 0 still writes both results, as 0, so the caller never reads them unset.
    PXSound_GetVolume(0, &l, &r);
    EXPECT_EQ(l + r, 0.0f);
    PXSound_SetVolume(0, 1.0f);
    PXSound_SetPitch(-1, 2.0f);
    EXPECT_TRUE(Rec().pitchCalls.empty());
    EXPECT_FALSE(PXSound_IsVoicePlaying(0));

    // Stop takes the address of the handle and sets it to 0. The copy keeps h usable for the
    // checks and for the second stop below.
    int stopped = h;
    PXSound_Stop(&stopped);
    EXPECT_EQ(stopped, 0);
    EXPECT_EQ(Rec().stops, std::vector<int>{h});
    stopped = h;
    PXSound_Stop(&stopped);
    EXPECT_EQ(Rec().stops.size(), 1u) << "a voice no longer playing is not stopped again";
    EXPECT_EQ(stopped, 0);
}

TEST_F(SoundEvents, IdsOutsideTheTableAndNoSoundAreRefused) {
    QEVector3 p = {};
    // 11 is the first id past the table of 11 entries, and 5 lies inside it in the gap between the
    // groups.
    for (int id : {(int)PXSOUND_NO_SOUND, -1, 11, 1000, 5}) {
        EXPECT_EQ(PXSound_Play(id, 0, -1), 0) << id;
        EXPECT_EQ(PXSound_Play3d(id, &p, 0, -1), 0) << id;
        EXPECT_FALSE(PXS_IsSoundInRange(id, nullptr, &p)) << id;
    }
    EXPECT_TRUE(Rec().started.empty());
}

// Far has a range of 1000. A distance of exactly 1000 still counts as inside, 1001 does not.
TEST_F(SoundEvents, RangeIsTestedAgainstTheListenerOrThePropsSceneDistance) {
    QEVector3 listener = QEVector(0.0f, 0.0f, 0.0f);
    QEVector3 in = QEVector(999.0f, 0.0f, 0.0f), edge = QEVector(0.0f, 0.0f, -1000.0f),
              out = QEVector(0.0f, 1001.0f, 0.0f);
    EXPECT_GT(PXSound_Play3d(10, &out, 0, -1), 0) << "without a listener everything is in range";
    PXSound_SetListenerPos(&listener);
    EXPECT_GT(PXSound_Play3d(10, &in, 0, -1), 0);
    EXPECT_GT(PXSound_Play3d(10, &edge, 0, -1), 0);
    EXPECT_EQ(PXSound_Play3d(10, &out, 0, -1), 0);
    // The listener moves without another call to the layer, and the distance to out shrinks from
    // 1001 to 501.
    listener.y = 500.0f;
    EXPECT_GT(PXSound_Play3d(10, &out, 0, -1), 0) << "the listener is read through its pointer";
    listener.y = 0.0f;

    QEProp prop;
    Matrix m;
    m.SetIdentity();
    *m.Translation3() = out;
    prop.pLocalToWorld = &m;
    // A scene distance of 0 counts as not known, so the distance is worked out from the prop's
    // matrix, 1001 away. The position passed in, at 999, is not used.
    prop.distanceSq = 0.0f;
    EXPECT_FALSE(PXS_IsSoundInRange(10, &prop, &in)) << "the prop's position, not pos";
    // The matrix still says 1001, but the scene's squared distance is set now and is taken
    // instead. The last check swaps the two: near by the matrix, too far by the scene.
    prop.distanceSq = 999.0f * 999.0f;
    EXPECT_TRUE(PXS_IsSoundInRange(10, &prop, nullptr)) << "the scene's distance when it has one";
    prop.distanceSq = 1001.0f * 1001.0f;
    *m.Translation3() = in;
    EXPECT_FALSE(PXS_IsSoundInRange(10, &prop, nullptr));

    PXSound_SetSplitScreen(true);
    ASSERT_GT(PXSound_Play3d(10, &out, 0, -1), 0) << "split screen: 2D, no range test";
    EXPECT_FALSE(Last().b3D);
}

// Every attempt counts, whether or not a voice starts, and the count is compared before it reaches
// past the limit: with 3, attempts 1 to 4 pass and the fifth is refused.
TEST_F(SoundEvents, TheLimitPassesLimitPlusOnePlaysAFrameRefusedOnesCounting) {
    QEVector3 listener = {}, out = QEVector(5000.0f, 0.0f, 0.0f), in = {};
    PXSound_SetListenerPos(&listener);
    PXSound_SetSFXLimit(true, 3);
    EXPECT_EQ(PXSound_Play3d(10, &out, 0, -1), 0) << "out of range, but counted";
    EXPECT_EQ(PXSound_Play(4, 0, -1), 0) << "no event, but counted";
    EXPECT_GT(PXSound_Play(1, 1, -1), 0);
    EXPECT_GT(PXSound_Play3d(10, &in, 0, -1), 0);
    EXPECT_EQ(PXSound_Play(1, 1, -1), 0) << "the fifth play of the frame";
    // The count starts again with the frame. Of the six plays below the first four pass.
    Frame();
    int passed = 0;
    for (int i = 0; i < 6; i++) {
        passed += PXSound_Play(1, 1, -1) > 0;
    }
    EXPECT_EQ(passed, 4) << "the next frame starts at 0";
    // Six attempts have been made in this frame, but with the limit off the count no longer
    // matters.
    PXSound_SetSFXLimit(false, 3);
    EXPECT_GT(PXSound_Play(1, 1, -1), 0);
}

// A following voice keeps a pointer to the caller's position, and each frame passes the position
// found there to the engine. The slots in use stay packed at the front, in the order the voices
// started.
TEST_F(SoundEvents, FifteenVoicesFollowAndAnEndedOneFreesItsSlot) {
    // The slots point into this array, so it has to live as long as the voices follow. It has one
    // entry more than there are slots.
    QEVector3 pos[16];
    int handles[16];
    for (int i = 0; i < 16; i++) {
        pos[i] = QEVector((f32)i, 0.0f, 0.0f);
        handles[i] = PXSound_Play3d(10, &pos[i], 0, -1, 0.0f, true);
        ASSERT_GT(handles[i], 0);
    }
    EXPECT_EQ(gFollowSlots[14].handle, handles[14]);
    // Only the caller's own positions change; the next frame has to pick them up through the
    // pointers.
    for (QEVector3& p : pos) {
        p.y = 7.0f;
    }
    Frame();
    EXPECT_EQ(Rec().update3d.size(), 15u);
    for (int i = 0; i < 15; i++) {
        // The -1 leaves the voice's volume as it is; only the position is updated.
        EXPECT_EQ(Rec().update3d[i], std::make_pair(handles[i], -1));
        EXPECT_EQ(Rec().voices[handles[i]].pos.y, 7.0f);
    }
    EXPECT_EQ(Rec().voices[handles[15]].pos.y, 0.0f) << "the sixteenth does not follow";

    // Two neighbouring voices end together, so after slot 3 is closed the next one to move into it
    // has ended too.
    EndVoice(handles[3]);
    EndVoice(handles[4]);
    Rec().update3d.clear();
    Frame();
    EXPECT_EQ(Rec().update3d.size(), 13u);
    for (int i = 0; i < 13; i++) {
        // Slots 0 to 2 stay as they were; from slot 3 on each holds the voice from two places
        // further, so slot 3 has handles[5].
        EXPECT_EQ(gFollowSlots[i].handle, handles[i < 3 ? i : i + 2]) << "the later slots move up, in order";
    }
    EXPECT_EQ(gFollowSlots[13].handle, -1);
    EXPECT_EQ(gFollowSlots[14].handle, -1);
    int extra = PXSound_Play3d(10, &pos[15], 0, -1, 0.0f, true);
    EXPECT_EQ(gFollowSlots[13].handle, extra);
}

// An event's sound keeps the engine id it was first given. When banks change, a range of engine
// ids is marked invalid: a kept id inside it is looked up again at the play, while a reset spread
// over the frames clears the kept ids of all events.
TEST_F(SoundEvents, InvalidatedIdsAreLookedUpAgainUntilTheSpreadOutResetEnds) {
    // These two plays make the events keep their ids, 12 and 10; the lookup counts below are
    // measured from here.
    PXSound_Play(10, 0, -1);
    ASSERT_EQ(Last().id, 12);
    PXSound_Play(3, 0, -1);
    ASSERT_EQ(Last().id, 10);
    size_t lookups = Rec().lookups.size();
    PXSound_InvalidateSoundIDRange(12, 9);
    PXSound_Play(3, 0, -1);
    EXPECT_EQ(Rec().lookups.size(), lookups) << "last < first does nothing";

    // Thud's id 10 is inside the range, and the new lookup still gives 10. Such an id may belong
    // to the old bank, so the play is refused.
    PXSound_InvalidateSoundIDRange(10, 11);
    EXPECT_EQ(PXSound_Play(3, 0, -1), 0) << "still in the range after the lookup: nothing plays";
    EXPECT_EQ(Rec().lookups.size(), lookups + 1);
    Rec().soundIds["thud"] = 40;
    ASSERT_GT(PXSound_Play(3, 0, -1), 0) << "the bank moved the sound out of the range";
    EXPECT_EQ(Last().id, 40);

    // Each frame resets events until the tick budget is spent, at least one.
    Rec().soundIds["thud"] = 10;
    // Makes event 1 keep an id again, so that the reset has something to clear in it.
    PXSound_Play(1, 1, -1);
    // The budget is measured by reading the clock, and with this step the first reading already
    // uses it up. Each frame therefore resets exactly one event.
    Hk().tickStep = 675000; // every read of the tick is a whole frame on
    PXSound_ResolveSoundIDs(0.5f);
    EXPECT_EQ(firstInvalidSoundID, 10) << "the range holds while the reset runs";
    Frame();
    // The cursor counts the loaded events, not the ids: four steps cover the table of 11 ids, and
    // event 10 is the fourth.
    EXPECT_EQ(gsData.resolveCursor, 1);
    EXPECT_EQ(PXSound_GetEvent(1)->pMaterials[0].pSounds[0].soundId, 0);
    EXPECT_EQ(PXSound_GetEvent(10)->pMaterials[0].pSounds[0].soundId, 12) << "not reached yet";
    Frames(2);
    EXPECT_EQ(gsData.resolveCursor, 3);
    EXPECT_GT(gsData.resolveBudget, 0.0f);
    Frame();
    EXPECT_EQ(gsData.resolveBudget, 0.0f) << "done once every event is reset";
    EXPECT_EQ(PXSound_GetEvent(10)->pMaterials[0].pSounds[0].soundId, 0);
    // Only when the last event is cleared can the range go: until then a kept id from the old bank
    // might still be used.
    EXPECT_EQ(firstInvalidSoundID, -1);
    EXPECT_EQ(lastInvalidSoundID, -1);

    // Without time passing the budget is never used up, so the loop has to end by running out of
    // events.
    Hk().tickStep = 0; // a clock standing still (the virtual clock): all in one frame
    PXSound_ResolveSoundIDs(0.5f);
    Frame();
    EXPECT_EQ(gsData.resolveBudget, 0.0f);
    EXPECT_EQ(gsData.resolveCursor, 4);
}

// The recorder holds the files that exist, in lower case, and the banks as a stack. A level's
// banks are loaded only if their file is there, and they are unloaded in the reverse order of
// loading.
TEST_F(SoundEvents, LevelBanksLoadByTheirTestedNamesAndUnloadTopFirst) {
    const char* code = Translation_GetLanguageCode((TranslationLanguage)Translation_GetLanguage());
    Rec().files = {"sfx_common.gsb", "sfx_beach.gsb", Lower((std::string("VOX_beach_") + code + ".gsb").c_str())};
    Start(kEvents, true);
    // The id is cut to 10 characters, and the bank names are built from the shortened form.
    PXSound_Init("beach_long_name");
    EXPECT_STREQ(PXSound_GetLevelID(), "beach_long") << "10 characters";
    Rec().files.insert("sfx_beach_long.gsb");
    PXSound_Deinit();
    // Clears what the first level logged, so the comparison below sees just the loads of "beach".
    Rec().bankLog.clear();
    PXSound_Init("beach");
    const std::vector<std::string> loads = {"load SFX_beach", std::string("load VOX_beach_") + code};
    EXPECT_EQ(Rec().bankLog, loads);
    EXPECT_EQ(kdsData.commonBank, 1);
    Rec().bankLog.clear();
    PXSound_Deinit();
    // The common bank has handle 1, effects 2 and voices 3; the last one loaded has to go first.
    EXPECT_EQ(Rec().bankLog, (std::vector<std::string>{"unload 3", "unload 2"})) << "voices, then effects";
    EXPECT_EQ(kdsData.voiceBank, 0);
    EXPECT_EQ(kdsData.effectsBank, 0);
    EXPECT_EQ(Rec().bankStack, std::vector<int>{1}) << "the common bank stays";
    // Deinit has run twice, and each run stops all voices.
    EXPECT_EQ(Rec().stopAllCalls, 2);

    Rec().files.clear();
    Rec().bankLog.clear();
    PXSound_Init("desert");
    PXSound_Deinit();
    EXPECT_TRUE(Rec().bankLog.empty()) << "banks that do not exist are neither loaded nor unloaded";
}

// An anim of frames 0 to 10 with sound events at 5 (ids 1, no sound, 0), 6
// (id 10) and 9 (id 2): between frames 4 and 6 the sounds 5 and 12 play.
struct SoundEventAnim {
    // The sound id is stored in the event's name pointer. The anim points at the events array of
    // the same object, so a copy of this struct would still point into the original.
    SoundEventAnim() {
        const int ids[5] = {1, PXSOUND_NO_SOUND, 0, 10, 2};
        const s16 frames[5] = {5, 5, 5, 6, 9};
        for (int i = 0; i < 5; i++) {
            events[i].name = (const char*)(intptr_t)ids[i];
            events[i].type = QEAnimScriptedEvent::SOUND;
            events[i].frame = frames[i];
            events[i].end = frames[i];
        }
        anim.start = 0;
        anim.end = 10;
        anim.mode = QEAnim::STOP;
        anim.eventCount[QEAnim::LIST_SOUND] = 5;
        anim.events[QEAnim::LIST_SOUND] = events;
    }
    QEAnimScriptedEvent events[5] = {};
    QEAnim anim = {};
};

// The script has moved from frame 4 to frame 6, so the events at 5 and 6 are due and the one at 9
// is not. Each call below plays the same two again, which takes the count of started voices from 2
// to 4 to 6.
TEST_F(SoundEvents, AnAnimationScriptPlaysTheSoundEventsOfItsFrame) {
    SoundEventAnim a;
    QEAnimScript script;
    script.current.anim = &a.anim;
    script.lastFrame = 4;
    script.currentFrame = 6;
    script.speed = 1.0f;
    script.entryFrame = 0;

    PXSound_Play(&script, 1);
    ASSERT_EQ(Rec().started.size(), 2u) << "ids above 0 only";
    EXPECT_EQ(Rec().voices[Rec().started[0]].id, 5);
    EXPECT_EQ(Rec().voices[Rec().started[1]].id, 12);
    EXPECT_FALSE(Last().b3D);

    QEVector3 pos = QEVector(2.0f, 0.0f, 0.0f);
    PXSound_Play3d(&script, &pos, 1, 0.0f, true);
    ASSERT_EQ(Rec().started.size(), 4u);
    EXPECT_TRUE(Last().b3D);
    // Both voices were asked to follow, and each takes a slot, in the order of the events.
    EXPECT_EQ(gFollowSlots[0].handle, Rec().started[2]);
    EXPECT_EQ(gFollowSlots[1].handle, Rec().started[3]);
    PXSound_SetSplitScreen(true);
    PXSound_Play3d(&script, &pos, 1, 0.0f, true);
    ASSERT_EQ(Rec().started.size(), 6u);
    EXPECT_FALSE(Last().b3D) << "split screen: the 2D form";
    // Following was asked for again, but a 2D voice has no position to follow and takes no slot.
    EXPECT_EQ(gFollowSlots[2].handle, -1);
}

// The UI's animated model steps its script and plays the sounds of the
// frames it passed, in 2D; a disabled one neither steps nor plays.
TEST_F(SoundEvents, AnAnimatedUIModelPlaysTheSoundEventsOfTheFramesItPasses) {
    SoundEventAnim a;
    // The time step is a global shared with the other tests, so it is put back at the end.
    const f32 savedDelta = gUpdateTimeDelta;
    gUpdateTimeDelta = 0.5f;
    const struct {
        bool bEnabled;
        size_t started;
        int frame;
    } cases[] = {{false, 0, 4}, {true, 2, 6}};
    for (const auto& c : cases) {
        // Emptied for each case, so the counts in the table are those of one update.
        Rec().started.clear();
        UIAnimatedModel ui;
        ui.Init();
        ui.bEnabled = c.bEnabled;
        Model* stand = (Model*)&a; // only tested for null: the script has no animation to pose
        ui.pModel = stand;
        // The play state as a script starts it (without a template), then
        // the animation at frame 4, to frame 6 in one half-second step.
        ui.animScript.Init((const char*)nullptr, nullptr);
        ui.animScript.current = QEAnimScript_AnimInfo{&a.anim, 0.4f, 0.4f, 0u};
        ui.animScript.currentFrame = 4;
        ui.animScript.speed = 1.0f;
        ui.Update();
        EXPECT_EQ(ui.animScript.currentFrame, c.frame) << c.bEnabled;
        ASSERT_EQ(Rec().started.size(), c.started) << c.bEnabled;
        if (c.started) {
            EXPECT_EQ(Rec().voices[Rec().started[0]].id, 5);
            EXPECT_EQ(Rec().voices[Rec().started[1]].id, 12);
            EXPECT_FALSE(Last().b3D);
        }
        // The animation belongs to this test and the model pointer leads to no real model, so both
        // are taken out before Deinit can meet them.
        ui.pModel = nullptr;
        ui.animScript.current.anim = nullptr;
        ui.Deinit();
    }
    gUpdateTimeDelta = savedDelta;
}

// A null script is accepted and plays nothing, in 2D and in 3D. Pausing and stopping all voices go
// straight to the engine, one engine call for each call.
TEST_F(SoundEvents, AScriptlessPlayAndPassThroughsReachTheEngine) {
    PXSound_Play((QEAnimScript*)nullptr, 0);
    PXSound_Play3d((QEAnimScript*)nullptr, nullptr, 0, 0.0f, false);
    EXPECT_TRUE(Rec().started.empty());
    PXSound_PauseAll(true);
    PXSound_StopAll();
    EXPECT_EQ(Rec().pauseAllCalls, 1) << "no count of its own";
    EXPECT_EQ(Rec().stopAllCalls, 1);
}

} // namespace
