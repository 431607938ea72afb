// A fixture base for tests of prop lists and nearby-prop queries:
// descriptors whose instances (props of class P) stand one unit apart along
// X, each prop on its own matrix, all kept for the test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QEProp.h"

template <class P> class PropRowTest : public ::testing::Test {
protected:
    // A descriptor of that search mask with instances at x = x0, x0 + 1, ...
    QEPropDescriptor* Descriptor(u32 searchMask, int instances, float x0) {
        descriptors.push_back(std::make_unique<QEPropDescriptor>());
        QEPropDescriptor* d = descriptors.back().get();
        d->Init();
        d->searchMask = searchMask;
        QEProp** link = &d->pFirstInstance;
        for (int i = 0; i < instances; i++) {
            props.push_back(std::make_unique<P>());
            matrices.push_back(std::make_unique<Matrix>());
            P* p = props.back().get();
            p->pDescriptor = d;
            p->Init();
            matrices.back()->SetIdentity();
            matrices.back()->SetTranslation(QEVector3{x0 + (float)i, 0.0f, 0.0f, 0.0f});
            p->pLocalToWorld = matrices.back().get();
            *link = p;
            link = &p->pNextInstance;
        }
        return d;
    }

    std::vector<std::unique_ptr<QEPropDescriptor>> descriptors;
    std::vector<std::unique_ptr<P>> props;
    std::vector<std::unique_ptr<Matrix>> matrices;
};
