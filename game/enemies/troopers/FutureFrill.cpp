// FutureFrill: its type, set-up, messages and drop-ship protocol, the
// super states it overrides, the sleep, fall and cover sub-states, and the
// trooper pool.
#include "game/enemies/troopers/FutureFrill.h"

#include <cmath>

#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PropFlags.h"
#include "framework/PXMath.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/hits/Projectile.h"

EnemyServices gEnemyServices = {};

namespace {

const int kFunctionOn = 268;
const int kExplosion = 2;
const int kSwallowed = 5;
const int kTouched = 9;
const int kMechPunch = 4;
const int kBoomerangHit = 141;
const float kCharacterRadius = 35.0f;
const float kDodgeProbe = 500.0f;
const float kDodgeSpeed = -500.0f;
const float kCoverChance = 0.8f;
const float kCoverNearSq = 100.0f * 100.0f;
const float kRouteSide = 200.0f;

QEVector3 Flat(const QEVector3& v) { return QEVector(v.x, 0.0f, v.z); }

// The unit of v's horizontal part; false (and zero) when it has no length.
bool FlatUnit(const QEVector3& v, QEVector3* out) {
    const QEVector3 f = Flat(v);
    const float len = std::sqrt(f.x * f.x + f.z * f.z);
    // The negated greater-than also sends a NaN length down the zero branch. For (3, 7, 4) the
    // length is 5 and the result (0.6, 0, 0.8).
    if (!(len > 1e-4f)) {
        *out = QEVector(0.0f, 0.0f, 0.0f);
        return false;
    }
    *out = QEVector(f.x / len, 0.0f, f.z / len);
    return true;
}

// Squared and without height, so limits compared with it must be squared too, as kCoverNearSq is.
float FlatDistSq(const QEVector3& a, const QEVector3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// unit(a + b) x length from centre; when a + b has no length (a and b
// opposed: the trooper stands between threat and shield, or between turret
// and operator point) the perpendicular of a on the trooper's side.
QEVector3 ApproachPoint(const QEVector3& centre, const QEVector3& a, const QEVector3& b, const QEVector3& trooper) {
    QEVector3 dir;
    if (!FlatUnit(a + b, &dir)) {
        // For a = (1, 0, 0) the first perpendicular is (0, 0, 1). A trooper standing at z = -50
        // from the centre gives a negative dot product, so the opposite one, (0, 0, -1), is taken
        // and it does not have to cross the centre.
        dir = QEVector(-a.z, 0.0f, a.x);
        const QEVector3 toTrooper = Flat(trooper - centre);
        if (dir.x * toTrooper.x + dir.z * toTrooper.z < 0.0f) {
            dir = QEVector(a.z, 0.0f, -a.x);
        }
    }
    return centre + dir * kRouteSide;
}

} // namespace

// Radians: a patrolling trooper turns at 60 degrees, a chasing one at 180.
const float FutureFrill::PATROL_ROTSPEED = 1.0472f;
const float FutureFrill::CHASE_ROTSPEED = 3.14159265f;
// The square of 500 units.
const float FutureFrill::BACK_TO_STARTPOS_CHECK_SQ = 250000.0f;

// LoadDone fills anims by the same index, so the order here must match the descriptor's animation
// enum.
const char* const FutureFrillDescriptor::kAnimNames[FutureFrillDescriptor::ANIM_COUNT] = {
    "Idle01", "Idle02", "Idle03", "AttackIdle01", "AttackIdle02", "Death01", "Death02", "Melee01", "Melee02",
    "Dodge01", "Joystick", "JumpStart", "JumpLoop", "JumpEnd", "RadizuHold01", "RadizuHold02", "RadizuHoldLeg",
    "RadizuFallOff",
};
const char* FutureFrillDescriptor::animEvents[FutureFrillDescriptor::EVENT_COUNT + 1] = {
    "AttackSwing", "Attack", "FallImpact", "DanceStep", nullptr,
};

// ---------------------------------------------------------------- descriptor

void FutureFrillDescriptor::Init() {
    EnemyDescriptor::Init();
    meleeLeftName = meleeRightName = nullptr;
    meleeLeftRefPt = meleeRightRefPt = -1;
    for (QEAnim*& a : anims) {
        a = nullptr;
    }
}

bool FutureFrillDescriptor::LoadLine(QEIniLine* line) {
    if (EnemyDescriptor::LoadLine(line)) {
        return true;
    }
    if (line->IsField("meleeLeftRefPt")) {
        // Only the name is kept at this point; LoadDone turns it into an index, when the model can
        // be asked for it.
        line->AsString(0, &meleeLeftName);
        return true;
    }
    if (line->IsField("meleeRightRefPt")) {
        line->AsString(0, &meleeRightName);
        return true;
    }
    return false;
}

void FutureFrillDescriptor::LoadDone() {
    EnemyDescriptor::LoadDone();
    for (int i = 0; i < ANIM_COUNT; i++) {
        // A missing script or animation leaves null, which PlayAnim skips.
        anims[i] = pAnimScript ? pAnimScript->GetAnim(kAnimNames[i]) : nullptr;
    }
    // Set after the base LoadDone, so the fixed radius of 35 replaces whatever these fields held
    // before.
    colObjDesc.radius = kCharacterRadius;
    collisionRadius = kCharacterRadius;
    bNoRayCollideShadow = false;
    const struct {
        const char* name;
        s32* index;
    } points[] = {{meleeLeftName, &meleeLeftRefPt}, {meleeRightName, &meleeRightRefPt}};
    for (const auto& p : points) {
        // The index is -1 when the model, the name or the point on the model is missing.
        int index = -1;
        *p.index = pModel && p.name && pModel->RefPointExists(p.name, &index) ? index : -1;
    }
    if (pAnimScript) {
        pAnimScript->InitEvents(animEvents);
    }
}

// ---------------------------------------------------------------- set-up

typedef void (Enemy::*Handler)();
// The table is typed for Enemy, so the handlers are cast to the base class. That holds only while
// the machine runs on an object that really is a FutureFrill.
#define FF(fn) static_cast<Handler>(&FutureFrill::fn)
// Rows are picked by sub-state number, so they must stay in the order of the sub-state enum.
// Within a row the order is enter, exit, update.
const PXStateMachine<Enemy>::State FutureFrill::attackStates[FutureFrill::NUM_SUB_STATES] = {
    {FF(Attack_ChaseEnter), FF(Attack_ChaseExit), FF(Attack_ChaseUpdate)},
    {FF(Attack_PreMeleeEnter), FF(Attack_PreMeleeExit), FF(Attack_PreMeleeUpdate)},
    {FF(Attack_MeleeEnter), FF(Attack_MeleeExit), FF(Attack_MeleeUpdate)},
    {FF(Attack_WaitEnter), FF(Attack_WaitExit), FF(Attack_WaitUpdate)},
    // The mech's leap, clinging and fall and the sudden appearance are not
    // built yet: a row without handlers
    // leaves the trooper standing in it.
    {nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr},
    {FF(Other_RunBehindShieldEnter), FF(Other_RunBehindShieldExit), FF(Other_RunBehindShieldUpdate)},
    {FF(Other_RunBehindWeaponEnter), FF(Other_RunBehindWeaponExit), FF(Other_RunBehindWeaponUpdate)},
    {FF(Other_UseWeaponEnter), FF(Other_UseWeaponExit), FF(Other_UseWeaponUpdate)},
    {FF(Other_SuddenAppearanceEnter), FF(Other_SuddenAppearanceExit), FF(Other_SuddenAppearanceUpdate)},
    {FF(Other_SleepEnter), FF(Other_SleepExit), FF(Other_SleepUpdate)},
    {FF(Other_FallEnter), FF(Other_FallExit), FF(Other_FallUpdate)},
};
#undef FF

// Shared by Init and Reset. It leaves out startMode and the shield and turret pointers, because
// these come from set-up and have to outlast a reset.
void FutureFrill::ResetFields() {
    bSecondDeathAnim = false;
    dodgeCount = 0;
    backOffRadius = 0.0f;
    backOffPoint = QEVector(0.0f, 0.0f, 0.0f);
    stateTimer = 0.0f;
    pendingSubState = -1;
    routeLeg = 0;
    routePoints[0] = routePoints[1] = QEVector(0.0f, 0.0f, 0.0f);
    threatPoint = QEVector(0.0f, 0.0f, 0.0f);
    pIgnoredCollision = nullptr;
    pShooter = nullptr;
    frillNode = -1;
    jumpGoal = QEVector(0.0f, 0.0f, 0.0f);
    mechID = -1;
    bJumpAllowed = false;
    bKeepUpright = false;
    moveTarget = QEVector(0.0f, 0.0f, 0.0f);
}

void FutureFrill::Init() {
    Enemy::Init();
    startMode = START_IDLE;
    shieldID = weaponID = 0;
    pShield = pShieldTurret = nullptr;
    pChunk = nullptr;
    const int chunk = QESceneManager::WorkingChunkIndex();
    // The chunk index is stored plus one, so that chunk 0 (stored as 1) can be told from no chunk
    // (null).
    pChunk = chunk >= 0 ? (void*)(intptr_t)(chunk + 1) : nullptr;
    ResetFields();
}

bool FutureFrill::LoadLine(QEIniLine* line) {
    return Enemy::LoadLine(line) || line->LoadInt("shieldID", &shieldID) || line->LoadInt("weaponID", &weaponID);
}

void FutureFrill::LoadDone() {
    Enemy::LoadDone();
    meleeRefPoint = -1;
}

void FutureFrill::Resolve() {
    Enemy::Resolve();
    pShield = shieldID > 0 ? QESceneManager::PropResolver_Resolve(shieldID) : nullptr;
    pShieldTurret = weaponID > 0 ? QESceneManager::PropResolver_Resolve(weaponID) : nullptr;
}

void FutureFrill::Reset() {
    Enemy::Reset();
    collision.SetAlwaysTest(true);
    // Must come before the choice of state: Sleep writes pendingSubState, which this call sets to
    // -1.
    ResetFields();
    // A non-zero enemyType goes first: such a trooper waits for its cue whatever its startMode
    // says.
    if (enemyType != 0) {
        SetState(STATE_WAIT, true);
    } else if (startMode == START_ASLEEP) {
        Sleep();
    } else if (startMode == START_POOLED) {
        Deactivate();
    } else {
        SetState(STATE_IDLE, true);
    }
}

void FutureFrill::Deactivate() {
    // The state is left first so that its exit handler still runs; leaving death, for example,
    // tells the shooter and releases it.
    SetState(STATE_NONE, true);
    Enemy::Deactivate();
}

void FutureFrill::Sleep() {
    // OtherEnter reads pendingSubState, so it has to be set before the state change. The same
    // order holds wherever STATE_OTHER is entered.
    pendingSubState = Other_Sleep;
    SetState(STATE_OTHER, true);
}

// Brings a dead trooper back with full health but asleep, ready for the next drop.
void FutureFrill::Respawn() {
    health = GetDescriptor()->maxHealth;
    Activate();
    Sleep();
}

void FutureFrill::UpdateMovement() {
    // The helper works for as long as it is in scope, so it must be declared before the base call
    // and live until it returns. This is how a dropped trooper falls clear of the ship.
    QECollisionTempDisableHelper ignore(pIgnoredCollision, false);
    Enemy::UpdateMovement();
}

void FutureFrill::EnemyPostUpdate() {
    Enemy::EnemyPostUpdate();
    if (!bKeepUpright) {
        // Skipped while bKeepUpright is set, so the body then does not tilt with the floor.
        UpdatePitchAndRollAccordingToFloorNormal(QEVector(0.0f, 1.0f, 0.0f), 9.0f, 0.5f);
    }
}

bool FutureFrill::ChangeFromShooter(const QEVector3& position, const QEVector3& direction, QEProp* shooter) {
    // A trooper that still has a shooter or is enabled is in use, and the pool's Spawn moves on to
    // the next one.
    if (pShooter || (flags & PROPFLAG_ENABLED)) {
        return false;
    }
    Activate();
    QEVector3 rot = direction;
    TeleportPos(position, &rot);
    SetupEnemyRegion(position);
    SetState(STATE_IDLE, true);
    health = GetDescriptor()->maxHealth;
    // Stored after the state change, because leaving the death state notifies pShooter and clears
    // it.
    pShooter = shooter;
    return true;
}

// ---------------------------------------------------------------- messages

bool FutureFrill::DropShipMessage(QEMessage* message) {
    // Message calls this before its check of the updating flag, so the drop ship can also reach a
    // trooper that is disabled.
    switch (message->id) {
    case TOOLS_MSG_PROP_CREATOR_RESOLVE:
        // The mode is kept for Reset, which puts the trooper to sleep; until it is dropped it
        // stays disabled and without collision.
        startMode = START_ASLEEP;
        flags &= ~(u32)PROPFLAG_COLLIDE_ON;
        Disable();
        return true;
    case SetPosAndRotMessage::ID: {
        const SetPosAndRotMessage* m = (const SetPosAndRotMessage*)message;
        // A dead trooper is first put back to sleep and so passes the next test and is placed by
        // the same message. One that is awake and alive swallows the message without moving.
        if (IsDead()) {
            Respawn();
        }
        if (IsAsleep()) {
            SetPosition(m->position);
            movement.rotation = QEVector(m->rotation, 0.0f);
            UpdateModel();
        }
        return true;
    }
    case CanPropBeDroppedMessage::ID:
        // The flag is only ever set here, not cleared, so the sender has to start it at false.
        if (IsAsleep() || IsDead()) {
            ((CanPropBeDroppedMessage*)message)->bCanDrop = true;
        }
        return true;
    case DropFromDropShipMessage::ID:
        if (IsAsleep()) {
            // The ship's collision is ignored from now until Other_FallExit clears the pointer.
            pIgnoredCollision = ((DropFromDropShipMessage*)message)->pCollision;
            flags |= PROPFLAG_COLLIDE_ON;
            Enable();
            const QEVector3 at = GetPos();
            TeleportPos(at, nullptr);
            SetupEnemyRegion(at);
            pendingSubState = Other_Fall;
            SetState(STATE_OTHER, true);
        }
        return true;
    default:
        return false;
    }
}

bool FutureFrill::Dodge(const QEVector3& from) {
    const int state = GetState();
    // FlinchEnter does the counting, so the jumps back from AlertUpdate use up the three dodges as
    // well. A wall contact refuses the dodge because it moves the trooper backwards.
    if (state == STATE_RESPAWN || state == STATE_DEATH || state == STATE_IDLE || state == STATE_PATROL ||
        dodgeCount >= 3 || collision.HasHitWall() || QERand_Int(0, 2) == 0) {
        return false;
    }
    knockBackSource = from;
    if (bRegionEnabled) {
        QEVector3 dir;
        FlatUnit(from - GetPos(), &dir);
        if (!InEnemyRegion(GetPos() + dir * kDodgeProbe)) {
            return false;
        }
    }
    SetState(STATE_FLINCH, true);
    return true;
}

// True when the trooper has left for cover; the caller then drops the message. The shield is tried
// first, with a chance of 0.8, and a failed roll still leaves the turret as a choice.
bool FutureFrill::CoverReaction(const QEVector3& threat) {
    if (pShield && QERand_Float(0.0f, 1.0f) < kCoverChance) {
        threatPoint = threat;
        // This route is a trial to see whether cover is worth running to. Within 100 units of the
        // hiding place the trooper stays where it is. The enter handler works the route out again
        // from threatPoint, with a new random distance.
        CalculateBehindShieldPos(threat, PosOf(pShield, GetPos()));
        if (FlatDistSq(GetPos(), routePoints[1]) >= kCoverNearSq) {
            pendingSubState = Other_RunBehindShield;
            SetState(STATE_OTHER, true);
            return true;
        }
        return false;
    }
    if (pShieldTurret && gEnemyServices.TurretIsStarted && !TurretStarted()) {
        pendingSubState = Other_RunBehindWeapon;
        SetState(STATE_OTHER, true);
        return true;
    }
    return false;
}

// Filters and reacts before the base class: a return drops the message, while a break lets Enemy
// handle it too. Drop-ship messages are taken first, and a trooper that is not updating passes
// everything else straight on.
void FutureFrill::Message(QEMessage* message) {
    if (DropShipMessage(message)) {
        return;
    }
    if (!(flags & PROPFLAG_UPDATING)) {
        Enemy::Message(message);
        return;
    }
    const int state = GetState();
    const bool bDeadOrAsleep = IsDead() || IsAsleep();
    // A trooper at the turret reacts to a death or a throw as an idle one does, although its state
    // is STATE_OTHER.
    const bool bManning = state == STATE_OTHER && pendingSubState == Other_UseWeapon;
    switch (message->id) {
    case kFunctionOn:
        // The cue for waiting troopers: type 1 starts its run and type 3 jumps in. In any other
        // case the message goes to the base class.
        if (state == STATE_WAIT && enemyType == 1) {
            SetState(STATE_RUN, true);
            return;
        }
        if (state == STATE_WAIT && enemyType == 3) {
            pendingSubState = Other_SuddenAppearance;
            Activate();
            flags |= PROPFLAG_UPDATING;
            SetState(STATE_OTHER, true);
            return;
        }
        break;
    case kBoomerangHit:
        // The latest of these hits decides which death animation DeathEnter plays: the boomerang
        // picks the second, an explosion, a punch or being swallowed the first.
        bSecondDeathAnim = true;
        break;
    case kExplosion:
    case kMechPunch:
        if (bDeadOrAsleep) {
            return;
        }
        bSecondDeathAnim = false;
        break;
    case kSwallowed:
        bSecondDeathAnim = false;
        break;
    case kTouched:
        if (bDeadOrAsleep) {
            return;
        }
        break;
    case 78:
    case 79:
    case 80:
    case 138:
        if (bKeepUpright) {
            return;
        }
        break;
    case AttackIntentMessage::kId:
        if (Dodge(((AttackIntentMessage*)message)->position)) {
            return;
        }
        break;
    case JustDiedMessage::ID:
        if (state == STATE_IDLE || state == STATE_PATROL || bManning) {
            const QEVector3 at = ((JustDiedMessage*)message)->position;
            // The place of the death stands in as target only when there is no active request, so
            // a real target is not overwritten.
            if (!attackRequest.bActive) {
                attackRequest.targetPos = at;
                attackRequest.bActive = true;
            }
            // Without cover to run to, the trooper decides afresh what to do.
            if (!CoverReaction(at)) {
                DecisionRoll(false);
            }
            return;
        }
        break;
    case BoomerangThrownMsg::kId:
        if (state == STATE_IDLE || state == STATE_PATROL || state == STATE_ALERT || state == STATE_ATTACK ||
            bManning) {
            const BoomerangThrownMsg* m = (const BoomerangThrownMsg*)message;
            // Cover is taken from the thrower, or from the hero when the thrower has no position.
            // If there is none, the message goes on to the base class.
            if (CoverReaction(PosOf(m->thrower, HeroPosOr(GetPos())))) {
                return;
            }
        }
        break;
    default:
        break;
    }
    Enemy::Message(message);
}

// ---------------------------------------------------------------- super states

void FutureFrill::PlayAnim(int anim, float tween, float speed) {
    // With no such animation the current one goes on playing.
    if (QEAnim* a = GetDescriptor()->Get(anim)) {
        SetAnim(a, tween, speed, true);
    }
}

// Adds a random number to the first idle, so the idle animations must stay next to each other in
// the enum.
void FutureFrill::RandomIdle() { PlayAnim(FutureFrillDescriptor::IDLE01 + QERand_Int(0, 3)); }

void FutureFrill::IdleEnter() { RandomIdle(); }

// True means that DecisionRoll has run and may have changed the state, so the caller must return
// at once.
bool FutureFrill::Notice() {
    if (noticeCooldown == 0.0f && attackRequest.bActive && attackRequest.flatDistSq < GetDescriptor()->alertRange &&
        Visible()) {
        DecisionRoll(true);
        return true;
    }
    return false;
}

void FutureFrill::IdleUpdate() {
    if (Notice()) {
        return;
    }
    if (AnimFinished()) {
        RandomIdle();
    }
}

void FutureFrill::WaitEnter() { RandomIdle(); }

void FutureFrill::WaitUpdate() {
    if (AnimFinished()) {
        RandomIdle();
    }
    // Type 3 does not react to the hero while waiting; only the function-on message brings it in.
    if (enemyType != 3 && Notice()) {
        return;
    }
    // A follower starts running as soon as its leader does.
    if (enemyType == 2 && pLeader && pLeader->GetState() == STATE_RUN) {
        SetState(STATE_RUN, true);
    }
}

void FutureFrill::RunEnter() {
    PlayBaseAnim(EnemyBaseAnims::RUN, 0.15f, 1.0f);
    moveSpeed = 320.0f;
    moveMode = 1;
    turnRateLinear = CHASE_ROTSPEED;
    yawMode = 1;
    if (enemyType == 1) {
        pathParameter = 0.0f;
        // The first target is the start of the path, or the trooper's own position when it has no
        // waypoints; RunUpdate then goes to Idle.
        splinePoint = HasWaypoints() ? waypointPath.spline.nodes[0].GetPosition() : GetPos();
        SetTargetPosPtr(&splinePoint);
    } else if (enemyType == 2 && pLeader) {
        moveTarget = pLeader->GetPos();
        // The address is handed over, so the target has to be a member and not a local. RunUpdate
        // only rewrites moveTarget to keep following the leader.
        SetTargetPosPtr(&moveTarget);
        // Zero makes the first RunUpdate pick an offset at once.
        countdownTimer = 0.0f;
    } else {
        StopMovement();
    }
}

void FutureFrill::RunUpdate() {
    const EnemyAttackRequestInfo& r = attackRequest;
    if (r.bActive && r.bInRegion && r.flatDistSq < GetDescriptor()->startAttackRange && Visible()) {
        SetState(STATE_ATTACK, true);
    } else if (enemyType == 1 && HasWaypoints()) {
        UpdateSplinePos(nullptr);
        if (pathParameter >= 1.0f) {
            SetState(STATE_IDLE, true);
        }
    } else if (enemyType == 2 && pLeader) {
        moveTarget = pLeader->GetPos();
        countdownTimer -= gUpdateTimeDelta;
        if (countdownTimer <= 0.0f) {
            countdownTimer = QERand_Float(0.8f, 1.2f);
            // A new offset of 100 to 200 units every 0.8 to 1.2 seconds keeps the follower beside
            // the leader and not on top of it.
            targetOffset = GetRandomVectorXZ(100.0f, 200.0f);
        }
        const int leader = pLeader->GetState();
        // The follower stops once its leader neither runs nor attacks.
        if (leader != STATE_RUN && leader != STATE_ATTACK) {
            SetState(STATE_IDLE, true);
        }
    } else {
        SetState(STATE_IDLE, true);
    }
}

void FutureFrill::AlertEnter() {
    Enemy::AlertEnter();
    yawMode = 2;
}

void FutureFrill::AlertUpdate() {
    const EnemyAttackRequestInfo& r = attackRequest;
    FutureFrillDescriptor* d = GetDescriptor();
    // Decisions wait for the end of the current animation; until then only the jump back is
    // possible. The factor 1.3 applies to a squared range, so the distance itself grows by about
    // 1.14.
    if (!AnimFinished()) {
        // In close combat a trooper whose turn it is not jumps back out of
        // the way of one that comes too near.
        if (r.bInRegion && r.flatDistSq < 1.3f * d->StartMeleeRangeSq(&attackRequest) && gb.closeCombat.mode &&
            !IsMainAttacker()) {
            knockBackSource = r.targetPos;
            SetState(STATE_FLINCH, true);
        }
        return;
    }
    // The order of the tests is the priority: a lost target ends the alert, then an unmanned
    // turret, then an attack if it is this trooper's turn, then another alert animation while the
    // target is near enough.
    if (!r.bActive || !Visible()) {
        SetState(STATE_IDLE, true);
    } else if (pShieldTurret && gEnemyServices.TurretIsStarted && !TurretStarted()) {
        pendingSubState = Other_RunBehindWeapon;
        SetState(STATE_OTHER, true);
    } else if (r.bInRegion && r.flatDistSq < d->startAttackRange && IsMainAttacker()) {
        SetState(STATE_ATTACK, true);
    } else if (r.flatDistSq < d->remainAlertRange) {
        PlayAnim(QERand_Int(0, 2) == 0 ? FutureFrillDescriptor::ATTACK_IDLE01 : FutureFrillDescriptor::ATTACK_IDLE02);
    } else {
        SetState(STATE_IDLE, true);
    }
}

void FutureFrill::FlinchEnter() {
    moveTarget = knockBackSource;
    SetTargetPosPtr(&moveTarget);
    // The target is the threat itself and the speed is negative, so the trooper moves backwards
    // while it goes on facing the threat.
    moveSpeed = kDodgeSpeed;
    PlayAnim(FutureFrillDescriptor::DODGE01);
    moveMode = 2;
    yawMode = 2;
    dodgeCount++;
}

void FutureFrill::FlinchUpdate() {
    // Slows by a share of the current speed: with a step of 0.05 s the share is 0.2 and -500
    // becomes -400. The limit of 1 makes a very long step stop the trooper and not throw it
    // forward.
    moveSpeed -= moveSpeed * (4.0f * gUpdateTimeDelta < 1.0f ? 4.0f * gUpdateTimeDelta : 1.0f);
    if (AnimFinished()) {
        DecisionRoll(true);
    }
}

void FutureFrill::DeathEnter() {
    Enemy::DeathEnter();
    // Played after the base call, so that it replaces whatever animation that call started.
    PlayAnim(bSecondDeathAnim ? FutureFrillDescriptor::DEATH02 : FutureFrillDescriptor::DEATH01);
}

void FutureFrill::DeathUpdate() { Enemy::DeathUpdate(); }

void FutureFrill::DeathExit() {
    Enemy::DeathExit();
    if (pShooter) {
        if (gEnemyServices.ShooterExitSwappedState) {
            gEnemyServices.ShooterExitSwappedState(pShooter);
        }
        // Clearing the pointer frees the trooper for the pool, since ChangeFromShooter refuses one
        // that still has a shooter.
        pShooter = nullptr;
    }
}

// The sub-state machine is set up only while STATE_OTHER lasts and starts in the sub-state that
// the caller left in pendingSubState.
void FutureFrill::OtherEnter() {
    subStateMachine.Init(attackStates, this, nullptr);
    subStateMachine.SetState(this, pendingSubState, true);
}

void FutureFrill::OtherUpdate() { subStateMachine.Update(this); }

void FutureFrill::OtherExit() {
    // Sub-state -1 is set while the table is still attached, so that the exit handler of the
    // running sub-state is called before the table goes.
    subStateMachine.SetState(this, -1, true);
    subStateMachine.Init(nullptr, this, nullptr);
}

// ---------------------------------------------------------------- sleep, fall, cover

void FutureFrill::Other_SleepEnter() {
    flags &= ~(u32)PROPFLAG_VISIBLE;
    DisableCollision();
    // Without gravity a sleeping trooper stays where the drop ship put it; the exit handler
    // restores the type's value.
    movement.gravity = 0.0f;
    GetDescriptor()->characterFlags &= ~(u32)CHARACTER_FLAG_GLUE_TO_GROUND;
    PlayAnim(FutureFrillDescriptor::IDLE01);
}

// Repeated on every update, so collision that something switches on during the sleep does not
// last.
void FutureFrill::Other_SleepUpdate() { DisableCollision(); }

void FutureFrill::Other_SleepExit() {
    flags |= PROPFLAG_VISIBLE;
    EnableCollision();
    movement.gravity = GetDescriptor()->movementDesc.gravity;
}

void FutureFrill::Other_FallEnter() {
    PlayAnim(FutureFrillDescriptor::JUMP_START, 0.15f, 1.5f);
    GetDescriptor()->characterFlags &= ~(u32)CHARACTER_FLAG_GLUE_TO_GROUND;
}

void FutureFrill::Other_FallUpdate() {
    // The take-off plays once; after that the loop is started again each time it ends, until the
    // landing.
    if (AnimFinished()) {
        PlayAnim(FutureFrillDescriptor::JUMP_LOOP, 0.0f, 1.5f);
    }
    if (collision.HasHitFloor()) {
        // The landing place becomes the start position, replacing the one from before the drop.
        movement.startPosition = QEVector(GetPos(), 1.0f);
        DecisionRoll(true);
    }
}

void FutureFrill::Other_FallExit() {
    StopMovement();
    movement.velocity.y = 0.0f;
    // The drop ship's collision counts again once the trooper has left it.
    pIgnoredCollision = nullptr;
}

// Jumps to the first waypoint or, without a path, to a point 400 units ahead. Forward is -z at yaw
// 0, so from the origin that goal is (0, 0, -400).
void FutureFrill::Other_SuddenAppearanceEnter() {
    if (HasWaypoints()) {
        jumpGoal = waypointPath.spline.nodes[0].GetPosition();
    } else {
        const float yaw = movement.rotation.y;
        jumpGoal = GetPos() + QEVector(-std::sin(yaw), 0.0f, -std::cos(yaw)) * 400.0f;
    }
    QEVector3 launch;
    CalculateRequiredVelocity(launch, GetPos(), jumpGoal, movement.gravity, 350.0f);
    // The launch velocity is split: the vertical part goes straight into the movement and the
    // horizontal part becomes moveSpeed towards the goal. A launch of (300, 900, 400) gives 900
    // upwards and a moveSpeed of 500.
    movement.velocity.y = launch.y;
    targetYaw = PXMath_GetYaw(jumpGoal - GetPos());
    moveSpeed = std::sqrt(launch.x * launch.x + launch.z * launch.z);
    moveTarget = jumpGoal;
    SetTargetPosPtr(&moveTarget);
    moveMode = 2;
    yawMode = 2;
    turnRateSmooth = 9.0f;
    PlayAnim(FutureFrillDescriptor::JUMP_START, 0.15f, 1.5f);
}

void FutureFrill::Other_SuddenAppearanceUpdate() {
    if (AnimFinished()) {
        PlayAnim(FutureFrillDescriptor::JUMP_LOOP, 0.0f, 1.5f);
    }
    // The speed test keeps the floor contact at take-off from counting as the landing.
    if (movement.velocity.y <= 0.0f && collision.HasHitFloor()) {
        DecisionRoll(true);
    }
}

void FutureFrill::Other_SuddenAppearanceExit() { StopMovement(); }

// The route has two points: one beside the shield, so that the trooper goes round it, and one
// behind it as seen from the threat. With the threat at the origin, the shield at (1000, 0, 0) and
// the trooper at (1000, 0, -500), the first is about (1141, 0, -141) and the second lies between x
// = 1200 and 1280.
void FutureFrill::CalculateBehindShieldPos(const QEVector3& threat, const QEVector3& shield) {
    QEVector3 a, b;
    FlatUnit(shield - threat, &a);
    FlatUnit(GetPos() - shield, &b);
    routePoints[1] = shield + a * QERand_Float(200.0f, 280.0f);
    routePoints[0] = ApproachPoint(shield, a, b, GetPos());
}

void FutureFrill::CalculateBehindWeaponPos(const QEVector3& turret, const QEVector3& operatorPos) {
    QEVector3 a, b;
    FlatUnit(GetPos() - turret, &a);
    FlatUnit(operatorPos - turret, &b);
    // Here the second point is the operator's place itself, with no random distance, because the
    // trooper has to stand exactly there.
    routePoints[1] = operatorPos;
    routePoints[0] = ApproachPoint(turret, a, b, GetPos());
}

bool FutureFrill::ArrivedAt(const QEVector3& point) {
    const float d = FlatDistSq(GetPos(), point);
    // Within 30 units counts as arrived. A wallTime above 0.5 widens that to 90 units, and above 1
    // the leg ends wherever the trooper is, so a blocked one does not run on for ever.
    return d < 900.0f || (wallTime > 0.5f && d < 8100.0f) || wallTime > 1.0f;
}

void FutureFrill::Other_RunBehindShieldEnter() {
    CalculateBehindShieldPos(threatPoint, PosOf(pShield, GetPos()));
    StartRoute();
}

// Needs both routePoints worked out beforehand.
void FutureFrill::StartRoute() {
    routeLeg = 0;
    PlayBaseAnim(EnemyBaseAnims::RUN, 0.15f, 1.4f);
    moveTarget = routePoints[0];
    SetTargetPosPtr(&moveTarget);
    moveSpeed = 400.0f;
    moveMode = 1;
    yawMode = 2;
    turnRateSmooth = 12.0f;
    // Cleared here and again between the legs; time left over from before could otherwise end a
    // leg at once.
    wallTime = 0.0f;
}

void FutureFrill::Other_RunBehindShieldUpdate() {
    if (!ArrivedAt(routePoints[routeLeg])) {
        return;
    }
    wallTime = 0.0f;
    if (routeLeg == 0) {
        routeLeg = 1;
        moveTarget = routePoints[1];
    } else {
        // Reached at the end of the second leg: the trooper goes back to Idle in cover.
        SetState(STATE_IDLE, true);
    }
}

void FutureFrill::Other_RunBehindShieldExit() { StopMovement(); }

// ---------------------------------------------------------------- pool

void FutureFrillPool::Init() {
    QEProp::Init();
    LivePropList<FutureFrillPool>::Add(this);
    createCount = 3;
}

bool FutureFrillPool::LoadLine(QEIniLine* line) {
    return QEProp::LoadLine(line) || line->LoadInt("createCount", &createCount);
}

void FutureFrillPool::LoadDone() {
    QEProp::LoadDone();
    creator.Init("FutureFrill", createCount);
}

void FutureFrillPool::Resolve() {
    QEProp::Resolve();
    creator.Resolve();
    for (int i = 0; i < creator.GetPropCount(); i++) {
        if (FutureFrill* f = GetTrooper(i)) {
            // Written after the creator's Resolve, because the prop-creator resolve message sets
            // the mode to asleep and would replace it.
            f->startMode = FutureFrill::START_POOLED;
        }
    }
}

void FutureFrillPool::Reset() {
    QEProp::Reset();
    for (int i = 0; i < creator.GetPropCount(); i++) {
        if (FutureFrill* f = GetTrooper(i)) {
            // With the pooled mode already set, this reset deactivates a plain trooper, and the
            // mode and the disable are then applied again to be sure of both.
            f->Reset();
            f->startMode = FutureFrill::START_POOLED;
            f->Disable();
        }
    }
}

void FutureFrillPool::Deinit() {
    LivePropList<FutureFrillPool>::Remove(this);
    QEProp::Deinit();
    creator.Deinit();
}

// Takes the first trooper that accepts. False means that all of them are in use, or that none was
// created, and nothing has changed.
bool FutureFrillPool::Spawn(const QEVector3& position, const QEVector3& direction, QEProp* shooter) {
    for (int i = 0; i < creator.GetPropCount(); i++) {
        FutureFrill* f = GetTrooper(i);
        if (f && f->ChangeFromShooter(position, direction, shooter)) {
            return true;
        }
    }
    return false;
}

QEPropDescriptor* FutureFrill_CreateDescriptor() {
    return ExDescriptorCreatorHelper<FutureFrill, FutureFrillDescriptor>::Create();
}
QEProp* FutureFrill_Create(QEPropDescriptor* descriptor) {
    return ExPropCreatorHelper<FutureFrill, FutureFrillDescriptor>::Create(descriptor);
}
QEPropDescriptor* FutureFrillPool_CreateDescriptor() { return DescriptorCreatorHelper<QEPropDescriptor>::Create(); }
QEProp* FutureFrillPool_Create(QEPropDescriptor*) { return PropCreatorHelper<FutureFrillPool>::Create(nullptr); }
