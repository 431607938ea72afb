// The grove's signal arm, the demo level's property prop: its closing anim
// events play the other anim, round and round, and the level's messages
// switch its skin.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DemoLevelRun.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PXPropEx.h"
#include "game/demo/DemoLevel.h"

namespace {

class DemoSignal : public DemoLevelRun {
protected:
    void SetUp() override { Begin(); }
    void TearDown() override { End(); }

    static PXPropEx* FindSignal() {
        QEProp* head = ((QEDistanceLevelChunk*)DemoLevel_GetChunk(1))->GetDynamicHead();
        for (QEProp* p = head->pNext; p != head; p = p->pNext) {
            if (p->pDescriptor->name && !strcmp(p->pDescriptor->name, "prop_signal")) {
                return (PXPropEx*)p;
            }
        }
        return nullptr;
    }
};

TEST_F(DemoSignal, ItsAnimEventsPlayTheOtherAnimAndMessagesSwitchItsSkin) {
    ASSERT_TRUE(RunUntilReady());
    PXPropEx* arm = FindSignal();
    ASSERT_TRUE(arm);
    ASSERT_TRUE(arm->animScript);
    ASSERT_TRUE(arm->pModel);
    // Each anim in turn (the first one is the idle anim it started on), and
    // the skin at each two-second message.
    std::vector<std::string> anims, skins;
    for (int frame = 0; frame < 300; frame++) {
        Frame();
        const char* anim = arm->animScript->GetCurrentAnimName();
        if (anims.empty() || anims.back() != anim) {
            anims.push_back(anim);
        }
        const char* skin = arm->pModel->ppMaterials[0]->name;
        if (skins.empty() || skins.back() != skin) {
            skins.push_back(skin);
        }
    }
    ASSERT_GE(anims.size(), 4u);
    for (size_t i = 0; i < anims.size(); i++) {
        EXPECT_EQ(anims[i], i % 2 ? "rest" : "idle01") << i;
    }
    ASSERT_GE(skins.size(), 4u);
    for (size_t i = 1; i < skins.size(); i++) {
        EXPECT_NE(skins[i], skins[i - 1]);
        EXPECT_TRUE(skins[i] == "DemoSkin" || skins[i] == "DemoCrate") << skins[i];
    }
}

} // namespace
