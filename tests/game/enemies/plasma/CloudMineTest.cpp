// The cloud mine: its hurt types and damage, floor bounces and their dust,
// the static mine's bob and endless life, the free mine's drift, and the
// stuck mine.
#include <gtest/gtest.h>

#include "PlasmaRig.h"
#include "game/enemies/plasma/CloudMine.h"

namespace {

// Flies cloud mines against the rig's hero and effects, moving the game clock along with the
// updates, and reads the hurts, velocity, state and explosions that result. Mine makes a type and
// a mine from ini text; Fly runs it until it leaves the fire state or the frames run out. A static
// mine is already firing when made, while a free one is started with StartFire before it can fly.
// gPowered feeds the hero services hook, so SetUp resets it for each test.
bool gPowered = false;

class CloudMineTest : public PlasmaRig {
protected:
    void SetUp() override {
        PlasmaRig::SetUp();
        gPowered = false;
        gHeroServices.HasPowerRadizu = [] { return gPowered; };
    }
    CloudMine* Mine(const std::string& type, const std::string& placement = "pos = 0 3000 0\n") {
        auto* d = maker.Type<CloudMineDescriptor, CloudMine>(type);
        return maker.Make<CloudMineDescriptor, CloudMine>(d, placement);
    }
    // Returns the number of frames flown; a result below n means the mine left the fire state
    // early. The clock moves before the update, so the mine sees the new time.
    static int Fly(CloudMine* m, int n) {
        int i = 0;
        for (; i < n && m->state == PROJECTILE_FIRE; i++) {
            gb.gameTime += gUpdateTimeDelta;
            m->Update();
        }
        return i;
    }
};

// The change of type lies just above a knock back of 10: 10 still gives type 1, 10.5 gives type 2.
// Damage depends on gPowered alone, 1 or 3.
TEST_F(CloudMineTest, TheKnockBackDecidesTheHurtTypeAndAPoweredMechTripleTheDamage) {
    struct Case {
        float knockBack;
        bool bPowered;
        u32 type;
        float damage;
    } cases[] = {{5.0f, false, 1, 1.0f}, {10.0f, false, 1, 1.0f}, {10.5f, true, 2, 3.0f}, {400.0f, false, 2, 1.0f}};
    // Level with the mine and straight along +X from it, so the whole knock back shows up in x and
    // none in y.
    hero.Place(QEVector(300.0f, 3000.0f, 0.0f));
    for (const Case& c : cases) {
        hero.hurts.clear();
        gPowered = c.bPowered;
        CloudMine* m = Mine("knockBackVelocity = " + std::to_string(c.knockBack) + "\n");
        m->DamageHero();
        ASSERT_EQ(hero.hurts.size(), 1u) << c.knockBack;
        EXPECT_EQ(hero.hurts[0].type, c.type) << c.knockBack;
        EXPECT_EQ(hero.hurts[0].amount, c.damage) << c.knockBack;
        EXPECT_NEAR(hero.hurts[0].knockBack.x, c.knockBack, 1e-3f);
        EXPECT_EQ(hero.hurts[0].knockBack.y, 0.0f);
        EXPECT_EQ(hero.hurts[0].rumble, HurtMessage::RUMBLE_STRONG);
    }
}

TEST_F(CloudMineTest, TouchingAnInvincibleHeroHurtsNobodyButStillExplodes) {
    hero.bInvincible = true;
    CloudMine* m = Mine("bStatic = true\n");
    ASSERT_EQ(m->state, PROJECTILE_FIRE);
    m->Event_CollideWithHero();
    EXPECT_TRUE(hero.hurts.empty());
    EXPECT_EQ(m->state, PROJECTILE_HIDE);
    ASSERT_EQ(effects.explosions.size(), 1u);
    EXPECT_EQ(effects.explosions[0].pCause, m);
}

// A fall of -300 comes back as 150. It raises dust while -200 does not, so 200 itself is still too
// slow.
TEST_F(CloudMineTest, FloorBouncesHalveAndReverseTheFallAndOnlyFastOnesRaiseDust) {
    struct Case {
        float fall;
        float after;
        int dust;
    } cases[] = {{-300.0f, 150.0f, 1}, {-200.0f, 100.0f, 0}, {-150.0f, 75.0f, 0}};
    for (const Case& c : cases) {
        effects.dustPuffs = 0;
        CloudMine* m = Mine("");
        m->velocity = QEVector(0.0f, c.fall, 0.0f);
        m->Event_CollideWithFloor(nullptr);
        EXPECT_EQ(m->velocity.y, c.after) << c.fall;
        EXPECT_EQ(effects.dustPuffs, c.dust) << c.fall;
    }
}

TEST_F(CloudMineTest, AStaticMineIsFiredInPlaceAtResetBobsAndNeverTimesOutOrFalls) {
    CloudMine* m = Mine("bStatic = true\nmaxLifeTime = 3\ngravity = -5000\n", "pos = 0 2000 0\n");
    // The type asked for 3 seconds; a static mine's descriptor replaces that with a life that will
    // not run out here.
    EXPECT_EQ(m->GetDescriptor()->maxLifeTime, 99999.9f);
    ASSERT_EQ(m->state, PROJECTILE_FIRE);
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 40 * 60; i++) {
        // Flown one frame at a time so the height can be sampled after each of the 2400 frames.
        Fly(m, 1);
        lo = std::min(lo, m->GetPos().y);
        hi = std::max(hi, m->GetPos().y);
    }
    EXPECT_EQ(m->state, PROJECTILE_FIRE);
    // The bob may dip less than 10 below the placed height of 2000 and rise less than 60 above it.
    EXPECT_GT(lo, 1990.0f);
    EXPECT_LT(hi, 2060.0f);
    EXPECT_GT(hi - lo, 40.0f); // it does bob
    EXPECT_TRUE(effects.explosions.empty());
}

TEST_F(CloudMineTest, AFreeMineFallingFastDriftsSlowlyAndTimesOutAfterThirtySeconds) {
    // StartFire is called below with its class named, which goes past any override and sets the
    // start and velocity directly.
    CloudMine* m = Mine("", "pos = 0 0 0\n");
    EXPECT_EQ(m->GetDescriptor()->maxLifeTime, 30.0f);
    // Over the pit: nothing to hit.
    m->Projectile::StartFire(QEVector(-5000.0f, 3000.0f, 0.0f), QEVector(200.0f, 0.0f, 0.0f), true, false);
    Fly(m, 60);
    // Distance drifted from the start at x = -5000.
    const float x1 = m->GetPos().x + 5000.0f;
    EXPECT_GT(x1, 10.0f);
    EXPECT_LT(x1, 100.0f); // not 200 a second: the drift follows the fall's direction
    const int frames = Fly(m, 40 * 60);
    // The 60 frames flown earlier count too, as the life runs from StartFire. Two frames of slack
    // cover rounding.
    EXPECT_NEAR((frames + 60) * gUpdateTimeDelta, 30.0f, 2.0f * gUpdateTimeDelta);
    EXPECT_EQ(m->state, PROJECTILE_HIDE);
    EXPECT_EQ(effects.explosions.size(), 1u);
}

TEST_F(CloudMineTest, AMineThatMakesNoHeadwayInHalfASecondExplodes) {
    CloudMine* m = Mine("", "pos = 0 0 0\n");
    // Resting on the floor: it can neither fall nor drift.
    m->Projectile::StartFire(QEVector(0.0f, 201.0f, 0.0f), QEVector(0.0f, 0.0f, 0.0f), true, false);
    const int frames = Fly(m, 120);
    EXPECT_EQ(m->state, PROJECTILE_HIDE);
    // Half a second is 30 frames at 60 a second; two more are allowed.
    EXPECT_LE(frames, 32);
    EXPECT_EQ(effects.explosions.size(), 1u);
}

} // namespace
