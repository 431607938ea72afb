// The hero in the running demo level: placed by the global
// chunk at its start over the meadow, it becomes the hero gb knows, drops
// onto the meadow's ground within a few seconds, its shadow prop the
// level's drop shadow; its camera (the first player's) sits behind it and
// looks at it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "DemoLevelRun.h"
#include "engine/core/System_GC.h"
#include "framework/input/PXInput.h"
#include "framework/PXMath.h"
#include "game/camera/GameCamera2.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/camera/PXCamera.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/states/SplitScreen.h"
#include "game/hero/HeroInterface.h"
#include "game/hero/Zu.h"
#include "game/hero/ZuEffectsProp.h"
#include "game/standins/StandIns.h"
#include "support/Golden.h"

namespace {

class DemoHero : public DemoHeroRun {};

const float kEast = 1.5707964f; // the yaw facing +X

TEST_F(DemoHero, TheHeroStartsOverTheMeadowAndLandsOnItsGround) {
    ASSERT_TRUE(RunUntilReady());
    Zu* hero = DemoZu();
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(gb.pHeroInterface, (BaseHeroInterface*)DemoZu()->GetInterface());
    EXPECT_TRUE(gHeroServices.HeroExists());
    const QEVector3 start = hero->GetPos();
    EXPECT_NEAR(start.x, -2900.0f, 1.0f) << "at its start, not the origin";
    EXPECT_NEAR(start.z, 0.0f, 1.0f);
    ASSERT_NE(gb.pDropShadow, nullptr) << "the level's drop shadow";
    int frames = 0;
    for (; frames < 150 && !DemoZuOnFloor(); frames++) {
        Frame();
    }
    ASSERT_TRUE(DemoZuOnFloor()) << "landed within five seconds";
    const QEVector3 landed = hero->GetPos();
    EXPECT_LT(landed.y, start.y - 100.0f) << "fell onto the ground";
    EXPECT_NEAR(landed.x, start.x, 20.0f) << "straight down (the ground slopes a little)";
    EXPECT_NEAR(landed.z, start.z, 20.0f);
    for (int i = 0; i < 30; i++) {
        Frame(i == 29); // the last one drawn, the hero through Hero_Draw
    }
    EXPECT_NEAR(hero->GetPos().y, landed.y, 2.5f) << "and stays there";
    // The hero's camera is the game's, behind the hero (play's start put
    // it there) at the default time's distance, looking at the hero's
    // target above it.
    PXCamera* camera = hero->GetCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(gb.pCamera, camera);
    EXPECT_EQ(gSplitScreen.GetCameraAtIndex(0), camera);
    EXPECT_STREQ(camera->GetStateStack()->GetStateName(), "State_Chase");
    const QEVector3 at = camera->GetPosition(), feet = hero->GetPos();
    const QEVector3 behind = at - feet;
    const float across = std::sqrt(behind.x * behind.x + behind.z * behind.z);
    EXPECT_NEAR(across, camera->GetDelta()->GetCurrentZDelta(), 2.0f);
    EXPECT_GT(behind.Dot(-hero->GetDir()), 0.99f * across) << "behind the way it faces";
    EXPECT_GT(behind.y, 100.0f) << "above it";
    QEVector3 toTarget = camera->GetTarget() - at;
    toTarget.Normalise();
    EXPECT_GT(toTarget.Dot(*camera->cameraMatrix.ZAxis3()), 0.9999f);
    EXPECT_NEAR(camera->GetTarget().y - feet.y, camera->GetDelta()->GetCurrentTargetOffset().y, 0.5f);
}

// The hero at its start seen from behind through its camera: the capsule
// figure idling on the meadow, its left hand (red) on the picture's left
// and its right hand (blue) on the right.
TEST_F(DemoHero, TheHeroIdlesAtItsStartWithItsRedLeftSideOnTheLeft) {
    ASSERT_TRUE(RunUntilReady());
    Zu* hero = DemoZu();
    ASSERT_NE(hero, nullptr);
    for (int i = 0; i < 90; i++) {
        Frame();
    }
    EXPECT_EQ(hero->GetState(), Zu::STATE_IDLE) << "the interim death handed over to idle";
    EXPECT_TRUE(hero->IsCurrentAnim(1, Zu::ANIM_SCRIPT_WHOLE_BODY)) << "relaxIdle";
    // Its effect props, made by class name (stand-ins until the effects).
    for (QEProp* effect : {hero->pBubblePS, hero->pRainbowEffect, hero->pWaterDrop, hero->pMeleeTrails,
                           hero->pGeneralParticles, hero->pSparkPS}) {
        ASSERT_NE(effect, nullptr);
        EXPECT_NE(effect->pDescriptor, nullptr);
    }
    EXPECT_STREQ(hero->pSparkPS->pDescriptor->name, "SparkPS");
    ASSERT_NE(hero->pEffectsProp, nullptr) << "the effects prop, made by name";
    EXPECT_NE(hero->pEffectsProp->pGlow, nullptr) << "with its glow";
    // Its names found under the data's prefixes.
    for (int i = 0; i < Zu::NUM_NODES; i++) {
        EXPECT_GE(hero->nodeIndex[i], 0) << Zu::pNodeNames[i];
    }
    for (int i = 0; i < Zu::NUM_SUBOBJECTS; i++) {
        EXPECT_GE(hero->subObjectIndex[i], 0) << Zu::pSubObjNames[i];
    }
    for (int i = 0; i < Zu::NUM_REFPOINTS; i++) {
        EXPECT_GE(hero->refPointIndex[i], 0) << Zu::pRefPointNames[i];
    }
    EXPECT_GE(hero->clothRefPointIndex, 0) << "r_p_zu_Head";
    EXPECT_EQ(hero->GetDesc()->maxHealthSegments, 4) << "no paw gained yet";
    PXCamera* camera = hero->GetCamera();
    ASSERT_NE(camera, nullptr);
    const float halfWidth = std::tan(camera->GetFieldOfView() * 0.5f);
    auto across = [&](const QEVector3& p) {
        const QEVector3 d = p - camera->GetPosition();
        return d.Dot(*camera->cameraMatrix.XAxis3()) / (d.Dot(*camera->cameraMatrix.ZAxis3()) * halfWidth);
    };
    Frame(true);
    const float left = across(hero->GetRefPos(Zu::REFPT_WING_L));
    const float right = across(hero->GetRefPos(Zu::REFPT_WING_R));
    EXPECT_LT(left, right) << "the left hand left of the right one";
    EXPECT_LT(left, -0.01f);
    EXPECT_GT(right, 0.01f);
    Golden_ExpectEfbPicture("demo_hero_start.png");
}

// The stick walks the hero away from its camera, which lags behind while it
// walks (the drag lengthens the distance) and closes in again once it stops.
TEST_F(DemoHero, TheCameraFollowsTheWalkingHeroWithALag) {
    ASSERT_TRUE(RunUntilReady());
    Zu* hero = DemoZu();
    ASSERT_NE(hero, nullptr);
    for (int i = 0; i < 90; i++) {
        Frame();
    }
    PXCamera* camera = hero->GetCamera();
    ASSERT_NE(camera, nullptr);
    ASSERT_EQ(DemoZu()->GetInterface()->GetInput(), &pad);
    const float rest = camera->GetDelta()->GetCurrentZDelta();
    const QEVector3 look = camera->GetXZDir();
    const QEVector3 start = hero->GetPos();
    float longest = 0.0f;
    for (int i = 0; i < 45; i++) {
        pad.leftStickY = 1.0f;
        Frame();
        const QEVector3 d = camera->GetPosition() - hero->GetPos();
        longest = std::fmax(longest, std::sqrt(d.x * d.x + d.z * d.z));
    }
    pad.leftStickY = 0.0f;
    QEVector3 walked = hero->GetPos() - start;
    walked.y = 0.0f;
    EXPECT_GT(walked.Magnitude(), 500.0f);
    EXPECT_GT(walked.Dot(look), 0.99f * walked.Magnitude()) << "stick up walks where the camera looks";
    EXPECT_GT(longest, rest + 30.0f) << "the camera falls behind while the hero walks away";
    EXPECT_LT(longest, rest + 101.0f) << "but no further than the drag's away limit";
    for (int i = 0; i < 60; i++) {
        Frame();
    }
    const QEVector3 d = camera->GetPosition() - hero->GetPos();
    EXPECT_NEAR(std::sqrt(d.x * d.x + d.z * d.z), rest, 3.0f) << "and settles back once it stops";
}

// Play's start gives the player the camera: the camera stick turns it round
// the standing hero and it stays there; as the hero sets off, the camera
// comes round behind the walking hero again.
TEST_F(DemoHero, TheCameraStickTurnsTheCameraAndItSwingsBackBehindOnceTheHeroWalks) {
    ASSERT_TRUE(RunUntilReady());
    Zu* hero = DemoZu();
    ASSERT_NE(hero, nullptr);
    for (int i = 0; i < 90; i++) {
        Frame();
    }
    GameCamera2* camera = (GameCamera2*)hero->GetCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_STREQ(camera->GetGameStateName(), "PlayerAdjust AutoCenter");
    const float yaw0 = camera->GetYaw();
    for (int i = 0; i < 15; i++) {
        pad.rightStickX = 1.0f;
        Frame();
    }
    pad.rightStickX = 0.0f;
    // The turn coasts to a stop within a few frames of the release.
    for (int i = 0; i < 20; i++) {
        Frame();
    }
    const float turned = PXMath_GetSmallestAngle(yaw0, camera->GetYaw());
    EXPECT_GT(std::fabs(turned), 0.5f) << "half a second of the stick turns it";
    for (int i = 0; i < 60; i++) {
        Frame();
    }
    EXPECT_NEAR(PXMath_GetSmallestAngle(yaw0, camera->GetYaw()), turned, 0.01f)
        << "the turn holds while the hero stands where it was made";

    // Walking along its own facing (stick down-right of the turned camera
    // is the hero's old heading): the camera is beside the hero's path.
    // Setting off leaves Idle, whose exit ends the standing auto-centre;
    // the chase brings the camera round behind the walking hero.
    const QEVector3 heading = hero->GetDir();
    const float behind = [&] {
        QEVector3 look = camera->GetXZDir();
        return look.Dot(heading);
    }();
    EXPECT_LT(behind, 0.9f) << "the camera no longer looks the hero's way";
    std::vector<float> gaps;
    for (int i = 0; i < 150; i++) {
        // Walk along the old heading: the stick in the camera's frame.
        const QEVector3 look = camera->GetXZDir();
        const QEVector3 right = QEVector(look.z, 0.0f, -look.x);
        pad.leftStickX = heading.Dot(right);
        pad.leftStickY = heading.Dot(look);
        Frame();
        gaps.push_back(PXMath_GetSmallestAngle(PXMath_GetYaw(camera->GetXZDir()), PXMath_GetYaw(heading)));
    }
    pad.leftStickX = pad.leftStickY = 0.0f;
    EXPECT_LT(std::fabs(gaps.back()), 0.05f) << "behind the walking hero again";
}

// The level's camera triggers: round the meadow's first ball the camera takes
// the nearer "CloseCart" distances and gives them back as the hero leaves;
// by the grove's north-western tree it watches from high over the grove.
TEST_F(DemoHero, TheCameraTriggersSwitchTheDistancesAndHoldAStaticView) {
    ASSERT_TRUE(RunUntilReady());
    Zu* hero = DemoZu();
    ASSERT_NE(hero, nullptr);
    GameCamera2* camera = (GameCamera2*)hero->GetCamera();
    ASSERT_NE(camera, nullptr);
    auto teleport = [&](const QEVector3& to) { TeleportHero(to, kEast, 45); };
    auto closest = [&] { return camera->GetDelta()->GetIdealSpline().GetStages().closestZDelta; };
    for (int i = 0; i < 45; i++) {
        Frame();
    }
    EXPECT_EQ(closest(), 250.0f) << "Default";
    teleport(QEVector(-3400.0f, 300.0f, -250.0f));
    EXPECT_EQ(closest(), 180.0f) << "CloseCart by the first ball";
    teleport(QEVector(-2900.0f, 300.0f, 0.0f));
    EXPECT_EQ(closest(), 250.0f) << "Default again";

    teleport(QEVector(-1000.0f, 300.0f, -650.0f));
    EXPECT_STREQ(camera->GetStateStack()->GetStateName(), "State_StaticPos");
    const QEVector3 view = camera->GetPosition();
    EXPECT_NEAR(view.y, 700.0f, 60.0f) << "high over the grove";
    EXPECT_NEAR(view.z, -1500.0f, 60.0f);
    QEVector3 toHero = hero->GetPos() - view;
    toHero.Normalise();
    EXPECT_GT(toHero.Dot(camera->GetDir()), 0.95f) << "watching the hero";
    teleport(QEVector(-300.0f, 300.0f, 0.0f));
    EXPECT_STREQ(camera->GetStateStack()->GetStateName(), "State_Chase");
}

// The hero's camera buttons: the enemy-camera button holds the lock-on
// request while it is down, unless a camera volume holds the camera (253
// until 254). (First person comes with its state.)
TEST_F(DemoHero, TheEnemyCameraButtonHoldsTheLockOn) {
    ASSERT_TRUE(RunUntilReady());
    Zu* hero = DemoZu();
    ASSERT_NE(hero, nullptr);
    GameCamera2* camera = (GameCamera2*)hero->GetCamera();
    ASSERT_NE(camera, nullptr);
    for (int i = 0; i < 45; i++) {
        Frame();
    }
    hero->SimpleMessage(MSG_HERO_CAMERA_LOCK);
    pad.controls[ZU_ENEMYCAMERA] = 1.0f;
    Frame();
    EXPECT_FALSE(camera->lockOn.bActive) << "no lock-on while a volume holds the camera";
    pad.controls[ZU_ENEMYCAMERA] = 0.0f;
    Frame();
    hero->SimpleMessage(MSG_HERO_CAMERA_UNLOCK);

    // The lock-on: requested as the button goes down, let go as it comes up.
    pad.controls[ZU_ENEMYCAMERA] = 1.0f;
    Frame();
    EXPECT_TRUE(camera->lockOn.bActive) << "1100 as the button goes down";
    pad.controls[ZU_ENEMYCAMERA] = 0.0f;
    Frame();
    EXPECT_FALSE(camera->lockOn.bActive) << "1101 as it comes up";

    // Walked up to the grove's lock-on targets, the held button locks on to
    // the nearer one and the marker shows on it.
    auto teleport = [&](const QEVector3& to) { TeleportHero(to, kEast, 30); };
    teleport(QEVector(-350.0f, 200.0f, 600.0f));
    pad.controls[ZU_ENEMYCAMERA] = 1.0f;
    Frame();
    Frame();
    QEProp* target = camera->GetCurrentLockOnProp();
    ASSERT_NE(target, nullptr) << "a demo target within range";
    EXPECT_STREQ(target->pDescriptor->name, "prop_lockontarget");
    EXPECT_LT(target->GetPos().x, -300.0f) << "the nearer of the two (the other stands at x 200)";
    pad.controls[ZU_ENEMYCAMERA] = 0.0f;
    Frame();
    EXPECT_EQ(camera->GetCurrentLockOnProp(), nullptr);

}

// The camera overrides of the demo: by the grove's north-western sphere the
// spline override (and a quake that shakes the camera), among its trees
// the clamp that holds the camera near the hero, and north of the brook's
// pool the volume override that puts the camera in its box.
TEST_F(DemoHero, TheOverridesOfTheGroveAndTheBrookTakeTheCamera) {
    ASSERT_TRUE(RunUntilReady());
    Zu* hero = DemoZu();
    ASSERT_NE(hero, nullptr);
    GameCamera2* camera = (GameCamera2*)hero->GetCamera();
    ASSERT_NE(camera, nullptr);
    auto teleport = [&](const QEVector3& to, int frames) { TeleportHero(to, kEast, frames); };
    auto states = [&] { return std::string(camera->GetGameStateName()); };
    auto across = [&] {
        const QEVector3 d = camera->GetPosition() - hero->GetPos();
        return std::sqrt(d.x * d.x + d.z * d.z);
    };
    // The camera's shakes but those of the meadow crate's bursts, which come
    // and go on their own clock.
    auto shakes = [&] {
        int n = 0;
        for (auto** d = camera->trackedShakeList.GetSize() > 0 ? camera->trackedShakeList.Begin() : nullptr; d && *d;
             d++) {
            const QEProp* p = (*d)->prop.pProp;
            n += p && p->pDescriptor == gb.pExplosionDesc ? 0 : 1;
        }
        return n;
    };
    for (int i = 0; i < 45; i++) {
        Frame();
    }
    EXPECT_EQ(states().find("SplineOverride"), std::string::npos);
    // The hero's own shake entry (its landing) stays throughout.
    const int own = shakes();

    teleport(QEVector(-1000.0f, 200.0f, 650.0f), 2);
    EXPECT_NE(states().find("SplineOverride"), std::string::npos) << states();
    EXPECT_EQ(shakes(), own + 1) << "the quake shakes the camera";
    teleport(QEVector(-1000.0f, 200.0f, 650.0f), 60);
    // The camera runs on the path above the grove's northern edge.
    EXPECT_GT(camera->GetPosition().z, 1000.0f);
    EXPECT_GT(camera->GetPosition().y, 400.0f);
    EXPECT_EQ(shakes(), own) << "the quake ends after a second and a half";

    teleport(QEVector(-2900.0f, 300.0f, 0.0f), 60);
    EXPECT_EQ(states().find("SplineOverride"), std::string::npos) << "leaving the sphere ends it: " << states();
    const float open = across();
    teleport(QEVector(500.0f, 200.0f, 420.0f), 90);
    EXPECT_LT(across(), 270.0f) << "held near the hero among the trees (from " << open << ")";
    // From the chase distance behind the hero in the open (about 297): the
    // level's bounds give the meadow's collision the height of the air
    // above it, so the camera is back behind the hero by now.
    EXPECT_LT(across(), 0.9f * open);

    ASSERT_TRUE(StreamIn("brook"));
    teleport(QEVector(2000.0f, 200.0f, 250.0f), 90);
    EXPECT_NE(states().find("VolumeOverride"), std::string::npos) << states();
    const QEVector3 at = camera->GetPosition();
    EXPECT_NEAR(at.x, 2000.0f, 40.0f) << "the middle of the camera box for the box's middle";
    EXPECT_NEAR(at.y, 450.0f, 40.0f);
    EXPECT_NEAR(at.z, 850.0f, 40.0f);
}

// Handedness: facing east with the camera behind, the stick held right
// walks the hero south (its z falls), the camera's right. On the way it
// leaves the torch's light.
TEST_F(DemoHero, StickRightWalksTheHeroSouthTheCamerasRight) {
    ASSERT_TRUE(RunUntilReady());
    Zu* hero = DemoZu();
    ASSERT_NE(hero, nullptr);
    for (int frames = 0; frames < 150 && !DemoZuOnFloor(); frames++) {
        Frame();
    }
    for (int i = 0; i < 15; i++) {
        Frame();
    }
    EXPECT_NEAR(hero->GetYaw(), kEast, 1e-3f) << "facing east";
    // The torch beside the start shines on the hero standing there (a drawn
    // frame uses the frame's lights up; an undrawn one keeps them).
    Frame(true);
    Frame();
    EXPECT_EQ(hero->lighting.numLights, 1) << "lit by the torch";
    const QEVector3 start = hero->GetPos();
    pad.leftStickX = 1.0f;
    float lastZ = start.z;
    // The camera holds its direction (as the hero's states ask on a
    // platform), so "right" stays south and the camera keeps looking east.
    hero->GetCamera()->SimpleMessage(MSG_GC2_HOLD_CURRENT_DIRECTION_ON);
    for (int i = 0; i < 30; i++) {
        Frame();
        // The first frame's transition starts the move; the move state turns
        // the hero from east to south over a few frames, and the meadow's
        // slope draws its gait (which accelerates at 3800) a little east.
        EXPECT_TRUE(i == 0 || hero->GetPos().z < lastZ) << "frame " << i << ": the z falls";
        EXPECT_NEAR(hero->GetPos().x, start.x, 25.0f) << "frame " << i << ": straight south (the turn and the slope draw a little)";
        lastZ = hero->GetPos().z;
    }
    // The camera kept looking east behind the hero, with south on its
    // right: the camera's X axis (its screen right) points south.
    const Matrix& view = hero->GetCamera()->cameraMatrix;
    EXPECT_GT(view.ZAxis3()->x, 0.9f) << "looking east";
    EXPECT_LT(view.XAxis3()->z, -0.9f) << "screen right is south";
    pad.leftStickX = 0.0f;
    EXPECT_LT(hero->GetPos().z, start.z - 500.0f) << "walked south";
    Frame(true);
    Frame();
    EXPECT_EQ(hero->lighting.numLights, 0) << "out of the torch's reach";
}

// The handedness picture: the same walk seen through the hero's camera with
// the marker posts in view. The camera looks at the hero, so the hero is
// the middle of the picture; the posts stand 300 east of the start, either
// side of the way, which from the default 300 behind are wider apart than
// the view. For this run only the camera takes distances of 1000 behind and
// 150 up (as a deltaStageType block would give it), the picture drawn ten
// frames into the walk: red post on the left, blue on the right just by the
// hero that walked toward it, right of the posts' middle. A mirrored
// picture would swap them.
TEST_F(DemoHero, StickRightWalksTheHeroTowardTheBluePostOnTheRightOfThePicture) {
    ASSERT_TRUE(RunUntilReady());
    Zu* hero = DemoZu();
    ASSERT_NE(hero, nullptr);
    for (int frames = 0; frames < 150 && !DemoZuOnFloor(); frames++) {
        Frame();
    }
    PXCamera* camera = hero->GetCamera();
    ASSERT_NE(camera, nullptr);
    PXCameraDeltaStages far = camera->GetDelta()->GetIdealSpline().GetStages();
    far.closestZDelta = far.middleZDelta = far.furthestZDelta = 1000.0f;
    far.closestYDelta = far.middleYDelta = far.furthestYDelta = 150.0f;
    camera->GetDelta()->SetDeltaStages(far, true);
    for (int i = 0; i < 30; i++) {
        Frame();
    }
    EXPECT_NEAR(hero->GetYaw(), kEast, 1e-3f) << "facing east";
    const QEVector3 start = hero->GetPos();
    EXPECT_NEAR(start.x - camera->GetPosition().x, 1000.0f, 5.0f) << "the camera 1000 behind, looking east";
    camera->SimpleMessage(MSG_GC2_HOLD_CURRENT_DIRECTION_ON);
    // Where a point lands across the picture: -1 its left edge, 1 its right.
    const float halfWidth = std::tan(camera->GetFieldOfView() * 0.5f);
    auto across = [&](const QEVector3& p) {
        const QEVector3 d = p - camera->GetPosition();
        return d.Dot(*camera->cameraMatrix.XAxis3()) / (d.Dot(*camera->cameraMatrix.ZAxis3()) * halfWidth);
    };
    // The posts at their middle height (they stand from y -160 to 440).
    const QEVector3 red = QEVector(-2600.0f, 140.0f, 300.0f), blue = QEVector(-2600.0f, 140.0f, -300.0f);
    pad.leftStickX = 1.0f;
    float lastZ = start.z;
    for (int i = 0; i < 30; i++) {
        const bool picture = i == 9;
        Frame(picture);
        // The first frame's transition starts the move; the move state turns
        // the hero from east to south over a few frames, and the meadow's
        // slope draws its gait (which accelerates at 3800) a little east.
        EXPECT_TRUE(i == 0 || hero->GetPos().z < lastZ) << "frame " << i << ": the z falls";
        EXPECT_NEAR(hero->GetPos().x, start.x, 25.0f) << "frame " << i << ": straight south (the turn and the slope draw a little)";
        lastZ = hero->GetPos().z;
        if (!picture) {
            continue;
        }
        const float r = across(red), b = across(blue), h = across(hero->GetPos());
        SCOPED_TRACE(testing::Message() << "across: red " << r << ", hero " << h << ", blue " << b);
        EXPECT_NEAR(h, 0.0f, 0.01f) << "the camera looks at the hero";
        EXPECT_GT(r, -0.95f) << "the red post in the picture";
        EXPECT_LT(r, -0.5f) << "on its left";
        EXPECT_GT(b, h + 0.05f) << "the blue post right of the hero";
        EXPECT_LT(b, h + 0.3f) << "and close by it";
        EXPECT_GT(h, 0.5f * (r + b)) << "the hero right of the posts' middle";
        Golden_ExpectEfbPicture("demo_handedness.png");
    }
    pad.leftStickX = 0.0f;
    EXPECT_LT(hero->GetPos().z, start.z - 500.0f) << "walked south";
}

} // namespace

namespace {

// The grove's hero triggers: the western one teleports the hero on, the
// eastern one closes the screen mask, repositions the hero once it is
// black and opens it again; movement is held off meanwhile.
TEST_F(DemoHero, TheGrovesTriggersTeleportTheHeroAndRepositionItBehindTheMask) {
    // The game's mask, which the level sets up with its global resources.
    ScreenMask* savedMask = gb.pScreenMask;
    gb.pScreenMask = &gb.screenMask;
    ASSERT_TRUE(RunUntilReady());
    Zu* hero = DemoZu();
    ASSERT_NE(hero, nullptr);
    for (int i = 0; i < 45; i++) {
        Frame();
    }
    TeleportHero(QEVector(1000.0f, 0.0f, -1400.0f), kEast, 3);
    EXPECT_NEAR(hero->GetPos().x, 1400.0f, 1.0f) << "teleported on";
    EXPECT_NEAR(hero->GetPos().z, -700.0f, 1.0f);
    EXPECT_NEAR(hero->GetYaw(), kEast, 1e-3f);
    EXPECT_EQ(gb.pScreenMask->GetState() & 0xffff, 0);

    TeleportHero(QEVector(1400.0f, 0.0f, -1400.0f), kEast, 2);
    EXPECT_EQ(gb.pScreenMask->GetState() & 0xffff, 1) << "the mask closes";
    EXPECT_TRUE(hero->bRepositionPending);
    EXPECT_FALSE(hero->bMovementEnabled);
    int frames = 0;
    for (; frames < 60 && hero->bRepositionPending; frames++) {
        Frame();
    }
    EXPECT_FALSE(hero->bRepositionPending) << "repositioned once the mask was black";
    EXPECT_GT(frames, 20) << "which takes the mask's second";
    EXPECT_NEAR(hero->GetPos().x, 700.0f, 1.0f);
    EXPECT_NEAR(hero->GetPos().z, -1400.0f, 1.0f);
    EXPECT_TRUE(hero->bMovementEnabled);
    EXPECT_EQ(gb.pScreenMask->GetState() & 0xffff, 3) << "and it opens";
    for (int i = 0; i < 40; i++) {
        Frame();
    }
    EXPECT_EQ(gb.pScreenMask->GetState() & 0xffff, 0);
    gb.pScreenMask = savedMask;
}

} // namespace

namespace {

// The hero's course in the grove's south: the ice ramp slides the standing
// hero down toward the west, the steep ramp holds it as ground, and the
// spiked panel knocks it back: on top for nothing, walked into at the cost
// of health, after which it is invincible (and blinks); the hot water
// beside the course burns it.
TEST_F(DemoHero, TheCourseSlidesHoldsAndKnocksTheHeroBack) {
    ASSERT_TRUE(RunUntilReady());
    Zu* hero = DemoZu();
    ASSERT_NE(hero, nullptr);
    for (int i = 0; i < 45; i++) {
        Frame();
    }
    TeleportHero(QEVector(-450.0f, 300.0f, -1300.0f), kEast, 0);
    for (int i = 0; i < 30 && !hero->OnFloor(); i++) {
        Frame();
    }
    ASSERT_TRUE(hero->TestFloorID(0x2)) << "landed on the ice";
    const float iceX = hero->GetPos().x;
    for (int i = 0; i < 5; i++) {
        Frame();
    }
    EXPECT_LT(hero->GetPos().x, iceX - 10.0f) << "slid downhill, west";

    TeleportHero(QEVector(0.0f, 300.0f, -1510.0f), kEast, 30);
    EXPECT_TRUE(hero->TestFloorID(0x4000)) << "the steep ramp is ground";
    EXPECT_GT(hero->GetPos().y, 50.0f) << "and holds the hero up on it";

    const int full = hero->GetHealth()->GetInfo()->current;
    TeleportHero(QEVector(150.0f, 400.0f, -1320.0f), kEast, 20);
    EXPECT_EQ(hero->GetHealth()->GetInfo()->current, full) << "on top: knocked back for nothing";
    // The knock plays out before the hero walks again.
    for (int i = 0; i < 120 && hero->GetState() == Zu::STATE_HURT; i++) {
        Frame();
    }
    TeleportHero(QEVector(80.0f, 300.0f, -1320.0f), kEast, 5);
    pad.leftStickY = 1.0f; // the camera looks east behind the hero
    hero->GetCamera()->SimpleMessage(MSG_GC2_HOLD_CURRENT_DIRECTION_ON);
    for (int i = 0; i < 20 && hero->GetHealth()->GetInfo()->current == full; i++) {
        Frame();
    }
    pad.leftStickY = 0.0f;
    EXPECT_LT(hero->GetHealth()->GetInfo()->current, full) << "walked into the spikes";
    EXPECT_TRUE(hero->IsInvincible());
    hero->GetCamera()->SimpleMessage(MSG_GC2_HOLD_CURRENT_DIRECTION_OFF);

    // The hot water north of the course burns the hero once its
    // invincibility is over.
    for (int i = 0; i < 150; i++) {
        Frame();
    }
    ASSERT_FALSE(hero->IsInvincible());
    const int before = hero->GetHealth()->GetInfo()->current;
    TeleportHero(QEVector(-400.0f, 300.0f, -950.0f), kEast, 30);
    EXPECT_LT(hero->GetHealth()->GetInfo()->current, before) << "burnt";
    EXPECT_TRUE(hero->IsInvincible());
}

} // namespace

namespace {

// The course's lava patch burns the hero standing on it (an unblockable
// hurt that knocks it up and leaves it invincible); pushed against the
// climbable wall with both boomerangs in hand, the hero climbs it.
TEST_F(DemoHero, TheCoursesLavaBurnsAndItsClimbableWallIsClimbed) {
    ASSERT_TRUE(RunUntilReady());
    Zu* hero = DemoZu();
    ASSERT_NE(hero, nullptr);
    for (int i = 0; i < 45; i++) {
        Frame();
    }
    const int full = hero->GetHealth()->GetInfo()->current;
    TeleportHero(QEVector(-200.0f, 300.0f, -1260.0f), kEast, 0);
    bool onLava = false;
    for (int i = 0; i < 40 && hero->GetHealth()->GetInfo()->current == full; i++) {
        Frame();
        onLava = onLava || hero->TestFloorID(0x100);
    }
    EXPECT_TRUE(onLava) << "stood on the lava patch";
    EXPECT_LT(hero->GetHealth()->GetInfo()->current, full) << "burnt";
    EXPECT_TRUE(hero->IsInvincible());
    // The burn's knock plays out (back to the last safe spot) first.
    for (int i = 0; i < 120 && hero->GetState() == Zu::STATE_HURT; i++) {
        Frame();
    }
    EXPECT_NE(hero->GetState(), Zu::STATE_HURT);

    // North, into the wall along the deck's northern edge, clear of the
    // lava (a second burn would fly the hero back to the level's start,
    // its last safe spot).
    TeleportHero(QEVector(-50.0f, 300.0f, -1260.0f), 3.14159265f, 20);
    GameCamera2* camera = (GameCamera2*)hero->GetCamera();
    bool againstWall = false;
    bool climbed = false;
    float climbY = 0.0f, topY = 0.0f;
    for (int i = 0; i < 60; i++) {
        // North (+Z): the stick in the camera's frame; on the wall, up.
        const QEVector3 look = camera->GetXZDir();
        const QEVector3 right = QEVector(look.z, 0.0f, -look.x);
        const bool climbing = hero->GetState() == Zu::STATE_CLIMB;
        pad.leftStickX = climbing ? 0.0f : right.z;
        pad.leftStickY = climbing ? 1.0f : look.z;
        Frame();
        againstWall = againstWall || hero->TestWallID(0x100000);
        if (hero->GetState() == Zu::STATE_CLIMB && !climbed) {
            climbed = true;
            climbY = topY = hero->GetPos().y;
        }
        topY = std::max(topY, hero->GetPos().y);
    }
    pad.leftStickX = pad.leftStickY = 0.0f;
    EXPECT_TRUE(againstWall) << "pushed against the climbable wall at z " << hero->GetPos().z;
    EXPECT_TRUE(climbed);
    EXPECT_GT(topY, climbY + 20.0f) << "the stick climbs it";
}

} // namespace
