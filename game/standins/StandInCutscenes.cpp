// Cutscenes: none plays but the timed stand-in cutscene props (reported as
// playing while they run); the system is idle (state 0) for good, no request
// is ever held, no preloaded cutscene holds on to a chunk, and a mission
// cutscene only logs its name and number. Its subtitle pass shows those of
// the stand-in cutscene prop's track, and the location caption a trigger
// names: its translated text across the top of the screen for two seconds.
#include "engine/core/Translation.h"
#include "engine/render/QEFont.h"
#include "engine/render/View.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/TriggerProp.h"
#include "game/flow/records/MissionData.h"
#include "game/standins/StandIns.h"
#include "game/standins/StandInCutsceneProp.h"
#include "platform/os.h"

namespace {

// The location caption: its text id (0: none) and the level time it goes.
constexpr float kCaptionSeconds = 2.0f;
int gCaptionId = 0;
float gCaptionEnd = 0.0f;

// Not restarted while the same caption still shows.
void LocationSetTextID(int textId) {
    if (textId == gCaptionId && gb.gameTime < gCaptionEnd) {
        return;
    }
    gCaptionId = textId;
    gCaptionEnd = gb.gameTime + kCaptionSeconds;
}

void DrawCaption() {
    View* view = View::GetCurrent();
    const int id = StandInLocation_GetShowing();
    if (!id || !gb.pFont || !view) {
        return;
    }
    const bool bWasOrtho = view->SetOrtho(true);
    gb.pFont->DrawString2dWrapped(Translation_GetString(id), 320.0f, 80.0f, 480.0f, 40.0f, 1.0f,
                                  FONT_JUSTIFY_CENTRE | FONT_JUSTIFY_MIDDLE, 0x80808080);
    view->SetOrtho(bWasOrtho);
}

class IdleCutsceneSystem : public CutsceneSystem {
public:
    void Init() override {}
    void Deinit() override {}
    void Update() override {}
    void Draw() override {}
    // A timed stand-in cutscene prop is all that ever plays.
    bool IsPlaying() override { return StandInCutsceneProp::TimedPlaying(); }
    bool IsRunning() override { return false; }
    int GetState() override { return 0; }
    void DrawSubtitles() override {
        StandInCutsceneProp::DrawSubtitles();
        DrawCaption();
    }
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
    gCutsceneServices.IsCurrentCutsceneProp = [](QEProp* prop) { return StandInCutsceneProp::IsCurrent(prop); };
    gTriggerPropServices.LocationSetTextID = LocationSetTextID;
    gCaptionId = 0;
}

int StandInLocation_GetShowing() { return gCaptionId && gb.gameTime < gCaptionEnd ? gCaptionId : 0; }
