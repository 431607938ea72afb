/*
 * Streams a fixed list of chunks through gQE and reports their progress as text. Start reads the
 * descriptors, sets up one slot per chunk and queues the loads; Update then steps the load states,
 * prints the changes and updates the props, whose count goes into gUpdateCount. gbUp guards the
 * order: Update does nothing before a successful setup or after Stop.
 */
#include "game/flow/DemoLevel.h"

#include "engine/core/QEChunkSceneManager.h"
#include "engine/core/QEHeap.h"
#include "engine/core/QEIni.h"
#include "engine/core/QEProp.h"
#include "platform/os.h"

// The null ends the list; DemoLevel_Start counts up to it to size the slots.
const char* const gDemoLevelChunks[] = {"meadow", "grove", "brook", nullptr};

namespace {

u32 gUpdateCount = 0;

// A prop that counts its updates. Trivially destructible, so releasing its
// chunk's heap ends it.
class CounterProp : public QEProp {
public:
    void Update() override {
        updates++;
        gUpdateCount++;
    }
    u32 updates = 0;
};

QEPropCreationTable gCreationTable[] = {
    {"CLS_Counter", nullptr, [](QEPropDescriptor*) -> QEProp* { return QE_NEW CounterProp; }},
    {nullptr, nullptr, nullptr},
};

QEIni gDescriptorIni;
bool gbUp = false;
int gChunkCount = 0;
// The state last printed for each slot; DemoLevel_Update prints a line only when the chunk's state
// differs from it.
int gLastState[QEChunkSceneManager::MAX_CHUNKS];
u32 gFrame = 0;
bool gbAllReadyReported = false;

} // namespace

const char* DemoLevel_StateName(int state) {
    static const char* const kNames[] = {"None",     "Unloaded", "LoadingIni", "LoadSound", "Loading",
                                         "Init",     "Resolve",  "Optimise",   "Reset",     "Ready",
                                         "Deinit",   "Release",  "AppLocked"};
    // The names are indexed by state value, so their order matters: 9 gives "Ready", while -1 and
    // 13 give "?".
    return state >= 0 && state < (int)(sizeof(kNames) / sizeof(kNames[0])) ? kNames[state] : "?";
}

bool DemoLevel_Start() {
    if (gbUp) {
        return true;
    }
    gUpdateCount = 0;
    gFrame = 0;
    gbAllReadyReported = false;
    if (!gDescriptorIni.Init("demoprops.ini", 0, nullptr)) {
        const char* why = QEIni::GetLoadError();
        OSReport("demo level: demoprops.ini.bni not read: %s\n", why ? why : "missing");
        return false;
    }
    gChunkCount = 0;
    while (gDemoLevelChunks[gChunkCount] && gChunkCount < QEChunkSceneManager::MAX_CHUNKS) {
        gChunkCount++;
    }
    QESceneManagerInit init = {};
    init.propDistanceScale = 1.0f;
    // gQE is handed the address, not a copy, so the descriptors live at file scope and
    // DemoLevel_Stop frees them last.
    init.pDescriptorIni = &gDescriptorIni;
    init.pCreationTable = gCreationTable;
    init.chunkCount = gChunkCount;
    init.loadTimeSlice = 2.0f;
    for (int i = 0; i < gChunkCount; i++) {
        init.chunks[i].heapSize = 64 << 10;
    }
    gQE.Init(&init);
    // Set before the loads are queued, so DemoLevel_Stop takes gQE down even when a chunk found no
    // slot.
    gbUp = true;
    bool ok = true;
    for (int i = 0; i < gChunkCount; i++) {
        // Recorded before queueing, so a state change the request causes is still printed by the
        // next update.
        gLastState[i] = gQE.GetChunkArray()[i]->state;
        QEChunkRequest request = {0, gDemoLevelChunks[i], 0, 0, nullptr};
        if (!gQE.QueueChunkLoad("demo", &request, nullptr, 0, nullptr, false, true)) {
            OSReport("demo level: no slot for chunk \"%s\"\n", gDemoLevelChunks[i]);
            ok = false;
        } else {
            OSReport("demo level: chunk \"%s\" queued\n", gDemoLevelChunks[i]);
        }
    }
    return ok;
}

void DemoLevel_Update() {
    if (!gbUp) {
        return;
    }
    gFrame++;
    gQE.UpdateState();
    bool bAllReady = true;
    for (int i = 0; i < gChunkCount; i++) {
        QELevelChunk* chunk = gQE.GetChunkArray()[i];
        if (chunk->state != gLastState[i]) {
            gLastState[i] = chunk->state;
            const char* name = chunk->GetChunkName();
            OSReport("demo level: frame %u: slot %d (%s): %s\n", gFrame, i, name ? name : "",
                     DemoLevel_StateName(chunk->state));
        }
        bAllReady = bAllReady && chunk->IsReady();
    }
    gQE.Update();
    // The flag keeps this to one line per start, even if a chunk leaves the ready state and comes
    // back.
    if (bAllReady && !gbAllReadyReported) {
        gbAllReadyReported = true;
        OSReport("demo level: frame %u: every chunk ready\n", gFrame);
    }
    if (gFrame % 60 == 0) {
        OSReport("demo level: frame %u: %u prop updates so far\n", gFrame, gUpdateCount);
    }
}

void DemoLevel_Stop() {
    if (gbUp) {
        gQE.Deinit();
        gbUp = false;
    }
    // Runs even when the level is not up, which covers a start that failed on the descriptors.
    gDescriptorIni.Deinit();
}

u32 DemoLevel_GetUpdateCount() { return gUpdateCount; }
