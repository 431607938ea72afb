// A small table-driven machine of sub-states: the hero's medium and every
// hero state's own steps. A row holds four member functions of the owner
// (each may be null); the machine calls Init on entry and Deinit on exit,
// Update on demand, and never calls Transition: the owner calls what it
// needs from its own update. Row tables are static arrays of the owner's
// file, filled before the game runs. No allocation; main thread only.
#pragma once

#include <cassert>

#include "platform/types.h"

template <class T>
class ImmediateFSM {
public:
    typedef void (T::*Handler)();
    struct State {
        Handler Init;
        Handler Deinit;
        Handler Update;
        Handler Transition;
    };

    // The table's size comes with it, so a bad sub-state index is caught:
    // it asserts in developer builds and is ignored otherwise.
    template <int N>
    void Init(State (&rows)[N], int newState, T* owner) {
        Init(rows, N, newState, owner);
    }
    void Init(State* rows, int count, int newState, T* owner) {
        table = rows;
        numRows = count;
        lastState = -1;
        if (!Valid(newState) || newState < 0) {
            state = -1;
            return;
        }
        state = newState;
        Call(table[state].Init, owner);
    }
    // The current row's Deinit; then no sub-state (lastState is kept).
    void Deinit(T* owner) {
        if (state != -1) {
            Call(table[state].Deinit, owner);
        }
        state = -1;
    }
    // The current row's Update. The flag has no effect.
    void Update(T* owner, bool = false) {
        if (state != -1) {
            Call(table[state].Update, owner);
        }
    }
    // Nothing when newState is current and force is false. Otherwise the
    // old row's Deinit, then the new row's Init; the state is already the
    // new one while the old row's Deinit runs (the climb state relies on
    // it).
    void SetState(T* owner, int newState, bool force = false) {
        if (!Valid(newState) || (!force && newState == state)) {
            return;
        }
        lastState = state;
        state = newState;
        if (lastState != -1) {
            Call(table[lastState].Deinit, owner);
        }
        if (state != -1) {
            Call(table[state].Init, owner);
        }
    }

    int GetState() const { return state; }
    int GetLastState() const { return lastState; }
    // Sub-state names are not kept: the argument is not used.
    const char* GetStateName(int) const { return state >= 0 ? "In Debug Only" : "NoState"; }

    s32 state = -1;
    s32 lastState = -1;
    State* table = nullptr;
    s32 numRows = 0;

private:
    bool Valid(int s) const {
        bool ok = s == -1 || (table && s >= 0 && s < numRows);
        assert(ok && "sub-state outside its table");
        return ok;
    }
    static void Call(Handler h, T* owner) {
        if (h) {
            (owner->*h)();
        }
    }
};
