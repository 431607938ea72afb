// The camera's active states as a stack over a static table of state rows:
// the top state is updated each frame, entering pushes, leaving pops, and
// each row's stack flags say what happens to the states underneath. States
// change by message ids (a row's enter and exit ids); ids that arrive
// during a frame wait in PXCameraStateChangeRequest until the start of the
// next camera update. Main thread only.
#pragma once

#include "platform/types.h"

class PXCamera;

typedef void (PXCamera::*PXCameraStateFn)();

// Stack flags of a row.
enum {
    PXCAMSTACK_POP_TO_MASTER = 1, // popping it pops down to the nearest master
    PXCAMSTACK_MASTER = 2,        // never removed by the clearing operations
    PXCAMSTACK_REENTER = 4,       // entered again when uncovered by a pop
    PXCAMSTACK_EXIT_COVERED = 8,  // left when another state is pushed over it
    PXCAMSTACK_FLAG_16 = 16,      // carried, not interpreted
};

// The framework's user flags (copied into the camera's active user flags
// while the state is current); derived cameras use higher bits.
enum {
    PXCAMUSER_UPDATE_MOVE_YAW = 0x1,
    PXCAMUSER_UPDATE_COLLISION = 0x2,
    PXCAMUSER_UPDATE_STORED_COLLISION_DATA = 0x4,
    PXCAMUSER_ALLOW_JUMP_OFFSET = 0x8,
    PXCAMUSER_DEBUG_STATE = 0x10,
    PXCAMUSER_VISIBLE_TARGET = 0x20,
    PXCAMUSER_FADE_OUT_PROPS = 0x40,
    PXCAMUSER_SNAP_TO_SAFETY = 0x80,
};

struct PXCameraStateDescriptor {
    const char* name; // for the debug display, e.g. "State_Chase"
    s32 id;
    u32 stackFlags;
    u32 userFlags;
    const void* pStateChanges; // the derived camera's own; not read here
    PXCameraStateFn enter;     // each may be null
    PXCameraStateFn exit;
    PXCameraStateFn update;
    s32 enterMessageId; // -1: none
    s32 exitMessageId;  // -1: none
};

class PXCameraStateStack {
public:
    enum { MAX_STATES = 4 };

    // Keeps the three, then Reset.
    void Init(PXCamera* camera, const PXCameraStateDescriptor* table, int rowCount);
    void Deinit() {}
    // Empties the stack without running any exit.
    void Reset();

    // Leaves a top state that has flag 8, then enters the row of id on a
    // new top. A full stack (four states) or an id without a row refuses
    // (false, nothing changes).
    bool Push(int id);
    // The popped id, or -1 when id is not the top state's (logged).
    int Pop(int id);
    // Leaves the top state and returns its row (null when empty).
    const PXCameraStateDescriptor* PopObjectOffStack();
    // The first row (table order) whose enter id, then exit id, equals id
    // pushes or pops; false when none matches.
    bool HandleStateMessage(int id);
    bool IsStateMessage(int id) const;
    // Removes every state above the topmost master state (no re-enter).
    void ClearToMasterState();
    void Update();

    const PXCameraStateDescriptor* GetDescriptor(int id) const;
    const PXCameraStateDescriptor* GetObjectAtIndex(int i) const;
    const PXCameraStateDescriptor* GetDescriptorAtIndex(int i) const;
    const PXCameraStateDescriptor* GetCurrentObject() const;
    const PXCameraStateDescriptor* GetCurrentDescriptor() const { return GetCurrentObject(); }
    int GetActiveElements() const { return top + 1; }
    // The top row's name ("none" when empty) and user flags (0 when empty).
    const char* GetStateName() const;
    u32 GetUserStateFlag() const;

private:
    void StateEnter();
    void StateExit();
    void StateUpdate();

    const PXCameraStateDescriptor* objects[MAX_STATES] = {};
    s32 top = -1;
    PXCamera* pCamera = nullptr;
    const PXCameraStateDescriptor* pTable = nullptr;
    s32 rowCount = 0;
};

// The ids queued during a frame, oldest first.
class PXCameraStateChangeRequest {
public:
    enum { MAX_REQUESTS = 15 };

    void Init() { ClearAll(); }
    void ClearAll();
    // False (the id dropped) when fifteen are already queued.
    bool Add(int id);
    int GetCount() const { return count + 1; }
    int GetId(int i) const { return ids[i]; }
    // Whether id is waiting in the queue.
    bool IsRequestAlreadyStored(int id) const;

private:
    s32 ids[MAX_REQUESTS];
    s32 count = -1; // index of the last queued id
};
