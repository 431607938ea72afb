// The shield turret: the pitch held at its limit, one start of the beam,
// angles kept while stopped, the endless sweep about a still target, the
// beam along the muzzle, and the rider's entries.
#include <gtest/gtest.h>

#include <cmath>

#include "HazardWorld.h"
#include "framework/PXMath.h"
#include "game/enemies/troopers/FutureFrill.h"
#include "game/traversal/GenericLaser.h"
#include "game/traversal/turrets/ShieldTurret.h"

namespace {

// Radians in a degree. The turret keeps its angles in radians, while the tests state theirs in
// degrees.
constexpr float kDeg = 0.017453292f;

// Every test starts with one placed turret that is not yet started. The tests give it a target and
// step it with Frames.
class ShieldTurretTest : public HazardWorld {
protected:
    void SetUp() override {
        HazardWorld::SetUp();
        StartScene();
        LoadChunk("[Shield] {\n pos = 0 0 -200\n}\n");
        turret = Get<ShieldTurret>("Shield");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // turret, its laser and its node without checking them.
        ASSERT_NE(turret, nullptr);
        ASSERT_NE(turret->pLaser, nullptr);
        ASSERT_GE(turret->turretNode, 0);
    }
    // A point at a yaw from the seat's facing, level with the pivot.
    QEVector3 AtYaw(float degrees) {
        // Yaw 0 looks along -Z and a positive yaw turns toward +X: 90 degrees gives the point
        // (1000, 760, -200), 1000 away from the seat.
        const float a = degrees * kDeg;
        return QEVector(1000.0f * std::sin(a), 460.0f + 300.0f, -200.0f - 1000.0f * std::cos(a));
    }
    ShieldTurret* turret = nullptr;
};

TEST_F(ShieldTurretTest, ATargetStraightAboveHoldsThePitchAtItsLowerLimit) {
    EXPECT_FLOAT_EQ(turret->pitch, 0.7853982f) << "reset at 45 degrees";
    turret->Start();
    turret->SetTurretTarget(turret->GetPos() + QEVector(0.0f, 5000.0f, 0.0f));
    // The clamp is first checked by itself: the pitch of a straight upward direction lies beyond
    // the lower limit and comes back as that limit.
    EXPECT_FLOAT_EQ(ShieldTurret::LimitAngleWithinRange(PXMath_GetPitch(QEVector(0.0f, 1.0f, 0.0f)),
                                                        ShieldTurret::LASER_MIN_PITCH, ShieldTurret::LASER_MAX_PITCH),
                    ShieldTurret::LASER_MIN_PITCH);
    for (int i = 0; i < 600; i++) {
        Frames(turret, 1);
        // The limits are checked in each of the 600 frames, since a brief overshoot would not show
        // in the final angle.
        ASSERT_GE(turret->pitch, ShieldTurret::LASER_MIN_PITCH);
        ASSERT_LE(turret->pitch, ShieldTurret::LASER_MAX_PITCH);
    }
    // Held there: the speed never brakes, so it only trembles above it.
    EXPECT_NEAR(turret->pitch, ShieldTurret::LASER_MIN_PITCH, 0.2f * kDeg);
}

TEST_F(ShieldTurretTest, StartingTwiceStartsTheBeamOnceAndStoppingKeepsTheAngles) {
    GenericLaser* beam = turret->pLaser;
    turret->Start();
    EXPECT_TRUE(turret->IsStarted());
    EXPECT_TRUE(beam->bFiring);
    const float roll = beam->flashRoll;
    // The changed roll serves as a marker: a second start of the beam would be expected to set it
    // anew and wipe out the added 1.
    beam->flashRoll = roll + 1.0f;
    turret->Start();
    EXPECT_EQ(beam->flashRoll, roll + 1.0f) << "no second start of the beam";
    turret->SetTurretTarget(AtYaw(40.0f));
    Frames(turret, 60);
    const float yaw = turret->yaw, pitch = turret->pitch;
    EXPECT_NE(yaw, 0.0f);
    turret->Stop();
    EXPECT_FALSE(turret->IsStarted());
    EXPECT_FALSE(beam->bFiring);
    // The new target lies on the opposite side, so any turning while stopped would show in the
    // exact comparisons below.
    turret->SetTurretTarget(AtYaw(-40.0f));
    Frames(turret, 60);
    EXPECT_EQ(turret->yaw, yaw);
    EXPECT_EQ(turret->pitch, pitch);
    turret->Stop(); // a second stop changes nothing
    turret->Start();
    Frames(turret, 1);
    // One frame at 25 degrees a second turns at most 0.42 degrees, or 0.0073 radians, which fits
    // the tolerance. A start from a reset yaw would not.
    EXPECT_NEAR(turret->yaw, yaw, 0.01f) << "the next start fires along them";
}

TEST_F(ShieldTurretTest, WithAStillTargetTheYawSweepsAboutTenDegreesEachWayForEver) {
    turret->Start();
    turret->SetTurretTarget(AtYaw(60.0f));
    // The first 20 seconds bring the yaw to the target and into its steady sweep, and only the
    // next 20 are measured.
    Frames(turret, 60 * 20);
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 60 * 20; i++) {
        Frames(turret, 1);
        // The gun crosses the target at full speed and brakes only from there: 25 * 25 / (2 * 30)
        // = 10.4 degrees past it, then back the same way.
        const float off = (turret->yaw - 60.0f * kDeg) / kDeg;
        lo = off < lo ? off : lo;
        hi = off > hi ? off : hi;
    }
    // v^2 / 2a with 25 degrees a second and 30 a second squared.
    EXPECT_NEAR(hi, 10.4f, 0.8f);
    EXPECT_NEAR(lo, -10.4f, 0.8f);
}

TEST_F(ShieldTurretTest, TheBeamRunsFromTheMuzzleThroughItsTargetPoint) {
    turret->Start();
    turret->SetTurretTarget(AtYaw(0.0f));
    Frames(turret, 2);
    const QEVector3 along = turret->laserEnd - turret->laserStart;
    // The beam has its full length whatever the distance to the target.
    EXPECT_NEAR(std::sqrt(along.Dot()), ShieldTurret::MAX_LASER_LENGTH, 0.1f);
    // Both points move with the gun, so they are read after the frames that placed the beam.
    const QEVector3 muzzle = turret->refs[ShieldTurret::REF_MUZZLE].position;
    const QEVector3 aim = turret->refs[ShieldTurret::REF_MUZZLE_TARGET].position;
    const QEVector3 dir = Normalise(aim - muzzle);
    EXPECT_NEAR(Normalise(along).Dot(dir), 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(turret->laserStart.x, muzzle.x);
}

TEST_F(ShieldTurretTest, TheRiderDrivesItThroughTheEnemyEntries) {
    // The entries are a global table shared with other tests, so it is saved here and put back at
    // the end. The checks between are all non-fatal, so a failed one does not skip the restore.
    const EnemyServices saved = gEnemyServices;
    ShieldTurret_InstallEnemyEntries();
    gEnemyServices.TurretStart(turret);
    EXPECT_TRUE(gEnemyServices.TurretIsStarted(turret));
    // The rider's entries take the turret as an argument, and each result is compared with the
    // turret's own state.
    gEnemyServices.TurretSetTarget(turret, QEVector(1.0f, 2.0f, 3.0f));
    EXPECT_FLOAT_EQ(turret->turretTarget.z, 3.0f);
    EXPECT_FLOAT_EQ(gEnemyServices.TurretGetFrillYaw(turret), turret->frillYaw);
    EXPECT_FLOAT_EQ(gEnemyServices.TurretGetFrillPos(turret).z, turret->GetFrillPos().z);
    gEnemyServices.TurretStop(turret);
    EXPECT_FALSE(gEnemyServices.TurretIsStarted(turret));
    gEnemyServices = saved;
}

} // namespace
