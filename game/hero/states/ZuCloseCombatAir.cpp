// The airborne half of close combat: the jump and fall inside it, the two
// air slashes and the big air slash that a striking uppercut opens, the
// latching bite, and the four evade flips with their landing.
#include <cmath>

#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "framework/input/PXInput.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "game/camera/PXCamera.h"
#include "game/camera/PXCameraMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hero/AutoTarget.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/Zu.h"
#include "game/hero/states/ZuCloseCombatState.h"

namespace {

// Moves the hero through the airborne sub-states: an Init starts the animation and sets up gravity
// or velocity, then the matching Update steers, records controls and picks the next sub-state
// through To. Jump and Fall open the slashes, the latch and the bite; the slashes drop back to
// Fall or land through LandAndSelect. The sub-states share queuedInput, timer, bHitLanded,
// bJuggleReady and stepTarget, which holds a position for the latch but a direction for the
// evades. Scaled steering reads the current gravity, so gravity has to be set first. The latch's
// Deinit and the evades' landing give back the abilities their Inits clear.
enum {
    ANIM_JUMP = 12, ANIM_GLIDE_REACH_IDLE = 15, ANIM_FALL = 16, ANIM_BITE1 = 49, ANIM_AIR_SLASH01 = 128,
    ANIM_AIR_SLASH02 = 129, ANIM_AIR_BIG_HIT = 130, ANIM_EVADE_BACK = 131, ANIM_EVADE_BACK_LAND = 132,
    ANIM_EVADE_FORWARD = 133, ANIM_EVADE_LEFT = 135, ANIM_EVADE_LEFT_LAND = 136, ANIM_EVADE_RIGHT = 137,
    ANIM_EVADE_RIGHT_LAND = 138,
};
enum { MSG_FLINCH = 9, MSG_UPDATE_OFF = 261, MSG_UPDATE_ON = 262, SOUND_GROWL = 87 };
// The bits the latch takes away (throw, attackable, push-out, cannot be
// hurt, lean) and gives back.
const u32 kLatchBits = 0x12441;
const float kStop = 540000.0f;
const float kAirAccel = 3800.0f;
const float kEvadeAccel = 260000.0f;
const float kGravity = 2700.0f;
// About 1.27 times kGravity. JumpOff pairs it with kSlowJumpSpeed on a floor carrying the
// kSlowFloor bit.
const float kSlowGravity = 3420.0f;
const float kAirSpeed = 600.0f;
const float kFallTurnSmoothing = 2.3999999f; // the float just below 2.4
const float kAtOnce = 900.0f;
const float kGroundRay = 150.0f;
const float kLatchBiteTime = 0.2f;
const float kLatchReleaseTime = 0.1f;
const int kLatchBites = 6;
const u32 kSlowFloor = 0x40;
const QEVector3 kZero = {0.0f, 0.0f, 0.0f, 0.0f};

void Play(int sound, Zu* zu) {
    QEVector3 pos = zu->GetPos();
    PXSound_Play3d(sound, &pos, 0, -1, 0.0f, false);
}

} // namespace

// Does nothing without a trail object or when no effect hook is installed. The trail is tied to
// the current whole-body animation, so the caller must start that animation first.
void Zu::SpawnBiteyBiteBiteTrail(const QEVector3& dir) {
    if (pMeleeTrails && gHeroEffects.MeleeTrailsEnableAnchored) {
        gHeroEffects.MeleeTrailsEnableAnchored(pMeleeTrails, animScript[ANIM_SCRIPT_WHOLE_BODY].GetCurrentAnim(),
                                               QEVector(1.0f, 1.0f, 1.0f, 1.0f), dir);
    }
}

// ---------------------------------------------------------- shared moves

void ZuCloseCombatState::AirMovement(bool scaled) {
    Zu* zu = pZu;
    // A deflection of 0.5 asks for 300 units a second, half of kAirSpeed.
    QEVector3 v = zu->CalcTurnDir(kFallTurnSmoothing) * (kAirSpeed * Deflection());
    if (scaled) {
        v = v * (zu->gravity / kGravity); // a hanging slash barely drifts
    }
    zu->SetDesiredVelocityHoriz(v, kAirAccel);
    zu->bodyRotation.YawTowards(v, kAtOnce);
}

// Weakens the pull only once the hero has stopped rising; on the way up the normal gravity still
// applies. It is called again every frame of a slash so that the change comes at the top of the
// arc.
void ZuCloseCombatState::HangGravity() { pZu->gravity = pZu->velocity.y <= 0.0f ? kHangGravity : kGravity; }

// Looks for static ground within 150 units below the hero and, if it finds any, blends into the
// landing pose ahead of the touchdown. The result tells FallInit whether the plain fall animation
// is still needed.
bool ZuCloseCombatState::GroundRay() {
    Zu* zu = pZu;
    const QEVector3 pos = zu->GetPos();
    if (!QECollision_RayCollide(pos, pos - QEVector(0.0f, kGroundRay, 0.0f), nullptr, QECOLLISION_MODE_STATIC,
                                0x220)) {
        return false;
    }
    Anim(ANIM_GLIDE_REACH_IDLE, 0.17f);
    zu->nodeRotation.RotateTowards(0.0f, 0.0f, 0.0f, 12.0f); // straighten up before landing
    return true;
}

bool ZuCloseCombatState::AirBite() {
    // With the juggle open a held bite serves the latch; its release bites.
    const bool bite = bJuggleReady ? Released(ZU_BITE) : Pressed(ZU_BITE);
    return pZu->TryChangeState(bite, Zu::STATE_BITE, nullptr, false);
}

// Shared by the jump and the evades. The floor is tested at take-off, and the chosen gravity stays
// after the hero has left it, until a later sub-state or Deinit sets it back to kGravity.
void ZuCloseCombatState::JumpOff() {
    Zu* zu = pZu;
    float speed = kJumpSpeed;
    zu->gravity = kGravity;
    if (zu->TestFloorID(kSlowFloor)) {
        zu->gravity = kSlowGravity;
        speed = kSlowJumpSpeed;
    }
    zu->SetDesiredVelocityVectical(speed, kStop);
}

// The latch and big-slash openings that Jump and Fall share.
static bool AirComboTransition(ZuCloseCombatState* cc) {
    // The latch is tried before the big slash and needs a target that can be bitten as well as the
    // open juggle. When To refuses the change, the test falls through to the big slash.
    AutoTarget* target = cc->pZu->GetAutoTarget();
    if (target && target->GetBiteProp() && cc->bJuggleReady && cc->IsComboPressed(ZU_BITE, ZU_JUMP) &&
        cc->To(ZuCloseCombatState::SUB_BITEY_BITE_BITE)) {
        return true;
    }
    return cc->BigSlashCombo() && cc->To(ZuCloseCombatState::SUB_JUMP_BIG_SLASH);
}

// ------------------------------------------------------------ jump, fall

void ZuCloseCombatState::JumpInit() {
    Zu* zu = pZu;
    Anim(ANIM_JUMP, 0.0f);
    zu->SetMedium(Zu::MEDIUM_AIR);
    // Both abilities would tie the hero to the ground, so they go before JumpOff sets the upward
    // speed.
    zu->abilities &= ~(u32)(ZU_ABILITY_CLIP_AT_DROP | ZU_ABILITY_GROUND_GLUE);
    JumpOff();
    zu->horizForceDamping = 0.5f;
    if (PXCamera* camera = zu->GetCamera()) {
        camera->SimpleMessage(MSG_CAMERA_JUMP_OFFSET_RESUME);
    }
    turnRate = 24.0f;
}

void ZuCloseCombatState::JumpDeinit() {
    pZu->gravity = kGravity;
    pZu->horizForceDamping = 0.0f;
}

void ZuCloseCombatState::JumpUpdate() {
    Zu* zu = pZu;
    const float d = Deflection();
    if (d != 0.0f) {
        // The turn rate starts at 24 and eases down toward 2.4, but only on frames where the stick
        // is deflected. A hero who takes off with a neutral stick therefore keeps the quick turn
        // for his first steering.
        turnRate = PXMath_Smooth(turnRate, kFallTurnSmoothing, 6.0f, gUpdateTimeDelta);
    }
    const QEVector3 v = zu->CalcTurnDir(turnRate) * (kAirSpeed * d);
    zu->SetDesiredVelocityHoriz(v, kAirAccel);
    zu->bodyRotation.YawTowards(v, kAtOnce);
    if (AirComboTransition(this) || (Pressed(ZU_THROW) && To(SUB_JUMP_RIGHT_SLASH)) || AirBite()) {
        return;
    }
    // The top of the arc ends the jump; the landing tests are made in Fall.
    if (zu->velocity.y <= 0.0f) {
        To(SUB_FALL);
    }
}

void ZuCloseCombatState::FallInit() {
    // Close to the ground the landing pose has already been started, and the fall animation must
    // not replace it.
    if (!GroundRay()) {
        Anim(ANIM_FALL, 0.17f);
    }
    pZu->gravity = kGravity;
    pZu->horizForceDamping = 0.5f;
}

void ZuCloseCombatState::FallDeinit() { pZu->horizForceDamping = 0.0f; }

void ZuCloseCombatState::FallUpdate() {
    Zu* zu = pZu;
    UpdateFlinchFall();
    AirMovement(false);
    GroundRay();
    float above = 0.0f;
    if (QEProp* target = TargetProp()) {
        // The height part of the unit direction from target to hero. A hero 400 up and 300 across
        // gets 0.8 and may slash; 300 up and 500 across gives about 0.51 and he may not. Without a
        // target it stays 0, which rules the slash out.
        above = Normalise(zu->GetCollideCentre() - target->GetPos()).y;
    }
    if (AirComboTransition(this) || (Pressed(ZU_THROW) && above >= 0.6f && To(SUB_JUMP_RIGHT_SLASH)) || AirBite()) {
        return;
    }
    // Bouncing and slipping are settled before the ordinary landing, since LandAndSelect would
    // otherwise claim the same contact with the floor.
    if (BounceTransition()) {
        return;
    }
    if (SlipTransition()) {
        gb.closeCombat.SetCCombatmode(false);
        return;
    }
    if (OnGround()) {
        LandAndSelect();
    }
}

// ----------------------------------------------------------- air slashes

void ZuCloseCombatState::JumpRightSlashInit() {
    Anim(ANIM_AIR_SLASH01, 0.17f);
    queuedInput = QUEUED_NONE;
    // Rearms the strike test for this slash. bJuggleReady is left alone, so the big slash can
    // still follow.
    bHitLanded = 0;
    Announce(Zu::REFPT_RANG_MIDDLE_R, true, false);
    HangGravity();
}

// Returns true when the caller has nothing left to decide: the hero landed, the big slash was
// tried, or the animation is still running. Only a slash that finishes in the air returns false
// and lets the caller choose a follow-up.
bool ZuCloseCombatState::AirSlashStep(int refPoint, bool recordThrow) {
    HangGravity();
    AirMovement(true);
    if (recordThrow && Pressed(ZU_THROW)) {
        queuedInput = QUEUED_THROW;
    }
    // Tested after throw, so a bite pressed in the same frame replaces it.
    if (Pressed(ZU_BITE)) {
        queuedInput = QUEUED_BITE;
    }
    if (SlashEvent() && TargetExists()) {
        CheckForRangHit(pZu->GetRefPos((Zu::RefPoints)refPoint), false, 1, nullptr, false);
    }
    if (OnGround()) {
        LandAndSelect();
        return true;
    }
    if (!Finished()) {
        if (BigSlashCombo()) {
            To(SUB_JUMP_BIG_SLASH);
        }
        return true;
    }
    return false;
}

bool ZuCloseCombatState::BigSlashCombo() { return bJuggleReady && IsComboPressed(ZU_THROW, ZU_JUMP); }

void ZuCloseCombatState::JumpRightSlashUpdate() {
    if (AirSlashStep(Zu::REFPT_RANG_MIDDLE_R, true)) {
        return;
    }
    // A recorded throw comes first, then the big slash, then a recorded bite. A refused change
    // lets the next one try, and Fall is the last resort.
    if ((queuedInput == QUEUED_THROW && To(SUB_JUMP_LEFT_SLASH)) || (BigSlashCombo() && To(SUB_JUMP_BIG_SLASH)) ||
        pZu->TryChangeState(queuedInput == QUEUED_BITE, Zu::STATE_BITE, nullptr, false)) {
        return;
    }
    To(SUB_FALL);
}

void ZuCloseCombatState::JumpLeftSlashInit() {
    Anim(ANIM_AIR_SLASH02, 0.17f);
    bHitLanded = 0;
    queuedInput = QUEUED_NONE;
    Announce(Zu::REFPT_RANG_MIDDLE_L, true, false);
    HangGravity();
}

void ZuCloseCombatState::JumpLeftSlashUpdate() {
    // This slash records no throw because it ends the left-right chain, and here the recorded bite
    // goes ahead of the big slash.
    if (AirSlashStep(Zu::REFPT_RANG_MIDDLE_L, false) ||
        pZu->TryChangeState(queuedInput == QUEUED_BITE, Zu::STATE_BITE, nullptr, false) ||
        (BigSlashCombo() && To(SUB_JUMP_BIG_SLASH))) {
        return;
    }
    To(SUB_FALL);
}

void ZuCloseCombatState::JumpBigSlashInit() {
    Anim(ANIM_AIR_BIG_HIT, 0.17f);
    bHitLanded = bJuggleReady = 0; // the juggle is used up
    queuedInput = QUEUED_NONE;
    // The hang covers three quarters of the animation: a clip of 0.8 s holds the hero for 0.6 s,
    // then he drops during the rest.
    timer = 0.75f * AnimLength();
    if (timer < kMinTimer) {
        timer = kMinTimer;
    }
    Announce(Zu::REFPT_RANG_MIDDLE_L, true, false);
    HangGravity();
}

void ZuCloseCombatState::JumpBigSlashUpdate() {
    Zu* zu = pZu;
    timer -= gUpdateTimeDelta;
    HangGravity();
    QEVector3 v = zu->CalcTurnDir(kFallTurnSmoothing) * (kAirSpeed * Deflection());
    if (timer > 0.0f) {
        // The sideways speed shrinks with the gravity, so both return to full strength together
        // when the timer runs out.
        v = v * (zu->gravity / kGravity);
    } else {
        zu->gravity = kGravity; // the hang is over: the hero drops
        GroundRay();
    }
    zu->SetDesiredVelocityHoriz(v, kAirAccel);
    zu->bodyRotation.YawTowards(v, kAtOnce);
    if (Pressed(ZU_BITE)) {
        queuedInput = QUEUED_BITE; // recorded, not used
    }
    if (SlashEvent() && TargetExists()) {
        // Both hands are tested on the same event. If the first strikes the target, bHitLanded
        // stops the second; if it touches something else, the second may still hit.
        CheckForRangHit(zu->GetRefPos(Zu::REFPT_RANG_MIDDLE_L), false, 10, nullptr, true);
        CheckForRangHit(zu->GetRefPos(Zu::REFPT_RANG_MIDDLE_R), false, 10, nullptr, true);
    }
    if (OnGround()) {
        LandAndSelect();
    } else if (Finished()) {
        To(SUB_FALL);
    }
}

// ------------------------------------------------------- the latching bite

namespace {

// Points the first dash to a spot above the target's centre. Raising y afterwards does not keep
// the length at one: (1, 0, 0) becomes about 1.04 long, and (0, -1, 0) becomes (0, 0.3, 0).
QEVector3 RaisedUnitVector() {
    QEVector3 r = QERand_UnitVector();
    if (r.y < 0.3f) {
        r.y = 0.3f;
    }
    return r;
}

} // namespace

void ZuCloseCombatState::BiteyBiteBiteInit() {
    Zu* zu = pZu;
    Anim(ANIM_BITE1, 0.0f);
    victimRadius = 0.0f;
    AutoTarget* target = zu->GetAutoTarget();
    if (target && target->GetBiteTarget()) {
        // Copied once: the bites circle this point for the whole latch.
        targetPos = *target->GetBiteTarget();
    }
    pVictim.Set(target ? target->GetBiteProp() : nullptr);
    latchFrom = zu->GetPos();
    stepTarget = targetPos + RaisedUnitVector() * (zu->GetCollideRadius() + victimRadius);
    if (QEProp* victim = pVictim.Get()) {
        CollideRadiusMsg radius;
        victim->Message(&radius);
        victimRadius = radius.radius;
        // Stops the victim's updates during the latch. Each such message needs its MSG_UPDATE_ON,
        // which the release sends and Deinit sends again for a latch that is cut short.
        victim->SimpleMessage(MSG_UPDATE_OFF);
    }
    bHitLanded = 0;
    timer = 0.0f;
    biteVariant = 0;
    zu->bMovementEnabled = 0; // no control while latched
    zu->abilities &= ~kLatchBits;
    // Position is written directly during the latch, so gravity and velocity must not pull against
    // it.
    zu->gravity = 0.0f;
    zu->SetDesiredVelocity(kZero, kStop);
}

void ZuCloseCombatState::BiteyBiteBiteDeinit() {
    Zu* zu = pZu;
    zu->bMovementEnabled = 1;
    // 0x2000 comes back with the rest and nothing in close combat clears
    // it: the hero cannot be hurt until its next state change, as designed.
    zu->abilities |= kLatchBits;
    if (QEProp* victim = pVictim.Get()) {
        victim->SimpleMessage(MSG_UPDATE_ON);
    }
    zu->gravity = kGravity;
    zu->bodyRotation.PitchTowards(0.0f, kAtOnce);
}

void ZuCloseCombatState::BiteyBiteBiteUpdate() {
    Zu* zu = pZu;
    zu->SetDesiredVelocity(kZero, kStop);
    timer += gUpdateTimeDelta;
    const bool biting = biteVariant < kLatchBites;
    // biteVariant 0 is the bite Init started, 1 to 5 restart it, 6 begins the release and 7
    // leaves. Six bites of 0.2 s and a release of 0.1 s take about 1.3 s, a little more because
    // each ends on the first frame past its limit.
    if ((biting && timer > kLatchBiteTime) || (!biting && timer > kLatchReleaseTime)) {
        bHitLanded = 0;
        timer = 0.0f;
        biteVariant++;
        QEProp* victim = pVictim.Get();
        if (biteVariant < kLatchBites) {
            Anim(ANIM_BITE1, 0.0f, QEAnimScript::RESTART);
            Play(SOUND_GROWL, zu);
            // Each dash starts where the last one ended and aims for a new random point at
            // victimRadius around targetPos.
            latchFrom = stepTarget;
            stepTarget = targetPos + QERand_UnitVector() * victimRadius;
            zu->pLocalToWorld->SetTranslation(latchFrom);
            zu->SpawnBiteyBiteBiteTrail(Normalise(stepTarget - zu->GetPos()));
            const float angle = QERand_Float(0.0f, 6.2831855f);
            const float distance = QERand_Float(30.0f, 50.0f);
            // Places the flash 30 to 50 units to a random side and one collide radius above the
            // hero's starting point.
            const QEVector3 flash = latchFrom + PXMath_GetDirection(angle) * distance +
                                    QEVector(0.0f, zu->GetCollideRadius(), 0.0f);
            if (gHeroEffects.SpawnHitEffect) {
                gHeroEffects.SpawnHitEffect(gb.pHitFX, flash, 1.0f, 1);
            }
            if (gHudServices.OpalHudIncreaseMultiplier) {
                gHudServices.OpalHudIncreaseMultiplier();
            }
            bHitLanded = 1;
        } else {
            Anim(ANIM_FALL, 0.1f);
            if (biteVariant == kLatchBites) {
                Play(SOUND_GROWL, zu);
            }
            TurnOffCombatTrails();
            latchFrom = stepTarget;
            // The collision object never moved: the release goes back there.
            stepTarget = zu->GetPos();
            if (victim) {
                // Updates are switched back on before the finishing bite is delivered.
                victim->SimpleMessage(MSG_UPDATE_ON);
                IveBittenYouMsg lethal;
                lethal.Init(IveBittenYouMsg::LATCH_FINISH, zu, 0);
                victim->Message(&lethal);
            }
        }
    }
    // A dash takes 0.1 s while a bite lasts 0.2 s, so t is capped. At timer 0.05 the hero is
    // halfway to stepTarget; at 0.15 the raw 1.5 becomes 1 and he waits there instead of
    // overshooting.
    float t = timer / kLatchReleaseTime;
    t = t < 1.0f ? t : 1.0f;
    zu->pLocalToWorld->SetTranslation(latchFrom + (stepTarget - latchFrom) * t);
    const QEVector3 d = Normalise(targetPos - zu->GetPos());
    zu->bodyRotation.YawTowards(d, 12.0f);
    if (biteVariant < kLatchBites) {
        zu->bodyRotation.PitchTowards(d, 12.0f);
    } else {
        zu->bodyRotation.PitchTowards(0.0f, 12.0f);
    }
    if (biteVariant > kLatchBites) {
        SelectState();
    }
}

// --------------------------------------------------------------- evades

void ZuCloseCombatState::EvadeInit(int anim, const QEVector3& dir) {
    Zu* zu = pZu;
    zu->SetMedium(Zu::MEDIUM_AIR);
    zu->abilities &= ~(u32)(ZU_ABILITY_CLIP_AT_DROP | ZU_ABILITY_GROUND_GLUE);
    Anim(anim, 0.17f);
    timer = AnimLength();
    if (timer < kMinTimer) {
        timer = kMinTimer;
    }
    // Kept as a direction; EvadeUpdate multiplies it by a speed.
    stepTarget = dir;
    JumpOff();
}

void ZuCloseCombatState::EvadeLeftInit() {
    const Matrix* m = pZu->pLocalToWorld;
    // The hero faces along negative Z, so this is sideways with half as much forward. Its length
    // is about 1.12, which makes the evade's speed about 335 rather than 300.
    EvadeInit(ANIM_EVADE_LEFT, *m->XAxis3() - *m->ZAxis3() * 0.5f);
}

void ZuCloseCombatState::EvadeRightInit() {
    const Matrix* m = pZu->pLocalToWorld;
    EvadeInit(ANIM_EVADE_RIGHT, *m->XAxis3() * -1.0f - *m->ZAxis3() * 0.5f);
}

void ZuCloseCombatState::EvadeBackInit() { EvadeInit(ANIM_EVADE_BACK, kZero); }

void ZuCloseCombatState::EvadeForwardInit() {
    EvadeInit(ANIM_EVADE_FORWARD, Normalise(targetPos - pZu->GetPos()));
}

void ZuCloseCombatState::EvadeUpdate() {
    Zu* zu = pZu;
    FaceTarget(6.0f);
    UpdateFlinchFall();
    timer -= gUpdateTimeDelta;
    // Held at the floor value so that the comparisons below read "time is up" from then on,
    // however long the hero stays in the air.
    if (timer < kMinTimer) {
        timer = kMinTimer;
    }
    const int sub = subStates.GetState();
    QEVector3 v = stepTarget * 300.0f;
    if (sub == SUB_EVADE_BACK) {
        // Read afresh each frame, so the back flip follows the hero as FaceTarget turns him; the
        // side and forward evades keep the direction they started with.
        v = *zu->pLocalToWorld->ZAxis3() * 500.0f;
    } else if (sub == SUB_EVADE_FORWARD) {
        v = timer > kMinTimer ? stepTarget * 500.0f : kZero;
    }
    zu->SetDesiredVelocityHoriz(v, kEvadeAccel);
    // Landing needs both conditions: an early touchdown waits for the timer, and a long fall waits
    // for the floor.
    if (timer > kMinTimer || !OnGround()) {
        return;
    }
    zu->AddFootEffect(false, false, nullptr);
    if (BounceTransition()) {
        return;
    }
    if (SlipTransition()) {
        gb.closeCombat.SetCCombatmode(false);
        return;
    }
    To(SUB_EVADE_FINISH);
}

void ZuCloseCombatState::EvadeFinishInit() {
    Zu* zu = pZu;
    zu->SetMedium(Zu::MEDIUM_LAND);
    zu->abilities |= ZU_ABILITY_CLIP_AT_DROP | ZU_ABILITY_GROUND_GLUE;
    // Undoes the stronger gravity that JumpOff may have set on a slow floor.
    zu->gravity = kGravity;
    // Relies on being entered straight from the evade, as the last sub-state picks the landing
    // animation.
    const int from = subStates.GetLastState();
    // The forward evade lands as the back one does.
    const int anim = from == SUB_EVADE_LEFT    ? ANIM_EVADE_LEFT_LAND
                     : from == SUB_EVADE_RIGHT ? ANIM_EVADE_RIGHT_LAND
                                               : ANIM_EVADE_BACK_LAND;
    Anim(anim, 0.17f);
    if (TargetExists() && !gb.closeCombat.mode) {
        gb.closeCombat.SetCCombatmode(zu->GetDesc()->HasGauntlet());
    }
}

void ZuCloseCombatState::EvadeFinishDeinit() { pZu->SetDesiredVelocityHoriz(kZero, kAirAccel); }

void ZuCloseCombatState::EvadeFinishUpdate() {
    pZu->SetDesiredVelocity(kZero, 26000.0f);
    if (Finished()) {
        SelectState();
    }
}
