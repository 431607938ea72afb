// An enemy until the enemies' area lands: a prop that holds the record the
// attack manager keeps while it attacks a line target, the width it takes
// on a line and its position. Main thread only.
#pragma once

#include "engine/core/QEProp.h"
#include "game/flow/properties/AttackManager.h"

class Enemy : public QEProp {
public:
    Enemy() {
        attack.Clear();
    }

    QEVector3 GetPos() const { return QEProp::GetPos(); }

    EnemyAttackData attack;
    f32 charaColRadius = 40.0f;       // the character descriptor's collision radius
    f32 attackSpaceMultiplier = 1.0f; // the enemy descriptor's "attackSpaceMultiplier"
};
