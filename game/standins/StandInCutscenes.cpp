// Cutscenes: none plays; the system is idle (state 0) for good, no request
// is ever held, no preloaded cutscene holds on to a chunk, and a mission
// cutscene only logs its name and number. Its subtitle pass shows those of
// the stand-in cutscene prop's track.
#include "game/flow/services/GameServices.h"
#include "game/flow/records/MissionData.h"
#include "game/standins/StandIns.h"
#include "game/standins/StandInCutsceneProp.h"
#include "platform/os.h"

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
    void DrawSubtitles() override { StandInCutsceneProp::DrawSubtitles(); }
};

IdleCutsceneSystem gSystem;

CutsceneSystem* GetMainSystem() { return &gSystem; }
bool CutsceneActive() { return gSystem.IsPlaying(); }
bool CutsceneHoldsRequest() { return false; }
int CutsceneState() { return gSystem.GetState(); }

void CutscenePlay(CutsceneObject* cutscene) {
    OSReport("cutscenes: play %s, cutscene %d\n", cutscene->name, (int)cutscene->cutsceneNumber);
}

bool PreloadUnload(QELevelChunk*) { return true; }

} // namespace

void StandInCutscenes_Install() {
    gCutsceneServices.GetMainSystem = GetMainSystem;
    gCutsceneServices.CutsceneActive = CutsceneActive;
    gCutsceneServices.CutsceneHoldsRequest = CutsceneHoldsRequest;
    gCutsceneServices.CutsceneState = CutsceneState;
    gCutsceneServices.CutscenePlay = CutscenePlay;
    gCutsceneServices.PreloadUnload = PreloadUnload;
}
