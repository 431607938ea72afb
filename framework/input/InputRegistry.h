// Delivery of input to props: each frame, for every active controller
// (newest first), one InputMessage (id 212) is offered to the listeners in
// priority order (lower numbers first; among equals the newest first) until
// one of them sets bHandled. Props register in Init or LoadDone and remove
// themselves in Deinit. Main thread only; nothing is allocated.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "framework/input/PXInput.h"

class InputRegistry;
class InputController;

enum {
    INPUT_MESSAGE_ID = 212,
};

struct InputMessage : QEMessage {
    s32 word = 0;
    InputController* controller = nullptr;
    u8 bHandled = 0;

    explicit InputMessage(InputController* from) : controller(from) { id = INPUT_MESSAGE_ID; }
};

class InputListener {
public:
    enum { KIND_PROP = 0, KIND_CALLBACK = 1 };

    QEProp* prop = nullptr;                         // kind 0: receives the message through Message
    void (*callback)(InputMessage* message) = nullptr; // kind 1
    s16 kind = KIND_PROP;
    s16 priority = 0;
    InputListener* prev = nullptr;
    InputListener* next = nullptr;

    // A prop listener; added to the registry when one is given.
    void Init(QEProp* target, short newPriority, InputRegistry* registry);
    // A callback listener; added to the registry when one is given.
    void InitCallback(void (*target)(InputMessage*), short newPriority, InputRegistry* registry);
};

class InputController {
public:
    QEProp* prop = nullptr;
    PXInput* input = nullptr;
    u8 bActive = 1;
    InputController* prev = nullptr;
    InputController* next = nullptr;

    void Init(QEProp* owner, PXInput* newInput, InputRegistry* registry);
};

class InputRegistry {
public:
    InputListener* listeners = nullptr;     // ascending priority
    InputController* controllers = nullptr; // newest first

    void AddListener(InputListener* listener);
    // False when it is not listed; otherwise unlinked and its links cleared.
    // A listener may remove itself (or another) while a message is offered.
    bool RemoveListener(InputListener* listener);
    void AddController(InputController* controller);
    bool RemoveController(InputController* controller);
    // Once a frame while play runs.
    void Update() const;
};
