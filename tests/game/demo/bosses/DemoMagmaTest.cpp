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
#include "game/bosses/final/FinalBossTools.h"
#include "game/camera/GameCamera2Messages.h"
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
        rang.pLocalToWorld = nullptr; // nowhere: a hit comes from the hero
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
    DemoTrace trace;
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
// certain so that the call comes at the first timer. The grunts land
// before the hero, see it and come at it; each is killed by plain
// boomerangs, a second apart; the first taunt after the third death takes
// a boomerang on the chest, its glow pictured just before.
TEST_F(DemoMagmaRun, TheBossCallsForHelpWaitsForTheGruntsAndATauntHitCosts) {
    Find("Magmavorr");
    std::vector<Enemy*> grunts = DemoChunkPropsAs<Enemy>("magma", "MagmaGrunt");
    ASSERT_EQ(grunts.size(), 3u);
    TeleportHero(QEVector(0.0f, 50.0f, -500.0f), 3.14159f, 2);
    boss->helpChance = 100;
    bool bCalled = false, bHit = false, bWaitedOnKills = false;
    int landed[3] = {-1, -1, -1}, hitAt = -1;
    bool bCame[3] = {false, false, false};
    for (int frame = 0; frame < 30 * 30 && (hitAt < 0 || frame < hitAt + 15); frame++) {
        const bool bDraw = !bHit && boss->helpKillCount >= 3 && boss->GetSubState() == Magmavorr::AttackTaunt &&
                           boss->tauntTime > 0.5f;
        Frame();
        if (bDraw) {
            // The glow from the arena's way in, the boss held still; then
            // back for the throw. The camera locked on it as the
            boss->flags &= ~(u32)PROPFLAG_UPDATING;
            // boss's own update locks the camera on it.
            TeleportHero(QEVector(0.0f, 50.0f, -1400.0f), 3.14159f);
            for (int i = 0; i < 45 || (Flying() > 0 && i < 150); i++) {
                FinalBoss_SendCamera(MSG_GC2_LOCK_ON_ENTER);
                FinalBoss_SendCameraTarget(boss, boss->GetPos());
                Frame();
            }
            Frame(true);
            GXDrawDone();
            Golden_ExpectEfbPicture("demo_magma_glow.png");
            boss->flags |= PROPFLAG_UPDATING;
            TeleportHero(QEVector(0.0f, 50.0f, -500.0f), 3.14159f, 1);
            EXPECT_EQ(boss->helpKillCount, 3);
            EXPECT_FALSE(boss->bCalledForHelp) << "the third death ends the lock-out";
            bHit = ChestHit();
            hitAt = frame;
        }
        bCalled = bCalled || boss->GetSubState() == Magmavorr::AttackCallHelp;
        for (int k = 0; k < 3; k++) {
            LandEnemy* g = (LandEnemy*)grunts[k];
            const int state = g->GetState();
            const bool bFlying = state == Enemy::STATE_ATTACK &&
                                 (g->GetLandSubState() == LandEnemy::Attack_SpawnFromEnemy ||
                                  g->GetLandSubState() == LandEnemy::Attack_SpawnEnemyLand);
            if (landed[k] < 0 && bCalled && g->IsActive() && !bFlying) {
                landed[k] = frame;
            }
            bCame[k] = bCame[k] || (landed[k] >= 0 && state == Enemy::STATE_ATTACK && !bFlying);
            // Two seconds after landing (the second grunt a second later,
            // the third two), a plain boomerang every half second until it
            // dies.
            const int from = landed[k] + 60 + 30 * k;
            if (landed[k] >= 0 && frame >= from && (frame - from) % 15 == 0 && state != Enemy::STATE_DEATH &&
                state != Enemy::STATE_NONE) {
                BoomerangMessage m;
                m.pBoomerang = &rang;
                m.hitCount = 1;
                g->Message(&m);
            }
        }
        if (boss->bCalledForHelp && boss->helpKillCount > 0 && boss->helpKillCount < 3) {
            bWaitedOnKills = bWaitedOnKills || boss->GetSubState() == Magmavorr::AttackWait;
        }
        char line[160];
        std::snprintf(line, sizeof line, "state %d sub %d hp %d called %d kills %d grunts %d %d %d\n",
                      boss->GetState(), boss->GetSubState(), boss->health, boss->bCalledForHelp ? 1 : 0,
                      boss->helpKillCount, grunts[0]->GetState(), grunts[1]->GetState(), grunts[2]->GetState());
        trace.Add(frame, line);
    }
    EXPECT_TRUE(bCalled);
    for (int k = 0; k < 3; k++) {
        EXPECT_GE(landed[k], 0) << "grunt " << k << " landed";
        EXPECT_TRUE(bCame[k]) << "grunt " << k << " saw the hero and came at it";
        EXPECT_EQ(grunts[k]->GetState(), Enemy::STATE_NONE) << "dead and switched off";
    }
    EXPECT_TRUE(bWaitedOnKills) << "it waits while its grunts live";
    EXPECT_TRUE(bHit) << "on the vulnerable sphere";
    EXPECT_EQ(boss->health, 8);
    EXPECT_FLOAT_EQ(boss->healthBar.value, 8.0f / 9.0f);
    Golden_ExpectText("demo_magma_help.txt", trace.text, "the help call and the taunt hit");
}

// The cannon pit: the hero mans the cannon and charges its beams to the
// third level; the boss (its own bar of five) throws volleys of rocks at
// the cannon; the hero holds the beams on it (rocks in their path shatter
// once their first second is over). The trace of the boss's states, its
// volleys, the rocks in flight and the cannon's health, against its store.
class DemoCannonPitRun : public DemoMagmaRun {
protected:
    const char* Chunk() const override { return "cannonpit"; }
    // A frame with "throw" down or up.
    void Throw(bool bDown) {
        pad.prevControls[ZU_THROW] = pad.controls[ZU_THROW];
        pad.controls[ZU_THROW] = bDown ? 1.0f : 0.0f;
        Frame();
    }
};

TEST_F(DemoCannonPitRun, FromTheCannonTheHeroChargesTheBeamsWhileTheBossThrowsVolleys) {
    Find("MagmavorrM24");
    std::vector<MortarCannon*> cannons = DemoChunkPropsAs<MortarCannon>("cannonpit", "MortarCannon");
    ASSERT_EQ(cannons.size(), 1u);
    MortarCannon* cannon = cannons[0];
    EXPECT_TRUE(boss->IsCannonVariant());
    EXPECT_EQ(boss->pCannon, cannon) << "mortarCannonID";
    EXPECT_FLOAT_EQ(boss->healthBar.maximum, 5.0f);
    for (int i = 0; i < 10; i++) {
        Frame();
    }
    Press(ZU_ACTION);
    for (int i = 0; i < 30 && cannon->GetState() != MortarCannon::STATE_ATTACHED; i++) {
        Frame();
    }
    ASSERT_TRUE(cannon->IsManned());
    int best = 0;
    for (int tap = 0; tap < 5; tap++) {
        Throw(true);
        Throw(false);
        best = cannon->lasers.powerState > best ? cannon->lasers.powerState : best;
    }
    EXPECT_EQ(best, 3) << "charged";
    // The sight raised a third of a second, to the boss's chest.
    int mostInFlight = 0, shattered = 0, launched[Magmavorr::NUM_ROCKS] = {-1, -1, -1, -1, -1};
    bool bTaunted = false;
    for (int frame = 0; frame < 360; frame++) {
        pad.leftStickY = frame < 10 ? -0.5f : 0.0f;
        // Tapped every other frame: the charge stays at the third level.
        Throw(frame % 2 == 0);
        const int flying = Flying();
        mostInFlight = flying > mostInFlight ? flying : mostInFlight;
        bTaunted = bTaunted || boss->GetSubState() == Magmavorr::AttackTaunt;
        // A rock gone before two seconds of flight never reached the
        // cannon (about 3.5 s away): a beam shattered it, never in its
        // first second.
        for (int i = 0; i < Magmavorr::NUM_ROCKS; i++) {
            const bool bFlying = boss->rocks[i]->state == PROJECTILE_FIRE;
            if (bFlying && launched[i] < 0) {
                launched[i] = frame;
            } else if (!bFlying && launched[i] >= 0) {
                const int age = frame - launched[i];
                EXPECT_GE(age, 30) << "rock " << i << " at frame " << frame;
                shattered += age < 60 ? 1 : 0;
                launched[i] = -1;
            }
        }
        char line[160];
        std::snprintf(line, sizeof line, "state %d sub %d hp %d volley %d flying %d cannon %d power %d\n",
                      boss->GetState(), boss->GetSubState(), boss->health, boss->volleyCounter, flying,
                      cannon->GetHealth(), cannon->lasers.powerState);
        trace.Add(frame, line);
    }
    EXPECT_EQ(mostInFlight, 3) << "volleys of three";
    EXPECT_TRUE(bTaunted) << "a taunt after its volleys";
    EXPECT_EQ(boss->health, 4) << "a beam on the chest in the taunt";
    EXPECT_FLOAT_EQ(boss->healthBar.value, 4.0f / 5.0f);
    EXPECT_GE(shattered, 1) << "the beams shatter rocks";
    EXPECT_LT(cannon->GetHealth(), 5) << "the rocks that got through";
    EXPECT_TRUE(cannon->IsManned());
    Golden_ExpectText("demo_cannonpit_volley.txt", trace.text, "the charged volley");
}

} // namespace
