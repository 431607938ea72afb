// Trigger props: invisible props that watch whether one target (the body the
// player controls, or the prop named by "targetID") is inside a shape and
// send their "OnEnter", "OnAction" and "OnExit" event lists as it comes in,
// presses the action command inside, and goes out. Beside the events a
// trigger can name a location caption, put an exclamation mark over the
// hero while it stands inside, join the objective pointer and follow mission
// gating. An enter or exit that happens while the hero is dying or inactive
// waits for the first frame the hero is back, enter before exit.
//
// A trigger the hero entered joins the active list, which the level's
// update walks after the chunks' props so that its exit is never lost to
// the engine's update distance; the last-update stamp keeps it from running
// twice in a frame. Every trigger prop is on the list of all triggers
// (pFirstTrigger) from Init to Deinit.
//
// The state bits live in the high bits of the prop's flag word beside the
// engine's and the game's switches, so that Reset restores both.
//
// Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QEProp.h"
#include "framework/input/InputRegistry.h"
#include "game/flow/level/TriggerObject.h"
#include "game/flow/messages/EventMessage.h"
#include "game/flow/records/MissionData.h"

class QELevelChunk;

// What triggers ask of the areas above this one; each is filled at
// start-up, and an entry left null does nothing.
struct TriggerPropServices {
    // An exclamation of that kind over the tracked position, raised by the
    // offset; its stop, fading or at once.
    void (*ExclamationSpawn)(int kind, QEVector3* tracked, float heightOffset);
    void (*ExclamationStop)(QEVector3* tracked, bool fadeOut);
    // The location caption shows the translated text of the id.
    void (*LocationSetTextID)(int textId);
    // The race path's point nearest to pos, of the race prop (any of its
    // paths); null: point 0.
    int (*RaceNearestPoint)(QEProp* race, const QEVector3& pos);
};
extern TriggerPropServices gTriggerPropServices;

class TriggerPropDescriptor : public QEPropDescriptor {
public:
    // The box about the prop (-100, 0, -100) + (200, 200, 200) and the
    // engine flag 2.
    void Init() override;

    alignas(16) BoundingVolume box;
    bool bUseActiveList = true;
};

// The plane groups and plane sets judge crossings: they never join the
// active list.
class TriggerNoActiveListDescriptor : public TriggerPropDescriptor {
public:
    void Init() override;
};

class TriggerProp : public QEProp {
public:
    enum : u32 {
        QUEUED_ENTER = 1,
        QUEUED_EXIT = 2,
    };
    enum : u32 {
        FLAG_ENTER_ARMED = 0x800000,
        FLAG_EXIT_ARMED = 0x1000000,
        FLAG_ACTION_ARMED = 0x2000000,
        FLAG_ENTER_ONCE = 0x4000000,
        FLAG_ACTION_ONCE = 0x8000000,
        FLAG_EXIT_ONCE = 0x10000000,
        FLAG_EXCLAIM = 0x40000000,
        FLAG_ACTION_REQUESTED = 0x80000000,
    };
    enum { EXCLAMATION_KIND = 16 };

    void Init() override;
    // The engine's keys, the trigger object's, then the trigger's own.
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Message(QEMessage* message) override;
    void Enable() override;
    void Disable() override;

    virtual void OnEnter();
    virtual void OnExit();
    virtual void OnAction();
    // Delivers a waiting enter, then a waiting exit; true when one ran.
    virtual bool CheckQueue();
    // True (and the action requested) for a fresh action press of the
    // target inside an action trigger of an enabled chunk.
    virtual bool HandleInput(InputController* controller);

    TriggerObject* GetTrigger() { return pTrigger; }
    // The plane group a TriggerPlaneGroupProp holds; null for the others.
    virtual TriggerPlaneGroupObject* GetPlaneGroup() { return nullptr; }
    // The trigger prop of the id among the live ones, or null.
    static TriggerProp* FindTrigger(int id);
    bool TestsHero() const { return pTrigger && pTrigger->targetID < 1; }

    static void AddToActiveList(TriggerProp* prop);
    static void RemoveFromActiveList(TriggerProp* prop);
    static void UpdateActiveList();
    // Whether the prop is linked into the active list.
    bool IsActiveLinked() const;
    // The level starts loading: the lists belong to the last level.
    static void ClearStatics();
    // What the level's update and the game's messages reach.
    static void InstallServices();

    static TriggerProp* pFirstActiveTrigger;
    static TriggerProp* pFirstTrigger;

    u16 queuedEvents;
    alignas(16) Matrix placement;
    TriggerProp* pNextActive;
    TriggerProp* pPrevActive;
    TriggerProp* pNextTrigger; // the list of all triggers
    TriggerProp* pPrevTrigger;
    QELevelChunk* pChunk;
    f32 lastUpdateTime;
    TriggerObject* pTrigger;
    EventMessage onEnter;
    EventMessage onAction;
    EventMessage onExit;
    s32 textID;
    u32 savedFlags;
    bool bAutoGainObjPtr;
    bool bObjPtrDrawArrow;
    InputListener inputListener;
    PropMissionID missionIDs;

    // The chunk it was made in is updated (or it was made in none).
    bool ChunkEnabled() const;

protected:
    bool HeroCanTakeEvents() const;
    void SetObjectivePointer(bool bOn);
    // The trigger object's load, the placement copied.
    void FinishLoad();
};

// The shapes: each embeds its trigger object and points pTrigger at it.
class TriggerBoxProp : public TriggerProp {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    TriggerBoxObject box;
};

class TriggerSphereProp : public TriggerProp {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    TriggerSphereObject sphere;
};

class TriggerPlaneGroupProp;

class TriggerPlaneProp : public TriggerProp {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    // Joins the plane group named by "planeGroupID".
    void Resolve() override;
    TriggerPlaneObject plane;
    s32 planeGroupID;
};

class TriggerPlaneGroupProp : public TriggerProp {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    TriggerPlaneGroupObject* GetPlaneGroup() override { return &group; }
    TriggerPlaneGroupObject group;
};

class TriggerPlaneMultiProp : public TriggerProp {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    TriggerPlanesObject planes;
};

class TriggerPolyProp : public TriggerProp {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    TriggerPolyObject poly;
};

class TriggerComboProp : public TriggerProp {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    TriggerComboObject combo;
};

// A time-attack box: starts switched off, cannot be switched on by message,
// and answers the within query (kind 2) for any position inside it.
class TATriggerBox : public TriggerBoxProp {
public:
    enum { WITHIN_KIND = 2 };
    void LoadDone() override;
    void Message(QEMessage* message) override;
    static BoundingVolume sharedBox;
};

class PXPathSegment;

// A time-attack override: answers the within query with kind 5 and the
// race-path point nearest its segment's "Point" (1-based in the data).
class TAOverrideProp : public TATriggerBox {
public:
    enum { WITHIN_KIND = 5 };
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    // "pathSegmentID" as a path-segment prop; refused (logged, left without
    // a segment) without a "Point" or with one outside the segment.
    void Resolve() override;
    void Message(QEMessage* message) override;

    s32 pathSegmentID;
    s32 point; // 1-based as read (0: none), 0-based once resolved
    PXPathSegment* pPathSegment;
    QEProp* pRaceProp;
    s32 nearestPoint;
};

// Pushes its target every frame it is inside by its acceleration.
class AccelleratorTriggerBoxProp : public TriggerBoxProp {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void Update() override;
    QEVector3 accelleration;
};

QEPropDescriptor* TriggerPropDescriptor_Create();
QEPropDescriptor* TriggerNoActiveListDescriptor_Create();
