// The demo level's camera trigger, until the game's camera-override props
// exist: a trigger sphere round the prop, watching the hero, that
// tells the game's camera, as the hero comes in and goes out again, either
// to stand still and watch from "viewPos" (1058, then 1059 gliding back)
// or, without "viewPos", sends it "enterMessage" and "leaveMessage" (camera
// ids, such as a distance set's).
#pragma once

#include "game/props/mission/TriggerProp.h"

class DemoCameraTrigger : public TriggerSphereProp {
public:
    void Init() override;
    // "viewPos", "enterMessage" and "leaveMessage", then the sphere's keys.
    bool LoadLine(QEIniLine* line) override;
    // Chunk moves (2055) move the view point too.
    void Message(QEMessage* message) override;
    void OnEnter() override;
    void OnExit() override;

    QEVector3 viewPos = {};
    bool bStaticView = false;
    int enterMessage = 0; // 0: none
    int leaveMessage = 0;
};

QEProp* DemoCameraTrigger_Create(QEPropDescriptor* descriptor);
