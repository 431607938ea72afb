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
