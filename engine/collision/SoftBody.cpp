/*
 * Empties the global cloth pools and lets cloth be created again.
 */
#include "engine/collision/SoftBody.h"

void SoftBody_Init() {
    QECloth::ResetPools();
    QECloth::clothCreateDisabled = 0;
}
