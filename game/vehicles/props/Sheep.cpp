/*
 * Runs a sheep that wanders near where it stands, can be lifted by a hook and counts as rescued
 * once put down in the right place. Update steps the state machine: the idle state chooses a speed
 * and heading and moves the sheep, then Ground corrects that move against the level and settles
 * bAirborne and the platform link. While the sheep is carried, pick-up messages pose it instead.
 * The matrix behind pLocalToWorld holds the position for all of this, so Message leaves everything
 * to the base class while it is null.
 */
#include "game/vehicles/props/Sheep.h"

#include <cmath>
#include <cstdio>

#include "engine/collision/QECollisionManager.h"
#include "engine/core/System_GC.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PXMath.h"
#include "framework/PXPath.h"
#include "framework/PXWaterVolume.h"
#include "framework/PropFlags.h"
#include "framework/sound/PXSound.h"
#include "game/actors/CharacterServices.h"
#include "game/actors/PlatformObject.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hud/Hud.h"
#include "game/props/base/PropMessages.h"

namespace {

const float kPi = 3.14159265f;
const float kCarryTurn = 2.0f * kPi / 3.0f;
const int kRegionPathType = 1;
const float kTargetReach = 20.0f;
const float kGroundRay = 200.0f;
const float kNormalRate = 6.0f;
// The bit SheepDescriptor::LoadDone adds to searchMask; every collision query here passes it as
// its ignore mask.
const int kIgnoreSheepItems = (int)SheepDescriptor::PROP_EXPLODE_MSG;

float DistSq(const QEVector3& a, const QEVector3& b) {
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return x * x + y * y + z * z;
}

} // namespace

// Each row is enter, exit, update. The carried state has no update because OnPickUp poses the
// sheep on each message.
const PXStateMachine<Sheep>::State Sheep::stateTable[2] = {
    {&Sheep::IdleEnter, nullptr, &Sheep::IdleUpdate},
    {&Sheep::PickedUpEnter, &Sheep::PickedUpExit, nullptr},
};

// ------------------------------------------------------------ descriptor

void SheepDescriptor::Init() {
    BaseVehicleRescuePropDescriptor::Init();
    sndLaunch = 0;
    launchPitch = 1.0f;
}

bool SheepDescriptor::LoadLine(QEIniLine* line) {
    if (BaseVehicleRescuePropDescriptor::LoadLine(line)) {
        return true;
    }
    return line->LoadFloat("launchPitch", &launchPitch) || PXSound_LoadLine(line, "sndLaunch", &sndLaunch);
}

void SheepDescriptor::LoadDone() {
    GamePropDescriptor::LoadDone();
    // Added with OR so the bits already in the mask survive.
    searchMask |= PROP_EXPLODE_MSG;
}

// ------------------------------------------------------------ life

void Sheep::Init() {
    BaseVehicleRescueProp::Init();
    nextBleat = 0.0f;
    range = 1.0f;
    bAirborne = bInZone = 0;
    fadeTimer = 0.0f;
    pickDist = 300.0f;
    collision = QECollisionInfo{};
    collision.enabled = 1;
    collision.prop = this;
    savedEnable = 1;
    pPlatform = nullptr;
    scorchTimer = 0.0f;
    bHasRegion = 0;
    pRegionSegment = nullptr;
    region = BoundingRegion{};
    homePos = QEVector(0.0f, 0.0f, 0.0f);
    // No state table yet: Reset installs it, and the sheep enters its first state there.
    states.Init(nullptr, this, nullptr);
    yaw = wobblePhase = 0.0f;
    areaMin = areaMax = targetPoint = previousPos = homePos;
    attachPoint = -1;
    pWalk = pIdle = pPanic = pFallOver = nullptr;
    groundNormal = QEVector(0.0f, 1.0f, 0.0f);
    velocity = launchVelocity = homePos;
    // A marker, not an angle. While it is set, IdleUpdate may steer the sheep.
    carryYawOffset = kNotCarried;
    initialMatrix.SetIdentity();
    pickUpBlend = 0.0f;
}

bool Sheep::LoadLine(QEIniLine* line) {
    if (BaseVehicleRescueProp::LoadLine(line)) {
        return true;
    }
    return line->LoadFloat("pickDist", &pickDist) || line->LoadFloat("range", &range);
}

void Sheep::LoadDone() {
    GameProp::LoadDone();
    // The loaded range is in hundreds of units: the default 1 becomes 100 to each side. A second
    // LoadDone without an Init would multiply it again.
    range *= 100.0f;
    if (pModel) {
        // This is the model's own matrix, so writing through pLocalToWorld moves the model;
        // SetLocalToWorldDirty must follow such writes.
        pLocalToWorld = pModel->GetLocalToWorld();
        attachPoint = pModel->GetRefPointIndex("r_044_sheep");
    }
    if (pLocalToWorld) {
        // The placed pose, which Reset and a fall into water both return to.
        initialMatrix = *pLocalToWorld;
    }
    if (animScript) {
        pWalk = animScript->GetAnim("walk");
        pIdle = animScript->GetAnim("idle");
        pPanic = animScript->GetAnim("panic");
        pFallOver = animScript->GetAnim("fallOver");
    }
    previousPos = homePos = pLocalToWorld ? GetPos() : homePos;
    // Kept as placed: a sheep at home in water resets and hops every frame.
    if (pLocalToWorld && PXWaterVolume::IsWithin(homePos, nullptr, nullptr)) {
        printf("Sheep %d: placed in water at %g %g %g, it resets and hops every frame\n", id, homePos.x, homePos.y,
               homePos.z);
    }
}

void Sheep::OnPropSwapIn() {
    BaseVehicleRescueProp::OnPropSwapIn();
    QECollisionManager* manager = gQE.GetCollisionManager();
    if (!manager || !pLocalToWorld) {
        return;
    }
    const QEVector4 one = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
    // The sphere is registered with this sheep's collision record, whose enabled flag the code
    // below switches on and off.
    manager->AddSphere(pLocalToWorld->Translation3(), SheepDescriptor::kSphereRadius, SheepDescriptor::kSphereHeight,
                       one, QECOLLISION_MODE_DYNAMIC, &collision, (unsigned)GetDescriptor()->materialID);
}

void Sheep::Resolve() {
    BaseVehicleRescueProp::Resolve();
    if (pLocalToWorld) {
        SetupSheepRegion(GetPos());
    }
}

void Sheep::Reset() {
    // Cleared before the idle state is entered, because IdleEnter picks the size of the wander
    // area by it.
    bRescued = 0;
    wobblePhase = QERand_Float(0.0f, 32.0f);
    if (pLocalToWorld) {
        *pLocalToWorld = initialMatrix;
        previousPos = GetPos();
    }
    carryYawOffset = kNotCarried;
    pickUpBlend = 0.0f;
    scorchTimer = 0.0f;
    groundNormal = QEVector(0.0f, 1.0f, 0.0f);
    velocity = launchVelocity = QEVector(0.0f, 0.0f, 0.0f);
    SetColour(1.0f, 1.0f, 1.0f, 1.0f);
    states.Init(stateTable, this, nullptr);
    if (pLocalToWorld) {
        // Must come after the matrix is restored: IdleEnter centres the area on the current
        // position and reads the yaw from the matrix.
        states.SetState(this, STATE_IDLE);
    }
    PlatformDetach();
    EnableCollision();
    BaseVehicleRescueProp::Reset();
}

void Sheep::Deinit() {
    states.Deinit(this);
    BaseVehicleRescueProp::Deinit();
}

// ------------------------------------------------------------ helpers

void Sheep::PlayAnim(QEAnim* anim, float tween) {
    if (animScript && anim) {
        animScript->SetAnim(anim, 1.0f, tween, 0);
    }
}

// WRAPPED counts too, so a looping animation is finished once it has gone round.
bool Sheep::AnimFinished() const {
    return animScript && animScript->GetCurrentAnim() &&
           (animScript->current.flags & (QEAnimScript_AnimInfo::FINISHED | QEAnimScript_AnimInfo::WRAPPED)) != 0;
}

void Sheep::SetColour(float r, float g, float b, float a) {
    if (pModel) {
        pModel->SetColour(r, g, b, a);
    }
}

// Without the reference point the offset is 0 and the hook takes the sheep at its origin.
float Sheep::GetAttachYOffset() const {
    return pModel && attachPoint >= 0 ? pModel->GetRefPointOrigin(attachPoint).y : 0.0f;
}

// Finds the nearest path of the region type and accepts it only if pos lies inside. The region
// member is overwritten even when it is refused, so test bHasRegion before using it. Without a
// region, the area box alone limits the wandering.
void Sheep::SetupSheepRegion(const QEVector3& pos) {
    bHasRegion = 0;
    PXPathIterator nearest = PXPathManager::NearestPoint(kRegionPathType, pos);
    if (!nearest.pSegment) {
        return;
    }
    region.Init(nearest.pSegment);
    if (region.IsPointWithin(pos)) {
        bHasRegion = 1;
        pRegionSegment = nearest.pSegment;
    }
}

void Sheep::SetNewTargetPoint() {
    if (pPlatform) {
        targetPoint = GetPos();
        return;
    }
    // One draw after another: a call's arguments are taken in an order
    // each compiler chooses, and the wander must be the same in every build.
    const float x = QERand_Float(areaMin.x, areaMax.x);
    // IdleEnter gives both y bounds the same height, so the target stays level with the point
    // where idling began.
    const float y = QERand_Float(areaMin.y, areaMax.y);
    const float z = QERand_Float(areaMin.z, areaMax.z);
    targetPoint = QEVector(x, y, z);
    if (bHasRegion && !region.IsPointWithin(targetPoint)) {
        // A draw outside the region is replaced by home, not repeated, so choosing a target never
        // loops.
        targetPoint = homePos;
    }
}

// Height is ignored and the edges count as outside.
bool Sheep::InArea(const QEVector3& p) const {
    return p.x > areaMin.x && p.x < areaMax.x && p.z > areaMin.z && p.z < areaMax.z;
}

void Sheep::DetermineNextBleatTime() {
    nextBleat = gb.gameTime + QERand_Float(IDLE_BLEAT_DELAY_MIN, IDLE_BLEAT_DELAY_MAX);
}

void Sheep::SoundIdleBleat() {
    if (gb.gameTime >= nextBleat) {
        PXSound_Play3d(SND_BLEAT, GetPosPtr());
        DetermineNextBleatTime();
    }
}

void Sheep::PlatformAttach(QEProp* prop) {
    // Ground calls this on each landed update, so staying on the same platform sends nothing.
    if (!prop || prop == pPlatform) {
        return;
    }
    if (pPlatform) {
        PlatformDetach();
    }
    PlatformAttachDetachMsg m;
    m.Init(MSG_PLATFORM_ATTACH, this, &collision, false);
    prop->Message(&m);
    // The platform's handler sets the answer. If it refuses, pPlatform stays null and the next
    // landing asks again.
    if (m.bAccepted) {
        pPlatform = prop;
    }
}

void Sheep::PlatformDetach() {
    if (!pPlatform) {
        return;
    }
    PlatformAttachDetachMsg m;
    m.Init(MSG_PLATFORM_DETACH, this, &collision, false);
    QEProp* platform = pPlatform;
    // Cleared before the message goes out, so a detach sent back by the platform finds nothing to
    // do and the two cannot call each other endlessly.
    pPlatform = nullptr;
    platform->Message(&m);
}

// Pair each call with EnableAllSheepCollision. A second call in between would save the zeros
// written by the first and leave the sheep switched off. The cast needs every instance of this
// descriptor to be a Sheep.
void Sheep::DisableAllSheepCollision() {
    for (QEProp* p = pDescriptor->pFirstInstance; p; p = p->pNextInstance) {
        Sheep* s = (Sheep*)p;
        s->savedEnable = s->collision.enabled;
        s->collision.enabled = 0;
    }
}

void Sheep::EnableAllSheepCollision() {
    for (QEProp* p = pDescriptor->pFirstInstance; p; p = p->pNextInstance) {
        Sheep* s = (Sheep*)p;
        // A sheep that was already off, such as a carried one, stays off.
        if (s->savedEnable) {
            s->collision.enabled = 1;
        }
    }
}

void Sheep::UnderWaterColorChange() {
    if (!pModel) {
        return;
    }
    const bool bWet = PXWaterVolume::IsWithin(GetPos(), nullptr, nullptr);
    QEVector4 c = QEVector(pModel->colour[0], pModel->colour[1], pModel->colour[2], pModel->colour[3]);
    // The tint starts from the model's current colour. The wet rate is 1 and the dry rate 0.05, so
    // the sheep darkens quickly and recovers slowly, from scorching as well.
    c = bWet ? PXMath_Smooth(c, QEVector(0.35f, 0.4f, 0.4f, 1.0f), 1.0f, gUpdateTimeDelta)
             : PXMath_Smooth(c, QEVector(1.0f, 1.0f, 1.0f, 1.0f), 0.05f, gUpdateTimeDelta);
    SetColour(c.x, c.y, c.z, c.w);
}

// ------------------------------------------------------------ frame

void Sheep::Update() {
    BaseVehicleRescueProp::Update();
    if (!pLocalToWorld) {
        return;
    }
    UnderWaterColorChange();
    // Taken before the state moves the sheep: Ground sweeps from here to the new position.
    // Movement by a platform between updates is therefore not swept.
    previousPos = GetPos();
    states.Update(this);
    // The framework prop's update has animated the script already.
    if (scorchTimer > 0.0f) {
        // Set again each update, after the water tint, which would otherwise start pulling the
        // black back to white.
        SetColour(0.1f, 0.1f, 0.1f, 1.0f);
        scorchTimer -= gUpdateTimeDelta;
        // Reached once per scorch, so one OFF message answers the ON sent by Scorch. Being
        // scorched again before this restarts the time.
        if (scorchTimer <= 0.0f) {
            SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
        }
    }
}

void Sheep::IdleEnter() {
    const float h = bRescued ? kRescuedRange : range;
    const QEVector3 pos = GetPos();
    // Centred on the present position, not on home, so a sheep put down elsewhere wanders there.
    // At x = 500 with a range of 100 it keeps to 400 to 600.
    areaMin = QEVector(pos.x - h, pos.y, pos.z - h);
    areaMax = QEVector(pos.x + h, pos.y, pos.z + h);
    SetNewTargetPoint();
    velocity.y = 100.0f;
    yaw = PXMath_GetYaw(pLocalToWorld);
    PlayAnim(pWalk, 0.0f);
    DetermineNextBleatTime();
    // After the return from water, Ground would otherwise sweep all the way from the water to
    // home.
    previousPos = pos;
}

void Sheep::IdleUpdate() {
    const float dt = gUpdateTimeDelta;
    if (PXWaterVolume::IsWithin(GetPos(), nullptr, nullptr)) {
        *pLocalToWorld = initialMatrix;
        fadeTimer = 1.0f;
        // Called directly because the state is already idle; it rebuilds the area around home and
        // takes the yaw from the restored matrix.
        IdleEnter();
    }
    if (fadeTimer != 0.0f) {
        fadeTimer = fadeTimer - dt > 0.0f ? fadeTimer - dt : 0.0f;
        // Runs from 0 to 1 over the second after a water reset: with 0.75 left on the timer, alpha
        // is 0.25.
        fadeAlpha = 1.0f - fadeTimer;
    }
    const QEVector3 pos = GetPos();
    if (DistSq(pos, targetPoint) < kTargetReach * kTargetReach) {
        SetNewTargetPoint();
    }

    float s = 0.0f;
    BaseHeroInterface* hero = gb.pHeroInterface;
    const bool bHeroNear = hero && hero->GetPosPtr() && DistSq(*hero->GetPosPtr(), pos) < kHeroNear * kHeroNear;
    if (!bHeroNear && !pPlatform) {
        // The wobble is multiplied by 4 and clamped: 0.1 gives 0.4 of full speed, 0.25 or more
        // gives full speed, and 0 or less makes the sheep stand. wobblePhase is random per sheep,
        // so a flock does not start and stop together.
        s = 4.0f * QERand_Wobble(0.1f * gb.gameTime + wobblePhase);
        s = s < 0.0f ? 0.0f : (s > 1.0f ? 1.0f : s);
    }

    // Comparing with exactly 0 is sound here, because s is either never raised from 0 or clamped
    // to it.
    QEAnim* wanted = s == 0.0f ? pIdle : pWalk;
    QEAnim* current = animScript ? animScript->GetCurrentAnim() : nullptr;
    // The fall is left to play out; the block below ends it and gives the sheep its hop.
    if (current != wanted && current != pFallOver) {
        PlayAnim(wanted, 0.5f);
    }
    if (current && current == pFallOver && AnimFinished()) {
        PlayAnim(pIdle, 0.5f);
        velocity.y = kHopSpeed;
    }

    QEVector3 toTarget = targetPoint - pos;
    const float targetYaw = PXMath_GetYaw(toTarget);
    // Once hooked, the sheep keeps the heading OnHookRequest gave it. Otherwise s is also the
    // turning rate, so a slower sheep turns more slowly.
    if (carryYawOffset == kNotCarried) {
        yaw = PXMath_SmoothToAngle(yaw, targetYaw, s, dt);
    }
    const QEVector3 fwd = PXMath_GetDirection(yaw);
    velocity.x = fwd.x * SPEED * s;
    velocity.z = fwd.z * SPEED * s;
    velocity.y -= GRAVITY * dt;
    // x and z are rebuilt on every update, so the throw adds to them afresh, but y carries over
    // and would pile up. OnPutDown therefore gives a throw no height.
    velocity = velocity + launchVelocity;
    launchVelocity.x = PXMath_Dampen(launchVelocity.x, 1.0f, dt);
    launchVelocity.y = PXMath_Dampen(launchVelocity.y, 1.0f, dt);
    launchVelocity.z = PXMath_Dampen(launchVelocity.z, 1.0f, dt);

    *pLocalToWorld->Translation3() = pos + velocity * dt;
    // Leaving the wander area ends a throw at once instead of letting it fade.
    if (!InArea(GetPos())) {
        launchVelocity = QEVector(0.0f, 0.0f, 0.0f);
    }
    // Must follow the move: Ground takes the current position as the one wanted and may put the
    // sheep back.
    Ground();
    SoundIdleBleat();
    if (!bRescued) {
        Hud_AddBlip(GetPos(), BLIP_SHEEP);
    }
}

// Settles the move in two queries. On the ground, a sideways sweep first refuses a blocked step;
// then a second query, with all sheep switched off, looks for the floor. The result sets height,
// tilt, bAirborne and the platform.
void Sheep::Ground() {
    const float dt = gUpdateTimeDelta;
    QEVector3 newPos = GetPos();
    const QEVector3 lift = QEVector(0.0f, SheepDescriptor::kSphereHeight, 0.0f);
    const u8 ownEnable = collision.enabled;
    // Keeps the sweep from hitting the sheep's own sphere. Other sheep are still on, so they block
    // each other's way.
    collision.enabled = 0;
    QECollisionResult hit;
    if (!bAirborne) {
        hit.Init();
        // Both ends are raised by kSphereHeight, so the sphere is swept above the sheep's origin.
        // A hit cancels the whole step; there is no sliding along walls.
        if (QECollision_SweepSphereCollide(previousPos + lift, newPos + lift, SheepDescriptor::kSphereRadius, &hit,
                                           QECOLLISION_MODE_ALL, kIgnoreSheepItems)) {
            newPos = previousPos;
            velocity.y = 0.0f;
        }
    }
    // Must be restored before DisableAllSheepCollision saves the flags; otherwise this sheep would
    // be saved as off and stay off.
    collision.enabled = ownEnable;
    DisableAllSheepCollision();
    bool bLanded;
    hit.Init();
    // In the air the path itself is swept, so landing takes real contact. On the ground a vertical
    // ray from 200 above to 200 below lets the sheep follow slopes and steps; a floor 150 lower is
    // taken at once, while a drop of 250 makes it airborne.
    if (bAirborne) {
        bLanded = QECollision_SweepSphereCollide(previousPos, newPos, SheepDescriptor::kSphereRadius, &hit,
                                                 QECOLLISION_MODE_ALL, kIgnoreSheepItems);
    } else {
        const QEVector3 ray = QEVector(0.0f, kGroundRay, 0.0f);
        bLanded = QECollision_RayCollide(newPos + ray, newPos - ray, &hit, QECOLLISION_MODE_ALL, kIgnoreSheepItems);
    }
    if (bLanded) {
        // Tested before velocity.y is zeroed below, while it still holds the speed of the fall.
        if (velocity.y < kFallOverSpeed) {
            PlayAnim(pFallOver, 0.0f);
        }
        // Smoothed so the body tilts gradually where the slope changes.
        groundNormal = PXMath_Smooth(groundNormal, hit.normal, kNormalRate, dt);
        QEVector3 up = groundNormal;
        // The rotation is rebuilt from yaw and the ground normal on each landed update, so a turn
        // must be written to yaw to last.
        PXMath_BuildMatrixFromFwd(pLocalToWorld, PXMath_GetDirection(yaw), &up);
        *pLocalToWorld->Translation3() = QEVector(newPos.x, hit.pos.y, newPos.z);
        velocity.y = 0.0f;
        bAirborne = 0;
        PlatformAttach(hit.GetProp());
    } else {
        *pLocalToWorld->Translation3() = newPos;
        PlatformDetach();
        bAirborne = 1;
    }
    // Needed on both branches, or every sheep would stay without collision.
    EnableAllSheepCollision();
    if (pModel) {
        pModel->SetLocalToWorldDirty();
    }
}

void Sheep::PickedUpEnter() {
    PlayAnim(pPanic, 0.5f);
    DisableCollision();
    // A platform left attached would go on moving the sheep while the hook holds it.
    PlatformDetach();
}

void Sheep::PickedUpExit() {
    // The hook has been turning the matrix, not yaw, so yaw is read back to keep the heading the
    // sheep was carried in.
    yaw = PXMath_GetYaw(pLocalToWorld);
    carryYawOffset = kNotCarried;
    EnableCollision();
}

// ------------------------------------------------------------ messages

void Sheep::OnHookRequest(QEMessage* message) {
    HookTargetRequestMsg* m = (HookTargetRequestMsg*)message;
    const QEVector3 attach = GetPos() + *pLocalToWorld->YAxis3() * GetAttachYOffset();
    const float d2 = DistSq(attach, m->hookPos);
    // Distance is measured from the attach point, not the origin. The sheep declines when it is
    // out of reach or when an earlier candidate is as near or nearer, so a tie keeps the first.
    if (d2 > pickDist * pickDist || (m->pBest && d2 >= m->bestDistSq)) {
        BaseVehicleRescueProp::Message(message);
        return;
    }
    collision.enabled = 0;
    m->pBest = this;
    m->bestDistSq = d2;
    if (!m->bWantAttach) {
        return;
    }
    m->attachHeight = GetAttachYOffset();
    const float diff = PXMath_GetSmallestAngle(yaw, m->hookYaw);
    // The sheep hangs at one of three headings to the hook, 120 degrees apart: a difference of 30
    // degrees gives offset 0, 90 gives -120 and -90 gives 120.
    carryYawOffset = diff > kPi / 3.0f ? -kCarryTurn : (diff < -kPi / 3.0f ? kCarryTurn : 0.0f);
    yaw = m->hookYaw + carryYawOffset;
    pickUpBlend = 0.0f;
    BaseVehicleRescueProp::Message(message);
}

// True when the pose was taken (the message still goes on to the base).
bool Sheep::OnPickUp(QEMessage* message) {
    PickUpMessage* m = (PickUpMessage*)message;
    if (bAirborne || !m->pHook) {
        return false;
    }
    // The message repeats while the sheep is carried; the state change, sound and hooked flag
    // belong to the first one.
    if (states.GetState() != STATE_PICKED_UP) {
        states.SetState(this, STATE_PICKED_UP);
        if (GetDescriptor()->sndPickupReaction > 0) {
            PXSound_Play3d(GetDescriptor()->sndPickupReaction, GetPosPtr());
        }
        DelayHurtReactionSnd(2.0f);
        bHooked = 1;
    }
    // Grows by elapsed time per message and is full after a second. Each message closes that share
    // of the remaining gap, so the turn finishes sooner than a plain one-second blend.
    pickUpBlend += gUpdateTimeDelta;
    pickUpBlend = pickUpBlend < 0.0f ? 0.0f : (pickUpBlend > 1.0f ? 1.0f : pickUpBlend);
    Matrix turn, wanted;
    turn.SetIdentity();
    turn.SetRotationYaw(carryYawOffset);
    wanted.SetIdentity();
    // The wanted pose is the hook's rotation turned by the yaw offset chosen when the hook
    // attached.
    wanted.Multiply3x3(&turn, m->pHook);
    Matrix* ltw = pLocalToWorld;
    const float k = pickUpBlend;
    ltw->SetXAxis(*ltw->XAxis3() + (*wanted.XAxis3() - *ltw->XAxis3()) * k);
    ltw->SetYAxis(*ltw->YAxis3() + (*wanted.YAxis3() - *ltw->YAxis3()) * k);
    ltw->SetZAxis(*ltw->ZAxis3() + (*wanted.ZAxis3() - *ltw->ZAxis3()) * k);
    const QEVector3 hookY = *m->pHook->YAxis3();
    // The position is not blended. Subtracting the attach offset hangs the sheep by its reference
    // point: a hangOffset of -50 and an attach offset of 30 put the origin 80 below the hook along
    // its own axis.
    ltw->SetTranslation(*m->pHook->Translation3() + hookY * (m->hangOffset - GetAttachYOffset()));
    if (pModel) {
        pModel->SetLocalToWorldDirty();
    }
    return true;
}

void Sheep::OnPutDown(QEMessage* message) {
    const PutDownMessage* m = (const PutDownMessage*)message;
    // Outside a required zone the sheep is still released, but with no rescue and no throw.
    if (!m->bZoneRequired || bInZone) {
        // onRescued goes out once until Reset, while the sound and the throw come with each
        // accepted put-down.
        if (!bRescued) {
            bRescued = 1;
            onRescued.Send(this, 0);
        }
        PXSound_Play(SND_RESCUED);
        launchVelocity = QEVector(m->release.x, 0.0f, m->release.z);
    }
    // Without this, the ray in Ground would snap the sheep to a floor up to 200 below instead of
    // letting it fall.
    bAirborne = 1;
    states.SetState(this, STATE_IDLE);
}

void Sheep::OnSpawnIce(QEMessage* message) {
    SpawnIceMessage* m = (SpawnIceMessage*)message;
    // Only the sheep that was hit answers, and only if nobody has filled pSpawned yet.
    if (m->pSpawned || !m->pResult || m->pResult->GetProp() != this) {
        return;
    }
    if (gCharacterServices.SpawnIceCrystal && gb.pIceCrystalDesc) {
        QEProp* crystal = gCharacterServices.SpawnIceCrystal(gb.pIceCrystalDesc, m->pResult->pos, m->pResult->normal,
                                                             this, 6.0f);
        m->pSpawned = crystal;
        if (crystal) {
            AddIceCrystal(crystal);
        }
    }
    // The list may hold earlier crystals, so the rest also runs when none was made this time.
    if (!pIceCrystals) {
        return;
    }
    // A hit on a surface facing above this limit shatters the ice at once; lower ones keep it.
    if (m->pResult->normal.y > kIceFromBelow) {
        pIceCrystals->SimpleMessage(MSG_SHATTER);
        return;
    }
    // A crystal from below stays on the belly and plays the launch sound.
    const SheepDescriptor* d = GetDescriptor();
    if (d->sndLaunch > 0) {
        const int voice = PXSound_Play3d(d->sndLaunch, GetPosPtr());
        PXSound_SetPitch(voice, d->launchPitch);
    }
}

void Sheep::Scorch() {
    scorchTimer = kScorchSeconds;
    // Update sends the matching OFF when scorchTimer runs out.
    SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
}

void Sheep::Message(QEMessage* message) {
    // The handlers below use the matrix unchecked, so without one only the base sees the message.
    if (!pLocalToWorld) {
        BaseVehicleRescueProp::Message(message);
        return;
    }
    switch (message->id) {
    case MSG_HOOK_TARGET_REQUEST:
        // A rescued or airborne sheep cannot be hooked, but the base still gets the request. A
        // busy request is dropped entirely.
        if (bRescued || bAirborne) {
            break;
        }
        if (((HookTargetRequestMsg*)message)->busy) {
            return;
        }
        OnHookRequest(message);
        // OnHookRequest calls the base itself where that is wanted; a break here would deliver the
        // message twice.
        return;
    case MSG_PICK_UP: OnPickUp(message); break;
    case MSG_PUT_DOWN: OnPutDown(message); break;
    case MSG_HOOK_ZONE_LEAVE: bInZone = 0; break;
    case MSG_HOOK_ZONE_ENTER: bInZone = 1; break;
    case MSG_PLATFORM_MOVE:
        // A move that arrives after the sheep has left the platform is ignored.
        if (pPlatform) {
            const PlatformMoveMsg* m = (const PlatformMoveMsg*)message;
            if (m->pNewPos) {
                *pLocalToWorld->Translation3() = *m->pNewPos;
            }
            if (m->pAngleChange) {
                // Added to yaw because Ground rebuilds the rotation from it.
                yaw += m->pAngleChange->y;
            }
        }
        break;
    case MSG_PLATFORM_DETACH: PlatformDetach(); break;
    case MSG_SPAWN_ICE: OnSpawnIce(message); return;
    case MSG_EXPLODE: Scorch(); break;
    case MSG_AOE:
        if (((AOEMessage*)message)->kind == AOEMessage::KIND_FIRE) {
            Scorch();
        }
        break;
    case MSG_BOOMERANG: {
        QEProp* rang = ((BoomerangMessage*)message)->pBoomerang;
        // The service pointer may be unset, in which case a boomerang never scorches.
        if (rang && gCharacterServices.BoomerangHasAbility && gCharacterServices.BoomerangHasAbility(rang, 8)) {
            Scorch();
        }
        break;
    }
    case MSG_AOE_QUERY: ((AOEQuery*)message)->bAnswer = true; break;
    default: break;
    }
    BaseVehicleRescueProp::Message(message);
}
