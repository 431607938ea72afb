// Script props: invisible props that send numbered steps of event messages
// once started ("FunctionOn", or placed functioning), all at once after a
// delay or one step per delay, and that can be paused and resumed. Each
// step is one block of the "Message" field (its sub-blocks' eighth
// character is the step digit), sent with the script as sender.
//
// Creation table row "CLS_ScriptProp". Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "game/flow/messages/EventMessage.h"
#include "platform/types.h"

class ScriptProp : public QEProp {
public:
    enum {
        MSG_FUNCTION_OFF = 267,
        MSG_FUNCTION_ON = 268,
        MSG_ENABLE = 277,
        MSG_DISABLE = 278,
        MSG_PAUSE_SCRIPT = 345,
        MSG_RESUME_SCRIPT = 346,
    };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Reset() override;
    void Update() override;
    void Message(QEMessage* message) override;

    // Sends the remaining steps until they run out or a step pauses the
    // script; idle afterwards unless paused or steps remain.
    void Execute();
    int GetStepCount() const;
    bool IsFunctioning() const;

    f32 delay;
    f32 timer;
    bool bDelayEachMessage;
    bool bPaused;
    s8 nextStep;
    EventMessage messages;
    // A start that reached the script while it sent its own steps: taken
    // at the next update instead of recursing into the handler.
    bool bExecuting;
    bool bRestartPending;

private:
    void Start();
};

QEProp* ScriptProp_Create(QEPropDescriptor* descriptor);
