// Push-out against hand-made contact planes: one plane, a corner of two and
// three, facing planes, repeated hit points, and the push-away variant.
#include "game/actors/ToolsPushOut.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

QEVector3 V(float x, float y, float z) { return QEVector(x, y, z); }

struct Plane {
    QEVector3 point, normal;
};

std::vector<QECollisionResult> Contacts(const std::vector<Plane>& planes) {
    std::vector<QECollisionResult> out;
    for (const Plane& p : planes) {
        QECollisionResult r;
        r.Init();
        r.pos = p.point;
        r.normal = p.normal;
        out.push_back(r);
    }
    return out;
}

TEST(ToolsPushOut, CentresReachTheWantedClearanceWithinTheClamp) {
    const QEVector3 up = V(0, 1, 0), down = V(0, -1, 0), px = V(1, 0, 0), pz = V(0, 0, 1);
    const float k = 1.0f + 10.0f / sqrtf(2.0f);
    const float k3 = 1.0f + 10.0f / sqrtf(3.0f);
    const struct {
        const char* name;
        std::vector<Plane> planes;
        QEVector3 start, end;
    } cases[] = {
        // Straight out of the floor to the full clearance.
        {"floor", {{V(0, 0, 0), up}}, V(0, 2, 0), V(0, 10, 0)},
        // Clearance 10 along the diagonal is a move of 12.7; the clamp keeps 10.
        {"corner of floor and wall", {{V(0, 0, 0), up}, {V(0, 5, 0), px}}, V(1, 1, 0), V(k, k, 0)},
        {"corner of three planes",
         {{V(0, 0, 0), up}, {V(0, 0, 5), px}, {V(5, 0, 0), pz}},
         V(1, 1, 1),
         V(k3, k3, k3)},
        // A floor under a low ceiling: midway, and no further.
        {"facing planes", {{V(0, 0, 0), up}, {V(0, 8, 0), down}}, V(0, 3, 0), V(0, 4, 0)},
        // Already clear of the plane by more than the radius: no move.
        {"clear", {{V(0, 0, 0), up}}, V(0, 30, 0), V(0, 30, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QECollisionResult> r = Contacts(c.planes);
        bool used[TOOLS_MAX_PUSHOUT];
        QEVector3 pos = c.start;
        Tools_PushOut(r.data(), pos, (int)r.size(), 10.0f, used, 1.0f);
        EXPECT_NEAR(pos.x, c.end.x, 1e-3f);
        EXPECT_NEAR(pos.y, c.end.y, 1e-3f);
        EXPECT_NEAR(pos.z, c.end.z, 1e-3f);
        EXPECT_LE((pos - c.start).Magnitude(), 10.0f + 1e-4f);
        for (size_t i = 0; i < r.size(); i++) {
            EXPECT_TRUE(used[i]);
        }
    }
}

TEST(ToolsPushOut, RepeatedHitPointsCountOnceAndScaleLimitsTheReach) {
    std::vector<QECollisionResult> r = Contacts({{V(0, 0, 0), V(0, 1, 0)}, {V(0, 0, 0), V(1, 0, 0)}});
    bool used[2];
    QEVector3 pos = V(3, 2, 0);
    Tools_PushOut(r.data(), pos, 2, 10.0f, used, 0.5f);
    EXPECT_TRUE(used[0]);
    EXPECT_FALSE(used[1]) << "same hit point as the first";
    // Only the floor counts: straight up to 10 x 0.5.
    EXPECT_NEAR(pos.x, 3.0f, 1e-4f);
    EXPECT_NEAR(pos.y, 5.0f, 1e-4f);
}

TEST(ToolsPushOut, PushAwayBacksOffTheNearestContact) {
    // No collision manager: the contact's own normal stands for its triangle.
    std::vector<QECollisionResult> r =
        Contacts({{V(50, 0, 0), V(0, 1, 0)}, {V(0, 0, 0), V(0, 1, 0)}, {V(0, 0, 0), V(1, 0, 0)}});
    bool used[3];
    int closest = 99;
    QEVector3 pos = V(0, 2, 0);
    Tools_PushAway(r.data(), pos, 3, 10.0f, used, closest, 1.0f);
    EXPECT_EQ(closest, 1);
    EXPECT_FALSE(used[2]);
    EXPECT_NEAR(pos.y, 2.0f + 2.0f * 0.8f, 1e-4f); // m = 0.2
    EXPECT_NEAR(pos.x, 0.0f, 1e-6f);

    pos = V(0, 20, 0); // beyond radius x scale: stays
    Tools_PushAway(r.data(), pos, 3, 10.0f, used, closest, 1.0f);
    EXPECT_EQ(pos.y, 20.0f);

    pos = V(1, 1, 1);
    Tools_PushAway(r.data(), pos, 0, 10.0f, used, closest, 1.0f);
    EXPECT_EQ(closest, -1);
    EXPECT_EQ(pos.y, 1.0f);
}

} // namespace
