// The crab boss's states, its eyes, the attack choice and the claw strike.
#include <math.h>

#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "game/actors/HurtMessage.h"
#include "game/bosses/BossTools.h"
#include "game/bosses/crab/EyeProp.h"
#include "game/bosses/crab/HermitCrab.h"
#include "game/bosses/crab/HermitCrabAttack.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/effects/particles/LiquidParticles.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hero/Zu.h"

namespace {

constexpr float kPi = 3.14159265f;

typedef HermitCrabDescriptor D;

} // namespace

// ---------------------------------------------------------------- eyes

int HermitCrab::EyeShare(int eye) const {
    // With 5 hits the left eye gets 3 and the right 2. The two shares add up to maxHealth, which
    // is what lets the last hit on an eye and the last point of health fall together. A negative
    // maximum counts as 0.
    const int max = maxHealth > 0 ? maxHealth : 0;
    return eye == EYE_LEFT ? max - max / 2 : max / 2;
}

// The division rounds down: with a maximum of 5 the first half lasts while fewer than 2 hits are
// lost, so the second begins at 3 health. With a maximum of 1 the fight starts in the second half.
bool HermitCrab::FirstHalf() const { return maxHealth - health < maxHealth / 2; }

void HermitCrab::PlayEye(int eye, int anim, float tween) {
    if (bScriptsReady) {
        eyeScripts[eye].SetAnim(GetDesc()->anims[anim], 1.0f, tween, 0);
    }
}

bool HermitCrab::EyePlays(int eye, int anim) const {
    const QEAnim* a = GetDesc()->anims[anim];
    // The null test matters: without it, a missing anim would match a script that is playing
    // nothing.
    return bScriptsReady && a && eyeScripts[eye].GetCurrentAnim() == a;
}

bool HermitCrab::EyeHit(BoomerangMessage* m) {
    const int state = GetState();
    BaseHeroInterface* hero = gb.pHeroInterface;
    if (state == STATE_FLINCH || state == STATE_DEATH || (hero && (hero->IsDieing() || hero->IsRespawning()))) {
        return true;
    }
    for (int i = 0; i < 2; i++) {
        // The health test is needed as well. UpdateEyes may start the shrink on a destroyed eye
        // but no longer animates it, so that shrink would never finish and would block all further
        // hits.
        if (eyeHealth[i] > 0 && EyePlays(i, D::ANIM_EYE_SHRINK)) {
            return false; // an eye on its way in takes nothing, nor does the other
        }
    }
    const QECollisionInfo* info = m->pResult ? m->pResult->info : nullptr;
    // Compares addresses: SetupCollisionSphere gave each eye's sphere its own info. A hit on
    // another part of the crab gives -1 and does no damage.
    const int eye = info == &eyeInfos[EYE_LEFT] ? EYE_LEFT : (info == &eyeInfos[EYE_RIGHT] ? EYE_RIGHT : -1);
    // A destroyed eye's sphere is switched off; a hit reported on it anyway
    // must not count twice.
    if (eye < 0 || eyeHealth[eye] <= 0) {
        return false;
    }
    // Tells UpdateEyes to pull in the other eye after a short delay.
    hitEye = eye;
    if (--eyeHealth[eye] > 0) {
        PlayEye(eye, D::ANIM_EYE_SHRINK, 0.15f);
    } else {
        DestroyEye(eye, m->pResult->normal);
    }
    // The total goes down together with the eye's share, so the two must not be changed
    // separately.
    health--;
    DecrementBossHealth();
    SpawnBubbles(15, true);
    if (health <= 0) {
        SetState(STATE_DEATH);
    }
    return true;
}

void HermitCrab::DestroyEye(int eye, const QEVector3& normal) {
    QEVector3 at = GetPos();
    PXSound_Play3d(SND_EYE_DESTROYED, &at);
    const int mesh = GetDesc()->eyeSubObjects[eye];
    Matrix m;
    m.SetIdentity();
    // The fallback place, without the eye's rotation, for a model that has no such mesh. Otherwise
    // the mesh's own matrix replaces it below.
    m.SetTranslation(RefPos(REF_EYE_L + eye));
    if (pModel && mesh >= 0) {
        pModel->EnableSubObject(SUBOBJECT_MESH, mesh, false, SUBOBJECT_FLAG_HIDDEN);
        pModel->GetSubObjectLocalToWorldMatrix(SUBOBJECT_MESH, mesh, &m);
    }
    // Switches the eye's sphere off, so that it can no longer be struck.
    eyeInfos[eye].enabled = 0;
    if (eyeProps[eye]) {
        const f32 white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        // Against the hit normal and upward: a normal of (1, 0, 0) gives (-400, 600, 0). With the
        // eye's gravity of 400 it rises for 1.5 seconds of its 2.5.
        const QEVector3 v = (-normal + QEVector(0.0f, 1.5f, 0.0f)) * 400.0f;
        eyeProps[eye]->Enable(m, v, pModel ? pModel->colour : white);
    }
    if (inkFX) {
        if (inkFX->pLocalToWorld) {
            const int node = eye == EYE_LEFT ? 4 : 5;
            inkFX->pLocalToWorld->SetTranslation(pModel ? pModel->GetNodeWorldPosition(node) : at);
        }
        EventMessage::SendTo(inkFX, BOSS_MSG_FUNCTION_ON, this);
    }
}

void HermitCrab::UpdateEyes() {
    const float dt = gb.savedFrameTime;
    // While hitEye is set the struck eye is already shrinking and the other waits out the 0.12
    // seconds. Clearing hitEye below ends this phase, and resetting the delay makes it ready for
    // the next hit.
    if (hitEye == EYE_LEFT || hitEye == EYE_RIGHT) {
        otherEyeDelay -= dt;
        if (otherEyeDelay <= 0.0f) {
            otherEyeDelay = OTHER_EYE_DELAY;
            PlayEye(1 - hitEye, D::ANIM_EYE_SHRINK, 0.15f);
            hitEye = -1;
            // One second for each hit taken so far: after the third hit the eyes stay in for 3
            // seconds.
            eyesHiddenTimer = (float)(maxHealth - health);
        }
    } else if (eyesHiddenTimer <= 0.0f) {
        for (int i = 0; i < 2; i++) {
            if (EyePlays(i, D::ANIM_EYES_IN_HEAD)) {
                PlayEye(i, D::ANIM_EYE_GROW, 0.0f);
            }
        }
    }
    bool bAllIn = true;
    for (int i = 0; i < 2; i++) {
        // A destroyed eye is neither animated nor counted, so the remaining eye alone decides
        // whether all are in.
        if (eyeHealth[i] <= 0) {
            continue;
        }
        if (bScriptsReady) {
            QEVector3 at = GetPos();
            PXSound_Play3d(&eyeScripts[i], &at, 0, 0.0f, false);
            // The finished shrink hands over to the anim that holds the eye in the head. The grow
            // branch above looks for that anim, so without this step the eye would never come out
            // again.
            if ((eyeScripts[i].current.flags & QEAnimScript_AnimInfo::FINISHED) && EyePlays(i, D::ANIM_EYE_SHRINK)) {
                PlayEye(i, D::ANIM_EYES_IN_HEAD, 0.0f);
            }
            if (scriptNodes[1 + i] >= 0) {
                eyeScripts[i].Animate(pModel->GetAnimation(), scriptNodes[1 + i]);
            }
        }
        bAllIn = bAllIn && EyePlays(i, D::ANIM_EYES_IN_HEAD);
    }
    // The hiding time runs only once the living eyes are all inside, so neither the delay nor the
    // shrink uses any of it up.
    if (bAllIn) {
        eyesHiddenTimer -= dt;
    }
}

void HermitCrab::UpdateNodeOverrides() {
    const float dt = gb.savedFrameTime;
    for (int i = 0; i < 3; i++) {
        const float p = nodePitch[i];
        if (p != nodePitchTarget[i]) {
            // The goal is the present pitch plus the smallest angle to the target, not the target
            // itself, so that the turn takes the short way where the angle wraps around.
            nodePitch[i] = PXMath_Smooth(p, p + PXMath_GetSmallestAngle(p, nodePitchTarget[i]), kPi, dt);
        }
        // Applied in every update, even when the pitch has reached its target, because the turn is
        // laid over a pose that the anims set anew.
        RotateNodePitch(overrideNodes[i], nodePitch[i]);
    }
}

void HermitCrab::UpdateLockPoint() {
    int eye;
    if (eyeHealth[EYE_LEFT] <= 0) {
        eye = EYE_RIGHT;
    } else if (eyeHealth[EYE_RIGHT] <= 0) {
        eye = EYE_LEFT;
    } else {
        const QEVector3 from = targetProp->pLocalToWorld ? targetProp->GetPos() : GetPos();
        const QEVector3 f = targetProp->pLocalToWorld ? targetProp->GetDir() : QEVector(0.0f, 0.0f, -1.0f);
        const QEVector3 toL = RefPos(REF_EYE_L) - from, toR = RefPos(REF_EYE_R) - from;
        const float dL = sqrtf(toL.Dot()), dR = sqrtf(toR.Dot());
        // The cosine between the target's facing and the way to the eye. An eye at no distance
        // counts as straight ahead, which avoids dividing by zero.
        const float facesL = dL > 0.0f ? f.Dot(toL) / dL : 1.0f, facesR = dR > 0.0f ? f.Dot(toR) / dR : 1.0f;
        // 0.65 is an angle of about 49 degrees. If both eyes lie outside it the right one is
        // chosen, since the left is tested first; if both lie inside, the nearer one wins.
        if (facesL < 0.65f) {
            eye = EYE_RIGHT;
        } else if (facesR < 0.65f) {
            eye = EYE_LEFT;
        } else {
            eye = dL < dR ? EYE_LEFT : EYE_RIGHT;
        }
    }
    lockPos = RefPos(REF_EYE_L + eye);
    if (GameCameraBase* camera = gb.GetCamera()) {
        LockOnPropSetTargetPosMessage m;
        m.Init(lockPos, this);
        camera->Message(&m);
    }
}

void HermitCrab::SpawnBubbles(int count, bool bBurst) {
    if (!bubbles) {
        return;
    }
    const QEVector3 base = RefPos(REF_MOUTH) + (pLocalToWorld ? GetDir() : QEVector(0.0f, 0.0f, -1.0f)) * 50.0f;
    for (int i = 0; i < count; i++) {
        // One factor drives two of the spawn values: a burst passes 4 to 6 and 60 to 90, ordinary
        // bubbles 2 to 4 and 30 to 60.
        const float k = bBurst ? QERand_Float(2.0f, 3.0f) : QERand_Float(1.0f, 2.0f);
        bubbles->Spawn(base + QERand_UnitVector() * 20.0f, 2.0f * k, waterHeight, 6.0f, 30.0f * k);
    }
}

// ---------------------------------------------------------------- attacks

void HermitCrab::ChooseAttack(AttackRequestMsg* r) {
    // A dead crab attacks no more, whoever offers it a target.
    if (GetState() == STATE_DEATH) {
        return;
    }
    // The target is kept even when no attack follows, because the lock point and the turning use
    // it as well.
    targetProp = r->pTarget;
    SetTargetPosPtr(targetProp && targetProp->pLocalToWorld ? targetProp->GetPosPtr() : nullptr);
    requestRecentlyHit = r->bFlag;
    requestPos = r->pos;
    requestRadius = r->radius;
    // Squared, like the claw range. The far limit is 1.5 times 1210000, or 1815000, which is about
    // 1347 units against the claws' 1100.
    const float d2 = (GetPos() - requestPos).Dot();
    const float R = GetDesc()->clawRangeSq;
    if (FirstHalf()) {
        if (d2 < R) {
            // In the first half a target within claw range is always met with the claws. The ink,
            // with a chance of about one in four for each request, is left for the band between
            // 1100 and 1347 units.
            SetState(STATE_CLAW_ATTACK);
        } else if (QERand_Int(0, 100) < (int)INK_CHANCE && targetProp && d2 < FAR_RANGE * R) {
            SetState(STATE_CANNON_ATTACK);
        }
    } else if (targetProp && d2 < FAR_RANGE * R && stateTimer > SECOND_HALF_WAIT) {
        // In the second half the odds turn: within claw range about one request in four gives the
        // claws and the rest ink, and in the outer band it is always ink. The wait before it is
        // counted from the last entry into Idle.
        if (QERand_Int(0, 100) < (int)INK_CHANCE && d2 < R) {
            SetState(STATE_CLAW_ATTACK);
        } else {
            SetState(STATE_CANNON_ATTACK);
        }
    }
}

void HermitCrab::AECallbackClawAttack(QEAnimScript* script, void* data) {
    HermitCrab* crab = (HermitCrab*)data;
    // The callback sits on the shared script template: other crabs' and
    // this crab's eye and neck scripts fire it too.
    if (crab && script == crab->animScript) {
        crab->ClawStrike();
    }
}

void HermitCrab::ClawStrike() {
    // clawHitDone allows one hit per swing, even if the anim fires its event again.
    if (clawHitDone || requestRecentlyHit || !targetProp) {
        return;
    }
    const int claw = GetCurrentAnim() && GetCurrentAnim() == GetDesc()->anims[D::ANIM_ATTACK_LEFT] ? REF_CLAW_L
                                                                                                    : REF_CLAW_R;
    // A claw radius of 100 and a target radius of 50 give a reach of 170. The square of it is
    // compared below, which saves the root.
    const float reach = 1.2f * refPoints[claw].radius + requestRadius;
    if ((RefPos(claw) - requestPos).Dot() > reach * reach) {
        return;
    }
    clawHitDone = true;
    QEVector3 knock = requestPos - GetPos();
    knock.y = 0.0f;
    const float len = sqrtf(knock.Dot());
    knock = len > 0.0001f ? knock * (220.0f / len) : QEVector(0.0f, 0.0f, 0.0f);
    HurtMessage hurt;
    hurt.Init(HurtMessage::TYPE_KNOCK_BACK, this, knock, true, HurtMessage::RUMBLE_STRONG, 1.0f, false, true);
    targetProp->Message(&hurt);
    QEVector3 at = requestPos;
    // The sound is read after the message was delivered, so an id the receiver puts into it is
    // used; 0 falls back to the claw's own sound.
    PXSound_Play3d(hurt.soundID != 0 ? hurt.soundID : (int)SND_CLAW_HIT, &at);
}

QEVector3 HermitCrab::MouthAxis() {
    Matrix m;
    const int point = refPoints[REF_MOUTH].nodeIndex;
    if (pModel && point >= 0) {
        // The matrix's answer only tells whether the point has an orientation
        // of its own; a plain point still takes its node's axes, and so the
        // neck's pitch.
        pModel->GetRefPointWorldMatrix(point, &m);
        return -*m.ZAxis3();
    }
    return pLocalToWorld ? GetDir() : QEVector(0.0f, 0.0f, -1.0f);
}

// ---------------------------------------------------------------- states

void HermitCrab::IdleEnter() {
    yawMode = CHARACTER_TURN_SMOOTH;
    SetTargetPosPtr(targetProp && targetProp->pLocalToWorld ? targetProp->GetPosPtr() : nullptr);
    SetAnim(GetDesc()->anims[D::ANIM_IDLE], 0.15f, 1.0f, false);
    // Starts the pause that the second half demands before the next attack.
    stateTimer = 0.0f;
}

void HermitCrab::IdleUpdate() {
    // Asked every Idle frame, as the crab always has: the manager answers
    // with an AttackRequestMsg, and the attack choice starts an attack.
    gAttackManager.GetNearestAttackTarget(this, GetPos(), 0);
}

void HermitCrab::ClawAttackEnter() {
    SetAnim(GetDesc()->anims[attackSide == 0 ? D::ANIM_ATTACK_LEFT : D::ANIM_ATTACK_RIGHT], 0.15f, 1.0f, true);
    // Clears the mark of the previous swing; without this, the claws would hit only once in the
    // whole fight.
    clawHitDone = false;
}

void HermitCrab::ClawAttackUpdate() {
    if (!targetProp) {
        SetState(STATE_IDLE);
        return;
    }
    const QEVector3 shoulder = pModel ? pModel->GetNodeWorldPosition(1 + attackSide) : GetPos();
    const QEVector3 target = targetProp->pLocalToWorld ? targetProp->GetPos() : requestPos;
    // Only the target pitch is set here. UpdateNodeOverrides eases the shoulder toward it in the
    // same frame's update.
    nodePitchTarget[NODE_SHOULDER_L + attackSide] = PXMath_GetPitch(target - shoulder) - 0.2f;
    if (AnimFinished()) {
        SetState(STATE_IDLE);
    }
}

void HermitCrab::ClawAttackExit() {
    nodePitchTarget[NODE_SHOULDER_L] = nodePitchTarget[NODE_SHOULDER_R] = 0.0f;
    // The next claw attack uses the other claw, also when this one was cut short.
    attackSide = 1 - attackSide;
}

void HermitCrab::CannonAttackEnter() {
    if (bScriptsReady) {
        neckScript.SetAnim(GetDesc()->anims[D::ANIM_HEAD_SWIVEL], 1.0f, 0.2f, 0);
    }
    // CannonAttackUpdate measures its shortest duration with this timer, so it has to begin at 0
    // here.
    stateTimer = 0.0f;
    if (inkAttack) {
        inkAttack->Trigger(RefPos(REF_MOUTH), MouthForward());
    }
}

void HermitCrab::CannonAttackUpdate() {
    if (!targetProp) {
        SetState(STATE_IDLE);
        return;
    }
    const QEVector3 target = targetProp->pLocalToWorld ? targetProp->GetPos() : requestPos;
    // Aims the neck, and the jet follows: its direction is read from the mouth, so the ink lags
    // behind the target as the neck eases round.
    nodePitchTarget[NODE_NECK] = PXMath_GetPitch(target - RefPos(REF_MOUTH));
    if (inkAttack) {
        inkAttack->UpdateOrientation(RefPos(REF_MOUTH), MouthForward());
    }
    // A missing script or swivel anim counts as finished. Otherwise the crab would wait for an end
    // that never comes and spray without stopping.
    const bool bSwivelled = !bScriptsReady || !neckScript.GetCurrentAnim() ||
                            (neckScript.current.flags & QEAnimScript_AnimInfo::FINISHED);
    // The half second equals the jet's GROW_TIME, so the attack is not ended by a missing swivel
    // before the jet had that long to grow.
    if (bSwivelled && stateTimer > 0.5f) {
        SetState(STATE_IDLE);
    }
}

void HermitCrab::CannonAttackExit() {
    nodePitchTarget[NODE_NECK] = 0.0f;
    if (inkAttack) {
        // Done on exit and not at the end of the update, so that a crab killed while spraying lets
        // go of the jet too.
        inkAttack->FadeAndDie();
    }
}

void HermitCrab::FlinchEnter() {
    yawMode = CHARACTER_TURN_NONE;
    SetAnim(GetDesc()->anims[D::ANIM_FLINCH], 0.15f, 1.0f, true);
    SpawnBubbles(15, true);
}

void HermitCrab::FlinchUpdate() {
    if (stateTimer > 1.0f) {
        SetState(STATE_IDLE);
    }
}

// Undoes the turning lock set on entry.
void HermitCrab::FlinchExit() { yawMode = CHARACTER_TURN_SMOOTH; }

// Nothing here leads out of this state: it has no update, EyeHit and ChooseAttack refuse to act in
// it, and BOSS_MSG_FUNCTION_ON is ignored.
void HermitCrab::DeathEnter() {
    SetAnim(GetDesc()->anims[D::ANIM_DEATH], 0.15f, 1.0f, true);
    yawMode = CHARACTER_TURN_NONE;
    shadow.SetEnabled(false);
    // Moves the camera's lock on to another prop, as a dead crab no longer answers look or target
    // requests.
    SendCameraProp(MSG_GC2_LOCK_ON_NEXT_PROP, false);
    SendCamera(1178);
    SpawnBubbles(30, true);
    HideBossHealth();
    onDeath.Send(nullptr, 0);
    if (Zu* hero = (Zu*)gb.pHero) {
        hero->ResetDrownTimer();
    }
}
