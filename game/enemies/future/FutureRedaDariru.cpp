// FutureRedaDariru: its type, its rocks and extra spheres, the throw and
// melee sub-states and the super states it changes.
#include "game/enemies/future/FutureRedaDariru.h"

#include <initializer_list>

#include "engine/collision/QECollisionManager.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PXMath.h"
#include "framework/PropFlags.h"
#include "game/camera/PXCameraMessages.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/Tools.h"
#include "game/flow/states/SplitScreen.h"
#include "game/props/hits/Projectile.h"
#include "game/props/base/PropEffects.h"

namespace {

const float kSleepBlend = 1.5f;
const float kDamp = 4.0f;
// Negative so that Attack_BackOffEnter, which aims at the target, moves the enemy away from it
// instead of towards it.
const float kBackOffSpeed = -80.0f;
// While stateTime is at or below this, a target outside startAttackRange does not end a chase or a
// wait. At 0.4 s such a target is still chased; at 0.6 s the enemy gives up.
const float kChaseGraceTime = 0.5f;
const float kWallGiveUp = 1.0f;
// Loaded into noticeCooldown when a chase is abandoned at a wall. Notice refuses while that is
// above zero, so the patrol that follows is not cut short by the same target.
const float kWallNoticeCooldown = 5.0f;
const float kPatrolTime = 15.0f;
const float kTrooperlessThrowChance = 0.7f;
// Replaces the other close-range odds as soon as a dragon is near, whether or not a trooper is
// there too.
const float kDragonThrowChance = 0.3f;
const float kRemainThrowChance = 0.333f;
const float kDustScale = 2.0f;
const u32 kDustGroundBits = 16;
const u32 kCameraOnlyFlags = 0x2020;
const u32 kLockOnSearchBit = 0x800000u;
const int kDefaultSpinSound = 171;
// Descriptor name of the ordinary rock. LoadDone asks for two of them, so one can be thrown while
// the other is still in flight.
const char* const kRockClass = "RedaDariruRock";
const char* const kHugeRockNode = "z_A010_Rock";

} // namespace

// Radians: 1.0472 is 60 degrees, and the chase rate below is 180 degrees, three times as fast.
const float FutureRedaDariru::PATROL_ROTSPEED = 1.0472f;
const float FutureRedaDariru::CHASE_ROTSPEED = 3.14159265f;
const float FutureRedaDariru::NEIGHBOUR_RANGE = 600.0f;

// Entry i is the ini key for animation slot i, so the order must match the enum (IDLE1, IDLE2,
// WALK and so on). A key out of place would load its animation into another slot without any
// error.
const char* const FutureRedaDariruAnims::kKeys[FutureRedaDariruAnims::COUNT] = {
    "animIdle1",        "animIdle2",       "animWalk",          "animRun",           "animAlert",
    "animAttackIdle1",  "animAttackIdle2", "animMelee1",        "animMelee2",        "animQuickTurn",
    "animFlinch",       "animDeath",       "animPickupRock",    "animThrowRock",     "animPickupHugeRock",
    "animThrowHugeRock", "animSleep",      "animWakeUp",
};
// Indexed by the REF_ values, which also index refNames, refIndices and the enemy's refPoints. The
// four arm entries must stay together, as SetupCollisionSphere walks them as one range.
const char* const FutureRedaDariruDescriptor::kRefKeys[FutureRedaDariruDescriptor::REF_COUNT] = {
    "refPtLeftFist", "refPtRightFist", "refPtRightArm1", "refPtRightArm2", "refPtLeftArm1", "refPtLeftArm2", "refPtBody",
};
// The position of a name is the EVENT_ number that EventActive is asked for, so the order must
// match the enum. InitEvents gets no count, hence the closing null.
const char* FutureRedaDariruDescriptor::animEventNames[FutureRedaDariruDescriptor::EVENT_COUNT + 1] = {
    "AttackSwing", "Attack", "FallImpact", "rockPickup", "rockThrow", "Land", "DustOn", "DustOff", nullptr,
};

// ---------------------------------------------------------------- animations

void FutureRedaDariruAnims::Init() {
    for (int i = 0; i < COUNT; i++) {
        names[i] = nullptr;
        anims[i] = nullptr;
    }
}

// True means the line was one of the animation keys and has been used up, which stops the
// descriptor from trying its other fields. Only the name is kept here; Resolve turns it into an
// animation later.
bool FutureRedaDariruAnims::LoadLine(QEIniLine* line) {
    for (int i = 0; i < COUNT; i++) {
        if (line->IsField(kKeys[i])) {
            line->AsString(0, &names[i]);
            return true;
        }
    }
    return false;
}

// Needs the names read by LoadLine and the loaded script. With no script, or for a key the ini
// left out, the slot becomes null, so users of Get must allow for a null animation.
void FutureRedaDariruAnims::Resolve(QEAnimScript* script) {
    for (int i = 0; i < COUNT; i++) {
        anims[i] = script && names[i] ? script->GetAnim(names[i]) : nullptr;
    }
}

// Adds the random number to IDLE1, so IDLE2 must directly follow it in the enum.
QEAnim* FutureRedaDariruAnims::GetRandomIdle() const { return Get(IDLE1 + QERand_Int(0, 2)); }

QEAnim* FutureRedaDariruAnims::GetRandomAttackIdle() const {
    // 0 or 1 picks ATTACK_IDLE1, 2 or 3 picks ATTACK_IDLE2, and anything higher picks ALERT.
    const int r = QERand_Int(0, 5);
    return Get(r < 2 ? ATTACK_IDLE1 : (r < 4 ? ATTACK_IDLE2 : ALERT));
}

// ---------------------------------------------------------------- descriptor

void FutureRedaDariruDescriptor::Init() {
    // The base defaults go in first and this species' values on top. LoadLine then overwrites
    // whichever of them the ini names.
    EnemyDescriptor::Init();
    sndRuzezidirSpin = kDefaultSpinSound;
    animations.Init();
    for (int i = 0; i < REF_COUNT; i++) {
        refNames[i] = nullptr;
        // -1 marks a point the model does not have; code that uses a point tests for an index of 0
        // or more.
        refIndices[i] = -1;
    }
    bThrows = true;
    bPunches = true;
    walkSpeed = 55.0f;
    runSpeed = 280.0f;
    colObjRadius = 55.0f;
    // Null selects the two ordinary rocks. A name here selects a single huge rock instead, and the
    // ordinary ones are then not created.
    hugeRockDescriptor = nullptr;
    hugeRockThrowProbability = 0.1f;
    refPointCount = 0;
    cameraColOffset = 0.0f;
    cameraColRadius = 0.0f;
}

bool FutureRedaDariruDescriptor::LoadLine(QEIniLine* line) {
    // The base and the animation table see each line first, so a key they accept never reaches the
    // fields below.
    if (EnemyDescriptor::LoadLine(line) || animations.LoadLine(line)) {
        return true;
    }
    for (int i = 0; i < REF_COUNT; i++) {
        if (line->IsField(kRefKeys[i])) {
            line->AsString(0, &refNames[i]);
            return true;
        }
    }
    return line->LoadBool("bThrows", &bThrows) || line->LoadBool("bPunches", &bPunches) ||
           line->LoadFloat("walkSpeed", &walkSpeed) || line->LoadFloat("runSpeed", &runSpeed) ||
           line->LoadFloat("colObjRadius", &colObjRadius) ||
           line->LoadString("hugeRockDescriptor", &hugeRockDescriptor) ||
           line->LoadFloat("hugeRockThrowProbability", &hugeRockThrowProbability) ||
           line->LoadFloat("cameraColRadius", &cameraColRadius) || line->LoadFloat("cameraColOffset", &cameraColOffset);
}

void FutureRedaDariruDescriptor::LoadDone() {
    EnemyDescriptor::LoadDone();
    // The base LoadDone runs before this because pAnimScript and pModel are read from here on.
    animations.Resolve(pAnimScript);
    if (pAnimScript) {
        pAnimScript->InitEvents(animEventNames);
    }
    refPointCount = 0;
    for (int i = 0; i < REF_COUNT; i++) {
        int index = -1;
        // A name the ini leaves out and a name the model lacks both end as -1. With five of the
        // seven points found, refPointCount is 5, but the found indices keep their own slots and
        // are not packed together.
        refIndices[i] = pModel && refNames[i] && pModel->RefPointExists(refNames[i], &index) ? index : -1;
        refPointCount += refIndices[i] >= 0 ? 1 : 0;
    }
    // The ini sets colObjRadius only, so it is copied here to both radii. This has to wait until
    // the whole ini has been read.
    colObjDesc.radius = colObjRadius;
    collisionRadius = colObjRadius;
    // Added with OR so that bits already set in the mask survive.
    searchMask |= kLockOnSearchBit;
}

// ---------------------------------------------------------------- set-up

typedef void (Enemy::*Handler)();
// The state machine is typed for Enemy, so each handler is cast to an Enemy member pointer.
// Calling one is valid only on an object that really is a FutureRedaDariru.
#define FRD(fn) static_cast<Handler>(&FutureRedaDariru::fn)
// Each row is enter, exit, update, in the order of the sub-state enum: Alert_Alert, Alert_Throw,
// Attack_Chase, Attack_Melee, Attack_BackOff, Attack_Wait. Alert and Attack share this table and
// one machine, so each sets its own first sub-state on entry.
const PXStateMachine<Enemy>::State FutureRedaDariru::attackStates[FutureRedaDariru::NUM_SUB_STATES] = {
    {FRD(Alert_AlertEnter), FRD(Alert_AlertExit), FRD(Alert_AlertUpdate)},
    {FRD(Alert_ThrowEnter), FRD(Alert_ThrowExit), FRD(Alert_ThrowUpdate)},
    {FRD(Attack_ChaseEnter), FRD(Attack_DefaultExit), FRD(Attack_ChaseUpdate)},
    {FRD(Attack_MeleeEnter), FRD(Attack_DefaultExit), FRD(Attack_MeleeUpdate)},
    {FRD(Attack_BackOffEnter), FRD(Attack_DefaultExit), FRD(Attack_BackOffUpdate)},
    {FRD(Attack_WaitEnter), FRD(Attack_DefaultExit), FRD(Attack_WaitUpdate)},
};
#undef FRD

void FutureRedaDariru::Init() {
    Enemy::Init();
    meleeRefPoint = -1;
    bHoldingRock = bDustOn = bTrooperNear = bDragonNear = false;
    throwTarget = QEVector(0.0f, 0.0f, 0.0f);
    pCurrentRock = nullptr;
    pRocks[0] = pRocks[1] = nullptr;
    pTrooperDescriptor = pDragonDescriptor = nullptr;
    for (CharacterRefPoint& p : refPoints) {
        p = CharacterRefPoint();
    }
    cameraCollision = QECollisionInfo();
    cameraCollision.enabled = 0;
    cameraCollision.prop = this;
    // A collision info separate from the enemy's own collisionInfo, so that the arm spheres can be
    // switched off while the body stays solid. Its prop is still this enemy.
    armCollision = QECollisionInfo();
    armCollision.enabled = 1;
    armCollision.prop = this;
    pHugeRock = nullptr;
    pPickupAnim = pThrowAnim = nullptr;
    bThrowing = false;
    hugeRockNode = -1;
}

void FutureRedaDariru::LoadDone() {
    Enemy::LoadDone();
    // In place of the enemy's one-row table.
    subStateMachine.Init(attackStates, this, nullptr);
    FutureRedaDariruDescriptor* d = GetDescriptor();
    QESceneManager* scene = QESceneManager::GetInstance();
    // Creation is deferred: the scene is given the address of each pointer and fills it in later.
    // Until then the pointer is null, which is why Reset and Alert_ThrowEnter test every rock
    // before using it.
    if (d->bThrows && scene) {
        if (d->hugeRockDescriptor) {
            scene->CreatePropDeferred(d->hugeRockDescriptor, &pHugeRock);
        } else {
            scene->CreatePropDeferred(kRockClass, &pRocks[0]);
            scene->CreatePropDeferred(kRockClass, &pRocks[1]);
        }
    }
    for (int i = 0; i < FutureRedaDariruDescriptor::REF_COUNT; i++) {
        const int index = d->refIndices[i];
        // The index came from the descriptor, so it is checked against this model's own count
        // before use. Points that fail keep the default CharacterRefPoint from Init.
        if (index >= 0 && pModel && index < pModel->GetNmbrOfRefPoints(true)) {
            refPoints[i].nodeIndex = index;
            refPoints[i].radius = pModel->GetRefPointRadius(index);
            refPoints[i].position = pModel->GetRefPointWorldPosition(index);
        }
    }
    Animation* anim = pModel ? pModel->GetAnimation() : nullptr;
    // Without this node the huge rock is carried at the point GetRockHandPos gives.
    hugeRockNode = anim ? anim->GetNodeIndex(kHugeRockNode) : -1;
}

void FutureRedaDariru::Deinit() {
    RemoveCameraItem();
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        // The scene may still hold the addresses of these three pointers. Cancelling keeps a late
        // creation from writing into this enemy after it is gone.
        scene->CancelPropDeferred(&pHugeRock);
        scene->CancelPropDeferred(&pRocks[0]);
        scene->CancelPropDeferred(&pRocks[1]);
    }
    subStateMachine.Deinit();
    Enemy::Deinit();
}

void FutureRedaDariru::Resolve() {
    Enemy::Resolve();
    // "FutureDragon" has no type yet in these levels: the lookup finds
    // nothing and no dragon is ever near.
    QESceneManager* scene = QESceneManager::GetInstance();
    // Kept as pointers so that CheckEnemiesAround can compare descriptors directly instead of
    // names.
    pTrooperDescriptor = scene ? scene->FindDescriptor("FutureFrill") : nullptr;
    pDragonDescriptor = scene ? scene->FindDescriptor("FutureDragon") : nullptr;
}

void FutureRedaDariru::Reset() {
    FutureRedaDariruDescriptor* d = GetDescriptor();
    if (d->bThrows) {
        // An entry is null when that kind of rock is not configured or has not been created yet.
        // The cast is unchecked, so the prop named by hugeRockDescriptor must be a Projectile.
        for (QEProp* rock : {pHugeRock, pRocks[0], pRocks[1]}) {
            if (rock) {
                ((Projectile*)rock)->StartHide();
            }
        }
    }
    Enemy::Reset();
    bHoldingRock = bDustOn = bTrooperNear = bDragonNear = false;
    pCurrentRock = nullptr;
    bThrowing = false;
    throwTarget = QEVector(0.0f, 0.0f, 0.0f);
    SetArmCollision(false);
    // Only a resting value: AlertEnter and AttackEnter each choose their own first sub-state.
    subStateMachine.SetState(this, Attack_Chase, false);
    SetState(bSleepingEnemy ? STATE_SLEEP : STATE_IDLE, true);
}

void FutureRedaDariru::RemoveCameraItem() {
    // Deinit sends this whether or not the item was added before.
    RemoveCameraCollisionItemMessage remove;
    remove.Init(&cameraCollision);
    gSplitScreen.MessageActiveCameras(&remove);
}

void FutureRedaDariru::Message(QEMessage* message) {
    // The activation and camera work is done only for a prop flagged as updating. The base class
    // gets the message in either case.
    if (flags & PROPFLAG_UPDATING) {
        if (message->id == QEPROP_MSG_UPDATE_ON) {
            Activate();
            // Announced even without a camera sphere (cameraColRadius 0).
            if (GameCameraBase* camera = gb.GetCamera()) {
                AddCameraCollisionItemMessage add;
                add.Init(&cameraCollision, true);
                camera->Message(&add);
            }
        } else if (message->id == QEPROP_MSG_UPDATE_OFF) {
            RemoveCameraItem();
        }
    }
    Enemy::Message(message);
}

void FutureRedaDariru::Disable() {
    Enemy::Disable();
    // The arm spheres hang on armCollision, not on collisionInfo, so this override and the four
    // after it repeat the base's switch for the arms. Without that the arms would stay solid on a
    // disabled enemy.
    SetArmCollision(false);
}

void FutureRedaDariru::DisableCollision() {
    Enemy::DisableCollision();
    SetArmCollision(false);
}

void FutureRedaDariru::EnableCollision() {
    Enemy::EnableCollision();
    SetArmCollision(true);
}

void FutureRedaDariru::Activate() {
    Enemy::Activate();
    SetArmCollision(true);
}

void FutureRedaDariru::Deactivate() {
    Enemy::Deactivate();
    SetArmCollision(false);
}

void FutureRedaDariru::SetupCollisionSphere() {
    Enemy::SetupCollisionSphere();
    FutureRedaDariruDescriptor* d = GetDescriptor();
    QECollisionManager* manager = gQE.GetCollisionManager();
    if (!manager) {
        return;
    }
    const QEVector4 one = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
    const unsigned flagsBits = (unsigned)d->materialID;
    // Runs over slots 2 to 5, the four arm points, and skips those the model lacks. The address of
    // each position is handed over, so UpdateRefSpheres moves the spheres by rewriting refPoints
    // in place; the array must not be moved while they are registered.
    for (int i = FutureRedaDariruDescriptor::REF_RIGHT_ARM1; i <= FutureRedaDariruDescriptor::REF_LEFT_ARM2; i++) {
        if (refPoints[i].nodeIndex >= 0) {
            manager->AddSphere(&refPoints[i].position, refPoints[i].radius, 0.0f, one, QECOLLISION_MODE_DYNAMIC,
                               &armCollision, flagsBits);
        }
    }
    // Without a body point the enemy's standard sphere (already added)
    // is the body.
    CharacterRefPoint& body = refPoints[FutureRedaDariruDescriptor::REF_BODY];
    // Registered under collisionInfo, so this sphere is switched with the enemy's body and not
    // with the arms.
    if (body.nodeIndex >= 0) {
        manager->AddSphere(&body.position, body.radius, 0.0f, one, QECOLLISION_MODE_DYNAMIC, &collisionInfo, flagsBits);
    }
    // A radius of 0, the default, means no camera sphere. The sphere follows the enemy's own
    // translation and has its own collision info, apart from body and arms.
    if (d->cameraColRadius > 0.0f && pLocalToWorld) {
        manager->AddSphere(pLocalToWorld->Translation3(), d->cameraColRadius, d->cameraColOffset, one,
                           QECOLLISION_MODE_DYNAMIC, &cameraCollision, flagsBits | kCameraOnlyFlags);
    }
}

void FutureRedaDariru::UpdateMovement() {
    // Takes the arms out of collision while the enemy moves, so that its own spheres cannot block
    // it. The helper works by scope and must stay a named local: an unnamed temporary would end
    // before the base call.
    QECollisionTempDisableHelper arms(&armCollision, false);
    Enemy::UpdateMovement();
}

bool FutureRedaDariru::IsThisVisible(const QEVector3& target, bool bUseViewCone, bool bTimeShared) {
    // Same scope rule as in UpdateMovement; here the enemy's own arms would otherwise get in the
    // way of its line of sight.
    QECollisionTempDisableHelper arms(&armCollision, false);
    return Enemy::IsThisVisible(target, bUseViewCone, bTimeShared);
}

void FutureRedaDariru::UpdateRefSpheres() {
    if (!pModel) {
        return;
    }
    // The arm spheres, the dust at the fists and the carried rock all read these stored positions,
    // so they are only as fresh as the last call.
    for (CharacterRefPoint& p : refPoints) {
        if (p.nodeIndex >= 0) {
            p.position = pModel->GetRefPointWorldPosition(p.nodeIndex);
        }
    }
}

QEVector3 FutureRedaDariru::GetRockHandPos() {
    const CharacterRefPoint& left = refPoints[FutureRedaDariruDescriptor::REF_LEFT_FIST];
    const CharacterRefPoint& right = refPoints[FutureRedaDariruDescriptor::REF_RIGHT_FIST];
    // An ordinary rock sits at the right fist, a huge one midway between both: fists at x = 10 and
    // x = 50 put it at x = 30. If the fist or fists needed are missing, the model's centre is
    // used, or the enemy's position without a model.
    const bool bHuge = IsHugeRock(pCurrentRock);
    if (right.nodeIndex >= 0 && !bHuge) {
        return right.position;
    }
    if (bHuge && left.nodeIndex >= 0 && right.nodeIndex >= 0) {
        return (left.position + right.position) * 0.5f;
    }
    return pModel ? pModel->GetWorldCentre() : GetPos();
}

void FutureRedaDariru::EnemyPostUpdate() {
    Enemy::EnemyPostUpdate();
    // Must come before the rock is placed, or the rock would trail the hand by a frame.
    UpdateRefSpheres();
    if (bHoldingRock && pCurrentRock) {
        if (IsHugeRock(pCurrentRock)) {
            QEVector3 at = pModel && hugeRockNode >= 0 ? pModel->GetNodeWorldPosition(hugeRockNode) : GetRockHandPos();
            // The huge rock also turns with the enemy; an ordinary one only takes the hand's
            // position.
            pCurrentRock->rotation = movement.rotation;
            pCurrentRock->SetPos(at);
        } else {
            pCurrentRock->SetPos(GetRockHandPos());
        }
    }
    if (EventActive(FutureRedaDariruDescriptor::EVENT_LAND)) {
        AddFootEffect(false, 0.0f, 1.0f);
    }
}

void FutureRedaDariru::CheckEnemiesAround() {
    // Cleared first because the loop below only ever sets them. They describe the moment of this
    // call, so Alert_AlertUpdate calls it right before using them.
    bTrooperNear = bDragonNear = false;
    TargetRequestMsg request;
    request.Init(MSG_TARGET_REQUEST_RANG);
    gb.enemyList.SendMessage(&request, 0, GetPos(), NEIGHBOUR_RANGE);
    for (u32 i = 0; i < request.answers.GetCount(); i++) {
        const QEProp* p = request.answers.GetItem(i).pProp;
        const QEPropDescriptor* d = p ? p->pDescriptor : nullptr;
        // The test of d matters: pTrooperDescriptor and pDragonDescriptor can be null, and a prop
        // without a descriptor would otherwise match them.
        if (d && d == pTrooperDescriptor) {
            bTrooperNear = true;
        }
        if (d && d == pDragonDescriptor) {
            bDragonNear = true;
        }
    }
}

void FutureRedaDariru::PlayAnim(QEAnim* anim, float blend, float speed) { SetAnim(anim, blend, speed, true); }

// This species notices without the request's noticeable flag.
bool FutureRedaDariru::Notice() {
    const EnemyAttackRequestInfo& r = attackRequest;
    // The visibility test stands last so that it runs only once the cooldown, the active request
    // and the range have passed.
    if (noticeCooldown <= 0.0f && r.bActive && r.flatDistSq < GetDescriptor()->alertRange &&
        IsThisVisible(r.targetPos, true, true)) {
        // This picks the next super state, so a caller that gets true must return without touching
        // the state again.
        DecisionRoll(true);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- super states

void FutureRedaDariru::IdleEnter() {
    PlayAnim(GetDescriptor()->animations.GetRandomIdle());
    StopMovement();
    if (bSleepingEnemy) {
        // Reloaded on each entry, so the enemy falls asleep only after timeToSleep in one unbroken
        // Idle; a patrol in between starts the count afresh.
        sleepTimer = timeToSleep;
    }
}

void FutureRedaDariru::IdleUpdate() {
    if (Notice()) {
        return;
    }
    if (AnimFinished()) {
        // The choice between patrol and another idle is made once per finished animation, and an
        // enemy without waypoints keeps idling.
        if (HasWaypoints() && QERand_Int(0, 2) == 0) {
            SetState(STATE_PATROL, true);
            return;
        }
        PlayAnim(GetDescriptor()->animations.GetRandomIdle());
    }
    if (bSleepingEnemy) {
        sleepTimer -= gUpdateTimeDelta;
        if (sleepTimer <= 0.0f) {
            sleepTimer = 0.0f;
            SetState(STATE_SLEEP, true);
        }
    }
}

void FutureRedaDariru::PatrolEnter() {
    FutureRedaDariruDescriptor* d = GetDescriptor();
    PlayAnim(d->animations.Get(FutureRedaDariruAnims::WALK));
    // The address is handed over, not a copy, so the enemy follows splinePoint as UpdateSplinePos
    // moves it along the path.
    SetTargetPosPtr(&splinePoint);
    moveSpeed = d->walkSpeed;
    turnRateLinear = PATROL_ROTSPEED;
    moveMode = CHARACTER_MOVE_YAW;
    yawMode = CHARACTER_TURN_LINEAR;
    // Gives 7.5 to 22.5 seconds, so that several enemies do not change state together.
    countdownTimer = kPatrolTime * QERand_Float(0.5f, 1.5f);
}

void FutureRedaDariru::PatrolUpdate() {
    UpdateSplinePos(nullptr);
    if (Notice()) {
        return;
    }
    countdownTimer -= gUpdateTimeDelta;
    if (countdownTimer <= 0.0f) {
        countdownTimer = 0.0f;
        SetState(STATE_IDLE, true);
    }
}

void FutureRedaDariru::AlertEnter() {
    SetArmCollision(true);
    SetSubState(Alert_Alert, true);
}

void FutureRedaDariru::AlertUpdate() { subStateMachine.Update(this); }

// Leaving Alert runs the sub-state's exit at once, so that a rock in the
// hand drops as a flinch begins.
void FutureRedaDariru::AlertExit() { subStateMachine.Exit(this); }

void FutureRedaDariru::AttackEnter() {
    Enemy::AttackEnter();
    SetSubState(Attack_Chase, true);
}

void FutureRedaDariru::AttackUpdate() { subStateMachine.Update(this); }

void FutureRedaDariru::AttackExit() {
    Enemy::AttackExit();
    // The sub-state's exit is run by hand, as a change of super state would otherwise leave it
    // out. The arms come back on afterwards because a flinch or death can interrupt a punch, which
    // switched them off, before Attack_MeleeUpdate restores them.
    subStateMachine.Exit(this);
    SetArmCollision(true);
}

void FutureRedaDariru::FlinchEnter() {
    PlayAnim(GetDescriptor()->animations.Get(FutureRedaDariruAnims::FLINCH));
    // The enemy faces where the blow came from while knockBackSpeed moves it; FlinchUpdate then
    // lets that speed die away.
    SetTargetPosPtr(&knockBackSource);
    moveSpeed = knockBackSpeed;
    moveMode = CHARACTER_MOVE_TARGET_YAW;
    yawMode = CHARACTER_TURN_SMOOTH;
}

void FutureRedaDariru::FlinchUpdate() {
    moveSpeed = PXMath_Dampen(moveSpeed, kDamp, gUpdateTimeDelta);
    if (AnimFinished()) {
        // Cleared so that a hit enemy can react at once, even within the five seconds after giving
        // up at a wall.
        noticeCooldown = 0.0f;
        if (attackRequest.bActive) {
            DecisionRoll(true);
        } else {
            SetState(STATE_IDLE, true);
        }
    }
}

void FutureRedaDariru::DeathEnter() {
    Enemy::DeathEnter();
    // With a ragdoll active the body is already being moved, so no death animation is started over
    // it.
    if (!RagDollActive()) {
        PlayAnim(GetDescriptor()->animations.Get(FutureRedaDariruAnims::DEATH));
    }
}

void FutureRedaDariru::DeathUpdate() {
    if (EventActive(FutureRedaDariruDescriptor::EVENT_FALL_IMPACT)) {
        AddFootEffect(false, 0.0f, 1.4f);
    }
    Enemy::DeathUpdate();
}

void FutureRedaDariru::SleepEnter() {
    StopMovement();
    PlayAnim(GetDescriptor()->animations.Get(FutureRedaDariruAnims::SLEEP), kSleepBlend);
}

void FutureRedaDariru::SleepUpdate() {
    QEAnim* wake = GetDescriptor()->animations.Get(FutureRedaDariruAnims::WAKE_UP);
    // Once the wake animation is playing there is nothing left to decide. The null test is needed
    // because, with neither animation configured, null would equal null and the enemy would never
    // wake.
    if (wake && GetCurrentAnim() == wake) {
        return;
    }
    // The noticeable flag is not tested here either.
    const EnemyAttackRequestInfo& r = attackRequest;
    // Unlike Notice this needs no line of sight, but the request must have bWake set.
    if (noticeCooldown <= 0.0f && r.bActive && r.flatDistSq < GetDescriptor()->alertRange && r.bWake) {
        SetState(STATE_WAKE_UP, true);
    }
}

void FutureRedaDariru::SleepExit() { PlayAnim(GetDescriptor()->animations.Get(FutureRedaDariruAnims::WAKE_UP)); }

// Empty because SleepExit has already started the wake animation; starting another here would cut
// it off.
void FutureRedaDariru::WakeUpEnter() {}

void FutureRedaDariru::WakeUpUpdate() {
    if (AnimFinished()) {
        DecisionRoll(true);
    }
}

// ---------------------------------------------------------------- Alert_Alert

void FutureRedaDariru::Alert_AlertEnter() {
    PlayAnim(GetDescriptor()->animations.Get(FutureRedaDariruAnims::ALERT));
    SetTargetPosPtr(&attackRequest.targetPos);
    yawMode = CHARACTER_TURN_SMOOTH;
}

void FutureRedaDariru::Alert_AlertExit() { StopMovement(); }

void FutureRedaDariru::Alert_AlertUpdate() {
    // Decisions are taken only when an animation ends, so each choice below holds for at least one
    // full animation.
    if (!AnimFinished()) {
        return;
    }
    FutureRedaDariruDescriptor* d = GetDescriptor();
    const EnemyAttackRequestInfo& r = attackRequest;
    if (!r.bActive || !InSight()) {
        SetState(STATE_IDLE, true);
        return;
    }
    // It throws only within startMeleeRange of its target and punches from
    // farther away: the game's rule, kept as it plays.
    const bool bThrowRange = d->bThrows && r.flatDistSq < d->startMeleeRange;
    // Three bands: inside the region and startAttackRange it throws or attacks, within
    // remainAlertRange it stays alert with some throws, beyond that it goes idle. A close target
    // outside the region falls to the second band.
    if (r.bInRegion && r.flatDistSq < d->startAttackRange) {
        CheckEnemiesAround();
        bool bThrow;
        if (!bDragonNear) {
            // With no dragon near, a drawn enemy in throw range always throws if a trooper is near
            // and 7 times in 10 if not. A failed roll means attacking.
            bThrow = bDrawn && bThrowRange && (bTrooperNear || QERand_Float(0.0f, 1.0f) < kTrooperlessThrowChance);
        } else {
            bThrow = bDrawn && QERand_Float(0.0f, 1.0f) < kDragonThrowChance && bThrowRange;
        }
        if (bThrow) {
            SetSubState(Alert_Throw, true);
        } else {
            SetState(STATE_ATTACK, true);
        }
    } else if (r.flatDistSq < d->remainAlertRange) {
        // In this band bThrowRange is not asked for, so these throws can go farther than
        // startMeleeRange.
        if (bDrawn && QERand_Float(0.0f, 1.0f) < kRemainThrowChance && d->bThrows) {
            SetSubState(Alert_Throw, true);
        } else {
            PlayAnim(d->animations.GetRandomAttackIdle());
        }
    } else {
        SetState(STATE_IDLE, true);
    }
}

// ---------------------------------------------------------------- Alert_Throw

void FutureRedaDariru::Alert_ThrowEnter() {
    FutureRedaDariruDescriptor* d = GetDescriptor();
    pCurrentRock = nullptr;
    pPickupAnim = pThrowAnim = nullptr;
    bThrowing = false;
    Projectile* huge = (Projectile*)pHugeRock;
    // With the default probability of 0.1 about one throw in ten is huge. A huge rock still in its
    // fire state is not taken back for a new throw.
    if (QERand_Float(0.0f, 1.0f) <= d->hugeRockThrowProbability && huge && huge->state != PROJECTILE_FIRE) {
        pCurrentRock = huge;
        pPickupAnim = d->animations.Get(FutureRedaDariruAnims::PICKUP_HUGE_ROCK);
        pThrowAnim = d->animations.Get(FutureRedaDariruAnims::THROW_HUGE_ROCK);
    } else if (!d->hugeRockDescriptor) {
        // Takes the first of the two rocks that is not in flight. If both are, or neither exists
        // yet, pCurrentRock stays null and the next update returns to Idle.
        for (int i = 0; i < 2 && !pCurrentRock; i++) {
            if (Rock(i) && Rock(i)->state != PROJECTILE_FIRE) {
                pCurrentRock = Rock(i);
            }
        }
        pPickupAnim = d->animations.Get(FutureRedaDariruAnims::PICKUP_ROCK);
        pThrowAnim = d->animations.Get(FutureRedaDariruAnims::THROW_ROCK);
    }
    // With a huge rock configured but not chosen no rock is current (the
    // probability miss cycles Alert, Throw, Idle, as the game does).
    PlayAnim(pPickupAnim);
    bHoldingRock = false;
}

void FutureRedaDariru::Alert_ThrowUpdate() {
    if (!pCurrentRock) {
        SetState(STATE_IDLE, true);
        return;
    }
    if (EventActive(FutureRedaDariruDescriptor::EVENT_DUST_ON)) {
        bDustOn = true;
    }
    if (EventActive(FutureRedaDariruDescriptor::EVENT_DUST_OFF)) {
        bDustOn = false;
    }
    if (bDustOn && gPropEffectServices.EmitGroundParticles) {
        const QEVector3 still = QEVector(0.0f, 0.0f, 0.0f);
        for (int fist : {FutureRedaDariruDescriptor::REF_RIGHT_FIST, FutureRedaDariruDescriptor::REF_LEFT_FIST}) {
            gPropEffectServices.EmitGroundParticles(gb.pFootParticles, 1, kDustScale, refPoints[fist].position, still,
                                                    groundColour, kDustGroundBits);
        }
    }
    // bThrowing splits this state in two: false while the rock is picked up, true while it is
    // thrown. The end of the first animation starts the second; the end of the second leaves the
    // state.
    if (!bThrowing) {
        if (EventActive(FutureRedaDariruDescriptor::EVENT_ROCK_PICKUP)) {
            // From here EnemyPostUpdate carries the rock with the hand, and Alert_ThrowExit will
            // drop it if the throw is interrupted.
            bHoldingRock = true;
            pCurrentRock->SetOwnerCollision(&collisionInfo);
            pCurrentRock->StartIdle();
        }
        if (AnimFinished()) {
            // An enemy no longer drawn gives up the throw. The change to Idle runs
            // Alert_ThrowExit, which drops a rock already in the hand.
            if (!bDrawn) {
                SetState(STATE_IDLE, true);
                return;
            }
            bThrowing = true;
            PlayAnim(pThrowAnim);
            // A copy, so the aim point is fixed as the throw begins and a target that moves on is
            // not tracked. Only its velocity is read fresh at the release.
            throwTarget = attackRequest.targetPos;
            SetTargetPosPtr(&throwTarget);
            yawMode = CHARACTER_TURN_SMOOTH;
        }
        return;
    }
    if (EventActive(FutureRedaDariruDescriptor::EVENT_ROCK_THROW) && bDrawn && bHoldingRock) {
        // Cleared before the launch so that EnemyPostUpdate stops pulling the rock back to the
        // hand and the exit does not drop it a second time.
        bHoldingRock = false;
        pCurrentRock->StartFireAtTargetWithVel(throwTarget, attackRequest.targetVel, true);
    }
    if (AnimFinished()) {
        SetState(STATE_IDLE, true);
    }
}

void FutureRedaDariru::Alert_ThrowExit() {
    StopMovement();
    Projectile* rock = pCurrentRock;
    // Dropped from the hand where it is. A rock not yet picked up stays
    // hidden: launched, it would fall from wherever it was last put away.
    if (rock && bHoldingRock && rock->state != PROJECTILE_FIRE && rock->state != PROJECTILE_SHATTER) {
        rock->StartFire(rock->GetPos(), QEVector(0.0f, 0.0f, 0.0f), false, false);
    }
    // Cleared only now, as the drop above depends on bHoldingRock and on the rock pointer.
    bHoldingRock = false;
    bThrowing = false;
    pCurrentRock = nullptr;
}

// ---------------------------------------------------------------- attack

void FutureRedaDariru::Attack_DefaultExit() { StopMovement(); }

void FutureRedaDariru::Attack_ChaseEnter() {
    FutureRedaDariruDescriptor* d = GetDescriptor();
    PlayAnim(d->animations.Get(FutureRedaDariruAnims::RUN));
    SetTargetPosPtr(&attackRequest.targetPos);
    moveSpeed = d->runSpeed;
    turnRateLinear = CHASE_ROTSPEED;
    moveMode = CHARACTER_MOVE_YAW;
    yawMode = CHARACTER_TURN_LINEAR;
    wallTime = 0.0f;
}

void FutureRedaDariru::Attack_ChaseUpdate() {
    FutureRedaDariruDescriptor* d = GetDescriptor();
    const EnemyAttackRequestInfo& r = attackRequest;
    // The chase ends when the request is gone, the target leaves the region or is out of sight, or
    // it is out of range once the grace time has passed.
    if (!r.bActive || !r.bInRegion || (r.flatDistSq >= d->startAttackRange && stateTime > kChaseGraceTime) ||
        !InSight()) {
        SetState(STATE_IDLE, true);
        return;
    }
    if (wallTime > kWallGiveUp) {
        wallTime = 0.0f;
        // Set before the change to Patrol, where Notice would otherwise pick up the same target at
        // once and run into the wall again.
        noticeCooldown = kWallNoticeCooldown;
        SetState(STATE_PATROL, true);
        return;
    }
    if (r.flatDistSq < d->StartMeleeRangeSq(&attackRequest) && d->bPunches) {
        SetSubState(Attack_Melee, true);
    }
}

void FutureRedaDariru::Attack_MeleeEnter() {
    FutureRedaDariruDescriptor* d = GetDescriptor();
    // Off for the length of the punch. Attack_MeleeUpdate switches the arms back on when the
    // animation ends, and AttackExit does so if the punch is cut short.
    SetArmCollision(false);
    yawMode = CHARACTER_TURN_SMOOTH;
    SetTargetPosPtr(&attackRequest.targetPos);
    // Rotation mode 2 turns at the smooth rate StopMovement restored, not
    // at this one: left as the game has it.
    turnRateLinear = CHASE_ROTSPEED;
    if (attack.pAttackTarget) {
        AttackIntentMessage intent;
        intent.Init(GetPos(), true, 0);
        attack.pAttackTarget->Message(&intent);
    }
    const bool bRight = QERand_Int(0, 2) == 1;
    // Fist and animation must be chosen together: the right fist goes with MELEE2, the left with
    // MELEE1. The value is the model's index for the point, and -1 if the model lacks that fist.
    meleeRefPoint = d->refIndices[bRight ? FutureRedaDariruDescriptor::REF_RIGHT_FIST
                                         : FutureRedaDariruDescriptor::REF_LEFT_FIST];
    PlayAnim(d->animations.Get(bRight ? FutureRedaDariruAnims::MELEE2 : FutureRedaDariruAnims::MELEE1));
}

void FutureRedaDariru::Attack_MeleeUpdate() {
    FutureRedaDariruDescriptor* d = GetDescriptor();
    // Contact is tested only when the Attack event fires, so the timing of a hit is set by the
    // animation and not by how long the fist touches the hero.
    if (EventActive(FutureRedaDariruDescriptor::EVENT_ATTACK) && CheckMeleeHitHero(1, nullptr)) {
        HurtHero(1.0f, false, true);
    }
    if (!AnimFinished()) {
        return;
    }
    // Done before the next choice, since another Attack_Melee switches the arms off again on
    // entry.
    SetArmCollision(true);
    // A target that may not be hit is waited out. One that has left melee range is chased, and one
    // still in range gets either another punch or a step back.
    if (attackRequest.bNoHits) {
        SetSubState(Attack_Wait, true);
    } else if (attackRequest.flatDistSq >= d->StartMeleeRangeSq(&attackRequest)) {
        SetSubState(Attack_Chase, true);
    } else {
        SetSubState(QERand_Int(0, 2) == 1 ? Attack_Melee : Attack_BackOff, true);
    }
}

void FutureRedaDariru::Attack_BackOffEnter() {
    PlayAnim(GetDescriptor()->animations.Get(FutureRedaDariruAnims::QUICK_TURN));
    SetTargetPosPtr(&attackRequest.targetPos);
    moveSpeed = kBackOffSpeed;
    moveMode = CHARACTER_MOVE_TARGET_YAW;
    yawMode = CHARACTER_TURN_SMOOTH;
}

void FutureRedaDariru::Attack_BackOffUpdate() {
    // The length of the quick-turn animation sets how long, and so how far, the enemy backs off.
    if (AnimFinished()) {
        SetSubState(Attack_Wait, true);
    }
}

void FutureRedaDariru::Attack_WaitEnter() {
    PlayAnim(GetDescriptor()->animations.GetRandomAttackIdle());
    SetTargetPosPtr(&attackRequest.targetPos);
    yawMode = CHARACTER_TURN_SMOOTH;
}

void FutureRedaDariru::Attack_WaitUpdate() {
    FutureRedaDariruDescriptor* d = GetDescriptor();
    const EnemyAttackRequestInfo& r = attackRequest;
    // The reverse of the chase's give-up test, with the same grace time. When it fails,
    // DecisionRoll chooses what comes next, where the chase goes straight to Idle.
    if (r.bActive && r.bInRegion && (r.flatDistSq < d->startAttackRange || stateTime <= kChaseGraceTime) &&
        InSight()) {
        if (!AnimFinished()) {
            return;
        }
        if (r.bNoHits) {
            SetSubState(Attack_Wait, true);
        } else if (r.flatDistSq >= d->StartMeleeRangeSq(&attackRequest)) {
            SetSubState(Attack_Chase, true);
        } else {
            // An enemy that does not punch waits again here, with a newly picked attack idle.
            SetSubState(d->bPunches ? Attack_Melee : Attack_Wait, true);
        }
        return;
    }
    DecisionRoll(true);
}

QEPropDescriptor* FutureRedaDariru_CreateDescriptor() {
    return ExDescriptorCreatorHelper<FutureRedaDariru, FutureRedaDariruDescriptor>::Create();
}
// Expects a descriptor made by the function above, as the enemy uses it as a
// FutureRedaDariruDescriptor.
QEProp* FutureRedaDariru_Create(QEPropDescriptor* descriptor) {
    return ExPropCreatorHelper<FutureRedaDariru, FutureRedaDariruDescriptor>::Create(descriptor);
}
