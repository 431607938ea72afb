// The camera's collision: queries that see the camera collision list as
// its entries say, safety tests, teleports, the per-frame collision step,
// snap to safety and the blocked-view test that fades see-through props.
#include <cmath>

#include "engine/collision/QECollision.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/math/QETrig.h"
#include "engine/core/System_GC.h"
#include "framework/PXMath.h"
#include "game/camera/PXCamera.h"

// Goes up by one for each query, collision object update or teleport that gets past its scene
// check. The blocked-view test alone can add eight in one frame.
int PXCamera::queryCount = 0;

// With no scene manager gQE is not asked, and no record counts as stale.
static bool CollisionInfoIsStale(const QECollisionInfo* info) {
    return QESceneManager::GetInstance() != nullptr && gQE.IsStaleChunkPointer(info);
}

// DropStaleEntries calls the check through this pointer, so another check can be put in its place.
bool (*PXCamera::pIsStaleCollisionInfo)(const QECollisionInfo* info) = CollisionInfoIsStale;

namespace {

const float kTeleportStep = 10.0f;
const int kTeleportTries = 10;
const float kForceSnapBlockedTime = 1.0f;
// Compared with a difference of two squared lengths, not with a squared difference. With an ideal
// delta 10 long (100), the camera must be wanted more than about 17.3 away (300).
const float kForceSnapExtraDistanceSq = 200.0f;
const float kSnapRetryTime = 0.1f;
const float kTimeReturnSpeed = 0.5f;
const int kForceSnapTurns = 9;
// Bounds the rays of one blocked-view test, and so the number of records it can hold switched off.
const int kMaxFadeRays = 8;

// Makes the camera collision list collidable for one query.
class CameraItemsScope {
public:
    // A scope made with on false keeps a null pCamera, so neither end touches the list. Scopes
    // must not nest: a second switch-on would save the overridden enabled values as if they were
    // the props' own.
    CameraItemsScope(PXCamera* camera, bool on) : pCamera(on ? camera : nullptr) {
        if (pCamera) {
            pCamera->SetCameraCollisionInfoItems(true);
        }
    }
    ~CameraItemsScope() {
        if (pCamera) {
            pCamera->SetCameraCollisionInfoItems(false);
        }
    }
    // A copy would switch the list off a second time when it died, perhaps in the middle of a
    // query.
    CameraItemsScope(const CameraItemsScope&) = delete;
    CameraItemsScope& operator=(const CameraItemsScope&) = delete;

private:
    PXCamera* pCamera;
};

void DeveloperLog(const char* text) {
    if (!gbGoldMaster) {
        PXCameraDebug::LogWarning(text);
    }
}

} // namespace

// Either one is enough, so queries also run with no scene manager when a collision manager is
// registered. GetCollisionManager still returns null in that case.
bool PXCamera::HasScene() { return QESceneManager::GetInstance() != nullptr || QECollision_GetManagerCount() > 0; }

QECollisionManager* PXCamera::GetCollisionManager() {
    QESceneManager* scene = QESceneManager::GetInstance();
    return scene ? gQE.GetCollisionManager() : nullptr;
}

// ------------------------------------------------------------ queries

bool PXCamera::RayCollide(const QEVector3& from, const QEVector3& to, QECollisionResult* result, QECollisionMode mode,
                          u32 ignoreMaterials, bool cameraItems) {
    // No scene reads as no hit, and result is left untouched. Callers that look at the result
    // afterwards therefore call Init on it first.
    if (!HasScene()) {
        return false;
    }
    queryCount++;
    // The scope ends after the return value is worked out, so the props get their own enabled
    // values back only once the query is done.
    CameraItemsScope items(this, cameraItems);
    return QECollision_RayCollide(from, to, result, mode, (int)ignoreMaterials);
}

bool PXCamera::RayCollide(const QEVector3& from, const QEVector3& to, QECollisionResult* result, bool cameraItems) {
    const PXCameraDescriptor* d = GetDescriptor();
    return RayCollide(from, to, result, d->collisionMode, d->noCollideMaterialID, cameraItems);
}

bool PXCamera::SweepSphereCollide(const QEVector3& from, const QEVector3& to, float radius, QECollisionResult* result,
                                  QECollisionMode mode, u32 ignoreMaterials, bool cameraItems) {
    if (!HasScene()) {
        return false;
    }
    queryCount++;
    CameraItemsScope items(this, cameraItems);
    return QECollision_SweepSphereCollide(from, to, radius, result, mode, (int)ignoreMaterials);
}

bool PXCamera::SweepSphereCollide(const QEVector3& from, const QEVector3& to, float radius, QECollisionResult* result,
                                  bool cameraItems) {
    const PXCameraDescriptor* d = GetDescriptor();
    return SweepSphereCollide(from, to, radius, result, d->collisionMode, d->noCollideMaterialID, cameraItems);
}

int PXCamera::SphereCollide(const QEVector3& centre, float radius, QECollisionResult* results, int maxResults,
                            QECollisionMode mode, u32 ignoreMaterials, bool cameraItems) {
    // Zero hits without a scene makes IsPointSafe answer true for every point.
    if (!HasScene()) {
        return 0;
    }
    queryCount++;
    CameraItemsScope items(this, cameraItems);
    return QECollision_SphereCollide(centre, radius, results, maxResults, mode, (int)ignoreMaterials);
}

bool PXCamera::TestFloor(const QEVector3& pos, QECollisionResult* result, QECollisionMode mode, u32 ignoreMaterials,
                         float depth) {
    // The ray runs straight down: from y 5 with depth 2 it ends at y 3. True means that a floor
    // was hit within depth.
    return RayCollide(pos, pos - QEVector(0.0f, depth, 0.0f), result, mode, ignoreMaterials, true);
}

bool PXCamera::TestFloor(const QEVector3& pos, QECollisionResult* result, float depth) {
    const PXCameraDescriptor* d = GetDescriptor();
    return TestFloor(pos, result, d->collisionMode, d->noCollideMaterialID, depth);
}

// The first source that applies wins: the camera's own override, the live collision object, then
// the descriptor. An override of 0 still counts, because it is above -1; exactly -1 falls through.
float PXCamera::GetCollisionRadius() const {
    if (collisionRadius > -1.0f) {
        return collisionRadius;
    }
    if (pCollisionObject && pCollisionObject->desc) {
        return pCollisionObject->radius;
    }
    const PXCameraDescriptor* d = GetDescriptor();
    return d->pColObjDescriptor ? d->pColObjDescriptor->radius : 0.0f;
}

// Room for one hit is enough, as a single touch already makes the point unsafe. A null result is
// allowed; when one is given it is cleared first, so it never shows an older hit.
bool PXCamera::IsPointSafe(const QEVector3& p, QECollisionResult* result) {
    QECollisionResult local;
    if (!result) {
        result = &local;
    }
    result->Init();
    const PXCameraDescriptor* d = GetDescriptor();
    return SphereCollide(p, GetCollisionRadius(), result, 1, d->collisionMode, d->noCollideMaterialID, true) == 0;
}

// The thin ray goes first and the sphere at p second, so on failure result holds the hit of
// whichever test failed. The ray has no width: a gap narrower than the camera can pass it.
bool PXCamera::IsPointSafeAndViewClear(const QEVector3& from, const QEVector3& p, QECollisionResult* result) {
    QECollisionResult local;
    if (!result) {
        result = &local;
    }
    result->Init();
    if (RayCollide(from, p, result, true)) {
        return false;
    }
    return IsPointSafe(p, result);
}

// Here the end point is tested first and the path second. The radius and ignoreMaterials arguments
// shape only the sweep; the end point is tested with the camera's own radius and the descriptor's
// materials.
bool PXCamera::IsPointSafeAndViewClearSweep(const QEVector3& from, const QEVector3& p, float radius,
                                            u32 ignoreMaterials, QECollisionResult* result) {
    QECollisionResult local;
    if (!result) {
        result = &local;
    }
    if (!IsPointSafe(p, result)) {
        return false;
    }
    result->Init();
    return !SweepSphereCollide(from, p, radius, result, GetDescriptor()->collisionMode, ignoreMaterials, true);
}

bool PXCamera::IsPointSafeAndViewClearSweep(const QEVector3& from, const QEVector3& p, QECollisionResult* result) {
    return IsPointSafeAndViewClearSweep(from, p, GetCollisionRadius(), GetDescriptor()->noCollideMaterialID, result);
}

QEVector3 PXCamera::GetSafePosAwayFromCollision(const QEVector3& from, const QEVector3& to, float radius,
                                                u32 ignoreMaterials, float backOff, QECollisionResult* result) {
    QECollisionResult local;
    if (!result) {
        result = &local;
    }
    result->Init();
    if (!SweepSphereCollide(from, to, radius, result, GetDescriptor()->collisionMode, ignoreMaterials, true)) {
        return to;
    }
    // The hit distance is used as a fraction of the whole path, so backOff is a fraction too. On a
    // path 10 long, a hit at 0.6 with backOff 0.1 gives 0.5, a point 5 along. A hit nearer than
    // backOff gives from itself, never a point behind it.
    float f = result->dist - backOff;
    return from + (to - from) * (f > 0.0f ? f : 0.0f);
}

// Once the collision object is ready its position leads, since that is where collision really let
// the camera go.
QEVector3 PXCamera::GetCollisionObjectPos() const {
    if (HasScene() && pCollisionObject && bCollisionObjectReady) {
        return pCollisionObject->pos;
    }
    return pLocalToWorld ? GetPos() : GetPosition();
}

QECollisionResult* PXCamera::GetFloorCR() {
    return pCollisionObject && bCollisionObjectReady ? pCollisionObject->ground.Last() : nullptr;
}

QECollisionResult* PXCamera::GetWallCR() {
    return pCollisionObject && bCollisionObjectReady ? pCollisionObject->wall.Last() : nullptr;
}

// Height is left out: from (0, 5, 0) to (3, 9, 4) the answer is 5.
float PXCamera::GetXZMag(const QEVector3& a, const QEVector3& b) {
    float dx = b.x - a.x;
    float dz = b.z - a.z;
    return std::sqrt(dx * dx + dz * dz);
}

// One shared bit is enough to ignore a hit. A null result is not ignored.
bool PXCamera::IgnoreCollision(const QECollisionResult* result) {
    return result && (result->collisionFlags & GetDescriptor()->noCollideMaterialID) != 0;
}

// ------------------------------------------------------------ collision list

// The list holds bare pointers to records in props' memory: an entry whose
// record went with its chunk must go before anything reads or writes it.
static void DropStaleEntries(PtrListDL<PXCamera::Collision::CollInfo>* list) {
    PXCamera::Collision::CollInfo** p = list->Begin();
    while (*p) {
        // The null test must come first, so that the stale check is never handed a null record.
        if (!(*p)->pInfo || PXCamera::pIsStaleCollisionInfo((*p)->pInfo)) {
            list->Destroy(p); // the entry at the front moves here: test it next
            // When the destroyed entry was the first one, the front has moved past p. Without this
            // step p would read a slot that is no longer in the list.
            if (p < list->Begin()) {
                p = list->Begin();
            }
            continue;
        }
        p++;
    }
}

// Switching on saves each record's enabled value in the entry's flags and puts the camera's choice
// in its place; switching off writes the saved value back. A prop with enabled 1 that should not
// stop the camera goes to 0 for the query and returns to 1. The calls must come in pairs, on
// before off: an entry that has saved nothing would have its record switched off.
void PXCamera::SetCameraCollisionInfoItems(bool on) {
    if (!cameraCollisionList.pFirst) {
        return;
    }
    DropStaleEntries(&cameraCollisionList);
    for (Collision::CollInfo** p = cameraCollisionList.Begin(); *p; p++) {
        Collision::CollInfo* e = *p;
        if (!(e->flags & Collision::CollInfo::IN_USE)) {
            continue;
        }
        if (on) {
            // The old saved bit is cleared before the new one is set, or a record that was enabled
            // at an earlier query would be switched back on although it is disabled now.
            e->flags = (u8)((e->flags & ~Collision::CollInfo::SAVED_ENABLED) |
                            (e->pInfo->enabled ? Collision::CollInfo::SAVED_ENABLED : 0));
            e->pInfo->enabled = (e->flags & Collision::CollInfo::COLLIDES) ? 1 : 0;
        } else {
            e->pInfo->enabled = (e->flags & Collision::CollInfo::SAVED_ENABLED) ? 1 : 0;
        }
    }
}

void PXCamera::AddCameraCollisionItem(QECollisionInfo* info, bool collideWithCamera) {
    if (!info || !cameraCollisionList.pFirst) {
        return;
    }
    // Dropping stale entries first frees their places, and keeps a new record at a reused address
    // from being taken for one already listed.
    DropStaleEntries(&cameraCollisionList);
    for (Collision::CollInfo** p = cameraCollisionList.Begin(); *p; p++) {
        // A record must be listed once only. With enabled 1 and two entries that do not collide,
        // the first would save 1 and set 0, and the second would save 0; switching off would then
        // write 1 and after it 0, leaving the prop disabled. The repeated call does not change the
        // listed entry's collide choice either.
        if ((*p)->pInfo == info) {
            DeveloperLog("Camera collision item already listed");
            return;
        }
    }
    Collision::CollInfo* e = cameraCollisionList.Get();
    if (!e) {
        DeveloperLog("Camera collision list full");
        return;
    }
    e->pInfo = info;
    // The flags are assigned whole, so a reused entry carries no saved bit over from its last
    // record.
    e->flags = (u8)(Collision::CollInfo::IN_USE | (collideWithCamera ? Collision::CollInfo::COLLIDES : 0));
}

// The record's enabled value is not written back here, so an item must be removed outside a query,
// when the record already has its own value.
void PXCamera::RemoveCameraCollisionItem(QECollisionInfo* info) {
    if (!cameraCollisionList.pFirst) {
        return;
    }
    DropStaleEntries(&cameraCollisionList);
    for (Collision::CollInfo** p = cameraCollisionList.Begin(); *p; p++) {
        if ((*p)->pInfo == info) {
            cameraCollisionList.Destroy(p);
            // Leaving at once is enough because a record is listed once, and it avoids walking on
            // with p after Destroy has moved entries.
            return;
        }
    }
}

int PXCamera::GetCameraCollisionItemCount() {
    if (!cameraCollisionList.pFirst) {
        return 0;
    }
    DropStaleEntries(&cameraCollisionList);
    return cameraCollisionList.GetSize();
}

// ------------------------------------------------------------ teleports

bool PXCamera::TryTeleport(const QEVector3& pos, bool resetDrag) {
    // A ready collision object has to find a place near pos and may refuse. Without one the source
    // is simply set, and the teleport succeeds.
    if (HasScene() && pCollisionObject && bCollisionObjectReady) {
        queryCount++;
        if (!pCollisionObject->Teleport(pos, kTeleportStep, kTeleportTries)) {
            // Leaves before CameraWasTeleported, so a refused teleport keeps the drag, the contact
            // time and the visible target as they were.
            return false;
        }
    } else {
        SetSource(pos);
    }
    CameraWasTeleported(resetDrag);
    return true;
}

// Unlike TryTeleport this never refuses: the camera counts as moved whatever the object reports.
// True means that the object touched something, and it is false when there is no ready object.
bool PXCamera::TeleportPushOut(const QEVector3& pos) {
    bool bMoved = false;
    if (HasScene() && pCollisionObject && bCollisionObjectReady) {
        queryCount++;
        bMoved = pCollisionObject->TeleportPushOut(pos) == PXCollisionObject::UPDATE_RESULT_TOUCHED;
    } else {
        SetSource(pos);
    }
    CameraWasTeleported(true);
    return bMoved;
}

void PXCamera::CameraWasTeleported(bool resetDrag) {
    PXCameraDebug::LogConsole("Teleporting camera");
    // The object may have settled somewhere other than the asked position, so the source is read
    // back from it.
    SetSource(GetCollisionObjectPos());
    if (resetDrag && pDelta) {
        pDelta->SetDragToZero();
    }
    // Contact at the old place says nothing about the new one; kept, it could start a snap to
    // safety straight away.
    contactTime = 0.0f;
    if (yawDelta != 0.0f) {
        PXCameraDebug::LogWarning("angleOffset being reset in CameraWasTeleported()");
        yawDelta = 0.0f;
    }
    PXCameraDebug::LogWarning("Disabling visible target in CameraWasTeleported()");
    VisibleTargetDisable();
    wallSlideLastPos = QEVector(0.0f, 0.0f, 0.0f);
}

// ------------------------------------------------------------ the collision step

void PXCamera::SnapToSafetyEnable(bool on) {
    if (on) {
        activeUserFlags |= PXCAMUSER_SNAP_TO_SAFETY;
    } else {
        activeUserFlags &= ~(u32)PXCAMUSER_SNAP_TO_SAFETY;
    }
}

// Runs 0, 1, 2 and back to 0.
void PXCamera::SnapToSafetySetNextMode() { snapMode = (snapMode + 1) % 3; }

void PXCamera::CollisionUpdate() {
    if (!HasScene()) {
        return;
    }
    if ((activeUserFlags & PXCAMUSER_UPDATE_COLLISION) && PXCameraDebug::bEnableCollision) {
        // Taken as a copy before the object update overwrites the source. The snap and wall slide
        // steps need the wanted position to see how far collision held the camera back.
        const QEVector3 desired = GetSource();
        CollisionObjectUpdate(desired);
        SnapToSafetyUpdate(desired);
        WallSlideUpdate(desired);
    }
    // Runs with collision switched off as well, and after the steps above so that it looks from
    // the final position. If prop fading is off it answers false, and the view is stored as clear.
    const bool bBlocked = FadeOutPropsUpdate(GetSource(), pHeroData->message.headPosition);
    UpdateStoredCollisionData(!bBlocked);
}

void PXCamera::CollisionObjectUpdate(const QEVector3& desired) {
    if (!HasScene() || !pCollisionObject || !bCollisionObjectReady) {
        return;
    }
    queryCount++;
    // The move starts at the object, not at the camera's source. With the object at x 2 and 5
    // wanted, the move is 3; if a wall stops it at 4, the source becomes 4.
    QEVector3 move = desired - pCollisionObject->pos;
    PXCollisionObject::UpdateResult touched;
    {
        CameraItemsScope items(this, true);
        touched = pCollisionObject->Update(&move);
    }
    SetSource(pCollisionObject->pos);
    // Contact time adds up only over unbroken contact; one free frame sets it back to zero.
    if (touched == PXCollisionObject::UPDATE_RESULT_TOUCHED) {
        contactTime += gUpdateTimeDelta;
    } else {
        contactTime = 0.0f;
    }
}

void PXCamera::UpdateStoredCollisionData(bool viewClear) {
    if (!(activeUserFlags & PXCAMUSER_UPDATE_STORED_COLLISION_DATA)) {
        return;
    }
    // The last visible points are stored only while the view is clear, so during a blocked spell
    // they keep the last good view and viewBlockedTime tells how long ago that was.
    if (viewClear) {
        viewBlockedTime = 0.0f;
        pSource->SetLastVisiblePoint(GetSource());
        pTarget->SetLastVisiblePoint(GetTarget());
    } else {
        viewBlockedTime += gUpdateTimeDelta;
    }
}

// ------------------------------------------------------------ snap to safety

void PXCamera::SnapToSafetyUpdate(const QEVector3& desired) {
    if (!(activeUserFlags & PXCAMUSER_SNAP_TO_SAFETY)) {
        return;
    }
    const PXCameraDescriptor* d = GetDescriptor();
    const float reachedSq = d->snapToSafetyDistance * d->snapToSafetyDistance;
    // Nothing to do when the camera is about where it wanted to be. With a snap distance of 3, a
    // gap of 2 gives 4 against 9 and returns, unless a custom delta is active.
    if ((desired - GetSource()).MagSquared() <= reachedSq && !pDelta->IsCustomDeltaActive()) {
        return;
    }
    // A gap alone is not enough: the camera must also be in contact or have its view blocked.
    // These early returns leave snapMode alone.
    if (contactTime == 0.0f && viewBlockedTime == 0.0f) {
        return;
    }
    processBits |= PXCAMPROC_SNAP_TO_SAFETY;
    TempDisableAdjustTarget noAdjust(pDelta);
    const QEVector3 heroCentre = pHeroData->message.collisionCentre;

    // One remedy is tried per call, from mild to strong, so going through all three takes three
    // calls that get this far.
    switch (snapMode) {
    case 0:
        if (IsPointSafeAndViewClearSweep(heroCentre, desired, nullptr)) {
            pDelta->GetAdjustTarget().Set(0.0f, true);
            TryTeleport(desired, true);
        }
        break;
    case 1: {
        bool bCandidate = false;
        QEVector3 candidate = {};
        if (pDelta->IsCustomDeltaActive()) {
            const QEVector3 ideal = pDelta->GetIdealDeltaVector();
            const QEVector3 current = pDelta->GetCurrentDeltaVector();
            // A custom delta is given up only when it holds the camera farther out than the ideal
            // and the two differ by more than the snap distance. With distance 2, ideal 10 and
            // current 13 in one direction, 9 is above 4 and 169 above 100, so a candidate is made;
            // a shorter current delta gives none.
            if ((ideal - current).MagSquared() > reachedSq && current.MagSquared() > ideal.MagSquared()) {
                candidate = GetIdealSource(heroCentre, desired - heroCentre, &ideal);
                bCandidate = true;
            }
        } else {
            candidate = GetIdealSource(heroCentre, desired - heroCentre, nullptr);
            bCandidate = true;
        }
        if (bCandidate && IsPointSafeAndViewClearSweep(heroCentre, candidate, nullptr)) {
            pDelta->GetAdjustTarget().Set(0.0f, true);
            pDelta->UseIdealSpline(0.0f);
            pDelta->DisableCustomDelta(false);
            TryTeleport(candidate, true);
        }
        break;
    }
    default: {
        const QEVector3 away = desired - heroCentre;
        const float idealSq = pDelta->GetIdealDeltaVector().MagSquared();
        if (viewBlockedTime > kForceSnapBlockedTime && away.MagSquared() - idealSq > kForceSnapExtraDistanceSq) {
            // A snap that succeeds on its retry leaves the shortened time in pDelta, so the time
            // from before is set again afterwards, with a return speed.
            const float time = pDelta->GetTime();
            if (SnapToDirectionForce(away)) {
                pDelta->SetTime(time, kTimeReturnSpeed);
            }
        }
        break;
    }
    }
    // Moves on whether or not the remedy worked, so a failing mode cannot keep the others from
    // their turn.
    SnapToSafetySetNextMode();
}

// Changes the drag, adjust target and time first and puts them back only if every try fails; after
// a success the new values stay.
bool PXCamera::SnapToDirection(const QEVector3& dir, bool retry) {
    const float zDrag = pDelta->GetZDrag();
    // This must be a copy, since the next lines change the adjust target that GetAdjustTarget
    // refers to.
    const PXCameraDeltaAdjustTarget adjust = pDelta->GetAdjustTarget();
    pDelta->SetDragToZero();
    pDelta->GetAdjustTarget().Set(0.0f, true);

    const QEVector3 targetPos = GetHeroTargetPos();
    const QEVector3 ideal = pDelta->GetIdealDeltaVector();
    const QEVector3 candidate = GetIdealSource(targetPos, dir, &ideal);
    if (IsPointSafeAndViewClear(pHeroData->message.collisionCentre, candidate, nullptr)) {
        const QEVector3 previousTarget = GetTarget();
        SetTarget(targetPos);
        if (TryTeleport(candidate, true)) {
            viewBlockedTime = 0.0f;
            const QEVector3 current = pDelta->GetCurrentDeltaVector();
            if (current.x != ideal.x || current.y != ideal.y || current.z != ideal.z) {
                pDelta->UseIdealSpline(0.0f);
            }
            return true;
        }
        // No free place near the candidate: the try failed, the camera
        // stays as it was.
        SetTarget(previousTarget);
    }

    bool bTimeSaved = false;
    float savedTime = 0.0f;
    if (retry) {
        savedTime = pDelta->GetTime();
        bTimeSaved = true;
        pDelta->SetTime(kSnapRetryTime, 0.0f);
        // The inner call passes retry false, so this goes one level deep. If it fails it restores
        // the zeroed drag it found, and the lines below then bring back the values from before the
        // first try.
        if (SnapToDirection(dir, false)) {
            return true;
        }
    }
    if (bTimeSaved) {
        pDelta->SetTime(savedTime, 0.0f);
    }
    pDelta->SnapZDrag(zDrag);
    pDelta->GetAdjustTarget() = adjust;
    PXCameraDebug::LogWarning("SnapToDirection failed");
    return false;
}

bool PXCamera::SnapToDirectionForce(const QEVector3& dir) {
    if (SnapToDirection(dir, true)) {
        return true;
    }
    // Only the yaw is kept, so the turned directions lose any slope that dir had.
    const float yaw = PXMath_GetYaw(dir);
    for (int i = 1; i <= kForceSnapTurns; i++) {
        for (int sign = -1; sign <= 1; sign += 2) {
            // Each step is 18 degrees, tried to one side and then the other: -18, 18, -36, 36 and
            // so on to 162 either way. With dir itself that makes 19 directions, and the first
            // free one wins, which keeps the turn small.
            const QEVector3 turned = PXMath_GetDirection(yaw + (float)(sign * i) * QE_PI / 10.0f);
            if (SnapToDirection(turned, true)) {
                return true;
            }
        }
    }
    PXCameraDebug::LogWarning("Failed to snap behind hero!");
    return false;
}

// ------------------------------------------------------------ the blocked-view test

bool PXCamera::FadeOutPropsUpdate(const QEVector3& cameraPos, const QEVector3& headPos) {
    if (!(activeUserFlags & PXCAMUSER_FADE_OUT_PROPS)) {
        return false;
    }
    const u32 fadeMaterials = GetDescriptor()->fadeMaterialID;
    // Each record hit is pushed here as disabled, so the next ray passes it and finds what lies
    // behind.
    QECollisionTempDisableHelperVect<kMaxFadeRays> passed;
    bool bBlocked = false;
    for (int ray = 0; ray < kMaxFadeRays; ray++) {
        QECollisionResult r;
        r.Init();
        // All modes and no ignored materials, with the camera list left out: a prop that never
        // stops the camera can still hide the hero and must be found.
        if (!RayCollide(cameraPos, headPos, &r, QECOLLISION_MODE_ALL, 0, false)) {
            break;
        }
        QECollisionInfo* info = r.GetInfo();
        // A hit without a record cannot be switched off, and the next ray would only meet it
        // again. It counts as blocking and ends the walk.
        if (!info) {
            bBlocked = true;
            break;
        }
        if (r.collisionFlags & fadeMaterials) {
            if (QEProp* prop = r.GetProp()) {
                QESimpleMessage fade;
                fade.id = MSG_CAMERA_FADE_PROP;
                fade.data = 0;
                prop->Message(&fade);
            }
        }
        // Fading does not clear the view by itself: a faded prop still blocks unless it also has
        // an ignored material. The loop goes on after a block so that props farther along get
        // their fade message too.
        if (!IgnoreCollision(&r)) {
            bBlocked = true;
        }
        passed.Push(info, false);
    }
    return bBlocked;
}
