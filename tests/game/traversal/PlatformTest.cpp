// The platform base: tilt under riders, the idle sway held while ridden,
// the drop shadow and its ray, smoke pairs, the propeller's spin, ice on a
// propeller platform and riding another platform by platformID.
#include <gtest/gtest.h>

#include <math.h>

#include "TraversalWorld.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "game/effects/particles/SpawnedParticles.h"

namespace {

// One full turn in radians.
const float kTwoPi = 6.28318530718f;

// Each type varies from Slab in one way: Flat and NoShadow turn a feature off with a zero, Floater
// is a MobilePlatform, and Smoker has the model on which the tests expect a propeller and smoke
// pairs.
const char* const kTypes = "[Slab]\nalias = CLS_Platform\nModel = Slab\n"
                           "[Flat]\nalias = CLS_Platform\nModel = Slab\nmaxTilt = 0\n"
                           "[NoShadow]\nalias = CLS_Platform\nModel = Slab\nmaxShadowHeight = 0\n"
                           "[Floater]\nalias = CLS_MobilePlatform\nModel = Slab\n"
                           "[Smoker]\nalias = CLS_Platform\nModel = SmokeProp\n"
                           "[BlackSmokePS]\nalias = CLS_BlackSmokePS\n";

class PlatformWorld : public TraversalWorld {};

TEST_F(PlatformWorld, TheTiltRadiusIsTheBoxCornerAndRidersTiltTowardTheirCentreOfMass) {
    StartScene(kTypes);
    LoadChunk("[Slab] {\n pos = 0 100 0\n}\n[Flat] {\n pos = 0 100 0\n}\n");
    Platform* slab = Get<Platform>("Slab");
    // The extents 100, 10 and 50 give r = sqrt(12600), about 112.25: full tilt is reached there,
    // and the dead zone ends at a tenth of it, about 11.2.
    const float r = sqrtf(100 * 100 + 10 * 10 + 50 * 50);
    EXPECT_NEAR(slab->GetDescriptor()->platformDesc.fullTiltDistance, r, 0.01f);
    EXPECT_NEAR(slab->GetDescriptor()->platformDesc.levelDistance, 0.1f * r, 0.01f);
    struct Case {
        const char* type;
        QEVector3 at; // local to the platform
        float pitch, roll;
    } cases[] = {
        {"Slab", QEVector(0, 10, -r), 0.5f, 0.0f},
        {"Slab", QEVector(r, 10, 0), 0.0f, 0.5f},
        {"Slab", QEVector(2 * r, 10, 0), 0.0f, 0.5f}, // clamped to the radius
        {"Slab", QEVector(0.05f * r, 0, 0), 0.0f, 0.0f}, // the dead zone
        {"Flat", QEVector(r, 10, 0), 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        Platform* p = Get<Platform>(c.type);
        Send(p, MSG_RESET);
        // Starting off level tells two outcomes apart: a Slab whose rider is in the dead zone
        // (0.05 r, about 5.6) has to return to 0, while Flat has to keep its 0.1 and -0.1.
        p->platform.SetPYR(QEVector(0.1f, 0.0f, -0.1f));
        RiderProp* rider = Rider(c.at.x, 100 + c.at.y, c.at.z);
        ASSERT_TRUE(rider->Board(p));
        Frames(p, 600);
        const QEVector3 pyr = p->platform.GetPYR();
        if (p->GetDescriptor()->platformDesc.maxTiltAngle > 0.0f) {
            EXPECT_NEAR(pyr.x, c.pitch, 0.01f) << c.type << " " << c.at.x << " " << c.at.z;
            EXPECT_NEAR(pyr.z, c.roll, 0.01f) << c.type << " " << c.at.x << " " << c.at.z;
        } else {
            EXPECT_FLOAT_EQ(pyr.x, 0.1f) << "maxTilt 0 never tilts";
            EXPECT_FLOAT_EQ(pyr.z, -0.1f);
        }
        // One Slab serves four cases, and a rider left aboard would shift the centre of mass for
        // the next.
        rider->Leave(p);
    }
}

TEST_F(PlatformWorld, TheIdleSwayHoldsWhileAnyRiderIsAboardAndResumesWhenTheLastLeaves) {
    StartScene(kTypes);
    LoadChunk("[Floater] {\n pos = 0 100 0\n}\n");
    MobilePlatform* p = Get<MobilePlatform>("Floater");
    float peak = 0.0f;
    // A sway passes through level, so a single sample could read near 0; the largest roll over 300
    // frames is kept instead.
    for (int i = 0; i < 300; i++) {
        Frames(p, 1);
        peak = fmaxf(peak, fabsf(p->platform.GetPYR().z));
    }
    EXPECT_GT(peak, 0.03f) << "an empty platform sways";
    RiderProp* a = Rider(0, 110, 0);
    // The two riders average to 0.5 in x and z, well inside the dead zone, so their weight asks
    // for no tilt and any angle left over would come from the sway.
    RiderProp* b = Rider(1, 110, 1);
    a->Board(p);
    b->Board(p);
    Frames(p, 300);
    EXPECT_NEAR(p->platform.GetPYR().x, 0.0f, 1e-3f) << "riders in the dead zone: level, no sway";
    EXPECT_NEAR(p->platform.GetPYR().z, 0.0f, 1e-3f);
    a->Leave(p);
    Frames(p, 120);
    EXPECT_NEAR(p->platform.GetPYR().z, 0.0f, 1e-3f) << "one rider still aboard";
    b->Leave(p);
    peak = 0.0f;
    for (int i = 0; i < 300; i++) {
        Frames(p, 1);
        peak = fmaxf(peak, fabsf(p->platform.GetPYR().z));
    }
    EXPECT_GT(peak, 0.03f) << "the sway is back";
}

TEST_F(PlatformWorld, TheShadowRayIsCastOnlyAfterAMoveAndNoneWithoutAShadowHeight) {
    StartScene(kTypes);
    LoadChunk("[Slab] {\n pos = 0 300 -100\n}\n[NoShadow] {\n pos = 50 300 -100\n}\n");
    Platform* slab = Get<Platform>("Slab");
    Platform* none = Get<Platform>("NoShadow");
    // The counter is shared by both platforms, so 1 after loading the two also says that NoShadow
    // cast none.
    EXPECT_EQ(Platform::shadowRayCount, 1u) << "one at Resolve, for the platform with a shadow";
    ASSERT_TRUE(slab->bShadowValid);
    EXPECT_NEAR(slab->shadowPoint.y, 0.0f, 0.01f);
    // Both platforms run, so the 11 shadows queued are Slab's one at Resolve plus ten frames,
    // which leaves none for NoShadow.
    Frames({slab, none}, 10);
    EXPECT_EQ(Platform::shadowRayCount, 1u) << "no move, no new ray";
    EXPECT_EQ(pShadows->shadow.GetQueuedCount(), 11) << "but the shadow is queued every frame (and at Resolve)";
    EXPECT_FALSE(none->bShadowValid);
    // Emptied so that the next frame's entry is alone in the queue and firstUsed is sure to be it.
    pShadows->shadow.Reset();
    slab->pLocalToWorld->SetTranslation(QEVector(0, 700, -100));
    Frames(slab, 1);
    EXPECT_EQ(Platform::shadowRayCount, 2u);
    ASSERT_EQ(pShadows->shadow.GetQueuedCount(), 1);
    // 700 above the floor: h = 0.7, alpha 1 x (1 - 0.42), held at 0.35.
    EXPECT_NEAR(pShadows->shadow.shadows.firstUsed->alpha, 0.35f * 0.5f, 1e-4f) << "the queue draws at half the alpha";
    slab->pLocalToWorld->SetTranslation(QEVector(0, 2000, -100));
    Frames(slab, 1);
    EXPECT_FALSE(slab->bShadowValid) << "a ray that hits nothing leaves the shadow off";
}

TEST_F(PlatformWorld, SmokePairsOneAndThreePuffEveryEighthFrameTakingTurns) {
    StartScene(kTypes);
    LoadChunk("[Smoker] {\n pos = 0 100 -100\n}\n");
    Platform* p = Get<Platform>("Smoker");
    ASSERT_NE(p->pSmoke, nullptr);
    EXPECT_GE(p->smokeOrigin[0], 0);
    EXPECT_EQ(p->smokeOrigin[1], -1) << "pair 2 lacks its target";
    EXPECT_GE(p->smokeOrigin[2], 0);
    EXPECT_EQ(p->smokeOrigin[3], -1);
    Send(p->pSmoke, QEPROP_MSG_UPDATE_ON);
    int last = 0;
    std::vector<int> puffs;
    // The growth of particleCount over one frame is taken as the puffs of that frame. This, and
    // the total of 8 (2 pairs x 32 / 8 frames), needs the particles to outlive the 32 frames.
    for (int frame = 0; frame < 32; frame++) {
        Frames(p, 1);
        const int n = p->pSmoke->particleCount;
        puffs.push_back(n - last);
        last = n;
    }
    EXPECT_EQ(last, 8) << "two pairs, each once every eight frames";
    // Matching frames eight apart checks the period without fixing in which of the eight a pair
    // puffs.
    for (int frame = 0; frame + 8 < 32; frame++) {
        EXPECT_EQ(puffs[frame], puffs[frame + 8]) << frame;
    }
    QEBaseParticleSystem::ParticleRec cursor;
    int fromOne = 0, fromThree = 0;
    for (QEParticle* q = p->pSmoke->GetFirstParticle(&cursor); q; q = p->pSmoke->GetNextParticle(&cursor)) {
        const QEVector3 v = QEParticleSystem::Data(q)->velocity;
        const float speed = v.Magnitude();
        EXPECT_GE(speed, 30.0f);
        EXPECT_LT(speed, 40.0f);
        // When one component equals the magnitude, the other two are near zero and that one is
        // positive, so this sorts the puffs by direction: +Y for pair 1, +X for pair 3.
        if (fabsf(v.y - speed) < 1e-3f) {
            fromOne++; // straight up, toward its target
        } else if (fabsf(v.x - speed) < 1e-3f) {
            fromThree++;
        }
    }
    EXPECT_EQ(fromOne, 4);
    EXPECT_EQ(fromThree, 4);
}

TEST_F(PlatformWorld, ThePropellerTurnsTenTimesASecondAndWrapsWithoutAJump) {
    StartScene(kTypes);
    LoadChunk("[Smoker] {\n pos = 0 100 -100\n}\n[Slab] {\n pos = 0 100 100\n}\n");
    Platform* p = Get<Platform>("Smoker");
    ASSERT_NE(p->pPropellerMatrix, nullptr);
    EXPECT_EQ(Get<Platform>("Slab")->pPropellerMatrix, nullptr);
    float previous = 0.0f;
    // At 60 frames a second, 130 frames cross two whole seconds, where the fraction f drops back
    // to 0.
    for (int frame = 0; frame < 130; frame++) {
        Frames(p, 1);
        const float f = p->localTime - truncf(p->localTime);
        Matrix expected;
        // Ten whole turns fit in a second, so when f falls from nearly 1 to 0 the angle falls from
        // nearly ten turns to none, which is the same pose. A rate that was not whole would jump
        // there.
        expected.SetRotationYaw(10.0f * kTwoPi * f);
        EXPECT_NEAR(p->propellerMatrix.m[0], expected.m[0], 1e-4f);
        EXPECT_NEAR(p->propellerMatrix.m[2], expected.m[2], 1e-4f);
        // Each frame turns by 10/60 of a turn, across the second too.
        const float angle = atan2f(p->propellerMatrix.m[2], p->propellerMatrix.m[0]);
        if (frame > 0) {
            float step = angle - previous;
            // Takes out the whole turn that appears when atan2f passes pi: a raw step of -300
            // degrees becomes 60, which is kTwoPi / 6. The check drops the sign, so either
            // direction passes.
            step -= kTwoPi * floorf(step / kTwoPi + 0.5f);
            EXPECT_NEAR(fabsf(step), kTwoPi / 6.0f, 1e-2f) << frame;
        }
        previous = angle;
    }
}

TEST_F(PlatformWorld, IceUnderAPropellerPlatformNearItsMiddleShattersAndElsewhereStays) {
    StartScene(kTypes);
    LoadChunk("[Smoker] {\n pos = 0 100 -100\n}\n[Slab] {\n pos = 0 100 100\n}\n");
    // The Smoker rows are a hit on top, one below at 50 from the middle and one below at 160; the
    // Slab row repeats the second on a platform without a propeller.
    struct Case {
        const char* type;
        QEVector3 offset, normal;
        bool bShatters;
    } cases[] = {
        {"Smoker", QEVector(0, 10, 0), QEVector(0, 1, 0), false},
        {"Smoker", QEVector(50, -10, 0), QEVector(0, -1, 0), true},
        {"Smoker", QEVector(160, -10, 0), QEVector(0, -1, 0), false},
        {"Slab", QEVector(50, -10, 0), QEVector(0, -1, 0), false},
    };
    for (const Case& c : cases) {
        Platform* p = Get<Platform>(c.type);
        RiderProp* crystal = Rider(0, 0, 0);
        crystal->matrix.SetTranslation(p->GetPos() + c.offset);
        QECollisionResult hit;
        hit.Init();
        hit.pos = crystal->GetPos();
        hit.normal = c.normal;
        SpawnIceMessage ice;
        ice.pResult = &hit;
        ice.pSpawned = crystal;
        p->Message(&ice);
        EXPECT_EQ(crystal->Count(MSG_SHATTER), c.bShatters ? 1 : 0) << c.type << " " << c.offset.x << " "
                                                                    << c.offset.y;
    }
}

TEST_F(PlatformWorld, APlatformWithAPlatformIDRidesItKeepingItsOwnRidersAndACycleIsRefused) {
    StartScene(kTypes);
    // IDs 8 and 9 name each other, and 8 comes first in the text. LoadChunk registers the ids
    // before it resolves, so each can be looked up by the other.
    LoadChunk("[Slab] {\n ID = 5\n pos = 0 100 0\n}\n"
              "[Flat] {\n ID = 6\n pos = 0 130 0\n platformID = 5\n}\n"
              "[Flat] {\n ID = 7\n pos = 300 100 0\n platformID = 99\n}\n"
              "[Flat] {\n ID = 8\n pos = 300 100 300\n platformID = 9\n}\n"
              "[Flat] {\n ID = 9\n pos = 300 130 300\n platformID = 8\n}\n");
    Platform* carrier = Get<Platform>("Slab");
    Platform* riding = Get<Platform>("Flat", 0);
    EXPECT_TRUE(riding->rider.attached);
    EXPECT_EQ(riding->rider.platform, carrier);
    EXPECT_FALSE(Get<Platform>("Flat", 1)->rider.attached) << "an id that does not resolve";
    EXPECT_EQ(Get<Platform>("Flat", 1)->rider.platform, nullptr);
    // Which of the two wins is left open; the check asks only that exactly one is attached.
    EXPECT_NE(Get<Platform>("Flat", 2)->rider.attached, Get<Platform>("Flat", 3)->rider.attached)
        << "one of a pair that names each other rides; the other is refused";
    RiderProp* top = Rider(0, 140, 0);
    ASSERT_TRUE(top->Board(riding));
    // The carrier moves up 50 inside its bracket: its rider platform and
    // that platform's rider go with it.
    carrier->platform.BeginUpdate();
    carrier->pLocalToWorld->SetTranslation(QEVector(0, 150, 0));
    carrier->platform.EndUpdate();
    // The 50 passes down two levels: riding goes from 130 to 180, and its own rider from 140 to
    // 190.
    EXPECT_NEAR(riding->GetPos().y, 180.0f, 1e-3f);
    EXPECT_NEAR(top->GetPos().y, 190.0f, 1e-3f);
    // ToWorld applies the carrier's pose while attached, so y is 150 + 2; unattached, the point
    // keeps its y of 2.
    EXPECT_EQ(riding->rider.ToWorld(QEVector(1, 2, 3)).y, 152.0f);
    EXPECT_EQ(Get<Platform>("Flat", 1)->rider.ToWorld(QEVector(1, 2, 3)).y, 2.0f);
}

} // namespace
