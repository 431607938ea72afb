// The demo level's trigger sphere, until the game's trigger props exist: a
// sphere placed where the prop stands, watching its target (a prop by
// "targetID"), that sends its "onEnter" event message when the target comes
// inside and its "onLeave" one when it goes out again.
#pragma once

#include "engine/core/QEMatrix.h"
#include "engine/core/QEProp.h"
#include "game/flow/messages/EventMessage.h"
#include "game/flow/level/TriggerObject.h"

class DemoTriggerSphere : public QEProp {
public:
    void Init() override;
    // The prop's keys, the "sphere" block ("radius"), "targetID",
    // "onEnter" and "onLeave".
    bool LoadLine(QEIniLine* line) override;
    // The sphere stands at the placement; one that failed to load (logged)
    // never triggers.
    void LoadDone() override;
    void Update() override;
    // Chunk moves (2055) move the sphere too.
    void Message(QEMessage* message) override;
    // The target came inside, went out: the event messages by default.
    virtual void OnEnter() { onEnter.Send(this); }
    virtual void OnLeave() { onLeave.Send(this); }

    alignas(16) Matrix placement;
    TriggerSphereObject sphere;
    EventMessage onEnter;
    EventMessage onLeave;
    bool bLoaded = false;
};

QEProp* DemoTrigger_Create(QEPropDescriptor* descriptor);
