// Point-in-cylinder and capsule tests, and the nearby-prop message helper
// over the broadcast prop lists.
#include "game/actors/ToolsShape.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ActorWorld.h"
#include "engine/core/scene/QEProp.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/PropRowTest.h"

namespace {

TEST_F(ColObjWorld, TheFloorRayLooksStraightDownByItsDepth) {
    QECollisionResult r;
    r.Init();
    EXPECT_TRUE(Tools_TestFloor(V(10, 5, -20), &r, 10.0f, QECOLLISION_MODE_ALL));
    EXPECT_NEAR(r.pos.y, 0.0f, 1e-4f);
    EXPECT_NEAR(r.pos.x, 10.0f, 1e-4f);
    EXPECT_FALSE(Tools_TestFloor(V(10, 5, -20), nullptr, 4.0f, QECOLLISION_MODE_ALL)) << "too shallow";
    EXPECT_TRUE(Tools_TestFloor(V(10, 5, -20), nullptr, 10.0f, QECOLLISION_MODE_GROUND));
    EXPECT_FALSE(Tools_TestFloor(V(10, 5, -20), nullptr, 10.0f, QECOLLISION_MODE_DYNAMIC)) << "no level geometry";
}

TEST(ToolsShape, CylinderAndCapsuleBounds) {
    const QEVector3 a = V(0, 0, 0), b = V(0, 10, 0);
    const struct {
        QEVector3 p;
        float want;
    } cylinder[] = {
        {V(1, 0, 0), -1.0f},  // level with a: t = 0 is outside
        {V(0, 10, 0), 0.0f},  // level with b on the axis: inside
        {V(0, 10.01f, 0), -1.0f},
        {V(2, 5, 0), 4.0f},   // the squared distance to the axis
        {V(3, 5, 0), 9.0f},   // on the side (radius 3)
        {V(3.01f, 5, 0), -1.0f},
    };
    for (const auto& c : cylinder) {
        EXPECT_NEAR(Tools_CylinderTest(a, b, 3.0f, c.p), c.want, 1e-3f) << c.p.x << "," << c.p.y;
    }
    // Ends use their own radius, strictly.
    EXPECT_FALSE(Tools_CapsuleTest(a, b, 2.0f, 1.0f, V(0, -2, 0)));
    EXPECT_TRUE(Tools_CapsuleTest(a, b, 2.0f, 1.0f, V(0, -1.99f, 0)));
    EXPECT_TRUE(Tools_CapsuleTest(a, b, 2.0f, 1.0f, V(0, 11.5f, 0)));
    EXPECT_FALSE(Tools_CapsuleTest(a, b, 2.0f, 1.0f, V(1.5f, 5, 0))) << "the side is thinner";
    EXPECT_TRUE(Tools_CapsuleTest(a, b, 2.0f, 1.0f, V(0.9f, 5, 0)));
}

// A prop that counts what it receives.
class CountingProp : public QEProp {
public:
    void Message(QEMessage* msg) override {
        received++;
        lastId = msg->id;
    }
    int received = 0;
    int lastId = 0;
};

// Descriptors with instances on a line along X, one prop per unit.
class MessageHelper : public PropRowTest<CountingProp> {
protected:
    void SetUp() override {
        gb.enemyList.Init("EnemyList", 50);
        gb.propList.Init("PropList", 100);
    }
    void TearDown() override {
        gb.enemyList.Deinit();
        gb.propList.Deinit();
    }
    int Received() const {
        int n = 0;
        for (const auto& p : props) {
            n += p->received;
        }
        return n;
    }

    Tools_SendMessageHelper helper;
};

TEST_F(MessageHelper, EnemiesAloneNeverSearchThePropList) {
    gb.enemyList.Add(Descriptor(0x8, 3, 1.0f));
    gb.propList.Add(Descriptor(0x2, 3, 1.0f));
    helper.StoreClosestProps(V(0, 0, 0), 100.0f, 0x8);
    EXPECT_EQ(helper.GetCount(), 3);
    helper.StoreClosestProps(V(0, 0, 0), 100.0f, 0x8 | 0x2);
    EXPECT_EQ(helper.GetCount(), 6);
    EXPECT_FLOAT_EQ(helper.GetEntry(1).distSq, 4.0f) << "found order, squared distance";
}

TEST_F(MessageHelper, OnlyTheFirst511AreKept) {
    for (int i = 0; i < 6; i++) {
        gb.propList.Add(Descriptor(0x2, 100, 0.0f));
    }
    helper.StoreClosestProps(V(0, 0, 0), 1000.0f, 0x2);
    EXPECT_EQ(helper.GetCount(), 511);
    // The list keeps its newest descriptor first: entry 510 is the oldest
    // descriptor's eleventh prop.
    EXPECT_EQ(helper.GetEntry(510).prop, props[10].get());
}

TEST_F(MessageHelper, MessagesGoByRangeMaskAndEnabledState) {
    QEPropDescriptor* near = Descriptor(0x2, 4, 1.0f); // props at x = 1 .. 4
    QEPropDescriptor* other = Descriptor(0x20, 2, 1.0f);
    gb.propList.Add(near);
    gb.propList.Add(other);
    helper.StoreClosestProps(V(0, 0, 0), 100.0f, 0x22);
    ASSERT_EQ(helper.GetCount(), 6);
    QESimpleMessage msg;
    msg.id = 321;
    helper.SendMessage(&msg, 0, 0.0f);
    EXPECT_EQ(Received(), 0) << "range 0 reaches nobody";

    props[1]->Disable(); // at x = 2, still stored
    helper.SendMessage(&msg, 0x2, 3.5f); // x = 1, 3 of the first descriptor
    EXPECT_EQ(props[0]->received, 1);
    EXPECT_EQ(props[1]->received, 0) << "disabled";
    EXPECT_EQ(props[2]->received, 1);
    EXPECT_EQ(props[3]->received, 0) << "out of range";
    EXPECT_EQ(props[4]->received + props[5]->received, 0) << "mask";

    helper.SendMessage(&msg, 0, 3.5f); // no mask: disabled ones too
    EXPECT_EQ(props[1]->received, 1);
    EXPECT_EQ(props[4]->received, 1);
    EXPECT_EQ(props[4]->lastId, 321);

    // A disabled prop is not stored at all.
    helper.StoreClosestProps(V(0, 0, 0), 100.0f, 0x22);
    EXPECT_EQ(helper.GetCount(), 5);
    helper.Reset();
    EXPECT_EQ(helper.GetCount(), 0);
}

} // namespace
