// The table-driven state machine of actors, props and screens: each state
// is a row of three member functions of the owner (enter, exit, update; a
// null entry does nothing), switched by index. A linked machine, when
// given, is exited whenever this one changes state. Tables are constant
// arrays in the owner's source file, so no start-up order can reach them
// unfilled.
#pragma once

template <class T> class PXStateMachine {
public:
    struct State {
        void (T::*Enter)();
        void (T::*Exit)();
        void (T::*Update)();
    };

    // The owner is not used.
    void Init(const State* rows, T* owner, PXStateMachine<T>* link) {
        table = rows;
        linked = link;
        current = previous = -1;
    }
    // The link stays.
    void Deinit() {
        table = nullptr;
        current = previous = -1;
    }
    // The current state's exit first.
    void Deinit(T* owner) {
        Call(owner, &State::Exit);
        Deinit();
    }
    void Update(T* owner, bool = false) { Call(owner, &State::Update); }
    // A change to the current state does nothing unless forced. Otherwise:
    // the old state's exit, the linked machine's exit, previous = current,
    // current = state, then the new state's enter (-1 leaves it stateless).
    // Enter and exit may change state again.
    void SetState(T* owner, int state, bool force = false) {
        if (!force && current == state) {
            return;
        }
        Call(owner, &State::Exit);
        if (linked) {
            linked->Exit(owner);
        }
        previous = current;
        current = state;
        Call(owner, &State::Enter);
    }
    // The current state's exit; stateless after (previous is kept); then
    // the linked machine's Exit.
    void Exit(T* owner) {
        Call(owner, &State::Exit);
        current = -1;
        if (linked) {
            linked->Exit(owner);
        }
    }
    int GetState() const { return current; }
    int GetLastState() const { return previous; }

    int current = -1;
    int previous = -1;
    const State* table = nullptr;
    PXStateMachine<T>* linked = nullptr;

private:
    void Call(T* owner, void (T::*State::*which)()) {
        if (current < 0 || !table) {
            return;
        }
        if (void (T::*fn)() = table[current].*which) {
            (owner->*fn)();
        }
    }
};
