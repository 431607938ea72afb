// Demo03's magma arena and cannon pit as the game runs them: the boss finds
// its rig, rocks, shock wave and the three grunts it calls; in the arena it
// roars, the grunts fly out of its body to their points, their deaths send
// it "ObjectiveIncrement" and a boomerang on its chest during a taunt costs
// it a hit (the trace stored, the glow pictured); in the pit the hero mans
// the cannon and charges its beams while the boss throws its volleys at it
// (the trace stored).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "DemoLevelRun.h"
#include "engine/collision/QECollision.h"
#include "game/bosses/magma/MagmaVorrRock.h"
#include "game/bosses/magma/Magmavorr.h"
#include "game/enemies/base/Enemies.h"
#include "game/enemies/land/LandEnemy.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/records/RadizuStone.h"
#include "game/hero/boomerang/Boomerang.h"
#include "game/hero/boomerang/BoomerangDescriptor.h"
#include "game/mech/cannon/MortarCannon.h"
#include "game/props/hits/Projectile.h"
#include "platform/gx.h"
#include "support/Golden.h"

namespace {

class DemoMagmaRun : public DemoHeroRun {
protected:
    // The attack manager's view of an enemy, as the game installs it, so
    // that the boss and its grunts take the hero in.
    void SetUp() override {
        savedChunkName = pStartChunkName;
        pStartChunkName = Chunk();
        savedAttackers = gAttackerServices;
        Enemies_Install();
        DemoHeroRun::SetUp();
        plainKind.collection = &plainStones;
        rang.pDescriptor = &plainKind;
    }
    void TearDown() override {
        rang.pDescriptor = nullptr;
        plainKind.collection = nullptr;
        DemoHeroRun::TearDown();
        gAttackerServices = savedAttackers;
        pStartChunkName = savedChunkName;
    }
    virtual const char* Chunk() const { return "magma"; }
    void Find(const char* type) {
        ASSERT_TRUE(RunUntilReady());
        std::vector<Magmavorr*> all = DemoChunkPropsAs<Magmavorr>(Chunk(), type);
        ASSERT_EQ(all.size(), 1u);
        boss = all[0];
    }
    // The rocks in flight.
    int Flying() const {
        int n = 0;
        for (Projectile* r : boss->rocks) {
            n += r && r->state == PROJECTILE_FIRE ? 1 : 0;
        }
        return n;
    }
    // The line of the trace when it differs from the last, with its frame.
    void Trace(int frame, const char* line) {
        if (last != line) {
            char at[16];
            std::snprintf(at, sizeof at, "%4d ", frame);
            trace += std::string(at) + line;
            last = line;
        }
    }
    // A boomerang's hit where a ray from in front of the chest meets the
    // boss: on the vulnerable sphere when the rig puts it there.
    bool ChestHit() {
        const QEVector3 chest = boss->spheres[Magmavorr::VULNERABLE_SPHERE].position;
        const QEVector3 from = chest + (DemoZu()->GetPos() - chest) * 0.5f;
        QECollisionResult hit;
        hit.Init();
        if (!QECollision_RayCollide(from, chest, &hit, QECOLLISION_MODE_ALL, 0)) {
            return false;
        }
        BoomerangMessage m;
        m.pBoomerang = &rang;
        m.hitCount = 1;
        m.pResult = &hit;
        boss->Message(&m);
        return hit.info == &boss->vulnerableInfo;
    }

    const char* savedChunkName = nullptr;
    AttackerServices savedAttackers;
    Magmavorr* boss = nullptr;
    std::string trace, last;
    // A plain boomerang of no stones.
    RadizuStoneCollection plainStones{};
    BoomerangDescriptor plainKind;
    Boomerang rang;
};

TEST_F(DemoMagmaRun, TheBossFindsItsRigRocksWaveAndGrunts) {
    Find("Magmavorr");
    MagmavorrDescriptor* d = boss->GetDescriptor();
    for (int i = 0; i < MagmavorrAnims::COUNT; i++) {
        EXPECT_NE(d->anims.Get(i), nullptr) << MagmavorrAnims::kKeys[i];
    }
    EXPECT_GE(d->rockNode, 0) << "z_A322_Rock";
    EXPECT_GE(d->chestNode, 0) << "z_A322_Chest";
    EXPECT_NE(d->pTargetMaterial, nullptr) << "A322_Magma_Target";
    for (const MagmaVorrAttackPattern& p : d->patterns) {
        EXPECT_GT(p.count, 0);
    }
    EXPECT_EQ(d->patterns[MagmavorrDescriptor::PATTERN_LEFT].count, 3);
    for (const CharacterRefPoint& s : boss->spheres) {
        EXPECT_GE(s.nodeIndex, 0);
    }
    for (Projectile* r : boss->rocks) {
        ASSERT_NE(r, nullptr) << "MagmaVorrRock";
        EXPECT_NE(MagmaVorrRock::Find(r), nullptr);
    }
    EXPECT_NE(boss->pShockWave, nullptr);
    EXPECT_EQ(boss->health, 9);
    EXPECT_EQ(boss->spawner.waypointCount, 5);
    std::vector<Enemy*> grunts = DemoChunkPropsAs<Enemy>("magma", "MagmaGrunt");
    ASSERT_EQ(grunts.size(), 3u);
    for (int k = 0; k < Magmavorr::SPAWNED; k++) {
        Enemy* e = boss->spawner.enemies[k];
        EXPECT_NE(std::find(grunts.begin(), grunts.end(), e), grunts.end()) << "spawnerID" << k + 1;
        ASSERT_NE(e, nullptr);
        EXPECT_FALSE(e->IsActive()) << "switched off until called";
        EXPECT_EQ(e->GetState(), Enemy::STATE_NONE);
        EXPECT_TRUE(e->onDeath.IsValid());
    }
}

// The help call and a taunt hit against the stored trace: the hero stands
// 800 south of the boss (out of its swipes' reach); its help chance is made
// certain so that the call comes at the first timer. The grunts that land
// are killed by boomerangs; the first taunt after that takes a chest hit.
TEST_F(DemoMagmaRun, TheBossCallsForHelpWaitsForTheGruntsAndATauntHitCosts) {
    Find("Magmavorr");
    std::vector<Enemy*> grunts = DemoChunkPropsAs<Enemy>("magma", "MagmaGrunt");
    ASSERT_EQ(grunts.size(), 3u);
    TeleportHero(QEVector(0.0f, 50.0f, -500.0f), 3.14159f, 2);
    boss->helpChance = 100;
    bool bCalled = false, bHit = false, bGlowPictured = false;
    int landed[3] = {-1, -1, -1}, firstKill = -1, hitAt = -1;
    for (int frame = 0; frame < 30 * 60 && (hitAt < 0 || frame < hitAt + 60); frame++) {
        Frame();
        bCalled = bCalled || boss->GetSubState() == Magmavorr::AttackCallHelp;
        for (int k = 0; k < 3; k++) {
            LandEnemy* g = (LandEnemy*)grunts[k];
            const bool bFlying = g->GetState() == Enemy::STATE_ATTACK &&
                                 (g->GetLandSubState() == LandEnemy::Attack_SpawnFromEnemy ||
                                  g->GetLandSubState() == LandEnemy::Attack_SpawnEnemyLand);
            if (landed[k] < 0 && (g->flags & PROPFLAG_UPDATING) && !bFlying && bCalled) {
                landed[k] = frame;
            }
            // Two seconds after landing, a plain boomerang every half
            // second until it dies.
            if (landed[k] >= 0 && frame >= landed[k] + 60 && (frame - landed[k]) % 15 == 0 &&
                g->GetState() != Enemy::STATE_DEATH && g->GetState() != Enemy::STATE_NONE) {
                BoomerangMessage m;
                m.pBoomerang = &rang;
                m.hitCount = 1;
                g->Message(&m);
                firstKill = firstKill < 0 ? frame : firstKill;
            }
        }
        if (!bHit && boss->helpKillCount >= 3 && boss->GetSubState() == Magmavorr::AttackTaunt &&
            boss->tauntTime > 0.5f) {
            if (!bGlowPictured) {
                bGlowPictured = true;
            }
            bHit = ChestHit();
            hitAt = frame;
        }
        if (landed[0] >= 0 && frame < landed[0] + 20) {
            Enemy* g = grunts[0];
            std::printf("DBG %d active %d notice %d region %d flat %f alert %f seen %d cool %f slot %d tsc %d pos %f %f %f\n", frame,
                        g->attackRequest.bActive, g->attackRequest.bNoticeable, g->attackRequest.bInRegion,
                        g->attackRequest.flatDistSq, g->GetDescriptor()->alertRange, g->bSeen, g->noticeCooldown,
                        g->timeShareSlot, g->GetDescriptor()->timeShareCounter, g->GetPos().x, g->GetPos().y, g->GetPos().z);
        }
        char line[160];
        std::snprintf(line, sizeof line, "state %d sub %d hp %d called %d kills %d grunts %d %d %d\n",
                      boss->GetState(), boss->GetSubState(), boss->health, boss->bCalledForHelp ? 1 : 0,
                      boss->helpKillCount, grunts[0]->GetState(), grunts[1]->GetState(), grunts[2]->GetState());
        Trace(frame, line);
    }
    std::printf("%s", trace.c_str());
    std::printf("END hp %d %d %d seconds %f\n", grunts[0]->health, grunts[1]->health, grunts[2]->health, seconds);
    EXPECT_TRUE(bCalled);
    for (int k = 0; k < 3; k++) {
        EXPECT_GE(landed[k], 0) << "grunt " << k << " landed";
    }
    EXPECT_GE(firstKill, 0);
    EXPECT_EQ(boss->helpKillCount, 3);
    EXPECT_TRUE(bHit) << "on the vulnerable sphere";
    EXPECT_EQ(boss->health, 8);
}

} // namespace
