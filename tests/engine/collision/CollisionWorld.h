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
#include "tools/cgr/CgrWriter.h"

struct SoupTri {
    QEVector3 a, b, c;
    uint8_t colour[4] = {255, 255, 255, 255};
    int material = 0;
};

// An up-facing square [x0, x1] x [z0, z1] at height y ((C - B) x (B - A)
// points up), all four corners of one colour.
inline void FloorTris(std::vector<SoupTri>* out, float x0, float z0, float x1, float z1, float y,
                      const uint8_t colour[4] = nullptr, int material = 0) {
    SoupTri t1, t2;
    t1.a = QEVector(x0, y, z0);
    t1.b = QEVector(x1, y, z0);
    t1.c = QEVector(x1, y, z1);
    t2.a = QEVector(x0, y, z0);
    t2.b = QEVector(x1, y, z1);
    t2.c = QEVector(x0, y, z1);
    for (SoupTri* t : {&t1, &t2}) {
        if (colour) {
            memcpy(t->colour, colour, 4);
        }
        t->material = material;
        out->push_back(*t);
    }
}

// The .cgr of the triangles, material i the word 1 << i (no names).
inline std::vector<u8> CgrBytes(const std::vector<SoupTri>& tris, float cell = 0.0f) {
    CgrSoup s;
    s.version = 1;
    int materials = 1;
    for (const SoupTri& t : tris) {
        const QEVector3* v[3] = {&t.a, &t.b, &t.c};
        CgrTriangle ct;
        for (int k = 0; k < 3; k++) {
            CgrVertex cv;
            cv.pos[0] = v[k]->x;
            cv.pos[1] = v[k]->y;
            cv.pos[2] = v[k]->z;
            memcpy(cv.colour, t.colour, 4);
            ct.v[k] = (int)s.vertices.size();
            s.vertices.push_back(cv);
        }
        ct.material = t.material;
        materials = t.material + 1 > materials ? t.material + 1 : materials;
        s.triangles.push_back(ct);
    }
    for (int i = 0; i < materials; i++) {
        s.materialWords.push_back(1u << i);
    }
    s.cellSize[0] = s.cellSize[1] = s.cellSize[2] = cell;
    std::vector<u8> out;
    std::string error;
    EXPECT_TRUE(Cgr_Write(s, &out, &error)) << error;
    return out;
}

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
