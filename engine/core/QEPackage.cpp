/*
 * Both functions are empty; calling them loads and changes nothing.
 */
#include "engine/core/QEPackage.h"

void QEPackage_InitModule() {}
void QEPackage_Update() {}
