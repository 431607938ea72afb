// The flying enemy: no fall while alive and the death dive after; volleys
// of a shot per event frame, at most three in flight, and none without a projectile
// type; the chase's rules (back-off range, no shot off screen or before the
// delay, giving up); the wall escape from a stuck patrol; the blip only
// while alive.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/PropFlags.h"
#include "game/flow/level/PropCreation.h"
#include "game/enemies/air/AirShots.h"
#include "game/enemies/air/FlyingEnemy.h"
#include "game/enemies/small/SmallEnemyRig.h"

namespace {

// Each test builds one flying enemy from in-memory text: SetUp registers these clips, and Flyer()
// turns kFlyerLines plus a test's own lines into a type, places a prop of it and fills its
// projectile slots. A test then forces a state, writes timers, speeds or the attack request
// straight into the fields, and steps the enemy with Update, Run or a single state handler. The
// result is read back from public fields. The HUD hook and gBlips are global, so the fixture
// resets them around each test.
const char* const kFlyerClips = "mesh grunt\nskeleton grunt\nanim fly\n0-30\ncycle loop\n"
                                "anim shoot\n60-76\nevent Attack 68-70\nanim die\n90-100\n";
// Idle, walk, run and alert share the looping clip; the ranged clip alone carries the Attack
// event. Flyer() appends a test's extra lines after these, so this text must end with a newline.
const char* const kFlyerLines = "baseIdleAnim = fly\nbaseWalkAnim = fly\nbaseRunAnim = fly\nbaseAlertAnim = fly\n"
                                "baseRangedAnim = shoot\nbaseDeathAnim = die\npatrolMoveSpeed = 200\n"
                                "charaColRadius = 40\n";

// Blip types in the order they were reported. It lives at namespace scope so that the HUD hook, a
// lambda without captures, can write to it.
std::vector<int> gBlips;

// These two factories are handed to SmallType and SmallPlace as functions, which lets the shared
// rig build this enemy class.
QEPropDescriptor* FlyerType() { return ExDescriptorCreatorHelper<FlyingEnemy, FlyingEnemyDescriptor>::Create(); }
QEProp* FlyerProp(QEPropDescriptor* d) { return ExPropCreatorHelper<FlyingEnemy, FlyingEnemyDescriptor>::Create(d); }

class Flyers : public SmallEnemyRig {
protected:
    void SetUp() override {
        AddFile("flyer.bad.bni", CompileIniText(kFlyerClips));
        SmallEnemyRig::SetUp();
        gBlips.clear();
        // The position is dropped because the tests ask only whether a blip came and of which
        // type.
        gHudServices.HudAddBlip = [](const QEVector3&, int type) { gBlips.push_back(type); };
    }
    void TearDown() override {
        // The hook goes back to a default HudServices, otherwise later tests would go on writing
        // into gBlips.
        gHudServices = HudServices{};
        shots.Clear();
        SmallEnemyRig::TearDown();
    }
    FlyingEnemy* Flyer(const std::string& lines = "", const std::string& placement = "pos = 0 2000 0\n",
                       bool bShots = true) {
        FlyingEnemy* e = SmallPlace<FlyingEnemy>(SmallType("flyer", FlyerType, kFlyerLines + lines), FlyerProp,
                                                 placement);
        // bShots sits in the loop condition, so passing false runs no pass at all and leaves the
        // slots as loading left them.
        for (int i = 0; bShots && i < FlyingEnemy::NUM_PROJECTILES; i++) {
            e->projectiles[i] = shots.Make(); // what projectileName would have made
        }
        return e;
    }
    int InFlight(const FlyingEnemy* e) const {
        int n = 0;
        for (Projectile* p : e->projectiles) {
            // The null check comes first, so an enemy with empty slots counts as zero; each match
            // adds 1 because the bool converts to int.
            n += p && p->state == PROJECTILE_FIRE;
        }
        return n;
    }
    // One volley: the shooting clip played through.
    void Volley(FlyingEnemy* e) {
        e->SetState(Enemy::STATE_ATTACK, true);
        e->SetSubState(FlyingEnemy::Attack_Shoot, true);
        // The cap of 40 updates keeps a clip that never ends from hanging the run; the check after
        // the loop then reports it as a failure.
        for (int i = 0; i < 40 && e->GetState() == Enemy::STATE_ATTACK; i++) {
            e->Update();
        }
        EXPECT_EQ(e->GetState(), Enemy::STATE_PATROL);
    }
    // The chase's view of the hero this frame.
    static void Sees(FlyingEnemy* e, float fractionOfRangeSq) {
        EnemyAttackRequestInfo& r = e->attackRequest;
        r.bActive = r.bInRegion = r.bNoticeable = true;
        // startAttackRange is used here as a squared distance. With a range of 1000, squared to
        // 1000000, a fraction of 0.5 gives distSq 500000 and a target about 707 units away along
        // -Z, so distSq and targetPos agree.
        r.distSq = fractionOfRangeSq * e->GetDescriptor()->startAttackRange;
        r.targetPos = e->GetPos() + QEVector(0.0f, 0.0f, -std::sqrt(r.distSq));
    }
    ShotMaker shots;
};

TEST_F(Flyers, ItNeverFallsAliveAndDivesUnderGravityWhileItsSpeedDiesAway) {
    FlyingEnemy* e = Flyer();
    Run(e, QEVector(0.0f, 0.0f, 100000.0f), 1.0f);
    EXPECT_NEAR(e->GetPos().y, 2000.0f, 1.0f);
    EXPECT_EQ(e->movement.gravity, 0.0f);
    e->SetState(Enemy::STATE_DEATH, true);
    EXPECT_EQ(e->movement.gravity, -980.0f);
    e->moveSpeed = 600.0f;
    e->Update();
    // The factor is applied twice for a single Update. With a step of 1/30 s, for example, keep is
    // 0.933 and the speed goes from 600 to 560 to about 522.7.
    const float keep = 1.0f - 2.0f * gUpdateTimeDelta;
    EXPECT_NEAR(e->moveSpeed, 600.0f * keep * keep, 1e-2f);
    Run(e, QEVector(0.0f, 0.0f, 100000.0f), 0.9f);
    // Free fall at 980 for 0.9 s covers about 397 units, so the limit of 100 leaves plenty of room
    // for the way the steps are summed.
    EXPECT_LT(e->GetPos().y, 2000.0f - 100.0f);
    // Two seconds into the dive it is gone (no respawn time).
    Run(e, QEVector(0.0f, 0.0f, 100000.0f), 1.2f);
    EXPECT_FALSE(e->flags & PROPFLAG_UPDATING);
}

TEST_F(Flyers, AVolleyFiresOnItsEventFramesAndNothingWhileAllThreeFly) {
    FlyingEnemy* e = Flyer();
    Volley(e);
    // The clip's event spans three frames: one shot each.
    EXPECT_EQ(InFlight(e), 3);
    // The shots are still in flight but moved far off. A shot fired again would start near the
    // enemy, so finding all of them beyond 50000 units proves that the second volley reused none.
    const QEVector3 far = QEVector(0.0f, 2000.0f, -90000.0f);
    for (Projectile* p : e->projectiles) {
        p->SetPos(far);
    }
    Volley(e);
    for (Projectile* p : e->projectiles) {
        EXPECT_GT((p->GetPos() - e->GetPos()).MagSquared(), 50000.0f * 50000.0f); // none fired again
    }
    FlyingEnemy* none = Flyer("", "pos = 0 2000 0\n", false);
    Volley(none); // the clip plays through, nothing is fired
    EXPECT_EQ(none->FreeProjectile(), nullptr);
}

TEST_F(Flyers, TheChaseBacksOffTooCloseHoldsFireOffScreenOrEarlyAndGivesUp) {
    // The second row is the one that shoots; each other row changes a single column of it, so a
    // failure points at one rule. A sub of -1 means the substate is not checked, as the enemy has
    // left the attack. 0.14 is about 374 units of the 1000, and 1.2 about 1095, still inside
    // remainAlertRange.
    const struct {
        float range;   // of the squared startAttackRange
        bool bDrawn;
        float timer;
        float wall;
        int state;
        int sub;
    } cases[] = {
        {0.14f, true, 0.0f, 0.0f, Enemy::STATE_OTHER, -1},                              // backs off
        {0.5f, true, 0.0f, 0.0f, Enemy::STATE_ATTACK, FlyingEnemy::Attack_Shoot},       // shoots
        {0.5f, false, 0.0f, 0.0f, Enemy::STATE_ATTACK, FlyingEnemy::Attack_Chase},      // off screen
        {0.5f, true, 0.4f, 0.0f, Enemy::STATE_ATTACK, FlyingEnemy::Attack_Chase},       // too early
        {1.2f, true, 0.0f, 0.0f, Enemy::STATE_ATTACK, FlyingEnemy::Attack_Chase},       // out of range
        {0.5f, true, 0.0f, 2.5f, Enemy::STATE_PATROL, -1},                              // stuck on a wall
    };
    for (const auto& c : cases) {
        // A new enemy for each row keeps timers and states of one case out of the next.
        FlyingEnemy* e = Flyer("startAttackRange = 1000\nremainAlertRange = 3000\n", "pos = 0 2000 0\nbUseLineOfSight = false\n");
        e->SetState(Enemy::STATE_ATTACK, true);
        e->SetSubState(FlyingEnemy::Attack_Chase, true);
        Sees(e, c.range);
        // These fields are written after the state changes, so nothing done on entering a state
        // can overwrite them.
        e->bDrawn = c.bDrawn;
        e->countdownTimer = c.timer;
        e->wallTime = c.wall;
        // Calling the handler directly, once, judges exactly the values set above; a full Update
        // could change them first.
        e->Attack_ChaseUpdate();
        EXPECT_EQ(e->GetState(), c.state) << c.range << " " << c.bDrawn << " " << c.timer;
        if (c.sub >= 0) {
            EXPECT_EQ(e->GetSubState(), c.sub) << c.range << " " << c.bDrawn << " " << c.timer;
        }
    }
}

TEST_F(Flyers, AStuckPatrolTurnsAndFliesBackAndUpThenPatrolsAgain) {
    FlyingEnemy* e = Flyer("", "pos = 0 2000 0\nwaypoints {\n waypoint = 0 2000 0\n waypoint = 0 2000 -3000\n}\n");
    e->SetState(Enemy::STATE_PATROL, true);
    float t = 0.0f;
    while (e->GetState() == Enemy::STATE_PATROL && t < 2.0f) {
        // It has to be zeroed on every pass, since the patrol would otherwise pick up speed again
        // and not count as stuck.
        e->moveSpeed = 0.0f; // held against the wall
        Offer(e, QEVector(0.0f, 0.0f, 100000.0f));
        e->Update();
        t += gUpdateTimeDelta;
    }
    // An assertion that stops the test, because escapeTarget is only worth reading once the escape
    // has begun.
    ASSERT_EQ(e->GetState(), Enemy::STATE_OTHER);
    EXPECT_NEAR(t, 1.0f, 0.1f);
    const QEVector3 away = e->escapeTarget - e->GetPos();
    // The escape point lies 1000 units away measured flat and 100 higher, hence the separate
    // checks of height and ground distance.
    EXPECT_NEAR(away.y, 100.0f, 5.0f);
    EXPECT_NEAR(std::sqrt(away.x * away.x + away.z * away.z), 1000.0f, 5.0f);
    // The run stops as soon as the escape state is left. Its limit of 11 s lies beyond the 10.1 s
    // allowed below, so an escape that never ends fails the check.
    const float left = Run(e, QEVector(0.0f, 0.0f, 100000.0f), 11.0f,
                           [e] { return e->GetState() != Enemy::STATE_OTHER; });
    EXPECT_LE(left, 10.1f);
    EXPECT_EQ(e->GetState(), Enemy::STATE_PATROL);
}

TEST_F(Flyers, APatrolNoticesTheHeroOnlyOnceTheAttackTimerHasRunOut) {
    // The rows show that a timer of exactly zero already counts as run out, and that this is not
    // enough alone: 0.5 s into the patrol the hero is still ignored, 1.5 s in he is noticed.
    const struct {
        float timer;
        float inState;
        int state;
    } cases[] = {{0.0f, 1.5f, Enemy::STATE_ALERT}, {-0.01f, 1.5f, Enemy::STATE_ALERT},
                 {0.3f, 1.5f, Enemy::STATE_PATROL}, {0.0f, 0.5f, Enemy::STATE_PATROL}};
    for (const auto& c : cases) {
        FlyingEnemy* e = Flyer("", "pos = 0 2000 0\nwaypoints {\n waypoint = 0 2000 0\n waypoint = 0 2000 -3000\n}\n");
        e->SetState(Enemy::STATE_PATROL, true);
        EnemyAttackRequestInfo& r = e->attackRequest;
        r.bActive = r.bInRegion = r.bNoticeable = true;
        r.distSq = 0.25f * e->GetDescriptor()->alertRange;
        r.targetPos = e->GetPos() + QEVector(0.0f, 0.0f, -1000.0f);
        e->countdownTimer = c.timer;
        // SetState came earlier, so this stands as the time in state that PatrolUpdate sees.
        e->stateTime = c.inState;
        e->PatrolUpdate();
        EXPECT_EQ(e->GetState(), c.state) << c.timer << " " << c.inState;
    }
}

TEST_F(Flyers, TheBlipShowsOnlyWhileItIsAlive) {
    FlyingEnemy* e = Flyer();
    e->Update();
    // This must stop the test on failure, since back() on an empty vector is undefined.
    ASSERT_FALSE(gBlips.empty());
    EXPECT_EQ(gBlips.back(), (int)FlyingEnemy::BLIP_TYPE);
    e->SetState(Enemy::STATE_DEATH, true);
    // Cleared after the change of state, so only blips from the following Update count.
    gBlips.clear();
    e->Update();
    EXPECT_TRUE(gBlips.empty());
}

} // namespace
