// Grass.
#pragma once

void QEGrass_InitModule();
