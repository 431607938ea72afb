#include "game/demo/DemoGruntCamp.h"

#include "game/flow/level/PropCreation.h"

namespace {
const float kTween = 0.2f;
} // namespace

void DemoGruntCamp::Play(int slot) { SetAnim(GetDescriptor()->baseAnims.Get(slot), kTween, 1.0f, true); }

void DemoGruntCamp::IdleEnter() { Play(EnemyBaseAnims::IDLE); }

void DemoGruntCamp::SleepEnter() { Play(EnemyBaseAnims::SLEEP); }

void DemoGruntCamp::DeathEnter() {
    Play(EnemyBaseAnims::DEATH);
    StopMovement();
}

QEPropDescriptor* DemoGruntCamp_CreateDescriptor() {
    return ExDescriptorCreatorHelper<DemoGruntCamp, EnemyDescriptor>::Create();
}

QEProp* DemoGruntCamp_Create(QEPropDescriptor* descriptor) {
    return ExPropCreatorHelper<DemoGruntCamp, EnemyDescriptor>::Create(descriptor);
}
