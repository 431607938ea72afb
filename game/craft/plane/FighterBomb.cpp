/*
 * Flies a dropped bomb from its plane to a target point, sets off the blast and lays the fire.
 * Fire turns the ground distance into a rate; Update carries the fraction t from 0 to 1, sweeps
 * each step for contacts and places the prop; Explode ends the flight on a contact, at the target,
 * or at once when there is no flight to make. Bombs also sit in a list that Init joins and Deinit
 * leaves, which FighterBomb_FromProp searches. The trail and flames are requested from the scene
 * in LoadDone, so their pointers are tested before use.
 */
#include "game/craft/plane/FighterBomb.h"

#include <cmath>

#include "engine/collision/QECollision.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/render/material/Material.h"
#include "framework/PXPrimitive.h"
#include "framework/sound/PXSound.h"
#include "game/craft/plane/FrameTimeSwap.h"
#include "game/effects/impacts/Explosion.h"
#include "game/effects/particles/LiquidFX.h"
#include "game/effects/trails/Trails.h"
#include "game/flow/services/Tools.h"
#include "game/props/base/PropEffects.h"
#include "game/props/base/PropMessages.h"
#include "platform/os.h"

namespace {

constexpr float kDefaultSpeedXZ = 1200.0f;
constexpr float kTrailSpread = 40.0f;
constexpr int kFlameBlobs = 100;
constexpr int kFirstBlobSound = 1252;

FighterBomb* gFirstBomb = nullptr;

bool Finite(float f) { return std::isfinite(f); }

} // namespace

// ---------------------------------------------------------------- descriptor

void FighterBombDescriptor::Init() {
    PXPropExDescriptor::Init();
    speedXZ = kDefaultSpeedXZ;
    scale = 1.0f;
    dropSound = 0;
}

bool FighterBombDescriptor::LoadLine(QEIniLine* line) {
    return PXPropExDescriptor::LoadLine(line) || line->LoadFloat("speedXZ", &speedXZ) ||
           line->LoadFloat("scale", &scale) || PXSound_LoadLine(line, "dropSound", &dropSound);
}

// NaN fails both tests as well. A negative speed is kept: with speedXZ -200 and an extra speed of
// 500 the bomb still flies at 300, and Fire deals with a sum that is not positive.
void FighterBombDescriptor::LoadDone() {
    PXPropExDescriptor::LoadDone();
    // The speed divides the flight time and the scale rebuilds the matrix:
    // neither may be lost to the float range.
    if (!Finite(speedXZ) || fabsf(speedXZ) > 1e7f) {
        OSReport("FighterBomb %s: speedXZ %g put back to %g\n", name ? name : "", speedXZ, kDefaultSpeedXZ);
        speedXZ = kDefaultSpeedXZ;
    }
    if (!(scale > 0.0f) || scale > 1e4f) {
        OSReport("FighterBomb %s: scale %g put back to 1\n", name ? name : "", scale);
        scale = 1.0f;
    }
}

// ---------------------------------------------------------------- bomb

void FighterBomb::Init() {
    PXPropEx::Init();
    state = STATE_IDLE;
    dropVoice = 0;
    startPos = targetPos = QEVector(0.0f, 0.0f, 0.0f);
    t = curve = rate = dropHeight = 0.0f;
    pOwner = nullptr;
    pOwnerInfo = nullptr;
    playerBomb = fireBomb = false;
    for (QEVector3& p : pastPositions) {
        p = startPos;
    }
    pTrail = nullptr;
    pFlames = nullptr;
    pFireMaterial = nullptr;
    // A second Init without a Deinit would link the bomb in twice and turn the list into a ring.
    pNextBomb = gFirstBomb;
    gFirstBomb = this;
}

void FighterBomb::LoadDone() {
    PXPropEx::LoadDone();
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        // The scene gets the address of the field, so the bomb must stay in place until Deinit
        // cancels the request.
        scene->CreatePropDeferred("FireBombEffectGlobal", (QEProp**)&pFlames);
        scene->CreatePropDeferred("MissileTrail", (QEProp**)&pTrail);
    }
    pFireMaterial = Material::Create("FX_190");
}

void FighterBomb::Resolve() {
    PXPropEx::Resolve();
    if (pTrail) {
        pTrail->Setup("FX_312", 20, 20.0f);
    }
}

void FighterBomb::Deinit() {
    PXSound_Stop(&dropVoice);
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        scene->CancelPropDeferred((QEProp**)&pFlames);
        scene->CancelPropDeferred((QEProp**)&pTrail);
    }
    if (pFireMaterial) {
        pFireMaterial->Destroy();
        pFireMaterial = nullptr;
    }
    // Walking over the links themselves takes the first bomb out the same way as a later one.
    for (FighterBomb** b = &gFirstBomb; *b; b = &(*b)->pNextBomb) {
        if (*b == this) {
            *b = pNextBomb;
            break;
        }
    }
    PXPropEx::Deinit();
}

// Ends a flight quietly, with no blast and no kMsgExploded to the owner. PlaceAlong then rebuilds
// the matrix where the bomb is, with the descriptor's scale.
void FighterBomb::Reset() {
    PXPropEx::Reset();
    state = STATE_IDLE;
    t = curve = rate = 0.0f;
    if (pLocalToWorld) {
        PlaceAlong(GetDir(), GetPos());
    }
    if (pTrail) {
        pTrail->Reset();
    }
    PXSound_Stop(&dropVoice);
}

// Starts from unit axes each time and scales them last, so calling it every frame does not pile
// the scale up. Forward is -Z.
void FighterBomb::PlaceAlong(const QEVector3& dir, const QEVector3& at) {
    if (!pLocalToWorld) {
        return;
    }
    Matrix m;
    m.SetIdentity();
    const QEVector3 z = -Normalise(dir);
    // A unit vector squares to 1. Anything short of half gave no direction, and the identity axes
    // stay.
    if (z.MagSquared() > 0.5f) {
        QEVector3 x = Cross(z, QEVector(0.0f, 1.0f, 0.0f));
        x = x.MagSquared() > 1e-8f ? Normalise(x) : QEVector(1.0f, 0.0f, 0.0f);
        *m.XAxis3() = x;
        *m.YAxis3() = Cross(x, z);
        *m.ZAxis3() = z;
    }
    Matrix scaled;
    scaled.Scale3x3(&m, GetDescriptor()->scale);
    scaled.SetTranslation(at);
    *pLocalToWorld = scaled;
}

void FighterBomb::Fire(QEVector3 start, QEVector3 target, QEVector3 direction, float extraSpeed, QEProp* owner,
                       float curveArg) {
    FighterBombDescriptor* d = GetDescriptor();
    t = 0.0f;
    curve = curveArg;
    startPos = start;
    targetPos = target;
    pOwner = owner;
    PlaceAlong(direction, start);
    PXSound_Stop(&dropVoice);
    if (d->dropSound && pLocalToWorld) {
        dropVoice = PXSound_Play3d(d->dropSound, GetPosPtr());
    }
    state = STATE_FALLING;
    const float speed = extraSpeed + d->speedXZ;
    dropHeight = fabsf(target.y - start.y);
    for (QEVector3& p : pastPositions) {
        p = start;
    }
    if (pTrail) {
        pTrail->Reset();
    }
    const float dx = target.x - start.x, dz = target.z - start.z;
    const float horizontal = sqrtf(dx * dx + dz * dz);
    // A bomb dropped onto the point below it, or one that cannot move
    // forward, has no flight to divide by: it goes off where it is.
    if (!(horizontal >= kMinHorizontal) || !(speed > 0.0f) || !Finite(horizontal)) {
        rate = 0.0f;
        Explode(nullptr);
        return;
    }
    // Only the ground distance times the flight: 3000 units at 1200 + 300 give a rate of 0.5, so
    // the bomb arrives after two seconds.
    rate = speed / horizontal;
}

void FighterBomb::Update() {
    // Has to stand before gUpdateTimeDelta is read, or a player's bomb would fall in scaled time.
    const FrameTimeSwap swap(playerBomb);
    const float dt = gUpdateTimeDelta;
    PXPropEx::Update();
    if (!pLocalToWorld) {
        return;
    }
    if (state == STATE_IDLE) {
        // Explode only stops the emission, so the trail still needs its updates while the bomb is
        // idle.
        if (pTrail) {
            pTrail->Update(GetPos(), -GetDir(), kTrailSpread);
        }
        return;
    }
    // The bomb starts inside its owner's spheres.
    QECollisionInfo* ownerInfo = pOwner ? pOwnerInfo : nullptr;
    // The old value is kept, not a plain 1: a dead plane has its spheres off already and they must
    // stay off.
    const u8 ownerEnabled = ownerInfo ? ownerInfo->enabled : 0;
    if (ownerInfo) {
        ownerInfo->enabled = 0;
    }
    t += dt * rate;
    curve = 0.5f + 0.5f * t;
    // The last step may carry t past 1, to 1.04 say; the clamp ends the flight on the target
    // itself.
    const float along = fminf(t, 1.0f);
    QEVector3 to = startPos + (targetPos - startPos) * along;
    // Only the second half of the curve is used, from 0.5 at the drop to 1 at the target. Halfway,
    // 0.75 of the drop height is left: 300 of 400 units.
    to.y = targetPos.y + dropHeight * Tools_GetPointOnCurve(0.5f + 0.5f * along);
    const QEVector3 from = GetPos();
    QECollisionResult hit;
    hit.Init();
    bool bHit = false;
    if (QECollision_SweepSphereCollide(from, to, kSweepRadius, &hit, (QECollisionMode)7, 0x200)) {
        QEProp* prop = hit.GetProp();
        // A contact without a prop counts as a hit; one with the owner lets the flight go on.
        bHit = !prop || prop != pOwner;
    }
    // Put back before Explode, whose messages may make the owner change the same field.
    if (ownerInfo) {
        ownerInfo->enabled = ownerEnabled;
    }
    if (bHit) {
        Explode(&hit);
        return;
    }
    pastPositions[2] = pastPositions[1];
    pastPositions[1] = pastPositions[0];
    pastPositions[0] = to;
    const QEVector3 move = to - from;
    PlaceAlong(move.MagSquared() > 1e-6f ? move : GetDir(), to);
    if (pTrail) {
        pTrail->Update(to, -GetDir(), kTrailSpread);
    }
    if (t >= 1.0f && state == STATE_FALLING) {
        Explode(nullptr);
    }
}

void FighterBomb::Explode(QECollisionResult* hit) {
    if (pOwner) {
        // FighterPlane answers by arming its next bomb and leaving the view override.
        pOwner->SimpleMessage(kMsgExploded);
    }
    const QEVector3 at = pLocalToWorld ? GetPos() : targetPos;
    ExplosionInit request;
    request.Init(at, this, kExplosionSound, true);
    request.scale = fireBomb ? 6.0f : 4.0f;
    request.flags |= 2;
    Explosion_ServiceSpawn(gb.pExplosionDesc, request);
    PXSound_Stop(&dropVoice);

    ExplodeMsg blast;
    blast.pSource = this;
    blast.bFlag0 = fireBomb;
    blast.bFlag1 = 1;
    QEVector3 centre = at;
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        scene->SendMessage(&blast, PROP_Prop | PROP_Enemy, false, &centre, fireBomb ? 4000.0f : 2000.0f, true);
    }
    if (QEProp* prop = hit ? hit->GetProp() : nullptr) {
        HitByProjectileMessage m;
        m.pProjectile = this;
        m.pResult = hit;
        m.bOwnedByHero = playerBomb;
        m.value = 1.0f;
        // A plane compares this with its own team, so planes of team 0 ignore the direct hit.
        m.trailing = 0;
        prop->Message(&m);
    }
    if (fireBomb && pFlames) {
        // The same spread and size for every blob of one explosion.
        const QEVector3 a = QEVector(QERand_Float(1.0f, 1.5f), QERand_Float(0.6f, 1.4f), QERand_Float(1.0f, 1.5f));
        const QEVector3 b = QEVector(QERand_Float(2.0f, 3.0f), QERand_Float(0.4f, 0.8f), QERand_Float(2.0f, 3.0f));
        pFlames->Reset();
        const float life = 10.0f;
        for (int i = 0; i < kFlameBlobs; i++) {
            // The blobs land in a square 4000 wide. Its corners, about 2828 away, are still inside
            // the fire bomb's message radius of 4000.
            const QEVector3 p = at + QEVector(QERand_Float(-2000.0f, 2000.0f), 0.0f, QERand_Float(-2000.0f, 2000.0f));
            pFlames->EmitBlob(p, a, b, life, nullptr, i == 0 ? kFirstBlobSound : 0);
        }
    }
    if (pTrail) {
        pTrail->bEmitting = false;
    }
    state = STATE_IDLE;
}

void FighterBomb::Draw() {
    if (state == STATE_IDLE) {
        return;
    }
    PXPropEx::Draw();
    if (!fireBomb || !pFireMaterial) {
        return;
    }
    pFireMaterial->Use();
    static const float kGrey[3] = {1.0f, 0.67f, 0.34f};
    for (int i = 0; i < 3; i++) {
        // The size is rolled anew at each draw, 153 to 221 units across, so the flame flickers.
        // Older positions are drawn darker.
        const float half = 85.0f * QERand_Float(0.9f, 1.3f);
        const QEVector4 c = QEVector(kGrey[i], kGrey[i], kGrey[i], 1.0f);
        PXPrimitive_DrawCameraFacingSprite(pastPositions[i], QEVector(2.0f * half, 2.0f * half, 0.0f), 0.0f, 0.0f,
                                           1.0f, 1.0f, 0.0f, c);
    }
}

FighterBomb* FighterBomb_FromProp(QEProp* prop) {
    // Only addresses are compared, so a prop of any class may be passed.
    for (FighterBomb* b = gFirstBomb; b && prop; b = b->pNextBomb) {
        if (b == prop) {
            return b;
        }
    }
    return nullptr;
}

QEPropDescriptor* FighterBomb_CreateDescriptor() {
    return PXPropExCreationRow<FighterBombDescriptor, FighterBomb>::CreateDescriptor();
}

QEProp* FighterBomb_Create(QEPropDescriptor* descriptor) {
    return PXPropExCreationRow<FighterBombDescriptor, FighterBomb>::CreateProp(descriptor);
}
