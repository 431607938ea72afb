#include "DemoLevelRun.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/collision/QECloth.h"
#include "engine/collision/QECollision.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "engine/core/scene/QELevelChunk.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/files/QEPackage.h"
#include "engine/core/math/QERand.h"
#include "engine/core/QEVertexModes.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/OmniLight.h"
#include "game/flow/lights/GameLightManager.h"
#include "engine/render/model/QEAnimScript.h"
#include "engine/render/water/QEFFTWater.h"
#include "engine/render/grass/QEGrass.h"
#include "engine/render/water/QEOcean.h"
#include "engine/render/effects/QESplineTube.h"
#include "engine/render/effects/QEShadow.h"
#include "engine/render/material/Texture.h"
#include "engine/render/View.h"
#include "framework/ui/UIObject.h"
#include "game/camera/GameCamera2.h"
#include "game/demo/DemoLevel.h"
#include "game/effects/weather/Weather.h"
#include "game/flow/states/InGame.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/level/GameProps.h"
#include "framework/physics/PXShatter2.h"
#include "game/flow/level/Level.h"
#include "game/flow/states/LoadLevel.h"
#include "game/hero/Zu.h"
#include "platform/gx.h"
#include "support/Golden.h"

void DemoLevelRun::Begin() {
    savedDelta = gUpdateTimeDelta;
    savedRenderState = gRenderState;
    savedSeed = nRndSeed;
    DiscFixture::SetUp();
    bDemoDisc = true;
    Start(false, commandLine);
    GXInit(nullptr, 0);
    // The frame buffer as start-up leaves it: 6-bit colour and alpha (the
    // shadows' stencil), black copy clears.
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    GXSetCopyClear(GXColor{0, 0, 0, 0}, 0xFFFFFF);
    System_SetFixedGraphicsState();
    memset(&gRenderState, 0, sizeof(gRenderState));
    gRenderState.dstAlphaOverride = -1; // materials write their alpha 63
    QE_InvalidateVDMode();
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
    QEPackage_InitModule();
    QECollision_InitModule();
    Texture::InitModule();
    Material::InitModule();
    QEShadow_InitModule();
    Model_InitModule();
    OmniLight_InitModule(); // the meadow's ball has one
    QEAnimScript_InitModule();
    QESplineTube_InitModule(3000.0f, 20.0f, 1.5f);
    PXShatter2::InitModule(); // the breakables' piece pools, as Game_Init makes them
    QEGrass_InitModule();
    QEFFTWater::InitModule();
    QEOcean::InitModule();
    gUpdateTimeDelta = 1.0f / 30.0f;
    seconds = 0.0f;
    // The shared generator as a fresh run has it (grass takes its sway
    // phases from it), whatever ran before in this process.
    QERand_SetSeed((int)0xBABECAFE);
    // The weather particles' reference point likewise: a level run before
    // in this process fixed it at its own first camera.
    Weather_ForgetReference();
    // The game clocks as Game_Init starts them: a run before in this process
    // left its level time (the hero's start and the camera read it).
    savedGameTime = gb.gameTime;
    savedCameraButtonTime = gb.cameraButtonTime;
    gb.gameTime = 0.0f;
    gb.cameraButtonTime = -200.0f;
    GameProps_InitModule(); // as Game_Init
    GameLightManager::InitModule(); // as Game_Init: the dynamic lights props shine on the hero
    // The level's weather, as Game_Init's effects install it.
    savedEffects = gEffectServices;
    Weather_Install();
    GameCamera2::InitModule();
    DemoGame_StartRecords();
    ASSERT_TRUE(DemoGame_StartLevel());
}

namespace {
ChunkManager gDemoChunkManager;
// The game's full-screen view, as start-up makes it.
View gDemoView;
View* gpSavedView = nullptr;
bool gbLevelUp = false;
bool gbInGame = false;
} // namespace

bool DemoGame_StartLevel() {
    ChunkManager* manager = gb.GetChunkManager();
    LevelInfo* level = gb.pStartChunk ? gb.pStartChunk->pLevel : nullptr;
    WorldInfo* world = Level::GetWorldInfo();
    if (!manager || !level || !world || !world->pGlobalChunk || !Level::pGlobalModelIni ||
        Level::pGlobalModelIni->GetLineCount() == 0) {
        return false;
    }
    gpSavedView = gb.pView;
    gDemoView.Init();
    gDemoView.SetFogPlanes(0.0f, 0.0f);
    gb.pView = &gDemoView;
    gb.timeScale[0] = gb.timeScale[1] = 1.0f;
    // The loader's start (the level's menu strings: the screen mask's font
    // and the map dots' pictures are held there) and its steps 0 to 2.
    UIObject_MenuStringsInit(2048);
    manager->pLevelToLoad = level;
    Level::Init();
    Level::LoadGlobalResources();
    Level::CreateNormalResources();
    gbLevelUp = true;
    gbInGame = false;
    manager->QueueChunk(world->pGlobalChunk, nullptr);
    manager->DesireStartChunks(level, gb.pStartChunk);
    if (level->chunkCount > 1 && level->pEnvChunk) {
        manager->QueueChunk(level->pEnvChunk, nullptr);
    }
    return true;
}

void DemoGame_LevelFrame() {
    if (!gbLevelUp) {
        return;
    }
    DemoGame_ChunkSteps();
    ChunkManager* manager = gb.GetChunkManager();
    if (!gbInGame && manager->GetQueuedChunkCount() == 0) {
        // The loader's step 3, then the in-game state.
        manager->SetCurrentChunk(gb.pStartChunk);
        Level::FinaliseResources();
        InGame_Init();
        gbInGame = true;
        return;
    }
    if (gbInGame) {
        InGame_Update();
    }
}

void DemoGame_DrawLevel() {
    if (gbInGame) {
        InGame_Draw();
    }
}

void DemoGame_StopLevel() {
    if (!gbLevelUp) {
        return;
    }
    if (gbInGame) {
        InGame_Deinit();
        gbInGame = false;
    }
    Level::Deinit();
    gbLevelUp = false;
    gb.pView = gpSavedView;
    gpSavedView = nullptr;
}

void DemoGame_ChunkSteps() {
    gQE.UpdateState();
    if (ChunkManager* manager = gb.GetChunkManager()) {
        manager->Update();
    }
}

void DemoGame_StartRecords() {
    Level::InitModule();
    gb.pChunkManager = &gDemoChunkManager;
    Game_ChooseStartChunk();
}

void DemoGame_StopRecords() {
    gb.pStartChunk = nullptr;
    gb.pChunkManager = nullptr;
    Level::DeinitModule();
}

void DemoLevelRun::End() {
    DemoGame_StopLevel();
    DemoGame_StopRecords();
    PXShatter2::DeinitModule();
    // The camera list lives in this run's heap.
    PXCameraDebug::DeinitModule();
    GameLightManager::DeinitModule();
    QEOcean::DeinitModule();
    QEAnimScript::templates.Deinit();
    QEGrass_DeinitModule();
    OmniLight_DeinitModule();
    Model_DeinitModule();
    QEShadow_DeinitModule();
    Material::DeinitModule();
    Texture::DeinitModule();
    QEPackage_DeInitModule();
    View::pCurrentView = nullptr;
    QE_InvalidateVDMode();
    gEffectServices = savedEffects;
    gUpdateTimeDelta = savedDelta;
    gRenderState = savedRenderState;
    nRndSeed = savedSeed;
    gb.gameTime = savedGameTime;
    gb.cameraButtonTime = savedCameraButtonTime;
    DiscFixture::TearDown();
}

void DemoLevelRun::Frame(bool bDraw) {
    // As the frame loop: models freed last frame go first.
    Model::Purge();
    DemoGame_LevelFrame();
    // The frame loop steps cloth after the game's update.
    QECloth::UpdateGlobalCollisionPrims();
    gClothManager.Update();
    seconds += gUpdateTimeDelta;
    if (bDraw) {
        DemoPicture_Clear();
        DemoGame_DrawLevel();
        GXDrawDone();
    }
}

bool DemoLevelRun::AllReady() {
    for (int i = 0; i < gQE.GetChunkCount(); i++) {
        if (!gQE.GetChunkArray()[i]->IsReady()) {
            return false;
        }
    }
    return true;
}

bool DemoLevelRun::RunUntilReady() {
    for (int frame = 0; frame < 300 && !AllReady(); frame++) {
        Frame();
    }
    return AllReady();
}

bool DemoLevelRun::StreamIn(const char* name) {
    ChunkManager* manager = gb.GetChunkManager();
    ChunkInfo* chunk = Level::GetChunkByName(name);
    if (!manager || !chunk || !manager->QueueChunk(chunk, nullptr)) {
        return false;
    }
    for (int frame = 0; frame < 300 && !(chunk->GetLevelChunk() && AllReady()); frame++) {
        Frame();
    }
    if (!chunk->GetLevelChunk() || !AllReady()) {
        return false;
    }
    manager->SetCurrentChunk(chunk);
    return true;
}

bool DemoLevelRun::RunUntilChunkReady(const char* name) {
    ChunkInfo* c = Level::GetChunkByName(name);
    for (int frame = 0; frame < 300 && !(c && c->GetLevelChunk() && c->GetLevelChunk()->IsReady()); frame++) {
        Frame();
    }
    return c && c->GetLevelChunk() && c->GetLevelChunk()->IsReady();
}

bool DemoLevelRun::StreamInBeside(const char* start, const char* name) {
    if (!RunUntilChunkReady(start)) {
        ADD_FAILURE() << "the level's " << start << " did not load";
        return false;
    }
    ChunkManager* manager = gb.GetChunkManager();
    ChunkInfo* chunk = Level::GetChunkByName(name);
    if (!manager || !chunk || !manager->QueueChunk(chunk, nullptr) || !RunUntilChunkReady(name)) {
        ADD_FAILURE() << "the chunk " << name << " did not stream in";
        return false;
    }
    manager->SetCurrentChunk(chunk);
    return true;
}

void DemoHeroRun::TeleportHero(const QEVector3& to, float yaw, int frames) {
    TeleportMsg teleport = {};
    teleport.id = MSG_TELEPORT;
    teleport.position = to;
    teleport.yaw = yaw;
    DemoZu()->Message(&teleport);
    for (int i = 0; i < frames; i++) {
        Frame();
    }
}

std::vector<QEProp*> DemoChunkProps(const char* chunkName, const char* typeName) {
    std::vector<QEProp*> out;
    ChunkInfo* info = Level::GetChunkByName(chunkName);
    QELevelChunk* chunk = info ? info->GetLevelChunk() : nullptr;
    if (!chunk) {
        return out;
    }
    QEProp* head = ((QEDistanceLevelChunk*)chunk)->GetDynamicHead();
    for (QEProp* p = head->pNext; p != head; p = p->pNext) {
        if (p->pDescriptor && p->pDescriptor->name && !strcmp(p->pDescriptor->name, typeName)) {
            out.push_back(p);
        }
    }
    return out;
}

void DemoPicture_Clear() { Golden_ClearEfb(GXColor{0, 0, 0, 255}); }

int DemoPicture_LitPixels(int top, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; y++) {
        for (int x = 0; x < 512; x++) {
            u32 c = 0;
            GXPeekARGB((u16)x, (u16)y, &c);
            n += (c & 0xFFFFFF) != 0;
        }
    }
    return n;
}
