// The grove's property props as the level runs them: the glider flies round
// its own spline path at its speed over the ribbon of drops its
// directed-line emitter keeps between two path lines, and the signal arm's
// banner, tuned from its section, is blown about by the level's wind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "DemoLevelRun.h"
#include "engine/collision/QECloth.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "engine/render/grass/QEWind.h"
#include "framework/physics/PXCloth.h"
#include "framework/particles/PXParticleEffects.h"
#include "framework/particles/PXParticleSystem.h"
#include "framework/PXPropEx.h"
#include "game/demo/DemoLevel.h"

namespace {

class DemoGrove : public DemoLevelRun {
protected:
    void SetUp() override { Begin(); }
    void TearDown() override { End(); }

    static PXPropEx* Find(const char* descriptor) {
        // gDemoLevelChunks[1]: the grove.
        QEProp* head = ((QEDistanceLevelChunk*)DemoLevel_GetChunk(1))->GetDynamicHead();
        for (QEProp* p = head->pNext; p != head; p = p->pNext) {
            if (p->pDescriptor->name && !strcmp(p->pDescriptor->name, descriptor)) {
                return (PXPropEx*)p;
            }
        }
        return nullptr;
    }
    template <class P> static P* Property(PXPropEx* prop, const char* name) {
        return property_cast<P*>(prop->GetDescriptor()->propertySet.Find(name));
    }
    // The distance from p to the nearest of many points along the spline.
    static float FromPath(const PXSplinePathSegment* path, const QEVector3& p) {
        float nearest = 1e9f;
        for (int i = 0; i <= 2000; i++) {
            const float d2 = SquareDistance(p, path->GetPosition((float)i / 2000.0f));
            nearest = d2 < nearest ? d2 : nearest;
        }
        return sqrtf(nearest);
    }
};

TEST_F(DemoGrove, TheGliderFliesItsLoopOverARibbonOfDropsBetweenItsPathLines) {
    ASSERT_TRUE(RunUntilReady());
    PXPropEx* glider = Find("prop_glider");
    ASSERT_TRUE(glider);
    PXSplinePathProperty* route = Property<PXSplinePathProperty>(glider, "route");
    PXPathProperty* upper = Property<PXPathProperty>(glider, "upper");
    PXPathProperty* lower = Property<PXPathProperty>(glider, "lower");
    PXParticleSystemProperty* trail = Property<PXParticleSystemProperty>(glider, "ps_glidertrail");
    ASSERT_TRUE(route && upper && lower && trail);
    const PXSplinePathSegment* path;
    const PXPathSegment *from, *to;
    PXParticleSystem* system;
    {
        PropertyContextHelper context(glider);
        path = route->GetSplinePath();
        from = upper->GetPath();
        to = lower->GetPath();
        system = trail->GetSystem();
    }
    ASSERT_TRUE(system) << "made for the glider as its chunk loaded";
    ASSERT_TRUE(path->bLooped);
    ASSERT_EQ(from->GetNumPoints(), 7);
    ASSERT_EQ(to->GetNumPoints(), 7);
    const float length = path->spline.totalLength;
    ASSERT_GT(length, 4000.0f);

    // At 600 units a second: every frame 20 units further on, on the path,
    // and back where it was after a lap.
    const QEVector3 first = *glider->pLocalToWorld->Translation3();
    QEVector3 last = first;
    const float lap = length / 600.0f;
    float farthest = 0.0f, back = 1e9f;
    for (float t = 0.0f; t < lap + 0.5f; t += gUpdateTimeDelta) {
        Frame();
        const QEVector3 at = *glider->pLocalToWorld->Translation3();
        ASSERT_LT(FromPath(path, at), 2.0f) << t;
        const float step = sqrtf(SquareDistance(at, last));
        ASSERT_GT(step, 15.0f) << t;
        ASSERT_LT(step, 25.0f) << t;
        last = at;
        const float away = sqrtf(SquareDistance(at, first));
        farthest = away > farthest ? away : farthest;
        back = t > lap - 0.5f && away < back ? away : back;
    }
    EXPECT_GT(farthest, 1000.0f);
    EXPECT_LT(back, 25.0f);

    // Ninety drops a second that live a second and a half, each between the
    // two lines where it started and sinking toward the lower one: all
    // within 160 of the upper line's chords (the lines lie 100 apart and a
    // drop travels at most 80 x (1 - 0.3^1.5) / ln(1 / 0.3) = 56 more),
    // below the upper line's height, strewn along the whole loop.
    EXPECT_GT(system->particleCount, 120);
    EXPECT_LT(system->particleCount, 150);
    const auto fromChords = [from](const QEVector3& p) {
        float nearest = 1e9f;
        for (int i = 0; i + 1 < from->GetNumPoints(); i++) {
            const QEVector3 a = from->GetPoint(i)->GetPos(), b = from->GetPoint(i + 1)->GetPos();
            const QEVector3 ab = b - a;
            float f = ((p - a).x * ab.x + (p - a).y * ab.y + (p - a).z * ab.z) / ab.MagSquared();
            f = f < 0.0f ? 0.0f : f > 1.0f ? 1.0f : f;
            const float d2 = SquareDistance(p, a + ab * f);
            nearest = d2 < nearest ? d2 : nearest;
        }
        return sqrtf(nearest);
    };
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    int sinking = 0;
    QEBaseParticleSystem::ParticleRec rec;
    for (QEParticle* p = system->GetFirstParticle(&rec); p; p = system->GetNextParticle(&rec)) {
        const float age = system->clock - PXParticle_Data(p)->birthTime;
        EXPECT_GE(age, 0.0f);
        EXPECT_LE(age, 1.5f);
        EXPECT_LT(fromChords(p->position), 160.0f);
        EXPECT_LT(p->position.y, 310.0f + 1.0f);
        sinking += PXParticle_Data(p)->velocity.y < 0.0f;
        minX = p->position.x < minX ? p->position.x : minX;
        maxX = p->position.x > maxX ? p->position.x : maxX;
        minZ = p->position.z < minZ ? p->position.z : minZ;
        maxZ = p->position.z > maxZ ? p->position.z : maxZ;
    }
    EXPECT_EQ(sinking, system->particleCount);
    EXPECT_GT(maxX - minX, 1500.0f);
    EXPECT_GT(maxZ - minZ, 1200.0f);
}

TEST_F(DemoGrove, TheSignalArmsBannerIsTunedFromItsSectionAndMovesInTheWind) {
    ASSERT_TRUE(RunUntilReady());
    PXPropEx* arm = Find("prop_signal");
    ASSERT_TRUE(arm && arm->pModel);
    ASSERT_EQ(arm->pModel->GetNmbrOfClothObjects(), 1);
    const QECloth* banner = arm->pModel->GetClothObject(0);
    ASSERT_EQ(banner->NodeCount(), 24);
    EXPECT_EQ(banner->forces[0].value.y, -980.0f) << "the game's gravity";
    EXPECT_EQ(banner->friction, 0.9f);
    EXPECT_EQ(banner->iterations, 4);

    // The wind force follows the field at the arm every frame (the field
    // as the props' update finds it: the level steps the wind after them);
    // the free bottom row keeps moving, and stays finite and near the arm.
    QEVector3 lastCorner = QEVector(0.0f, 0.0f, 0.0f);
    int moving = 0;
    for (int frame = 0; frame < 60; frame++) {
        const QEVector4 w = QEWind_GetVelocity(*arm->pModel->GetLocalToWorld()->Translation3());
        Frame();
        const ClothForce& wind = banner->forces[1];
        EXPECT_EQ(wind.kind, CLOTH_FORCE_AIR);
        EXPECT_FLOAT_EQ(wind.value.x, w.x * 4.0f);
        EXPECT_FLOAT_EQ(wind.value.z, w.z * 4.0f);
        const QEVector3 corner = banner->pNodes[23].pos;
        ASSERT_TRUE(std::isfinite(corner.x) && std::isfinite(corner.y) && std::isfinite(corner.z)) << frame;
        EXPECT_LT(SquareDistance(corner, *arm->pModel->GetLocalToWorld()->Translation3()), 1200.0f * 1200.0f);
        moving += frame > 0 && SquareDistance(corner, lastCorner) > 1e-2f;
        lastCorner = corner;
    }
    EXPECT_GT(moving, 50);
    EXPECT_GT(banner->forces[1].value.MagSquared(), 0.0f) << "the level has wind";
}

} // namespace
