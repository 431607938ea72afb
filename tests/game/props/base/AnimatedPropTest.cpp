// Animated props on a lamp model whose script raises "glow" at three places
// and "ring" once: the type's event table (distinct names, the first
// instance's, shared), the events raised as the script plays, the platform
// a "UsePlatformObject" type is built with, the collision a
// "bStartCollisionDisabled" type leaves off; the cloth type's keys.
#include "game/props/base/AnimatedProp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/System_GC.h"
#include "engine/render/ModelFixture.h"
#include "engine/render/model/QEAnimScript.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/PropMaker.h"

namespace {

// The event test steps eight frames, so it passes the first glow at 2 and the ring at 4 but not
// the glows at 12 and 20; those repeat a name and must not add entries to the table.
const char* kScript = R"(
mesh lamp
skeleton none
anim idle
0-30
cycle loop
event glow 2
event ring 4
event glow 12
event glow 20
)";

class AnimatedPropTest : public ModelFixture {
protected:
    void SetUp() override {
        AddModel("lamp", BoxModel({"wood"}, {{0}}));
        AddFile("lamp.bad.bni", CompileIniText(kScript));
        Begin();
        QEAnimScript_InitModule();
        // The step is a global, so the old value is kept for TearDown. At 1/30 s one update moves
        // the script by one frame.
        savedDt = gUpdateTimeDelta;
        gUpdateTimeDelta = 1.0f / 30.0f;
        gb = GameGlobals();
    }
    void TearDown() override {
        // Must come first: the props and types go while the script templates and the model fixture
        // still stand. Left to the maker's destructor it would run after TearDown, too late. The
        // destructor's own Clear then finds empty lists.
        maker.Clear();
        gb = GameGlobals();
        QEAnimScript::templates.Deinit();
        gUpdateTimeDelta = savedDt;
        ModelFixture::TearDown();
    }
    AnimatedPropDescriptor* Type(const std::string& lines) {
        return maker.Type<AnimatedPropDescriptor, AnimatedProp>("BadFile = lamp\n" + lines);
    }
    AnimatedProp* Make(AnimatedPropDescriptor* d) { return maker.Make<AnimatedPropDescriptor, AnimatedProp>(d, ""); }

    float savedDt = 0.0f;
    PropMaker maker;
};

TEST_F(AnimatedPropTest, TheFirstInstanceGivesTheTypeItsDistinctEvents) {
    AnimatedPropDescriptor* d = Type("");
    AnimatedProp* a = Make(d);
    ASSERT_EQ(d->animEventCount, 2) << "three glows make one entry";
    EXPECT_STREQ(d->animEventTable[0].name, "glow");
    EXPECT_STREQ(d->animEventTable[1].name, "ring");
    // The address is compared as well as the count, so a table built anew elsewhere with the same
    // two names would be noticed.
    const AnimEventEntry* table = d->animEventTable;
    Make(d);
    EXPECT_EQ(d->animEventTable, table) << "a later instance keeps the first one's table";
    EXPECT_EQ(d->animEventCount, 2);

    ASSERT_NE(a->animScript, nullptr);
    a->animScript->SetAnim(a->animScript->GetAnim("idle"), 1.0f, 0.0f, 0);
    // Glow and ring are raised on different frames, so the bits are gathered over the eight
    // updates; the two table entries together give 0x3.
    u32 seen = 0;
    for (int i = 0; i < 8; i++) {
        a->Update();
        seen |= a->animEvents.raised;
    }
    EXPECT_EQ(seen, 0x3u) << "both events raise within the first eight frames";
}

TEST_F(AnimatedPropTest, PlatformTypesNeverTiltAndCollisionMayStartOff) {
    AnimatedPropDescriptor* d = Type("UsePlatformObject = true\nbStartCollisionDisabled = true\n");
    ASSERT_NE(d->pPlatformDesc, nullptr);
    EXPECT_EQ(d->pPlatformDesc->maxTiltAngle, 0.0f);
    EXPECT_EQ(d->pPlatformDesc->fullTiltDistance, 50.0f);
    EXPECT_EQ(d->pPlatformDesc->levelDistance, 5.0f);
    AnimatedProp* a = Make(d);
    ASSERT_NE(a->pPlatform, nullptr);
    // The platform points at the prop's own matrix rather than holding another, so the two cannot
    // drift apart.
    EXPECT_EQ(a->pPlatform->pMatrix, a->pLocalToWorld);
    EXPECT_EQ(a->collisionInfo.enabled, 0);
    a->Update();
    EXPECT_EQ(a->pPlatform->GetPYR().x, 0.0f);
    EXPECT_EQ(a->pPlatform->GetPYR().z, 0.0f);

    AnimatedPropDescriptor* plain = Type("");
    EXPECT_EQ(plain->pPlatformDesc, nullptr);
    EXPECT_EQ(Make(plain)->pPlatform, nullptr);
}

TEST_F(AnimatedPropTest, ClothTypeKeysAndDefaults) {
    ClothPropDescriptor* plain = maker.Type<ClothPropDescriptor, ClothProp>("");
    EXPECT_EQ(plain->gravity, 0.0f) << "a type without Gravity hangs still";
    EXPECT_FLOAT_EQ(plain->friction, 0.9f);
    EXPECT_FLOAT_EQ(plain->windMultiplier, 1.0f);
    // Set by the key PassesOnFlag, whose name differs from the field; 3 stands when the line is
    // left out.
    EXPECT_EQ(plain->passes, 3);
    ClothPropDescriptor* d = maker.Type<ClothPropDescriptor, ClothProp>(
        "WindMultiplier = 2.5\nFriction = 0.4\nPassesOnFlag = 5\nGravity = -2\n");
    EXPECT_FLOAT_EQ(d->windMultiplier, 2.5f);
    EXPECT_FLOAT_EQ(d->friction, 0.4f);
    EXPECT_EQ(d->passes, 5);
    EXPECT_FLOAT_EQ(d->gravity, -2.0f);
    ClothProp* flag = maker.Make<ClothPropDescriptor, ClothProp>(d, "");
    EXPECT_FLOAT_EQ(flag->windMultiplier, 2.5f) << "copied to each instance";
    // No expectation follows: it is enough that the instance takes both messages and an update
    // without a crash.
    flag->SimpleMessage(133);
    flag->SimpleMessage(-3);
    flag->Update();
}

} // namespace
