/*
 * Answers the race code's questions about the level with no state of its own, testing each pointer
 * on the way so that a missing manager, chunk or record gives null, "" or no action.
 */
#include "game/vehicles/manager/RaceSupport.h"

#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/scene/QELevelChunk.h"
#include "engine/render/water/QEFFTWater.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/records/GameData.h"
#include "game/flow/records/MissionData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/base/GameProp.h"

namespace {

const ChunkInfo* ChunkOf(const QELevelChunk* chunk) {
    // pUserData is untyped, so a chunk holding anything but a ChunkSlotInfo there would be
    // misread.
    const ChunkSlotInfo* slot = chunk ? (const ChunkSlotInfo*)chunk->pUserData : nullptr;
    if (slot && slot->pChunk) {
        return slot->pChunk;
    }
    return gb.pChunkManager ? gb.pChunkManager->GetCurrentChunk() : nullptr;
}

} // namespace

const LevelInfo* RaceSupport_LevelOf(const QELevelChunk* chunk) {
    const ChunkInfo* c = ChunkOf(chunk);
    return c ? c->pLevel : nullptr;
}

const char* RaceSupport_MusicName(const QELevelChunk* chunk) {
    const ChunkInfo* c = ChunkOf(chunk);
    if (c && c->music && c->music[0]) {
        return c->music;
    }
    // The && chain binds tighter than ?:, so it is the whole condition and the result is never
    // null.
    return c && c->pLevel && c->pLevel->name ? c->pLevel->name : "";
}

Mission* RaceSupport_FindMission(int id) {
    // An id below 1 never reaches GetGameData, so 0 can stand for no mission.
    GameData* data = id >= 1 ? GetGameData() : nullptr;
    return data ? data->GetMissionData()->FindMission(id) : nullptr;
}

void RaceSupport_Broadcast(int id, QEProp* carried) {
    QESceneManager* scene = QESceneManager::GetInstance();
    if (!scene) {
        return;
    }
    // A receiver may read pProp only for ids sent with a prop; the plain message has no such
    // field.
    if (carried) {
        RegisterMsg m;
        m.id = id;
        m.pProp = carried;
        scene->SendMessage(&m, 0, true, nullptr, 0.0f, false);
        return;
    }
    QESimpleMessage m;
    m.id = id;
    m.data = 0;
    scene->SendMessage(&m, 0, true, nullptr, 0.0f, false);
}

void RaceSupport_DisableWaterCapture() {
    QESceneManager* scene = QESceneManager::GetInstance();
    QELevelChunk** chunks = scene ? scene->GetChunkArray() : nullptr;
    // Without a chunk array the count is 0 and the loop is skipped.
    const int n = chunks ? gQE.GetChunkCount() : 0;
    for (int i = 0; i < n; i++) {
        if (chunks[i] && chunks[i]->pWater) {
            chunks[i]->pWater->DisableCapture();
        }
    }
}
