// A hurt delivered to a character: what kind of hurt, how much, from whom,
// the knock-back, its sound, and a reply the receiver writes. Id 11
// carries a push that the hero answers as a hurt without damage.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "engine/core/math/QEVector.h"

struct HurtMessage : QEMessage {
    enum { ID = 10, ID_PUSH = 11 };
    // 0 light, 1 strong; any other value rumbles not at all.
    enum Rumble { RUMBLE_LIGHT = 0, RUMBLE_STRONG = 1, RUMBLE_NONE = 2 };
    enum Type : u32 {
        TYPE_FLINCH = 1,
        TYPE_KNOCK_BACK = 2,
        TYPE_KNOCK_FORWARD = 3,
        TYPE_KNOCK_TO_SAFETY = 4, // back to the last safe position
        TYPE_NO_INVINCIBILITY = 5, // a hurt that gives no invincibility time
    };

    HurtMessage() {
        id = ID;
        word = 0;
        knockBack = knockDestination = sourcePos = QEVector(0.0f, 0.0f, 0.0f);
        type = 0;
        pSource = nullptr;
        bForce = bInFirstPerson = bIgnoreInvincible = bExtra = bBlockable = false;
        soundID = 0;
        amount = 0.0f;
        rumble = RUMBLE_NONE;
        bHurt = false;
    }
    // Id 10 and everything but the knock destination, which the sender
    // fills when it wants one (a zero one is a plain knock-back); the sound
    // id, the first-person and extra flags and the reply cleared.
    void Init(unsigned int hurtType, QEProp* source, const QEVector3& knock, bool bForced, Rumble kind,
              float damage, bool bIgnoreInvincibility, bool bCanBlock) {
        id = ID;
        word = 0;
        knockBack = knock;
        type = hurtType;
        pSource = source;
        sourcePos = source && source->pLocalToWorld ? source->GetPos() : QEVector(0.0f, 0.0f, 0.0f);
        bForce = bForced;
        bInFirstPerson = false;
        bIgnoreInvincible = bIgnoreInvincibility;
        bExtra = false;
        bBlockable = bCanBlock;
        soundID = 0;
        amount = damage;
        rumble = kind;
        bHurt = false;
    }

    s32 word;
    QEVector3 knockBack;        // direction and speed
    QEVector3 knockDestination; // where a knock forward arcs to
    u32 type;                   // Type
    QEProp* pSource;            // may be null
    QEVector3 sourcePos;        // zero without a source
    bool bForce;
    bool bInFirstPerson;
    bool bIgnoreInvincible;
    bool bExtra; // set by an enemy's blow after Init (HurtHero's argument)
    bool bBlockable;
    s32 soundID; // 0: the attacker's own hero-hit sound
    float amount;
    Rumble rumble;
    bool bHurt; // reply: the hurt took effect
};
