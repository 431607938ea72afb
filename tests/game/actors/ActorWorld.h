// A small collision world for the movers: a floor (y = 0, x in -100..100),
// a wall facing -X at x = 100 and one facing -Z at z = 100 (a corner where
// they meet), a 45-degree ramp rising toward -X beyond x = -100 and a rock
// block (x 20..60, y 0..40, z -320..-280). Surfaces carry material word 2
// (word 1 is the wall list's default force mask); the ramp carries 0x4000.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/collision/CollisionWorld.h"
#include "game/actors/CollisionObject.h"

inline QEVector3 V(float x, float y, float z) { return QEVector(x, y, z); }

inline SoupTri Facing(const QEVector3& a, QEVector3 b, QEVector3 c, const QEVector3& normal, int material) {
    if (Cross(c - b, b - a).Dot(normal) > 0.0f) {
        std::swap(b, c);
    }
    SoupTri t;
    t.a = a;
    t.b = b;
    t.c = c;
    t.material = material;
    return t;
}

inline void Quad(std::vector<SoupTri>* out, const QEVector3& a, const QEVector3& b, const QEVector3& c, const QEVector3& d,
          const QEVector3& normal, int material = 1) {
    out->push_back(Facing(a, b, c, normal, material));
    out->push_back(Facing(a, c, d, normal, material));
}

const float kRadius = 10.0f;
const int kSlopeMaterial = 14; // word 0x4000: characters' floor force mask

class ColObjWorld : public CollisionWorld {
protected:
    void SetUp() override {
        std::vector<SoupTri> tris;
        Quad(&tris, V(-100, 0, -500), V(100, 0, -500), V(100, 0, 100), V(-100, 0, 100), V(0, 1, 0));
        Quad(&tris, V(100, 0, -500), V(100, 300, -500), V(100, 300, 100), V(100, 0, 100), V(-1, 0, 0));
        Quad(&tris, V(-100, 0, 100), V(-100, 300, 100), V(100, 300, 100), V(100, 0, 100), V(0, 0, -1));
        // A ramp rising toward -X at 45 degrees (normal Y 0.707).
        const QEVector3 n = Normalise(V(1, 1, 0));
        Quad(&tris, V(-100, 0, -500), V(-100, 0, 100), V(-400, 300, 100), V(-400, 300, -500), n, kSlopeMaterial);
        // A rock: the top and sides of a block 40 high at x, z in 20..60, z -300.
        Quad(&tris, V(20, 40, -320), V(60, 40, -320), V(60, 40, -280), V(20, 40, -280), V(0, 1, 0));
        Quad(&tris, V(20, 0, -320), V(20, 40, -320), V(20, 40, -280), V(20, 0, -280), V(-1, 0, 0));
        Quad(&tris, V(60, 0, -320), V(60, 40, -320), V(60, 40, -280), V(60, 0, -280), V(1, 0, 0));
        Quad(&tris, V(20, 0, -320), V(60, 0, -320), V(60, 40, -320), V(20, 40, -320), V(0, 0, -1));
        Quad(&tris, V(20, 0, -280), V(60, 0, -280), V(60, 40, -280), V(20, 40, -280), V(0, 0, 1));
        AddCgr("room_all", tris, 100);
        BeginWorld();
        ManagerOf({"room"});
        desc.Init();
        desc.radius = kRadius;
        desc.maxIterations = 4;
    }
    void Start(CollisionObject* o, const QEVector3& at, bool bQuick) {
        EXPECT_TRUE(o->Init(&desc, at, bQuick, nullptr, false, false, 0, nullptr, false));
    }
    static int Contacts(const QEVector3& centre, float radius) {
        QECollisionResult r[8];
        return QECollision_SphereCollide(centre, radius, r, 8, QECOLLISION_MODE_ALL, 0);
    }

    static void ExpectClearance(float d, float lo, float hi) {
        EXPECT_GE(d, lo);
        EXPECT_LE(d, hi);
    }

    ColObjDescriptor desc;
};
