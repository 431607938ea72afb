// The boomerang wheel: its layouts and sectors (with the counts that once
// divided by zero or overflowed the nine nodes), the opening and closing
// with their hero and camera messages, A, B and its half second, the stick
// aim and the step with its wrap, unavailable and model-less nodes, X to
// the slot screen refused and accepted, and the closing press kept out of
// play.
#include <cmath>

#include "WheelFixture.h"
#include "game/flow/services/GameGlobals.h"

namespace {

const float kPi = 3.14159265f;

TEST_F(WheelTest, TenNamesGiveNineNodesFortyDegreesApartAndFiveGiveFourAtTheCompassPoints) {
    // Kinds(n) makes a list of n + 1 names. Name i belongs to node i, and the last entry gets no
    // node.
    Kinds(9);
    ASSERT_EQ(wheel->nodeCount, 9);
    for (int i = 0; i < 9; i++) {
        // Angles start at the top and run clockwise on a screen whose y points down, along an
        // ellipse 200 wide and 140 high from its centre. Node 1 of nine, at 40 degrees, sits at
        // about (128.6, -107.2).
        const float a = (float)i * 2.0f * kPi / 9.0f;
        EXPECT_NEAR(wheel->nodes[i].position.x, 200.0f * sinf(a), 1e-3f) << i;
        EXPECT_NEAR(wheel->nodes[i].position.y, -140.0f * cosf(a), 1e-3f) << i;
        EXPECT_NEAR(wheel->nodes[i].angleMax - a, 20.0f * kPi / 180.0f, 1e-4f) << "half of 40 degrees";
    }
    // Node 0 covers 20 degrees to each side of the top, so its lower edge is stored as 340
    // degrees. Its angleMin is therefore greater than its angleMax.
    EXPECT_NEAR(wheel->nodes[0].angleMin, 2.0f * kPi - kPi / 9.0f, 1e-4f) << "wrapped into 0 .. 2 pi";

    Kinds(4);
    ASSERT_EQ(wheel->nodeCount, 4);
    // Top, right, bottom, left: the stick tests below count on this order of nodes 0 to 3.
    const float at[4][2] = {{0, -140}, {200, 0}, {0, 140}, {-200, 0}};
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(wheel->nodes[i].position.x, at[i][0], 1e-3f) << i;
        EXPECT_NEAR(wheel->nodes[i].position.y, at[i][1], 1e-3f) << i;
    }
    // Node 4 was in use with nine kinds, so resolving a shorter list has to hide what the longer
    // one left behind.
    EXPECT_FALSE(wheel->nodes[4].button->bVisible) << "nodes past the count are hidden";
    // Each model leans 20 degrees towards the centre.
    const QEVector3 top = wheel->nodes[0].modelView->attributes.rotation;
    const QEVector3 right = wheel->nodes[1].modelView->attributes.rotation;
    // An upright model is at pi / 2 about x. The lean of 0.349066 (20 degrees) goes to x for the
    // top node and, with a minus sign, to z for the right one.
    EXPECT_NEAR(top.x, kPi / 2 + 0.349066f, 1e-5f);
    EXPECT_NEAR(top.z, 0.0f, 1e-5f);
    EXPECT_NEAR(right.x, kPi / 2, 1e-5f);
    EXPECT_NEAR(right.z, -0.349066f, 1e-5f);
}

TEST_F(WheelTest, NodeCountsAreKeptWithinNineAndAWheelWithoutNodesNeverOpens) {
    // One node fewer than names, held between 0 and 9: no names give 0 and not -1, and 16 names
    // give 9 and not 15.
    struct Case {
        int names, nodes;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {10, 9}, {16, 9}};
    Kinds(9);
    std::vector<const char*> many = names;
    // The list is padded to the largest count in the table, so Resolve never reads past its end.
    many.resize(16, "k0");
    for (const Case& c : cases) {
        BoomerangHud_Resolve((char**)many.data(), c.names);
        EXPECT_EQ(wheel->nodeCount, c.nodes) << c.names << " names";
        BoomerangHud_EnableRangSelectionScreen(true);
        EXPECT_EQ(BoomerangHud_RangSelectionIsEnabled(), c.nodes > 0) << c.names << " names";
        BoomerangHud_EnableRangSelectionScreen(false);
    }
    Kinds(1);
    // SectorOf takes y pointing up, so -1 is down. A single node owns the whole circle, and both
    // opposite directions must find it.
    EXPECT_EQ(wheel->SectorOf(0.0f, -1.0f), 0) << "one node: straight down is still node 0";
    EXPECT_EQ(wheel->SectorOf(0.0f, 1.0f), 0);
}

TEST_F(WheelTest, OpeningFreezesTheHeroAndCameraAndClosingGivesThemBack) {
    // The arguments after the count are the nodes whose item is not gained, the nodes without a
    // model, and the kind held at opening.
    Kinds(4, {}, {}, 2);
    BoomerangHud_EnableRangSelectionScreen(true);
    ASSERT_TRUE(wheel->bVisible);
    // The whole message history is compared, so a message sent twice or out of order fails as
    // well. 258 is answered by 259 on closing.
    EXPECT_EQ(hero.messages, (std::vector<int>{258}));
    EXPECT_EQ(wheelCamera.messages, (std::vector<int>{1045, 1048}));
    EXPECT_EQ(wheel->selected, 2) << "the kind held at opening";
    EXPECT_EQ(wheel->typeAtOpen, 2);
    EXPECT_FLOAT_EQ(wheel->nodes[2].model->colour[3], 1.0f);
    EXPECT_FLOAT_EQ(wheel->nodes[0].model->colour[3], 0.7f);
    // atan2f(0, -140) is pi for the bottom node, and the pie stands an eighth of pi short of it,
    // at about 2.749.
    EXPECT_NEAR(wheel->pie->attributes.rotation.z, atan2f(0.0f, -140.0f) - 0.392699f, 1e-5f);
    BoomerangHud_EnableRangSelectionScreen(true);
    EXPECT_EQ(hero.messages.size(), 1u) << "opening an open wheel only sets the flag";
    BoomerangHud_EnableRangSelectionScreen(false);
    EXPECT_FALSE(wheel->bVisible);
    EXPECT_EQ(hero.messages, (std::vector<int>{258, 259}));
    EXPECT_EQ(wheelCamera.messages, (std::vector<int>{1045, 1048, 1044, 1049}));
}

TEST_F(WheelTest, BWaitsHalfASecondThenRestoresTheKindHeldAtOpeningAfterSeveralMoves) {
    Kinds(4);
    Open();
    Stick(58, 0);
    EXPECT_EQ(Kind(), 1u) << "each move switches the kind at once";
    Press(PAD_BUTTON_B);
    EXPECT_TRUE(BoomerangHud_RangSelectionIsEnabled()) << "B inside the first half second does nothing";
    Stick(0, -58);
    EXPECT_EQ(Kind(), 2u);
    for (int i = 0; i < 30; i++) {
        Frame();
    }
    // The kinds went 0, 1, 2. B returns to 0, the one in typeAtOpen, and not to 1, the one before
    // the last move.
    Press(PAD_BUTTON_B);
    EXPECT_FALSE(BoomerangHud_RangSelectionIsEnabled());
    EXPECT_EQ(Kind(), 0u) << "back to the kind held at opening";
}

TEST_F(WheelTest, AKeepsTheLastKindMovedTo) {
    Kinds(4);
    Open();
    Stick(58, 0);  // a step right: node 1
    Stick(0, -58); // aimed straight down: node 2
    // Sideways the stick steps and does not aim: aiming left would pick node 3, while a step back
    // from node 2 gives 1.
    Stick(-58, 0); // a step left: node 1 again
    EXPECT_EQ(Kind(), 1u);
    EXPECT_EQ(sounds(), (std::vector<int>{939, 939, 939}));
    // The hero's input needs the front-end mapping for FE_SELECT to mean anything in the last
    // check.
    hero.input.SetMapping(&FrontEndControlsMapping);
    PadState a;
    a.buttons = PAD_BUTTON_A;
    Frame(a);
    EXPECT_FALSE(BoomerangHud_RangSelectionIsEnabled());
    EXPECT_FALSE(wheel->bVisible);
    EXPECT_EQ(Kind(), 1u);
    // A is still held when the hero's own input next updates. If that counted as a new press, the
    // press that closed the wheel would also act in play.
    Pads_Frame(0, a);
    hero.input.Update();
    EXPECT_FALSE(hero.input.WasPressed(FE_SELECT)) << "the closing A is no new press for play";
}

TEST_F(WheelTest, TheStickDownOnAnUnavailableNodeLeavesTheSelection) {
    Kinds(4, {2}); // the bottom node's item is not gained
    Open();
    // Aiming picks the node in that direction and looks no further. As node 2 is unavailable,
    // neither the selection nor the kind changes and no sound plays.
    Stick(0, -58);
    EXPECT_EQ(wheel->selected, 0);
    EXPECT_EQ(Kind(), 0u);
    EXPECT_TRUE(sounds().empty());
    EXPECT_FALSE(wheel->nodes[2].button->bVisible);
    EXPECT_EQ(wheel->nodes[2].type, -1);
}

TEST_F(WheelTest, AStepRightFromTheLastAvailableNodeWrapsToTheFirstSkippingTheUnavailable) {
    // The two unavailable nodes lie side by side across the wrap, so one step has to pass 5, go
    // round to 0 and pass that too.
    Kinds(6, {0, 5}, {}, 4); // nodes 1 to 4 available
    Open();
    ASSERT_EQ(wheel->selected, 4);
    PadState p;
    p.buttons = PAD_BUTTON_RIGHT;
    Frame(p);
    EXPECT_EQ(wheel->selected, 1) << "past 5 and 0";
    EXPECT_EQ(Kind(), 1u);
    Frame();
    p.buttons = PAD_BUTTON_LEFT;
    Frame(p);
    EXPECT_EQ(wheel->selected, 4) << "and back the other way";
}

TEST_F(WheelTest, ANameWithoutADescriptorOrModelGivesAnUnavailableNode) {
    Kinds(4, {}, {1});
    names[3] = "no such kind";
    // Kinds has already resolved the list with a valid fourth name. Resolving again makes the
    // wheel see the change, and node 3 must then lose the model it had.
    BoomerangHud_Resolve((char**)names.data(), (int)names.size());
    Open();
    EXPECT_FALSE(wheel->nodes[1].bAvailable) << "no model";
    EXPECT_FALSE(wheel->nodes[3].bAvailable) << "no descriptor";
    EXPECT_EQ(wheel->nodes[3].modelView->pModel, nullptr);
    Stick(58, 0);
    EXPECT_EQ(wheel->selected, 2) << "a step right passes over the node without a model";
    Stick(0, -58);
    EXPECT_EQ(wheel->selected, 2);
    // From node 2 a step left passes over node 1, which has no model, and lands on 0.
    PadState left;
    left.x = -58;
    left.y = 58; // up and left: a step, not an aim
    Frame(left);
    EXPECT_EQ(wheel->selected, 0);
}

// It stands at file scope so that the service stub, a lambda without captures, can set it.
bool gSlotScreenShown = false;

TEST_F(WheelTest, XGoesToTheSlotScreenUnlessTheStonesAreLockedOrElite) {
    gSlotScreenShown = false;
    gMenuServices.PauseMenuUpdate = [] { return true; };
    gMenuServices.PauseMenuDraw = [] {};
    gMenuServices.PauseMenuShowSlotSelectScreen = [] { gSlotScreenShown = true; };
    Kinds(4);
    // Kind 0 has only the top bit of typeFlags set and kind 1 only reserved; each alone must make
    // X refuse. The cast is there because 0x80000000 does not fit a positive s32.
    collections[0].typeFlags = (s32)0x80000000u;
    collections[1].reserved = 1;
    for (int kind : {0, 1}) {
        manager.SetType((u32)kind);
        manager.currentType = (u32)kind;
        Open();
        // Cleared after opening, so that the comparison sees only the sound X makes.
        sounds().clear();
        Press(PAD_BUTTON_X);
        EXPECT_EQ(sounds(), (std::vector<int>{124})) << kind;
        EXPECT_TRUE(BoomerangHud_RangSelectionIsEnabled()) << kind;
        EXPECT_FALSE(gSlotScreenShown);
        // A refused X leaves the wheel open. It must be closed here, as opening an open wheel
        // would not take up the next kind.
        BoomerangHud_EnableRangSelectionScreen(false);
    }
    // Kind 2 has neither mark, so X closes the wheel and pauses the game with the pause menu as
    // the owner.
    manager.SetType(2);
    manager.currentType = 2;
    Open();
    Press(PAD_BUTTON_X);
    EXPECT_FALSE(BoomerangHud_RangSelectionIsEnabled());
    EXPECT_TRUE(gSlotScreenShown);
    EXPECT_TRUE(gb.bPaused);
    EXPECT_EQ(gb.pauseOwner, (u32)PAUSE_OWNER_PAUSE_MENU);
}

} // namespace
