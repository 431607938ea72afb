// The yard north of the brook, streamed in as the game streams it: its
// floating platform with its smoke, propeller and shadow and the step that
// rides it, the slabs running their paths half a trip apart or round a
// loop, the hero standing on the floating platform tilting it and
// carried by the step when the floating one moves, and the rope bridge
// sagging under the hero and carrying it; the hero walking into the
// berry in the yard's south-west and taking its opals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "DemoLevelRun.h"
#include "support/Golden.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/level/Level.h"
#include "game/flow/messages/MessagePropList.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/level/LevelInfo.h"
#include "framework/PropFlags.h"
#include "game/camera/PXCamera.h"
#include "game/traversal/AirLockElevator.h"
#include "game/traversal/RopeBridge.h"
#include "game/hero/ZuCollisionObject.h"
#include "game/hero/HeroNeighbours.h"
#include "game/traversal/pickups/SpecialCollectables.h"

namespace {

class DemoYardRun : public DemoHeroRun {
protected:
    // The hero asks the bridge's type test, as Game_Init installs it.
    void SetUp() override {
        savedBody = gHeroBody;
        RopeBridge_InstallHeroEntries();
        DemoHeroRun::SetUp();
    }
    void TearDown() override {
        DemoHeroRun::TearDown();
        gHeroBody = savedBody;
    }
    bool StartWithTheYard() { return RunUntilReady() && StreamIn("brook") && StreamIn("yard"); }
    // The prop of that descriptor and id in the yard.
    static QEProp* YardProp(const char* descriptor, int id) {
        ChunkInfo* info = Level::GetChunkByName("yard");
        QELevelChunk* chunk = info ? info->GetLevelChunk() : nullptr;
        if (!chunk) {
            return nullptr;
        }
        QEProp* head = ((QEDistanceLevelChunk*)chunk)->GetDynamicHead();
        for (QEProp* p = head->pNext; p != head; p = p->pNext) {
            if (p->pDescriptor && p->pDescriptor->name && !strcmp(p->pDescriptor->name, descriptor) && p->id == id) {
                return p;
            }
        }
        return nullptr;
    }
    HeroBodyNeighbour savedBody = {};
};

TEST_F(DemoYardRun, TheYardsPlatformsStandAsPlacedAndRun) {
    ASSERT_TRUE(StartWithTheYard());
    MobilePlatform* floater = (MobilePlatform*)YardProp("prop_yardfloat", 160);
    Platform* step = (Platform*)YardProp("prop_yardstep", 161);
    ASSERT_NE(floater, nullptr);
    ASSERT_NE(step, nullptr);
    EXPECT_NE(floater->pSmoke, nullptr) << "its black smoke";
    EXPECT_GE(floater->smokeOrigin[0], 0);
    EXPECT_EQ(floater->smokeOrigin[1], -1);
    EXPECT_GE(floater->smokeOrigin[2], 0);
    EXPECT_NE(floater->pPropellerMatrix, nullptr);
    EXPECT_TRUE(step->rider.attached) << "the step rides the floating platform";
    EXPECT_EQ(step->rider.platform, floater);
    MobilePlatform* loop = (MobilePlatform*)YardProp("prop_yardslab", 162);
    MobilePlatform* shuttle = (MobilePlatform*)YardProp("prop_yardslab", 163);
    ASSERT_NE(loop, nullptr);
    ASSERT_NE(shuttle, nullptr);
    EXPECT_TRUE(loop->path.bLooped);
    EXPECT_FALSE(shuttle->path.bLooped);
    const QEVector3 loopFrom = loop->GetPos(), shuttleFrom = shuttle->GetPos();
    for (int i = 0; i < 60; i++) {
        Frame();
    }
    EXPECT_GT((loop->GetPos() - loopFrom).Magnitude(), 50.0f);
    EXPECT_GT((shuttle->GetPos() - shuttleFrom).Magnitude(), 50.0f);
    EXPECT_NEAR(shuttle->GetPos().x, 4200.0f, 1e-2f);
    EXPECT_TRUE(floater->bShadowValid) << "its shadow lies on the yard's ground";
}

TEST_F(DemoYardRun, TheAirLockClosesTheDoorBehindTravelsAndOpensTheDoorAhead) {
    ASSERT_TRUE(StartWithTheYard());
    AirLockElevator* lift = (AirLockElevator*)YardProp("prop_yardlift", 166);
    ASSERT_NE(lift, nullptr);
    ASSERT_NE(lift->animScript, nullptr);
    for (QEAnim* a : lift->GetDescriptor()->anims) {
        EXPECT_NE(a, nullptr) << "all nine anims of its script";
    }
    EXPECT_EQ(lift->GetState(), AirLockElevator::IDLE);
    // Watched from the south-east, off its trigger sphere; its front door
    // opened first, as a level's script opens it.
    TeleportHero(QEVector(2250.0f, 150.0f, 4350.0f), 4.09f, 0);
    EventMessage::SendTo(lift, MSG_AIRLOCK_OPEN, nullptr);
    for (int i = 0; i < 30; i++) {
        Frame();
    }
    ASSERT_NE(lift->GetState(), AirLockElevator::IDLE);
    const QEVector3 from = lift->GetPos();
    EventMessage::SendTo(lift, MSG_MOVE_FORWARD, nullptr);
    EXPECT_EQ(lift->GetState(), AirLockElevator::BACK_CLOSING);
    bool bTravelled = false;
    for (int i = 0; i < 40; i++) {
        Frame();
        bTravelled |= lift->GetState() == AirLockElevator::MOVING_DOWN;
    }
    EXPECT_TRUE(bTravelled) << "the back door closed, then the car travelled";
    for (int i = 0; i < 200 && lift->GetPos().z < from.z + 599.0f; i++) {
        Frame();
    }
    for (int i = 0; i < 20; i++) {
        Frame();
    }
    EXPECT_NEAR(lift->GetPos().z, from.z + 600.0f, 0.5f) << "at the far station";
    EXPECT_FALSE(lift->flags & PROPFLAG_FUNCTIONING) << "stopped there";
    // The car at its far station, its back door closed behind it.
    Frame(true);
    Golden_ExpectEfbPicture("demo_yard_airlock.png");
}

TEST_F(DemoYardRun, TheHeroOnTheFloatingPlatformTiltsItAndTheStepRidesAlong) {
    ASSERT_TRUE(StartWithTheYard());
    MobilePlatform* floater = (MobilePlatform*)YardProp("prop_yardfloat", 160);
    Platform* step = (Platform*)YardProp("prop_yardstep", 161);
    ASSERT_NE(floater, nullptr);
    ASSERT_NE(step, nullptr);
    // Dropped onto its eastern half, clear of the step.
    const QEVector3 at = floater->GetPos();
    TeleportHero(QEVector(at.x + 110.0f, 140.0f, at.z + 100.0f), 3.14159265f, 90); // facing north
    ASSERT_TRUE(DemoZuOnFloor());
    EXPECT_GT(floater->platform.GetNumAttached(), 1) << "the step and the hero ride it";
    EXPECT_GT(floater->platform.GetPYR().z, 0.02f) << "tilted toward the hero (+X)";
    // As it drifts the step and the hero go with it.
    const QEVector3 stepOffset = step->GetPos() - floater->GetPos();
    const QEVector3 from = floater->GetPos();
    for (int i = 0; i < 60; i++) {
        Frame();
    }
    EXPECT_GT(std::fabs(floater->GetPos().z - from.z), 10.0f);
    const QEVector3 d = step->GetPos() - floater->GetPos();
    EXPECT_NEAR(d.z, stepOffset.z, 2.0f);
    EXPECT_NEAR(d.x, stepOffset.x, 2.0f);
    EXPECT_GT(floater->platform.GetNumAttached(), 1) << "the hero still aboard";
    // As the player sees it: the hero on the tilted platform, the step
    // beside it, the smoke at the edges and the yard's slabs beyond.
    Frame(true);
    Golden_ExpectEfbPicture("demo_yard_float.png");
}

TEST_F(DemoYardRun, TheRopeBridgeSagsUnderTheHeroAndCarriesIt) {
    ASSERT_TRUE(StartWithTheYard());
    RopeBridge* bridge = (RopeBridge*)YardProp("prop_yardbridge", 168);
    ASSERT_NE(bridge, nullptr);
    ASSERT_EQ(bridge->plankCount, 8);
    ASSERT_NE(bridge->planks[0].pModel, nullptr);
    // On the south bank, beside the bridge, while the rope comes to rest.
    TeleportHero(QEVector(3600.0f, 200.0f, 2200.0f), 3.14159265f, 150);
    EXPECT_EQ(bridge->riddenPlank, -1);
    EXPECT_TRUE(bridge->planks[0].collisionInfo.enabled) << "coloured, the planks collide";
    const float restY = bridge->nodes[4].pos.y;
    // Dropped onto the middle plank, facing north along the bridge.
    const QEVector3 mid = ApplyMatrix(bridge->nodes[4].pos, &bridge->bridgeFrame);
    TeleportHero(QEVector(mid.x, mid.y + 60.0f, mid.z), 3.14159265f, 60);
    ASSERT_TRUE(DemoZuOnFloor());
    EXPECT_TRUE(RopeBridge_IsDescriptor(bridge->pDescriptor));
    EXPECT_EQ(DemoZu()->OnRopeBridge(), bridge) << "the hero stands on the bridge";
    EXPECT_GE(bridge->riddenPlank, 2);
    EXPECT_LE(bridge->riddenPlank, 5);
    EXPECT_LT(bridge->nodes[4].pos.y, restY - 2.0f) << "the rope sags under the hero";
    EXPECT_NEAR(DemoZu()->GetPos().y, bridge->carriedHeroPos.y, 40.0f) << "carried with its plank";
    // As the player sees it: the hero on the sagging planks between the banks.
    Frame(true);
    Golden_ExpectEfbPicture("demo_yard_bridge.png");
    // Back on the south bank, nothing rides it.
    TeleportHero(QEVector(3600.0f, 200.0f, 2200.0f), 3.14159265f, 30);
    EXPECT_EQ(bridge->riddenPlank, -1);
    EXPECT_EQ(DemoZu()->OnRopeBridge(), nullptr);
}

// The yard's collectables join the game's prop and collect lists, as the
// game wires them at start-up, so that the hero's collect requests reach
// them; the HUD's reward entry counts the opals paid.
class DemoYardPickupsRun : public DemoYardRun {
protected:
    void SetUp() override {
        savedHook = ChunkManager::pMessageListHook;
        ChunkManager::pMessageListHook = MessagePropList_ChunkHook;
        gb.propList.Init("PropList", 100);
        gb.collectList.Init("CollectList", 30);
        savedHud = gHudServices;
        rewardOpals = 0;
        gHudServices.OpalHudCollectedMissionReward = [](int opals, bool) { rewardOpals += opals; };
        DemoYardRun::SetUp();
    }
    void TearDown() override {
        DemoYardRun::TearDown();
        gHudServices = savedHud;
        gb.collectList.Deinit();
        gb.propList.Deinit();
        ChunkManager::pMessageListHook = savedHook;
    }
    static int rewardOpals;
    void (*savedHook)(QEPropDescriptor*, int, bool) = nullptr;
    HudServices savedHud = {};
};
int DemoYardPickupsRun::rewardOpals = 0;

TEST_F(DemoYardPickupsRun, TheHeroWalksIntoTheBerryAndItPaysItsOpals) {
    ASSERT_TRUE(StartWithTheYard());
    const std::vector<DirIzoBerry*> berries = DemoChunkPropsAs<DirIzoBerry>("yard", "prop_berry");
    ASSERT_EQ(berries.size(), 1u);
    DirIzoBerry* berry = berries[0];
    ASSERT_EQ(DemoChunkProps("yard", "prop_rangstone").size(), 1u);
    ASSERT_EQ(DemoChunkProps("yard", "prop_shadowring").size(), 1u);
    EXPECT_EQ(berry->GetState(), COLLECTABLE_IDLE);
    // South of it, the hero walks to it, the stick steered in the camera's
    // frame, until it is taken.
    const QEVector3 at = berry->GetPos();
    TeleportHero(QEVector(at.x, at.y + 40.0f, at.z - 200.0f), 3.14159265f, 10);
    PXCamera* camera = DemoZu()->GetCamera();
    ASSERT_NE(camera, nullptr);
    for (int frame = 0; frame < 180 && berry->GetState() < COLLECTABLE_COLLECTING; frame++) {
        QEVector3 to = at - DemoZu()->GetPos();
        to.y = 0.0f;
        to.w = 0.0f;
        to = to * (1.0f / fmaxf(to.Magnitude(), 1.0f));
        const QEVector3 look = camera->GetXZDir();
        pad.leftStickX = to.Dot(QEVector(look.z, 0.0f, -look.x));
        pad.leftStickY = to.Dot(look);
        Frame();
    }
    pad.leftStickX = pad.leftStickY = 0.0f;
    EXPECT_GE(berry->GetState(), COLLECTABLE_COLLECTING) << "taken by the hero walking through it";
    EXPECT_EQ(rewardOpals, (int)DirIzoBerryDescriptor::OPAL_REWARD);
    for (int i = 0; i < 120; i++) {
        Frame();
    }
    EXPECT_GE(berry->GetState(), COLLECTABLE_PRESENTING) << "presented, not back in place";
    EXPECT_EQ(rewardOpals, (int)DirIzoBerryDescriptor::OPAL_REWARD) << "paid once";
}

} // namespace
