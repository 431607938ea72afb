/*
 * Gives the texture module's start-up hook an empty body.
 */
#include "engine/render/Texture.h"

void Texture::InitModule() {}
