/*
 * Runs the camera's states as a stack of pointers to descriptor rows, whose member functions are
 * called on the camera. A message id finds its row in HandleStateMessage, which pushes or pops it,
 * and Update then drives the top state alone. Enter, exit and update act on objects[top], so the
 * order in which top moves and handlers run matters throughout. PXCameraStateChangeRequest is a
 * separate small list of ids.
 */
#include "game/camera/PXCameraStates.h"

#include "engine/core/QEString.h"
#include "game/camera/PXCamera.h"

void PXCameraStateStack::Init(PXCamera* camera, const PXCameraStateDescriptor* table, int count) {
    pCamera = camera;
    pTable = table;
    rowCount = table ? count : 0;
    Reset();
}

// Drops the states without running their exit handlers, unlike ClearToMasterState.
void PXCameraStateStack::Reset() {
    for (int i = 0; i < MAX_STATES; i++) {
        objects[i] = nullptr;
    }
    top = -1;
}

bool PXCameraStateStack::Push(int id) {
    const PXCameraStateDescriptor* row = GetDescriptor(id);
    // The game's table never goes deeper than four; anything more is refused
    // before the covered state is left, so a refused push changes nothing.
    if (row == nullptr || top >= MAX_STATES - 1) {
        PXCameraDebug::LogConsole(Str_Printf("state %d not pushed: %s", id, row ? "the stack is full" : "no row"));
        return false;
    }
    // StateExit works on objects[top], so the covered state has to leave before top moves. It
    // stays on the stack below the new one.
    if (top >= 0 && (objects[top]->stackFlags & PXCAMSTACK_EXIT_COVERED)) {
        StateExit();
    }
    top++;
    objects[top] = row;
    StateEnter();
    return true;
}

int PXCameraStateStack::Pop(int id) {
    int popped = -1;
    if (top >= 0 && objects[top]->id == id) {
        // The do loop removes the leaving state before testing for a master. With a master at 0
        // and two plain states above, popping the upper one exits both and leaves top at 0; with
        // no master below, the stack empties.
        if (objects[top]->stackFlags & PXCAMSTACK_POP_TO_MASTER) {
            do {
                PopObjectOffStack();
            } while (top >= 0 && !(objects[top]->stackFlags & PXCAMSTACK_MASTER));
        } else {
            PopObjectOffStack();
        }
        popped = id;
    } else {
        PXCameraDebug::LogConsole(
            Str_Printf("trying to pop %s off the stack that is not at the top", GetStateName()));
    }
    if (top >= 0 && (objects[top]->stackFlags & PXCAMSTACK_REENTER)) {
        StateEnter();
    }
    return popped;
}

const PXCameraStateDescriptor* PXCameraStateStack::PopObjectOffStack() {
    if (top < 0) {
        return nullptr;
    }
    const PXCameraStateDescriptor* row = objects[top];
    // The exit handler runs while its row is still the current object, so GetStateName and
    // GetUserStateFlag describe the leaving state during it.
    StateExit();
    objects[top] = nullptr;
    top--;
    return row;
}

bool PXCameraStateStack::HandleStateMessage(int id) {
    for (int i = 0; i < rowCount; i++) {
        const PXCameraStateDescriptor& row = pTable[i];
        // The first matching row wins, and its enter id is tested before its exit id. True means
        // that the message belongs to a state, not that the stack changed: Push may have refused.
        if (row.enterMessageId == id) {
            Push(row.id);
            return true;
        }
        if (row.exitMessageId == id) {
            Pop(row.id);
            return true;
        }
    }
    return false;
}

bool PXCameraStateStack::IsStateMessage(int id) const {
    for (int i = 0; i < rowCount; i++) {
        if (pTable[i].enterMessageId == id || pTable[i].exitMessageId == id) {
            return true;
        }
    }
    return false;
}

void PXCameraStateStack::ClearToMasterState() {
    // States uncovered on the way down are not entered again, whatever their flags; without a
    // master everything is popped.
    while (top >= 0 && !(objects[top]->stackFlags & PXCAMSTACK_MASTER)) {
        PopObjectOffStack();
    }
}

void PXCameraStateStack::Update() { StateUpdate(); }

const PXCameraStateDescriptor* PXCameraStateStack::GetDescriptor(int id) const {
    for (int i = 0; i < rowCount; i++) {
        if (pTable[i].id == id) {
            return &pTable[i];
        }
    }
    return nullptr;
}

const PXCameraStateDescriptor* PXCameraStateStack::GetObjectAtIndex(int i) const {
    // The bound is the array and not top, yet slots above top give null because popping clears
    // them.
    return i >= 0 && i < MAX_STATES ? objects[i] : nullptr;
}

const PXCameraStateDescriptor* PXCameraStateStack::GetDescriptorAtIndex(int i) const {
    return i >= 0 && i < rowCount ? &pTable[i] : nullptr;
}

const PXCameraStateDescriptor* PXCameraStateStack::GetCurrentObject() const {
    return top >= 0 ? objects[top] : nullptr;
}

const char* PXCameraStateStack::GetStateName() const {
    const PXCameraStateDescriptor* row = GetCurrentObject();
    return row && row->name ? row->name : "none";
}

u32 PXCameraStateStack::GetUserStateFlag() const {
    const PXCameraStateDescriptor* row = GetCurrentObject();
    return row ? row->userFlags : 0;
}

void PXCameraStateStack::StateEnter() {
    const PXCameraStateDescriptor* row = objects[top];
    pCamera->PreStateEnter();
    if (row->enter) {
        (pCamera->*row->enter)();
    }
    pCamera->PostStateEnter();
}

void PXCameraStateStack::StateExit() {
    const PXCameraStateDescriptor* row = objects[top];
    pCamera->PreStateExit();
    if (row->exit) {
        (pCamera->*row->exit)();
    }
    pCamera->PostStateExit();
}

void PXCameraStateStack::StateUpdate() {
    if (top < 0) {
        return;
    }
    // The row is held locally, so the update that runs is the one chosen here even if
    // PreStateUpdate changes the stack.
    const PXCameraStateDescriptor* row = objects[top];
    pCamera->PreStateUpdate();
    if (row->update) {
        (pCamera->*row->update)();
    }
    pCamera->PostStateUpdate();
}

// ---------------------------------------------------------------- requests

void PXCameraStateChangeRequest::ClearAll() {
    for (int i = 0; i < MAX_REQUESTS; i++) {
        ids[i] = -1;
    }
    count = -1;
}

bool PXCameraStateChangeRequest::Add(int id) {
    if (count >= MAX_REQUESTS - 1) {
        PXCameraDebug::LogConsole(Str_Printf("state request %d dropped: %d already queued", id, (int)MAX_REQUESTS));
        return false;
    }
    // count is the index of the last id, -1 when empty, so the first request lands in ids[0].
    // Duplicates are accepted here; IsRequestAlreadyStored is the test for them.
    ids[++count] = id;
    return true;
}

bool PXCameraStateChangeRequest::IsRequestAlreadyStored(int id) const {
    for (int i = 0; i <= count; i++) {
        if (ids[i] == id) {
            return true;
        }
    }
    return false;
}
