// The homing missile.
#include "game/traversal/ZeveviMissile.h"

#include <math.h>
#include <string.h>

#include "engine/collision/QECollisionManager.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "framework/sound/PXSoundPlayer.h"
#include "framework/PXWaterVolume.h"
#include "game/actors/HurtMessage.h"
#include "game/effects/impacts/Explosion.h"
#include "game/effects/particles/SpawnedParticles.h"
#include "game/effects/trails/Trails.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/services/Tools.h"
#include "game/props/base/PropMessages.h"

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kHalfPi = 1.5707963f;
// Marks the absence of a water surface. UpdatePosition and HitWorld compare against it, so a
// height counts as real just when it is greater than this.
constexpr float kNoSurface = -1000000.0f;
const QEVector3 kUp = {0.0f, 1.0f, 0.0f, 0.0f};

// The collision settings' hero type bit (the seventh setting).
constexpr u32 kHeroTypeBit = 512;

} // namespace

// ------------------------------------------------------------------ descriptor

void ZeveviMissileDescriptor::Init() {
    GamePropDescriptor::Init();
    // PROP_ExplodeMsg is the same type bit that DoExplode passes to its two broadcasts.
    searchMask = PROP_Prop | PROP_ExplodeMsg;
    collision.Init();
    collision.radius = 10.0f;
    collision.maxIterations = 2;
    collision.queryFlags = kHeroTypeBit;
    // A null slot is a free one. Launch claims the first free slot for the lead of a salvo and
    // DoExplode gives it back.
    for (ZeveviMissile*& m : pLeadMissiles) {
        m = nullptr;
    }
    autoSeekTime = 30.0f;
    launchSpeed = 700.0f;
    cruiseSpeed = 400.0f;
    smokeDelay = 0.05f;
    flashSize = 1.0f;
    bHasCollision = bSpin = bUnderWaterOnly = bNewTargetOffset = false;
    bRangable = true;
    bLiftOffGround = bDrawTrail = bLoopingMissile = false;
    ignoredTypes = 0;
    sndMissileLaunch = sndMissileExplosion = sndMissileTrail = 0;
    bMissileTrail = bStopLaunchOnExplode = bLaunchSndFollow = false;
    pSmoke = nullptr;
    pFlash = nullptr;
    lastLeadSlot = 0;
    // LoadLine below has no key of its own for this scale, nor for modelScale, bSteersPitch or
    // bShrinkOut, so a change to these defaults is not overridden by the keys it reads.
    explosionScale = 0.3f;
    collisionOffTime = 0.5f;
    modelScale = 1.0f;
    targetChangeTime = 0.6f;
    bSteersPitch = true;
    salvoLaunchTime = salvoSoundDelay = 0.0f;
    bShrinkOut = false;
    baseType = 0.0f;
}

// The base class gets the first look at each line, so a key it accepts does not reach the tables
// here. The result says whether somebody took the line.
bool ZeveviMissileDescriptor::LoadLine(QEIniLine* line) {
    if (GamePropDescriptor::LoadLine(line)) {
        return true;
    }
    struct FloatKey {
        const char* key;
        float* value;
    } floats[] = {{"AutoSeekTime", &autoSeekTime},         {"MaxSpeed", &launchSpeed},
                  {"MinSpeed", &cruiseSpeed},              {"spawnSmokeDelay", &smokeDelay},
                  {"flashSize", &flashSize},               {"collisionOffTime", &collisionOffTime},
                  {"changeTarget_RandVal", &targetChangeTime}};
    for (const FloatKey& k : floats) {
        if (line->IsField(k.key)) {
            *k.value = line->GetFloat(0);
            return true;
        }
    }
    struct BoolKey {
        const char* key;
        bool* value;
    } bools[] = {{"bHasCollision", &bHasCollision},
                 {"bSpin", &bSpin},
                 {"bUnderWaterOnly", &bUnderWaterOnly},
                 {"bNewTargetOffset", &bNewTargetOffset},
                 {"bRangable", &bRangable},
                 {"bLiftOffGround", &bLiftOffGround},
                 {"bDrawTrail", &bDrawTrail},
                 {"bLoopingMissile", &bLoopingMissile},
                 {"bMissileTrail", &bMissileTrail},
                 {"bStopLaunchOnExplode", &bStopLaunchOnExplode},
                 {"bLaunchSndFollow", &bLaunchSndFollow}};
    for (const BoolKey& k : bools) {
        if (line->IsField(k.key)) {
            *k.value = line->GetBool(0);
            return true;
        }
    }
    // The "ignoreMaterial" key fills a mask of prop types: UpdatePosition and HitWorld test it
    // against the searchMask of the prop that was hit. The chain stops at the first loader that
    // accepts the line.
    return PropTypes_LoadLine(line, "ignoreMaterial", &ignoredTypes) ||
           PXSound_LoadLine(line, "sndMissileLaunch", &sndMissileLaunch) ||
           PXSound_LoadLine(line, "sndMissileExplosion", &sndMissileExplosion) ||
           PXSound_LoadLine(line, "sndMissileTrail", &sndMissileTrail);
}

void ZeveviMissileDescriptor::LoadDone() {
    GamePropDescriptor::LoadDone();
    QESceneManager* scene = QESceneManager::GetInstance();
    // The emitters are requested by address and may arrive later, which is why their users test
    // them for null. One pair serves all missiles of this descriptor.
    if (scene && !pSmoke) {
        scene->CreatePropDeferred("ZeveviMissileSmoke", (QEProp**)&pSmoke);
    }
    if (scene && !pFlash) {
        scene->CreatePropDeferred("ZeveviMissileFlash", (QEProp**)&pFlash);
    }
}

void ZeveviMissileDescriptor::Deinit() {
    QESceneManager* scene = QESceneManager::GetInstance();
    if (scene) {
        // The requests were made with the addresses of these two fields, so they are withdrawn
        // before the descriptor goes away; a late answer would otherwise be written into it.
        scene->CancelPropDeferred((QEProp**)&pSmoke);
        scene->CancelPropDeferred((QEProp**)&pFlash);
    }
    GamePropDescriptor::Deinit();
}

// Starts the sound timing of a new salvo. Launch calls it when a lead takes a slot, before that
// missile asks for its own launch sound time.
void ZeveviMissileDescriptor::SetLeadMissileLaunchTime() {
    salvoLaunchTime = gb.gameTime;
    salvoSoundDelay = 0.0f;
}

// ------------------------------------------------------------------ missile

void ZeveviMissile::Init() {
    GameProp::Init();
    event.word0 = event.word1 = 0;
    event.pData = nullptr;
    state = ZEVEVI_HIDDEN;
    position = previousPosition = targetOffset = launchPosition = QEVector(0.0f, 0.0f, 0.0f);
    pitch = yaw = roll = 0.0f;
    pTargetPoint = nullptr;
    speed = turnRate = stateTimer = targetChangeTimer = smokeTimer = lifetime = 0.0f;
    waterSurface = kNoSurface;
    leadSlot = team = -1;
    bCollisionArmed = false;
    collisionInfo = QECollisionInfo();
    collisionInfo.enabled = 1;
    collisionInfo.prop = this;
    pIgnoredCollision = nullptr;
    smokeRefPoint = -1;
    bUsesSmokeRefPoint = bFiredByPlayer = bUnderWater = false;
    damage = 1.0f;
    pOwner = nullptr;
    arcDirection = kUp;
    arcOffset = 0.0f;
    pTrail = nullptr;
    bIsLead = false;
    pTrailFader = nullptr;
    bLaunchSoundPending = false;
    launchSoundTime = 0.0f;
    launchVoice = 0;
    ownMatrix.SetIdentity();
}

void ZeveviMissile::LoadDone() {
    GameProp::LoadDone();
    // UpdateMatrix writes through pLocalToWorld, so a missile that was given no matrix uses its
    // own member.
    if (!pLocalToWorld) {
        pLocalToWorld = &ownMatrix;
    }
    if (GetDescriptor()->bDrawTrail && !pTrail) {
        QESceneManager* scene = QESceneManager::GetInstance();
        pTrail = scene ? (MissileTrail*)scene->CreateProp("MissileTrail") : nullptr;
    }
}

// The second half of loading, with the data of the event that HitHero sends. The message goes into
// word0 and the target into word1, the reverse of the parameter order. The collision object is
// handed the descriptor's settings by address, so they are shared by the type's missiles.
void ZeveviMissile::LoadDone(int targetId, int messageId, QEProp*) {
    collisionObject.Init(&GetDescriptor()->collision, position, false, nullptr, false, false, 0, this, false);
    event.word0 = messageId;
    event.word1 = targetId;
    event.pData = nullptr;
    if (GetDescriptor()->bMissileTrail && !pTrailFader) {
        pTrailFader = new PXSoundFader();
        pTrailFader->Init(0.25f, 0.25f);
    }
    LookUpSmokePoint();
}

// Yields -1 when the point is not wanted or there is no model, and LaunchedUpdate then emits smoke
// from the missile's position. Reset repeats the lookup, so a change to the flag or the model
// takes effect there.
void ZeveviMissile::LookUpSmokePoint() {
    smokeRefPoint = bUsesSmokeRefPoint && pModel ? pModel->GetRefPointIndex("R_Smoke") : -1;
}

void ZeveviMissile::Resolve() {
    GameProp::Resolve();
    if (pTrail) {
        pTrail->Setup("FX_312", 30, 20.0f);
    }
}

void ZeveviMissile::Reset() {
    GameProp::Reset();
    bCollisionArmed = false;
    position = previousPosition = targetOffset = QEVector(0.0f, 0.0f, 0.0f);
    pitch = yaw = roll = 0.0f;
    speed = turnRate = stateTimer = targetChangeTimer = smokeTimer = lifetime = 0.0f;
    bUnderWater = false;
    arcDirection = kUp;
    arcOffset = 0.0f;
    leadSlot = -1;
    state = ZEVEVI_HIDDEN;
    // Must follow the zeroing of position and angles above, or the matrix would keep the pose of
    // the last flight.
    UpdateMatrix();
    ZeveviMissileDescriptor* d = GetDescriptor();
    // The emitters belong to the descriptor, so resetting one missile also clears the smoke and
    // flash particles of the others of its type.
    if (d->pSmoke) {
        d->pSmoke->DestroyAllParticles();
    }
    if (d->pFlash) {
        d->pFlash->DestroyAllParticles();
    }
    if (pTrail) {
        pTrail->Reset();
    }
    LookUpSmokePoint();
}

void ZeveviMissile::OnPropSwapIn() {
    GameProp::OnPropSwapIn();
    QECollisionManager* manager = gQE.GetCollisionManager();
    // The handle test keeps a missile that already has its sphere from being added a second time
    // when it is swapped in again.
    if (GetDescriptor()->bHasCollision && manager && manager->IsInitialised() && !collisionInfo.handle) {
        manager->AddSphere(&position, kSwapInSphereRadius, 0.0f, QEVector(1.0f, 1.0f, 1.0f, 1.0f),
                           QECOLLISION_MODE_DYNAMIC, &collisionInfo, 0);
    }
}

void ZeveviMissile::Deinit() {
    GameProp::Deinit();
    collisionObject.Deinit();
    if (pTrailFader) {
        // The fader was allocated by the three-argument LoadDone and is owned here; it is reset
        // before it is deleted.
        pTrailFader->Reset();
        delete pTrailFader;
        pTrailFader = nullptr;
    }
    // Clears the pointer only if it refers to the missile's own member. A matrix supplied from
    // elsewhere is left alone.
    if (pLocalToWorld == &ownMatrix) {
        pLocalToWorld = nullptr;
    }
}

// Entering a new state restarts stateTimer, which serves as the flight time for seeking, arming
// and lifetime. Setting the current state again does nothing, so it cannot prolong a flight.
void ZeveviMissile::SetState(ZeveviMissileState s) {
    if (s == state) {
        return;
    }
    stateTimer = 0.0f;
    state = s;
}

// Until now the flight moved only position, so the collision object has to be brought to it before
// it can take over. The position is read back because the teleport may settle somewhere slightly
// different. The ignored collision is off meanwhile, so it does not affect the placement.
void ZeveviMissile::ArmCollision() {
    QECollisionTempDisableHelper ignore(pIgnoredCollision, false);
    collisionObject.Teleport(position, 20.0f, 2);
    position = collisionObject.GetPos();
    bCollisionArmed = true;
}

void ZeveviMissile::Launch(const QEVector3& pos, const QEVector3& dir, bool lead, QEVector3* target, bool flash,
                           float turn, const QEVector3& arcDir) {
    ZeveviMissileDescriptor* d = GetDescriptor();
    if (d->bHasCollision) {
        collisionInfo.enabled = 1;
    }
    // A missile that is still flying, or waiting for its trail to finish, refuses the launch; it
    // can be reused once it is hidden.
    if (state != ZEVEVI_HIDDEN) {
        return;
    }
    // Decided once for the whole flight: the type must ask for it and the launch point must lie in
    // water. It then switches off the arc and replaces the collision test in HitWorld with a water
    // test.
    bUnderWater = d->bUnderWaterOnly && PXWaterVolume::IsWithin(pos, nullptr, nullptr);
    leadSlot = -1;
    if (lead) {
        for (int i = 0; i < ZeveviMissileDescriptor::LEAD_SLOTS; i++) {
            // With every slot taken, leadSlot stays -1 and the missile aims by itself, with the
            // wide offset of GetRandomTargetOffset.
            if (!d->pLeadMissiles[i]) {
                d->pLeadMissiles[i] = this;
                d->lastLeadSlot = i;
                leadSlot = i;
                bIsLead = true;
                d->SetLeadMissileLaunchTime();
                break;
            }
        }
    } else {
        // Followers join the salvo whose lead launched most recently, so a lead has to be launched
        // before its followers.
        leadSlot = d->lastLeadSlot;
    }
    pTargetPoint = target;
    smokeTimer = 0.0f;
    position = launchPosition = previousPosition = pos;
    yaw = PXMath_GetYaw(dir);
    if (d->bSteersPitch) {
        pitch = PXMath_GetPitch(dir);
    }
    // Position must be set by this point, since ArmCollision teleports to it. With the default of
    // 0.5 the missile flies its first half second without colliding with the world, and
    // LaunchedUpdate arms it afterwards.
    if (d->collisionOffTime <= 0.0f) {
        ArmCollision();
    } else {
        bCollisionArmed = false;
    }
    UpdateMatrix();
    // Depends on leadSlot, which is why the slot is settled first.
    targetOffset = GetRandomTargetOffset();
    // One factor scales both speed and turning, so a faster missile also turns faster and keeps
    // about the same turning circle. At 1.1 a launch speed of 700 becomes 770.
    const float r = QERand_Float(0.9f, 1.1f);
    speed = r * d->launchSpeed;
    turnRate = r * turn;
    targetChangeTimer = QERand_Float(0.3f, 0.6f);
    if (flash && d->pFlash) {
        d->pFlash->Emit(position, d->flashSize);
    }
    // The time is taken before the delay is advanced for the next missile, so the order of these
    // two calls matters. UpdateSounds plays the sound once the game clock reaches the time.
    launchSoundTime = d->GetNextLaunchSoundTime();
    d->IncLaunchSoundDelay();
    bLaunchSoundPending = true;
    arcDirection = arcDir;
    arcOffset = 0.0f;
    SetState(ZEVEVI_FLYING);
    // Contacts left from the previous flight must go: DoExplode asks for a wall hit even when
    // collision has not been armed yet, and would send the blast to an old prop.
    collisionObject.ResetResults();
    if (pTrail) {
        pTrail->Reset();
    }
}

// Picks a point on the upper half of a sphere around the aim, so the offset does not point below
// it. With R at 20, a missile without a slot gets a distance of 6 to 20 and one with a slot 2 to
// 4. Setting bNewTargetOffset makes R zero, and the offset with it.
QEVector3 ZeveviMissile::GetRandomTargetOffset() {
    const float R = GetDescriptor()->bNewTargetOffset ? 0.0f : 20.0f;
    const float a = QERand_Float(0.0f, kTwoPi);
    const float e = QERand_Float(0.0f, kHalfPi);
    // Followers cluster around their lead.
    const float r = leadSlot < 0 ? QERand_Float(0.3f * R, R) : QERand_Float(0.1f * R, 0.2f * R);
    const float up = r * sinf(e);
    return QEVector(r * sinf(a) * cosf(e), up < 500.0f ? up : 500.0f, -r * cosf(a) * cosf(e));
}

// Rebuilds the world matrix from roll, then pitch, then yaw, with the position set last. It also
// advances the spin, so each extra call in a frame turns a spinning missile further.
void ZeveviMissile::UpdateMatrix() {
    ZeveviMissileDescriptor* d = GetDescriptor();
    if (d->bSpin) {
        roll -= kSpinRate * gUpdateTimeDelta;
    }
    if (!pLocalToWorld) {
        pLocalToWorld = &ownMatrix;
    }
    Matrix r, p, y, rp, m;
    r.SetIdentity();
    r.SetRotationRoll(roll);
    p.SetIdentity();
    p.SetRotationPitch(pitch);
    y.SetIdentity();
    y.SetRotationYaw(yaw);
    rp.Multiply(&r, &p);
    m.Multiply(&rp, &y);
    m.SetTranslation(position);
    float scale = d->modelScale;
    // The shrink-out flag: the model fades to nothing over the last half
    // second of a set lifetime.
    if (d->bShrinkOut && lifetime > 0.0f && state == ZEVEVI_FLYING) {
        // With a lifetime of 3 seconds and 2.8 flown, 0.2 remain and the model is drawn at 0.4 of
        // its scale; with 0.5 or more left the factor is held at 1.
        const float remaining = lifetime - stateTimer;
        const float s = 2.0f * (remaining > 0.0f ? remaining : 0.0f);
        scale *= s < 1.0f ? s : 1.0f;
    }
    pLocalToWorld->Scale3x3(&m, scale);
    // The model shares this matrix and has to be told that it was changed behind its back.
    if (pModel && pLocalToWorld == pModel->GetLocalToWorld()) {
        pModel->SetLocalToWorldDirty();
    }
}

void ZeveviMissile::Update() {
    if (state == ZEVEVI_HIDDEN) {
        collisionInfo.enabled = 0;
        return;
    }
    // The step is a global that everything called below reads, so it must be put back on the way
    // out. A return added in between would leave the altered step in force for whatever updates
    // next.
    const float savedDelta = gUpdateTimeDelta;
    // The player's missiles keep their pace when the game slows time.
    if (bFiredByPlayer) {
        gUpdateTimeDelta = gb.savedFrameTime;
    }
    GameProp::Update();
    stateTimer += gUpdateTimeDelta;
    UpdateSounds();
    if (state == ZEVEVI_FLYING) {
        LaunchedUpdate();
        UpdateMatrix();
        if (pTrail) {
            UpdateTrail();
        }
        // The state is tested again because LaunchedUpdate may just have exploded the missile.
        if (state == ZEVEVI_FLYING && GetDescriptor()->pFlash) {
            GetDescriptor()->pFlash->Emit(position, GetDescriptor()->flashSize);
        }
    } else if (state == ZEVEVI_FINISHING) {
        // After the explosion the trail stops emitting and is updated until it has run out; only
        // then is the missile hidden and free for another launch.
        if (pTrail) {
            pTrail->bEmitting = false;
            UpdateTrail();
        }
        if (!pTrail || pTrail->IsFinished()) {
            SetState(ZEVEVI_HIDDEN);
        }
    }
    gUpdateTimeDelta = savedDelta;
}

void ZeveviMissile::UpdateTrail() { pTrail->Update(position, -GetDir(), GetDescriptor()->collision.radius); }

// A given target point wins. Otherwise a follower goes for its lead while the slot is filled, and
// for the hero once the slot is empty. With no hero the aim is the missile's own position plus the
// offset, so the offset alone sets the heading.
QEVector3 ZeveviMissile::AimPoint() {
    if (pTargetPoint) {
        return *pTargetPoint + targetOffset;
    }
    BaseHeroInterface* hero = gb.pHeroInterface;
    const QEVector3 heroAim = hero ? hero->GetCollisionCentre() + targetOffset : position + targetOffset;
    if (leadSlot < 0) {
        return heroAim;
    }
    // The slot may hold a pooled missile relaunched since as another
    // salvo's follower: it only biases the aim, as the game has it. The
    // lead itself holds its slot: it goes for the hero, not for itself
    // (its aim would be its own offset, and it would never home).
    ZeveviMissile* lead = GetDescriptor()->pLeadMissiles[leadSlot];
    return lead && lead != this ? lead->position + targetOffset : heroAim;
}

void ZeveviMissile::Steer() {
    ZeveviMissileDescriptor* d = GetDescriptor();
    // For autoSeekTime seconds the missile homes; after that it keeps its yaw and tips towards
    // kNoseDown.
    if (stateTimer < d->autoSeekTime) {
        targetChangeTimer -= gUpdateTimeDelta;
        if (targetChangeTimer < 0.0f) {
            targetOffset = GetRandomTargetOffset();
            // The default of 0.6 gives a new offset every 0.3 to 0.6 seconds, which makes the path
            // waver.
            targetChangeTimer = QERand_Float(0.5f * d->targetChangeTime, d->targetChangeTime);
        }
        const QEVector3 to = AimPoint() - position;
        yaw = PXMath_TurnToAngle(yaw, PXMath_NormaliseAngle(PXMath_GetYaw(to)), turnRate, gUpdateTimeDelta);
        if (d->bSteersPitch) {
            pitch = PXMath_TurnToAngle(pitch, PXMath_NormaliseAngle(PXMath_GetPitch(to)), turnRate, gUpdateTimeDelta);
        }
    } else {
        pitch = PXMath_TurnToAngle(pitch, kNoseDown, turnRate, gUpdateTimeDelta);
    }
}

void ZeveviMissile::LaunchedUpdate() {
    ZeveviMissileDescriptor* d = GetDescriptor();
    // Takes the arc's sideways shift off, so that Steer aims from the plain path and does not
    // fight the arc. UpdatePosition puts the same shift back, so the conditions in both places
    // must match.
    if (d->bLoopingMissile && !bUnderWater) {
        position = position - arcDirection * arcOffset;
    }
    if (!bCollisionArmed && stateTimer > d->collisionOffTime) {
        ArmCollision();
    }
    Steer();
    UpdatePosition();
    // The loss is 100 units per second: from 700 the default cruise speed of 400 is reached after
    // three seconds. The floor also lifts a missile that started slower.
    speed -= 100.0f * gUpdateTimeDelta;
    if (speed < d->cruiseSpeed) {
        speed = d->cruiseSpeed;
    }
    smokeTimer += gUpdateTimeDelta;
    // Emits as many puffs as the time calls for, independent of frame rate: 0.12 on the timer with
    // a delay of 0.05 gives two puffs and carries 0.02 over. A delay of zero turns smoke off and
    // must not enter the loop, which would not end.
    while (d->smokeDelay > 0.0f && smokeTimer > d->smokeDelay) {
        if (d->pSmoke) {
            Matrix ref;
            if (smokeRefPoint >= 0 && pModel && pModel->GetRefPointWorldMatrix(smokeRefPoint, &ref)) {
                d->pSmoke->Emit(*ref.Translation3());
            } else {
                d->pSmoke->Emit(position);
            }
        }
        smokeTimer -= d->smokeDelay;
    }
    // The order counts: when the hero is hit, HitWorld is not run and no prop gets the projectile
    // messages.
    if (HitHero() || HitWorld()) {
        DoExplode();
        return;
    }
    if (lifetime > 0.0f && stateTimer >= lifetime) {
        DoExplode();
    }
}

bool ZeveviMissile::HitHero() {
    BaseHeroInterface* hero = gb.pHeroInterface;
    if (!hero || !hero->IsActive()) {
        return false;
    }
    const QEVector3 centre = hero->GetCollisionCentre();
    // A plain distance test against the hero's radius plus 10, compared in squares to spare the
    // root. It does not use the collision object, so it works before collision is armed.
    const float reach = hero->GetCollideRadius() + 10.0f;
    if ((centre - position).MagSquared() >= reach * reach) {
        return false;
    }
    // An invincible hero is neither hurt nor pushed and the event is not sent, but the missile
    // still explodes.
    if (!hero->IsInvincible()) {
        QEVector3 knock = centre - position;
        // The push is kept horizontal, whatever height the missile struck at.
        knock.y = 0.0f;
        knock = Normalise(knock) * kHeroKnock;
        event.Send(this, 0);
        HurtMessage hurt;
        hurt.Init(HurtMessage::TYPE_KNOCK_BACK, this, knock, false, HurtMessage::RUMBLE_STRONG,
                  hero->GetHeroType() == 1 ? 5.0f : 1.0f, false, true);
        hero->Message(&hurt);
    }
    // The mech's own collision centre comes with the mech: until then the
    // hero's test stands for both.
    return true;
}

void ZeveviMissile::UpdatePosition() {
    ZeveviMissileDescriptor* d = GetDescriptor();
    // Both helpers act for the rest of this function: the missile must not run into its own
    // sphere, nor into the collision it was told to ignore.
    QECollisionTempDisableHelper own(&collisionInfo, false);
    QECollisionTempDisableHelper ignore(pIgnoredCollision, false);
    QEVector3 step = PXMath_GetDirection(yaw, pitch) * (speed * gUpdateTimeDelta);
    previousPosition = position;
    if (bUnderWater) {
        waterSurface = PXWaterVolume::GetWaterSurface(position + step);
        // Holds the missile at the surface instead of letting it leap out. HitWorld explodes it
        // only above the surface, so being exactly on it is allowed.
        if (waterSurface > kNoSurface && position.y + step.y > waterSurface) {
            step.y = waterSurface - position.y;
        }
    }
    if (d->bLoopingMissile && !bUnderWater) {
        position = position + arcDirection * arcOffset;
        if (pTargetPoint) {
            const QEVector3 a = *pTargetPoint - launchPosition;
            const QEVector3 b = position + step - launchPosition;
            const float aa = a.Dot(a);
            // A target on the launch point gives no arc (it would divide by 0).
            if (aa > 1e-6f) {
                // The share of the way from launch to target, measured along the straight line
                // between them. With the target 1000 units off and 250 covered along that line, t
                // is 0.25; it is held between 0 and 1 for the curve.
                float t = a.Dot(b) / aa;
                t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
                const float offset = kArcHeight * Tools_GetCurve(t);
                // Position already carries the old offset, so only the difference is added to the
                // step. The new offset is kept for LaunchedUpdate to take off next frame.
                step = step + arcDirection * (offset - arcOffset);
                arcOffset = offset;
            }
        }
    }
    if (d->bLiftOffGround) {
        QECollisionResult ground;
        ground.Init();
        QEVector3 from = position + step;
        from.y += 100.0f;
        if (QECollision_GetGroundPoint(from, 200.0f, &ground, 0, 0, nullptr, QECOLLISION_MODE_ALL) &&
            ground.pos.y >= position.y + step.y - 20.0f) {
            // Keeps the missile at least 20 above the ground found. At height 50 with a step of
            // -10 and ground at 30, the step becomes 0 and the missile stays at 50.
            step.y = ground.pos.y + 20.0f - position.y;
        }
    }
    if (bCollisionArmed) {
        QEVector3 move = step;
        collisionObject.Update(&move, 0.0f);
        QEProp* wallProp = collisionObject.HasHitWall() ? collisionObject.GetProp() : nullptr;
        if (wallProp && wallProp->pDescriptor && (wallProp->pDescriptor->searchMask & (u32)d->ignoredTypes)) {
            // A wall of an ignored type does not stop the missile: the collision object is moved
            // to where the full step would have ended.
            collisionObject.Move(position + step);
        }
        position = collisionObject.GetPos();
    } else {
        position = position + step;
    }
}

bool ZeveviMissile::HitWorld() {
    // Under water the flight ends when the surface is lost, passed or the volume left; the
    // contacts further down are not looked at.
    if (bUnderWater) {
        return waterSurface <= kNoSurface || position.y > waterSurface ||
               !PXWaterVolume::IsWithin(position, nullptr, nullptr);
    }
    if (!bCollisionArmed || !collisionObject.HasHitAnything()) {
        return false;
    }
    // Floor, wall and roof are asked in this order and the first with a result names the prop. A
    // contact without a prop simply explodes the missile.
    QECollisionResult* hit = collisionObject.floor.LastResult();
    if (!hit) {
        hit = collisionObject.wall.LastResult();
    }
    if (!hit) {
        hit = collisionObject.roof.LastResult();
    }
    QEProp* prop = hit ? hit->GetProp() : nullptr;
    if (!prop) {
        return true;
    }
    const u32 types = prop->pDescriptor ? prop->pDescriptor->searchMask : 0;
    // Ignored types let the missile fly on, unless the prop is also an enemy.
    if ((types & (u32)GetDescriptor()->ignoredTypes) && !(types & PROP_Enemy)) {
        return false;
    }
    TwoWordMessage shatter;
    shatter.id = MSG_SHATTER;
    shatter.value = 0;
    prop->Message(&shatter);
    HitByProjectileMessage struck;
    struck.pProjectile = this;
    struck.pResult = hit;
    struck.bOwnedByHero = bFiredByPlayer ? 1 : 0;
    struck.bFlag = 0;
    struck.value = damage;
    // A team that was set wins; otherwise 0 stands for the player's missiles and 1 for the rest.
    struck.trailing = team >= 0 ? team : (bFiredByPlayer ? 0 : 1); // the team
    prop->Message(&struck);
    // The flag was cleared before sending, so finding it set means the prop answered through the
    // message. The owner is then told.
    if (struck.bFlag && pOwner) {
        pOwner->SimpleMessage(218);
    }
    // The struck prop is also sent a collect request on behalf of the owner, so a player's missile
    // can fetch things from afar.
    if (bFiredByPlayer && pOwner && pOwner->pLocalToWorld) {
        CollectRequestMsg collect;
        collect.pCollector = pOwner;
        collect.pCollectorPos = pOwner->GetPosPtr();
        collect.collectHeight = 100.0f;
        collect.collectRadius = 400.0f;
        collect.fieldStrength = 1.0f;
        collect.broadcastRadius = 400.0f;
        collect.count = 1;
        prop->Message(&collect);
    }
    return true;
}

void ZeveviMissile::DoExplode() {
    ZeveviMissileDescriptor* d = GetDescriptor();
    collisionInfo.enabled = 0;
    // Leaving the flying state before the blast goes out keeps a MSG_EXPLODE that comes back to
    // this missile from exploding it again, since Message acts on that one only in flight.
    SetState(pTrail ? ZEVEVI_FINISHING : ZEVEVI_HIDDEN);
    if (gb.pExplosionDesc) {
        ExplosionInit blast;
        blast.Init(position, this, 49, true);
        blast.scale = d->explosionScale;
        blast.sound = d->sndMissileExplosion;
        ((ExplosionDescriptor*)gb.pExplosionDesc)->Spawn(&blast);
    }
    if (d->bStopLaunchOnExplode) {
        PXSound_Stop(&launchVoice);
    }
    ExplodeMsg blast;
    blast.pExploding = this;
    blast.pSource = nullptr;
    blast.value = 0;
    blast.bFlag0 = 0;
    blast.bFlag1 = 0;
    blast.bHurtEnemies = 1;
    blast.value2 = 0;
    gb.enemyList.SendMessage(&blast, PROP_ExplodeMsg, position, kExplodeRadius);
    gb.propList.SendMessage(&blast, PROP_ExplodeMsg, position, kExplodeRadius);
    QEProp* wallProp = collisionObject.HasHitWall() ? collisionObject.GetProp() : nullptr;
    // The wall prop gets the blast directly, whether or not the broadcasts reach it.
    if (wallProp && wallProp != this) {
        wallProp->Message(&blast);
    }
    // Only the missile that holds the slot may free it; a follower carries the same index. Once it
    // is empty, the followers turn to the hero.
    if (leadSlot >= 0 && d->pLeadMissiles[leadSlot] == this) {
        d->pLeadMissiles[leadSlot] = nullptr;
    }
    bIsLead = false;
}

void ZeveviMissile::UpdateSounds() {
    ZeveviMissileDescriptor* d = GetDescriptor();
    if (pTrailFader) {
        // Only the lead of a salvo plays the loop.
        pTrailFader->Update(d->sndMissileTrail, true, bIsLead, this, nullptr, 0, -1);
    }
    // The launch sound waits for its turn on the game clock and is played once. A type without a
    // sound leaves the voice at 0.
    if (bLaunchSoundPending && gb.gameTime >= launchSoundTime) {
        launchVoice = d->sndMissileLaunch ? PXSound_Play3d(d->sndMissileLaunch, &position, 0, -1, 0.0f,
                                                           d->bLaunchSndFollow)
                                          : 0;
        bLaunchSoundPending = false;
    }
}

void ZeveviMissile::Draw() {
    // The model disappears with the explosion, even while the trail is still running out.
    if (state == ZEVEVI_FLYING) {
        GameProp::Draw();
    }
}

void ZeveviMissile::Message(QEMessage* message) {
    switch (message->id) {
    case TargetRequestMsg::kIdAlt:
        // A type that cannot be ranged leaves at once, so the base class does not see the request
        // either.
        if (!GetDescriptor()->bRangable) {
            return;
        }
        // Only a missile in flight offers itself as a target; a hidden or finishing one adds no
        // answer.
        if (state == ZEVEVI_FLYING) {
            TargetRequestMsg* m = (TargetRequestMsg*)message;
            TargetRequestMsg::TargetNode node;
            node.pos = node.pos2 = position;
            node.pProp = this;
            node.flags[0] = 1;
            node.flags[1] = node.flags[2] = node.flags[3] = 0;
            m->answers.Add(node);
        }
        break;
    case LookRequestMsg::kId:
        if (!GetDescriptor()->bRangable) {
            return;
        }
        if (state == ZEVEVI_FLYING) {
            LookRequestMsg::LookNode node;
            node.pos = node.pos2 = position;
            node.pProp = this;
            ((LookRequestMsg*)message)->answers.Add(node);
        }
        break;
    case MSG_EXPLODE:
    case MSG_RADIZU_PUNCH:
    case 5:
        if (state == ZEVEVI_FLYING) {
            DoExplode();
        }
        break;
    case MSG_HIT_BY_PROJECTILE:
        DoExplode();
        break;
    case MSG_PROJECTILE_TEST_FLAG:
        ((TestFlagMsg*)message)->bFlag = 1;
        break;
    case -4:
        SetState(ZEVEVI_HIDDEN);
        if (pTrailFader) {
            pTrailFader->player.Message(message);
        }
        break;
    default:
        break;
    }
    GameProp::Message(message);
}
