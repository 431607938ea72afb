// The plasma blast's steering (at 60 Hz), its fixed life and radius, the
// command kept across flights, and its three endings: the end of its life,
// a wall with a prop at the contact, a wall without one.
#include <gtest/gtest.h>

#include "PlasmaRig.h"
#include "game/enemies/plasma/PlasmaBlast.h"
#include "game/flow/messages/GameMessages.h"

namespace {

class PlasmaBlastTest : public PlasmaRig {
protected:
    PlasmaBlast* Blast(const std::string& type = "") {
        auto* d = maker.Type<PlasmaBlastDescriptor, PlasmaBlast>("bCheckHero = false\n" + type);
        return maker.Make<PlasmaBlastDescriptor, PlasmaBlast>(d, "");
    }
    // Frames until the blast leaves its flight (or n).
    static int Fly(PlasmaBlast* b, int n) {
        int i = 0;
        for (; i < n && b->state == PROJECTILE_FIRE; i++) {
            gb.gameTime += gUpdateTimeDelta;
            b->Update();
        }
        return i;
    }
    const QEVector3 kHigh = QEVector(0.0f, 2000.0f, 0.0f); // nothing to hit within reach
};

TEST_F(PlasmaBlastTest, LifeAndRadiusAreFixedWhateverTheIniSays) {
    PlasmaBlast* b = Blast("maxLifeTime = 1\ncollideRadius = 5\n");
    EXPECT_EQ(b->GetDescriptor()->maxLifeTime, 10.0f);
    EXPECT_EQ(b->GetDescriptor()->collideRadius, 140.0f);
}

TEST_F(PlasmaBlastTest, SteeringFromRestEasesTowardTheCommandAt60Hz) {
    PlasmaBlast* b = Blast();
    b->StartFire(kHigh, QEVector(1.0f, 0.0f, 0.0f));
    b->SetVelocity(QEVector(1.0f, 0.0f, 0.0f));
    Fly(b, 30);
    EXPECT_NEAR(b->blastVelocity.x / PlasmaBlast::kSpeed, 0.635f, 0.002f);
    Fly(b, 30);
    EXPECT_NEAR(b->blastVelocity.x / PlasmaBlast::kSpeed, 0.867f, 0.002f);
    EXPECT_GT(b->GetPos().x, 1000.0f);
    EXPECT_NEAR(b->GetPos().y, kHigh.y, 1e-3f);
}

TEST_F(PlasmaBlastTest, AnUnsteeredBlastStaysWhereItWasLaunchedAndHidesAtTheEndOfItsLifeWithoutExploding) {
    PlasmaBlast* b = Blast();
    b->StartFire(kHigh, QEVector(0.0f, 0.0f, -1.0f));
    const int frames = Fly(b, 700);
    EXPECT_EQ(b->state, PROJECTILE_HIDE);
    EXPECT_NEAR(frames * gUpdateTimeDelta, 10.0f, 2.0f * gUpdateTimeDelta);
    EXPECT_EQ(b->GetPos().x, kHigh.x);
    EXPECT_EQ(b->GetPos().y, kHigh.y);
    EXPECT_EQ(b->GetPos().z, kHigh.z);
    EXPECT_TRUE(effects.explosions.empty());
}

TEST_F(PlasmaBlastTest, StartFireClearsTheVelocityButKeepsTheLastCommand) {
    PlasmaBlast* b = Blast();
    b->StartFire(kHigh, QEVector(0.0f, 0.0f, -1.0f));
    b->SetVelocity(QEVector(0.0f, 0.0f, -0.01f)); // slow: 20 units a second
    Fly(b, 700);
    ASSERT_EQ(b->state, PROJECTILE_HIDE);
    ASSERT_TRUE(effects.explosions.empty());
    b->StartFire(kHigh, QEVector(0.0f, 0.0f, -1.0f));
    EXPECT_EQ(b->blastVelocity.Dot(), 0.0f);
    EXPECT_NEAR(b->targetVelocity.z, -20.0f, 1e-4f);
    Fly(b, 60);
    EXPECT_LT(b->GetPos().z, kHigh.z - 5.0f);
}

TEST_F(PlasmaBlastTest, AWallHitShattersHitsAndAsksThePropThenExplodes) {
    // A prop standing in the blast's way, then the bare wall.
    struct Case {
        bool bProp;
    } cases[] = {{true}, {false}};
    for (const Case& c : cases) {
        effects.explosions.clear();
        PlasmaBlast* b = Blast("explosionScale = 2.5\n");
        Recorder* r = c.bProp ? Target(QEVector(200.0f, 160.0f, 0.0f), 40.0f) : nullptr;
        b->StartFire(QEVector(-400.0f, 160.0f, 0.0f), QEVector(1.0f, 0.0f, 0.0f));
        b->SetVelocity(QEVector(1.0f, 0.0f, 0.0f));
        Fly(b, 120);
        EXPECT_EQ(b->state, PROJECTILE_HIDE) << c.bProp;
        ASSERT_EQ(effects.explosions.size(), 1u) << c.bProp;
        EXPECT_EQ(effects.explosions[0].pCause, b);
        EXPECT_EQ(effects.explosions[0].scale, 2.5f);
        EXPECT_EQ(b->targetVelocity.Dot(), 0.0f);
        if (r) {
            // After the collision object's own contact message.
            ASSERT_GE(r->ids.size(), 3u);
            EXPECT_EQ(std::vector<int>(r->ids.end() - 3, r->ids.end()),
                      (std::vector<int>{MSG_SHATTER, MSG_HIT_BY_PROJECTILE, MSG_PLASMA_HIT_TEST}));
            EXPECT_EQ(r->hits[0].pProjectile, b);
            EXPECT_EQ(r->hits[0].value, 1.0f);
            EXPECT_EQ(r->hits[0].trailing, 1);
            EXPECT_EQ(r->hits[0].bOwnedByHero, 0);
            EXPECT_LT(b->GetPos().x, 200.0f);
        } else {
            EXPECT_GT(b->GetPos().x, 200.0f); // at the wall
        }
        // A prop struck once; the next case's blast flies past nothing of it.
        if (r) {
            infos.back()->enabled = 0;
        }
    }
}

} // namespace
