// The multiplayer level screens: the entries they offer and what select
// starts, the carousel's moves and the pictures it swaps in, the entry
// resets of the game mode and tallies, the win texts, and the screens with
// no level of their kind.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/menus/LevelMenusFixture.h"
#include "engine/render/material/Material.h"
#include "game/flow/records/GameData.h"
#include "game/flow/states/GameStateMachine.h"
#include "game/hud/UITools.h"
#include "game/menus/frontend/LevelScreens.h"

namespace {

// The ids are what the screens look up, and strings 50 and 51 are written in SetUp. The move test
// depends on the positions and scales: panel 1 has no scale and counts as 1, its neighbours are at
// x 120 and 520 with 0.6, and the third lies deepest at 0.9. The battle screen does without the
// shadow, the scales and the prompts.
const char kScreens[] = R"(levels {
    RaceLevelScreen {
        id = RaceScreen
        UIText {
            id = P1Wins
            stringId = 50
        }
        UIText {
            id = P2Wins
            stringId = 51
        }
        UIContainer {
            id = P2WinsShadow
        }
        NoisyButtonGroup {
            id = RaceLevelButtons
        }
        UIContainer {
            id = LevelMap01
            position = 320 250 0
            UIImage {
                width = 200
                height = 150
            }
        }
        UIContainer {
            id = LevelMap02
            position = 120 250 0.3
            scale = 0.6
            UIImage {
                width = 200
                height = 150
            }
        }
        UIContainer {
            id = LevelMap03
            position = 320 200 0.9
            scale = 0.3
            UIImage {
                width = 200
                height = 150
            }
        }
        UIContainer {
            id = LevelMap04
            position = 520 250 0.3
            scale = 0.6
            UIImage {
                width = 200
                height = 150
            }
        }
        PromptGroup {
            id = Prompt
            PromptText {
                id = Back
            }
            PromptText {
                id = Forward
            }
            PromptText {
                id = LeftRight
            }
        }
    }
    DadadaBattleScreen {
        id = BattleScreen
        UIText {
            id = P1Wins
            stringId = 50
        }
        UIText {
            id = P2Wins
            stringId = 51
        }
        NoisyButtonGroup {
            id = DadadaBattleButtons
        }
        UIContainer {
            id = LevelMap01
            position = 320 250 0
            UIImage {
            }
        }
        UIContainer {
            id = LevelMap02
            position = 120 250 0.3
            UIImage {
            }
        }
        UIContainer {
            id = LevelMap03
            position = 320 200 0.9
            UIImage {
            }
        }
        UIContainer {
            id = LevelMap04
            position = 520 250 0.3
            UIImage {
            }
        }
    }
}
)";

// n race levels R1.. (titles 901..) among plain levels, and battles B1.. .
std::string Levels(int races, int battles) {
    // The plain level comes first and carries neither the race nor the battle flag, so a screen
    // that took levels without checking would show it as entry 0. Levels(2, 1) gives Plain, R1, R2
    // and B1.
    std::string text = "level Plain {\n  bShowInLevelMenu = true\n  chunk plain_a\n}\n";
    for (int i = 1; i <= races; i++) {
        text += "level R" + std::to_string(i) + " {\n  bRaceLevel = true\n  titleId = " + std::to_string(900 + i) +
                "\n  chunk r" + std::to_string(i) + "_a\n}\n";
    }
    for (int i = 1; i <= battles; i++) {
        text += "level B" + std::to_string(i) + " {\n  bDadadaLevel = true\n  chunk b" + std::to_string(i) + "_a\n}\n";
    }
    return text;
}

class LevelScreens : public LevelMenusTest {
protected:
    void SetUp() override {
        LevelMenusTest::SetUp();
        WriteStrings({{50, "P1 %d wins"}, {51, "P2 %d wins"}});
    }
    // The levels must be read before the screen is built, because its entries are made from them.
    void Open(int races, int battles, const char* screen) {
        ReadLevels(Levels(races, battles));
        Build(kScreens, screen);
        Step(); // the pictures come in on the first update
    }
    // The cast is not checked, so call this just while a level screen is on top of the stack.
    LevelScreen* Screen() const { return (LevelScreen*)system->GetCurrentScreen(); }
    UIText* Label(int entry) const { return (UIText*)Screen()->buttons[entry]->GetChild(0); }
    // The fallback name keeps the string comparisons valid for a panel without a material and
    // makes a failure easy to read.
    const char* PanelPicture(int panel) const {
        Material* m = Screen()->PanelImage(panel)->pMaterial;
        return m ? m->name : "(none)";
    }
    // Selecting a level shows as the current chunk in the game data, so the tests set it to null
    // first when an earlier start could be mistaken for a new one.
    ChunkInfo* Started() const { return GetGameData()->GetCurrentChunk(); }
    ChunkInfo* StartOf(const char* level) const { return Level::GetLevelByName(level)->pStartChunks[0]; }
    // The selection is set directly instead of by moving the carousel. The step lets the screen
    // take it up before the button is pressed.
    void Select(int entry) {
        Screen()->buttonGroup->SetSelection(entry);
        Step();
        Press(PAD_BUTTON_A);
    }
};

TEST_F(LevelScreens, SixRaceLevelsGiveEightEntriesWithTheRandomAndAllTracksLast) {
    Open(6, 0, "RaceScreen");
    LevelScreen* s = Screen();
    ASSERT_EQ(s, RaceLevelScreen::pCurrent);
    // numLevels counts real levels and numButtons counts entries. Six levels plus the random and
    // the all-tracks entry make eight, with the extras at 6 and 7.
    ASSERT_EQ(s->numLevels, 6);
    ASSERT_EQ(s->numButtons, 8);
    EXPECT_EQ(s->buttonGroup->GetChildCount(), 8);
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(Label(i)->stringId, 901 + i);
        EXPECT_STREQ(s->levels[i]->name, ("R" + std::to_string(i + 1)).c_str()) << "in the level list's order";
    }
    EXPECT_EQ(Label(6)->stringId, LEVELSCREEN_RANDOM_STRING);
    EXPECT_EQ(Label(7)->stringId, LEVELSCREEN_ALLTRACKS_STRING);
    // Pictures follow the place of an entry and not the name of its level: R1 is first and gets
    // the first picture name.
    EXPECT_STREQ(s->pictures[0]->name, "R11_RespectEffect");
    EXPECT_STREQ(s->pictures[6]->name, "Randomtracks");
    EXPECT_STREQ(s->pictures[7]->name, "Alltracks");
    EXPECT_TRUE(s->bPicturesLoaded);
}

TEST_F(LevelScreens, TheRandomEntryStartsOneOfTheRaceLevels) {
    Open(6, 0, "RaceScreen");
    std::set<ChunkInfo*> started;
    // A given level is missed by 40 even draws with a chance of (5/6)^40, about 0.0007, so some
    // level is missing in roughly 0.4 percent of such runs.
    for (int run = 0; run < 40; run++) {
        GetGameData()->SetCurrentChunk(nullptr);
        Select(6);
        ASSERT_TRUE(Started());
        // Comparing with chosenLevel ties the chunk to the level the screen says it drew,
        // whichever that was.
        EXPECT_EQ(Started(), StartOf(Screen()->levels[Screen()->chosenLevel]->name));
        started.insert(Started());
    }
    EXPECT_EQ(started.size(), 6u) << "every race level comes up";
    EXPECT_FALSE(started.count(StartOf("Plain")));
}

TEST_F(LevelScreens, AllTracksStartsTheFirstRaceAndMarksTheRunOnlyBelowMode2) {
    Open(6, 0, "RaceScreen");
    const struct {
        // Modes 0 and 1 each gain 2, which marks the run and still tells one player from two. Mode
        // 4 is not below 2 and stays as it is.
        int mode, after, players;
    } cases[] = {{0, 2, 1}, {1, 3, 2}, {4, 4, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        gb.gameMode = c.mode;
        GetGameData()->SetCurrentChunk(nullptr);
        Select(7);
        EXPECT_EQ(gb.gameMode, c.after);
        EXPECT_EQ(Started(), StartOf("R1"));
        EXPECT_EQ(Screen()->chosenLevel, 0);
        EXPECT_EQ(gb.numPlayers, c.players);
    }
}

TEST_F(LevelScreens, EnteringEndsAnAllTracksRunAndClearsTheRaceRecordsExtra) {
    ReadLevels(Levels(2, 0));
    // Mode 3 is mode 1 with a run marked, so ending the run takes the 2 off again.
    gb.gameMode = 3;
    // Both fields start away from zero, so the checks can tell that the entry clears extra and
    // leaves the time alone.
    for (auto& r : gb.raceRecords) {
        r.extra = 5.0f;
        r.time = 7.0f;
    }
    Build(kScreens, "RaceScreen");
    // Checked straight after Build with no Step in between, so the reset has to belong to the
    // entry and not to a later update.
    EXPECT_EQ(gb.gameMode, 1);
    EXPECT_EQ(gb.raceRecords[7].extra, 0.0f);
    EXPECT_EQ(gb.raceRecords[7].time, 7.0f);
}

TEST_F(LevelScreens, AMoveTakesHalfASecondAndIgnoresStepsButNotSelect) {
    Open(3, 0, "RaceScreen");
    LevelScreen* s = Screen();
    const QEVector3 home[4] = {s->panels[0].homePos, s->panels[1].homePos, s->panels[2].homePos,
                               s->panels[3].homePos};
    // Three levels and the two extras make five entries. With entry 0 selected, the panel on the
    // left shows the one before it, which wraps round to entry 4, and the panel on the right shows
    // entry 1.
    EXPECT_STREQ(PanelPicture(0), "R11_RespectEffect");
    EXPECT_STREQ(PanelPicture(1), "R15_TheBigRace") << "panel 2 shows the last entry, the fifth name";
    EXPECT_STREQ(PanelPicture(2), "R11_RespectEffect");
    EXPECT_STREQ(PanelPicture(3), "R12_RoboCrabRumble");
    PadState left;
    left.buttons = PAD_BUTTON_LEFT;
    Step(0, &left); // 0.1 s a frame
    ASSERT_TRUE(s->bMoving);
    EXPECT_EQ(s->moveDir, 1);
    EXPECT_EQ(s->selection, 1);
    EXPECT_STREQ(PanelPicture(2), "R13_PellanDilemma") << "the deep panel takes the entry after the new one";
    // The step that starts a move also advances it: 0.1 s of half a second is 0.2 of the way.
    EXPECT_NEAR(s->moveTime, 0.2f, 1e-5f);
    // Panel 3 heads for the place of panel 0, so its x goes from 520 to 480. Panel 0 shrinks
    // toward the 0.6 of panel 1 and is at 0.92.
    EXPECT_NEAR(s->panels[3].panel->attributes.position.x, 520.0f + (320.0f - 520.0f) * 0.2f, 1e-3f);
    EXPECT_NEAR(s->panels[0].panel->attributes.scale, 1.0f + (0.6f - 1.0f) * 0.2f, 1e-5f);
    // An idle frame releases the left button, so the right press that follows is a fresh one and
    // is ignored because of the move alone.
    Step();
    PadState right;
    right.buttons = PAD_BUTTON_RIGHT;
    Step(0, &right);
    EXPECT_EQ(s->selection, 1) << "a step during a move is ignored";
    EXPECT_EQ(s->moveDir, 1);
    Step();
    Step();
    EXPECT_FALSE(s->bMoving) << "five frames of 0.1 s";
    EXPECT_EQ(s->moveTime, 1.0f);
    for (int j = 0; j < 4; j++) {
        // At the end of a move the target becomes the start of the next one. If the two differed,
        // the panels would jump when the next move began.
        EXPECT_EQ(s->panels[j].fromPos.x, s->panels[j].toPos.x);
        EXPECT_EQ(s->panels[j].fromPos.x, home[(j + 1) % 4].x) << "each panel in its neighbour's place";
        EXPECT_EQ(s->panels[j].fromScale, s->panels[(j + 1) % 4].homeScale);
    }
    Step(0, &left);
    ASSERT_TRUE(s->bMoving);
    PadState select;
    select.buttons = PAD_BUTTON_A;
    Step(0, &select);
    // The second left press brings the selection from 1 to 2, the entry of R3. The new selection
    // counts at once, before the panels arrive.
    EXPECT_EQ(Started(), StartOf("R3")) << "select is taken during a move";
}

TEST_F(LevelScreens, OneLevelOfAKindStillMovesWithItsPictureOnEveryPanel) {
    Open(0, 1, "BattleScreen");
    LevelScreen* s = Screen();
    ASSERT_EQ(s, DadadaBattleScreen::pCurrent);
    // One battle level gives exactly one entry, without the random or all-tracks entries that the
    // race screen adds.
    ASSERT_EQ(s->numButtons, 1);
    for (int k = 0; k < 4; k++) {
        EXPECT_STREQ(PanelPicture(k), "M11_Allyourbase");
    }
    PadState right;
    right.buttons = PAD_BUTTON_RIGHT;
    Step(0, &right);
    EXPECT_TRUE(s->bMoving);
    // With one entry the step wraps back to 0, but the panels still travel.
    EXPECT_EQ(s->selection, 0);
    // The press has already used one of the five frames a move takes, so five more are enough to
    // finish it.
    Steps(5);
    // A right press sends each panel to the place before its own, so panel 0 wraps round to the
    // place of panel 3.
    EXPECT_EQ(s->panels[0].fromPos.x, s->panels[3].homePos.x) << "moved the other way";
    for (int k = 0; k < 4; k++) {
        EXPECT_STREQ(PanelPicture(k), "M11_Allyourbase");
    }
    Press(PAD_BUTTON_A);
    EXPECT_EQ(Started(), StartOf("B1"));
}

TEST_F(LevelScreens, NoLevelOfAKindShowsNoPanelsAndSelectDoesNothing) {
    Open(2, 0, "BattleScreen");
    LevelScreen* s = Screen();
    ASSERT_EQ(s->numButtons, 0);
    // An empty list must still count as loaded, since there is no picture whose arrival could set
    // the flag later.
    EXPECT_TRUE(s->bPicturesLoaded);
    for (int k = 0; k < 4; k++) {
        EXPECT_FALSE(s->panels[k].panel->bVisible);
        EXPECT_EQ(s->PanelImage(k)->pMaterial, nullptr);
    }
    PadState left;
    left.buttons = PAD_BUTTON_LEFT;
    // Stepping with no entries has nothing to wrap round, so neither the press nor the update
    // after it may pick an index.
    Step(0, &left);
    Step();
    Press(PAD_BUTTON_A);
    EXPECT_EQ(Started(), nullptr);
}

TEST_F(LevelScreens, ThePlayer2TextAndShadowShowOnlyInTwoPlayerModes) {
    ReadLevels(Levels(1, 1));
    // All four counts differ, so a text that took the wrong player or the wrong kind of match
    // would show a wrong number.
    gb.raceWins[0] = 3;
    gb.raceWins[1] = 12;
    gb.battleWins[0] = 4;
    gb.battleWins[1] = 9;
    const struct {
        int mode;
        bool bShown;
    } cases[] = {{0, false}, {1, true}, {2, false}, {3, true}}; // 2 and 3 come back as 0 and 1
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        gb.gameMode = c.mode;
        // Each case builds its own system with the mode already set, because the entry is what
        // decides whether the player 2 parts show.
        if (system) {
            system->FreeResources();
            system->Destroy();
        }
        Build(kScreens, "RaceScreen");
        LevelScreen* s = Screen();
        EXPECT_EQ((bool)s->winsText[1]->bVisible, c.bShown);
        EXPECT_EQ((bool)s->winsShadow->bVisible, c.bShown);
        s->Draw(RenderContext());
        EXPECT_STREQ(s->winsBuffer[0], "P2 3 wins") << "the player-2 text's string formats both";
        EXPECT_STREQ(s->winsBuffer[1], "P2 12 wins");
        // The text pointers are lent to the buffers while drawing and cleared afterwards, so check
        // the result in winsBuffer and not in the text objects.
        EXPECT_EQ(s->winsText[0]->text, nullptr) << "the texts point at the counts for the one draw";
    }
    gb.gameMode = 0;
    // Both screens live in one system, so the battle screen is reached by a change and needs a
    // step to be entered. Its 9 comes from battleWins, where the race screen had 12.
    system->ChangeScreen("BattleScreen");
    Step();
    LevelScreen* battle = Screen();
    ASSERT_EQ(battle, DadadaBattleScreen::pCurrent);
    battle->Draw(RenderContext());
    EXPECT_STREQ(battle->winsBuffer[1], "P2 9 wins");
    EXPECT_FALSE(battle->winsText[1]->bVisible) << "the battle screen's draw leaves the texts as entered";
}

TEST_F(LevelScreens, EnteringTheBattleClearsItsScores) {
    ReadLevels(Levels(0, 2));
    gb.battleScore[0] = 5;
    gb.battleScore[1] = 6;
    // The scores are set before the build and read after it with no step, so the entry itself has
    // to clear them.
    Build(kScreens, "BattleScreen");
    EXPECT_EQ(gb.battleScore[0], 0);
    EXPECT_EQ(gb.battleScore[1], 0);
}

TEST_F(LevelScreens, AClassStaticIsClearedOnlyByTheScreenItPointsAt) {
    ReadLevels(Levels(2, 1));
    // The screens are created without a system. Each creation writes both the class's own pointer
    // and the one shared by all level screens, so the second screen replaces the first in both.
    RaceLevelScreen* first = (RaceLevelScreen*)RaceLevelScreen::descriptor.CreateInstance();
    RaceLevelScreen* second = (RaceLevelScreen*)RaceLevelScreen::descriptor.CreateInstance();
    ASSERT_EQ(RaceLevelScreen::pCurrent, second);
    ASSERT_EQ(LevelScreen::pCurrent, second);
    // Destroying the first must compare the pointers with itself before clearing them. An
    // unconditional clear would lose the second screen, which is still alive.
    first->Destroy();
    EXPECT_EQ(RaceLevelScreen::pCurrent, second) << "the older screen leaves the live one reachable";
    EXPECT_EQ(LevelScreen::pCurrent, second);
    second->Destroy();
    EXPECT_EQ(RaceLevelScreen::pCurrent, nullptr);
    EXPECT_EQ(LevelScreen::pCurrent, nullptr);
    // Both pointers are null by now, so the loaders have no screen to work on and must report that
    // they are done, or whoever waits for them would not get on.
    EXPECT_TRUE(RaceLevelScreen_LoadModels());
    EXPECT_TRUE(DadadaBattleScreen_LoadModels());
}

} // namespace
