#include "engine/render/QEFont.h"

void QEFont::InitModule() {}
QEFont* QEFont::Create(const char*) { return nullptr; }
