/*
 * Keeps one hero state current and hands it the frame's calls, messages and animation events. Each
 * of those calls goes through Current(), which gives null while currentState is -1, so they do
 * nothing before the first SetState and after Deinit. SetState moves currentState to the new id
 * before it tells the hero, so code run from OnStateChange already sees the new state through
 * GetState().
 */
#include <cassert>

#include "engine/core/QEHeap.h"
#include "engine/core/scene/QEProp.h"
#include "framework/input/InputRegistry.h"
#include "game/hero/Zu.h"
#include "game/hero/ZuState.h"

void ZuState::Message(QEMessage* msg) {
    if (msg->id == INPUT_MESSAGE_ID) {
        InputMessage* input = (InputMessage*)msg;
        input->bHandled = HandleInput(input->controller);
    }
}

void ZuStateMachine::Init(Zu* zu, const ZuStateCreatorTableEntry* table, int count) {
    pZu = zu;
    currentState = lastState = -1;
    numStates = count > 0 ? count : 0;
    states = numStates ? QE_NEW ZuState*[numStates] : nullptr;
    for (int i = 0; i < numStates; i++) {
        states[i] = table[i].Create(table[i].name, table[i].id, table[i].medium);
    }
    // A second pass, so that all the state objects exist before the first Init runs and an Init
    // can look up another state by id.
    for (int i = 0; i < numStates; i++) {
        states[i]->Init(zu);
    }
}

void ZuStateMachine::Deinit() {
    if (ZuState* s = Current()) {
        s->Exit();
    }
    currentState = lastState = -1;
    for (int i = 0; i < numStates; i++) {
        states[i]->Deinit();
    }
    for (int i = 0; i < numStates; i++) {
        delete states[i];
    }
    delete[] states;
    states = nullptr;
    numStates = 0;
}

void ZuStateMachine::SetState(int id, QEMessage* msg) {
    // Tested before the old state's Exit: a refused id leaves the current state running, with
    // neither Exit nor OnStateChange called.
    const bool ok = ValidId(id);
    assert(ok && "hero state outside the creator table");
    if (!ok) {
        return;
    }
    if (ZuState* s = Current()) {
        s->Exit();
    }
    lastState = currentState;
    currentState = id;
    pZu->OnStateChange(lastState, currentState);
    if (ZuState* s = Current()) {
        s->Enter(msg);
    }
}

void ZuStateMachine::Reset(int id, QEMessage* msg) {
    if (ZuState* s = Current()) {
        s->Exit();
    }
    currentState = -1;
    SetState(id, msg);
}

void ZuStateMachine::Update() {
    if (ZuState* s = Current()) {
        s->Update();
        // The state may have changed inside Update: the new one decides.
        Current()->Transition();
    }
}

void ZuStateMachine::Draw() {
    if (ZuState* s = Current()) {
        s->Draw();
    }
}

void ZuStateMachine::Message(QEMessage* msg) {
    if (ZuState* s = Current()) {
        s->Message(msg);
    }
}

void ZuStateMachine::ProcessAnimEvent(u32 event) {
    if (ZuState* s = Current()) {
        s->ProcessAnimEvent(event);
    }
}
