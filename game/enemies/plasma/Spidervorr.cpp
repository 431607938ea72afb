/*
 * Runs two enemies on state machines: a shooter that turns on the spot and fires volleys of plasma
 * blasts, and a walker that follows a path. The shooter idles until the attack manager finds a
 * target, turns to the aim stored by the attack request message, fires its pooled blasts on
 * animation events and idles again. Damage interrupts this with a flinch, and health at zero or
 * below leads through the death clip to the destroyed state, where a separate death prop takes its
 * place. targetPoint, refreshed at the end of each update, serves the collision sphere and the
 * targeting answers. The walker uses a single state and needs its path resolved before entering
 * it.
 */
#include "game/enemies/plasma/Spidervorr.h"

#include <cmath>

#include "engine/collision/QECollisionManager.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "engine/render/grass/QEGrass.h"
#include "framework/PXMath.h"
#include "game/enemies/plasma/PlasmaBlast.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/base/PropEffects.h"
#include "game/props/base/PropMessages.h"

namespace {

// The row order has to match the STATE_ constants given to SetState; the first row is a state
// without handlers. Each row begins with the enter handler and ends with the update handler.
const PXStateMachine<Spidervorr>::State kSpiderStates[] = {
    {nullptr, nullptr, nullptr},
    {&Spidervorr::StateIdleEnter, nullptr, &Spidervorr::StateIdleUpdate},
    {nullptr, nullptr, &Spidervorr::StateFaceTargetUpdate},
    {&Spidervorr::StateLaunchEnter, nullptr, &Spidervorr::StateLaunchUpdate},
    {&Spidervorr::StateOuchEnter, nullptr, &Spidervorr::StateOuchUpdate},
    {&Spidervorr::StateDeathEnter, nullptr, &Spidervorr::StateDeathUpdate},
    {&Spidervorr::StateDestroyedEnter, nullptr, nullptr},
};

const PXStateMachine<SpiderVorrM1>::State kWalkerStates[] = {
    {&SpiderVorrM1::StateWalkEnter, nullptr, &SpiderVorrM1::StateWalkUpdate},
};

const char* kSpiderEvents[] = {"shoot", nullptr};
// Index of "shoot" in kSpiderEvents, so the two must change together.
const int kShootEvent = 0;
const int kExplosionSound = 49;
const float kSphereRadius = 800.0f;
const float kLaunchSpeed = 10000.0f;

} // namespace

// The order must match the ANIM_ constants that index anims. The three idle clips have to stay
// next to each other, because PlayRandomIdle adds a random offset to ANIM_IDLE.
const char* const SpidervorrDescriptor::kAnimNames[ANIM_COUNT] = {
    "Idle", "Idle_02", "Idle_03", "turn_01", "turn_04", "flinch", "shootEnter", "shootLoop", "shootExit", "death",
};
const float Spidervorr::kTurnRate = 0.4f;
const float Spidervorr::kLeadDistance = 1000.0f;
const float SpiderVorrM1::kClosedPathGap = 100.0f;
const float SpiderVorrM1::kPointReach = 200.0f;

// ------------------------------------------------------------------ descriptor

void SpidervorrDescriptor::Init() {
    GamePropDescriptor::Init();
    deathProp = nullptr;
    for (QEAnim*& a : anims) {
        a = nullptr;
    }
    // -1 marks a reference point or node that was not found; the users test for >= 0 and fall back
    // to the prop's own transform.
    plasmaRefPoint = waistNode = -1;
}

bool SpidervorrDescriptor::LoadLine(QEIniLine* line) {
    return line->LoadString("deathProp", &deathProp) || GamePropDescriptor::LoadLine(line);
}

void SpidervorrDescriptor::LoadDone() {
    GamePropDescriptor::LoadDone();
    for (int i = 0; i < ANIM_COUNT; i++) {
        anims[i] = pAnimScript ? pAnimScript->GetAnim(kAnimNames[i]) : nullptr;
    }
    if (pAnimScript) {
        pAnimScript->InitEvents(kSpiderEvents);
    }
    plasmaRefPoint = pModel ? pModel->GetRefPointIndex("r_A323_Plasma") : -1;
    waistNode = pAnimation ? pAnimation->GetNodeIndex("z_A323_waist") : -1;
    searchMask |= PROP_Enemy;
}

// ------------------------------------------------------------------ set-up

void Spidervorr::Init() {
    GameProp::Init();
    fsm.Init(kSpiderStates, this, nullptr);
    pDeathProp = nullptr;
    scale = aim = targetPoint = QEVector(0.0f, 0.0f, 0.0f);
    idleTime = 0.0f;
    health = FULL_HEALTH;
    bHurtOnce = false;
    for (QEProp*& b : blasts) {
        b = nullptr;
    }
    colInfo.enabled = 1;
    colInfo.prop = this;
    pShadow = nullptr;
    pAttackTarget = nullptr;
    shots = 0;
}

void Spidervorr::LoadDone() {
    GameProp::LoadDone();
    scale = QEVector(1.0f, 1.0f, 1.0f);
    // The scale is measured from the lengths of the placed matrix's axes, so an X axis of (0, 0,
    // 2) gives an x scale of 2. StateFaceTargetUpdate needs it, since it rebuilds the matrix from
    // a pure rotation.
    if (pLocalToWorld) {
        scale = QEVector(pLocalToWorld->XAxis3()->Magnitude(), pLocalToWorld->YAxis3()->Magnitude(),
                         pLocalToWorld->ZAxis3()->Magnitude());
    }
    QESceneManager* scene = QESceneManager::GetInstance();
    SpidervorrDescriptor* d = GetDescriptor();
    if (scene && d->deathProp && d->deathProp[0]) {
        // Creation is deferred and the pointer is filled in through its address, so pDeathProp and
        // the blasts can still be null and are tested before use. Deinit cancels the requests with
        // the same addresses.
        scene->CreatePropDeferred(d->deathProp, &pDeathProp);
    }
    fsm.SetState(this, STATE_IDLE, true);
    for (QEProp*& b : blasts) {
        if (scene) {
            scene->CreatePropDeferred("PlasmaBlast", &b);
        }
    }
    if (pModel && gEffectServices.ShadowInit) {
        pShadow = gEffectServices.ShadowInit(pModel, 2000.0f, nullptr, 500.0f, this);
    }
    targetPoint = pLocalToWorld ? GetPos() : QEVector(0.0f, 0.0f, 0.0f);
}

void Spidervorr::Resolve() {
    GameProp::Resolve();
    // Done here rather than in LoadDone, where the blasts have only just been requested. Each one
    // gets the spider's collision info as its owner.
    for (QEProp* b : blasts) {
        if (b) {
            static_cast<PlasmaBlast*>(b)->SetOwnerCollision(&colInfo);
        }
    }
}

void Spidervorr::OnPropSwapIn() {
    PXProp::OnPropSwapIn();
    // Swapping in can happen repeatedly; the flag keeps a second sphere from being added.
    if (bSphereAdded) {
        return;
    }
    if (QECollisionManager* manager = gQE.GetCollisionManager()) {
        // The sphere is given the address of targetPoint, not a copy made here, so that member
        // must stay in place while the sphere is registered.
        manager->AddSphere(&targetPoint, kSphereRadius, 0.0f, QEVector(1.0f, 1.0f, 1.0f, 1.0f),
                           QECOLLISION_MODE_DYNAMIC, &colInfo, 0);
        bSphereAdded = true;
    }
}

void Spidervorr::Reset() {
    GameProp::Reset();
    // Takes back the collision, death prop and shadow changes made by StateDestroyedEnter. The
    // death prop is disabled after its own reset, so it ends up off.
    colInfo.enabled = 1;
    if (pDeathProp) {
        pDeathProp->Reset();
        pDeathProp->Disable();
    }
    if (pShadow && gEffectServices.ShadowSetVisible) {
        gEffectServices.ShadowSetVisible(pShadow, true);
    }
    targetPoint = WaistPosition();
}

void Spidervorr::Deinit() {
    QESceneManager* scene = QESceneManager::GetInstance();
    if (scene) {
        scene->CancelPropDeferred(&pDeathProp);
        for (QEProp*& b : blasts) {
            scene->CancelPropDeferred(&b);
        }
    }
    GameProp::Deinit();
    if (pShadow && gEffectServices.ShadowDeinit) {
        gEffectServices.ShadowDeinit(pShadow);
    }
    pShadow = nullptr;
    fsm.Deinit();
}

// ------------------------------------------------------------------ frame

QEVector3 Spidervorr::WaistPosition() {
    // Falls back from the waist node to the prop's position, and without a transform to the last
    // known targetPoint.
    const int node = GetDescriptor()->waistNode;
    if (pModel && node >= 0) {
        return pModel->GetNodeWorldPosition(node);
    }
    return pLocalToWorld ? GetPos() : targetPoint;
}

void Spidervorr::Update() {
    // The state runs first, so a turn or a new clip is in place before the base update, and
    // targetPoint is taken last from the result.
    fsm.Update(this);
    GameProp::Update();
    if (pLocalToWorld) {
        // Slot 0 for every spider: with two, only the last one updated
        // pushes the grass (kept as the level data expects).
        QEVector3 sphere = GetPos();
        // The grass call takes the radius in the w component of the position.
        sphere.w = kSphereRadius;
        QEGrass_SetPushAwaySphere(sphere, 0);
    }
    targetPoint = WaistPosition();
}

void Spidervorr::Draw() {
    // Once destroyed, the death prop stands in for the spider's own model.
    if (!IsState(STATE_DESTROYED)) {
        GameProp::Draw();
    }
}

bool Spidervorr::FinishedAnim() const {
    // Having no script or clip counts as finished, so a spider with missing animations still moves
    // through its states. A looping clip counts as finished when it wraps.
    if (!animScript || !animScript->GetCurrentAnim()) {
        return true;
    }
    return (animScript->current.flags & (QEAnimScript_AnimInfo::FINISHED | QEAnimScript_AnimInfo::WRAPPED)) != 0;
}

bool Spidervorr::IsAnim(QEAnim* anim) const { return animScript && anim && animScript->GetCurrentAnim() == anim; }

void Spidervorr::PlayAnim(int anim) {
    QEAnim* a = GetDescriptor()->anims[anim];
    // A missing clip leaves the current one playing, so callers can't assume that the requested
    // animation has started.
    if (animScript && a) {
        animScript->SetAnim(a, 1.0f, 0.0f, 0);
    }
}

void Spidervorr::PlayRandomIdle() { PlayAnim(SpidervorrDescriptor::ANIM_IDLE + QERand_Int(0, 3)); }

void Spidervorr::Explode(const QEVector3& pos, const float& s) {
    if (gb.pExplosionDesc && gPropEffectServices.SpawnExplosion) {
        ExplosionInit init;
        init.Init(pos, nullptr, kExplosionSound, true);
        init.scale = s;
        gPropEffectServices.SpawnExplosion(gb.pExplosionDesc, init);
    }
}

// ------------------------------------------------------------------ states

void Spidervorr::StateIdleEnter() {
    PlayRandomIdle();
    idleTime = QERand_Float(1.5f, 3.0f);
    shots = 0;
}

void Spidervorr::StateIdleUpdate() {
    idleTime -= gUpdateTimeDelta;
    // Both the timer and the clip must be done. With idleTime at 2 s and a clip ending at 1.5 s,
    // 0.5 s remains, so the change waits for a later frame on which the clip reports finished or
    // wrapped.
    if (!FinishedAnim() || idleTime > 0.0f) {
        return;
    }
    // Only tells whether there is a target; pAttackTarget and aim are written by the
    // AttackRequestMsg case in Message.
    if (gb.pAttackManager && pLocalToWorld && gb.pAttackManager->GetNearestAttackTarget(this, GetPos(), 0)) {
        fsm.SetState(this, STATE_FACE_TARGET);
    } else {
        PlayRandomIdle();
    }
}

void Spidervorr::StateFaceTargetUpdate() {
    if (!pLocalToWorld) {
        return;
    }
    const float targetYaw = PXMath_NormaliseAngle(PXMath_GetYaw(aim));
    float yaw = PXMath_TurnToAngle(PXMath_NormaliseAngle(PXMath_GetYaw(pLocalToWorld)), targetYaw, kTurnRate,
                                   gUpdateTimeDelta);
    // Snapping to the exact target makes the equality test below reliable: with a target of 1.0
    // and a yaw of 0.995 the gap is 0.005, so yaw becomes exactly 1.0.
    if (std::fabs(PXMath_GetSmallestAngle(yaw, targetYaw)) <= 0.01f) {
        yaw = targetYaw;
    }
    Matrix turned;
    turned.SetIdentity();
    turned.SetRotationPYR(QEVector(0.0f, yaw, 0.0f));
    // The position is read before the matrix is rewritten and put back afterwards. Only yaw goes
    // into the new rotation, so pitch and roll are dropped and the spider stays upright.
    const QEVector3 at = GetPos();
    pLocalToWorld->Scale3x3(&turned, scale);
    pLocalToWorld->SetTranslation(at);
    // Turning goes on every frame, but a state change or a new turn clip waits until the running
    // clip ends.
    if (!FinishedAnim()) {
        return;
    }
    if (yaw == targetYaw) {
        fsm.SetState(this, STATE_LAUNCH);
    } else {
        // The side is chosen by the sign of aim along the X axis: with that axis at (1, 0, 0), an
        // aim of (0.6, 0, 0.8) gives 0.6 and plays turn_01, while (-0.6, 0, 0.8) plays turn_04.
        PlayAnim(pLocalToWorld->XAxis3()->Dot(aim) > 0.0f ? SpidervorrDescriptor::ANIM_TURN_01
                                                          : SpidervorrDescriptor::ANIM_TURN_04);
    }
}

void Spidervorr::StateLaunchEnter() {
    PlayAnim(SpidervorrDescriptor::ANIM_SHOOT_ENTER);
    // shots is both the volley count and the index of the next blast slot, so it must restart at
    // 0.
    shots = 0;
}

void Spidervorr::StateLaunchUpdate() {
    SpidervorrDescriptor* d = GetDescriptor();
    // Checked before the end of the clip, so a shot fired on its last frame is counted before the
    // volley size is compared.
    if (animScript && animScript->CheckEvent(kShootEvent)) {
        LaunchPlasma();
    }
    if (!FinishedAnim()) {
        return;
    }
    // The exit clip has to be tested first: shots is still at the volley size then, and the next
    // branch would restart that clip each time it ended.
    if (IsAnim(d->anims[SpidervorrDescriptor::ANIM_SHOOT_EXIT])) {
        fsm.SetState(this, STATE_IDLE);
    } else if (shots >= VolleySize()) {
        PlayAnim(SpidervorrDescriptor::ANIM_SHOOT_EXIT);
    } else if (IsAnim(d->anims[SpidervorrDescriptor::ANIM_SHOOT_ENTER]) ||
               IsAnim(d->anims[SpidervorrDescriptor::ANIM_SHOOT_LOOP])) {
        // The loop repeats until the volley is full; losing the target ends it early through the
        // exit clip.
        PlayAnim(pAttackTarget ? SpidervorrDescriptor::ANIM_SHOOT_LOOP : SpidervorrDescriptor::ANIM_SHOOT_EXIT);
    } else if (!animScript || !animScript->GetCurrentAnim()) {
        // Without clips there are no shoot events to wait for: the volley
        // ends at once.
        fsm.SetState(this, STATE_IDLE);
    }
}

void Spidervorr::LaunchPlasma() {
    if (shots < 0 || shots >= BLAST_COUNT) {
        return;
    }
    PlasmaBlast* blast = static_cast<PlasmaBlast*>(blasts[shots]);
    // A slot whose blast is still flying is skipped without raising shots, so a later shoot event
    // tries the same slot again.
    if (!blast || blast->state == PROJECTILE_FIRE || !pModel || !pLocalToWorld) {
        return;
    }
    Matrix point;
    // The spider's own matrix is the muzzle when the model has no plasma reference point.
    point = *pLocalToWorld;
    const int ref = GetDescriptor()->plasmaRefPoint;
    if (ref >= 0) {
        pModel->GetRefPointWorldMatrix(ref, &point);
    }
    const QEVector3 from = *point.Translation3();
    QEVector3 dir = *point.ZAxis3() * -1.0f;
    if (pAttackTarget && pAttackTarget->pLocalToWorld) {
        dir.y = pAttackTarget->GetPos().y - from.y;
    }
    dir = Normalise(dir);
    // The steering command must be set for this shot before the launch, as StartFire keeps
    // whatever command is there. The blast therefore starts from rest and gathers speed along aim;
    // kLaunchSpeed doesn't set its flight speed.
    blast->SetVelocity(aim);
    blast->StartFire(from, dir * kLaunchSpeed);
    shots++;
}

void Spidervorr::StateOuchEnter() {
    PlayAnim(SpidervorrDescriptor::ANIM_FLINCH);
    bHurtOnce = true;
}

void Spidervorr::StateOuchUpdate() {
    if (FinishedAnim()) {
        // Goes back to idle rather than to an interrupted volley; StateIdleEnter then clears the
        // shot count.
        fsm.SetState(this, STATE_IDLE);
    }
}

void Spidervorr::StateDeathEnter() { PlayAnim(SpidervorrDescriptor::ANIM_DEATH); }

void Spidervorr::StateDeathUpdate() {
    if (FinishedAnim()) {
        fsm.SetState(this, STATE_DESTROYED);
    }
}

void Spidervorr::StateDestroyedEnter() {
    colInfo.enabled = 0;
    if (pShadow && gEffectServices.ShadowSetVisible) {
        gEffectServices.ShadowSetVisible(pShadow, false);
    }
    // The death prop takes over the spider's transform before it is enabled and updated, so it
    // appears where the spider stood. The shatter message comes last, once the prop is active and
    // in place.
    if (pDeathProp && pDeathProp->pLocalToWorld && pLocalToWorld) {
        *pDeathProp->pLocalToWorld = *pLocalToWorld;
    }
    if (pDeathProp) {
        pDeathProp->Enable();
        pDeathProp->Update();
        pDeathProp->SimpleMessage(MSG_SHATTER);
    }
}

// ------------------------------------------------------------------ messages

void Spidervorr::TakeDamage(int amount, const QEVector3* hitPos) {
    // Health may drop below zero: from 15, a hit of 10 leaves 5 and a flinch, and a second leaves
    // -5 and starts the death. Every hit that is survived restarts the flinch, even in the middle
    // of a volley.
    health -= amount;
    if (health <= 0) {
        Explode(pLocalToWorld ? GetPos() : targetPoint, 4.0f);
        fsm.SetState(this, STATE_DEATH);
        return;
    }
    fsm.SetState(this, STATE_OUCH);
    if (hitPos) {
        Explode(*hitPos, 0.4f);
    }
}

void Spidervorr::Message(QEMessage* message) {
    // A spider that is dying or destroyed takes no more damage and offers itself no longer as a
    // target, so the death state can't be entered twice through a hit.
    const bool bGone = IsState(STATE_DEATH) || IsState(STATE_DESTROYED);
    switch (message->id) {
    case AttackRequestMsg::MSG_ID: {
        AttackRequestMsg* m = (AttackRequestMsg*)message;
        pAttackTarget = m->pTarget;
        QEVector3 from = pLocalToWorld ? GetPos() : targetPoint;
        const int ref = GetDescriptor()->plasmaRefPoint;
        if (pModel && ref >= 0) {
            from = pModel->GetRefPointWorldPosition(ref);
        }
        // Aims from the muzzle at a point kLeadDistance along the request's direction. With pos
        // (0, 0, 5000), dir (1, 0, 0) and the muzzle at the origin, the vector is (1000, 0, 5000)
        // and aim is about (0.196, 0, 0.981).
        aim = Normalise(m->pos + m->dir * kLeadDistance - from);
        // Counts this spider in the message itself, where the sender can read it.
        m->numAttackers++;
        return;
    }
    case MSG_EXPLODE:
        if (!bGone) {
            TakeDamage(((ExplodeMsg*)message)->bFlag0 ? 20 : 10, nullptr);
        }
        return;
    case MSG_HIT_BY_PROJECTILE:
        if (!bGone) {
            HitByProjectileMessage* m = (HitByProjectileMessage*)message;
            const QEVector3 at = m->pResult ? m->pResult->pos : (pLocalToWorld ? GetPos() : targetPoint);
            // The cast drops the fraction: a value of 1.0 costs one point, while 0.9 costs none
            // but still causes the flinch and the small explosion.
            TakeDamage((int)m->value, &at);
        }
        return;
    case MSG_TARGET_REQUEST_RANG: {
        TargetRequestMsg* m = (TargetRequestMsg*)message;
        // No answer is added once the message holds ten.
        if (!bGone && m->answers.added < 10) {
            TargetRequestMsg::TargetNode node;
            node.pos = node.pos2 = targetPoint;
            node.pProp = this;
            node.flags[0] = 1;
            node.flags[1] = 0;
            node.flags[2] = 1;
            node.flags[3] = 0;
            // Points at the live member, so a receiver can follow the waist as it moves, but only
            // for as long as this spider exists.
            node.pFollowPos = &targetPoint;
            m->answers.Add(node);
        }
        return;
    }
    case MSG_IS_DESTROYED_TEST:
        ((TestFlagMsg*)message)->bFlag = bGone ? 1 : 0;
        return;
    default:
        GameProp::Message(message);
    }
}

// ------------------------------------------------------------------ walker

void SpiderVorrM1Descriptor::Init() {
    GamePropDescriptor::Init();
    // Without a movespeed line in the ini the walker animates but stays where it is.
    movespeed = 0.0f;
    pAnimWalk = nullptr;
}

bool SpiderVorrM1Descriptor::LoadLine(QEIniLine* line) {
    return line->LoadFloat("movespeed", &movespeed) || GamePropDescriptor::LoadLine(line);
}

void SpiderVorrM1Descriptor::LoadDone() {
    GamePropDescriptor::LoadDone();
    pAnimWalk = pAnimScript ? pAnimScript->GetAnim("Walk") : nullptr;
}

void SpiderVorrM1::Init() {
    GameProp::Init();
    fsm.Init(kWalkerStates, this, nullptr);
    path.Init();
    bHasPath = false;
    pathID = 0;
    rotation = target = QEVector(0.0f, 0.0f, 0.0f);
}

bool SpiderVorrM1::LoadLine(QEIniLine* line) { return line->LoadInt("pathID", &pathID) || GameProp::LoadLine(line); }

void SpiderVorrM1::LoadDone() { GameProp::LoadDone(); }

void SpiderVorrM1::Deinit() {
    path.Deinit();
    fsm.Deinit();
    GameProp::Deinit();
}

void SpiderVorrM1::Resolve() {
    GameProp::Resolve();
    bHasPath = false;
    // Only a positive pathID is looked up, so the default of 0 means no path.
    QEProp* p = pathID > 0 ? QESceneManager::PropResolver_Resolve(pathID) : nullptr;
    PXPathSegment* seg = p ? &static_cast<PXPathSegmentProp*>(p)->segment : nullptr;
    if (seg && seg->GetNumPoints() > 0) {
        path.Init();
        path.SetTo(seg, 0);
        path.bBiDirectional = false;
        path.bBounce = true;
        path.bLoop = false;
        // A path with more than two points whose ends lie closer than 100 units is walked as a
        // loop, any other back and forth. Ends 60 apart in both x and z give 7200, below 10000, so
        // it loops; 80 apart gives 12800 and it bounces.
        if (seg->GetNumPoints() > 2 &&
            (seg->GetFirstPoint()->GetPos() - seg->GetLastPoint()->GetPos()).Dot() < kClosedPathGap * kClosedPathGap) {
            path.bBounce = false;
            path.bLoop = true;
        }
        bHasPath = true;
    }
    // Entered only now because StateWalkEnter reads the first target from the path set up above.
    fsm.SetState(this, STATE_WALK, true);
}

void SpiderVorrM1::Reset() { GameProp::Reset(); }
void SpiderVorrM1::Draw() { GameProp::Draw(); }
void SpiderVorrM1::Message(QEMessage* message) { GameProp::Message(message); }

void SpiderVorrM1::Update() {
    GameProp::Update();
    fsm.Update(this);
}

void SpiderVorrM1::StateWalkEnter() {
    if (animScript && GetDescriptor()->pAnimWalk) {
        animScript->SetAnim(GetDescriptor()->pAnimWalk, 1.0f, 0.0f, 0);
    }
    if (bHasPath) {
        target = path.GetCurrentPos();
    }
}

void SpiderVorrM1::StateWalkUpdate() {
    if (!bHasPath || !pLocalToWorld) {
        return;
    }
    QEVector3 at = GetPos();
    // Passing a point counts as well as coming within 200 units, so a long step that overshoots
    // doesn't send the walker back.
    if (path.IsPastPoint(at) || path.IsNearPoint(at, kPointReach)) {
        path.Next();
        target = path.GetCurrentPos();
    }
    const QEVector3 dir = Normalise(target - at);
    // The step follows the straight line to the target, height included, while the yaw below only
    // eases toward it; in a bend the body lags behind the direction of travel.
    at = at + dir * (gUpdateTimeDelta * GetDescriptor()->movespeed);
    rotation.y = PXMath_SmoothToAngle(rotation.y, PXMath_GetYaw(dir), 3.0f, gUpdateTimeDelta);
    PXMath_NormaliseRotationVector(rotation);
    // The matrix is rebuilt from identity each frame, so the position has to be written after the
    // rotation.
    pLocalToWorld->SetIdentity();
    pLocalToWorld->SetRotationPYR(QEVector(0.0f, rotation.y, rotation.z));
    pLocalToWorld->SetTranslation(at);
    if (pModel) {
        // The matrix was changed directly, so the model has to be told that its transform is out
        // of date.
        pModel->SetLocalToWorldDirty();
    }
}
