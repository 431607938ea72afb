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

// The demo enemy until the enemies' area lands: it stands where it is
// placed and is a target (search mask: enemy, open to close combat). It
// answers the hero's targeting requests at its aim point (60 above its
// feet), the aim request, its radius (40), boomerang hits (it flashes and
// asks for its own hit sound), bites (it flashes and holds), juggles and a
// hero falling onto it (a flash); while the hero is within
// 400 it tells the hero of an attack every 3 seconds, and it hurts the
// hero it touches.
class DemoEnemy : public Enemy {
public:
    static constexpr u32 CLOSE_COMBAT_BIT = 0x800000;
    static const float kAimHeight;
    static const float kRadius;
    static const float kIntentRange;
    static const float kIntentPeriod;
    static const float kFlashTime;

    void Init() override;
    void Update() override;
    void Message(QEMessage* m) override;
    QEVector3 Aim() const { return GetPos() + QEVector(0.0f, kAimHeight, 0.0f); }

    f32 nextIntentTime = 0.0f;
    f32 flashUntil = 0.0f;
    s32 hits = 0;
    s32 bites = 0;
};

QEPropDescriptor* DemoEnemy_CreateDescriptor();
QEProp* DemoEnemy_Create(QEPropDescriptor* descriptor);
