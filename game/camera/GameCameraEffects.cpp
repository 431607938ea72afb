// The gameplay camera's effects: the boss fight's three distance stages
// (bomb drop, final stage, hover stage) and the hero's bite, each easing the
// camera out to a distance and height of its own and back again, and the
// tracked shakes of props that shake the ground while the camera is near.
#include "game/camera/GameCamera2.h"

#include <cmath>

#include "engine/core/scene/QESceneManager.h"
#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "framework/input/PXInput.h"
#include "game/camera/GameCameraTools.h"
#include "game/flow/properties/GameProperties.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/level/Level.h"

// Game flow's "CameraShake" property sends these two; the camera answers to
// the same ids.
static_assert((int)MSG_GC2_TRACKED_SHAKE_ADD == (int)MSG_ADD_CAMERA_TRACKED_SHAKE_PROP, "one id for the add");
static_assert((int)MSG_GC2_TRACKED_SHAKE_REMOVE == (int)MSG_REMOVE_CAMERA_TRACKED_SHAKE_PROP,
              "one id for the removal");

namespace {

const float kBombDropScale = 2.5f;         // of the ideal delta
const float kFinalStageRaise = 500.0f;     // above the ideal height
const float kHoverStageDrop = 1000.0f;     // below the ideal height
const float kHoverStageOffsetScale = 2.0f; // of the ideal target raise
const float kBiteScale = 0.6f;             // of the ideal delta
const float kBiteFieldOfView = 2.0943952f; // 120 degrees
const float kDistanceDone = 0.005f;
const float kHoverOffsetDone = 2.0f;
const float kFieldOfViewDone = 0.005f;
const float kShakeMax = 100.0f;
const float kRumbleMax = 1.0f;
const float kRumbleDuration = 0.15f;
const float kRumbleRate = 4.0f;

// The share of the way an effect eases this frame. A speed that would step
// past the goal lands on it instead: further would swing the camera back
// and forth, and ever wider.
float EaseShare(float speed) {
    const float k = speed * gUpdateTimeDelta;
    return k > 1.0f ? 1.0f : (k > 0.0f ? k : 0.0f);
}

// Once a step is too small to move the value any more, it is as near the
// goal as it gets: it lands there, so that every end test is met.
float Ease(float from, float to, float k) {
    const float v = from + k * (to - from);
    return v == from && k > 0.0f ? to : v;
}

void LogNotActive(const char* state, const char* effect) {
    PXCameraDebug::LogWarning(
        Str_Printf("Not setting state %s state because the %s is not active", state, effect));
}

bool IsFinite(float v) { return std::isfinite(v); }

} // namespace

// ------------------------------------------------------------ messages

void GameCamera2::CameraEffectsMessage(QEMessage* msg) {
    PXCamera::CameraEffectsMessage(msg);
    switch (msg->id) {
    case MSG_GC2_BOMB_DROP_ENTER:
        biteEffect.mode = EFFECT_IDLE;
        BombDropEnter(((const BombDropEnterMessage*)msg)->value);
        break;
    case MSG_GC2_BOMB_DROP_EXIT:
        BombDropExit();
        break;
    case MSG_GC2_FINAL_STAGE_ENTER:
        if (!IsBiteEffectActive()) {
            FinalStageEnter(((const FinalStageEnterMessage*)msg)->value);
        }
        break;
    case MSG_GC2_FINAL_STAGE_EXIT:
        FinalStageExit();
        break;
    case MSG_GC2_HOVER_STAGE_ENTER:
        if (!IsBiteEffectActive()) {
            HoverStageEnter(((const HoverStageEnterMessage*)msg)->value);
        }
        break;
    case MSG_GC2_HOVER_STAGE_EXIT:
        HoverStageExit();
        break;
    case MSG_GC2_BITE_EFFECT_ENTER:
        bombDrop.mode = EFFECT_IDLE;
        BiteEffectEnter(((const BiteEffectEnterMessage*)msg)->value);
        break;
    case MSG_GC2_BITE_EFFECT_EXIT:
        BiteEffectExit();
        break;
    case MSG_GC2_TRACKED_SHAKE_ADD: {
        const AddCameraTrackedShakePropMessage* m = (const AddCameraTrackedShakePropMessage*)msg;
        TrackedShakePropAdd(m->pProp, m->range, m->strength, m->bAlways != 0, m->rumble);
        break;
    }
    case MSG_GC2_TRACKED_SHAKE_REMOVE:
        TrackedShakePropRemove(((const TrackedShakePropRemoveMessage*)msg)->value);
        break;
    case MSG_GC2_TRACKED_SHAKE_TRIGGER:
        TrackedShakePropTrigger(((const TrackedShakePropTriggerMessage*)msg)->value);
        break;
    default:
        break;
    }
}

void GameCamera2::CameraEffectsUpdate() {
    FinalStageUpdate();
    HoverStageUpdate();
    BiteEffectUpdate();
    BombDropUpdate();
    TrackedShakePropUpdate();
    PXCamera::CameraEffectsUpdate();
}

// ------------------------------------------------------------ distance effects

namespace {

// Where an effect starts from, eases to and comes back to.
struct EffectFrame {
    QEVector3 current;
    QEVector3 ideal;
    float currentOffset; // the current target raise
    float idealOffset;   // the ideal raise
};

// The delta's vectors and target raises now: the ideal ones are the ideal
// spline's at the current time (which a custom delta in force has moved to
// where its own distance lies).
EffectFrame FrameOf(PXCameraDelta* delta) {
    return {delta->GetCurrentDeltaVector(), delta->GetIdealDeltaVector(), delta->GetCurrentTargetOffset().y,
            delta->GetIdealTargetOffset().y};
}

// The common Exit: back toward the ideal from where the camera is now.
bool StartComingBack(GameCamera2::DistanceEffect* e, PXCameraDelta* delta) {
    if (e->mode == GameCamera2::EFFECT_IDLE) {
        return false;
    }
    const EffectFrame f = FrameOf(delta);
    e->mode = GameCamera2::EFFECT_COMING_BACK;
    e->start = f.current;
    e->goal = f.ideal;
    return true;
}

// What a frame of an effect does with the stages' target raise: nothing,
// eases it only, or eases it and hands it to the delta.
enum OffsetUse { OFFSET_NONE, OFFSET_EASED, OFFSET_APPLIED };

// One frame of an effect: the delta holds start as its custom delta (the
// camera's own distance and height first, when it holds none, with the drag
// off), start eases toward goal (and the target raise toward its goal), and
// the floor may not tilt the camera.
void Step(GameCamera2* camera, GameCamera2::DistanceEffect* e, OffsetUse offset) {
    PXCameraDelta* delta = camera->GetDelta();
    if (!delta->IsCustomDeltaActive()) {
        const QEVector3 v = delta->GetCurrentDeltaVector();
        delta->EnableCustomDelta(true, v.z, v.y);
        delta->DisableZDrag(false);
    }
    const float k = EaseShare(e->speed);
    e->start.y = Ease(e->start.y, e->goal.y, k);
    e->start.z = Ease(e->start.z, e->goal.z, k);
    if (offset != OFFSET_NONE) {
        e->offset = Ease(e->offset, e->goalOffset, k);
    }
    if (offset == OFFSET_APPLIED) {
        delta->EnableCustomDelta(true, e->start.z, e->start.y, e->offset);
    } else {
        delta->EnableCustomDelta(true, e->start.z, e->start.y);
    }
    camera->ClearFloorPitchPermission();
}

bool ComingBack(const GameCamera2::DistanceEffect& e) { return e.mode == GameCamera2::EFFECT_COMING_BACK; }

// Back where it started: the delta's own distance again, drag and all.
void End(GameCamera2::DistanceEffect* e, PXCameraDelta* delta) {
    e->mode = GameCamera2::EFFECT_IDLE;
    delta->DisableCustomDelta(false);
    delta->EnableZDrag();
}

} // namespace

void GameCamera2::BombDropEnter(float speed) {
    const EffectFrame f = FrameOf(pDelta);
    bombDrop.mode = EFFECT_GOING_OUT;
    bombDrop.speed = speed;
    bombDrop.start = f.current;
    bombDrop.goal = f.ideal * kBombDropScale;
}

void GameCamera2::BombDropExit() {
    if (!StartComingBack(&bombDrop, pDelta)) {
        LogNotActive("bombDrop", "BombDrop");
    }
}

void GameCamera2::BombDropUpdate() {
    if (bombDrop.mode == EFFECT_IDLE) {
        return;
    }
    Step(this, &bombDrop, OFFSET_NONE);
    if (ComingBack(bombDrop) && bombDrop.start.z - bombDrop.goal.z < kDistanceDone) {
        End(&bombDrop, pDelta);
    }
}

void GameCamera2::FinalStageEnter(float speed) {
    const EffectFrame f = FrameOf(pDelta);
    finalStage.mode = EFFECT_GOING_OUT;
    finalStage.speed = speed;
    finalStage.start = f.current;
    finalStage.goal = f.ideal + QEVector(0.0f, kFinalStageRaise, 0.0f);
    finalStage.offset = f.currentOffset;
    finalStage.goalOffset = -f.idealOffset;
}

void GameCamera2::FinalStageExit() {
    if (!StartComingBack(&finalStage, pDelta)) {
        LogNotActive("finalStage", "FinalStage");
        return;
    }
    finalStage.goalOffset = FrameOf(pDelta).idealOffset;
}

void GameCamera2::FinalStageUpdate() {
    if (finalStage.mode == EFFECT_IDLE) {
        return;
    }
    // On the way back the raise is eased but not handed to the delta.
    Step(this, &finalStage, ComingBack(finalStage) ? OFFSET_EASED : OFFSET_APPLIED);
    if (ComingBack(finalStage) && fabsf(finalStage.start.z - finalStage.goal.z) < kDistanceDone) {
        End(&finalStage, pDelta);
    }
}

void GameCamera2::HoverStageEnter(float speed) {
    const EffectFrame f = FrameOf(pDelta);
    finalStage.mode = EFFECT_IDLE;
    hoverStage.mode = EFFECT_GOING_OUT;
    hoverStage.speed = speed;
    hoverStage.start = f.current;
    hoverStage.goal = f.ideal - QEVector(0.0f, kHoverStageDrop, 0.0f);
    hoverStage.offset = f.currentOffset;
    hoverStage.goalOffset = kHoverStageOffsetScale * f.idealOffset;
}

void GameCamera2::HoverStageExit() {
    if (!StartComingBack(&hoverStage, pDelta)) {
        LogNotActive("hoverStage", "HoverStage");
        return;
    }
    hoverStage.goalOffset = FrameOf(pDelta).idealOffset;
}

void GameCamera2::HoverStageUpdate() {
    if (hoverStage.mode == EFFECT_IDLE) {
        return;
    }
    Step(this, &hoverStage, OFFSET_APPLIED);
    if (ComingBack(hoverStage) && hoverStage.offset - hoverStage.goalOffset <= kHoverOffsetDone) {
        End(&hoverStage, pDelta);
    }
}

void GameCamera2::BiteEffectEnter(float speed) {
    // A bite that runs already widens on from where it is.
    biteFieldOfView = GetFieldOfView();
    const EffectFrame f = FrameOf(pDelta);
    biteEffect.mode = EFFECT_GOING_OUT;
    biteEffect.speed = speed;
    biteEffect.start = f.current;
    biteEffect.goal = f.ideal * kBiteScale;
}

void GameCamera2::BiteEffectExit() {
    if (!StartComingBack(&biteEffect, pDelta)) {
        LogNotActive("biteEffect", "BiteEffect");
    }
}

void GameCamera2::BiteEffectUpdate() {
    if (biteEffect.mode == EFFECT_IDLE) {
        return;
    }
    Step(this, &biteEffect, OFFSET_NONE);
    if (biteEffect.mode == EFFECT_GOING_OUT) {
        biteFieldOfView = Ease(biteFieldOfView, kBiteFieldOfView, EaseShare(biteEffect.speed));
    } else {
        biteFieldOfView = Ease(biteFieldOfView, defaultFieldOfView, EaseShare(2.0f * biteEffect.speed));
        if (fabsf(biteFieldOfView - defaultFieldOfView) < kFieldOfViewDone) {
            biteFieldOfView = defaultFieldOfView;
            End(&biteEffect, pDelta);
        }
    }
    Level::fov = biteFieldOfView;
}

void GameCamera2::EffectsCutSceneEnded() {
    const EffectFrame f = FrameOf(pDelta);
    if (biteEffect.mode != EFFECT_IDLE) {
        biteEffect.start = f.current;
        biteEffect.goal = biteEffect.mode == EFFECT_GOING_OUT ? f.ideal * kBiteScale : f.ideal;
        biteFieldOfView = defaultFieldOfView;
    }
    if (bombDrop.mode != EFFECT_IDLE) {
        bombDrop.start = f.current;
        bombDrop.goal = bombDrop.mode == EFFECT_GOING_OUT ? f.ideal * kBombDropScale : f.ideal;
    }
}

void GameCamera2::EffectsSnapped() {
    const QEVector3 current = pDelta->GetCurrentDeltaVector();
    if (biteEffect.mode != EFFECT_IDLE) {
        biteEffect.start = current;
    }
    if (bombDrop.mode != EFFECT_IDLE) {
        bombDrop.start = current;
    }
}

void GameCamera2::EffectsClearData() {
    bombDrop = finalStage = hoverStage = biteEffect = {EFFECT_IDLE, 1.0f, {}, {}, 0.0f, 0.0f};
    biteFieldOfView = defaultFieldOfView;
}

// ------------------------------------------------------------ tracked shakes

void GameCamera2::TrackedShakePropAdd(QEProp* prop, float range, float strength, bool always, float rumble) {
    // Values that are not numbers would make the shake and the rumble none.
    if (!prop || !IsFinite(range) || !IsFinite(strength) || !IsFinite(rumble) || !trackedShakeList.Begin()) {
        return;
    }
    // The entry at the prop's address, live or gone, is set again.
    TrackedShakeProp::Data** slot = GameCamera_FindHolding(&trackedShakeList, prop);
    TrackedShakeProp::Data* entry = slot ? *slot : nullptr;
    if (!entry) {
        if (trackedShakeList.IsFull()) {
            GameCamera_DropGoneProps(&trackedShakeList);
        }
        entry = trackedShakeList.Get();
        if (!entry) {
            if (!gbGoldMaster) {
                PXCameraDebug::LogWarning("GameCamera trackedShakeProp list full");
            }
            return;
        }
    }
    entry->prop.Set(prop);
    entry->rangeSq = range * range;
    entry->strength = strength;
    entry->bAlways = always ? 1 : 0;
    entry->bTriggered = 0;
    entry->rumble = rumble;
}

void GameCamera2::TrackedShakePropRemove(QEProp* prop) {
    if (!trackedShakeList.Begin()) {
        return;
    }
    if (TrackedShakeProp::Data** p = GameCamera_FindHolding(&trackedShakeList, prop)) {
        trackedShakeList.Destroy(p);
    }
}

void GameCamera2::TrackedShakePropTrigger(QEProp* prop) {
    if (!trackedShakeList.Begin()) {
        return;
    }
    if (TrackedShakeProp::Data** p = GameCamera_FindHolding(&trackedShakeList, prop)) {
        (*p)->bTriggered = 1;
    }
}

void GameCamera2::TrackedShakePropUpdate() {
    PXInput* input = GetInput();
    const bool bMessageBox = gHudServices.ControlTextBoxIsActive && gHudServices.ControlTextBoxIsActive();
    if (IsDebugCameraActive() || bEffectsDisabled || bMessageBox) {
        if (input) {
            input->RumbleStop();
        }
        return;
    }
    if (!trackedShakeList.Begin()) {
        return;
    }
    // Entries whose prop went with its chunk, or whose place another prop
    // took, are let go unread: the props left are live for this update.
    GameCamera_DropGoneProps(&trackedShakeList);
    QESceneManager* scene = QESceneManager::GetInstance();
    const QEVector3 cameraPos = GetPosition();
    float shakeSum = 0.0f;
    float rumbleSum = 0.0f;
    for (TrackedShakeProp::Data** p = trackedShakeList.Begin(); *p; p++) {
        TrackedShakeProp::Data* e = *p;
        QEProp* prop = e->prop.pProp;
        if (!(scene ? scene->IsEnabled(prop, QESceneManager::WorkingChunkIndex()) : !prop->IsDisabled()) ||
            !(e->bAlways || e->bTriggered) || !prop->pLocalToWorld) {
            continue;
        }
        e->bTriggered = 0;
        const float d2 = (prop->GetPos() - cameraPos).Dot();
        // A range of 0 reaches nothing (and would divide by it).
        if (e->rangeSq > 0.0f && d2 <= e->rangeSq) {
            const float f = 1.0f - d2 / e->rangeSq;
            shakeSum += e->strength * f;
            rumbleSum += e->rumble * f;
        }
    }
    if (shakeSum != 0.0f) {
        // The base's shake flips its sign every frame: keeping the sign it
        // has keeps the shake going.
        const float amount = shakeSum > kShakeMax ? kShakeMax : shakeSum;
        shake.y = shake.y < 0.0f ? -amount : amount;
    }
    if (rumbleSum != 0.0f && input) {
        const float amount = rumbleSum > kRumbleMax ? kRumbleMax : rumbleSum;
        input->RumblePlay(amount, amount, kRumbleDuration, 0, kRumbleRate);
    }
}
