// The game's side of chunk streaming: which slot a load takes, and what the
// game keeps for each chunk. The engine reaches these through gQEGame
// (QELevelChunk::Game_UserInit, Game_ChunkInitComplete, Game_ChunkChooser),
// where the game installs them.
#pragma once

class QELevelChunk;
class QEPropDescriptor;
struct QEChunkRequest;

bool ChunkHooks_UserInit(QELevelChunk* chunk, bool bInit);
// True: a chunk becomes ready, or may be unloaded.
bool ChunkHooks_InitComplete(QELevelChunk* chunk, bool bComplete, QEPropDescriptor* descriptors);
// A free slot first, else the least recently chosen slot that is neither
// kept, locked nor global; null when there is none.
QELevelChunk* ChunkHooks_Chooser(QEChunkRequest* request, const char** keep, int keepCount, QELevelChunk** chunks,
                                 int chunkCount);
