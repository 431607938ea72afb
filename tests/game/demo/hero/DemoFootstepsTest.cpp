// Footsteps on the demo level: the hero landing on the course's sandy
// apron raises dust and leaves a print under each foot (the golden
// picture), which fade and are gone five seconds later.
#include <gtest/gtest.h>

#include "DemoLevelRun.h"
#include "game/effects/particles/FootParticles.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/Zu.h"
#include "support/Golden.h"

namespace {

class DemoFootsteps : public DemoHeroRun {};

TEST_F(DemoFootsteps, ALandingOnSandLeavesPrintsThatGoAfterFiveSeconds) {
    ASSERT_TRUE(RunUntilReady());
    Zu* hero = DemoZu();
    ASSERT_NE(hero, nullptr);
    FootParticleSystem* feet = (FootParticleSystem*)gb.pFootParticles;
    ASSERT_NE(feet, nullptr) << "the level's foot particles";
    FootDustPS* dust = (FootDustPS*)feet->Descriptor()->pDust;
    ASSERT_NE(dust, nullptr);
    for (int i = 0; i < 45; i++) {
        Frame();
    }
    const int before = feet->footPrints.Count();
    TeleportHero(QEVector(600.0f, 150.0f, -1500.0f), 3.1415927f, 0);
    for (int i = 0; i < 60 && !hero->OnFloor(); i++) {
        Frame();
    }
    ASSERT_TRUE(hero->OnFloor());
    ASSERT_TRUE(hero->TestFloorID(0x10)) << "the apron is sand: 0x" << std::hex << hero->GetFloorID() << " at " << hero->GetPos().x << " " << hero->GetPos().y << " " << hero->GetPos().z;
    for (int i = 0; i < 3; i++) {
        Frame();
    }
    EXPECT_EQ(feet->footPrints.Count(), before + 2) << "a print under each foot";
    // Moved on along the apron, so that the camera behind the hero sees
    // the prints it left.
    TeleportHero(QEVector(600.0f, -40.0f, -1380.0f), 3.1415927f, 15);
    Frame(true);
    Golden_ExpectEfbPicture("demo_footprints.png");
    EXPECT_GT(dust->particleCount, 0) << "and dust";
    for (const FootPrint::Data* p = feet->footPrints.prints.firstUsed; p < feet->footPrints.prints.end; p++) {
        EXPECT_NEAR(p->corner[0].y, -60.0f, 3.0f) << "on the apron's top";
    }
    for (int i = 0; i < 5 * 30 + 5; i++) {
        Frame();
    }
    EXPECT_EQ(feet->footPrints.Count(), 0) << "gone after 5 s";
}

} // namespace
