// The Death state's spawn on the body rig: with a checkpoint the first
// frame brings the hero to it and hands it to Idle, the screen let open and
// the camera behind; without one the screen stays held closed (a warning
// once after 5 s). The first spawn tells group 64 (121) once; a death
// later comes back through the same path without telling it again, or,
// with no checkpoint at all, ends at the start position.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/scene/SceneFixture.h"
#include "engine/core/System_GC.h"
#include "framework/PXProp.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/flow/ScreenMask.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/ZuPlayRig.h"
#include "game/hero/states/ZuDeathState.h"
#include "framework/PropFlags.h"
#include "game/props/mission/CheckPoint.h"

namespace {

// These tests drive the hero's Death state frame by frame on a test rig and check where he comes
// back, what the screen mask does and which messages go out. Place builds a checkpoint and makes
// it current, Frame advances the clock and the hero, and the tests read the results from the mask,
// scene and camera recorders. The rig does not finish closing the screen by itself, so a test sets
// mask.state to HELD by hand when a death may go on. The first tests run Death inside the hero's
// state machine; most of those on ZuDeathPlayWorld drive a local ZuDeathState, which needs Init,
// Enter, frames and then Exit in that order.
class ZuDeathWorld : public ZuPlayWorld {
protected:
    void TearDown() override {
        if (checkPoint) {
            checkPoint->Deinit();
            delete checkPoint;
            checkPoint = nullptr;
        }
        // The checkpoint points at this descriptor through pDescriptor, so the checkpoint has to
        // go first and the world under both of them last.
        if (checkPointType) {
            checkPointType->Deinit();
            delete checkPointType;
        }
        ZuPlayWorld::TearDown();
    }
    // A checkpoint placed by the lines, as the level places one, and made
    // current by "FunctionOn" as a level's event would.
    CheckPoint* Place(const std::string& lines) {
        typedef PXPropExCreationRow<CheckPointDescriptor, CheckPoint> Row;
        // Both pointers belong to the fixture and are released in TearDown. Place is meant to be
        // called once in a test, as a second call would overwrite them.
        checkPointType = (CheckPointDescriptor*)Row::CreateDescriptor();
        checkPointType->Init();
        checkPointType->LoadDone();
        checkPoint = (CheckPoint*)Row::CreateProp(checkPointType);
        checkPoint->pDescriptor = checkPointType;
        checkPoint->Init();
        CompiledIni placement(lines);
        for (QEIniLine* l = placement->GetFirstLine(); l; l = placement->GetNextLine(l)) {
            checkPoint->LoadLine(l);
        }
        checkPoint->LoadDone();
        // Sent after LoadDone, so the checkpoint becomes current with its placement already read;
        // a spawning hero may use it in the very next frame.
        checkPoint->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
        return checkPoint;
    }
    // A hero on the plain floor, just placed: spawning, in no state yet.
    Zu* Hero() {
        Zu* z = Stand(V(3000, 0, 0));
        // The camera messages are checked through this recorder, so the hero must hold it before
        // Death is entered.
        z->pCamera = &camera;
        return z;
    }
    // Message and group must both match, so the same message sent to another group is not counted.
    int Sent121() const {
        return (int)std::count(scene.sent.begin(), scene.sent.end(),
                               std::make_pair((int)ZuDeathState::MSG_FIRST_SPAWN_DONE,
                                              (u32)ZuDeathState::FIRST_SPAWN_GROUP));
    }
    using ZuAirWorld::Frame;
    // The clock, the clips, the state machine and the movement.
    void Frame(Zu* z) {
        gb.gameTime += gUpdateTimeDelta;
        // Taken before the state or the movement can shift the hero, so it holds where this frame
        // began.
        z->frameStartPos = QEVector(z->GetPos(), 1.0f);
        z->UpdateAnimation();
        z->stateMachine.Update();
        z->UpdateMovement();
    }

    CheckPointDescriptor* checkPointType = nullptr;
    CheckPoint* checkPoint = nullptr;
};

TEST_F(ZuDeathWorld, WithACheckPointTheSpawnEndsInItsFirstFrameAtIt) {
    // The second rotation value is a quarter turn in radians, which turns the facing to +x; the
    // direction check below expects x = 1 for it.
    CheckPoint* c = Place("pos = 3050 0 20\nrot = 0 1.5707964 0\n");
    ASSERT_EQ(CheckPoint::pCurrentCheckPoint, c) << "made current by FunctionOn";
    Zu* z = Hero();
    // Reset enters Death without running a frame, so the three checks before Frame see what
    // entering alone has set.
    z->stateMachine.Reset(Zu::STATE_DEATH, nullptr);
    auto* death = static_cast<ZuDeathState*>(z->stateMachine.GetStateObject(Zu::STATE_DEATH));
    EXPECT_EQ(death->GetSub(), ZuDeathState::SUB_SPAWN);
    EXPECT_EQ(mask.state, ScreenMask::HELD) << "the screen held closed while spawning";
    EXPECT_TRUE(z->IsRespawning());
    Frame(z);
    EXPECT_EQ(z->GetState(), Zu::STATE_IDLE);
    EXPECT_NEAR(z->GetPos().x, 3050.0f, 1.0f);
    EXPECT_NEAR(z->GetPos().z, 20.0f, 1.0f);
    EXPECT_NEAR(z->GetDir().x, 1.0f, 1e-3f) << "facing as the checkpoint does (east)";
    EXPECT_EQ(mask.state, ScreenMask::NONE) << "the first spawn lets the screen open at once";
    EXPECT_FALSE(z->IsSpawning());
    EXPECT_FALSE(z->IsRespawning());
    EXPECT_EQ(Sent121(), 1);
    EXPECT_NE(std::find(camera.ids.begin(), camera.ids.end(), (int)MSG_GC2_FORCE_BEHIND), camera.ids.end())
        << "the camera snapped behind";

    // A death later comes back at the checkpoint, through the closed
    // screen, without telling group 64 again.
    z->TryChangeState(true, Zu::STATE_DEATH, nullptr, false);
    EXPECT_EQ(mask.state, ScreenMask::CLOSING);
    z->SetPos(V(3100, 0, 0));
    // With the mask left at CLOSING, twenty frames must not move the death on, however far its
    // clip has run.
    for (int i = 0; i < 20; i++) {
        Frame(z);
    }
    EXPECT_EQ(death->GetSub(), ZuDeathState::SUB_LAND_DEATH) << "the death waits for the screen to close";
    mask.state = ScreenMask::HELD;
    // The bound of 120 frames, two seconds, keeps a death that never ends from hanging the test;
    // the state check after the loop then fails instead.
    for (int i = 0; i < 120 && z->GetState() == Zu::STATE_DEATH; i++) {
        Frame(z);
    }
    EXPECT_EQ(z->GetState(), Zu::STATE_IDLE);
    EXPECT_GT(z->GetPos().x, 3050.0f) << "jumped out of the checkpoint, hopping east";
    // The hop lasts roughly 0.37 s up and 0.46 s down from 280 to the floor. At 275 a second that
    // is about 225 units, well inside 350.
    EXPECT_LT(z->GetPos().x, 3050.0f + 350.0f);
    EXPECT_EQ(mask.state, ScreenMask::NONE) << "the jump-out lets the screen open";
    EXPECT_EQ(Sent121(), 1) << "only the first spawn tells group 64";
}

TEST_F(ZuDeathWorld, WithoutACheckPointTheSpawnWaitsHeldClosedAndADeathEndsAtTheStart) {
    ASSERT_EQ(CheckPoint::pCurrentCheckPoint, nullptr);
    Zu* z = Hero();
    z->stateMachine.Reset(Zu::STATE_DEATH, nullptr);
    auto* death = static_cast<ZuDeathState*>(z->stateMachine.GetStateObject(Zu::STATE_DEATH));
    // 360 frames at 60 a second are six seconds, one past the warning's five.
    for (int i = 0; i < 6 * 60; i++) {
        Frame(z);
    }
    EXPECT_EQ(z->GetState(), Zu::STATE_DEATH);
    EXPECT_EQ(death->GetSub(), ZuDeathState::SUB_SPAWN);
    EXPECT_EQ(mask.state, ScreenMask::HELD);
    EXPECT_TRUE(z->IsSpawning());
    EXPECT_TRUE(death->bSpawnWarned) << "it said so after 5 s";
    EXPECT_EQ(Sent121(), 0);

    // The checkpoint comes with a later chunk: the spawn ends there.
    Place("pos = 2950 0 -20\n");
    // One frame is enough because the waiting spawn looks for a current checkpoint as it updates,
    // not just when it is entered.
    Frame(z);
    EXPECT_EQ(z->GetState(), Zu::STATE_IDLE);
    EXPECT_NEAR(z->GetPos().x, 2950.0f, 1.0f);
    EXPECT_EQ(Sent121(), 1);

    // Without it again, a death ends at once at the start position.
    checkPoint->Deinit();
    delete checkPoint;
    // Cleared so that TearDown does not release the checkpoint a second time; its descriptor is
    // still left for TearDown.
    checkPoint = nullptr;
    ASSERT_EQ(CheckPoint::pCurrentCheckPoint, nullptr) << "a checkpoint taken down is current no more";
    z->TryChangeState(true, Zu::STATE_DEATH, nullptr, false);
    mask.state = ScreenMask::HELD;
    for (int i = 0; i < 40 && z->GetState() == Zu::STATE_DEATH; i++) {
        Frame(z);
    }
    EXPECT_EQ(z->GetState(), Zu::STATE_IDLE);
    EXPECT_NEAR(z->GetPos().x, z->startPos.x, 1.0f);
    EXPECT_EQ(Sent121(), 1);
}

TEST_F(ZuDeathWorld, TheCheckPointsCameraDirectionRunsFromItsCameraPoint) {
    CheckPoint* c = Place("pos = 100 0 0\nrot = 0 1.5707964 0\ncamera {\n  cameraSource = 100 0 300\n}\nbInvisible = true\n");
    EXPECT_TRUE(c->bInvisible);
    EXPECT_FALSE(c->bLevelSpawn);
    // From the camera point (100, 0, 300) to the checkpoint (100, 0, 0) is (0, 0, -300), so the
    // unit direction has z = -1. The rotation faces the checkpoint along +x, so a result taken
    // from the facing would fail here.
    const QEVector3 d = c->GetCameraDir();
    EXPECT_NEAR(d.z, -1.0f, 1e-5f);
    // A camera point on it gives its facing.
    c->cameraSource = c->GetPos();
    // The two points now coincide and leave no direction to normalise, which is why the facing has
    // to stand in.
    EXPECT_NEAR(c->GetCameraDir().x, c->GetDir().x, 1e-6f);
}

// The effects the deaths start, counted.
struct DeathEffects {
    int rainbows = 0;
    float rainbowTime = 0.0f;
    int bubbles = 0;
};
// Global because the replacement effect functions capture nothing and need somewhere to count;
// SetUp zeroes it for each test.
DeathEffects gDeathEffects;

// Adds counted effects and a hero who is past his first spawn. It swaps entries of the global
// gHeroBody table, so the saved copy must be put back or later tests would run with the counting
// functions.
class ZuDeathPlayWorld : public ZuDeathWorld {
protected:
    void SetUp() override {
        ZuDeathWorld::SetUp();
        savedBody = gHeroBody;
        gDeathEffects = DeathEffects();
        gHeroBody.RainbowStartEffect = [](QEProp*, Zu*, float t, QEVector3*, float, const QEVector3&) {
            gDeathEffects.rainbows++;
            gDeathEffects.rainbowTime = t;
        };
        gHeroBody.BubbleSpawn = [](QEProp*, const QEVector3&, float, float, float, float) { gDeathEffects.bubbles++; };
    }
    void TearDown() override {
        gHeroBody = savedBody;
        ZuDeathWorld::TearDown();
    }
    // A hero past its first spawn, its states telling, on the floor.
    Zu* Living(const QEVector3& at = V(3000, 0, 0)) {
        Zu* z = ZuAirWorld::Hero(at);
        // A hero still spawning enters Death in SUB_SPAWN, as the tests above show. Clearing the
        // flag makes Enter start a death instead.
        z->bSpawning = 0;
        Medium(z, Zu::MEDIUM_LAND);
        // One recorder serves as both effects.
        z->pBubblePS = z->pRainbowEffect = &effect;
        return z;
    }
    HeroBodyNeighbour savedBody = {};
    BodyRecorder effect;
};

TEST_F(ZuDeathPlayWorld, ADeathWhileGlidingIsALandDeathAnd84ComesWithFourSecondsOfRainbow) {
    Zu* z = Living();
    // Set before Enter, which picks the land or the water death from the medium; air must count as
    // land.
    Medium(z, Zu::MEDIUM_AIR);
    ZuDeathState death;
    death.Init(z);
    death.Enter(nullptr);
    ASSERT_EQ(death.GetSub(), ZuDeathState::SUB_LAND_DEATH);
    EXPECT_EQ(Clip(z), "Death");
    EXPECT_TRUE(z->IsDieing());
    EXPECT_EQ(scene.Count(ZuDeathState::MSG_DEATH_STARTS), 1);
    EXPECT_EQ(mask.state, ScreenMask::CLOSING);
    mask.state = ScreenMask::HELD;
    float clipEnd = 0.0f;
    for (int i = 0; i < 60 && death.GetSub() == ZuDeathState::SUB_LAND_DEATH; i++) {
        Frame(z, &death);
        // Overwritten each frame, so after the loop it holds the clock of the frame that left
        // SUB_LAND_DEATH. If that was 0.5, the invincibility must end at 4.5.
        clipEnd = gb.gameTime;
    }
    EXPECT_EQ(death.GetSub(), ZuDeathState::SUB_FINISHED) << "no checkpoint: the start position";
    EXPECT_EQ(scene.Count(ZuDeathState::MSG_DEATH_ENDS), 1);
    EXPECT_FLOAT_EQ(z->invincibleUntil.endTime, clipEnd + 4.0f);
    EXPECT_EQ(gDeathEffects.rainbows, 1);
    EXPECT_FLOAT_EQ(gDeathEffects.rainbowTime, 4.0f);
    death.Exit();
}

TEST_F(ZuDeathPlayWorld, AWaterDeathSinksSlowlyWithBubblesAndTheTerminalVelocityComesBack) {
    // Sinking from above the floor: no floor under it while it gasps.
    Zu* z = Living();
    z->pCollisionObject->floor.count = 0;
    // The collision object and the hero keep separate positions, so both are moved to the same
    // point.
    z->pCollisionObject->UncheckedTeleport(V(3000, 150, 0));
    z->SetPos(V(3000, 150, 0));
    Medium(z, Zu::MEDIUM_UNDER_WATER);
    // Far faster than the water death allows, so that the check after Enter shows the fall being
    // cut to the new limit at once.
    z->velocity = V(0, -900, 0);
    ZuDeathState death;
    death.Init(z);
    death.Enter(nullptr);
    ASSERT_EQ(death.GetSub(), ZuDeathState::SUB_WATER_DEATH);
    // Compared exactly on purpose. Floats between 64 and 128 lie about 0.0000076 apart, so this is
    // the next value after 120, and a plain 120 would fail.
    EXPECT_EQ(z->terminalVelocity, 120.0000076f) << "one step above 120, not 120";
    EXPECT_GE(z->velocity.y, -120.0000076f);
    EXPECT_EQ(Clip(z), "DrownGasp");
    Frame(z, &death);
    EXPECT_GT(gDeathEffects.bubbles, 0) << "bubbles rise while gasping";
    for (int i = 0; i < 30 && Clip(z) == "DrownGasp"; i++) {
        Frame(z, &death);
    }
    EXPECT_EQ(Clip(z), "DrownDead");
    // Kept from the end of the gasp, to show that the settling frame adds none.
    const int bubbles = gDeathEffects.bubbles;
    mask.state = ScreenMask::HELD;
    Frame(z, &death);
    EXPECT_EQ(Clip(z), "DrownSettle") << "the closed screen settles it";
    EXPECT_EQ(gDeathEffects.bubbles, bubbles) << "no bubbles after the gasp";
    for (int i = 0; i < 30 && death.GetSub() == ZuDeathState::SUB_WATER_DEATH; i++) {
        Frame(z, &death);
    }
    EXPECT_EQ(death.GetSub(), ZuDeathState::SUB_FINISHED);
    // The slow sinking limit must not outlast the death, or the hero would go on falling at 120
    // after he is back.
    EXPECT_EQ(z->terminalVelocity, 3800.0f);
    EXPECT_EQ(scene.Count(ZuDeathState::MSG_DEATH_ENDS), 1);
    death.Exit();
}

TEST_F(ZuDeathPlayWorld, TheJumpOutRisesHopsAndEndsOnlyOnTheWayDown) {
    Place("pos = 3000 0 0\n");
    Zu* z = Living(V(2900, 0, 0));
    ZuDeathState death;
    death.Init(z);
    death.Enter(nullptr);
    mask.state = ScreenMask::HELD;
    // The loop stops in the same frame that starts the jump-out, which is why the checks below
    // allow for exactly one frame of movement.
    for (int i = 0; i < 60 && death.GetSub() != ZuDeathState::SUB_JUMP_OUT_OF_DUNNY; i++) {
        Frame(z, &death);
    }
    ASSERT_EQ(death.GetSub(), ZuDeathState::SUB_JUMP_OUT_OF_DUNNY);
    // One frame of gravity after the jump-out started 50 above it.
    EXPECT_NEAR(ZU_DUNNY_JUMP_Y_VELOCITY, 985.9f, 0.05f);
    // One frame takes off 2700 / 60 = 45, leaving about 940.9. That speed lifts him 940.9 / 60,
    // about 15.7, so the height checked next is near 115.7.
    EXPECT_NEAR(z->velocity.y, ZU_DUNNY_JUMP_Y_VELOCITY - 2700.0f / 60.0f, 0.01f);
    EXPECT_NEAR(z->GetPos().y, 100.0f + z->velocity.y / 60.0f, 2.0f)
        << "placed 50 above the checkpoint, which stands 50 above its placement";
    EXPECT_EQ(mask.state, ScreenMask::OPENING);
    EXPECT_EQ(CameraSaw(MSG_GC2_HOLD_GIVEN_DIRECTION_ON), 1);
    // A floor met while still rising fast does not end it.
    OnContact(z, V(0, 1, 0), 0x8);
    z->velocity.y = 800.0f;
    // Update is called alone, without the movement, so the contact and the speed just set reach
    // the state unchanged.
    death.Update();
    EXPECT_EQ(death.GetSub(), ZuDeathState::SUB_JUMP_OUT_OF_DUNNY);
    // The full jump speed is given back and the floor taken away, so the rise can be measured
    // without the contact staged above.
    z->velocity.y = ZU_DUNNY_JUMP_Y_VELOCITY;
    z->pCollisionObject->floor.count = 0;
    float peak = 0.0f;
    for (int i = 0; i < 120 && death.GetSub() == ZuDeathState::SUB_JUMP_OUT_OF_DUNNY; i++) {
        Frame(z, &death);
        peak = std::max(peak, z->GetPos().y);
        const float flat = std::sqrt(z->velocity.x * z->velocity.x + z->velocity.z * z->velocity.z);
        // Up to the hop's speed at 3800 a second squared, then holding it.
        if (i >= 5 && death.GetSub() == ZuDeathState::SUB_JUMP_OUT_OF_DUNNY) {
            EXPECT_NEAR(flat, 275.0f, 1.0f);
        }
    }
    // The speed was restored about 15.7 up, and stepping by frames loses about 8 of the 180, so
    // the peak comes near 287, inside the tolerance of 20.
    EXPECT_NEAR(peak, 100.0f + 180.0f, 20.0f) << "the jump-out rises 180";
    EXPECT_EQ(z->GetState(), Zu::STATE_IDLE);
    EXPECT_EQ(EnteredWith(z, Zu::STATE_IDLE), ZUSTATE_MSG_RESPAWNED);
    EXPECT_FALSE(death.bJumpOutWarned);
    // The state machine does not own this local state, so its Exit is called by hand. The mask is
    // still OPENING after the jump-out started, and leaving the state is what brings it to NONE.
    death.Exit();
    EXPECT_EQ(mask.state, ScreenMask::NONE);
    EXPECT_EQ(CameraSaw(MSG_GC2_HOLD_GIVEN_DIRECTION_OFF), 0) << "only with the game's main camera";
}

TEST_F(ZuDeathPlayWorld, AnInvisibleCheckPointSkipsTheJumpOut) {
    Place("pos = 3050 0 0\nbInvisible = true\n");
    Zu* z = Living();
    ZuDeathState death;
    death.Init(z);
    death.Enter(nullptr);
    mask.state = ScreenMask::HELD;
    std::vector<int> subs;
    for (int i = 0; i < 60 && death.GetSub() != ZuDeathState::SUB_FINISHED; i++) {
        Frame(z, &death);
        // A sub is stored when it differs from the last one stored, so a sub lasting many frames
        // gives one entry and the list reads as the path taken. A jump-out would show up between
        // SUB_RESPAWN and SUB_FINISHED.
        if (subs.empty() || subs.back() != death.GetSub()) {
            subs.push_back(death.GetSub());
        }
    }
    const std::vector<int> expected = {ZuDeathState::SUB_LAND_DEATH, ZuDeathState::SUB_RESPAWN,
                                       ZuDeathState::SUB_SPAWN, ZuDeathState::SUB_FINISHED};
    EXPECT_EQ(subs, expected);
    EXPECT_NEAR(z->GetPos().x, 3050.0f, 1.0f) << "appeared in place";
    death.Exit();
}

TEST_F(ZuDeathPlayWorld, AJumpOutOverAPitFallsOnAndSaysSoOnceAfterThreeSeconds) {
    // No ground anywhere below this checkpoint.
    Place("pos = 9000 0 9000\n");
    Zu* z = Living();
    ZuDeathState death;
    death.Init(z);
    death.Enter(nullptr);
    mask.state = ScreenMask::HELD;
    for (int i = 0; i < 60 && death.GetSub() != ZuDeathState::SUB_JUMP_OUT_OF_DUNNY; i++) {
        Frame(z, &death);
    }
    ASSERT_EQ(death.GetSub(), ZuDeathState::SUB_JUMP_OUT_OF_DUNNY);
    // 170 frames are about 2.83 s, just short of the warning; the 20 after them bring it to about
    // 3.17 s, just past it.
    for (int i = 0; i < 170; i++) {
        Frame(z, &death);
    }
    EXPECT_FALSE(death.bJumpOutWarned) << "not before 3 s";
    for (int i = 0; i < 20; i++) {
        Frame(z, &death);
    }
    EXPECT_TRUE(death.bJumpOutWarned);
    // The warning changes nothing in the fall: the state has no time limit that would end it in
    // mid-air.
    EXPECT_EQ(death.GetSub(), ZuDeathState::SUB_JUMP_OUT_OF_DUNNY) << "kept: it falls until a floor comes";
    death.Exit();
}

} // namespace
