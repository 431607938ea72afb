// The giant form's lifecycle, collision, messages and eight states. Every
// state change is forced: asking for the current state runs it again.
#include "game/bosses/final/VorrKingLarge.h"

#include <math.h>
#include <stdio.h>

#include "engine/collision/QECollisionManager.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PXMath.h"
#include "game/bosses/BossTools.h"
#include "game/bosses/final/FinalBossTools.h"
#include "game/bosses/final/VorrKing.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/effects/hits/HitFX.h"
#include "game/effects/impacts/ShockWave.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/traversal/ZeveviMissile.h"

namespace {

typedef PXStateMachine<Character>::State Row;
typedef void (Character::*CharacterFn)();

// The cast is legal because the table runs on the object given to stateMachine.Init, which is a
// VorrKingLarge. The rows must not be used with a character of another type.
CharacterFn C(void (VorrKingLarge::*fn)()) { return static_cast<CharacterFn>(fn); }

typedef VorrKingLargeDescriptor D;

// Indexed by VorrKingLargeDescriptor::Anim, so both orders must match: entry 2, "footStomp_L", is
// ANIM_STOMP_L. A name moved here without moving the enum value plays the wrong animation.
const char* const kAnimNames[D::ANIM_COUNT] = {"actionIdle", "walk",   "footStomp_L", "footStomp_R", "CrouchIn",
                                               "Crouch",     "CrouchOut", "Taunt",    "Hurt"};
const char* const kMissilePointNames[D::MISSILE_POINTS] = {"r_MissilePoint",   "r_MissilePoint01",
                                                           "r_MissilePoint02", "r_MissilePoint03",
                                                           "r_MissilePoint04", "r_MissilePoint05"};
// A name's position is the number CheckEvent is asked for: "LeftStomp" is EVENT_LEFT_STOMP, 0. The
// null ends the list, which is handed over without a count.
const char* kAnimEvents[] = {"LeftStomp", "RightStomp", nullptr};
// Order set by the REF_ constants: 0 to 3 are the body, 4 and 5 the feet, 6 the weak point.
// Collision setup, stomp waves and GetTargetPos all index by it.
const char* const kRefPointNames[VorrKingLarge::REF_POINTS] = {
    "r_Collision01", "r_Collision02", "r_Collision03", "r_Collision04", "r_LeftFoot", "r_RightFoot", "r_LockOn"};

constexpr u32 kLockOnTypeBit = 0x800000;
constexpr u32 kFootSphereBit = 1u << 30;
constexpr float kPi = 3.14159265f;
constexpr float kMissileTurn = 6.1086521f;
constexpr float kMissileSpread = 400.0f;
// Three hits of 7 each: from a refilled bar the owner goes 21, 14, 7, 0. Keep it in step with HITS
// and the amount taken in Message.
constexpr float kEndHealth = 21.0f;

float Dt() { return gb.savedFrameTime; }

} // namespace

// Row order is the State enum, each row being enter, exit, update. The attack cycle runs crouch
// in, crouch, crouch out, taunt; after it SelectState chooses between walking, stomping and the
// next crouch. Only the taunt needs an exit, because it tints a material that must be put back
// however the state ends.
const PXStateMachine<Character>::State VorrKingLarge::fsmStates[VorrKingLarge::NUM_STATES] = {
    {C(&VorrKingLarge::StateIdleEnter), nullptr, C(&VorrKingLarge::StateIdleUpdate)},
    {C(&VorrKingLarge::StateMoveEnter), nullptr, C(&VorrKingLarge::StateMoveUpdate)},
    {C(&VorrKingLarge::StateFootStompEnter), nullptr, C(&VorrKingLarge::StateFootStompUpdate)},
    {C(&VorrKingLarge::StateCrouchInEnter), nullptr, C(&VorrKingLarge::StateCrouchInUpdate)},
    {C(&VorrKingLarge::StateCrouchEnter), nullptr, C(&VorrKingLarge::StateCrouchUpdate)},
    {C(&VorrKingLarge::StateCrouchOutEnter), nullptr, C(&VorrKingLarge::StateCrouchOutUpdate)},
    {C(&VorrKingLarge::StateTauntEnter), C(&VorrKingLarge::StateTauntExit), C(&VorrKingLarge::StateTauntUpdate)},
    {C(&VorrKingLarge::StateHurtEnter), nullptr, C(&VorrKingLarge::StateHurtUpdate)},
};

QEPropDescriptor* VorrKingLargeDescriptor_Create() {
    return PXPropExCreationRow<VorrKingLargeDescriptor, VorrKingLarge>::CreateDescriptor();
}

QEProp* VorrKingLarge_Create(QEPropDescriptor* descriptor) {
    return PXPropExCreationRow<VorrKingLargeDescriptor, VorrKingLarge>::CreateProp(descriptor);
}

// ---------------------------------------------------------------- descriptor

void VorrKingLargeDescriptor::Init() {
    CharacterDescriptor::Init();
    for (QEAnim*& a : anims) {
        a = nullptr;
    }
    // -1 stands for "no such point", since 0 is a valid index; FireMissile tests for it before
    // asking the model for a position.
    for (s32& p : missilePoints) {
        p = -1;
    }
}

// Names are turned into pointers and indices once here, so the states never search by name. A
// missing script leaves null anims, a missing model leaves -1 points.
void VorrKingLargeDescriptor::LoadDone() {
    CharacterDescriptor::LoadDone();
    for (int i = 0; i < ANIM_COUNT; i++) {
        anims[i] = pAnimScript ? pAnimScript->GetAnim(kAnimNames[i]) : nullptr;
    }
    for (int i = 0; i < MISSILE_POINTS; i++) {
        missilePoints[i] = pModel ? pModel->GetRefPointIndex(kMissilePointNames[i]) : -1;
    }
    colObjDesc.radius = colObjDesc.heightOffset = collisionRadius;
    characterFlags |= CHARACTER_FLAG_GLUE_TO_GROUND;
    searchMask |= (u32)PROP_Enemy | kLockOnTypeBit;
}

// ---------------------------------------------------------------- lifecycle

void VorrKingLarge::Init() {
    Character::Init();
    stateMachine.Init(fsmStates, this, nullptr);
    owner = nullptr;
    shockWave = nullptr;
    targetMaterial = nullptr;
    attackTimer = 0.0f;
    hitsLeft = HITS;
    missilePoint = 0;
    stompsLeft = 1;
    onEndGame.Clear();
    for (CharacterRefPoint& r : refPoints) {
        r = CharacterRefPoint();
    }
    weakPointInfo = QECollisionInfo();
    for (Missile& m : missiles) {
        m.missile = nullptr;
        m.target = QEVector(0.0f, 0.0f, 0.0f);
    }
    stateTimer = 0.0f;
    // Makes the next SetupCollisionSphere look the reference points up again on the rig.
    bRefPointsFound = false;
}

bool VorrKingLarge::LoadLine(QEIniLine* line) {
    // The base class gets the line first; "OnEndGame" is tried only on lines it does not take.
    return Character::LoadLine(line) || onEndGame.LoadLine(line, "OnEndGame");
}

void VorrKingLarge::LoadDone() {
    // Filled in before Character::LoadDone, because that call registers the spheres and hands out
    // this info's address.
    weakPointInfo.enabled = 1;
    weakPointInfo.prop = this;
    Character::LoadDone();
    // The props arrive later through these pointers, so shockWave and each missile may still be
    // null; code that uses them has to check. Resolve is where they get bound to the giant.
    Boss_CreateDeferred("ShockWave", (QEProp**)&shockWave);
    for (Missile& m : missiles) {
        Boss_CreateDeferred("VorrKingLargeMissile", (QEProp**)&m.missile);
    }
    if (animScript) {
        animScript->InitEvents(kAnimEvents);
    }
    targetMaterial = Material::Find("A360_Vorrking_Target02");
    stateTimer = 0.0f;
    SetState(STATE_IDLE);
}

void VorrKingLarge::Deinit() {
    // Cancels with the same pointer addresses that LoadDone handed out, before the base class
    // tears the giant down, so that no late creation writes into a dead object.
    Boss_CancelDeferred((QEProp**)&shockWave);
    for (Missile& m : missiles) {
        Boss_CancelDeferred((QEProp**)&m.missile);
    }
    Character::Deinit();
}

void VorrKingLarge::Resolve() {
    Character::Resolve();
    BindOwned();
}

void VorrKingLarge::BindOwned() {
    if (shockWave) {
        shockWave->SetMessage(id, MSG_HERO_HIT, this);
    }
    for (Missile& m : missiles) {
        // The section of that name comes from the level: anything but a
        // missile is let go.
        if (m.missile && !(m.missile->pDescriptor && (m.missile->pDescriptor->searchMask & PROP_ExplodeMsg))) {
            // The slot stays null from here on. FireMissile and MissilesInFlight skip null slots,
            // so the salvo simply has one missile fewer.
            m.missile = nullptr;
        }
        if (m.missile) {
            m.missile->LoadDone(id, MSG_HERO_HIT, this);
            m.missile->lifetime = MISSILE_FLIGHT;
            // Lets a missile leave the body without striking it. This covers only the spheres
            // registered with collisionInfo; the weak point has its own info, which is switched
            // off while the giant crouches and fires.
            m.missile->pIgnoredCollision = &collisionInfo;
        }
        m.target = QEVector(0.0f, 0.0f, 0.0f);
    }
}

// The rig's reference points, with their radii, before the spheres are
// registered (the character's LoadDone registers them).
void VorrKingLarge::SetupCollisionSphere() {
    // The lookup runs once per Init, but the registration below runs on each call. Until
    // UpdateRefPoints first runs, the spheres sit at the giant's own position.
    if (!bRefPointsFound) {
        bRefPointsFound = true;
        for (int i = 0; i < REF_POINTS; i++) {
            CharacterRefPoint& r = refPoints[i];
            r.nodeIndex = pModel ? pModel->GetRefPointIndex(kRefPointNames[i]) : -1;
            const bool bFound = pModel && r.nodeIndex >= 0;
            // A point the rig lacks still gets a sphere, with the descriptor's radius, so the
            // number of spheres never depends on the model.
            r.radius = bFound ? pModel->GetRefPointRadius(r.nodeIndex) : GetDescriptor()->collisionRadius;
            r.position = pLocalToWorld ? GetPos() : QEVector(0.0f, 0.0f, 0.0f);
        }
    }
    QECollisionManager* manager = gQE.GetCollisionManager();
    if (!manager) {
        return;
    }
    const u32 flagsOfType = (u32)GetDescriptor()->materialID;
    const QEVector4 one = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
    for (int i = 0; i < REF_POINTS; i++) {
        CharacterRefPoint& r = refPoints[i];
        const bool bFoot = i == REF_LEFT_FOOT || i == REF_RIGHT_FOOT;
        // The info pointer is what tells a weak point hit from a body hit: CanHurtme compares it
        // with the one in the collision result. Giving both the same info would make the two
        // indistinguishable.
        QECollisionInfo* info = i == REF_LOCK_ON ? &weakPointInfo : &collisionInfo;
        // The sphere is given the address of r.position, the same storage UpdateRefPoints rewrites
        // after each move, so it must be a member and not a local copy.
        manager->AddSphere(&r.position, r.radius, 0.0f, one, QECOLLISION_MODE_DYNAMIC, info,
                           bFoot ? flagsOfType | kFootSphereBit : flagsOfType);
    }
}

void VorrKingLarge::EnableCollision() {
    Character::EnableCollision();
    weakPointInfo.enabled = 1;
}

void VorrKingLarge::DisableCollision() {
    Character::DisableCollision();
    weakPointInfo.enabled = 0;
}

bool VorrKingLarge::CanHurtme(const QECollisionResult* result) const {
    // A null result counts as a miss of the weak point, so Message answers it with the block
    // effect.
    return IsState(STATE_TAUNT) && result && result->info == &weakPointInfo;
}

void VorrKingLarge::UpdateRefPoints() {
    for (CharacterRefPoint& r : refPoints) {
        // Without a model or a point the giant's own position is used, so GetTargetPos has a
        // sensible answer for the camera and targeting.
        r.position = pModel && r.nodeIndex >= 0 ? pModel->GetRefPointWorldPosition(r.nodeIndex) : GetPos();
    }
}

int VorrKingLarge::MissilesInFlight() const {
    int n = 0;
    for (const Missile& m : missiles) {
        n += m.missile && m.missile->GetState() != ZEVEVI_HIDDEN;
    }
    return n;
}

// ---------------------------------------------------------------- frame

void VorrKingLarge::Update() {
    // A running cutscene freezes everything below, the attack timer included, so no crouch falls
    // due while one plays.
    if (!(flags & PROPFLAG_UPDATING) || (gb.pCutsceneSystem && gb.pCutsceneSystem->GetState() != 0)) {
        return;
    }
    Character::Update();
    // The state sets speed and turning, the next two calls apply them, and the reference points
    // are read after the move. Camera and lock-on then use this frame's position, while a state
    // reading refPoints sees the previous frame's.
    stateMachine.Update(this);
    UpdateVelocity();
    UpdateMovement();
    UpdateRefPoints();
    FinalBoss_SendCamera(MSG_GC2_LOCK_ON_ENTER);
    FinalBoss_SendCameraTarget(this, GetTargetPos());
    if (gb.pAttackManager) {
        // Asked as the other fighters ask; the answer is not used.
        gb.pAttackManager->GetNearestAttackTarget(this, GetPos(), 0);
    }
    // Clamped to exactly zero, which the "<= 0" tests in SelectState and StateCrouchUpdate wait
    // for. It runs after the state machine, so a value set by a state already loses one frame
    // here.
    attackTimer = attackTimer - Dt() > 0.0f ? attackTimer - Dt() : 0.0f;
}

void VorrKingLarge::SelectState() {
    stateTimer = 0.0f;
    // A due crouch wins over a stomp, and a stomp over walking. With FIRST_CROUCH at 10, a giant
    // just switched on stomps or walks here for its first ten seconds, however near the hero is.
    if (attackTimer <= 0.0f) {
        SetState(STATE_CROUCH_IN);
    } else if (IsNearHero(QKL_STOMP_DIST)) {
        SetState(STATE_FOOT_STOMP);
    } else {
        SetState(STATE_MOVE);
    }
}

void VorrKingLarge::FireMissile() {
    Missile* slot = nullptr;
    for (Missile& m : missiles) {
        if (m.missile && m.missile->GetState() == ZEVEVI_HIDDEN) {
            slot = &m;
            break;
        }
    }
    // With all missiles out the shot is dropped, not queued. At one every 0.2 seconds, 20 slots
    // last about 4 seconds unless some return to hidden.
    if (!slot) {
        return;
    }
    // Advances before use, so a salvo that starts at 0 launches from points 1, 2, 3, 4, 5, then 0
    // and round again.
    missilePoint = missilePoint >= D::MISSILE_POINTS - 1 ? 0 : missilePoint + 1;
    const int point = GetDesc()->missilePoints[missilePoint];
    const QEVector3 from = pModel && point >= 0 ? pModel->GetRefPointWorldPosition(point) : GetTargetPos();
    slot->target = gb.pHeroInterface ? gb.pHeroInterface->GetPos() : GetPos();
    // Unless the roll is 0, the aim point moves by up to 400 along x and z separately, height
    // unchanged. A roll of 0 aims straight at where the hero stands now.
    if (QERand_Int(0, 10) != 0) {
        slot->target.x += QERand_Float(-kMissileSpread, kMissileSpread);
        slot->target.z += QERand_Float(-kMissileSpread, kMissileSpread);
    }
    // The missile's own reset clears its lifetime.
    slot->missile->lifetime = MISSILE_FLIGHT;
    const QEVector3 up = QEVector(0.0f, 1.0f, 0.0f);
    // The target is passed by address and therefore lives in the slot; a local would be gone once
    // this method returns.
    slot->missile->Launch(from, up, false, &slot->target, true, kMissileTurn, up);
}

// ---------------------------------------------------------------- messages

void VorrKingLarge::Message(QEMessage* message) {
    const bool bUpdating = (flags & PROPFLAG_UPDATING) != 0;
    switch (message->id) {
    case BOSS_MSG_FUNCTION_ON:
        FinalBoss_SendCameraTarget(this, GetTargetPos());
        FinalBoss_SendCamera(MSG_GC2_LOCK_ON_ENTER);
        Enable();
        flags |= PROPFLAG_UPDATING;
        attackTimer = FIRST_CROUCH;
        // A restart gives a full fight: three hits again and ten seconds before the first crouch.
        // The updating flag is set first, as Message ignores boomerangs and Update does nothing
        // without it.
        hitsLeft = HITS;
        SelectState();
        return;
    case BOSS_MSG_DISABLE:
        flags &= ~(u32)PROPFLAG_UPDATING;
        Character::Message(message);
        // The owner disables it as it resolves, before the giant's own
        // reset, which restores the default flags: the disable must last
        // until "FunctionOn".
        defaultFlags = flags;
        return;
    case MSG_BOOMERANG: {
        if (!bUpdating) {
            return;
        }
        BoomerangMessage* m = (BoomerangMessage*)message;
        if (!CanHurtme(m->pResult)) {
            HitFX_ServiceSpawn(gb.pHitFX, m->pResult ? m->pResult->pos : GetTargetPos(), 1.0f, HitFX::KIND_BLOCK);
            return;
        }
        // Once the count is at 0 further hits do nothing, so "OnEndGame" is sent once per set of
        // three. Without an owner the hits still count, but no bar drops.
        if (hitsLeft > 0) {
            hitsLeft--;
            if (owner) {
                owner->DecrementHealth(7.0f);
            }
            if (hitsLeft == 0) {
                onEndGame.Send(this);
                FinalBoss_SendCamera(MSG_GC2_LOCK_ON_EXIT);
            }
            stateTimer = 0.0f;
            SetState(STATE_HURT);
        }
        return;
    }
    case BOSS_MSG_HERO_RESPAWNED:
        // After the third hit the fight is over: a respawn must not refill
        // the bar and open three more hits.
        if (bUpdating && hitsLeft > 0) {
            hitsLeft = HITS;
            if (owner) {
                owner->ResetBossHealth(kEndHealth);
            }
            SelectState();
        }
        return;
    case MSG_TARGET_REQUEST_RANG:
        if (bUpdating) {
            FinalBoss_AddTargetNode((TargetRequestMsg*)message, this, GetTargetPos());
        }
        return;
    case MSG_TARGET_REQUEST_BITE:
        return; // it cannot be bitten
    case MSG_TARGET_POSITION_REQUEST:
        if (bUpdating) {
            FinalBoss_AnswerAimPosition(message, GetTargetPos());
        }
        return;
    default:
        // Shared boss answers come before the character's own handling; a message answered there
        // never reaches it.
        if (FinalBoss_AnswerAlways(message)) {
            return;
        }
        break;
    }
    Character::Message(message);
}

// ---------------------------------------------------------------- states

void VorrKingLarge::PlayAnim(int anim) { SetAnim(GetDesc()->anims[anim], 0.15f, 1.0f, true); }

void VorrKingLarge::TargetHero() { SetTargetPosPtr(gb.pHeroInterface ? gb.pHeroInterface->GetPosPtr() : nullptr); }

bool VorrKingLarge::IsNearHero(float range) const {
    const QEVector3 hero = gb.pHeroInterface ? gb.pHeroInterface->GetPos() : GetPos();
    // Compares squares to avoid a root: for 600 the limit is 360000, height difference included.
    // With no hero the distance is 0, so the hero counts as near.
    return (hero - GetPos()).Dot() < range * range;
}

void VorrKingLarge::SetTargetColour(float r, float g, float b) {
    if (targetMaterial) {
        targetMaterial->colour[0] = r;
        targetMaterial->colour[1] = g;
        targetMaterial->colour[2] = b;
        targetMaterial->colour[3] = 1.0f;
    }
}

// The update is empty, so the giant stands here until something outside, such as
// BOSS_MSG_FUNCTION_ON, picks another state.
void VorrKingLarge::StateIdleEnter() {
    PlayAnim(D::ANIM_IDLE);
    StopMovement();
    FinalBoss_SendCamera(MSG_GC2_DISTANCE_SET_DEFAULT);
}

void VorrKingLarge::StateMoveEnter() {
    TargetHero();
    PlayAnim(D::ANIM_WALK);
    moveSpeed = 200.0f;
    moveMode = CHARACTER_MOVE_YAW;
    turnRateSmooth = 0.5f * kPi;
    yawMode = CHARACTER_TURN_SMOOTH;
    stateTimer = 0.0f;
}

void VorrKingLarge::StateMoveUpdate() {
    TargetHero();
    stateTimer += Dt();
    // A chase lasts six seconds at most and then ends in a crouch, whatever attackTimer still
    // holds; attackTimer is not looked at while walking.
    if (stateTimer > 6.0f) {
        stateTimer = 0.0f;
        SetState(STATE_CROUCH_IN);
    } else if (IsNearHero(QKL_STOMP_DIST)) {
        stateTimer = 0.0f;
        SetState(STATE_FOOT_STOMP);
    }
}

void VorrKingLarge::StateFootStompEnter() {
    TargetHero();
    StopMovement();
    turnRateSmooth = kPi;
    yawMode = CHARACTER_TURN_SMOOTH;
    stateTimer = 0.0f;
    // Counted on entry, so StateFootStompUpdate sees what is left after this stomp. Starting from
    // 1 the first stomp leads to a crouch; from 3 it takes three.
    stompsLeft--;
    PlayAnim(QERand_Int(0, 2) == 1 ? D::ANIM_STOMP_L : D::ANIM_STOMP_R);
}

void VorrKingLarge::StateFootStompUpdate() {
    stateTimer += Dt();
    if (shockWave && animScript) {
        if (animScript->CheckEvent(D::EVENT_LEFT_STOMP)) {
            shockWave->Start(refPoints[REF_LEFT_FOOT].position, 100.0f, 1500.0f, true, true, true, false);
        } else if (animScript->CheckEvent(D::EVENT_RIGHT_STOMP)) {
            shockWave->Start(refPoints[REF_RIGHT_FOOT].position, 100.0f, 1500.0f, true, true, true, false);
        }
    }
    if (stateTimer > 1.0f) {
        StopMovement();
    }
    if (AnimFinished()) {
        if (stompsLeft < 1) {
            stateTimer = 0.0f;
            SetState(STATE_CROUCH_IN);
        } else {
            // May choose another stomp at once; that works because SetState is forced and enters
            // the same state again.
            SelectState();
        }
    }
}

void VorrKingLarge::StateCrouchInEnter() {
    PlayAnim(D::ANIM_CROUCH_IN);
    StopMovement();
    stateTimer = 0.0f;
}

void VorrKingLarge::StateCrouchInUpdate() {
    if (AnimFinished()) {
        stateTimer = 0.0f;
        SetState(STATE_CROUCH);
    }
}

void VorrKingLarge::StateCrouchEnter() {
    PlayAnim(D::ANIM_CROUCH);
    // While crouched, attackTimer paces the missiles and no longer counts down to a crouch.
    // StateCrouchOutEnter gives it back its usual meaning.
    attackTimer = 0.1f;
    StopMovement();
    stateTimer = 0.0f;
    missilePoint = 0;
    weakPointInfo.enabled = 0;
    // The fewer hits left, the more stomps between crouches: 3 left gives 1, 2 gives 2, 1 gives 3.
    stompsLeft = 4 - hitsLeft;
}

void VorrKingLarge::StateCrouchUpdate() {
    stateTimer += Dt();
    if (attackTimer <= 0.0f) {
        FireMissile();
        attackTimer = MISSILE_INTERVAL;
    }
    // Both must hold, so the crouch ends when the animation reports finished after the five
    // seconds, not exactly at five.
    if (AnimFinished() && stateTimer > 5.0f) {
        stateTimer = 0.0f;
        SetState(STATE_CROUCH_OUT);
    }
}

void VorrKingLarge::StateCrouchOutEnter() {
    PlayAnim(D::ANIM_CROUCH_OUT);
    // The 20 seconds start as the giant begins to stand up, so the taunt and any hurt reaction use
    // up part of them.
    attackTimer = QKL_LARGE_ATTACK_TIMER;
    weakPointInfo.enabled = 1;
    StopMovement();
}

void VorrKingLarge::StateCrouchOutUpdate() {
    if (AnimFinished()) {
        stateTimer = 0.0f;
        SetState(STATE_TAUNT);
    }
}

void VorrKingLarge::StateTauntEnter() {
    PlayAnim(D::ANIM_TAUNT);
    stateTimer = 0.0f;
    StopMovement();
}

void VorrKingLarge::StateTauntUpdate() {
    stateTimer += Dt();
    // Red stays at 1 while green and blue follow |cos 2t|: white at 0 seconds, pure red near 0.79,
    // white again near 1.57.
    const float c = fabsf(cosf(2.0f * stateTimer));
    SetTargetColour(1.0f, c, c);
    if (AnimFinished()) {
        SetTargetColour(1.0f, 1.0f, 1.0f);
        SelectState();
    }
}

void VorrKingLarge::StateTauntExit() {
    // A boomerang hit leaves the taunt through Message, past the reset in StateTauntUpdate.
    // Without this the material would stay tinted.
    SetTargetColour(1.0f, 1.0f, 1.0f);
    StopMovement();
}

void VorrKingLarge::StateHurtEnter() {
    PlayAnim(D::ANIM_HURT);
    moveSpeed = -100.0f;
    moveMode = CHARACTER_MOVE_YAW;
    turnRateSmooth = 2.0f * kPi;
    yawMode = CHARACTER_TURN_SMOOTH;
    // Message has already lowered hitsLeft, so the first hit gives 4 - 2 = 2 stomps before the
    // next crouch.
    stompsLeft = 4 - hitsLeft;
}

void VorrKingLarge::StateHurtUpdate() {
    moveSpeed = PXMath_Dampen(moveSpeed, 4.0f, gUpdateTimeDelta);
    if (AnimFinished()) {
        SelectState();
    }
}
