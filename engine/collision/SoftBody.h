// Cloth and wobble bones: the module entry points that start-up and the
// frame loop call, and what models need of them.
//
// Cloth lives in QECloth.h. Wobble bones are taken from their pool and
// given back, but do not move yet.
//
// Main thread only.
#pragma once

#include "engine/collision/QECloth.h"
#include "engine/core/QEVector.h"
#include "platform/types.h"

class Material;
class Model;

// Frees every global cloth shape; once at start-up.
void SoftBody_Init();

class QEDynamicBoneSystem {
public:
    enum { MAX_BONES = 192 };

    void Init();
    // Moves the wobble bones of every registered, enabled model.
    void Update();
    // Needs a model with an animation: switches it to custom node matrices
    // and takes one bone per record of the model's wobble-bone entry, as long
    // as the pool lasts.
    void AddModel(Model* model);
    // Gives back every bone of the model.
    void RemoveModel(Model* model);
    int GetBoneCount(const Model* model) const;

    struct Bone {
        u8 record[128]; // copied from the model's data
        Model* pModel;  // null: free
    };
    Bone bones[MAX_BONES];
};

extern QEDynamicBoneSystem gDynamicBones;
