// Cutscenes: none plays; the system is idle (state 0) for good.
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

} // namespace

void StandInCutscenes_Install() { gCutsceneServices.GetMainSystem = GetMainSystem; }
