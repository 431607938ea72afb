// Damage delivered to a character (amount, source, knock-back, rumble).
// The fields the actor kit fills; the enemies' handling reads them.
#pragma once

#include "engine/core/QEProp.h"
#include "engine/core/QEVector.h"

struct HurtMessage : QEMessage {
    enum { ID = 10 };
    enum Rumble { RUMBLE_NONE = 0, RUMBLE_LIGHT = 1, RUMBLE_HEAVY = 2 };

    // Fills the message (id 10): damage, the source and its position, the
    // knock-back, rumble kind, a factor and three flags.
    void Init(unsigned int amount, QEProp* from, const QEVector3& knock, bool flag0, Rumble kind, float f,
              bool flag1, bool flag2) {
        id = ID;
        word = 0;
        damage = amount;
        source = from;
        sourcePos = from && from->pLocalToWorld ? from->GetPos() : QEVector(0.0f, 0.0f, 0.0f);
        knockBack = knock;
        bFlag0 = flag0;
        rumble = kind;
        factor = f;
        bFlag1 = flag1;
        bFlag2 = flag2;
    }

    s32 word;
    u32 damage;
    QEProp* source;
    QEVector3 sourcePos;
    QEVector3 knockBack;
    bool bFlag0;
    Rumble rumble;
    float factor;
    bool bFlag1;
    bool bFlag2;
};
