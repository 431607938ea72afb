// The grind rail: its spline, posts, end caps and capsules for rails of
// several lengths; which rail a mover's contacts touched (the class-wide
// list, chunks out of play, the type initialised last first); the
// collision byte and the messages that switch it; the hero's entries.
#include <gtest/gtest.h>

#include <cmath>

#include "TraversalWorld.h"
#include "engine/collision/QECollisionItem.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "framework/PropFlags.h"
#include "game/actors/CollisionObject.h"
#include "game/hero/HeroNeighbours.h"
#include "game/traversal/GrindRail.h"

namespace {

const uint8_t kGrey[4] = {128, 128, 128, 255};
// Rails sit this high so that nothing but rails can answer a sphere test. Posts hang below the
// centre line: 1000 less a 300 post puts each post's origin at y 700.
const float kRailY = 1000.0f;
const float kPostTop = 300.0f;

// Makes one sub-object per name, each with the same box and the single material 0. The names are
// the only difference, so "M_Post" and "c_collide" give a drawn part and a collision part of equal
// shape.
MdlModel Boxes(const std::vector<std::string>& names, const float size[3], const float at[3]) {
    MdlModel m;
    m.materials = {"effect_white"};
    for (const std::string& name : names) {
        MdlSubObject s;
        s.name = name;
        MdlPart p;
        p.material = 0;
        Mdl_AddBox(&p, size, at, kGrey);
        s.parts = {p};
        m.subObjects.push_back(s);
    }
    return m;
}

// Two types share one class, so the class-wide descriptor list has two entries to walk. The tests
// rely on that when they check which type is reported.
const char* const kTypes = "[Rail]\nalias = CLS_GrindRail\nmaterialID = 64\nMaxDrawDist = 5000\n"
                           "[OtherRail]\nalias = CLS_GrindRail\n";

// A placement of the type through the (x, z) points at kRailY.
std::string Rail(const char* type, const std::vector<std::pair<float, float>>& points, const std::string& keys) {
    // The keys come after the default postModel line, so a case can give the key again and have
    // its own value hold, as the closed square does with "none". Each key must end in a newline,
    // because the waypoint block follows directly.
    std::string s = std::string("[") + type + "] {\n radius = 5\n postModel = Post\n" + keys + " waypoints {\n";
    for (const auto& p : points) {
        s += "  waypoint = " + std::to_string(p.first) + " " + std::to_string(kRailY) + " " +
             std::to_string(p.second) + "\n";
    }
    return s + " }\n}\n";
}

// Places real rails through scene text and probes them with sphere tests. The fixture's own chunk
// acts as the working chunk, and its collision manager receives the capsules that Touch() later
// finds.
class GrindRailWorld : public TraversalWorld {
protected:
    void SetUp() override {
        // A post 300 tall standing on its origin; the cap a small box.
        const float post[3] = {10, kPostTop, 10}, postAt[3] = {0, kPostTop * 0.5f, 0};
        AddModel("Post", Boxes({"M_Post", "c_collide"}, post, postAt));
        const float cap[3] = {20, 20, 20}, capAt[3] = {0, 0, 0};
        AddModel("P1114_EndCap", Boxes({"M_Cap"}, cap, capAt));
        TraversalWorld::SetUp();
        chunk.pCollisionManager = Manager(QEVector(-500, 0, -2000), QEVector(25000, 3000, 2000));
        // Both globals are saved before they are replaced. InstallHeroEntries() writes into
        // gHeroTraversal, so taking the copy after it would restore the wrong entries.
        savedChunk = gQE.pWorkingChunk;
        gQE.pWorkingChunk = &chunk;
        savedTraversal = gHeroTraversal;
        GrindRail::InstallHeroEntries();
    }
    void TearDown() override {
        gHeroTraversal = savedTraversal;
        // The global must stop pointing at the fixture's chunk before the fixture is destroyed.
        gQE.pWorkingChunk = savedChunk;
        TraversalWorld::TearDown();
    }
    GrindRail* Make(const char* type, const std::vector<std::pair<float, float>>& points,
                    const std::string& keys = "") {
        // The scene starts once per test, so further calls add rails beside the earlier ones. The
        // new rail is taken as the last prop of the scene, and the cast needs a type whose alias
        // is CLS_GrindRail.
        if (!bSceneUp) {
            StartScene(kTypes);
        }
        LoadChunk(Rail(type, points, keys));
        return static_cast<GrindRail*>(scene.props.back());
    }
    // The contacts of a sphere of radius 10 at (x, kRailY + 12, z): on the
    // top of a rail of radius 5 running there.
    int Touch(float x, float z, QECollisionResult* results, int capacity) {
        // The centre is 12 above the rail's line and the radii add up to 10 + 5 = 15, so the
        // sphere sinks 3 into the capsule instead of just grazing it.
        return QECollision_SphereCollide(QEVector(x, kRailY + 12.0f, z), 10.0f, results, capacity,
                                         QECOLLISION_MODE_ALL, 0);
    }

    QEDistanceLevelChunk chunk;
    QELevelChunk* savedChunk = nullptr;
    HeroTraversalNeighbour savedTraversal = {};
};

TEST_F(GrindRailWorld, BuildsItsSplinePostsCapsulesAndCapsByLength) {
    struct Case {
        const char* name;
        std::vector<std::pair<float, float>> points;
        const char* keys;
        int nodes;
        // Posts stand 20 in from each end with equal gaps between them. A rail of 1200 leaves
        // 1160, split into five gaps of 232; one of 250 leaves a single gap of 210. The rails of
        // 100 and 20 get one post, at their far end.
        std::vector<float> posts; // x of each post (the rails run along +X from 0)
        // A capsule covers up to 100 of length and the last takes the remainder: 1040 gives ten
        // full ones and one of 40. An exact multiple such as 1200 gives 12 and no empty
        // thirteenth.
        int capsules;
        float lastCapsule; // length of the last capsule (-1: a curve, not checked)
        bool bCap;
    } cases[] = {
        {"a closed square", {{0, 0}, {400, 0}, {400, 400}, {0, 400}}, " bLooping = true\n postModel = none\n", 5,
         {}, 16, -1.0f, false},
        {"1040 units", {{0, 0}, {1040, 0}}, "", 2, {20, 220, 420, 620, 820, 1020}, 11, 40.0f, true},
        {"250 units", {{0, 0}, {250, 0}}, "", 2, {20, 230}, 3, 50.0f, true},
        {"1200 units", {{0, 0}, {1200, 0}}, "", 2, {20, 252, 484, 716, 948, 1180}, 12, 100.0f, true},
        {"100 units", {{0, 0}, {100, 0}}, " postSpacing = 200\n", 2, {100}, 1, 100.0f, true},
        {"20 units", {{0, 0}, {20, 0}}, "", 2, {20}, 1, 20.0f, true},
        {"no spacing", {{0, 0}, {500, 0}}, " postSpacing = 0\n", 2, {}, 5, 100.0f, true},
        {"a negative spacing", {{0, 0}, {500, 0}}, " postSpacing = -50\n", 2, {}, 5, 100.0f, true},
        {"no capsules", {{0, 0}, {500, 0}}, " bCollide = false\n bCap = false\n", 2, {20, 250, 480}, 0, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GrindRail* rail = Make("Rail", c.points, c.keys);
        ASSERT_TRUE(rail->HasSpline());
        EXPECT_EQ(rail->spline.numNodes, c.nodes);
        // Stops the test on a wrong count, since the loop below indexes the list by the expected
        // size.
        ASSERT_EQ(rail->postPositions.count, (int)c.posts.size());
        for (int k = 0; k < (int)c.posts.size(); k++) {
            const QEVector3 p = *rail->postPositions.Get(k);
            EXPECT_NEAR(p.x, c.posts[k], 0.05f) << "post " << k;
            EXPECT_NEAR(p.y, kRailY - kPostTop, 0.01f) << "its top meets the centre line";
        }
        EXPECT_EQ(rail->numCapsules, c.capsules);
        if (c.capsules > 0 && c.lastCapsule > 0.0f) {
            // The last capsule made is the one the collision byte's handle holds.
            const QECollisionCapsuleItem* last = (const QECollisionCapsuleItem*)rail->collisionInfo.handle;
            const QEVector3 d = last->end1 - last->end0;
            EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), c.lastCapsule, 0.05f);
        }
        // The looping square never turns caps off in its keys, yet must have none, as a closed
        // rail has no ends.
        EXPECT_EQ(rail->pEndCapModel != nullptr, c.bCap);
        // Four waypoints become five nodes because looping repeats the first one at the end. The
        // length then includes the closing side: 4 x 400 = 1600.
        if (c.nodes == 5) {
            EXPECT_TRUE(rail->bLooping);
            EXPECT_EQ(rail->spline.nodes[4].position.x, rail->spline.nodes[0].position.x);
            EXPECT_NEAR(rail->spline.totalLength, 1600.0f, 0.5f);
        }
        EXPECT_NEAR(rail->GetPos().x, c.points[0].first, 1e-3f) << "the prop stands at the rail's start";
    }
}

TEST_F(GrindRailWorld, ARailOfFewerThanTwoWaypointsBuildsNothing) {
    // Looping is switched on for both cases, so closing the loop must not turn a single waypoint
    // into a two-node spline.
    for (const auto& points : {std::vector<std::pair<float, float>>{}, {{10.0f, 0.0f}}}) {
        GrindRail* rail = Make("Rail", points, " bLooping = true\n");
        EXPECT_FALSE(rail->HasSpline());
        EXPECT_EQ(rail->numCapsules, 0);
        EXPECT_EQ(rail->postPositions.count, 0);
        EXPECT_EQ(rail->pEndCapModel, nullptr);
        EXPECT_EQ(gHeroTraversal.GrindRailGetInfo(rail), nullptr) << "not a rail the hero can ride";
        // Drawing has no spline, post or cap to work with here and must simply return.
        rail->Draw();
    }
}

TEST_F(GrindRailWorld, TestHitFindsTheFirstContactOfARailType) {
    GrindRail* first = Make("Rail", {{0, 0}, {1000, 0}});
    GrindRail* bare = Make("Rail", {{0, 500}, {1000, 500}}, " bCollide = false\n");
    QECollisionResult results[8];
    // The room's floor is far below: only rails answer up here.
    ContextInfo none = {8, Touch(500, 500, results, 8), results, 0};
    // The probe sits right on the bare rail at z = 500, so zero contacts comes from bCollide and
    // not from a miss.
    EXPECT_EQ(none.count, 0) << "a rail without capsules gives no contacts";
    EXPECT_FALSE(GrindRail_TestHit(&none, nullptr));
    EXPECT_EQ(gHeroTraversal.GrindRailTestHit(&none), nullptr);
    ContextInfo on = {8, Touch(500, 0, results, 8), results, 0};
    ASSERT_GT(on.count, 0);
    int index = -1;
    EXPECT_TRUE(GrindRail_TestHit(&on, &index));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(GrindRail_TestHit(&on, nullptr)) << "a null index only answers";
    EXPECT_EQ(gHeroTraversal.GrindRailTestHit(&on), first);
    // With bGrindable left out of the keys a rail counts as usable.
    EXPECT_TRUE(gHeroTraversal.GrindRailIsUsable(first));
    EXPECT_NE(bare, first);
}

TEST_F(GrindRailWorld, TheTypeInitialisedLastIsReportedAndChunksOutOfPlayAreSkipped) {
    GrindRail* a = Make("Rail", {{0, 0}, {1000, 0}});
    GrindRail* b = Make("OtherRail", {{0, 30}, {1000, 30}});
    // One sphere touching both rails, the first type's contact first.
    QECollisionResult results[8];
    // The lines lie at z = 0 and z = 30, so the sphere at z = 15 is 15 from both. Its radius of 12
    // plus the rail's 5 makes 17, an overlap of 2 on each side.
    const int n = QECollision_SphereCollide(QEVector(450, kRailY, 15), 12.0f, results, 8, QECOLLISION_MODE_ALL, 0);
    ContextInfo both = {8, n, results, 0};
    int bAt = -1;
    // Running backwards leaves bAt at the lowest index that belongs to b, which is the contact the
    // hit test should return for that type.
    for (int i = n - 1; i >= 0; i--) {
        bAt = results[i].GetProp() == b ? i : bAt;
    }
    ASSERT_GE(bAt, 0);
    ASSERT_NE(results[0].GetProp(), results[n - 1].GetProp()) << "both rails touched";
    GrindRailDescriptor* last = GrindRailDescriptor::pFirstDesc;
    ASSERT_EQ(last, b->pDescriptor) << "the later type heads the list";
    int index = -1;
    ASSERT_TRUE(GrindRail_TestHit(&both, &index));
    // The answer follows the order of the descriptor list, not of the contacts: b's type is asked
    // first although a's contact comes earlier in the array.
    EXPECT_EQ(index, bAt);
    // Its chunk out of play, the other type's contact is found.
    QEDistanceLevelChunk outOfPlay;
    // Moving only the descriptor's chunk is enough. The contacts in the array stay the same, and
    // both the hit test and GetFirstLinkedDesc() now pass over this type.
    last->pChunk = &outOfPlay;
    ASSERT_TRUE(GrindRail_TestHit(&both, &index));
    EXPECT_EQ(results[index].GetProp(), a);
    EXPECT_EQ(GrindRailDescriptor::GetFirstLinkedDesc(), a->pDescriptor);
    last->pChunk = nullptr;
}

TEST_F(GrindRailWorld, TheCollisionByteFollowsFlagsMessagesAndRiders) {
    GrindRail* off = Make("Rail", {{0, 0}, {1000, 0}}, " bEnabled = false\n");
    EXPECT_FALSE(off->IsCollisionEnabled()) << "prop flags without 0x58000";
    QECollisionResult results[8];
    EXPECT_EQ(Touch(500, 0, results, 8), 0);
    // The message changes both the prop flag and the collision byte, unlike the hero's entry
    // further down, which leaves the flags alone.
    Send(off, PROPFLAG_MSG_ENABLE);
    EXPECT_TRUE(off->IsCollisionEnabled());
    EXPECT_EQ(off->flags & PROPFLAG_ENABLED, (u32)PROPFLAG_ENABLED);
    EXPECT_GT(Touch(500, 0, results, 8), 0);
    // A rider gets on: only the byte changes.
    const u32 flags = off->flags;
    gHeroTraversal.GrindRailSetCollision(off, false);
    EXPECT_FALSE(off->IsCollisionEnabled());
    EXPECT_EQ(off->flags, flags);
    // The capsules still exist, but a cleared byte keeps them out of the results.
    EXPECT_EQ(Touch(500, 0, results, 8), 0);
    gHeroTraversal.GrindRailSetCollision(off, true);
    EXPECT_TRUE(off->IsCollisionEnabled());
    Send(off, PROPFLAG_MSG_DISABLE);
    EXPECT_FALSE(off->IsCollisionEnabled());
    EXPECT_TRUE(off->IsDisabled());
    EXPECT_EQ(off->flags & PROPFLAG_ENABLED, 0u);
}

TEST_F(GrindRailWorld, TheHeroReadsTheRailsKeys) {
    GrindRail* rail = Make("Rail", {{0, 0}, {600, 0}, {600, 600}},
                           " leanAmount = 250\n doubleDirection = true\n bGrindable = false\n");
    const HeroGrindRailInfo* info = gHeroTraversal.GrindRailGetInfo(rail);
    ASSERT_NE(info, nullptr);
    // The hero gets a pointer to the rail's own spline, not a copy, so it is good only while the
    // rail lives.
    EXPECT_EQ(info->pSpline, &rail->spline);
    EXPECT_EQ(info->radius, 5.0f);
    EXPECT_EQ(info->leanAmount, 250.0f);
    EXPECT_TRUE(info->bDoubleDirection);
    EXPECT_FALSE(info->bLooping);
    EXPECT_FALSE(gHeroTraversal.GrindRailIsUsable(rail)) << "it still collides but cannot be got on";
    QECollisionResult results[8];
    EXPECT_GT(Touch(0, 0, results, 8), 0);
}

} // namespace
