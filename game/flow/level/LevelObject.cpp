// The running level's start-up in the loader's order, its frame, its
// shutdown, switching, and the level-wide props it resolves into gb.
#include <string.h>

#include "engine/collision/QECollision.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/QERumble.h"
#include "engine/render/material/Material.h"
#include "engine/render/grass/QEGrass.h"
#include "engine/render/effects/QEParticleSystem.h"
#include "engine/render/effects/QEShockWave.h"
#include "engine/render/QEVisibilityTest.h"
#include "engine/render/grass/QEWind.h"
#include "engine/render/View.h"
#include "framework/input/InputRegistry.h"
#include "framework/PXPath.h"
#include "framework/physics/PXShatter.h"
#include "framework/sound/PXSound.h"
#include "framework/ui/UIObject.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/level/BlockProp.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/lights/GameLightManager.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/states/GameStateMachine.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelData.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/states/LoadLevel.h"
#include "game/flow/audio/MasterMusicBox.h"
#include "game/flow/states/SplitScreen.h"
#include "game/flow/services/Tools.h"

// Raised by SwitchTo and lowered by ClearSwitch, not by the switch being made: until Init or
// Deinit runs, Update keeps returning early.
bool Level::bSwitchPending = false;
// True just while Update runs the engine's update and the trigger props' active list; both must
// stay between the two assignments for the flag to cover them.
bool Level::bUpdatingProps = false;
// Doubles as a marker: equal to SWITCH_COUNTDOWN means the pending request has not been made yet,
// any lower value means it has.
int Level::switchCountdown = Level::SWITCH_COUNTDOWN;
// Null is a valid target: Update then goes to the main menu instead of loading a chunk.
ChunkInfo* Level::pSwitchChunk = nullptr;
Material* Level::pHackMaterial1 = nullptr;
Material* Level::pHackMaterial2 = nullptr;

// Puts all three switch fields back together. Leaving the countdown lowered while raising the flag
// again would make Update treat a new request as already made.
void Level::ClearSwitch() {
    bSwitchPending = false;
    switchCountdown = SWITCH_COUNTDOWN;
    pSwitchChunk = nullptr;
}

namespace {

// The game state the loader runs in.
const int STATE_LOAD_LEVEL = 4;
// Sent to the props of the ready chunks as the level shuts down.
const int MSG_LEVEL_DEINIT = 134;
// "ObjectiveActivate": the prop named by gb.pActivateName starts its objective.
const int MSG_OBJECTIVE_ACTIVATE = 283;


// The chunk becomes current before the state change is requested, so code that runs for the new
// state already finds it in the game data.
void LoadLevelState(ChunkInfo* chunk) {
    GetGameData()->SetCurrentChunk(chunk);
    gGMState.SwitchState(STATE_LOAD_LEVEL, 1, 0);
}

// The service tables hold function pointers that may be unset; an unset one turns the call into
// nothing. The same test guards the service calls throughout this file.
void GotoMainMenu() {
    if (gMenuServices.FrontEndGotoMainMenu) {
        gMenuServices.FrontEndGotoMainMenu();
    }
}

void GotoRaceResults() {
    if (gMenuServices.FrontEndGotoRaceResults) {
        gMenuServices.FrontEndGotoRaceResults();
    }
}

// Takes the address of the pointer so that the caller's own variable is nulled; a second call, or
// one for a material that was never created, does nothing.
void DestroyMaterial(Material** m) {
    if (*m) {
        (*m)->Destroy();
        *m = nullptr;
    }
}

// The level-wide props and descriptors ResolveGameSpecificProps finds by
// name, and where in gb each goes.
const struct {
    const char* name;
    // A pointer to member, applied to gb in both ResolveGameSpecificProps and
    // ForgetGameSpecificProps. A new row here is therefore both looked up and cleared without
    // touching either loop.
    QEProp* GameGlobals::*member;
} kLevelProps[] = {
    {"FootParticleSystem", &GameGlobals::pFootParticles},
    {"RadizuFootParticleSystem", &GameGlobals::pRadizuFootParticles},
    {"TimeDistortionPS", &GameGlobals::pTimeDistortionPS},
    {"Exclamation", &GameGlobals::pExclamation},
    {"DropShadow", &GameGlobals::pDropShadow},
    {"DeathGhost", &GameGlobals::pDeathGhost},
    {"SootSpawner", &GameGlobals::pSootSpawner},
    {"ObjectivePointer", &GameGlobals::pObjectivePointer},
    {"RadizuForceField", &GameGlobals::pRadizuForceField},
    {"HitFX", &GameGlobals::pHitFX},
    {"TimeDistortFX", &GameGlobals::pTimeDistortFX},
};
const struct {
    const char* name;
    // Same scheme as kLevelProps, kept in a second table because descriptors have another type and
    // another lookup, FindDescriptor.
    QEPropDescriptor* GameGlobals::*member;
} kLevelDescriptors[] = {
    {"WaterSplash", &GameGlobals::pWaterSplashDesc},   {"WoodChunks", &GameGlobals::pWoodChunksDesc},
    {"IceCrystal", &GameGlobals::pIceCrystalDesc},     {"Iceberg", &GameGlobals::pIcebergDesc},
    {"Explosion", &GameGlobals::pExplosionDesc},       {"LavaRing", &GameGlobals::pLavaRingDesc},
    {"ThunderRing", &GameGlobals::pThunderRingDesc},   {"IceRing", &GameGlobals::pIceRingDesc},
    {"ThunderRing2", &GameGlobals::pThunderRing2Desc},
};
// The position is the index into gb.pSpawners, so the order is part of the meaning. If
// SPAWNER_COUNT grows without a name being added, the extra entries are null and would be passed
// to FindProp.
const char* const kSpawnerNames[GameGlobals::SPAWNER_COUNT] = {"OpalSpawner", "OrbSpawner", "PickupFrameSpawner",
                                                               "OpalBagSpawner", "HealthSpawner"};

// The level-wide props and descriptors live in the level's chunks: they go
// with them.
void ForgetGameSpecificProps() {
    for (const auto& p : kLevelProps) {
        gb.*p.member = nullptr;
    }
    for (QEProp*& spawner : gb.pSpawners) {
        spawner = nullptr;
    }
    // Handled apart from the table because its type is MasterMusicBox*, which does not fit the
    // QEProp* member pointers.
    gb.pMusicBox = nullptr;
    for (const auto& d : kLevelDescriptors) {
        gb.*d.member = nullptr;
    }
}

} // namespace

// ------------------------------------------------------------ start-up

void Level::Init() {
    pEnvDomeOverride = nullptr;
    PXPathManager::Init(29);
    if (gb.pView) {
        gb.pView->Init();
    }
    gBlockPropManager.Init();
    gb.pBlockManager = &gBlockPropManager;
    gAttackManager.Init();
    gb.pAttackManager = &gAttackManager;
    pCaptureMaterial = Material::Create("capture");
    // Without a world record the particle system is started with a maximum of 0.
    WorldInfo* world = GetWorldInfo();
    QEParticleSystem_InitModule(world ? world->maxParticles : 0);
    QECollision_Init();
    // The extents the world's data were built in; the demo world lies inside.
    QECollision_SetDefaultBoundingBox(QEVector3{-105679.0f, -50000.0f, -61537.0f, 0.0f},
                                      QEVector3{102912.0f, 67876.0f, 69864.0f, 0.0f});
    PXShatter_Init();
    for (float& p : dofPlanes) {
        p = 0.0f;
    }
    // The request that led to this level is dropped here. If it stayed pending, Update would
    // return early on each frame and the level would never run.
    Level::ClearSwitch();
    if (gPropServices.ClearLevelStatics) {
        gPropServices.ClearLevelStatics();
    }
    if (gEffectServices.WakeListInit) {
        gEffectServices.WakeListInit();
    }
    propDistanceScale = 1.0f;
    LevelData* data = GetGameData()->GetLevelData(-1);
    if (data) {
        data->AddVisit(); // 1 to 255: a wrap skips 0
    }
    GameSettings* settings = GetGameData()->GetGameSettings();
    if (gb.pView) {
        Tools_EnableWideScreen(gb.pView, settings->bWideScreen != 0);
    }
    // Rumble needs both the global switch and the player's setting; either one being off disables
    // it.
    QERumble_Enable(gb.rumbleEnabled && settings->bRumble);
    gSplitScreen.Init(12);
    QEZRequest_InitModule();
    sunPos = QEVector3{0.0f, 0.0f, 0.0f, 0.0f};
    // Just forgets the pointer and destroys nothing, so a flare from an earlier level has to be
    // gone by now; Deinit sees to that. CreateNormalResources makes the new one.
    pLensFlare = nullptr;
}

void Level::LoadGlobalResources() {
    if (gEffectServices.LetterBoxInit) {
        gEffectServices.LetterBoxInit(76.0f, 0.0f, 76.0f);
    }
    gb.screenMask.Init("fe_999_screenmask", 640.0f, 1.0f);
    if (gHudServices.ControlTextBoxInit) {
        gHudServices.ControlTextBoxInit();
    }
    // An unset getter gives a null system, and a getter may return null too; each system is tested
    // before use.
    CutsceneSystemBase* main = gCutsceneServices.GetMainSystem ? gCutsceneServices.GetMainSystem() : nullptr;
    CutsceneSystemBase* preload = gCutsceneServices.GetPreloadSystem ? gCutsceneServices.GetPreloadSystem() : nullptr;
    if (main) {
        main->Init();
    }
    if (preload) {
        preload->Init();
    }
    // The main system alone is published. Update asks it whether a cutscene is playing before it
    // activates an objective.
    gb.pCutsceneSystem = main;
    // Both lists are emptied before the registry is published through gb, so entries from an
    // earlier level are not carried over.
    gInputRegistry.listeners = nullptr;
    gInputRegistry.controllers = nullptr;
    gb.pInputRegistry = &gInputRegistry;
    if (gEffectServices.WeatherTypesInit) {
        gEffectServices.WeatherTypesInit();
    }
    // -1 stands for no such type or no weather service. The same test of >= 0 guards
    // WeatherInitType below and WeatherDeinitType in Deinit, which keeps the two calls paired.
    plankonType = gEffectServices.WeatherGetTypeByName ? gEffectServices.WeatherGetTypeByName("Plankton") : -1;
    oldWeatherType = -1;
    if (plankonType >= 0 && gEffectServices.WeatherInitType) {
        gEffectServices.WeatherInitType(plankonType);
    }
    pHackMaterial1 = Material::Create("A000_Glass02");
    pHackMaterial2 = Material::Create("A000_Spec02");
    if (gMenuServices.AutosaveLoadResources) {
        gMenuServices.AutosaveLoadResources();
    }
}

void Level::CreateNormalResources() {
    SetDefaultFog(0.0f);
    LevelInfo* level = GetCurrentLevel();
    View* view = gb.pView;
    if (view && level) {
        view->SetProjection(0.8726646f, level->clipNear, level->clipFar);
        view->SetFogIntensity(0.0f, 255.0f);
        // The bound matches the three-element dir and col arrays of LevelLights.
        for (int i = 0; i < 3; i++) {
            view->SetLightDirection(i, &level->lights.dir[i]);
            view->SetLightColor(i, &level->lights.col[i]);
        }
        view->SetAmbientColor(&level->lights.ambient);
    }
    if (level) {
        // Outside the view test, so the light manager gets its colours even when there is no view.
        // It takes one directional colour, that of the last of the three lights.
        GameLightManager::SetDirectionalColor(level->lights.col[2]);
        GameLightManager::SetAmbientColor(level->lights.ambient);
    }
    if (gb.pChunkManager) {
        gb.pChunkManager->Init();
    }
    SetProjectionToDefaults();
    if (gEffectServices.LensFlareCreate) {
        // The flare is given the address of sunPos, not a value, so later changes to sunPos can be
        // seen through it.
        pLensFlare = gEffectServices.LensFlareCreate(&sunPos);
    }
}

void Level::FinaliseResources() {
    LevelInfo* level = GetCurrentLevel();
    LevelInfo* managed = gb.pChunkManager ? gb.pChunkManager->GetLevel() : nullptr;
    // Counts the current level's chunk list to find levels made of exactly one chunk. With one
    // chunk the environment dome is set up here; with two or more, or with no level (count 0),
    // this step is skipped. The dome itself is taken from the chunk manager's level.
    int chunks = 0;
    for (ChunkInfo* c = level ? level->pChunks : nullptr; c; c = c->pNext) {
        chunks++;
    }
    if (chunks == 1 && managed && managed->pEnvChunk) {
        managed->pEnvChunk->InitEnv();
    }
    if (gb.pHeroInterface) {
        gb.pHeroInterface->Update();
    }
}

// ------------------------------------------------------------ shutdown

void Level::Deinit() {
    // Sent before anything is torn down, because the props that receive it belong to chunks the
    // chunk manager lets go of further down.
    QEMessage message = {MSG_LEVEL_DEINIT};
    gQE.SendMessage(&message, 0, true, nullptr, 0.0f, true);
    QEShockWave_Disable();
    QEGrass_LevelDeinit();
    FreeTempMemory();
    CutsceneSystemBase* main = gCutsceneServices.GetMainSystem ? gCutsceneServices.GetMainSystem() : nullptr;
    CutsceneSystemBase* preload = gCutsceneServices.GetPreloadSystem ? gCutsceneServices.GetPreloadSystem() : nullptr;
    // Preload goes before main, the reverse of their order in LoadGlobalResources.
    if (preload) {
        preload->Deinit();
    }
    if (main) {
        main->Deinit();
    }
    // Update reads a null here as no cutscene playing, so it will not ask a system that has been
    // shut down.
    gb.pCutsceneSystem = nullptr;
    if (gb.pChunkManager) {
        gb.pChunkManager->Deinit();
    }
    ForgetGameSpecificProps();
    if (gCritterServices.CritterSystemLevelUnload) {
        gCritterServices.CritterSystemLevelUnload();
    }
    if (gMechServices.LevelUnload) {
        gMechServices.LevelUnload();
    }
    // Must come before FreeGlobalResources, which takes down the weather types as a whole.
    if (plankonType >= 0 && gEffectServices.WeatherDeinitType) {
        gEffectServices.WeatherDeinitType(plankonType);
    }
    FreeGlobalResources();
    PXShatter_Deinit();
    QECollision_Deinit();
    QEParticleSystem_DeinitModule();
    DestroyMaterial(&pCaptureMaterial);
    // The level's share of the sound layer: its banks and music stop; the
    // sound module itself stays up for the front end.
    PXSound_Deinit();
    if (gHudServices.HudDeinit) {
        gHudServices.HudDeinit();
    }
    if (gMenuServices.PauseMenuDeinit) {
        gMenuServices.PauseMenuDeinit();
    }
    UIObject_MenuStringsDeinit();
    // Ends the request that caused the shutdown, so IsSwitchPending is false again from here on.
    Level::ClearSwitch();
    PXPathManager::Deinit();
    gSplitScreen.Deinit();
    gBlockPropManager.Deinit();
    gAttackManager.Deinit();
    if (pLensFlare) {
        if (gEffectServices.LensFlareDestroy) {
            gEffectServices.LensFlareDestroy(pLensFlare);
        }
        // Nulled even when there is no destroy service, so Update does not go on updating this
        // flare.
        pLensFlare = nullptr;
    }
    QEZRequest_DeinitModule();
    gb.pCamera = nullptr;
}

// Undoes LoadGlobalResources in reverse order, from the autosave resources back to the letter box.
// The cutscene systems and the plankton type, also started there, are not covered: Deinit ends
// them itself before calling this.
void Level::FreeGlobalResources() {
    if (gMenuServices.AutosaveFreeResources) {
        gMenuServices.AutosaveFreeResources();
    }
    DestroyMaterial(&pHackMaterial2);
    DestroyMaterial(&pHackMaterial1);
    if (gEffectServices.WeatherTypesDeinit) {
        gEffectServices.WeatherTypesDeinit();
    }
    if (gHudServices.ControlTextBoxDeinit) {
        gHudServices.ControlTextBoxDeinit();
    }
    gb.screenMask.Deinit();
    if (gEffectServices.LetterBoxDeinit) {
        gEffectServices.LetterBoxDeinit();
    }
}

void Level::FreeTempMemory() {
    if (gPropServices.ShopFreeAllTempMemory) {
        gPropServices.ShopFreeAllTempMemory();
    }
}

// ------------------------------------------------------------ frame

void Level::Update() {
    if (bSwitchPending) {
        // Made once, on the first pending frame; a later request sets the
        // countdown back and is made in its turn. Nothing else of the level
        // runs meanwhile.
        if (switchCountdown == SWITCH_COUNTDOWN) {
            if (pSwitchChunk) {
                LoadLevelState(pSwitchChunk);
            } else {
                GotoMainMenu();
            }
        }
        // Stops at 0. Were SWITCH_COUNTDOWN 3, the switch would be made on the frame that finds 3,
        // and the following frames would find 2, 1, 0 and then 0 again, so it is not repeated.
        if (switchCountdown > 0) {
            switchCountdown--;
        }
        return;
    }
    if (gPropServices.WeaponShooterNewFrame) {
        gPropServices.WeaponShooterNewFrame();
    }
    bUpdatingProps = true;
    gQE.Update();
    if (gPropServices.TriggerPropUpdateActiveList) {
        gPropServices.TriggerPropUpdateActiveList();
    }
    bUpdatingProps = false;
    QECollision_Update();
    QEGrass_Update();
    PXShatter_Update();
    UpdateFog();
    QEWind_Update();
    UpdatePlankton();
    if (gEffectServices.WeatherUpdate) {
        gEffectServices.WeatherUpdate();
    }
    // Runs a second time now that wind, plankton and weather have been updated; the call above
    // came before them.
    UpdateFog();
    if (pLensFlare && gEffectServices.LensFlareUpdate) {
        gEffectServices.LensFlareUpdate(pLensFlare);
    }
    gAttackManager.Update();
    GameLightManager::Update();
    // An activation requested during a cutscene waits: the name stays in gb until a frame on which
    // none is playing. Having no cutscene system counts as none playing.
    if (!(gb.pCutsceneSystem && gb.pCutsceneSystem->IsPlaying()) && gb.pActivateName) {
        QEProp* prop = gQE.FindProp(gb.pActivateName);
        if (prop) {
            prop->SimpleMessage(MSG_OBJECTIVE_ACTIVATE);
        }
        // Cleared whether or not the prop was found, so a name that matches nothing is looked up
        // once and not on each frame.
        gb.pActivateName = nullptr;
    }
}

// ------------------------------------------------------------ switching

void Level::SwitchTo(ChunkInfo* chunk, int option) {
    // Withdraws what an earlier request with option 2 may have set; it is turned on again below
    // just for this request.
    LoadLevel_AutoSwitchToRaceResultsScreen(false);
    bSwitchPending = true;
    // Refilling the countdown is what lets a second request be made while an earlier one is still
    // pending.
    switchCountdown = SWITCH_COUNTDOWN;
    if (GetCurrentChunk()) {
        // A level runs: Update makes the switch.
        if (option == 1) {
            // Called at once, while the chunk is still stored below for Update to act on.
            GotoRaceResults();
        } else if (option == 2) {
            LoadLevel_AutoSwitchToRaceResultsScreen(true);
        }
        pSwitchChunk = chunk;
        return;
    }
    // No level is running, so the switch is made right here. The chunk outranks the option: a
    // chunk with option 1 loads the chunk, a null chunk with option 1 shows the race results, and
    // a null chunk with option 2 goes to the main menu. The pending flag stays up until Init
    // clears it.
    if (chunk) {
        LoadLevelState(chunk);
    } else if (option == 1) {
        GotoRaceResults();
    } else {
        GotoMainMenu();
    }
}

// Enters a level by its first start chunk. A null level, or one whose first start chunk was not
// resolved, becomes a null chunk and is handled as such by the other overload.
void Level::SwitchTo(LevelInfo* level, int option) { SwitchTo(level ? level->pStartChunks[0] : nullptr, option); }

// Stays true after the switch has been made, up to the next ClearSwitch.
bool Level::IsSwitchPending() { return bSwitchPending; }

// ------------------------------------------------------------ level-wide props

void Level::ResolveGameSpecificProps() {
    // Finds props by name, so the chunks holding them must be loaded first. Each entry is
    // overwritten, which makes it possible to call this again after the loaded chunks change.
    for (const auto& p : kLevelProps) {
        gb.*p.member = gQE.FindProp(p.name);
    }
    for (int i = 0; i < GameGlobals::SPAWNER_COUNT; i++) {
        gb.pSpawners[i] = gQE.FindProp(kSpawnerNames[i]);
    }
    // The cast is unchecked: whatever prop carries this name has to be a MasterMusicBox.
    gb.pMusicBox = static_cast<MasterMusicBox*>(gQE.FindProp("MasterMusicBox"));
    for (const auto& d : kLevelDescriptors) {
        gb.*d.member = gQE.FindDescriptor(d.name);
    }
    if (gCritterServices.CritterSystemSetDropShadow) {
        // Has to follow the first loop, which sets gb.pDropShadow; earlier, the critter system
        // would be handed the old pointer.
        gCritterServices.CritterSystemSetDropShadow(gb.pDropShadow);
    }
}
