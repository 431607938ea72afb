// The presentation side of a character: the drop shadow (a blob, or sphere
// shadows cast on the ground below its shadow points), the tint toward the
// ground's colour, footsteps and splashes, the death ghost, the ice
// crystal's shatter, the time-slowing effect and the type's ambient sounds.
#include <cmath>

#include "engine/collision/QECharacterDynamics.h"
#include "engine/render/model/Model.h"
#include "framework/PXCommonProperties.h"
#include "framework/PXDropShadow.h"
#include "framework/PXProp.h"
#include "framework/sound/PXSound.h"
#include "game/actors/Character.h"
#include "game/actors/CharacterServices.h"

// A table of function pointers that may be null; callers here test an entry before using it and
// skip the effect when it is absent.
CharacterServices gCharacterServices;

namespace {

const float kShadowSizeScale = 1.4f;
const float kShadowRayDepth = 800.0f;
// The fade starts at a height of 200 and reaches zero at 200 + 600 = 800, the same distance as the
// ray's depth.
const float kShadowFadeStart = 200.0f;
const float kShadowFadeLength = 600.0f;
const float kGroundColourRayDepth = 1000.0f;
const float kGroundColourRate = 0.1f;
const float kSplashDepth = 30.0f;
const int kGhostSound = 167;

} // namespace

// ------------------------------------------------------------------ shadows

void Character::SetupShadowList() {
    // This point is shared by all characters of the type. UpdateDropShadow recognises the pointer
    // and moves the point before using it.
    shadowCount = 1;
    pShadowList = &GetDescriptor()->defaultShadowPoint;
}

void Character::UpdateDropShadow() {
    CharacterDescriptor* d = GetDescriptor();
    if (!d->bEnableDropShadow) {
        return;
    }
    // Needs both the doll and the state bit. While it holds, the blob path below is skipped even
    // for a bNoRayCollideShadow type.
    const bool bRagDoll = pRagDoll && (stateFlags & CHARACTER_STATE_RAGDOLL_ACTIVE);
    if (d->bNoRayCollideShadow && !bRagDoll) {
        // A ragdoll type with collision radius 0 has its size in the default shadow point, where
        // LoadDone put it. The default radius 30 gives a blob of 1.4 * 30 = 42.
        const float r = (d->HasFlag(CHARACTER_FLAG_RAGDOLL) && d->collisionRadius == 0.0f)
                            ? d->defaultShadowPoint.radius
                            : d->collisionRadius;
        // Without a floor contact there is no slope to follow, so the blob lies flat.
        const QEVector3 normal = collision.floor.count > 0 ? collision.floor.results[0].normal
                                                           : QEVector(0.0f, 1.0f, 0.0f);
        if (d->pShadowProp) {
            // No ray is cast on this path: the blob sits one unit above the character's own
            // position, even in the air.
            d->pShadowProp->Add(GetPos() + QEVector(0.0f, 1.0f, 0.0f), normal, kShadowSizeScale * r, d->shadowAlpha);
        }
        return;
    }
    // The pointer tells the type's shared point from a list of the character's own, whose
    // positions are left as they are.
    if (pShadowList == &d->defaultShadowPoint) {
        // The point is the type's: each character places it just before use.
        shadowCount = 1;
        pShadowList->position = GetPos() + shadowOffset + QEVector(0.0f, d->collisionOffsetY, 0.0f);
    }
    bool bHit = false;
    QECollisionResult ray;
    QECollisionResult* pResult = nullptr;
    // A stored floor contact saves the ray. pResult then stays null, which tells CastSphereShadow
    // to use the last floor result instead. The RAGDOLL_SHADOWS bit forces the ray even with a
    // contact.
    if (collision.HasHitFloor() && !(stateFlags & CHARACTER_STATE_RAGDOLL_SHADOWS)) {
        bHit = true;
    } else {
        ray.Init();
        const QEVector3 from = GetPos() + QEVector(0.0f, d->collisionOffsetY, 0.0f);
        const bool bRay = d->bShadowOnDynamicProp ? FindAnyFloorPosY(from, kShadowRayDepth, &ray)
                                                  : FindStaticFloorPosY(from, kShadowRayDepth, &ray);
        if (bRay) {
            bHit = true;
            pResult = &ray;
        }
    }
    // One ground result serves all the points: each keeps its own x and z but lands at the same
    // height. With an active rag doll they all gather at currentPos.
    for (int i = 0; i < shadowCount && pShadowList; i++) {
        const QEVector3 point = bRagDoll ? currentPos.ToVector3() : pShadowList[i].position;
        CastSphereShadow(point, pShadowList[i].radius, bHit, pResult);
    }
}

void Character::CastSphereShadow(const QEVector3& point, float radius, bool hit, QECollisionResult* result) {
    if (!hit) {
        return;
    }
    CharacterDescriptor* d = GetDescriptor();
    float alpha = d->shadowAlpha;
    QEVector3 pos = point;
    QEVector3 normal;
    QECollisionResult* ground = result;
    if (result) {
        pos.y = result->pos.y;
        // At 500 above the ground the factor is 1 - 300 / 600 = 0.5, so a shadowAlpha of 0.8 draws
        // at 0.4. Up to 200 the alpha is unchanged.
        const float h = std::fabs(point.y - result->pos.y);
        if (h > kShadowFadeStart) {
            alpha = (1.0f - (h - kShadowFadeStart) / kShadowFadeLength) * d->shadowAlpha;
        }
        normal = result->normal;
    } else {
        // Standing on a contact, the shadow is not faded by height and alpha stays at the
        // descriptor's value.
        ground = collision.floor.LastResult();
        if (!ground) {
            return;
        }
        pos.y = ground->pos.y;
        normal = ground->normal;
    }
    // A shadow point well above its ray's start fades past zero: none.
    if (alpha <= 0.0f || !d->pShadowProp) {
        return;
    }
    if (d->bDrawShadowInUpdate) {
        d->pShadowProp->Add(pos, normal, kShadowSizeScale * radius, alpha);
    } else {
        d->pShadowProp->Draw(pos + QEVector(0.0f, 1.0f, 0.0f), kShadowSizeScale * radius, alpha, ground);
    }
}

// ------------------------------------------------------------------ ground colour

void Character::SetGroundColour(bool find, bool store) {
    // A floor contact gives the colour directly; the ray is cast only without one and when find is
    // set. With neither, groundColour keeps its last value and the model goes on easing toward it.
    if (collision.floor.count > 0) {
        groundColour = PXProp_GroundColor(collision.floor.LastResult());
    } else if (find) {
        const bool bWasEnabled = IsCollisionEnabled();
        // Switched off so the ray cannot hit the character itself. The earlier state is restored
        // whether or not ground is found, and collision that was already off stays off.
        DisableCollision();
        QECollisionResult hit;
        hit.Init();
        if (FindAnyCollisionPosY(GetPos(), kGroundColourRayDepth, &hit)) {
            groundColour = PXProp_GroundColor(&hit);
            // The result array can be null or have no room, so both are checked before slot 0 is
            // written.
            if (store && collision.floor.results && collision.floor.capacity > 0) {
                // The floor queries of this frame see the ground that was
                // found, but not its owner: a character in the air must not
                // ride a prop far below it.
                collision.floor.results[0] = hit;
                collision.floor.results[0].info = nullptr;
                // The count makes the stored hit visible to readers: a later UpdateDropShadow
                // tilts the blob to its normal.
                collision.floor.count = 1;
            }
        } else {
            // No ground within 1000 units: white, so the tint fades out.
            groundColour = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
        }
        if (bWasEnabled) {
            EnableCollision();
        }
    }
    if (pModel) {
        const float target[3] = {groundColour.x, groundColour.y, groundColour.z};
        for (int i = 0; i < 3; i++) {
            // Closes a tenth of the remaining gap per call: from 1.0 toward 0.5 the colour goes to
            // 0.95, then 0.905. The speed follows the number of calls, not elapsed time.
            pModel->colour[i] += (target[i] - pModel->colour[i]) * kGroundColourRate;
        }
    }
}

// ------------------------------------------------------------------ feet, ghost, ice

void Character::AddFootEffect(bool right, float offset, float scale) {
    QEVector3 side = pLocalToWorld ? *pLocalToWorld->XAxis3() : QEVector(1.0f, 0.0f, 0.0f);
    // Normalising removes any scale in the matrix, so offset is a world distance. A zero axis
    // cannot be normalised; it is kept, and the effect then lands at the character's position.
    if (side.MagSquared() > 0.0f) {
        side = Normalise(side);
    }
    const QEVector3 step = side * offset;
    AddFootEffect(right ? GetPos() + step : GetPos() - step, scale);
}

void Character::AddFootEffect(const QEVector3& pos, float scale) {
    float depth = 0.0f;
    // Water replaces the footstep at any depth. Up to 30 deep a splash appears at the surface,
    // depth above pos; deeper than that there is no effect at all.
    if (InWater(pos, &depth)) {
        if (depth <= kSplashDepth && gCharacterServices.SpawnWaterSplash) {
            gCharacterServices.SpawnWaterSplash(pos + QEVector(0.0f, depth, 0.0f), 0.25f * scale, 0.7f);
        }
        return;
    }
    if (gCharacterServices.EmitFootStep) {
        gCharacterServices.EmitFootStep(pos, scale, floorID);
    }
}

void Character::SpawnGhost() {
    CharacterDescriptor* d = GetDescriptor();
    QEVector3 pos = GetPos();
    // With a rag doll the ghost starts at the head, since the body may lie away from GetPos.
    // headNode is -1 when the type has no such node.
    if (pRagDoll && d->headNode > -1 && pModel) {
        pos = pModel->GetNodeWorldPosition(d->headNode);
    }
    if (gCharacterServices.EmitGhost) {
        gCharacterServices.EmitGhost(pos, 1.0f, d->ghostColour);
    }
    if (pLocalToWorld) {
        PXSound_Play3d(kGhostSound, pLocalToWorld->Translation3());
    }
}

void Character::ShatterIceCrystal() {
    // Without the service that tells whether the crystal is enabled nothing is sent, and
    // pIceCrystal is kept.
    if (!pIceCrystal || !gCharacterServices.IceCrystalIsEnabled || !gCharacterServices.IceCrystalIsEnabled(pIceCrystal)) {
        return;
    }
    QESimpleMessage shatter;
    shatter.id = MSG_SHATTER;
    shatter.data = 0;
    // The member is cleared before the message goes out, so a handler that leads back here finds
    // no crystal and cannot shatter it twice.
    QEProp* crystal = pIceCrystal;
    pIceCrystal = nullptr;
    crystal->Message(&shatter);
}

// ------------------------------------------------------------------ time-slowing

void Character::ActivateChronoParticle(bool on) {
    if (on) {
        // Each handle is tested on its own, so a repeated hit adds no second effect, while one
        // that is still absent can be added.
        if (!pChronoParticle && gCharacterServices.AddChronoParticle) {
            pChronoParticle = gCharacterServices.AddChronoParticle(pModel, &chronoParticleOffset);
        }
        if (!pChronoDistortion && gCharacterServices.SpawnTimeDistort) {
            pChronoDistortion = gCharacterServices.SpawnTimeDistort(pModel);
        }
        return;
    }
    if (pChronoParticle && gCharacterServices.RemoveChronoParticle) {
        gCharacterServices.RemoveChronoParticle(pChronoParticle);
    }
    if (pChronoDistortion && gCharacterServices.DestroyTimeDistort) {
        gCharacterServices.DestroyTimeDistort(pChronoDistortion);
    }
    // Null handles let the next activation create both effects anew.
    pChronoParticle = nullptr;
    pChronoDistortion = nullptr;
}

// ------------------------------------------------------------------ ambient sounds

namespace {

// Each ambient-sound property of the character's type, with the character
// as the current prop.
template <class F> void ForEachAmbientSound(Character* c, F f) {
    // The properties belong to the descriptor and are shared by the type, so the context tells
    // them which character is meant. It lasts until the loop has ended.
    PropertyContextHelper context(c);
    for (PXProperty* p = c->GetDescriptor()->propertySet.first; p; p = p->next) {
        // Properties of other kinds cast to null and are passed over.
        if (PXAmbientSoundProperty* sound = property_cast<PXAmbientSoundProperty*>(p)) {
            f(sound);
        }
    }
}

} // namespace

void Character::ResetAmbientSound() {
    ForEachAmbientSound(this, [](PXAmbientSoundProperty* s) { s->ResetSoundFader(); });
}

void Character::ActivateAmbientSound(bool on) {
    ForEachAmbientSound(this, [on](PXAmbientSoundProperty* s) { s->Command(on ? 1 : 2); });
}

void Character::MessageAmbientSound(QEMessage* message) {
    ForEachAmbientSound(this, [message](PXAmbientSoundProperty* s) { s->MessageSoundFader(message); });
}
