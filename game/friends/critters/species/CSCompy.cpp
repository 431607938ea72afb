/*
 * Runs a field of small walkers that wander, flee and sneak up on a hero who stands still. Each
 * frame the critter's update looks for reasons to flee or creep, and only if none applies does it
 * run the current state. Almost every change of direction goes through the turn state: the critter
 * stores the state to follow, aims at a target, turns, and then enters the stored state, which
 * moves toward that same target. The creep delay, restarted on leaving a run or a creep, keeps it
 * from creeping again at once.
 */
#include "game/friends/critters/species/CSCompy.h"

#include <initializer_list>

#include <algorithm>

#include "engine/core/QEHeap.h"
#include "engine/core/System_GC.h"
#include "engine/core/math/QERand.h"
#include "framework/PXMath.h"
#include "game/friends/critters/species/CSWalking.h"

namespace {

// Rows are enter, exit and update in the order of the enum. Creep idle borrows the idle enter and
// creep away the walk enter, so a change to either enter function affects two states.
const PXStateMachine<CSCompy>::State fsmStates[] = {
    {&CSCompy::IdleEnter, nullptr, &CSCompy::IdleUpdate},
    {&CSCompy::WalkEnter, nullptr, &CSCompy::WalkUpdate},
    {&CSCompy::RunEnter, &CSCompy::StartCreepDelay, &CSCompy::RunUpdate},
    {&CSCompy::CreepTowardEnter, &CSCompy::StartCreepDelay, &CSCompy::CreepTowardUpdate},
    {&CSCompy::IdleEnter, &CSCompy::StartCreepDelay, &CSCompy::CreepIdleUpdate},
    {&CSCompy::WalkEnter, &CSCompy::StartCreepDelay, &CSCompy::CreepAwayUpdate},
    {&CSCompy::TurnEnter, nullptr, &CSCompy::TurnUpdate},
};

CSCritter* MakeCompy(CSCritterField* field) { return QE_NEW CSCompy(field); }

const float kTween = 0.15f;
const QEVector3 kNewPoint = {0.0f, 0.0f, 0.0f, 0.0f};

} // namespace

void CSCritterFieldCompyDescriptor::Init() {
    pIdleAnims[0] = pIdleAnims[1] = nullptr;
    pWalkAnim = pRunAnim = nullptr;
    pTurnAnims[0] = pTurnAnims[1] = nullptr;
    // Each block must be listed here to get its defaults before the lines are read; a new block
    // needs an entry here and one in LoadLine.
    for (CSCritterMovementSettings* s : {&movementSettingsWalk, &movementSettingsCreepToward, &movementSettingsRun,
                                         &movementSettingsTurn, &movementSettingsTurnInstantly,
                                         &movementSettingsTurnOnTheSpot}) {
        s->Init();
    }
    CSCritterFieldDescriptor::Init();
}

bool CSCritterFieldCompyDescriptor::LoadLine(QEIniLine* line) {
    return CSCritterFieldDescriptor::LoadLine(line) || movementSettingsWalk.LoadLine("movementSettingsWalk", line) ||
           movementSettingsCreepToward.LoadLine("movementSettingsCreepToward", line) ||
           movementSettingsRun.LoadLine("movementSettingsRun", line) ||
           movementSettingsTurn.LoadLine("movementSettingsTurn", line) ||
           movementSettingsTurnInstantly.LoadLine("movementSettingsTurnInstantly", line) ||
           movementSettingsTurnOnTheSpot.LoadLine("movementSettingsTurnOnTheSpot", line);
}

void CSCritterFieldCompyDescriptor::LoadDone() {
    CSCritterFieldDescriptor::LoadDone();
    pIdleAnims[0] = FindAnim("idle01");
    pIdleAnims[1] = FindAnim("idle02");
    pWalkAnim = FindAnim("walk");
    pRunAnim = FindAnim("run");
    // Both ways turn with the walk.
    pTurnAnims[0] = pTurnAnims[1] = pWalkAnim;
}

void CSCritterFieldCompy::LoadDone() {
    CSCritterField::LoadDone();
    CreateCritters(MakeCompy);
}

// Obstacles are set up here because the critters' update asks the field's collision object for
// them.
void CSCritterFieldCompy::Resolve() {
    CSCritterField::Resolve();
    InitCritters();
    collision.InitObstacles();
}

void CSCompy::Init() {
    CSAnimatedCritter::Init();
    StartFacingRandomly(true);
    fsm.Init(fsmStates, this, nullptr);
    // The state machine must be initialised before either branch sets a state. About half start by
    // walking off, the others idle.
    if (QERand_Int(0, 2) != 0) {
        TurnToDirection(STATE_WALK, &Desc()->movementSettingsTurnInstantly, kNewPoint);
    } else {
        fsm.SetState(this, STATE_IDLE, true);
    }
}

void CSCompy::Deinit() {
    fsm.Deinit(this);
    CSAnimatedCritter::Deinit();
}

// A turn that leads into a run counts as running; otherwise a threat that stays near would restart
// the turn every frame and the run would never begin.
bool CSCompy::IsRunning() const {
    const int s = fsm.GetState();
    return s == STATE_RUN || (s == STATE_TURN && nextState == STATE_RUN);
}

void CSCompy::Update() {
    CSAnimatedCritter::Update();
    creepDelay -= gUpdateTimeDelta;
    CSCritterFieldCompyDescriptor* d = Desc();
    CSCritterCollision* collision = field->GetCollision();
    if (!IsRunning()) {
        CSObstacle* obstacle = nullptr;
        // Threats are tested in order, obstacle before hero, and each reaction returns at once, so
        // a frame makes one such change and skips the state's own update.
        if (collision->IsReactionInducingObstacleNear(this, &obstacle)) {
            TurnToDirection(STATE_RUN, &d->movementSettingsTurnInstantly,
                            collision->GeneratePositionAwayFromObstacle(this, obstacle, true, true));
            return;
        }
        if (field->IsReactionInducingHeroNear(this)) {
            TurnToDirection(STATE_RUN, &d->movementSettingsTurnInstantly,
                            field->GeneratePositionAwayFromHero(this, true, true));
            return;
        }
    }
    const int s = fsm.GetState();
    // Creeping starts only from idle or walk, with the delay run out and the hero inside the field
    // and still. The delay keeps counting down in every state, below zero too.
    if ((s == STATE_IDLE || s == STATE_WALK) && creepDelay <= 0.0f && field->IsHeroWithin() && !field->bHeroMoved) {
        const QEVector3 v = field->GetDirectionToHero(*GetPosition());
        // A compy already that close stays where it is (a negative reach
        // would let the clamp hand back the whole way to the hero).
        const float reach = std::max(0.0f, v.Magnitude() - 100.0f * QERand_Float(1.6f, 3.0f));
        // Stops 160 to 300 units short of the hero. With the hero 500 away and a draw of 2.0,
        // reach is 300 and the critter halts 200 from him; at 150 away reach is 0 and it stays
        // put.
        const QEVector3 creep = *GetPosition() + ClampMagnitude(v, reach);
        if (field->IsWithin(creep)) {
            TurnToDirection(STATE_CREEP_TOWARD, &d->movementSettingsTurnInstantly, creep);
        } else {
            TurnToNewWalk();
        }
        return;
    }
    // A critter already creeping away ignores weapon hits, though a near hero or obstacle can
    // still make it run.
    if (!IsRunning() && s != STATE_CREEP_AWAY && field->GetWeaponHit(this)) {
        // It runs from the hero, not from the weapon.
        TurnToDirection(STATE_RUN, &d->movementSettingsTurnInstantly,
                        field->GeneratePositionAwayFromHero(this, true, true));
        return;
    }
    fsm.Update(this);
}

// nextState and the aim must both be set before the state changes, because TurnEnter reads the
// turn angle at once and may go straight on to nextState.
void CSCompy::TurnToDirection(int next, CSCritterMovementSettings* block, const QEVector3& target) {
    nextState = next;
    CSWalking_AimTurn(this, block, target);
    fsm.SetState(this, STATE_TURN);
}

void CSCompy::SetRandomIdleAnim() {
    // The count is passed as the upper bound, so the random range must exclude it for the index to
    // stay inside the array.
    SetAnim(Desc()->pIdleAnims[QERand_Int(0, CSCritterFieldCompyDescriptor::IDLE_ANIMS)], false, kTween, 1.0f);
}

void CSCompy::StartCreepDelay() { creepDelay = QERand_Float(2.5f, 5.0f); }

void CSCompy::Walking(QEAnim* anim) { SetAnim(anim, false, kTween, 1.0f); }

void CSCompy::IdleEnter() { SetRandomIdleAnim(); }

void CSCompy::IdleUpdate() {
    if (!AnimFinished()) {
        return;
    }
    if (QERand_Int(0, 2) != 0) {
        SetRandomIdleAnim();
    } else {
        TurnToNewWalk();
    }
}

// Sets no target: it relies on the one aimed at by TurnToDirection before the turn.
void CSCompy::WalkEnter() {
    movement.SetSettings(&Desc()->movementSettingsWalk);
    Walking(Desc()->pWalkAnim);
}

void CSCompy::WalkUpdate() {
    if (!movement.Update(this, &matrix)) {
        return;
    }
    // On arrival three in four go on to another point and one in four idles.
    if (QERand_Int(0, 4) != 0) {
        TurnToNewWalk();
    } else {
        fsm.SetState(this, STATE_IDLE);
    }
}

void CSCompy::RunEnter() {
    movement.SetSettings(&Desc()->movementSettingsRun);
    Walking(Desc()->pRunAnim);
}

void CSCompy::RunUpdate() {
    if (movement.Update(this, &matrix)) {
        TurnToNewWalk();
    }
}

void CSCompy::CreepTowardEnter() {
    movement.SetSettings(&Desc()->movementSettingsCreepToward);
    Walking(Desc()->pWalkAnim);
}

void CSCompy::CreepTowardUpdate() {
    // Arrival is tested before the hero's movement. If both happen in one frame the critter still
    // turns to face him, and CreepIdleUpdate then sends it away if he is still moving.
    if (movement.Update(this, &matrix)) {
        QEVector3* hero = CSCritterFieldDescriptor::GetHeroPosition();
        TurnToDirection(STATE_CREEP_IDLE, &Desc()->movementSettingsTurnOnTheSpot, hero ? *hero : kNewPoint);
    } else if (field->bHeroMoved) {
        TurnToNewWalk();
    }
}

void CSCompy::CreepIdleUpdate() {
    if (AnimFinished()) {
        SetRandomIdleAnim();
    }
    if (field->bHeroMoved) {
        TurnToDirection(STATE_CREEP_AWAY, &Desc()->movementSettingsTurnInstantly,
                        field->GeneratePositionAwayFromHero(this, true, true));
    }
}

// Unlike a normal walk, this one doesn't idle on arrival but heads straight for a new point.
void CSCompy::CreepAwayUpdate() {
    if (movement.Update(this, &matrix)) {
        TurnToNewWalk();
    }
}

void CSCompy::TurnEnter() {
    const float a = GetTurnAngleToTarget();
    // Skipping the turn changes state from within an enter function, so it must return before the
    // turn animation replaces the one the next state has just set.
    if (CSWalking_TurnSkipped(a)) {
        fsm.SetState(this, nextState);
        return;
    }
    Walking(Desc()->pTurnAnims[a < 0.0f ? 0 : 1]);
}

void CSCompy::TurnUpdate() {
    if (CSWalking_TurnDone(this)) {
        fsm.SetState(this, nextState);
    }
}

QEPropDescriptor* CSCritterFieldCompy_CreateDescriptor() { return QE_NEW CSCritterFieldCompyDescriptor; }

QEProp* CSCritterFieldCompy_Create(QEPropDescriptor*) { return QE_NEW CSCritterFieldCompy; }
