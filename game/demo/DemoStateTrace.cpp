#include "game/demo/DemoStateTrace.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "engine/core/files/File.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "engine/core/QEHeap.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/QECommandLine.h"
#include "engine/core/System_GC.h"
#include "game/camera/GameCamera2.h"
#include "game/camera/PXCameraStates.h"
#include "game/effects/particles/LiquidFX.h"
#include "game/effects/impacts/SatelliteStrike.h"
#include "game/enemies/base/Enemy.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/level/Level.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/level/LevelInfo.h"
#include "platform/os.h"
#include "platform/vi.h"

namespace {

// FNV-1a over the bytes of the state, so a float that differs in its last
// bit changes the hash though its printed form does not.
struct Hash {
    u64 h = 1469598103934665603ull;
    void Add(const void* p, size_t n) {
        for (size_t i = 0; i < n; i++) {
            h = (h ^ ((const u8*)p)[i]) * 1099511628211ull;
        }
    }
    void Add(const char* s) { Add(s, strlen(s) + 1); }
    void Add(const QEVector3& v) {
        const float f[3] = {v.x, v.y, v.z};
        Add(f, sizeof f);
    }
};

// Appends to a bounded buffer; a line that would overflow is cut.
struct Line {
    char* p;
    int size;
    int used = 0;
    void Put(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        if (used < size - 1) {
            va_list args;
            va_start(args, format);
            const int n = vsnprintf(p + used, (size_t)(size - used), format, args);
            va_end(args);
            used = n < 0 ? used : (used + n < size ? used + n : size - 1);
        }
    }
};

} // namespace

void DemoStateTrace_Describe(char* buffer, int size, u64* hash) {
    Hash h;
    Line line{buffer, size};
    buffer[0] = 0;
    if (BaseHeroInterface* hero = gb.pHeroInterface) {
        const QEVector3 pos = hero->GetPos();
        const QEVector3 dir = hero->GetDir();
        h.Add(pos);
        h.Add(dir);
        line.Put("hero %.2f %.2f %.2f facing %.3f %.3f", pos.x, pos.y, pos.z, dir.x, dir.z);
    } else {
        h.Add("no hero");
        line.Put("no hero");
    }
    ChunkManager* manager = gb.GetChunkManager();
    ChunkInfo* current = manager ? manager->GetCurrentChunk() : nullptr;
    const char* currentName = current && current->name ? current->name : "-";
    h.Add(currentName);
    line.Put(" | current %s | slots", currentName);
    for (int i = 0; i < gQE.GetChunkCount(); i++) {
        QELevelChunk* slot = gQE.GetChunkArray()[i];
        const char* name = slot->GetChunkName() ? slot->GetChunkName() : "-";
        const s32 state = slot->state;
        h.Add(name);
        h.Add(&state, sizeof state);
        line.Put(" %s:%d", name, (int)state);
    }
    if (QEProp* platform = gQE.FindProp("prop_platform")) {
        const QEVector3 pos = platform->GetPos();
        h.Add(pos);
        line.Put(" | platform %.2f %.2f %.2f", pos.x, pos.y, pos.z);
    }
    // The camp's grunts while the camp is loaded: each one's super state
    // and place.
    ChunkInfo* camp = Level::GetChunkByName("camp");
    if (QELevelChunk* chunk = camp ? camp->GetLevelChunk() : nullptr) {
        line.Put(" | grunts");
        QEProp* head = ((QEDistanceLevelChunk*)chunk)->GetDynamicHead();
        for (QEProp* p = head->pNext; p != head; p = p->pNext) {
            if (p->pDescriptor && p->pDescriptor->name && !strcmp(p->pDescriptor->name, "DemoGrunt")) {
                Enemy* grunt = (Enemy*)p;
                const s32 state = grunt->GetState();
                const QEVector3 pos = grunt->GetPos();
                h.Add(&state, sizeof state);
                h.Add(pos);
                line.Put(" %d@%.0f,%.0f,%.0f", (int)state, pos.x, pos.y, pos.z);
            }
        }
    }
    // The forge's strike and burning liquid while the forge is loaded: the
    // strike's state and how many blobs fly or burn.
    ChunkInfo* forge = Level::GetChunkByName("forge");
    if (QELevelChunk* chunk = forge ? forge->GetLevelChunk() : nullptr) {
        QEProp* strike = chunk->FindProp("ForgeStrike");
        QEProp* liquid = chunk->FindProp("LiquidFire");
        const s32 state = strike ? (s32)((SatelliteStrike*)strike)->state : -1;
        const s32 blobs = liquid ? ((LiquidFX*)liquid)->BlobCount() : -1;
        h.Add(&state, sizeof state);
        h.Add(&blobs, sizeof blobs);
        line.Put(" | forge strike %d blobs %d", (int)state, (int)blobs);
    }
    // The opal total the hero has collected so far.
    const s32 opals = GetGameData()->GetOpalCount();
    h.Add(&opals, sizeof opals);
    line.Put(" | opals %d", (int)opals);
    // The camera as the last frame left it (cameras move after the props):
    // its whole matrix in the hash, its place and view in the line.
    if (GameCameraBase* camera = gb.pCamera) {
        const Matrix& m = camera->cameraMatrix;
        h.Add(m.m, sizeof m.m);
        const QEVector3 at = *m.Translation3(), look = *m.ZAxis3();
        line.Put(" | camera %.2f %.2f %.2f look %.3f %.3f %.3f", at.x, at.y, at.z, look.x, look.y, look.z);
        // The gameplay camera's main state and its overlay states (the
        // overrides among them).
        if (PXCamera* game = GameCamera2_FromProp(camera)) {
            const char* state = game->GetStateStack() ? game->GetStateStack()->GetStateName() : nullptr;
            const char* overlays = game->GetGameStateName();
            state = state ? state : "-";
            overlays = overlays && overlays[0] ? overlays : "-";
            h.Add(state);
            h.Add(overlays);
            line.Put(" | %s | %s", state, overlays);
        }
    } else {
        h.Add("no camera");
        line.Put(" | no camera");
    }
    *hash = h.h;
}

namespace {

class StateTraceProp : public QEProp {
public:
    void LoadDone() override {
        QEProp::LoadDone();
        if (System_GetCommandLineParameter("stateTrace", false)) {
            handle = File_Open(File_FileServerOutputFilename("state.txt"), FILE_MODE_WRITE);
            if (handle < 0) {
                OSReport("demo state trace: state.txt does not open (no --output folder?); no trace\n");
            }
        }
    }
    void Update() override {
        if (handle < 0) {
            return;
        }
        char state[480];
        u64 hash = 0;
        DemoStateTrace_Describe(state, (int)sizeof state, &hash);
        char line[512];
        // The engine's update and the display's field are not part of the
        // state: they say when in the run the line was written (pad scripts
        // count fields).
        const int n = snprintf(line, sizeof line, "%u %016llx update %u field %u | %s\n", frame++,
                               (unsigned long long)hash, gFrameCounter, (unsigned)VIGetRetraceCount(), state);
        File_Write(handle, line, n < (int)sizeof line ? n : (int)sizeof line - 1);
    }
    void Deinit() override {
        if (handle >= 0) {
            File_Close(handle);
            File_Sync(handle, 0);
            handle = -1;
        }
        QEProp::Deinit();
    }

private:
    int handle = -1;
    u32 frame = 0;
};

} // namespace

QEProp* DemoStateTrace_Create(QEPropDescriptor*) { return QE_NEW StateTraceProp; }

