// The mech-fought boss: its "MaxHealth" default, the health bands over nine
// punches with the mech's death refilling a band, the punch windows by
// state with seeded rolls, the wall run's time limit and the forced leap,
// its own two-handed punch, and the messages before the fight.
#include "game/bosses/vederar/BrawlerArena.h"

#include "game/actors/CharacterMessages.h"
#include "game/flow/messages/GameMessages.h"

namespace {

// These tests run the boss through its fight by setting a state, seeding the random rolls and
// sending it punches or events, then checking its state, health, bar and bubble. A seed is looked
// up with SeedWhere by what its first two rolls must satisfy, and it has to be set right before
// the call that rolls, because each roll moves the generator on. Health counts down from nine and
// decides which tactic SelectState picks, while the current state decides whether a punch can hurt
// at all. Brawler starts the fight unless told not to, and the cases about the time before the
// fight depend on that.
class VederarTest : public BrawlerArena {};

// It accepts every pair of rolls, so SeedWhere returns the first seed it tries, 1. It is used
// where the rolls must not matter.
bool Hurts(int, int) { return true; }

} // namespace

TEST_F(VederarTest, MaxHealthDefaultsToTheNineHitsAndAnotherValueIsLogged) {
    // The log goes to stderr, so it is captured around the making of the boss; the default must
    // log nothing about MaxHealth.
    testing::internal::CaptureStderr();
    Vederar* v = Brawler("HUDMaterialName = face\n", false);
    std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(v->GetDesc()->maxHealth, 9);
    EXPECT_EQ(out.find("MaxHealth"), std::string::npos) << out;
    EXPECT_EQ(v->health, 9);
    EXPECT_FLOAT_EQ(v->healthBar.value, 1.0f) << "the bar starts full";

    testing::internal::CaptureStderr();
    Vederar* w = Brawler("HUDMaterialName = face\nMaxHealth = 12\n", false);
    out = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("MaxHealth 12"), std::string::npos) << out;
    // The key is read and reported but does not change the length of the fight.
    EXPECT_EQ(w->health, 9) << "the fight keeps its nine hits";
}

TEST_F(VederarTest, NinePunchesWinAndTheHealthBandsChooseTheTactics) {
    Vederar* v = Brawler();
    // This pair gets a punch past both the block (first roll up to 10) and the side-step (second
    // roll of 0) in melee idle. The next two seeds fall on either side of the coin toss at 50.
    const int open = SeedWhere([](int a, int b) { return a > 10 && b > 0; });
    const int wall = SeedWhere([](int a, int) { return a > 50; });
    const int close = SeedWhere([](int a, int) { return a <= 50; });
    // After each hit: 8 and 7 close combat, 6 to 4 the wall, then a coin toss.
    const int expect[9] = {1, 1, 6, 6, 6, -1, -1, -1, 0};
    for (int hit = 1; hit <= 9; hit++) {
        // The last hit left the boss in knock-back, where punches do not hurt, so each round opens
        // it again.
        v->SetState(Vederar::STATE_MELEE_IDLE);
        // Remembering the record's length lets the searches below look only at what this punch
        // sent.
        const size_t mark = recorder.ids.size();
        Punch(v, open);
        ASSERT_EQ(v->health, 9 - hit);
        ASSERT_EQ(v->GetState(), Vederar::STATE_KNOCK_BACK);
        EXPECT_NEAR(v->healthBar.value, (9.0f - hit) / 9.0f, 1e-5f);
        if (hit == 9) {
            EXPECT_EQ(listener.Count(BOSS_MSG_FUNCTION_ON), 1) << "OnDeath";
            const int exit = recorder.IndexOf(MSG_GC2_LOCK_ON_EXIT, mark);
            EXPECT_GE(exit, 0);
            // The order matters here: the lock-on must be released before message 1179 goes out.
            EXPECT_GT(recorder.IndexOf(1179, mark), exit);
            EXPECT_FALSE(v->healthBar.bVisible);
            EXPECT_FLOAT_EQ(v->shield->targetAlpha, 0.0f);
            // Fewer than 60 frames means the boss left the knock-back by itself and did not just
            // reach the limit.
            EXPECT_EQ(UntilLeft(v, Vederar::STATE_KNOCK_BACK, 60) < 60, true);
            EXPECT_EQ(v->GetState(), Vederar::STATE_IDLE) << "beaten, it waits";
            break;
        }
        EXPECT_EQ(listener.Count(BOSS_MSG_FUNCTION_ON), 0);
        if (expect[hit - 1] > 0) {
            v->SelectState();
            EXPECT_EQ(v->GetState(), expect[hit - 1]) << "health " << v->health;
        } else {
            // The punch has used up rolls of its own, so the generator is seeded again for the
            // choice.
            QERand_SetSeed(wall);
            v->SelectState();
            EXPECT_EQ(v->GetState(), Vederar::STATE_MOVE_TO_WALL) << "health " << v->health;
            // The same health is tried with the other seed, to show that the roll and not the
            // health makes the difference.
            v->SetState(Vederar::STATE_MELEE_IDLE);
            QERand_SetSeed(close);
            v->SelectState();
            EXPECT_EQ(v->GetState(), Vederar::STATE_MOVE_TO_TARGET) << "health " << v->health;
        }
    }
}

TEST_F(VederarTest, TheMechsDeathRefillsTheBand) {
    // Health goes up to the top of its band of three: 5 lies in 4 to 6 and becomes 6, while 6 and
    // 3 are already at the top and stay.
    const int cases[][2] = {{9, 9}, {7, 9}, {6, 6}, {5, 6}, {4, 6}, {3, 3}, {1, 3}};
    for (const auto& k : cases) {
        // The boss is made with its fight started, because it ignores this message before that.
        Vederar* v = Brawler();
        v->health = k[0];
        EventMessage::SendTo(v, BOSS_MSG_HERO_DIED, nullptr);
        EXPECT_EQ(v->health, k[1]) << k[0];
        EXPECT_NEAR(v->healthBar.value, k[1] / 9.0f, 1e-5f) << k[0];
        EXPECT_NE(v->GetState(), Vederar::STATE_IDLE);
    }
}

TEST_F(VederarTest, APunchHurtsOnlyInTheOpenStatesAndThenByTheRolls) {
    struct Case {
        int state;
        std::function<bool(int, int)> rolls;
        int expect; // the state after; 14 (knock-back) when it hurt
    };
    const int B = Vederar::STATE_MELEE_BLOCK, S = Vederar::STATE_MELEE_SIDE_STEP, K = Vederar::STATE_KNOCK_BACK;
    // In the chase, 61 of 100 first rolls block, and of the other 39 only second rolls of 86 to 99
    // hurt: 0.39 * 0.14, or about 5 punches in 100.
    const Case cases[] = {
        // Melee idle: blocked 11 in 100, side-stepped on a roll of 0.
        {2, [](int a, int) { return a <= 10; }, B},
        {2, [](int a, int b) { return a > 10 && b == 0; }, S},
        {2, [](int a, int b) { return a > 10 && b > 0; }, K},
        // Cool-down: a roll of 0 still blocks or side-steps.
        {13, [](int a, int) { return a == 0; }, B},
        {13, [](int a, int b) { return a > 0 && b == 0; }, S},
        {13, [](int a, int b) { return a > 0 && b > 0; }, K},
        // Chasing and taunting most punches are taken or dodged.
        {1, [](int a, int) { return a <= 60; }, B},
        {1, [](int a, int b) { return a > 60 && b <= 85; }, S},
        {1, [](int a, int b) { return a > 60 && b > 85; }, K},
        {15, [](int a, int b) { return a > 90 && b > 90; }, K},
    };
    for (const Case& k : cases) {
        Vederar* v = Brawler();
        v->SetState(k.state);
        Punch(v, SeedWhere(k.rolls));
        EXPECT_EQ(v->GetState(), k.expect) << "in " << k.state;
        // Only a punch that ends in knock-back costs a point; a block or a side-step keeps all 9.
        EXPECT_EQ(v->health, k.expect == K ? 8 : 9) << "in " << k.state;
        if (k.expect != K) {
            EXPECT_FLOAT_EQ(v->shield->targetAlpha, 1.0f) << "the bubble flashes";
        }
    }
    // Everywhere else the bubble takes it, whatever the rolls.
    for (int state : {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14}) {
        Vederar* v = Brawler();
        v->SetState(state);
        // The bubble is set to its resting value first, so that 1.0 afterwards must come from the
        // punch.
        v->shield->targetAlpha = 0.4f;
        Punch(v, SeedWhere(Hurts));
        // The punch may not change the state either. The list includes 14, the knock-back itself,
        // so one opening cannot be used for two hits.
        EXPECT_EQ(v->GetState(), state);
        EXPECT_EQ(v->health, 9) << "in " << state;
        EXPECT_FLOAT_EQ(v->shield->targetAlpha, 1.0f);
    }
}

TEST_F(VederarTest, TheWallRunEndsInALeapBy15sAndAForcedLeapSkipsTheCoolDown) {
    Vederar* v = Brawler("HUDMaterialName = face\n", true, "pos = 1200 0 0\nCentrePoint = 0 0 0\npathID = 31\n");
    // The hero stays behind it: the run never lines up for a leap.
    hero.Place(V(2500, 0, 0));
    v->SetState(Vederar::STATE_MOVE_ALONG_WALL);
    // Frames are a thirtieth of a second, so the limit of 600 is 20 seconds, well past the 15
    // under test.
    const int frames = UntilLeft(v, Vederar::STATE_MOVE_ALONG_WALL, 600);
    EXPECT_EQ(v->GetState(), Vederar::STATE_LAUNCH);
    EXPECT_TRUE(v->bForcedLaunch);
    // Fifteen seconds are 450 frames, and the time must be passed and not just reached, which
    // gives 451.
    EXPECT_NEAR(frames, 451, 1) << "just past 15 s";
    // Launch, the spin across the arena, the flip and the skid; then a new
    // choice at once, no cool-down.
    int guard = 0;
    // The guard bounds the flight across the arena, so a boss that never skids fails the next
    // check instead of looping for ever.
    while (v->GetState() != Vederar::STATE_SKID && guard++ < 300) {
        v->Update();
    }
    ASSERT_EQ(v->GetState(), Vederar::STATE_SKID);
    UntilLeft(v, Vederar::STATE_SKID, 60);
    EXPECT_NE(v->GetState(), Vederar::STATE_COOL_DOWN);
    // The flag has to be cleared again, or later leaps would skip their cool-down too.
    EXPECT_FALSE(v->bForcedLaunch) << "cleared by the new choice";
}

TEST_F(VederarTest, ItsPunchHurtsOnceWithBothHandsAndALandedPunchIsTaunted) {
    // Where the hero stands, how many hurt messages it should get, and the state the boss goes to
    // after its punch.
    struct Case {
        QEVector3 hero;
        size_t hurts;
        int after;
    };
    // At 100 units both hands reach the hero, yet only one hurt may arrive; at 900 neither does,
    // and the boss returns to idle without a taunt.
    for (const Case& k : {Case{V(0, 150, -100), 1, Vederar::STATE_TAUNT},
                          Case{V(0, 150, -900), 0, Vederar::STATE_MELEE_IDLE}}) {
        // The hero is shared by both cases, so the hurt from the first would otherwise be counted
        // in the second.
        hero.hurts.clear();
        hero.Place(k.hero);
        Vederar* v = Brawler();
        v->SetState(Vederar::STATE_MELEE_PUNCH);
        UntilLeft(v, Vederar::STATE_MELEE_PUNCH, 60);
        // The count is asserted because the checks below read the first entry.
        ASSERT_EQ(hero.hurts.size(), k.hurts);
        EXPECT_EQ(v->GetState(), k.after);
        if (k.hurts) {
            EXPECT_FLOAT_EQ(hero.hurts[0].amount, 2.0f);
            EXPECT_EQ(hero.hurts[0].type, (u32)HurtMessage::TYPE_KNOCK_BACK);
            EXPECT_EQ(hero.hurts[0].pSource, v);
        }
    }
}

TEST_F(VederarTest, BeforeTheFightTheHerosDeathAndTheMechsIntentChangeNothing) {
    Vederar* v = Brawler("HUDMaterialName = face\n", false);
    ASSERT_EQ(v->GetState(), Vederar::STATE_IDLE);
    // Five is inside a band, so a refill would show as 6; at 9 it could not be seen.
    v->health = 5;
    EventMessage::SendTo(v, BOSS_MSG_HERO_DIED, nullptr);
    EXPECT_EQ(v->health, 5);
    AttackIntentMessage intent;
    intent.Init(V(0, 0, 0), true, 0);
    // A first roll of 0 would bring a block during the chase, so staying idle is due to the state
    // and not to a lucky roll.
    QERand_SetSeed(SeedWhere([](int a, int) { return a == 0; }));
    v->Message(&intent);
    EXPECT_EQ(v->GetState(), Vederar::STATE_IDLE) << "the boss waits for FunctionOn";
    // In the chase the same intent is blocked.
    EventMessage::SendTo(v, BOSS_MSG_FUNCTION_ON, nullptr);
    v->SetState(Vederar::STATE_MOVE_TO_TARGET);
    // Seeded again so that the second intent meets the very same rolls as the first and only the
    // state differs.
    QERand_SetSeed(SeedWhere([](int a, int) { return a == 0; }));
    v->Message(&intent);
    EXPECT_EQ(v->GetState(), Vederar::STATE_MELEE_BLOCK);
}

TEST_F(VederarTest, TheBlockEndsWhenItsWayOutHasPlayed) {
    Vederar* v = Brawler();
    v->SetState(Vederar::STATE_MELEE_BLOCK);
    // In 5 frames, held 0.5 s, out 5 frames.
    const int frames = UntilLeft(v, Vederar::STATE_MELEE_BLOCK, 120);
    // Half a second is 15 frames, so the whole block takes 5 + 15 + 5 = 25. Up to three more are
    // allowed for the steps between the clips; ending sooner would mean the way out was cut short.
    EXPECT_GE(frames, 5 + 15 + 5);
    EXPECT_LE(frames, 5 + 15 + 5 + 3);
}
