/*
 * Runs a soldier that idles, shoots and strafes at a fixed point, dies to the hero and later comes
 * back. The descriptor looks up the animations, muzzle and strafe table once after loading; the
 * shooter then lives in a six-state machine whose updates pick the next state, mostly when an
 * animation ends. The box's Setup must supply the start and target points before a shot can leave,
 * because ShootUpdate fires only with a target. Shots live in the shooter and are stepped by its
 * Update and drawn by its Draw whatever its state, so they fly on after its death.
 */
#include "game/enemies/troopers/WeaponShooter.h"

#include <cmath>

#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "engine/render/View.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "framework/PropFlags.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/enemies/troopers/FutureFrill.h"
#include "game/enemies/troopers/ZombieFrill.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/pickups/CollectableSpawner.h"

namespace {

// Visible, updating or collide-on: a shooter with none of them set neither
// updates nor draws.
const u32 kLiveFlags = 0x58000;
const int kOpalSpawner = 0;

// The ids that Message turns into a death outright. MSG_AOE is not among them because it kills
// only when a boomerang caused it, which Message checks apart.
bool IsHurtingId(int id) {
    switch (id) {
    case WeaponShooter::MSG_BITE:
    case WeaponShooter::MSG_EXPLODE:
    case WeaponShooter::MSG_RADIZU_PUNCH:
    case WeaponShooter::MSG_BOOMERANG:
    case WeaponShooter::MSG_JEEP_KILL:
        return true;
    default:
        return false;
    }
}

} // namespace

// ---------------------------------------------------------------- type

const char* const WeaponShooterDescriptor::kAnimNames[ANIM_COUNT] = {
    "standidle01",    "standidle02",     "standidle03",   "kneelidle01",  "kneelidle02",    "layidle01",
    "standshoot01",   "standshootintro", "standshootoutro", "kneelshoot01", "layshoot01",   "strafeforward",
    "strafebackwards", "strafeleft",     "straferight",   "strafeforward", "death",
};
// The position in this list is the event's number: "shoot" sits at 0, which is EVENT_SHOOT, and
// ShootUpdate asks for it by that number. The null ends the list, so new events go before it.
const char* WeaponShooterDescriptor::animEvents[2] = {"shoot", nullptr};

void WeaponShooterDescriptor::Init() {
    CharacterDescriptor::Init();
    muzzle = -1;
    bRespawnDead = true;
    respawnDistance = 3500.0f;
    respawnDelay = 5.0f;
    sndWeaponFire = 0;
    sndProjectileExplode = 0;
    bPlayExplodeRumbleSound = true;
    for (QEAnim*& a : anims) {
        a = nullptr;
    }
    for (Strafe& s : strafes) {
        s = {nullptr, nullptr, 0.0f, 0.0f};
    }
}

bool WeaponShooterDescriptor::LoadLine(QEIniLine* line) {
    if (CharacterDescriptor::LoadLine(line)) {
        return true;
    }
    if (line->IsField("bEnemy")) {
        bool bEnemy = false;
        line->LoadBool("bEnemy", &bEnemy);
        if (bEnemy) {
            // Adds bits to the mask and never clears any, so bEnemy set to false leaves the mask
            // as it was. The line counts as read either way. CanBeHurtByHero tests PROP_Enemy, so
            // a type without it ignores the hurting messages.
            searchMask |= (u32)PROP_Enemy | (u32)PROP_ExplodeMsg;
        }
        return true;
    }
    return line->LoadBool("bRespawnDead", &bRespawnDead) || line->LoadFloat("respawnDistance", &respawnDistance) ||
           line->LoadFloat("respawnDelay", &respawnDelay) ||
           PXSound_LoadLine(line, "sndWeaponFire", &sndWeaponFire) ||
           PXSound_LoadLine(line, "sndProjectileExplode", &sndProjectileExplode) ||
           line->LoadBool("bPlayExplodeRumbleSound", &bPlayExplodeRumbleSound);
}

void WeaponShooterDescriptor::LoadDone() {
    CharacterDescriptor::LoadDone();
    int index = -1;
    // A missing model or point leaves -1, and ShootUpdate then fires from the shooter's own
    // position.
    muzzle = pModel && pModel->RefPointExists("r_taser", &index) ? index : -1;
    for (int i = 0; i < ANIM_COUNT; i++) {
        // Names and enum Anim are matched by position, so an entry added to one needs its twin at
        // the same place in the other. Without a script every entry is null.
        anims[i] = pAnimScript ? pAnimScript->GetAnim(kAnimNames[i]) : nullptr;
    }
    // Each row holds the animation for the way out, the one for the way back, and the direction as
    // factors on the X and Z axes. Row 3 plays STRAFE_LEFT while moving along +X and STRAFE_RIGHT
    // on the return. Row 0 stays empty because strafeDir 0 means the shooter is at home.
    strafes[1] = {anims[STRAFE_FORWARD], anims[STRAFE_BACKWARDS], 0.0f, 1.0f};
    strafes[2] = {anims[STRAFE_BACKWARDS], anims[STRAFE_FORWARD], 0.0f, -1.0f};
    strafes[3] = {anims[STRAFE_LEFT], anims[STRAFE_RIGHT], 1.0f, 0.0f};
    strafes[4] = {anims[STRAFE_RIGHT], anims[STRAFE_LEFT], -1.0f, 0.0f};
    if (pAnimScript) {
        pAnimScript->InitEvents(animEvents);
    }
}

// ---------------------------------------------------------------- states

typedef void (WeaponShooter::*ShooterFn)();
const PXStateMachine<WeaponShooter>::State WeaponShooter::states[NUM_STATES] = {
    {&WeaponShooter::SetIdleAnim, nullptr, &WeaponShooter::IdleUpdate},
    {&WeaponShooter::StrafeEnter, nullptr, &WeaponShooter::StrafeUpdate},
    {&WeaponShooter::ShootEnter, nullptr, &WeaponShooter::ShootUpdate},
    {&WeaponShooter::DieEnter, &WeaponShooter::DieExit, &WeaponShooter::DieUpdate},
    {&WeaponShooter::DeadEnter, &WeaponShooter::DeadExit, &WeaponShooter::DeadUpdate},
    {&WeaponShooter::PretendToBeEnemyEnter, &WeaponShooter::PretendToBeEnemyExit, nullptr},
};

// ---------------------------------------------------------------- prop

void WeaponShooter::Init() {
    Character::Init();
    box = nullptr;
    startPos = targetPos = nullptr;
    bShooting = true;
    bPlaced = false;
    bInvincible = false;
    strafeTarget = QEVector(0.0f, 0.0f, 0.0f);
    strafeDir = 0;
    respawnTimer = 0.0f;
    shooterStates.Deinit();
    for (WeaponShooterProjectile& p : projectiles) {
        // Each shot copies the fire sound here, so a later change to the descriptor's value would
        // not reach it.
        p.Init(this, GetDescriptor()->sndWeaponFire);
    }
}

void WeaponShooter::LoadDone() {
    Character::LoadDone();
    shooterStates.Init(states, this, nullptr);
    if (animScript) {
        animScript->InitEvents(WeaponShooterDescriptor::animEvents);
    }
}

void WeaponShooter::Reset() {
    Character::Reset();
    strafeDir = 0;
    strafeTarget = QEVector(0.0f, 0.0f, 0.0f);
    respawnTimer = 0.0f;
    SetState(Idle);
}

void WeaponShooter::Deinit() {
    shooterStates.Deinit();
    Character::Deinit();
}

void WeaponShooter::SetPos(QEVector3 pos) {
    movement.position = QEVector(pos.x, pos.y, pos.z, 1.0f);
    PXProp::SetPos(pos);
}

// Keeps the pointers, not copies: start and target point into the box's paths and must stay valid
// as long as the shooter uses them. DeadEnter and StrafeEnter read the start again, and each shot
// reads the target. Without a start the shooter only remembers its box and is not moved.
void WeaponShooter::Setup(WeaponShooterBox* owner, QEVector3* start, QEVector3* target) {
    box = owner;
    startPos = start;
    targetPos = target;
    if (!start) {
        return;
    }
    const float yaw = target ? PXMath_GetYaw(*target - *start) : 0.0f;
    QEVector3 rot = QEVector(0.0f, yaw, 0.0f);
    SetStartPosAndRot(*start, rot);
    TeleportPos(*start, &rot);
}

void WeaponShooter::Update() {
    if (!(flags & kLiveFlags)) {
        return;
    }
    // With a floor grid that is not marked calculated, the shooter is set on the floor and tinted
    // once, and bPlaced stops a repeat. With a calculated grid Draw takes the tint again on each
    // draw instead.
    if (box && !box->collision.calculated && !bPlaced) {
        if (!box->bStayAtSpawnPos) {
            QEVector3 at = GetPos();
            at.y = box->collision.GetFloor(at, false);
            SetPos(at);
        }
        if (box->collision.desc && box->collision.desc->sampleColour && pModel) {
            const QEVector4 c = box->collision.GetFloorColour(GetPos(), false, false);
            pModel->SetColour(c.x, c.y, c.z, c.w);
        }
        bPlaced = true;
    }
    Character::Update();
    shooterStates.Update(this);
    for (WeaponShooterProjectile& p : projectiles) {
        p.Update();
    }
}

void WeaponShooter::Draw() {
    if (!(flags & kLiveFlags)) {
        return;
    }
    if (box && box->collision.calculated && box->collision.desc && box->collision.desc->sampleColour && pModel) {
        const QEVector4 c = box->collision.GetFloorColour(GetPos(), false, false);
        pModel->SetColour(c.x, c.y, c.z, c.w);
    }
    // The shots are drawn before the state is tested, so those in flight stay visible while the
    // shooter itself is hidden in Dead or PretendToBeEnemy. Drawing also settles whether a shot
    // may still explode, so it is called even when there is no box and hence no model.
    Model* shot = box ? box->GetDescriptor()->projectileModel : nullptr;
    for (WeaponShooterProjectile& p : projectiles) {
        p.Draw(shot);
    }
    if (GetState() != Dead && GetState() != PretendToBeEnemy) {
        Character::Draw();
    }
}

// The single test for every way to be killed. PretendToBeEnemy has to be excluded by name, because
// IsAlive counts a swapped shooter as living.
bool WeaponShooter::CanBeHurtByHero() const {
    return (pDescriptor->searchMask & PROP_Enemy) && GetState() != Die && GetState() != Dead &&
           GetState() != PretendToBeEnemy && !bInvincible;
}

void WeaponShooter::Message(QEMessage* message) {
    const int id = message->id;
    if (IsHurtingId(id)) {
        // An invincible, dying or swapped shooter ignores the hit, but the message still goes on
        // to Character below.
        if (CanBeHurtByHero()) {
            SetState(Die);
        }
    } else if (id == MSG_TARGET_REQUEST_BITE || id == MSG_TARGET_REQUEST_RANG) {
        TargetRequestMsg* m = (TargetRequestMsg*)message;
        // Offers the shooter as a target only while it could be hurt, and only while the list
        // holds fewer than ten answers. The model's centre is preferred to the prop's position as
        // the aiming point.
        if (CanBeHurtByHero() && m->answers.added < 10) {
            TargetRequestMsg::TargetNode node;
            node.pos = node.pos2 = pModel ? pModel->GetWorldCentre() : GetPos();
            node.pProp = this;
            node.flags[0] = 0;
            node.flags[1] = 0;
            node.flags[2] = 1;
            node.flags[3] = 0;
            m->answers.Add(node);
        }
    } else if (id == MSG_AOE) {
        const AOEMessage* m = (const AOEMessage*)message;
        // Only blasts that come with a boomerang kill. Both area messages return here, so
        // Character does not see them.
        if (IsAlive() && GetState() != PretendToBeEnemy && m->pBoomerang && CanBeHurtByHero()) {
            SetState(Die);
        }
        return;
    } else if (id == MSG_AOE_QUERY) {
        // Asks less than the damage test: an invincible shooter, or one whose type lacks
        // PROP_Enemy, still answers yes.
        if (IsAlive() && GetState() != PretendToBeEnemy) {
            ((AOEQuery*)message)->bAnswer = true;
        }
        return;
    } else if (id == MSG_SET_INVINCIBLE || id == MSG_UNSET_INVINCIBLE) {
        bInvincible = id == MSG_SET_INVINCIBLE;
    }
    Character::Message(message);
}

void WeaponShooter::RespondRangHit(QEMessage* message) {
    // A dying or dead shooter takes no hit reaction and has its chrono particle switched off
    // instead.
    if (!IsAlive()) {
        ActivateChronoParticle(false);
        return;
    }
    Character::RespondRangHit(message);
}

void WeaponShooter::SetOnCameraDeadList(bool bOn) {
    if (GameCameraBase* camera = gb.GetCamera()) {
        LockOnPropSetOnDeadListMessage m;
        m.Init(this, bOn);
        camera->Message(&m);
    }
}

// ---------------------------------------------------------------- helpers

void WeaponShooter::Play(int anim, float tween) { SetAnim(GetDescriptor()->Get(anim), tween, 1.0f, true); }

// Without a box there is no floor to sample, so the height given comes back unchanged.
float WeaponShooter::FloorAt(const QEVector3& pos) { return box ? box->collision.GetFloor(pos, false) : pos.y; }

// Needs the hero's matrix as well as its prop, and leaves the output untouched when it returns
// false. Callers must therefore test the result before reading the vector, as HeroNear and
// CanStrafe do through short-circuiting.
bool WeaponShooter::HeroPos(QEVector3* out) {
    if (!gb.pHeroInterface || !gb.pHeroInterface->GetProp() || !gb.pHeroInterface->GetProp()->pLocalToWorld) {
        return false;
    }
    *out = gb.pHeroInterface->GetPos();
    return true;
}

bool WeaponShooter::HeroNear(float distance) const {
    QEVector3 hero;
    return HeroPos(&hero) && GetPos().IsNear(hero, distance);
}

bool WeaponShooter::CanStrafe() {
    if (!box || box->shooterType != WeaponShooterBox::STANDING || box->bStayAtSpawnPos) {
        return false;
    }
    // Strafing between volleys only while the hero is out of the box.
    QEVector3 hero;
    // No hero at all counts as a hero outside the box, so strafing is then allowed.
    return !(HeroPos(&hero) && box->collision.IsWithin(hero));
}

// More than a question: on success a pooled enemy stands in the shooter's place and the state is
// already PretendToBeEnemy. The callers return at once on true, since anything further they did
// would act on a state that has been left. A changeToEnemyMag of 0, the box type's default, turns
// swapping off.
bool WeaponShooter::CanPretendToBeEnemy() {
    if (!box || box->shooterType == WeaponShooterBox::LYING || !box->GetPool() ||
        !(box->GetDescriptor()->changeToEnemyMag > 0.0f) || !HeroNear(box->GetDescriptor()->changeToEnemyMag)) {
        return false;
    }
    // Collision goes off before the spawn, so the shooter is no longer solid when the enemy
    // appears at the same spot. If the pool has nobody to give, it is put back and the shooter
    // carries on.
    DisableCollision();
    if (SpawnFromPool()) {
        SetState(PretendToBeEnemy);
        return true;
    }
    EnableCollision();
    return false;
}

// Needs a box, which CanPretendToBeEnemy has checked. The enemy takes over position and yaw and
// receives this shooter, through which ExitSwappedState can be called when it is done.
bool WeaponShooter::SpawnFromPool() {
    const QEVector3 at = GetPos();
    const QEVector3 rot = QEVector(0.0f, pLocalToWorld ? PXMath_GetYaw(pLocalToWorld) : 0.0f, 0.0f);
    if (box->GetDescriptor()->zombie) {
        ZombieFrillPool* zombies = box->GetZombieFrillPool();
        return zombies && zombies->Spawn(at, rot, this, (int)(box->groupMask & 0xFFFFFFu));
    }
    FutureFrillPool* troopers = box->GetFrillPool();
    return troopers && troopers->Spawn(at, rot, this);
}

// ---------------------------------------------------------------- Idle

void WeaponShooter::SetIdleAnim() {
    const int kind = box ? box->shooterType : WeaponShooterBox::STANDING;
    if (kind == WeaponShooterBox::KNEELING) {
        // The upper bound has to be exclusive: 0 or 1 reaches the two kneeling idles, while 2
        // would already be LAY_IDLE01. The same holds for the three standing ones below.
        Play(WeaponShooterDescriptor::KNEEL_IDLE01 + QERand_Int(0, 2));
    } else if (kind == WeaponShooterBox::LYING) {
        Play(WeaponShooterDescriptor::LAY_IDLE01, 0.0f);
    } else {
        Play(WeaponShooterDescriptor::STAND_IDLE01 + QERand_Int(0, 3));
    }
}

void WeaponShooter::IdleUpdate() {
    // The swap is tried every frame, the rest only once the idle animation has run out, so a
    // shooter stands through at least one whole idle before it fights.
    if (CanPretendToBeEnemy() || !AnimFinished()) {
        return;
    }
    // With nobody left to shoot at, or with shooting switched off, another idle is started and the
    // question comes up again when that one ends.
    if (box && box->TargetHasNobodyAlive()) {
        SetIdleAnim();
    } else if (bShooting) {
        SetState(box && box->shooterType == WeaponShooterBox::STANDING && CanStrafe() ? Strafe : Shoot);
    } else {
        SetIdleAnim();
    }
}

// ---------------------------------------------------------------- Strafe

void WeaponShooter::StrafeEnter() {
    const WeaponShooterDescriptor* d = GetDescriptor();
    const QEVector3 home = startPos ? *startPos : GetPos();
    // A strafe is a pair of visits to this state. A nonzero strafeDir is the row of the way out
    // just made, so this visit plays that row's return animation, heads home and clears it. The
    // next visit picks a new direction, which keeps the shooter from drifting away from its start
    // point.
    if (strafeDir != 0) {
        SetAnim(d->strafes[strafeDir].back, 0.15f, 1.0f, true);
        strafeTarget = home;
        strafeDir = 0;
        return;
    }
    const QEVector3 xAxis = pLocalToWorld ? *pLocalToWorld->XAxis3() : QEVector(1.0f, 0.0f, 0.0f);
    const QEVector3 zAxis = pLocalToWorld ? *pLocalToWorld->ZAxis3() : QEVector(0.0f, 0.0f, 1.0f);
    // Looks for a spot inside the box, trying up to five times; if none fits, the fifth pick is
    // kept. The factor of 0.5 to 2.0 on 100 gives 50 to 200 units, or 0.2 to 0.8 seconds of
    // walking at 250 units a second.
    for (int attempt = 0; attempt < 5; attempt++) {
        strafeDir = QERand_Int(1, 5);
        const WeaponShooterDescriptor::Strafe& row = d->strafes[strafeDir];
        SetAnim(row.out, 0.15f, 1.0f, true);
        const float distance = STRAFE_DISTANCE * QERand_Float(0.5f, 2.0f);
        strafeTarget = home + xAxis * (row.sideways * distance) + zAxis * (row.forward * distance);
        strafeTarget.y = FloorAt(strafeTarget);
        if (!box || box->collision.IsWithin(strafeTarget)) {
            break;
        }
    }
}

void WeaponShooter::StrafeUpdate() {
    if (CanPretendToBeEnemy()) {
        return;
    }
    const QEVector3 at = GetPos();
    QEVector3 step = strafeTarget - at;
    // Height is left out so that slopes don't change the walking speed; the floor sets it again
    // after the step.
    step.y = 0.0f;
    const float left = step.Magnitude();
    const float move = STRAFE_SPEED * gUpdateTimeDelta;
    // The last step lands on the target instead of overshooting past it.
    QEVector3 next = left > move ? at + step * (move / left) : QEVector(strafeTarget.x, at.y, strafeTarget.z);
    next.y = FloorAt(next);
    SetPos(next);
    if (std::fabs(next.z - strafeTarget.z) + std::fabs(next.x - strafeTarget.x) < STRAFE_ARRIVED) {
        const bool bTargetAlive = !box || !box->TargetHasNobodyAlive();
        // When another shooter has fired this frame, this one goes through Idle first, which
        // spreads the volleys out. Without a target box the target counts as alive.
        SetState(bTargetAlive && WeaponShooterProjectile::numThisFrame < 1 ? Shoot : Idle);
    }
}

// ---------------------------------------------------------------- Shoot

void WeaponShooter::ShootEnter() {
    const WeaponShooterDescriptor* d = GetDescriptor();
    const int kind = box ? box->shooterType : WeaponShooterBox::STANDING;
    if (kind == WeaponShooterBox::KNEELING) {
        Play(WeaponShooterDescriptor::KNEEL_SHOOT01);
    } else if (kind == WeaponShooterBox::LYING) {
        Play(WeaponShooterDescriptor::LAY_SHOOT01);
    } else {
        // The intro is optional: a type without that animation starts on the shooting one
        // directly.
        Play(d->Get(WeaponShooterDescriptor::STAND_SHOOT_INTRO) ? WeaponShooterDescriptor::STAND_SHOOT_INTRO
                                                                  : WeaponShooterDescriptor::STAND_SHOOT01);
    }
}

void WeaponShooter::ShootUpdate() {
    if (CanPretendToBeEnemy()) {
        return;
    }
    const WeaponShooterDescriptor* d = GetDescriptor();
    // The shot leaves when the animation reaches its "shoot" event, not when the state begins. The
    // first idle record takes it; with all three still in flight the event passes without a shot.
    if (!(stateFlags & CHARACTER_STATE_RAGDOLL_ACTIVE) && animScript &&
        animScript->CheckEvent(WeaponShooterDescriptor::EVENT_SHOOT) && targetPos) {
        for (WeaponShooterProjectile& p : projectiles) {
            if (!p.bActive) {
                const QEVector3 muzzle =
                    pModel && d->muzzle >= 0 ? pModel->GetRefPointWorldPosition(d->muzzle) : GetPos();
                p.FireProjectile(muzzle, *targetPos);
                break;
            }
        }
    }
    if (!AnimFinished()) {
        return;
    }
    QEAnim* intro = d->Get(WeaponShooterDescriptor::STAND_SHOOT_INTRO);
    // The intro's end must be caught before the choices below, or the volley would be over before
    // the shooting animation had played.
    if (intro && GetCurrentAnim() == intro) {
        Play(WeaponShooterDescriptor::STAND_SHOOT01);
        return;
    }
    if (box && box->TargetHasNobodyAlive()) {
        SetState(Idle);
    } else if (QERand_Int(0, 2) != 0 && WeaponShooterProjectile::numThisFrame < 1) {
        SetState(Shoot);
    } else if (box && box->shooterType != WeaponShooterBox::STANDING) {
        SetState(Idle);
    } else if (QERand_Int(0, 5) == 0) {
        SetState(Idle);
    } else {
        SetState(CanStrafe() ? Strafe : Idle);
    }
}

// ---------------------------------------------------------------- Die and Dead

void WeaponShooter::DieEnter() {
    Play(WeaponShooterDescriptor::DEATH);
    const int opals = GetDescriptor()->numOpals;
    // A type with no opals skips the HUD call too, so such a kill is not reported there.
    if (opals != 0) {
        if (QEProp* spawner = gb.pSpawners[kOpalSpawner]) {
            static_cast<CollectableSpawner*>(spawner)->Spawn(GetPos(), opals, OPAL_SPREAD, -1, nullptr);
        }
        if (gHudServices.OpalHudEnemyKilled) {
            gHudServices.OpalHudEnemyKilled();
        }
    }
    SetOnCameraDeadList(true);
    DisableCollision();
}

void WeaponShooter::DieUpdate() {
    if (AnimFinished()) {
        SetState(Dead);
    }
}

// Undoes what DieEnter did, as every exit here does for its enter. DeadEnter then sets collision
// and the camera list again, so each state can also be left for Idle by a Reset without leaving
// anything behind.
void WeaponShooter::DieExit() {
    EnableCollision();
    SetOnCameraDeadList(false);
    SpawnGhost();
}

void WeaponShooter::DeadEnter() {
    DisableCollision();
    SetOnCameraDeadList(true);
    respawnTimer = 0.0f;
    if (startPos) {
        // Goes back to the start point now, while it is not drawn, so the distance and view tests
        // in DeadUpdate judge the place where it will reappear.
        SetPos(*startPos);
    }
}

void WeaponShooter::DeadUpdate() {
    const WeaponShooterDescriptor* d = GetDescriptor();
    // Both the type and the box must allow a return; a shooter without a box stays dead.
    if (!d->bRespawnDead || !box || !box->bRespawnDead) {
        return;
    }
    respawnTimer += gUpdateTimeDelta;
    // The timer runs on while the hero is near, so no new wait begins when the hero leaves. With
    // the defaults, 5 seconds and 3500 units, a hero who walks away after 20 seconds lets the
    // shooter return at once if it is out of view.
    if (!(respawnTimer > d->respawnDelay) || HeroNear(d->respawnDistance)) {
        return;
    }
    // Never back in sight of the main view (the model's bounds; its
    // collision sphere without a model).
    if (View* view = View::GetCurrent()) {
        BoundingVolume* bounds = pModel ? pModel->GetBoundingVolume(-1) : nullptr;
        const bool bSeen = bounds ? view->worldFrustum.IsVisible(pModel->GetLocalToWorld(), bounds)
                                  : view->worldFrustum.IsVisible(GetPos(), d->collisionRadius);
        if (bSeen) {
            return;
        }
    }
    SetState(Idle);
}

void WeaponShooter::DeadExit() {
    EnableCollision();
    SetOnCameraDeadList(false);
}

void WeaponShooter::PretendToBeEnemyEnter() {
    SetOnCameraDeadList(true);
    DisableCollision();
}

void WeaponShooter::PretendToBeEnemyExit() {
    SetOnCameraDeadList(false);
    EnableCollision();
    strafeDir = 0;
    strafeTarget = QEVector(0.0f, 0.0f, 0.0f);
}

QEPropDescriptor* WeaponShooter_CreateDescriptor() {
    return ExDescriptorCreatorHelper<WeaponShooter, WeaponShooterDescriptor>::Create();
}
QEProp* WeaponShooter_Create(QEPropDescriptor* descriptor) {
    return ExPropCreatorHelper<WeaponShooter, WeaponShooterDescriptor>::Create(descriptor);
}
