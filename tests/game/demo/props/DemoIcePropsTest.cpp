// The ice props in the demo: the global chunk's pools (eight crystals,
// three icebergs, two rock crystals) and the forge's south-east corner,
// where a freezing punch cools the hot rock (steam, no hurt on landing), the hero walks onto the ice bridge that crumbles under
// him with its ice block, the bomb's trigger starts it shrinking, and a
// cluster of crystals frozen onto the ground grows and holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "DemoLevelRun.h"
#include "engine/collision/QECollision.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/render/water/QEOcean.h"
#include "game/actors/CharacterMessages.h"
#include "game/effects/particles/SpawnedParticles.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/props/breakables/Shatterable.h"
#include "game/traversal/ice/HotRock.h"
#include "game/traversal/ice/IceBridge.h"
#include "game/traversal/ice/IceCrystal.h"
#include "game/traversal/ice/IceWall.h"
#include "game/traversal/ice/Iceberg.h"
#include "support/Golden.h"

namespace {

const float kNorth = 3.14159265f; // a yaw facing +Z

int InUse(QEPropDescriptor* d) {
    int n = 0;
    for (QEProp* p = d ? d->pFirstInstance : nullptr; p; p = p->pNextInstance) {
        n += p->IsDisabled() ? 0 : 1;
    }
    return n;
}

int PoolSize(QEPropDescriptor* d) {
    int n = 0;
    for (QEProp* p = d ? d->pFirstInstance : nullptr; p; p = p->pNextInstance) {
        n++;
    }
    return n;
}

class DemoIceRun : public DemoHeroRun {
protected:
    bool StartWithTheForge() { return RunUntilReady() && StreamIn("forge"); }
    static QEProp* One(const char* descriptor) {
        std::vector<QEProp*> props = DemoChunkProps("forge", descriptor);
        return props.size() == 1 ? props[0] : nullptr;
    }
    static QEVector3 Ground(float x, float z) {
        QECollisionResult hit;
        hit.Init();
        const QEVector3 at = QEVector(x, 0.0f, z);
        return QECollision_RayCollide(at + QEVector(0.0f, 600.0f, 0.0f), at - QEVector(0.0f, 600.0f, 0.0f), &hit,
                                      QECOLLISION_MODE_ALL, 0)
                   ? hit.pos
                   : at;
    }
    void Frames(int n) {
        for (int i = 0; i < n; i++) {
            Frame();
        }
    }
};

TEST_F(DemoIceRun, TheWorldsPoolsAndTheForgesIceProps) {
    ASSERT_TRUE(StartWithTheForge());
    ASSERT_NE(gb.pIceCrystalDesc, nullptr);
    ASSERT_NE(gb.pIcebergDesc, nullptr);
    EXPECT_EQ(PoolSize(gb.pIceCrystalDesc), 8);
    EXPECT_EQ(PoolSize(gb.pIcebergDesc), 3);
    EXPECT_EQ(InUse(gb.pIceCrystalDesc), 0) << "free until an ice strike";
    for (QEProp* p = gb.pIcebergDesc->pFirstInstance; p; p = p->pNextInstance) {
        EXPECT_EQ(((Iceberg*)p)->collisionInfo.enabled, 0) << "a free iceberg is not solid";
    }
    ASSERT_NE(RockCrystal_Spawn(QEVector(0.0f, -10000.0f, 0.0f)), nullptr) << "the rock-crystal type";
    for (const char* type : {"prop_hotrock", "prop_icewall", "prop_icebridge", "prop_icebomb"}) {
        EXPECT_NE(One(type), nullptr) << type;
    }
    IceBridge* bridge = (IceBridge*)One("prop_icebridge");
    ASSERT_NE(bridge, nullptr);
    ASSERT_NE(bridge->pIceBlock, nullptr) << "its P0923_IceBlockR2";
    EXPECT_TRUE(bridge->pIceBlock->IsDisabled()) << "hidden until the break";
    EXPECT_NE(bridge->pPrintMaterial, nullptr) << "FX_030";
    EXPECT_NE(bridge->pMist, nullptr);
    HotRock* rock = (HotRock*)One("prop_hotrock");
    ASSERT_NE(rock, nullptr);
    EXPECT_NE(rock->pSteam, nullptr);
    EXPECT_NE(rock->pHeatWave, nullptr);
    EXPECT_TRUE(HotRock_IsDescriptor(rock->pDescriptor));
    EXPECT_FALSE(HotRock_IsDescriptor(bridge->pDescriptor));
    // The crystals' shared snow (and the ice boomerang's element particles)
    // is a snow-flake system: the type's one section names that class.
    for (QEProp* p = gb.pIceCrystalDesc->pFirstInstance; p; p = p->pNextInstance) {
        EXPECT_NE(((IceCrystal*)p)->pSnow, nullptr) << "ZuSnowFlakePS";
    }
    // The row the loader makes the type by, asked as a chunk's load asks.
    ChunkInfo* forge = Level::GetChunkByName("forge");
    ASSERT_TRUE(forge && forge->GetLevelChunk());
    QELevelChunk* saved = gQE.GetWorkingChunk();
    gQE.SetWorkingChunk(forge->GetLevelChunk());
    QEPropCreationTable* row = nullptr;
    EXPECT_NE(gQE.CreateDescriptor("ZuSnowFlakePS", &row), nullptr);
    gQE.SetWorkingChunk(saved);
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->name, "CLS_SnowFlakePS");
}

// Landing on the red rock hurts; the mech's freezing punch turns it blue
// and steaming (the ring of crystal comes with ice strikes only), and the
// hero lands on it unhurt.
TEST_F(DemoIceRun, AFreezingPunchCoolsTheHotRock) {
    ASSERT_TRUE(StartWithTheForge());
    HotRock* rock = (HotRock*)One("prop_hotrock");
    ASSERT_NE(rock, nullptr);
    ASSERT_EQ(rock->GetState(), HotRock::STATE_HOT);
    Zu* zu = DemoZu();
    ASSERT_NE(zu, nullptr);
    const int before = zu->GetHealth()->GetInfo()->current;
    TeleportHero(rock->GetPos() + QEVector(0.0f, 300.0f, 0.0f), kNorth, 40);
    EXPECT_LT(zu->GetHealth()->GetInfo()->current, before) << "landing on it red hot";
    TeleportHero(rock->GetPos() + QEVector(0.0f, 200.0f, 500.0f), 0.0f, 60);
    RadizuPunchMsg freeze;
    freeze.weaponType = HotRock::PUNCH_FREEZE;
    rock->Message(&freeze);
    int steam = 0;
    for (int i = 0; i < 30; i++) {
        Frame();
        steam = std::max(steam, rock->pSteam ? rock->pSteam->particleCount : 0);
    }
    EXPECT_EQ(rock->GetState(), HotRock::STATE_COLD);
    EXPECT_GT(steam, HotRock::STEAM_PUFFS) << "steaming";
    const int cooled = zu->GetHealth()->GetInfo()->current;
    TeleportHero(rock->GetPos() + QEVector(0.0f, 300.0f, 0.0f), kNorth, 40);
    EXPECT_EQ(zu->GetHealth()->GetInfo()->current, cooled) << "a cooled rock is stood on";
}

// Landing on the bridge (the demo hero's walk has no foot events: its
// landing steps) starts its second of crumbling: it trembles, prints the
// steps, then breaks with its ice block and the hero standing on it drops
// into the dip; it stays broken while the hero watches it.
TEST_F(DemoIceRun, TheIceBridgeCrumblesUnderTheHero) {
    ASSERT_TRUE(StartWithTheForge());
    IceBridge* bridge = (IceBridge*)One("prop_icebridge");
    ASSERT_NE(bridge, nullptr);
    Zu* zu = DemoZu();
    ASSERT_NE(zu, nullptr);
    // Dropped onto the bridge's south end from its ledge's height plus 150.
    TeleportHero(QEVector(-1950.0f, 130.0f, 1900.0f), kNorth, 0);
    int frames = 0;
    while (bridge->crumbleTimer == 0.0f && frames < 60) {
        Frame();
        frames++;
    }
    ASSERT_GT(bridge->crumbleTimer, 0.0f) << "the landing's steps";
    EXPECT_GT(bridge->prints.Count(), 0) << "the steps glow on it";
    float highest = -1e9f, lowest = 1e9f;
    while (bridge->state == Shatterable::STATE_INTACT && frames < 150) {
        Frame();
        frames++;
        highest = std::max(highest, bridge->GetPos().y - bridge->home.y);
        lowest = std::min(lowest, bridge->GetPos().y - bridge->home.y);
    }
    EXPECT_NE(bridge->state, Shatterable::STATE_INTACT) << "broken a second on";
    EXPECT_GT(highest - lowest, 2.0f) << "it trembled";
    EXPECT_EQ(bridge->prints.Count(), 0) << "the prints go with it";
    ASSERT_NE(bridge->pIceBlock, nullptr);
    EXPECT_FALSE(bridge->pIceBlock->IsDisabled()) << "its ice block shatters too";
    const float fallFrom = zu->GetPos().y;
    Frames(30);
    EXPECT_LT(zu->GetPos().y, fallFrom - 20.0f) << "the hero drops into the dip";
    // 12 s on, the hero still looking at it from the slope: it stays broken.
    TeleportHero(QEVector(-1950.0f, Ground(-1950.0f, 2500.0f).y + 20.0f, 2500.0f), 0.0f, 360);
    EXPECT_NE(bridge->state, Shatterable::STATE_INTACT) << "never back in view";
}

// The trigger round the bomb enables it as the hero walks in: it shrinks
// away and hides itself.
TEST_F(DemoIceRun, TheBombsTriggerStartsItShrinking) {
    ASSERT_TRUE(StartWithTheForge());
    IceBomb* bomb = (IceBomb*)One("prop_icebomb");
    ASSERT_NE(bomb, nullptr);
    EXPECT_FALSE(bomb->flags & 0x58000) << "hidden until enabled";
    TeleportHero(bomb->GetPos() + QEVector(0.0f, 60.0f, 0.0f), kNorth, 10);
    EXPECT_TRUE(bomb->flags & 0x58000) << "enabled by the trigger";
    Frames(120); // 114 frames of 1/30 s at 0.98 each
    EXPECT_FALSE(bomb->flags & 0x58000) << "shrunk away and hidden again";
}

// On the sea past the brook an iceberg takes its place on the surface; a
// second beside it finds no room (its probes touch the first one's slab)
// and one well away rises.
TEST_F(DemoIceRun, AnIcebergOnTheSeaLeavesNoRoomBesideIt) {
    ASSERT_TRUE(RunUntilReady() && StreamIn("brook"));
    IcebergDescriptor* type = (IcebergDescriptor*)gb.pIcebergDesc;
    ASSERT_NE(type, nullptr);
    const QEVector3 up = QEVector(0.0f, 1.0f, 0.0f);
    Iceberg* first = type->SpawnIceberg(QEVector(5400.0f, -20.0f, -800.0f), up, nullptr, true);
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(first->GetPos().y, QEOcean::GetHeight(first->GetPos()), 0.01f) << "raised to the surface";
    Frames(30); // grown
    EXPECT_EQ(type->SpawnIceberg(QEVector(5520.0f, 0.0f, -800.0f), up, nullptr, true), nullptr) << "beside the first";
    EXPECT_EQ(InUse(type), 1) << "the refused one went back to its pool";
    EXPECT_NE(type->SpawnIceberg(QEVector(5700.0f, 0.0f, -1000.0f), up, nullptr, true), nullptr) << "well away";
}

// As the player sees it: a cluster of three crystals frozen onto the slope
// ahead, grown and holding, their shadows under them.
TEST_F(DemoIceRun, PictureOfAFrozenCluster) {
    ASSERT_TRUE(StartWithTheForge());
    TeleportHero(QEVector(-2150.0f, Ground(-2150.0f, 2250.0f).y + 20.0f, 2250.0f), kNorth, 45);
    IceCrystalDescriptor* type = (IceCrystalDescriptor*)gb.pIceCrystalDesc;
    ASSERT_NE(type, nullptr);
    std::vector<IceCrystal*> ice;
    for (float x : {-2230.0f, -2150.0f, -2070.0f}) {
        const QEVector3 at = Ground(x, 2520.0f);
        ice.push_back(type->Spawn(at, QEVector(0.0f, 1.0f, 0.0f), nullptr, 6.0f));
        ASSERT_NE(ice.back(), nullptr);
    }
    Frames(70); // past the 2-s growth
    for (IceCrystal* c : ice) {
        EXPECT_EQ(c->GetState(), IceCrystal::STATE_IDLE);
    }
    Frame(true);
    Golden_ExpectEfbPicture("demo_frozen_cluster.png");
}

} // namespace
