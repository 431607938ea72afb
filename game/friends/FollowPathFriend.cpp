/*
 * Drives a friend along path points, behind a leader, or both, as a state machine whose handlers
 * steer by setting a target pointer, a speed and turn modes on the character. The descriptor holds
 * the tuning of the type: its lines are read first, then LoadDone turns names into anims, and only
 * then can the states use it. Resolve turns the loaded ids into the path iterator and the leader
 * pointer, which the states test to decide how to move. Reset starts the friend in Wait;
 * SetMoveState picks the moving state by type, and jumps, idles and landings return through it.
 * The vulnerable variant adds attack offers to enemies and reports to an objective on top of the
 * same states.
 */
#include "game/friends/FollowPathFriend.h"

#include <cmath>
#include <initializer_list>

#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PropFlags.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hud/Hud.h"

namespace {

typedef PXStateMachine<Character>::State Row;
typedef void (Character::*CharacterFn)();
// Handlers are stored as Character member pointers, so the cast drops the derived type. A row may
// therefore only be run on an object that really is a FollowPathFriend.
CharacterFn C(void (FollowPathFriend::*fn)()) { return static_cast<CharacterFn>(fn); }

// Indexed by the STATE_ values, so row order must match that enum: row 0 is STATE_NONE with no
// handlers, row 9 is STATE_STOP. Each row is enter, exit, update, and a null means that step has
// nothing to do.
const Row kStates[] = {
    {nullptr, nullptr, nullptr},
    {C(&FollowPathFriend::WaitEnter), nullptr, C(&FollowPathFriend::WaitUpdate)},
    {C(&FollowPathFriend::WalkEnter), C(&FollowPathFriend::WalkExit), C(&FollowPathFriend::WalkUpdate)},
    {C(&FollowPathFriend::FollowEnter), C(&FollowPathFriend::FollowExit), C(&FollowPathFriend::FollowUpdate)},
    {C(&FollowPathFriend::JumpEnter), C(&FollowPathFriend::JumpExit), C(&FollowPathFriend::JumpUpdate)},
    {C(&FollowPathFriend::JumpLandEnter), nullptr, C(&FollowPathFriend::JumpLandUpdate)},
    {C(&FollowPathFriend::RunAheadEnter), C(&FollowPathFriend::RunAheadExit), C(&FollowPathFriend::RunAheadUpdate)},
    {C(&FollowPathFriend::TauntEnter), nullptr, C(&FollowPathFriend::TauntUpdate)},
    {C(&FollowPathFriend::IdleEnter), nullptr, C(&FollowPathFriend::IdleUpdate)},
    {C(&FollowPathFriend::StopEnter), nullptr, C(&FollowPathFriend::StopUpdate)},
};

// The position of a name is its EVENT_ value, so "Jump" must stay at 0, "LeftFoot" at 1 and
// "RightFoot" at 2. The null ends the list.
const char* kAnimEvents[] = {"Jump", "LeftFoot", "RightFoot", nullptr};
// 60 degrees, in radians.
const float kTurnSpeed = 3.14159265f / 3.0f;

// Null for a missing script or name as well, so an anim that was never named simply stays null.
QEAnim* Find(QEAnimScript* script, const char* name) { return script && name ? script->GetAnim(name) : nullptr; }

bool StateIn(int state, std::initializer_list<int> states) {
    for (int s : states) {
        if (state == s) {
            return true;
        }
    }
    return false;
}

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

} // namespace

// ------------------------------------------------------------ descriptor

void FollowPathFriendDescriptor::Init() {
    FriendDescriptor::Init();
    const char* defaults[IDLES] = {"idle01", "idle02", "idle03"};
    for (int i = 0; i < IDLES; i++) {
        // Three weights of 0.33 add up to 0.99; SetIdleAnim gives the remainder to the last idle.
        idleAnims[i] = {defaults[i], nullptr, 0.33f};
    }
    idleCount = IDLES;
    idleLinesRead = 0;
    for (NamedAnim* a : {&runAnim, &jumpAnim, &jumpLoopAnim, &jumpLandAnim, &specialIdleAnim, &tauntAnim,
                         &tauntJumpInAnim, &tauntJumpOutAnim}) {
        *a = {nullptr, nullptr};
    }
    runSpeed = 200.0f;
    // Here -1 means no sound and 0 is a valid one, while for moveAnimSound 0 means none.
    sound = -1;
    moveAnimSound = 0;
    moveSoundFadeOut = 0.25f;
    velDirType = 1;
    bAddToHelicopterHud = false;
    // Despite the two names, RunAheadUpdate adds a share of this value on top of runAheadMinSpeed,
    // so the defaults give speeds from 900 to 1300.
    runAheadMaxSpeed = 400.0f;
    runAheadMinSpeed = 900.0f;
    runAheadDistToWait = 1500.0f;
    runAheadDistToResume = 1300.0f;
    followPathAndLeader = false;
    FriendType = TYPE_ESCORT;
    DustFootOffset = 10.0f;
    pWaitPhrase = nullptr;
}

bool FollowPathFriendDescriptor::LoadLine(QEIniLine* line) {
    if (FriendDescriptor::LoadLine(line)) {
        return true;
    }
    if (line->IsField("idleAnimName")) {
        // The first idle line discards the three defaults. Two lines leave idleCount at 2, so the
        // third default is never picked; a fourth line wraps round and overwrites slot 0 while the
        // count stays at 3.
        if (idleLinesRead == 0) {
            idleCount = 0;
        }
        Idle& slot = idleAnims[idleLinesRead % IDLES];
        line->AsString(0, &slot.name);
        line->AsFloat(1, &slot.weight); // a line without one keeps the slot's
        idleLinesRead++;
        if (idleCount < IDLES) {
            idleCount++;
        }
        return true;
    }
    const struct {
        const char* key;
        NamedAnim* anim;
    } anims[] = {
        {"runAnimName", &runAnim},
        {"jumpAnimName", &jumpAnim},
        {"jumpLoopAnimName", &jumpLoopAnim},
        {"jumpLandAnimName", &jumpLandAnim},
        {"SpecialIdle", &specialIdleAnim},
        {"tauntAnimName", &tauntAnim},
        {"tauntJumpInAnimName", &tauntJumpInAnim},
        {"tauntJumpOutAnimName", &tauntJumpOutAnim},
    };
    for (const auto& a : anims) {
        if (line->IsField(a.key)) {
            line->AsString(0, &a.anim->name);
            return true;
        }
    }
    const struct {
        const char* key;
        f32* value;
    } floats[] = {
        {"runSpeed", &runSpeed},
        {"moveSoundFadeOut", &moveSoundFadeOut},
        {"runAheadMaxSpeed", &runAheadMaxSpeed},
        {"runAheadMinSpeed", &runAheadMinSpeed},
        {"runAheadDistToWait", &runAheadDistToWait},
        {"runAheadDistToResume", &runAheadDistToResume},
        {"DustFootOffset", &DustFootOffset},
    };
    for (const auto& f : floats) {
        if (line->IsField(f.key)) {
            line->AsFloat(0, f.value);
            return true;
        }
    }
    const struct {
        const char* key;
        s32* value;
    } ints[] = {{"sound", &sound}, {"moveAnimSound", &moveAnimSound}, {"velDirType", &velDirType}, {"FriendType", &FriendType}};
    for (const auto& i : ints) {
        if (line->IsField(i.key)) {
            line->AsInt(0, i.value);
            return true;
        }
    }
    if (line->IsField("bAddToHelicopterHud")) {
        line->AsBool(0, &bAddToHelicopterHud);
        return true;
    }
    if (line->IsField("followPathAndLeader")) {
        line->AsBool(0, &followPathAndLeader);
        return true;
    }
    return false;
}

void FollowPathFriendDescriptor::LoadDone() {
    FriendDescriptor::LoadDone();
    // Missing idles are dropped; the found ones move up and take the weight
    // of the slot they land in.
    int found = 0;
    // Packing in place is fine because found never passes i. With weights 0.5, 0.3, 0.2 and the
    // first anim missing, the second anim moves to slot 0 and is picked with 0.5, the third moves
    // to slot 1 with 0.3.
    for (int i = 0; i < idleCount; i++) {
        QEAnim* anim = Find(pAnimScript, idleAnims[i].name);
        if (anim) {
            idleAnims[found].name = idleAnims[i].name;
            idleAnims[found].anim = anim;
            found++;
        }
    }
    idleCount = found;
    for (NamedAnim* a : {&runAnim, &jumpAnim, &jumpLoopAnim, &jumpLandAnim, &specialIdleAnim, &tauntAnim,
                         &tauntJumpInAnim, &tauntJumpOutAnim}) {
        a->anim = Find(pAnimScript, a->name);
    }
    pWaitPhrase = propertySet.Find("waitphrase");
    // Squared so they compare directly with HeroDistSq: 1500 becomes 2250000 and 1300 becomes
    // 1690000. This must run once per load, since a second pass would square them again.
    runAheadDistToWait *= runAheadDistToWait;
    runAheadDistToResume *= runAheadDistToResume;
}

// ------------------------------------------------------------ lifecycle

void FollowPathFriend::Init() {
    Friend::Init();
    followPathID = followLeaderID = 0;
    pLeader = nullptr;
    bLoop = false;
    heroWaitPos = QEVector(0.0f, 0.0f, 0.0f);
    onEnd.Clear();
    pathIter.Init();
    // HasPath tests this pointer, so null is what marks a friend without a path until Resolve
    // finds one.
    pathIter.pSegment = nullptr;
    pathIter.index = 0;
    jumpSpline.Init(3, false);
    jumpT = jumpRate = jumpTimer = 0.0f;
    bJumpLaunched = false;
    retargetTimer = 0.0f;
    bMoving = false;
    modelScale = QEVector(1.0f, 1.0f, 1.0f);
    moveTarget = QEVector(0.0f, 0.0f, 0.0f);
    jumpStart = moveTarget;
    stateMachine.Init(kStates, this, nullptr);
    waitPhrases = 0;
}

bool FollowPathFriend::LoadLine(QEIniLine* line) {
    if (Friend::LoadLine(line)) {
        return true;
    }
    if (line->IsField("followPathID")) {
        line->AsInt(0, &followPathID);
        return true;
    }
    if (line->IsField("followLeaderID")) {
        line->AsInt(0, &followLeaderID);
        return true;
    }
    if (line->IsField("bLoop")) {
        line->AsBool(0, &bLoop);
        return true;
    }
    if (line->IsField("heroWaitPos")) {
        line->AsVector3(0, &heroWaitPos);
        return true;
    }
    return onEnd.LoadLine(line, "onEnd");
}

void FollowPathFriend::LoadDone() {
    Friend::LoadDone();
    // The scale is kept because Update has to apply it to the matrix again after each UpdateModel.
    modelScale = QEProp::loadInfo.scale;
    if (animScript) {
        animScript->InitEvents(kAnimEvents);
    }
}

void FollowPathFriend::Deinit() {
    jumpSpline.Deinit();
    moveSound.Stop();
    moveFader.Reset();
    stateMachine.Deinit();
    Friend::Deinit();
}

void FollowPathFriend::Resolve() {
    Friend::Resolve();
    FollowPathFriendDescriptor* d = GetDescriptor();
    // Both path segment props keep their segment as their first member.
    auto pathOf = [](int propId) -> PXPathSegment* {
        QEProp* p = propId > 0 ? QESceneManager::PropResolver_Resolve(propId) : nullptr;
        return p ? &static_cast<PXPathSegmentProp*>(p)->segment : nullptr;
    };
    // The cast is unchecked: followLeaderID must name a FollowPathFriend or a class derived from
    // it, as its state and speed are read later.
    auto leaderOf = [](int propId) {
        return propId > 0 ? (FollowPathFriend*)QESceneManager::PropResolver_Resolve(propId) : nullptr;
    };
    // Without followPathAndLeader a path id wins over a leader id: with followPathID 12 and
    // followLeaderID 7 the friend takes the path and pLeader stays null, even if prop 12 does not
    // resolve. With the flag both are looked up.
    const bool bPath = d->followPathAndLeader || followPathID > 0;
    if (bPath) {
        if (PXPathSegment* segment = pathOf(followPathID)) {
            pathIter.SetTo(segment, 0);
            pathIter.bLoop = bLoop;
        }
    }
    if (d->followPathAndLeader || (!bPath && followLeaderID > 0)) {
        pLeader = leaderOf(followLeaderID);
    }
    moveFader.Init(0.25f, d->moveSoundFadeOut);
}

void FollowPathFriend::Reset() {
    Friend::Reset();
    retargetTimer = 0.0f;
    moveSound.Stop();
    targetOffset = QEVector(0.0f, 0.0f, 0.0f);
    jumpTimer = 0.0f;
    bJumpLaunched = bMoving = false;
    SetState(STATE_WAIT);
}

void FollowPathFriend::SetState(int state) {
    // Zeroed before the switch, so the time already counts from the new state when its enter
    // handler runs. WaitUpdate relies on it for the walker's delay.
    StateTime() = 0.0f;
    stateMachine.SetState(this, state, true);
}

void FollowPathFriend::Update() {
    if (!(flags & PROPFLAG_UPDATING)) {
        return;
    }
    Friend::Update();
    FollowPathFriendDescriptor* d = GetDescriptor();
    if (d->bAddToHelicopterHud) {
        Hud_AddBlip(GetPos(), 17);
    }
    UpdateModel();
    if (pLocalToWorld) {
        // Must follow UpdateModel, which works on the matrix that is scaled here.
        pLocalToWorld->Scale3x3(pLocalToWorld, modelScale);
    }
    if (d->moveAnimSound) {
        // Runs in every state, not just the moving ones, so that the fader sees bMoving go false
        // and can fade the sound out.
        moveFader.Update(d->moveAnimSound, true, bMoving, this, nullptr, 0, -1);
    }
}

void FollowPathFriend::PostUpdate() {
    if (!animScript) {
        return;
    }
    const float offset = GetDescriptor()->DustFootOffset;
    if (animScript->CheckEvent(FollowPathFriendDescriptor::EVENT_LEFT_FOOT)) {
        AddFootEffect(false, offset, 1.0f);
    }
    if (animScript->CheckEvent(FollowPathFriendDescriptor::EVENT_RIGHT_FOOT)) {
        AddFootEffect(true, offset, 1.0f);
    }
}

// ------------------------------------------------------------ helpers

void FollowPathFriend::SetMoveState() {
    // Any FriendType other than guide and walker is treated as an escort.
    switch (GetDescriptor()->FriendType) {
    case FollowPathFriendDescriptor::TYPE_GUIDE:
        SetState(STATE_RUN_AHEAD);
        break;
    case FollowPathFriendDescriptor::TYPE_WALKER:
        SetState(STATE_WALK);
        break;
    default:
        SetState(STATE_FOLLOW);
        break;
    }
}

void FollowPathFriend::SetIdleAnim() {
    FollowPathFriendDescriptor* d = GetDescriptor();
    if (d->idleCount < 1) {
        return;
    }
    // Weighted pick by running sum. With three weights of 0.33 a draw of 0.5 passes 0.33 and stops
    // at 0.66, the second idle. Idles that start beyond a sum of 1 are never reached, so weights
    // should total about 1.
    const float r = QERand_Float(0.0f, 1.0f);
    float running = 0.0f;
    for (int i = 0; i < d->idleCount; i++) {
        running += d->idleAnims[i].weight;
        if (r <= running) {
            SetAnim(d->idleAnims[i].anim, 0.15f, 1.0f, true);
            return;
        }
    }
    // Reached when the weights add up to less than the draw, for example 0.995 against 0.99.
    SetAnim(d->idleAnims[d->idleCount - 1].anim, 0.15f, 1.0f, true);
}

void FollowPathFriend::PlayWaitPhrase() {
    // Counts each stop, even when the type has no phrase to play.
    waitPhrases++;
    if (PXProperty* phrase = GetDescriptor()->pWaitPhrase) {
        // The context must stay in scope while the command runs.
        PropertyContextHelper context(this);
        phrase->Command(1); // "Activate"
    }
}

bool FollowPathFriend::CheckForJumpNode(const QEVector3& point) {
    const QEVector3 to = point - GetPos();
    const float dist = std::sqrt(to.MagSquared());
    // A point at the friend's own position is refused too, which keeps the division below from
    // dividing by zero.
    if (dist >= JUMP_RANGE || dist <= 0.0f) {
        return false;
    }
    // Compares the upward share of the distance. A point 300 up and 400 across is 500 away, 0.6,
    // and is jumped to; 200 up and 400 across gives about 0.45 and is walked. On true the state is
    // already Jump, so a caller must not set another one.
    if (to.Dot(QEVector(0.0f, 1.0f, 0.0f)) / dist <= JUMP_SLOPE) {
        return false;
    }
    jumpStart = GetPos();
    SetState(STATE_JUMP);
    return true;
}

bool FollowPathFriend::AtPoint() const {
    const QEVector3 pos = const_cast<FollowPathFriend*>(this)->GetPos();
    // Distance alone could miss a point that a fast friend steps over between two updates; the
    // past-point test catches that.
    return pathIter.IsPastPoint(pos) || pathIter.IsNearPoint(pos, POINT_REACHED);
}

bool FollowPathFriend::StepPath() {
    // At the end the iterator and the target stay where they are, so asking again gives false
    // again.
    if (!pathIter.HasNext()) {
        return false;
    }
    pathIter.Next();
    SetTarget(pathIter.GetCurrentPos());
    return true;
}

void FollowPathFriend::SetTarget(const QEVector3& p) {
    // The character keeps a pointer to its target, not a copy. The point is therefore stored in a
    // member first; passing the address of p would leave it pointing at an argument that may be
    // gone after the call.
    moveTarget = p;
    SetTargetPosPtr(&moveTarget);
}

void FollowPathFriend::KeepMoveSound() {
    const int s = GetDescriptor()->sound;
    if (s >= 0) {
        moveSound.Update(s, true, true, this, nullptr, 0, 128);
    }
}

float FollowPathFriend::HeroDistSq() const {
    if (!gb.pHeroInterface) {
        // Without a hero he counts as endlessly far away: a guide running ahead stops and a
        // waiting guide does not resume.
        return 1e30f;
    }
    return (gb.pHeroInterface->GetPos() - const_cast<FollowPathFriend*>(this)->GetPos()).MagSquared();
}

// ------------------------------------------------------------ states

void FollowPathFriend::WaitEnter() {
    SetIdleAnim();
    moveSound.Stop();
}

void FollowPathFriend::WaitUpdate() {
    FollowPathFriendDescriptor* d = GetDescriptor();
    if (AnimFinished()) {
        // Tested only when an idle ends, so a walker never breaks off in the middle of one. With
        // an idle of length 3 the end at 3 is too early and the walk starts at 6.
        if (d->FriendType == FollowPathFriendDescriptor::TYPE_WALKER && StateTime() > 4.0f) {
            SetState(STATE_WALK);
            return;
        }
        SetIdleAnim();
    }
    // STATE_NONE is in neither list below, so a friend without a leader is never started by one.
    const int leaderState = pLeader ? pLeader->GetState() : STATE_NONE;
    if (d->followPathAndLeader) {
        // A column member also starts while its leader jumps or lands; a plain follower starts
        // only on Follow or RunAhead. An escort with just a path has no case here and leaves Wait
        // when PROPFLAG_MSG_FUNCTION_ON arrives.
        if (StateIn(leaderState, {STATE_FOLLOW, STATE_RUN_AHEAD, STATE_JUMP, STATE_JUMP_LAND})) {
            SetState(STATE_FOLLOW);
        }
    } else if (d->FriendType == FollowPathFriendDescriptor::TYPE_GUIDE) {
        if (HeroDistSq() <= d->runAheadDistToResume) {
            SetState(STATE_RUN_AHEAD);
        }
    } else if (pLeader && StateIn(leaderState, {STATE_FOLLOW, STATE_RUN_AHEAD})) {
        SetState(STATE_FOLLOW);
    }
}

void FollowPathFriend::WalkEnter() {
    FollowPathFriendDescriptor* d = GetDescriptor();
    bMoving = true;
    SetAnim(d->runAnim.anim, 0.15f, 1.0f, true);
    moveSpeed = d->runSpeed;
    moveMode = d->velDirType;
    turnRateLinear = kTurnSpeed;
    yawMode = CHARACTER_TURN_LINEAR;
    if (HasPath()) {
        SetTarget(pathIter.GetCurrentPos());
    }
}

void FollowPathFriend::WalkExit() {
    bMoving = false;
    // As Follow and RunAhead do: Wait keeps the movement it is given, so a
    // walker at its path's end would otherwise slide on past its last point.
    StopMovement();
}

void FollowPathFriend::WalkUpdate() {
    KeepMoveSound();
    if (!HasPath()) {
        StopMovement();
        return;
    }
    if (!AtPoint()) {
        return;
    }
    if (!StepPath()) {
        // The state is set before onEnd goes out, so a state set in answer to onEnd is not
        // overwritten by Wait. The other senders of onEnd keep the same order.
        SetState(STATE_WAIT);
        onEnd.Send(this, 0);
        return;
    }
    // StepPath has already advanced, so this tests the point ahead. If it is not a jump, the
    // walker idles first and IdleUpdate sends it on to that point.
    if (!CheckForJumpNode(pathIter.GetCurrentPos())) {
        SetState(STATE_IDLE);
    }
}

void FollowPathFriend::FollowEnter() {
    FollowPathFriendDescriptor* d = GetDescriptor();
    bMoving = true;
    SetAnim(d->runAnim.anim, 0.15f, 1.0f, true);
    if (animScript && d->runAnim.anim) {
        // A column does not step in time.
        const float x = GetPos().x;
        // The fraction of the x position serves as the starting place in the run anim: at x
        // 1234.75 it starts at 0.75, so friends at different spots run out of phase.
        animScript->JumpToPos(x - std::trunc(x), -1);
    }
    moveSpeed = d->runSpeed;
    moveMode = d->velDirType;
    turnRateLinear = kTurnSpeed;
    yawMode = CHARACTER_TURN_LINEAR;
    // The path wins as the target even when there is a leader; in a column the leader only governs
    // speed and stopping.
    if (HasPath()) {
        SetTarget(pathIter.GetCurrentPos());
    } else if (pLeader) {
        // Points straight at the leader's position, so the target moves along without being set
        // again. The leader must stay alive as long as this target is in use.
        SetTargetPosPtr(&pLeader->currentPos.ToVector3());
        // Expired on purpose, so the first FollowLeaderUpdate draws an offset at once.
        retargetTimer = 0.0f;
    } else {
        StopMovement();
    }
}

void FollowPathFriend::FollowExit() {
    bMoving = false;
    StopMovement();
}

bool FollowPathFriend::FollowPathStep(int endState) {
    if (!AtPoint()) {
        return false;
    }
    if (!StepPath()) {
        SetState(endState);
        onEnd.Send(this, 0);
        return true;
    }
    // The state has changed only if this starts a jump; otherwise the friend runs on to the new
    // point without a pause, unlike a walker.
    return CheckForJumpNode(pathIter.GetCurrentPos());
}

// Needs both a path and a leader; FollowUpdate checks them before calling.
void FollowPathFriend::FollowPathAndLeaderUpdate() {
    const QEVector3 pos = GetPos();
    const QEVector3 leaderPos = pLeader->GetPos();
    QEVector3 back = pos - leaderPos;
    const float dist = std::sqrt(back.MagSquared());
    if (dist > 200.0f) {
        // The station lies 200 from the leader on the line to this friend, so the gap to it is
        // dist - 200. At a distance of 350 the gap is 150, 22500 / 90000 is 0.25, and the friend
        // runs 75 faster than its leader; from 500 on it gets the full 300.
        const QEVector3 station = leaderPos + back * (200.0f / dist);
        moveSpeed = pLeader->moveSpeed + Clamp01((station - pos).MagSquared() / 90000.0f) * 300.0f;
    } else {
        // Closer than 200 it runs slightly slower than the leader and so drops back.
        moveSpeed = 0.9f * pLeader->moveSpeed;
    }
    if (AtPoint()) {
        FollowPathStep(STATE_STOP);
        return;
    }
    if (!StateIn(pLeader->GetState(), {STATE_RUN_AHEAD, STATE_JUMP})) {
        // Drawn anew on every update: below 200 the friend stops at once, between 200 and 350 at
        // some random update, so the members of a column do not all halt at the same distance.
        const float r = QERand_Float(200.0f, 350.0f);
        if (dist < r) {
            SetState(STATE_WAIT);
            onEnd.Send(this, 0);
        }
    }
}

void FollowPathFriend::FollowLeaderUpdate() {
    retargetTimer -= gUpdateTimeDelta;
    if (retargetTimer <= 0.0f) {
        // A new offset every 1.2 to 1.8 of the timer's units, 1.5 scaled by the random factor.
        retargetTimer = 1.5f * QERand_Float(0.8f, 1.2f);
        targetOffset = GetRandomVectorXZ(100.0f, 120.0f);
    }
    if (pLeader->GetState() != STATE_FOLLOW) {
        const float r = QERand_Float(100.0f, 200.0f);
        if ((pLeader->GetPos() - GetPos()).MagSquared() < r * r) {
            SetState(STATE_WAIT);
            onEnd.Send(this, 0);
        }
    }
}

void FollowPathFriend::FollowUpdate() {
    KeepMoveSound();
    // A column member whose leader did not resolve falls through to following its path alone, and
    // one without a path to following its leader.
    if (GetDescriptor()->followPathAndLeader && pLeader && HasPath()) {
        FollowPathAndLeaderUpdate();
    } else if (HasPath()) {
        FollowPathStep(STATE_WAIT);
    } else if (pLeader) {
        FollowLeaderUpdate();
    } else {
        StopMovement();
    }
}

void FollowPathFriend::RunAheadUpdate() {
    FollowPathFriendDescriptor* d = GetDescriptor();
    const float d2 = HeroDistSq();
    // The bonus fades out over 1200, the root of 1440000. With the hero 600 away the share is
    // 0.75, and the defaults give 0.75 * 400 + 900 = 1200; from 1200 on it is 900. This replaces
    // the run speed that FollowEnter set.
    moveSpeed = Clamp01(1.0f - d2 / 1440000.0f) * d->runAheadMaxSpeed + d->runAheadMinSpeed;
    // Stopping at 1500 but resuming only within 1300 keeps a guide from flickering between the two
    // states when the hero stands near the limit.
    if (d2 >= d->runAheadDistToWait) {
        PlayWaitPhrase();
        // Only asks whether a taunt was named; the text itself must not be read here, as it is
        // valid only until LoadDone.
        SetState(d->tauntAnim.name ? STATE_TAUNT : STATE_WAIT);
        return;
    }
    KeepMoveSound();
    if (HasPath()) {
        // A guide ends in Stop rather than Wait, since WaitUpdate would send it running again as
        // soon as the hero came near.
        FollowPathStep(STATE_STOP);
    } else if (pLeader) {
        FollowLeaderUpdate();
    } else {
        StopMovement();
    }
}

void FollowPathFriend::JumpEnter() {
    FollowPathFriendDescriptor* d = GetDescriptor();
    SetAnim(d->jumpAnim.anim, 0.15f, 1.0f, true);
    const QEVector3 pos = GetPos();
    // The iterator already stands on the steep point, so the curve runs from here over that point
    // to the one after it. At the end of a path there is no further point, and p1 is the same as
    // p0.
    const QEVector3 p0 = HasPath() ? pathIter.GetCurrentPos() : pos;
    if (HasPath() && pathIter.HasNext()) {
        pathIter.Next();
    }
    const QEVector3 p1 = HasPath() ? pathIter.GetCurrentPos() : p0;
    SetTarget(p1);
    jumpSpline.Deinit();
    jumpSpline.Init(3, false);
    jumpSpline.AddNode(pos);
    jumpSpline.AddNode(p0);
    jumpSpline.AddNode(p1);
    jumpSpline.Smooth();
    // Three coinciding points make a jump of no length: it lands on its
    // first update, as the unbounded rate would, without dividing by zero.
    const float length = std::sqrt((p0 - p1).MagSquared()) + std::sqrt((pos - p0).MagSquared());
    // Progress per time unit so that longer jumps take longer. For a length of 1700 the rate is
    // 0.5, and with the factor 1.4 in JumpUpdate the curve takes about 1.43.
    jumpRate = length > 0.0f ? 850.0f / length : 0.0f;
    // The curve alone carries the friend, so gravity, speed and move mode are switched off.
    // JumpExit restores gravity however the jump is left, and JumpLandEnter the move mode.
    movement.gravity = 0.0f;
    moveSpeed = 0.0f;
    moveMode = CHARACTER_MOVE_NONE;
    turnRateLinear = kTurnSpeed;
    yawMode = CHARACTER_TURN_LINEAR;
    // Floor contact is ignored for this long after take-off; otherwise the floor it starts from
    // could end the jump at once.
    jumpTimer = 0.5f;
    jumpT = 0.0f;
    bJumpLaunched = false;
}

void FollowPathFriend::JumpExit() {
    movement.gravity = GetDescriptor()->movementDesc.gravity;
    StopMovement();
}

void FollowPathFriend::JumpUpdate() {
    FollowPathFriendDescriptor* d = GetDescriptor();
    if (animScript && animScript->CheckEvent(FollowPathFriendDescriptor::EVENT_JUMP)) {
        bJumpLaunched = true;
    }
    // Without a take-off event (or a script) the jump leaves at once.
    if (!animScript || !d->jumpAnim.anim) {
        bJumpLaunched = true;
    }
    if (!bJumpLaunched) {
        return;
    }
    // Comparing with the loop anim keeps it from being started again once it is playing.
    if (AnimFinished() && GetCurrentAnim() != d->jumpLoopAnim.anim) {
        SetAnim(d->jumpLoopAnim.anim, 0.15f, 1.0f, true);
    }
    jumpTimer -= gUpdateTimeDelta;
    // JumpEnter stores exactly 0 for a jump of no length, so the equality test is a reliable
    // marker.
    const bool bZeroLength = jumpRate == 0.0f;
    if (!bZeroLength) {
        jumpT += jumpRate * 1.4f * gUpdateTimeDelta;
    }
    if ((jumpTimer <= 0.0f && collision.HasHitFloor()) || jumpT >= 1.0f || bZeroLength) {
        if (HasPath()) {
            // Moves on from the landing point. If that was the last one the false result is
            // ignored here: the moving state entered after landing finds itself at the point
            // again, meets the end and sends onEnd.
            StepPath();
        }
        SetState(STATE_JUMP_LAND);
        return;
    }
    const QEVector3 point = jumpSpline.GetPosition(jumpT);
    // Measured from where the collision really is, not from the last curve point, so height held
    // back by the damping below is made up in later updates.
    QEVector3 step = point - collision.GetPos();
    const float len = std::sqrt(step.MagSquared());
    if (len > 0.0f) {
        // Flattens shallow steps and leaves steep ones whole. A step 40 across and 30 up has a
        // share of 0.6, a factor of 0.8 and rises 24; from a share of 0.8 the factor is 1.
        step.y *= std::fmin(1.0f, 0.2f + std::fabs(step.y / len));
    }
    // Collision is off just for this one move so the friend can keep to the curve; the two calls
    // must stay paired. The resulting position is then copied to movement, which would otherwise
    // still hold the old one.
    DisableCollision();
    collision.Update(&step, 0.0f);
    EnableCollision();
    movement.position = QEVector(collision.GetPos(), 1.0f);
    UpdateModel();
}

void FollowPathFriend::JumpLandEnter() {
    FollowPathFriendDescriptor* d = GetDescriptor();
    SetAnim(d->jumpLandAnim.anim, 0.15f, 1.0f, true);
    moveSpeed = 0.0f;
    moveMode = d->velDirType;
    turnRateLinear = kTurnSpeed;
    yawMode = CHARACTER_TURN_LINEAR;
}

void FollowPathFriend::JumpLandUpdate() {
    if (AnimFinished()) {
        // Goes to the type's own moving state, not to the one the jump started from.
        SetMoveState();
    }
}

void FollowPathFriend::TauntEnter() {
    StopMovement();
    SetAnim(GetDescriptor()->tauntJumpInAnim.anim, 0.15f, 1.0f, true);
}

void FollowPathFriend::TauntUpdate() {
    FollowPathFriendDescriptor* d = GetDescriptor();
    if (!AnimFinished()) {
        // Only a guide cuts its taunt short, and it does so in the middle of an anim, once the
        // hero is back within the resume distance.
        if (d->FriendType == FollowPathFriendDescriptor::TYPE_GUIDE && HeroDistSq() <= d->runAheadDistToResume) {
            SetState(STATE_RUN_AHEAD);
        }
        return;
    }
    QEAnim* current = GetCurrentAnim();
    // Each finished anim leads to the next: jump in, taunt, jump out, then Wait. The null tests
    // keep a missing anim from matching an equally missing current one, which falls through to
    // Wait instead.
    if (current && current == d->tauntJumpInAnim.anim) {
        SetAnim(d->tauntAnim.anim, 0.15f, 1.0f, true);
    } else if (current && current == d->tauntAnim.anim) {
        SetAnim(d->tauntJumpOutAnim.anim, 0.15f, 1.0f, true);
    } else {
        SetState(STATE_WAIT);
    }
}

void FollowPathFriend::IdleEnter() {
    StopMovement();
    SetIdleAnim();
}

bool FollowPathFriend::PlaySpecialIdle() {
    QEAnim* special = GetDescriptor()->specialIdleAnim.anim;
    if (!special || GetCurrentAnim() == special) {
        return false;
    }
    SetAnim(special, 0.15f, 1.0f, true);
    return true;
}

void FollowPathFriend::IdleUpdate() {
    // One idle, then the special idle once if there is one, then off again. The second time round
    // the special idle is already playing, so PlaySpecialIdle refuses and the friend moves.
    if (AnimFinished() && !PlaySpecialIdle()) {
        SetMoveState();
    }
}

void FollowPathFriend::StopUpdate() {
    if (AnimFinished() && !PlaySpecialIdle()) {
        SetIdleAnim(); // stopped until a message moves it
    }
}

// ------------------------------------------------------------ messages

void FollowPathFriend::Message(QEMessage* message) {
    // Must come before the switch: a case that calls SetMoveState sets it again on entering the
    // moving state.
    bMoving = false;
    Friend::Message(message);
    moveFader.player.Message(message);
    // Read after Friend::Message, so the cases below see any state change made there.
    const int state = GetState();
    const int s = GetDescriptor()->sound;
    bool bToBase = false;
    switch (message->id) {
    case MSG_CUTSCENE_START:
    case MSG_CUTSCENE_START_ALT:
        if (state == STATE_FOLLOW && s >= 0) {
            // The same call as in KeepMoveSound but with 32 in place of 128; the stop message puts
            // 128 back.
            moveSound.Update(s, true, true, this, nullptr, 0, 32);
        }
        break;
    case MSG_CUTSCENE_STOP:
        if (state == STATE_FOLLOW && s >= 0) {
            moveSound.Update(s, true, true, this, nullptr, 0, 128);
        }
        break;
    case MSG_TELEPORT_HERO_TO_HERE:
        // Jumps, walks and waits are left alone; only a friend that is running or taunting is
        // moved to its wait position.
        if (HasPath() && StateIn(state, {STATE_RUN_AHEAD, STATE_FOLLOW, STATE_TAUNT})) {
            TeleportPos(heroWaitPos, nullptr);
            SetState(STATE_WAIT);
        }
        bToBase = true;
        break;
    case PROPFLAG_MSG_FUNCTION_OFF:
        if (HasPath() && state == STATE_FOLLOW) {
            SetState(STATE_WAIT);
        }
        bToBase = true;
        break;
    case PROPFLAG_MSG_FUNCTION_ON:
        if (HasPath()) {
            // Also the way out of Stop, which has no exit of its own.
            SetMoveState();
        }
        bToBase = true;
        break;
    case PROPFLAG_MSG_ENABLE:
        Enable();
        break;
    case PROPFLAG_MSG_DISABLE:
        Disable();
        break;
    default:
        break;
    }
    if (bToBase) {
        PXPropEx::Message(message);
    }
    moveSound.Message(message);
}

// ------------------------------------------------------------ vulnerable

void VulnerableFollowPathFriendDescriptor::Init() {
    FollowPathFriendDescriptor::Init();
    pVulnerableName = nullptr;
    pVulnerableDescriptor = nullptr;
    bLoopingPath = false;
}

bool VulnerableFollowPathFriendDescriptor::LoadLine(QEIniLine* line) {
    if (FollowPathFriendDescriptor::LoadLine(line)) {
        return true;
    }
    if (line->IsField("vulnerableDescriptor")) {
        line->AsString(0, &pVulnerableName);
        return true;
    }
    if (line->IsField("LoopingPath")) {
        line->AsBool(0, &bLoopingPath);
        return true;
    }
    return line->IsField("MessageSufix"); // read, no effect
}

void VulnerableFollowPathFriendDescriptor::Resolve() {
    FollowPathFriendDescriptor::Resolve();
    QESceneManager* scene = QESceneManager::GetInstance();
    pVulnerableDescriptor = scene && pVulnerableName ? scene->FindDescriptor(pVulnerableName) : nullptr;
    // Because of this a second Resolve without a new load would find no name and clear the
    // descriptor.
    pVulnerableName = nullptr; // the ini text goes with the load
}

void VulnerableFollowPathFriend::Init() {
    FollowPathFriend::Init();
    objectiveID = 0;
    pObjective = nullptr;
    minMessageNum = maxMessageNum = 1;
    messageNum = 1;
    hitCooldown = 0.0f;
    bAllowReset = true;
}

bool VulnerableFollowPathFriend::LoadLine(QEIniLine* line) {
    if (FollowPathFriend::LoadLine(line)) {
        return true;
    }
    if (line->IsField("objectiveID")) {
        line->AsInt(0, &objectiveID);
        return true;
    }
    if (line->IsField("MinMessageNum")) {
        line->AsInt(0, &minMessageNum);
        return true;
    }
    if (line->IsField("MaxMessageNum")) {
        line->AsInt(0, &maxMessageNum);
        return true;
    }
    return line->IsField("objectiveName"); // read, no effect
}

void VulnerableFollowPathFriend::Resolve() {
    FollowPathFriend::Resolve();
    pObjective = objectiveID > 0 ? QESceneManager::PropResolver_Resolve(objectiveID) : nullptr;
}

void VulnerableFollowPathFriend::Reset() {
    // While the escort is switched on, a reset is skipped entirely, base class included, so it
    // keeps its place and state.
    if (!bAllowReset) {
        return;
    }
    FollowPathFriend::Reset();
    messageNum = maxMessageNum > minMessageNum ? QERand_Int(minMessageNum, maxMessageNum + 1) : minMessageNum;
}

void VulnerableFollowPathFriend::Update() {
    FollowPathFriend::Update();
    // The flag is tested again because the early return in the base Update does not leave this
    // one. Outside Follow no offer is made and the cooldown stands still.
    if (!(flags & PROPFLAG_UPDATING) || GetState() != STATE_FOLLOW) {
        return;
    }
    hitCooldown -= gUpdateTimeDelta;
    const QEVector3 pos = GetPos();
    // The friend faces along the negative Z axis of its matrix, hence the minus sign.
    const QEVector3 velocity = pLocalToWorld ? *pLocalToWorld->ZAxis3() * -moveSpeed : QEVector(0.0f, 0.0f, 0.0f);
    AttackRequestMsg offer;
    offer.Init(this, pos + QEVector(0.0f, 50.0f, 0.0f), GetDescriptor()->collisionRadius, hitCooldown > 0.0f, velocity,
               1, false, false, true, false, true);
    if (pLocalToWorld) {
        offer.matrix = *pLocalToWorld;
    }
    // Repeated on every update in Follow, to enemies within 700; the offer carries along whether a
    // recent hit is still cooling down.
    gb.enemyList.SendMessage(&offer, -1, pos, (float)OFFER_RANGE);
}

void VulnerableFollowPathFriend::Message(QEMessage* message) {
    auto tell = [this](int id) { EventMessage::SendTo(pObjective, id, this); };
    switch (message->id) {
    case MSG_HERO_DYING:
        tell(MSG_OBJECTIVE_FAILURE);
        break;
    case -3:
        tell(PROPFLAG_MSG_DRAW_ON);
        break;
    case -4:
        tell(PROPFLAG_MSG_DRAW_OFF);
        break;
    case MSG_SHOVE_OVER:
        // Reports at most one hit per cooldown of 4; further shoves in that time are not reported
        // and do not extend it.
        if (hitCooldown <= 0.0f) {
            tell(MSG_OBJECTIVE_HIT);
            hitCooldown = HIT_COOLDOWN;
        }
        break;
    case PROPFLAG_MSG_FUNCTION_ON:
        trigger.flags &= ~TriggerObject::FLAG_ENABLED;
        bAllowReset = false;
        break;
    case PROPFLAG_MSG_FUNCTION_OFF:
        trigger.flags |= TriggerObject::FLAG_ENABLED;
        bAllowReset = true;
        // Forces Wait from any state, while the base case does so only from Follow on a path. The
        // base handler runs afterwards and finds the friend already waiting.
        SetState(STATE_WAIT);
        break;
    default:
        break;
    }
    FollowPathFriend::Message(message);
}
