#include "game/hero/AutoTarget.h"

#include "engine/core/QEProp.h"
#include "engine/render/Model.h"
#include "game/actors/ToolsShape.h"

void AutoTarget::Init(const AutoTargetInit& init) {
    pOwner = init.pOwner;
    biteRange = init.biteRange;
    biteScope = init.biteScope;
    rangRange = init.rangRange;
    rangScope = init.rangScope;
    lookRange = init.lookRange;
    lookScope = init.lookScope;
    maxTargetHeightDiff = init.maxTargetHeightDiff;
    closeCombatRange = init.closeCombatRange;
    pMessageHelper = nullptr;
    for (RangCandidate& c : rangCandidates) {
        c.holdTime = 0.0f;
        c.bSeen = 0;
        c.answerFlag = 0;
    }
    Reset(true);
    refPos = facing = QEVector(0.0f, 0.0f, 0.0f);
    targetMode = 0;
}

void AutoTarget::Reset(bool full) {
    const QEVector3 zero = QEVector(0.0f, 0.0f, 0.0f);
    rangTargetPos = rangTargetAimPos = biteTargetPos = biteTargetAimPos = zero;
    for (RangCandidate& c : rangCandidates) {
        c.pProp = nullptr;
        c.distSq = 3.4028235e38f;
        c.typeMask = 0;
    }
    pBiteTarget = pCurrentTarget = nullptr;
    currentTargetPos = zero;
    if (pOwner && pOwner->pModel && pOwner->pLocalToWorld) {
        facing = -*pOwner->pLocalToWorld->ZAxis3();
        refPos = pOwner->pModel->GetCentre();
    }
    if (full && pMessageHelper) {
        pMessageHelper->Reset();
    }
}
