// A small collision world for the item, manager and front-end tests:
// collision files written from triangle soups onto a disc of the test's
// own, render models to place model items, and the collision registry
// between QECollision_Init and QECollision_Deinit.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/collision/QECollisionModel.h"
#include "engine/render/ModelFixture.h"
#include "CgrSoup.h"

class CollisionWorld : public ModelFixture {
protected:
    void AddCgr(const std::string& name, const std::vector<SoupTri>& tris, float cell = 0.0f) {
        AddFile(name + ".cgr", CgrBytes(tris, cell));
    }
    // The disc, the engine's modules and an empty collision registry.
    void BeginWorld() {
        Begin();
        QECollision_InitModule();
        QECollision_Init();
    }
    void TearDown() override {
        for (QECollisionManager* m : owned) {
            m->Deinit();
            delete m;
        }
        owned.clear();
        for (Model* m : models) {
            m->Destroy();
        }
        models.clear();
        QECollision_Deinit();
        ModelFixture::TearDown();
    }
    // A manager over the box, deinitialised and deleted by the fixture.
    QECollisionManager* Manager(const QEVector3& lo, const QEVector3& hi, bool bRegister = true) {
        QECollisionManager* m = new QECollisionManager;
        m->Init(lo, hi, 0, nullptr);
        owned.push_back(m);
        if (bRegister) {
            EXPECT_TRUE(QECollision_AddManager(m));
        }
        return m;
    }
    QECollisionManager* ManagerOf(const std::vector<const char*>& names, bool bRegister = true) {
        QECollisionManager* m = new QECollisionManager;
        std::vector<const char*> list = names;
        m->Init(list.data(), -1, 0, nullptr, (int)list.size());
        owned.push_back(m);
        if (bRegister) {
            EXPECT_TRUE(QECollision_AddManager(m));
        }
        return m;
    }
    // A render model placed by matrix, destroyed by the fixture.
    Model* Place(const char* name, const Matrix& matrix) {
        Model* m = Model::Create(name);
        EXPECT_NE(m, nullptr) << name;
        if (m) {
            *m->GetLocalToWorld() = matrix;
            models.push_back(m);
        }
        return m;
    }

    std::vector<QECollisionManager*> owned;
    std::vector<Model*> models;
};

inline Matrix At(float x, float y, float z, float yaw = 0.0f) {
    Matrix m;
    m.SetIdentity();
    if (yaw != 0.0f) {
        m.SetRotationYaw(yaw);
    }
    m.SetTranslation(QEVector(x, y, z));
    return m;
}

inline QECollisionResult Fresh() {
    QECollisionResult r;
    r.Init();
    return r;
}
