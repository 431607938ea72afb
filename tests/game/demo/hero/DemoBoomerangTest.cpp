// The demo hero's boomerangs: its seven kinds made when it loads, a
// boomerang of the held kind in each hand, the left one mirrored (the
// picture from behind is demo_hero_start.png, DemoHeroTest.cpp); X throws
// them, the right hand first, and each flies out and back into its hand.
#include <gtest/gtest.h>

#include "DemoLevelRun.h"
#include "support/Golden.h"
#include "engine/render/model/Model.h"
#include "game/hero/Zu.h"
#include "game/hero/boomerang/Boomerang.h"
#include "game/hero/boomerang/BoomerangWeapon.h"

namespace {

// Checks the hero's boomerangs in the running level, first at rest in the hands and then through a
// throw. Both tests wait for the hero to land and then run 40 more frames before they look at the
// weapons. Throws are made by writing the pad's values by hand, and the flight is followed by
// polling each boomerang's state under a frame limit.
class DemoBoomerangs : public DemoHeroRun {
protected:
    // One frame with X going down.
    void PressThrow() {
        // A press is a change from 0 to 1 between the previous and the current value, so both are
        // written. The whole press and release takes two frames.
        pad.prevControls[ZU_THROW] = 0.0f;
        pad.controls[ZU_THROW] = 1.0f;
        Frame();
        pad.prevControls[ZU_THROW] = 1.0f;
        pad.controls[ZU_THROW] = 0.0f;
        Frame();
        pad.prevControls[ZU_THROW] = 0.0f;
    }
};

TEST_F(DemoBoomerangs, TheHeroHoldsABoomerangInEachHand) {
    ASSERT_TRUE(RunUntilReady());
    Zu* hero = DemoZu();
    ASSERT_NE(hero, nullptr);
    for (int frames = 0; frames < 150 && !DemoZuOnFloor(); frames++) {
        Frame();
    }
    BoomerangManager& m = hero->rangManager;
    ASSERT_EQ(m.GetTotalRangs(), 7) << "Rang_Basic, Rang_Fire, Rang_Aqua, Rang_Lash, Rang_Multi, Rang_Dual, Rang_Control";
    for (int i = 0; i < 4; i++) {
        EXPECT_NE(m.GetRangDescriptor(i), nullptr) << "kind " << i;
    }
    EXPECT_EQ(m.GetRangDescriptor(1)->ammoCount, 2);
    for (int i = 0; i < 40; i++) {
        Frame();
    }
    const int hands[2] = {Zu::NODE_RANG_L, Zu::NODE_RANG_R};
    float handedness[2] = {};
    for (int side = 0; side < 2; side++) {
        SCOPED_TRACE(side ? "right" : "left");
        Boomerang* b = m.GetCurrentWeapon(side)->GetLoaded(0);
        ASSERT_NE(b, nullptr);
        ASSERT_NE(b->pModel, nullptr);
        EXPECT_EQ(b->GetState(), Boomerang::STATE_LOADED);
        EXPECT_TRUE(b->bShadow) << "the held kind's shadow";
        const QEVector3 attach = b->pModel->GetRefPointWorldPosition(b->attachRefPoint);
        const QEVector3 hand = hero->GetNodePos(hands[side]);
        EXPECT_LT((attach - hand).Magnitude(), 1.0f) << "hung from the hand node";
        // The sign of this triple product tells the handedness: unit axes give 1, and flipping one
        // of them gives -1. Scale changes only its size, so the test below needs just a negative
        // product.
        handedness[side] =
            Cross(*b->pLocalToWorld->XAxis3(), *b->pLocalToWorld->YAxis3()).Dot(*b->pLocalToWorld->ZAxis3());
    }
    EXPECT_LT(handedness[0] * handedness[1], 0.0f) << "the left one is the right one mirrored";
    EXPECT_FALSE(m.GetWeapon(RANG_SIDE_LEFT, 1)->GetRang(0)->bShadow) << "no shadow under another kind";
}

TEST_F(DemoBoomerangs, XThrowsTheRightHandThenTheLeftAndEachComesBackIntoItsHand) {
    ASSERT_TRUE(RunUntilReady());
    Zu* hero = DemoZu();
    ASSERT_NE(hero, nullptr);
    for (int frames = 0; frames < 150 && !DemoZuOnFloor(); frames++) {
        Frame();
    }
    for (int i = 0; i < 40; i++) {
        Frame();
    }
    BoomerangManager& m = hero->rangManager;
    // Both pointers are taken while the boomerangs are loaded, so that each can be followed after
    // it leaves the hand.
    Boomerang* right = m.GetCurrentWeapon(RANG_SIDE_RIGHT)->GetLoaded(0);
    Boomerang* left = m.GetCurrentWeapon(RANG_SIDE_LEFT)->GetLoaded(0);
    ASSERT_TRUE(right && left);
    PressThrow();
    int frames = 0;
    // The release comes some frames into the throw clip, hence the wait.
    for (; frames < 30 && right->GetState() != Boomerang::STATE_FIRED; frames++) {
        Frame();
    }
    ASSERT_EQ(right->GetState(), Boomerang::STATE_FIRED) << "the throw clip lets it go";
    EXPECT_EQ(left->GetState(), Boomerang::STATE_LOADED);
    // Well out: ahead of the hero, its blur disc and trail drawn.
    for (int i = 0; i < 6; i++) {
        Frame();
    }
    // The hero faces along its negative Z axis. The dot product counts only distance in that
    // direction, so sideways drift does not help to reach 150.
    const QEVector3 ahead = -*hero->pLocalToWorld->ZAxis3();
    EXPECT_GT((right->pos - hero->GetPos()).Dot(ahead), 150.0f) << "out ahead of the hero";
    EXPECT_GT(right->scale, 1.0f) << "grown with its distance from the camera";
    Frame(true);
    Golden_ExpectEfbPicture("demo_boomerang_flight.png");
    for (frames = 0; frames < 90 && right->GetState() == Boomerang::STATE_FIRED; frames++) {
        Frame();
    }
    EXPECT_NE(right->GetState(), Boomerang::STATE_FIRED) << "caught";
    // Leaving the fired state is not yet being loaded, so the return to the hand is waited for
    // separately.
    for (frames = 0; frames < 60 && m.GetCurrentWeapon(RANG_SIDE_RIGHT)->GetLoaded(0) != right; frames++) {
        Frame();
    }
    EXPECT_EQ(m.GetCurrentWeapon(RANG_SIDE_RIGHT)->GetLoaded(0), right) << "back in the right hand";
    // The right boomerang is in its hand again by now, so a throw from the left shows that the
    // hands take turns.
    PressThrow();
    for (frames = 0; frames < 30 && left->GetState() != Boomerang::STATE_FIRED; frames++) {
        Frame();
    }
    EXPECT_EQ(left->GetState(), Boomerang::STATE_FIRED) << "then the left hand";
}

} // namespace
