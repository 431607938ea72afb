// Messages written in screen files (events), screens that fire eight events
// from the front-end pad, and the UI system: the root of a UI, holding its
// screens as direct children, with a stack of the screens in use, exit and
// enter transitions between them, and only the top screen updated and
// drawn.
//
// Transitions: a request (change, push, pop, clear) asks the current screen
// to exit; once it reports its exit (message 0x8001 to its parent, the
// system) the stack changes and the new top screen is entered on the same
// Update. A plain screen reports at once, so a switch it requests during
// its Update completes on the next frame's Update. A later request during a
// running exit replaces the pending one; a repeated change to the same
// screen, or a second pop, is ignored.
//
// Screens must be direct children of the system: 0x8001 goes to a screen's
// parent, and a screen inside another container would never finish its
// exit (checked at Resolve).
//
// Main thread only.
#pragma once

#include "framework/ui/UIObject.h"

// Argument types of message ids 0 to 15.
enum UIMessageArgType {
    UIARG_NONE = 0,
    UIARG_OBJECT = 1, // named in the file, the object once resolved
    UIARG_INT = 2,
    UIARG_FLOAT = 3, // carried as the float's bits
};

// The id whose name equals text (case ignored); 0 when none.
int GetMessageFromString(const char* text);
int GetScriptArgType(int id);

// A message written in a screen file: target, message and argument. Names
// are interned until Resolve turns them into objects.
struct UIEvent {
    const char* targetName = nullptr;
    UIObject* pTarget = nullptr;
    s32 message = 0;
    intptr_t argument = 0;
    const char* argumentName = nullptr; // object arguments until resolved

    // False unless the line's field is name; then reads its "target",
    // "message" and "argument" sub-lines ("argument" by the type of the
    // message read so far).
    bool LoadLine(const char* name, UIDataLine* line);
    // The target through owner->Find, then an object argument through the
    // target's Find; names given back.
    void Resolve(UIObject* owner);
    // -1 without a target or with message None; else the target's answer.
    int Send();
    // Names back to the string table (objects being destroyed unresolved).
    void Release();
};

class UIScreen : public UIContainer {
public:
    UI_DECLARE_DESCRIPTOR();

    enum {
        EVENT_ENTER,
        EVENT_EXIT,
        EVENT_UP,
        EVENT_DOWN,
        EVENT_LEFT,
        EVENT_RIGHT,
        EVENT_SELECT,
        EVENT_CANCEL,
        EVENT_COUNT,
    };

    void Deinit() override;
    bool LoadLine(UIDataLine* line) override;
    void Resolve() override;
    // UpdateInput, then the children.
    void Update() override;
    // The OnEnter event.
    virtual void OnEnter();
    // The OnExit event, then 0x8001 to the parent.
    virtual void OnExit();
    // At most one event a frame from the current tracker: cancel (B), else
    // select (A), else left, right, up, down.
    void UpdateInput();

    UIEvent events[EVENT_COUNT];
};

class UISystem : public UIContainer {
public:
    UI_DECLARE_DESCRIPTOR();

    enum {
        STACK_SIZE = 9,
    };
    enum {
        TRANSITION_NONE = 0,
        TRANSITION_CHANGE = 1,
        TRANSITION_PUSH = 2,
        TRANSITION_POP = 3,
        TRANSITION_CLEAR = 4,
    };

    // The front-end readers, the ten framework types, an empty stack.
    void Init() override;
    void Update() override;
    // Only the current screen, and not while its enter is pending.
    void Draw(const RenderContext& ctx) override;
    int Message(UIMessage* msg) override;

    // By child id (no type test: an id that names no screen leads to no
    // current screen).
    void ChangeScreen(const char* id);
    void PushScreen(const char* id);
    void ChangeScreen(UIScreen* screen);
    void PushScreen(UIScreen* screen);
    void PopScreen();

    void ChangeScreen_Internal(UIScreen* screen);
    // A push onto a full stack is ignored with a warning.
    void PushScreen_Internal(UIScreen* screen);
    // A pop with one screen stacked is ignored with a warning.
    void PopScreen_Internal();
    void ClearStack(UIScreen* screen);
    void ProvokeTransition();
    void DoTransition();

    UIScreen* GetCurrentScreen() const { return stack[top]; }

    s32 transitionType;
    s32 top;
    UIScreen* stack[STACK_SIZE];
    UIScreen* pPending;
    UIScreen* pPrevious;
    u8 bExitRequested;
    u8 bEnterPending;
    u8 bExitFinished;
};

// The framework's ten types, in their registration order (UISystem::Init
// calls it; game code may call it before loading its own types).
void UISystem_RegisterTypes();
