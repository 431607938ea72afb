// Cloth and wobble bones: the module entry points that start-up and the
// frame loop call.
#pragma once

void SoftBody_Init();

class QEDynamicBoneSystem {
public:
    void Init();
    // Moves the wobble bones of every registered, enabled model.
    void Update();
};

class QEClothManager {
public:
    void Init();
    // Simulates the cloth of every registered model.
    void Update();
};

class QECloth {
public:
    // Moves the global cloth collision shapes to their models' reference
    // points; once a frame after the game update.
    static void UpdateGlobalCollisionPrims();
    // While set, models that are created get no cloth; a prop descriptor
    // sets it around its geometry creation.
    static void DisableClothCreate(bool bDisable) { clothCreateDisabled = bDisable; }
    static bool clothCreateDisabled;
};

extern QEDynamicBoneSystem gDynamicBones;
extern QEClothManager gClothManager;
