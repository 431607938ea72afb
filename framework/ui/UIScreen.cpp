/*
 * Turns event lines of a screen file into messages and runs the screen stack those messages drive.
 * An event holds interned names after LoadLine, object pointers after Resolve, and delivers
 * through Send, so Resolve has to run once the tree is loaded and before the first Update. Screens
 * send their events on input, enter and exit; those aimed at the system arrive in
 * UISystem::Message, which records a request in transitionType and pPending. UISystem::Update then
 * carries it through exit, stack change and enter, using three flags as the hand-over between
 * steps.
 */
#include "framework/ui/UIScreen.h"

#include <cassert>
#include <cstring>

#include "engine/core/QEString.h"
#include "framework/ui/UIControls.h"
#include "framework/ui/UIElements.h"
#include "platform/os.h"

namespace {

// Indexed by message id, so the order must follow UIMessageId. The spelling is file format: a
// screen file has to write "Deactive". UIMSG_EXIT_FINISHED lies outside the table and cannot be
// named in a file.
const char* const kMessageNames[UIMSG_COUNT] = {
    "None",     "Reset",      "Show",           "Hide",         "Enable",       "Disable",
    "Activate", "Deactive",   "Select",         "Deselect",     "SelectNext",   "SelectPrevious",
    "SetSelection", "ChangeScreen", "PushScreen", "PopScreen",
};

const u8 kMessageArgTypes[UIMSG_COUNT] = {
    UIARG_NONE, UIARG_NONE, UIARG_NONE, UIARG_NONE, UIARG_NONE, UIARG_NONE,   UIARG_NONE,   UIARG_NONE,
    UIARG_NONE, UIARG_NONE, UIARG_NONE, UIARG_NONE, UIARG_INT,  UIARG_OBJECT, UIARG_OBJECT, UIARG_NONE,
};

// Same order as the EVENT_ values, since UIScreen::LoadLine uses one index for both this table and
// events.
const char* const kScreenEventNames[UIScreen::EVENT_COUNT] = {
    "OnEnter", "OnExit", "OnUpPressed", "OnDownPressed", "OnLeftPressed", "OnRightPressed", "OnSelectPressed",
    "OnCancelPressed",
};

} // namespace

int GetMessageFromString(const char* text) {
    if (!text) {
        return 0;
    }
    for (int i = 0; i < UIMSG_COUNT; i++) {
        if (Str_CompareIgnoreCase(kMessageNames[i], text) == 0) {
            return i;
        }
    }
    return 0;
}

// The range test matters for ids such as 0x8001, which would index far past the 16 entries.
int GetScriptArgType(int id) { return id >= 0 && id < UIMSG_COUNT ? (int)kMessageArgTypes[id] : (int)UIARG_NONE; }

// ---------------------------------------------------------------- events

bool UIEvent::LoadLine(const char* name, UIDataLine* line) {
    if (!line->IsField(name)) {
        return false;
    }
    QEIni* ini = line->GetIni();
    if (!ini) {
        return true;
    }
    // Order in the file counts: an "argument" placed before its "message" is looked up with
    // message still 0, gets UIARG_NONE and is dropped.
    for (QEIniLine* sub = ini->GetSubLine(line); sub; sub = ini->GetNextLine(sub)) {
        if (sub->IsField("target")) {
            // A repeated "target" replaces the earlier one, so the earlier name's count is given
            // back first.
            UIStringTable_Remove(targetName);
            targetName = UIStringTable_Add(sub->GetString(0));
        } else if (sub->IsField("message")) {
            message = GetMessageFromString(sub->GetString(0));
        } else if (sub->IsField("argument")) {
            switch (GetScriptArgType(message)) {
            case UIARG_INT:
                argument = sub->GetInt(0);
                break;
            case UIARG_FLOAT: {
                // Copies the bits instead of converting the value: 1.0 is stored as 0x3F800000,
                // not as 1.
                f32 f = sub->GetFloat(0);
                u32 bits;
                memcpy(&bits, &f, 4);
                argument = (intptr_t)bits;
                break;
            }
            case UIARG_OBJECT:
                UIStringTable_Remove(argumentName);
                argumentName = UIStringTable_Add(sub->GetString(0));
                break;
            default:
                break;
            }
        }
    }
    return true;
}

// The target comes first because the argument is searched from it: with target "system", a screen
// id is found among the system's own children. An unknown target leaves pTarget null and Send
// gives -1; an unknown argument becomes 0. Both names are given back either way.
void UIEvent::Resolve(UIObject* owner) {
    if (targetName) {
        pTarget = owner->Find(targetName);
        UIStringTable_Remove(targetName);
        targetName = nullptr;
    }
    if (pTarget && GetScriptArgType(message) == UIARG_OBJECT && argumentName) {
        argument = (intptr_t)pTarget->Find(argumentName);
    }
    if (argumentName) {
        UIStringTable_Remove(argumentName);
        argumentName = nullptr;
    }
}

int UIEvent::Send() {
    if (!pTarget || message == 0) {
        return -1;
    }
    UIScriptMessage msg(message, (void*)argument);
    return pTarget->Message(&msg);
}

void UIEvent::Release() {
    UIStringTable_Remove(targetName);
    UIStringTable_Remove(argumentName);
    targetName = nullptr;
    argumentName = nullptr;
}

// ---------------------------------------------------------------- screen

UI_DEFINE_DESCRIPTOR(UIScreen, "UIScreen", &UIContainer::descriptor);

// UIEvent has no destructor, so names that were never resolved would stay counted in the string
// table without this loop.
void UIScreen::Deinit() {
    for (UIEvent& e : events) {
        e.Release();
    }
    UIContainer::Deinit();
}

bool UIScreen::LoadLine(UIDataLine* line) {
    for (int i = 0; i < EVENT_COUNT; i++) {
        if (events[i].LoadLine(kScreenEventNames[i], line)) {
            return true;
        }
    }
    return UIContainer::LoadLine(line);
}

void UIScreen::Resolve() {
    // The exit report goes to the parent: only the system completes it.
    if (!ui_cast<UISystem*>(pParent) && pParent) {
        OSReport("UI: screen \"%s\" is not a direct child of the system; its exit never completes\n",
                 id ? id : "");
        assert(!"a screen must be a direct child of the UI system");
    }
    UIContainer::Resolve();
    for (UIEvent& e : events) {
        e.Resolve(this);
    }
}

void UIScreen::Update() {
    // An event sent here may request a switch, but this screen stays current until a later Update,
    // so its children still get their update below.
    UpdateInput();
    UIContainer::Update();
}

void UIScreen::OnEnter() { events[EVENT_ENTER].Send(); }

// The report only sets a flag in the system; the stack is not changed inside this call. An
// override that delays its exit must send the report itself when done.
void UIScreen::OnExit() {
    events[EVENT_EXIT].Send();
    if (pParent) {
        pParent->SendMessage(UIMSG_EXIT_FINISHED);
    }
}

// The first press that matches uses up the frame even if its event has no target: left and up
// together send only OnLeftPressed.
void UIScreen::UpdateInput() {
    UIInputTracker* input = UIInput(-1);
    if (input->WasPressed(FE_CANCEL)) {
        events[EVENT_CANCEL].Send();
    } else if (input->WasPressed(FE_SELECT)) {
        events[EVENT_SELECT].Send();
    } else if (UIControls_DirectionPressed(FE_LEFT, -1)) {
        events[EVENT_LEFT].Send();
    } else if (UIControls_DirectionPressed(FE_RIGHT, -1)) {
        events[EVENT_RIGHT].Send();
    } else if (UIControls_DirectionPressed(FE_UP, -1)) {
        events[EVENT_UP].Send();
    } else if (UIControls_DirectionPressed(FE_DOWN, -1)) {
        events[EVENT_DOWN].Send();
    }
}

// ---------------------------------------------------------------- system

UI_DEFINE_DESCRIPTOR(UISystem, "UISystem", &UIContainer::descriptor);

// Calling this again is harmless, as Register skips a descriptor already listed. FindByName
// returns the first match, so a type registered later under one of these names is not found.
void UISystem_RegisterTypes() {
    UIObjectDescriptor::Register(&UIContainer::descriptor);
    UIObjectDescriptor::Register(&UIImage::descriptor);
    UIObjectDescriptor::Register(&UIText::descriptor);
    UIObjectDescriptor::Register(&UIModel::descriptor);
    UIObjectDescriptor::Register(&UIAnimatedModel::descriptor);
    UIObjectDescriptor::Register(&UIReference::descriptor);
    UIObjectDescriptor::Register(&UIScreen::descriptor);
    UIObjectDescriptor::Register(&UIVideoScreen::descriptor);
    UIObjectDescriptor::Register(&UIButton::descriptor);
    UIObjectDescriptor::Register(&UIButtonGroup::descriptor);
}

void UISystem::Init() {
    UIControls_Setup();
    UISystem_RegisterTypes();
    UIContainer::Init();
    transitionType = TRANSITION_NONE;
    top = 0;
    for (UIScreen*& s : stack) {
        s = nullptr;
    }
    pPending = nullptr;
    pPrevious = nullptr;
    bExitRequested = 0;
    bEnterPending = 0;
    bExitFinished = 0;
}

void UISystem::Update() {
    UIControls_Update();
    if (bExitRequested) {
        bExitRequested = 0;
        if (UIScreen* s = GetCurrentScreen()) {
            s->OnExit();
        }
    }
    if (bExitFinished) {
        bExitFinished = 0;
        // Read before DoTransition, which may overwrite or clear this slot.
        pPrevious = GetCurrentScreen();
        DoTransition();
    }
    if (bEnterPending) {
        bEnterPending = 0;
        if (UIScreen* s = GetCurrentScreen()) {
            s->OnEnter();
        }
        if (!bExitFinished) {
            transitionType = TRANSITION_NONE;
        }
    }
    if (UIScreen* s = GetCurrentScreen()) {
        s->Update();
    }
}

void UISystem::Draw(const RenderContext& ctx) {
    // The new top screen has not had its OnEnter yet. This happens when a screen is set while none
    // was current: it waits for the next Update.
    if (bEnterPending) {
        return;
    }
    if (UIScreen* s = GetCurrentScreen()) {
        s->Draw(ctx);
    }
}

int UISystem::Message(UIMessage* msg) {
    switch (msg->id) {
    case UIMSG_CHANGE_SCREEN:
        // An object that is not a screen casts to null, and null is accepted as a request for no
        // screen.
        ChangeScreen_Internal(ui_cast<UIScreen*>(msg->GetObject()));
        break;
    case UIMSG_PUSH_SCREEN:
        PushScreen_Internal(ui_cast<UIScreen*>(msg->GetObject()));
        break;
    case UIMSG_POP_SCREEN:
        PopScreen_Internal();
        break;
    case UIMSG_EXIT_FINISHED:
        bExitFinished = 1;
        return 1;
    default:
        break;
    }
    return UIContainer::Message(msg);
}

void UISystem::ChangeScreen(const char* screenId) {
    UIScriptMessage msg(UIMSG_CHANGE_SCREEN, FindChild(screenId));
    Message(&msg);
}

void UISystem::PushScreen(const char* screenId) {
    UIScriptMessage msg(UIMSG_PUSH_SCREEN, FindChild(screenId));
    Message(&msg);
}

void UISystem::ChangeScreen(UIScreen* screen) {
    UIScriptMessage msg(UIMSG_CHANGE_SCREEN, screen);
    Message(&msg);
}

void UISystem::PushScreen(UIScreen* screen) {
    UIScriptMessage msg(UIMSG_PUSH_SCREEN, screen);
    Message(&msg);
}

void UISystem::PopScreen() { SendMessage(UIMSG_POP_SCREEN); }

void UISystem::ChangeScreen_Internal(UIScreen* screen) {
    if (transitionType == TRANSITION_CHANGE && pPending == screen) {
        return;
    }
    transitionType = TRANSITION_CHANGE;
    pPending = screen;
    ProvokeTransition();
}

void UISystem::PushScreen_Internal(UIScreen* screen) {
    if (transitionType == TRANSITION_PUSH && pPending == screen) {
        return;
    }
    // top is an index, so 8 means nine screens are stacked. Refusing before any field is written
    // leaves a running transition intact.
    if (top + 1 >= STACK_SIZE) {
        OSReport("UI: screen stack full (%d); push ignored\n", (int)STACK_SIZE);
        return;
    }
    transitionType = TRANSITION_PUSH;
    pPending = screen;
    ProvokeTransition();
}

void UISystem::PopScreen_Internal() {
    if (transitionType == TRANSITION_POP) {
        return;
    }
    if (top <= 0) {
        OSReport("UI: pop with one screen stacked ignored\n");
        return;
    }
    transitionType = TRANSITION_POP;
    // DoTransition does not read this for a pop; it uncovers the slot below.
    pPending = stack[top - 1];
    ProvokeTransition();
}

// Only the current screen gets OnExit. Clearing A, B, C to D exits C, empties slots 2 and 1, then
// puts D in slot 0.
void UISystem::ClearStack(UIScreen* screen) {
    transitionType = TRANSITION_CLEAR;
    pPending = screen;
    ProvokeTransition();
}

// An entered screen must exit first, so the change waits for Update. With no current screen, or
// one still waiting for its enter, the stack changes at once; a screen replaced while waiting gets
// neither OnEnter nor OnExit.
void UISystem::ProvokeTransition() {
    if (!bEnterPending) {
        if (GetCurrentScreen()) {
            bExitRequested = 1;
            return;
        }
        pPrevious = nullptr;
    }
    DoTransition();
}

void UISystem::DoTransition() {
    switch (transitionType) {
    case TRANSITION_CHANGE:
        stack[top] = pPending;
        break;
    case TRANSITION_PUSH:
        if (top + 1 < STACK_SIZE) {
            top++;
            stack[top] = pPending;
        }
        break;
    case TRANSITION_POP:
        if (top > 0) {
            stack[top] = nullptr;
            top--;
        }
        break;
    case TRANSITION_CLEAR:
        for (; top > 0; top--) {
            stack[top] = nullptr;
        }
        stack[0] = pPending;
        break;
    default:
        break;
    }
    pPending = nullptr;
    // With no screen on top no enter step will follow, so the type is reset here; left at POP, it
    // would make PopScreen_Internal refuse the next pop.
    if (!stack[top]) {
        bEnterPending = 0;
        transitionType = TRANSITION_NONE;
    } else {
        bEnterPending = 1;
    }
}
