// The visible-target swing and the base wall slide on small worlds written
// onto a disc: the side the swing takes, the swing itself and its decay,
// what holds it off, see-through props, the slide in front of and along a
// wall, its side, when its custom delta may end, and the softened turning
// input.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "CameraFixture.h"
#include "CameraWorld.h"
#include "engine/collision/CollisionWorld.h"
#include "engine/core/math/QETrig.h"
#include "framework/PXMath.h"

namespace {

// A tall upright panel centred on at (its height ignored), across the
// horizontal direction dir and facing back along it.
void Panel(std::vector<SoupTri>* out, const QEVector3& at, const QEVector3& dir, float halfWidth) {
    const QEVector3 side = V(dir.z, 0, -dir.x) * halfWidth;
    const QEVector3 base = V(at.x, -100, at.z);
    const QEVector3 up = V(0, 1100, 0);
    Quad(out, base - side, base + side, base + side + up, base - side + up, dir * -1.0f);
}

// A wall across z = z0 over x0..x1 (facing -Z, toward the hero).
void WallZ(std::vector<SoupTri>* out, float z0, float x0, float x1) {
    Quad(out, V(x0, -100, z0), V(x1, -100, z0), V(x1, 3000, z0), V(x0, 3000, z0), V(0, 0, -1));
}

// The floor, and a post in a far corner that gives the world its height.
void Floor(std::vector<SoupTri>* out) {
    Quad(out, V(-6000, 0, -6000), V(6000, 0, -6000), V(6000, 0, 6000), V(-6000, 0, 6000), V(0, 1, 0));
    Panel(out, V(5990, 0, 5990), V(0, 0, 1), 10);
}

// The horizontal direction at yaw turn from +Z (behind a hero facing -Z),
// turned as the camera turns its directions.
QEVector3 Behind(float turn) { return PXCamera::GetNormalisedXZVector(PXMath_RotateVectorByYaw(V(0, 0, 1), turn)); }

class VisibleTarget : public CameraWorldTest {
protected:
    void SetUp() override {
        CameraWorldTest::SetUp();
        // How far behind the hero the camera starts, for placing geometry.
        CameraRig open;
        open.Start();
        startZ = open.camera.GetDelta()->GetCurrentZDelta();
        open.Deinit();
    }
    void Build(std::vector<SoupTri> tris) {
        Floor(&tris);
        BuildWorld(tris);
        // Reset where nothing is in the way, so that the delta is the ideal one.
        rig.Init();
        rig.SetHero(V(0, 0, -4000), 0.0f);
        rig.SendHero();
        rig.camera.ResetCamera();
        bStarted = true;
    }
    // The hero standing at pos facing -Z, the camera behind it at the
    // current delta, in the chase state's flags, the player never having
    // turned the camera there.
    void PlaceAt(const QEVector3& pos) {
        rig.SetHero(pos, 0.0f);
        rig.SendHero();
        rig.SendHero();
        cam().SetTarget(cam().GetHeroTargetPos());
        ASSERT_TRUE(cam().TryTeleport(cam().GetIdealSource(cam().GetTarget(), V(0, 0, 1), nullptr), true));
        cam().activeUserFlags = TESTCAM_CHASE_FLAGS;
        cam().rotateReference = pos + V(0, 0, -5000);
        cam().yawDelta = 0.0f;
        cam().processBits = 0;
    }
    // The bearing of the camera from its target.
    QEVector3 Bearing() { return PXCamera::GetNormalisedXZVector(cam().GetSource() - cam().GetTarget()); }

    float startZ = 0.0f;
};

// ------------------------------------------------------------ the swing

// A post hides the hero; more posts rule out turned places, pi/10 apart:
// the first free one, the negative turn before the positive at each step,
// gives the side.
TEST_F(VisibleTarget, TheSwingTakesTheFirstFreeSideNegativeFirst) {
    struct Case {
        std::vector<int> blocked; // signed steps of pi/10, besides the straight view
        float direction;          // 0: no safe point
    };
    const Case cases[] = {
        {{}, -1.0f},
        {{-1}, 1.0f},
        {{-1, 1, -2}, 1.0f},
        {{-1, 1, -2, 2, -3, 3}, -1.0f},
        {{-1, 1, -2, 2, -3, 3, -4, 4}, 0.0f},
    };
    const int count = (int)(sizeof(cases) / sizeof(cases[0]));
    auto heroAt = [](int i) { return V(-3000.0f + 1500.0f * (float)i, 0, 0); };
    std::vector<SoupTri> tris;
    for (int i = 0; i < count; i++) {
        Panel(&tris, heroAt(i) + Behind(0.0f) * 150.0f, Behind(0.0f), 10);
        for (int k : cases[i].blocked) {
            const QEVector3 d = Behind((float)k * QE_PI / 10.0f);
            Panel(&tris, heroAt(i) + d * 150.0f, d, 10);
        }
    }
    Build(tris);
    for (int i = 0; i < count; i++) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        PlaceAt(heroAt(i));
        gLogs.clear();
        cam().VisibleTargetUpdate();
        const bool bFound = c.direction != 0.0f;
        EXPECT_EQ(cam().bVisibleTargetActive, bFound ? 1 : 0);
        EXPECT_EQ((cam().processBits & PXCAMPROC_VIS_TARGET) != 0, bFound);
        EXPECT_EQ(LogCount("No safe point"), bFound ? 0 : 1);
        if (bFound) {
            EXPECT_EQ(cam().swingDirection, c.direction);
            EXPECT_FLOAT_EQ(cam().swingSpeed, 0.5f * c.direction);
            EXPECT_FLOAT_EQ(cam().yawDelta, rig.frameTime * 0.5f * c.direction * rig.desc.playerRotateDefaultSpeed);
        } else {
            EXPECT_EQ(cam().yawDelta, 0.0f);
        }
    }
}

// Frame by frame the camera turns about the target by the swing's yaw;
// once the post no longer hides the hero the speed decays by (1 - k)^2
// each frame and the swing ends within 0.01 of 0.
TEST_F(VisibleTarget, TheSwingTurnsTheCameraUntilTheViewIsFreeThenDecays) {
    std::vector<SoupTri> tris;
    Panel(&tris, Behind(0.0f) * 150.0f, Behind(0.0f), 20);
    Build(tris);
    PlaceAt(V(0, 0, 0));
    cam().SnapToSafetyEnable(false);
    const float dt = rig.frameTime;
    const float speedScale = dt * rig.desc.playerRotateDefaultSpeed;

    int hidden = 0;
    for (; hidden < 60; hidden++) {
        const QEVector3 before = Bearing();
        rig.Frames();
        if (std::fabs(cam().swingSpeed) < 0.5f) {
            break;
        }
        ASSERT_EQ(cam().bVisibleTargetActive, 1);
        const QEVector3 expect = PXMath_RotateVectorByYaw(before, -0.5f * speedScale);
        EXPECT_NEAR(Bearing().x, expect.x, 1e-3f) << hidden;
        EXPECT_NEAR(Bearing().z, expect.z, 1e-3f) << hidden;
        EXPECT_NEAR(cam().GetTarget().x, 0.0f, 1e-3f) << "about the target";
        EXPECT_NEAR(cam().GetTarget().z, 0.0f, 1e-3f);
    }
    ASSERT_GT(hidden, 1) << "the post hid the hero for some frames";
    ASSERT_LT(hidden, 60) << "and the swing got the camera past it";
    EXPECT_GT(Bearing().x * Behind(-0.1f).x, 0.0f) << "toward the negative turn, the side tried first";

    const float k = 13.1f * dt / 2.0f;
    const float decay = (1.0f - k) * (1.0f - k);
    // The frames the decay takes from 0.5 (the first already ran above).
    int expectFrames = 0;
    for (float s = 0.5f; s > 0.01f; s *= decay) {
        expectFrames++;
    }
    float speed = -0.5f * decay;
    EXPECT_FLOAT_EQ(cam().swingSpeed, speed);
    int frames = 1;
    while (cam().bVisibleTargetActive && frames < 100) {
        rig.Frames();
        frames++;
        speed *= decay;
        if (cam().bVisibleTargetActive) {
            EXPECT_FLOAT_EQ(cam().swingSpeed, speed);
            EXPECT_NE(cam().processBits & PXCAMPROC_VIS_TARGET, 0u);
        }
    }
    EXPECT_EQ(frames, expectFrames);
    EXPECT_EQ(cam().swingSpeed, 0.0f);
    EXPECT_EQ(cam().bVisibleTargetActive, 0);
    EXPECT_TRUE(cam().TestUserStateFlag(PXCAMUSER_VISIBLE_TARGET)) << "the next blocked view swings again";
    const QEVector3 settled = Bearing();
    rig.Frames();
    EXPECT_NEAR(Bearing().x, settled.x, 1e-4f) << "ended: no more turning";
}

// The player's own turn, with the hero still, holds the swing off, as does
// a state without "VisibleTarget"; an active swing is made inactive.
TEST_F(VisibleTarget, ThePlayersTurnOrTheFlagHoldsTheSwingOff) {
    struct Case {
        const char* name;
        bool bRotated, bMoving, bFlag, bActive;
    };
    const Case cases[] = {
        {"free", false, false, true, true},
        {"turned by the player", true, false, true, false},
        {"turned, then the hero walked", true, true, true, true},
        {"flag off", false, false, false, false},
    };
    std::vector<SoupTri> tris;
    Panel(&tris, Behind(0.0f) * 150.0f, Behind(0.0f), 10);
    Build(tris);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaceAt(V(0, 0, 0));
        if (c.bMoving) {
            rig.MoveHero(V(3, 0, 0));
            rig.SendHero();
        }
        if (c.bRotated) {
            cam().rotateReference = rig.hero.GetPos();
        }
        cam().VisibleTargetEnable(c.bFlag);
        cam().bVisibleTargetActive = 1;
        cam().VisibleTargetUpdate();
        EXPECT_EQ(cam().bVisibleTargetActive, c.bActive ? 1 : 0);
        EXPECT_EQ(cam().yawDelta != 0.0f, c.bActive);
        // 1040 and 1041 set and clear the flag.
        rig.Send(MSG_CAMERA_VISIBLE_TARGET_OFF);
        EXPECT_FALSE(cam().TestUserStateFlag(PXCAMUSER_VISIBLE_TARGET));
        rig.Send(MSG_CAMERA_VISIBLE_TARGET_ON);
        EXPECT_TRUE(cam().TestUserStateFlag(PXCAMUSER_VISIBLE_TARGET));
    }
}

// A prop of a see-through material ("noCollideMaterialID") alone neither
// starts the swing nor blocks the view, and fades when its material is
// also in "fadeMaterialID"; one in "noVisibleTargetMaterialID" starts no
// swing but still blocks the view.
TEST_F(VisibleTarget, SeeThroughPropsNeitherSwingNorBlock) {
    const u32 seeThrough = 0x10, fade = 0x20, noSwing = 0x40, solid = 0x80;
    struct Case {
        const char* name;
        u32 flags;
        bool bSwings, bBlocked;
        int fades;
    };
    const Case cases[] = {
        {"see-through, fading", seeThrough | fade, false, false, 1},
        {"see-through", seeThrough, false, false, 0},
        {"not for the swing", noSwing, false, true, 0},
        {"solid", solid | fade, true, true, 1},
    };
    const int count = (int)(sizeof(cases) / sizeof(cases[0]));
    Build({});
    rig.desc.noCollideMaterialID = seeThrough;
    rig.desc.fadeMaterialID = fade;
    rig.desc.noVisibleTargetMaterialID = noSwing;
    static QEVector3 pos[4];
    static QECollisionInfo infos[4];
    static FadeProp props[4];
    auto heroAt = [](int i) { return V(-3000.0f + 1500.0f * (float)i, 0, 0); };
    for (int i = 0; i < count; i++) {
        PlaceAt(heroAt(i));
        // Halfway along the view, where it meets the line from the camera
        // to the hero's head as well.
        const QEVector3 head = rig.hero.headPosition;
        pos[i] = (cam().GetHeroTargetPos() + cam().GetSource()) * 0.5f;
        pos[i].y = (head.y + cam().GetSource().y) * 0.5f;
        infos[i] = QECollisionInfo();
        infos[i].prop = &props[i];
        props[i].fades = 0;
        AddSphere(&pos[i], 20, &infos[i], cases[i].flags);
    }
    for (int i = 0; i < count; i++) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        PlaceAt(heroAt(i));
        cam().VisibleTargetUpdate();
        EXPECT_EQ(cam().bVisibleTargetActive, c.bSwings ? 1 : 0);
        EXPECT_EQ(cam().FadeOutPropsUpdate(cam().GetSource(), rig.hero.headPosition), c.bBlocked);
        EXPECT_EQ(props[i].fades, c.fades);
    }
}

// ------------------------------------------------------------ the wall slide

class WallSlide : public VisibleTarget {
protected:
    // A wall across z = 400 behind the hero at the origin (the camera starts
    // nearer).
    void BuildWall() {
        std::vector<SoupTri> tris;
        WallZ(&tris, 400, -3000, 3000);
        Build(tris);
        ASSERT_LT(startZ, 350.0f);
    }
    // The camera pressed against the wall at x.
    void PressAt(float x) {
        PlaceAt(V(0, 0, 0));
        ASSERT_TRUE(cam().TryTeleport(V(x, cam().GetSource().y, 300), true));
        Press();
        ASSERT_NEAR(cam().GetSource().z, 350.0f, 0.1f);
        ASSERT_GT(cam().contactTime, 0.0f);
    }
    // What the collision step does before the slide: the collision object
    // sent toward a place behind the wall.
    QEVector3 Press() {
        const QEVector3 desired = V(cam().GetSource().x, cam().GetSource().y, 500);
        cam().CollisionObjectUpdate(desired);
        return desired;
    }
    // One frame of the slide at frame time dt.
    void Slide(float dt) {
        gUpdateTimeDelta = dt;
        const QEVector3 desired = Press();
        cam().WallSlideEnable(true);
        cam().processBits = 0;
        cam().WallSlideUpdate(desired);
    }
};

// A wall between the hero and where the camera should be: the camera comes
// in front of it with a locked custom delta of its new distance, unless
// that leaves no more than "wallSlideMinDistance"; without the slide
// enabled nothing happens.
TEST_F(WallSlide, AHitBringsTheCameraInFrontOfTheWall) {
    struct Case {
        const char* name;
        bool bEnabled;
        float minDistance;
        bool bComesIn;
    };
    const Case cases[] = {
        {"enabled", true, 50.0f, true},
        {"too near the hero", true, 10000.0f, false},
        {"not enabled", false, 50.0f, false},
    };
    BuildWall();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.desc.wallSlideMinDistance = c.minDistance;
        cam().GetDelta()->DisableCustomDelta(false);
        PressAt(0.0f);
        const QEVector3 pressed = cam().GetSource();
        const QEVector3 target = cam().GetHeroTargetPos();
        const QEVector3 desired = V(0, pressed.y, 500);
        cam().WallSlideEnable(c.bEnabled);
        cam().WallSlideUpdate(desired);
        EXPECT_EQ((cam().processBits & PXCAMPROC_WALL_SLIDE) != 0, c.bEnabled);
        EXPECT_EQ(cam().GetDelta()->IsCustomDeltaActive(), c.bComesIn);
        if (c.bComesIn) {
            // The sphere meets the wall 50 short of it; 1% of the way back.
            const float t = (350.0f - target.z) / (desired.z - target.z);
            const QEVector3 p = target + (desired - target) * (t - 0.01f);
            EXPECT_NEAR(cam().GetSource().x, p.x, 0.1f);
            EXPECT_NEAR(cam().GetSource().y, p.y, 0.1f);
            EXPECT_NEAR(cam().GetSource().z, p.z, 0.1f);
            EXPECT_NEAR(cam().GetDelta()->GetCurrentZDelta(), PXCamera::GetXZMag(target, p), 1.0f);
            EXPECT_NEAR(cam().GetDelta()->GetCurrentYDelta(), p.y - target.y, 1.0f);
        } else {
            EXPECT_NEAR(cam().GetSource().z, pressed.z, 0.01f);
            EXPECT_NEAR(cam().GetSource().x, pressed.x, 0.01f);
        }
    }
}

// Pressed against the wall, the slide first takes the side that leads
// nearer the hero; it moves only while the second stick is off centre, by
// "wallSlideSpeed" per second along the wall, and holds the new distance
// as a locked custom delta.
TEST_F(WallSlide, TheCameraSlidesAlongTheWallUnderTheStick) {
    BuildWall();
    rig.desc.wallSlideMinDistance = 10000.0f; // never in front of the wall
    const float dt = 1.0f / 60.0f;
    PressAt(100.0f);
    Slide(dt);
    EXPECT_EQ(cam().wallSlideSide, 1.0f) << "the hero lies toward -X";
    EXPECT_NE(cam().processBits & PXCAMPROC_WALL_SLIDE, 0u);
    EXPECT_NEAR(cam().GetSource().x, 100.0f, 0.01f);
    Slide(dt);
    EXPECT_NEAR(cam().GetSource().x, 100.0f, 0.01f) << "the stick is centred";
    EXPECT_FALSE(cam().GetDelta()->IsCustomDeltaActive());

    rig.input.rightStickX = 0.25f;
    for (int i = 1; i <= 3; i++) {
        Slide(dt);
        EXPECT_NEAR(cam().GetSource().x, 100.0f - (float)i * 300.0f * dt, 0.05f);
        EXPECT_NEAR(cam().GetSource().z, 350.0f, 0.1f);
    }
    const QEVector3 target = cam().GetHeroTargetPos();
    EXPECT_TRUE(cam().GetDelta()->IsCustomDeltaActive());
    EXPECT_NEAR(cam().GetDelta()->GetCurrentZDelta(), PXCamera::GetXZMag(target, cam().GetSource()), 1.0f);
    EXPECT_EQ(cam().wallSlideSide, 1.0f);
    EXPECT_EQ(cam().wallSlideSideTimer, 0.0f) << "getting nearer";
}

// Sliding away from the hero along a wall that leads the other way, the
// slide turns round once that has lasted more than 0.2 seconds.
TEST_F(WallSlide, TheSideTurnsRoundAfterAFifthOfASecondGoingAway) {
    BuildWall();
    rig.desc.wallSlideMinDistance = 10000.0f;
    const float dt = 1.0f / 16.0f; // exact sums: 0.1875 after three frames, 0.25 after four
    PressAt(-10.0f);
    cam().wallSlideSide = 1.0f; // toward -X, away from the hero
    rig.input.rightStickX = -0.5f;
    for (int i = 1; i <= 3; i++) {
        Slide(dt);
        EXPECT_NEAR(cam().GetSource().x, -10.0f - (float)i * 300.0f * dt, 0.05f);
        EXPECT_EQ(cam().wallSlideSide, 1.0f);
        EXPECT_FLOAT_EQ(cam().wallSlideSideTimer, (float)i * dt);
    }
    Slide(dt);
    EXPECT_EQ(cam().wallSlideSide, -1.0f);
    EXPECT_EQ(cam().wallSlideSideTimer, 0.0f);
    const float x = cam().GetSource().x;
    Slide(dt);
    EXPECT_NEAR(cam().GetSource().x, x + 300.0f * dt, 0.05f) << "back toward the hero";
    EXPECT_EQ(cam().wallSlideSideTimer, 0.0f);
}

TEST_F(WallSlide, TheAdjustSideLeadsNearerTheHero) {
    BuildWall();
    PressAt(100.0f);
    EXPECT_EQ(cam().WallSlideGetAdjustSide(V(0, 0, -1)), 1.0f);
    EXPECT_EQ(cam().WallSlideGetAdjustSide(V(0, 0, 1)), -1.0f);
    EXPECT_EQ(cam().WallSlideGetUpdatedAdjustSide(), 1.0f) << "the wall touched";
    PressAt(-100.0f);
    EXPECT_EQ(cam().WallSlideGetUpdatedAdjustSide(), -1.0f);
    cam().pCollisionObject->wall.Clear();
    EXPECT_EQ(cam().WallSlideGetUpdatedAdjustSide(), 0.0f) << "no wall contact";
}

// The slide's custom delta may end when the player has walked away from
// where the camera was turned, or when the places straight behind and
// pi/8 to either side are all free and seen; unless asked from the camera
// only a custom delta that is active and not already returning counts.
TEST_F(WallSlide, TheCustomDeltaEndsWhenTheHeroLeftOrTheViewBehindIsFree) {
    enum Custom { NONE, ACTIVE, RETURNING };
    struct Case {
        const char* name;
        bool bFromCamera;
        Custom custom;
        bool bLeft;   // the hero 60 from the rotate reference
        int blocked;  // a post on the line to: 0 none, 1 straight, 2 +pi/8, 3 -pi/8
        bool bResult;
    };
    const Case cases[] = {
        {"no custom delta", false, NONE, true, 0, false},
        {"returning", false, RETURNING, true, 0, false},
        {"hero left", false, ACTIVE, true, 1, true},
        {"all free", false, ACTIVE, false, 0, true},
        {"straight blocked", false, ACTIVE, false, 1, false},
        {"from the camera, all free", true, NONE, false, 0, true},
        {"from the camera, +pi/8 blocked", true, NONE, false, 2, false},
        {"from the camera, -pi/8 blocked", true, NONE, false, 3, false},
    };
    const int count = (int)(sizeof(cases) / sizeof(cases[0]));
    auto heroAt = [](int i) { return V(-4500.0f + 1200.0f * (float)i, 0, 0); };
    std::vector<SoupTri> tris;
    const float turns[] = {0.0f, 0.0f, QE_PI / 8.0f, -QE_PI / 8.0f};
    for (int i = 0; i < count; i++) {
        if (cases[i].blocked == 0) {
            continue;
        }
        const QEVector3 origin = heroAt(i) + (cases[i].bFromCamera ? V(0, 0, startZ) : V(0, 0, 0));
        const QEVector3 d = Behind(turns[cases[i].blocked]);
        Panel(&tris, origin + d * 100.0f, d, 15);
    }
    Build(tris);
    for (int i = 0; i < count; i++) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        PXCameraDelta* delta = cam().GetDelta();
        delta->DisableCustomDelta(false);
        PlaceAt(heroAt(i));
        cam().rotateReference = heroAt(i) + V(c.bLeft ? 60.0f : 0.0f, 0, 0);
        if (c.custom != NONE) {
            delta->EnableCustomDelta(true, 200.0f, 50.0f);
            if (c.custom == RETURNING) {
                delta->DisableCustomDelta(true);
            }
        }
        QEVector3 out = V(1, 2, 3);
        EXPECT_EQ(cam().WallSlideShouldDisableCustomDelta(c.bFromCamera, &out), c.bResult);
        if (c.bResult && !c.bLeft) {
            // Straight behind, the ideal offset lengthened to the current
            // length and 100 more.
            const QEVector3 origin = c.bFromCamera ? cam().GetSource() : cam().GetHeroTargetPos();
            const QEVector3 ideal = delta->GetIdealDeltaVector();
            const float length = delta->GetCurrentDeltaVector().Magnitude() + 100.0f;
            EXPECT_NEAR(out.x, origin.x, 0.01f);
            EXPECT_NEAR(out.z - origin.z, ideal.z * length / ideal.Magnitude(), 0.1f);
            EXPECT_NEAR(out.y - origin.y, ideal.y * length / ideal.Magnitude(), 0.1f);
        } else if (!c.bResult) {
            EXPECT_EQ(out.x, 1.0f) << "untouched";
        }
    }
}

// Not sliding (not enabled), a custom delta that may end is ended
// smoothly and the side forgotten; one that may not is kept.
TEST_F(WallSlide, NotSlidingEndsTheCustomDeltaWhenItMay) {
    BuildWall();
    for (bool bLeft : {true, false}) {
        SCOPED_TRACE(bLeft);
        PressAt(100.0f);
        cam().rotateReference = rig.hero.GetPos() + V(bLeft ? 60.0f : 0.0f, 0, 0);
        PXCameraDelta* delta = cam().GetDelta();
        delta->DisableCustomDelta(false);
        // Lengthened by 100 the places behind lie beyond the wall.
        delta->EnableCustomDelta(true, 340.0f, 60.0f);
        cam().wallSlideSide = -1.0f;
        cam().wallSlideSideTimer = 0.1f;
        cam().wallSlideLastPos = V(5, 5, 5);
        cam().WallSlideEnable(false);
        cam().WallSlideUpdate(V(100, 150, 500));
        EXPECT_EQ(delta->IsReturningFromCustomDelta(), bLeft);
        EXPECT_EQ(delta->IsCustomDeltaActive(), true);
        EXPECT_EQ(cam().wallSlideSide, bLeft ? 0.0f : -1.0f);
        EXPECT_EQ(cam().wallSlideSideTimer, bLeft ? 0.0f : 0.1f);
        EXPECT_EQ(cam().wallSlideLastPos.x, 0.0f);
        EXPECT_EQ(cam().processBits & PXCAMPROC_WALL_SLIDE, 0u);
    }
}

// ------------------------------------------------------------ the turning input

class ScaledJoy : public ::testing::Test {
protected:
    void SetUp() override { rig.Start(); }
    void TearDown() override {
        rig.Deinit();
        PXCameraDebug::DeinitModule();
    }
    CameraRig rig;
};

// Close in while sliding the turning input shrinks with the Z delta
// between 200 and 100: by half at 150, to nothing at 100 or less; beyond 200, or without a side,
// it is kept; pushed against the side it is kept and the side forgotten.
TEST_F(ScaledJoy, TheTurningInputShrinksCloseInWhileSliding) {
    struct Case {
        float side, z, joy;
        float expect, sideAfter;
    };
    const Case cases[] = {
        {0.0f, 150.0f, 0.8f, 0.8f, 0.0f},   {1.0f, 250.0f, 0.8f, 0.8f, 1.0f},
        {1.0f, 150.0f, 0.8f, 0.4f, 1.0f},   {-1.0f, 150.0f, -0.8f, -0.4f, -1.0f},
        {1.0f, 175.0f, 0.8f, 0.6f, 1.0f},   {1.0f, 80.0f, 0.8f, 0.0f, 1.0f},
        {-1.0f, 150.0f, 0.5f, 0.5f, 0.0f},
        {1.0f, 150.0f, -0.5f, -0.5f, 0.0f},
    };
    TestCamera& cam = rig.camera;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        SCOPED_TRACE(c.side);
        // One distance at every time.
        const PXCameraDeltaStages flat = {c.z, 0.0f, 80.0f, c.z, 0.0f, 80.0f, c.z, 0.0f, 80.0f, -1.0f, 0};
        cam.GetDelta()->SetDeltaStages(flat, true);
        ASSERT_NEAR(cam.GetDelta()->GetCurrentZDelta(), c.z, 0.01f);
        cam.wallSlideSide = c.side;
        EXPECT_NEAR(cam.WallSlideGetScaledJoyX(c.joy), c.expect, 0.005f);
        EXPECT_EQ(cam.wallSlideSide, c.sideAfter);
    }
}

} // namespace
