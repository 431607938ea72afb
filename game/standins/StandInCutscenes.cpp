// Cutscenes: none plays; the system is idle (state 0) for good, and no
// preloaded cutscene holds on to a chunk.
#include "game/flow/GameServices.h"
#include "game/standins/StandIns.h"

namespace {

class IdleCutsceneSystem : public CutsceneSystem {
public:
    void Init() override {}
    void Deinit() override {}
    void Update() override {}
    void Draw() override {}
    bool IsPlaying() override { return false; }
    bool IsRunning() override { return false; }
    int GetState() override { return 0; }
};

IdleCutsceneSystem gSystem;

CutsceneSystem* GetMainSystem() { return &gSystem; }

bool PreloadUnload(QELevelChunk*) { return true; }

} // namespace

void StandInCutscenes_Install() {
    gCutsceneServices.GetMainSystem = GetMainSystem;
    gCutsceneServices.PreloadUnload = PreloadUnload;
}
