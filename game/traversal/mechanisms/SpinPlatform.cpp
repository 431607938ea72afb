/*
 * Flips a platform about its pitch axis, either after riders have stood through a shake or at once
 * when a boomerang strikes. UpdateRotate reads the pose, lets the function of the current state
 * change it and writes it back. Message and Reset steer that path through the shared state,
 * stateTime and spinSpeed. Each full turn halves the speed until it falls below MIN_SPINSPEED;
 * then the platform goes idle and levels out.
 */
#include "game/traversal/mechanisms/SpinPlatform.h"

#include <math.h>

#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/traversal/mechanisms/TurningPlatform.h"

namespace {

const float kPi = 3.14159265359f;
const float kTwoPi = 6.28318530718f;
const float kIdleRate = 3.0f;
const float kShakeRate = 6.0f;
const float kShakeHz = 5.0f;
const float kShakeAmp = 0.3490658f; // 20 degrees

} // namespace

// In rad/s: 120 degrees, two turns and three turns per second. Halved after each turn, the stepped
// speed makes 3 turns (4pi, 2pi, pi, then pi/2 is too slow) and the ranged one 4, ending at
// 0.375pi.
const f32 SpinPlatform::MIN_SPINSPEED = 2.0943952f;
const f32 SpinPlatform::INITIAL_SPINSPEED_STEPPED = 12.566371f;
const f32 SpinPlatform::INITIAL_SPINSPEED_RANGED = 18.849556f;

void SpinPlatformDescriptor::Init() {
    PlatformDescriptor::Init();
    platformDesc.maxTiltAngle = 0.0f;
    searchMask = PROP_Prop;
    sndSpin = sndShake = 0;
}

bool SpinPlatformDescriptor::LoadLine(QEIniLine* line) {
    return PlatformDescriptor::LoadLine(line) || PXSound_LoadLine(line, "sndShake", &sndShake) ||
           PXSound_LoadLine(line, "sndSpin", &sndSpin);
}

void SpinPlatform::Init() {
    Platform::Init();
    state = STATE_IDLE;
    stateTime = 0.0f;
    sidePoint = backPoint = QEVector(0.0f, 0.0f, 0.0f);
    spinSpeed = 0.0f;
    shakeVoice = 0;
}

void SpinPlatform::LoadDone() {
    Platform::LoadDone();
    const float yaw = initialRotation.y;
    BoundingVolume* box = pModel ? pModel->GetBoundingVolume(-1) : nullptr;
    const float half = box ? 0.5f * box->size.x : 0.0f;
    const QEVector3 at = pLocalToWorld ? GetPos() : QEVector(0.0f, 0.0f, 0.0f);
    // Two points half a box width from the centre, fixed at load: at yaw 0 they lie toward -x and
    // +z. _IsCounterClockWise later takes them with the hero's position or the weight's, and its
    // answer picks the sign of the spin.
    sidePoint = at + QEVector(-cosf(yaw), 0.0f, -sinf(yaw)) * half;
    backPoint = at + QEVector(-sinf(yaw), 0.0f, cosf(yaw)) * half;
}

void SpinPlatform::Deinit() {
    PXSound_Stop(&shakeVoice);
    Platform::Deinit();
}

void SpinPlatform::Reset() {
    Platform::Reset();
    spinSpeed = 0.0f;
    stateTime = 0.0f;
    state = STATE_IDLE;
    PXSound_Stop(&shakeVoice);
    shakeVoice = 0;
}

void SpinPlatform::Draw() { GameProp::Draw(); }

void SpinPlatform::Message(QEMessage* message) {
    if (!message) {
        return;
    }
    switch (message->id) {
    case MSG_LOOK_REQUEST:
    case MSG_TARGET_REQUEST_RANG:
        // Returning here skips Platform::Message as well, so the base can't answer either.
        return; // neither a look-at nor a boomerang target
    case MSG_BOOMERANG:
        if (static_cast<BoomerangMessage*>(message)->pBoomerang) {
            const QEVector3 hero = gb.pHeroInterface ? gb.pHeroInterface->GetPos() : QEVector(0.0f, 0.0f, 0.0f);
            spinSpeed = _IsCounterClockWise(backPoint, sidePoint, hero) ? INITIAL_SPINSPEED_RANGED
                                                                         : -INITIAL_SPINSPEED_RANGED;
            stateTime = 0.0f;
            if (GetDescriptor()->sndSpin) {
                PXSound_Play3d(GetDescriptor()->sndSpin, GetPosPtr());
            }
            state = STATE_SPIN;
            // The idle and shake smoothing leave the pitch in [0, 2pi): from
            // near 2pi the first frame would count a turn at once (3.03
            // turns for +6pi, 4.97 for -6pi). Counted from (-pi, pi] every
            // flip makes its whole turns.
            QEVector3 pyr = platform.GetPYR();
            pyr.x = pyr.x > kPi ? pyr.x - kTwoPi : pyr.x;
            platform.SetPYR(pyr);
        }
        break;
    default:
        break;
    }
    Platform::Message(message);
}

void SpinPlatform::PropUpdate() {
    stateTime += gUpdateTimeDelta;
    Platform::PropUpdate();
}

void SpinPlatform::UpdateRotate() {
    QEVector3 pyr = platform.GetPYR();
    switch (state) {
    case STATE_IDLE:
        IdleUpdate(&pyr);
        break;
    case STATE_SHAKE:
        ShakeUpdate(&pyr);
        break;
    case STATE_SPIN:
        SpinUpdate(&pyr);
        break;
    default:
        break;
    }
    // This write replaces the pose, so the state functions must change pyr and not call SetPYR
    // themselves.
    platform.SetPYR(pyr);
}

void SpinPlatform::StartSpin(QEVector3* pyr, float speed) {
    spinSpeed = speed;
    // Starting from level makes the turns whole; the leftover shake angle would otherwise count
    // toward the first one.
    pyr->x = 0.0f;
    stateTime = 0.0f;
    state = STATE_SPIN;
    PXSound_Stop(&shakeVoice);
    if (GetDescriptor()->sndSpin) {
        PXSound_Play3d(GetDescriptor()->sndSpin, GetPosPtr());
    }
}

void SpinPlatform::IdleUpdate(QEVector3* pyr) {
    pyr->x = PXMath_SmoothToAngle(pyr->x, 0.0f, kIdleRate, gUpdateTimeDelta);
    if (platform.GetNumAttached() > 0) {
        stateTime = 0.0f;
        state = STATE_SHAKE;
        if (GetDescriptor()->sndShake) {
            shakeVoice = PXSound_Play3d(GetDescriptor()->sndShake, GetPosPtr());
        }
    }
}

void SpinPlatform::ShakeUpdate(QEVector3* pyr) {
    // The pitch chases the sine rather than taking its value, so the shake grows out of the idle
    // pose without a jump. The goal swings 20 degrees each way, five times a second.
    pyr->x = PXMath_SmoothToAngle(pyr->x, sinf(kTwoPi * kShakeHz * stateTime) * kShakeAmp, kShakeRate,
                                  gUpdateTimeDelta);
    if (stateTime < kShakeSeconds) {
        return;
    }
    const QEVector3 mass = platform.GetCentreOfMass();
    // An offset of exactly zero is read as nobody aboard, as when the riders left during the
    // shake, and the platform goes back to idle.
    if (mass.x != 0.0f || mass.y != 0.0f || mass.z != 0.0f) {
        const QEVector3 weight = GetPos() + mass;
        StartSpin(pyr, _IsCounterClockWise(backPoint, sidePoint, weight) ? INITIAL_SPINSPEED_STEPPED
                                                                          : -INITIAL_SPINSPEED_STEPPED);
    } else {
        stateTime = 0.0f;
        state = STATE_IDLE;
    }
}

void SpinPlatform::SpinUpdate(QEVector3* pyr) {
    pyr->x += spinSpeed * gUpdateTimeDelta;
    // Repeated every frame of the spin, so a rider who lands on it is let go again.
    platform.DetachAll();
    if (fabsf(pyr->x) >= kTwoPi) {
        // One turn is taken off instead of zeroing the angle, so the overshoot carries over: 6.40
        // becomes about 0.12. After the last turn, idle smooths out what remains.
        pyr->x += pyr->x > 0.0f ? -kTwoPi : kTwoPi;
        spinSpeed *= 0.5f;
        if (fabsf(spinSpeed) < MIN_SPINSPEED) {
            spinSpeed = 0.0f;
            stateTime = 0.0f;
            state = STATE_IDLE;
        }
    }
}
