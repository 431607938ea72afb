#include "game/demo/DemoCamera.h"

#include <math.h>
#include <string.h>

#include "engine/core/QEChunkSceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/View.h"
#include "framework/PXPath.h"
#include "game/flow/GameGlobals.h"
#include "game/flow/GameServices.h"
#include "game/flow/SplitScreen.h"

namespace {

const int kCameraPathId = 100;
const float kCameraSpeed = 500.0f;
const QEVector3 kCameraStart = {-3400.0f, 1800.0f, -3600.0f, 0.0f};
const QEVector3 kCameraLook = {600.0f, -1800.0f, 3800.0f, 0.0f};

DemoCamera* gpCamera = nullptr;

// Until the hero's own camera exists the sweep looks at the hero, a little
// above its feet; without one (or straight above it, where a look has no
// sideways axis) it keeps its fixed direction.
const float kHeroLookHeight = 40.0f;

QEVector3 LookTarget(const QEVector3& eye) {
    if (BaseHeroInterface* hero = gb.pHeroInterface) {
        const QEVector3 target = hero->GetPos() + QEVector(0.0f, kHeroLookHeight, 0.0f);
        const QEVector3 d = target - eye;
        if (d.x * d.x + d.z * d.z > 1.0f) {
            return target;
        }
    }
    return eye + kCameraLook;
}

} // namespace

QEProp* DemoCamera_Create(QEPropDescriptor*) { return QE_NEW DemoCamera; }

DemoCamera* DemoCamera_Get() { return gpCamera; }

QEVector3 DemoCamera_StartEye() { return kCameraStart; }

PXSplinePathSegment* DemoCamera_FindPath() {
    QEProp* p = QESceneManager::PropResolver_Resolve(kCameraPathId);
    if (!p || !p->pDescriptor || !p->pDescriptor->name || strcmp(p->pDescriptor->name, "prop_camerapath") != 0 ||
        !gQE.IsChunkReadyOrAppLocked(p->chunkIndex)) {
        return nullptr;
    }
    PXSplinePathSegment* path = &static_cast<PXSplinePathSegmentProp*>(p)->segment;
    return path->spline.totalLength > 0.0f ? path : nullptr;
}

void DemoCamera::LoadDone() {
    QEProp::LoadDone();
    eye = kCameraStart;
    View::SetCameraMatrixLookAt(&cameraMatrix, eye, eye + kCameraLook);
    gpCamera = this;
    // Only a running level keeps a list of cameras.
    if (gSplitScreen.active) {
        gSplitScreen.AddCamera(this, 0);
    }
}

void DemoCamera::Deinit() {
    gSplitScreen.RemoveCamera(this, true);
    if (gb.pCamera == this) {
        gb.pCamera = nullptr;
    }
    if (gpCamera == this) {
        gpCamera = nullptr;
    }
    QEProp::Deinit();
}

// The path is sampled forward with a cached segment, started again at each
// lap.
void DemoCamera::UpdateCamera() {
    PXSplinePathSegment* path = DemoCamera_FindPath();
    if (!path) {
        View::SetCameraMatrixLookAt(&cameraMatrix, eye, LookTarget(eye));
        return;
    }
    f += kCameraSpeed * gUpdateTimeDelta / path->spline.totalLength;
    if (f >= 1.0f) {
        f -= floorf(f);
        segmentEnd = 0.0f;
    }
    eye = path->spline.GetNextPositionFast(f, &cache, &segment, &segmentEnd);
    View::SetCameraMatrixLookAt(&cameraMatrix, eye, LookTarget(eye));
}

void DemoCamera::Use() {
    if (View* view = View::GetCurrent()) {
        view->SetCameraLookAt(eye, LookTarget(eye));
    }
}

