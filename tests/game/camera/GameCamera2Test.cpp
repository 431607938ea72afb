// The gameplay camera's object: its descriptor with the seventeen distance
// sets, the game's state table, the game's camera in gb, the inputs it
// takes, its frame in unscaled time and its field of view.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "GameCameraFixture.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/System_GC.h"
#include "framework/input/PXInput.h"
#include "game/camera/GameCamera2.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"

namespace {

// The text mixes the cases the loader must tell apart: a negative capacity, a set name in another
// case ("default"), sets that give only some of their keys, and climbTreeZDelta, which follows a
// block with no line between to close it.
const char* const kType = "[GameCamera2]\n"
                          "collisionRadius = 40\n"
                          "firstPersonSafePointTries = 3\n"
                          "raradarFOV = 1.25\n"
                          "lockOnPropSearchMask = Enemy Controllable\n"
                          "lockOnPropDeadListMax = -4\n"
                          "deltaStageType Boss\n"
                          "closestZDelta = 400\n"
                          "furtherestZDelta = 900\n"
                          "furtherestYDelta = 300\n"
                          "deltaStageType default\n"
                          "closestZDelta = 250\n"
                          "middleZDelta = 333\n"
                          "furtherestZDelta = 500\n"
                          "climbTreeZDelta = 450\n";

TEST(GameCamera2Descriptor, ReadsItsKeysAndTheDistanceSetsByName) {
    LoadedType t(kType);
    GameCamera2Descriptor* d = t.d;
    EXPECT_EQ(d->pColObjDescriptor->radius, 40.0f) << "a base key";
    EXPECT_EQ(d->firstPersonSafePointTries, 3);
    EXPECT_FLOAT_EQ(d->raradarFOV, 1.25f);
    EXPECT_EQ(d->lockOnPropSearchMask, (u32)(PROP_Enemy | PROP_Controllable));
    EXPECT_EQ(d->lockOnPropDeadListMax, 128) << "a negative capacity is refused";
    EXPECT_FLOAT_EQ(d->climbTreeZDelta, 450.0f) << "a camera key ends a block and is read";

    // The data names a set by word while the camera asks for it by message id: 1180 finds the
    // "Boss" block and 1178 the "default" one.
    const PXCameraDeltaStages* boss = d->GetDeltaStages(1180);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->closestZDelta, 400.0f);
    EXPECT_EQ(boss->furthestZDelta, 900.0f);
    EXPECT_EQ(boss->furthestYDelta, 300.0f);
    EXPECT_EQ(boss->middleZDelta, 0.0f) << "keys the block did not give stay 0";
    const PXCameraDeltaStages* def = d->GetDeltaStages(1178);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->closestZDelta, 250.0f) << "the set's name ignoring case";
    EXPECT_EQ(def->middleZDelta, 333.0f);
    EXPECT_EQ(def->furthestZDelta, 500.0f);

    // A lookup by id and one by table index must reach the same set, so the pointers are compared,
    // not the contents.
    for (int i = 0; i < GameCamera2Descriptor::DISTANCE_SET_COUNT; i++) {
        EXPECT_EQ(d->GetDeltaStages(GameCamera2Descriptor::distanceSets[i].selectId), d->GetDeltaStagesAt(i)) << i;
    }
    // The text has no block for 1181, yet its set exists: the distance reads 0 and initialTime
    // reads -1, so a set left out is not null.
    const PXCameraDeltaStages* heli = d->GetDeltaStages(1181);
    ASSERT_NE(heli, nullptr);
    EXPECT_EQ(heli->closestZDelta, 0.0f) << "a set the data never loaded is all 0";
    EXPECT_EQ(heli->initialTime, -1.0f);
    // 1177 is one below the default set's 1178, and 1195 is 1178 plus the seventeen sets. An id
    // that selects no set gives null and does not fall back to the default set.
    EXPECT_EQ(d->GetDeltaStages(1177), nullptr);
    EXPECT_EQ(d->GetDeltaStages(1195), nullptr);

    int rows = 0;
    GameCamera2::GetMainStateTable(&rows);
    EXPECT_EQ(d->maxCameraStates, rows) << "the game's table decides the row count";
    EXPECT_EQ(d->pDefaultDeltaStages, def) << "\"Default\" is the default set";
    EXPECT_EQ(d->videoGroupMasks[0], (u32)PROP_Controllable);
    EXPECT_EQ(d->videoGroupMasks[1], (u32)PROP_Enemy);
    EXPECT_EQ(d->wallSlidePositionFlags, 0x1404u);
}

// LoadLine answers false for a line it does not take. A set name that matches nothing must also
// open no block, or the distance on the next line would land in some set.
TEST(GameCamera2Descriptor, ALineOfAnUnknownSetIsNotConsumed) {
    LoadedType t("[GameCamera2]\n");
    CompiledIni lines("[x]\ndeltaStageType Nowhere\nclosestZDelta = 10\n");
    // The first line is the section's header, so the line after it is the deltaStageType one.
    QEIniLine* unknown = lines.ini.GetNextLine(lines.ini.GetFirstLine());
    ASSERT_NE(unknown, nullptr);
    EXPECT_FALSE(t.d->LoadLine(unknown));
    EXPECT_FALSE(t.d->LoadLine(lines.ini.GetNextLine(unknown))) << "no block is open for its keys";
    for (int i = 0; i < GameCamera2Descriptor::DISTANCE_SET_COUNT; i++) {
        EXPECT_EQ(t.d->GetDeltaStagesAt(i)->closestZDelta, 0.0f) << i;
    }
}

// The tests change globals that other tests share (the frame times, the inputs, gb.pCamera and the
// saved camera settings), so each is put back or cleared after every test.
class GameCamera : public ::testing::Test {
protected:
    void SetUp() override {
        GameCamera2::InitModule();
        savedDt = gUpdateTimeDelta;
        savedInputs = gb.inputs;
        savedFrame = gb.savedFrameTime;
        // Only a camera that finds no other here becomes the game's, so a leftover pointer would
        // change what the first Make does.
        gb.pCamera = nullptr;
        savedSettings = *GameData::GetInstance()->GetCameraData();
        // The camera keeps its spline time in these settings, so a time left by an earlier test
        // would move the distances checked here.
        GameData::GetInstance()->GetCameraData()->ClearData();
        gb.inputs.pHeroInputs[0] = &pad;
        gb.inputs.pHeroInputs[1] = &second;
        pad.Init(INPUT_PAD0);
        second.Init(INPUT_PAD1);
        // Equal scaled and unscaled times mean normal speed; a test of slow motion sets them
        // apart.
        gUpdateTimeDelta = gb.savedFrameTime = 1.0f / 30.0f;
    }
    void TearDown() override {
        // Cameras go before the globals are restored and before the fixture's own members, among
        // them the descriptor they point to. Slots a test has emptied hold null, which Remove
        // skips.
        for (GameCamera2* c : cameras) {
            Remove(c);
        }
        gb.pCamera = nullptr;
        *GameData::GetInstance()->GetCameraData() = savedSettings;
        gb.inputs = savedInputs;
        gb.savedFrameTime = savedFrame;
        gUpdateTimeDelta = savedDt;
        PXCameraDebug::fieldOfViewDegrees = 60.0f;
    }
    // Resolve is left out on purpose of the setup: a test either calls it or sets pAssignedInput
    // itself before it updates the camera.
    GameCamera2* Make() {
        GameCamera2* c = (GameCamera2*)GameCamera2_Create(type.d);
        c->pDescriptor = type.d;
        c->Init();
        c->LoadDone();
        cameras.push_back(c);
        return c;
    }
    // Taking the pointer by reference clears the caller's slot. Passing cameras[i] therefore keeps
    // TearDown from deleting that camera a second time.
    void Remove(GameCamera2*& c) {
        if (c) {
            c->Deinit();
            delete c;
            c = nullptr;
        }
    }
    // The hero at pos facing -Z, sent to the camera.
    static void Hero(PXCamera* c, const QEVector3& pos) {
        Matrix m = Matrix::identity;
        *m.Translation3() = pos;
        HeroDataMessage msg;
        msg.Init(m);
        c->Message(&msg);
    }

    LoadedType type{kGameCameraType};
    std::vector<GameCamera2*> cameras;
    PXInput pad, second;
    PXControlInputs savedInputs = {};
    float savedDt = 0.0f, savedFrame = 0.0f;
    CameraData savedSettings;
};

TEST_F(GameCamera, TheFirstCameraIsTheGamesUntilItGoes) {
    GameCamera2* first = Make();
    EXPECT_EQ(gb.pCamera, first);
    EXPECT_EQ(GameCamera2_FromProp(first), first);
    GameCamera2* second = Make();
    EXPECT_EQ(gb.pCamera, first) << "a second camera does not replace the first";
    // The slot in the list is passed, not the local: the local keeps the old address, which the
    // lookup below must no longer recognise.
    Remove(cameras[1]);
    EXPECT_EQ(gb.pCamera, first);
    EXPECT_EQ(GameCamera2_FromProp(second), nullptr) << "a camera taken down is no longer found";
    Remove(cameras[0]);
    EXPECT_EQ(gb.pCamera, nullptr) << "the game's camera leaves gb as it goes";
    QEProp other;
    EXPECT_EQ(GameCamera2_FromProp(&other), nullptr);
    EXPECT_EQ(GameCamera2_FromProp(nullptr), nullptr);
}

TEST_F(GameCamera, ResolveTakesTheHerosControllerUnlessOneIsSet) {
    GameCamera2* c = Make();
    c->Resolve();
    EXPECT_EQ(c->pAssignedInput, &pad);
    EXPECT_EQ(c->pAlternateInput, &second);
    PXInput own;
    GameCamera2* d = Make();
    // Set before Resolve, which fills in the hero's controller only where none has been chosen.
    d->pAssignedInput = &own;
    d->Resolve();
    EXPECT_EQ(d->pAssignedInput, &own) << "the hero's own choice stands";
}

TEST_F(GameCamera, TheChaseStateAfterResetAndTheCutsceneMatrix) {
    GameCamera2* c = Make();
    c->pAssignedInput = &pad;
    Hero(c, QEVector(100.0f, 0.0f, 0.0f));
    c->ResetCamera();
    EXPECT_STREQ(c->GetStateStack()->GetStateName(), "State_Chase");
    EXPECT_EQ(c->activeUserFlags, 0x7eefu);
    EXPECT_EQ(c->lastTeleportPos.x, 100.0f) << "the hero's place at the reset";
    // Behind the hero (which faces -Z) at the default time's distance.
    const QEVector3 at = c->GetPosition();
    EXPECT_NEAR(at.x, 100.0f, 1e-3f);
    EXPECT_GT(at.z, 240.0f);
    EXPECT_LT(at.z, 340.0f);

    // The state is checked only after a hero message and an update have followed the request, both
    // on the way in and on the way out.
    c->SimpleMessage(MSG_CAMERA_CUTSCENE_ENTER);
    Hero(c, QEVector(100.0f, 0.0f, 0.0f));
    c->UpdateCamera();
    EXPECT_STREQ(c->GetStateStack()->GetStateName(), "State_CutScene");
    Matrix shot = Matrix::identity;
    *shot.Translation3() = QEVector(7.0f, 8.0f, 9.0f);
    PXT_Message_SetCamera set;
    set.Init(&shot, 1.0471976f, 30.0f, 200000.0f);
    c->Message(&set);
    EXPECT_TRUE(c->ProcessCameraStateRequest(PXT_MSG_SET_CAMERA)) << "2048 counts as handled";
    c->UpdateCamera();
    EXPECT_EQ(c->GetPosition().x, 7.0f);
    EXPECT_EQ(c->GetPosition().z, 9.0f);
    c->UpdateCamera();
    EXPECT_EQ(c->GetPosition().z, 9.0f) << "without a message the last matrix stays";
    c->SimpleMessage(MSG_CAMERA_CUTSCENE_EXIT);
    Hero(c, QEVector(100.0f, 0.0f, 0.0f));
    c->UpdateCamera();
    EXPECT_STREQ(c->GetStateStack()->GetStateName(), "State_Chase");
}

TEST_F(GameCamera, ItRunsInTheUnscaledFrameTime) {
    GameCamera2* c = Make();
    c->pAssignedInput = &pad;
    Hero(c, QEVector(0.0f, 0.0f, 0.0f));
    c->ResetCamera();
    const float before = c->GetDelta()->GetTime();
    // Half speed: the level sees half the frame, the camera the whole.
    gb.savedFrameTime = 0.1f;
    // If the camera used this scaled time, both parts of the expected step below would come out at
    // half their size.
    gUpdateTimeDelta = 0.05f;
    c->SimpleMessage(MSG_GC2_DELTA_TIME_ADJUST_ALL); // the camera stick sets the distance
    pad.rightStickY = -1.0f; // away: the time grows
    Hero(c, QEVector(0.0f, 0.0f, 0.0f));
    c->UpdateCamera();
    // The stick moves the camera 1600 units a second (at the saved rotate
    // speed) along its distance spline, and the framework's step the time
    // by the stick: a whole frame's worth of both.
    const float length = c->GetDelta()->GetCurrentSpline().GetLength(50);
    // With the stick fully over, the first part is 0.333 x 1600 x 0.1 = 53.28 units times the
    // rotate speed, divided by the spline's length to turn it into spline time. The second is the
    // stick's 1 times the 0.1 second frame.
    const float step =
        0.333f * 1600.0f * GameData::GetInstance()->GetCameraData()->GetRotateSpeed() * 0.1f / length + 0.1f;
    EXPECT_NEAR(c->GetDelta()->GetTime() - before, step, 1e-4f);
    EXPECT_EQ(gUpdateTimeDelta, 0.05f) << "the scaled frame time is put back";
    EXPECT_NEAR(GameData::GetInstance()->GetCameraData()->GetCameraSplineTime(), c->GetDelta()->GetTime(), 1e-6f)
        << "the time is kept in the saved camera settings";
}

TEST_F(GameCamera, FieldOfViewAndStateFlagNames) {
    GameCamera2* c = Make();
    EXPECT_FLOAT_EQ(c->GetFieldOfView(), 0.9f) << "the descriptor's";
    PXCameraDebug::fieldOfViewDegrees = 45.0f;
    EXPECT_NEAR(c->GetFieldOfView(), 45.0f * 3.14159265f / 180.0f, 1e-5f) << "a debug setting other than 60 wins";
    PXCameraDebug::fieldOfViewDegrees = 60.0f;
    // With false the new default does not touch the view in use, which stays 0.9; with true it
    // takes effect at once.
    c->SetDefaultFieldOfView(1.1f, false);
    EXPECT_FLOAT_EQ(c->GetFieldOfView(), 0.9f);
    c->SetDefaultFieldOfView(1.1f, true);
    EXPECT_FLOAT_EQ(c->GetFieldOfView(), 1.1f);

    char names[256];
    EXPECT_STREQ(c->GetUserStateFlagsName(0, names, sizeof names), "none");
    EXPECT_STREQ(c->GetUserStateFlagsName(0x200, names, sizeof names), " AdjustPitchWithFloor");
    const std::string chase = c->GetUserStateFlagsName(0x7eef, names, sizeof names);
    // Each name brings its own leading space, while "none" has none. The mask 0x7eef has thirteen
    // bits set but the text twelve names, so the number of names is not the number of flags.
    EXPECT_EQ(chase, " UpdateMoveYaw UpdateCollision UpdateStoredCollisionData AllowJumpOffset VisibleTarget "
                     "FadeOutProps AdjustPitchWithFloor WallSlide AllowStateEmu AlphaHero LockOnPropUpdate "
                     "LockOnPropSetYawOffset");
}

} // namespace
