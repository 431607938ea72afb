// The ground enemy: its idle choice, chase speeds, the attack choice by
// role and screen, the lunge and the blow of a pattern, giving up against
// a wall, and the flight of an enemy thrown out by another.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "game/actors/CollisionObject.h"
#include "game/enemies/LandEnemyRig.h"

namespace {

QEVector3 V(float x, float y, float z) { return QEVector(x, y, z); }

// Measured on the floor plane, so the height an enemy gains or loses in a fall, a step or a flight
// does not count as travel.
float FlatDistance(const QEVector3& a, const QEVector3& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
}

// Shared steps for the tests below: Engaged places an enemy and makes the attack choice once,
// Frame then runs it update by update, and both put the hero relative to feet. Tests that need one
// particular attack force it with SetLandSubState after Engaged.
class LandEnemies : public LandEnemyRig {
protected:
    void SetUp() override {
        LandEnemyRig::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // victim the attack manager does not know.
        ASSERT_TRUE(gAttackManager.AddAttackObject(&victim, 2, ATTACK_AREA_POINT, nullptr, 0));
    }
    // Placed, settled on the floor, then in Attack with the hero at the
    // offset from its feet (the attack choice made on or off screen).
    LandEnemy* Engaged(LandEnemyDescriptor* d, const QEVector3& heroOffset, bool bOnScreen = true) {
        LandEnemy* e = LandPlace(d);
        FallToFloor(e);
        // Taken after the fall, since the offsets count from where the enemy stands on the floor
        // and not from where it was placed.
        feet = e->GetPos();
        Engage(e, heroOffset, bOnScreen);
        return e;
    }
    // The drawn flag and the hero's position must be in place before SetState, because the attack
    // is chosen on entering the state. Calling this again on an enemy already in Attack makes a
    // new choice, which the stand-by test uses to collect 200 draws.
    void Engage(LandEnemy* e, const QEVector3& heroOffset, bool bOnScreen) {
        e->bDrawn = bOnScreen;
        Offer(e, feet + heroOffset);
        e->SetState(Enemy::STATE_ATTACK, true);
    }
    // One frame with the hero held at the offset.
    void Frame(LandEnemy* e, const QEVector3& heroOffset, bool bOnScreen = true) {
        e->bDrawn = bOnScreen;
        // The hero is held relative to feet, not to the enemy's present position, so an enemy that
        // walks or lunges really closes in on him.
        Offer(e, feet + heroOffset);
        e->Update();
        e->GetDescriptor()->Update();
    }
    static void Send(LandEnemy* e, int id) {
        QEMessage m = {};
        m.id = id;
        e->Message(&m);
    }
    // The spot where the engaged enemy settled. It does not follow the enemy afterwards; a test
    // that calls Engage without Engaged has to set it itself.
    QEVector3 feet = V(0, 0, 0);
};

// The count is one plus the number of taunts whose clips exist; a second idle replaces the first
// without adding to it. With both taunts the count is 3, yet just two names turn up, because the
// plain idle is passed over whenever another clip can stand in for it.
TEST_F(LandEnemies, TheIdleChoiceFallsThroughTheTauntsThatExist) {
    const struct {
        const char* what;
        std::string lines;
        int idleCount;
        std::set<std::string> idles;
    } cases[] = {
        {"no taunts, no second idle", "", 1, {"idle"}},
        {"no taunts, a second idle", "baseIdle02Anim = idle02\n", 1, {"idle02"}},
        {"only taunt03: a draw of 1 ends on it too", "taunt03Anim = taunt\n", 2, {"taunt"}},
        {"taunt03 and a second idle", "taunt03Anim = taunt\nbaseIdle02Anim = idle02\n", 2, {"idle02", "taunt"}},
        {"both taunts", "taunt02Anim = taunt\ntaunt03Anim = turn\n", 3, {"taunt", "turn"}},
        {"a taunt the script lacks is not counted", "taunt02Anim = dance\n", 1, {"idle"}},
    };
    for (const auto& c : cases) {
        LandEnemyDescriptor* d = LandType(c.lines);
        EXPECT_EQ(d->idleCount, c.idleCount) << c.what;
        std::set<std::string> seen;
        // With so many draws a clip that can be chosen is practically certain to appear, so the
        // comparison below catches a missing name as well as an unexpected one.
        for (int i = 0; i < 300; i++) {
            QEAnim* a = d->anims.SelectIdle(d, d->idleCount);
            ASSERT_TRUE(a) << c.what;
            seen.insert(a->name);
        }
        EXPECT_EQ(seen, c.idles) << c.what;
    }
}

// The raise is a factor of 1.8 on the type's chaseMoveSpeed: 200 becomes 360. It is kept per enemy
// in chaseSpeed, and the normal-speed message goes back to the type's value.
TEST_F(LandEnemies, TheChaseSpeedIsRaisedThroughResetsAndDoubledInAnArena) {
    LandEnemyDescriptor* d = LandType("chaseMoveSpeed = 200\nchaseRotSpeed = 90\nturnToRotSpeed = 7\n");
    EXPECT_NEAR(d->chaseRotSpeed, 3.14159265f / 2.0f, 1e-4f) << "degrees to radians";
    EXPECT_FLOAT_EQ(d->turnToRotSpeed, 7.0f) << "taken as radians unconverted";
    EXPECT_EQ(d->blockChance, 0) << "ground enemies do not block by default";
    LandEnemy* e = LandPlace(d);
    EXPECT_FLOAT_EQ(e->chaseSpeed, 200.0f);
    Send(e, LandEnemy::MSG_INCREASE_SPEED);
    e->Reset();
    EXPECT_FLOAT_EQ(e->chaseSpeed, 360.0f) << "the raised speed outlives a reset";
    FallToFloor(e);
    feet = e->GetPos();
    Engage(e, V(0, 0, -600), true);
    ASSERT_EQ(e->GetLandSubState(), LandEnemy::Attack_Chase);
    EXPECT_FLOAT_EQ(e->moveSpeed, 360.0f) << "the next chase starts with it";
    Send(e, LandEnemy::MSG_NORMAL_SPEED);
    EXPECT_FLOAT_EQ(e->chaseSpeed, 200.0f);

    // The arena has to be set before the type is loaded, since the doubling is already in the
    // descriptor's chaseMoveSpeed: 200 is read as 400, and the raise then gives 400 * 1.8 = 720.
    InArena();
    LandEnemyDescriptor* arena = LandType("chaseMoveSpeed = 200\n");
    EXPECT_FLOAT_EQ(arena->chaseMoveSpeed, 400.0f);
    LandEnemy* a = LandPlace(arena);
    Send(a, LandEnemy::MSG_INCREASE_SPEED);
    EXPECT_FLOAT_EQ(a->chaseSpeed, 720.0f) << "1.8 times the doubled value";
}

// Clip frames run at 30 a second, so 60 units over frames 4 to 10 take 6 / 30 s and need 60 * 30 /
// 6 = 300 units a second. A window of zero or negative length must give speed 0 rather than a
// division by zero or a backward lunge. Hit points are counted across refNode lines: one known
// name in each of two lines makes 2.
TEST_F(LandEnemies, APatternLungesAtDistanceTimesThirtyOverItsFrames) {
    const struct {
        const char* what;
        const char* pattern;
        float speed;
        int count;
    } cases[] = {
        {"60 over frames 4 to 10", "refNode = r_fist\nmoveAttack_Distance = 60\nmoveAttack_FrameStart = 4\n"
                                   "moveAttack_FrameEnd = 10\n", 300.0f, 1},
        {"distance 0", "refNode = r_fist\nmoveAttack_Distance = 0\nmoveAttack_FrameStart = 4\n"
                       "moveAttack_FrameEnd = 10\n", 0.0f, 1},
        {"equal frames: no lunge", "moveAttack_Distance = 60\nmoveAttack_FrameStart = 6\nmoveAttack_FrameEnd = 6\n",
         0.0f, 0},
        {"frames backwards: no lunge", "moveAttack_Distance = 60\nmoveAttack_FrameStart = 9\n"
                                       "moveAttack_FrameEnd = 3\n", 0.0f, 0},
        {"six names, unknown ones skipped", "refNode = r_none r_fist r_fist r_fist r_fist r_fist\nbogus = 3\n", 0.0f, 4},
        {"a later refNode overwrites from the first slot", "refNode = r_none r_none r_fist\nrefNode = r_fist\n", 0.0f,
         2},
    };
    for (const auto& c : cases) {
        LandEnemyDescriptor* d = LandType(std::string("attackPatternMelee {\n") + c.pattern + "}\n");
        const LandEnemyAttackPattern& p = d->attackPatternMelee;
        EXPECT_FLOAT_EQ(p.lungeSpeed, c.speed) << c.what;
        EXPECT_EQ(p.HasLunge(), c.speed != 0.0f) << c.what;
        EXPECT_EQ(p.hitPointCount, c.count) << c.what;
        // Unknown names must not leave a negative index among the counted points.
        for (int i = 0; i < p.hitPointCount; i++) {
            EXPECT_GE(p.hitPoints[i], 0) << c.what;
        }
    }
}

// The lunge moves the grunt forward over the window (7 frames at 300/s),
// unless the hero's mover touched it first; another prop's touch does not
// stop it.
TEST_F(LandEnemies, TheLungeStopsOnTheHerosTouchAndNotAnotherProps) {
    // The two movers differ just in their owner, so the owner alone decides whether a touch ends
    // the lunge.
    CollisionObject heroMover, propMover;
    heroMover.SetOwner(&victim);
    propMover.SetOwner(&boomerang);
    const struct {
        const char* what;
        const char* pattern;
        CollisionObject* touch;
        float travel;
    } cases[] = {
        {"untouched", kFistPattern, nullptr, 70.0f},
        {"touched by the hero", kFistPattern, &heroMover, 0.0f},
        {"touched by a prop", kFistPattern, &propMover, 70.0f},
        {"distance 0", "attackPatternMelee {\n refNode = r_fist\n moveAttack_FrameStart = 4\n"
                       " moveAttack_FrameEnd = 10\n}\n", nullptr, 0.0f},
    };
    for (const auto& c : cases) {
        // The hero is 2000 ahead, far out of the fist's reach, because a blow that lands would
        // also stop the lunge and spoil the measured distance. At that distance melee would not be
        // chosen either, so it is forced.
        LandEnemy* e = Engaged(LandType(c.pattern), V(0, 0, -2000));
        e->SetLandSubState(LandEnemy::Attack_Melee, true);
        if (c.touch) {
            // Delivered after the attack has begun but before its first update, so the touch is
            // already known when the lunge window opens and the expected travel is 0.
            CollisionObjectCollideMsg m(&e->collisionInfo, c.touch);
            e->Message(&m);
        }
        const QEVector3 start = e->GetPos();
        // At 30 updates a second a speed of 300 gives 10 units per update, and 7 updates give the
        // 70 in the table. The loop ends with the attack, so that steps of a following state are
        // not added to the travel.
        for (int i = 0; i < 16 && e->GetLandSubState() == LandEnemy::Attack_Melee; i++) {
            Frame(e, V(0, 0, -2000));
        }
        EXPECT_NEAR(FlatDistance(e->GetPos(), start), c.travel, 2.0f) << c.what;
        // The half unit of slack lets the cases that stay in place pass too.
        EXPECT_LT(e->GetPos().z, start.z + 0.5f) << c.what << ": forward, along -Z";
    }
}

TEST_F(LandEnemies, BlowsLandOnlyInTheAttackEventFromAResolvedPoint) {
    const struct {
        const char* what;
        std::string lines;
        bool bHits;
    } cases[] = {
        {"the fist in reach", kFistPattern, true},
        {"a clip without the event", std::string(kFistPattern) + "baseMeleeAnim = nostrike\n", false},
        {"no refNode resolved", "attackPatternMelee {\n refNode = r_none\n}\n", false},
    };
    for (const auto& c : cases) {
        // All cases share one victim, so hits left from the case before would be counted again.
        victim.hurts.clear();
        LandEnemy* e = Engaged(LandType(c.lines), V(0, 60, -70));
        e->SetLandSubState(LandEnemy::Attack_Melee, true);
        int eventFrames = 0;
        bool bMovedAfterHit = false;
        for (int i = 0; i < 30 && e->GetLandSubState() == LandEnemy::Attack_Melee; i++) {
            // Sampled before the update; afterwards the enemy may have left the attack and be
            // playing another clip.
            const bool bEvent = e->GetAnimScript()->CheckEvent(LandEnemyDescriptor::EVENT_ATTACK);
            eventFrames += bEvent ? 1 : 0;
            const size_t before = victim.hurts.size();
            const QEVector3 at = e->GetPos();
            Frame(e, V(0, 60, -70));
            // The frame that lands the first blow may still move; the check starts with the frame
            // after it.
            if (before > 0 && FlatDistance(e->GetPos(), at) > 0.5f) {
                bMovedAfterHit = true;
            }
        }
        if (c.bHits) {
            // With a single event frame, a blow per update could not be told from a blow per
            // attack.
            EXPECT_GE(eventFrames, 2) << c.what;
            EXPECT_EQ((int)victim.hurts.size(), eventFrames) << c.what << ": a blow each update in the event";
            EXPECT_FALSE(bMovedAfterHit) << c.what << ": the lunge stops after a hit";
            ASSERT_FALSE(victim.hurts.empty());
            EXPECT_TRUE(victim.hurts[0].bBlockable) << "bMeleeBlockable defaults to true";
        } else {
            EXPECT_TRUE(victim.hurts.empty()) << c.what;
        }
        EXPECT_EQ(e->GetLandSubState(), LandEnemy::Attack_Idle) << c.what << ": the attack ends when the clip does";
        // The loop stops in the very frame that ends the attack, before another update can count
        // the cool-down down, so the full attackDelay is still there.
        EXPECT_FLOAT_EQ(e->noticeCooldown, e->GetDescriptor()->attackDelay) << c.what;
    }
}

// In close combat only the boomerang's target attacks for sure; another
// assists on a draw, else it stands by: idle (or a jump turn) inside
// startAttackRange, walking to a point 200 to its side of the hero outside.
TEST_F(LandEnemies, AnEnemyThatMayNotAttackStandsByOrWalksBesideTheHero) {
    // Close combat is on and the boomerang's target is some other object, so none of the enemies
    // placed here is the one that attacks for sure.
    gb.closeCombat.mode = true;
    gRangTarget = &boomerang;
    const struct {
        const char* what;
        const char* lines;
        QEVector3 hero;
        std::set<int> states;
    } cases[] = {
        {"inside the range", "", V(0, 0, -300), {LandEnemy::Attack_Idle, LandEnemy::Attack_Chase}},
        {"inside, facing away, with a turn clip", "turnAnim = turn\n", V(0, 0, 300),
         {LandEnemy::Attack_TurnToTarget, LandEnemy::Attack_Chase}},
        {"outside the range", "", V(100, 0, -1000), {LandEnemy::Attack_MoveAround, LandEnemy::Attack_Chase}},
    };
    // Attack_Chase is in each set because it is what a won draw leads to while the hero is beyond
    // melee reach. Enemies face -Z, so a hero at z = +300 is behind and the turn clip takes the
    // place of Idle. The third hero is about 1005 away, outside the 500 of startAttackRange.
    for (const auto& c : cases) {
        LandEnemy* e = Engaged(LandType(std::string("startAttackRange = 500\n") + c.lines), c.hero);
        std::set<int> seen;
        for (int i = 0; i < 200; i++) {
            // No update runs between the draws, so the enemy keeps its place and facing and each
            // pass chooses under the same conditions.
            Engage(e, c.hero, true);
            seen.insert(e->GetLandSubState());
            if (e->GetLandSubState() == LandEnemy::Attack_MoveAround) {
                const QEVector3 hero = feet + c.hero;
                // The hero is at x = 100 and the enemy at 0, so the goal lies on the smaller side:
                // 100 - 200 = -100 from feet. Its z varies by up to 100 either way.
                EXPECT_NEAR(e->goalPos.x, hero.x - 200.0f, 1e-3f) << "on the enemy's side of the hero";
                EXPECT_LE(std::fabs(e->goalPos.z - hero.z), 100.0f + 1e-3f);
                // The walk aims at the enemy's own goal point instead of following the hero.
                EXPECT_EQ(e->pTargetPos, &e->goalPos);
            }
        }
        EXPECT_EQ(seen, c.states) << c.what;
    }
}

// Chances of 100 take the luck out of the choice, which leaves bDrawn to decide between the rows
// of a pair.
TEST_F(LandEnemies, OffScreenNoRangedOrLargeMeleeIsChosen) {
    const std::string lines = "baseRangedAnim = melee\nrangedChance = 100\nlargeMeleeChance = 100\n"
                              "meleeLargeAnim = melee\nstartAttackRange = 500\n";
    const struct {
        const char* what;
        QEVector3 hero;
        bool bOnScreen;
        int state;
    } cases[] = {
        {"ranged reach, on screen, facing", V(0, 0, -300), true, LandEnemy::Attack_Ranged},
        {"ranged reach, off screen", V(0, 0, -300), false, LandEnemy::Attack_Chase},
        {"melee reach, on screen", V(0, 0, -50), true, LandEnemy::Attack_MeleeLarge},
        {"melee reach, off screen", V(0, 0, -50), false, LandEnemy::Attack_Melee},
    };
    for (const auto& c : cases) {
        // In melee reach without a ranged clip: the ranged rule comes first.
        const bool bMelee = c.hero.z > -100.0f;
        LandEnemy* e = Engaged(LandType(bMelee ? "largeMeleeChance = 100\nmeleeLargeAnim = melee\n" : lines), c.hero,
                               c.bOnScreen);
        EXPECT_EQ(e->GetLandSubState(), c.state) << c.what;
    }
    // In the chase, a ranged roll off screen turns instead.
    LandEnemy* e = Engaged(LandType(lines), V(0, 0, -300), false);
    ASSERT_EQ(e->GetLandSubState(), LandEnemy::Attack_Chase);
    // The hero is inside startAttackRange and the roll cannot fail at 100, so being off screen is
    // what turns the ranged attack into a turn.
    Frame(e, V(0, 0, -300), false);
    EXPECT_EQ(e->GetLandSubState(), LandEnemy::Attack_TurnToTarget);
}

TEST_F(LandEnemies, AtRangedChanceZeroTheChaseStillStartsTheCooldownAndSkipsTheMeleeTest) {
    // The engagement starts at 600, outside the range of 500, to get a plain chase; the hero then
    // appears at 50, within both ranged and melee reach.
    LandEnemy* e = Engaged(LandType("baseRangedAnim = melee\nstartAttackRange = 500\n"), V(0, 0, -600));
    ASSERT_EQ(e->GetLandSubState(), LandEnemy::Attack_Chase);
    Frame(e, V(0, 0, -50));
    EXPECT_EQ(e->GetLandSubState(), LandEnemy::Attack_Chase) << "no melee test in the cool-down's frame";
    // The cool-down is set to 2 s and already reduced by one step in the same update. While it
    // runs, the ranged roll is skipped and the melee test gets its turn in the next frame.
    EXPECT_NEAR(e->rangedCooldown, 2.0f - gUpdateTimeDelta, 1e-4f);
    Frame(e, V(0, 0, -50));
    // largeMeleeChance is left at its default here, so either blow is accepted.
    EXPECT_TRUE(e->GetLandSubState() == LandEnemy::Attack_Melee ||
                e->GetLandSubState() == LandEnemy::Attack_MeleeLarge);
}

// The times lie 0.1 s on either side of the limits of 2 s and 0.8 s. That is more than one update,
// so a frame that adds its own step does not cross the limit: 1.9 + 0.033 is still below 2. The -1
// is the land sub state of an enemy that is no longer in Attack.
TEST_F(LandEnemies, WallContactGivesUpTheChaseAfterTwoSecondsAndEndsAMoveAroundAfterPointEight) {
    const struct {
        const char* what;
        int subState;
        float wall;
        int superState;
        int after;
    } cases[] = {
        {"chase, 1.9 s", LandEnemy::Attack_Chase, 1.9f, Enemy::STATE_ATTACK, LandEnemy::Attack_Chase},
        {"chase, 2.1 s", LandEnemy::Attack_Chase, 2.1f, Enemy::STATE_PATROL, -1},
        {"move-around, 0.7 s", LandEnemy::Attack_MoveAround, 0.7f, Enemy::STATE_ATTACK, LandEnemy::Attack_MoveAround},
        {"move-around, 0.9 s", LandEnemy::Attack_MoveAround, 0.9f, Enemy::STATE_ATTACK, LandEnemy::Attack_Idle},
    };
    for (const auto& c : cases) {
        LandEnemy* e = Engaged(LandType(), V(0, 0, -800));
        e->SetLandSubState(c.subState, true);
        // Written after the sub state is entered, so that nothing done on entering can change it.
        e->wallTime = c.wall;
        Frame(e, V(0, 0, -800));
        EXPECT_EQ(e->GetState(), c.superState) << c.what;
        EXPECT_EQ(e->GetLandSubState(), c.after) << c.what;
    }
}

// For L = 600 the flight lasts 600 / 600 = 1 s, or 30 updates, and the middle node sits halfway
// along and 600 / 3 = 200 up. Collision is off from the throw until the landing.
TEST_F(LandEnemies, AThrownEnemyFliesLOver600SecondsOverARaisedMiddleAndLands) {
    LandEnemy* e = LandPlace(LandType("SpawnAnim = spawn\nSpawnLandAnim = land\n"));
    FallToFloor(e);
    const QEVector3 start = e->GetPos();
    const QEVector3 landing = start + V(600, 0, 0);
    SpawnFromEnemyMessage m;
    m.Init(start, landing);
    e->Message(&m);
    ASSERT_EQ(e->GetState(), Enemy::STATE_ATTACK);
    ASSERT_EQ(e->GetLandSubState(), LandEnemy::Attack_SpawnFromEnemy);
    EXPECT_FALSE(e->IsCollisionEnabled());
    ASSERT_EQ(e->flightCurve.numNodes, 3);
    const QEVector3 middle = e->flightCurve.nodes[1].GetPosition();
    EXPECT_NEAR(middle.x, start.x + 300.0f, 1e-3f);
    EXPECT_NEAR(middle.y, start.y + 200.0f, 1.0f) << "raised by L / 3";
    int frames = 0;
    float top = start.y;
    // Plain updates without an offered hero are enough, as the flight follows the curve. The bound
    // of 100 ends the loop if the enemy never lands.
    while (e->GetLandSubState() == LandEnemy::Attack_SpawnFromEnemy && frames < 100) {
        e->Update();
        top = std::max(top, e->GetPos().y);
        frames++;
    }
    EXPECT_NEAR(frames, 30, 1) << "600 units at 600 a second";
    EXPECT_GT(top, start.y + 150.0f);
    EXPECT_EQ(e->GetLandSubState(), LandEnemy::Attack_SpawnEnemyLand);
    EXPECT_TRUE(e->IsCollisionEnabled()) << "collision back on landing";
    // One update covers 600 / 30 = 20 units, so the tolerance allows for a landing one step off.
    EXPECT_LT(FlatDistance(e->GetPos(), landing), 25.0f);
    for (int i = 0; i < 30 && e->GetState() == Enemy::STATE_ATTACK; i++) {
        e->Update();
    }
    EXPECT_EQ(e->GetState(), Enemy::STATE_IDLE) << "the landing clip ends in Idle";

    // Landing where it starts: no direction to fly, landed at once.
    LandEnemy* still = LandPlace(LandType("SpawnAnim = spawn\nSpawnLandAnim = land\n"));
    // With L = 0 the flight has no length and no direction, and normalising it would divide by
    // zero. One update has to finish it, with collision restored and a position that is still a
    // finite number.
    m.Init(still->GetPos(), still->GetPos());
    still->Message(&m);
    still->Update();
    EXPECT_EQ(still->GetLandSubState(), LandEnemy::Attack_SpawnEnemyLand);
    EXPECT_TRUE(still->IsCollisionEnabled());
    EXPECT_TRUE(std::isfinite(still->GetPos().x));
}

} // namespace
