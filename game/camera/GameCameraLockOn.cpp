// The gameplay camera's lock-on: choosing, keeping and dropping a target,
// the lists other props steer the choice with, and the marker on it.
//
// Props on the dead and extra lists, and the current and previous targets,
// may go with their chunks while the camera holds them: they are handles,
// checked before the prop is read, and an entry whose prop went is dropped
// unread. The marker follows a point of the camera's own (markerBase),
// refreshed by every update, never the target's memory.
#include "game/camera/GameCamera2.h"

#include <algorithm>

#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/scene/QELevelChunk.h"
#include "engine/core/QEString.h"
#include "engine/core/math/QETrig.h"
#include "engine/render/model/BoundingVolume.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "framework/PXWaterVolume.h"
#include "game/actors/PlatformObject.h"
#include "game/camera/GameCameraTools.h"
#include "game/camera/LockOnTarget.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/messages/GameMessages.h"
#include "platform/os.h"

namespace {

typedef GameCamera2::LockOnPropPtr Entry;
typedef PtrListDL<Entry> EntryList;

// The engine prop's flag bits the lock-on tests: 0x4 (a prop the engine
// does not update) refuses a prop, and it needs one of the other three.
const u32 kPropNotTargetable = QEPROP_NOT_UPDATED;
const u32 kPropTargetable = 0x8000 | 0x10000 | 0x40000;

const int kMaxCandidates = 128;
const float kMaxSearchRange = 2500.0f;
// A range message r gives these below r (never below 0).
const float kActivationBelowRange = 200.0f;
const float kDeactivationBelowRange = 100.0f;
// The share of its bounding box's height at which a prop without a
// reference point is looked at.
const float kBoxHeightShare = 0.67f * 0.67f;
const float kYawOffsetRate = 4.0f;
// Level geometry and the ground only: other props do not hide a target.
const QECollisionMode kSightMode = (QECollisionMode)(QECOLLISION_MODE_STATIC | QECOLLISION_MODE_GROUND);
// The marker's push toward the camera and its size.
const float kMarkerSize = 50.0f;
const float kMarkerScale = 1.0f;
const char* const kRefPointName = "r_LockOn";

// The entry holding prop, or null. An entry at prop's address whose own
// prop went (another may live there now) is dropped unread.
Entry** FindEntry(EntryList* list, const QEProp* prop) {
    if (!list->pFirst || !prop) {
        return nullptr;
    }
    Entry** p = GameCamera_FindHolding(list, prop);
    if (p && !(*p)->prop.Get()) {
        list->Destroy(p);
        return nullptr;
    }
    return p;
}

int WorkingChunkId() {
    QELevelChunk* chunk = gQE.GetWorkingChunk();
    return chunk ? chunk->id : -1;
}

// The raise above the matrix's position of the point a share of the way
// up the prop's bounding box (zero without a box).
QEVector3 BoxOffset(const QEProp* prop) {
    const BoundingVolume* box = prop->pBoundingVolume ? prop->pBoundingVolume
                                : prop->pDescriptor ? prop->pDescriptor->pBoundingVolume
                                                    : nullptr;
    const float h = box ? box->size.y : 0.0f;
    return QEVector(0.0f, kBoxHeightShare * h * prop->pLocalToWorld->YAxis3()->y, 0.0f);
}

// A 1103 kept this frame tells the lock-on to move on past prop.
bool IsMovedPast(const PXMessageStorage* storage, const QEProp* prop) {
    const LockOnPropNextPropMessage* next =
        storage ? storage->Get<LockOnPropNextPropMessage>(MSG_GC2_LOCK_ON_NEXT_PROP) : nullptr;
    return next && next->value == prop;
}

} // namespace

// ------------------------------------------------------------ the data

LockOnTargetBase* GameCamera2::LockOnPropData::GetMarker() const { return static_cast<LockOnTargetBase*>(pMarker); }

QEProp* GameCamera2::LockOnPropData::GetLiveCurrent() const {
    // A target set by other means than SetCurrent has no handle to check.
    if (!pCurrent || (currentHandle.Holds(pCurrent) && !currentHandle.Get())) {
        return nullptr;
    }
    return pCurrent;
}

bool GameCamera2::LockOnPropData::IsOnDeadList(const QEProp* prop) { return FindEntry(&deadList, prop) != nullptr; }

void GameCamera2::LockOnPropData::AddToList(EntryList* list, QEProp* prop, const char* name) {
    if (!list->pFirst || !prop || FindEntry(list, prop)) {
        return;
    }
    if (list->IsFull()) {
        GameCamera_DropGoneProps(list);
    }
    Entry* entry = list->Get();
    if (!entry) {
#ifndef NDEBUG
        OSReport("GameCamera2: the lock-on %s list is full; a prop is not added\n", name);
#else
        (void)name;
#endif
        return;
    }
    entry->prop.Set(prop);
}

void GameCamera2::LockOnPropData::RemoveFromList(EntryList* list, const QEProp* prop) {
    if (Entry** p = FindEntry(list, prop)) {
        list->Destroy(p);
    }
}

QEVector3 GameCamera2::LockOnPropData::GetTargetPos(QEProp* prop, int index) {
    const QEVector3 zero = QEVector(0.0f, 0.0f, 0.0f);
    if (!prop) {
        return zero;
    }
    if (prop == pSetTarget) {
        return setTargetPos;
    }
    if (prop->pModel) {
        Model* model = prop->pModel;
        const int i = index >= 0 ? (index < model->GetNmbrOfRefPoints(true) ? index : -1)
                                 : model->GetRefPointIndex(kRefPointName);
        if (i >= 0) {
            return model->GetRefPointWorldPosition(i);
        }
    }
    GetPosMsg where;
    where.Init();
    prop->Message(&where);
    if (!prop->pLocalToWorld) {
        // No place of its own: only what it answers, or, for the target,
        // where it was last looked at.
        return where.pPos ? *where.pPos : prop == pCurrent ? targetPos : zero;
    }
    return (where.pPos ? *where.pPos : prop->GetPos()) + BoxOffset(prop);
}

QEVector3 GameCamera2::LockOnPropData::GetCurrentTargetPos() {
    QEProp* prop = GetLiveCurrent();
    if (!prop) {
        return targetPos;
    }
    return GetTargetPos(prop, refPointIndex);
}

bool GameCamera2::LockOnPropData::GetMarkerPlace(QEVector3* base, QEVector3* offset) {
    QEProp* prop = GetLiveCurrent();
    *offset = QEVector(0.0f, 0.0f, 0.0f);
    if (!prop) {
        return false;
    }
    if (prop == pSetTarget) {
        *base = setTargetPos;
    } else if (refPointIndex >= 0) {
        *base = refPointPos;
    } else if (prop->pLocalToWorld) {
        *base = prop->GetPos();
        *offset = BoxOffset(prop);
    } else {
        return false;
    }
    return true;
}

void GameCamera2::LockOnPropData::SetCurrent(QEProp* prop) {
    // The old target by its handle when it has one: it may have gone.
    if (pCurrent && prop) {
        if (currentHandle.Holds(pCurrent)) {
            previous = currentHandle;
        } else {
            previous.Set(pCurrent);
        }
    } else {
        previous.Clear();
    }
    refPointIndex = -1;
    refPointPos = QEVector(0.0f, 0.0f, 0.0f);
    if (!prop) {
        pCurrent = nullptr;
        currentHandle.Clear();
        if (LockOnTargetBase* marker = GetMarker()) {
            marker->Stop(false);
        }
        return;
    }
    pCurrent = prop;
    currentHandle.Set(prop);
    if (prop->pModel) {
        const int i = prop->pModel->GetRefPointIndex(kRefPointName);
        if (i >= 0) {
            refPointIndex = i;
            refPointPos = prop->pModel->GetRefPointWorldPosition(i);
        }
    }
    targetPos = GetCurrentTargetPos();
    StartUsingLockOnTarget(false);
}

bool GameCamera2::LockOnPropData::StartUsingLockOnTarget(bool snap) {
    QEProp* prop = GetLiveCurrent();
    if (!bUseLockOnTarget || !prop) {
        return false;
    }
    QEVector3 offset;
    LockOnTargetBase* marker = GetMarker();
    if (!GetMarkerPlace(&markerBase, &offset)) {
        if (marker) {
            marker->Stop(true);
        }
        return false;
    }
    CanDrawLockOnTargetMessage ask;
    ask.Init(prop, markerBase + offset);
    prop->Message(&ask);
    if (!ask.bMayDraw) {
        // Nor left on the target before this one.
        if (marker) {
            marker->Stop(true);
        }
        return false;
    }
    if (marker) {
        marker->Start(&markerBase, offset, kMarkerSize, true, true, true, snap, kMarkerScale);
    }
    return true;
}

void GameCamera2::LockOnPropData::StopUsingLockOnTarget() {
    if (LockOnTargetBase* marker = GetMarker()) {
        marker->Stop(true);
    }
}

void GameCamera2::LockOnPropData::UseLockOnTarget(bool show) {
    const bool bWasOff = !bUseLockOnTarget;
    bUseLockOnTarget = show ? 1 : 0;
    if (show) {
        StartUsingLockOnTarget(bWasOff);
    } else {
        StopUsingLockOnTarget();
    }
}

// ------------------------------------------------------------ the camera

QEProp* GameCamera2::GetCurrentLockOnProp() {
    QEProp* prop = lockOn.GetLiveCurrent();
    return prop && IsMovedPast(pMessageStorage, prop) ? nullptr : prop;
}

const char* GameCamera2::GetMiscDebugString() {
    const QEProp* prop = lockOn.GetLiveCurrent();
    if (!prop) {
        return "";
    }
    const char* name = prop->pDescriptor && prop->pDescriptor->name ? prop->pDescriptor->name : "";
    return Str_Printf("LockOnProp: %s", name);
}

void GameCamera2::LockOnPropMessage(QEMessage* msg) {
    switch (msg->id) {
    case MSG_GC2_LOCK_ON_ENTER:
        lockOn.requests |= LockOnPropData::REQUEST_ENTER;
        break;
    case MSG_GC2_LOCK_ON_EXIT:
        lockOn.requests |= LockOnPropData::REQUEST_EXIT;
        break;
    case MSG_GC2_LOCK_ON_SET_TARGET_POS: {
        const LockOnPropSetTargetPosMessage* m = (const LockOnPropSetTargetPosMessage*)msg;
        lockOn.setTargetPos = m->position;
        lockOn.pSetTarget = m->pProp;
        break;
    }
    case MSG_GC2_LOCK_ON_NEXT_PROP: {
        QEProp* prop = ((const LockOnPropNextPropMessage*)msg)->value;
        if (!prop) {
            break;
        }
        // Kept for this frame, for GetCurrentLockOnProp and the update.
        if (prop == lockOn.GetLiveCurrent() && pMessageStorage) {
            pMessageStorage->StoreMessage(msg);
        }
        lockOn.AddToList(&lockOn.deadList, prop, "dead");
        closeCombatBlend = 0.0f;
        break;
    }
    case MSG_GC2_LOCK_ON_SET_ON_DEAD_LIST: {
        const LockOnPropSetOnDeadListMessage* m = (const LockOnPropSetOnDeadListMessage*)msg;
        QEProp* prop = m->pProp;
        if (!prop) {
            break;
        }
        if (prop == lockOn.GetLiveCurrent()) {
            LockOnPropNextPropMessage next;
            next.Init(prop);
            Message(&next);
        }
        if (m->bAdd) {
            lockOn.AddToList(&lockOn.deadList, prop, "dead");
        } else {
            lockOn.RemoveFromList(&lockOn.deadList, prop);
        }
        break;
    }
    case MSG_GC2_LOCK_ON_SET_ON_LIST: {
        const LockOnPropSetOnLockOnListMessage* m = (const LockOnPropSetOnLockOnListMessage*)msg;
        QEProp* prop = m->pProp;
        if (!prop) {
            break;
        }
        if (m->bAdd) {
            LockOnPropSetOnDeadListMessage revive;
            revive.Init(prop, false);
            Message(&revive);
            lockOn.AddToList(&lockOn.extraList, prop, "extra prop");
        } else if (Entry** entry = FindEntry(&lockOn.extraList, prop)) {
            if (prop == lockOn.GetLiveCurrent()) {
                LockOnPropNextPropMessage next;
                next.Init(prop);
                Message(&next);
            }
            lockOn.extraList.Destroy(entry);
        }
        break;
    }
    case MSG_GC2_LOCK_ON_RANGE: {
        const float r = ((const LockOnPropRangeMessage*)msg)->value;
        lockOn.activationRange = std::max(0.0f, r - kActivationBelowRange);
        lockOn.deactivationRange = std::max(0.0f, r - kDeactivationBelowRange);
        break;
    }
    default:
        break;
    }
}

void GameCamera2::LockOnPropEnter() {
    QEProp* previous = lockOn.previous.Get();
    QEProp* prop = LockOnPropSelectNewProp(previous);
    if (!prop && previous && LockOnPropCanActivate(previous)) {
        prop = previous;
    }
    lockOn.SetCurrent(prop);
    lockOn.bActive = 1;
}

void GameCamera2::LockOnPropExit() {
    lockOn.SetCurrent(nullptr);
    lockOn.bActive = 0;
}

void GameCamera2::LockOnPropUpdate() {
    const u32 flags = GetMainUserFlags();
    if (!(flags & GC2USER_LOCK_ON_PROP_UPDATE)) {
        return;
    }
    // A target that went with its chunk is let go unread.
    if (lockOn.pCurrent && !lockOn.GetLiveCurrent()) {
        lockOn.SetCurrent(nullptr);
    }
    if (lockOn.requests & LockOnPropData::REQUEST_ENTER) {
        LockOnPropEnter();
    }
    if (lockOn.requests & LockOnPropData::REQUEST_EXIT) {
        LockOnPropExit();
    }
    lockOn.requests = 0;
    QEProp* current = lockOn.pCurrent;
    if (!current) {
        return;
    }
    if (LockOnPropShouldDeactivate(current)) {
        lockOn.SetCurrent(LockOnPropSelectNewProp(current));
        current = lockOn.pCurrent;
        if (!current) {
            return;
        }
    } else {
        if (lockOn.refPointIndex >= 0 && current->pModel) {
            lockOn.refPointPos = current->pModel->GetRefPointWorldPosition(lockOn.refPointIndex);
        }
        // This frame's place for the states and the turn (a new target's
        // comes with SetCurrent).
        lockOn.targetPos = lockOn.GetCurrentTargetPos();
        if (flags & GC2USER_LOCK_ON_PROP_SET_YAW_OFFSET) {
            // Behind the hero, looking past him at the target; a target
            // straight above or below gives no bearing to turn to.
            const QEVector3 toTarget = lockOn.targetPos - pHeroData->GetPos();
            if (toTarget.x != 0.0f || toTarget.z != 0.0f) {
                yawDelta += GetSmoothToAngleDelta(GetYaw() + QE_PI, PXMath_GetYaw(toTarget) + QE_PI, kYawOffsetRate);
                if (!pHeroData->GetMessage().bInAir) {
                    statusBits2 |= GC2STATUS2_STICK_MOVED_CAMERA;
                }
            }
        }
    }
    // This frame's point for the marker to follow.
    QEVector3 offset;
    lockOn.GetMarkerPlace(&lockOn.markerBase, &offset);
}

QEProp* GameCamera2::LockOnPropSelectNewProp(QEProp* excluded) {
    if (lockOn.pSetTarget && LockOnPropCanActivate(lockOn.pSetTarget)) {
        return lockOn.pSetTarget;
    }
    const QEVector3 centre = pHeroData->GetPos();
    const float range = std::min(lockOn.activationRange, kMaxSearchRange);
    QEProp* candidates[kMaxCandidates];
    int count = gb.enemyList.GetPropsInRange(candidates, kMaxCandidates, centre, range, 0);
    count = LockOnPropAddExtraProps(candidates, count, kMaxCandidates, centre, range);
    // Nearer first; equal distances are equal.
    std::sort(candidates, candidates + count, [&centre](const QEProp* a, const QEProp* b) {
        return SquareDistance(a->GetPos(), centre) < SquareDistance(b->GetPos(), centre);
    });
    for (int i = 0; i < count; i++) {
        if (candidates[i] != excluded && LockOnPropCanActivate(candidates[i])) {
            return candidates[i];
        }
    }
    return nullptr;
}

int GameCamera2::LockOnPropAddExtraProps(QEProp** out, int count, int max, const QEVector3& centre, float range) {
    EntryList* list = &lockOn.extraList;
    if (!list->pFirst) {
        return count;
    }
    GameCamera_DropGoneProps(list);
    const float rangeSq = range * range;
    for (Entry** p = list->Begin(); *p && count < max; p++) {
        QEProp* prop = (*p)->prop.Get();
        if (prop && prop->pLocalToWorld && SquareDistance(prop->GetPos(), centre) < rangeSq) {
            out[count++] = prop;
        }
    }
    return count;
}

bool GameCamera2::LockOnPropCanActivate(QEProp* prop) {
    if (!prop || (prop->flags & kPropNotTargetable) || !(prop->flags & kPropTargetable)) {
        return false;
    }
    const HeroDataMessage& hero = pHeroData->GetMessage();
    if (!gQE.IsEnabled(prop, WorkingChunkId()) || lockOn.IsOnDeadList(prop) || prop == hero.pHeroProp) {
        return false;
    }
    if (prop->pDescriptor && (prop->pDescriptor->searchMask & PROP_Hero)) {
        return false;
    }
    if (prop == lockOn.pSetTarget) {
        return true;
    }
    // Without a place of its own there is nothing to aim at.
    if (!prop->pLocalToWorld) {
        return false;
    }
    TargetPositionRequest aim;
    aim.Init();
    prop->Message(&aim);
    const QEVector3 aimPoint = aim.bAnswered ? aim.position : prop->GetPos();
    if (PXWaterVolume::IsWithin(aimPoint, nullptr, nullptr) != (hero.bFlag != 0)) {
        return false;
    }
    const float range = lockOn.activationRange;
    if (SquareDistance(hero.GetPos(), prop->GetPos()) >= range * range) {
        return false;
    }
    // Seen by the hero, or failing that by the camera.
    const QEVector3 at = lockOn.GetTargetPos(prop, -1);
    QECollisionResult result;
    result.Init();
    if (!RayCollide(at, hero.collisionCentre, &result, kSightMode, 0, false)) {
        return true;
    }
    result.Init();
    return !RayCollide(at, GetPosition(), &result, kSightMode, 0, false);
}

bool GameCamera2::LockOnPropShouldDeactivate(QEProp* prop) {
    if (!prop || (prop->flags & kPropNotTargetable)) {
        return true;
    }
    if (IsMovedPast(pMessageStorage, prop)) {
        return true;
    }
    if (prop == lockOn.pSetTarget) {
        return false;
    }
    const QEVector3 at = prop->pLocalToWorld ? prop->GetPos() : lockOn.targetPos;
    const float range = lockOn.deactivationRange;
    return SquareDistance(pHeroData->GetPos(), at) > range * range;
}
