/*
 * Runs a list of message steps as a small state machine. Start sets PROPFLAG_FUNCTIONING and the
 * timer, Update counts it down, and the steps then go out together through Execute or one at a
 * time from Update. nextStep holds the place across pauses, and the flag is cleared after the last
 * step. As a step can message this very script, bExecuting marks the sending and turns a start
 * into a pending restart.
 */
#include "game/props/mission/ScriptProp.h"

#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "framework/PropFlags.h"
#include "platform/os.h"

void ScriptProp::Init() {
    QEProp::Init();
    delay = 0.0f;
    timer = 0.0f;
    bDelayEachMessage = false;
    bPaused = false;
    nextStep = 0;
    messages.Clear();
    bExecuting = false;
    bRestartPending = false;
    // Enabled but not functioning, so it waits for a start unless the data's flags say otherwise.
    PropFlagsInit(&flags, PROPFLAG_ENABLED);
}

bool ScriptProp::LoadLine(QEIniLine* line) {
    return QEProp::LoadLine(line) || messages.LoadLineMulti(line, "Message") || line->LoadFloat("delay", &delay) ||
           line->LoadBool("bDelayEachMessage", &bDelayEachMessage) || PropFlagsLoadLine(&flags, line);
}

void ScriptProp::LoadDone() {
    QEProp::LoadDone();
    // Several events all of step 0 make a plain list, which holds no step:
    // kept as the data says (the script sends nothing), but told.
    if (messages.IsList() && GetStepCount() == 0) {
        OSReport("ScriptProp %d: every \"Message\" event carries step 0; the script sends nothing\n", (int)id);
    }
}

int ScriptProp::GetStepCount() const { return messages.GetMultiCount(); }

bool ScriptProp::IsFunctioning() const { return (flags & PROPFLAG_FUNCTIONING) != 0; }

void ScriptProp::Reset() {
    QEProp::Reset();
    timer = 0.0f;
    nextStep = 0;
    bPaused = false;
    bRestartPending = false;
}

void ScriptProp::Start() {
    // Set before Execute, which clears it once the steps are out. With no delay the whole script
    // can run inside the message that starts it.
    PropFlagsSet(&flags, PROPFLAG_FUNCTIONING);
    nextStep = 0;
    timer = delay;
    if (delay <= 0.0f) {
        Execute();
    }
}

void ScriptProp::Update() {
    QEProp::Update();
    if (bRestartPending) {
        // The restart is this frame's step.
        bRestartPending = false;
        Start();
        return;
    }
    // A paused script's timer stands still, so it resumes with the time it had left.
    if (!(flags & PROPFLAG_UPDATING) || !IsFunctioning() || bPaused) {
        return;
    }
    timer -= gUpdateTimeDelta;
    if (timer > 0.0f) {
        return;
    }
    if (!bDelayEachMessage) {
        Execute();
        return;
    }
    bExecuting = true;
    messages.Send(this, nextStep);
    bExecuting = false;
    // Start will reset the step and the timer, so neither is advanced here.
    if (bRestartPending) {
        return;
    }
    nextStep++;
    if (nextStep >= GetStepCount()) {
        PropFlagsClear(&flags, PROPFLAG_FUNCTIONING);
    } else {
        // With a delay of 2 and three steps, they go out after about 2, 4 and 6.
        timer = delay;
    }
}

void ScriptProp::Execute() {
    bExecuting = true;
    const int count = GetStepCount();
    while (nextStep < count && !bPaused && !bRestartPending) {
        // Advanced before sending, so a resumed script goes on after the step that paused it: if
        // step 1 of three pauses, nextStep is 2 and only step 2 is left.
        const int step = nextStep++;
        messages.Send(this, step);
    }
    bExecuting = false;
    // A script without steps also goes idle here. A paused one stays functioning, even after its
    // last step, until it is resumed.
    if (!bPaused && !bRestartPending && nextStep >= count) {
        PropFlagsClear(&flags, PROPFLAG_FUNCTIONING);
    }
}

void ScriptProp::Message(QEMessage* message) {
    switch (message->id) {
    case MSG_FUNCTION_OFF:
        if (flags & PROPFLAG_ENABLED) {
            PropFlagsClear(&flags, PROPFLAG_FUNCTIONING);
            // Otherwise the next Update would start the stopped script again.
            bRestartPending = false;
        }
        break;
    case MSG_FUNCTION_ON:
        if (flags & PROPFLAG_ENABLED) {
            if (bExecuting) {
                // A step started its own script (or one that starts this
                // one): restart from step 0 at the next update rather than
                // recurse without bound.
                PropFlagsSet(&flags, PROPFLAG_FUNCTIONING);
                bRestartPending = true;
            } else {
                Start();
            }
        }
        break;
    case MSG_ENABLE:
        flags |= PROPFLAG_ENABLED;
        break;
    case MSG_DISABLE:
        flags &= ~PROPFLAG_ENABLED;
        break;
    case MSG_PAUSE_SCRIPT:
        if (IsFunctioning()) {
            bPaused = true;
        }
        break;
    case MSG_RESUME_SCRIPT:
        if (bPaused) {
            bPaused = false;
            // With a delay, Update carries on by itself; without one, the remaining steps go out
            // now.
            if (delay <= 0.0f) {
                Execute();
            }
        }
        break;
    default:
        break;
    }
    QEProp::Message(message);
}

QEProp* ScriptProp_Create(QEPropDescriptor*) { return QE_NEW ScriptProp; }
