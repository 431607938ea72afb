/*
 * Supplies the model module's start-up and purge entry points, both with empty bodies.
 */
#include "engine/render/Model.h"

void Model_InitModule() {}
void Model::Purge() {}
