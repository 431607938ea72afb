// The close-combat ground attacks: the slash chain (right, left, uppercut,
// double swing, finisher) and its return moves, the combat bite and its
// growl, the recoil of a deflected slash, and the strikes with the held
// boomerang and the teeth that the animations' "Slash" events fire.
#include <cmath>

#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "framework/input/PXInput.h"
#include "framework/sound/PXSound.h"
#include "game/actors/Mechanics.h"
#include "game/camera/PXCamera.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/hero/AutoTarget.h"
#include "game/hero/Zu.h"
#include "game/hero/boomerang/Boomerang.h"
#include "game/hero/boomerang/BoomerangDescriptor.h"
#include "game/hero/states/ZuCloseCombatState.h"

namespace {

// Runs the ground attacks as a chain of sub-states. AttackInit starts the animation, clears the
// flags of the previous attack, warns the target and begins the step forward; the Updates strike
// on the animation's event, record presses in queuedInput and choose the next move when the clip
// ends. bHitLanded limits an attack to one counted strike on the target, bDeflected sends most
// swings into the recoil, and bJuggleReady carries a striking uppercut over to the air moves. A
// chain that gets no follow-up passes through a return move, except for the finisher, which
// selects a new state directly.
enum {
    ANIM_BITE1 = 49, ANIM_BITE1A = 50, ANIM_BITE_GROWL1 = 51, ANIM_BITE2 = 52, ANIM_BITE_GROWL2 = 53,
    ANIM_SLASH01 = 122, ANIM_SLASH01_RETURN = 123, ANIM_SLASH02 = 124, ANIM_SLASH02_RETURN = 125,
    ANIM_SLASH03 = 126, ANIM_SLASH03_RETURN = 127, ANIM_BLOCKED01 = 139, ANIM_SLASH04 = 142,
    ANIM_SLASH04_RETURN = 143, ANIM_SLASH05 = 144,
};
enum { SOUND_GROWL = 87 };
const float kStop = 540000.0f;
const float kRecoilAccel = 26000.0f;
const float kFaceRate = 6.0f;
const float kBiteTurnRate = 12.0f;
const QEVector3 kZero = {0.0f, 0.0f, 0.0f, 0.0f};

const Zu::RefPoints kLeft = Zu::REFPT_RANG_MIDDLE_L;
const Zu::RefPoints kRight = Zu::REFPT_RANG_MIDDLE_R;

} // namespace

// ---------------------------------------------------------------- strikes

void ZuCloseCombatState::Announce(int refPoint, bool blockable, bool bite) {
    // The warning goes out from the Inits, ahead of the strike itself, so the target has time to
    // answer it. Without a target nobody is told.
    QEProp* target = TargetProp();
    if (!target) {
        return;
    }
    int kind = 0;
    if (bite) {
        kind = 1;
    } else if (BoomerangDescriptor* held = pZu->rangManager.GetCurrentRangDescriptor()) {
        // A bite is kind 1 whatever the hero holds. Otherwise a held boomerang with RANG_SHADOW
        // gives 3, and any other, or none, gives 0.
        kind = held->HasAbility(RANG_SHADOW) ? 3 : 0;
    }
    AttackIntentMessage intent;
    intent.Init(pZu->GetRefPos((Zu::RefPoints)refPoint), blockable, kind);
    target->Message(&intent);
}

// Returns true for any dynamic object touched, but marks the strike as landed only for the current
// target. Striking a crate with one hand thus leaves the other hand free to hit the target.
// pDeflected may be null; callers that care about a deflection pass a flag for the hit message to
// fill.
bool ZuCloseCombatState::CheckForRangHit(const QEVector3& pos, bool juggle, int hitCount, bool* pDeflected,
                                         bool environment) {
    if (bHitLanded) {
        return false; // one counted strike per attack
    }
    QECollisionResult result;
    result.Init();
    if (QECollision_SphereCollide(pos, kStrikeRadius, &result, 1, QECOLLISION_MODE_DYNAMIC, 0) <= 0) {
        return false;
    }
    // Without a boomerang no hit is sent, yet the strike below still counts.
    if (Boomerang* rang = (Boomerang*)pZu->rangManager.GetFirstRang((int)pZu->rangManager.GetType())) {
        rang->SendHitMessage(&result, true, hitCount, pDeflected);
        rang->CollideWithEnvironment(&result, true, environment);
    }
    QEProp* hit = result.GetProp();
    if (hit && hit == TargetProp()) {
        bHitLanded = 1;
        if (juggle) {
            // The juggle follows the hit message and goes to the target alone.
            JuggleMessage juggled(&result);
            hit->Message(&juggled);
        }
    }
    return true;
}

// Runs on every frame of the bite and its growl instead of waiting for an event. BiteGrowlInit
// leaves bHitLanded as it was, so the target is bitten once over both sub-states together.
bool ZuCloseCombatState::CheckForBiteHit() {
    const QEVector3 pos = pZu->GetRefPos(Zu::REFPT_NOSE);
    if (bHitLanded) {
        return false;
    }
    QECollisionResult result;
    result.Init();
    if (QECollision_SphereCollide(pos, kStrikeRadius, &result, 1, QECOLLISION_MODE_DYNAMIC, 0) <= 0) {
        return false;
    }
    QEProp* hit = result.GetProp();
    if (!hit) {
        return false;
    }
    // Only the target counts: any other prop in reach is bitten again on
    // every frame it stays there.
    if (hit == TargetProp()) {
        bHitLanded = 1;
    }
    IveBittenYouMsg bite;
    bite.Init(IveBittenYouMsg::COMBAT_BITE, pZu, biteVariant);
    hit->Message(&bite);
    return true;
}

void ZuCloseCombatState::StrikeBothHands() {
    bool left = false;
    bool right = false;
    CheckForRangHit(pZu->GetRefPos(kLeft), false, 1, &left, false);
    // Blocked by bHitLanded when the first struck the target.
    CheckForRangHit(pZu->GetRefPos(kRight), false, 1, &right, false);
    // Each hand reports into its own flag, so an undeflected second strike cannot wipe out the
    // first one's deflection.
    bDeflected = left || right;
}

// ------------------------------------------------------------- the attacks

void ZuCloseCombatState::AttackInit(int anim, int refPoint, bool blockable, bool clearDeflected) {
    Anim(anim, 0.2f);
    queuedInput = QUEUED_NONE;
    // Starting a ground attack also closes the air opening left by an earlier uppercut.
    bHitLanded = bJuggleReady = 0;
    if (clearDeflected) {
        bDeflected = 0;
    }
    Announce(refPoint, blockable, false);
    InitStepForward();
}

// With clearDeflected the flag lives for a single frame: it is dropped here, before the strike
// test, so what the caller reads afterwards comes from this frame's strike only.
void ZuCloseCombatState::AttackStep(bool clearDeflected) {
    UpdateStepForward();
    if (clearDeflected) {
        bDeflected = 0;
    }
}

void ZuCloseCombatState::RightSlashInit() { AttackInit(ANIM_SLASH01, kRight, true, true); }

void ZuCloseCombatState::RightSlashUpdate() {
    SlashUpdate(kRight, SUB_LEFT_SLASH, SUB_RIGHT_SLASH_BACK);
}

void ZuCloseCombatState::LeftSlashInit() { AttackInit(ANIM_SLASH02, kLeft, true, true); }

void ZuCloseCombatState::LeftSlashUpdate() { SlashUpdate(kLeft, SUB_UPPERCUT, SUB_LEFT_SLASH_BACK); }

// Both slashes share this and differ in hand, follow-up and return move. A throw pressed during
// the right slash leads to the left slash once the clip ends, provided the target still exists; if
// it is gone, the hero goes to the right slash's return move.
void ZuCloseCombatState::SlashUpdate(int refPoint, int onThrow, int back) {
    AttackStep(true);
    if (SlashEvent() && TargetExists()) {
        bool deflected = false;
        CheckForRangHit(pZu->GetRefPos((Zu::RefPoints)refPoint), false, 1, &deflected, false);
        bDeflected = deflected;
    }
    if (Pressed(ZU_THROW)) {
        queuedInput = QUEUED_THROW;
    }
    if (Pressed(ZU_BITE)) {
        queuedInput = QUEUED_BITE; // the last press of the frame wins
    }
    const bool combo = Finished() && !bDeflected && TargetExists();
    // A deflection interrupts at once, while the follow-ups wait for the end of the animation. A
    // change that To refuses falls through to the next and finally to the return move.
    if ((bDeflected && To(SUB_BLOCKED_ATTACK)) || (combo && queuedInput == QUEUED_THROW && To(onThrow)) ||
        (combo && queuedInput == QUEUED_BITE && To(SUB_BITE))) {
        return;
    }
    if (Finished()) {
        To(back);
    }
}

void ZuCloseCombatState::UppercutInit() { AttackInit(ANIM_SLASH03, kLeft, false, false); }

void ZuCloseCombatState::UppercutUpdate() {
    AttackStep(false);
    // Any strike counts, a crate's too: the air combo opens.
    if (SlashEvent() && TargetExists() && CheckForRangHit(pZu->GetRefPos(kLeft), true, 2, nullptr, false)) {
        bJuggleReady = 1;
    }
    if (Pressed(ZU_JUMP)) {
        queuedInput = QUEUED_JUMP;
    }
    // While jump is held, a throw press cannot replace the recorded jump.
    if (Pressed(ZU_THROW) && !Held(ZU_JUMP)) {
        queuedInput = QUEUED_THROW;
    }
    if (!Finished()) {
        return;
    }
    // Both follow-ups wait for the end of the clip, and unlike the slashes they do not ask whether
    // the target still exists.
    if ((queuedInput == QUEUED_JUMP && To(SUB_JUMP)) || (queuedInput == QUEUED_THROW && To(SUB_DOUBLE_SWING))) {
        return;
    }
    To(SUB_UPPERCUT_BACK);
}

void ZuCloseCombatState::DoubleSwingInit() { AttackInit(ANIM_SLASH04, kLeft, true, true); }

// DoubleSwing and Finisher record the same controls, in this order.
static void RecordSwingControls(ZuCloseCombatState* cc) {
    // Later tests overwrite earlier ones, so of several presses in one frame jump beats bite and
    // bite beats throw.
    if (cc->Pressed(ZU_THROW)) {
        cc->queuedInput = ZuCloseCombatState::QUEUED_THROW;
    }
    if (cc->Pressed(ZU_BITE)) {
        cc->queuedInput = ZuCloseCombatState::QUEUED_BITE;
    }
    if (cc->Pressed(ZU_JUMP)) {
        cc->queuedInput = ZuCloseCombatState::QUEUED_JUMP;
    }
}

void ZuCloseCombatState::DoubleSwingUpdate() {
    AttackStep(true);
    if (SlashEvent() && TargetExists()) {
        StrikeBothHands();
    }
    RecordSwingControls(this);
    const bool combo = Finished() && !bDeflected && TargetExists();
    // Jump is not tied to the end of the animation or to a target: it leaves the swing on the
    // frame it is recorded, unless a deflection comes first. Throw and bite wait for the clip to
    // finish.
    if ((bDeflected && To(SUB_BLOCKED_ATTACK)) || (queuedInput == QUEUED_JUMP && To(SUB_JUMP)) ||
        (combo && queuedInput == QUEUED_THROW && To(SUB_FINISHER)) ||
        (combo && queuedInput == QUEUED_BITE && To(SUB_BITE))) {
        return;
    }
    if (Finished()) {
        To(SUB_DOUBLE_SWING_BACK);
    }
}

void ZuCloseCombatState::FinisherInit() { AttackInit(ANIM_SLASH05, kLeft, true, true); }

void ZuCloseCombatState::FinisherUpdate() {
    AttackStep(true);
    if (SlashEvent() && TargetExists()) {
        StrikeBothHands();
    }
    RecordSwingControls(this); // recorded, but the finisher takes no follow-up
    // A deflection does not lead to the recoil here; the swing plays to its end.
    if (Finished()) {
        LandAndSelect();
    }
}

// ----------------------------------------------------------- return moves

void ZuCloseCombatState::ReturnInit(int anim) { Anim(anim, 0.2f); }

// Lets the player cut a return move short. An evade is tried first, then any stick movement for
// which SelectState finds a state, and only then does the end of the clip land the hero.
bool ZuCloseCombatState::ReturnTransition() {
    if (CheckForEvadeFlip()) {
        return true;
    }
    if (Deflection() != 0.0f && SelectState()) {
        return true;
    }
    if (Finished()) {
        LandAndSelect();
        return true;
    }
    return false;
}

void ZuCloseCombatState::RightSlashBackInit() { ReturnInit(ANIM_SLASH01_RETURN); }

void ZuCloseCombatState::RightSlashBackUpdate() {
    pZu->SetDesiredVelocity(kZero, kStop); // the body does not turn
    ReturnTransition();
}

void ZuCloseCombatState::LeftSlashBackInit() { ReturnInit(ANIM_SLASH02_RETURN); }

void ZuCloseCombatState::LeftSlashBackUpdate() {
    pZu->SetDesiredVelocity(kZero, kStop);
    FaceTarget(kFaceRate);
    ReturnTransition();
}

void ZuCloseCombatState::DoubleSwingBackInit() { ReturnInit(ANIM_SLASH04_RETURN); }

void ZuCloseCombatState::DoubleSwingBackUpdate() { LeftSlashBackUpdate(); }

void ZuCloseCombatState::UppercutBackInit() { ReturnInit(ANIM_SLASH03_RETURN); }

void ZuCloseCombatState::UppercutBackUpdate() {
    pZu->SetDesiredVelocity(kZero, kStop);
    FaceTarget(kFaceRate);
    // Jump is the only control that breaks this return early; it does not use ReturnTransition, so
    // the stick and the evades have to wait. ReturnInit leaves queuedInput alone, so a jump that
    // was refused during the uppercut is tried again here.
    if (Pressed(ZU_JUMP)) {
        queuedInput = QUEUED_JUMP;
    }
    if (queuedInput == QUEUED_JUMP && To(SUB_JUMP)) {
        return;
    }
    if (Finished()) {
        LandAndSelect();
    }
}

// ------------------------------------------------------- the combat bite

namespace {

// The camera's direction turned a quarter turn about the vertical.
QEVector3 CameraSide(Zu* zu) {
    PXCamera* camera = zu->GetCamera();
    const QEVector3 dir = camera ? camera->GetDir() : QEVector(0.0f, 0.0f, -1.0f);
    // Maps (x, y, z) to (z, y, -x): the fallback direction (0, 0, -1) gives (-1, 0, 0).
    return Normalise(QEVector(dir.z, dir.y, -dir.x));
}

} // namespace

void ZuCloseCombatState::BiteInit() {
    Zu* zu = pZu;
    zu->targetRoll = 0.0f;
    queuedInput = QUEUED_NONE;
    bHitLanded = bJuggleReady = 0;
    const QEVector3 pos = zu->GetPos();
    const QEVector3 centre = zu->GetCollideCentre();
    if (QEProp* target = TargetProp()) {
        stepTarget = target->GetPos();
        TargetPositionRequest aim;
        aim.Init();
        target->Message(&aim);
        if (aim.bAnswered) {
            // The target may name a better point to aim at; its own position stands when it does
            // not answer.
            stepTarget = aim.position;
        }
        const QEVector3 to = stepTarget - pos;
        if (to.MagSquared() > kBiteReach * kBiteReach) {
            // A target further off than kBiteReach is approached only that far: at three times the
            // reach, the aim point lies a third of the way there.
            stepTarget = pos + Normalise(to) * kBiteReach;
        }
        zu->abilities |= ZU_ABILITY_GROUND_GLUE;
    } else {
        // With nothing to bite, the hero lunges 0.7 of the reach straight ahead, which is along
        // his negative Z axis.
        stepTarget = centre + *zu->pLocalToWorld->ZAxis3() * -(kBiteReach * 0.7f);
    }
    const QEVector3 d = stepTarget - centre;
    // 1 or 2: the combat bite never plays the third or fourth bite.
    biteVariant = QERand_Int(1, 3);
    if (biteVariant == 1) {
        Anim(CameraSide(zu).Dot(*zu->pLocalToWorld->ZAxis3()) > 0.0f ? ANIM_BITE1 : ANIM_BITE1A, 0.0f);
    } else {
        Anim(ANIM_BITE2, 0.0f);
    }
    // Must follow Anim, because the approach is timed by the length of the bite animation just
    // started.
    StartApproach(d, AnimLength());
    Announce(kLeft, true, true);
}

void ZuCloseCombatState::BiteUpdate() {
    Zu* zu = pZu;
    const QEVector3 d = stepTarget - zu->GetCollideCentre();
    zu->SetDesiredVelocity(ApproachVelocity(), stepAccel);
    zu->bodyRotation.YawTowards(d, kBiteTurnRate);
    if (Pressed(ZU_THROW)) {
        queuedInput = QUEUED_THROW;
    }
    CheckForBiteHit();
    if (!Finished()) {
        return;
    }
    // A throw recorded at any point of the bite skips the growl, with or without a target.
    if (!(queuedInput == QUEUED_THROW && To(SUB_UPPERCUT))) {
        To(SUB_BITE_GROWL);
    }
}

void ZuCloseCombatState::BiteGrowlInit() {
    Zu* zu = pZu;
    zu->targetRoll = 0.0f;
    queuedInput = QUEUED_NONE;
    CheckForBiteHit();
    zu->SetDesiredVelocity(kZero, kStop);
    // Matches the growl to the bite just played, so biteVariant must keep the value BiteInit
    // chose.
    Anim(biteVariant == 2 ? ANIM_BITE_GROWL2 : ANIM_BITE_GROWL1, 0.08f);
    QEVector3 pos = zu->GetPos();
    PXSound_Play3d(SOUND_GROWL, &pos, 0, -1, 0.0f, false);
}

void ZuCloseCombatState::BiteGrowlUpdate() {
    Zu* zu = pZu;
    zu->SetDesiredVelocityHoriz(kZero, 3800.0f);
    zu->bodyRotation.YawTowards(stepTarget - zu->GetCollideCentre(), kBiteTurnRate);
    CheckForBiteHit();
    if (Pressed(ZU_THROW)) {
        queuedInput = QUEUED_THROW;
    }
    // Worked out anew each frame, so a throw recorded without a target still counts if one turns
    // up before the growl ends.
    const bool follow = queuedInput == QUEUED_THROW && TargetExists();
    if (!Finished()) {
        // A throw during the growl cuts it short with the uppercut. One that first counts on the
        // last frame starts the chain from the right slash instead.
        if (follow) {
            To(SUB_UPPERCUT);
        }
        return;
    }
    if (follow) {
        To(SUB_RIGHT_SLASH);
    } else {
        LandAndSelect();
    }
}

// ---------------------------------------------------------------- recoil

void ZuCloseCombatState::BlockedAttackInit() {
    queuedInput = QUEUED_NONE;
    // The upper bound is excluded, so this plays one of 139, 140 and 141; 142 already belongs to
    // the double swing.
    Anim(ANIM_BLOCKED01 + QERand_Int(0, 3), 0.17f);
    pZu->SetDesiredVelocity(kZero, kRecoilAccel);
}

void ZuCloseCombatState::BlockedAttackUpdate() {
    pZu->SetDesiredVelocity(kZero, kRecoilAccel);
    if (Pressed(ZU_BITE)) {
        queuedInput = QUEUED_BITE;
    }
    // A bite breaks out of the recoil at once. Other controls are not recorded and have to wait
    // until it ends.
    if (queuedInput == QUEUED_BITE && To(SUB_BITE)) {
        return;
    }
    if (Finished()) {
        SelectState();
    }
}
