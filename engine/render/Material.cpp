#include "engine/render/Material.h"

void Material::InitModule() {}
void Material::Update() {}
void Material::UseNone(int) {}
