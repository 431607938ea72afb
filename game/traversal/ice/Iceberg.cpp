/*
 * Raises a slab through three states, intro, idle and sink, in an instance that the descriptor
 * takes from its pool and that goes back there when the sink ends. Spawn tests the room at full
 * size, then gives the instance fresh values for a new life. The states share one timer, which
 * Update advances after the state has run and which each change of state here sets back to zero.
 * The slab's resting point is held apart from its bob, so the water height and the bobbing can
 * change independently.
 */
#include "game/traversal/ice/Iceberg.h"

#include <algorithm>
#include <cmath>

#include "game/traversal/ice/IceShared.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "engine/render/water/QEOcean.h"
#include "framework/PXDropShadow.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "game/flow/services/GameGlobals.h"

namespace {

// The rows stand in the order of the State enum, whose values SetState is given, so a new state
// must go into both at the same place. The intro has no enter hook, because Spawn sets its
// starting values itself.
const PXStateMachine<Iceberg>::State kStates[] = {
    {nullptr, nullptr, &Iceberg::IntroUpdate},
    {&Iceberg::IdleEnter, nullptr, &Iceberg::IdleUpdate},
    {&Iceberg::SinkEnter, nullptr, &Iceberg::SinkUpdate},
};

const u8 kModelFlag = 0x10;

} // namespace

void IcebergDescriptor::Init() {
    PXPropDescriptor::Init();
    platformDesc.maxTiltAngle = 0.5f;
    // Both distances stay 0 until LoadDone measures the model, and remain so when there is no
    // model or no box.
    platformDesc.fullTiltDistance = 0.0f;
    platformDesc.levelDistance = 0.0f;
    platformDesc.tiltSpeed = 6.0f;
    platformDesc.flag = 0;
    platformDesc.collisionModelCount = 0;
    pShadow = nullptr;
}

void IcebergDescriptor::LoadDone() {
    PXPropDescriptor::LoadDone();
    if (BoundingVolume* box = pModel ? pModel->GetBoundingVolume(-1) : nullptr) {
        // The reach of the slab is the distance from the model's origin to the box's minimum
        // corner, height included. A corner at (-30, -20, -60) gives 70, and a tenth of it, 7, as
        // the level distance.
        const float r = QEVector(box->min.x, box->min.y, box->min.z).Magnitude();
        platformDesc.fullTiltDistance = std::isfinite(r) ? r : 0.0f;
        platformDesc.levelDistance = 0.1f * platformDesc.fullTiltDistance;
    }
    Ice_RequestProp("IceEffectDropShadow", (QEProp**)&pShadow);
    searchMask |= PROP_Prop;
}

Iceberg* IcebergDescriptor::SpawnIceberg(const QEVector3& pos, const QEVector3& normal, QECollisionResult* hit,
                                         bool ocean) {
    Iceberg* b = (Iceberg*)CreateInstance();
    // A Spawn that fails has already given the instance back, so it must not be destroyed again
    // here.
    return b && b->Spawn(pos, normal, hit, ocean) ? b : nullptr;
}

bool IcebergDescriptor::Spawn(const QEVector3& pos, const QEVector3& normal, QECollisionResult* hit, bool ocean) {
    return SpawnIceberg(pos, normal, hit, ocean) != nullptr;
}

void Iceberg::Init() {
    PXProp::Init();
    bOcean = 0;
    scale = 0.1f;
    yaw = modelAlpha = shadowAlpha = bob = timer = shadowSize = 0.0f;
    position = QEVector(0.0f, 0.0f, 0.0f);
    platform.Init(pDescriptor ? &GetDescriptor()->platformDesc : nullptr, &collisionInfo);
}

void Iceberg::LoadDone() {
    PXProp::LoadDone();
    if (pModel) {
        pModel->SetRenderTypeOverride(3);
        pModel->SetFlag(kModelFlag, true);
    }
    platform.LoadDone(pLocalToWorld, collisionHandles, nullptr);
    collisionInfo.enabled = 0;
    states.Init(kStates, this, nullptr);
    states.SetState(this, STATE_INTRO);
}

void Iceberg::Deinit() {
    states.Deinit();
    platform.Deinit();
    PXProp::Deinit();
}

void Iceberg::OnPropSwapIn() {
    // A free iceberg of the global pool would otherwise stand, unseen but
    // solid, at the origin.
    const u8 bEnabled = collisionInfo.enabled;
    PXProp::OnPropSwapIn();
    collisionInfo.enabled = bEnabled;
}

// Only the platform and the ocean flag are put back; size, fades, timer and state are set by the
// next Spawn.
void Iceberg::Reset() {
    platform.Reset();
    bOcean = 0;
}

// Off the ocean this does nothing, and the slab keeps the height it was spawned at.
void Iceberg::TakeOceanHeight() {
    if (bOcean) {
        position.y = QEOcean::GetHeight(position);
    }
}

// The yaw, scaled by the scale, at the given point.
void Iceberg::Place(const QEVector3& at) {
    if (!pLocalToWorld) {
        return;
    }
    Matrix r;
    r.SetIdentity();
    r.SetRotationYaw(yaw);
    // The rotation part is written anew from yaw and scale, so repeated calls add nothing up, and
    // the pitch left by an earlier sink is gone.
    pLocalToWorld->Scale3x3(&r, scale);
    pLocalToWorld->SetTranslation(at);
    if (pModel) {
        pModel->SetLocalToWorldDirty();
    }
}

bool Iceberg::Spawn(const QEVector3& pos, const QEVector3&, QECollisionResult*, bool ocean) {
    yaw = QERand_Float(0.0f, 6.28319f);
    // The probes below go through this matrix, so the slab stands at full size while they run; at
    // the starting 0.1 they would lie only 6 units out on each axis instead of 60.
    scale = 1.0f;
    position = pos;
    bOcean = ocean ? 1 : 0;
    TakeOceanHeight();
    Place(position);
    // The slab's own collision stays off while the probes look for obstacles.
    collisionInfo.enabled = 0;
    if (pLocalToWorld) {
        static const QEVector3 kDiagonals[4] = {{1, 0, 1, 0}, {1, 0, -1, 0}, {-1, 0, 1, 0}, {-1, 0, -1, 0}};
        for (const QEVector3& d : kDiagonals) {
            // Each centre lies 60 out along both local axes, about 85 from the middle, and the
            // radius is just under 50. One touch at any of the four corners refuses the spawn.
            const QEVector3 probe = ApplyMatrix(d * kProbeOut, pLocalToWorld);
            if (QECollision_SphereCollide(probe, kProbeRadius, nullptr, 1, QECOLLISION_MODE_ALL, WATER_SURFACE) > 0) {
                pDescriptor->DestroyInstance(this);
                return false;
            }
        }
    }
    PXSound_Play3d(SND_RISE, &position);
    platform.SetPYR(QEVector(0.0f, yaw, 0.0f));
    // A reused instance was left in the sink state, so the intro has to be set again.
    states.SetState(this, STATE_INTRO);
    timer = 0.0f;
    modelAlpha = shadowAlpha = 1.0f;
    // With the room found, the slab shrinks to a tenth and is placed again before its collision is
    // switched on.
    scale = 0.1f;
    Place(position);
    shadowSize = 0.0f;
    collisionInfo.enabled = 1;
    return true;
}

void Iceberg::Update() {
    // The state runs before the clock moves on, so the first intro update after a spawn sees a
    // timer of 0.
    states.Update(this);
    timer += gUpdateTimeDelta;
    IcebergDescriptor* d = GetDescriptor();
    if (!IsDisabled() && d && d->pShadow) {
        d->pShadow->Add(position + QEVector(0.0f, 3.0f, 0.0f), QEVector(0.0f, 1.0f, 0.0f), shadowSize, shadowAlpha);
    }
}

void Iceberg::Draw() {
    if (pModel) {
        pModel->SetColour(1.0f, 1.0f, 1.0f, modelAlpha);
    }
    PXProp::Draw();
}

void Iceberg::Message(QEMessage* m) {
    platform.Message(m);
    PXProp::Message(m);
}

void Iceberg::IntroUpdate() {
    const float dt = gUpdateTimeDelta;
    scale = PXMath_Smooth(scale, 1.0f, 6.0f, dt);
    TakeOceanHeight();
    Place(position);
    shadowSize = PXMath_Smooth(shadowSize, 150.0f, 2.4f, dt);
    // The change goes by time, not by size: scale stops at whatever it has reached, since the
    // later states do not ease it.
    if (timer > kIntroTime) {
        states.SetState(this, STATE_IDLE);
    }
}

void Iceberg::IdleEnter() { timer = 0.0f; }

void Iceberg::IdleUpdate() {
    platform.BeginUpdate();
    TakeOceanHeight();
    // The phase of a quarter turn makes the bob start at 0, so there is no jump from the intro. It
    // rises to 5 after about 1.75 s and is back at 0 after about 3.5 s.
    bob = 2.5f * (1.0f - sinf(1.8f * timer + 1.5708f));
    if (pLocalToWorld) {
        pLocalToWorld->SetTranslation(position + QEVector(0.0f, bob, 0.0f));
    }
    platform.UpdateTilt();
    platform.EndUpdate();
    // The timer runs on while someone is aboard, so a rider who steps off after 20 s starts the
    // sink in that same update.
    if (timer > kIdleTime && platform.GetNumAttached() == 0) {
        states.SetState(this, STATE_SINK);
    }
}

// The bob is left as it is, so the sink starts from the height the slab has at that moment.
void Iceberg::SinkEnter() { timer = 0.0f; }

// Tipping and sinking step per frame, not per second: at 50 Hz the slab
// tips further and sinks slower than at 60; the look was tuned so.
void Iceberg::SinkUpdate() {
    const float dt = gUpdateTimeDelta;
    if (timer < 2.0f) {
        if (pLocalToWorld) {
            Matrix pitch, out;
            pitch.SetIdentity();
            pitch.SetRotationPitch(0.04f * timer * 0.5f);
            // The small pitch is multiplied onto the current matrix, so the steps add up. Only the
            // 3x3 part is computed, which is why the translation is copied over afterwards.
            out.Multiply3x3(&pitch, pLocalToWorld);
            out.SetTranslation(*pLocalToWorld->Translation3());
            *pLocalToWorld = out;
        }
        shadowSize *= 1.0f + 0.42f * dt;
        shadowAlpha = std::max(shadowAlpha - 0.5f * dt, 0.0f);
    } else {
        shadowAlpha = 0.0f;
        // The shadow has faded by 2 s at 0.5 a second; the model then loses 2 a second and reaches
        // 0 at 2.5 s, just as the sink ends.
        modelAlpha = std::max(modelAlpha - 2.0f * dt, 0.0f);
    }
    if (timer > 0.7f) {
        bob -= 3.0f * (timer - 0.75f);
    }
    if (pLocalToWorld) {
        pLocalToWorld->SetTranslation(position + QEVector(0.0f, bob, 0.0f));
        if (pModel) {
            pModel->SetLocalToWorldDirty();
        }
    }
    if (timer > kSinkTime) {
        collisionInfo.enabled = 0;
        pDescriptor->DestroyInstance(this);
        Reset();
    }
}
