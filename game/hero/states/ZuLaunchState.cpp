/*
 * Throws the hero into the air at the velocity a launch message carries and lets the stick steer
 * him while he rises. Enter sets that velocity once, and Update then replaces just its horizontal
 * part while the stick is deflected. Transition asks for Fall as soon as the vertical velocity is
 * negative.
 */
#include "game/hero/states/ZuLaunchState.h"

#include "engine/core/System_GC.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/hero/ZuUtils.h"
#include "game/hero/states/ZuAirTools.h"
#include "platform/os.h"

const float ZuLaunchState::kMinLaunchSpeed = 1.0f;

namespace {
enum { ANIM_SHOOT_UP = 64 };
const float kAtOnce = 540000.0f;
const float kSteerTurnRate = 24.0f;
const float kSteerSpeed = 270.0f;
const float kHorizAccel = 3800.0f;
} // namespace

void ZuLaunchState::Enter(QEMessage* msg) {
    Zu* zu = pZu;
    LaunchMessage* launch = msg_cast<LaunchMessage>(msg);
    const QEVector3 v = launch ? launch->velocity : QEVector(0.0f, 0.0f, 0.0f);
    zu->abilities &= ~(u32)ZU_ABILITY_GROUND_GLUE;
    zu->SetAnim(ANIM_SHOOT_UP, 0.06f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    // The speed is the full 3D length, so a launch of (300, 400, 0) sets a terminal velocity of
    // 500.
    const float speed = v.Magnitude();
    if (speed < kMinLaunchSpeed) {
        OSReport("hero: a launch at %g keeps the terminal velocity %g\n", speed, zu->terminalVelocity);
    } else {
        zu->SetTerminalVelocity(speed);
    }
    zu->SetDesiredVelocity(v, kAtOnce);
    ZuAir_Camera(zu, MSG_GC2_LAUNCH_ON);
    ZuAir_Camera(zu, MSG_GC2_HOLD_CURRENT_DIRECTION_ON);
}

void ZuLaunchState::Update() {
    Zu* zu = pZu;
    const float m = ZuAir_Stick(zu);
    if (m != 0.0f) {
        // Steering replaces the launch's horizontal velocity instead of adding to it: half
        // deflection asks for 135 units a second, whatever the launch gave.
        const QEVector3 v = zu->CalcTurnDir(kSteerTurnRate) * (kSteerSpeed * m);
        zu->SetDesiredVelocityHoriz(v, kHorizAccel);
        zu->bodyRotation.YawTowards(v, (float)ZU_ROTATION_AT_ONCE);
    } else {
        // Straight up has no heading: the facing stays.
        zu->bodyRotation.YawTowards(QEVector(zu->velocity.x, 0.0f, zu->velocity.z), (float)ZU_ROTATION_AT_ONCE);
    }
}

void ZuLaunchState::Transition() {
    Zu* zu = pZu;
    if (zu->TryChangeState(zu->velocity.y < 0.0f, Zu::STATE_FALL, nullptr, false) || zu->AirToLandTransition() ||
        zu->AnyToGrindRailTransition()) {
        return;
    }
    zu->AirToWaterTransition();
}
