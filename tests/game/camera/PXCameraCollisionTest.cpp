// The camera's collision on small worlds written onto a disc: the camera
// collision list, teleports, the reset from an unsafe start, the slide
// along a wall, snap to safety and the blocked-view test.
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

// A wall across z = z0 (facing -Z, toward the hero at the origin) over
// x0..x1 and y0..y1.
void WallZ(std::vector<SoupTri>* out, float z0, float x0, float x1, float y0, float y1) {
    Quad(out, V(x0, y0, z0), V(x1, y0, z0), V(x1, y1, z0), V(x0, y1, z0), V(0, 0, -1));
}
// A wall across x = x0 over z0..z1 and y0..y1.
void WallX(std::vector<SoupTri>* out, float x0, float z0, float z1, float y0, float y1) {
    Quad(out, V(x0, y0, z0), V(x0, y0, z1), V(x0, y1, z1), V(x0, y1, z0), V(-1, 0, 0));
}
// The floor, and a post in a far corner that gives the world its height
// (queries visit a manager only where its box is).
void Floor(std::vector<SoupTri>* out) {
    Quad(out, V(-3000, 0, -3000), V(3000, 0, -3000), V(3000, 0, 3000), V(-3000, 0, 3000), V(0, 1, 0));
    WallZ(out, 2990, 2990, 3000, -3000, 3000);
}

class CameraCollision : public CameraWorldTest {
protected:
    void TearDown() override {
        PXCamera::pIsStaleCollisionInfo = savedStaleTest;
        CameraWorldTest::TearDown();
    }
    // The world of these triangles (a floor is added) and the camera
    // started behind the hero at the origin.
    void Build(std::vector<SoupTri> tris) {
        Floor(&tris);
        BuildWorld(tris);
        Start();
    }
    void Start() {
        rig.Start();
        bStarted = true;
    }
    // The camera placed at p (its collision object too).
    void PlaceCamera(const QEVector3& p) { ASSERT_TRUE(cam().TryTeleport(p, true)); }
    QEVector3 HeroCentre() const { return rig.hero.collisionCentre; }
    static bool Near(const QEVector3& a, const QEVector3& b, float tolerance) {
        return (a - b).MagSquared() <= tolerance * tolerance;
    }

    bool (*savedStaleTest)(const QECollisionInfo*) = PXCamera::pIsStaleCollisionInfo;
};

// ------------------------------------------------------------ the collision list

TEST_F(CameraCollision, ListedItemsCollideWithTheCameraAsTheirEntrySays) {
    Build({});
    QEVector3 ballPos = V(500, 100, 0);
    QECollisionInfo ball;
    AddSphere(&ballPos, 30, &ball);
    const QEVector3 from = V(400, 100, 0), to = V(600, 100, 0);
    auto cameraHits = [&]() {
        QECollisionResult r = Fresh();
        return cam().RayCollide(from, to, &r, QECOLLISION_MODE_ALL, 0, true);
    };
    auto worldHits = [&]() {
        QECollisionResult r = Fresh();
        return QECollision_RayCollide(from, to, &r, QECOLLISION_MODE_ALL, 0);
    };

    AddCameraCollisionItemMessage add;
    add.Init(&ball, false);
    cam().Message(&add);
    ASSERT_EQ(cam().GetCameraCollisionItemCount(), 1);
    EXPECT_FALSE(cameraHits()) << "collides-with-camera false: invisible to camera queries";
    EXPECT_EQ(ball.enabled, 1) << "its own state is back after the query";
    EXPECT_TRUE(worldHits()) << "other queries see it as it is";
    EXPECT_TRUE(cam().IsPointSafe(ballPos, nullptr)) << "nor to the safety tests";

    // A camera-only item: its own collision off, the camera's on.
    RemoveCameraCollisionItemMessage remove;
    remove.Init(&ball);
    cam().Message(&remove);
    EXPECT_EQ(cam().GetCameraCollisionItemCount(), 0);
    cam().Message(&remove); // not listed: nothing
    EXPECT_EQ(cam().GetCameraCollisionItemCount(), 0);
    ball.enabled = 0;
    add.Init(&ball, true);
    cam().Message(&add);
    cam().Message(&add); // already listed: ignored
    EXPECT_EQ(cam().GetCameraCollisionItemCount(), 1);
    EXPECT_TRUE(cameraHits());
    EXPECT_FALSE(worldHits());
    EXPECT_EQ(ball.enabled, 0);
}

TEST_F(CameraCollision, AFullListIgnoresFurtherItems) {
    Build({});
    // A list of two ("maxCameraCollisionInfoItems" 2).
    cam().cameraCollisionList.Deinit();
    cam().cameraCollisionList.Init("Camera Collision List", 2);
    QECollisionInfo infos[3];
    for (QECollisionInfo& info : infos) {
        cam().AddCameraCollisionItem(&info, true);
    }
    EXPECT_EQ(cam().GetCameraCollisionItemCount(), 2);
    infos[2].enabled = 7;
    cam().SetCameraCollisionInfoItems(true);
    cam().SetCameraCollisionInfoItems(false);
    EXPECT_EQ(infos[2].enabled, 7) << "the refused item is never touched";
}

QECollisionInfo* gStaleInfo = nullptr;
bool IsStale(const QECollisionInfo* info) { return info == gStaleInfo; }

// A chunk's unloading is seen through the camera's stale-record test (by
// default the chunk scene's): the entry goes before its record is touched.
TEST_F(CameraCollision, AnEntryOfAnUnloadedChunkIsDropped) {
    Build({});
    QECollisionInfo kept, unloaded;
    cam().AddCameraCollisionItem(&kept, false);
    cam().AddCameraCollisionItem(&unloaded, false);
    ASSERT_EQ(cam().GetCameraCollisionItemCount(), 2);
    gStaleInfo = &unloaded;
    PXCamera::pIsStaleCollisionInfo = IsStale;
    unloaded.enabled = 0xAB; // freed memory: whatever it holds now
    cam().SetCameraCollisionInfoItems(true);
    EXPECT_EQ(unloaded.enabled, 0xAB);
    EXPECT_EQ(kept.enabled, 0) << "the live entry was made camera-collidable as listed";
    cam().SetCameraCollisionInfoItems(false);
    EXPECT_EQ(kept.enabled, 1);
    EXPECT_EQ(cam().GetCameraCollisionItemCount(), 1);
    // The freed place takes a new item.
    gStaleInfo = nullptr;
    cam().AddCameraCollisionItem(&unloaded, true);
    EXPECT_EQ(cam().GetCameraCollisionItemCount(), 2);
}

// ------------------------------------------------------------ teleports

// Walls whose tops stand 35 and 45 units above the teleport points; the
// teleport rises by 10 up to 9 times until the sphere (radius 50) is free.
TEST_F(CameraCollision, TryTeleportRisesTenStepsAtMost) {
    struct Case {
        float x;
        float top; // above the teleport point
        bool bMoves;
    };
    const Case cases[] = {{600.0f, 35.0f, true}, {-600.0f, 45.0f, false}};
    const float y = 200.0f;
    std::vector<SoupTri> tris;
    for (const Case& c : cases) {
        WallX(&tris, c.x, -200, 200, 0, y + c.top);
    }
    Build(tris);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        const QEVector3 point = V(c.x, y, 0);
        PlaceCamera(V(0, 150, 300));
        const QEVector3 before = cam().GetSource();
        cam().yawDelta = 0.25f;
        cam().contactTime = 0.5f;
        gLogs.clear();
        EXPECT_EQ(cam().TryTeleport(point, true), c.bMoves);
        if (c.bMoves) {
            // Raised 90, then settled onto the wall's top edge by at most 10.
            const QEVector3 p = cam().GetSource();
            EXPECT_NEAR(p.x, point.x, 0.01f);
            EXPECT_NEAR(p.z, point.z, 0.01f);
            EXPECT_GE(p.y, point.y + 80.0f);
            EXPECT_LE(p.y, point.y + 90.0f);
            EXPECT_TRUE(Near(cam().GetCollisionObjectPos(), cam().GetSource(), 0.0f));
            EXPECT_EQ(cam().yawDelta, 0.0f);
            EXPECT_EQ(cam().contactTime, 0.0f);
            EXPECT_EQ(LogCount("Teleporting camera"), 1);
            EXPECT_EQ(LogCount("angleOffset being reset in CameraWasTeleported()"), 1);
        } else {
            EXPECT_TRUE(Near(cam().GetSource(), before, 0.0f)) << "nothing changes";
            EXPECT_TRUE(Near(cam().GetCollisionObjectPos(), before, 0.0f));
            EXPECT_EQ(cam().yawDelta, 0.25f);
            EXPECT_EQ(cam().contactTime, 0.5f);
            EXPECT_TRUE(gLogs.empty());
        }
    }
}

// Pushed out of a wall it overlaps, the camera reports the move; on free
// ground it stays where it was put.
TEST_F(CameraCollision, TeleportPushOutMovesTheCameraOutOfAWall) {
    std::vector<SoupTri> tris;
    WallX(&tris, 600, -200, 200, 0, 1000);
    Build(tris);
    EXPECT_TRUE(cam().TeleportPushOut(V(580, 300, 0)));
    EXPECT_NEAR(cam().GetSource().x, 600.0f - 50.0f, 0.2f);
    EXPECT_TRUE(cam().IsPointSafe(cam().GetSource(), nullptr));
    EXPECT_FALSE(cam().TeleportPushOut(V(0, 300, 0)));
    EXPECT_TRUE(Near(cam().GetSource(), V(0, 300, 0), 0.0f));
}

// A sphere swept toward a wall stops short of the hit by the back-off (a
// fraction of the way); without a hit it reaches the end.
TEST_F(CameraCollision, TheSafePlaceAwayFromCollisionBacksOffFromTheHit) {
    std::vector<SoupTri> tris;
    WallX(&tris, 600, -200, 200, 0, 1000);
    Build(tris);
    const QEVector3 from = V(0, 300, 0), to = V(1000, 300, 0);
    QECollisionResult r = Fresh();
    const QEVector3 p = cam().GetSafePosAwayFromCollision(from, to, 50, 0, 0.1f, &r);
    EXPECT_NEAR(p.x, 1000.0f * (r.dist - 0.1f), 0.01f);
    EXPECT_NEAR(r.dist, 0.55f, 0.001f) << "the sphere meets the wall 50 short of it";
    EXPECT_TRUE(Near(cam().GetSafePosAwayFromCollision(from, to, 50, 0, 0.7f, nullptr), from, 0.0f));
    EXPECT_TRUE(Near(cam().GetSafePosAwayFromCollision(from, V(300, 300, 0), 50, 0, 0.1f, nullptr),
                     V(300, 300, 0), 0.0f));
}

// ------------------------------------------------------------ reset

// The hero at the origin faces -Z, so the default camera sits behind it at
// +Z, level with the target. A block of walls behind the hero (every 40
// units, so a sphere of radius 50 inside it always touches one) rules out
// the first pitches.
TEST_F(CameraCollision, ResetFromAnUnsafeStartTakesTheFirstSafePitch) {
    std::vector<SoupTri> tris;
    for (float z = 150.0f; z <= 600.0f; z += 40.0f) {
        WallZ(&tris, z, -600, 600, -100, 200);
    }
    Quad(&tris, V(-600, 200, 150), V(600, 200, 150), V(600, 200, 590), V(-600, 200, 590), V(0, 1, 0));
    Build(tris);
    EXPECT_EQ(LogCount("Didn't use default delta time because it was unsafe"), 1);
    const QEVector3 offset = cam().GetSource() - cam().GetTarget();
    // Pitch 0 lies in the block and the ray to pitch pi/5 crosses it: the
    // third, 2 pi/5, is taken.
    EXPECT_NEAR(std::atan2(offset.y, offset.z), 2.0f * QE_PI / 5.0f, 0.02f);
    EXPECT_NEAR(offset.x, 0.0f, 0.01f);
    EXPECT_TRUE(cam().IsPointSafeAndViewClear(HeroCentre(), cam().GetSource(), nullptr));
}

TEST_F(CameraCollision, ResetWithNoSafePitchKeepsTheDefaultPlace) {
    // Where the camera goes without collision.
    CameraRig open;
    open.Start();
    const QEVector3 free = open.camera.GetSource();
    open.Deinit();
    gLogs.clear();
    // A wall through the hero along the view plane: every pitch touches it.
    std::vector<SoupTri> tris;
    WallX(&tris, 0, -3000, 3000, -3000, 3000);
    Build(tris);
    EXPECT_EQ(LogCount("Didn't use default delta time because it was unsafe"), 1);
    EXPECT_TRUE(Near(cam().GetSource(), free, 0.01f));
}

// ------------------------------------------------------------ the collision step

// The hero backs toward a wall until the camera's place lies behind it,
// then steps sideways: the camera, which keeps its bearing from the hero,
// slides along the wall, kept off it by its radius.
TEST_F(CameraCollision, TheChasingCameraSlidesAlongAWall) {
    std::vector<SoupTri> tris;
    WallZ(&tris, 400, -3000, 3000, -100, 3000);
    Build(tris);
    cam().SnapToSafetyEnable(false);
    ASSERT_LT(cam().GetSource().z, 350.0f);
    for (int i = 0; i < 40; i++) {
        rig.MoveHero(V(0, 0, 5));
        rig.Frames();
    }
    EXPECT_NEAR(cam().GetSource().z, 400.0f - 50.0f, 0.2f) << "held off the wall by its radius";
    EXPECT_NEAR(cam().GetSource().x, 0.0f, 0.01f);
    EXPECT_GT(cam().contactTime, 0.0f);
    bool bSlid = false;
    for (int i = 0; i < 30 && !bSlid; i++) {
        rig.MoveHero(V(3, 0, 0));
        rig.Frames();
        bSlid = std::fabs(cam().GetSource().x) > 100.0f;
    }
    ASSERT_TRUE(bSlid);
    EXPECT_NEAR(cam().GetSource().z, 400.0f - 50.0f, 0.2f) << "along the wall";
    EXPECT_GT(cam().contactTime, 0.5f) << "touching it all the while";
    ASSERT_NE(cam().GetWallCR(), nullptr);
    EXPECT_NEAR(cam().GetWallCR()->normal.z, -1.0f, 0.01f);
    // Away from the wall the contact ends.
    for (int i = 0; i < 60; i++) {
        rig.MoveHero(V(0, 0, -10));
        rig.Frames();
    }
    EXPECT_EQ(cam().contactTime, 0.0f);
    EXPECT_LT(cam().GetSource().z, 300.0f);
}

TEST_F(CameraCollision, WithoutAWorldNothingCollides) {
    Start();
    const int queries = PXCamera::queryCount;
    QECollisionResult r = Fresh();
    EXPECT_FALSE(cam().RayCollide(V(0, -1000, 0), V(0, 1000, 0), &r, QECOLLISION_MODE_ALL, 0, true));
    EXPECT_TRUE(cam().IsPointSafe(V(0, 0, 0), nullptr));
    EXPECT_EQ(PXCamera::queryCount, queries);
    cam().viewBlockedTime = 2.0f;
    cam().contactTime = 2.0f;
    const QEVector3 desired = V(0, 500, 900);
    cam().SetSource(desired);
    cam().CollisionUpdate();
    EXPECT_TRUE(Near(cam().GetSource(), desired, 0.0f));
    EXPECT_EQ(cam().viewBlockedTime, 2.0f);
}

// ------------------------------------------------------------ snap to safety

// The camera pressed against a wall (contact time above 0) but seeing the
// hero still snaps (mode 0: to the desired place) while it is farther than
// "snapToSafetyDistance" (100) from it; a custom delta snaps it even nearer.
TEST_F(CameraCollision, SnapToSafetyRunsOnlyAwayFromTheDesiredPlace) {
    struct Case {
        float away;
        float contact, blocked;
        bool bCustom;
        bool bSnaps;
    };
    const Case cases[] = {
        {150.0f, 0.5f, 0.0f, false, true},
        {80.0f, 0.5f, 0.0f, false, false},
        {80.0f, 0.5f, 0.0f, true, true},
        {150.0f, 0.0f, 0.0f, false, false},
        {150.0f, 0.0f, 0.3f, false, true},
    };
    Build({});
    const QEVector3 desired = V(0, 150, 300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.away);
        SCOPED_TRACE(c.bCustom);
        PlaceCamera(desired + V(c.away, 0, 0));
        if (c.bCustom) {
            cam().GetDelta()->EnableCustomDelta(true, 200.0f, 60.0f);
        } else {
            cam().GetDelta()->DisableCustomDelta(false);
        }
        cam().SnapToSafetyEnable(true);
        cam().processBits = 0;
        cam().snapMode = 0;
        cam().contactTime = c.contact;
        cam().viewBlockedTime = c.blocked;
        cam().SnapToSafetyUpdate(desired);
        EXPECT_EQ((cam().processBits & PXCAMPROC_SNAP_TO_SAFETY) != 0, c.bSnaps);
        EXPECT_EQ(Near(cam().GetSource(), desired, 0.01f), c.bSnaps);
        EXPECT_EQ(cam().snapMode, c.bSnaps ? 1 : 0) << "each needed snap tries the next kind";
    }
    cam().SnapToSafetyEnable(false);
    PlaceCamera(desired + V(150, 0, 0));
    cam().contactTime = 0.5f;
    cam().SnapToSafetyUpdate(desired);
    EXPECT_FALSE(Near(cam().GetSource(), desired, 0.01f)) << "switched off";
}

// Each frame that needs a snap tries the next kind: the desired place
// lies in a wall (mode 0 fails), the ideal place on the same bearing is
// free (mode 1 takes it).
TEST_F(CameraCollision, AFailedSnapTriesTheIdealPlaceNext) {
    std::vector<SoupTri> tris;
    WallZ(&tris, 500, -300, 300, 0, 400);
    Build(tris);
    const QEVector3 desired = V(0, 150, 500);
    PlaceCamera(V(250, 150, 300));
    const QEVector3 start = cam().GetSource();
    cam().SnapToSafetyEnable(true);
    cam().snapMode = 0;
    cam().contactTime = 0.5f;
    cam().SnapToSafetyUpdate(desired);
    EXPECT_TRUE(Near(cam().GetSource(), start, 0.0f));
    ASSERT_EQ(cam().snapMode, 1);
    cam().contactTime = 0.5f;
    cam().SnapToSafetyUpdate(desired);
    const QEVector3 ideal = cam().GetIdealSource(HeroCentre(), desired - HeroCentre(), nullptr);
    EXPECT_TRUE(Near(cam().GetSource(), ideal, 0.01f));
    EXPECT_EQ(cam().snapMode, 2);
}

// The force snap (mode 2) waits for a view blocked more than 1 second.
TEST_F(CameraCollision, TheForceSnapNeedsAViewBlockedMoreThanOneSecond) {
    Build({});
    const QEVector3 desired = V(0, 60, 700);
    for (float blocked : {1.0f, 1.001f}) {
        SCOPED_TRACE(blocked);
        PlaceCamera(V(0, 60, 500));
        const QEVector3 start = cam().GetSource();
        cam().SnapToSafetyEnable(true);
        cam().snapMode = 2;
        cam().viewBlockedTime = blocked;
        cam().SnapToSafetyUpdate(desired);
        EXPECT_EQ(cam().snapMode, 0);
        const bool bSnapped = !Near(cam().GetSource(), start, 0.01f);
        EXPECT_EQ(bSnapped, blocked > 1.0f);
        if (bSnapped) {
            // Behind the hero along the desired direction, at the ideal distance.
            const QEVector3 ideal = cam().GetDelta()->GetIdealDeltaVector();
            const QEVector3 expect = cam().GetIdealSource(cam().GetHeroTargetPos(), V(0, 0, 1), &ideal);
            EXPECT_TRUE(Near(cam().GetSource(), expect, 1.0f));
            EXPECT_EQ(cam().viewBlockedTime, 0.0f);
        }
    }
}

// A small closed box round the hero's centre blocks every ray from it: each
// of the 19 directions is tried twice (at the current time and at 0.1), one
// ray each, and everything the tries changed comes back.
TEST_F(CameraCollision, SnapToDirectionForceTriesNineteenDirectionsTwice) {
    std::vector<SoupTri> tris;
    const float lo = -30.0f, hi = 30.0f, y0 = 20.0f, y1 = 80.0f;
    WallZ(&tris, lo, lo, hi, y0, y1);
    WallZ(&tris, hi, lo, hi, y0, y1);
    WallX(&tris, lo, lo, hi, y0, y1);
    WallX(&tris, hi, lo, hi, y0, y1);
    Quad(&tris, V(lo, y1, lo), V(hi, y1, lo), V(hi, y1, hi), V(lo, y1, hi), V(0, 1, 0));
    Quad(&tris, V(lo, y0, lo), V(hi, y0, lo), V(hi, y0, hi), V(lo, y0, hi), V(0, -1, 0));
    Build(tris);
    const QEVector3 start = cam().GetSource();
    cam().GetDelta()->SetTime(0.6f, 0.0f);
    cam().GetDelta()->SnapZDrag(12.0f);
    gLogs.clear();
    const int queries = PXCamera::queryCount;
    EXPECT_FALSE(cam().SnapToDirectionForce(V(0, 0, 1)));
    EXPECT_EQ(PXCamera::queryCount - queries, 19 * 2);
    EXPECT_EQ(LogCount("SnapToDirection failed"), 19 * 2) << "each retry and each direction's try";
    EXPECT_EQ(LogCount("Failed to snap behind hero!"), 1);
    EXPECT_TRUE(Near(cam().GetSource(), start, 0.0f));
    EXPECT_FLOAT_EQ(cam().GetDelta()->GetTime(), 0.6f);
    EXPECT_FLOAT_EQ(cam().GetDelta()->GetZDrag(), 12.0f);
}

// With the straight direction and the first turn to one side blocked, the
// same turn to the other side is taken.
TEST_F(CameraCollision, SnapToDirectionForceTurnsMinusThenPlus) {
    CameraRig open;
    open.Start();
    const QEVector3 centre = open.hero.collisionCentre;
    open.Deinit();
    const QEVector3 dir = V(0, 0, 1);
    const float yaw = PXMath_GetYaw(dir);
    std::vector<SoupTri> tris;
    // A small panel across the ray from the centre, 100 units out.
    auto block = [&](float y) {
        const QEVector3 d = PXMath_GetDirection(y);
        const QEVector3 at = centre + d * 100.0f;
        const QEVector3 side = V(d.z, 0, -d.x) * 15.0f;
        Quad(&tris, at - side + V(0, -40, 0), at + side + V(0, -40, 0), at + side + V(0, 200, 0),
             at - side + V(0, 200, 0), -d);
    };
    block(yaw);
    block(yaw - QE_PI / 10.0f);
    Build(tris);
    ASSERT_TRUE(cam().SnapToDirectionForce(dir));
    // Along the turned direction from the hero target, at the ideal distance.
    const QEVector3 offset = cam().GetSource() - cam().GetTarget();
    const QEVector3 turned = PXMath_GetDirection(yaw + QE_PI / 10.0f);
    const float along = std::sqrt(offset.x * offset.x + offset.z * offset.z);
    EXPECT_NEAR(offset.x / along, turned.x, 0.001f);
    EXPECT_NEAR(offset.z / along, turned.z, 0.001f);
    EXPECT_NEAR(along, cam().GetDelta()->GetIdealZDelta(), 0.5f);
    EXPECT_GT(offset.y, 0.0f);
    EXPECT_EQ(cam().GetTarget().x, 0.0f);
    EXPECT_EQ(cam().GetTarget().z, 0.0f);
}

TEST_F(CameraCollision, TheViewTestPassesAtMostEightSeeThroughProps) {
    const u32 seeThrough = 0x10, fade = 0x20, solid = 0x40;
    struct Case {
        const char* name;
        std::vector<u32> props; // flags of each prop, nearest first
        bool bBlocked;
        std::vector<int> fades; // 1053s each prop receives
    };
    const Case cases[] = {
        {"eight see-through, a solid ninth untested",
         {seeThrough | fade, seeThrough, seeThrough | fade, seeThrough, seeThrough, seeThrough, seeThrough,
          seeThrough | fade, solid | fade},
         false,
         {1, 0, 1, 0, 0, 0, 0, 1, 0}},
        {"a solid prop among them", {seeThrough | fade, solid | fade, seeThrough | fade}, true, {1, 1, 1}},
        {"see-through only", {seeThrough, seeThrough | fade}, false, {0, 1}},
    };
    Build({});
    rig.desc.noCollideMaterialID = seeThrough;
    rig.desc.fadeMaterialID = fade;
    cam().activeUserFlags |= PXCAMUSER_FADE_OUT_PROPS;
    // Each row of props on its own line, away from the others.
    static QEVector3 pos[3][9];
    static QECollisionInfo infos[3][9];
    static FadeProp props[3][9];
    for (int k = 0; k < 3; k++) {
        const Case& c = cases[k];
        for (size_t i = 0; i < c.props.size(); i++) {
            pos[k][i] = V(1000.0f + 300.0f * (float)k, 100, 100.0f * (float)(i + 1));
            infos[k][i] = QECollisionInfo();
            infos[k][i].prop = &props[k][i];
            props[k][i].fades = 0;
            AddSphere(&pos[k][i], 20, &infos[k][i], c.props[i]);
        }
    }
    for (int k = 0; k < 3; k++) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.name);
        const float x = 1000.0f + 300.0f * (float)k;
        EXPECT_EQ(cam().FadeOutPropsUpdate(V(x, 100, 0), V(x, 100, 1000)), c.bBlocked);
        for (size_t i = 0; i < c.props.size(); i++) {
            EXPECT_EQ(props[k][i].fades, c.fades[i]) << i;
            EXPECT_EQ(infos[k][i].enabled, 1) << "switched back on";
        }
    }
    const QEVector3 eye = V(1000, 100, 0), head = V(1000, 100, 1000);
    cam().activeUserFlags &= ~(u32)PXCAMUSER_FADE_OUT_PROPS;
    EXPECT_FALSE(cam().FadeOutPropsUpdate(eye, head)) << "off: never blocked";
}

TEST_F(CameraCollision, LevelGeometryBlocksTheViewAndKeepsTheLastVisiblePoint) {
    std::vector<SoupTri> tris;
    WallZ(&tris, 500, 1500, 2500, -100, 1000);
    Build(tris);
    cam().activeUserFlags |= PXCAMUSER_FADE_OUT_PROPS | PXCAMUSER_UPDATE_STORED_COLLISION_DATA;
    const QEVector3 eye = V(2000, 100, 0);
    EXPECT_TRUE(cam().FadeOutPropsUpdate(eye, V(2000, 100, 1000)));
    EXPECT_FALSE(cam().FadeOutPropsUpdate(eye, V(2000, 100, 400)));

    cam().SetSource(eye);
    cam().UpdateStoredCollisionData(true);
    EXPECT_EQ(cam().viewBlockedTime, 0.0f);
    cam().SetSource(V(2000, 100, 50));
    gUpdateTimeDelta = 0.25f;
    cam().UpdateStoredCollisionData(false);
    cam().UpdateStoredCollisionData(false);
    EXPECT_FLOAT_EQ(cam().viewBlockedTime, 0.5f);
    EXPECT_TRUE(Near(cam().GetLastVisiblePointPos(), eye, 0.0f));
}

} // namespace
