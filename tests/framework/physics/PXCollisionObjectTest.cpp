// The collision object against a small world: a floor (y = 0), a ceiling
// (y = 300), a wall facing -X at x = 100 and one facing -Z at z = 100 (a
// 90-degree crease where they meet). Responses, contact lists, teleport and
// push-out.
#include "framework/physics/PXCollisionObject.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/collision/CollisionWorld.h"

namespace {

QEVector3 V(float x, float y, float z) { return QEVector(x, y, z); }

// A triangle facing along normal (the fixture's winding).
SoupTri Facing(const QEVector3& a, QEVector3 b, QEVector3 c, const QEVector3& normal) {
    if (Cross(c - b, b - a).Dot(normal) > 0.0f) {
        std::swap(b, c);
    }
    SoupTri t;
    t.a = a;
    t.b = b;
    t.c = c;
    return t;
}

void Quad(std::vector<SoupTri>* out, const QEVector3& a, const QEVector3& b, const QEVector3& c, const QEVector3& d,
          const QEVector3& normal) {
    out->push_back(Facing(a, b, c, normal));
    out->push_back(Facing(a, c, d, normal));
}

constexpr float kRadius = 10.0f;

class CollisionObject : public CollisionWorld {
protected:
    void SetUp() override {
        std::vector<SoupTri> tris;
        FloorTris(&tris, -500, -500, 500, 500, 0);
        Quad(&tris, V(-500, 300, -500), V(500, 300, -500), V(500, 300, 500), V(-500, 300, 500), V(0, -1, 0));
        Quad(&tris, V(100, 0, -500), V(100, 300, -500), V(100, 300, 100), V(100, 0, 100), V(-1, 0, 0));
        Quad(&tris, V(-500, 0, 100), V(-500, 300, 100), V(100, 300, 100), V(100, 0, 100), V(0, 0, -1));
        AddCgr("room_all", tris, 100);
        BeginWorld();
        level = ManagerOf({"room"});

        desc.radius = kRadius;
        desc.mode = QECOLLISION_MODE_ALL;
        desc.iterations = 4;
        desc.defaultResponse = PXCOLOBJ_RESPONSE_SLIDE;
        desc.floor = {0.7f, 1.0f, PXCOLOBJ_RESPONSE_SLIDE};
        desc.wall = {0.0f, 1.0f, PXCOLOBJ_RESPONSE_SLIDE};
        desc.ceiling = {-0.7f, 1.0f, PXCOLOBJ_RESPONSE_SLIDE};
    }
    // An object placed without the teleport's settling.
    void Place(PXCollisionObject* o, const QEVector3& at) {
        o->desc = &desc;
        o->radius = desc.radius;
        o->pos = at;
    }

    QECollisionManager* level = nullptr;
    PXColObjDescriptor desc;
};

TEST_F(CollisionObject, ResponsesAgainstFloorWallAndCrease) {
    const struct {
        const char* name;
        int response;
        QEVector3 start, move;
        int iterations;
        QEVector3 endPos, endVel; // endVel: the remaining move left in the velocity
        float tolerance;
    } cases[] = {
        // Stopped 0.05 short along the normal, nothing left to move.
        {"stop into the wall", PXCOLOBJ_RESPONSE_STOP, V(50, 50, 0), V(100, 0, 0), 4, V(89.95f, 50, 0), V(0, 0, 0),
         1e-3f},
        // 40 to the floor, less the skin; the remaining 60.05 reflected.
        {"bounce on the floor", PXCOLOBJ_RESPONSE_BOUNCE, V(0, 50, 0), V(0, -100, 0), 1, V(0, 10.05f, 0),
         V(0, 60.05f, 0), 1e-3f},
        // Along the wall, ending 0.05 further off it than the skin.
        {"slide along the wall", PXCOLOBJ_RESPONSE_SLIDE, V(50, 50, -200), V(100, 0, 100), 4, V(89.9f, 50, -100),
         V(0, 0, 0), 0.05f},
        // A level surface gives no horizontal way out: the move is kept.
        {"push-out on a level floor", PXCOLOBJ_RESPONSE_PUSH_H, V(0, 50, 0), V(0, -100, 0), 1, V(0, 10.05f, 0),
         V(0, -60.05f, 0), 1e-3f},
        {"push-out 3 on a level floor", PXCOLOBJ_RESPONSE_PUSH_H2, V(0, 50, 0), V(0, -100, 0), 1, V(0, 10.05f, 0),
         V(0, -60.05f, 0), 1e-3f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        desc.floor.response = desc.wall.response = c.response;
        desc.iterations = c.iterations;
        PXCollisionObject o;
        Place(&o, c.start);
        QEVector3 v = c.move;
        EXPECT_EQ(o.Update(&v), PXCollisionObject::UPDATE_RESULT_TOUCHED);
        EXPECT_NEAR(o.pos.x, c.endPos.x, c.tolerance);
        EXPECT_NEAR(o.pos.y, c.endPos.y, c.tolerance);
        if (c.response != PXCOLOBJ_RESPONSE_SLIDE) {
            EXPECT_NEAR(o.pos.z, c.endPos.z, c.tolerance);
            EXPECT_NEAR(v.x, c.endVel.x, c.tolerance);
            EXPECT_NEAR(v.y, c.endVel.y, c.tolerance);
            EXPECT_NEAR(v.z, c.endVel.z, c.tolerance);
        } else {
            EXPECT_GT(o.pos.z, -160.0f); // it went on along the wall
        }
    }
}

TEST_F(CollisionObject, ACreaseIsFollowedAlongItsLineAwayFromBothWalls) {
    // Into the corner of the two walls, climbing: the move goes on up the
    // crease line, 0.1 off each wall per crease step.
    PXCollisionObject o;
    Place(&o, V(60, 50, 40));
    QEVector3 v = V(60, 40, 80);
    desc.iterations = 8;
    o.Update(&v);
    EXPECT_EQ(o.wall.count, 2);
    EXPECT_LT(o.pos.x, 100.0f - kRadius);
    EXPECT_LT(o.pos.z, 100.0f - kRadius);
    EXPECT_GT(o.pos.x, 100.0f - kRadius - 0.5f);
    EXPECT_GT(o.pos.z, 100.0f - kRadius - 0.5f);
    EXPECT_GT(o.pos.y, 60.0f); // carried up the crease
    // The last step: along the crease line (vertical) plus 0.1 from each wall.
    EXPECT_NEAR(v.x, -0.1f, 1e-3f);
    EXPECT_NEAR(v.z, -0.1f, 1e-3f);
}

TEST_F(CollisionObject, ContactsAreFiledByClassAndTheClassResponseByDirection) {
    desc.floor = {0.7f, -0.5f, PXCOLOBJ_RESPONSE_STOP}; // steep strikes stop
    desc.defaultResponse = PXCOLOBJ_RESPONSE_SLIDE;
    desc.iterations = 1;
    const struct {
        QEVector3 start, move;
        PXContextInfo PXCollisionObject::*list;
        int response;
    } cases[] = {
        {V(0, 50, 0), V(0, -100, 0), &PXCollisionObject::ground, PXCOLOBJ_RESPONSE_STOP},
        {V(0, 20, 0), V(100, -20, 0), &PXCollisionObject::ground, PXCOLOBJ_RESPONSE_SLIDE}, // D.N -0.2
        {V(50, 50, 0), V(100, 0, 0), &PXCollisionObject::wall, PXCOLOBJ_RESPONSE_SLIDE},
        {V(0, 250, 0), V(0, 100, 0), &PXCollisionObject::ceiling, PXCOLOBJ_RESPONSE_SLIDE},
    };
    for (const auto& c : cases) {
        PXCollisionObject o;
        Place(&o, c.start);
        QEVector3 v = c.move;
        EXPECT_EQ(o.Update(&v), PXCollisionObject::UPDATE_RESULT_TOUCHED);
        EXPECT_EQ((o.*c.list).count, 1);
        EXPECT_EQ((o.*c.list).response, c.response);
        EXPECT_EQ(o.ground.count + o.wall.count + o.ceiling.count, 1);
    }

    // A zero move touches nothing and clears what the last one kept.
    PXCollisionObject o;
    Place(&o, V(0, 50, 0));
    QEVector3 v = V(0, -100, 0);
    o.Update(&v);
    ASSERT_EQ(o.ground.count, 1);
    v = V(0, 0, 0);
    EXPECT_EQ(o.Update(&v), PXCollisionObject::UPDATE_RESULT_NONE);
    EXPECT_EQ(o.ground.count, 0);
}

TEST_F(CollisionObject, AFullListSteersThroughItsSecondContact) {
    PXCollisionObject o;
    Place(&o, V(0, 0, 0));
    desc.floor.response = PXCOLOBJ_RESPONSE_BOUNCE;
    QECollisionResult r[3];
    const QEVector3 normals[3] = {V(0, 1, 0), V(0.6f, 0.8f, 0), V(-0.6f, 0.8f, 0)};
    const QEVector3 dir = V(0, -1, 0);
    PXContextInfo* list = nullptr;
    for (int i = 0; i < 3; i++) {
        r[i].Init();
        r[i].normal = normals[i];
        list = o.StoreResult(&r[i], &dir);
    }
    ASSERT_EQ(list, &o.ground);
    EXPECT_EQ(o.ground.count, 2);
    QEVector3 v = dir * 10.0f;
    PXCollisionObject::CalculateNewVelocity(&v, &dir, 10.0f, list, nullptr, dir);
    // Reflected about the second normal, not the third.
    EXPECT_NEAR(v.x, 9.6f, 1e-4f);
    EXPECT_NEAR(v.y, 2.8f, 1e-4f);
}

TEST_F(CollisionObject, TeleportRisesUntilFreeThenSettles) {
    PXCollisionObject o;
    Place(&o, V(7, 7, 7));
    QECollisionResult r;
    // -3 and 7 touch the floor, 17 is free; settled down by at most 10.
    EXPECT_TRUE(o.Teleport(V(0, -3, 0), 10, 100, &r));
    EXPECT_NEAR(o.pos.y, 10.05f, 1e-3f);
    EXPECT_EQ(o.ground.count, 1);

    // Every height tested collides: false and the place kept.
    const QEVector3 before = o.pos;
    EXPECT_FALSE(o.Teleport(V(50, -3, 0), 1, 3, &r));
    EXPECT_EQ(o.pos.x, before.x);
    EXPECT_EQ(o.pos.y, before.y);

    // Count 0 tests nothing; with no floor within step it stays raised.
    EXPECT_TRUE(o.Teleport(V(0, 150, 0), 10, 0, nullptr));
    EXPECT_EQ(o.pos.y, 150.0f);
    EXPECT_EQ(o.ground.count, 0);
}

TEST_F(CollisionObject, PushOut) {
    PXCollisionObject::UpdateResult result;
    QEVector3 out;
    // 5 into the floor: out along the normal by the depth and the skin.
    EXPECT_TRUE(PXCollisionObject::CalcPushOutPos(V(0, 5, 0), &out, &desc, kRadius, &result));
    EXPECT_EQ(result, PXCollisionObject::UPDATE_RESULT_TOUCHED);
    EXPECT_NEAR(out.y, 10.05f, 1e-3f);

    // No deeper than the skin: never moved, so never free.
    EXPECT_FALSE(PXCollisionObject::CalcPushOutPos(V(0, 9.97f, 0), &out, &desc, kRadius, &result));
    EXPECT_EQ(result, PXCollisionObject::UPDATE_RESULT_NONE);
    EXPECT_EQ(out.y, 9.97f);

    // Free at once.
    EXPECT_TRUE(PXCollisionObject::CalcPushOutPos(V(0, 50, 0), nullptr, &desc, kRadius, nullptr));

    // Out of a wall, sideways.
    EXPECT_TRUE(PXCollisionObject::CalcPushOutPos(V(95, 50, 0), &out, &desc, kRadius, &result));
    EXPECT_NEAR(out.x, 89.95f, 1e-3f);
    EXPECT_EQ(out.y, 50.0f);

    PXCollisionObject o;
    Place(&o, V(0, 0, 0));
    desc.centreOffset = 10.0f;
    EXPECT_EQ(o.TeleportPushOut(V(0, -5, 0)), PXCollisionObject::UPDATE_RESULT_TOUCHED);
    EXPECT_NEAR(o.pos.y, 0.05f, 1e-3f);
}

TEST_F(CollisionObject, InitRegistersASphereThatFollowsAndSkipsItself) {
    desc.addSphere = 1;
    desc.centreOffset = kRadius;
    QECollisionInfo info;
    PXCollisionObject o;
    ASSERT_TRUE(o.Init(&desc, V(0, 5, 0), &info, level));
    ASSERT_NE(o.GetSphere(), nullptr);
    EXPECT_EQ(info.handle, o.GetSphere());
    // Settled onto the floor: the teleport did not meet its own sphere.
    EXPECT_NEAR(o.pos.y, 0.05f, 1e-3f);

    QEVector3 v = V(200, 0, 0);
    desc.wall.response = PXCOLOBJ_RESPONSE_STOP;
    o.Update(&v);
    EXPECT_NEAR(o.pos.x, 89.95f, 1e-3f) << "stopped by the wall, not by its own sphere";
    EXPECT_EQ(info.enabled, 1);
    level->Update();
    QECollisionResult r;
    r.Init();
    EXPECT_TRUE(QECollision_RayCollide(V(o.pos.x, 100, 0), V(o.pos.x, 0, 0), &r, QECOLLISION_MODE_DYNAMIC, 0));
    EXPECT_NEAR(r.pos.y, o.pos.y + 2 * kRadius, 1e-2f);

    o.Deinit();
    // The manager deletes its items only as a whole.
    level->Deinit();
    o.ForgetSphere();
}

}  // namespace
