// The running level's switching (at once from the front end, stored during
// play and made by the level's update), its entry counter, and a start-up
// and shutdown that leave nothing behind.
#include "game/flow/level/Level.h"

#include <gtest/gtest.h>

#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/System_GC.h"
#include "framework/physics/PXShatter.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/states/GameStateMachine.h"
#include "game/flow/level/LevelData.h"
#include "support/TestPlatform.h"

#include "game/flow/ProgressFixture.h"

namespace {

// The lambdas put into gMenuServices in SetUp capture nothing, so they count in globals. SetUp
// sets both back to 0 for each test.
int gMainMenuCalls = 0;
int gRaceResultsCalls = 0;

// Six states that do nothing: the switch is watched, not run.
GameStateMachineState gQuietStates[] = {
    {0, "LoadGlobalResources", 0, -1, nullptr, nullptr, nullptr, nullptr},
    {1, "Language", 0, -1, nullptr, nullptr, nullptr, nullptr},
    {2, "LoadFrontEnd", 0, -1, nullptr, nullptr, nullptr, nullptr},
    {3, "FrontEnd", 0, -1, nullptr, nullptr, nullptr, nullptr},
    {4, "LoadLevel", 0, -1, nullptr, nullptr, nullptr, nullptr},
    {5, "InGame", 0, -1, nullptr, nullptr, nullptr, nullptr},
    {-1, nullptr, 0, -1, nullptr, nullptr, nullptr, nullptr},
};

// Drives Level's static functions with a state machine whose states have no callbacks, so that a
// requested state stays readable in gGMState.nextState. The fixture starts as in the front end; a
// test calls Play() to be in a running level.
class LevelObjectTest : public ProgressFixture {
protected:
    void SetUp() override {
        ProgressFixture::SetUp();
        TestPlatform_Start();
        Load();
        // The whole machine is copied before Init replaces its state table, and TearDown copies it
        // back.
        savedMachine = gGMState;
        gGMState.Init(gQuietStates, nullptr);
        // With -1 the tests mean that no state was asked for, so it has to be set before the first
        // SwitchTo.
        gGMState.nextState = -1;
        gMainMenuCalls = gRaceResultsCalls = 0;
        gMenuServices.FrontEndGotoMainMenu = [] { gMainMenuCalls++; };
        gMenuServices.FrontEndGotoRaceResults = [] { gRaceResultsCalls++; };
        savedDelta = gUpdateTimeDelta;
    }
    void TearDown() override {
        // A switch left pending would hold Level::Update in the next test, since these are static
        // members.
        Level::bSwitchPending = false;
        Level::pSwitchChunk = nullptr;
        Level::switchCountdown = Level::SWITCH_COUNTDOWN;
        // A blend time of 0 applies the fog at once, which also ends a blend that a test left
        // running.
        Level::SetTargetFog(0.0f, 0.0f, QEVector4{}, 0.0f);
        gGMState = savedMachine;
        gUpdateTimeDelta = savedDelta;
        ProgressFixture::TearDown();
    }
    // A level runs: the chunk manager's current chunk is a.
    void Play() {
        // This decides how SwitchTo behaves: with a current chunk in the manager the request is
        // stored, without one the load starts at once.
        manager.pCurrentChunk = Level::GetChunkByName("a");
        gb.pChunkManager = &manager;
    }
    GameStateMachine savedMachine{};
    ChunkManager manager;
    float savedDelta = 0.0f;
};

TEST_F(LevelObjectTest, FromTheFrontEndTheLoadStartsAtOnce) {
    ChunkInfo* d = Level::GetChunkByName("d");
    // The overload for a level picks the chunk itself. The chosen chunk goes into the game data,
    // and the state machine is asked for the load state.
    Level::SwitchTo(Level::GetLevelByName("L2"), 0);
    EXPECT_EQ(GetGameData()->GetCurrentChunk(), d) << "the level's start chunk";
    EXPECT_EQ(gGMState.nextState, GAMESTATE_LOAD_LEVEL);
    EXPECT_TRUE(gGMState.transitionFlags & GAMESTATE_LEAVE_FIRST);
    EXPECT_EQ(gMainMenuCalls, 0);

    // Without a chunk: the race results for option 1, else the main menu.
    gGMState.nextState = -1;
    const struct {
        int option;
        int mainMenu, raceResults;
    } cases[] = {{0, 1, 0}, {1, 0, 1}, {2, 1, 0}};
    for (const auto& c : cases) {
        // Cleared for each row, because the expected numbers are for one call and not running
        // totals.
        gMainMenuCalls = gRaceResultsCalls = 0;
        // The cast picks the overload: a bare nullptr would fit both the level and the chunk
        // version and would not compile.
        Level::SwitchTo((ChunkInfo*)nullptr, c.option);
        EXPECT_EQ(gMainMenuCalls, c.mainMenu) << c.option;
        EXPECT_EQ(gRaceResultsCalls, c.raceResults) << c.option;
        EXPECT_EQ(gGMState.nextState, -1) << c.option;
    }
}

TEST_F(LevelObjectTest, DuringPlayTheLaterRequestWinsAndTheLevelHoldsUntilItIsMade) {
    Play();
    ChunkInfo* b = Level::GetChunkByName("b");
    ChunkInfo* c = Level::GetChunkByName("c");
    Level::SwitchTo(b, 0);
    // The second request replaces b by c. Its option 1 acts separately: the race results are
    // called now, while the load of c still waits for the update.
    Level::SwitchTo(c, 1);
    EXPECT_EQ(gRaceResultsCalls, 1) << "option 1 during play goes to the race results at once";
    EXPECT_TRUE(Level::IsSwitchPending());
    EXPECT_EQ(gGMState.nextState, -1) << "stored, not made";
    EXPECT_EQ(GetGameData()->GetCurrentChunk(), nullptr);

    // A fog blend shows whether the rest of the level runs.
    Level::SetTargetFog(10.0f, 20.0f, QEVector4{1, 1, 1, 1}, 1.0f);
    // A quarter of a second on a one-second blend would move fogBlend off 0 in a single update, so
    // a value still at 0 proves that the fog code was not reached.
    gUpdateTimeDelta = 0.25f;
    Level::Update();
    EXPECT_EQ(GetGameData()->GetCurrentChunk(), c);
    EXPECT_EQ(gGMState.nextState, GAMESTATE_LOAD_LEVEL);
    // Cleared so that a second request from the updates below would show.
    gGMState.nextState = -1;
    // Six more updates cover 1.5 seconds, longer than the whole blend, so the level must stay held
    // after the switch was made and not just until then.
    for (int i = 0; i < 6; i++) {
        Level::Update();
    }
    EXPECT_EQ(gGMState.nextState, -1) << "made once";
    EXPECT_EQ(Level::fogBlend, 0.0f) << "nothing else of the level ran";
    EXPECT_EQ(gMainMenuCalls, 0);
}

TEST_F(LevelObjectTest, ASwitchToNoChunkDuringPlayGoesToTheMainMenuWhenMade) {
    Play();
    // No chunk is a real request during play and is stored like the others. A null chunk therefore
    // cannot be read as "nothing pending".
    Level::SwitchTo((ChunkInfo*)nullptr, 0);
    EXPECT_EQ(gMainMenuCalls, 0);
    Level::Update();
    EXPECT_EQ(gMainMenuCalls, 1);
    EXPECT_EQ(gGMState.nextState, -1);
}

TEST_F(LevelObjectTest, StartAndShutdownCountTheEntryAndLeaveNothingBehind) {
    GetGameData()->SetCurrentChunk(Level::GetChunkByName("a"));
    // With a as the current chunk, -1 gives the record whose counter Level::Init raises below.
    LevelData* data = GetGameData()->GetLevelData(-1);
    ASSERT_NE(data, nullptr);
    // The counter is one byte. It goes from 255 to 1 and not to 0, so a level that was entered
    // never reads as one that was not.
    const struct {
        u8 before, after;
    } entries[] = {{0, 1}, {254, 255}, {255, 1}};
    // Each pass is a full start and shutdown, so the later ones also show that Init works again
    // after Deinit.
    for (const auto& e : entries) {
        data->visitCount = e.before;
        Level::bSwitchPending = true; // a stale request Init clears
        Level::Init();
        // The cast makes the message show a number; a u8 would be printed as a character.
        EXPECT_EQ(data->visitCount, e.after) << (int)e.before;
        EXPECT_FALSE(Level::IsSwitchPending());
        EXPECT_NE(Level::pCaptureMaterial, nullptr);
        // Init makes the whole pool available. After Deinit the free count is 0, because the pool
        // is gone and not because its records are in use.
        EXPECT_EQ(PXShatter_GetFreeCount(), PXSHATTER_MAX_RECORDS);
        // Called after Init; the single Deinit below has to undo the work of both.
        Level::LoadGlobalResources();
        EXPECT_NE(Level::pHackMaterial1, nullptr);
        Level::Deinit();
        EXPECT_EQ(Level::pCaptureMaterial, nullptr);
        EXPECT_EQ(Level::pHackMaterial1, nullptr);
        EXPECT_EQ(Level::pHackMaterial2, nullptr);
        EXPECT_EQ(PXShatter_GetFreeCount(), 0) << "the shatter pool went with the level";
        EXPECT_EQ(gb.pCamera, nullptr);
        EXPECT_EQ(gb.pCutsceneSystem, nullptr);
    }
}

// The global chunk's resolve points gb at props and descriptors of the
// level's chunks; they are unloaded as the level ends, and gb must not
// keep them for whatever runs next (a projectile's drop shadow, the next
// level's characters).
TEST_F(LevelObjectTest, TheLevelWidePropsItResolvedGoWithTheLevel) {
    QEProp prop;
    QEPropDescriptor descriptor;
    // Pointers to members let one list serve both the filling and the check. A prop pointer added
    // to GameGlobals is covered only when it is added here as well.
    QEProp* GameGlobals::*const props[] = {
        &GameGlobals::pFootParticles, &GameGlobals::pRadizuFootParticles, &GameGlobals::pTimeDistortionPS,
        &GameGlobals::pExclamation,   &GameGlobals::pDropShadow,          &GameGlobals::pDeathGhost,
        &GameGlobals::pSootSpawner,   &GameGlobals::pObjectivePointer,    &GameGlobals::pRadizuForceField,
        &GameGlobals::pHitFX,         &GameGlobals::pTimeDistortFX,
    };
    QEPropDescriptor* GameGlobals::*const descriptors[] = {
        &GameGlobals::pWaterSplashDesc, &GameGlobals::pWoodChunksDesc,  &GameGlobals::pIceCrystalDesc,
        &GameGlobals::pIcebergDesc,     &GameGlobals::pExplosionDesc,   &GameGlobals::pLavaRingDesc,
        &GameGlobals::pThunderRingDesc, &GameGlobals::pIceRingDesc,     &GameGlobals::pThunderRing2Desc,
    };
    // Init comes before the filling, so it is Deinit that has to clear the pointers.
    Level::Init();
    for (QEProp* GameGlobals::*p : props) {
        gb.*p = &prop;
    }
    // Taken by reference, so that the array in gb is written and not a copy of its element.
    for (QEProp*& spawner : gb.pSpawners) {
        spawner = &prop;
    }
    gb.pMusicBox = (MasterMusicBox*)&prop;
    for (QEPropDescriptor* GameGlobals::*d : descriptors) {
        gb.*d = &descriptor;
    }
    Level::Deinit();
    // The index goes into the message because a member pointer has no readable name; it counts
    // from 0 through the list above.
    for (size_t i = 0; i < sizeof(props) / sizeof(props[0]); i++) {
        EXPECT_EQ(gb.*props[i], nullptr) << "prop " << i;
    }
    for (int i = 0; i < GameGlobals::SPAWNER_COUNT; i++) {
        EXPECT_EQ(gb.pSpawners[i], nullptr) << "spawner " << i;
    }
    EXPECT_EQ(gb.pMusicBox, nullptr);
    for (size_t i = 0; i < sizeof(descriptors) / sizeof(descriptors[0]); i++) {
        EXPECT_EQ(gb.*descriptors[i], nullptr) << "descriptor " << i;
    }
}

} // namespace
