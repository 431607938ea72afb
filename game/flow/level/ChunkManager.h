// The game's side of chunk streaming. The engine's chunk scene manager (gQE)
// owns the slots and walks each chunk through its load states; the chunk
// manager decides how many slots a level gets and how big each is, hands
// the engine the creation table and the game's hooks, keeps a first-in
// first-out queue of load requests on behalf of the props (and the loading
// state) that asked for them and tells those props the outcome, tracks the
// chunk the hero is in, enables the current level's chunks and disables
// the others, and moves aliased chunks (one chunk's data shown elsewhere)
// by their offset.
//
// Size classes of chunks and slots: 0 the global chunk (slot 0), 1 a level
// chunk (the level slots), 2 the level's environment chunk (slot 1, only
// with more than one level slot).
//
// One instance, held by GameGlobals. Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "engine/core/math/QEVector.h"
#include "platform/types.h"

class QELevelChunk;
class QEPropDescriptor;
struct ChunkInfo;
struct LevelInfo;
struct QEChunkRequest;
struct QEPropCreationTable;
struct QESceneManagerInit;

enum ChunkManagerMessageId {
    MSG_CHUNK_DISABLED = 135,    // to every prop of a chunk the current level leaves
    MSG_CHUNK_ENABLED = 136,     // to every prop of a chunk the current level takes in
    MSG_CHUNK_LOADED = 198,      // to the queuers of a level or global chunk
    MSG_ENV_CHUNK_LOADED = 199,  // to the queuers of an environment chunk
    MSG_CHUNK_DROPPED = 200,     // a level or global chunk's request was dropped
    MSG_ENV_CHUNK_DROPPED = 201, // an environment chunk's request was dropped
    MSG_STABLE_REPOSITION_HERO = 63,
    MSG_TELEPORT = 142,
    MSG_TELEPORT_CAMERA_BY_OFFSET = 1143,
};

// MSG_TELEPORT: move a prop (the hero) to a position and yaw.
struct TeleportMsg : QEMessage {
    TeleportMsg() : word(0), position{0.0f, 0.0f, 0.0f, 0.0f}, yaw(0.0f), bTeleport(0) { id = 0; }
    void Init(const QEVector3& pos, f32 headingYaw) {
        id = MSG_TELEPORT;
        position = pos;
        yaw = headingYaw;
        bTeleport = 0;
    }
    s32 word;
    QEVector3 position;
    f32 yaw;
    u8 bTeleport;
};

// MSG_TELEPORT_CAMERA_BY_OFFSET: the camera sets bHandled when it took the
// offset.
struct TeleportCameraByOffsetMessage : QEMessage {
    s32 word;
    QEVector3 offset;
    u8 bHandled;
};

// MSG_STABLE_REPOSITION_HERO: re-place the hero safely at a position, at
// once or behind the closing screen mask. The four flag bytes are, in order,
// 0, the caller's freeze (masked) flag, 1 and 1 whatever a caller's names
// for them.
struct StableRepositionHero : TeleportMsg {
    StableRepositionHero() : bChangeState(0), bMasked(0), bResetCamera(0), bMusic(0) {}
    // The masked flag as given; the state kept, the camera reset and the
    // music stopped by a closing mask.
    void Init(const QEVector3& pos, f32 headingYaw, bool bMaskedFlag) {
        TeleportMsg::Init(pos, headingYaw);
        id = MSG_STABLE_REPOSITION_HERO;
        word = 0;
        bChangeState = 0;
        bMasked = bMaskedFlag ? 1 : 0;
        bResetCamera = 1;
        bMusic = 1;
    }
    u8 bChangeState; // the hero picks the state that suits the spot
    u8 bMasked;      // wait for the screen mask to close first
    u8 bResetCamera;
    u8 bMusic; // the closing mask stops the music
};

// One engine slot as the game sees it (the slot's user data).
struct ChunkSlotInfo {
    s32 sizeClass;
    f32 lastUsed;     // the game clock when a chunk in the slot was last used
    ChunkInfo* pChunk; // what the slot holds, from its init to its deinit
};

// One load request and the props told its outcome.
struct QueueInfo {
    enum { MAX_QUEUERS = 3 };
    ChunkInfo* pChunk;
    QEProp* pQueuers[MAX_QUEUERS];

    void MessageQueuers(int id);
    // Nothing for null or a prop already there; the fourth is not kept.
    void AddQueuer(QEProp* prop);
    void Clear();
};

class ChunkManager {
public:
    enum { QUEUE_LENGTH = 6, MAX_DESIRED = 3 };

    ChunkManager();

    // The slots for the current chunk's level (else the level to load),
    // and gQE initialised with them, the creation table and the hooks.
    // False (with a log line) when there is no level or it needs more
    // slots than the engine has.
    bool Init();
    void Deinit();
    // Init's first half: the slot records (allocated) and the engine's
    // record for them.
    bool BuildSceneInit(QESceneManagerInit* init);
    // Once a frame after the engine's streaming states.
    void Update();

    // True when a request now exists (new or joined); false when the chunk
    // is already loaded, for null, or when the queue is full. A request
    // that finds no slot is dropped: its queuers get 200 (201).
    bool QueueChunk(ChunkInfo* chunk, QEProp* queuer);
    // Up to MAX_DESIRED chunks (entries may be null) become the wanted set;
    // how many of them got a request.
    int SetDesiredChunks(ChunkInfo** chunks, QEProp* queuer);
    // The chunks a level starts in: its start chunks, or the chosen chunk
    // alone when it is one of the level's own level chunks that they leave
    // out (a chunk picked by the "chunk" switch is played where it lies).
    int DesireStartChunks(LevelInfo* level, ChunkInfo* chosen);
    void CancelQueue();
    void CancelAllEnvChunks();
    void RemoveQueuer(QEProp* prop);
    int GetQueuedChunkCount() const { return queuedCount + (loading.pChunk ? 1 : 0); }

    void SetCurrentChunk(ChunkInfo* chunk);
    ChunkInfo* GetCurrentChunk() const { return pCurrentChunk; }
    // The current chunk's level, else the level to load.
    LevelInfo* GetLevel() const;
    void EnableChunksForLevel(LevelInfo* level);
    void TeleportChunk(ChunkInfo* chunk, bool bMoveHero);

    // Internal steps, public for the hooks and tests. LoadChunk is false
    // when the chooser found no slot: nothing was queued.
    bool LoadChunk(ChunkInfo* chunk);
    // Starts the oldest waiting request when nothing is loading; one that
    // finds no slot is dropped (its queuers told) for the next.
    void LoadNext();
    bool AddChunkToQueue(ChunkInfo* chunk, QEProp* queuer);
    bool GetNextInQueue(QueueInfo* out);

    // The prop-resolve hook given to gQE.
    static void ResolveGameProps(const char* chunkName);

    // The engine's hooks (QEGameInterface's chunk entries).
    static QELevelChunk* Game_ChunkChooser(QEChunkRequest* request, const char** keepNames, int keepCount,
                                           QELevelChunk** slots, int slotCount);
    static bool Game_UserInit(QELevelChunk* chunk, bool bInit);
    static bool Game_ChunkInitComplete(QELevelChunk* chunk, bool bInit, QEPropDescriptor* descriptors);

    // Where the hooks put a chunk's descriptors as it becomes ready and
    // take them off as it goes (the message prop lists); null: nowhere.
    static void (*pMessageListHook)(QEPropDescriptor* descriptor, int lists, bool bAdd);

    // The game's creation table, handed over at start-up (game/main).
    static QEPropCreationTable* pCreationTable;
    // The chooser's record for the next Game_UserInit, and its slot.
    static ChunkInfo* pChunkChooser_TempChunkInfo;
    static QELevelChunk* pChunkChooser_TempSlot;

    ChunkSlotInfo* pSlots;
    ChunkInfo* pCurrentChunk;
    LevelInfo* pLevelToLoad;
    s32 slotCount;
    QueueInfo loading;
    QueueInfo queue[QUEUE_LENGTH];
    s32 queuedCount;

private:
    void Use(ChunkInfo* chunk);
    void DropRequest(QueueInfo* request);
};

// The progress record's calls into the streaming (game/flow/records/ProgressServices.h):
// a chunk queued with no requesting prop, and the slots' state as a save
// records it. Both do nothing without a chunk manager.
struct SavedChunkState;
void ChunkManager_QueueChunk(ChunkInfo* chunk);
void ChunkManager_GetSavedChunkState(SavedChunkState* out);

// Whether a slot's chunk belongs to the level: its own level, the level of
// the chunk aliasing it, or the global slot.
bool ChunkManager_IsWanted(const ChunkSlotInfo* slot, ChunkInfo* chunk, LevelInfo* level);

// The message prop lists a descriptor of the type mask goes into: an enemy
// only into the enemy list, other props of a listed kind into the prop
// list, and, independently, collect requesters into the collect list.
enum { CHUNK_LIST_ENEMY = 1, CHUNK_LIST_PROP = 2, CHUNK_LIST_COLLECT = 4 };
int ChunkManager_MessageListsOf(u32 typeMask);
