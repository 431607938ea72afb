// The global game object: the switches, the language choice, the pause
// stack and its broadcasts, close combat, the per-level reset, the
// prop-type names and the developer options.
#include "game/flow/services/GameGlobals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/files/IniFixture.h"
#include "engine/collision/QEDynamicBones.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/QECommandLine.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "engine/core/files/QEIni.h"
#include "game/flow/records/GameData.h"
#include "engine/core/QERumble.h"
#include "engine/core/System_GC.h"
#include "engine/core/files/Translation.h"
#include "game/flow/states/Cheats.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/states/GameStateMachine.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "support/TestPlatform.h"

namespace {

// Keeps the line alive as long as gb points into it.
std::string gLine;

// Only hands over the text. The switches in gb change when Game_CheckCommandLineParameters runs
// next, so a test has to call both, in this order.
void SetCommandLine(const char* line) {
    gLine = line;
    System_InitCommandLineArgs(gLine.data());
}

TEST(GameGlobals, SwitchTable) {
    // Several switches imply others. chunk= and level= skip the front end just as "frontend-"
    // does, but not together with autolevelswitch. makeall turns on fast cutscenes and automatic
    // switching and turns rumble off; autolevelswitch alone also turns rumble off. onelevel raises
    // the automatic mode from 1 to 2.
    const struct {
        const char* line;
        bool noFrontEnd, skipMainMenu, fastCutscenes, cutscenes, rumble;
        int autoSwitch;
        const char* level;
        const char* chunk;
        const char* activate;
    } cases[] = {
        {"", false, false, false, true, true, 0, nullptr, nullptr, nullptr},
        {"frontend-", true, false, false, true, true, 0, nullptr, nullptr, nullptr},
        {"chunk=C12_Beach", true, false, false, true, true, 0, nullptr, "C12_Beach", nullptr},
        {"level=L02", true, false, false, true, true, 0, "L02", nullptr, nullptr},
        {"mainmenu- cutscenes-", false, true, false, false, true, 0, nullptr, nullptr, nullptr},
        {"fastcutscenes", false, false, true, true, true, 0, nullptr, nullptr, nullptr},
        {"makeall", false, false, true, true, false, 1, nullptr, nullptr, nullptr},
        {"makeall onelevel", false, false, true, true, false, 2, nullptr, nullptr, nullptr},
        {"autolevelswitch", false, false, false, true, false, 1, nullptr, nullptr, nullptr},
        {"AUTOLEVELSWITCH onelevel chunk=X", false, false, false, true, false, 2, nullptr, "X", nullptr},
        {"rumble-", false, false, false, true, false, 0, nullptr, nullptr, nullptr},
        {"activate=Door01", false, false, false, true, true, 0, nullptr, nullptr, "Door01"},
    };
    for (const auto& c : cases) {
        SetCommandLine(c.line);
        // The switches must be read first: choosing the start chunk works from the level and chunk
        // names they leave behind.
        Game_CheckCommandLineParameters();
        Game_ChooseStartChunk();
        EXPECT_EQ(gb.noFrontEnd, c.noFrontEnd) << c.line;
        EXPECT_EQ(gb.skipMainMenu, c.skipMainMenu) << c.line;
        EXPECT_EQ(gb.fastCutscenes, c.fastCutscenes) << c.line;
        EXPECT_EQ(gb.cutscenesEnabled, c.cutscenes) << c.line;
        EXPECT_EQ(gb.rumbleEnabled, c.rumble) << c.line;
        EXPECT_EQ(gb.autoLevelSwitchMode, c.autoSwitch) << c.line;
        // EXPECT_STREQ takes two null pointers as equal but null and "" as different, so a null
        // column means that the switch left no name at all.
        EXPECT_STREQ(pStartLevelName, c.level) << c.line;
        EXPECT_STREQ(pStartChunkName, c.chunk) << c.line;
        EXPECT_STREQ(gb.pActivateName, c.activate) << c.line;
        EXPECT_EQ(gb.pStartChunk, nullptr) << "no level records to find a chunk in";
    }
    SetCommandLine("");
}

TEST(GameGlobals, ASkippedFrontEndWithoutAStartChunkFallsBackToTheLanguageScreen) {
    // The service table is global, so the whole of it is copied here and put back at the end.
    const MenuServices saved = gMenuServices;
    // Static, so the lambda can count without a capture.
    static int cardInits = 0;
    gMenuServices.MemoryCardInitModule = [] { cardInits++; };
    // Naming a chunk skips the front end even when no such chunk exists. That leaves the game with
    // neither a front end nor a level to load, the case this test is about.
    SetCommandLine("chunk=Nowhere");
    Game_CheckCommandLineParameters();
    Game_ChooseStartChunk();
    ASSERT_TRUE(gb.noFrontEnd);
    // The state machine needs its table before the update, which leaves its choice in nextState.
    gGMState.Init(gameStates, nullptr);
    LoadGlobalResources_Update();
    EXPECT_EQ(cardInits, 1);
    EXPECT_EQ(gGMState.nextState, (int)GAMESTATE_LANGUAGE);
    gGMState.Init(nullptr, nullptr);
    gMenuServices = saved;
    SetCommandLine("");
}

TEST(GameGlobals, TheStartChunkFromTheSwitchesAndTheRecords) {
    // Each level covers one way to find a chunk. Intro is first but no start level, and its first
    // chunk is its environment chunk. Town is the first start level and names its second chunk as
    // the start. Cave is a start level that names none, so its first chunk has to do.
    CompiledIni file("global {\n  chunks.size.global = 64 kb\n  chunks.size.environment = 64 kb\n"
                     "  chunks.size.level = 64 kb\n}\n"
                     "level Intro {\n  envChunk = intro_sky\n  chunk intro_sky\n  chunk intro_a\n}\n"
                     "level Town {\n  bStartLevel = true\n  startChunk = town_b\n  chunk town_a\n  chunk town_b\n}\n"
                     "level Cave {\n  bStartLevel = true\n  chunk cave_a\n}\n");
    // The ini is a local of this test, so this global pointer is cleared again before the test
    // ends.
    Level::pGlobalLevelIni = &file.ini;
    ASSERT_TRUE(Level::InitLevelInfo()) << Level::GetLoadError();
    // Automatic switching goes by chunk order and ignores bStartLevel and startChunk. Alone it
    // begins at Intro, passes over intro_sky and takes intro_a; with level=Town it takes town_a,
    // although Town names town_b. An explicit chunk= still wins. Names match in either case, so
    // CAVE_A finds cave_a, and an unknown name gives no chunk instead of falling back to the first
    // start level.
    const struct {
        const char* line;
        const char* chunk; // null: none
        bool noFrontEnd;
    } cases[] = {
        {"", "town_b", false}, // the first start level's start chunk
        {"frontend-", "town_b", true},
        {"chunk=CAVE_A", "cave_a", true},
        {"chunk=Nowhere", nullptr, true},
        {"level=cave", "cave_a", true}, // no start chunk named: its first
        {"level=Nowhere", nullptr, true},
        {"autolevelswitch", "intro_a", false}, // the first chunk, but not the environment chunk
        {"autolevelswitch level=Town", "town_a", false},
        {"autolevelswitch chunk=town_b", "town_b", false},
    };
    for (const auto& c : cases) {
        SetCommandLine(c.line);
        Game_CheckCommandLineParameters();
        Game_ChooseStartChunk();
        if (c.chunk) {
            // Asserted, because the next line reads the chunk's name.
            ASSERT_NE(gb.pStartChunk, nullptr) << c.line;
            EXPECT_STREQ(gb.pStartChunk->name, c.chunk) << c.line;
        } else {
            EXPECT_EQ(gb.pStartChunk, nullptr) << c.line;
        }
        EXPECT_EQ(gb.noFrontEnd, c.noFrontEnd) << c.line;
    }

    // A found start chunk with the front end skipped is loaded at once, in
    // a new game.
    SetCommandLine("chunk=cave_a");
    Game_CheckCommandLineParameters();
    Game_ChooseStartChunk();
    ASSERT_NE(gb.pStartChunk, nullptr);
    // Leaves a mark in the old game data, so that the hit count of 0 further down shows that the
    // data was started afresh.
    GetGameData()->IncHeroHitCount(3);
    gGMState.Init(gameStates, nullptr);
    LoadGlobalResources_Update();
    EXPECT_EQ(gGMState.nextState, (int)GAMESTATE_LOAD_LEVEL);
    EXPECT_EQ(GetGameData()->GetCurrentChunk(), gb.pStartChunk);
    EXPECT_EQ(GetGameData()->header.heroHitCount, 0) << "a new game";
    gGMState.Init(nullptr, nullptr);
    // This pointer too leads into the level records, so it goes before they are freed.
    gb.pStartChunk = nullptr;
    // The game's current chunk and the level's pending switch pointed into
    // the level records freed below, and the switches' flags stay until
    // read again.
    GetGameData()->SetCurrentChunk(nullptr);
    Level::bSwitchPending = false;
    Level::switchCountdown = 0;
    Level::pSwitchChunk = nullptr;
    Level::FreeLevelInfo();
    Level::pGlobalLevelIni = nullptr;
    SetCommandLine("");
    // Reading the empty line puts the switches back to their defaults; setting the line alone
    // would leave the last case's values in gb.
    Game_CheckCommandLineParameters();
}

TEST(GameGlobals, DeveloperSwitches) {
    // zudev turns on the four developer flags and all rangs with them, while allRangs touches only
    // the rangs. Case doesn't matter.
    const struct {
        const char* line;
        bool dev, allRangs;
    } cases[] = {{"", false, false}, {"allRangs", false, true}, {"zudev", true, true}, {"zudev allrangs", true, true}};
    for (const auto& c : cases) {
        SetCommandLine(c.line);
        // A value other than zero, so the check below shows that reading the switches resets the
        // time in every case, with or without zudev.
        gb.devButtonTime = 5.0f;
        Game_CheckCommandLineParameters();
        EXPECT_EQ(gb.devButton, 11) << c.line;
        EXPECT_EQ(gb.devButtonTime, 0.0f) << c.line;
        EXPECT_EQ(gb.bDevButton, c.dev) << c.line;
        EXPECT_EQ(gb.bDevMenus, c.dev) << c.line;
        EXPECT_EQ(gb.bDevNoDamage, c.dev) << c.line;
        EXPECT_EQ(gb.bDevGauntlet, c.dev) << c.line;
        EXPECT_EQ(gb.bAllRangs, c.allRangs) << c.line;
        EXPECT_EQ(cheats[1].stored, c.allRangs) << "the rangs cheat mirrors the option";
    }
    SetCommandLine("");
}

TEST(GameGlobals, LanguageFromTheSwitchOrTheDisplay) {
    PlatformOptions options;
    options.language = 1; // the console set to German
    TestPlatform_Restart(options);
    TranslationLanguageInfo saved[TRANSLATION_LANGUAGE_COUNT];
    for (int i = 0; i < TRANSLATION_LANGUAGE_COUNT; i++) {
        saved[i] = gLanguageInfo[i];
        // A language counts as available only when its file size is not zero. All are cleared
        // first, so each case depends just on the sizes set below and not on the files present.
        gLanguageInfo[i].fileSize = 0;
    }
    gLanguageInfo[TRANSLATION_FRENCH].fileSize = 100;
    gLanguageInfo[TRANSLATION_GERMAN].fileSize = 100;
    gLanguageInfo[TRANSLATION_AMERICAN].fileSize = 100;
    const s32 savedMode = gDisplay.mode;
    // A lang= switch decides alone: "fr" gives French in both display modes, and a code that is
    // unknown or has no file gives -1 with no fallback to the console's setting. Only without the
    // switch does the display mode count.
    const struct {
        const char* line;
        int mode;
        int language;
    } cases[] = {
        {"lang=fr", 1, TRANSLATION_FRENCH},
        {"lang=FR", 0, TRANSLATION_FRENCH},
        {"lang=en", 1, TRANSLATION_ENGLISH}, // English and American share "EN": English is tried first...
        {"lang=it", 1, -1},                  // ...but only when available: Italian is not
        {"lang=xx", 1, -1},
        {"", 1, 0},                   // 60 Hz: English, whatever the console says
        {"", 0, TRANSLATION_GERMAN}, // 50 Hz: the console's language
    };
    for (const auto& c : cases) {
        // English gets a file just for the rows that expect it. In the "lang=en" row both English
        // and American are then available, which shows which of the two is taken first.
        gLanguageInfo[TRANSLATION_ENGLISH].fileSize = c.language == TRANSLATION_ENGLISH ? 100 : 0;
        // Has to be set before the switches are read, since the language is chosen during that
        // call.
        gDisplay.mode = c.mode;
        SetCommandLine(c.line);
        Game_CheckCommandLineParameters();
        EXPECT_EQ(gb.language, c.language) << c.line << " at mode " << c.mode;
    }
    gDisplay.mode = savedMode;
    for (int i = 0; i < TRANSLATION_LANGUAGE_COUNT; i++) {
        gLanguageInfo[i] = saved[i];
    }
    SetCommandLine("");
    // Restarts with default options, so the German setting doesn't reach later tests.
    TestPlatform_Restart(PlatformOptions());
}

// A ready chunk that records the messages broadcast to its props.
class RecordingChunk : public QEDistanceLevelChunk {
public:
    // Keeps the id instead of the pointer, so the list stays valid after the message is gone. The
    // base class isn't called, so the broadcast ends here.
    void SendMessage(QEMessage* message, u32, bool, QEVector3*, float, bool) override { ids.push_back(message->id); }
    std::vector<int> ids;
};

std::vector<std::string> gPauseCalls;
// Two pairs of callbacks that do no work: the tests look at which pair gb holds, not at what the
// functions do.
bool UpdateA() { return true; }
void DrawA() {}
bool UpdateB() { return true; }
void DrawB() {}

// Puts a single recording chunk into the engine's lists, so one broadcast adds one id. Menu and
// shop hooks write to gPauseCalls, which lets a test check the order of side effects as well as
// their number.
class PauseTest : public testing::Test {
protected:
    void SetUp() override {
        // Starts from fresh globals, so an owner, lock or shop flag from an earlier test can't
        // change how a pause is taken.
        gb = GameGlobals();
        QELevelChunkInit init = {0, nullptr};
        chunk.Init(&init);
        // Nothing is loaded for this chunk, so its state is set by hand.
        chunk.state = QECHUNK_READY;
        saved[0] = gQE.pChunks;
        saved[1] = gQE.pDrawOrder;
        savedCount = gQE.chunkCount;
        // Both lists share the same one-entry array, which is why the count must be 1. They point
        // into the fixture and have to be put back before it is destroyed.
        gQE.pChunks = gQE.pDrawOrder = slots;
        gQE.chunkCount = 1;
        savedMenus = gMenuServices;
        savedProps = gPropServices;
        gPauseCalls.clear();
        gMenuServices.PauseMenuEnter = [] { gPauseCalls.push_back("enter"); };
        gMenuServices.PauseMenuExit = [] { gPauseCalls.push_back("exit"); };
        gPropServices.ShopFreeAllTempMemory = [] { gPauseCalls.push_back("free shop"); };
        savedDelta = gUpdateTimeDelta;
        gDynamicBoneEnable = 1;
    }
    // Runs even when an assertion ends a test early, so the engine's lists don't keep pointing at
    // a chunk that is gone.
    void TearDown() override {
        gDynamicBoneEnable = 1;
        gQE.pChunks = saved[0];
        gQE.pDrawOrder = saved[1];
        gQE.chunkCount = savedCount;
        gMenuServices = savedMenus;
        gPropServices = savedProps;
        gUpdateTimeDelta = savedDelta;
        // Some tests end with a pause still standing; this drops its owner and callbacks along
        // with the other globals.
        gb = GameGlobals();
    }
    RecordingChunk chunk;
    QELevelChunk* slots[1] = {&chunk};
    QELevelChunk** saved[2] = {};
    int savedCount = 0;
    MenuServices savedMenus{};
    PropServices savedProps{};
    float savedDelta = 0.0f;
};

TEST_F(PauseTest, ASecondOwnerStacksOneDeepAndHandsThePauseBack) {
    // A known frame time, which the first pause stores in pausedFrameTime and the last resume puts
    // back.
    gUpdateTimeDelta = 1.0f / 30.0f;
    gb.SetGamePaused(true, UpdateA, DrawA, 7);
    EXPECT_TRUE(gb.bPaused);
    EXPECT_EQ(gb.pauseOwner, 7u);
    EXPECT_EQ(gb.pausedFrameTime, 1.0f / 30.0f);
    // A different owner while paused doesn't fail: the first owner moves to the prev fields and
    // the new one takes over.
    gb.SetGamePaused(true, UpdateB, DrawB, 8);
    EXPECT_EQ(gb.pfnPauseUpdate, UpdateB) << "B's callbacks run";
    EXPECT_EQ(gb.prevPauseOwner, 7u);
    // The resume names the owner on top, so only that pause ends. The earlier owner and its
    // callbacks move back and the prev owner returns to 0, leaving room for another second pause.
    gb.SetGamePaused(false, nullptr, nullptr, 8);
    EXPECT_TRUE(gb.bPaused) << "B's resume brings A's pause back";
    EXPECT_EQ(gb.pfnPauseUpdate, UpdateA);
    EXPECT_EQ(gb.pfnPauseDraw, DrawA);
    EXPECT_EQ(gb.pauseOwner, 7u);
    EXPECT_EQ(gb.prevPauseOwner, 0u);
    // Set to zero so that the value checked after the resume can only come from the one saved at
    // the pause.
    gUpdateTimeDelta = 0.0f; // what a paused frame might have
    gb.SetGamePaused(false, nullptr, nullptr, 7);
    EXPECT_FALSE(gb.bPaused);
    EXPECT_EQ(gb.pauseOwner, 0u);
    EXPECT_EQ(gb.pfnPauseUpdate, nullptr);
    EXPECT_EQ(gUpdateTimeDelta, 1.0f / 30.0f) << "the frame time saved at pause comes back";
    // Four calls make only three broadcasts. Handing the pause back to owner 7 sends no message
    // and calls no hook; the resumed message, the menu exit and the freeing of shop memory wait
    // for the last resume.
    EXPECT_EQ(chunk.ids, (std::vector<int>{MSG_GAME_PAUSED, MSG_GAME_PAUSED, MSG_GAME_RESUMED}));
    EXPECT_EQ(gPauseCalls, (std::vector<std::string>{"enter", "enter", "exit", "free shop"}));
}

// Wobble bones hold still from the first pause to the last resume; a
// locked pause leaves them as they are.
TEST_F(PauseTest, DynamicBonesAreOffWhilePaused) {
    // The third step is the telling one: owner 8 resumes, but owner 7 still holds the pause, so
    // the bones stay off until the fourth.
    const struct {
        bool bPause;
        u32 owner;
        int enable;
    } steps[] = {{true, 7, 0}, {true, 8, 0}, {false, 8, 0}, {false, 7, 1}};
    for (const auto& step : steps) {
        gb.SetGamePaused(step.bPause, UpdateA, DrawA, step.owner);
        EXPECT_EQ(gDynamicBoneEnable, step.enable) << step.bPause << " by " << step.owner;
    }
    gb.bPauseLocked = true;
    gb.SetGamePaused(true, UpdateA, DrawA, 7);
    EXPECT_EQ(gDynamicBoneEnable, 1);
}

TEST_F(PauseTest, TheFirstOwnerCannotResumeUnderASecondPause) {
    gb.SetGamePaused(true, UpdateA, DrawA, 7);
    gb.SetGamePaused(true, UpdateB, DrawB, 8);
    // Owner 7 now sits below owner 8, so its resume matches nobody on top and is dropped: no owner
    // changes and no message goes out.
    gb.SetGamePaused(false, nullptr, nullptr, 7);
    EXPECT_TRUE(gb.bPaused);
    EXPECT_EQ(gb.pauseOwner, 8u);
    EXPECT_EQ(gb.pfnPauseUpdate, UpdateB);
    EXPECT_EQ(chunk.ids.size(), 2u);
}

TEST_F(PauseTest, LockedPausesAreIgnoredEntirelyAndShopsKeepTheirMemory) {
    QERumble_Enable(true);
    // Starts an effect that a pause would stop, so its count tells whether a call got past the
    // lock.
    QERumble_Play(INPUT_PAD0, 1.0f, 0.0f, 5.0f, 0, 1.0f);
    ASSERT_EQ(effectsPlaying, 1);
    gb.bPauseLocked = true;
    gb.SetGamePaused(true, UpdateA, DrawA, 7);
    EXPECT_FALSE(gb.bPaused);
    EXPECT_EQ(effectsPlaying, 1) << "not even the rumble stops";
    gb.bPauseLocked = false;
    gb.SetGamePaused(true, UpdateA, DrawA, 7);
    EXPECT_EQ(effectsPlaying, 0);
    // In a shop the resume still leaves the pause menu but skips the freeing of shop memory, so
    // "free shop" is missing from the calls below.
    gb.bInShop = true;
    gb.SetGamePaused(false, nullptr, nullptr, 7);
    EXPECT_EQ(gPauseCalls, (std::vector<std::string>{"enter", "exit"}));
    // The game is already running, so this adds no third broadcast to the one pause and one
    // resume.
    gb.SetGamePaused(false, nullptr, nullptr, 7);
    EXPECT_EQ(chunk.ids.size(), 2u) << "a resume while running does nothing";
}

class AnsweringHero : public BaseHeroInterface {
public:
    int GetHeroType() override { return 0; }
    QEProp* GetProp() override { return nullptr; }
    // The answer travels back inside the message: bReply is filled in here, and the mode that
    // follows depends on it.
    void Message(QEMessage* message) override {
        asked = message->id;
        ((CanEnterCloseCombatMessage*)message)->bReply = bAnswer;
    }
    void Enable() override {}
    void Disable() override {}
    PXInput* GetInput() override { return nullptr; }
    bool IsInvincible() override { return false; }
    bool IsDieing() override { return false; }
    bool bAnswer = false;
    int asked = 0;
};

TEST_F(PauseTest, CloseCombatNeedsTheRequestAndTheHerosYes) {
    // With no hero there is nobody to ask, so the request is refused.
    gb.closeCombat.SetCCombatmode(true);
    EXPECT_FALSE(gb.closeCombat.mode) << "no hero";
    AnsweringHero hero;
    gb.SetHero(&hero);
    // Each row holds the request, the hero's answer and the mode expected afterwards. The mode is
    // on only when the first two are both true.
    const bool cases[][3] = {{true, true, true}, {true, false, false}, {false, true, false}};
    for (const auto& c : cases) {
        hero.bAnswer = c[1];
        gb.closeCombat.SetCCombatmode(c[0]);
        EXPECT_EQ(gb.closeCombat.mode, c[2]);
        EXPECT_EQ(hero.asked, MSG_CAN_ENTER_CLOSE_COMBAT);
    }
    // The address only has to be non-null here; the check after the reset is that the entry was
    // cleared.
    gb.pPlayerVehicles[1] = (QEProp*)&hero;
    gb.pauseOwner = 3;
    gb.bObjectiveRunning = true;
    gb.levelValues[2] = 4.0f;
    gb.gameTime = 12.0f;
    // Clears what belongs to one level: the hero, the player vehicles, the pause owner, the
    // objective flag and the level values. Each was given another value above, so a field that the
    // reset misses shows up.
    gb.ResetInGameData();
    EXPECT_EQ(gb.pHeroInterface, nullptr);
    EXPECT_EQ(gb.GetTimeAttackPlayer(1), nullptr);
    EXPECT_EQ(gb.pauseOwner, 0u);
    EXPECT_FALSE(gb.bObjectiveRunning);
    EXPECT_EQ(gb.levelValues[2], 0.0f);
    EXPECT_EQ(gb.gameTime, 12.0f) << "the game clock is not per level";
}

TEST(GameGlobals, StartValuesAndHeroConstants) {
    // A local object, so these are the constructor's own values, whatever earlier tests did to gb.
    GameGlobals g;
    EXPECT_EQ(g.cameraButtonTime, -200.0f);
    // Checks only the product of the two scales, so together they leave time unchanged at the
    // start.
    EXPECT_EQ(g.timeScale[0] * g.timeScale[1], 1.0f);
    EXPECT_EQ(g.warpCameraMask, 1u);
    EXPECT_EQ(g.numPlayers, 1);
    EXPECT_EQ(g.gameMode, 4);
    EXPECT_EQ(g.frontEndPad, -1);
    EXPECT_TRUE(g.bShowTrophy);
    EXPECT_EQ(g.pausedFrameTime, 1.0f / 60.0f);
    EXPECT_NEAR(ZU_JUMP_Y_VELOCITY, 1133.914f, 0.001f);
    EXPECT_NEAR(ZU_BOUNCE_Y_SPEED, 1691.745f, 0.001f);
}

TEST(PropTypes, NamesWithoutThePrefixIgnoringCase) {
    // Names are found with or without the PROP_ prefix, and "Prop" is a name of its own. An
    // unknown, empty or null name gives 0, which adds nothing when it is combined into a mask.
    const struct {
        const char* name;
        u32 bit;
    } cases[] = {{"Prop", 0x2},         {"enemy", 0x8},          {"PROP_Hero", 0x200},
                 {"RaradarIgnore", 0x2000}, {"DontGetColour", 0x200000}, {"Vorrath", 0x1000000},
                 {"collectrequestmsg", 0x4000000}, {"LightDirectional", 0x10000000}, {"Dragon", 0},
                 {"", 0},            {nullptr, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(PropTypes_GetMask(c.name), c.bit) << (c.name ? c.name : "(null)");
    }
    CompiledIni ini("searchMask = Enemy Hero Nobody\nother = Enemy\n");
    QEIniLine* line = ini->GetFirstLine();
    // Starts with a bit set to show that the line adds to the mask and doesn't replace it: 0x1 |
    // 0x8 for Enemy | 0x200 for Hero = 0x209. Nobody is unknown and adds nothing.
    int mask = 0x1;
    EXPECT_TRUE(PropTypes_LoadLine(line, "SEARCHMASK", &mask));
    EXPECT_EQ(mask, 0x209);
    mask = 0;
    // The second line's key is "other", so the call returns false and leaves the mask alone,
    // although Enemy is a valid name.
    EXPECT_FALSE(PropTypes_LoadLine(ini->GetNextLine(line), "searchMask", &mask));
    EXPECT_EQ(mask, 0);
}

} // namespace
