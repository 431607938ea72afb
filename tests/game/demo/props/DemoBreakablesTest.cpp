// The demo's breakables and signs as the game streams them in: in the
// camp, throws break a pot into its flying pieces with the stump left and
// the third throw bursts the barrel, knocking the nearby hero back, and
// six throws break the statue phase by phase; the
// gate's sign topples away from its knocker as the hero walks past, its
// board fading; the meadow's signpost wobbles when thrown at.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "DemoLevelRun.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/hero/Zu.h"
#include "game/props/breakables/Shatterable.h"
#include "game/props/base/SignPost.h"
#include "game/traversal/breakables/DamageableProp.h"
#include "support/Golden.h"

namespace {

class DemoBreakablesRun : public DemoHeroRun {
protected:
    // Throws every 45 frames from 300 south of the prop facing north (or
    // from 300 west facing east), until done says so or 20 throws have gone.
    template <class Done> int ThrowAt(QEProp* target, Done done, bool bFromWest = false) {
        const QEVector3 at = target->GetPos();
        if (bFromWest) {
            TeleportHero(QEVector(at.x - 300.0f, at.y + 20.0f, at.z), 1.5707964f, 30);
        } else {
            TeleportHero(QEVector(at.x, at.y + 20.0f, at.z - 300.0f), 3.14159265f, 30);
        }
        int throws = 0;
        for (int frame = 0; frame < 900 && !done(); frame++) {
            if (frame % 45 == 0) {
                Press(ZU_THROW);
                throws++;
            } else {
                Frame();
            }
        }
        return throws;
    }
};

TEST_F(DemoBreakablesRun, CampThrowsBreakAPotAndThreeBurstTheBarrelKnockingTheHeroBack) {
    ASSERT_TRUE(RunUntilReady() && StreamIn("camp"));
    std::vector<QEProp*> pots = DemoChunkProps("camp", "DemoPot");
    std::vector<QEProp*> barrels = DemoChunkProps("camp", "DemoBarrel");
    ASSERT_EQ(pots.size(), 3u);
    ASSERT_EQ(barrels.size(), 1u);
    // The pot east of the way in (the other two stand by the patrols).
    Shatterable* pot = nullptr;
    for (QEProp* p : pots) {
        pot = p->GetPos().x > 100.0f ? (Shatterable*)p : pot;
    }
    ASSERT_NE(pot, nullptr);
    Shatterable* barrel = (Shatterable*)barrels[0];
    ASSERT_EQ(pot->state, Shatterable::STATE_INTACT);
    ThrowAt(pot, [&] { return pot->state != Shatterable::STATE_INTACT; });
    ASSERT_NE(pot->state, Shatterable::STATE_INTACT);
    EXPECT_GT(pot->shatter.GetFragmentCount(), 0);

    BaseHeroInterface* hero = gb.pHeroInterface;
    ASSERT_NE(hero, nullptr);
    const int healthBefore = hero->GetCurrentHealth();
    std::vector<float> healthSeen;
    const int throws = ThrowAt(barrel, [&] {
        healthSeen.push_back(barrel->health);
        return barrel->state != Shatterable::STATE_INTACT;
    });
    ASSERT_EQ(barrel->state, Shatterable::STATE_SHATTERING) << throws << " throws";
    EXPECT_GE(throws, 3);
    EXPECT_NE(std::find(healthSeen.begin(), healthSeen.end(), 1.0f), healthSeen.end()) << "two hits left one";
    for (int i = 0; i < 8; i++) {
        Frame();
    }
    EXPECT_LT(hero->GetCurrentHealth(), healthBefore) << "the burst hurt the hero 300 away";
    Frame(true);
    Golden_ExpectEfbPicture("demo_camp_barrel_burst.png");
}

TEST_F(DemoBreakablesRun, CampThrowsCrackTheStatueThenKnockItsHeadOffThenBreakIt) {
    ASSERT_TRUE(RunUntilReady() && StreamIn("camp"));
    std::vector<QEProp*> statues = DemoChunkProps("camp", "DemoStatue");
    ASSERT_EQ(statues.size(), 1u);
    DamageableProp* statue = (DamageableProp*)statues[0];
    ASSERT_EQ(statue->phase, 0);
    ASSERT_EQ(statue->hitsLeft, 2);
    std::vector<int> phases{0};
    const int throws = ThrowAt(statue, [&] {
        if (statue->phase != phases.back()) {
            phases.push_back(statue->phase);
        }
        return statue->damageState != DamageableProp::DAMAGE_INTACT;
    }, true);
    ASSERT_EQ(statue->damageState, DamageableProp::DAMAGE_SHATTERED) << throws << " throws";
    EXPECT_GE(throws, 6) << "2, 1 and 3 hit points";
    EXPECT_EQ(phases, (std::vector<int>{0, 1, 2})) << "cracked, then headless, then broken";
    EXPECT_NE(statue->state, Shatterable::STATE_INTACT);
    EXPECT_GT(statue->shatter.GetFragmentCount(), 0) << "its f_ blocks";
}

TEST_F(DemoBreakablesRun, GateSignTopplesAwayFromItsKnockerAsTheHeroWalksPast) {
    ASSERT_TRUE(RunUntilReady() && StreamIn("camp"));
    std::vector<QEProp*> signs = DemoChunkProps("camp", "DemoKnockSign");
    ASSERT_EQ(signs.size(), 1u);
    KnockableSign* sign = (KnockableSign*)signs[0];
    TeleportHero(QEVector(-60.0f, 30.0f, 1950.0f), 3.14159265f, 5);
    for (int i = 0; i < 20 && sign->state != BaseSignPost::STATE_TOPPLING; i++) {
        Frame();
    }
    ASSERT_EQ(sign->state, BaseSignPost::STATE_TOPPLING);
    EXPECT_EQ(sign->toppleDirection, -1.0f); // away from the knocker, east of it
    for (int i = 0; i < 240 && sign->state == BaseSignPost::STATE_TOPPLING; i++) {
        Frame();
    }
    EXPECT_EQ(sign->state, BaseSignPost::STATE_FALLEN);
    EXPECT_EQ(sign->fade, 0.0f);
}

TEST_F(DemoBreakablesRun, MeadowSignpostWobblesWhenThrownAt) {
    ASSERT_TRUE(RunUntilReady());
    std::vector<QEProp*> signs = DemoChunkProps("meadow", "DemoSignPost");
    ASSERT_EQ(signs.size(), 1u);
    SignPost* sign = (SignPost*)signs[0];
    ASSERT_EQ(sign->state, BaseSignPost::STATE_STANDING);
    bool bWobbled = false;
    ThrowAt(sign, [&] {
        bWobbled = bWobbled || sign->state == BaseSignPost::STATE_WOBBLING;
        return bWobbled;
    }, true);
    EXPECT_TRUE(bWobbled);
}

} // namespace
