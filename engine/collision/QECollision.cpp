#include "engine/collision/QECollision.h"

#include <string.h>

#include "engine/collision/QECollisionManager.h"
#include "engine/core/QEString.h"

void QECollision_InitModule() {
    QECollision_SetDefaultBoundingBox(QEVector3{-500000.0f, -500000.0f, -500000.0f, 0.0f},
                                      QEVector3{500000.0f, 500000.0f, 500000.0f, 0.0f});
}
void QECollision_Draw() {}

namespace {

const char* Mangle(const char* name, const char* suffix) {
    char cut[32] = {};
    const size_t keep = 27 - strlen(suffix);
    strncpy(cut, name ? name : "", keep);
    return Str_Printf("%s%s", cut, suffix);
}

} // namespace

const char* QECollision_MangleName(const char* name, int index) {
    return Mangle(name, index < 0 ? "_all" : Str_Printf("_%02d", index));
}

const char* QECollision_MangleName(const char* name, int index, bool bAlternate) {
    const char* tail = bAlternate ? "b" : "s";
    return Mangle(name, index < 0 ? Str_Printf("_all%s", tail) : Str_Printf("_%02d%s", index, tail));
}
