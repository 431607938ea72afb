// The mission loading screen: its box opens on entry with the mission's
// briefing, or its second block once the mission has been completed, takes
// no answer and closes when the screen goes; without a mission the box's
// texts stay empty; without "BlueBox" nothing opens.
#include "game/menus/frontend/MissionLoadScreen.h"

#include <gtest/gtest.h>

#include "game/menus/MenusFixture.h"
#include "engine/core/files/IniFixture.h"
#include "game/flow/records/MissionData.h"
#include "game/flow/states/LoadLevel.h"
#include "game/hud/ControlTextBox.h"
#include "game/hud/Hud.h"
#include "framework/support/UIDisc.h"

namespace {

// The two blocks use different ids, 31/32 and 41/42, so a check can tell which was taken. The
// first also asks for a response and an action prompt, which the screen has to override.
const char kMissions[] = R"(missionData {
  missions {
    mission {
      id = m1
      type = rescue
      briefingParams {
        heading = 31
        body = 32
        responseType = 2
        bShowAction = true
      }
      secondaryParams {
        heading = 41
        body = 42
      }
    }
  }
}
)";

const char kScreens[] = R"(MissionLoading {
    MissionLoadScreen {
        id = BaseScreen
        ControlTextBox {
            id = BlueBox
        }
        UIContainer {
            id = ProgressIndicator
            UIText {
                id = Paw
            }
        }
    }
}
)";

// A mission loading screen without its box.
const char kBareScreen[] = "MissionBare {\n    MissionLoadScreen {\n        id = BaseScreen\n    }\n}\n";

// Loads the screen from text without the front end, and the tests call OnEnter and OnExit
// themselves. gLoadLevel.missionNumber is the input that names the mission to show.
class MissionLoadScreenTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        // The hook is a static shared with other tests. It is cleared before the missions are read
        // and put back in TearDown.
        savedCreateMaterial = MissionData::pfnCreateMaterial;
        MissionData::pfnCreateMaterial = nullptr;
        // The loader can only create types it knows, so both registrations have to come before the
        // Load at the end of SetUp.
        Hud_RegisterTypes();
        MissionLoadScreen_Register();
        missions.Load(kMissions);
        GetMissionData()->InitFromIni(&missions.ini);
        screen = Load("MissionLoading.ui", kScreens, &system);
        ASSERT_TRUE(screen);
    }
    void TearDown() override {
        // bareSystem is filled by the second test alone, hence the check for null.
        for (UISystem* s : {system, bareSystem}) {
            if (s) {
                s->FreeResources();
                s->Destroy();
            }
        }
        gLoadLevel.missionNumber = 0;
        GetMissionData()->Deinit();
        MissionData::pfnCreateMaterial = savedCreateMaterial;
        MenusTest::TearDown();
    }
    // The system is handed out through the parameter before loading can fail. TearDown therefore
    // still frees it when this returns null.
    static MissionLoadScreen* Load(const char* name, const char* text, UISystem** out) {
        UIDisc_Serve(name, text);
        *out = (UISystem*)UISystem::descriptor.CreateInstance();
        if (!(*out)->Load(name, nullptr)) {
            return nullptr;
        }
        (*out)->Resolve();
        (*out)->LoadResources();
        return ui_cast<MissionLoadScreen*>((*out)->FindChild("BaseScreen"));
    }
    static int Id(const char* text) {
        // Starts at 0, the same value the tests use for having no mission.
        int id = 0;
        MissionData_GetMissionIDNumber(text, &id);
        return id;
    }

    CompiledIni missions;
    UISystem* system = nullptr;
    UISystem* bareSystem = nullptr;
    MissionLoadScreen* screen = nullptr;
    Material* (*savedCreateMaterial)(const char*, u32) = nullptr;
};

} // namespace

TEST_F(MissionLoadScreenTest, TheBoxShowsTheBriefingThenTheSecondBlockOnceCompletedAndGoesWithTheScreen) {
    ASSERT_TRUE(screen->briefingBox);
    // The box points at the screen's own parameters and holds no block of the mission data, so the
    // screen can change the answer type without touching the mission.
    EXPECT_EQ(screen->briefingBox->params, &screen->boxParams);
    Mission* m = GetMissionData()->FindMission(Id("m1"));
    ASSERT_TRUE(m);
    const struct {
        int completions;
        int heading, body;
    } cases[] = {{0, 31, 32}, {1, 41, 42}};
    // Both cases run on the same screen, so the second entry also shows that the first one's texts
    // are replaced.
    for (const auto& c : cases) {
        m->completionCount = c.completions;
        gLoadLevel.missionNumber = Id("m1");
        screen->OnEnter();
        ControlTextBox* box = screen->briefingBox;
        EXPECT_TRUE(box->IsOpen()) << c.completions;
        ASSERT_EQ(box->params, &screen->boxParams);
        EXPECT_EQ(box->params->stringId[0], c.heading);
        EXPECT_EQ(box->params->stringId[1], c.body);
        // The briefing in the data has responseType 2 and bShowAction true, so these two checks
        // fail if the block is copied unchanged.
        EXPECT_EQ(box->params->responseType, MissionLoadScreen::RESPONSE_NONE) << "the box takes no answer";
        EXPECT_FALSE(box->params->bShowAction);
        screen->OnExit();
        EXPECT_FALSE(box->IsOpen()) << "it goes with the screen";
    }
}

TEST_F(MissionLoadScreenTest, WithoutAMissionTheTextsStayEmptyAndWithoutABoxNothingOpens) {
    gLoadLevel.missionNumber = 0;
    screen->OnEnter();
    ASSERT_TRUE(screen->briefingBox);
    EXPECT_TRUE(screen->briefingBox->IsOpen());
    // An id of -1 stands for no text. The box still opens without a mission, only empty.
    EXPECT_EQ(screen->boxParams.stringId[0], -1);
    screen->OnExit();
    MissionLoadScreen* bare = Load("MissionBare.ui", kBareScreen, &bareSystem);
    ASSERT_TRUE(bare);
    // A valid mission is set here, so the missing box is the one reason why nothing opens.
    gLoadLevel.missionNumber = Id("m1");
    bare->OnEnter();
    EXPECT_EQ(bare->briefingBox, nullptr);
    // Leaving has to cope with the null box as well as entering.
    bare->OnExit();
}
