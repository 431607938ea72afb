// The dragon's sky (level Demo03's dragonsky chunk) as the game runs it:
// the dragon finds its rig, weapons and path, the stand-in shooter circles
// and is its target, and the shooter's shots on the tail take the dragon
// through its three stages (fireball fans, the laser, a tail section every
// third hit) until it falls spinning; the trace of it stored, the dragon
// with its tail and the shooter pictured.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "DemoPlaneBossRun.h"
#include "game/bosses/dragon/Ruzidedere.h"
#include "game/bosses/dragon/RuzidedereWeapons.h"
#include "game/flow/level/BlockProp.h"

namespace {

// A prop's matrix at eye with its nose (-Z) towards at.
Matrix NoseTowards(const QEVector3& eye, const QEVector3& at) {
    QEVector3 z = eye - at;
    z = z * (1.0f / std::sqrt(z.Dot()));
    QEVector3 x = QEVector(z.z, 0.0f, -z.x);
    x = x * (1.0f / std::sqrt(x.Dot()));
    const QEVector3 y = QEVector(z.y * x.z - z.z * x.y, z.z * x.x - z.x * x.z, z.x * x.y - z.y * x.x);
    Matrix m;
    m.SetIdentity();
    *m.XAxis3() = x;
    *m.YAxis3() = y;
    *m.ZAxis3() = z;
    m.SetTranslation(eye);
    return m;
}

class DemoDragonSkyRun : public DemoPlaneBossRun {
protected:
    DemoDragonSkyRun() : DemoPlaneBossRun("dragonsky") {}
    void SetUp() override {
        // The dragon's flight values are its class's: as a fresh run has
        // them, whatever dragon flew before in this process.
        Ruzidedere::fSplineAccel = Ruzidedere::factor = Ruzidedere::fDist = 0.0f;
        Ruzidedere::fVelocity = Ruzidedere::clock = 0.0f;
        DemoPlaneBossRun::SetUp();
    }
    void Find() {
        ASSERT_TRUE(RunUntilReady());
        std::vector<Ruzidedere*> dragons = DemoChunkPropsAs<Ruzidedere>("dragonsky", "Ruzidedere");
        std::vector<StandInShooter*> shooters = DemoChunkPropsAs<StandInShooter>("dragonsky", "StandInShooter");
        std::vector<StandInPlaneMinigame*> games =
            DemoChunkPropsAs<StandInPlaneMinigame>("dragonsky", "StandInPlaneMinigame");
        ASSERT_EQ(dragons.size(), 1u);
        ASSERT_EQ(shooters.size(), 1u);
        ASSERT_EQ(games.size(), 1u);
        dragon = dragons[0];
        shooter = shooters[0];
        game = games[0];
    }
    // The shooter's nose turned onto a tail section and its shot on it.
    void ShootTail(int section) {
        *shooter->pLocalToWorld = NoseTowards(shooter->GetPos(), dragon->tailCentres[section]);
        ShooterHit(shooter, dragon, &dragon->tailInfo[section], dragon->tailCentres[section]);
    }
    int Flying() const {
        int n = 0;
        for (RuzideDereProjectile* p : dragon->projectiles) {
            n += p && p->state == PROJECTILE_FIRE;
        }
        return n;
    }
    // From behind the shooter up at the dragon.
    void Picture(const char* name) {
        const QEVector3 s = shooter->GetPos(), r = dragon->position;
        QEVector3 back = s - r;
        back.y = 0.0f;
        back = back * (1.0f / std::sqrt(back.Dot()));
        DemoPlaneBossRun::Picture(s + back * 1200.0f + QEVector(0.0f, 200.0f, 0.0f), s + (r - s) * 0.7f, name);
    }

    Ruzidedere* dragon = nullptr;
    StandInShooter* shooter = nullptr;
    StandInPlaneMinigame* game = nullptr;
};

TEST_F(DemoDragonSkyRun, TheDragonFindsItsRigWeaponsPathAndTarget) {
    Find();
    RuzidedereDescriptor* d = dragon->GetDescriptor();
    for (int i = 0; i < RuzidedereDescriptor::NUM_ANIMS; i++) {
        EXPECT_NE(d->anims[i], nullptr) << RuzidedereDescriptor::kAnimNames[i];
    }
    for (int i = 0; i < Ruzidedere::BODY; i++) {
        EXPECT_GE(dragon->bodyNodes[i], 0) << "body node " << i;
    }
    for (int i = 0; i < Ruzidedere::TAIL; i++) {
        EXPECT_GE(dragon->tailNodes[i], 0) << "z_a331_segment0" << i;
        EXPECT_GE(dragon->tailSubObjects[i], 0) << "A331_M_segment0" << i;
    }
    for (int i = 0; i < Ruzidedere::NECK; i++) {
        EXPECT_GE(dragon->neckNodes[i], 0) << "z_a331_Neck0" << i + 1;
    }
    EXPECT_GE(dragon->headNode, 0);
    EXPECT_GE(dragon->fireRefPoint, 0) << "r_a331_Fire";
    EXPECT_NE(dragon->tailTipModel, nullptr) << "A331_Tail";
    EXPECT_NE(dragon->lavaMaterial, nullptr) << "A331_RuzidedereLava";
    for (RuzideDereProjectile* p : dragon->projectiles) {
        ASSERT_NE(p, nullptr) << "RuzidedereFireball";
    }
    EXPECT_NE(dragon->laser, nullptr);
    EXPECT_NE(dragon->firePS, nullptr);
    EXPECT_NE(dragon->cloudPS, nullptr);
    EXPECT_NE(dragon->debrisPS, nullptr);
    EXPECT_NE(dragon->sparkPS, nullptr);
    EXPECT_TRUE(dragon->HasPath());
    EXPECT_EQ(dragon->maxHealth, 24);
    EXPECT_EQ(dragon->tailCount, Ruzidedere::TAIL);
    int blocks = 0;
    for (const BlockPropEntry& e : gBlockPropManager.blocks) {
        blocks += e.pProp != nullptr && e.influenceRadius == 1500.0f && e.collisionRadius == 600.0f;
    }
    EXPECT_EQ(blocks, 2) << "the two storm columns";
    // The shooter circles at its speed and is the one the dragon attacks;
    // the dragon flies its loop.
    const QEVector3 s0 = shooter->GetPos(), r0 = dragon->position;
    for (int i = 0; i < 60; i++) {
        Frame();
    }
    EXPECT_EQ(dragon->target, shooter);
    EXPECT_NEAR((shooter->GetPos() - s0).Magnitude(), 3000.0f, 100.0f) << "1500 a second for 2 s";
    EXPECT_NEAR(shooter->GetPos().y, 4000.0f, 1.0f);
    EXPECT_GT((dragon->position - r0).Magnitude(), 100.0f);
    EXPECT_EQ(dragon->GetState(), Ruzidedere::STATE_PATH_FLY);
    EXPECT_EQ(game->finalAnswer, 0);
    EXPECT_EQ(game->hoverAnswer, 0);
}

// The whole fight against its stored trace: the shooter, circling, turns
// onto the tail's root section every 2.5 s and fires, until the dragon
// falls; pictured as the laser first sweeps onto the shooter.
TEST_F(DemoDragonSkyRun, TheShooterTakesTheDragonThroughItsStagesAsStored) {
    Find();
    shooter->fireEvery = 0.0f; // the test aims each shot
    std::string trace, last;
    int maxFlying = 0, laserFrames = 0, ripples = 0, lastTail = dragon->tailCount;
    bool pictured = false, fell = false;
    for (int frame = 0; frame < 30 * 240 && !fell; frame++) {
        if (frame % 75 == 74 && dragon->health > 0) {
            ShootTail(0);
        }
        Frame();
        const int state = dragon->GetState();
        const int flying = Flying();
        maxFlying = flying > maxFlying ? flying : maxFlying;
        const bool laserOn = dragon->laser && !dragon->laser->IsDisabled();
        laserFrames += laserOn;
        ripples += dragon->tailCount < lastTail;
        lastTail = dragon->tailCount;
        fell = dragon->health == 0 && state == Ruzidedere::STATE_STAGE_END &&
               dragon->position.y < dragon->baseHeight - 2500.0f;
        char line[128];
        std::snprintf(line, sizeof line, "state %d hp %d stage %d tail %d laser %d final %d hover %d\n", state,
                      dragon->health, dragon->stage, dragon->tailCount, laserOn ? 1 : 0, game->finalAnswer,
                      game->hoverAnswer);
        if (last != line) {
            char at[16];
            std::snprintf(at, sizeof at, "%5d ", frame);
            trace += std::string(at) + line;
            last = line;
        }
        if (laserOn && !pictured && state == Ruzidedere::STATE_ATTACK_FIRE_LASER) {
            for (int i = 0; i < 45; i++) {
                Frame();
            }
            Picture("demo_dragonsky_laser.png");
            pictured = true;
        }
    }
    EXPECT_TRUE(fell) << "it falls spinning";
    EXPECT_EQ(dragon->health, 0);
    EXPECT_EQ(dragon->stage, 2);
    EXPECT_EQ(ripples, 8) << "a section every third hit";
    EXPECT_EQ(dragon->tailCount, Ruzidedere::TAIL - 8);
    EXPECT_GE(maxFlying, 5) << "a fan of fireballs";
    EXPECT_GT(laserFrames, 0) << "the laser swept";
    EXPECT_TRUE(pictured);
    EXPECT_NE(trace.find("hover 1"), std::string::npos) << "238 answered while it hovers";
    Golden_ExpectText("demo_dragonsky_fight.txt", trace, "the dragon's fight");
}

} // namespace
