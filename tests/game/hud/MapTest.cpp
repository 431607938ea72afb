// The HUD map: the window following the tracked point and stopping at the
// picture's edge, dots clamped to the edge and hidden by a "no" to 241, the
// zoom steps both ways (0.125 s grows and shrinks, sound 122, no input
// while moving), leaving and re-entering the map volumes, the message box,
// the pause map and CurrentMap; the race map's picture and colours; the
// overworld map under a letterbox, the box and the pause, its hint and its
// frame ring; the volumes themselves.
#include "game/hud/Map.h"

#include <cmath>
#include <string>
#include <vector>

#include "HudFixture.h"
#include "engine/core/DiscFixture.h"
#include "engine/core/files/FileSys.h"
#include "game/actors/CharacterMessages.h"
#include "framework/input/PXInput.h"
#include "framework/PXMath.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/records/MissionData.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameServices.h"
#include "game/hud/ControlTextBox.h"
#include "game/hud/Maps.h"
#include "game/hud/UIGroups.h"
#include "game/hud/UIShapes.h"
#include "game/props/volumes/MapVolume.h"

namespace {

// Being a power of two, this step adds up without rounding: 8 steps are exactly 0.125 and 64 are
// exactly 1. The tests count frames up to a threshold and look on both sides of it, so a step such
// as 1/60 could move a change by a frame.
const f32 kDt = 1.0f / 64.0f; // 0.125 s is 8 frames

// Points at the running fixture's sounds from SetUp to TearDown. RecordSound uses it unchecked, so
// the hook has to be removed before this goes back to null.
std::vector<int>* gSounds = nullptr;
void RecordSound(int id, float) { gSounds->push_back(id); }

// A prop that answers the chunk query as told.
class QueryProp : public QEProp {
public:
    // pLocalToWorld aims at the prop's own matrix, so SetPos moves the prop just by writing that
    // matrix. A copy of the prop would still point at the matrix of the original.
    QueryProp() {
        matrix.SetIdentity();
        pLocalToWorld = &matrix;
        id = 0;
        chunkIndex = 7;
    }
    // Messages other than the query are ignored. The map takes a 0 as the order to hide the dot,
    // so bEnabled switches the dot from the next map update on.
    void Message(QEMessage* m) override {
        if (m->id == MSG_GENERIC_QUERY) {
            static_cast<GenericQuery*>(m)->bAnswer = bEnabled ? 1 : 0;
        }
    }
    void SetPos(float x, float z) { matrix.SetTranslation(QEVector(x, 0.0f, z)); }
    Matrix matrix;
    bool bEnabled = true;
};

// A hero facing where its matrix says, answering the map's question.
class FacingHero : public HeroDouble {
public:
    // The direction is the negated Z axis of the matrix. The heading test works out its expected
    // yaw from the same negated axis, so the two have to change together.
    void Message(QEMessage* m) override {
        if (m->id == MSG_GET_MAP_DIR) {
            static_cast<GetMapDirMsg*>(m)->dir = -*matrix.ZAxis3();
        }
    }
};

// Nothing is saved or loaded. The ring test needs just an address that the dot and the mission
// data can share.
class TestMission : public Mission {
public:
    int SaveState(u8*) const override { return 0; }
    int LoadState(const u8*) override { return 0; }
};

// A map volume of the current level: a box of side size about pos.
struct TestVolume {
    // loadInfo is static and shared by the props, so it is filled right before LoadDone, and a
    // second TestVolume writes over it. The descriptor is set up and assigned before the volume's
    // own Init.
    TestVolume(const QEVector3& pos, float side) {
        desc.name = nullptr;
        desc.Init();
        volume.pDescriptor = &desc;
        volume.Init();
        QEProp::loadInfo.pos = pos;
        QEProp::loadInfo.scale = QEVector(side, side, side);
        volume.LoadDone();
        volume.Resolve();
        // The instance list is made by hand and holds this single volume; two TestVolumes
        // therefore mean two descriptors.
        desc.pFirstInstance = &volume;
    }
    // Takes the volume out of the descriptor's list before either is shut down, so that a later
    // search cannot reach a volume that is gone.
    ~TestVolume() {
        desc.pFirstInstance = nullptr;
        volume.Deinit();
        desc.Deinit();
    }
    // Declared before the volume because the volume keeps a pointer to it: members are destroyed
    // in reverse order, so the descriptor outlives its user.
    MapVolumeDescriptor desc;
    MapVolume volume;
};

// Puts a scripted pad, a sound recorder and a fixed frame time around one map. A test places a
// TestVolume, makes a map, moves pos or presses a control, and runs frames. The volumes are locals
// of the test, so they are gone by the time TearDown destroys the map.
class MapTest : public HudUITest {
protected:
    void SetUp() override {
        HudUITest::SetUp();
        gUpdateTimeDelta = kDt;
        gSounds = &sounds;
        gUISoundHook = RecordSound;
        savedHeroPad = gb.inputs.pHeroInputs[0];
        gb.inputs.pHeroInputs[0] = &pad;
        level.level.name = "Test";
        // With both scales at 1, a volume 1000 units wide spreads over the 128 units of the map:
        // 0.128 map units per world unit, the factor behind the expected positions below.
        level.level.raceMapScaleX = level.level.raceMapScaleZ = 1.0f;
    }
    void TearDown() override {
        // The map goes first, while the pad and the sound hook it may use are still in place. A
        // test that destroys the map itself must set this pointer to null, or it would be
        // destroyed twice.
        if (map) {
            map->Destroy();
        }
        gb.inputs.pHeroInputs[0] = savedHeroPad;
        gUISoundHook = nullptr;
        gSounds = nullptr;
        HudUITest::TearDown();
    }
    // A map that fades and zooms (as the overworld map does) with one arrow
    // on pos.
    Map* MakeMap(int mode = Map::MODE_MEDIUM) {
        // Replaces the fixture's pointer without freeing an earlier map, so a loop has to destroy
        // the last one first. The slot is reserved before its position is set, and the arrow and
        // the tracked point share the address of pos: moving pos moves both.
        map = (Map*)Map::descriptor.CreateInstance();
        map->flags |= Map::FLAG_FADE_ZOOM;
        map->SetMaxSlots(1);
        map->SetMapName("none");
        map->LoadResources();
        map->SetSlotPosition(&pos, nullptr, 0);
        map->trackedPos = &pos;
        // Written directly, so the map begins in this mode without a button press or a zoom sound.
        map->zoomMode = mode;
        return map;
    }
    // The control is down in the first of the n frames and up in the rest, so one call is one
    // press however long it runs. The default of -1 matches no control and leaves the whole pad
    // released.
    void Frames(int n, int control = -1) {
        for (int i = 0; i < n; i++) {
            for (int c = 0; c < PXINPUT_CONTROLS; c++) {
                // Last frame's value is kept before the new one is written; a press shows as 0
                // before and 1 now. Two calls in a row with the same control and n = 1 would read
                // as holding it, not as a second press.
                pad.prevControls[c] = pad.controls[c];
                pad.controls[c] = (c == control && i == 0) ? 1.0f : 0.0f;
            }
            map->Update();
        }
    }
    // One press, its release, then frames until the map rests (at most a
    // second).
    void Press(int control) {
        // The second frame releases the control, so the next Press starts from 0 again. A map that
        // does not come to rest ends the wait after 64 frames without an error; the caller's check
        // of zoomMode has to catch that.
        Frames(1, control);
        Frames(1);
        for (int i = 0; i < 64 && !(map->flags & Map::FLAG_AT_REST); i++) {
            Frames(1);
        }
    }

    HudTestLevel level{false};
    // Handed to the map by address. As a fixture member it is still there when TearDown destroys
    // the map.
    QEVector3 pos = {0.0f, 0.0f, 0.0f, 1.0f};
    PXInput pad;
    PXInput* savedHeroPad = nullptr;
    std::vector<int> sounds;
    Map* map = nullptr;
};

TEST_F(MapTest, TheWindowFollowsTheTrackedPointAndStopsAtThePicturesEdge) {
    TestVolume area(QEVector(0.0f, 0.0f, 0.0f), 1000.0f);
    MakeMap();
    struct Case {
        f32 x, z;              // world
        f32 slotX, slotY;      // the arrow on the map
        f32 uLow, vLow, uHigh; // the window
    };
    // Map units per world unit 0.128; window half-width 1/6; k = 3.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f, 1.0f / 3.0f, 1.0f / 3.0f, 2.0f / 3.0f},
        {100.0f, 0.0f, 0.0f, 0.0f, 0.1f + 1.0f / 3.0f, 1.0f / 3.0f, 0.1f + 2.0f / 3.0f},
        // Near the top-right corner (z up the map): the arrow leaves the
        // centre toward it.
        {490.0f, 490.0f, 3.0f * 128.0f * (0.99f - 5.0f / 6.0f), -3.0f * 128.0f * (0.99f - 5.0f / 6.0f), 2.0f / 3.0f,
         0.0f, 1.0f},
        {-490.0f, -490.0f, -3.0f * 128.0f * (0.99f - 5.0f / 6.0f), 3.0f * 128.0f * (0.99f - 5.0f / 6.0f), 0.0f,
         2.0f / 3.0f, 1.0f / 3.0f},
    };
    // At x = 100 the point lies 0.1 of the picture right of its middle, so the window starts at
    // 0.5 + 0.1 - 1/6 = 0.433. At 490 the point is at 0.99 but the window's centre stops at 5/6;
    // the arrow takes up the rest, 384 * 0.1567 = 60.2 units, still inside the half side of 64.
    for (const Case& c : cases) {
        pos = QEVector(c.x, 0.0f, c.z);
        Frames(1);
        const UIImage* arrow = map->GetSlot(0)->image;
        EXPECT_NEAR(arrow->attributes.position.x, c.slotX, 0.01f) << c.x;
        EXPECT_NEAR(arrow->attributes.position.y, c.slotY, 0.01f) << c.x;
        EXPECT_NEAR(map->mapImage->uLeft, c.uLow, 1e-4f) << c.x;
        EXPECT_NEAR(map->mapImage->vTop, c.vLow, 1e-4f) << c.x;
        EXPECT_NEAR(map->mapImage->uRight, c.uHigh, 1e-4f) << c.x;
        // Stopping at an edge must shift the window, not squeeze it: its width stays twice the
        // zoom in each case.
        EXPECT_NEAR(map->mapImage->uRight - map->mapImage->uLeft, 2.0f * map->zoom, 1e-4f);
    }
}

TEST_F(MapTest, DotsFollowTheirPropsStickToTheEdgeAndHideOnANo) {
    TestVolume area(QEVector(0.0f, 0.0f, 0.0f), 1000.0f);
    MakeMap();
    map->AddDots(3, QEVector(1.0f, 1.0f, 0.0f, 1.0f));
    QueryProp near, far, gone;
    near.SetPos(50.0f, 0.0f);
    far.SetPos(-480.0f, 400.0f);
    gone.bEnabled = false;
    // Added at the front: child 0 is the last dot added.
    map->SetDotProp(0, &near);
    // Unclamped, this prop would be at x = 3 * -480 * 0.128 = -184.3 and y = -153.6. Each axis is
    // clamped to -64 by itself, so the dot ends up in the corner instead of on the line toward the
    // prop.
    map->SetDotProp(1, &far);
    map->SetDotProp(2, &gone);
    Frames(1);
    const MapDot* dots[3];
    for (int i = 0; i < 3; i++) {
        dots[i] = ui_cast<MapDot*>(map->dotContainer->GetChild(i));
        ASSERT_TRUE(dots[i]);
    }
    EXPECT_TRUE(dots[0]->bVisible);
    EXPECT_NEAR(dots[0]->attributes.position.x, 3.0f * 50.0f * 0.128f, 1e-3f);
    EXPECT_NEAR(dots[0]->attributes.position.y, 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(dots[0]->attributes.scale, map->dotScale);
    EXPECT_TRUE(dots[1]->bVisible);
    EXPECT_FLOAT_EQ(dots[1]->attributes.position.x, -64.0f); // half the side
    EXPECT_FLOAT_EQ(dots[1]->attributes.position.y, -64.0f);
    EXPECT_FALSE(dots[2]->bVisible);
    // A prop of a chunk switched off says no next frame.
    near.bEnabled = false;
    Frames(1);
    EXPECT_FALSE(dots[0]->bVisible);
    // The three props share one chunk index, so the count covers the hidden dots as well as the
    // visible one.
    EXPECT_EQ(Map_CheckDots(map, near.chunkIndex), 3); // none was taken off
    // The props are locals and die before TearDown destroys the map, so the dots have to let go of
    // them here.
    map->SetDotProp(0, nullptr);
    map->SetDotProp(1, nullptr);
    map->SetDotProp(2, nullptr);
}

TEST_F(MapTest, ZoomStepsBothWaysWithSoundAndTimedGrowAndShrink) {
    TestVolume area(QEVector(0.0f, 0.0f, 0.0f), 1000.0f);
    struct Step {
        int control;
        int restsAt;
    };
    // The resting modes form a ring of 0, 1, 4, 7 and 8. Going up from 8 wraps to 0 and going down
    // from 0 wraps to 8, so five presses bring either sequence back to its start.
    const Step up[] = {{ZU_EXTRA2, 1}, {ZU_EXTRA2, 4}, {ZU_EXTRA2, 7}, {ZU_EXTRA2, 8}, {ZU_EXTRA2, 0}};
    const Step down[] = {{ZU_EXTRA, 7}, {ZU_EXTRA, 4}, {ZU_EXTRA, 1}, {ZU_EXTRA, 0}, {ZU_EXTRA, 8}};
    struct Sequence {
        int start;
        const Step* steps;
    };
    const Sequence sequences[] = {{0, up}, {8, down}};
    for (const Sequence& s : sequences) {
        MakeMap(s.start);
        Frames(2);
        for (int i = 0; i < 5; i++) {
            sounds.clear();
            Press(s.steps[i].control);
            EXPECT_EQ(map->zoomMode, s.steps[i].restsAt) << "from " << s.start << " step " << i;
            // Comparing the whole list proves one sound per press, also where the map passes
            // through a moving mode before it rests.
            EXPECT_EQ(sounds, std::vector<int>{Map::kZoomSound});
        }
        // MakeMap would lose this map on the next round, and TearDown must not find a pointer to a
        // destroyed one.
        map->Destroy();
        map = nullptr;
    }
}

TEST_F(MapTest, GrowingTakesAnEighthOfASecondAndTakesNoInputMeanwhile) {
    TestVolume area(QEVector(0.0f, 0.0f, 0.0f), 1000.0f);
    MakeMap(Map::MODE_CLOSE);
    Frames(16); // faded in
    // The frame of the press already counts as the first of the eight: one here, one for the
    // refused press and five more make seven, and the next one ends the growth.
    Frames(1, ZU_EXTRA2);
    EXPECT_EQ(map->zoomMode, Map::MODE_GROW);
    sounds.clear();
    // The pad shows a proper press here, 0 before and 1 now, so the silence comes from the map
    // refusing it and not from a missing press.
    Frames(1, ZU_EXTRA); // refused while moving
    EXPECT_TRUE(sounds.empty());
    Frames(5);
    EXPECT_EQ(map->zoomMode, Map::MODE_GROW); // 7 of 8 frames
    EXPECT_GT(map->size, 128.0f);
    EXPECT_LT(map->size, Map::kBigSize);
    Frames(1);
    EXPECT_EQ(map->zoomMode, Map::MODE_LARGE);
    Frames(1);
    EXPECT_FLOAT_EQ(map->size, Map::kBigSize);
    EXPECT_FLOAT_EQ(map->attributes.position.x, 371.5f);
    // The zoom is half the window's width, so 0.5 shows the whole picture.
    EXPECT_FLOAT_EQ(map->zoom, 0.5f);
}

TEST_F(MapTest, LeavingAndReenteringTheVolumesKeepsTheZoom) {
    TestVolume area(QEVector(0.0f, 0.0f, 0.0f), 1000.0f);
    struct Case {
        int mode;           // when leaving
        int firstOutside;   // after the first frame outside
        int saved;          // kept for the return
        int onReturn;       // the first frame back
    };
    const Case cases[] = {
        {Map::MODE_LARGE, Map::MODE_CLOSE, Map::MODE_LARGE, Map::MODE_GROW}, // a saved 8 grows again
        {Map::MODE_CLOSE, Map::MODE_OFF, Map::MODE_CLOSE, Map::MODE_CLOSE},
        {Map::MODE_MEDIUM, Map::MODE_OFF, Map::MODE_MEDIUM, Map::MODE_MEDIUM},
    };
    // The large map cannot just fade out at its size: it drops to the closest mode at once,
    // remembers 8, and on its return grows again before it rests. The smaller modes go straight to
    // off and come straight back.
    for (const Case& c : cases) {
        // The large map as a player opens it: grown from the closest.
        MakeMap(c.mode == Map::MODE_LARGE ? Map::MODE_CLOSE : c.mode);
        pos = QEVector(0.0f, 0.0f, 0.0f);
        Frames(16);
        if (c.mode == Map::MODE_LARGE) {
            Press(ZU_EXTRA2);
            ASSERT_EQ(map->zoomMode, Map::MODE_LARGE);
        }
        // The volume reaches from -500 to 500, so this is well outside it.
        pos = QEVector(5000.0f, 0.0f, 0.0f);
        Frames(1);
        EXPECT_EQ(map->zoomMode, c.firstOutside) << c.mode;
        EXPECT_EQ(map->savedMode, c.saved) << c.mode;
        // The drawable flag falls in the very first frame outside, ahead of the checks that the
        // mode is off and the alpha is 0.
        EXPECT_FALSE(map->flags & Map::FLAG_DRAWABLE);
        Frames(10);
        EXPECT_EQ(map->zoomMode, Map::MODE_OFF) << c.mode;
        EXPECT_FLOAT_EQ(map->GetAlpha(), 0.0f);
        pos = QEVector(0.0f, 0.0f, 0.0f);
        Frames(1);
        EXPECT_EQ(map->zoomMode, c.onReturn) << c.mode;
        // With the first frame back this is 25 frames, about 0.39 s: enough for the eight frames
        // of growth and for the fade to full alpha.
        Frames(24);
        EXPECT_EQ(map->zoomMode, c.saved) << c.mode;
        EXPECT_FLOAT_EQ(map->GetAlpha(), 1.0f);
        map->Destroy();
        map = nullptr;
    }
}

TEST_F(MapTest, TheMessageBoxHoldsTheMapExceptInThePauseMap) {
    TestVolume area(QEVector(0.0f, 0.0f, 0.0f), 1000.0f);
    MakeMap(Map::MODE_MEDIUM);
    Frames(2);
    // The message box is a global that other tests use too, so its two fields are kept here and
    // put back below.
    const bool bBuilt = controlTextBox.bBuilt;
    const s32 state = controlTextBox.state;
    // The two fields together pass for an open box, without building its widgets.
    controlTextBox.bBuilt = true;
    controlTextBox.state = 5;
    pos = QEVector(100.0f, 0.0f, 0.0f);
    sounds.clear();
    // The point has moved and a button goes down in the same frame; neither may have an effect.
    // Had the window followed, uLeft would be 0.433 instead of 1/3.
    Frames(1, ZU_EXTRA2);
    EXPECT_EQ(map->zoomMode, Map::MODE_MEDIUM);
    EXPECT_TRUE(sounds.empty());
    EXPECT_NEAR(map->mapImage->uLeft, 1.0f / 3.0f, 1e-4f); // not moved
    map->EnterPauseMap();
    Frames(1);
    // The tracked point is still at 100, yet the window begins at 0: with half the picture on each
    // side of its centre it has no room to move.
    EXPECT_NEAR(map->mapImage->uLeft, 0.0f, 1e-4f); // the whole picture, updated
    EXPECT_EQ(map->zoomMode, Map::MODE_LARGE);
    EXPECT_FLOAT_EQ(map->size, 0.7f * Map::kBigSize);
    EXPECT_FLOAT_EQ(map->mapBox->fillColour.y, 0.4f); // green
    controlTextBox.bBuilt = bBuilt;
    controlTextBox.state = state;
    map->ExitPauseMap();
    // The mode from before the pause comes back at once, together with the small size, instead of
    // shrinking over several frames.
    EXPECT_EQ(map->zoomMode, Map::MODE_MEDIUM);
    EXPECT_FLOAT_EQ(map->size, 128.0f);
    EXPECT_FLOAT_EQ(map->mapBox->fillColour.z, 0.4f); // blue again
}

TEST_F(MapTest, InThePauseMapOnlyCurrentMapDrawsIt) {
    TestVolume area(QEVector(0.0f, 0.0f, 0.0f), 1000.0f);
    MakeMap(Map::MODE_MEDIUM);
    Frames(2);
    StartDrawing();
    RenderContext ctx;
    // Draw names the map in this pointer when it really draws, so clearing it first turns it into
    // a test for drawing.
    Map::pCurrentMap = nullptr;
    map->Draw(ctx);
    ASSERT_EQ(Map::pCurrentMap, map);
    map->EnterPauseMap();
    CurrentMap* shown = (CurrentMap*)CurrentMap::descriptor.CreateInstance();
    Map::pCurrentMap = nullptr;
    map->Draw(ctx); // the HUD's own pass
    EXPECT_EQ(Map::pCurrentMap, nullptr);
    // The paused pass left the pointer null, so it is set by hand to give CurrentMap a map to
    // show.
    Map::pCurrentMap = map;
    // Empties the record of earlier draws, so that the check below sees just what CurrentMap adds.
    TakeDrawn();
    shown->Draw(ctx);
    EXPECT_FALSE(TakeDrawn().empty());
    shown->Destroy();
    map->ExitPauseMap();
    // Destroyed here rather than in TearDown, because the pointer being cleared is what is
    // checked.
    map->Destroy();
    map = nullptr;
    EXPECT_EQ(Map::pCurrentMap, nullptr); // cleared by the map it named
}

// ------------------------------------------------------------------ race map

TEST(RaceMapPicture, ComesFromTheChunkNamesSecondToFourthCharacters) {
    struct Case {
        const char* chunk;
        const char* picture;
    };
    const Case cases[] = {
        {"R13_test", "Fe_000_13_Race"}, {"R130test", "Fe_000_130_Race"}, {"R1", "Fe_000_1_Race"},
        {"R", "Fe_000__Race"},          {"", "Fe_000__Race"},            {nullptr, "Fe_000__Race"},
    };
    // "R130test" gives 130, while "R13_test" gives 13 with a single underscore before Race. A
    // short, empty or null name adds what characters it has, possibly none, and the fixed parts of
    // the name remain.
    for (const Case& c : cases) {
        char out[32];
        RaceMap::PictureName(c.chunk, out, sizeof(out));
        EXPECT_STREQ(out, c.picture) << (c.chunk ? c.chunk : "(null)");
    }
}

class RaceMapTest : public MapTest {};

TEST_F(RaceMapTest, AMissingPictureLeavesItUndrawnAndTheSecondPlayerIsBlue) {
    // Set before the instance is made, because the race map picks its picture and sets its
    // drawable flag while it is being created.
    level.chunk.name = "R13_test";
    RaceMap* race = (RaceMap*)RaceMap::descriptor.CreateInstance();
    map = race;
    EXPECT_FALSE(race->flags & Map::FLAG_DRAWABLE); // no disc: no Fe_000_13_Race.tex
    EXPECT_EQ(race->maxSlots, 8);
    EXPECT_EQ(race->slotCount, 0);
    EXPECT_FLOAT_EQ(race->zoom, 0.5f);
    const QEVector4 blue = RaceMap::kSlotColours[1];
    // Asking for a slot does not take it: the count is raised by hand between the calls, and the
    // answer follows the count.
    EXPECT_EQ(race->GetNextFreeSlot(true, 0), 0);
    race->slotCount = 1;
    EXPECT_EQ(race->GetNextFreeSlot(false, 0), 1); // a racer
    race->slotCount = 2;
    EXPECT_EQ(race->GetNextFreeSlot(true, 1), 2); // the second player
    // Blue belongs to the second player, not to a slot number. Here that player sits in slot 2 and
    // gets colour 1, so the racer in slot 1 is given colour 2 and the two do not clash.
    EXPECT_EQ(race->GetSlotColour(2).z, blue.z);
    EXPECT_EQ(race->GetSlotColour(2).x, blue.x);
    EXPECT_EQ(race->GetSlotColour(1).y, RaceMap::kSlotColours[2].y); // the racer took green
    race->slotCount = 8;
    // All eight slots are taken, and -1 says so.
    EXPECT_EQ(race->GetNextFreeSlot(false, 0), -1);
    // Without a time-attack player or a race-map level it hides its parts.
    race->LoadResources();
    // Made visible first; otherwise the check after Update could pass on an arrow that was hidden
    // all along.
    race->SetSlotVisible(0, true);
    race->Update();
    EXPECT_FALSE(race->GetSlot(0)->image->bVisible);
}

// Works on a disc fixture without the HUD set-up, so the test starts and stops the menu strings
// itself.
class RaceMapDisc : public DiscFixture {};

TEST_F(RaceMapDisc, AChunkWithItsPictureOnTheDiscIsDrawable) {
    Start();
    // The file holds a test pattern and the resources are not loaded: what counts here is that the
    // name is found in the archive.
    WriteArchive("Data_GC.rkv", {MakeFile("Fe_000_13_Race.tex", Pattern(64))});
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
    UIObject_MenuStringsInit(8 * 1024);
    HudTestLevel level(true);
    level.chunk.name = "R13_test";
    RaceMap* race = (RaceMap*)RaceMap::descriptor.CreateInstance();
    EXPECT_TRUE(race->flags & Map::FLAG_DRAWABLE);
    EXPECT_STREQ(race->mapImage->textureName, "Fe_000_13_Race");
    level.chunk.name = "R14_test";
    // Setting a name looks for the file again, so a flag that was on goes off when the new picture
    // is missing.
    race->SetMapName("Fe_000_14_Race");
    EXPECT_FALSE(race->flags & Map::FLAG_DRAWABLE);
    race->Destroy();
    UIObject_MenuStringsDeinit();
}

// ------------------------------------------------------------------ overworld map

class OverworldMapTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        savedHero = gb.pHeroInterface;
        gb.pHeroInterface = &hero;
        savedLetterBox = gEffectServices.LetterBoxIsIn;
        // A lambda without captures turns into the plain function pointer the service holds. It
        // cannot reach the fixture, which is why the flag it reads is static.
        gEffectServices.LetterBoxIsIn = [] { return gLetterBoxIn; };
        // The static flag outlives a test, so each one has to start with it cleared.
        gLetterBoxIn = false;
        StartDrawing();
    }
    void TearDown() override {
        gb.pHeroInterface = savedHero;
        // Also undoes a pause left behind by a test that stopped halfway at a failed assertion.
        gb.bPaused = false;
        gEffectServices.LetterBoxIsIn = savedLetterBox;
        MapTest::TearDown();
    }
    OverworldMap* MakeOverworld(int mode) {
        OverworldMap* o = (OverworldMap*)OverworldMap::descriptor.CreateInstance();
        map = o;
        o->LoadResources();
        // The saved mode is what a map returns to when it enters a volume, so both are set;
        // otherwise the first update inside the area could bring back a different mode.
        o->zoomMode = o->savedMode = mode;
        return o;
    }
    // Drawn when it names itself the current map.
    bool Drawn() {
        // Cleared first, since an earlier draw may have left this same map in the pointer.
        Map::pCurrentMap = nullptr;
        RenderContext ctx;
        map->Draw(ctx);
        return Map::pCurrentMap == map;
    }
    // Unlike Frames this does not touch the pad, so no control is pressed.
    void Update(int n) {
        for (int i = 0; i < n; i++) {
            map->Update();
        }
    }
    static bool gLetterBoxIn;
    FacingHero hero;
    BaseHeroInterface* savedHero = nullptr;
    bool (*savedLetterBox)() = nullptr;
};
bool OverworldMapTest::gLetterBoxIn = false;

TEST_F(OverworldMapTest, HiddenUnderALetterboxAndTheBoxButShownWhenPaused) {
    TestVolume area(QEVector(0.0f, 0.0f, 0.0f), 1000.0f);
    area.volume.pMapMaterial = Material::Create("TestMapPicture");
    OverworldMap* o = MakeOverworld(Map::MODE_MEDIUM);
    Update(20);
    ASSERT_EQ(o->mapImage->pMaterial, area.volume.pMapMaterial);
    EXPECT_TRUE(Drawn());
    gLetterBoxIn = true;
    EXPECT_FALSE(Drawn());
    // The letterbox is still in: being paused outweighs it.
    gb.bPaused = true;
    EXPECT_TRUE(Drawn());
    gb.bPaused = false;
    gLetterBoxIn = false;
    const bool bBuilt = controlTextBox.bBuilt;
    const s32 state = controlTextBox.state;
    controlTextBox.bBuilt = true;
    controlTextBox.state = 5;
    EXPECT_FALSE(Drawn());
    controlTextBox.bBuilt = bBuilt;
    controlTextBox.state = state;
    // The arrow shows the hero's heading: facing +x is a quarter turn.
    hero.matrix.SetIdentity();
    hero.matrix.RotateYaw(&hero.matrix, -1.5707964f);
    Update(1);
    EXPECT_NEAR(o->heading, PXMath_GetYaw(-*hero.matrix.ZAxis3()), 1e-5f);
    // Makes sure the turn took effect, about 1.57 in size; with a heading of 0 the comparisons
    // around it would prove little.
    EXPECT_GT(std::fabs(o->heading), 1.0f);
    // The arrow is turned half a circle further than the heading.
    EXPECT_NEAR(o->GetSlot(0)->image->attributes.rotation.z, 3.14159265f + o->heading, 1e-5f);
}

TEST_F(OverworldMapTest, WithoutAHeroItHides) {
    TestVolume area(QEVector(0.0f, 0.0f, 0.0f), 1000.0f);
    area.volume.pMapMaterial = Material::Create("TestMapPicture");
    OverworldMap* o = MakeOverworld(Map::MODE_MEDIUM);
    Update(4);
    // The map has to be drawable first, so that the loss of the hero is what switches it off.
    ASSERT_TRUE(o->flags & Map::FLAG_DRAWABLE);
    gb.pHeroInterface = nullptr;
    Update(1);
    EXPECT_FALSE(o->flags & Map::FLAG_DRAWABLE);
    // The position belonged to the hero, so the pointer must not be kept once the hero is gone.
    EXPECT_EQ(o->trackedPos, nullptr);
    EXPECT_FALSE(Drawn());
}

TEST_F(OverworldMapTest, TheHintFadesInWithinAQuarterSecondWhileTheMapIsOff) {
    TestVolume area(QEVector(0.0f, 0.0f, 0.0f), 1000.0f);
    OverworldMap* o = MakeOverworld(Map::MODE_OFF);
    Update(8); // 0.125 s
    // Eight frames are 0.125 s, half of the quarter-second fade, hence 0.5; eight more complete
    // it.
    EXPECT_NEAR(o->hintIcon->attributes.colour.w, 0.5f, 1e-5f);
    Update(8);
    EXPECT_FLOAT_EQ(o->hintBox->attributes.colour.w, 1.0f);
    EXPECT_FLOAT_EQ(o->hintIcon->attributes.colour.w, 1.0f);
    // Outside the mapped areas the magnifier goes.
    hero.matrix.SetTranslation(QEVector(9000.0f, 0.0f, 0.0f));
    Update(16);
    EXPECT_FLOAT_EQ(o->hintIcon->attributes.colour.w, 0.0f);
}

TEST_F(OverworldMapTest, TheLargeMapsFrameRingRepeatsWithItsSize) {
    // Both values fit size / 128 + 0.25: 160 gives 1.25 + 0.25 and 416 gives 3.25 + 0.25. The
    // pattern keeps its scale on a larger map and repeats more often.
    EXPECT_FLOAT_EQ(OverworldMap::FrameRingRepeat(160.0f), 1.5f);
    EXPECT_FLOAT_EQ(OverworldMap::FrameRingRepeat(416.0f), 3.5f);
    TestVolume area(QEVector(0.0f, 0.0f, 0.0f), 1000.0f);
    OverworldMap* o = MakeOverworld(Map::MODE_LARGE);
    Update(20);
    ASSERT_FLOAT_EQ(o->size, Map::kBigSize);
    EXPECT_FLOAT_EQ(o->frameRing->uRight, 3.5f);
    EXPECT_FLOAT_EQ(o->frameRing->vBottom, 3.5f);
    // The large map lies over the game, so its ring and picture are mostly transparent while the
    // arrow keeps its full scale.
    EXPECT_FLOAT_EQ(o->frameRing->attributes.colour.w, 0.15f);
    EXPECT_FLOAT_EQ(o->mapImage->attributes.colour.w, 0.3f);
    EXPECT_FLOAT_EQ(o->GetSlot(0)->image->attributes.scale, 1.0f);
    o->EnterPauseMap();
    EXPECT_NEAR(o->frameRing->uRight, OverworldMap::FrameRingRepeat(0.7f * Map::kBigSize), 1e-5f);
    EXPECT_FALSE(o->hintContainer->bVisible);
    o->ExitPauseMap();
    EXPECT_TRUE(o->hintContainer->bVisible);
    EXPECT_FLOAT_EQ(o->frameRing->uRight, 3.5f);
}

TEST_F(OverworldMapTest, TheActiveMissionsDotGetsTwoRingsASecondApart) {
    TestVolume area(QEVector(0.0f, 0.0f, 0.0f), 1000.0f);
    OverworldMap* o = MakeOverworld(Map::MODE_MEDIUM);
    o->AddDots(1, QEVector(1.0f, 1.0f, 1.0f, 1.0f));
    QueryProp target;
    target.SetPos(100.0f, 0.0f);
    o->SetDotProp(0, &target);
    MapDot* dot = ui_cast<MapDot*>(o->dotContainer->GetChild(0));
    TestMission mission;
    // The dot and the mission data must name the same object; that match picks the dot that gets
    // the rings.
    dot->mission = &mission;
    Mission* saved = GetMissionData()->GetCurrentMission();
    GetMissionData()->SetCurrentMission(&mission);
    Update(1);
    EXPECT_TRUE(o->highlight1->bVisible);
    EXPECT_TRUE(o->highlight2->bVisible);
    EXPECT_FLOAT_EQ(o->highlight1->attributes.position.x, dot->attributes.position.x);
    EXPECT_FLOAT_EQ(o->highlight1->attributes.width, 32.0f);
    // With the update above this makes 64 frames, exactly one second. The first ring is at half
    // its fade, and the second still waits at full alpha.
    Update(63); // one second: the first ring at half
    EXPECT_FLOAT_EQ(o->highlight1->attributes.colour.w, 0.5f);
    EXPECT_FLOAT_EQ(o->highlight2->attributes.colour.w, 1.0f);
    EXPECT_FLOAT_EQ(o->highlight1->attributes.scale, 1.25f * 0.5f);
    Update(1); // past half: the second starts, half a fade behind
    // One more frame takes the first ring to about 0.492, which puts the second near 0.982. The
    // gap tested is 0.49, not a full half.
    EXPECT_NEAR(o->highlight2->attributes.colour.w - o->highlight1->attributes.colour.w, 0.49f, 1e-3f);
    GetMissionData()->SetCurrentMission(nullptr);
    Update(1);
    EXPECT_FALSE(o->highlight1->bVisible);
    // The global mission data must not keep the address of the local mission after this test ends.
    GetMissionData()->SetCurrentMission(saved);
    o->SetDotProp(0, nullptr);
}

// ------------------------------------------------------------------ volumes

TEST_F(MapTest, VolumesOfTheCurrentLevelAreFoundNewestFirstAndGiveTheirPicture) {
    TestVolume first(QEVector(0.0f, 0.0f, 0.0f), 1000.0f);
    TestVolume second(QEVector(400.0f, 0.0f, 0.0f), 1000.0f);
    // The first box covers x from -500 to 500 and the second from -100 to 900. Both hold 300, and
    // the later one wins; -300 lies in the first alone.
    EXPECT_EQ(MapVolume::IsWithin(QEVector(300.0f, 0.0f, 0.0f)), &second.volume);
    EXPECT_EQ(MapVolume::IsWithin(QEVector(-300.0f, 0.0f, 0.0f)), &first.volume);
    // The x lies inside the first box but the y is above it: height counts as well.
    EXPECT_EQ(MapVolume::IsWithin(QEVector(-300.0f, 900.0f, 0.0f)), nullptr);
    EXPECT_FLOAT_EQ(first.volume.mapWidth, 1000.0f);
    EXPECT_EQ(first.volume.GetMapMaterial(), nullptr); // no "Fe_000_Test_Race.tex"
    LevelInfo other = {};
    first.volume.pLevel = &other;
    // The same point was found a moment ago; with another level in the volume it no longer
    // matches.
    EXPECT_EQ(MapVolume::IsWithin(QEVector(-300.0f, 0.0f, 0.0f)), nullptr);
}

TEST_F(MapTest, AWorldExtentAskedWithoutTerrainKeepsTheBoxsExtents) {
    // The level's bounds come from the terrain of its ready slots; with
    // none loaded they are left inverted, which must not give the map a
    // negative size.
    TestVolume v(QEVector(0.0f, 0.0f, 0.0f), 800.0f);
    QESimpleMessage extent;
    extent.id = MapVolume::MSG_MAP_WORLD_EXTENT;
    v.volume.Message(&extent);
    // Checks the premise: were the bounds valid, the test would not cover the inverted case at
    // all.
    EXPECT_GT(level.level.worldMin.x, level.level.worldMax.x) << "no terrain: the bounds stay inverted";
    EXPECT_FLOAT_EQ(v.volume.mapWidth, 800.0f);
    EXPECT_FLOAT_EQ(v.volume.mapDepth, 800.0f);
}

TEST_F(MapTest, AFlatVolumeOrALevelScaleOfZeroIsTakenAsOne) {
    TestVolume flat(QEVector(0.0f, 0.0f, 0.0f), 1000.0f);
    // The map scale is 128 divided by the volume's extent times the level's scale. Here the width
    // is 0 on one axis and the level's scale is 0 on the other, so both products are 0; taken as
    // 1, they give 128 on each, although the depth is still 1000.
    flat.volume.mapWidth = 0.0f;
    level.level.raceMapScaleZ = 0.0f;
    MakeMap();
    pos = QEVector(1.0f, 0.0f, 1.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(map->scaleX, 128.0f);
    EXPECT_FLOAT_EQ(map->scaleZ, 128.0f);
    EXPECT_TRUE(std::isfinite(map->GetSlot(0)->image->attributes.position.x));
}

TEST_F(MapTest, WithoutATrackedPointNoVolumeHoldsIt) {
    TestVolume area(QEVector(0.0f, 0.0f, 0.0f), 1000.0f);
    MakeMap();
    // The volume around the origin still exists, so it is the missing point that leaves the map
    // without a volume and not drawable.
    map->trackedPos = nullptr;
    Frames(2);
    EXPECT_EQ(map->currentVolume, nullptr);
    EXPECT_FALSE(map->flags & Map::FLAG_DRAWABLE);
}

} // namespace
