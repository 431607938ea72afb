// The demo hero's boomerangs: its four kinds made when it loads, a
// boomerang of the held kind in each hand, the left one mirrored (the
// picture from behind is demo_hero_start.png, DemoHeroTest.cpp).
#include <gtest/gtest.h>

#include "DemoLevelRun.h"
#include "engine/render/Model.h"
#include "game/hero/Zu.h"
#include "game/hero/boomerang/Boomerang.h"

namespace {

class DemoBoomerangs : public DemoHeroRun {};

TEST_F(DemoBoomerangs, TheHeroHoldsABoomerangInEachHand) {
    ASSERT_TRUE(RunUntilReady());
    Zu* hero = DemoZu();
    ASSERT_NE(hero, nullptr);
    for (int frames = 0; frames < 150 && !DemoZuOnFloor(); frames++) {
        Frame();
    }
    BoomerangManager& m = hero->rangManager;
    ASSERT_EQ(m.GetTotalRangs(), 4) << "Rang_Basic, Rang_Fire, Rang_Aqua, Rang_Lash";
    for (int i = 0; i < 4; i++) {
        EXPECT_NE(m.GetRangDescriptor(i), nullptr) << "kind " << i;
    }
    EXPECT_EQ(m.GetRangDescriptor(1)->ammoCount, 2);
    for (int i = 0; i < 40; i++) {
        Frame();
    }
    // One index, 0 for left and 1 for right, selects the hand node, the weapon and the handedness
    // slot, so the order of this array must match the manager's sides.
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
        // The triple product of the axes tells a mirrored matrix by its sign: unit axes at right
        // angles give 1, and flipping one of them gives -1. Scaling by positive factors changes
        // only its size.
        handedness[side] =
            Cross(*b->pLocalToWorld->XAxis3(), *b->pLocalToWorld->YAxis3()).Dot(*b->pLocalToWorld->ZAxis3());
    }
    // Opposite signs make the product negative, whichever hand is the mirrored one.
    EXPECT_LT(handedness[0] * handedness[1], 0.0f) << "the left one is the right one mirrored";
    // Kind 1 is not the held one, so its first boomerang must have the shadow off, unlike those
    // checked in the loop.
    EXPECT_FALSE(m.GetWeapon(RANG_SIDE_LEFT, 1)->GetRang(0)->bShadow) << "no shadow under another kind";
}

} // namespace
