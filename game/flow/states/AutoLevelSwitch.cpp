// The automatic level switch: a walk through every chunk of every level
// without a player. For each chunk loaded it plays the chunk's cutscenes,
// opens each of the chunk's shops and plays their cutscenes, loads the
// racer data of the chunk's carts and runs the race's line-of-sight set-up;
// then it streams in the next chunk nobody has visited, and ends by writing
// the "autoswitch" marker. One state a call, so every wait is a state that
// checks again next frame.
#include "engine/core/files/File.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/QECommandLine.h"
#include "engine/core/scene/QELevelChunk.h"
#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "framework/PropFlags.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/states/InGame.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/states/LoadLevel.h"

namespace {

enum { MSG_REGISTER = 54 };

// The message by which props register with a controller prop; sent with no
// prop, so every race vehicle registers with the race prop.
struct RegisterMsg : QEMessage {
    QEProp* pProp;
};

const int kCutsceneFrameDelay = 15;
const char kMarkerText[] = "Autoswitch ended"; // written without its terminating zero

// The machine's state: zero at program start, never reset by the game.
struct AutoSwitch {
    int state;
    ChunkInfo* pInfo;              // the chunk being switched to
    ChunkInfo* pLoadingInfo;       // the chunk whose load is awaited
    ChunkInfo* pCutsceneChunkInfo; // the chunk whose cutscenes and shops are played
    CutsceneInfo* pCutsceneInfo;   // the next cutscene to play
    int frameDelayCount;
    QEProp* pShopProp;
    int cartIndex;
    int cartCount;
    QELevelChunk** ppChunk;
};

AutoSwitch as;

bool HasShopId(const CutsceneInfo* cutscene) { return cutscene->shopId && cutscene->shopId[0]; }

CutsceneInfo* SkipShopCutscenes(CutsceneInfo* cutscene) {
    while (cutscene && HasShopId(cutscene)) {
        cutscene = cutscene->pNext;
    }
    return cutscene;
}

// From after cutscene (null: the first) over all levels, the next one whose
// shop id is shopId, ignoring case.
CutsceneInfo* NextShopCutscene(CutsceneInfo* cutscene, const char* shopId) {
    if (!shopId || !shopId[0]) {
        return nullptr;
    }
    for (cutscene = Level::GetNextCutscene(cutscene); cutscene; cutscene = Level::GetNextCutscene(cutscene)) {
        if (HasShopId(cutscene) && Str_CompareIgnoreCase(cutscene->shopId, shopId) == 0) {
            return cutscene;
        }
    }
    return nullptr;
}

bool CutsceneBusy() {
    CutsceneSystemBase* cs = gb.pCutsceneSystem;
    return cs && cs->IsLoaded() && cs->GetState() != 0;
}

// States 3 and 9's pacing: wait while a cutscene runs, then count the
// calls with none running down to zero.
bool WaitBetweenCutscenes() {
    if (CutsceneBusy()) {
        return true;
    }
    return --as.frameDelayCount > 0;
}

void MessageShop(int id) {
    QEMessage msg = {id};
    as.pShopProp->Message(&msg);
}

// Without the shop's state entry there is nothing to wait for.
bool ShopIsInState(int state) {
    return !gPropServices.ShopGetState || gPropServices.ShopGetState(as.pShopProp) == state;
}

bool ChunkReady(const ChunkInfo* chunk) {
    QELevelChunk* slot = chunk->GetLevelChunk();
    return slot && slot->IsReady();
}

bool CurrentChunkHasCarts() {
    ChunkInfo* current = Level::GetCurrentChunk();
    return current && current->bHasCarts;
}

// State 2: the first level or environment slot holding a chunk whose
// cutscenes have not been played.
ChunkInfo* NextChunkWithCutscenes() {
    as.ppChunk = gQE.GetChunkArray();
    ChunkManager* manager = gb.pChunkManager;
    if (!as.ppChunk || !manager) {
        return nullptr;
    }
    for (int i = 0; i < manager->slotCount && i < gQE.chunkCount; i++) {
        QELevelChunk* slot = as.ppChunk[i];
        const ChunkSlotInfo* info = slot ? (const ChunkSlotInfo*)slot->pUserData : nullptr;
        if (info && (info->sizeClass == ChunkInfo::CLASS_LEVEL || info->sizeClass == ChunkInfo::CLASS_ENVIRONMENT) &&
            info->pChunk && !info->pChunk->bCutscenesDone) {
            return info->pChunk;
        }
    }
    return nullptr;
}

// State 21: the next chunk in level order after the current one that no one
// has visited and that shows no other chunk's data. The global chunk (no
// level) cannot be switched to and is passed over.
ChunkInfo* NextUnvisitedChunk() {
    for (ChunkInfo* c = Level::GetNextChunk(Level::GetCurrentChunk()); c; c = Level::GetNextChunk(c)) {
        if (c->pLevel && !c->bVisited && !c->pAlias) {
            return c;
        }
    }
    return nullptr;
}

// Repeated on every call, so that a marker that could not be opened is
// written as soon as it can be.
void End() {
    const char* order = System_GetCommandLineParameter("OutputOrder", false);
    if (order && Str_CompareIgnoreCase(order, "manual") == 0) {
        FileSys_OutputFileOrder();
    }
    int handle = File_Open(File_FileServerOutputFilename("autoswitch"), FILE_MODE_WRITE);
    if (handle >= 0) {
        File_Write(handle, kMarkerText, (int)sizeof kMarkerText - 1);
        File_Close(handle);
        File_Sync(handle, 0);
    }
}

// ------------------------------------------------------------ states
// One handler a state, in state order; each sets as.state to go on.

// Waits for the race results to load, then frees them again.
void LoadRaceResults() {
    if (LoadLevel_LoadRaceResults()) {
        LoadLevel_FreeRaceResults();
        as.state = 1;
    }
}

// A second behind the screen mask before the walk goes on.
void SettleChunk() {
    if (gb.pScreenMask) {
        gb.pScreenMask->SetState(0, true);
    }
    inGameTime += gUpdateTimeDelta;
    if (inGameTime > 1.0f) {
        as.state = gb.cutscenesEnabled ? 2 : 21;
    }
}

void FindChunkWithCutscenes() {
    as.pCutsceneChunkInfo = NextChunkWithCutscenes();
    if (!as.pCutsceneChunkInfo) {
        as.state = 19;
        return;
    }
    as.pCutsceneInfo = gb.cutscenesEnabled ? SkipShopCutscenes(as.pCutsceneChunkInfo->pCutscenes) : nullptr;
    as.state = 3;
    if (gb.pHeroInterface) {
        gb.pHeroInterface->Disable();
    }
}

void PlayChunkCutscenes() {
    if (WaitBetweenCutscenes()) {
        return;
    }
    if (!as.pCutsceneInfo) {
        as.state = 4;
        return;
    }
    if (CutsceneSystemBase* cs = gb.pCutsceneSystem) {
        ChunkInfo* current = Level::GetCurrentChunk();
        if (as.pCutsceneInfo->bPreload) {
            cs->AutoLevelSwitchSetPreload(current ? current->GetLevelChunk() : nullptr);
        }
        cs->Play(as.pCutsceneInfo, nullptr, false);
    }
    as.pCutsceneInfo = SkipShopCutscenes(as.pCutsceneInfo->pNext);
    as.frameDelayCount = kCutsceneFrameDelay;
}

void EndChunkCutscenes() {
    if (as.pCutsceneChunkInfo) {
        as.pCutsceneChunkInfo->bCutscenesDone = 1;
    }
    as.state = 5;
    if (gb.pHeroInterface) {
        gb.pHeroInterface->Enable();
    }
}

void OpenFirstShop() {
    as.pShopProp = InGame_GetNextShop(nullptr, as.pCutsceneChunkInfo);
    if (as.pShopProp) {
        MessageShop(PROPFLAG_MSG_FUNCTION_ON);
    }
    as.state = as.pShopProp ? 6 : 12;
}

void WaitShopOpen() {
    if (ShopIsInState(4)) {
        inGameTime = 0.0f;
        as.state = 7;
    }
}

void WaitShopInUse() {
    inGameTime += gUpdateTimeDelta;
    if (!gPropServices.ShopInUse || gPropServices.ShopInUse()) {
        as.state = 8;
    }
}

void FindShopCutscenes() {
    as.pCutsceneInfo = gb.cutscenesEnabled && gPropServices.ShopGetId
                           ? NextShopCutscene(nullptr, gPropServices.ShopGetId(as.pShopProp))
                           : nullptr;
    as.state = as.pCutsceneInfo ? 9 : 10;
}

void PlayShopCutscenes() {
    CutsceneSystemBase* cs = gb.pCutsceneSystem;
    if (cs) {
        cs->Update();
    }
    if (WaitBetweenCutscenes()) {
        return;
    }
    if (!as.pCutsceneInfo) {
        as.state = 10;
        return;
    }
    if (cs) {
        cs->Play(as.pCutsceneInfo, gPropServices.ShopActorResolveFunc ? gPropServices.ShopActorResolveFunc() : nullptr,
                 false);
    }
    as.pCutsceneInfo = NextShopCutscene(as.pCutsceneInfo, as.pCutsceneInfo->shopId);
    as.frameDelayCount = kCutsceneFrameDelay;
}

void CloseShop() {
    if (CutsceneSystemBase* cs = gb.pCutsceneSystem) {
        cs->SetActorResolveCallback(nullptr);
    }
    MessageShop(PROPFLAG_MSG_FUNCTION_OFF);
    as.state = 11;
}

void WaitShopClosed() {
    if (ShopIsInState(0)) {
        as.state = 12;
    }
}

void OpenNextShop() {
    if (as.pShopProp) {
        as.pShopProp = InGame_GetNextShop(as.pShopProp, as.pCutsceneChunkInfo);
        if (as.pShopProp) {
            if (gb.pScreenMask) {
                gb.pScreenMask->SetState(0, true);
            }
            MessageShop(PROPFLAG_MSG_FUNCTION_ON);
        }
    }
    if (as.pShopProp) {
        as.state = 6;
    } else {
        as.state = 13;
        if (gPropServices.ShopClearDesc) {
            gPropServices.ShopClearDesc();
        }
    }
}

void CountCarts() {
    as.cartIndex = as.cartCount = 0;
    if (!CurrentChunkHasCarts()) {
        as.state = 15;
        return;
    }
    gb.pMinigame = gQE.FindProp("TimeAttack");
    LevelInfo* level = Level::GetCurrentLevel();
    // Without the race entries there is no race prop to count carts:
    // waiting for one would hold the walk for ever.
    if (!gb.pMinigame || !level || !level->bRaceLevel || !gRaceServices.GetCartCount) {
        as.state = 15;
        return;
    }
    RegisterMsg msg = {};
    msg.id = MSG_REGISTER;
    msg.pProp = nullptr;
    gQE.SendMessage(&msg, 0, true, nullptr, 0.0f, false);
    as.cartCount = gRaceServices.GetCartCount(gb.pMinigame);
    if (as.cartCount != 0) {
        as.state = 14;
    }
}

// Racer data loads into the race prop's chunk.
void LoadRacerData() {
    QELevelChunk* working = gQE.GetWorkingChunk();
    int index = gRaceServices.GetChunkIndex ? gRaceServices.GetChunkIndex(gb.pMinigame) : -1;
    QELevelChunk** slots = gQE.GetChunkArray();
    if (slots && index >= 0 && index < gQE.chunkCount) {
        gQE.SetWorkingChunk(slots[index]);
    }
    if (!gRaceServices.LoadRacerData || gRaceServices.LoadRacerData(gb.pMinigame)) {
        as.state = 15;
    }
    gQE.SetWorkingChunk(working);
}

void NextCart() {
    as.cartIndex++;
    as.state = as.cartIndex < as.cartCount ? 14 : 16;
}

void StartLineOfSight() {
    if (!CurrentChunkHasCarts() || !gb.pMinigame) {
        as.state = 18;
        return;
    }
    if (gRaceServices.InitLOSSetup) {
        gRaceServices.InitLOSSetup(gb.pMinigame);
    }
    as.state = 17;
}

void RunLineOfSight() {
    if (!gRaceServices.IsLOSDone || gRaceServices.IsLOSDone(gb.pMinigame)) {
        as.state = 18;
    } else if (gRaceServices.UpdateLOSSetup) {
        gRaceServices.UpdateLOSSetup(gb.pMinigame);
    }
}

void EndLineOfSight() {
    if (CurrentChunkHasCarts() && gb.pMinigame) {
        if (gRaceServices.DeinitLOSSetup) {
            gRaceServices.DeinitLOSSetup(gb.pMinigame);
        }
        gb.pMinigame = nullptr;
    }
    as.state = 2;
}

void StartPause() {
    inGameTime = 0.0f;
    as.state = 20;
}

void Pause() {
    inGameTime += gUpdateTimeDelta;
    if (inGameTime > 1.0f) {
        as.state = 21;
    }
}

void QueueNextChunk() {
    ChunkManager* manager = gb.pChunkManager;
    ChunkInfo* next = manager ? NextUnvisitedChunk() : nullptr;
    if (!next) {
        as.state = 25;
        return;
    }
    as.pInfo = as.pLoadingInfo = next;
    gQEDefaults.bAllow30FpsLock = 0;
    ChunkInfo* current = manager->GetCurrentChunk();
    if (current && current->pLevel == next->pLevel) {
        manager->QueueChunk(next, nullptr);
        as.state = 22;
    } else if (gb.autoLevelSwitchMode == 2) {
        // One level only: the run ends here, the level left loaded.
        as.state = 25;
    } else {
        manager->SetCurrentChunk(nullptr);
        gQE.EnableAllChunks(false);
        manager->QueueChunk(next, nullptr);
        as.state = 22;
    }
}

// The chunk, then each chunk linked to it, then its level's environment.
void LoadChunk() {
    if (!ChunkReady(as.pLoadingInfo)) {
        return;
    }
    ChunkManager* manager = gb.pChunkManager;
    ChunkInfo* env = as.pInfo->pLevel ? as.pInfo->pLevel->pEnvChunk : nullptr;
    if (as.pLoadingInfo->pLink) {
        as.pLoadingInfo = as.pLoadingInfo->pLink;
        manager->QueueChunk(as.pLoadingInfo, nullptr);
    } else if (env && !ChunkReady(env)) {
        as.pLoadingInfo = env;
        manager->QueueChunk(env, nullptr);
        as.state = 23;
    } else {
        as.state = 24;
    }
}

void LoadEnvironment() {
    if (ChunkReady(as.pLoadingInfo)) {
        as.state = 24;
    }
}

void EnterChunk() {
    ChunkManager* manager = gb.pChunkManager;
    gQEDefaults.bAllow30FpsLock = 1;
    inGameTime = 0.0f;
    manager->EnableChunksForLevel(as.pInfo->pLevel);
    manager->SetCurrentChunk(as.pInfo);
    as.pInfo = nullptr;
    as.state = 1;
}

void (*const kStates[])() = {
    LoadRaceResults,        // 0
    SettleChunk,            // 1
    FindChunkWithCutscenes, // 2
    PlayChunkCutscenes,     // 3
    EndChunkCutscenes,      // 4
    OpenFirstShop,          // 5
    WaitShopOpen,           // 6
    WaitShopInUse,          // 7
    FindShopCutscenes,      // 8
    PlayShopCutscenes,      // 9
    CloseShop,              // 10
    WaitShopClosed,         // 11
    OpenNextShop,           // 12
    CountCarts,             // 13
    LoadRacerData,          // 14
    NextCart,               // 15
    StartLineOfSight,       // 16
    RunLineOfSight,         // 17
    EndLineOfSight,         // 18
    StartPause,             // 19
    Pause,                  // 20
    QueueNextChunk,         // 21
    LoadChunk,              // 22
    LoadEnvironment,        // 23
    EnterChunk,             // 24
    End,                    // 25
};

} // namespace

// For tests: the machine back at its program start, entering at state.
void AutoLevelSwitch_TestReset(int state) {
    as = AutoSwitch();
    as.state = state;
}
int AutoLevelSwitch_TestGetState() { return as.state; }

QEProp* InGame_GetNextShop(QEProp* after, ChunkInfo* chunk) {
    return gPropServices.GetNextShop ? gPropServices.GetNextShop(after, chunk) : nullptr;
}

void InGame_UpdateAutoLevelSwitch() {
    if (!gb.autoLevelSwitchMode) {
        return;
    }
    if (as.state >= 0 && as.state < (int)(sizeof kStates / sizeof kStates[0])) {
        kStates[as.state]();
    }
}
