// The companion AI: the enemy search (line of sight, main attackers), the
// wait, resume and platform messages, following the hero along the path
// (wait, back-track, catch-up), the jump and stall rules, patrolling at the
// path's end, steering by a controller, buoyancy at long frames, and the
// jump's launch on event 0 or at the end of the take-off.
#include <gtest/gtest.h>

#include <cmath>

#include "game/friends/companions/CompanionWorld.h"
#include "game/friends/companions/NamedCompanions.h"
#include "game/friends/companions/Rivu.h"
#include "game/props/mission/RadizuCoopObjective.h"

namespace {

// Drives companions through single situations and reads their members back. A test places one with
// Walker or Companion, sets up paths, enemies, the hero or the shared input, then either advances
// frames with Update and Frames or calls one decision directly. The input, hero, camera and
// friends list come from the fixture, so a test that changes them between cases has to put them
// back or set them anew. Tables of cases build a new companion per row, and so state from one row
// does not reach the next.
typedef CompanionRow<RivuDescriptor, Noting<Rivu>> RivuRow;
typedef CompanionRow<RuvurozuDiruzoDescriptor, Noting<RuvurozuDiruzo>> DiruzoRow;
typedef CompanionRow<RuvurozuZidDescriptor, Noting<RuvurozuZid>> ZidRow;

class SmartFriendTest : public CompanionWorld {
protected:
    // The default placement puts the companion on path 1, so that path has to be registered first.
    // Tests that need no path pass an empty placement. The last argument goes to the type, not to
    // the placed companion.
    Noting<Rivu>* Walker(const QEVector3& at, const std::string& placement = "pathId = 1\n",
                         const std::string& lines = "") {
        return Companion<RivuRow>(CompanionType<RivuRow>(lines), at, placement);
    }
    // Fills in nothing but the id, which is enough for the wait, resume and platform messages.
    // Messages that carry data, such as SetInputMsg, are built and sent by the tests themselves.
    static void Send(SmartFriend* f, int id) {
        QEMessage m;
        m.id = id;
        f->Message(&m);
    }
};

// ------------------------------------------------------------ search

TEST_F(SmartFriendTest, TheSearchSkipsEnemiesBehindWallsAndMainAttackers) {
    Noting<Rivu>* f = Walker(V(0, 0, -100), "");
    // About 304 units away against about 453 for the open one, both within the range of 700.
    // Distance alone would favour this enemy, so only the blocked line of sight can rule it out.
    EnemyStub* hidden = Enemy(V(300, 50, -100)); // nearer, behind the wall at x = 100
    EnemyStub* open = Enemy(V(0, 50, -550));
    f->Update();
    EXPECT_NE(f->pTarget, hidden);
    EXPECT_EQ(f->pTarget, open);
    EXPECT_NEAR(f->targetPos.z, -550.0f, 1e-3f);
    // Compares addresses: the look target points at the companion's own targetPos, not into the
    // enemy.
    EXPECT_EQ(f->pLookTarget, &f->targetPos);

    // The one in the open answers as a main attacker: nothing is left.
    open->bMainAttacker = true;
    f->Update();
    EXPECT_EQ(f->pTarget, nullptr);

    // Out of "AttackRange" (700) nothing answers.
    open->bMainAttacker = false;
    // 800 along and 50 up from where the companion was placed is about 802 units, past the 700
    // limit, with the line of sight still open.
    open->At(V(0, 50, -900));
    f->Update();
    EXPECT_EQ(f->pTarget, nullptr);
}

// ------------------------------------------------------------ messages

TEST_F(SmartFriendTest, WaitAndResumeAreCountedAndAnEarlyPlatformKeepsItGoing) {
    Path(1, {V(0, 0, 0), V(0, 0, -300), V(0, 0, -600)});
    Noting<Rivu>* f = Walker(V(0, 0, -100));
    ASSERT_TRUE(f->IsFunctioning());
    Send(f, SmartFriend::MSG_WAIT);
    Send(f, SmartFriend::MSG_WAIT);
    EXPECT_FALSE(f->IsFunctioning());
    EXPECT_EQ(f->mode, SmartFriend::MODE_STAY);
    Send(f, SmartFriend::MSG_RESUME);
    EXPECT_FALSE(f->IsFunctioning()) << "two waits need two resumes";
    Send(f, SmartFriend::MSG_RESUME);
    EXPECT_TRUE(f->IsFunctioning());
    EXPECT_EQ(f->mode, SmartFriend::MODE_ESCORT);

    // The platform came first: the later wait for it does not stop it.
    Send(f, SmartFriend::MSG_PLATFORM_ARRIVE);
    EXPECT_TRUE(f->bPlatformArrived);
    Send(f, SmartFriend::MSG_WAIT_FOR_PLATFORM);
    EXPECT_TRUE(f->IsFunctioning());
    // The point is recorded even though the companion does not stop for the platform.
    EXPECT_EQ(f->platformPoint, f->pathIter.index);
    // Without the early arrival it waits, and the arrival starts it again.
    Send(f, SmartFriend::MSG_LEAVE_PLATFORM);
    // Leaving has dropped the arrival noted earlier; if it had stayed set, this wait would pass
    // straight through like the one before.
    Send(f, SmartFriend::MSG_WAIT_FOR_PLATFORM);
    EXPECT_FALSE(f->IsFunctioning());
    Send(f, SmartFriend::MSG_PLATFORM_ARRIVE);
    EXPECT_TRUE(f->IsFunctioning());
}

TEST_F(SmartFriendTest, AThrowDuringAnAttackIsQueuedForWhenItEnds) {
    auto* d = CompanionType<DiruzoRow>("aimNode = z_pal_aim\n");
    Noting<RuvurozuDiruzo>* f = Companion<DiruzoRow>(d, V(0, 0, -100));
    SetInputMsg steer(&input);
    f->Message(&steer);
    f->SetAttackAnim(d->standingFire, 0.0f);
    ASSERT_TRUE(f->bAttacking);
    // A press is an edge: down in this frame, up in the previous one. Both arrays must be set, as
    // no frame runs here to carry one over to the other.
    input.controls[ZU_THROW] = 1.0f;
    input.prevControls[ZU_THROW] = 0.0f;
    EXPECT_FALSE(f->ShouldAttack());
    EXPECT_TRUE(f->bAttackQueued);
    // With the button up in both frames there is no new press, so a true answer below can come
    // only from the queue.
    input.controls[ZU_THROW] = input.prevControls[ZU_THROW] = 0.0f;
    f->bAttacking = false; // the first attack's anim ended
    EXPECT_TRUE(f->ShouldAttack()) << "the queued throw starts the next attack";
    f->Attack();
    EXPECT_FALSE(f->bAttackQueued);
}

// ------------------------------------------------------------ following

TEST_F(SmartFriendTest, FollowingWaitsBackTracksAndCatchesUpByTheHerosDistance) {
    // The path runs along -Z; the companion stands at its second point.
    struct Case {
        const char* name;
        float heroZ;      // the hero's z (the companion is at -300)
        int state;        // after a few frames, from Follow
        bool bSpeed;      // check the catch-up cap
    } cases[] = {
        {"700 behind: stops and waits", 400.0f, SmartFriend::STATE_IDLE, false},
        {"900 behind, past the back point: runs back", 600.0f, SmartFriend::STATE_BACKTRACK, false},
        {"1400 ahead: runs at twice its speed", -1700.0f, SmartFriend::STATE_FOLLOW, true},
        {"900 ahead: one and a half times", -1200.0f, SmartFriend::STATE_FOLLOW, true},
        {"300 ahead: no faster than its speed", -600.0f, SmartFriend::STATE_FOLLOW, true},
    };
    // Points lie 300 apart, so the companion at z = -300 stands on index 1 with path both behind
    // it and ahead of it.
    Path(1, {V(0, 0, 0), V(0, 0, -300), V(0, 0, -600), V(0, 0, -900), V(0, 0, -1200), V(0, 0, -1500)});
    for (const Case& c : cases) {
        Noting<Rivu>* f = Walker(V(0, 0, -300));
        SetHero(V(0, 0, c.heroZ));
        f->SetState(SmartFriend::STATE_FOLLOW);
        if (c.bSpeed) {
            // From far above, one frame leaves the speed at its cap:
            // min(2, 1 + (d - 400) / 1000) x 600 with d the distance then.
            const float d0 = std::fabs(c.heroZ + 300.0f);
            // Any value well above the largest cap, 2 x 600 = 1200, will do: the speed must come
            // down to the cap within one frame.
            f->moveSpeed = 5000.0f;
            f->Update();
            // Measured again after the update, because the companion has moved and the cap follows
            // the remaining distance.
            const float d = (hero.GetPos() - f->GetPos()).Magnitude();
            // Worked through: 1400 gives 1 + 1000 / 1000 = 2, so 1200; 900 gives 1.5, so 900; 300
            // is under the 400 threshold and keeps the factor at 1, so 600.
            const float factor = d > 400.0f ? std::fmin(2.0f, 1.0f + (d - 400.0f) / 1000.0f) : 1.0f;
            EXPECT_NEAR(f->moveSpeed, factor * 600.0f, 0.5f) << c.name;
            // The first frame already shortens the 1400, so the factor ends slightly under 2. This
            // bound shows that the expected value itself is near the maximum.
            if (d0 >= 1400.0f) {
                EXPECT_GT(f->moveSpeed, 1.9f * 600.0f) << c.name;
            }
        }
        Frames(f, 3);
        EXPECT_EQ(f->GetState(), c.state) << c.name;
    }
}

TEST_F(SmartFriendTest, AJumpIsDueWhereThePathClimbsSteeperThan45Degrees) {
    struct Case {
        float rise;
        bool bJump;
    } cases[] = {{100.0f, true}, {50.0f, false}, {80.0f, false}, {-100.0f, false}};
    for (const Case& c : cases) {
        Noting<Rivu>* f = Walker(V(0, 0, -100), "");
        PXPathSegment seg;
        seg.Init();
        // The run is 80 units, so a rise of 100 is a slope of 1.25 and needs a jump. A rise of 80
        // is exactly 45 degrees and does not, and a drop of 100 is steep but leads down.
        PXPathPoint pts[2] = {{0, 0, -100, 0}, {0, c.rise, -180, 0}};
        seg.points = pts;
        seg.numPoints = 2;
        seg.pointSize = sizeof(PXPathPoint);
        f->pathIter.SetTo(&seg, 1);
        EXPECT_EQ(f->ShouldJump(), c.bJump) << c.rise << " up, 80 along";
        // The segment and its points are locals of this loop body while the companion lives on, so
        // its iterator must let go of them before they leave scope.
        f->pathIter.pSegment = nullptr;
    }
}

TEST_F(SmartFriendTest, AStallTurnsFollowingIntoBackTrackingAndBack) {
    // Both paths lead into the wall at x = 100; the hero stands beyond it.
    Path(1, {V(0, 0, -200), V(400, 0, -200), V(800, 0, -200)});
    // Listed from the far side, so that going back towards the first point also runs into the
    // wall.
    Path(2, {V(800, 0, -200), V(400, 0, -200), V(0, 0, -200), V(-60, 0, -200)});
    SetHero(V(900, 0, -200));
    Noting<Rivu>* f = Walker(V(0, 0, -200));
    f->SetState(SmartFriend::STATE_FOLLOW);
    // The limit of 60 frames turns a stall that is not noticed into a failed expectation instead
    // of an endless loop.
    for (int i = 0; i < 60 && f->GetState() == SmartFriend::STATE_FOLLOW; i++) {
        f->Update();
    }
    EXPECT_EQ(f->GetState(), SmartFriend::STATE_BACKTRACK);
    EXPECT_TRUE(f->bStuck);

    Noting<Rivu>* back = Walker(V(0, 0, -200), "pathId = 2\n");
    back->SetState(SmartFriend::STATE_BACKTRACK);
    // Without this check a companion that was already following would skip the loop and pass the
    // final expectation without any stall.
    ASSERT_EQ(back->GetState(), SmartFriend::STATE_BACKTRACK);
    for (int i = 0; i < 60 && back->GetState() == SmartFriend::STATE_BACKTRACK; i++) {
        back->Update();
    }
    EXPECT_EQ(back->GetState(), SmartFriend::STATE_FOLLOW);
}

TEST_F(SmartFriendTest, AtThePathsEndItPatrolsAPatrolPointWithin300OrStops) {
    struct Case {
        float patrolX;
        bool bPatrols;
    } cases[] = {{250.0f, true}, {350.0f, false}};
    for (const Case& c : cases) {
        // Starts the path manager afresh in each round, since path 3 takes the same id with a
        // different position.
        PXPathManager::Deinit();
        PXPathManager::Init(8);
        Path(1, {V(0, 0, 0), V(0, 0, -100)});
        Path(3, {V(c.patrolX, 0, -100), V(c.patrolX, 0, -400)});
        SetHero(V(0, 0, -300)); // ahead: no waiting
        // Stands 10 units short of the last point, so the single update below brings it to the
        // path's end. From there the patrol point is 250 or 350 units away, on either side of the
        // limit of 300.
        Noting<Rivu>* f = Walker(V(0, 0, -90), "pathId = 1\npatrolPathId = 3\n");
        f->SetState(SmartFriend::STATE_FOLLOW);
        f->Update();
        EXPECT_EQ(f->mode == SmartFriend::MODE_PATROL, c.bPatrols) << c.patrolX;
        EXPECT_EQ(f->GetState() == SmartFriend::STATE_FOLLOW, c.bPatrols) << c.patrolX;
        if (c.bPatrols) {
            EXPECT_EQ(f->pathIter.GetCurrentPos().x, c.patrolX) << "it heads for the patrol point it found";
            EXPECT_EQ(f->pathIter.GetCurrentPos().z, -100.0f);
        }
        // Taken off the fixture's list before it is destroyed, so that no dangling pointer stays
        // there. It goes now because the next round's Deinit drops the paths it was walking on.
        friends.pop_back();
        Character* gone = f;
        gone->Deinit();
        // The global operator delete only frees memory, so the destructor has to be called by
        // itself first.
        gone->~Character();
        ::operator delete((void*)gone);
    }
}

// ------------------------------------------------------------ steering

TEST_F(SmartFriendTest, ASteeredCompanionFeedsTheCameraAndActionCallsTheObjective) {
    EventSpy objective;
    objective.id = 31;
    // The resolver is handed the address of a local, which is why the test removes it again at its
    // end.
    QESceneManager::PropResolver_Add(&objective, "coop");
    Noting<Rivu>* f = Walker(V(0, 0, -100), "objectiveID = 31\n");
    SetInputMsg steer(&input);
    f->Message(&steer);
    ASSERT_EQ(f->pInput, &input);
    input.controls[ZU_ACTION] = 1.0f;
    input.prevControls[ZU_ACTION] = 0.0f;
    f->Update();
    ASSERT_FALSE(camera.data.empty());
    const HeroDataMessage& data = camera.data.back();
    EXPECT_EQ(data.values[0], 200.0f);
    EXPECT_EQ(data.values[1], 120.00001f);
    EXPECT_EQ(data.pHeroProp, f);
    // Compares the whole list: the press must reach the objective once, with no other message
    // beside it.
    EXPECT_EQ(objective.ids, std::vector<int>{SmartFriend::MSG_OBJECTIVE_ACTION});
    EXPECT_NEAR(hero.GetPos().z, f->GetPos().z, 1e-3f) << "the hero travels with the steered companion";

    SetObjectiveIDMsg other(44);
    f->Message(&other);
    EXPECT_EQ(f->objectiveID, 44);

    // A deflected stick moves it; taking the input away puts it in Idle.
    input.controls[ZU_ACTION] = input.prevControls[ZU_ACTION] = 0.0f;
    input.leftStickY = input.leftStickMagnitude = 1.0f;
    f->Update();
    EXPECT_EQ(f->GetState(), SmartFriend::STATE_FOLLOW);
    SetInputMsg release(nullptr);
    f->Message(&release);
    EXPECT_EQ(f->pInput, nullptr);
    EXPECT_EQ(f->GetState(), SmartFriend::STATE_IDLE);
    QESceneManager::PropResolver_Remove(&objective);
}

// ------------------------------------------------------------ buoyancy

TEST(SmartFriendBuoyancy, FloatsAtItsDepthAndStaysBoundedAtLongFrames) {
    for (float dt : {1.0f / 60.0f, 1.0f / 30.0f, 4.0f / 50.0f}) {
        float depth = 300.0f; // dropped in deep
        float v = 0.0f;
        float largest = 0.0f;
        // Five simulated seconds at each frame length, which is about 300 steps at 60 Hz but only
        // about 63 at the longest frame of 0.08 s.
        for (float t = 0.0f; t < 5.0f; t += dt) {
            v = SmartFriend::BuoyancyStep(v, depth, 100.0f, dt);
            // Positive speed is upwards, so it reduces the depth.
            depth -= v * dt;
            // Keeps the peak speed, because a spring that overshoots more with each step could
            // still happen to be near the right depth at the end.
            largest = std::fabs(v) > largest ? std::fabs(v) : largest;
        }
        EXPECT_NEAR(depth, 100.0f, 2.0f) << dt;
        EXPECT_LT(largest, 5000.0f) << dt;
    }
    // At 60 and 30 Hz a frame is one step of the spring.
    const float v = SmartFriend::BuoyancyStep(10.0f, 150.0f, 100.0f, 1.0f / 30.0f);
    // The 50 is the excess depth, 150 - 100. The sum is 10 + (12800 - 320) / 30 = 426.
    EXPECT_FLOAT_EQ(v, 10.0f + (1.0f / 30.0f) * (50.0f * 256.0f - 320.0f));
}

// ------------------------------------------------------------ jump launch

TEST_F(SmartFriendTest, TheJumpLaunchesOnEventZeroOrAtTheEndOfTheTakeOff) {
    struct Case {
        const char* name;
        bool bEventType; // the type numbers event 0 in its script
    } cases[] = {{"Rivu (LeftFoot)", true}, {"Diruzo (Jump)", true}, {"Zid on a script without events", false}};
    for (const Case& c : cases) {
        SmartFriend* f = nullptr;
        // The first letter of the case's name picks the type, so a renamed case must keep its
        // initial.
        if (c.name[0] == 'R') {
            f = Walker(V(0, 0, -100), "");
        } else if (c.name[0] == 'D') {
            f = Companion<DiruzoRow>(CompanionType<DiruzoRow>(), V(0, 0, -100));
        } else {
            f = Companion<ZidRow>(CompanionType<ZidRow>("", "plain"), V(0, 0, -100));
        }
        Frames(f, 10); // settle on the floor
        f->SetState(SmartFriend::STATE_JUMP);
        ASSERT_EQ(f->jumpDrive, 0.0f) << c.name << ": the launch waits";
        // Kept so that the animation playing at the launch can be compared with it.
        QEAnim* takeOff = f->Anim(SmartFriendDescriptor::ANIM_JUMP);
        QEAnim* animAtLaunch = nullptr;
        float positionAtLaunch = -1.0f;
        for (int i = 0; i < 40 && !f->bJumpLaunched; i++) {
            f->Update();
            // Sampled after each update, so when the loop stops these two hold the values of the
            // very frame that launched.
            animAtLaunch = f->GetCurrentAnim();
            positionAtLaunch = f->GetAnimScript()->current.position;
        }
        ASSERT_TRUE(f->bJumpLaunched) << c.name;
        EXPECT_EQ(f->jumpDrive, 1.0f) << c.name;
        EXPECT_GT(f->movement.velocity.y, 0.0f) << c.name;
        if (c.bEventType) {
            EXPECT_EQ(animAtLaunch, takeOff) << c.name << ": on the event, during the take-off";
            // Frame 3 of 10 is position 0.3; the bound of 0.5 leaves room for the frame that
            // passes the event to overshoot it.
            EXPECT_LT(positionAtLaunch, 0.5f) << c.name << ": the event is at frame 3 of 10";
        } else {
            EXPECT_EQ(animAtLaunch, f->Anim(SmartFriendDescriptor::ANIM_JUMP_LOOP)) << c.name << ": as the take-off ended";
        }
        Frames(f, 90);
        EXPECT_NE(f->GetState(), SmartFriend::STATE_JUMP) << c.name << ": the jump lands and ends";
    }
}

} // namespace
