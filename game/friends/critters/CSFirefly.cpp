/*
 * Fireflies wander endlessly between random points of their field. The field creates its critters
 * in LoadDone and initialises them in Resolve, and each one then runs a state machine with a
 * single state. Entering that state picks the first target; its update steers there and picks
 * another on arrival.
 */
#include "game/friends/critters/CSFirefly.h"

#include "engine/core/QEHeap.h"
#include "engine/core/math/QERand.h"
#include "framework/PXMath.h"

namespace {

const PXStateMachine<CSFirefly>::State fsmStates[] = {
    {&CSFirefly::FlyEnter, nullptr, &CSFirefly::FlyUpdate},
};

// Handed to CreateCritters so that the base field can build critters of this type.
CSCritter* MakeFirefly(CSCritterField* field) { return QE_NEW CSFirefly(field); }

} // namespace

void CSCritterFieldFireflyDescriptor::Init() {
    movementSettingsFly.Init();
    CSCritterFieldDescriptor::Init();
}

bool CSCritterFieldFireflyDescriptor::LoadLine(QEIniLine* line) {
    // The fly block sees only the lines that the base descriptor does not take.
    return CSCritterFieldDescriptor::LoadLine(line) || movementSettingsFly.LoadLine("movementSettingsFly", line);
}

void CSCritterFieldFirefly::LoadDone() {
    CSCritterField::LoadDone();
    CreateCritters(MakeFirefly);
}

void CSCritterFieldFirefly::Resolve() {
    CSCritterField::Resolve();
    InitCritters();
}

void CSFirefly::Init() {
    CSParticleCritter::Init();
    StartFacingRandomly(false);
    fsm.Init(fsmStates, this, nullptr);
    fsm.SetState(this, STATE_FLY, true);
}

void CSFirefly::Deinit() {
    fsm.Deinit();
    CSCritter::Deinit();
}

void CSFirefly::Update() {
    CSCritter::Update();
    fsm.Update(this);
}

QEVector3 CSFirefly::GeneratePosition() {
    return field->GeneratePointInField(this, QEVector(-0.4f, -0.4f, -0.4f), QEVector(0.4f, 0.4f, 0.4f), false);
}

void CSFirefly::FlyEnter() {
    // The cast relies on a firefly belonging only to a field with this descriptor. Settings must
    // be in place before the first movement.Update, which reads them.
    movement.SetSettings(&static_cast<CSCritterFieldFireflyDescriptor*>(GetFieldDescriptor())->movementSettingsFly);
    movement.SetTarget(GeneratePosition());
}

void CSFirefly::FlyUpdate() {
    if (movement.Update(this, &matrix)) {
        movement.SetTarget(GeneratePosition());
    }
}

QEPropDescriptor* CSCritterFieldFirefly_CreateDescriptor() { return QE_NEW CSCritterFieldFireflyDescriptor; }

QEProp* CSCritterFieldFirefly_Create(QEPropDescriptor*) { return QE_NEW CSCritterFieldFirefly; }
