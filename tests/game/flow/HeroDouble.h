// A hero stand-in for game tests, benchmarks and fuzz targets: the hero's
// prop with a matrix of its own (identity to start with) that the caller
// moves; it answers no message. Subclasses override what they watch.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QEProp.h"
#include "game/flow/services/GameServices.h"

class HeroDouble : public BaseHeroInterface {
public:
    HeroDouble() {
        matrix.SetIdentity();
        prop.pLocalToWorld = &matrix;
    }
    int GetHeroType() override { return 0; }
    QEProp* GetProp() override { return &prop; }
    void Message(QEMessage*) override {}
    void Enable() override {}
    void Disable() override {}
    PXInput* GetInput() override { return nullptr; }
    bool IsInvincible() override { return false; }
    bool IsDieing() override { return false; }

    QEProp prop;
    Matrix matrix;
};
