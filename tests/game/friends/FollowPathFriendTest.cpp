// Escort friends on a path: the guide's wait and resume distances, the
// column follower's stop, the walker's idles, jumps and stop at its path's
// end, the zero-length jump, "TeleportHeroToHere" by state, and the
// vulnerable escort's reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "framework/PXPath.h"
#include "game/friends/FollowPathFriend.h"
#include "game/friends/FriendWorld.h"

namespace {

// The rows are used for their static CreateDescriptor and CreateProp. The casts in the tests rely
// on CreateProp making exactly the Noting type named in the row.
typedef Noting<FollowPathFriend> TestEscort;
typedef PXPropExCreationRow<FollowPathFriendDescriptor, TestEscort> EscortRow;
typedef Noting<VulnerableFollowPathFriend> TestVulnerable;
typedef PXPropExCreationRow<VulnerableFollowPathFriendDescriptor, TestVulnerable> VulnerableRow;

// Fixture for escorts, their paths and a spy that records message ids. Escorts look up paths,
// leaders and targets by id while their placement loads, so each test registers those first and
// creates the escort last.
class FollowPathFriendTest : public FriendWorld {
protected:
    void SetUp() override {
        FriendWorld::SetUp();
        PXPathManager::Init(29);
        // Target 77 of the onEnd events and the objective of the vulnerable escort. It is
        // registered here, ahead of any placement that names it.
        spy.id = 77;
        QESceneManager::PropResolver_Add(&spy, "spy");
    }
    void TearDown() override {
        FriendWorld::TearDown(); // the friends go before their paths
        for (PXPathSegmentProp* p : paths) {
            // Deinit does the cleaning up; the operator delete after it only returns the memory
            // and runs no destructor.
            p->Deinit();
            ::operator delete(p);
        }
        PXPathManager::Deinit();
    }
    // A path prop of id with the points.
    void Path(int id, const std::vector<QEVector3>& pts) {
        // Writes the points as ini text and feeds them through LoadLine and LoadDone, so the path
        // is built by its own loading code. The order of the points is the order of travel.
        std::string text = "type = 0\n";
        for (const QEVector3& p : pts) {
            text += "waypoint = " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z) + "\n";
        }
        CompiledIni ini(text);
        PXPathSegmentProp* p = new PXPathSegmentProp;
        p->pDescriptor = nullptr;
        p->Init();
        for (QEIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l)) {
            p->LoadLine(l);
        }
        p->LoadDone();
        // The id is what followPathID refers to, so it has to be in place when the prop is
        // registered.
        p->id = id;
        p->chunkIndex = -1;
        QESceneManager::PropResolver_Add(p, "path");
        paths.push_back(p);
    }
    FollowPathFriendDescriptor* EscortType(const std::string& lines = "") {
        return Type<FollowPathFriendDescriptor>(EscortRow::CreateDescriptor, lines);
    }
    // Creates an escort from a type and placement text. Only an id above 0 is registered, and that
    // is needed just for a leader, which a follower finds through followLeaderID. The escort joins
    // friends, which the base fixture tears down.
    TestEscort* Escort(FollowPathFriendDescriptor* d, const std::string& placement, int id = 0) {
        TestEscort* f = (TestEscort*)EscortRow::CreateProp(d);
        f->id = id;
        f->chunkIndex = -1;
        if (id > 0) {
            QESceneManager::PropResolver_Add(f, "escort");
        }
        CharacterPlacement_Load(f, d, placement);
        // Switched on by hand, since no level does it here.
        f->flags |= PROPFLAG_ENABLED;
        friends.push_back(f);
        return f;
    }
    // The hero d away from the friend, along +X.
    void HeroAt(Friend* f, float d) { SetHero(f->GetPos() + QEVector(d, 0.0f, 0.0f)); }
    // Delivers a message that carries nothing but its id, directly and within the call.
    void Send(Friend* f, int id) {
        QEMessage m;
        m.id = id;
        f->Message(&m);
    }
    // Placement text that messages the spy when onEnd fires, so the size of spy.ids tells how
    // often that happened.
    static const char* OnEnd() { return "onEnd {\n  event {\n    message = FunctionOn\n    targetID = 77\n  }\n}\n"; }

    EventSpy spy;
    std::vector<PXPathSegmentProp*> paths;
};

// Two distances keep the guide from flickering between states: it stops beyond 1500 and starts
// again only within 1300, and in between it keeps the state it has. The path is 49900 long, so its
// end plays no part.
TEST_F(FollowPathFriendTest, GuideWaitsForTheHeroAndRunsOnWhenHeComesBack) {
    Path(50, {V(0, 0, -100), V(0, 0, -50000)});
    struct Case {
        const char* lines;
        float wait, resume;
    } cases[] = {
        {"FriendType = 1\n", 1500.0f, 1300.0f},
        {"FriendType = 1\nrunAheadDistToWait = 2000\n", 2000.0f, 1300.0f},
    };
    for (const Case& c : cases) {
        TestEscort* f = Escort(EscortType(c.lines), "pos = 0 0 -100\nfollowPathID = 50\n");
        EXPECT_EQ(f->GetState(), (int)FollowPathFriend::STATE_WAIT) << c.lines;
        HeroAt(f, 0.0f);
        f->Update();
        EXPECT_EQ(f->GetState(), (int)FollowPathFriend::STATE_RUN_AHEAD) << c.lines;
        // HeroAt measures from where the guide is now, so it is called again before each update.
        // The offset is along X while the guide runs along -Z, so its own step barely alters the
        // distance and a margin of 1 is enough.
        HeroAt(f, c.wait - 1.0f);
        f->Update();
        EXPECT_EQ(f->GetState(), (int)FollowPathFriend::STATE_RUN_AHEAD) << c.lines << " runs within " << c.wait;
        HeroAt(f, c.wait + 0.5f);
        f->Update();
        EXPECT_EQ(f->GetState(), (int)FollowPathFriend::STATE_WAIT) << c.lines << " waits from " << c.wait;
        EXPECT_EQ(f->waitPhrases, 1);
        // 1301 lies between the two distances for both types: near enough not to stop a running
        // guide, too far to start a waiting one.
        HeroAt(f, c.resume + 1.0f);
        f->Update();
        EXPECT_EQ(f->GetState(), (int)FollowPathFriend::STATE_WAIT) << c.lines;
        HeroAt(f, c.resume - 1.0f);
        f->Update();
        EXPECT_EQ(f->GetState(), (int)FollowPathFriend::STATE_RUN_AHEAD) << c.lines << " runs on within " << c.resume;
    }
}

// The paths lead toward -Z, so adding the gap to -1000 puts the follower behind its leader. It
// stops at 150 and 199 and goes on at 351 and 600; gaps from 200 to 350 are left open by these
// cases.
TEST_F(FollowPathFriendTest, ColumnFollowerStopsWithinTwoToThreeHundredOfItsLeader) {
    Path(50, {V(0, 0, -100), V(0, 0, -50000)});
    Path(51, {V(0, 0, -2000), V(0, 0, -50000)});
    struct Case {
        float gap;
        bool bStops;
    } cases[] = {{150.0f, true}, {199.0f, true}, {351.0f, false}, {600.0f, false}};
    int leaderId = 60;
    for (const Case& c : cases) {
        // Clears the onEnd messages of the case before, so the count belongs to this gap alone.
        spy.ids.clear();
        // Earlier leaders stay registered until TearDown, so each case needs an id of its own or
        // the follower could find an old one.
        leaderId++;
        TestEscort* leader = Escort(EscortType(), "pos = 0 0 -1000\nfollowPathID = 50\n", leaderId);
        TestEscort* follower =
            Escort(EscortType("followPathAndLeader = true\n"),
                   "pos = 0 0 " + std::to_string(-1000.0f + c.gap) + "\nfollowPathID = 51\nfollowLeaderID = " +
                       std::to_string(leaderId) + "\n" + OnEnd());
        ASSERT_EQ(follower->pLeader, leader);
        Send(leader, PROPFLAG_MSG_FUNCTION_ON);
        ASSERT_EQ(leader->GetState(), (int)FollowPathFriend::STATE_FOLLOW);
        // The first update only sets the follower moving because its leader moves; the gap is
        // judged in the second. The leader is not updated, so it stays at -1000 and the gap
        // changes only by the follower's own steps.
        follower->Update();
        ASSERT_EQ(follower->GetState(), (int)FollowPathFriend::STATE_FOLLOW) << "the leader moves";
        follower->Update();
        EXPECT_EQ(follower->GetState() == FollowPathFriend::STATE_WAIT, c.bStops) << "gap " << c.gap;
        EXPECT_EQ(spy.ids.size(), c.bStops ? 1u : 0u) << "onEnd at gap " << c.gap;
    }
}

// The last leg rises 300 over 20 of ground, which is too steep to walk and makes the walker jump.
// The level legs before it are walked, with an idle between them.
TEST_F(FollowPathFriendTest, WalkerIdlesAtEveryPointAndJumpsUpASteepStep) {
    Path(50, {V(0, 0, -100), V(0, 0, -200), V(0, 0, -300), V(0, 300, -320)});
    TestEscort* f = Escort(EscortType("FriendType = 2\n"), std::string("pos = 0 0 -100\nfollowPathID = 50\n") + OnEnd());
    std::vector<int> states;
    float top = 0.0f;
    // Ends after ten states or 12 s of game time, so a walker that gets stuck fails the comparison
    // and does not hang the test.
    for (int i = 0; i < 60 * 12 && states.size() < 10; i++) {
        f->Update();
        top = std::max(top, f->GetPos().y);
        // Only changes are noted, so a state held for many frames appears once. One entered and
        // left within a single update would not appear.
        if (states.empty() || states.back() != f->GetState()) {
            states.push_back(f->GetState());
        }
    }
    const std::vector<int> expected = {
        FollowPathFriend::STATE_WAIT, FollowPathFriend::STATE_WALK, FollowPathFriend::STATE_IDLE,
        FollowPathFriend::STATE_WALK, FollowPathFriend::STATE_IDLE, FollowPathFriend::STATE_WALK,
        FollowPathFriend::STATE_JUMP, FollowPathFriend::STATE_JUMP_LAND, FollowPathFriend::STATE_WALK,
        FollowPathFriend::STATE_WAIT};
    EXPECT_EQ(states, expected);
    EXPECT_EQ(spy.ids.size(), 1u) << "onEnd at the path's end";
    // The room has no step: the jump's curve carries it up to the point.
    EXPECT_NEAR(top, 300.0f, 30.0f) << "along the curve to the high point";
}

// At its last point the walker waits there: it does not slide on past it.
TEST_F(FollowPathFriendTest, WalkerStopsAtItsLastPoint) {
    Path(50, {V(0, 0, 0), V(0, 0, -200)});
    TestEscort* f = Escort(EscortType("FriendType = 2\n"), std::string("pos = 0 0 0\nfollowPathID = 50\n") + OnEnd());
    bool bWalked = false;
    int frames = 0;
    // The walker starts in the same state it ends in, so the wait counts only after a walk has
    // been seen. The limit of 20 s ends the loop if it does not arrive.
    while (!(bWalked && f->GetState() == FollowPathFriend::STATE_WAIT) && frames++ < 60 * 20) {
        f->Update();
        bWalked = bWalked || f->GetState() == FollowPathFriend::STATE_WALK;
    }
    ASSERT_EQ(spy.ids.size(), 1u) << "onEnd at the path's end";
    const QEVector3 end = f->GetPos();
    EXPECT_LT(std::fabs(end.z + 200.0f), 60.0f) << "reached its last point";
    // Under the 4 s after which a waiting walker sets off again.
    for (int i = 0; i < 60 * 3; i++) {
        f->Update();
    }
    EXPECT_EQ(f->GetState(), (int)FollowPathFriend::STATE_WAIT);
    // Compared over 180 frames, so even a slow slide shows: at half a unit a second it would
    // already be 1.5 away.
    EXPECT_LT((f->GetPos() - end).Magnitude(), 1.0f) << "stays where it stopped";
    EXPECT_FLOAT_EQ(f->moveSpeed, 0.0f);
}

// All three points coincide, so the jump has no length to derive a rate from. The rate is 0, and
// since a jump at rate 0 would make no progress, it has to land at once. The height must come out
// finite, not as the result of a division by zero.
TEST_F(FollowPathFriendTest, AZeroLengthJumpLandsOnItsFirstUpdate) {
    Path(50, {V(0, 0, -100), V(0, 0, -100), V(0, 0, -100)});
    TestEscort* f = Escort(EscortType(), "pos = 0 0 -100\nfollowPathID = 50\n");
    f->SetState(FollowPathFriend::STATE_JUMP);
    EXPECT_EQ(f->jumpRate, 0.0f);
    f->Update();
    EXPECT_EQ(f->GetState(), (int)FollowPathFriend::STATE_JUMP_LAND);
    EXPECT_TRUE(std::isfinite(f->GetPos().y));
}

// What is checked is the escort's own position: in a moving state the message puts it at
// heroWaitPos, 50 0 -400, and makes it wait there. In WAIT and IDLE both place and state stay as
// they were.
TEST_F(FollowPathFriendTest, TeleportHeroToHereActsOnlyWhileMoving) {
    Path(50, {V(0, 0, -100), V(0, 0, -50000)});
    struct Case {
        int state;
        bool bMoves;
    } cases[] = {
        {FollowPathFriend::STATE_WAIT, false},     {FollowPathFriend::STATE_FOLLOW, true},
        {FollowPathFriend::STATE_RUN_AHEAD, true}, {FollowPathFriend::STATE_TAUNT, true},
        {FollowPathFriend::STATE_IDLE, false},
    };
    for (const Case& c : cases) {
        // A new escort for each case, as one that was already moved would stand at the spot being
        // tested.
        TestEscort* f = Escort(EscortType(), "pos = 0 0 -100\nfollowPathID = 50\nheroWaitPos = 50 0 -400\n");
        f->SetState(c.state);
        Send(f, FollowPathFriend::MSG_TELEPORT_HERO_TO_HERE);
        const QEVector3 p = f->GetPos();
        EXPECT_EQ(std::fabs(p.x - 50.0f) < 1.0f && std::fabs(p.z + 400.0f) < 1.0f, c.bMoves) << "state " << c.state;
        EXPECT_EQ(f->GetState(), c.bMoves ? (int)FollowPathFriend::STATE_WAIT : c.state) << "state " << c.state;
    }
}

TEST_F(FollowPathFriendTest, IdleLinesReplaceTheDefaultsAndMissingNamesAreDropped) {
    FollowPathFriendDescriptor* d = EscortType("idleAnimName = a 0.4\nidleAnimName = b\n");
    EXPECT_EQ(d->idleCount, 0) << "no anim script: every name is missing";
    // The distances are stored squared, 2250000 and 1690000, so anything compared with them has to
    // be a squared distance too.
    EXPECT_FLOAT_EQ(d->runAheadDistToWait, 1500.0f * 1500.0f);
    EXPECT_FLOAT_EQ(d->runAheadDistToResume, 1300.0f * 1300.0f);
}

// A hit starts a cooldown of 4 s during which further hits are not reported. The hero's dying is
// not held back by it: it is sent straight after a hit and still arrives as a failure.
TEST_F(FollowPathFriendTest, VulnerableEscortReportsHitsOncePerCooldown) {
    Path(50, {V(0, 0, -100), V(0, 0, -50000)});
    VulnerableFollowPathFriendDescriptor* d =
        Type<VulnerableFollowPathFriendDescriptor>(VulnerableRow::CreateDescriptor, "MessageSufix = x\n");
    TestVulnerable* f = (TestVulnerable*)VulnerableRow::CreateProp(d);
    CharacterPlacement_Load(f, d, "pos = 0 0 -100\nfollowPathID = 50\nobjectiveID = 77\nobjectiveName = o\n");
    f->flags |= PROPFLAG_ENABLED;
    friends.push_back(f);
    EXPECT_EQ(f->pObjective, &spy);
    Send(f, PROPFLAG_MSG_FUNCTION_ON);
    EXPECT_FALSE(f->trigger.IsEnabled());
    EXPECT_FALSE(f->bAllowReset);
    Send(f, VulnerableFollowPathFriend::MSG_SHOVE_OVER);
    // Falls in the same frame as the first, so it adds nothing to the spy's list.
    Send(f, VulnerableFollowPathFriend::MSG_SHOVE_OVER);
    Send(f, VulnerableFollowPathFriend::MSG_HERO_DYING);
    EXPECT_EQ(spy.ids, (std::vector<int>{VulnerableFollowPathFriend::MSG_OBJECTIVE_HIT,
                                         VulnerableFollowPathFriend::MSG_OBJECTIVE_FAILURE}));
    // 242 frames, two more than 4 s, so that rounding in the summed frame times cannot leave the
    // cooldown just short of its end.
    for (int i = 0; i < 60 * 4 + 2; i++) {
        f->Update();
    }
    Send(f, VulnerableFollowPathFriend::MSG_SHOVE_OVER);
    EXPECT_EQ(spy.ids.size(), 3u) << "again after 4 s of following";
}

} // namespace
