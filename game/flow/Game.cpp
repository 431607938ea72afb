// The game's entry functions, as far as the game exists yet: it sizes the
// engine, registers its second archive, plays the demo sound and music,
// streams the demo level and draws it over the boot image (which shows
// alone when the level cannot start), with the demo text over both.
#include "engine/core/Game.h"

#include "game/flow/DemoAnim.h"
#include "game/flow/DemoLevel.h"
#include "game/flow/DemoModels.h"
#include "game/flow/DemoMovie.h"
#include "game/flow/DemoText.h"
#include "engine/core/FileSys.h"
#include "engine/core/QELevelChunk.h"
#include "engine/core/QEString.h"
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

namespace {
bool gDemoStarted = false;
void StartDemo();
} // namespace

void Game_Init() {
    FileSys_RegisterArchive("Media_GC.rkv", false);
    // movie=NAME plays that movie first; the rest starts when it ends.
    if (!DemoMovie_Start()) {
        StartDemo();
    }
}

namespace {
void StartDemo() {
    gDemoStarted = true;
    // Until the game's own states exist: the demo bank's chime over the
    // looping demo track, so a run shows the sound path working.
    if (Sound_LoadBank("demo", false, -1)) {
        Sound_Play(Sound_GetID("chime"));
    }
    Sound_MusicPlay("demo", true);
    DemoLevel_Start();
    DemoAnim_Start();
    DemoModels_Start();
}
} // namespace

void Game_Update() {
    if (DemoMovie_Update()) {
        return;
    }
    if (!gDemoStarted) {
        StartDemo();
    }
    DemoLevel_Update();
    DemoAnim_Update();
    DemoModels_Update();
}

void Game_Draw() {
    if (DemoMovie_Draw()) {
        return;
    }
    GPDrawLogoImage(gpLogoImage);
    DemoLevel_Draw();
    DemoModels_Draw();
    DemoText_Draw();
}

// ------------------------------------------------------------ chunk hooks
// Until the chunk manager exists the game keeps no records of its own: a
// chunk is bound to nothing, keeps the flags its load asked for, and every
// unload is agreed to.

bool QELevelChunk::Game_UserInit(QELevelChunk* chunk, bool bInit) {
    if (!bInit) {
        chunk->SetTerrainDrawCallback(nullptr);
    }
    return true;
}

bool QELevelChunk::Game_ChunkInitComplete(QELevelChunk*, bool, QEPropDescriptor*) { return true; }

namespace {
// When each slot was last handed out, for the least-recently-used choice.
u32 gChunkUseStamp[6];
u32 gChunkUseClock = 0;
} // namespace

QELevelChunk* QELevelChunk::Game_ChunkChooser(QEChunkRequest*, const char** keep, int keepCount,
                                              QELevelChunk** chunks, int chunkCount) {
    int chosen = -1;
    for (int i = 0; i < chunkCount && i < 6 && chosen < 0; i++) {
        if (chunks[i]->state == QECHUNK_UNLOADED && !(chunks[i]->status & QECHUNK_LOCK_REQUESTED) &&
            !chunks[i]->queuedFileName[0]) {
            chosen = i;
        }
    }
    if (chosen < 0) {
        for (int i = 0; i < chunkCount && i < 6; i++) {
            QELevelChunk* c = chunks[i];
            if (c->bGlobal || (c->status & (QECHUNK_LOCK_REQUESTED | QECHUNK_LOCKED_IN_USE))) {
                continue;
            }
            const char* name = c->GetChunkName();
            bool bKept = false;
            for (int k = 0; name && k < keepCount; k++) {
                bKept = bKept || (keep[k] && !Str_CompareIgnoreCase(keep[k], name));
            }
            if (!bKept && (chosen < 0 || gChunkUseStamp[i] < gChunkUseStamp[chosen])) {
                chosen = i;
            }
        }
    }
    if (chosen < 0) {
        return nullptr;
    }
    gChunkUseStamp[chosen] = ++gChunkUseClock;
    return chunks[chosen];
}
