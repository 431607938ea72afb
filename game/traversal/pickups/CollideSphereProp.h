// A collide sphere prop ("CLS_CollideSphereProp") adds fixed, invisible
// collision spheres to the level from its "Sphere" block: each "sphere"
// sub-line has "pos" (a world point) and "radius". Hits report the prop,
// with surface flags 2. It has no model and does nothing after loading.
//
// The collision manager keeps the sphere items until the level's collision
// goes, and they point at the records' collision infos: the records come
// from the chunk's heap (freed with the chunk), and Deinit only switches the
// items off. Records made with no heap pushed are kept until
// CollideSphereProp_FreeRetired, which the owner of the collision calls once
// its manager is gone.
//
// Main thread only.
#pragma once

#include "engine/collision/QECollision.h"
#include "engine/core/scene/QEProp.h"
#include "game/traversal/pickups/PickupShared.h"

class CollideSphereProp : public QEProp {
public:
    enum : u32 { SURFACE_FLAGS = 2 };

    struct Sphere {
        QEVector3 centre;
        f32 radius;
        QECollisionInfo info;
    };

    void Init() override;
    void CreateGeometry() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Message(QEMessage* message) override;

    s32 sphereCount;
    Sphere* pSpheres;
    PickupBlock sphereBlock;
};

// Frees the records of every prop taken down with no heap pushed.
void CollideSphereProp_FreeRetired();
