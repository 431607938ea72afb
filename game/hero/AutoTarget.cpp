/*
 * Chooses what the hero looks at, bites and throws at. UpdateTargeting empties the old choices,
 * then sends one request for each purpose through the message helper and runs the matching
 * GetClosest method over the answers, once per prop type. The passes write to the same fields, so
 * a later type replaces an earlier one, and pCurrentTarget is shared by all three purposes and
 * keeps its last writer. The camera's lock-on comes after them, and targetMode has the final word
 * on the current target.
 */
#include "game/hero/AutoTarget.h"

#include "engine/collision/QECollision.h"
#include "engine/core/scene/QEProp.h"
#include "engine/render/model/Model.h"
#include "game/actors/CharacterServices.h"
#include "game/actors/ToolsShape.h"
#include "game/camera/PXCamera.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/messages/MessagePropList.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/Hero.h"

namespace {

// The largest finite float, used as the distance of an empty place so that a real one compares as
// nearer.
const float kLargest = 3.4028235e38f;
// Unit directions further down than these are no look (bite) target.
const float kLookDownLimit = -0.8f;
const float kBiteDownLimit = -0.99f;
// Above this dot product with the facing a locked target is also the
// current (look) target.
const float kLockOnLookCos = -0.5f;
const u32 kAnswerTypes = PROP_Prop | PROP_Friend | PROP_Enemy | PROP_Hero;
const u32 kCloseCombatBit = 0x800000;

// A missing prop or descriptor gives an empty mask, which matches no type.
u32 SearchMask(QEProp* p) { return p && p->pDescriptor ? p->pDescriptor->searchMask : 0; }

} // namespace

const u32 AutoTarget::kTypes[4] = {PROP_Prop, PROP_Friend, PROP_Enemy, PROP_Hero};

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
    // Cleared before Reset(true), which would otherwise call through whatever pointer was left
    // here. The helper has to be set after Init for the same reason.
    pMessageHelper = nullptr;
    for (RangCandidate& c : rangCandidates) {
        c.holdTime = 0.0f;
        c.bSeen = 0;
        c.answerFlag = 0;
    }
    Reset(true);
    // Overwrites what Reset may just have read from the model. The Reset that opens
    // UpdateTargeting fetches both again before a choice depends on them.
    refPos = facing = QEVector(0.0f, 0.0f, 0.0f);
    targetMode = 0;
}

void AutoTarget::Reset(bool full) {
    const QEVector3 zero = QEVector(0.0f, 0.0f, 0.0f);
    rangTargetPos = rangTargetAimPos = biteTargetPos = biteTargetAimPos = zero;
    for (RangCandidate& c : rangCandidates) {
        c.pProp = nullptr;
        c.distSq = kLargest;
        c.typeMask = 0;
    }
    pBiteTarget = pCurrentTarget = nullptr;
    currentTargetPos = zero;
    // Without a model or matrix, facing and refPos keep their previous values. The hero looks
    // along his negative z axis, hence the minus sign.
    if (pOwner && pOwner->pModel && pOwner->pLocalToWorld) {
        facing = -*pOwner->pLocalToWorld->ZAxis3();
        // The centre in the world: the nodes it is measured against are
        // world positions.
        refPos = pOwner->pModel->GetWorldCentre();
    }
    if (full && pMessageHelper) {
        pMessageHelper->Reset();
    }
}

void AutoTarget::SendMessage(QEMessage* msg, float radius) {
    if (pMessageHelper) {
        pMessageHelper->SendMessage(msg, (int)kAnswerTypes, radius);
    }
}

void AutoTarget::UpdateTargeting(bool underWater) {
    // Passing false leaves the helper's stored props alone; the requests below are sent to them.
    Reset(false);
    // The requests live here, on the stack, with their own ten answers.
    LookRequestMsg look;
    look.Init(this, underWater);
    SendMessage(&look, lookRange);
    for (u32 type : kTypes) {
        GetClosestLookTarget(&look, type);
    }
    TargetRequestMsg bite;
    bite.InitBite(this, false);
    SendMessage(&bite, biteRange);
    for (u32 type : kTypes) {
        GetClosestBiteTarget(&bite, type);
    }
    TargetRequestMsg rang;
    rang.InitRang(this, nullptr, false);
    SendMessage(&rang, rangRange);
    for (u32 type : kTypes) {
        GetClosestRangTarget(&rang, type);
    }
    GetEnemyLockOnTarget();
    // Mode 0 keeps the last writer: a lock-on within its angle, else the first boomerang
    // candidate, else the bite target, else the look target. The other modes replace both prop and
    // position, so the two stay in step.
    switch (targetMode) {
    case 2:
        pCurrentTarget = rangCandidates[0].pProp;
        currentTargetPos = rangTargetPos;
        break;
    case 1:
        pCurrentTarget = pBiteTarget;
        currentTargetPos = biteTargetPos;
        break;
    case 3:
        pCurrentTarget = nullptr;
        currentTargetPos = QEVector(0.0f, 0.0f, 0.0f);
        break;
    default: break;
    }
}

bool AutoTarget::Passes(QEProp* prop, const QEVector3& pos, u32 type) const {
    if (!(SearchMask(prop) & type)) {
        return false;
    }
    // The band reaches equally far up and down and includes its edge: with a limit of 200, a node
    // 200 below passes and one 201 above does not.
    const float dy = refPos.y - pos.y;
    return (dy < 0.0f ? -dy : dy) <= maxTargetHeightDiff;
}

void AutoTarget::GetClosestLookTarget(LookRequestMsg* msg, u32 type) {
    // The best distance is kept for one pass only. A prop at squared distance 100 is thus replaced
    // by an enemy at 900, because the enemy pass comes later and starts afresh.
    float best = kLargest;
    bool bFirst = true;
    for (u32 i = 0; i < msg->answers.GetCount(); i++) {
        LookRequestMsg::LookNode& n = msg->answers.GetItem(i);
        if (!Passes(n.pProp, n.pos, type)) {
            continue;
        }
        const float d = SquareDistance(n.pos, refPos);
        if (!bFirst && !(d < best)) {
            continue;
        }
        const QEVector3 v = Normalise(n.pos - refPos);
        // Scopes are cosines, so a larger value means a narrower cone: 0.5 allows about 60 degrees
        // to each side. The limit of -0.8 on y cuts off directions more than about 53 degrees
        // below the horizontal.
        if (v.Dot(facing) > lookScope && v.y > kLookDownLimit) {
            bFirst = false;
            best = d;
            pCurrentTarget = n.pProp;
            currentTargetPos = n.pos;
        }
    }
}

bool AutoTarget::CanSee(QEProp* prop, const QEVector3& pos) const {
    QECollisionResult ray;
    ray.Init();
    QECollision_RayCollide(refPos, pos, &ray, QECOLLISION_MODE_ALL, 0);
    QEProp* hit = ray.GetProp();
    // A ray that reports no prop counts as blocked; the node is seen only when the ray ends on its
    // prop.
    if (!hit) {
        return false;
    }
    if (hit == prop) {
        return true;
    }
    // Seen through the ice it is frozen in.
    return gb.pIceCrystalDesc && hit->pDescriptor == gb.pIceCrystalDesc && gCharacterServices.IceCrystalHost &&
           gCharacterServices.IceCrystalHost(hit) == prop;
}

void AutoTarget::GetClosestBiteTarget(TargetRequestMsg* msg, u32 type) {
    float best = kLargest;
    bool bFirst = true;
    // Close combat changes two things below: the stick can direct the bite, and the sight ray is
    // left out.
    const bool bCloseCombat = gb.closeCombat.mode;
    for (u32 i = 0; i < msg->answers.GetCount(); i++) {
        TargetRequestMsg::TargetNode& n = msg->answers.GetItem(i);
        if (!Passes(n.pProp, n.pos, type)) {
            continue;
        }
        const float d = SquareDistance(n.pos, refPos);
        if (!bFirst && !(d < best)) {
            continue;
        }
        const QEVector3 v = Normalise(n.pos - refPos);
        bool bCone = false;
        if (bCloseCombat && pOwner) {
            // The stick direction keeps its deflection as its length, and
            // once it wins it stays the facing for the rest of the frame.
            const QEVector3 stick = pOwner->GetJoyDir();
            // The dot product shrinks with the deflection. A stick pushed halfway gives at most
            // 0.5, so with a scope of 0.7 it cannot win, and the facing decides instead.
            if (stick.MagSquared() != 0.0f && v.Dot(stick) > biteScope && v.y > kBiteDownLimit) {
                facing = stick;
                bCone = true;
            }
        }
        if (!bCone) {
            bCone = v.Dot(facing) > biteScope && v.y > kBiteDownLimit;
        }
        // The sight test stands last so that a collision ray is spent only on a node that is
        // nearer than the best so far and inside the cone.
        if (!bCone || (!bCloseCombat && !CanSee(n.pProp, n.pos))) {
            continue;
        }
        bFirst = false;
        best = d;
        biteTargetPos = n.pos;
        biteTargetAimPos = n.pos2;
        pBiteTarget = pCurrentTarget = n.pProp;
    }
}

// Inserts the answers into a ranked list of six, which carries over from one type's pass to the
// next. Unlike the bite, no sight ray is cast here.
void AutoTarget::GetClosestRangTarget(TargetRequestMsg* msg, u32 type) {
    for (u32 i = 0; i < msg->answers.GetCount(); i++) {
        TargetRequestMsg::TargetNode& n = msg->answers.GetItem(i);
        if (!Passes(n.pProp, n.pos, type)) {
            continue;
        }
        const float d = SquareDistance(n.pos, refPos);
        int k = 0;
        while (k < MAX_RANG_CANDIDATES) {
            const RangCandidate& c = rangCandidates[k];
            // The masks are ranked as numbers, so an enemy (0x8) goes ahead of a prop (0x2) at any
            // distance. Within a type the nearer goes first, and at equal distance the one already
            // listed keeps its place.
            if (!c.pProp || c.typeMask < type || (c.typeMask == type && c.distSq > d)) {
                break;
            }
            k++;
        }
        if (k == MAX_RANG_CANDIDATES || !(Normalise(n.pos - refPos).Dot(facing) > rangScope)) {
            continue;
        }
        // Shifts from the back so that each entry is copied before it is overwritten; the sixth
        // drops out.
        for (int j = MAX_RANG_CANDIDATES - 1; j > k; j--) {
            rangCandidates[j] = rangCandidates[j - 1];
        }
        RangCandidate& c = rangCandidates[k];
        c.pProp = n.pProp;
        c.distSq = d;
        c.holdTime = 0.0f;
        c.bSeen = 0;
        c.typeMask = type;
        c.answerFlag = n.flags[2];
        // Positions are kept for the first place only, so they have to follow whenever a new
        // candidate takes it.
        if (k == 0) {
            rangTargetPos = n.pos;
            rangTargetAimPos = n.pos2;
            pCurrentTarget = n.pProp;
        }
    }
}

void AutoTarget::GetEnemyLockOnTarget() {
    // The hero's own camera: in split screen each hero locks on with its own.
    PXCamera* camera = pOwner ? pOwner->GetCamera() : nullptr;
    QEProp* locked = camera ? camera->GetCurrentLockOnProp() : nullptr;
    if (!locked) {
        return;
    }
    TargetPositionRequest where;
    where.Init();
    locked->Message(&where);
    // A locked prop that gives no position leaves the choices made so far untouched.
    if (!where.bAnswered) {
        return;
    }
    rangCandidates[0].pProp = locked;
    rangTargetPos = rangTargetAimPos = currentTargetPos = where.position;
    const QEVector3 to = where.position - refPos;
    // The limit of -0.5 corresponds to 120 degrees off the facing, so even a target somewhat
    // behind the hero still draws his look.
    if (Normalise(to).Dot(facing) > kLockOnLookCos) {
        pCurrentTarget = locked;
    }
    // Both sides are squared, which spares a root. The locked prop must still answer a bite
    // request itself, but the height, cone and sight tests do not apply to it.
    if (to.MagSquared() < biteRange * biteRange) {
        TargetRequestMsg bite;
        bite.InitBite(this, false);
        locked->Message(&bite);
        if (bite.answers.GetCount() > 0) {
            pBiteTarget = locked;
            biteTargetPos = biteTargetAimPos = where.position;
        }
    }
}

// Without a bite target the mask is 0 and the answer is false.
bool AutoTarget::CloseCombatTargetExists() const { return (SearchMask(pBiteTarget) & kCloseCombatBit) != 0; }

void TargetList::GetTargets(QEVector3 at, float radius, int msgId, unsigned int lists, Boomerang* boomerang,
                            bool flag) {
    centre = at;
    TargetRequestMsg request;
    request.Init(msgId);
    request.pBoomerang = boomerang;
    request.bFlag = flag ? 1 : 0;
    if (lists & PROP_Enemy) {
        gb.enemyList.SendMessage(&request, 0, centre, radius);
    }
    // Props are asked only when no enemy has answered, so the two kinds are not mixed in one list.
    if (request.answers.GetCount() == 0 && (lists & PROP_Prop)) {
        gb.propList.SendMessage(&request, PROP_Prop, centre, radius);
    }
    count = 0;
    // The request's queue holds at most ten answers, which is also the size of both arrays. The
    // loop has no bound of its own, so the sizes must change together.
    for (u32 i = 0; i < request.answers.GetCount(); i++) {
        TargetRequestMsg::TargetNode& n = request.answers.GetItem(i);
        pTargets[count] = n.pProp;
        // Kept relative to the prop, so the aim height can be found again after the prop has
        // moved: an answer at y 350 for a prop at y 300 stores 50.
        heightOffset[count] = n.pProp ? n.pos.y - n.pProp->GetPos().y : 0.0f;
        count++;
    }
}
