// The demo's front end as make run shows it, from the build's demo disc:
// frontend.ui loads with every screen the front end names, the title (the
// logo in, eyes open, "Press START") and the main menu (the logo handed
// over, the bars of dots in) match their golden pictures, and
// data/ui/frontend.pad (START on the title, A on "New Game") replayed on
// the virtual clock gives the golden per-frame states
// (tests/golden/frontend_replay.txt; QE_UPDATE_GOLDEN=1 rewrites them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DemoLevelRun.h"
#include "engine/core/DiscFixture.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/Input_GC.h"
#include "engine/core/math/QERand.h"
#include "engine/core/QEVertexModes.h"
#include "engine/core/System_GC.h"
#include "engine/core/files/Translation.h"
#include "engine/render/model/ModelModules.h"
#include "engine/render/model/QEAnimScript.h"
#include "engine/render/QEFont.h"
#include "engine/render/View.h"
#include "framework/input/Controls.h"
#include "framework/sound/PXSound.h"
#include "framework/ui/UIControls.h"
#include "framework/ui/UIElements.h"
#include "engine/core/files/QEMemoryCard.h"
#include "game/menus/saves/MemoryCard.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/states/GameStateMachine.h"
#include "game/hud/Hud.h"
#include "game/hud/UIGroups.h"
#include "game/flow/level/Level.h"
#include "game/flow/states/LoadLevel.h"
#include "game/menus/frontend/FlyByLoadScreen.h"
#include "game/menus/frontend/FrontEnd.h"
#include "game/menus/frontend/LevelScreens.h"
#include "game/menus/frontend/LevelSelect.h"
#include "game/menus/frontend/MainMenu.h"
#include "game/menus/frontend/TitleScreens.h"
#include "game/menus/race/RaceResults.h"
#include "platform/gx.h"
#include "platform/pad.h"
#include "platform/vi.h"
#include "support/Golden.h"

namespace {

class DemoFrontEnd : public DiscFixture {
protected:
    void SetUp() override {
        DiscFixture::SetUp();
        bDemoDisc = true;
        Start();
        GXInit(nullptr, 0);
        System_SetFixedGraphicsState();
        QE_InvalidateVDMode();
        ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
        savedChars = gQEDefaults.maxDrawStringChars;
        gQEDefaults.maxDrawStringChars = 320;
        ModelModules_Start();
        QEFont::InitModule();
        QEAnimScript_InitModule();
        Translation_InitModule();
        Translation_SetLanguage(TRANSLATION_ENGLISH);
        gUpdateTimeDelta = 1.0f / 60.0f;
        PADTest_Clear();
        Input_InitModule();
        Controls_InitModule();
        UIControls_Setup();
        UIControls_SetDevice(INPUT_PAD0);
        // The menus' bank is on the disc, but the sound engine is not
        // started: the front end plays nothing here.
        PXSoundEngine engine = PXSound_GetEngine();
        engine.FileExists = [](const char*) { return false; };
        PXSound_SetEngine(&engine);
        UIObject_MenuStringsInit(16 * 1024);
        UIText::bRemap = true;
        Hud_RegisterTypes();
        QEMemoryCard_InitModule();
        MemoryCard_InitModule(); // the card screens of the new-game flow
        view.Init();
        view.Use();
        savedDefault = View::pDefaultView;
        View::pDefaultView = &view;
        gb.lostControllerDevice = -1;
        gb.skipMainMenu = false;
        gGMState.currState = GAMESTATE_LOAD_FRONT_END;
        gGMState.lastState = GAMESTATE_LOAD_GLOBAL_RESOURCES;
        QERand_SetSeed(20);
    }
    void TearDown() override {
        if (FrontEnd_GetSystem()) {
            FrontEnd_Deinit();
        }
        PADTest_Clear();
        PXSound_SetEngine(nullptr);
        UIText::bRemap = false;
        UIObject_MenuStringsDeinit();
        Controls_Deinit();
        QEAnimScript::templates.Deinit();
        QEFont::DeinitModule();
        ModelModules_Stop();
        Translation_DeInitModule();
        gQEDefaults.maxDrawStringChars = savedChars;
        View::pDefaultView = savedDefault;
        View::pCurrentView = nullptr;
        gGMState.currState = 0;
        gGMState.lastState = 0;
        DiscFixture::TearDown();
    }
    // The front end as the front-end loading step builds it.
    void Enter(int loadingState) {
        FrontEnd_SetLoadingState(loadingState);
        FrontEnd_Init();
        ASSERT_TRUE(FrontEnd_GetSystem());
    }
    void Frame() {
        VIWaitForRetrace();
        Input_Update(true);
        Controls_Update();
        FrontEnd_Update();
    }
    void Draw() {
        DemoPicture_Clear();
        FrontEnd_Draw();
        GXDrawDone();
    }
    static UIScreen* Current() { return FrontEnd_GetSystem()->GetCurrentScreen(); }
    template <class T>
    static T* Screen(const char* id) {
        return ui_cast<T*>(FrontEnd_GetSystem()->FindChild(id));
    }

    View view;
    View* savedDefault = nullptr;
    u32 savedChars = 0;
};

u64 Mix(u64 h, s64 v) {
    h ^= (u64)v;
    return h * 0x100000001B3ull;
}

} // namespace

TEST_F(DemoFrontEnd, TheTitleAndTheMainMenuLoadFromTheDiscAndMatchTheirPictures) {
    Enter(FRONTEND_ENTERED);
    for (const char* id : {"Copyright", "PublisherVideo", "Title", "MainMenu", "GamePlay1Video", "NewGameEntry", "MCSelectCard",
                           "LanguageSelect"}) {
        EXPECT_TRUE(Screen<UIScreen>(id)) << id;
    }
    FEBackground* backdrop = Screen<FEBackground>("o_default");
    ASSERT_TRUE(backdrop && backdrop->environment);
    EXPECT_TRUE(backdrop->environment->GetModel()) << "the cloud dome";
    TitleScreen* title = Screen<TitleScreen>("Title");
    ASSERT_TRUE(title && title->logo && title->logo->logoImage);
    EXPECT_TRUE(title->logo->logoImage->pMaterial) << "Zu3_Logo_TopEN";
    for (BlinkingEyeImage* e : title->eyes) {
        ASSERT_TRUE(e);
        EXPECT_TRUE(e->pMaterial);
    }
    int frames = 0;
    while (!title->bReady && frames < 400) {
        Frame();
        frames++;
    }
    ASSERT_TRUE(title->bReady);
    for (int i = 0; i < 30; i++) { // the eyes open
        Frame();
    }
    Draw();
    EXPECT_GT(DemoPicture_LitPixels(170, 230), 2000) << "the logo";
    Golden_ExpectEfbPicture("demo_title.png");

    PADStatus start = {};
    start.button = PAD_BUTTON_START;
    PADTest_SetStatus(0, start);
    Frame();
    PADTest_SetStatus(0, PADStatus{});
    for (int i = 0; i < 150; i++) { // the hand-over, and the bars the backdrop's draw slides in
        Frame();
        Draw();
    }
    MainMenuScreen* menu = Screen<MainMenuScreen>("MainMenu");
    ASSERT_EQ(Current(), menu);
    EXPECT_EQ(menu->logo->attributes.scale, 0.5f);
    EXPECT_FLOAT_EQ(menu->dots->barHeight, menu->dots->FullHeight());
    Draw();
    Golden_ExpectEfbPicture("demo_main_menu.png");
}

TEST_F(DemoFrontEnd, ThePadScriptOpensTheMainMenuAndStartsANewGameWithTheSameStatesEveryFrame) {
    // data/ui/frontend.pad, its fields counted from this replay's start.
    std::ifstream file(Golden_Path("../../data/ui/frontend.pad")); // beside tests/golden
    ASSERT_TRUE(file.good());
    const u32 start = VIGetRetraceCount() + 1;
    std::string script;
    for (std::string line; std::getline(file, line);) {
        unsigned field;
        char rest[128];
        if (!line.empty() && line[0] != '#' && sscanf(line.c_str(), "%u %127[^\n]", &field, rest) == 2) {
            script += std::to_string(start + field) + " " + rest + "\n";
        }
    }
    ASSERT_TRUE(PADLoadScriptText(script.c_str()));
    Enter(FRONTEND_ENTERED);
    UISystem* s = FrontEnd_GetSystem();
    TitleScreen* title = Screen<TitleScreen>("Title");
    MainMenuScreen* menu = Screen<MainMenuScreen>("MainMenu");
    std::vector<std::string> screens;
    std::ostringstream text;
    for (int frame = 0; frame < 480; frame++) {
        Frame();
        u64 h = 0xCBF29CE484222325ull;
        h = Mix(h, s->IndexOf(Current()));
        h = Mix(h, s->top);
        h = Mix(h, s->transitionType);
        h = Mix(h, title->bReady);
        h = Mix(h, (s64)(title->logo->logoImage->attributes.scale * 4096.0f));
        h = Mix(h, (s64)(menu->logo->attributes.position.y * 16.0f));
        h = Mix(h, (s64)(menu->dots->barHeight * 16.0f));
        h = Mix(h, menu->buttons->GetSelection());
        char line[40];
        snprintf(line, sizeof(line), "%d %016llx\n", frame, (unsigned long long)h);
        text << line;
        const std::string id = Current() && Current()->id ? Current()->id : "(none)";
        if (screens.empty() || screens.back() != id) {
            screens.push_back(id);
        }
    }
    EXPECT_EQ(screens, (std::vector<std::string>{"Title", "MainMenu", "NewGameEntry", "MCSelectCard"}));
    Golden_ExpectText("frontend_replay.txt", text.str(), "the replay's hashes");
}

// The race carousel from the main menu's "Races": the demo's three race
// levels (the meadow, the grove and the race ring) and the two extra
// entries, the pictures in, and a move to the next entry caught half way.
TEST_F(DemoFrontEnd, TheRaceCarouselOffersTheDemoRacesAndSlidesItsPictures) {
    Level::InitModule();
    Enter(FRONTEND_MAIN_MENU);
    RaceLevelScreen* race = Screen<RaceLevelScreen>("MultiplayerRaceScreen");
    ASSERT_TRUE(race);
    EXPECT_EQ(race->numLevels, 3);
    EXPECT_EQ(race->numButtons, 5);
    FrontEnd_GetSystem()->PushScreen(race);
    for (int i = 0; i < 40; i++) { // the pictures in, the panels faded up
        Frame();
    }
    ASSERT_EQ(Current(), race);
    ASSERT_TRUE(race->bPicturesLoaded);
    PADStatus left = {};
    left.button = PAD_BUTTON_LEFT;
    PADTest_SetStatus(0, left);
    Frame();
    PADTest_SetStatus(0, PADStatus{});
    for (int i = 0; i < 14; i++) {
        Frame();
    }
    EXPECT_TRUE(race->bMoving);
    EXPECT_NEAR(race->moveTime, 0.5f, 0.02f);
    EXPECT_EQ(race->selection, 1);
    Draw();
    Golden_ExpectEfbPicture("demo_race_carousel.png");
    FrontEnd_Deinit();
    Level::DeinitModule();
}

// The race results the front end opens after a race: the
// podium's places, names and times, player 1 second in red (no extra row
// for a player on the podium), and the three karts faded in once their
// package is loaded.
TEST_F(DemoFrontEnd, TheRaceResultsShowTheRowsAndThePodiumKarts) {
    struct Race {
        GameGlobals::RaceRecord records[8];
        int places[2];
        bool bBestLap, bTrophy;
        int players, mode;
    };
    Race saved = {{}, {gb.playerPlaces[0], gb.playerPlaces[1]}, gb.bShowBestLap, gb.bShowTrophy, gb.numPlayers, gb.gameMode};
    std::copy(gb.raceRecords, gb.raceRecords + 8, saved.records);
    Level::InitModule();
    for (int i = 0; i < 8; i++) {
        gb.raceRecords[i] = {i == 1 ? 0 : (i == 0 ? 1 : i), 60.0f + 1.537f * (f32)i, 0.0f};
    }
    gb.raceRecords[0].time = 83.537f;
    gb.playerPlaces[0] = 1;
    gb.playerPlaces[1] = 7;
    gb.raceLevelIndex = nullptr;
    gb.bShowBestLap = true;
    gb.bShowTrophy = false;
    gb.numPlayers = 1;
    gb.gameMode = 0;
    Enter(FRONTEND_RACE_RESULTS);
    RaceResultsScreen* results = Screen<RaceResultsScreen>("BaseScreen");
    ASSERT_TRUE(results);
    for (int i = 0; i < 60; i++) { // the package, then the karts' half-second fade
        Frame();
    }
    ASSERT_EQ(Current(), results);
    ASSERT_TRUE(results->bModelsLoaded);
    results->UpdateText(); // the draw fills the texts and lets them go
    EXPECT_STREQ(results->racers[0].timeText->text, "01:23.53");
    EXPECT_FALSE(results->racers[7].container->bVisible) << "player 1 on the podium: no extra row";
    EXPECT_EQ(results->racers[1].nameText->attributes.colour.y, 0.1f) << "player 1's row in red";
    for (int place = 0; place < RaceResultsScreen::PODIUM; place++) {
        const int racer = gb.raceRecords[place].racer;
        EXPECT_TRUE(results->racers[place].models[racer]->bVisible) << place;
        EXPECT_FLOAT_EQ(results->racers[place].container->attributes.colour.w, 1.0f) << place;
    }
    Draw();
    Golden_ExpectEfbPicture("demo_race_results.png");
    FrontEnd_Deinit();
    Level::DeinitModule();
    std::copy(saved.records, saved.records + 8, gb.raceRecords);
    gb.playerPlaces[0] = saved.places[0];
    gb.playerPlaces[1] = saved.places[1];
    gb.bShowBestLap = saved.bBestLap;
    gb.bShowTrophy = saved.bTrophy;
    gb.numPlayers = saved.players;
    gb.gameMode = saved.mode;
}

// The fly-by loading screen of "RescueWing.ui" a second into a seeded shot:
// the plane over the cloud tiles with its two trails, under the sky.
TEST_F(DemoFrontEnd, TheFlyByScreenShowsThePlaneOverTheCloudsWithItsTrails) {
    FlyByLoadScreen_Register();
    UISystem* system = (UISystem*)UISystem::descriptor.CreateInstance();
    ASSERT_TRUE(system->Load("RescueWing.ui", nullptr));
    system->Resolve();
    system->LoadResources();
    FlyByLoadScreen* screen = ui_cast<FlyByLoadScreen*>(system->FindChild("BaseScreen"));
    ASSERT_TRUE(screen && screen->background && screen->plane);
    EXPECT_EQ(screen->numCloudPoints, 3);
    EXPECT_GE(screen->glideLeft, 0);
    EXPECT_GE(screen->glideRight, 0);
    gLoadLevel.loadState = 2;
    QERand_SetSeed(4); // a plain pass first
    system->PushScreen(screen);
    for (int i = 0; i < 30; i++) {
        Frame();
        system->Update();
    }
    EXPECT_EQ(system->GetCurrentScreen(), screen);
    EXPECT_GE(screen->contrails[0].ribbons[0].count, 10);
    EXPECT_EQ(screen->fsm.GetState(), FlyByLoadScreen::SHOT_NORMAL);
    DemoPicture_Clear();
    system->Draw(RenderContext());
    GXDrawDone();
    Golden_ExpectEfbPicture("demo_flyby.png");
    gLoadLevel.loadState = 0;
    system->FreeResources();
    system->Destroy();
    view.Use();
}

// The level select from the main menu: the demo's levels by category, the
// battle arena and the levels kept out of the menu (the traps' arena,
// Demo02, the dogfight, the crab's beach, the glade's Demo03, the cannon's
// MechYard, the race ring's Race01 and the town's DemoTown) only in the
// developer mode.
TEST_F(DemoFrontEnd, TheLevelSelectListsTheDemoLevelsByCategory) {
    Level::InitModule();
    const struct {
        bool bDev;
        std::vector<std::string> root;
    } cases[] = {{false, {"Races", "Demo01"}},
                 {true,
                  {"Races", "Battles", "Demo01", "Demo02", "DemoDogfight", "DemoBeach", "Demo03", "MechYard",
                   "Race01", "DemoTown"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bDev);
        gb.bDevMenus = c.bDev;
        Enter(FRONTEND_MAIN_MENU);
        LevelSelectScreen* select = Screen<LevelSelectScreen>("LevelSelect");
        ASSERT_TRUE(select && select->buttonColumn);
        FrontEnd_GetSystem()->PushScreen(select);
        Frame();
        ASSERT_EQ(Current(), select);
        std::vector<std::string> shown;
        for (int i = 0; i < select->buttonColumn->GetChildCount(); i++) {
            UIContainer* b = (UIContainer*)select->buttonColumn->GetChild(i);
            UIText* text = (UIText*)b->GetChild(0);
            if (b->bVisible && text->text) {
                const std::string name = text->text;
                shown.push_back(name.substr(0, name.find(' '))); // a level's name, before its title
            }
        }
        EXPECT_EQ(shown, c.root) << "the categories, then the level without one";
        FrontEnd_Deinit();
    }
    gb.bDevMenus = false;
    Level::DeinitModule();
}
