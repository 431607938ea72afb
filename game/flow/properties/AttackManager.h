// The register of everything enemies may attack: the hero, the boarded
// mech, friends that fight, damageable props and props with an
// attack-request property. Each registers in one of 16 slots with a
// priority, an area shape (a point or a line) and a group, and refreshes
// its attack information every frame. Enemies, traps and turrets ask for
// the nearest attackable target of their group; the manager answers by
// sending the asker the target's AttackRequestMsg. Enemies that commit to a
// line target are spread along it in a ring, each owning an interval, so
// that they do not stand in one another's way.
//
// The manager sits below the actors, so it sees an enemy only as `Enemy*`:
// its ring record and position come through gAttackerServices, which the
// enemies' area fills at start-up.
//
// Targets may live in other chunks than their askers, so a slot remembers
// the id and chunk slot its prop had when it registered and checks them
// before every use: a slot whose prop went with its chunk is released
// without the prop being read.
//
// One instance for the whole run (gAttackManager); GameGlobals::pAttackManager
// points at it once the level has started it. Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/math/QEVector.h"
#include "game/flow/level/PropHandle.h"
#include "platform/types.h"

class Enemy;

// 0 and 1 handicap a target, 2 is the plain distance, 3 is preferred.
typedef s32 AttackPriority;
enum { ATTACK_PRIORITY_DEFAULT = 2 };

typedef s32 AttackAreaType;
enum { ATTACK_AREA_POINT = 0, ATTACK_AREA_LINE = 1 };

// What an owner tells the manager each frame, and what an asker receives.
struct AttackRequestInfo {
    // Matrix identity, counters 0, closest distance +FLT_MAX.
    void Init(QEProp* prop, const QEVector3& pos, float radius, bool flag, const QEVector3& dir, bool flag0, bool flag1,
              bool flag2, bool flag3, bool flag4);

    QEProp* pProp;
    QEVector3 pos;
    QEVector3 dir;
    f32 radius;
    bool bFlag;
    Matrix matrix; // identity unless the owner supplies one
    bool flags[5]; // carried unchanged to the request message
    s32 numAttackers;       // this frame
    s32 numVorrath;         // Vorrath attackers this frame
    f32 closestAttackerDistSq; // this frame; +FLT_MAX when none
};

// MSG 138: the target an asker should attack. The receiver may raise the
// two reply counters; the manager adds them to the target's counters.
struct AttackRequestMsg : QEMessage {
    enum { MSG_ID = 138 };

    AttackRequestMsg() : word(0) { id = MSG_ID; }
    // Matrix identity, reply counters 0.
    void Init(QEProp* prop, const QEVector3& pos, float radius, bool flag, const QEVector3& dir, int priority,
              bool flag0, bool flag1, bool flag2, bool flag3, bool flag4);

    s32 word;
    QEProp* pTarget;
    QEVector3 pos;
    QEVector3 dir;
    f32 radius;
    bool bFlag;
    Matrix matrix;
    bool flags[5];
    s32 numAttackers; // reply
    s32 numVorrath;   // reply
    s32 priority;
};

// A line target's shape, owned by the target's owner and shared with the
// manager.
struct AttackLineData {
    u8 bUseXAxis; // nonzero: along the prop's X axis; zero: its Z axis
    f32 priority; // written by AddAttackObject
    f32 length;
    QEVector3 start; // rewritten by every distance query
    QEVector3 end;
};

// The fields an enemy embeds and the manager owns while the enemy attacks
// a line target; cleared to null and 0 when it leaves.
struct EnemyAttackData {
    void Clear();

    QEProp* pAttackTarget;
    Enemy* pNextAttacker;
    Enemy* pPrevAttacker;
    QEVector3 approachOffset; // the point to approach, from the target's position
    f32 intervalStart;        // along the line, in units of length from its start
    f32 intervalEnd;
};

// What the manager asks of an enemy. Filled once at start-up by the
// enemies' area (tests fill their own). An entry left null does what its
// comment says.
struct AttackerServices {
    // The enemy's ring record. Null: enemies never join a target.
    EnemyAttackData* (*GetAttackData)(Enemy* enemy);
    // Enemy::GetPos. Null: the origin.
    QEVector3 (*GetPos)(Enemy* enemy);
    // The width it takes on a line: "charaColRadius" x
    // "attackSpaceMultiplier". Null: 0.
    f32 (*GetAttackWidth)(Enemy* enemy);
};

extern AttackerServices gAttackerServices;

// One slot of the register.
struct AttackableObject {
    QEProp* pProp;
    bool bAttackable;
    AttackPriority priority;
    // A point target: &priority; a line target: the owner's AttackLineData.
    void* pData;
    float (*pDistFunc)(QEProp* prop, void* data, const QEVector3& pos);
    bool (*pAttachFunc)(Enemy* enemy, Enemy** first, AttackableObject* slot);
    s32 group; // -1 when free; an asker only sees targets of its own group
    AttackRequestInfo info;
    Enemy* pFirstAttacker; // of the ring along a line target
    PropHandle handle; // the prop as it registered, checked before every use
};

// Where an asker should go on the target found: written by the distance
// measures; the winner's copy is what a joining enemy is placed by.
struct AttackQueryData {
    s32 areaType;        // ATTACK_AREA_POINT or ATTACK_AREA_LINE
    QEVector3 offset;    // from the target prop's position
    f32 t;               // along a line, 0 at its start and 1 at its end
};

class AttackManager {
public:
    enum { MAX_SLOTS = 16 };

    void Init();
    void Deinit() {}
    void Update() {}

    // False when prop is already registered (in any slot) or no slot is
    // free. Only areas 0 and 1 exist; data is the AttackLineData of a line.
    bool AddAttackObject(QEProp* prop, AttackPriority p, AttackAreaType area, void* data, int group);
    // Frees the slot and every attacker of its ring; false when prop has none.
    bool RemoveAttackObject(QEProp* prop);
    bool SetAttackable(QEProp* prop, bool bAttackable);
    // Once per frame per owner: fills the slot's request, which zeroes the
    // frame's counters. m null keeps the identity.
    bool UpdateAttackInfo(QEProp* prop, const QEVector3& pos, float radius, bool flag, const QEVector3& dir, Matrix* m,
                          bool flag0, bool flag1, bool flag2, bool flag3, bool flag4);
    // 0 (and +FLT_MAX) for a prop without a slot.
    int GetNumOfAttackers(QEProp* prop);
    int GetNumOfVorrath(QEProp* prop);
    float GetClosestAttackerDistSq(QEProp* prop);

    // Sends asker the AttackRequestMsg of the nearest attackable target of
    // its group (never itself); false when there is none.
    bool GetNearestAttackTarget(QEProp* asker, QEVector3 pos, int group);

    // Joins the enemy to target, placed by the last query's winner. False
    // when target has no attackable slot or its line is full.
    bool AddAttackerToAttackList(Enemy* enemy, QEProp* target);
    // Leaves the ring the enemy is in; an enemy on a point target keeps its
    // target.
    void RemoveAttackerFromAttackList(Enemy* enemy);

    static float GetDistFromCircle(QEProp* prop, void* data, const QEVector3& pos);
    static float GetDistFromLine(QEProp* prop, void* data, const QEVector3& pos);
    static bool AddPropToCircle(Enemy* enemy, Enemy** first, AttackableObject* slot);
    static bool AddPropToLine(Enemy* enemy, Enemy** first, AttackableObject* slot);

    // The query in progress and the winner of the last one.
    static AttackQueryData tempPropData;
    static AttackQueryData useThisPropData;

    QEProp* pKeys[MAX_SLOTS]; // null: free
    AttackableObject objects[MAX_SLOTS];

private:
    // The slot of prop whose prop is still there (a gone one is released
    // on the way); -1 when none.
    int FindSlot(const QEProp* prop);
    // False for a free slot, and for one whose prop went (it is released).
    bool IsLive(int slot);
    void FreeSlot(int slot);
};

// The one manager of the run.
extern AttackManager gAttackManager;
