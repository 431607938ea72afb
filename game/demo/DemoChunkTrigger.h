// The demo level's chunk trigger, until the game's own connectors come: a
// trigger box watching the hero (or a prop by "targetID") that, when its
// target comes inside, streams in the chunk its "chunk" key names and
// makes it the current chunk once it is ready, so walking from chunk to
// chunk brings the next one in and lets the chunk manager give up the
// least recently used one. Nothing happens when the chunk is current
// already; a chunk the level does not have is logged once at load and the
// trigger never fires.
//
// Placement keys: "chunk = name", "box { width, height, depth, yaw ... }"
// (about the placement's position; TriggerBoxObject's block) and
// "targetID".
#pragma once

#include "engine/core/QEMatrix.h"
#include "engine/core/QEProp.h"
#include "game/flow/level/TriggerObject.h"

struct ChunkInfo;

class DemoChunkTrigger : public QEProp {
public:
    enum { NAME_LENGTH = 32 };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    // The box stands at the placement; the chunk is looked up in the level.
    void LoadDone() override;
    void Update() override;
    // Chunk moves (2055) move the box too; a dropped request (200) is
    // given up.
    void Message(QEMessage* message) override;
    // Leaves the chunk manager's queue.
    void Deinit() override;

    alignas(16) Matrix placement;
    TriggerBoxObject box;
    char chunkName[NAME_LENGTH];
    ChunkInfo* pChunk;   // null: the trigger never fires
    ChunkInfo* pPending; // queued, to become current once ready
    bool bLoaded;
};

QEProp* DemoChunkTrigger_Create(QEPropDescriptor* descriptor);
