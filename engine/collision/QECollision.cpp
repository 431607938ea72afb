#include "engine/collision/QECollision.h"

#include <float.h>
#include <string.h>

#include "engine/collision/QECollisionManager.h"
#include "engine/core/QEChunkSceneManager.h"
#include "engine/core/QEIni.h"
#include "engine/core/QEProp.h"
#include "engine/core/QEString.h"

void QECollision_InitModule() {
    QECollision_SetDefaultBoundingBox(QEVector3{-500000.0f, -500000.0f, -500000.0f, 0.0f},
                                      QEVector3{500000.0f, 500000.0f, 500000.0f, 0.0f});
}
void QECollision_Draw() {}

// ------------------------------------------------------------- modes, names

bool QECollision_LoadCollisionMode(QEIniLine* line, const char* field, QECollisionMode* mode) {
    if (!line || !line->IsField(field)) {
        return false;
    }
    static const struct {
        const char* word;
        u32 bits;
    } kWords[] = {
        {"all", QECOLLISION_MODE_ALL},
        {"ground", QECOLLISION_MODE_GROUND},
        {"dynamic", QECOLLISION_MODE_DYNAMIC},
        {"static", QECOLLISION_MODE_STATIC},
    };
    u32 bits = 0;
    for (int n = 0; n < line->wordCount; n++) {
        const char* word = line->GetString(n);
        for (const auto& k : kWords) {
            if (word && !Str_CompareIgnoreCase(word, k.word)) {
                bits |= k.bits;
            }
        }
    }
    *mode = (QECollisionMode)bits;
    return true;
}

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

// ------------------------------------------------------------------ records

void QECollisionResult::Init() {
    pos = QEVector3{0.0f, 0.0f, 0.0f, 0.0f};
    normal = QEVector3{0.0f, 0.0f, 0.0f, 0.0f};
    color = QEVector4{0.0f, 0.0f, 0.0f, 1.0f};
    spare0 = spare1 = 0.0f;
    itemCell = 0;
    itemSlot = 0;
    itemList = 0;
    triIndex = 0;
    dist = FLT_MAX;
    collisionFlags = 0;
    subObject = -1;
    hit = 0;
    manager = nullptr;
    model = nullptr;
    info = nullptr;
}

QECollisionInfo* QECollisionResult::GetInfo() const {
    if (!info || gQE.IsStaleChunkPointer(info)) {
        return nullptr;
    }
    return info;
}

QEProp* QECollisionResult::GetProp() const {
    if (!hit) {
        return nullptr;
    }
    QECollisionInfo* i = GetInfo();
    return i ? i->prop : nullptr;
}

Model* QECollisionResult::GetModel() const {
    if (model) {
        return model;
    }
    QEProp* prop = GetProp();
    return prop ? prop->pModel : nullptr;
}

void QECollisionGroundHint::Set(QECollisionGroundHint* other) {
    normal = other->normal;
    color = other->color;
    triIndex = other->triIndex;
    collisionFlags = other->collisionFlags;
    pVertexIndex = other->pVertexIndex;
    pGridData = other->pGridData;
    generation = other->generation;
}
