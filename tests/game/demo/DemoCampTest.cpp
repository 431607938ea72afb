// The camp north of the grove, streamed in as the game streams it: its
// grunts stand on their biped with every base animation of their script
// and a head node, inside the camp's region path; two idle on their
// waypoints, one sleeps, and the one dropped from 900 above the ground dies
// as it lands; the state trace names them. The hero walked in from the
// grove sees them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "DemoLevelRun.h"
#include "engine/core/QEDistanceLevelChunk.h"
#include "game/demo/DemoStateTrace.h"
#include "game/enemies/Enemy.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "support/Golden.h"

namespace {

class DemoCampRun : public DemoHeroRun {
protected:
    bool StartWithTheCamp() { return RunUntilReady() && StreamIn("camp"); }
    // The camp's grunts, in placement order.
    static std::vector<Enemy*> Grunts() {
        std::vector<Enemy*> out;
        ChunkInfo* info = Level::GetChunkByName("camp");
        QELevelChunk* chunk = info ? info->GetLevelChunk() : nullptr;
        if (!chunk) {
            return out;
        }
        QEProp* head = ((QEDistanceLevelChunk*)chunk)->GetDynamicHead();
        for (QEProp* p = head->pNext; p != head; p = p->pNext) {
            if (p->pDescriptor && p->pDescriptor->name && !strcmp(p->pDescriptor->name, "DemoGrunt")) {
                out.push_back((Enemy*)p);
            }
        }
        return out;
    }
};

TEST_F(DemoCampRun, TheGruntsIdleSleepAndTheDroppedOneDiesAsItLands) {
    ASSERT_TRUE(StartWithTheCamp());
    std::vector<Enemy*> grunts = Grunts();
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
        idle += g->GetState() == Enemy::STATE_IDLE ? 1 : 0;
        asleep += g->GetState() == Enemy::STATE_SLEEP ? 1 : 0;
        const int slot = g->GetState() == Enemy::STATE_SLEEP ? EnemyBaseAnims::SLEEP : EnemyBaseAnims::IDLE;
        EXPECT_EQ(g->GetCurrentAnim(), d->baseAnims.Get(slot)) << "the state's base animation plays";
        EXPECT_EQ(g->health, d->maxHealth);
    }
    EXPECT_EQ(idle, 2);
    EXPECT_EQ(asleep, 1);
    EXPECT_TRUE(dropped->collision.HasHitFloor()) << "landed";
    EXPECT_EQ(dropped->GetState(), Enemy::STATE_DEATH) << "a 900 drop kills on landing";
    EXPECT_LT(dropped->GetPos().y, 200.0f);
    EXPECT_EQ(dropped->GetCurrentAnim(), d->baseAnims.Get(EnemyBaseAnims::DEATH));
    // The state trace names the four: two idle, the sleeper, and the dead
    // one on the ground.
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
        tracedIdle += states[i] == Enemy::STATE_IDLE ? 1 : 0;
        tracedAsleep += states[i] == Enemy::STATE_SLEEP ? 1 : 0;
        if (states[i] == Enemy::STATE_DEATH) {
            tracedDead++;
            EXPECT_LT(ys[i], 200) << "on the ground: " << line;
        }
    }
    EXPECT_EQ(tracedIdle, 2) << line;
    EXPECT_EQ(tracedAsleep, 1) << line;
    EXPECT_EQ(tracedDead, 1) << line;

    // As the player sees it, walked in through the gap from the grove:
    // the grunts ahead, the sleeper slumped, the dropped one on its back.
    TeleportHero(QEVector(-120.0f, 40.0f, 1900.0f), 3.14159265f, 60); // facing north
    Frame(true);
    Golden_ExpectEfbPicture("demo_camp_grunts.png");
}

} // namespace
