// The game's entry functions, as far as the game exists yet: it sizes the
// engine, registers its second archive, plays the demo sound and music and
// keeps the boot image on screen while there is nothing else to show.
#include "engine/core/Game.h"

#include "engine/core/FileSys.h"
#include "engine/core/Sound.h"
#include "engine/core/SoundMusic.h"
#include "engine/core/SoundVoice.h"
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

void Game_Init() {
    FileSys_RegisterArchive("Media_GC.rkv", false);
    // Until the game's own states exist: the demo bank's chime over the
    // looping demo track, so a run shows the sound path working.
    if (Sound_LoadBank("demo", false, -1)) {
        Sound_Play(Sound_GetID("chime"));
    }
    Sound_MusicPlay("demo", true);
}

void Game_Update() {}

void Game_Draw() { GPDrawLogoImage(gpLogoImage); }
