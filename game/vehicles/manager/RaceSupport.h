// What the race manager asks of the level around it: the chunk's level
// record and music, missions by id, the types of a class in a chunk, the
// broadcasts to every prop. Main thread only.
#pragma once

#include "platform/types.h"

class Mission;
class QELevelChunk;
class QEProp;
class QEPropDescriptor;
struct LevelInfo;

// The level record of the chunk (else of the current chunk); null when none.
const LevelInfo* RaceSupport_LevelOf(const QELevelChunk* chunk);
// The chunk's music name, else its level's name ("" when neither).
const char* RaceSupport_MusicName(const QELevelChunk* chunk);
// Null for ids below 1 and ids no mission has.
Mission* RaceSupport_FindMission(int id);
// An id-only message (or, with a prop, a RegisterMsg carrying it) to every
// prop of the scene.
void RaceSupport_Broadcast(int id, QEProp* carried);
// Every level chunk's water stops capturing its reflection.
void RaceSupport_DisableWaterCapture();
