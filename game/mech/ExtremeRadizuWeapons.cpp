// The upgraded mech's weapon dispatch: the hook arm's pull, liquid fire,
// the satellite strike with its slow-motion aiming, and the drills; the
// weapon names and the weapon change.
#include <math.h>

#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/core/files/Translation.h"
#include "framework/PXMath.h"
#include "framework/PXDataMessage.h"
#include "game/effects/particles/LiquidFX.h"
#include "game/effects/impacts/SatelliteStrike.h"
#include "game/flow/records/MissionData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/mech/ExtremeRadizu.h"
#include "game/camera/PXCamera.h"
#include "game/mech/OrbitingWeapon.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kChargeRate = 0.2f; // a full charge in 5 s
// The speed multiplies the lift too: with a level unit forward, the 0.5 added to y becomes 400
// upward against 800 forward.
constexpr float kBlobSpeed = 800.0f;
constexpr float kBlobLift = 0.5f;
constexpr float kMouthHeight = 70.0f;
// Added once per frame and scaled by the stick, so with stickY at 1 the whole span from -210 to
// 400 takes 13 frames.
constexpr float kReticuleStep = 50.0f;
constexpr float kReticuleMin = -210.0f;
constexpr float kReticuleMax = 400.0f;
constexpr float kEaseRate = 6.0f;


// Other is left out on purpose: UpdateAttacks lets it through separately, so a special weapon
// keeps running there without punches being checked.
bool IsAttackState(int s) {
    return s == Radizu::STATE_IDLE || s == Radizu::STATE_MOVE || s == Radizu::STATE_JUMP || s == Radizu::STATE_FALL ||
           s == Radizu::STATE_FIRST_PERSON;
}

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

} // namespace

// Without an input both this and TriggerPrevious give 0, which is below TRIGGER, so held, fresh
// press and release all come out false.
float ExtremeRadizu::TriggerValue() const {
    PXInput* in = const_cast<ExtremeRadizu*>(this)->GetInput();
    return in ? in->controls[ZU_THROW] : 0.0f;
}

float ExtremeRadizu::TriggerPrevious() const {
    PXInput* in = const_cast<ExtremeRadizu*>(this)->GetInput();
    return in ? in->prevControls[ZU_THROW] : 0.0f;
}

// Stricter than IsAttackState: Jump and Fall allow a punch but not the change into Other.
bool ExtremeRadizu::CanFireSecondary() const {
    const int s = GetState();
    return s != STATE_JUMP && s != STATE_FALL && s != STATE_HURT;
}

bool ExtremeRadizu::StrikeAimingPicture() {
    return satelliteStrike && CanUpdateAndDrawWeaponTargetReticule(WEAPON_STRIKE) &&
           satelliteStrike->state == SatelliteStrike::SS_IDLE && power >= 1.0f;
}

void ExtremeRadizu::SetCurrentWeapon(int weapon) {
    // The drills are switched off only on a real change; choosing the current weapon again leaves
    // them running.
    if (weapon != currentWeapon && orbitingWeapon) {
        orbitingWeapon->SimpleMessage(OrbitingWeapon::MSG_FUNCTION_OFF);
    }
    Radizu::SetCurrentWeapon(weapon);
}

const char* ExtremeRadizu::GetCurrentWeaponName() {
    const int weapon = GetCurrentWeapon();
    // Past the four weapons text 919 + index would read unrelated text.
    if (weapon < 0 || weapon >= WEAPONS) {
        return nullptr;
    }
    const RadizuDescriptor* d = GetDesc();
    // An item title from the descriptor wins. Otherwise the fixed text block is used, for example
    // 919 + 2 = 921 for the strike.
    if (d->pWeapons && weapon < d->GetWeaponCount() && d->pWeapons[weapon].pItem) {
        return Translation_GetString(d->pWeapons[weapon].pItem->GetTitleID());
    }
    return Translation_GetString(TEXT_WEAPON_NAMES + weapon);
}

void ExtremeRadizu::UpdateAttacks() {
    const int s = GetState();
    const bool bAttackState = IsAttackState(s);
    // The drills pass this gate in every state, even with nobody aboard. The other weapons need a
    // boarded mech in an attack state or in Other.
    if (!((bBoarded && (bAttackState || s == STATE_OTHER)) || currentWeapon == WEAPON_DRILLS)) {
        return;
    }
    if (bAttackState) {
        CheckPunch();
    }
    // Leaving here also halts the strike's charge, since it grows only inside the switch.
    if (bPunching || !bWeaponsAllowed) {
        return;
    }
    const float dt = gUpdateTimeDelta;
    const bool bHeld = TriggerHeld();
    const bool bPress = TriggerFreshPress();
    PXInput* in = GetInput();
    const float stickX = in ? in->leftStickX : 0.0f;
    const float stickY = in ? in->leftStickY : 0.0f;

    switch (currentWeapon) {
    case WEAPON_HOOK:
        // The pull depends on the arm state alone, so it goes on after the trigger is let go.
        if (GetArmState() == ARM_HOOK) {
            PullTowardHook();
        }
        // Only a fresh press fires the arm; holding the trigger does not fire it again once the
        // mech is back in an attack state.
        if (bAttackState && bPress && CanFireSecondary()) {
            SetState(STATE_OTHER, false);
        }
        break;

    case WEAPON_LIQUID_FIRE:
        // A trigger still held outside Other enters it again without a new press. The break leaves
        // emission to a later frame, when the state is Other. In Jump and Fall this test fails, so
        // a held trigger emits directly.
        if (CanFireSecondary() && (bPress || (bHeld && s != STATE_OTHER))) {
            SetState(STATE_OTHER, false);
            SendCamera(CAM_SHOOT_ON);
            break;
        }
        if (bHeld) {
            QEVector3 forward = -*pLocalToWorld->ZAxis3();
            // Turns the forward direction about the vertical axis by the torso twist: (0, 0, -1)
            // with a twist of pi/2 becomes (-1, 0, 0).
            const float c = cosf(torsoTwist), sn = sinf(torsoTwist);
            QEVector3 d = QEVector(forward.x * c + forward.z * sn, forward.y, -forward.x * sn + forward.z * c);
            d.y += kBlobLift;
            const QEVector3 velocity = d * kBlobSpeed;
            // One draw per statement keeps the random sequence fixed; C++ does not set the order
            // in which arguments of a single call are evaluated.
            const float scale = QERand_Float(0.5f, 1.1f);
            const float z = QERand_Float(0.5f, 1.5f);
            const float y = QERand_Float(0.5f, 1.0f);
            const float x = QERand_Float(0.5f, 1.0f);
            const QEVector3 spread = QEVector(x, y, z) * scale;
            const float size = QERand_Float(1.3f, 1.7f);
            if (liquidFire) {
                liquidFire->Emit(GetPos() + QEVector(0.0f, kMouthHeight, 0.0f), velocity, spread, size);
            }
            if (PXCamera* cam = (PXCamera*)GetCamera()) {
                // Normalised before y is cleared, so the result is shorter than 1: about 0.89 for
                // a level forward.
                QEVector3 flat = Normalise(velocity);
                flat.y = 0.0f;
                PXDataMessage<QEVector3, CAM_SHOOT_DIRECTION> m;
                m.Init(flat);
                ((QEProp*)cam)->Message(&m);
            }
            bLiquidFireSound = true;
            // Steering takes effect on the next blob. The twist wraps instead of stopping at a
            // limit, and a full turn takes two seconds at full stick.
            torsoTwist = PXMath_NormaliseAngle(torsoTwist - dt * kPi * stickX);
        } else {
            if (TriggerRelease()) {
                SendCamera(CAM_SHOOT_OFF);
            }
            torsoTwist = PXMath_Smooth(torsoTwist, 0.0f, kEaseRate, dt);
        }
        break;

    case WEAPON_STRIKE:
        // Charges whether or not the trigger is held. The clamp ends on exactly 1.0, which the
        // full-charge tests here and in StrikeAimingPicture rely on.
        power = Clamp(power + kChargeRate * dt, 0.0f, 1.0f);
        if ((satelliteStrike && satelliteStrike->state != SatelliteStrike::SS_IDLE) || power < 1.0f) {
            break;
        }
        // As with liquid fire, this frame only enters Other; aiming starts on a later one. The
        // inner test is narrower, so a refused state leaves bStrikeTargeting unset.
        if (CanFireSecondary() && (bPress || (bHeld && s != STATE_OTHER))) {
            if ((s == STATE_IDLE || s == STATE_MOVE || s == STATE_FIRST_PERSON) && s != STATE_HELD) {
                SetState(STATE_OTHER, false);
                bStrikeTargeting = true;
                SendCamera(CAM_PLAYER_ADJUST_OFF);
                SendCamera(CAM_SMOOTH_BEHIND_ON);
            }
            break;
        }
        if (!bStrikeTargeting) {
            break;
        }
        if (bHeld) {
            if (s == STATE_FIRST_PERSON) {
                torsoTwist = PXMath_Smooth(torsoTwist, 0.0f, kEaseRate, dt);
            } else {
                // From the centre to either limit takes about 0.69 s at full stick, 0.96 / 1.396,
                // measured in the update's own time step.
                torsoTwist = Clamp(torsoTwist - dt * CHARGE_YAW_ROT_SPEED * stickX, -UPPERBODY_MAX_YAW_GRAV,
                                   UPPERBODY_MAX_YAW_GRAV);
                // Per frame, not per second, also under the slow motion:
                // the aim was tuned that way.
                aimReach = Clamp(aimReach + kReticuleStep * stickY, kReticuleMin, kReticuleMax);
            }
        } else if (TriggerRelease()) {
            // Clearing the flag and the charge together means another shot needs a full recharge
            // and a new entry into aiming. The two camera messages undo the pair sent on entry.
            bStrikeTargeting = false;
            if (satelliteStrike) {
                satelliteStrike->Fire(aimTarget.ToVector3());
            }
            power = 0.0f;
            SendCamera(CAM_PLAYER_ADJUST_ON);
            SendCamera(CAM_SMOOTH_BEHIND_OFF);
        }
        break;

    case WEAPON_DRILLS:
        // A press only switches the drills on; the matching off message is sent by
        // SetCurrentWeapon. CanFireSecondary is not asked, so this works in mid-air too.
        if (bPress && orbitingWeapon) {
            orbitingWeapon->SimpleMessage(OrbitingWeapon::MSG_FUNCTION_ON);
        }
        break;

    default:
        break;
    }
}
