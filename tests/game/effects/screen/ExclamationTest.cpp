// The exclamation marks: Spawn fills every free slot, a full prop shows no
// other marker, the 3-s life and the pop-in, Stop with and without its
// fade, a starting cutscene removing both, and the descriptor's named
// sub-objects shown by the kind's bits.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "engine/render/ModelFixture.h"
#include "game/effects/screen/Exclamation.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

namespace {

// Runs the markers against a game clock moved by hand and a stub cutscene system whose state is
// one number. A slot holds the address of the position it tracks and an end time on the game
// clock, so its life follows gb.gameTime, while the pop-in advances with the frames drawn. For
// that reason Frames moves the clock, updates and draws in that order. The globals used are saved
// and put back around each test. A second fixture adds a small box model to check which
// sub-objects a kind shows.
class StubCutscenes : public CutsceneSystemBase {
public:
    void Init() override {}
    void Deinit() override {}
    void Update() override {}
    void Draw() override {}
    // Both queries follow the same state, so they can't disagree, and a test switches a cutscene
    // on by writing one number.
    bool IsPlaying() override { return state != 0; }
    bool IsRunning() override { return state != 0; }
    int GetState() override { return state; }
    bool IsLoaded() override { return true; }
    int state = 0;
};

class ExclamationTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedDt = gUpdateTimeDelta;
        savedTime = gb.gameTime;
        savedCutscenes = gb.pCutsceneSystem;
        gUpdateTimeDelta = 1.0f / 60.0f;
        // A start well above zero: lives end at 103, and an end time of 0, as Stop sets it without
        // a fade, already lies in the past.
        gb.gameTime = 100.0f;
        gb.pCutsceneSystem = nullptr;
        marks.pDescriptor = nullptr; // as the creation table hands props out
        marks.Init();
    }
    void TearDown() override {
        gUpdateTimeDelta = savedDt;
        gb.gameTime = savedTime;
        gb.pCutsceneSystem = savedCutscenes;
    }
    // Frames of update and draw with the game clock moving.
    void Frames(int n) {
        for (int i = 0; i < n; i++) {
            gb.gameTime += gUpdateTimeDelta;
            marks.Update();
            marks.Draw();
        }
    }

    Exclamation marks;
    // The slots keep pointers to these two, and Stop finds its slot by the same address, so they
    // have to outlive the marks in use.
    QEVector3 friendPos = QEVector(10.0f, 0.0f, 5.0f);
    QEVector3 heroPos = QEVector(-40.0f, 0.0f, 0.0f);
    float savedDt = 0.0f, savedTime = 0.0f;
    CutsceneSystemBase* savedCutscenes = nullptr;
};

TEST_F(ExclamationTest, SpawnFillsEveryFreeSlotAndAFullPropShowsNoOther) {
    marks.Spawn(16, &friendPos, 150.0f);
    for (const Exclamation::Slot& s : marks.slots) {
        EXPECT_EQ(s.pTracked, &friendPos);
        EXPECT_EQ(s.kind, 16);
        EXPECT_FLOAT_EQ(s.endTime, 103.0f);
    }
    Frames(60);
    marks.Spawn(1, &heroPos, 120.0f);
    EXPECT_EQ(marks.slots[0].pTracked, &friendPos) << "nothing free";
    // The clock stands at 101 here; a restarted life would end at 104 instead of 103.
    marks.Spawn(16, &friendPos, 150.0f);
    EXPECT_NEAR(marks.slots[0].endTime, 103.0f, 1e-4f) << "a repeated spawn does not extend it";
    // 60 + 121 frames are 181, one more than the 180 of 3 s, so rounding in the summed clock can't
    // leave the slot alive.
    Frames(121);
    EXPECT_EQ(marks.slots[0].pTracked, nullptr) << "gone 3 s after the spawn that placed it";
    marks.Spawn(16, &friendPos, 150.0f);
    EXPECT_FLOAT_EQ(marks.slots[1].popInTime, 0.0f) << "and the next spawn pops it in again";
}

TEST_F(ExclamationTest, PopsInFollowsItsPositionAndFadesOverItsLastSecond) {
    marks.Spawn(1, &friendPos, 150.0f);
    marks.Draw();
    EXPECT_FLOAT_EQ(marks.slots[0].scale, 2.0f);
    EXPECT_FLOAT_EQ(marks.slots[0].position.y, 150.0f);
    // Sampled every second frame after the first draw at 2.0: the scale drops through 1 to 0.5,
    // swings up to 1.25, down to 0.84375 and settles at 1. These are 18 frames, which with the
    // first draw makes 19 drawn ones.
    const float expected[] = {1.5f, 1.0f, 0.5f, 1.0f, 1.25f, 1.0f, 0.84375f, 1.0f, 1.0f};
    for (float scale : expected) {
        Frames(2);
        EXPECT_FLOAT_EQ(marks.slots[0].scale, scale);
    }
    friendPos.x = 77.0f;
    // 18 + 60 frames are 1.3 s, before the last second starts at 2 s; the 60 after that reach 2.3
    // s, inside the fade.
    Frames(60);
    EXPECT_FLOAT_EQ(marks.slots[0].position.x, 77.0f);
    EXPECT_FLOAT_EQ(marks.slots[0].colour.w, 1.0f) << "no fade before the last second";
    Frames(60);
    EXPECT_LT(marks.slots[0].colour.w, 1.0f);
}

TEST_F(ExclamationTest, StopFadesOrEndsAndWaitsForThePopIn) {
    marks.Spawn(1, &friendPos, 150.0f);
    Frames(30); // past the pop-in
    marks.Stop(&friendPos, true);
    // Just under the one-second fade, so the alpha starts to fall at once instead of after a wait.
    EXPECT_NEAR(marks.slots[0].endTime, gb.gameTime + 0.99f, 1e-4f);
    int frames = 0;
    float last = 1.0f;
    while (marks.slots[0].pTracked && frames < 200) {
        // Read before each step, so that last holds the alpha of the final frame in which the slot
        // was still in use.
        last = marks.slots[0].colour.w;
        Frames(1);
        frames++;
    }
    EXPECT_NEAR(last, 0.01f, 0.02f) << "one unit a second: about 0.01 left when freed";

    // Stopped during the pop-in: the fade waits for it.
    marks.Spawn(1, &heroPos, 120.0f);
    marks.Draw();
    marks.Stop(&heroPos, true);
    Frames(18); // 19 of the pop-in's 20 drawn frames
    EXPECT_FLOAT_EQ(marks.slots[0].colour.w, 1.0f);
    Frames(3);
    EXPECT_LT(marks.slots[0].colour.w, 1.0f);

    marks.Stop(&heroPos, false);
    // Stop only sets the time; the slot stays taken until the next Update frees it.
    EXPECT_FLOAT_EQ(marks.slots[0].endTime, 0.0f);
    marks.Update();
    EXPECT_EQ(marks.slots[0].pTracked, nullptr) << "without fade it goes at the next update";
}

TEST_F(ExclamationTest, AStartingCutsceneRemovesBothAtOnce) {
    StubCutscenes cutscenes;
    gb.pCutsceneSystem = &cutscenes;
    marks.Spawn(1, &friendPos, 150.0f);
    Frames(1);
    EXPECT_NE(marks.slots[0].pTracked, nullptr) << "idle cutscenes leave it";
    // The end time is still 103, so only the cutscene's state can have emptied the slots at this
    // update.
    cutscenes.state = 2;
    marks.Update();
    EXPECT_EQ(marks.slots[0].pTracked, nullptr);
    EXPECT_EQ(marks.slots[1].pTracked, nullptr);
}

class ExclamationModelTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        // One model with two boxes, which the test finds by the names box0 and box1.
        AddModel("Exclamation", BoxModel({"excl"}, {{0}, {0}}));
        Begin();
    }
};

TEST_F(ExclamationModelTest, TheKindsBitsShowTheNamedSubObjects) {
    ExclamationDescriptor d;
    d.Init();
    d.pModel = Model::Create("Exclamation");
    ASSERT_NE(d.pModel, nullptr);
    // The names are given in another order than the model's, so an entry's index and its mesh
    // index differ: entry 0 finds mesh 1 and entry 2 finds mesh 0. A name that isn't in the model
    // gives -1, as does the entry left unnamed.
    strcpy(d.subObjectNames[0], "box1");
    strcpy(d.subObjectNames[1], "missing");
    strcpy(d.subObjectNames[2], "box0");
    d.LoadDone();
    EXPECT_EQ(d.subObjects[0], 1);
    EXPECT_EQ(d.subObjects[1], -1);
    EXPECT_EQ(d.subObjects[2], 0);
    EXPECT_EQ(d.subObjects[3], -1);
    EXPECT_NE(d.flags & 0x4000u, 0u);

    Exclamation marks;
    marks.pDescriptor = &d;
    marks.Init();
    marks.CreateGeometry();
    ASSERT_NE(marks.pMarker, nullptr);
    QEVector3 at = QEVector(0.0f, 0.0f, 0.0f);
    // Bit 2 picks entry 2, which resolved to mesh 0. Bit 0 is clear, so entry 0's mesh 1 has to be
    // hidden.
    marks.Spawn(0x4, &at, 120.0f); // bit 2: "box0"
    marks.Draw();
    EXPECT_TRUE(marks.pMarker->IsSubObjectEnabled(SUBOBJECT_MESH, 0));
    EXPECT_FALSE(marks.pMarker->IsSubObjectEnabled(SUBOBJECT_MESH, 1));
    // The marks go first, since their descriptor's model is destroyed right after.
    marks.Deinit();
    d.pModel->Destroy();
}

} // namespace
