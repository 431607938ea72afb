// The dragon's sky (level Demo03's dragonsky chunk) as the game runs it:
// the dragon finds its rig, weapons and path, the campaign battle puts the
// player in the fighter plane, which is the dragon's target, and the
// plane's shots on the tail take the dragon through its three stages
// (fireball fans, the laser, a tail section every third hit) until it falls
// spinning, the battle telling the plane each stage; the trace of it
// stored, the dragon with its tail and the plane pictured.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "DemoPlaneBossRun.h"
#include "game/bosses/dragon/Ruzidedere.h"
#include "game/bosses/dragon/RuzidedereWeapons.h"
#include "game/flow/level/BlockProp.h"

namespace {

class DemoDragonSkyRun : public DemoPlaneBossRun {
protected:
    DemoDragonSkyRun() : DemoPlaneBossRun("dragonsky", 1405) {}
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
        ASSERT_EQ(dragons.size(), 1u);
        dragon = dragons[0];
        ASSERT_NE(Fly(), nullptr) << "the battle puts the player in its plane";
    }
    // The plane's shot on a tail section.
    void ShootTail(int section) {
        PlaneHit(plane, dragon, &dragon->tailInfo[section], dragon->tailCentres[section]);
    }
    int Flying() const {
        int n = 0;
        for (RuzideDereProjectile* p : dragon->projectiles) {
            n += p && p->state == PROJECTILE_FIRE;
        }
        return n;
    }
    // From behind the plane and to one side, up at the dragon: the plane,
    // its trails and the beam between them.
    void Picture(const char* name) {
        const QEVector3 s = plane->GetPos(), r = dragon->position;
        QEVector3 back = s - r;
        back.y = 0.0f;
        back = back * (1.0f / std::sqrt(back.Dot()));
        const QEVector3 side = QEVector(back.z, 0.0f, -back.x);
        DemoPlaneBossRun::Picture(s + back * 2500.0f + side * 1500.0f + QEVector(0.0f, 300.0f, 0.0f),
                                  s + (r - s) * 0.45f, name);
    }

    Ruzidedere* dragon = nullptr;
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
    // The player's plane, in the boss level with its "FighterBomb2", flies
    // north at its height and is the one the dragon attacks; the dragon
    // flies its loop, and the battle tells the plane neither stage.
    EXPECT_TRUE(plane->bInBossLevel);
    EXPECT_EQ(plane->pInput, &stick);
    ASSERT_NE(plane->pBomb, nullptr);
    EXPECT_STREQ(plane->pBomb->pDescriptor->name, "FighterBomb2");
    const QEVector3 s0 = plane->GetPos(), r0 = dragon->position;
    for (int i = 0; i < 60; i++) {
        Frame();
    }
    EXPECT_EQ(dragon->target, plane);
    EXPECT_GT(plane->GetPos().z - s0.z, 1000.0f) << "flying north";
    EXPECT_NEAR(plane->GetPos().y, 4000.0f, 150.0f) << "its height held";
    EXPECT_GT((dragon->position - r0).Magnitude(), 100.0f);
    EXPECT_EQ(dragon->GetState(), Ruzidedere::STATE_PATH_FLY);
    EXPECT_FALSE(plane->bFinalStage);
    EXPECT_FALSE(plane->bHoverStage);
}

// The whole fight against its stored trace: the plane, flying on with the
// stick centred (turned back at the box's edge), turns onto the tail's root
// section every 2.5 s and fires, until the dragon falls; pictured as the
// laser first sweeps onto the plane.
TEST_F(DemoDragonSkyRun, ThePlaneTakesTheDragonThroughItsStagesAsStored) {
    Find();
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
                      dragon->health, dragon->stage, dragon->tailCount, laserOn ? 1 : 0, plane->bFinalStage ? 1 : 0,
                      plane->bHoverStage ? 1 : 0);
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
    EXPECT_NE(trace.find("hover 1"), std::string::npos) << "the plane told of the hover stage";
    Golden_ExpectText("demo_dragonsky_fight.txt", trace, "the dragon's fight");
}

} // namespace
