// The hero's 21 states and the machine that switches between them. Each
// state is one object made once by the creator table; the machine forwards
// the frame's calls, messages and animation events to the current one, and
// the hero resets its per-state settings between one state's Exit and the
// next one's Enter (Zu::OnStateChange). Main thread only.
#pragma once

#include "engine/core/QEHeap.h"
#include "platform/types.h"

class InputController;
class Zu;
struct QEMessage;

class ZuState {
public:
    virtual ~ZuState() {}

    virtual void Init(Zu* zu) { pZu = zu; }
    virtual void Deinit() {}
    // msg: the message that asked for the change, or null.
    virtual void Enter(QEMessage* msg) = 0;
    virtual void Exit() = 0;
    virtual void Update() = 0;
    virtual void Draw() {}
    // Decides whether to change state (through Zu::TryChangeState).
    virtual void Transition() = 0;
    // Every animation event of the hero.
    virtual void ProcessAnimEvent(u32 event) {}
    virtual bool HandleInput(InputController* input) { return false; }
    virtual const char* GetStateInfo() { return ""; }
    // An input message gets HandleInput's answer as its handled flag;
    // every other message is ignored.
    virtual void Message(QEMessage* msg);

    const char* name = nullptr;
    u32 id = 0;
    u32 medium = 0; // Zu::Medium entered with the state; 0 keeps the current one
    Zu* pZu = nullptr;
};

struct ZuStateCreatorTableEntry {
    ZuState* (*Create)(const char* name, u32 id, u32 medium);
    const char* name;
    u32 id;
    u32 medium;
};

template <class T>
struct ZuStateCreator {
    // A new T on the current heap with the row's three values.
    static ZuState* Create(const char* name, u32 id, u32 medium);
};

class ZuStateMachine {
public:
    // Makes one state per row, in row order, then Init(zu) on each in id
    // order. No state is entered.
    void Init(Zu* zu, const ZuStateCreatorTableEntry* table, int count);
    // The current state's Exit, every state's Deinit, then each deleted (id
    // order) and the array freed.
    void Deinit();
    // The current state's Exit, the hero's OnStateChange(last, id), then
    // the new state's Enter(msg). The same id is not refused: callers test
    // (Zu::TryChangeState). An id outside the table asserts in developer
    // builds and is ignored otherwise.
    void SetState(int id, QEMessage* msg);
    // The current state's Exit, then SetState from no state (so the hero
    // sees the old id -1 and no second Exit runs).
    void Reset(int id, QEMessage* msg);
    // The current state's Update, then the Transition of the state current
    // after it.
    void Update();
    void Draw();
    void Message(QEMessage* msg);
    void ProcessAnimEvent(u32 event);

    int GetState() const { return currentState; }
    int GetLastState() const { return lastState; }
    // The state object of id; null outside the table.
    ZuState* GetStateObject(int id) const { return ValidId(id) ? states[id] : nullptr; }
    // The medium of state id; 0 outside the table (also for -1).
    u32 GetMedium(int id) const { return ValidId(id) ? states[id]->medium : 0; }

    Zu* pZu = nullptr;
    ZuState** states = nullptr; // owned, indexed by state id
    s32 currentState = -1;      // -1 before the first state and during Reset
    s32 lastState = -1;
    s32 numStates = 0;

private:
    bool ValidId(int id) const { return states && id >= 0 && id < numStates; }
    ZuState* Current() const { return GetStateObject(currentState); }
};

template <class T>
ZuState* ZuStateCreator<T>::Create(const char* name, u32 id, u32 medium) {
    T* state = QE_NEW T;
    state->name = name;
    state->id = id;
    state->medium = medium;
    return state;
}
