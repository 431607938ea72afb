// What the level screens' and level select's tests share: the menus'
// fixture with level records read from ini text, translations holding the
// strings these screens name, and a sounding UI system of their own built
// from a screen file served from memory, stepped one frame at a time.
#pragma once

#include <string>
#include <vector>

#include "MenusFixture.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/files/QEPackage.h"
#include "engine/core/math/QERand.h"
#include "engine/core/files/Translation.h"
#include "framework/support/Pads.h"
#include "framework/support/UIDisc.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hud/UIGroups.h"
#include "game/menus/frontend/FrontEnd.h"

class LevelMenusTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        savedMode = gb.gameMode;
        savedPlayers = gb.numPlayers;
        savedDev = gb.bDevMenus;
        savedPos = gb.bShowHeroPos;
        QERand_SetSeed(12345);
    }
    void TearDown() override {
        if (system) {
            system->FreeResources();
            system->Destroy();
            system = nullptr;
        }
        Level::FreeLevelInfo();
        Level::pGlobalLevelIni = nullptr;
        gb.gameMode = savedMode;
        gb.numPlayers = savedPlayers;
        gb.bDevMenus = savedDev;
        gb.bShowHeroPos = savedPos;
        MenusTest::TearDown();
    }
    // The records of a levels.ini text.
    void ReadLevels(const std::string& text) {
        Level::FreeLevelInfo();
        levelsFile.Load(text);
        Level::pGlobalLevelIni = &levelsFile.ini;
        ASSERT_TRUE(Level::InitLevelInfo()) << Level::GetLoadError();
    }
    // English with these extra strings (id, text).
    void WriteStrings(const std::vector<std::pair<int, std::string>>& strings) {
        std::string text = "TXT_0 text of English\r\n";
        for (const auto& s : strings) {
            // A tag's "=n" places the string at index n.
            text += "TXT_" + std::to_string(s.first) + "=" + std::to_string(s.first) + " " + s.second + "\r\n";
        }
        const std::string archive = "LevelText" + std::to_string(archives++) + ".rkv";
        WriteArchive(archive, {MakeText(gLanguageInfo[TRANSLATION_ENGLISH].fileName, text)});
        Translation_DeInitModule();
        FileSys_DeInitModule();
        FileSys_InitModule();
        ASSERT_TRUE(FileSys_RegisterArchive(archive.c_str(), false));
        Translation_InitModule();
        Translation_SetLanguage(TRANSLATION_ENGLISH);
    }
    // A system of the front end's types from the file, showing screen.
    void Build(const char* file, const char* screen) {
        UIDisc_Serve("levels.ui", file);
        system = (NoisySystem*)NoisySystem::descriptor.CreateInstance();
        ASSERT_TRUE(system);
        FrontEnd_RegisterTypes();
        ASSERT_TRUE(system->Load("levels.ui", nullptr));
        system->Resolve();
        system->LoadResources();
        system->SendMessage(UIMSG_RESET);
        system->ChangeScreen(screen);
        Step();
    }
    void Step(int port = -1, const PadState* state = nullptr) {
        current = system;
        Frame(UpdateCurrent, port, state);
    }
    void Steps(int count) {
        for (int i = 0; i < count; i++) {
            Step();
        }
    }
    // A press of the buttons on pad 0 and a frame of release.
    void Press(u16 buttons) {
        PadState p;
        p.buttons = buttons;
        Step(0, &p);
        Step();
    }

    static void UpdateCurrent() {
        QEPackage_Update();
        current->Update();
    }
    static inline UISystem* current = nullptr;

    NoisySystem* system = nullptr;
    CompiledIni levelsFile;
    int savedMode = 0, savedPlayers = 0;
    bool savedDev = false, savedPos = false;
};
