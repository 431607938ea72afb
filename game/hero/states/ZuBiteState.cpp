/*
 * Runs the hero's bite as sub-states: a lunge followed by a growl, which can chain into another
 * lunge, or from the air a rise and then a forward dive. Each lunge aims to reach the bite point
 * as its clip ends, and sends the shared biteMessage until bBitten is set. The sub-states leave
 * their wish to end in exitRequest, and Transition combines it with floor, height and water to
 * change the hero's state. Enter must come first, since it clears the chain and starts the
 * sub-state machine; Exit gives back the camera, targeting and head settings.
 */
#include "game/hero/states/ZuBiteState.h"

#include <cmath>

#include "engine/core/System_GC.h"
#include "framework/PXDataMessage.h"
#include "framework/PXMath.h"
#include "game/actors/Mechanics.h"
#include "game/actors/ToolsShape.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/AutoTarget.h"
#include "game/hero/ZuCollisionObject.h"
#include "game/hero/ZuUtils.h"
#include "game/hero/states/ZuAirTools.h"

const float ZuBiteState::kChainFreeze = 0.13333334f;
const float ZuBiteState::kBiteReach = 80.0f;
// Goes up once per Enter, so bites chained within one stay in the state share a number.
s32 ZuBiteState::biteCount = 0;

namespace {

enum {
    ANIM_BITE1 = 49, ANIM_BITE1A = 50, ANIM_GROWL1 = 51, ANIM_BITE2 = 52, ANIM_GROWL2 = 53, ANIM_BITE3 = 54,
    ANIM_GROWL3 = 55, ANIM_BITE4 = 56, ANIM_GROWL4 = 57, ANIM_DIVE_RISE = 58, ANIM_DIVE_FORWARD = 59,
};
enum { SOUND_GROWL = 87, SOUND_BOUNCE = 100, ATTACK_KIND_BITE = 1 };
// High enough to reach a desired velocity almost at once: over a step of 1/60 s it allows a change
// of 540000 / 60 = 9000.
const float kAtOnce = 540000.0f;
const float kHorizAccel = 3800.0f;
const float kGravity = 2700.0f;
const float kBiteStop = 40.0f;
const float kBiteAhead = 210.0f; // 300 x 0.7
const float kDiveAhead = 400.0f;
const float kMinTimeLeft = 0.01f;
const float kTurnRate = 12.0f;
const float kTooHigh = 100.0f;
const float kWaterDamping = 26.0f;
const float kNetPush = 2.0f;
const u32 kSpringy = 0x1000;
const u32 kBounce = 0x200000;

QEVector3 Zero() { return QEVector(0.0f, 0.0f, 0.0f); }
// The hero faces along the negative Z axis of its matrix, hence the sign.
QEVector3 Forward(Zu* zu) { return *zu->pLocalToWorld->ZAxis3() * -1.0f; }

// Seconds of clip id of the hero's table; 0 when its script lacks it.
float ClipLength(Zu* zu, int id) {
    const QEAnim* anim = zu->GetQEAnim(id);
    // Clip lengths are in frames at 30 per second: 15 frames give 0.5 s.
    return anim ? anim->length / 30.0f : 0.0f;
}

} // namespace

// Rows are picked by the sub-state number, so their order must match the SUB_ values.
ImmediateFSM<ZuBiteState>::State ZuBiteState::states[NUM_SUBS] = {
    {&ZuBiteState::BiteEnter, &ZuBiteState::BiteExit, &ZuBiteState::BiteUpdate, nullptr},
    {&ZuBiteState::BiteGrowlEnter, &ZuBiteState::BiteGrowlExit, &ZuBiteState::BiteGrowlUpdate, nullptr},
    {&ZuBiteState::DiveBiteStartEnter, nullptr, &ZuBiteState::DiveBiteStartUpdate, nullptr},
    {&ZuBiteState::DiveBiteEnter, &ZuBiteState::DiveBiteExit, &ZuBiteState::DiveBiteUpdate, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

void ZuBiteState::Init(Zu* zu) {
    ZuState::Init(zu);
    subStates = ImmediateFSM<ZuBiteState>();
    pVictim.Clear();
    bCameraLook = 0;
    lookPoint = Zero();
}

// Looks for ground from 20 above the point to 100 below it. For a point at height 50 the ray runs
// from 70 to -50, so a floor at 0 is found, while one at -60 leaves the point in the air.
bool ZuBiteState::IsInAir(QEProp* prop, const QEVector3& point) {
    const QEVector3 from = point + QEVector(0.0f, 20.0f, 0.0f);
    const QEVector3 to = point - QEVector(0.0f, 100.0f, 0.0f);
    QECollisionResult hit;
    hit.Init();
    if (!QECollision_RayCollide(from, to, &hit, QECOLLISION_MODE_ALL, 0)) {
        return true;
    }
    // A first hit on something other than the prop is ground. A hit on the prop itself proves
    // nothing, because the ray may have met the victim's own body before the floor.
    if (!prop || hit.GetProp() != prop) {
        return false;
    }
    // Lives until the return, so that the second ray passes through the victim and can meet the
    // floor beneath it.
    QECollisionTempDisableHelper off(hit.GetInfo(), false);
    return !QECollision_RayCollide(from, to, nullptr, QECOLLISION_MODE_ALL, 0);
}

void ZuBiteState::SendBiteMessage(float radius) {
    if (!biteMessage.bBitten && pZu->pSendMessageHelper) {
        pZu->pSendMessageHelper->SendMessage(&biteMessage, kBiteMask, radius);
    }
}

void ZuBiteState::Enter(QEMessage*) {
    Zu* zu = pZu;
    zu->abilities &= ~(u32)ZU_ABILITY_THROW;
    pVictim.Clear();
    exitRequest = EXIT_NONE;
    biteNumber = 0;
    timer = 0.0f;
    bVictimInAir = bRebite = 0;
    zu->bLookAtTargets = 0;
    bCameraLook = 0;
    lookPoint = Zero();
    // biteNumber must be 0 by now: BiteEnter counts on from it, making the first bite 1, or 4 when
    // the victim is in the air.
    subStates.Init(states, zu->GetMedium() == Zu::MEDIUM_AIR ? SUB_DIVE_BITE_START : SUB_BITE, this);
    if (zu->pAutoTarget) {
        zu->pAutoTarget->targetMode = 1;
    }
    biteMessage.Init(IveBittenYouMsg::BITE, zu, biteCount++);
}

void ZuBiteState::Exit() {
    Zu* zu = pZu;
    // The flag tells which of the two camera modes BiteEnter turned on, and so which one has to be
    // turned off.
    if (bCameraLook) {
        ZuAir_Camera(zu, MSG_GC2_SMOOTH_TO_DIRECTION_OFF);
        bCameraLook = 0;
        lookPoint = Zero();
    } else {
        ZuAir_Camera(zu, MSG_GC2_HOLD_CURRENT_DIRECTION_OFF);
    }
    zu->bLookAtTargets = 1;
    if (zu->pAutoTarget) {
        zu->pAutoTarget->targetMode = 0;
    }
    zu->nodeRotation.ResetPYR();
    zu->EnableHead(Zu::HEAD_NORMAL);
    subStates.Deinit(this);
}

void ZuBiteState::Update() {
    subStates.Update(this);
    timer += gUpdateTimeDelta;
    // The look message is sent again on every update, with the point stored when the bite began;
    // the camera does not follow the victim's later movement.
    if (bVictimInAir && bCameraLook) {
        if (PXCamera* camera = pZu->GetCamera()) {
            PXDataMessage<QEVector3, MSG_GC2_HELPER_SMOOTH_TO_POINT> look;
            look.Init(lookPoint);
            camera->Message(&look);
        }
    } else if (bCameraLook) {
        bCameraLook = 0;
        lookPoint = Zero();
        ZuAir_Camera(pZu, MSG_GC2_SMOOTH_TO_DIRECTION_OFF);
    }
}

// ------------------------------------------------------------ the lunge

void ZuBiteState::LungeStart(float stop) {
    timeLeft = timeLeft > kMinTimeLeft ? timeLeft : kMinTimeLeft;
    // approachDir is the whole vector to the bite point, not a unit vector, so its length is the
    // distance. With no victim the point lies 210 ahead, and a stop of 40 leaves 170 to cover.
    const float distance = approachDir.Magnitude() - stop;
    // Only the part of the velocity along the approach counts as starting speed; sideways motion
    // adds nothing.
    const float speed0 = pZu->velocity.Dot(Normalise(approachDir));
    // The sign is dropped because Lunge passes this on as the rate at which velocity may change,
    // whether the hero must speed up or slow down.
    approachAccel = std::fabs(Kin_GetAcceleration(&distance, &speed0, nullptr, &timeLeft));
}

// Steers the hero for one frame and returns the vector to the bite point, which the callers use
// for turning. LungeStart must have set timeLeft and approachAccel before.
QEVector3 ZuBiteState::Lunge(float stop) {
    Zu* zu = pZu;
    // The point follows a living victim at the stored height; once the victim is gone, the last
    // point stays the goal.
    if (QEProp* victim = pVictim.Get()) {
        bitePoint = victim->GetPos() + QEVector(0.0f, heightOffset, 0.0f);
    }
    const QEVector3 d = bitePoint - zu->GetCollideCentre();
    // Remaining distance over remaining time, worked out anew each frame: 140 away with a stop of
    // 40 and 0.25 s left gives 400. Closer than the stop the speed turns negative and moves the
    // hero back.
    const float speed = (d.Magnitude() - stop) / timeLeft;
    timeLeft = timeLeft - gUpdateTimeDelta;
    timeLeft = timeLeft > kMinTimeLeft ? timeLeft : kMinTimeLeft;
    zu->SetDesiredVelocity(Normalise(d) * speed, approachAccel);
    return d;
}

void ZuBiteState::TurnToward(const QEVector3& d) {
    // Pitch goes to the node and yaw to the body, so a dive can tip the hero without tilting the
    // body rotation.
    pZu->nodeRotation.PitchTowards(d, kTurnRate);
    pZu->bodyRotation.YawTowards(d, kTurnRate);
}

void ZuBiteState::CloseCombatHandOver() {
    AutoTarget* target = pZu->pAutoTarget;
    // Needs the gauntlet and both kinds of target. While close combat is on, the growl refuses to
    // chain another bite.
    if (pZu->GetDesc()->HasGauntlet() && target && target->BiteTargetExists() && target->CloseCombatTargetExists()) {
        gb.closeCombat.SetCCombatmode(true);
    }
}

void ZuBiteState::AnnounceAttack(bool blockable) {
    QEProp* victim = pVictim.Get();
    if (victim) {
        // Sent when the lunge begins, so the victim hears of the attack before the hero arrives.
        AttackIntentMessage intent;
        intent.Init(pZu->GetRefPos(Zu::REFPT_RANG_MIDDLE_L), blockable, ATTACK_KIND_BITE);
        victim->Message(&intent);
    }
}

QEVector3 ZuBiteState::DivePointAhead() {
    // 400 forward and 400 down, a 45 degree dive when the hero faces level.
    return pZu->GetCollideCentre() + Forward(pZu) * kDiveAhead - QEVector(0.0f, kDiveAhead, 0.0f);
}

// ------------------------------------------------------------ Bite

void ZuBiteState::BiteEnter() {
    Zu* zu = pZu;
    bCameraLook = 0;
    lookPoint = Zero();
    heightOffset = 0.0f;
    AutoTarget* target = zu->pAutoTarget;
    QEProp* victim = target ? target->GetBiteProp() : nullptr;
    if (victim) {
        bitePoint = target->biteTargetPos;
        pVictim.Set(victim);
        bVictimInAir = IsInAir(victim, bitePoint);
        if (bVictimInAir) {
            // The hero must leave the ground to reach an airborne victim, so glue and gravity are
            // switched off for the lunge. BiteGrowlExit restores both.
            zu->SetMedium(Zu::MEDIUM_AIR);
            zu->abilities &= ~(u32)ZU_ABILITY_GROUND_GLUE;
            zu->gravity = 0.0f;
            bCameraLook = 1;
            lookPoint = victim->GetPos();
            ZuAir_Camera(zu, MSG_GC2_HELPER_SMOOTH_TO_DIRECTION_ON);
        } else {
            zu->abilities |= ZU_ABILITY_GROUND_GLUE;
        }
        // Kept so that Lunge can track the victim's position yet aim at the same spot on it: a
        // target at height 130 on a victim at 100 gives 30.
        heightOffset = bitePoint.y - victim->GetPos().y;
    } else {
        bitePoint = zu->GetCollideCentre() + Forward(zu) * kBiteAhead;
        bVictimInAir = 0;
        pVictim.Clear();
    }
    if (!bCameraLook) {
        ZuAir_Camera(zu, MSG_GC2_HOLD_CURRENT_DIRECTION_ON);
    }
    approachDir = bitePoint - zu->GetCollideCentre();
    if (bVictimInAir) {
        // In the air the opening bite is 4 and later ones are 3. On the ground the count runs 1,
        // 2, 3 and then stays at 3.
        biteNumber = biteNumber == 0 ? 4 : 3;
    } else {
        biteNumber = biteNumber + 1 < 3 ? biteNumber + 1 : 3;
    }
    int anim = ANIM_BITE4;
    if (biteNumber == 1) {
        anim = ANIM_BITE1A;
        if (PXCamera* camera = zu->GetCamera()) {
            const QEVector3 dir = camera->GetDir();
            // The camera direction turned a quarter turn about Y; its dot product with the hero's
            // Z axis tells which side the camera sees. Direction (0, 0, 1) becomes (1, 0, 0), so a
            // Z axis of (1, 0, 0) gives 1 and picks ANIM_BITE1, the opposite axis ANIM_BITE1A.
            const QEVector3 c = Normalise(QEVector(dir.z, dir.y, -dir.x));
            anim = c.Dot(*zu->pLocalToWorld->ZAxis3()) > 0.0f ? ANIM_BITE1 : ANIM_BITE1A;
        }
    } else if (biteNumber == 2) {
        anim = ANIM_BITE2;
    } else if (biteNumber == 3) {
        anim = ANIM_BITE3;
    }
    zu->SetAnim(anim, 0.0f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    timeLeft = ClipLength(zu, anim);
    if (biteNumber == 2 || biteNumber == 3) {
        // BiteUpdate holds these bites still for the first 0.133 s, so the lunge has only the rest
        // of the clip: 0.5 s leaves about 0.367 s.
        timeLeft -= kChainFreeze;
    }
    // Short clips leave no time: the lunge never divides by less than 0.01.
    LungeStart(kBiteStop);
    bRebite = 0;
    timer = 0.0f;
    biteMessage.kind = IveBittenYouMsg::BITE;
    // The same message object serves the whole chain, so the marks of the last bite must go before
    // this one can be sent.
    biteMessage.bBitten = biteMessage.bNoGrip = biteMessage.bNoRebite = 0;
    if (zu->pCollisionObject) {
        // Handed over by address; BiteExit withdraws it when the lunge ends.
        zu->pCollisionObject->SetExtraMessage(&biteMessage);
    }
    AnnounceAttack(true);
}

void ZuBiteState::BiteExit() {
    if (pZu->pCollisionObject) {
        pZu->pCollisionObject->SetExtraMessage(nullptr);
    }
}

void ZuBiteState::BiteUpdate() {
    Zu* zu = pZu;
    // Read before the freeze returns early, so a press at any moment of the lunge is remembered
    // for the growl.
    if (ZuAir_Pressed(zu, ZU_BITE)) {
        bRebite = 1;
    }
    if ((biteNumber == 2 || biteNumber == 3) && timer < kChainFreeze) {
        return;
    }
    const QEVector3 d = Lunge(kBiteStop);
    // Against a victim on the ground the hero stays level and only turns.
    if (bVictimInAir) {
        zu->nodeRotation.PitchTowards(d, kTurnRate);
    }
    zu->bodyRotation.YawTowards(d, kTurnRate);
    SendBiteMessage(kBiteReach);
    if (biteMessage.bBitten && zu->pCollisionObject) {
        zu->pCollisionObject->SetExtraMessage(nullptr);
    }
    if (zu->IsAnimFinished(Zu::ANIM_SCRIPT_WHOLE_BODY)) {
        CloseCombatHandOver();
        subStates.SetState(this, SUB_BITE_GROWL);
    }
}

// ------------------------------------------------------------ BiteGrowl

void ZuBiteState::BiteGrowlEnter() {
    Zu* zu = pZu;
    zu->SetDesiredVelocity(Zero(), kAtOnce);
    // Growl 4 also serves a third bite on an airborne victim and a growl after a dive, where
    // biteNumber may still be 0.
    int anim = ANIM_GROWL4;
    if (biteNumber == 1) {
        anim = ANIM_GROWL1;
    } else if (biteNumber == 2) {
        anim = ANIM_GROWL2;
    } else if (biteNumber == 3 && !bVictimInAir) {
        anim = ANIM_GROWL3;
    }
    zu->SetAnim(anim, 0.08f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    // Tested before bBitten is cleared below; a bite without a grip gives no rumble.
    if (biteMessage.bBitten && !biteMessage.bNoGrip) {
        if (PXInput* in = zu->GetInput()) {
            in->RumblePlay(0.4f, 0.3f, 0.1f, 0, 4.0f);
        }
    }
    biteMessage.bBitten = 0;
    ZuAir_Sound3d(zu, SOUND_GROWL, 0);
}

// Ends the hanging that an airborne bite or a dive began; without it the hero would keep zero
// gravity.
void ZuBiteState::BiteGrowlExit() {
    pZu->gravity = kGravity;
    pZu->abilities |= ZU_ABILITY_GROUND_GLUE;
}

void ZuBiteState::BiteGrowlUpdate() {
    Zu* zu = pZu;
    if (biteNumber == 1 || biteNumber == 2) {
        zu->SetDesiredVelocityHoriz(Zero(), kHorizAccel); // the hero may still fall
    } else {
        zu->SetDesiredVelocity(Zero(), kAtOnce); // hangs in place
    }
    if (zu->IsAnimFinished(Zu::ANIM_SCRIPT_WHOLE_BODY)) {
        exitRequest = EXIT_GROWL_DONE;
    }
    const bool again = ZuAir_Pressed(zu, ZU_BITE) || bRebite;
    // A press during the lunge counts as much as one now, but both the target and the stored
    // victim must still exist.
    if (again && zu->pAutoTarget && zu->pAutoTarget->BiteTargetExists() && pVictim.Get() &&
        !gb.closeCombat.mode && !biteMessage.bNoRebite) {
        // The chained bite wins over a growl that ended in the same frame:
        // its end request would otherwise cut the new bite off at once.
        exitRequest = EXIT_NONE;
        subStates.SetState(this, SUB_BITE);
    }
}

// ------------------------------------------------------------ DiveBiteStart

void ZuBiteState::DiveBiteStartEnter() {
    Zu* zu = pZu;
    zu->abilities |= ZU_ABILITIES_RESET;
    // Comes after the reset of the abilities, which could otherwise turn these two back on.
    zu->abilities &= ~(u32)(ZU_ABILITY_THROW | ZU_ABILITY_GROUND_GLUE);
    zu->velocity = Zero();
    // Set even without a victim, so that a growl after the dive ends in a fall rather than in
    // idle.
    bVictimInAir = 1;
    AutoTarget* target = zu->pAutoTarget;
    const QEVector3 dive = target && target->BiteTargetExists() ? target->biteTargetPos : DivePointAhead();
    // Used only for turning during the rise; DiveBiteEnter picks the target and the direction
    // afresh.
    approachDir = dive - zu->GetCollideCentre();
    zu->SetAnim(ANIM_DIVE_RISE, 0.0f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    bRebite = 0;
    zu->gravity = 0.0f;
}

void ZuBiteState::DiveBiteStartUpdate() {
    TurnToward(approachDir);
    if (pZu->IsAnimFinished(Zu::ANIM_SCRIPT_WHOLE_BODY)) {
        subStates.SetState(this, SUB_DIVE_BITE);
    }
}

// ------------------------------------------------------------ DiveBite

void ZuBiteState::DiveBiteEnter() {
    Zu* zu = pZu;
    zu->SetAnim(ANIM_DIVE_FORWARD, 0.0f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    heightOffset = 0.0f;
    AutoTarget* target = zu->pAutoTarget;
    QEProp* victim = target ? target->GetBiteProp() : nullptr;
    if (victim) {
        bitePoint = target->biteTargetPos;
        pVictim.Set(victim);
        heightOffset = bitePoint.y - victim->GetPos().y;
    } else {
        bitePoint = DivePointAhead();
        pVictim.Clear();
    }
    approachDir = bitePoint - zu->GetCollideCentre();
    timeLeft = ClipLength(zu, ANIM_DIVE_FORWARD);
    // No stop distance: the dive goes right to the point, where a ground bite halts 40 short.
    LungeStart(0.0f);
    bRebite = 0;
    timer = 0.0f;
    zu->gravity = 0.0f;
    biteMessage.kind = IveBittenYouMsg::DIVE_BITE;
    if (zu->pCollisionObject) {
        zu->pCollisionObject->SetExtraMessage(&biteMessage);
    }
    AnnounceAttack(false);
}

void ZuBiteState::DiveBiteExit() {
    Zu* zu = pZu;
    // Done before the velocity is changed below, because both the push and the sag come from the
    // landing speed. Falling at -600, the hero starts the sag at -300.
    if (zu->OnFloor() && zu->TestFloorID(kSpringy)) {
        if (QEProp* net = zu->pCollisionObject->floor.results[0].GetProp()) {
            ApplyForceMsg push(zu->GetPos(), zu->velocity * kNetPush);
            net->Message(&push);
        }
        zu->netSagVelocity = 0.5f * zu->velocity.y;
    }
    zu->SetDesiredVelocityHoriz(Zero(), kHorizAccel);
    // Only upward speed is cancelled; a falling hero keeps falling.
    if (zu->velocity.y > 0.0f) {
        zu->SetDesiredVelocityVectical(0.0f, kAtOnce);
    }
    if (zu->pCollisionObject) {
        zu->pCollisionObject->SetExtraMessage(nullptr);
    }
    // Put back so that a ground bite chained later is not sent as a dive.
    biteMessage.kind = IveBittenYouMsg::BITE;
    zu->gravity = kGravity;
}

void ZuBiteState::DiveBiteUpdate() {
    Zu* zu = pZu;
    if (ZuAir_Pressed(zu, ZU_BITE) && !gb.closeCombat.mode) {
        bRebite = 1;
    }
    const QEVector3 d = Lunge(0.0f);
    TurnToward(d);
    if (zu->pCollisionObject && zu->pCollisionObject->HasHitWall()) {
        // After a wall hit the wish set by Lunge is replaced with the speed really achieved, so
        // the hero stops pressing into the wall. A move of 3 in 1/60 s gives 180. This has to
        // follow Lunge, which would overwrite it.
        const QEVector3 moved = zu->GetPos() - QEVector(zu->frameStartPos.x, zu->frameStartPos.y, zu->frameStartPos.z);
        zu->SetDesiredVelocity(moved / Zu::SafeDt(), kAtOnce);
    }
    SendBiteMessage(kBiteReach);
    // A bite without a grip does not end the dive; it runs to the end of its clip and then counts
    // as missed.
    if (biteMessage.bBitten && !biteMessage.bNoGrip) {
        subStates.SetState(this, SUB_BITE_GROWL);
        CloseCombatHandOver();
    } else if (zu->IsAnimFinished(Zu::ANIM_SCRIPT_WHOLE_BODY)) {
        exitRequest = EXIT_DIVE_MISSED;
    }
}

// ------------------------------------------------------------ the state's changes

void ZuBiteState::Transition() {
    Zu* zu = pZu;
    const int sub = subStates.GetState();
    const bool landed = sub == SUB_DIVE_BITE && zu->OnFloor();
    if (landed) {
        if (QEProp* prop = zu->OnProp()) {
            FootStepMessage step;
            step.Init(zu->GetPos(), false, false, true);
            prop->Message(&step);
        }
    }
    // The first two bites let the hero fall when the lunge carries it over an edge, more than 100
    // above the ground. Bites 3 and 4 are left out, as they hang in place during the growl.
    const bool tooHigh = (sub == SUB_BITE || sub == SUB_BITE_GROWL) && (biteNumber == 1 || biteNumber == 2) &&
                         !zu->OnFloor() && zu->groundDistance > kTooHigh;
    const bool bounce = sub == SUB_DIVE_BITE && zu->TestFloorID(kBounce);
    if (bounce) {
        ZuAir_Sound3d(zu, SOUND_BOUNCE, kBounce);
    }
    LaunchMessage launch;
    // The bounce follows the normal of the last floor contact, or goes straight up without one; on
    // level floor both give the same launch.
    const QECollisionResult* last = zu->OnFloor() ? zu->pCollisionObject->floor.LastResult() : nullptr;
    launch.Init(last ? last->normal * ZU_BOUNCE_Y_SPEED : QEVector(0.0f, ZU_BOUNCE_Y_SPEED, 0.0f));
    // Entering water slows all three axes and skips every other change this frame.
    if (zu->AirToWaterTransition()) {
        const float dt = gUpdateTimeDelta;
        zu->velocity = QEVector(PXMath_Dampen(zu->velocity.x, kWaterDamping, dt),
                                PXMath_Dampen(zu->velocity.y, kWaterDamping, dt),
                                PXMath_Dampen(zu->velocity.z, kWaterDamping, dt));
        return;
    }
    QEMessage headFirst = ZuAir_StateMsg(ZUSTATE_MSG_HEAD_STUCK);
    const bool growlDone = exitRequest == EXIT_GROWL_DONE;
    // The chain stops at the first change that succeeds, so its order is the priority. A dive onto
    // a bouncing floor is both bounce and landed, and launches because bounce is tried first.
    zu->LavaTransition() || zu->TryChangeState(growlDone && bVictimInAir, Zu::STATE_FALL, nullptr, false) ||
        zu->TryChangeState(growlDone && !bVictimInAir, Zu::STATE_IDLE, nullptr, false) ||
        zu->TryChangeState(exitRequest == EXIT_DIVE_MISSED, Zu::STATE_FALL, &headFirst, false) ||
        zu->TryChangeState(tooHigh, Zu::STATE_FALL, nullptr, false) ||
        zu->TryChangeState(bounce, Zu::STATE_LAUNCH, &launch, false) ||
        zu->TryChangeState(landed, Zu::STATE_IDLE, &headFirst, false);
}
