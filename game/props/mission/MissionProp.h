// Mission props: tie one mission of the mission data to the level. Each
// status of the mission has a script prop, started once the status is
// reached (held while a normal-mode cutscene plays), and named level
// messages ("MissionActivate" to "MissionClosed", "ObjectiveIncrement")
// move the mission's status.
//
// Creation table row "CLS_MissionProp". Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "platform/types.h"

class Mission;

class MissionPropDescriptor : public QEPropDescriptor {
public:
    void Init() override;
};

class MissionProp : public QEProp {
public:
    enum { SLOTS = 7 };
    enum {
        MSG_CUTSCENE_STOP = 119,
        MSG_MISSION_CHANGED = 189,
        MSG_FUNCTION_ON = 268,
        MSG_MISSION_ACTIVATE = 279,
        MSG_MISSION_SUCCESS = 280,
        MSG_MISSION_FINISHED = 281,
        MSG_MISSION_CLOSED = 282,
        MSG_OBJECTIVE_INCREMENT = 286,
    };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Resolve() override;
    void Update() override;
    void Message(QEMessage* message) override;

    void FireEventForMissionStatus();
    // The script slot of the mission's status, 0 to 6 (0 without a
    // mission).
    int GetMissionStatus() const;
    void SetStatus(int slot, bool cutscene);
    void IncrementStatus();

    // The status setters by slot, filled once.
    typedef bool (Mission::*StatusFunction)(bool cutscene, QEProp* source);
    static const StatusFunction statusFunctions[SLOTS];
    static const char* const scriptKeys[SLOTS];

    Mission* pMission;
    QEProp* scripts[SLOTS]; // the status scripts
    s32 scriptIds[SLOTS];
    s32 missionId;
    bool bFired;
    bool bRespondToMissionChanged;
};

QEPropDescriptor* MissionPropDescriptor_Create();
QEProp* MissionProp_Create(QEPropDescriptor* descriptor);
