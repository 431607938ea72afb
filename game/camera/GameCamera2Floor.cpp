// The gameplay camera's floor pitch, wall slide, snaps and water handling:
// it tilts up when it would sink onto a walkable floor and back down when
// there is room, slides along a wall only when the player turns it into
// one, performs the snaps other code requests, and keeps water volumes out
// of its own collision tests.
#include <cmath>

#include "engine/collision/QECollision.h"
#include "engine/core/math/QETrig.h"
#include "engine/core/System_GC.h"
#include "framework/PXWaterVolume.h"
#include "game/camera/GameCamera2.h"
#include "game/flow/services/GameGlobals.h"

namespace {

// Tilting up goes a step above the current pitch, and never nearer the
// vertical than the margin.
const float kTiltUpStep = QE_PI / 32.0f; // 5.625 degrees
const float kTiltMargin = QE_PI / 16.0f; // 11.25 degrees
// Tilting down looks this far below the current pitch for room.
const float kTiltDownStep = 3.0f * QE_PI / 32.0f; // 16.875 degrees
const float kTiltRate = 5.0f;
// How long there must be room below before the camera eases down.
const float kTiltDownHoldTime = 0.15f;
// The hero must walk this far from where it was teleported before the
// floor may tilt the camera.
const float kTeleportLeave = 100.0f;

const float kFloorDepth = 200.0f;
const float kFallFloorDepth = 700.0f;
// A floor nearer below than this is too close.
const float kFloorTooClose = 70.0f;
const float kWalkableNormalY = 0.7f;
// Surfaces the floor pitch never follows.
const u32 kNoFloorPitchMaterial = 0x1000;

// Below this pitch (radians; negative is below the target) the camera does
// not slide along walls.
const float kWallSlideMinPitch = -0.25f;
// A slide position nearer the hero target than this is no use.
const float kWallSlideMinDistance = 100.0f;
const float kWallSlideBackOff = 0.01f;
// The under-water snap's return to the time it had.
const float kTimeReturnSpeed = 0.5f;

const float kUnderWaterPitch = -QE_PI / 24.0f; // -7.5 degrees

// The delta easing back to its ideal pitch: a dynamic pitch is set and it
// follows the ideal.
bool IsEasingBackToIdeal(const PXCameraDelta* delta) {
    return delta->GetDynamicPitch() != 0.0f && delta->IsTrackingIdeal();
}

bool IsWaterEntry(const PXCamera::Collision::CollInfo* e) {
    const QECollisionInfo* info = e->pInfo;
    if (!info || PXCamera::pIsStaleCollisionInfo(info) || !info->prop || !info->prop->pDescriptor) {
        return false;
    }
    return (info->prop->pDescriptor->searchMask & PROP_WaterVolume) != 0;
}

} // namespace

// ------------------------------------------------------------ water

DisableWaterVolumesHelper::DisableWaterVolumesHelper(PXCamera* camera) : pCamera(camera), switchedOff(0) {
    typedef PXCamera::Collision::CollInfo CollInfo;
    if (!pCamera || !pCamera->cameraCollisionList.pFirst) {
        return;
    }
    for (CollInfo** p = pCamera->cameraCollisionList.Begin(); *p; p++) {
        CollInfo* e = *p;
        if (!(e->flags & CollInfo::IN_USE) || !IsWaterEntry(e)) {
            continue;
        }
        // Out of use, the camera's queries leave the item's own state
        // alone: keep it, and switch the item off.
        e->flags = (u8)((e->flags & ~(CollInfo::IN_USE | CollInfo::SAVED_ENABLED)) |
                        (e->pInfo->enabled ? CollInfo::SAVED_ENABLED : 0));
        e->pInfo->enabled = 0;
        switchedOff++;
    }
}

DisableWaterVolumesHelper::~DisableWaterVolumesHelper() {
    typedef PXCamera::Collision::CollInfo CollInfo;
    if (switchedOff == 0 || !pCamera->cameraCollisionList.pFirst) {
        return;
    }
    for (CollInfo** p = pCamera->cameraCollisionList.Begin(); *p; p++) {
        CollInfo* e = *p;
        if (e->flags & CollInfo::IN_USE) {
            continue;
        }
        if (e->pInfo && !PXCamera::pIsStaleCollisionInfo(e->pInfo)) {
            e->pInfo->enabled = (e->flags & CollInfo::SAVED_ENABLED) ? 1 : 0;
        }
        e->flags |= CollInfo::IN_USE;
    }
}

bool GameCamera2::IsUnderwater() { return PXWaterVolume::IsWithin(GetPosition(), nullptr, nullptr); }

void GameCamera2::VisibleTargetUpdate() {
    DisableWaterVolumesHelper water(this);
    PXCamera::VisibleTargetUpdate();
}

void GameCamera2::SnapToSafetySetNextMode() {
    // Under water only the desired position is tried: the other snaps would
    // take the camera out of the water.
    if (IsUnderwater()) {
        snapMode = 0;
        return;
    }
    PXCamera::SnapToSafetySetNextMode();
}

// ------------------------------------------------------------ snaps

void GameCamera2::UpdateSnaps() {
    const u8 requests = snapRequests;
    snapRequests = 0;
    if (requests == 0 || IsDebugCameraActive()) {
        return;
    }
    const QEVector3 behind = pHeroData->GetInvDir();
    const QEVector3 inFront = pHeroData->GetDir();
    bool bPerformed = false;
    bool bSucceeded = false;
    auto performed = [&](bool bResult) {
        bPerformed = true;
        bSucceeded = bResult;
    };
    if (requests & GC2SNAP_IDEAL_SPLINE) {
        pDelta->UseIdealSpline(0.0f);
    }
    if (requests & GC2SNAP_BEHIND) {
        performed(SnapToDirection(behind, true));
    }
    if (requests & GC2SNAP_FORCE_BEHIND) {
        performed(SnapToDirectionForce(behind));
    }
    if (requests & GC2SNAP_IN_FRONT) {
        performed(SnapToDirection(inFront, true));
    }
    if (requests & GC2SNAP_FORCE_IN_FRONT) {
        performed(SnapToDirectionForce(inFront));
    }
    if ((requests & GC2SNAP_FORCE_BEHIND_IF_BLOCKED) && viewBlockedTime > 0.0f) {
        performed(SnapToDirectionForce(behind));
    }
    if (requests & GC2SNAP_ABOVE_WATER) {
        performed(SnapAboveWater());
    }
    if (requests & GC2SNAP_UNDER_WATER) {
        performed(SnapUnderWater());
    }
    // A snapped camera counts as turned by the player until the hero moves,
    // so nothing swings it straight away; a bite or bomb drop eases on from
    // where it landed.
    if (bPerformed && bSucceeded) {
        lastStickUsePos = pHeroData->GetPos();
        EffectsSnapped();
    }
}

bool GameCamera2::SnapAboveWater() {
    if (!IsUnderwater()) {
        return false;
    }
    DisableWaterVolumesHelper water(this);
    return SnapToDirectionForce(GetDir() * -1.0f);
}

bool GameCamera2::SnapUnderWater() {
    const float t = pDelta->GetTime();
    if (TrySnapUnderWater(kUnderWaterPitch, t)) {
        return true;
    }
    if (t > 0.0f && TrySnapUnderWater(kUnderWaterPitch, 0.0f)) {
        pDelta->SetTime(t, kTimeReturnSpeed);
        return true;
    }
    return false;
}

bool GameCamera2::TrySnapUnderWater(float pitch, float time) {
    if (IsUnderwater()) {
        return false;
    }
    const QEVector3 target = GetUpdatedTarget();
    const QEVector3 delta = pDelta->GetDeltaVectorAtPitchAndTime(pitch, time, false);
    const QEVector3 s = GetIdealSource(target, GetDir() * -1.0f, &delta);
    if (!IsPointSafe(s, nullptr)) {
        return false;
    }
    {
        DisableWaterVolumesHelper water(this);
        QECollisionResult r;
        r.Init();
        if (RayCollide(s, target, &r, true)) {
            return false;
        }
    }
    // The delta follows only a camera that got there.
    if (!Teleport(s, true)) {
        return false;
    }
    pDelta->UseDynamicSpline(true, pitch, 0.0f);
    pDelta->SetTime(time, 0.0f);
    return true;
}

// ------------------------------------------------------------ floor pitch

void GameCamera2::AdjustPitchWithFloorUpdate() {
    if (!(GetMainUserFlags() & GC2USER_ADJUST_PITCH_WITH_FLOOR) || !(statusBits & GC2STATUS_FLOOR_PITCH_ALLOWED)) {
        statusBits |= GC2STATUS_FLOOR_PITCH_ALLOWED;
        return;
    }
    if (!lastTeleportPos.IsZero()) {
        if ((pHeroData->GetPos() - lastTeleportPos).MagSquared() < kTeleportLeave * kTeleportLeave) {
            return;
        }
        lastTeleportPos = {};
    }
    const bool bIdeal = pDelta->IsUsingIdealSpline() || IsEasingBackToIdeal(pDelta);
    if (pHeroData->IsRising()) {
        if (!bIdeal) {
            AdjustPitchWithFloorExit();
        }
        return;
    }
    AdjustPitchWithFloorUpdateFall();

    const float pitch = GetPitch();
    const float idealPitch = pDelta->GetIdealPitch();
    if (AdjustPitchWithFloorForPos(GetPosition())) {
        const float up = fmaxf(idealPitch, GetSafePitch(pitch + kTiltUpStep, kTiltMargin));
        pDelta->UseDynamicSpline(true, up, kTiltRate);
        VisibleTargetEnable(false);
        processBits |= PXCAMPROC_ADJUST_FOR_FLOOR;
        floorPitchHoldTimer = 0.0f;
        return;
    }
    if (bIdeal) {
        return;
    }
    processBits |= PXCAMPROC_ADJUST_FOR_FLOOR;
    const float down = fmaxf(pitch - kTiltDownStep, idealPitch);
    const QEVector3 delta = pDelta->GetDeltaVectorAtPitch(down, true);
    const QEVector3 lower = GetIdealSource(GetTarget(), GetDir() * -1.0f, &delta);
    if (!IsPointSafeAndViewClear(pHeroData->message.collisionCentre, lower, nullptr) ||
        AdjustPitchWithFloorForPos(lower)) {
        return;
    }
    floorPitchHoldTimer += gUpdateTimeDelta;
    if (floorPitchHoldTimer <= kTiltDownHoldTime) {
        return;
    }
    statusBits &= (u8)~GC2STATUS_FALL_MODE;
    if (down == idealPitch) {
        AdjustPitchWithFloorExit();
    } else {
        pDelta->UseDynamicSpline(true, down, kTiltRate);
    }
}

void GameCamera2::AdjustPitchWithFloorUpdateFall() {
    const bool bFalling = (statusBits & GC2STATUS_HERO_FALLING) != 0;
    const bool bFallMode = (statusBits & GC2STATUS_FALL_MODE) != 0;
    if (bFalling && !bFallMode) {
        statusBits |= GC2STATUS_FALL_MODE;
        VisibleTargetEnable(false);
    } else if (!bFalling && bFallMode && viewBlockedTime == 0.0f) {
        statusBits &= (u8)~GC2STATUS_FALL_MODE;
        activeUserFlags |= GetMainUserFlags() & PXCAMUSER_VISIBLE_TARGET;
    }
    if (statusBits & GC2STATUS_FALL_MODE) {
        processBits |= PXCAMPROC_FALL;
    }
}

bool GameCamera2::AdjustPitchWithFloorForPos(const QEVector3& pos) {
    DisableWaterVolumesHelper water(this);
    const bool bFallMode = (statusBits & GC2STATUS_FALL_MODE) != 0;
    const float depth = bFallMode ? kFallFloorDepth : kFloorDepth;
    QECollisionResult floor;
    floor.Init();
    if (!TestFloor(pos, &floor, depth)) {
        return false;
    }
    if ((floor.collisionFlags & kNoFloorPitchMaterial) || floor.normal.y <= kWalkableNormalY) {
        return false;
    }
    // Falling, the camera looks for the floor far below while it cannot
    // see the hero.
    if (bFallMode) {
        return viewBlockedTime > 0.0f;
    }
    if (pos.y - floor.pos.y >= kFloorTooClose) {
        return false;
    }
    // Under a roof there is no room to tilt up into.
    QECollisionResult roof;
    roof.Init();
    return !RayCollide(pos, pos + QEVector(0.0f, depth, 0.0f), &roof, true);
}

void GameCamera2::AdjustPitchWithFloorExit() {
    if (!IsUnderwater()) {
        pDelta->UseIdealSpline(kTiltRate);
    }
    // Back as the state has it (a state without the flag never had it).
    activeUserFlags |= GetMainUserFlags() & PXCAMUSER_VISIBLE_TARGET;
    statusBits &= (u8)~GC2STATUS_FALL_MODE;
}

// ------------------------------------------------------------ wall slide

void GameCamera2::WallSlideUpdate(const QEVector3& desired) {
    DisableWaterVolumesHelper water(this);
    const bool bUnderwater = IsUnderwater();
    if (!WallSlideTryEarlyExit()) {
        const bool bAdjustTargetZero = pDelta->GetAdjustTarget().GetCurrent() == 0.0f;
        if (contactTime > 0.0f) {
            // Pressed against a wall while the player turns the camera into
            // it: come in in front of the wall, on the line to where the
            // camera should be.
            if (GetWallCR() && !GetFloorCR() && GetPitch() > kWallSlideMinPitch) {
                const QEVector3 target = GetHeroTargetPos();
                const QEVector3 s = GetSafePosAwayFromCollision(target, desired, GetCollisionRadius(),
                                                                GetDescriptor()->wallSlidePositionFlags,
                                                                kWallSlideBackOff, nullptr);
                if ((s - target).MagSquared() > kWallSlideMinDistance * kWallSlideMinDistance && bAdjustTargetZero &&
                    PXWaterVolume::IsWithin(s, nullptr, nullptr) == bUnderwater && TryTeleport(s, true)) {
                    const QEVector3 camera = GetSource();
                    pDelta->EnableCustomDelta(true, GetXZMag(target, camera),
                                              camera.y - target.y + pDelta->GetAdjustTarget().GetCurrent());
                    statusBits2 |= GC2STATUS2_WALL_SLIDE_CUSTOM_DELTA;
                }
            }
        } else if (bAdjustTargetZero && WallSlideTryReturnToNormalDelta()) {
            statusBits2 &= (u8)~GC2STATUS2_WALL_SLIDE_CUSTOM_DELTA;
        }
    }
    WallSlideUpdateEnd();
}

bool GameCamera2::WallSlideTryEarlyExit() {
    const u8 bits = GC2STATUS2_WALL_SLIDE_PERMITTED | GC2STATUS2_STICK_MOVED_CAMERA;
    if ((GetMainUserFlags() & GC2USER_WALL_SLIDE) && (statusBits2 & bits) == bits) {
        return false;
    }
    if ((statusBits2 & GC2STATUS2_WALL_SLIDE_CUSTOM_DELTA) && WallSlideTryReturnToNormalDelta()) {
        statusBits2 &= (u8)~GC2STATUS2_WALL_SLIDE_CUSTOM_DELTA;
    }
    return true;
}

bool GameCamera2::WallSlideTryReturnToNormalDelta() {
    if (!pDelta->IsCustomDeltaActive() || pDelta->IsReturningFromCustomDelta()) {
        return false;
    }
    const QEVector3 target = GetTarget();
    const QEVector3 back = GetDir() * -1.0f;
    const QEVector3 ideal = pDelta->GetIdealDeltaVector();
    if (IsPointSafeAndViewClearSweep(target, GetIdealSource(target, back, &ideal), nullptr)) {
        pDelta->DisableCustomDelta(true);
        return true;
    }
    const float time = pDelta->GetTime();
    if (time <= 0.0f) {
        return false;
    }
    // Closer in there may be room: start there and ease back out.
    PXCameraDeltaSpline& spline = pDelta->GetIdealSpline();
    const QEVector3 closest = QEVector(0.0f, spline.GetYDelta(0.0f) - pDelta->GetAdjustTarget().GetCurrent(),
                                       spline.GetZDelta(0.0f) + pDelta->GetZDrag());
    if (!IsPointSafeAndViewClearSweep(target, GetIdealSource(target, back, &closest), nullptr)) {
        return false;
    }
    // The custom delta locks the time: the jump needs it free. The smooth
    // end then eases the time back out to where it was before the custom
    // delta (speed 0.5).
    pDelta->LockTime(false);
    pDelta->SetTime(0.0f, 0.0f);
    pDelta->DisableCustomDelta(true);
    return true;
}

void GameCamera2::WallSlideUpdateEnd() {
    // A hold whose custom delta something else ended (a snap) is over.
    if ((statusBits2 & GC2STATUS2_WALL_SLIDE_CUSTOM_DELTA) && !pDelta->IsCustomDeltaActive()) {
        statusBits2 &= (u8)~GC2STATUS2_WALL_SLIDE_CUSTOM_DELTA;
    }
    if (statusBits2 & GC2STATUS2_WALL_SLIDE_CUSTOM_DELTA) {
        processBits |= PXCAMPROC_WALL_SLIDE;
        ClearFloorPitchPermission();
    }
}

bool GameCamera2::WallSlideIsCloseToHero() {
    return pDelta->IsCustomDeltaActive() && pDelta->GetCurrentZDelta() < GetDescriptor()->wallSlideCloseToHeroDistance;
}
