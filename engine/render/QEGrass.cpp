/*
 * Every grass hook is an empty function, so calling one changes nothing.
 */
#include "engine/render/QEGrass.h"

void QEGrass_InitModule() {}
void QEGrass_AddModel(Model*) {}
void QEGrass_Draw(Model*) {}
void QEGrass_DestroyGrassData(ModelTemplate*) {}
void QEGrass_LevelInit() {}
void QEGrass_LevelDeinit() {}
