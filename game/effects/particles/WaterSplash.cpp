/*
 * Runs two one-shot effects as pooled props, an animated water splash and a burst of wood chunks.
 * A descriptor's Spawn takes an instance, and the instance's own Spawn places its model and starts
 * the motion. From then on Update watches for the end, the last animation frame or an inactive
 * shatter, and hands the instance back through DestroyInstance. Init has to run before Spawn, as
 * it sets the model and matrix that Spawn writes to.
 */
#include "game/effects/particles/WaterSplash.h"

#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "framework/physics/PXShatter.h"
#include "platform/os.h"

namespace {

const int kEffectDrawSetting = 3;

Model* MakeModel(const char* name, const char* animation) {
    Model* m = Model::Create(name, animation);
    if (m) {
        m->SetRenderTypeOverride(kEffectDrawSetting);
    }
    return m;
}

// Overwrites the whole matrix, so any earlier rotation is lost. Callers mark the model dirty
// afterwards, because the write goes straight through the pointer.
void PlaceAt(Matrix* m, const QEVector3& pos, float scale) {
    m->SetIdentity();
    m->m[0] = m->m[5] = m->m[10] = scale;
    m->m[12] = pos.x;
    m->m[13] = pos.y;
    m->m[14] = pos.z;
    m->m[15] = 1.0f;
}

} // namespace

// The volume goes on the descriptor, which instances share, so the latest Init decides it. The old
// one stays when no volume is found.
void Effects_TakeModelVolume(QEPropDescriptor* descriptor, Model* model) {
    if (model && descriptor && gQEPropGeometry.pGetModelBoundingVolume) {
        if (BoundingVolume* v = gQEPropGeometry.pGetModelBoundingVolume(model)) {
            descriptor->pBoundingVolume = v;
        }
    }
}

// ------------------------------------------------------------------ splash

bool WaterSplashDescriptor::Spawn(const QEVector3& pos, float scale, float speed) {
    WaterSplash* splash = (WaterSplash*)CreateInstance();
    if (!splash) {
        return false;
    }
    splash->Spawn(pos, scale, speed);
    return true;
}

void WaterSplash::Init() {
    QEProp::Init();
    pModel = MakeModel("P0122_splash", "P0122_splash");
    matrix.SetIdentity();
    // Without a model the prop's own matrix stands in, so Spawn has somewhere to write and the
    // splash still runs out its time unseen.
    pLocalToWorld = pModel ? pModel->GetLocalToWorld() : &matrix;
    Effects_TakeModelVolume(pDescriptor, pModel);
    frame = FIRST_FRAME;
    rate = 1.0f;
}

void WaterSplash::Spawn(const QEVector3& pos, float scale, float speed) {
    PlaceAt(pLocalToWorld, pos, scale);
    if (pModel) {
        pModel->SetLocalToWorldDirty();
    }
    frame = FIRST_FRAME;
    rate = speed;
    // Written as a negated test so that a NaN speed is reported too.
    if (!(speed > 0.0f)) {
        // Kept as it plays: such a splash holds its pool entry for good.
        OSReport("WaterSplash at speed %.2f never ends\n", speed);
    }
    if (pModel && pModel->GetAnimation()) {
        pModel->GetAnimation()->Tween(frame, 1.0f);
    }
}

void WaterSplash::Update() {
    // Rate 1 plays 60 frames per second; rate 2 plays 120 and ends in half the time.
    frame += 60.0f * rate * gUpdateTimeDelta;
    if (frame >= (f32)LAST_FRAME) {
        pDescriptor->DestroyInstance(this);
        return;
    }
    if (pModel && pModel->GetAnimation()) {
        pModel->GetAnimation()->Tween(frame, 1.0f);
    }
}

void WaterSplash::Draw() {
    if (pModel) {
        pModel->Draw();
    }
}

// ------------------------------------------------------------ wood chunks

bool WoodChunksDescriptor::Spawn(const QEVector3& pos) {
    WoodChunks* chunks = (WoodChunks*)CreateInstance();
    if (!chunks) {
        return false;
    }
    chunks->Spawn(pos);
    return true;
}

void WoodChunks::Init() {
    QEProp::Init();
    pShatter = nullptr;
    Model* shared = pDescriptor ? pDescriptor->pModel : nullptr;
    // Each instance gets a model of its own, made by the shared one's name, so shattering it
    // leaves the descriptor's model whole.
    pModel = shared ? MakeModel(shared->GetName(), nullptr) : nullptr;
    if (pModel) {
        pLocalToWorld = pModel->GetLocalToWorld();
        Effects_TakeModelVolume(pDescriptor, pModel);
        pShatter = PXShatter_Add(pModel, 490.0f, 0.45f, 2.5f, 0.0f);
        if (pShatter) {
            pShatter->ignoreFlags = 2048;
        }
    }
}

void WoodChunks::Deinit() {
    // The shatter was made on pModel, so it is removed before the base class shuts the prop down.
    if (pShatter) {
        PXShatter_Remove(pShatter);
        pShatter = nullptr;
    }
    QEProp::Deinit();
}

void WoodChunks::Spawn(const QEVector3& pos) {
    if (!pModel) {
        return;
    }
    PlaceAt(pLocalToWorld, pos, 0.5f);
    pModel->SetLocalToWorldDirty();
    if (pShatter) {
        // Comes after the placing, so the pieces start from the new position.
        pShatter->Explode(nullptr, 6.0f, 180.0f, false, 0);
    }
}

void WoodChunks::Update() {
    // A missing model or shatter also ends here, on the first update, although the descriptor's
    // Spawn returned true.
    if (!pShatter || !pShatter->IsActive()) {
        pDescriptor->DestroyInstance(this);
    }
}
