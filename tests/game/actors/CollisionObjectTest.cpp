// The sphere collision object in the actor world: responses, creases,
// force masks, teleport, result lists.
#include "game/actors/CollisionObject.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ActorWorld.h"

namespace {

TEST_F(ColObjWorld, TinyMovesAndResponsesAgainstTheFloor) {
    const struct {
        const char* name;
        bool bQuick;
        int response;
        QEVector3 start, move;
        int iterations;
        QEVector3 endPos, endMove;
    } cases[] = {
        // Below 0.05 the quick resolver stays; the full one moves from 0.05.
        {"quick, tiny", true, 1, V(0, 50, 0), V(0.045f, 0, 0), 1, V(0, 50, 0), V(0, 0, 0)},
        {"full, tiny", false, 1, V(0, 50, 0), V(0.06f, 0, 0), 1, V(0.06f, 50, 0), V(0.06f, 0, 0)},
        // 40 to the floor less the skin; the rest mirrored.
        {"bounce", false, COLOBJ_RESPONSE_BOUNCE, V(0, 50, 0), V(0, -100, 0), 1, V(0, 10.05f, 0), V(0, 60.05f, 0)},
        {"stop", false, COLOBJ_RESPONSE_STOP, V(0, 50, 0), V(30, -100, 0), 4, V(12.0f, 10.0f, 0), V(0, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        desc.defaultResponse = c.response;
        desc.maxIterations = c.iterations;
        CollisionObject o;
        Start(&o, c.start, c.bQuick);
        QEVector3 move = c.move;
        o.Update(&move, 0.0f);
        const float tol = c.response == COLOBJ_RESPONSE_STOP ? 0.2f : 1e-3f;
        EXPECT_NEAR(o.GetPos().x, c.endPos.x, tol);
        EXPECT_NEAR(o.GetPos().y, c.endPos.y, tol);
        EXPECT_NEAR(move.x, c.endMove.x, 1e-3f);
        EXPECT_NEAR(move.y, c.endMove.y, 1e-3f);
        o.Deinit();
    }
}

TEST_F(ColObjWorld, SlidingIntoTheCornerFollowsTheCrease) {
    // The full resolver keeps 0.05 off each surface (a little more where it
    // eases out of the crease). The quick one pushes out of contacts found
    // within 1.05 radius to a clearance of radius / 1.05.
    const struct {
        bool bQuick;
        float lo, hi;
    } cases[] = {{false, kRadius + 0.04f, kRadius + 0.25f}, {true, kRadius * 0.95238f - 0.01f, kRadius * 1.05f + 0.01f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bQuick ? "quick" : "full");
        CollisionObject o;
        Start(&o, V(50, 10.1f, -100), c.bQuick);
        float lastZ = o.GetPos().z;
        // The full resolver follows the crease with what the move keeps of
        // its first direction, so it takes longer.
        for (int i = 0; i < 200; i++) {
            QEVector3 move = V(4, -1, 3);
            o.Update(&move, 0.0f);
            const QEVector3 p = o.GetPos();
            if (p.x > 89.0f && p.z < 80.0f) {
                // In the crease of floor and wall: along it, off both.
                EXPECT_GT(p.z, lastZ);
                ExpectClearance(p.y, c.lo, c.hi);
                ExpectClearance(100.0f - p.x, c.lo, c.hi);
            }
            lastZ = p.z;
        }
        const QEVector3 p = o.GetPos();
        ExpectClearance(p.y, c.lo, c.hi);
        ExpectClearance(100.0f - p.x, c.lo, c.hi);
        ExpectClearance(100.0f - p.z, c.lo, c.hi); // stopped in the corner
        EXPECT_EQ(Contacts(p, c.lo - 0.01f), 0) << "out of every surface";
        EXPECT_TRUE(o.HasHitWall());
        o.Deinit();
    }
}

TEST_F(ColObjWorld, SteepFloorsAreWallsUnlessTheirFlagsForceTheFloorList) {
    for (u32 forceMask : {0u, 1u << kSlopeMaterial}) {
        SCOPED_TRACE(forceMask);
        desc.floor.forceMask = forceMask;
        CollisionObject o;
        Start(&o, V(-150, 80, 0), false);
        QEVector3 move = V(0, -60, 0);
        EXPECT_EQ(o.Update(&move, 0.0f), COLOBJ_HIT);
        EXPECT_EQ(o.HasHitFloor(), forceMask != 0);
        EXPECT_EQ(o.HasHitWall(), forceMask == 0);
        EXPECT_EQ(o.HasHitFloor() ? o.GetFloorMaterialID() : 0u, forceMask);
        o.Deinit();
    }
}

TEST_F(ColObjWorld, TeleportRisesOutOfRockStepByStep) {
    CollisionObject o;
    Start(&o, V(40, 35, -300), false); // Init teleports with 50 passes
    const QEVector3 p = o.GetPos();
    EXPECT_GT(p.y, 40.0f + kRadius - 0.5f) << "on top of the rock";
    EXPECT_NEAR(p.x, 40.0f, 1.0f);
    EXPECT_NEAR(p.z, -300.0f, 1.0f);
    EXPECT_EQ(Contacts(p, kRadius * 0.95f), 0);
    // Deep inside, beside a wall of the rock, a level push with a deep
    // contact raises the sphere by a step of 0.1 + radius / passes; the
    // next pass, level and shallow, ends the search.
    for (int passes : {1, 2, 4}) {
        SCOPED_TRACE(passes);
        o.Teleport(V(26, 20, -300), 0.0f, passes);
        EXPECT_NEAR(o.GetPos().y, 20.0f + 0.1f + kRadius / (float)passes, 1e-4f);
        EXPECT_TRUE(o.HasHitAnything()) << "the last pass's contacts";
    }
    // Kept: the origin gets no passes.
    o.Teleport(V(0, 0, 0), 0.0f, 50);
    EXPECT_EQ(o.GetPos().y, 0.0f);
    EXPECT_FALSE(o.HasHitAnything());
    o.Deinit();
}

TEST_F(ColObjWorld, ListsKeepTheirContactsForTinyMovesAndAnswerQueries) {
    CollisionObject o;
    Start(&o, V(0, 30, 0), false);
    EXPECT_EQ(o.GetFloorProp(), nullptr) << "no floor contact: null, not a stale record";
    EXPECT_EQ(o.GetFloorMaterialID(), 0u);
    QEVector3 move = V(0, -40, 0);
    EXPECT_EQ(o.Update(&move, 0.0f), COLOBJ_HIT);
    EXPECT_TRUE(o.HasHitFloor());
    EXPECT_EQ(o.GetFloorMaterialID(), 2u);
    EXPECT_EQ(o.GetFloorProp(), nullptr) << "level geometry has no prop";
    EXPECT_TRUE(o.floor.HitID(2));
    EXPECT_FALSE(o.floor.HitID(4));
    move = V(0.005f, 0, 0);
    EXPECT_EQ(o.Update(&move, 0.0f), COLOBJ_HIT) << "a tiny move keeps the lists";
    move = V(0, 30, 0);
    EXPECT_EQ(o.Update(&move, 0.0f), COLOBJ_NO_HIT);
    o.Deinit();
}

TEST(ContextInfo, EqualPositionsReplaceAFullListDropsAndSortingPutsTheDeepestLast) {
    ColObjDescriptor d;
    d.Init();
    d.floor.capacity = 3;
    CollisionObject o;
    o.pDescriptor = &d;
    QECollisionResult results[3 + 4 + 4];
    o.floor = {3, 0, results, 0};
    const float dists[] = {0.5f, 2.0f, 1.0f, 3.0f};
    for (int i = 0; i < 4; i++) {
        QECollisionResult r;
        r.Init();
        r.normal = V(0, 1, 0);
        r.pos = V((float)i, 0, 0);
        r.dist = dists[i];
        o.StoreResult(&r, &r.normal);
    }
    EXPECT_EQ(o.floor.count, 3) << "the fourth dropped";
    QECollisionResult again;
    again.Init();
    again.normal = V(0, 1, 0);
    again.pos = V(1, 0, 0);
    again.dist = 0.25f;
    o.floor.Add(&again);
    EXPECT_EQ(o.floor.count, 3);
    EXPECT_EQ(o.floor.results[1].dist, 0.25f) << "same position overwritten";
    o.SortResults();
    EXPECT_EQ(o.floor.LastResult()->dist, 1.0f);
    EXPECT_EQ(o.floor.results[2].dist, 1.0f);
    EXPECT_EQ(o.floor.response, COLOBJ_RESPONSE_SLIDE);
}

} // namespace

#include "game/actors/HurtMessage.h"

namespace {

class HurtRecorder : public QEProp {
public:
    void Message(QEMessage* msg) override {
        if (msg->id == HurtMessage::ID) {
            hurts.push_back(*static_cast<HurtMessage*>(msg));
        } else if (msg->id == CollisionObjectCollideMsg::ID) {
            collides++;
        }
    }
    std::vector<HurtMessage> hurts;
    int collides = 0;
};

TEST_F(ColObjWorld, PushOutHurtsTheOwnerOnKnockBackSurfaces) {
    // A spiked post: a sphere item whose flags carry bit 0x40000000.
    QEPropDescriptor postDesc;
    postDesc.Init();
    HurtRecorder post;
    post.pDescriptor = &postDesc;
    post.Init();
    QEVector3 postPos = V(0, 25, -200);
    QECollisionInfo postInfo;
    postInfo.prop = &post;
    QECollision_GetManager(0)->AddSphere(&postPos, 6.0f, 0.0f, QEVector(1, 1, 1, 1), QECOLLISION_MODE_STATIC,
                                         &postInfo, 0x40000000u);
    HurtRecorder owner;
    owner.pDescriptor = nullptr;
    owner.Init();
    Matrix facing;
    facing.SetIdentity(); // faces -Z
    owner.pLocalToWorld = &facing;

    for (bool bKnockBack : {false, true}) {
        SCOPED_TRACE(bKnockBack);
        owner.hurts.clear();
        CollisionObject o;
        desc.maxIterations = 1;
        EXPECT_TRUE(o.Init(&desc, V(0, 25, -170), true, nullptr, false, false, 0, &owner, bKnockBack));
        o.SetPerformPushOut(true);
        QEVector3 move = V(0, 0, -20); // into the post's sphere
        o.Update(&move, 0.0f);
        EXPECT_GT(post.collides, 0);
        EXPECT_GT((o.GetPos() - postPos).Magnitude(), 6.0f + kRadius * 0.9f) << "pushed out";
        ASSERT_EQ(owner.hurts.size(), bKnockBack ? 1u : 0u);
        if (bKnockBack) {
            const HurtMessage& h = owner.hurts[0];
            EXPECT_EQ(h.type, 2u);
            EXPECT_EQ(h.pSource, &post);
            EXPECT_FLOAT_EQ(h.knockBack.x, 0.0f);
            EXPECT_FLOAT_EQ(h.knockBack.y, 100.0f);
            EXPECT_FLOAT_EQ(h.knockBack.z, 500.0f); // -500 x facing.z
            EXPECT_EQ(h.rumble, HurtMessage::RUMBLE_STRONG);
        }
        o.Deinit();
    }
}

} // namespace
