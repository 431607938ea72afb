/*
 * Both creators use the shared helpers with the same class and descriptor type; change the two
 * together.
 */
#include "game/demo/DemoGruntCamp.h"

#include "game/flow/level/PropCreation.h"

QEPropDescriptor* DemoGruntCamp_CreateDescriptor() {
    return ExDescriptorCreatorHelper<DemoGruntCamp, EnemyDescriptor>::Create();
}

QEProp* DemoGruntCamp_Create(QEPropDescriptor* descriptor) {
    return ExPropCreatorHelper<DemoGruntCamp, EnemyDescriptor>::Create(descriptor);
}
