// The arena (level Demo02) as the game runs it: the hero drops onto the
// collapsing floor and through it (and later stands on its plank, which is
// safe), the flame box's jets cycle, the propeller spins and bursts, the
// roller rolls its path, the turret sweeps its beam, the blades rise and
// sink (a trigger holds one row out), one spawn pool rolls out a boulder
// and the other drops one to hop along its path; every trap's state is
// traced frame by frame, and the arena is pictured as the player sees it.
// Then the scrub turkey runs from the hero, and a bite catches it and
// brings its orb to the hero to be shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DemoLevelRun.h"
#include "game/enemies/traps/BladeTrap.h"
#include "game/enemies/traps/Boulder.h"
#include "game/enemies/traps/FlameTrap.h"
#include "game/enemies/traps/LaserTurret.h"
#include "game/enemies/traps/ScrubTurkey.h"
#include "game/enemies/traps/MovingTraps.h"
#include "game/enemies/traps/Trap.h"
#include "game/enemies/traps/TrapSpawnPool.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/messages/MessagePropList.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/pickups/SpecialPickups.h"
#include "game/standins/StandIns.h"
#include "support/Golden.h"
#include "engine/core/scene/QELevelChunk.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"

namespace {

class DemoArenaRun : public DemoHeroRun {
protected:
    // The level the "level=Demo02" switch starts.
    // The traps' neighbours as start-up installs them (the beam), and the
    // game's prop list, so that the hero's collect requests reach the orb
    // the turkey drops.
    void SetUp() override {
        pStartLevelName = "Demo02";
        savedHook = ChunkManager::pMessageListHook;
        ChunkManager::pMessageListHook = MessagePropList_ChunkHook;
        gb.enemyList.Init("EnemyList", 50);
        gb.propList.Init("PropList", 100);
        gb.collectList.Init("CollectList", 30);
        savedEffects = gEffectServices;
        savedHeroServices = gHeroServices;
        StandInTraps_Install();
        DemoHeroRun::SetUp();
    }
    void TearDown() override {
        DemoHeroRun::TearDown();
        gb.enemyList.Deinit();
        gb.propList.Deinit();
        gb.collectList.Deinit();
        ChunkManager::pMessageListHook = savedHook;
        gEffectServices = savedEffects;
        gHeroServices = savedHeroServices;
        pStartLevelName = nullptr;
    }
    EffectServices savedEffects = {};
    void (*savedHook)(QEPropDescriptor*, int, bool) = nullptr;
    HeroServices savedHeroServices = {};
    // The arena's one level chunk loaded (the level's second level slot
    // stays empty until a later chunk joins it).
    bool RunUntilTrapsReady() {
        ChunkInfo* traps = Level::GetChunkByName("traps");
        for (int frame = 0; frame < 300 && !(traps && traps->GetLevelChunk() && traps->GetLevelChunk()->IsReady());
             frame++) {
            Frame();
        }
        return traps && traps->GetLevelChunk() && traps->GetLevelChunk()->IsReady();
    }
    template <class T> T* One(const char* type) {
        std::vector<T*> all = DemoChunkPropsAs<T>("traps", type);
        return all.size() == 1 ? all[0] : nullptr;
    }
};

// One frame of the arena: the floor's state, each jet (. unlit or off, #
// on), the propeller's speed, the roller's place, the turret's sense and
// the boulders out; the free-running blades' state and the highest hopping
// boulder.
struct ArenaFrame {
    int slab;
    int blades;
    float hopTop;
    std::string jets;
    float spin;
    QEVector3 roller;
    int turning;
    int boulders;
    float heroY;
};

TEST_F(DemoArenaRun, TheArenasTrapsRunAroundTheHero) {
    ASSERT_TRUE(RunUntilTrapsReady());
    CollapsableTrap* slab = One<CollapsableTrap>("trap_slab");
    FlameTrap* flame = One<FlameTrap>("trap_flame");
    FlamingPropeller* propeller = One<FlamingPropeller>("trap_propeller");
    TempleRoller* roller = One<TempleRoller>("trap_roller");
    LaserTurret* turret = One<LaserTurret>("trap_turret");
    TrapSpawnPool* pool = One<TrapSpawnPool>("trap_pool");
    TrapSpawnPool* hops = One<TrapSpawnPool>("trap_hoppool");
    std::vector<BladeTrap*> blades = DemoChunkPropsAs<BladeTrap>("traps", "trap_blades");
    ASSERT_EQ(blades.size(), 2u);
    BladeTrap* freeBlades = blades[0]->GetPos().x < -2500.0f ? blades[0] : blades[1];
    BladeTrap* heldBlades = freeBlades == blades[0] ? blades[1] : blades[0];
    ASSERT_NE(hops, nullptr);
    EXPECT_FALSE(hops->bBroken);
    EXPECT_TRUE(hops->bDrop) << "its boulders drop from dropPos";
    ASSERT_NE(slab, nullptr);
    ASSERT_NE(flame, nullptr);
    ASSERT_NE(propeller, nullptr);
    ASSERT_NE(roller, nullptr);
    ASSERT_NE(turret, nullptr);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(flame->NozzleCount(), 2);
    EXPECT_NE(flame->flamePS, nullptr) << "the level's flame system";
    EXPECT_GE(propeller->propNode, 0) << "its Z_Prop node";
    EXPECT_NE(turret->laser, nullptr) << "its beam";
    EXPECT_GT(roller->pathSegment, 0) << "on its path";
    EXPECT_FALSE(pool->bBroken);

    std::vector<ArenaFrame> trace;
    for (int i = 0; i < 30 * 9; i++) {
        Frame();
        ArenaFrame f;
        f.slab = slab->GetState();
        for (int n = 0; n < flame->NozzleCount(); n++) {
            f.jets += flame->flames[n].state == FlameTrap::FLAME_ON ? '#' : '.';
        }
        f.spin = propeller->spinSpeed;
        f.roller = roller->position;
        f.turning = turret->turning;
        f.boulders = 0;
        for (int b = 0; b < pool->numberInPool; b++) {
            f.boulders += pool->pool[b] && !pool->pool[b]->IsDisabled();
        }
        f.heroY = DemoZu() ? DemoZu()->GetPos().y : 0.0f;
        f.blades = freeBlades->GetState();
        f.hopTop = -1.0f;
        for (int b = 0; b < hops->numberInPool; b++) {
            Boulder* rock = (Boulder*)hops->pool[b];
            if (rock && !rock->IsDisabled() && rock->GetState() == Boulder::BOL_NORMAL) {
                f.hopTop = rock->GetPos().y > f.hopTop ? rock->GetPos().y : f.hopTop;
            }
        }
        trace.push_back(f);
    }
    // The floor: set off by the hero's landing, open, closed again.
    std::string slabStates;
    for (const ArenaFrame& f : trace) {
        if (slabStates.empty() || slabStates.back() != '0' + f.slab) {
            slabStates += (char)('0' + f.slab);
        }
    }
    EXPECT_EQ(slabStates.substr(0, 5), "13241") << "retracted, collapsing, collapsed, retracting, retracted";
    EXPECT_LT(trace.back().heroY, 60.0f) << "the hero fell through to the ground";
    // The jets' changes.
    std::string jets;
    for (const ArenaFrame& f : trace) {
        if (jets.size() < 2 || jets.substr(jets.size() - 2) != f.jets) {
            jets += f.jets;
        }
    }
    // Both nozzles restart together as the chunk starts updating the trap
    // (-3): lit, off after 3 s, lit again 2 s later.
    EXPECT_EQ(jets.substr(0, 8), "..##..##");
    // The propeller's burst after 4 s, the roller's travel, a boulder out.
    float top = 0.0f;
    for (const ArenaFrame& f : trace) {
        top = f.spin > top ? f.spin : top;
    }
    EXPECT_FLOAT_EQ(top, FlamingPropeller::MAX_SPIN_SPEED);
    EXPECT_GT(trace.back().roller.z - trace.front().roller.z, 500.0f);
    EXPECT_EQ(trace[30 * 3].boulders, 0);
    EXPECT_GE(trace.back().boulders, 1);
    // The free blades: in, rising, out, sinking, in again, on their timing.
    std::string bladeStates;
    for (const ArenaFrame& f : trace) {
        if (bladeStates.empty() || bladeStates.back() != '0' + f.blades) {
            bladeStates += (char)('0' + f.blades);
        }
    }
    EXPECT_EQ(bladeStates.substr(0, 5), "13241") << "retracted, extending, extended, retracting, retracted";
    // The hopping pool's boulder, dropped after six seconds, leaves the
    // ground between its hops.
    float hopTop = -1.0f;
    for (const ArenaFrame& f : trace) {
        hopTop = f.hopTop > hopTop ? f.hopTop : hopTop;
    }
    EXPECT_GT(hopTop, 60.0f) << "a boulder hopping along the north wall";
    // Standing on the plank leaves the closed floor be.
    for (int i = 0; i < 200 && slab->GetState() != CollapsableTrap::CT_RETRACTED; i++) {
        Frame();
    }
    ASSERT_EQ(slab->GetState(), CollapsableTrap::CT_RETRACTED);
    TeleportHero(QEVector(-2900.0f, 200.0f, 150.0f), 1.5707964f, 60);
    EXPECT_GT(DemoZu()->GetPos().y, 150.0f) << "on the plank";
    EXPECT_EQ(slab->GetState(), CollapsableTrap::CT_RETRACTED) << "the plank is safe";
    // As the player sees it: from south of the floor, looking south-east
    // at the propeller's burning tips and its smoke.
    TeleportHero(QEVector(-2850.0f, 20.0f, -300.0f), 1.5707964f, 60);
    Frame(true);
    Golden_ExpectEfbPicture("demo_arena_traps.png");
    // The trigger holds the other row out for as long as the hero stands
    // in it, well past its one-second cycle, and lets it go as he leaves.
    TeleportHero(QEVector(-1700.0f, 20.0f, -1000.0f), 0.0f, 60);
    EXPECT_EQ(heldBlades->GetState(), BladeTrap::BT_EXTEND_IDLE);
    EXPECT_TRUE(heldBlades->bStayExtended);
    TeleportHero(QEVector(-2300.0f, 20.0f, -1000.0f), 0.0f, 5);
    EXPECT_FALSE(heldBlades->bStayExtended);
    // The turkey: still while the hero is far, running off along its path
    // once he comes within its alert range, caught by a bite.
    ScrubTurkey* turkey = One<ScrubTurkey>("DemoTurkey");
    ASSERT_NE(turkey, nullptr);
    ASSERT_TRUE(turkey->HasPath());
    ASSERT_NE(turkey->pPrize, nullptr) << "its orb";
    const QEVector3 nest = turkey->GetPos();
    EXPECT_NE(turkey->GetState(), Enemy::STATE_RUN);
    TeleportHero(QEVector(nest.x + 450.0f, 20.0f, nest.z), -1.5707964f, 2);
    for (int i = 0; i < 90 && turkey->GetState() != Enemy::STATE_RUN; i++) {
        Frame();
    }
    EXPECT_EQ(turkey->GetState(), Enemy::STATE_RUN);
    for (int i = 0; i < 20; i++) {
        Frame();
    }
    const QEVector3 fled = turkey->GetPos();
    EXPECT_GT((fled - nest).Dot(), 50.0f * 50.0f) << "it ran along its path";
    // With the hero gone it stops at the next junction; caught napping
    // there, a bite catches it.
    TeleportHero(QEVector(-2000.0f, 20.0f, 0.0f), -1.5707964f, 150);
    const QEVector3 to = turkey->GetPos();
    TeleportHero(QEVector(to.x + 70.0f, 20.0f, to.z), -1.5707964f, 0);
    Press(ZU_BITE);
    for (int i = 0; i < 40 && turkey->GetState() != Enemy::STATE_DEATH; i++) {
        Frame();
    }
    EXPECT_EQ(turkey->GetState(), Enemy::STATE_DEATH) << "a bite catches it";
    // Its orb is brought to the hero, and the collection screen holds it up
    // (the screen lets it go on a press).
    NuvexiumOrb* orb = (NuvexiumOrb*)turkey->pPrize;
    ASSERT_NE(orb, nullptr);
    for (int i = 0; i < 300 && orb->GetState() != COLLECTABLE_PRESENTING; i++) {
        Frame();
    }
    EXPECT_EQ(orb->GetState(), COLLECTABLE_PRESENTING) << "the hero collects the orb";
}

} // namespace
