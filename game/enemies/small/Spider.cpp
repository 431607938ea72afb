// The spider's type, its super states, chase, leap, bite and obstacle jump.
#include "game/enemies/small/Spider.h"

#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PXMath.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/messages/GameMessages.h"

namespace {
// PlayAnim in the header has its own literal 0.15, so this constant reaches just the idle clips;
// change both to keep the blends alike.
const float kBlend = 0.15f;
const float kChaseSpeed = 360.0f;
const float kPatrolSpeed = 140.0f;
const float kLeapSpeed = 500.0f;
const float kLeapUpSpeed = 550.0f;
// This and the other give-up times below go into noticeCooldown, in seconds. IdleUpdate and
// PatrolUpdate wait for it to reach zero; a chase already running does not look at it.
const float kBiteIgnore = 8.0f;
const float kWallGiveUp = 2.0f;
const float kLeapWallIgnore = 5.0f;
const float kLostIgnore = 0.5f;
} // namespace

// Radians: 1.0472 is 60 degrees, and the chase rate below is 180 degrees.
const float Spider::PATROL_ROTSPEED = 1.0472f;
const float Spider::CHASE_ROTSPEED = 3.14159265f;
// Squared, because it is compared with flatDistSq: 400 * 400. A hero at 300 (90000) is inside, one
// at exactly 400 is not, since the test is a strict less-than.
const float Spider::STARTJUMP_RANGE_SQ = 160000.0f;

// Indexed by Anim, so the order here must follow the enum; LoadDone looks up each clip by its
// position.
const char* const SpiderDescriptor::kAnimNames[ANIM_COUNT] = {
    "Idle01", "Idle02", "Idle03", "Walk01", "Run01", "jump_entry", "jump_loop", "jump_exit", "Attack01", "Flinch01",
    "Death01",
};

void SpiderDescriptor::Init() {
    EnemyDescriptor::Init();
    for (QEAnim*& a : anims) {
        a = nullptr;
    }
    // An event's position in this list is the AnimEvent value that EventActive is asked for. The
    // null at EVENT_COUNT ends the list.
    animEvents[EVENT_ATTACK] = "Attack";
    animEvents[EVENT_COUNT] = nullptr;
}

void SpiderDescriptor::LoadDone() {
    EnemyDescriptor::LoadDone();
    for (int i = 0; i < ANIM_COUNT; i++) {
        anims[i] = pAnimScript ? pAnimScript->GetAnim(kAnimNames[i]) : nullptr;
    }
    // Set after the base's LoadDone, so these fixed radii replace whatever it left there.
    colObjDesc.radius = 70.0f;
    collisionRadius = 70.0f;
    if (pAnimScript) {
        pAnimScript->InitEvents(animEvents);
    }
}

// The draw is an offset from IDLE0, so the three idles must stay side by side in the enum; an
// offset of 3 would already be WALK.
QEAnim* SpiderDescriptor::GetRandomIdle() const { return anims[IDLE0 + QERand_Int(0, 3)]; }

typedef void (Enemy::*Handler)();
#define SP(fn) static_cast<Handler>(&Spider::fn)
// Each row is enter, exit, update, in SubState order. The handlers are Spider members cast to
// Enemy member pointers, so this table may only drive a machine whose owner really is a Spider.
const PXStateMachine<Enemy>::State Spider::subStates[Spider::NUM_SUB_STATES] = {
    {SP(Attack_ChaseEnter), SP(Attack_DefaultExit), SP(Attack_ChaseUpdate)},
    {SP(Attack_JumpEnter), SP(Attack_DefaultExit), SP(Attack_JumpUpdate)},
    {SP(Attack_MeleeEnter), SP(Attack_DefaultExit), SP(Attack_MeleeUpdate)},
};
#undef SP

void Spider::Init() {
    Enemy::Init();
    jumpCooldown = 0.0f;
    floorNormal = QEVector(0.0f, 0.0f, 0.0f);
    chaseSound.Init(0.25f, 0.25f);
    patrolSound.Init(0.25f, 0.25f);
}

void Spider::LoadDone() {
    Enemy::LoadDone();
    // After the base's, which puts its own table on the machine.
    subStateMachine.Init(subStates, this, nullptr);
    // Without a model or an "r_melee" point the index is -1.
    int index = -1;
    meleeRefPoint = pModel && pModel->RefPointExists("r_melee", &index) ? index : -1;
}

void Spider::Deinit() {
    // The loops are updated with this prop and its position, so they are stopped before the base
    // is taken down.
    StopSounds();
    subStateMachine.Deinit();
    Enemy::Deinit();
}

void Spider::Reset() {
    Enemy::Reset();
    // A reset spider may leap in its first chase; the upright normal below replaces the zero
    // vector from Init, which has no direction to tilt to.
    jumpCooldown = 0.0f;
    floorNormal = QEVector(0.0f, 1.0f, 0.0f);
    SetState(STATE_IDLE, true);
}

void Spider::Message(QEMessage* message) {
    Enemy::Message(message);
    chaseSound.player.Message(message);
    patrolSound.player.Message(message);
}

void Spider::StopSounds() {
    chaseSound.Reset();
    patrolSound.Reset();
}

// Picks the ground's normal from the best source at hand: the last floor contact, else a probe
// with 100 as its reach, else straight up. During the attack leap it is straight up regardless, so
// the body levels out in the air. The obstacle jump runs in STATE_OTHER and takes the ordinary
// path.
void Spider::UpdateFloorNormal() {
    if (GetState() == STATE_ATTACK && GetSubState() == Attack_Jump) {
        floorNormal = QEVector(0.0f, 1.0f, 0.0f);
        return;
    }
    if (const QECollisionResult* last = collision.floor.LastResult()) {
        floorNormal = last->normal;
        return;
    }
    QECollisionResult hit;
    floorNormal = FindAnyCollisionPosY(GetPos(), 100.0f, &hit) ? hit.normal : QEVector(0.0f, 1.0f, 0.0f);
}

void Spider::EnemyPostUpdate() {
    // The clamp must land on exactly zero, because Attack_ChaseUpdate compares with == 0. With
    // 0.01 left and a step of 0.03 the timer would be -0.02, and without the clamp no leap would
    // ever start again.
    jumpCooldown -= gUpdateTimeDelta;
    if (jumpCooldown < 0.0f) {
        jumpCooldown = 0.0f;
    }
    UpdateFloorNormal();
    UpdatePitchAndRollAccordingToFloorNormal(floorNormal, 0.5f, 9.0f);
    QEVector3 at = GetPos();
    // The state test is passed in on each update, so the patrol and chase handlers need not start
    // or end their own loops.
    patrolSound.Update(SND_PATROL, true, GetState() == STATE_PATROL, this, &at, 0, -1);
    chaseSound.Update(SND_CHASE, true, GetState() == STATE_ATTACK && GetSubState() == Attack_Chase, this, &at, 0, -1);
}

// startAttackRange is held squared: a reach of 1000 units is 1000000. The visibility test comes
// last, so it is skipped when a cheaper test has failed. The chase uses this same test, so a hero
// who leaves the noticing range or the view is lost, with no wider range for staying on him.
bool Spider::SeesTarget() {
    const EnemyAttackRequestInfo& r = attackRequest;
    return r.bActive && r.bInRegion && r.flatDistSq < GetDescriptor()->startAttackRange &&
           IsThisVisible(r.targetPos, GetDescriptor()->bUseVisibleAngle, true);
}

void Spider::SendAttackIntent() {
    if (attack.pAttackTarget) {
        // The message lives on the stack for this call only; with no target nothing is sent.
        AttackIntentMessage m;
        m.Init(GetPos(), true, 0);
        attack.pAttackTarget->Message(&m);
    }
}

// ---------------------------------------------------------------- super states

void Spider::IdleEnter() { SetAnim(GetDescriptor()->GetRandomIdle(), kBlend, 1.0f, true); }

void Spider::IdleUpdate() {
    if (noticeCooldown <= 0.0f && SeesTarget()) {
        SetState(STATE_ATTACK, true);
        return;
    }
    if (AnimFinished()) {
        // Without waypoints the spider never leaves idle for patrol; it plays another random idle
        // clip.
        if (HasWaypoints() && QERand_Int(0, 2) == 0) {
            SetState(STATE_PATROL, true);
        } else {
            SetAnim(GetDescriptor()->GetRandomIdle(), kBlend, 1.0f, true);
        }
    }
}

void Spider::PatrolEnter() {
    PlayAnim(SpiderDescriptor::WALK);
    SetTargetPosPtr(&splinePoint);
    moveSpeed = kPatrolSpeed;
    turnRateLinear = PATROL_ROTSPEED;
    moveMode = CHARACTER_MOVE_YAW;
    yawMode = CHARACTER_TURN_LINEAR;
    // Between 6 and 18: 12 * 0.5 to 12 * 1.5. PatrolUpdate goes to idle when it runs out.
    countdownTimer = 12.0f * QERand_Float(0.5f, 1.5f);
}

void Spider::PatrolUpdate() {
    UpdateSplinePos(&moveSpeed);
    if (noticeCooldown <= 0.0f && SeesTarget()) {
        SetState(STATE_ATTACK, true);
        return;
    }
    // The count has to pass 60, so 61 triggers the jump. It is cleared before the state changes
    // because OtherUpdate tests the same limit and would end the jump on its first update.
    const bool bJump = wallFrames > JUMP_WALL_FRAMES;
    if (bJump) {
        wallFrames = 0;
    }
    if (countdownTimer <= 0.0f) {
        // The rest wins over an obstacle jump due the same frame.
        SetState(STATE_IDLE, true);
    } else if (bJump) {
        SetState(STATE_OTHER, true);
    }
}

void Spider::FlinchEnter() {
    PlayAnim(SpiderDescriptor::FLINCH);
    SetTargetPosPtr(&knockBackSource);
    moveSpeed = knockBackSpeed;
    moveMode = CHARACTER_MOVE_TARGET_YAW;
    yawMode = CHARACTER_TURN_SMOOTH;
}

void Spider::FlinchUpdate() {
    // The knock-back speed fades out while the clip plays.
    moveSpeed = PXMath_Dampen(moveSpeed, 4.0f, gUpdateTimeDelta);
    if (AnimFinished()) {
        // Being hit ends any ignore time: a spider hurt 2 s after a bite drops the other 6 s and
        // can notice the hero on its next patrol update.
        noticeCooldown = 0.0f;
        SetState(STATE_PATROL, true);
    }
}

void Spider::DeathEnter() {
    Enemy::DeathEnter();
    // Played after the base's enter, so this is the clip that stays on.
    PlayAnim(SpiderDescriptor::DEATH);
}

void Spider::DeathExit() {
    Enemy::DeathExit();
    StopSounds();
}

void Spider::BurntEnter() {
    Enemy::BurntEnter();
    StopSounds();
}

void Spider::AttackEnter() {
    Enemy::AttackEnter();
    // Every attack opens with the chase, even with the hero already in biting range; its first
    // update then picks bite or leap.
    SetSubState(Attack_Chase, true);
}

void Spider::AttackUpdate() { subStateMachine.Update(this); }

void Spider::AttackExit() {
    Enemy::AttackExit();
    // Leaving the attack from outside, by a flinch for instance, must also close the running
    // sub-state, whose exit stops the movement.
    subStateMachine.Exit(this);
}

// ---------------------------------------------------------------- attack

void Spider::Attack_DefaultExit() { StopMovement(); }

void Spider::Attack_ChaseEnter() {
    PlayAnim(SpiderDescriptor::RUN);
    SetTargetPosPtr(&attackRequest.targetPos);
    moveSpeed = kChaseSpeed;
    moveMode = CHARACTER_MOVE_TARGET_YAW;
    // Rotation mode 2 turns at the smooth rate that the last StopMovement
    // restored (the type's defaultRotSpeedSmooth); the game sets this
    // linear rate as well, unused. Whether the chase was meant to turn at
    // CHASE_ROTSPEED is left as the game has it.
    turnRateLinear = CHASE_ROTSPEED;
    yawMode = CHARACTER_TURN_SMOOTH;
}

void Spider::Attack_ChaseUpdate() {
    // Eleven frames against a wall end the chase, and the hero is then ignored for 2 s. Without
    // that wait patrol would see him at once and run at the same wall.
    if (wallFrames > CHASE_WALL_FRAMES) {
        wallFrames = 0;
        noticeCooldown = kWallGiveUp;
        SetState(STATE_PATROL, true);
        return;
    }
    if (!SeesTarget()) {
        SetState(STATE_PATROL, true);
        // Half a second of deafness keeps a hero at the edge of the range from flipping the spider
        // between patrol and chase on successive frames.
        noticeCooldown = kLostIgnore;
        return;
    }
    const float d = attackRequest.flatDistSq;
    // The bite is tested first, so a hero close enough for both is bitten. At 300 units and out of
    // biting range it leaps if the cooldown is zero; at 450 (202500) it keeps running.
    if (d < GetDescriptor()->StartMeleeRangeSq(&attackRequest)) {
        SetSubState(Attack_Melee, true);
    } else if (jumpCooldown == 0.0f && d < STARTJUMP_RANGE_SQ) {
        SetSubState(Attack_Jump, true);
    }
}

void Spider::Attack_JumpEnter() {
    PlayAnim(SpiderDescriptor::JUMP_START);
    // No move target: the leap keeps this heading.
    targetYaw = PXMath_GetYaw(attackRequest.targetPos - GetPos());
    moveSpeed = kLeapSpeed;
    moveMode = CHARACTER_MOVE_TARGET_YAW;
    // The lift is given once, on entry; JumpClips then waits for the floor.
    movement.velocity.y = kLeapUpSpeed;
    SendAttackIntent();
}

// Moves the jump on by at most one clip per call. Floor contact counts only in the loop clip, so
// the ground still touched at take-off cannot end the jump. The last branch takes whatever other
// clip is playing, slows the run-out and waits for that clip to end.
bool Spider::JumpClips() {
    if (IsAnim(SpiderDescriptor::JUMP_START)) {
        if (AnimFinished()) {
            PlayAnim(SpiderDescriptor::JUMP_LOOP);
        }
    } else if (IsAnim(SpiderDescriptor::JUMP_LOOP)) {
        if (collision.HasHitFloor()) {
            PlayAnim(SpiderDescriptor::JUMP_END);
        }
    } else {
        moveSpeed = PXMath_Dampen(moveSpeed, 5.0f, gUpdateTimeDelta);
        return AnimFinished();
    }
    return false;
}

void Spider::Attack_JumpUpdate() {
    // While rising, the spider keeps the heading fixed at take-off, so the hero can sidestep. Once
    // it falls, or is landing, it turns to where he is now. targetYaw itself is not changed.
    float aim = targetYaw;
    const bool bLoop = IsAnim(SpiderDescriptor::JUMP_LOOP);
    if ((bLoop && movement.velocity.y < 0.0f) || IsAnim(SpiderDescriptor::JUMP_END)) {
        aim = PXMath_GetYaw(attackRequest.targetPos - GetPos());
    }
    if (JumpClips()) {
        // Only a completed leap starts the cooldown. One ended by a wall leaves it at zero and
        // sets the 5 s ignore time instead.
        jumpCooldown = QERand_Float(8.0f, 12.0f);
        SetSubState(Attack_Chase, true);
        return;
    }
    movement.rotation.y = PXMath_SmoothToAngle(movement.rotation.y, aim, 6.0f, gUpdateTimeDelta);
    if (wallFrames > JUMP_WALL_FRAMES) {
        wallFrames = 0;
        noticeCooldown = kLeapWallIgnore;
        SetState(STATE_PATROL, true);
    }
}

void Spider::Attack_MeleeEnter() {
    SendAttackIntent();
    PlayAnim(SpiderDescriptor::ATTACK);
}

void Spider::Attack_MeleeUpdate() {
    if (EventActive(SpiderDescriptor::EVENT_ATTACK) && CheckMeleeHitHero(1, nullptr)) {
        HurtHero(1.0f, false, true);
    }
    if (AnimFinished()) {
        // This counts only if patrol follows, because SeesTarget does not read it. If the bite
        // leads to a new chase and the hero is then lost, Attack_ChaseUpdate overwrites the 8 s
        // with 0.5 s.
        noticeCooldown = kBiteIgnore;
        // Still in reach and seen: straight back into a fresh chase.
        SetState(SeesTarget() ? STATE_ATTACK : STATE_PATROL, true);
    }
}

// ---------------------------------------------------------------- obstacle jump

void Spider::OtherEnter() {
    PlayAnim(SpiderDescriptor::JUMP_START);
    SetTargetPosPtr(&splinePoint);
    // The jump is aimed at the path's current point, not at the hero, and uses the leap's speeds.
    targetYaw = PXMath_GetYaw(splinePoint - GetPos());
    moveSpeed = kLeapSpeed;
    moveMode = CHARACTER_MOVE_YAW;
    yawMode = CHARACTER_TURN_LINEAR;
    turnRateLinear = PATROL_ROTSPEED;
    movement.velocity.y = kLeapUpSpeed;
}

void Spider::OtherUpdate() {
    if (JumpClips()) {
        // Shares the leap's cooldown: after clearing an obstacle the spider cannot leap at the
        // hero for 8 to 12 s either.
        jumpCooldown = QERand_Float(8.0f, 12.0f);
        SetState(STATE_PATROL, true);
        return;
    }
    if (wallFrames > JUMP_WALL_FRAMES) {
        wallFrames = 0;
        SetState(STATE_PATROL, true);
    }
}

void Spider::OtherExit() { StopMovement(); }

QEPropDescriptor* Spider_CreateDescriptor() { return ExDescriptorCreatorHelper<Spider, SpiderDescriptor>::Create(); }
QEProp* Spider_Create(QEPropDescriptor* descriptor) {
    return ExPropCreatorHelper<Spider, SpiderDescriptor>::Create(descriptor);
}
