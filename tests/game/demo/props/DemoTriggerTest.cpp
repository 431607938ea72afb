// The grove's trigger sphere: the glider flying through it sends crate 21
// "Disable" as it comes in, and the crate wears the balls' skin until the
// "Enable" sent as the glider leaves.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DemoLevelRun.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "game/demo/DemoLevel.h"
#include "game/props/mission/TriggerProp.h"

namespace {

class DemoTrigger : public DemoLevelRun {
protected:
    void SetUp() override { Begin(); }
    void TearDown() override { End(); }

    static QEProp* Find(QEProp* head, const char* name) {
        for (QEProp* p = head->pNext; p != head; p = p->pNext) {
            if (p->pDescriptor->name && !strcmp(p->pDescriptor->name, name)) {
                return p;
            }
        }
        return nullptr;
    }
};

TEST_F(DemoTrigger, TheGliderPassingTheSphereSwitchesTheCrateOffAndOnByEventMessages) {
    ASSERT_TRUE(RunUntilReady());
    QEDistanceLevelChunk* grove = (QEDistanceLevelChunk*)DemoLevel_GetChunk(1);
    QEProp* crate = Find(grove->GetStaticHead(), "prop_switchcrate");
    QEProp* glider = Find(grove->GetDynamicHead(), "prop_glider");
    TriggerSphereProp* trigger = (TriggerSphereProp*)Find(grove->GetDynamicHead(), "prop_trigger");
    ASSERT_TRUE(crate && crate->pModel && glider && trigger);
    ASSERT_FALSE(trigger->sphere.LoadFailed());
    EXPECT_FLOAT_EQ(trigger->sphere.GetRadiusSquared(), 300.0f * 300.0f);
    // Frame by frame: whether the glider is in the sphere, and the crate's
    // skin; they change together (the trigger sees the glider's move of the
    // same or the previous frame).
    std::string inside, skins;
    const float start = seconds;
    while (seconds < start + 8.0f) {
        Frame();
        inside += trigger->sphere.CheckPos(glider->GetPos()) ? '1' : '0';
        skins += strcmp(crate->pModel->ppMaterials[0]->name, "demo_ball") ? '0' : '1';
    }
    const size_t in = inside.find('1'), out = inside.find('0', in);
    ASSERT_NE(in, std::string::npos) << "the glider reaches the sphere";
    ASSERT_NE(out, std::string::npos) << "and leaves it";
    EXPECT_EQ(inside.find('1', out), std::string::npos) << "once in these seconds";
    const size_t off = skins.find('1'), on = skins.find('0', off);
    ASSERT_NE(off, std::string::npos) << skins;
    ASSERT_NE(on, std::string::npos) << skins;
    EXPECT_LE(off - in, 1u) << inside << "\n" << skins;
    EXPECT_LE(on - out, 1u) << inside << "\n" << skins;
    EXPECT_EQ(skins.find('1', on), std::string::npos) << skins;
}

} // namespace
