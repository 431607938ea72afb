/*
 * Shows a small fixed scene through a view of its own. Start sets up the view, models and light,
 * Update poses them from the single clock gTime, and Draw renders them and then puts the previous
 * view back. The arm's model is borrowed: it is asked for again at each use, may be null, and is
 * left out of what Stop destroys.
 */
#include "game/demo/DemoModels.h"

#include "engine/core/QEHeap.h"
#include "engine/core/QETrig.h"
#include "engine/core/System_GC.h"
#include "engine/render/Material.h"
#include "engine/collision/QECloth.h"
#include "engine/render/Model.h"
#include "engine/render/OmniLight.h"
#include "engine/render/View.h"
#include "game/demo/DemoAnim.h"
#include "platform/os.h"

namespace {

View* gpView = nullptr;
Model* gpTerrain = nullptr;
Model* gpCrate = nullptr;
Model* gpBall = nullptr;
OmniLight* gpLight = nullptr;
f32 gTime = 0.0f;

// Both the ball's position and the centre of the light's orbit, so a change moves the two
// together.
const QEVector3 kBall = {5.0f, 2.2f, 0.0f, 0.0f};

// The flag is only ever cleared here, so one missing model makes Start return false even if later
// ones load.
Model* Make(const char* name, bool* bAll) {
    Model* m = Model::Create(name);
    if (!m) {
        OSReport("demo models: no model %s\n", name);
        *bAll = false;
    }
    return m;
}

} // namespace

bool DemoModels_Start() {
    // The strip below the boot image, in the display's 640 x 512 space.
    gpView = QE_NEW View;
    gpView->Init(0.0f, 328.0f, 639.0f, 511.0f);
    gpView->SetCameraLookAt(QEVector(-4, 6, -16), QEVector(2, 1, 4));
    gpView->SetProjection(1.5f, 0.5f, 80.0f);
    gpView->SetAspectRatio(1.0f, 2.6f); // the strip is wide and low
    gpView->SetFogPlanes(14.0f, 46.0f);
    QEVector3 sun = QEVector(0.4f, -1.0f, 0.5f);
    // Dim enough that the omni light's colour still adds to the ball.
    QEVector4 warm = QEVector(0.5f, 0.45f, 0.4f, 1), sky = QEVector(0.22f, 0.24f, 0.3f, 1);
    gpView->SetLightDirection(0, &sun);
    gpView->SetLightColor(0, &warm);
    gpView->SetAmbientColor(&sky);
    bool bAll = true;
    gpTerrain = Make("DemoTerrain", &bAll);
    gpCrate = Make("DemoCrate", &bAll);
    gpBall = Make("DemoBall", &bAll);
    if (gpBall) {
        gpBall->SetPosition(kBall);
    }
    if (Model* arm = DemoAnim_GetModel()) {
        arm->SetToonOutline(true);
        // The banner is a hand's breadth across: the engine's default
        // gravity (981, for centimetres) would stretch it like gum.
        for (int i = 0; i < arm->GetNmbrOfClothObjects(); i++) {
            arm->GetClothObject(i)->SetForce(0, QEVector(0, -40.0f, 0), -1);
        }
    }
    gpLight = OmniLight_Create();
    if (gpLight) {
        gpLight->SetColor(QEVector(1.0f, 0.45f, 0.1f, 1.0f));
        gpLight->SetRange(6.0f);
        gpLight->Enable(true);
    }
    // Red is in the lowest byte: 0x78 is 120, 0x8C is 140 and 0xAA is 170. Draw clears the strip
    // to the same three numbers, so change both together or the fogged distance will stand out
    // from the background.
    Material::SetFogColour(0x80AA8C78); // (120, 140, 170), opaque
    gTime = 0.0f;
    return bAll;
}

void DemoModels_Update() {
    gTime += gUpdateTimeDelta;
    if (gpCrate) {
        // The rotation is set before each scaling. Scaling the previous frame's result instead
        // would give 2.5, then 6.25 times the size.
        gpCrate->SetRotation(QEVector(0.3f, gTime * 0.8f, 0.0f));
        Matrix m;
        m.Scale3x3(gpCrate->GetLocalToWorld(), 2.5f);
        *gpCrate->GetLocalToWorld() = m;
        // The position comes last because the assignment above replaces the whole matrix,
        // translation included.
        gpCrate->SetPosition(QEVector(0, 2.4f, 0));
    }
    if (gpLight) {
        f32 s, c;
        _table_sincosf(gTime * 1.5f, s, c);
        // The light starts at (5, 2.7, -1.6) and stays about 1.7 from the ball's centre, well
        // inside its range of 6.
        gpLight->SetPosition(kBall + QEVector(1.6f * s, 0.5f, -1.6f * c));
    }
    if (Model* arm = DemoAnim_GetModel()) {
        arm->SetRotation(QEVector(0, 0.4f, 0));
        Matrix m;
        m.Scale3x3(arm->GetLocalToWorld(), 2.0f);
        *arm->GetLocalToWorld() = m;
        arm->SetPosition(QEVector(-6, 1.0f, -1));
    }
}

void DemoModels_Draw() {
    if (!gpView) {
        return;
    }
    View* previous = View::GetCurrent();
    gpView->Use();
    gpView->ClearBuffer(120, 140, 170, 63); // the fog's colour behind the strip
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    Model* models[] = {gpTerrain, gpCrate, gpBall, DemoAnim_GetModel()};
    for (Model* m : models) {
        if (m) {
            m->Draw();
        }
    }
    if (previous) {
        previous->Use();
    }
}

void DemoModels_Stop() {
    Model* models[] = {gpTerrain, gpCrate, gpBall};
    for (Model* m : models) {
        if (m) {
            m->Destroy();
        }
    }
    // With these cleared, a later Update skips the crate and a later Start begins from empty
    // pointers.
    gpTerrain = gpCrate = gpBall = nullptr;
    if (gpLight) {
        OmniLight_Destroy(gpLight);
        gpLight = nullptr;
    }
    gpView = nullptr;
}
