// A prop that is only a place in the world for a benchmark: no type, no
// model, outside every chunk, its own identity matrix (move it through
// `matrix`), and deaf to messages unless a benchmark's own class hears them.
#pragma once

#include "engine/core/scene/QEProp.h"

class BenchStandProp : public QEProp {
public:
    BenchStandProp() {
        pDescriptor = nullptr;
        QEProp::Init();
        chunkIndex = -1;
        matrix.SetIdentity();
        pLocalToWorld = &matrix;
    }
    void Message(QEMessage*) override {}
    Matrix matrix;
};
