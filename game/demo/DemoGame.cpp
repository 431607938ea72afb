// The game's entry functions while the demo stands in for the game's own
// states: they size the engine, register the second archive, play the demo
// sound and music, stream the demo level and draw it over the boot image
// (which shows alone when the level cannot start), with the demo text over
// both, and the demo's front end over everything.
#include "engine/core/Game.h"

#include "game/demo/DemoAnim.h"
#include "game/demo/DemoCard.h"
#include "game/demo/DemoFrontEnd.h"
#include "game/demo/DemoLevel.h"
#include "game/demo/DemoModels.h"
#include "game/demo/DemoMovie.h"
#include "game/demo/DemoText.h"
#include "game/camera/DebugMenu.h"
#include "game/flow/ChunkHooks.h"
#include "game/flow/GameProps.h"
#include "framework/Controls.h"
#include "framework/PXShatter2.h"
#include "framework/PXSound.h"
#include "framework/UIControls.h"
#include "engine/core/FileSys.h"
#include "engine/core/System_GC.h"
#include "engine/render/QEFFTWater.h"
#include "engine/render/QEOcean.h"
#include "engine/render/QESplineTube.h"

extern const u8 gBootImageData[];

namespace {

void Game_InitSystem() {
    gQEDefaults.bLockTo30Fps = 1;
    gQEDefaults.shadowEdgeCount = 1200;
    gQEDefaults.tempBlockCount = 768;
    gQEDefaults.maxGrassModels = 1024;
    gQEDefaults.zRequestCount = 4;
    gQEDefaults.maxDrawStringChars = 320;
    gQEDefaults.maxSounds = 512;
    gbGoldMaster = 1;
}

bool gDemoStarted = false;
void StartDemo();

void Game_Init() {
    FileSys_RegisterArchive("Media_GC.rkv", false);
    QESplineTube_InitModule(3000.0f, 20.0f, 1.5f);
    QEFFTWater::InitModule();
    QEOcean::InitModule();
    PXShatter2::InitModule();
    UIControls_Setup();
    Controls_InitModule();
    GameProps_InitModule();
    DemoCard_Start();
    // movie=NAME plays that movie first; the rest starts when it ends.
    if (!DemoMovie_Start()) {
        StartDemo();
    }
}

void StartDemo() {
    gDemoStarted = true;
    // Until the game's own states exist: the sound layer with the demo's
    // banks, the chime as an event and the level's track fading in.
    PXSound_InitModule(true, 0);
    PXSound_Init("demo");
    PXSound_SetListenerPos(DemoLevel_GetListener());
    PXSound_Play(PXSound_ResolveSound("Chime"));
    PXSound_Play(PXSound_ResolveSound("Greeting"));
    PXSound_PlayMusic(PXMUSIC_LEVEL, 2.0f, 0.0f);
    DemoLevel_Start();
    DemoAnim_Start();
    DemoModels_Start();
    DemoFrontEnd_Start();
}

void Game_Update() {
    Controls_Update();
    DemoCard_Update();
    if (DemoMovie_Update()) {
        return;
    }
    if (!gDemoStarted) {
        StartDemo();
    }
    DemoLevel_Update();
    DemoAnim_Update();
    DemoModels_Update();
    DemoFrontEnd_Update();
    PXSound_Update();
}

void Game_Draw() {
    if (DemoMovie_Draw()) {
        return;
    }
    GPDrawLogoImage(gpLogoImage);
    DemoLevel_Draw();
    DemoModels_Draw();
    DemoText_Draw();
    DemoFrontEnd_Draw();
}

const QEGameInterface kGame = {
    .InitSystem = Game_InitSystem,
    .Init = Game_Init,
    .Update = Game_Update,
    .Draw = Game_Draw,
    .logoImage = gBootImageData,
    .ChunkUserInit = ChunkHooks_UserInit,
    .ChunkInitComplete = ChunkHooks_InitComplete,
    .ChunkChooser = ChunkHooks_Chooser,
    .DebugMenuAddOption = DebugMenu_AddOption,
    .ResolveSound = PXSound_ResolveSound,
};

} // namespace

QE_GAME(kGame);
