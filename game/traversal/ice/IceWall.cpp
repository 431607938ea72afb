/*
 * Drives two props: a bomb that hits its targets while it shrinks, and a wall that melts under
 * heat. The bomb does nothing while its shown flags are clear; once shown, Update scales it down,
 * messages the listed props within a reach that shrinks with it, and ends by sending itself the
 * function-off message. The wall keeps two values: strength, which heat wears down and time
 * restores, and meltTimer, which runs from 1 (solid) to 0 (gone) and drives the fading, the steam
 * and the final event. Activate runs the same timer upwards.
 */
#include "game/traversal/ice/IceWall.h"

#include <algorithm>

#include "game/traversal/ice/IceShared.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "framework/sound/PXSound.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterMessages.h"
#include "game/effects/particles/SpawnedParticles.h"
#include "game/effects/particles/WaterSplash.h"
#include "game/flow/services/GameGlobals.h"

namespace {

const u32 kShownFlags = PROPFLAG_UPDATING | PROPFLAG_VISIBLE | PROPFLAG_COLLIDE_ON;
const int kFunctionOff = 267;
const int kFunctionOn = 268;
const int kRaceStart = 275;

} // namespace

// -------------------------------------------------------------- ice bomb

void IceBombDescriptor::LoadDone() {
    ShatterableDescriptor::LoadDone();
    targets = TargetList{nullptr, 0};
}

void IceBomb::SetTargetList(QEProp** props, int count) {
    // The list belongs to the descriptor, so bombs of one type share it. The array is not copied
    // and must stay alive while they use it; a null array or a negative count gives an empty list.
    GetDescriptor()->targets = IceBombDescriptor::TargetList{props, props ? std::max(count, 0) : 0};
}

void IceBomb::Hide() {
    flags &= ~kShownFlags;
    collisionInfo.enabled = 0;
}

void IceBomb::LoadDone() {
    Shatterable::LoadDone();
    Hide();
    alpha = 1.0f;
    bombState = STATE_IDLE;
}

void IceBomb::Reset() {
    Shatterable::Reset();
    Hide();
    alpha = 1.0f;
    bombState = STATE_IDLE;
}

// The shrink is a factor a frame: at 50 Hz the bomb lasts 2.28 s, at 60 Hz
// 1.9 s; kept as tuned.
void IceBomb::Update() {
    if (!(flags & kShownFlags)) {
        return;
    }
    Shatterable::Update();
    // The first update after the bomb is shown only changes the state; the shrinking starts with
    // the next.
    if (bombState != STATE_SHRINKING) {
        bombState = STATE_SHRINKING;
        return;
    }
    if (!pLocalToWorld) {
        return;
    }
    Matrix shrunk;
    shrunk.Scale3x3(pLocalToWorld, kShrink);
    shrunk.SetTranslation(*pLocalToWorld->Translation3());
    *pLocalToWorld = shrunk;
    if (pModel) {
        pModel->SetLocalToWorldDirty();
    }
    // The squared length of the X axis is the square of the scale, so the bomb ends at a scale of
    // 0.1 (0.1 * 0.1 = 0.01).
    const float axis = pLocalToWorld->XAxis3()->Dot();
    if (axis <= 0.01f) {
        SimpleMessage(kFunctionOff);
        return;
    }
    // Distances are compared squared, and the reach shrinks with the bomb: at scale 0.5, axis is
    // 0.25 and the reach is half of kReach.
    const float r2 = kReach * kReach * axis;
    const IceBombDescriptor::TargetList& list = GetDescriptor()->targets;
    const QEVector3 at = GetPos();
    for (int i = 0; i < list.count; i++) {
        QEProp* p = list.ppProps[i];
        if (p && p->pLocalToWorld && (p->GetPos() - at).Dot() < r2) {
            p->SimpleMessage(MSG_TARGET);
        }
    }
}

void IceBomb::Draw() {
    if (!(flags & kShownFlags)) {
        return;
    }
    if (pModel) {
        pModel->colour[3] = alpha;
    }
    Shatterable::Draw();
}

void IceBomb::Message(QEMessage* m) {
    switch (m->id) {
    case MSG_EXPLODE:
    case MSG_SHATTER_EXTENDED:
    case MSG_KNOCK:
    case MSG_SHATTER: return; // the bomb cannot be broken
    case kFunctionOff:
    case MSG_RACE_END: Reset(); break;
    case kFunctionOn:
    case kRaceStart: Hide(); break;
    default: break;
    }
    Shatterable::Message(m);
}

// --------------------------------------------------------------- ice wall

void IceWallDescriptor::Init() {
    ShatterableDescriptor::Init();
    sndExtinguish = 0;
    searchMask = PROP_Prop | PROP_ExplodeMsg;
}

bool IceWallDescriptor::LoadLine(QEIniLine* line) {
    return ShatterableDescriptor::LoadLine(line) || PXSound_LoadLine(line, "sndExtinguish", &sndExtinguish);
}

void IceWall::Init() {
    Shatterable::Init();
    onExtinguish.Clear();
    pSteam = nullptr;
    strength = meltTimer = meltTarget = 1.0f;
    meltState = MELT_STANDING;
}

bool IceWall::LoadLine(QEIniLine* line) {
    return Shatterable::LoadLine(line) || onExtinguish.LoadLine(line, "OnExtinguish");
}

void IceWall::LoadDone() {
    Shatterable::LoadDone();
    Ice_RequestProp("SteamPS", (QEProp**)&pSteam);
}

void IceWall::Resolve() {
    GameProp::Resolve();
    if (pSteam && pLocalToWorld) {
        pSteam->pLocalToWorld = pLocalToWorld;
        Effects_TakeModelVolume(pSteam->pDescriptor, pModel);
    }
}

void IceWall::Reset() {
    Shatterable::Reset();
    strength = meltTimer = meltTarget = 1.0f;
    meltState = MELT_STANDING;
}

void IceWall::StartMelt() {
    meltTarget = 0.0f;
    meltState = MELT_CHANGING;
}

void IceWall::Heat() {
    // Strength falls by the frame time per message, so heat that arrives once a frame needs a full
    // second to melt a fresh wall, and two such sources need half of that.
    strength -= gUpdateTimeDelta;
    if (strength <= 0.0f) {
        StartMelt();
    }
}

void IceWall::Activate() {
    Shatterable::Activate();
    meltTimer = 0.0f;
    meltTarget = 1.0f;
    meltState = MELT_CHANGING;
}

void IceWall::Steam() {
    if (!pSteam || !pLocalToWorld) {
        return;
    }
    BoundingVolume* bv = pModel ? pModel->GetBoundingVolume(SUBOBJECT_MESH, -1) : nullptr;
    // Without a mesh box both vectors are zero and the puffs rise from the wall's origin.
    const QEVector3 lo = bv ? bv->min : QEVector(0.0f, 0.0f, 0.0f);
    const QEVector3 size = bv ? bv->size : QEVector(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < STEAM_PUFFS; i++) {
        const QEVector3 local = lo + size * QEVector(QERand_Float(0.0f, 1.0f), QERand_Float(0.0f, 1.0f),
                                                     QERand_Float(0.0f, 1.0f));
        QEVector3 p = ApplyMatrix(local, pLocalToWorld);
        QEVector3 v = QEVector(0.0f, QERand_Float(20.0f, 100.0f), 0.0f);
        pSteam->SpawnParticle(&p, &v, QERand_Float(0.5f, 2.0f));
    }
}

void IceWall::PropUpdate() {
    Shatterable::PropUpdate();
    const float dt = gUpdateTimeDelta;
    if (meltState == MELT_STANDING) {
        strength = std::min(strength + dt / kRegrowTime, 1.0f);
    } else if (meltTimer > meltTarget) {
        meltTimer -= dt;
        // This holds on a single frame of a melt, the one that reaches the target, so the event
        // and the sound come once.
        if (meltTimer <= meltTarget) {
            onExtinguish.Send(this);
            if (GetDescriptor()->sndExtinguish > 0 && pLocalToWorld) {
                QEVector3 at = GetPos();
                PXSound_Play3d(GetDescriptor()->sndExtinguish, &at);
            }
            ActivateAmbientSound(false);
            Disable();
        }
        Steam();
    } else {
        meltTimer += dt;
        // Growing from nothing takes one second, as melting does; strength starts to recover only
        // after this point.
        if (meltTimer >= meltTarget) {
            meltTimer = meltTarget;
            meltState = MELT_STANDING;
        }
    }
}

void IceWall::Draw() {
    if (meltTimer <= 0.0f) {
        return;
    }
    // The fade is put back after drawing; otherwise the factor would multiply up frame after
    // frame.
    const float saved = fadeAlpha;
    if (meltTimer < 1.0f) {
        fadeAlpha *= meltTimer;
    }
    Shatterable::Draw();
    fadeAlpha = saved;
}

void IceWall::Message(QEMessage* m) {
    switch (m->id) {
    case MSG_EXPLODE:
        if (static_cast<ExplodeMsg*>(m)->value2 == EXPLOSION_SATELLITE) {
            // This comes back through the same method, which has no case for it, so the base class
            // takes it.
            SimpleMessage(MSG_SHATTER);
        }
        break;
    case MSG_RADIZU_PUNCH: {
        const int type = static_cast<RadizuPunchMsg*>(m)->GetType();
        if (type == PUNCH_FLAME) {
            Heat();
        } else if (type == PUNCH_GRAVITY && GetDescriptor()->CanBeDamagedByRadizu(PUNCH_GRAVITY)) {
            SimpleMessage(MSG_SHATTER);
        }
        break;
    }
    case MSG_FIRE: Heat(); break;
    case kFunctionOff: StartMelt(); break;
    default: break;
    }
    Shatterable::Message(m);
}
