/*
 * Flies a large armed craft along level paths: on patrol it opens its bays to launch missiles at a
 * target, at a path's end it hovers and fires a beam downwards, and it falls once its core or all
 * its gun ports are shot away. Update runs the current state first and refreshes the world
 * positions of bays and ports last, and the collision spheres read those positions by address.
 * Damage, target searches and switching on or off arrive through Message. Missiles, beam and wreck
 * are separate props requested in LoadDone and wired up in Resolve; they are driven through
 * service hooks that may be null, so each is tested before use.
 */
#include "game/enemies/air/FlyingFortress.h"

#include <cmath>
#include <initializer_list>

#include "engine/collision/QECollisionManager.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PropFlags.h"
#include "game/flow/level/BlockProp.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/base/ChunkDescriptorList.h"
#include "game/props/base/PropEffects.h"
#include "game/props/base/PropMessages.h"
#include "game/actors/CharacterMessages.h"

namespace {

// Tells which part was struck. The result may point at the record itself or at another one with
// the same handle; a handle of 0 never matches, so records without one are not mixed up.
bool HitsRecord(const QECollisionResult* result, const QECollisionInfo& record) {
    const QECollisionInfo* info = result ? result->GetInfo() : nullptr;
    return info && (info == &record || (info->handle && info->handle == record.handle));
}

} // namespace

// ------------------------------------------------------------------ descriptor and its list

FlyingFortressDescriptor* FlyingFortressDescriptor::pFirstDesc = nullptr;

// Loaded by position into anims, which PlayAnim and IsAnim index with the ANIM_ constants, so the
// order must match them.
const char* const FlyingFortressDescriptor::kAnimNames[NUM_ANIMS] = {"idle", "open", "opened", "close", "closed"};
const char* const FlyingFortressDescriptor::kBayRefNames[NUM_BAYS] = {"r_Eye01", "r_Eye02"};
const char* const FlyingFortressDescriptor::kPortRefNames[NUM_PORTS] = {"r_ref01", "r_ref02", "r_ref03",
                                                                        "r_ref04", "r_ref05", "r_ref06"};

void FlyingFortressDescriptor::Init() {
    GamePropDescriptor::Init();
    speed = 400.0f;
    energyCoreHitpoints = 3;
    launchDistance = 4000.0f;
    launchTimer = 10.0f;
    launchDelay = 3.0f;
    laserTimer = 2.0f;
    exitDelay = 1.0f;
    energyPointHitpoints = 1;
    for (QEAnim*& a : anims) {
        a = nullptr;
    }
    for (s32& r : bayRefs) {
        r = -1;
    }
    for (s32& r : portRefs) {
        r = -1;
    }
    // Joins the list of descriptors; Deinit has to take it out again before the base is torn down.
    ChunkDescriptorList_Link(this);
}

bool FlyingFortressDescriptor::LoadLine(QEIniLine* line) {
    return line->LoadFloat("Speed", &speed) || line->LoadInt("EnergyCoreHitpoints", &energyCoreHitpoints) ||
           line->LoadFloat("LaunchDistance", &launchDistance) || line->LoadFloat("LaunchTimer", &launchTimer) ||
           line->LoadFloat("LaunchDelay", &launchDelay) || line->LoadFloat("LaserTimer", &laserTimer) ||
           line->LoadFloat("ExitDelay", &exitDelay) ||
           line->LoadInt("EnergyPointHitpoints", &energyPointHitpoints) || GamePropDescriptor::LoadLine(line);
}

void FlyingFortressDescriptor::LoadDone() {
    GamePropDescriptor::LoadDone();
    for (int i = 0; i < NUM_ANIMS; i++) {
        anims[i] = pAnimScript ? pAnimScript->GetAnim(kAnimNames[i]) : nullptr;
    }
    for (int i = 0; i < NUM_BAYS; i++) {
        int index = -1;
        // -1 stands for a missing point. RefPointWorld then answers with the fortress's own
        // position and Z axis, so the bay still has a place.
        bayRefs[i] = pModel && pModel->RefPointExists(kBayRefNames[i], &index) ? index : -1;
    }
    for (int i = 0; i < NUM_PORTS; i++) {
        int index = -1;
        portRefs[i] = pModel && pModel->RefPointExists(kPortRefNames[i], &index) ? index : -1;
    }
    searchMask |= PROP_Enemy;
}

void FlyingFortressDescriptor::Deinit() {
    ChunkDescriptorList_Unlink(this);
    GamePropDescriptor::Deinit();
}

FlyingFortressDescriptor* FlyingFortressDescriptor::GetFirstLinkedDesc() {
    return ChunkDescriptorList_FromInPlay(pFirstDesc);
}

FlyingFortressDescriptor* FlyingFortressDescriptor::GetNextLinkedDesc() {
    return ChunkDescriptorList_FromInPlay(pNextDesc);
}

// ------------------------------------------------------------------ set-up

typedef PXStateMachine<FlyingFortress> Machine;
// Rows follow the STATE_ constants, and each row reads enter, exit, update. The first row is the
// empty state. Idle has no update, so it lasts until something outside it changes the state.
const Machine::State FlyingFortress::kStates[NUM_STATES] = {
    {nullptr, nullptr, nullptr},
    {&FlyingFortress::StateIdleEnter, nullptr, nullptr},
    {&FlyingFortress::StatePatrolEnter, nullptr, &FlyingFortress::StatePatrolUpdate},
    {&FlyingFortress::StateLaunchEnter, &FlyingFortress::StateLaunchExit, &FlyingFortress::StateLaunchUpdate},
    {&FlyingFortress::StateLaserEnter, &FlyingFortress::StateLaserExit, &FlyingFortress::StateLaserUpdate},
    {&FlyingFortress::StateDestroyedEnter, nullptr, &FlyingFortress::StateDestroyedUpdate},
};

void FlyingFortress::Init() {
    GameProp::Init();
    FlyingFortressDescriptor* d = GetDescriptor();
    stateMachine.Init(kStates, this, nullptr);
    pitchPhase = bobPhase = rollPhase = shakeAmplitude = 0.0f;
    onDeath.Clear();
    pShadow = nullptr;
    coreHitPoints = d->energyCoreHitpoints;
    // Between half and all of the set time, 5 to 10 seconds by default, so that fortresses placed
    // together do not launch in step.
    launchTimer = QERand_Float(d->launchTimer * 0.5f, d->launchTimer);
    laserTimer = d->laserTimer;
    driftVelocity = laserStart = laserEnd = avoidance = QEVector(0.0f, 0.0f, 0.0f);
    pTargetPos = nullptr;
    laserCooldown = 0.0f;
    bFinished = bLaserFiring = bExiting = bChasing = false;
    laser = crashedFortress = nullptr;
    for (Bay& b : bays) {
        b.missile = nullptr;
        // Each bay and port has its own record, but all of them name this prop: the hit message
        // comes here, and the record tells which part was struck.
        b.info = QECollisionInfo();
        b.info.prop = this;
        b.bAlive = true;
        b.pOwner = this;
        b.position = QEVector(0.0f, 0.0f, 0.0f);
    }
    // One intact and one destroyed model serve all the ports. A port only points at one of them,
    // so nothing specific to a port may be stored in the model between draws.
    pPortModel = Model::Create("V046_GunPort");
    pDestroyedPortModel = Model::Create("V046_DestroyedGunPort");
    for (Model* m : {pPortModel, pDestroyedPortModel}) {
        if (m) {
            m->SetRenderTypeOverride(3);
        }
    }
    for (GunPort& p : ports) {
        p.hitPoints = d->energyPointHitpoints;
        p.pModel = pPortModel;
        p.info = QECollisionInfo();
        p.info.prop = this;
        p.pOwner = this;
        p.position = QEVector(0.0f, 0.0f, 0.0f);
    }
    pathIterator.Init();
    fallTimer = kFallTime;
    speed = d->speed;
    bStartEnabled = bActive = true;
}

bool FlyingFortress::LoadLine(QEIniLine* line) {
    return GameProp::LoadLine(line) || line->LoadBool("bStartEnabled", &bStartEnabled) ||
           onDeath.LoadLine(line, "OnDeath");
}

void FlyingFortress::LoadDone() {
    GameProp::LoadDone();
    stateMachine.SetState(this, STATE_PATROL, true);
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        for (Bay& b : bays) {
            // The address of the slot goes with the request. Deinit must cancel it before clearing
            // the slot.
            scene->CreatePropDeferred("DrillvorrMissile", &b.missile);
        }
        scene->CreatePropDeferred("FlyingFortressLaser", &laser);
        scene->CreatePropDeferred("V046_CrashedFortress", &crashedFortress);
    }
    pitchPhase = bobPhase = rollPhase = shakeAmplitude = 0.0f;
    if (gEffectServices.ShadowInit && pModel && !pShadow) {
        pShadow = gEffectServices.ShadowInit(pModel, 3000.0f, nullptr, 500.0f, this);
    }
}

void FlyingFortress::Resolve() {
    GameProp::Resolve();
    for (int i = 0; i < NUM_BAYS; i++) {
        QEProp* missile = bays[i].missile;
        if (!missile) {
            continue;
        }
        if (gEffectServices.MissileAttach) {
            gEffectServices.MissileAttach(missile, this, MSG_HERO_HIT);
        }
        // The type is shared by both bays' missiles: tuned once.
        if (i == 0 && gEffectServices.MissileTuneType) {
            const MissileTuning tuning = {5.0f, 5.0f, 1.5f, 2400.0f, 2200.0f, 0.0f, 1.3f};
            gEffectServices.MissileTuneType(missile, tuning);
        }
    }
    // A level without the beam or the wreck still flies: the Laser state
    // hovers without a beam and the wreck is not placed.
    if (laser) {
        if (laser->pLocalToWorld && pLocalToWorld) {
            // Shares the matrix instead of copying it, so the beam prop moves with the fortress.
            // The matrix has to stay alive for as long as the beam uses it.
            laser->pLocalToWorld = pLocalToWorld;
        }
        if (gEffectServices.LaserSetOwner) {
            gEffectServices.LaserSetOwner(laser, this, &collisionInfo);
        }
        if (gEffectServices.LaserSetPosPtr) {
            // The beam gets the addresses of both end points, so FireLaser only has to write the
            // members.
            gEffectServices.LaserSetPosPtr(laser, &laserStart, &laserEnd, pModel, 0.0f);
        }
        laser->Disable();
    } else {
        OSReport("FlyingFortress %d: no \"FlyingFortressLaser\" prop: it fires no beam\n", id);
    }
    if (crashedFortress) {
        if (crashedFortress->pModel) {
            crashedFortress->pModel->SetRenderTypeOverride(3);
        }
    } else {
        OSReport("FlyingFortress %d: no \"V046_CrashedFortress\" prop: it leaves no wreck\n", id);
    }
    // Gives bays and ports real positions before the first Update; until now they were at the
    // origin.
    UpdateRefPoints();
}

void FlyingFortress::OnPropSwapIn() {
    GameProp::OnPropSwapIn();
    AddHullSpheres(gQE.GetCollisionManager());
}

void FlyingFortress::AddHullSpheres(QECollisionManager* manager) {
    if (!manager) {
        return;
    }
    const QEVector4 colour = {1.0f, 1.0f, 1.0f, 1.0f};
    for (Bay& b : bays) {
        // The sphere is given the addresses of the position and the record. UpdateRefPoints
        // therefore moves it without another call, and the bays must not move in memory.
        manager->AddSphere(&b.position, kBaySphere, 0.0f, colour, QECOLLISION_MODE_DYNAMIC, &b.info, 0);
    }
    for (GunPort& p : ports) {
        manager->AddSphere(&p.position, kPortSphere, 0.0f, colour, QECOLLISION_MODE_DYNAMIC, &p.info, 0);
    }
}

void FlyingFortress::Reset() {
    GameProp::Reset();
    FlyingFortressDescriptor* d = GetDescriptor();
    for (Bay& b : bays) {
        b.bAlive = true;
        if (b.missile && gEffectServices.MissileReset) {
            gEffectServices.MissileReset(b.missile);
        }
    }
    for (GunPort& p : ports) {
        p.pModel = pPortModel;
        p.hitPoints = d->energyPointHitpoints;
    }
    if (pShadow && gEffectServices.ShadowSetVisible) {
        gEffectServices.ShadowSetVisible(pShadow, true);
    }
    if (crashedFortress) {
        crashedFortress->Disable();
        crashedFortress->SimpleMessage(MSG_EMITTER_OFF);
    }
    SetBlockable(true);
    // The search starts from where the fortress stands after the base's reset, so it has to follow
    // that.
    NearestPath(PATH_PATROL);
    // Goes through Message so that the prop's enabled state and bActive change together.
    SimpleMessage(bStartEnabled ? PROPFLAG_MSG_ENABLE : PROPFLAG_MSG_DISABLE);
}

void FlyingFortress::Deinit() {
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        for (Bay& b : bays) {
            scene->CancelPropDeferred(&b.missile);
        }
        scene->CancelPropDeferred(&laser);
        scene->CancelPropDeferred(&crashedFortress);
    }
    GameProp::Deinit();
    // The two shared models are destroyed once here; the ports own nothing and only have their
    // pointers cleared below.
    for (Model** m : {&pPortModel, &pDestroyedPortModel}) {
        if (*m) {
            (*m)->Destroy();
            *m = nullptr;
        }
    }
    for (GunPort& p : ports) {
        p.pModel = nullptr;
    }
    SetBlockable(false);
    pathIterator.Deinit();
    if (pShadow && gEffectServices.ShadowDeinit) {
        gEffectServices.ShadowDeinit(pShadow);
    }
    pShadow = nullptr;
    stateMachine.Deinit();
    // Chunk props, taken down with the chunk: only forgotten here.
    laser = crashedFortress = nullptr;
    for (Bay& b : bays) {
        b.missile = nullptr;
    }
}

void FlyingFortress::SetBlockable(const bool& bOn) {
    BlockPropManager* blocks = gb.pBlockManager;
    if (!blocks) {
        return;
    }
    if (bOn) {
        // Switching on twice still leaves one entry, so callers need not know the present state.
        if (!blocks->Find(this)) {
            blocks->AddToList(this, kBlockInfluence, kBlockCollision, false, nullptr);
        }
    } else {
        blocks->RemoveFromList(this);
    }
}

void FlyingFortress::ResetIteratorFlags(PXPathIterator* it) {
    // Followed one way, without loop or bounce, a path has an end. StatePatrolUpdate relies on
    // that end to start the laser or to come back from an exit path.
    it->bBiDirectional = it->bBounce = it->bReversed = it->bLoop = false;
}

void FlyingFortress::NearestPath(int type) {
    pathIterator = PXPathManager::NearestPoint(type, GetPos());
    if (pathIterator.pSegment) {
        ResetIteratorFlags(&pathIterator);
    }
}

bool FlyingFortress::HasPath() const { return pathIterator.pSegment != nullptr; }

// ------------------------------------------------------------------ every frame

QEVector3 FlyingFortress::RefPointWorld(int ref, QEVector3* zAxis) const {
    // The matrix is read afresh on each call, so the answer follows the model's present pose.
    // zAxis may be null when only the position is wanted.
    Matrix m;
    if (pModel && ref >= 0 && pModel->GetRefPointWorldMatrix(ref, &m)) {
        if (zAxis) {
            *zAxis = *m.ZAxis3();
        }
        return *m.Translation3();
    }
    if (zAxis) {
        *zAxis = *pLocalToWorld->ZAxis3();
    }
    return GetPos();
}

void FlyingFortress::UpdateRefPoints() {
    FlyingFortressDescriptor* d = GetDescriptor();
    for (int i = 0; i < NUM_BAYS; i++) {
        bays[i].position = RefPointWorld(d->bayRefs[i], nullptr);
    }
    for (int i = 0; i < NUM_PORTS; i++) {
        QEVector3 z;
        const QEVector3 at = RefPointWorld(d->portRefs[i], &z);
        // The port's sphere sits kPortInset along the point's negative Z, while Draw puts the
        // model on the point itself.
        ports[i].position = at - z * kPortInset;
    }
}

void FlyingFortress::Update() {
    if (bFinished) {
        return;
    }
    GameProp::Update();
    stateMachine.Update(this);
    Shake();
    List();
    // Last, after the state and the shaking have had their turn; done earlier, the spheres and
    // target points would trail the hull by a frame.
    UpdateRefPoints();
}

void FlyingFortress::Draw() {
    if (bFinished) {
        return;
    }
    GameProp::Draw();
    FlyingFortressDescriptor* d = GetDescriptor();
    for (int i = 0; i < NUM_PORTS; i++) {
        Model* m = ports[i].pModel;
        Matrix world;
        if (!m || !pModel || d->portRefs[i] < 0 || !pModel->GetRefPointWorldMatrix(d->portRefs[i], &world)) {
            continue;
        }
        // The shared model takes the hull's alpha and the port's matrix just before each draw, so
        // the ports fade with the hull.
        m->colour[3] = pModel->colour[3];
        *m->GetLocalToWorld() = world;
        m->Draw();
    }
}

// A missing animation never counts as the current one, even when nothing is playing.
bool FlyingFortress::IsAnim(const QEAnim* anim) const {
    return anim && animScript && animScript->GetCurrentAnim() == anim;
}

bool FlyingFortress::FinishedAnim() const {
    // WRAPPED is accepted too, so an animation that starts over instead of stopping also counts as
    // having run through.
    return animScript &&
           (animScript->current.flags & (QEAnimScript_AnimInfo::FINISHED | QEAnimScript_AnimInfo::WRAPPED)) != 0;
}

void FlyingFortress::PlayAnim(int anim) {
    QEAnim* a = GetDescriptor()->anims[anim];
    if (animScript && a) {
        animScript->SetAnim(a, 1.0f, 0.0f, 0);
    }
}

// There are two ways to bring it down: the core, or all six ports. By default that is three core
// hits, or one hit on each port. Counts below 0 are as dead as 0.
bool FlyingFortress::IsDestroyed() const {
    if (coreHitPoints <= 0 || bFinished) {
        return true;
    }
    for (const GunPort& p : ports) {
        if (p.hitPoints > 0) {
            return false;
        }
    }
    return true;
}

void FlyingFortress::Explode(const QEVector3& pos, const float& scale, const bool& big, const bool& fullDetail) {
    if (gb.pExplosionDesc && gPropEffectServices.SpawnExplosion) {
        ExplosionInit init;
        init.Init(pos, nullptr, big ? SND_BIG_BANG : SND_BANG, true);
        init.scale = scale;
        if (fullDetail) {
            init.flags |= EXPLOSION_FULL_DETAIL;
        }
        gPropEffectServices.SpawnExplosion(gb.pExplosionDesc, init);
    }
    // The shaking starts again from phase 0 and grows with each call, even when no explosion could
    // be spawned. Losing the core calls this once with 10 and six times with 2, which adds 22 *
    // 0.125 = 2.75.
    pitchPhase = rollPhase = 0.0f;
    shakeAmplitude += scale * 0.125f;
}

// ------------------------------------------------------------------ states

void FlyingFortress::StateIdleEnter() { PlayAnim(FlyingFortressDescriptor::ANIM_IDLE); }

void FlyingFortress::StatePatrolEnter() {
    // Only idle needs closing here. After a launch StateLaunchExit has already started the close,
    // and starting it again would restart it.
    if (IsAnim(FlyingFortressDescriptor::ANIM_IDLE)) {
        PlayAnim(FlyingFortressDescriptor::ANIM_CLOSE);
    }
}

void FlyingFortress::StatePatrolUpdate() {
    const bool bDone = FollowPath();
    if (IsAnim(FlyingFortressDescriptor::ANIM_CLOSE) && FinishedAnim()) {
        PlayAnim(FlyingFortressDescriptor::ANIM_CLOSED);
    }
    if (!bDone) {
        // Not refilled here: once run out, the range test repeats every
        // frame until the hero comes within reach.
        launchTimer -= gUpdateTimeDelta;
        if (launchTimer <= 0.0f && gb.pAttackManager) {
            // The search is answered by an AttackRequestMsg, whose case in Message sets
            // pTargetPos. Clearing it first keeps an old pointer from passing for a new answer.
            pTargetPos = nullptr;
            const float range = GetDescriptor()->launchDistance;
            if (gb.pAttackManager->GetNearestAttackTarget(this, GetPos(), 0) && pTargetPos &&
                (*pTargetPos - GetPos()).MagSquared() <= range * range) {
                SetState(STATE_LAUNCH);
            }
        }
        return;
    }
    // The path has ended. The end of an exit path leads back to the nearest patrol path; the end
    // of a patrol path leads to the laser.
    if (bExiting) {
        NearestPath(PATH_PATROL);
        bExiting = bChasing = false;
    } else {
        SetState(STATE_LASER);
    }
}

void FlyingFortress::StateLaunchEnter() {
    PlayAnim(FlyingFortressDescriptor::ANIM_OPEN);
    // From here the timer counts below 0 and measures the time since the launch began.
    launchTimer = 0.0f;
}

void FlyingFortress::StateLaunchUpdate() {
    FollowPath();
    if (FinishedAnim() && IsAnim(FlyingFortressDescriptor::ANIM_OPEN)) {
        PlayAnim(FlyingFortressDescriptor::ANIM_OPENED);
    }
    launchTimer -= gUpdateTimeDelta;
    // With the default delay of 3 it waits for the timer to reach -3 and for the opened animation
    // as well, so a long opening holds the missiles back.
    if (launchTimer <= -GetDescriptor()->launchDelay && IsAnim(FlyingFortressDescriptor::ANIM_OPENED)) {
        // Has to come before the state change: StateLaunchExit clears pTargetPos, which the
        // missiles are given here.
        LaunchMissiles();
        SetState(STATE_PATROL);
    }
}

// Runs however the launch ends, also when a hit cuts it short, so the bays close and the next wait
// is drawn afresh.
void FlyingFortress::StateLaunchExit() {
    PlayAnim(FlyingFortressDescriptor::ANIM_CLOSE);
    pTargetPos = nullptr;
    const FlyingFortressDescriptor* d = GetDescriptor();
    launchTimer = QERand_Float(d->launchTimer * 0.5f, d->launchTimer);
}

void FlyingFortress::LaunchMissiles() {
    // FollowPath has run since the last refresh, and Update refreshes only at its end, so the bay
    // positions are brought up to date here.
    UpdateRefPoints();
    FlyingFortressDescriptor* d = GetDescriptor();
    for (int i = 0; i < NUM_BAYS; i++) {
        Bay& b = bays[i];
        // A missile still in flight is left alone, so a launch may send two, one or none.
        if (!b.missile || !gEffectServices.MissileLaunch ||
            (gEffectServices.MissileIsFlying && gEffectServices.MissileIsFlying(b.missile))) {
            continue;
        }
        QEVector3 z;
        RefPointWorld(d->bayRefs[i], &z);
        gEffectServices.MissileLaunch(b.missile, b.position, -z, pTargetPos, 3.0f, 20.0f, &b.info);
    }
}

void FlyingFortress::StateLaserEnter() { laserTimer = GetDescriptor()->laserTimer; }

// With the defaults it hovers for 2 seconds, fires, holds the fully extended beam for 1 second,
// and leaves 1 second after the beam ends. laserCooldown holds the stage: 0 means the shot is
// still to come, above 0 it is the hold time left, and -1 means it is spent.
void FlyingFortress::StateLaserUpdate() {
    laserTimer -= gUpdateTimeDelta;
    if (bLaserFiring) {
        // Without a beam or the hook the beam counts as extended, so the hold time still runs out
        // and the state can end.
        if (!gEffectServices.LaserFullyExtended || !laser || gEffectServices.LaserFullyExtended(laser)) {
            // Held at 0 during the shot, so that exitDelay is counted from the end of the beam.
            laserTimer = 0.0f;
            laserCooldown -= gUpdateTimeDelta;
            if (laserCooldown <= 0.0f) {
                if (laser && gEffectServices.LaserEnd) {
                    gEffectServices.LaserEnd(laser);
                }
                laserCooldown = -1.0f;
                bLaserFiring = false;
                laserTimer = 0.0f;
            }
        }
        return;
    }
    if (laserTimer <= -GetDescriptor()->exitDelay) {
        NearestPath(PATH_EXIT);
        bExiting = HasPath();
        bChasing = false;
        SetState(STATE_PATROL);
    } else if (laserTimer <= 0.0f && laserCooldown == 0.0f) {
        FireLaser();
    }
}

void FlyingFortress::StateLaserExit() {
    // Also covers leaving in the middle of a shot, as when it is destroyed, so the beam is not
    // left burning.
    if (laser && gEffectServices.LaserEnd) {
        gEffectServices.LaserEnd(laser);
    }
    laserCooldown = -1.0f;
    bLaserFiring = false;
    laserTimer = 0.0f;
}

void FlyingFortress::FireLaser() {
    laserStart = GetPos();
    laserEnd = laserStart - QEVector(0.0f, kLaserDrop, 0.0f);
    // Without a beam the fortress still spends its one shot, hovering.
    if (laser) {
        if (gEffectServices.LaserSetOwner) {
            gEffectServices.LaserSetOwner(laser, this, &collisionInfo);
        }
        if (gEffectServices.LaserStart) {
            gEffectServices.LaserStart(laser);
        }
    }
    laserCooldown = 1.0f;
    bLaserFiring = true;
}

void FlyingFortress::StateDestroyedEnter() {
    QEVector3 drift = QEVector(QERand_Float(-1.0f, 1.0f), 0.0f, QERand_Float(-1.0f, 1.0f));
    // Gives a horizontal direction of length 1; the fixed direction stands in if both random parts
    // come out as 0.
    driftVelocity = drift.MagSquared() > 0.0f ? Normalise(drift) : QEVector(1.0f, 0.0f, 0.0f);
    fallTimer = kFallTime;
    SetBlockable(false);
}

void FlyingFortress::StateDestroyedUpdate() {
    const float dt = gUpdateTimeDelta;
    // The drift is in units per frame: after one second y has fallen by 20, which at 60 frames a
    // second is 1200 units a second.
    driftVelocity.x += 6.0f * dt;
    driftVelocity.y -= 20.0f * dt;
    driftVelocity.z += 6.0f * dt;
    // A per-frame step, as the game has it: the wreck falls faster at a
    // higher frame rate.
    pLocalToWorld->SetTranslation(GetPos() + driftVelocity);
    fallTimer -= dt;
    QECollisionResult ground;
    ground.Init();
    bool bGround = false;
    // Once the time is up the ground is no longer looked for: it explodes where it is, and bGround
    // stays false for PlaceWreck.
    if (fallTimer > 0.0f) {
        // Its own hull and records are not ground.
        RecordsOff off(this);
        bGround = QECollision_GetGroundPoint(GetPos(), kWreckGroundProbe, &ground, 0, 4, nullptr,
                                             (QECollisionMode)6);
        if (!bGround) {
            return;
        }
    }
    Explode(GetPos(), 5.0f, true, true);
    SimpleMessage(MSG_TOGGLE);
    onDeath.Send(this);
    // From now on Update and Draw return at once and IsDestroyed stays true, so this ending runs
    // only once.
    bFinished = true;
    PlaceWreck(bGround, ground.pos);
    if (pShadow && gEffectServices.ShadowSetVisible) {
        gEffectServices.ShadowSetVisible(pShadow, false);
    }
    AllCollisionOff();
}

void FlyingFortress::PlaceWreck(bool bOnGround, const QEVector3& ground) {
    if (!crashedFortress || !crashedFortress->pLocalToWorld) {
        return;
    }
    QEVector3 rot = pLocalToWorld->GetRotationPYR();
    // Keeps only the heading, so that the wreck lies level however the hull was tilted.
    rot.x = rot.z = 0.0f;
    Matrix m;
    m.SetIdentity();
    m.SetRotationPYR(rot);
    m.SetTranslation(bOnGround ? ground : GetPos());
    *crashedFortress->pLocalToWorld = m;
    crashedFortress->Enable();
    crashedFortress->Update();
    crashedFortress->SimpleMessage(MSG_EMITTER_ON);
}

void FlyingFortress::AllCollisionOff() {
    // The hull, bay and port records are switched off where they are; the spheres themselves are
    // not removed here.
    collisionInfo.enabled = 0;
    for (Bay& b : bays) {
        b.info.enabled = 0;
    }
    for (GunPort& p : ports) {
        p.info.enabled = 0;
    }
}

// ------------------------------------------------------------------ messages

void FlyingFortress::DestroyPort(GunPort& port, bool big) {
    port.hitPoints = 0;
    port.pModel = pDestroyedPortModel;
    Explode(port.position, 2.0f, big, false);
}

void FlyingFortress::HitByCollision(QEMessage* message) {
    // Ignores hits after the end. Without this the state could be entered again, with a new drift
    // and a full fall timer.
    if (IsDestroyed()) {
        return;
    }
    const HitByCollisionMessage* m = (const HitByCollisionMessage*)message;
    for (GunPort& p : ports) {
        // One collision destroys a live port whatever hit points it has left; a hit on any other
        // part does nothing. The count is tested so that a dead port does not explode again.
        if (p.hitPoints > 0 && HitsRecord(m->pResult, p.info)) {
            DestroyPort(p, true);
        }
    }
    if (IsDestroyed()) {
        SetState(STATE_DESTROYED);
    }
}

void FlyingFortress::HitByProjectile(QEMessage* message) {
    HitByProjectileMessage* m = (HitByProjectileMessage*)message;
    if (IsDestroyed() || !m->bOwnedByHero) {
        return;
    }
    const QEVector3 hitPos = m->pResult ? m->pResult->pos : GetPos();
    for (GunPort& p : ports) {
        if (!HitsRecord(m->pResult, p.info)) {
            continue;
        }
        // Further hits take a destroyed port below 0; only Reset restores it.
        p.hitPoints--;
        // Tests for exactly 0 so that the big explosion comes once. With 3 hit points the hits
        // give small, small, big, and then nothing as the count goes on to -1.
        if (p.hitPoints == 0) {
            p.pModel = pDestroyedPortModel;
            Explode(p.position, 2.0f, true, false);
        } else if (p.hitPoints > 0) {
            Explode(hitPos, 1.0f / 3.0f, false, false);
        }
    }
    // The bays can be hurt only while the opened animation plays, that is, late in a launch. Both
    // draw on the one core count, so hits on either add up.
    if (IsAnim(FlyingFortressDescriptor::ANIM_OPENED)) {
        for (Bay& b : bays) {
            if (!HitsRecord(m->pResult, b.info)) {
                continue;
            }
            coreHitPoints--;
            if (coreHitPoints == 0) {
                b.bAlive = false;
                Explode(b.position, 10.0f, true, false);
                // With the core gone the remaining ports go too, so no port is left alive or
                // offered as a target.
                for (GunPort& p : ports) {
                    p.hitPoints = 0;
                    p.pModel = pDestroyedPortModel;
                    Explode(p.position, 2.0f, false, false);
                }
            } else if (coreHitPoints > 0) {
                Explode(hitPos, 2.5f, false, false);
            }
            // Any bay hit breaks off the launch, and the missiles of that round stay aboard. If
            // the hit was the last one, the test below moves on to the destroyed state.
            SetState(STATE_PATROL);
        }
    }
    if (IsDestroyed()) {
        // Reports back in the sender's message that the fortress is down.
        m->bFlag = 1;
        SetState(STATE_DESTROYED);
    }
}

void FlyingFortress::AnswerTargetRequest(QEMessage* message) {
    if (IsDestroyed()) {
        return;
    }
    TargetRequestMsg* m = (TargetRequestMsg*)message;
    auto add = [m, this](QEVector3* live) {
        // The list may already hold answers when it gets here. This prop alone can offer eight,
        // six ports and two bays, and any past ten are dropped.
        if (m->answers.added >= 10) {
            return;
        }
        TargetRequestMsg::TargetNode node;
        node.pos = node.pos2 = *live;
        // Points at the live position that UpdateRefPoints rewrites, so a follower tracks the
        // moving part, while pos and pos2 keep the place as it was when asked.
        node.pFollowPos = live;
        node.pProp = this;
        node.flags[0] = node.flags[1] = node.flags[2] = node.flags[3] = 0;
        m->answers.Add(node);
    };
    for (GunPort& p : ports) {
        if (p.hitPoints > 0) {
            add(&p.position);
        }
    }
    // Bays are offered from the start of a launch, although HitByProjectile counts hits on them
    // only once they stand open.
    if (GetState() == STATE_LAUNCH && coreHitPoints > 0) {
        for (Bay& b : bays) {
            add(&b.position);
        }
    }
}

void FlyingFortress::Message(QEMessage* message) {
    switch (message->id) {
    case MSG_TARGET_REQUEST_RANG:
        AnswerTargetRequest(message);
        return;
    case MSG_HIT_BY_COLLISION:
        HitByCollision(message);
        return;
    case AttackRequestMsg::MSG_ID: {
        if (IsDestroyed()) {
            return;
        }
        AttackRequestMsg* m = (AttackRequestMsg*)message;
        if (m->pTarget && m->pTarget->pLocalToWorld) {
            // Keeps a pointer to the target's live position, not a copy, so it is dropped again
            // when the launch ends. A target without a matrix is passed over and not counted.
            pTargetPos = m->pTarget->GetPosPtr();
            m->numAttackers++;
        }
        return;
    }
    case MSG_HIT_BY_PROJECTILE:
        HitByProjectile(message);
        return;
    case MSG_IS_DESTROYED:
        ((TestFlagMsg*)message)->bFlag = IsDestroyed();
        return;
    case MSG_IS_FORTRESS:
        ((TestFlagMsg*)message)->bFlag = 1;
        return;
    case MSG_GENERIC_QUERY:
        // While inactive it leaves bAnswer untouched, so whatever the sender put there stands.
        if (bActive) {
            ((GenericQuery*)message)->bAnswer = GetState() != STATE_DESTROYED;
        }
        return;
    case PROPFLAG_MSG_ENABLE:
        Enable();
        bActive = true;
        return;
    case PROPFLAG_MSG_DISABLE:
        Disable();
        bActive = false;
        return;
    default:
        // Only messages not handled above reach the base; the cases that return keep theirs from
        // it.
        GameProp::Message(message);
    }
}
