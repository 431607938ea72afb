// The records of the messages projectiles send, answer or are fired with,
// and the target and look requests that boomerangs and the hero's
// auto-target send to the props around them. Every pointer in a record is
// valid only while the message is delivered.
#pragma once

#include "engine/collision/QECollision.h"
#include "engine/core/QEProp.h"
#include "engine/core/QEVector.h"
#include "framework/PXFixedQueue.h"
#include "game/flow/messages/GameMessages.h" // TestFlagMsg, the record of MSG_PROJECTILE_TEST_FLAG
#include "platform/types.h"

class AutoTarget;
class Boomerang;

enum PropMessageId {
    MSG_EXPLODE = 2,
    MSG_TARGET_REQUEST_BITE = 78,
    MSG_TARGET_REQUEST_RANG = 79,
    MSG_LOOK_REQUEST = 80,
    MSG_SHATTER_EXTENDED = 137,
    MSG_PROJECTILE_READY_FOR_FIRE = 168,
    MSG_FIRE_PROJECTILE = 169,
    MSG_HIT_BY_PROJECTILE = 170,
    MSG_PROJECTILE_TEST_FLAG = 171,
    MSG_RETURN_TO_IDLE = 231,
};

// MSG_EXPLODE: an explosion reaches the prop.
struct ExplodeMsg : QEMessage {
    ExplodeMsg() : word(0), pSource(nullptr), value(0), bFlag0(0), bFlag1(0), bHurtEnemies(0), value2(0) {
        id = MSG_EXPLODE;
    }
    s32 word;
    QEProp* pSource;
    s32 value;
    u8 bFlag0;
    u8 bFlag1;
    u8 bHurtEnemies;
    s32 value2;
};

// MSG_TARGET_REQUEST_BITE and _RANG: answering props add a node.
struct TargetRequestMsg : QEMessage {
    struct TargetNode {
        QEVector3 pos; // the aim position
        QEVector3 pos2; // answering props put the same position here
        QEProp* pProp;
        u8 flags[4]; // [1] main attacker, [2] 1 from props (0 from the hero)
    };
    void Init(s32 messageId) {
        id = messageId;
        word = 0;
        answers.added = 0;
        pAutoTarget = nullptr;
        pBoomerang = nullptr;
        bFlag = 0;
        bWaterOnly = 0;
    }
    s32 word;
    PXFixedQueue<TargetNode, 10> answers;
    AutoTarget* pAutoTarget;
    Boomerang* pBoomerang;
    u8 bFlag;
    u8 bWaterOnly;
};

// MSG_LOOK_REQUEST.
struct LookRequestMsg : QEMessage {
    struct LookNode {
        QEVector3 pos;
        QEVector3 pos2;
        QEProp* pProp;
    };
    void Init(bool bUnderWater) {
        id = MSG_LOOK_REQUEST;
        word = 0;
        answers.added = 0;
        pAutoTarget = nullptr;
        bWaterOnly = bUnderWater ? 1 : 0;
    }
    s32 word;
    PXFixedQueue<LookNode, 10> answers;
    AutoTarget* pAutoTarget;
    u8 bWaterOnly;
};

// MSG_SHATTER_EXTENDED: an explicit shatter request.
struct ShatterExtendedMsg : QEMessage {
    ShatterExtendedMsg() : pSubject(nullptr) { id = MSG_SHATTER_EXTENDED; }
    // Damage 1, no shatterer, no sound position, sound -1, push zero.
    void Init() {
        id = MSG_SHATTER_EXTENDED;
        pSubject = nullptr;
        push = QEVector(0.0f, 0.0f, 0.0f);
        bShattered = 0;
        sound = -1;
        pSoundPos = nullptr;
        bSlowSpin = 0;
        pShatterer = nullptr;
        damage = 1.0f;
    }
    void* pSubject;
    QEVector3 push;
    u8 bShattered; // reply
    s32 sound;
    QEVector3* pSoundPos;
    u8 bSlowSpin;
    QEProp* pShatterer;
    f32 damage;
};

// MSG_PROJECTILE_READY_FOR_FIRE: the projectile sets bReady when it may fire.
struct ProjectileReadyForFireMessage : QEMessage {
    ProjectileReadyForFireMessage() : word(0), bReady(0) { id = MSG_PROJECTILE_READY_FOR_FIRE; }
    s32 word;
    u8 bReady;
};

// MSG_FIRE_PROJECTILE: asks a launcher or a projectile to fire.
struct FireProjectileMessage : QEMessage {
    enum FireType : u32 { DIRECTION = 0, POSITION_DIRECTION = 1, TARGET = 2, POSITION_TARGET = 3 };

    FireProjectileMessage() : word(0) { ClearData(DIRECTION); }
    void ClearData(FireType type) {
        id = MSG_FIRE_PROJECTILE;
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

// MSG_HIT_BY_PROJECTILE: the prop a projectile struck.
struct HitByProjectileMessage : QEMessage {
    HitByProjectileMessage() : word(0), pProjectile(nullptr), pResult(nullptr), bOwnedByHero(0), bFlag(0),
                               value(1.0f), trailing(0) {
        id = MSG_HIT_BY_PROJECTILE;
    }
    s32 word;
    QEProp* pProjectile;
    QECollisionResult* pResult;
    u8 bOwnedByHero;
    u8 bFlag;
    f32 value;
    s32 trailing;
};

// A two-word message {id, value}.
struct TwoWordMessage : QEMessage {
    s32 value;
};
