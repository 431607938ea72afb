// Grass.
#pragma once

void QEGrass_InitModule();

class Model;
class ModelTemplate;

// The model hooks of grass. Grass is not built yet: these do nothing, and
// are called where models register, draw and free their grass.
void QEGrass_AddModel(Model* model);
void QEGrass_Draw(Model* model);
void QEGrass_DestroyGrassData(ModelTemplate* model);

// The working chunk's level grass: built when the chunk's props are made,
// freed when it unloads. Grass is not built yet: nothing to build or free.
void QEGrass_LevelInit();
void QEGrass_LevelDeinit();
