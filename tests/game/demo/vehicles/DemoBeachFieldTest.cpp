// The beach's rescue field (level "DemoBeach"): six sheep wander in their
// pen, the developer hook carrier lifts the first one after 2 s, carries
// it east out of the pen and sets it down in its zone, where it is
// rescued and thrown clear; the rest keep wandering. The carried sheep's
// states are stored; a picture of the field, from the hero west of the
// pen, as the carrier lifts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "DemoLevelRun.h"
#include "game/demo/DemoHookCarrier.h"
#include "game/props/mission/LevelObjective.h"
#include "game/flow/services/GameGlobals.h"
#include "game/vehicles/props/IceBlock.h"
#include "game/vehicles/props/Sheep.h"
#include "game/vehicles/props/TimeAttackRings.h"
#include "support/Golden.h"
#include "support/TestLimits.h"

namespace {

// Plays the beach level through three tests: a carrier lifting a sheep, an ice block, and a course
// of rings. The sheep test is the one that uses the fixture's fields: it fills sheep and carrier,
// then advances with Step(), which records both in the trace that is compared with a stored text
// at the end. The ice block and ring tests keep their props in locals and drive them only by where
// TeleportHero puts the hero, checking the prop's state after each move.
class DemoBeachField : public DemoHeroLevelRun {
protected:
    DemoBeachField() : DemoHeroLevelRun("DemoBeach") {}
    // Reads carrier and sheep[0] unchecked, so both must be set before the first call. The frame
    // number counts these steps alone; frames run by TeleportHero or by Frame() directly don't
    // advance it.
    void Step() {
        Frame();
        const Sheep* s = sheep[0];
        char line[160];
        std::snprintf(line, sizeof line, "carrier %d sheep state %d hooked %d airborne %d rescued %d zone %d\n",
                      carrier->phase, s->GetState(), s->bHooked, s->bAirborne, s->bRescued, s->bInZone);
        trace.Add(frame, line);
        frame++;
    }

    std::vector<Sheep*> sheep;
    DemoHookCarrier* carrier = nullptr;
    DemoTrace trace;
    int frame = 0;
};

TEST_F(DemoBeachField, TheCarrierLiftsASheepOutOfThePenAndItIsRescued) {
    ASSERT_TRUE(RunUntilReady());
    sheep = DemoChunkPropsAs<Sheep>("beach", "DemoSheep");
    ASSERT_EQ(sheep.size(), 6u);
    std::vector<DemoHookCarrier*> carriers = DemoChunkPropsAs<DemoHookCarrier>("beach", "DemoHookCarrier");
    ASSERT_EQ(carriers.size(), 1u);
    carrier = carriers[0];
    // The chunk's list is newest first: find the sheep under the carrier.
    for (size_t i = 0; i < sheep.size(); i++) {
        // The swap leaves the carried sheep in slot 0, the one Step() traces; with no such id the
        // order stays as it was and the assertion after the loop stops the test.
        if (sheep[i]->id == 1621) {
            std::swap(sheep[0], sheep[i]);
        }
    }
    ASSERT_EQ(sheep[0]->id, 1621);
    for (Sheep* s : sheep) {
        EXPECT_TRUE(s->bHasRegion) << "every sheep is in the pen";
    }
    // The hero west of the pen, looking east over it.
    TeleportHero(QEVector(500.0f, 100.0f, 1013.0f), 1.5707963f, 20);
    // Taken after the swap, so that starts[i] and sheep[i] stay the same animal in the wander
    // check below.
    std::vector<QEVector3> starts;
    for (Sheep* s : sheep) {
        starts.push_back(s->GetPos());
    }

    // The limit keeps a carrier that never leaves its wait from hanging the test; the phase
    // assertion then reports it.
    while (carrier->phase == DemoHookCarrier::PHASE_WAIT && frame < 200) {
        Step();
    }
    ASSERT_EQ(carrier->phase, DemoHookCarrier::PHASE_LIFT);
    EXPECT_EQ(carrier->pCarried, sheep[0]);
    for (int i = 0; i < 40; i++) {
        Step();
    }
    EXPECT_EQ(sheep[0]->GetState(), Sheep::STATE_PICKED_UP);
    EXPECT_GT(sheep[0]->GetPos().y, 100.0f) << "off the ground";
    // The picture's frame bypasses Step(), so it adds no trace line and shifts no frame number.
    if (!Test_UnderMemcheck()) {
        Frame(true);
        Golden_ExpectEfbPicture("demo_beach_field_lift.png");
    }
    // Zero skips the carry under memcheck, and the return below comes before the checks and the
    // stored text that need the whole run.
    const int most = Test_UnderMemcheck() ? 0 : 600;
    for (int i = 0; i < most && carrier->phase != DemoHookCarrier::PHASE_DONE; i++) {
        Step();
    }
    if (Test_UnderMemcheck()) {
        return; // the lift is enough under memcheck
    }
    ASSERT_EQ(carrier->phase, DemoHookCarrier::PHASE_DONE);
    EXPECT_TRUE(sheep[0]->bRescued);
    for (int i = 0; i < 90; i++) {
        Step();
    }
    EXPECT_FALSE(sheep[0]->bAirborne) << "landed";
    EXPECT_GT(sheep[0]->GetPos().x, 2500.0f) << "thrown clear of the pen";
    EXPECT_EQ(sheep[0]->GetState(), Sheep::STATE_IDLE);
    int moved = 0;
    for (size_t i = 1; i < sheep.size(); i++) {
        // Distance is measured on the ground plane and squared, so height changes don't count: a
        // move of (0.8, 0.7) gives 1.13 and passes 1. One such sheep is enough, since others may
        // be standing.
        const QEVector3 d = sheep[i]->GetPos() - starts[i];
        moved += d.x * d.x + d.z * d.z > 1.0f ? 1 : 0;
        EXPECT_FALSE(sheep[i]->bAirborne) << "on the sand, sheep " << i;
    }
    EXPECT_GT(moved, 0) << "the others wander on";
    Golden_ExpectText("demo_beach_field.txt", trace.text, "the carried sheep's states");
}

TEST_F(DemoBeachField, TheIceBlockGrowsByOneBoxAndBurstsByTheNext) {
    ASSERT_TRUE(RunUntilReady());
    std::vector<IceBlock*> blocks = DemoChunkPropsAs<IceBlock>("beach", "DemoBeachIceBlock");
    ASSERT_EQ(blocks.size(), 1u);
    IceBlock* block = blocks[0];
    EXPECT_EQ(block->ActiveChunks(), 0);
    TeleportHero(QEVector(-1200.0f, 100.0f, 1213.0f), 0.0f, 30);
    const int n = block->ActiveChunks();
    EXPECT_GE(n, 2) << "the first box grows two to four chunks";
    EXPECT_LE(n, 4);
    TeleportHero(QEVector(-1500.0f, 100.0f, 1413.0f), 0.0f, 1);
    // Stops at the first frame without active chunks, so the state is read as the burst happens
    // and not some frames later.
    for (int i = 0; i < 6 && block->ActiveChunks() > 0; i++) {
        Frame();
    }
    EXPECT_EQ(block->ActiveChunks(), 0) << "the second box bursts them";
    EXPECT_EQ(block->state, Shatterable::STATE_SHATTERING);
}

TEST_F(DemoBeachField, RunningTheRingsStartsResetsAndCompletesTheTimer) {
    ASSERT_TRUE(RunUntilReady());
    std::vector<TimeAttackRings*> rings = DemoChunkPropsAs<TimeAttackRings>("beach", "DemoRings");
    ASSERT_EQ(rings.size(), 1u);
    TimeAttackRings* r = rings[0];
    ASSERT_NE(r->pObjective, nullptr);
    EXPECT_FALSE(r->IsFunctioning()) << "hidden until the box starts it";
    TeleportHero(QEVector(-600.0f, 100.0f, 850.0f), 3.14159265f, 5);
    EXPECT_TRUE(r->IsFunctioning());
    EXPECT_TRUE(r->pObjective->IsActive()) << "the box starts the timer";
    for (int i = 0; i < 5; i++) {
        SCOPED_TRACE(i);
        // Ring planes lie at z = 500, 0, -500, -1000 and -1500. Each is crossed by a pair of
        // teleports, for i = 1 from 60 to -60, after which current must be 2.
        const float z = 500.0f - 500.0f * (float)i;
        TeleportHero(QEVector(-600.0f, 100.0f, z + 60.0f), 3.14159265f, 2);
        TeleportHero(QEVector(-600.0f, 100.0f, z - 60.0f), 3.14159265f, 2);
        EXPECT_EQ(r->current, i + 1);
    }
    EXPECT_FALSE(r->IsFunctioning()) << "off after the last ring";
    EXPECT_FALSE(r->pObjective->IsActive()) << "the last ring completes the objective";
}

} // namespace
