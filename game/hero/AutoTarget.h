// The hero's targeting: every frame it asks the props around the hero for
// a look target, a bite target and a boomerang target. This holds the
// record, its reset and its queries; the choices themselves come with the
// hero's targeting and leave every target empty until then. Main thread
// only.
#pragma once

#include "engine/core/QEVector.h"
#include "platform/types.h"

class QEProp;
class Tools_SendMessageHelper;

struct AutoTargetInit {
    QEProp* pOwner;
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
    f32 holdTime; // kept; no choice reads it
    u32 typeMask;
    u8 bSeen; // kept; no choice reads it
    u8 answerFlag;
};

class AutoTarget {
public:
    enum { MAX_RANG_CANDIDATES = 6 };

    // Copies the record, no helper, Reset(true), then refPos, facing and
    // targetMode zero.
    void Init(const AutoTargetInit& init);
    // Every target and candidate emptied; facing and refPos from the
    // owner's model when it has one; with full, the helper's store too.
    void Reset(bool full);
    void SetMessageHelper(Tools_SendMessageHelper* helper) { pMessageHelper = helper; }

    // The frame's choices (empty until the hero's targeting is built).
    void UpdateTargeting(bool underWater) {}

    QEVector3* GetRangTarget() { return rangCandidates[0].pProp ? &rangTargetPos : nullptr; }
    QEProp* GetRangProp() const { return rangCandidates[0].pProp; }
    bool RangTargetExists() const { return rangCandidates[0].pProp != nullptr; }
    QEVector3* GetBiteTarget() { return pBiteTarget ? &biteTargetPos : nullptr; }
    QEProp* GetBiteProp() const { return pBiteTarget; }
    bool BiteTargetExists() const { return pBiteTarget != nullptr; }
    QEVector3* GetLookTarget() { return pCurrentTarget ? &currentTargetPos : nullptr; }
    QEProp* GetLookProp() const { return pCurrentTarget; }
    // Where the look rays start: the hero model's centre.
    const QEVector3& GetLookOrigin() const { return refPos; }

    QEProp* pOwner;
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
};
