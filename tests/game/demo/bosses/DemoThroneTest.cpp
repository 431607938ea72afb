// The throne (level Demo03's throne chunk) as the game runs it: both forms
// find their rigs, boomerang, missiles and shock wave, the giant waits
// unseen, the hero's entry starts the fight and the boss closes in and
// fights; hits through stage 0 raise the coloured shield (the trace of it
// stored, the shield pictured); at 21 the script starts the giant.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "DemoLevelRun.h"
#include "game/bosses/BossTools.h"
#include "game/bosses/final/VorrKing.h"
#include "game/bosses/final/VorrKingLarge.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/camera/PXCamera.h"
#include "game/flow/messages/EventMessage.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/records/RadizuStone.h"
#include "game/hero/Zu.h"
#include "game/hero/boomerang/Boomerang.h"
#include "game/hero/boomerang/BoomerangDescriptor.h"
#include "game/traversal/ZeveviMissile.h"
#include "platform/gx.h"
#include "support/Golden.h"

namespace {

// Runs one chunk of the level frame by frame and checks both forms of the boss in it. The fixture
// chooses the chunk before the base set-up; each test first calls Find, which fills king and
// giant, and the tests that need a fight then call StartFight to teleport the hero in. Hits are
// sent to the boss as messages instead of being played through the pad, and results are read
// straight from the props between frames. The boomerang used for those hits belongs to the
// fixture, and a test must link it to its descriptor before ShadowHit.
class DemoThroneRun : public DemoHeroRun {
protected:
    void SetUp() override {
        savedChunkName = pStartChunkName;
        // A global that outlives the test, so it is changed before the base set-up and put back
        // after the base tear-down.
        pStartChunkName = "throne";
        DemoHeroRun::SetUp();
    }
    void TearDown() override {
        DemoHeroRun::TearDown();
        pStartChunkName = savedChunkName;
    }
    void Find() {
        ASSERT_TRUE(RunUntilReady());
        std::vector<VorrKing*> kings = DemoChunkPropsAs<VorrKing>("throne", "VorrKing");
        std::vector<VorrKingLarge*> giants = DemoChunkPropsAs<VorrKingLarge>("throne", "VorrKingLarge");
        // Exactly one of each is required before element 0 is taken, so an empty list or a
        // duplicate stops here.
        ASSERT_EQ(kings.size(), 1u);
        ASSERT_EQ(giants.size(), 1u);
        king = kings[0];
        giant = giants[0];
    }
    // The hero walks in through the entry, then stands where it fights.
    void StartFight() {
        TeleportHero(QEVector(0.0f, 50.0f, 1150.0f), 3.14159f, 3);
        TeleportHero(QEVector(0.0f, 50.0f, 1600.0f), 3.14159f, 1);
    }
    // A melee hit of a shadow boomerang (7) on the boss.
    void ShadowHit() {
        // Sent directly, so the hit does not depend on aim or reach. The kind of hit comes through
        // the chain rang, shadowKind, shadowStones, which must be linked by then.
        BoomerangMessage m;
        m.pBoomerang = &rang;
        m.bMelee = 1;
        king->Message(&m);
    }
    static float DistXZ(const QEVector3& a, const QEVector3& b) {
        return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
    }
    const char* savedChunkName = nullptr;
    VorrKing* king = nullptr;
    VorrKingLarge* giant = nullptr;
    RadizuStoneCollection shadowStones{};
    BoomerangDescriptor shadowKind;
    Boomerang rang;
};

TEST_F(DemoThroneRun, BothFormsFindTheirRigsAndTheGiantWaitsUnseen) {
    Find();
    VorrKingDescriptor* d = king->GetDesc();
    for (int i = 0; i < VorrKingDescriptor::ANIM_COUNT; i++) {
        EXPECT_NE(d->anims[i], nullptr) << "anim " << i;
    }
    // Node indices start at 0, so 0 counts as found and only a negative index fails.
    EXPECT_GE(d->leftHandNode, 0) << "Z_Middle_L";
    EXPECT_GE(d->rightHandNode, 0) << "Z_Middle_R";
    EXPECT_GE(d->leftBicepNode, 0);
    EXPECT_GE(d->rightBicepNode, 0);
    EXPECT_GE(d->waistNode, 0);
    EXPECT_GE(d->shieldSubObject, 0) << "M_VorrkingShield";
    EXPECT_NE(d->shieldMaterial, nullptr) << "A360_VorrkingShield_Env";
    EXPECT_NE(d->hintPhrase, nullptr) << "phrase1";
    // Three stages of 21: the later tests look for stage 1 at 42 or less and for stage 2 at 21.
    EXPECT_EQ(king->maxHealth, 63);
    EXPECT_TRUE(king->HasHealthBar());
    EXPECT_NE(king->boomerangs.GetFirstRang(0), nullptr) << "CLS_VorrKingRang";
    EXPECT_EQ(king->vorrKingLarge, giant);
    EXPECT_EQ(giant->owner, king);
    EXPECT_FALSE(giant->flags & PROPFLAG_UPDATING);
    EXPECT_FALSE(giant->IsActive());
    EXPECT_NE(giant->shockWave, nullptr);
    for (const VorrKingLarge::Missile& m : giant->missiles) {
        ASSERT_NE(m.missile, nullptr) << "VorrKingLargeMissile";
    }
    for (int i = 0; i < VorrKingLargeDescriptor::MISSILE_POINTS; i++) {
        EXPECT_GE(giant->GetDesc()->missilePoints[i], 0) << "missile point " << i;
    }
    for (const CharacterRefPoint& r : giant->refPoints) {
        EXPECT_GE(r.nodeIndex, 0);
    }
    EXPECT_NE(giant->targetMaterial, nullptr) << "A360_Vorrking_Target02";
}

TEST_F(DemoThroneRun, TheEntryStartsTheFightAndTheBossClosesInAndStrikes) {
    Find();
    for (int i = 0; i < 30; i++) {
        Frame();
    }
    EXPECT_EQ(king->GetState(), VorrKing::STATE_IDLE) << "waiting for the hero";
    StartFight();
    EXPECT_NE(king->GetState(), VorrKing::STATE_IDLE);
    // Measured before the chase. With more than 500 here and under 150 later, the gap has closed
    // by at least 350.
    const float from = DistXZ(king->GetPos(), DemoZu()->GetPos());
    bool bSwung = false, bClose = false;
    for (int i = 0; i < 30 * 10 && !bSwung; i++) {
        Frame();
        const int s = king->GetState();
        bSwung = s == VorrKing::STATE_RIGHT_SWING || s == VorrKing::STATE_UNBLOCKABLE ||
                 s == VorrKing::STATE_JUMP || s == VorrKing::STATE_STEP_AROUND;
        // Latched, because the boss may move off again. The loop ends on the first attack, so the
        // approach must have happened by that same frame.
        bClose = bClose || DistXZ(king->GetPos(), DemoZu()->GetPos()) < 150.0f;
    }
    EXPECT_GT(from, 500.0f);
    EXPECT_TRUE(bClose) << "it runs at the hero";
    EXPECT_TRUE(bSwung) << "and fights it";
}

// Stage 0 against its stored trace: a shadow hit every two seconds until
// the boss stands in stage 1 behind its shield, pictured.
TEST_F(DemoThroneRun, HitsThroughStageZeroRaiseTheShieldAsStored) {
    Find();
    shadowStones.currentAbilities = RANG_SHADOW;
    shadowKind.collection = &shadowStones;
    rang.pDescriptor = &shadowKind;
    StartFight();
    DemoTrace trace;
    for (int frame = 0; frame < 30 * 30 && !king->ShieldEnabled(); frame++) {
        // The first hit falls on frame 59, the next on 119; the 900-frame limit leaves room for
        // 15.
        if (frame % 60 == 59) {
            // Set before each hit so that a chance block cannot change the stored trace.
            king->blockChance = -1;
            ShadowHit();
        }
        Frame();
        char line[96];
        // The stored text holds this exact format, so a change here needs a new golden file.
        std::snprintf(line, sizeof line, "state %d hp %d stage %d shield %d\n", king->GetState(), king->health,
                      king->stage, king->ShieldEnabled() ? 1 : 0);
        trace.Add(frame, line);
    }
    // Unlinked ahead of the fatal assertion below, which would leave the test early.
    rang.pDescriptor = nullptr;
    shadowKind.collection = nullptr;
    ASSERT_TRUE(king->ShieldEnabled());
    EXPECT_EQ(king->stage, 1);
    // A bound and not an exact value, since the hit that ends the stage may carry health past 42.
    EXPECT_LE(king->health, 42);
    Golden_ExpectText("demo_throne_stage0.txt", trace.text, "stage 0's states");
    // The shield, from behind the hero.
    TeleportHero(QEVector(king->GetPos().x, 50.0f, king->GetPos().z - 500.0f), 0.0f);
    DemoZu()->GetCamera()->SimpleMessage(MSG_GC2_FORCE_BEHIND);
    for (int i = 0; i < 20; i++) {
        Frame();
    }
    king->flags &= ~(u32)PROPFLAG_UPDATING; // held still for the picture
    Frame(true);
    // Waits until the drawing is finished, so the picture is compared with a complete frame.
    GXDrawDone();
    Golden_ExpectEfbPicture("demo_throne_shield.png");
}

TEST_F(DemoThroneRun, AtTwentyOneTheScriptStartsTheGiant) {
    Find();
    StartFight();
    // Jumps straight to the threshold and has the boss choose its state at once, without playing
    // the first two stages.
    king->health = 21;
    king->SelectState();
    EXPECT_EQ(king->stage, 2);
    for (int i = 0; i < 30 * 3 && !(giant->flags & PROPFLAG_UPDATING); i++) {
        Frame();
    }
    EXPECT_TRUE(giant->flags & PROPFLAG_UPDATING) << "OnStage3's FunctionOn through the script";
    EXPECT_TRUE(giant->IsActive());
    EXPECT_EQ(giant->hitsLeft, 3);
}

} // namespace
