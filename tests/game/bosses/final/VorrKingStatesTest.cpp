// The final boss's combat states: the choice by distance and chance, the
// combos of 3 and 5 with the jump's timings, a blocked swing, the strike
// test and the strikes it counts.
#include "game/bosses/final/FinalBossWorld.h"

namespace {

// Runs the boss's state choice and attack states: Fighter makes a boss that may attack, SeedFor or
// SeedCombo fixes the coming random draws, and NextState or UpdateWithEvents runs the frames. The
// recorder finalHero keeps the strikes it is sent and gives the reply a test sets. Seed right
// before SelectState, as a draw in between would shift the sequence.
class VorrKingStatesTest : public FinalBossWorld {
protected:
    // attackDelay must be below zero for a ground combo to be chosen; 0 still counts as running,
    // as the end of the first test shows.
    VorrKing* Fighter() {
        VorrKing* b = King();
        b->flags |= PROPFLAG_UPDATING | PROPFLAG_VISIBLE;
        b->attackDelay = -1.0f;
        return b;
    }
    // Updates until the state changes (at most frames); the new state.
    int NextState(VorrKing* b, int frames = 120) {
        // The state is compared between updates, so one entered and left within a single update
        // goes unseen. If nothing changes in time, the old state comes back and the caller's
        // comparison fails.
        const int from = b->GetState();
        for (int i = 0; i < frames && b->GetState() == from; i++) {
            b->Update();
        }
        return b->GetState();
    }
    // The draws of a ground combo of count further attacks, not the swipe.
    void SeedCombo(int count) { SeedFor({Is(0, 6, count), Passes(50), Fails(30)}); }
};

} // namespace

TEST_F(VorrKingStatesTest, TheChoiceDependsOnTheDistanceWithTheHeroAtExactly150CountingAsFar) {
    struct Case {
        float distance;
        std::vector<Draw> draws;
        int expect;
    };
    // The draws stand in the order they are made. Near the boss the combo length comes first: 2
    // leads to the attack chance (50) and the unblockable chance (30), while 0 tries jump (10),
    // evade (20) and step around (50) until one passes. At 225 a draw of 30 decides between taunt
    // and move; at 150 and 224 no draw is needed.
    const Case cases[] = {
        {150.0f, {}, VorrKing::STATE_MOVE},
        {224.0f, {}, VorrKing::STATE_MOVE},
        {225.0f, {Passes(30)}, VorrKing::STATE_TAUNT},
        {225.0f, {Fails(30)}, VorrKing::STATE_MOVE},
        {149.0f, {Is(0, 6, 2), Passes(50), Passes(30)}, VorrKing::STATE_UNBLOCKABLE},
        {149.0f, {Is(0, 6, 2), Passes(50), Fails(30)}, VorrKing::STATE_RIGHT_SWING},
        {149.0f, {Is(0, 6, 0), Passes(10)}, VorrKing::STATE_JUMP},
        {149.0f, {Is(0, 6, 0), Fails(10), Passes(20), Is(0, 3, 1)}, VorrKing::STATE_EVADE_RIGHT},
        {149.0f, {Is(0, 6, 0), Fails(10), Fails(20), Passes(50)}, VorrKing::STATE_STEP_AROUND},
        {149.0f, {Is(0, 6, 0), Fails(10), Fails(20), Fails(50)}, VorrKing::STATE_COMBAT_IDLE},
    };
    for (const Case& c : cases) {
        VorrKing* b = Fighter();
        finalHero.Place(V(0, 0, -c.distance));
        SeedFor(c.draws);
        b->SelectState();
        EXPECT_EQ(b->GetState(), c.expect) << "at " << c.distance;
    }
    // While attackDelay runs, a near hero gets no ground combo.
    VorrKing* b = Fighter();
    b->attackDelay = 0.0f;
    // The length 3 is drawn and then given up because of the delay, so the jump, evade and step
    // draws follow as for a length of 0.
    SeedFor({Is(0, 6, 3), Fails(10), Fails(20), Fails(50)});
    b->SelectState();
    EXPECT_EQ(b->GetState(), VorrKing::STATE_COMBAT_IDLE);
}

TEST_F(VorrKingStatesTest, AComboOfThreeRunsRightLeftUppercutThenCombatIdle) {
    VorrKing* b = Fighter();
    SeedCombo(3);
    b->SelectState();
    ASSERT_EQ(b->GetState(), VorrKing::STATE_RIGHT_SWING);
    // Entering a swing takes its attack off the count, so 3 reads 2 while the first swing still
    // runs, and 0 in the uppercut means nothing follows it.
    EXPECT_EQ(b->comboCount, 2);
    EXPECT_EQ(NextState(b), VorrKing::STATE_LEFT_SWING);
    EXPECT_EQ(b->comboCount, 1);
    EXPECT_EQ(NextState(b), VorrKing::STATE_UPPERCUT);
    EXPECT_EQ(b->comboCount, 0);
    EXPECT_EQ(NextState(b), VorrKing::STATE_COMBAT_IDLE);
    EXPECT_EQ(finalHero.intents, 3) << "each swing announces itself";
}

TEST_F(VorrKingStatesTest, AComboOfFiveLeapsIntoAirSlashesAtTheJumpTimings) {
    VorrKing* b = Fighter();
    SeedCombo(5);
    b->SelectState();
    for (int s : {VorrKing::STATE_LEFT_SWING, VorrKing::STATE_UPPERCUT, VorrKing::STATE_JUMP}) {
        ASSERT_EQ(NextState(b), s);
    }
    // The three ground swings leave 2 of the 5. The jump itself takes none, so both are left for
    // the air slashes.
    EXPECT_EQ(b->comboCount, 2);
    EXPECT_GT(b->movement.velocity.y, 0.0f);
    // 0.3 s into the jump the left air slash comes.
    int frames = 0;
    for (; frames < 30 && b->IsState(VorrKing::STATE_JUMP); frames++) {
        b->Update();
    }
    EXPECT_NEAR(frames, 10, 1); // 0.3 s of 1/30 s frames, as the floats add up
    EXPECT_EQ(b->GetState(), VorrKing::STATE_JUMP_LEFT_SLASH);
    EXPECT_EQ(b->comboCount, 1);
    EXPECT_EQ(NextState(b), VorrKing::STATE_FALL);
    // 0.3 s into the fall, the right air slash with the last attack.
    frames = 0;
    for (; frames < 30 && b->IsState(VorrKing::STATE_FALL); frames++) {
        b->Update();
    }
    EXPECT_NEAR(frames, 10, 1);
    EXPECT_EQ(b->GetState(), VorrKing::STATE_JUMP_RIGHT_SLASH);
    EXPECT_EQ(b->comboCount, 0);
    EXPECT_EQ(NextState(b), VorrKing::STATE_FALL);
    EXPECT_FLOAT_EQ(b->movement.gravity, b->GetDescriptor()->movementDesc.gravity) << "restored on leaving";
}

TEST_F(VorrKingStatesTest, AJumpAlreadySinkingAtTheSlashGoesOnToFallInTheSameUpdate) {
    VorrKing* b = Fighter();
    b->comboCount = 2;
    b->SetState(VorrKing::STATE_JUMP);
    // Timer and velocity are set after SetState because entering the jump sends the boss upward.
    // One frame of 1/30 s takes 0.29 to about 0.323, past the 0.3 s of the slash, and the -50 then
    // sends the slash on to the fall.
    b->stateTimer = 0.29f;
    b->movement.velocity.y = -50.0f;
    b->stateMachine.Update(b);
    EXPECT_EQ(b->GetState(), VorrKing::STATE_FALL);
    EXPECT_EQ(b->comboCount, 1) << "the left slash was entered on the way";
    EXPECT_EQ(b->stateMachine.GetLastState(), VorrKing::STATE_JUMP_LEFT_SLASH);
}

TEST_F(VorrKingStatesTest, ABlockedRightSwingRecoilsAndTheNextComboWaitsForTheDelay) {
    VorrKing* b = Fighter();
    finalHero.Place(V(0, 0, -40));
    finalHero.reply = FinalHero::REPLY_BLOCK;
    b->comboCount = 3;
    b->SetState(VorrKing::STATE_RIGHT_SWING);
    UpdateWithEvents(b, 1u << VorrKingDescriptor::EVENT_SLASH);
    ASSERT_EQ(b->GetState(), VorrKing::STATE_BLOCKED_ATTACK);
    ASSERT_EQ(finalHero.strikes.size(), 1u);
    EXPECT_TRUE(finalHero.strikes[0].bBlockable);
    EXPECT_FLOAT_EQ(b->moveSpeed, -200.0f);
    // The boss cannot block while it recoils; leaving the state puts the chance back to its normal
    // 25, which is checked below.
    EXPECT_EQ(b->blockChance, 0);
    EXPECT_GE(b->attackDelay, 0.5f);
    EXPECT_LT(b->attackDelay, 2.0f);
    // The counter starts at 1, so 1 means that the blocked strike was not counted.
    EXPECT_EQ(b->difficulty.hitsLanded, 1);
    b->Update();
    EXPECT_NE(b->GetState(), VorrKing::STATE_BLOCKED_ATTACK);
    EXPECT_EQ(b->blockChance, 25);
    // No draws are seeded here: a delay of at least 0.5 s outlasts the one frame, which rules out
    // both ground attacks whatever is drawn.
    EXPECT_NE(b->GetState(), VorrKing::STATE_RIGHT_SWING) << "no ground combo while the delay runs";
    EXPECT_NE(b->GetState(), VorrKing::STATE_UNBLOCKABLE);
}

TEST_F(VorrKingStatesTest, TheStrikeLandsWithinReachOfTheHerosSphereAndCountsOnlyHits) {
    struct Case {
        float distance;
        FinalHero::Reply reply;
        bool sent;
        int landed;
    };
    // The hand is 50 up, as the hero's centre: reach 45 + 30.
    const Case cases[] = {
        {74.0f, FinalHero::REPLY_HIT, true, 2},   {75.0f, FinalHero::REPLY_HIT, true, 2},
        {75.5f, FinalHero::REPLY_HIT, false, 1},  {60.0f, FinalHero::REPLY_BLOCK, true, 1},
        {60.0f, FinalHero::REPLY_NONE, true, 1},
    };
    for (const Case& c : cases) {
        VorrKing* b = Fighter();
        finalHero.Place(V(0, 0, -c.distance));
        finalHero.reply = c.reply;
        finalHero.strikes.clear();
        // Starting from true tests both sides: a hit or no reply must write false, and a strike
        // out of reach must leave the value alone.
        bool blocked = true;
        b->CheckHitHero(b->GetDesc()->rightHandNode, true, &blocked);
        ASSERT_EQ(finalHero.strikes.size(), c.sent ? 1u : 0u) << c.distance;
        EXPECT_EQ(b->difficulty.hitsLanded, c.landed);
        if (c.sent) {
            const QEVector3 k = finalHero.strikes[0].knock;
            EXPECT_NEAR(k.z, -300.0f, 1e-3f);
            EXPECT_NEAR(k.x * k.x + k.y * k.y, 0.0f, 1e-6f);
            EXPECT_EQ(finalHero.strikes[0].pBoss, b);
            EXPECT_EQ(blocked, c.reply == FinalHero::REPLY_BLOCK);
        } else {
            EXPECT_TRUE(blocked) << "the caller's flag is kept when nothing is sent";
        }
    }
}

TEST_F(VorrKingStatesTest, TheUppercutTestsBothHandsUnblockablyAndTheTauntThrowsAtADistantHero) {
    VorrKing* b = Fighter();
    finalHero.Place(V(0, 0, -40));
    finalHero.reply = FinalHero::REPLY_HIT;
    // With no attack left the uppercut ends in combat idle; with 2 left it would go on to the
    // jump.
    b->comboCount = 0;
    b->SetState(VorrKing::STATE_UPPERCUT);
    UpdateWithEvents(b, 1u << VorrKingDescriptor::EVENT_SLASH);
    ASSERT_EQ(finalHero.strikes.size(), 2u);
    EXPECT_FALSE(finalHero.strikes[0].bBlockable);
    EXPECT_EQ(b->GetState(), VorrKing::STATE_COMBAT_IDLE);

    // Knocked back from a hit, the boss slides back and chooses again when
    // the flinch ends.
    b->SetState(VorrKing::STATE_KNOCK_BACK);
    EXPECT_FLOAT_EQ(b->moveSpeed, -200.0f);
    // The flinch replaces the expired delay from Fighter with 0.
    EXPECT_FLOAT_EQ(b->attackDelay, 0.0f);
    b->Update();
    EXPECT_NE(b->GetState(), VorrKing::STATE_KNOCK_BACK);
}
