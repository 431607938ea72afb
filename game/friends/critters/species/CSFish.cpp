/*
 * Runs a field of fish, either each on its own or as a shoal about critter 0. Fish on their own
 * and the shoal's leader pick random points to swim to and flee when the hero comes near.
 * Followers pick no points: each keeps a fixed random offset from the leader, chases that moving
 * spot every frame and shares the leader's steering block, so a fleeing leader speeds up the whole
 * shoal.
 */
#include "game/friends/critters/species/CSFish.h"

#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "framework/PXMath.h"

namespace {

const PXStateMachine<CSFish>::State fsmStates[] = {
    {&CSFish::LeaderSwimEnter, nullptr, &CSFish::LeaderSwimUpdate},
    {&CSFish::FollowSwimEnter, nullptr, &CSFish::FollowSwimUpdate},
    {&CSFish::LeaderPanicEnter, nullptr, &CSFish::LeaderPanicUpdate},
};

CSCritter* MakeFish(CSCritterField* field) { return QE_NEW CSFish(field); }

} // namespace

void CSCritterFieldFishDescriptor::Init() {
    pSwimAnim = nullptr;
    movementSettingsSwim.Init();
    movementSettingsSwimFast.Init();
    CSCritterFieldDescriptor::Init();
}

bool CSCritterFieldFishDescriptor::LoadLine(QEIniLine* line) {
    return CSCritterFieldDescriptor::LoadLine(line) || movementSettingsSwim.LoadLine("movementSettingsSwim", line) ||
           movementSettingsSwimFast.LoadLine("movementSettingsSwimFast", line);
}

void CSCritterFieldFishDescriptor::LoadDone() {
    CSCritterFieldDescriptor::LoadDone();
    pSwimAnim = FindAnim("swim");
    // Drawn after the lines are read, so it replaces any jitter speed they gave. Both blocks get
    // the same value, so the wobble keeps its speed when a fish starts to flee.
    const float r = QERand_Float(1.5f, 3.0f);
    movementSettingsSwim.jitterSpeed = QEVector(r, r, r);
    movementSettingsSwimFast.jitterSpeed = QEVector(r, r, r);
}

void CSCritterFieldFish::Init() {
    bFlock = false;
    CSCritterField::Init();
}

bool CSCritterFieldFish::LoadLine(QEIniLine* line) {
    return CSCritterField::LoadLine(line) || line->LoadBool("bFlock", &bFlock);
}

void CSCritterFieldFish::LoadDone() {
    CSCritterField::LoadDone();
    CreateCritters(MakeFish);
}

void CSCritterFieldFish::Resolve() {
    CSCritterField::Resolve();
    InitCritters();
}

QEVector3 CSFish::GeneratePosition() { return GenerateInnerPosition(false); }

void CSFish::Init() {
    CSAnimatedCritter::Init();
    const bool bFollower = IsFollower();
    if (bFollower) {
        // The offset is 50 to 150 long before its height is cut to 0.6, which flattens the shoal:
        // a fish 100 straight above the leader ends up 60 above. It can't be zero, so the heading
        // toward the leader below is always defined.
        shoalOffset = QERand_UnitVector() * QERand_Float(50.0f, 150.0f);
        shoalOffset.y *= 0.6f;
        // Reads the leader's position, so critter 0 has to be placed before its followers.
        const QEVector3 at = *GetLeader()->GetPosition() + shoalOffset;
        const QEVector3 toLeader = *GetLeader()->GetPosition() - at;
        PXMath_BuildMatrixFromFwd(&matrix, toLeader, nullptr);
        SetPosition(at);
    } else {
        PXMath_BuildMatrixFromFwd(&matrix, QERand_UnitVectorXZ(), nullptr);
        SetPosition(GeneratePosition());
    }
    movement.Init(field, &matrix);
    fsm.Init(fsmStates, this, nullptr);
    // The swim animation is set once here, as no state changes it.
    SetAnim(Desc()->pSwimAnim, false, 0.15f, 1.0f);
    fsm.SetState(this, bFollower ? STATE_FOLLOW_SWIM : STATE_LEADER_SWIM, true);
}

void CSFish::Deinit() {
    fsm.Deinit(this);
    CSAnimatedCritter::Deinit();
}

void CSFish::Update() {
    CSAnimatedCritter::Update();
    // Followers are never in this state, so they don't react to the hero themselves.
    if (fsm.GetState() == STATE_LEADER_SWIM && field->IsReactionInducingHeroNear(this)) {
        // The panic's enter function changes only the steering block, so the flight target must be
        // set here.
        movement.SetTarget(field->GeneratePositionAwayFromHero(this, true, false));
        fsm.SetState(this, STATE_LEADER_PANIC);
        return;
    }
    fsm.Update(this);
}

void CSFish::LeaderSwimEnter() {
    movement.SetSettings(&Desc()->movementSettingsSwim);
    movement.SetTarget(GeneratePosition());
}

void CSFish::LeaderSwimUpdate() {
    if (movement.Update(this, &matrix)) {
        movement.SetTarget(GeneratePosition());
    }
}

void CSFish::FollowSwimEnter() { movement.SetSettings(&Desc()->movementSettingsSwim); }

void CSFish::FollowSwimUpdate() {
    CSFish* leader = GetLeader();
    // Compares block pointers, so the block is set again only when the leader has switched between
    // swimming and fleeing.
    if (leader->movement.GetSettings() != movement.GetSettings()) {
        movement.SetSettings(leader->movement.GetSettings());
    }
    movement.SetTarget(*leader->GetPosition() + shoalOffset);
    // The arrival result is ignored because the target moves with the leader and is set anew each
    // frame.
    movement.Update(this, &matrix);
}

void CSFish::LeaderPanicEnter() { movement.SetSettings(&Desc()->movementSettingsSwimFast); }

void CSFish::LeaderPanicUpdate() {
    // Returning to the swim state draws a new random point. If the hero is still near, the next
    // update starts another flight.
    if (movement.Update(this, &matrix)) {
        fsm.SetState(this, STATE_LEADER_SWIM);
    }
}

QEPropDescriptor* CSCritterFieldFish_CreateDescriptor() { return QE_NEW CSCritterFieldFishDescriptor; }

QEProp* CSCritterFieldFish_Create(QEPropDescriptor*) { return QE_NEW CSCritterFieldFish; }
