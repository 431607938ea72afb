/*
 * Counts messages towards a goal and sends an event when it is reached. Message is the gate: it
 * tests bActive and bDone before calling the methods that do the work, which do not test them
 * again. Failing, aborting or stopping leaves the objective free to be activated again, while
 * success sets bDone and closes it until the next Init.
 */
#include "game/props/mission/CounterObjective.h"

#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"

const char* const CounterObjective::eventKeys[EVENT_COUNT] = {"OnActivate", "OnFailure", "OnSuccess"};
bool CounterObjective::bInitiallyActive = false;

void CounterObjective::Init() {
    QEProp::Init();
    for (EventMessage& e : events) {
        e.Clear();
    }
    bActive = bDone = false;
    count = 0;
    // The count never drops below 0, so -1 is never matched: without a "maxCount" the objective
    // counts without succeeding.
    maxCount = -1;
    bInitiallyActive = false;
}

bool CounterObjective::LoadLine(QEIniLine* line) {
    if (QEProp::LoadLine(line) || line->LoadInt("maxCount", &maxCount) ||
        line->LoadBool("bInitiallyActive", &bInitiallyActive)) {
        return true;
    }
    for (int i = 0; i < EVENT_COUNT; i++) {
        if (events[i].LoadLine(line, eventKeys[i])) {
            return true;
        }
    }
    return false;
}

void CounterObjective::LoadDone() {
    QEProp::LoadDone();
    if (bInitiallyActive) {
        // The flag is static and only carries the value from LoadLine to here, so it is cleared
        // before the send to keep it from reaching another objective.
        bInitiallyActive = false;
        SimpleMessage(MSG_OBJECTIVE_ACTIVATE);
    }
}

void CounterObjective::Activate() {
    bActive = true;
    events[EVENT_ACTIVATE].Send(this);
    // A second activation after a failure or abort starts again from 0.
    count = 0;
}

void CounterObjective::Increment() {
    count++;
    // With maxCount 3, the third increment takes count from 2 to 3 and succeeds.
    if (count == maxCount) {
        Success();
    }
}

void CounterObjective::Decrement() { count = count > 0 ? count - 1 : 0; }

void CounterObjective::Failure() {
    events[EVENT_FAILURE].Send(this);
    bActive = false;
}

void CounterObjective::Success() {
    events[EVENT_SUCCESS].Send(this);
    bActive = false;
    bDone = true;
}

void CounterObjective::Message(QEMessage* message) {
    switch (message->id) {
    case MSG_OBJECTIVE_ACTIVATE:
        if (!bActive && !bDone) {
            Activate();
        }
        break;
    case MSG_OBJECTIVE_DEACTIVATE:
    case MSG_OBJECTIVE_ABORT:
        if (IsRunning()) {
            bActive = false;
        }
        break;
    case MSG_OBJECTIVE_INCREMENT:
        if (IsRunning()) {
            Increment();
        }
        break;
    case MSG_OBJECTIVE_DECREMENT:
        if (IsRunning()) {
            Decrement();
        }
        break;
    case MSG_OBJECTIVE_FAILURE:
        if (IsRunning()) {
            Failure();
        }
        break;
    default:
        break;
    }
    QEProp::Message(message);
}

QEProp* CounterObjective_Create(QEPropDescriptor*) { return QE_NEW CounterObjective; }
