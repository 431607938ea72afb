/*
 * Drives the two screens that cover a load and take themselves off their UI system. LoadingScreen
 * leaves without input once the loader is at step 5: OnExit only sets bExiting, later updates
 * darken the screen, and UIScreen::OnExit is called at black. PausedLoadingScreen leaves on a
 * press of control 12, which counts only after loading unless Resolve found no paw. The load waits
 * for its screen to go, so a screen that never pops holds it open.
 */
#include "game/flow/states/LoadingScreen.h"

#include <math.h>

#include "engine/core/System_GC.h"
#include "engine/render/View.h"
#include "framework/sound/PXSound.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/states/GameStateMachine.h"
#include "game/flow/states/LoadLevel.h"
#include "game/flow/records/MissionData.h"

UI_DEFINE_DESCRIPTOR(LoadingScreen, "LoadingScreen", &UIScreen::descriptor);
UI_DEFINE_DESCRIPTOR(PausedLoadingScreen, "PausedLoadingScreen", &UIScreen::descriptor);

namespace {

enum { LOADER_DONE = 5, CONTROL_PROMPT = 12 };

// The cutscene system's states in which a cutscene is loading under the
// loading screen.
bool CutsceneLoading(CutsceneSystemBase* cs) {
    if (!cs || !cs->IsLoaded()) {
        return false;
    }
    const int state = cs->GetState();
    return state == 1 || state == 4 || state == 2;
}

// PopScreen is not told which screen to pop, so the caller must be the one its system would take
// off. A screen whose root is no UISystem stays where it is.
void PopSelf(UIObject* screen) {
    if (UISystem* system = ui_cast<UISystem*>(screen->GetRoot())) {
        system->PopScreen();
    }
}

void SetGrey(Attributes& a, float v) {
    a.colour.x = a.colour.y = a.colour.z = v;
}

} // namespace

// ------------------------------------------------------------ LoadingScreen

void LoadingScreen::Init() {
    UIScreen::Init();
    bExiting = 0;
}

void LoadingScreen::OnEnter() {
    UIScreen::OnEnter();
    bVisible = 1;
    attributes.colour = QEVector4{0.0f, 0.0f, 0.0f, 1.0f};
    // Without its flag the colour would not reach the children, and the
    // fade would show nothing of itself.
    attributes.flags |= UIATTR_COLOUR;
    bExiting = 0;
    PXSound_StopAll();
}

void LoadingScreen::OnExit() { bExiting = 1; }

void LoadingScreen::Update() {
    UIScreen::Update();
    // At 1/60 s a step is 3 / 60 = 0.05, so a full fade takes about 20 updates.
    const float step = (float)FADE_PER_SECOND * gUpdateTimeDelta;
    if (bExiting) {
        // Tested before this update's darkening, so the update that reaches 0 still leaves a black
        // frame to draw and the next one reports the exit. A fade out begun at 0.4 lasts only 0.4
        // / 3, about 0.13 s.
        if (attributes.colour.x <= 0.0f) {
            // The exit is reported once black; the system then pops it.
            bExiting = 0;
            UIScreen::OnExit();
        }
        SetGrey(attributes, fmaxf(attributes.colour.x - step, 0.0f));
        return;
    }
    if (LoadLevel_GetState() == LOADER_DONE) {
        CutsceneSystemBase* cs = gb.pCutsceneSystem;
        if (gGMState.currState != GAMESTATE_LOAD_FRONT_END && !CutsceneLoading(cs) && !(cs && cs->IsPlaying())) {
            if (MissionData* missions = GetMissionData()) {
                missions->Update();
            }
        }
        // Asked again instead of reusing the answer above, since the mission update in between
        // could change the cutscene state. A cutscene found loading here keeps the screen up.
        if (CutsceneLoading(cs)) {
            // The opening cutscene finishes loading under the screen.
            cs->Update();
        } else {
            PopSelf(this);
        }
    }
    SetGrey(attributes, fminf(attributes.colour.x + step, 1.0f));
}

void LoadingScreen::Draw(const RenderContext& ctx) {
    if (View* view = View::GetCurrent()) {
        view->ClearZBuffer(true);
    }
    UIContainer::Draw(ctx);
}

// ------------------------------------------------------ PausedLoadingScreen

void PausedLoadingScreen::Init() {
    UIScreen::Init();
    bInputBlocked = 0;
    bWaitForLoad = 1;
    pBaseScreen = nullptr;
    pPrompt = nullptr;
    pProgress = nullptr;
    pPaw = nullptr;
    pawValue = 0.0f;
    progressCountdown = 0.0f;
    input.Init(INPUT_PAD0);
}

void PausedLoadingScreen::Resolve() {
    UIScreen::Resolve();
    UIContainer* root = (UIContainer*)GetRoot();
    // Looked up from the root because it is not a child of this screen. A failed lookup leaves
    // null, which later code tests; a null pPaw puts Update on its press-to-leave path.
    pBaseScreen = root && root->IsContainer() ? root->FindChild("BaseScreen") : nullptr;
    pProgress = nullptr;
    if (UIContainer* base = ui_cast<UIContainer*>(pBaseScreen)) {
        pProgress = ui_cast<UIContainer*>(base->FindChild("ProgressIndicator"));
    }
    pPaw = pProgress ? pProgress->FindChild("Paw") : nullptr;
    pPrompt = FindChild("Prompt");
    if (pPrompt) {
        pPrompt->SendMessage(UIMSG_HIDE);
    }
}

void PausedLoadingScreen::OnEnter() {
    UIScreen::OnEnter();
    bInputBlocked = 0;
    input.Init(INPUT_PAD0);
    input.Reset();
    if (LoadLevel_GetState() != LOADER_DONE) {
        progressCountdown = 1.0f;
        if (pProgress) {
            pProgress->SendMessage(UIMSG_SHOW);
        }
        if (pPrompt) {
            pPrompt->SendMessage(UIMSG_HIDE);
        }
    } else {
        if (pProgress) {
            pProgress->SendMessage(UIMSG_HIDE);
        }
        if (pPrompt) {
            pPrompt->SendMessage(UIMSG_SHOW);
        }
    }
}

bool PausedLoadingScreen::WasPromptPressed() const {
    if (UIInputTracker* current = UIInput(-1)) {
        if (current->WasPressed(CONTROL_PROMPT)) {
            return true;
        }
    }
    // Higher mode bits are ignored: 11 & 7 = 3 lets pad 0 count, 10 & 7 = 2 does not.
    const int mode = gb.gameMode & 7;
    return (mode == 1 || mode == 3) && input.WasPressed(CONTROL_PROMPT);
}

void PausedLoadingScreen::Update() {
    UIScreen::Update();
    if (bInputBlocked) {
        input.Reset();
    } else {
        input.UpdateTracker();
    }
    // Stored after the tracker ran, so a change of frontEndPad reaches the tracker one update
    // later.
    bInputBlocked = gb.frontEndPad >= 0;
    if (!bWaitForLoad) {
        return;
    }
    if (!pPaw) {
        // Nothing shows progress: the first press leaves, loaded or not.
        if (WasPromptPressed()) {
            PopSelf(this);
        }
        return;
    }
    // One turn per second; subtracting the floor keeps the fraction, so 0.98 + 0.05 = 1.03 becomes
    // 0.03.
    pawValue += gUpdateTimeDelta;
    pawValue -= floorf(pawValue);
    if (LoadLevel_GetState() != LOADER_DONE) {
        return;
    }
    if (pPrompt) {
        pPrompt->SendMessage(UIMSG_SHOW);
    }
    // Counts only once the loader is done, so the progress container stays about a second beyond
    // the load. The prompt can already be pressed during that second.
    if (progressCountdown > 0.0f) {
        progressCountdown -= gUpdateTimeDelta;
        if (progressCountdown <= 0.0f) {
            progressCountdown = 1.0f;
            if (pProgress) {
                pProgress->SendMessage(UIMSG_HIDE);
            }
        }
    }
    if (WasPromptPressed()) {
        PopSelf(this);
    }
}
