// The records of the messages a character reads or sends beyond the
// platform's (PlatformObject.h) and the mission data's (MissionData.h):
// its own collision suspension, boomerang and mech hits, mission resets,
// attack requests and the generic query. Their ids are in
// game/flow/messages/GameMessages.h.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h" // BoomerangMessage and the hit-sound replies
#include "platform/types.h"

struct QECollisionResult;

// MSG_COLLISION_SUSPEND (175) and MSG_COLLISION_RESTORE (176): a character
// sends its own to itself. 175 keeps the collision-enabled byte in bFlag
// and switches collision off; 176 switches it back on when bFlag is set.
struct CollisionMsg : QEMessage {
    CollisionMsg() : word(0), bFlag(0) { id = 0; }
    s32 word;
    u8 bFlag;
};

// Boomerang abilities a character asks about.
enum : u32 {
    BOOMERANG_ABILITY_OWN_HIT_SOUND = 0x10, // the boomerang keeps its own hit sound
    BOOMERANG_ABILITY_CHRONO = 0x80,        // time-slowing
};

// MSG_RADIZU_PUNCH (4): the mech's punch.
// Hit types 0 the plain punch, 1 to 3 the mech's other attacks; weapon
// types 0 to 12, -2 for none. What a receiver acts on is the weapon type
// when there is one, else the hit type (GetType).
struct RadizuPunchMsg : QEMessage {
    RadizuPunchMsg()
        : word(0), hitSound(HIT_SOUND_OWN), pPuncher(nullptr), pHitPos(nullptr), radius(0.0f), hitType(0),
          weaponType(-2), bInstantKill(0), bGrabbed(0), pResult(nullptr), bBlocked(0), bFullCharge(0) {
        id = MSG_RADIZU_PUNCH;
    }
    int GetType() const { return weaponType >= 0 ? weaponType : hitType; }
    s32 word;
    s32 hitSound;
    QEProp* pPuncher;
    QEVector3* pHitPos; // may be null
    f32 radius;
    s32 hitType;
    s32 weaponType;
    u8 bInstantKill;
    u8 bGrabbed; // reply: the receiver is held by the mech
    QECollisionResult* pResult; // the contact that found the receiver, or null
    u8 bBlocked;    // reply: the receiver blocked the hit
    u8 bFullCharge; // a shadow-mech weapon at full charge
};

// MSG_MISSION_RESET (190).
struct MissionResetMessage : QEMessage {
    s32 missionId;
};

// MSG_GENERIC_QUERY (241), and 247 (is the receiver the special rider a
// platform waits for): the receiver writes bAnswer; pProp is the asker's.
struct GenericQuery : QEMessage {
    GenericQuery() : word(0), pProp(nullptr), bAnswer(0) { id = MSG_GENERIC_QUERY; }
    explicit GenericQuery(int messageId) : word(0), pProp(nullptr), bAnswer(0) { id = messageId; }
    s32 word;
    QEProp* pProp;
    u8 bAnswer;
};
