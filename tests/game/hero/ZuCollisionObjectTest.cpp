// The hero's collision object: gluing to the ground after a teleport, the
// floor-or-wall rule of the hero's surface bits, the push-out that lifts a
// standing hero with a platform without sliding it, and the knock-back off
// spiked props.
#include <gtest/gtest.h>

#include "game/hero/ZuBodyRig.h"

namespace {

TEST_F(ZuBodyWorld, ATeleportGluesToAFloorWithinTheGlueDistanceOnly) {
    struct Case {
        float above;
        bool bGlue;
        bool bOnFloor;
    } cases[] = {{15.0f, true, true}, {30.0f, true, false}, {15.0f, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.above);
        ZuCollisionObject* o = Body(V(3000, 300, 0));
        o->Teleport(V(3000, c.above, 0), c.bGlue, 30);
        EXPECT_EQ(o->HasHitFloor(), c.bOnFloor);
        if (c.bOnFloor) {
            EXPECT_NEAR(o->GetPos().y, 0.0f, 0.1f) << "set down on the floor";
        } else {
            EXPECT_FLOAT_EQ(o->GetPos().y, c.above + (c.bGlue ? 1.0f : 0.0f)) << "left in the air";
        }
        EXPECT_FLOAT_EQ(o->GetPos().x, 3000.0f);
        EXPECT_EQ(heroType->colObj.floor.response, COLOBJ_RESPONSE_SLIDE) << "the shared mode restored";
    }
}

TEST_F(ZuBodyWorld, AMoveWithGlueKeepsAWalkerOnTheGroundAndLetsItFallOffALedge) {
    ZuCollisionObject* o = Body(V(3000, 0, 0));
    QEVector3 step = V(0, 10, 0); // a small hop
    o->Update(&step, true);
    EXPECT_NEAR(o->GetPos().y, 0.0f, 0.1f) << "glued back down";
    ZuCollisionObject* off = Body(V(kEdgeX + 60, -100, 0));
    step = V(1, 0, 0);
    off->Update(&step, true);
    EXPECT_FALSE(off->HasHitFloor()) << "no ground within the glue distance";
    EXPECT_FLOAT_EQ(off->GetPos().y, -100.0f);
}

TEST_F(ZuBodyWorld, FloorOrWallFollowsTheHerosSurfaceBits) {
    ZuCollisionObject* o = Body(V(3000, 0, 0));
    const QEVector3 steep = Normalise(V(0, 0.3f, std::sqrt(1.0f - 0.09f)));
    struct Case {
        QEVector3 normal;
        u32 flags;
        bool bFloor;
    } cases[] = {
        {steep, 0x4000, true},         // the floor mask makes a steep face a floor
        {steep, 0x8, false},
        {V(0, 1, 0), 0x1, false},      // the wall mask wins even on level ground
        {V(0, 1, 0), 0x4001, false},
        {Normalise(V(0, 0.6f, 0.8f)), 0x8, true},
        {V(0, 0.5f, std::sqrt(0.75f)), 0x8, false}, // the threshold itself is not a floor
    };
    for (const Case& c : cases) {
        const QECollisionResult hit = Contact(V(3000, 0, 0), c.normal, c.flags);
        EXPECT_EQ(o->IsFloorCollision(&hit), c.bFloor) << c.normal.y << " " << c.flags;
    }
}

TEST_F(ZuBodyWorld, AStandingHeroRisesWithItsPlatformAndIsNotSlidSideways) {
    // The platform's top: a big sphere above the course's lower floor, the
    // hero a little off its crown so that the push has a sideways part.
    OwnedSphere top(V(3600, -900, 0), 500.0f, 0x8, QECOLLISION_MODE_DYNAMIC);
    QECollision_Update();
    for (bool bOnPlatform : {true, false}) {
        SCOPED_TRACE(bOnPlatform);
        ZuCollisionObject* o = Body(V(3630, -395, 0));
        o->Teleport(V(3630, -395, 0), true, 30);
        ASSERT_TRUE(o->HasHitFloor());
        o->bOnPlatform = bOnPlatform;
        o->PushOutOfThings(V(0, 0, 0)); // settles at its clearance
        const QEVector3 before = o->GetPos();
        top.pos.y += 3.0f;
        QECollision_Update();
        o->PushOutOfThings(V(0, 0, 0));
        top.pos.y -= 3.0f;
        QECollision_Update();
        EXPECT_NEAR(o->GetPos().y - before.y, 3.0f, 0.05f) << "lifted with it";
        EXPECT_EQ(o->GetPos().x, before.x) << "never slid";
        EXPECT_EQ(o->GetPos().z, before.z);
        EXPECT_GT(std::count(top.owner.ids.begin(), top.owner.ids.end(), (int)CollisionObjectCollideMsg::ID), 0);
    }
}

TEST_F(ZuBodyWorld, PressingOnASpikedPropKnocksTheOwnerBackEveryFrame) {
    OwnedSphere post(V(3000, 40, -60), 30.0f, 0x40000000u);
    BodyRecorder hero;
    const float yaw = 0.6f;
    hero.matrix.SetRotationYaw(yaw);
    hero.matrix.SetTranslation(V(3000, 0, 0));
    ZuCollisionObject* o = Body(V(3000, 0, 0), &hero);
    o->UncheckedTeleport(V(3000, 0, -5)); // pressed into the post
    for (int frame = 0; frame < 2; frame++) {
        o->PushOutOfThings(V(0, 0, -10));
        o->UncheckedTeleport(V(3000, 0, -5));
    }
    ASSERT_EQ(hero.hurts.size(), 2u);
    const QEVector3 dir = hero.GetDir();
    for (const HurtMessage& h : hero.hurts) {
        EXPECT_EQ(h.type, (u32)HurtMessage::TYPE_KNOCK_BACK);
        EXPECT_FLOAT_EQ(h.amount, 1.0f);
        EXPECT_EQ(h.pSource, &post.owner);
        EXPECT_EQ(h.rumble, HurtMessage::RUMBLE_STRONG);
        EXPECT_FALSE(h.bForce);
        EXPECT_TRUE(h.bBlockable);
        EXPECT_NEAR(h.knockBack.Magnitude(), 500.0f * V(-dir.x, 0.2f, -dir.z).Magnitude(), 0.01f);
        EXPECT_NEAR(h.knockBack.x, -500.0f * dir.x, 0.01f);
        EXPECT_NEAR(h.knockBack.y, 100.0f, 0.01f);
    }
    // No prop, no knock-back: the course's own faces carry no owner.
    BodyRecorder bystander;
    ZuCollisionObject* q = Body(V(3000, 0, 100), &bystander);
    q->PushOutOfThings(V(0, 0, 0));
    EXPECT_TRUE(bystander.hurts.empty());
}

} // namespace
