// The demo's action triggers, driven through the hero's pad: B beside the
// meadow's beacon opens the message box with the beacon's question, whose
// "no" puts the beacon out and whose "yes" shows it again; B beside the
// grove's signal arm puts it in its other skin.
#include <gtest/gtest.h>

#include "DemoLevelRun.h"
#include "engine/core/scene/QESceneManager.h"
#include "framework/PXCommonProperties.h"
#include "framework/PXPropEx.h"
#include "framework/PropFlags.h"
#include "game/flow/services/GameServices.h"
#include "game/hud/ControlTextBox.h"
#include "game/hud/ControlTextBoxProps.h"

namespace {

constexpr int kSignalArm = 580;
constexpr int kBeacon = 581;
constexpr int kQuestion = 582;

class DemoQuestion : public DemoHeroRun {
protected:
    void SetUp() override {
        savedHud = gHudServices;
        ControlTextBox_InstallServices(); // as start-up: the level's global resources build the box
        DemoHeroRun::SetUp();
        savedGlobal = gb.inputs.pGlobalInput;
        gb.inputs.pGlobalInput = &pad; // the box answers the pad the player holds
    }
    void TearDown() override {
        gb.inputs.pGlobalInput = savedGlobal;
        DemoHeroRun::TearDown();
        gHudServices = savedHud;
    }
    void Frames(int n) {
        for (int i = 0; i < n; i++) {
            Frame();
        }
    }
    // Frames until the box waits for its answer; false after 300.
    bool UntilWaiting() {
        for (int i = 0; i < 300 && controlTextBox.state != ControlTextBox::STATE_WAITING; i++) {
            Frame();
        }
        return controlTextBox.state == ControlTextBox::STATE_WAITING;
    }

    HudServices savedHud = {};
    PXInput* savedGlobal = nullptr;
};

} // namespace

TEST_F(DemoQuestion, TheBeaconsQuestionPutsItOutOnNoAndShowsItOnYes) {
    ASSERT_TRUE(RunUntilReady());
    QEProp* beacon = QESceneManager::PropResolver_Resolve(kBeacon);
    QEProp* question = QESceneManager::PropResolver_Resolve(kQuestion);
    ASSERT_TRUE(beacon && question);
    ASSERT_TRUE(beacon->flags & PROPFLAG_VISIBLE);
    TeleportHero(QEVector(-2200.0f, 150.0f, -200.0f), 0.0f, 30);
    Press(ZU_ACTION);
    ASSERT_TRUE(controlTextBox.IsOpen()) << "B inside the beacon's sphere opens the question";
    EXPECT_EQ(controlTextBox.owner, question);
    ASSERT_TRUE(controlTextBox.params);
    EXPECT_EQ(controlTextBox.params->stringId[0], 1014);
    EXPECT_EQ(controlTextBox.params->stringId[1], 1015);
    ASSERT_TRUE(UntilWaiting());
    Press(ZU_RIGHT);
    Press(ZU_JUMP);
    Frames(30);
    EXPECT_FALSE(controlTextBox.IsOpen());
    EXPECT_FALSE(beacon->flags & PROPFLAG_VISIBLE) << "no: the beacon is out";

    Press(ZU_ACTION);
    ASSERT_TRUE(controlTextBox.IsOpen()) << "asked again";
    ASSERT_TRUE(UntilWaiting());
    Press(ZU_JUMP);
    Frames(30);
    EXPECT_TRUE(beacon->flags & PROPFLAG_VISIBLE) << "yes: the beacon shows";
}

TEST_F(DemoQuestion, BBesideTheSignalArmPutsItInItsOtherSkin) {
    ASSERT_TRUE(RunUntilReady());
    PXPropEx* arm = static_cast<PXPropEx*>(QESceneManager::PropResolver_Resolve(kSignalArm));
    ASSERT_TRUE(arm);
    PXMaterialAliasProperty* skin =
        property_cast<PXMaterialAliasProperty*>(arm->GetDescriptor()->propertySet.Find("skin"));
    ASSERT_TRUE(skin);
    auto SkinOn = [&] {
        PropertyContextHelper context(arm);
        return skin->CheckFlag(PXMaterialAliasProperty::FLAG_ACTIVE);
    };
    EXPECT_FALSE(SkinOn());
    Press(ZU_ACTION);
    EXPECT_FALSE(SkinOn()) << "far from the arm, B does nothing to it";
    TeleportHero(QEVector(500.0f, 150.0f, 150.0f), 0.0f, 30);
    Press(ZU_ACTION);
    EXPECT_TRUE(SkinOn());
}
