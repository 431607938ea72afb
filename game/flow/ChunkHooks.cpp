#include "game/flow/ChunkHooks.h"

#include "engine/core/QELevelChunk.h"
#include "engine/core/QEString.h"

// Until the chunk manager exists the game keeps no records of its own: a
// chunk is bound to nothing, keeps the flags its load asked for, and every
// unload is agreed to.

bool ChunkHooks_UserInit(QELevelChunk* chunk, bool bInit) {
    if (!bInit) {
        chunk->SetTerrainDrawCallback(nullptr);
    }
    return true;
}

bool ChunkHooks_InitComplete(QELevelChunk*, bool, QEPropDescriptor*) { return true; }

namespace {
// When each slot was last handed out, for the least-recently-used choice.
u32 gChunkUseStamp[6];
u32 gChunkUseClock = 0;
} // namespace

QELevelChunk* ChunkHooks_Chooser(QEChunkRequest*, const char** keep, int keepCount, QELevelChunk** chunks,
                                 int chunkCount) {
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
