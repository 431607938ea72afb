/*
 * Shows a fading heat haze that turns to the camera. Messages only choose a fade direction; Update
 * moves alpha that way and hands the position to the engine effect, then Draw turns the square and
 * may lower the strength further when the view is blocked. Both write alpha through SetAlpha, so
 * it is state they share. Reset places the world box that the camera is tested against, and so
 * needs the prop's position to be set.
 */
#include "game/effects/impacts/HeatWave.h"

#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionPrims.h"
#include "engine/collision/QECollisionUtil.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "engine/render/View.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/base/KeyedFields.h"
#include "platform/os.h"

namespace {

// 250 units: a camera closer than this (in X and Z) hides the haze.
const f32 CAMERA_CUTOFF_DISTANCE_SQR = 62500.0f;

const int kFunctionOff = 267;
const int kFunctionOn = 268;
const f32 kBoxDepth = 10.0f;
const f32 kVisibilityRate = 2.0f;
const f32 kDefaultLength = 100.0f;

const KeyedField<HeatWaveDescriptor, f32> kKeys[] = {
    {"radius", &HeatWaveDescriptor::radius},
    {"frequency", &HeatWaveDescriptor::frequency},
    {"amplitude", &HeatWaveDescriptor::amplitude},
    {"length", &HeatWaveDescriptor::length},
};

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

} // namespace

void HeatWaveDescriptor::Init() {
    PXPropDescriptor::Init();
    radius = 500.0f;
    frequency = 0.5f;
    amplitude = 0.02f;
    length = 100.0f;
    box = BoundingVolume{};
}

bool HeatWaveDescriptor::LoadLine(QEIniLine* line) {
    if (PXPropDescriptor::LoadLine(line)) {
        return true;
    }
    return ReadKeyedField(line, this, kKeys);
}

void HeatWaveDescriptor::LoadDone() {
    PXPropDescriptor::LoadDone();
    // A wave length of 0 or less has no waves to draw (the engine would
    // divide by it): the default's, said once.
    if (!(length > 0.0f)) {
        OSReport("HeatWave %s: length %.2f is not a length, %.0f taken\n", name ? name : "", length, kDefaultLength);
        length = kDefaultLength;
    }
    // With radius 500 the box spans -500 to 500 in X and Y and -10 to 10 in Z, and w becomes about
    // 707, half the square's diagonal. It is built here because LoadLine may have changed the
    // radius.
    box.min = QEVector(-radius, -radius, -kBoxDepth);
    box.size = QEVector(2.0f * radius, 2.0f * radius, 2.0f * kBoxDepth);
    box.min.w = radius * 1.4142136f;
    pBoundingVolume = &box;
}

void HeatWave::Init() {
    PXProp::Init();
    HeatWaveDescriptor* d = GetDescriptor();
    heatwave = QEHeatwave{};
    // Takes the descriptor's values, so the type must have finished loading, with its length
    // corrected, before an instance is initialised.
    heatwave.Init(d->radius, d->frequency, d->amplitude, d->length);
    matrix.SetIdentity();
    pLocalToWorld = &matrix;
    fadeState = FADE_STEADY;
    alpha = visibility = 1.0f;
    boxMin = boxSize = QEVector(0.0f, 0.0f, 0.0f);
    flags |= QEPROP_DRAW_VERY_LAST;
}

void HeatWave::LoadDone() {
    PXProp::LoadDone();
    matrix = loadInfo.matrix;
}

void HeatWave::Deinit() {
    PXProp::Deinit();
    heatwave.Deinit();
}

void HeatWave::Reset() {
    PXProp::Reset();
    alpha = visibility = 1.0f;
    fadeState = FADE_STEADY;
    boxMin = GetPos() + GetDescriptor()->box.min;
    boxSize = GetDescriptor()->box.size;
}

void HeatWave::Message(QEMessage* message) {
    if (message->id == kFunctionOn) {
        fadeState = FADE_IN;
    } else if (message->id == kFunctionOff) {
        fadeState = FADE_OUT;
    }
    PXProp::Message(message);
}

void HeatWave::SetPos(QEVector3 position) {
    // The square is centred on its position, so it is lifted by half its height: with radius 500,
    // a ground position at y 0 gives a centre at y 500. Passing GetPos back in would lift it
    // again.
    position.y += 0.5f * GetDescriptor()->box.size.y;
    PXProp::SetPos(position);
}

void HeatWave::SetAlpha(float a) {
    alpha = a;
    heatwave.SetAlpha(a);
}

void HeatWave::Update() {
    PXProp::Update();
    const float dt = gUpdateTimeDelta;
    // Alpha changes by the elapsed time, so a full fade takes one second and one that starts
    // halfway takes half of that.
    if (fadeState == FADE_IN) {
        if (alpha < 1.0f) {
            SetAlpha(alpha + dt);
        } else {
            alpha = 1.0f;
            visibility = 1.0f;
            fadeState = FADE_STEADY;
        }
    } else if (fadeState == FADE_OUT) {
        if (alpha > 0.0f) {
            SetAlpha(alpha - dt);
        } else {
            alpha = 0.0f;
            visibility = 1.0f;
            fadeState = FADE_STEADY;
        }
    }
    heatwave.SetPosition(GetPos());
    heatwave.Update();
}

// A missing camera, hero or hero camera skips its test and does not count as blocked. The first
// test uses the world box from Reset, the second the prop's current matrix.
bool HeatWave::IsSafe() {
    if (GameCameraBase* camera = gb.GetCamera()) {
        const QEVector3 p = camera->GetPosition();
        const QEVector3 hi = boxMin + boxSize;
        if (p.x >= boxMin.x && p.y >= boxMin.y && p.z >= boxMin.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z) {
            return false;
        }
    }
    BaseHeroInterface* hero = gb.pHeroInterface;
    QEProp* heroCamera = hero ? hero->GetCamera() : nullptr;
    if (heroCamera && heroCamera->pLocalToWorld) {
        QECollisionRay ray;
        ray.Init(heroCamera->GetPos(), hero->GetPos(), 0.0f, 0);
        if (QECollision_RayBoxTest(ray, pLocalToWorld, &GetDescriptor()->box, nullptr)) {
            return false;
        }
    }
    return true;
}

void HeatWave::Draw() {
    PXProp::Draw();
    if (alpha <= 0.0f) {
        return;
    }
    View* view = View::GetCurrent();
    if (view) {
        // Must come before IsSafe, whose ray test uses this matrix.
        pLocalToWorld->CopyRotation(&view->cameraMatrix);
    }
    const float dt = gUpdateTimeDelta;
    if (IsSafe()) {
        if (visibility < 1.0f) {
            visibility = Clamp(visibility + kVisibilityRate * dt, 0.0f, alpha);
            SetAlpha(visibility);
        }
    } else {
        // At 2 per second a fully visible haze is gone in half a second.
        visibility = Clamp(visibility - kVisibilityRate * dt, 0.0f, alpha);
        SetAlpha(visibility);
    }
    if (GameCameraBase* camera = gb.GetCamera()) {
        const QEVector3 eye = camera->GetPosition();
        const QEVector3 c = boxMin + boxSize * 0.5f;
        const float dx = eye.x - c.x, dz = eye.z - c.z;
        // Height is left out: an offset of 150 in X and 200 in Z gives 62500, which is not below
        // the cutoff, so the haze is not hidden.
        if (dx * dx + dz * dz < CAMERA_CUTOFF_DISTANCE_SQR) {
            visibility = 0.0f;
            SetAlpha(0.0f);
        }
    }
    heatwave.Draw();
}
