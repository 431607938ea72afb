#include "engine/collision/QECollisionModel.h"

#include "engine/core/FileSys.h"
#include "engine/core/QEEndian.h"
#include "engine/core/QEHeap.h"
#include "engine/core/QEString.h"
#include "platform/os.h"

namespace {

QEVector3 ReadVector(const u8* p) { return QEVector3{BEF32(p), BEF32(p + 4), BEF32(p + 8), BEF32(p + 12)}; }

} // namespace

QECollisionModel* QECollisionModel::Create(const char* name) {
    const char* file = Str_Printf("%s.cgr", name);
    if (!FileSys_Exists(file, nullptr)) {
        return nullptr;
    }
    int size = 0;
    u8* data = (u8*)FileSys_Load(file, &size, nullptr, -1);
    if (!data) {
        return nullptr;
    }
    if (size < QECOLLISION_HEADER_SIZE) {
        OSReport("QECollisionModel: %s refused: %d bytes, shorter than its %d-byte header\n", file, size,
                 QECOLLISION_HEADER_SIZE);
        operator delete(data);
        return nullptr;
    }
    QECollisionModel* model = QE_NEW QECollisionModel;
    model->pData = data;
    model->boundsMin = ReadVector(data + QECOLLISION_BOUNDS_MIN_OFFSET);
    model->boundsMax = ReadVector(data + QECOLLISION_BOUNDS_MAX_OFFSET);
    return model;
}

void QECollisionModel::Deinit() {
    if (pData) {
        operator delete(pData);
        pData = nullptr;
    }
}
