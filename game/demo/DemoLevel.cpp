/*
 * Keeps two running totals for the counter props, and looks up the level's chunk slots and the
 * camera's eye for callers. The totals live outside the props, so they outlast a chunk whose heap
 * is released with its props in it. Nothing here sets them back to zero, so a caller measuring a
 * stretch of play compares two readings.
 */
#include "game/demo/DemoLevel.h"

#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/QEHeap.h"
#include "engine/core/scene/QEProp.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"

const char* const gDemoLevelChunks[] = {"meadow", "grove", "brook", nullptr};

namespace {

u32 gUpdateCount = 0;
u32 gPlayStartCount = 0;

// A prop that counts its updates and the play starts it is told of.
// Trivially destructible, so releasing its chunk's heap ends it.
class CounterProp : public QEProp {
public:
    void Update() override {
        updates++;
        gUpdateCount++;
    }
    void Message(QEMessage* message) override {
        if (message->id == MSG_PLAY_STARTS) {
            gPlayStartCount++;
        }
        QEProp::Message(message);
    }
    u32 updates = 0;
};

} // namespace

QEProp* DemoLevel_CreateCounter(QEPropDescriptor*) { return QE_NEW CounterProp; }

// An index outside 0 to 2 gives null before the table is read, so its closing null is not looked
// up as a name.
QELevelChunk* DemoLevel_GetChunk(int i) {
    ChunkInfo* chunk = i >= 0 && i < 3 ? Level::GetChunkByName(gDemoLevelChunks[i]) : nullptr;
    return chunk ? chunk->GetLevelChunk() : nullptr;
}

u32 DemoLevel_GetUpdateCount() { return gUpdateCount; }

u32 DemoLevel_GetPlayStartCount() { return gPlayStartCount; }

QEVector3 DemoLevel_GetCameraEye() {
    return gb.pCamera ? gb.pCamera->GetPosition() : QEVector(0.0f, 0.0f, 0.0f);
}
