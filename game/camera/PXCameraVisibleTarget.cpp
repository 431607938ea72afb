// Keeping the hero in view: the visible-target swing, which turns the
// camera round the hero while geometry hides it, and the base wall slide,
// which lets a camera pressed against a wall slide along it under the
// second stick while keeping its distance. (The fade of see-through props
// runs in the collision step, PXCameraCollision.cpp.)
#include <cmath>

#include "engine/collision/QECollision.h"
#include "engine/core/math/QETrig.h"
#include "engine/core/System_GC.h"
#include "framework/input/PXInput.h"
#include "framework/PXMath.h"
#include "game/camera/PXCamera.h"

namespace {

// The swept sphere of the visible-target tests: thinner than the camera,
// so a thin post hides the hero but a gap the camera cannot pass does not.
const float kVisibleTargetRadius = 25.0f;
// Each side try turns a further pi/10, up to four times.
const int kSideTries = 4;
const float kSideTurn = QE_PI / 10.0f;
const float kSwingSpeed = 0.5f;
const float kSwingDecayRate = 13.1f;
const float kSwingEndSpeed = 0.01f;

// What the wall-slide sweep keeps off the hit, as a fraction of the way.
const float kWallSlideBackOff = 0.01f;
// How long a wall must point the other way before the slide turns round.
const float kSideChangeTime = 0.2f;
const float kAdjustSideProbe = 100.0f;
// Farther than this from where the player last turned the camera, the
// slide's custom delta ends.
const float kRotateReferenceLeave = 50.0f;
const float kReturnExtraLength = 100.0f;
const float kReturnSideTurn = QE_PI / 8.0f;
// Z deltas between which the turning input is scaled down while sliding.
const float kScaledJoyNear = 100.0f;
const float kScaledJoyFar = 200.0f;

// The horizontal tangent of a wall normal.
QEVector3 WallTangent(const QEVector3& n) { return PXCamera::GetNormalisedXZVector(QEVector(-n.z, 0.0f, n.x)); }

} // namespace

// ------------------------------------------------------------ visible target

void PXCamera::VisibleTargetUpdate() {
    // The player turned the camera here on purpose: leave the view alone.
    if ((PlayerRotatedCamera() && !pHeroData->IsMoving()) || !TestUserStateFlag(PXCAMUSER_VISIBLE_TARGET)) {
        bVisibleTargetActive = 0;
        return;
    }
    const PXCameraDescriptor* d = GetDescriptor();
    const u32 ignore = d->noCollideMaterialID | d->noVisibleTargetMaterialID;
    const QEVector3 target = GetHeroTargetPos();

    QECollisionResult r;
    r.Init();
    bool bHit = SweepSphereCollide(target, GetSource(), kVisibleTargetRadius, &r, d->collisionMode, ignore, true);
    if (bHit && IgnoreCollision(&r)) {
        bHit = false;
    }

    if (!bVisibleTargetActive && bHit) {
        const QEVector3 back = GetDir() * -1.0f;
        bool bFound = false;
        for (int k = 1; k <= kSideTries && !bFound; k++) {
            const float turn = (float)k * kSideTurn;
            const QEVector3 minus = GetIdealSource(target, PXMath_RotateVectorByYaw(back, -turn), nullptr);
            const QEVector3 plus = GetIdealSource(target, PXMath_RotateVectorByYaw(back, turn), nullptr);
            if (IsPointSafeAndViewClearSweep(target, minus, kVisibleTargetRadius, ignore, nullptr)) {
                swingDirection = -1.0f;
                bFound = true;
            } else if (IsPointSafeAndViewClearSweep(target, plus, kVisibleTargetRadius, ignore, nullptr)) {
                swingDirection = 1.0f;
                bFound = true;
            }
        }
        if (bFound) {
            bVisibleTargetActive = 1;
        } else {
            PXCameraDebug::LogWarning("No safe point");
        }
    }
    if (!bVisibleTargetActive) {
        return;
    }

    processBits |= PXCAMPROC_VIS_TARGET;
    const float dt = gUpdateTimeDelta;
    if (bHit) {
        swingSpeed = kSwingSpeed * swingDirection;
    } else {
        float k = kSwingDecayRate * dt / 2.0f;
        k = k > 1.0f ? 1.0f : k;
        swingSpeed *= (1.0f - k) * (1.0f - k);
        if (swingSpeed >= -kSwingEndSpeed && swingSpeed <= kSwingEndSpeed) {
            VisibleTargetDisable();
        }
    }
    // The chase step turns this into a rotation about the target.
    yawDelta += dt * swingSpeed * d->playerRotateDefaultSpeed;
}

// ------------------------------------------------------------ wall slide

void PXCamera::WallSlideUpdate(const QEVector3& desired) {
    const PXCameraDescriptor* d = GetDescriptor();
    const bool bTuned = d->wallSlideMinDistance != 0.0f || d->wallSlideSpeed != 0.0f;
    const bool bRuns = bWallSlideEnabled && bTuned && contactTime > 0.0f && pCollisionObject &&
                       bCollisionObjectReady && pCollisionObject->wall.count > 0;
    if (!bRuns) {
        if (bTuned && WallSlideShouldDisableCustomDelta(false, nullptr)) {
            wallSlideSide = 0.0f;
            wallSlideSideTimer = 0.0f;
            pDelta->DisableCustomDelta(true);
        }
        wallSlideLastPos = {};
        return;
    }

    QECollisionTempDisableHelper heroCollision(pHeroData->message.pCollisionInfo, false);
    processBits |= PXCAMPROC_WALL_SLIDE;
    const QEVector3 target = GetHeroTargetPos();
    QECollisionResult r;
    r.Init();
    if (!SweepSphereCollide(target, desired, GetCollisionRadius(), &r, true)) {
        return;
    }

    // The wall stands between the hero and where the camera should be:
    // come in in front of it when that leaves enough distance.
    const float f = r.dist - kWallSlideBackOff > 0.0f ? r.dist - kWallSlideBackOff : 0.0f;
    const QEVector3 p = target + (desired - target) * f;
    if (f != 0.0f && f * (desired - target).Magnitude() > d->wallSlideMinDistance && IsPointSafe(p, nullptr)) {
        pDelta->EnableCustomDelta(true, GetXZMag(target, p), p.y - target.y);
        TryTeleport(p, false);
        return;
    }

    const PXInput* input = GetInput();
    const bool bStick = input != nullptr && input->rightStickX != 0.0f;
    if (wallSlideSide != 0.0f && bStick) {
        const QECollisionResult* wall = GetWallCR();
        if (!wall) {
            return;
        }
        // The contact is copied: the teleport below refills the lists.
        const QECollisionResult wallBefore = *wall;
        if (wallSlideLastPos.IsZero()) {
            wallSlideLastPos = GetSource();
        }
        const float distanceBefore = (GetSource() - target).Magnitude();
        const QEVector3 step = WallTangent(wallBefore.normal) * (gUpdateTimeDelta * d->wallSlideSpeed * wallSlideSide);
        const QEVector3 to = wallSlideLastPos - step;
        const QECollisionResult* touching = nullptr;
        if (TryTeleport(to, false)) {
            // The teleport moved the camera along the wall and keeps only
            // the contacts of settling down: it still stands at that wall.
            touching = &wallBefore;
        } else {
            CollisionObjectUpdate(to);
            touching = GetWallCR();
        }
        const QEVector3 now = GetSource();
        if ((now - target).Magnitude() > distanceBefore && touching &&
            WallSlideGetAdjustSide(touching->normal) != wallSlideSide) {
            // Slid past the nearest point of the wall: after a while, back.
            wallSlideSideTimer += gUpdateTimeDelta;
            if (wallSlideSideTimer > kSideChangeTime) {
                wallSlideSide = -wallSlideSide;
                wallSlideSideTimer = 0.0f;
            }
        } else {
            wallSlideSideTimer = 0.0f;
        }
        wallSlideLastPos = now;
        pDelta->EnableCustomDelta(true, GetXZMag(target, now), now.y - target.y);
    } else if (wallSlideSide == 0.0f) {
        wallSlideSide = WallSlideGetUpdatedAdjustSide();
        wallSlideSideTimer = 0.0f;
    }
}

bool PXCamera::WallSlideShouldDisableCustomDelta(bool fromCamera, QEVector3* outPos) {
    if (!fromCamera && (!pDelta->IsCustomDeltaActive() || pDelta->IsReturningFromCustomDelta())) {
        return false;
    }
    const QEVector3 away = pHeroData->GetPos() - rotateReference;
    if (away.MagSquared() > kRotateReferenceLeave * kRotateReferenceLeave) {
        return true;
    }
    const QEVector3 origin = fromCamera ? GetSource() : GetHeroTargetPos();
    QEVector3 delta = pDelta->GetIdealDeltaVector();
    const float idealLength = delta.Magnitude();
    if (idealLength > 0.0f) {
        delta = delta * ((pDelta->GetCurrentDeltaVector().Magnitude() + kReturnExtraLength) / idealLength);
    }
    const QEVector3 back = GetDir() * -1.0f;
    const QEVector3 straight = GetIdealSource(origin, back, &delta);
    const QEVector3 left = GetIdealSource(origin, PXMath_RotateVectorByYaw(back, kReturnSideTurn), &delta);
    const QEVector3 right = GetIdealSource(origin, PXMath_RotateVectorByYaw(back, -kReturnSideTurn), &delta);
    if (!IsPointSafeAndViewClear(origin, straight, nullptr) || !IsPointSafeAndViewClear(origin, left, nullptr) ||
        !IsPointSafeAndViewClear(origin, right, nullptr)) {
        return false;
    }
    if (outPos) {
        *outPos = straight;
    }
    return true;
}

float PXCamera::WallSlideGetAdjustSide(const QEVector3& normal) {
    const QEVector3 s = WallTangent(normal) * kAdjustSideProbe;
    const QEVector3 cam = GetSource();
    const QEVector3 target = GetHeroTargetPos();
    return (cam + s - target).MagSquared() < (cam - s - target).MagSquared() ? -1.0f : 1.0f;
}

float PXCamera::WallSlideGetUpdatedAdjustSide() {
    const QECollisionResult* wall = GetWallCR();
    return wall ? WallSlideGetAdjustSide(wall->normal) : 0.0f;
}

float PXCamera::WallSlideGetScaledJoyX(float joyX) {
    const float z = pDelta->GetCurrentZDelta();
    if (wallSlideSide == 0.0f || z > kScaledJoyFar) {
        return joyX;
    }
    // Pushing against the slide means the player wants out of it.
    if ((wallSlideSide < 0.0f && joyX > 0.0f) || (wallSlideSide > 0.0f && joyX < 0.0f)) {
        wallSlideSide = 0.0f;
        return joyX;
    }
    if (z > kScaledJoyNear) {
        return (z - kScaledJoyNear) / (kScaledJoyFar - kScaledJoyNear) * joyX;
    }
    return 0.0f;
}
