// The hero's targeting: every frame it asks the props around the hero for
// a look target, a bite target and a boomerang target, each answered by
// the props that want to be one (a node in the request's queue of ten),
// then chosen by range, height, cone, sight and a priority by prop type;
// a camera lock-on overrides the boomerang target and, near, the bite
// target. TargetList is the same request about a point, for the
// multi-target boomerang. Main thread only; nothing is allocated per
// frame.
#pragma once

#include "engine/core/math/QEVector.h"
#include "platform/types.h"

class Boomerang;
class Hero;
class QEProp;
class Tools_SendMessageHelper;
struct LookRequestMsg;
struct QEMessage;
struct TargetRequestMsg;

struct AutoTargetInit {
    Hero* pOwner;
    f32 biteRange;
    f32 biteScope; // cosines: a dot product of unit vectors at least this is inside
    f32 rangRange;
    f32 rangScope;
    f32 lookRange;
    f32 lookScope;
    f32 maxTargetHeightDiff;
    f32 closeCombatRange;
};

struct RangCandidate {
    QEProp* pProp; // null: empty
    f32 distSq;
    // The hold time and the seen flag are kept for the aircraft's targeting,
    // which reads them; no choice here reads them and Reset leaves them.
    f32 holdTime;
    u32 typeMask;
    u8 bSeen;
    u8 answerFlag;
};

class AutoTarget {
public:
    enum { MAX_RANG_CANDIDATES = 6 };
    // The prop types asked, lowest priority first.
    static const u32 kTypes[4];

    // Copies the record, no helper, Reset(true), then refPos, facing and
    // targetMode zero.
    void Init(const AutoTargetInit& init);
    // Every target and candidate emptied; facing and refPos from the
    // owner's model when it has one; with full, the helper's store too.
    void Reset(bool full);
    void SetMessageHelper(Tools_SendMessageHelper* helper) { pMessageHelper = helper; }

    // The frame's look, bite and boomerang choices, then the lock-on.
    void UpdateTargeting(bool underWater);
    void GetClosestLookTarget(LookRequestMsg* msg, u32 type);
    void GetClosestBiteTarget(TargetRequestMsg* msg, u32 type);
    void GetClosestRangTarget(TargetRequestMsg* msg, u32 type);
    void GetEnemyLockOnTarget();
    // To the stored props of types 0x20e within radius.
    void SendMessage(QEMessage* msg, float radius);

    QEVector3* GetRangTarget() { return rangCandidates[0].pProp ? &rangTargetPos : nullptr; }
    QEProp* GetRangProp() const { return rangCandidates[0].pProp; }
    bool RangTargetExists() const { return rangCandidates[0].pProp != nullptr; }
    QEVector3* GetBiteTarget() { return pBiteTarget ? &biteTargetPos : nullptr; }
    QEProp* GetBiteProp() const { return pBiteTarget; }
    bool BiteTargetExists() const { return pBiteTarget != nullptr; }
    QEVector3* GetLookTarget() { return pCurrentTarget ? &currentTargetPos : nullptr; }
    QEProp* GetLookProp() const { return pCurrentTarget; }
    // A bite target open to close combat (search-mask bit 0x800000).
    bool CloseCombatTargetExists() const;
    // Where the look rays start: the hero model's centre.
    const QEVector3& GetLookOrigin() const { return refPos; }
    const QEVector3& GetFacing() const { return facing; }

    Hero* pOwner;
    f32 biteRange;
    f32 biteScope;
    f32 rangRange;
    f32 rangScope;
    f32 lookRange;
    f32 lookScope;
    f32 maxTargetHeightDiff;
    f32 closeCombatRange;
    QEVector3 refPos;
    QEVector3 facing;
    QEVector3 rangTargetPos;
    QEVector3 rangTargetAimPos;
    QEVector3 biteTargetPos;
    QEVector3 biteTargetAimPos;
    QEVector3 currentTargetPos;
    s32 targetMode; // 0 normal, 1 bite, 2 boomerang, 3 none
    Tools_SendMessageHelper* pMessageHelper;
    QEProp* pCurrentTarget;
    QEProp* pBiteTarget;
    RangCandidate rangCandidates[MAX_RANG_CANDIDATES];

private:
    // The common filter: the pass's type and the height band.
    bool Passes(QEProp* prop, const QEVector3& pos, u32 type) const;
    // Whether the sight ray to the node's prop reaches it (or an ice
    // crystal that holds it).
    bool CanSee(QEProp* prop, const QEVector3& pos) const;
};

// Up to ten targets around a point (the multi-target boomerang's list).
class TargetList {
public:
    enum { MAX_TARGETS = 10 };
    // Asks the enemies and, without an answer, the props around centre
    // within radius (lists: 0x8 enemies, 0x2 props).
    void GetTargets(QEVector3 centre, float radius, int msgId, unsigned int lists, Boomerang* boomerang, bool flag);

    QEProp* pTargets[MAX_TARGETS] = {};
    f32 heightOffset[MAX_TARGETS] = {}; // the answer's aim height above the prop
    s32 count = 0;
    QEVector3 centre = {};
};
