// The call sheet over a mission table: empty (no rows, description, items
// or prompts, and the walk gives -1 with no missions at all), three
// missions under way (the fourth row would repeat the first and stays
// empty) and the wrap of the highlight with its sound, A making a mission
// active, X accepting by bit 0x1 or replaying the briefing by bit 0x2, and
// X withheld over the shop's pause and the collection screen.
#include <gtest/gtest.h>

#include <string>

#include "game/menus/MenusFixture.h"
#include "engine/core/files/IniFixture.h"
#include "framework/support/Pads.h"
#include "game/flow/records/MissionData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/states/GameStateMachine.h"
#include "game/hud/UIGroups.h"
#include "game/menus/pause/CallSheet.h"
#include "game/menus/pause/PauseMenu.h"

namespace {

// The row's container has no id, so the tests reach it by its place in the list.
std::string Row() {
    return "        UIContainer {\n            UIText {\n                id = MissionText\n            }\n        }\n";
}

std::string ItemBox(const char* id) {
    return std::string("            UIContainer {\n                id = ") + id +
           "\n                UIImage {\n                    id = ItemImage\n                }\n            }\n";
}

// Builds the sheet the screen looks up by id: four rows, five boxes and two prompts.
// "ActiveMission" is the fifth box, which the tests read as itemBoxes[4].
std::string SheetUi() {
    std::string s = "pause {\n    CallSheetScreen {\n        id = CallSheet\n        UIContainer {\n"
                    "            id = CallSheetMissions\n";
    for (int i = 0; i < 4; i++) {
        s += Row();
    }
    s += "        }\n        UIContainer {\n            id = Prereqs\n";
    for (const char* id : {"Item1", "Item2", "Item3", "Item4", "ActiveMission"}) {
        s += ItemBox(id);
    }
    s += "        }\n        UIText {\n            id = Description\n        }\n        PromptGroup {\n"
         "            PromptText {\n                id = Forward\n            }\n"
         "            PromptText {\n                id = Circle\n            }\n        }\n    }\n}\n";
    return s;
}

// Missions m1 to m3 on the sheet (rescue) and available, m4 not listed; m1
// may be accepted, m2 has a briefing to replay, m3 neither.
const char kMissions[] = R"(missionData {
  items {
    item {
      id = i150
    }
  }
  missions {
    mission {
      id = m1
      type = rescue
      status = 1
      titleID = 11
      descID = 21
      cutscenes = zovuzeIntro
      preconPrimary {
        id = i150
      }
    }
    mission {
      id = m2
      type = rescue
      status = 1
      titleID = 12
      cutscenes = zovuzeReminder
    }
    mission {
      id = m3
      type = rescue
      status = 1
      titleID = 13
    }
    mission {
      id = m4
      status = 1
      titleID = 14
    }
  }
}
)";

// Opens the sheet through the real pause menu. Missions are loaded per test and must be there
// before Open, because the rows are filled from them when the sheet is shown.
class CallSheetTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        // A 64th of a second is exact in binary, so summed frame times carry no rounding error.
        gUpdateTimeDelta = 1.0f / 64.0f;
        gGMState.currState = GAMESTATE_IN_GAME;
        gb.bPaused = false;
        gb.pauseOwner = gb.prevPauseOwner = 0;
        savedCreateMaterial = MissionData::pfnCreateMaterial;
        MissionData::pfnCreateMaterial = nullptr;
        // One test installs a callback in these services; the whole struct is saved so that
        // TearDown can undo it.
        savedHud = gHudServices;
        // The text has to be served before PauseMenu_Init, as the sheet is looked up in the menu's
        // system right after it.
        UIDisc_Serve("pause.ui", SheetUi());
        PauseMenu_Init();
        sheet = ui_cast<CallSheetScreen*>(PauseMenu_GetSystem()->FindChild("CallSheet"));
        ASSERT_NE(sheet, nullptr);
    }
    void TearDown() override {
        // The menu goes first, so no sheet is left pointing into the mission data when that is
        // released.
        PauseMenu_Deinit();
        GetMissionData()->Deinit();
        MissionData::pfnCreateMaterial = savedCreateMaterial;
        gHudServices = savedHud;
        gb.bPaused = false;
        gb.pauseOwner = gb.prevPauseOwner = 0;
        MenusTest::TearDown();
    }
    void LoadMissions(const char* text) {
        missions.Load(text);
        GetMissionData()->InitFromIni(&missions.ini);
    }
    // Does what the game loop does while paused: calls the update that SetGamePaused installed.
    // Without a pause or a callback the frame does nothing.
    static void Step() {
        if (gb.bPaused && gb.pfnPauseUpdate) {
            gb.pfnPauseUpdate();
        }
    }
    // Pausing comes first, since Step runs the menu's update only while paused. The twelve frames
    // let the change to the sheet finish.
    void Open() {
        gb.SetGamePaused(true, PauseMenu_Update, PauseMenu_Draw, PAUSE_OWNER_PAUSE_MENU);
        PauseMenu_ShowGameInfoScreen();
        Frames(Step, 12);
    }
    // One frame with the buttons or the stick set, then two neutral ones, so that the next call
    // counts as a new press or push. A negative y is down.
    void Press(u16 buttons, s8 y = 0) {
        PadState p;
        p.buttons = buttons;
        p.y = y;
        Frame(Step, 0, &p);
        Frames(Step, 2);
    }
    Mission* M(int i) { return GetMissionData()->GetMission(i); }
    UIObject* RowObject(int r) { return sheet->missionList->GetChild(r); }

    CompiledIni missions;
    Material* (*savedCreateMaterial)(const char*, u32) = nullptr;
    HudServices savedHud = {};
    CallSheetScreen* sheet = nullptr;
};

TEST_F(CallSheetTest, WithNoMissionUnderWayTheSheetShowsNothing) {
    // With no missions the walk has nothing to go round, so it must stop and give -1 in both
    // directions.
    EXPECT_EQ(CallSheetScreen::GetNextActiveMission(-1), -1) << "no missions at all";
    EXPECT_EQ(CallSheetScreen::GetPrevActiveMission(-1), -1);
    // m9 has the right type but no status, so the table is not empty and the mission still does
    // not count as under way.
    LoadMissions("missionData {\n  missions {\n    mission {\n      id = m9\n      type = rescue\n    }\n  }\n}\n");
    Open();
    ASSERT_EQ(PauseMenu_GetSystem()->GetCurrentScreen(), sheet);
    for (int r = 0; r < 4; r++) {
        EXPECT_FALSE(RowObject(r)->bVisible) << r;
    }
    EXPECT_FALSE(sheet->description->bVisible);
    EXPECT_FALSE(sheet->prereqs->bVisible);
    EXPECT_FALSE(sheet->startPrompt->bVisible);
    EXPECT_FALSE(sheet->selectPrompt->bVisible);
}

TEST_F(CallSheetTest, ThreeMissionsFillThreeRowsAndTheHighlightWrapsWithItsSound) {
    LoadMissions(kMissions);
    Open();
    // Row 0 is the highlighted mission and the others follow it in walking order. m4 has no type,
    // so the walk goes from m3 back to m1.
    EXPECT_EQ(sheet->rows[0], 0);
    EXPECT_EQ(sheet->rows[1], 1);
    EXPECT_EQ(sheet->rows[2], 2);
    EXPECT_EQ(sheet->rows[3], 0) << "the walk comes round to the first";
    EXPECT_TRUE(RowObject(2)->bVisible);
    EXPECT_FALSE(RowObject(3)->bVisible) << "the fourth row would repeat the first";
    EXPECT_FLOAT_EQ(RowObject(1)->attributes.colour.x, 0.3f) << "rows under the first are dimmed";
    EXPECT_EQ(sheet->description->stringId, 21);
    EXPECT_TRUE(sheet->itemBoxes[0]->bVisible);
    // The item is m1's preconPrimary, shown at half alpha as long as the player lacks it. It is
    // the only one, so the second box stays hidden.
    EXPECT_FLOAT_EQ(sheet->itemBoxes[0]->attributes.colour.w, 0.5f) << "the needed item is not gained";
    EXPECT_FALSE(sheet->itemBoxes[1]->bVisible);
    Sounds().clear();
    // The first row goes from 0 to 1, back to 0, then round to 2, passing over the unlisted
    // mission 3. Three moves give three sounds, the wrap included.
    Press(0, -58); // down
    EXPECT_EQ(sheet->rows[0], 1);
    Press(0, 58); // up
    Press(0, 58); // up again: round to the last
    EXPECT_EQ(sheet->rows[0], 2);
    EXPECT_EQ(Sounds(), (std::vector<int>{122, 122, 122}));
}

TEST_F(CallSheetTest, AMakesTheMissionActiveAndXAcceptsOrReplaysTheBriefing) {
    LoadMissions(kMissions);
    Open();
    ASSERT_TRUE(sheet->selectPrompt->bVisible);
    // A changes which mission is current and leaves the status alone, so the mission can still be
    // accepted with X afterwards.
    Press(PAD_BUTTON_A);
    EXPECT_EQ(GetMissionData()->GetCurrentMission(), M(0));
    EXPECT_FALSE(sheet->selectPrompt->bVisible) << "already the active mission";
    EXPECT_TRUE(sheet->itemBoxes[4]->bVisible) << "the active mission's mark";
    ASSERT_TRUE(sheet->startPrompt->bVisible) << "bit 0x1: it can be accepted";
    Press(PAD_BUTTON_X);
    // Accepting moves the mission from available to waiting, the change that sets it apart from
    // the replay tested next.
    EXPECT_EQ(M(0)->status, (int)Mission::WAITING);
    // The second mission replays its briefing: its status stays.
    Press(0, -58);
    ASSERT_EQ(sheet->rows[0], 1);
    ASSERT_TRUE(sheet->startPrompt->bVisible) << "bit 0x2: a briefing";
    Press(PAD_BUTTON_X);
    EXPECT_EQ(M(1)->status, (int)Mission::AVAILABLE);
    // A was not pressed on this mission, so X itself made it the current one.
    EXPECT_EQ(GetMissionData()->GetCurrentMission(), M(1));
    Press(0, -58);
    // m3 has no cutscene, so there is nothing to accept or to replay.
    EXPECT_FALSE(sheet->startPrompt->bVisible) << "neither bit";
}

TEST_F(CallSheetTest, XIsWithheldOverTheShopsPauseAndTheCollectionScreen) {
    LoadMissions(kMissions);
    // The highlighted mission is m1, which X would accept otherwise, so the callback alone must
    // account for the hidden prompt.
    gHudServices.CollectionScreenActive = [] { return true; };
    Open();
    EXPECT_FALSE(sheet->startPrompt->bVisible);
    // Pressed although the prompt is hidden: the action has to be blocked too, not just its label.
    Press(PAD_BUTTON_X);
    EXPECT_EQ(M(0)->status, (int)Mission::AVAILABLE);
    // Cleared so that the pause owners are tested on their own. A null callback counts as no
    // collection screen, as the last check shows.
    gHudServices.CollectionScreenActive = nullptr;
    gb.pauseOwner = PAUSE_OWNER_PAUSE_MENU;
    gb.prevPauseOwner = 2; // the menu opened over the shop
    // Refresh works the prompts out again at once, with no frames needed between changing the
    // owners and the check.
    sheet->Refresh();
    EXPECT_FALSE(sheet->startPrompt->bVisible);
    // With both reasons gone the prompt has to come back, which shows that nothing else was
    // holding it.
    gb.prevPauseOwner = 0;
    sheet->Refresh();
    EXPECT_TRUE(sheet->startPrompt->bVisible);
}

} // namespace
