// The plane's bullet pool and bomb over the test sky: the pool of ten, each
// bullet moved once a frame, what a hit tells the prop and the shooter, the
// bomb's parabola onto its target, its owner and a drop with no flight, and
// the unscaled frame time of a player's shots.
#include "game/craft/plane/FighterBullet.h"

#include <gtest/gtest.h>

#include <cmath>

#include "PlaneTargets.h"
#include "game/craft/plane/FighterBomb.h"

namespace {

constexpr float kBulletSpeed = 6000.0f;

} // namespace

// Fixture for a pool that belongs to no plane. Each test calls Init itself, and one that needs
// another owner or kind of shooter calls Deinit before the next Init.
class FighterBulletTest : public PlaneTargetWorld {
protected:
    void TearDown() override {
        // The pool goes before the world it was set up in.
        pool.Deinit();
        PlaneTargetWorld::TearDown();
    }
    // Aimed straight up from high in the sky: nothing to hit.
    bool Shoot(float speed = kBulletSpeed) {
        QEVector3 at = V3(0, 5000, 0), up = V3(0, 1, 0);
        return pool.Fire(&at, &up, speed);
    }
    // Each turn is one frame for the bullets alone; nothing else in the world moves.
    void Updates(int n) {
        for (int i = 0; i < n; i++) {
            pool.Update();
        }
    }
    FighterBullet pool;
};

TEST_F(FighterBulletTest, TheEleventhShotIsRefusedUntilTheFirstBulletsSecondIsOver) {
    pool.Init(nullptr, false, QEVector(1, 1, 0, 1));
    for (int i = 0; i < FighterBullet::POOL_SIZE; i++) {
        EXPECT_TRUE(pool.CanFire());
        EXPECT_TRUE(Shoot()) << "shot " << i;
    }
    EXPECT_FALSE(pool.CanFire());
    EXPECT_FALSE(Shoot()) << "the eleventh shot";
    int frames = 0;
    // The cap of 200 frames ends the loop if no slot ever comes free; the time check below then
    // fails instead of the test hanging.
    while (!pool.CanFire() && frames < 200) {
        pool.Update();
        frames++;
    }
    // A life ends on a whole frame, and the rounding of summed frame times can add one more, hence
    // one and a half frames of slack.
    EXPECT_NEAR(frames * kDt, FighterBullet::kLife, 1.5f * kDt);
    EXPECT_TRUE(Shoot());
    pool.Clear();
    EXPECT_EQ(pool.InFlight(), 0);
}

TEST_F(FighterBulletTest, TheBulletThatTakesAFreedSlotMovesOnceInThatFrame) {
    pool.Init(nullptr, false, QEVector(1, 1, 0, 1));
    // Each bullet's speed tells it apart; its flight must be speed x age.
    ASSERT_TRUE(Shoot(1000.0f));
    // Ages the first bullet by 30 frames, so that it runs out while the three fired next are still
    // in flight.
    Updates(30);
    const float speeds[] = {2000.0f, 3000.0f, 4000.0f};
    for (float s : speeds) {
        ASSERT_TRUE(Shoot(s));
    }
    int frames = 0;
    while (pool.InFlight() == 4 && frames < 100) {
        pool.Update();
        frames++;
    }
    ASSERT_EQ(pool.InFlight(), 3) << "the first bullet's second is over";
    // The bullets in use lie together from firstUsed to end, so a bullet that runs out has its
    // slot filled by another. The update must neither move that one twice nor pass it over.
    for (const FighterBullet::Bullet* b = pool.bullets.firstUsed; b < pool.bullets.end; b++) {
        // frames counts only the updates since these three were fired. One move too many or too
        // few would be off by speed x kDt; going by b->speed, the check does not depend on their
        // order in the pool.
        EXPECT_NEAR(b->travelled, b->speed * frames * kDt, 0.5f) << "the bullet of speed " << b->speed;
        EXPECT_NEAR(b->matrix.Translation3()->y - 5000.0f, b->travelled, 0.5f);
    }
}

TEST_F(FighterBulletTest, AHitCarriesTheShootersTeamAndAPlayersCollectRequest) {
    // Far above the line of fire: this owner only counts the messages it gets.
    SphereTarget* owner = Target(V3(0, 90000, 0), 10.0f);
    for (const bool player : {false, true}) {
        // The two passes shoot 6000 apart, so the first target cannot stop the second bullet.
        SphereTarget* target = Target(V3(player ? 3000.0f : -3000.0f, 5000, -2000), 150.0f);
        target->bKilledByHit = true;
        pool.Deinit();
        pool.Init(owner, player, QEVector(1, 1, 0, 1));
        pool.team = 3;
        QEVector3 at = V3(target->GetPos().x, 5000, 0), ahead = V3(0, 0, -1);
        ASSERT_TRUE(pool.Fire(&at, &ahead, kBulletSpeed));
        // The near side of the sphere is 2000 - 150 = 1850 ahead, about 0.31 seconds of flight at
        // 6000.
        Updates(30);
        ASSERT_EQ(target->Count(MSG_HIT_BY_PROJECTILE), 1) << "player " << player;
        EXPECT_EQ(target->teams[0], 3) << "the receiver tells friendly fire apart";
        EXPECT_EQ(target->fromPlayer[0], player);
        EXPECT_EQ(target->Count(MSG_COLLECT_REQUEST), player ? 1 : 0);
        EXPECT_EQ(pool.InFlight(), 0) << "the bullet dies on the hit";
    }
    EXPECT_EQ(owner->Count(218), 2) << "the shooter hears of each kill";
}

TEST_F(FighterBulletTest, APlayersBulletsKeepTheirPaceWhenTheWorldRunsAtOneTenth) {
    gUpdateTimeDelta = 0.1f * kDt;
    // The world runs at a tenth while savedFrameTime keeps the full frame; a player's bullets have
    // to go by the latter.
    gb.savedFrameTime = kDt;
    for (const bool player : {true, false}) {
        pool.Deinit();
        pool.Init(nullptr, player, QEVector(1, 1, 0, 1));
        ASSERT_TRUE(Shoot());
        Updates(6);
        // Over six frames the player's bullet goes ten times as far as the other: 36000 x kDt
        // against 3600 x kDt.
        const float expected = kBulletSpeed * 6 * (player ? kDt : 0.1f * kDt);
        EXPECT_NEAR(pool.bullets.firstUsed->travelled, expected, 0.01f) << "player " << player;
        // If the pool left its own frame time in the global, whatever updated next would run at
        // the wrong pace.
        EXPECT_FLOAT_EQ(gUpdateTimeDelta, 0.1f * kDt) << "the global frame time comes back";
    }
}

class FighterBombTest : public PlaneTargetWorld {
protected:
    // The keys belong to the bomb's type. The position given to the bomb itself does not matter,
    // as Fire sets where the flight starts.
    FighterBomb* Bomb(const std::string& keys = "") {
        FighterBombDescriptor* type = maker.Type<FighterBombDescriptor, FighterBomb>(keys);
        return maker.Make<FighterBombDescriptor, FighterBomb>(type, "pos = 0 0 0\n");
    }
};

TEST_F(FighterBombTest, DroppedFromAThousandAboveItLandsAfterASecondOnOneMinusTSquared) {
    SphereTarget* owner = Target(V3(0, 90000, 0), 10.0f);
    FighterBomb* bomb = Bomb();
    const QEVector3 start = V3(0, 3000, 0), target = V3(2400, 2000, 0);
    // The expected path falls with the square of time and crosses evenly: after half a second the
    // bomb is at x 1200 and height 2000 + 1000 x 0.75 = 2750.
    bomb->Fire(start, target, V3(1, 0, 0), 1200.0f, owner, 0.5f);
    ASSERT_TRUE(bomb->IsFalling());
    int frames = 0;
    while (bomb->IsFalling() && frames < 200) {
        bomb->Update();
        frames++;
        // Checked again after the update, because in the frame it goes off the bomb no longer has
        // to be on the curve.
        if (bomb->IsFalling()) {
            const float t = frames * kDt;
            EXPECT_NEAR(bomb->GetPos().y, 2000.0f + 1000.0f * (1.0f - t * t), 0.5f) << "frame " << frames;
            EXPECT_NEAR(bomb->GetPos().x, 2400.0f * t, 0.5f);
        }
    }
    EXPECT_NEAR(frames * kDt, 1.0f, 1.5f * kDt);
    EXPECT_NEAR(bomb->GetPos().x, 2400.0f, 1.0f) << "it goes off at the target without a contact";
    EXPECT_EQ(owner->Count(FighterBomb::kMsgExploded), 1);
}

TEST_F(FighterBombTest, ItPassesThroughItsOwnerAndGoesOffOnTheFirstOtherProp) {
    // At x 600 the bomb is at height 2937.5, within 200 of this centre, so it does cross its
    // owner. At x 1600 it is at about 2556, inside the other sphere.
    SphereTarget* owner = Target(V3(600, 2750, 0), 200.0f);
    SphereTarget* other = Target(V3(1600, 2450, 0), 200.0f);
    FighterBomb* bomb = Bomb();
    // Two separate links: pOwnerInfo names the spheres to fly through, the owner given to Fire
    // gets the message of the explosion.
    bomb->pOwnerInfo = &owner->info;
    bomb->Fire(V3(0, 3000, 0), V3(2400, 2000, 0), V3(1, 0, 0), 1200.0f, owner, 0.5f);
    for (int i = 0; i < 100 && bomb->IsFalling(); i++) {
        bomb->Update();
    }
    EXPECT_FALSE(bomb->IsFalling());
    EXPECT_EQ(owner->Count(MSG_HIT_BY_PROJECTILE), 0) << "never on its owner";
    EXPECT_EQ(owner->Count(FighterBomb::kMsgExploded), 1);
    EXPECT_EQ(other->Count(MSG_HIT_BY_PROJECTILE), 1);
    EXPECT_LT(bomb->GetPos().x, 1600.0f) << "it went off on the contact, short of the target";
    EXPECT_EQ(owner->info.enabled, 1) << "the owner's spheres are back on";
}

TEST_F(FighterBombTest, ADropOntoThePointBelowGoesOffAtOnce) {
    SphereTarget* owner = Target(V3(0, 90000, 0), 10.0f);
    FighterBomb* bomb = Bomb();
    // Half a unit across and 1000 down leaves next to no course to fly, so the bomb goes off
    // inside Fire, before any update.
    bomb->Fire(V3(500, 3000, 500), V3(500.5f, 2000, 500), V3(0, 0, -1), 1200.0f, owner, 0.5f);
    EXPECT_FALSE(bomb->IsFalling());
    EXPECT_EQ(owner->Count(FighterBomb::kMsgExploded), 1);
    // An update after the explosion must not turn the near-zero distance into a position that is
    // not finite.
    bomb->Update();
    EXPECT_TRUE(std::isfinite(bomb->GetPos().x) && std::isfinite(bomb->GetPos().y));
}

TEST_F(FighterBombTest, APlayersBombKeepsItsTimingAtOneTenth) {
    gUpdateTimeDelta = 0.1f * kDt;
    gb.savedFrameTime = kDt;
    FighterBomb* bomb = Bomb();
    bomb->playerBomb = true;
    bomb->Fire(V3(0, 3000, 0), V3(2400, 2000, 0), V3(1, 0, 0), 1200.0f, nullptr, 0.5f);
    int frames = 0;
    while (bomb->IsFalling() && frames < 200) {
        bomb->Update();
        frames++;
    }
    // Counted in full frames; at the world's pace the fall would take about ten times as many.
    EXPECT_NEAR(frames * kDt, 1.0f, 1.5f * kDt);
}

TEST_F(FighterBombTest, KeysAndValuesTheFlightCannotUse) {
    // A speed of 1e30 and a scale of 0 or -3 are refused and replaced by 1200 and 1, while usable
    // values such as 900 and 2.5 are kept.
    const struct {
        const char* keys;
        float speedXZ, scale;
    } cases[] = {
        {"", 1200.0f, 1.0f},
        {"speedXZ = 900\nscale = 2.5\n", 900.0f, 2.5f},
        {"speedXZ = 1e30\nscale = 0\n", 1200.0f, 1.0f},
        {"scale = -3\n", 1200.0f, 1.0f},
    };
    for (const auto& c : cases) {
        FighterBombDescriptor* d = maker.Type<FighterBombDescriptor, FighterBomb>(c.keys);
        EXPECT_FLOAT_EQ(d->speedXZ, c.speedXZ) << c.keys;
        EXPECT_FLOAT_EQ(d->scale, c.scale) << c.keys;
    }
}

// A plane's tracers carry the team the plane was given when it became
// attackable (its pool is made before): a drone's hit on the player counts,
// a drone's on a drone does not. (That they leave the plane's own spheres
// the dogfight's head-on kill shows, in a level with the plane's spheres.)
TEST_F(FighterBulletTest, APlanesTracersCarryTheTeamItWasGiven) {
    FighterPlane* drone = Flying(PlaneType(), true);
    // The 1 is the team the tracers must carry, as checked on the target's first hit below.
    drone->SetAttackable(true, 1);
    SphereTarget* ahead = Target(V3(0, 2000, -2500), 150.0f);
    input.controls[FighterPlane::CONTROL_FIRE] = 1.0f;
    for (int i = 0; i < 30 && ahead->Count(MSG_HIT_BY_PROJECTILE) == 0; i++) {
        Frames(drone, 1);
    }
    input.controls[FighterPlane::CONTROL_FIRE] = 0.0f;
    ASSERT_GE(ahead->Count(MSG_HIT_BY_PROJECTILE), 1);
    EXPECT_EQ(ahead->teams[0], 1) << "not the team 0 the pool was made with";
}
