/*
 * Starts a script prop whenever a mission reaches a new status, and turns level messages into
 * status changes. LoadLine reads the ids, LoadDone finds the mission and Resolve finds the
 * scripts; then bFired steers the rest. A status change clears it, and the next Update that no
 * normal-mode cutscene holds up starts the script of the current slot and sets it again. Raw
 * mission statuses outnumber the seven slots, so GetMissionStatus folds them before a script is
 * picked.
 */
#include "game/props/mission/MissionProp.h"

#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "framework/PropFlags.h"
#include "game/flow/records/MissionData.h"
#include "game/props/mission/ObjectiveSupport.h"

// Indexed by slot, like scriptKeys and scripts: the three must keep the same order, or a status
// would start another status's script.
const MissionProp::StatusFunction MissionProp::statusFunctions[SLOTS] = {
    &Mission::MakeUnavailable, &Mission::MakeAvailable, &Mission::MakeWaiting, &Mission::MakeActivated,
    &Mission::MakeFulfilled,   &Mission::MakeCompleted, &Mission::MakeClosed,
};

const char* const MissionProp::scriptKeys[SLOTS] = {
    "UnavailableScript", "AvailableScript", "WaitingScript", "ActiveScript",
    "FulfilledScript",   "CompletedScript", "ClosedScript",
};

void MissionPropDescriptor::Init() {
    QEPropDescriptor::Init();
    flags |= 0x40;
}

void MissionProp::Init() {
    QEProp::Init();
    pMission = nullptr;
    for (int i = 0; i < SLOTS; i++) {
        scripts[i] = nullptr;
        scriptIds[i] = 0;
    }
    missionId = 0;
    // Set until Resolve has filled the scripts, so an earlier Update has nothing to start.
    bFired = true;
    bRespondToMissionChanged = false;
}

bool MissionProp::LoadLine(QEIniLine* line) {
    if (QEProp::LoadLine(line)) {
        return true;
    }
    for (int i = 0; i < SLOTS; i++) {
        if (line->LoadInt(scriptKeys[i], &scriptIds[i])) {
            return true;
        }
    }
    return MissionData_LoadID(line, "missionID", &missionId) ||
           line->LoadBool("bRespondToMissionChanged", &bRespondToMissionChanged) || PropFlagsLoadLine(&flags, line);
}

void MissionProp::LoadDone() {
    QEProp::LoadDone();
    MissionData* data = GetMissionData();
    // An id without a record leaves pMission null; firing and status changes then do nothing.
    pMission = data ? data->FindMission(missionId) : nullptr;
}

void MissionProp::Resolve() {
    QEProp::Resolve();
    for (int i = 0; i < SLOTS; i++) {
        // Held as a plain prop: the start is a message, which any prop of
        // that id may take.
        scripts[i] = scriptIds[i] > 0 ? QESceneManager::PropResolver_Resolve(scriptIds[i]) : nullptr;
    }
    bFired = false;
}

void MissionProp::Update() {
    QEProp::Update();
    if (!bFired) {
        // bFired stays false here, so the start is tried again at each update until the cutscene
        // ends or its stop message fires it.
        if (ObjectiveNormalCutscenePlaying()) {
            return;
        }
        FireEventForMissionStatus();
        bFired = true;
    }
}

// Raw statuses from 5 up are the retry round and the end states, folded back by 3: raw 3 stays
// slot 3, raw 6 also gives slot 3, raw 8 gives 5. The clamp keeps the result a valid index into
// scripts.
int MissionProp::GetMissionStatus() const {
    const int status = pMission ? pMission->GetStatus() : 0;
    const int slot = status < 5 ? status : status - 3;
    return slot < 0 ? 0 : (slot >= SLOTS ? SLOTS - 1 : slot);
}

void MissionProp::FireEventForMissionStatus() {
    if (!pMission) {
        return;
    }
    if (QEProp* s = scripts[GetMissionStatus()]) {
        s->SimpleMessage(MSG_FUNCTION_ON);
    }
}

// Takes a slot, not a raw status. The script is not started here: clearing bFired leaves that to
// Update, which waits for a cutscene the change may have begun.
void MissionProp::SetStatus(int slot, bool cutscene) {
    if (!pMission || slot < 0 || slot >= SLOTS) {
        return;
    }
    (pMission->*statusFunctions[slot])(cutscene, this);
    bFired = false;
}

void MissionProp::IncrementStatus() {
    // A closed mission is the last status: no status past the table.
    if (!pMission || pMission->GetStatus() >= Mission::CLOSED) {
        return;
    }
    // Steps the raw status, unlike SetStatus, which takes a slot.
    pMission->SetStatus(pMission->GetStatus() + 1, false, nullptr);
    bFired = false;
}

void MissionProp::Message(QEMessage* message) {
    // Without a mission the status is -1, and SetStatus tests for the mission again.
    const int status = pMission ? pMission->GetStatus() : -1;
    switch (message->id) {
    case MSG_CUTSCENE_STOP:
        if (!bFired) {
            FireEventForMissionStatus();
            bFired = true;
        }
        break;
    case MSG_MISSION_CHANGED:
        if (bRespondToMissionChanged && pMission &&
            reinterpret_cast<const MissionChangedMessage*>(message)->missionId == pMission->id) {
            bFired = false;
        }
        break;
    case MSG_FUNCTION_ON:
        // Starts the script at once, even during a cutscene, and counts as this status's start.
        FireEventForMissionStatus();
        bFired = true;
        break;
    case MSG_MISSION_ACTIVATE:
        if (status == Mission::WAITING || status == Mission::RETRY_WAITING) {
            SetStatus(Mission::ACTIVATED, true);
        }
        break;
    case MSG_MISSION_SUCCESS:
        if (status == Mission::ACTIVATED || status == Mission::RETRY_ACTIVATED) {
            SetStatus(Mission::FULFILLED, true);
        }
        break;
    case MSG_MISSION_FINISHED:
        if (status == Mission::FULFILLED || status == Mission::RETRY_FULFILLED) {
            // A slot number, while the test above compares raw statuses: from slot 5 on the two
            // numberings differ.
            SetStatus(5, true);
        }
        break;
    case MSG_MISSION_CLOSED:
        if (status == Mission::COMPLETED) {
            SetStatus(6, true);
        }
        break;
    case MSG_OBJECTIVE_INCREMENT:
        IncrementStatus();
        return;
    default:
        break;
    }
    QEProp::Message(message);
}

QEPropDescriptor* MissionPropDescriptor_Create() { return QE_NEW MissionPropDescriptor; }
QEProp* MissionProp_Create(QEPropDescriptor*) { return QE_NEW MissionProp; }
