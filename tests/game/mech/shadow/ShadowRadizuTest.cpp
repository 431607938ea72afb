// The shadow mech's weapons and rules: the pulse laser's power and pool,
// the shadow laser's charge, blast and beam (near hits, reflections, the
// direct-hit gap), the bolts and grenades in flight, the grenade aim, and
// the mech's own rules (no Death, lava, pause, weapon change).
#include "game/mech/shadow/ShadowRadizu.h"

#include <math.h>

#include "framework/PXMath.h"

#include "game/mech/shadow/ShadowWorld.h"

namespace {

// Steps a boarded shadow mech by hand and checks what its weapons and rules do. A test gets the
// mech from Riding(), fills its pools with Arm() where bolts or grenades are needed, writes fields
// such as power directly and then calls one step method per simulated frame of 1/60 s. Results are
// read from the mech's own fields, from the punches and message ids the marks record, and from the
// ids the camera keeps. Power has to be set before StartShootBlast, because the beam takes its
// width and full-charge flag from it there.
class Shadow : public ShadowWorld {
protected:
    // Frames of the dispatch with a fresh press on each until a bolt flies.
    int FramesUntilBolt(ShadowRadizu* m, int limit) {
        // Counts from 1, so the result is the number of UpdateAttacks calls made, including the
        // one that fired. A bolt already in flight on entry would make it return 1 at once.
        for (int i = 1; i <= limit; i++) {
            // Releasing and pressing again leaves the previous value 0 and the current one 1,
            // which reads as a new press on this frame. A trigger merely held would be a press on
            // the first frame alone.
            Trigger(0.0f);
            Trigger(1.0f);
            m->UpdateAttacks();
            for (ShadowRadizuLaser* l : m->lasers) {
                if (l && l->state == PROJECTILE_FIRE) {
                    return i;
                }
            }
        }
        return -1;
    }
    // The blast at that power with no presses, frames until it stops.
    int BlastFrames(ShadowRadizu* m, float charge, int limit) {
        m->currentWeapon = ShadowRadizu::WEAPON_SHADOW_LASER;
        // Set before the start, because the blast's length and the beam's width both follow from
        // the power it begins with.
        m->power = charge;
        m->StartShootBlast();
        int frames = 0;
        // The limit keeps a blast that fails to stop from hanging the test. A result equal to the
        // limit therefore means no stop was seen in time.
        while (m->bBlasting && frames < limit) {
            m->ProcessShootBlast();
            frames++;
        }
        return frames;
    }
};

} // namespace

// ---------------------------------------------------------------- pulse laser

TEST_F(Shadow, APressAtPowerTenthFiresNothingAndAnEmptyMechFiresAgainOnTheNineteenthFrame) {
    ShadowRadizu* m = Riding();
    Arm(m);
    // The refill is a third a second, so one frame adds 1/180, about 0.0056. Starting at 0.0944
    // puts the test exactly on the threshold, where the comparison has to be strict.
    m->power = 0.1f - kDt / 3.0f; // the frame's refill brings it to exactly 0.1
    Trigger(0.0f);
    Trigger(1.0f);
    m->UpdateAttacks();
    EXPECT_FALSE(m->bFiring) << "power must be above 0.1";
    EXPECT_NEAR(m->power, 0.1f, 1e-6f);
    m->power = 0.0f;
    // After 18 frames the power is 18/180, exactly 0.1 and still too little. The 19th brings
    // 0.1056, and taking 0.2 from that would go below zero without the floor.
    EXPECT_EQ(FramesUntilBolt(m, 40), 19) << "1/3 a second: 19/180 is the first above 0.1";
    EXPECT_EQ(m->power, 0.0f) << "0.2 spent, floored at 0";
}

TEST_F(Shadow, AShotWithNoFreeBoltStillPlaysAndSpendsItsPower) {
    ShadowRadizu* m = Riding();
    Arm(m);
    // Changing the state is enough to make the whole pool look busy; no bolt has to be launched.
    for (ShadowRadizuLaser* l : m->lasers) {
        l->state = PROJECTILE_FIRE;
    }
    m->power = 0.9f;
    m->StartShootLazer();
    EXPECT_TRUE(m->bFiring);
    EXPECT_NEAR(m->power, 0.7f, 1e-6f);
    EXPECT_EQ(m->GetAvailableLaser(), nullptr);
    // Slot 5 is the one slot not in flight, so the search has to pass the five busy bolts before
    // it.
    m->lasers[5]->state = PROJECTILE_HIDE;
    EXPECT_EQ(m->GetAvailableLaser(), m->lasers[5]) << "the first not in flight";
}

TEST_F(Shadow, TheBoltAimsAtATargetInsideTheConeAndFliesStraightOtherwise) {
    ShadowRadizu* m = Riding();
    Arm(m);
    // The mech stands at (0, 100, -200) facing -Z, so this target is 300 to the side and 500 ahead
    // at the same height: a yaw of about 0.54 rad, or 31 degrees.
    Mark* ahead = MarkAt(QEVector(300.0f, 100.0f, -700.0f));
    m->AimAtTarget(ahead, false);
    EXPECT_NEAR(m->torsoTwistTarget, atan2f(300.0f, 500.0f), 1e-3f) << "the yaw toward the target";
    EXPECT_NEAR(m->armPitchTarget, 0.0f, 1e-4f) << "level with the muzzle";
    // The twist is relative to the body, so the mech's own yaw is added back to get a direction in
    // the world that can be compared with the line to the target.
    const QEVector3 along = PXMath_GetDirection(m->movement.rotation.y + m->torsoTwistTarget, m->armPitchTarget);
    EXPECT_GT(along.Dot(Normalise(QEVector(300.0f, 0.0f, -500.0f))), 0.9999f) << "the bolt's line meets it";
    // 600 directly behind the mech, outside the cone. The angles left by the first aim must be
    // reset to zero, not kept.
    Mark* behind = MarkAt(QEVector(0.0f, 100.0f, 400.0f));
    m->AimAtTarget(behind, false);
    EXPECT_EQ(m->torsoTwistTarget, 0.0f);
    EXPECT_EQ(m->armPitchTarget, 0.0f);
}

// ---------------------------------------------------------------- bolts

TEST_F(Shadow, ABlockedBoltFliesBackAlongTheNormalAtItsSpeedAndHitsTheNextProp) {
    ShadowRadizu* m = Riding();
    m->collisionInfo.enabled = 0; // the rays start inside its own sphere
    Arm(m);
    Mark* shield = MarkAt(QEVector(0.0f, 300.0f, -700.0f));
    shield->bBlocks = true;
    Mark* behind = MarkAt(QEVector(0.0f, 300.0f, 300.0f));
    ShadowRadizuLaser* bolt = m->lasers[0];
    // 3000 a second is 50 a frame: about 8 frames to the shield and some 20 back to the second
    // mark.
    bolt->StartFire(QEVector(0.0f, 300.0f, -300.0f), QEVector(0.0f, 0.0f, -3000.0f), true, false);
    float speedAfter = 0.0f;
    // 120 frames are 2 s, less than the bolt's life of 3 s, so a hidden bolt after the loop was
    // ended by a hit and not by its age.
    for (int i = 0; i < 120 && bolt->state == PROJECTILE_FIRE; i++) {
        bolt->Update();
        // The zero test takes the speed once, on the frame of the first punch, before the second
        // mark can change the bolt again.
        if (!shield->punches.empty() && speedAfter == 0.0f) {
            speedAfter = bolt->velocity.Magnitude();
            EXPECT_GT(bolt->velocity.z, 0.0f) << "back along the shield's normal";
        }
    }
    // Stops the test here on a miss, since the next lines index the first punch.
    ASSERT_EQ(shield->punches.size(), 1u);
    EXPECT_EQ(shield->punches[0].type, ShadowRadizu::PUNCH_BOLT);
    EXPECT_EQ(shield->punches[0].radius, 16.0f) << "the fixed collide radius";
    EXPECT_NEAR(speedAfter, 3000.0f, 1.0f);
    ASSERT_EQ(behind->punches.size(), 1u) << "the deflected bolt flies on";
    EXPECT_EQ(bolt->state, PROJECTILE_HIDE) << "an unblocked hit hides it";
}

TEST_F(Shadow, TheBoltsAndGrenadesFixTheirFlightWhateverTheSectionSays) {
    ShadowRadizu* m = Riding();
    Arm(m);
    // The section asks for other values than the ones expected below. Shot() runs the parse,
    // LoadDone and Resolve before returning, so what is read back is the descriptor as a flying
    // bolt would see it.
    ShadowRadizuLaser* bolt = Shot<ShadowRadizuLaser, ShadowRadizuLaserDescriptor>(
        ShadowRadizuLaserDescriptor_Create, "maxLifeTime = 9\ncollideRadius = 70\ngravity = 500\nbCheckHero = true\n");
    const ProjectileDescriptor* b = bolt->GetDescriptor();
    EXPECT_EQ(b->maxLifeTime, 3.0f);
    EXPECT_EQ(b->collideRadius, 16.0f);
    EXPECT_EQ(b->gravity, 0.0f);
    EXPECT_FALSE(b->bCheckHero);
    EXPECT_FALSE(b->bSpawnExplosionOnHit);
    EXPECT_NE(b->colObjDesc.queryFlags & 0x2000u, 0u);
    // Here the radius and the explosion scale are overridden (5 becomes 40, 3 becomes 0.5), while
    // the spin speed from the section survives.
    ShadowRadizuGravGrenade* g = Shot<ShadowRadizuGravGrenade, ShadowRadizuGravGrenadeDescriptor>(
        ShadowRadizuGravGrenadeDescriptor_Create, "collideRadius = 5\nspinSpeed = 7\nexplosionScale = 3\n");
    const ProjectileDescriptor* gd = g->GetDescriptor();
    EXPECT_EQ(gd->collideRadius, 40.0f);
    EXPECT_EQ(gd->spinSpeed, 7.0f) << "kept as loaded";
    EXPECT_EQ(gd->explosionScale, 0.5f);
    EXPECT_TRUE(gd->bSpawnExplosionOnHit);
}

// ---------------------------------------------------------------- shadow laser

TEST_F(Shadow, TheChargeStartsOnlyOnTheGroundAndTheBlastStopsInTheAir) {
    ShadowRadizu* m = Riding();
    m->currentWeapon = ShadowRadizu::WEAPON_SHADOW_LASER;
    Ground(m, false);
    Trigger(1.0f);
    m->ProcessCharge();
    EXPECT_FALSE(m->bHeavyWeapon) << "no charge in the air";
    Ground(m, true);
    // The trigger has not moved since the call in the air, so the floor contact is the one thing
    // that differs between the two calls.
    m->ProcessCharge();
    EXPECT_TRUE(m->bHeavyWeapon);
    EXPECT_TRUE(m->bCharging);
    EXPECT_TRUE(Sent(1076) && Sent(1094)) << "PlayerAdjust off, SmoothBehindHero on";
    // Clears the charge by hand so that the blast below starts from a known state.
    m->bHeavyWeapon = m->bCharging = false;
    // A blast from full power would run for 54 frames, so its end after a single step can only
    // come from the missing floor.
    m->power = 1.0f;
    m->StartShootBlast();
    Ground(m, false);
    m->ProcessShootBlast();
    EXPECT_FALSE(m->bBlasting) << "leaving the ground ends it";
    EXPECT_EQ(m->power, 0.0f);
}

TEST_F(Shadow, AFullBlastLastsFiftyFourFramesAndEachPressAddsThreeTenths) {
    ShadowRadizu* m = Riding();
    // The drain is 1 + t/4 a second, which adds up to t + t^2/8. That reaches 1 at t = sqrt(24) -
    // 4, about 0.899 s or 53.9 frames, so the 54th step empties it.
    EXPECT_EQ(BlastFrames(m, 1.0f, 200), 54) << "power = 1 - t - t^2/8 runs out at 0.90 s";
    m->power = 1.0f;
    m->StartShootBlast();
    for (int i = 0; i < 20; i++) {
        m->ProcessShootBlast();
    }
    const float before = m->power;
    Trigger(0.0f);
    Trigger(1.0f);
    m->ProcessShootBlast();
    // The press lands on the 21st step, t = 0.35 s. That frame drains 4.35/240, about 0.018, so
    // the net gain is about 0.282. The power before it is near 0.65, so the sum stays below 1.
    const float t = 21.0f * kDt;
    EXPECT_NEAR(m->power - before, 0.3f - (4.0f + t) * kDt / 4.0f, 1e-4f);
}

TEST_F(Shadow, TheBeamWidthAndFullChargeFollowThePowerAtTheBlastsStart) {
    const struct {
        float charge;
        float width;
        // The width is 25 times the starting power, and half a charge does not count as full.
        bool bFull;
    } cases[] = {{1.0f, 25.0f, true}, {0.5f, 12.5f, false}};
    for (const auto& c : cases) {
        ShadowRadizu* m = Riding();
        m->collisionInfo.enabled = 0; // the rays start inside its own sphere
        Mark* wall = MarkAt(QEVector(0.0f, 100.0f, -1000.0f));
        m->power = c.charge;
        m->StartShootBlast();
        // Switched on by hand so that the very next UpdateBlast casts the beam.
        m->bBeamOn = true;
        m->UpdateBlast();
        ASSERT_EQ(wall->punches.size(), 1u) << c.charge;
        EXPECT_NEAR(wall->punches[0].radius, c.width, 1e-5f);
        EXPECT_EQ(wall->punches[0].bFullCharge, c.bFull);
        EXPECT_EQ(wall->punches[0].type, ShadowRadizu::PUNCH_BEAM);
        // The fade begins at 0.12. At half of that the widths become about 17.7 and 8.8, still
        // scaled from the width fixed at the start and not from the new power.
        m->power = 0.06f; // half the fade power: the beam narrows by sin(pi/4)
        // A direct hit punches once per 1/30 s and a frame is half of that, so without this reset
        // the second update would add no punch to measure.
        m->beamHitTimer = 0.0f;
        m->UpdateBlast();
        ASSERT_EQ(wall->punches.size(), 2u);
        EXPECT_NEAR(wall->punches[1].radius, c.width * sinf(3.14159265f / 4.0f), 1e-4f);
        // MarkAt appends one info per mark, so the last one belongs to this case's wall. Left
        // enabled, it would share the spot with the next case's wall.
        infos.back()->enabled = 0; // out of the way of the next case
    }
}

TEST_F(Shadow, AHitNearerThanRootTenPutsTheBeamEndTenBeyondIt) {
    const struct {
        float gap; // from the muzzle to the sphere's surface
        float endBeyondHit;
    } cases[] = {{2.0f, 10.0f}, {3.0f, 10.0f}, {3.5f, 0.0f}, {50.0f, 0.0f}};
    for (const auto& c : cases) {
        ShadowRadizu* m = Riding("", "pos = 0 100 -200\n");
        m->collisionInfo.enabled = 0; // the rays start inside its own sphere
        // The sphere has a radius of 20, so its centre goes 20 beyond the wanted surface. A gap of
        // 3 gives a centre at z = -223 and a surface at -203.
        MarkAt(QEVector(0.0f, 100.0f, -200.0f - c.gap - 20.0f));
        m->power = 1.0f;
        m->StartShootBlast();
        m->bBeamOn = true;
        m->UpdateBlast();
        const float hitZ = -200.0f - c.gap;
        // With a gap of 3 the end is expected at z = -213, ten past the surface; with 3.5 it is
        // the hit itself, -203.5.
        EXPECT_NEAR(m->beamEnd.z, hitZ - c.endBeyondHit, 0.05f) << c.gap;
        infos.back()->enabled = 0; // out of the way of the next case
    }
}

TEST_F(Shadow, AMirrorReflectsTheBeamWhoseReflectedPartPunchesEveryFrameAndTheDirectHitThirtyTimesASecond) {
    ShadowRadizu* m = Riding();
    m->collisionInfo.enabled = 0; // the rays start inside its own sphere
    // The surface flag passed here is what makes the beam bounce; the marks below are made without
    // it.
    Mark* mirror = MarkAt(QEVector(0.0f, 100.0f, -700.0f), 20.0f, 0x10000);
    // On the far side of the mech from the mirror, so the beam can reach it only after bouncing.
    Mark* behind = MarkAt(QEVector(0.0f, 100.0f, 400.0f));
    m->power = 1.0f;
    m->StartShootBlast();
    m->bBeamOn = true;
    // 60 frames are one second, which gives about 30 direct hits. The range of 29 to 31 leaves
    // room for rounding in the hit timer.
    for (int i = 0; i < 60; i++) {
        m->UpdateBlast();
    }
    EXPECT_EQ(behind->punches.size(), 60u) << "every frame";
    EXPECT_GE(mirror->punches.size(), 29u);
    EXPECT_LE(mirror->punches.size(), 31u) << "one per 1/30 s";
    EXPECT_GT(m->beamBounceDir.z, 0.99f) << "straight back off a face-on mirror";
    // Stands between the mech and the mirror, so it takes the beam first and the mirror is no
    // longer reached.
    Mark* plain = MarkAt(QEVector(0.0f, 100.0f, -500.0f));
    m->UpdateBlast();
    EXPECT_EQ(behind->punches.size(), 60u) << "a surface without the flag reflects nothing";
    (void)plain;
}

TEST_F(Shadow, AChargeCancelledByAWeaponChangeEmptiesThePowerAndAnyChangeSwitchesTheShieldOff) {
    ShadowRadizu* m = Riding();
    Mark* shield = MarkAt(QEVector(0.0f, 5000.0f, 0.0f));
    // Assigned after Riding() and without another Resolve, so the shield has received no 267 yet
    // and the counts below start from zero.
    m->nucleonShield = shield;
    m->currentWeapon = ShadowRadizu::WEAPON_SHADOW_LASER;
    Trigger(1.0f);
    m->ProcessCharge();
    ASSERT_TRUE(m->bHeavyWeapon);
    m->power = 0.5f;
    // Drops the ids sent when the charge began, so the check below sees just those of the weapon
    // change.
    camera.ids.clear();
    m->SetCurrentWeapon(ShadowRadizu::WEAPON_PULSE_LASER);
    EXPECT_FALSE(m->bHeavyWeapon);
    EXPECT_FALSE(m->bCharging);
    EXPECT_EQ(m->power, 0.0f);
    // The counterparts of the 1076 and 1094 that the start of a charge sends, so the camera does
    // not stay in its charging state.
    EXPECT_TRUE(Sent(1075) && Sent(1095));
    EXPECT_EQ(std::count(shield->ids.begin(), shield->ids.end(), 267), 1);
    // No charge is running this time, yet the shield gets a second 267: switching it off does not
    // depend on a cancelled charge.
    m->SetCurrentWeapon(ShadowRadizu::WEAPON_GRAV_GRENADE);
    EXPECT_EQ(std::count(shield->ids.begin(), shield->ids.end(), 267), 2);
}

// ---------------------------------------------------------------- grav grenade

TEST_F(Shadow, AReleaseAtThreeTenthsThrowsNothingAndEndsTheAimAndAllEightOutThrowNothing) {
    ShadowRadizu* m = Riding();
    Arm(m);
    m->currentWeapon = ShadowRadizu::WEAPON_GRAV_GRENADE;
    Trigger(0.0f);
    Trigger(1.0f);
    // The aim refills a quarter a second, about 0.0042 a frame, so the check sees exactly 0.3.
    m->power = 0.3f - 0.25f * kDt;
    m->CheckGravGrenade();
    ASSERT_TRUE(m->bHeavyWeapon);
    ASSERT_TRUE(m->bGrenadeAiming);
    // Set again because the first call has already refilled it; otherwise the release would be
    // judged just above 0.3 and would throw.
    m->power = 0.3f - 0.25f * kDt;
    Trigger(0.0f);
    m->CheckGravGrenade();
    EXPECT_FALSE(m->bHeavyWeapon);
    EXPECT_FALSE(m->bGrenadeAiming);
    for (ShadowRadizuGravGrenade* g : m->grenades) {
        EXPECT_FALSE(g->InFlight());
    }
    // Makes the whole pool busy, so the throw below finds no free grenade but still costs its 0.4.
    for (ShadowRadizuGravGrenade* g : m->grenades) {
        g->state = PROJECTILE_FIRE;
    }
    m->power = 1.0f;
    m->FireGravGrenade();
    EXPECT_NEAR(m->power, 0.6f, 1e-6f) << "spent though nothing was thrown";
}

TEST_F(Shadow, TheReticuleStaysBetween290And900AheadOfTheMech) {
    ShadowRadizu* m = Riding();
    m->currentWeapon = ShadowRadizu::WEAPON_GRAV_GRENADE;
    m->bHeavyWeapon = true;
    // Two equal values make a held trigger, neither a press that restarts the aim nor a release
    // that throws.
    Trigger(1.0f);
    Trigger(1.0f);
    const struct {
        float stickY;
        float distance;
    } cases[] = {{1.0f, 900.0f}, {-1.0f, 290.0f}};
    for (const auto& c : cases) {
        Stick(0.0f, c.stickY);
        // Half a second of full stick is enough to reach the limit. The second case starts from
        // the far limit left by the first, so it crosses the whole range from 900 to 290.
        for (int i = 0; i < 30; i++) {
            m->CheckGravGrenade();
        }
        m->UpdateWeaponTargetReticule(300.0f);
        QEVector3 off = m->aimTarget.ToVector3() - m->GetPos();
        // The limits apply along the ground, so the height difference is left out of the distance.
        off.y = 0.0f;
        EXPECT_NEAR(off.Magnitude(), c.distance, 0.5f);
    }
}

TEST_F(Shadow, AGrenadeGlidesTheArcAt165ThenFliesOnAlongItsEndTangentAt800) {
    ShadowRadizu* m = Riding("", "pos = 0 100 -200\n");
    Arm(m);
    // The aim loop is not run here, so the reach and the reticule are set directly before the
    // throw.
    m->aimReach = 0.0f;
    m->UpdateWeaponTargetReticule(300.0f);
    m->power = 1.0f;
    m->FireGravGrenade();
    ShadowRadizuGravGrenade* g = m->grenades[0];
    ASSERT_TRUE(g->InFlight());
    // The rate is the fraction of the arc covered per second, so multiplying by the length gives
    // the speed.
    EXPECT_NEAR(g->pathRate * g->pathLength, 165.0f, 1e-2f);
    g->UpdateMovement();
    EXPECT_NEAR(g->pathTime, 165.0f * kDt / g->pathLength, 1e-5f);
    int frames = 1;
    // On the arc the path time grows with the fraction covered; the value 2 marks a grenade that
    // has left it for free flight. The frame limit stops a grenade that never gets there.
    while (g->pathTime < 2.0f && frames < 2000) {
        g->UpdateMovement();
        frames++;
    }
    ASSERT_EQ(g->pathTime, 2.0f);
    // An arc of 660, for example, would take 4 s or 240 frames. The tolerance of 2 covers the
    // partial last step and the change to free flight.
    const float expected = g->pathLength / 165.0f / kDt;
    EXPECT_NEAR((float)frames, expected, 2.0f);
    EXPECT_NEAR(g->velocity.Magnitude(), 800.0f, 0.5f);
    QEVector3 tangent = g->path.GetVelocity(1.0f);
    // The curve's derivative has a length of its own that is not the flight speed, so it is scaled
    // to 1 before the directions are compared.
    tangent = tangent * (1.0f / tangent.Magnitude());
    EXPECT_GT(g->velocity.Dot(tangent) / 800.0f, 0.999f);
}

TEST_F(Shadow, AGrenadeTouchingItsOwnMechPunchesButDoesNotExplode) {
    ShadowRadizu* m = Riding();
    Arm(m);
    ShadowRadizuGravGrenade* g = m->grenades[0];
    g->StartFire(QEVector(0.0f, 300.0f, 0.0f), QEVector(0.0f, 0.0f, -100.0f), true, false);
    Mark* other = MarkAt(QEVector(0.0f, 5000.0f, 0.0f));
    // The hits are built by hand and passed straight to the handler, which tells its own mech from
    // another prop by the prop in the info.
    QECollisionInfo ownInfo;
    ownInfo.prop = m;
    QECollisionResult own;
    own.Init();
    own.hit = 1;
    own.info = &ownInfo;
    const float health = m->health;
    g->OnCollideWithAnything(&own);
    EXPECT_TRUE(g->InFlight());
    EXPECT_TRUE(explosions.empty());
    EXPECT_EQ(m->health, health) << "as written, a mech takes no damage from a punch";
    QECollisionInfo markInfo;
    markInfo.prop = other;
    // A copy with another info, so who was hit is the only difference between the two calls.
    QECollisionResult hit = own;
    hit.info = &markInfo;
    g->OnCollideWithAnything(&hit);
    ASSERT_EQ(other->punches.size(), 1u);
    EXPECT_EQ(other->punches[0].type, ShadowRadizu::PUNCH_GRENADE);
    // The blast punches with a radius of 200, much wider than the 40 the grenade collides with.
    EXPECT_EQ(other->punches[0].radius, 200.0f);
    EXPECT_EQ(explosions.size(), 1u);
    EXPECT_FALSE(g->InFlight());
}

TEST_F(Shadow, APauseEndsTheAimAndRestoresTime) {
    ShadowRadizu* m = Riding();
    m->bHeavyWeapon = m->bCharging = m->bGrenadeAiming = true;
    // Stands in for the slowed time of an aim, so the reset to 1 can be seen.
    gb.timeScale[0] = 0.1f;
    QEMessage pause;
    pause.id = ShadowRadizu::MSG_PAUSE;
    m->Message(&pause);
    EXPECT_EQ(gb.timeScale[0], 1.0f);
    EXPECT_FALSE(m->bHeavyWeapon || m->bCharging || m->bGrenadeAiming);
}

// ---------------------------------------------------------------- rules

TEST_F(Shadow, HealthZeroFinishesTheRideAndNeverDies) {
    ShadowRadizu* m = Riding();
    m->health = 0.0f;
    EXPECT_TRUE(m->FinishTransition());
    EXPECT_EQ(m->GetState(), Radizu::STATE_FINISH);
    // Health and power are set apart: health returns to full, while power starts empty and has to
    // refill past 0.1.
    m->ResetStatus();
    EXPECT_EQ(m->power, 0.0f) << "a fresh mech waits 0.3 s for its first bolt";
    EXPECT_EQ(m->health, 1.0f);
}

TEST_F(Shadow, ALavaProjectileHurtsWithin170OfTheRaisedCentreOrOnceItHasHit) {
    const struct {
        float distance;
        bool bHit;
        bool bHurts;
    } cases[] = {{169.0f, false, true}, {171.0f, false, false}, {171.0f, true, true}};
    for (const auto& c : cases) {
        // A new mech for each case, since the damage and the hurt state would carry over.
        ShadowRadizu* m = Riding();
        m->GetDesc()->damageUnit = 0.05f;
        LavaProjectileMsg lava;
        // The centre used for the distance lies 100 above the mech's position. Placing the lava at
        // that height makes the distance purely horizontal, so 169 and 171 fall on either side of
        // 170.
        lava.position = m->GetPos() + QEVector(c.distance, 100.0f, 0.0f);
        lava.bHit = c.bHit;
        m->Message(&lava);
        EXPECT_EQ(m->GetState() == Radizu::STATE_HURT, c.bHurts) << c.distance << " " << c.bHit;
        EXPECT_NEAR(m->health, c.bHurts ? 0.75f : 1.0f, 1e-6f);
        // The flag is also an answer to the sender: it goes in false at 169 and comes back true,
        // while at 171 it stays false.
        EXPECT_EQ(lava.bHit != 0, c.bHurts);
    }
}

TEST_F(Shadow, ItsOwnShieldsPunchesAreIgnoredAndTheDescriptorTakesItsFixedValues) {
    ShadowRadizu* m = Riding("nodePrefix = s_\n");
    const ShadowRadizuDescriptor* d = m->GetSDesc();
    // The limit is kept as a cosine: 1.0461504 rad is about 59.9 degrees, a cosine of about 0.50.
    EXPECT_NEAR(d->maxAttackAngle, cosf(1.0461504f), 1e-6f);
    EXPECT_EQ(d->colObjDesc.radius, 120.0f);
    EXPECT_EQ(d->colObjDesc.queryFlags & 0x2000u, 0u);
    EXPECT_EQ(d->lavaDamage, 0.125f);
    EXPECT_TRUE(d->bCanSwimSurface);
    EXPECT_FALSE(d->bCanSwimUnderWater);
    EXPECT_EQ(d->swimWaterDepth, 130.0f);
    EXPECT_STREQ(d->pWaistNodeFormat, "%sWaist");
    Mark* shield = MarkAt(QEVector(0.0f, 5000.0f, 0.0f));
    m->nucleonShield = shield;
    RadizuPunchMsg own;
    // The sender is what the mech compares with its shield, so this punch must leave both health
    // and state alone.
    own.pPuncher = shield;
    own.hitType = 11;
    const float health = m->health;
    m->Message(&own);
    EXPECT_EQ(m->health, health);
    EXPECT_EQ(m->GetState(), Radizu::STATE_IDLE);
    m->currentWeapon = 7;
    EXPECT_EQ(m->GetCurrentWeaponName(), nullptr) << "no text past the four weapons";
}

TEST_F(Shadow, TheMechLendsItsMatrixAndItselfToItsPropsAndTakesBothBackWhenFreed) {
    ShadowRadizu* m = Riding();
    Arm(m);
    Mark* shield = MarkAt(QEVector(0.0f, 5000.0f, 0.0f));
    // The mark's own matrix is remembered before Resolve replaces it, so that its return can be
    // checked.
    Matrix* own = shield->pLocalToWorld;
    m->nucleonShield = shield;
    m->Resolve();
    EXPECT_EQ(shield->pLocalToWorld, m->pLocalToWorld) << "the shield follows the mech";
    EXPECT_EQ(std::count(shield->ids.begin(), shield->ids.end(), 267), 1) << "and starts off";
    ShadowRadizuLaser* bolt = m->lasers[3];
    ShadowRadizuGravGrenade* grenade = m->grenades[7];
    EXPECT_EQ(bolt->owner, m);
    // The projectiles belong to the fixture and outlive the mech, so Deinit has to clear their
    // owner pointers and give the shield its matrix back.
    m->Deinit();
    // Taken off the fixture's list because the mech is freed below; TearDown would otherwise touch
    // it after that.
    mechs.erase(std::find(mechs.begin(), mechs.end(), (Radizu*)m));
    EXPECT_EQ(shield->pLocalToWorld, own);
    EXPECT_EQ(bolt->owner, nullptr) << "a bolt still flying reports to no freed mech";
    EXPECT_EQ(grenade->owner, nullptr);
    m->~ShadowRadizu();
    ::operator delete((void*)m);
}
