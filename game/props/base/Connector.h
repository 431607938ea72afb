// The chunk connector: an invisible prop that moves play from its chunk to
// up to three others (and their level's environment chunk), of this level
// or another. On "FunctionOn" (or "QueueChunk") it queues them with the
// chunk manager, optionally behind the closed screen mask and the loading
// screen, tells its event lists how far it got, and once everything is in
// makes its first chunk current, enables that level's chunks and can put
// the hero at a spawn prop. A chunk of a one-chunk level is not streamed:
// the connector switches to that level instead.
//
// Events (each sent with the connector as sender): "onQueued",
// "onQueuedEnv", "onLoaded", "onLoadedEnv", "onEnable", "onNotLoaded".
// Other keys: "chunk" (or "chunk1"), "chunk2", "chunk3" ("none" for no
// chunk; a first chunk "levelselect" leaves all three empty), "spawnID",
// "MissionID", "UseLoadingScreen".
//
// Creation table row "CLS_Connector". Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "game/flow/messages/EventMessage.h"

struct ChunkInfo;

class Connector : public QEProp {
public:
    enum { NAME_LENGTH = 32, CHUNKS = 3 };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    // The names become chunk infos; the connector then sleeps until it
    // prepares a loading screen.
    void LoadDone() override;
    // Forgets its requests; a loading screen it still shows goes down.
    void Deinit() override;
    void Update() override;
    void Message(QEMessage* message) override;

    void Queue();
    void QueueEnv();
    void Loaded() { onLoaded.Send(this); }
    void LoadedEnv() { onLoadedEnv.Send(this); }
    void EnableChunk();
    bool IsDifferentLevel() const;
    void PrepareForLoadingScreen();
    void ShowLoadScreen(bool bShow);
    bool IsLoaded() const;
    // Every chunk of the array that is set, and the chunks linked behind
    // each, ready; true for none.
    static bool ChunksLoaded(ChunkInfo* const* chunks, int count);
    bool IsLoadedEnv() const;

    // A level starts loading: no connector shows the loading screen.
    static void ClearStatics() { bLoadScreenVisible = false; }
    static bool bLoadScreenVisible;

    ChunkInfo* pChunks[CHUNKS];
    char chunkNames[CHUNKS][NAME_LENGTH];
    s32 spawnID;
    s32 missionID;
    EventMessage onLoaded;
    EventMessage onLoadedEnv;
    EventMessage onQueued;
    EventMessage onQueuedEnv;
    EventMessage onEnable;
    EventMessage onNotLoaded;
    bool bQueuePending;
    bool bEnvQueuePending;
    bool bUseLoadingScreen;
    bool bEnableWhenLoaded;
    bool bShowsLoadScreen; // this connector put the loading screen up
    s32 queuedCount;
    s32 envQueuedCount;

private:
    void SendSelf(int id);
    void EnableIfReady();
    // The loading screen given up (a cancelled queue, the connector gone):
    // the current level's chunks on again and the screen opening.
    void AbandonLoadScreen();
};

QEProp* Connector_Create(QEPropDescriptor* descriptor);
