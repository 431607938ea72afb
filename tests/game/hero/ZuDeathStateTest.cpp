// The Death state's spawn on the body rig: with a checkpoint the first
// frame brings the hero to it and hands it to Idle, the screen let open and
// the camera behind; without one the screen stays held closed (a warning
// once after 5 s). The first spawn tells group 64 (121) once; a death
// later comes back through the same path without telling it again, or,
// with no checkpoint at all, ends at the start position.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/SceneFixture.h"
#include "engine/core/System_GC.h"
#include "framework/PXProp.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/flow/ScreenMask.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/ZuBodyRig.h"
#include "game/hero/states/ZuDeathState.h"
#include "game/props/CheckPoint.h"

namespace {

// The screen mask's state as the test sees it, with every state asked.
class HeldMask : public ScreenMask {
public:
    void Update() override {}
    void Draw() override {}
    void SetState(int s, bool) override {
        asked.push_back(s);
        state = s;
    }
    int GetState() override { return state; }
    int state = 0;
    std::vector<int> asked;
};

// A scene that records what is sent to groups of props.
class SendingScene : public TestScene {
public:
    void SendMessage(QEMessage* m, u32 mask, bool, QEVector3*, float, bool) override {
        sent.push_back({m->id, mask});
    }
    std::vector<std::pair<int, u32>> sent;
};

class ZuDeathWorld : public ZuBodyWorld {
protected:
    void SetUp() override {
        ZuBodyWorld::SetUp();
        savedDelta = gUpdateTimeDelta;
        gUpdateTimeDelta = 1.0f / 60.0f;
        gb.gameTime = 10.0f;
        savedMask = gb.pScreenMask;
        gb.pScreenMask = &mask;
        QESceneManagerInit init = {};
        scene.Init(&init);
    }
    void TearDown() override {
        if (checkPoint) {
            checkPoint->Deinit();
            delete checkPoint;
            checkPoint = nullptr;
        }
        if (checkPointType) {
            checkPointType->Deinit();
            delete checkPointType;
        }
        for (auto& z : zus) {
            z->pCamera = nullptr;
        }
        scene.Deinit();
        gb.pScreenMask = savedMask;
        gUpdateTimeDelta = savedDelta;
        ZuBodyWorld::TearDown();
    }
    // A checkpoint placed by the lines, as the level places one.
    CheckPoint* Place(const std::string& lines) {
        typedef PXPropExCreationRow<GamePropDescriptor, CheckPoint> Row;
        checkPointType = (GamePropDescriptor*)Row::CreateDescriptor();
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
        return checkPoint;
    }
    // A hero on the plain floor, just placed: spawning, in no state yet.
    Zu* Hero() {
        Zu* z = Stand(V(3000, 0, 0));
        z->pCamera = &camera;
        return z;
    }
    int Sent121() const {
        return (int)std::count(scene.sent.begin(), scene.sent.end(),
                               std::make_pair((int)ZuDeathState::MSG_FIRST_SPAWN_DONE,
                                              (u32)ZuDeathState::FIRST_SPAWN_GROUP));
    }
    void Frame(Zu* z) {
        gb.gameTime += gUpdateTimeDelta;
        z->stateMachine.Update();
    }

    HeldMask mask;
    ScreenMask* savedMask = nullptr;
    SendingScene scene;
    RigCamera camera;
    GamePropDescriptor* checkPointType = nullptr;
    CheckPoint* checkPoint = nullptr;
    float savedDelta = 0.0f;
};

TEST_F(ZuDeathWorld, WithACheckPointTheSpawnEndsInItsFirstFrameAtIt) {
    CheckPoint* c = Place("pos = 3050 0 20\nrot = 0 1.5707964 0\n");
    ASSERT_EQ(CheckPoint::pCurrentCheckPoint, c) << "the first placed is the current one";
    Zu* z = Hero();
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
    for (int i = 0; i < 3 && z->GetState() == Zu::STATE_DEATH; i++) {
        Frame(z);
    }
    EXPECT_EQ(z->GetState(), Zu::STATE_IDLE);
    EXPECT_NEAR(z->GetPos().x, 3050.0f, 1.0f) << "back at the checkpoint";
    EXPECT_EQ(mask.state, ScreenMask::OPENING) << "a respawn opens the screen";
    EXPECT_EQ(Sent121(), 1) << "only the first spawn tells group 64";
}

TEST_F(ZuDeathWorld, WithoutACheckPointTheSpawnWaitsHeldClosedAndADeathEndsAtTheStart) {
    ASSERT_EQ(CheckPoint::pCurrentCheckPoint, nullptr);
    Zu* z = Hero();
    z->stateMachine.Reset(Zu::STATE_DEATH, nullptr);
    auto* death = static_cast<ZuDeathState*>(z->stateMachine.GetStateObject(Zu::STATE_DEATH));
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
    Frame(z);
    EXPECT_EQ(z->GetState(), Zu::STATE_IDLE);
    EXPECT_NEAR(z->GetPos().x, 2950.0f, 1.0f);
    EXPECT_EQ(Sent121(), 1);

    // Without it again, a death ends at once at the start position.
    checkPoint->Deinit();
    delete checkPoint;
    checkPoint = nullptr;
    ASSERT_EQ(CheckPoint::pCurrentCheckPoint, nullptr) << "a checkpoint taken down is current no more";
    z->TryChangeState(true, Zu::STATE_DEATH, nullptr, false);
    Frame(z);
    EXPECT_EQ(z->GetState(), Zu::STATE_IDLE);
    EXPECT_NEAR(z->GetPos().x, z->startPos.x, 1.0f);
    EXPECT_EQ(Sent121(), 1);
}

TEST_F(ZuDeathWorld, TheCheckPointsCameraDirectionRunsFromItsCameraPoint) {
    CheckPoint* c = Place("pos = 100 0 0\nrot = 0 1.5707964 0\ncameraPoint = 100 0 300\nbInvisible = true\n");
    EXPECT_TRUE(c->bInvisible);
    EXPECT_FALSE(c->bLevelSpawn);
    const QEVector3 d = c->GetCameraDir();
    EXPECT_NEAR(d.z, -1.0f, 1e-5f);
    // A camera point on it gives its facing.
    c->cameraPoint = c->GetPos();
    EXPECT_NEAR(c->GetCameraDir().x, c->GetDir().x, 1e-6f);
}

} // namespace
