// The plane's flight model and manoeuvres: the state table, the roll
// spring, turning, height keeping, moving, and the states.
#include <cmath>

#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QESceneManager.h"
#include "framework/input/PXInput.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "framework/PropFlags.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/camera/PXCamera.h"
#include "game/camera/PXCameraMessages.h"
#include "game/craft/plane/FighterMinigame.h"
#include "game/craft/plane/FighterPlane.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;
// An analogue control counts as down from 16 of 255, about 0.063, so slight trigger noise below
// that is ignored.
constexpr float kPressed = 16.0f / 255.0f;

// One node of a stunt: position = P0 + f F + u U, and its rotation; yaw
// and roll are added to the plane's own when the add flags say so.
struct StuntNode {
    // f runs along the heading and u along world up, both in world units measured from where the
    // stunt began.
    float f, u;
    float pitch;
    float yawAdd; // added to yaw0
    bool bRoll0;  // the node keeps the roll on entry
};

// The pitch keys are sums of single-precision steps, as the flight
// reads them.
const StuntNode kDuck[] = {
    {0.0f, 0.0f, 0.0f, 0.0f, false},
    {450.00003f, 0.0f, -1.41371667f, 0.0f, false},
    {-150.0f, -400.0f, -1.2566371f, 0.0f, false},
    {-1500.0f, -360.0f, -0.785398185f, 0.0f, false},
    {-600.0f, 160.0f, 0.471238941f, 0.0f, false},
    {0.0f, 0.0f, 0.0f, 0.0f, false},
};
// The pitch keys run to -6.283185, one whole turn, so the plane leaves the loop with its entry
// attitude, 400 units further along its heading. The key before it goes slightly past a full turn
// and the last one eases back.
const StuntNode kLTurn[] = {
    {0.0f, 0.0f, 0.0f, 0.0f, false},
    {400.0f, 0.0f, -0.785398f, 0.0f, false},
    {1000.0f, 300.0f, -2.042035f, 0.0f, false},
    {400.0f, 700.0f, -3.455752f, 0.0f, false},
    {-400.0f, 350.0f, -4.712389f, 0.0f, false},
    {1.0f, -100.0f, -5.890486f, 0.0f, false},
    {200.0f, 0.0f, -6.361725f, 0.0f, false},
    {400.0f, 0.0f, -6.283185f, 0.0f, false},
};
const StuntNode kSTurn[] = {
    {0.0f, 0.0f, 0.0f, 0.0f, true},
    {400.0f, 0.0f, -0.785398f, 0.0f, false},
    {700.0f, 50.0f, -1.963495f, 0.0f, false},
    {1000.0f, 300.0f, -3.141593f, 0.0f, false},
    {600.0f, 500.0f, -3.926991f, kPi, false},
    {300.0f, 75.0f, -3.298672f, kPi, false},
    {-200.0f, 25.0f, -3.110177f, kPi, false},
    {-400.0f, 0.0f, -3.141593f, kPi, false},
};

} // namespace

#define ROW(enter, exit, update) {enter, exit, update}
// The rows are found by state number, so their order must match the STATE_ values. The three path
// stunts share one update and one exit; they differ in the nodes their enter method loads and in
// the places where the update asks fsm for the current state.
const PXStateMachine<FighterPlane>::State FighterPlane::fighterPlaneStates[FighterPlane::STATE_COUNT] = {
    ROW(nullptr, nullptr, nullptr),
    ROW(nullptr, nullptr, nullptr),
    ROW(&FighterPlane::ActiveEnter, nullptr, &FighterPlane::ActiveUpdate),
    ROW(nullptr, nullptr, &FighterPlane::NoInputUpdate),
    ROW(&FighterPlane::DuckEnter, &FighterPlane::STurnExit, &FighterPlane::STurnUpdate),
    ROW(&FighterPlane::LTurnEnter, &FighterPlane::STurnExit, &FighterPlane::STurnUpdate),
    ROW(&FighterPlane::BoostEnter, &FighterPlane::BoostExit, &FighterPlane::BoostUpdate),
    ROW(&FighterPlane::STurnEnter, &FighterPlane::STurnExit, &FighterPlane::STurnUpdate),
    ROW(&FighterPlane::DieingEnter, &FighterPlane::DieingExit, &FighterPlane::DieingUpdate),
    ROW(&FighterPlane::DeadEnter, &FighterPlane::DeadExit, &FighterPlane::DeadUpdate),
    ROW(&FighterPlane::TurnToPlayEnter, &FighterPlane::TurnToPlayExit, &FighterPlane::TurnToPlayUpdate),
    ROW(&FighterPlane::PowerTurnEnter, &FighterPlane::PowerTurnExit, &FighterPlane::PowerTurnUpdate),
    ROW(&FighterPlane::RollEnter, &FighterPlane::RollExit, &FighterPlane::RollUpdate),
};
#undef ROW

// ---------------------------------------------------------------- input

bool FighterPlane::Held(int control) const { return pInput && pInput->controls[control] >= kPressed; }

bool FighterPlane::NewlyPressed(int control) const {
    // True only on the frame where the control crosses the threshold upward, so holding the button
    // does not start a second stunt. Without input it is false, which lets CheckFlip and CheckRoll
    // read pInput after this test.
    return pInput && pInput->controls[control] >= kPressed && pInput->prevControls[control] < kPressed;
}

bool FighterPlane::OutsidePlayArea() const {
    // With no minigame or no matrix the plane counts as inside, so no turn back is forced on it.
    return pMinigame && pLocalToWorld && !pMinigame->InPlayArea(GetPos());
}

// ---------------------------------------------------------------- maths

void FighterPlane::RollSpring(float target, float w) {
    // The critically damped spring in its rational form of exp(-h): no
    // overshoot, and the same path at any frame time.
    const float h = w * dt;
    // The polynomial stands in for exp(h): at h = 1 it is 2.715, giving e = 0.368, the same as
    // exp(-1) to three places. At dt = 0, e is 1 and t is 0, so nothing moves.
    const float e = 1.0f / (1.0f + h + 0.48f * h * h + 0.235f * h * h * h);
    // t must be taken from the old velocity and the old roll, before either of the next two lines
    // changes them. Roll is not wrapped here, which is what lets RollUpdate aim past a full turn.
    const float t = (angularVelocity.z + w * (roll - target)) * dt;
    angularVelocity.z = (angularVelocity.z - w * t) * e;
    roll = target + (roll - target + t) * e;
}

void FighterPlane::CalculateRoll(bool useStick) {
    FighterPlaneDescriptor* d = GetDescriptor();
    const float x = useStick && pInput ? pInput->leftStickX : 0.0f;
    // Positive roll banks left, so stick right gives a negative target. With useStick false or no
    // input the target is 0 and the plane levels itself.
    RollSpring(-x * d->maxRoll, d->rollSpeed);
}

void FighterPlane::CalculateYaw(float rate) {
    FighterPlaneDescriptor* d = GetDescriptor();
    // The damping holds the turn rate far below maxYaw (about 0.17 rad/s
    // at full bank); the smoothing toward yaw + rate then turns the plane
    // at about 1.32 rad/s. The bound only guards odd types.
    float turn = PXMath_Dampen(angularVelocity.y, d->yawDampen, dt);
    // Bank drives the turn: full left bank adds dt to the rate, half bank adds half of that, and a
    // level plane adds nothing and lets the damping bring the rate down. maxRoll must not be zero.
    turn += dt * roll / d->maxRoll;
    turn = fminf(fmaxf(turn, -d->maxYaw), d->maxYaw);
    angularVelocity.y = turn;
    // The target always sits turn ahead of the current yaw, so a larger rate turns the plane
    // faster for the same bank. That is how boosting (0.75 times) widens the turn and the power
    // turn (1.7 times) tightens it.
    yaw = PXMath_NormaliseAngle(PXMath_Smooth(yaw, yaw + turn, rate, dt));
}

void FighterPlane::CalculatePitch() {
    // Underdamped (it overshoots by up to about 125 units from 400 above)
    // but it settles at every frame time.
    const float d = pLocalToWorld ? GetPos().y - cruiseHeight : 0.0f;
    float wanted = 0.0f;
    if (fabsf(d) > 1.0f) {
        // Positive pitch is nose down, so being too high asks for a dive: 50 units above cruise
        // height wants 0.5 rad, and 100 or more is held at 1 rad. Within one unit the plane flies
        // level.
        wanted = fminf(fmaxf(d / 100.0f, -1.0f), 1.0f);
    }
    pitch = PXMath_Smooth(pitch, wanted, 3.0f, dt);
}

void FighterPlane::RebuildRotation(bool withPitch) {
    if (!pLocalToWorld) {
        return;
    }
    // The matrix is built afresh from identity, so the position has to be saved first and put back
    // at the end.
    const QEVector3 at = GetPos();
    Matrix m;
    m.SetIdentity();
    m.SetRotationRoll(roll);
    // The rotate calls read from t and write to m, so t must be brought up to date after each
    // step. The order is roll, then pitch, then yaw; changing it would give another attitude for
    // the same angles.
    Matrix t = m;
    if (withPitch) {
        m.RotatePitch(&t, pitch);
        t = m;
    }
    m.RotateYaw(&t, yaw);
    m.SetTranslation(at);
    *pLocalToWorld = m;
}

void FighterPlane::MoveBy(const QEVector3& move) {
    if (!pLocalToWorld) {
        return;
    }
    // Until the collision object is ready the move is applied directly, with nothing to stop it.
    if (!bCollisionReady) {
        pLocalToWorld->SetTranslation(GetPos() + move);
        return;
    }
    // The plane's own spheres would stop its sphere.
    collisionInfo.enabled = 0;
    QEVector3 step = move;
    collision.Update(&step, 0.0f);
    // The position comes from the collision object, not from the requested move, so an obstacle
    // can leave the plane short of it. The displacement field still holds what was asked for.
    pLocalToWorld->SetTranslation(collision.GetPos());
    collisionInfo.enabled = 1;
}

void FighterPlane::ApplyPYRAndImpulse() {
    // The rotation comes first so that the direction used below already includes this frame's
    // roll, pitch and yaw.
    RebuildRotation(true);
    if (!pLocalToWorld) {
        return;
    }
    displacement = GetDir() * (speed * dt);
    MoveBy(displacement);
}

void FighterPlane::UpdateCameraInfo() {
    if (!pCamera || !pLocalToWorld) {
        return;
    }
    Matrix ahead = *pLocalToWorld;
    // The camera is given a point 400 units ahead of the nose, with the plane's own rotation.
    // Callers do this after moving, so the camera gets the new position.
    ahead.SetTranslation(GetPos() + GetDir() * 400.0f);
    HeroDataMessage m;
    m.Init(ahead);
    m.pCollisionInfo = &collisionInfo;
    pCamera->Message(&m);
}

void FighterPlane::ApplyStuntFlipUpdate() {
    if (!pLocalToWorld) {
        return;
    }
    float inv = 1.0f;
    // stuntTime runs from 0 to 1 and indexes both the path and the rotation keys. An empty path
    // keeps the plane where it is.
    const QEVector3 point = stuntPath.numNodes > 0 ? stuntPath.GetMeasure(stuntTime, &PXSpline_PositionMixer, &inv)
                                                   : GetPos();
    const QEVector3 from = bCollisionReady ? collision.GetPos() : GetPos();
    // Measured from where the plane really is to where the path says it should be, so a step cut
    // short by a collision is made up later instead of shifting the rest of the stunt.
    displacement = point - from;
    QEVector3 pyr;
    stuntRotations.GetPYR(&pyr, stuntTime);
    pitch = pyr.x;
    yaw = pyr.y;
    targetRoll = pyr.z;
    // Past 0.45 of the S turn the roll keys are overridden, and the plane is driven to half a
    // roll, which rights it after the half loop has turned it over.
    if (fsm.GetState() == STATE_STURN && stuntTime > 0.45f) {
        targetRoll = kPi;
    }
    // Pitch and yaw are taken straight from the keys, but roll follows through the spring, at
    // twice the normal stiffness to keep up with the stunt.
    RollSpring(targetRoll, 2.0f * GetDescriptor()->rollSpeed);
    RebuildRotation(true);
    MoveBy(displacement);
    UpdateCameraInfo();
}

// ---------------------------------------------------------------- transitions

bool FighterPlane::EnterIf(bool condition, int state) {
    // Returning the condition lets the checks be chained with ||, so the first one that changes
    // state stops the rest.
    if (condition) {
        fsm.SetState(this, state);
    }
    return condition;
}

bool FighterPlane::CheckPlayArea() { return EnterIf(OutsidePlayArea(), STATE_STURN); }

bool FighterPlane::CheckBoost() {
    // Starting needs more than 0.1 power, although a running boost may drain to 0. The gap stops a
    // nearly empty plane from flicking in and out of boost.
    return EnterIf(!CutscenePlaying() && Held(CONTROL_BOOST) && power > 0.1f, STATE_BOOST);
}

bool FighterPlane::CheckPowerTurn() { return EnterIf(Held(CONTROL_POWER_TURN), STATE_POWER_TURN); }

bool FighterPlane::CheckFlip() {
    if (CutscenePlaying() || !NewlyPressed(CONTROL_STUNT) || !(power > 0.2f)) {
        return false;
    }
    const float y = pInput->leftStickY, x = pInput->leftStickX;
    // The vertical stick is tested first, so a diagonal such as (0.7, 0.7) gives the S turn and
    // not a roll. A purely sideways stick returns false and is left for CheckRoll.
    if (y >= 0.5f) {
        fsm.SetState(this, STATE_STURN);
    } else if (y <= -0.5f) {
        fsm.SetState(this, STATE_DUCK);
    } else if (fabsf(x) < 0.5f) {
        fsm.SetState(this, STATE_LTURN);
    } else {
        return false;
    }
    return true;
}

bool FighterPlane::CheckRoll() {
    if (CutscenePlaying() || !NewlyPressed(CONTROL_STUNT) || !(power > 0.2f)) {
        return false;
    }
    const float x = pInput->leftStickX;
    if (x >= 0.5f) {
        // The side must be set before the state changes, since RollEnter reads it.
        bTurnLeft = false;
    } else if (x <= -0.5f) {
        bTurnLeft = true;
    } else {
        return false;
    }
    fsm.SetState(this, STATE_ROLL);
    return true;
}

void FighterPlane::ActiveTransition() {
    // The order is the priority: leaving the play area beats everything the player asks for, and
    // at most one of these checks changes the state in a frame.
    if (CheckPlayArea() || CheckBomb() || CheckBoost() || CheckPowerTurn() || CheckFlip()) {
        return;
    }
    CheckRoll();
}

// ---------------------------------------------------------------- normal flight

void FighterPlane::ActiveEnter() {
    for (GlideTrail& t : trails) {
        t.bEnabled = true;
    }
    PropFlagsSet(&flags, PROPFLAG_VISIBLE);
    if (GetDescriptor()->bAmbientSound) {
        bAmbientOn = true;
        bAmbientDip = false;
    }
}

void FighterPlane::ActiveUpdate() {
    FighterPlaneDescriptor* d = GetDescriptor();
    // Power refills by one unit per second here, up to maxPower; boosts, rolls and path stunts
    // spend it at the same pace.
    power = fminf(fmaxf(power + dt, 0.0f), d->maxPower);
    speed = PXMath_Smooth(speed, targetSpeed, d->acceleration, dt);
    CheckFire();
    CalculateRoll(true);
    CalculateYaw(d->yawSpeed);
    CalculatePitch();
    ApplyPYRAndImpulse();
    UpdateCameraInfo();
    ActiveTransition();
}

void FighterPlane::NoInputUpdate() {
    // Roll returns to level, while speed, power and pitch stay as they were on entry. No
    // transition is checked here, so other code has to move the plane out of this state.
    CalculateRoll(false);
    CalculateYaw(GetDescriptor()->yawSpeed);
    ApplyPYRAndImpulse();
    UpdateCameraInfo();
}

void FighterPlane::BoostEnter() {
    targetSpeed = 2.0f * GetDescriptor()->maxSpeed;
    speedLines.Enable();
}

void FighterPlane::BoostUpdate() {
    FighterPlaneDescriptor* d = GetDescriptor();
    if (Held(CONTROL_BOOST)) {
        power = fmaxf(power - dt, 0.0f);
        // An empty boost does not leave the state while the button is held; the plane just eases
        // back to maxSpeed. Power starts to refill after release, in the active state.
        if (power <= 0.0f) {
            speedLines.Disable();
            targetSpeed = d->maxSpeed;
        } else {
            speedLines.Enable();
        }
        speed = PXMath_Smooth(speed, targetSpeed, d->acceleration, dt);
    } else {
        fsm.SetState(this, STATE_ACTIVE);
    }
    CheckFire();
    CalculateRoll(true);
    CalculateYaw(0.75f * d->yawSpeed);
    CalculatePitch();
    ApplyPYRAndImpulse();
    UpdateCameraInfo();
    // These run after the release test above, so a stunt or the play area check can still replace
    // the active state chosen there in the same frame.
    if (!CheckPlayArea() && !CheckBomb() && !CheckFlip()) {
        CheckRoll();
    }
}

void FighterPlane::BoostExit() {
    speedLines.Disable();
    targetSpeed = GetDescriptor()->maxSpeed;
}

void FighterPlane::PowerTurnEnter() { targetSpeed = 0.5f * GetDescriptor()->maxSpeed; }

void FighterPlane::PowerTurnUpdate() {
    FighterPlaneDescriptor* d = GetDescriptor();
    power = fminf(fmaxf(power + dt, 0.0f), d->maxPower);
    speed = PXMath_Smooth(speed, targetSpeed, d->acceleration, dt);
    if (!(Held(CONTROL_POWER_TURN) && power > 0.0f)) {
        fsm.SetState(this, STATE_ACTIVE);
    }
    // Checked after the button test, so leaving the play area wins even on the frame the button is
    // released.
    if (!CheckPlayArea()) {
        CheckBomb();
    }
    CheckFire();
    CalculateRoll(true);
    CalculateYaw(1.7f * d->yawSpeed);
    CalculatePitch();
    ApplyPYRAndImpulse();
    UpdateCameraInfo();
}

void FighterPlane::PowerTurnExit() { targetSpeed = GetDescriptor()->maxSpeed; }

// ---------------------------------------------------------------- stunts

void FighterPlane::PlayTurnSound() {
    if (turnVoice) {
        // The previous sound is faded out before its handle is overwritten below; otherwise a
        // voice still playing could no longer be reached through turnVoice.
        TakeAndFadeSound(&turnVoice, 0.25f);
    }
    const int sound = GetDescriptor()->turnSound;
    turnVoice = sound && pLocalToWorld ? PXSound_Play3d(sound, GetPosPtr(), 0, -1, 0.0f, true) : 0;
}

void FighterPlane::StartStunt(int state) {
    FighterPlaneDescriptor* d = GetDescriptor();
    // The full loop is the default; the other two states replace both the table and its count.
    const StuntNode* nodes = kLTurn;
    int count = (int)(sizeof kLTurn / sizeof kLTurn[0]);
    if (state == STATE_DUCK) {
        nodes = kDuck;
        count = (int)(sizeof kDuck / sizeof kDuck[0]);
    } else if (state == STATE_STURN) {
        nodes = kSTurn;
        count = (int)(sizeof kSTurn / sizeof kSTurn[0]);
    }
    const float yaw0 = yaw, roll0 = roll;
    stuntTime = 0.0f;
    pitch = 0.0f;
    targetSpeed = d->maxSpeed;
    // The old path and keys must be cleared, because the loop below appends to them.
    stuntPath.numNodes = 0;
    stuntPath.totalLength = 0.0f;
    stuntRotations.Reset();
    const QEVector3 p0 = pLocalToWorld ? GetPos() : QEVector(0.0f, 0.0f, 0.0f);
    // The heading is taken once, at entry, so the whole path stays fixed in the world and the
    // stick cannot bend it.
    const QEVector3 f = pLocalToWorld ? GetDir() : QEVector(0.0f, 0.0f, -1.0f);
    const QEVector3 up = QEVector(0.0f, 1.0f, 0.0f);
    for (int i = 0; i < count; i++) {
        // For example, the loop's third node (1000, 300), entered at (0, 500, 0) while heading
        // along -Z, lands at (0, 800, -1000).
        stuntPath.AddNode(p0 + f * nodes[i].f + up * nodes[i].u);
        stuntRotations.Add(QEVector(nodes[i].pitch, yaw0 + nodes[i].yawAdd, nodes[i].bRoll0 ? roll0 : 0.0f));
    }
    stuntPath.Smooth();
    if (d->bAmbientSound) {
        bAmbientDip = true;
        dipFadeTime = d->fadeInOut;
        dipQuietTime = d->fadeQuietTime;
    }
    PlayTurnSound();
    if (state == STATE_STURN) {
        // The wingmen cross over as their leader turns about.
        SwapWingManSide();
    }
}

void FighterPlane::DuckEnter() { StartStunt(STATE_DUCK); }
void FighterPlane::LTurnEnter() { StartStunt(STATE_LTURN); }
void FighterPlane::STurnEnter() { StartStunt(STATE_STURN); }

void FighterPlane::STurnUpdate() {
    FighterPlaneDescriptor* d = GetDescriptor();
    power = fmaxf(power - dt, 0.0f);
    CheckFire();
    speed = PXMath_Smooth(speed, targetSpeed, d->acceleration, dt);
    // The pace follows the plane's speed: at maxSpeed it is 0.55 of the path per second, or about
    // 1.8 seconds in all before the phases below change it. It is worked out afresh each frame, so
    // those phases pull it from this base toward their own value.
    float rate = 0.55f * speed / d->maxSpeed;
    if (stuntTime > 0.3f && stuntTime < 0.43f) {
        rate = PXMath_Smooth(rate, 0.4f, 26.0f, dt);
        if (fsm.GetState() == STATE_STURN && pCamera) {
            // Sent on every frame inside this window, not once per stunt.
            pCamera->SimpleMessage(1137);
        }
    } else if (stuntTime >= 0.43f && stuntTime < 0.6f) {
        rate = PXMath_Smooth(rate, 0.2f, 26.0f, dt);
    } else if (stuntTime >= 0.6f && stuntTime < 0.8f) {
        rate = PXMath_Smooth(rate, 0.6f, 26.0f, dt);
    } else if (stuntTime >= 0.8f && stuntTime < 1.0f) {
        rate = PXMath_Smooth(rate, 0.5f, 26.0f, dt);
    }
    // Clamped so that the path is not read beyond its end and the finish test below is met
    // exactly.
    stuntTime = fminf(fmaxf(stuntTime + dt * rate, 0.0f), 1.0f);
    ApplyStuntFlipUpdate();
    // The net heading of a stunt is what the rotation splits out here.
    if (pLocalToWorld) {
        yaw = PXMath_NormaliseAngle(pLocalToWorld->GetRotationPYR().y);
    }
    if (stuntTime >= 1.0f) {
        if (OutsidePlayArea()) {
            // A plane still outside after a duck or loop gets an S turn; if the S turn itself
            // ended outside, steering back to the centre takes over, so S turns do not repeat
            // endlessly.
            fsm.SetState(this, fsm.GetState() == STATE_STURN ? STATE_TURN_TO_PLAY : STATE_STURN);
        } else {
            fsm.SetState(this, STATE_ACTIVE);
        }
    }
}

void FighterPlane::STurnExit() {
    speed = GetDescriptor()->maxSpeed;
    if (pLocalToWorld) {
        yaw = PXMath_NormaliseAngle(pLocalToWorld->GetRotationPYR().y);
    }
    // A loop ends with pitch near -6.28. Left in place, CalculatePitch would smooth it back to 0
    // and swing the plane through another whole loop; the heading has already been saved in yaw.
    roll = pitch = 0.0f;
    angularVelocity.y = 0.0f;
}

// ---------------------------------------------------------------- roll

void FighterPlane::RollEnter() {
    stuntTime = 0.0f;
    pitch = 0.0f;
    targetSpeed = GetDescriptor()->maxSpeed;
    // A bank the way of the roll counts toward the turn.
    const bool leaning = bTurnLeft ? roll > 0.0f : roll < 0.0f;
    // Entering a left roll already banked 0.5 to the left starts the count at 0.5; banked 0.5 to
    // the right it starts at -0.5, because the plane must first come back through level.
    rollTurned = leaning ? fabsf(roll) : -fabsf(roll);
    PlayTurnSound();
}

void FighterPlane::RollUpdate() {
    FighterPlaneDescriptor* d = GetDescriptor();
    CheckFire();
    power = fmaxf(power - dt, 0.0f);
    speed = PXMath_Smooth(speed, targetSpeed, 8.0f, dt);
    stuntTime += dt;
    // The target lies beyond a full turn by the greatest bank, so the spring is still turning as
    // it passes 2 pi instead of slowing to a stop there.
    targetRoll = kTwoPi + d->maxRoll;
    if (!bTurnLeft) {
        targetRoll = -targetRoll;
    }
    const float before = roll;
    RollSpring(targetRoll, 0.67f * d->rollSpeed);
    rollTurned += fabsf(roll - before);
    if (pLocalToWorld) {
        const QEVector3 z = *pLocalToWorld->ZAxis3();
        // A level vector pointing to the plane's right: with Z at (0, 0, 1) it is (-1, 0, 0), and
        // the model's left is +X. A left roll therefore subtracts it.
        const QEVector3 side = QEVector(-z.z, 0.0f, z.x);
        // The sideways push follows a curve over the progress of the roll, and never falls below a
        // quarter of the forward speed.
        const float sideSpeed = fmaxf(1.5f * PXMath_GetPointOnCurve(fabsf(rollTurned) / kRollEnd), 0.25f);
        QEVector3 move = bTurnLeft ? GetDir() - side * sideSpeed : GetDir() + side * sideSpeed;
        // Dropping the vertical part keeps the requested move level, to match the rotation built
        // without pitch.
        move.y = 0.0f;
        displacement = move * (speed * dt);
        RebuildRotation(false);
        MoveBy(displacement);
    }
    // The two second limit ends the roll even if the turned angle never reaches kRollEnd.
    if (fabsf(rollTurned) >= kRollEnd || stuntTime >= 2.0f) {
        fsm.SetState(this, OutsidePlayArea() ? STATE_STURN : STATE_ACTIVE);
    }
    UpdateCameraInfo();
}

void FighterPlane::RollExit() {
    speed = GetDescriptor()->maxSpeed;
    // Taking off the full turn leaves the same attitude but a small angle: a left roll ending at
    // 6.5 becomes about 0.22. Otherwise CalculateRoll would unwind the whole turn.
    roll += bTurnLeft ? -kTwoPi : kTwoPi;
}

// ---------------------------------------------------------------- turn back

void FighterPlane::TurnToPlayEnter() {
    stuntTime = 0.0f;
    targetSpeed = GetDescriptor()->maxSpeed;
    TurnToPlayUpdate();
    // The update just above may already have left this state. Testing again keeps the view
    // override from being raised after the exit, which is what clears it, has run.
    if (fsm.GetState() == STATE_TURN_TO_PLAY && pCamera && !bViewOverride) {
        bViewOverride = bViewEnterPending = true;
    }
}

void FighterPlane::TurnToPlayUpdate() {
    FighterPlaneDescriptor* d = GetDescriptor();
    speed = PXMath_Smooth(speed, targetSpeed, 8.0f, dt);
    if (pMinigame && pLocalToWorld) {
        QEVector3 to = pMinigame->GetCentrePoint() - GetPos();
        to = Normalise(to);
        // The model's +X is its left.
        bTurnLeft = pLocalToWorld->XAxis3()->Dot(to) > 0.0f;
        // The bank grows with the angle to the centre: facing it gives 0, 60 degrees off gives
        // half of maxRoll, and 90 degrees or more gives all of it. The plane therefore levels out
        // as it lines up.
        const float bank = fminf(fmaxf(d->maxRoll * (1.0f - GetDir().Dot(to)), 0.0f), d->maxRoll);
        targetRoll = bTurnLeft ? bank : -bank;
    }
    RollSpring(targetRoll, d->rollSpeed);
    CalculateYaw(d->yawSpeed);
    CalculatePitch();
    ApplyPYRAndImpulse();
    UpdateCameraInfo();
    stuntTime += dt;
    if (!pMinigame || !OutsidePlayArea()) {
        // With no minigame there is no area to return to, so the state ends on its first update.
        fsm.SetState(this, STATE_ACTIVE);
    } else if (stuntTime > kTurnToPlayTime) {
        // stuntTime counts seconds in this state, not a share of a path. A plane that has not got
        // back inside by the limit is lost.
        fsm.SetState(this, STATE_DEAD);
    }
}

void FighterPlane::TurnToPlayExit() {
    // The view exit is raised only when an override was set, so each exit has an entry before it.
    if (pCamera && bViewOverride) {
        bViewOverride = false;
        bViewExitPending = true;
    }
}

