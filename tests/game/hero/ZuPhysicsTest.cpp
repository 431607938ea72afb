// The hero's movement physics: the ground rules that bend forces on
// slippery slopes, free fall and its terminal speed, ground glue, the edge
// detector and its clip, the stick mapping and turning, the rotation
// objects and the water queries.
#include <gtest/gtest.h>

#include <cmath>

#include "game/flow/services/GameGlobals.h"
#include "game/hero/HeroRig.h"
#include "game/hero/ZuBodyRig.h"
#include "game/hero/ZuUtils.h"

namespace {

void ExpectVec(const QEVector3& a, const QEVector3& b, float tolerance = 0.01f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// A 30-degree slope rising toward -Z: its normal and its downhill direction.
const QEVector3 kSlopeNormal = {0.0f, 0.8660254f, 0.5f, 0.0f};
const QEVector3 kDownhill = {0.0f, -0.5f, 0.8660254f, 0.0f};

TEST_F(ZuBodyWorld, SlipperySlopesPushDownhillAndTakeAwayTheUphillPart) {
    Zu* z = Stand(V(3000, 0, 0));
    struct Case {
        const char* what;
        QEVector3 normal;
        bool bWallAhead;
        QEVector3 force;
        QEVector3 expected;
    } cases[] = {
        {"at rest on 30-degree ice", kSlopeNormal, false, V(0, 0, 0), kDownhill * 1250.0f},
        {"pushing uphill gains nothing", kSlopeNormal, false, kDownhill * -1000.0f, kDownhill * 1250.0f},
        {"pushing downhill adds", kSlopeNormal, false, kDownhill * 500.0f, kDownhill * 1750.0f},
        {"sideways is kept", kSlopeNormal, false, V(700, 0, 0), V(700, 0, 0) + kDownhill * 1250.0f},
        {"uphill into a wall is kept", kSlopeNormal, true, kDownhill * -1000.0f, kDownhill * 250.0f},
        {"level ice adds nothing", V(0, 1, 0), false, V(300, 0, -200), V(300, 0, -200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OnContact(z, c.normal, 0x2);
        if (c.bWallAhead) {
            // The slope runs straight into it: wall normal . gradient < -0.85.
            z->pCollisionObject->wall.count = 1;
            z->pCollisionObject->wall.results[0] = Contact(z->GetPos(), V(0, 0, -1), 0x8);
        }
        z->groundNormal = c.normal;
        ExpectVec(z->ApplyPhysics(c.force), c.expected, 0.05f);
    }
    // Not slippery, not over a ledge: unchanged; without glue, unchanged.
    OnContact(z, kSlopeNormal, 0x8);
    z->groundDistance = 0.0f;
    ExpectVec(z->ApplyPhysics(V(10, 20, 30)), V(10, 20, 30), 0.0f);
    OnContact(z, kSlopeNormal, 0x2);
    z->abilities &= ~(u32)ZU_ABILITY_GROUND_GLUE;
    ExpectVec(z->ApplyPhysics(V(10, 20, 30)), V(10, 20, 30), 0.0f);
}

TEST_F(ZuBodyWorld, AFreeFallFollowsGravityExactlyAndStopsAtTheTerminalSpeed) {
    const float dt = 1.0f / 30.0f;
    gUpdateTimeDelta = dt;
    Zu* z = Stand(V(3600, 0, 0)); // over the drop: nothing within the glue distance
    z->abilities &= ~(u32)ZU_ABILITY_GROUND_GLUE;
    z->velocity = V(0, 0, 0);
    ASSERT_FALSE(z->OnFloor());
    const float y0 = z->GetPos().y;
    z->UpdateMovement();
    EXPECT_FLOAT_EQ(z->GetPos().y, y0 - 0.5f * 2700.0f * dt * dt) << "the first frame's drop";
    EXPECT_FLOAT_EQ(z->velocity.y, -2700.0f * dt);
    for (float terminal : {3800.0f, 1000.0f}) {
        z->SetTerminalVelocity(terminal);
        for (int i = 0; i < 60; i++) {
            z->pCollisionObject->UncheckedTeleport(V(3600, 400, 0));
            z->UpdateMovement();
            EXPECT_GE(z->velocity.y, -terminal);
        }
        EXPECT_FLOAT_EQ(z->velocity.y, -terminal);
    }
    // A frame of no time moves nothing and keeps the displacement.
    gUpdateTimeDelta = 0.0f;
    z->pCollisionObject->UncheckedTeleport(V(3600, 400, 0));
    z->SetPos(V(3600, 400, 0));
    z->SetDeltaPos(V(5, 0, 0));
    z->SetDesiredVelocity(V(100, 0, 0), 540000.0f);
    EXPECT_TRUE(std::isfinite(z->velocity.x));
    z->UpdateMovement();
    EXPECT_FLOAT_EQ(z->GetPos().y, 400.0f);
    EXPECT_FLOAT_EQ(z->displacement.x, 5.0f);
}

TEST_F(ZuBodyWorld, GroundGlueDropsTheVerticalPartOfADesiredVelocity) {
    Zu* z = Stand(V(3000, 0, 0));
    ASSERT_TRUE(z->OnFloor());
    z->velocity = V(0, 0, 0);
    z->SetDesiredVelocityVectical(500.0f, 540000.0f);
    EXPECT_FLOAT_EQ(z->velocity.y, 0.0f);
    z->UpdateMovement();
    EXPECT_NEAR(z->GetPos().y, 0.0f, 0.1f) << "not lifted";
    // On a slope a level wish follows the ground plane at its own speed.
    OnContact(z, kSlopeNormal, 0x8);
    z->velocity = V(0, 0, 0);
    z->SetDesiredVelocity(V(0, 300, -400), 540000.0f);
    EXPECT_NEAR(z->velocity.Magnitude(), 400.0f, 0.1f);
    EXPECT_NEAR(z->velocity.Dot(kSlopeNormal), 0.0f, 0.01f);
    EXPECT_GT(z->velocity.y, 0.0f) << "uphill toward -Z";
}

TEST_F(ZuBodyWorld, TheEdgeClipKeepsOnlyMotionAlongTheEdge) {
    Zu* z = Stand(V(3000, 0, 0));
    z->edgeDir = V(0, 0, 1);
    struct Case {
        QEVector3 step;
        bool bOverDrop;
        QEVector3 expected;
    } cases[] = {
        {V(0, 0, -10), true, V(0, 0, 0.05f)},   // toward the drop: a nudge away
        {V(0, 0, 10), true, V(0, 0, -0.05f)},   // away: a nudge toward it
        {V(10, 0, 0), true, V(10, 0, -0.05f)},  // along it, d = +0
        {V(0, 0, 0), true, V(0, 0, -0.05f)},    // +0
        {V(-0.0f, -0.0f, -0.0f), true, V(0, 0, 0.05f)}, // d = -0 counts by its sign bit
        {V(0, 0, -10), false, V(0, 0, -10)},    // no drop: unchanged
    };
    for (const Case& c : cases) {
        z->bOverDrop = c.bOverDrop;
        const QEVector3 out = z->ClipVelToEdge(c.step);
        EXPECT_FLOAT_EQ(out.x, c.expected.x);
        EXPECT_NEAR(out.z, c.expected.z, 1e-5f) << c.step.z << " " << std::signbit(c.step.z);
    }
}

TEST_F(ZuBodyWorld, TheEdgeDetectorFindsTheDropAheadSnapsToANewEdgeAndBlendsACurvingOne) {
    Zu* middle = Stand(V(3000, 0, 0), kPi / 2.0f);
    middle->CheckForEdge();
    EXPECT_FALSE(middle->bNearEdge);
    EXPECT_FALSE(middle->bOverDrop);

    Zu* z = Stand(V(kEdgeX - 10.0f, 0, 0), kPi / 2.0f); // facing +X, the drop ahead
    z->edgeDir = V(0, 0, 1); // an old edge at right angles: replaced
    z->CheckForEdge();
    EXPECT_TRUE(z->bNearEdge);
    EXPECT_TRUE(z->bOverDrop);
    ExpectVec(z->edgeDir, V(-1, 0, 0), 0.001f);
    const QEVector3 old = Normalise(V(-1, 0, 0.5f)); // within the 0.3 dot: followed
    z->edgeDir = old;
    z->CheckForEdge();
    ExpectVec(z->edgeDir, Normalise(old + (V(-1, 0, 0) - old) * 0.1f), 0.001f);
    // In the air the detector clears the flags and keeps the direction.
    z->pCollisionObject->floor.count = 0;
    const QEVector3 kept = z->edgeDir;
    z->CheckForEdge();
    EXPECT_FALSE(z->bNearEdge);
    ExpectVec(z->edgeDir, kept, 0.0f);
}

// A camera looking from eye toward a point, its move yaw its own yaw.
struct LookingCamera {
    LookingCamera(const QEVector3& eye, const QEVector3& at) {
        camera.Look(eye, at);
        camera.pHeroMoveYaw = &moveYaw;
        moveYaw.yaw = camera.GetYaw();
    }
    ~LookingCamera() { camera.pHeroMoveYaw = nullptr; }
    RigCamera camera;
    PXCameraHeroMoveYaw moveYaw;
};

TEST_F(ZuBodyWorld, TheStickIsReadAgainstTheCameraAndRightIsTheCamerasRight) {
    Zu* z = Stand(V(3000, 0, 0), 0.3f);
    struct Look {
        QEVector3 eye, at;
    } looks[] = {{V(3000, 100, 300), V(3000, 0, 0)}, {V(2700, 100, 0), V(3000, 0, 0)}, {V(3200, 80, -200), V(3000, 0, 0)}};
    for (const Look& l : looks) {
        LookingCamera view(l.eye, l.at);
        z->pCamera = &view.camera;
        const QEVector3 right = Normalise(V(view.camera.cameraMatrix.m[0], 0, view.camera.cameraMatrix.m[2]));
        const QEVector3 forward = Normalise(V(l.at.x - l.eye.x, 0, l.at.z - l.eye.z));
        pad.leftStickX = 1.0f;
        pad.leftStickY = 0.0f;
        pad.leftStickMagnitude = 1.0f;
        ExpectVec(z->GetJoyDir(), right, 0.02f);
        pad.leftStickX = 0.0f;
        pad.leftStickY = 1.0f;
        pad.leftStickMagnitude = 0.5f;
        ExpectVec(z->GetJoyDir(), forward * 0.5f, 0.02f);
        // Neutral: no direction, and the facing is kept outside close
        // combat; in close combat it snaps to the stick's yaw (forward).
        pad.leftStickY = 0.0f;
        pad.leftStickMagnitude = 0.0f;
        ExpectVec(z->GetJoyDir(), V(0, 0, 0), 0.0f);
        ExpectVec(z->CalcTurnDir(6.0f), z->GetDir(), 0.01f);
        gb.closeCombat.mode = true;
        ExpectVec(z->CalcTurnDir(6.0f), forward, 0.02f);
        gb.closeCombat.mode = false;
    }
    // No camera: no stick.
    z->pCamera = nullptr;
    pad.leftStickX = 1.0f;
    pad.leftStickMagnitude = 1.0f;
    ExpectVec(z->GetJoyDir(), V(0, 0, 0), 0.0f);
    // Movement off: the idle input, so no stick either.
    LookingCamera view(V(3000, 100, 300), V(3000, 0, 0));
    z->pCamera = &view.camera;
    z->bMovementEnabled = 0;
    ExpectVec(z->GetJoyDir(), V(0, 0, 0), 0.0f);
    z->bMovementEnabled = 1;
    z->pCamera = nullptr;
    pad.leftStickX = pad.leftStickMagnitude = 0.0f;
}

TEST_F(ZuBodyWorld, RotationsSnapAtRate900SmoothOtherwiseAndPitchStaysWithinOneRadian) {
    gUpdateTimeDelta = 0.001f;
    ZuRotation r;
    r.Init(nullptr, 0);
    r.RotateTowards(0.2f, 1.0f, -0.3f, 900.0f);
    ExpectVec(r.pyr, V(0.2f, 1.0f, -0.3f), 0.0f);
    r.ResetPYR();
    r.RotateTowards(0.0f, 1.0f, 0.0f, 899.0f);
    EXPECT_GT(r.pyr.y, 0.1f);
    EXPECT_LT(r.pyr.y, 0.9f) << "smoothed, not snapped";
    struct Pitch {
        QEVector3 dir;
        float pitch;
    } pitches[] = {{V(0, 1, 0), -1.0f}, {V(0, -1, 0), 1.0f}, {V(0, 0.3f, 1), -std::asin(0.3f / std::sqrt(1.09f))},
                   {V(0, 0.01f, 0.01f), 0.2f}}; // too short: unchanged
    for (const Pitch& p : pitches) {
        r.pyr = V(0.2f, 0, 0);
        r.PitchTowards(p.dir, 900.0f);
        EXPECT_NEAR(r.pyr.x, p.pitch, 0.0001f);
    }
    // The whole model's rotation keeps its facing through a reset (the
    // state changes reset it); a node's goes back to zero.
    Zu* z = Stand(V(3000, 0, 0), 1.2f);
    z->bodyRotation.RotateTowards(0.1f, 1.2f, 0.2f, 900.0f);
    z->bodyRotation.ResetPYR();
    ExpectVec(z->bodyRotation.pyr, V(0, 1.2f, 0), 0.0f);
    EXPECT_NEAR(z->GetYaw(), 1.2f, 0.001f);
    r.ResetPYR();
    ExpectVec(r.pyr, V(0, 0, 0), 0.0f);
}

TEST_F(ZuBodyWorld, WaterQueries) {
    Zu* z = Stand(V(3000, 0, 0));
    Pond pond(V(3000, 0, 0), 200.0f); // surface at y 100
    float depth = -1.0f;
    int types = -1;
    EXPECT_TRUE(z->InWater(&depth, &types));
    EXPECT_FLOAT_EQ(depth, 100.0f - z->GetPos().y);
    EXPECT_EQ(types, 0);
    // Standing on a surface of id exactly 0x100: no water under it.
    OnContact(z, V(0, 1, 0), 0x100);
    EXPECT_FALSE(z->InWater(&depth, nullptr));
    OnContact(z, V(0, 1, 0), 0x101);
    EXPECT_TRUE(z->InWater(&depth, nullptr));
    // The vehicle state tests 50 lower: a hero 80 above the bottom of the
    // water (y -100) is in it on foot, and below it when riding.
    z->pCollisionObject->floor.count = 0;
    z->SetPos(V(3000, -80, 0));
    EXPECT_TRUE(z->InWater(nullptr, nullptr));
    z->stateMachine.Reset(Zu::STATE_VEHICLE, nullptr);
    EXPECT_FALSE(z->InWater(nullptr, nullptr));
    z->stateMachine.Reset(Zu::STATE_IDLE, nullptr);
}

TEST_F(ZuBodyWorld, HarmfulWaterBurnsTheHeroAndReportsNoDepth) {
    Zu* z = Stand(V(3000, 0, 0));
    z->stateMachine.Reset(Zu::STATE_IDLE, nullptr);
    Pond pond(V(3000, 0, 0), 200.0f);
    pond.desc.volumeType = 0x1;
    const int before = z->health.GetInfo()->current;
    float depth = -1.0f;
    EXPECT_FALSE(z->InWater(&depth, nullptr));
    EXPECT_FLOAT_EQ(depth, -1.0f) << "no depth written";
    EXPECT_LT(z->health.GetInfo()->current, before) << "burnt";
    EXPECT_EQ(z->GetState(), Zu::STATE_HURT) << "knocked to safety";
}

TEST_F(ZuBodyWorld, AFallDiveIsPredictedOnlyIntoDeepHarmlessWater) {
    Zu* z = Stand(V(3000, 0, 0));
    z->pCollisionObject->floor.count = 0;
    // Jumping off the cliff toward +X: the arc lands on the lower floor
    // (y -500), about 0.5 s after the top.
    z->SetPos(V(kEdgeX - 20.0f, 0, 0));
    z->velocity = V(400, 600, 0);
    struct Case {
        float depth; // of water over the lower floor, 0: none
        u32 type;
        bool bDive;
        bool bHarmful;
    } cases[] = {{0.0f, 0, false, false}, {63.0f, 0, false, false}, {120.0f, 0, true, false}, {120.0f, 1, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        std::unique_ptr<Pond> pond;
        if (c.depth > 0.0f) {
            // A box from y -600 up to the surface, wide enough for the landing.
            const float top = -500.0f + c.depth;
            pond = std::make_unique<Pond>(V(3500, (top - 600.0f) * 0.5f, 0), top + 600.0f);
            pond->desc.volumeType = c.type;
        }
        bool bHarmful = false;
        EXPECT_EQ(z->ShouldFallDive(&bHarmful), c.bDive);
        EXPECT_EQ(bHarmful, c.bHarmful);
    }
    // Far below the apex: the fifth segment reaches down 50000.
    z->SetPos(V(3600, 3000, 0));
    z->velocity = V(0, 0, 0);
    Pond deep(V(3600, -500, 0), 400.0f);
    EXPECT_TRUE(z->ShouldFallDive(nullptr));
}

TEST_F(ZuBodyWorld, TheGroundQueries) {
    Zu* z = Stand(V(3000, 0, 0));
    OnContact(z, V(0, 1, 0), 0x4002);
    EXPECT_EQ(z->GetFloorID(), 0x4002u);
    EXPECT_TRUE(z->TestFloorID(0x2));
    EXPECT_FALSE(z->TestFloorID(0x1));
    EXPECT_EQ(z->GetWallID(), 0u);
    z->velocity = V(86, 0, 0);
    EXPECT_TRUE(z->CanBeHeard());
    z->velocity = V(85, 0, 0);
    EXPECT_FALSE(z->CanBeHeard()) << "85 a second is silent";
    // Sliding down ice with the stick not pushing downhill.
    OnContact(z, kSlopeNormal, 0x2);
    z->groundNormal = kSlopeNormal;
    z->velocity = kDownhill * 250.0f;
    EXPECT_TRUE(z->SlipTest());
    z->velocity = kDownhill * 150.0f;
    EXPECT_FALSE(z->SlipTest());
    OnContact(z, kSlopeNormal, 0x8);
    z->velocity = kDownhill * 250.0f;
    EXPECT_FALSE(z->SlipTest()) << "not slippery";
}

} // namespace
