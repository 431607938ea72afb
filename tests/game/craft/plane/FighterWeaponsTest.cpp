// The plane's weapons and pick-ups: the fire cadence of guns, turbo lasers
// and missiles, guided missiles past their count, the missile lock's cone
// and range, the pick-up table with its held shields, the warp's slow
// motion (also with two human planes) and the bomb's drop and aim.
#include <gtest/gtest.h>

#include <cmath>
#include <new>

#include "PlaneTargets.h"
#include "framework/PXMath.h"
#include "game/craft/plane/FighterBomb.h"
#include "game/mech/shadow/DadadaCollectable.h"
#include "game/traversal/GenericLaser.h"
#include "game/traversal/ZeveviMissile.h"

// Adds to the target world the two moves these tests share: holding fire until the gun index
// turns, and handing the plane a pick-up as a message. Most tests then write the plane's pick-up
// fields directly to reach the state they need.
class FighterWeaponsTest : public PlaneTargetWorld {
protected:
    // Frames from one shot to the next with fire held (the gun index turns
    // at each shot).
    int FramesBetweenShots(FighterPlane* p) {
        // The control is still at 1 on return, so the caller has to set it back to 0.
        input.controls[FighterPlane::CONTROL_FIRE] = 1.0f;
        // The index is read after one held frame, so a shot fired in that frame is the starting
        // point and the count runs to the next one.
        Frames(p, 1);
        const int first = p->gunIndex;
        int frames = 0;
        // The cap returns 100 for a plane that never fires again, instead of hanging the test.
        while (p->gunIndex == first && frames < 100) {
            Frames(p, 1);
            frames++;
        }
        return frames;
    }
    // The kind is a plain int so that a test can also send values with no pick-up behind them,
    // such as 6 and -1.
    void Collect(FighterPlane* p, int kind) {
        DadadaCollectMsg m;
        m.pickup = kind;
        p->Message(&m);
    }
};

// Each row sets the three pick-up fields that choose the weapon and then times one shot to the
// next. gunIndex is the clock for all four rows, though only the last puts bullets in flight.
TEST_F(FighterWeaponsTest, LasersAndMissilesFireEveryQuarterSecondAndGunsFaster) {
    const struct {
        float turbo;
        int missiles;
        bool guided;
        float interval;
        bool bullets;
    } cases[] = {
        {16.0f, 4, false, 0.25f, false}, // lasers first; the missiles wait
        {0.0f, 4, false, 0.25f, false},
        {0.0f, 0, true, 0.25f, false},
        {0.0f, 0, false, 0.07f, true},
    };
    // A new plane for each row keeps one row's running cadence and bullets out of the next.
    for (const auto& c : cases) {
        FighterPlane* p = Flying(PlaneType());
        p->pickup.turboTime = c.turbo;
        p->pickup.missileCount = c.missiles;
        p->pickup.bUseGuidedMissiles = c.guided;
        // The next shot comes in the first frame at or past the interval.
        const float waited = FramesBetweenShots(p) * kDt;
        // Shots fall on whole frames, so the wait is the interval rounded up to a frame: with a
        // kDt of 1/60, 0.07 s takes 5 frames, or 0.083 s, which is under 0.07 + 0.0167. The 1e-4
        // absorbs float error.
        EXPECT_GE(waited, c.interval - 1e-4f) << "turbo " << c.turbo << " missiles " << c.missiles;
        EXPECT_LT(waited, c.interval + kDt + 1e-4f) << "turbo " << c.turbo << " missiles " << c.missiles;
        EXPECT_EQ(p->bullets.InFlight() > 0, c.bullets);
        EXPECT_EQ(p->pickup.missileCount, c.missiles) << "no missile prop, nothing launched";
        // The fixture's planes share one input, so fire is let go before the next row builds its
        // plane.
        input.controls[FighterPlane::CONTROL_FIRE] = 0.0f;
    }
}

// The lasers and missiles a player plane makes are bound to it when it
// resolves: the beam shares its matrix and bound and hurts what it cuts
// (a player's hit, 2 points), the shared missile type flies at 4400 and
// cruises at 3200 and collides from launch.
TEST_F(FighterWeaponsTest, ItsLasersHurtWhatTheyCutAndItsMissileTypeIsTuned) {
    GenericLaserDescriptor* laserType = new GenericLaserDescriptor();
    laserType->Init();
    laserType->LoadDone();
    maker.Adopt(laserType);
    // Allocation and construction are separate steps: this is raw storage, not to be read until
    // the placement new has run the constructor.
    GenericLaser* laser = (GenericLaser*)::operator new(sizeof(GenericLaser));
    new (laser) GenericLaser();
    // Linked before Init and LoadDone, so that both calls find the descriptor in place.
    laser->pDescriptor = laserType;
    laser->Init();
    laser->LoadDone();
    maker.Adopt(laser);
    ZeveviMissileDescriptor* missileType = maker.Type<ZeveviMissileDescriptor, ZeveviMissile>("");
    // Set away from zero so that the later check of 0 proves the plane wrote it.
    missileType->collisionOffTime = 0.5f;
    FighterPlane* p = maker.Load<FighterPlaneDescriptor, FighterPlane>(PlaneType(), "pos = 0 2000 0\n");
    // The slots are filled between loading and Resolve, because Resolve does the binding; a laser
    // put in afterwards would not share the plane's matrix.
    p->lasers[0] = laser;
    p->missiles[0] = maker.Make<ZeveviMissileDescriptor, ZeveviMissile>(missileType, "pos = 0 0 0\n");
    p->SetInput(&input, -1, nullptr);
    p->Resolve();
    p->Reset();
    // The same height as the spawn position and the target, so the plane has no cause to climb or
    // sink off the target's line.
    p->cruiseHeight = 2000.0f;
    p->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    EXPECT_EQ(laser->pLocalToWorld, p->pLocalToWorld);
    EXPECT_EQ(laser->pOwner, p);
    EXPECT_TRUE(laser->bOwnerIsPlayer);
    EXPECT_TRUE(laserType->bDamagesProps) << "without it the beam never hurts";
    EXPECT_NE(laserType->pBoundingVolume, nullptr) << "the plane model's";
    EXPECT_FLOAT_EQ(missileType->launchSpeed, 4400.0f);
    EXPECT_FLOAT_EQ(missileType->cruiseSpeed, 3200.0f);
    EXPECT_FLOAT_EQ(missileType->collisionOffTime, 0.0f);

    SphereTarget* ahead = Target(V3(0, 2000, -3000), 200.0f);
    p->pickup.turboTime = 16.0f;
    input.controls[FighterPlane::CONTROL_FIRE] = 1.0f;
    // Stops at the first hit; ten frames without one leave the count at 0 for the assertion after
    // the loop.
    for (int i = 0; i < 10 && ahead->Count(MSG_HIT_BY_PROJECTILE) == 0; i++) {
        Frames(p, 1);
        laser->Update(); // as the scene updates it
    }
    input.controls[FighterPlane::CONTROL_FIRE] = 0.0f;
    // This has to end the test on failure: with no hit recorded, fromPlayer is empty and has no
    // first element to read.
    ASSERT_GE(ahead->Count(MSG_HIT_BY_PROJECTILE), 1) << "the beam cut the target";
    EXPECT_TRUE(ahead->fromPlayer[0]);
    EXPECT_EQ(p->bullets.InFlight(), 0) << "lasers, not bullets";
}

TEST_F(FighterWeaponsTest, GuidedModeKeepsLaunchingPastAMissileCountOfZero) {
    ZeveviMissileDescriptor* type = maker.Type<ZeveviMissileDescriptor, ZeveviMissile>("");
    FighterPlane* p = Flying(PlaneType());
    for (int i = 0; i < 3; i++) {
        ZeveviMissile* m = maker.Make<ZeveviMissileDescriptor, ZeveviMissile>(type, "pos = 0 0 0\n");
        m->LoadDone((int)p->id, 355, p);
        p->missiles[i] = m;
    }
    p->pickup.bUseGuidedMissiles = true;
    for (int shot = 0; shot < 3; shot++) {
        // Fired directly, so the cadence does not stand between one launch and the next.
        p->FireBullet();
        // The count goes on down from 0: -1, -2, -3.
        EXPECT_EQ(p->pickup.missileCount, -1 - shot);
        // Slot and shot numbers agree because a launched missile leaves ZEVEVI_HIDDEN, and the
        // next shot takes the following idle slot.
        EXPECT_NE(((ZeveviMissile*)p->missiles[shot])->GetState(), ZEVEVI_HIDDEN) << "shot " << shot;
        EXPECT_FLOAT_EQ(((ZeveviMissile*)p->missiles[shot])->damage, 6.0f);
    }
    // All three missiles are out and the count stands at -3. It may move only when a missile
    // really launches.
    const int before = p->pickup.missileCount;
    p->FireBullet();
    EXPECT_EQ(p->pickup.missileCount, before) << "no idle missile: nothing launched";
    EXPECT_EQ(p->bullets.InFlight(), 0) << "and no bullet in its place";
    for (int i = 0; i < 3; i++) {
        p->missiles[i] = nullptr;
    }
}

TEST_F(FighterWeaponsTest, TheLockHoldsWithinTheConeAndRangeAndIsLostOutside) {
    // (0.8, 0.6) has length 1, so it is a direction whose cosine to the nose is exactly 0.8, the
    // edge of the cone. The row at 805 ahead and 600 across has cosine 0.802 and is kept; the one
    // at 790 and 610 has 0.791 and is lost.
    const float kCos = 0.8f, kSin = 0.6f;
    const struct {
        float along, side; // from the plane, along its nose (-Z) and across
        bool kept;
    } cases[] = {
        {10000.0f, 0.0f, true},
        {13990.0f, 0.0f, true},
        {14010.0f, 0.0f, false},
        {1000.0f * (kCos + 0.005f), 1000.0f * kSin, true},
        {1000.0f * (kCos - 0.01f), 1000.0f * (kSin + 0.01f), false},
        {-3000.0f, 0.0f, false},
    };
    for (const auto& c : cases) {
        FighterPlane* p = Plane(PlaneType());
        SphereTarget* t = Target(V3(c.side, 2000.0f, -c.along), 10.0f);
        // The lock is set by hand, so the call is tested on keeping a target it already has. The
        // position points into the target's own matrix and is good only while the target lives.
        p->pMissileTarget = t;
        p->pMissileTargetPos = t->matrix.Translation3();
        // The range passed is 10000, yet a held lock lasts further: the rows put its limit between
        // 13990 and 14010.
        p->GetMissileTarget(10000.0f, p->GetPos());
        EXPECT_EQ(p->pMissileTarget != nullptr, c.kept) << c.along << " ahead, " << c.side << " across";
        EXPECT_EQ(p->pMissileTargetPos != nullptr, c.kept);
        EXPECT_EQ(t->Count(MSG_IS_DESTROYED_TEST), 1) << "the target is asked whether it is dying";
    }
}

// One plane carries its state from step to step, so the order matters: each check of a cleared
// timer relies on the pick-up before it.
TEST_F(FighterWeaponsTest, PickUpsSetTheirTimersAndANewOneEndsOnlyAPickedUpShield) {
    FighterPlane* p = Flying(PlaneType());
    Collect(p, FighterPlane::PICKUP_SHIELD);
    EXPECT_FLOAT_EQ(p->pickup.shieldTime, 10.0f);
    EXPECT_TRUE(p->bShieldSoundOn);
    Collect(p, FighterPlane::PICKUP_TURBO);
    EXPECT_FLOAT_EQ(p->pickup.turboTime, 16.0f);
    EXPECT_FLOAT_EQ(p->pickup.shieldTime, 0.0f) << "the picked-up shield ends";
    EXPECT_FALSE(p->bShieldSoundOn);

    // A hit's shield is held across the next pick-up.
    p->pickup.shieldTime = 2.0f;
    // This flag is what tells the two shields apart; without it the next pick-up would zero the
    // time, as turbo did above.
    p->pickup.bShieldHold = true;
    Collect(p, FighterPlane::PICKUP_FIRE_BOMBS);
    EXPECT_FLOAT_EQ(p->pickup.shieldTime, 2.0f);
    EXPECT_EQ(p->pickup.fireBombCount, 2);
    EXPECT_FLOAT_EQ(p->pickup.turboTime, 0.0f) << "every pick-up but health clears the others";

    p->health = 1.0f;
    Collect(p, FighterPlane::PICKUP_HEALTH);
    EXPECT_FLOAT_EQ(p->health, p->GetDescriptor()->maxHealth);
    EXPECT_FLOAT_EQ(p->pickup.healthTime, 2.0f);
    EXPECT_EQ(p->pickup.fireBombCount, 2) << "health keeps the others";

    // Mode 4 goes first, so the second pick-up has to replace 20 with 4; adding to the count would
    // give 24.
    for (const int mode : {4, 0}) {
        gb.gameMode = mode;
        Collect(p, FighterPlane::PICKUP_MISSILES);
        EXPECT_EQ(p->pickup.missileCount, mode == 4 ? 20 : 4);
    }
    Collect(p, FighterPlane::PICKUP_WARP);
    EXPECT_FLOAT_EQ(p->pickup.warpTime, 10.0f);
    // Were the other timers cleared before the kind is checked, these two would wipe out the
    // running warp.
    Collect(p, 6);
    Collect(p, -1);
    EXPECT_FLOAT_EQ(p->pickup.warpTime, 10.0f) << "an unknown kind is ignored";

    FighterPlane* drone = Flying(PlaneType(), false);
    Collect(drone, FighterPlane::PICKUP_TURBO);
    EXPECT_FLOAT_EQ(drone->pickup.turboTime, 0.0f) << "pick-ups are for player planes";
}

TEST_F(FighterWeaponsTest, WarpEasesTheWorldToOneTenthAndBackWithExactSnaps) {
    FighterPlane* p = Flying(PlaneType());
    p->pickup.warpTime = 10.0f;
    gb.timeScale[0] = 1.0f;
    p->pickup.UpdateEffects(kDt, false);
    EXPECT_FLOAT_EQ(gb.timeScale[0], PXMath_Smooth(1.0f, 0.1f, 4.0f, kDt));
    float last = gb.timeScale[0];
    int frames = 0;
    // The exact comparison is intended: easing that merely came near 0.1 would run to the cap and
    // fail the check after the loop.
    while (gb.timeScale[0] != 0.1f && frames < 2000) {
        p->pickup.UpdateEffects(kDt, false);
        EXPECT_LE(gb.timeScale[0], last);
        EXPECT_GE(gb.timeScale[0], 0.1f);
        last = gb.timeScale[0];
        frames++;
    }
    EXPECT_EQ(gb.timeScale[0], 0.1f) << "snapped once below 0.1001";
    // last still holds 0.1 here, so the first step back is checked against the slowest value.
    p->pickup.warpTime = 0.0f;
    frames = 0;
    while (gb.timeScale[0] != 1.0f && frames < 2000) {
        p->pickup.UpdateEffects(kDt, false);
        EXPECT_GE(gb.timeScale[0], last);
        last = gb.timeScale[0];
        frames++;
    }
    EXPECT_EQ(gb.timeScale[0], 1.0f) << "snapped once above 0.9999";
}

TEST_F(FighterWeaponsTest, WithTwoHumanPlanesOneWarpSlowsTheWorldAllTheWay) {
    FighterPlane* a = Flying(PlaneType());
    FighterPlane* b = Flying(PlaneType());
    a->pickup.warpTime = 10.0f;
    gb.timeScale[0] = 1.0f;
    // Both planes write the same time scale, and b writes last in each frame. Unless told that a
    // is warping, b would ease the scale back toward 1 every time and it would never settle at
    // 0.1.
    for (int i = 0; i < 600; i++) {
        a->pickup.UpdateEffects(kDt, a->OtherPlayerWarps());
        b->pickup.UpdateEffects(kDt, b->OtherPlayerWarps());
    }
    EXPECT_EQ(gb.timeScale[0], 0.1f) << "not pulled back toward 1 by the plane without warp";
    EXPECT_TRUE(b->OtherPlayerWarps());
    // The answer is about the other plane, so a's own warp does not count.
    EXPECT_FALSE(a->OtherPlayerWarps());
}

TEST_F(FighterWeaponsTest, TheBombDropsOnceUntilItGoesOffAndAimsAheadAndBelowInABossLevel) {
    FighterPlaneDescriptor* type = PlaneType("bCanBomb = true\n");
    FighterPlane* p = Flying(type);
    FighterBombDescriptor* bombType = maker.Type<FighterBombDescriptor, FighterBomb>("");
    FighterBomb* bomb = maker.Make<FighterBombDescriptor, FighterBomb>(bombType, "pos = 0 0 0\n");
    p->pBomb = bomb;
    p->bombReticule = V3(0, 0, -6000);
    Press(FighterPlane::CONTROL_BOMB);
    EXPECT_TRUE(p->CheckBomb());
    EXPECT_TRUE(bomb->IsFalling());
    EXPECT_FALSE(p->bBombArmed);
    Press(FighterPlane::CONTROL_BOMB);
    EXPECT_FALSE(p->CheckBomb()) << "one bomb in flight";
    // Sent by hand, as the bomb is never flown to the ground here; this message is what arms the
    // plane again.
    p->SimpleMessage(FighterBomb::kMsgExploded);
    EXPECT_TRUE(p->bBombArmed);

    p->bInBossLevel = true;
    p->UpdateBombReticule(true);
    // Below means along the plane's own up axis, so a roll swings the aim sideways. For a level
    // plane at height 2000 the point is 2500 ahead at height -3000.
    const QEVector3 expected = p->GetPos() + p->GetDir() * type->bombLead - *p->pLocalToWorld->YAxis3() * 5000.0f;
    EXPECT_NEAR(p->bombReticule.x, expected.x, 0.01f);
    EXPECT_NEAR(p->bombReticule.y, expected.y, 0.01f);
    EXPECT_NEAR(p->bombReticule.z, expected.z, 0.01f);
    EXPECT_FLOAT_EQ(type->bombLead, 2500.0f);
}
