/*
 * Emits particles at a random rate from a box that can be placed and turned in the level. The type
 * supplies the ranges and the effect name, while the prop's own "box" line supplies position,
 * angles and size. LoadDone turns these into a matrix and a centred volume and requests the
 * particle system, which Resolve attaches to that matrix. Each Update then runs a countdown and,
 * when it expires, fills in one new particle with values drawn from the type's ranges.
 */
#include "game/props/base/ParticleEmitter.h"

#include <cmath>
#include <cstring>

#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/effects/QEParticleSystem.h"
#include "framework/particles/PXParticleSystem.h"
#include "framework/PropFlags.h"
#include "game/props/base/KeyedFields.h"

namespace {

// The box lines of the emitter being loaded; every Init clears them.
QEVector3 sBoxPos;
// Shared by all emitters, so the Init, LoadLine and LoadDone of one emitter must finish before the
// Init of the next.
QEVector3 sBoxRot;

const float kPi = 3.14159265f;

bool FiniteVector(const QEVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Draws each axis on its own, so results spread through the whole box between the corners and not
// along its diagonal.
QEVector3 RandomBetween(const QEVector3& lo, const QEVector3& hi) {
    // In order: the order of a call's arguments is the compiler's.
    const float x = QERand_Float(lo.x, hi.x), y = QERand_Float(lo.y, hi.y), z = QERand_Float(lo.z, hi.z);
    return QEVector(x, y, z);
}

} // namespace

void ParticleEmitterDescriptor::Init() {
    QEPropDescriptor::Init();
    effect[0] = '\0';
    minVelocity = QEVector(-20.0f, 270.0f, -20.0f);
    maxVelocity = QEVector(20.0f, 330.0f, 20.0f);
    // In radians: plus or minus a sixth of pi, which is 30 degrees.
    minRotVel = -0.5235988f;
    maxRotVel = 0.5235988f;
    minScale = 0.8f;
    maxScale = 1.2f;
    // Particles per second: 14 to 16 means a gap of about 0.071 to 0.063 s between two of them.
    minRate = 14.0f;
    maxRate = 16.0f;
    volume.min = QEVector(-150.0f, -150.0f, -150.0f);
    volume.size = QEVector(300.0f, 300.0f, 300.0f);
    // Points into this descriptor itself, so the pointer holds only while the object stays at its
    // address.
    pBoundingVolume = &volume;
}

bool ParticleEmitterDescriptor::LoadLine(QEIniLine* line) {
    if (QEPropDescriptor::LoadLine(line)) {
        return true;
    }
    if (line->IsField("effect")) {
        const char* name = nullptr;
        effect[0] = '\0';
        if (line->AsString(0, &name) && name && strlen(name) < NAME_LENGTH) {
            strcpy(effect, name);
        }
        return true;
    }
    using D = ParticleEmitterDescriptor;
    // Two tables, because one KeyedField table can hold members of a single type only.
    static const KeyedField<D, QEVector3> kVectors[] = {{"minVelocity", &D::minVelocity},
                                                        {"maxVelocity", &D::maxVelocity}};
    static const KeyedField<D, f32> kFloats[] = {{"minRotVel", &D::minRotVel}, {"maxRotVel", &D::maxRotVel},
                                                 {"minScale", &D::minScale},   {"maxScale", &D::maxScale},
                                                 {"minRate", &D::minRate},     {"maxRate", &D::maxRate}};
    if (ReadKeyedField(line, this, kVectors) || ReadKeyedField(line, this, kFloats)) {
        return true;
    }
    return false;
}

// ------------------------------------------------------------------ prop

void ParticleEmitter::Init() {
    QEProp::Init();
    matrix.SetIdentity();
    // The box used when the prop has no "box" line, or for the sides that line leaves out.
    volume.min = QEVector(-150.0f, -150.0f, -150.0f);
    volume.size = QEVector(300.0f, 300.0f, 300.0f);
    pSystem = nullptr;
    timer = 0.0f;
    sBoxPos = QEVector(0.0f, 0.0f, 0.0f);
    sBoxRot = QEVector(0.0f, 0.0f, 0.0f);
}

bool ParticleEmitter::LoadLine(QEIniLine* line) {
    if (QEProp::LoadLine(line)) {
        return true;
    }
    if (!line->IsField("box")) {
        return false;
    }
    QEIni* ini = line->GetIni();
    // Sub-keys may come in any order; unknown ones are skipped and missing ones keep the values
    // from Init.
    for (QEIniLine* sub = ini ? ini->GetSubLine(line) : nullptr; sub; sub = ini->GetNextLine(sub)) {
        if (sub->IsField("pos")) {
            sub->AsVector3(0, &sBoxPos);
        } else if (sub->IsField("pitch")) {
            sub->AsFloat(0, &sBoxRot.x);
        } else if (sub->IsField("yaw")) {
            sub->AsFloat(0, &sBoxRot.y);
        } else if (sub->IsField("roll")) {
            sub->AsFloat(0, &sBoxRot.z);
        } else if (sub->IsField("width")) {
            sub->AsFloat(0, &volume.size.x);
        } else if (sub->IsField("height")) {
            sub->AsFloat(0, &volume.size.y);
        } else if (sub->IsField("depth")) {
            sub->AsFloat(0, &volume.size.z);
        }
    }
    return true;
}

void ParticleEmitter::LoadDone() {
    QEProp::LoadDone();
    // A box that cannot be placed emits at the origin rather than spreading
    // NaN through the particles.
    if (!FiniteVector(sBoxPos)) {
        sBoxPos = QEVector(0.0f, 0.0f, 0.0f);
    }
    if (!FiniteVector(sBoxRot)) {
        sBoxRot = QEVector(0.0f, 0.0f, 0.0f);
    }
    if (!FiniteVector(volume.size)) {
        volume.size = QEVector(0.0f, 0.0f, 0.0f);
    }
    matrix.SetIdentity();
    matrix.SetRotationPYR(sBoxRot);
    matrix.SetTranslation(sBoxPos);
    pLocalToWorld = &matrix;
    // Centres the box on its position whatever size was read: a width of 100 gives a min.x of -50,
    // so x runs from -50 to 50.
    volume.min = volume.size * -0.5f;
    QESceneManager* scene = QESceneManager::GetInstance();
    if (GetDescriptor()->effect[0] && scene) {
        scene->CreatePropDeferred(GetDescriptor()->effect, &pSystem);
    }
}

void ParticleEmitter::Deinit() {
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        // Withdraws the request first, so that the scene cannot write into pSystem after it has
        // been cleared.
        scene->CancelPropDeferred(&pSystem);
    }
    pSystem = nullptr;
    QEProp::Deinit();
}

void ParticleEmitter::Resolve() {
    QEProp::Resolve();
    if (!pSystem) {
        return;
    }
    QEBaseParticleSystem* ps = static_cast<QEBaseParticleSystem*>(pSystem);
    ps->matrix.SetIdentity();
    // The system borrows this emitter's matrix, and its volume when it has none of its own, so
    // both members must outlive that use.
    ps->pLocalToWorld = &matrix;
    if (!ps->pBoundingVolume) {
        ps->pBoundingVolume = &volume;
    }
}

void ParticleEmitter::Update() {
    QEProp::Update();
    Emit(gUpdateTimeDelta);
}

void ParticleEmitter::Emit(float dt) {
    timer -= dt;
    // At most one particle per call, however long the step was.
    if (timer > 0.0f || !pSystem) {
        return;
    }
    ParticleEmitterDescriptor* d = GetDescriptor();
    // The period is drawn first: a rate at or below 0 emits nothing (and
    // is drawn again next frame).
    const float rate = QERand_Float(d->minRate, d->maxRate);
    // Written as a negation so that a NaN rate is refused too. The second test stops a tiny rate
    // from making the timer infinite, which would end emission for good.
    if (!(rate > 0.0f) || !std::isfinite(1.0f / rate)) {
        return;
    }
    // Adding to the timer keeps the overshoot, so the average rate does not depend on the frame
    // length: at -0.023 with a rate of 15 it becomes about 0.044. It is charged before the
    // particle is created, so a failed creation skips that particle.
    timer += 1.0f / rate;
    QEBaseParticleSystem* ps = static_cast<QEBaseParticleSystem*>(pSystem);
    QEParticle* p = ps->CreateParticle();
    if (!p) {
        return;
    }
    const QEVector3 local = volume.min + RandomBetween(QEVector(0.0f, 0.0f, 0.0f), volume.size);
    // The point is picked in the box's own axes, then turned and moved by the matrix. The velocity
    // below is not, so turning the box leaves the direction of flight as the type gives it.
    p->position = ApplyMatrix(local, &matrix);
    p->rotation = QERand_Float(-kPi, kPi);
    const QEVector3 velocity = RandomBetween(d->minVelocity, d->maxVelocity);
    const float spin = QERand_Float(d->minRotVel, d->maxRotVel);
    const float scale = QERand_Float(d->minScale, d->maxScale);
    // The two families keep different particle records: the framework's
    // systems age a particle from its birth time, which must be now, and
    // scale it from its start scale.
    if (strncmp(ps->GetName(), "PX", 2) == 0) {
        PXParticleData* data = PXParticle_Data(p);
        data->velocity = velocity;
        data->spin = spin;
        data->birthTime = static_cast<PXParticleSystem*>(ps)->clock;
        data->startScale = scale;
    } else {
        QEParticleSystem::ParticleData* data = QEParticleSystem::Data(p);
        data->velocity = velocity;
        data->spin = spin;
    }
    p->scale = scale;
}

void ParticleEmitter::Message(QEMessage* message) {
    if (message && message->id == PROPFLAG_MSG_ENABLE) {
        Enable();
    } else if (message && message->id == PROPFLAG_MSG_DISABLE) {
        Disable();
    }
    // The base class receives the enable and disable messages as well, after the state has
    // changed.
    QEProp::Message(message);
}
