// The messages of a hook carrier (a helicopter with a hook) to the props it
// lifts. The carrier is not part of the game: whatever sends these fills
// them in this form, and rescue props answer them. Pointers stay valid only
// while the message is delivered.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QEProp.h"

enum HookMessageId {
    MSG_PICK_UP = 76,
    MSG_PUT_DOWN = 77,
    MSG_HOOK_TARGET_REQUEST = 81,
    MSG_HOOK_COLLIDE = 87,
    MSG_HOOK_ENTER_WATER = 88,
    MSG_HOOK_EXIT_WATER = 89,
    MSG_HOOK_ZONE_LEAVE = 90,
    MSG_HOOK_ZONE_ENTER = 91,
    MSG_HELICOPTER_CRASH = 92,
};

// Every frame while a prop hangs from the hook. hangOffset: where the
// hooked point sits along the hook matrix's Y axis. sound: written by the
// receiver (the splash the carrier plays when the prop dips in water).
struct PickUpMessage : QEMessage {
    PickUpMessage() : pHook(nullptr), hangOffset(0.0f), sound(0) { id = MSG_PICK_UP; }
    Matrix* pHook;
    f32 hangOffset;
    s32 sound;
};

// The hook lets go. Only x and z of the release velocity are used;
// bZoneRequired: the prop counts as rescued only inside its zone.
struct PutDownMessage : QEMessage {
    PutDownMessage() : release(QEVector(0.0f, 0.0f, 0.0f)), bZoneRequired(0) { id = MSG_PUT_DOWN; }
    QEVector3 release;
    u8 bZoneRequired;
};

// The hook asks every candidate in turn; the nearest within its reach
// writes itself in. A non-zero busy word makes every candidate ignore it.
struct HookTargetRequestMsg : QEMessage {
    HookTargetRequestMsg()
        : pBest(nullptr), attachHeight(0.0f), bestDistSq(0.0f), hookPos(QEVector(0.0f, 0.0f, 0.0f)), hookYaw(0.0f),
          busy(0), bWantAttach(0) {
        id = MSG_HOOK_TARGET_REQUEST;
    }
    QEProp* pBest;     // in/out
    f32 attachHeight;  // out
    f32 bestDistSq;    // in/out
    QEVector3 hookPos;
    f32 hookYaw;
    s32 busy;
    u8 bWantAttach;
};

// The hooked prop struck something (kind 1) or another contact happened.
struct HelicopterHookCollideMessage : QEMessage {
    enum { KIND_STRUCK = 1 };
    explicit HelicopterHookCollideMessage(int contactKind = KIND_STRUCK) : kind(contactKind) { id = MSG_HOOK_COLLIDE; }
    s32 kind;
};
