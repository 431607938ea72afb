// The shadow mech's weapon dispatch: the pulse laser, the nucleon shield,
// the charged shadow laser with its beam, reflections and sparks, and the
// grav grenade with its slow-motion aim; the weapon change and names and
// the punch messages by which the weapons hurt.
#include <math.h>

#include "engine/collision/QECollision.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/core/files/Translation.h"
#include "engine/render/model/Model.h"
#include "framework/PXDataMessage.h"
#include "framework/PXMath.h"
#include "game/actors/CharacterMessages.h"
#include "game/camera/PXCamera.h"
#include "game/effects/particles/SpawnedParticles.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/records/CameraData.h"
#include "game/flow/records/MissionData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/mech/shadow/ShadowRadizu.h"
#include "game/mech/shadow/ShadowRadizuProjectiles.h"
#include "game/traversal/GenericLaser.h"

namespace {

// The mech's own step: unscaled while its update runs.
float Step() { return gUpdateTimeDelta; }

constexpr float kPi = 3.14159265f;
constexpr float kPulseRefill = 1.0f / 3.0f; // empty to full in 3 s
constexpr float kPulseCost = 0.2f;
// Lower than the cost: a shot at 0.15 still goes off and leaves the power at 0.
constexpr float kPulseMinimum = 0.1f;
constexpr float kChargeRate = 1.0f / 0.8f;
constexpr float kChargePress = 0.1f;
constexpr float kBlastPress = 0.3f;
constexpr float kBlastDuration = 4.0f;
constexpr float kBlastDrain = 4.0f;
constexpr float kBeamWidth = 25.0f;
constexpr float kBeamFade = 0.12f;
constexpr float kNearHitSq = 10.0f; // a hit closer than sqrt(10) puts the end 10 beyond
constexpr float kNearHitPush = 10.0f;
constexpr float kBeamHitGap = 1.0f / 30.0f;
constexpr float kTurnStart = 0.5235988f; // 30 degrees
constexpr float kGrenadeRefill = 0.25f;
constexpr float kGrenadeCost = 0.4f;
// Also lower than its cost, so a throw at 0.35 is allowed and empties the bar. Refilling from 0 to
// this limit takes 1.2 s.
constexpr float kGrenadeMinimum = 0.3f;
constexpr float kGrenadeLift = 0.9f;
constexpr float kGrenadeThrow = 0.85f;
constexpr float kReticuleBase = 500.0f;
constexpr float kReticuleStep = 50.0f;
// Limits of the offset added to the base distance, so the aim point lies between 290 and 900 units
// ahead.
constexpr float kReticuleMin = -210.0f;
constexpr float kReticuleMax = 400.0f;
constexpr float kAimRange = 1000.0f;
constexpr u32 kMirror = 0x10000;
constexpr int kBeamMode = 7;
constexpr u32 kBeamFlags = 0x2200;
constexpr u32 kBounceFlags = 0x200;


float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The states in which the shadow laser and the grenade may be worked; in the others their checks
// return early.
bool IsWeaponState(int s) {
    return s == Radizu::STATE_IDLE || s == Radizu::STATE_MOVE || s == Radizu::STATE_FIRST_PERSON;
}

// The message id is a template argument because it is part of the message's type. Without a camera
// nothing is sent.
template <int ID> void SendVector(PXCamera* cam, const QEVector3& v) {
    if (!cam) {
        return;
    }
    PXDataMessage<QEVector3, ID> m;
    m.Init(v);
    ((QEProp*)cam)->Message(&m);
}

float CameraYaw(PXCamera* cam) { return cam ? PXMath_GetYaw(&cam->cameraMatrix) : 0.0f; }

// Forward is the negative Z axis, hence the sign; AimAtTarget relies on the same convention.
float CameraPitch(PXCamera* cam) { return cam ? PXMath_GetPitch(-*cam->cameraMatrix.ZAxis3()) : 0.0f; }

} // namespace

// ---------------------------------------------------------------- input

float ShadowRadizu::TriggerValue() {
    PXInput* in = GetInput();
    return in ? in->controls[ZU_THROW] : 0.0f;
}

float ShadowRadizu::TriggerPrevious() {
    PXInput* in = GetInput();
    return in ? in->prevControls[ZU_THROW] : 0.0f;
}

bool ShadowRadizu::Touching() const {
    return collision.floor.IsValid() || collision.wall.IsValid() || collision.roof.IsValid();
}

// ---------------------------------------------------------------- dispatch

void ShadowRadizu::UpdateAttacks() {
    // Runs ahead of the weapons test, so punches still work while the weapons are not allowed.
    CheckPunchShadow();
    if (!bWeaponsAllowed) {
        return;
    }
    switch (currentWeapon) {
    case WEAPON_PULSE_LASER:
        CheckPulseLaser();
        break;
    case WEAPON_NUCLEON_SHIELD:
        CheckNucleonShield();
        break;
    case WEAPON_SHADOW_LASER:
        CheckShadowLaser();
        break;
    case WEAPON_GRAV_GRENADE:
        CheckGravGrenade();
        break;
    default:
        break;
    }
}

void ShadowRadizu::SetCurrentWeapon(int weapon) {
    if (weapon != currentWeapon) {
        // Leaving the weapon in mid-charge has to undo the two camera messages that StartCharge
        // sent, since no blast will follow to do it.
        if (currentWeapon == WEAPON_SHADOW_LASER && bHeavyWeapon) {
            SendCamera(CAM_PLAYER_ADJUST_ON);
            SendCamera(CAM_SMOOTH_BEHIND_OFF);
        }
        if (nucleonShield) {
            nucleonShield->SimpleMessage(MSG_FUNCTION_OFF);
        }
        bCharging = bHeavyWeapon = false;
        // All the weapons share this one power value, so a new weapon starts empty: the pulse
        // laser needs a little over 0.3 s of refill before its first shot. Choosing the current
        // weapon again keeps the power.
        power = 0.0f;
    }
    Radizu::SetCurrentWeapon(weapon);
}

const char* ShadowRadizu::GetCurrentWeaponName() {
    const int weapon = GetCurrentWeapon();
    // Past the four weapons 915 + index would read unrelated text.
    if (weapon < 0 || weapon >= WEAPONS) {
        return nullptr;
    }
    return Translation_GetString(TEXT_WEAPON_NAMES + weapon);
}

void ShadowRadizu::SendPunchMessage(QEProp* prop, const QEVector3& position, float radius, int type,
                                    QECollisionResult* result, bool fullCharge) {
    // Message and position are static, so pHitPos still points at valid storage after the return,
    // but the next punch overwrites both.
    static RadizuPunchMsg msg;
    static QEVector3 at;
    at = position;
    msg.id = MSG_RADIZU_PUNCH;
    msg.pPuncher = this;
    msg.pHitPos = &at;
    msg.radius = radius;
    msg.hitType = type;
    msg.hitSound = PUNCH_VALUE;
    msg.pResult = result;
    msg.bBlocked = 0;
    msg.bFullCharge = fullCharge ? 1 : 0;
    // Cleared before the send and taken from the receiver's answer after it, so callers must read
    // bPunchBlocked before another punch goes out.
    bPunchBlocked = false;
    prop->Message(&msg);
    bPunchBlocked = msg.bBlocked != 0;
}

// ---------------------------------------------------------------- pulse laser

void ShadowRadizu::AimAtTarget(QEProp* target, bool bIntent) {
    QEVector3 aim = target->GetPos();
    TargetPositionRequest ask;
    ask.Init();
    target->Message(&ask);
    // A target that answers can name a better point to aim at than its own position; otherwise
    // GetPos stands.
    if (ask.bAnswered) {
        aim = ask.position;
    }
    const QEVector3 muzzle = RefPos(REF_MUZZLE);
    QEVector3 d = aim - muzzle;
    const float len = d.Magnitude();
    if (len <= 0.0f || !pLocalToWorld) {
        torsoTwistTarget = armPitchTarget = 0.0f;
        return;
    }
    d = d * (1.0f / len);
    // Despite its name the limit is compared with a cosine: the dot product is 1 dead ahead and
    // falls as the target moves aside. A value of 0.5 would allow 60 degrees to either side.
    if ((-d).Dot(*pLocalToWorld->ZAxis3()) < GetDesc()->maxAttackAngle) {
        torsoTwistTarget = armPitchTarget = 0.0f;
        return;
    }
    // Sent when the shot starts, not on the updates that follow the target afterwards, and only
    // for a target inside the cone.
    if (bIntent) {
        AttackIntentMessage intent;
        intent.Init(GetPos(), false, 0);
        target->Message(&intent);
    }
    float twist = PXMath_GetSmallestAngle(movement.rotation.y, PXMath_GetYaw(d));
    // Brings the angle into the half turn either side of zero, so that the torso takes the short
    // way: 5.5 becomes about -0.78.
    if (twist > kPi) {
        twist -= 2.0f * kPi;
    }
    torsoTwistTarget = twist;
    armPitchTarget = Clamp(PXMath_GetPitch(aim - muzzle), -CANNON_MAX_PITCH, CANNON_MAX_PITCH);
}

void ShadowRadizu::CheckPulseLaser() {
    // The refill goes on during punches and shots; just the firing below is held back.
    power = Clamp(power + Step() * kPulseRefill, 0.0f, 1.0f);
    if (!bPunching && !bPunchQueued && !bHeavyWeapon && !bBlasting) {
        ProcessShootLazer();
    }
}

// Plays a shot in stages: bFiring while the shoot anim runs, then bShotReturn while the arm comes
// back, then ready for a press.
void ShadowRadizu::ProcessShootLazer() {
    const float dt = Step();
    Animation* anim = pModel ? pModel->GetAnimation() : nullptr;
    // There is no return here, so a fresh press can cut the arm's way back short; StartShootLazer
    // clears the flag.
    if (bShotReturn) {
        if (pUpperBodyScript && anim) {
            pUpperBodyScript->Animate(anim, waistNode);
        }
        if (UpperBodyDone()) {
            bShotReturn = false;
        }
    }
    if (bFiring) {
        if (pUpperBodyScript && anim) {
            pUpperBodyScript->Animate(anim, waistNode);
        }
        const int s = GetState();
        // In the air the last aim is kept instead of being followed further.
        if (pPunchTarget && s != STATE_JUMP && s != STATE_FALL) {
            AimAtTarget(pPunchTarget, false);
        }
        if (s != STATE_FIRST_PERSON) {
            torsoTwist = PXMath_Smooth(torsoTwist, torsoTwistTarget, 12.0f, dt);
            armPitch = PXMath_Smooth(armPitch, armPitchTarget, 12.0f, dt);
        } else {
            // In first person the bolt is aimed from the camera, so the body eases back to
            // straight.
            torsoTwist = PXMath_Smooth(torsoTwist, 0.0f, 6.0f, dt);
            armPitch = PXMath_Smooth(armPitch, 0.0f, 6.0f, dt);
        }
        if (UpperBodyDone()) {
            pPunchTarget = nullptr;
            bShotReturn = true;
            bFiring = false;
            if (pUpperBodyScript && GetSDesc()->shootReturnAnim) {
                pUpperBodyScript->SetAnim(GetSDesc()->shootReturnAnim, 1.0f, 0.0f, QEAnimScript::EASE_TO_END);
            }
        }
        return;
    }
    // Needs a fresh press, so holding the trigger gives one shot, not a stream.
    if (TriggerFreshPress() && power > kPulseMinimum) {
        pPunchTarget = nullptr;
        StartShootLazer();
    }
}

void ShadowRadizu::StartShootLazer() {
    bFiring = true;
    bShotReturn = bRecovering = bPunching = false;
    Animation* anim = pModel ? pModel->GetAnimation() : nullptr;
    if (pUpperBodyScript && GetSDesc()->shootAnim) {
        pUpperBodyScript->SetAnim(GetSDesc()->shootAnim, 0.8f, 0.05f, QEAnimScript::RESTART);
        if (anim) {
            pUpperBodyScript->Animate(anim, waistNode);
        }
    }
    // Paid before a bolt is looked for: with all bolts in flight the anim and the cost still
    // happen, but nothing is fired.
    power = power - kPulseCost > 0.0f ? power - kPulseCost : 0.0f;
    torsoTwistTarget = 0.0f;
    if (FindAttackTargetProp(kAimRange) && pPunchTarget) {
        AimAtTarget(pPunchTarget, true);
    } else {
        torsoTwistTarget = armPitchTarget = 0.0f;
    }
    ShadowRadizuLaser* laser = GetAvailableLaser();
    if (!laser) {
        return;
    }
    // The upper body may just have been animated, so the reference points are refreshed before the
    // bolt takes its start from them.
    UpdateRefPoints();
    const QEVector3 muzzle = RefPos(REF_MUZZLE);
    QEVector3 v;
    PXCamera* cam = GetCamera();
    if (GetState() == STATE_FIRST_PERSON && cam) {
        // The bolt is sent from the muzzle to a point BOLT_SPEED units beyond the screen aim
        // point, about one second of flight away, so it converges on the view's line although it
        // starts beside it.
        const QEVector3 ahead = screenAimPoint + PXMath_GetDirection(&cam->cameraMatrix) * BOLT_SPEED - muzzle;
        const float len = ahead.Magnitude();
        v = len > 0.0f ? ahead * (BOLT_SPEED / len) : PXMath_GetDirection(movement.rotation.y) * BOLT_SPEED;
    } else {
        // Uses the wanted twist and pitch, not the smoothed ones, so the bolt heads for the target
        // while the torso is still turning.
        v = PXMath_GetDirection(movement.rotation.y + torsoTwistTarget, armPitchTarget) * BOLT_SPEED;
    }
    laser->StartFire(muzzle, v, true, true);
}

// Gives the first bolt not in flight, skipping empty slots, or null when there is none.
ShadowRadizuLaser* ShadowRadizu::GetAvailableLaser() {
    for (ShadowRadizuLaser* l : lasers) {
        if (l && l->state != PROJECTILE_FIRE) {
            return l;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------- shield

void ShadowRadizu::CheckNucleonShield() {
    // A press only switches the shield on; SetCurrentWeapon sends the off message when the weapon
    // changes.
    if (TriggerFreshPress() && nucleonShield) {
        nucleonShield->SimpleMessage(MSG_FUNCTION_ON);
    }
}

// ---------------------------------------------------------------- shadow laser

void ShadowRadizu::CheckShadowLaser() {
    if (!IsWeaponState(GetState())) {
        return;
    }
    // Charge and blast exclude each other through bHeavyWeapon and bBlasting. When the charge
    // finishes, it swaps the two flags, so the test after it passes and the blast gets its first
    // step in the same update.
    if (!bPunching && !bPunchQueued && !bFiring && !bBlasting) {
        ProcessCharge();
    }
    if (!bPunching && !bPunchQueued && !bFiring && !bHeavyWeapon) {
        ProcessShootBlast();
    }
}

void ShadowRadizu::TurnLegs(float dt) {
    const float oldYaw = movement.rotation.y;
    const float heading = oldYaw + torsoTwist;
    movement.rotation.y = oldYaw + turnSpeed * dt;
    torsoTwist = PXMath_GetSmallestAngle(movement.rotation.y, heading);
}

// Runs the charge from the wind-up anim through the hold anim, with leg turns in between, to the
// blast. The trigger is needed to begin; letting go later does not cancel it.
void ShadowRadizu::ProcessCharge() {
    const float dt = Step();
    ShadowRadizuDescriptor* d = GetSDesc();
    if (bHeavyWeapon) {
        PXInput* in = GetInput();
        const float stickX = in ? in->leftStickX : 0.0f;
        if (GetState() == STATE_FIRST_PERSON) {
            torsoTwist = PXMath_Smooth(torsoTwist, 0.0f, 6.0f, dt);
        } else {
            torsoTwist = Clamp(torsoTwist - dt * CHARGE_YAW_ROT_SPEED * stickX, -UPPERBODY_MAX_YAW, UPPERBODY_MAX_YAW);
        }
        power = Clamp(power + dt * kChargeRate, 0.0f, 1.0f);
        // Tapping shortens the 0.8 s charge: each press adds as much as 0.08 s of waiting.
        if (TriggerFreshPress()) {
            power = Clamp(power + kChargePress, 0.0f, 1.0f);
        }
        // Either cause ends the current stage, so an anim that runs out first can lead to a blast
        // with less than full power.
        const bool bDone = BodyAnimDone() || power >= 1.0f;
        QEAnim* now = animScript ? animScript->GetCurrentAnim() : nullptr;
        // A rig without the charge anim goes straight on to the turns.
        if (d->bigShootAnims[0] && now == d->bigShootAnims[0]) {
            if (bDone) {
                PlayBody(d->bigShootAnims[1], 0.1f, 1.0f);
            }
        } else if (turnMode != TURN_NONE) {
            TurnLegs(dt);
            if (bDone) {
                turnMode = TURN_NONE;
                PlayBody(d->bigShootAnims[1], 0.1f, 1.0f);
            }
        } else if (!bDone) {
            // Past 30 degrees of twist the legs start to follow. TurnLegs then takes the twist
            // back down until the turn anim ends or the power is full.
            if (torsoTwist > kTurnStart) {
                turnMode = TURN_LEFT;
                turnSpeed = LOWERBODY_YAW_ROT_SPEED;
                PlayBody(d->turnLeftAnim, 0.1f, 1.0f);
            } else if (torsoTwist < -kTurnStart) {
                turnMode = TURN_RIGHT;
                turnSpeed = -LOWERBODY_YAW_ROT_SPEED;
                PlayBody(d->turnRightAnim, 0.1f, 1.0f);
            }
        } else {
            // The flags must fall before the blast, as ProcessShootBlast is run only while
            // bHeavyWeapon is off.
            bHeavyWeapon = bCharging = false;
            StartShootBlast();
            // Without this return a trigger still held would start a new charge at once, since
            // bHeavyWeapon has just been cleared.
            return;
        }
    }
    // Held is enough here, so keeping the trigger down after a blast begins the next charge. The
    // mech must touch something.
    if (!bHeavyWeapon && TriggerHeld() && Touching()) {
        StartCharge();
    }
}

void ShadowRadizu::StartCharge() {
    bHeavyWeapon = bCharging = true;
    bRecovering = bPunching = false;
    power = 0.0f;
    turnMode = TURN_NONE;
    PlayBody(GetSDesc()->bigShootAnims[0], 0.2f, 2.0f);
    // Refreshed first, because the flag decides here and in the later blast steps whether the
    // camera gets any messages.
    RefreshCameraOverride();
    if (!bCameraOverride) {
        SendCamera(CAM_PLAYER_ADJUST_OFF);
        SendCamera(CAM_SMOOTH_BEHIND_ON);
    }
}

void ShadowRadizu::StartShootBlast() {
    blastDuration = kBlastDuration;
    // Power drains during the blast, so the charge it began with is kept apart for the beam's
    // width and the full-charge flag.
    blastCharge = power;
    bBlasting = true;
    // The beam waits for the anim's event, though the power already drains from the first step.
    bBeamOn = false;
    blastDrainRate = kBlastDrain;
    PlayBody(GetSDesc()->bigShootAnims[2], 0.2f, 1.0f);
    if (GetState() == STATE_FIRST_PERSON) {
        // Starts the arm at the view's pitch, so that the camera, which follows the arm during the
        // blast, does not jump.
        armPitch = CameraPitch(GetCamera());
    } else if (!bCameraOverride) {
        SendCamera(CAM_SMOOTH_BEHIND_OFF);
        SendCamera(CAM_SHOOT_ON);
    }
}

void ShadowRadizu::ProcessShootBlast() {
    if (!bBlasting) {
        return;
    }
    const float dt = Step();
    PXInput* in = GetInput();
    const float stickX = in ? in->leftStickX : 0.0f;
    const float stickY = in ? in->leftStickY : 0.0f;
    // Wrapped but not limited: unlike in the charge, the torso can swing all the way round.
    torsoTwist = PXMath_NormaliseAngle(torsoTwist + dt * BLAST_YAW_ROT_SPEED * -stickX);
    float pitch = dt * BLAST_PITCH_ROT_SPEED * stickY;
    if (GetState() == STATE_FIRST_PERSON) {
        const CameraData* cd = GetCameraData();
        // First person turns the stick's sense round and scales it by the camera data; without
        // data the factor is plain -1.
        pitch *= cd ? -cd->GetFirstPersonPitchMultiplier() : -1.0f;
    }
    armPitch = Clamp(armPitch + pitch, -CANNON_MAX_PITCH, CANNON_MAX_PITCH);
    // Latched, because the event is a moment in the anim while the beam has to last until
    // StopBlastLaser.
    if (!bBeamOn && animScript && animScript->CheckEvent(EVENT_BEAM_ON)) {
        bBeamOn = true;
    }
    if (bBeamOn) {
        UpdateBlast();
    }
    if (BodyAnimDone()) {
        PlayBody(GetSDesc()->bigShootAnims[3], 0.0f, 1.0f);
    }
    // Each press buys more time by giving back 0.3 of power, against a drain that keeps getting
    // faster.
    if (TriggerFreshPress()) {
        power = Clamp(power + kBlastPress, 0.0f, 1.0f);
    }
    blastDrainRate += dt;
    power = Clamp(power - blastDrainRate * dt / blastDuration, 0.0f, 1.0f);
    const bool bCutscene = gb.pCutsceneSystem && gb.pCutsceneSystem->IsPlaying();
    // Losing all contact or a cutscene ends the blast at once, whatever power is left.
    if (power <= 0.0f || bCutscene || !Touching()) {
        StopBlastLaser();
    }
}

void ShadowRadizu::UpdateBlast() {
    const float dt = Step();
    UpdateRefPoints();
    QEVector3 d = RefPos(REF_BEAM_AIM) - RefPos(REF_MUZZLE);
    float len = d.Magnitude();
    // A rig without the two arm points fires along the arm's aim.
    d = len > 0.0f ? d * (1.0f / len) : PXMath_GetDirection(movement.rotation.y + torsoTwist, armPitch);
    if (!bCameraOverride) {
        SendVector<CAM_SHOOT_DIRECTION>(GetCamera(), d);
    }
    beamStart = RefPos(REF_MUZZLE);
    beamEnd = beamStart + d * BEAM_LENGTH;
    // Width follows the charge at firing, so 0.6 gives 15. It is also the punch radius and the
    // spread of the sparks.
    float w = kBeamWidth * blastCharge;
    if (power < kBeamFade) {
        // Thins the beam smoothly at the end: at a power of 0.06 the sine is about 0.71, which
        // makes a full beam 17.7 wide.
        w *= sinf(kPi * 0.5f * power / kBeamFade);
    }
    beamHitTimer -= dt;
    QEVector3* bounce = nullptr;
    float reflected = BEAM_LENGTH;
    if (w > 0.0f) {
        QECollisionResult hit;
        hit.Init();
        rayCount++;
        // On a miss the end point stays at full length and there are no sparks or punches.
        if (QECollision_RayCollide(beamStart, beamEnd, &hit, (QECollisionMode)kBeamMode, kBeamFlags)) {
            beamEnd = hit.pos;
            if ((hit.pos - beamStart).Dot() < kNearHitSq) {
                beamEnd = hit.pos + d * kNearHitPush;
            }
            if ((hit.collisionFlags & kMirror) != 0) {
                QEVector3 back = -d;
                QEVector3 n = hit.normal;
                beamBounceDir = PXMath_GetReflectedVector(back, n);
                // Points at a member and not at a local, because blastLaser keeps the pointer
                // after this method returns.
                bounce = &beamBounceDir;
                const float l = (beamEnd - beamStart).Magnitude();
                QECollisionResult second;
                second.Init();
                rayCount++;
                // Both parts together are held to BEAM_LENGTH, so the second ray gets what the
                // first left over. If it hits nothing, the reflected length stays at the full
                // value.
                if (QECollision_RayCollide(beamEnd, beamEnd + beamBounceDir * (BEAM_LENGTH - l), &second,
                                           (QECollisionMode)kBeamMode, kBounceFlags)) {
                    reflected = l + (second.pos - beamEnd).Magnitude();
                    // The reflected part punches every frame.
                    if (QEProp* p = second.GetProp()) {
                        SendPunchMessage(p, second.pos, w, PUNCH_BEAM, &second, blastCharge >= 1.0f);
                    }
                }
            }
            if (QEProp* p = hit.GetProp()) {
                // Limits the direct part to about 30 punches a second, whatever the frame rate.
                if (beamHitTimer <= 0.0f) {
                    beamHitTimer = kBeamHitGap;
                    // Reports the true hit point, not beamEnd, which may have been pushed further
                    // along.
                    SendPunchMessage(p, hit.pos, w, PUNCH_BEAM, &hit, blastCharge >= 1.0f);
                }
            }
            sparkMatrix.SetIdentity();
            PXMath_BuildMatrixFromFwd(&sparkMatrix, d, nullptr);
            sparkMatrix.SetTranslation(beamEnd);
            if (sparks) {
                QEVector3 r = QEVector(QERand_Float(-1.0f, 1.0f), QERand_Float(-1.0f, 1.0f), QERand_Float(-1.0f, 1.0f));
                const float rl = r.Magnitude();
                // Puts the spark at a random spot exactly w from the beam's end; a zero vector
                // cannot be scaled and leaves it at the end itself.
                r = rl > 0.0f ? r * (w / rl) : QEVector(0.0f, 0.0f, 0.0f);
                sparks->Spawn(beamEnd + r, nullptr);
            }
        }
    }
    // Passed on every update, so the bounce is taken away again as soon as the beam leaves the
    // mirror.
    if (blastLaser) {
        blastLaser->pContinuationDir = bounce;
        blastLaser->fullLength = reflected;
        blastLaser->sideWidth = w;
    }
}

// Ends the blast and gives the camera back, undoing the messages of both StartCharge and
// StartShootBlast.
void ShadowRadizu::StopBlastLaser() {
    bBlasting = bBeamOn = false;
    chargeSound.Reset();
    blastSound.Reset();
    power = 0.0f;
    torsoTwistTarget = 0.0f;
    Radizu::SetAnimRadizu(GetDesc()->anims.anims[RadizuAnims::IDLE], 0.2f, 1.0f, true);
    PXCamera* cam = GetCamera();
    if (GetState() == STATE_FIRST_PERSON) {
        SendVector<CAM_LOOK>(cam, QEVector(armPitch, CameraYaw(cam), 0.0f));
        // The body takes over the camera's yaw, so the player goes on facing the way the beam was
        // pointing.
        movement.rotation.y = CameraYaw(cam);
        movement.rotation.x = movement.rotation.z = 0.0f;
    } else if (!bCameraOverride) {
        SendCamera(CAM_SHOOT_OFF);
        SendCamera(CAM_SMOOTH_BEHIND_OFF);
        SendCamera(CAM_PLAYER_ADJUST_ON);
    }
}

void ShadowRadizu::UpdateLookAtLaserCamera() {
    // During a first-person blast the stick moves torso and arm, and the view is made to follow
    // them.
    if (bBlasting && GetState() == STATE_FIRST_PERSON) {
        SendVector<CAM_LOOK>(GetCamera(), QEVector(armPitch, movement.rotation.y + torsoTwist, 0.0f));
    }
}

// Start and stop are not called for separately: the two sounds follow the charge and blast flags
// on each call.
void ShadowRadizu::UpdateSounds() {
    QEVector3 at = pLocalToWorld ? GetPos() : QEVector(0.0f, 0.0f, 0.0f);
    chargeSound.Update(SOUND_CHARGE, true, bCharging, this, &at, 0, -1);
    blastSound.Update(SOUND_BLAST, true, bBlasting, this, &at, 0, -1);
}

// ---------------------------------------------------------------- grav grenade

void ShadowRadizu::CheckGravGrenade() {
    const float dt = Step();
    // Comes before the state test, so the power also refills during states in which no grenade can
    // be thrown.
    power = power + kGrenadeRefill * dt < 1.0f ? power + kGrenadeRefill * dt : 1.0f;
    if (!IsWeaponState(GetState())) {
        return;
    }
    PXInput* in = GetInput();
    const float stickX = in ? in->leftStickX : 0.0f;
    const float stickY = in ? in->leftStickY : 0.0f;
    if (GetState() == STATE_FIRST_PERSON) {
        torsoTwist = PXMath_Smooth(torsoTwist, 0.0f, 6.0f, dt);
    } else {
        torsoTwist =
            Clamp(torsoTwist - dt * CHARGE_YAW_ROT_SPEED * stickX, -UPPERBODY_MAX_YAW_GRAV, UPPERBODY_MAX_YAW_GRAV);
        if (bHeavyWeapon) {
            // Per frame, not per second, also under the slow motion: the
            // aim was tuned that way.
            aimReach = Clamp(aimReach + kReticuleStep * stickY, kReticuleMin, kReticuleMax);
        }
    }
    if (turnMode != TURN_NONE) {
        TurnLegs(dt);
    }
    // The throw happens on release, and only after an aim was started. With too little power the
    // aim simply ends.
    if (TriggerRelease()) {
        if (bHeavyWeapon && power > kGrenadeMinimum) {
            PlayBody(GetSDesc()->gravShoot2Anim, 0.2f, 1.0f);
            FireGravGrenade();
        }
        bHeavyWeapon = bGrenadeAiming = false;
        return;
    }
    if (TriggerFreshPress() && !bHeavyWeapon) {
        StartGravGrenade();
        return;
    }
    // Catches a release that passed unseen, for instance during a state that returned early above,
    // so the aim does not stay on.
    if (!TriggerHeld()) {
        bHeavyWeapon = bGrenadeAiming = false;
    }
}

void ShadowRadizu::StartGravGrenade() {
    // The grenade is aimed from outside, so first person is left before the aim begins.
    if (GetState() == STATE_FIRST_PERSON) {
        SendCamera(CAM_PLAYER_ADJUST_OFF);
        SendCamera(CAM_SMOOTH_BEHIND_ON);
        SetState(STATE_IDLE, false);
    }
    turnMode = TURN_NONE;
    bHeavyWeapon = bGrenadeAiming = true;
    PlayBody(GetSDesc()->gravShoot1Anim, 0.2f, 1.0f);
}

bool ShadowRadizu::CanUpdateAndDrawWeaponTargetReticule(int weapon) {
    const QEAnim* aim = GetSDesc()->gravShoot1Anim;
    // A rig without the aim anim keeps the aim flag as its test.
    const bool bAiming = aim ? (animScript && animScript->GetCurrentAnim() == aim) : bGrenadeAiming;
    return Radizu::CanUpdateAndDrawWeaponTargetReticule(weapon) && bAiming;
}

// Places the aim point and rebuilds the arc. FireGravGrenade reads aimTarget, aimArc and aimArcMid
// as they were left here, so this has to run during the aim, before the throw.
void ShadowRadizu::UpdateWeaponTargetReticule(float height) {
    const QEVector3 pos = GetPos();
    QEVector3 target = pos + PXMath_GetDirection(movement.rotation.y + torsoTwist) * (kReticuleBase + aimReach);
    QECollisionResult r;
    r.Init();
    // Looks for ground from above the point down to the mech's own height. A hit sets the mark 5
    // above the ground; without one it stays at the mech's height.
    if (QECollision_RayCollide(target + QEVector(0.0f, height, 0.0f), target, &r, (QECollisionMode)1, 0)) {
        target.y = r.pos.y + 5.0f;
    }
    aimTarget = QEVector(target, 1.0f);
    const QEVector3 muzzle = RefPos(REF_MUZZLE);
    aimArc.numNodes = 0;
    aimArc.totalLength = 0.0f;
    aimArc.AddNode(muzzle);
    // Halfway between the ends and raised by height: muzzle at 100, target at 0 and height 200 put
    // the middle at 250.
    aimArcMid = (muzzle + target) * 0.5f + QEVector(0.0f, height, 0.0f);
    aimArc.AddNode(aimArcMid);
    aimArc.AddNode(target);
}

void ShadowRadizu::FireGravGrenade() {
    bPunching = bRecovering = false;
    // Spent before a grenade is found, so with every one in flight the power goes and nothing is
    // thrown.
    power = power - kGrenadeCost > 0.0f ? power - kGrenadeCost : 0.0f;
    ShadowRadizuGravGrenade* grenade = nullptr;
    for (ShadowRadizuGravGrenade* g : grenades) {
        if (g && !g->InFlight()) {
            grenade = g;
            break;
        }
    }
    if (!grenade) {
        return;
    }
    const QEVector3 pos = GetPos();
    const QEVector3 to = aimTarget.ToVector3() - pos;
    const float dist = to.Magnitude();
    QEVector3 dir = dist > 0.0f ? to * (1.0f / dist) : QEVector(0.0f, 0.0f, 0.0f);
    // Replaces the vertical part without scaling the vector again. A target 500 away at the same
    // height gives 425 forward and 382.5 up.
    dir.y = kGrenadeLift;
    // While the grenade follows the arc its position comes from the path, not from this velocity,
    // which serves as a fallback if the arc's end has no tangent.
    grenade->FireGrenade(&aimArc, RefPos(REF_MUZZLE), dir * (kGrenadeThrow * dist), aimArcMid);
}
