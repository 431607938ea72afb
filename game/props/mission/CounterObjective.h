// Counter objectives: small invisible counting props. Once activated
// ("ObjectiveActivate") they count "ObjectiveIncrement" up to "maxCount"
// and then send their success event; they can also be told to fail, abort
// or stop. No mission, HUD or clock.
//
// "bInitiallyActive" makes the prop activate itself at the end of its load,
// so its "OnActivate" goes out while the chunk loads: targets not loaded
// yet are missed.
//
// Creation table row "CLS_CounterObjective". Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "game/flow/messages/EventMessage.h"
#include "platform/types.h"

class CounterObjective : public QEProp {
public:
    enum {
        MSG_OBJECTIVE_ACTIVATE = 283,
        MSG_OBJECTIVE_DEACTIVATE = 284,
        MSG_OBJECTIVE_ABORT = 285,
        MSG_OBJECTIVE_INCREMENT = 286,
        MSG_OBJECTIVE_DECREMENT = 287,
        MSG_OBJECTIVE_FAILURE = 288,
    };
    enum { EVENT_ACTIVATE, EVENT_FAILURE, EVENT_SUCCESS, EVENT_COUNT };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Message(QEMessage* message) override;

    void Activate();
    void Deactivate() { bActive = false; }
    void Increment();
    void Decrement();
    void Abort() { bActive = false; }
    void Failure();
    void Success();
    bool IsRunning() const { return bActive && !bDone; }

    static const char* const eventKeys[EVENT_COUNT];
    // The load-time "bInitiallyActive", shared and cleared by every Init.
    static bool bInitiallyActive;

    EventMessage events[EVENT_COUNT];
    bool bActive;
    bool bDone;
    s32 count;
    s32 maxCount;
};

QEProp* CounterObjective_Create(QEPropDescriptor* descriptor);
