/*
 * Loads a named chunk when its trigger box is entered, and makes it the current one when it is
 * ready. LoadDone finds the chunk and places the box; Update queues the chunk on entry and keeps
 * it in pPending until its slot is ready. A dropped request or Deinit clears pPending, so a
 * non-null value means this prop still waits to switch chunks.
 */
#include "game/demo/DemoChunkTrigger.h"

#include <stdio.h>

#include "engine/core/QEHeap.h"
#include "engine/core/QEIni.h"
#include "engine/core/QELevelChunk.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "platform/os.h"

void DemoChunkTrigger::Init() {
    QEProp::Init();
    placement.SetIdentity();
    pLocalToWorld = &placement;
    box.Init();
    chunkName[0] = '\0';
    pChunk = nullptr;
    pPending = nullptr;
    bLoaded = false;
}

bool DemoChunkTrigger::LoadLine(QEIniLine* line) {
    const char* name = nullptr;
    if (line->LoadString("chunk", &name)) {
        // Copied: the name does not hang on the placement's image.
        snprintf(chunkName, sizeof chunkName, "%s", name ? name : "");
        return true;
    }
    if (QEProp::LoadLine(line)) {
        return true;
    }
    // The box's own keys come last, so a key that QEProp accepts never gets to the box.
    return box.LoadLine("box", line) || box.TriggerObject::LoadLine(line);
}

void DemoChunkTrigger::LoadDone() {
    QEProp::LoadDone();
    placement = loadInfo.matrix;
    bLoaded = box.LoadDone();
    // The box is centred on the prop's placement, whatever position its own keys gave.
    box.SetPos(*placement.Translation3());
    pChunk = chunkName[0] ? Level::GetChunkByName(chunkName) : nullptr;
    if (!pChunk) {
        OSReport("demo chunk trigger %d: the level has no chunk \"%s\"; it never triggers\n", (int)id, chunkName);
    } else if (!bLoaded) {
        OSReport("demo chunk trigger %d: its box did not load; it never triggers\n", (int)id);
    }
}

void DemoChunkTrigger::Update() {
    if (!bLoaded || !pChunk) {
        return;
    }
    ChunkManager* manager = gb.pChunkManager;
    if (!manager) {
        return;
    }
    // Only the entry asks for the chunk; staying inside does not queue it again.
    if (box.Update() & TriggerObject::FLAG_ENTERED) {
        if (manager->GetCurrentChunk() != pChunk) {
            // Joins a request already made; false when the chunk is loaded.
            manager->QueueChunk(pChunk, this);
            pPending = pChunk;
        }
    }
    // Tested outside the entry branch, so the switch still happens after the box has been left,
    // and in the same frame if the chunk was ready already.
    if (pPending) {
        QELevelChunk* slot = pPending->GetLevelChunk();
        if (slot && slot->IsReady()) {
            if (manager->GetCurrentChunk() != pPending) {
                manager->SetCurrentChunk(pPending);
            }
            pPending = nullptr;
        }
    }
}

void DemoChunkTrigger::Message(QEMessage* message) {
    if (message->id == MSG_CHUNK_DROPPED && pPending) {
        OSReport("demo chunk trigger %d: chunk %s found no slot; it is not made current\n", (int)id, pPending->name);
        // With the wait given up, the chunk is asked for again only at the next entry.
        pPending = nullptr;
    }
    box.Message(message);
    QEProp::Message(message);
}

void DemoChunkTrigger::Deinit() {
    if (gb.pChunkManager) {
        // The manager was given this prop as the queuer, so it must let go of it before the prop
        // goes away.
        gb.pChunkManager->RemoveQueuer(this);
    }
    pPending = nullptr;
    box.Deinit();
    QEProp::Deinit();
}

QEProp* DemoChunkTrigger_Create(QEPropDescriptor*) { return QE_NEW DemoChunkTrigger; }
