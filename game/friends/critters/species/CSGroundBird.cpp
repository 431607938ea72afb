/*
 * Drives each bird through a state machine whose Enter functions choose an animation and a target
 * and whose Update functions wait for the movement, the animation or a timer to finish. The field
 * makes the birds in LoadDone and initialises them in Resolve. On each frame Update first looks
 * for a disturbance, which overrides the running state, and only then lets the state machine run.
 * groundPosition links the states: a hop moves it, and a bird coming down flies back to it.
 */
#include "game/friends/critters/species/CSGroundBird.h"

#include "engine/core/QEHeap.h"
#include "engine/core/math/QERand.h"
#include "framework/PXMath.h"
#include "framework/PXPath.h"

namespace {

// The rows stand in the order of the STATE_ values, for example STATE_FLYING_SKY is 5 and has the
// sixth row. A new state needs its row at the matching place.
const PXStateMachine<CSGroundBird>::State fsmStates[] = {
    {&CSGroundBird::IdleGroundEnter, nullptr, &CSGroundBird::IdleGroundUpdate},
    {&CSGroundBird::IdlePerchEnter, nullptr, &CSGroundBird::IdlePerchUpdate},
    {&CSGroundBird::FlyingToPerchEnter, nullptr, &CSGroundBird::FlyingToPerchUpdate},
    {&CSGroundBird::FlyingToSkyEnter, nullptr, &CSGroundBird::FlyingToSkyUpdate},
    {&CSGroundBird::FlyingToGroundEnter, nullptr, &CSGroundBird::FlyingToGroundUpdate},
    {&CSGroundBird::FlyingSkyEnter, nullptr, &CSGroundBird::FlyingSkyUpdate},
    {&CSGroundBird::GroundJumpEnter, nullptr, &CSGroundBird::GroundJumpUpdate},
};

CSCritter* MakeGroundBird(CSCritterField* field) { return QE_NEW CSGroundBird(field); }

const float kTween = 0.15f;

// The field's path when it has points (a path of none counts as none).
PXPathSegment* PerchPath(CSCritterField* field) {
    PXPathSegment* path = field->GetPathSegment(0);
    return path && path->GetNumPoints() > 0 ? path : nullptr;
}

} // namespace

void CSCritterFieldGroundBirdDescriptor::Init() {
    for (QEAnim*& a : pIdleAnims) {
        a = nullptr;
    }
    pFlapAnim = pJumpAnim = nullptr;
    movementSettingsJump.Init();
    movementSettingsFly.Init();
    movementSettingsFlyPanic.Init();
    movementSettingsFlyReturn.Init();
    CSCritterFieldDescriptor::Init();
}

bool CSCritterFieldGroundBirdDescriptor::LoadLine(QEIniLine* line) {
    // The chain stops at the first reader that accepts the line, and the base class gets the first
    // try.
    return CSCritterFieldDescriptor::LoadLine(line) || movementSettingsJump.LoadLine("movementSettingsJump", line) ||
           movementSettingsFly.LoadLine("movementSettingsFly", line) ||
           movementSettingsFlyPanic.LoadLine("movementSettingsFlyPanic", line) ||
           movementSettingsFlyReturn.LoadLine("movementSettingsFlyReturn", line);
}

void CSCritterFieldGroundBirdDescriptor::LoadDone() {
    CSCritterFieldDescriptor::LoadDone();
    // Slot 0 is also the one idle used on a perch, so changing the order here changes what perched
    // birds play.
    pIdleAnims[0] = FindAnim("idle02");
    pIdleAnims[1] = FindAnim("eatground");
    pIdleAnims[2] = FindAnim("idlejumparound");
    pFlapAnim = FindAnim("flap");
    pJumpAnim = FindAnim("jump");
}

void CSCritterFieldGroundBird::LoadDone() {
    CSCritterField::LoadDone();
    CreateCritters(MakeGroundBird);
}

void CSCritterFieldGroundBird::Resolve() {
    CSCritterField::Resolve();
    // The birds exist since LoadDone but are initialised here, as their Init reads the field's
    // path for a perch.
    InitCritters();
    collision.InitObstacles();
}

void CSGroundBird::Init() {
    CSAnimatedCritter::Init();
    StartFacingRandomly(true);
    fsm.Init(fsmStates, this, nullptr);
    if (PXPathSegment* path = PerchPath(field)) {
        // More birds than points share the perches in turn.
        perchPosition = path->GetPoint(field->GetCritterIndex(this) % path->GetNumPoints())->GetPos();
    }
    groundPosition = *GetPosition();
    // The upper bound is left out of the draw, so this gives 0 or 1 and about half the birds start
    // in the air. The state machine must be initialised by now, since both branches set a state.
    if (QERand_Int(0, 2) != 0) {
        Fly();
    } else {
        fsm.SetState(this, STATE_IDLE_GROUND, true);
    }
}

void CSGroundBird::Deinit() {
    fsm.Deinit(this);
    CSAnimatedCritter::Deinit();
}

void CSGroundBird::Update() {
    CSAnimatedCritter::Update();
    // Each reaction below returns at once, so the state that Fly enters gets its first update on
    // the next frame.
    const int state = fsm.GetState();
    // A bird already on its way down can be scared up again, but one in a ground jump finishes the
    // hop first. The obstacle test comes first, and when it answers true the hero's test is not
    // called.
    if (state == STATE_IDLE_GROUND || state == STATE_FLYING_TO_GROUND) {
        if (field->GetCollision()->IsReactionInducingObstacleNear(this, nullptr) ||
            field->IsReactionInducingHeroNear(this)) {
            Fly();
            return;
        }
    }
    if (state == STATE_IDLE_GROUND && field->GetWeaponHit(this)) {
        Fly();
        return;
    }
    fsm.Update(this);
}

QEVector3 CSGroundBird::GenerateSkyPosition() {
    // x and z range to both sides of zero while y stays between 0.25 and 0.5, which keeps the
    // targets overhead.
    return field->GeneratePointInField(this, QEVector(-0.4f, 0.25f, -0.4f), QEVector(0.4f, 0.5f, 0.4f), false);
}

// Without a perch path perchPosition is still all zero, so the perch state must not be chosen
// then.
void CSGroundBird::Fly() { fsm.SetState(this, PerchPath(field) ? STATE_FLYING_TO_PERCH : STATE_FLYING_TO_SKY); }

bool CSGroundBird::IsGroundSafe() {
    CSCritterFieldDescriptor* d = GetFieldDescriptor();
    // The hero's test plays the reaction sound each time it answers true,
    // here too, so a bird circling over a near hero calls every frame.
    if (!d->bReactToEachOther && !d->bReactToOtherCritters) {
        return !field->IsReactionInducingHeroNear(this);
    }
    return !field->GetCollision()->IsReactionInducingObstacleNear(this, nullptr);
}

void CSGroundBird::SetRandomIdleAnim() {
    SetAnim(Desc()->pIdleAnims[QERand_Int(0, CSCritterFieldGroundBirdDescriptor::IDLE_ANIMS)], false, kTween, 1.0f);
}

// Common start of the four flying states, which differ only in the settings and the target they
// pass.
void CSGroundBird::Takeoff(CSCritterMovementSettings* settings, const QEVector3& target) {
    SetAnim(Desc()->pFlapAnim, false, kTween, 1.0f);
    movement.SetSettings(settings);
    movement.SetTarget(target);
}

// Ends both the flight down and the hop. Only the height is corrected to the floor, and the whole
// rotation is dropped, heading included.
void CSGroundBird::Land() {
    QEVector3 at = *GetPosition();
    at.y = field->GetCollision()->GetFloor(at, true);
    matrix.SetRotationToNone();
    SetPosition(at);
    fsm.SetState(this, STATE_IDLE_GROUND);
}

void CSGroundBird::IdleGroundEnter() { SetRandomIdleAnim(); }

void CSGroundBird::IdleGroundUpdate() {
    if (!AnimFinished()) {
        return;
    }
    if (QERand_Int(0, 2) != 0) {
        SetRandomIdleAnim();
    } else {
        fsm.SetState(this, STATE_GROUND_JUMP);
    }
}

void CSGroundBird::IdlePerchEnter() {
    SetAnim(Desc()->pIdleAnims[0], false, kTween, 1.0f);
    stateEndTime = timer + QERand_Float(3.0f, 6.0f);
}

void CSGroundBird::IdlePerchUpdate() {
    if (AnimFinished()) {
        SetAnim(Desc()->pIdleAnims[0], true, kTween, 1.0f);
    }
    // The time is tested first, so IsGroundSafe, and with it the hero's sound, is not run before
    // the wait is over. After that it is asked on each frame until it answers true.
    if (timer >= stateEndTime && IsGroundSafe()) {
        fsm.SetState(this, STATE_FLYING_TO_GROUND);
    }
}

void CSGroundBird::FlyingToPerchEnter() { Takeoff(&Desc()->movementSettingsFlyPanic, perchPosition); }

void CSGroundBird::FlyingToPerchUpdate() {
    if (movement.Update(this, &matrix)) {
        fsm.SetState(this, STATE_IDLE_PERCH);
    }
}

void CSGroundBird::FlyingToSkyEnter() { Takeoff(&Desc()->movementSettingsFlyPanic, GenerateSkyPosition()); }

void CSGroundBird::FlyingToSkyUpdate() {
    if (movement.Update(this, &matrix)) {
        fsm.SetState(this, STATE_FLYING_SKY);
    }
}

void CSGroundBird::FlyingToGroundEnter() { Takeoff(&Desc()->movementSettingsFlyReturn, groundPosition); }

void CSGroundBird::FlyingToGroundUpdate() {
    if (movement.Update(this, &matrix)) {
        Land();
    }
}

void CSGroundBird::FlyingSkyEnter() {
    // The wait starts on entering this state, after the climb. With timer at 10 the bird may leave
    // at some moment between 13 and 16.
    stateEndTime = timer + QERand_Float(3.0f, 6.0f);
    Takeoff(&Desc()->movementSettingsFly, GenerateSkyPosition());
}

void CSGroundBird::FlyingSkyUpdate() {
    // Reaching a point only picks the next one. The timer decides when the circling ends, so a
    // bird can turn for the ground in the middle of a leg.
    if (movement.Update(this, &matrix)) {
        movement.SetTarget(GenerateSkyPosition());
    }
    if (timer >= stateEndTime && IsGroundSafe()) {
        fsm.SetState(this, STATE_FLYING_TO_GROUND);
    }
}

void CSGroundBird::GroundJumpEnter() {
    CSCritterMovementSettings* jump = &Desc()->movementSettingsJump;
    SetAnim(Desc()->pJumpAnim, false, kTween, 1.0f);
    movement.SetSettings(jump);
    const float yaw = QERand_Float(-jump->jumpTurnAngle, jump->jumpTurnAngle);
    // Storing the landing point as groundPosition makes a later return from the air lead here and
    // not to the place before the hop.
    groundPosition = GeneratePositionUsingCurrentDirection(jump->jumpDistance, 0.0f, yaw, true, true);
    movement.SetTarget(groundPosition);
}

void CSGroundBird::GroundJumpUpdate() {
    if (movement.UpdateJumping(this, &matrix)) {
        Land();
    }
}

// This descriptor and the field below belong together, because Desc() casts to this type without a
// check.
QEPropDescriptor* CSCritterFieldGroundBird_CreateDescriptor() { return QE_NEW CSCritterFieldGroundBirdDescriptor; }

QEProp* CSCritterFieldGroundBird_Create(QEPropDescriptor*) { return QE_NEW CSCritterFieldGroundBird; }
