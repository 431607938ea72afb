// The records of the messages projectiles send, answer or are fired with
// (the target, look and fire requests are the hero's, in
// game/flow/messages/HeroMessages.h). Every pointer in a record is valid
// only while the message is delivered.
#pragma once

#include "engine/collision/QECollision.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/math/QEVector.h"
#include "framework/PXFixedQueue.h"
#include "game/flow/messages/GameMessages.h" // TestFlagMsg, the record of MSG_PROJECTILE_TEST_FLAG
#include "game/flow/messages/HeroMessages.h" // the target, look and fire requests
#include "platform/types.h"

enum PropMessageId {
    MSG_EXPLODE = 2,
    MSG_SHATTER_EXTENDED = 137,
    MSG_PROJECTILE_READY_FOR_FIRE = 168,
    MSG_HIT_BY_PROJECTILE = 170,
    MSG_PROJECTILE_TEST_FLAG = 171,
    MSG_RETURN_TO_IDLE = 231,
};

// MSG_EXPLODE: an explosion reaches the prop. Crates and knockables name
// only themselves as the source; GetOrigin is the point's owner for both.
// bFlag0 is the instant-kill flag.
struct ExplodeMsg : QEMessage {
    ExplodeMsg() : pExploding(nullptr), pSource(nullptr), value(0), bFlag0(0), bFlag1(0), bHurtEnemies(0), value2(0) {
        id = MSG_EXPLODE;
    }
    // The exploding prop, else the source; null without either.
    QEProp* GetOrigin() const { return pExploding ? pExploding : pSource; }
    QEProp* pExploding;
    QEProp* pSource;
    s32 value;
    u8 bFlag0;
    u8 bFlag1;
    u8 bHurtEnemies;
    s32 value2;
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
