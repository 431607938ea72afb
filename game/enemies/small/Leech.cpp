// The leech's type, its creeping, leap, clamp and suck, the shake-off, its
// burst and its platform riding.
#include "game/enemies/small/Leech.h"

#include <cmath>

#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/BoundingVolume.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/input/PXInput.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "framework/PropFlags.h"
#include "game/actors/PlatformObject.h"
#include "game/effects/particles/SpawnedParticles.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

namespace {
const float kPi = 3.14159265f;
const float kPatrolSpeed = 30.0f;
const float kChaseSpeed = 40.0f;
const float kLeapSpeed = 1000.0f;
const float kLeapTurn = 6.0f;
const float kFlightTurn = 12.0f;
// Distances are compared squared to spare a root: 400 here is 20 units, and STARTSUCK_RANGE_SQ of
// 1600 is 40.
const float kLeapReachSq = 400.0f; // 20 units
const float kLeapTime = 0.45f;
const float kHeadRise = 20.0f;
const float kHeadOut = 15.0f;
const float kDetachBack = 500.0f;
const float kFinishSpeed = 300.0f;
const float kRestTime = 5.0f;
const float kWiggleBlend = 0.08f;

// The first four ids mark the leech to burst, the next three go unanswered while it is on the
// head, and the last carries the hero's report.
const int kBite = 1;
const int kExplosion = 2;
const int kMechPunch = 4;
const int kSwallow = 5;
const int kBiteTarget = 78;
const int kRangTarget = 79;
const int kLookRequest = 80;
const int kAttackRequest = 138;
} // namespace

// Looked up by index, so the order must follow the descriptor's enum, with the three idles side by
// side for GetRandomIdle. "Idle3" stands twice, so two slots play the same clip.
const char* const LeechDescriptor::kAnimNames[ANIM_COUNT] = {
    "Idle1", "Idle2", "Idle3", "move", "attack", "AttackImpact", "attached", "GetHit", "AttackMiss", "Idle3", "Writhe",
};
// The extra null entry ends the list for InitEvents. The names before it are in the order of the
// EVENT_ values.
const char* LeechDescriptor::ANIMEVENT_NAMES[EVENT_COUNT + 1] = {"launch", nullptr};

// Turn rates in radians: 0.349066 is 20 degrees and CHASE_ROTSPEED is 30.
const float Leech::PATROL_ROTSPEED = 0.349066f;
const float Leech::CHASE_ROTSPEED = 0.523599f;
const float Leech::STARTSUCK_RANGE_SQ = 1600.0f;
const float Leech::SUCK_HURT_TIME = 5.0f;
const float Leech::SHAKE_OFF_RATE = 0.7f;

void LeechDescriptor::Init() {
    EnemyDescriptor::Init();
    for (QEAnim*& a : anims) {
        a = nullptr;
    }
    burstBox[0] = burstBox[1] = QEVector(0.0f, 0.0f, 0.0f);
}

void LeechDescriptor::LoadDone() {
    EnemyDescriptor::LoadDone();
    for (int i = 0; i < ANIM_COUNT; i++) {
        // A missing script leaves each clip null instead of failing the load.
        anims[i] = pAnimScript ? pAnimScript->GetAnim(kAnimNames[i]) : nullptr;
    }
    if (pAnimScript) {
        pAnimScript->InitEvents(ANIMEVENT_NAMES);
    }
    colObjDesc.radius = 35.0f;
    colObjDesc.heightOffset = 35.0f;
    if (BoundingVolume* box = pModel ? pModel->GetBoundingVolume(-1) : nullptr) {
        // Both corners are scaled about the model's origin, not the box's centre: a side from 10
        // to 20 becomes 30 to 60. Without a model the box stays the zero box from Init.
        burstBox[0] = box->min * 3.0f;
        burstBox[1] = (box->min + box->size) * 3.0f;
    }
    bUseQuickHeadDetection = false;
}

QEAnim* LeechDescriptor::GetRandomIdle() const { return anims[IDLE1 + QERand_Int(0, 3)]; }

typedef void (Enemy::*Handler)();
// The table holds Enemy handlers, so Leech methods are cast to that type. Such a pointer may only
// be called on an object that really is a Leech.
#define LC(fn) static_cast<Handler>(&Leech::fn)
// Each row is enter, exit, update, and the rows follow the sub-state enum. A successful attack
// runs chase, jump, attach, suck, finish; a leap that finds no head goes from jump to miss. Finish
// and miss both end in idle with a rest before the next notice.
const PXStateMachine<Enemy>::State Leech::ATTACK_STATES[Leech::NUM_SUB_STATES] = {
    {LC(Attack_ChaseEnter), LC(Attack_DefaultExit), LC(Attack_ChaseUpdate)},
    {LC(Attack_JumpEnter), LC(Attack_DefaultExit), LC(Attack_JumpUpdate)},
    {LC(Attack_AttachEnter), LC(Attack_DefaultExit), LC(Attack_AttachUpdate)},
    {LC(Attack_SuckEnter), LC(Attack_SuckExit), LC(Attack_SuckUpdate)},
    {LC(Attack_MissEnter), LC(Attack_MissExit), LC(Attack_MissUpdate)},
    {LC(Attack_FinishEnter), LC(Attack_FinishExit), LC(Attack_FinishUpdate)},
};
#undef LC

// ---------------------------------------------------------------- set-up

void Leech::ClearRun() {
    bLaunched = bOnHead = bHitToBurst = false;
    attachYawOffset = wiggleRate = 0.0f;
    leapPoint = QEVector(0.0f, 0.0f, 0.0f);
    lastStickAngle = 0.0f;
}

void Leech::Init() {
    Enemy::Init();
    pHero = nullptr;
    pBurstEffect = nullptr;
    ClearRun();
}

void Leech::LoadDone() {
    Enemy::LoadDone();
    bSpawnsOpals = true;
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        // The effect arrives later through the pointer's address, so pBurstEffect can still be
        // null when the leech dies, and DeathEnter tests for it.
        scene->CreatePropDeferred("LeechExplosionPS", &pBurstEffect);
    }
    WarnOnDeathUnsent("Leech", "when it bursts");
}

void Leech::Deinit() {
    PlatformDetach();
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        // The pending request holds the address of a field of this leech, so it has to be
        // withdrawn before the leech goes away.
        scene->CancelPropDeferred(&pBurstEffect);
    }
    Enemy::Deinit();
}

void Leech::Reset() {
    Enemy::Reset();
    collision.SetAlwaysTest(true);
    pHero = gb.GetZu();
    ClearRun();
    PlatformDetach();
    // The game also sets the table's first row here without forcing; that
    // would run the chase's entry outside Attack (the leech creeping at an
    // old target while it idles), and AttackEnter forces the chase anyway.
    subStateMachine.Init(ATTACK_STATES, this, nullptr);
    SetState(STATE_IDLE, true);
}

bool Leech::IsClamped() const {
    // The sub-state alone is not enough, so the super state is tested too. This covers the attach
    // as well as the suck, whereas bOnHead is set only for the suck.
    const int sub = GetSubState();
    return GetState() == STATE_ATTACK && (sub == Attack_Attach || sub == Attack_Suck);
}

void Leech::Draw() {
    BaseHeroInterface* hero = gb.pHeroInterface;
    // In first person the view is from the hero's head, where a clamped leech would fill it.
    if (hero && hero->IsInFirstPerson() && IsClamped()) {
        return;
    }
    Enemy::Draw();
}

// ---------------------------------------------------------------- messages

void Leech::OnPlatformMoved(QEMessage* message) {
    const PlatformMoveMsg* m = (const PlatformMoveMsg*)message;
    QEProp* platform = GetPlatform();
    if (!platform || !m->pNewPos) {
        return;
    }
    {
        // Stepped out of the platform's way, not through it.
        TempDisablePropCollision off(platform);
        collision.Teleport(*m->pNewPos, 1.0f, 10);
    }
    // Read back from the collision rather than taken from the message, so that prop and collision
    // agree on wherever the teleport ended.
    SetPosition(collision.GetPos());
}

void Leech::Message(QEMessage* message) {
    // Handled outside the updating test, so that a leech which is not updating also lets go of its
    // platform. The old floor contacts are dropped with it.
    if (message->id == MSG_PLATFORM_DETACH && GetPlatform()) {
        PlatformDetach();
        collision.floor.count = 0;
    }
    if (flags & PROPFLAG_UPDATING) {
        switch (message->id) {
        case kBite:
        case kExplosion:
        case kMechPunch:
        case kSwallow:
            // Set before the message goes on to the base class, because DeathEnter and DeathUpdate
            // read it to choose between bursting and writhing.
            bHitToBurst = true;
            break;
        case kBiteTarget:
        case kRangTarget:
        case kLookRequest:
            if (bOnHead) {
                return; // nothing answers while clamped
            }
            break;
        case kAttackRequest:
            // The base class goes first so that attackRequest holds this report when the head
            // position is worked out from it.
            Enemy::Message(message);
            // It moves with the head exactly when the hero reports it.
            if (bOnHead && attackRequest.bActive) {
                AttachToHeroHead();
            }
            return;
        case MSG_PLATFORM_MOVE:
            if (GetPlatform()) {
                OnPlatformMoved(message);
                return;
            }
            break;
        default:
            break;
        }
    }
    Enemy::Message(message);
}

// ---------------------------------------------------------------- head

QEVector3 Leech::GetAttachPos() const {
    const Matrix& m = attackRequest.matrix;
    // The rise follows the head's own up axis, so the point tilts with the head.
    return *m.Translation3() + *m.YAxis3() * kHeadRise;
}

QEVector3 Leech::GetDetachTargetPos() const { return GetPos() - PXMath_GetDirection(movement.rotation.y) * kDetachBack; }

float Leech::TargetHeading() const { return PXMath_GetYaw((Matrix*)&attackRequest.matrix); }

QEVector3 Leech::HeadGoal() const {
    // The leech keeps the side it landed on. With a heading of 0.5 and an offset of 1.5 it sits 15
    // units out along yaw 2.0; when the hero turns to 1.0 it moves round to 2.5.
    return GetAttachPos() + PXMath_GetDirection(TargetHeading() + attachYawOffset) * kHeadOut;
}

void Leech::AttachToHeroHead() {
    const float h = TargetHeading();
    // Half a turn from the outward direction, so the leech faces the head.
    movement.rotation.y = PXMath_NormaliseAngle(h + attachYawOffset + kPi);
    // SetVelFromNewPos leaves the velocity alone at a step of 0 or less.
    movement.SetVelFromNewPos(HeadGoal());
    // The step is taken here, within the message, so the leech reaches the head's new place now
    // and does not trail it until its own next movement.
    movement.Update(1.0f);
    // Riding the head: no velocity of its own until the next report.
    movement.velocity = QEVector(0.0f, 0.0f, 0.0f, 0.0f);
}

void Leech::PlatformUpdate() {
    // The head already carries the leech; riding a platform as well would move it twice.
    if (bOnHead) {
        PlatformDetach();
        return;
    }
    Character::PlatformUpdate();
}

void Leech::EnemyPostUpdate() { PlatformUpdate(); }

float Leech::UpdateWiggleRate(float rate, float blend) {
    // The controls shape the stick with a round dead zone (0.16), so a
    // resting stick reads exactly 0 and its angle stays put.
    float x = 0.0f, y = 0.0f;
    if (BaseHeroInterface* hero = gb.pHeroInterface) {
        if (PXInput* input = hero->GetInput()) {
            x = input->leftStickX;
            y = input->leftStickY;
        }
    }
    const float angle = std::atan2(y, x);
    // The smallest angle is used so that crossing from +pi to -pi counts as a small turn, not a
    // full one.
    const float d = std::fabs(PXMath_GetSmallestAngle(lastStickAngle, angle));
    lastStickAngle = angle;
    // The rate moves a share (blend) of the way toward 5 * d / pi, where d is this update's turn.
    // With a blend of 0.08, flipping the stick right over each update gives 0.4, then 0.4 + 0.08 *
    // 4.6 = 0.768, which passes SHAKE_OFF_RATE. Holding the rate at 0.7 takes about 0.44 rad (25
    // degrees) an update; a still stick lets it decay.
    const float r = rate + blend * (5.0f * d / kPi - rate);
    return r < 0.0f ? 0.0f : (r > 1.0f ? 1.0f : r);
}

// ---------------------------------------------------------------- super states

bool Leech::TargetIsHeroOnFoot() const {
    const EnemyAttackRequestInfo& r = attackRequest;
    return r.bActive && r.bInRegion && r.bHero && !r.bRadizu && !r.bVehicle;
}

bool Leech::Notices() {
    // The sight test comes last so that it is only made when the cooldown, target and range tests
    // pass. The range is compared directly with distSq, so it has to be a squared distance.
    return noticeCooldown <= 0.0f && TargetIsHeroOnFoot() && attackRequest.distSq < GetDescriptor()->startAttackRange &&
           IsThisVisible(attackRequest.targetPos, true, true);
}

void Leech::IdleEnter() { SetAnim(GetDescriptor()->GetRandomIdle(), 0.15f, 1.0f, true); }

void Leech::IdleUpdate() {
    if (Notices()) {
        SetState(STATE_ATTACK, true);
        return;
    }
    if (AnimFinished()) {
        if (HasWaypoints() && QERand_Int(0, 2) == 0) {
            SetState(STATE_PATROL, true);
        } else {
            SetAnim(GetDescriptor()->GetRandomIdle(), 0.15f, 1.0f, true);
        }
    }
}

void Leech::PatrolEnter() {
    PlayAnim(LeechDescriptor::MOVE);
    SetTargetPosPtr(&splinePoint);
    moveSpeed = kPatrolSpeed;
    moveMode = CHARACTER_MOVE_YAW;
    yawMode = CHARACTER_TURN_LINEAR;
    turnRateLinear = PATROL_ROTSPEED;
    // Between 5 and 15 seconds of patrol before it idles again.
    countdownTimer = 10.0f * QERand_Float(0.5f, 1.5f);
}

void Leech::PatrolUpdate() {
    UpdateSplinePos(nullptr);
    if (Notices()) {
        SetState(STATE_ATTACK, true);
    } else if (countdownTimer <= 0.0f) {
        SetState(STATE_IDLE, true);
    }
}

void Leech::FlinchEnter() {
    PlayAnim(LeechDescriptor::GET_HIT);
    SetTargetPosPtr(&knockBackSource);
    moveSpeed = knockBackSpeed;
    moveMode = CHARACTER_MOVE_TARGET_YAW;
    yawMode = CHARACTER_TURN_SMOOTH;
}

void Leech::FlinchUpdate() {
    moveSpeed = PXMath_Dampen(moveSpeed, 4.0f, gUpdateTimeDelta);
    if (AnimFinished()) {
        // A hit ends any rest after an attack, so the leech can notice the hero as soon as it is
        // back on patrol.
        noticeCooldown = 0.0f;
        SetState(STATE_PATROL, true);
    }
}

void Leech::DeathEnter() {
    Enemy::DeathEnter();
    if (bHitToBurst) {
        PlaySound(SND_BURST);
        if (pBurstEffect) {
            ((LeechExplosionPS*)pBurstEffect)->Emit(GetPos());
        }
    } else {
        PlayAnim(LeechDescriptor::WRITHE);
    }
}

void Leech::DeathUpdate() {
    if (bHitToBurst) {
        // A burst leech vanishes on its first death update, leaving only the effect; the base
        // class's death runs only for one that writhes.
        Deactivate();
        return;
    }
    Enemy::DeathUpdate();
}

void Leech::AttackEnter() {
    Enemy::AttackEnter();
    // Forced, so that the chase's entry runs even if the machine still remembers the chase from an
    // earlier attack.
    SetSubState(Attack_Chase, true);
}

void Leech::AttackUpdate() { subStateMachine.Update(this); }

void Leech::AttackExit() {
    Enemy::AttackExit();
    // The machine keeps its table for the next attack.
    subStateMachine.Exit(this);
}

// ---------------------------------------------------------------- attack

void Leech::Attack_DefaultExit() {
    // Shared by the chase, jump, attach and suck, so it undoes whatever any of them set up.
    // Sub-states that need collision off must switch it off again in their own entry.
    EnableCollision();
    bOnHead = false;
    if (gHudServices.HudControlStickHide) {
        gHudServices.HudControlStickHide();
    }
    StopMovement();
    movement.velocity.y = 0.0f;
}

void Leech::Attack_ChaseEnter() {
    PlayAnim(LeechDescriptor::MOVE);
    SetTargetPosPtr(&attackRequest.targetPos);
    moveSpeed = kChaseSpeed;
    moveMode = CHARACTER_MOVE_YAW;
    yawMode = CHARACTER_TURN_LINEAR;
    turnRateLinear = CHASE_ROTSPEED;
}

void Leech::Attack_ChaseUpdate() {
    // Being exactly at the range already counts as out of it. A hero who mounts or enters a
    // vehicle is dropped in the same way.
    if (!TargetIsHeroOnFoot() || !(attackRequest.distSq < GetDescriptor()->startAttackRange)) {
        SetState(STATE_PATROL, true);
    } else if (attackRequest.distSq < GetDescriptor()->StartMeleeRangeSq(&attackRequest)) {
        SetSubState(Attack_Jump, true);
    }
}

void Leech::Attack_JumpEnter() {
    PlayAnim(LeechDescriptor::ATTACK);
    leapPoint = GetAttachPos();
    SetTargetPosPtr(&leapPoint);
    turnRateSmooth = kLeapTurn;
    yawMode = CHARACTER_TURN_SMOOTH;
    stateTime = 0.0f;
    bLaunched = false;
    PlaySound(SND_LEAP);
}

void Leech::Attack_JumpUpdate() {
    if (!bLaunched) {
        // During the wind-up the aim follows the head. From the launch on leapPoint stays fixed,
        // so the hero can dodge by moving away.
        leapPoint = GetAttachPos();
        if (EventActive(LeechDescriptor::EVENT_LAUNCH)) {
            // Comes before the target, speed and modes below, which are all set afresh for the
            // flight.
            StopMovement();
            const QEVector3 to = leapPoint - GetPos();
            // Turned straight onto the line to the head, because at leap speed a gradual turn
            // would carry the leech past it.
            movement.rotation.y = PXMath_GetYaw(to);
            movement.rotation.x = PXMath_GetPitch(to);
            SetTargetPosPtr(&leapPoint);
            moveSpeed = kLeapSpeed;
            moveMode = CHARACTER_MOVE_YAW_PITCH;
            turnRateSmooth = kFlightTurn;
            yawMode = CHARACTER_TURN_SMOOTH;
            pitchMode = CHARACTER_TURN_SNAP;
            DisableCollision();
            // Restarted so that kLeapTime measures the flight without the wind-up.
            stateTime = 0.0f;
            bLaunched = true;
        }
        return;
    }
    // The clamp is tested against where the head is now, the miss against where it was at launch.
    // The clamp goes first and reaches further (40 units against 20), so a hero who stood still is
    // caught before the leap counts as arrived.
    if (attackRequest.bActive && attackRequest.bInRegion &&
        (GetAttachPos() - GetPos()).MagSquared() < STARTSUCK_RANGE_SQ) {
        SetSubState(Attack_Attach, true);
    } else if ((leapPoint - GetPos()).MagSquared() < kLeapReachSq || stateTime > kLeapTime) {
        SetSubState(Attack_Miss, true);
    }
}

void Leech::Attack_AttachEnter() {
    DisableCollision();
    TellCameraDead(true);
    // The side of the head it came from, relative to the hero's heading. HeadGoal adds the heading
    // back, so the leech turns with the hero.
    attachYawOffset = PXMath_NormaliseAngle(PXMath_GetYaw(GetPos() - GetAttachPos()) - TargetHeading());
    PlayAnim(LeechDescriptor::ATTACK_IMPACT, 0.0f, 2.0f);
    chronoTime = 0.0f;
    ActivateChronoParticle(false);
}

void Leech::Attack_AttachUpdate() {
    const float dt = gUpdateTimeDelta;
    const QEVector3 goal = HeadGoal();
    const QEVector3 at = GetPos();
    // Eased toward a goal that moves with the head, with height catching up faster (30 against
    // 24), so the leech slides into place instead of jumping there.
    const QEVector3 p = QEVector(PXMath_Smooth(at.x, goal.x, 24.0f, dt), PXMath_Smooth(at.y, goal.y, 30.0f, dt),
                                 PXMath_Smooth(at.z, goal.z, 24.0f, dt));
    movement.SetVelFromNewPos(p);
    movement.rotation.y =
        PXMath_SmoothToAngle(movement.rotation.y, TargetHeading() + attachYawOffset + kPi, 9.0f, dt);
    if (AnimFinished()) {
        SetSubState(Attack_Suck, true);
    }
}

void Leech::Attack_SuckEnter() {
    DisableCollision();
    TellCameraDead(true);
    PlayAnim(LeechDescriptor::ATTACHED);
    // The time to the first hurt starts here, so the attach does not count toward it.
    stateTime = 0.0f;
    wiggleRate = 0.0f;
    bOnHead = true;
}

void Leech::Attack_SuckUpdate() {
    BaseHeroInterface* hero = gb.pHeroInterface;
    // Checked each update before anything else, so a hero who becomes invincible, cannot be
    // attacked or is no longer on foot is released without being slowed or hurt again.
    if (!TargetIsHeroOnFoot() || !(attackRequest.distSq < GetDescriptor()->startAttackRange) || !hero ||
        !hero->IsAttackable() || hero->IsInvincible()) {
        SetSubState(Attack_Finish, true);
        return;
    }
    // The head carries it (AttachToHeroHead): no drift of its own.
    movement.velocity = QEVector(0.0f, 0.0f, 0.0f, 0.0f);
    if (gHudServices.HudControlStickShow) {
        gHudServices.HudControlStickShow();
    }
    QEMessage slowed = {};
    slowed.id = MSG_HERO_SLOWED;
    hero->Message(&slowed);
    if (stateTime >= SUCK_HURT_TIME) {
        HurtHero(1.0f, false, true);
        // Subtracted rather than zeroed, so the overshoot carries over: a hurt at 5.02 s leaves
        // 0.02 s, and hurts keep to one every 5 s on average.
        stateTime -= SUCK_HURT_TIME;
    }
    wiggleRate = UpdateWiggleRate(wiggleRate, kWiggleBlend);
    if (wiggleRate >= SHAKE_OFF_RATE) {
        if (gHudServices.HudControlStickHide) {
            gHudServices.HudControlStickHide();
        }
        SetSubState(Attack_Finish, true);
    }
}

void Leech::Attack_SuckExit() {
    Attack_DefaultExit();
    TellCameraDead(false);
}

void Leech::Attack_MissEnter() {
    PlayAnim(LeechDescriptor::ATTACK_MISS);
    // The flight left the body pitched toward the head; this levels it out gradually.
    targetPitch = 0.0f;
    pitchMode = CHARACTER_TURN_SMOOTH;
}

void Leech::Attack_MissUpdate() {
    if (AnimFinished()) {
        noticeCooldown = kRestTime;
        SetState(STATE_IDLE, true);
    }
}

// Collision needs no restoring here, since the jump's exit has already done so.
void Leech::Attack_MissExit() { StopMovement(); }

void Leech::Attack_FinishEnter() {
    PlayAnim(LeechDescriptor::FINISH);
    // The leech faces the head, so a point behind it leads away. It serves as a direction only: at
    // 300 and slowing for about a second, the leech covers less than 300 of the 500 units.
    leapPoint = GetDetachTargetPos();
    SetTargetPosPtr(&leapPoint);
    moveSpeed = kFinishSpeed;
    moveMode = CHARACTER_MOVE_TARGET_YAW;
    DisableCollision();
    stateTime = 0.0f;
}

void Leech::Attack_FinishUpdate() {
    const float dt = gUpdateTimeDelta;
    moveSpeed = PXMath_Dampen(moveSpeed, 3.0f, dt);
    movement.rotation.x = PXMath_SmoothToAngle(movement.rotation.x, 0.0f, 6.0f, dt);
    // Ends by time, not by the clip or by arriving.
    if (stateTime > 1.0f) {
        noticeCooldown = kRestTime;
        SetState(STATE_IDLE, true);
    }
}

void Leech::Attack_FinishExit() {
    // The entry switched collision off so the leech could leave the hero's body; without this it
    // would idle with none.
    EnableCollision();
    StopMovement();
}

QEPropDescriptor* Leech_CreateDescriptor() { return ExDescriptorCreatorHelper<Leech, LeechDescriptor>::Create(); }
QEProp* Leech_Create(QEPropDescriptor* descriptor) {
    return ExPropCreatorHelper<Leech, LeechDescriptor>::Create(descriptor);
}
