/*
 * Marks victims of the time effect with particle clouds and wobbling shells, and moves the
 * boomerang's trail particles. One master system holds a still set of particles; its descriptor
 * owns ten pooled systems that draw them in matrices of their own. AddInstance binds a free system
 * to a model, the descriptor's Update makes it follow and turn, and RemoveInstance lets it shrink
 * until it is free. The pool works once Resolve has tied it to the master; before that AddInstance
 * gives null. Shells are separate timed records drawn with one shared model.
 */
#include "game/effects/areas/TimeDistortion.h"

#include <cmath>

#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/View.h"
#include "game/actors/CharacterServices.h"
#include "game/flow/services/GameGlobals.h"

namespace {

const f32 kPi = 3.14159265f;

TimeDistortionPSDescriptor* PoolOf(QEProp* master) {
    return master ? (TimeDistortionPSDescriptor*)master->pDescriptor : nullptr;
}

// The cloud's matrix for its running victim: the model's axes scaled by its
// box and 0.012, turned about the vertical, at the box's centre.
void FollowModel(TimeDistortionPSDescriptor::Record* r) {
    Model* model = r->pModel;
    BoundingVolume* box = model->GetBoundingVolume(-1);
    Matrix* m = &r->pSystem->matrix;
    Matrix axes = *model->GetLocalToWorld();
    // Particles lie 30 to 60 units out, so along an axis where the box is 100 long and the model
    // unscaled, the factor is 1.2 and they reach up to 72 units from the centre.
    axes.Scale3x3(&axes, box ? box->size * 0.012f : QEVector(0.012f, 0.012f, 0.012f));
    Matrix turn;
    turn.SetIdentity();
    turn.SetRotationYaw(r->angle);
    m->SetIdentity();
    m->Multiply3x3(&turn, &axes);
    QEVector3 centre = model->GetWorldCentre();
    if (r->pOffset) {
        centre += *r->pOffset;
    }
    m->SetTranslation(centre);
}

} // namespace

// --------------------------------------------------------- TimeDistortionPS

void TimeDistortionPS::Init() {
    FamilyParticleSystem::Init();
    acceleration = QEVector(0.0f, 0.0f, 0.0f);
    bPaused = false;
    bActive = true;
}

void TimeDistortionPS::Init(QEBaseParticleSystem* master) {
    QEParticleSystem::Init(master);
    bPaused = true;
    bActive = true;
}

void TimeDistortionPS::LoadDone() {
    FamilyParticleSystem::LoadDone();
    for (int i = 0; i < CLOUD_PARTICLES; i++) {
        QEParticle* p = CreateParticle();
        if (!p) {
            break;
        }
        const float a = QERand_Float(0.0f, 2.0f * kPi);
        // A random heading with a random flat length and height, normalised, gives the direction;
        // the distance of 30 to 60 leaves the middle hollow. For a = 0, length 0.5 and height 0.5
        // the direction is (0, 0.71, -0.71), and a distance of 40 puts the particle at about (0,
        // 28, -28).
        QEVector3 d = QEVector(sinf(a), 0.0f, -cosf(a)) * QERand_Float(0.0f, 1.0f);
        d.y = QERand_Float(-1.0f, 1.0f);
        p->position = Normalise(d) * QERand_Float(30.0f, 60.0f);
    }
    // Once, for the envelope's alpha and scale; the cloud never moves on.
    QEParticleSystem::UpdateParticles();
}

void TimeDistortionPS::Resolve() {
    FamilyParticleSystem::Resolve();
    if (pDescriptor) {
        // The descriptor needs the placed master, so the master's Resolve drives it; after the
        // first success further calls return at once.
        pDescriptor->Resolve();
    }
}

void TimeDistortionPS::Draw() {
    TimeDistortionPSDescriptor* d = pSource ? nullptr : PoolOf(this);
    if (pSource) {
        FamilyParticleSystem::Draw();
        return;
    }
    // The pool is kept out of the scene's lists (the descriptor owns it), so
    // the master draws the clouds in use.
    for (int i = 0; d && d->bResolved && i < TimeDistortionPSDescriptor::POOL; i++) {
        TimeDistortionPS* s = d->records[i].pSystem;
        if (s && d->records[i].state != TimeDistortionPSDescriptor::STATE_FREE && s->bActive) {
            // Re-enters this method on a pooled system, which has a source and takes the branch
            // above.
            s->Draw();
        }
    }
}

void TimeDistortionPS::Message(QEMessage* message) {
    if (message->id == QEPROP_MSG_UPDATE_ON || message->id == QEPROP_MSG_UPDATE_OFF) {
        bActive = message->id == QEPROP_MSG_UPDATE_ON;
        QEProp::Message(message);
        return;
    }
    FamilyParticleSystem::Message(message);
}

TimeDistortionPS* TimeDistortionPS::AddInstance(Model* model, const QEVector3* offset) {
    TimeDistortionPSDescriptor* d = PoolOf(this);
    if (!d || !d->bResolved || !model) {
        return nullptr;
    }
    for (TimeDistortionPSDescriptor::Record& r : d->records) {
        // Free here means disabled, not a state: a shrinking cloud stays enabled and is not handed
        // out until Update has finished with it.
        if (!r.pSystem || !r.pSystem->IsDisabled()) {
            continue;
        }
        r.pModel = model;
        BoundingVolume* box = model->GetBoundingVolume(-1);
        const float lift = box ? 0.5f * box->size.y : 0.0f;
        // Places the cloud half the box's height above the model's origin, 90 for a box 180 tall.
        // It stays there through the next Update, which just moves the state to running;
        // FollowModel takes over in the one after.
        r.pSystem->matrix.SetTranslation(*model->GetLocalToWorld()->Translation3() + QEVector(0.0f, lift, 0.0f));
        r.pSystem->Enable();
        r.state = TimeDistortionPSDescriptor::STATE_ADDED;
        r.angle = QERand_Float(-kPi, kPi);
        r.pOffset = offset;
        return r.pSystem;
    }
    return nullptr;
}

void TimeDistortionPS::RemoveInstance(TimeDistortionPS* system) {
    TimeDistortionPSDescriptor* d = PoolOf(this);
    for (int i = 0; d && system && i < TimeDistortionPSDescriptor::POOL; i++) {
        TimeDistortionPSDescriptor::Record& r = d->records[i];
        if (r.pSystem == system && r.state != TimeDistortionPSDescriptor::STATE_FREE) {
            // The cloud shrinks where it last stood. A second call while it shrinks changes
            // nothing.
            r.state = TimeDistortionPSDescriptor::STATE_SHRINKING;
            r.pModel = nullptr; // nothing after this reads the victim
        }
    }
}

// ----------------------------------------------- TimeDistortionPSDescriptor

void TimeDistortionPSDescriptor::Init() {
    QEBaseParticleSystemDescriptor::Init();
    for (Record& r : records) {
        r = Record{nullptr, nullptr, STATE_FREE, 0.0f, nullptr};
    }
    bResolved = false;
}

void TimeDistortionPSDescriptor::LoadDone() {
    QEBaseParticleSystemDescriptor::LoadDone();
    for (Record& r : records) {
        if (!r.pSystem) {
            r.pSystem = QE_NEW TimeDistortionPS();
        }
    }
}

void TimeDistortionPSDescriptor::Resolve() {
    QEBaseParticleSystem* master = (QEBaseParticleSystem*)gb.pTimeDistortionPS;
    // Waits for a master that belongs to this descriptor; until then bResolved stays false and a
    // later call tries again.
    if (bResolved || !master || master->pDescriptor != this) {
        return;
    }
    for (Record& r : records) {
        if (!r.pSystem) {
            return;
        }
        r.pSystem->Init(master);
        r.pSystem->Disable();
        r.state = STATE_FREE;
    }
    bResolved = true;
}

void TimeDistortionPSDescriptor::Update() {
    if (!bResolved) {
        return;
    }
    for (Record& r : records) {
        TimeDistortionPS* s = r.pSystem;
        switch (r.state) {
        case STATE_ADDED:
            r.state = STATE_RUNNING;
            break;
        case STATE_RUNNING:
            // A reused cloud still carries the faded alpha of its last shrink.
            s->colour.w = 1.0f;
            // A full turn takes about 314 updates.
            r.angle += TURN_PER_FRAME;
            FollowModel(&r);
            break;
        case STATE_SHRINKING:
            // The squared length falls to 0.81 of itself an update. From a first axis 1.2 long it
            // goes from 1.44 to under 0.05 in 16 updates, with alpha then near 0.19.
            s->matrix.Scale3x3(&s->matrix, SHRINK_PER_FRAME);
            s->colour.w *= SHRINK_PER_FRAME;
            if (s->matrix.XAxis3()->MagSquared() < FREE_BELOW) {
                s->Disable();
                r.state = STATE_FREE;
                r.pModel = nullptr;
                r.pOffset = nullptr;
            }
            break;
        default:
            break;
        }
    }
}

void TimeDistortionPSDescriptor::Deinit() {
    for (Record& r : records) {
        if (r.pSystem) {
            // The pooled systems get their Init in Resolve, so their Deinit is due only after it.
            if (bResolved) {
                r.pSystem->Deinit();
            }
            delete r.pSystem;
        }
        r = Record{nullptr, nullptr, STATE_FREE, 0.0f, nullptr};
    }
    bResolved = false;
    QEBaseParticleSystemDescriptor::Deinit();
}

// -------------------------------------------------------------- ChronoRangPS

void ChronoRangPS::UpdateParticles() {
    const f32 dt = gUpdateTimeDelta;
    systemTime += dt;
    // Drift is per second, and a rise of 10 units a second is added to it.
    QEVector3 driftStep = drift * dt;
    driftStep.y += 10.0f * dt;
    ParticleRec cursor;
    for (QEParticle* p = GetFirstParticle(&cursor); p;) {
        ParticleData* d = Data(p);
        // While paused, particles still move and fade but do not expire. DestroyParticle hands
        // back the particle to go on with, so the loop must not also call GetNextParticle or it
        // would skip one.
        if (!bPaused && systemTime - d->birthTime > maxParticleAge) {
            p = DestroyParticle(&cursor);
            continue;
        }
        p->position += d->velocity; // a displacement per frame
        // After 35 frames about half the velocity is left.
        d->velocity *= 0.98f;
        p->position += driftStep;
        p->colour.w -= 0.2f * dt;
        p = GetNextParticle(&cursor);
    }
}

// ------------------------------------------------------------- TimeDistortFX

void TimeDistortFX::Init() {
    PXProp::Init();
    pWobble = Material::Create("FX_ChronoWobble");
    wobbleAngle = 0.0f;
    for (DistortFX& r : records) {
        r = DistortFX{nullptr, 0.0f};
    }
}

void TimeDistortFX::Deinit() {
    if (pWobble) {
        pWobble->Destroy();
        pWobble = nullptr;
    }
    PXProp::Deinit();
}

// Takes the first free record. The pointer into the array is the handle for DestroyTimeDistort. A
// null model gets none, as a null pModel marks a record free; a model added twice holds two
// records.
TimeDistortFX::DistortFX* TimeDistortFX::SpawnTimeDistort(Model* model) {
    for (DistortFX& r : records) {
        if (!r.pModel && model) {
            r.pModel = model;
            r.timeLeft = RECORD_LIFE;
            return &r;
        }
    }
    return nullptr;
}

void TimeDistortFX::DestroyTimeDistort(DistortFX* record) {
    for (DistortFX& r : records) {
        if (&r == record) {
            r = DistortFX{nullptr, 0.0f};
        }
    }
}

int TimeDistortFX::RecordCount() const {
    int n = 0;
    for (const DistortFX& r : records) {
        n += r.pModel ? 1 : 0;
    }
    return n;
}

void TimeDistortFX::Update() {
    PXProp::Update();
    const float dt = gUpdateTimeDelta;
    wobbleAngle += dt;
    for (DistortFX& r : records) {
        if (r.pModel) {
            // The countdown frees a record even if it is not given back.
            r.timeLeft -= dt;
            if (r.timeLeft <= 0.0f) {
                r = DistortFX{nullptr, 0.0f};
            }
        }
    }
}

void TimeDistortFX::Draw() {
    View* view = View::GetCurrent();
    if (!pModel || !view) {
        return;
    }
    // A unit vector that goes round once in about 6.3 s, as the angle grows by one radian a
    // second.
    const QEVector3 w = QEVector(sinf(wobbleAngle), -cosf(wobbleAngle), 0.0f);
    pModel->SetColour(1.0f, 1.0f, 1.0f, 1.0f / 3.0f);
    // Every material of the shell is the wobble for the draw; its texture
    // offset is put back afterwards, so the passes' moves never pile up
    // from frame to frame.
    Material* savedOverride = gRenderState.pOverrideMaterial;
    f32 savedOffset[2] = {0.0f, 0.0f};
    if (pWobble) {
        gRenderState.pOverrideMaterial = pWobble;
        savedOffset[0] = pWobble->uvMatrix.m[12];
        savedOffset[1] = pWobble->uvMatrix.m[13];
    }
    for (const DistortFX& r : records) {
        if (!r.pModel) {
            continue;
        }
        BoundingVolume* box = r.pModel->GetBoundingVolume(-1);
        const float radius = box ? box->min.w : 1.0f;
        // One shell model serves all records, so its matrix is set anew for each. The camera's
        // axes turn it to the view, and the scale is the diameter: 100 for a radius of 50.
        Matrix* m = pModel->GetLocalToWorld();
        *m = view->cameraMatrix;
        m->Scale3x3(m, 2.0f * radius);
        m->SetTranslation(r.pModel->GetWorldCentre());
        pModel->SetLocalToWorldDirty();
        // Three passes, the wobble's texture moved a tenth of w further each.
        for (int i = 0; i < 3; i++) {
            if (pWobble) {
                // Back to the saved offset first, so the passes shift by 0, 0.1 and 0.2 of w;
                // without this the third would stand at 0.3.
                pWobble->uvMatrix.m[12] = savedOffset[0];
                pWobble->uvMatrix.m[13] = savedOffset[1];
                pWobble->ScrollUVOffset(w.x * 0.1f * (float)i, w.y * 0.1f * (float)i);
                // The same material again: its texture matrix is only loaded
                // when it is set up anew.
                pWobble->flags |= MATERIAL_FLAG_SETUP_PENDING;
            }
            pModel->Draw();
        }
    }
    if (pWobble) {
        pWobble->uvMatrix.m[12] = savedOffset[0];
        pWobble->uvMatrix.m[13] = savedOffset[1];
        // Marked for setup so that the material's next use loads the restored offset.
        pWobble->flags |= MATERIAL_FLAG_SETUP_PENDING;
    }
    // Without this, later draws would keep the wobble material.
    gRenderState.pOverrideMaterial = savedOverride;
}

// ------------------------------------------------------------------ services

namespace {

void* AddChronoParticle(Model* model, const QEVector3* offset) {
    TimeDistortionPS* master = (TimeDistortionPS*)gb.pTimeDistortionPS;
    return master ? master->AddInstance(model, offset) : nullptr;
}

void RemoveChronoParticle(void* instance) {
    if (TimeDistortionPS* master = (TimeDistortionPS*)gb.pTimeDistortionPS) {
        master->RemoveInstance((TimeDistortionPS*)instance);
    }
}

void* SpawnTimeDistort(Model* model) {
    TimeDistortFX* fx = (TimeDistortFX*)gb.pTimeDistortFX;
    return fx ? fx->SpawnTimeDistort(model) : nullptr;
}

void DestroyTimeDistort(void* record) {
    if (TimeDistortFX* fx = (TimeDistortFX*)gb.pTimeDistortFX) {
        fx->DestroyTimeDistort((TimeDistortFX::DistortFX*)record);
    }
}

} // namespace

// The entries look up the master and the prop in gb at each call, so one installation serves
// whichever level is loaded. Where gb holds null, the two adding entries return null and the two
// removing ones do nothing.
void TimeDistortion_Install() {
    gCharacterServices.AddChronoParticle = AddChronoParticle;
    gCharacterServices.RemoveChronoParticle = RemoveChronoParticle;
    gCharacterServices.SpawnTimeDistort = SpawnTimeDistort;
    gCharacterServices.DestroyTimeDistort = DestroyTimeDistort;
}
