/*
 * Runs the game as one state at a time out of a table of function rows, with screen fades and heap
 * clean-up between states. SwitchState only records a request; Update carries it out, stepping
 * through an optional fade-out, a gap with no state and a fade-in, while Draw paints the state and
 * then the fill for the current phase. SwitchOut and SwitchIn call the rows' Deinit and Init
 * between the optional hooks of the init record. The row flags tell SwitchIn when to mark the heap
 * and when to release it to the marks.
 */
#include "game/flow/states/GameStateMachine.h"

#include <assert.h>

#include "engine/core/QEHeap.h"
#include "engine/core/System_GC.h"
#include "engine/render/View.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/states/InGame.h"
#include "game/flow/states/LoadLevel.h"
#include "platform/os.h"

GameStateMachine gGMState;

namespace {

// The wrappers below read the service pointer at the time of the call, so the table can name them
// before the menus area has filled gMenuServices; an entry still null does nothing.
void Run(void (*fn)()) {
    if (fn) {
        fn();
    }
}

// The menu states belong to the menus area, which fills gMenuServices.
void Language_Init() { Run(gMenuServices.language.Init); }
void Language_Update() { Run(gMenuServices.language.Update); }
void Language_Draw() { Run(gMenuServices.language.Draw); }
void Language_Deinit() { Run(gMenuServices.language.Deinit); }
void FrontEnd_Init() { Run(gMenuServices.frontEnd.Init); }
void FrontEnd_Update() { Run(gMenuServices.frontEnd.Update); }
void FrontEnd_Draw() { Run(gMenuServices.frontEnd.Draw); }
void FrontEnd_Deinit() { Run(gMenuServices.frontEnd.Deinit); }

// Seconds per Update, for the fades and timeInState. Without a positive display period it falls
// back to 1/60, so a fade still moves on.
float Period() { return gDisplay.framePeriod > 0.0f ? gDisplay.framePeriod : 1.0f / 60.0f; }

} // namespace

// Rows are reached by position and the id only ends the table at -1, so keep them in id order. A
// loading row pushes a mark and the row after it releases, so what is loaded stays through
// FrontEnd or InGame and goes once that state has been left.
GameStateMachineState gameStates[] = {
    {0, "LoadGlobalResources", 0, -1, LoadGlobalResources_Init, LoadGlobalResources_Update,
     LoadGlobalResources_Draw, LoadGlobalResources_Deinit},
    {1, "Language", GAMESTATE_FLAG_PUSH_MARK | GAMESTATE_FLAG_RELEASE_MARKS, -1, Language_Init, Language_Update,
     Language_Draw, Language_Deinit},
    {2, "LoadFrontEnd", GAMESTATE_FLAG_PUSH_MARK, -1, LoadLevel_Init, LoadLevel_Update, LoadLevel_Draw,
     LoadLevel_Deinit},
    {3, "FrontEnd", GAMESTATE_FLAG_RELEASE_MARKS, -1, FrontEnd_Init, FrontEnd_Update, FrontEnd_Draw,
     FrontEnd_Deinit},
    {4, "LoadLevel", GAMESTATE_FLAG_PUSH_MARK, -1, LoadLevel_Init, LoadLevel_Update, LoadLevel_Draw,
     LoadLevel_Deinit},
    {5, "InGame", GAMESTATE_FLAG_RELEASE_MARKS, -1, InGame_Init, InGame_Update, InGame_Draw, InGame_Deinit},
    {-1, nullptr, 0, -1, nullptr, nullptr, nullptr, nullptr},
};

GameStateMachineInit gameStateInit = {0, 0.4f, 0.4f, 0x80000000u, nullptr, nullptr, nullptr, nullptr, nullptr,
                                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// ------------------------------------------------------------ state heap

void GameStateHeap::Init() {
    top = -1;
    for (void*& m : marks) {
        m = (void*)-1;
    }
}

void GameStateHeap::HeapMarkPush() {
    QEHeap* heap = QEHeap::Current();
    if (!heap) {
        return;
    }
    assert(top < MAX_MARKS - 1 && "state heap marks are bounded");
    // Tested again because a build with NDEBUG drops the assert.
    if (top >= MAX_MARKS - 1) {
        OSReport("game state: heap mark refused, %d held\n", MAX_MARKS);
        return;
    }
    marks[++top] = heap->Mark();
    OSReport("game state: heap mark %d pushed\n", top);
}

void GameStateHeap::HeapMarkPop() {
    QEHeap* heap = QEHeap::Current();
    if (!heap) {
        return;
    }
    assert(top >= 0 && "no state heap mark to pop");
    if (top < 0) {
        return;
    }
    // Frees what was allocated since the mark, so the heap current now must be the one that was
    // current at the push.
    heap->Release(marks[top]);
    marks[top] = (void*)-1;
    OSReport("game state: heap mark %d released\n", top);
    top--;
}

void GameStateHeap::HeapMarkPopAll() {
    // Needed for the loop to end: without a current heap HeapMarkPop returns before it lowers top.
    if (!QEHeap::Current()) {
        return;
    }
    while (top >= 0) {
        HeapMarkPop();
    }
}

// --------------------------------------------------------------- machine

void GameStateMachine::Init(GameStateMachineState* table, GameStateMachineInit* init) {
    stateCount = 0;
    while (table && table[stateCount].id != -1) {
        stateCount++;
    }
    lastState = -1;
    nextState = -1;
    framesInState = 0;
    timeInState = 0.0f;
    pStates = table;
    pCurrState = nullptr;
    fadeColour = 0;
    fadeProgress = 0.0f;
    transitionFlags = 0;
    gapFrames = 0;
    phase = PHASE_STEADY;
    heap.Init();
    pInit = init;
    currState = init ? init->initialState : 0;
    // The first state is entered at once, with no fade or gap. An initial state outside the table
    // leaves the machine idle until SwitchState names a valid one.
    if (currState >= 0 && currState < stateCount) {
        nextState = currState;
        SwitchIn();
    } else {
        currState = -1;
    }
}

// A later call replaces a request not yet carried out. A zero colour keeps the one set before.
// State -1 withdraws a request in the steady phase, but during a fade-out or gap it leaves the
// machine with no state.
void GameStateMachine::SwitchState(int state, int flags, unsigned int colour) {
    assert(state < stateCount && "no such game state");
    if (state >= stateCount || state < -1) {
        OSReport("game state: switch to %d refused (%d states)\n", state, stateCount);
        return;
    }
    if (colour) {
        fadeColour = colour;
    }
    // Forces the gap even without a fade, so that some frames pass between this state's Deinit and
    // the release of its heap memory.
    if (pCurrState && (pCurrState->flags & GAMESTATE_FLAG_RELEASE_MARKS)) {
        flags |= GAMESTATE_LEAVE_FIRST;
    }
    nextState = state;
    transitionFlags = (u32)flags;
}

const GameStateMachineState* GameStateMachine::GetLastState() const {
    return lastState >= 0 && lastState < stateCount ? &pStates[lastState] : nullptr;
}

// The fade sets the top byte, up to 128: colour 0x00FF8000 at progress 0.5 gives 64 << 24, so
// 0x40FF8000.
u32 GameStateMachine::GetFadeColor() const {
    u32 base = fadeColour ? fadeColour : (pInit ? pInit->fadeColour : 0u);
    return base | ((u32)(int)(128.0f * fadeProgress) << 24);
}

void GameStateMachine::SwitchOut() {
    if (pCurrState) {
        if (pInit && pInit->pfnPreDeinit) {
            pInit->pfnPreDeinit(pInit);
        }
        if (pCurrState->pfnDeinit) {
            pCurrState->pfnDeinit();
        }
        if (pInit && pInit->pfnPostDeinit) {
            pInit->pfnPostDeinit(pInit);
        }
    }
    lastState = currState;
    pCurrState = nullptr;
    currState = -1;
}

void GameStateMachine::SwitchIn() {
    currState = nextState;
    // Cleared before Init runs, so that a SwitchState call made from Init stands as the next
    // request.
    nextState = -1;
    framesInState = 0;
    timeInState = 0.0f;
    if (currState == -1) {
        pCurrState = nullptr;
        return;
    }
    // The old marks go before the new one is pushed, and both before Init, so that Init's
    // allocations lie above the new mark.
    if (lastState >= 0 && lastState < stateCount && (pStates[lastState].flags & GAMESTATE_FLAG_RELEASE_MARKS)) {
        heap.HeapMarkPopAll();
    }
    pCurrState = &pStates[currState];
    OSReport("game state: %s\n", pCurrState->name);
    if (pCurrState->flags & GAMESTATE_FLAG_PUSH_MARK) {
        heap.HeapMarkPush();
    }
    if (pInit && pInit->pfnPreInit) {
        pInit->pfnPreInit(pInit);
    }
    if (pCurrState->pfnInit) {
        pCurrState->pfnInit();
    }
    if (pInit && pInit->pfnPostInit) {
        pInit->pfnPostInit(pInit);
    }
}

void GameStateMachine::UpdateCurrent() {
    if (!pCurrState) {
        return;
    }
    // The state's update may switch states and so change the row.
    GameStateMachineState* row = pCurrState;
    if (pInit && pInit->pfnPreUpdate) {
        pInit->pfnPreUpdate(pInit);
    }
    if (row->pfnUpdate) {
        row->pfnUpdate();
    }
    if (pInit && pInit->pfnPostUpdate) {
        pInit->pfnPostUpdate(pInit);
    }
}

void GameStateMachine::Update() {
    const float period = Period();
    const u32 fadeIn = GAMESTATE_FADE_IN | GAMESTATE_FADE_IN_UPDATE;
    switch (phase) {
    case PHASE_STEADY:
        if (nextState == -1) {
            UpdateCurrent();
        } else if (transitionFlags & (GAMESTATE_FADE_OUT | GAMESTATE_FADE_OUT_UPDATE)) {
            fadeProgress = 0.0f;
            phase = PHASE_FADE_OUT;
            if (transitionFlags & GAMESTATE_FADE_OUT_UPDATE) {
                UpdateCurrent();
            }
        } else if (transitionFlags & GAMESTATE_LEAVE_FIRST) {
            SwitchOut();
            gapFrames = 0;
            // Full fade, so the gap is filled completely and a fade-in starts from there.
            fadeProgress = 1.0f;
            phase = PHASE_GAP;
        } else {
            // Copied first, as the new state's Init may call SwitchState and overwrite
            // transitionFlags.
            const u32 flags = transitionFlags;
            SwitchOut();
            SwitchIn();
            if (flags & fadeIn) {
                phase = PHASE_FADE_IN;
                if (flags & GAMESTATE_FADE_IN_UPDATE) {
                    UpdateCurrent();
                }
            } else {
                UpdateCurrent();
            }
        }
        break;
    case PHASE_FADE_OUT:
        // With a fade time of 0.4 and a period of 1/60 each call adds about 0.042, so the fade
        // takes about 24 calls.
        fadeProgress += period / (pInit ? pInit->fadeOutTime : 0.5f);
        if (fadeProgress >= 1.0f) {
            SwitchOut();
            gapFrames = 0;
            phase = PHASE_GAP;
            fadeProgress = 1.0f;
        } else if (transitionFlags & GAMESTATE_FADE_OUT_UPDATE) {
            UpdateCurrent();
        }
        break;
    case PHASE_GAP:
        gapFrames++;
        // GAP_FRAMES calls pass with no state; the call after them enters the next one.
        if (gapFrames > GAP_FRAMES) {
            const u32 flags = transitionFlags;
            SwitchIn();
            phase = (flags & fadeIn) ? PHASE_FADE_IN : PHASE_STEADY;
            // Runs whatever the fade flags say, so the new state has had one update before it is
            // first drawn.
            UpdateCurrent();
        }
        break;
    case PHASE_FADE_IN:
        // A switch requested during the fade-in waits until the phase is steady again, though its
        // flags already count in the test below.
        fadeProgress -= period / (pInit ? pInit->fadeInTime : 0.5f);
        if (fadeProgress <= 0.0f) {
            phase = PHASE_STEADY;
            fadeProgress = 0.0f;
        }
        if (transitionFlags & GAMESTATE_FADE_IN_UPDATE) {
            UpdateCurrent();
        }
        break;
    }
    // Counted in every phase. SwitchIn zeroes both, so a state entered by Update sees 0 in its
    // first update.
    framesInState++;
    timeInState += period;
}

// A hook replaces the default fill entirely. The default passes the colour's bytes lowest first:
// 0x40FF8000 becomes 0, 128, 255, 64.
void GameStateMachine::Fill(void (*hook)(GameStateMachineInit*, float)) {
    if (hook) {
        hook(pInit, fadeProgress);
        return;
    }
    View* view = View::GetCurrent();
    if (view) {
        const u32 c = GetFadeColor();
        view->ClearBuffer((int)(c & 0xFF), (int)((c >> 8) & 0xFF), (int)((c >> 16) & 0xFF), (int)(c >> 24));
    }
}

void GameStateMachine::Draw() {
    if (pCurrState && phase != PHASE_GAP) {
        GameStateMachineState* row = pCurrState;
        if (pInit && pInit->pfnPreDraw) {
            pInit->pfnPreDraw(pInit);
        }
        if (row->pfnDraw) {
            row->pfnDraw();
        }
        if (pInit && pInit->pfnPostDraw) {
            pInit->pfnPostDraw(pInit);
        }
    }
    // After the state's own drawing, so that the fill lies over the picture; the steady phase adds
    // nothing.
    switch (phase) {
    case PHASE_FADE_OUT:
        Fill(pInit ? pInit->pfnDrawFadeOut : nullptr);
        break;
    case PHASE_GAP:
        Fill(pInit ? pInit->pfnDrawGap : nullptr);
        break;
    case PHASE_FADE_IN:
        Fill(pInit ? pInit->pfnDrawFadeIn : nullptr);
        break;
    default:
        break;
    }
}
