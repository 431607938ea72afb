// The ground enemy's type: chase and turn speeds, the pause between
// attacks, the chances of the ranged and the large melee attack, six extra
// animations and three attack patterns (which reference points deal the
// blow, and when the enemy lunges). Species descriptors derive from it and
// try their own keys after these. Main thread only.
#pragma once

#include "game/enemies/base/EnemyDescriptor.h"

// The six extra animations, by slot, each from its key.
struct LandEnemyAnims {
    enum Slot { TURN, MELEE_LARGE, TAUNT02, TAUNT03, SPAWN, SPAWN_LAND, COUNT };
    static const char* const kKeys[COUNT];

    void Init();
    // The first slot whose key the line is takes its name; true then.
    bool LoadLine(QEIniLine* line);
    // Names to the type's script's animations (a missing one stays empty).
    void LoadDone(EnemyDescriptor* descriptor);
    // The idle (or taunt) to play next, by a draw over the idle count.
    QEAnim* SelectIdle(const EnemyDescriptor* descriptor, int idleCount) const;
    QEAnim* Get(int slot) const { return slot >= 0 && slot < COUNT ? anims[slot] : nullptr; }

    const char* names[COUNT]; // into the type's ini: valid while it is loaded
    QEAnim* anims[COUNT];
};

// One attack's hit points and lunge, from a block of sub-lines.
struct LandEnemyAttackPattern {
    enum { MAX_HIT_POINTS = 5 };

    void Init();
    // The sub-lines of line, in order (an unknown one is skipped); a later
    // refNode overwrites names from the first slot on, past five ignored.
    bool LoadLine(QEIniLine* line);
    // The names against the descriptor's model, then the lunge speed.
    void LoadDone(EnemyDescriptor* descriptor);
    // A lunge needs a distance and a last frame after its first.
    bool HasLunge() const { return lungeDistance != 0.0f && lungeSpeed != 0.0f; }

    s32 hitPointCount; // the names found in the model
    s32 hitPoints[MAX_HIT_POINTS];
    const char* hitPointNames[MAX_HIT_POINTS];
    f32 lungeDistance;
    f32 lungeSpeed; // distance x 30 / (last - first frame): units a second at 30 frames a second
    s32 lungeFirstFrame;
    s32 lungeLastFrame;
};

class LandEnemyDescriptor : public EnemyDescriptor {
public:
    // The code events of every ground enemy's script, by number.
    enum AnimEvent { EVENT_ATTACK, EVENT_LAND, EVENT_TURN, EVENT_TRAIL_ON, EVENT_TRAIL_OFF, EVENT_COUNT };
    static const char* LEanimEvents[EVENT_COUNT + 1];

    // The enemy's, then the defaults (block chance 0 for ground enemies).
    void Init() override;
    // The enemy's keys, the animations, the scalar keys, the patterns.
    bool LoadLine(QEIniLine* line) override;
    // The arena doubling (by the loading chunk's level, as the enemy's own
    // scaling), the enemy's, the animations, radians, the collision radius,
    // the event numbers, the idle count and the patterns.
    void LoadDone() override;

    f32 attackDelay;
    f32 chaseMoveSpeed;
    f32 chaseRotSpeed; // degrees a second as read, radians after LoadDone
    f32 turnToRotSpeed; // taken as radians a second, unconverted
    s32 rangedChance;
    s32 largeMeleeChance;
    bool bRangedBlockable;
    bool bMeleeBlockable;
    LandEnemyAttackPattern attackPatternMelee;
    LandEnemyAttackPattern attackPatternMeleeLarge;
    LandEnemyAttackPattern attackPatternRanged;
    LandEnemyAnims anims;
    s32 idleCount;
};
