// Paths: loading both waypoint forms, junction rings, stepping, the path
// search, positions and spline loops.
#include "framework/PXPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/files/IniFixture.h"
#include "engine/core/QEHeap.h"
#include "engine/core/math/QERand.h"

namespace {

QEVector3 V(float x, float y, float z) { return QEVector(x, y, z); }

// The level's path manager, and segments made from point lists that leave
// it and are freed at the end.
class PXPathTest : public ::testing::Test {
protected:
    // 29 path types make 0 to 28 the usable range; the range test below relies on 28 being
    // accepted and 29 refused.
    void SetUp() override { PXPathManager::Init(29); }
    void TearDown() override {
        for (PXPathSegment& s : segments) {
            // This also runs on segments a test has already taken out, such as c and a in the
            // junction test, so RemovePath has to accept a segment that is in no list. It comes
            // before Deinit so that no list or junction ring still refers to the segment when its
            // points go.
            PXPathManager::RemovePath(&s);
            s.Deinit();
        }
        for (PXPathSegmentProp* p : props) {
            p->Deinit();
            ::operator delete(p); // trivially destructible, as props in stack heaps are
        }
        for (PXSplinePathSegmentProp* p : splineProps) {
            p->Deinit();
            ::operator delete(p); // trivially destructible, as props in stack heaps are
        }
        // The manager goes last because the RemovePath calls above still work on its lists.
        PXPathManager::Deinit();
    }

    // Builds a segment without any text: the point array is filled by hand and LoadDone then
    // finishes it, as it would after loading. With bAdd the segment joins its type's list at once,
    // so the order of Segment calls in a test is also the list order.
    PXPathSegment* Segment(const std::vector<QEVector3>& pts, int type = 0, bool bAdd = true) {
        PXPathSegment& s = segments.emplace_back();
        s.Init();
        s.type = type;
        s.numPoints = (int)pts.size();
        s.points = (PXPathPoint*)QE_NEW u8[sizeof(PXPathPoint) * pts.size()];
        for (size_t i = 0; i < pts.size(); i++) {
            // The fourth word starts at zero; the distances that GetPositionAlongPath needs are
            // worked out afterwards, in LoadDone.
            s.points[i] = {pts[i].x, pts[i].y, pts[i].z, 0.0f};
        }
        s.LoadDone();
        if (bAdd) {
            PXPathManager::AddPath(&s);
        }
        return &s;
    }

    // A prop given the lines of text, as a chunk gives them.
    template <class Prop>
    Prop* Load(const std::string& text, std::vector<Prop*>* list, bool bMakeLoop = false) {
        // The compiled text lives only until this function returns, so whatever a test reads from
        // the prop afterwards has to be held by the prop itself.
        CompiledIni ini(text);
        Prop* p = new Prop;
        p->pDescriptor = nullptr;
        p->Init();
        // The branch is compiled for the spline prop alone, so the plain prop's segment needs no
        // such field. The flag is set after Init and before LoadDone, so that it is in place when
        // loading finishes and the closing node is added.
        if constexpr (std::is_same_v<Prop, PXSplinePathSegmentProp>) {
            p->segment.bMakeLoop = bMakeLoop;
        }
        for (QEIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l)) {
            p->LoadLine(l);
        }
        p->LoadDone();
        // The prop must outlive the test body's use of it, because its segment may now be linked
        // into the manager's list; TearDown frees it.
        list->push_back(p);
        return p;
    }
    PXPathSegmentProp* LoadPath(const std::string& text) { return Load(text, &props); }
    PXSplinePathSegmentProp* LoadSpline(const std::string& text, bool bMakeLoop = false) {
        return Load(text, &splineProps, bMakeLoop);
    }

    // Gives an iterator that faces forward. A test that wants to travel back sets bReversed on the
    // result. The defaults allow both directions and turning round at dead ends.
    PXPathIterator At(PXPathSegment* s, int index, bool bBi = true, bool bBounce = true) {
        PXPathIterator it;
        it.Init();
        it.bBiDirectional = bBi;
        it.bBounce = bBounce;
        it.SetTo(s, index);
        return it;
    }

    // A deque keeps its elements in place when it grows at the end. Segments are linked to each
    // other by pointer and tests hold pointers to them, so a vector, which moves its elements when
    // it grows, would leave those pointers dangling.
    std::deque<PXPathSegment> segments;
    std::vector<PXPathSegmentProp*> props;
    std::vector<PXSplinePathSegmentProp*> splineProps;
};

std::string Singles(int count, int type = 0) {
    std::string text = "type = " + std::to_string(type) + "\n";
    for (int i = 0; i < count; i++) {
        text += "waypoint = " + std::to_string(i * 10) + " 0 " + std::to_string(i % 2) + "\n";
    }
    return text;
}

TEST_F(PXPathTest, BothWaypointFormsLoad) {
    PXPathSegmentProp* singles = LoadPath("type = 2\nwaypoint = 0 0 0\nwaypoint = 3 4 0\nwaypoint = 3 4 10\n");
    const PXPathSegment& s = singles->segment;
    ASSERT_EQ(s.GetNumPoints(), 3);
    EXPECT_EQ(s.type, 2);
    EXPECT_EQ(s.pointSize, 16);
    // Each later point's w is the length of the step that reaches it, not a running sum: 5 from
    // (0,0,0) to (3,4,0), then 10 to (3,4,10). The first point has no step before it, so its w
    // carries 5 + 10 = 15.
    EXPECT_FLOAT_EQ(s.GetFirstPoint()->w, 15.0f) << "the first point holds the total";
    EXPECT_FLOAT_EQ(s[1].w, 5.0f);
    EXPECT_FLOAT_EQ(s[2].w, 10.0f);
    EXPECT_EQ(PXPathManager::GetPathList(2), &s) << "joined its type's list";

    // The block form is sized by its "waypoint" sub-lines only.
    PXPathSegmentProp* block =
        LoadPath("type = 2\nwaypoints {\n  waypoint = 1 0 0\n  speed = 4\n  waypoint = 2 0 0\n}\n");
    // The block has three sub-lines and two of them are waypoints; sizing by all sub-lines would
    // give 3.
    ASSERT_EQ(block->segment.GetNumPoints(), 2);
    EXPECT_EQ(block->segment[1].x, 2.0f);
    EXPECT_FLOAT_EQ(block->segment[0].w, 1.0f);

    // 65 single lines: 64 points, the 65th refused (ASan watches the buffer).
    PXPathSegmentProp* many = LoadPath(Singles(65));
    ASSERT_EQ(many->segment.GetNumPoints(), 64);
    // The first 64 lines are the ones kept: index 63 has x = 630. If the 65th had replaced the
    // last point, this would be 640.
    EXPECT_EQ(many->segment.GetLastPoint()->x, 630.0f);
}

// Single waypoint lines arrive one at a time, before their number is known, so they collect in a
// buffer that segments share until LoadDone copies them out. These cases check that nothing in it
// passes from one segment to the next.
TEST_F(PXPathTest, EachSegmentTakesOnlyItsOwnSingleLines) {
    LoadPath(Singles(3));
    PXPathSegmentProp* none = LoadPath("type = 0\n");
    EXPECT_EQ(none->segment.GetNumPoints(), 0) << "the buffer was emptied after the copy";
    // A segment that never reached LoadDone leaves lines behind: the next
    // segment's Init drops them.
    PXPathSegment abandoned;
    abandoned.Init();
    CompiledIni lines("waypoint = 1 1 1\nwaypoint = 2 2 2\n");
    for (QEIniLine* l = lines->GetFirstLine(); l; l = lines->GetNextLine(l)) {
        // True means the line was taken. With no LoadDone to follow, both points stay in the
        // shared buffer.
        EXPECT_TRUE(abandoned.LoadWaypoints(l, "waypoints"));
    }
    PXPathSegmentProp* after = LoadPath("type = 0\nwaypoints {\n  waypoint = 5 0 0\n  waypoint = 6 0 0\n}\n");
    // Left-over lines would show up here as extra points or as (1, 1, 1) in front.
    EXPECT_EQ(after->segment.GetNumPoints(), 2);
    EXPECT_EQ(after->segment[0].x, 5.0f);
    PXPathSegmentProp* empty = LoadPath("type = 0\n");
    EXPECT_EQ(empty->segment.GetNumPoints(), 0);
    CompiledIni other("speed = 3\n");
    EXPECT_FALSE(abandoned.LoadLine(other->GetFirstLine(), "waypoints")) << "other lines are left to others";
}

TEST_F(PXPathTest, SegmentsOutOfRangeOrTooShortStayOut) {
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"no type (-1)", "waypoint = 0 0 0\nwaypoint = 10 0 0\n"},
        {"type 29", "type = 29\nwaypoint = 0 0 0\nwaypoint = 10 0 0\n"},
        {"one point", "type = 0\nwaypoint = 0 0 0\n"},
        {"no points", "type = 0\n"},
    };
    for (const auto& c : cases) {
        PXPathSegmentProp* p = LoadPath(c.text);
        // The head of a list has a null pPrev too, so this alone does not prove the segment stayed
        // out. The lists at both ends of the range are checked as well, where a type of -1 or 29
        // would land if it were clamped.
        EXPECT_EQ(p->segment.pPrev, nullptr) << c.what;
        EXPECT_EQ(PXPathManager::GetPathList(0), nullptr) << c.what;
        EXPECT_EQ(PXPathManager::GetPathList(28), nullptr) << c.what;
    }
    PXPathSegmentProp* ok = LoadPath("type = 28\nwaypoint = 0 0 0\nwaypoint = 10 0 0\n");
    EXPECT_EQ(PXPathManager::GetPathList(28), &ok->segment);
    // The lookup checks its own range and answers null, rather than reading beside the table.
    EXPECT_EQ(PXPathManager::GetPathList(-1), nullptr);
    EXPECT_EQ(PXPathManager::GetPathList(29), nullptr);
}

TEST_F(PXPathTest, JunctionsLinkWithinAHundredUnits) {
    PXPathSegment* a = Segment({V(0, 0, 0), V(1000, 0, 0)});
    // The gap to a's end is 1099 - 1000 = 99 and links. The next segment starts exactly 100 from
    // a's start and does not, so the limit itself is outside.
    PXPathSegment* near = Segment({V(1099, 0, 0), V(2000, 0, 0)});
    PXPathSegment* far = Segment({V(-100, 0, 0), V(-1000, 0, 0)});
    EXPECT_EQ(a->endNode.numBranches, 1) << "99 units apart";
    EXPECT_EQ(near->startNode.numBranches, 1);
    EXPECT_EQ(a->endNode.numContinuations, 1) << "an end meeting a start";
    EXPECT_EQ(a->startNode.numBranches, 0) << "100 units apart";
    EXPECT_EQ(far->startNode.numBranches, 0);
    // It starts exactly on a's end, so distance cannot be what keeps it apart: rings join segments
    // of one type.
    PXPathSegment* other = Segment({V(1000, 0, 0), V(1000, 0, 900)}, 1);
    EXPECT_EQ(other->startNode.numBranches, 0) << "another type";

    // Three ends at one point, two ends and a start.
    PXPathSegment* b = Segment({V(5000, 0, 1000), V(5000, 0, 0)});
    PXPathSegment* c = Segment({V(6000, 0, 0), V(5000, 0, 0)});
    PXPathSegment* d = Segment({V(5000, 0, 0), V(5000, 0, -1000)});
    // numBranches counts the other nodes in the ring, so three nodes give 2 each. numContinuations
    // counts just those of the opposite kind, starts for an end and ends for a start.
    for (PXPathNode* n : {&b->endNode, &c->endNode, &d->startNode}) {
        EXPECT_EQ(n->numBranches, 2);
    }
    EXPECT_EQ(b->endNode.numContinuations, 1) << "one start to go on to";
    EXPECT_EQ(d->startNode.numContinuations, 2) << "two ends to come from";
    // Leaving restores the others' counts and the node is alone again.
    PXPathManager::RemovePath(c);
    EXPECT_EQ(b->endNode.numBranches, 1);
    EXPECT_EQ(d->startNode.numBranches, 1);
    EXPECT_EQ(d->startNode.numContinuations, 1);
    EXPECT_EQ(c->endNode.numBranches, 0);
    // A node on its own is a ring of one that points to itself, so a walk round a ring can stop on
    // coming back to where it began and needs no null check.
    EXPECT_EQ(c->endNode.GetNext(), &c->endNode);
    EXPECT_EQ(b->endNode.GetNext(), &d->startNode);
    EXPECT_EQ(d->startNode.GetNext(), &b->endNode);
    // The list stays whole around the removed segment.
    int listed = 0;
    for (PXPathSegment* s = PXPathManager::GetPathList(0); s; s = s->pNext) {
        EXPECT_NE(s, c);
        listed++;
    }
    // Six segments of type 0 were added and c has left; the segment called other is in the list of
    // type 1.
    EXPECT_EQ(listed, 5);
    PXPathManager::RemovePath(a);
    EXPECT_EQ(PXPathManager::GetPathList(0), near) << "the head moves on";
    EXPECT_EQ(near->pPrev, nullptr);
}

TEST_F(PXPathTest, StepsChooseBranchesBounceAndLoop) {
    PXPathSegment* a = Segment({V(0, 0, 0), V(500, 0, 0), V(1000, 0, 0)});
    PXPathSegment* b1 = Segment({V(1000, 0, 0), V(2000, 0, 500), V(3000, 0, 500)});
    PXPathSegment* b2 = Segment({V(1000, 0, 0), V(2000, 0, -500), V(3000, 0, -500)});
    // A fixed seed makes the random branch choices repeat from run to run.
    QERand_SetSeed(1234);
    int intoB1 = 0;
    for (int i = 0; i < 2000; i++) {
        PXPathIterator it = At(a, 2, false);
        PXPathSegment* s = it.Next();
        ASSERT_TRUE(s == b1 || s == b2);
        // The junction point belongs to both segments, so the step lands on the new segment's
        // second point. Landing on index 0 would spend a step standing still.
        EXPECT_EQ(it.GetCurrentIndex(), 1);
        EXPECT_FALSE(it.GetReversed());
        intoB1 += s == b1;
    }
    // For 2000 even draws the standard deviation is about 22, so a margin of 100 leaves room for
    // chance while still catching a biased choice.
    EXPECT_NEAR(intoB1, 1000, 100) << "an even choice";

    // Bi-directional, from b1's start back into a's end: index n - 2, reversed.
    PXPathIterator back = At(b1, 0);
    back.bReversed = true;
    int intoA = 0;
    for (int i = 0; i < 200; i++) {
        // Next changes the iterator, so each draw starts from a fresh copy.
        PXPathIterator it = back;
        PXPathSegment* s = it.Next();
        if (s == a) {
            intoA++;
            // Entering a by its end means starting from index 2, the shared point, and moving on
            // to 3 - 2 = 1 while still travelling back.
            EXPECT_EQ(it.GetCurrentIndex(), 1);
            EXPECT_TRUE(it.GetReversed());
        } else {
            ASSERT_EQ(s, b2);
            EXPECT_EQ(it.GetCurrentIndex(), 1);
            EXPECT_FALSE(it.GetReversed()) << "a start entered from a start turns round";
        }
    }
    // An even choice between the two other nodes gives about 100 of 200; the bound just asks that
    // a is picked regularly.
    EXPECT_GT(intoA, 50);

    // Dead ends: bounce, loop, or nothing.
    PXPathIterator it = At(b1, 2);
    EXPECT_EQ(it.Next(), b1);
    EXPECT_EQ(it.GetCurrentIndex(), 1);
    EXPECT_TRUE(it.GetReversed());
    it = At(b1, 2, false, false);
    it.bLoop = true;
    EXPECT_EQ(it.Next(), b1);
    EXPECT_EQ(it.GetCurrentIndex(), 0) << "loops to the other end";
    it = At(b1, 2, false, false);
    EXPECT_EQ(it.Next(), nullptr);
    // A failed step leaves the iterator where it was, so a caller can go on using it after a null
    // result.
    EXPECT_EQ(it.GetCurrentIndex(), 2) << "unchanged";
    EXPECT_EQ(it.GetCurrentSegment(), b1);
    it = At(b1, 2, true, false);
    it.bLoop = true;
    EXPECT_EQ(it.Next(), nullptr) << "a bi-directional iterator does not loop";
    it = At(b1, 1);
    EXPECT_EQ(it.Previous(), b1);
    EXPECT_EQ(it.GetCurrentIndex(), 0);
}

TEST_F(PXPathTest, DirectionalQueries) {
    PXPathSegment* a = Segment({V(0, 0, 0), V(1000, 0, 0), V(2000, 0, 0)});
    PXPathSegment* b = Segment({V(2000, 0, 0), V(3000, 0, 0)});
    PXPathIterator it = At(a, 1);
    // The question is whether a position lies beyond the iterator's point in the direction of
    // travel. The point is at x = 1000 and travel is along +x, so 1100 is past it, and the 50
    // units to the side make no difference.
    EXPECT_TRUE(it.IsPastPoint(V(1100, 50, 0)));
    EXPECT_FALSE(it.IsPastPoint(V(900, 0, 0)));
    // This form leaves height out, so a y of -300 does not matter.
    EXPECT_TRUE(it.IsPastPointXZ(V(1001, -300, 0)));
    EXPECT_FALSE(it.IsNode());
    EXPECT_TRUE(it.IsNearPoint(V(1000, 0, 9), 10.0f));
    // The radius is exclusive: a distance of 9 is near, and exactly 10 is not.
    EXPECT_FALSE(it.IsNearPoint(V(1000, 0, 10), 10.0f));
    it.bReversed = true;
    EXPECT_TRUE(it.IsPastPoint(V(900, 0, 0)));
    EXPECT_FALSE(it.IsPastPoint(V(1100, 0, 0)));

    it = At(a, 2);
    EXPECT_TRUE(it.IsNode());
    // HasNext looks across the junction, while GetNextPoint stays on the current segment. Code
    // that needs the point after a node has to step the iterator instead of relying on
    // GetNextPoint.
    EXPECT_TRUE(it.HasNext()) << "a branch leads on";
    EXPECT_EQ(it.GetNextPoint(), nullptr) << "but no next point on this segment";
    EXPECT_EQ(it.GetPreviousPoint(), a->GetPoint(1));
    it = At(a, 0);
    EXPECT_FALSE(it.HasPrevious()) << "nothing meets the start";
    EXPECT_EQ(it.GetPreviousPoint(), nullptr);
    EXPECT_EQ(it.GetNextPoint(), a->GetPoint(1));
    it.bReversed = true;
    EXPECT_TRUE(it.IsNode());
    EXPECT_FALSE(it.HasNext()) << "travelling back, the start is a dead end";
    EXPECT_TRUE(it.HasPrevious());
    it = At(b, 1);
    // At leaves bBounce on, yet the answer is false: HasNext does not count the turn round that
    // Next would make at a dead end.
    EXPECT_FALSE(it.HasNext());

    QEVector3 mid = V(-1, -1, -1);
    b->GetPositionAlongPath(0.5f, mid);
    EXPECT_FLOAT_EQ(mid.x, 2500.0f);
    // The parameter is a share of the total length, not of the number of points: 0.75 of 2000 is
    // 1500, halfway along the second step.
    a->GetPositionAlongPath(0.75f, mid);
    EXPECT_FLOAT_EQ(mid.x, 1500.0f);
    a->GetPositionAlongPath(2.0f, mid);
    EXPECT_FLOAT_EQ(mid.x, 2000.0f) << "beyond the end: the last point";
    PXPathSegment* still = Segment({V(7, 7, 7), V(7, 7, 7)}, 3);
    still->GetPositionAlongPath(0.5f, mid);
    // Both points are equal, so the length is 0 and a plain division would give NaN, which
    // compares unequal to 7.
    EXPECT_EQ(mid.x, 7.0f) << "a step of no length does not divide";

    EXPECT_EQ(a->GetNearestPoint(V(1400, 0, 0)), a->GetPoint(1));
    PXPathIterator near = PXPathManager::NearestPoint(0, V(2900, 10, 0));
    EXPECT_EQ(near.GetCurrentSegment(), b);
    EXPECT_EQ(near.GetCurrentIndex(), 1);
    near = PXPathManager::NearestNode(0, V(900, 0, 0));
    EXPECT_EQ(near.GetCurrentSegment(), a);
    // The interior point at 1000 is just 100 away. Of the ends, 0 is 900 away and 2000 is 1100
    // away, so index 0 wins.
    EXPECT_EQ(near.GetCurrentIndex(), 0) << "ends only: the interior point is skipped";
    EXPECT_EQ(PXPathManager::NearestPoint(5, V(0, 0, 0)).GetCurrentSegment(), nullptr) << "empty type";
    EXPECT_TRUE(PXPathManager::Begin(0) == At(a, 0));
    EXPECT_EQ(a->GetPointTangent(0).x, 1000.0f);
    // An inner tangent spans both neighbours and is not halved, 2000 - 0; an end has one neighbour
    // and uses that single step of 1000.
    EXPECT_EQ(a->GetPointTangent(1).x, 2000.0f);
    EXPECT_EQ(a->GetPointTangent(2).x, 1000.0f);
}

TEST_F(PXPathTest, SearchFindsRoutesAcrossJunctions) {
    PXPathSegment* a = Segment({V(0, 0, 0), V(1000, 0, 0)});
    PXPathSegment* b = Segment({V(1000, 0, 0), V(2000, 0, 0)});
    PXPathSegment* c = Segment({V(2000, 0, 0), V(3000, 0, 0)});
    float dist = 0.0f;
    // The array has one slot per junction and matches the depth limit of 10 passed to Find;
    // raising the limit means enlarging it too.
    int depth = -1, choices[10] = {};
    PXPathIterator from = At(a, 0);
    // A positive result is the branch to take at the first junction, counted round the ring from
    // 1. Below, -1 means the target lies ahead on the same segment with no junction to cross, and
    // 0 means no route within the limits. The route here is three segments of 1000 and two
    // junctions.
    EXPECT_EQ(from.Find(At(c, 1), 100000.0f, 10, &dist, &depth, choices), 1);
    EXPECT_EQ(depth, 2);
    EXPECT_EQ(choices[0], 1);
    EXPECT_EQ(choices[1], 1);
    EXPECT_FLOAT_EQ(dist, 3000.0f);
    EXPECT_EQ(from.Find(At(c, 1), 100000.0f, 1, &dist, &depth, choices), 0) << "two junctions needed";
    EXPECT_EQ(from.Find(At(c, 1), 2500.0f, 10, &dist, &depth, choices), 0) << "too far";
    EXPECT_EQ(At(a, 0).Find(At(a, 1), 100000.0f, 10, &dist, &depth, choices), -1);
    EXPECT_EQ(depth, 0);
    EXPECT_FLOAT_EQ(dist, 1000.0f);
    // Find searches only the way the iterator faces, even when it is bi-directional. Trying both
    // ways is left to SetTarget.
    EXPECT_EQ(At(a, 1).Find(At(a, 0), 100000.0f, 10, &dist, &depth, choices), 0) << "behind on the segment";

    // From b forward the target on a is out of reach; backwards it is close.
    PXPathFindingIterator finder;
    finder.Init();
    finder.SetTo(b, 0);
    // SetTarget may turn the iterator round, which is why the direction is checked after it.
    ASSERT_TRUE(finder.SetTarget(At(a, 0)));
    EXPECT_TRUE(finder.GetReversed());
    // One step is enough: a has two points, so entering it by its end lands on index 2 - 2 = 0,
    // the target.
    finder.NextToTarget();
    EXPECT_TRUE(finder.IsTarget());
    finder.NextToTarget();
    EXPECT_TRUE(finder.IsTarget()) << "nothing more to do there";

    PXPathFindingIterator oneWay;
    oneWay.Init();
    oneWay.bBiDirectional = false;
    oneWay.SetTo(b, 0);
    // Forward from b leads to c and its dead end, and a one-way finder may not turn back towards
    // a.
    EXPECT_FALSE(oneWay.SetTarget(At(a, 0)));
}

TEST_F(PXPathTest, SearchTakesTheShorterWayAndTheFirstOfEqualOnes) {
    PXPathSegment* a = Segment({V(0, 0, 0), V(1000, 0, 0)});
    PXPathSegment* up = Segment({V(1000, 0, 0), V(2000, 0, 500), V(3000, 0, 0)});
    PXPathSegment* down = Segment({V(1000, 0, 0), V(2000, 0, -500), V(3000, 0, 0)});
    PXPathSegment* c = Segment({V(3000, 0, 0), V(4000, 0, 0)});
    // The first node met along a's end ring decides a tie.
    PXPathNode* first = a->endNode.GetNext();
    PXPathSegment* firstSegment = a->endNode.pNextSegment;
    ASSERT_TRUE(first == &up->startNode || first == &down->startNode);
    PXPathFindingIterator f;
    f.Init();
    f.bBiDirectional = false;
    f.SetTo(a, 0);
    ASSERT_TRUE(f.SetTarget(At(c, 1)));
    // One choice is made at a's end and one at the far junction leading into c.
    EXPECT_EQ(f.numChoices, 2);
    EXPECT_EQ(f.choices[0], 1);
    std::vector<PXPathSegment*> visited;
    // The cap turns a route that never arrives into a failed check instead of an endless loop.
    for (int i = 0; i < 20 && !f.IsTarget(); i++) {
        f.NextToTarget();
        // A segment is noted when it differs from the last one noted, so several steps on one
        // segment count once and the list reads a, the first branch, c.
        if (visited.empty() || visited.back() != f.GetCurrentSegment()) {
            visited.push_back(f.GetCurrentSegment());
        }
    }
    EXPECT_TRUE(f.IsTarget());
    ASSERT_EQ(visited.size(), 3u);
    EXPECT_EQ(visited[1], firstSegment);
    EXPECT_EQ(visited[2], c);

    // A longer loop round from c's end back to a's start: from up's middle,
    // going backwards to a is shorter than going on round.
    Segment({V(4000, 0, 0), V(4000, 0, 5000), V(0, 0, 5000), V(0, 0, 0)});
    PXPathFindingIterator g;
    g.Init();
    g.SetTo(up, 1);
    // Going back costs about 1118 + 1000 = 2118 units, while the added loop alone is 14000 long.
    ASSERT_TRUE(g.SetTarget(At(a, 0)));
    EXPECT_TRUE(g.GetReversed()) << "the backward route is shorter";
    for (int i = 0; i < 20 && !g.IsTarget(); i++) {
        g.NextToTarget();
        EXPECT_NE(g.GetCurrentSegment(), c);
    }
    EXPECT_TRUE(g.IsTarget());
}

// A grid of n x n junctions 1000 apart, each joined to its right and upper
// neighbours by a two-point segment; the segment leaving junction (x, y) to
// the right (upward on the last column) is at index (y * n + x) of the list.
std::vector<PXPathSegment*> GridOf(int n, const std::function<PXPathSegment*(QEVector3, QEVector3)>& segment) {
    // The top right corner has neither a right nor an upper neighbour, so its entry stays null.
    std::vector<PXPathSegment*> from((size_t)(n * n), nullptr);
    for (int y = 0; y < n; y++) {
        for (int x = 0; x < n; x++) {
            const QEVector3 at = V(1000.0f * (float)x, 0, 1000.0f * (float)y);
            PXPathSegment* right = x + 1 < n ? segment(at, V(1000.0f * (float)(x + 1), 0, 1000.0f * (float)y)) : nullptr;
            PXPathSegment* up = y + 1 < n ? segment(at, V(1000.0f * (float)x, 0, 1000.0f * (float)(y + 1))) : nullptr;
            // A junction may create two segments but only one is returned, the right one where it
            // exists. The other is still linked into the grid.
            from[(size_t)(y * n + x)] = right ? right : up;
        }
    }
    return from;
}

// Searches that look at many segments still give the depth-first answer:
// on a 20 x 20 grid from (10, 10) toward (11, 18), forward up the column
// (9 junctions, 9000 units) beats the way back (10 junctions, 10000).
TEST_F(PXPathTest, ALongSearchOnAGridKeepsTheShortestRoute) {
    const int n = 20;
    const std::vector<PXPathSegment*> from =
        GridOf(n, [&](QEVector3 a, QEVector3 b) { return Segment({a, b}); });
    PXPathFindingIterator f;
    f.Init();
    f.SetTo(from[10 * n + 10], 0);
    const PXPathIterator target = At(from[18 * n + 10], 1);
    ASSERT_TRUE(f.SetTarget(target));
    EXPECT_FALSE(f.GetReversed());
    // The route runs to (11, 10) and then up to (11, 18). It makes a choice at each junction in
    // column 11 from height 10 to 18, which is nine, the last one leading onto the target's
    // segment.
    EXPECT_EQ(f.numChoices, 9);
    float dist = 0.0f;
    int depth = 0, choices[10] = {};
    EXPECT_GT(At(from[10 * n + 10], 0).Find(target, 100000.0f, 10, &dist, &depth, choices), 0);
    EXPECT_FLOAT_EQ(dist, 9000.0f);
    EXPECT_EQ(depth, 9);
}

// A network where many segments meet at one point has more routes than any
// search could walk: the search gives up instead of running for ever.
TEST_F(PXPathTest, ASearchOverAStarOfSegmentsEnds) {
    // Loops out of the hub and back: every end of every loop meets there.
    const int loops = 40;
    std::vector<PXPathSegment*> star;
    for (int i = 0; i < loops; i++) {
        const float a = 6.2831853f * (float)i / (float)loops;
        star.push_back(Segment({V(0, 0, 0), V(100.0f * cosf(a), 0, 100.0f * sinf(a)), V(0, 0, 0)}));
    }
    // Both ends of all 40 loops meet at the hub, so the ring has 80 nodes and each sees 79 others.
    ASSERT_EQ(star[0]->endNode.numBranches, 2 * loops - 1);
    // No segment leads here, so the search cannot stop early by succeeding. The distance limit
    // does not help either: ten loops of 200 units are 2000 of the 100000 allowed, while 79
    // choices at ten junctions make about 9 x 10^18 routes.
    PXPathSegment* away = Segment({V(90000, 0, 0), V(91000, 0, 0)});
    float dist = 0.0f;
    int depth = 0, choices[10] = {};
    EXPECT_EQ(At(star[0], 0).Find(At(away, 1), 100000.0f, 10, &dist, &depth, choices), 0);
}

TEST_F(PXPathTest, SplinePathsLoadAndLoop) {
    PXSplinePathSegmentProp* loop = LoadSpline(
        "type = 4\nwaypoints {\n  waypoint = 0 0 0\n  waypoint = 400 0 0\n  waypoint = 400 0 400\n"
        "  waypoint = 0 0 400\n  waypoint = 0 0 50\n}\n");
    PXSplinePathSegment& s = loop->segment;
    // Closing this loop moves the existing last point and adds none, unlike bMakeLoop below.
    ASSERT_EQ(s.GetNumPoints(), 5);
    // Spline points are twice as far apart in memory as plain ones, 32 bytes against 16, so code
    // that walks the points of either kind must step by pointSize and not by sizeof(PXPathPoint).
    EXPECT_EQ(s.pointSize, 32);
    EXPECT_TRUE(s.bLooped) << "ends 50 apart";
    EXPECT_EQ(s.GetLastPoint()->z, 0.0f) << "the last point moved onto the first";
    const QEVector3 t0 = s.spline.nodes[0].GetVelocity(), tn = s.spline.nodes[4].GetVelocity();
    EXPECT_TRUE(t0.x == tn.x && t0.y == tn.y && t0.z == tn.z) << "merged end tangents";
    EXPECT_FLOAT_EQ(s.GetPoint(1)->w, 400.0f) << "distances in the points' fourth word";
    // The two records are offset by one: a point's w is the step that reaches it, while a spline
    // node's distance is the step that leaves it. The same 400 therefore sits at point 1 and at
    // node 0.
    EXPECT_FLOAT_EQ(s.spline.nodes[0].GetDistance(), 400.0f) << "beside the spline's own";
    EXPECT_EQ(PXPathManager::GetPathList(4), &s);
    const QEVector3 p = s.GetPosition(0.0f);
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);

    PXSplinePathSegmentProp* open = LoadSpline("type = 4\nwaypoint = 0 0 1000\nwaypoint = 200 0 1000\n"
                                                "waypoint = 400 0 1200\n");
    // The ends are about 447 apart, too far to be closed without bMakeLoop.
    EXPECT_FALSE(open->segment.bLooped);
    EXPECT_EQ(open->segment.GetNumPoints(), 3) << "single lines build the spline too";
    EXPECT_NEAR(open->segment.GetPosition(1.0f).x, 400.0f, 1e-3f);

    PXSplinePathSegmentProp* made = LoadSpline(
        "type = 5\nwaypoints {\n  waypoint = 0 0 0\n  waypoint = 500 0 0\n  waypoint = 500 0 500\n}\n", true);
    // The ends are about 707 apart, so closeness would not close this path. The flag appends a
    // fourth node at the first one's position, which is why the last x is 0 and not 500.
    EXPECT_EQ(made->segment.GetNumPoints(), 4) << "a closing node added";
    EXPECT_TRUE(made->segment.bLooped);
    EXPECT_EQ(made->segment.GetLastPoint()->x, 0.0f);

    PXSplinePathSegmentProp* many = LoadSpline(Singles(70, 6));
    // The limit of 64 single lines holds for the spline form as well.
    EXPECT_EQ(many->segment.GetNumPoints(), 64);
}

} // namespace
