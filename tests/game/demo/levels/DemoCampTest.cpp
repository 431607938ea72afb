// The camp north of the grove, streamed in as the game streams it: its
// grunts stand on their biped with every base animation of their script
// and a head node, inside the camp's region path; two idle or set off along
// their waypoints, one sleeps, and the one dropped from 900 above the
// ground dies as it lands; the state trace names them. The hero walked in
// from the grove sees them; its boomerangs flinch the middle one and the
// third kills it: its opals burst, the sleeper wakes and the beacon lights.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <vector>

#include "DemoLevelRun.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "engine/core/scene/QESceneManager.h"
#include "game/demo/DemoStateTrace.h"
#include "game/enemies/base/Enemy.h"
#include "game/enemies/base/Enemies.h"
#include "game/enemies/land/LandEnemy.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/hero/Zu.h"
#include "game/flow/messages/MessagePropList.h"
#include "game/props/pickups/CollectableSpawner.h"
#include "support/Golden.h"

namespace {

class DemoCampRun : public DemoHeroRun {
protected:
    // The chunks' enemy types join the game's enemy list, as the game wires
    // it at start-up: a death reaches the sleeper through "EnemyList" (the
    // other lists stay off, as for every demo run).
    void SetUp() override {
        savedHook = ChunkManager::pMessageListHook;
        ChunkManager::pMessageListHook = MessagePropList_ChunkHook;
        gb.enemyList.Init("EnemyList", 50);
        // The attack manager's view of an enemy, as the game installs it.
        savedAttackers = gAttackerServices;
        Enemies_Install();
        DemoHeroRun::SetUp();
    }
    void TearDown() override {
        DemoHeroRun::TearDown();
        gb.enemyList.Deinit();
        gAttackerServices = savedAttackers;
        ChunkManager::pMessageListHook = savedHook;
    }
    AttackerServices savedAttackers;
    bool StartWithTheCamp() { return RunUntilReady() && StreamIn("camp"); }
    // The trace's states of the four grunts, in the order of Grunts.
    static bool TracedStates(int states[4]) {
        char line[1024];
        u64 hash = 0;
        DemoStateTrace_Describe(line, (int)sizeof line, &hash);
        const char* traced = strstr(line, " | grunts ");
        return traced && sscanf(traced, " | grunts %d@%*d,%*d,%*d %d@%*d,%*d,%*d %d@%*d,%*d,%*d %d@%*d,%*d,%*d",
                                &states[0], &states[1], &states[2], &states[3]) == 4;
    }
    void (*savedHook)(QEPropDescriptor*, int, bool) = nullptr;
};

TEST_F(DemoCampRun, TheGruntsIdleOrPatrolSleepAndTheDroppedOneDiesAsItLands) {
    ASSERT_TRUE(StartWithTheCamp());
    std::vector<Enemy*> grunts = DemoChunkPropsAs<Enemy>("camp", "DemoGrunt");
    ASSERT_EQ(grunts.size(), 4u);
    Enemy* dropped = nullptr;
    for (Enemy* g : grunts) {
        if (g->movement.startPosition.y > 500.0f) {
            dropped = g;
        }
    }
    ASSERT_NE(dropped, nullptr);
    EnemyDescriptor* d = grunts[0]->GetDescriptor();
    for (int slot : {EnemyBaseAnims::IDLE, EnemyBaseAnims::WALK, EnemyBaseAnims::DEATH, EnemyBaseAnims::SLEEP}) {
        EXPECT_NE(d->baseAnims.Get(slot), nullptr) << "slot " << slot << " from the script";
    }
    EXPECT_GE(d->headNode, 0) << "its skeleton's head";
    EXPECT_GT(d->healthHudYOffset, 100.0f) << "above a grunt 150 tall";
    for (int i = 0; i < 90; i++) {
        Frame();
    }
    int idle = 0, asleep = 0;
    for (Enemy* g : grunts) {
        if (g == dropped) {
            continue;
        }
        EXPECT_NE(g->pRegionPath, nullptr) << "inside the camp's region";
        EXPECT_TRUE(g->HasWaypoints());
        const int state = g->GetState();
        const bool bAwake = state == Enemy::STATE_IDLE || state == Enemy::STATE_PATROL;
        idle += bAwake ? 1 : 0;
        asleep += state == Enemy::STATE_SLEEP ? 1 : 0;
        const int slot = state == Enemy::STATE_SLEEP  ? EnemyBaseAnims::SLEEP
                         : state == Enemy::STATE_PATROL ? EnemyBaseAnims::WALK
                                                        : EnemyBaseAnims::IDLE;
        EXPECT_EQ(g->GetCurrentAnim(), d->baseAnims.Get(slot)) << "the state's base animation plays";
        EXPECT_EQ(g->health, d->maxHealth);
    }
    EXPECT_EQ(idle, 2);
    EXPECT_EQ(asleep, 1);
    // Its death played out on the ground (the clip is a second long) and
    // it is switched off: no respawn time.
    EXPECT_EQ(dropped->GetState(), Enemy::STATE_NONE);
    EXPECT_EQ(dropped->stateMachine.GetLastState(), Enemy::STATE_DEATH) << "a 900 drop kills on landing";
    EXPECT_LT(dropped->GetPos().y, 200.0f);
    // The state trace names the four: two awake, the sleeper, and the dead
    // one switched off on the ground.
    char line[1024];
    u64 hash = 0;
    DemoStateTrace_Describe(line, (int)sizeof line, &hash);
    const char* traced = strstr(line, " | grunts ");
    ASSERT_NE(traced, nullptr) << line;
    int states[4] = {}, ys[4] = {};
    ASSERT_EQ(sscanf(traced, " | grunts %d@%*d,%d,%*d %d@%*d,%d,%*d %d@%*d,%d,%*d %d@%*d,%d,%*d", &states[0], &ys[0],
                     &states[1], &ys[1], &states[2], &ys[2], &states[3], &ys[3]),
              8)
        << line;
    int tracedIdle = 0, tracedAsleep = 0, tracedDead = 0;
    for (int i = 0; i < 4; i++) {
        tracedIdle += states[i] == Enemy::STATE_IDLE || states[i] == Enemy::STATE_PATROL ? 1 : 0;
        tracedAsleep += states[i] == Enemy::STATE_SLEEP ? 1 : 0;
        if (states[i] == Enemy::STATE_NONE) {
            tracedDead++;
            EXPECT_LT(ys[i], 200) << "on the ground: " << line;
        }
    }
    EXPECT_EQ(tracedIdle, 2) << line;
    EXPECT_EQ(tracedAsleep, 1) << line;
    EXPECT_EQ(tracedDead, 1) << line;

    // As the player sees it, walked in through the gap from the grove:
    // the grunts ahead and the sleeper slumped (the dropped one is gone).
    TeleportHero(QEVector(-120.0f, 40.0f, 1900.0f), 3.14159265f, 60); // facing north
    Frame(true);
    Golden_ExpectEfbPicture("demo_camp_grunts.png");
}

// The hero walks up to the middle grunt and throws until it dies: it
// flinches at each hit (20 of its 60), dies at the third, bursts its opals,
// wakes the sleeper within 1000 of it and shows the camp's beacon.
TEST_F(DemoCampRun, ThrowsFlinchAGruntAndTheThirdKillsItWakingTheSleeperAndLightingTheBeacon) {
    ASSERT_TRUE(StartWithTheCamp());
    std::vector<Enemy*> grunts = DemoChunkPropsAs<Enemy>("camp", "DemoGrunt");
    ASSERT_EQ(grunts.size(), 4u);
    // The middle one is the one whose OnDeath shows the beacon; the trace
    // lists the grunts in the chunk's order, as Grunts does.
    int middleIndex = -1;
    Enemy* sleeper = nullptr;
    for (int i = 0; i < 4; i++) {
        middleIndex = grunts[i]->onDeath.IsValid() ? i : middleIndex;
        sleeper = grunts[i]->bSleepingEnemy ? grunts[i] : sleeper;
    }
    ASSERT_GE(middleIndex, 0);
    ASSERT_NE(sleeper, nullptr);
    Enemy* middle = grunts[middleIndex];
    QEProp* beacon = QESceneManager::PropResolver_Resolve(180);
    ASSERT_NE(beacon, nullptr);
    EXPECT_FALSE(beacon->flags & PROPFLAG_VISIBLE) << "dark at first";
    // Facing the grunt from 350 to its south. The grunts stay out of the
    // attack list here (it cannot take them), so that none walks up to the
    // hero and the throws meet the grunt where it stands.
    gAttackerServices = savedAttackers;
    const QEVector3 at = middle->GetPos();
    TeleportHero(QEVector(at.x, at.y + 20.0f, at.z - 350.0f), 3.14159265f, 30);
    CollectableSpawner* opals = (CollectableSpawner*)gb.pSpawners[0];
    ASSERT_NE(opals, nullptr);
    ASSERT_GT(opals->GetPoolSize(), 0);
    const int nextBefore = opals->next;
    std::vector<int> seen;
    int throws = 0;
    for (int frame = 0; frame < 1200 && middle->GetState() != Enemy::STATE_DEATH; frame++) {
        if (frame % 45 == 0) {
            // Where the grunt has walked to, again 350 to its south.
            const QEVector3 now = middle->GetPos();
            TeleportHero(QEVector(now.x, now.y + 20.0f, now.z - 350.0f), 3.14159265f, 1);
            Press(ZU_THROW);
            throws++;
        } else {
            Frame();
        }
        int states[4] = {};
        ASSERT_TRUE(TracedStates(states));
        if (seen.empty() || seen.back() != states[middleIndex]) {
            seen.push_back(states[middleIndex]);
        }
    }
    ASSERT_EQ(middle->GetState(), Enemy::STATE_DEATH) << throws << " throws, health " << middle->health << ", states " << ::testing::PrintToString(seen);
    EXPECT_NE(std::find(seen.begin(), seen.end(), (int)Enemy::STATE_FLINCH), seen.end()) << "flinched in the trace";
    EXPECT_EQ(seen.back(), Enemy::STATE_DEATH);
    for (int i = 0; i < 30; i++) {
        Frame();
    }
    EXPECT_NE(opals->next, nextBefore) << "its opals thrown out of the level's spawner";
    EXPECT_NE(sleeper->GetState(), Enemy::STATE_SLEEP) << "woken by the death";


    for (int i = 0; i < 90 && !(beacon->flags & PROPFLAG_VISIBLE); i++) {
        Frame();
    }
    EXPECT_TRUE(beacon->flags & PROPFLAG_VISIBLE) << "its OnDeath showed the beacon";
}

// A grunt that sees the hero chases it at its chase speed, punches from
// its fist with the lunge, and the blow knocks the hero back and hurts it.
TEST_F(DemoCampRun, AGruntChasesTheHeroAndItsPunchKnocksTheHeroBack) {
    ASSERT_TRUE(StartWithTheCamp());
    std::vector<Enemy*> grunts = DemoChunkPropsAs<Enemy>("camp", "DemoGrunt");
    ASSERT_EQ(grunts.size(), 4u);
    LandEnemy* middle = nullptr; // its OnDeath lights the beacon
    for (Enemy* e : grunts) {
        middle = e->onDeath.IsValid() ? (LandEnemy*)e : middle;
    }
    ASSERT_NE(middle, nullptr);
    ASSERT_NE(gb.pHeroInterface, nullptr);
    const int health = gb.pHeroInterface->GetCurrentHealth();
    const QEVector3 at = middle->GetPos();
    TeleportHero(QEVector(at.x, at.y + 20.0f, at.z - 400.0f), 3.14159265f, 1);
    bool bChased = false, bPunched = false, bAtChaseSpeed = true;
    QEVector3 heroBefore = gb.pHeroInterface->GetPos();
    float pushed = 0.0f;
    for (int frame = 0; frame < 900 && gb.pHeroInterface->GetCurrentHealth() >= health; frame++) {
        heroBefore = gb.pHeroInterface->GetPos();
        Frame();
        for (Enemy* e : grunts) {
            LandEnemy* g = (LandEnemy*)e;
            if (g->GetState() != Enemy::STATE_ATTACK) {
                continue;
            }
            if (g->GetLandSubState() == LandEnemy::Attack_Chase) {
                bChased = true;
                bAtChaseSpeed &= g->moveSpeed == g->GetDescriptor()->chaseMoveSpeed;
            }
            bPunched |= g->GetLandSubState() == LandEnemy::Attack_Melee;
        }
    }
    ASSERT_LT(gb.pHeroInterface->GetCurrentHealth(), health) << "a blow landed";
    EXPECT_TRUE(bChased) << "a grunt chased the hero";
    EXPECT_TRUE(bAtChaseSpeed);
    EXPECT_TRUE(bPunched) << "and punched";
    for (int i = 0; i < 10; i++) {
        Frame();
        const QEVector3 d = gb.pHeroInterface->GetPos() - heroBefore;
        pushed = std::max(pushed, std::sqrt(d.x * d.x + d.z * d.z));
    }
    EXPECT_GT(pushed, 20.0f) << "knocked back";
}

// The hero coming near the thrower west of the camp has its grunt thrown:
// it flies along an arc above both ends and lands on the camp's west.
TEST_F(DemoCampRun, TheThrowerTossesItsGruntAlongAnArcOntoTheCamp) {
    ASSERT_TRUE(StartWithTheCamp());
    LandEnemy* grunt = (LandEnemy*)QESceneManager::PropResolver_Resolve(181);
    ASSERT_NE(grunt, nullptr);
    const QEVector3 start = grunt->GetPos();
    TeleportHero(QEVector(-1300.0f, 40.0f, 1900.0f), 0.0f, 1);
    bool bFlew = false;
    float top = -1e9f;
    for (int frame = 0; frame < 300; frame++) {
        Frame();
        if (grunt->GetState() == Enemy::STATE_ATTACK && grunt->GetLandSubState() == LandEnemy::Attack_SpawnFromEnemy) {
            bFlew = true;
            top = std::max(top, grunt->GetPos().y);
        }
        if (bFlew && grunt->GetLandSubState() != LandEnemy::Attack_SpawnFromEnemy) {
            break;
        }
    }
    ASSERT_TRUE(bFlew) << "thrown";
    EXPECT_GT(top, start.y + 250.0f) << "along an arc";
    const QEVector3 at = grunt->GetPos();
    EXPECT_LT(std::sqrt((at.x + 600.0f) * (at.x + 600.0f) + (at.z - 2700.0f) * (at.z - 2700.0f)), 60.0f)
        << "landed on the camp's west: " << at.x << " " << at.z;
}

} // namespace
