// A rider for the platform fuzz targets: it answers where it stands and
// goes where a platform carries it (also the boomerang and the mech that
// hit the mechanisms).
#pragma once

#include "engine/core/scene/QEProp.h"
#include "game/actors/PlatformObject.h"

class FuzzRider : public QEProp {
public:
    explicit FuzzRider(const QEVector3& at = QEVector(0.0f, 0.0f, 0.0f)) {
        pDescriptor = nullptr;
        QEProp::Init();
        id = 0;
        chunkIndex = -1;
        matrix.SetIdentity();
        matrix.SetTranslation(at);
        pLocalToWorld = &matrix;
    }
    void Message(QEMessage* m) override {
        if (m->id == MSG_GET_POS) {
            static_cast<GetPosMsg*>(m)->pPos = matrix.Translation3();
        } else if (m->id == MSG_PLATFORM_MOVE && static_cast<PlatformMoveMsg*>(m)->pNewPos) {
            matrix.SetTranslation(*static_cast<PlatformMoveMsg*>(m)->pNewPos);
        }
    }
    Matrix matrix;
};
