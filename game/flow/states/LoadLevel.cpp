/*
 * Loads a level or the front end behind a loading screen, and also puts such a screen up over a
 * chunk load during play. The work is cut into steps held in gLoadLevel.loadState, at most one
 * step an update, so the screen keeps moving between them. The step and the screen are separate: a
 * shown screen ends the load by leaving its stack, and only without one does the finished step end
 * it. LoadLevel_LoadResources must come before the first LoadLevel_Init, which only picks among
 * systems already loaded. One package handle is shared by the loaders.
 */
#include "game/flow/states/LoadLevel.h"

#include <math.h>
#include <stdio.h>

#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEPackage.h"
#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "engine/core/files/Translation.h"
#include "framework/sound/PXSound.h"
#include "framework/ui/UIScreen.h"
#include "game/flow/audio/PhrasePlayer.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/states/GameStateMachine.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelData.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/states/LoadingScreen.h"
#include "platform/os.h"

LoadLevelGlobals gLoadLevel;
// Lives from LoadLevel_LoadResources to LoadLevel_FreeResources, while tempLoadingStrings lives
// only as long as the race results. A system's own table is made current both when it is loaded
// and when it is destroyed.
UIStringTable residentLSStrings;
UIStringTable tempLoadingStrings;

namespace {

enum {
    RESIDENT_STRINGS = 512,
    RACE_RESULTS_STRINGS = 640,
    LEVEL_MENU_STRINGS = 2048,
    // The last value of loadState. The level loader counts up through 0 to 4 before it, the front
    // end uses 0 and 1, and an in-game load waits in 0 and is moved to 4 or 5 by
    // LoadLevel_Deactivate.
    STEP_DONE = 5,
};

// The scene manager's prop-creation budget while loading, in the
// sixtieths of a second its load time slice counts (2/60 s a frame).
const float kLoadingCreationTime = 2.0f;
// How long a package may take before a developer build says so.
#ifndef NDEBUG
const float kPackageWarnSeconds = 5.0f;
#endif

LoadLevelGlobals& g = gLoadLevel;

bool IsRace(const LevelInfo* level) { return level && level->bRaceLevel; }
bool IsRaceChunk(const ChunkInfo* chunk) { return chunk && IsRace(chunk->pLevel); }

// Queues the package once; true once it is in. A package with no list is
// empty and in at once, so only a stuck read waits here for good.
bool PackageLoaded(const char* name) {
    // A negative handle means nothing is queued. While one is held the name is not looked at, so a
    // step must call FreePackage before another asks for a different package, or it would be told
    // that the old one is in.
    if (g.hPackage < 0) {
        g.hPackage = QEPackage_QLoad(name, 0);
        g.packageWait = 0.0f;
    }
    if (QEPackage_QIsLoaded(g.hPackage, nullptr, nullptr)) {
        return true;
    }
    const float before = g.packageWait;
    g.packageWait += gUpdateTimeDelta;
#ifndef NDEBUG
    // True only on the update that crosses the limit, so a wait going from 4.99 to 5.01 s is
    // reported once and not on every frame after it.
    if (before < kPackageWarnSeconds && g.packageWait >= kPackageWarnSeconds) {
        OSReport("load: the package \"%s\" has been loading for %.0f s\n", name, (double)kPackageWarnSeconds);
    }
#else
    (void)before;
#endif
    return false;
}

// Does nothing when no package is held, so clean-up paths call it without checking.
void FreePackage() {
    if (g.hPackage >= 0) {
        QEPackage_QFree(g.hPackage);
        g.hPackage = -1;
    }
}

// A screen system from a file: empty (not resolved) when the file does not
// load. A disc may leave a loading screen out (the demo disc has neither
// the mission nor the fly-by screen): loads then go on without it, so its
// absence is not worth a line; a file that is there but damaged is
// reported by the file reader.
UISystem* LoadScreenSystem(const char* file) {
    UISystem* system = (UISystem*)UISystem::descriptor.CreateInstance();
    if (!system) {
        return nullptr;
    }
    if (system->Load(file, nullptr)) {
        system->Resolve();
        system->LoadResources();
        system->SendMessage(UIMSG_RESET);
    }
    return system;
}

// Clears the caller's pointer, so a second call does nothing and later null tests see that the
// system is gone.
void DestroySystem(UISystem** system) {
    if (*system) {
        (*system)->FreeResources();
        (*system)->Destroy();
        *system = nullptr;
    }
}

// A load left before its screen did (the state switched away) must not
// leave that screen under the next one: the stack starts empty each time.
void ClearStackNow(UISystem* system) {
    // The fields are written directly instead of popping each screen, so no exit transition is
    // started for screens left over from an abandoned load.
    for (UIScreen*& s : system->stack) {
        s = nullptr;
    }
    system->top = 0;
    system->transitionType = UISystem::TRANSITION_NONE;
    system->pPending = nullptr;
    system->pPrevious = nullptr;
    system->bExitRequested = system->bEnterPending = system->bExitFinished = 0;
}

// Only screens the file holds are pushed: a missing one would stack a
// null entry.
void PushNamed(UISystem* system, const char* screen) {
    // A child of that name that is not a screen is treated like a missing one.
    if (UIScreen* s = ui_cast<UIScreen*>(system->FindChild(screen))) {
        system->PushScreen(s);
    }
}

bool NamedScreen(const UIScreen* screen, const char* name) {
    return screen && screen->id && !Str_CompareIgnoreCase(screen->id, name);
}

} // namespace

// ------------------------------------------------------------ resources

void LoadLevel_LoadResources() {
    if (g.pResidentLSSystem) {
        return; // once: a second call would lose the string table's cache
    }
    // The other screen types of these files (race results, mission and
    // flyby loading, trophy, pie, message box) are registered by the
    // areas that own them.
    UIObjectDescriptor::Register(&LoadingScreen::descriptor);
    // Registered ahead of the loads below, so the types are known when the screen files are read.
    UIObjectDescriptor::Register(&PausedLoadingScreen::descriptor);
    residentLSStrings.Init(RESIDENT_STRINGS);
    // The swap sends the strings of these files into the resident table; the caller's table comes
    // back at the end.
    UIStringTable* previous = UIStringTable_SetCurrent(&residentLSStrings);
    const int package = QEPackage_QLoadNow("LL_LoadResources");
    g.pResidentLSSystem = LoadScreenSystem("LoadLevel.ui");
    g.pMissionLSSystem = LoadScreenSystem("MissionLoading.ui");
    g.pFlybyLSSystem = LoadScreenSystem("RescueWing.ui");
    if (gMenuServices.ErrorMessageLoadResources) {
        gMenuServices.ErrorMessageLoadResources();
    }
    // The package is held until the last screen and the error message resources have been loaded
    // from it.
    QEPackage_QFree(package);
    UIStringTable_SetCurrent(previous);
}

void LoadLevel_FreeResources() {
    // Goes first, as the race results have a string table of their own that must be current while
    // they are destroyed.
    LoadLevel_FreeRaceResults();
    UIStringTable* previous = UIStringTable_SetCurrent(&residentLSStrings);
    DestroySystem(&g.pResidentLSSystem);
    DestroySystem(&g.pMissionLSSystem);
    DestroySystem(&g.pFlybyLSSystem);
    if (gMenuServices.ErrorMessageFreeResources) {
        gMenuServices.ErrorMessageFreeResources();
    }
    // If the resident table was already current, putting it back would leave a table that is
    // deinitialised on the next line as the current one; null is set instead.
    UIStringTable_SetCurrent(previous == &residentLSStrings ? nullptr : previous);
    residentLSStrings.Deinit();
    FreePackage();
    g.pLoadingScreenSystem = nullptr;
    g.bActiveInGame = false;
    g.screenType = LOADSCREEN_RESIDENT;
    g.pChunk = nullptr;
    g.loadState = 0;
}

bool LoadLevel_LoadRaceResults() {
    // Returns false only while the package is still coming in, so callers ask again each update. A
    // missing file still leaves a system behind, so later calls end here and do not try the file
    // again.
    if (g.pTempLoadingSystem) {
        return true;
    }
    if (!PackageLoaded("RaceResults")) {
        return false;
    }
    // The override covers both the string table and the screen system, which are also given up
    // together in LoadLevel_FreeRaceResults.
    QEHeap::ActivateTempMemOverride();
    tempLoadingStrings.Init(RACE_RESULTS_STRINGS);
    UIStringTable* previous = UIStringTable_SetCurrent(&tempLoadingStrings);
    g.pTempLoadingSystem = (UISystem*)UISystem::descriptor.CreateInstance();
    // The race results screen's own flag is cleared by its owner once it
    // exists.
    // Without the file (as LoadScreenSystem) the results are not shown.
    if (g.pTempLoadingSystem && g.pTempLoadingSystem->Load("RaceResults.ui", nullptr)) {
        g.pTempLoadingSystem->Resolve();
        g.pTempLoadingSystem->LoadResources();
    }
    UIStringTable_SetCurrent(previous);
    QEHeap::DeactivateTempMemOverride();
    FreePackage();
    return true;
}

void LoadLevel_FreeRaceResults() {
    if (!g.pTempLoadingSystem) {
        return;
    }
    UIStringTable* previous = UIStringTable_SetCurrent(&tempLoadingStrings);
    DestroySystem(&g.pTempLoadingSystem);
    UIStringTable_SetCurrent(previous == &tempLoadingStrings ? nullptr : previous);
    tempLoadingStrings.Deinit();
}

// ------------------------------------------------------------ the state

void LoadLevel_Init() {
    UISystem* system = nullptr;
    const char* screens[2] = {nullptr, nullptr};
    switch (g.screenType) {
    case LOADSCREEN_RESIDENT:
        system = g.pResidentLSSystem;
        screens[0] = "LoadLevelScreen";
        break;
    case LOADSCREEN_RACE_RESULTS:
        system = g.pTempLoadingSystem;
        screens[0] = "BaseScreen";
        if (gGMState.currState == GAMESTATE_LOAD_FRONT_END && gb.bShowTrophy) {
            // Pushed second, so the trophy lies on top of the base screen and is the one seen
            // first.
            screens[1] = "TrophyScreen";
        }
        break;
    case LOADSCREEN_MISSION:
        system = g.pMissionLSSystem;
        screens[0] = "BaseScreen";
        break;
    case LOADSCREEN_FLYBY:
        system = g.pFlybyLSSystem;
        screens[0] = "BaseScreen";
        break;
    default:
        break;
    }
    g.pLoadingScreenSystem = system;
    g.bScreenShown = false;
    if (system) {
        // Must come before the pushes, which would otherwise land on top of old screens.
        ClearStackNow(system);
        system->SendMessage(UIMSG_RESET);
        for (const char* s : screens) {
            if (s) {
                PushNamed(system, s);
            }
        }
        // Decides which rule ends the load in LoadLevel_Update: true waits for the screen to
        // leave, false waits for the last step.
        g.bScreenShown = system->GetCurrentScreen() != nullptr;
        static bool bReported = false;
        if (!g.bScreenShown && !bReported) {
            // Left alone, an empty stack would end the load at once, with
            // the chunks still loading.
            bReported = true;
            OSReport("load: no loading screen \"%s\"; loads end with the loader\n", screens[0]);
        }
    }
    gQE.loadTimeSlice = kLoadingCreationTime;
    // Loading runs unthrottled.
    gQEDefaults.bAllow30FpsLock = 0;
    // The menu strings are set up only when a level is loaded as a game state. A load during play
    // keeps the ones it has.
    if (!g.bActiveInGame && gGMState.currState != GAMESTATE_LOAD_FRONT_END) {
        UIObject_MenuStringsInit(LEVEL_MENU_STRINGS);
    }
    g.loadingView.Init();
    g.loadingView.SetFogPlanes(0.0f, 0.0f);
    // The angle is in radians: 1.0471976 is 60 degrees.
    g.loadingView.SetProjection(1.0471976f, 300.0f, 1000000.0f);
    GameData* data = GetGameData();
    const bool bWide = data && data->GetGameSettings()->bWideScreen;
    g.loadingView.SetAspectRatio(bWide ? 0.75f : 1.0f, 1.0f);
    g.loadState = 0;
    // Forgets the handle without freeing it. This relies on LoadLevel_Deinit having released the
    // package of the load before.
    g.hPackage = -1;
    g.bGivenUp = false;
}

void LoadLevel_Update() {
    if (!g.bActiveInGame) {
        if (gGMState.currState == GAMESTATE_LOAD_FRONT_END) {
            LoadFrontEnd_UpdateLoading();
        } else {
            LoadLevel_UpdateLoading();
        }
    } else if (g.loadState == 4 && LoadLevel_LoadRaceResults()) {
        g.loadState = STEP_DONE;
    }
    UISystem* system = g.pLoadingScreenSystem;
    if (system) {
        system->Update();
    }
    // With a screen shown, reaching the last step is not enough: the stack must also have emptied.
    // Without one, loadState 5 ends the load on the same update.
    const bool bLeft = g.bScreenShown ? system && !system->GetCurrentScreen() : g.loadState == STEP_DONE;
    if (!bLeft) {
        return;
    }
    if (g.bActiveInGame) {
        LoadLevel_Deactivate(true);
    } else if (gGMState.currState == GAMESTATE_LOAD_FRONT_END) {
        gGMState.SwitchState(GAMESTATE_FRONT_END, 0, 0);
    } else if (gGMState.currState == GAMESTATE_LOAD_LEVEL) {
        gGMState.SwitchState(GAMESTATE_IN_GAME, 0, 0);
    }
}

void LoadLevel_Draw() {
    UISystem* system = g.pLoadingScreenSystem;
    if (!system) {
        return;
    }
    View* previous = View::GetCurrent();
    g.loadingView.Use();
    const bool bWasOrtho = g.loadingView.SetOrtho(true);
    RenderContext ctx;
    system->Draw(ctx);
    g.loadingView.SetOrtho(bWasOrtho);
    // If the loading view was already current there is nothing to put back.
    if (previous && previous != &g.loadingView) {
        previous->Use();
    }
}

void LoadLevel_Deinit() {
    if (g.pTempLoadingSystem) {
        // The results screen is kept when the level just loaded is a race, because leaving that
        // race will show it. Going from a race to an ordinary chunk frees it, as does loading the
        // front end. This reads g.pChunk, so it must come before the chunk is cleared at the end.
        bool bFree = false;
        if (gGMState.currState == GAMESTATE_LOAD_FRONT_END) {
            bFree = true;
        } else if (gGMState.currState == GAMESTATE_LOAD_LEVEL) {
            bFree = !IsRaceChunk(g.pLoadChunk);
        } else if (g.pChunk) {
            bFree = !IsRaceChunk(g.pChunk);
        }
        if (bFree) {
            LoadLevel_FreeRaceResults();
        }
    }
    // A load left before its package came in gives it back.
    FreePackage();
    g.pLoadingScreenSystem = nullptr;
    g.bScreenShown = false;
    WorldInfo* world = Level::GetWorldInfo();
    // The creation budget falls back to the world's own value, or to 1 without a world. An
    // automatic level switch keeps the larger loading budget of 2, since it goes on loading.
    gQE.loadTimeSlice = gb.autoLevelSwitchMode ? kLoadingCreationTime : world ? world->availableFrameTime : 1.0f;
    gQEDefaults.bAllow30FpsLock = 1;
    // Delivers the message held by LoadLevel_CaptureMessage, then clears it so that it goes out
    // once per load.
    if (QEProp* prop = g.enableChunkMessage.pProp) {
        prop->SimpleMessage(g.enableChunkMessage.id);
    }
    g.enableChunkMessage.id = 0;
    g.enableChunkMessage.pProp = nullptr;
    g.screenType = LOADSCREEN_RESIDENT;
    g.pChunk = nullptr;
}

// ------------------------------------------------------------ loaders

void LoadFrontEnd_UpdateLoading() {
    switch (g.loadState) {
    case 0: {
        char name[QEPACKAGE_NAME_LENGTH];
        snprintf(name, sizeof name, "frontend%s",
                 Translation_GetLanguageCode((TranslationLanguage)Translation_GetLanguage()));
        // The name ends in the language code, so each language has its own package; a code of "en"
        // would give "frontenden".
        if (!PackageLoaded(name)) {
            return;
        }
        // Called while the package is still held, so its files can be read from it.
        if (gMenuServices.FrontEndInit) {
            gMenuServices.FrontEndInit();
        }
        FreePackage();
        const bool bRace = gMenuServices.FrontEndIsGoingToRaceResults && gMenuServices.FrontEndIsGoingToRaceResults();
        g.loadState = bRace ? 1 : STEP_DONE;
        break;
    }
    case 1:
        // Called again each update until it reports that the models are in; without the service
        // the step passes at once.
        if (!gMenuServices.RaceResultsScreenLoadModels || gMenuServices.RaceResultsScreenLoadModels()) {
            g.loadState = STEP_DONE;
        }
        break;
    default:
        break;
    }
}

void LoadLevel_UpdateLoading() {
    if (gMenuServices.AutosaveUpdate) {
        gMenuServices.AutosaveUpdate();
    }
    ChunkManager* manager = gb.pChunkManager;
    switch (g.loadState) {
    case 0: {
        // Giving up leaves loadState at 0, so without this flag the whole step would be tried
        // again on each update until the state switch takes effect.
        if (g.bGivenUp || !PackageLoaded("GlobalInit")) {
            return;
        }
        gb.ResetInGameData();
        GameData* data = GetGameData();
        ChunkInfo* chunk = data ? data->GetCurrentChunk() : nullptr;
        if (!chunk || !chunk->pLevel) {
            // A save naming no chunk: the chunk chosen at start-up.
            chunk = gb.pStartChunk;
            OSReport("load: no current chunk; starting in \"%s\"\n", chunk && chunk->name ? chunk->name : "");
        }
        if (!chunk || !chunk->pLevel) {
            OSReport("load: no level to load; back to the front end\n");
            FreePackage();
            g.bGivenUp = true;
            gGMState.SwitchState(GAMESTATE_LOAD_FRONT_END, 0, 0);
            return;
        }
        g.pLoadChunk = chunk;
        // Set before Level::Init, so the level is already named when the set-up starts.
        if (manager) {
            manager->pLevelToLoad = chunk->pLevel;
        }
        Level::Init();
        Level::LoadGlobalResources();
        if (gHudServices.HudInit) {
            gHudServices.HudInit();
        }
        if (gMenuServices.PauseMenuInit) {
            gMenuServices.PauseMenuInit();
        }
        FreePackage();
        g.loadState = 1;
        break;
    }
    case 1:
        // A step of its own, so the loading screen gets an update between the global and the
        // normal resources.
        Level::CreateNormalResources();
        g.loadState = 2;
        break;
    case 2: {
        LevelInfo* level = g.pLoadChunk->pLevel;
        WorldInfo* world = Level::GetWorldInfo();
        GameData* data = GetGameData();
        SavedChunkData* saved = data ? data->GetSavedChunkData() : nullptr;
        if (manager) {
            if (world && world->pGlobalChunk) {
                manager->QueueChunk(world->pGlobalChunk, nullptr);
            }
            bool bSaved = false;
            // One named entry is enough to count as saved. Without saved data the loop does not
            // run and bSaved stays false, which keeps the call on saved below from meeting a null
            // pointer.
            for (int i = 0; saved && i < SavedChunkData::ENTRIES; i++) {
                bSaved = bSaved || saved->GetEntryName(i)[0];
            }
            if (bSaved) {
                saved->QueueChunks();
            } else {
                manager->DesireStartChunks(level, g.pLoadChunk);
            }
            // A level with a single chunk does not queue a separate environment chunk.
            if (level->chunkCount > 1 && level->pEnvChunk) {
                manager->QueueChunk(level->pEnvChunk, nullptr);
            }
        }
        g.loadState = 3;
        break;
    }
    case 3:
        // Holds the step until the queue is empty; only then is the current chunk set and the
        // level finished. Without a manager nothing was queued and the step goes straight on.
        if (manager && manager->GetQueuedChunkCount() > 0) {
            return;
        }
        if (manager) {
            manager->SetCurrentChunk(g.pLoadChunk);
        }
        Level::FinaliseResources();
        // A race fetches its results screen now, while a loading screen is up, so it is ready when
        // the race is left. If it is still there from an earlier race, step 4 is skipped.
        g.loadState = IsRaceChunk(g.pLoadChunk) && !g.pTempLoadingSystem ? 4 : STEP_DONE;
        break;
    case 4:
        if (LoadLevel_LoadRaceResults()) {
            g.loadState = STEP_DONE;
        }
        break;
    default:
        if (g.pLoadingScreenSystem && g.pLoadingScreenSystem == g.pMissionLSSystem) {
            g.pMissionLSSystem->FreeResources();
        }
        break;
    }
}

// ------------------------------------------------------------ in-game load

void LoadLevel_Activate(ChunkInfo* chunk, int mission) {
    g.pChunk = chunk;
    g.missionNumber = mission;
    if (mission >= 1) {
        // The mission loading screen's own mission number comes with its
        // screen type.
        g.screenType = LOADSCREEN_MISSION;
    } else if (!IsRace(Level::GetCurrentLevel()) || IsRaceChunk(chunk)) {
        g.screenType = LOADSCREEN_FLYBY;
    } else {
        // Leaving a race for a chunk elsewhere shows the race results.
        g.screenType = LOADSCREEN_RACE_RESULTS;
    }
    if (gb.pScreenMask) {
        gb.pScreenMask->SetState(0, true);
    }
    if (gEffectServices.LetterBoxActivate) {
        gEffectServices.LetterBoxActivate(false, true);
    }
    // Set before LoadLevel_Init, which reads it to leave the level's menu strings alone.
    g.bActiveInGame = true;
    gb.bPauseLocked = true;
    // A phrase still loading or playing would outlast the chunk it speaks in.
    PhrasePlayer::StopAny();
    // A second call during a load replaces only the chunk, the mission and the chosen type; the
    // screen already up and a captured message stay. Starting a new load clears the message, so
    // LoadLevel_CaptureMessage must be called after this function.
    if (!g.pLoadingScreenSystem) {
        LoadLevel_Init();
        g.enableChunkMessage.id = 0;
        g.enableChunkMessage.pProp = nullptr;
        PXSound_StopAll();
    }
}

void LoadLevel_Deactivate(bool finished) {
    // The end comes in two calls. With false the chunk is in, and only the step moves: to 4 in a
    // race without its results screen, else to 5. LoadLevel_Update then calls with true once the
    // screen has left, which cleans up and unlocks the pause menu.
    if (finished) {
        LoadLevel_Deinit();
        g.bActiveInGame = false;
        gb.bPauseLocked = false;
        return;
    }
    g.loadState = IsRace(Level::GetCurrentLevel()) && !g.pTempLoadingSystem ? 4 : STEP_DONE;
}

bool LoadLevel_IsActive() { return g.bActiveInGame; }
int LoadLevel_GetState() { return g.loadState; }
View* LoadLevel_GetView() { return &g.loadingView; }

// ------------------------------------------------------------ queries

bool LoadLevel_IsRaceResults_Active() {
    UISystem* system = g.pLoadingScreenSystem;
    if (!system) {
        return false;
    }
    UIScreen* top = system->GetCurrentScreen();
    // Several screen files use the name "BaseScreen", so the name alone does not tell the race
    // results apart; the mission and fly-by systems have to be ruled out.
    if (NamedScreen(top, "BaseScreen") && system != g.pMissionLSSystem && system != g.pFlybyLSSystem) {
        return true;
    }
    return NamedScreen(top, "TrophyScreen");
}

void LoadLevel_AutoSwitchToRaceResultsScreen(bool b) {
    // Only sets the type that the next LoadLevel_Init reads. LoadLevel_Deinit sets it back to the
    // resident screen, so this has to be called after one load has ended and before the next
    // begins.
    g.screenType = b ? LOADSCREEN_RACE_RESULTS : LOADSCREEN_RESIDENT;
}

void LoadLevel_CaptureMessage(int id, QEProp* prop) {
    // Holds a single message: a second capture replaces the first. The prop is kept as a plain
    // pointer and must still exist when LoadLevel_Deinit sends to it.
    g.enableChunkMessage.id = id;
    g.enableChunkMessage.pProp = prop;
}
