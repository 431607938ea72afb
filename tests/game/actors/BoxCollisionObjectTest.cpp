// The box collision object in the actor world: setting down on floor and
// ramp, wall rebound, trapped, props it drives through or is blocked by,
// and the push-apart of racing vehicles.
#include "game/actors/BoxCollisionObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ActorWorld.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/BoundingVolume.h"
#include "framework/PXMath.h"

namespace {

// A prop that records the messages it receives and answers speed queries.
class Recorder : public QEProp {
public:
    // The id is logged before any answer, so a query counts as received even when bAnswer is
    // false. Answers are written into the message itself, where the sender reads them.
    void Message(QEMessage* msg) override {
        ids.push_back(msg->id);
        if (msg->id == GetSpeedMsg::ID && bAnswer) {
            GetSpeedMsg* s = static_cast<GetSpeedMsg*>(msg);
            s->velocity = velocity;
            s->mass = 1.0f;
            s->bProtected = 1;
        }
    }
    int Count(int id) const {
        int n = 0;
        for (int i : ids) {
            n += i == id;
        }
        return n;
    }
    std::vector<int> ids;
    bool bAnswer = false;
    QEVector4 velocity = {0, 0, 0, 0};
};

class Box : public ColObjWorld {
protected:
    // These values replace those the base just gave desc, so the base has to run first. The
    // bounding box spans -10..10 in x and z and 0..10 in y around the transform's position.
    void SetUp() override {
        ColObjWorld::SetUp();
        savedDt = gUpdateTimeDelta;
        gUpdateTimeDelta = 1.0f / 60.0f;
        desc.heightOffset = 5.0f;
        desc.maxIterations = 1;
        bv.min = V(-10, 0, -10);
        bv.size = V(20, 10, 20);
    }
    // Some tests have already called Deinit on the box, so this second call relies on Deinit
    // accepting a box that is down.
    void TearDown() override {
        box.Deinit();
        gUpdateTimeDelta = savedDt;
        ColObjWorld::TearDown();
    }
    // The transform is filled before Init because Init works from it and also writes the settled
    // pose back into it, which is what the teleport test reads.
    void StartBox(const QEVector3& at, float yaw = 0.0f) {
        transform.SetIdentity();
        transform.SetRotationYaw(yaw);
        transform.SetTranslation(at);
        ASSERT_TRUE(box.Init(&desc, &transform, &bv, nullptr, false, false, 0));
    }
    // One frame's move, as an owner does it: the box reports, the owner
    // writes its transform.
    QEVector3 Step(const QEVector3& move) {
        // Update rewrites the move it is given, so a copy goes in and the altered move is
        // returned.
        QEVector3 m = move;
        box.Update(&m, 0.0f);
        transform.SetTranslation(box.GetPos());
        return m;
    }
    // A static sphere item (radius 8, centre 5 up) owned by a prop of types.
    Recorder* PropAt(const QEVector3& at, u32 types) {
        // Prop, descriptor, matrix and collision info point at one another by raw address. Each is
        // allocated separately, so its address stays valid when the vectors grow with the next
        // call.
        descs.emplace_back(new QEPropDescriptor);
        descs.back()->Init();
        descs.back()->searchMask = types;
        props.emplace_back(new Recorder);
        Recorder* p = props.back().get();
        p->pDescriptor = descs.back().get();
        p->Init();
        mats.emplace_back(new Matrix);
        mats.back()->SetIdentity();
        mats.back()->SetTranslation(at);
        p->pLocalToWorld = mats.back().get();
        infos.emplace_back(new QECollisionInfo);
        infos.back()->prop = p;
        QECollision_GetManager(0)->AddSphere(mats.back()->Translation3(), 8.0f, 5.0f, QEVector(1, 1, 1, 1),
                                             QECOLLISION_MODE_STATIC, infos.back().get(), 0);
        return p;
    }

    float savedDt = 0.0f;
    BoundingVolume bv;
    Matrix transform;
    BoxCollisionObject box;
    std::vector<std::unique_ptr<QEPropDescriptor>> descs;
    std::vector<std::unique_ptr<Recorder>> props;
    std::vector<std::unique_ptr<Matrix>> mats;
    std::vector<std::unique_ptr<QECollisionInfo>> infos;
};

TEST_F(Box, TeleportSetsTheBoxDownOnFloorAndRamp) {
    StartBox(V(0, -2, -100), 0.3f); // the corner rays from the centre cross the floor
    EXPECT_NEAR(transform.m[13], 0.05f, 0.02f) << "0.05 above the floor";
    EXPECT_NEAR(transform.YAxis3()->y, 1.0f, 1e-4f);
    EXPECT_NEAR(PXMath_GetYaw(&transform), 0.3f, 1e-3f);
    box.Deinit();

    // The ramp rises toward -X (normal (1, 1, 0) / sqrt 2): tilted by roll,
    // yaw kept.
    box.Deinit();
    // The ramp's height is -100 - x, so 150 at x = -250. An offset of 25 puts the centre at 135 +
    // 25 = 160, above the surface; the fixture's 5 would leave it at 140, underneath.
    desc.heightOffset = 25.0f;
    StartBox(V(-250, 135, -200), 0.0f); // centre above the ramp, corners below it
    const QEVector3 n = Normalise(V(1, 1, 0));
    EXPECT_GT(transform.YAxis3()->Dot(n), 0.999f);
    EXPECT_NEAR(PXMath_GetYaw(&transform), 0.0f, 1e-3f);
    for (int i = 0; i < 4; i++) {
        EXPECT_GT(box.GetCollisionNormal(i).ToVector3().Dot(n), 0.0f) << i;
    }
}

TEST_F(Box, AWallLeavesThirtyPercentOfTheApproachReversed) {
    StartBox(V(85, 0, -100));
    // The corners end 0.5 past the wall, so that much is taken back: 85 + 6 - 0.5 = 90.5. The
    // returned move is turned round and scaled, 6 to -1.8, and is separate from the position
    // correction.
    const QEVector3 move = Step(V(6, 0, 0)); // four corners reach x = 100.5
    EXPECT_NEAR(move.x, -0.3f * 6.0f, 1e-3f);
    EXPECT_NEAR(box.GetPos().x, 85.0f + 5.5f, 1e-3f) << "the corners end on the wall";
    EXPECT_TRUE(box.HasHitWall());
    EXPECT_FALSE(box.IsStuck());
    EXPECT_FALSE(box.IsTrapped());
}

TEST_F(Box, SevenBlockedCornersTrapTheBoxUntilAFreeMove) {
    StartBox(V(85, 0, 85));
    // Of the eight corners, the four bottom ones are below the floor, and of the four top ones
    // only the corner at -X and -Z is clear of both walls. That makes seven blocked.
    Step(V(6, -6, 6)); // bottom corners into the floor, +X and +Z corners into the walls
    EXPECT_TRUE(box.IsTrapped());
    Step(V(-20, 40, -20));
    EXPECT_FALSE(box.IsTrapped());
}

TEST_F(Box, IgnorablePropsPassAtSpeedAndKnockablesNeverBlock) {
    const struct {
        const char* name;
        u32 types;
        float speed; // units a frame
        bool bPasses;
    } cases[] = {
        {"ignorable, fast", BoxCollisionObject::PROP_IGNORABLE, 10.0f, true},
        {"ignorable, slow", BoxCollisionObject::PROP_IGNORABLE, 0.5f, false},
        {"knockable, slow", BoxCollisionObject::PROP_KNOCKABLE, 0.5f, true},
    };
    // Props stay in the world for the whole loop, so each case gets its own lane. Lanes are 60
    // apart, while a box and a sphere together reach only 10 + 8 = 18 sideways.
    float z = -400.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        z += 60.0f;
        Recorder* prop = PropAt(V(-40, 0, z), c.types);
        StartBox(V(-80, 0, z));
        // The count lets an unblocked box get past the prop at x = -40. At 0.5 a frame it runs 90
        // steps, 45 units, from -80 to -35; at 10 it runs 14 steps.
        for (int i = 0; i < 40 / c.speed + 10; i++) {
            Step(V(c.speed, 0, 0));
        }
        EXPECT_EQ(box.GetPos().x > -40.0f, c.bPasses) << box.GetPos().x;
        EXPECT_GT(prop->Count(CollisionObjectCollideMsg::ID), 0) << "told it was touched";
        // Only the ignorable prop that is driven through gets message 271. The knockable one lets
        // the box pass without it, and the slow ignorable one just blocks.
        EXPECT_EQ(prop->Count(271) > 0, c.bPasses && c.types == BoxCollisionObject::PROP_IGNORABLE)
            << "shattered by the validation ray";
        box.Deinit();
    }
}

// Two circles of radius 10 whose centres are 12 apart overlap by 20 - 12 = 8, and a quarter of
// that is 2 for each side.
TEST_F(Box, CirclesPushApartByAQuarterOfTheOverlapEach) {
    StartBox(V(0, 0, -100));
    const struct {
        const char* name;
        QEVector3 a, b, va, vb;
        bool want;
        float pushA, pushB; // along b - a
    } cases[] = {
        {"overlapping, still", V(0, 0, 0), V(12, 0, 0), V(0, 0, 0), V(0, 0, 0), true, -2.0f, 2.0f},
        {"apart, closing", V(0, 0, 0), V(30, 0, 0), V(5, 0, 0), V(0, 0, 0), true, 0.0f, 0.0f},
        {"apart, separating", V(0, 0, 0), V(30, 0, 0), V(-5, 0, 0), V(0, 0, 0), false, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The call overwrites a and b with the pushes, not with new positions: b goes in as 12 and
        // comes out as 2. Working copies keep the table intact.
        QEVector3 a = c.a, b = c.b, va = c.va, vb = c.vb;
        EXPECT_EQ(box.CirclePushOut(&a, &b, &va, &vb, 1.0f, 10.0f, 1.0f, 1.0f), c.want);
        // Circles that are apart but closing return true with a zero push, so the return value
        // alone does not mean anything was moved.
        EXPECT_NEAR(a.x, c.pushA, 1e-4f);
        EXPECT_NEAR(b.x, c.pushB, 1e-4f);
    }
}

TEST_F(Box, AVehicleAlongsideIsShovedOncePerResolve) {
    // The sphere reaches from z = -2 to 14 and overlaps the box's side. Its centre is at z = 6, so
    // the shove on the box is toward -Z.
    Recorder* other = PropAt(V(-66, 0, 6), BoxCollisionObject::PROP_RACE_VEHICLE);
    other->bAnswer = true;
    other->velocity = QEVector(-60, 0, 0, 0);
    Recorder owner;
    owner.pDescriptor = nullptr;
    owner.Init();
    StartBox(V(-78, 0, 0));
    box.SetOwner(&owner);
    Step(V(3, 0, 0));
    // Several corners can touch the same vehicle in one resolve, yet the owner must hear of the
    // shove exactly once.
    EXPECT_EQ(owner.Count(ShoveOver::ID), 1);
    EXPECT_GE(other->Count(GetSpeedMsg::ID), 1);
    EXPECT_GE(other->Count(CollisionMoveMsg::ID), 1) << "the other vehicle is moved too";
    EXPECT_LT(box.GetPos().z, 0.0f) << "pushed away from the other";
}

} // namespace

namespace {

TEST_F(Box, TheSweepResolverStopsAtWallsAndFollowsTheFloor) {
    StartBox(V(70, 0, -100));
    // Swaps in the other collision routine for this box. The cast is needed because a pointer to a
    // derived class's member does not convert to the base's type by itself.
    box.resolver = static_cast<CollisionObject::Resolver>(&BoxCollisionObject::ResolveBoxCollisions);
    bool bWall = false;
    // Ten moves of 6 would carry the box from 70 to 130 if nothing stopped it. The wall flag is
    // gathered over all steps, as the last one need not touch the wall.
    for (int i = 0; i < 10; i++) {
        Step(V(6, 0, 0));
        EXPECT_LT(box.GetPos().x, 100.0f - 9.0f) << "never through the wall";
        bWall = bWall || box.HasHitWall();
    }
    EXPECT_TRUE(bWall);
    // The box and the transform are both placed, because the box keeps its own position and the
    // two must agree before the next step.
    box.Move(V(0, 3, -100));
    transform.SetTranslation(V(0, 3, -100));
    // A drop of 6 from a height of 3 would end at -3, below the floor, so the sweep has to cut it
    // short.
    Step(V(0, -6, 0));
    EXPECT_TRUE(box.HasHitFloor());
    EXPECT_GT(box.GetPos().y, 0.0f) << "not into the floor";
    const QEVector3 n = Normalise(box.GetCollisionNormal(0).ToVector3());
    EXPECT_GT(n.y, 0.99f);
}

} // namespace
