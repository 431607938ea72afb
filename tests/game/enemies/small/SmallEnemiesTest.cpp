// The spider (no alert, the leap's wait, the bite's rest, its wall
// counts), the toad (its attack choice, reference points, rest and loop
// reversal) and the bat (seeing only below, circling, the swoop, its death).
#include <gtest/gtest.h>

#include "game/enemies/small/Bat.h"
#include "game/enemies/small/SmallEnemyRig.h"
#include "game/enemies/small/Spider.h"
#include "game/enemies/small/Toad.h"

namespace {

// Puts spiders, toads and bats through their states against an offered hero and reads back states,
// timers and clip names. The fixture's makers give each test a fresh enemy, and the ground species
// are dropped to the floor before use. Time normally passes through Run, which renews the offer
// and updates the enemy until a condition holds or the seconds are up. Where one exact frame
// matters, a test calls Offer and Update itself, or sets a counter and calls the state's own
// update.
QEVector3 V(float x, float y, float z) { return QEVector(x, y, z); }

class SmallEnemies : public SmallEnemyRig {
protected:
    Spider* MakeSpider(const std::string& placement = "pos = 0 0 0\n") {
        Spider* s = SmallPlace<Spider>(SmallType("spider", Spider_CreateDescriptor), Spider_Create, placement);
        FallToFloor(s);
        return s;
    }
    // The lines go to the toad's type, not its placement as for the spider, because a toad's clips
    // are named by its type.
    Toad* MakeToad(const std::string& lines) {
        Toad* t = SmallPlace<Toad>(SmallType("toad", Toad_CreateDescriptor, lines), Toad_Create, "pos = 0 0 0\n");
        FallToFloor(t);
        return t;
    }
    // A bat is not dropped to the floor, so it begins at the height given here.
    Bat* MakeBat(float height) {
        return SmallPlace<Bat>(SmallType("bat", Bat_CreateDescriptor), Bat_Create,
                               "pos = 0 " + std::to_string(height) + " 0\n");
    }
};

// There is no animRanged here, so a toad made from these lines alone has no lash. The last line
// ends in a line break, so a test can append more.
const char* const kToadLines = "animWalk = t_walk\nanimRun = t_run\nanimIdle = t_idle\nanimAlert = t_alert\n"
                               "animMelee = t_melee\nanimDeath = t_death\nanimFlinch = t_flinch\n";

// ---------------------------------------------------------------- spider

TEST_F(SmallEnemies, ASpiderThatNoticesTheHeroChasesWithoutAnAlert) {
    Spider* s = MakeSpider();
    const QEVector3 hero = s->GetPos() + V(0, 0, -450);
    bool bAlerted = false;
    // The stop condition also takes notes: Run asks it before each frame, so an alert that lasts a
    // single frame is still caught.
    Run(s, hero, 2.0f, [&] {
        bAlerted |= s->GetState() == Enemy::STATE_ALERT;
        return s->GetState() == Enemy::STATE_ATTACK;
    });
    ASSERT_EQ(s->GetState(), Enemy::STATE_ATTACK);
    EXPECT_FALSE(bAlerted);
    EXPECT_EQ(s->GetSubState(), Spider::Attack_Chase);
    EXPECT_STREQ(AnimName(s), "Run01");
}

TEST_F(SmallEnemies, ASpiderLeapsFromWithin400AndThenWaits8To12Seconds) {
    for (int seed : {1, 2, 3}) {
        // The wait after a leap is drawn at random, so fixed seeds give three different draws that
        // repeat in each run.
        QERand_SetSeed(seed);
        Spider* s = MakeSpider("pos = -60 0 -50\n"); // clear of the room's rock
        const QEVector3 hero = s->GetPos() + V(0, 0, -300);
        s->SetState(Enemy::STATE_ATTACK, true);
        Offer(s, hero);
        s->Update();
        ASSERT_EQ(s->GetSubState(), Spider::Attack_Jump) << "the cooldown starts at 0";
        // The room is too small for a whole leap (about 560 units): it
        // lands at once.
        s->SetAnim(s->GetDescriptor()->Get(SpiderDescriptor::JUMP_END), 0.0f, 1.0f, true);
        Run(s, hero, 4.0f, [&] { return s->GetSubState() != Spider::Attack_Jump; });
        ASSERT_EQ(s->GetState(), Enemy::STATE_ATTACK) << "the leap ends back in the chase";
        // The wait has a lower end of 8 s; the 0.1 s of slack covers frames already counted off
        // before the test reads it.
        EXPECT_GE(s->jumpCooldown, 7.9f);
        EXPECT_LE(s->jumpCooldown, 12.0f);
        // Still within 400: no second leap while the cooldown runs.
        s->SetSubState(Spider::Attack_Chase, true);
        Offer(s, hero);
        s->Update();
        EXPECT_EQ(s->GetSubState(), Spider::Attack_Chase);
    }
}

TEST_F(SmallEnemies, AfterABiteASpiderRestsUnlessTheHeroIsStillInReach) {
    const struct {
        const char* what;
        bool bStay;
        int state;
        float cooldown;
    } cases[] = {
        {"hero stays", true, Enemy::STATE_ATTACK, 8.0f},
        {"hero gone", false, Enemy::STATE_PATROL, 8.0f},
    };
    for (const auto& c : cases) {
        Spider* s = MakeSpider();
        const QEVector3 near = s->GetPos() + V(0, 0, -20);
        Offer(s, near);
        s->SetState(Enemy::STATE_ATTACK, true);
        s->SetSubState(Spider::Attack_Melee, true);
        // Run stops between two updates, with the clip finished but not yet acted on. The one
        // update left to the test then decides between attack and patrol by the offer that comes
        // just before it.
        Run(s, near, 3.0f, [&] { return s->AnimFinished(); });
        // The last frame of the bite with the hero still there or away.
        Offer(s, c.bStay ? near : s->GetPos() + V(0, 0, -5000));
        s->Update();
        EXPECT_EQ(s->GetState(), c.state) << c.what;
        EXPECT_NEAR(s->noticeCooldown, c.cooldown, 0.05f) << c.what;
    }
}

TEST_F(SmallEnemies, ASpiderCountsWallFramesNotSeconds) {
    Spider* s = MakeSpider();
    const QEVector3 hero = s->GetPos() + V(0, 0, -450);
    // A running jump cooldown rules out the leap, so only the wall count can end this chase.
    s->jumpCooldown = 5.0f;
    Offer(s, hero);
    s->SetState(Enemy::STATE_ATTACK, true);
    // Ten frames of wall contact keep the chase; the eleventh ends it.
    s->wallFrames = Spider::CHASE_WALL_FRAMES;
    // The state's update is called directly, so no collision step can alter the count that was
    // just set.
    s->Attack_ChaseUpdate();
    EXPECT_EQ(s->GetState(), Enemy::STATE_ATTACK);
    s->wallFrames = Spider::CHASE_WALL_FRAMES + 1;
    s->Attack_ChaseUpdate();
    EXPECT_EQ(s->GetState(), Enemy::STATE_PATROL);
    EXPECT_FLOAT_EQ(s->noticeCooldown, 2.0f);
    // Leaving the chase clears the count; otherwise the patrol would begin with wall frames it had
    // not met itself.
    EXPECT_EQ(s->wallFrames, 0);
    // On patrol, 61 frames start the obstacle jump.
    s->noticeCooldown = 100.0f;
    // Both timers are set far above what a few updates can use up, so neither can cause the change
    // of state checked below.
    s->countdownTimer = 50.0f;
    s->wallFrames = Spider::JUMP_WALL_FRAMES;
    s->PatrolUpdate();
    EXPECT_EQ(s->GetState(), Enemy::STATE_PATROL);
    s->wallFrames = Spider::JUMP_WALL_FRAMES + 1;
    s->PatrolUpdate();
    EXPECT_EQ(s->GetState(), Enemy::STATE_OTHER);
    EXPECT_STREQ(AnimName(s), "jump_entry");
}

// ---------------------------------------------------------------- toad

TEST_F(SmallEnemies, AToadLashesOnlyWithARangedClip) {
    const struct {
        const char* what;
        const char* lines;
        int expected;
    } cases[] = {
        {"melee only", "", Toad::Attack_Chase},
        {"with a lash", "animRanged = t_ranged\n", Toad::Attack_Ranged},
    };
    for (const auto& c : cases) {
        Toad* t = MakeToad(std::string(kToadLines) + c.lines);
        Offer(t, t->GetPos() + V(0, 0, -1000));
        // Entering the attack state already picks the substate, so no update is needed before the
        // check. The hero at 1000 is inside the rig's startAttackRange of 1500.
        t->SetState(Enemy::STATE_ATTACK, true);
        EXPECT_EQ(t->GetSubState(), c.expected) << c.what;
    }
}

TEST_F(SmallEnemies, AToadStrikesFromItsNamedPointOrTheDefault) {
    const struct {
        const char* lines;
        int melee;
        int ranged;
    } cases[] = {
        {"pMeleeRefNode = r_fist\npRangedRefNode = r_missing\n", 0, -1},
        {"", -1, -1},
    };
    for (const auto& c : cases) {
        Toad* t = MakeToad(std::string(kToadLines) + "animRanged = t_ranged\n" + c.lines);
        ToadDescriptor* d = t->GetDescriptor();
        EXPECT_EQ(d->meleeRefIndex, c.melee);
        EXPECT_EQ(d->rangedRefIndex, c.ranged);
        const QEVector3 far = t->GetPos() + V(0, 0, -1000);
        Offer(t, far);
        t->SetState(Enemy::STATE_ATTACK, true);
        ASSERT_EQ(t->GetSubState(), Toad::Attack_Ranged);
        // One field holds the point of the strike in progress. During a lash it takes the ranged
        // index, so the first case expects -1 although its melee index is 0.
        EXPECT_EQ(t->meleeRefPoint, c.ranged);
        Run(t, far, 3.0f, [&] { return t->GetState() != Enemy::STATE_ATTACK; });
        EXPECT_EQ(t->GetState(), Enemy::STATE_IDLE) << "a lash ends in Idle";
        EXPECT_NEAR(t->noticeCooldown, 8.0f, 0.05f);
        // Nothing is noticed during the rest.
        Run(t, far, 7.5f);
        EXPECT_NE(t->GetState(), Enemy::STATE_ALERT);
        EXPECT_NE(t->GetState(), Enemy::STATE_ATTACK);
    }
}

TEST_F(SmallEnemies, OnlyALoopTurnsTheToadBack) {
    for (bool bLoop : {false, true}) {
        Toad* t = MakeToad(kToadLines);
        t->waypointPath.bLooped = bLoop;
        t->bReversing = false;
        float timer = 0.5f;
        int flips = 0;
        float first = -1.0f;
        // At 30 frames a second this is 60 s. The first flip is due after 0.5 s and the second at
        // most 30 s later, so a looped path has time for both.
        for (int f = 0; f < 30 * 60; f++) {
            const bool before = t->bReversing;
            t->UpdateLoopReversal(&timer, 10.0f, 30.0f);
            if (t->bReversing != before) {
                flips++;
                // The timer is read right at a flip, when it holds a freshly drawn wait. If no
                // second flip came, first would stay -1 and fail the lower bound.
                if (flips == 2) {
                    first = timer;
                }
            }
        }
        if (bLoop) {
            EXPECT_GE(flips, 2);
            EXPECT_GE(first, 9.9f);
            EXPECT_LE(first, 30.0f);
        } else {
            EXPECT_EQ(flips, 0);
            // Without a loop the timer is not even counted down.
            EXPECT_FLOAT_EQ(timer, 0.5f);
        }
    }
}

// ---------------------------------------------------------------- bat

TEST_F(SmallEnemies, ABatSeesOnlyAHeroBelowIt) {
    const struct {
        float heroY;
        bool bNoticed;
    } cases[] = {{-200.0f, true}, {0.0f, false}, {100.0f, false}};
    for (const auto& c : cases) {
        Bat* b = MakeBat(2000.0f);
        // The hero is 300 ahead in each case, so only the height differs. At 2000 up, even the
        // spot 200 lower is well above the floor.
        Run(b, b->GetPos() + V(0, c.heroY, -300), 0.5f, [&] { return b->GetState() == Enemy::STATE_ATTACK; });
        EXPECT_EQ(b->GetState() == Enemy::STATE_ATTACK, c.bNoticed) << c.heroY;
    }
}

TEST_F(SmallEnemies, ABatCirclesTenSecondsThenSwoopsWithoutCollision) {
    Bat* b = MakeBat(2000.0f);
    const QEVector3 hero = b->GetPos() + V(0, -300, -200);
    Offer(b, hero);
    b->SetState(Enemy::STATE_ATTACK, true);
    const float circled = Run(b, hero, 12.0f, [&] { return b->GetSubState() == Bat::Attack_Melee; });
    EXPECT_GT(circled, Bat::CIRCLE_TIME);
    // The 0.1 s leaves room for about three frames, as the change comes on the first update after
    // the time has run out.
    EXPECT_LT(circled, Bat::CIRCLE_TIME + 0.1f);
    EXPECT_EQ(b->collisionInfo.enabled, 0) << "through the world during the swoop";
    EXPECT_STREQ(AnimName(b), "glide");
    // The hero moves away: the swoop ends at the old spot or after 5 s.
    const float swooped = Run(b, hero + V(3000, 0, 0), 6.0f, [&] { return b->GetState() == Enemy::STATE_PATROL; });
    EXPECT_EQ(b->GetState(), Enemy::STATE_PATROL);
    EXPECT_LE(swooped, Bat::SWOOP_TIME + 0.05f);
    EXPECT_NEAR(b->noticeCooldown, 8.0f, 0.05f);
    EXPECT_EQ(b->collisionInfo.enabled, 1);
}

TEST_F(SmallEnemies, ABatCircles160AboveTheHero) {
    for (float a : {0.0f, 1.5707963f, 3.14159265f}) {
        // For a hero at height 0 the point lies at height 40, and 160 is the radius of the circle
        // around him. The check compares squares, so the distance in the plane must square to
        // 25600 at each angle.
        const QEVector3 p = Bat::GetAlertTargetPos(V(100, 0, 50), a);
        EXPECT_NEAR(p.y, 40.0f, 1e-4f);
        EXPECT_NEAR((p.x - 100) * (p.x - 100) + (p.z - 50) * (p.z - 50), 160.0f * 160.0f, 0.1f);
    }
}

TEST_F(SmallEnemies, ADeadBatEndsOnTheGroundOrAfterFiveSeconds) {
    const struct {
        float height;
        float most; // seconds until its end clip at the latest
    } cases[] = {{60.0f, 3.0f}, {20000.0f, 5.5f}};
    // The low bat meets the floor soon. The one at 20000 cannot reach it in time, so its fall is
    // ended by the time limit.
    for (const auto& c : cases) {
        Bat* b = MakeBat(c.height);
        b->health = 0;
        b->SetState(Enemy::STATE_DEATH, true);
        // EndDying is the only bat clip that begins with a capital E. With no clip AnimName gives
        // an empty text, whose first character is the closing zero, so the index stays valid.
        const float t = Run(b, b->GetPos() + V(0, 0, -5000), 8.0f, [&] { return AnimName(b)[0] == 'E'; });
        EXPECT_STREQ(AnimName(b), "EndDying") << c.height;
        EXPECT_LT(t, c.most) << c.height;
        // The end clip is 10 frames long, so one second more is enough for it to finish and for
        // the bat to go.
        Run(b, b->GetPos(), 1.0f);
        EXPECT_FALSE(b->IsActive()) << "gone in its ghost";
    }
}

} // namespace
