// The "C_" collision sub-objects of a prop that registers them itself
// (the prop sets QEPROP_NO_COLLISION so the framework leaves them): each
// one hidden and an item of the scene's collision, the one of a given name
// under a record of its own and the rest under the prop's. Added at the
// first swap-in, reloaded at later ones, unloaded at every swap-out.
//
// Main thread only.
#pragma once

#include "engine/collision/QECollision.h"

class Model;

bool CollisionSubObjects_IsCollision(Model* model, int subObject);

struct CollisionSubObjects {
    enum { MAX_PARTS = 16 };
    void Init();
    // A record's enabled byte stays what it was: the owner switches it.
    void SwapIn(Model* model, QECollisionMode mode, unsigned int material, const char* ownName,
                QECollisionInfo* ownRecord, QECollisionInfo* record);
    void SwapOut(Model* model);

    QECollisionHandle handles[MAX_PARTS];
    bool bLoaded;
};
