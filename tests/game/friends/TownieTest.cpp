// Townsfolk: blocking by the hero and walking on, the greeting cutscene
// once per partner and again after 10 s, the stop beyond the draw distance,
// the cheap update of a townie nobody sees, and steering round a lane's
// bend, back at its end and across a junction of two segments.
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/PXPath.h"
#include "game/friends/FriendWorld.h"
#include "game/friends/Townie.h"

namespace {

typedef Noting<Townie> TestTownie;
typedef PXPropExCreationRow<TownieDescriptor, TestTownie> TownieRow;

class TownieTest : public FriendWorld {
protected:
    void SetUp() override {
        FriendWorld::SetUp();
        PXPathManager::Init(29);
    }
    void TearDown() override {
        FriendWorld::TearDown();
        for (PXPathSegment* s : paths) {
            PXPathManager::RemovePath(s);
            s->Deinit();
            delete s;
        }
        PXPathManager::Deinit();
        EXPECT_EQ(Townie::pTownieList, nullptr) << "every townie left the list";
    }
    void TownPath(const std::vector<QEVector3>& pts) {
        PXPathSegment* s = new PXPathSegment;
        s->Init();
        s->type = Townie::TOWN_PATH_TYPE;
        s->numPoints = (int)pts.size();
        s->points = (PXPathPoint*)QE_NEW u8[sizeof(PXPathPoint) * pts.size()];
        for (size_t i = 0; i < pts.size(); i++) {
            s->points[i] = {pts[i].x, pts[i].y, pts[i].z, 0.0f};
        }
        s->LoadDone();
        PXPathManager::AddPath(s);
        paths.push_back(s);
    }
    TownieDescriptor* TownType(const std::string& lines = "") {
        return Type<TownieDescriptor>(TownieRow::CreateDescriptor, "MaxDrawDist = 2000\n" + lines);
    }
    TestTownie* Place(TownieDescriptor* d, const std::string& placement) {
        TestTownie* t = FriendWorld::Place<TestTownie>(TownieRow::CreateProp, d, placement);
        t->flags |= PROPFLAG_ENABLED;
        return t;
    }
    // A frame in view (drawn, then updated), as the level runs it.
    static void Seen(Townie* t) {
        t->Draw();
        t->Update();
    }
    // Takes a townie out of play before the test's end.
    void Remove(TestTownie* t) {
        friends.erase(std::find(friends.begin(), friends.end(), t));
        t->Deinit();
        t->~TestTownie();
        ::operator delete((void*)t);
    }
    std::vector<PXPathSegment*> paths;
};

TEST_F(TownieTest, StopsForTheHeroInFrontAndWalksOnWhenHeStepsAside) {
    TownPath({V(0, 0, 0), V(0, 0, -480)});
    TestTownie* t = Place(TownType(), "pos = 65 0 0\n");
    ASSERT_TRUE(t->bHasPath);
    int frames = 0;
    while (t->GetState() != Townie::STATE_WALK && frames++ < 120) {
        Seen(t);
    }
    ASSERT_EQ(t->GetState(), (int)Townie::STATE_WALK);
    for (int i = 0; i < 30; i++) {
        Seen(t);
    }
    const QEVector3 p = t->GetPos();
    EXPECT_LT(p.z, -5.0f) << "walking down the path";
    EXPECT_NEAR(p.x, 65.0f, 10.0f) << "keeping to its side: 25 + its radius off the path";
    // The hero in front within 2 x (40 + 0) and deeper than 0.7 x 80.
    SetHero(p + QEVector(0.0f, 0.0f, -70.0f));
    Seen(t);
    EXPECT_TRUE(t->bBlocked);
    Seen(t);
    EXPECT_EQ(t->GetState(), (int)Townie::STATE_IDLE);
    const QEVector3 stopped = t->GetPos();
    for (int i = 0; i < 30; i++) {
        Seen(t);
    }
    EXPECT_NEAR((t->GetPos() - stopped).MagSquared(), 0.0f, 4.0f) << "stays stopped";
    // Shallow in front (within R but not 0.7 R deep): not blocked.
    SetHero(t->GetPos() + QEVector(-70.0f, 0.0f, -30.0f));
    Seen(t);
    EXPECT_FALSE(t->bBlocked);
    SetHero(t->GetPos() + QEVector(400.0f, 0.0f, 0.0f));
    frames = 0;
    while (t->GetState() != Townie::STATE_WALK && frames++ < 120) {
        Seen(t);
    }
    EXPECT_EQ(t->GetState(), (int)Townie::STATE_WALK) << "walks on";
}

TEST_F(TownieTest, FacingTownsfolkGreetOncePerPartnerAndAgainAfterTenSeconds) {
    TownieDescriptor* d = TownType();
    TestTownie* a = Place(d, "pos = 0 0 -100\ngreetingCutscene = 9\n");
    TestTownie* b = Place(d, "pos = 0 0 -250\nrot = 0 180 0\ngreetingCutscene = 8\n");
    SetHero(V(0, 0, 700)); // within 1000, behind the first
    for (int i = 0; i < 60 * 5; i++) {
        gb.bTriggerActed = false;
        Seen(a);
        gb.bTriggerActed = false;
        Seen(b);
    }
    EXPECT_EQ(gPlayed, (std::vector<int>{9, 8})) << "each greets the other once";
    EXPECT_EQ(a->pLastGreeted, b);
    EXPECT_EQ(b->pLastGreeted, a);
    for (int i = 0; i < 60 * 6; i++) {
        gb.bTriggerActed = false;
        Seen(a);
        gb.bTriggerActed = false;
        Seen(b);
    }
    EXPECT_EQ(gPlayed, (std::vector<int>{9, 8, 9, 8})) << "again after 10 s";
    gb.bTriggerActed = true;
    const size_t before = gPlayed.size();
    for (int i = 0; i < 60 * 11; i++) {
        Seen(a);
    }
    EXPECT_EQ(gPlayed.size(), before) << "not while the action of the frame is used";
}

TEST_F(TownieTest, StopsUpdatingBeyondItsDrawDistance) {
    TestTownie* t = Place(TownType(), "pos = 0 0 -100\n");
    const struct {
        float dist;
        bool bUpdating;
    } cases[] = {{2049.0f, true}, {2051.0f, false}, {5000.0f, false}, {1000.0f, true}};
    for (const auto& c : cases) {
        t->distanceSq = c.dist * c.dist;
        t->Update();
        EXPECT_EQ((t->flags & PROPFLAG_UPDATING) != 0, c.bUpdating) << "distance " << c.dist;
    }
}

TEST_F(TownieTest, OutOfViewItWalksOnWithTheCheapUpdate) {
    TownPath({V(0, 0, 0), V(0, 0, -480)});
    TestTownie* t = Place(TownType(), "pos = 65 0 0\n");
    for (int i = 0; i < 60 * 8; i++) {
        t->Update(); // never drawn
    }
    EXPECT_EQ(t->cheapUpdates, 60 * 8);
    const QEVector3 p = t->GetPos();
    EXPECT_LT(p.z, -100.0f) << "walked along the path";
    EXPECT_NEAR(p.y, 0.0f, 1.0f) << "on the ground";
}

// Walks the townie seen (the full update) or unseen (the cheap one),
// noting how far east and north it came, whether it came back west after
// being east, and whether it left the box round its lane.
struct Stroll {
    float maxX = -1e9f, minZ = 1e9f;
    bool bBackWest = false, bLeftBox = false;
};
Stroll Walk(Townie* t, int frames, bool bSeen, float x0, float x1, float z0, float z1) {
    Stroll s;
    for (int i = 0; i < frames; i++) {
        if (bSeen) {
            t->Draw();
        }
        t->Update();
        const QEVector3 p = t->GetPos();
        s.maxX = std::max(s.maxX, p.x);
        s.minZ = std::min(s.minZ, p.z);
        s.bBackWest = s.bBackWest || (s.maxX > 20.0f && p.x < -40.0f);
        s.bLeftBox = s.bLeftBox || p.x < x0 || p.x > x1 || p.z < z0 || p.z > z1;
    }
    return s;
}

// A lane that turns east after 260 north, laid clear of the room's rock:
// the townie follows the bend, and at the lane's end turns back along it,
// in view and out of it alike (a type without "defaultRotSpeedLinear").
// A townie steers by its type's "defaultRotSpeedLinear" (degrees a second);
// without it a character keeps 0.027 radians a second and walks on straight.
const char* const kQuarterTurnASecond = "defaultRotSpeedLinear = 90\n";

TEST_F(TownieTest, SteersAlongABendingLaneAndTurnsBackAtItsEnd) {
    TownPath({V(-70, 0, 60), V(-70, 0, -200), V(60, 0, -200)});
    for (bool bSeen : {true, false}) {
        TestTownie* t = Place(TownType(kQuarterTurnASecond), "pos = -5 0 60\n");
        ASSERT_TRUE(t->bHasPath);
        // Turning round at the end takes a loop of about 65 across.
        const Stroll s = Walk(t, 60 * 20, bSeen, -200.0f, 200.0f, -360.0f, 140.0f);
        EXPECT_GT(s.maxX, 20.0f) << "round the bend and east (seen " << bSeen << ")";
        EXPECT_FALSE(s.bLeftBox) << "kept to the lane (seen " << bSeen << ")";
        EXPECT_TRUE(s.bBackWest) << "turned back at the end (seen " << bSeen << ")";
        Remove(t);
    }
}

// Two town-path segments meeting at an end make one lane: a townie on the
// first passes onto the second, whichever way the second was laid.
TEST_F(TownieTest, PassesFromOneSegmentToTheNextAtTheirJunction) {
    TownPath({V(0, 0, 0), V(0, 0, -400)});
    const std::vector<QEVector3> east = {V(0, 0, -400), V(400, 0, -400), V(800, 0, -400)};
    for (bool bReversed : {false, true}) {
        TownPath(bReversed ? std::vector<QEVector3>(east.rbegin(), east.rend()) : east);
        TestTownie* t = Place(TownType(kQuarterTurnASecond), "pos = 65 0 0\n");
        const Stroll s = Walk(t, 60 * 20, false, -120.0f, 920.0f, -520.0f, 120.0f);
        EXPECT_GT(s.maxX, 600.0f) << "walked on along the second segment (laid reversed " << bReversed << ")";
        EXPECT_FALSE(s.bLeftBox) << "laid reversed " << bReversed;
        Remove(t);
        PXPathManager::RemovePath(paths.back());
        paths.back()->Deinit();
        delete paths.back();
        paths.pop_back();
    }
}

} // namespace
