// The progress record over small compiled files: two levels, a few
// missions, items and a shop, one stone collector. Each test gets the record
// as built, and everything it set is put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/files/IniFixture.h"
#include "engine/core/files/QEEndian.h"
#include "engine/core/QERumble.h"
#include "framework/sound/PXSound.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/records/ProgressServices.h"

// L1 names an environment chunk and a save level and L2 names neither, so tests have a level of
// each kind. Chunk c belongs to L1 but is not among its start chunks.
inline const char* kTestLevels = "global {\n"
                                 "  sounds.masterSoundFXVolume = 0.75\n"
                                 "  sounds.masterMusicVolume_GC = 0.5\n"
                                 "}\n"
                                 "level L1 {\n"
                                 "  startChunks = a b\n"
                                 "  envChunk = sky\n"
                                 "  saveLevel = L1\n"
                                 "  chunk sky {\n  }\n"
                                 "  chunk a {\n  }\n"
                                 "  chunk b {\n  }\n"
                                 "  chunk c {\n  }\n"
                                 "}\n"
                                 "level L2 {\n"
                                 "  startChunks = d\n"
                                 "  chunk d {\n  }\n"
                                 "}\n";

// The ids tie the sections together: M52's reward i150, m2's preconditions i1 to i4 and the shop's
// i1 and i2 have item entries of their own. The first mission is written M52 but item i151 asks
// for m52, so matching the two takes an id that ignores case. When an id changes here, the places
// that mention it have to follow, those in kTestStones too.
inline const char* kTestMissions = "missionData {\n"
                                   "  missions {\n"
                                   "    mission {\n"
                                   "      id = M52\n"
                                   "      type = rescue allowRetry\n"
                                   "      cutscenes = zovuzeIntro firstPassSuccess replaySuccess firstPassFailure\n"
                                   "      rewardID = i150\n"
                                   "      rewardFirstPass = 100\n"
                                   "      rewardRetry = 10\n"
                                   "      OtherWinCondition = 5\n"
                                   "    }\n"
                                   "    mission {\n"
                                   "      id = m2\n"
                                   "      type = rescue\n"
                                   "      cutscenes = firstPassIntro\n"
                                   "      preconPrimary {\n"
                                   "        id = i1\n"
                                   "        id = i2\n"
                                   "        id = i3\n"
                                   "      }\n"
                                   "      preconSecondary {\n"
                                   "        id = i4\n"
                                   "      }\n"
                                   "      secondaryParams {\n"
                                   "        heading = 7\n"
                                   "        characterAvatar = Friend\n"
                                   "      }\n"
                                   "    }\n"
                                   "  }\n"
                                   "  items {\n"
                                   "    item {\n"
                                   "      id = i1\n"
                                   "      cost = 100\n"
                                   "      additionalCostMultiplier = 1.5\n"
                                   "      maxNumPurchased = -1\n"
                                   "    }\n"
                                   "    item {\n      id = i2\n    }\n"
                                   "    item {\n      id = i3\n    }\n"
                                   "    item {\n      id = i4\n    }\n"
                                   "    item {\n      id = i150\n    }\n"
                                   "    item {\n"
                                   "      id = i151\n"
                                   "      preconSecondary {\n        id = m52\n      }\n"
                                   "    }\n"
                                   "  }\n"
                                   "  shops {\n"
                                   "    shop {\n"
                                   "      id = s1\n"
                                   "      items {\n        id = i1\n        id = i2\n      }\n"
                                   "    }\n"
                                   "  }\n"
                                   "  activeMissionID = m2\n"
                                   "}\n";

// Both abilities name items defined in kTestMissions, and the Belt's basic ability i2 is the
// second ability here, so this text goes together with that one.
inline const char* kTestStones = "stones {\n"
                                 "  ability {\n    itemID = i1\n    flags = fire level2 rare\n  }\n"
                                 "  ability {\n    itemID = i2\n    flags = ice level1 common\n  }\n"
                                 "}\n"
                                 "collectors {\n"
                                 "  collector Belt {\n    numSlots = 3\n    basicAbility = i2\n  }\n"
                                 "}\n";

// SetUp only clears the record; a test calls Load itself, with text of its own where the defaults
// do not fit.
class ProgressFixture : public testing::Test {
protected:
    void SetUp() override {
        // These two are saved and put back as they were. The hero, HUD, menu and cutscene tables
        // are not saved: TearDown replaces them with default-built ones.
        savedServices = gProgressServices;
        savedChunkState = gpGetSavedChunkState;
        ResetRecord();
        // Rumble and volume are reached through functions of their own, apart from the record, so
        // they are noted here for TearDown to set again.
        bRumble = QERumble_bEnabled;
        soundVolume = PXSound_GetMasterSoundVolume();
        musicVolume = PXSound_GetMasterMusicVolume();
    }
    // The record is released first, while the level records and compiled files still exist. The
    // level records follow, then pGlobalLevelIni, which would otherwise point into a destroyed
    // fixture.
    void TearDown() override {
        ResetRecord();
        Level::FreeLevelInfo();
        Level::pGlobalLevelIni = nullptr;
        gProgressServices = savedServices;
        gHeroServices = HeroServices{};
        gHudServices = HudServices{};
        gMenuServices = MenuServices{};
        gCutsceneServices = CutsceneServices{};
        gpGetSavedChunkState = savedChunkState;
        MissionData::pfnBroadcast = nullptr;
        gb = GameGlobals();
        QERumble_Enable(bRumble);
        PXSound_SetMasterVolume(soundVolume, musicVolume);
    }
    static void ResetRecord() {
        GameData* g = GetGameData();
        g->Deinit();
        // The header is replaced as a whole, so the two settings below have to come after it or
        // they would be lost.
        g->header = GameDataHeader{};
        g->header.reserved12 = 2;
        g->header.cameraData.ClearData();
    }
    // Reads the files into the level records and the game data (Init).
    void Load(const std::string& levelText = kTestLevels, const std::string& missionText = kTestMissions,
              const std::string& stoneText = kTestStones) {
        levels.Load(levelText);
        // InitLevelInfo takes no argument, so the global has to point at the compiled text before
        // the call.
        Level::pGlobalLevelIni = &levels.ini;
        // A failed ASSERT returns from Load only, not from the test that called it, and the game
        // data is then not filled.
        ASSERT_TRUE(Level::InitLevelInfo()) << Level::GetLoadError();
        QEIni* m = nullptr;
        QEIni* s = nullptr;
        // A text passed as empty leaves its pointer null, so InitFrom gets null for that file
        // while the other can still be given.
        if (!missionText.empty()) {
            missions.Load(missionText);
            m = &missions.ini;
        }
        if (!stoneText.empty()) {
            stones.Load(stoneText);
            s = &stones.ini;
        }
        // No material system in these tests.
        MissionData::pfnCreateMaterial = nullptr;
        // The material hook is cleared before this call, so building the records cannot reach a
        // hook set earlier.
        GetGameData()->InitFrom(m, s);
    }
    // Turns an id as the files write it, such as m2, into the number that FindMission and FindItem
    // look up.
    static int Id(const char* text) {
        int id;
        MissionData_GetMissionIDNumber(text, &id);
        return id;
    }
    static Mission* FindMission(const char* text) { return GetMissionData()->FindMission(Id(text)); }
    static Item* FindItem(const char* text) { return GetMissionData()->FindItem(Id(text)); }

    // Load hands out pointers to these, so they are members and not locals of Load: they last
    // through the test body and TearDown.
    CompiledIni levels, missions, stones;
    bool bRumble = false;
    ProgressServices savedServices = {};
    void (*savedChunkState)(SavedChunkState*) = nullptr;
    float soundVolume = 1.0f, musicVolume = 1.0f;
};
