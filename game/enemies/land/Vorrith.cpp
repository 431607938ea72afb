// Vorrith: finding a wall, turning onto it, climbing, the punch at the
// top, and the jump back down.
#include "game/enemies/land/Vorrith.h"

#include <cmath>

#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PXMath.h"
#include "game/actors/ToolsPushOut.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/properties/AttackManager.h"

namespace {

const float kPi = 3.14159265f;
const float kHalfPi = 1.5707963f;
// Limit on the dot product of a contact normal and the body's up axis: below 0.2 the surface is
// within about 11.5 degrees of parallel to that axis.
const float kUprightLimit = 0.2f;
const float kProbeRadius = 20.0f;
const float kProbeAhead = 70.0f;
const float kProbeUp = 25.0f;
const float kWallClearance = 35.0f;
const float kRotationSteps = 7.0f;
const float kRotationRise = 110.0f;
const float kFrameTime = 1.0f / 30.0f;
const float kNoFallDeath = -1e11f;
const int kClimbContacts = 20;
const float kJumpPush = 25.0f;
const float kJumpSpeedShare = 0.75f;

// A contact with no collision info, or whose info names no prop, counts as level geometry.
bool OnStaticGeometry(const QECollisionResult& r) { return !r.info || !r.info->prop; }

} // namespace

// Compared with flatDistSq, so it is a squared distance: 1000 units.
const float Vorrith::WALL_ATTACK_DISTANCE = 1000000.0f;
// These strings are the ini keys, and their order fixes the indices of animNames and vorrithAnims,
// so it must match the constants given to PlayVorrith.
const char* const VorrithDescriptor::pVorrithAnimName[VorrithDescriptor::NUM_ANIMS] = {
    "GroundToWall", "JumpOff", "JumpLoop", "JumpLand"};

// ---------------------------------------------------------------- descriptor

void VorrithDescriptor::Init() {
    LandEnemyDescriptor::Init();
    for (int i = 0; i < NUM_ANIMS; i++) {
        animNames[i] = nullptr;
        vorrithAnims[i] = nullptr;
    }
}

bool VorrithDescriptor::LoadLine(QEIniLine* line) {
    if (LandEnemyDescriptor::LoadLine(line)) {
        return true;
    }
    for (int i = 0; i < NUM_ANIMS; i++) {
        if (line->IsField(pVorrithAnimName[i])) {
            line->AsString(0, &animNames[i]);
            return true;
        }
    }
    return false;
}

void VorrithDescriptor::LoadDone() {
    LandEnemyDescriptor::LoadDone();
    for (int i = 0; i < NUM_ANIMS; i++) {
        vorrithAnims[i] = pAnimScript && animNames[i] ? pAnimScript->GetAnim(animNames[i]) : nullptr;
    }
}

// ---------------------------------------------------------------- set-up

typedef void (LandEnemy::*Handler)();
#define WALL(fn) static_cast<Handler>(&Vorrith::fn)
// Stands in for the ground sub-states while the enemy is in STATE_OTHER; OtherEnter installs it
// and OtherExit takes it out. Rows are enter, exit, update, and must keep the order of the wall
// sub-states.
const PXStateMachine<LandEnemy>::State Vorrith::wallSubStates[Vorrith::NUM_WALL_SUB_STATES] = {
    {WALL(AttachToWallEnter), WALL(AttachToWallExit), WALL(AttachToWallUpdate)},
    {WALL(ClimbWallEnter), WALL(ClimbWallExit), WALL(ClimbWallUpdate)},
    {WALL(AttackWallEnter), nullptr, WALL(AttackWallUpdate)},
    {WALL(JumpFromWallEnter), nullptr, WALL(JumpFromWallUpdate)},
    {WALL(JumpLandEnter), nullptr, WALL(JumpLandUpdate)},
};
#undef WALL

void Vorrith::Init() {
    LandEnemy::Init();
    bAttackWall = false;
    wallOffset = 60.0f;
    wallYaw = 0.0f;
    wallNormal = QEVector(0.0f, 0.0f, 0.0f);
}

bool Vorrith::LoadLine(QEIniLine* line) {
    if (LandEnemy::LoadLine(line)) {
        return true;
    }
    if (line->IsField("AttackWall")) {
        line->AsBool(0, &bAttackWall);
        return true;
    }
    return false;
}

void Vorrith::LoadDone() {
    LandEnemy::LoadDone();
    if (animScript) {
        // The object itself goes along as the callback's data, because the callback is a plain
        // function pointer with no this.
        animScript->AddEventCallback("rotation", AECallbackRotateToWall, this);
    }
}

void Vorrith::Reset() {
    LandEnemy::Reset();
    wallYaw = 0.0f;
}

void Vorrith::Update() {
    if (!bAttackWall) {
        LandEnemy::Update();
        return;
    }
    // A climber never dies of a fall, whatever its type says.
    EnemyDescriptor* d = GetDescriptor();
    // The height belongs to the descriptor, not to this enemy, so it is changed just for the
    // length of the base update. No return may come between the change and the restoring line, or
    // the altered value would stay in the type.
    const float saved = d->fallDeathHeight;
    d->fallDeathHeight = kNoFallDeath;
    LandEnemy::Update();
    d->fallDeathHeight = saved;
}

void Vorrith::Message(QEMessage* message) {
    if (message->id == BoomerangMessage::kId && GetState() == STATE_OTHER) {
        // Knocked off the wall, unhurt.
        SetLandSubState(GetLandSubState() == AttachToWall ? JumpLand : JumpFromWall, false);
        return;
    }
    if (message->id == AttackRequestMsg::MSG_ID && bAttackWall) {
        const AttackRequestMsg* r = (const AttackRequestMsg*)message;
        // A wall attacker drops requests that have neither of the first two flags set; the others
        // are handled by the base class.
        if (!r->flags[0] && !r->flags[1]) {
            return;
        }
    }
    LandEnemy::Message(message);
}

QEVector3 Vorrith::YAxis() const { return pLocalToWorld ? *pLocalToWorld->YAxis3() : QEVector(0.0f, 1.0f, 0.0f); }

// Needs level geometry, the climbable flag and a steep enough surface. For an upright enemy a wall
// normal of (1, 0, 0) gives 0 and passes, while a slope normal of (0.5, 0.87, 0) gives 0.87 and
// fails.
bool Vorrith::Climbable(const QECollisionResult& contact) {
    return OnStaticGeometry(contact) && (contact.collisionFlags & CLIMBABLE_FLAG) &&
           std::fabs(contact.normal.Dot(YAxis())) < kUprightLimit;
}

void Vorrith::EnemyPostUpdate() {
    Enemy::EnemyPostUpdate();
    const int state = GetState();
    // STATE_OTHER is left out because the wall sub-states set the pitch themselves.
    if (collision.HasHitFloor() && state != STATE_OTHER) {
        if (const QECollisionResult* floor = collision.floor.LastResult()) {
            UpdatePitchAndRollAccordingToFloorNormal(floor->normal, 100.0f, 0.5f);
        }
    }
    if (!bAttackWall || (state != STATE_PATROL && state != STATE_RUN)) {
        return;
    }
    ContextInfo& wall = collision.wall;
    for (int i = 0; i < wall.count; i++) {
        if (Climbable(wall.results[i])) {
            // The climbable contact is swapped into slot 0, where AttachToWallEnter reads it. It
            // must be there before SetState.
            const QECollisionResult first = wall.results[i];
            wall.results[i] = wall.results[0];
            wall.results[0] = first;
            SetState(STATE_OTHER, true);
            return;
        }
    }
    // With no climbable contact in the list, a probe looks ahead, but only on this enemy's turn,
    // to spread the cost. The null test guards the write to results[0] below.
    if (!GetDescriptor()->IsTimeShareTurn(timeShareSlot) || !wall.results) {
        return;
    }
    QECollisionResult hit;
    // The sphere of radius 20 sits 70 units ahead, so it covers from 50 to 90 units in front of
    // the enemy, with its centre 25 units up.
    const QEVector3 probe = GetPos() + GetDir() * kProbeAhead + QEVector(0.0f, kProbeUp, 0.0f);
    if (QECollision_SphereCollide(probe, kProbeRadius, &hit, 1, QECOLLISION_MODE_GROUND, 0) > 0 && Climbable(hit)) {
        wall.results[0] = hit;
        wall.count = 1;
        SetState(STATE_OTHER, true);
    }
}

void Vorrith::OtherEnter() {
    movement.gravity = 0.0f;
    // The wall table must be in place before the next line, or AttachToWall would be looked up
    // among the ground sub-states.
    subFSM.Init(wallSubStates, this, nullptr);
    SetLandSubState(AttachToWall, false);
}

void Vorrith::OtherUpdate() { subFSM.Update(this); }

// The running wall sub-state is exited while its own table is still installed, and then the ground
// table returns. The contacts are dropped so that the wall just left isn't taken up again from the
// old list, and gravity and a level pitch are put back for walking.
void Vorrith::OtherExit() {
    subFSM.Exit(this);
    LandEnemy::InitSubFSM();
    collision.wall.count = 0;
    movement.gravity = GetDescriptor()->movementDesc.gravity;
    movement.acceleration = QEVector(0.0f, 0.0f, 0.0f, 0.0f);
    movement.rotation.x = 0.0f;
}

// Lets go of the wall once an active request has a target within 1000 units of flat distance;
// height doesn't count, however high the enemy has climbed.
bool Vorrith::WallToJumpTransition() {
    const EnemyAttackRequestInfo& r = attackRequest;
    if (r.bActive && (r.bHero || r.bRadizu) && r.flatDistSq <= WALL_ATTACK_DISTANCE) {
        SetLandSubState(JumpFromWall, false);
        return true;
    }
    return false;
}

void Vorrith::PlayVorrith(int anim, float blend) { SetAnim(GetDesc()->vorrithAnims[anim], blend, 1.0f, true); }

// The position is held in three places, movement, matrix and collision, and all must move
// together. The w components keep their values.
void Vorrith::PlaceAt(const QEVector3& pos) {
    movement.position = QEVector(pos, movement.position.w);
    if (pLocalToWorld) {
        pLocalToWorld->SetTranslation(pos);
    }
    collision.position = QEVector(pos, collision.position.w);
}

// ---------------------------------------------------------------- AttachToWall

void Vorrith::AttachToWallEnter() {
    StopMovement();
    PlayVorrith(VorrithDescriptor::GROUND_TO_WALL, kBlend);
    if (collision.wall.count <= 0 || !collision.wall.results) {
        return;
    }
    const QECollisionResult& contact = collision.wall.results[0];
    QEVector3 n = contact.normal;
    QEVector3 verts[3];
    QECollisionManager* manager = gQE.GetCollisionManager();
    // A sphere's contact normal can lean at an edge, so the triangle's own normal is preferred. A
    // triangle without area has no usable normal, and the contact's stays.
    if (manager && manager->GetTriVerts(contact, verts)) {
        const QEVector3 c = Cross(verts[1] - verts[0], verts[2] - verts[0]);
        const float length = std::sqrt(c.Dot(c));
        if (length > 0.0f) {
            n = c * (1.0f / length);
        }
    }
    wallNormal = n;
    // The normal points out of the wall, so half a turn is added to face into it.
    wallYaw = PXMath_NormaliseAngle(PXMath_GetYaw(n) + kPi);
    // The distance to the wall along its normal plus the clearance: a wall 65 units away gives
    // 100, which the rotation callback covers in shares of a seventh.
    wallOffset = std::fabs((contact.pos - GetPos()).Dot(n)) + kWallClearance;
}

void Vorrith::AttachToWallUpdate() {
    const float dt = gUpdateTimeDelta;
    movement.rotation.z = PXMath_TurnToAngle(movement.rotation.z, 0.0f, kPi, dt);
    // Half of the remaining angle is closed at each update: 0.8 radians off becomes 0.4, then 0.2.
    movement.rotation.y += 0.5f * PXMath_GetSmallestAngle(movement.rotation.y, wallYaw);
    if (AnimFinished()) {
        SetLandSubState(ClimbWall, false);
    }
}

void Vorrith::AECallbackRotateToWall(QEAnimScript* script, void* data) {
    Vorrith* v = (Vorrith*)data;
    // The event may fire when the enemy isn't attaching to a wall, and turning or moving it then
    // would tear it out of place.
    if (!v || script != v->animScript || v->GetState() != STATE_OTHER || v->GetLandSubState() != AttachToWall) {
        return;
    }
    // Seven events at the game's 30 frames a second make a quarter turn;
    // the step scales with the frame time so that it holds at 30.
    const float dt = gUpdateTimeDelta > 0.0f ? gUpdateTimeDelta : kFrameTime;
    const float k = kFrameTime / dt;
    float pitch = v->movement.rotation.x - kHalfPi * k / kRotationSteps;
    // At 30 updates a second each event pitches by about 0.224 radians, and seven make the quarter
    // turn. The clamp keeps further events from tipping the enemy past it.
    v->movement.rotation.x = pitch < -kHalfPi ? -kHalfPi : pitch;
    const QEVector3 pos = v->GetPos() + v->GetDir() * (v->wallOffset * k / kRotationSteps) +
                          QEVector(0.0f, kRotationRise * k / kRotationSteps, 0.0f);
    v->PlaceAt(pos);
}

// Sets the full quarter turn however many events came, since climbing relies on it. After a
// knock-off JumpLandEnter levels it again.
void Vorrith::AttachToWallExit() { movement.rotation.x = -kHalfPi; }

// ---------------------------------------------------------------- ClimbWall

void Vorrith::ClimbWallEnter() { SetAnim(GetDescriptor()->baseAnims.Get(EnemyBaseAnims::WALK), 0.2f, 1.0f, false); }

// Climbs by placing the enemy directly. Each step goes up and slightly into the wall, so that the
// sphere query keeps finding it, and is then pushed back out to the surface. Own collision is off
// meanwhile so that the query can't meet the enemy itself.
void Vorrith::ClimbWallUpdate() {
    LandEnemyDescriptor* d = GetDescriptor();
    DisableCollision();
    const float radius = d->colObjDesc.radius > 0.0f ? d->colObjDesc.radius : d->collisionRadius;
    const QEVector3 y = YAxis();
    // Pitched onto the wall, the body's up axis points away from it, so subtracting it presses
    // inward: 4 units for a radius of 40.
    QEVector3 pos = GetPos() + QEVector(0.0f, d->patrolMoveSpeed * gUpdateTimeDelta, 0.0f) - y * (0.1f * radius);
    QEVector3 centre = pos + y * d->collisionOffsetY;
    QECollisionResult hits[kClimbContacts];
    const int n = QECollision_SphereCollide(centre, radius, hits, kClimbContacts, QECOLLISION_MODE_ALL, 0);
    for (int i = 0; i < n; i++) {
        // Any prop in the way is attacked from the present spot; this step's movement is not
        // applied.
        if (!OnStaticGeometry(hits[i])) {
            SetLandSubState(AttackWall, false);
            return;
        }
    }
    if (n <= 0) {
        // The wall has ended: rising on for ever with collision off would
        // lose the enemy, so it lets go.
        EnableCollision();
        SetLandSubState(JumpFromWall, false);
        return;
    }
    bool used[kClimbContacts];
    int closest = -1;
    Tools_PushAway(hits, centre, n, radius * 1.02f, used, closest, 0.99f);
    // The push acts on the sphere's centre, so the offset added above is taken off again to get
    // the enemy's position.
    pos = centre - y * d->collisionOffsetY;
    if (closest >= 0) {
        // Faces into the wall it hangs on, belly to it.
        movement.rotation.y = PXMath_NormaliseAngle(PXMath_GetYaw(hits[closest].normal) + kPi);
        movement.rotation.x = -kHalfPi;
        movement.rotation.z = 0.0f;
    }
    PlaceAt(pos);
    const PXUniformSpline& path = waypointPath.spline;
    // The height of the last waypoint marks the top of the climb. Without a path the climb ends at
    // a prop, at a near target or where the wall stops.
    if (path.numNodes > 0 && path.nodes && pos.y >= path.nodes[path.numNodes - 1].GetPosition().y) {
        SetLandSubState(AttackWall, false);
    } else {
        WallToJumpTransition();
    }
    EnableCollision();
}

// Covers the early return on meeting a prop, which leaves the update with collision still off.
void Vorrith::ClimbWallExit() { EnableCollision(); }

// ---------------------------------------------------------------- AttackWall

void Vorrith::AttackWallEnter() { PlayAnim(GetDescriptor()->baseAnims.Get(EnemyBaseAnims::MELEE)); }

void Vorrith::AttackWallUpdate() {
    if (AnimFinished()) {
        PlayAnim(GetDescriptor()->baseAnims.Get(EnemyBaseAnims::MELEE));
    }
    WallToJumpTransition();
}

// ---------------------------------------------------------------- JumpFromWall, JumpLand

void Vorrith::JumpFromWallEnter() {
    LandEnemyDescriptor* d = GetDescriptor();
    // OtherEnter set gravity to 0 and the enemy is still in STATE_OTHER, so the fall needs it back
    // here.
    movement.gravity = d->movementDesc.gravity;
    PlayVorrith(VorrithDescriptor::JUMP_OFF, kBlend);
    yawMode = CHARACTER_TURN_LINEAR;
    pitchMode = CHARACTER_TURN_NONE; // levelled by the update, toward 0
    SetTargetPosPtr(&attackRequest.targetPos);
    moveSpeed = kJumpSpeedShare * d->patrolMoveSpeed;
    // The up axis still points away from the wall at this moment; only its horizontal part is
    // used. With a speed of 100 and a 1/30 second update the enemy is moved 100 * 25 * 0.5 / 30,
    // about 42 units, clear of the wall.
    QEVector3 push = YAxis() * (d->patrolMoveSpeed * kJumpPush);
    push.y = 0.0f;
    PlaceAt(GetPos() + push * (0.5f * gUpdateTimeDelta));
    // A floor contact left from before the jump would make the update land at once.
    collision.floor.count = 0;
}

void Vorrith::JumpFromWallUpdate() {
    movement.rotation.x = PXMath_SmoothToAngle(movement.rotation.x, 0.0f, GetDescriptor()->turnRateSmooth,
                                               gUpdateTimeDelta);
    const VorrithDescriptor* d = GetDesc();
    // The null test matters when the type has no JumpOff clip: two nulls would compare equal and
    // count as a match.
    if (AnimFinished() && GetCurrentAnim() && GetCurrentAnim() == d->vorrithAnims[VorrithDescriptor::JUMP_OFF]) {
        PlayVorrith(VorrithDescriptor::JUMP_LOOP, kBlend);
    }
    if (collision.HasHitFloor()) {
        SetLandSubState(JumpLand, false);
    }
}

void Vorrith::JumpLandEnter() {
    StopMovement();
    // The smoothing in the jump only approaches 0, so the landing sets it exactly.
    movement.rotation.x = 0.0f;
    PlayVorrith(VorrithDescriptor::JUMP_LAND, kBlend);
}

void Vorrith::JumpLandUpdate() {
    if (AnimFinished()) {
        // Leaving STATE_OTHER runs OtherExit, which brings back the ground sub-states before the
        // attack chooses one.
        SetState(STATE_ATTACK, true);
    }
}

QEPropDescriptor* Vorrith_CreateDescriptor() { return ExDescriptorCreatorHelper<Vorrith, VorrithDescriptor>::Create(); }

QEProp* Vorrith_Create(QEPropDescriptor* descriptor) {
    return ExPropCreatorHelper<Vorrith, VorrithDescriptor>::Create(descriptor);
}
