/*
 * Sets up the game's global object gb and takes the program from its command line to the first
 * level or the language screen. The constructor gives gb its starting values, Init loads the level
 * records and the shared resources, and ResetInGameData drops what belongs to one level.
 * Game_CheckCommandLineParameters has to run before Game_ChooseStartChunk, which reads the
 * switches it stores and looks up the level records. LoadGlobalResources_Update then acts on the
 * resulting gb.noFrontEnd and gb.pStartChunk. Between these stand the pause switching, with room
 * for one interrupted owner, and the lookup of prop-type names for ini data.
 */
#include "game/flow/services/GameGlobals.h"

#include <new>

#include <assert.h>
#include <math.h>
#include <string.h>

#include "engine/collision/QEDynamicBones.h"
#include "engine/core/QECommandLine.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/files/QEPackage.h"
#include "engine/core/QERumble.h"
#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "engine/core/files/Translation.h"
#include "engine/render/material/Material.h"
#include "engine/render/QEFont.h"
#include "engine/render/grass/QEGrass.h"
#include "engine/render/View.h"
#include "framework/input/InputRegistry.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/states/Cheats.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/states/GameStateMachine.h"
#include "game/flow/records/GameData.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/states/SplitScreen.h"
#include "platform/os.h"

GameGlobals gb;
SplitScreen gSplitScreen;
InputRegistry gInputRegistry;
const char* pStartLevelName = nullptr;
const char* pStartChunkName = nullptr;

// About 1133.91 and, below, 1691.75. sqrtf may run during static initialisation, so a static
// initialiser in another source file must not rely on either value.
const float ZU_JUMP_Y_VELOCITY = sqrtf(1285761.625f);
const float ZU_BOUNCE_Y_SPEED = sqrtf(2862000.0f);

// ------------------------------------------------------------ prop types

namespace {

// Each name must begin with the five characters of "PROP_", because the lookup skips that many
// without checking them. A new PropTypeBits value needs a row here too, or its name yields 0.
const struct {
    const char* name;
    u32 bit;
} kPropTypes[] = {
    {"PROP_Prop", PROP_Prop},
    {"PROP_Friend", PROP_Friend},
    {"PROP_Enemy", PROP_Enemy},
    {"PROP_Camera", PROP_Camera},
    {"PROP_Trap", PROP_Trap},
    {"PROP_CutScene", PROP_CutScene},
    {"PROP_Hook", PROP_Hook},
    {"PROP_Controllable", PROP_Controllable},
    {"PROP_Hero", PROP_Hero},
    {"PROP_RaceVehicle", PROP_RaceVehicle},
    {"PROP_Knockable", PROP_Knockable},
    {"PROP_Ignorable", PROP_Ignorable},
    {"PROP_RaradarIgnore", PROP_RaradarIgnore},
    {"PROP_NoPushOut", PROP_NoPushOut},
    {"PROP_WaterVolume", PROP_WaterVolume},
    {"PROP_RaradarMissile", PROP_RaradarMissile},
    {"PROP_EnemyVehicle", PROP_EnemyVehicle},
    {"PROP_Projectile", PROP_Projectile},
    {"PROP_Shatterable", PROP_Shatterable},
    {"PROP_Vehicle", PROP_Vehicle},
    {"PROP_DontGetColour", PROP_DontGetColour},
    {"PROP_Vorrath", PROP_Vorrath},
    {"PROP_ExplodeMsg", PROP_ExplodeMsg},
    {"PROP_CollectRequestMsg", PROP_CollectRequestMsg},
    {"PROP_Light", PROP_Light},
    {"PROP_LightDirectional", PROP_LightDirectional},
};

const int kPrefix = 5; // "PROP_"

} // namespace

// Compares the word with each row twice, once past the prefix and once whole, so "enemy" and
// "PROP_Enemy" both give 0x8.
u32 PropTypes_GetMask(const char* name) {
    if (!name) {
        return 0;
    }
    for (const auto& t : kPropTypes) {
        if (!Str_CompareIgnoreCase(t.name + kPrefix, name) || !Str_CompareIgnoreCase(t.name, name)) {
            return t.bit;
        }
    }
    return 0;
}

// The words add to what *mask already holds, so the caller must initialise it, and several lines
// can build up one mask. From 0, the words "Enemy Knockable" give 0x8 | 0x800 = 0x808. An unknown
// word adds nothing and is not reported.
bool PropTypes_LoadLine(QEIniLine* line, const char* field, int* mask) {
    if (!line->IsField(field)) {
        return false;
    }
    const char* word = nullptr;
    for (int n = 0; line->AsString(n, &word); n++) {
        *mask |= (int)PropTypes_GetMask(word);
    }
    return true;
}

// -------------------------------------------------------- global object

GameGlobals::GameGlobals() {
    // Plain data: start from zero, then the values the object starts with.
    memset((void*)this, 0, sizeof(*this));
    // The mask is an object of its own (its text widget too): built again
    // over the zeroes.
    new (&screenMask) ScreenMask();
    // Has to follow the memset, which would wipe these values again.
    beeper.InitValues();
    cameraButtonTime = -200.0f;
    timeScale[0] = timeScale[1] = 1.0f;
    warpCameraMask = 1;
    language = 0;
    numPlayers = 1;
    gameMode = 4;
    frontEndPad = -1;
    // Zero, as the memset left it, would name a pad; -1 means none is lost.
    lostControllerDevice = -1;
    bShowTrophy = true;
    // Resuming copies this into gUpdateTimeDelta, so it starts as a plausible frame length rather
    // than 0.
    pausedFrameTime = 1.0f / 60.0f;
    cutscenesEnabled = true;
    rumbleEnabled = true;
}

void GameGlobals::Init() {
    // The records of levels.ini; "bShowCutscenes false" turns cutscenes off.
    // The level object itself comes with level switching.
    WorldInfo::pCutscenesEnabled = &cutscenesEnabled;
    // Comes after the cutscene pointer is set, so that reading the records can reach the flag. A
    // refused file is logged below and start-up carries on.
    Level::InitModule();
    if (Level::GetLoadError()[0]) {
        OSReport("game: levels.ini refused: %s\n", Level::GetLoadError());
    }
    // Held until the QEPackage_QFree at the end, across the creation of the font and the
    // materials. A return added in between would skip that release.
    const int package = QEPackage_QLoadNow("GameGlobals_Init");
    if (!pChunkManager) {
        pChunkManager = QE_NEW ChunkManager();
    }
    QEHeap* heap = QEHeap::Current();
    pView = heap ? QE_NEW View() : new View();
    pView->Init();
    pView->SetFogPlanes(0.0f, 0.0f);
    // gQE, the chunk scene manager, is the engine's own object.
    frontEndPad = -1;
    // From here the constructor's values are set again, so Init gives the same start whatever ran
    // before. The command-line fields are not assigned here.
    numPlayers = 1;
    gameMode = 4;
    bShowTrophy = true;
    bTriggerActed = bInShop = bPauseLocked = bNoPause = bObjectiveRunning = false;
    pausedFrameTime = 1.0f / 60.0f;
    timeScale[0] = timeScale[1] = 1.0f;
    warpCameraMask = 1;
    pauseOwner = prevPauseOwner = 0;
    pfnPauseUpdate = pfnSavedPauseUpdate = nullptr;
    pfnPauseDraw = pfnSavedPauseDraw = nullptr;
    pAttackManager = nullptr;
    pFont = QEFont::Create("font_arial");
    pBlankSquare = Material::Create("blank_square");
    pPawHealth = Material::Create("paw_health");
    // The service is optional, so the text box pointer may stay null.
    pControlTextBox = gHudServices.GetControlTextBox ? gHudServices.GetControlTextBox() : nullptr;
    pScreenMask = &screenMask;
    for (char* name : planeModelNames) {
        // The name takes 27 characters and a terminator, which fits the 40-byte buffer. strcpy
        // does not check, so a longer default must stay below 40 characters.
        strcpy(name, "V038_DadadaPlaneMultiplayer");
    }
    pMusicBox = nullptr;
    // The constructor's memset zeroed the three lists, so they are set up here before use.
    enemyList.Init("EnemyList", 50);
    propList.Init("PropList", 100);
    collectList.Init("CollectList", 30);
    // The race records come with their modules.
    QEPackage_QFree(package);
}

// Forgets the level's objects without freeing them. The pause is cleared directly, not through
// SetGamePaused, so no menu exit runs and no resume message goes out.
void GameGlobals::ResetInGameData() {
    bPaused = false;
    pMinigame = nullptr;
    pCutsceneSystem = nullptr;
    pInputRegistry = nullptr;
    pHeroInterface = nullptr;
    pHero = nullptr;
    pZuBodyPos = nullptr;
    pPlayerVehicles[0] = pPlayerVehicles[1] = nullptr;
    levelValues[0] = levelValues[1] = levelValues[2] = 0.0f;
    pauseOwner = prevPauseOwner = 0;
    pfnPauseUpdate = pfnSavedPauseUpdate = nullptr;
    pfnPauseDraw = pfnSavedPauseDraw = nullptr;
    bObjectiveRunning = false;
    // The hero's position goes with the level's data.
    screenMask.SetTarget(nullptr);
    for (QEProp*& spawner : pSpawners) {
        spawner = nullptr;
    }
}

namespace {

void Broadcast(int id) {
    QEMessage message = {id};
    gQE.SendMessage(&message, 0, false, nullptr, 0.0f, false);
}

} // namespace

// Example: owner 1 pauses (pauseOwner 1, prevPauseOwner 0), then owner 2 pauses (2, 1). Owner 2's
// resume brings back (1, 0) with the game still paused, and owner 1's resume ends the pause.
// Owners must not be 0, which stands for none.
void GameGlobals::SetGamePaused(bool bPause, bool (*update)(), void (*draw)(), u32 owner) {
    if (bPauseLocked) {
        return;
    }
    // Runs before the cases are told apart, so rumble stops even when the call changes nothing
    // else.
    QERumble_Reset();
    // Unstacks the second owner: the first owner's callbacks return, bPaused stays true and no
    // message is sent.
    if (!bPause && owner != prevPauseOwner && prevPauseOwner != 0) {
        pauseOwner = prevPauseOwner;
        pfnPauseUpdate = pfnSavedPauseUpdate;
        pfnPauseDraw = pfnSavedPauseDraw;
        prevPauseOwner = 0;
        return;
    }
    if (bPause && owner != prevPauseOwner) {
        // One deep: a third owner would lose the first owner's callbacks.
        assert(!(bPaused && prevPauseOwner != 0) && "the pause stack is one deep");
        bPaused = true;
        pfnSavedPauseUpdate = pfnPauseUpdate;
        pfnSavedPauseDraw = pfnPauseDraw;
        pfnPauseUpdate = update;
        pfnPauseDraw = draw;
        prevPauseOwner = pauseOwner;
        pauseOwner = owner;
        if (gMenuServices.PauseMenuEnter) {
            gMenuServices.PauseMenuEnter();
        }
        // Keeps the running frame time, which the full resume puts back.
        pausedFrameTime = gUpdateTimeDelta;
        gDynamicBoneEnable = 0;
        Broadcast(MSG_GAME_PAUSED);
        return;
    }
    // An interrupted owner was dealt with above, so prevPauseOwner is 0 here and this ends the
    // last pause.
    if (!bPause && owner != prevPauseOwner && pauseOwner != 0) {
        bPaused = false;
        pfnSavedPauseUpdate = pfnPauseUpdate;
        pfnSavedPauseDraw = pfnPauseDraw;
        // A resume also installs the callbacks it was given, so a caller that wants none left
        // behind passes null.
        pfnPauseUpdate = update;
        pfnPauseDraw = draw;
        pauseOwner = prevPauseOwner = 0;
        if (gMenuServices.PauseMenuExit) {
            gMenuServices.PauseMenuExit();
        }
        // While the shop is open its temporary memory must outlive a pause that ends on top of it.
        if (!bInShop && gPropServices.ShopFreeAllTempMemory) {
            gPropServices.ShopFreeAllTempMemory();
        }
        gDynamicBoneEnable = 1;
        // Restored before the broadcast, so a handler running during it finds the normal frame
        // time.
        gUpdateTimeDelta = pausedFrameTime;
        Broadcast(MSG_GAME_RESUMED);
    }
}

void GameGlobals::CloseCombat::SetCCombatmode(bool request) {
    // The reply starts at 0, so mode ends up false without a hero or when the hero leaves the
    // reply alone. The hero is asked even when request is false.
    CanEnterCloseCombatMessage message = {{MSG_CAN_ENTER_CLOSE_COMBAT}, 0};
    if (gb.pHeroInterface) {
        gb.pHeroInterface->Message(&message.base);
    }
    mode = request && message.bReply;
}

// Draws nothing without a bar. The values are passed on unclamped and stay in the bar after the
// draw.
void GameGlobals::CloseCombat::DrawHealthHud(QEVector3 pos, int current, int max, float width, float height) {
    if (!pHealthBar) {
        return;
    }
    pHealthBar->value = (float)current;
    pHealthBar->maximum = (float)max;
    pHealthBar->width = width;
    pHealthBar->height = height;
    pHealthBar->Draw(pos);
}

// ----------------------------------------------------------- command line

int Game_ChooseLanguage() {
    const char* code = System_GetCommandLineParameter("lang", false);
    if (!code) {
        return gDisplay.mode == 0 ? (int)Translation_GetDefaultLanguage() : 0;
    }
    for (int i = 0; i < TRANSLATION_LANGUAGE_COUNT; i++) {
        const TranslationLanguage l = (TranslationLanguage)i;
        const char* c = Translation_GetLanguageCode(l);
        // A matching code whose language is unavailable does not end the search; if nothing else
        // matches, the result is -1.
        if (Translation_IsLanguageAvailable(l) && c && !Str_CompareIgnoreCase(c, code)) {
            return i;
        }
    }
    return -1;
}

void Game_CheckCommandLineParameters() {
    pStartLevelName = System_GetCommandLineParameter("level", false);
    pStartChunkName = System_GetCommandLineParameter("chunk", false);
    gb.skipMainMenu = !System_GetCommandLineParameter("mainmenu", true);
    gb.noFrontEnd = !System_GetCommandLineParameter("frontend", true);
    const bool bOneLevel = System_GetCommandLineParameter("onelevel", false) != nullptr;
    gb.autoLevelSwitchMode = 0;
    if (System_GetCommandLineParameter("autolevelswitch", false)) {
        // "onelevel" has an effect only together with "autolevelswitch" or "makeall": it turns
        // mode 1 into 2, and alone leaves 0.
        gb.autoLevelSwitchMode = bOneLevel ? 2 : 1;
    }
    gb.fastCutscenes = System_GetCommandLineParameter("fastcutscenes", false) != nullptr;
    // Writes the same flag that WorldInfo::pCutscenesEnabled points at, so the later write
    // decides.
    gb.cutscenesEnabled = System_GetCommandLineParameter("cutscenes", true) != nullptr;
    // Comes after the separate switches because it overrides both of them.
    if (System_GetCommandLineParameter("makeall", false)) {
        gb.fastCutscenes = true;
        gb.autoLevelSwitchMode = bOneLevel ? 2 : 1;
    }
    gb.pActivateName = System_GetCommandLineParameter("activate", false);
    // Needs the final autoLevelSwitchMode, so it must stay below "makeall": automatic level
    // switching turns rumble off.
    gb.rumbleEnabled = System_GetCommandLineParameter("rumble", true) != nullptr && gb.autoLevelSwitchMode == 0;
    gb.language = Game_ChooseLanguage();
    if (System_GetCommandLineParameter("grass", false)) {
        QEGrass_Enable(false);
    }
    Cheats_CheckCommandLineParameters();
}

namespace {

// The level's first start chunk, else its first chunk.
ChunkInfo* StartChunkOf(LevelInfo* level) {
    // Accepts null so that a failed level lookup can be passed straight in.
    if (!level) {
        return nullptr;
    }
    return level->pStartChunks[0] ? level->pStartChunks[0] : level->pChunks;
}

} // namespace

void Game_ChooseStartChunk() {
    gb.pStartChunk = nullptr;
    // This branch leaves noFrontEnd as the switches set it, unlike a named chunk or level below.
    if (gb.autoLevelSwitchMode) {
        ChunkInfo* chunk = nullptr;
        if (pStartChunkName) {
            chunk = Level::GetChunkByName(pStartChunkName);
        } else if (pStartLevelName) {
            LevelInfo* level = Level::GetLevelByName(pStartLevelName);
            chunk = level ? level->pChunks : nullptr;
        } else {
            LevelInfo* level = Level::GetNextLevel(nullptr);
            chunk = level ? level->pChunks : nullptr;
        }
        // Steps on once; a null from GetNextChunk leaves no start chunk.
        if (chunk && chunk->sizeClass == ChunkInfo::CLASS_ENVIRONMENT) {
            chunk = Level::GetNextChunk(chunk);
        }
        gb.pStartChunk = chunk;
        return;
    }
    if (pStartChunkName) {
        gb.pStartChunk = Level::GetChunkByName(pStartChunkName);
        // Set even when the name is not found. LoadGlobalResources_Update then sees a null start
        // chunk and goes to the language screen.
        gb.noFrontEnd = true;
    } else if (pStartLevelName) {
        gb.pStartChunk = StartChunkOf(Level::GetLevelByName(pStartLevelName));
        gb.noFrontEnd = true;
    } else {
        // The search ends at the first start level, even if that level yields no chunk. noFrontEnd
        // is not touched, so a normal start still shows the front end.
        for (LevelInfo* level = Level::GetNextLevel(nullptr); level; level = Level::GetNextLevel(level)) {
            if (level->bStartLevel) {
                gb.pStartChunk = StartChunkOf(level);
                break;
            }
        }
    }
}

// ---------------------------------------------------------------- state 0

void LoadGlobalResources_Init() {}
void LoadGlobalResources_Draw() {}
void LoadGlobalResources_Deinit() {}

void LoadGlobalResources_Update() {
    if (gMenuServices.MemoryCardInitModule) {
        gMenuServices.MemoryCardInitModule();
    }
    if (gb.noFrontEnd && gb.pStartChunk) {
        // Cleared before the switch, so the level does not start on data left from earlier.
        GetGameData()->ClearData();
        Level::SwitchTo(gb.pStartChunk, 0);
        return;
    }
    if (gb.noFrontEnd) {
        OSReport("game: no start chunk for the skipped front end; the language screen instead\n");
    }
    gGMState.SwitchState(GAMESTATE_LANGUAGE, 0, 0);
}
