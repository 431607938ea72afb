// The collide sphere prop: hits report the prop with surface flags 2, the
// spheres stay where the data put them, three lines make three items in
// order, stray lines and spheres without a radius are left out, and
// Deinit switches the items off so none reads a record that went.
#include <gtest/gtest.h>

#include "PickupWorld.h"
#include "engine/collision/QECollision.h"
#include "game/traversal/pickups/CollideSphereProp.h"

namespace {

class CollideSpherePropTest : public PickupWorld {
protected:
    void SetUp() override {
        PickupWorld::SetUp();
        StartScene();
    }
    // Casts a ray against static collision and stores the call's answer in the result's own hit
    // field, so a test can read the hit and its details from one value.
    static QECollisionResult Ray(const QEVector3& from, const QEVector3& to) {
        QECollisionResult r;
        r.Init();
        r.hit = QECollision_RayCollide(from, to, &r, QECOLLISION_MODE_STATIC, 0) ? 1 : 0;
        return r;
    }
    // The ray runs from y = 280 down to 150. Spheres at height 200 with radius 20 or 25 lie wholly
    // within that span, while the floor at y = 0 is never reached, so a hit must come from a
    // sphere.
    static QECollisionResult Down(float x, float z) { return Ray(QEVector(x, 280.0f, z), QEVector(x, 150.0f, z)); }
    // Five blocks: a plain sphere, a block with another name, one with its key in capitals, one
    // without a radius, and a larger one. Four are named sphere and take a record; three of these
    // have a radius and can be hit.
    const char* kRing = "[CollideSphereProp] {\n pos = 0 0 -200\n Sphere {\n"
                        "  sphere {\n   pos = -50 200 -200\n   radius = 20\n  }\n"
                        "  stray {\n   pos = 0 200 -200\n   radius = 20\n  }\n"
                        "  sphere {\n   POS = 0 200 -250\n   radius = 20\n  }\n"
                        "  sphere {\n   pos = 50 200 -200\n  }\n"
                        "  sphere {\n   pos = 50 200 -300\n   radius = 25\n  }\n"
                        " }\n}\n";
};

TEST_F(CollideSpherePropTest, HitsReportThePropAndItsFlagsForEachSphereInLineOrder) {
    LoadChunk(kRing);
    CollideSphereProp* p = Get<CollideSphereProp>("CollideSphereProp");
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->sphereCount, 4) << "the stray line takes no record";
    EXPECT_EQ(p->pModel, nullptr);
    const QEVector3 centres[] = {QEVector(-50, 200, -200), QEVector(0, 200, -250), QEVector(50, 200, -300)};
    // Record 2 is the sphere without a radius. It keeps its place in the array but gets no
    // collision item, so the third sphere that can be hit is record 3.
    const int records[] = {0, 1, 3};
    for (int i = 0; i < 3; i++) {
        EXPECT_FLOAT_EQ(p->pSpheres[records[i]].centre.z, centres[i].z) << i;
        const QECollisionResult r = Down(centres[i].x, centres[i].z);
        ASSERT_TRUE(r.hit) << i;
        // Compared by address: a hit points straight into the prop's record array. The records
        // must therefore live as long as any item that can still answer.
        EXPECT_EQ(r.info, &p->pSpheres[records[i]].info) << "sphere " << i << " is its own line's";
        EXPECT_EQ(r.info->prop, p);
        EXPECT_EQ(r.collisionFlags & CollideSphereProp::SURFACE_FLAGS, CollideSphereProp::SURFACE_FLAGS);
    }
    EXPECT_FALSE(Down(0, -200).hit) << "no sphere from the stray line";
    EXPECT_FALSE(Down(50, -200).hit) << "no sphere without a radius";
}

TEST_F(CollideSpherePropTest, SpheresStayAtTheirWorldPlacesWhenThePropMoves) {
    LoadChunk(kRing);
    CollideSphereProp* p = Get<CollideSphereProp>("CollideSphereProp");
    if (p->pLocalToWorld) {
        // If the spheres followed the prop, the one at x = -50 would now answer at x = 450.
        p->pLocalToWorld->SetTranslation(QEVector(500.0f, 0.0f, 0.0f));
    }
    // Run before the rays, so that a move would have reached the collision items by then.
    QECollision_Update();
    EXPECT_TRUE(Down(-50, -200).hit);
    EXPECT_FALSE(Down(450, -200).hit);
}

TEST_F(CollideSpherePropTest, DeinitLeavesNoItemAnsweringForARecord) {
    // The prop is built by hand, not through a chunk, so that the test owns it and decides when
    // Deinit and delete happen. The steps must keep this order: descriptor, Init, the lines,
    // CreateGeometry, LoadDone.
    CompiledIni placement("[p]\nSphere {\n sphere {\n  pos = 0 200 -200\n  radius = 30\n }\n}\n");
    QEPropDescriptor* d = Type("CollideSphereProp");
    CollideSphereProp* p = new CollideSphereProp;
    p->pDescriptor = d;
    p->Init();
    QEIni* ini = &placement.ini;
    // The walk starts at the line after the first, which leaves out the section heading.
    for (QEIniLine* l = ini->GetNextLine(ini->GetFirstLine()); l; l = ini->GetNextLine(l)) {
        p->LoadLine(l);
    }
    p->CreateGeometry();
    p->LoadDone();
    // Proves that the sphere answered before, without which the misses below would mean nothing.
    ASSERT_TRUE(Down(0, -200).hit);
    p->Deinit();
    EXPECT_FALSE(Down(0, -200).hit) << "switched off, and its record kept for the item";
    // The ray after this is cast with the prop itself gone. Records kept back by Deinit are
    // released later by the fixture's TearDown.
    delete p;
    EXPECT_FALSE(Down(0, -200).hit);
}

} // namespace
