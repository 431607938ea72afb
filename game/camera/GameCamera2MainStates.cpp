// The gameplay camera's nine main states, the hero fade and the critically
// damped spring the cart view tilts with.
#include "game/camera/GameCamera2.h"

#include <math.h>

#include "engine/core/System_GC.h"
#include "framework/PXMath.h"

namespace {

PXCameraStateDescriptor gMainStates[GC2STATE_COUNT];
bool bMainStatesFilled = false;

PXCameraStateFn Fn(void (GameCamera2::*fn)()) { return static_cast<PXCameraStateFn>(fn); }

void FillMainStates() {
    gMainStates[0] = {"State_Chase", GC2STATE_CHASE, PXCAMSTACK_MASTER | PXCAMSTACK_REENTER | PXCAMSTACK_EXIT_COVERED,
                      0x7eef, nullptr, nullptr, nullptr, &PXCamera::ChaseUpdate, MSG_CAMERA_CHASE, -1};
    gMainStates[1] = {"State_CloseCombat", GC2STATE_CLOSE_COMBAT, 0, 0x3acf, nullptr,
                      Fn(&GameCamera2::CloseCombatEnter), Fn(&GameCamera2::CloseCombatExit),
                      Fn(&GameCamera2::CloseCombatUpdate), MSG_GC2_CLOSE_COMBAT_ENTER, MSG_GC2_CLOSE_COMBAT_EXIT};
    gMainStates[2] = {"State_StaticPos", GC2STATE_STATIC_POS, PXCAMSTACK_POP_TO_MASTER, 0x004f, nullptr,
                      Fn(&GameCamera2::StaticPosEnter), Fn(&GameCamera2::StaticPosExit),
                      Fn(&GameCamera2::StaticPosUpdate), MSG_GC2_STATIC_POS_ENTER, MSG_GC2_STATIC_POS_EXIT};
    gMainStates[3] = {"State_FirstPerson", GC2STATE_FIRST_PERSON, 0, 0xa001, nullptr,
                      Fn(&GameCamera2::FirstPersonEnter), Fn(&GameCamera2::FirstPersonExit),
                      Fn(&GameCamera2::FirstPersonUpdate), MSG_GC2_FIRST_PERSON_ENTER, MSG_GC2_FIRST_PERSON_EXIT};
    gMainStates[4] = {"State_FirstPersonCart", GC2STATE_FIRST_PERSON_CART, PXCAMSTACK_FLAG_16, 0x0001, nullptr,
                      Fn(&GameCamera2::FirstPersonCartEnter), nullptr, Fn(&GameCamera2::FirstPersonCartUpdate),
                      MSG_GC2_FIRST_PERSON_CART_ENTER, MSG_GC2_FIRST_PERSON_CART_EXIT};
    gMainStates[5] = {"State_CutScene", GC2STATE_CUTSCENE, PXCAMSTACK_FLAG_16, 0, nullptr,
                      Fn(&GameCamera2::CutSceneEnter), Fn(&GameCamera2::CutSceneExit),
                      Fn(&GameCamera2::CutSceneUpdate), MSG_CAMERA_CUTSCENE_ENTER, MSG_CAMERA_CUTSCENE_EXIT};
    gMainStates[6] = {"State_Credits", GC2STATE_CREDITS, 0, 0, nullptr, nullptr, nullptr,
                      Fn(&GameCamera2::CreditsUpdate), MSG_GC2_CREDITS_ENTER, MSG_GC2_CREDITS_EXIT};
    gMainStates[7] = {"State_DebugCamera", GC2STATE_DEBUG_CAMERA, PXCAMSTACK_POP_TO_MASTER | PXCAMSTACK_FLAG_16,
                      0x0011, nullptr, &PXCamera::DebugCameraEnter, &PXCamera::DebugCameraExit,
                      &PXCamera::DebugCameraUpdate, MSG_CAMERA_DEBUG_ENTER, MSG_GC2_DEBUG_CAMERA_EXIT};
    gMainStates[8] = {"State_VideoCamera", GC2STATE_VIDEO_CAMERA, PXCAMSTACK_REENTER | PXCAMSTACK_EXIT_COVERED,
                      0x0001, nullptr, &PXCamera::VideoCameraEnter, &PXCamera::VideoCameraExit,
                      &PXCamera::VideoCameraUpdate, MSG_GC2_VIDEO_CAMERA_ENTER, MSG_GC2_VIDEO_CAMERA_EXIT};
}

} // namespace

const PXCameraStateDescriptor* GameCamera2::GetMainStateTable(int* rowCount) {
    if (!bMainStatesFilled) {
        FillMainStates();
        bMainStatesFilled = true;
    }
    if (rowCount) {
        *rowCount = GC2STATE_COUNT;
    }
    return gMainStates;
}

// ------------------------------------------------------------ close combat

namespace {

// The target is drawn this share of the way to the enemy: 30 % at 300 or
// nearer, 10 % at 600 or farther.
const float kCloseCombatNear = 300.0f;
const float kCloseCombatRange = 300.0f;
const float kCloseCombatShareFar = 0.1f;
const float kCloseCombatShareNear = 0.2f;
// The hero is framed a little to one side of the line to the enemy.
const float kCloseCombatTurn = -0.5235988f;
// The turn eases in at a rate that itself eases toward kCloseCombatBlendMax;
// past kCloseCombatBlendDone the camera follows the line at once.
const float kCloseCombatBlendMax = 20.0f;
const float kCloseCombatBlendDone = 19.9f;
const float kCloseCombatBlendRate = 1.0f;

} // namespace

void GameCamera2::CloseCombatEnter() {
    pDelta->EnableCustomDelta(true, GC_CLOSE_COMBAT_Z_DELTA, GC_CLOSE_COMBAT_Y_DELTA, GC_CLOSE_COMBAT_TARGET_OFFSET);
    lockOn.UseLockOnTarget(false);
}

void GameCamera2::CloseCombatExit() {
    pDelta->DisableCustomDelta(true);
    lockOn.UseLockOnTarget(true);
    activeUserFlags |= PXCAMUSER_UPDATE_MOVE_YAW;
}

void GameCamera2::CloseCombatUpdate() {
    if (!GetCurrentLockOnProp()) {
        ChaseUpdate();
        return;
    }
    pDelta->EnableCustomDelta(true, GC_CLOSE_COMBAT_Z_DELTA, GC_CLOSE_COMBAT_Y_DELTA, GC_CLOSE_COMBAT_TARGET_OFFSET);
    // The view as it was drawn, before this frame moves the target.
    const QEVector3 view = GetDir();
    const QEVector3 enemy = lockOn.targetPos;
    const QEVector3 hero = GetUpdatedTarget();
    const QEVector3 toEnemy = enemy - hero;
    float c = (toEnemy.Magnitude() - kCloseCombatNear) / kCloseCombatRange;
    c = c < 0.0f ? 0.0f : (c > 1.0f ? 1.0f : c);
    const QEVector3 target = hero + toEnemy * (kCloseCombatShareFar + kCloseCombatShareNear * (1.0f - c));
    SetTarget(target);

    // An enemy straight above or below the hero gives no line to follow:
    // the camera keeps its bearing.
    QEVector3 line = GetNormalisedXZVector(enemy - pHeroData->GetPos());
    line = line.IsZero() ? GetNormalisedXZVector(view) : PXMath_RotateVectorByYaw(line, kCloseCombatTurn);
    QEVector3 dir = line;
    if (closeCombatBlend < kCloseCombatBlendDone && view.Dot(GetNormalisedXZVector(toEnemy)) > 0.0f) {
        dir = Normalise(PXMath_Smooth(view, line, closeCombatBlend, gUpdateTimeDelta));
        // Halfway between opposite directions there is none.
        if (dir.IsZero()) {
            dir = line;
        }
        closeCombatBlend = PXMath_Smooth(closeCombatBlend, kCloseCombatBlendMax, kCloseCombatBlendRate,
                                         gUpdateTimeDelta);
    }
    SetSource(dir.IsZero() ? GetUpdatedSource(GetPosition(), target, nullptr, 0.0f)
                           : GetUpdatedSource(GetPosition(), target, &dir, 0.0f));
    DeltaUpdate();
}

// ------------------------------------------------------------ static position

namespace {

// The custom delta that holds a camera where it stands: its horizontal
// distance and height from the target, and the target's raise above the hero.
void HoldCustomDelta(PXCameraDelta* delta, const QEVector3& camera, const QEVector3& target, const QEVector3& hero) {
    delta->EnableCustomDelta(true, PXCamera::GetXZMag(camera, target), camera.y - target.y, target.y - hero.y);
}

} // namespace

void GameCamera2::StaticPosEnter() {
    const StaticCameraPosEnterMessage* m =
        (const StaticCameraPosEnterMessage*)pMessageStorage->GetMessage(MSG_GC2_STATIC_POS_ENTER);
    // Without a position the camera watches from where it stands.
    if (m) {
        TeleportPushOut(m->value);
    }
}

void GameCamera2::StaticPosUpdate() {
    const QEVector3 target = GetUpdatedTarget();
    SetTarget(target);
    const QEVector3 source = GetPosition();
    SetSource(source);
    HoldCustomDelta(pDelta, source, target, pHeroData->GetPos());
    DeltaUpdate();
}

void GameCamera2::StaticPosExit() {
    const StaticCameraPosExitMessage* m =
        (const StaticCameraPosExitMessage*)pMessageStorage->GetMessage(MSG_GC2_STATIC_POS_EXIT);
    // Left without its exit message (the stack cleared under it): nothing
    // asked for the static distance to stay, so the camera glides back.
    if (m && !m->value) {
        return;
    }
    HoldCustomDelta(pDelta, GetPosition(), GetUpdatedTarget(), pHeroData->GetPos());
    pDelta->DisableCustomDelta(true);
}

// ------------------------------------------------------------ cart first person

namespace {

const float kCartFloorNormalOmega = 8.0f;
const float kCartLookAhead = 10.0f;

} // namespace

void GameCamera2::FirstPersonCartEnter() {
    cartFloorNormalRate = QEVector(0.0f, 0.0f, 0.0f);
    cartFloorNormal = pHeroData->GetMessage().up;
}

void GameCamera2::FirstPersonCartUpdate() {
    cartFloorNormal = Tools_SmoothCD(cartFloorNormal, pHeroData->GetMessage().up, &cartFloorNormalRate,
                                     kCartFloorNormalOmega, gUpdateTimeDelta);
    // A normal that gives no frame with the hero's direction (zero, or along
    // it) keeps the eye's last rotation.
    Matrix m = cameraMatrix;
    PXMath_BuildMatrixFromUp(&m, cartFloorNormal, -pHeroData->GetDir());
    const QEVector3 eye = pHeroData->GetPos() + QEVector(0.0f, GetDescriptor()->firstPersonCartYOffset, 0.0f);
    *m.Translation3() = eye;
    SetTarget(eye + *m.ZAxis3() * kCartLookAhead);
    SetLTW(m);
}

// ------------------------------------------------------------ cutscene

void GameCamera2::CutSceneEnter() { bKeepCutscenePlacement = 0; }

void GameCamera2::CutSceneUpdate() {
    PXCamera::CutSceneUpdate();
    if (pMessageStorage->IsMessageStored(MSG_GC2_KEEP_CUTSCENE_PLACEMENT)) {
        bKeepCutscenePlacement = 1;
    }
}

void GameCamera2::CutSceneExit() {
    PXCamera::CutSceneExit();
    if (pMessageStorage->IsMessageStored(MSG_GC2_KEEP_CUTSCENE_PLACEMENT)) {
        bKeepCutscenePlacement = 1;
    }
    const QEVector3 camera = GetPosition();
    const QEVector3 hero = pHeroData->GetPos();
    const QEVector3 view = GetDir();
    const float viewXZ = sqrtf(view.x * view.x + view.z * view.z);
    // A shot straight up or down has no line of sight to carry over: play
    // resumes behind the hero as without the message.
    if (!bKeepCutscenePlacement || viewXZ == 0.0f) {
        SnapToDirectionForce(pHeroData->GetInvDir());
        EffectsCutSceneEnded();
        return;
    }
    // v: how far the line of sight rises (or drops) between the camera and
    // the hero. Where it passes above the hero becomes the target's raise,
    // and the camera stays -v above that point.
    const float v = GetXZMag(hero, camera) * view.y / viewXZ;
    // The shot moved only the matrix: the target is the hero's as it is now.
    const float z = GetXZMag(GetUpdatedTarget(), camera);
    pDelta->EnableCustomDelta(true, z, -v, v + camera.y - hero.y);
    pDelta->DisableCustomDelta(true);
    const QEVector3 target = GetUpdatedTarget();
    SetTarget(target);
    SetSource(GetUpdatedSource(camera, target, nullptr, 0.0f));
    EffectsCutSceneEnded();
}

// ------------------------------------------------------------ credits

void GameCamera2::CreditsUpdate() {
    const CreditsCameraUpdateDataMessage* m =
        (const CreditsCameraUpdateDataMessage*)pMessageStorage->GetMessage(MSG_GC2_CREDITS_UPDATE);
    if (m) {
        SetLTW(m->value);
    }
}

// ------------------------------------------------------------ hero fade

void GameCamera2::HeroFadeUpdate() {
    const HeroDataMessage& h = pHeroData->GetMessage();
    QEProp* heroProp = h.pHeroProp;
    if (!heroProp) {
        return;
    }
    const float farDistance = h.values[0];
    const float nearDistance = h.values[1];
    float alpha = 1.0f;
    if (farDistance != 0.0f && nearDistance != 0.0f && (GetMainUserFlags() & GC2USER_ALPHA_HERO)) {
        const float d = (GetPosition() - h.collisionCentre).Magnitude();
        // Tested in this order the division only runs with near <= d < far.
        alpha = d >= farDistance ? 1.0f
                                 : (d < nearDistance ? 0.0f : (d - nearDistance) / (farDistance - nearDistance));
    } else if (heroFadeAlpha == 1.0f) {
        return;
    }
    // (Without a fade, a hero left faded is given back once.)
    heroFadeAlpha = alpha;
    SetAlphaMessage msg;
    msg.Init(alpha);
    heroProp->Message(&msg);
}

// ------------------------------------------------------------ spring

float Tools_SmoothCD(float current, float goal, float* velocity, float w, float dt) {
    const float x = w * dt;
    // No time (or a spring run backwards) moves nothing.
    if (!(x > 0.0f)) {
        return current;
    }
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - goal;
    const float temp = (*velocity + w * change) * dt;
    *velocity = (*velocity - w * temp) * e;
    return goal + (change + temp) * e;
}

QEVector3 Tools_SmoothCD(const QEVector3& current, const QEVector3& goal, QEVector3* velocity, float w, float dt) {
    const float x = w * dt;
    if (!(x > 0.0f)) {
        return current;
    }
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const QEVector3 change = current - goal;
    const QEVector3 temp = (*velocity + change * w) * dt;
    *velocity = (*velocity - temp * w) * e;
    return goal + (change + temp) * e;
}
