// The game-state machine: the table of top-level states (global loading,
// language, front-end loading, front end, level loading, play), switches
// between them with an optional fade out, a gap of frames and an optional
// fade in, and the state heap, whose marks release a whole state's memory
// at once. One instance, gGMState: Game_Init initialises it, Game_Update
// updates it and Game_Draw draws it.
//
// Fades and gaps are counted in display periods (gDisplay.framePeriod), not
// in the measured frame time. Main thread only.
#pragma once

#include "platform/types.h"

enum GameStateId {
    GAMESTATE_LOAD_GLOBAL_RESOURCES = 0,
    GAMESTATE_LANGUAGE = 1,
    GAMESTATE_LOAD_FRONT_END = 2,
    GAMESTATE_FRONT_END = 3,
    GAMESTATE_LOAD_LEVEL = 4,
    GAMESTATE_IN_GAME = 5,
};

// Row flags.
enum {
    GAMESTATE_FLAG_PUSH_MARK = 1, // push a heap mark on entry
    // Release every mark when the next state is entered, and leave first on
    // every switch away (transition bit 1 added).
    GAMESTATE_FLAG_RELEASE_MARKS = 2,
};

// Transition bits of a switch.
enum {
    GAMESTATE_LEAVE_FIRST = 1,      // leave at once, then wait the gap
    GAMESTATE_FADE_OUT = 2,
    GAMESTATE_FADE_OUT_UPDATE = 4,  // fade out, updating the old state
    GAMESTATE_FADE_IN = 8,
    GAMESTATE_FADE_IN_UPDATE = 16,  // fade in, updating the new state
};

struct GameStateMachineState {
    int id; // -1 ends the table
    const char* name;
    u32 flags;
    int reserved;
    void (*pfnInit)();
    void (*pfnUpdate)();
    void (*pfnDraw)();
    void (*pfnDeinit)();
};

struct GameStateMachineInit {
    int initialState;
    float fadeInTime;  // seconds
    float fadeOutTime; // seconds
    u32 fadeColour;    // red in the lowest byte ... alpha in the top byte
    // Replace the default fill of their phase; progress 0 clear .. 1 faded.
    void (*pfnDrawFadeIn)(GameStateMachineInit* init, float progress);
    void (*pfnDrawGap)(GameStateMachineInit* init, float progress);
    void (*pfnDrawFadeOut)(GameStateMachineInit* init, float progress);
    // Around the state's own function of that name.
    void (*pfnPreInit)(GameStateMachineInit* init);
    void (*pfnPostInit)(GameStateMachineInit* init);
    void (*pfnPreUpdate)(GameStateMachineInit* init);
    void (*pfnPostUpdate)(GameStateMachineInit* init);
    void (*pfnPreDraw)(GameStateMachineInit* init);
    void (*pfnPostDraw)(GameStateMachineInit* init);
    void (*pfnPreDeinit)(GameStateMachineInit* init);
    void (*pfnPostDeinit)(GameStateMachineInit* init);
};

// Marks of the current engine heap. Without a current heap, pushes and pops
// do nothing. At most MAX_MARKS are held: a push beyond them, or a pop with
// none held, is refused (and asserts).
class GameStateHeap {
public:
    enum { MAX_MARKS = 8 };
    void Init();
    void HeapMarkPush();
    void HeapMarkPop();
    void HeapMarkPopAll();

    int top; // -1 when empty
    void* marks[MAX_MARKS];
};

class GameStateMachine {
public:
    enum { PHASE_STEADY = 0, PHASE_FADE_OUT = 1, PHASE_GAP = 2, PHASE_FADE_IN = 3, GAP_FRAMES = 3 };

    // Counts the rows, clears everything, stores init (may be null) and
    // enters its initial state (0 without a record).
    void Init(GameStateMachineState* table, GameStateMachineInit* init);
    // Takes effect in the next Update and overwrites a request not yet
    // started. A non-zero colour replaces the fade colour. -1 means no state;
    // ids beyond the table are refused (and assert).
    void SwitchState(int state, int flags, unsigned int colour);
    void Update();
    // The current state's drawing, then the fade or gap fill.
    void Draw();
    // The current row; null during the gap.
    const GameStateMachineState* GetCurrState() const { return pCurrState; }
    // The row of the state left last; null before the first switch.
    const GameStateMachineState* GetLastState() const;
    u32 GetFadeColor() const;

    void SwitchOut();
    void SwitchIn();

    int lastState;
    int currState;
    int nextState;
    int stateCount;
    int framesInState;
    float timeInState;
    GameStateMachineState* pStates;
    GameStateMachineState* pCurrState;
    u32 fadeColour;
    float fadeProgress;
    u32 transitionFlags;
    int gapFrames;
    int phase;
    GameStateMachineInit* pInit;
    GameStateHeap heap;

private:
    void UpdateCurrent();
    void Fill(void (*hook)(GameStateMachineInit*, float));
};

extern GameStateMachine gGMState;
extern GameStateMachineState gameStates[];
extern GameStateMachineInit gameStateInit;

// The state functions of game state 0 (all but the update do nothing).
void LoadGlobalResources_Init();
void LoadGlobalResources_Update();
void LoadGlobalResources_Draw();
void LoadGlobalResources_Deinit();
