// The records of the messages the hero and its boomerangs send, answer or
// are entered with: one definition each, low enough in the tree for every
// receiver (actors, props, the enemies and traversal props to come). Every
// record starts with the id and a second word that its constructor clears;
// the fields after it are named, and receivers read them by name. Every
// pointer in a record is valid only while the message is delivered.
//
// A receiver takes a record from a QEMessage with msg_cast<T>, which checks
// the id against the record's own (two records answer two ids each): an id
// given to two records by two areas then shows as a null, not as a misread.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "engine/core/math/QEVector.h"
#include "framework/PXFixedQueue.h"
#include "game/flow/messages/GameMessages.h"
#include "platform/types.h"

class AutoTarget;
class Boomerang;
class GrindRail;
class Zu;
struct QECollisionInfo;
struct QECollisionResult;

enum HeroMessageId {
    MSG_IVE_BITTEN_YOU = 1,
    MSG_BOOMERANG_THROWN = 8,
    MSG_LAUNCH = 15,
    MSG_COLLECT_ME = 22,
    MSG_COLLECTABLE_CONTROL = 23,
    MSG_BOOMERANG_STATUS = 68,
    MSG_FOOT_STEP = 69,
    MSG_TARGET_REQUEST_BITE = 78,
    MSG_TARGET_REQUEST_RANG = 79,
    MSG_LOOK_REQUEST = 80,
    MSG_TO_RUZEZIDIR = 86,
    MSG_HIT_HERO_SND = 113,
    MSG_INVISIBLE_OBJECT_NEAR_HERO = 115,
    MSG_COLLISION_INFO_REQUEST = 130,
    MSG_APPLY_FORCE = 145,
    MSG_FIRE_PROJECTILE = 169,
    MSG_QUERY_CHUNK_LOADED_SILENT = 202,
    MSG_JUGGLE = 225,
    MSG_COLLIDE_RADIUS = 246,
    MSG_GRIND_START = 344,
};

// The bare messages a change of hero state may carry: how the new state
// was entered. 410, 416 and 421 carry the records below.
enum ZuStateMessage {
    ZUSTATE_MSG_FALL = 405,             // to Fall, throwing allowed
    ZUSTATE_MSG_FALL_DIVE = 406,        // to Fall, start the dive
    ZUSTATE_MSG_FAST_DIVE = 407,        // to UnderWater
    ZUSTATE_MSG_HEAD_STUCK = 408,       // to Idle (head stuck) or Fall (long head-first fall)
    ZUSTATE_MSG_RESPAWNED = 409,        // to Idle
    ZUSTATE_MSG_GRIND_RAIL = 410,       // GrindRailMsg
    ZUSTATE_MSG_GLIDE_JUMP = 411,       // Jump, starting in the glide
    ZUSTATE_MSG_GLIDE_END = 412,        // to Fall from a glide jump or from Climb
    ZUSTATE_MSG_UNDER_WATER_IDLE = 413, // to UnderWater from land
    ZUSTATE_MSG_LATE_JUMP = 414,        // to Fall while a jump was still allowed
    ZUSTATE_MSG_SLIPPERY = 415,         // to Move or Idle on a slippery floor
    ZUSTATE_MSG_PROJECT_VEL = 416,      // ProjectVelMsg
    ZUSTATE_MSG_NO_THROW = 417,         // Jump or Fall without throwing or selection
    ZUSTATE_MSG_CC_THROW = 418,         // to CloseCombat, throw press by a target
    ZUSTATE_MSG_CC_ATTACK_INTENT = 419, // to CloseCombat, an enemy's attack intent
    ZUSTATE_MSG_CC_BITE = 420,          // to CloseCombat, bite press by a target
    ZUSTATE_MSG_CLIMB = 421,            // ZuClimbMessage
    ZUSTATE_MSG_REPOSITIONED = 422,     // to Idle after a stable reposition
};

// The record T of message, or null when message is null or its id is not
// one of T's.
template <class T> T* msg_cast(QEMessage* message) {
    if (!message) {
        return nullptr;
    }
    if constexpr (requires { T::kIdAlt; }) {
        if (message->id == T::kIdAlt) {
            return static_cast<T*>(message);
        }
    }
    return message->id == T::kId ? static_cast<T*>(message) : nullptr;
}

// 1: a bite of the hero reached the prop.
struct IveBittenYouMsg : QEMessage {
    static constexpr s32 kId = MSG_IVE_BITTEN_YOU;
    enum Kind { BITE = 0, DIVE_BITE = 1, LATCH_FINISH = 2, COMBAT_BITE = 3 };
    IveBittenYouMsg() { Init(BITE, nullptr, 0); }
    void Init(s32 biteKind, Zu* by, s32 biteSerial) {
        id = kId;
        word = 0;
        kind = biteKind;
        biter = by;
        bBitten = bNoGrip = bNoRebite = 0;
        serial = biteSerial;
    }
    s32 word;
    s32 kind;   // Kind; 2 is lethal
    Zu* biter;
    u8 bBitten;   // reply: the bite took hold
    u8 bNoGrip;   // reply: bitten, but nothing to hold on to (crates)
    u8 bNoRebite; // reply: no further bite is chained
    s32 serial;
};

// 8: the hero threw (or tried to throw) a boomerang.
struct BoomerangThrownMsg : QEMessage {
    static constexpr s32 kId = MSG_BOOMERANG_THROWN;
    explicit BoomerangThrownMsg(QEProp* by = nullptr) : word(0), thrower(by) { id = kId; }
    s32 word;
    QEProp* thrower;
};

// 15: throws the hero into the air.
struct LaunchMessage : QEMessage {
    static constexpr s32 kId = MSG_LAUNCH;
    LaunchMessage() : word(0) { Init(QEVector(0.0f, 0.0f, 0.0f)); }
    void Init(const QEVector3& launchVelocity) {
        id = kId;
        velocity = launchVelocity;
        bAccepted = 0;
    }
    s32 word;
    QEVector3 velocity; // units per second
    u8 bAccepted;       // reply: the hero entered its launch state with it
};

// 22: a collectable tells its collector it was collected.
struct CollectMeMsg : QEMessage {
    static constexpr s32 kId = MSG_COLLECT_ME;
    CollectMeMsg() : word(0), pItem(nullptr), bClaim(0) { id = kId; }
    s32 word;
    QEProp* pItem;
    u8 bClaim; // asks for a claim; the hero writes whether it accepts
};

// 23: the claiming hero guides its collectable.
struct CollectableControlMsg : QEMessage {
    static constexpr s32 kId = MSG_COLLECTABLE_CONTROL;
    enum CollectableControlState : s32 { STATE_0 = 0, STATE_1 = 1, STATE_2 = 2, STATE_IN_VEHICLE = 3 };
    CollectableControlMsg() : word(0) { Init(QEVector(0.0f, 0.0f, 0.0f), STATE_0); }
    void Init(const QEVector3& position, CollectableControlState controlState) {
        id = kId;
        pos = position;
        state = controlState;
    }
    s32 word;
    QEVector3 pos;
    CollectableControlState state;
};

// 68: a boomerang reports to its owner.
struct BoomerangStatusMessage : QEMessage {
    static constexpr s32 kId = MSG_BOOMERANG_STATUS;
    enum Status { THROWN = 1, HIT = 2, CATCHING = 3 };
    BoomerangStatusMessage() : word(0), status(0), bLeft(0) { id = kId; }
    s32 word;
    s32 status; // Status
    u8 bLeft;   // the boomerang's weapon is the left hand's
};

// 69: a foot of the hero came down on the prop.
struct FootStepMessage : QEMessage {
    static constexpr s32 kId = MSG_FOOT_STEP;
    FootStepMessage() : word(0) { Init(QEVector(0.0f, 0.0f, 0.0f), false, false, false); }
    void Init(const QEVector3& pos, bool left, bool soft, bool landing) {
        id = kId;
        position = pos;
        bLeft = left;
        bSoft = soft;
        bLanding = landing;
    }
    s32 word;
    QEVector3 position; // the foot at the ground
    u8 bLeft;    // the left toe
    u8 bSoft;    // a toe event (true) or a whole-foot one
    u8 bLanding; // the landing of a fall or of a dive bite
};

// 78 (bite) and 79 (boomerang): answering props add a node.
struct TargetRequestMsg : QEMessage {
    static constexpr s32 kId = MSG_TARGET_REQUEST_BITE;
    static constexpr s32 kIdAlt = MSG_TARGET_REQUEST_RANG;
    struct TargetNode {
        QEVector3 pos;  // the aim position
        QEVector3 pos2; // answering props put the same position here
        QEProp* pProp;
        u8 flags[4]; // [1] main attacker, [2] 1 from props (0 from the hero)
        // A live position to follow, for askers that track a moving aim;
        // nothing of the hero reads it.
        QEVector3* pFollowPos = nullptr;
    };
    TargetRequestMsg() { Init(MSG_TARGET_REQUEST_BITE); }
    void Init(s32 messageId) {
        id = messageId;
        word = 0;
        answers.added = 0;
        pAutoTarget = nullptr;
        pBoomerang = nullptr;
        bFlag = 0;
        bWaterOnly = 0;
    }
    // The auto-target's requests (the bool is not read).
    void InitBite(AutoTarget* asker, bool) {
        Init(MSG_TARGET_REQUEST_BITE);
        pAutoTarget = asker;
    }
    void InitRang(AutoTarget* asker, Boomerang* boomerang, bool) {
        Init(MSG_TARGET_REQUEST_RANG);
        pAutoTarget = asker;
        pBoomerang = boomerang;
    }
    s32 word;
    PXFixedQueue<TargetNode, 10> answers;
    AutoTarget* pAutoTarget; // the asking auto-target, or null
    Boomerang* pBoomerang;   // the asking multi-target boomerang, or null
    u8 bFlag;
    u8 bWaterOnly; // answer only when the aim lies in water
};

// 80: answering props add a node.
struct LookRequestMsg : QEMessage {
    static constexpr s32 kId = MSG_LOOK_REQUEST;
    struct LookNode {
        QEVector3 pos;
        QEVector3 pos2;
        QEProp* pProp;
    };
    LookRequestMsg() { Init(false); }
    void Init(bool bUnderWater) {
        id = kId;
        word = 0;
        answers.added = 0;
        pAutoTarget = nullptr;
        bWaterOnly = bUnderWater ? 1 : 0;
    }
    void Init(AutoTarget* asker, bool bUnderWater) {
        Init(bUnderWater);
        pAutoTarget = asker;
    }
    s32 word;
    PXFixedQueue<LookNode, 10> answers;
    AutoTarget* pAutoTarget;
    u8 bWaterOnly;
};

// 86: a lash boomerang hooked; the hero swings from it.
struct ToRuzezidirMessage : QEMessage {
    static constexpr s32 kId = MSG_TO_RUZEZIDIR;
    explicit ToRuzezidirMessage(Boomerang* from = nullptr) : word(0), pBoomerang(from) { id = kId; }
    s32 word;
    Boomerang* pBoomerang;
};

// 113: asks the prop that hurt the hero for the sound to play (0: none).
struct HitHeroSndMsg : QEMessage {
    static constexpr s32 kId = MSG_HIT_HERO_SND;
    HitHeroSndMsg() : word(0), sound(0) { id = kId; }
    s32 word;
    s32 sound;
};

// 115: a prop shown only to certain boomerang kinds is near the hero.
struct InvisibleObjectNearHeroMsg : QEMessage {
    static constexpr s32 kId = MSG_INVISIBLE_OBJECT_NEAR_HERO;
    InvisibleObjectNearHeroMsg() : word(0), pProp(nullptr) { id = kId; }
    s32 word;
    QEProp* pProp;
};

// 130: a prop that owns a collision item points the reply at its record.
struct CollisionInfoRequest : QEMessage {
    static constexpr s32 kId = MSG_COLLISION_INFO_REQUEST;
    CollisionInfoRequest() : word(0), pReply(nullptr) { id = kId; }
    s32 word;
    QECollisionInfo* pReply;
};

// Hit-sound replies of BoomerangMessage and RadizuPunchMsg: the sender's
// default, the kind's own, silence; other values are sound ids.
enum { HIT_SOUND_DEFAULT = -1, HIT_SOUND_OWN = -2, HIT_SOUND_SILENT = 1 };

// 141: what a boomerang tells the prop it hits. The boomerang plays
// hitSound after the message returns.
struct BoomerangMessage : QEMessage {
    static constexpr s32 kId = MSG_BOOMERANG;
    BoomerangMessage() : word(0), pBoomerang(nullptr), pResult(nullptr), hitSound(HIT_SOUND_DEFAULT), hitCount(0),
                         bMelee(0), bDeflect(0) {
        id = kId;
    }
    s32 word;
    QEProp* pBoomerang; // may be null
    QECollisionResult* pResult;
    s32 hitSound; // reply
    s32 hitCount;
    u8 bMelee;
    u8 bDeflect; // reply: the boomerang is deflected
};

// 145: the push the hero gives a prop (a rope bridge's planks).
struct ApplyForceMsg : QEMessage {
    static constexpr s32 kId = MSG_APPLY_FORCE;
    ApplyForceMsg(const QEVector3& at, const QEVector3& push) : word(0), position(at), force(push) { id = kId; }
    s32 word;
    QEVector3 position; // where the force acts
    QEVector3 force;
};

// 169: asks a launcher, vehicle or projectile to fire.
struct FireProjectileMessage : QEMessage {
    static constexpr s32 kId = MSG_FIRE_PROJECTILE;
    enum FireType : u32 { DIRECTION = 0, POSITION_DIRECTION = 1, TARGET = 2, POSITION_TARGET = 3 };

    FireProjectileMessage() : word(0) { ClearData(DIRECTION); }
    void ClearData(FireType type) {
        id = kId;
        fireType = type;
        direction = position = targetPosition = QEVector(0.0f, 0.0f, 0.0f);
        result = -1;
    }
    void InitFire(const QEVector3& pos, const QEVector3& dir) {
        ClearData(POSITION_DIRECTION);
        position = pos;
        direction = dir;
    }
    s32 word;
    QEVector3 direction; // a velocity, units per second
    QEVector3 position;
    QEVector3 targetPosition;
    FireType fireType;
    s32 result; // -1 as filled; 1 once a receiver fired
};

// 202: asks a connector or cutscene prop whether what it loads is in; the
// sender's true stands when nobody answers.
struct QueryChunkLoadedSilentMsg : QEMessage {
    static constexpr s32 kId = MSG_QUERY_CHUNK_LOADED_SILENT;
    QueryChunkLoadedSilentMsg() : word(0), bLoaded(1) { id = kId; }
    s32 word;
    u8 bLoaded;
};

// 225: a juggling strike reached its victim.
struct JuggleMessage : QEMessage {
    static constexpr s32 kId = MSG_JUGGLE;
    explicit JuggleMessage(QECollisionResult* strike = nullptr) : word(0), pResult(strike) { id = kId; }
    s32 word;
    QECollisionResult* pResult;
};

// 246: the receiver writes its collision radius.
struct CollideRadiusMsg : QEMessage {
    static constexpr s32 kId = MSG_COLLIDE_RADIUS;
    CollideRadiusMsg() : word(0), radius(0.0f) { id = kId; }
    s32 word;
    f32 radius;
};

// 344: a rail asks the hero to ride it (unless it grinds already).
struct GrindStartMessage : QEMessage {
    static constexpr s32 kId = MSG_GRIND_START;
    explicit GrindStartMessage(GrindRail* rail = nullptr) : word(0), pRail(rail) { id = kId; }
    s32 word;
    GrindRail* pRail;
};

// 410: enters the rail-grinding state on the rail.
struct GrindRailMsg : QEMessage {
    static constexpr s32 kId = ZUSTATE_MSG_GRIND_RAIL;
    explicit GrindRailMsg(GrindRail* rail = nullptr) : word(0), pRail(rail) { id = kId; }
    s32 word;
    GrindRail* pRail;
};

// 416: a jump with a given take-off velocity.
struct ProjectVelMsg : QEMessage {
    static constexpr s32 kId = ZUSTATE_MSG_PROJECT_VEL;
    ProjectVelMsg() : word(0) { Init(QEVector(0.0f, 0.0f, 0.0f)); }
    void Init(const QEVector3& v) {
        id = kId;
        velocity = v;
    }
    s32 word;
    QEVector3 velocity;
};

// 421: enters the climb state on a ledge or a climbable wall.
struct ZuClimbMessage : QEMessage {
    static constexpr s32 kId = ZUSTATE_MSG_CLIMB;
    ZuClimbMessage() : word(0) { Init(false, QEVector(0.0f, 0.0f, 0.0f), QEVector(0.0f, 0.0f, 0.0f), nullptr); }
    void Init(bool ledge, const QEVector3& at, const QEVector3& wallNormal, QEProp* prop) {
        id = kId;
        bLedge = ledge;
        pos = {at.x, at.y, at.z, 1.0f};
        normal = {wallNormal.x, wallNormal.y, wallNormal.z, 0.0f};
        pProp = prop;
    }
    s32 word;
    u8 bLedge;        // a ledge was grabbed (else a climbable wall touched)
    QEVector4 pos;    // the ledge or contact point
    QEVector4 normal; // the wall's normal
    QEProp* pProp;    // the prop touched, or null
};
