/*
 * Moves small animals by single hops, each a target handed to the movement code and followed until
 * it reports arrival. Update looks for a cause of panic only between hops and turns it into a
 * target through Escape. Both kinds of hop end in Land, which puts the animal on the floor, starts
 * the footstep effect and draws whether to hop again or idle.
 */
#include "game/friends/critters/species/CSHopper.h"

#include <algorithm>

#include "engine/core/QEHeap.h"
#include "engine/core/math/QERand.h"
#include "engine/render/model/BoundingVolume.h"
#include "framework/PXMath.h"

namespace {

// The rows follow the order of the STATE_ values. The two hops share one update and differ in
// their Enter: the plain one picks its own target, the panic one uses a target set beforehand.
const PXStateMachine<CSHopper>::State fsmStates[] = {
    {&CSHopper::IdleEnter, nullptr, &CSHopper::IdleUpdate},
    {&CSHopper::JumpEnter, nullptr, &CSHopper::JumpingUpdate},
    {&CSHopper::JumpPanicEnter, nullptr, &CSHopper::JumpingUpdate},
};

CSCritter* MakeHopper(CSCritterField* field) { return QE_NEW CSHopper(field); }

const float kTween = 0.15f;

} // namespace

void CSCritterFieldHopperDescriptor::Init() {
    pJumpAnim = nullptr;
    for (QEAnim*& a : pIdleAnims) {
        a = nullptr;
    }
    movementSettingsJump.Init();
    CSCritterFieldDescriptor::Init();
}

bool CSCritterFieldHopperDescriptor::LoadLine(QEIniLine* line) {
    return CSCritterFieldDescriptor::LoadLine(line) || movementSettingsJump.LoadLine("movementSettingsJump", line);
}

void CSCritterFieldHopperDescriptor::LoadDone() {
    CSCritterFieldDescriptor::LoadDone();
    pJumpAnim = FindAnim("jump");
    pIdleAnims[0] = FindAnim("idle1");
    pIdleAnims[1] = FindAnim("idle2");
    pIdleAnims[2] = FindAnim("idle3");
}

void CSCritterFieldHopper::LoadDone() {
    CSCritterField::LoadDone();
    CreateCritters(MakeHopper);
}

void CSCritterFieldHopper::Resolve() {
    CSCritterField::Resolve();
    InitCritters();
    collision.InitObstacles();
}

void CSHopper::Init() {
    CSAnimatedCritter::Init();
    StartFacingRandomly(true);
    footStep.Init();
    fsm.Init(fsmStates, this, nullptr);
    // The half that does not idle starts with a hop, so that none stands
    // without a state until something startles it.
    fsm.SetState(this, QERand_Int(0, 2) == 0 ? STATE_IDLE : STATE_JUMP, true);
}

// The base class goes last, after the members that were initialised on top of it.
void CSHopper::Deinit() {
    footStep.Deinit();
    fsm.Deinit(this);
    CSAnimatedCritter::Deinit();
}

bool CSHopper::IsJumping() const {
    const int s = fsm.GetState();
    return s == STATE_JUMP || s == STATE_JUMP_PANIC;
}

void CSHopper::Escape(const QEVector3& from) {
    // The direction runs from the cause to the hopper. A cause at (0, 0, 0) and a hopper at (3, 0,
    // 4) give (0.6, 0, 0.8), and the hop aims jumpDistance farther that way.
    const QEVector3 dir = Normalise(*GetPosition() - from);
    ChangeToJumpPanic(field->GeneratePositionUsingDirection(*GetPosition(), dir,
                                                            Desc()->movementSettingsJump.jumpDistance, 0.0f, 0.0f,
                                                            true, true));
}

void CSHopper::Update() {
    CSAnimatedCritter::Update();
    if (!IsJumping()) {
        CSObstacle* obstacle = nullptr;
        // May be null, so both uses below check it. Without a hero, a weapon hit causes no escape.
        QEVector3* hero = CSCritterFieldDescriptor::GetHeroPosition();
        if (field->GetCollision()->IsReactionInducingObstacleNear(this, &obstacle) && obstacle) {
            Escape(*obstacle->position);
            return;
        }
        if (field->IsReactionInducingHeroNear(this) && hero) {
            Escape(*hero);
            return;
        }
        // The hit is only a yes or no here, so the hopper flees from the hero's position and not
        // from the weapon's.
        if (field->GetWeaponHit(this) && hero) {
            Escape(*hero);
            return;
        }
    }
    fsm.Update(this);
}

void CSHopper::ChangeToJumpPanic(const QEVector3& target) {
    // The target must be set by whoever starts the panic, since JumpPanicEnter sets only the
    // animation and the settings. Entering that state by another way would hop towards the target
    // set last.
    movement.SetTarget(target);
    fsm.SetState(this, STATE_JUMP_PANIC);
}

void CSHopper::SetRandomIdleAnim() {
    SetAnim(Desc()->pIdleAnims[QERand_Int(0, CSCritterFieldHopperDescriptor::IDLE_ANIMS)], false, kTween, 1.0f);
}

void CSHopper::IdleEnter() { SetRandomIdleAnim(); }

void CSHopper::IdleUpdate() {
    if (!AnimFinished()) {
        return;
    }
    // The draw gives 0, 1 or 2, so two times in three another idle follows and one time in three a
    // hop.
    if (QERand_Int(0, 3) != 0) {
        SetRandomIdleAnim();
    } else {
        fsm.SetState(this, STATE_JUMP);
    }
}

void CSHopper::JumpEnter() {
    CSCritterMovementSettings* jump = &Desc()->movementSettingsJump;
    SetAnim(Desc()->pJumpAnim, true, kTween, 1.0f);
    movement.SetSettings(jump);
    // A jumpTurnAngle of 30 would turn the hop by anything from -30 to 30 from the current
    // heading.
    const float yaw = QERand_Float(-jump->jumpTurnAngle, jump->jumpTurnAngle);
    movement.SetTarget(GeneratePositionUsingCurrentDirection(jump->jumpDistance, 0.0f, yaw, true, true));
}

void CSHopper::JumpPanicEnter() {
    SetAnim(Desc()->pJumpAnim, true, kTween, 1.0f);
    movement.SetSettings(&Desc()->movementSettingsJump);
}

void CSHopper::JumpingUpdate() {
    if (movement.UpdateJumping(this, &matrix)) {
        Land();
    }
}

void CSHopper::Land() {
    QEVector3 at = *GetPosition();
    at.y = field->GetCollision()->GetFloor(at, true);
    SetPosition(at);
    float size = 0.0f;
    // The effect grows with the larger of the box's height and depth: 80 and 120 give 0.0075 * 120
    // = 0.9. Without a model or a box the size stays 0.
    if (Model* m = GetFieldDescriptor()->pModel) {
        if (BoundingVolume* box = m->GetBoundingVolume(-1)) {
            size = 0.0075f * std::max(box->size.y, box->size.z);
        }
    }
    footStep.EffectStart(this, at, size, false, 0.0f);
    // About half the landings start another hop at once. IsJumping then still holds on the next
    // frame, so a chain of hops ignores disturbances until the hopper idles.
    if (QERand_Int(0, 2) == 0) {
        fsm.SetState(this, STATE_JUMP, true); // a new hop
    } else {
        fsm.SetState(this, STATE_IDLE);
    }
}

QEPropDescriptor* CSCritterFieldHopper_CreateDescriptor() { return QE_NEW CSCritterFieldHopperDescriptor; }

QEProp* CSCritterFieldHopper_Create(QEPropDescriptor*) { return QE_NEW CSCritterFieldHopper; }
