// The gameplay camera's floor pitch, wall slide, snaps and water handling
// on small worlds written onto a disc: when a floor is too close, the tilt
// up in steps and the wait before easing down, the wait after a teleport,
// the slide along a wall that only the player's stick starts and its
// return, the snap requests in their order, and water volumes left out of
// the camera's own tests.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "GameCameraFixture.h"
#include "engine/core/math/QETrig.h"
#include "framework/PXMath.h"
#include "framework/support/PondDouble.h"
#include "game/flow/records/GameData.h"

namespace {

const float kDegree = QE_PI / 180.0f;
// The soup's material whose word is 0x1000.
const int kNoPitchMaterial = 12;

// A horizontal quad at height y over x0..x1, z0..z1, facing up (or down).
void Flat(std::vector<SoupTri>* out, float y, float x0, float x1, float z0, float z1, bool bUp = true,
          int material = 0) {
    Quad(out, V(x0, y, z0), V(x1, y, z0), V(x1, y, z1), V(x0, y, z1), V(0, bUp ? 1.0f : -1.0f, 0), material);
}
// A wall across z = z0 over x0..x1, facing -Z.
void WallZ(std::vector<SoupTri>* out, float z0, float x0, float x1) {
    Quad(out, V(x0, -100, z0), V(x1, -100, z0), V(x1, 3000, z0), V(x0, 3000, z0), V(0, 0, -1));
}
// A wall across x = x0 over z0..z1, facing -X.
void WallX(std::vector<SoupTri>* out, float x0, float z0, float z1) {
    Quad(out, V(x0, -100, z0), V(x0, -100, z1), V(x0, 3000, z1), V(x0, 3000, z0), V(-1, 0, 0));
}
// Two tiny quads at far corners: the manager's box, which queries must meet,
// covers every station.
void Bounds(std::vector<SoupTri>* out) {
    Flat(out, -2000, -3000, -2990, -3000, -2990);
    Flat(out, 4000, 26000, 26010, 3000, 3010);
}

// A sphere item of a prop of its own, water or not.
struct Ball {
    QEVector3 pos = {};
    QECollisionInfo info;
    QEProp prop{};
};

class GameCamera2Floor : public GameCameraWorldTest {
protected:
    void SetUp() override {
        GameCameraWorldTest::SetUp();
        waterDesc.searchMask = PROP_WaterVolume;
        solidDesc.searchMask = PROP_Prop;
    }
    void Build(std::vector<SoupTri> tris) {
        Bounds(&tris);
        // Cells of 500: the stations' world stays within the grid's cell
        // numbers.
        AddCgr("room_all", tris, 500);
        BeginWorld();
        pManager = ManagerOf({"room"});
        rig.Init();
        // Every camera starts at the closest distance: 250 behind, 30
        // above a target 80 above the hero (the rig gives the settings
        // back at its end).
        GameData::GetInstance()->GetCameraData()->SetCameraSplineTime(0.0f);
        rig.SendHero();
        cam().ResetCamera();
    }
    // The hero standing at pos facing -Z, the camera reset behind it, the
    // wait after that teleport over.
    void StandAt(const QEVector3& pos) {
        rig.SetHero(pos, 0.0f);
        rig.SendHero();
        rig.SendHero();
        cam().ResetCamera();
        cam().lastTeleportPos = {};
    }
    // The camera at p looking at the hero target.
    void PlaceCamera(const QEVector3& p) {
        cam().SetTarget(cam().GetHeroTargetPos());
        ASSERT_TRUE(cam().TryTeleport(p, true));
    }
    // A sphere item in the world and in the camera collision list.
    Ball* AddBall(const QEVector3& pos, float radius, bool bWater, bool bCollidesWithCamera = true) {
        balls.push_back(std::make_unique<Ball>());
        Ball* b = balls.back().get();
        b->pos = pos;
        b->prop.pDescriptor = bWater ? &waterDesc : &solidDesc;
        b->info.prop = &b->prop;
        EXPECT_NE(pManager->AddSphere(&b->pos, radius, 0.0f, QEVector(1, 1, 1, 1), QECOLLISION_MODE_STATIC, &b->info,
                                      0),
                  nullptr);
        cam().AddCameraCollisionItem(&b->info, bCollidesWithCamera);
        return b;
    }
    // What a camera query along the segment meets.
    bool CameraRayHits(const QEVector3& from, const QEVector3& to) {
        QECollisionResult r;
        r.Init();
        return cam().RayCollide(from, to, &r, true);
    }
    QEVector3 Bearing() { return PXCamera::GetNormalisedXZVector(cam().GetSource() - cam().GetTarget()); }

    QEPropDescriptor waterDesc{};
    QEPropDescriptor solidDesc{};
    std::vector<std::unique_ptr<Ball>> balls;
};

// ------------------------------------------------------------ water helper

// Inside the scope the camera's queries pass the water items of its list
// (and only those); scopes nest; afterwards every item and entry is as it
// was, an item's own switch included.
TEST_F(GameCamera2Floor, WaterItemsAreOffInsideTheScopeAndBackAfter) {
    Build({});
    Ball* water = AddBall(V(0, 0, 1000), 30, true);
    Ball* solid = AddBall(V(200, 0, 1000), 30, false);
    Ball* unseen = AddBall(V(400, 0, 1000), 30, true, false);
    Ball* ownOff = AddBall(V(600, 0, 1000), 30, true);
    ownOff->info.enabled = 0;
    struct Probe {
        Ball* ball;
        bool outside, inside;
    };
    const Probe probes[] = {{water, true, false}, {solid, true, true}, {unseen, false, false}, {ownOff, true, false}};
    auto check = [&](bool bInside, const char* where) {
        for (const Probe& p : probes) {
            const QEVector3 at = p.ball->pos;
            EXPECT_EQ(CameraRayHits(at + V(0, 100, 0), at - V(0, 100, 0)), bInside ? p.inside : p.outside)
                << where << " at x " << at.x;
        }
    };
    std::vector<u8> flagsBefore;
    for (PXCamera::Collision::CollInfo** e = cam().cameraCollisionList.Begin(); *e; e++) {
        flagsBefore.push_back((*e)->flags);
    }

    check(false, "before");
    {
        DisableWaterVolumesHelper outer(&cam());
        check(true, "inside");
        {
            DisableWaterVolumesHelper inner(&cam());
            check(true, "nested");
        }
        check(true, "after the nested scope");
    }
    check(false, "after");
    EXPECT_EQ(water->info.enabled, 1);
    EXPECT_EQ(ownOff->info.enabled, 0) << "the item's own switch is kept";
    size_t i = 0;
    for (PXCamera::Collision::CollInfo** e = cam().cameraCollisionList.Begin(); *e; e++, i++) {
        ASSERT_LT(i, flagsBefore.size());
        EXPECT_EQ((*e)->flags & ~PXCamera::Collision::CollInfo::SAVED_ENABLED,
                  flagsBefore[i] & ~PXCamera::Collision::CollInfo::SAVED_ENABLED);
    }
}

// Water between the hero and the camera does not swing the camera; the
// same ball of something solid does.
TEST_F(GameCamera2Floor, TheVisibleTargetTestLooksThroughWater) {
    Build({});
    for (bool bWater : {true, false}) {
        SCOPED_TRACE(bWater ? "water" : "solid");
        const QEVector3 hero = V(bWater ? 1000.0f : 4000.0f, 0, 0);
        StandAt(hero);
        AddBall(hero + V(0, 95, 125), 30, bWater);
        cam().VisibleTargetUpdate();
        EXPECT_EQ(cam().bVisibleTargetActive, bWater ? 0 : 1);
    }
}

// ------------------------------------------------------------ floor test

// When the floor is too close below a point: walkable, within 70, not of
// material 0x1000 and with open sky above; falling, within 700 while the
// view is blocked. Water is not a floor.
TEST_F(GameCamera2Floor, WhenTheFloorIsTooClose) {
    struct Case {
        const char* name;
        float floorBelow; // 0: none
        int material;
        bool bSteep;      // a floor whose normal's up component is 0.6
        float roofAbove;  // 0: none
        bool bFallMode, bBlocked;
        int ball;         // 1 water, 2 solid, its top 40 below
        bool bTooClose;
    };
    const Case cases[] = {
        {"60 below, open sky", 60, 0, false, 0, false, false, 0, true},
        {"69 below", 69, 0, false, 0, false, false, 0, true},
        {"71 below", 71, 0, false, 0, false, false, 0, false},
        {"of material 0x1000", 60, kNoPitchMaterial, false, 0, false, false, 0, false},
        {"steep", 60, 0, true, 0, false, false, 0, false},
        {"a roof 150 above", 60, 0, false, 150, false, false, 0, false},
        {"a roof 250 above", 60, 0, false, 250, false, false, 0, true},
        {"falling, 300 below, view blocked", 300, 0, false, 0, true, true, 0, true},
        {"falling, 300 below, view clear", 300, 0, false, 0, true, false, 0, false},
        {"falling, 800 below, view blocked", 800, 0, false, 0, true, true, 0, false},
        {"water 40 below", 0, 0, false, 0, false, false, 1, false},
        {"a solid ball 40 below", 0, 0, false, 0, false, false, 2, true},
    };
    const int count = (int)(sizeof(cases) / sizeof(cases[0]));
    // Off the quads' diagonals: a ray straight down a shared edge finds
    // neither triangle.
    auto at = [](int i) { return V(1000.0f * (float)(i + 1), 1000, 37); };
    std::vector<SoupTri> tris;
    for (int i = 0; i < count; i++) {
        const Case& c = cases[i];
        const QEVector3 p = at(i);
        if (c.floorBelow > 0.0f && !c.bSteep) {
            Flat(&tris, p.y - c.floorBelow, p.x - 200, p.x + 200, -200, 200, true, c.material);
        } else if (c.bSteep) {
            // Through the point below p, normal (0.8, 0.6, 0).
            const float y = p.y - c.floorBelow, rise = 200.0f * 0.8f / 0.6f;
            Quad(&tris, V(p.x - 200, y + rise, -200), V(p.x + 200, y - rise, -200), V(p.x + 200, y - rise, 200),
                 V(p.x - 200, y + rise, 200), V(0.8f, 0.6f, 0));
        }
        if (c.roofAbove > 0.0f) {
            Flat(&tris, p.y + c.roofAbove, p.x - 200, p.x + 200, -200, 200, false);
        }
    }
    Build(tris);
    for (int i = 0; i < count; i++) {
        if (cases[i].ball) {
            AddBall(at(i) - V(0, 70, 0), 30, cases[i].ball == 1);
        }
    }
    for (int i = 0; i < count; i++) {
        const Case& c = cases[i];
        cam().statusBits = (u8)(c.bFallMode ? GC2STATUS_FALL_MODE : 0);
        cam().viewBlockedTime = c.bBlocked ? 0.5f : 0.0f;
        EXPECT_EQ(cam().AdjustPitchWithFloorForPos(at(i)), c.bTooClose) << c.name;
    }
}

// ------------------------------------------------------------ tilt

// Stations of a ledge 62 below the camera (the camera 110 above the hero,
// the ledge behind it at 48: a teleport settles the camera's sphere of 50
// onto a floor within 10 of it), with open sky, under a roof 150 above the
// camera, or of material 0x1000.
class GameCamera2FloorTilt : public GameCamera2Floor {
protected:
    enum { OPEN, ROOF, NO_PITCH_MATERIAL, STATIONS };
    static constexpr float kLedgeY = 48.0f;
    static QEVector3 Station(int i) { return V(4000.0f * (float)i + 1000.0f, 0, 0); }
    void BuildStations() {
        std::vector<SoupTri> tris;
        for (int i = 0; i < STATIONS; i++) {
            const float x = Station(i).x;
            Flat(&tris, kLedgeY, x - 1500, x + 1500, 150, 1500, true, i == NO_PITCH_MATERIAL ? kNoPitchMaterial : 0);
            if (i == ROOF) {
                Flat(&tris, 260, x - 1500, x + 1500, 150, 1500, false);
            }
        }
        Build(tris);
    }
};

// Over the open ledge each frame the floor is too close the pitch goal is
// 5.625 degrees above the camera's pitch, and the camera rises until the
// ledge is 70 or more below it; it then stays up. Under the roof, or over
// the material that never tilts, the camera keeps its ideal pitch.
TEST_F(GameCamera2FloorTilt, ACameraCloseAboveAFloorTiltsUpInStepsUnlessARoofIsNear) {
    BuildStations();
    for (int i = 0; i < STATIONS; i++) {
        SCOPED_TRACE(i);
        StandAt(Station(i));
        const float ideal = cam().GetDelta()->GetIdealPitch();
        ASSERT_NEAR(cam().GetPosition().y, 110.0f, 0.01f);
        ASSERT_NEAR(cam().GetPitch(), ideal, 1e-4f);
        int tilts = 0;
        for (int frame = 0; frame < 120; frame++) {
            const float before = cam().GetPitch();
            const bool bTooClose = cam().AdjustPitchWithFloorForPos(cam().GetPosition());
            rig.Frames();
            if (i != OPEN) {
                EXPECT_FALSE(bTooClose);
                EXPECT_EQ(cam().processBits & PXCAMPROC_ADJUST_FOR_FLOOR, 0u);
                continue;
            }
            if (bTooClose) {
                tilts++;
                EXPECT_NEAR(cam().GetDelta()->GetDynamicPitch(), before + 5.625f * kDegree, 1e-5f) << frame;
                EXPECT_FALSE(cam().TestUserStateFlag(PXCAMUSER_VISIBLE_TARGET));
                EXPECT_NE(cam().processBits & PXCAMPROC_ADJUST_FOR_FLOOR, 0u);
            }
        }
        if (i == OPEN) {
            EXPECT_GT(tilts, 1) << "the goal is raised again while the floor is still close";
            EXPECT_GE(cam().GetPosition().y - kLedgeY, 70.0f);
            EXPECT_GT(cam().GetPitch(), ideal + 5.625f * kDegree) << "and it stays up";
        } else {
            EXPECT_NEAR(cam().GetPitch(), ideal, 1e-4f);
            EXPECT_TRUE(cam().TestUserStateFlag(PXCAMUSER_VISIBLE_TARGET));
        }
    }
}

// A state that withholds the permission for a frame holds the tilt off for
// that frame only; a state without AdjustPitchWithFloor never tilts.
TEST_F(GameCamera2FloorTilt, TheTiltWaitsForThePermissionAndTheStatesFlag) {
    BuildStations();
    StandAt(Station(OPEN));
    cam().ClearFloorPitchPermission();
    cam().AdjustPitchWithFloorUpdate();
    EXPECT_EQ(cam().GetDelta()->GetDynamicPitch(), 0.0f);
    EXPECT_NE(cam().statusBits & GC2STATUS_FLOOR_PITCH_ALLOWED, 0) << "given back for the next frame";
    cam().AdjustPitchWithFloorUpdate();
    EXPECT_GT(cam().GetDelta()->GetDynamicPitch(), cam().GetPitch());

    StandAt(Station(OPEN));
    rig.Send(MSG_GC2_CREDITS_ENTER); // a state without the flag
    rig.Frames();
    ASSERT_EQ(cam().GetMainUserFlags() & GC2USER_ADJUST_PITCH_WITH_FLOOR, 0u);
    cam().AdjustPitchWithFloorUpdate();
    EXPECT_EQ(cam().GetDelta()->GetDynamicPitch(), 0.0f);
}

// After a teleport the floor leaves the camera alone until the hero has
// walked 100 from where it landed.
TEST_F(GameCamera2FloorTilt, AfterATeleportTheTiltWaitsUntilTheHeroHasMoved100) {
    BuildStations();
    rig.SetHero(Station(OPEN), 0.0f);
    rig.SendHero();
    cam().ResetCamera();
    ASSERT_FALSE(cam().lastTeleportPos.IsZero());
    ASSERT_TRUE(cam().AdjustPitchWithFloorForPos(cam().GetPosition()));
    rig.Frames(5);
    for (int step = 0; step < 9; step++) { // to 99 away
        rig.MoveHero(V(11, 0, 0));
        rig.Frames();
        EXPECT_EQ(cam().GetDelta()->GetDynamicPitch(), 0.0f) << step;
        EXPECT_EQ(cam().processBits & PXCAMPROC_ADJUST_FOR_FLOOR, 0u) << step;
    }
    rig.MoveHero(V(2, 0, 0));
    rig.Frames();
    EXPECT_TRUE(cam().lastTeleportPos.IsZero());
    EXPECT_NE(cam().processBits & PXCAMPROC_ADJUST_FOR_FLOOR, 0u);
    EXPECT_GT(cam().GetDelta()->GetDynamicPitch(), cam().GetDelta()->GetIdealPitch());
}

// With room below again the tilted camera holds its pitch for 0.15 s and
// then eases back to the ideal pitch with the visible target back on; a
// hero that rises sends it back at once.
TEST_F(GameCamera2Floor, WithRoomBelowTheCameraWaitsThenEasesDown) {
    Build({});
    for (bool bRise : {false, true}) {
        SCOPED_TRACE(bRise ? "the hero rises" : "room below");
        const QEVector3 hero = V(bRise ? 5000.0f : 1000.0f, 0, 0);
        StandAt(hero);
        // A big ball whose top is a floor 60 below the camera.
        Ball* ledge = AddBall(hero + V(0, 50.0f - 1000.0f, 250), 1000, false);
        rig.Frames(40);
        const float ideal = cam().GetDelta()->GetIdealPitch();
        ASSERT_GT(cam().GetPitch(), ideal + 3.0f * kDegree) << "tilted up";
        ASSERT_FALSE(cam().TestUserStateFlag(PXCAMUSER_VISIBLE_TARGET));

        cam().RemoveCameraCollisionItem(&ledge->info);
        ledge->info.enabled = 0;
        if (bRise) {
            rig.SetHero(hero, 0.0f, true);
            rig.MoveHero(V(0, 5, 0));
            rig.Frames();
            EXPECT_NE(cam().GetDelta()->GetDynamicPitch(), 0.0f);
            EXPECT_EQ(cam().GetDelta()->GetDynamicPitch(), cam().GetDelta()->GetIdealPitch()) << "tracks the ideal";
            EXPECT_TRUE(cam().TestUserStateFlag(PXCAMUSER_VISIBLE_TARGET));
            continue;
        }
        const float tilted = cam().GetPitch();
        int frames = 0;
        while (cam().floorPitchHoldTimer <= 0.15f && frames < 30) {
            rig.Frames();
            frames++;
            EXPECT_NEAR(cam().floorPitchHoldTimer, (float)frames * rig.frameTime, 1e-5f) << frames;
            if (cam().floorPitchHoldTimer <= 0.15f) {
                EXPECT_GE(cam().GetPitch(), tilted - 1e-4f) << "held up, frame " << frames;
                EXPECT_FALSE(cam().TestUserStateFlag(PXCAMUSER_VISIBLE_TARGET)) << frames;
            }
        }
        EXPECT_GE(frames, 9);
        EXPECT_LE(frames, 10);
        EXPECT_EQ(cam().GetDelta()->GetDynamicPitch(), cam().GetDelta()->GetIdealPitch()) << "eases back to the ideal";
        EXPECT_TRUE(cam().TestUserStateFlag(PXCAMUSER_VISIBLE_TARGET));
        rig.Frames(120);
        EXPECT_NEAR(cam().GetPitch(), ideal, 0.01f);
        EXPECT_TRUE(cam().GetDelta()->IsUsingIdealSpline());
    }
}

// Falling, the camera goes into fall mode with the visible target off;
// fall mode ends once the hero has landed and the view is clear.
TEST_F(GameCamera2Floor, FallModeLastsUntilTheHeroLandsInView) {
    Build({});
    StandAt(V(1000, 0, 0));
    cam().statusBits |= GC2STATUS_HERO_FALLING;
    cam().AdjustPitchWithFloorUpdateFall();
    EXPECT_NE(cam().statusBits & GC2STATUS_FALL_MODE, 0);
    EXPECT_FALSE(cam().TestUserStateFlag(PXCAMUSER_VISIBLE_TARGET));
    cam().statusBits &= (u8)~GC2STATUS_HERO_FALLING;
    cam().viewBlockedTime = 0.2f;
    cam().AdjustPitchWithFloorUpdateFall();
    EXPECT_NE(cam().statusBits & GC2STATUS_FALL_MODE, 0) << "landed out of sight";
    cam().viewBlockedTime = 0.0f;
    cam().AdjustPitchWithFloorUpdateFall();
    EXPECT_EQ(cam().statusBits & GC2STATUS_FALL_MODE, 0);
    EXPECT_TRUE(cam().TestUserStateFlag(PXCAMUSER_VISIBLE_TARGET));
}

// ------------------------------------------------------------ wall slide

// Stations of a hero facing -Z with the camera 250 behind it and a wall
// along its right, 200 to the side.
class GameCamera2FloorWallSlide : public GameCamera2Floor {
protected:
    enum { STATIONS = 3 };
    static QEVector3 Station(int i) { return V(3000.0f * (float)i + 1000.0f, 0, 0); }
    void BuildWalls() {
        std::vector<SoupTri> tris;
        for (int i = 0; i < STATIONS; i++) {
            WallX(&tris, Station(i).x + 200, -2000, 2000);
        }
        Build(tris);
        toward = PXMath_RotateVectorByYaw(V(0, 0, 1), 1.0f).x > 0.0f ? 1.0f : -1.0f;
    }
    void StandAtStation(int i) {
        StandAt(Station(i));
        cam().SnapToSafetyEnable(false);
        wallX = Station(i).x + 200;
    }
    // The later half of a frame: the chase places the camera turned by the
    // angle toward the wall (by the player's stick, or not), then the
    // collision step. Returns where the chase wanted the camera.
    QEVector3 Turn(float degrees, bool bStick, bool bPermitted = true) {
        cam().statusBits2 = (u8)((cam().statusBits2 & GC2STATUS2_WALL_SLIDE_CUSTOM_DELTA) |
                                 (bPermitted ? GC2STATUS2_WALL_SLIDE_PERMITTED : 0) |
                                 (bStick ? GC2STATUS2_STICK_MOVED_CAMERA : 0));
        cam().statusBits |= GC2STATUS_FLOOR_PITCH_ALLOWED;
        cam().processBits = 0;
        cam().yawDelta = toward * degrees * kDegree;
        cam().ChaseUpdate();
        const QEVector3 desired = cam().GetSource();
        cam().CollisionUpdate();
        cam().yawDelta = 0.0f;
        return desired;
    }
    float XZDistance() { return PXCamera::GetXZMag(cam().GetHeroTargetPos(), cam().GetSource()); }
    // How far the camera's centre stays from the wall (its radius).
    float Touching() { return wallX - 50.0f; }

    float toward = 1.0f;
    float wallX = 0.0f;
};

// Turned into the wall by the stick, the camera comes in in front of the
// wall on the line to where it was going and holds that distance (a custom
// delta) while the floor pitch waits; turned further, it slides along the
// wall; turned back out, the distance returns. The same turn without the
// stick, or without the permission, leaves it pressed against the wall
// where it stopped.
TEST_F(GameCamera2FloorWallSlide, TheStickSlidesTheCameraAlongTheWallNothingElseDoes) {
    struct Case {
        const char* name;
        bool bStick, bPermitted, bSlides;
    };
    const Case cases[STATIONS] = {
        {"the player's stick", true, true, true},
        {"turned otherwise (the hero walking)", false, true, false},
        {"the stick, not permitted", true, false, false},
    };
    BuildWalls();
    for (int i = 0; i < STATIONS; i++) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        StandAtStation(i);
        const QEVector3 desired = Turn(60.0f, c.bStick, c.bPermitted);
        ASSERT_GT(desired.x, wallX) << "the turn aims beyond the wall";
        const bool bHeld = (cam().statusBits2 & GC2STATUS2_WALL_SLIDE_CUSTOM_DELTA) != 0;
        EXPECT_EQ(bHeld, c.bSlides);
        EXPECT_EQ(cam().GetDelta()->IsCustomDeltaActive(), c.bSlides);
        EXPECT_EQ((cam().processBits & PXCAMPROC_WALL_SLIDE) != 0, c.bSlides);
        EXPECT_EQ((cam().statusBits & GC2STATUS_FLOOR_PITCH_ALLOWED) == 0, c.bSlides);
        EXPECT_LE(cam().GetSource().x, Touching() + 0.5f) << "never in the wall";
        if (!c.bSlides) {
            EXPECT_GT(cam().GetSource().x, Touching() - 1.0f) << "pressed against it";
            EXPECT_GT(XZDistance(), 190.0f);
            continue;
        }
        const QEVector3 target = cam().GetHeroTargetPos();
        const QEVector3 line = PXCamera::GetNormalisedXZVector(desired - target);
        EXPECT_NEAR(Bearing().x, line.x, 1e-3f) << "on the line to where it was going";
        EXPECT_NEAR(Bearing().z, line.z, 1e-3f);
        EXPECT_LT(cam().GetSource().x, Touching() - 1.0f) << "clear of the wall";
        EXPECT_NEAR(cam().GetDelta()->GetCurrentZDelta(), XZDistance(), 1.0f) << "holds that distance";

        float lastZ = cam().GetSource().z;
        for (int turn = 0; turn < 3; turn++) {
            Turn(10.0f, true);
            EXPECT_LT(cam().GetSource().z, lastZ - 10.0f) << "along the wall, turn " << turn;
            EXPECT_GT(cam().GetSource().x, Touching() - 20.0f) << turn;
            EXPECT_LE(cam().GetSource().x, Touching() + 0.5f) << turn;
            lastZ = cam().GetSource().z;
        }
        EXPECT_NEAR(cam().GetDelta()->GetCurrentZDelta(), XZDistance(), 1.0f);

        Turn(-100.0f, true);
        EXPECT_EQ(cam().contactTime, 0.0f);
        EXPECT_TRUE(cam().GetDelta()->IsReturningFromCustomDelta());
        EXPECT_EQ(cam().statusBits2 & GC2STATUS2_WALL_SLIDE_CUSTOM_DELTA, 0);
        EXPECT_NE(cam().statusBits & GC2STATUS_FLOOR_PITCH_ALLOWED, 0);
    }
}

// A state without WallSlide (close combat) never slides, and the wall
// slide leaves the state's own custom delta alone.
TEST_F(GameCamera2FloorWallSlide, AStateWithoutWallSlideKeepsItsOwnCustomDelta) {
    BuildWalls();
    StandAtStation(0);
    rig.Send(MSG_GC2_CLOSE_COMBAT_ENTER);
    rig.Frames();
    ASSERT_EQ(cam().GetMainUserFlags() & GC2USER_WALL_SLIDE, 0u);
    ASSERT_TRUE(cam().GetDelta()->IsCustomDeltaActive());
    cam().SnapToSafetyEnable(false);
    Turn(60.0f, true);
    EXPECT_EQ(cam().statusBits2 & GC2STATUS2_WALL_SLIDE_CUSTOM_DELTA, 0);
    EXPECT_GT(cam().GetSource().x, Touching() - 1.0f) << "pressed against the wall";
    Turn(-100.0f, true);
    EXPECT_EQ(cam().contactTime, 0.0f);
    EXPECT_TRUE(cam().GetDelta()->IsCustomDeltaActive());
    EXPECT_FALSE(cam().GetDelta()->IsReturningFromCustomDelta());
}

// A hold whose custom delta something else ended (a snap that puts the
// delta back at once) ends with it, and the floor pitch is free again.
TEST_F(GameCamera2FloorWallSlide, AHoldEndsWhenItsCustomDeltaWasEndedElsewhere) {
    BuildWalls();
    StandAtStation(0);
    Turn(60.0f, true);
    ASSERT_NE(cam().statusBits2 & GC2STATUS2_WALL_SLIDE_CUSTOM_DELTA, 0);
    cam().GetDelta()->DisableCustomDelta(false);
    Turn(0.0f, false);
    EXPECT_EQ(cam().statusBits2 & GC2STATUS2_WALL_SLIDE_CUSTOM_DELTA, 0);
    EXPECT_NE(cam().statusBits & GC2STATUS_FLOOR_PITCH_ALLOWED, 0);
}

// The way back from a custom delta: at the current time when the place
// behind is free, else from time 0 when that is free (the time eased back
// out), else not at all; never without a custom delta or while returning.
TEST_F(GameCamera2Floor, TheReturnToTheNormalDistance) {
    struct Case {
        const char* name;
        float wallZ; // 0: none
        bool bCustom;
        bool bReturns, bFromZero;
    };
    const Case cases[] = {
        {"free behind", 0, true, true, false},
        {"free only closer in", 380, true, true, true},
        {"blocked closer in too", 200, true, false, false},
        {"no custom delta", 0, false, false, false},
    };
    const int count = (int)(sizeof(cases) / sizeof(cases[0]));
    auto heroAt = [](int i) { return V(3000.0f * (float)i + 1000.0f, 0, 0); };
    std::vector<SoupTri> tris;
    for (int i = 0; i < count; i++) {
        if (cases[i].wallZ > 0.0f) {
            WallZ(&tris, cases[i].wallZ, heroAt(i).x - 1000, heroAt(i).x + 1000);
        }
    }
    Build(tris);
    for (int i = 0; i < count; i++) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        rig.SetHero(heroAt(i), 0.0f);
        rig.SendHero();
        rig.SendHero();
        PXCameraDelta* delta = cam().GetDelta();
        delta->ClearData(0.5f);
        if (c.bCustom) {
            delta->EnableCustomDelta(true, 480, 95);
            ASSERT_GT(delta->GetIdealZDelta(), 450.0f);
        }
        PlaceCamera(heroAt(i) + V(0, 110, 140));
        const float time = delta->GetTime();
        EXPECT_EQ(cam().WallSlideTryReturnToNormalDelta(), c.bReturns);
        EXPECT_EQ(delta->IsReturningFromCustomDelta(), c.bReturns);
        EXPECT_EQ(delta->IsCustomDeltaActive(), c.bCustom);
        if (c.bReturns) {
            EXPECT_EQ(delta->GetTime(), c.bFromZero ? 0.0f : time);
            EXPECT_EQ(delta->GetTargetTime(), 0.5f) << "back to the time before the custom delta";
            EXPECT_FALSE(cam().WallSlideTryReturnToNormalDelta()) << "already returning";
        } else {
            EXPECT_EQ(delta->GetTime(), time);
        }
    }
}

// ------------------------------------------------------------ snaps

// Requests run in bit order (the last one placing the camera wins) and are
// cleared; a snap that worked counts as the player's turn until the hero
// moves, one that failed does not.
TEST_F(GameCamera2Floor, SnapsRunInBitOrderAndAreCleared) {
    struct Case {
        const char* name;
        u8 requests;
        bool bBlocked;     // the view counts as blocked
        bool bWallBehind;  // a wall right behind the hero
        float bearingZ;    // where the camera ends, from the side (+X): 1 behind, -1 in front, 0 unmoved
        bool bRemembered;
    };
    const Case cases[] = {
        {"behind", GC2SNAP_BEHIND, false, false, 1, true},
        {"in front", GC2SNAP_IN_FRONT, false, false, -1, true},
        {"behind, then in front", GC2SNAP_BEHIND | GC2SNAP_IN_FRONT, false, false, -1, true},
        {"forced in front", GC2SNAP_FORCE_IN_FRONT, false, false, -1, true},
        {"behind when blocked, clear", GC2SNAP_FORCE_BEHIND_IF_BLOCKED, false, false, 0, false},
        {"behind when blocked, blocked", GC2SNAP_FORCE_BEHIND_IF_BLOCKED, true, false, 1, true},
        {"behind, a wall in the way", GC2SNAP_BEHIND, false, true, 0, false},
        {"in front, then above water (not in water)", GC2SNAP_IN_FRONT | GC2SNAP_ABOVE_WATER, false, false, -1,
         false},
    };
    const int count = (int)(sizeof(cases) / sizeof(cases[0]));
    auto heroAt = [](int i) { return V(3000.0f * (float)i + 1000.0f, 0, 0); };
    std::vector<SoupTri> tris;
    for (int i = 0; i < count; i++) {
        if (cases[i].bWallBehind) {
            WallZ(&tris, 60, heroAt(i).x - 1000, heroAt(i).x + 1000);
        }
    }
    Build(tris);
    for (int i = 0; i < count; i++) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        rig.SetHero(heroAt(i), 0.0f);
        rig.SendHero();
        rig.SendHero();
        PlaceCamera(heroAt(i) + V(250, 110, 0));
        cam().lastStickUsePos = {};
        cam().viewBlockedTime = c.bBlocked ? 0.5f : 0.0f;
        cam().snapRequests = c.requests;
        cam().UpdateSnaps();
        EXPECT_EQ(cam().snapRequests, 0);
        const QEVector3 b = Bearing();
        if (c.bearingZ == 0.0f) {
            EXPECT_NEAR(b.x, 1.0f, 1e-4f) << "unmoved";
        } else {
            EXPECT_NEAR(b.z, c.bearingZ, 1e-4f);
        }
        EXPECT_EQ(cam().lastStickUsePos.x == heroAt(i).x, c.bRemembered);
    }
}

// A snap requested while the debug camera is active is dropped, not kept
// for later.
TEST_F(GameCamera2Floor, ASnapRequestedDuringTheDebugCameraIsDropped) {
    Build({});
    StandAt(V(1000, 0, 0));
    PlaceCamera(V(1250, 110, 0));
    rig.Send(MSG_CAMERA_DEBUG_ENTER);
    rig.Frames();
    ASSERT_TRUE(cam().IsDebugCameraActive());
    const QEVector3 before = cam().GetSource();
    cam().snapRequests = GC2SNAP_BEHIND;
    rig.Frames();
    EXPECT_EQ(cam().snapRequests, 0);
    EXPECT_NEAR((cam().GetSource() - before).Magnitude(), 0.0f, 1e-3f);
    rig.Send(MSG_GC2_DEBUG_CAMERA_EXIT);
    rig.Frames(2);
    ASSERT_FALSE(cam().IsDebugCameraActive());
    EXPECT_NEAR(Bearing().x, 1.0f, 1e-3f) << "still at the side";
}

// Under water the camera snaps up along its bearing through the water's
// own surface; out of water there is nothing to do.
TEST_F(GameCamera2Floor, SnapAboveWaterLooksPastTheWater) {
    Build({});
    for (bool bInWater : {true, false}) {
        SCOPED_TRACE(bInWater ? "under water" : "dry");
        const QEVector3 hero = V(bInWater ? 1000.0f : 5000.0f, 0, 0);
        StandAt(hero);
        // The surface, between the hero and the place above the water.
        AddBall(hero + V(0, 80, 125), 20, true);
        const QEVector3 under = hero + V(0, -100, 250);
        std::unique_ptr<Pond> pond;
        if (bInWater) {
            pond = std::make_unique<Pond>(hero + V(0, -150, 250), 200.0f);
        }
        PlaceCamera(under);
        ASSERT_EQ(cam().IsUnderwater(), bInWater);
        cam().snapRequests = GC2SNAP_ABOVE_WATER;
        cam().UpdateSnaps();
        if (bInWater) {
            const QEVector3 expect = cam().GetHeroTargetPos() + V(0, 30, 250);
            EXPECT_NEAR((cam().GetSource() - expect).Magnitude(), 0.0f, 0.5f) << "straight back, not turned";
            EXPECT_FALSE(cam().IsUnderwater());
        } else {
            EXPECT_NEAR((cam().GetSource() - under).Magnitude(), 0.0f, 1e-3f);
        }
    }
}

// The snap under water puts the camera 7.5 degrees below the target at the
// current time, looking past water; when something solid is in the way, or
// the camera cannot get there, it tries from time 0 and eases the time back
// out; not from under water.
TEST_F(GameCamera2Floor, SnapUnderWaterTriesTheCurrentTimeThenTimeZero) {
    enum { NONE, WATER, SOLID, SOLID_UNSEEN }; // unseen: passed by the camera's queries, not by its sphere
    struct Case {
        const char* name;
        int ball;
        float ballAlong; // how far out from the target on the snap's line; -1 where the snap would go
        float radius;
        bool bInWater;
        bool bSnaps, bFromZero;
    };
    const Case cases[] = {
        {"open", NONE, 0, 0, false, true, false},
        {"water in the way", WATER, 400, 20, false, true, false},
        {"something solid far out", SOLID, 400, 20, false, true, true},
        {"something solid close in", SOLID, 150, 20, false, false, false},
        {"a place the camera cannot get to", SOLID_UNSEEN, -1, 200, false, true, true},
        {"already under water", NONE, 0, 0, true, false, false},
    };
    const int count = (int)(sizeof(cases) / sizeof(cases[0]));
    auto heroAt = [](int i) { return V(3000.0f * (float)i + 1000.0f, 0, 0); };
    const float pitch = -7.5f * kDegree;
    Build({});
    std::vector<std::unique_ptr<Pond>> ponds;
    for (int i = 0; i < count; i++) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        StandAt(heroAt(i));
        PXCameraDelta* delta = cam().GetDelta();
        delta->SetTime(1.0f, 0.0f);
        const QEVector3 target = cam().GetUpdatedTarget();
        PlaceCamera(cam().GetIdealSource(target, V(0, 0, 1), nullptr));
        cam().SetTarget(target);
        const QEVector3 line = V(0, std::sin(pitch), std::cos(pitch));
        if (c.ball != NONE) {
            const float along =
                c.ballAlong < 0.0f ? delta->GetDeltaVectorAtPitchAndTime(pitch, 1.0f, false).Magnitude() : c.ballAlong;
            AddBall(target + line * along, c.radius, c.ball == WATER, c.ball != SOLID_UNSEEN);
        }
        if (c.bInWater) {
            ponds.push_back(std::make_unique<Pond>(cam().GetSource(), 200.0f));
            ASSERT_TRUE(cam().IsUnderwater());
        }
        const QEVector3 before = cam().GetSource();
        const float snapTime = c.bFromZero ? 0.0f : 1.0f;
        const QEVector3 d = delta->GetDeltaVectorAtPitchAndTime(pitch, snapTime, false);
        const QEVector3 expect = cam().GetIdealSource(target, V(0, 0, 1), &d);
        cam().lastStickUsePos = {};
        cam().snapRequests = GC2SNAP_UNDER_WATER;
        cam().UpdateSnaps();
        if (!c.bSnaps) {
            EXPECT_NEAR((cam().GetSource() - before).Magnitude(), 0.0f, 1e-3f);
            EXPECT_EQ(delta->GetTime(), 1.0f);
            EXPECT_TRUE(delta->IsUsingIdealSpline());
            EXPECT_TRUE(cam().lastStickUsePos.IsZero());
            continue;
        }
        EXPECT_NEAR((cam().GetSource() - expect).Magnitude(), 0.0f, 0.5f);
        EXPECT_NEAR(delta->GetCurrentPitch(), pitch, 1e-4f);
        EXPECT_EQ(delta->GetTime(), snapTime);
        EXPECT_EQ(delta->GetTargetTime(), 1.0f);
        EXPECT_EQ(cam().lastStickUsePos.x, heroAt(i).x);
    }
}

// Under water, snap to safety tries only the desired position.
TEST_F(GameCamera2Floor, UnderWaterSnapToSafetyStaysOnTheDesiredPosition) {
    Build({});
    StandAt(V(1000, 0, 0));
    struct Case {
        bool bInWater;
        int from, next;
    };
    const Case cases[] = {{false, 0, 1}, {false, 2, 0}, {true, 1, 0}, {true, 2, 0}};
    Pond pond(cam().GetSource() + V(0, 0, 3000), 200.0f);
    const QEVector3 dry = cam().GetSource();
    for (const Case& c : cases) {
        PlaceCamera(c.bInWater ? pond.water.volume.GetCenterPos() : dry);
        cam().snapMode = c.from;
        cam().SnapToSafetySetNextMode();
        EXPECT_EQ(cam().snapMode, c.next) << c.bInWater << " from " << c.from;
    }
}

} // namespace
