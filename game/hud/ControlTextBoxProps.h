// Invisible level props that put the game's modal message box
// (controlTextBox) on screen:
// - ControlTextBoxProp opens it with one of its parameter groups on
//   "FunctionOn" and turns the player's yes or no into that group's event
//   lists;
// - QueryChunkBoxProp opens it when the hero walks into its box while the
//   chunks it names are still loading and holds it until they are in; it
//   also keeps the steered boomerang out of the box.
// Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "framework/PXVolume.h"
#include "game/flow/level/TriggerObject.h"
#include "game/flow/messages/EventMessage.h"
#include "game/flow/records/ControlTextParameters.h"
#include "game/flow/records/MissionData.h"

struct ChunkInfo;

class ControlTextBoxProp : public QEProp {
public:
    enum {
        MSG_YES = 186,
        MSG_NO = 187,
        MSG_FUNCTION_OFF = 267,
        MSG_FUNCTION_ON = 268,
        MSG_ACTION_ON = 343,
        MAX_GROUPS = 9, // "paramGroup1" .. "paramGroup9"
    };

    struct PropParameters {
        void Init();
        ControlTextParameters parameters;
        EventMessage onYes;
        EventMessage onNo;
    };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Message(QEMessage* message) override;

    int GetGroupCount() const { return groupCount; }
    int GetCurrentGroup() const { return currentGroup; }
    QEProp* GetRequester() const { return pRequester; }

    PropParameters* pGroups;
    s32 groupCount;
    s32 currentGroup;
    QEProp* pRequester;
    bool bBlankScreen;

protected:
    // Picks a group (at random among several) and hands it to the box;
    // false without groups.
    bool ShowGroup(void (*callback)(void*), void* arg);
    bool OwnsBox() const;

private:
    bool AllocGroups(int n);
    bool LoadGroupLine(PropParameters* group, QEIniLine* line);
    bool LoadParamGroups(QEIniLine* line);
};

class QueryChunkBoxProp : public ControlTextBoxProp {
public:
    enum { CHUNKS = 3 };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Update() override;
    void Message(QEMessage* message) override;

    // Every named chunk, and the chunks linked behind each, ready; true
    // without chunks.
    bool IsLoaded() const;
    // The box calls it each frame while it waits: once the chunks are in,
    // the requester's "ActionOn" ends the wait.
    static void UpdateCallback(void* prop);

    ChunkInfo* pChunks[CHUNKS];
    const char* chunkNames[CHUNKS]; // until LoadDone
    TriggerBoxObject trigger;
    PXVolume rangVolume; // the trigger's box, as the steered boomerang tests it
    PropMissionID missionIDs;
    // Where it was placed: the chunk updates only props with a matrix.
    alignas(16) Matrix placement;
};
