// The swaying scenery's drop shadow: a thing hanging from its place casts
// its shadow on the ground below its far end, on the level's drop-shadow
// prop, over the actor tests' floor (y = 0, x in -100..100).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/System_GC.h"
#include "engine/render/model/BoundingVolume.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/ShadowQueue.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/PropMaker.h"
#include "game/props/base/StaticFXProp.h"

namespace {

class SwayOverGround : public ColObjWorld {
protected:
    void SetUp() override {
        ColObjWorld::SetUp();
        savedDt = gUpdateTimeDelta;
        gUpdateTimeDelta = 1.0f / 60.0f;
        gb.gameTime = 0.0f;
        gb.pDropShadow = &queue.shadow;
        // A lamp 250 tall below its hook, 80 wide and 40 deep.
        box.min = QEVector(-40.0f, -250.0f, -20.0f);
        box.size = QEVector(80.0f, 250.0f, 40.0f);
    }
    void TearDown() override {
        maker.Clear();
        gb = GameGlobals();
        gUpdateTimeDelta = savedDt;
        ColObjWorld::TearDown();
    }
    // A lamp hung at pos, swung once by a frame of the level clock.
    StaticFXProp* Swing(const std::string& placement) {
        StaticFXPropDescriptor* d = maker.Type<StaticFXPropDescriptor, StaticFXProp>(
            "effect = sway\nswayRange = 0 0 0.3\nswayPeriod = 4\n");
        StaticFXProp* p = maker.Make<GamePropDescriptor, StaticFXProp>(d, placement);
        p->pBoundingVolume = &box;
        queue.shadow.Reset();
        gb.gameTime += gUpdateTimeDelta;
        p->Update();
        return p;
    }

    float savedDt = 0.0f;
    ShadowQueue queue;
    BoundingVolume box = {};
    PropMaker maker;
};

TEST_F(SwayOverGround, AHangingThingCastsItsShadowOnTheGroundBelowItsFarEnd) {
    StaticFXProp* p = Swing("pos = 10 300 -200\nbUseDropShadow = true\n");
    ASSERT_EQ(queue.shadow.GetQueuedCount(), 1);
    const PXDropShadow::ShadowStruct* s = queue.shadow.shadows.firstUsed;
    const QEVector3 at = *s->matrix.Translation3();
    // The far end: the hook less the swung up axis times the box's height.
    const QEVector3 end = p->GetPos() - *p->pLocalToWorld->YAxis3() * 250.0f;
    EXPECT_NEAR(at.x, end.x, 1e-3f);
    EXPECT_NEAR(at.z, end.z, 1e-3f);
    EXPECT_NEAR(at.y, 1.0f, 1e-3f) << "on the floor, raised by the shadow frame's 1";
    EXPECT_NE(at.x, 10.0f) << "the swing moved the end off the hook's vertical";
    EXPECT_FLOAT_EQ(s->size, 30.0f) << "half the box corner's x plus z";
    EXPECT_FLOAT_EQ(s->alpha, 0.35f) << "strength 0.7, queued at half";
}

TEST_F(SwayOverGround, NoShadowWithoutTheKeyGroundWithin200OrADropShadowProp) {
    const struct {
        const char* what;
        const char* placement;
    } kCases[] = {
        {"the key off (its default)", "pos = 0 300 -200\n"},
        {"the end 250 above the floor", "pos = 0 500 -200\nbUseDropShadow = true\n"},
        {"beyond the floor's edge", "pos = 300 300 -200\nbUseDropShadow = true\n"},
    };
    for (const auto& c : kCases) {
        Swing(c.placement);
        EXPECT_EQ(queue.shadow.GetQueuedCount(), 0) << c.what;
    }
    gb.pDropShadow = nullptr;
    Swing("pos = 0 300 -200\nbUseDropShadow = true\n");
    EXPECT_EQ(queue.shadow.GetQueuedCount(), 0) << "without the level's drop-shadow prop";
}

} // namespace
