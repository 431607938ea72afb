// The demo level's camera trigger, until the game's camera-override props
// exist: a sphere round the prop that watches the hero and, as the hero
// comes in and goes out again, tells the game's camera either to stand
// still and watch from "viewPos" (1058, then 1059 gliding back) or, without
// "viewPos", sends it "enterMessage" and "leaveMessage" (camera ids, such
// as a distance set's).
#pragma once

#include "engine/core/QEMatrix.h"
#include "engine/core/QEProp.h"
#include "game/flow/TriggerObject.h"

class DemoCameraTrigger : public QEProp {
public:
    void Init() override;
    // The prop's keys, the "sphere" block ("radius"), "viewPos",
    // "enterMessage" and "leaveMessage".
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Update() override;
    // Chunk moves (2055) move the sphere and the view point too.
    void Message(QEMessage* message) override;

    alignas(16) Matrix placement;
    TriggerSphereObject sphere;
    QEVector3 viewPos = {};
    bool bStaticView = false;
    int enterMessage = 0; // 0: none
    int leaveMessage = 0;
    bool bLoaded = false;
};

QEProp* DemoCameraTrigger_Create(QEPropDescriptor* descriptor);
