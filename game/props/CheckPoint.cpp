/*
 * Loads a checkpoint prop, keeps track of the current one in a static pointer, and answers which
 * way the camera should look and which chunk to make current. LoadDone claims the pointer and
 * Deinit gives it up.
 */
#include "game/props/CheckPoint.h"

#include <cmath>

#include "engine/core/QEIni.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/services/GameGlobals.h"
#include "platform/os.h"

CheckPoint* CheckPoint::pCurrentCheckPoint = nullptr;

void CheckPoint::Init() {
    GameProp::Init();
    bLevelSpawn = false;
    bInvisible = false;
    cameraPoint = QEVector(0.0f, 0.0f, 0.0f);
    bCameraPoint = false;
}

bool CheckPoint::LoadLine(QEIniLine* line) {
    if (line->LoadBool("bLevelSpawn", &bLevelSpawn) || line->LoadBool("bInvisible", &bInvisible)) {
        return true;
    }
    if (line->LoadVector3("cameraPoint", &cameraPoint)) {
        // Records that a point was given, since the origin is a valid point too.
        bCameraPoint = true;
        return true;
    }
    return GameProp::LoadLine(line);
}

void CheckPoint::LoadDone() {
    GameProp::LoadDone();
    // The first placed checkpoint to finish loading wins; later ones do not displace it.
    if (!pCurrentCheckPoint && pLocalToWorld) {
        pCurrentCheckPoint = this;
    }
}

void CheckPoint::Deinit() {
    // Keeps the static from pointing at a prop that is gone.
    if (pCurrentCheckPoint == this) {
        pCurrentCheckPoint = nullptr;
    }
    GameProp::Deinit();
}

void CheckPoint::Message(QEMessage* message) {
    if (message->id == MSG_HERO_JUMPS_OUT || message->id == MSG_JUMP_OUT_OVER) {
        OSReport("CheckPoint %d: %s\n", id, message->id == MSG_HERO_JUMPS_OUT ? "the hero jumps out" : "jump-out over");
        return;
    }
    GameProp::Message(message);
}

QEVector3 CheckPoint::GetCameraDir() const {
    const QEVector3 to = GetPos() - cameraPoint;
    const float length = std::sqrt(to.Dot());
    // Too short a vector cannot be normalised. Otherwise an offset of (3, 0, 4) has length 5 and
    // gives (0.6, 0, 0.8).
    if (!bCameraPoint || length < 1e-3f) {
        return GetDir();
    }
    return to * (1.0f / length);
}

void CheckPoint::SetCurrentChunk() {
    ChunkManager* manager = gb.GetChunkManager();
    if (!manager || chunkIndex < 0 || chunkIndex >= manager->slotCount || !manager->pSlots) {
        return;
    }
    ChunkInfo* chunk = manager->pSlots[chunkIndex].pChunk;
    if (chunk && chunk->pLevel) {
        manager->SetCurrentChunk(chunk);
    }
}
