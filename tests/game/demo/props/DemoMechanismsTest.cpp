// The mechanisms in the yard and the brook's pool, streamed in as the game
// streams them: the hero's throw turns the yard's bridge a quarter turn by
// the side it strikes, and the seesaw rock on the pool's bank tips under
// the hero standing on its edge, slides off, breaks on the bank and grows
// back.
#include <gtest/gtest.h>

#include <cmath>

#include "DemoLevelRun.h"
#include "support/Golden.h"
#include "engine/render/model/Model.h"
#include "engine/render/View.h"
#include "game/flow/lights/GameLightManager.h"
#include "game/hero/Zu.h"
#include "platform/gx.h"
#include "game/traversal/mechanisms/PushingProp.h"
#include "game/traversal/mechanisms/RuzezidirHook.h"
#include "game/traversal/mechanisms/SeesawRock.h"
#include "game/traversal/mechanisms/TurningPlatform.h"

namespace {

const float kPi = 3.14159265f;

class DemoMechanismsRun : public DemoHeroRun {
protected:
    bool StartWithTheYard() { return RunUntilReady() && StreamIn("brook") && StreamIn("yard"); }
    // The prop of that descriptor and id in the chunk.
    static QEProp* ChunkProp(const char* chunkName, const char* descriptor, int id) {
        for (QEProp* p : DemoChunkProps(chunkName, descriptor)) {
            if (p->id == id) {
                return p;
            }
        }
        return nullptr;
    }
    static float Yaw(TurningPlatform* p) { return p->platform.GetPYR().y; }
};

TEST_F(DemoMechanismsRun, TheMechanismsStandAsPlaced) {
    ASSERT_TRUE(StartWithTheYard());
    TurningPlatform* bridge = (TurningPlatform*)ChunkProp("yard", "prop_turnbridge", 170);
    ASSERT_NE(bridge, nullptr);
    ASSERT_EQ(bridge->NumberOfPoints, 4);
    EXPECT_NEAR(bridge->stepAngle, kPi / 2, 1e-5f);
    PushingProp* ram = (PushingProp*)ChunkProp("yard", "prop_ram", 172);
    ASSERT_NE(ram, nullptr);
    EXPECT_GE(ram->GetDescriptor()->subObjectIndex, 0) << "M_Ram moves";
    EXPECT_GE(ram->GetDescriptor()->collisionObjectIndex, 0) << "C_Ram collides";
    RuzezidirHook* plain = RuzezidirHook::FromProp(ChunkProp("yard", "prop_hook", 174));
    RuzezidirHook* warp = RuzezidirHook::FromProp(ChunkProp("yard", "prop_warphook", 175));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(warp, nullptr);
    EXPECT_FALSE(static_cast<RuzezidirHookDescriptor*>(plain->pDescriptor)->bWarpHook);
    EXPECT_TRUE(static_cast<RuzezidirHookDescriptor*>(warp->pDescriptor)->bWarpHook);
    SeesawRock* rock = (SeesawRock*)ChunkProp("brook", "prop_seesawrock", 180);
    ASSERT_NE(rock, nullptr);
    EXPECT_NE(rock->pShatter, nullptr) << "its eight f_ fragments";
    for (int i = 0; i < 4; i++) {
        EXPECT_GE(rock->corners[i], 0) << "R_corner0" << i + 1;
    }
}

TEST_F(DemoMechanismsRun, AThrowTurnsTheBridgeAQuarterTurnTheWayOfTheSideStruck) {
    ASSERT_TRUE(StartWithTheYard());
    TurningPlatform* bridge = (TurningPlatform*)ChunkProp("yard", "prop_turnbridge", 170);
    ASSERT_NE(bridge, nullptr);
    const float from = Yaw(bridge);
    // West of the bridge's northern half, facing east (+X), throwing at
    // the deck's height.
    const QEVector3 at = bridge->GetPos();
    TeleportHero(QEVector(at.x - 250.0f, at.y + 40.0f, at.z + 150.0f), kPi / 2, 60);
    ASSERT_TRUE(DemoZuOnFloor());
    for (int i = 0; i < 40; i++) {
        Frame(); // the boomerangs in the hands
    }
    Press(ZU_THROW);
    for (int i = 0; i < 45 && bridge->currentPoint == 0; i++) {
        Frame();
    }
    ASSERT_NE(bridge->currentPoint, 0) << "the boomerang struck the bridge";
    // Struck north of its middle from the west: the hero, the middle and
    // the strike turn clockwise seen from above, so it steps anticlockwise.
    EXPECT_EQ(bridge->currentPoint, 1);
    for (int i = 0; i < 150; i++) {
        Frame();
    }
    EXPECT_NEAR(Yaw(bridge), from + kPi / 2, 0.02f) << "a quarter turn";
    EXPECT_FALSE(bridge->bTurning) << "settled, its loop stopped";
    // As the player sees it: the bridge across its banks' gap, turned.
    Frame(true);
    Golden_ExpectEfbPicture("demo_yard_turnbridge.png");
}

// The three-hit button is lit by the game's light choice; the reset after
// its draw must leave the sun for the plain props drawn after it (the
// rope bridge's banks once came out dark behind it).
TEST_F(DemoMechanismsRun, TheButtonsLitDrawLeavesTheSunForPropsDrawnAfterIt) {
    ASSERT_TRUE(StartWithTheYard());
    QEProp* button = ChunkProp("yard", "prop_hitbutton", 176);
    ASSERT_NE(button, nullptr);
    ASSERT_FALSE(button->flags & QEPROP_PRELIT) << "lit by the game's lights";
    Frame(true);
    View* view = View::GetCurrent();
    ASSERT_NE(view, nullptr);
    // A bank of the rope bridge, 600 ahead of the camera, turned to it.
    Model* bank = Model::Create("YardBank");
    ASSERT_NE(bank, nullptr);
    Matrix at = view->cameraMatrix;
    *at.Translation3() = *view->cameraMatrix.Translation3() + *view->cameraMatrix.ZAxis3() * 600.0f;
    *bank->GetLocalToWorld() = at;
    bank->SetLocalToWorldDirty();
    // The mean of the picture's middle with only the bank drawn.
    auto BankBrightness = [&]() {
        DemoPicture_Clear();
        view->Use();
        bank->Draw();
        GXDrawDone();
        long sum = 0;
        for (int y = 184; y < 264; y++) {
            for (int x = 216; x < 296; x++) {
                u32 c = 0;
                GXPeekARGB((u16)x, (u16)y, &c);
                sum += ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF);
            }
        }
        return (int)(sum / (80 * 80 * 3));
    };
    GameLightManager::ResetLights(); // as the level's draw begins
    // The same lights without light 2 (the level's directional light).
    const QEVector4 sun = view->lightColor[2];
    view->lightColor[2] = QEVector(0.0f, 0.0f, 0.0f, 0.0f);
    const int ambientOnly = BankBrightness();
    view->lightColor[2] = sun;
    const int lit = BankBrightness();
    button->Draw();
    const int after = BankBrightness();
    bank->Destroy();
    EXPECT_GT(lit, ambientOnly + 20) << "the sun reaches the bank";
    EXPECT_NEAR(after, lit, 1) << "and still does after the button's draw";
}

TEST_F(DemoMechanismsRun, TheSeesawRockTipsUnderTheHeroSlidesOffAndGrowsBack) {
    ASSERT_TRUE(StartWithTheYard());
    SeesawRock* rock = (SeesawRock*)ChunkProp("brook", "prop_seesawrock", 180);
    ASSERT_NE(rock, nullptr);
    ASSERT_EQ(rock->GetState(), SeesawRock::STATE_IDLE);
    const QEVector3 home = rock->GetPos();
    // Dropped onto its southern edge, facing south.
    TeleportHero(QEVector(home.x, home.y + 40.0f, home.z - 130.0f), 0.0f, 0);
    bool bRidden = false, bFell = false, bHidden = false;
    for (int i = 0; i < 300 && !bFell; i++) {
        Frame();
        bRidden |= rock->platform.GetNumAttached() > 0;
        bFell = rock->GetState() == SeesawRock::STATE_FALL;
    }
    EXPECT_TRUE(bRidden) << "the hero stood on it";
    ASSERT_TRUE(bFell) << "tipped past 33 degrees";
    EXPECT_EQ(rock->platform.GetNumAttached(), 0) << "sliding, it carries no one";
    // As the player sees it: the rock tipped toward the pool, sliding off
    // with the hero on its low edge.
    Frame(true);
    Golden_ExpectEfbPicture("demo_brook_seesaw.png");
    for (int i = 0; i < 300 && !bHidden; i++) {
        Frame();
        bHidden = rock->GetState() == SeesawRock::STATE_HIDE;
    }
    ASSERT_TRUE(bHidden) << "it struck the bank and broke";
    // 6.5 s hidden and a second's regrowth, back where it was placed.
    for (int i = 0; i < 30 * 8 && rock->GetState() != SeesawRock::STATE_IDLE; i++) {
        Frame();
    }
    EXPECT_EQ(rock->GetState(), SeesawRock::STATE_IDLE);
    EXPECT_NEAR((rock->GetPos() - home).Magnitude(), 0.0f, 1.0f);
}

} // namespace
