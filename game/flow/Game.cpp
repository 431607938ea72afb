// The game's entry functions, as far as the game exists yet: it sizes the
// engine, registers its second archive and keeps the boot image on screen
// while there is nothing else to show.
#include "engine/core/Game.h"

#include "engine/core/FileSys.h"
#include "engine/core/System_GC.h"

extern const u8 gBootImageData[];
const u8* gpLogoImage = gBootImageData;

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

void Game_Init() { FileSys_RegisterArchive("Media_GC.rkv", false); }

void Game_Update() {}

void Game_Draw() { GPDrawLogoImage(gpLogoImage); }
