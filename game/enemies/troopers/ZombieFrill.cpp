/*
 * Lets a ground enemy wait unseen, rise and fight, with the enemy states driving a separate stage
 * value. An accepted alert moves the stage from UNDER_GROUND to RISING, the end of the arise
 * animation moves it to UP, and a reset or the end of death puts it back. The stage counts only
 * while bOutOfGround is set; collision, drawing and message filtering all follow from the pair.
 * The pool disables its zombies when resolved, lends one out in Spawn, and can lend it again once
 * DeathExit has cleared its shooter.
 */
#include "game/enemies/troopers/ZombieFrill.h"

#include "engine/collision/QECollision.h"
#include "engine/core/files/QEIni.h"
#include "engine/render/model/QEAnimScript.h"
#include "game/enemies/troopers/WeaponShooter.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/services/GameGlobals.h"

namespace {

// What an underground zombie does not hear: bites, explosions, punches,
// thrown boomerangs, 9, shoves, pushes, target and look requests, boomerang
// hits, vehicle kills, ice, knocks, area rings, aim requests, fire,
// "Electrocute" and "RockHitYou".
const int kIgnoredUnderGround[] = {1,   2,   4,   8,   9,   47,  48,  78,  79,  80, 141,
                                   146, 153, 154, 157, 196, 197, 204, 230, 318, 320};
// A rising zombie ignores only this one.
const int kIgnoredRising = 9;

} // namespace

void ZombieFrillDescriptor::Init() {
    LandEnemyDescriptor::Init();
    zombieAriseAnimName = nullptr;
    ariseAnim = nullptr;
}

bool ZombieFrillDescriptor::LoadLine(QEIniLine* line) {
    return LandEnemyDescriptor::LoadLine(line) || line->LoadString("zombieAriseAnim", &zombieAriseAnimName);
}

// The name can only be looked up once all the ini lines are read. With no animation script or no
// "zombieAriseAnim" key, ariseAnim stays null.
void ZombieFrillDescriptor::LoadDone() {
    LandEnemyDescriptor::LoadDone();
    ariseAnim = pAnimScript && zombieAriseAnimName ? pAnimScript->GetAnim(zombieAriseAnimName) : nullptr;
}

// ---------------------------------------------------------------- zombie

void ZombieFrill::Init() {
    LandEnemy::Init();
    shooter = nullptr;
    bOutOfGround = bSummon = bSummoned = false;
    stage = UNDER_GROUND;
}

bool ZombieFrill::LoadLine(QEIniLine* line) {
    return LandEnemy::LoadLine(line) || line->LoadBool("bOutOfGround", &bOutOfGround) ||
           line->LoadBool("bSummonZombie", &bSummon);
}

void ZombieFrill::Hide(bool bHidden) {
    if (bHidden) {
        DisableCollision();
    } else {
        EnableCollision();
    }
    TellCameraDead(bHidden);
}

// Above ground, collision returns only if the prop's own collide flag asks for it, so a prop set
// up without collision is not given any here.
void ZombieFrill::ShowUnlessUnderGround() {
    if (IsUnderGround()) {
        Hide(true);
    } else if (flags & PROPFLAG_COLLIDE_ON) {
        EnableCollision();
    }
}

void ZombieFrill::Reset() {
    LandEnemy::Reset();
    bSummoned = false;
    // The stage and the summon mark go back first, because ShowUnlessUnderGround reads the stage
    // to choose between hiding and showing.
    stage = UNDER_GROUND;
    shooter = nullptr;
    ShowUnlessUnderGround();
}

void ZombieFrill::Activate() {
    Enemy::Activate();
    ShowUnlessUnderGround();
}

void ZombieFrill::Enable() {
    Enemy::Enable();
    // Collision only: no lock-on notice here.
    if (IsUnderGround()) {
        DisableCollision();
    } else if (flags & PROPFLAG_COLLIDE_ON) {
        EnableCollision();
    }
}

void ZombieFrill::Draw() {
    if (!IsUnderGround()) {
        LandEnemy::Draw();
    }
}

// Height is left out, so a hero on a ledge straight above counts as near. The limit is inclusive:
// 90 units off in x and 120 in z gives 8100 + 14400 = 22500, which is still near. With no hero
// position the answer is false, which lets the zombie rise.
bool ZombieFrill::HeroNear() const {
    QEVector3 hero;
    if (!WeaponShooter::HeroPos(&hero)) {
        return false;
    }
    QEVector3 d = hero - GetPos();
    d.y = 0.0f;
    return d.MagSquared() <= NEAR_DISTANCE_SQ;
}

// A zombie without bOutOfGround hears everything, and so does one that is fully up.
bool ZombieFrill::Ignores(int id) const {
    if (!bOutOfGround) {
        return false;
    }
    if (stage == RISING) {
        return id == kIgnoredRising;
    }
    if (stage == UNDER_GROUND) {
        for (int ignored : kIgnoredUnderGround) {
            if (id == ignored) {
                return true;
            }
        }
    }
    return false;
}

void ZombieFrill::Message(QEMessage* message) {
    if (Ignores(message->id)) {
        return;
    }
    if (message->id == MSG_ACTION_ON && bSummon && !bSummoned) {
        // Marked before the state change, because AlertEnter sends a summon zombie that is not yet
        // marked back to idle. The mark stays when the hero is too near, and that is what lets a
        // later alert succeed.
        bSummoned = true;
        // Near the hero it rises at a later alert, once he has moved away.
        if (!HeroNear()) {
            SetState(STATE_ALERT, true);
        }
        return;
    }
    LandEnemy::Message(message);
}

void ZombieFrill::IdleEnter() {
    if (IsUnderGround()) {
        Hide(true);
        return;
    }
    Enemy::IdleEnter();
}

void ZombieFrill::IdleUpdate() {
    Enemy::IdleUpdate();
    // Applied again on each idle update, so a collision change made elsewhere does not outlast the
    // next one.
    if (IsUnderGround()) {
        DisableCollision();
    } else {
        EnableCollision();
    }
}

void ZombieFrill::PatrolEnter() {
    // Until the rise is complete the zombie may not walk, so a patrol request turns into idle.
    if (bOutOfGround && stage != UP) {
        SetState(STATE_IDLE, true);
        return;
    }
    EnableCollision();
    Enemy::PatrolEnter();
}

void ZombieFrill::AlertEnter() {
    if (!IsUnderGround()) {
        EnableCollision();
        if (QEAnim* alert = GetDescriptor()->baseAnims.Get(EnemyBaseAnims::ALERT)) {
            SetAnim(alert, 0.15f, 1.0f, true);
        }
    } else {
        DisableCollision();
        // Both refusals return before the stage changes, so the zombie stays buried and can be
        // alerted again. Returning also skips the target and yaw set-up below, which belongs to a
        // state already left.
        if (HeroNear()) {
            SetState(STATE_IDLE, true);
            DisableCollision();
            return;
        }
        if (bSummon && !bSummoned) {
            SetState(STATE_IDLE, true);
            return;
        }
        SetAnim(GetDescriptor()->ariseAnim, 0.0f, 1.0f, true);
        stage = RISING;
        EnableCollision();
        TellCameraDead(false);
    }
    SetTargetPosPtr(&attackRequest.targetPos);
    yawMode = GetDescriptor()->bFaceDuringAlert ? CHARACTER_TURN_SMOOTH : CHARACTER_TURN_NONE;
}

void ZombieFrill::AlertUpdate() {
    if (bOutOfGround && stage == RISING) {
        // Its own collision is off during the query so that the zombie does not find itself, and
        // it comes back on right after the loop. With a collision radius of 40 the query reaches
        // 1.75 x 40 = 70 units.
        DisableCollision();
        QECollisionResult results[BREAK_RESULTS];
        const float radius = BREAK_RADIUS * GetDescriptor()->collisionRadius;
        const int n = QECollision_SphereCollide(GetPos(), radius, results, BREAK_RESULTS, QECOLLISION_MODE_ALL, 0);
        // One breakable a frame: the first found.
        for (int i = 0; i < n && i < BREAK_RESULTS; i++) {
            QEProp* p = results[i].GetProp();
            if (p && p->pDescriptor && (p->pDescriptor->searchMask & PROP_Shatterable)) {
                p->SimpleMessage(MSG_SHATTER);
                break;
            }
        }
        EnableCollision();
        bSummoned = false;
        if (AnimFinished()) {
            stage = UP;
        }
    }
    Enemy::AlertUpdate();
}

void ZombieFrill::AlertExit() {
    SimpleMessage(MSG_EMITTER_OFF);
    Enemy::AlertExit();
}

void ZombieFrill::DeathExit() {
    // Gives the place back once: the pointer is cleared right after the call, and a null pointer
    // is also what lets ChangeFromShooter accept this zombie again.
    if (shooter) {
        shooter->ExitSwappedState();
        shooter = nullptr;
    }
    Enemy::DeathExit();
    DisableCollision();
    stage = UNDER_GROUND;
    TellCameraDead(true);
}

bool ZombieFrill::ChangeFromShooter(const QEVector3& pos, const QEVector3& rotation, WeaponShooter* who) {
    // These are set before the test below, so a refused call changes them too. They must also come
    // before Activate, which would otherwise hide a zombie that counts as under the ground.
    bOutOfGround = bSummon = bSummoned = false;
    stage = UP;
    if (shooter) {
        return false;
    }
    EnableCollision();
    Activate();
    // TeleportPos takes a pointer it could write through, so it gets a copy, and the start
    // rotation is taken from that same copy.
    QEVector3 rot = rotation;
    TeleportPos(pos, &rot);
    SetStartPosAndRot(pos, rot);
    SetupEnemyRegion(pos);
    SetState(STATE_IDLE, true);
    health = GetDescriptor()->maxHealth;
    shooter = who;
    return true;
}

// ---------------------------------------------------------------- pool

void ZombieFrillPool::Init() {
    QEProp::Init();
    LivePropList<ZombieFrillPool>::Add(this);
    createCount = 3;
}

bool ZombieFrillPool::LoadLine(QEIniLine* line) {
    return QEProp::LoadLine(line) || line->LoadInt("createCount", &createCount);
}

void ZombieFrillPool::LoadDone() {
    QEProp::LoadDone();
    // createCount is final only here: 3 from Init unless the ini gave another number.
    creator.Init("ZombieFrill", createCount);
}

void ZombieFrillPool::Resolve() {
    QEProp::Resolve();
    creator.Resolve();
    for (int i = 0; i < creator.GetPropCount(); i++) {
        if (ZombieFrill* z = GetZombie(i)) {
            z->Disable();
        }
    }
}

void ZombieFrillPool::Reset() {
    QEProp::Reset();
    for (int i = 0; i < creator.GetPropCount(); i++) {
        if (ZombieFrill* z = GetZombie(i)) {
            // Disable comes last, so whatever Reset switched on, the zombie goes back to waiting
            // in the pool.
            z->Reset();
            z->Disable();
        }
    }
}

void ZombieFrillPool::Deinit() {
    LivePropList<ZombieFrillPool>::Remove(this);
    QEProp::Deinit();
    creator.Deinit();
}

bool ZombieFrillPool::Spawn(const QEVector3& pos, const QEVector3& rotation, WeaponShooter* who, int zone) {
    for (int i = 0; i < creator.GetPropCount(); i++) {
        ZombieFrill* z = GetZombie(i);
        if (z && z->ChangeFromShooter(pos, rotation, who)) {
            z->Enable();
            // Keeps the zombie's own disabled bit as Enable left it and takes all the other bits
            // from zone, so a disabled bit in zone cannot switch the zombie off.
            z->groupMask = (z->groupMask & QEPROP_DISABLED) | ((u32)zone & ~QEPROP_DISABLED);
            return true;
        }
    }
    return false;
}

QEPropDescriptor* ZombieFrill_CreateDescriptor() {
    return ExDescriptorCreatorHelper<ZombieFrill, ZombieFrillDescriptor>::Create();
}
QEProp* ZombieFrill_Create(QEPropDescriptor* descriptor) {
    return ExPropCreatorHelper<ZombieFrill, ZombieFrillDescriptor>::Create(descriptor);
}
QEPropDescriptor* ZombieFrillPool_CreateDescriptor() { return DescriptorCreatorHelper<QEPropDescriptor>::Create(); }
QEProp* ZombieFrillPool_Create(QEPropDescriptor*) { return PropCreatorHelper<ZombieFrillPool>::Create(nullptr); }
