#include "game/demo/DemoOcean.h"

#include <math.h>

#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "engine/render/water/QEOcean.h"

namespace {

// The ball's radius (LevelBall) and the place it bobs about.
const float kRadius = 80.0f;
const QEVector3 kMooring = {6200.0f, 0.0f, -200.0f, 0.0f};

Model* gpBall = nullptr;
float gDrift = 0.0f;
bool gbAfloat = false;

} // namespace

void DemoOcean_Start() {
    gpBall = Model::Create("LevelBall");
    gDrift = 0.0f;
    gbAfloat = false;
}

void DemoOcean_Stop() {
    if (gpBall) {
        gpBall->Destroy();
        gpBall = nullptr;
    }
}

void DemoOcean_Update() {
    if (!gpBall) {
        return;
    }
    // A slow circle on its mooring, so that it meets the waves' crests.
    gDrift += gUpdateTimeDelta;
    QEVector3 p = kMooring + QEVector(200.0f * cosf(0.3f * gDrift), 0.0f, 200.0f * sinf(0.3f * gDrift));
    gbAfloat = QEOcean::FindOcean(p) != nullptr;
    p.y = QEOcean::GetHeight(p) + 0.6f * kRadius;
    gpBall->SetPosition(p);
}

void DemoOcean_Draw() {
    if (gpBall && gbAfloat) {
        gpBall->Draw();
    }
}
