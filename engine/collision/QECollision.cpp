#include "engine/collision/QECollision.h"

#include "engine/collision/QECollisionManager.h"

void QECollision_InitModule() {
    QECollision_SetDefaultBoundingBox(QEVector3{-500000.0f, -500000.0f, -500000.0f, 0.0f},
                                      QEVector3{500000.0f, 500000.0f, 500000.0f, 0.0f});
}
void QECollision_Draw() {}
