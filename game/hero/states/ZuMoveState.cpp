/*
 * Moves the hero over the ground by the stick and decides each frame which state follows. Update
 * works out the break request, sets velocity, lean and yaw from the current gait's speed, and then
 * lets SelectState choose the gait, so a new gait's speed takes effect on the next update.
 * Transition reads what Update left in bBreak, bNoJump and the lava timer. Two of the shared
 * ZuLand functions also change the global close combat mode.
 */
#include "game/hero/states/ZuMoveState.h"

#include <cmath>

#include "engine/core/System_GC.h"
#include "framework/input/PXInput.h"
#include "framework/PXMath.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/AutoTarget.h"
#include "game/hero/Zu.h"
#include "game/hero/ZuCollisionObject.h"

namespace {

enum {
    ANIM_SNEAK = 4, ANIM_WALK = 5, ANIM_JOG = 6, ANIM_RUN = 7, ANIM_SPIN_THROW = 42,
    MSG_NO_JUMP = 415, MSG_CC_FROM_INTENT = 419, MSG_CC_FROM_BITE = 420, MSG_INPUT = 212,
};
const float kUpdateHysteresis = 0.0025f;
const float kLavaDelay = 0.1667f;
const float kLongMoveTime = 3.3f;
const float kDesiredAccel = 3800.0f;
const float kBreakSpeed = 300.0f;
const float kTurnRate = 30.0f;
const float kSlowTurnRate = 26.0f;
const float kCloseCombatTurnSlow = 0.1f;
const float kLeanGain = 6.0f;
const float kMaxLean = 0.25f;
const u32 kNoJumpBit = 0x2;
const u32 kSlowFloor = 0x40;
const u32 kLava = 0x100;

bool CloseCombatTargetExists(Zu* zu) { return zu->GetAutoTarget() && zu->GetAutoTarget()->CloseCombatTargetExists(); }

bool CloseCombatPermitted(Zu* zu) { return zu->GetDesc()->HasGauntlet(); }

float StickMagnitude(Zu* zu) {
    PXInput* in = zu->GetInput();
    return in ? in->leftStickMagnitude : 0.0f;
}

} // namespace

bool ZuLand_Pressed(Zu* zu, int control) {
    PXInput* in = zu->GetInput();
    return in && in->controls[control] >= PXINPUT_PRESS_THRESHOLD &&
           in->prevControls[control] < PXINPUT_PRESS_THRESHOLD;
}

bool ZuLand_BiteTowardCloseCombat(Zu* zu) {
    if (!ZuLand_Pressed(zu, ZU_BITE) || !zu->OnFloor() || !CloseCombatTargetExists(zu)) {
        return false;
    }
    // The request is false when the hero's description has no gauntlet. The mode is read back
    // afterwards, so callers get what was settled, not what was asked.
    gb.closeCombat.SetCCombatmode(CloseCombatPermitted(zu));
    return gb.closeCombat.mode;
}

void ZuLand_AttackIntent(Zu* zu, QEMessage* msg) {
    const AttackIntentMessage* intent = static_cast<AttackIntentMessage*>(msg);
    const float range = zu->GetDesc()->biteRange;
    if ((intent->position - zu->GetPos()).Dot() >= range * range) {
        return;
    }
    gb.closeCombat.SetCCombatmode(CloseCombatPermitted(zu));
    QEMessage cc;
    cc.id = MSG_CC_FROM_INTENT;
    zu->TryChangeState(gb.closeCombat.mode, Zu::STATE_CLOSE_COMBAT, &cc, false);
}

// Rows are indexed by Gait, so their order has to match the enum. Sneak and walk have a real
// deinit because they set an ability bit that must be taken back.
ImmediateFSM<ZuMoveState>::State ZuMoveState::states[NUM_GAITS] = {
    {nullptr, nullptr, nullptr, nullptr},
    {&ZuMoveState::SneakInit, &ZuMoveState::SneakDeinit, &ZuMoveState::NoOp, nullptr},
    {&ZuMoveState::WalkInit, &ZuMoveState::WalkDeinit, &ZuMoveState::NoOp, nullptr},
    {&ZuMoveState::JogInit, &ZuMoveState::NoOp, &ZuMoveState::NoOp, nullptr},
    {&ZuMoveState::RunInit, &ZuMoveState::NoOp, &ZuMoveState::NoOp, nullptr},
    {&ZuMoveState::SpinThrowInit, nullptr, nullptr, nullptr},
};

void ZuMoveState::Init(Zu* zu) {
    ZuState::Init(zu);
    stateTime = 0.0f;
    gaitMachine = ImmediateFSM<ZuMoveState>();
    lastJoyDir = QEVector(0.0f, 0.0f, 0.0f);
    gaitAnimFlags = 0;
    moveSpeed = 0.0f;
    bBreak = bNoJump = bLavaSeen = 0;
    lavaTimer.Init();
    lastPos = QEVector(0.0f, 0.0f, 0.0f);
    turnSlowTimer = 0.0f;
}

void ZuMoveState::StartGait(float speed, int anim, bool clipAtDrop) {
    moveSpeed = speed;
    pZu->SetAnim(anim, 0.2f, Zu::ANIM_SCRIPT_WHOLE_BODY, gaitAnimFlags);
    if (clipAtDrop) {
        pZu->abilities |= ZU_ABILITY_CLIP_AT_DROP; // sneaking and walking never go over a drop
    }
}

void ZuMoveState::SneakInit() { StartGait(84.0f, ANIM_SNEAK, true); }
void ZuMoveState::SneakDeinit() { pZu->abilities &= ~(u32)ZU_ABILITY_CLIP_AT_DROP; }
void ZuMoveState::WalkInit() { StartGait(180.0f, ANIM_WALK, true); }
void ZuMoveState::WalkDeinit() { pZu->abilities &= ~(u32)ZU_ABILITY_CLIP_AT_DROP; }
// One float step under 420, so a test for at least 420 does not count a jog.
void ZuMoveState::JogInit() { StartGait(std::nextafter(420.0f, 0.0f), ANIM_JOG, false); }
void ZuMoveState::RunInit() { StartGait(600.0f, ANIM_RUN, false); }
// moveSpeed is left alone, so the hero keeps the speed the last gait set.
void ZuMoveState::SpinThrowInit() { pZu->SetAnim(ANIM_SPIN_THROW, 0.0f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0); }

// Compares the squared deflection, capped at 1, with squared band edges. With h = 0.0025 walk ends
// at 0.5975 and jog starts at 0.6025; a stick between them matches no band and the current gait
// stays, which stops flicker at the edge. With h = 0, as Enter passes, the bands meet without
// gaps.
void ZuMoveState::SelectState(float h) {
    const int gait = gaitMachine.GetState();
    if (gait == GAIT_SPIN_THROW && !pZu->IsAnimFinished(Zu::ANIM_SCRIPT_WHOLE_BODY)) {
        return;
    }
    PXInput* in = pZu->GetInput();
    if (!in) {
        return;
    }
    float m = in->leftStickX * in->leftStickX + in->leftStickY * in->leftStickY;
    m = m < 1.0f ? m : 1.0f;
    if (m == 0.0f) {
        return;
    }
    if (pZu->CanSpinThrow() && gait != GAIT_SPIN_THROW) {
        gaitMachine.SetState(this, GAIT_SPIN_THROW);
        return;
    }
    auto sq = [](float x) { return x * x; };
    int next = -1;
    if (m <= sq(0.35f - h)) {
        next = GAIT_SNEAK;
    } else if (m >= sq(0.35f + h) && m <= sq(0.6f - h)) {
        next = GAIT_WALK;
    } else if (m >= sq(0.6f + h) && m <= sq(0.99f - h)) {
        next = GAIT_JOG;
    } else if (m >= sq(0.99f + h)) {
        next = GAIT_RUN;
    }
    if (next != -1) {
        gaitMachine.SetState(this, next); // nothing when already current
    }
}

bool ZuMoveState::UpdateBreakChecks() {
    const QEVector3 j = pZu->GetJoyDir();
    // Released means the deflection fell by more than 0.5 since the last call. The reversal test
    // uses unnormalised vectors, so it needs a nearly full stick both times: two opposite
    // deflections of 0.9 give -0.81 and do not count.
    const bool released = std::sqrt(lastJoyDir.Dot()) - std::sqrt(j.Dot()) > 0.5f;
    const bool answer = released || j.Dot(lastJoyDir) < -0.85f;
    lastJoyDir = j;
    return answer;
}

void ZuMoveState::Enter(QEMessage* msg) {
    stateTime = 0.0f;
    // The gait picked below starts its animation with flags 0; later gait changes use the 1 set at
    // the end.
    gaitAnimFlags = 0;
    gaitMachine.Init(states, GAIT_NONE, this);
    SelectState(0.0f);
    bNoJump = msg && msg->id == MSG_NO_JUMP;
    lastJoyDir = pZu->GetJoyDir();
    bBreak = 0;
    lavaTimer.Init();
    bLavaSeen = 0;
    lastPos = pZu->GetPos();
    if (gb.closeCombat.mode) {
        turnSlowTimer = kCloseCombatTurnSlow;
    }
    gaitAnimFlags = 1;
}

void ZuMoveState::Exit() { gaitMachine.Deinit(this); }

void ZuMoveState::Update() {
    Zu* zu = pZu;
    const float dt = gUpdateTimeDelta;
    stateTime += dt;
    const QEVector3 pos = zu->GetPos();
    const QEVector3 moved = pos - lastPos;
    lastPos = pos;
    zu->bLowJump = (zu->abilities & ZU_ABILITY_GROUND_GLUE) && zu->TestFloorID(kSlowFloor);
    const int gait = gaitMachine.GetState();
    const bool fast = gait == GAIT_JOG || gait == GAIT_RUN;
    // Called outside the condition below because it also stores the stick direction; a skipped
    // frame would leave an old direction to compare with.
    const bool breakCheck = UpdateBreakChecks();
    // At 60 frames a second the hero must have covered more than 5 units since the last update, so
    // running on the spot against a wall requests no break.
    bBreak = breakCheck && fast && !gb.closeCombat.mode && moved.Dot() > (kBreakSpeed * dt) * (kBreakSpeed * dt) &&
             stateTime > zu->GetDesc()->breakAndTurnTimer;
    // The timer is refilled while close combat lasts, so the slower turn goes on for 0.1 s after
    // it ends.
    turnSlowTimer -= dt;
    if (gb.closeCombat.mode) {
        turnSlowTimer = kCloseCombatTurnSlow;
    }
    if (!bBreak) {
        const float rate = turnSlowTimer <= 0.0f ? kTurnRate : kSlowTurnRate;
        const QEVector3 desired = zu->CalcTurnDir(kTurnRate) * moveSpeed;
        zu->SetDesiredVelocityHoriz((zu->bLowJump || zu->bSlowed) ? desired * 0.7f : desired, kDesiredAccel);
        float roll = 0.0f;
        if (fast) {
            const float lean = kLeanGain * PXMath_GetSmallestAngle(zu->GetYaw(), PXMath_GetYaw(desired));
            roll = lean < -kMaxLean ? -kMaxLean : (lean > kMaxLean ? kMaxLean : lean);
        }
        zu->targetRoll = roll;
        zu->bodyRotation.YawTowards(desired, rate);
    }
    zu->bLongMove = stateTime > kLongMoveTime;
    SelectState(kUpdateHysteresis);
    gaitMachine.Update(this);
    // Without floor contact the last answer stays, so Transition still judges a hero who has just
    // left the floor by the floor he left.
    if (zu->OnFloor()) {
        bNoJump = zu->pCollisionObject->floor.HitID(kNoJumpBit);
    }
    if (zu->TestFloorID(kLava)) {
        // The end time is fixed on the first lava frame; setting it on every one would keep
        // pushing it ahead of the game time.
        if (!bLavaSeen) {
            lavaTimer.endTime = gb.gameTime + kLavaDelay;
        }
        bLavaSeen = 1;
        zu->bOnLava = 1;
    } else {
        lavaTimer.Init();
        bLavaSeen = 0;
        zu->bOnLava = 0;
    }
}

void ZuMoveState::Transition() {
    Zu* zu = pZu;
    // Asked before the claim check, so a bite press can switch the close combat mode even in a
    // frame where a claim is pending.
    const bool cc = ZuLand_BiteTowardCloseCombat(zu);
    if (CollectMeMsg* claim = zu->PendingClaim()) {
        zu->TryChangeState(true, Zu::STATE_CLAIM, claim, false);
        return;
    }
    QEMessage fromBite;
    fromBite.id = MSG_CC_FROM_BITE;
    // The chain stops at the first change that succeeds, so its order is the priority: slide,
    // leaving the ground, close combat, bite, lava, break, idle.
    if (zu->TryChangeState(zu->SlipTest(), Zu::STATE_SLIDE, nullptr, false) || zu->LandToAirTransition(!bNoJump) ||
        zu->TryChangeState(cc, Zu::STATE_CLOSE_COMBAT, &fromBite, false) ||
        zu->TryChangeState(ZuLand_Pressed(zu, ZU_BITE) && !cc, Zu::STATE_BITE, nullptr, false) ||
        (gb.gameTime >= lavaTimer.endTime && zu->LavaTransition()) ||
        zu->TryChangeState(bBreak, Zu::STATE_BREAK_AND_TURN, nullptr, false) ||
        zu->TryChangeState(StickMagnitude(zu) == 0.0f || !zu->bActive || zu->bRepositionPending, Zu::STATE_IDLE,
                           nullptr, false)) {
        return;
    }
    if (zu->AnyToCloseCombatTransition() || zu->LandToWaterTransition() || zu->AnyToGrindRailTransition() ||
        zu->AnyToFirstPersonTransition()) {
        return;
    }
    zu->LandToClimbTransition();
}

void ZuMoveState::Message(QEMessage* msg) {
    if (msg->id == AttackIntentMessage::kId) {
        const int gait = gaitMachine.GetState();
        // Never while running or spinning.
        if (gait == GAIT_SNEAK || gait == GAIT_WALK || gait == GAIT_JOG) {
            ZuLand_AttackIntent(pZu, msg);
        }
    } else if (msg->id == MSG_INPUT) {
        // Other messages end here without reaching the base state.
        ZuState::Message(msg);
    }
}
