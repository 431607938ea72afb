// The meadow's crates and the camp's spy egg on the demo level: the hero
// breaks a crate by the walk with its throws and its opals arc out about it;
// the floating crate bobs; the explosive crate and the egg stand in the
// camp.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "DemoLevelRun.h"
#include "engine/collision/QECollision.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/level/Level.h"
#include "game/flow/messages/MessagePropList.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/records/GameData.h"
#include "game/hero/Zu.h"
#include "game/props/pickups/Collectable.h"
#include "game/props/pickups/CollectableSpawner.h"
#include "game/props/pickups/SpyEgg.h"

namespace {

class DemoCrateRun : public DemoHeroRun {
protected:
    // The chunks' collectables join the game's collect list, as the game
    // wires it at start-up, so that the hero's collect requests reach them.
    void SetUp() override {
        savedHook = ChunkManager::pMessageListHook;
        ChunkManager::pMessageListHook = MessagePropList_ChunkHook;
        gb.collectList.Init("CollectList", 30);
        DemoHeroRun::SetUp();
    }
    void TearDown() override {
        DemoHeroRun::TearDown();
        gb.collectList.Deinit();
        ChunkManager::pMessageListHook = savedHook;
    }
    static float GroundBelow(const QEVector3& at) {
        QECollisionResult hit;
        hit.Init();
        const bool found =
            QECollision_GetGroundPoint(at + QEVector(0.0f, 500.0f, 0.0f), 2000.0f, &hit, 0, 0, nullptr,
                                       QECOLLISION_MODE_STATIC);
        return found ? hit.pos.y : -1.0e9f;
    }
    void (*savedHook)(QEPropDescriptor*, int, bool) = nullptr;
};

TEST_F(DemoCrateRun, ThrowsBreakAMeadowCrateAndItsOpalsArcOut) {
    ASSERT_TRUE(RunUntilReady());
    std::vector<Crate*> crates = DemoChunkPropsAs<Crate>("meadow", "Crate");
    ASSERT_EQ(crates.size(), 3u);
    for (Crate* c : crates) {
        // Standing on the meadow, whole and holding its collision.
        EXPECT_NEAR(c->GetPos().y, GroundBelow(c->GetPos()), 25.0f) << c->GetPos().x;
        EXPECT_EQ(c->state, Crate::STATE_IDLE);
        EXPECT_EQ(c->shatter.GetFragmentCount(), 8);
    }
    // An opal crate (the chunk lists its props newest first).
    Crate* first = nullptr;
    for (Crate* c : crates) {
        first = !first && c->count == 3 && c->contents == 0 ? c : first;
    }
    ASSERT_NE(first, nullptr);
    CollectableSpawner* opals = (CollectableSpawner*)gb.pSpawners[0];
    ASSERT_NE(opals, nullptr);
    ASSERT_GT(opals->GetPoolSize(), 0);
    const int nextBefore = opals->next;
    const QEVector3 at = first->GetPos();
    // Facing the crate from 250 to its north.
    TeleportHero(QEVector(at.x, at.y + 20.0f, at.z + 250.0f), 0.0f, 30);
    for (int frame = 0; frame < 600 && first->state != Crate::STATE_SHATTERING && !first->IsDisabled(); frame++) {
        if (frame % 45 == 0) {
            Press(ZU_THROW);
        } else {
            Frame();
        }
    }
    ASSERT_TRUE(first->state == Crate::STATE_SHATTERING || first->IsDisabled()) << "broken by a throw";
    for (int i = 0; i < 120; i++) {
        Frame();
    }
    EXPECT_EQ(opals->next, (nextBefore + 3) % opals->GetPoolSize()) << "three opals thrown";
    ASSERT_EQ(first->GetSpawnedCount(), 3) << "in play, owned by the crate";
    // They arced out and came down about the crate, waiting to be picked up.
    for (int i = 0; i < first->GetSpawnedCount(); i++) {
        Collectable* c = (Collectable*)first->spawned[i];
        EXPECT_EQ(c->GetState(), COLLECTABLE_IDLE);
        const QEVector3 d = c->position - at;
        EXPECT_LT(d.x * d.x + d.z * d.z, 400.0f * 400.0f);
        EXPECT_GT(c->position.y, GroundBelow(c->position) - 5.0f);
    }
    EXPECT_TRUE(first->IsDisabled()) << "gone once its planks settled";
}

TEST_F(DemoCrateRun, TheFloatingCrateBobsAndTheCampHoldsTheExplosiveCrateAndTheEgg) {
    ASSERT_TRUE(RunUntilReady());
    std::vector<Crate*> bobbing = DemoChunkPropsAs<Crate>("meadow", "BobCrate");
    ASSERT_EQ(bobbing.size(), 1u);
    float low = 1e9f, high = -1e9f;
    for (int i = 0; i < 60; i++) {
        Frame();
        low = fminf(low, bobbing[0]->GetPos().y);
        high = fmaxf(high, bobbing[0]->GetPos().y);
    }
    EXPECT_GT(high - low, 5.0f) << "it bobs";
    ASSERT_TRUE(StreamIn("camp"));
    std::vector<Crate*> tnt = DemoChunkPropsAs<Crate>("camp", "TNTCrate");
    ASSERT_EQ(tnt.size(), 1u);
    EXPECT_NE(tnt[0]->pShockWave, nullptr);
    std::vector<Crate*> eggs = DemoChunkPropsAs<Crate>("camp", "SpyEgg");
    ASSERT_EQ(eggs.size(), 1u);
    EXPECT_EQ(eggs[0]->state, Crate::STATE_IDLE);
}

} // namespace
