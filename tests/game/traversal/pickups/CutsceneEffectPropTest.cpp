// The cutscene effect prop: aimed by 2052, the laser stopping at the room's
// wall and pushed past a hit at the muzzle, switched by 268/267 and
// 372/371, and the liquid type never making a laser.
#include <gtest/gtest.h>

#include "PickupWorld.h"
#include "framework/PXCutsceneMessages.h"
#include "framework/PropFlags.h"
#include "game/effects/particles/LiquidFX.h"
#include "game/traversal/GenericLaser.h"
#include "game/traversal/pickups/CutsceneEffectProp.h"

namespace {

class CutsceneEffectPropTest : public PickupWorld {
protected:
    void SetUp() override {
        PickupWorld::SetUp();
        StartScene();
        LoadChunk("[CutsceneEffectProp] {\n pos = 0 0 0\n EffectType = 1\n}\n"
                  "[CutsceneEffectProp] {\n pos = 0 0 0\n EffectType = 0\n}\n");
        laser = Get<CutsceneEffectProp>("CutsceneEffectProp", 0);
        liquid = Get<CutsceneEffectProp>("CutsceneEffectProp", 1);
        ASSERT_NE(laser, nullptr);
        ASSERT_NE(liquid, nullptr);
    }
    // Places and turns the emitter (yaw in radians; facing -Z at yaw 0).
    static void Aim(CutsceneEffectProp* p, const QEVector3& at, float yaw) {
        PXT_Message_PropSetPosRot m;
        m.Init(at, QEVector(0.0f, yaw, 0.0f));
        p->Message(&m);
    }
    CutsceneEffectProp* laser = nullptr;
    CutsceneEffectProp* liquid = nullptr;
};

TEST_F(CutsceneEffectPropTest, TheBeamStopsAtTheWallAndIsPushedPastAHitAtTheMuzzle) {
    ASSERT_NE(laser->pLaser, nullptr);
    EXPECT_EQ(laser->pLiquid, nullptr);
    // Facing +Z toward the wall at z = 100 (yaw pi turns -Z round).
    Aim(laser, QEVector(0.0f, 100.0f, -200.0f), 3.14159265f);
    laser->SimpleMessage(CutsceneEffectProp::MSG_EMITTER_ON);
    EXPECT_TRUE(laser->bActive);
    EXPECT_FLOAT_EQ(laser->pLaser->fullLength, 4000.0f);
    EXPECT_FLOAT_EQ(laser->pLaser->sideWidth, 15.0f);
    Frames(laser, 1);
    EXPECT_NEAR(laser->target.z, 100.0f, 0.1f) << "the hit on the wall";
    // Two units from the wall: the hit is nearer than sqrt(10).
    Aim(laser, QEVector(0.0f, 100.0f, 98.0f), 3.14159265f);
    Frames(laser, 1);
    EXPECT_NEAR(laser->target.z, 110.0f, 0.1f) << "pushed ten units past the hit";
    // Re-aimed down the room: the next frame's beam follows.
    Aim(laser, QEVector(0.0f, 100.0f, -200.0f), 0.0f);
    Frames(laser, 1);
    EXPECT_LT(laser->target.z, -200.0f);
    Aim(laser, QEVector(0.0f, 100.0f, -200.0f), 1.5707963f);
    Frames(laser, 1);
    EXPECT_NEAR(laser->target.x, 100.0f, 0.1f) << "turned toward the wall at x = 100";
    EXPECT_NEAR(laser->GetFacing().x, 1.0f, 1e-4f);
}

TEST_F(CutsceneEffectPropTest, EmitterMessagesSwitchLikeFunctionMessages) {
    const struct {
        int on, off;
    } pairs[] = {{PROPFLAG_MSG_FUNCTION_ON, PROPFLAG_MSG_FUNCTION_OFF},
                 {CutsceneEffectProp::MSG_EMITTER_ON, CutsceneEffectProp::MSG_EMITTER_OFF}};
    for (const auto& p : pairs) {
        laser->SimpleMessage(p.on);
        EXPECT_TRUE(laser->bActive) << p.on;
        EXPECT_FALSE(laser->pLaser->IsDisabled()) << p.on;
        laser->SimpleMessage(p.off);
        EXPECT_FALSE(laser->bActive) << p.off;
        EXPECT_TRUE(laser->pLaser->IsDisabled()) << p.off;
    }
}

TEST_F(CutsceneEffectPropTest, TheLiquidTypeSpraysAndNeverMakesALaser) {
    EXPECT_EQ(liquid->pLaser, nullptr);
    ASSERT_NE(liquid->pLiquid, nullptr);
    Aim(liquid, QEVector(0.0f, 100.0f, -200.0f), 0.0f);
    liquid->SimpleMessage(CutsceneEffectProp::MSG_EMITTER_ON);
    EXPECT_TRUE(liquid->bActive);
    EXPECT_EQ(liquid->pLaser, nullptr);
    Frames(std::vector<QEProp*>{liquid, liquid->pLiquid}, 10);
    EXPECT_GT(liquid->pLiquid->BlobCount(), 0);
    liquid->SimpleMessage(CutsceneEffectProp::MSG_EMITTER_OFF);
    EXPECT_FALSE(liquid->bActive);
}

} // namespace
