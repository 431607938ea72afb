// The game's entry functions, which the engine calls: Game_InitSystem
// before its modules start, Game_Init after them (the game's start-up, in
// its order), and Game_Update and Game_Draw once a frame. The game-state
// machine takes over from Game_Init. Everything the game areas offer game
// flow is installed here, before the first step.
#include "game/main/GameMain.h"

#include "engine/core/files/File.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/Game.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/files/QEPackage.h"
#include "engine/core/math/QERand.h"
#include "engine/core/QERumble.h"
#include "engine/core/System_GC.h"
#include "engine/core/files/Translation.h"
#include "engine/render/water/QEFFTWater.h"
#include "engine/render/water/QEOcean.h"
#include "engine/render/effects/QESplineTube.h"
#include "engine/render/View.h"
#include "framework/input/Controls.h"
#include "framework/physics/PXShatter2.h"
#include "framework/sound/PXSound.h"
#include "framework/ui/UIControls.h"
#include "framework/ui/UIElements.h"
#include "game/enemies/air/FlyingFortress.h"
#include "game/bosses/walker/RuzaVez.h"
#include "game/bosses/dragon/Ruzidedere.h"
#include "game/hud/race/FighterPlaneHud.h"
#include "game/camera/DebugMenu.h"
#include "game/camera/GameCamera2.h"
#include "game/effects/areas/AreaEffect.h"
#include "game/effects/weather/ThunderRings.h"
#include "game/effects/base/EffectServices.h"
#include "game/effects/hits/HitFX.h"
#include "game/effects/particles/LiquidParticles.h"
#include "game/effects/trails/MeleeTrails.h"
#include "game/effects/screen/RainbowEffect.h"
#include "game/effects/particles/SpawnedParticles.h"
#include "game/effects/impacts/Explosion.h"
#include "game/effects/particles/FootParticles.h"
#include "game/hero/Hero.h"
#include "game/craft/crab/ParkingBay.h"
#include "game/mech/Radizu.h"
#include "game/hero/boomerang/Boomerang.h"
#include "game/props/pickups/Crate.h"
#include "game/flow/audio/BeepPlayer.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/lights/GameLightManager.h"
#include "game/flow/level/GameProps.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/states/GameStateMachine.h"
#include "game/flow/states/LoadLevel.h"
#include "game/flow/messages/MessagePropList.h"
#include "game/flow/audio/MusicManager.h"
#include "game/flow/services/Tools.h"
#include "game/hero/HeroNeighbours.h"
#include "game/traversal/GrindRail.h"
#include "game/traversal/RopeBridge.h"
#include "game/traversal/ice/IceCrystal.h"
#include "game/traversal/turrets/ShieldTurret.h"
#include "game/traversal/pickups/SpecialCollectables.h"
#include "game/traversal/MobilePlatform.h"
#include "game/traversal/mechanisms/RuzezidirHook.h"
#include "game/hud/Hud.h"
#include "game/friends/Friends.h"
#include "game/menus/frontend/FrontEnd.h"
#include "game/props/pickups/CollectableSpawner.h"
#include "game/props/breakables/Shatterable.h"
#include "game/hero/boomerang/Boomerang.h"
#include "game/hero/boomerang/BoomerangDescriptor.h"
#include "game/standins/StandIns.h"

extern const u8 gBootImageData[];

// Trace reads this afresh at each call, so it can be set or cleared between frames; while it is
// null the frame runs unannounced.
void (*gpGameFrameTrace)(const char* step) = nullptr;

namespace {

// Each step is announced before it runs, so if a step hangs or crashes, the last name received is
// the step that was running.
void Trace(const char* step) {
    if (gpGameFrameTrace) {
        gpGameFrameTrace(step);
    }
}

// The game's inputs live in gb.
PXControlInputs* GetInputs() { return &gb.inputs; }
// This getter and its neighbours are handed out as function pointers in Game_Init, so the controls
// code reads the live value at each call and needs no new install when the state changes.
int GetGameState() { return gGMState.currState; }
PXInput* GetHeroInput() { return gb.pHeroInterface ? gb.pHeroInterface->GetInput() : nullptr; }

} // namespace

// Only assigns globals. The engine's modules are not up when this runs, so a call that needs one
// of them belongs in Game_Init.
void Game_InitSystem() {
    gQEDefaults.bLockTo30Fps = 1;
    gQEDefaults.shadowEdgeCount = 1200;
    gQEDefaults.tempBlockCount = 768;
    gQEDefaults.maxGrassModels = 1024;
    gQEDefaults.zRequestCount = 4;
    gQEDefaults.maxDrawStringChars = 320;
    gQEDefaults.maxSounds = 512;
    // Position is what counts here: entry i lands in furtherSettings[i], so inserting a value in
    // the middle shifts those after it. The array bound turns a surplus value into a compile
    // error, while a missing one would become 0.
    const u32 further[QEDEFAULTS_FURTHER_SETTINGS] = {0x168000, 1, 1024, 768, 4000, 512, 0x10000, 48};
    for (int i = 0; i < QEDEFAULTS_FURTHER_SETTINGS; i++) {
        gQEDefaults.furtherSettings[i] = further[i];
    }
    gbGoldMaster = 1;
    gpBuildVersion = "025g";
}

// Works in three stretches: the areas fill the service tables with function pointers, then files
// and modules start, and last the in-game data and the state machine are set up. Later stretches
// lean on earlier ones; the null tests on gHudServices and gHeroServices, for instance, find only
// entries that were installed before them.
void Game_Init() {
    StandIns_Install();
    Mech_Install();
    Friends_Install();
    Menus_Install();
    StandInMenus_AfterMenus();
    Props_Install();
    // A lambda without captures turns into a plain function pointer, which lets the caller ask
    // about a boomerang without knowing its class. The cast is not checked, so the prop passed
    // must really be a Boomerang.
    gShatterableServices.BoomerangStoneLevel = [](QEProp* boomerang, u32 bit) {
        return static_cast<Boomerang*>(boomerang)->GetDescriptor()->GetLevel((int)bit);
    };
    Hud_Install();
    // Walks the fortress descriptors one call at a time: null gives the first, and passing that
    // result back gives the one linked after it. Passing null again starts over from the first, so
    // a caller has to watch for the end itself.
    FighterPlaneHud::pNextFortress = [](QEPropDescriptor* after) -> QEPropDescriptor* {
        return after ? static_cast<FlyingFortressDescriptor*>(after)->GetNextLinkedDesc()
                     : FlyingFortressDescriptor::GetFirstLinkedDesc();
    };
    Effects_Install();
    gCrateServices.ApplyHeroPointLight = Hero_ApplyPointLight;
    gCrateServices.BoomerangVelocity = [](QEProp* rang) { return static_cast<Boomerang*>(rang)->GetVelocity(); };
    gHeroRangHits.Explosion = Explosion_SpawnAt;
    gHeroBody.MobilePlatformIsDescriptor = MobilePlatformDescriptor::IsDescriptor;
    GrindRail::InstallHeroEntries();
    RopeBridge_InstallHeroEntries();
    RuzezidirHook_InstallHeroEntries();
    gHeroBays.SummonCrab = ParkingBayDescriptor::SummonToCurrent;
    IceProps_Install();
    ShieldTurret_InstallEnemyEntries();
    SpecialCollectables_InstallServices();
    RuzaVez_InstallServices();
    Ruzidedere_InstallServices();
    gHeroRangHits.LavaRing = LavaRing_ServiceSpawn;
    gHeroRangHits.IceRing = IceRing_ServiceSpawn;
    gHeroRangHits.ThunderRing = ThunderRing2_ServiceSpawn;
    // gb.pFootParticles is read when dust is asked for, not when the entry is installed, so it may
    // be set after this line has run.
    gHeroRangHits.FootDust = [](const QEVector3& pos, const QEVector4& colour, int material) {
        FootParticles_ServiceEmitGround(gb.pFootParticles, 1, 1.0f, pos, QEVector(0.0f, 0.0f, 0.0f), colour,
                                        (u32)material);
    };
    gHeroBody.BubbleSpawn = BubblePS_ServiceSpawn;
    gHeroBody.BubblePlaySound = BubblePS_ServicePlaySound;
    gHeroBody.RainbowStartEffect = [](QEProp* rainbow, Zu*, float duration, QEVector3* follow, float scale,
                                      const QEVector3& offset) {
        RainbowEffect_ServiceStart(rainbow, duration, follow, scale, offset);
    };
    gHeroEffects.RainbowStop = RainbowEffect_ServiceStop;
    gHeroEffects.SpawnHitEffect = HitFX_ServiceSpawn;
    gHeroEffects.MeleeTrailsResolveAnims = MeleeTrails_ServiceResolveAnims;
    gHeroEffects.MeleeTrailsEnable = MeleeTrails_ServiceEnable;
    gHeroEffects.MeleeTrailsEnableAnchored = MeleeTrails_ServiceEnableAnchored;
    // The hero's "ZuGeneralParticles" is the effects' GeneralParticles (its data's class).
    gHeroEffects.GeneralParticlesSpawn = [](QEProp* particles, const QEVector3& pos, const QEVector3& vel,
                                            float size) {
        // Spawn takes the velocity through a non-const pointer, so it gets a local copy and the
        // caller's vector cannot change. The copy is gone once the call returns.
        QEVector3 v = vel;
        static_cast<GeneralParticles*>(particles)->Spawn(pos, &v, size);
    };
    gHeroEffects.GeneralParticlesSetColour = [](QEProp* particles, int preset) {
        static_cast<GeneralParticles*>(particles)->SetColour((GeneralParticlesPresetColour)preset);
    };
    PXControlsGameInterface controls = {};
    controls.GetInputs = GetInputs;
    controls.GetGameState = GetGameState;
    controls.GetHeroInput = GetHeroInput;
    PXControlsGame_Install(controls);

    QEPackage_UseQ();
    // Registered ahead of LoadLevel_LoadResources and the module starts, so that the archive is
    // already known when they open files.
    FileSys_RegisterArchive(File_FileServerFilename("Media_GC.rkv"), false);
    UIText::bRemap = true;
    Game_CheckCommandLineParameters();
    gb.Init();
    ChunkManager::pMessageListHook = MessagePropList_ChunkHook;
    QEFFTWater::InitModule();
    QEOcean::InitModule();
    // PXProp_InitModule with the game's settings, then Vo2Properties_RegisterAll.
    GameProps_InitModule();
    GameLightManager::InitModule();
    // Entries like this one are optional: when nothing has been installed, the step is skipped.
    if (gHudServices.UIToolsRegisterAll) {
        gHudServices.UIToolsRegisterAll();
    }
    LoadLevel_LoadResources();
    PXShatter2::InitModule();
    QESplineTube_InitModule(3000.0f, 20.0f, 1.5f);
    QERand_SetSeed(Tools_GetTimeInSeconds());
    GameCamera2::InitModule();
    gb.pCamera = nullptr;
    // The world record's sound settings come with the level records: the
    // default name cache and full volumes until then.
    PXSound_InitModule(false, 0);
    PXSound_SetMasterVolume(1.0f, 1.0f);
    gb.beeper.Init();
    Game_ChooseStartChunk();
    GameData::ModuleInit();
    MusicManager::Init();
    // The saved game settings come with the game data: normal screen.
    Tools_EnableWideScreen(gb.pView, false);
    // The front-end readers that Controls_Update feeds exist from the first
    // frame on, not only once a UI system starts.
    UIControls_Setup();
    Controls_InitModule();
    gb.ResetInGameData();
    gb.gameTime = 0.0f;
    // With gameTime at 0, the difference between the two starts at 200 instead of 0, so the button
    // does not look freshly pressed.
    gb.cameraButtonTime = -200.0f;
    gb.closeCombat.mode = false;
    gb.closeCombat.pHealthBar = QE_NEW FloatingHealthBar();
    gb.closeCombat.pHealthBar->Init(1, 100.0f, 30.0f);
    // A negative language means none was chosen, and the translation module keeps its own setting.
    // 0 is a real language, hence the >= test.
    if (gb.language >= 0) {
        Translation_SetLanguage((TranslationLanguage)gb.language);
    }
    gGMState.Init(gameStates, &gameStateInit);
    if (gCritterServices.CritterSystemInit) {
        // Passes the address of the clock and not its value, so the receiver can follow it as it
        // runs. gb is a global, so the address stays good.
        gCritterServices.CritterSystemInit(&gb.gameTime);
    }
    if (gHeroServices.BoomerangSoundsInit) {
        gHeroServices.BoomerangSoundsInit();
    }
}

// The order carries data through the frame: input is read first so that the chunk manager and the
// state machine act on this frame's buttons, and sound and rumble come last so that they can pick
// up what those steps asked for in the same frame.
void Game_Update() {
    Trace("Controls_Update");
    Controls_Update();
    Trace("UpdateState");
    gQE.UpdateState();
    Trace("ChunkManager::Update");
    if (gb.pChunkManager) {
        gb.pChunkManager->Update();
    }
    Trace("GameStateMachine::Update");
    gGMState.Update();
    Trace("PXSound_Update");
    PXSound_Update();
    Trace("BeepPlayer::Update");
    gb.beeper.Update();
    Trace("QERumble_Update");
    QERumble_Update();
}

void Game_Draw() {
    Trace("ClearBuffer");
    // Clearing has to come before the state machine draws, or it would wipe the picture just made.
    if (View::pDefaultView) {
        View::pDefaultView->ClearBuffer(0, 0, 0, 0);
    }
    Trace("GameStateMachine::Draw");
    gGMState.Draw();
    Trace("View::Use");
    // Selected last, so that a view picked by a state while drawing is not left current after the
    // frame.
    if (gb.pView) {
        gb.pView->Use();
    }
}

namespace {

// Static storage keeps this table valid for the whole run. Members not named here are left empty,
// and the designators must keep the order in which the struct declares them.
const QEGameInterface kGame = {
    .InitSystem = Game_InitSystem,
    .Init = Game_Init,
    .Update = Game_Update,
    .Draw = Game_Draw,
    .logoImage = gBootImageData,
    .ChunkUserInit = ChunkManager::Game_UserInit,
    .ChunkInitComplete = ChunkManager::Game_ChunkInitComplete,
    .ChunkChooser = ChunkManager::Game_ChunkChooser,
    .DebugMenuAddOption = DebugMenu_AddOption,
    .ResolveSound = PXSound_ResolveSound,
};

} // namespace

QE_GAME(kGame);
